#pragma once
// The satellite tracking plot of the detail document: one row per satellite with the spans each
// station's receiver tracked on L1 and L2 (a tick at each new acquisition), or the spans the
// solution used (kind 0, shaded), over the solution's time span with its time scale and legend.
// Failures are traced under "TRKSUM".
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

class CDC;
struct EngineList;

inline constexpr std::int16_t TRKSUM_USED = 0;
inline constexpr std::int16_t TRKSUM_FIRST_STATION = 1;
inline constexpr std::int16_t TRKSUM_SECOND_STATION = 2;

// Allocated by the detail document (with new) and owned by the report window from then on.
struct TrackingPlotRequest {
    std::int16_t kind;            // TRKSUM_USED, _FIRST_STATION or _SECOND_STATION
    std::int16_t solution_index;  // within the vector (not used by the drawing)
    GpsTime start;
    GpsTime end;
    std::uint8_t reference_satellite;  // not used by the drawing
    char name[51];                     // shown in the title
    EngineList* tracking;              // TrackingSatellite items (ph_tracking_read), owned, or null
    UsedTracking* used;                // kind 0 only, owned, or null
    std::uint8_t unused[4];
};

// Draws the plot with its top-left corner at (x, y), or a one-line message when no satellite
// was tracked in the span; 1, or 0 for a null request or device context (traced).
int trksum_draw(CDC* dc, int x, int y, int bottom, TrackingPlotRequest* request);
// Frees the tracking list, the used tracking and the request.
void trksum_free(TrackingPlotRequest* request);
// The satellites (in list order, at most capacity) whose L1 or L2 spans overlap [start, end];
// their count. Null arguments: traced, 0.
int trksum_select_svs(EngineList* list, const GpsTime* start, const GpsTime* end, std::uint8_t* satellites,
                      int capacity);
// 1 when a span of the list (TrackingSpan items) overlaps [start, end], else 0.
int trksum_sv_in_window(EngineList* spans, const GpsTime* start, const GpsTime* end);
// Every entry's satellite (at most capacity) and [earliest, latest] widened to the entries' first
// span starts and last span ends on L1 and L2; the number of entries.
int mcdbbl_tracking_extent(EngineList* list, GpsTime* earliest, GpsTime* latest, std::uint8_t* satellites,
                           int capacity);
