#pragma once
// What the estimator's run record, processing manager and ionosphere manager ask of estimator
// modules that come later: the iterative control's switches, the ambiguity sets and values, the
// station manager, the observation manager's observations and the result writers. Each entry is
// empty until its module fills it when the engine is loaded; while it is empty the caller behaves
// as the entry's comment says. Tests script the entries. The owner fills its entries and removes
// nothing else.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>
#include <functional>
#include <vector>

struct EstimatorRun;
struct RunBaseline;
struct RunObservable;
struct ObsRecord;
struct ObsManager;
struct StationEpochStore;

// One ambiguity span of an observable's ambiguity table as the result writers read it.
struct AmbiguitySpanRecord {
    std::uint8_t satellite;   // first byte of the table entry; '!' marks an entry not written
    std::int32_t sv_code;     // the span's satellite code
    GpsTime start;
    GpsTime end;
    std::int32_t state;
    std::int32_t fixed;
    std::int32_t written;
    double value;             // metres
    double variance;          // square metres
    double ratio;
};

// What an entry asks of a pass sequence: the progress range, the least-squares method, the
// observation editing, the troposphere request, the frequency (1 L1, 2 L2) and a trailing flag.
struct PassRequest {
    int progress_from;
    int progress_to;
    int method;
    int editing;
    int troposphere;
    int frequency;
    int flag;
};

// A pass sequence: 0 solved, -1 gave up, 10 nothing left to resolve, 11 cancelled, 12 failure.
using PassSequence = std::function<std::int16_t(EstimatorRun* run, std::uint32_t solutionNumber, const PassRequest& request)>;

struct EstimatorSeams {
    // ---- pass sequences of the entries. Empty: -1 (the pass gives up).
    PassSequence optimal_pass;
    PassSequence dual_frequency;
    PassSequence dual_frequency_iono;
    PassSequence single_frequency;
    PassSequence antenna_calibration;
    PassSequence code_pass;
    PassSequence kinematic_dual;
    PassSequence kinematic_single;

    // ---- iterative control
    // The swap-base switch and the slip cut-off from the settings. Empty: the control's own
    // switches (control_set_swap_base, control_set_slip_cutoff).
    std::function<void(int on)> control_set_swap_base;
    std::function<void(double cutoff)> control_set_slip_cutoff;
    // Nonzero when the half-cycle ambiguity switch is on. Empty: the control's switch
    // (control_half_cycle).
    std::function<int()> control_half_cycle;

    // ---- ambiguity sets and values
    // Frees the ambiguity sets of every observable of the run. Empty: nothing (no sets exist).
    std::function<void(EstimatorRun* run)> amb_free_sets;
    // Builds the pass's ambiguity sets; the largest arc deviation into *deviation. 0 or a status.
    // Empty: 0 with deviation 0 (no ambiguity parameters).
    std::function<std::int16_t(EstimatorRun* run, double* deviation)> amb_build_sets;
    // Lowers the ambiguity parameter indices above index k by shift. Empty: nothing.
    std::function<void(EstimatorRun* run, std::uint16_t k, std::uint16_t shift)> amb_renumber_parameters;
    // Takes the solved ambiguities into the sets. 0 or a status. Empty: 0.
    std::function<std::int16_t(EstimatorRun* run)> amb_update_from_solution;
    // The double-difference ambiguity (metres) of the satellite pair for the baseline's
    // observable at position index. 0 or a status. Empty: 0 with value 0.
    std::function<std::int16_t(EstimatorRun* run, RunBaseline* baseline, std::int16_t index, const std::int16_t* svPair,
                               double* value)>
        amb_dd_value;

    // The ambiguity spans of the baseline's observable, table entry by entry. 0 or a status.
    // Empty: none.
    std::function<std::int16_t(const EstimatorRun* run, const RunBaseline* baseline, std::int16_t obsIndex,
                               std::vector<AmbiguitySpanRecord>* spans)>
        amb_spans;

    // ---- observation manager
    // Creates the run's observation manager over its files, satellites and epoch count with the
    // run's differencing, ambiguity mode and kind and antenna switches. Null fails the set-up.
    // Empty: a plain manager record of the run's half-cycle mode (freed by the run).
    std::function<ObsManager*(EstimatorRun* run, std::int32_t epochCount)> obsmngr_create;
    // Frees a manager that obsmngr_create made. Empty: the plain record is freed.
    std::function<void(ObsManager* manager)> obsmngr_free;
    // The double difference of the row for observable kind and frequency, and its variance.
    // 0 or -1. Empty: -1 (no observation).
    std::function<std::int16_t(EstimatorRun* run, const ObsRecord* row, std::uint8_t kind, std::uint8_t frequency,
                               double* value, double* variance)>
        obsmngr_observation;
    // The seconds of week of the manager's current epoch. Empty: 0.
    std::function<double(EstimatorRun* run)> obsmngr_epoch_seconds;

    // ---- station manager
    // The station epoch store of the run for the epoch count; null fails the set-up. Empty: the
    // station manager's store (stat_create, freed by stat_store_free).
    std::function<StationEpochStore*(EstimatorRun* run, std::int32_t epochCount)> stat_create;
    std::function<void(StationEpochStore* store)> stat_free;
    // Every station's position precision (static runs). Empty: the station manager's
    // (stat_position_precision).
    std::function<void(EstimatorRun* run)> stat_position_precision;
    // Recomputes the baseline's a-priori length and raises the run's largest. Empty: the station
    // manager's (stat_baseline_length).
    std::function<void(EstimatorRun* run, RunBaseline* baseline)> stat_baseline_length;

    // ---- result writers
    // The solution summary in the log. 0 or a status. Empty: the log report (logmngr).
    std::function<std::int16_t(EstimatorRun* run)> log_solution_summary;
    // Stores the solution in the observables database; its record number into *solutionId. 0 or
    // a status. Empty: the database output (dbout_write_solution).
    std::function<std::int16_t(EstimatorRun* run, std::uint32_t solutionNumber, std::uint32_t* solutionId)>
        store_solution;
    // Appends the static result records (modes 1-3) to the result file of the solution number.
    // 0 or a status. Filled by the result file output (ssfout_write_solution,
    // ssfout_install_seams) when the engine is loaded. Empty: -1.
    std::function<std::int16_t(EstimatorRun* run, std::uint32_t solutionNumber)> write_static_result;
    // Appends the kinematic result records (modes 4 and 6), as above. 0 or a status. Filled by the
    // kinematic vector output (sskout_write_vectors, sskout_install_seams). Empty: -1.
    std::function<std::int16_t(EstimatorRun* run, std::uint32_t solutionNumber)> write_kinematic_result;
};

// The estimator's entries (one set per process).
EstimatorSeams& estimator_seams();
// Empties every entry (tests).
void estimator_seams_reset();
