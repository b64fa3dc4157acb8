#pragma once
// The record of one estimation (module ferrixutil): one static baseline, one kinematic span or one
// station's absolute position, with its files, baselines and the parameter layout and
// least-squares state of the current pass. The processing entries create it, run their passes on
// it and free it; every estimator module reads and writes its fields by these names. The result
// writers know it as SolutionContext.
//
// Failures are traced with the module name "ferrixmngr"; the run's last error goes to the
// observables database's error record (mcdb_last_error).
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct EngineMatrix;
struct LsqState;
struct ObsManager;
struct AmbiguitySet;
struct StationEpochStore;

// Processing modes: 1 static baseline (and absolute position), 2 static with every station held
// fixed, 3 a kinematic control segment with one final pass, 4 kinematic, 5 on-the-fly
// initialisation, 6 continuous kinematic. 1-3 are the static family, 4-6 the kinematic family.
inline constexpr std::uint16_t RUN_MODE_STATIC = 1;
inline constexpr std::uint16_t RUN_MODE_STATIC_FIXED = 2;
inline constexpr std::uint16_t RUN_MODE_SEGMENT = 3;
inline constexpr std::uint16_t RUN_MODE_KINEMATIC = 4;
inline constexpr std::uint16_t RUN_MODE_OTF = 5;
inline constexpr std::uint16_t RUN_MODE_CONTINUOUS = 6;
inline bool run_static_family(std::uint16_t mode) { return mode >= 1 && mode <= 3; }
inline bool run_kinematic_family(std::uint16_t mode) { return mode >= 4 && mode <= 6; }

// Parameter flags of an observable.
inline constexpr std::uint32_t PARAM_COORDINATES = 0x01;
inline constexpr std::uint32_t PARAM_DOPPLER = 0x02;
inline constexpr std::uint32_t PARAM_RESERVED = 0x04;
inline constexpr std::uint32_t PARAM_AMBIGUITIES = 0x08;
inline constexpr std::uint32_t PARAM_IONOSPHERE = 0x10;
inline constexpr std::uint32_t PARAM_ZENITH_DELAYS = 0x20;
inline constexpr std::uint32_t PARAM_ANTENNA_CALIBRATION = 0x40;

// Observable kinds (first byte of an observable) and combinations (second byte).
inline constexpr std::uint8_t OBSKIND_CODE = 2;
inline constexpr std::uint8_t OBSKIND_PHASE = 4;
inline constexpr std::uint8_t OBSKIND_PHASE_MINUS_CODE = 5;
inline constexpr std::uint8_t COMB_L1 = 1;
inline constexpr std::uint8_t COMB_L2 = 2;
inline constexpr std::uint8_t COMB_WIDE_LANE = 4;
inline constexpr std::uint8_t COMB_NARROW_LANE = 5;
inline constexpr std::uint8_t COMB_IONO_FREE = 6;
inline constexpr std::uint8_t COMB_IONO_RESIDUAL = 7;

// The frequency of a combination byte: 1, 2, 4 to 7 as they stand; the phase-minus-code variants
// 8 to 23 come in fours per frequency (L1, L2, wide lane, narrow lane).
std::uint8_t combination_frequency(std::uint8_t combination);
// Metres per cycle of the combination; 1 for the ionosphere residual and anything unknown.
double combination_cycle_length(std::uint8_t combination);

// Twelve entries of the observation tracking: a satellite count and an observation count each.
// Entry 4 is L2 full-cycle phase, entry 5 L2 half-cycle phase.
struct TallyEntry {
    std::uint8_t sv_count;
    std::uint32_t obs_count;
};
struct ObservableTally {
    TallyEntry entry[12];
};
inline constexpr int TALLY_L2_FULL_PHASE = 4;
inline constexpr int TALLY_L2_HALF_PHASE = 5;

