// The store's map indexes and satellite tables.
#include "baseline-engine/phase/ph_index.h"

#include "baseline-engine/util/enginelog.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

const char* const PH_INDEX_MODULE = "ph_index";

// Grows a full array by PH_GROWTH; false (traced, nothing changed) when it cannot.
template <typename T>
bool phGrow(T*& entries, std::int16_t& capacity, std::int16_t count)
{
    // The array grows only when count has reached capacity, so at 5 of 5 the next append makes
    // room for 10. Growth may move the block, which makes entry pointers taken earlier invalid.
    if (count < capacity) return true;
    // The sum is taken as int so that a capacity near the 16-bit limit is caught by the next test
    // instead of wrapping when it is narrowed.
    const int wanted = capacity + PH_GROWTH;
    if (wanted > INT16_MAX) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return false;
    }
    auto* grown = static_cast<T*>(std::realloc(entries, sizeof(T) * static_cast<std::size_t>(wanted)));
    if (!grown) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return false;
    }
    // realloc keeps the old block when it fails, so the caller's pointer is replaced only after
    // success. The added elements are uninitialised; each appender fills its own.
    entries = grown;
    capacity = static_cast<std::int16_t>(wanted);
    return true;
}

// Kinds 1 and 3 are keyed by two satellites, 0 and 2 by one. Separately, 2 and 3 are keyed by two
// files, 0 and 1 by one, so the four kinds cover every combination.
bool phPairKind(std::int16_t kind) { return kind == 1 || kind == 3; }

}  // namespace

PhaseIndex* ph_index_new(std::int16_t kind, std::int16_t capacity)
{
    if ((kind != PH_INDEX_SINGLE && kind != PH_INDEX_PAIR) || capacity < 0) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    auto* index = static_cast<PhaseIndex*>(std::calloc(1, sizeof(PhaseIndex)));
    // Capacity 0 is valid and leaves entries null; the first append then allocates, because
    // realloc of a null pointer acts as malloc.
    if (index && capacity > 0)
        index->entries = static_cast<PhaseIndexEntry*>(std::calloc(static_cast<std::size_t>(capacity), sizeof(PhaseIndexEntry)));
    if (!index || (capacity > 0 && !index->entries)) {
        // Only the header block can exist here, since a failed entries allocation returned null;
        // free accepts null if even that is absent.
        std::free(index);
        trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    index->kind = kind;
    index->capacity = capacity;
    return index;
}

std::int16_t ph_index_release(PhaseIndex* index)
{
    // Entries point to satellite tables, which point to maps, and this call frees neither, so an
    // index that still has entries is refused.
    if (!index || index->count != 0) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return -1;
    }
    std::free(index->entries);
    std::free(index);
    return 0;
}

