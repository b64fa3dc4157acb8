// The processing manager: observables, parameter layout, a-priori values, residual statistics,
// parameter changes and the end-of-pass update.
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/statmngr.h"

#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/crssf.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/output/dbout.h"
#include "baseline-engine/output/logmngr.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kMngrModule = "ferrixmngr";

// Traces the failing line of the caller and answers 12, so a failure can be written as one return
// statement.
std::int16_t mngr_fail(int line)
{
    trace_error(kMngrModule, line);
    return 12;
}

// The two bytes form the observable number with the low byte first: {1, 2} gives 1 + 2 * 256 =
// 513. An unknown number gives an empty text, so the result can go straight to a %s.
const char* observable_name(const std::uint8_t* observable)
{
    const char* name = obs_name(static_cast<std::uint16_t>(observable[0] | observable[1] << 8));
    return name ? name : "";
}

// Refreshes the run's shortcuts to the matrices owned by the least-squares object. Needed after
// the object is created and after parameters are added or removed, since the old pointers may no
// longer be the current matrices.
void take_members(EstimatorRun* run)
{
    run->lsq_params = lsq_matrix(run->lsq, 1);
    run->lsq_covariance = lsq_matrix(run->lsq, 3);
    run->lsq_design = lsq_matrix(run->lsq, 5);
    run->lsq_design_alt = lsq_matrix(run->lsq, 8);
    run->lsq_residuals = lsq_matrix(run->lsq, 4);
    run->lsq_obs_cofactor = lsq_matrix(run->lsq, 6);
}

// The row count of the solution vector is the one source for the number of parameters; it is 0
// while there is no least-squares object.
std::uint16_t parameter_count(const EstimatorRun* run) { return run->lsq_params ? run->lsq_params->rows : 0; }

// A new matrix of the shape, zeroed, in place of the old one.
bool replace_matrix(EngineMatrix** matrix, std::uint16_t rows, std::uint16_t columns)
{
    mfree(matrix);
    return mmalloc(rows, columns, 1, matrix) == 0;
}

// The block of a file that the a-priori values and the rover update read: its first parameter
// (1-based, 0 for none), its size and where it starts in the file's a-priori vector.
struct FileBlock {
    // 1-based like the indices in RunFile; users subtract 1 before touching a matrix row.
    std::uint16_t index;
    std::uint16_t size;
    // The a-priori vector holds the coordinates in rows 0 to 2 and the zenith delays from row 3
    // on.
    std::uint16_t offset;
};

// Coordinates and zenith delays are treated as one block when both are estimated, which requires
// the delays to be numbered directly behind the coordinates. Coordinates at 1 with four delays
// give {1, 7, 0}; delays alone start at offset 3 of the file's vector.
FileBlock station_block(const RunFile& file)
{
    if (file.position_param && file.tropo_param) return {file.position_param, std::uint16_t(3 + file.tropo_interval_count), 0};
    if (file.position_param) return {file.position_param, 3, 0};
    if (file.tropo_param) return {file.tropo_param, file.tropo_interval_count, 3};
    return {0, 0, 0};
}

}  // namespace

