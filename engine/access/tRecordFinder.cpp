/*
 * Looks up survey points, coordinates and two-point observations by ID or by point name, and
 * appends the rows that are not there yet. A FindOrCreate runs Find, which gathers matches through
 * IDList and keeps the first through SettleFirst, and goes on to Create when nothing matched. The
 * point settled or written last stays in fPointID, and later steps take their foreign keys from
 * it, so it must be saved before another lookup replaces it. Point rows just read by name or just
 * written are kept briefly in memory to spare repeated reads.
 */
#include "engine/access/tRecordFinder.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tLazyPointExpander.h"
#include "engine/base/tString.h"
#include "engine/points/tRecompute.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <cstring>

namespace {

// Stands for "no value" in the double fields, where 0 would pass for a real measurement. Create
// tests for it with >=, so anything from 1e308 upwards counts as empty.
constexpr double kFinderNull = 1e308;

long FinderDefault(int type) { return TypeFlags(static_cast<tSurveyFieldTypes>(type)).DefaultLong(); }

}   // namespace

tRecordFinder::tRecordFinder()
    : points_(new tAccessTable(ttPoint)), neCoordinates_(new tAccessTable(ttNECoordinate)),
      llCoordinates_(new tAccessTable(ttLLCoordinate)), levelRuns_(new tAccessTable(ttLevelRun)),
      reducedObservations_(new tAccessTable(ttReducedObservation)), azimuths_(new tAccessTable(ttAzimuth)),
      pointObs_(new tAccessTable(ttPointObs)), antennaSetups_(new tAccessTable(ttAntennaSetup)),
      positionSolutions_(new tAccessTable(ttPositionSolution)), pointObsPairs_(new tAccessTable(ttPointObsPair)),
      vectors_(new tAccessTable(ttVector)), vectorQualities_(new tAccessTable(ttVectorQuality)),
      solutions_(new tAccessTable(ttSolution)), terrestrialSetups_(new tAccessTable(ttTerrestrialSetup)),
      terrestrialObs_(new tAccessTable(ttTerrestrialObservation)), laserObs_(new tAccessTable(ttLaserObservation)),
      stakeOutPoints_(new tAccessTable(ttStakeOutPoint)), stationAndOffsets_(new tAccessTable(ttStationAndOffset))
{
    // Asked once here and kept, so the Initialise overloads fill their rows from members without
    // looking up the field types again.
    fDefaultQuality = FinderDefault(25);
    fDefaultSource = FinderDefault(23);
    fDefaultLayer = FinderDefault(19);
    fDefaultPointStyle = FinderDefault(20);
}

tRecordFinder::~tRecordFinder() = default;

// ---- Row defaults

void tRecordFinder::Initialise(tZorPointTbl& r)
{
    // Zeroing leaves PointID at 0 and Name empty, which IDList takes as "not given". The position
    // fields then need the null value, because 0 is a possible coordinate.
    std::memset(&r, 0, sizeof r);
    r.Latitude = r.Longitude = r.Northing = r.Easting = r.Elevation = r.EllipsoidHeight = kFinderNull;
    r.HorizontalQuality = r.ElevationQuality = r.EllipsoidHeightQuality = static_cast<std::int32_t>(fDefaultQuality);
    r.PointStyleID = static_cast<std::int32_t>(fDefaultPointStyle);
    r.LayerID = static_cast<std::int32_t>(fDefaultLayer);
    r.SourceReferenceID = static_cast<std::int32_t>(fDefaultSource);
    r.GeoidDerived = 3;
    r.VerticalFixed = 2;
    // IDList treats class 1 as a compact point, one that carries its coordinate in its own row. A
    // row initialised here is therefore not taken for one until Create sets the class.
    r.PointClass = 3;
}

