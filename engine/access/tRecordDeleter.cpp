#include "engine/access/tRecordDeleter.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

tRecordDeleter::tRecordDeleter() = default;
tRecordDeleter::~tRecordDeleter()
{
    // A caller writes what it kept (WriteKept) before it lets the deleter go; rows still kept here
    // are those of a run that an exception ends, whose error the caller hears already: they are
    // written when the database takes them, and a refusal does not end the program on its way.
    try {
        WriteKept();
    } catch (...) {
    }
}

tRecordDeleter::WriteMarks tRecordDeleter::MarksOf(tAccessTable& table)
{
    return WriteMarks{tAccessTable::Generation(table.Type()), table.OwnWrites()};
}

bool tRecordDeleter::OnlyOwnWritesSince(tAccessTable& table, const WriteMarks& marks)
{
    return tAccessTable::Generation(table.Type()) - marks.generation == table.OwnWrites() - marks.own;
}

std::uint64_t tRecordDeleter::OtherWritesNow()
{
    const tAccessContext* context = tAccessContext::Current();
    return context ? context->OtherWrites() : 0;
}

void tRecordDeleter::Touch(long pointID)
{
    WriteKeptOf(pointID);
    if (holdersKnown_) searched_.Emplace(pointID);
    if (!ahead_.empty()) ahead_.erase(pointID);
}

void tRecordDeleter::FindCoordinateHolders()
{
    holdersKnown_ = true;
    searched_.clear();
    neMarks_ = MarksOf(NECoordinates());
    llMarks_ = MarksOf(LLCoordinates());
    holdersOthers_ = OtherWritesNow();
    // Every row counts, whatever its status: a point with any row is searched as before.
    tNECoordinateTbl ne{};
    NECoordinates().ForEachRow(&ne, [&] {
        searched_.Emplace(ne.PointID);
        return true;
    });
    tLLCoordinateTbl ll{};
    LLCoordinates().ForEachRow(&ll, [&] {
        searched_.Emplace(ll.PointID);
        return true;
    });
}

int tRecordDeleter::Compare(const tNECoordinateTbl&, const tNECoordinateTbl& candidate)
{
    return candidate.ObservationStatus != 3;
}

int tRecordDeleter::Compare(const tLLCoordinateTbl&, const tLLCoordinateTbl& candidate)
{
    return candidate.ObservationStatus != 3;
}

int tRecordDeleter::InList(const tIDList*, long) { return 1; }

tZorPointTbl tRecordDeleter::StoredPoint(long pointID)
{
    tZorPointTbl point;
    Initialise(point);
    point.PointID = static_cast<std::int32_t>(pointID);
    WriteKeptOf(pointID);
    if (pointID != 0 && known_.pointID == pointID && known_.generation == tAccessTable::Generation(ttPoint)) {
        point.PointClass = known_.pointClass;
        return point;
    }
    const int classColumn = AccessPointClassColumn();
    tZorPointTbl stored{};
    if (classColumn >= 0 ? Points().ReadWholeNumber(pointID, classColumn, &stored) != 0
                         : Points().Read(pointID, &stored) != 0)
        point.PointClass = pointID == heldFull_ ? 3 : stored.PointClass;
    return point;
}

void tRecordDeleter::ExpandInTurn(long pointID)
{
    // The expansion writes the point's row: the kept points' rows are written before it.
    WriteKept();
    Expand(pointID);
}

void tRecordDeleter::ExpandForUpdate(long pointID, int storedClass)
{
    heldFull_ = 0;
    known_ = KnownClass{};
    if (pointID == 0) return;
    WriteKeptOf(pointID);
    const int classColumn = AccessPointClassColumn();
    if (classColumn < 0) {
        Touch(pointID);
        ExpandInTurn(pointID);
        return;
    }
    if (storedClass < 0) {
        tZorPointTbl stored{};
        if (!Points().ReadWholeNumber(pointID, classColumn, &stored)) return;
        storedClass = stored.PointClass;
    }
    if (storedClass == 1) {
        // A compact point's expansion writes its coordinate row.
        Touch(pointID);
        ExpandInTurn(pointID);
    } else if (storedClass != 3) heldFull_ = pointID;
    // Full now, or held full: the searches that follow need not read the class again.
    known_ = KnownClass{pointID, 3, tAccessTable::Generation(ttPoint)};
}

