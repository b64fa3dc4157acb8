#pragma once
// Text operations on the record model's value strings (tCharString: narrow text, UTF-8 in memory;
// tWideString: UTF-16). The strings stay plain standard strings; these functions add the cutting,
// searching, trimming and conversion rules that the streams, keys and converters rely on. Indexes
// and counts are in characters of the string's own width; "not found" answers the length.
#include "geodesy/engine/geo_system_values.h"

#include <cstddef>
#include <cstdint>

namespace vorna {

// Counted runs of characters end at the first zero among them; a null pointer gives the empty text.
tCharString CountedText(const char* text, std::size_t count);
tWideString CountedText(const char16_t* text, std::size_t count);

// Appends one character; the zero character appends nothing.
void AppendChar(tCharString& s, char c);
void AppendChar(tWideString& s, char16_t c);

// Cuts the text to n characters when n is below its length; answers the (new) length.
std::size_t Truncate(tCharString& s, std::size_t n);
std::size_t Truncate(tWideString& s, std::size_t n);

// At most count characters from start; empty when start is at or past the end.
tCharString Mid(const tCharString& s, std::size_t start, std::size_t count);
tWideString Mid(const tWideString& s, std::size_t start, std::size_t count);
tWideString Mid(const tWideString& s, std::size_t start);

// Index of the first c at or after start.
std::size_t FindChar(const tCharString& s, char c, std::size_t start = 0);
std::size_t FindChar(const tWideString& s, char16_t c, std::size_t start = 0);

// Tokens between the delimiters of a set: "a,b" gives "a" and "b", "a," gives "a" and "", the
// empty text one empty token. The position starts at 0; false when no token is left.
bool NextToken(const tCharString& s, const tCharString& delimiters, std::size_t& position, tCharString& token);

// UTF-16 from narrow text; text that is not valid UTF-8 gives the empty text.
tWideString ToWide(const tCharString& s);
// Narrow text from UTF-16; a unit without a character (a lone surrogate) becomes '?'.
tCharString ToNarrow(const tWideString& s);
// The low byte of each unit, zero bytes left out (no code page).
tCharString LowBytes(const tWideString& s);

// Case mapping of ASCII and Latin-1 letters; other units stay as they are.
char16_t UpperChar(char16_t c);
char16_t LowerChar(char16_t c);
tWideString ToUpper(const tWideString& s);
tWideString ToLower(const tWideString& s);

bool IsAsciiDigit(char16_t c);

// Index of the first whole occurrence of the pattern at or after start; an empty pattern is never
// found.
std::size_t IndexOf(const tWideString& s, const tWideString& pattern, std::size_t start = 0);
bool Find(const tWideString& s, const tWideString& pattern, std::size_t& index, std::size_t start = 0);
// Index of the last occurrence that ends at or before position start (clamped to the last unit).
std::size_t ReverseFind(const tWideString& s, const tWideString& pattern, std::size_t start);
bool StartsWith(const tWideString& s, const tWideString& pattern);

// In-place edits.
void Remove(tWideString& s, char16_t c);            // every c
void Collapse(tWideString& s, char16_t c);          // runs of c become one c
void TrimLeft(tWideString& s, const tWideString& set);
void TrimRight(tWideString& s, const tWideString& set);
void TrimLeading(tWideString& s, const tWideString& pattern);   // whole repeats at the start
void TrimTrailing(tWideString& s, const tWideString& pattern);  // whole repeats at the end
void CollapsePattern(tWideString& s, const tWideString& pattern);

// The first, every occurrence replaced; ReplaceAll never rescans what it inserted.
tWideString Replace(const tWideString& s, const tWideString& pattern, const tWideString& replacement);
tWideString ReplaceAll(const tWideString& s, const tWideString& pattern, const tWideString& replacement);

// Where a strip works and how the set is read.
enum class StripKind : std::int32_t { Leading = 0, Trailing = 1, Both = 2, Collapse = 3, RemoveAll = 4 };
enum class StripMode : std::int32_t { Pattern = 0, CharacterSet = 1 };
// Mode CharacterSet: trims, collapses or removes each character of the set; mode Pattern: treats
// the set as one pattern. An empty text or set, or an unknown kind or mode, gives a copy.
tWideString Strip(const tWideString& s, std::int32_t kind, const tWideString& set, std::int32_t mode);
tWideString Strip(const tWideString& s, std::int32_t kind, char16_t c, std::int32_t mode);

}  // namespace vorna
