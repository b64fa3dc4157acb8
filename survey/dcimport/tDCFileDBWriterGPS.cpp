// The GPS rows of the data collector record database writer: occupations of a base station with
// the vectors measured from it, and positions as geographic coordinates or position solutions.
#include "base/taldrun/Taldrun.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSolutionConverter.h"
#include "engine/base/tTime.h"
#include "engine/base/tValueTypes.h"
#include "survey/dcimport/tDCFileDBWriter.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tDCImportWriter.h"

namespace dcfile_dbwriter_gps {

// A GPS time as the project stores it: seconds since the GPS epoch (1980-01-06), as the data
// engine reads stored GPS times (null stays null).
double TimeOf(const tGPSTime& time) { return time.IsNull() ? kNullDouble : time.SinceEpoch().Seconds(); }

// Both helpers accept a missing 62 group and then give a null time, so callers can fill their rows
// without testing the pointer first.
double StartOf(const tSDRRecordCode62* group) { return group ? TimeOf(group->gpsTime1) : kNullDouble; }
double EndOf(const tSDRRecordCode62* group) { return group ? TimeOf(group->gpsTime2) : kNullDouble; }

} // namespace dcfile_dbwriter_gps

// Digits 3 and 9 share a type, as do 4 and 10; SolutionClass tells the pairs apart. Digit 4 gives
// type 4 and class 2, digit 10 gives type 4 and class 5. Digit 7 has a class (4) but falls to type
// 0 here.
std::int32_t tDCFileDBWriter::SolutionType(int digit1)
{
    switch (digit1) {
    case 3:
    case 9: return 3;
    case 4:
    case 10: return 4;
    case 6: return 1;
    default: return 0;
    }
}

// Unlisted digits give -1, not 0 as in SolutionType. WritePositionSolution stores the result as
// the ProcessorType of its row; vector rows do not use it.
std::int32_t tDCFileDBWriter::SolutionClass(int digit1)
{
    switch (digit1) {
    case 3:
    case 4: return 2;
    case 6: return 3;
    case 7: return 4;
    case 9:
    case 10: return 5;
    default: return -1;
    }
}

// A recognised sub-code decides alone; the times of the 62 group are looked at only when it is
// none of the four.
std::int32_t tDCFileDBWriter::OccupationKind(const tString& subCode, const tSDRRecordCode62* group62)
{
    if (subCode == "TP") return 0;
    if (subCode == "CT") return 1;
    if (subCode == "CN") return 2;
    if (subCode == "RP") return 3;
    // Equal start and end times mean kind 1: 500 s and 500 s give 1, while 500 s and 560 s fall
    // through to 0, as does a missing group.
    if (group62 && dcfile_dbwriter_gps::TimeOf(group62->gpsTime1) == dcfile_dbwriter_gps::TimeOf(group62->gpsTime2))
        return 1;
    return 0;
}

double tDCFileDBWriter::VerticalAntennaHeight(double antennaHeight, std::int32_t antennaType,
                                              std::int32_t measurementMethod)
{
    // Method -1 must be caught before the catalogue call, since the height is already vertical and
    // must not be reduced a second time.
    if (measurementMethod == -1) return antennaHeight;
    double vertical = kNullDouble;
    // Any answer other than 0 counts as failure, and null is returned whatever was put into the
    // output. Type and method are narrowed to 16 bits for the call.
    if (TaldrunVerticalHeight(antennaHeight, &vertical, static_cast<std::int16_t>(antennaType),
                              static_cast<std::int16_t>(measurementMethod)) != 0)
        return kNullDouble;
    return vertical;
}

// Resets the three base rows in memory, so it has to run before the first WriteVector of each
// base; otherwise the new vectors would hang on the previous base. The stored rows are not touched
// here.
void tDCFileDBWriter::SetOccupation(const tSDRPointId& pointId, double antennaHeight, std::int32_t antennaType,
                                    std::int32_t measurementMethod)
{
    recordWriter_->Initialise(currentPoint_);
    recordWriter_->Initialise(currentPointObs_);
    recordWriter_->Initialise(currentAntennaSetup_);
    CopyFieldText(currentPoint_.Name, pointId.name);
    currentAntennaSetup_.StartTime = currentAntennaSetup_.StopTime = kNullDouble;
    currentAntennaSetup_.AntennaHeight = antennaHeight;
    currentAntennaSetup_.AntennaType = antennaType;
    currentAntennaSetup_.AntennaMethodID = measurementMethod;
    // WriteVector reads a null time as "no start known yet" and then takes the start of the vector
    // at hand.
    currentPointObs_.Time = kNullDouble;
}

