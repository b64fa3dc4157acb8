/*
 * Draws the satellite tracking plot of a request: a framed box with a row for each satellite
 * tracked in the time window, or a line of text when there is none. trksum_draw selects the
 * satellites, lays out the box, and lets the helpers draw the frame, numbers, labels and finally
 * the rows. The helpers share the device context, whose origin, pen, font and alignment they
 * change, and the world scale kept by the plot functions. That scale must be set before a row is
 * drawn, since trksum_device converts through it.
 */
#include "baseline-engine/crblsum/trksum.h"

#include "baseline-engine/crblsum/plotutil.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* TRKSUM_MODULE = "TRKSUM";
constexpr std::uint32_t TRKSUM_ENTRY = sizeof(TrackingSatellite);
// Element sizes handed to the list functions; they must match the types the lists were filled
// with.
constexpr std::uint32_t TRKSUM_SPAN = sizeof(TrackingSpan);

// Logs the line and returns 0, which is also the result for nothing found, so callers can't tell
// the two apart.
int trksum_fail(int line)
{
    trace_error(TRKSUM_MODULE, line);
    return 0;
}

// The result is relative to the current viewport origin and depends on the scale set last.
PlotDevicePoint trksum_device(double t, double v)
{
    const PlotPoint w{t, v};
    PlotDevicePoint d{};
    plot_to_device(&w, &d);
    return d;
}

// Leaves the pen selected, so the caller has to select another before drawing anything else.
void trksum_line(CDC* dc, int x, int y, int length, CPen* pen)
{
    dc->SelectObject(pen);
    dc->MoveTo(x, y);
    dc->LineTo(x + length, y);
}

// Measures in device units. q is the horizontal dots per inch, fh the text height, r the row
// height, s the gap between rows, n the number of rows and B the box height. r is cut to a
// multiple of 6, so r / 2 and r / 3 are exact. A text height of 33 gives 49, cut to r = 48, then s
// = 16, and for two rows B = 48 + 2 * 64 + 24 = 200.
struct TrksumLayout {
    int q, fh, r, s, n, B;
};

void trksum_frame(CDC* dc, const TrackingPlotRequest& req, int x, int y, const TrksumLayout& L, CPen* first,
                  CPen* second)
{
    const int q = L.q, r = L.r, s = L.s, B = L.B, W = 13 * q / 2;
    dc->SetViewportOrg(x, y);
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(0, 0, W, B);
    dc->MoveTo(q / 2, 0);
    dc->LineTo(q / 2, B);
    dc->MoveTo(0, r);
    dc->LineTo(W, r);
    dc->SetBkMode(TRANSPARENT);
    // The legend under the box, from its right edge leftward.
    const int textTop = B + r + s, lineY = textTop + r / 2 - 1;
    // right moves left past each item by its measured width, so texts of another length still fit
    // together.
    int right = W;
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    trksum_line(dc, right - q / 2, lineY, q / 2, second);
    right -= q / 2 + q / 16;
    const std::string half = res_string(23166), tracked = res_string(23165);
    dc->TextOut(right, textTop, half);
    right -= dc->GetTextExtent(half).cx + q / 4;
    trksum_line(dc, right - q / 2, lineY, q / 2, first);
    right -= q / 2 + q / 16;
    dc->TextOut(right, textTop, tracked);
    right -= dc->GetTextExtent(tracked).cx;
    if (req.kind == TRKSUM_USED) {
        right -= q / 4;
        dc->SelectStockObject(NULL_PEN);
        dc->SelectStockObject(LTGRAY_BRUSH);
        // A rectangle without a pen comes out one unit smaller at the right and bottom, hence the
        // + 1.
        dc->Rectangle(right - q / 2, textTop, right + 1, textTop + r + 1);
        dc->SelectStockObject(NULL_BRUSH);
        dc->TextOut(right - 9 * q / 16, textTop, res_string(23160));
    }
    // The legend leaves its own pen, or none, selected.
    dc->SelectStockObject(BLACK_PEN);
    // The header row and the satellite numbers.
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->TextOut(q / 4, (r - L.fh) / 2, res_string(23159));
    char title[160];
    const std::string format = res_string(23158);
    // A long name is cut so that the title fits its buffer.
    std::snprintf(title, sizeof title, format.c_str(), req.name);
    dc->TextOut(7 * q / 2, (r - L.fh) / 2, title);
}

