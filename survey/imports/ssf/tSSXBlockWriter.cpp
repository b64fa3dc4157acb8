// The block writers of the result file import: a static solution (stations, their set-ups and
// occupations, the solution and its vectors) and a kinematic block (its base, every position and
// every event with a vector from the base). Rows that are already there in the same form are
// reused; every row created goes into the import's selection set.
#include "survey/imports/ssf/tSSXFileImportFilter.h"

#include "framework/app/tProgressBar.h"
#include "framework/app/tProjectionModifier.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "base/taldrun/Taldrun.h"
#include "engine/access/tNameUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/points/PrecisionRoutines.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace ssx_writer {

constexpr unsigned kBaseText = 50410;
constexpr unsigned kKinematicCaption = 50411;
constexpr unsigned kBlockProgressText = 1011;
constexpr double kSecondsPerWeek = 604800.0;
constexpr double kNull = 1e308;

long DefaultSource() { return TypeFlags(sftSource).DefaultLong(); }
// Joins week and seconds into one count of seconds, so times of different weeks can be compared:
// week 2 and 10 seconds give 1209610.
double GpsTime(double week, double seconds) { return week * kSecondsPerWeek + seconds; }

KodrinClient* BlockClient()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : KodrinClient::InternalClient();
}

// The field is cleared first, so the bytes after the text are zero. At most N - 1 characters are
// copied, and never more than 255, which keeps a terminating zero: a field of 32 takes 31
// characters of a longer text and drops the rest.
template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), std::min<std::size_t>(N - 1, 255)));
}

// Stores the row filled since AddNew and turns a refusal into an exception, so callers use the id
// without testing it for 0.
long Added(tViewRS& rs, const char* table)
{
    const long id = rs.UpdateAndMoveLast();
    if (id == 0) throw std::runtime_error(std::string("the database refused a row of the ") + table + " table");
    return id;
}

std::int32_t SolutionTypeOfHeader(int code)
{
    switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 6;
    case 5: return 5;
    default: return 0;
    }
}

// Header and summary number the observables differently, and the two functions map them to one
// scale: header 34 and summary 5 both give 3, header 44 and summary 8 both give 4. No header code
// gives 2.
std::int32_t ObservableOfHeader(int code)
{
    switch (code) {
    case 14: return 1;
    case 34: return 3;
    case 44: return 4;
    default: return 0;
    }
}

std::int32_t ObservableOfSummary(int code)
{
    switch (code) {
    case 1: case 2: return 1;
    case 4: return 2;
    case 5: return 3;
    case 8: return 4;
    default: return 0;
    }
}

// The three offsets of an antenna's method from its record: kind 0 none, kind 1 the antenna
// library's, kinds 2 and up the record's own.
void Offsets(const SsfAntenna& antenna, const std::string& name, std::int32_t method, bool libraryForKind1,
             double offsets[3])
{
    offsets[0] = offsets[1] = offsets[2] = 0.0;
    if (antenna.version == 1) {
        // A nonzero answer means failure; the offsets are zeroed again so that nothing the failed
        // call may have left in them is used.
        if (libraryForKind1 && TaldrunMethodOffsets(name.c_str(), static_cast<std::int16_t>(method), offsets) != 0)
            offsets[0] = offsets[1] = offsets[2] = 0.0;
    } else if (antenna.version >= 2) {
        for (int i = 0; i < 3; ++i) offsets[i] = antenna.phaseCentre[i];
    }
}

// For records up to version 2 only the low byte counts: 0x0134 becomes 0x34. Later versions use
// all sixteen bits, so masking them too would turn a high type number into another antenna's.
std::int16_t AntennaType(const SsfAntenna& antenna)
{
    return antenna.version <= 2 ? static_cast<std::int16_t>(antenna.antennaType & 0xFF) : antenna.antennaType;
}

// The method byte of an antenna record (255 where the record marks it as not given).
std::int32_t Method(const SsfAntenna& antenna)
{
    // The step through the unsigned byte matters: a stored -1 comes out as 255, where a direct
    // conversion would give -1.
    return antenna.version == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::uint8_t>(antenna.point));
}

} // namespace ssx_writer

using namespace ssx_writer;

void tSSXFileImportFilter::Select(int table, long id)
{
    // Created rows are new to the set: appended without a search for an earlier copy.
    if (importSet_ && id != 0) importSet_->Append(static_cast<tTableType>(table), id);
}

