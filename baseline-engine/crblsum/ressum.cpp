/*
 * Locates a solution's residual records in a stored result file, works out their range and
 * per-satellite statistics, and plots them over time. Drawing starts in ressum_draw, which passes
 * ressum_render to the shared plot code; the renderer gathers the statistics first, because they
 * hold the stage list and the file offset from which ressum_curve reads the residuals a second
 * time. A residual names its stage by index into that list, which is in the order of the stage
 * records. Functions given an open file move its position and leave it moved, while those given a
 * path open and close the file themselves.
 */
#include "baseline-engine/crblsum/ressum.h"

#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/crblsum/mapssf.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* RESSUM_MODULE = "ressum";
const std::int16_t RESSUM_HEADS[2] = {SSF_SOLUTION, SSF_POINT_SOLUTION};
// Searching for residuals together with the solution heads makes the search stop at the next
// solution, so a solution without residuals is not credited with those of the one after it.
const std::int16_t RESSUM_HEADS_AND_RESIDUALS[3] = {SSF_SOLUTION, SSF_POINT_SOLUTION, SSF_RESIDUAL};

int ressum_fail(int line)
{
    trace_error(RESSUM_MODULE, line);
    return -1;
}

// A null pair accepts every stage. Otherwise the kinds must agree, and combination 6 is accepted
// beside the one asked for: a wanted kind 1, combination 2 takes stages (1, 2) and (1, 6) but not
// (2, 6).
bool ressum_belongs(const StagePair& stage, const StagePair* wanted)
{
    return !wanted || (stage.kind == wanted->kind && (stage.combination == wanted->combination || stage.combination == 6));
}

// Reads the residual at the current position when the next record is one; 1 read, 0 another
// record (left unread), -1 a failure.
int ressum_next_residual(std::FILE* f, SsfResidual* r)
{
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    const long at = std::ftell(f);
    // A failed read, such as at the end of the file, also counts as the end of the residuals. Only
    // a residual that cannot be converted gives -1.
    if (ssf_read_record(f, image, sizeof image, &type, &length) != 0) return 0;
    if (type != SSF_RESIDUAL) {
        // The position goes back so that the caller's next read or search still sees this record.
        std::fseek(f, at, SEEK_SET);
        return 0;
    }
    if (ssf_record_in(type, image, length, r, sizeof *r) != 0) return -1;
    return 1;
}

}  // namespace

// Leaves the file in front of the n-th head and returns that head's type, with type 0 counting
// both kinds together. A solution that is not there gives -1 without a trace, so callers can use
// this to probe.
int ressum_seek_solution(std::FILE* file, int n, int type)
{
    if (!file) return ressum_fail(__LINE__);
    if (type != 0 && type != SSF_SOLUTION && type != SSF_POINT_SOLUTION) return ressum_fail(__LINE__);
    if (n < 1) return -1;
    std::int16_t found = 0, length = 0;
    for (int i = 1; i <= n; ++i) {
        const int mode = i == 1 ? SSF_FROM_START : SSF_FORWARD;
        const int status = type == 0 ? ssf_find_record_of(file, mode, 2, RESSUM_HEADS, &found)
                                     : ssf_find_record(file, mode, static_cast<std::int16_t>(type), &length);
        if (status != 0) return -1;
        if (type != 0) found = static_cast<std::int16_t>(type);
        // Heads before the wanted one are read over, or the forward search would stop at the same
        // head again. The wanted one stays unread, so callers must read it before they search on.
        if (i < n) {
            unsigned char image[SSF_MAX_DATA];
            std::int16_t t = 0;
            if (ssf_read_record(file, image, sizeof image, &t, &length) != 0) return ressum_fail(__LINE__);
        }
    }
    return found;
}

// Turns a position among solutions of one type into a position among both types, the ordinal that
// ressum_seek_solution takes with type 0. If the file holds a static, a point and another static
// solution, the second static one has ordinal 3.
int ressum_solution_ordinal(const char* path, int n, int staticFlag)
{
    std::FILE* f = path ? mcdbbl_open_result_file(path) : nullptr;
    if (!f) return ressum_fail(__LINE__);
    const std::int16_t wanted = staticFlag ? SSF_SOLUTION : SSF_POINT_SOLUTION;
    int ordinal = 0, seen = 0, result = -1;
    unsigned char image[SSF_MAX_DATA];
    std::int16_t found = 0, type = 0, length = 0;
    for (int mode = SSF_FROM_START; n >= 1 && ssf_find_record_of(f, mode, 2, RESSUM_HEADS, &found) == 0;
         mode = SSF_FORWARD) {
        ++ordinal;
        if (found == wanted && ++seen == n) {
            result = ordinal;
            break;
        }
        if (ssf_read_record(f, image, sizeof image, &type, &length) != 0) break;
    }
    std::fclose(f);
    return result;
}

