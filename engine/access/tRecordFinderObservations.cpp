// The observation families of the record finder: point observations, position solutions, GPS
// vectors, terrestrial setups and observations, laser observations, stake-out points and
// station-and-offset rows.
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordFinder.h"

#include <cstring>

namespace {

// Marks a double column as not given, since 0 is a legitimate height, angle or offset. The test
// for a given value is `value < kObsNull`: a column still holding exactly 1e308 fails it, while 0
// or -12.5 passes.
constexpr double kObsNull = 1e308;

// Narrows the finder's long defaults to the 32-bit columns of the rows; a default outside the
// 32-bit range would not keep its value.
std::int32_t ObsDefault(long v) { return static_cast<std::int32_t>(v); }

}   // namespace

// ---- Row defaults

void tRecordFinder::Initialise(tPointObsTbl& r)
{
    // The memset has to come first, as it would wipe the defaults set below. It also leaves the id
    // column at 0, which later sends IDList into its search. The source is taken from
    // fDefaultSource at this moment, so changing the default afterwards does not reach rows
    // already initialised.
    std::memset(&r, 0, sizeof r);
    r.Time = kObsNull;
    r.Type = 1;
    r.SourceReferenceID = ObsDefault(fDefaultSource);
}

void tRecordFinder::Initialise(tAntennaSetupTbl& r)
{
    std::memset(&r, 0, sizeof r);
    // Null and not 0, because an antenna height of 0 is a real measurement.
    r.StartTime = r.StopTime = r.AntennaHeight = kObsNull;
}

void tRecordFinder::Initialise(tPositionSolutionTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.StartTime = r.StopTime = r.Latitude = r.Longitude = r.EllipsoidHeight = kObsNull;
    // The two codes start at -1, so an unset one stays distinct from a 0 that the caller fills in.
    r.ProcessorType = -1;
    r.SolutionQuality = -1;
    r.SourceReferenceID = ObsDefault(fDefaultSource);
    r.Quality = ObsDefault(fDefaultQuality);
    // A double column missing from this list keeps the 0 from the memset and then passes for a
    // measured value, so a column added to the row needs its place here as well.
    for (double* d : {&r.RMS, &r.SolutionValue1, &r.SolutionValue2, &r.CovarianceXX, &r.CovarianceXY, &r.CovarianceXZ,
                      &r.CovarianceYY, &r.CovarianceYZ, &r.CovarianceZZ, &r.ReferenceVariance, &r.HorizontalPrecision,
                      &r.VerticalPrecision})
        *d = kObsNull;
    r.fSolutionFlag1 = 1;
    r.fSolutionFlag2 = 1;
}

void tRecordFinder::Initialise(tPointObsPairTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.fAdjustmentEnabled = 1;
}

void tRecordFinder::Initialise(tVectorTbl& r)
{
    // SolutionQuality is not set below and stays 0, which SetEnabledInAdjustment accepts as fixed.
    // For a vector whose quality the caller leaves alone, the covariances alone decide whether it
    // is adjusted.
    std::memset(&r, 0, sizeof r);
    r.SourceReferenceID = ObsDefault(fDefaultSource);
    for (double* d : {&r.StartTime, &r.StopTime, &r.DeltaX, &r.DeltaY, &r.DeltaZ, &r.DeltaNorth, &r.DeltaEast, &r.DeltaUp,
                      &r.HorizontalPrecision, &r.VerticalPrecision})
        *d = kObsNull;
    r.ProcessorType = 2;
    r.Quality = ObsDefault(fDefaultQuality);
    r.fVectorFlag1 = 1;
}

void tRecordFinder::Initialise(tVectorQualityTbl& r)
{
    std::memset(&r, 0, sizeof r);
    // The six covariances start as null, so a quality row nobody has filled makes
    // SetEnabledInAdjustment answer false, whatever the solution quality of the vector.
    for (double* d : {&r.CovarianceXX, &r.CovarianceXY, &r.CovarianceXZ, &r.CovarianceYY, &r.CovarianceYZ, &r.CovarianceZZ,
                      &r.RMS, &r.QualityValue1, &r.QualityValue2, &r.QualityValue3, &r.QualityValue4, &r.QualityValue5,
                      &r.QualityValue6, &r.QualityValue7, &r.QualityValue8, &r.SemiMajorAxis, &r.SemiMinorAxis,
                      &r.ErrorEllipseOrientation, &r.QualityValue9})
        *d = kObsNull;
}

void tRecordFinder::Initialise(tSolutionTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.RMS = r.Ratio = r.ReferenceVariance = r.StartTime = r.StopTime = kObsNull;
}

