#pragma once
// String functions that never separate the bytes of one character: the program's texts are UTF-8,
// so a cut falls before a character's lead byte, never between it and its continuation bytes.
// Lengths and positions count bytes. Padding, trimming, a number pair in a text, and date and
// time stamps.
#include <ctime>
#include <set>
#include <string>
#include <utility>

// The text cut to at most n bytes without splitting a character; a negative n or a text of n
// bytes or fewer comes back unchanged.
std::string TruncStr(const std::string& text, int n);
// TruncStr to n, at most 255 bytes (a short string's room).
std::string StrToShortStr(const std::string& text, int n);
// Whole characters removed from the front until the text is n bytes long or shorter.
std::string KeepRightmost(const std::string& text, int n);
// Every single-byte (ASCII) occurrence replaced; bytes of longer characters are never touched.
std::string ReplaceChar(char from, char to, const std::string& text);
std::string ReplaceCharsInSet(const std::set<char>& chars, char to, const std::string& text);
// The first character upper-cased when it is an ASCII lower-case letter.
std::string UpFirstChar(const std::string& text);
// A name made fit to be one file or folder name: "/", "\" and control characters become "_",
// every ".." becomes "_", and an empty result is "_".
std::string SafeFileName(const std::string& text);
// The font character set of the system's ANSI code page (SystemAnsiCodePage), as the forms take it.
int DefaultCharsetFromCodePage();
// The character set of a code page: 932 Shift-JIS 128, 936 GB2312 134, 949 Hangul 129, 950 Big5
// 136, any other 1.
int CharsetFromCodePage(unsigned codePage);

// TruncStr to n, then blank-filled to exactly n bytes: on the right (PadRight), on the left
// (PadLeft). A negative n gives the text unchanged.
std::string PadRight(const std::string& text, int n);
std::string PadLeft(const std::string& text, int n);
// n blanks with the text (cut to n bytes) placed from (n - length) / 2.
std::string CentreStr(const std::string& text, int n);
// n copies of the character (0 to 255; anything else as its nearest limit).
std::string RepeatChar(char c, int n);
// Only the blank counts as space.
std::string TrimLeadingSpaces(const std::string& text);
std::string TrimTrailingSpaces(const std::string& text);
std::string TrimSpaces(const std::string& text);
std::string StripSpaces(const std::string& text);
// ASCII letters upper- and lower-cased; other bytes as they are.
std::string UpperStr(const std::string& text);
std::string LowerStr(const std::string& text);
// The path with a folder separator at its end (none added to an empty path).
std::string AddTrailingBackslash(const std::string& path);
// The folder part of a path: up to and including its last "\", "/" or ":"; empty when none.
std::string FolderOfPath(const std::string& path);

// Two numbers in a text: from the first "-" or digit, a run of "-", "." and digits (at most 20)
// converted (0 when it is no number), then the same from the next position. Missing numbers are 0.
std::pair<double, double> ParseNumberPair(const std::string& text);

// Stamps of the local time: the user's short date; "hh:nn ampm"; "dd-mmm-yy hh:nn" padded to 16.
std::string DateText();
std::string DateText(std::time_t when);
std::string TimeText();
std::string TimeText(std::time_t when);
std::string DateStamp();
std::string DateStamp(std::time_t when);
