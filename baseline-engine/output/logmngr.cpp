// The solution log report and the tracking chart.
#include "baseline-engine/output/logmngr.h"

#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the results of an estimator run to the engine log as text and draws an 80-column chart of
// satellite tracking. logmngr_report_solution prints the general figures and then runs the station
// and vector reports; these in turn call the zenith delay report for a station and the group
// report for a baseline. Line texts come from string resources by number, so the arguments at each
// call must match the format stored under that id. Positions and vectors refer to the station
// marks, with the antenna offset taken off. Parameter numbers in a RunFile are one-based, with 0
// meaning not estimated.
constexpr const char* kLogModule = "logmngr";
constexpr const char* kPrefix = " ";
constexpr int kLevel = 10;

// One report line: the text of the id as the format of the arguments, then a line end.
void report_line(bool single, int id, ...)
{
    // The id arrives as an int because va_start must not be given a parameter of a type that is
    // promoted, such as a 16-bit one; it is narrowed only here.
    const auto number = static_cast<std::uint16_t>(id);
    const char* format = single ? res_string_single(number) : res_string(number);
    char buffer[1024];
    va_list args;
    va_start(args, id);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Text beyond 1023 characters is cut off. The arguments are read as the format says, which is
    // why callers cast small integers to int and floats to double.
    std::vsnprintf(buffer, sizeof buffer, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    // The finished text is passed as an argument and not as a format, so a percent sign in a
    // station name is printed as it is.
    log_printf(kLevel, "%s\n", buffer);
}

const std::string& banner()
{
    // Built on first use and then shared. Its 80 characters match the width of a chart row, which
    // it frames.
    static const std::string line(80, '*');
    return line;
}

// The station's mark: its position (estimated or fixed) less the antenna offset at its start;
// the station name into name. false when the antenna setup cannot be had.
bool station_mark(const EstimatorRun* run, const RunFile& file, double mark[3], char name[21], AntennaBlock* antenna)
{
    for (int k = 0; k < 3; ++k)
        mark[k] = file.position_param ? run->lsq_params->row[file.position_param - 1 + k][0]
                                      : (file.apriori_vector ? file.apriori_vector->row[k][0] : 0.0);
    char code[9] = {};
    std::memset(name, 0, 21);
    *antenna = AntennaBlock{};
    // The antenna lookup is given the position before the offset is removed, so the subtraction
    // has to come after it. When the lookup fails, mark still holds the unreduced position.
    if (mcdbcdbp_update_antenna(file.file_id, &file.span_start, mark[0], mark[1], mark[2], antenna, code, name) != 0)
        return false;
    for (int k = 0; k < 3; ++k) mark[k] -= antenna->offset[k];
    return true;
}

// A variance that is zero, negative or NaN gives 0, so no NaN reaches the report.
double root(double v) { return v > 0.0 ? std::sqrt(v) : 0.0; }

}  // namespace

std::int16_t logmngr_report_zenith_delays(EstimatorRun* run, std::uint16_t station)
{
    const RunFile& file = run->files[station];
    if (!file.tropo_param) return 0;
    const char* label = run->solution_type == 8 ? "Fixed" : "Float";
    // Each delay is reported at the middle of its interval: with a start at 1000 s and intervals
    // of 7200 s, the times are 4600 and 11800.
    double t = file.span_start.seconds + file.tropo_interval_length / 2.0;
    for (std::uint16_t k = 0; k < file.tropo_interval_count; ++k) {
        // The time is in seconds of the week and starts again after the week's end: 604900 becomes
        // 100.
        if (t > GPS_WEEK_SECONDS) t -= GPS_WEEK_SECONDS;
        const int p = file.tropo_param - 1 + k;
        report_line(false, 29045, label, t, run->lsq_params->row[p][0], root(run->lsq_covariance->row[p][p]));
        t += file.tropo_interval_length;
    }
    return 0;
}

