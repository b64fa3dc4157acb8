/*
 * Draws the quality plot of a point solution, its rms or precision over time, from a result file.
 * The file is read in two passes: the first finds the solution's header and scans its epochs for
 * range and codes, which settle the axes and legend, and the second draws the curve. Both passes
 * start directly behind the header record, so the scan has to put the file position back. Drawing
 * and freeing go through the shared plot series code, which calls the renderer here with the
 * request.
 */
#include "baseline-engine/crblsum/ckqsum.h"

#include "baseline-engine/crblsum/plotutil.h"
#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>

namespace {

constexpr const char* CKQSUM_MODULE = "CKQSUM";
// The fewest bytes counted for one epoch record when the header's epoch count is checked against
// the file size.
constexpr long CKQSUM_MIN_FRAME = 7;

int ckqsum_fail(int line)
{
    trace_error(CKQSUM_MODULE, line);
    return -1;
}

}  // namespace

// Solutions are counted from 1. On success the file stands just behind the header record, the
// point from which bytesToFirstEpoch is measured.
int ckqsum_seek_point_solution(std::FILE* file, int n, SsfPointSolution* head)
{
    if (!file || !head || n < 1) return ckqsum_fail(__LINE__);
    std::int16_t type = 0, length = 0;
    unsigned char image[SSF_MAX_DATA];
    if (ssf_find_record(file, SSF_FROM_START, SSF_POINT_SOLUTION, &length) != 0) return ckqsum_fail(__LINE__);
    for (int i = 1; i < n; ++i) {
        // The record found is read before searching on, so that the forward search starts behind
        // it. For n = 3 this runs twice, and the third header is read after the loop.
        if (ssf_read_record(file, image, sizeof image, &type, &length) != 0) return ckqsum_fail(__LINE__);
        if (ssf_find_record(file, SSF_FORWARD, SSF_POINT_SOLUTION, &length) != 0) return ckqsum_fail(__LINE__);
    }
    if (ssf_read_record(file, image, sizeof image, &type, &length) != 0 ||
        ssf_record_in(type, image, length, head, sizeof *head) != 0)
        return ckqsum_fail(__LINE__);
    return 0;
}

// Needs the file position left by ckqsum_seek_point_solution, and restores it on success only.
// Start, end and count are taken from the header; the extremes and codes come from the epochs.
int ckqsum_scan_epochs(std::FILE* file, const SsfPointSolution* head, GpsTime* start, GpsTime* end, double* low,
                       double* high, std::int32_t* epochCount, std::int32_t* codesDiffer, std::uint8_t codes[2],
                       int kind)
{
    if (!file || !head || !start || !end || !low || !high || !epochCount || !codesDiffer || !codes)
        return ckqsum_fail(__LINE__);
    *start = GpsTime{static_cast<std::int16_t>(head->startWeek), {}, head->startSeconds};
    *end = GpsTime{static_cast<std::int16_t>(head->endWeek), {}, head->endSeconds};
    *epochCount = static_cast<std::int32_t>(head->epochCount);
    *low = DBL_MAX;
    *high = DBL_MIN;
    *codesDiffer = 0;
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return ckqsum_fail(__LINE__);
    const long left = std::ftell(file) - at;
    if (std::fseek(file, at, SEEK_SET) != 0) return ckqsum_fail(__LINE__);
    // Rejects a header that promises more than the file holds, before any epoch is read. With 1000
    // bytes left and the first epoch 300 further on, at most 700 / 7 = 100 epochs are accepted.
    if (head->bytesToFirstEpoch < 0 || head->bytesToFirstEpoch > left ||
        static_cast<long>(head->epochCount) > (left - head->bytesToFirstEpoch) / CKQSUM_MIN_FRAME)
        return ckqsum_fail(__LINE__);
    if (std::fseek(file, head->bytesToFirstEpoch, SEEK_CUR) != 0) return ckqsum_fail(__LINE__);
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    for (std::uint32_t i = 0; i < head->epochCount; ++i) {
        SsfKinematicEpoch e{};
        if (ssf_read_record(file, image, sizeof image, &type, &length) != 0) return ckqsum_fail(__LINE__);
        if (type != SSF_KINEMATIC_EPOCH) return ckqsum_fail(__LINE__);
        if (ssf_record_in(type, image, length, &e, sizeof e) != 0) return ckqsum_fail(__LINE__);
        if (i == 0) {
            codes[0] = e.code;
            codes[1] = e.quality;
        } else if (e.quality != codes[1]) {
            *codesDiffer = 1;
            if (codes[1] == 6) codes[1] = e.quality;
        }
        const double v = kind == CKQSUM_PRECISION ? e.precision : e.rms;
        if (v < *low) *low = v;
        if (v > *high) *high = v;
    }
    if (std::fseek(file, at, SEEK_SET) != 0) return ckqsum_fail(__LINE__);
    return 0;
}

