// Static network planning: candidates, weights, the spanning forest, the network table, the logs
// and the plan queries.
#include "baseline-engine/crstcntl/statnet.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/sesfield.h"
#include "baseline-engine/crstcntl/stblsol.h"
#include "baseline-engine/crstcntl/stocclst.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/mcdb/mcdbutil.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace statnet_impl {

// Tags passed to trace_error, so a failure shows which stage it came from: planner, candidates,
// weights, forest or queries.
const char* const kModule = "STATNET";
const char* const kAdjModule = "STATADJ";
const char* const kWeightModule = "blweight";
const char* const kGraphModule = "STATGRPH";
const char* const kQueryModule = "STATQRY";

// One queued occupation. The heap moves slot numbers, not these records, so a slot number stays
// valid while its item is queued. Item 0 can mark a free slot because pq_insert refuses items
// below 1.
struct Slot {
    std::int32_t item;  // 0: free
    double key;
};

// A binary min-heap with two indirections. heap and position are inverse maps: heap[position[s]]
// == s for a queued slot s, which lets pq_change reach an item's place without a search. Positions
// 1 to top are in use, and the children of p are 2p and 2p + 1.
struct Queue {
    std::vector<Slot> slots;            // 0 is the sentinel
    std::vector<std::int32_t> heap;     // heap position -> slot; position 0 -> slot 0
    std::vector<std::int32_t> position; // slot -> heap position
    std::vector<std::int32_t> free;     // stack of free slots, the lowest on top
    // Indexed by item number and sized capacity + 1, so the capacity bounds the largest item
    // number as well as the number of items queued.
    std::vector<std::int32_t> slotOf;   // item -> its slot while queued (0: none)
    std::int32_t top = 0;
    bool ready = false;
};

// The working data of one plan: the candidate lists, the forest arrays and the queue. The
// candidate lists and the forest are allocated and freed separately, so each part keeps its own
// count.
struct State {
    // Array of n + 1 list heads indexed by occupation number. Entry 0 stays empty because
    // occupations count from 1.
    AdjacencyNode** heads = nullptr;
    std::int32_t n = 0;
    // Occupation to its tree parent, with 0 for a root. The 16-bit type limits the occupation
    // numbers a plan can hold.
    std::uint16_t* parent = nullptr;
    std::uint16_t* visitOrder = nullptr;
    // Tree state per occupation while the forest grows: -DBL_MAX is not reached yet, another
    // negative value is minus the weight of the best link so far, 0.0 is a root in the tree, and a
    // positive value is the weight of the link that joined it.
    double* key = nullptr;
    // The finished forest in visit order, counted from 0, while the other forest arrays count from
    // 1. An unused entry is {0, 0}.
    VisitEntry* visits = nullptr;
    std::int32_t nodes = 0;  // entries of the forest arrays (n)
    std::int32_t visited = 0;
    Queue queue;
};

// The functions here work on this single instance, so a new plan replaces the previous one and two
// plans cannot exist side by side.
State& state()
{
    static State s;
    return s;
}

double keyAt(const Queue& q, std::int32_t position) { return q.slots[static_cast<std::size_t>(q.heap[static_cast<std::size_t>(position)])].key; }

// Swaps two heap entries and then rewrites position for both slots. The second step reads the heap
// after the swap, so the order matters: otherwise the two maps would stop being inverses.
void swapPositions(Queue& q, std::int32_t a, std::int32_t b)
{
    std::swap(q.heap[static_cast<std::size_t>(a)], q.heap[static_cast<std::size_t>(b)]);
    q.position[static_cast<std::size_t>(q.heap[static_cast<std::size_t>(a)])] = a;
    q.position[static_cast<std::size_t>(q.heap[static_cast<std::size_t>(b)])] = b;
}

// The station name of an occupation ("" when it cannot be read).
std::string stationOf(std::int32_t occupation)
{
    OccupationInfo info{};
    if (statqry_occupation_info(occupation, &info) != 0) return std::string();
    // The length is bounded by the field size, so a name that fills the array without a terminator
    // is not read past its end.
    return std::string(info.station, strnlen(info.station, sizeof info.station));
}

std::string timeText(const GpsTime& t)
{
    char text[32];
    return format_time_text(text, t.week, t.seconds, 48);
}

}  // namespace statnet_impl

// Returned by reference: what a caller assigns here is what segmentFacts calls when a segment has
// no stored position.
StaticEstimator& static_estimator()
{
    static StaticEstimator e;
    return e;
}

// Assigns a default-constructed value to the same object, so references obtained earlier stay
// valid and see the reset.
void static_estimator_reset() { static_estimator() = StaticEstimator{}; }

// ---- the queue

int pq_init(std::int32_t capacity)
{
    using namespace statnet_impl;
    Queue& q = statnet_impl::state().queue;
    q = Queue{};
    if (capacity < 0) return 0;
    try {
        const std::size_t c = static_cast<std::size_t>(capacity) + 1;
        q.slots.assign(c, Slot{0, 0.0});
        q.heap.assign(c, 0);
        q.position.assign(c, 0);
        q.slotOf.assign(c, 0);
        // Reserving the full size here means that returning a slot in pq_pop_min does not have to
        // allocate.
        q.free.reserve(c);
        // Slots are handed out 1, 2, 3 ...: the lowest on the top of the stack.
        for (std::int32_t s = capacity; s >= 1; --s) q.free.push_back(s);
    } catch (...) {
        q = Queue{};
        return 0;
    }
    q.ready = true;
    return 1;
}

