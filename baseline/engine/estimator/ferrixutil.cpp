// The estimator's run record: allocation, release, the failure exit and the set-up steps that
// need neither the observation files nor the phase store's tracking.
#include "baseline/engine/estimator/ferrixutil.h"

#include "baseline/engine/crbatch/testmode.h"
#include "baseline/engine/estimator/estimatorseams.h"
#include "baseline/engine/estimator/lsq.h"
#include "baseline/engine/estimator/matrix.h"
#include "baseline/engine/mcdb/mcdb.h"
#include "baseline/engine/phase/ph_gambi.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/inifile.h"
#include "baseline/engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Creates, prepares and releases the EstimatorRun record and takes the early decisions that shape
// it. A run starts zeroed with its own copy of the controls; run_controls_setup edits that copy
// from the settings file, and later steps read the adjusted values. Steps report trouble as status
// codes, while estimator_run_fail records a code and releases the whole run. Hooks from
// estimator_seams may be unset, so each is tested before its call.
constexpr const char* kFerrixUtilModule = "ferrixmngr";

// Carrier frequencies and the cycle lengths of the combinations.
constexpr double kSpeedOfLight = 299792458.0;
constexpr double kF1 = 1575.42e6;
constexpr double kF2 = 1227.60e6;

void ferrix_setting(const char* key, const char* fallback, char* buffer)
{
    profile_get_string(FERRIX_SETTINGS_SECTION, key, fallback, buffer, 21, FERRIX_SETTINGS_FILE);
}

void free_file(RunFile* file)
{
    std::free(file->file_sv_list);
    file->file_sv_list = nullptr;
    mfree(&file->apriori_vector);
    mfree(&file->apriori_covariance);
}

}  // namespace

std::uint8_t combination_frequency(std::uint8_t combination)
{
    // Codes 8 to 23 repeat the same four frequencies, so only the remainder matters: 13 gives (13
    // - 8) % 4 = 1, which is L2.
    if (combination >= 8 && combination <= 23) {
        static constexpr std::uint8_t kFrequencies[4] = {COMB_L1, COMB_L2, COMB_WIDE_LANE, COMB_NARROW_LANE};
        return kFrequencies[(combination - 8) % 4];
    }
    return combination;
}

double combination_cycle_length(std::uint8_t combination)
{
    // Metres per cycle: about 0.190 for L1, 0.244 for L2, 0.862 for the wide lane and 0.107 for
    // the narrow lane.
    switch (combination_frequency(combination)) {
    case COMB_L1: return kSpeedOfLight / kF1;
    case COMB_L2: return kSpeedOfLight / kF2;
    case COMB_WIDE_LANE: return kSpeedOfLight / (kF1 - kF2);
    case COMB_NARROW_LANE: return kSpeedOfLight / (kF1 + kF2);
    case COMB_IONO_FREE: return kSpeedOfLight / (kF1 + kF2);
    default: return 1.0;
    }
}

EstimatorRun* estimator_run_alloc(const auto_control_t* controls)
{
    // The zero fill leaves pointers null and counts 0, so estimator_run_free can take a run that
    // is only partly set up.
    auto* run = static_cast<EstimatorRun*>(std::calloc(1, sizeof(EstimatorRun)));
    if (!run) return nullptr;
    if (controls)
        std::memcpy(&run->controls, controls, sizeof(auto_control_t));
    else
        copy_current_controls(&run->controls);
    return run;
}

// The statistics store is not released here: stat_free does that and needs the run still
// allocated, so it has to go first.
std::int16_t estimator_run_free(EstimatorRun* run)
{
    if (!run) return 0;
    std::free(run->file_ids);
    std::free(run->sv_list);
    std::free(run->pairs);
    if (run->files) {
        for (std::uint16_t i = 0; i < run->file_count; ++i) free_file(&run->files[i]);
        std::free(run->files);
    }
    // The hook sees the run with its baselines still allocated but its files already freed, so it
    // must not follow a baseline's base_file or rover_file.
    if (auto& freeSets = estimator_seams().amb_free_sets) freeSets(run);
    if (run->baselines) {
        for (std::uint16_t i = 0; i < run->baseline_count; ++i) std::free(run->baselines[i].baseline_sv_list);
        std::free(run->baselines);
    }
    if (run->lsq) lsq_free(run->lsq);
    mfree(&run->apriori_values);
    mfree(&run->apriori_weights);
    mfree(&run->work_matrix);
    std::free(run->param_obs_counts);
    std::free(run);
    return 0;
}