// Overwrites both times instead of merging them with the stored ones, so a caller that wants to
// keep an earlier start must pass it again, as WriteVector does.
void tDCFileDBWriter::UpdateOccupationTimes(long pointObsId, double start, double end)
{
    // An id of 0 or a table that is not open makes the call do nothing, without a warning.
    if (pointObsId == 0 || !pointObsTable_) return;
    tPointObsTbl obs{};
    if (!pointObsTable_->Read(pointObsId, &obs)) return;
    Begin();
    tAntennaSetupTbl setup{};
    // The antenna set-up is reached through the observation row, which is why that is read first.
    // If the set-up cannot be read, the observation still gets its new time.
    if (antennaSetupTable_->Read(obs.AntennaSetupID, &setup)) {
        setup.StartTime = start;
        setup.StopTime = end;
        antennaSetupTable_->Update(&setup);
    }
    obs.Time = start;
    pointObsTable_->Update(&obs);
}

// Works in a fixed order: the base occupation is written or updated, the rover, pair, vector and
// quality rows are filled in memory, and then all of them go to the import writer in one set. The
// base comes first because the vector conversion needs its Point Obs id.
long tDCFileDBWriter::WriteVector(long& roverPointId, const tSDRRecordCode67& record, double antennaHeight,
                                  std::int32_t antennaType, std::int32_t measurementMethod,
                                  const tSDRRecordCode62* group62, const tSDRRecordCode59* group59,
                                  const tSDRRecordCode60* group60, tSelectionSet* roverSet)
{
    using namespace dcfile_dbwriter_gps;
    Begin();
    const std::int32_t class4 = Class4Flag(record.digit2);
    const std::int32_t solutionType = SolutionType(record.digit1);
    const double start = StartOf(group62), end = EndOf(group62);

    // The base occupation: written by its first vector, its times extended by the later ones.
    if (IsNullDouble(currentPointObs_.Time)) {
        // Without a 62 group the start is null and the field stays null, so a later vector can
        // still supply it: if the first vector has no group and the second starts at 100 s, the
        // base starts at 100 s.
        currentPointObs_.Time = start;
        currentAntennaSetup_.StartTime = start;
    }
    currentAntennaSetup_.StopTime = end;
    // An id of 0 means the base is not stored yet. After the first vector the id is set, and later
    // vectors only update the times of the same occupation.
    if (currentPointObs_.PointObservationID == 0) {
        recordWriter_->FindOrCreate(currentPointObs_, currentAntennaSetup_, currentPoint_);
        // The import writer's id fields hold the result of its latest call and are used again for
        // the rover below, so the base ids are copied out at once.
        currentPoint_.PointID = static_cast<std::int32_t>(recordWriter_->fPointID);
        currentPointObs_.PointObservationID = static_cast<std::int32_t>(recordWriter_->fPointObsID);
        currentPointObs_.PointID = currentPoint_.PointID;
    } else {
        UpdateOccupationTimes(currentPointObs_.PointObservationID, currentPointObs_.Time, end);
    }

    tZorPointTbl rover;
    FillPoint(rover, record.pointId, record.code, record.digit2);
    tAntennaSetupTbl roverSetup;
    recordWriter_->Initialise(roverSetup);
    roverSetup.StartTime = start;
    roverSetup.StopTime = end;
    roverSetup.AntennaHeight = antennaHeight;
    roverSetup.AntennaType = antennaType;
    roverSetup.AntennaMethodID = measurementMethod;
    tPointObsTbl roverObs;
    recordWriter_->Initialise(roverObs);
    roverObs.Time = start;
    tSolutionTbl solution;
    recordWriter_->Initialise(solution);
    solution.SolutionType = solutionType;
    solution.SolutionFrequency = 1;
    if (group62) solution.RMS = group62->value5;
    tPointObsPairTbl pair;
    recordWriter_->Initialise(pair);
    pair.ObservationStatus = 0;
    // The usage is 1 only for a second digit of 4, otherwise 0.
    pair.ObservationUsage = class4;
    tVectorTbl vector;
    recordWriter_->Initialise(vector);
    if (group62) {
        vector.StartTime = start;
        vector.StopTime = end;
    }
    vector.SolutionQuality = OccupationKind(record.subCode, group62);
    vector.HorizontalPrecision = record.distance4;
    vector.VerticalPrecision = record.distance5;
    // The quality follows from the solution type derived above, not directly from the record's
    // digits.
    vector.Quality = tSolutionConverter::ZorQuality(static_cast<tSolutionType>(solutionType), sofL1);

    // The antenna-to-antenna vector of the file turned into the vector between the marks.
    const double components[3] = {record.distance1, record.distance2, record.distance3};
    // Starts as a copy of the file's components, so these are stored unchanged when no conversion
    // is installed.
    double corrected[3] = {components[0], components[1], components[2]};
    // Stays null unless the conversion fills it; north, east and up are then stored as null, not
    // as zero.
    double second[3] = {kNullDouble, kNullDouble, kNullDouble};
    if (const auto& convert = tDCImportSeams::Get().convertVector)
        convert(reporter_, currentPointObs_.PointObservationID, record.pointId.name, roverSetup, components, corrected,
                second);
    vector.DeltaX = corrected[0];
    vector.DeltaY = corrected[1];
    vector.DeltaZ = corrected[2];
    vector.DeltaNorth = second[0];
    vector.DeltaEast = second[1];
    vector.DeltaUp = second[2];

    tVectorQualityTbl quality;
    recordWriter_->Initialise(quality);
    // With none of the three group records the quality row keeps the values Initialise gave it,
    // the RMS included.
    if (group62 || group59 || group60) {
        if (group59) {
            quality.CovarianceXX = group59->value2;
            quality.CovarianceXY = group59->value3;
            quality.CovarianceXZ = group59->value4;
            quality.CovarianceYY = group59->value5;
            quality.CovarianceYZ = group59->value6;
            quality.CovarianceZZ = group59->value7;
        }
        // The RMS of the 62 group wins when it is not null. Otherwise the 59 group's value1 is
        // used, but only with a number1 above 4: 5 takes it, 4 leaves the RMS null.
        if (group62 && !IsNullDouble(group62->value5))
            quality.RMS = group62->value5;
        else if (group59 && group59->number1 > 4)
            quality.RMS = group59->value1;
        else
            quality.RMS = kNullDouble;
        // The 62 group supplies both counts; the 59 group fills in only the second one, and only
        // when there is no 62 group.
        if (group62) {
            quality.QualityValue1 = group62->value1;
            quality.QualityValue2 = group62->value2;
            quality.QualityValue3 = group62->value3;
            quality.QualityValue4 = group62->value4;
            quality.QualityCount1 = group62->number2;
            quality.QualityCount2 = group62->number1;
        } else if (group59) {
            quality.QualityCount2 = group59->number1;
        }
        if (group60) {
            quality.QualityValue5 = group60->distance1;
            quality.QualityValue6 = group60->distance2;
            quality.QualityValue7 = group60->distance3;
            quality.QualityValue8 = group60->value1;
            quality.SemiMajorAxis = group60->distance4;
            quality.SemiMinorAxis = group60->distance5;
            quality.ErrorEllipseOrientation = group60->angle1;
            quality.QualityValue9 = group60->value2;
        }
    }
    // Passed by reference through a bool because the row keeps the flag as a number. The call must
    // follow the filling of the vector and quality rows, which it is given.
    bool enabled = pair.fAdjustmentEnabled != 0;
    recordWriter_->SetEnabledInAdjustment(vector, quality, enabled);
    pair.fAdjustmentEnabled = enabled ? 1 : 0;

    const tRecordFinder::VectorRows rows{vector,     pair,  currentPointObs_, currentPoint_, currentAntennaSetup_,
                                         roverObs,   rover, roverSetup,       quality,       solution};
    // Create runs only when no equal vector was found, and the rover joins the set only after a
    // successful Create. Reading the same file again therefore adds no rover for vectors already
    // stored.
    if (!recordWriter_->Find(rows) && recordWriter_->Create(rows))
        AddToSelectionSet(pointViewId_, recordWriter_->fPointID, roverSet);
    roverPointId = recordWriter_->fPointID;
    return recordWriter_->fPointObsID;
}

