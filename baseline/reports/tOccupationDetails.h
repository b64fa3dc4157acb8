#pragma once
// What the baseline report says of one end of a processed baseline: the occupied point, the raw
// data file, the receiver, the antenna with its height measurement and the antenna model the
// engine used. Read once, from the solution's result file, the receiver and antenna catalogues
// and, when the file has no receiver record, the project's equipment record of the file.
#include "engine/base/tString.h"

#include <cstdint>

struct FerrixSolution;

class tOccupationDetails {
public:
    // end 0 is the from end (the engine's station 1), 1 the to end (station 2). An occupation
    // that is not in the project leaves everything empty.
    tOccupationDetails(std::int32_t pointObservationID, const FerrixSolution& solution, int end,
                       const tString& resultFile);
    virtual ~tOccupationDetails() = default;

    const tString& PointName() const { return pointName_; }
    const tString& DataFile() const { return dataFile_; }
    const tString& ReceiverType() const { return receiverType_; }
    const tString& ReceiverSerial() const { return receiverSerial_; }
    const tString& AntennaType() const { return antennaType_; }
    const tString& AntennaSerial() const { return antennaSerial_; }
    const tString& HeightMethod() const { return heightMethod_; }
    double MeasuredHeight() const { return measuredHeight_; }
    double CorrectedHeight() const { return correctedHeight_; }
    const tString& AntennaModel() const { return antennaModel_; }

    // The part of a recorded file name after its last '\', '/' or ':'.
    static tString FileNamePart(const char* name);

private:
    void ReadReceiver(const tString& path, int station, std::int32_t cdbID);
    void ReadOccupation(const tString& path, int solution, int kind, int end);

    tString pointName_;
    tString dataFile_;
    tString receiverType_;
    tString receiverSerial_;
    tString antennaType_;
    tString antennaSerial_;
    tString heightMethod_;
    double measuredHeight_ = 0.0;
    double correctedHeight_ = 0.0;
    tString antennaModel_;
};