void tRecordFinder::Initialise(tTerrestrialSetupTbl& r)
{
    // BacksightPointID stays 0 from the memset. That 0 is how a setup without backsight is
    // recognised, and the station-only IDList accepts no other value.
    std::memset(&r, 0, sizeof r);
    for (double* d : {&r.StartTime, &r.StopTime, &r.InstrumentHeight, &r.SetupDistance1, &r.SetupDistance2,
                      &r.BacksightBearing, &r.SetupAngle, &r.SetupValue})
        *d = kObsNull;
    r.SourceReferenceID = ObsDefault(fDefaultSource);
    r.SetupType = 1;
}

void tRecordFinder::Initialise(tTerrestrialObservationTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.SourceReferenceID = ObsDefault(fDefaultSource);
    for (double* d : {&r.Time, &r.HorizontalAngle, &r.HorizontalAngleStdError, &r.VerticalAngle, &r.VerticalAngleStdError,
                      &r.Distance, &r.DistanceStdError, &r.ObservationValue1, &r.ObservationValue2, &r.ObservationValue3,
                      &r.ObservationDistance})
        *d = kObsNull;
    r.Quality = ObsDefault(fDefaultQuality);
    r.fAdjustmentEnabled = 1;
    // Each call uses up a number, even if the row is never stored or is initialised a second time.
    // With the counter at 3 this row gets 3 and the next one 4, so a discarded row leaves a gap in
    // the sequence.
    r.SequenceNumber = fNextObservationNumber++;
}

void tRecordFinder::Initialise(tLaserObservationTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.SourceReferenceID = ObsDefault(fDefaultSource);
    r.Azimuth = r.LaserAngle1 = r.LaserAngle2 = r.SlopeDistance = r.Time = kObsNull;
    r.Quality = ObsDefault(fDefaultQuality);
}

void tRecordFinder::Initialise(tStakeOutPointTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.SourceReferenceID = ObsDefault(fDefaultSource);
    r.PolarDeltaAzimuth = r.PolarDeltaLength = r.DeltaElevation = r.StakeOutDeltaElevation2 = kObsNull;
    r.LinkType = 5;
}

void tRecordFinder::Initialise(tStationAndOffsetTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.Station = r.Offset = r.DeltaElevation = kObsNull;
}

// With these answers a candidate counts as equal as soon as its points and links match, whatever
// its measured values: an occupation of a point with the right name matches even when the antenna
// heights differ. Find then settles on the first such candidate. A subclass that overrides one of
// these narrows Find, and with it what FindOrCreate appends.
int tRecordFinder::Compare(const tPointObsTbl&, const tPointObsTbl&) { return 1; }
int tRecordFinder::Compare(const tAntennaSetupTbl&, const tAntennaSetupTbl&) { return 1; }
int tRecordFinder::Compare(const tPositionSolutionTbl&, const tPositionSolutionTbl&) { return 1; }
int tRecordFinder::Compare(const tPointObsPairTbl&, const tPointObsPairTbl&) { return 1; }
int tRecordFinder::Compare(const tVectorTbl&, const tVectorTbl&) { return 1; }
int tRecordFinder::Compare(const tVectorQualityTbl&, const tVectorQualityTbl&) { return 1; }
int tRecordFinder::Compare(const tSolutionTbl&, const tSolutionTbl&) { return 1; }
int tRecordFinder::Compare(const tTerrestrialSetupTbl&, const tTerrestrialSetupTbl&) { return 1; }
int tRecordFinder::Compare(const tTerrestrialObservationTbl&, const tTerrestrialObservationTbl&) { return 1; }
int tRecordFinder::Compare(const tLaserObservationTbl&, const tLaserObservationTbl&) { return 1; }
int tRecordFinder::Compare(const tStakeOutPointTbl&, const tStakeOutPointTbl&) { return 1; }
int tRecordFinder::Compare(const tStationAndOffsetTbl&, const tStationAndOffsetTbl&) { return 1; }

// The single way by which this file appends rows, so that RecordAdded hears of each one. Answers
// the new id, or 0 when nothing was written.
long tRecordFinder::AppendRow(tAccessTable& table, tTableType type, const void* row)
{
    // Of the row types appended through here, holding is limited to setups and terrestrial
    // observations. Laser observations, vectors and the others are appended at once even when
    // holdAppends_ is set.
    const bool hold = holdAppends_ && (type == ttTerrestrialSetup || type == ttTerrestrialObservation);
    long id = hold ? table.AppendHeld(row) : table.Append(row);
    // A failed append has no id to report, so the hook is skipped.
    if (id != 0) RecordAdded(tRecordHandle(type, id));
    return id;
}

// On failure `current` keeps its former value, so callers must go by the answer and not by the id.
int tRecordFinder::AppendRow(tAccessTable& table, tTableType type, const void* row, long& current)
{
    long id = AppendRow(table, type, row);
    if (id == 0) return 0;
    current = id;
    return 1;
}