// Fills the baseline's observable table and collects which parameter kinds the baseline and the
// run need. It has to come before run_pass_setup, which numbers the parameters from these flags.
std::int16_t baseline_set_observables(EstimatorRun* run, RunBaseline* baseline, std::uint16_t count,
                                      const std::uint8_t (*observables)[2], const std::uint32_t* paramFlags,
                                      const std::uint8_t* ionoKinds)
{
    auto& seams = estimator_seams();
    if (seams.amb_free_sets) seams.amb_free_sets(run);
    // Counted up again once per finished observable, so after an early return it covers just the
    // entries that were completely set.
    baseline->observable_count = 0;
    if (baseline->base_file)
        log_printf(10, "%s %u %u\n", res_string(29082), baseline->base_file->file_id,
                   baseline->rover_file ? baseline->rover_file->file_id : 0u);
    else
        log_printf(10, "%s %u\n", res_string(29083), baseline->rover_file ? baseline->rover_file->file_id : 0u);

    // Stays 0 when no delay interval is configured; the zenith flag is then not passed on even if
    // an observable asks for it.
    unsigned zenithIntervals = 0;
    if (run->controls.EstimatedZDelayInterval != 0) {
        if (baseline->base_file) zenithIntervals += baseline->base_file->tropo_interval_count;
        if (baseline->rover_file) zenithIntervals += baseline->rover_file->tropo_interval_count;
    }
    // Checked before the loop because the table in the baseline has a fixed size.
    if (count > RUN_MAX_OBSERVABLES) return mngr_fail(__LINE__);

    for (std::uint16_t i = 0; i < count; ++i) {
        RunObservable& o = baseline->observables[i];
        std::memset(&o, 0, sizeof(o));
        o.observable[0] = observables[i][0];
        o.observable[1] = observables[i][1];
        o.obs_param_flags = paramFlags[i];
        // The observation manager's wavelength has priority; the value derived from the
        // combination is the fallback.
        if (obs_cycle_length(run->obs_manager, o.observable[1], &o.cycle_length) != 0)
            o.cycle_length = combination_cycle_length(o.observable[1]);
        log_printf(10, "%s %u %s\n", res_string(29084), unsigned(i + 1), observable_name(o.observable));
        struct FlagText {
            std::uint32_t bit;
            std::uint16_t text;
        };
        static constexpr FlagText kFlags[] = {{PARAM_COORDINATES, 29085}, {PARAM_DOPPLER, 29086},
                                              {PARAM_RESERVED, 29087},    {PARAM_AMBIGUITIES, 29088},
                                              {PARAM_IONOSPHERE, 29089}};
        // Bits are only added to the baseline and the run here, never cleared, so the run's flags
        // are the union over its baselines.
        for (const FlagText& f : kFlags) {
            if (!(o.obs_param_flags & f.bit)) continue;
            log_printf(10, "%s\n", res_string(f.text));
            baseline->baseline_param_flags |= f.bit;
            run->param_flags |= f.bit;
        }
        if ((o.obs_param_flags & PARAM_ZENITH_DELAYS) && zenithIntervals > 0) {
            log_printf(10, "%s %u\n", res_string(29090), run->controls.EstimatedZDelayInterval);
            baseline->baseline_param_flags |= PARAM_ZENITH_DELAYS;
            run->param_flags |= PARAM_ZENITH_DELAYS;
        }
        // Without calibration coefficients the request is dropped, because there would be nothing
        // to number in run_pass_setup.
        if ((o.obs_param_flags & PARAM_ANTENNA_CALIBRATION) && run->antcal_coef_count != 0) {
            log_printf(10, "%s %u %u\n", res_string(29091), run->antcal_azimuth_order, run->antcal_elevation_order);
            baseline->baseline_param_flags |= PARAM_ANTENNA_CALIBRATION;
            run->param_flags |= PARAM_ANTENNA_CALIBRATION;
        }
        o.iono_kind = ionoKinds[i];
        double coefficient = 0.0;
        if (std::int16_t status = ionomngr_coefficient(o.observable, &coefficient); status != 0) return status;
        // Kind 2 expresses the coefficient relative to L1 code, so an observable with the same
        // coefficient as L1 gets 1. A zero reference gives 0 instead of a division by zero.
        if (o.iono_kind == 2) {
            static constexpr std::uint8_t kL1Code[2] = {1, COMB_L1};
            double reference = 0.0;
            if (std::int16_t status = ionomngr_coefficient(kL1Code, &reference); status != 0) return status;
            coefficient = reference != 0.0 ? coefficient / reference : 0.0;
        }
        o.iono_coefficient = coefficient;
        o.iono_coefficient_sq = coefficient * coefficient;
        // One observable with a nonzero kind is enough to switch ionosphere estimation on for the
        // baseline and the whole run.
        if (o.iono_kind != 0) {
            log_printf(10, "%s\n", res_string(29092));
            baseline->baseline_iono = 1;
            run->iono_estimated = 1;
        }
        ++baseline->observable_count;
    }
    return ionomngr_phase_indices(run->amb_combination, baseline);
}

// The row count used to size the least-squares matrices for one epoch, from 12 or 11 rows per
// file. The modes 2, 5, 6 and 8 count one file less: two files give 12 rows in mode 2 and 11 in
// mode 5. An unknown mode gives 0.
std::uint16_t run_observations_per_epoch(std::uint16_t differencing, std::uint16_t fileCount)
{
    const int n = fileCount;
    int m = 0;
    switch (differencing) {
    case 1:
    case 4: m = 12 * n; break;
    case 2:
    case 6: m = 12 * (n - 1); break;
    case 3:
    case 7: m = 11 * n; break;
    case 5:
    case 8: m = 11 * (n - 1); break;
    default: m = 0; break;
    }
    // With no files the n - 1 modes would go negative (-12 or -11); they are held at 0 before the
    // unsigned cast.
    return static_cast<std::uint16_t>(std::max(m, 0));
}

