// Creation, destruction and discarding of the phase store; the packed epoch records.
#include "baseline-engine/phase/ph_creat.h"

#include "baseline-engine/phase/ph_index.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Owns the process-wide phase store: builds it whole, tears it down, drops the maps of one kind or
// all, and converts epochs between the packed 12-byte record and the working view. Freeing runs
// from index to satellite table to map, and a pointer is cleared once its target is gone. A
// rebuild discards first and then builds file by file, so it needs an existing store. Failures are
// traced by line and answered with -1.
const char* const PH_CREAT_MODULE = "ph_creat";

std::int16_t phFail(int line)
{
    trace_error(PH_CREAT_MODULE, line);
    return -1;
}

// Rounds to the nearest hundredth, so 45.678 degrees gives 4568. The result must fit 16 bits,
// which limits the input to about plus or minus 327.67 degrees.
std::int16_t phHundredths(float degrees)
{
    return static_cast<std::int16_t>(std::lround(static_cast<double>(degrees) * 100.0));
}

}  // namespace

PhaseStore& ph_store()
{
    static PhaseStore store{nullptr, nullptr, nullptr};
    return store;
}

int ph_exists()
{
    const PhaseStore& s = ph_store();
    return s.header && s.single && s.pair ? 1 : 0;
}

// Refuses to replace an existing store. Each allocation is tried only if the one before succeeded,
// so a null pair index stands for a failure at any stage, and the store's pointers are set only
// once all three parts exist.
std::int16_t ph_create(std::int16_t capacity)
{
    if (ph_exists()) return phFail(__LINE__);
    PhaseStore& s = ph_store();
    auto* header = static_cast<PhaseStoreHeader*>(std::calloc(1, sizeof(PhaseStoreHeader)));
    PhaseIndex* single = header ? ph_index_new(PH_INDEX_SINGLE, capacity) : nullptr;
    PhaseIndex* pair = single ? ph_index_new(PH_INDEX_PAIR, capacity) : nullptr;
    if (!pair) {
        if (single) ph_index_release(single);
        std::free(header);
        return phFail(__LINE__);
    }
    header->magic = PH_STORE_MAGIC;
    header->created = static_cast<std::int32_t>(std::time(nullptr));
    s.header = header;
    s.single = single;
    s.pair = pair;
    return 0;
}

// A map that cannot be freed stops the work with the table still allocated. Slots freed before
// that are already null, so a second call would not free them twice.
std::int16_t ph_sv_table_free(PhaseSvTable* table)
{
    if (!table) return phFail(__LINE__);
    for (int i = 0; i < table->count; ++i)
        for (PhaseMap*& map : table->entries[i].maps)
            if (map) {
                if (ph_map_free(map) != 0) return phFail(__LINE__);
                map = nullptr;
            }
    std::free(table->entries);
    std::free(table);
    return 0;
}

std::int16_t ph_index_free(PhaseIndex* index)
{
    if (!index) return phFail(__LINE__);
    for (int i = 0; i < index->count; ++i) {
        PhaseIndexEntry& e = index->entries[i];
        if (e.sv_table) {
            if (ph_sv_table_free(e.sv_table) != 0) return phFail(__LINE__);
            e.sv_table = nullptr;
        }
        if (e.pair_table) {
            if (ph_sv_table_free(e.pair_table) != 0) return phFail(__LINE__);
            e.pair_table = nullptr;
        }
    }
    std::free(index->entries);
    std::free(index);
    return 0;
}

// The store's pointers are detached before the indexes are freed, so ph_exists answers 0 even if
// freeing fails. Both indexes are tried whatever the first returns. With no store the null indexes
// make the result -1.
std::int16_t ph_destroy()
{
    PhaseStore& s = ph_store();
    std::free(s.header);
    s.header = nullptr;
    std::int16_t status = 0;
    PhaseIndex* single = s.single;
    PhaseIndex* pair = s.pair;
    s.single = s.pair = nullptr;
    if (ph_index_free(single) != 0) status = phFail(__LINE__);
    if (ph_index_free(pair) != 0) status = phFail(__LINE__);
    return status;
}

// Frees one kind's tables and closes the gaps in place. An entry survives while its other table
// remains: discarding kind 0 from A (kind 0 only) and B (kinds 0 and 1) drops A, moves B to
// position 0 and leaves a count of 1.
std::int16_t ph_index_discard_kind(PhaseIndex* index, std::int16_t kind)
{
    if (!index || kind < 0 || kind > 3) return phFail(__LINE__);
    const bool pairKind = kind == 1 || kind == 3;
    int write = 0;
    for (int read = 0; read < index->count; ++read) {
        PhaseIndexEntry& e = index->entries[read];
        // A reference into the entry, so clearing it below also clears the field that the survival
        // test reads.
        PhaseSvTable*& table = pairKind ? e.pair_table : e.sv_table;
        if (table) {
            if (ph_sv_table_free(table) != 0) {
                // Keep what is left consistent: the entries not yet visited move up too.
                for (int r = read; r < index->count; ++r) index->entries[write++] = index->entries[r];
                index->count = static_cast<std::int16_t>(write);
                return phFail(__LINE__);
            }
            table = nullptr;
        }
        if (e.sv_table || e.pair_table) {
            if (write != read) index->entries[write] = e;
            ++write;
        }
    }
    index->count = static_cast<std::int16_t>(write);
    return 0;
}

