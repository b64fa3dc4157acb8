#pragma once
// Lookups in the store's map indexes and satellite tables, with creation on the way.
//
// A file pair or satellite pair is stored once; a lookup in the stored order has orientation +1,
// in the reverse order -1; single lookups +1. Indexes and tables grow by 5 entries when full; a
// failed growth leaves them as they were. Failures are traced under "ph_index".
#include "baseline-engine/phase/ph_creat.h"

#include <cstdint>

PhaseIndex* ph_index_new(std::int16_t kind, std::int16_t capacity);
// Frees an index that holds no entries.
std::int16_t ph_index_release(PhaseIndex* index);
PhaseSvTable* ph_sv_table_new(std::int16_t kind, std::int16_t capacity);

PhaseIndexEntry* ph_index_find(PhaseIndex* index, std::int16_t kind, std::int32_t file1, std::int32_t file2,
                               std::int16_t* orientation);
PhaseIndexEntry* ph_index_entry(PhaseIndex* index, std::int16_t kind, std::int32_t file1, std::int32_t file2,
                                std::int16_t* orientation, int create);
PhaseSvTable* ph_index_sv_table(PhaseIndex* index, std::int16_t kind, std::int32_t file1, std::int32_t file2,
                                std::int16_t* orientation, int create);

int ph_sv_pair_match(std::int16_t kind, std::int16_t a, std::int16_t b, std::int16_t entry1, std::int16_t entry2);
PhaseSvEntry* ph_sv_table_find(PhaseSvTable* table, std::int16_t kind, std::int16_t sv1, std::int16_t sv2,
                               std::int16_t* orientation);
PhaseSvEntry* ph_sv_table_entry(PhaseSvTable* table, std::int16_t kind, std::int16_t sv1, std::int16_t sv2,
                                std::int16_t* orientation, int create);
PhaseMap* ph_sv_table_map(PhaseSvTable* table, std::int16_t kind, std::int16_t slot, std::int16_t sv1,
                          std::int16_t sv2, std::int16_t* orientation, int create);
std::int16_t ph_sv_table_discard_map(PhaseSvTable* table, std::int16_t kind, std::int16_t slot, std::int16_t sv1,
                                     std::int16_t sv2);

// The map of a key, made with everything on the way when absent: kinds 0 and 1 in the
// single-file index, 2 and 3 in the file-pair index.
PhaseMap* ph_store_map(std::int32_t file1, std::int32_t file2, std::int16_t kind, std::int16_t slot,
                       std::int16_t sv1, std::int16_t sv2);

// Slot 0 for observable 1, 1 for 2, 2 for 3 to 5, else -1.
std::int16_t ph_map_slot_of(std::int16_t observable);

std::int16_t ph_sv_table_prune(PhaseSvTable* table);
std::int16_t ph_index_prune(PhaseIndex* index);
// Frees every map without a head or a tail and empties its slot.
std::int16_t ph_prune_empty_maps();

// Appends an entry or a satellite entry, growing a full array by 5 (the read of the store file
// grows nothing and checks the capacity itself).
PhaseIndexEntry* ph_index_append(PhaseIndex* index, std::int32_t file1, std::int32_t file2);
PhaseSvEntry* ph_sv_table_append(PhaseSvTable* table, std::int16_t sv1, std::int16_t sv2);
