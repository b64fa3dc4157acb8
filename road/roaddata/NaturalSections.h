#pragma once
// The natural cross-sections and the natural profile of the current road computed from terrain
// models: the horizontal alignment traced entity by entity over the primary terrain model (its
// side crossings become profile points), and at the alignment's start, at every entity end and at
// every interval station a section square to the alignment with a line for every natural surface.
#include "road/roaddata/NatXS.h"
#include "road/roaddata/SurfaceTrace.h"

#include <cstdint>
#include <functional>

struct TNaturalSectionCalls {
    // The next entity of the alignment, in order; false when there is none, kind 21 ends it.
    std::function<bool(int& kind, std::uint8_t record[TraceEntityRecordSize])> nextEntity;
    // The interval chainages along the alignment (as the trace asks them); the value's first byte
    // is a flag number that the section receives.
    TGetNextInterval interval;
    // Called before each section is made; false stops the run.
    std::function<bool(const dqm_found_point& point)> accept;
    // Fills the new section's remaining fields (its offset limits among them).
    std::function<void(TNatXSSection& section, double chainage)> section;
    // After each section, with the section made; may be absent.
    std::function<void(const TNatXSSection& section)> progress;
    long double chainageTolerance = 0.001L;
};

// chainage: in, the alignment's start chainage; out, the last one traced.
bool compute_natural_sections(const TNaturalSectionCalls& calls, long double& chainage);
// The terrain model whose name is the natural surface's (RoadError 44 with the name when none).
bool terrain_surface_number(int surface, int& number);
