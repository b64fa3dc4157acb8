#pragma once
// Hash tables keyed by text or pointer, interval arithmetic, and the file version of a module.
//
// An HTab has a fixed number of buckets; an entry holds a private copy of its text key (or the
// pointer value as key), a private copy of the caller's data block, and an optional callback
// that is called with the block before the block is freed. Chains keep insertion order and a
// lookup answers the first match; keys are not checked for duplicates.
//
// A two-level table (htab2_) is an outer table whose entries hold the pointer of an inner table
// (same bucket count and key kind) as their data block; the outer entry's callback destroys the
// inner table. An inner table that becomes empty takes its outer key with it.
#include <cstdint>

inline constexpr std::int16_t HTAB_TEXT = 0;
inline constexpr std::int16_t HTAB_TEXT_NOCASE = 1;
inline constexpr std::int16_t HTAB_POINTER = 2;

using HTabFree = void (*)(void* data);

struct HTabEntry {
    void* key;       // the key text's copy, or the pointer value
    void* data;      // the block's copy, or null
    std::int32_t size;
    HTabFree onFree;
    HTabEntry* next;
};

struct HTab {
    std::int32_t buckets;
    std::int16_t kind;
    HTabEntry** chains;
};

// The bucket of a key (text keys: h = (h * 32 + c) mod n over the bytes, sign-extended, folded to
// lower case for kind 1; pointer keys: the same over the pointer's bytes from the low end).
std::uint32_t htab_bucket(const HTab* table, const void* key);
HTab* htab_create(std::int32_t buckets, std::int16_t kind);
void htab_clear(HTab* table);
void htab_destroy(HTab* table);
// 0, or -1 when memory is short (nothing added) or the table is null.
int htab_insert(HTab* table, const void* key, const void* data, std::int32_t size, HTabFree onFree);
// The first entry of the key; its block is copied to the output when both exist.
HTabEntry* htab_find(HTab* table, const void* key, void* output);
// Copies the data over the first matching entry's block; 0, or -1 (no key, or no block).
int htab_update(HTab* table, const void* key, const void* data);
// The stored copy of a text key; null for pointer keys and missing keys.
const char* htab_key(HTab* table, const void* key);
// Removes every entry of the key; 0 when one was removed, else -1.
int htab_remove(HTab* table, const void* key);
// Removes that entry from the key's chain; 0, or -1 when it is not there.
int htab_remove_entry(HTab* table, const void* key, HTabEntry* entry);
int htab_is_empty(const HTab* table);

int htab2_insert(HTab* outer, const void* key1, const void* key2, const void* data, std::int32_t size, HTabFree onFree);
HTabEntry* htab2_find(HTab* outer, const void* key1, const void* key2, void* output);
int htab2_update(HTab* outer, const void* key1, const void* key2, const void* data);
int htab2_remove(HTab* outer, const void* key1, const void* key2, HTabEntry* entry);
int htab2_remove_table(HTab* outer, const void* key1);
int htab2_remove_key(HTab* outer, const void* key2);

// ---- intervals

// The common interval of the intervals within the tolerance: the least common multiple stepped
// from the larger interval; 0 when it reaches 1e6 s, or at once for an interval of 0 or below.
double interval_lcm(const double* intervals, int count, double tolerance);
// The incremental form on one process-wide state.
void interval_lcm_start(double tolerance);
double interval_lcm_add(double interval);
void interval_reset_state();
// Integer part plus the fraction rounded to a multiple of the tolerance (halves away from zero).
double round_to_tolerance(double value, double tolerance);
// value - divisor * trunc(value / divisor); 0 for divisor 0 or a remainder within the tolerance
// of the divisor.
double remainder_tol(double value, double divisor, double tolerance);
double floor_to_multiple(double value, double step);
double next_multiple(double value, double step);

// ---- file versions

struct FileVersion {
    std::uint16_t major;
    std::uint16_t minor;
    std::uint16_t release;
    std::uint16_t build;
};
static_assert(sizeof(FileVersion) == 8);

// The version of a program, shared library or resource library: the numbers into the record and
// the "FileVersion" text into the buffer (size at least 1). 0; -3 when the text was cut to the
// buffer; -2 when the file has no version information; -1 for a null name or no memory (traced,
// module "verinfo").
int file_version_info(const char* fileName, char* text, int size, FileVersion* version);