struct RunFile {
    FerrixReceiverDescription receiver;
    std::uint16_t antenna_type;
    double phase_center_l1[3];
    double phase_center_l2[3];
    std::uint32_t file_id;
    std::uint16_t file_ordinal;
    GpsTime span_start;
    GpsTime span_end;
    double sampling_interval;
    std::uint8_t reference_sv;
    std::uint16_t file_sv_count;
    std::uint8_t* file_sv_list;            // owned
    ObservableTally tally;
    std::uint16_t position_param;          // 1-based; 0: coordinates not estimated
    std::uint16_t tropo_param;             // 1-based; 0: none
    std::uint16_t tropo_interval_index;
    std::uint16_t tropo_interval_count;
    double tropo_interval_length;
    std::uint16_t antcal_param;            // 1-based; 0: none
    EngineMatrix* apriori_vector;          // owned, (3 + zenith intervals) x 1
    EngineMatrix* apriori_covariance;      // owned, square of the same size
    double apriori_geodetic[3];
    double epoch_value;
    double epoch_max;
    // The receiver's code quality values of L1 C/A, L1 P, L2 C and L2 P code: 0.5 or more makes
    // that code unusable for the code choice of the passes (0 while the receiver gives none).
    double code_quality[4];
};

struct RunObservable {
    std::uint8_t observable[2];            // kind, combination
    double cycle_length;
    std::uint32_t obs_param_flags;
    AmbiguitySet* ambiguities;             // owned
    std::uint8_t iono_kind;
    double iono_coefficient;
    double iono_coefficient_sq;
    std::int32_t n_obs;
    std::int32_t n_edited;
    double cofactor_sum;
    double residual_sum_sq;
    double obs_rms;
    double epoch_sum_sq;
    std::uint8_t epoch_count;
    std::uint8_t fixed_sv_count;
};

inline constexpr int RUN_MAX_OBSERVABLES = 6;

struct RunBaseline {
    std::int32_t baseline_active;
    RunFile* base_file;                    // borrowed
    RunFile* rover_file;                   // borrowed
    GpsTime span_start;
    GpsTime span_end;
    std::uint8_t reference_sv;
    std::uint16_t baseline_sv_count;
    std::uint8_t* baseline_sv_list;        // owned
    ObservableTally tally;
    std::uint16_t observable_count;
    RunObservable observables[RUN_MAX_OBSERVABLES];
    std::uint32_t baseline_param_flags;
    std::uint8_t baseline_iono;
    double apriori_length;
    std::int16_t combination_obs_index[2];
};

struct RunPair {
    std::uint32_t base;
    std::uint32_t rover;
};

struct EstimatorRun {
    auto_control_t controls;
    GpsTime span_start;
    GpsTime span_end;
    GpsTime span_mid;
    std::uint16_t file_count;
    RunFile* files;                        // owned
    std::uint32_t* file_ids;               // owned, room for 2 x pair count
    double epoch_interval;
    std::uint32_t reference_file_id;
    std::int16_t reference_position_type;
    RunFile* reference_file;               // borrowed
    std::uint16_t sv_count;
    std::uint8_t* sv_list;                 // owned, closed by 33
    std::uint16_t baseline_count;
    RunBaseline* baselines;                // owned
    RunPair* pairs;                        // owned
    double max_baseline_length;
    std::int16_t lsq_mode;
    double convergence_tolerance;
    std::uint16_t differencing;
    std::int16_t pass_option;
    std::int32_t store_mode_two;
    std::int16_t amb_kind;
    std::uint16_t processing_mode;
    ObsManager* obs_manager;               // owned
    StationEpochStore* statistics;         // owned
    std::uint32_t param_flags;
    std::uint8_t iono_estimated;
    EngineMatrix* apriori_values;          // owned
    EngineMatrix* apriori_weights;         // owned
    EngineMatrix* work_matrix;             // owned
    LsqState* lsq;                         // owned
    EngineMatrix* lsq_params;              // borrowed from lsq: members 1, 3, 5, 8, 4, 6
    EngineMatrix* lsq_covariance;
    EngineMatrix* lsq_design;
    EngineMatrix* lsq_design_alt;
    EngineMatrix* lsq_residuals;
    EngineMatrix* lsq_obs_cofactor;
    std::int32_t* param_obs_counts;        // owned
    double apost_variance;
    std::int32_t dof;
    double covariance_scale;
    void* amb_search;
    std::uint8_t amb_combination[2];
    std::int32_t fixed_l1;
    std::int32_t fixed_l2;
    double fix_ratio;
    std::uint8_t pass_kind;
    std::uint16_t solution_type;
    std::int32_t partial_observables;
    // Set for a kinematic span whose rover's events are positioned from its solution.
    std::int32_t event_flag;
    std::uint16_t best_solution_type;
    std::uint32_t solution_id;
    std::uint16_t antcal_coef_count;
    std::int32_t antenna_orientation[3];
    // The antenna calibration fit orders in force (after clamping); 0 without calibration.
    std::uint16_t antcal_elevation_order;
    std::uint16_t antcal_azimuth_order;
    // The two observation manager switches: apply the antenna model, and the one antenna
    // calibration turns off.
    std::int32_t apply_antenna_model;
    std::int32_t second_antenna_switch;
    // 1 once the run's epochs are loaded into the observables database (released with the run).
    std::int32_t epochs_loaded;
};