// Prepares a pass in a fixed order: number the parameters, create the least-squares object of that
// size, size the run's own matrices to match, load the a-priori values, build the ambiguity sets
// and set the starting sigma. Each step relies on the sizes or indices of the ones before. An old
// least-squares object is released, so pointers into it must not be kept across this call.
std::int16_t run_pass_setup(EstimatorRun* run, std::int16_t lsqMode, std::uint16_t solutionType,
                            std::uint16_t differencing, std::int16_t passOption, std::int16_t editing)
{
    run->lsq_mode = lsqMode;
    run->solution_type = solutionType;
    run->differencing = differencing;
    run->pass_option = passOption;
    // Zero means "not numbered yet". The indices must be cleared first, or the tests below would
    // keep those of the previous pass.
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        run->files[f].position_param = 0;
        run->files[f].tropo_param = 0;
        run->files[f].antcal_param = 0;
    }

    // The number of parameters given out so far, so p + 1 is the next free 1-based index. Two
    // rovers with coordinates only get 1 and 4, and p ends at 6.
    unsigned p = 0;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        RunBaseline& baseline = run->baselines[b];
        if (!baseline.baseline_active) continue;
        for (RunFile* file : {baseline.base_file, baseline.rover_file}) {
            if (!file) continue;
            const std::uint32_t flags = baseline.baseline_param_flags;
            // The reference station is held fixed and gets no coordinates or calibration. Its
            // zenith delays are estimated only on a baseline longer than 300000, and otherwise
            // stay at their a-priori values.
            if (file->file_id == run->reference_file_id) {
                if ((flags & PARAM_ZENITH_DELAYS) && file->tropo_interval_count && !file->tropo_param &&
                    baseline.apriori_length > 300000.0) {
                    file->tropo_param = static_cast<std::uint16_t>(p + 1);
                    p += file->tropo_interval_count;
                }
                continue;
            }
            // A file can belong to several baselines; the test for an existing index makes it get
            // its parameters once.
            if ((flags & PARAM_COORDINATES) && !file->position_param) {
                file->position_param = static_cast<std::uint16_t>(p + 1);
                p += 3;
            }
            if ((flags & PARAM_ZENITH_DELAYS) && file->tropo_interval_count && !file->tropo_param) {
                file->tropo_param = static_cast<std::uint16_t>(p + 1);
                p += file->tropo_interval_count;
            }
            if ((flags & PARAM_ANTENNA_CALIBRATION) && !file->antcal_param) {
                file->antcal_param = static_cast<std::uint16_t>(p + 1);
                p += run->antcal_coef_count;
            }
        }
    }
    // The sum is kept in a wider type so that an overflow of the 16-bit indices is caught here.
    if (p > 65535) return mngr_fail(__LINE__);
    // At least one parameter is created so that the matrices have a row even when nothing is
    // estimated.
    const std::uint16_t n = static_cast<std::uint16_t>(std::max(p, 1u));
    const std::uint16_t m = run_observations_per_epoch(differencing, run->file_count);

    const auto_control_t& c = run->controls;
    std::int32_t secondSwitch = 0;
    double multiplier = c.ObsEditMultiplier;
    if (c.ObsEditTest == 0) editing = 0;
    if (c.ObsEditTest == 2) secondSwitch = 1;
    // Solution type 3 edits even when the controls switch editing off: it then uses the multiplier
    // 3.5 and clears the second switch. If editing is already on, the configured values stay.
    if (solutionType == 3 && editing == 0) {
        editing = 1;
        secondSwitch = 0;
        multiplier = 3.5;
    }
    // A level that is not set (0 or less) becomes 95 percent.
    const double confidence = c.ObsEditConfidenceLevel > 0.0f ? c.ObsEditConfidenceLevel : 0.95;
    // The group count is taken from the first baseline, so the baselines are expected to share its
    // set of observables.
    const std::uint16_t groups = run->baseline_count > 0 ? run->baselines[0].observable_count : 0;

    if (run->lsq) lsq_free(run->lsq);
    run->lsq = lsq_create(static_cast<std::uint16_t>(lsqMode), n, m, groups, passOption, editing, secondSwitch,
                          confidence, multiplier);
    if (!run->lsq) {
        // The shortcuts pointed into the freed object. Clearing them makes parameter_count answer
        // 0 instead of reading released memory.
        run->lsq_params = run->lsq_covariance = run->lsq_design = nullptr;
        run->lsq_design_alt = run->lsq_residuals = run->lsq_obs_cofactor = nullptr;
        return mngr_fail(__LINE__);
    }
    take_members(run);
    mfill(run->lsq_params, n, 1, 1, 0.0);
    mfill(run->lsq_covariance, n, n, 1, 0.0);

    // The work matrix must take both parameter-sized and observation-sized contents, hence the
    // larger of the two.
    const std::uint16_t w = std::max(n, m);
    std::free(run->param_obs_counts);
    run->param_obs_counts = static_cast<std::int32_t*>(std::calloc(n, sizeof(std::int32_t)));
    if (!replace_matrix(&run->apriori_values, n, 1) || !replace_matrix(&run->apriori_weights, n, n) ||
        !replace_matrix(&run->work_matrix, w, w) || !run->param_obs_counts)
        return mngr_fail(__LINE__);

    // Needs the parameter indices and the new matrices, so it cannot move further up.
    double sigma = 0.0;
    if (std::int16_t status = run_apriori_load(run, &sigma); status != 0) return status;
    double deviation = 0.0;
    if (auto& build = estimator_seams().amb_build_sets) {
        if (std::int16_t status = build(run, &deviation); status != 0) return status;
    }
    // The starting sigma is the larger of the ambiguity builder's deviation and the a-priori
    // sigma, and at least 10. A deviation of 4 with a sigma of 12 gives 12; with a sigma of 3 it
    // gives 10. Differencing modes 4, 6, 7 and 8 ignore the deviation.
    double s = deviation;
    if (differencing == 4 || differencing == 6 || differencing == 7 || differencing == 8) s = 10.0;
    if (sigma > s) s = sigma;
    if (s < 10.0) s = 10.0;
    lsq_close_batch(run->lsq, &s);
    for (std::uint16_t b = 0; b < run->baseline_count; ++b)
        for (std::uint16_t i = 0; i < run->baselines[b].observable_count; ++i) run->baselines[b].observables[i].obs_rms = s;
    // Mode 1 carries weights in matrix 9, which therefore starts from the a-priori weights.
    if (lsqMode == 1 && n > 0) {
        if (EngineMatrix* weights = lsq_matrix(run->lsq, 9)) mcopy(run->apriori_weights, weights);
    }
    return 0;
}