EstimatorRun* estimator_run_fail(EstimatorRun* run, std::int32_t errorCode, int line)
{
    if (errorCode != 0)
        mcdb_error_set(errorCode, kFerrixUtilModule, line);
    else
        mcdb_error_note(errorCode, kFerrixUtilModule, line);
    estimator_run_free(run);
    return nullptr;
}

std::int16_t run_controls_setup(EstimatorRun* run)
{
    auto_control_t& c = run->controls;
    char text[24];
    auto& seams = estimator_seams();

    ferrix_setting("SwapBase", "1", text);
    if (seams.control_set_swap_base) seams.control_set_swap_base(std::atoi(text) != 0);
    ferrix_setting("SlipCutoff", "0.053", text);
    if (seams.control_set_slip_cutoff) seams.control_set_slip_cutoff(std::atof(text));
    ferrix_setting("AntennaOrientation", "0 0 0", text);
    {
        // Reading stops at the first text that is not a whole number and leaves the remaining
        // elements alone: "1.5 2 3" sets only the first, to 1, because the next read starts at the
        // point.
        char* cursor = text;
        for (int k = 0; k < 3; ++k) {
            char* end = nullptr;
            long value = std::strtol(cursor, &end, 10);
            if (end == cursor) break;
            run->antenna_orientation[k] = static_cast<std::int32_t>(value);
            cursor = end;
        }
    }
    ferrix_setting("TropoModel", "0", text);
    if (int model = std::atoi(text); model != 0) c.TropoModel = static_cast<std::uint8_t>(model);
    ferrix_setting("AntCalibrate", "0", text);
    const int antCalibrate = std::atoi(text);

    run->apply_antenna_model = c.AntPhaseCorrEnable != 0;
    run->second_antenna_switch = 1;

    if ((c.StaticNetwork == 5 || antCalibrate == 1) && (c.ElFitOrder != 0 || c.AzFitOrder != 0)) {
        if (c.ElFitOrder > 20) c.ElFitOrder = 20;
        if (c.AzFitOrder > 20) c.AzFitOrder = 20;
        // Runs after both orders are limited to 20. Azimuth 12 with elevation 8 becomes 8 and 8,
        // giving 9 * 9 - 1 = 80 coefficients; the one left out is the constant term, which
        // stat_antenna_term skips as well.
        if (c.AzFitOrder > c.ElFitOrder) c.AzFitOrder = c.ElFitOrder;
        run->antcal_elevation_order = c.ElFitOrder;
        run->antcal_azimuth_order = c.AzFitOrder;
        run->antcal_coef_count = static_cast<std::uint16_t>((c.AzFitOrder + 1) * (c.ElFitOrder + 1) - 1);
        c.AntPhaseCorrEnable = 0;
        c.EstimatedZDelayInterval = 0;
        c.FinalICorrection = 0;
        c.FinalSolnBand = 1;
        c.FinalSolnType = 8;
        run->apply_antenna_model = 0;
        run->second_antenna_switch = 0;
    }

    if (c.EstimatedZDelayInterval >= 1 && c.EstimatedZDelayInterval <= 3599 && !test_mode_enabled()) {
        c.EstimatedZDelayInterval = 3600;
        log_printf(LOG_WARNING, "%s %u\n", res_string(29076), c.EstimatedZDelayInterval);
    }

    // The two options contradict each other. Kinematic processing wins, and 99 keeps its flag
    // nonzero but distinct from a plain 1.
    if (c.HoldStationPositionsFixed && c.ForceKinematicProcessing) {
        c.HoldStationPositionsFixed = 0;
        c.ForceKinematicProcessing = 99;
    }
    return 0;
}

