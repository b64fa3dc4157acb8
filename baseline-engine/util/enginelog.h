#pragma once
// The engine log and the error records.
//
// One text log per process. An entry has a level: levels 98 (warnings) and 99 (errors and traces)
// are always written, lower levels only while the threshold (0 to 10) is at least the level.
// Level bit LOG_HOST marks an entry for the host: it is sent to the engine window as
// LOG_STATUS_MESSAGE (level, text) and handled there before it is written. Warnings and errors
// are written after a prefix (text 27000 of the resource library); log_printf leaves the prefix
// off an entry marked for the host.
//
// Results of the writers: 0 (also for an entry the threshold holds back), -3 when the log cannot
// be (re)opened, -5 when forcing the data to the disk fails.
#include <cstdarg>
#include <cstdint>

inline constexpr int LOG_HOST = 0x4000;
inline constexpr int LOG_WARNING = 98;
inline constexpr int LOG_ERROR = 99;
// The status message the engine window receives for an entry marked for the host.
inline constexpr unsigned LOG_STATUS_MESSAGE = 0x0400 + 8;

// Open flags.
inline constexpr std::uint16_t LOG_REPLACE = 0x0001;    // "wt" instead of "at"
inline constexpr std::uint16_t LOG_COMMIT = 0x0020;     // data forced to the disk after every entry
inline constexpr std::uint16_t LOG_BACKUP = 0x0100;     // move an existing log to its ".bak" first

void log_set_file_name(const char* name);
// The stored name; null when none is set.
const char* log_file_name();
// The threshold, clamped to 0..10.
void log_set_level(int level);
int log_level();
std::uint16_t log_flags();
int log_is_open();
// 0 when opened or already open, -2 without a file name, -3 when the file cannot be opened. With
// LOG_BACKUP an existing log first goes to the name with its extension replaced by ".bak" (or
// ".bak" appended when the file name has no '.').
int log_open(std::uint16_t flags);
// 0, or -6 when the stream's data cannot be written out.
int log_close();
// One entry: the text and a newline.
int log_text(int level, const char* text);
// One entry formatted like printf, no newline added; cut at 1,024 bytes with its prefix.
int log_printf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
int log_vprintf(int level, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// The text (at most 75 characters) framed by lines of asterisks.
int log_banner(int level, const char* text);
// "TRACE : Error at Line <line> in File (<module>)" at level 99; what log_text returns.
int trace_error(const char* module, int line);
int trace_error_text(const char* module, int line, const char* text);
// Closes the log and forgets the name, the flags, the threshold and the prefixes (tests).
void log_reset_state();

// ---- error records: the last error of a computation with its module and line

// One record; the module name is kept, not copied.
struct ErrorRecord {
    std::int32_t code;
    const char* module;
    std::int32_t line;
    std::int32_t value;  // 0 replaces the records, non-zero pushes on top of them
    std::int32_t kind;   // 0 error, 1 warning
};

inline constexpr int ERROR_RECORD_CAPACITY = 10;

void error_reset();
void error_set(std::int32_t code, std::int32_t value, const char* module, std::int32_t line);
void error_set_warning(std::int32_t code, std::int32_t value, const char* module, std::int32_t line);
void error_clear_warning();
int error_is_warning();
// The top record's code, 0 when there is none (then no output is touched). Each output may be
// null; the module name is copied into a buffer of moduleSize bytes ("<Unknown>.c" for none).
std::int32_t error_last(std::int32_t* code, std::int32_t* value, char* module, int moduleSize, std::int32_t* line);
std::int32_t error_last_code();
// The number of records held.
int error_count();
// Frees the table and clears the count and the warning flag (tests).
void error_reset_state();