void pq_free() { statnet_impl::state().queue = statnet_impl::Queue{}; }

int pq_empty() { return statnet_impl::state().queue.top == 0 ? 1 : 0; }

// Swaps the entry with its parent at position / 2 until the parent's key is smaller or the root is
// reached; an entry at 5 is compared with 2, then 1. A tie swaps too, so a new item rises above
// those of equal key on its path.
void pq_sift_up(std::int32_t position)
{
    using namespace statnet_impl;
    Queue& q = statnet_impl::state().queue;
    // Above every parent whose key is greater or equal: the sentinel's 0.0 stops the walk.
    while (position > 1 && keyAt(q, position / 2) >= keyAt(q, position)) {
        swapPositions(q, position, position / 2);
        position /= 2;
    }
}

// Moves an entry down past its smaller child until neither child is smaller. With keys 7, 3, 4 at
// positions 1 to 3, the 7 changes places with the 3 at position 2. Equal keys do not move.
void pq_sift_down(std::int32_t position)
{
    using namespace statnet_impl;
    Queue& q = statnet_impl::state().queue;
    while (2 * position <= q.top) {
        std::int32_t child = 2 * position;
        // The test against top comes first because the last parent may have no right child.
        if (child < q.top && keyAt(q, child) > keyAt(q, child + 1)) ++child;
        if (!(keyAt(q, position) > keyAt(q, child))) break;
        swapPositions(q, position, child);
        position = child;
    }
}

// Places the item behind the last heap entry and sifts it up. The item must not be queued already:
// a second insert would redirect slotOf and leave the first slot in the heap. pq_offer makes that
// check.
void pq_insert(std::int32_t item, double key)
{
    using namespace statnet_impl;
    Queue& q = statnet_impl::state().queue;
    if (!q.ready || q.free.empty() || item <= 0 || static_cast<std::size_t>(item) >= q.slotOf.size()) {
        trace_error(kGraphModule, __LINE__);
        return;
    }
    const std::int32_t slot = q.free.back();
    q.free.pop_back();
    q.slots[static_cast<std::size_t>(slot)] = Slot{item, key};
    q.slotOf[static_cast<std::size_t>(item)] = slot;
    q.heap[static_cast<std::size_t>(++q.top)] = slot;
    q.position[static_cast<std::size_t>(slot)] = q.top;
    pq_sift_up(q.top);
}

// Returns the slot, not the heap position; 0 covers both an item that is not queued and one out of
// range.
std::int32_t pq_find(std::int32_t item)
{
    using namespace statnet_impl;
    const Queue& q = statnet_impl::state().queue;
    if (item <= 0 || static_cast<std::size_t>(item) >= q.slotOf.size()) return 0;
    return q.slotOf[static_cast<std::size_t>(item)];
}

// Overwrites the key and restores heap order in the one direction that can be broken. An item that
// is not queued is ignored.
void pq_change(std::int32_t item, double key)
{
    using namespace statnet_impl;
    Queue& q = statnet_impl::state().queue;
    const std::int32_t slot = pq_find(item);
    if (!slot) return;
    const double old = q.slots[static_cast<std::size_t>(slot)].key;
    q.slots[static_cast<std::size_t>(slot)].key = key;
    if (key < old) pq_sift_up(q.position[static_cast<std::size_t>(slot)]);
    else if (key > old) pq_sift_down(q.position[static_cast<std::size_t>(slot)]);
}

// Queues the item, or lowers its key if it is already waiting. Returns 1 when the offered key was
// taken, which tells statgrph_grow_tree to record the new parent. An equal or larger key returns 0
// and changes nothing: offering 9 to an item waiting at 5 keeps the 5.
int pq_offer(std::int32_t item, double key)
{
    using namespace statnet_impl;
    Queue& q = statnet_impl::state().queue;
    const std::int32_t slot = pq_find(item);
    if (!slot) {
        pq_insert(item, key);
        return pq_find(item) ? 1 : 0;
    }
    if (q.slots[static_cast<std::size_t>(slot)].key <= key) return 0;
    pq_change(item, key);
    return 1;
}

// Removes the root, moves the last entry into its place and sifts that down. Returns 0 when the
// queue is empty, which cannot be confused with an item since items start at 1.
std::int32_t pq_pop_min()
{
    using namespace statnet_impl;
    Queue& q = statnet_impl::state().queue;
    if (q.top == 0) return 0;
    const std::int32_t slot = q.heap[1];
    const std::int32_t item = q.slots[static_cast<std::size_t>(slot)].item;
    // The item was read above because this clears the slot. slotOf is cleared with it, so pq_find
    // no longer reports the item and a later pq_offer would queue it afresh.
    q.slots[static_cast<std::size_t>(slot)] = Slot{0, 0.0};
    q.slotOf[static_cast<std::size_t>(item)] = 0;
    q.free.push_back(slot);
    q.heap[1] = q.heap[static_cast<std::size_t>(q.top)];
    q.position[static_cast<std::size_t>(q.heap[1])] = 1;
    q.heap[static_cast<std::size_t>(q.top)] = 0;
    --q.top;
    // When the last entry was also the root, the queue is now empty and there is nothing to sift.
    if (q.top > 0) pq_sift_down(1);
    return item;
}

// ---- candidates