void tRecordDeleter::DeleteRows(tAccessTable& table, const tIDList& ids)
{
    for (long id : ids)
        if (id != 0) table.Delete(id);
}

void tRecordDeleter::DeleteCoordinates(long pointID)
{
    Touch(pointID);
    tZorPointTbl point = StoredPoint(pointID);
    tNECoordinateTbl ne;
    tLLCoordinateTbl ll;
    Initialise(ne);
    Initialise(ll);
    ExpandInTurn(pointID);
    tIDList ids;
    IDList(ne, point, &ids, nullptr);
    DeleteRows(NECoordinates(), ids);
    IDList(ll, point, &ids, nullptr);
    DeleteRows(LLCoordinates(), ids);
}

bool tRecordDeleter::HoldersStillKnown()
{
    if (!holdersKnown_) return false;
    const bool known = OnlyOwnWritesSince(NECoordinates(), neMarks_) && OnlyOwnWritesSince(LLCoordinates(), llMarks_) &&
                       OtherWritesNow() == holdersOthers_;
    if (!known) holdersKnown_ = false;
    return known;
}

void tRecordDeleter::DisableWGSDeleteLocalCoordinates(long pointID)
{
    if (HoldersStillKnown() && pointID != 0) {
        // Held no coordinate row and got none since: nothing to delete or disable. The rows the
        // caller goes on to write are the point's, and are searched if it comes again.
        if (searched_.Emplace(pointID).second) return;
    }
    Touch(pointID);
    tZorPointTbl point;
    Initialise(point);
    point.PointID = static_cast<std::int32_t>(pointID);
    tNECoordinateTbl ne;
    tLLCoordinateTbl ll;
    Initialise(ne);
    Initialise(ll);
    // The point's local coordinate rows. A compact point's own coordinate, which the search by the
    // point would add as id 0, is never deleted: its class need not be read.
    tIDList ids;
    tNECoordinateTbl local{};
    if (pointID != 0)
        NECoordinates().ForEachWhere(1, pointID, &local, [&] {
            if (Compare(ne, local)) Append(&ids, local.NECoordinateID);
            return true;
        });
    DeleteRows(NECoordinates(), ids);
    IDList(ll, point, &ids, nullptr);
    for (long id : ids) {
        tLLCoordinateTbl row{};
        if (id == 0 || !LLCoordinates().Read(id, &row)) continue;
        if (row.CSIBReference != 0) {
            LLCoordinates().Delete(id);
        } else {
            row.ObservationStatus = 1;
            LLCoordinates().Update(&row);
        }
    }
}

bool tRecordDeleter::NoEvidenceTables()
{
    if (noEvidence_ == 1) return true;
    if (!skipEmpty_) return false;
    // Each table is asked in turn; a table found empty stays so for the run.
    const bool none = !MayHoldRows(Vectors()) && !MayHoldRows(TerrestrialObservations()) && !MayHoldRows(LevelRuns()) &&
                      !MayHoldRows(ReducedObservations()) && !MayHoldRows(Azimuths()) &&
                      !MayHoldRows(LaserObservations()) && !MayHoldRows(PositionSolutions());
    if (none) noEvidence_ = 1;
    return none;
}

void tRecordDeleter::RetireOtherEvidence(long pointID, int storedClass)
{
    if (SettledWithoutSearch(pointID, storedClass)) return;
    ExpandForUpdate(pointID, storedClass);
    DisableWGSDeleteLocalCoordinates(pointID);
    DisableObservations(pointID);
    DisablePositionSolutions(pointID);
}

