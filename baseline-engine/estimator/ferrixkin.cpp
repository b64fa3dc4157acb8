// The kinematic entries: on-the-fly initialisation and continuous kinematic processing.
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kKinModule = "ferrixkin";

// A seam that has not been set counts as -1, which kin_map later turns into 0, so an absent pass
// ends as no solution and not as a failure.
std::int16_t kin_pass(const PassSequence& pass, EstimatorRun* run, std::uint32_t solutionNumber,
                      const PassRequest& request)
{
    return pass ? pass(run, solutionNumber, request) : static_cast<std::int16_t>(-1);
}

// Turns the estimator's internal codes into the entry's status: no result (-1) becomes 0, 11
// becomes 1 and the hard failure 12 becomes -1. Other codes, 0 included, go through unchanged,
// which is why the on-the-fly entry handles 10 before calling this.
std::int16_t kin_map(std::int16_t result)
{
    switch (result) {
    case -1: return 0;
    case 11: return 1;
    case 12: return -1;
    default: return result;
    }
}

// Separates the two reasons for getting no run. A pending database error is traced with the
// caller's line and answered with -1; otherwise the answer is 0, and the caller sees a zero
// solution id that was not accepted.
std::int16_t kin_setup_failed(int line)
{
    if (mcdb_last_error() != 0) {
        trace_error(kKinModule, line);
        return -1;
    }
    return 0;
}

}  // namespace

// Runs one kinematic pass to initialise the ambiguities, stores its result and, outside a static
// network, goes on with the continuous entry over the same window. The times are by-value copies,
// so rounding them here does not reach the caller, but the rounded ones are what the continuous
// entry gets.
std::int16_t ferrixkin_process_otf(std::uint32_t solutionNumber, GpsTime start, GpsTime end, std::uint32_t firstFile,
                                   std::uint32_t secondFile, std::uint32_t* solutionId,
                                   std::int32_t* solutionAccepted)
{
    const auto_control_t* current = current_controls();
    if (test_mode_enabled()) {
        char text[24];
        profile_get_string(FERRIX_SETTINGS_SECTION, "BypassOTF", "0", text, 21, FERRIX_SETTINGS_FILE);
        // The bypass needs test mode, the setting at 1, no static network and final solution type
        // 5. It leaves before entry_open, since the continuous entry opens and closes itself.
        if (std::atoi(text) == 1 && current->StaticNetwork == 0 && current->FinalSolnType == 5)
            return ferrixkin_process_continuous(solutionNumber, start, end, firstFile, secondFile, solutionId,
                                                solutionAccepted);
    }
    const double started = entry_open();
    *solutionId = 0;
    *solutionAccepted = 0;

    // The interval: the files' common recording interval, stepped up towards a sixtieth of the
    // span (at most 5 s); the span cut to whole intervals.
    const std::uint32_t ids[2] = {firstFile, secondFile};
    ObsFileInfo info[2] = {};
    // Stays 0 when the file records cannot be read; the window is then left uncut and the run is
    // created with interval 0.
    double interval = 0.0;
    if (mcqcdb_read_selected(ids, 2, info) == 0) {
        const double intervals[2] = {info[0].firstInterval, info[1].firstInterval};
        interval = interval_lcm(intervals, 2, 0.001);
    }
    if (interval > 0.0) {
        const double t = std::min(gps_time_diff(&end, &start) / 60.0, 5.0);
        // The new interval stays a whole multiple of the common one. With 2 s files and a 1200 s
        // span, t is min(20, 5) = 5 and floor(5 / 2) = 2, giving 4 s. Without the test a t below
        // the interval would floor to 0 and wipe the interval out.
        if (t > interval) interval *= std::floor(t / interval);
        // The start moves up and the end down, so the window never grows: at 4 s, 101 becomes 104
        // and 203 becomes 200. The 1e-9 keeps a time that is already on the grid from jumping a
        // whole interval through rounding noise.
        start.seconds = std::ceil(start.seconds / interval - 1e-9) * interval;
        end.seconds = std::floor(end.seconds / interval + 1e-9) * interval;
        gps_time_add(&start, 0.0);
        gps_time_add(&end, 0.0);
    }
    const RunPair pair{firstFile, secondFile};
    EstimatorRun* run = estimator_run_create(nullptr, start, end, firstFile, 1, &pair, RUN_MODE_OTF, interval, 5);
    if (!run) return kin_setup_failed(__LINE__);
    const ObservableCounts n = entry_observable_counts(run);
    // Too few common satellites is an ordinary outcome: a warning, status 0 and both outputs still
    // at zero.
    if (n.common < 4) {
        log_printf(LOG_WARNING, "%s %d\n", res_string(29074), run->controls.ElevationMask);
        estimator_run_free(run);
        return 0;
    }
    auto& seams = estimator_seams();
    std::int16_t result = -1;
    // Dual-frequency phase is preferred, then L1 alone, then L2 alone. With none of them the
    // result stays -1, which maps to status 0.
    if (n.dual_phase())
        result = kin_pass(seams.kinematic_dual, run, 0, PassRequest{0, 100, 0, 0, 0, 0, 1});
    else if (n.l1_phase >= 4)
        result = kin_pass(seams.kinematic_single, run, 0, PassRequest{0, 100, 0, 0, 0, 1, 0});
    else if (n.l2_phase >= 4)
        result = kin_pass(seams.kinematic_single, run, 0, PassRequest{0, 100, 0, 0, 0, 2, 0});
    else
        log_printf(LOG_WARNING, "%s\n", res_string(29075));
    if (result == 0) {
        const std::int16_t written =
            seams.write_kinematic_result ? seams.write_kinematic_result(run, solutionNumber) : static_cast<std::int16_t>(-1);
        // The type must be 6 before run_state_update, which uses it for the rover's a-priori sigma
        // and for ranking the stored solution. A writer that fails or is not set gives 12, hence
        // status -1.
        if (written == 0) {
            run->solution_type = 6;
            result = run_state_update(run, solutionNumber);
        } else {
            result = 12;
        }
    }
    // As the static baseline entry: nothing left to resolve (10) is a success, accepted.
    const std::int16_t status = result == 10 ? 0 : kin_map(result);
    bool continueWindow = false;
    if (result == 0) {
        *solutionId = run->solution_id;
        *solutionAccepted = run->solution_id != 0 ? 1 : 0;
    } else if (result == 10) {
        *solutionAccepted = 1;
    }
    // Read while the run still exists, because it is freed before the continuation starts. The
    // continuation clears both outputs again, so the caller ends up with its solution id and
    // status in place of those of the initialisation.
    if (result == 0) continueWindow = run->controls.StaticNetwork == 0;
    estimator_run_free(run);
    entry_close(started);
    if (continueWindow)
        return ferrixkin_process_continuous(solutionNumber, start, end, firstFile, secondFile, solutionId,
                                            solutionAccepted);
    return status;
}

