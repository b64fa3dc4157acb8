/*
 * Turns the covariance and length of a baseline vector into an expected RMS, with thirteen
 * coefficients chosen by receiver class, and answers with an entry of a class table or, in raw
 * mode, with the computed number. A finished solution is judged once from its first vector. Result
 * files are walked epoch by epoch from the reference mark of a point solution, and the histogram,
 * the extent and the plot share that walk. The models, the raw mode and the log switch live in one
 * state for the whole process, so whoever changes a switch for one call has to put it back.
 */
#include "baseline-engine/crpferr/pfblerr.h"

#include "baseline-engine/crblsum/mcsolssf.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/interface/ssfqry.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "base/mirfex/Mirfex.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* PFBLERR_MODULE = "PFBLERR";
// Semi-axes of the WGS 84 ellipsoid in metres, for the conversion of the reference mark to
// latitude and longitude.
constexpr double PFBLERR_A = 6378137.0;
constexpr double PFBLERR_B = 6356752.314245179;

// The first count entries are in use. Entry 0, of class -1, is the fallback for unknown receiver
// classes and the model for epochs of a file, so the table must never be empty.
struct PfblerrState {
    PfblerrModelEntry entries[PFBLERR_MAX_ENTRIES] = {};
    int count = 0;
    int raw = 0;
    bool log = false;
    PfblerrState()
    {
        const std::int16_t classes[] = {-1, 98, 97, 96};
        // The order is the one pfblerr_expected_rms reads: f[0] the limit for type 8, f[1] a
        // factor, f[2] an offset in the exponent, f[3] to f[7] for c0 and f[8] to f[12] for c1.
        const float f[13] = {7.0f, 1.0f, 0.5f, 0.1068f, 0.2363f, 0.5f, 0.0f, 0.0f, 0.913f, -0.0554f, 0.5f, 0.0f, 0.0f};
        for (std::int16_t c : classes) {
            PfblerrModelEntry& e = entries[count++];
            e.receiver_class = c;
            std::memcpy(e.f, f, sizeof f);
        }
    }
};

PfblerrState& pfblerr_state()
{
    static PfblerrState state;
    return state;
}

double pfblerr_fail(int line)
{
    trace_error(PFBLERR_MODULE, line);
    return -1.0;
}

}  // namespace

// Brings back the four built-in models and also switches raw mode and logging off. Entry pointers
// handed out earlier stay valid but then show the new contents.
void pfblerr_reset() { pfblerr_state() = PfblerrState{}; }

int pfblerr_model_count() { return pfblerr_state().count; }

const PfblerrModelEntry* pfblerr_model_entry(int index)
{
    PfblerrState& s = pfblerr_state();
    return index >= 0 && index < s.count ? &s.entries[index] : nullptr;
}

const PfblerrModelEntry* pfblerr_model_of_class(int receiverClass)
{
    PfblerrState& s = pfblerr_state();
    for (int i = 0; i < s.count; ++i)
        if (s.entries[i].receiver_class == receiverClass) return &s.entries[i];
    return &s.entries[0];
}

// Returns the mode it replaces so that a caller can restore it; values above 0 select the computed
// number.
int pfblerr_set_raw_mode(int mode)
{
    const int previous = pfblerr_state().raw;
    pfblerr_state().raw = mode;
    return previous;
}

