#pragma once
// The framing of the engine's binary result files.
//
// A result file is a sequence of framed records, all integers little-endian:
//   type (i16) | length (i16) = data bytes + 2 | data | trailer (i16)
// The trailer is data bytes + 8, or 0 for the record at offset 0: standing at the end of a record
// and having read its trailer t, the record starts t - 2 bytes back. A record carries 1 to 1024
// data bytes. Every operation works at the stream's current position, a record boundary between
// calls.
//
// Results are 0, or -1 on failure or "not found"; failures are traced under "ssf" with the lines
// below, except the quiet ends (the end of the stream, nothing before offset 0, a search that
// finds nothing). A damaged frame (a length below 3, a trailer that does not point back to a
// record inside the file) ends the readable records: -1, traced.
#include <cstdint>
#include <cstdio>

// Search modes.
inline constexpr int SSF_FROM_START = 0;
inline constexpr int SSF_FORWARD = 1;
inline constexpr int SSF_FROM_END = 2;
inline constexpr int SSF_BACKWARD = 3;

// Largest data of a record.
inline constexpr int SSF_MAX_DATA = 1024;

// The record types that open a solution block.
inline constexpr std::int16_t SSF_BLOCK_TYPES[4] = {112, 215, 218, 238};

// Trace lines of the module.
enum SsfLine : int {
    SSF_LINE_READ_TOO_LONG = 110,
    SSF_LINE_READ_BAD_LENGTH = 112,
    SSF_LINE_READ_DATA = 120,
    SSF_LINE_READ_TRAILER = 125,
    SSF_LINE_BACK_MOVE = 156,
    SSF_LINE_BACK_TRAILER = 161,
    SSF_LINE_BACK_BAD_TRAILER = 165,
    SSF_LINE_BACK_MOVE_T = 169,
    SSF_LINE_BACK_PRECEDING = 174,
    SSF_LINE_LINK_MOVE = 222,
    SSF_LINE_LINK_WRITE = 228,
    SSF_LINE_LINK_RETURN = 235,
    SSF_LINE_WRITE_HEADER_CONVERSION = 275,
    SSF_LINE_WRITE_HEADER = 281,
    SSF_LINE_WRITE_DATA = 287,
    SSF_LINE_WRITE_TRAILER_CONVERSION = 293,
    SSF_LINE_WRITE_TRAILER = 299,
    SSF_LINE_FIND_START = 359,
    SSF_LINE_FIND_HEADER = 369,
    SSF_LINE_FIND_BAD_LENGTH = 372,
    SSF_LINE_FIND_SKIP = 378,
    SSF_LINE_FIND_END = 389,
    SSF_LINE_FIND_FIRST_BACK = 398,
    SSF_LINE_FIND_TRAILER = 406,
    SSF_LINE_FIND_BAD_TRAILER = 410,
    SSF_LINE_FIND_ZERO = 414,
    SSF_LINE_FIND_BACK = 423,
    SSF_LINE_FIND_HEADER_READ = 430,
    SSF_LINE_FIND_HEADER_CONVERSION = 436,
    SSF_LINE_FIND_FOUND = 460,
    SSF_LINE_OF_START = 503,
    SSF_LINE_OF_HEADER = 513,
    SSF_LINE_OF_BAD_LENGTH = 516,
    SSF_LINE_OF_SKIP = 527,
    SSF_LINE_OF_END = 538,
    SSF_LINE_OF_FIRST_BACK = 547,
    SSF_LINE_OF_TRAILER = 555,
    SSF_LINE_OF_BAD_TRAILER = 559,
    SSF_LINE_OF_ZERO = 563,
    SSF_LINE_OF_BACK = 572,
    SSF_LINE_OF_HEADER_READ = 579,
    SSF_LINE_OF_HEADER_CONVERSION = 585,
    SSF_LINE_OF_FOUND = 613,
};

// Writes header, data and trailer at the current position; -1 for a length outside 1 to 1024.
int ssf_write_record(std::FILE* stream, const void* data, std::int16_t type, std::int16_t length);
// Reads the next record into the buffer; -1 without trace at the end of the stream.
int ssf_read_record(std::FILE* stream, void* buffer, std::int16_t bufferSize, std::int16_t* type,
                    std::int16_t* length);
// Moves to the start of the record that ends at the current position; -1 without trace at 0.
int ssf_step_back(std::FILE* stream);
// Positions the stream at the start of the first record of the type met in the mode's direction
// and reports its data length.
int ssf_find_record(std::FILE* stream, int mode, std::int16_t type, std::int16_t* length);
// The same for any type of the set; reports the type found.
int ssf_find_record_of(std::FILE* stream, int mode, std::int16_t count, const std::int16_t* types,
                       std::int16_t* found);
// Writes the distance from the previous solution block's first record (types 112, 215, 218,
// 238) to the current position into that record's data bytes 2 to 5 and reports it (0 when there
// is none: then -1). The stream returns to the current position in every case.
int ssf_link_previous_block(std::FILE* stream, std::int32_t* distance);