bool tRecordDeleter::SettledWithoutSearch(long pointID, int storedClass)
{
    // A compact point's expansion writes rows, and a point whose class is not given is read.
    if (pointID == 0 || storedClass < 0 || storedClass == 1 || !holdersKnown_ || AccessPointClassColumn() < 0)
        return false;
    if (!NoEvidenceTables()) return false;
    // As each of the four steps does first.
    WriteKeptOf(pointID);
    // A point searched already is left as it is; one not yet searched is marked so now (one walk
    // of the slots for both).
    if (!HoldersStillKnown() || !searched_.Emplace(pointID).second) return false;
    // What the four leave: the point held full for its Update unless it is full already, its
    // class known, its coordinate rows searched from now on, its row read ahead no longer given
    // and no point held as the observations' search read it.
    heldFull_ = storedClass != 3 ? pointID : 0;
    known_ = KnownClass{pointID, 3, tAccessTable::Generation(ttPoint)};
    if (!ahead_.empty()) ahead_.erase(pointID);
    afterObservations_.pointID = 0;
    return true;
}

bool tRecordDeleter::SettleWithoutWrite(long pointID, int storedClass)
{
    // A kept point would be written first.
    if (!keptPoints_.empty() && keptPoints_.contains(pointID)) return false;
    return SettledWithoutSearch(pointID, storedClass);
}

bool tRecordDeleter::MayHoldRows(tAccessTable& table)
{
    if (!skipEmpty_) return true;
    auto [at, added] = emptyTables_.try_emplace(static_cast<int>(table.Type()), false);
    if (added) at->second = !table.HasRows();
    return !at->second;
}

template <class Row>
void tRecordDeleter::DisableRows(tAccessTable& table, const tIDList& ids)
{
    for (long id : ids) {
        Row stored{};
        if (!table.Read(id, &stored)) continue;
        stored.ObservationStatus = 1;
        table.Update(&stored);
    }
}

template <class Row>
void tRecordDeleter::DisableTwoPoint(tAccessTable& table, const tZorPointTbl& to)
{
    if (!MayHoldRows(table)) return;
    tZorPointTbl from;
    Initialise(from);
    Row row;
    Initialise(row);
    tIDList ids;
    IDList(row, from, to, &ids, nullptr, nullptr);
    DisableRows<Row>(table, ids);
}

void tRecordDeleter::DisableObservations(long pointID)
{
    unsigned long readAt = 0;
    afterObservations_.point = DisableObservationsOf(pointID, readAt);
    afterObservations_.pointID = pointID;
    afterObservations_.generation = readAt;
}

tZorPointTbl tRecordDeleter::DisableObservationsOf(long pointID, unsigned long& readAt)
{
    Touch(pointID);
    // The vectors, terrestrial and laser observations are found by the point as it was before
    // the expansion, the two-point observations by the point as it is after it.
    tZorPointTbl point = StoredPoint(pointID);
    tZorPointTbl expanded = point;
    if (point.PointClass != 3) {
        ExpandInTurn(pointID);
        expanded = StoredPoint(pointID);
    }
    readAt = tAccessTable::Generation(ttPoint);
    // A run over tables found empty (SkipEmptyObservationTables) has nothing to search.
    if (skipEmpty_ && !MayHoldRows(Vectors()) && !MayHoldRows(TerrestrialObservations()) && !MayHoldRows(LevelRuns()) &&
        !MayHoldRows(ReducedObservations()) && !MayHoldRows(Azimuths()) && !MayHoldRows(LaserObservations()))
        return expanded;

    tZorPointTbl anywhere;
    Initialise(anywhere);
    tVectorTbl vector;
    tPointObsPairTbl pair;
    tPointObsTbl obs1, obs2;
    tAntennaSetupTbl antenna1, antenna2;
    tVectorQualityTbl quality;
    tSolutionTbl solution;
    Initialise(vector);
    Initialise(pair);
    Initialise(obs1);
    Initialise(obs2);
    Initialise(antenna1);
    Initialise(antenna2);
    Initialise(quality);
    Initialise(solution);
    tIDList ids;
    if (MayHoldRows(Vectors()))
        IDList(VectorRows{vector, pair, obs1, anywhere, antenna1, obs2, point, antenna2, quality, solution}, &ids,
               nullptr, nullptr);
    for (long id : ids) {
        tVectorTbl v{};
        tPointObsPairTbl p{};
        if (!Vectors().Read(id, &v) || !PointObsPairs().Read(v.PointObsPairID, &p)) continue;
        p.ObservationStatus = 1;
        PointObsPairs().Update(&p);
    }

    tTerrestrialObservationTbl terrestrial;
    tTerrestrialSetupTbl instrument, target;
    Initialise(terrestrial);
    Initialise(instrument);
    Initialise(target);
    if (MayHoldRows(TerrestrialObservations())) {
        IDList(TerrestrialRows{terrestrial, instrument, anywhere, anywhere, target, point}, &ids, nullptr, nullptr);
        DisableRows<tTerrestrialObservationTbl>(TerrestrialObservations(), ids);
    }

    DisableTwoPoint<tLevelRunTbl>(LevelRuns(), expanded);
    DisableTwoPoint<tReducedObservationTbl>(ReducedObservations(), expanded);
    DisableTwoPoint<tAzimuthTbl>(Azimuths(), expanded);

    tLaserObservationTbl laser;
    Initialise(laser);
    if (MayHoldRows(LaserObservations())) {
        IDList(LaserRows{laser, instrument, anywhere, target, point}, &ids, nullptr, nullptr);
        DisableRows<tLaserObservationTbl>(LaserObservations(), ids);
    }
    return expanded;
}

