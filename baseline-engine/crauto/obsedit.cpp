// Observation edits: the seven edit tables and their span lists.
#include "baseline-engine/crauto/obsedit.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace obsedit_impl {

constexpr const char* kModule = "obsedit";
constexpr std::int32_t kBuckets = 11;
constexpr std::uint32_t kSpanSize = sizeof(EditSpan);

HTab* tables[OBSEDIT_TABLES] = {};

int fail(int line)
{
    trace_error(kModule, line);
    return -1;
}

void* keyOf(std::uint32_t id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }

// The pair ordered smaller first, compared as unsigned numbers.
void orderPair(std::int32_t a, std::int32_t b, std::uint32_t* first, std::uint32_t* second)
{
    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    *first = ua < ub ? ua : ub;
    *second = ua < ub ? ub : ua;
}

// The table's callback: the entry's block holds the address of the slot array.
void freeSlotsEntry(void* data)
{
    EditSlot* slots = nullptr;
    std::memcpy(&slots, data, sizeof slots);
    obsedit_free_slots(slots);
}

bool touches(const EditSpan& a, const EditSpan& b)
{
    return gps_time_overlap(&a.start, &a.end, &b.start, &b.end, nullptr, nullptr) == 0;
}

// Creates the table when it is missing; a failure frees every table.
HTab* ensureTable(int index)
{
    if (!tables[index]) {
        tables[index] = htab_create(kBuckets, HTAB_POINTER);
        if (!tables[index]) obsedit_free_all();
    }
    return tables[index];
}

EditSlot* findSlots(HTab* table, std::uint32_t first, std::uint32_t second)
{
    EditSlot* slots = nullptr;
    if (!table || !htab2_find(table, keyOf(first), keyOf(second), &slots)) return nullptr;
    return slots;
}

std::vector<EditSpan> readSpans(EngineList* list)
{
    std::vector<EditSpan> spans;
    spans.reserve(static_cast<size_t>(list_length(list)));
    for (ListNode* n = list->head; n; n = n->next)
        if ((n->size & ENTRY_SIZE_MASK) == kSpanSize) spans.push_back(*static_cast<const EditSpan*>(n->data));
    return spans;
}

// Replaces the list's spans; -1 when memory runs out (the list is then incomplete).
int writeSpans(EngineList* list, const std::vector<EditSpan>& spans)
{
    list_clear(list);
    for (const EditSpan& s : spans)
        if (!list_append_copy(list, &s, kSpanSize)) return -1;
    list->current = list->head;
    return 0;
}

void setBounds(EditSlot* slot, const std::vector<EditSpan>& spans)
{
    if (spans.empty()) {
        gps_time_clear(&slot->firstStart);
        gps_time_clear(&slot->lastEnd);
        return;
    }
    slot->firstStart = spans.front().start;
    slot->lastEnd = spans.back().end;
}

// Looks the time up in the list from the position the previous lookup left, moving in one
// direction only; true when a span encloses it.
bool searchList(EngineList* list, const GpsTime* time)
{
    ListNode* node = list->current ? list->current : list->head;
    int direction = 0;  // -1 backwards, 1 forwards
    bool found = false;
    while (node) {
        const auto* span = static_cast<const EditSpan*>(node->data);
        if (gps_time_compare(time, &span->start) < 0) {
            if (direction > 0 || !node->prev) break;
            direction = -1;
            node = node->prev;
        } else if (gps_time_compare(time, &span->end) > 0) {
            if (direction < 0 || !node->next) break;
            direction = 1;
            node = node->next;
        } else {
            found = true;
            break;
        }
    }
    if (node) list->current = node;
    return found;
}

}  // namespace obsedit_impl

using namespace obsedit_impl;

int obsedit_table_index(const ObsCode* code)
{
    if (!code) return OBSEDIT_TABLE_ALL;
    const bool isCode = code->kind == 1 || code->kind == 2;
    if (!isCode && code->kind != 4) return -1;
    if (code->combination == 1) return isCode ? OBSEDIT_TABLE_L1_CODE : OBSEDIT_TABLE_L1_PHASE;
    if (code->combination == 2) return isCode ? OBSEDIT_TABLE_L2_CODE : OBSEDIT_TABLE_L2_PHASE;
    return isCode ? OBSEDIT_TABLE_CODE : OBSEDIT_TABLE_PHASE;
}

