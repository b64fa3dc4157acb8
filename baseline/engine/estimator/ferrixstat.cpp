// The static entries: baseline, segment and absolute position.
#include "baseline/engine/estimator/ferrixstat.h"

#include "baseline/engine/estimator/estimatorseams.h"
#include "baseline/engine/estimator/ferrixutil.h"
#include "baseline/engine/estimator/matrix.h"
#include "baseline/engine/estimator/modmngr.h"
#include "baseline/engine/mcdb/mcdb.h"
#include "baseline/engine/mcdb/mcdbcdbp.h"
#include "baseline/engine/mcdb/mcqcdb.h"
#include "baseline/engine/observations/precise.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/ferrixseams.h"
#include "baseline/engine/util/htab.h"
#include "baseline/engine/util/progress.h"
#include "baseline/engine/util/vsstring.h"

#include <chrono>
#include <cmath>

namespace {

constexpr const char* kStatModule = "ferrixstat";

// A pass that is not installed gives -1, which both mappings below turn into 0, meaning finished
// without a solution.
std::int16_t run_pass(const PassSequence& pass, EstimatorRun* run, std::uint32_t solutionNumber,
                      const PassRequest& request)
{
    return pass ? pass(run, solutionNumber, request) : static_cast<std::int16_t>(-1);
}

// A set-up that returned nothing: -1 with a trace when the database recorded an error, else 0.
std::int16_t setup_failed(const char* module, int line)
{
    if (mcdb_last_error() != 0) {
        trace_error(module, line);
        return -1;
    }
    return 0;
}

// The mapping of a pass result for the baseline entry.
std::int16_t map_baseline(std::int16_t result, std::int32_t* accepted)
{
    switch (result) {
    case -1: return 0;
    // 10 counts as accepted although the solution id stays 0, since the entry fills the id only
    // for result 0.
    case 10: *accepted = 1; return 0;
    case 11: return 1;
    case 12: return -1;
    default: return result;
    }
}

// The mapping for the segment, continuous and absolute entries.
std::int16_t map_other(std::int16_t result)
{
    // Unlike the baseline mapping, 10 has no case here and reaches the caller unchanged.
    switch (result) {
    case -1: return 0;
    case 11: return 1;
    case 12: return -1;
    default: return result;
    }
}

void no_satellites(const EstimatorRun* run)
{
    log_printf(LOG_WARNING, "%s %d\n", res_string(29074), run->controls.ElevationMask);
}

void no_observables() { log_printf(LOG_WARNING, "%s\n", res_string(29075)); }

}  // namespace

// Looks at the first baseline only. Without one, the counts are all zero, so each of the "at least
// 4" tests fails and the entries take their no-data path.
ObservableCounts entry_observable_counts(const EstimatorRun* run)
{
    ObservableCounts c{};
    if (!run->baselines || run->baseline_count == 0) return c;
    const RunBaseline& b = run->baselines[0];
    const TallyEntry* e = b.tally.entry;
    c.l1_phase = e[0].sv_count;
    c.l1_code = e[2].sv_count + e[3].sv_count;
    c.l2_phase = e[4].sv_count + e[5].sv_count;
    c.l2_code = e[6].sv_count + e[7].sv_count;
    c.dual_code = e[8].sv_count + e[9].sv_count + e[10].sv_count + e[11].sv_count;
    c.common = b.baseline_sv_count;
    return c;
}

