#pragma once
// The station manager's epoch records (module statmngr): for every processed epoch of a run one
// record with each station's state (the tide displacement of a static run; the position,
// covariance, clock and quality of a kinematic one) and the satellites seen. The records go to the
// observables database's ".mod" work file so that later sweeps and the result writers walk the
// epochs again (first, next, last, previous, or the record of a time).
//
// Record layout (little-endian throughout): the epoch time (GpsTime: week i16 at 0, seconds f64
// at 8) in 16 bytes, then one station block per file in the run's file order.
//   static block (16 bytes): u16 satellite entries at 0; tide displacement X, Y, Z as 3 x f32 at 4
//   kinematic block (72 bytes): i16 clock term in microseconds at 0 (the receiver's clock offset
//     referred to the epoch's time: less the lead of its time tag over the epoch's, so that the
//     epoch's time minus the term is the receiver's observation time); position 3 x f64 at 8;
//     covariance XX, YX, YY, ZX, ZY, ZZ as 6 x f32 at 32; f32 quality at 56, code precision at 60,
//     position precision at 64; u32 status at 68 (bits 0-3 entries, 4-7 residual count, 8-11
//     solution class, 12-14 combination)
//   then 32 bytes per satellite entry for min(sv_count, 12) entries: u8 satellite at 0, u8 flags at
//     1 (bit 0 position present), satellite position 3 x f64 at 8.
//
// Operations return 0, 12 (traced "statmngr") or -1 where noted.
#include "baseline-engine/util/gpstime.h"

#include <cstdint>

struct BFile;
struct EstimatorRun;
struct RunBaseline;
struct RunFile;

inline constexpr std::int32_t STAT_STATIC_BLOCK = 16;
inline constexpr std::int32_t STAT_KINEMATIC_BLOCK = 72;
inline constexpr std::int32_t STAT_SAT_ENTRY = 32;
inline constexpr std::int32_t STAT_MAX_SAT_ENTRIES = 12;
inline constexpr std::int32_t STAT_RECORD_HEAD = 16;
// Steps of stat_move and stat_epoch_begin.
inline constexpr int STAT_FIRST = 0;
inline constexpr int STAT_NEXT = 1;
inline constexpr int STAT_LAST = 2;
inline constexpr int STAT_PREVIOUS = 3;

// The computed flag of a satellite model: not yet this epoch, computed, or failed (the
// satellite's groups are left out of the epoch).
inline constexpr std::uint32_t SAT_MODEL_PENDING = 0;
inline constexpr std::uint32_t SAT_MODEL_COMPUTED = 1;
inline constexpr std::uint32_t SAT_MODEL_FAILED = 2;

// Text logged at level 98 when a satellite's model fails at an epoch (file, satellite, seconds).
inline constexpr std::uint16_t STAT_TEXT_MODEL_FAILED = 58250;

// One station's satellite model of the current epoch.
struct SatModel {
    std::uint32_t computed;
    double range;
    double range_partials[3];
    double tropo_delay;
    double wet_mapping;
    double iono_delay;
    double antenna_term;
    double azimuth;    // rad, from north through east
    double elevation;  // rad
    double* antcal_partials;  // owned, antcal_coef_count values
};

// The model of one observation group (one single or double difference) of the epoch.
struct GroupModel {
    double range_diff;
    double base_partials[3];
    double rover_partials[3];
    double tropo_diff;
    double base_tropo_partial;
    double rover_tropo_partial;
    double iono_diff;
    double antenna_diff;
    double* antcal_partials;  // owned, antcal_coef_count values
};

struct StationEpochStore {
    std::uint16_t store_file_count;
    std::int32_t block_size;
    std::uint32_t record_size;
    GpsTime first_epoch;
    GpsTime last_epoch;
    std::int32_t record_count;
    std::int32_t record_index;  // -1 before the first
    std::uint16_t sweep_count;
    std::uint8_t* prev_record;
    std::uint8_t* cur_record;
    std::uint16_t group_count;
    GroupModel* prev_groups;
    GroupModel* cur_groups;
    // Per group of the previous and the current epoch: 1 modelled, 0 left out (a satellite
    // without a position, room or model; a receiver the differencing level needs is absent).
    std::uint8_t* prev_group_ok;
    std::uint8_t* cur_group_ok;
    std::uint16_t sat_model_count;  // per file (the run's sv_count)
    SatModel** sat_models;          // per file
    std::uint16_t antcal_count;
    BFile* record_file;
    std::int32_t quality_epochs;
};