// Takes latitude and longitude in radians and a 3 by 3 covariance in earth-fixed axes. With metres
// as input, s is the horizontal deviation in centimetres and m the length in kilometres. Types
// other than 5 and 8 give -1 without a trace, while a null argument or a bad variance is traced.
double pfblerr_expected_rms(const double* position, const double* vector, const double* covariance,
                            const PfblerrModelEntry* model, int solutionType)
{
    if (solutionType != 5 && solutionType != 8) return -1.0;
    if (!position || !vector || !covariance || !model) return pfblerr_fail(__LINE__);
    double local[9];
    {
        // The covariance in north, east, up at the origin.
        const double sp = std::sin(position[0]), cp = std::cos(position[0]);
        const double sl = std::sin(position[1]), cl = std::cos(position[1]);
        // The rows are the north, east and up directions, and the loops form R C R^T. At latitude
        // 0 and longitude 0 north is the z axis and east the y axis, so local[0] is the z variance
        // and local[4] the y variance.
        const double r[3][3] = {{-sp * cl, -sp * sl, cp}, {-sl, cl, 0.0}, {cp * cl, cp * sl, sp}};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double v = 0.0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l) v += r[i][k] * covariance[3 * k + l] * r[j][l];
                local[3 * i + j] = v;
            }
        }
    }
    // Written as a negated comparison so that a NaN is refused as well as a negative variance,
    // before the square root.
    if (!(local[0] >= 0.0) || !(local[4] >= 0.0)) return pfblerr_fail(__LINE__);
    const double s = 100.0 * std::sqrt(local[0] + local[4]);
    const double m = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]) / 1000.0;
    const float* f = model->f;
    // The estimate is f[1] * exp(f[2] + c0) * s^c1. With the built-in values, m = 4 and s = 1 give
    // c0 = 0.1068 + 0.2363 * 2 = 0.5794 and e = exp(1.0794), about 2.94.
    const double c0 = f[3] + f[4] * std::pow(m, f[5]) + f[6] * std::pow(m, f[7]);
    const double c1 = f[8] + f[9] * std::pow(m, f[10]) + f[11] * std::pow(m, f[12]);
    const double e = f[1] * std::exp(c1 * std::log(s) + f[2] + c0);
    int index = 6;
    // Type 8 knows two outcomes, entry 0 below the limit f[0] and entry 6 otherwise. Type 5 takes
    // the first of entries 1 to 5 that exceeds e, and 6 if none does.
    if (solutionType == 8) {
        index = f[0] > e ? 0 : 6;
    } else {
        for (int i = 1; i <= 5 && index == 6; ++i)
            if (PFBLERR_CLASS_TABLE[i] > e) index = i;
    }
    const double value = PFBLERR_CLASS_TABLE[index];
    PfblerrState& st = pfblerr_state();
    if (st.log) {
        log_printf(10, "ExpRMS2:%4.0f%16.10f%16.10f%16.10f%16.10f\n", value, e, s, 100.0 * std::sqrt(local[0]),
                   100.0 * std::sqrt(local[4]));
        log_printf(10, "ExpRMS3:    %16.10f%16.10f%16.10f\n", c0, c1, m);
    }
    return st.raw > 0 ? e : value;
}

// Only a null solution is traced. One that is not accepted, too short, too noisy or without a
// vector simply has no figure and gives -1; a time difference of exactly 120 still passes.
double pfblerr_solution_expected_rms(const SolutionDetail* solution)
{
    if (!solution) return pfblerr_fail(__LINE__);
    if (!solution->accepted) return -1.0;
    if (gps_time_diff_int(&solution->end, &solution->start) < 120) return -1.0;
    if (solution->variance_factor > 200.0f) return -1.0;
    if (!solution->vectors || solution->vector_count < 1) return -1.0;
    const DetailVector& v = solution->vectors[0];
    std::int16_t type = 0;
    if (ph_obsmp_receiver_type(v.to_number, &type) != 0) return -1.0;
    int receiverClass = type;
    // Types below 10 are old numbers that the receiver catalogue has to translate; from 10 on the
    // type is itself the class.
    if (type < 10) {
        FerrixReceiverRecord record{};
        if (rcvcat_current_of_old(type, &record) != 0) return -1.0;
        receiverClass = record.receiverClass;
    }
    const PfblerrModelEntry* model = pfblerr_model_of_class(receiverClass);
    log_printf(10, "ExpRMS1:%20s%4d%10.2f%4d%10.2f\n", v.to_name, solution->start.week, solution->start.seconds,
               solution->end.week, solution->end.seconds);
    PfblerrState& st = pfblerr_state();
    // Logging is on for this one call only, so that walks over a file do not write two lines for
    // each epoch.
    st.log = true;
    const double result = pfblerr_expected_rms(v.from_llh, v.components, v.covariance, model, solution->solution_type);
    st.log = false;
    return result;
}