void tRecordDeleter::DisablePositionSolutions(long pointID)
{
    // Disabling observations writes no point row: right after DisableObservations of the point,
    // the point is as that call read it after its expansion, unless a point row was written since.
    const bool asRead = afterObservations_.pointID == pointID && afterObservations_.pointID != 0 &&
                        tAccessTable::Generation(ttPoint) == afterObservations_.generation;
    const tZorPointTbl point = asRead ? afterObservations_.point : StoredPoint(pointID);
    afterObservations_.pointID = 0;
    DisablePositionSolutionsOf(pointID, point);
}

void tRecordDeleter::DisablePositionSolutionsOf(long pointID, const tZorPointTbl& point)
{
    Touch(pointID);
    tPointObsTbl obs;
    tAntennaSetupTbl antenna;
    tPositionSolutionTbl solution;
    Initialise(obs);
    Initialise(antenna);
    Initialise(solution);
    if (point.PointClass != 3) ExpandInTurn(pointID);
    if (!MayHoldRows(PositionSolutions())) return;
    tIDList ids;
    IDList(solution, obs, antenna, point, &ids, nullptr);
    DisableRows<tPositionSolutionTbl>(PositionSolutions(), ids);
}

void tRecordDeleter::Ahead::clear()
{
    hint = 0;
    ids.clear();
    live.clear();
    count = 0;
}

size_t tRecordDeleter::Ahead::find(long id) const
{
    // A point is asked for a few times in a row (its read, its retiring, its keeping), and the
    // points of a turn mostly in the order of their ids: the place found last and the one after
    // it are tried before the search.
    size_t k = hint;
    if (!(k < ids.size() && ids[k] == id) && !(++k < ids.size() && ids[k] == id)) {
        const auto at = std::lower_bound(ids.begin(), ids.end(), id);
        if (at == ids.end() || *at != id) return npos;
        k = static_cast<size_t>(at - ids.begin());
    }
    hint = k;
    return live[k] ? k : npos;
}

void tRecordDeleter::Ahead::drop()
{
    live.assign(live.size(), 0);
    count = 0;
}

void tRecordDeleter::Ahead::erase(long id)
{
    const size_t k = find(id);
    if (k == npos) return;
    live[k] = 0;
    --count;
}

