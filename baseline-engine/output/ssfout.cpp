// The result file output of static solutions.
#include "baseline-engine/output/ssfout.h"

#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixcal.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/interface/ferrixcomm.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/output/outputseams.h"
#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "base/taldrun/Taldrun.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Appends one static solution to its result file and hooks that job into the estimator.
// ssfout_write_solution opens the file, reads its position header, goes to the end and runs the
// head, summary, station, vector and covariance writers in that order on the one stream. Each
// writer turns parts of the EstimatorRun into records and returns nonzero on failure, which stops
// the run of writers and closes the file. The position header is the state they share: the station
// writer changes it in memory, and it goes back to disk last. A static object at the end fills the
// seams while the program loads.
OutputSeams& output_seams()
{
    // A function-local static is built on the first call, so an installer in another source file
    // can fill entries during static initialisation, whatever order those files are initialised
    // in.
    static OutputSeams seams;
    return seams;
}

// This also drops the entry that ssfout_install_seams fills; until that is called again, the
// station writer skips the feature texts.
void output_seams_reset() { output_seams() = OutputSeams{}; }

namespace {

constexpr const char* kSsfoutModule = "ssfout";
// Texts of the log.
constexpr std::uint16_t kSsfoutUnknownAntenna = 58200;
constexpr std::uint16_t kSsfoutCovarianceTooLarge = 58201;

// Rounded up in its last digit, so it lies just above the double nearest to pi. A longitude of
// exactly half a turn is therefore not wrapped in ssfout_write_stations.
constexpr double kSsfoutPi = 3.1415926535898;
constexpr double kSsfoutTwoPi = 6.2831853071796;
// Degrees in one radian. Only the geodetic station record is converted; the position header and
// its offsets are given radians.
constexpr double kSsfoutDegrees = 57.295779513082;
// The polar semi-axis in metres, passed together with RUN_ELLIPSOID_A to the geodetic conversion;
// the two must describe the same ellipsoid.
constexpr double kSsfoutWgs84B = 6356752.314245;

// Every level that fails traces its own line and passes a nonzero code up, so one failed write
// shows in the log as a chain from the inner writer to the outer one.
std::int16_t ssfout_fail(int line)
{
    trace_error(kSsfoutModule, line);
    return 12;
}

// The clamp works on the double before the narrowing; the order matters because converting a
// double beyond float's range is undefined.
float so_clamp(double value) { return static_cast<float>(ssf_output_clamp(value)); }

// Halves go away from zero: 1800.5 becomes 1801. Only the seconds are touched, not the week.
std::int32_t so_rounded_seconds(double seconds) { return static_cast<std::int32_t>(std::llround(seconds)); }

// Packs the pair into one comparable number, the combination high and the kind low: kind 1 with
// combination 2 gives 0x0201, or 513. The head and the residual statistics split it again with a
// shift by 8 and a mask of 0xFF.
std::uint16_t so_observable_code(const RunObservable& o)
{
    return static_cast<std::uint16_t>(o.observable[1] << 8 | o.observable[0]);
}

// Decides the fixed flag in the head and in each vector, and whether a vector gets a ratio record.
// The summary makes its own, stricter decision for type 6.
bool so_fixed_kind(const EstimatorRun* run) { return run->solution_type == 8 || run->solution_type == 6; }

// Both files must be present because the vector writer dereferences them without a further test.
// Of baseline_active only the lowest bit counts.
bool so_written_vector(const RunBaseline& b) { return b.base_file && b.rover_file && (b.baseline_active & 1); }

// 1-based number of the station of the file in the run's station table; 0 for none.
std::int16_t so_station_number(const EstimatorRun* run, const RunFile* file)
{
    // A null file and a file that is not in the table give the same answer; counting from 1 keeps
    // 0 free for it.
    if (!file) return 0;
    for (std::uint16_t i = 0; i < run->file_count; ++i)
        if (run->files[i].file_id == file->file_id) return static_cast<std::int16_t>(i + 1);
    return 0;
}

// The station number of the reference station, or 255 when there is none.
std::int8_t so_reference_station(const EstimatorRun* run)
{
    const std::int16_t n = so_station_number(run, run->reference_file);
    // 255 does not fit a signed byte: the field holds the bit pattern 0xFF and compares as -1 in
    // code that reads it as std::int8_t.
    return static_cast<std::int8_t>(n ? n : 255);
}

// The station's position: estimated when it has coordinate rows, else its fixed one.
void so_station_position(const EstimatorRun* run, const RunFile& file, double xyz[3])
{
    // position_param is the 1-based number of the first of three consecutive rows, with 0 for a
    // station that is not estimated. A value of 4 reads rows 3, 4 and 5. A station with neither
    // rows nor an a priori vector comes out as 0, 0, 0.
    for (int k = 0; k < 3; ++k)
        xyz[k] = file.position_param ? run->lsq_params->row[file.position_param - 1 + k][0]
                                     : (file.apriori_vector ? file.apriori_vector->row[k][0] : 0.0);
}

// The antenna setup recomputed at the time from the station's position, and the mark under it.
bool so_station_mark(const EstimatorRun* run, const RunFile& file, const GpsTime& time, double mark[3],
                  AntennaBlock* setup, char code[9], char name[21])
{
    // The array serves twice: it first holds the station's position, which the antenna update
    // needs as input, and only then has the offset taken off to become the mark. When the update
    // fails it still holds the unreduced position, so callers must not use it after false.
    so_station_position(run, file, mark);
    *setup = AntennaBlock{};
    if (mcdbcdbp_update_antenna(file.file_id, &time, mark[0], mark[1], mark[2], setup, code, name) != 0) return false;
    for (int k = 0; k < 3; ++k) mark[k] -= setup->offset[k];
    return true;
}

// A missing source and a failing one both end as an empty list, and whatever a failing source had
// already added is discarded. Callers therefore write no ambiguities or tracking spans for that
// observable, and the solution goes on.
std::vector<AmbiguitySpanRecord> so_ambiguity_spans(const EstimatorRun* run, const RunBaseline& b, int obsIndex)
{
    std::vector<AmbiguitySpanRecord> spans;
    const auto& source = estimator_seams().amb_spans;
    if (!source || source(run, &b, static_cast<std::int16_t>(obsIndex), &spans) != 0) spans.clear();
    return spans;
}

// Guards both users of so_ambiguity_spans, so the source is not asked about observables without
// this flag.
bool so_has_ambiguity_table(const RunObservable& o) { return (o.obs_param_flags & PARAM_AMBIGUITIES) != 0; }

// The antenna record of the setup; the catalogue is asked when ask is set.
std::int16_t so_write_antenna(const AntennaBlock& setup, std::FILE* file, bool ask)
{
    // Zeroed first, so the phase centre and the name stay empty unless the catalogue is asked and
    // knows the antenna.
    SsfAntenna a{};
    a.version = 4;
    a.antennaType = static_cast<std::int16_t>(setup.type);
    a.method = static_cast<std::int8_t>(setup.heightKind);
    a.point = static_cast<std::int8_t>(setup.method);
    a.height = setup.measuredHeight;
    a.offsetComputed = static_cast<std::int8_t>(setup.computed);
    for (int k = 0; k < 3; ++k) a.offset[k] = setup.offset[k];
    if (ask) {
        char antenna[44] = {};
        double offsets[3] = {};
        // A copy, because the catalogue call takes the point by address; the record's own point
        // was already set from the setup and cannot change through it.
        std::int16_t point = static_cast<std::int16_t>(setup.method);
        // The name has to come first, since the offsets are looked up by it; if the name lookup
        // fails, the second call is not made.
        const bool known = antcat_name_of_type(static_cast<std::int16_t>(setup.type), antenna) == 0 &&
                           antcat_method_offsets(antenna, &point, offsets) == 0;
        if (known) {
            // Other height kinds keep a zero phase centre even when the antenna is known, but
            // still get the text. That case arises through ssfout_write_antenna, which asks for
            // every kind.
            if (setup.heightKind == 1)
                for (int k = 0; k < 3; ++k) a.phaseCentre[k] = static_cast<float>(offsets[k]);
            char text[21] = {};
            TaldrunAntennaModel(text);
            std::memcpy(a.name, text, sizeof a.name);
        } else {
            // The solution is kept: zero offsets and no text, and the surveyor is told.
            log_printf(LOG_WARNING, "%s %d\n", res_string(kSsfoutUnknownAntenna), int(setup.type));
        }
    }
    unsigned char image[SSF_MAX_DATA];
    if (stassf_write(file, image, sizeof image, SSF_ANTENNA, &a, sizeof a) != 0) return ssfout_fail(__LINE__);
    return 0;
}

// Stations held fixed have no rows in the covariance and do not count, so this can be smaller than
// file_count.
int so_covariance_stations(const EstimatorRun* run)
{
    int n = 0;
    for (std::uint16_t i = 0; i < run->file_count; ++i)
        if (run->files[i].position_param) ++n;
    return n;
}

// Exactly the maximum is still accepted. It is asked twice: before the file is touched, and again
// in ssfout_write_covariance, which can also be called on its own.
bool so_covariance_too_large(const EstimatorRun* run)
{
    const int stations = so_covariance_stations(run);
    if (stations <= SSFOUT_MAX_COVARIANCE_STATIONS) return false;
    log_printf(LOG_ERROR, "%s %d\n", res_string(kSsfoutCovarianceTooLarge), stations);
    return true;
}

}  // namespace

