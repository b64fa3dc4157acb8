#pragma once
// The phase store: its header and its two map indexes, the data model that every phase module
// shares, and the operations that create, destroy and discard the maps.
//
// The single-file index (kind 1) holds per file the satellite tables of map kinds 0
// (undifferenced) and 1 (satellite single difference); the file-pair index (kind 2) per pair of
// files those of kinds 2 (receiver single difference) and 3 (double difference). A satellite
// entry holds three map slots: 0 L1 phase, 1 L2 phase, 2 the combination in use.
//
// The store is process-wide (ph_store()); operations answer 0 or -1 and trace their failures
// under "ph_creat".
#include "baseline-engine/phase/ph_map.h"

#include <cstdint>

inline constexpr std::uint32_t PH_STORE_MAGIC = 0x5A9669A5u;
inline constexpr std::int16_t PH_INDEX_SINGLE = 1;
inline constexpr std::int16_t PH_INDEX_PAIR = 2;
inline constexpr int PH_SLOTS = 3;
inline constexpr int PH_SV_TABLE_CAPACITY = 10;
inline constexpr int PH_GROWTH = 5;

struct PhaseStoreHeader {
    std::uint32_t magic;
    std::uint32_t reserved1[4];
    std::int32_t created;  // seconds since 1970-01-01 00:00 UTC
    std::uint32_t reserved2[2];
    std::uint32_t span_serial;
};
static_assert(sizeof(PhaseStoreHeader) == 36);

struct PhaseSvEntry {
    std::uint8_t sv1;
    std::uint8_t sv2;  // 0 for the single-satellite kinds
    PhaseMap* maps[PH_SLOTS];
};

struct PhaseSvTable {
    PhaseSvEntry* entries;
    std::int16_t kind;  // map kind 0 to 3
    std::int16_t capacity;
    std::int16_t count;
};

struct PhaseIndexEntry {
    std::int32_t file1;
    std::int32_t file2;           // 0 in the single-file index
    PhaseSvTable* sv_table;       // kind 0 or 2
    PhaseSvTable* pair_table;     // kind 1 or 3
};

struct PhaseIndex {
    PhaseIndexEntry* entries;
    std::int16_t kind;
    std::int16_t capacity;
    std::int16_t count;
};

struct PhaseStore {
    PhaseStoreHeader* header;
    PhaseIndex* single;
    PhaseIndex* pair;
};

// The process-wide store (all null while absent).
PhaseStore& ph_store();

std::int16_t ph_create(std::int16_t capacity);
int ph_exists();
std::int16_t ph_destroy();
std::int16_t ph_index_free(PhaseIndex* index);
std::int16_t ph_sv_table_free(PhaseSvTable* table);
std::int16_t ph_discard_maps();
std::int16_t ph_index_discard_kind(PhaseIndex* index, std::int16_t kind);
// Discards every map and builds the undifferenced maps of every observation file again.
std::int16_t ph_rebuild_maps();
// Clears every removed mark of every epoch, then rebuilds the maps.
std::int16_t ph_refresh_all();

// ---- packed epochs of the tracks

// Phase flag word.
inline constexpr std::uint32_t PH_PHASE_PRESENT = 0x04;
inline constexpr std::uint32_t PH_PHASE_FULL_CYCLE = 0x08;
inline constexpr std::uint32_t PH_PHASE_BREAK = 0x10;
inline constexpr std::uint32_t PH_PHASE_BREAK2 = 0x20;
inline constexpr std::uint32_t PH_PHASE_ENABLED = 0x40;
inline constexpr std::uint32_t PH_PHASE_REMOVED = 0x80;
// Code flag word.
inline constexpr std::uint32_t PH_CODE_C = 0x01;
inline constexpr std::uint32_t PH_CODE_P = 0x02;
inline constexpr std::uint32_t PH_CODE_C_ENABLED = 0x10;
inline constexpr std::uint32_t PH_CODE_C_REMOVED = 0x20;
inline constexpr std::uint32_t PH_CODE_P_ENABLED = 0x40;
inline constexpr std::uint32_t PH_CODE_P_REMOVED = 0x80;
// Bit 31 of a time key: the week after the track's reference week.
inline constexpr std::uint32_t PH_KEY_NEXT_WEEK = 0x80000000u;

// One satellite at one epoch of a track, 12 bytes.
struct EpochRecord {
    std::uint32_t key;    // milliseconds of week
    std::int16_t azimuth;    // hundredths of a degree
    std::int16_t elevation;
    std::uint8_t flags[3];
    std::uint8_t pad;
};
static_assert(sizeof(EpochRecord) == 12);

struct EpochView {
    GpsTime time;
    float azimuth;  // degrees
    float elevation;
    std::uint32_t l1_phase;
    std::uint32_t l1_code;
    std::uint32_t l2_phase;
    std::uint32_t l2_code;
};

// The record of an epoch of the track whose reference week is given (time, angles and flags).
void ph_epoch_pack_new(EpochRecord* record, const EpochView* view, std::int16_t referenceWeek);
void ph_epoch_unpack(const EpochRecord* record, std::int16_t referenceWeek, EpochView* view);
// Writes back only the flags of the view.
void ph_epoch_pack_flags(EpochRecord* record, const EpochView* view);
int ph_phase_usable(std::uint32_t phaseFlags);
int ph_c_code_usable(std::uint32_t codeFlags);
int ph_p_code_usable(std::uint32_t codeFlags);