// The returned wall-clock time in seconds must be handed to entry_close, which logs the
// difference.
double entry_open()
{
    progress_set_range(0, 100);
    progress_update(0, nullptr);
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void entry_close(double started)
{
    // The range is set again so that 100 means the end whatever range was set in between.
    progress_set_range(0, 100);
    progress_update(100, nullptr);
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The cast drops the fraction: 12.9 seconds is logged as 12.
    log_printf(10, "%s %ld\n", res_string(29073), static_cast<long>(now - started));
}

// Picks one pass from the final solution type and the satellite counts, optionally follows it with
// antenna calibration, and maps the result. The outputs are zeroed first, so an early return
// reports no solution.
std::int16_t ferrixstat_process_baseline(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                         std::uint32_t firstFile, std::uint32_t secondFile, double interval,
                                         std::uint32_t* solutionId, std::int32_t* solutionAccepted)
{
    const double started = entry_open();
    *solutionId = 0;
    *solutionAccepted = 0;
    const auto_control_t* current = current_controls();
    const bool kinematicInit = current->KinematicInitActive != 0;
    // Kinematic initialisation forces the fixed-station mode even when the controls do not hold
    // station positions.
    const std::uint16_t mode = kinematicInit || current->HoldStationPositionsFixed ? RUN_MODE_STATIC_FIXED : RUN_MODE_STATIC;
    const RunPair pair{firstFile, secondFile};
    EstimatorRun* run = estimator_run_create(nullptr, start, end, firstFile, 1, &pair, mode, interval, 5);
    if (!run) return setup_failed(kStatModule, __LINE__);

    const ObservableCounts n = entry_observable_counts(run);
    // Too few common satellites is a normal outcome: a warning, status 0 and zero outputs. The run
    // exists by now, so this exit has to free it.
    if (n.common < 4) {
        no_satellites(run);
        estimator_run_free(run);
        return 0;
    }
    auto_control_t& c = run->controls;
    const double length = run->baselines[0].apriori_length;
    if (c.FinalSolnType == 8) {
        const double cutoff = precise_eph_used() ? c.PreciseFixedBLCutoff : c.BroadcastFixedBLCutoff;
        // The cutoff is multiplied by 1000 before the comparison, so a cutoff of 20 lowers type 8
        // to 5 for lengths above 20000; exactly 20000 keeps 8. This must precede the choice of
        // pass, which works with the adjusted controls.
        if (length > cutoff * 1000.0) c.FinalSolnType = 5;
    }
    auto& seams = estimator_seams();
    const PassRequest optimal{0, 100, 1, 1, 0, 0, 0};
    std::int16_t result = -1;
    // The order of these tests sets the priority: type 2 first, then phase on both frequencies, L1
    // phase, L2 phase and finally code. With 6 satellites on L1 phase and 3 on L2 phase, the L1
    // single-frequency pass runs.
    if (c.FinalSolnType == 2) {
        result = run_pass(seams.optimal_pass, run, solutionNumber, optimal);
    } else if (n.dual_phase()) {
        // The ionospheric variant needs both its switch and a length of at least 1000 times the
        // threshold, the limit itself included.
        const bool iono = c.AmbICorrection && length >= c.AmbIThreshold * 1000.0;
        result = run_pass(iono ? seams.dual_frequency_iono : seams.dual_frequency, run, solutionNumber,
                          PassRequest{0, 100, 0, 0, 0, 0, 0});
    } else if (n.l1_phase >= 4) {
        // The sixth value of the request selects the frequency: 1 here, 2 in the L2 branch below.
        result = run_pass(seams.single_frequency, run, solutionNumber, PassRequest{0, 100, 0, 0, 0, 1, 0});
    } else if (n.l2_phase >= 4) {
        result = run_pass(seams.single_frequency, run, solutionNumber, PassRequest{0, 100, 0, 0, 0, 2, 0});
    } else if (n.any_code()) {
        // With code alone the type is forced to 2 before the pass starts, giving the same pass and
        // request as an explicit type 2.
        c.FinalSolnType = 2;
        result = run_pass(seams.optimal_pass, run, solutionNumber, optimal);
    } else {
        // The result stays -1, so the caller gets status 0 and no solution.
        no_observables();
    }
    // Calibration runs only after a successful pass, and its result replaces that one. If it does
    // not return 0, the solution id is not reported.
    if (run->antcal_coef_count != 0 && result == 0)
        result = run_pass(seams.antenna_calibration, run, solutionNumber,
                          PassRequest{0, 100, 0, 0, 0, 0, n.dual_phase() ? 1 : 0});
    std::int16_t status = map_baseline(result, solutionAccepted);
    if (result == 0) {
        *solutionId = run->solution_id;
        *solutionAccepted = run->solution_id != 0 ? 1 : 0;
        // An initialisation is accepted only with both frequencies fixed; otherwise the id is
        // still returned but accepted is 0.
        if (kinematicInit && (!run->fixed_l1 || !run->fixed_l2)) *solutionAccepted = 0;
    }
    // The solution id and the fixed flags live in the run, so they must be read before this.
    estimator_run_free(run);
    entry_close(started);
    return status;
}

// Makes no check on common satellites: four on either phase, or failing that on either code, are
// enough to run the optimal pass.
std::int16_t ferrixstat_process_segment(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                        std::uint32_t firstFile, std::uint32_t secondFile,
                                        std::uint32_t* solutionId, std::int32_t* solutionAccepted)
{
    const double started = entry_open();
    *solutionId = 0;
    *solutionAccepted = 0;
    const RunPair pair{firstFile, secondFile};
    EstimatorRun* run = estimator_run_create(nullptr, start, end, firstFile, 1, &pair, RUN_MODE_SEGMENT, 0.0, 5);
    if (!run) return setup_failed(kStatModule, __LINE__);
    const ObservableCounts n = entry_observable_counts(run);
    const PassRequest request{0, 100, 1, 1, 1, 0, 0};
    std::int16_t result = -1;
    if (n.any_phase()) {
        result = run_pass(estimator_seams().optimal_pass, run, solutionNumber, request);
    } else if (n.any_code()) {
        // Only the code-only case changes the solution type; with phase, the type from the
        // controls stands.
        run->controls.FinalSolnType = 2;
        result = run_pass(estimator_seams().optimal_pass, run, solutionNumber, request);
    } else {
        no_observables();
    }
    // Accepted follows from the result alone here, whereas the baseline entry also wants a
    // non-zero solution id.
    if (result == 0) {
        *solutionId = run->solution_id;
        *solutionAccepted = 1;
    }
    const std::int16_t status = map_other(result);
    estimator_run_free(run);
    entry_close(started);
    return status;
}

// Solves one receiver's position from code, after choosing an epoch interval that thins long spans
// and suits precise ephemerides. It then reduces the position for the antenna and fills the
// record; available stays 0 unless that last step is reached.
std::int16_t ferrixstat_absolute_position(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t file, std::int32_t thin, std::int32_t* available,
                                          std::uint32_t* solutionId, PositionRecord* position)
{
    const double started = entry_open();
    *available = 0;
    *solutionId = 0;
    double interval = 0.0;
    double recording = 0.0;
    // Leaves recording at 0 when the read fails, which the precise ephemeris step below takes as
    // "not known yet".
    auto recordingInterval = [&]() -> bool {
        ObsFileInfo info{};
        if (mcqcdb_read_selected(&file, 1, &info) != 0) return false;
        recording = info.firstInterval;
        return true;
    };
    if (thin) {
        if (!recordingInterval()) {
            trace_error(kStatModule, __LINE__);
            return -1;
        }
        if (recording > 0.0) {
            const double span = gps_time_diff(&end, &start);
            // Aims at about 50 epochs on a whole multiple of the recording interval. For 3600 s
            // recorded at 15 s, 0.02 * 3600 = 72, 72 / 15 = 4.8 rounds up to 5, and the interval
            // is 75 s, or 48 steps. A short span still gets at least one recording interval.
            interval = recording * std::ceil(0.02 * span / recording);
        }
    }
    double preciseInterval = 0.0;
    if (precise_eph_used() && precise_eph_interval(&preciseInterval) == 0 && preciseInterval > 0.0) {
        double value = interval;
        // Without thinning the recording interval has not been read yet, so it is fetched here. A
        // failed read ends the call only in the thinning branch above.
        if (value <= 0.0 && (recording > 0.0 || recordingInterval())) value = recording;
        const double both[2] = {round_to_tolerance(preciseInterval, 0.001), round_to_tolerance(value, 0.001)};
        // The epochs must fall on both the ephemeris grid and the observation grid, hence a common
        // multiple: 900 s and 75 s give 900 s. Rounding both to 0.001 first keeps floating-point
        // noise out of it.
        interval = interval_lcm(both, 2, 0.001);
    }
    // The receiver takes the rover's place and the base is 0, as there is no second station.
    const RunPair pair{0, file};
    EstimatorRun* run = estimator_run_create(nullptr, start, end, 0, 1, &pair, RUN_MODE_STATIC, interval, 3);
    if (!run) return setup_failed(kStatModule, __LINE__);
    const ObservableCounts n = entry_observable_counts(run);
    if (!n.any_code()) {
        no_observables();
        estimator_run_free(run);
        return 0;
    }
    const std::int16_t result =
        run_pass(estimator_seams().code_pass, run, solutionNumber, PassRequest{0, 100, 0, 1, 0, 0, 0});
    std::int16_t status = map_other(result);
    if (result == 0) {
        const RunFile& f = run->files[0];
        // Parameter numbers start at 1 and 0 means none, while matrix rows start at 0. Number 1
        // with 3 rows gives p = 0 and 0 + 3 <= 3, which just fits.
        const int p = f.position_param - 1;
        if (f.position_param == 0 || p + 3 > run->lsq_params->rows) {
            trace_error(kStatModule, __LINE__);
            // Overrides the mapped success, because the pass finished but its coordinates cannot
            // be read.
            status = -1;
        } else {
            double xyz[3];
            double variance = 0.0;
            for (int k = 0; k < 3; ++k) {
                xyz[k] = run->lsq_params->row[p + k][0];
                // The sum of the three diagonal terms does not depend on the orientation of the
                // axes, so one figure serves for the whole position.
                variance += run->lsq_covariance->row[p + k][p + k];
            }
            AntennaBlock antenna{};
            // The offset is removed before the geodetic conversion so that x, y, z and latitude,
            // longitude, height describe the same point. If the lookup fails, the coordinates stay
            // as solved.
            if (mcdbcdbp_update_antenna(f.file_id, &f.span_start, xyz[0], xyz[1], xyz[2], &antenna, nullptr, nullptr) == 0)
                for (int k = 0; k < 3; ++k) xyz[k] -= antenna.offset[k];
            double llh[3] = {};
            cartesian_to_geodetic(1, xyz, nullptr, RUN_ELLIPSOID_A, 6356752.314245179, llh, nullptr);
            // The run's interval, never 0: the set-up takes the recording interval when none is given.
            const double used = run->epoch_interval;
            // Weakens the precision as though only one epoch a minute counted: at 15 s the
            // variance is multiplied by 4 and sigma doubles. Spans under 60 s and intervals of 60
            // s or more are left alone.
            if (used > 0.0 && used < 60.0 && gps_time_diff_int(&run->span_end, &run->span_start) >= 60)
                variance *= 60.0 / used;
            *position = PositionRecord{};
            // The record carries the requested start, not the start of the run's span.
            position->time = start;
            position->qualityClass = ABSOLUTE_POSITION_TYPE;
            position->latitude = llh[0];
            position->longitude = llh[1];
            position->height = llh[2];
            position->flag = 0;
            position->x = xyz[0];
            position->y = xyz[1];
            position->z = xyz[2];
            // A scale that is zero or negative is replaced by 1 to keep the division valid. A
            // variance of 12 with scale 3 gives a sigma of 2.
            const double scale = run->covariance_scale > 0.0 ? run->covariance_scale : 1.0;
            position->sigma = std::sqrt(variance / scale);
            *available = 1;
            *solutionId = run->solution_id;
        }
    }
    estimator_run_free(run);
    entry_close(started);
    return status;
}