void tRecordFinder::Initialise(tNECoordinateTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.Northing = r.Easting = r.Elevation = r.EllipsoidHeight = kFinderNull;
    r.HorizontalQuality = r.ElevationQuality = r.EllipsoidHeightQuality = static_cast<std::int32_t>(fDefaultQuality);
    // The same default goes into a point's SourceReferenceID, so an initialised coordinate and an
    // initialised point agree in the source test that Create makes before it writes a compact
    // point.
    r.HorizSourceRefID = r.ElevationSourceRefID = r.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(fDefaultSource);
    // Create accepts a coordinate for the compact form only with -1 here; the 0 left by memset
    // would rule it out.
    r.CSIBReference = -1;
}

void tRecordFinder::Initialise(tLLCoordinateTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.Latitude = r.Longitude = r.Elevation = r.EllipsoidHeight = kFinderNull;
    r.HorizontalQuality = r.ElevationQuality = r.EllipsoidHeightQuality = static_cast<std::int32_t>(fDefaultQuality);
    r.HorizSourceRefID = r.ElevationSourceRefID = r.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(fDefaultSource);
    r.CSIBReference = -1;
}

void tRecordFinder::Initialise(tLevelRunTbl& r)
{
    std::memset(&r, 0, sizeof r);
    // A level run can truly have a height difference of 0, so the measured fields start as null.
    r.DeltaElevation = r.DeltaHeightStdError = r.Distance = r.BacksightDistance = r.ForesightDistance = kFinderNull;
    r.SourceReferenceID = static_cast<std::int32_t>(fDefaultSource);
    r.fAdjustmentEnabled = 1;
}

void tRecordFinder::Initialise(tReducedObservationTbl& r)
{
    // The row's own ID stays 0, which makes TwoPointIDList search by the end points instead of
    // handing back a given ID.
    std::memset(&r, 0, sizeof r);
    r.SourceReferenceID = static_cast<std::int32_t>(fDefaultSource);
    r.Azimuth = r.ReducedDistance1 = r.ReducedDistance2 = kFinderNull;
    r.Quality = static_cast<std::int32_t>(fDefaultQuality);
}

void tRecordFinder::Initialise(tAzimuthTbl& r)
{
    std::memset(&r, 0, sizeof r);
    r.Azimuth = r.AzimuthStandardError = kFinderNull;
    r.AzimuthType = 1;
    r.Quality = static_cast<std::int32_t>(fDefaultQuality);
    r.SourceReferenceID = static_cast<std::int32_t>(fDefaultSource);
    r.fAdjustmentEnabled = 1;
}

// ---- Services

struct tRecordFinder::SearchScope {
    // Marks the span in which rows read by name may stand in for table reads. The destructor
    // lowers the count on every way out of a Find, early returns included.
    tRecordFinder& finder;
    explicit SearchScope(tRecordFinder& f) : finder(f)
    {
        // Only the outermost scope drops the flag. A Find started inside another search leaves it
        // alone, so candidates already read in that search stay usable.
        if (finder.searching_++ == 0) finder.candidatesFresh_ = false;
    }
    ~SearchScope() { --finder.searching_; }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;
};

// Gives a row of the last name search, or null if it may not be used: outside a search, when the
// rows were not read from the table during this search, or when the point table's generation has
// moved on. The pointer leads into the candidate vector and dies when PointsNamed refills it.
const tZorPointTbl* tRecordFinder::FreshCandidate(long pointID) const
{
    const NameCandidates& c = nameCandidates_;
    if (searching_ == 0 || !candidatesFresh_ || !c.valid || c.generation != tAccessTable::Generation(ttPoint))
        return nullptr;
    for (const tZorPointTbl& row : c.rows)
        if (row.PointID == pointID) return &row;
    return nullptr;
}

