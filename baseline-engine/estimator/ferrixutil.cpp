// The estimator's run record: allocation, release, the failure exit and the set-up steps that
// need neither the observation files nor the phase store's tracking.
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/statmngr.h"

#include "baseline-engine/crbatch/testmode.h"
#include "base/mirfex/Mirfex.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/met.h"
#include "baseline-engine/phase/ph_gamct.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/obstrk.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcdbcdbp.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kFerrixUtilModule = "ferrixmngr";

// Carrier frequencies and the cycle lengths of the combinations.
constexpr double kSpeedOfLight = 299792458.0;
constexpr double kF1 = 1575.42e6;
constexpr double kF2 = 1227.60e6;

// Callers must pass a buffer of at least 21 bytes, the size handed to the lookup; those here use
// 24. The fallback is text as well, so defaults run through the same atoi, atof or strtol
// conversion as configured values.
void ferrix_setting(const char* key, const char* fallback, char* buffer)
{
    profile_get_string(FERRIX_SETTINGS_SECTION, key, fallback, buffer, 21, FERRIX_SETTINGS_FILE);
}

// Releases what one file record owns but not the record itself, since the records lie in the
// single run->files array that estimator_run_free frees afterwards.
void free_file(RunFile* file)
{
    std::free(file->file_sv_list);
    file->file_sv_list = nullptr;
    mfree(&file->apriori_vector);
    mfree(&file->apriori_covariance);
}

}  // namespace

// Codes 8 to 23 pack two indices of 0 to 3 as 8 + 4 x first + second, and the remainder keeps the
// second: 13 gives (13 - 8) % 4 = 1, so COMB_L2. Codes outside that range are returned unchanged.
std::uint8_t combination_frequency(std::uint8_t combination)
{
    if (combination >= 8 && combination <= 23) {
        static constexpr std::uint8_t kFrequencies[4] = {COMB_L1, COMB_L2, COMB_WIDE_LANE, COMB_NARROW_LANE};
        return kFrequencies[(combination - 8) % 4];
    }
    return combination;
}

// Pairing codes are reduced to a plain frequency first, so they share its length. The lengths are
// in metres: about 0.190 for L1, 0.244 for L2, 0.862 for the wide lane and 0.107 for the narrow
// lane.
double combination_cycle_length(std::uint8_t combination)
{
    switch (combination_frequency(combination)) {
    case COMB_L1: return kSpeedOfLight / kF1;
    case COMB_L2: return kSpeedOfLight / kF2;
    case COMB_WIDE_LANE: return kSpeedOfLight / (kF1 - kF2);
    case COMB_NARROW_LANE: return kSpeedOfLight / (kF1 + kF2);
    // The iono-free combination is scaled with the narrow-lane length, c / (f1 + f2), so a value
    // in its cycles converts with the same factor as a narrow-lane one.
    case COMB_IONO_FREE: return kSpeedOfLight / (kF1 + kF2);
    // A code without a cycle of its own gets 1.0, which leaves a value unchanged when it is
    // multiplied or divided by it.
    default: return 1.0;
    }
}

// The zeroed block matters: estimator_run_free tells from null pointers and zero counts which
// parts exist, so a run can be released at any stage of its set-up. The controls are copied into
// the run because run_controls_setup alters them, and the caller's structure has to stay as it
// was. A null argument takes the current controls instead.
EstimatorRun* estimator_run_alloc(const auto_control_t* controls)
{
    auto* run = static_cast<EstimatorRun*>(std::calloc(1, sizeof(EstimatorRun)));
    if (!run) return nullptr;
    if (controls)
        std::memcpy(&run->controls, controls, sizeof(auto_control_t));
    else
        copy_current_controls(&run->controls);
    return run;
}