// Copies each file's a-priori values and covariance into the rows numbered by run_pass_setup and
// answers the square root of the largest trace of one file. Variances 4, 4 and 1 have a trace of 9
// and give a sigma of 3.
std::int16_t run_apriori_load(EstimatorRun* run, double* sigma)
{
    mfill(run->work_matrix, run->work_matrix->rows, run->work_matrix->columns, 1, 0.0);
    double largestTrace = 0.0;
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        RunFile& file = run->files[f];
        const double* apriori = file.apriori_vector ? &file.apriori_vector->row[0][0] : nullptr;
        log_printf(10, "%s %u\n", res_string(29093), file.file_id);
        log_printf(10, "%s\n", res_string(29094));
        if (file.apriori_vector)
            log_printf(10, "%s %.4f %.4f %.4f\n", res_string(29095), file.apriori_vector->row[0][0],
                       file.apriori_vector->row[1][0], file.apriori_vector->row[2][0]);
        (void)apriori;

        double trace = 0.0;
        const FileBlock block = station_block(file);
        if (block.index && block.size && file.apriori_covariance) {
            // From the 1-based parameter index to the 0-based matrix row.
            const std::uint16_t p = static_cast<std::uint16_t>(block.index - 1);
            EngineMatrix* inverse = nullptr;
            if (mmalloc(block.size, block.size, 2, &inverse) != 0) return mngr_fail(__LINE__);
            // The inversion overwrites its argument, so it works on a copy; the file's covariance
            // is still needed below. A covariance that cannot be inverted ends the load with 12.
            for (std::uint16_t i = 0; i < block.size; ++i)
                for (std::uint16_t k = 0; k < block.size; ++k)
                    inverse->row[i][k] = file.apriori_covariance->row[block.offset + i][block.offset + k];
            if (minvert(inverse) != 0) {
                mfree(&inverse);
                return mngr_fail(__LINE__);
            }
            for (std::uint16_t i = 0; i < block.size; ++i) {
                const double value = file.apriori_vector->row[block.offset + i][0];
                // The same value goes into the a-priori vector and the current solution, so the
                // first iteration starts with no difference between them.
                run->apriori_values->row[p + i][0] = value;
                run->lsq_params->row[p + i][0] = value;
                for (std::uint16_t k = 0; k < block.size; ++k) {
                    run->apriori_weights->row[p + i][p + k] = inverse->row[i][k];
                    run->lsq_covariance->row[p + i][p + k] =
                        file.apriori_covariance->row[block.offset + i][block.offset + k];
                }
                trace += file.apriori_covariance->row[block.offset + i][block.offset + i];
            }
            mfree(&inverse);
        }
        // Calibration coefficients have no values in the file record; they start at zero and
        // uncorrelated with everything else.
        if (file.antcal_param) {
            const std::uint16_t p = static_cast<std::uint16_t>(file.antcal_param - 1);
            for (std::uint16_t j = 0; j < run->antcal_coef_count; ++j) {
                run->apriori_values->row[p + j][0] = 0.0;
                run->apriori_weights->row[p + j][p + j] = 4000.0;
                run->lsq_params->row[p + j][0] = 0.0;
                run->lsq_covariance->row[p + j][p + j] = 0.0025;
            }
            trace += run->antcal_coef_count * 0.0025;
        }
        // The worst file decides, because a single sigma has to cover all of them.
        largestTrace = std::max(largestTrace, trace);
    }
    *sigma = std::sqrt(largestTrace);
    return 0;
}

// Starts a new iteration: the previous solution becomes the point of linearisation, the previous
// residuals become the RMS of each observable, and the sums are then cleared for the next sweep
// over the epochs.
std::int16_t run_initialize(EstimatorRun* run, int resetEdits)
{
    lsq_close_batch(run->lsq, nullptr);
    const std::uint16_t n = parameter_count(run);
    if (run->lsq_mode == 1 && n > 0) {
        EngineMatrix* weights = lsq_matrix(run->lsq, 9);
        EngineMatrix* rhs = lsq_matrix(run->lsq, 10);
        if (weights && rhs) {
            mcopy(run->apriori_weights, weights);
            mfill(rhs, n, 1, 0, 0.0);
            // The right-hand side is the weight matrix times (a-priori minus current). It keeps
            // pulling towards the original a-priori values although the solution has moved: a
            // weight of 4, a-priori 10 and current 10.5 give -2.
            for (std::uint16_t i = 0; i < n; ++i) {
                double sum = 0.0;
                for (std::uint16_t k = 0; k < n; ++k)
                    sum += run->apriori_weights->row[i][k] *
                           (run->apriori_values->row[k][0] - run->lsq_params->row[k][0]);
                rhs->row[i][0] = sum;
            }
        }
    }
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        RunFile& file = run->files[f];
        if (file.position_param) {
            const std::uint16_t p = static_cast<std::uint16_t>(file.position_param - 1);
            double xyz[3] = {run->lsq_params->row[p][0], run->lsq_params->row[p + 1][0], run->lsq_params->row[p + 2][0]};
            // Coordinates that are all exactly zero do not replace the a-priori position.
            if (xyz[0] == 0.0 && xyz[1] == 0.0 && xyz[2] == 0.0) continue;
            for (int k = 0; k < 3; ++k) file.apriori_vector->row[k][0] = xyz[k];
            // The geodetic position has to follow the coordinates just replaced, or the two would
            // describe different points.
            cartesian_to_geodetic(1, xyz, nullptr, RUN_ELLIPSOID_A, RUN_ELLIPSOID_B, file.apriori_geodetic, nullptr);
        }
        file.epoch_max = 0.0;
    }
    // run_prune_parameters judges by these counts, so they have to cover the coming sweep alone.
    if (run->param_obs_counts) std::fill(run->param_obs_counts, run->param_obs_counts + n, 0);
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        RunBaseline& baseline = run->baselines[b];
        for (std::uint16_t i = 0; i < baseline.observable_count; ++i) {
            RunObservable& o = baseline.observables[i];
            // Must come before the sums are cleared below. A sum of 50 over 2 residuals gives 5;
            // an observable without residuals keeps its previous RMS and avoids a division by
            // zero.
            if (o.n_obs > 0) o.obs_rms = std::sqrt(o.residual_sum_sq / o.n_obs);
            log_printf(11, "Initializing: ObsRMS=%12.3lf    nObs=%8ld    %s\n", o.obs_rms, long(o.n_obs),
                       observable_name(o.observable));
            o.cofactor_sum = 0.0;
            o.residual_sum_sq = 0.0;
            o.n_obs = 0;
            // The edit count survives the iterations unless the caller asks for a reset.
            if (resetEdits) o.n_edited = 0;
        }
    }
    return 0;
}