// ---- the used spans of one satellite

std::vector<UsedSpan> ssfout_used_spans(std::uint32_t firstFile, std::uint32_t secondFile, std::int16_t sv,
                                        std::uint8_t band, std::vector<UsedSpan>& spans)
{
    // Cuts the edited times out of each span and returns what is left. The span in hand always
    // holds the part not yet cut, and pieces before an edit are pushed as they are found. With
    // edits 20 to 30 and 50 to 60, a span 0 to 100 gives 0 to 20, 30 to 50 and 60 to 100. Pushed
    // pieces are not looked at again, so the edits must come in ascending time. The caller's spans
    // are changed on the way.
    std::vector<UsedSpan> used;
    const ObsCode code{OBSKIND_PHASE, band};
    std::vector<EditSpan> edits;
    // A null list means there is nothing to cut, and the spans come back as they were.
    if (EngineList* list = obsedit_spans(static_cast<std::int32_t>(firstFile), static_cast<std::int32_t>(secondFile),
                                         &code, sv)) {
        // Copied once, because the edits are gone through again for every span.
        for (auto* e = static_cast<EditSpan*>(list_first(list, sizeof(EditSpan))); e;
             e = static_cast<EditSpan*>(list_next(list, sizeof(EditSpan))))
            edits.push_back(*e);
    }
    for (UsedSpan& span : spans) {
        bool dropped = false;
        for (const EditSpan& edit : edits) {
            // Nonzero stands for no overlap here. The cases below rely on this test: they compare
            // only the ends and would cut wrongly for an edit lying apart from the span.
            if (gps_time_overlap(&span.start, &span.end, &edit.start, &edit.end, nullptr, nullptr) != 0) continue;
            const int startCmp = gps_time_compare(&edit.start, &span.start);
            const int endCmp = gps_time_compare(&edit.end, &span.end);
            if (startCmp <= 0 && endCmp >= 0) {
                // Equal to the span, or over all of it.
                dropped = true;
                // Only the remaining part is lost; pieces pushed for earlier edits stay in the
                // result.
                break;
            }
            // The edit lies strictly inside, so the span splits: the front piece is finished, and
            // the rest goes on to be tested against the later edits.
            if (startCmp > 0 && endCmp < 0) {
                used.push_back(UsedSpan{span.start, edit.start});
                span.start = edit.end;
            } else if (startCmp > 0) {
                // The edit starts inside and reaches the end or beyond, so the tail goes.
                span.end = edit.start;
            } else {
                // The edit starts at or before the span and ends inside it, so the front goes.
                span.start = edit.end;
            }
        }
        if (!dropped) used.push_back(span);
    }
    return used;
}