// Takes a run at any stage of construction, including null, for which only the chain propagation
// is resumed. Members are released before the record that holds their pointers, and arrays inside
// files and baselines before the arrays that contain them.
std::int16_t estimator_run_free(EstimatorRun* run)
{
    // A run that ends without writing its ambiguities back leaves the chains restarting again.
    ph_propagation_resume();
    if (!run) return 0;
    std::free(run->file_ids);
    std::free(run->sv_list);
    std::free(run->pairs);
    if (run->files) {
        for (std::uint16_t i = 0; i < run->file_count; ++i) free_file(&run->files[i]);
        std::free(run->files);
    }
    // The hook runs while run->baselines still exists, but the file records are already gone, so
    // it must not follow run->files or the file pointers of a baseline.
    if (auto& freeSets = estimator_seams().amb_free_sets) freeSets(run);
    if (run->baselines) {
        for (std::uint16_t i = 0; i < run->baseline_count; ++i) std::free(run->baselines[i].baseline_sv_list);
        std::free(run->baselines);
    }
    auto& seams = estimator_seams();
    if (run->statistics && seams.stat_free) {
        seams.stat_free(run->statistics);
        run->statistics = nullptr;
    }
    stat_free(run);
    if (run->obs_manager) {
        if (seams.obsmngr_free)
            seams.obsmngr_free(run->obs_manager);
        else
            std::free(run->obs_manager);
    }
    if (run->lsq) lsq_free(run->lsq);
    mfree(&run->apriori_values);
    mfree(&run->apriori_weights);
    mfree(&run->work_matrix);
    std::free(run->param_obs_counts);
    // The flag is read out before the run is freed, because the epochs are released only
    // afterwards and the record can no longer be consulted then. A run that failed before its
    // epochs were loaded must not release them.
    const bool loaded = run->epochs_loaded != 0;
    std::free(run);
    if (loaded) mcepocio_release_epochs();
    return 0;
}

// Gives the creation steps one exit: the error is recorded, the partly built run is freed and null
// comes back, so a caller can return the result directly. The run pointer is dead after the call.
// Code 0 only adds a note and sets no error; a null run is accepted.
EstimatorRun* estimator_run_fail(EstimatorRun* run, std::int32_t errorCode, int line)
{
    if (errorCode != 0)
        mcdb_error_set(errorCode, kFerrixUtilModule, line);
    else
        mcdb_error_note(errorCode, kFerrixUtilModule, line);
    estimator_run_free(run);
    return nullptr;
}