long tDCFileDBWriter::WritePositionAsGeodeticCoordinate(const tSDRRecordCode66& record, long& pointId,
                                                        double antennaHeight, std::int32_t antennaType,
                                                        std::int32_t measurementMethod)
{
    // The height enters the elevation average as read, before the antenna height is taken off.
    AddElevation(record.distance1);
    const std::int32_t quality = Quality(record.digit1, record.digit2);
    const double vertical = VerticalAntennaHeight(antennaHeight, antennaType, measurementMethod);
    // Ground height is the position's height less the vertical antenna height: 100.0 with an
    // antenna of 1.8 gives 98.2. If either is null the ground height is null, yet latitude and
    // longitude are still written.
    const double ground =
        IsNullDouble(record.distance1) || IsNullDouble(vertical) ? kNullDouble : record.distance1 - vertical;
    Begin();
    tZorPointTbl point;
    FillPoint(point, record.pointId, record.code, record.digit2);
    tLLCoordinateTbl row;
    recordWriter_->Initialise(row);
    row.Latitude = record.angle1;
    row.Longitude = record.angle2;
    row.EllipsoidHeight = ground;
    row.HorizontalQuality = row.EllipsoidHeightQuality = quality;
    row.CSIBReference = 0;
    row.ObservationStatus = MethodValue(record.subCode);
    row.CoordinateUsage = Class4Flag(record.digit2);
    recordWriter_->FindOrCreate(row, point);
    pointId = recordWriter_->fPointID;
    return pointId;
}

