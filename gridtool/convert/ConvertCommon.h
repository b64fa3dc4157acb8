#pragma once
// Steps the converters share: the header, the input file, progress, the finished grid and outcomes.
#include "gridtool/convert/GridConverters.h"

#include "geodesy/gridfile/GridFile.h"
#include "geodesy/gridfile/GridWriter.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace drummel::convert_detail {

// A header with every field zero but the signature's implied text and the description (at most 32
// characters are stored).
gridfile::GridFileHeader StartHeader(const std::string& description);
// The limits, node spacing and node counts of a grid.
void SetLimits(gridfile::GridFileHeader& h, double minLat, double maxLat, double minLon, double maxLon,
               double latInterval, double lonInterval, std::int32_t rows, std::int32_t columns);
// How a grid's values are interpolated and stored; values within a record always ascend.
void SetLayout(gridfile::GridFileHeader& h, std::int16_t interpolationPoints, std::uint8_t method,
               std::uint8_t valueType, std::uint8_t recordOrder);

ConvertOutcome Failed(unsigned message, const std::string& detail = std::string());
// The detail of a read error for an input whose grid is larger than the file can hold: its path
// and the reason.
std::string LargerThanFile(const std::string& input);
ConvertOutcome Cancelled();
// A writer's failure: "Error writing grid." with the writer's reason.
ConvertOutcome WriteFailed(const std::string& reason);
// Finishes a written grid: a success that names output, or the writer's failure.
ConvertOutcome FinishGrid(gridfile::GridFileWriter& out, const std::string& output);

// The progress window's text and range for a conversion of rows rows.
void StartProgress(IProgress& progress, const std::string& input, int rows);

// An input file read with exact reads; closed when the object goes.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Open(const std::string& path);
    std::FILE* Handle() const { return file_; }
    // True only when all n bytes were read.
    bool Read(void* bytes, std::size_t n);
    bool Seek(long long offset);
    long long Tell() const;
    long long Size() const { return size_; }
    // One text line without its line end (LF, or CR LF); at most maxChars characters are kept, the
    // rest of a longer line is skipped. False at the end of the file with nothing read.
    bool ReadLine(std::string& line, std::size_t maxChars = 4096);

private:
    std::FILE* file_ = nullptr;
    long long size_ = 0;
};

std::int32_t Int32At(const std::uint8_t* p, bool swapped = false);
float FloatAt(const std::uint8_t* p, bool swapped = false);
double DoubleAt(const std::uint8_t* p, bool swapped = false);

// The C library's decimal conversion of the longest leading decimal number at a position of a line;
// 0 when there is none or the line is shorter.
double NumberAt(const std::string& line, std::size_t position);

} // namespace drummel::convert_detail