// Adds the accepted rows of one epoch to the observable's totals. The epoch sums are overwritten
// on each call, while the totals grow until run_initialize clears them. A null rejected array
// means that every row counts.
std::int16_t run_epoch_statistics(EstimatorRun* run, RunObservable* observable, const std::int32_t* rejected)
{
    observable->epoch_sum_sq = 0.0;
    observable->epoch_count = 0;
    const EngineMatrix* l = run->lsq_residuals;
    const EngineMatrix* a = run->lsq_design;
    const EngineMatrix* q = run->lsq_obs_cofactor;
    for (std::uint16_t i = 0; l && i < l->rows; ++i) {
        if (rejected && rejected[i]) continue;
        observable->epoch_sum_sq += l->row[i][0] * l->row[i][0];
        // A parameter counts as observed when an accepted row has a nonzero design coefficient for
        // it. Rejected rows do not count, so a parameter seen only by rejected observations can be
        // pruned.
        if (a && i < a->rows)
            for (std::uint16_t j = 0; j < a->columns && j < parameter_count(run); ++j)
                if (a->row[i][j] != 0.0) ++run->param_obs_counts[j];
        ++observable->epoch_count;
        // Sums the diagonal of the cofactor matrix for the rows that were kept.
        if (q && i < q->rows) observable->cofactor_sum += q->row[i][i];
    }
    observable->n_obs += observable->epoch_count;
    observable->residual_sum_sq += observable->epoch_sum_sq;
    return 0;
}

namespace {

// run_remove_parameter with the first index that was removed (a triple's first coordinate).
std::int16_t remove_parameter_at(EstimatorRun* run, std::uint16_t k, std::uint16_t* removedAt)
{
    // Parameter numbers are 1-based, so 0 names nothing.
    if (k == 0) return mngr_fail(__LINE__);
    // Zenith delays are never removed: refuse before anything changes.
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        const RunFile& file = run->files[f];
        // Delays at 4 with three intervals occupy 4 to 6; any of these answers -1 with nothing
        // changed.
        if (file.tropo_param && file.tropo_interval_count && k >= file.tropo_param &&
            k < file.tropo_param + file.tropo_interval_count)
            return -1;
    }
    std::uint16_t shift = 1;
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        RunFile& file = run->files[f];
        const std::uint16_t p = file.position_param;
        // Coordinates go as a triple. With the position at 4, a request for 5 is moved back to 4
        // and removes 4 to 6.
        if (p && k >= p && k <= p + 2) {
            log_printf(LOG_WARNING, "%s %u %u %u\n", res_string(29096), file.file_id, unsigned(p), unsigned(p + 2));
            k = p;
            file.position_param = 0;
            shift = 3;
            break;
        }
    }
    // Every index above the removed ones moves down by the shift, whichever file it belongs to.
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        RunFile& file = run->files[f];
        // After removing 4 to 6, an index of 7 becomes 4. Indices below the gap stay.
        if (file.position_param > k) file.position_param = static_cast<std::uint16_t>(file.position_param - shift);
        if (file.tropo_param > k) file.tropo_param = static_cast<std::uint16_t>(file.tropo_param - shift);
        if (file.antcal_param > k) file.antcal_param = static_cast<std::uint16_t>(file.antcal_param - shift);
    }
    // The ambiguity sets hold parameter numbers of their own and have to move by the same 1-based
    // start and shift.
    if (auto& renumber = estimator_seams().amb_renumber_parameters) renumber(run, k, shift);
    const std::uint16_t n = parameter_count(run);
    const std::uint16_t first = static_cast<std::uint16_t>(k - 1);
    if (unsigned(first) + shift > n) return mngr_fail(__LINE__);
    // Closes the gap in the counts while n still holds the old size. The array is not shrunk;
    // entries behind the new count are no longer read.
    for (unsigned i = first; i + shift < n; ++i) run->param_obs_counts[i] = run->param_obs_counts[i + shift];
    if (lsq_remove_params(run->lsq, shift, first) != 0) return mngr_fail(__LINE__);
    // The matrices have changed shape, so the shortcuts are fetched again before parameter_count
    // is next used.
    take_members(run);
    mdelete(run->apriori_values, first, shift, 0, 0);
    // The weights are square and lose rows as well as columns; the value vector above loses rows
    // alone.
    mdelete(run->apriori_weights, first, shift, first, shift);
    if (removedAt) *removedAt = k;
    return 0;
}

}  // namespace

// Answers 0 when removed, -1 for a zenith delay, which stays, and 12 for an invalid index or a
// failure below.
std::int16_t run_remove_parameter(EstimatorRun* run, std::uint16_t k) { return remove_parameter_at(run, k, nullptr); }