// Expects a receiver name and thirteen numbers separated by semicolons; further fields are
// ignored. The entry is built apart and stored last, so a refused line changes nothing.
int pfblerr_set_model_from_text(const char* line)
{
    if (!line) return static_cast<int>(pfblerr_fail(__LINE__));
    PfblerrState& s = pfblerr_state();
    std::vector<std::string> fields;
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::size_t from = 0;
    // Empty fields are kept, so positions do not shift: "A;;2" gives "A", "" and "2".
    for (;;) {
        const std::size_t at = text.find(';', from);
        fields.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    if (fields.size() < 14) return -1;
    PfblerrModelEntry entry{};
    for (int i = 0; i < 13; ++i) {
        const std::string& field = fields[static_cast<std::size_t>(i + 1)];
        // An empty field is a missing one, though the number test lets it pass.
        if (field.find_first_not_of(" \t") == std::string::npos || !text_is_number(field.c_str())) return -1;
        entry.f[i] = static_cast<float>(std::atof(field.c_str()));
    }
    const int receiverClass = MirfexClassOfName(fields[0].c_str());
    // Refusing negative classes also keeps the fallback entry of class -1 from being replaced by a
    // line of text.
    if (receiverClass < 0) return -1;
    entry.receiver_class = static_cast<std::int16_t>(receiverClass);
    // A known class is overwritten in place, because pfblerr_model_of_class stops at the first
    // match and would never reach a second entry.
    for (int i = 0; i < s.count; ++i)
        if (s.entries[i].receiver_class == entry.receiver_class) {
            s.entries[i] = entry;
            return 0;
        }
    if (s.count >= PFBLERR_MAX_ENTRIES) return -1;
    s.entries[s.count++] = entry;
    return 0;
}

namespace {

// The geodetic position of the n-th point solution's reference mark; the file is left anywhere.
int pfblerr_reference(std::FILE* file, int n, double llh[3])
{
    std::int16_t length = 0;
    // Each record before the n-th is stepped over whole, or the forward search would meet it
    // again. The n-th is not, because the read below has to start at it.
    for (int i = 1; i <= n; ++i) {
        if (ssf_find_record(file, i == 1 ? SSF_FROM_START : SSF_FORWARD, SSF_POINT_SOLUTION, &length) != 0) return -1;
        if (i < n && std::fseek(file, 4 + length + 2, SEEK_CUR) != 0) return -1;
    }
    unsigned char image[SSF_MAX_DATA];
    std::int16_t type = 0;
    SsfPointSolution head{};
    if (ssf_read_record(file, image, sizeof image, &type, &length) != 0 ||
        ssf_record_in(type, image, length, &head, sizeof head) != 0)
        return -1;
    return cartesian_to_geodetic(1, head.mark, nullptr, PFBLERR_A, PFBLERR_B, llh, nullptr);
}

// One epoch of a walk: position serves as the vector from the reference mark, and kind as the
// solution type of the estimate.
struct PfblerrEpoch {
    GpsTime time;
    double position[3];
    double covariance[9];
    std::int16_t kind;
    double figure;
};

// A walk must begin with first set, since only that call names the point solution; the later ones
// just continue.
int pfblerr_epoch(std::FILE* file, int n, bool first, PfblerrEpoch* e)
{
    if (first)
        return position_first(file, static_cast<std::int16_t>(n), &e->time, nullptr, e->position, e->covariance,
                              &e->kind, nullptr, &e->figure, nullptr, nullptr);
    return position_next(file, &e->time, nullptr, e->position, e->covariance, &e->kind, nullptr, &e->figure, nullptr,
                         nullptr);
}

}  // namespace

// Needs classes - 1 thresholds in ascending order. With thresholds 1 and 2, a value of 0.5 counts
// in class 0, 1.0 in class 1 and 5.0 in class 2. Epochs without an estimate or with a zero figure
// go to the last class.
int pfblerr_quality_histogram_of_file(std::FILE* file, int n, int classes, const double* thresholds, int* counts)
{
    if (!file || classes < 1 || !counts || (classes > 1 && !thresholds)) return static_cast<int>(pfblerr_fail(__LINE__));
    std::memset(counts, 0, sizeof(int) * static_cast<std::size_t>(classes));
    double llh[3];
    if (n < 1 || n > 32767 || pfblerr_reference(file, n, llh) != 0) return static_cast<int>(pfblerr_fail(__LINE__));
    // The thresholds are compared with the computed number, not a table entry. No return may be
    // added before the mode is restored below.
    const int previous = pfblerr_set_raw_mode(1);
    PfblerrEpoch e{};
    for (bool first = true; pfblerr_epoch(file, n, first, &e) == 0; first = false) {
        const double v = pfblerr_expected_rms(llh, e.position, e.covariance, pfblerr_model_entry(0), e.kind);
        int k = classes - 1;
        if (v != -1.0 && e.figure != 0.0)
            for (int i = 0; i < classes - 1; ++i)
                if (thresholds[i] > v) {
                    k = i;
                    break;
                }
        ++counts[k];
    }
    pfblerr_set_raw_mode(previous);
    return 0;
}

// Returns 0 once an epoch was read, even if none had a precision. In that case count is 0 and low
// and high still hold their starting values, so callers must look at count first.
int pfblerr_extent(std::FILE* file, int n, GpsTime* first, GpsTime* last, double* low, double* high, int* count)
{
    if (!file || !first || !last || !low || !high || !count) return static_cast<int>(pfblerr_fail(__LINE__));
    *first = GPS_TIME_ZERO;
    *last = GPS_TIME_ZERO;
    *low = DBL_MAX;
    *high = DBL_MIN;
    *count = 0;
    double llh[3];
    if (n < 1 || n > 32767 || pfblerr_reference(file, n, llh) != 0) return static_cast<int>(pfblerr_fail(__LINE__));
    PfblerrEpoch e{};
    bool any = false;
    for (bool begin = true; pfblerr_epoch(file, n, begin, &e) == 0; begin = false) {
        GpsTime t = e.time;
        // Times are rounded to tenths of a second, so 59.96 becomes 60.0.
        t.seconds = std::round(t.seconds * 10.0) / 10.0;
        if (begin) *first = t;
        any = true;
        const double v = pfblerr_expected_rms(llh, e.position, e.covariance, pfblerr_model_entry(0), e.kind) / 100.0;
        // The -1 of a missing estimate has become -0.01 by the division, hence the test of the
        // sign.
        if (v < 0.0) continue;
        *last = t;
        if (v < *low) *low = v;
        if (v > *high) *high = v;
        ++*count;
    }
    return any ? 0 : -1;
}

namespace {

// Walks the file twice, first for the ranges of the axes and then for the curve. Returns 1 when
// the plot was drawn and 0 when the file gave nothing to draw.
int pfblerr_render(CDC* dc, int x, int y, void* request)
{
    const ExpectedPrecisionPlotRequest& req = *static_cast<const ExpectedPrecisionPlotRequest*>(request);
    std::FILE* f = mcdbbl_open_result_file(ssfname_result_path(req.path).c_str());
    if (!f) {
        pfblerr_fail(__LINE__);
        return 0;
    }
    GpsTime first{}, last{};
    double low = 0, high = 0, llh[3] = {};
    int count = 0;
    if (pfblerr_extent(f, req.solution_number, &first, &last, &low, &high, &count) != 0 ||
        pfblerr_reference(f, req.solution_number, llh) != 0) {
        std::fclose(f);
        return 0;
    }
    PlotExtent extent;
    extent.start = first.seconds;
    extent.span = gps_time_diff(&last, &first);
    // The top is held between 0.1 and 100: a highest value of 0.03 gives 0.1, and 250 gives 100.
    const double top = high >= 100.0 ? 100.0 : std::max(high, 0.1);
    // Without an epoch that has a precision the range starts at 0 (not at the largest double).
    extent.low = count > 0 ? low : 0.0;
    extent.high = top;
    // Equal ends would leave an axis without height, so 0.5 to 0.5 becomes 0.25 to 0.75.
    if (extent.low == top) {
        extent.low = top / 2.0;
        extent.high = 1.5 * top;
    }
    plotseries_widen_span(&extent);

    PlotPens pens;
    plotseries_make_pens(dc, &pens, false);
    const int saved = dc->SaveDC();
    const int r = dc->GetDeviceCaps(LOGPIXELSY);
    PlotFrameSpec spec;
    // Two and a half logical inches: at 96 pixels per inch the frame is 240 high and the title
    // sits at 288.
    spec.height = 5 * r / 2;
    spec.title = res_string(23170);
    spec.titleY = spec.height + r / 2;
    const std::string name = res_string(23171), unit = res_string(407);
    char label[200];
    std::snprintf(label, sizeof label, "%s (%s)", name.c_str(), unit.c_str());
    spec.axisLabel = label;
    spec.decimals = extent.high >= 100.0 ? 1 : extent.high >= 10.0 ? 2 : 3;
    double plotLow = 0, plotTop = 0;
    plotseries_frame(dc, &pens, x, y, spec, extent, &plotLow, &plotTop);
    PlotCurve curve(dc, PLOT_SERIES_PRECISION, plotLow, plotTop, true);
    PfblerrEpoch e{};
    for (bool begin = true; pfblerr_epoch(f, req.solution_number, begin, &e) == 0; begin = false) {
        const double v = pfblerr_expected_rms(llh, e.position, e.covariance, pfblerr_model_entry(0), e.kind) / 100.0;
        if (v >= 0.0) curve.Point(e.time.seconds, v, false, &pens.main);
    }
    // Restoring the context first takes the pen out of it; GDI objects must not be deleted while
    // selected.
    dc->RestoreDC(saved);
    pens.main.DeleteObject();
    std::fclose(f);
    return 1;
}

}  // namespace

int pfblerr_draw(CDC* dc, int x, int y, int bottom, ExpectedPrecisionPlotRequest* request)
{
    return plotseries_draw(dc, x, y, bottom, request ? &request->copy : nullptr, PLOT_SERIES_PRECISION, pfblerr_render,
                           request, PFBLERR_MODULE);
}

// Takes ownership, so the request must come from new and is gone afterwards; its copy is released
// while it still exists.
void pfblerr_free(ExpectedPrecisionPlotRequest* request)
{
    if (!request) return;
    plotseries_release(&request->copy);
    delete request;
}
