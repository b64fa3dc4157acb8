#pragma once
// The baselines to process are the rows of [Point Obs Pair]: two occupations of different points
// observed at the same time. One maintainer lives while a project is open and keeps that table
// filled: at the end of each of the user's undoable actions it pairs the occupations of the
// segments the action added or changed with every occupation they overlap long enough, and
// deletes the unprocessed pairs that no longer qualify, so the pairs belong to the user's own
// step. What a writer changed outside any action (a raw data import) is paired at the next idle
// time. A change of the active style's thresholds rebuilds every pair in one undoable step,
// "Baseline Modification".
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class KodrinClient;
class tCRUDEvent;
struct tSystemEvent;

// One occupation as the pairing sees it: the edit span of its segment.
struct tOccupationSpan {
    double start = 1e308;
    double end = 1e308;
    std::int32_t pointObsID = 0;
    std::int32_t pointID = 0;
    std::int32_t segmentID = 0;
    std::int32_t segmentType = 0;
};

// Occupation spans by PointObservationID, ascending; a second insert of an id is ignored.
using tOccupationSpans = std::map<std::int32_t, tOccupationSpan>;
// (larger PointObservationID, smaller).
using tPairKey = std::pair<std::int32_t, std::int32_t>;

class tBaselinePairMaintainer {
public:
    static constexpr double kNull = 1e308;

    // Subscribes to the client's row changes of Segment, [Point Obs] and [Point Obs Pair] and to
    // its system events.
    explicit tBaselinePairMaintainer(KodrinClient& client);
    virtual ~tBaselinePairMaintainer();
    tBaselinePairMaintainer(const tBaselinePairMaintainer&) = delete;
    tBaselinePairMaintainer& operator=(const tBaselinePairMaintainer&) = delete;

    static void OnRowEvent(void* self, tCRUDEvent* event);
    static void OnSystemEvent(void* self, tSystemEvent* event);

    // The cached thresholds (seconds), read from the active style when null; null while there is
    // no active style.
    double MinStaticOverlap();
    double MinKinematicRefObsTime();
    bool PairQualifies(const tOccupationSpan& u, const tOccupationSpan& v);
    // The span of an occupation; false when it or its segment is missing, it has no segment, or
    // the segment starts after it ends.
    bool OccupationSpan(std::int32_t pointObservationID, tOccupationSpan& span);

    // At project open: rebuilds every pair when the stored thresholds differ from the style's.
    void CheckThresholds();
    // Writes both thresholds to the project configuration.
    void StoreThresholds();
    // Every occupation of a pairable segment (types 1 to 4 with both edit times set).
    tOccupationSpans CollectOccupations();
    // Pairs every new span with every span of all that qualifies, once per couple.
    void CreatePairs(const tOccupationSpans& all, const tOccupationSpans& fresh);
    // Deletes the pairs of the spans that have no processed or pending vector and no longer qualify.
    void DeleteStalePairs(const tOccupationSpans& spans);
    // Empties the temporary id table and writes the ids into it.
    void WriteTempID(const std::vector<std::int32_t>& ids);
    // Drops every unprocessed pair that no longer qualifies and pairs every occupation again, in
    // the action in progress or in a new one named "Baseline Modification".
    void RebuildPairs();
    void ProcessPendingChanges();

    const std::set<std::int32_t>& PendingSegments() const { return pending_; }
    int ActionDepth() const { return depth_; }

private:
    void RowEvent(tCRUDEvent& event);
    void SystemEvent(const tSystemEvent& event);
    void SwapKinematicPairs(std::int32_t segmentID);
    void ReadStyleThresholds();
    // The pair ids that have a [Vector] row.
    std::set<std::int32_t> PairsWithVectors();
    std::set<tPairKey> PairKeysOf(const std::vector<std::int32_t>& ids, std::vector<std::vector<std::int32_t>>* rows);
    bool Replaying() const;

    KodrinClient* client_;
    std::set<std::int32_t> pending_;
    int depth_ = 0;
    double minStaticOverlap_ = kNull;
    double minKinematicRefObsTime_ = kNull;
};

// The process-wide maintainer: made at project open (the subsystem's Open), destroyed at close.
void StartBaselinePairing(KodrinClient& client);
void StopBaselinePairing();
tBaselinePairMaintainer* BaselinePairMaintainer();
