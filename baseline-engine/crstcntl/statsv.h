#pragma once
// Processing the static network (module "STATSV"): group by group and baseline by baseline, with
// the host asked before each baseline, each solution numbered, its result file written and
// indexed and the solution entered in the solution table; and the test-window processing of two
// observation files in consecutive time slices. Results: 0 done, 1 cancelled or stopped by the
// user, -1 failure, 9999 a baseline without solution.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct StaticGroup;

inline constexpr int STATSV_NO_SOLUTION = 9999;

struct SliceRecord {
    std::int32_t counter;      // slices solved so far
    GpsTime start;
    GpsTime stop;
    std::uint32_t files[2];
    std::uint16_t from;
    std::uint16_t to;
    std::uint32_t length;      // seconds
};

int statnet_process();
int statnet_process_only();
int statsv_group(StaticGroup* group);
int statsv_baseline(std::uint16_t from, std::uint16_t to, int referenceStation, int firstInGroup, std::int32_t reference);
int statsv_index_result(std::uint32_t number);
int statsv_process_slices();
int statsv_slice_span(SliceRecord* slice);
