#pragma once
// The control file language: lines of keyword = value, 79 keywords in all (module "BCHCTL").
//
// Reading a control file stages the values in a private 512-byte control block and a few side
// stores (load window, two satellite lists, nine directory slots) and remembers which keywords
// were given; merging then copies, for each keyword given, its staged value into a caller's
// block. Every value is checked against its range or word list, and a value wider than its field
// is refused with the keyword's message. Nine keywords are accepted only in the engine's test
// mode, which SetTestMode switches on with the installation's access code.
//
// Module state, used on one thread. Internal failures are traced and answer -1; user errors set
// the command error.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

inline constexpr int BCHCTL_KEYWORDS = 79;

// The load window of a run (40 bytes).
struct LoadWindow {
    GpsTime start;
    GpsTime stop;
    double decimation;  // seconds
};
static_assert(sizeof(LoadWindow) == 40);

// Directory slots.
inline constexpr int BCHCTL_DIR_DATA = 0;
inline constexpr int BCHCTL_DIR_SITE = 1;
inline constexpr int BCHCTL_DIR_LOG = 2;
inline constexpr int BCHCTL_DIR_SUMMARY = 3;
inline constexpr int BCHCTL_DIR_PRECISE = 4;
inline constexpr int BCHCTL_DIR_WORKING = 5;
inline constexpr int BCHCTL_DIR_DBD = 6;
inline constexpr int BCHCTL_DIR_REPORT = 7;
inline constexpr int BCHCTL_DIR_COMMON = 8;
inline constexpr int BCHCTL_DIRECTORIES = 9;

// Builds the keyword index (freeing an old one) and the given flags, and resets the staging; 0 or -1.
int bchctl_init();
// Clears the given flags, the staging block and the satellite lists, resets the load window and
// frees the directory slots.
void bchctl_reset();
// Frees the index, the given flags and the directory slots.
void bchctl_free();
// Reads and stages a control file: 0, or -1 with the command error set (an unreadable file is
// traced and sets none). The staging keeps what the lines before a failing line gave.
int bchctl_read_file(const char* path);
// Copies the staged values of the given keywords into the block.
void bchctl_merge(auto_control_t* block);
// The given flag of a keyword (found without case); -1 (set) or 0 (was) after a trace for an
// unknown keyword.
int bchctl_set_given(const char* keyword, int flag);
int bchctl_was_given(const char* keyword);
void bchctl_copy_staging(auto_control_t* destination);
void bchctl_copy_load_window(LoadWindow* destination);
// IgnoreHealth and Disabled, 33 bytes each by satellite number.
void bchctl_copy_sv_lists(std::uint8_t* ignoreHealth, std::uint8_t* disabled);
// The slot's text or null.
const char* bchctl_directory(int slot);
// Replaces the slot's text by the path with "/" appended unless it ends in a separator; an empty
// path is stored empty. 0, or -1 for another slot, a null path or no memory.
int bchctl_set_directory(int slot, const char* path);
// The keyword's handler: checks and stages the value; 0 or -1.
int bchctl_handle(const char* keyword, const char* value);
// The canonical spelling of the keyword at the index of the table (0 to 78), or null.
const char* bchctl_keyword(int index);