void statadj_free()
{
    using namespace statnet_impl;
    State& s = statnet_impl::state();
    if (!s.heads) return;
    // The bound is inclusive because the array holds n + 1 heads.
    for (std::int32_t i = 0; i <= s.n; ++i)
        for (AdjacencyNode* node = s.heads[i]; node;) {
            AdjacencyNode* next = node->next;
            std::free(node);
            node = next;
        }
    std::free(s.heads);
    s.heads = nullptr;
    s.n = 0;
}

// Replaces any existing lists with n empty ones; calloc supplies the null heads. On failure there
// are no lists and n is 0.
int statadj_alloc(std::int32_t n)
{
    using namespace statnet_impl;
    statadj_free();
    State& s = statnet_impl::state();
    s.heads = static_cast<AdjacencyNode**>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(AdjacencyNode*)));
    if (!s.heads) return -1;
    s.n = n;
    return 0;
}

AdjacencyNode** statadj_get(std::int32_t* n)
{
    using namespace statnet_impl;
    if (n) *n = statnet_impl::state().n;
    return statnet_impl::state().heads;
}

// Null means either no candidates or a number out of range; callers treat both as an empty list.
AdjacencyNode* statadj_list(std::int32_t occupation)
{
    using namespace statnet_impl;
    const State& s = statnet_impl::state();
    if (!s.heads || occupation < 0 || occupation > s.n) return nullptr;
    return s.heads[occupation];
}

// Adds one undirected candidate as two nodes, one at the front of each occupation's list. Walking
// all lists therefore meets a candidate twice, which statgrph_build_network and
// statqry_planned_baseline_count allow for.
int statadj_add(std::uint16_t a, std::uint16_t b, double weight)
{
    using namespace statnet_impl;
    State& s = statnet_impl::state();
    if (!s.heads || a < 1 || b < 1 || a > s.n || b > s.n) return trace_error(kAdjModule, __LINE__), -1;
    auto* na = static_cast<AdjacencyNode*>(std::malloc(sizeof(AdjacencyNode)));
    auto* nb = static_cast<AdjacencyNode*>(std::malloc(sizeof(AdjacencyNode)));
    // Both nodes are allocated before either is linked, so a failure cannot leave a candidate
    // visible from one end alone.
    if (!na || !nb) {
        std::free(na);
        std::free(nb);
        return trace_error(kAdjModule, __LINE__), -1;
    }
    *na = AdjacencyNode{b, weight, s.heads[a]};
    s.heads[a] = na;
    *nb = AdjacencyNode{a, weight, s.heads[b]};
    s.heads[b] = nb;
    return 0;
}

int statsv_static_pair(const SpanPair* pair)
{
    return pair && pair->firstKind == SEGMENT_STATIC && pair->secondKind == SEGMENT_STATIC ? 1 : 0;
}

// Compares the observation files two by two and turns overlapping static spans into weighted
// candidates. Returns 0, -1 on failure, or the nonzero code of blweight_compute. An early stop
// leaves the candidates added so far in the lists until the next statadj_free.
int statadj_build()
{
    using namespace statnet_impl;
    std::int32_t n = 0;
    stocclst_get_list(&n);
    // The lists are allocated before the file count is tested, so a session with a single file
    // still ends with valid, empty lists.
    if (statadj_alloc(n) != 0) return trace_error(kAdjModule, __LINE__), -1;
    const auto* c = current_controls();
    const GpsTime start = c->StartTime, stop = c->StopTime;
    const std::int16_t files = mcqcdb_count();
    if (files <= 1) return 0;
    std::vector<std::uint32_t> ids(static_cast<std::size_t>(files));
    std::int16_t count = 0;
    if (mcqcdb_list(ids.data(), &count) != 0) return trace_error(kAdjModule, __LINE__), -1;
    for (std::int16_t i = 0; i < count; ++i)
        for (std::int16_t j = static_cast<std::int16_t>(i + 1); j < count; ++j) {
            LList* list = mcdbsegp_overlaps(ids[static_cast<std::size_t>(i)], ids[static_cast<std::size_t>(j)], start, stop);
            if (!list) continue;
            for (SpanPair* p = mcdbsegp_span_list_move(list, LLIST_FIRST); p; p = mcdbsegp_span_list_move(list, LLIST_NEXT)) {
                if (!statsv_static_pair(p)) continue;
                const std::int32_t a = stocclst_find_segment(p->firstSegment);
                const std::int32_t b = stocclst_find_segment(p->secondSegment);
                // Leaves the span loop, not the function: the remaining spans of this file pair
                // are skipped and the list is still freed below.
                if (a < 0 || b < 0) break;
                double weight = 0.0;
                if (int rc = blweight_compute(p->firstSegment, p->secondSegment, &weight); rc != 0) {
                    mcdbsegp_span_list_free(list);
                    // A code other than -1, such as a cancelled position computation, is passed on
                    // without an error trace.
                    if (rc == -1) trace_error(kAdjModule, __LINE__);
                    return rc;
                }
                // An accepted pair weighs at least 1.0, so exactly 0.0 means that a position was
                // lacking or the common time was too short.
                if (weight == 0.0) continue;
                if (statadj_add(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), weight) != 0) {
                    mcdbsegp_span_list_free(list);
                    return -1;
                }
            }
            mcdbsegp_span_list_free(list);
        }
    return 0;
}

// ---- weights

