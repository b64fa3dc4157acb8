#pragma once
// Free functions for the text chores of every library: bounded copying, number parsing, cutting,
// conversion between the byte texts (UTF-8) and wide texts (UTF-16), wildcard matching with a digit
// wildcard, a message box with a Help button, case-insensitive comparison and HTML escaping.
//
// The bounded length of a text is the C library's strnlen.
#include "engine/base/tString.h"
#include "platform/win/wintypes.h"

#include <cstdint>

// Copies at most n - 1 bytes of the source, fills the rest of those n - 1 bytes with NUL bytes
// and writes a NUL at position n - 1. A character of several bytes is never cut in two: when it
// does not fit whole, the copy stops before it. Nothing is written when n is below 1.
char* _tlstrcpyn(char* destination, const char* source, int n);

// The leading decimal integer as strtol reads it in base 10 (0 without digits); values outside
// the 32-bit range give its limits.
std::int32_t StringToLong(const tString& text);
// The leading real as strtod reads it (0 when there is none).
double StringToDouble(const tString& text);

// Cuts the text to its first n bytes when n is below its length (never inside a character).
void TruncateString(tString& text, int n);

// Converts the whole source into the destination, which has room for n - 1 wide characters and
// the terminator; stores 0 at position n - 1 in every case. A source that does not fit leaves an
// empty text.
void ToWideChar(char16_t* destination, const char* source, int n);
// A new wide copy of the text (room for its wide length + 2); the caller deletes it with delete[].
char16_t* AllocWideString(const tString& text);
// The byte text of a wide text; a lone surrogate becomes U+FFFD.
tString WideCharToString(const char16_t* text);

// 1 when the text matches the pattern, else 0. "*" matches any run of characters, "?" any one
// character (and, after the end of the text, nothing), "#" one decimal digit (or a "#"); other
// characters match regardless of case. An empty pattern matches every text.
int WildcardMatch(const char* text, const char* pattern);

// A message box with a Help button whose topic is the given help id (as a prompt topic): the
// prompter is asked with type | MB_HELP and help id + 0x10000. Answers the button pressed, or 0
// when the box cannot be shown.
int HlpMessageBox(const char* text, UINT type, UINT helpId);

// Negative, 0 or positive: both texts lower-cased and then compared byte-wise.
int CaseInsensitiveCompare(const char* a, const char* b);

// The text made safe for HTML: "&" becomes "&amp;", "<" "&lt;", ">" "&gt;", a double quote
// "&quot;" and the degree symbol of the display settings "&deg;".
CString MakePlainText(const char* text);