// ---- the solution head

std::int16_t ssfout_write_solution_head(EstimatorRun* run, std::FILE* file)
{
    const auto_control_t& c = run->controls;
    // totalA counts used and edited observations together, totalB the edited ones alone: 950 used
    // and 50 edited add 1000 and 50. An observable with no used observation adds to neither, not
    // even its edited ones.
    std::int32_t totalA = 0, totalB = 0;
    // Starts above any expected value, and best starts at 0. If no observable has observations,
    // both go into the records as they are here.
    double smallest = 99999999.9;
    std::uint16_t best = 0;
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        const RunBaseline& b = run->baselines[v];
        // The second limit keeps the loop inside the fixed array even if the count is larger; the
        // other loops over observables do the same.
        for (std::uint16_t i = 0; i < b.observable_count && i < RUN_MAX_OBSERVABLES; ++i) {
            const RunObservable& o = b.observables[i];
            if (o.n_obs == 0) continue;
            totalA += o.n_obs + o.n_edited;
            totalB += o.n_edited;
            // The strict comparison lets the first observable win a tie. Its code names the
            // observable in the head.
            if (o.obs_rms < smallest) {
                smallest = o.obs_rms;
                best = so_observable_code(o);
            }
        }
    }
    char text[64];
    ssf_creator_text(text, sizeof text);
    std::int16_t satellites = 0;
    // The list may be null, which gives 0. Entries outside 1 to 32 are not counted.
    for (std::uint16_t k = 0; run->sv_list && k < run->sv_count; ++k)
        if (run->sv_list[k] >= 1 && run->sv_list[k] <= 32) ++satellites;

    unsigned char image[SSF_MAX_DATA];
    SsfSolution head{};
    solssf_fill_solution(text, run->processing_mode == RUN_MODE_CONTINUOUS ? 1 : 0, run->span_start.week,
                         run->span_start.seconds, run->span_end.week, run->span_end.seconds,
                         static_cast<std::int16_t>(best >> 8), static_cast<std::int16_t>(best & 0xFF),
                         static_cast<std::int16_t>(run->differencing), so_fixed_kind(run) ? 1 : 0,
                         static_cast<std::int16_t>(run->file_count), satellites, &head);
    if (solssf_write(file, image, sizeof image, SSF_SOLUTION, &head, sizeof head) != 0) return ssfout_fail(__LINE__);

    SsfSolutionStats stats{};
    solssf_fill_stats(run->epoch_interval, 1, c.TropoModel, totalA, totalB, smallest, c.ElevationMask,
                      c.ObsEditMultiplier, 0.0, &stats);
    if (solssf_write(file, image, sizeof image, SSF_SOLUTION_STATS, &stats, sizeof stats) != 0)
        return ssfout_fail(__LINE__);

    SsfProcessTime time{};
    solssf_fill_process_time(precise_eph_used() ? 1 : 0, 1, &time);
    if (solssf_write(file, image, sizeof image, SSF_PROCESS_TIME, &time, sizeof time) != 0)
        return ssfout_fail(__LINE__);
    return 0;
}

// ---- the summary group

