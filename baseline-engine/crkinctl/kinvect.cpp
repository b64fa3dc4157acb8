// The kinematic vector table: slots, their solution and part records, and the lookups other
// modules make in it.
#include "baseline-engine/crkinctl/kinvect.h"

#include "baseline-engine/crkinctl/kinlst.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/mcdb/mcdbsegp.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"

#include <cstdlib>
#include <cstring>

namespace kinvect_impl {

// Keeps the run's table of kinematic vectors and passes each new record on for display. A table of
// fixed capacity has to be made first; a vector then takes a slot, and solutions and parts are
// appended to that slot by vector id, stored first and shown afterwards. Readers get the live
// array, copies of slots, or flat item lists built from the table. Some lookups read the planned
// vector list instead of the table. A static object installs the lookups in the engine's shared
// entries at load, so other modules can call them through there.
const char* const kModule = "KINVECT";
constexpr std::int32_t kGrowth = 10;

KinVectDisplay defaults()
{
    KinVectDisplay d;
    d.solutionRows = blrprt_add_solution_rows;
    d.kinematicRow = blrprt_add_kinematic_row;
    d.notifyHost = report_solution;
    return d;
}

// Built on first use, so a call made during static initialisation already finds a filled display.
KinVectDisplay& display()
{
    static KinVectDisplay d = defaults();
    return d;
}

// The last used slot with the id, or null.
KinVector* find(std::int32_t id)
{
    KinVectorTable* t = kinvect_table();
    if (!t->entries) return nullptr;
    for (std::int32_t i = t->count - 1; i >= 0; --i)
        if (t->entries[i].id == id) return &t->entries[i];
    return nullptr;
}

// Makes room for one more record in an array of count records, in steps of ten.
template <typename T>
bool grow(T*& records, std::int16_t count)
{
    // Capacity is not stored but inferred from the count, so records must be added one at a time
    // through this check. Count 0 allocates 10, counts 1 to 9 fit, and count 10 enlarges to 20.
    if (count % kGrowth != 0 && records) return true;
    void* grown = std::realloc(records, sizeof(T) * static_cast<std::size_t>(count + kGrowth));
    // A failed realloc leaves the old block untouched, and records still points at it, so the
    // existing records survive.
    if (!grown) return false;
    records = static_cast<T*>(grown);
    return true;
}

bool stationary(std::uint8_t kind)
{
    return kind == 0 || kind == 1;
}

}  // namespace kinvect_impl

int kinvect_init(std::int32_t capacity)
{
    using namespace kinvect_impl;
    // The old table goes before the capacity is checked, so a rejected negative capacity discards
    // it as well.
    kinvect_free_all();
    if (capacity < 0) return trace_error(kModule, __LINE__), -1;
    KinVectorTable* t = kinvect_table();
    // Capacity 0 still allocates one slot, because calloc of nothing may return null and that
    // would read as having no table; kinvect_add still refuses, since the capacity stays 0. The
    // zeroing matters: grow and the record counts start from null pointers and zeros.
    t->entries = static_cast<KinVector*>(std::calloc(capacity > 0 ? static_cast<std::size_t>(capacity) : 1, sizeof(KinVector)));
    if (!t->entries) return trace_error(kModule, __LINE__), -1;
    t->capacity = capacity;
    t->count = 0;
    return 0;
}

int kinvect_add(std::int32_t id, std::int32_t base, std::int32_t rover)
{
    using namespace kinvect_impl;
    KinVectorTable* t = kinvect_table();
    // The slot array does not grow, so the capacity given to kinvect_init must cover each vector
    // of the run.
    if (!t->entries || t->count >= t->capacity) return trace_error(kModule, __LINE__), -1;
    KinVector& slot = t->entries[t->count++];
    slot.id = id;
    slot.base = base;
    slot.rover = rover;
    return 0;
}

int kinvect_add_solution(std::int32_t vectorId, std::int32_t solutionNumber, std::int32_t solutionId,
                         std::uint8_t kind)
{
    using namespace kinvect_impl;
    KinVector* v = find(vectorId);
    if (!v) return trace_error(kModule, __LINE__), -1;
    // The count is 16 bits wide; stopping at 32767 keeps the increment below from overflowing.
    if (v->solution_count == INT16_MAX || !grow(v->solutions, v->solution_count))
        return trace_error(kModule, __LINE__), -1;
    // Stored before it is shown, so a refused row returns -1 with the record still in the table,
    // and calling again would add it twice.
    v->solutions[v->solution_count++] = KinVectorSolution{kind, solutionNumber, solutionId};
    KinVectDisplay& d = display();
    if (kind == KINVECT_KINEMATIC) {
        // Index 0 denotes the whole-vector solution; parts are numbered from 1 in
        // kinvect_add_part.
        if (d.kinematicRow(solutionNumber, solutionId, 0, 0) != 0) return trace_error(kModule, __LINE__), -1;
        return 0;
    }
    // The count already includes the new record, so the vector's first solution gets style 2 and
    // later ones style 1.
    if (d.solutionRows(solutionNumber, solutionId, v->solution_count == 1 ? 2 : 1, 1) != 0)
        return trace_error(kModule, __LINE__), -1;
    if (kind == KINVECT_STATIC_INIT) d.notifyHost(solutionId, 1);
    return 0;
}