std::int16_t logmngr_report_stations(EstimatorRun* run)
{
    EngineMatrix* work = nullptr;
    EngineMatrix* out = nullptr;
    if (mmalloc(3, 3, 2, &work) != 0 || mmalloc(3, 3, 2, &out) != 0) {
        mfree(&work);
        trace_error(kLogModule, __LINE__);
        return 12;
    }
    std::int16_t status = 0;
    for (std::uint16_t i = 0; i < run->file_count; ++i) {
        const RunFile& file = run->files[i];
        // The matrices are reused for each station. Without clearing them, a fixed station would
        // be reported with the standard deviations of the one before it; this way it shows zeros.
        mfill(work, 3, 3, 1, 0.0);
        mfill(out, 3, 3, 1, 0.0);
        if (file.position_param)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    work->row[r][c] = run->lsq_covariance->row[file.position_param - 1 + r][file.position_param - 1 + c];
        double mark[3];
        char name[21];
        AntennaBlock antenna;
        // The loop is left with break, not return, so that both matrices are still released below.
        // The remaining stations are not reported.
        if (!station_mark(run, file, mark, name, &antenna)) {
            trace_error(kLogModule, __LINE__);
            status = 12;
            break;
        }
        double llh[3] = {};
        // work must already hold the station's Cartesian covariance; out receives the matching one
        // for latitude, longitude and height, whose diagonal is printed below.
        cartesian_to_geodetic(1, mark, work, RUN_ELLIPSOID_A, 6356752.314245, llh, out);
        report_line(false, 29019, int(i + 1), name);
        if (file.epoch_max > 0.0) report_line(true, 29020, kPrefix, file.epoch_max);
        report_line(true, 29021, kPrefix, double(antenna.measuredHeight));
        // Only the first two components are angles and are split into degrees, minutes and
        // seconds; the height is printed separately.
        for (int k = 0; k < 2; ++k) {
            std::int16_t d = 0, m = 0;
            double s = 0.0;
            radians_to_dms(llh[k], &d, &m, &s);
            report_line(true, static_cast<std::uint16_t>(29022 + k), kPrefix, int(d), int(m), s, root(out->row[k][k]));
        }
        report_line(true, 29024, kPrefix, llh[2], root(out->row[2][2]));
        // The Cartesian lines take their deviations from work, not from out. The antenna offset is
        // treated as a constant and does not change them.
        for (int k = 0; k < 3; ++k)
            report_line(true, static_cast<std::uint16_t>(29025 + k), kPrefix, mark[k], root(work->row[k][k]));
        logmngr_report_zenith_delays(run, i);
    }
    mfree(&work);
    mfree(&out);
    return status;
}

std::int16_t logmngr_report_groups(EstimatorRun* run, std::uint16_t vector)
{
    const RunBaseline& b = run->baselines[vector];
    for (std::uint16_t i = 0; i < b.observable_count; ++i) {
        const RunObservable& o = b.observables[i];
        // Empty observables are left out, but the number printed is still the index plus one, so
        // the numbering can have gaps.
        if (o.n_obs == 0) continue;
        const char* name = obs_name(static_cast<std::uint16_t>(o.observable[0] | o.observable[1] << 8));
        // A missing name is replaced by an empty text, since a null pointer must not be formatted
        // as a string.
        report_line(false, 29033, int(i + 1), name ? name : "");
        report_line(false, 29034, kPrefix, int(o.n_obs));
        report_line(false, 29035, kPrefix, int(o.n_edited));
        report_line(false, 29036, kPrefix, o.obs_rms);
        if (!(o.obs_param_flags & PARAM_AMBIGUITIES) || !estimator_seams().amb_spans) continue;
        std::vector<AmbiguitySpanRecord> spans;
        if (estimator_seams().amb_spans(run, &b, static_cast<std::int16_t>(i), &spans) != 0) continue;
        // A length of 0 leaves the values unscaled. The deviation is divided after the root, so a
        // variance of 0.0004 with a length of 0.2 gives 0.02 / 0.2 = 0.1 cycles.
        const double cycle = o.cycle_length != 0.0 ? o.cycle_length : 1.0;
        bool first = true;
        for (const AmbiguitySpanRecord& s : spans) {
            // Only spans of a satellite: the estimator's spare slot past the last satellite holds none.
            if (s.state == 0 || s.sv_code < 1 || s.sv_code > 32) continue;
            // The first span printed uses its own text id. The flag is cleared only here, so
            // skipped spans do not use it up.
            report_line(false, first ? 29037 : 29038, kPrefix, int(s.sv_code), s.value / cycle, root(s.variance) / cycle);
            first = false;
        }
    }
    return 0;
}