template <class Row>
std::vector<Row> tRecordFinder::RowsWhere(tAccessTable& table, int column, long key)
{
    // One buffer is refilled for each match, hence the copy into the vector. Collecting the rows
    // first lets callers read other tables, or this one again, while they loop over the result.
    Row row{};
    std::vector<Row> rows;
    table.ForEachWhere(column, key, &row, [&] {
        rows.push_back(row);
        return true;
    });
    return rows;
}

// ---- Links

void tRecordFinder::GetPointObsLinks(long pointObsID, long& antennaSetupID, long& pointID)
{
    // When the row can't be read, both outputs keep what the caller put in them. Callers in this
    // file therefore set them to 0 beforehand, and 0 then means that no link was found.
    tPointObsTbl row{};
    if (pointObs_->Read(pointObsID, &row)) {
        antennaSetupID = row.AntennaSetupID;
        pointID = row.PointID;
    }
}

void tRecordFinder::GetTerrestrialSetupLinks(long setupID, long& stationID, long& backsightID)
{
    tTerrestrialSetupTbl row{};
    if (terrestrialSetups_->Read(setupID, &row)) {
        stationID = row.PointID;
        backsightID = row.BacksightPointID;
    }
}

// Takes two steps, as a vector does not hold its occupations itself: the vector row names its
// pair, and the pair names both occupations. If either row is missing, neither output is touched.
void tRecordFinder::GetVectorLinks(long vectorID, long& firstObsID, long& secondObsID)
{
    tVectorTbl vector{};
    tPointObsPairTbl pair{};
    if (vectors_->Read(vectorID, &vector) && pointObsPairs_->Read(vector.PointObsPairID, &pair)) {
        firstObsID = pair.PtObsID1;
        secondObsID = pair.PtObsID2;
    }
}

void tRecordFinder::GetTerrestrialLinks(long observationID, long& instrumentSetupID, long& targetSetupID)
{
    tTerrestrialObservationTbl row{};
    if (terrestrialObs_->Read(observationID, &row)) {
        instrumentSetupID = row.TerrestrialSetupID;
        targetSetupID = row.TargetSetupID;
    }
}

void tRecordFinder::SetEnabledInAdjustment(const tVectorTbl& v, const tVectorQualityTbl& q, bool& enabled)
{
    // The accepted codes are separate values and not a range: 1, 3 and 5 are refused, as is -1.
    bool fixed = v.SolutionQuality == 0 || v.SolutionQuality == 2 || v.SolutionQuality == 4 || v.SolutionQuality == 6;
    // One null covariance is enough to refuse the vector. Five given values with CovarianceYZ
    // still at 1e308 leave `enabled` false, while covariances of 0 count as given.
    bool covariances = q.CovarianceXX < kObsNull && q.CovarianceXY < kObsNull && q.CovarianceXZ < kObsNull &&
                       q.CovarianceYY < kObsNull && q.CovarianceYZ < kObsNull && q.CovarianceZZ < kObsNull;
    enabled = fixed && covariances;
}

// ---- Point observations

void tRecordFinder::IDList(const tPointObsTbl& obs, const tAntennaSetupTbl& antenna, const tZorPointTbl& point,
                           tIDList* ids, tIDList* pointIDs)
{
    // The two lists run in parallel: entry i of pointIDs is the point of entry i of ids. Both are
    // emptied first, so results of an earlier search don't mix in.
    ClearList(ids);
    ClearList(pointIDs);
    // A row that already has its id is taken as the answer without a read or a Compare. The point
    // id also comes from the given row, so the caller must have filled PointID too.
    if (obs.PointObservationID != 0) {
        Append(ids, obs.PointObservationID);
        Append(pointIDs, obs.PointID);
        return;
    }
    tIDList candidates;
    IDList(point, &candidates, 1);
    // Several points can answer to one name, so the occupations of each candidate are examined.
    // Column 1 of the observation table is searched by the point's id.
    for (long p : candidates) {
        for (const tPointObsTbl& r : RowsWhere<tPointObsTbl>(*pointObs_, 1, p)) {
            tAntennaSetupTbl setup{};
            antennaSetups_->Read(r.AntennaSetupID, &setup);
            // An occupation is equal only together with its antenna setup, which is why the linked
            // setup is read before the two comparisons.
            if (Compare(antenna, setup) && Compare(obs, r)) {
                Append(ids, r.PointObservationID);
                Append(pointIDs, r.PointID);
            }
        }
    }
}

int tRecordFinder::Find(const tPointObsTbl& obs, const tAntennaSetupTbl& antenna, const tZorPointTbl& point)
{
    tIDList ids, pointIDs;
    IDList(obs, antenna, point, &ids, &pointIDs);
    // When nothing matched, this also sets fPointObsID and fPointID to 0. A caller that needs the
    // ids from before the search must save them.
    if (!SettleFirst(ids, pointIDs, &fPointObsID)) return 0;
    PointUsed(fPointID);
    return 1;
}

