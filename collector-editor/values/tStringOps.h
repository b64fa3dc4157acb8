#pragma once
// Operations the editor adds to the value library's narrow and wide strings and string arrays:
// searching forwards and backwards, trimming and collapsing, padding, deleting, replacing,
// upper-casing and printf-style appending; and a read cursor over a caller's byte block. The byte
// buffer is the data engine's (engine/base/tByteBuffer.h), whose growth rules are the editor's.
//
// Searches answer an index; a search that finds nothing answers the string's length.
#include "geodesy/engine/geo_system_values.h"
#include "engine/base/tByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace hobrin {

using tCharStringArray = std::vector<tCharString>;

// One character (the zero character gives the empty string); a character n times; an empty string
// with room reserved for n characters.
tCharString CharString(char c);
tCharString CharString(char c, std::size_t n);
tCharString ReservedCharString(std::size_t n);

// The last c at or before min(start, length - 1).
std::size_t ReverseFindChar(const tCharString& s, char c, std::size_t start);
// The first occurrence of p that starts at or after start.
std::size_t FindString(const tCharString& s, const tCharString& p, std::size_t start);
// The last occurrence of p that ends at or before min(start, length - 1).
std::size_t ReverseFindString(const tCharString& s, const tCharString& p, std::size_t start);
// The smallest index at or after start of any character of p.
std::size_t FindAnyOf(const tCharString& s, const tCharString& p, std::size_t start);
// The largest index at or before min(start, length - 1) of any character of p; a start of 0
// finds nothing.
std::size_t FindLastOf(const tCharString& s, const tCharString& p, std::size_t start);
// One of the four searches above (anyOf 0: substring, 1: any of the characters; backwards 0 or 1);
// true with the index when something below the length was found. Other flag values answer false.
bool Find(const tCharString& s, const tCharString& p, std::size_t start, int backwards, int anyOf, std::size_t& index);

// Trim modes: 0 leading, 1 trailing, 2 both, 3 collapse runs to one, 4 remove every occurrence;
// asSet 1 takes the pattern as a set of characters, 0 as one substring. Anything else, an empty
// string or an empty pattern gives an unchanged copy.
tCharString Trim(const tCharString& s, int mode, const tCharString& pattern, int asSet);

// Fill characters up to the width: mode 0 after the text, 1 before it, 2 half before (rounded
// down) and the rest after. A text at or beyond the width, or another mode, comes back unchanged.
tCharString Pad(const tCharString& s, std::size_t width, int mode, char fill);
tWideString Pad(const tWideString& s, std::size_t width, int mode, char16_t fill);

// The text without count characters from start; unchanged when start is at or past the end.
tCharString Delete(const tCharString& s, std::size_t start, std::size_t count);
// From start to the end; empty when start is at or past the end.
tCharString MidFrom(const tCharString& s, std::size_t start);
// Every non-overlapping occurrence from the left (replaced text is not scanned again); the first
// one only. An empty find text changes nothing.
tCharString Replace(const tCharString& s, const tCharString& find, const tCharString& replacement);
tCharString ReplaceFirst(const tCharString& s, const tCharString& find, const tCharString& replacement);
// Each byte through the C library's upper-casing.
tCharString Upper(const tCharString& s);
// Appends the printf-style text and answers the number of characters appended. Text of any length
// is appended whole.
int AppendFormat(tCharString& s, const char* format, ...) __attribute__((format(printf, 2, 3)));

// In place: every c removed; each run of c collapsed to one.
void RemoveChar(tCharString& s, char c);
void CollapseChar(tCharString& s, char c);

// The index of the first element equal to s; the count when none is.
std::size_t Find(const tCharStringArray& array, const tCharString& s);

// One offset into a byte block the caller owns; reading does not move it.
class tByteCursor {
public:
    explicit tByteCursor(std::uint32_t offset = 0) : offset_(offset) {}
    std::uint32_t Offset() const { return offset_; }
    void Offset(std::uint32_t v) { offset_ = v; }
    void Read(const unsigned char* block, void* destination, std::uint32_t count) const
    {
        if (count)
            std::memcpy(destination, block + offset_, count);
    }
    const unsigned char* At(const unsigned char* block) const { return block + offset_; }

private:
    std::uint32_t offset_;
};

}  // namespace hobrin