// The result writers' name for the run.
using SolutionContext = EstimatorRun;

// The semi-axes of the ellipsoid the estimator uses for its geodetic positions.
inline constexpr double RUN_ELLIPSOID_A = 6378137.0;
inline constexpr double RUN_ELLIPSOID_B = 6356752.3142;

// A zeroed run with a copy of the controls (the engine's current block when null); null without
// memory.
EstimatorRun* estimator_run_alloc(const auto_control_t* controls);
// Releases the run and everything it owns; a null run is accepted. 0.
std::int16_t estimator_run_free(EstimatorRun* run);
// The set-up's exit on failure: records the code, "ferrixmngr" and the line as the last error,
// traces when the code is not 0, frees the run and answers null.
EstimatorRun* estimator_run_fail(EstimatorRun* run, std::int32_t errorCode, int line);

// A new run for the pairs (base file id, rover file id; a base id 0 makes a one-file run) over
// the span, or null with the last error recorded (estimator_run_fail): 47 without memory or
// without an observation manager, 38 for an unknown phase model; when the epochs, the files or the
// baselines cannot be set up, the loader's own error code or 12 (the failing step traced); 12 with
// an error line when the logging intervals have no common multiple below 1e6 s. A null controls block copies the engine's current block; an
// epoch interval of 0 takes the least common multiple of the files' logging intervals.
// Fills the estimator entries for the observation manager (obsmngr_create over the run's files,
// satellites and differencing, obsmngr_free, the current epoch's seconds); done when the engine
// is loaded, again by tests after estimator_seams_reset.
void estimator_install_observation_seams();
EstimatorRun* estimator_run_create(const auto_control_t* controls, GpsTime spanStart, GpsTime spanEnd,
                                   std::uint32_t referenceFileId, std::uint16_t pairCount, const RunPair* pairs,
                                   std::uint16_t processingMode, double epochInterval, std::uint16_t differencing);
// Set-up step 7: the distinct non-zero file ids of the pairs, base before rover, into the run's
// file_ids (room for 2 x pair count); the pairs are copied. 0, or 47 without memory.
std::int16_t run_collect_file_ids(EstimatorRun* run, std::uint16_t pairCount, const RunPair* pairs);
// The run's files (receiver, span, satellites, zenith intervals, a-priori position) and
// baselines. 0, or 12.
std::int16_t run_files_setup(EstimatorRun* run);
std::int16_t run_baselines_setup(EstimatorRun* run, std::uint16_t pairCount, const RunPair* pairs);

// Set-up steps 2 to 5: the FERRIX settings of pelmora.ini (SwapBase, SlipCutoff,
// AntennaOrientation, TropoModel, AntCalibrate), the antenna calibration orders, the zenith
// delay interval outside test mode and the kinematic override of held stations. 0.
std::int16_t run_controls_setup(EstimatorRun* run);
// The weight of the zenith delays of a file (Za, Zr of section FERRIX) inverted into its a-priori
// covariance at rows and columns first .. first + N - 1 (0-based). 0, or 12 when the inversion
// fails.
std::int16_t tropo_zenith_constraints(EstimatorRun* run, RunFile* file, std::uint16_t first);
// The ambiguity mode decision of a baseline from its tally: mode 2 with kind 5 when the
// half-cycle switch is on or half-cycle L2 phase exceeds a fifth of full-cycle, else mode 1 with
// kind 3; the phase store takes it. Answers the mode.
std::int32_t run_decide_ambiguity_mode(const ObservableTally* tally);
// The set-up's ambiguity combinations from the controls' phase model and the first baseline's
// a-priori length. 0, or 38 for an unknown phase model.
std::int16_t run_ambiguity_combinations(EstimatorRun* run);
// The number of epochs of the run: (end - start) / interval rounded, plus 2.
std::int32_t run_epoch_count(const EstimatorRun* run);

// Settings file and section the set-up reads.
inline constexpr const char* FERRIX_SETTINGS_FILE = "pelmora.ini";
inline constexpr const char* FERRIX_SETTINGS_SECTION = "FERRIX";