void ssfout_fill_summary(const EstimatorRun* run, SsfSolutionSummary* s)
{
    const auto_control_t& c = run->controls;
    *s = SsfSolutionSummary{};
    const auto type = static_cast<std::int16_t>(run->solution_type);
    // Only type 6 can be refused: it needs both fixed_l1 and fixed_l2. Every other type counts as
    // accepted, whether or not it was fixed.
    const bool accepted = type == 6 ? (run->fixed_l1 && run->fixed_l2) : true;
    s->version = 3;
    s->accepted = accepted ? 1 : 0;
    std::int16_t stored = type;
    // The mode is folded into the stored type: type 6 becomes 7 in the OTF mode and -6 in the
    // static fixed mode. A run has one mode, so at most one of the two changes applies.
    if (run->processing_mode == RUN_MODE_OTF && type == 6) stored = 7;
    if (run->processing_mode == RUN_MODE_STATIC_FIXED) stored = static_cast<std::int16_t>(-stored);
    s->solutionType = stored;
    s->startWeek = run->span_start.week;
    // Whole seconds here, while the solution head is given the same times unrounded.
    s->startSeconds = so_rounded_seconds(run->span_start.seconds);
    s->endWeek = run->span_end.week;
    s->endSeconds = so_rounded_seconds(run->span_end.seconds);
    s->interval = so_clamp(run->epoch_interval);
    s->one = 1;
    s->tropoModel = c.TropoModel;
    s->precise = precise_eph_used() ? 1 : 0;
    s->elevationMask = c.ElevationMask;
    s->obsModel = static_cast<std::int16_t>(run->differencing);
    s->obsEditMultiplier = so_clamp(c.ObsEditMultiplier);
    s->obsEditConfidence = so_clamp(c.ObsEditConfidenceLevel);

    const std::int32_t n = run->dof;
    double threshold = c.RatioCutoff;
    double confidence = c.RatioConfidenceLevel;
    // The controls give a cutoff and a confidence, and RatioTest says which one rules. With 2 the
    // cutoff is derived from the confidence, with 1 the confidence from the cutoff, both through
    // the F distribution with n and n degrees of freedom. If the calculation fails, or there is no
    // ratio or no redundancy, the control's own value is stored.
    if (run->fix_ratio > 0.0 && n > 0) {
        double value = 0.0;
        if (c.RatioTest == 2 && stat_f_inverse(c.RatioConfidenceLevel, n, 0.0, n, &value) == 0) threshold = value;
        if (c.RatioTest == 1 && stat_f_cdf(c.RatioCutoff, n, 0.0, n, &value) == 0) confidence = value;
    }
    s->ratioThreshold = so_clamp(threshold);
    s->ratioConfidence = so_clamp(confidence);
    // Without degrees of freedom there is no test, and the critical value and the passed flag stay
    // 0.
    if (n > 0) {
        // Starts as passed, so a test that leaves it untouched counts as passed.
        std::int32_t passed = 1;
        double critical = 0.0, second = 0.0;
        variance_factor_test(run, run->apost_variance, n, &passed, &critical, &second);
        s->criticalValue = so_clamp(critical);
        s->varianceTestPassed = passed ? 1 : 0;
    }
    s->refVarConfidence = so_clamp(c.RefVarConfidenceLevel);
    s->varianceFactor = so_clamp(run->apost_variance);
    if (run->fix_ratio > 0.0) {
        s->ratio = so_clamp(run->fix_ratio);
        // A ratio alone does not make a solution fixed. Type 6 with fixed_l1 set but not fixed_l2
        // stores its ratio and still gets 0 here, and types other than 6 and 8 get 0 as well.
        s->fixed = static_cast<std::int8_t>(type == 8 ? 1 : (type == 6 ? (accepted ? 1 : 0) : 0));
    }
    // The first baseline speaks for the whole run; without baselines both fields stay 0.
    if (run->baseline_count > 0) {
        s->firstStation = static_cast<std::int8_t>(so_station_number(run, run->baselines[0].base_file));
        s->referenceSv = run->baselines[0].reference_sv;
    }
    s->solutionCode = run->reference_position_type;
    // One bit for each condition: an accepted solution with observed meteorological data and
    // nothing else set gives 1 + 8 = 9.
    std::uint32_t flags = 0;
    if (accepted) flags |= 1u;
    if (run->partial_observables) flags |= 2u;
    if (run->event_flag) flags |= 4u;
    if (c.UseObservedMets) flags |= 8u;
    s->flags = flags;
}

// Merges the observables of all baselines by their code and writes one record for each code. The
// count goes up after each written record, and the summary takes it as its stageCount.
std::int16_t ssfout_write_residual_stats(const EstimatorRun* run, std::FILE* file, std::int16_t* count)
{
    *count = 0;
    struct Stat {
        std::uint16_t code;
        std::uint32_t observations;
        std::uint32_t second;
        double sum;
    };
    // Room for ten different codes. Once it is full, a new code is passed over, while codes
    // already held go on collecting.
    Stat stats[10];
    int used = 0;
    const bool testMode = test_mode_enabled() != 0;
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        const RunBaseline& b = run->baselines[v];
        for (std::uint16_t i = 0; i < b.observable_count && i < RUN_MAX_OBSERVABLES; ++i) {
            const RunObservable& o = b.observables[i];
            // The ionospheric residual combination is reported in test mode only, so the number of
            // records depends on that mode.
            if (o.observable[1] == COMB_IONO_RESIDUAL && !testMode) continue;
            const std::uint16_t code = so_observable_code(o);
            Stat* s = nullptr;
            for (int k = 0; k < used; ++k)
                if (stats[k].code == code) s = &stats[k];
            if (!s) {
                if (used == 10) continue;
                s = &stats[used++];
                *s = Stat{code, 0, 0, 0.0};
            }
            s->observations += static_cast<std::uint32_t>(o.n_obs);
            s->second += static_cast<std::uint32_t>(o.n_edited);
            // Each part is clamped before it is added, so one extreme observable cannot bring its
            // raw value into the sum shared by all baselines.
            s->sum += ssf_output_clamp(o.residual_sum_sq);
        }
    }
    unsigned char image[SSF_MAX_DATA];
    for (int k = 0; k < used; ++k) {
        SsfStageStats r{};
        r.version = 1;
        r.combination = static_cast<std::int8_t>(stats[k].code >> 8);
        r.kind = static_cast<std::int8_t>(stats[k].code & 0xFF);
        r.count = stats[k].observations;
        r.count2 = stats[k].second;
        // The root of the mean square: a sum of 0.0004 over 100 observations gives 0.002. With no
        // observations the division is avoided and the plain sum is stored.
        r.rms = stats[k].observations ? so_clamp(std::sqrt(stats[k].sum / stats[k].observations))
                                      : static_cast<float>(stats[k].sum);
        if (solssf_write(file, image, sizeof image, SSF_STAGE_STATS, &r, sizeof r) != 0) return ssfout_fail(__LINE__);
        ++*count;
    }
    return 0;
}