int obsedit_apply(std::int32_t first, std::int32_t second, const ObsCode* code, std::int16_t sv, const GpsTime* start,
                  const GpsTime* end, int mode)
{
    if (!sv_valid(sv) || !start || !end) return fail(__LINE__);
    const int c = obsedit_table_index(code);
    if (c < 0) return fail(__LINE__);
    std::uint32_t a = 0, b = 0;
    orderPair(first, second, &a, &b);
    const auto ia = static_cast<std::int32_t>(a);
    const auto ib = static_cast<std::int32_t>(b);

    const bool all = c == OBSEDIT_TABLE_ALL;
    const bool reach[OBSEDIT_TABLES] = {
        all || c == 4 || c == 0,                    // 0: L1 code
        all || c == 5 || c == 1,                    // 1: L1 phase
        all || c == 4 || c == 2,                    // 2: L2 code
        all || c == 5 || c == 3,                    // 3: L2 phase
        all || c == 4 || c == 0 || c == 2,          // 4: code
        all || c == 5 || c == 1 || c == 3,          // 5: phase
        true,                                       // 6: all observables
    };
    static constexpr int kOrder[OBSEDIT_TABLES] = {6, 4, 5, 0, 1, 2, 3};
    for (int t : kOrder) {
        if (!reach[t]) continue;
        const int r = mode == OBSEDIT_RESTORE ? obsedit_cut_span(t, ia, ib, sv, start, end)
                                              : obsedit_add_span(t, ia, ib, sv, start, end);
        if (r != 0) return fail(__LINE__);
    }
    return 0;
}

int obsedit_add_span(int table, std::int32_t first, std::int32_t second, std::int16_t sv, const GpsTime* start,
                     const GpsTime* end)
{
    if (table < 0 || table >= OBSEDIT_TABLES || !sv_valid(sv) || !start || !end) return fail(__LINE__);
    std::uint32_t a = 0, b = 0;
    orderPair(first, second, &a, &b);
    HTab* t = ensureTable(table);
    if (!t) return fail(__LINE__);
    EditSlot* slots = findSlots(t, a, b);
    if (!slots) {
        slots = static_cast<EditSlot*>(std::calloc(32, sizeof(EditSlot)));
        if (!slots) return fail(__LINE__);
        if (htab2_insert(t, keyOf(a), keyOf(b), &slots, static_cast<std::int32_t>(sizeof slots), freeSlotsEntry) != 0) {
            std::free(slots);
            return fail(__LINE__);
        }
    }
    EditSlot* slot = &slots[sv - 1];
    const EditSpan added{*start, *end};
    if (!slot->spans) {
        slot->spans = list_create();
        if (!slot->spans || !list_append_copy(slot->spans, &added, kSpanSize)) return fail(__LINE__);
        slot->firstStart = *start;
        slot->lastEnd = *end;
        return 0;
    }

    std::vector<EditSpan> spans = readSpans(slot->spans);
    for (const EditSpan& s : spans)
        if (gps_time_compare(&s.start, start) == 0 && gps_time_compare(&s.end, end) == 0) return 0;
    size_t at = 0;
    while (at < spans.size() && gps_time_compare(&spans[at].start, start) <= 0) ++at;
    spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(at), added);
    // The spans are in order of start: merging each with its successor while they touch leaves
    // the union of the old spans and the new one.
    for (size_t i = 0; i + 1 < spans.size();) {
        if (touches(spans[i], spans[i + 1])) {
            if (gps_time_compare(&spans[i + 1].end, &spans[i].end) > 0) spans[i].end = spans[i + 1].end;
            spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            ++i;
        }
    }
    if (writeSpans(slot->spans, spans) != 0) return fail(__LINE__);
    setBounds(slot, spans);
    return 0;
}