std::int16_t ph_discard_maps()
{
    PhaseStore& s = ph_store();
    if (ph_index_discard_kind(s.single, 0) != 0 || ph_index_discard_kind(s.single, 1) != 0 ||
        ph_index_discard_kind(s.pair, 2) != 0 || ph_index_discard_kind(s.pair, 3) != 0)
        return phFail(__LINE__);
    return 0;
}

// The view's week must be the reference week or the one after, because a single bit records the
// difference.
void ph_epoch_pack_new(EpochRecord* record, const EpochView* view, std::int16_t referenceWeek)
{
    std::memset(record, 0, sizeof *record);
    // The cast truncates, so the small offset lifts a product that floating point left just under
    // a whole millisecond: 1000.9999999 becomes 1001, not 1000. A week has 604,800,000
    // milliseconds, which leaves bit 31 free for the week mark.
    auto key = static_cast<std::uint32_t>(view->time.seconds * 1000.0 + 0.0005);
    if (view->time.week != referenceWeek) key |= PH_KEY_NEXT_WEEK;
    record->key = key;
    record->azimuth = phHundredths(view->azimuth);
    record->elevation = phHundredths(view->elevation);
    ph_epoch_pack_flags(record, view);
}

void ph_epoch_unpack(const EpochRecord* record, std::int16_t referenceWeek, EpochView* view)
{
    std::memset(view, 0, sizeof *view);
    view->time.week = static_cast<std::int16_t>(referenceWeek + ((record->key & PH_KEY_NEXT_WEEK) ? 1 : 0));
    view->time.seconds = static_cast<double>(record->key & ~PH_KEY_NEXT_WEEK) / 1000.0;
    view->azimuth = static_cast<float>(record->azimuth * 0.01);
    view->elevation = static_cast<float>(record->elevation * 0.01);
    view->l1_phase = record->flags[0] & 0xFCu;
    view->l2_phase = record->flags[1] & 0xFCu;
    view->l1_code = (record->flags[0] & 0x03u) | ((record->flags[2] & 0x0Fu) << 4);
    view->l2_code = (record->flags[1] & 0x03u) | (record->flags[2] & 0xF0u);
}

// Phase words use bits 2 to 7, so the two code presence bits fit beneath them, and bits 4 to 7 of
// both code words share the third byte, L1 in the low half. L1 phase 0x44 with L1 code 0x11 gives
// 0x45 in the first byte and 1 in that low half; ph_epoch_unpack restores both.
void ph_epoch_pack_flags(EpochRecord* record, const EpochView* view)
{
    record->flags[0] = static_cast<std::uint8_t>((view->l1_phase & 0xFCu) | (view->l1_code & 0x03u));
    record->flags[1] = static_cast<std::uint8_t>((view->l2_phase & 0xFCu) | (view->l2_code & 0x03u));
    record->flags[2] = static_cast<std::uint8_t>(((view->l1_code >> 4) & 0x0Fu) | (view->l2_code & 0xF0u));
}

int ph_phase_usable(std::uint32_t f)
{
    return (f & PH_PHASE_PRESENT) && (f & PH_PHASE_ENABLED) && !(f & PH_PHASE_REMOVED) ? 1 : 0;
}

int ph_c_code_usable(std::uint32_t f)
{
    return (f & PH_CODE_C) && (f & PH_CODE_C_ENABLED) && !(f & PH_CODE_C_REMOVED) ? 1 : 0;
}

int ph_p_code_usable(std::uint32_t f)
{
    return (f & PH_CODE_P) && (f & PH_CODE_P_ENABLED) && !(f & PH_CODE_P_REMOVED) ? 1 : 0;
}

// The old maps are gone before anything else can fail, so an error leaves the store with only the
// files built so far. No observation files is a success with empty indexes.
std::int16_t ph_rebuild_maps()
{
    if (ph_discard_maps() != 0) return phFail(__LINE__);
    const std::int16_t n = ph_obsmp_file_count();
    if (n <= 0) return 0;
    auto* ids = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * static_cast<std::size_t>(n)));
    std::int16_t count = 0;
    if (!ids || ph_obsmp_file_ids(ids, &count) != 0) {
        std::free(ids);
        return phFail(__LINE__);
    }
    std::int16_t result = 0;
    for (int i = 0; i < count && result == 0; ++i)
        if (ph_obsmp_build_maps(ids[i]) != 0) result = phFail(__LINE__);
    std::free(ids);
    return result;
}

std::int16_t ph_refresh_all()
{
    // Must precede the rebuild, so that the new maps are built from epochs without removed marks.
    ph_clear_removals();
    return ph_rebuild_maps();
}
