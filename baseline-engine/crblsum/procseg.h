#pragma once
// The used tracking of a stored solution: per satellite the time spans over which its data were
// used, read from the solution's tracking records (or the used-span records of older files).
// The structure goes to the host as it stands (native pointers, fields in this order).
//
// Failures are traced under "PROCSEG"; a read failing part-way frees what it built.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <cstdio>

// Span kinds: the L1 table, the L2 table and the third table of a satellite.
inline constexpr std::uint8_t PROCSEG_KIND_L1 = 1;
inline constexpr std::uint8_t PROCSEG_KIND_L2 = 16;
inline constexpr std::uint8_t PROCSEG_KIND_OTHER = 17;

struct UsedTrackingSv {
    std::int16_t satellite;
    std::int16_t count;
    GpsTime* starts;  // count each, null when count is 0
    GpsTime* ends;
    std::uint8_t* kinds;
};

struct UsedTracking {
    std::uint8_t kind;
    std::uint8_t unused;
    std::int16_t count;
    UsedTrackingSv* entries;
};

// The d-th tracking of the n-th solution (heads 112, or 238 when kinematic, or the first 234
// when n < 0); null without a trace when the solution or its tracking is not there.
UsedTracking* procseg_get_used_tracking(std::FILE* file, int n, int d, int kinematic, std::uint8_t kind);
// A track header at the current position and its satellites.
int procseg_read_tracking(std::FILE* file, UsedTracking* tracking);
// A track satellite at the current position and its spans.
int procseg_read_sv(std::FILE* file, UsedTrackingSv* sv);
// m used-span records from the current position: m entries and one of the whole span.
int procseg_read_used_spans(std::uint8_t kind, int table, int m, std::FILE* file, UsedTracking* tracking);
int procseg_find_sv(const UsedTracking* tracking, std::int16_t satellite, std::int16_t* count, GpsTime** starts,
                    GpsTime** ends, std::uint8_t** kinds);
void procseg_free(UsedTracking* tracking);
// The time of a span value after its satellite's reference: bits 0-29 in tenths of a second.
void procseg_span_time(const GpsTime* reference, std::uint32_t value, GpsTime* out);