// Removes the parameters that no accepted observation has touched since run_initialize. Zenith
// delays stay even when unobserved. The answer is -1 when no remaining parameter has an
// observation.
std::int16_t run_prune_parameters(EstimatorRun* run)
{
    if (parameter_count(run) == 0) return 0;
    std::uint16_t k = 1;
    // The count is read again on each turn because removals shrink it.
    while (k <= parameter_count(run)) {
        if (run->param_obs_counts[k - 1] > 0) {
            ++k;
            continue;
        }
        std::uint16_t removedAt = k;
        // Removing a triple can move back: with counts 2, 2, 0 for the coordinates 1 to 3, the
        // test fails at 3, all three go and the search resumes at 1. A refused removal steps on,
        // which keeps the loop from repeating forever.
        if (remove_parameter_at(run, k, &removedAt) == 0)
            k = removedAt;  // the parameters that moved into the removed places are examined next
        else
            ++k;
    }
    bool kept = false;
    // Unobserved zenith delays may still be left, so a nonzero parameter count alone does not show
    // that there is something to solve.
    for (std::uint16_t i = 0; i < parameter_count(run); ++i) kept = kept || run->param_obs_counts[i] > 0;
    if (!kept) {
        log_printf(LOG_WARNING, "%s\n", res_string(29097));
        return -1;
    }
    return 0;
}

// Appends uncorrelated parameters behind the existing ones and answers the 1-based number of the
// first. The variances must be greater than zero, since their reciprocals become weights.
std::int16_t run_add_parameters(EstimatorRun* run, std::uint16_t count, const double* values, const double* variances,
                                std::uint16_t* firstIndex)
{
    const std::uint16_t n = parameter_count(run);
    const unsigned wanted = unsigned(n) + count;
    if (wanted > 65535) return mngr_fail(__LINE__);
    // The run's own storage is grown before the least-squares object is touched, so running out of
    // memory here leaves the object with its old parameters.
    if (run->apriori_values->row_capacity < wanted &&
        mrealloc(run->apriori_values, static_cast<std::uint16_t>(wanted - run->apriori_values->row_capacity), 0) != 0)
        return mngr_fail(__LINE__);
    if (run->apriori_weights->row_capacity < wanted) {
        const auto more = static_cast<std::uint16_t>(wanted - run->apriori_weights->row_capacity);
        if (mrealloc(run->apriori_weights, more, more) != 0) return mngr_fail(__LINE__);
    }
    if (run->work_matrix->row_capacity < wanted) {
        const auto more = static_cast<std::uint16_t>(wanted - run->work_matrix->row_capacity);
        if (mrealloc(run->work_matrix, more, more) != 0) return mngr_fail(__LINE__);
    }
    // The result goes into a local first: when realloc fails, the old array is still valid and
    // still belongs to the run.
    auto* counts = static_cast<std::int32_t*>(std::realloc(run->param_obs_counts, wanted * sizeof(std::int32_t)));
    if (!counts) return mngr_fail(__LINE__);
    run->param_obs_counts = counts;
    for (unsigned i = n; i < wanted; ++i) counts[i] = 0;

    *firstIndex = static_cast<std::uint16_t>(n + 1);
    if (lsq_add_params(run->lsq, count, nullptr) != 0) return mngr_fail(__LINE__);
    // Needed before the loop below writes through lsq_params and lsq_covariance.
    take_members(run);
    // The new rows and columns start at zero whatever the spare capacity held.
    mfill(run->apriori_values, static_cast<std::uint16_t>(wanted), 1, 0, 0.0);
    mfill(run->apriori_weights, static_cast<std::uint16_t>(wanted), static_cast<std::uint16_t>(wanted), 0, 0.0);
    // For an old row just the new columns are cleared, for a new row the whole width. The block of
    // the old parameters is not touched by this loop.
    for (unsigned i = 0; i < wanted; ++i)
        for (unsigned j = (i < n ? n : 0); j < wanted; ++j) run->apriori_weights->row[i][j] = 0.0;
    EngineMatrix* weights = run->lsq_mode == 1 ? lsq_matrix(run->lsq, 9) : nullptr;
    EngineMatrix* rhs = run->lsq_mode == 1 ? lsq_matrix(run->lsq, 10) : nullptr;
    for (std::uint16_t j = 0; j < count; ++j) {
        const unsigned i = n + j;
        run->lsq_params->row[i][0] = values[j];
        run->apriori_values->row[i][0] = values[j];
        // Covariance and weight are set as reciprocals: a variance of 0.25 gives a weight of 4.
        run->lsq_covariance->row[i][i] = variances[j];
        run->apriori_weights->row[i][i] = 1.0 / variances[j];
        if (weights) weights->row[i][i] = 1.0 / variances[j];
        // The new value equals its a-priori value, so its difference, and with it the right-hand
        // side, is zero.
        if (rhs) rhs->row[i][0] = 0.0;
    }
    return 0;
}