void tRecordDeleter::ReadPointsAhead(const std::vector<long>& ids)
{
    // The kept points' stored rows may be among the rows read ahead before.
    WriteKept();
    ahead_.clear();
    aheadMarks_ = MarksOf(Points());
    aheadOthers_ = OtherWritesNow();
    // The rows are read straight into their places, over the rows of the turn before (every
    // column of a row is stored over it): only room never used before is made.
    ahead_.ids.reserve(ids.size());
    if (ahead_.rows.size() < ids.size()) ahead_.rows.resize(ids.size());
    ahead_.rows.resize(Points().ReadTogetherInto(ids, ahead_.rows.data(), ahead_.ids));
    // Each turn's rows come in the order of their ids; turns of ids given out of order are put in
    // order, an id read twice kept once.
    if (!std::is_sorted(ahead_.ids.begin(), ahead_.ids.end())) {
        std::vector<size_t> order(ahead_.ids.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ahead_.ids[a] < ahead_.ids[b]; });
        std::vector<long> sortedIds;
        std::vector<tZorPointTbl> sortedRows;
        sortedIds.reserve(order.size());
        sortedRows.reserve(order.size());
        for (size_t k : order) {
            sortedIds.push_back(ahead_.ids[k]);
            sortedRows.push_back(ahead_.rows[k]);
        }
        ahead_.ids.swap(sortedIds);
        ahead_.rows.swap(sortedRows);
    }
    size_t kept = 0;
    for (size_t k = 0; k < ahead_.ids.size(); ++k) {
        if (kept > 0 && ahead_.ids[kept - 1] == ahead_.ids[k]) {
            ahead_.rows[kept - 1] = ahead_.rows[k];   // the row read last, as the map kept it
            continue;
        }
        if (kept != k) {
            ahead_.ids[kept] = ahead_.ids[k];
            ahead_.rows[kept] = ahead_.rows[k];
        }
        ++kept;
    }
    ahead_.ids.resize(kept);
    ahead_.rows.resize(kept);
    ahead_.live.assign(kept, 1);
    ahead_.count = kept;
}

int tRecordDeleter::ReadStoredPoint(long pointID, tZorPointTbl& row)
{
    const tZorPointTbl* stored = ReadStoredPoint(pointID);
    if (!stored) return 0;
    row = *stored;
    return 1;
}

const tZorPointTbl* tRecordDeleter::ReadStoredPoint(long pointID)
{
    WriteKeptOf(pointID);
    if (!ahead_.empty()) {
        const size_t at = ahead_.find(pointID);
        if (at != Ahead::npos && OnlyOwnWritesSince(Points(), aheadMarks_) && OtherWritesNow() == aheadOthers_) {
            // The point's own writes went through Touch, which dropped its row. The row stays in
            // place, no longer to be given, until the next read ahead.
            ahead_.live[at] = 0;
            --ahead_.count;
            return &ahead_.rows[at];
        }
        if (at != Ahead::npos) ahead_.drop();
    }
    return Points().Read(pointID, &readRow_) ? &readRow_ : nullptr;
}

void tRecordDeleter::Update(const tZorPointTbl& point, const tZorPointTbl* stored)
{
    if (point.PointID == 0) return;
    // Point rows are written in the order of their writes.
    WriteKept();
    Touch(point.PointID);
    // How the point is kept is the finder's: a row read before the point was made full would
    // otherwise make it compact again beside its coordinate rows. The stored class alone is read.
    const int classColumn = AccessPointClassColumn();
    tZorPointTbl row = point;
    known_ = KnownClass{};
    if (stored && stored->PointID != point.PointID) stored = nullptr;
    if (point.PointID == heldFull_) {
        heldFull_ = 0;
        row.PointClass = 3;
        if (stored) Points().UpdateFrom(stored, &row);
        else Points().Update(&row);
        return;
    }
    if (stored) {
        row.PointClass = stored->PointClass;
        Points().UpdateFrom(stored, &row);
        return;
    }
    if (classColumn >= 0) {
        if (!Points().ReadWholeNumber(point.PointID, classColumn, &row)) return;
    } else {
        tZorPointTbl stored{};
        if (!Points().Read(point.PointID, &stored)) return;
        row.PointClass = stored.PointClass;
    }
    Points().Update(&row);
}

void tRecordDeleter::CreateAndUpdateLater(const tNECoordinateTbl& coordinate, const tZorPointTbl& point,
                                          const tZorPointTbl& stored)
{
    if (point.PointID == 0 || stored.PointID != point.PointID) {
        Create(coordinate, point);
        Update(point, &stored);
        return;
    }
    EndKept(kept_.emplace_back(coordinate, point, KeepStored(stored)), stored);
}

