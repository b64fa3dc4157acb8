#pragma once
// Tracking over the spans of a query context: the span sweep cuts the context's window into
// steps at every span start and end and reports which satellites are tracked in each step and
// how many continue from before it (module "ph_tq0"); the tracking windows join steps in which
// enough satellites stay tracked (module "ph_tq2"); the related entries list the other tables and
// pairs of the store that share a context's file and satellite (module "ph_query").
#include "baseline-engine/phase/ph_cntxt.h"

#include <cstdint>

struct EngineList;

struct SpanSweepSv {
    MapCursor* cursor;
    std::int32_t active;
    GpsTime start;
    GpsTime end;
    GpsTime end_before;
    GpsTime start_after;
    std::int32_t tracked_last;
};

struct SpanSweep {
    GpsTime start;  // the window
    GpsTime end;
    std::int32_t pair;
    GpsTime current;
    SpanSweepSv sv[33];
};

struct SweepStep {
    GpsTime start;
    GpsTime end;
    double length;
    std::uint8_t tracked[33];
    std::int16_t tracked_count;
    std::int16_t continuing_count;
};

inline constexpr int PH_WINDOW_SVS = 36;

struct TrackingWindow {
    GpsTime start;
    GpsTime end;
    double length;
    std::int16_t least_tracked;
    std::int16_t most_tracked;
    std::uint8_t svs[PH_WINDOW_SVS];
    std::int16_t sv_count;
};

struct RelatedEntry {
    std::int32_t file1;
    std::int32_t file2;
    std::uint8_t sv1;
    std::uint8_t sv2;
};

SpanSweep* ph_span_sweep_open(PhaseContext* base, PhaseContext* pair, std::int16_t reference);
std::int16_t ph_span_sweep_next(SpanSweep* sweep, SweepStep* step);
void ph_span_sweep_skip(SpanSweep* sweep, const GpsTime* time);
void ph_span_sweep_free(SpanSweep* sweep);
std::int16_t ph_cursor_next_timed(MapCursor* cursor, std::int16_t firstMove, std::int32_t* id, GpsTime* start,
                                  GpsTime* end, GpsTime* endBefore, GpsTime* startAfter, std::int32_t* epochCount,
                                  std::int16_t* slot, std::int16_t* halfCycle);

// Appends TrackingWindows to the list; -1 (untraced) when no window reaches the minimum.
std::int16_t ph_tracking_windows(PhaseContext* context, std::int16_t reference, std::int16_t minimum,
                                 EngineList* list);
std::int16_t ph_tracking_windows_base(PhaseContext* base, PhaseContext* pair, std::int16_t reference,
                                      std::int16_t minimum, EngineList* list);

// Types: 1 the satellite pairs of the context's file, 2 the receiver single differences, 3 the
// double differences that hold the satellite (or, for kind 1, the pair). The list must be empty.
std::int16_t ph_context_related(const PhaseContext* context, std::int16_t type, std::int16_t a, std::int16_t b,
                                EngineList* list);
