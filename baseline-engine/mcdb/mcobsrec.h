#pragma once
// The stored observation file record of the observables database (record type 10000, 322 bytes)
// and its codec.
#include <cstdint>

inline constexpr int MCDB_OBSFILE_IMAGE = 322;
inline constexpr int MCDB_OBSFILE_PATH = 256;  // with its NUL

struct McdbObsFile {
    char path[MCDB_OBSFILE_PATH];  // NUL-terminated, at most 255 characters
    double startSeconds;
    double endSeconds;
    std::uint32_t id;
    std::uint32_t epochs;
    std::int16_t startWeek;
    std::int16_t endWeek;
    std::uint32_t l1Mask;  // bit n-1: satellite n has L1 data
    std::uint32_t l2Mask;
    std::uint8_t l1Flags;  // 1 squared L1, 2 L1 phase, 4 C/A code, 8 P code
    std::uint8_t l2Flags;
    std::int16_t interval1;  // tenths of a second
    std::int16_t interval2;
    std::int32_t counters[5];
    std::uint32_t fileFlags;
};

void mcobsfile_to_image(const McdbObsFile* file, std::uint8_t image[MCDB_OBSFILE_IMAGE]);
void mcobsfile_from_image(const std::uint8_t image[MCDB_OBSFILE_IMAGE], McdbObsFile* file);
