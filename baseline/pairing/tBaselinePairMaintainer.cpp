/*
 * Keeps the [Point Obs Pair] table in step with the occupations and segments of the project. Row
 * events only collect segment IDs in pending_, and system events decide when those segments are
 * processed. Processing deletes pairs that no longer qualify and hold no vector, then adds the
 * missing ones. PairQualifies is the one test behind both steps. A full rebuild runs the same
 * steps over the whole project when the style thresholds differ from the stored ones or a system
 * event asks for it. One instance, created by StartBaselinePairing and destroyed by
 * StopBaselinePairing, holds the subscriptions and the pending set.
 */
#include "baseline/pairing/tBaselinePairMaintainer.h"

#include "baseline/results/tResultSupport.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tBasicConverters.h"
#include "engine/settings/tUndoManager.h"
#include "platform/com/ComBase.h"

#include <cstdio>
#include <memory>
#include <unordered_map>

namespace {

constexpr unsigned kPairingMessage = 2201;
// Under this section and the two keys below the project keeps the thresholds its pairs were built
// with, which lets CheckThresholds notice a different style at the next start.
const char* const kPairingSection = "GPS Processing";
const char* const kStaticKey = "Min Static Overlap Time";
const char* const kKinematicKey = "Min Kinematic Ref Obs Time";
// The two halves find a pair by its first or by its second end. UNION drops duplicate rows, so a
// pair with both ends in TempID comes back once.
const char* const kPairsOfIDs =
    "SELECT [Point Obs Pair].*   FROM TempID INNER JOIN [Point Obs Pair] ON TempID.Handle = [Point Obs Pair].PtObsID1 "
    "UNION SELECT [Point Obs Pair].*   FROM TempID INNER JOIN [Point Obs Pair] ON TempID.Handle = "
    "[Point Obs Pair].PtObsID2";

// Holds the single maintainer. The pointer is empty before StartBaselinePairing and again after
// StopBaselinePairing.
std::unique_ptr<tBaselinePairMaintainer>& Instance()
{
    static std::unique_ptr<tBaselinePairMaintainer> instance;
    return instance;
}

// The larger ID goes first, so the key ignores the direction of a pair: (7, 12) and (12, 7) both
// become (12, 7). Duplicate checks depend on this because pairs can be turned.
tPairKey KeyOf(std::int32_t a, std::int32_t b) { return a > b ? tPairKey(a, b) : tPairKey(b, a); }

// The conditions on a single segment that PairQualifies also tests, applied early so that
// CollectOccupations leaves out occupations that could not pair with anything.
bool Pairable(const tSegmentTbl& segment)
{
    return segment.EditStartTime != tBaselinePairMaintainer::kNull && segment.EditStopTime != tBaselinePairMaintainer::kNull &&
           segment.SegmentType != 0 && segment.SegmentType != 5;
}

} // namespace

tBaselinePairMaintainer::tBaselinePairMaintainer(KodrinClient& client) : client_(&client)
{
    // The publishers are given this object's address. The destructor must therefore unsubscribe
    // the same three views and the same handlers, and a table added here has to be added there
    // too.
    for (tTableType type : {ttSegment, ttPointObs, ttPointObsPair})
        client_->TableCRUDPublisher().Subscribe(tTableQuery::ViewIDFromTableType(type), this, &OnRowEvent);
    client_->SystemEventPublisher().Subscribe(this, &OnSystemEvent);
}

tBaselinePairMaintainer::~tBaselinePairMaintainer()
{
    for (tTableType type : {ttSegment, ttPointObs, ttPointObsPair})
        client_->TableCRUDPublisher().Unsubscribe(tTableQuery::ViewIDFromTableType(type), this, &OnRowEvent);
    client_->SystemEventPublisher().Unsubscribe(this, &OnSystemEvent);
    // Segments still waiting are dropped here without being paired.
    pending_.clear();
}

// A static function serves as the callback; self is the pointer handed over at subscription and
// leads back to the object.
void tBaselinePairMaintainer::OnRowEvent(void* self, tCRUDEvent* event)
{
    if (self && event) static_cast<tBaselinePairMaintainer*>(self)->RowEvent(*event);
}