namespace statnet_impl {

struct SegmentFacts {
    std::uint32_t file = 0;
    GpsTime start{}, stop{};
    char station[21] = {};
    PositionRecord position{};
};

// The segment's file, span, station and best position: 0 with *found, 1 cancelled, or -1.
int segmentFacts(std::int32_t id, SegmentFacts* f, bool* found)
{
    *found = false;
    McdbRecordSet* set = mcdbseg_open(-1, MCDB_READ);
    if (!set) return trace_error(kWeightModule, __LINE__), -1;
    McdbNode* node = mcdbseg_find_by_key(set, id);
    std::int32_t file = 0;
    const bool read = node && mcdbseg_get_field(node, 2, &file) == 0 && mcdbseg_get_field(node, 7, &f->start) == 0 &&
                      mcdbseg_get_field(node, 8, &f->stop) == 0 && mcdbseg_get_field(node, 6, f->station) == 0;
    // The set is closed before the result is tested, so the error path does not leave it open. It
    // also stays closed during the position computation, which needs the values copied into f and
    // not the node.
    mcdbseg_close(set);
    if (!read) return trace_error(kWeightModule, __LINE__), -1;
    f->file = static_cast<std::uint32_t>(file);
    if (mcdbcdbp_best_position(f->file, &f->start, &f->position, nullptr, nullptr, nullptr) == 0) {
        *found = true;
        return 0;
    }
    // No stored position: an absolute position over the occupation's span, stored with the
    // segment so that the next plan finds it.
    log_printf(5, res_string(24011), f->station);
    progress_open(res_string(24000), f->station, 1, 1);
    progress_update(0, nullptr);
    std::int32_t available = 0;
    std::uint32_t solution = 0;
    PositionRecord p{};
    const std::int16_t rc = static_estimator().absolute_position(0, f->start, f->stop, f->file, 1, &available, &solution, &p);
    // Hidden before the return code is looked at, so the progress display also goes away after a
    // failure or a cancel.
    progress_hide();
    if (rc != 0) return rc;
    if (!available) return 0;
    set = mcdbseg_open(-1, MCDB_WRITE);
    if (!set) return trace_error(kWeightModule, __LINE__), -1;
    // The node is looked up again because the earlier one belonged to the set that was closed.
    node = mcdbseg_find_by_key(set, id);
    const bool stored = node && mcdbseg_set_field(node, 27, &p) == 0 && mcdbseg_write(set, node) == 0;
    mcdbseg_close(set);
    if (!stored) return trace_error(kWeightModule, __LINE__), -1;
    // f and *found are filled after the write succeeds, so a position that could not be stored
    // ends the call with -1 and is not used for this plan alone.
    f->position = p;
    *found = true;
    return 0;
}

}  // namespace statnet_impl

// Weighs a pair by the distance between its positions over its common time, so short baselines
// with long common occupations are preferred. A return of 0 with weight 0.0 means no candidate; a
// missing position for A ends the call before B is read.
int blweight_compute(std::int32_t segmentA, std::int32_t segmentB, double* weight)
{
    using namespace statnet_impl;
    if (!weight) return trace_error(kWeightModule, __LINE__), -1;
    *weight = 0.0;
    SegmentFacts a, b;
    bool found = false;
    if (int rc = segmentFacts(segmentA, &a, &found); rc != 0 || !found) return rc;
    if (int rc = segmentFacts(segmentB, &b, &found); rc != 0 || !found) return rc;
    const double dx = a.position.x - b.position.x, dy = a.position.y - b.position.y, dz = a.position.z - b.position.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    GpsTime s{}, e{};
    if (gps_time_overlap(&a.start, &a.stop, &b.start, &b.stop, &s, &e) != 0) return trace_error(kWeightModule, __LINE__), -1;
    double t = gps_time_diff(&e, &s);
    // A common time equal to the minimum passes; a shorter one gives a warning and no candidate.
    if (static_cast<double>(current_controls()->MinOccupationTime) > t) {
        log_printf(LOG_WARNING, res_string(24012), a.station, b.station, static_cast<int>(s.week), s.seconds, t);
        return 0;
    }
    // Keeps a very short or zero overlap from dividing by a value near zero. For d = 3000 and t =
    // 3600 the weight is 834.33, and halving t to 1800 raises it to 1667.67. The added 1.0 keeps
    // the weight of coinciding positions above the 0.0 that means no candidate.
    if (t < 1.0) t = 1.0;
    *weight = 1000.0 * d / t + 1.0;
    return 0;
}

// ---- the forest

void statgrph_free()
{
    using namespace statnet_impl;
    State& s = statnet_impl::state();
    std::free(s.parent);
    std::free(s.visitOrder);
    std::free(s.key);
    std::free(s.visits);
    s.parent = s.visitOrder = nullptr;
    s.key = nullptr;
    s.visits = nullptr;
    s.nodes = 0;
    s.visited = 0;
    statstn_free();
}

int statgrph_alloc(std::int32_t n)
{
    using namespace statnet_impl;
    statgrph_free();
    State& s = statnet_impl::state();
    // One entry more than n because occupation numbers index these arrays directly from 1.
    const std::size_t c = static_cast<std::size_t>(n) + 1;
    s.parent = static_cast<std::uint16_t*>(std::calloc(c, sizeof(std::uint16_t)));
    s.visitOrder = static_cast<std::uint16_t*>(std::calloc(c, sizeof(std::uint16_t)));
    s.key = static_cast<double*>(std::calloc(c, sizeof(double)));
    s.visits = static_cast<VisitEntry*>(std::calloc(c, sizeof(VisitEntry)));
    if (!s.parent || !s.visitOrder || !s.key || !s.visits) {
        statgrph_free();
        return trace_error(kGraphModule, __LINE__), -1;
    }
    s.nodes = n;
    if (statstn_create() != 0) {
        statgrph_free();
        return trace_error(kGraphModule, __LINE__), -1;
    }
    return 0;
}