void trksum_numbers(CDC* dc, const TrksumLayout& L, const std::vector<std::uint8_t>& svs)
{
    dc->SetTextAlign(TA_RIGHT | TA_TOP);
    for (int i = 0; i < L.n; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", svs[static_cast<std::size_t>(i)]);
        // Centres the number in its row, below the header. With r = 48, s = 16 and a text height
        // of 33, row 1 is written at 64 + 64 + 7 = 135.
        dc->TextOut(L.q / 4, L.r + L.s + i * (L.r + L.s) + (L.r - L.fh) / 2, text);
    }
}

// Writes the two labels in half the current font size, one in the upper and one in the lower half
// of a row. It moves the viewport origin, so the caller must set its own again afterwards.
void trksum_frequency_labels(CDC* dc, int x, int y, const TrksumLayout& L)
{
    LOGFONT base{};
    if (CFont* current = dc->GetCurrentFont()) current->GetLogFont(&base);
    LOGFONT small = base;
    small.lfHeight = base.lfHeight / 2;
    small.lfWidth = base.lfWidth / 2;
    CFont font;
    font.CreateFontIndirect(&small);
    CFont* previous = dc->SelectObject(&font);
    TEXTMETRIC tm{};
    // Measured after the small font is selected, as the offsets below centre that font and not the
    // one in L.fh.
    dc->GetTextMetrics(&tm);
    dc->SetViewportOrg(x + 3 * L.q / 8, y + L.r + L.s);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    const std::string l1 = res_string(23029), l2 = res_string(23030);
    for (int i = 0; i < L.n; ++i) {
        const int top = i * (L.r + L.s), offset = (L.r / 2 - tm.tmHeight) / 2;
        dc->TextOut(0, top + offset, l1);
        dc->TextOut(0, top + L.r / 2 + offset, l2);
    }
    // The font must be out of the device context before it is deleted.
    if (previous) dc->SelectObject(previous);
    font.DeleteObject();
}

// The spans of one frequency in row i: a line at the frequency's height over the part inside the
// window, with a tick where tracking began inside it.
void trksum_spans(CDC* dc, EngineList* spans, int row, bool l2, const GpsTime& start, const GpsTime& end, CPen* first,
                  CPen* second)
{
    if (!spans) return;
    // A row takes 8 world units, of which the first 6 are the row itself and 2 the gap. In row 1
    // the lines lie at 10 and 12 and the ticks reach to 9 and 13, away from each other.
    const double line = 8.0 * row + (l2 ? 4.0 : 2.0), tick = l2 ? line + 1.0 : line - 1.0;
    for (auto* s = static_cast<TrackingSpan*>(list_first(spans, TRKSUM_SPAN)); s;
         s = static_cast<TrackingSpan*>(list_next(spans, TRKSUM_SPAN))) {
        GpsTime from{}, to{};
        if (gps_time_overlap(&s->start, &s->end, &start, &end, &from, &to) != 0) continue;
        // Half cycles change the pen on the second frequency only.
        dc->SelectObject(l2 && s->half_cycle ? second : first);
        // Times are offsets from the window start, so they keep growing over a week change: from a
        // start of 604700 s, a point 100 s into the next week becomes 604900.
        const double x0 = start.seconds + gps_time_diff(&from, &start);
        const PlotDevicePoint a = trksum_device(x0, line);
        dc->MoveTo(a.x, a.y);
        // from is the start clipped to the window. A span from 50 s in a window from 100 s has
        // from = 100 and gets no tick, nor does one marked as continued.
        if (gps_time_compare(&s->start, &from) >= 0 && s->clipped_start == 0) {
            const PlotDevicePoint t = trksum_device(x0, tick);
            dc->LineTo(t.x, t.y);
            // Returns to the foot of the tick, where the span's line has to begin.
            dc->MoveTo(a.x, a.y);
        }
        const PlotDevicePoint b = trksum_device(x0 + gps_time_diff(&to, &from), line);
        dc->LineTo(b.x, b.y);
    }
}