void tBaselinePairMaintainer::OnSystemEvent(void* self, tSystemEvent* event)
{
    if (self && event) static_cast<tBaselinePairMaintainer*>(self)->SystemEvent(*event);
}

bool tBaselinePairMaintainer::Replaying() const
{
    // Undo and redo replay rows that were paired when they were first written: they are left as
    // they are replayed.
    const tUndoManager* undo = client_->TheUndoManager();
    return undo && (undo->UndoSequenceInProgress() || undo->RedoSequenceInProgress());
}

void tBaselinePairMaintainer::RowEvent(tCRUDEvent& event)
{
    if (Replaying()) return;
    const tTableType type = event.Handle().TableType();
    const tCRUDEvents kind = event.Kind();
    // This is handled before the delete, while the row can still name its two ends. Both segments
    // are marked, or neither if one of the occupations can't be read or has no segment. Deletions
    // made by this class arrive here too, which is why its own passes clear pending_ when they
    // finish.
    if (type == ttPointObsPair && kind == eBeforeDelete) {
        const auto* pair = static_cast<const tPointObsPairTbl*>(event.Row());
        if (!pair) return;
        tPointObsTbl first{}, second{};
        tTableQuery* query = client_->TableQuery();
        if (query && query->RowData(ttPointObs, pair->PtObsID1, &first) && query->RowData(ttPointObs, pair->PtObsID2, &second) &&
            first.SegmentID != 0 && second.SegmentID != 0) {
            pending_.insert(first.SegmentID);
            pending_.insert(second.SegmentID);
        }
    } else if (type == ttSegment && (kind == eAfterAppend || kind == eAfterEdit)) {
        const auto* segment = static_cast<const tSegmentTbl*>(event.Row());
        if (!segment) return;
        // If the row carries no ID of its own, the record ID of the event's handle stands in for
        // it.
        const std::int32_t id = segment->SegmentID ? segment->SegmentID : static_cast<std::int32_t>(event.Handle().recordID);
        // Turning happens at once, not with the pending changes, and applies even to a segment
        // whose CDBID is 0, which is not made pending below.
        if (kind == eAfterEdit && segment->SegmentType == 4) SwapKinematicPairs(id);
        if (segment->CDBID != 0) pending_.insert(id);
    } else if (type == ttPointObs && (kind == eAfterAppend || kind == eAfterEdit)) {
        // The raw data writer moves occupations onto segments without editing the segment row:
        // the occupation's own change makes its segment pending.
        const auto* occupation = static_cast<const tPointObsTbl*>(event.Row());
        if (occupation && occupation->SegmentID != 0) pending_.insert(occupation->SegmentID);
    }
}

// Codes 22 and 23 bracket nested work, with depth_ counting the open levels. For the sequence 22,
// 22, 23, 23 the depth goes 1, 2, 1, 0, and the pending segments are processed only at the last
// event.
void tBaselinePairMaintainer::SystemEvent(const tSystemEvent& event)
{
    switch (event.code) {
    case 22:
        ++depth_;
        break;
    case 23:
        // The old depth is compared, so depth_ is already 0 while the changes are processed. A 23
        // without a matching 22 takes the depth from 0 to -1, processes nothing and is set back to
        // 0 by the next line.
        if (depth_-- == 1) ProcessPendingChanges();
        if (depth_ < 0) depth_ = 0;
        break;
    case 21: {
        // Occupations a writer added outside any action (a raw data import writes its files so)
        // are paired at the next idle time once no action is open.
        if (pending_.empty() || depth_ > 0 || Replaying()) break;
        // An open action leaves the pending set untouched, so a later event can still process it.
        tCommandActionType inProgress = 0;
        const tUndoManager* undo = client_->TheUndoManager();
        if (undo && undo->ActionInProgress(inProgress)) break;
        ProcessPendingChanges();
        break;
    }
    case 14: {
        const auto* words = static_cast<const std::int32_t*>(event.data);
        // Either flag bit is enough to start the rebuild; an event without data is ignored.
        if (words && ((words[1] & 2) || (words[2] & 4))) RebuildPairs();
        break;
    }
    default:
        break;
    }
}

