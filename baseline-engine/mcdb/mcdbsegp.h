#pragma once
// Segment pairs (module "mcdbsegp"): the spans over which the segments of two observation files
// overlap inside a requested span, cut to the epoch grid both files share, and the stored
// solution two segments have in common. Results are counted lists (llist), rewound, whose
// records the caller frees with the list functions here.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct LList;

struct SpanPair {
    GpsTime start;
    GpsTime end;
    std::int32_t firstSegment;
    std::int32_t secondSegment;
    std::uint8_t firstKind;
    std::uint8_t secondKind;
    std::uint8_t spare[2];
};

struct CommonSolution {
    std::int32_t solutionId;
    std::int32_t precisionMm;
    std::int32_t kind;  // 16 bits used
};

// The overlapping spans of the two files' segments (segments flagged 0x80 left out), or null when
// a file's records or segments cannot be read or the first file has none. A span that the cut to
// the grid leaves starting after its end is left out.
LList* mcdbsegp_overlaps(std::uint32_t firstFile, std::uint32_t secondFile, GpsTime start, GpsTime end);
// The first solution of the first segment's references, of kind at least minKind and whose span
// overlaps [start, end], that the second segment also references; null when there is none.
LList* mcdbsegp_common_solution(const std::int32_t segments[2], std::uint16_t minKind, GpsTime start, GpsTime end);
SpanPair* mcdbsegp_span_list_move(LList* list, int motion);
CommonSolution* mcdbsegp_solution_list_move(LList* list, int motion);
void mcdbsegp_span_list_free(LList* list);
void mcdbsegp_solution_list_free(LList* list);