// Applies the settings file on top of the run's copied controls and then resolves options that
// exclude each other. The order counts: the calibration block overrides the antenna switches set
// just before it and clears the zenith interval before that interval is checked. The status
// returned is 0 in all cases.
std::int16_t run_controls_setup(EstimatorRun* run)
{
    auto_control_t& c = run->controls;
    char text[24];
    auto& seams = estimator_seams();

    ferrix_setting("SwapBase", "1", text);
    if (seams.control_set_swap_base)
        seams.control_set_swap_base(std::atoi(text) != 0);
    else
        control_set_swap_base(std::atoi(text) != 0);
    ferrix_setting("SlipCutoff", "0.053", text);
    if (seams.control_set_slip_cutoff)
        seams.control_set_slip_cutoff(std::atof(text));
    else
        control_set_slip_cutoff(std::atof(text));
    ferrix_setting("AntennaOrientation", "0 0 0", text);
    {
        // Reads up to three integers separated by blanks. strtol leaves end at cursor when it
        // finds no number, which ends the loop; angles not given keep the zero from the run's
        // allocation, so "90" alone sets only the first.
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
    // Only a nonzero setting replaces the model chosen in the controls, so the fallback "0" means
    // no override and cannot be used to switch the model off.
    if (int model = std::atoi(text); model != 0) c.TropoModel = static_cast<std::uint8_t>(model);
    ferrix_setting("AntCalibrate", "0", text);
    const int antCalibrate = std::atoi(text);

    run->apply_antenna_model = c.AntPhaseCorrEnable != 0;
    run->second_antenna_switch = 1;

    // Calibration needs one of its two triggers and at least one nonzero order. Both orders are
    // capped at 20, and the azimuth order then at the elevation order, which must happen before
    // the coefficients are counted: elevation 8 and azimuth 12 become 8 and 8, giving 9 x 9 - 1 =
    // 80 coefficients.
    if ((c.StaticNetwork == 5 || antCalibrate == 1) && (c.ElFitOrder != 0 || c.AzFitOrder != 0)) {
        if (c.ElFitOrder > 20) c.ElFitOrder = 20;
        if (c.AzFitOrder > 20) c.AzFitOrder = 20;
        if (c.AzFitOrder > c.ElFitOrder) c.AzFitOrder = c.ElFitOrder;
        run->antcal_elevation_order = c.ElFitOrder;
        run->antcal_azimuth_order = c.AzFitOrder;
        run->antcal_coef_count = static_cast<std::uint16_t>((c.AzFitOrder + 1) * (c.ElFitOrder + 1) - 1);
        c.AntPhaseCorrEnable = 0;
        c.EstimatedZDelayInterval = 0;
        c.FinalICorrection = 0;
        c.FinalSolnBand = 1;
        c.FinalSolnType = 8;
        // The run's own switches were set from the controls before this block, so clearing
        // AntPhaseCorrEnable alone would leave the antenna model applied while its terms are being
        // estimated.
        run->apply_antenna_model = 0;
        run->second_antenna_switch = 0;
    }

    // Outside test mode an interval below one hour is raised to 3600 s, so 900 becomes 3600. Zero
    // is left alone because it means that no zenith delays are estimated, which the calibration
    // block relies on.
    if (c.EstimatedZDelayInterval >= 1 && c.EstimatedZDelayInterval <= 3599 && !test_mode_enabled()) {
        c.EstimatedZDelayInterval = 3600;
        log_printf(LOG_WARNING, "%s %u\n", res_string(29076), c.EstimatedZDelayInterval);
    }

    // Held stations and forced kinematic processing cannot both apply, so the hold is dropped. The
    // value 99 is still nonzero, so a plain test of the kinematic switch continues to find it set.
    if (c.HoldStationPositionsFixed && c.ForceKinematicProcessing) {
        c.HoldStationPositionsFixed = 0;
        c.ForceKinematicProcessing = 99;
    }
    return 0;
}

// Builds the weight matrix of the zenith delays and inverts it into the file's a priori covariance
// from row and column first on. Each delay is tied to zero with weight 1 / Za², and each pair of
// delays to each other with a weight falling with the square of their distance. The covariance
// must already have room for first + n rows, and the interval length must be positive because the
// pair weight divides by it. With no intervals nothing is touched.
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
    // Zr acts as a sigma per hour, so the permitted variance grows with the interval length. With
    // Zr 0.01 and 3600 s intervals the weight is 10000: neighbours get -10000 off the diagonal,
    // delays two intervals apart -2500.
    const double weight = 1.0 / (zr * zr * file->tropo_interval_length / 3600.0);
    for (int i = 0; i < n; ++i) {
        // The Za term keeps the matrix invertible, since the pair terms alone sum to zero along
        // every row. With two one-hour intervals and the default settings the diagonal is 16 +
        // 10000 = 10016 against -10000 beside it.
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

// Compares the half-cycle with the full-cycle L2 phase counts and puts the phase store in mode 2
// when the control switch asks for it or the ratio exceeds 0.2: 300 against 1000 gives 0.3 and
// mode 2, 100 against 1000 gives 0.1 and mode 1. run_baselines_setup ignores the return value; the
// decision reaches the run when estimator_run_create reads the store's mode back.
std::int32_t run_decide_ambiguity_mode(const ObservableTally* tally)
{
    const double full = tally->entry[TALLY_L2_FULL_PHASE].obs_count;
    const double half = tally->entry[TALLY_L2_HALF_PHASE].obs_count;
    // The starting value 1.0 survives only when there are half-cycle observations and no
    // full-cycle ones. It exceeds 0.2 and so selects mode 2 without dividing by zero.
    double ratio = 1.0;
    if (half == 0.0)
        ratio = 0.0;
    else if (full != 0.0)
        ratio = half / full;
    const auto& halfCycle = estimator_seams().control_half_cycle;
    if ((halfCycle ? halfCycle() : control_half_cycle()) || ratio > 0.2) {
        ph_set_ambiguity_mode(2, 5);
        log_printf(5, "%s\n", res_string(29081));
        return 2;
    }
    ph_set_ambiguity_mode(1, 3);
    return 1;
}

// Needs the baselines' a priori lengths and store_mode_two, so it follows run_baselines_setup and
// the reading of the store's mode. Only the first baseline's length counts, and a run without
// baselines is treated as length 0. An unknown phase model returns 38 and leaves the combinations
// as they were.
std::int16_t run_ambiguity_combinations(EstimatorRun* run)
{
    const double firstLength = run->baseline_count > 0 && run->baselines ? run->baselines[0].apriori_length : 0.0;
    switch (run->controls.PhaseModel) {
    case 1:
        // The factor 1000 brings the cut-off to the metres of the baseline length. With a cut-off
        // of 15, a baseline of 12000 m takes wide and narrow lane and one of 20000 m takes wide
        // lane and L1; a length equal to the cut-off still counts as short. Mode 2 takes wide lane
        // and L1 at any length.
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

// Sizes the per-epoch storage. The span is rounded to the nearest whole number of intervals; an
// hour at 15 s gives 240 + 2 = 242, one more than the 241 epochs with both ends included. An
// interval of zero or less gives 2 instead of a division.
std::int32_t run_epoch_count(const EstimatorRun* run)
{
    if (run->epoch_interval <= 0.0) return 2;
    const double span = gps_time_diff(&run->span_end, &run->span_start);
    return static_cast<std::int32_t>(span / run->epoch_interval + 0.5) + 2;
}

// ---- creation

namespace {

// The loader's error code when it recorded one, else the internal failure code.
std::int32_t failure_code()
{
    const std::int32_t code = mcdb_last_error();
    return code != 0 ? code : 12;
}

// The receiver description of a file from its receiver type code.
std::int16_t receiver_setup(RunFile* file)
{
    std::int16_t type = 0;
    ph_obsmp_receiver_type(static_cast<std::int32_t>(file->file_id), &type);
    std::int16_t status = 0;
    std::memset(&file->receiver, 0, sizeof(file->receiver));
    if (type >= 10) {
        status = rcvcat_description(type, &file->receiver);
    } else {
        FerrixReceiverRecord record{};
        status = rcvcat_current_of_old(type, &record);
        if (status == 0) status = rcvcat_description(record.typeCode, &file->receiver);
        // The lookup fills the record with the current type's data, so the file's own old code is
        // put back afterwards; moved before the lookup, it could be overwritten.
        file->receiver.typeCode = type;
    }
    // A receiver without noise models keeps its (zero) description.
    if (status == 0 || status == 6) return 0;
    log_printf(LOG_WARNING, "%s %d\n", res_string(29077), type);
    tMirfexReceiverRecord unknown;
    const int found = MirfexReceiverOfName("unknown", &unknown);
    const std::int16_t described = found == 0 ? rcvcat_description(unknown.typeNumber, &file->receiver) : -1;
    if (described != 0 && described != 6) {
        log_printf(LOG_ERROR, "%s\n", res_string(29078));
        return 12;
    }
    log_printf(LOG_WARNING, "%s %d\n", res_string(29079), file->receiver.receiverCode);
    return 0;
}

}  // namespace

// Lists each file once, in order of first appearance with the base ahead of the rover, and keeps a
// copy of the pairs. An id of 0 means that side has no file. The pairs (7, 9) and (7, 12) give the
// files 7, 9, 12. On failure, arrays already allocated stay with the run for estimator_run_free.
std::int16_t run_collect_file_ids(EstimatorRun* run, std::uint16_t pairCount, const RunPair* pairs)
{
    // Each pair can bring two files of its own.
    const std::size_t capacity = 2u * pairCount + 1u;
    run->file_ids = static_cast<std::uint32_t*>(std::calloc(capacity, sizeof(std::uint32_t)));
    run->pairs = static_cast<RunPair*>(std::calloc(pairCount ? pairCount : 1, sizeof(RunPair)));
    if (!run->file_ids || !run->pairs) return 47;
    run->file_count = 0;
    for (std::uint16_t p = 0; p < pairCount; ++p) {
        for (std::uint32_t id : {pairs[p].base, pairs[p].rover}) {
            if (id == 0) continue;
            bool known = false;
            for (std::uint16_t k = 0; k < run->file_count; ++k) known = known || run->file_ids[k] == id;
            if (!known) run->file_ids[run->file_count++] = id;
        }
        run->pairs[p] = pairs[p];
    }
    return 0;
}

// Fills one record per collected id: receiver, span, satellites, zenith intervals, a priori
// position and antenna offsets. The steps depend on each other, as the span is clipped before
// satellites and zenith intervals are taken from it, and the interval count fixes the size of the
// a priori matrices. A failure leaves the finished records in the run, whose release covers them.
std::int16_t run_files_setup(EstimatorRun* run)
{
    auto_control_t& c = run->controls;
    run->files = static_cast<RunFile*>(std::calloc(run->file_count ? run->file_count : 1, sizeof(RunFile)));
    if (!run->files) return 12;
    interval_lcm_start(0.1);
    double common = 0.1;
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        RunFile& file = run->files[f];
        file.file_id = run->file_ids[f];
        file.file_ordinal = static_cast<std::uint16_t>(f + 1);
        if (receiver_setup(&file) != 0) return 12;

        ObsFileInfo info{};
        if (mcqcdb_read_selected(&file.file_id, 1, &info) != 0) {
            trace_error(kFerrixUtilModule, __LINE__);
            return 12;
        }
        file.span_start = info.start;
        file.span_end = info.end;
        file.sampling_interval = info.firstInterval;
        // A file of a single epoch has no logging interval (0): it sets no step for the others,
        // and a run whose files are all of one epoch keeps the running start value.
        if (file.sampling_interval > 0) common = interval_lcm_add(file.sampling_interval);
        // The file's span is cut to the run's, so satellites, tallies and zenith intervals count
        // only data inside the requested time.
        if (gps_time_diff(&file.span_start, &run->span_start) < 0) file.span_start = run->span_start;
        if (gps_time_diff(&file.span_end, &run->span_end) > 0) file.span_end = run->span_end;

        const std::int32_t id = static_cast<std::int32_t>(file.file_id);
        std::int16_t svs[33] = {};
        std::int16_t length = 0, best = 0;
        if (ph_common_svs(&id, 1, &file.span_start, &file.span_end, svs, &length, &best) != 0) {
            trace_error(kFerrixUtilModule, __LINE__);
            return 12;
        }
        file.file_sv_list = static_cast<std::uint8_t*>(std::malloc(length > 0 ? length : 1));
        if (!file.file_sv_list) return 12;
        for (std::int16_t k = 0; k < length; ++k) file.file_sv_list[k] = static_cast<std::uint8_t>(svs[k]);
        file.file_sv_count = static_cast<std::uint16_t>(length);
        file.reference_sv = static_cast<std::uint8_t>(best);

        const double overlap = gps_time_diff_int(&file.span_end, &file.span_start);
        if (c.EstimatedZDelayInterval != 0 && overlap > 0) {
            // The count is truncated and the length then stretched so that the intervals fill the
            // whole span: 9000 s at 3600 gives 2 intervals of 4500 s. A span shorter than one
            // interval gives none, and the file has only its three coordinates as parameters.
            file.tropo_interval_count = static_cast<std::uint16_t>(overlap / c.EstimatedZDelayInterval);
            if (file.tropo_interval_count >= 1) file.tropo_interval_length = overlap / file.tropo_interval_count;
        }
        // Met data are used by all files or by none: the first file without them clears the switch
        // for the whole run, and later files no longer test it.
        if (c.TropoModel && c.UseObservedMets && !met_has_data(file.file_id)) c.UseObservedMets = 0;

        const std::uint16_t n = static_cast<std::uint16_t>(3 + file.tropo_interval_count);
        // A run of one file has no second file to be tallied with, so its own observations are
        // tallied here; run_baselines_setup copies the result to a baseline that has only a rover.
        if (run->pairs && run->file_count == 1) {
            if (std::int16_t status = obstrk_tally(run, &file.span_start, &file.span_end, file.file_id, 0,
                                                   &file.file_sv_list, &file.file_sv_count, &file.reference_sv,
                                                   &file.tally);
                status != 0)
                return status;
        }
        if (mmalloc(n, 1, 1, &file.apriori_vector) != 0 || mmalloc(n, n, 2, &file.apriori_covariance) != 0) return 12;

        PositionRecord position{};
        AntennaBlock antenna{};
        // The variance tells the adjustment how free the coordinates are: 1e20 without a known
        // position, 1e-20 for the reference file or held stations, otherwise at least 1e10. A
        // stored sigma of 10 gives 100 and is raised to 1e10, so a stored position serves as a
        // starting value and hardly constrains the solution. The hold applies only when a position
        // was found.
        double variance = 1e20;
        if (mcdbcdbp_best_position(file.file_id, &file.span_start, &position, &antenna, nullptr, nullptr) == 0) {
            const double xyz[3] = {position.x, position.y, position.z};
            for (int k = 0; k < 3; ++k) file.apriori_vector->row[k][0] = xyz[k];
            cartesian_to_geodetic(1, xyz, nullptr, RUN_ELLIPSOID_A, RUN_ELLIPSOID_B, file.apriori_geodetic, nullptr);
            if (file.file_id == run->reference_file_id) {
                variance = 1e-20;
                run->reference_position_type = position.qualityClass;
            } else {
                variance = std::max(position.sigma * position.sigma, 1e10);
            }
            if (run->processing_mode == RUN_MODE_STATIC_FIXED || c.HoldStationPositionsFixed) variance = 1e-20;
        }
        for (int k = 0; k < 3; ++k) file.apriori_covariance->row[k][k] = variance;
        file.antenna_type = antenna.type;
        antcat_phase_offset(file.phase_center_l1, static_cast<std::int16_t>(antenna.type), 1);
        antcat_phase_offset(file.phase_center_l2, static_cast<std::int16_t>(antenna.type), 2);

        if (n > 3 && file.tropo_interval_count > 0) {
            if (std::int16_t status = tropo_zenith_constraints(run, &file, 3); status != 0) return status;
        }
    }
    // An interval given by the caller is kept. Zero asks for the common multiple of the files'
    // sampling intervals, so that files logged at 10 s and 15 s are processed every 30 s, at
    // epochs both of them have.
    if (run->epoch_interval == 0.0) {
        run->epoch_interval = run->file_count ? common : 0.0;
        if (run->epoch_interval <= 0.0) {
            log_printf(LOG_ERROR, "%s\n", res_string(57550));
            return 12;
        }
    }
    run->reference_file = nullptr;
    // The pointer leads into run->files, as do those of the baselines, so that array must not be
    // reallocated or reordered once it is set up.
    for (std::uint16_t f = 0; f < run->file_count; ++f)
        if (run->reference_file_id && run->files[f].file_id == run->reference_file_id) run->reference_file = &run->files[f];
    return 0;
}

// Relies on run_files_setup for spans, satellite lists and a priori positions. A pair with both
// files gets a tally over their common span, a pair with only a rover takes over that file's data,
// and any other pair keeps its zeroed record.
std::int16_t run_baselines_setup(EstimatorRun* run, std::uint16_t pairCount, const RunPair* pairs)
{
    run->max_baseline_length = 0.0;
    run->baselines = static_cast<RunBaseline*>(std::calloc(pairCount ? pairCount : 1, sizeof(RunBaseline)));
    if (!run->baselines) return 12;
    run->baseline_count = pairCount;
    auto fileOf = [run](std::uint32_t id) -> RunFile* {
        if (id == 0) return nullptr;
        for (std::uint16_t f = 0; f < run->file_count; ++f)
            if (run->files[f].file_id == id) return &run->files[f];
        return nullptr;
    };
    for (std::uint16_t p = 0; p < pairCount; ++p) {
        RunBaseline& b = run->baselines[p];
        // Zero is a valid index, so the zeroed record would look as if both combinations already
        // had an observable; -1 marks them as unset.
        b.combination_obs_index[0] = b.combination_obs_index[1] = -1;
        b.base_file = fileOf(pairs[p].base);
        b.rover_file = fileOf(pairs[p].rover);
        if (b.base_file && b.rover_file) {
            // The common span runs from the later start to the earlier end: 10:00 to 12:00 and
            // 11:00 to 13:00 give 11:00 to 12:00.
            b.span_start = gps_time_diff(&b.base_file->span_start, &b.rover_file->span_start) > 0 ? b.base_file->span_start
                                                                                                 : b.rover_file->span_start;
            b.span_end = gps_time_diff(&b.base_file->span_end, &b.rover_file->span_end) < 0 ? b.base_file->span_end
                                                                                           : b.rover_file->span_end;
            if (std::int16_t status = obstrk_tally(run, &b.span_start, &b.span_end, b.base_file->file_id,
                                                   b.rover_file->file_id, &b.baseline_sv_list, &b.baseline_sv_count,
                                                   &b.reference_sv, &b.tally);
                status != 0)
                return status;
            // Segment and continuous runs leave the phase store's mode as it stands, and
            // estimator_run_create then adopts that mode for the run.
            if (run->processing_mode != RUN_MODE_SEGMENT && run->processing_mode != RUN_MODE_CONTINUOUS)
                run_decide_ambiguity_mode(&b.tally);
            double d2 = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double d = b.rover_file->apriori_vector->row[k][0] - b.base_file->apriori_vector->row[k][0];
                d2 += d * d;
            }
            b.apriori_length = std::sqrt(d2);
            run->max_baseline_length = std::max(run->max_baseline_length, b.apriori_length);
        } else if (b.rover_file) {
            const RunFile& r = *b.rover_file;
            b.reference_sv = r.reference_sv;
            b.baseline_sv_count = r.file_sv_count;
            // The list is copied, not shared, because estimator_run_free releases the file's and
            // the baseline's lists separately and a common pointer would be freed twice.
            b.baseline_sv_list = static_cast<std::uint8_t*>(std::malloc(r.file_sv_count ? r.file_sv_count : 1));
            if (!b.baseline_sv_list) return 12;
            if (r.file_sv_count) std::memcpy(b.baseline_sv_list, r.file_sv_list, r.file_sv_count);
            b.span_start = r.span_start;
            b.span_end = r.span_end;
            b.tally = r.tally;
            b.apriori_length = 0.0;
        }
    }
    return 0;
}

// Builds a run in stages, each using what the earlier ones left, and returns null on any failure
// after recording the error and freeing what exists. The caller owns the result and ends it with
// estimator_run_free. The time tolerance is global and comes from this run's controls, so it stays
// in force after the call.
EstimatorRun* estimator_run_create(const auto_control_t* controls, GpsTime spanStart, GpsTime spanEnd,
                                   std::uint32_t referenceFileId, std::uint16_t pairCount, const RunPair* pairs,
                                   std::uint16_t processingMode, double epochInterval, std::uint16_t differencing)
{
    EstimatorRun* run = estimator_run_alloc(controls);
    if (!run) return estimator_run_fail(nullptr, 47, __LINE__);
    gps_time_tolerance = run->controls.SyncTolerance;
    run_controls_setup(run);

    run->span_start = spanStart;
    run->span_end = spanEnd;
    run->span_mid = spanStart;
    gps_time_add(&run->span_mid, gps_time_diff(&spanEnd, &spanStart) / 2.0);
    run->epoch_interval = epochInterval;
    run->processing_mode = processingMode;
    run->reference_file_id = referenceFileId;
    run->reference_position_type = 0;
    run->convergence_tolerance = 0.001;

    if (run_collect_file_ids(run, pairCount, pairs) != 0) return estimator_run_fail(run, 47, __LINE__);

    mcdb_error_clear();
    if (mcepocio_load_epochs(run->file_ids, static_cast<std::int16_t>(run->file_count), &run->span_start,
                             &run->span_end, run->epoch_interval, 0, true) != 0)
        return estimator_run_fail(run, failure_code(), __LINE__);
    run->epochs_loaded = 1;

    if (run_files_setup(run) != 0) return estimator_run_fail(run, failure_code(), __LINE__);
    if (run_baselines_setup(run, pairCount, pairs) != 0) return estimator_run_fail(run, failure_code(), __LINE__);

    // Room for 33 distinct satellites and the closing 33. The list is the union of the files'
    // lists in order of first appearance, and the closing entry is included in sv_count, so code
    // that wants satellites only has to leave off the last one.
    run->sv_list = static_cast<std::uint8_t*>(std::malloc(34));
    if (!run->sv_list) return estimator_run_fail(run, 47, __LINE__);
    run->sv_count = 0;
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        const RunFile& file = run->files[f];
        for (std::uint16_t k = 0; k < file.file_sv_count; ++k) {
            const std::uint8_t sv = file.file_sv_list[k];
            bool known = false;
            for (std::uint16_t j = 0; j < run->sv_count; ++j) known = known || run->sv_list[j] == sv;
            if (!known && run->sv_count < 33) run->sv_list[run->sv_count++] = sv;
        }
    }
    run->sv_list[run->sv_count++] = 33;

    const std::int32_t epochCount = run_epoch_count(run);

    std::int32_t mode = 0, kind = 0;
    ph_ambiguity_mode(&mode, &kind);
    run->amb_kind = static_cast<std::int16_t>(kind);
    // Must be set before the combinations are chosen, because mode 2 rules out the narrow lane.
    // The kind that results is written back to the store with the mode unchanged, so that store
    // and run agree.
    run->store_mode_two = mode == 2;
    if (run_ambiguity_combinations(run) != 0) return estimator_run_fail(run, 38, __LINE__);
    ph_set_ambiguity_mode(mode, run->amb_kind);

    auto& seams = estimator_seams();
    // Assigned before the observation manager is created, since run_obsmngr_create takes the
    // differencing from the run and not as an argument.
    run->differencing = differencing;
    if (seams.obsmngr_create) {
        run->obs_manager = seams.obsmngr_create(run, epochCount);
    } else {
        // Without the hook the run gets a zeroed manager holding only the half-cycle flag and the
        // ambiguity kind. It comes from calloc, which matches the plain free that
        // estimator_run_free uses when no release hook is set.
        run->obs_manager = static_cast<ObsManager*>(std::calloc(1, sizeof(ObsManager)));
        if (run->obs_manager) {
            run->obs_manager->halfCycle = run->store_mode_two ? 1u : 0u;
            run->obs_manager->residualMode = run->amb_kind;
        }
    }
    if (!run->obs_manager) return estimator_run_fail(run, 47, __LINE__);
    run->differencing = differencing;
    run->statistics = seams.stat_create ? seams.stat_create(run, epochCount) : stat_create(run, epochCount);
    if (!run->statistics) return estimator_run_fail(run, 47, __LINE__);
    ionomngr_coefficient(nullptr, nullptr);
    return run;
}

// ---- the observation manager of a run
namespace {

// The catalogue's receiver type whose noise models the file's observations take: the file's
// type, the current type of an old receiver code, else the catalogue's "unknown" receiver (as the
// file's receiver description was set up).
std::int16_t catalogue_receiver_type(const RunFile& file)
{
    std::int16_t type = 0;
    ph_obsmp_receiver_type(static_cast<std::int32_t>(file.file_id), &type);
    FerrixReceiverDescription d{};
    if (type >= 10) {
        const std::int16_t status = rcvcat_description(type, &d);
        if (status == 0 || status == 6) return type;
    } else {
        FerrixReceiverRecord record{};
        if (rcvcat_current_of_old(type, &record) == 0) return record.typeCode;
    }
    tMirfexReceiverRecord unknown;
    if (MirfexReceiverOfName("unknown", &unknown) == 0) return static_cast<std::int16_t>(unknown.typeNumber);
    return type;
}

// Passes the files to the observation manager as parallel arrays in the order of run->files, so
// one index means the same file in handles, receiver types and antennas. Returns null for a run
// without files, which estimator_run_create turns into error 47.
ObsManager* run_obsmngr_create(EstimatorRun* run, std::int32_t epochCount)
{
    if (!run || run->file_count == 0 || !run->files) return nullptr;
    std::vector<std::uint32_t> handles(run->file_count);
    std::vector<FerrixReceiverRecord> types(run->file_count);
    std::vector<std::int16_t> antennas(run->file_count);
    for (std::uint16_t f = 0; f < run->file_count; ++f) {
        const RunFile& file = run->files[f];
        handles[f] = file.file_id;
        types[f] = FerrixReceiverRecord{};
        types[f].typeCode = catalogue_receiver_type(file);
        antennas[f] = static_cast<std::int16_t>(file.antenna_type);
    }
    // Satellites without the closing 33 of the run's list.
    std::uint16_t svCount = run->sv_count;
    if (svCount && run->sv_list[svCount - 1] == 33) --svCount;
    // The antenna terms are modelled by the station manager, not corrected in the observations.
    return obsmngr_create(run->file_count, handles.data(), types.data(), antennas.data(), svCount, run->sv_list,
                          epochCount, static_cast<std::int16_t>(run->differencing), 0, run->store_mode_two ? 1u : 0u,
                          run->amb_kind, 0, 0);
}

}  // namespace

void estimator_install_observation_seams()
{
    auto& seams = estimator_seams();
    seams.obsmngr_create = run_obsmngr_create;
    seams.obsmngr_free = [](ObsManager* m) { (void)obsmngr_free(m); };
    seams.obsmngr_epoch_seconds = [](EstimatorRun* run) -> double {
        if (!run || !run->obs_manager || !run->obs_manager->currentEpoch) return 0.0;
        return obsmngr_header(run->obs_manager->currentEpoch)->time.seconds;
    };
    // The ionosphere manager's phases of a row (the geometry-free residual of the combination).
    seams.obsmngr_observation = [](EstimatorRun* run, const ObsRecord* row, std::uint8_t kind, std::uint8_t frequency,
                                   double* value, double* variance) -> std::int16_t {
        if (!run || !run->obs_manager || !row) return -1;
        // Kind goes into the low byte and frequency into the high byte: L1 phase, kind 4 and
        // frequency 1, becomes 4 + 256 = 260. Any failure of the lookup is reported as -1.
        const auto type = static_cast<std::uint16_t>(kind | (frequency << 8));
        return obs_value(run->obs_manager, row, type, false, false, value, variance) == 0 ? 0 : -1;
    };
}

namespace {
// Its constructor fills the hooks during static initialisation, so runs created later get the full
// observation manager and not the zeroed one. After the hooks are reset,
// estimator_install_observation_seams has to be called again.
const struct ObservationSeamsInstaller {
    ObservationSeamsInstaller() { estimator_install_observation_seams(); }
} kObservationSeamsInstaller;
}  // namespace