// Shares the point when one is found, but appends a new antenna setup and a new occupation each
// time without looking for equal ones. The order matters: the occupation row stores the ids of
// both the point and the antenna setup, so these must exist first.
int tRecordFinder::Create(const tPointObsTbl& obs, const tAntennaSetupTbl& antenna, const tZorPointTbl& point)
{
    if (!Find(point) && !Create(point)) return 0;
    long setup = AppendRow(*antennaSetups_, ttAntennaSetup, &antenna);
    if (setup == 0) return 0;
    // The links go into a copy, as the given row is const; the caller's structure never learns the
    // new ids, which are read from fPointID and fPointObsID instead.
    tPointObsTbl row = obs;
    row.PointID = static_cast<std::int32_t>(fPointID);
    row.AntennaSetupID = static_cast<std::int32_t>(setup);
    return AppendRow(*pointObs_, ttPointObs, &row, fPointObsID);
}

int tRecordFinder::FindOrCreate(const tPointObsTbl& obs, const tAntennaSetupTbl& antenna, const tZorPointTbl& point)
{
    // The || binds tighter than the ?:, so this reads (Find or Create) ? 1 : 0. Create runs only
    // when Find has answered 0.
    return Find(obs, antenna, point) || Create(obs, antenna, point) ? 1 : 0;
}

// ---- Position solutions

void tRecordFinder::IDList(const tPositionSolutionTbl& solution, const tPointObsTbl& obs, const tAntennaSetupTbl& antenna,
                           const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs)
{
    ClearList(ids);
    ClearList(pointIDs);
    if (solution.PositionSolutionID != 0) {
        // Unlike an occupation, a solution row does not name its point, so the point is looked up
        // through the occupation. It stays 0 when that occupation can't be read.
        long setup = 0, p = 0;
        GetPointObsLinks(solution.PointObsID, setup, p);
        Append(ids, solution.PositionSolutionID);
        Append(pointIDs, p);
        return;
    }
    tIDList occupations, points;
    IDList(obs, antenna, point, &occupations, &points);
    // occupations[i] and points[i] belong together, so a match takes its point from the same
    // index. An occupation with two equal solutions puts its point in the list twice, which keeps
    // ids and pointIDs the same length.
    for (size_t i = 0; i < occupations.size(); ++i) {
        tPositionSolutionTbl row{};
        positionSolutions_->ForEachWhere(1, occupations[i], &row, [&] {
            if (Compare(solution, row)) {
                Append(ids, row.PositionSolutionID);
                Append(pointIDs, points[i]);
            }
            return true;
        });
    }
}

int tRecordFinder::Find(const tPositionSolutionTbl& solution, const tPointObsTbl& obs, const tAntennaSetupTbl& antenna,
                        const tZorPointTbl& point)
{
    tIDList ids, pointIDs;
    IDList(solution, obs, antenna, point, &ids, &pointIDs);
    if (!SettleFirst(ids, pointIDs, &fPositionSolutionID)) return 0;
    PointUsed(fPointID);
    return 1;
}

int tRecordFinder::Create(const tPositionSolutionTbl& solution, const tPointObsTbl& obs, const tAntennaSetupTbl& antenna,
                          const tZorPointTbl& point)
{
    // Calls Create and not FindOrCreate, so a new solution comes with an occupation of its own
    // even where an equal occupation is stored. It also leaves the new id in fPointObsID for the
    // link below.
    if (!Create(obs, antenna, point)) return 0;
    tPositionSolutionTbl row = solution;
    row.PointObsID = static_cast<std::int32_t>(fPointObsID);
    return AppendRow(*positionSolutions_, ttPositionSolution, &row, fPositionSolutionID);
}

int tRecordFinder::FindOrCreate(const tPositionSolutionTbl& solution, const tPointObsTbl& obs,
                                const tAntennaSetupTbl& antenna, const tZorPointTbl& point)
{
    return Find(solution, obs, antenna, point) || Create(solution, obs, antenna, point) ? 1 : 0;
}

// ---- Vectors