std::int16_t ssfout_write_ambiguities(const EstimatorRun* run, std::FILE* file, std::int16_t* count)
{
    *count = 0;
    unsigned char image[SSF_MAX_DATA];
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        const RunBaseline& b = run->baselines[v];
        for (std::uint16_t i = 0; i < b.observable_count && i < RUN_MAX_OBSERVABLES; ++i) {
            const RunObservable& o = b.observables[i];
            if (!so_has_ambiguity_table(o)) continue;
            // Values and deviations are divided by this to turn lengths into cycles; a cycle
            // length of 0 is replaced by 1, which leaves them unchanged and avoids dividing by
            // zero.
            const double cycle = o.cycle_length != 0.0 ? o.cycle_length : 1.0;
            for (const AmbiguitySpanRecord& span : so_ambiguity_spans(run, b, i)) {
                // As a number '!' is 33, one above the highest satellite number that the tracking
                // records take. Such entries, and those not marked as written, get no record.
                if (span.satellite == '!' || !span.written) continue;
                SsfAmbiguity a{};
                a.version = 1;
                a.combination = static_cast<std::int8_t>(o.observable[1]);
                a.station1 = static_cast<std::int8_t>(so_station_number(run, b.base_file));
                a.station2 = static_cast<std::int8_t>(so_station_number(run, b.rover_file));
                a.referenceSv = b.reference_sv;
                // The remainder brings the code into 0 to 32: 45 gives 12.
                a.satellite = static_cast<std::int16_t>(span.sv_code % 33);
                a.value = span.value / cycle;
                // A variance slightly below zero from rounding would make the root NaN, so it is
                // raised to 0 first. Squaring again gives the variance in cycles squared: 0.0004
                // with a cycle of 0.2 gives a deviation of 0.1 and a variance of 0.01.
                const double sd = std::sqrt(std::max(span.variance, 0.0)) / cycle;
                a.variance = sd * sd;
                a.startWeek = span.start.week;
                a.startSeconds = span.start.seconds;
                a.endWeek = span.end.week;
                a.endSeconds = span.end.seconds;
                a.ratio = span.ratio;
                if (solssf_write(file, image, sizeof image, SSF_AMBIGUITY, &a, sizeof a) != 0)
                    return ssfout_fail(__LINE__);
                ++*count;
            }
        }
    }
    return 0;
}

std::int16_t ssfout_write_station_parameters(const EstimatorRun* run, std::FILE* file, std::int16_t* count)
{
    *count = 0;
    unsigned char image[SSF_MAX_DATA];
    const std::int8_t reference = so_reference_station(run);
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        const RunFile& station = run->files[f];
        if (!station.tropo_param) continue;
        for (std::uint16_t k = 0; k < station.tropo_interval_count; ++k) {
            GpsTime start = station.span_start;
            // Each start is counted from the span's start, not from the previous interval. With a
            // length of 7200, interval 2 runs from 14400 to 21600 seconds after it; the last
            // interval also gets its full length, even if the span ends sooner.
            gps_time_add(&start, k * station.tropo_interval_length);
            GpsTime end = start;
            gps_time_add(&end, station.tropo_interval_length);
            // The parameters of a station's intervals follow one another from a 1-based number:
            // with tropo_param 13, interval 2 is row 14. The same index picks the variance from
            // the covariance diagonal.
            const int p = station.tropo_param - 1 + k;
            SsfStationParameter r{};
            r.version = 0;
            r.referenceStation = reference;
            r.station = static_cast<std::int8_t>(f + 1);
            r.startWeek = start.week;
            r.startSeconds = start.seconds;
            r.endWeek = end.week;
            r.endSeconds = end.seconds;
            r.estimate = run->lsq_params->row[p][0];
            r.variance = run->lsq_covariance->row[p][p];
            if (solssf_write(file, image, sizeof image, SSF_STATION_PARAMETER, &r, sizeof r) != 0)
                return ssfout_fail(__LINE__);
            ++*count;
        }
    }
    return 0;
}