void tRecordFinder::ReadPoint(long pointID, tZorPointTbl& row)
{
    // The row Create has just written is handed out once; clearing the ID sends the next request
    // for the same point to the other sources. The test for 0 keeps an unset ID from matching the
    // cleared one.
    if (pointID != 0 && justCreated_.PointID == pointID) {
        row = justCreated_;
        justCreated_.PointID = 0;
        return;
    }
    if (const tZorPointTbl* fresh = FreshCandidate(pointID)) {
        row = *fresh;
        return;
    }
    // Read into a local first, so the caller's row keeps its contents when the read fails.
    tZorPointTbl read{};
    if (points_->Read(pointID, &read)) row = read;
}

// The result points into this object's own storage, so a caller that needs the name after further
// lookups or creations has to copy it.
const char* tRecordFinder::PointName(long pointID)
{
    // As ReadPoint gives the row, without copying it.
    if (pointID != 0 && justCreated_.PointID == pointID) {
        // Only the ID is cleared, to end the single use; the name stays in place for the returned
        // pointer.
        justCreated_.PointID = 0;
        return justCreated_.Name;
    }
    if (const tZorPointTbl* fresh = FreshCandidate(pointID)) return fresh->Name;
    if (!nameRead_) nameRead_ = std::make_unique<tZorPointTbl>();
    *nameRead_ = tZorPointTbl{};
    // A failed read resets the buffer, so the caller gets an empty name and never null or a
    // leftover from an earlier point.
    if (!points_->Read(pointID, nameRead_.get())) *nameRead_ = tZorPointTbl{};
    return nameRead_->Name;
}

long tRecordFinder::PointTableID() const { return points_->TableID(); }

void tRecordFinder::Expand(long pointID) { tLazyPointExpander::ExpandIn(pointID, *points_, *neCoordinates_); }

// Loads the coordinate into the calculator, then has it write its results into p. Fields the
// calculation does not touch keep what the caller put there, which is why Create passes a copy of
// its point.
void tRecordFinder::Compute(tZorPointTbl& p, const tNECoordinateTbl& c)
{
    Recompute::tRecomputeCoordinate coordinate;
    coordinate.FromNECoordinate(c);
    coordinate.Point(p);
}

void tRecordFinder::Compute(tZorPointTbl& p, const tLLCoordinateTbl& c)
{
    Recompute::tRecomputeCoordinate coordinate;
    coordinate.FromLLCoordinate(c);
    coordinate.Point(p);
}

void tRecordFinder::MakeCoordinate(const tZorPointTbl& point, tNECoordinateTbl& coordinate)
{
    MakeCoordinateFromPoint(point, coordinate);
}

// ---- Lists and hooks

void tRecordFinder::ClearList(tIDList* list)
{
    // Null is allowed for a list in these helpers and means the caller does not want that column
    // of the result.
    if (list) list->clear();
}

void tRecordFinder::Append(tIDList* list, long id)
{
    if (list) list->push_back(id);
}

int tRecordFinder::InList(const tIDList* list, long id)
{
    if (!list) return 0;
    for (long e : *list)
        if (e == id) return 1;
    return 0;
}

// Gives 1 only for a list with at least one entry; null and empty both give 0, which lets an
// observation search stop before it looks for the other end.
int tRecordFinder::BaseMayExist(const tIDList* list)
{
    if (list && !list->empty()) return 1;
    return InList(list, 0);
}

// Both lists run in parallel, so pointIDs needs an entry wherever ids has one. Success depends on
// the list being non-empty, not on the ID: a compact point's coordinate is listed as 0 and still
// counts as found. On a miss, fPointID and *current are left at 0.
int tRecordFinder::SettleFirst(const tIDList& ids, const tIDList& pointIDs, long* current)
{
    if (current) *current = 0;
    fPointID = 0;
    if (ids.empty()) return 0;
    if (current) *current = ids[0];
    fPointID = pointIDs[0];
    return 1;
}

// These hooks do nothing here. RecordAdded is told of a newly appended row, PointUsed of a point
// that was found or written.
void tRecordFinder::RecordAdded(tRecordHandle) {}
void tRecordFinder::PointUsed(long) {}