// The kinematic name of the store the result writers use.
using KinEpochStore = StationEpochStore;

// ---- the station blocks, decoded
struct StatSatEntry {
    std::uint8_t satellite;
    std::uint8_t flags;  // bit 0: position present
    double position[3];
};
struct StatStaticBlock {
    std::uint16_t entries;
    float tide[3];
};
struct StatKinematicBlock {
    std::int16_t clock_us;
    double position[3];
    float covariance[6];
    float quality;
    float code_precision;
    float position_precision;
    std::uint32_t status;
};

// The block size of a run of the mode and satellite count (sv_count), and the record size.
std::int32_t stat_block_size(std::uint16_t processingMode, std::uint16_t svCount);
std::uint32_t stat_record_size(std::uint16_t fileCount, std::int32_t blockSize);

void stat_put_time(std::uint8_t* record, const GpsTime& time);
GpsTime stat_get_time(const std::uint8_t* record);
void stat_put_static_block(std::uint8_t* block, const StatStaticBlock& value);
StatStaticBlock stat_get_static_block(const std::uint8_t* block);
void stat_put_kinematic_block(std::uint8_t* block, const StatKinematicBlock& value);
StatKinematicBlock stat_get_kinematic_block(const std::uint8_t* block);
// Entry i of a block whose head is headSize bytes.
void stat_put_sat_entry(std::uint8_t* block, std::int32_t headSize, int i, const StatSatEntry& value);
StatSatEntry stat_get_sat_entry(const std::uint8_t* block, std::int32_t headSize, int i);
// A receiver clock offset in seconds as whole microseconds, halves away from zero, held to the
// 16-bit range.
std::int16_t stat_clock_microseconds(double seconds);
// The status word of a kinematic block.
std::uint32_t stat_pack_status(unsigned entries, unsigned residuals, unsigned solutionClass, unsigned combination);

// The start of file k's block in a record of the store.
std::uint8_t* stat_block(StationEpochStore* store, std::uint8_t* record, int k);
// The head size of the run's blocks (16 static family, 72 kinematic family).
std::int32_t stat_block_head(const EstimatorRun* run);
// Finds the satellite's entry in file k's block of the current record, adding it with the
// position when absent; the entry's index, or -1 without a position or when the block is full.
int stat_sat_entry(EstimatorRun* run, int k, std::uint8_t satellite, const double* position);

// ---- the store
// The store of the run for the epoch count, also kept in the run's statistics; null (traced) on
// failure. The record file is the database's ".mod" work file, made empty.
StationEpochStore* stat_create(EstimatorRun* run, std::int32_t epochCount);
// Releases the run's store, its file closed and deleted; the run's field cleared.
void stat_free(EstimatorRun* run);
void stat_store_free(StationEpochStore* store);
// Reads the first, next, last or previous record into cur_record; -1 past either end or when the
// read fails.
std::int16_t stat_move(EstimatorRun* run, int step);
// Appends the current record as a new epoch at the time (first_epoch, last_epoch, the counts
// kept); 12 when it cannot be written.
std::int16_t stat_append_record(EstimatorRun* run, const GpsTime& time);
// Writes the current record back at record_index; 12 when it cannot be written.
std::int16_t stat_write_current(EstimatorRun* run);
// Makes the record of the time current (previous record and groups take the current ones): -1
// when no record has the time or the walk takes more than 1000 steps.
std::int16_t stat_seek_record(EstimatorRun* run, const GpsTime& time);
// Writes the cached records to the record file so that other readers see them; the store goes on
// reading and writing it. 12 (traced) when the file cannot be written or opened again.
std::int16_t stat_flush(EstimatorRun* run);