long tDCFileDBWriter::WritePositionSolution(const tSDRRecordCode66& record, long& pointId, double antennaHeight,
                                            std::int32_t antennaType, std::int32_t measurementMethod,
                                            const tSDRRecordCode62* group62, const tSDRRecordCode59* group59)
{
    using namespace dcfile_dbwriter_gps;
    // Leaves before AddElevation, so such a position does not count in the elevation average, and
    // pointId keeps the caller's value.
    if (record.subCode == "FD") return 0;
    AddElevation(record.distance1);
    const double start = StartOf(group62), end = EndOf(group62);
    Begin();
    tZorPointTbl point;
    FillPoint(point, record.pointId, record.code, record.digit2);
    tAntennaSetupTbl setup;
    recordWriter_->Initialise(setup);
    setup.StartTime = start;
    setup.StopTime = end;
    // The antenna height is stored as read together with its type and method; no reduction is made
    // in this method.
    setup.AntennaHeight = antennaHeight;
    setup.AntennaType = antennaType;
    setup.AntennaMethodID = measurementMethod;
    tPointObsTbl obs;
    recordWriter_->Initialise(obs);
    obs.Time = start;

    tPositionSolutionTbl solution;
    recordWriter_->Initialise(solution);
    solution.StartTime = start;
    solution.StopTime = end;
    solution.ProcessorType = SolutionClass(record.digit1);
    solution.SolutionQuality = OccupationKind(record.subCode, group62);
    solution.Latitude = record.angle1;
    solution.Longitude = record.angle2;
    // The height as read, not reduced to the mark as in WritePositionAsGeodeticCoordinate; the
    // antenna set-up row written along with it carries the antenna height.
    solution.EllipsoidHeight = record.distance1;
    solution.Quality = Quality(record.digit1, record.digit2);
    solution.SolutionType = SolutionType(record.digit1);
    solution.SolutionFrequency = 1;
    if (group62) {
        solution.RMS = group62->value5;
        solution.SolutionValue1 = group62->value1;
        solution.SolutionValue2 = group62->value2;
    }
    // Without a 59 group the covariances keep their initialised values.
    if (group59) {
        solution.CovarianceXX = group59->value2;
        solution.CovarianceXY = group59->value3;
        solution.CovarianceXZ = group59->value4;
        solution.CovarianceYY = group59->value5;
        solution.CovarianceYZ = group59->value6;
        solution.CovarianceZZ = group59->value7;
    }
    solution.HorizontalPrecision = record.distance2;
    solution.VerticalPrecision = record.distance3;
    solution.ObservationStatus = 0;
    solution.ObservationUsage = Class4Flag(record.digit2);
    if (group62) {
        solution.SolutionCount1 = group62->number2;
        solution.SolutionCount2 = group62->number1;
    }
    // Solution, occupation, antenna set-up and point are found or created in one call, so both ids
    // below are valid only after it.
    recordWriter_->FindOrCreate(solution, obs, setup, point);
    pointId = recordWriter_->fPointID;
    return recordWriter_->fPositionSolutionID;
}
