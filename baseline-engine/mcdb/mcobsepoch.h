#pragma once
// One epoch of one observation file in memory: up to 12 satellites with their observations, the
// approximate receiver position, clock and PDOP. Made by the receiver data loader and the epoch
// reader, solved by the code navigation.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

// Flag bits of each frequency's flag byte.
inline constexpr std::uint8_t SVOBS_PHASE = 0x01;
inline constexpr std::uint8_t SVOBS_CONTINUOUS = 0x04;  // no break at this epoch
inline constexpr std::uint8_t SVOBS_FULL_CYCLE = 0x08;
inline constexpr std::uint8_t SVOBS_CA_CODE = 0x10;     // L2: the C code
inline constexpr std::uint8_t SVOBS_P_CODE = 0x20;
// What removing a frequency's observations clears.
inline constexpr std::uint8_t SVOBS_OBSERVATIONS = 0x31;

inline constexpr int OBSEPOCH_ENTRIES = 12;

struct SvObs {
    std::uint8_t sv;
    std::uint8_t l1Flags;
    std::uint8_t l2Flags;
    double x, y, z;     // satellite position (m)
    double clock;       // satellite clock correction (s)
    float elevation;    // degrees
    float azimuth;
    double l1Phase;
    double l1Ca;
    double l1P;
    double l2Phase;
    double l2C;
    double l2P;
    std::uint32_t state;  // bits 0 and 4: the L1 and the L2 phase kept out of the geometry
};

struct ObsEpoch {
    SvObs entries[OBSEPOCH_ENTRIES];
    SvObs* bySv[33];
    std::uintptr_t owner;  // the file id in the loader, the file handle in the epoch reader
    GpsTime time;
    double x, y, z;        // approximate receiver position (m), 0 when unknown
    double clock;          // receiver clock offset (s)
    float pdop;
    std::uint16_t flags;
    std::uint8_t count;
};
