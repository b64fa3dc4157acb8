#pragma once
// The terrestrial observation writer: turns the events of a total-station job (station, backsight,
// target, atmosphere, observation) into terrestrial set-ups and observations. Observations are held
// per station, their horizontal angles reduced to the backsight orientation of their face as soon
// as it is known, and written when the station ends or on Flush. Used by the data collector file
// import (tSDRTerrObsWriter) and directly by the total-station job readers, so its interface knows
// no data collector record.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "survey/dcimport/tHoldObsData.h"

#include <cstdint>
#include <vector>

class tImportReporter;
class tRecordFinder;

// One observation handed to the writer.
struct tTerrObservation {
    tString targetName;
    tString targetCode;
    double horizontalAngle = kNullDouble;
    double verticalAngle = kNullDouble;  // face-two angles already in the face-one sense
    double slopeDistance = kNullDouble;
    double horizontalStdError = kNullDouble;
    double verticalStdError = kNullDouble;
    double distanceStdError = kNullDouble;
    std::int32_t categoryValue = 0;
    std::int32_t observationClass = 0;
    std::int32_t face = 0;  // 0 face one, 1 face two, 3 horizontal angle used unchanged
    std::int32_t backsightCandidate = 0;
    std::int32_t constructionPoint = 0;
};

class tTerrObsWriter {
public:
    // Neither the record writer nor the reporter (which may be null) is owned.
    tTerrObsWriter(tRecordFinder* writer, tImportReporter* reporter);
    virtual ~tTerrObsWriter() = default;
    tTerrObsWriter(const tTerrObsWriter&) = delete;
    tTerrObsWriter& operator=(const tTerrObsWriter&) = delete;

    virtual void Reset();
    virtual void EndStation();
    virtual void AddObservation(tTerrObservation observation);
    virtual void SetStation(tString name, tString code, double instrumentHeight);
    virtual void SetBacksight(tString name, tString code, double azimuth, double faceOneOrientation,
                              double faceTwoOrientation);
    virtual void SetBacksightReading(tString name, tString code, double azimuth, double reading, std::int32_t face);
    virtual void SetOrientation(std::int32_t apply, double orientation, std::int32_t face);
    virtual void SetTarget(double height, double prismConstant, double targetOffset, std::uint8_t flag);
    virtual void SetDefaultPrecisions(double edmPpm, double edmConstant, double horizontal, double vertical);
    virtual void SetAtmosphere(double temperature, double pressure);
    virtual void SetCurvatureRefraction(std::int32_t flag, double coefficient, double earthRadius);
    virtual void ClearCorrections();
    // Whether the angle lies more than 10 minutes of arc from the orientation of the face.
    virtual std::int32_t IsOffOrientation(double angle, std::int32_t face);
    virtual std::int32_t HasGivenOrientation() { return faceOneGiven_; }

    // Writes the held observations; station, backsight, target and settings stay.
    void Flush();

    // What is held (tests and callers that inspect the station).
    const tHoldObsDataList& Held() const { return held_; }
    const tString& BacksightName() const { return backsightName_; }
    double Orientation(std::int32_t face) const { return face == 1 ? faceTwoOrientation_ : faceOneOrientation_; }

private:
    void EndThisStation();

    tString backsightName_;
    std::int32_t faceOneGiven_ = 0;
    std::int32_t faceTwoGiven_ = 0;
    double faceOneOrientation_ = kNullDouble;
    double faceTwoOrientation_ = kNullDouble;
    double targetHeight_ = kNullDouble;
    double prismConstant_ = 0.0;
    std::uint8_t targetFlag_ = 0;
    double edmPpm_ = kNullDouble;
    double edmConstant_ = kNullDouble;
    double horizontalStdError_ = kNullDouble;
    double verticalStdError_ = kNullDouble;
    double temperature_ = kNullDouble;
    double pressure_ = kNullDouble;
    std::int32_t curvatureRefraction_ = 0;
    double refractionCoefficient_ = kNullDouble;
    double earthRadius_ = kNullDouble;
    std::vector<std::int32_t> pendingFaceOne_;
    std::vector<std::int32_t> pendingFaceTwo_;
    tHoldObsDataList held_;
    tRecordFinder* writer_;
    tImportReporter* reporter_;
};