// With these bodies every stored row matches, so a search by name settles on the first row the
// table gives for that name.
int tRecordFinder::Compare(const tZorPointTbl&, const tZorPointTbl&) { return 1; }
int tRecordFinder::Compare(const tNECoordinateTbl&, const tNECoordinateTbl&) { return 1; }
int tRecordFinder::Compare(const tLLCoordinateTbl&, const tLLCoordinateTbl&) { return 1; }
int tRecordFinder::Compare(const tLevelRunTbl&, const tLevelRunTbl&) { return 1; }
int tRecordFinder::Compare(const tReducedObservationTbl&, const tReducedObservationTbl&) { return 1; }
int tRecordFinder::Compare(const tAzimuthTbl&, const tAzimuthTbl&) { return 1; }

// ---- Recompute block

void tRecordFinder::RequestRecomputeBlock() { fBlockRequested = 1; }

// Takes effect only after a request, and only once until EndRecomputeBlock. Create for a point
// calls it after the append, so a coordinate whose point already exists never starts a block.
void tRecordFinder::StartRecomputeBlock()
{
    if (fBlockRequested && !fBlockStarted) {
        fBlockStarted = 1;
        fBlocker.reset(new tRecomputeBlocker(false));
        fBlocker->StartBlocking();
    }
}

void tRecordFinder::EndRecomputeBlock()
{
    // Destroying the blocker ends the block. The request is dropped even if no block was started,
    // so it cannot carry over to a later, unrelated Create.
    if (fBlockStarted) {
        fBlocker.reset();
        fBlockStarted = 0;
    }
    fBlockRequested = 0;
}

// ---- Points

void tRecordFinder::IDList(const tZorPointTbl& point, tIDList* ids, int all)
{
    ClearList(ids);
    // A given ID wins over the name and is passed on without checking that the row exists.
    if (point.PointID != 0) {
        Append(ids, point.PointID);
        return;
    }
    if (point.Name[0] == 0) return;
    // With all set, Compare is skipped and each point of that name is taken; the observation
    // searches use this for their from end.
    for (const tZorPointTbl& candidate : PointsNamed(point.Name))
        if (all || Compare(point, candidate)) Append(ids, candidate.PointID);
}

const std::vector<tZorPointTbl>& tRecordFinder::PointsNamed(const char* name)
{
    // The database compares names ignoring letter case, so every row it gives bears the key. A
    // search is answered again from memory while no point row has been written since.
    std::string key = tString(name).Lower().str();
    // Taken before the read, so a point written while the rows are being gathered leaves the saved
    // generation behind and the next search reads again.
    unsigned long generation = tAccessTable::Generation(ttPoint);
    NameCandidates& c = nameCandidates_;
    if (c.valid && c.generation == generation && c.key == key) {
        // Rows answered from memory were not read in this search, so FreshCandidate must not offer
        // them. For example, "P12" and then "p12" share the key "p12"; the second call returns the
        // same rows but clears the flag.
        candidatesFresh_ = false;
        return c.rows;
    }
    // Stays false until the rows are complete, so a read that is broken off cannot leave a partial
    // list that looks valid.
    c.valid = false;
    c.rows.clear();
    tZorPointTbl row{};
    points_->ForEachNamed(1, name, &row, [&] {
        c.rows.push_back(row);
        return true;
    });
    c.key = key;
    c.generation = generation;
    c.valid = true;
    candidatesFresh_ = true;
    return c.rows;
}

// On success fPointID names the point. The scope stays open across PointUsed, so a hook that asks
// for the row or name can be served from the candidates.
int tRecordFinder::Find(const tZorPointTbl& point)
{
    SearchScope search(*this);
    tIDList ids;
    IDList(point, &ids, 0);
    if (!SettleFirst(ids, ids, nullptr)) return 0;
    PointUsed(fPointID);
    return 1;
}