PhaseSvTable* ph_sv_table_new(std::int16_t kind, std::int16_t capacity)
{
    if (kind < 0 || kind > 3 || capacity < 0) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    auto* table = static_cast<PhaseSvTable*>(std::calloc(1, sizeof(PhaseSvTable)));
    if (table && capacity > 0)
        table->entries = static_cast<PhaseSvEntry*>(std::calloc(static_cast<std::size_t>(capacity), sizeof(PhaseSvEntry)));
    if (!table || (capacity > 0 && !table->entries)) {
        std::free(table);
        trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    table->kind = kind;
    table->capacity = capacity;
    return table;
}

PhaseIndexEntry* ph_index_append(PhaseIndex* index, std::int32_t file1, std::int32_t file2)
{
    // Neither append looks for an existing key; callers that need each key once search first, as
    // ph_index_entry does.
    if (!phGrow(index->entries, index->capacity, index->count)) return nullptr;
    PhaseIndexEntry* e = &index->entries[index->count++];
    *e = PhaseIndexEntry{file1, file2, nullptr, nullptr};
    return e;
}

PhaseSvEntry* ph_sv_table_append(PhaseSvTable* table, std::int16_t sv1, std::int16_t sv2)
{
    if (!phGrow(table->entries, table->capacity, table->count)) return nullptr;
    PhaseSvEntry* e = &table->entries[table->count++];
    // Growth hands over uninitialised memory, so the clearing is what makes every map slot start
    // as null and lets later code test a slot for absence.
    std::memset(e, 0, sizeof *e);
    e->sv1 = static_cast<std::uint8_t>(sv1);
    e->sv2 = static_cast<std::uint8_t>(sv2);
    return e;
}

PhaseIndexEntry* ph_index_find(PhaseIndex* index, std::int16_t kind, std::int32_t file1, std::int32_t file2,
                               std::int16_t* orientation)
{
    if (!index) return nullptr;
    for (int i = 0; i < index->count; ++i) {
        PhaseIndexEntry* e = &index->entries[i];
        // For the single-file kinds file2 is ignored and the first entry with file1 matches. For
        // pairs, an entry stored as (7, 9) answers (7, 9) with +1 and (9, 7) with -1. Orientation
        // is left untouched when nothing matches.
        if (kind == 0 || kind == 1) {
            if (e->file1 == file1) {
                if (orientation) *orientation = 1;
                return e;
            }
        } else if (e->file1 == file1 && e->file2 == file2) {
            if (orientation) *orientation = 1;
            return e;
        } else if (e->file1 == file2 && e->file2 == file1) {
            if (orientation) *orientation = -1;
            return e;
        }
    }
    return nullptr;
}

PhaseIndexEntry* ph_index_entry(PhaseIndex* index, std::int16_t kind, std::int32_t file1, std::int32_t file2,
                                std::int16_t* orientation, int create)
{
    if (!index) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    if (PhaseIndexEntry* e = ph_index_find(index, kind, file1, file2, orientation)) return e;
    if (!create) return nullptr;
    PhaseIndexEntry* e = ph_index_append(index, file1, file2);
    // A new entry is stored in the order the caller gave, so its orientation is +1 by
    // construction.
    if (e && orientation) *orientation = 1;
    return e;
}

PhaseSvTable* ph_index_sv_table(PhaseIndex* index, std::int16_t kind, std::int32_t file1, std::int32_t file2,
                                std::int16_t* orientation, int create)
{
    if (!index) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    PhaseIndexEntry* e = ph_index_entry(index, kind, file1, file2, orientation, create);
    if (!e) {
        // With create 0 an absent entry is an ordinary answer and is not traced; with create 1 it
        // means that an append failed.
        if (create) trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    // Bound by reference so that a table made on the next line is stored in the entry itself. An
    // entry can carry both tables, one per satellite kind, side by side.
    PhaseSvTable*& table = phPairKind(kind) ? e->pair_table : e->sv_table;
    if (!table && create) table = ph_sv_table_new(kind, PH_SV_TABLE_CAPACITY);
    return table;
}

int ph_sv_pair_match(std::int16_t kind, std::int16_t a, std::int16_t b, std::int16_t entry1, std::int16_t entry2)
{
    // For single-satellite kinds the second numbers are not compared at all.
    if (!phPairKind(kind)) return a == entry1 ? 1 : 0;
    return (a == entry1 && b == entry2) || (a == entry2 && b == entry1) ? 1 : 0;
}

PhaseSvEntry* ph_sv_table_find(PhaseSvTable* table, std::int16_t kind, std::int16_t sv1, std::int16_t sv2,
                               std::int16_t* orientation)
{
    if (!table || sv1 < 1 || sv1 > 32) return nullptr;
    for (int i = 0; i < table->count; ++i) {
        PhaseSvEntry* e = &table->entries[i];
        if (!ph_sv_pair_match(kind, sv1, sv2, e->sv1, e->sv2)) continue;
        // The entry already matched in one of the two orders, so a different first satellite means
        // the reverse one: stored (3, 8), asked (8, 3), gives -1.
        if (orientation) *orientation = phPairKind(kind) && e->sv1 != sv1 ? -1 : 1;
        return e;
    }
    return nullptr;
}

PhaseSvEntry* ph_sv_table_entry(PhaseSvTable* table, std::int16_t kind, std::int16_t sv1, std::int16_t sv2,
                                std::int16_t* orientation, int create)
{
    if (!table || sv1 < 1 || sv1 > 32) {
        if (create) trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    if (PhaseSvEntry* e = ph_sv_table_find(table, kind, sv1, sv2, orientation)) return e;
    if (!create) return nullptr;
    // Single-satellite kinds store 0 as the second satellite whatever the caller passed.
    PhaseSvEntry* e = ph_sv_table_append(table, sv1, phPairKind(kind) ? sv2 : 0);
    if (e && orientation) *orientation = 1;
    return e;
}

PhaseMap* ph_sv_table_map(PhaseSvTable* table, std::int16_t kind, std::int16_t slot, std::int16_t sv1,
                          std::int16_t sv2, std::int16_t* orientation, int create)
{
    if (slot < 0 || slot >= PH_SLOTS) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    PhaseSvEntry* e = ph_sv_table_entry(table, kind, sv1, sv2, orientation, create);
    if (!e) return nullptr;
    // If ph_map_new fails the slot stays null and null is returned; the satellite entry made on
    // the way remains.
    if (!e->maps[slot] && create) e->maps[slot] = ph_map_new();
    return e->maps[slot];
}

std::int16_t ph_sv_table_discard_map(PhaseSvTable* table, std::int16_t kind, std::int16_t slot, std::int16_t sv1,
                                     std::int16_t sv2)
{
    // The slot is checked before the search, so a bad slot and an absent key end in the same
    // traced failure.
    PhaseSvEntry* e = slot >= 0 && slot < PH_SLOTS ? ph_sv_table_find(table, kind, sv1, sv2, nullptr) : nullptr;
    if (!e || !e->maps[slot]) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return -1;
    }
    const std::int16_t status = ph_map_free(e->maps[slot]);
    // The slot is emptied whatever ph_map_free reports, so the table keeps no pointer to a map
    // that was handed over for freeing.
    e->maps[slot] = nullptr;
    return status;
}

PhaseMap* ph_store_map(std::int32_t file1, std::int32_t file2, std::int16_t kind, std::int16_t slot,
                       std::int16_t sv1, std::int16_t sv2)
{
    if (kind < 0 || kind > 3) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return nullptr;
    }
    PhaseIndex* index = kind >= 2 ? ph_store().pair : ph_store().single;
    // Both lookups write to this local and it is dropped, so a caller that needs the sign of a
    // reversed pair must use the separate lookups.
    std::int16_t orientation = 1;
    PhaseSvTable* table = ph_index_sv_table(index, kind, file1, file2, &orientation, 1);
    // A failure part way leaves the entry or table already made in place; a later call with the
    // same key finds and reuses it.
    PhaseMap* map = table ? ph_sv_table_map(table, kind, slot, sv1, sv2, &orientation, 1) : nullptr;
    if (!map) trace_error(PH_INDEX_MODULE, __LINE__);
    return map;
}

std::int16_t ph_map_slot_of(std::int16_t observable)
{
    switch (observable) {
    case 1: return 0;
    case 2: return 1;
    case 3:
    case 4:
    case 5: return 2;
    // ph_sv_table_map refuses -1, so the result can be passed on without a test of its own.
    default: return -1;
    }
}

std::int16_t ph_sv_table_prune(PhaseSvTable* table)
{
    if (!table) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return -1;
    }
    // The inner loop takes each slot by reference, so setting it to null changes the table.
    // Satellite entries stay even when all their maps are gone. A failed free stops the walk, with
    // the earlier maps already removed.
    for (int i = 0; i < table->count; ++i)
        for (PhaseMap*& map : table->entries[i].maps)
            if (map && ph_map_is_empty(map)) {
                if (ph_map_free(map) != 0) return -1;
                map = nullptr;
            }
    return 0;
}

std::int16_t ph_index_prune(PhaseIndex* index)
{
    if (!index) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return -1;
    }
    // Either table of an entry may be absent; null ones are passed over.
    for (int i = 0; i < index->count; ++i)
        for (PhaseSvTable* t : {index->entries[i].sv_table, index->entries[i].pair_table})
            if (t && ph_sv_table_prune(t) != 0) return -1;
    return 0;
}

std::int16_t ph_prune_empty_maps()
{
    // The single-file index goes first; if it fails, the pair index is not touched.
    if (ph_index_prune(ph_store().single) != 0 || ph_index_prune(ph_store().pair) != 0) {
        trace_error(PH_INDEX_MODULE, __LINE__);
        return -1;
    }
    return 0;
}