int obsedit_cut_span(int table, std::int32_t first, std::int32_t second, std::int16_t sv, const GpsTime* start,
                     const GpsTime* end)
{
    if (table < 0 || table >= OBSEDIT_TABLES || !sv_valid(sv) || !start || !end) return fail(__LINE__);
    std::uint32_t a = 0, b = 0;
    orderPair(first, second, &a, &b);
    HTab* t = ensureTable(table);
    if (!t) return fail(__LINE__);
    EditSlot* slots = findSlots(t, a, b);
    if (!slots || !slots[sv - 1].spans) return 0;
    EditSlot* slot = &slots[sv - 1];

    const FerrixSeams& seams = ferrix_seams();
    const std::uint32_t ids[2] = {a, b};
    ObsFileInfo files[2] = {};
    if (!seams.mcqcdb_read_selected || seams.mcqcdb_read_selected(ids, 2, files) != 0) return fail(__LINE__);
    const double dt = files[0].firstInterval < files[1].firstInterval ? files[0].firstInterval : files[1].firstInterval;

    const EditSpan cut{*start, *end};
    std::vector<EditSpan> kept;
    kept.reserve(static_cast<size_t>(list_length(slot->spans)) + 1);
    auto keep = [&kept](const EditSpan& s) {
        if (gps_time_compare(&s.start, &s.end) < 0) kept.push_back(s);
    };
    for (const EditSpan& s : readSpans(slot->spans)) {
        if (!touches(s, cut)) {
            kept.push_back(s);
            continue;
        }
        const bool startsBefore = gps_time_compare(&s.start, start) < 0;
        const bool endsAfter = gps_time_compare(&s.end, end) > 0;
        EditSpan before = s, after = s;
        before.end = *start;
        gps_time_add(&before.end, -dt);
        after.start = *end;
        gps_time_add(&after.start, dt);
        if (!startsBefore && !endsAfter) continue;  // within the restored span
        if (startsBefore && endsAfter) {
            keep(before);
            keep(after);
        } else if (startsBefore) {
            keep(before);
        } else {
            keep(after);
        }
    }
    if (writeSpans(slot->spans, kept) != 0) return fail(__LINE__);
    setBounds(slot, kept);
    return 0;
}

int obsedit_edited_svs(std::int32_t first, std::int32_t second, const GpsTime* time, std::uint32_t masks[4])
{
    if (!masks) return fail(__LINE__);
    std::memset(masks, 0, 4 * sizeof masks[0]);
    if (!tables[OBSEDIT_TABLE_ALL]) return 0;
    if (!time) return fail(__LINE__);
    std::uint32_t a = 0, b = 0;
    orderPair(first, second, &a, &b);
    std::uint32_t pairs[3][2];
    int pairCount = 0;
    if (a != 0) {
        pairs[pairCount][0] = 0, pairs[pairCount++][1] = a;
        pairs[pairCount][0] = 0, pairs[pairCount++][1] = b;
        pairs[pairCount][0] = a, pairs[pairCount++][1] = b;
    } else if (b != 0) {
        pairs[pairCount][0] = 0, pairs[pairCount++][1] = b;
    } else {
        return fail(__LINE__);
    }
    for (int t = 0; t < 4; ++t) {
        if (!tables[t]) continue;
        for (int p = 0; p < pairCount; ++p) {
            EditSlot* slots = findSlots(tables[t], pairs[p][0], pairs[p][1]);
            if (!slots) continue;
            for (int s = 0; s < 32; ++s) {
                const std::uint32_t bit = 1u << s;
                EditSlot& slot = slots[s];
                if ((masks[t] & bit) || !slot.spans || !slot.spans->head) continue;
                if (gps_time_compare(time, &slot.firstStart) < 0 || gps_time_compare(time, &slot.lastEnd) > 0) continue;
                if (searchList(slot.spans, time)) masks[t] |= bit;
            }
        }
    }
    return 0;
}

EngineList* obsedit_spans(std::int32_t first, std::int32_t second, const ObsCode* code, std::int16_t sv,
                          EditSlot** slotsOut)
{
    if (slotsOut) *slotsOut = nullptr;
    if (!tables[OBSEDIT_TABLE_ALL]) return nullptr;
    const int c = obsedit_table_index(code);
    if (!sv_valid(sv) || c < 0) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    std::uint32_t a = 0, b = 0;
    orderPair(first, second, &a, &b);
    EditSlot* slots = findSlots(tables[c], a, b);
    if (!slots) return nullptr;
    if (slotsOut) *slotsOut = slots;
    return slots[sv - 1].spans;
}

void obsedit_remove_file(std::int32_t file)
{
    const void* key = keyOf(static_cast<std::uint32_t>(file));
    for (HTab* t : tables) {
        if (!t) continue;
        htab2_remove_table(t, key);
        htab2_remove_key(t, key);
    }
}

void obsedit_reset() { obsedit_free_all(); }

void obsedit_free_all()
{
    for (HTab*& t : tables) {
        htab_destroy(t);
        t = nullptr;
    }
}

void obsedit_clear()
{
    for (HTab* t : tables) htab_clear(t);
}

void obsedit_free_slots(EditSlot* slots)
{
    if (!slots) return;
    for (int s = 0; s < 32; ++s) list_destroy(slots[s].spans);
    std::free(slots);
}

HTab* obsedit_table(int index) { return index >= 0 && index < OBSEDIT_TABLES ? tables[index] : nullptr; }