// Works in three passes: collect the pair IDs, turn the pairs, turn their vectors. The IDs are
// collected before any edit because the edits change PtObsID1, the very column the query selects
// on. Once a pair is turned it no longer starts at the roving occupation, so a repeated edit of
// the segment does not select it through that occupation again.
void tBaselinePairMaintainer::SwapKinematicPairs(std::int32_t segmentID)
{
    // A roving occupation is never the first end of a pair: every pair that starts at an
    // occupation of the segment is turned, and so is each of its vectors (its from end moved to the
    // former end, its components negated), so that a processed vector keeps pointing from the pair's first end to its second.
    std::vector<std::int32_t> pairs;
    {
        tPointObsRS occupations;
        const _variant_t segment(static_cast<long>(segmentID));
        occupations.OpenWithValues("SELECT * FROM [Point Obs] WHERE [Segment ID] = ?", 1, &segment);
        std::vector<std::int32_t> ids;
        for (occupations.MoveFirst(); !occupations.IsEOF(); occupations.MoveNext())
            ids.push_back(occupations.RowData().PointObservationID);
        occupations.Close();
        for (const std::int32_t id : ids) {
            tPointObsPairRS starting;
            const _variant_t value(static_cast<long>(id));
            starting.OpenWithValues("SELECT * FROM [Point Obs Pair] WHERE [PtObsID1] = ?", 1, &value);
            for (starting.MoveFirst(); !starting.IsEOF(); starting.MoveNext())
                pairs.push_back(starting.RowData().PointObsPairID);
            starting.Close();
        }
    }
    if (pairs.empty()) return;
    tPointObsPairRS table;
    table.Open(nullptr, 3, 3, 512);
    std::vector<std::int32_t> turned;
    for (const std::int32_t id : pairs) {
        if (table.SeekByHandle(id) != 1) continue;
        table.Edit();
        std::swap(table.RowData().PtObsID1, table.RowData().PtObsID2);
        // Only pairs whose update succeeded go on to the vector pass. Turning the vectors of a
        // pair that kept its old direction would make the two disagree.
        if (table.Update() == S_OK) turned.push_back(id);
    }
    table.Close();
    for (const std::int32_t id : turned) {
        tVectorRS vectors;
        const _variant_t value(static_cast<long>(id));
        vectors.OpenWithValues("SELECT * FROM [Vector] WHERE [PointObsPairID] = ?", 1, &value);
        std::vector<std::int32_t> ids;
        for (vectors.MoveFirst(); !vectors.IsEOF(); vectors.MoveNext()) ids.push_back(vectors.RowData().VectorID);
        vectors.Close();
        if (ids.empty()) continue;
        tVectorRS edit;
        edit.Open(nullptr, 3, 3, 512);
        for (const std::int32_t vectorID : ids) {
            if (edit.SeekByHandle(vectorID) != 1) continue;
            edit.Edit();
            tVectorTbl& v = edit.RowData();
            // The row's from end (its earth-centred position in DeltaNorth, DeltaEast, DeltaUp)
            // moves to the former end along the components, which then turn round.
            double* const starts[] = {&v.DeltaNorth, &v.DeltaEast, &v.DeltaUp};
            double* const components[] = {&v.DeltaX, &v.DeltaY, &v.DeltaZ};
            // The start must move before the component changes sign. With a start of 100 and a
            // component of 5, the start becomes 105 and the component -5, which leads back to 100.
            // A null component leaves both values alone; a null start stays null while its
            // component is still negated.
            for (int k = 0; k < 3; ++k) {
                if (*starts[k] != kNull && *components[k] != kNull) *starts[k] += *components[k];
                if (*components[k] != kNull) *components[k] = -*components[k];
            }
            edit.Update();
        }
        edit.Close();
    }
}