void tRecordFinder::IDList(const VectorRows& r, tIDList* ids, tIDList* firstPointIDs, tIDList* secondPointIDs)
{
    ClearList(ids);
    ClearList(firstPointIDs);
    ClearList(secondPointIDs);
    if (r.vector.VectorID != 0) {
        // The antenna setup ids are of no interest here; `setup` merely takes the unwanted output
        // of both calls.
        long first = 0, second = 0, setup = 0, p1 = 0, p2 = 0;
        GetVectorLinks(r.vector.VectorID, first, second);
        GetPointObsLinks(first, setup, p1);
        GetPointObsLinks(second, setup, p2);
        Append(ids, r.vector.VectorID);
        Append(firstPointIDs, p1);
        Append(secondPointIDs, p2);
        return;
    }
    tIDList s, sp, t, tp;
    IDList(r.firstObs, r.firstAntenna, r.firstPoint, &s, &sp);
    // The hook can end the search before the second end is looked up; the result lists are then
    // still empty, which Find reads as no match. Here it is given the points of the first end,
    // whereas the terrestrial and laser searches give it the setups.
    if (!BaseMayExist(&sp)) return;
    IDList(r.secondObs, r.secondAntenna, r.secondPoint, &t, &tp);
    // Works back from the second end: column 2 of the pair table is searched by the second
    // occupation, and the pair is kept if its first occupation is in `s`. With s = {4} and t =
    // {9}, a pair (4, 9) whose VectorID is 3 yields vector 3. A pair (9, 4) is passed over, so
    // direction counts.
    for (size_t i = 0; i < t.size(); ++i) {
        for (const tPointObsPairTbl& p : RowsWhere<tPointObsPairTbl>(*pointObsPairs_, 2, t[i])) {
            if (!InList(&s, p.PtObsID1)) continue;
            tVectorTbl vector{};
            vectors_->Read(p.VectorID, &vector);
            if (Compare(r.pair, p) && Compare(r.vector, vector)) {
                long setup = 0, first = 0;
                GetPointObsLinks(p.PtObsID1, setup, first);
                Append(ids, p.VectorID);
                Append(secondPointIDs, tp[i]);
                Append(firstPointIDs, first);
            }
        }
    }
}

int tRecordFinder::Find(const VectorRows& r)
{
    tIDList ids, first, second;
    IDList(r, &ids, &first, &second);
    // The second end's points are handed over, so fPointID ends on the second point of the vector.
    if (!SettleFirst(ids, second, &fVectorID)) return 0;
    PointUsed(fPointID);
    // The lists are parallel and not empty once SettleFirst has answered 1, so first[0] is the
    // first end of the vector just settled on.
    PointUsed(first[0]);
    return 1;
}

// Builds the rows in the order of their links: first occupation, second occupation, pair,
// solution, vector, quality. A step that answers 0 before the vector is written ends the creation
// there.
int tRecordFinder::Create(const VectorRows& r)
{
    if (!Find(r.firstObs, r.firstAntenna, r.firstPoint) && !Create(r.firstObs, r.firstAntenna, r.firstPoint)) return 0;
    // Must be saved now, because creating the second occupation overwrites fPointObsID.
    long first = fPointObsID;
    if (!Create(r.secondObs, r.secondAntenna, r.secondPoint)) return 0;
    long second = fPointObsID;
    tPointObsPairTbl pair = r.pair;
    pair.PtObsID1 = static_cast<std::int32_t>(first);
    pair.PtObsID2 = static_cast<std::int32_t>(second);
    long pairID = AppendRow(*pointObsPairs_, ttPointObsPair, &pair);
    if (pairID == 0) return 0;
    long solutionID = AppendRow(*solutions_, ttSolution, &r.solution);
    if (solutionID == 0) return 0;
    tVectorTbl vector = r.vector;
    vector.PointObsPairID = static_cast<std::int32_t>(pairID);
    vector.SolutionID = static_cast<std::int32_t>(solutionID);
    long vectorID = AppendRow(*vectors_, ttVector, &vector);
    if (vectorID == 0) return 0;
    fVectorID = vectorID;
    // Pair and vector point at each other, and a row has no id until it is appended, so one link
    // has to be filled in afterwards. The pair is read back so that the update rewrites the stored
    // row with just its vector link changed. IDList reaches vectors through this link and would
    // not find the vector without it. RecordAdded has already been called for the pair by this
    // time.
    if (pointObsPairs_->Read(pairID, &pair)) {
        pair.VectorID = static_cast<std::int32_t>(vectorID);
        pointObsPairs_->Update(&pair);
    }
    tVectorQualityTbl quality = r.quality;
    quality.VectorID = static_cast<std::int32_t>(vectorID);
    AppendRow(*vectorQualities_, ttVectorQuality, &quality);
    return 1;
}

int tRecordFinder::FindOrCreate(const VectorRows& r) { return Find(r) || Create(r) ? 1 : 0; }

// ---- Terrestrial setups

void tRecordFinder::IDList(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station, const tZorPointTbl& backsight,
                           tIDList* ids, tIDList* backsightIDs, tIDList* stationIDs)
{
    // Mind the order of the outputs: backsights come before stations here, and as all three have
    // the same type the compiler would not notice a swap.
    ClearList(ids);
    ClearList(backsightIDs);
    ClearList(stationIDs);
    if (setup.TerrestrialSetupID != 0) {
        Append(ids, setup.TerrestrialSetupID);
        Append(backsightIDs, setup.BacksightPointID);
        Append(stationIDs, setup.PointID);
        return;
    }
    tIDList p, b;
    IDList(station, &p, 1);
    // Without a station there can be no setup, so the search for the backsight is spared.
    if (p.empty()) return;
    IDList(backsight, &b, 1);
    for (long s : p) {
        // Column 1 holds the station. The backsight is tested against all points that answer to
        // its name, so it doesn't matter which of several points with that name the setup uses.
        for (const tTerrestrialSetupTbl& r : RowsWhere<tTerrestrialSetupTbl>(*terrestrialSetups_, 1, s))
            if (InList(&b, r.BacksightPointID) && Compare(setup, r)) {
                Append(ids, r.TerrestrialSetupID);
                Append(backsightIDs, r.BacksightPointID);
                Append(stationIDs, s);
            }
    }
}