// Makes the solution the new a-priori position of each rover that has estimated coordinates or
// zenith delays. It normally takes over the covariance as well; a sigma built from solution type,
// number of epochs and baseline length is the substitute when that covariance is empty.
std::int16_t rover_apriori_update(EstimatorRun* run)
{
    // The base sigma by solution type: 200 for types not listed, down to 1 for types 6 and 8. The
    // second value is the part that grows with the baseline length.
    double b0 = 200.0;
    double c = 0.0;
    switch (run->solution_type) {
    case 2: b0 = 5.0; c = 1e-6; break;
    case 3:
    case 4:
    case 5: b0 = 3.0; c = 1e-6; break;
    case 6:
    case 8: b0 = 1.0; c = 1e-6; break;
    default: break;
    }
    for (std::uint16_t bi = 0; bi < run->baseline_count; ++bi) {
        RunBaseline& baseline = run->baselines[bi];
        RunFile* rover = baseline.rover_file;
        if (!rover || (!rover->position_param && !rover->tropo_param)) continue;
        double b = b0;
        // A better fix ratio tightens the sigma down to 0.05: a ratio of 4 gives 0.25, while 50
        // would give 0.02 and is held at 0.05.
        if (run->solution_type == 6 && run->fix_ratio > 0.0) b = std::max(b / run->fix_ratio, 0.05);
        const double span = gps_time_diff(&baseline.span_end, &baseline.span_start);
        const double epochs = run->epoch_interval > 0.0 ? std::round(span / run->epoch_interval) : 0.0;
        // The sigma falls with the fourth root of the epochs. Type 5 with 80 epochs and a length
        // of 10000 gives 3 / 81^0.25 + 0.01 = 1.01.
        double t = b / std::pow(epochs + 1.0, 0.25) + c * baseline.apriori_length;
        bool ionoHandled = false;
        for (std::uint16_t i = 0; i < baseline.observable_count; ++i) {
            const RunObservable& o = baseline.observables[i];
            if (o.observable[1] == COMB_IONO_FREE || (o.obs_param_flags & PARAM_IONOSPHERE)) ionoHandled = true;
        }
        // When the ionosphere is neither eliminated nor estimated, its effect grows with distance:
        // a length of 10000 adds another 0.05.
        if (!ionoHandled) t += 5e-6 * baseline.apriori_length;

        const FileBlock block = station_block(*rover);
        const std::uint16_t p = static_cast<std::uint16_t>(block.index - 1);
        double trace = 0.0;
        for (std::uint16_t i = 0; i < block.size; ++i) {
            rover->apriori_vector->row[block.offset + i][0] = run->lsq_params->row[p + i][0];
            trace += run->lsq_covariance->row[p + i][p + i];
        }
        // A trace of zero means that the solution carries no covariance for this block; the
        // diagonal then gets the square of the substitute sigma and the rest zero.
        for (std::uint16_t i = 0; i < block.size; ++i)
            for (std::uint16_t k = 0; k < block.size; ++k)
                rover->apriori_covariance->row[block.offset + i][block.offset + k] =
                    trace > 0.0 ? run->lsq_covariance->row[p + i][p + k] : (i == k ? t * t : 0.0);
        // The rover has moved, so the stored baseline length is computed again.
        if (auto& length = estimator_seams().stat_baseline_length)
            length(run, &baseline);
        else
            stat_baseline_length(run, &baseline);
    }
    return 0;
}

// Finishes a pass: scales the covariance, hands the solution to the rovers and the ambiguities,
// reports it and, for a nonzero solution number, stores it. On success the run keeps the enlarged
// covariance, and covariance_scale tells by how much beyond the variance factor.
std::int16_t run_state_update(EstimatorRun* run, std::uint32_t solutionNumber)
{
    auto& seams = estimator_seams();
    bool highRate = false;
    // The precision is computed before the covariance is scaled below.
    if (run_static_family(run->processing_mode)) {
        if (seams.stat_position_precision)
            seams.stat_position_precision(run);
        else
            stat_position_precision(run);
        highRate = run->epoch_interval < 60.0 && gps_time_diff_int(&run->span_end, &run->span_start) >= 60;
    }
    const std::uint16_t n = parameter_count(run);
    // Static data denser than one epoch a minute gets a larger covariance, as if there were one
    // epoch a minute: a 15 s interval gives the factor 4.
    const double rateFactor = highRate && run->epoch_interval > 0.0 ? 60.0 / run->epoch_interval : 1.0;
    run->covariance_scale = 1.0;
    if (n > 0) {
        double quantile = 0.0;
        // The 99.9 percent chi-square quantile for n parameters; about 16.27 for n = 3, so with a
        // rate factor of 4 the scale is about 65.1.
        if (stat_chi2_inverse(0.999, n, 0.0, &quantile) != 0) return mngr_fail(__LINE__);
        run->covariance_scale = quantile * rateFactor;
    }
    auto scale = [run, n](double factor) {
        for (std::uint16_t i = 0; i < n; ++i)
            for (std::uint16_t j = 0; j < n; ++j) run->lsq_covariance->row[i][j] *= factor;
    };
    // Has to come first: the rover update copies this covariance into the a-priori covariance of
    // the files.
    scale(run->apost_variance * run->covariance_scale);
    rover_apriori_update(run);
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        for (std::uint16_t i = 0; i < run->baselines[b].observable_count; ++i) {
            RunObservable& o = run->baselines[b].observables[i];
            // An observable without observations keeps its RMS; dividing by its count would not
            // work.
            if (o.n_obs <= 0) continue;
            o.obs_rms = std::sqrt(o.residual_sum_sq / o.n_obs);
            log_printf(11, "State update: ObsRMS=%12.3lf    nObs=%8ld    %s\n", o.obs_rms, long(o.n_obs),
                       observable_name(o.observable));
        }
    }
    if (seams.amb_update_from_solution) {
        if (std::int16_t status = seams.amb_update_from_solution(run); status != 0) {
            trace_error(kMngrModule, __LINE__);
            return status;
        }
    }
    {
        const std::int16_t status = seams.log_solution_summary ? seams.log_solution_summary(run)
                                                               : logmngr_report_solution(run);
        if (status != 0) {
            trace_error(kMngrModule, __LINE__);
            return status;
        }
    }
    // Number 0 means an intermediate solution: everything above is done, but nothing is stored.
    if (solutionNumber == 0) return 0;

    // The stored covariance keeps the variance factor and the rate factor and drops the quantile:
    // 4 / 65.1 is 1 / 16.27. The scaling is undone after writing and also on the failure path.
    const double q = rateFactor / run->covariance_scale;
    if (q != 1.0) scale(q);
    std::int16_t status = -1;
    std::uint32_t solutionId = 0;
    status = seams.store_solution ? seams.store_solution(run, solutionNumber, &solutionId)
                                  : dbout_write_solution(run, solutionNumber, &solutionId);
    if (status != 0) {
        trace_error(kMngrModule, __LINE__);
        if (q != 1.0) scale(1.0 / q);
        return status;
    }
    // A solution of equal type replaces the earlier one, so the latest of the best type provides
    // the run's solution id.
    if (run->solution_type >= run->best_solution_type) {
        run->solution_id = solutionId;
        run->best_solution_type = run->solution_type;
    }
    // The result records go to the solution number's result file, the one the caller wrote the
    // tracking into and the residual sweep appends to.
    std::int16_t written = 0;
    // The static result file is named, tracked and indexed by the run's solution number.
    if (run_static_family(run->processing_mode))
        written = seams.write_static_result ? seams.write_static_result(run, solutionNumber) : -1;
    else if (run->processing_mode == RUN_MODE_KINEMATIC || run->processing_mode == RUN_MODE_CONTINUOUS)
        written = seams.write_kinematic_result ? seams.write_kinematic_result(run, solutionNumber) : -1;
    // Undone before the write status is examined, so the covariance is back at its enlarged size
    // whether or not the write succeeded.
    if (q != 1.0) scale(1.0 / q);
    if (written != 0) return mngr_fail(__LINE__);
    return 0;
}