// Both values are reset first, so without a seam or without thresholds from it they stay null.
// PairQualifies then accepts no pair at all.
void tBaselinePairMaintainer::ReadStyleThresholds()
{
    minStaticOverlap_ = kNull;
    minKinematicRefObsTime_ = kNull;
    const auto& seam = tSolvaneSeams::Get().activeStyleThresholds;
    if (!seam) return;
    if (const auto thresholds = seam()) {
        minStaticOverlap_ = thresholds->minStaticOverlap;
        minKinematicRefObsTime_ = thresholds->minKinematicRefObsTime;
    }
}

double tBaselinePairMaintainer::MinStaticOverlap()
{
    // Null doubles as the mark for "not read yet". As long as the style supplies no value, each
    // call asks for it again.
    if (minStaticOverlap_ == kNull) ReadStyleThresholds();
    return minStaticOverlap_;
}

double tBaselinePairMaintainer::MinKinematicRefObsTime()
{
    if (minKinematicRefObsTime_ == kNull) ReadStyleThresholds();
    return minKinematicRefObsTime_;
}

// Decides whether two occupations form a baseline. The result is the same with u and v exchanged,
// so callers may pass them in either order. The null checks come first because the arithmetic
// below would be meaningless with null times.
bool tBaselinePairMaintainer::PairQualifies(const tOccupationSpan& u, const tOccupationSpan& v)
{
    if (u.start == kNull || u.end == kNull || v.start == kNull || v.end == kNull) return false;
    if (u.segmentType == 5 || u.segmentType == 0 || v.segmentType == 5 || v.segmentType == 0) return false;
    if (u.pointID == v.pointID) return false;
    // The common time runs from the later start to the earlier end: spans of 0 to 600 and 400 to
    // 1000 share 600 - 400 = 200. A negative result means a gap between them, while spans that
    // only touch give 0 and go on to the threshold tests.
    const double overlap = std::min(u.end, v.end) - std::max(u.start, v.start);
    if (overlap < 0) return false;
    const auto isStatic = [](const tOccupationSpan& s) { return s.segmentType == 1 || s.segmentType == 2; };
    // For two static occupations the shared time itself must reach the threshold; an overlap
    // exactly equal to it qualifies.
    if (isStatic(u) && isStatic(v)) {
        const double least = MinStaticOverlap();
        return least != kNull && overlap >= least;
    }
    if (isStatic(u) || isStatic(v)) {
        const double least = MinKinematicRefObsTime();
        // With one static end the test is on the length of either occupation, not on their
        // overlap. At a threshold of 60, spans of 600 and 20 qualify through the first, provided
        // they do not miss each other in time.
        return least != kNull && ((u.end - u.start) >= least || (v.end - v.start) >= least);
    }
    // Two occupations that are both not static are never paired.
    return false;
}

// Reads the current rows of one occupation and its segment. False means the span could not be
// established, not that the occupation is unsuitable, and callers deleting pairs keep a pair in
// that case. The span is written only after every check has passed.
bool tBaselinePairMaintainer::OccupationSpan(std::int32_t id, tOccupationSpan& span)
{
    tTableQuery* query = client_->TableQuery();
    if (!query || id == 0) return false;
    tPointObsTbl occupation{};
    if (!query->RowData(ttPointObs, id, &occupation) || occupation.SegmentID == 0) return false;
    tSegmentTbl segment{};
    if (!query->RowData(ttSegment, occupation.SegmentID, &segment)) return false;
    // Equal times pass, including two null ones. PairQualifies rejects such a span later, which
    // allows an existing pair of that occupation to be found stale.
    if (segment.EditStartTime > segment.EditStopTime) return false;
    span.start = segment.EditStartTime;
    span.end = segment.EditStopTime;
    span.pointObsID = occupation.PointObservationID;
    span.pointID = occupation.PointID;
    span.segmentID = occupation.SegmentID;
    span.segmentType = segment.SegmentType;
    return true;
}

void tBaselinePairMaintainer::CheckThresholds()
{
    double storedStatic = kNull, storedKinematic = kNull;
    tProjCfg::Get(kPairingSection, kStaticKey, storedStatic);
    tProjCfg::Get(kPairingSection, kKinematicKey, storedKinematic);
    ReadStyleThresholds();
    // The comparison is exact, so any difference in either value rebuilds the pairs of the whole
    // project.
    if (storedStatic != minStaticOverlap_ || storedKinematic != minKinematicRefObsTime_) RebuildPairs();
}

