// The pass sequences of static baselines and the ambiguity fixing over the fixing windows.
#include "baseline-engine/estimator/ferrixstat.h"

#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/ferrixcal.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixslip.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char* kSeqModule = "ferrixstat";
constexpr std::uint16_t kTextFixWindow = 29072;
// Compared with FinalSolnType. Without a match, the static sequences skip both the float pass and
// the fixing, while the kinematic ones still run their float pass and skip only the fixing.
constexpr std::uint8_t kSolutionFixed = 8;

// std::lround takes halves away from zero, so 77.5 gives 78.
std::int16_t seq_round(double v) { return static_cast<std::int16_t>(std::lround(v)); }

// The code observable of a baseline's tally and files.
void seq_choose_code(const EstimatorRun* run, int preferIonoFree, std::uint8_t* code, int* good)
{
    // Only the first baseline is consulted, so one code choice serves the whole run whatever the
    // other baselines tallied.
    const RunBaseline& b = run->baselines[0];
    ferrixstat_choose_code(&b.tally, b.base_file, b.rover_file, preferIonoFree, code, good);
}

// One fixing attempt over a window: 0 with *fixed, 13 (time limit) or another search status.
std::int16_t seq_fix(EstimatorRun* run, const FixWindow& window, double* progress, double step,
                     std::uint8_t first, std::uint8_t second, int validate, double threshold, std::int32_t* fixed)
{
    // A 0 in either slot leaves that combination out of the attempt; the single attempts of
    // ferrixstat_fix_ambiguities rely on this.
    const std::uint8_t combinations[2] = {first, second};
    // Rounding happens here and the unrounded value is carried on, so the end of one attempt is
    // the start of the next. From 65 with a step of 25/3 the attempts report 65 to 73, 73 to 82
    // and 82 to 90.
    const std::int16_t from = seq_round(*progress);
    const std::int16_t to = seq_round(*progress + step);
    *progress += step;
    return amb_fix_pass(run, 0, &window, from, to, combinations, validate, threshold, fixed);
}

}  // namespace