int tRecordFinder::Create(const tZorPointTbl& point)
{
    // Held appends go through AppendHeld; in both cases the new ID must be known at once, since
    // the rows that refer to this point need it. An ID of 0 means the append failed.
    long id = holdAppends_ ? points_->AppendHeld(&point) : points_->Append(&point);
    if (id == 0) return 0;
    fPointID = id;
    // Set before the hooks run, so that the first one asking for this point gets it from memory.
    // The ID is cleared afterwards, whether or not a hook used it.
    justCreated_ = point;
    justCreated_.PointID = static_cast<std::int32_t>(id);
    RecordAdded(tRecordHandle(ttPoint, fPointID));
    PointUsed(fPointID);
    justCreated_.PointID = 0;
    StartRecomputeBlock();
    return 1;
}

int tRecordFinder::FindOrCreate(const tZorPointTbl& point) { return Find(point) || Create(point) ? 1 : 0; }

// ---- Local coordinates

void tRecordFinder::IDList(const tNECoordinateTbl& coordinate, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs)
{
    ClearList(ids);
    ClearList(pointIDs);
    // As with points, a given ID is returned unchecked, paired with the PointID the caller left in
    // the row.
    if (coordinate.NECoordinateID != 0) {
        Append(ids, coordinate.NECoordinateID);
        Append(pointIDs, coordinate.PointID);
        return;
    }
    tIDList candidates;
    IDList(point, &candidates, 0);
    for (long p : candidates) {
        tZorPointTbl stored{};
        const tZorPointTbl* fresh = FreshCandidate(p);
        if (fresh) stored = *fresh;
        // Only a compact point's row is needed whole.
        const int classColumn = AccessPointClassColumn();
        // With a known class column, only that column is fetched for a candidate not already in
        // memory, and the second read below completes the row if the class turns out to be 1.
        // Without one, the whole row is read at once.
        bool known = fresh || (classColumn >= 0 ? points_->ReadWholeNumber(p, classColumn, &stored) != 0
                                                : points_->Read(p, &stored) != 0);
        if (known && stored.PointClass == 1 && !fresh && classColumn >= 0) known = points_->Read(p, &stored) != 0;
        if (known && stored.PointClass == 1) {
            // A compact point has no coordinate row, so one is built from the point and compared
            // like a stored one. It is listed with ID 0 beside the real point ID.
            tNECoordinateTbl made{};
            Initialise(made);
            MakeCoordinate(stored, made);
            if (Compare(coordinate, made)) {
                Append(ids, 0);
                Append(pointIDs, p);
            }
        }
        tNECoordinateTbl row{};
        neCoordinates_->ForEachWhere(1, p, &row, [&] {
            if (Compare(coordinate, row)) {
                Append(ids, row.NECoordinateID);
                Append(pointIDs, p);
            }
            return true;
        });
    }
}

int tRecordFinder::Find(const tNECoordinateTbl& coordinate, const tZorPointTbl& point)
{
    SearchScope search(*this);
    tIDList ids, pointIDs;
    IDList(coordinate, point, &ids, &pointIDs);
    if (!SettleFirst(ids, pointIDs, nullptr)) return 0;
    PointUsed(fPointID);
    return 1;
}