// Writes whatever the members hold, so they must have been read from the style beforehand;
// RebuildPairs reads them again just before its pairing step.
void tBaselinePairMaintainer::StoreThresholds()
{
    tProjCfg::Put(kPairingSection, kStaticKey, minStaticOverlap_);
    tProjCfg::Put(kPairingSection, kKinematicKey, minKinematicRefObsTime_);
}

tOccupationSpans tBaselinePairMaintainer::CollectOccupations()
{
    tOccupationSpans spans;
    try {
        // All segments are loaded into a map first, so each occupation finds its segment without a
        // table access of its own.
        std::unordered_map<std::int32_t, tSegmentTbl> segments;
        tSegmentRS segmentRows;
        segmentRows.Open(nullptr, 3, 3, 512);
        for (segmentRows.MoveFirst(); !segmentRows.IsEOF(); segmentRows.MoveNext())
            segments.emplace(segmentRows.RowData().SegmentID, segmentRows.RowData());
        segmentRows.Close();
        tPointObsRS occupations;
        occupations.Open("SELECT * FROM [Point Obs] WHERE ([Segment ID]<> 0)", 3, 3, 512);
        for (occupations.MoveFirst(); !occupations.IsEOF(); occupations.MoveNext()) {
            const tPointObsTbl& row = occupations.RowData();
            const auto it = segments.find(row.SegmentID);
            // An occupation is left out if its segment row is missing or can't take part in
            // pairing.
            if (it == segments.end() || !Pairable(it->second)) continue;
            tOccupationSpan span;
            span.start = it->second.EditStartTime;
            span.end = it->second.EditStopTime;
            span.pointObsID = row.PointObservationID;
            span.pointID = row.PointID;
            span.segmentID = row.SegmentID;
            span.segmentType = it->second.SegmentType;
            spans.emplace(span.pointObsID, span);
        }
        occupations.Close();
    } catch (const _com_error&) {
        // The pass goes on with the occupations it has.
    }
    return spans;
}

void tBaselinePairMaintainer::WriteTempID(const std::vector<std::int32_t>& ids)
{
    WriteTempIDTable(client_->Database(), ids);
}

std::set<tPairKey> tBaselinePairMaintainer::PairKeysOf(const std::vector<std::int32_t>& ids,
                                                        std::vector<std::vector<std::int32_t>>* rows)
{
    // The query joins on TempID, so the table has to be filled before the record set is opened.
    WriteTempID(ids);
    std::set<tPairKey> keys;
    tPointObsPairRS pairs;
    pairs.Open(kPairsOfIDs, 3, 3, 512);
    for (pairs.MoveFirst(); !pairs.IsEOF(); pairs.MoveNext()) {
        const tPointObsPairTbl& row = pairs.RowData();
        keys.insert(KeyOf(row.PtObsID1, row.PtObsID2));
        // The order of the four values is fixed: pair ID, first end, second end, VectorID.
        // DeleteStalePairs reads them by index.
        if (rows) rows->push_back({row.PointObsPairID, row.PtObsID1, row.PtObsID2, row.VectorID});
    }
    pairs.Close();
    return keys;
}

// Scans the vector table once, so that each pair can afterwards be checked with a set lookup.
std::set<std::int32_t> tBaselinePairMaintainer::PairsWithVectors()
{
    std::set<std::int32_t> ids;
    tVectorRS vectors;
    vectors.Open(nullptr, 3, 3, 512);
    for (vectors.MoveFirst(); !vectors.IsEOF(); vectors.MoveNext()) ids.insert(vectors.RowData().PointObsPairID);
    vectors.Close();
    return ids;
}

