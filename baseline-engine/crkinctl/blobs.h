#pragma once
// The index of observed baselines (module "BLOBS"): for every ordered pair of station names, the
// periods during which occupations of the two stations were observed together, from the static
// network's candidates and the planned kinematic vectors.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct EngineList;

struct ObservedBaseline {
    std::uint32_t firstSegment;
    std::uint32_t secondSegment;
    GpsTime start;
    GpsTime end;
};

// Frees any previous index and builds it from the static candidates and the kinematic list.
// 0 or -1.
int blobs_build();
// Appends a copy of the record under (a, b); -1 without an index or for a missing argument.
int blobs_add(const char* a, const char* b, const ObservedBaseline* record);
// The ObservedBaseline records stored under (a, b), or null.
EngineList* blobs_find(const char* a, const char* b);
int blobs_free();
// Creates the index empty (what blobs_build starts from). 0.
int blobs_create();