int kinvect_add_part(std::int32_t vectorId, std::int32_t solutionId, std::int32_t partKind)
{
    using namespace kinvect_impl;
    KinVector* v = find(vectorId);
    if (!v) return trace_error(kModule, __LINE__), -1;
    if (v->part_count == INT16_MAX || !grow(v->parts, v->part_count)) return trace_error(kModule, __LINE__), -1;
    v->parts[v->part_count++] = KinVectorPart{solutionId, partKind};
    KinVectDisplay& d = display();
    // The index runs over both part kinds: for span, stop, span the last row gets 3, whereas
    // partIndex gives it ordinal 2 among the spans.
    if (d.kinematicRow(vectorId, solutionId, v->part_count, partKind) != 0) return trace_error(kModule, __LINE__), -1;
    // The host takes a span as a kinematic solution (a row per epoch), a stop-and-go occupation as
    // a stored one.
    d.notifyHost(solutionId, partKind == KINVECT_PART_SPAN ? REPORT_KINEMATIC_SOLUTION : REPORT_STORED_SOLUTION);
    return 0;
}

// Hands out the table's own array, not a copy; the pointer is stale once kinvect_init has replaced
// the table.
std::int32_t kinvect_get_list(KinVector** out)
{
    if (!out) return trace_error(kinvect_impl::kModule, __LINE__), -1;
    KinVectorTable* t = kinvect_table();
    *out = t->entries;
    return t->count;
}

std::int32_t kinvect_count()
{
    return kinvect_table()->count;
}

int kinvect_get_entries(const std::int32_t* ids, std::int32_t n, KinVector* out)
{
    if (!ids || !out || n < 0) return trace_error(kinvect_impl::kModule, __LINE__), -1;
    const KinVectorTable* t = kinvect_table();
    // Starts at -1 without a table, so even a request for no ids reports that.
    int rc = t->entries ? 0 : -1;
    for (std::int32_t k = 0; k < n; ++k) {
        out[k] = KinVector{};
        bool found = false;
        for (std::int32_t i = 0; t->entries && i < t->capacity && !found; ++i)
            if (t->entries[i].id == ids[k]) {
                // A shallow copy: its solutions and parts pointers still belong to the table. The
                // caller must not free them, and a later append may move the arrays.
                out[k] = t->entries[i];
                found = true;
            }
        if (!found) rc = -1;
    }
    return rc;
}

int kinvect_contains(std::int32_t id)
{
    const KinVectorTable* t = kinvect_table();
    for (std::int32_t i = 0; t->entries && i < t->capacity; ++i)
        if (t->entries[i].id == id) return 1;
    return 0;
}

std::int32_t kinvect_count_static_pairs()
{
    std::int32_t pairs = 0;
    for (std::int32_t i = 0; i < kinlst_count(); ++i) {
        const KinListEntry* e = kinlst_at(i);
        if (!e || !e->pairs) continue;
        for (const LListNode* n = e->pairs->head; n; n = n->next) {
            const auto* p = static_cast<const SpanPair*>(n->element);
            // Kinds 0 and 1 together count, 0 and 2 do not.
            if (p && kinvect_impl::stationary(p->firstKind) && kinvect_impl::stationary(p->secondKind)) ++pairs;
        }
    }
    return pairs;
}

std::int32_t kinvect_planned_count()
{
    return kinlst_count();
}

void kinvect_set_display(const KinVectDisplay* display)
{
    // The parameter hides the function of the same name, hence the qualified call. The display is
    // copied, and its three functions are called without a check, so a replacement has to set them
    // all.
    kinvect_impl::display() = display ? *display : kinvect_impl::defaults();
}

