#include "survey/dcimport/tSDRTerrObsWriter.h"

tSDRTerrObsWriter::tSDRTerrObsWriter(tRecordFinder* writer, tImportReporter* reporter)
    : tTerrObsWriter(writer, reporter)
{
    backsightPoint_.number = 0;
    stationPoint_.number = 0;
    tTerrObsWriter::Reset();
}

void tSDRTerrObsWriter::EndStation()
{
    tTerrObsWriter::EndStation();
    backsightPoint_.number = 0;
    stationPoint_.number = 0;
}

void tSDRTerrObsWriter::SetStationPoint(const tSDRPointId& station, tString code, double instrumentHeight)
{
    SetStation(station.name, code, instrumentHeight);
    stationPoint_ = station;
}

void tSDRTerrObsWriter::SetOrientationFromObservation(const tSDRPointId& observed, double reading, std::int32_t face)
{
    SetOrientation(IsBacksightPoint(observed), reading, face);
}

void tSDRTerrObsWriter::SetBacksightPointReading(const tSDRPointId& backsight, tString code, double azimuth,
                                                 double reading, std::int32_t face)
{
    SetBacksightReading(backsight.name, code, azimuth, reading, face);
    backsightPoint_ = backsight;
}

void tSDRTerrObsWriter::SetBacksightPoint(const tSDRPointId& backsight, tString code, double azimuth,
                                          double faceOneOrientation, double faceTwoOrientation)
{
    SetBacksight(backsight.name, code, azimuth, faceOneOrientation, faceTwoOrientation);
    backsightPoint_ = backsight;
}
