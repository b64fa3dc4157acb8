#pragma once
// The state of a processing run seen as a batch job: session, log and summary file names, the
// host window that receives notifications, the batch mode and the option flags; and the lookups
// of the two receiver roles' site and meteorological files.
//
// One instance for the engine, used on one thread at a time (the worker during a run, the host's
// thread before it starts). Internal failures are traced (module "BATCH") and answer -1.
#include "baseline-engine/crbatch/bchsite.h"
#include "baseline-engine/util/darray.h"

#include <cstdint>

struct WindowObject;

// The two receiver roles of a batch job.
inline constexpr int BATCH_ROLE_BASE = 1;
inline constexpr int BATCH_ROLE_REMOTE = 2;
inline constexpr const char* BATCH_ROLE_BASE_NAME = "Base";
inline constexpr const char* BATCH_ROLE_REMOTE_NAME = "Remote";
// The role's name, or null for another number.
const char* batch_role_name(int role);

inline constexpr int BATCH_MODE_NONE = 0;
inline constexpr int BATCH_MODE_TEST = 1;
inline constexpr int BATCH_MODE_DAT2DC = 2;
inline constexpr int BATCH_MODE_DAT2SES = 3;

// Replace the text by a copy; -1 for a missing text or when memory runs out.
int batch_set_session_name(const char* text);
int batch_set_file_c(const char* text);
int batch_set_file_d(const char* text);
// A name ending in a slash or a backslash is a folder and gets "ferrix.sum" / "ferrix.log".
int batch_set_summary_name(const char* text);
int batch_set_log_name(const char* text);
// The texts, null when unset.
const char* batch_session_name();
const char* batch_file_c();
const char* batch_file_d();
const char* batch_summary_name();
const char* batch_log_name();

// The host window, also from its decimal number; -1 for a missing or non-numeric text.
int batch_set_host_window_text(const char* text);
void batch_set_host_window(WindowObject* window);
WindowObject* host_window();

void batch_set_test();
void batch_set_dat2dc();
void batch_set_dat2ses();
int batch_mode();
// Test mode: the readers echo accepted values to the log at level 9.
int batch_echo_on();
int batch_is_dat2dc();
int batch_is_dat2ses();
int batch_is_dat_conversion();
void batch_set_remove_command_files(int on);
int batch_remove_command_files();
void batch_set_autosave(int on);
int batch_autosave();
void batch_set_skip_file_checks(int on);
int batch_skip_file_checks();

// For role 1 and then role 2: reads the role's site (meteorological) file when one is set; -1 at
// the first failure, with the command error set by the reader.
int batch_read_site_files();
int batch_read_met_files();
// The site record read for role 1 or 2 (the mask stays the table's); 0 or -1.
int batch_role_site(int role, SiteRecord* out);
// The meteorological list read for the role; null when none.
EngineList* batch_role_mets(int role);

// ---- a batch command line

// Exit codes of the command words and the list file.
inline constexpr int BATCH_EXIT_UNKNOWN_WORD = 121;
inline constexpr int BATCH_EXIT_LIST_LINE = 129;
inline constexpr int BATCH_EXIT_FILE_C = 142;
inline constexpr int BATCH_EXIT_FILE_D = 149;
inline constexpr int BATCH_EXIT_SITE_FILE = 143;
inline constexpr int BATCH_EXIT_OBSERVATION_FILE = 145;
inline constexpr int BATCH_EXIT_SUMMARY_FOLDER = 147;
inline constexpr int BATCH_EXIT_SESSION_FOLDER = 148;

// Checks the run's input files: every observation file of the batch list (a name that is not
// explicit is looked for in the project's observation file directory; 145), the site file of each
// role (143), the folder of the summary file (147) and of the session name (148). 0, or the first
// problem's exit code with the command error set.
int batch_check_files();

// The usage title (text 22000); the version (22001 with the engine's file version, then 22002)
// and the help (22003 to 22008) as status texts.
const char* batch_usage_title();
void batch_show_version();
void batch_show_help();
// One command word without its "-": 0, 1 for help, or an exit code with the command error set.
int batch_command_word(const char* word);
// A command line (word 0 is the program): "-" words as batch_command_word (a non-zero result
// ends at once), the first two other words observation files for the batch file list. 0, -1 or
// an exit code.
int batch_parse_args(int count, const char* const* words);
// A list of observation files, the first word of each line; read whole lines, Ctrl-Z ends it.
// 0, -1 (traced), or 129 with the command error set for a line that names no file.
int batch_read_file_list(const char* path);

// ---- the run's bracket

// At the start of every run: the log and summary names "ferrix.log" and "ferrix.sum", then the
// control keyword table, the session statement table, the site, station-role and met tables.
// 0, or -1 (traced) at the first failure.
int batch_init();
// At the end of every run: frees the names and every table batch_init built. The mode, the option
// flags, the host window and SkipFileChecks stay.
void batch_free();
// Prefixes the control file's directory slots to the names that are set and not explicit: the
// data folder to both roles' met files, the site folder to their site files, the log folder to
// the log name (an open log is closed, copied to the new name and opened there again for
// appending) and the summary folder to the summary name. 0, or -1 (traced).
int batch_apply_directories();

// Frees the names and sets the mode, the flags and the host window back (tests).
void batch_reset_state();
