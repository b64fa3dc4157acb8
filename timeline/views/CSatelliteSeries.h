#pragma once
// The observations of one satellite in one receiver data file as fourteen series of numbers, for
// the satellite chart: the file is read once, from start to end, when the object is made.
//
//   0 epoch times (seconds since the reference time)   7 L1 value at byte 32 x 0.001
//   1 L1 times                                          8 L2 value at byte 48
//   2 L2 times                                          9 L2 phase x 1e-6
//   3 L1 code minus carrier (m, relative)               10 value at byte 72 (its times: Series10Times)
//   4 L2 code minus carrier (m, relative)               11 value at byte 4 (16-bit)
//   5 L1 value at byte 8                                12 value at byte 6 (16-bit)
//   6 L1 phase x 1e-6                                   13 the epoch's value at byte 8
//
// Series 1, 3, 5, 6 and 7 share series 1 as abscissa; 2, 4, 8 and 9 share series 2; 0, 11, 12
// and 13 have one entry per epoch; series 10 has its own times (an epoch whose block carries the
// value at byte 72), which are not those of series 1 in general.
//
// Times keep the fraction of their second: epochs at 5 or 10 Hz stand apart.
#include "components/ulvanta/Ulvanta.h"

#include <cstdint>
#include <string>
#include <vector>

class Cvsvrowobj;

class CSatelliteSeries : public Cdataobj {
public:
    static constexpr int kSeriesCount = 14;
    // Reading results besides the reader's own codes.
    static constexpr short kCannotOpen = 22;
    static constexpr unsigned kReadFailedText = 32359;

    // The series of the row's satellite from the file, or from the survey's receiver data file
    // when the path is empty. A reading that fails shows message 32359 and keeps what was read.
    CSatelliteSeries(Cvsvrowobj* row, const std::string& path);
    // The series of a satellite number, from the file (no message).
    CSatelliteSeries(int satellite, const std::string& path, int quiet);
    ~CSatelliteSeries() override;

    // 0 when the end of the file was reached, 22 when it does not open, else the reader's code.
    short ReadDataFile(const std::string& path);
    short GetSVNumber() const { return static_cast<short>(m_nSVNumber); }
    short Result() const { return m_nResult; }

    std::vector<double> m_Series[kSeriesCount];
    std::vector<double> m_Series10Times;
    Cvsvrowobj* m_pSvRow = nullptr;
    // The file read.
    std::string m_strPath;
    std::int32_t m_nReferenceTime = 0;
    int m_nSVNumber = 0;

private:
    short m_nResult = 0;
};