// Each window first tries both combinations jointly, then the first alone, then the second with
// the first already fixed. The outcomes are kept per window and condensed into fixed_l1 and
// fixed_l2 at the end. It reads amb_combination, so the calling sequence must have its
// combinations set before this runs.
std::int16_t ferrixstat_fix_ambiguities(EstimatorRun* run, int progressStart, int progressSpan)
{
    run->pass_kind = 5;
    FixWindow windows[FIX_WINDOW_CAPACITY] = {};
    std::int16_t count = 0;
    if (std::int16_t rc = run_kinematic_family(run->processing_mode) ? fix_windows_kinematic(run, &count, windows)
                                                                      : fix_windows_static(run, &count, windows);
        rc != 0)
        return rc;
    // With no window there is nothing left to fix: both flags report success and amb_store_all is
    // not called. This exit also keeps the division by count below away from zero.
    if (count <= 0) {
        run->fixed_l1 = 1;
        run->fixed_l2 = 1;
        return 0;
    }
    const std::uint8_t f1 = run->amb_combination[0], f2 = run->amb_combination[1];
    const bool two = f2 != 0;
    // With a span of 25, two windows get 12.5 each. Two combinations split that into three stages
    // of about 4.17, one for each possible attempt: joint, first alone, second alone.
    const double perWindow = static_cast<double>(progressSpan) / count;
    const double stageStep = two ? perWindow / 3.0 : perWindow;
    double ratio = 1.0, joint = 10.0;
    ferrixstat_ratio_thresholds(run, &ratio, &joint);
    // Without a validation over further epochs the joint fixing asks the joint threshold alone.
    const int validate = search_state().validate_window ? 1 : 0;
    std::vector<std::int32_t> fixedFirst(count, 0), fixedSecond(count, 0);
    // The second round runs only when the first had a mixed outcome. If of three windows one is
    // fully fixed, one has only its first combination and one has nothing, the last two are tried
    // again.
    for (int round = 0; round < 2; ++round) {
        for (std::int16_t w = 0; w < count; ++w) {
            // A window with only its first combination fixed is not skipped: it starts over with
            // the joint attempt. The marks are set and never cleared, so a failed retry keeps what
            // the first round reached.
            if (fixedFirst[w] && fixedSecond[w]) continue;
            const FixWindow& window = windows[w];
            log_printf(10, "%s %d %u %.1lf %.1lf %.1lf\n", res_string(kTextFixWindow), w + 1,
                       static_cast<unsigned>(window.start.week), window.start.seconds, window.end.seconds,
                       window.reference.seconds);
            // Computed from the window's index and not accumulated, so stages or windows that were
            // skipped cause no drift. The second round reports the same range for a window again.
            double progress = progressStart + w * perWindow;
            std::int32_t fixed = 0;
            std::int16_t rc = 0;
            if (two) {
                rc = seq_fix(run, window, &progress, stageStep, f1, f2, validate, joint, &fixed);
                if (rc == 0 && fixed) {
                    fixedFirst[w] = fixedSecond[w] = 1;
                } else if (rc == 0) {
                    // Reached when the joint attempt ran without error but did not fix. The second
                    // combination is tried alone only after the first was fixed, so fixedSecond is
                    // never set without fixedFirst.
                    rc = seq_fix(run, window, &progress, stageStep, f1, 0, 0, ratio, &fixed);
                    if (rc == 0 && fixed) {
                        fixedFirst[w] = 1;
                        rc = seq_fix(run, window, &progress, stageStep, 0, f2, 0, ratio, &fixed);
                        if (rc == 0 && fixed) fixedSecond[w] = 1;
                    }
                }
            } else {
                rc = seq_fix(run, window, &progress, stageStep, f1, 0, 0, ratio, &fixed);
                // With one combination there is no second to wait for. Marking both lets the skip
                // test, the all test and fixed_l2 work unchanged for single frequency.
                if (rc == 0 && fixed) fixedFirst[w] = fixedSecond[w] = 1;
            }
            // The time limit ends the whole fixing, not just this window, and is not passed on as
            // a failure. The sequence goes on, with fixed_l1 and fixed_l2 as they were on entry
            // and amb_store_all not reached.
            if (rc == 13) return 0;
            if (rc != 0) return rc;
        }
        bool all = true, none = true;
        for (std::int16_t w = 0; w < count; ++w) {
            all = all && fixedFirst[w] && fixedSecond[w];
            none = none && !fixedFirst[w] && !fixedSecond[w];
        }
        // Repeating is pointless when everything is fixed, and it is not attempted when no window
        // gained anything.
        if (all || none) break;
    }
    // The flags speak for all windows together: one open window clears them. If two windows have
    // the first combination but only one has the second, the result is fixed_l1 1 and fixed_l2 0.
    // They follow the slots of amb_combination, so fixed_l1 may stand for a wide lane.
    run->fixed_l1 = 1;
    run->fixed_l2 = 1;
    for (std::int16_t w = 0; w < count; ++w) {
        if (!fixedFirst[w]) run->fixed_l1 = 0;
        if (!fixedSecond[w]) run->fixed_l2 = 0;
    }
    return amb_store_all(run);
}

namespace {

constexpr ObservableSpec phase(std::uint8_t frequency) { return ObservableSpec{OBSKIND_PHASE, frequency}; }
constexpr ObservableSpec code(std::uint8_t frequency) { return ObservableSpec{OBSKIND_CODE, frequency}; }

std::int16_t iterations(const EstimatorRun* run) { return static_cast<std::int16_t>(run->controls.Iterations); }

// The steps after the code pass that every dual-frequency sequence shares: the triple-difference
// pass over the given list, the cycle slips of both phases, the float pass and fixing for a fixed
// solution over the given list, and the optimal pass.
std::int16_t seq_dual_rest(EstimatorRun* run, std::uint32_t solutionNumber, const std::vector<ObservableSpec>& triple,
                           const std::vector<ObservableSpec>& floatList, int wantIono)
{
    // The progress ranges are tied together: the float pass ends at 65, the fixing starts there
    // and spans 25, and the optimal pass takes over at 90. Change one and its neighbours must
    // follow. Each step returns at once on a failure, since the next one builds on its results.
    const std::uint8_t f1 = run->amb_combination[0], f2 = run->amb_combination[1];
    std::int16_t rc = ferrixstat_run_pass(run, solutionNumber, 20, 30, 1, 2, 1, iterations(run), 8,
                                          static_cast<std::uint16_t>(triple.size()), triple.data(), 1, 0, 0, 0);
    if (rc != 0) return rc;
    // With f2 0 the second row is filled but the count of 1 passed below leaves it out.
    const std::uint8_t slips[2][2] = {{OBSKIND_PHASE, f1}, {OBSKIND_PHASE, f2}};
    // Slips have to be dealt with before the float pass: an ambiguity is one constant per unbroken
    // phase arc, and a slip left inside the arc would distort its estimate.
    if ((rc = ferrixslip_pass(run, f2 ? 2 : 1, slips, 0)) != 0) return rc;
    // For other solution types the sequence goes from the cycle slips straight to the optimal
    // pass.
    if (run->controls.FinalSolnType == kSolutionFixed) {
        rc = ferrixstat_run_pass(run, solutionNumber, 40, 65, 1, 2, 1, iterations(run), 5,
                                 static_cast<std::uint16_t>(floatList.size()), floatList.data(), 1, 1, wantIono, 1);
        if (rc != 0) return rc;
        if ((rc = ferrixstat_fix_ambiguities(run, 65, 25)) != 0) return rc;
    }
    return ferrixstat_optimal_pass(run, solutionNumber, 90, 100, 1, 1, 1);
}

}  // namespace