std::int16_t ssfout_write_tracking(const EstimatorRun* run, std::FILE* file)
{
    unsigned char image[SSF_MAX_DATA];
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        const RunBaseline& b = run->baselines[v];
        // The L1 table, the L2 table and one table of another combination (the last wins).
        int table[3] = {-1, -1, -1};
        for (std::uint16_t i = 0; i < b.observable_count && i < RUN_MAX_OBSERVABLES; ++i) {
            const RunObservable& o = b.observables[i];
            if (o.observable[0] != OBSKIND_PHASE || !so_has_ambiguity_table(o)) continue;
            table[o.observable[1] == COMB_L1 ? 0 : o.observable[1] == COMB_L2 ? 1 : 2] = i;
        }
        // A baseline without any phase ambiguity table gets no tracking header and no satellite
        // records at all.
        if (table[0] < 0 && table[1] < 0 && table[2] < 0) continue;
        std::vector<AmbiguitySpanRecord> spans[3];
        for (int t = 0; t < 3; ++t)
            if (table[t] >= 0) spans[t] = so_ambiguity_spans(run, b, table[t]);
        std::vector<std::uint8_t> satellites;
        for (std::uint16_t k = 0; b.baseline_sv_list && k < b.baseline_sv_count; ++k)
            if (b.baseline_sv_list[k] >= 1 && b.baseline_sv_list[k] <= 32) satellites.push_back(b.baseline_sv_list[k]);

        const std::uint32_t first = b.base_file ? b.base_file->file_id : 0u;
        const std::uint32_t second = b.rover_file ? b.rover_file->file_id : 0u;
        // The header carries the number of satellites, so exactly that many satellite records have
        // to follow; the loop below writes one even for a satellite without spans.
        SsfTrackHeader header{};
        if (trackssf_fill_track_header(first, second, &b.span_start, &b.span_end,
                                       static_cast<std::uint16_t>(satellites.size()), &header) != 0 ||
            trackssf_write(file, image, sizeof image, SSF_TRACK_HEADER, &header, sizeof header) != 0)
            return ssfout_fail(__LINE__);

        // In step with the three tables above: the entry says for which band the edits are taken
        // out of that table's spans.
        static constexpr std::uint8_t kSsfoutBands[3] = {1, 2, 6};
        for (std::uint8_t sv : satellites) {
            std::vector<UsedSpan> used[3];
            for (int t = 0; t < 3; ++t) {
                std::vector<UsedSpan> entry;
                for (const AmbiguitySpanRecord& s : spans[t])
                    if (s.satellite == sv) entry.push_back(UsedSpan{s.start, s.end});
                // The entry is a working copy for one satellite and table, which the cutting may
                // change; the spans read from the table stay whole for the next satellite.
                if (!entry.empty()) used[t] = ssfout_used_spans(first, second, sv, kSsfoutBands[t], entry);
            }
            // Starting from the opposite extremes lets the first span replace both. A satellite
            // with no used span keeps them and is written with three zero counts.
            GpsTime earliest = GPS_TIME_LATEST;
            GpsTime latest = GPS_TIME_ZERO;
            for (const auto& list : used)
                for (const UsedSpan& s : list) {
                    if (gps_time_diff(&s.start, &earliest) < 0.0) earliest = s.start;
                    if (gps_time_diff(&s.end, &latest) > 0.0) latest = s.end;
                }
            // The counts go ahead of the spans, and the spans follow in the same table order. The
            // spans are packed without a table number, so changing either order would assign them
            // to the wrong table.
            SsfTrackSv record{};
            trackssf_fill_track_sv(0, sv, &earliest, &latest, static_cast<std::uint16_t>(used[0].size()),
                                   static_cast<std::uint16_t>(used[1].size()), static_cast<std::uint16_t>(used[2].size()),
                                   &record);
            if (trackssf_write(file, image, sizeof image, SSF_TRACK_SV, &record, sizeof record) != 0) {
                // This returns -1, not 12 as elsewhere; callers must test for nonzero and not for
                // a particular code.
                trace_error(kSsfoutModule, __LINE__);
                return -1;
            }
            for (const auto& list : used)
                for (const UsedSpan& s : list) {
                    // Packed against the satellite's earliest start, which is why all its spans
                    // are gone through before the first one is written.
                    SsfTrackSpan packed{};
                    if (trackssf_pack_span(&earliest, &s.start, &s.end, 0, 0, 0, &packed) != 0 ||
                        trackssf_write(file, image, sizeof image, SSF_TRACK_SPAN, &packed, sizeof packed) != 0)
                        return ssfout_fail(__LINE__);
                }
        }
    }
    return 0;
}

std::int16_t ssfout_write_summary(EstimatorRun* run, std::FILE* file)
{
    // The summary stands before its groups but holds their counts, which are known only
    // afterwards. It is written once with zero counts to take up its place, and written again at
    // this position when the groups are done.
    const long at = std::ftell(file);
    if (at < 0) return ssfout_fail(__LINE__);
    SsfSolutionSummary summary{};
    ssfout_fill_summary(run, &summary);
    unsigned char image[SSF_MAX_DATA];
    if (solssf_write(file, image, sizeof image, SSF_SOLUTION_SUMMARY, &summary, sizeof summary) != 0)
        return ssfout_fail(__LINE__);
    if (ssfout_write_residual_stats(run, file, &summary.stageCount) != 0) return ssfout_fail(__LINE__);
    if (ssfout_write_ambiguities(run, file, &summary.ambiguityCount) != 0) return ssfout_fail(__LINE__);
    if (ssfout_write_station_parameters(run, file, &summary.parameterCount) != 0) return ssfout_fail(__LINE__);
    if (ssfout_write_tracking(run, file) != 0) return ssfout_fail(__LINE__);
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, at, SEEK_SET) != 0) return ssfout_fail(__LINE__);
    // Written over the first copy, so the record must take the same number of bytes both times or
    // it would run into the first group.
    if (solssf_write(file, image, sizeof image, SSF_SOLUTION_SUMMARY, &summary, sizeof summary) != 0)
        return ssfout_fail(__LINE__);
    // Without going back to the end, the station records would overwrite the groups just written.
    if (std::fseek(file, end, SEEK_SET) != 0) return ssfout_fail(__LINE__);
    return 0;
}

// ---- stations, antennas, vectors, covariance

std::int16_t ssfout_write_antenna(const AntennaBlock* setup, std::FILE* file)
{
    if (!setup || !file) return ssfout_fail(__LINE__);
    return so_write_antenna(*setup, file, true);
}