void tRecordFinder::IDList(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station, tIDList* ids,
                           tIDList* stationIDs)
{
    ClearList(ids);
    ClearList(stationIDs);
    if (setup.TerrestrialSetupID != 0) {
        Append(ids, setup.TerrestrialSetupID);
        Append(stationIDs, setup.PointID);
        return;
    }
    tIDList p;
    IDList(station, &p, 1);
    for (long s : p) {
        // The test for a BacksightPointID of 0 keeps setups with a backsight out of this family,
        // even when they stand on the same station.
        for (const tTerrestrialSetupTbl& r : RowsWhere<tTerrestrialSetupTbl>(*terrestrialSetups_, 1, s))
            if (r.BacksightPointID == 0 && Compare(setup, r)) {
                Append(ids, r.TerrestrialSetupID);
                Append(stationIDs, s);
            }
    }
}

// Lists setups by the point they sight back to, with no Compare and no regard to their station.
// Column 8 of the setup table is the backsight link.
void tRecordFinder::BacksightIDList(const tZorPointTbl& point, tIDList* ids)
{
    ClearList(ids);
    tIDList candidates;
    IDList(point, &candidates, 1);
    for (long p : candidates) {
        tTerrestrialSetupTbl row{};
        terrestrialSetups_->ForEachWhere(8, p, &row, [&] {
            Append(ids, row.TerrestrialSetupID);
            return true;
        });
    }
}

int tRecordFinder::Find(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station, const tZorPointTbl& backsight)
{
    tIDList ids, backsightIDs, stationIDs;
    IDList(setup, station, backsight, &ids, &backsightIDs, &stationIDs);
    if (!SettleFirst(ids, stationIDs, &fTerrestrialSetupID)) return 0;
    PointUsed(fPointID);
    return 1;
}

int tRecordFinder::Create(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station, const tZorPointTbl& backsight)
{
    if (!FindOrCreate(station)) return 0;
    // fPointID moves to the backsight in the next call, so the station's id is kept aside. If the
    // two were not separated, the setup would look back at its own station.
    long stationID = fPointID;
    if (!FindOrCreate(backsight)) return 0;
    tTerrestrialSetupTbl row = setup;
    row.PointID = static_cast<std::int32_t>(stationID);
    row.BacksightPointID = static_cast<std::int32_t>(fPointID);
    return AppendRow(*terrestrialSetups_, ttTerrestrialSetup, &row, fTerrestrialSetupID);
}

int tRecordFinder::FindOrCreate(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station,
                                const tZorPointTbl& backsight)
{
    return Find(setup, station, backsight) || Create(setup, station, backsight) ? 1 : 0;
}

// Serves instruments set up without a backsight as well as targets. Both kinds settle in
// fTerrestrialSetupID, so whichever was handled last is the one it names.
int tRecordFinder::Find(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station)
{
    tIDList ids, stationIDs;
    IDList(setup, station, &ids, &stationIDs);
    if (!SettleFirst(ids, stationIDs, &fTerrestrialSetupID)) return 0;
    PointUsed(fPointID);
    return 1;
}

int tRecordFinder::Create(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station)
{
    if (!FindOrCreate(station)) return 0;
    // BacksightPointID is copied as given. It has to be 0 in the given row, or the station-only
    // search will not find the stored setup again.
    tTerrestrialSetupTbl row = setup;
    row.PointID = static_cast<std::int32_t>(fPointID);
    return AppendRow(*terrestrialSetups_, ttTerrestrialSetup, &row, fTerrestrialSetupID);
}

// ---- Terrestrial observations