// The 3 by 3 covariance of the coordinate difference between the baseline's two ends. An end
// without estimated coordinates has index 0 and counts as fixed.
std::int16_t baseline_relative_covariance(EstimatorRun* run, const RunBaseline* baseline, double out[3][3])
{
    const RunFile* base = baseline->base_file;
    const RunFile* rover = baseline->rover_file;
    const int a = base ? base->position_param : 0;
    const int b = rover ? rover->position_param : 0;
    // Two fixed ends would give an exact zero matrix; the tiny diagonal keeps it invertible. If
    // one of the files is absent, out is left unchanged.
    if (a == 0 && b == 0) {
        if (base && rover)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) out[i][j] = i == j ? 1e-20 : 0.0;
        return 0;
    }
    EngineMatrix* block = nullptr;
    if (mmalloc(3, 3, 2, &block) != 0) return mngr_fail(__LINE__);
    if (difference_covariance(run->lsq_covariance, a, b, block) != 0) {
        mfree(&block);
        return mngr_fail(__LINE__);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = block->row[i][j];
    mfree(&block);
    return 0;
}

// Ties one parameter to a given value by a scalar Kalman update that also moves the parameters
// correlated with it. The index r is 0-based here. With covariance 4, no increment, variance 1,
// solution 8 and value 10, the gain is 0.8, the solution becomes 9.6 and the covariance 0.8.
std::int16_t param_constrain(EstimatorRun* run, std::uint16_t r, double increment, double value, double variance)
{
    EngineMatrix* x = run->lsq_params;
    EngineMatrix* cov = run->lsq_covariance;
    const std::uint16_t n = x->rows;
    if (r >= n) return mngr_fail(__LINE__);
    // The increment loosens the parameter first; a large one makes it nearly forget its earlier
    // estimate.
    cov->row[r][r] += increment;
    // A copy of row r is needed because the update loop overwrites that row while later rows still
    // depend on its old contents.
    std::vector<double> scratch(n);
    for (std::uint16_t j = 0; j < n; ++j) {
        if (std::fabs(cov->row[r][j]) < 1e-100) cov->row[r][j] = 0.0;
        scratch[j] = cov->row[r][j];
    }
    const double g = 1.0 / (cov->row[r][r] + variance);
    // Taken before the loop, which changes the parameter itself when i reaches r.
    const double innovation = value - x->row[r][0];
    for (std::uint16_t i = 0; i < n; ++i) {
        const double gain = g * scratch[i];
        // A parameter uncorrelated with r does not change, so its row is skipped.
        if (std::fabs(gain) < 1e-100) continue;
        x->row[i][0] += gain * innovation;
        for (std::uint16_t j = 0; j < n; ++j) cov->row[i][j] -= gain * scratch[j];
    }
    return 0;
}

// Tests the variance factor against the upper limit of a two-sided chi-square interval; a factor
// that is too small is not rejected. The return value is 0 in all cases, so the verdict has to be
// read from passed.
std::int16_t estimator_variance_test(const EstimatorRun* run, double factor, std::int32_t n, std::int32_t* passed,
                                     double* critical, double* second)
{
    *passed = 1;
    *critical = 0.0;
    *second = 0.0;
    // With any other setting the test counts as passed, and both numbers stay 0.
    if (run->controls.RefVarTest != 2) return 0;
    // Half of the remaining probability lies above the limit: a level of 0.95 asks for the 0.975
    // quantile.
    const double p = 1.0 - (1.0 - run->controls.RefVarConfidenceLevel) / 2.0;
    double q = 0.0;
    // Divided by n to compare directly with the factor: for n = 10 the quantile 20.48 gives a
    // limit of 2.048, so 1.5 passes and 2.5 does not. If the quantile cannot be computed the limit
    // stays 0, and a positive factor fails.
    if (stat_chi2_inverse(p, n, 0.0, &q) == 0) *critical = n > 0 ? q / n : q;
    *passed = factor <= *critical ? 1 : 0;
    double cdf = 0.0;
    // The probability of a value up to n times the factor, which is the statistic that follows the
    // chi-square distribution.
    if (stat_chi2_cdf(n * factor, n, 0.0, &cdf) == 0) *second = cdf;
    return 0;
}