// Gives the visit list and its length. The length is 0 when there is no forest, so a loop over it
// needs no separate null case.
VisitEntry* statgrph_get_visits(std::int32_t* n)
{
    using namespace statnet_impl;
    if (n) *n = statnet_impl::state().visits ? statnet_impl::state().nodes : 0;
    return statnet_impl::state().visits;
}

const double* statgrph_keys() { return statnet_impl::state().key; }

// Grows one minimum spanning tree by Prim's method. With links 1-2 of weight 5, 1-3 of 9 and 2-3
// of 4, root 1 offers 2 at 5 and 3 at 9; visiting 2 then lowers 3 to 4 and makes 2 its parent. The
// final keys are 0, 5 and 4. The queue must be initialised first.
int statgrph_grow_tree(std::uint16_t root)
{
    using namespace statnet_impl;
    State& s = statnet_impl::state();
    // The root is alone in the queue, so DBL_MAX does not delay it. It is also the negation of the
    // unvisited key, which is how the root is recognised after the pop.
    if (pq_offer(root, DBL_MAX)) s.parent[root] = 0;
    while (!pq_empty()) {
        const std::int32_t c = pq_pop_min();
        if (statstn_add_occupation(c) != 0) {
            trace_error(kGraphModule, __LINE__);
            // The tree ends here. What waits in the queue keeps its tree key, so no later root
            // takes it: those occupations stay out of the forest (the plan goes on without them).
            while (!pq_empty()) pq_pop_min();
            return -1;
        }
        s.visitOrder[++s.visited] = static_cast<std::uint16_t>(c);
        // Turning the key positive marks the occupation as in the tree, so the negative test below
        // skips it when a neighbour links back. The root's DBL_MAX becomes 0.0 because no link
        // joined it.
        s.key[c] = -s.key[c];
        if (s.key[c] == DBL_MAX) s.key[c] = 0.0;
        for (AdjacencyNode* node = statadj_list(c); node; node = node->next) {
            const std::uint16_t v = node->neighbour;
            // The sign test must come before pq_offer: an occupation already popped is no longer
            // queued, and the offer would put it in a second time.
            if (s.key[v] < 0.0 && pq_offer(v, node->weight)) {
                s.key[v] = -node->weight;
                s.parent[v] = static_cast<std::uint16_t>(c);
            }
        }
    }
    return 0;
}

// Fills the visit list from the chosen network form. Choice 3 hangs the occupations directly on
// occupation 1, and other choices grow one tree per connected set of candidates. A failed station
// entry makes the result -1, but the visit list is still written.
int statgrph_span_forest()
{
    using namespace statnet_impl;
    State& s = statnet_impl::state();
    if (!s.parent) return trace_error(kGraphModule, __LINE__), -1;
    const std::int32_t n = s.nodes;
    s.visited = 0;
    int rc = 0;
    if (current_controls()->StaticNetwork == 3) {
        for (std::int32_t i = 1; i <= n; ++i) {
            s.visitOrder[i] = 0;
            s.parent[i] = 0;
            // An occupation without candidates keeps visitOrder 0 and so becomes an empty {0, 0}
            // entry at its own place in the list.
            if (!statadj_list(i)) continue;
            s.parent[i] = static_cast<std::uint16_t>(i == 1 ? 0 : 1);
            s.visitOrder[i] = static_cast<std::uint16_t>(i);
            if (statstn_add_occupation(i) != 0) {
                trace_error(kGraphModule, __LINE__);
                rc = -1;
            }
        }
    } else {
        // Items run up to n, so n + 1 leaves one place spare and gives a nonzero capacity even for
        // n = 0.
        if (!pq_init(n + 1)) return trace_error(kGraphModule, __LINE__), -1;
        for (std::int32_t i = 1; i <= n; ++i) {
            s.visitOrder[i] = 0;
            s.parent[i] = 0;
            s.key[i] = -DBL_MAX;
        }
        // An occupation still at -DBL_MAX was not reached from an earlier root and starts its own
        // tree. One without candidates becomes a tree of a single entry.
        for (std::int32_t r = 1; r <= n; ++r)
            if (s.key[r] == -DBL_MAX && statgrph_grow_tree(static_cast<std::uint16_t>(r)) != 0) rc = -1;
        pq_free();
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::uint16_t c = s.visitOrder[i];
        // Stores the parent beside the occupation so that readers can walk the forest without the
        // two arrays behind it. A tree's root comes before its members, which the network builder
        // and the tree queries depend on.
        s.visits[i - 1] = VisitEntry{static_cast<std::uint16_t>(c ? s.parent[c] : 0), c};
    }
    return rc;
}

// Intersects the two occupations and then the planning window. Spans 100-500 and 300-900 share
// 300-500, and a window of 400-1000 cuts that to 400-500. Returns 0 with the span, 1 when no
// common time is left, or -1 for a bad number or a missing table.
int statgrph_common_span(std::int32_t a, std::int32_t b, GpsTime* start, GpsTime* stop)
{
    using namespace statnet_impl;
    std::int32_t n = 0;
    const StaticOccupation* table = stocclst_get_list(&n);
    if (!table || a < 1 || b < 1 || a > n || b > n) return trace_error(kGraphModule, __LINE__), -1;
    GpsTime s{}, e{};
    if (gps_time_overlap(&table[a].start, &table[a].stop, &table[b].start, &table[b].stop, &s, &e) != 0) return 1;
    const auto* c = current_controls();
    if (gps_time_overlap(&s, &e, &c->StartTime, &c->StopTime, start, stop) != 0) return 1;
    return 0;
}

