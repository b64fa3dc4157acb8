#pragma once
// The terrestrial observations of one instrument station, held until the station ends: each one
// with its target and the settings it was measured with, the station's set-up data, the pairing of
// the two faces of one target into a mean observation, and the write-out of the station's rows.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "survey/dcimport/tDCImportWriter.h"

#include <cstdint>

class tImportReporter;
class tRecordFinder;

// One held observation. Reals hold kNullDouble when they have no value.
struct tHoldObsData {
    // The target.
    tString targetName;
    tString targetCode;
    double targetHeight = kNullDouble;
    double prismConstant = 0.0;
    std::int32_t targetSetupType = 1;
    std::uint8_t targetFlag = 0;
    // The measurement.
    double horizontalAngle = kNullDouble;
    double horizontalStdError = kNullDouble;
    double verticalAngle = kNullDouble;
    double verticalStdError = kNullDouble;
    double slopeDistance = kNullDouble;
    double distanceStdError = kNullDouble;
    std::int32_t stdErrorSource = 0;  // 0 none, 1 the writer's defaults, 2 the observation's own
    std::int32_t categoryValue = 0;
    std::int32_t reservedValue = 0;
    std::int32_t observationClass = 0;  // 1: never paired
    std::int32_t face = 0;              // 0 face one, 1 face two, 2 mean of both, 3 angle used unchanged
    double temperature = kNullDouble;
    double pressure = kNullDouble;
    std::int32_t curvatureRefraction = 0;
    double refractionCoefficient = kNullDouble;
    std::int32_t oriented = 0;
    double earthRadius = kNullDouble;
    std::int32_t constructionPoint = 0;
    // The list's bookkeeping.
    std::int32_t partner = -1;
    std::int32_t written = 0;

    // The horizontal angle still waits for the orientation of its face.
    bool NeedsOrientation() const { return face != 3 && !IsNullDouble(horizontalAngle) && !oriented; }
};

class tHoldObsDataList : public CValueDynamicArray<tHoldObsData> {
public:
    void SetWriter(tRecordFinder* writer, tImportReporter* reporter)
    {
        writer_ = writer;
        reporter_ = reporter;
    }

    // Pairs, in place, each observation with the nearest earlier unpaired observation of the other
    // face to the same target name at the same target height (observations of class 1, of face 3,
    // without horizontal angle or still waiting for their orientation take no part).
    void MatchPairs();
    // Writes the station set-up and, per observation, its target set-up, target point and
    // observation row; reports what cannot be written. The list is empty afterwards.
    void WriteStation();

    // The standard error of the mean of two measurements (null when neither is given).
    static double PairStdError(double a, double b);
    // The mean of two directions on the circle, in [0, 2pi).
    static double MeanAngle(double a, double b);

    tString stationName;
    tString stationCode;
    double instrumentHeight = kNullDouble;
    tString backsightName;
    tString backsightCode;
    double backsightAzimuth = kNullDouble;
    std::int32_t pairingEnabled = 1;

private:
    void Report(unsigned textId, const tString& insert1, const tString& insert2 = tString(),
                const tString& insert3 = tString(), const tString& insert4 = tString()) const;

    tRecordFinder* writer_ = nullptr;
    tImportReporter* reporter_ = nullptr;
};
