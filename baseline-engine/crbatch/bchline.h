#pragma once
// Line reading for the batch statement files (control, session, site, meteorological, list).
// A line is read whole, however long, so that a long line is never taken for two.
#include <cstddef>
#include <cstdio>
#include <string>

// The next line without its end ("\n", "\r\n"); false at the end of the file.
bool bch_read_line(std::FILE* file, std::string& line);
// True for a line whose first character is code 26 (Ctrl-Z), which ends a statement file.
inline bool bch_is_end_mark(const std::string& line) { return !line.empty() && line[0] == '\x1a'; }
bool bch_is_blank(const std::string& line);
std::string bch_trim(const std::string& text);
std::string bch_trim_left(const std::string& text);
// Case-free comparison of ASCII words.
bool bch_equal_nocase(const std::string& a, const char* b);
// Copies at most max bytes of the text and a terminator, not splitting a UTF-8 character.
void bch_copy_cut(char* out, std::size_t max, const char* text);