namespace statnet_impl {

// Stretches the group's span to include the given one. newGroup starts it reversed, with the
// latest time as start and zero as stop, so the first baseline sets both ends.
void widen(StaticGroup* g, const GpsTime& start, const GpsTime& stop)
{
    if (gps_time_diff(&start, &g->start) < 0) g->start = start;
    if (gps_time_diff(&stop, &g->stop) > 0) g->stop = stop;
}

// Appends {from, to, common span} unless the two share no time in the window: 0, 1 left out, -1.
int appendBaseline(StaticGroup* g, std::int32_t from, std::int32_t to)
{
    StaticBaseline b{static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to), {}, {}, 0};
    const int rc = statgrph_common_span(from, to, &b.start, &b.stop);
    if (rc != 0) return rc;
    if (!darray_append(g->baselines, &b, sizeof b, 1)) return trace_error(kGraphModule, __LINE__), -1;
    // Done after the append, so a baseline that was left out does not stretch the group.
    widen(g, b.start, b.stop);
    return 0;
}

// Drops an empty group, empties one for choice 4, and appends it. 0 or -1.
int closeGroup(DArray* table, StaticGroup* g, bool* open, int choice)
{
    if (!*open) return 0;
    *open = false;
    if (darray_count(g->baselines) == 0) {
        darray_free(g->baselines);
        g->baselines = nullptr;
        return 0;
    }
    // Cleared after the empty test above, so for choice 4 a group that had baselines still enters
    // the table with its reference and span but without those baselines.
    if (choice == 4) darray_clear(g->baselines);
    if (!darray_append(table, g, sizeof *g, 1)) {
        darray_free(g->baselines);
        g->baselines = nullptr;
        return trace_error(kGraphModule, __LINE__), -1;
    }
    return 0;
}

StaticGroup newGroup(std::int16_t number)
{
    StaticGroup g{};
    g.number = number;
    g.start = GPS_TIME_LATEST;
    g.stop = GPS_TIME_ZERO;
    g.enabled = 1;
    return g;
}

}  // namespace statnet_impl

void statgrph_free_network() { stblsol_free_network(); }

void statgrph_release() { stblsol_free_network(); }

// Walks the visit list and opens a group at each root; the entries that follow add baselines to it
// until the next root. Choice 1 takes the candidates themselves, while other choices take the
// parent links. The previous network is released first.
int statgrph_build_network()
{
    using namespace statnet_impl;
    State& s = statnet_impl::state();
    stblsol_free_network();
    DArray* table = darray_new(0);
    if (!table) return trace_error(kGraphModule, __LINE__), -1;
    const int choice = current_controls()->StaticNetwork;
    std::unordered_set<std::uint32_t> taken;
    StaticGroup g{};
    bool open = false;
    std::int16_t groups = 0;
    // Frees the baselines of a group still open, then installs the partial table as the network so
    // that stblsol_free_network releases it with the groups already appended. closeGroup clears
    // open first, so baselines it has handled are not freed twice here.
    auto fail = [&](int line) {
        if (open && g.baselines) darray_free(g.baselines);
        stblsol_set_network(table);
        stblsol_free_network();
        return trace_error(kGraphModule, line), -1;
    };
    for (std::int32_t i = 0; s.visits && i < s.nodes; ++i) {
        const VisitEntry& v = s.visits[i];
        if (v.occupation == 0) continue;
        // A root ends the group before it. The last group has no root after it and is closed
        // behind the loop.
        if (v.parent == 0) {
            if (closeGroup(table, &g, &open, choice) != 0) return fail(__LINE__);
            g = newGroup(++groups);
            g.baselines = darray_new(0);
            if (!g.baselines) return fail(__LINE__);
            open = true;
            char station[21] = {};
            if (mcdbutil_segment_station(static_cast<std::uint32_t>(stocclst_segment_id(v.occupation)), station))
                std::memcpy(g.reference, station, sizeof station);
        }
        // A baseline with no group open (a radial plan whose occupation 1 has no candidates) is
        // left out, as is one whose two occupations share no time.
        if (!open) continue;
        if (choice == 1) {
            for (AdjacencyNode* node = statadj_list(v.occupation); node; node = node->next) {
                const std::uint32_t lo = std::min<std::uint32_t>(v.occupation, node->neighbour);
                const std::uint32_t hi = std::max<std::uint32_t>(v.occupation, node->neighbour);
                // A candidate appears in the lists of both occupations, so the pair is keyed with
                // the smaller number in the high half: 3 and 7 give 3 * 65536 + 7 = 196615 from
                // either side. A pair left out for lack of common time is remembered too and is
                // not tried again.
                if (!taken.insert(lo << 16 | hi).second) continue;
                // A result of 1 means no common time and is accepted; a negative one stops the
                // build.
                if (appendBaseline(&g, v.occupation, node->neighbour) < 0) return fail(__LINE__);
            }
        } else if (v.parent != 0) {
            if (appendBaseline(&g, v.parent, v.occupation) < 0) return fail(__LINE__);
        }
    }
    if (closeGroup(table, &g, &open, choice) != 0) return fail(__LINE__);
    stblsol_set_network(table);
    return 0;
}

// ---- logs

