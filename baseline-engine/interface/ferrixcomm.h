#pragma once
// The run driver (module "FERRIXCOMM"): what the engine window runs when a run starts. It prepares
// the log and the working files, creates a fresh observables database for the run, loads the
// session's receiver data into it, checks that files overlap, plans, applies the host's controls,
// writes a summary of the settings to the log and solves; every failure ends the run with an exit
// code. Also the end-of-run clean-up, the hand-over of a stored solution to the host, and what the
// writers ask of it.
//
// Names the processing control's descriptions use for the calls made here:
//   batch_prepare                  -> batch_init
//   session_register_files         -> session_load_batch_files
//   session_apply_station_data     -> session_apply
//   session_list_add               -> session_append
//   controls_build_engine_defaults -> derive_controls
//   ph_set_sv_usable               -> ph_sv_set_used
//   ph_rebuild_files               -> ph_rebuild_maps
//   statnet_store_stations         -> statnet_seed_points
//   statnet_solve                  -> statnet_process
//   testwin_solve                  -> statsv_process_slices
//   stblsol_drop_station           -> stblsol_point_remove
//   ph_remove_file                 -> ph_obsmp_delete_file
//   obsedit_drop_file              -> obsedit_remove_file
//   batch_is_conversion_run        -> batch_is_dat_conversion
//   kinnet_plan                    -> kinnet_build
//   kinnet_stage2                  -> kinnet_build_observed
//   kinnet_stage3                  -> kinnet_plan
//   kinnet_solve                   -> kinnet_process
//   kinnet_testwin_solve           -> kinnet_process_windows
#include <cstdint>
#include <vector>

struct FerrixSession;
struct FerrixSolution;
struct FerrixSolutionRow;
struct auto_control_t;

// Exit codes of a run.
inline constexpr int FERRIXCOMM_EXIT_CANCELLED = 1;
inline constexpr int FERRIXCOMM_EXIT_FAILED = 101;
inline constexpr int FERRIXCOMM_EXIT_NO_OVERLAP = 102;
// The run went through but handed no solution over: nothing was paired, or nothing solved.
inline constexpr int FERRIXCOMM_EXIT_NOTHING_SOLVED = 105;
inline constexpr int FERRIXCOMM_EXIT_SCHEMA = 196;
inline constexpr int FERRIXCOMM_EXIT_DISK = 198;
inline constexpr int FERRIXCOMM_EXIT_BATCH = 199;
inline constexpr int FERRIXCOMM_EXIT_LOG = 255;

// Runs the session; answers the exit code (0 success).
int ferrixcomm_run_session(FerrixSession* session);
// The end-of-run clean-up: the schema copy removed, the batch tables freed, the observables
// database closed and its files of the run removed, the log closed, the working folder the run
// changed put back.
void ferrixcomm_end_run();
// Takes the station's static solution on the file out of the run's point table (deleting its
// result file), then clears bits 0x02 and 0x08 of the station's flags when its solved position is
// valid and of position kind 90. 0, or -1 for a null name or a failure (traced).
int ferrixcomm_drop_station_solution(std::uint32_t fileId, const char* station);
// The hand-over record of a stored solution (kind 1, a row per vector) or of a kinematic one
// (kind 2, a row per epoch of the result file's last point solution) for notification 5, or null
// (traced).
FerrixSolution* ferrixcomm_build_solution(std::int32_t solutionId, int kind);
// The kinematic rows of the result file's last point solution, each a copy of the pattern (its
// names, occupations, first position and constant words) with one epoch: its time (the week from
// startWeek, one higher after each wrap of the seconds), type and frequency codes from the epoch's
// kind and selector bytes, vector, covariance mirrored into the full matrix, length, residual,
// precision and satellite count. An epoch count that the bytes left in the file cannot hold, or a
// record of another type among the epochs, fails: -1 (traced) and no rows.
int ferrixcomm_kinematic_rows(const char* path, const FerrixSolutionRow& pattern, std::int16_t startWeek,
                              std::vector<FerrixSolutionRow>* rows);
// The settings summary of the block in the log, each line also a status for the host: the window,
// the processing limits and models, the observables, the static and kinematic settings, the
// tests, the atmosphere models, the final solution and the satellites present and used.
void ferrixcomm_log_settings(const auto_control_t* controls);
// Fills the run thread's entries: the run, the clean-up and the hand-over (done at load).
void ferrixcomm_install_seams();

// The position kind a station gets when it is positioned through a solution of the type: 88 for
// type 1; kinds 90, 120, 124, 126 and 128 unchanged; for the kinds of the 160, 170, 180, 200 and
// 240 groups a kind by the type (2 to 6 and 8; 0 for type 7 or a type outside 2 to 8); 88 for any
// other kind. The result writers know it as obs_code_for_station.
std::int16_t ferrixcomm_derived_position_kind(std::int16_t kind, std::int16_t solutionType);
inline std::int16_t obs_code_for_station(std::int16_t kind, std::int16_t solutionType)
{
    return ferrixcomm_derived_position_kind(kind, solutionType);
}