std::int16_t logmngr_report_vectors(EstimatorRun* run)
{
    std::int16_t status = 0;
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        RunBaseline& b = run->baselines[v];
        // After one failed station lookup no further vector is reported, as status stays 12; the
        // group reports below still run for the remaining baselines.
        if (status == 0 && b.base_file && b.rover_file && b.baseline_active) {
            double from[3], to[3];
            char fromName[21], toName[21];
            AntennaBlock antenna;
            if (!station_mark(run, *b.base_file, from, fromName, &antenna) ||
                !station_mark(run, *b.rover_file, to, toName, &antenna)) {
                trace_error(kLogModule, __LINE__);
                status = 12;
            } else {
                double d[3];
                double length2 = 0.0;
                for (int k = 0; k < 3; ++k) {
                    d[k] = to[k] - from[k];
                    length2 += d[k] * d[k];
                }
                const double length = std::sqrt(length2);
                double c[3][3] = {};
                baseline_relative_covariance(run, &b, c);
                report_line(false, 29028, int(v + 1), fromName, toName);
                for (int k = 0; k < 3; ++k)
                    report_line(false, static_cast<std::uint16_t>(29029 + k), kPrefix, d[k], root(c[k][k]));
                double sigma = 0.0;
                if (length > 0.0) {
                    double q = 0.0;
                    // The variance of the length is the covariance projected onto the unit vector
                    // along the baseline. For d = (3, 4, 0) and variances of 0.0001 and 0.0004
                    // without correlation, q = 0.36 * 0.0001 + 0.64 * 0.0004 = 0.000292, a
                    // deviation of about 0.017. The length check above avoids a division by zero.
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j) q += d[i] / length * c[i][j] * d[j] / length;
                    sigma = root(q);
                }
                report_line(false, 29032, kPrefix, length, sigma);
            }
        }
        logmngr_report_groups(run, v);
    }
    return status;
}

std::int16_t logmngr_report_solution(EstimatorRun* run)
{
    report_line(false, 29010, kPrefix);
    log_printf(kLevel, "%s\n", banner().c_str());
    report_line(false, 29011, kPrefix, int(run->span_start.week), run->span_start.seconds);
    report_line(false, 29012, kPrefix, int(run->span_end.week), run->span_end.seconds);
    report_line(false, 29013, kPrefix, run->epoch_interval);
    const char* model = obs_diff_name(static_cast<std::int16_t>(run->differencing));
    report_line(false, 29014, kPrefix, model ? model : "");
    report_line(false, 29015, kPrefix, run->apost_variance);
    report_line(false, 29016, kPrefix, int(run->dof));
    report_line(false, 29017, kPrefix, run->covariance_scale);
    if (run->fix_ratio > 0.0) report_line(false, 29018, kPrefix, run->fix_ratio);
    // The results of both sections are not passed on: a failure is traced where it happens, and
    // the report continues to its closing line.
    logmngr_report_stations(run);
    logmngr_report_vectors(run);
    log_printf(kLevel, "%s\n\n", banner().c_str());
    return 0;
}

std::int16_t logmngr_tracking_chart(std::int16_t kind, const ChartSatellite* satellites, int count)
{
    // Kinds 1 to 5 select the titles 29039 to 29043; another kind gives a chart without a title.
    if (kind >= 1 && kind <= 5) report_line(false, static_cast<std::uint16_t>(29038 + kind));
    // The limits start reversed, t0 late and t1 early, so the first span replaces both. This
    // relies on weeks below 30000.
    GpsTime t0{30000, {}, 0.0};
    GpsTime t1{0, {}, 0.0};
    for (int s = 0; s < count; ++s) {
        for (int k = 0; k < satellites[s].count; ++k) {
            // Spans are stored as pairs, start at 2k and end at 2k + 1, so the array holds twice
            // count entries.
            const GpsTime& a = satellites[s].spans[2 * k];
            const GpsTime& b = satellites[s].spans[2 * k + 1];
            if (gps_time_diff(&a, &t0) < 0) t0 = a;
            if (gps_time_diff(&b, &t1) > 0) t1 = b;
            report_line(false, 29044, int(satellites[s].sv), int(a.week), a.seconds, int(b.week), b.seconds);
        }
    }
    log_printf(kLevel, "\n\n     |%s|\n", banner().c_str());
    const std::int32_t total = gps_time_diff_int(&t1, &t0);
    for (int s = 0; s < count; ++s) {
        std::string row(80, ' ');
        // With no time between the first start and the last end, scaling would divide by zero, so
        // full rows are drawn instead.
        if (total == 0) {
            row.assign(80, '-');
        } else {
            for (int k = 0; k < satellites[s].count; ++k) {
                // Times are scaled to columns in floating point and rounded: in a chart of 7200 s,
                // a span from 1800 to 3600 s fills columns 20 to 39. A span whose two ends round
                // to the same column leaves no mark.
                const double a = std::round(80.0 * gps_time_diff_int(&satellites[s].spans[2 * k], &t0) / total);
                const double b = std::round(80.0 * gps_time_diff_int(&satellites[s].spans[2 * k + 1], &t0) / total);
                for (int p = std::max(0, int(a)); p < std::min(80, int(b)); ++p) row[p] = '-';
            }
        }
        // The satellite number with its blanks takes five characters, so the bars line up with
        // those of the banner lines.
        log_printf(kLevel, " %3d |%s|\n", satellites[s].sv, row.c_str());
    }
    log_printf(kLevel, "     |%s|\n", banner().c_str());
    return 0;
}
