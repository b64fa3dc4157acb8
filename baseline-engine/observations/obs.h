#pragma once
// Observable types (module "obsname" for the names, "obs" for values): the 16-bit type word (low
// byte the measurement kind, high byte the frequency or pair code), the differencing kinds of an
// observation set, the cycle lengths of the frequencies and combinations, and the value and
// variance of any observable formed from one observation record of the observation manager.
#include <cstdint>

struct ObsManager;
struct ObsRecord;

// Measurement kinds (low byte).
inline constexpr std::uint8_t OBS_CODE = 1;
inline constexpr std::uint8_t OBS_CODE2 = 2;
inline constexpr std::uint8_t OBS_CODE_MINUS_PHASE = 3;
inline constexpr std::uint8_t OBS_PHASE = 4;
inline constexpr std::uint8_t OBS_PHASE_MINUS_CODE = 5;
inline constexpr std::uint8_t OBS_DOPPLER = 6;

// Frequency codes (high byte); pair codes are 8 + 4 i + j over (L1, L2, wide lane, narrow lane).
inline constexpr std::uint8_t OBS_L1 = 1;
inline constexpr std::uint8_t OBS_L2 = 2;
inline constexpr std::uint8_t OBS_WIDE_LANE = 4;
inline constexpr std::uint8_t OBS_NARROW_LANE = 5;
inline constexpr std::uint8_t OBS_IONO_FREE = 6;
inline constexpr std::uint8_t OBS_IONO_RESIDUAL = 7;

inline constexpr std::uint16_t obs_type(std::uint8_t kind, std::uint8_t frequency)
{
    return static_cast<std::uint16_t>(kind | (frequency << 8));
}

// Differencing kinds of an observation set.
inline constexpr std::int16_t OBS_UNDIFFERENCED = 1;
inline constexpr std::int16_t OBS_RECEIVER_SD = 2;
inline constexpr std::int16_t OBS_SATELLITE_SD = 3;
inline constexpr std::int16_t OBS_EPOCH_SD = 4;
inline constexpr std::int16_t OBS_DOUBLE_DIFFERENCE = 5;
inline constexpr std::int16_t OBS_RECEIVER_EPOCH_DD = 6;
inline constexpr std::int16_t OBS_SATELLITE_EPOCH_DD = 7;
inline constexpr std::int16_t OBS_TRIPLE_DIFFERENCE = 8;

inline constexpr double OBS_C = 299792458.0;
inline constexpr double OBS_F1 = 1575.42e6;
inline constexpr double OBS_F2 = 1227.60e6;

// The cycle lengths a manager holds (m): for L1, L2, wide lane and narrow lane (in that order) the
// length, its inverse, its square and the inverse square; the ionosphere-free length and square;
// the ionosphere-free coefficients times the L1 length and their squared terms.
struct ObsCycleLength {
    double length, inverse, square, inverseSquare;
};
struct ObsCycleBlock {
    ObsCycleLength lane[4];
    double ionoFree, ionoFreeSquare;
    double c1, c1Square, c2, c2Square;
};

// Fills the block; with halfCycle the L2, wide-lane and narrow-lane lengths and the second
// ionosphere-free coefficient are halved (L2 phase counted in half cycles).
void obs_cycle_block_init(ObsCycleBlock* block, bool halfCycle);

// The display name in a static buffer overwritten by the next call, or null (traced) for a type
// or kind that has none.
const char* obs_name(std::uint16_t type);
const char* obs_diff_name(std::int16_t kind);
// The two component types of a code-minus-phase (3) or phase-minus-code (5) pair; 0, or -1 when
// the high byte is not a pair code.
int obs_type_split(std::uint16_t type, std::uint16_t* first, std::uint16_t* second);
// The cycle length of a frequency or pair code (a pair: its first component's). Given a manager,
// its lengths are taken into the module's table first; -1 for an unknown code or while no manager
// ever filled the table.
int obs_cycle_length(const ObsManager* manager, std::uint8_t frequency, double* length);
// The value (m, or cycles for the ionosphere residual's scale of 1) and variance of an observable
// from a record; bothPhases requires both phases usable, ignoreFlags uses rejected values. 0, or
// -1 when it cannot be formed.
int obs_value(const ObsManager* manager, const ObsRecord* record, std::uint16_t type, bool bothPhases,
              bool ignoreFlags, double* value, double* variance);

// Forgets the cycle-length table (tests).
void obs_reset_state();
