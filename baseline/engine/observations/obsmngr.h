#pragma once
// The observation manager's records (module "obsmngr"): one 72-byte observation of an epoch, the
// same in memory and in the epoch file, and the manager state the observable values read.
#include "baseline/engine/observations/obs.h"

#include <cstddef>
#include <cstdint>

// Flag bits of an observation record.
inline constexpr std::uint32_t OBSREC_L1_CODE = 0x001;
inline constexpr std::uint32_t OBSREC_L1_CODE_REJECTED = 0x002;
inline constexpr std::uint32_t OBSREC_L2_CODE = 0x004;
inline constexpr std::uint32_t OBSREC_L2_CODE_REJECTED = 0x008;
inline constexpr std::uint32_t OBSREC_L1_PHASE = 0x010;
inline constexpr std::uint32_t OBSREC_L1_PHASE_REJECTED = 0x020;
inline constexpr std::uint32_t OBSREC_L2_PHASE = 0x040;
inline constexpr std::uint32_t OBSREC_L2_PHASE_REJECTED = 0x080;
inline constexpr std::uint32_t OBSREC_L1_MARKED = 0x400;
inline constexpr std::uint32_t OBSREC_L2_MARKED = 0x800;

// Values in cycles, variances in cycles squared; L2 phase in half cycles under the half-cycle flag.
struct ObsRecord {
    std::int8_t receiver1;   // -1 none
    std::int8_t receiver2;
    std::int8_t reference;   // index in the manager's satellite list, -1 none
    std::int8_t satellite;
    std::uint8_t zero0[4];
    double l1Code;
    float l1CodeVariance;
    std::uint8_t zero1[4];
    double l2Code;
    float l2CodeVariance;
    std::uint8_t zero2[4];
    double l1Phase;
    float l1PhaseVariance;
    std::uint8_t zero3[4];
    double l2Phase;
    float l2PhaseVariance;
    std::uint32_t flags;
};
static_assert(sizeof(ObsRecord) == 72);
static_assert(offsetof(ObsRecord, l1Code) == 8 && offsetof(ObsRecord, l2Code) == 24 &&
              offsetof(ObsRecord, l1Phase) == 40 && offsetof(ObsRecord, l2Phase) == 56 &&
              offsetof(ObsRecord, flags) == 68);

struct ObsManager {
    std::uint32_t halfCycle = 0;
    std::int16_t residualMode = 3;  // ionosphere residual form: 3, 4 or 5
    std::uint32_t variation = 0;
    std::uint32_t offsets = 0;
    ObsCycleBlock cycles{};
};