int tRecordFinder::Create(const tNECoordinateTbl& coordinate, const tZorPointTbl& point)
{
    // Only a request; blocking begins if a point row is really written. Each return below has to
    // pass EndRecomputeBlock.
    RequestRecomputeBlock();
    // The point's position from the coordinate is needed only for a point written here; the
    // computation leaves the sources and flow-outs that decide a compact point as they are.
    bool simple = coordinate.HorizSourceRefID == point.SourceReferenceID &&
                  coordinate.ElevationSourceRefID == point.SourceReferenceID &&
                  coordinate.EllipsoidHeightSourceRefID == point.SourceReferenceID && coordinate.CSIBReference == -1 &&
                  coordinate.ObservationStatus == 0 && coordinate.CoordinateUsage == 0 &&
                  coordinate.EllipsoidHeight >= kFinderNull && point.NetworkFlowOut == 0 && point.FlowOut2 == 0 &&
                  point.FlowOut3 == 0;
    bool found = Find(point) != 0;
    // An existing point keeps its row as it is, so its coordinate needs a row of its own. The
    // compact form is left to new points, and only when fCompactPoints allows it.
    if (found || !fCompactPoints) simple = false;
    tZorPointTbl copy = point;
    if (!found) Compute(copy, coordinate);
    // Only the point row is written here. A coordinate and point fresh from Initialise qualify:
    // equal sources, reference -1, flow-outs 0 and ellipsoid height 1e308. With an ellipsoid
    // height of 120.5 the test fails and a separate coordinate row follows.
    if (simple) {
        copy.PointClass = 1;
        int result = Create(copy);
        EndRecomputeBlock();
        return result;
    }
    if (!found && !Create(copy)) {
        EndRecomputeBlock();
        return 0;
    }
    tNECoordinateTbl row = coordinate;
    // fPointID comes from the Find or the Create above, whichever succeeded; a PointID supplied by
    // the caller is overwritten.
    row.PointID = static_cast<std::int32_t>(fPointID);
    // Held with the point row written just before it, where the writer holds its points.
    long id = holdAppends_ ? neCoordinates_->AppendHeld(&row) : neCoordinates_->Append(&row);
    if (id != 0) RecordAdded(tRecordHandle(ttNECoordinate, id));
    PointUsed(fPointID);
    EndRecomputeBlock();
    return id != 0 ? 1 : 0;
}

int tRecordFinder::FindOrCreate(const tNECoordinateTbl& coordinate, const tZorPointTbl& point)
{
    return Find(coordinate, point) || Create(coordinate, point) ? 1 : 0;
}

// ---- WGS and local-datum coordinates

void tRecordFinder::IDList(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs)
{
    ClearList(ids);
    ClearList(pointIDs);
    if (coordinate.LLCoordinateID != 0) {
        Append(ids, coordinate.LLCoordinateID);
        Append(pointIDs, coordinate.PointID);
        return;
    }
    // There is no compact form for these coordinates, so only stored rows are compared.
    tIDList candidates;
    IDList(point, &candidates, 0);
    for (long p : candidates) {
        tLLCoordinateTbl row{};
        llCoordinates_->ForEachWhere(1, p, &row, [&] {
            if (Compare(coordinate, row)) {
                Append(ids, row.LLCoordinateID);
                Append(pointIDs, p);
            }
            return true;
        });
    }
}

int tRecordFinder::Find(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point)
{
    SearchScope search(*this);
    tIDList ids, pointIDs;
    IDList(coordinate, point, &ids, &pointIDs);
    if (!SettleFirst(ids, pointIDs, nullptr)) return 0;
    PointUsed(fPointID);
    return 1;
}

int tRecordFinder::Create(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point)
{
    RequestRecomputeBlock();
    tZorPointTbl copy = point;
    // Computed before the search, unlike for local coordinates, so Compare sees the position
    // derived from this coordinate and a new point is written with it.
    Compute(copy, coordinate);
    if (!Find(copy) && !Create(copy)) {
        EndRecomputeBlock();
        return 0;
    }
    tLLCoordinateTbl row = coordinate;
    row.PointID = static_cast<std::int32_t>(fPointID);
    long id = llCoordinates_->Append(&row);
    if (id != 0) RecordAdded(tRecordHandle(ttLLCoordinate, id));
    EndRecomputeBlock();
    return id != 0 ? 1 : 0;
}

int tRecordFinder::FindOrCreate(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point)
{
    return Find(coordinate, point) || Create(coordinate, point) ? 1 : 0;
}

// ---- Two-point observations: columns 1 and 2 are FromPointID and ToPointID.