void tRecordFinder::IDList(const TerrestrialRows& r, tIDList* ids, tIDList* stationIDs, tIDList* targetIDs)
{
    ClearList(ids);
    ClearList(stationIDs);
    ClearList(targetIDs);
    if (r.observation.TerrestrialObservationID != 0) {
        // The setup of each end gives the point of that end. `backsight` only receives the output
        // that is not needed, and the second call may overwrite it.
        long station = 0, backsight = 0, target = 0;
        GetTerrestrialSetupLinks(r.observation.TerrestrialSetupID, station, backsight);
        GetTerrestrialSetupLinks(r.observation.TargetSetupID, target, backsight);
        Append(ids, r.observation.TerrestrialObservationID);
        Append(stationIDs, station);
        Append(targetIDs, target);
        return;
    }
    tIDList s, sb, sp;
    IDList(r.instrument, r.station, r.backsight, &s, &sb, &sp);
    // Receives the setups found for the instrument, not their points.
    if (!BaseMayExist(&s)) return;
    tIDList t, tp;
    IDList(r.targetSetup, r.target, &t, &tp);
    // Column 2 of the observation table is the target setup. With instrument setups s = {5} and
    // target setups t = {8}, an observation from 5 to 8 is a candidate, while one from 6 to 8 is
    // dropped by the InList test before Compare sees it.
    for (size_t i = 0; i < t.size(); ++i) {
        for (const tTerrestrialObservationTbl& o : RowsWhere<tTerrestrialObservationTbl>(*terrestrialObs_, 2, t[i]))
            if (InList(&s, o.TerrestrialSetupID) && Compare(r.observation, o)) {
                long station = 0, backsight = 0;
                // A match may come from any setup in `s`, so its station is read from the setup
                // that the observation names.
                GetTerrestrialSetupLinks(o.TerrestrialSetupID, station, backsight);
                Append(ids, o.TerrestrialObservationID);
                Append(targetIDs, tp[i]);
                Append(stationIDs, station);
            }
    }
}

int tRecordFinder::Find(const TerrestrialRows& r)
{
    tIDList ids, stations, targets;
    IDList(r, &ids, &stations, &targets);
    if (!SettleFirst(ids, targets, &fTerrestrialObservationID)) return 0;
    PointUsed(fPointID);
    PointUsed(stations[0]);
    return 1;
}

// The instrument setup is shared by observations that find it equal, while the target gets a new
// setup for each observation. On success fPointID and fTerrestrialSetupID are left on the target's
// side, not on the instrument's.
int tRecordFinder::Create(const TerrestrialRows& r)
{
    if (!Find(r.instrument, r.station, r.backsight) && !Create(r.instrument, r.station, r.backsight)) return 0;
    // Kept before the target setup is created, which puts its own id in fTerrestrialSetupID.
    // Without the copy both links would name the target.
    long instrument = fTerrestrialSetupID;
    if (!Create(r.targetSetup, r.target)) return 0;
    tTerrestrialObservationTbl row = r.observation;
    row.TerrestrialSetupID = static_cast<std::int32_t>(instrument);
    row.TargetSetupID = static_cast<std::int32_t>(fTerrestrialSetupID);
    return AppendRow(*terrestrialObs_, ttTerrestrialObservation, &row, fTerrestrialObservationID);
}

int tRecordFinder::FindOrCreate(const TerrestrialRows& r) { return Find(r) || Create(r) ? 1 : 0; }

// ---- Laser observations

void tRecordFinder::IDList(const LaserRows& r, tIDList* ids, tIDList* stationIDs, tIDList* targetIDs)
{
    ClearList(ids);
    ClearList(stationIDs);
    ClearList(targetIDs);
    if (r.observation.LaserObservationID != 0) {
        long station = 0, backsight = 0, target = 0;
        GetTerrestrialSetupLinks(r.observation.InstrumentSetupID, station, backsight);
        GetTerrestrialSetupLinks(r.observation.TargetSetupID, target, backsight);
        Append(ids, r.observation.LaserObservationID);
        Append(stationIDs, station);
        Append(targetIDs, target);
        return;
    }
    tIDList s, sp;
    // Uses the station-only search, so an instrument setup that has a backsight never matches a
    // laser observation.
    IDList(r.instrument, r.station, &s, &sp);
    if (!BaseMayExist(&s)) return;
    tIDList t, tp;
    IDList(r.targetSetup, r.target, &t, &tp);
    for (size_t i = 0; i < t.size(); ++i) {
        tLaserObservationTbl o{};
        // Column 2 is the target setup, as in the terrestrial observations, and the match is again
        // completed by testing the instrument setup.
        laserObs_->ForEachWhere(2, t[i], &o, [&] {
            if (InList(&s, o.InstrumentSetupID) && Compare(r.observation, o)) {
                long station = 0, backsight = 0;
                GetTerrestrialSetupLinks(o.InstrumentSetupID, station, backsight);
                Append(ids, o.LaserObservationID);
                Append(targetIDs, tp[i]);
                Append(stationIDs, station);
            }
            return true;
        });
    }
}

int tRecordFinder::Find(const LaserRows& r)
{
    tIDList ids, stations, targets;
    IDList(r, &ids, &stations, &targets);
    if (!SettleFirst(ids, targets, &fLaserObservationID)) return 0;
    PointUsed(fPointID);
    PointUsed(stations[0]);
    return 1;
}

