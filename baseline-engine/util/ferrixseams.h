#pragma once
// What the engine's modules ask of modules that come later: the observables database and the
// phase store. Each entry is empty until the module that owns the call fills it when the engine is
// loaded; while it is empty the caller behaves as the entry's comment says (mostly: as if no
// database were open). Tests script the entries. The owner fills its entries and removes nothing
// else.
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The query form of one observation file of the observables database (400 bytes).
struct ObsFileInfo {
    char path[256];
    GpsTime start;
    GpsTime end;
    std::uint8_t l1Svs[32];
    std::uint8_t l2Svs[32];
    float firstInterval;
    float secondInterval;
    std::uint32_t id;
    std::uint32_t epochCount;
    std::uint8_t l1SvCount;
    std::uint8_t l2SvCount;
    std::uint8_t l1Observables;
    std::uint8_t l2Observables;
    std::int32_t segmentCounters[5];
    std::uint32_t fileFlags;
};
static_assert(offsetof(ObsFileInfo, start) == 256);
static_assert(offsetof(ObsFileInfo, end) == 272);
static_assert(offsetof(ObsFileInfo, firstInterval) == 352);
static_assert(offsetof(ObsFileInfo, id) == 360);
static_assert(offsetof(ObsFileInfo, segmentCounters) == 372);
static_assert(offsetof(ObsFileInfo, fileFlags) == 392);
static_assert(sizeof(ObsFileInfo) == 400);

// Observable kind bits of mcqobs_observables, one set for L1 and one for L2.
inline constexpr std::uint8_t OBS_KIND_HALF_PHASE = 1;
inline constexpr std::uint8_t OBS_KIND_FULL_PHASE = 2;
inline constexpr std::uint8_t OBS_KIND_CA_CODE = 4;
inline constexpr std::uint8_t OBS_KIND_P_CODE = 8;

// The observables database's error code for "no observations".
inline constexpr std::int32_t MCDB_ERROR_NO_OBSERVATIONS = 26;

struct FerrixSession;
struct FerrixSolution;

// One item of the kinematic network plan: its two observation files, its span, and how many
// vectors and span pairs it holds.
struct KinPlanItem {
    std::uint32_t files[2];
    GpsTime start;
    GpsTime end;
    std::int32_t vectors;
    std::int32_t spanPairs;
};

// One kinematic entry of a session's result list: the vector, its stored solution, the part kind
// (1 for a solution entry, the pair's kind for a pair entry), whether it is a pair entry, the
// vector's two observation files and the solution number naming its result file.
struct KinResultItem {
    std::int32_t vectorId;
    std::int32_t solutionId;
    std::int32_t partKind;
    int pair;
    std::uint32_t files[2];
    std::uint32_t number;
};

// A solution stored in the project between two stations, oriented from the first station asked
// for to the second: the names of its two points, its solution code, the observation files owning its two occupations, its
// span, its two quality figures (the larger first, then the smaller second, is preferred) and
// its vector.
struct ProjectSolution {
    char names[2][21];  // the points of the first and second station asked for
    std::int32_t code;
    std::uint32_t owners[2];
    GpsTime start;
    GpsTime end;
    double quality[2];
    double vector[3];
};

struct FerrixSeams {
    // ---- observables database (the observation reading modules)
    // Nonzero while a database is open. Empty: none is open.
    std::function<int()> mcdb_is_open;
    // The code of the database's last error (0 for none). Empty: 0.
    std::function<std::int32_t()> mcdb_error_code;
    // The number of observation files. Empty: 0.
    std::function<std::int16_t()> mcqcdb_count;
    // The ids of all observation files into ids (room for the count) and their number into n;
    // 0 or -1. Empty: -1.
    std::function<std::int16_t(std::uint32_t* ids, std::int16_t* n)> mcqcdb_list;
    // The records of the files with these ids, slot i for ids[i]; 0 or -1. Empty: -1.
    std::function<std::int16_t(const std::uint32_t* ids, std::int16_t n, ObsFileInfo* out)> mcqcdb_read_selected;
    // Loads the epochs of the files over the window; 0 or -1. Empty: -1.
    std::function<std::int16_t(const GpsTime* start, const GpsTime* end, const std::uint32_t* ids, std::int16_t n)>
        mcepocio_load_epochs;
    // The observable kinds of the loaded epochs (OBS_KIND_ bits) for L1 and L2; 0, or -1 with the
    // database's error code set. Empty: -1.
    std::function<std::int16_t(std::uint8_t* l1, std::uint8_t* l2)> mcqobs_observables;

    // ---- phase store
    // The satellites observed in the files over the window (counted with the elevation mask 0):
    // bit n-1 of the mask for satellite n; 0 or -1. Empty: -1.
    std::function<std::int16_t(const GpsTime* start, const GpsTime* end, const std::uint32_t* ids, std::int16_t n,
                               std::uint32_t* svMask)>
        ph_observed_svs;
    // Nonzero when the phase store marks the satellite (1..32) usable: its health flag, not the use
    // switch that the applied controls set. Empty: every one is.
    std::function<int(std::int16_t sv)> ph_sv_healthy;