template <class Row>
void tRecordFinder::TwoPointIDList(tAccessTable& table, const Row& row, const tZorPointTbl& from, const tZorPointTbl& to,
                                   tIDList* ids, tIDList* fromIDs, tIDList* toIDs)
{
    ClearList(ids);
    ClearList(fromIDs);
    ClearList(toIDs);
    // The row types name their ID fields differently, so the ID is copied from the first four
    // bytes. A Row used here must be plainly copyable and begin with a 32-bit ID.
    std::int32_t own;
    std::memcpy(&own, &row, sizeof own);
    if (own != 0) {
        Append(ids, own);
        Append(fromIDs, row.FromPointID);
        Append(toIDs, row.ToPointID);
        return;
    }
    // The from IDs are copied into f before the search for the to end refills the shared
    // candidates. That end is narrowed by Compare, the from end is not.
    tIDList f, t;
    IDList(from, &f, 1);
    if (!BaseMayExist(&f)) return;
    IDList(to, &t, 0);
    for (long target : t) {
        Row found{};
        table.ForEachWhere(2, target, &found, [&] {
            // Suppose from gives {4, 9} and to gives {7}. A row 31 running from 4 to 7 is listed
            // as 31, 4, 7 if Compare accepts it; a row from 5 to 7 is passed over.
            if (InList(&f, found.FromPointID) && Compare(row, found)) {
                std::int32_t id;
                std::memcpy(&id, &found, sizeof id);
                Append(ids, id);
                Append(toIDs, target);
                Append(fromIDs, found.FromPointID);
            }
            return true;
        });
    }
}

template <class Row>
int tRecordFinder::TwoPointFind(const Row& row, const tZorPointTbl& from, const tZorPointTbl& to, long& current)
{
    tIDList ids, fromIDs, toIDs;
    IDList(row, from, to, &ids, &fromIDs, &toIDs);
    // Leaves the to point in fPointID and the observation's ID in current, or 0 in both when
    // nothing matches.
    if (!SettleFirst(ids, toIDs, &current)) return 0;
    // The to end first, as every observation family tells its points.
    PointUsed(fPointID);
    PointUsed(fromIDs[0]);
    return 1;
}

template <class Row>
int tRecordFinder::TwoPointCreate(tAccessTable& table, tTableType type, const Row& row, const tZorPointTbl& from,
                                  const tZorPointTbl& to, long& current)
{
    if (!FindOrCreate(from)) return 0;
    // Saved now because the lookup of the to point overwrites fPointID. No recompute block is
    // requested in this function, so creating the points starts none by itself.
    long fromID = fPointID;
    if (!FindOrCreate(to)) return 0;
    Row copy = row;
    copy.FromPointID = static_cast<std::int32_t>(fromID);
    copy.ToPointID = static_cast<std::int32_t>(fPointID);
    long id = table.Append(&copy);
    if (id == 0) return 0;
    // Set only after a successful append, and before RecordAdded, so a hook already sees the new
    // ID in the member.
    current = id;
    RecordAdded(tRecordHandle(type, id));
    return 1;
}

void tRecordFinder::IDList(const tLevelRunTbl& row, const tZorPointTbl& from, const tZorPointTbl& to, tIDList* ids,
                           tIDList* fromIDs, tIDList* toIDs)
{
    TwoPointIDList(*levelRuns_, row, from, to, ids, fromIDs, toIDs);
}

void tRecordFinder::IDList(const tReducedObservationTbl& row, const tZorPointTbl& from, const tZorPointTbl& to,
                           tIDList* ids, tIDList* fromIDs, tIDList* toIDs)
{
    TwoPointIDList(*reducedObservations_, row, from, to, ids, fromIDs, toIDs);
}

void tRecordFinder::IDList(const tAzimuthTbl& row, const tZorPointTbl& from, const tZorPointTbl& to, tIDList* ids,
                           tIDList* fromIDs, tIDList* toIDs)
{
    TwoPointIDList(*azimuths_, row, from, to, ids, fromIDs, toIDs);
}