const tZorPointTbl* tRecordDeleter::KeepStored(const tZorPointTbl& stored)
{
    Touch(stored.PointID);
    if (kept_.capacity() == 0) kept_.reserve(tAccessTable::kReadTogether);
    const tZorPointTbl* storedRow = &stored;
    if (!IsRowAhead(storedRow)) storedRow = &storedCopies_.emplace_back(stored);
    return storedRow;
}

bool tRecordDeleter::IsRowAhead(const tZorPointTbl* row) const
{
    const std::less<const tZorPointTbl*> before;
    const tZorPointTbl* first = ahead_.rows.data();
    return !ahead_.rows.empty() && !before(row, first) && before(row, first + ahead_.rows.size());
}

void tRecordDeleter::WriteKept()
{
    if (kept_.empty()) return;
    // The rows are written from the second list (kept_ takes its room for the next turn).
    writing_.clear();
    writing_.swap(kept_);
    const std::vector<Kept>& kept = writing_;
    keptPoints_.clear();
    std::vector<const void*> coordinates;
    std::vector<std::pair<const void*, const void*>> points;
    coordinates.reserve(kept.size());
    points.reserve(kept.size());
    for (const Kept& k : kept) {
        coordinates.push_back(&k.coordinate);
        points.emplace_back(k.stored, &k.point);
    }
    NECoordinates().AppendTogether(coordinates);
    Points().UpdateTogether(points);
    if (kept_.empty()) {
        storedCopies_.clear();
        // The next turn keeps its rows in the room just written, still in the cache.
        kept_.swap(writing_);
        kept_.clear();
    }
}

tRecordDeleter::Kept& tRecordDeleter::BeginKept(const tZorPointTbl& stored)
{
    return kept_.emplace_back(Kept::TextsToTheirEnds{}, stored, KeepStored(stored));
}

namespace {

// A text of a row: its bytes up to its end (the first zero byte, at most the 255 that are read of
// it) and the zero that ends it.
void CopyToItsEnd(char (&to)[256], const char (&from)[256])
{
    const size_t n = strnlen(from, 255);
    std::memcpy(to, from, n);
    to[n] = 0;
}

}   // namespace

// The point's new row is made over the room of an earlier turn's row: only the bytes the row is
// read by are copied (a short name touches one line of the cache, not four).
tRecordDeleter::Kept::Kept(TextsToTheirEnds, const tZorPointTbl& p, const tZorPointTbl* s) : coordinate{}, stored(s)
{
    static_assert(offsetof(tZorPointTbl, Name) == sizeof(std::int32_t) &&
                      offsetof(tZorPointTbl, Description) == offsetof(tZorPointTbl, Name) + 256 &&
                      offsetof(tZorPointTbl, FeatureCode) == offsetof(tZorPointTbl, Description) + 256 &&
                      offsetof(tZorPointTbl, Latitude) >= offsetof(tZorPointTbl, FeatureCode) + 256,
                  "the point row's texts lie between its id and its numbers");
    point.PointID = p.PointID;
    CopyToItsEnd(point.Name, p.Name);
    CopyToItsEnd(point.Description, p.Description);
    CopyToItsEnd(point.FeatureCode, p.FeatureCode);
    const size_t numbers = offsetof(tZorPointTbl, Latitude);
    std::memcpy(reinterpret_cast<unsigned char*>(&point) + numbers, reinterpret_cast<const unsigned char*>(&p) + numbers,
                sizeof(tZorPointTbl) - numbers);
}

void tRecordDeleter::EndKept(Kept& kept, const tZorPointTbl& stored)
{
    // The coordinate row of the point found by its id, as Create gives it; the point keeps its
    // stored class, full for the point ExpandForUpdate holds, as Update writes it.
    const long id = stored.PointID;
    kept.point.PointID = stored.PointID;
    kept.coordinate.PointID = stored.PointID;
    kept.point.PointClass = id == heldFull_ ? 3 : stored.PointClass;
    if (id == heldFull_) heldFull_ = 0;
    known_ = KnownClass{};
    keptPoints_.Emplace(id);
}
