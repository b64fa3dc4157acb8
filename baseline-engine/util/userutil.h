#pragma once
// The baseline engine's utility library: its conventions, the process-wide handles, and the
// general text, path and file functions.
//
// Conventions of every engine module:
// - Functions are plain functions named with their module's prefix (log_, res_, path_, darray_,
//   ...). A failure calls trace_error(module, __LINE__) (enginelog.h) and returns -1 (a signed
//   16-bit status) or null. Nothing exported throws.
// - The exported interface (the ferrix_ session functions, the db_ bridge and the list_ walkers)
//   has C linkage, declared with FERRIX_API; everything else has C++ linkage.
// - Records without pointers that cross the host boundary or a file keep their byte offsets,
//   checked with static_assert; records with pointers are structs in field order.
// - Each module keeps its process-wide state in one struct, with a <module>_reset_state function
//   that tests call to start from the state at load.
//
// Paths: '\' and '/' both separate components when a path is split or tested; a separator the
// engine inserts is '/'. Drive names ("C:") do not exist here.
#include "platform/win/Library.h"
#include "platform/win/Messages.h"

#include <cstdint>
#include <cstdio>

#define FERRIX_API extern "C" __attribute__((visibility("default")))

struct ResModule;

// ---- process-wide handles

// The engine's own window (owner of the progress window, receiver of the log's status entries);
// null until the engine window exists.
void set_engine_window(HWND window);
HWND engine_window();
// The engine's own module, set when the engine is loaded.
void set_engine_module(HMODULE module);
HMODULE engine_module();
// The engine's resource library, set when the engine is loaded.
void set_resource_module(const ResModule* module);
const ResModule* resource_module();
// The window that receives the progress positions; null for none.
void set_relay_window(HWND window);
HWND relay_window();
void handles_reset_state();
// The file of the engine's own library (libferrix.so), found from the code's address, and its
// folder with a trailing '/'; empty texts when it cannot be found.
const char* engine_module_file();
const char* engine_module_dir();

// ---- texts (in place on the caller's text unless a result is named)

// Removes leading (trailing) white space; the text, or null for null.
char* text_trim_left(char* text);
char* text_trim_right(char* text);
// 1 when the text holds nothing but white space (also when empty).
std::int16_t text_is_blank(const char* text);
// The next token of the text (null continues the previous scan): blanks, tabs and newlines
// separate tokens; a token in " or ' quotes runs to the same quote not preceded by a backslash
// (or to the end of the text) and loses its opening quote, and a backslash before a quote is
// dropped. The character after a token becomes a terminator. Null when no token is left. One
// scan at a time in the process.
char* text_next_token(char* text);
void text_tokenizer_reset_state();
// Removes a pair of matching quotes (" or ') enclosing the whole text; the text.
char* text_strip_quotes(char* text);
// Number tests after leading white space; an empty text gives 1.
std::int16_t text_is_integer(const char* text, int allowSign);
std::int16_t text_is_real(const char* text);
std::int16_t text_is_decimal(const char* text);
// 1 for an empty text or a decimal number: after leading white space only digits, signs, at most
// one point and at most one exponent letter E or e.
std::int16_t text_is_number(const char* text);
// 0 when equal without regard to case; texts of different length compare by length; else the
// difference of the first differing lower-cased characters. The _n form looks at most n
// characters of each.
int text_compare_nocase(const char* a, const char* b);
int text_compare_nocase_n(const char* a, const char* b, int n);
// Wildcard comparison, 0 when the text matches: "*" matches every non-empty text, "abc*" a text
// starting with abc, "*abc" one ending in it; any other pattern must equal the text. An empty
// text matches only an empty pattern.
int text_match_nocase(const char* text, const char* pattern);
int text_match(const char* text, const char* pattern);

// ---- paths and files

// Appends '/' unless the path is empty or ends in '\', '/' or ':'; 0, or -1 (unchanged) when the
// path's length is at least size - 1.
std::int16_t path_add_slash(char* path, int size);
// The part after the last '\', '/' or ':' (the whole text when there is none).
const char* path_file_name(const char* path);
// The path up to and including its last '\' or '/' (empty without one), into the output or, with
// a null output, into the path itself; the text written, null for a null path.
char* path_dir(char* path, char* output);
// The file-name part without the extension (compared without regard to case; ".*" takes away
// whatever follows the last '.'), into the output (at least as long as the path); null without an
// output.
char* path_base_name(const char* path, const char* extension, char* output);
// 1 for a leading separator, "./" or "../" (either separator), or a letter, colon and separator.
std::int16_t path_is_explicit(const char* path);
// 1 when the file or folder exists; a trailing separator is ignored. A drive name ("C:") gives 0.
std::int16_t path_exists(const char* path);
// The full path of a name (made absolute against the current folder, "." and ".." resolved, '/'
// as separator) in a static buffer of 260 bytes; null (traced) when it does not fit.
char* path_full(const char* name);
// 1 when the name's full path is an existing folder.
std::int16_t path_is_directory(const char* path);
// 1 when access() with the mode (0 exists, 2 write, 4 read, 6 both) succeeds; a null path is
// traced and gives 0.
std::int16_t path_access(const char* path, int mode);
// The environment's TEMP with '/' added, or "./", into the output or a static buffer of 260 bytes
// (at most 259 characters).
char* temp_dir(char* output);
// The open stream's size in bytes, its position kept; -1 for failure or a null stream (traced).
std::int32_t stream_size(std::FILE* stream);
// Moves the file: rename, or across file systems copy and delete; -1 when the source does not
// exist or a step fails (the source stays when the copy fails), else 0.
std::int16_t file_move(const char* source, const char* destination);
// Copies the file over the destination (written to a temporary file beside it and renamed into
// place); 0 or -1.
std::int16_t file_copy(const char* source, const char* destination);
// Forces the stream's data to the disk; 0 or -1.
std::int16_t file_commit(std::FILE* stream);
// The integer array of that name in the resource library's window resources ("intarray" lines):
// at most capacity values are copied to the output (which may be null); the count, or -1 when the
// output is too small (the first capacity values are copied) or the array does not exist (traced).
std::int32_t load_int_array(const ResModule* module, const char* name, std::int32_t* output, int capacity);
// Returns when the tick count has advanced by the seconds (whole milliseconds); does not yield.
void busy_wait(double seconds);