int tRecordFinder::Create(const LaserRows& r)
{
    if (!Find(r.instrument, r.station) && !Create(r.instrument, r.station)) return 0;
    // The same field is about to receive the target setup's id, so the instrument's id has to be
    // saved first.
    long instrument = fTerrestrialSetupID;
    if (!Create(r.targetSetup, r.target)) return 0;
    tLaserObservationTbl row = r.observation;
    row.InstrumentSetupID = static_cast<std::int32_t>(instrument);
    row.TargetSetupID = static_cast<std::int32_t>(fTerrestrialSetupID);
    return AppendRow(*laserObs_, ttLaserObservation, &row, fLaserObservationID);
}

int tRecordFinder::FindOrCreate(const LaserRows& r) { return Find(r) || Create(r) ? 1 : 0; }

// ---- Stake-out points and station-and-offset rows: column 1 links to the point.

template <class Row>
void tRecordFinder::OnePointIDList(tAccessTable& table, const Row& row, const tZorPointTbl& point, tIDList* ids,
                                   tIDList* pointIDs)
{
    ClearList(ids);
    ClearList(pointIDs);
    // Relies on the layout of the rows: bytes 0 to 3 hold the row's own id and bytes 4 to 7 the
    // link to its point, both as 32-bit integers. Copying bytes lets one template serve row types
    // whose id columns have different names. A further row type can use it only if it starts with
    // the same two columns.
    std::int32_t own, link;
    std::memcpy(&own, &row, sizeof own);
    std::memcpy(&link, reinterpret_cast<const unsigned char*>(&row) + sizeof own, sizeof link);
    if (own != 0) {
        Append(ids, own);
        Append(pointIDs, link);
        return;
    }
    tIDList candidates;
    IDList(point, &candidates, 1);
    for (long p : candidates) {
        Row found{};
        table.ForEachWhere(1, p, &found, [&] {
            if (Compare(row, found)) {
                // The candidate's own id is read from its first four bytes, for the same reason as
                // above.
                std::int32_t id;
                std::memcpy(&id, &found, sizeof id);
                Append(ids, id);
                Append(pointIDs, p);
            }
            return true;
        });
    }
}

template <class Row>
int tRecordFinder::OnePointFind(const Row& row, const tZorPointTbl& point, long& current)
{
    tIDList ids, pointIDs;
    // Calls the virtual IDList for the row type, and not OnePointIDList directly, so that a
    // subclass's own search takes effect here too.
    IDList(row, point, &ids, &pointIDs);
    if (!SettleFirst(ids, pointIDs, &current)) return 0;
    PointUsed(fPointID);
    return 1;
}

template <class Row>
int tRecordFinder::OnePointCreate(tAccessTable& table, tTableType type, const Row& row, const tZorPointTbl& point,
                                  long& current)
{
    // Has to come before the link is written, since it leaves the id of the found or new point in
    // fPointID.
    if (!FindOrCreate(point)) return 0;
    Row copy = row;
    std::int32_t link = static_cast<std::int32_t>(fPointID);
    // Writes the point's id over bytes 4 to 7 of the copy. The first four bytes, the row's own id,
    // stay as the caller gave them.
    std::memcpy(reinterpret_cast<unsigned char*>(&copy) + sizeof(std::int32_t), &link, sizeof link);
    return AppendRow(table, type, &copy, current);
}

void tRecordFinder::IDList(const tStakeOutPointTbl& row, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs)
{
    OnePointIDList(*stakeOutPoints_, row, point, ids, pointIDs);
}

void tRecordFinder::IDList(const tStationAndOffsetTbl& row, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs)
{
    OnePointIDList(*stationAndOffsets_, row, point, ids, pointIDs);
}

int tRecordFinder::Find(const tStakeOutPointTbl& row, const tZorPointTbl& point)
{
    // The overload passes its own id field as `current`, so the two one-point families share the
    // code without disturbing each other's last id; fPointID is common to both.
    return OnePointFind(row, point, fStakeOutPointID);
}

int tRecordFinder::Create(const tStakeOutPointTbl& row, const tZorPointTbl& point)
{
    return OnePointCreate(*stakeOutPoints_, ttStakeOutPoint, row, point, fStakeOutPointID);
}

int tRecordFinder::FindOrCreate(const tStakeOutPointTbl& row, const tZorPointTbl& point)
{
    return Find(row, point) || Create(row, point) ? 1 : 0;
}

int tRecordFinder::Find(const tStationAndOffsetTbl& row, const tZorPointTbl& point)
{
    return OnePointFind(row, point, fStationAndOffsetID);
}

int tRecordFinder::Create(const tStationAndOffsetTbl& row, const tZorPointTbl& point)
{
    return OnePointCreate(*stationAndOffsets_, ttStationAndOffset, row, point, fStationAndOffsetID);
}

int tRecordFinder::FindOrCreate(const tStationAndOffsetTbl& row, const tZorPointTbl& point)
{
    return Find(row, point) || Create(row, point) ? 1 : 0;
}