    // ---- processing control
    // The half-cycle switch of the code baseline, from the observables database's settings at
    // each open (1 on, 0 off). Empty: the setting is not handed on.
    std::function<void(int on)> control_set_half_cycle;
    // The float search switch of the estimator, from the same settings (1 unless "FALSE").
    // Empty: the setting is not handed on.
    std::function<void(int on)> control_float_search_hook;

    // ---- batch observation file list (session application)
    // Appends the file to the batch observation file list (id 0: the next running number);
    // 0 or -1. Empty: -1.
    std::function<std::int16_t(const char* fileName, std::uint32_t id)> bchcdb_add;
    // The full names of the entries of the batch observation file list into names; 0, or -1 when
    // there is no list. Empty: -1.
    std::function<std::int16_t(std::vector<std::string>* names)> bchcdb_names;
    // Sets the ignore-errors flag of the session application. Empty: nothing.
    std::function<void(int value)> bchcdb_set_ignore_errors;

    // ---- the processing run (run driver; filled with ferrixcomm_install_seams at load)
    // Runs the session on the worker thread, inside the engine window's message handling, and
    // answers the exit code (0 success, 1 cancelled, else an error code): ferrixcomm_run_session.
    // Empty: the run logs "run driver missing" and ends with exit code 101.
    std::function<int(FerrixSession* session)> run_session;
    // The end-of-run clean-up, when the engine window goes: ferrixcomm_end_run. Empty: nothing.
    std::function<void()> run_cleanup;
    // Builds the hand-over record of a stored solution (kind 1 stored, 2 kinematic) for the host,
    // who frees it with ferrix_FreeSolution; null when it cannot be built:
    // ferrixcomm_build_solution. Empty: nothing is handed over.
    std::function<FerrixSolution*(std::int32_t solution, int kind)> build_solution;

    // ---- kinematic vector table (kinematic control)
    // The stationary segment pairs of the planned kinematic vectors. Empty: 0.
    std::function<std::int32_t()> kinvect_count_static_pairs;
    // Nonzero when a slot's own id or one of its solutions' numbers is the solution number.
    // Empty: no slot knows it.
    std::function<int(std::uint32_t solutionNumber)> kinvect_knows_number;
    // For a vector of the table: the ordinal (from 1) of the solution among its parts of the kind,
    // 0 when it is not among them, into *ordinal; nonzero when the vector is in the table.
    // Empty: no vector is in the table.
    std::function<int(std::int32_t vectorId, std::int32_t solutionId, int partKind, std::int32_t* ordinal)>
        kinvect_part_index;

    // The kinematic table's entries for a session's result list: one per solution entry of kind 2
    // of each vector, then one per pair entry. Empty: none.
    std::function<std::vector<KinResultItem>()> kinvect_result_items;
    // The items of the kinematic network plan. Empty: none.
    std::function<std::vector<KinPlanItem>()> kinqry_plan_items;
    // The solution the kinematic table reports for the vector of a stored solution (0: none).
    // Empty: 0.
    std::function<std::uint32_t(std::uint32_t vectorId, std::uint32_t solutionId)> kinvect_reported_solution;
    // ---- user vectors (kinematic initialisation)
    // Adds a vector between two observation files at an epoch; 0 or -1. Empty: -1 (the vector is
    // not taken).
    std::function<int(const char* fromFile, const char* toFile, const GpsTime* time, const double* vector)>
        usrfbl_add_files;
    // Adds a vector between two stations; 0 or -1. Empty: -1.
    std::function<int(const char* from, const char* to, const double* vector)> usrfbl_add_stations;

    // ---- phase store (kinematic planning)
    // The spans of continuous common carrier-phase tracking (phase kind 1 L1, 2 L2) of the two
    // files over the window, in time order, into *spans; 0, or -1 when the phase context cannot be
    // made or its spans listed. Empty: -1.
    std::function<int(std::uint32_t file1, std::uint32_t file2, const GpsTime* start, const GpsTime* end, int kind,
                      std::vector<std::pair<GpsTime, GpsTime>>* spans)>
        ph_common_phase_spans;

    // ---- project database solutions (kinematic initialisation)
    // The solutions stored in the project between the two stations into *out; 0, or -1 when they
    // cannot be listed. Filled by the project database solutions (pdbsol_previous_solutions) when
    // the engine is loaded. Empty: none are stored.
    std::function<int(const char* from, const char* to, std::vector<ProjectSolution>* out)> pdbsol_previous_solutions;

    // ---- project database lock (kinematic control)
    // Takes the project database lock in the mode for the caller's lock word; 0 granted. Empty:
    // granted.
    std::function<std::int32_t(std::int32_t mode, std::int32_t* lockWord)> pdblocks_lock;
    // Releases the lock of the caller's lock word; 0. Empty: nothing, 0.
    std::function<std::int32_t(std::int32_t* lockWord)> pdblocks_unlock;

    // ---- time (earth orientation, result output)
    // GPS minus UTC in seconds at 00:00 UTC of the day, from the data engine's leap second table
    // (which carries the rows of the computer's settings). Filled by the baseline processing
    // library when it is loaded. Empty: the engine's own list (util/leapseconds.h).
    std::function<double(int year, int month, int day)> gps_minus_utc;
};

// The engine's entries (one set per process).
FerrixSeams& ferrix_seams();
// Empties every entry (tests).
void ferrix_seams_reset();