std::string tSSXFileImportFilter::AntennaName(std::int16_t type)
{
    tTaldrunAntennaRecord record;
    record.typeNumber = type;
    // A type the antenna group does not know gives an empty name, and the import goes on with it.
    if (TaldrunFindAntenna(antennaGroup_.str().c_str(), kTaldrunByNumber, &record) != 0) return std::string();
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

// Returns the method row with this number and these offsets: from the memory of earlier hits, then
// from a scan of the table, then as a new row. The doubles are compared exactly, so a difference
// in the last digit makes another row. The name is not compared: a row found by its values is used
// whatever it is called.
long tSSXFileImportFilter::AntennaMethod(std::int32_t method, const double offsets[3], const std::string& name)
{
    // A row found for these values stays the first that matches them: the rows before it do not
    // change while the file is imported, and added rows come after it.
    for (const MethodFound& f : methodsFound_)
        if (f.method == method && f.offsets[0] == offsets[0] && f.offsets[1] == offsets[1] && f.offsets[2] == offsets[2])
            return f.id;
    for (methodRS_->MoveFirst(); !methodRS_->IsEOF(); methodRS_->MoveNext()) {
        const tAntennaMethodTbl& row = methodRS_->RowData();
        if (row.AntennaINIMethodID == method && row.Offset1 == offsets[0] && row.Offset2 == offsets[1] &&
            row.Offset3 == offsets[2]) {
            methodsFound_.push_back(MethodFound{method, {offsets[0], offsets[1], offsets[2]}, row.AntennaMethodID});
            return row.AntennaMethodID;
        }
    }
    methodRS_->AddNew(1);
    tAntennaMethodTbl& row = methodRS_->RowData();
    row.AntennaINIMethodID = method;
    row.Offset1 = offsets[0];
    row.Offset2 = offsets[1];
    row.Offset3 = offsets[2];
    Put(row.MethodName, name);
    const long id = Added(*methodRS_, "Antenna Method");
    Select(ttAntennaMethod, id);
    return id;
}

long tSSXFileImportFilter::AntennaSetup(long methodID, std::int32_t method, double start, double end,
                                        std::int32_t type, double height)
{
    setupRS_->AddNew(1);
    tAntennaSetupTbl& row = setupRS_->RowData();
    row.AntennaMethodID = static_cast<std::int32_t>(methodID);
    row.AntennaINIMethodID = method;
    row.StartTime = start;
    row.StopTime = end;
    row.AntennaType = type;
    row.AntennaHeight = height;
    const long id = Added(*setupRS_, "Antenna Setup");
    Select(ttAntennaSetup, id);
    return id;
}

// Returns the id of the point with this name when search is set and one exists, else of a new
// point, and tells the caller through existed which it was. A found point is left as it is:
// description and second text go only into a new one. A refused row throws, so the id returned is
// not 0.
long tSSXFileImportFilter::Point(const std::string& name, const std::string& description, const tString& secondText,
                                 bool search, bool& existed)
{
    tZorPointTbl row;
    writer_->Initialise(row);
    Put(row.Name, name);
    Put(row.Description, description);
    if (!secondText.IsEmpty()) Put(row.FeatureCode, secondText.str());
    row.HorizontalQuality = 2;
    row.ElevationQuality = 4;
    row.EllipsoidHeightQuality = 2;
    row.SourceReferenceID = static_cast<std::int32_t>(DefaultSource());
    row.GeoidDerived = 3;
    row.NetworkFlowOut = row.FlowOut2 = row.FlowOut3 = 0;
    row.fHorizontalFixed = 0;
    row.VerticalFixed = 1;
    // The point row carries no position of its own; that comes from the coordinate row
    // WgsCoordinate writes or from the vectors leading to the point.
    row.Latitude = row.Longitude = row.Northing = row.Easting = row.Elevation = row.EllipsoidHeight = kNull;
    existed = false;
    // An empty name is not searched, so unnamed points do not merge into one. Both lookups take
    // row.Name, the name as cut to the field, because that is the form in which a long name is
    // stored.
    if (search && !name.empty()) {
        // A point this import made (a station of an earlier block) is not in the name index's
        // rows, which are those of the project when the file was opened.
        if (const long known = writer_->PointIDForName(row.Name)) {
            existed = true;
            return known;
        }
        if (pointRS_->SeekByName(tString(row.Name))) {
            existed = true;
            return pointRS_->RowData().PointID;
        }
    }
    if (!writer_->Create(row) || writer_->fPointID == 0)
        throw std::runtime_error("the point " + name + " could not be written");
    Select(ttPoint, writer_->fPointID);
    return writer_->fPointID;
}

// Returns an occupation of the point with the same time and status, else adds one. Set-up and type
// are not compared, so a reused occupation keeps the ones it was stored with. Without search a row
// is added at once, as for kinematic positions, whose points are new.
long tSSXFileImportFilter::PointObs(long pointID, double time, std::int32_t status, long setupID, std::int32_t type,
                                    bool search)
{
    auto known = obsByPoint_.find(pointID);
    if (search) {
        // The point's occupations in id order: read from the project the first time, then kept
        // with those this import adds (nothing else writes them while the file is imported).
        if (known == obsByPoint_.end()) {
            std::vector<ObsKey> keys;
            tPointObsTbl row{};
            obsTable_->ForEachWhere(obsPointColumn_, pointID, &row, [&] {
                keys.push_back(ObsKey{row.Time, row.ObservationStatus, row.PointObservationID});
                return true;
            });
            known = obsByPoint_.emplace(pointID, std::move(keys)).first;
        }
        for (const ObsKey& k : known->second)
            if (k.time == time && k.status == status) return k.id;
    }
    obsRS_->AddNew(1);
    tPointObsTbl& row = obsRS_->RowData();
    row.PointID = static_cast<std::int32_t>(pointID);
    row.Time = time;
    row.ObservationStatus = status;
    row.AntennaSetupID = static_cast<std::int32_t>(setupID);
    row.Type = type;
    row.CDBID = 0;
    row.SegmentID = 0;
    row.SourceReferenceID = static_cast<std::int32_t>(DefaultSource());
    const long id = Added(*obsRS_, "Point Obs");
    Select(ttPointObs, id);
    // Only a list already loaded is extended. Starting one here would leave a list with the new
    // row alone, which a later search would take for all the point's occupations.
    if (known != obsByPoint_.end()) known->second.push_back(ObsKey{time, status, id});
    return id;
}

// Converts the earth-centred position to latitude, longitude and ellipsoid height and stores it as
// a coordinate of the point. With search, an equal coordinate is left alone and nothing is
// written; one that differs in a compared field, even in the last digit, does not stop the new
// row.
void tSSXFileImportFilter::WgsCoordinate(long pointID, const double xyz[3], bool search)
{
    double x = xyz[0], y = xyz[1], z = xyz[2], latitude = 0.0, longitude = 0.0, height = 0.0;
    XYZToLLH(x, y, z, latitude, longitude, height);
    tLLCoordinateTbl row;
    writer_->Initialise(row);
    row.PointID = static_cast<std::int32_t>(pointID);
    row.Latitude = latitude;
    row.Longitude = longitude;
    row.Elevation = kNull;
    row.EllipsoidHeight = height;
    row.HorizontalQuality = 2;
    row.ElevationQuality = 4;
    row.EllipsoidHeightQuality = 2;
    row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID =
        static_cast<std::int32_t>(DefaultSource());
    row.CSIBReference = 0;
    row.ObservationStatus = 0;
    row.CoordinateUsage = 0;
    tZorPointTbl point;
    writer_->Initialise(point);
    point.PointID = static_cast<std::int32_t>(pointID);
    if (search) {
        tLLCoordinateRS found;
        found.OpenByParent(pointID, ttPoint, 1);
        for (found.MoveFirst(); !found.IsEOF(); found.MoveNext()) {
            const tLLCoordinateTbl& c = found.RowData();
            if (c.Latitude == row.Latitude && c.Longitude == row.Longitude && c.EllipsoidHeight == row.EllipsoidHeight &&
                c.HorizontalQuality == row.HorizontalQuality && c.ElevationQuality == row.ElevationQuality &&
                c.EllipsoidHeightQuality == row.EllipsoidHeightQuality && c.CSIBReference == row.CSIBReference) {
                found.Close();
                return;
            }
        }
        found.Close();
    }
    if (!writer_->Create(row, point)) throw std::runtime_error("a WGS coordinate could not be written");
}

// Finds or adds the pair from the first to the second occupation. The order counts: a stored pair
// running the other way is not taken for it. existed is true only when the row was found and could
// be made the current one; otherwise a new pair is added.
long tSSXFileImportFilter::Pair(long firstObsID, long secondObsID, unsigned char enabled, bool search, bool& existed)
{
    existed = false;
    if (search) {
        // The pairs ending at the second occupation (few, unlike those of a base), in id order.
        tPointObsPairTbl found{};
        long id = 0;
        pairTable_->ForEachWhere(pairTargetColumn_, secondObsID, &found, [&] {
            if (found.PtObsID1 == firstObsID) id = found.PointObsPairID;
            return id == 0;
        });
        if (id != 0) {
            existed = SeekPair(id);
            if (existed) return id;
        }
    }
    pairRS_->AddNew(1);
    tPointObsPairTbl& row = pairRS_->RowData();
    row.PtObsID1 = static_cast<std::int32_t>(firstObsID);
    row.PtObsID2 = static_cast<std::int32_t>(secondObsID);
    // No vector yet: Vector enters its id when it has written one. A kinematic record of version 0
    // gets no vector, and its pair keeps the 0.
    row.VectorID = 0;
    row.ObservationStatus = 0;
    row.ObservationUsage = 0;
    row.fIsTrivial = 0;
    row.fAdjustmentEnabled = enabled;
    row.fUserReversed = 0;
    // The added row is the set's current one.
    const long id = Added(*pairRS_, "Point Obs Pair");
    pairCurrent_ = id;
    Select(ttPointObsPair, id);
    return id;
}

// Makes the pair the current row of pairRS_, which callers then read or edit through RowData. A
// failed seek sets pairCurrent_ to 0, so the next call searches again instead of taking the wrong
// row for the pair.
bool tSSXFileImportFilter::SeekPair(long pairID)
{
    // The pair set stays on the row it added or found last: the vector written next to a new
    // pair needs no search for it.
    if (pairCurrent_ != 0 && pairCurrent_ == pairID) return true;
    pairCurrent_ = pairRS_->SeekByHandle(pairID) ? pairID : 0;
    return pairCurrent_ != 0;
}

// The static block sets search for a pair that existed; the kinematic block passes false and a
// pair id of 0 because it has scanned the solutions itself. Two solutions are the same when the
// eight compared fields agree exactly.
long tSSXFileImportFilter::FindOrCreateSolution(const tSolutionTbl& given, long pairID, bool search)
{
    if (search) {
        // A pair that was there already has its solutions through its vectors.
        tVectorRS vectors;
        vectors.OpenByParent(pairID, ttPointObsPair, 1);
        for (vectors.MoveFirst(); !vectors.IsEOF(); vectors.MoveNext()) {
            if (!solutionRS_->SeekByHandle(vectors.RowData().SolutionID)) continue;
            const tSolutionTbl& row = solutionRS_->RowData();
            if (row.SolutionType == given.SolutionType && row.SolutionFrequency == given.SolutionFrequency &&
                row.RMS == given.RMS && row.Ratio == given.Ratio && row.ReferenceVariance == given.ReferenceVariance &&
                row.StartTime == given.StartTime && row.StopTime == given.StopTime &&
                row.fSolutionFlag == given.fSolutionFlag) {
                const long id = row.SolutionID;
                vectors.Close();
                return id;
            }
        }
        vectors.Close();
    }
    solutionRS_->AddNew(1);
    tSolutionTbl& row = solutionRS_->RowData();
    // The assignment below would overwrite the id of the fresh row with the one in given, which
    // Solution leaves at 0. It is saved before and put back after.
    const std::int32_t id0 = row.SolutionID;
    row = given;
    row.SolutionID = id0;
    const long id = Added(*solutionRS_, "Solution");
    Select(ttSolution, id);
    return id;
}

// Builds the solution row from the records the block has, together with the scale for its
// covariances. Two choices are made independently: has235_ decides where type and RMS come from,
// has234_ decides flag, observable, ratio, scale and times. A block can thus take its type from
// stage_ and its times from the header. The row is cleared first, so its id stays 0.
tSSXFileImportFilter::SolutionValues tSSXFileImportFilter::Solution(const VectorEntry* vector) const
{
    SolutionValues v;
    tSolutionTbl& row = v.row;
    std::memset(&row, 0, sizeof row);
    if (has235_) {
        row.SolutionType = static_cast<std::uint8_t>(stage_.combination);
        row.RMS = stage_.rms;
    } else {
        row.SolutionType = SolutionTypeOfHeader(header_.frequency);
        row.RMS = has113_ ? stats_.smallestRms : 0.0;
    }
    if (has234_) {
        row.fSolutionFlag = summary_.accepted != 0 ? 1 : 0;
        row.SolutionFrequency = ObservableOfSummary(summary_.solutionType);
        row.Ratio = summary_.ratio;
        v.scale = summary_.varianceFactor;
        row.StartTime = GpsTime(summary_.startWeek, summary_.startSeconds);
        row.StopTime = GpsTime(summary_.endWeek, summary_.endSeconds);
    } else {
        row.SolutionFrequency = ObservableOfHeader(header_.solutionType);
        // The ratio counts only for header type 44 and a vector that carries one.
        // WriteKinematicBlock passes no vector, so its ratio is 0 here.
        row.Ratio = header_.solutionType == 44 && vector && vector->hasRatio ? vector->ratio.ratio : 0.0;
        // Without a summary the covariances stand as the file gives them (a scale of 0 would
        // claim vectors without error).
        v.scale = 1.0;
        row.StartTime = GpsTime(header_.startWeek, header_.startSeconds);
        row.StopTime = GpsTime(header_.startWeek, header_.endSeconds);
        row.fSolutionFlag = header_.inProject != 0 ? 1 : 0;
    }
    row.ReferenceVariance = v.scale;
    return v;
}

// Writes one vector in steps that build on each other: the precision figures from the covariance,
// the vector row, its quality row, and last the link from the pair. With search, an equal vector
// already under the pair ends the call once the link is checked, and neither a vector nor a
// quality row is added.
void tSSXFileImportFilter::Vector(long pairID, long solutionID, double start, double end, std::int32_t source1,
                                  std::int32_t source2, const double base[3], const double components[3],
                                  const double covariance[6], double scale, double qualityReal, bool search)
{
    // The covariance holds the upper triangle by columns: XX, XY, YY, XZ, YZ, ZZ.
    const double xx = covariance[0], xy = covariance[1], yy = covariance[2], xz = covariance[3], yz = covariance[4],
                 zz = covariance[5];
    double** c = covariance_.data;
    // Both halves of the symmetric matrix are filled: covariance[3], the XZ term, goes to c[0][2]
    // and c[2][0]. covariance_ is reused from vector to vector, so all nine cells are set each
    // time.
    c[0][0] = xx, c[0][1] = c[1][0] = xy, c[1][1] = yy, c[0][2] = c[2][0] = xz, c[1][2] = c[2][1] = yz, c[2][2] = zz;
    double x = base[0], y = base[1], z = base[2], s = scale;
    double horizontal = 0, vertical = 0, sigmaN = 0, sigmaE = 0, sigmaU = 0, major = 0, minor = 0, orientation = 0;
    CalculatePrecision(x, y, z, covariance_, s, horizontal, vertical, neu_, sigmaN, sigmaE, sigmaU, major, minor,
                       orientation);

    tVectorTbl vector;
    writer_->Initialise(vector);
    vector.PointObsPairID = static_cast<std::int32_t>(pairID);
    vector.ProcessingRunID = 0;
    vector.SolutionID = static_cast<std::int32_t>(solutionID);
    vector.SourceReferenceID = static_cast<std::int32_t>(DefaultSource());
    vector.VarianceComponentGroupID = 0;
    vector.TransformationParameterGroupID = 0;
    vector.StartTime = start;
    vector.StopTime = end;
    vector.ProcessorType = source1;
    vector.SolutionQuality = source2;
    // The components where every reader of vectors takes them; the base position beside them.
    vector.DeltaX = components[0];
    vector.DeltaY = components[1];
    vector.DeltaZ = components[2];
    // DeltaNorth, DeltaEast and DeltaUp hold the base's earth-centred X, Y and Z here, not
    // differences. The search below compares them in the same sense.
    vector.DeltaNorth = base[0];
    vector.DeltaEast = base[1];
    vector.DeltaUp = base[2];
    vector.HorizontalPrecision = horizontal;
    vector.VerticalPrecision = vertical;
    vector.Quality = 2;
    vector.SatelliteCount = blockOrdinal_;
    vector.fVectorFlag1 = 1;
    vector.fVectorFlag2 = 0;

    if (search) {
        tVectorRS found;
        found.OpenByParent(pairID, ttPointObsPair, 1);
        for (found.MoveFirst(); !found.IsEOF(); found.MoveNext()) {
            const tVectorTbl& r = found.RowData();
            // Times, the two source codes, components and base must agree exactly. Solution,
            // covariance and scale are not compared, so a vector that differs only in those counts
            // as already there.
            if (r.StartTime == start && r.StopTime == end && r.ProcessorType == source1 && r.SolutionQuality == source2 &&
                r.DeltaX == components[0] && r.DeltaY == components[1] && r.DeltaZ == components[2] &&
                r.DeltaNorth == base[0] && r.DeltaEast == base[1] && r.DeltaUp == base[2]) {
                const long id = r.VectorID;
                found.Close();
                // A pair can have several vectors but names one; it is set to the vector just
                // matched, and the row is written only if that is a change.
                if (SeekPair(pairID) && pairRS_->RowData().VectorID != id) {
                    pairRS_->Edit();
                    pairRS_->RowData().VectorID = static_cast<std::int32_t>(id);
                    pairRS_->Update();
                }
                return;
            }
        }
        found.Close();
    }

    tVectorQualityTbl quality;
    writer_->Initialise(quality);
    quality.CovarianceXX = xx;
    quality.CovarianceXY = xy;
    quality.CovarianceXZ = xz;
    quality.CovarianceYY = yy;
    quality.CovarianceYZ = yz;
    quality.CovarianceZZ = zz;
    quality.RMS = qualityReal;
    quality.QualityValue1 = quality.QualityValue2 = quality.QualityValue3 = quality.QualityValue4 = 0.0;
    quality.QualityCount1 = quality.QualityCount2 = 0;
    quality.QualityValue5 = sigmaN * scale;
    quality.QualityValue6 = sigmaE * scale;
    quality.QualityValue7 = sigmaU * scale;
    quality.QualityValue8 = neu_.data[0][1];
    quality.SemiMajorAxis = major;
    quality.SemiMinorAxis = minor;
    quality.ErrorEllipseOrientation = orientation;
    quality.QualityValue9 = scale;

    bool enabled = true;
    // The vector goes first because the quality row needs the id it gets.
    if (!writer_->Create(vector) || writer_->fVectorID == 0) throw std::runtime_error("a vector could not be written");
    const long vectorID = writer_->fVectorID;
    writer_->SetEnabledInAdjustment(vector, quality, enabled);
    Select(ttVector, vectorID);
    qualityRS_->AddNew(1);
    // The copy of quality would wipe the id of the new row, so it is kept and put back. VectorID
    // is set after the copy for the same reason.
    const std::int32_t qualityID = qualityRS_->RowData().VectorQualityID;
    qualityRS_->RowData() = quality;
    qualityRS_->RowData().VectorQualityID = qualityID;
    qualityRS_->RowData().VectorID = static_cast<std::int32_t>(vectorID);
    Added(*qualityRS_, "Vector Quality");
    // The quality row is keyed by its vector in the selection.
    Select(ttVectorQuality, vectorID);

    // The pair now names this vector, so of several vectors written for one pair the last is the
    // one it points to.
    if (SeekPair(pairID)) {
        pairRS_->Edit();
        pairRS_->RowData().VectorID = static_cast<std::int32_t>(vectorID);
        pairRS_->RowData().fAdjustmentEnabled = enabled ? 1 : 0;
        if (FAILED(pairRS_->Update())) throw std::runtime_error("the database refused a change of a Point Obs Pair row");
    }
}

// Gives a plane projection that still has no origin the chance to take this position as one. Both
// block writers call it before they write their points, so that the origin is settled first. In
// any other projection state it returns at once.
void tSSXFileImportFilter::OfferPlaneOrigin(const std::string& name, const double xyz[3])
{
    if (!tProjectionModifier::PlaneWithoutOrigin()) return;
    double x = xyz[0], y = xyz[1], z = xyz[2], latitude = 0.0, longitude = 0.0, height = 0.0;
    XYZToLLH(x, y, z, latitude, longitude, height);
    // A position that does not convert to finite angles, or one with three zeros as in an unfilled
    // record, is not offered.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || (x == 0.0 && y == 0.0 && z == 0.0)) return;
    tTolvarWorldCoord coordinate(-1);
    coordinate.AsWGS(tLLH(latitude, longitude, height), kNull);
    tLLH origin = coordinate.AsLocalLLH();
    // If the change to local coordinates gives no value, the WGS position itself is offered.
    if (origin.Latitude() == kNull || origin.Longitude() == kNull) origin = tLLH(latitude, longitude, height);
    if (!tProjectionModifier::CheckForPlaneInitialisation(origin, tNEE(kNull, kNull, kNull), 0, tString(name), 1.0, 0, 0,
                                                          0, 0, 1)) {
        // stopped_ is set before the throw to mark it as a cancel and not as a failed write.
        stopped_ = true;
        throw std::runtime_error("cancelled");
    }
}

// Writes the stations before the vectors, because a vector names its ends by station number and
// takes their occupation ids from stationRows_. That list runs parallel to stations_, one entry
// per station in the same order.
void tSSXFileImportFilter::WriteStaticBlock()
{
    const double start = GpsTime(header_.startWeek, header_.startSeconds);
    const double end = GpsTime(header_.startWeek, header_.endSeconds);
    // The first baseline's reference station.
    if (!vectors_.empty()) {
        const int first = vectors_.front().stations.first;
        // Station numbers start at 1, so number 1 is stations_[0]. A number outside the list is
        // only passed over here; the vector loop below throws for it.
        if (first >= 1 && first <= static_cast<int>(stations_.size())) {
            const Station& s = stations_[static_cast<std::size_t>(first - 1)];
            const double position[3] = {s.position.value[0], s.position.value[1], s.position.value[2]};
            OfferPlaneOrigin(s.name, position);
        }
    } else if (!stations_.empty()) {
        const double position[3] = {stations_[0].position.value[0], stations_[0].position.value[1],
                                    stations_[0].position.value[2]};
        OfferPlaneOrigin(stations_[0].name, position);
    }
    stationRows_.clear();
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        const Station& s = stations_[i];
        const SsfAntenna& antenna = s.antenna;
        const std::int16_t type = AntennaType(antenna);
        const std::string antennaName = AntennaName(type);
        const std::int32_t method = Method(antenna);
        double offsets[3];
        Offsets(antenna, antennaName, method, true, offsets);
        StationRows rows;
        const long methodID = AntennaMethod(method, offsets, antennaName);
        rows.setupID = AntennaSetup(methodID, method, start, end, type, s.record.antennaHeight);
        rows.setupStart = start;
        rows.setupEnd = end;
        bool existed = false;
        rows.pointID = Point(s.name, JoinTexts(s.texts), tString(), true, existed);
        // A point added just now has no occupations, so existed also says whether a search is
        // worthwhile.
        rows.pointObsID = PointObs(rows.pointID, start, 0, rows.setupID, 1, existed);
        const double position[3] = {s.position.value[0], s.position.value[1], s.position.value[2]};
        // Only the first station gets a coordinate, and only if its point is new; the other
        // stations are placed by their vectors.
        if (i == 0 && !existed) WgsCoordinate(rows.pointID, position, false);
        stationRows_.push_back(rows);
    }
    for (const VectorEntry& v : vectors_) {
        const int first = v.stations.first, second = v.stations.second;
        // Checked before stationRows_ is indexed. Number 0, a number past the last station and a
        // vector from a station to itself are refused; by then the rows of the stations are
        // already written.
        if (first < 1 || second < 1 || first > static_cast<int>(stations_.size()) ||
            second > static_cast<int>(stations_.size()) || first == second)
            throw std::runtime_error("a vector of solution " + std::to_string(blockOrdinal_) +
                                     " names a station the solution does not have");
        const StationRows& from = stationRows_[static_cast<std::size_t>(first - 1)];
        const StationRows& to = stationRows_[static_cast<std::size_t>(second - 1)];
        bool existed = false;
        const long pairID = Pair(from.pointObsID, to.pointObsID, 1, true, existed);
        const SolutionValues solution = Solution(&v);
        const long solutionID = FindOrCreateSolution(solution.row, pairID, existed);
        const SsfStationXyz& base = stations_[static_cast<std::size_t>(first - 1)].position;
        const double basePosition[3] = {base.value[0], base.value[1], base.value[2]};
        const double components[3] = {v.components.delta[0], v.components.delta[1], v.components.delta[2]};
        Vector(pairID, solutionID, from.setupStart, from.setupEnd, source_[0], source_[1], basePosition, components,
               v.covariance.data(), solution.scale, solution.row.RMS, existed);
    }
}