// Tries each occupation in all against each one in fresh and adds the qualifying pairs the table
// lacks. After a change fresh holds just the occupations of the pending segments, while a rebuild
// passes the same set twice.
void tBaselinePairMaintainer::CreatePairs(const tOccupationSpans& all, const tOccupationSpans& fresh)
{
    if (all.empty() || fresh.empty()) return;
    std::vector<std::int32_t> ids;
    ids.reserve(all.size());
    for (const auto& [id, span] : all) ids.push_back(id);
    std::set<tPairKey> keys = PairKeysOf(ids, nullptr);

    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    for (const auto& [uid, u] : all) {
        for (const auto& [vid, v] : fresh) {
            if (u.segmentID == v.segmentID) continue;
            if (!PairQualifies(u, v)) continue;
            const tPairKey key = KeyOf(u.pointObsID, v.pointObsID);
            // The insertion fails for a pair already in the table and for one added earlier in
            // this loop. The second case arises when both occupations are in fresh, since the
            // loops then meet them as (u, v) and as (v, u).
            if (!keys.insert(key).second) continue;
            std::int32_t first, second;
            // The direction of the new pair is settled here. A roving end of type 4 becomes the
            // second end, in line with SwapKinematicPairs. Otherwise the longer occupation comes
            // first: with u lasting 600 and v 900, the pair starts at v. Equal lengths keep u
            // first.
            if (u.segmentType == 4 || u.segmentType == 5) {
                first = v.pointObsID;
                second = u.pointObsID;
            } else if (v.segmentType == 4 || v.segmentType == 5) {
                first = u.pointObsID;
                second = v.pointObsID;
            } else if ((v.end - v.start) > (u.end - u.start)) {
                first = v.pointObsID;
                second = u.pointObsID;
            } else {
                first = u.pointObsID;
                second = v.pointObsID;
            }
            pairs.AddNew(1);
            pairs.RowData().PtObsID1 = first;
            pairs.RowData().PtObsID2 = second;
            pairs.UpdateAndMoveLast();
        }
    }
    pairs.Close();
}

// Looks only at pairs with at least one end among the given spans. The candidates are gathered
// completely before the first deletion, and a database error ends the pass without stopping the
// caller.
void tBaselinePairMaintainer::DeleteStalePairs(const tOccupationSpans& spans)
{
    if (spans.empty()) return;
    try {
        std::vector<std::int32_t> ids;
        for (const auto& [id, span] : spans) ids.push_back(id);
        std::vector<std::vector<std::int32_t>> rows;
        PairKeysOf(ids, &rows);
        const std::set<std::int32_t> withVectors = PairsWithVectors();
        std::vector<std::int32_t> stale;
        for (const auto& row : rows) {
            // A pair with a vector stored (processed, or results pending before the save sets its
            // VectorID) is never deleted here.
            if (row[3] != 0 || withVectors.count(row[0])) continue;
            // Both ends are read afresh, because the other end may lie outside the given spans. If
            // either can't be resolved, the pair is kept.
            tOccupationSpan first, second;
            if (!OccupationSpan(row[1], first) || !OccupationSpan(row[2], second)) continue;
            if (!PairQualifies(first, second)) stale.push_back(row[0]);
        }
        if (stale.empty()) return;
        tPointObsPairRS pairs;
        pairs.Open(nullptr, 3, 3, 512);
        pairs.SuppressDeleteWarning(1);
        for (const std::int32_t id : stale)
            if (pairs.SeekByHandle(id) == 1) pairs.Delete();
        pairs.Close();
    } catch (const _com_error&) {
    }
}