namespace {

// What the first pass learns, kept so that the frame can be drawn before the epochs are read
// again.
struct CkqsumScan {
    GpsTime start{}, end{};
    double low = 0, high = 0;
    std::int32_t count = 0, codesDiffer = 0;
    std::uint8_t codes[2] = {0, 0};
};

std::string ckqsum_text(std::uint16_t id) { return res_string(id); }

// The grey band of the satellites beyond four behind a kind 2 segment, with the grid lines it
// covers drawn again over it.
void ckqsum_band(CDC* dc, double from, double to, int satellitesBefore, double step)
{
    // Seven satellites give a band 3 high; four or fewer give none.
    const double height = std::max(satellitesBefore - 4, 0);
    if (height <= 0.0) return;
    PlotPoint a{from, 0.0}, b{to, height};
    PlotDevicePoint da{}, db{};
    plot_to_device(&a, &da);
    plot_to_device(&b, &db);
    // The curve is in progress while the band is drawn, so its pen and current position are saved
    // here and put back at the end.
    const CPoint position = dc->GetCurrentPosition();
    CPen* pen = dc->GetCurrentPen();
    dc->SelectStockObject(NULL_PEN);
    dc->SelectStockObject(LTGRAY_BRUSH);
    // The corners are sorted because device y may run opposite to plot y. The added 1 makes up for
    // Rectangle leaving out its right and bottom edges.
    dc->Rectangle(std::min(da.x, db.x), std::min(da.y, db.y), std::max(da.x, db.x) + 1, std::max(da.y, db.y) + 1);
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    dc->SelectObject(&dotted);
    const int background = dc->SetBkMode(TRANSPARENT);
    const PlotWindow& w = plot_window();
    // The small tolerance keeps a grid line lying exactly on the band's upper edge despite
    // rounding in the repeated additions.
    for (double v = step; step > 0.0 && v <= height + 1e-9; v += step) {
        PlotPoint p{0.0, v};
        PlotDevicePoint d{};
        plot_to_device(&p, &d);
        dc->MoveTo(w.left, d.y);
        dc->LineTo(w.right, d.y);
    }
    dc->SetBkMode(background);
    // Selecting the old pen also releases the local dotted pen, which must not be destroyed while
    // the device context still uses it.
    if (pen) dc->SelectObject(pen);
    dc->SelectStockObject(NULL_BRUSH);
    dc->MoveTo(position.x, position.y);
}

bool ckqsum_curve(CDC* dc, std::FILE* f, const SsfPointSolution& head, const CkQualityPlotRequest& req,
                  const CkqsumScan& scan, PlotPens* pens, double low, double top, double step)
{
    // The comma expression matters: ckqsum_fail returns -1, which would convert to true.
    if (std::fseek(f, head.bytesToFirstEpoch, SEEK_CUR) != 0) return ckqsum_fail(__LINE__), false;
    // Markers are limited to rms plots of fewer than 20 epochs.
    const bool markers = req.kind == CKQSUM_RMS && scan.count < 20;
    PlotCurve curve(dc, PLOT_SERIES_QUALITY, low, top, markers);
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    double previous = 0.0;
    int previousSatellites = 0;
    for (std::int32_t i = 0; i < scan.count; ++i) {
        SsfKinematicEpoch e{};
        if (ssf_read_record(f, image, sizeof image, &type, &length) != 0 || type != SSF_KINEMATIC_EPOCH ||
            ssf_record_in(type, image, length, &e, sizeof e) != 0)
            return ckqsum_fail(__LINE__), false;
        double t = e.seconds;
        // Seconds restart at each GPS week. After 604799 a stored 0 becomes 604800, and a
        // following 1 becomes 604801, so time keeps rising across the week change.
        if (i > 0 && t < previous) t += 604800.0;
        CPen* pen = &pens->main;
        if (req.kind == CKQSUM_RMS && scan.codesDiffer && e.quality == 6) pen = &pens->second;
        // The band spans the interval since the previous epoch and uses that epoch's satellite
        // count. It is drawn before the curve's next point so that it does not cover the new
        // segment.
        if (req.kind == CKQSUM_PRECISION && i > 0) ckqsum_band(dc, previous, t, previousSatellites, step);
        curve.Point(t, req.kind == CKQSUM_PRECISION ? e.precision : e.rms, false, pen);
        previous = t;
        previousSatellites = e.svCount;
    }
    return true;
}

// The callback given to plotseries_draw: 1 when the plot was drawn, 0 on failure. Once opened, the
// file is closed on every way out.
int ckqsum_render(CDC* dc, int x, int y, void* request)
{
    const CkQualityPlotRequest& req = *static_cast<const CkQualityPlotRequest*>(request);
    if (req.kind != CKQSUM_RMS && req.kind != CKQSUM_PRECISION) return ckqsum_fail(__LINE__), 0;
    std::FILE* f = mcdbbl_open_result_file(ssfname_result_path(req.path).c_str());
    if (!f) return ckqsum_fail(__LINE__), 0;
    SsfPointSolution head{};
    CkqsumScan scan;
    if (ckqsum_seek_point_solution(f, req.solution_number, &head) != 0 ||
        ckqsum_scan_epochs(f, &head, &scan.start, &scan.end, &scan.low, &scan.high, &scan.count, &scan.codesDiffer,
                           scan.codes, req.kind) != 0) {
        std::fclose(f);
        return 0;
    }
    PlotExtent extent;
    extent.start = scan.start.seconds;
    extent.span = gps_time_diff(&scan.end, &scan.start);
    extent.low = req.value_low;
    // Differing request limits set the top of the axis; equal ones mean the scanned maximum is
    // used.
    double topValue = req.value_high != req.value_low ? req.value_high : scan.high;
    const double floor = req.kind == CKQSUM_RMS ? 0.1 : 10.0;
    // The top stays between the floor and 100: an rms maximum of 0.04 is raised to 0.1, and a
    // maximum of 250 is cut to 100.
    extent.high = topValue >= 100.0 ? 100.0 : std::max(topValue, floor);
    plotseries_widen_span(&extent);

    PlotPens pens;
    plotseries_make_pens(dc, &pens, true);
    const int saved = dc->SaveDC();
    const int r = dc->GetDeviceCaps(LOGPIXELSY);
    PlotFrameSpec spec;
    // Two and a half logical inches. At 96 dots per inch the height is 240, and the rms title sits
    // at 300 with a legend or 288 without.
    spec.height = 5 * r / 2;
    const std::string unit = ckqsum_text(407);
    char label[200];
    if (req.kind == CKQSUM_RMS) {
        spec.legend = scan.codesDiffer != 0;
        spec.legendStage = static_cast<std::uint16_t>(scan.codes[0] | (scan.codes[1] << 8));
        spec.title = ckqsum_text(23167);
        spec.titleY = spec.height + (spec.legend ? 5 * r / 8 : r / 2);
        std::snprintf(label, sizeof label, "%s (%s)", ckqsum_text(430).c_str(), unit.c_str());
        spec.decimals = extent.high >= 100.0 ? 1 : extent.high >= 10.0 ? 2 : 3;
    } else {
        spec.title = ckqsum_text(23168);
        spec.titleY = spec.height + r / 2;
        std::snprintf(label, sizeof label, "%s / %s", ckqsum_text(429).c_str(), ckqsum_text(23169).c_str());
        spec.decimals = 1;
    }
    spec.axisLabel = label;
    double low = 0, top = 0, first = 0, last = 0, step = 0;
    plotseries_frame(dc, &pens, x, y, spec, extent, &low, &top);
    // The step found here is used for the grid lines redrawn over the satellite bands.
    plot_nice_ticks(extent.low, extent.high, 4, &first, &last, &step);
    const bool drawn = ckqsum_curve(dc, f, head, req, scan, &pens, low, top, step);
    // Restoring the device context deselects the pens, which has to happen before they are
    // deleted.
    dc->RestoreDC(saved);
    pens.main.DeleteObject();
    pens.second.DeleteObject();
    std::fclose(f);
    return drawn ? 1 : 0;
}

}  // namespace

// A null request is passed on as a null copy, so no member of it is touched here.
int ckqsum_draw(CDC* dc, int x, int y, int bottom, CkQualityPlotRequest* request)
{
    return plotseries_draw(dc, x, y, bottom, request ? &request->copy : nullptr, PLOT_SERIES_QUALITY, ckqsum_render,
                           request, CKQSUM_MODULE);
}

void ckqsum_free(CkQualityPlotRequest* request)
{
    if (!request) return;
    // The copy is part of the request, so it is released before the request itself is deleted. The
    // request must have been made with new.
    plotseries_release(&request->copy);
    delete request;
}