// Writes set-ups, solution and base first, then ties each position and event to the base
// occupation by a pair. Returns false as soon as a cancel is noticed; rows written up to then are
// not taken back here. A position naming a missing antenna and a refused row throw.
bool tSSXFileImportFilter::WriteKinematicBlock()
{
    const SsfPointSolution& h = kinematicHeader_;
    const double start = GpsTime(h.startWeek, h.startSeconds);
    const double end = GpsTime(h.endWeek, h.endSeconds);
    // The block's antennas, in the order of their records.
    std::vector<long> setups;
    for (const SsfAntenna& antenna : antennas_) {
        const std::int16_t type = AntennaType(antenna);
        const std::string name = AntennaName(type);
        const std::int32_t method = Method(antenna);
        double offsets[3];
        // With false here an antenna of version 1 gets zero offsets instead of the library's,
        // unlike in a static block.
        Offsets(antenna, name, method, false, offsets);
        const long methodID = AntennaMethod(method, offsets, name);
        setups.push_back(AntennaSetup(methodID, method, start, end, type, antenna.height));
    }
    const SolutionValues solution = Solution(nullptr);
    // The solution of a kinematic block is sought among every stored one.
    long solutionID = 0;
    // No pair is known yet through which the solution could be found, so the table is read until
    // the first equal row.
    for (solutionRS_->MoveFirst(); !solutionRS_->IsEOF(); solutionRS_->MoveNext()) {
        const tSolutionTbl& row = solutionRS_->RowData();
        const tSolutionTbl& given = solution.row;
        if (row.SolutionType == given.SolutionType && row.SolutionFrequency == given.SolutionFrequency &&
            row.RMS == given.RMS && row.Ratio == given.Ratio && row.ReferenceVariance == given.ReferenceVariance &&
            row.StartTime == given.StartTime && row.StopTime == given.StopTime && row.fSolutionFlag == given.fSolutionFlag) {
            solutionID = row.SolutionID;
            break;
        }
    }
    if (solutionID == 0) solutionID = FindOrCreateSolution(solution.row, 0, false);

    const std::string baseName(h.name, strnlen(h.name, sizeof h.name));
    const double mark[3] = {h.mark[0], h.mark[1], h.mark[2]};
    OfferPlaneOrigin(baseName, mark);
    bool existed = false;
    const long basePoint = Point(baseName, JoinTexts(kinematicTexts_), LoadStr(kBaseText), true, existed);
    if (!existed) WgsCoordinate(basePoint, mark, true);
    const long firstSetup = setups.empty() ? 0 : setups[0];
    const long baseObs = PointObs(basePoint, start, 0, firstSetup, 1, true);

    KillProgressBar();
    bar_ = new tProgressBar(LoadStr(kKinematicCaption), 100, tDuration(-1.0), 1, LoadStr(kBlockProgressText));
    bar_->ShowProgress();
    // With no positions and events total is 0, but then neither loop runs and nothing is divided
    // by it. index runs on through both loops, so the events continue the percentage where the
    // positions end: with 30 positions and 10 events they start at 75.
    const double total = static_cast<double>(positions_.size() + events_.size());
    const std::string texts = JoinTexts(kinematicTexts_);
    KodrinClient* client = BlockClient();
    tNameUtility* names = client ? client->NameUtility() : nullptr;
    tTableQuery* tables = client ? client->TableQuery() : nullptr;
    const int pointView = tables ? static_cast<int>(tables->PointTableID()) : 0;
    std::size_t index = 0;
    for (const SsfKinematicEpoch& p : positions_) {
        if (CancelRequested()) return false;
        bar_->PercentComplete(static_cast<long>(index++ * 100.0 / total));
        tString name;
        // Without a name from the utility the point is unnamed; as search is false below, it is
        // still a new point.
        if (!names || !names->AutoName(pointView, name)) name.Empty();
        if (names) names->AdvanceAutoName(pointView);
        std::string autoName = name.str();
        if (autoName.size() > 256) autoName.resize(256);
        bool unused = false;
        const long point = Point(autoName, texts, tString(), false, unused);
        // Records up to version 2 take the second antenna, index 1; in later ones a negative index
        // counts as 0. A version 2 position in a block with one antenna is therefore refused
        // below, as 1 is not less than 1.
        const std::size_t setupIndex = p.version <= 2 ? 1 : static_cast<std::size_t>(std::max<int>(0, p.roverAntenna));
        if (setupIndex >= setups.size())
            throw std::runtime_error("a kinematic position names an antenna the block does not have");
        const long obs = PointObs(point, start, 0, setups[setupIndex], 1, false);
        const long pair = Pair(baseObs, obs, 1, false, unused);
        if (p.version != 0) {
            const double covariance[6] = {p.covariance[0], p.covariance[1], p.covariance[2],
                                          p.covariance[3], p.covariance[4], p.covariance[5]};
            const double delta[3] = {p.delta[0], p.delta[1], p.delta[2]};
            // A position is an instant, so start and stop are the same time. Its occupation, in
            // contrast, carries the start of the block.
            Vector(pair, solutionID, p.seconds, p.seconds, source_[0], source_[1], mark, delta, covariance,
                   solution.scale, p.rms, false);
        }
    }
    for (const EventEntry& e : events_) {
        if (CancelRequested()) return false;
        bar_->PercentComplete(static_cast<long>(index++ * 100.0 / total));
        const SsfEventEpoch& r = e.record;
        if (r.version >= 5 || r.version < 0) continue;
        const int number = r.mark2;
        int value = -1;
        // mark4 values 0, 2 and 4 give fixed numbers; for others only a version 4 record supplies
        // one, in mark91. With mark4 at 1 and mark91 at 7, version 4 gives 7 and version 3 gives
        // -1. The value goes into the event's name and its row.
        switch (r.mark4) {
        case 0: value = 0; break;
        case 2: value = -2; break;
        case 4: value = -1; break;
        default: value = r.version == 4 ? r.mark91 : -1; break;
        }
        bool unused = false;
        const long point = Point(EventName(number, value), JoinTexts(e.texts), tString(), false, unused);
        // No antenna is given for an event, so its occupation gets set-up 0 and type 0.
        const long obs = PointObs(point, start, 0, 0, 0, false);
        eventRS_->AddNew(1);
        tEventPropertiesTbl& row = eventRS_->RowData();
        row.PointObsID = static_cast<std::int32_t>(obs);
        row.EventValue1 = value;
        row.EventValue2 = number;
        row.EventValue3 = r.value18 == 0 ? 1 : r.value18 == 1 ? 2 : 0;
        row.EventValue4 = r.value16;
        Added(*eventRS_, "Event Properties");
        const long pair = Pair(baseObs, obs, 0, false, unused);
        if (r.version != 0) {
            const double covariance[6] = {r.covariance[0], r.covariance[1], r.covariance[2],
                                          r.covariance[3], r.covariance[4], r.covariance[5]};
            const double components[3] = {r.values[0], r.values[1], r.values[2]};
            // The source codes are fixed at 1 and 5 here instead of coming from source_. values
            // holds the three components first and the quality figure after them, in values[3].
            Vector(pair, solutionID, r.seconds, r.seconds, 1, 5, mark, components, covariance, solution.scale,
                   r.values[3], false);
        }
    }
    KillProgressBar();
    return true;
}
