#pragma once
// Lowest layer of the geodetic computation engine: memory and file access, byte order, and the
// reading and writing of numbers and texts inside a coordinate system information block and
// inside the modules' parameter blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Memory and files: thin pass-throughs, so that every module allocates and reads the same way.
void* geo_alloc(std::size_t bytes);
void geo_free(void* p);
std::FILE* geo_fopen(const char* name, const char* mode);
std::size_t geo_fread(void* buffer, std::size_t size, std::size_t count, std::FILE* stream);
int geo_fseek(std::FILE* stream, long offset, int origin);
int geo_fgetc(std::FILE* stream);
int geo_fclose(std::FILE* stream);
char* geo_fgets(char* buffer, int length, std::FILE* stream);

// Byte order, in place.
void geo_swap2(void* p);
void geo_swap4_integer(void* p);
void geo_swap4_float(void* p);
void geo_swap8(void* p);
void geo_swap10(void* p);

// Block values. Blocks are written little-endian; a block of the other byte order is read with
// swapped set.
double geo_read_double(const void* source, int swapped);
void geo_write_double(void* destination, double value);
std::int16_t geo_read_int16(const void* source);
// Writes the characters and the zero byte (one zero byte for null); answers the bytes written.
std::int8_t geo_write_text(void* destination, const char* text);
// Writes the UTF-16 code units and a 16-bit zero (two zero bytes for null).
std::int8_t geo_write_wide_text(void* destination, const char16_t* text);
// Bytes before the 16-bit zero.
std::int8_t geo_wide_text_bytes(const char16_t* text);
// Copies code units up to the 16-bit zero (exchanging the bytes of each when swapped) and the zero.
void geo_copy_wide_text(char16_t* destination, const void* source, int swapped);

// Limits of texts inside a block: longer texts are cut by the block writer.
inline constexpr std::size_t GEO_TEXT_LIMIT = 126;      // narrow characters (bytes)
inline constexpr std::size_t GEO_WIDE_TEXT_LIMIT = 62;  // UTF-16 code units

// Length of a narrow text as a block holds it (cut to GEO_TEXT_LIMIT on a UTF-8 boundary).
std::size_t geo_block_text_length(const char* text);
// Code units of a wide text as a block holds it (cut to GEO_WIDE_TEXT_LIMIT, never inside a pair).
std::size_t geo_block_wide_text_units(const char16_t* text);
std::size_t geo_wide_text_units(const char16_t* text);

// Owned copies made with geo_alloc (null for null, and null on allocation failure).
char* geo_copy_text(const char* text);
char16_t* geo_copy_wide(const char16_t* text, std::size_t max_units);

// Instance pools: arrays of records, each with an `in_use` mark.
// The lowest free record of a pool; -1 when every record is in use.
template <class R, int N>
std::int16_t geo_pool_free(const R (&pool)[N])
{
    for (int i = 0; i < N; ++i)
        if (!pool[i].in_use)
            return static_cast<std::int16_t>(i);
    return -1;
}

// The open record of an instance; null with `bad` (outside the pool) or `not_open` in code.
template <class R, int N>
R* geo_pool_record(R (&pool)[N], std::int16_t instance, std::int16_t bad, std::int16_t not_open, std::int16_t& code)
{
    if (instance < 0 || instance >= N) {
        code = bad;
        return nullptr;
    }
    if (!pool[instance].in_use) {
        code = not_open;
        return nullptr;
    }
    code = 0;
    return &pool[instance];
}

// Closes an instance whose record holds nothing to release: 0, or the code of geo_pool_record.
template <class R, int N>
std::int16_t geo_pool_close(R (&pool)[N], std::int16_t instance, std::int16_t bad, std::int16_t not_open)
{
    std::int16_t code;
    if (R* r = geo_pool_record(pool, instance, bad, not_open, code))
        r->in_use = 0;
    return code;
}

// A parameter block being read: every read is checked against the bytes that remain, so a
// truncated or hostile block is never read past its end.
struct geo_block {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    int swapped = 0;

    std::size_t remaining() const { return pos <= size ? size - pos : 0; }
    const std::uint8_t* here() const { return data + pos; }
    bool skip(std::size_t n);
    bool read_double(double& out);
    bool read_int16(std::int16_t& out);
    bool read_byte(std::uint8_t& out);
    // A zero-terminated narrow text that must end inside the block; out points into the block.
    bool read_text(const char*& out, std::size_t& length);
    // A UTF-16 text ending in a 16-bit zero inside the block; out receives an owned copy (null
    // for an empty text). Answers false for a short block or an allocation failure (memory set).
    bool read_wide_text(char16_t*& out, bool& memory);
};