// The code is chosen up to twice: first with the iono-free preference for the code pass, then, if
// that choice was iono free but poor, without the preference for the float list. The code pass has
// then already run with the first choice.
std::int16_t ferrixstat_dual_frequency_iono(EstimatorRun* run, std::uint32_t solutionNumber)
{
    std::uint8_t chosen = 0;
    int good = 0;
    seq_choose_code(run, 1, &chosen, &good);
    std::int16_t rc = 0;
    // The code pass is left out when a kinematic initialization is active or no code was chosen.
    // It runs with solution number 0; the later passes carry the caller's.
    if (!run->controls.KinematicInitActive && chosen != 0) {
        const ObservableSpec list[] = {code(chosen)};
        rc = ferrixstat_run_pass(run, 0, 0, 20, 1, 2, 1, iterations(run), 5, 1, list, 1, 0, 0, 0);
        if (rc != 0) return rc;
    }
    // A preferred iono-free code of poor quality gives way to the choice without the preference.
    if (chosen == COMB_IONO_FREE && !good) seq_choose_code(run, 0, &chosen, &good);
    std::vector<ObservableSpec> floatList;
    // The iono-free code is replaced by L1 here. The code joins the list whatever its quality,
    // whereas ferrixstat_dual_frequency demands a good one.
    if (chosen != 0) floatList.push_back(code(chosen == COMB_IONO_FREE ? COMB_L1 : chosen));
    const std::uint8_t f1 = run->amb_combination[0], f2 = run->amb_combination[1];
    floatList.push_back(phase(f1));
    if (f2) floatList.push_back(phase(f2));
    floatList.push_back(phase(COMB_IONO_RESIDUAL));
    // The triple-difference pass uses the iono-free phase alone, whichever combinations are to be
    // fixed.
    return seq_dual_rest(run, solutionNumber, {phase(COMB_IONO_FREE)}, floatList, 1);
}

// Differs from the iono variant in three ways: the iono-free code is not preferred, the
// triple-difference list follows the ambiguity combinations, and no ionospheric residual enters
// the float pass.
std::int16_t ferrixstat_dual_frequency(EstimatorRun* run, std::uint32_t solutionNumber)
{
    std::uint8_t chosen = 0;
    int good = 0;
    seq_choose_code(run, 0, &chosen, &good);
    const std::uint8_t l1Code = chosen == COMB_IONO_FREE ? COMB_L1 : chosen;
    if (!run->controls.KinematicInitActive && chosen != 0) {
        const ObservableSpec list[] = {code(l1Code)};
        if (std::int16_t rc = ferrixstat_run_pass(run, 0, 0, 20, 1, 2, 1, iterations(run), 5, 1, list, 1, 0, 0, 0);
            rc != 0)
            return rc;
    }
    const std::uint8_t f1 = run->amb_combination[0], f2 = run->amb_combination[1];
    std::vector<ObservableSpec> triple;
    // Wide and narrow lane together are replaced by the single iono-free phase for the triple
    // differences; the float list below still carries both lanes. Other combinations are used as
    // they stand.
    if (f1 == COMB_WIDE_LANE && f2 == COMB_NARROW_LANE) {
        triple.push_back(phase(COMB_IONO_FREE));
    } else {
        triple.push_back(phase(f1));
        if (f2) triple.push_back(phase(f2));
    }
    std::vector<ObservableSpec> floatList;
    // A code of poor quality may still serve the code pass above, but it is kept out of the float
    // pass.
    if (chosen != 0 && good) floatList.push_back(code(l1Code));
    floatList.push_back(phase(f1));
    if (f2) floatList.push_back(phase(f2));
    return seq_dual_rest(run, solutionNumber, triple, floatList, 0);
}

