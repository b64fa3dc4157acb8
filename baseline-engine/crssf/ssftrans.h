#pragma once
// Translation of result records between file image and memory record.
//
// The file image of a record is the exact byte sequence between its frame header and trailer:
// every value little-endian and packed. The memory record is the type's structure of ssfrec.h.
// Each type and version has one table of fields (image offset, kind, memory offset); the field
// at offset 0 is the version in every versioned type and is moved first: its value chooses the
// table (from the image when reading, from the memory record when writing). Older versions read
// into today's memory record; the memory fields an older image lacks are 0.
//
// The conversion takes its direction per call and checks every length it meets: the image must
// hold the version's layout and a stated variable length; a variable part must fit the caller's
// buffer; the memory record must be at least the type's structure. What does not fit is refused
// (-1, traced under "ssftrans") before anything is moved.
//
// The single-field moves (xlat_char ... xlat_double) serve code that puts one value into file
// form, such as the framing's header values; they move in the process-wide direction set by
// xlat_set_direction, which nothing else reads.
#include <cstddef>
#include <cstdint>

inline constexpr int XLAT_TO_MEMORY = 0;  // file image to memory record (reading)
inline constexpr int XLAT_TO_IMAGE = 1;   // memory record to file image (writing)

enum SsftransLine : int {
    SSFTRANS_LINE_UNKNOWN_TYPE = 101,
    SSFTRANS_LINE_ARGUMENTS = 102,
    SSFTRANS_LINE_MEMORY_SIZE = 103,
    SSFTRANS_LINE_SHORT_IMAGE = 104,
    SSFTRANS_LINE_VARIABLE_LENGTH = 105,
    SSFTRANS_LINE_VARIABLE_CAPACITY = 106,
    SSFTRANS_LINE_VARIABLE_BUFFER = 107,
    SSFTRANS_LINE_DIRECTION = 108,
};

// Sets the process-wide direction of the single-field moves when d is 0 or 1; returns d.
short xlat_set_direction(short d);
short xlat_get_direction();
// One field of 1, 1, 2, 2, 4, 4, 4 or 8 bytes in the process-wide direction; returns the value
// moved.
int xlat_char(void* image, void* memory);
unsigned xlat_uchar(void* image, void* memory);
int xlat_short(void* image, void* memory);
unsigned xlat_ushort(void* image, void* memory);
std::int32_t xlat_long(void* image, void* memory);
std::uint32_t xlat_ulong(void* image, void* memory);
double xlat_float(void* image, void* memory);
double xlat_double(void* image, void* memory);
// n bytes in the process-wide direction; nothing for n <= 0.
void xlat_bytes(void* image, void* memory, short n);

// Moves every field of a record of the type in the given direction. Reading: imageLength is the
// number of image bytes at hand. Writing: it is the capacity of the image buffer, and *moved
// receives the record's data length (fixed layout and variable part). memorySize is the size of
// the caller's memory record. 0, or -1 traced.
int ssftrans_record(int direction, std::int16_t type, unsigned char* image, int imageLength, void* memory,
                    std::size_t memorySize, int* moved);
// The two directions.
int ssf_record_in(std::int16_t type, const unsigned char* image, int imageLength, void* memory,
                  std::size_t memorySize);
int ssf_record_out(std::int16_t type, const void* memory, std::size_t memorySize, unsigned char* image,
                   int imageCapacity, int* length);

// The size of the memory record of a type, 0 for a type without one.
std::size_t ssftrans_memory_size(std::int16_t type);
// The version writers set, 0 for an unknown type.
std::int16_t ssftrans_current_version(std::int16_t type);