// A missing file, an unknown ordinal and a solution without residuals all give 0, so the answer
// does not tell them apart.
int ressum_has_residuals(const char* path, int ordinal)
{
    if (ordinal < 1 || !path) return 0;
    std::FILE* f = mcdbbl_open_result_file(path);
    if (!f) return 0;
    int result = 0;
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0, found = 0;
    // The head itself is read first, because it is among the types searched for next and would
    // otherwise end that search at once.
    if (ressum_seek_solution(f, ordinal, 0) > 0 && ssf_read_record(f, image, sizeof image, &type, &length) == 0 &&
        ssf_find_record_of(f, SSF_FORWARD, 3, RESSUM_HEADS_AND_RESIDUALS, &found) == 0)
        result = found == SSF_RESIDUAL ? 1 : 0;
    std::fclose(f);
    return result;
}

// Expects the position just after a solution head. It collects stage records up to the first
// residual or next head, which is left unread, and skips other types; the end of the file simply
// ends the list.
int ressum_read_stage_list(std::FILE* file, StagePair* pairs, int capacity)
{
    if (!file || !pairs) return ressum_fail(__LINE__);
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0;
    int count = 0;
    for (;;) {
        const long at = std::ftell(file);
        if (ssf_read_record(file, image, sizeof image, &type, &length) != 0) break;  // the file's end
        if (type == SSF_SOLUTION || type == SSF_POINT_SOLUTION || type == SSF_RESIDUAL) {
            std::fseek(file, at, SEEK_SET);
            break;
        }
        if (type == SSF_SOLUTION_SUMMARY) {
            SsfSolutionSummary s{};
            if (ssf_record_in(type, image, length, &s, sizeof s) != 0) return ressum_fail(__LINE__);
            // The announced number of stages is held against the capacity even if fewer stage
            // records follow.
            if (s.stageCount > capacity) return ressum_fail(__LINE__);
        } else if (type == SSF_STAGE_STATS) {
            SsfStageStats s{};
            if (ssf_record_in(type, image, length, &s, sizeof s) != 0) return ressum_fail(__LINE__);
            if (count >= capacity) return ressum_fail(__LINE__);
            pairs[count].kind = static_cast<std::uint8_t>(s.kind);
            pairs[count].combination = static_cast<std::uint8_t>(s.combination);
            ++count;
        }
    }
    return count;
}

// Without a wanted pair every residual of the solution counts. When none is taken the result is
// still 0, but low is FLT_MAX and high is -FLT_MAX, so a caller can tell this by low being above
// high.
int ressum_extent(const char* path, int ordinal, const StagePair* wanted, float* low, float* high,
                  std::uint32_t* mask)
{
    if (!low || !high || !mask) return ressum_fail(__LINE__);
    *low = *high = 0.0f;
    *mask = 0;
    std::FILE* f = path ? mcdbbl_open_result_file(path) : nullptr;
    if (!f) return ressum_fail(__LINE__);
    StagePair stages[RESSUM_STAGES];
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0, length = 0, found = 0;
    int n = -1;
    if (ressum_seek_solution(f, ordinal, 0) > 0 && ssf_read_record(f, image, sizeof image, &type, &length) == 0)
        n = ressum_read_stage_list(f, stages, RESSUM_STAGES);
    int result = -1;
    if (n >= 0 && ssf_find_record_of(f, SSF_FORWARD, 3, RESSUM_HEADS_AND_RESIDUALS, &found) == 0 &&
        found == SSF_RESIDUAL) {
        float lo = FLT_MAX, hi = -FLT_MAX;
        std::uint32_t bits = 0;
        SsfResidual r{};
        while (ressum_next_residual(f, &r) == 1) {
            // The stage index is checked only when a pair is wanted, as the list is not used
            // otherwise. The check must come before the lookup to keep it within the stages read.
            if (wanted && (r.stage >= n || !ressum_belongs(stages[r.stage], wanted))) continue;
            lo = std::fmin(lo, r.residual);
            hi = std::fmax(hi, r.residual);
            // Satellite 5 sets bit 4, value 16. Numbers outside 1 to 32 have no bit, though their
            // residuals still widen the range.
            if (r.satellite >= 1 && r.satellite <= 32) bits |= 1u << (r.satellite - 1);
        }
        *low = lo;
        *high = hi;
        *mask = bits;
        result = 0;
    }
    std::fclose(f);
    return result;
}