namespace kinvect_impl {

// A number is known either as a vector's id or as the number of one of its stored solutions,
// whatever their kind.
int knowsNumber(std::uint32_t number)
{
    const KinVectorTable* t = kinvect_table();
    for (std::int32_t i = 0; t->entries && i < t->count; ++i) {
        const KinVector& v = t->entries[i];
        if (static_cast<std::uint32_t>(v.id) == number) return 1;
        for (std::int16_t k = 0; k < v.solution_count; ++k)
            if (static_cast<std::uint32_t>(v.solutions[k].solution_number) == number) return 1;
    }
    return 0;
}

// Answers whether the vector is known; the ordinal tells whether the part is. It counts from 1
// within the given kind: with stop 11, span 12, stop 13, asking for stop 13 gives 2, while asking
// for stop 12 gives 0.
int partIndex(std::int32_t vectorId, std::int32_t solutionId, int partKind, std::int32_t* ordinal)
{
    KinVector v{};
    if (kinvect_get_entries(&vectorId, 1, &v) != 0) return 0;
    std::int32_t counted = 0;
    if (ordinal) *ordinal = 0;
    for (std::int16_t k = 0; k < v.part_count; ++k) {
        if (v.parts[k].kind != partKind) continue;
        ++counted;
        if (v.parts[k].solution_id == solutionId) {
            if (ordinal) *ordinal = counted;
            break;
        }
    }
    return 1;
}

std::vector<KinResultItem> resultItems()
{
    std::vector<KinResultItem> items;
    const KinVectorTable* t = kinvect_table();
    for (std::int32_t i = 0; t->entries && i < t->count; ++i) {
        const KinVector& v = t->entries[i];
        const std::uint32_t files[2] = {static_cast<std::uint32_t>(v.base), static_cast<std::uint32_t>(v.rover)};
        // Known-vector initialisations and the whole-vector solution are left out. An
        // initialisation carries its own solution number, a part the vector's id. The third value
        // is 1 for an initialisation and for a stop alike; the fourth, 0 or 1, tells them apart.
        for (std::int16_t k = 0; k < v.solution_count; ++k)
            if (v.solutions[k].kind == KINVECT_STATIC_INIT)
                items.push_back({v.id, v.solutions[k].solution_id, 1, 0, {files[0], files[1]},
                                 static_cast<std::uint32_t>(v.solutions[k].solution_number)});
        for (std::int16_t k = 0; k < v.part_count; ++k)
            items.push_back({v.id, v.parts[k].solution_id, v.parts[k].kind, 1, {files[0], files[1]},
                             static_cast<std::uint32_t>(v.id)});
    }
    return items;
}

std::vector<KinPlanItem> planItems()
{
    std::vector<KinPlanItem> items;
    for (std::int32_t i = 0; i < kinlst_count(); ++i) {
        const KinListEntry* e = kinlst_at(i);
        if (!e) continue;
        items.push_back({{e->base, e->rover}, e->start, e->end, kinqry_init_count(e), kinqry_pair_count(e)});
    }
    return items;
}

// Resolves two kinds of number. If vectorId is a vector's id, solutionId must be one of its parts
// and is returned as it is. If it is the number of a static initialisation, solutionId is ignored
// and the stored id is returned: number 41 stored with id 9 gives 9. With no match the answer is
// 0.
std::uint32_t reportedSolution(std::uint32_t vectorId, std::uint32_t solutionId)
{
    const KinVectorTable* t = kinvect_table();
    for (std::int32_t i = 0; t->entries && i < t->count; ++i) {
        const KinVector& v = t->entries[i];
        if (static_cast<std::uint32_t>(v.id) == vectorId) {
            for (std::int16_t k = 0; k < v.part_count; ++k)
                if (static_cast<std::uint32_t>(v.parts[k].solution_id) == solutionId) return solutionId;
            // A slot matched by id is not searched for initialisations, but later slots still are.
            continue;
        }
        for (std::int16_t k = 0; k < v.solution_count; ++k)
            if (v.solutions[k].kind == KINVECT_STATIC_INIT &&
                static_cast<std::uint32_t>(v.solutions[k].solution_number) == vectorId)
                return static_cast<std::uint32_t>(v.solutions[k].solution_id);
    }
    return 0;
}

}  // namespace kinvect_impl

void kinvect_install_seams()
{
    using namespace kinvect_impl;
    FerrixSeams& s = ferrix_seams();
    s.kinvect_count_static_pairs = [] { return kinvect_count_static_pairs(); };
    s.kinvect_knows_number = knowsNumber;
    s.kinvect_part_index = partIndex;
    s.kinvect_result_items = resultItems;
    s.kinqry_plan_items = planItems;
    s.kinvect_reported_solution = reportedSolution;
}

namespace {
// Exists for its constructor's side effect: the entries are filled during static initialisation,
// before main runs.
struct KinvectInstaller {
    KinvectInstaller() { kinvect_install_seams(); }
} kinvectInstaller;
}  // namespace