// ---- the epoch models
// Prepares the models of the observation manager's current epoch for a step (STAT_FIRST ...):
// the first and last steps begin a sweep. The first sweep zeroes the current record and computes
// a new one; later sweeps read the record of the step and recompute its models. At the
// epoch-differenced levels (4, 6, 7, 8) the next and previous steps keep the current record and
// groups as the previous ones (the first and last steps zero them). 0; the read's -1; 12 when the
// record's time (or the previous record's) is not the manager's epoch.
std::int16_t stat_epoch_begin(EstimatorRun* run, int step, int writeBack);
// Makes the record of the time current and recomputes its models (the quality count restarts):
// -1 when no record has the time, 12 when the models cannot be written.
std::int16_t stat_seek(EstimatorRun* run, const GpsTime& time, int writeBack);
// The station states and group models of the epoch, then the current record written at its
// index. newEpoch: a new record at the manager's epoch (the counts and times of the store kept).
// update: the kinematic blocks take the current solution. writeBack: the solution takes the
// blocks' positions instead of being constrained to them. A satellite whose model fails (no
// ionosphere coefficients, a troposphere model below its lowest elevation) is logged at level 98
// and its groups left out; the others are modelled. 0, or 12 when the record cannot be written.
std::int16_t stat_epoch_models(EstimatorRun* run, int newEpoch, int update, int writeBack);
// The group models of the current record again from the manager's records of the epoch (after
// they took another reference satellite), the station states as they are; the record written.
// 0, or 12 when it cannot be written.
std::int16_t stat_epoch_regroup(EstimatorRun* run);
// The model values of group g of the epoch for observation equations whose parameter flags are
// flags: the range, troposphere, ionosphere and antenna differences always; the base and rover
// position partials with PARAM_COORDINATES, the zenith delay partials with PARAM_ZENITH_DELAYS,
// the calibration partials (into out->antcal_partials when it is given) with
// PARAM_ANTENNA_CALIBRATION; the others zero. At the epoch-differenced levels the previous
// epoch's group of the same receivers and satellites is subtracted, values and position and
// zenith delay partials alike, or after a change of reference satellite the previous groups that
// form it (the two of the old reference, or the reversed pair when the satellite was the old
// reference); calibration partials are zero there. 0; -1 for a group left out of the epoch (also
// one whose previous match was left out); 12 (traced) for an unknown group or one without a
// previous match.
std::int16_t stat_group_values(EstimatorRun* run, std::uint32_t flags, int g, GroupModel* out);
// 1 for the epoch-differenced levels.
bool stat_epoch_differenced(std::uint16_t differencing);

// The antenna term (metres) of file k towards the azimuth and elevation (radians). A file with
// calibration parameters: the fitted polynomial sum of c x az^i x z^j over i = 0 .. azimuth order
// (outer), j = 0 .. elevation order, (0, 0) left out, with z the zenith angle and az the azimuth
// turned by the antenna orientation; the partials (antcal_coef_count values, may be null) are the
// az^i x z^j. Otherwise the catalogue's phase-centre variations of L1 and L2 combined by the final
// frequency: 1 -L1, 2 -L2, 4 -(L1 - L2), 5 -(L1 + L2), other 0. 0, or 12 when the catalogue fails.
std::int16_t stat_antenna_term(EstimatorRun* run, int k, double azimuth, double elevation, double* term,
                               double* partials);
// The final-frequency combination of the two variations.
double stat_antenna_combination(int finalFrequency, double l1, double l2);
// The baseline's a-priori length from the two stations' positions (the current parameters of a
// station with coordinates, else its a-priori vector) when both files are present and one has
// coordinates; the run's largest length raised to it.
void stat_baseline_length(EstimatorRun* run, RunBaseline* baseline);
// The position of file k the models use (current parameters or the a-priori vector).
void stat_station_position(const EstimatorRun* run, const RunFile* file, double xyz[3]);
// The rover's quality at the current epoch (kinematic family): the root of the smallest mean
// squared residual of the baseline's observables with residuals at the epoch, with the residual
// count, solution class and combination of that observable in the status word; 0 and the class
// bits cleared when none has residuals. The record is written back; 12 without a kinematic block
// or when it cannot be written.
std::int16_t stat_rover_quality(EstimatorRun* run, RunBaseline* baseline);
// Every estimated station's position precision: sqrt(f x the sum of its coordinate variances)
// with f the inverse of the smallest mean observation cofactor (times 60 / the epoch interval in
// the static family); into the station's block (kinematic, the record written back) and the
// station's largest (epoch_max). 0, or 12 when the record cannot be written.
std::int16_t stat_position_precision(EstimatorRun* run);