std::int16_t ssfout_write_stations(EstimatorRun* run, std::FILE* file, SsfPositionHeader* header)
{
    unsigned char image[SSF_MAX_DATA];
    // All stations are taken at the start of the run's span, while ssfout_write_vectors takes each
    // file at its own span start.
    const GpsTime& start = run->span_start;
    for (std::uint16_t i = 0; i < run->file_count; ++i) {
        const RunFile& station = run->files[i];
        double mark[3];
        AntennaBlock setup{};
        char code[9] = {}, name[21] = {};
        if (!so_station_mark(run, station, start, mark, &setup, code, name)) return ssfout_fail(__LINE__);
        double llh[3] = {};
        if (cartesian_to_geodetic(1, mark, nullptr, RUN_ELLIPSOID_A, kSsfoutWgs84B, llh, nullptr) != 0)
            return ssfout_fail(__LINE__);
        // Brings a longitude counted from 0 to a full turn into the range around zero: 4.71
        // becomes about -1.57.
        if (llh[1] > kSsfoutPi) llh[1] -= kSsfoutTwoPi;

        // Only the first station of a file without a reference sets one. When the file already has
        // a reference, this solution's offsets are taken against that one.
        if (i == 0 && header->state == PFSSF_NO_REFERENCE)
            pfssf_init_header(llh[0], llh[1], llh[2], 0, start.week, start.seconds, header);

        // The first station keeps the code of the reference position; the others get one derived
        // from it and from the solution type.
        const std::int16_t obsCode =
            i == 0 ? run->reference_position_type
                   : obs_code_for_station(run->reference_position_type, static_cast<std::int16_t>(run->solution_type));
        // Longer than the eight bytes copied and zeroed first, so the text is terminated even when
        // the code fills all eight.
        char id[12] = {};
        std::memcpy(id, code, 8);
        SsfStation record{};
        if (stassf_fill_station(static_cast<std::int16_t>(i + 1), id, name, static_cast<std::int16_t>(i), obsCode,
                                setup.measuredHeight, &record) != 0)
            return ssfout_fail(__LINE__);
        const int written = stassf_write(file, image, sizeof image, SSF_STATION, &record, sizeof record);
        // The filled record is released before the result is looked at, so a failed write does not
        // leak it.
        stassf_free_station(&record);
        if (written != 0) return ssfout_fail(__LINE__);

        SsfStationXyz xyz{};
        stassf_fill_xyz(mark[0], mark[1], mark[2], &xyz);
        if (stassf_write(file, image, sizeof image, SSF_STATION_XYZ, &xyz, sizeof xyz) != 0) return ssfout_fail(__LINE__);
        SsfStationLlh geodetic{};
        stassf_fill_llh(llh[0] * kSsfoutDegrees, llh[1] * kSsfoutDegrees, llh[2], &geodetic);
        if (stassf_write(file, image, sizeof image, SSF_STATION_LLH, &geodetic, sizeof geodetic) != 0)
            return ssfout_fail(__LINE__);
        // The catalogue is asked only for height kind 1; for other kinds the record has a zero
        // phase centre and no name, and no warning is logged.
        if (so_write_antenna(setup, file, setup.heightKind == 1) != 0) return ssfout_fail(__LINE__);

        // The first station gets no offset record. The header is changed in memory only, and
        // ssfout_write_solution has to store it after the writers are done.
        if (i > 0) {
            SsfPositionOffset offset{};
            pfssf_add_epoch(header, start.week, start.seconds, llh[0], llh[1], llh[2], &offset);
            if (pfssf_write(file, image, sizeof image, SSF_POSITION_OFFSET, &offset, sizeof offset) != 0)
                return ssfout_fail(__LINE__);
        }
        // The texts follow the records of their station, so this has to stay the last step of the
        // loop. An empty entry is no failure.
        if (const auto& texts = output_seams().write_feature_texts)
            if (texts(file, station.file_id, &start) != 0) return ssfout_fail(__LINE__);
    }
    return 0;
}

std::int16_t ssfout_write_vectors(EstimatorRun* run, std::FILE* file)
{
    unsigned char image[SSF_MAX_DATA];
    std::int16_t number = 0;
    for (std::uint16_t v = 0; v < run->baseline_count; ++v) {
        const RunBaseline& b = run->baselines[v];
        // Skipped baselines do not use up a number, because the number is raised only when a
        // vector is filled: the written ones run 1, 2, 3 without gaps.
        if (!so_written_vector(b)) continue;
        double from[3], to[3];
        AntennaBlock setup{};
        char code[9], name[21];
        // Only the two marks are used afterwards, so the second call may overwrite setup, code and
        // name. Taking both antenna offsets off makes the vector run from mark to mark.
        if (!so_station_mark(run, *b.base_file, b.base_file->span_start, from, &setup, code, name) ||
            !so_station_mark(run, *b.rover_file, b.rover_file->span_start, to, &setup, code, name))
            return ssfout_fail(__LINE__);
        const bool fixed = so_fixed_kind(run);
        SsfVector vector{};
        vecssf_fill_vector(so_station_number(run, b.base_file), so_station_number(run, b.rover_file), ++number,
                           fixed ? 1 : 0, &vector);
        if (vecssf_write(file, image, sizeof image, SSF_VECTOR, &vector, sizeof vector) != 0)
            return ssfout_fail(__LINE__);
        double cov[3][3] = {};
        if (ferrixmngr_vector_covariance(run, &b, cov) != 0) return ssfout_fail(__LINE__);
        // A zero, negative or NaN variance gives a deviation of 0 instead of a NaN in the file.
        auto sd = [](double v) { return v > 0.0 ? std::sqrt(v) : 0.0; };
        SsfVectorComponents components{};
        vecssf_fill_components(to[0] - from[0], to[1] - from[1], to[2] - from[2], sd(cov[0][0]), sd(cov[1][1]),
                               sd(cov[2][2]), b.rover_file->epoch_max, &components);
        if (vecssf_write(file, image, sizeof image, SSF_VECTOR_COMPONENTS, &components, sizeof components) != 0)
            return ssfout_fail(__LINE__);
        if (fixed) {
            // The ratio record needs two sums, but the run holds only the ratio. The smaller is
            // the least residual sum of the observables with observations, and the other is that
            // times the ratio: 0.5 with a ratio of 3 gives 1.5.
            double smallest = 1e20;
            for (std::uint16_t i = 0; i < b.observable_count && i < RUN_MAX_OBSERVABLES; ++i)
                if (b.observables[i].n_obs > 0) smallest = std::min(smallest, b.observables[i].residual_sum_sq);
            SsfRatio ratio{};
            vecssf_fill_ratio(smallest, smallest * run->fix_ratio, 0.0, &ratio);
            if (vecssf_write(file, image, sizeof image, SSF_RATIO, &ratio, sizeof ratio) != 0)
                return ssfout_fail(__LINE__);
        }
    }
    return 0;
}