// A single-frequency sequence's start: ambiguities of the one frequency, the code chosen for it.
static void seq_single_start(EstimatorRun* run, std::uint8_t frequency, std::uint8_t* chosen, int* good)
{
    run->amb_kind = 4;
    ph_set_ambiguity_mode(run->store_mode_two ? 2 : 1, 4);
    run->amb_combination[0] = frequency;
    // The 0 makes ferrixstat_fix_ambiguities take its one-combination path. A second combination
    // left from earlier would send it into the joint attempt. Both slots stay changed after the
    // sequence ends.
    run->amb_combination[1] = 0;
    *chosen = 0;
    *good = 0;
    seq_choose_code(run, 0, chosen, good);
}

// The same order as the dual sequences, with its own progress split: code to 30, triple
// differences to 50, float to 80, fixing to 90, optimal pass to 100.
std::int16_t ferrixstat_single_frequency(EstimatorRun* run, std::uint32_t solutionNumber, std::uint8_t frequency)
{
    std::uint8_t chosen = 0;
    int good = 0;
    seq_single_start(run, frequency, &chosen, &good);
    std::int16_t rc = 0;
    if (!run->controls.KinematicInitActive && chosen != 0) {
        const ObservableSpec list[] = {code(chosen)};
        if ((rc = ferrixstat_run_pass(run, 0, 0, 30, 1, 2, 1, iterations(run), 5, 1, list, 1, 0, 0, 0)) != 0)
            return rc;
    }
    const ObservableSpec triple[] = {phase(frequency)};
    if ((rc = ferrixstat_run_pass(run, solutionNumber, 30, 50, 1, 2, 1, iterations(run), 8, 1, triple, 1, 0, 0, 0)) != 0)
        return rc;
    const std::uint8_t slips[1][2] = {{OBSKIND_PHASE, frequency}};
    if ((rc = ferrixslip_pass(run, 1, slips, 0)) != 0) return rc;
    if (run->controls.FinalSolnType == kSolutionFixed) {
        std::vector<ObservableSpec> list;
        // As in ferrixstat_dual_frequency, the code needs good quality for the float pass, though
        // not for the code pass.
        if (chosen != 0 && good) list.push_back(code(chosen));
        list.push_back(phase(frequency));
        rc = ferrixstat_run_pass(run, solutionNumber, 50, 80, 1, 2, 1, iterations(run), 5,
                                 static_cast<std::uint16_t>(list.size()), list.data(), 1, 1, 0, 1);
        if (rc != 0) return rc;
        if ((rc = ferrixstat_fix_ambiguities(run, 80, 10)) != 0) return rc;
    }
    return ferrixstat_optimal_pass(run, solutionNumber, 90, 100, 1, 1, 1);
}

namespace {

// The phase-minus-code pairing of a phase frequency with the chosen code (iono free, L1, L2):
// 8 + 4 x the phase's index (L1 0, L2 1, wide lane 2) + the code's index (L1 0, L2 1, narrow
// lane 3 for the iono-free code); 0 without a code.
std::uint8_t seq_pairing(std::uint8_t phaseFrequency, std::uint8_t chosen)
{
    // L2 phase with the iono-free code gives 8 + 4 + 3 = 15, and wide lane with L1 code gives 8 +
    // 8 + 0 = 16.
    const int codeIndex = chosen == COMB_IONO_FREE ? 3 : chosen == COMB_L1 ? 0 : chosen == COMB_L2 ? 1 : -1;
    const int phaseIndex = phaseFrequency == COMB_L1 ? 0 : phaseFrequency == COMB_L2 ? 1
                           : phaseFrequency == COMB_WIDE_LANE ? 2 : -1;
    // The smallest real pairing is 8, so callers can use 0 as the sign for none. It also covers
    // phases outside the three known here, such as the narrow lane.
    if (codeIndex < 0 || phaseIndex < 0) return 0;
    return static_cast<std::uint8_t>(8 + 4 * phaseIndex + codeIndex);
}

// The ambiguity fixing that ends a kinematic sequence of a fixed solution; the float pass's
// variance factor and degrees of freedom stay the run's.
std::int16_t seq_kinematic_fix(EstimatorRun* run)
{
    if (run->controls.FinalSolnType != kSolutionFixed) return 0;
    // Saved because the fixing may overwrite them; they are put back below even when it fails.
    const double variance = run->apost_variance;
    const std::int32_t dof = run->dof;
    const std::int16_t rc = ferrixstat_fix_ambiguities(run, 50, 50);
    run->apost_variance = variance;
    run->dof = dof;
    return rc;
}

}  // namespace

