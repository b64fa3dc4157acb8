#pragma once
// The store file (".atd" beside the observables database): framed records
//   0x64 | type (u8) | data length (u16 LE) | data
// of the header (type 0), each index (2) with its entries (3), satellite tables (4), satellite
// entries (5), maps (6 to 8 by slot), spans (9), span ambiguities (10), gaps (11), gap slips (12),
// and an end record (1) that repeats the magic. Every field is written by explicit little-endian
// codecs; links and padding are written as zeros and ignored on reading.
//
// A read needs an absent store and leaves none behind when it fails (truncated, damaged or
// implausible records); a write goes to a temporary file in the same folder, flushed (synced to the
// disk unless the store is scratch) and renamed over the target, so a failed write keeps the old
// file. Failures are traced under "ph_io".
#include <cstdint>

inline constexpr std::uint8_t PH_FRAME_MARK = 0x64;
inline constexpr int PH_READ_BUFFER = 6000;
inline constexpr int PH_RECORD_TYPES = 19;

std::int16_t ph_store_read(const char* path);
std::int16_t ph_store_write(const char* path, bool sync = true);
// Creates an empty file (or empties one).
std::int16_t ph_store_file_create(const char* path);
