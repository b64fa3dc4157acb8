#pragma once
// Resource texts by number.
//
// The engine's texts live in its resource library (a string table with its window resources).
// A lookup copies the text into one of a small set of buffers of the calling thread: a ring of
// seven buffers and a single buffer, which also serves as the ring's eighth slot, so res_string
// cycles through eight buffers and a text stays valid for the next seven lookups of its thread.
// Each thread has its own buffers, so lookups of the host do not overwrite the worker's texts.
//
// A text is at most 255 bytes. With no library registered a lookup answers a registration error
// text, and a number the library lacks gives a "Missing String Resource" text. When the
// environment's GPSHOWVSIDS is "yes" (any case) when the buffers are made, res_string and
// res_string_single answer "<number>" instead of the text.
#include <cstdint>

class tStringTable;
class CUiResourceFile;

// A loaded resource library.
struct ResModule {
    const tStringTable* strings = nullptr;
    const CUiResourceFile* ui = nullptr;
};

// Loads "<name>.strings" and "<name>.ui" below the resources folder (name like
// "ferrix/Daxrel313"); the library stays loaded for the process. Null when the string table
// cannot be read (a missing .ui leaves ui null).
const ResModule* res_load_library(const char* name);

// Records the library the lookups read; makes the buffers when they do not exist.
void vs_RegisterInstance(const ResModule* module);
const ResModule* res_string_instance();

// The text in the next of the eight buffers.
char* res_string(std::uint16_t id);
char* res_string(const ResModule* module, std::uint16_t id);
// The text in the single buffer.
char* res_string_single(std::uint16_t id);
char* res_string_single(const ResModule* module, std::uint16_t id);
// The text in ring buffer n (buffer 0 when n is not 0 to 6), read from the registered library.
char* res_string_n(std::uint16_t id, std::int16_t n);
// Makes the calling thread's buffers: 0, or -1 for a count below 1, a size below 2 or no memory.
int res_string_alloc(std::int16_t count, std::int16_t size);
void res_string_free();
// Frees the calling thread's buffers and forgets the registered library (tests).
void res_string_reset_state();