void trksum_used(CDC* dc, const UsedTracking* used, std::uint8_t satellite, int row, const GpsTime& start)
{
    std::int16_t count = 0;
    GpsTime *starts = nullptr, *ends = nullptr;
    std::uint8_t* kinds = nullptr;
    // A satellite without used intervals simply gets no boxes.
    if (procseg_find_sv(used, satellite, &count, &starts, &ends, &kinds) != 0 || count <= 0) return;
    dc->SelectStockObject(NULL_PEN);
    dc->SelectStockObject(LTGRAY_BRUSH);
    for (int k = 0; k < count; ++k) {
        const double t0 = start.seconds + gps_time_diff(&starts[k], &start);
        const double t1 = start.seconds + gps_time_diff(&ends[k], &start);
        auto box = [&](double y0, double y1) {
            const PlotDevicePoint a = trksum_device(t0, 8.0 * row + y0), b = trksum_device(t1, 8.0 * row + y1);
            dc->Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
        };
        // The bits are tested separately, so an interval with both gets two boxes. They overlap
        // between 3.5 and 4.0 and leave no gap in the row.
        if (kinds[k] & 0x01) box(0.0, 4.0);
        if (kinds[k] & 0x10) box(3.5, 7.0);
    }
    dc->SelectStockObject(NULL_BRUSH);
    dc->SelectStockObject(BLACK_PEN);
}

}  // namespace

// Stops at the first span that meets the window. No spans is an ordinary 0, while a missing time
// is logged.
int trksum_sv_in_window(EngineList* spans, const GpsTime* start, const GpsTime* end)
{
    if (!start || !end) return trksum_fail(__LINE__);
    if (!spans) return 0;
    for (auto* s = static_cast<TrackingSpan*>(list_first(spans, TRKSUM_SPAN)); s;
         s = static_cast<TrackingSpan*>(list_next(spans, TRKSUM_SPAN)))
        if (gps_time_overlap(&s->start, &s->end, start, end, nullptr, nullptr) == 0) return 1;
    return 0;
}

// Keeps the order of the list, which trksum_draw relies on when it matches rows to entries. It
// stops quietly once the capacity is reached.
int trksum_select_svs(EngineList* list, const GpsTime* start, const GpsTime* end, std::uint8_t* satellites,
                      int capacity)
{
    if (!list || !start || !end || !satellites) return trksum_fail(__LINE__);
    int n = 0;
    for (auto* e = static_cast<TrackingSatellite*>(list_first(list, TRKSUM_ENTRY)); e && n < capacity;
         e = static_cast<TrackingSatellite*>(list_next(list, TRKSUM_ENTRY)))
        if (trksum_sv_in_window(e->spans[0], start, end) || trksum_sv_in_window(e->spans[1], start, end))
            satellites[n++] = e->sv1;
    return n;
}

// Only widens the times passed in, so the caller must set both beforehand: 120 and 130 s become 50
// and 600 s if the tracking reaches that far. It looks at the first start and the last end of a
// frequency, which requires spans in time order. Satellites beyond the capacity do not count
// towards the extent.
int mcdbbl_tracking_extent(EngineList* list, GpsTime* earliest, GpsTime* latest, std::uint8_t* satellites,
                           int capacity)
{
    if (!list || !earliest || !latest || !satellites) return trksum_fail(__LINE__);
    int n = 0;
    for (auto* e = static_cast<TrackingSatellite*>(list_first(list, TRKSUM_ENTRY)); e && n < capacity;
         e = static_cast<TrackingSatellite*>(list_next(list, TRKSUM_ENTRY))) {
        satellites[n++] = e->sv1;
        for (int f = 0; f < 2; ++f) {
            auto* first = static_cast<TrackingSpan*>(list_first(e->spans[f], TRKSUM_SPAN));
            auto* last = static_cast<TrackingSpan*>(list_last(e->spans[f], TRKSUM_SPAN));
            if (first && gps_time_compare(&first->start, earliest) < 0) *earliest = first->start;
            if (last && gps_time_compare(&last->end, latest) > 0) *latest = last->end;
        }
    }
    return n;
}