std::int16_t ssfout_write_covariance(const EstimatorRun* run, std::FILE* file)
{
    const int stations = so_covariance_stations(run);
    // With every station held fixed there is no covariance to write, and that is a success.
    if (stations == 0) return 0;
    if (so_covariance_too_large(run)) return ssfout_fail(__LINE__);
    const auto n = static_cast<std::uint16_t>(3 * stations);
    EngineMatrix* m = nullptr;
    if (mmalloc(n, n, 2, &m) != 0) return ssfout_fail(__LINE__);
    // bi and bj count only estimated stations, so the blocks close up where fixed ones are left
    // out. With position parameters 1, 0 and 7 the matrix is 6 by 6, and rows 6 to 8 of the run's
    // covariance land in rows 3 to 5.
    int bi = 0;
    for (std::uint16_t i = 0; i < run->file_count; ++i) {
        const int pi = run->files[i].position_param;
        if (!pi) continue;
        int bj = 0;
        for (std::uint16_t j = 0; j < run->file_count; ++j) {
            const int pj = run->files[j].position_param;
            if (!pj) continue;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    m->row[3 * bi + r][3 * bj + c] = run->lsq_covariance->row[pi - 1 + r][pj - 1 + c];
            ++bj;
        }
        ++bi;
    }
    SsfCovariance record{};
    const int filled = vecssf_fill_covariance(m, &record);
    // The matrix is released on both outcomes, so it is done before the check; the record is
    // treated the same way after its write.
    mfree(&m);
    if (filled != 0) return ssfout_fail(__LINE__);
    std::vector<unsigned char> image(SSF_MAX_DATA);
    const int written = vecssf_write(file, image.data(), SSF_MAX_DATA, SSF_COVARIANCE, &record, sizeof record);
    vecssf_free_covariance(&record);
    if (written != 0) return ssfout_fail(__LINE__);
    return 0;
}

// ---- the whole solution

std::int16_t ssfout_write_solution(EstimatorRun* run, std::uint32_t solutionNumber)
{
    if (!run) return ssfout_fail(__LINE__);
    // Refused before anything is appended: a solution block without its covariance would spoil
    // the file for every reader.
    if (so_covariance_too_large(run)) return ssfout_fail(__LINE__);
    const auto id = static_cast<std::int32_t>(solutionNumber);
    // A solution without its result file gets one: the opening records and the tracking of the
    // run's observation files over its span, written under a name of its own and renamed into
    // place whole, so that a failure leaves no file that lacks part of its tracking.
    char path[1024];
    if (mcdbssf_path(nullptr, id, nullptr, path, sizeof path) != 0) return ssfout_fail(__LINE__);
    std::error_code missing;
    // With an error code the test does not throw; if the path cannot be examined, it is handled as
    // absent.
    if (!std::filesystem::exists(path, missing)) {
        const std::string fresh = std::string(path) + ".new";
        std::vector<std::uint32_t> ids;
        for (std::uint16_t i = 0; i < run->file_count; ++i) ids.push_back(run->files[i].file_id);
        if (mcdbssf_write_tracking(nullptr, fresh.c_str(), id, nullptr, static_cast<std::int16_t>(ids.size()),
                                   ids.data(), &run->span_start, &run->span_end) != 0 ||
            std::rename(fresh.c_str(), path) != 0) {
            std::remove(fresh.c_str());
            return ssfout_fail(__LINE__);
        }
    }
    // This mode keeps the contents and allows writing anywhere. Append mode would force every
    // write to the end, and the summary and the position header could not be rewritten in place.
    std::FILE* file = mcdbssf_open(nullptr, id, nullptr, "r+b");
    if (!file) return ssfout_fail(__LINE__);
    // From here on every failure has to close the file, so these steps leave through this helper
    // and not through ssfout_fail alone.
    auto failClosed = [file](int line) {
        std::fclose(file);
        return ssfout_fail(line);
    };
    SsfPositionHeader header{};
    if (pfssf_open_header(file, &header) != 0) return failClosed(__LINE__);
    // Reading the header has moved the position, and a stream open for update needs a positioning
    // call between reading and writing.
    if (std::fseek(file, 0, SEEK_END) != 0) return failClosed(__LINE__);
    if (ssfout_write_solution_head(run, file) != 0) return failClosed(__LINE__);
    if (ssfout_write_summary(run, file) != 0) return failClosed(__LINE__);
    if (ssfout_write_stations(run, file, &header) != 0) return failClosed(__LINE__);
    if (ssfout_write_vectors(run, file) != 0) return failClosed(__LINE__);
    if (ssfout_write_covariance(run, file) != 0) return failClosed(__LINE__);
    // Last of the writes, because the station writer is still changing the header, and so that the
    // file's header is updated only after all records were written.
    if (pfssf_update_header(file, &header) != 0) return failClosed(__LINE__);
    // Buffered data may reach the disk only now, so a full disk can show here first. The stream is
    // gone after this call even when it fails, which is why the helper is not used.
    if (std::fclose(file) != 0) return ssfout_fail(__LINE__);
    return 0;
}

// Sets just these two entries and leaves the others alone, so it can be called again after a reset
// of the seams.
void ssfout_install_seams()
{
    output_seams().write_feature_texts = [](std::FILE* file, std::uint32_t fileId, const GpsTime* time) {
        return mcdbssf_write_feature_codes(file, fileId, time);
    };
    estimator_seams().write_static_result = [](EstimatorRun* run, std::uint32_t solutionNumber) {
        return ssfout_write_solution(run, solutionNumber);
    };
}

namespace ssfout_impl {

// Its constructor runs during static initialisation, so the seams are filled without any module
// calling this one by name.
const struct Installer {
    Installer() { ssfout_install_seams(); }
} kInstaller;

}  // namespace ssfout_impl
