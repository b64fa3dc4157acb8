/*
 * Wraps the C allocation and file functions for the engine and converts the numbers and texts of
 * its binary parameter blocks. Values are copied byte by byte, so they may lie at any offset, and
 * are reversed when a block is marked as swapped. Texts are cut to fixed limits without splitting
 * a character, both when written and when their length is asked for. The reading methods of
 * geo_block move a cursor through a block: each checks what remains first and leaves the cursor in
 * place on failure, so a caller can stop at the first false.
 */
#include <algorithm>
#include "geodesy/engine/geo_support.h"

#include <cstdlib>
#include <cstring>
#include <utility>

// A request for zero bytes still asks for one, because malloc(0) may return null, which callers
// take as out of memory.
void* geo_alloc(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void geo_free(void* p) { std::free(p); }
std::FILE* geo_fopen(const char* name, const char* mode) { return std::fopen(name, mode); }
std::size_t geo_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream)
{
    return std::fread(buffer, size, count, stream);
}
int geo_fseek(std::FILE* stream, long offset, int origin) { return std::fseek(stream, offset, origin); }
int geo_fgetc(std::FILE* stream) { return std::fgetc(stream); }
int geo_fclose(std::FILE* stream) { return std::fclose(stream); }
char* geo_fgets(char* buffer, int length, std::FILE* stream) { return std::fgets(buffer, length, stream); }

namespace {
// Swaps bytes from both ends towards the middle, in place. Calling it twice restores the value.
void geoSupportReverse(void* p, int n)
{
    auto* b = static_cast<unsigned char*>(p);
    for (int i = 0, j = n - 1; i < j; ++i, --j)
        std::swap(b[i], b[j]);
}
} // namespace

void geo_swap2(void* p) { geoSupportReverse(p, 2); }
void geo_swap4_integer(void* p) { geoSupportReverse(p, 4); }
void geo_swap4_float(void* p) { geoSupportReverse(p, 4); }
void geo_swap8(void* p) { geoSupportReverse(p, 8); }
void geo_swap10(void* p) { geoSupportReverse(p, 10); }

double geo_read_double(const void* source, int swapped)
{
    unsigned char b[8];
    // The source may be unaligned, as the doubles after a 50-byte head are, so it is copied and
    // not read through a double pointer. The caller's bytes stay unswapped.
    std::memcpy(b, source, 8);
    if (swapped)
        geoSupportReverse(b, 8);
    double v;
    std::memcpy(&v, b, 8);
    return v;
}

void geo_write_double(void* destination, double value) { std::memcpy(destination, &value, 8); }

std::int16_t geo_read_int16(const void* source)
{
    std::int16_t v;
    std::memcpy(&v, source, 2);
    return v;
}