// A phase-minus-code pre-pass, one main pass and the fixing. Unlike the static sequences there is
// no cycle slip step and no closing optimal pass, and both passes are given 1 where the static
// ones give iterations(run).
std::int16_t ferrixstat_kinematic_dual(EstimatorRun* run, std::uint32_t solutionNumber, int wantIono)
{
    (void)solutionNumber;
    std::uint8_t chosen = 0;
    int good = 0;
    seq_choose_code(run, 0, &chosen, &good);
    const std::uint8_t f1 = run->amb_combination[0], f2 = run->amb_combination[1];
    // The phase-minus-code pre-pass: one pairing per phase frequency the combinations carry.
    std::vector<ObservableSpec> pairings;
    auto addPairing = [&](std::uint8_t frequency) {
        // A pairing of 0 is dropped, so without a usable code the list stays empty and the
        // pre-pass is skipped.
        if (const std::uint8_t p = seq_pairing(frequency, chosen)) pairings.push_back({OBSKIND_PHASE_MINUS_CODE, p});
    };
    // The order is wide lane, L1, L2, whatever slots they sit in. With L1 and L2 as combinations
    // and L1 code the list is 8, 12; with wide and narrow lane it holds the wide lane's pairing
    // alone.
    if (f1 == COMB_WIDE_LANE) addPairing(COMB_WIDE_LANE);
    if (f1 == COMB_L1 || f2 == COMB_L1) addPairing(COMB_L1);
    if (f1 == COMB_L2 || f2 == COMB_L2) addPairing(COMB_L2);
    std::int16_t rc = 0;
    if (!pairings.empty() &&
        (rc = ferrixstat_run_pass(run, 0, 0, 10, 1, 1, 1, 1, 8, static_cast<std::uint16_t>(pairings.size()),
                                  pairings.data(), 0, 0, 0, 0)) != 0)
        return rc;
    std::vector<ObservableSpec> list;
    if (chosen != 0) list.push_back(code(chosen == COMB_IONO_FREE ? COMB_L1 : chosen));
    list.push_back(phase(f1));
    if (f2) list.push_back(phase(f2));
    list.push_back(phase(COMB_IONO_RESIDUAL));
    if ((rc = ferrixstat_run_pass(run, 0, 10, 50, 3, 2, 0, 1, 5, static_cast<std::uint16_t>(list.size()), list.data(),
                                  1, 1, wantIono, 1)) != 0)
        return rc;
    return seq_kinematic_fix(run);
}

// The one-frequency counterpart of ferrixstat_kinematic_dual, without the ionospheric residual.
// seq_single_start must come first, since it sets the combination the fixing reads and the code
// that the pairing needs.
std::int16_t ferrixstat_kinematic_single(EstimatorRun* run, std::uint32_t solutionNumber, std::uint8_t frequency)
{
    std::uint8_t chosen = 0;
    int good = 0;
    seq_single_start(run, frequency, &chosen, &good);
    std::int16_t rc = 0;
    if (const std::uint8_t p = seq_pairing(frequency, chosen)) {
        const ObservableSpec pre[] = {{OBSKIND_PHASE_MINUS_CODE, p}};
        if ((rc = ferrixstat_run_pass(run, 0, 0, 10, 1, 1, 1, 1, 8, 1, pre, 1, 0, 0, 0)) != 0) return rc;
    }
    std::vector<ObservableSpec> list;
    // The quality flag is not consulted here: a chosen code enters the main pass even when it is
    // not good.
    if (chosen != 0) list.push_back(code(chosen));
    list.push_back(phase(frequency));
    // The main pass is the sequence's own: it carries the sequence's solution number.
    if ((rc = ferrixstat_run_pass(run, solutionNumber, 10, 50, 3, 2, 0, 1, 5, static_cast<std::uint16_t>(list.size()),
                                  list.data(), 1, 1, 0, 1)) != 0)
        return rc;
    return seq_kinematic_fix(run);
}