int tRecordFinder::Find(const tLevelRunTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    return TwoPointFind(row, from, to, fLevelRunID);
}

int tRecordFinder::Create(const tLevelRunTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    return TwoPointCreate(*levelRuns_, ttLevelRun, row, from, to, fLevelRunID);
}

int tRecordFinder::FindOrCreate(const tLevelRunTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    // A failed Find has set fLevelRunID to 0; Create then puts the new ID there, so after success
    // the member names the run either way.
    return Find(row, from, to) || Create(row, from, to) ? 1 : 0;
}

int tRecordFinder::Find(const tReducedObservationTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    return TwoPointFind(row, from, to, fReducedObservationID);
}

int tRecordFinder::Create(const tReducedObservationTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    return TwoPointCreate(*reducedObservations_, ttReducedObservation, row, from, to, fReducedObservationID);
}

int tRecordFinder::FindOrCreate(const tReducedObservationTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    return Find(row, from, to) || Create(row, from, to) ? 1 : 0;
}

int tRecordFinder::Find(const tAzimuthTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    return TwoPointFind(row, from, to, fAzimuthID);
}

int tRecordFinder::Create(const tAzimuthTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    return TwoPointCreate(*azimuths_, ttAzimuth, row, from, to, fAzimuthID);
}

int tRecordFinder::FindOrCreate(const tAzimuthTbl& row, const tZorPointTbl& from, const tZorPointTbl& to)
{
    return Find(row, from, to) || Create(row, from, to) ? 1 : 0;
}

void tRecordFinder::IDListAnyDirection(const tZorPointTbl& from, const tZorPointTbl& to, tIDList* ids, tIDList* fromIDs,
                                       tIDList* toIDs)
{
    // Both directions are reported in the order asked for. With from 4 and to 7, an azimuth 12
    // stored from 7 to 4 is found by the second search and listed as 12 with from 4 and to 7.
    // Compare is not consulted, so the values of the azimuth play no part.
    ClearList(ids);
    ClearList(fromIDs);
    ClearList(toIDs);
    tIDList f, t;
    IDList(from, &f, 1);
    if (!BaseMayExist(&f)) return;
    IDList(to, &t, 0);
    for (long target : t) {
        tAzimuthTbl found{};
        azimuths_->ForEachWhere(2, target, &found, [&] {
            if (InList(&f, found.FromPointID) && InList(&t, found.ToPointID)) {
                Append(ids, found.AzimuthID);
                Append(toIDs, found.ToPointID);
                Append(fromIDs, found.FromPointID);
            }
            return true;
        });
        azimuths_->ForEachWhere(1, target, &found, [&] {
            if (InList(&f, found.ToPointID) && InList(&t, found.FromPointID)) {
                Append(ids, found.AzimuthID);
                Append(toIDs, found.FromPointID);
                Append(fromIDs, found.ToPointID);
            }
            return true;
        });
    }
}

int tRecordFinder::FindInEitherDirection(const tZorPointTbl& from, const tZorPointTbl& to, tAzimuthTbl& azimuth,
                                         int& reversed)
{
    tIDList ids, fromIDs, toIDs;
    IDListAnyDirection(from, to, &ids, &fromIDs, &toIDs);
    // On a miss the caller's azimuth and reversed are left untouched.
    if (!SettleFirst(ids, toIDs, &fAzimuthID)) return 0;
    tAzimuthTbl stored{};
    if (azimuths_->Read(fAzimuthID, &stored)) azimuth = stored;
    // fPointID holds the to point as asked for. In the example of 7 to 4 asked as 4 to 7, the
    // stored FromPointID is 7 and equals it, so reversed becomes 1; the azimuth itself is returned
    // as stored, not turned round.
    reversed = azimuth.FromPointID == fPointID ? 1 : 0;
    PointUsed(fPointID);
    PointUsed(fromIDs[0]);
    return 1;
}