int statnet_log_candidates()
{
    using namespace statnet_impl;
    const State& s = statnet_impl::state();
    if (!s.heads) return -1;
    log_printf(9, "Baseline Network:\n");
    for (std::int32_t i = 1; i <= s.n; ++i) {
        log_printf(9, "%20s ->", stationOf(i).c_str());
        bool first = true;
        for (AdjacencyNode* node = s.heads[i]; node; node = node->next) {
            log_printf(9, "%s%20s (%.2f)\n", first ? " " : "                        ", stationOf(node->neighbour).c_str(),
                       node->weight);
            first = false;
        }
        log_printf(9, "\n");
    }
    return 0;
}

int statnet_log_stations()
{
    EngineList* stations = statstn_get_list();
    if (!stations) return -1;
    std::int32_t n = 0;
    const StaticOccupation* table = stocclst_get_list(&n);
    for (auto* st = static_cast<StationOccupations*>(list_first(stations, sizeof(StationOccupations))); st;
         st = static_cast<StationOccupations*>(list_next(stations, sizeof(StationOccupations)))) {
        log_printf(10, "Station: %s\n", st->name);
        for (ListNode* node = st->occupations ? st->occupations->head : nullptr; node; node = node->next) {
            const auto* e = static_cast<const OccupationEntry*>(node->data);
            // Entries that do not index the occupation table are skipped, and valid numbers start
            // at 1.
            if (!table || e->number < 1 || e->number > n) continue;
            const StaticOccupation& o = table[e->number];
            log_printf(10, "\tFrom: %d %.2f\tTo: %d %.2f\n", o.start.week, o.start.seconds, o.stop.week, o.stop.seconds);
        }
    }
    log_printf(10, "\n");
    return 0;
}

// Prints the forest as baselines from parent to child, numbered on across trees. It reads the
// visit list, so it has to follow statgrph_span_forest.
int statnet_log_independent()
{
    using namespace statnet_impl;
    const State& s = statnet_impl::state();
    std::int32_t n = 0;
    const StaticOccupation* table = stocclst_get_list(&n);
    if (!s.visits || !table) return -1;
    log_printf(9, "Best apriori independent network:");
    int baseline = 0;
    for (std::int32_t i = 0; i < s.nodes; ++i) {
        const VisitEntry& v = s.visits[i];
        if (v.occupation == 0 || v.occupation > n) continue;
        const StaticOccupation& o = table[v.occupation];
        if (v.parent == 0) {
            log_printf(9, "\nRef = %20s ", stationOf(v.occupation).c_str());
            log_printf(9, "Start= %s  Stop= %s\n\n", timeText(o.start).c_str(), timeText(o.stop).c_str());
            continue;
        }
        if (v.parent > n) continue;
        const StaticOccupation& p = table[v.parent];
        // The common span is the later start and the earlier stop. It comes from the two
        // occupations alone, so it can be wider than the span in the network table, which is also
        // cut to the planning window.
        const GpsTime& start = gps_time_diff(&o.start, &p.start) > 0 ? o.start : p.start;
        const GpsTime& stop = gps_time_diff(&o.stop, &p.stop) < 0 ? o.stop : p.stop;
        log_printf(9, "Baseline %d from %s to %s\n", ++baseline, stationOf(v.parent).c_str(),
                   stationOf(v.occupation).c_str());
        log_printf(9, "            Start= %s  Stop= %s\n", timeText(start).c_str(), timeText(stop).c_str());
    }
    log_printf(9, "\n");
    return 0;
}

// ---- plan queries

std::int32_t statqry_tree_count()
{
    std::int32_t n = 0;
    const VisitEntry* visits = statgrph_get_visits(&n);
    std::int32_t trees = 0;
    for (std::int32_t i = 0; visits && i < n; ++i)
        if (visits[i].parent == 0) ++trees;
    return trees;
}

// Size of tree t, counted from 1, as its root plus the entries up to the next parent of 0. Parents
// 0, 1, 1, 0, 4 give sizes 3 and 2. Returns 0 when t is out of range or there is no forest.
std::int32_t statqry_tree_size(std::int32_t t)
{
    std::int32_t n = 0;
    const VisitEntry* visits = statgrph_get_visits(&n);
    std::int32_t seen = 0;
    for (std::int32_t i = 0; visits && i < n; ++i) {
        // The counter advances on entries with parent 0 alone, because the first condition
        // short-circuits the second.
        if (visits[i].parent != 0 || ++seen != t) continue;
        std::int32_t size = 1;
        for (std::int32_t j = i + 1; j < n && visits[j].parent != 0; ++j) ++size;
        return size;
    }
    return 0;
}

std::int32_t statqry_tree_baseline_count(std::int32_t t)
{
    const int choice = current_controls()->StaticNetwork;
    if (choice != 2 && choice != 3 && choice != 5) return 0;
    const std::int32_t size = statqry_tree_size(t);
    // A tree with n occupations has n - 1 links, so a single occupation yields none.
    return size > 0 ? size - 1 : 0;
}

// For choice 1 the candidates are counted, and for the others the links of all trees are added up.
// It works from the lists and the forest, so baselines later dropped for lack of common time in
// the window are still included.
std::int32_t statqry_planned_baseline_count()
{
    using namespace statnet_impl;
    const State& s = statnet_impl::state();
    if (current_controls()->StaticNetwork == 1) {
        std::int32_t nodes = 0;
        for (std::int32_t i = 0; s.heads && i <= s.n; ++i)
            for (AdjacencyNode* node = s.heads[i]; node; node = node->next) ++nodes;
        // Each candidate has two nodes: three candidates make six nodes and give 3.
        return nodes / 2;
    }
    std::int32_t total = 0;
    const std::int32_t trees = statqry_tree_count();
    for (std::int32_t t = 1; t <= trees; ++t) total += statqry_tree_baseline_count(t);
    return total;
}