// Expects the summary after the head, then a run of stage records, then the residuals, and reads
// them in that order. A satellite without matching residuals still gives 0, with count 0 and the
// range left at its start values.
int ressum_sv_statistics(std::FILE* file, int ordinal, int satellite, const StagePair* wanted,
                         ResidualSvStatistics* stats)
{
    if (!file || !stats) return ressum_fail(__LINE__);
    std::memset(stats, 0, sizeof *stats);
    if (ressum_seek_solution(file, ordinal, 0) <= 0) return -1;
    std::int16_t length = 0;
    if (ssf_find_record(file, SSF_FORWARD, SSF_SOLUTION_SUMMARY, &length) != 0) return -1;
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0;
    SsfSolutionSummary summary{};
    if (ssf_read_record(file, image, sizeof image, &type, &length) != 0 ||
        ssf_record_in(type, image, length, &summary, sizeof summary) != 0)
        return ressum_fail(__LINE__);
    GpsTime start{summary.startWeek, {}, static_cast<double>(summary.startSeconds)};
    stats->interval = summary.interval;
    stats->figure = summary.obsEditMultiplier;
    // The stage records, then the residuals.
    if (ssf_find_record(file, SSF_FORWARD, SSF_STAGE_STATS, &length) != 0) return -1;
    for (;;) {
        const long at = std::ftell(file);
        if (ssf_read_record(file, image, sizeof image, &type, &length) != 0) return -1;
        // The run of stage records ends at the first record of another type, which is put back for
        // the residual search.
        if (type != SSF_STAGE_STATS) {
            std::fseek(file, at, SEEK_SET);
            break;
        }
        SsfStageStats s{};
        if (ssf_record_in(type, image, length, &s, sizeof s) != 0) return ressum_fail(__LINE__);
        // Stages beyond the array are dropped, and the residual loop below then skips residuals
        // that name them.
        if (stats->stageCount < RESSUM_STAGES) {
            stats->stages[stats->stageCount].kind = static_cast<std::uint8_t>(s.kind);
            stats->stages[stats->stageCount].combination = static_cast<std::uint8_t>(s.combination);
            ++stats->stageCount;
        }
    }
    if (ssf_find_record_of(file, SSF_FORWARD, 3, RESSUM_HEADS_AND_RESIDUALS, &type) != 0 || type != SSF_RESIDUAL)
        return -1;
    // The search stops in front of the first residual, and ressum_curve later seeks to this
    // offset.
    stats->first = static_cast<std::int32_t>(std::ftell(file));
    stats->earliest = GPS_TIME_LATEST;
    stats->latest = GPS_TIME_ZERO;
    stats->minimum = DBL_MAX;
    stats->maximum = -DBL_MAX;
    double sum = 0.0, squares = 0.0;
    SsfResidual r{};
    while (ressum_next_residual(file, &r) == 1) {
        if (r.satellite != satellite || r.stage >= stats->stageCount) continue;
        const StagePair& stage = stats->stages[r.stage];
        if (!ressum_belongs(stage, wanted)) continue;
        // Records that combination 6 was mixed into a plot of another one, which makes
        // ressum_render add a legend and a longer axis label.
        if (wanted && stage.combination == 6 && wanted->combination != 6) stats->ionoFreeTaken = 1;
        GpsTime t = start;
        // Epochs count intervals from the summary's start time: epoch 120 at 15 seconds lies 1800
        // seconds after it.
        gps_time_add(&t, r.epoch * stats->interval);
        if (gps_time_compare(&t, &stats->earliest) < 0) stats->earliest = t;
        if (gps_time_compare(&t, &stats->latest) > 0) stats->latest = t;
        stats->minimum = std::fmin(stats->minimum, r.residual);
        stats->maximum = std::fmax(stats->maximum, r.residual);
        sum += r.residual;
        squares += static_cast<double>(r.residual) * r.residual;
        ++stats->count;
    }
    const double n = stats->count;
    // With a single residual the sum is the mean, and the division by n - 1 below must be avoided.
    if (stats->count < 2) {
        stats->mean = sum;
        stats->deviation = 0.0;
    } else {
        stats->mean = sum / n;
        // The sum of squared distances from the mean, expanded so that one pass over the file is
        // enough. Residuals 1, 2 and 3 give sum 6, squares 14 and mean 2, so (14 - 24 + 12) / 2 is
        // 1. Rounding can push nearly equal residuals slightly below 0, hence the test before the
        // root.
        const double v = (squares - 2.0 * stats->mean * sum + stats->mean * stats->mean * n) / (n - 1.0);
        stats->deviation = v > 0.0 ? std::sqrt(v) : 0.0;
    }
    return 0;
}