void tBaselinePairMaintainer::ProcessPendingChanges()
{
    if (pending_.empty()) return;
    Kodrin::StatusBarMessage(tString(LoadStr(kPairingMessage)));
    ReadStyleThresholds();
    const tOccupationSpans all = CollectOccupations();
    tOccupationSpans fresh;
    // The set is moved to a local one because the deletions below raise row events that insert
    // into pending_. The loop thus walks a set nobody changes, and clear() gives the moved-from
    // member a definite empty state.
    const std::set<std::int32_t> segments = std::move(pending_);
    pending_.clear();
    try {
        for (const std::int32_t segmentID : segments) {
            tPointObsRS occupations;
            const _variant_t value(static_cast<long>(segmentID));
            occupations.OpenWithValues("SELECT * FROM [Point Obs] WHERE ([Segment ID] = ?)", 1, &value);
            std::vector<std::int32_t> ids;
            for (occupations.MoveFirst(); !occupations.IsEOF(); occupations.MoveNext())
                ids.push_back(occupations.RowData().PointObservationID);
            occupations.Close();
            for (const std::int32_t id : ids) {
                tOccupationSpan span;
                if (OccupationSpan(id, span)) fresh.emplace(id, span);
            }
        }
    } catch (const _com_error&) {
    }
    // Deletion goes first, so the keys that CreatePairs reads from the table no longer include the
    // stale pairs.
    DeleteStalePairs(fresh);
    CreatePairs(all, fresh);
    // The deletions marked their segments again; those marks are dropped.
    pending_.clear();
    Kodrin::StatusBarMessage(tString());
}

void tBaselinePairMaintainer::RebuildPairs()
{
    Kodrin::StatusBarMessage(tString(LoadStr(kPairingMessage)));
    tUndoManager* undo = client_->TheUndoManager();
    tCommandActionType inProgress = 0;
    // begin is 1 only if an undo manager exists and no action is in progress.
    const int begin = undo && !undo->ActionInProgress(inProgress) ? 1 : 0;
    std::unique_ptr<tUndoAction> action;
    if (undo) action = std::make_unique<tUndoAction>(*undo, tString("Baseline Modification"), begin, ActionUndoable);
    // Setting both to null makes the first qualifying test that needs a threshold read it from the
    // current style, not from a value kept since an earlier pass.
    minStaticOverlap_ = kNull;
    minKinematicRefObsTime_ = kNull;

    try {
        const std::set<std::int32_t> withVectors = PairsWithVectors();
        std::vector<std::int32_t> stale;
        tPointObsPairRS pairs;
        pairs.Open(nullptr, 3, 3, 512);
        // This loop only notes the stale IDs. The deletions use the same record set and move its
        // position, so they wait until the scan is over.
        for (pairs.MoveFirst(); !pairs.IsEOF(); pairs.MoveNext()) {
            const tPointObsPairTbl& row = pairs.RowData();
            if (row.VectorID != 0 || withVectors.count(row.PointObsPairID)) continue;
            tOccupationSpan first, second;
            if (!OccupationSpan(row.PtObsID1, first) || !OccupationSpan(row.PtObsID2, second)) continue;
            if (!PairQualifies(first, second)) stale.push_back(row.PointObsPairID);
        }
        pairs.SuppressDeleteWarning(1);
        for (const std::int32_t id : stale)
            if (pairs.SeekByHandle(id) == 1) pairs.Delete();
        pairs.Close();
    } catch (const _com_error&) {
    }

    ReadStyleThresholds();
    const tOccupationSpans all = CollectOccupations();
    // Passing the full set on both sides tries every combination in both orders; the key set in
    // CreatePairs lets only the first through.
    CreatePairs(all, all);
    StoreThresholds();
    // The rebuild has paired everything: what its deletions marked needs no second pass.
    pending_.clear();
    // The action ends only after the pairs and thresholds are written and pending_ is empty, so an
    // event raised by its end finds nothing left to process.
    action.reset();
    Kodrin::StatusBarMessage(tString());
}

// A repeated call keeps the existing instance and just checks the thresholds again. The instance
// subscribes before that check, so the row events of a rebuild started here reach it and are
// cleared with the rest.
void StartBaselinePairing(KodrinClient& client)
{
    if (!Instance()) Instance() = std::make_unique<tBaselinePairMaintainer>(client);
    Instance()->CheckThresholds();
}

void StopBaselinePairing()
{
    if (Instance()) {
        // The thresholds live in the instance, so they are stored before it is destroyed.
        Instance()->StoreThresholds();
        Instance().reset();
    }
    FloatingPointError();
}

// The pointer is null while pairing is not running. It stays owned by the holder and must not be
// kept beyond StopBaselinePairing.
tBaselinePairMaintainer* BaselinePairMaintainer() { return Instance().get(); }