// Length in bytes without the final zero, at most GEO_TEXT_LIMIT. If a two-byte character
// straddles the limit, text[n] is its second byte; one step back puts n on its first byte, and the
// whole character is dropped.
std::size_t geo_block_text_length(const char* text)
{
    if (!text)
        return 0;
    std::size_t n = std::strlen(text);
    if (n <= GEO_TEXT_LIMIT)
        return n;
    n = GEO_TEXT_LIMIT;
    // Never cut inside a UTF-8 sequence: step back over continuation bytes.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

std::size_t geo_wide_text_units(const char16_t* text)
{
    std::size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

std::size_t geo_block_wide_text_units(const char16_t* text)
{
    std::size_t n = geo_wide_text_units(text);
    if (n <= GEO_WIDE_TEXT_LIMIT)
        return n;
    n = GEO_WIDE_TEXT_LIMIT;
    // A high surrogate in the last place would lose its other half to the cut, so it is dropped
    // too.
    if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return n;
}

// Returns the bytes written including the zero: "abc" gives 4. A null text writes just the zero
// and gives 1.
std::int8_t geo_write_text(void* destination, const char* text)
{
    auto* d = static_cast<char*>(destination);
    std::size_t n = geo_block_text_length(text);
    if (n)
        std::memcpy(d, text, n);
    d[n] = 0;
    return static_cast<std::int8_t>(n + 1);
}

// Writes the low byte first on any host. "AB" becomes 41 00 42 00 00 00 in hexadecimal and the
// result is 6.
std::int8_t geo_write_wide_text(void* destination, const char16_t* text)
{
    auto* d = static_cast<unsigned char*>(destination);
    std::size_t n = geo_block_wide_text_units(text);
    for (std::size_t i = 0; i < n; ++i) {
        d[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        d[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    d[2 * n] = d[2 * n + 1] = 0;
    return static_cast<std::int8_t>(2 * n + 2);
}

std::int8_t geo_wide_text_bytes(const char16_t* text)
{
    // The bytes before the zero, as a signed byte holds them: a longer text answers 126 rather
    // than a wrapped, negative count.
    return static_cast<std::int8_t>(2 * std::min<std::size_t>(geo_wide_text_units(text), 63));
}

// Has no length limit: the source must contain a zero unit and the destination must have room for
// it. read_wide_text makes sure of both before calling.
void geo_copy_wide_text(char16_t* destination, const void* source, int swapped)
{
    const auto* s = static_cast<const unsigned char*>(source);
    for (std::size_t i = 0;; ++i) {
        unsigned lo = s[2 * i], hi = s[2 * i + 1];
        // Both bytes must be zero to end the text, since an ordinary letter such as 41 00 already
        // contains one zero byte.
        if (lo == 0 && hi == 0) {
            destination[i] = 0;
            return;
        }
        destination[i] = swapped ? static_cast<char16_t>((lo << 8) | hi) : static_cast<char16_t>((hi << 8) | lo);
    }
}

// Null means either no text or no memory; geoCopyTriple tells them apart by looking at the source.
// The copy is released with geo_free.
char* geo_copy_text(const char* text)
{
    if (!text)
        return nullptr;
    std::size_t n = std::strlen(text);
    auto* c = static_cast<char*>(geo_alloc(n + 1));
    if (c)
        std::memcpy(c, text, n + 1);
    return c;
}

char16_t* geo_copy_wide(const char16_t* text, std::size_t max_units)
{
    if (!text)
        return nullptr;
    std::size_t n = geo_wide_text_units(text);
    if (n > max_units) {
        n = max_units;
        // Shortens by one more unit where the limit would separate a surrogate pair.
        if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
            --n;
    }
    auto* c = static_cast<char16_t*>(geo_alloc((n + 1) * sizeof(char16_t)));
    if (c) {
        std::memcpy(c, text, n * sizeof(char16_t));
        c[n] = 0;
    }
    return c;
}

bool geo_block::skip(std::size_t n)
{
    if (remaining() < n)
        return false;
    pos += n;
    return true;
}

bool geo_block::read_double(double& out)
{
    if (remaining() < 8)
        return false;
    out = geo_read_double(here(), swapped);
    pos += 8;
    return true;
}

bool geo_block::read_int16(std::int16_t& out)
{
    if (remaining() < 2)
        return false;
    // Swapped in a local variable, so out is written only once the value is complete.
    std::int16_t v = geo_read_int16(here());
    if (swapped)
        geo_swap2(&v);
    out = v;
    pos += 2;
    return true;
}

bool geo_block::read_byte(std::uint8_t& out)
{
    if (remaining() < 1)
        return false;
    out = data[pos++];
    return true;
}

// Gives a pointer into the block, not a copy, so the text lives only as long as the block's data.
// For "abc" and its zero, length is 3 and the cursor moves by 4. Without a zero in the remaining
// bytes the result is false.
bool geo_block::read_text(const char*& out, std::size_t& length)
{
    std::size_t left = remaining();
    const void* z = left ? std::memchr(here(), 0, left) : nullptr;
    if (!z)
        return false;
    out = reinterpret_cast<const char*>(here());
    length = static_cast<const std::uint8_t*>(z) - here();
    pos += length + 1;
    return true;
}

// Allocates a copy that the caller must free. An empty text succeeds with out null. On false,
// memory separates a failed allocation from a text whose end is missing.
bool geo_block::read_wide_text(char16_t*& out, bool& memory)
{
    out = nullptr;
    memory = false;
    std::size_t left = remaining();
    std::size_t units = 0;
    for (;; ++units) {
        // Checked before each pair is read, so the search never runs past the block. With 6 bytes
        // left, a text of two units and its zero just fits.
        if (2 * units + 2 > left)
            return false;
        if (data[pos + 2 * units] == 0 && data[pos + 2 * units + 1] == 0)
            break;
    }
    if (units > 0) {
        out = static_cast<char16_t*>(geo_alloc((units + 1) * sizeof(char16_t)));
        if (!out) {
            memory = true;
            return false;
        }
        geo_copy_wide_text(out, here(), swapped);
    }
    // Moves past the zero unit as well, also for an empty text, so the next read starts at the
    // following field.
    pos += 2 * units + 2;
    return true;
}