// The first calibration runs in the band the run arrives with; dual adds a second one for L2.
// processing_mode stays RUN_MODE_STATIC_FIXED afterwards and, with dual, FinalSolnBand stays L2,
// so callers must not count on their former values.
std::int16_t ferrixstat_antenna_calibration(EstimatorRun* run, std::uint32_t solutionNumber, int dual)
{
    run->processing_mode = RUN_MODE_STATIC_FIXED;
    std::int16_t rc = ferrixstat_optimal_pass(run, solutionNumber, 0, 100, 1, 1, 1);
    // The records are written before the L2 passes start, while the run still holds this band's
    // results.
    if (rc == 0) rc = antcal_write_records(run);
    if (rc != 0) return rc;
    if (dual) {
        // L2: positions first, then the calibration with them held.
        run->controls.FinalSolnBand = COMB_L2;
        // Back to the static mode so that this pass estimates positions again; the next pass holds
        // them in the fixed mode.
        run->processing_mode = RUN_MODE_STATIC;
        if ((rc = ferrixstat_optimal_pass(run, solutionNumber, 0, 100, 1, 1, 1)) != 0) return rc;
        run->processing_mode = RUN_MODE_STATIC_FIXED;
        if ((rc = ferrixstat_optimal_pass(run, solutionNumber, 0, 100, 1, 1, 1)) != 0) return rc;
        if ((rc = antcal_write_records(run)) != 0) return rc;
    }
    // Reached only when the records of each requested band were written.
    return antcal_write_tables(run, dual);
}

// Assigns the six sequences to the shared seams table. Calling it again merely assigns the same
// functions. The meaning of PassRequest's flag depends on the entry: whether to calibrate L2 as
// well for the antenna calibration, whether the ionosphere is wanted for the dual kinematic
// sequence.
void ferrixstat_install_sequence_seams()
{
    auto& seams = estimator_seams();
    seams.dual_frequency = [](EstimatorRun* run, std::uint32_t solutionNumber, const PassRequest&) -> std::int16_t {
        return ferrixstat_dual_frequency(run, solutionNumber);
    };
    seams.dual_frequency_iono = [](EstimatorRun* run, std::uint32_t solutionNumber,
                                   const PassRequest&) -> std::int16_t {
        return ferrixstat_dual_frequency_iono(run, solutionNumber);
    };
    seams.single_frequency = [](EstimatorRun* run, std::uint32_t solutionNumber,
                                const PassRequest& r) -> std::int16_t {
        return ferrixstat_single_frequency(run, solutionNumber, static_cast<std::uint8_t>(r.frequency));
    };
    seams.antenna_calibration = [](EstimatorRun* run, std::uint32_t solutionNumber,
                                   const PassRequest& r) -> std::int16_t {
        return ferrixstat_antenna_calibration(run, solutionNumber, r.flag);
    };
    seams.kinematic_dual = [](EstimatorRun* run, std::uint32_t solutionNumber, const PassRequest& r) -> std::int16_t {
        return ferrixstat_kinematic_dual(run, solutionNumber, r.flag);
    };
    seams.kinematic_single = [](EstimatorRun* run, std::uint32_t solutionNumber,
                                const PassRequest& r) -> std::int16_t {
        return ferrixstat_kinematic_single(run, solutionNumber, static_cast<std::uint8_t>(r.frequency));
    };
}

namespace {
// Its constructor fills the seams during static initialization, so linking this object is enough
// and no explicit call is needed. In a static library the linker drops the object if nothing
// refers to it, and the seams are then not set from here.
const struct SequenceSeamsInstaller {
    SequenceSeamsInstaller() { ferrixstat_install_sequence_seams(); }
} kSequenceSeamsInstaller;
}  // namespace
