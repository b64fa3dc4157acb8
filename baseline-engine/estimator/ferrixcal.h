#pragma once
// The estimator's slip report, variance test and antenna calibration output (module ferrixutil):
// the slip decision of an epoch-differenced residual, the chi-square test of the variance factor,
// the binary calibration records "l1.cal" and "l2.cal" and the text correction tables
// "ferrix%02d.pct" in the run's data folder.
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct EstimatorRun;
struct RunBaseline;
struct RunObservable;

// The decision for one residual (metres) of an observable of the combination: whether it is a
// slip and the value reported (cycles for 1, 2, 4 and 5, else the residual).
struct SlipDecision {
    bool slip;
    double value;
};
SlipDecision slip_decision(std::uint8_t combination, double residual, double cycleLength, double obsRms, double cutoff,
                           int storeModeTwo);

// The slip check of one epoch-differenced observation: a known break of an arc, or a slip that
// is flagged in the set's context (and for the combinations in the L1 and L2 maps). 0 or 12.
std::int16_t slip_check(EstimatorRun* run, RunBaseline* baseline, RunObservable* observable, const GpsTime* from,
                        const GpsTime* to, const std::uint8_t svPair[2], double residual, std::int32_t* handled);

// The screening of the suspect observations of one epoch after the state update: for each row
// whose flag is set, a phase observable's residual goes to slip_check; any other observable (or
// a phase residual that is not a slip) is rejected from the epoch's record when observation
// editing is on outside on-the-fly initialisation (text 29103, the observable's edit count). 0,
// 12, or slip_check's failure.
struct ObsVectorEntry;
std::int16_t epoch_residual_screen(EstimatorRun* run, RunBaseline* baseline, std::int16_t observableIndex,
                                   std::uint16_t count, const ObsVectorEntry* rows, const std::int32_t* suspect);

// The reference variance test of the result writers. 0.
std::int16_t variance_factor_test(const EstimatorRun* run, double factor, std::int32_t dof, std::int32_t* accepted,
                                  double* limit, double* probability);

// One calibration record of a station (3640 bytes, little-endian).
inline constexpr std::size_t ANTCAL_RECORD_SIZE = 3640;
inline constexpr int ANTCAL_MAX_COEFFICIENTS = (ANTCAL_RECORD_SIZE - 112) / 8;
struct AntCalRecord {
    char reference_antenna[41];
    char calibrated_antenna[41];
    std::uint8_t azimuth_order;
    std::uint8_t elevation_order;
    std::uint8_t frequency;
    double mean_offset[3];  // north, east, up (m)
    std::uint16_t coefficient_count;
    double coefficients[ANTCAL_MAX_COEFFICIENTS];
};
void antcal_record_encode(const AntCalRecord& record, std::uint8_t out[ANTCAL_RECORD_SIZE]);
// The coefficient count is the caller's (the file does not hold it).
void antcal_record_decode(const std::uint8_t in[ANTCAL_RECORD_SIZE], std::uint16_t coefficientCount,
                          AntCalRecord* record);

// Writes the records to the path through a temporary file renamed into place; an old file stays
// when writing fails. 0 or 12.
std::int16_t antcal_write_record_file(const std::string& path, const AntCalRecord* records, std::size_t count);
// The calibration records of the pass's calibrated stations. 0, 12 or -1.
std::int16_t antcal_write_records(EstimatorRun* run);
// One correction table per calibrated station. 0 or 12.
std::int16_t antcal_write_tables(EstimatorRun* run, int bothFrequencies);
// The path of the next correction table in the directory: the counter moves on past every
// number whose file exists. Answers the number.
int antcal_next_table(const std::string& directory, std::string* path);
// The table counter of the engine (tests reset it).
void antcal_reset_state();