std::int16_t tropo_zenith_constraints(EstimatorRun* run, RunFile* file, std::uint16_t first)
{
    (void)run;
    char text[24];
    ferrix_setting("Za", "0.25", text);
    const double za = std::atof(text);
    ferrix_setting("Zr", "0.01", text);
    const double zr = std::atof(text);
    const int n = file->tropo_interval_count;
    if (n <= 0) return 0;
    EngineMatrix* w = nullptr;
    if (mmalloc(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), 2, &w) != 0) {
        trace_error(kFerrixUtilModule, __LINE__);
        return 12;
    }
    // Builds an information matrix that ties each interval to zero by Za and to the others by Zr,
    // more weakly with distance. With two one-hour intervals and the defaults, weight is 10000 and
    // the diagonal 16 + 10000; the inverse has about 0.0313 on the diagonal and 0.0312 beside it,
    // so the two delays may differ by about 0.01.
    const double weight = 1.0 / (zr * zr * file->tropo_interval_length / 3600.0);
    for (int i = 0; i < n; ++i) {
        double diagonal = 1.0 / (za * za);
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            const double d = static_cast<double>(i - j);
            w->row[i][j] = -weight / (d * d);
            diagonal += weight / (d * d);
        }
        w->row[i][i] = diagonal;
    }
    if (minvert(w) != 0) {
        mfree(&w);
        trace_error(kFerrixUtilModule, __LINE__);
        return 12;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) file->apriori_covariance->row[first + i][first + j] = w->row[i][j];
    mfree(&w);
    file->tropo_interval_index = 0;
    return 0;
}

std::int32_t run_decide_ambiguity_mode(const ObservableTally* tally)
{
    const double full = tally->entry[TALLY_L2_FULL_PHASE].obs_count;
    const double half = tally->entry[TALLY_L2_HALF_PHASE].obs_count;
    double ratio = 1.0;
    // No half-cycle data gives 0, and half-cycle data alone keeps the initial 1. With 1000 full
    // and 250 half observations the ratio 0.25 selects mode 2; exactly 0.2 still selects mode 1.
    if (half == 0.0)
        ratio = 0.0;
    else if (full != 0.0)
        ratio = half / full;
    const auto& halfCycle = estimator_seams().control_half_cycle;
    if ((halfCycle && halfCycle()) || ratio > 0.2) {
        ph_set_ambiguity_mode(2, 5);
        log_printf(5, "%s\n", res_string(29081));
        return 2;
    }
    ph_set_ambiguity_mode(1, 3);
    return 1;
}

std::int16_t run_ambiguity_combinations(EstimatorRun* run)
{
    const double firstLength = run->baseline_count > 0 && run->baselines ? run->baselines[0].apriori_length : 0.0;
    switch (run->controls.PhaseModel) {
    case 1:
        // The cutoff is in thousands of the length unit: a cutoff of 5 admits a first baseline of
        // 4200 but not one of 7000, which falls back to the pair of model 2.
        if (run->store_mode_two == 0 && run->controls.WLNLCutoff * 1000.0 >= firstLength) {
            run->amb_kind = 3;
            run->amb_combination[0] = COMB_WIDE_LANE;
            run->amb_combination[1] = COMB_NARROW_LANE;
        } else {
            run->amb_kind = 5;
            run->amb_combination[0] = COMB_WIDE_LANE;
            run->amb_combination[1] = COMB_L1;
        }
        return 0;
    case 2:
        run->amb_kind = 5;
        run->amb_combination[0] = COMB_WIDE_LANE;
        run->amb_combination[1] = COMB_L1;
        return 0;
    case 3:
        run->amb_kind = 4;
        run->amb_combination[0] = COMB_L1;
        run->amb_combination[1] = COMB_L2;
        return 0;
    default:
        return 38;
    }
}

std::int32_t run_epoch_count(const EstimatorRun* run)
{
    if (run->epoch_interval <= 0.0) return 2;
    const double span = gps_time_diff(&run->span_end, &run->span_start);
    // Rounds to the nearest interval, then adds the closing epoch and one spare: a span of 3600 s
    // at 15 s gives 240 + 2 = 242.
    return static_cast<std::int32_t>(span / run->epoch_interval + 0.5) + 2;
}