// Returns 1 for the text message as well; 0 means that the device context or the request was
// missing.
int trksum_draw(CDC* dc, int x, int y, int bottom, TrackingPlotRequest* request)
{
    (void)bottom;
    if (!dc || !request) return trksum_fail(__LINE__);
    const TrackingPlotRequest& req = *request;
    CPen first, second;
    // Printers tell the pens apart by width, other devices by colour. At 600 dpi the widths are 3
    // and 9; below 200 dpi the division gives 0 and is raised to 1.
    if (dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) {
        const int w = std::max(1, dc->GetDeviceCaps(LOGPIXELSY) / 200);
        first.CreatePen(PS_SOLID, w, RGB(0, 0, 0));
        second.CreatePen(PS_SOLID, 3 * w, RGB(0, 0, 0));
    } else {
        first.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        second.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    }
    const int saved = dc->SaveDC();
    // Copies, so widening a short window leaves the request as it was.
    GpsTime start = req.start, end = req.end;
    const double length = gps_time_diff(&end, &start);
    // Widens a short window to 10 s about its middle. For 200 to 204 s the start moves back by 3
    // s, giving 197 to 207 s, and the scale never has zero length.
    if (length < 10.0) {
        gps_time_add(&start, -(10.0 - length) / 2.0);
        end = start;
        gps_time_add(&end, 10.0);
    }
    // One place for each list entry, so the capacity can't cut the selection short.
    std::vector<std::uint8_t> svs(static_cast<std::size_t>(std::max(0, list_length(req.tracking))));
    const int n = req.tracking && !svs.empty()
                      ? trksum_select_svs(req.tracking, &start, &end, svs.data(), static_cast<int>(svs.size()))
                      : 0;
    if (n <= 0) {
        const std::uint16_t id = req.kind == TRKSUM_USED ? 23164 : req.kind == TRKSUM_FIRST_STATION ? 23162 : 23163;
        const std::string text = std::string(res_string(id)) + res_string(23176);
        dc->SetTextAlign(TA_LEFT | TA_TOP);
        dc->TextOut(x, y, text);
    } else {
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        TrksumLayout L{};
        L.q = dc->GetDeviceCaps(LOGPIXELSX);
        L.fh = tm.tmHeight;
        L.r = tm.tmHeight * 3 / 2 / 6 * 6;
        L.s = L.r / 3;
        L.n = n;
        L.B = L.r + n * (L.r + L.s) + 3 * L.s / 2;
        const double span = gps_time_diff(&end, &start);
        trksum_frame(dc, req, x, y, L, &first, &second);
        trksum_numbers(dc, L, svs);
        trksum_frequency_labels(dc, x, y, L);
        dc->SetViewportOrg(x + 5 * L.q / 8, y + L.B - 2 * L.s / 3);
        // Comes before the vertical limits are set below, and is the one call here that is given
        // the time range and the plot width.
        plot_time_scale(dc, start.seconds, span, 23 * L.q / 4, 2 * L.s / 3, 8.0 * n);
        // Puts the origin at the top of the first row, so that 8 * n world units cover n * (r + s)
        // device units.
        dc->SetViewportOrg(x + 5 * L.q / 8, y + L.r + L.s);
        plot_set_top(0);
        plot_set_bottom(n * (L.r + L.s));
        plot_set_world_min_y(0.0);
        plot_set_world_max_y(8.0 * n);
        // One pass over the list is enough because svs has the same order. The list itself keeps
        // the position for list_next, so nothing inside the loop may walk this same list.
        auto* entry = static_cast<TrackingSatellite*>(list_first(req.tracking, TRKSUM_ENTRY));
        for (int i = 0; i < n; ++i) {
            // The grey boxes go first, so that the tracking lines are drawn over them.
            if (req.kind == TRKSUM_USED && req.used) trksum_used(dc, req.used, svs[static_cast<std::size_t>(i)], i, start);
            while (entry && entry->sv1 != svs[static_cast<std::size_t>(i)])
                entry = static_cast<TrackingSatellite*>(list_next(req.tracking, TRKSUM_ENTRY));
            if (!entry) {
                trksum_fail(__LINE__);
                break;
            }
            trksum_spans(dc, entry->spans[0], i, false, start, end, &first, &second);
            trksum_spans(dc, entry->spans[1], i, true, start, end, &first, &second);
            // Steps past the entry just drawn, so a second entry with the same satellite number
            // gets its own row.
            entry = static_cast<TrackingSatellite*>(list_next(req.tracking, TRKSUM_ENTRY));
        }
    }
    // Restoring also takes the two pens out of the device context, so it must come before they are
    // deleted.
    dc->RestoreDC(saved);
    first.DeleteObject();
    second.DeleteObject();
    return 1;
}

// Takes over the request with its tracking list and used intervals, so it must have been created
// with new and not be touched afterwards. Null is accepted.
void trksum_free(TrackingPlotRequest* request)
{
    if (!request) return;
    ph_tracking_free(request->tracking);
    procseg_free(request->used);
    delete request;
}