namespace {
// The function-local static keeps the setting between runs; it holds until
// ferrixkin_set_span_events is called again.
bool& spanEvents()
{
    static bool events = false;
    return events;
}
}  // namespace

void ferrixkin_set_span_events(bool events) { spanEvents() = events; }

// Processes the window with an altered copy of the current controls and puts the saved ones back
// on both ways out.
std::int16_t ferrixkin_process_continuous(std::uint32_t solutionNumber, GpsTime start, GpsTime end,
                                          std::uint32_t firstFile, std::uint32_t secondFile,
                                          std::uint32_t* solutionId, std::int32_t* solutionAccepted)
{
    const double started = entry_open();
    *solutionId = 0;
    *solutionAccepted = 0;
    auto_control_t working{};
    auto_control_t saved{};
    copy_current_controls(&working);
    copy_current_controls(&saved);
    // Iterations is switched over: 1 becomes 0 and any other value becomes 1.
    working.Iterations = working.Iterations == 1 ? 0 : 1;
    // With test 0, run_pass_setup turns observation editing off, except for solution type 3, where
    // it forces editing on.
    working.ObsEditTest = 0;
    working.MaxFixableCycleSlip = 0;

    const RunPair pair{firstFile, secondFile};
    EstimatorRun* run = estimator_run_create(&working, start, end, firstFile, 1, &pair, RUN_MODE_CONTINUOUS, 0.0, 5);
    if (!run) {
        // The controls have to be restored on this early return too, or later runs would start
        // from the altered set.
        set_current_controls(&saved);
        return kin_setup_failed(__LINE__);
    }
    run->event_flag = spanEvents() ? 1 : 0;
    const ObservableCounts n = entry_observable_counts(run);
    const PassRequest request{0, 100, 3, 0, 1, 0, 0};
    std::int16_t result = -1;
    // Phase is used only when the window holds more than one epoch. Otherwise code observations
    // take over with final solution type 2, set in the run's own controls and so gone with the
    // run. Neither kind leaves -1, reported as status 0.
    if (n.any_phase() && !entry_single_epoch(start, end)) {
        result = kin_pass(estimator_seams().optimal_pass, run, solutionNumber, request);
    } else if (n.any_code()) {
        if (n.any_phase()) entry_log_single_epoch(start);
        run->controls.FinalSolnType = 2;
        result = kin_pass(estimator_seams().optimal_pass, run, solutionNumber, request);
    } else {
        log_printf(LOG_WARNING, "%s\n", res_string(29075));
    }
    if (result == 0) {
        *solutionId = run->solution_id;
        *solutionAccepted = run->solution_id != 0 ? 1 : 0;
    }
    const std::int16_t status = kin_map(result);
    estimator_run_free(run);
    set_current_controls(&saved);
    entry_close(started);
    return status;
}