namespace {

// The resource string serves as the format, so its conversions must match the arguments passed in
// number and type. Text beyond 255 characters is cut off.
std::string ressum_format(int id, ...)
{
    const std::string format = res_string(static_cast<std::uint16_t>(id));
    char text[256];
    va_list args;
    va_start(args, id);
    std::vsnprintf(text, sizeof text, format.c_str(), args);
    va_end(args);
    return text;
}

// The mean, deviation, minimum and maximum over the plot, spread across the box's width.
void ressum_statistics_line(CDC* dc, int x, int y, const ResidualSvStatistics& stats)
{
    const int q = dc->GetDeviceCaps(LOGPIXELSX);
    // Without a residual of the pair the range keeps its start values, which are no figures to show.
    const bool none = stats.count == 0;
    const std::pair<std::uint16_t, double> items[4] = {{436, stats.mean},
                                                       {437, stats.deviation},
                                                       {434, none ? 0.0 : stats.minimum},
                                                       {435, none ? 0.0 : stats.maximum}};
    std::string texts[4];
    int widths = 0;
    for (int i = 0; i < 4; ++i) {
        char number[64];
        // Values from 10 up get one decimal less; negative values always get 6.
        std::snprintf(number, sizeof number, "%9.*f", items[i].second >= 10.0 ? 5 : 6, items[i].second);
        const std::string value = value_text(number, VALUE_KIND_TEXT, -1);
        const std::string label = res_string(items[i].first);
        texts[i] = ressum_format(23173, label.c_str(), value.c_str());
        widths += dc->GetTextExtent(texts[i]).cx;
    }
    // Texts too wide for the box keep a small gap rather than running into each other.
    const int gap = std::max(q / 16, (6 * q - q / 4 - widths) / 3);
    int at = x + q / 2 + q / 8;
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->SetBkMode(TRANSPARENT);
    for (const std::string& t : texts) {
        dc->TextOut(at, y, t);
        at += dc->GetTextExtent(t).cx + gap;
    }
}

// The curve from the solution's first residual record; false when a record cannot be read or a
// residual names a stage outside the list.
bool ressum_curve(CDC* dc, std::FILE* f, const ResidualPlotRequest& req, const ResidualSvStatistics& stats,
                  PlotPens* pens, double low, double top)
{
    if (std::fseek(f, stats.first, SEEK_SET) != 0) return false;
    const StagePair wanted{req.kind, req.combination};
    PlotCurve curve(dc, PLOT_SERIES_RESIDUAL, low, top, stats.count < 20);
    double time = req.start.seconds;
    // Starting at -2 makes even a first residual at epoch 0 differ from lastTaken + 1, so the
    // curve never begins as a continuation.
    long epoch = 0, lastTaken = -2;
    SsfResidual r{};
    int status = 0;
    while ((status = ressum_next_residual(f, &r)) == 1) {
        // Checked before the satellite filter, so a bad stage on any satellite stops the curve,
        // whereas ressum_sv_statistics passes over such a residual.
        if (r.stage >= stats.stageCount) return ressum_fail(__LINE__), false;
        if (r.satellite != req.satellite) continue;
        const StagePair& stage = stats.stages[r.stage];
        if (!ressum_belongs(stage, &wanted)) continue;
        const bool second = stage.combination == 6 && wanted.combination != 6;
        // Time advances by the epochs since the last residual taken, not since the last one read.
        // If the epoch goes down, the time would run backward, and a week of 604800 seconds is
        // added.
        double next = time + (static_cast<long>(r.epoch) - epoch) * stats.interval;
        if (next < time) next += 604800.0;
        time = next;
        epoch = r.epoch;
        // The third argument is true when epochs are missing in between: after epoch 7, epoch 8
        // gives false and epoch 10 gives true. Skipped satellites and stages do not count as
        // taken.
        curve.Point(time, r.residual, r.epoch != lastTaken + 1, second ? &pens->second : &pens->main);
        lastTaken = r.epoch;
    }
    // A status of 0 means that the residuals ran out normally, while -1 is a residual that could
    // not be converted.
    return status == 0;
}

// Returns 1 when the whole curve was drawn and 0 otherwise. A curve that breaks off still leaves
// the frame and the statistics line on the device context.
int ressum_render(CDC* dc, int x, int y, void* request)
{
    const ResidualPlotRequest& req = *static_cast<const ResidualPlotRequest*>(request);
    std::FILE* f = mcdbbl_open_result_file(ssfname_result_path(req.path).c_str());
    if (!f) return ressum_fail(__LINE__), 0;
    const StagePair wanted{req.kind, req.combination};
    ResidualSvStatistics stats{};
    if (ressum_sv_statistics(f, req.solution_ordinal, req.satellite, &wanted, &stats) != 0) {
        std::fclose(f);
        return 0;
    }
    PlotPens pens;
    plotseries_make_pens(dc, &pens, true);
    const int saved = dc->SaveDC();
    PlotExtent extent;
    extent.start = req.start.seconds;
    extent.span = gps_time_diff(&req.end, &req.start);
    // Taken as a difference of full times, so a request that crosses the end of a week still gets
    // the right span.
    extent.low = req.value_low;
    extent.high = req.value_high;
    plotseries_widen_span(&extent);

    const int r = dc->GetDeviceCaps(LOGPIXELSY);
    ressum_statistics_line(dc, x, y, stats);
    // Packs the kind into the low byte and the combination into the high byte: kind 2 with
    // combination 6 becomes 0x0602.
    const std::uint16_t stage = static_cast<std::uint16_t>(req.kind | (req.combination << 8));
    const std::string stageText = stage_text_by_frequency(stage);
    const std::string unit = res_string(407);
    PlotFrameSpec spec;
    spec.height = 2 * r;
    spec.title = ressum_format(23172, static_cast<int>(req.satellite));
    spec.titleY = spec.height + 3 * r / 8;
    spec.legend = stats.ionoFreeTaken != 0;
    spec.legendStage = stage;
    char label[200];
    if (spec.legend) {
        const std::string iono = res_string(23034);
        std::snprintf(label, sizeof label, "%s/%s (%s)", stageText.c_str(), iono.c_str(), unit.c_str());
    } else {
        std::snprintf(label, sizeof label, "%s (%s)", stageText.c_str(), unit.c_str());
    }
    spec.axisLabel = label;
    spec.decimals = extent.high >= 10.0 ? 2 : 3;
    spec.solidZeroLine = true;
    double low = 0, top = 0;
    // The frame comes before the curve because it receives low and top by address, and
    // ressum_curve then draws with those values.
    plotseries_frame(dc, &pens, x, y + 3 * r / 16, spec, extent, &low, &top);
    const bool drawn = ressum_curve(dc, f, req, stats, &pens, low, top);
    // The saved state is restored before the pens are deleted, since a GDI pen must not be deleted
    // while it is selected into a device context.
    dc->RestoreDC(saved);
    pens.main.DeleteObject();
    pens.second.DeleteObject();
    std::fclose(f);
    return drawn ? 1 : 0;
}

}  // namespace

int ressum_draw(CDC* dc, int x, int y, int bottom, ResidualPlotRequest* request)
{
    return plotseries_draw(dc, x, y, bottom, request ? &request->copy : nullptr, PLOT_SERIES_RESIDUAL, ressum_render,
                           request, RESSUM_MODULE);
}

void ressum_free(ResidualPlotRequest* request)
{
    if (!request) return;
    // The copy is a member of the request, so it has to be released before the request is deleted.
    plotseries_release(&request->copy);
    delete request;
}