StaticBaseline* statqry_group_baseline(DArray* baselines, std::int32_t index)
{
    using namespace statnet_impl;
    if (!baselines) return trace_error(kQueryModule, __LINE__), nullptr;
    if (baselines->count == 0) return nullptr;
    // Tested before the range check, which would refuse -2 as negative. It asks the array for its
    // next entry in place of a fixed index.
    if (index == -2) return static_cast<StaticBaseline*>(darray_seek(baselines, DA_NEXT));
    if (index < 0 || index >= baselines->count) return nullptr;
    return static_cast<StaticBaseline*>(darray_seek(baselines, index));
}

// ---- the planner

namespace statnet_impl {

// The groups of the session's field sessions. 0 or -1.
int buildSessionNetwork()
{
    DArray* table = darray_new(0);
    if (!table) return trace_error(kModule, __LINE__), -1;
    // Installed while still empty, so the failure path below can release the table and the groups
    // appended so far with a single stblsol_free_network.
    stblsol_set_network(table);
    std::int16_t groups = 0;
    FieldSessionInfo f{};
    for (int more = session_first_field(&f); more == 0; more = session_next_field(&f)) {
        StaticGroup g = newGroup(++groups);
        std::snprintf(g.fieldSession, sizeof g.fieldSession, "%s", f.name);
        g.baselines = darray_new(0);
        bool failed = !g.baselines;
        for (std::int32_t k = 0; !failed && f.baselines && k < f.baselines->count; ++k) {
            const auto* fb = static_cast<const PlannedFieldBaseline*>(f.baselines->entries[k]->data);
            const std::int32_t from = stocclst_find_segment(fb->segmentA), to = stocclst_find_segment(fb->segmentB);
            OccupationInfo a{}, b{};
            if (statqry_occupation_info(from, &a) != 0 || statqry_occupation_info(to, &b) != 0) {
                failed = true;
                break;
            }
            StaticBaseline sb{static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to), {}, {}, fb->reference};
            if (gps_time_overlap(&a.start, &a.stop, &b.start, &b.stop, &sb.start, &sb.stop) != 0) continue;
            // Narrows the occupations' common span to the times planned for this baseline: a
            // common span of 300-900 with planned times 400-800 becomes 400-800. A planned time
            // outside the common span does not extend it.
            if (gps_time_diff(&fb->start, &sb.start) > 0) sb.start = fb->start;
            if (gps_time_diff(&fb->end, &sb.stop) < 0) sb.stop = fb->end;
            if (!darray_append(g.baselines, &sb, sizeof sb, 1)) {
                failed = true;
                break;
            }
            // The reference is the first station of the first baseline kept; later baselines find
            // the name set and leave it.
            if (!g.reference[0]) std::memcpy(g.reference, a.station, sizeof g.reference);
            widen(&g, sb.start, sb.stop);
        }
        // Released before the failure test, so the field session's data is freed on both paths and
        // before session_next_field fills f again.
        session_free_field_info(&f);
        if (!failed && !darray_append(table, &g, sizeof g, 1)) failed = true;
        if (failed) {
            if (g.baselines) darray_free(g.baselines);
            stblsol_free_network();
            return trace_error(kModule, __LINE__), -1;
        }
    }
    return 0;
}

}  // namespace statnet_impl

// Runs the stages in order: candidates, then either the field sessions or the forest, logs and
// network table. The occupation list must exist beforehand; without one the call returns 0 and
// leaves any earlier plan in place. Returns 0, -1 on failure, or the code of a cancelled weight
// computation.
int statnet_plan()
{
    using namespace statnet_impl;
    std::int32_t n = 0;
    if (!stocclst_get_list(&n)) return 0;
    statgrph_free();
    statadj_free();
    if (int rc = statadj_build(); rc != 0) {
        if (rc == -1) trace_error(kModule, __LINE__);
        return rc;
    }
    FieldSessionInfo probe{};
    // The probe just tests whether the session has a field session, and its data is released at
    // once because buildSessionNetwork starts again from the first one.
    if (session_first_field(&probe) == 0) {
        session_free_field_info(&probe);
        stblsol_free_network();
        if (buildSessionNetwork() != 0) return trace_error(kModule, __LINE__), -1;
        // The controls are changed through a copy, and after the network was built, so a failed
        // build leaves StaticNetwork as it was.
        auto_control_t copy{};
        copy_current_controls(&copy);
        copy.StaticNetwork = 4;
        set_current_controls(&copy);
        return 0;
    }
    if (statgrph_alloc(n) != 0) return trace_error(kModule, __LINE__), -1;
    // A failure here is traced but does not end the plan: the visit list has been written as far
    // as it got, and the network is built from those occupations.
    if (statgrph_span_forest() != 0) trace_error(kModule, __LINE__);
    statnet_log_candidates();
    statnet_log_stations();
    statnet_log_independent();
    // Comes last because it reads both the visit list and, for choice 1, the candidate lists.
    // Neither is freed afterwards, so the plan queries can still use them.
    if (statgrph_build_network() != 0) return trace_error(kModule, __LINE__), -1;
    return 0;
}
