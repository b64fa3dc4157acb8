#pragma once
// The terrestrial observation writer of the data collector file import: stations and backsights
// arrive as point ids of the records, and the reader asks whether a record's point is the current
// station or backsight.
#include "survey/dcimport/tSDRRecords.h"
#include "survey/dcimport/tTerrObsWriter.h"

class tSDRTerrObsWriter : public tTerrObsWriter {
public:
    tSDRTerrObsWriter(tRecordFinder* writer, tImportReporter* reporter);
    ~tSDRTerrObsWriter() override = default;

    // Writes the station; afterwards no station or backsight point is known (names are kept).
    void EndStation() override;

    virtual void SetStationPoint(const tSDRPointId& station, tString code, double instrumentHeight);
    // Sets the orientation of the face only when the observed point is the current backsight.
    virtual void SetOrientationFromObservation(const tSDRPointId& observed, double reading, std::int32_t face);
    virtual void SetBacksightPointReading(const tSDRPointId& backsight, tString code, double azimuth, double reading,
                                          std::int32_t face);
    virtual void SetBacksightPoint(const tSDRPointId& backsight, tString code, double azimuth,
                                   double faceOneOrientation, double faceTwoOrientation);
    virtual std::int32_t HasBacksightPoint() { return backsightPoint_.number != 0 ? 1 : 0; }
    virtual std::int32_t IsBacksightPoint(const tSDRPointId& point) { return point == backsightPoint_ ? 1 : 0; }
    virtual std::int32_t IsStationPoint(const tSDRPointId& point) { return point == stationPoint_ ? 1 : 0; }

private:
    tSDRPointId backsightPoint_;
    tSDRPointId stationPoint_;
};
