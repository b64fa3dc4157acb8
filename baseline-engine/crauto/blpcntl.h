#pragma once
// The processing control block: the 512 bytes that steer a run, exchanged with the host byte for
// byte (little-endian, no header, no version; every byte not named is reserved and 0), and the
// engine's two copies of it: the current block (what the run reads) and the default block (the
// built-in defaults as adapted to the data by the last derivation).
//
// Engine-kept fields (HoldStationPositionsFixed, PhaseModel, WLNLCutoff, EngineByte56,
// KinematicInitActive, the observable pairs, StopOnFloatFinalSolution, the two ionosphere flag
// bytes, MinSeqSrchInitTime, MinSeqSrchPhaseSegment, ElFitOrder, AzFitOrder) are never taken from
// the host: ferrix_SetControls puts the current block's values in their place.
//
// Failures call trace_error with the module BLPCNTL and answer -1.
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>

struct ObsPair {
    std::uint8_t Available;
    std::uint8_t Enable;
};

struct SvPair {
    std::uint8_t Present;
    std::uint8_t Enable;
};

struct SolnFilter_t {
    std::int16_t Enable;
    std::int16_t Pass;  // -1 passes at or below the thresholds, +1 at or above
    std::uint8_t reserved[4];
    double Flag;
    double Reject;
};
static_assert(sizeof(SolnFilter_t) == 24);

// Filter kinds and frequency classes of the solution filter records.
enum SolnFltrType_t { SF_RMS = 0, SF_RATIO = 1, SF_REFVAR = 2, SF_RDOP = 3, SF_SOLNTYPE = 4, SF_TYPES = 5 };
enum SolnFltrFreq_t { SF_FREQ_L1 = 0, SF_FREQ_OTHER = 1, SF_FREQS = 2 };

// Kinematic processing bits.
inline constexpr std::uint8_t KP_STOP_AND_GO = 0x01;
inline constexpr std::uint8_t KP_CONTINUOUS = 0x02;
inline constexpr std::uint8_t KP_EVENTS = 0x04;

struct auto_control_t {
    // ProcessControl_t, 0-63
    GpsTime StartTime;
    GpsTime StopTime;
    std::uint8_t ElevationMask;
    std::uint8_t Iterations;
    std::uint16_t MaxFixableCycleSlip;
    std::uint8_t Ephemeris;
    std::uint8_t HoldStationPositionsFixed;
    std::uint8_t ResidualOutput;
    std::uint8_t PhaseModel;
    std::uint16_t WLNLCutoff;
    std::uint8_t AntPhaseCorrEnable;
    std::uint8_t reserved43;
    std::uint32_t SearchTimeLimit;
    double SyncTolerance;
    std::uint8_t EngineByte56;
    std::uint8_t reserved57[7];
    // StaticProcessControl_t, 64-79
    std::uint8_t StaticNetwork;
    std::uint8_t reserved65[3];
    std::uint32_t MinOccupationTime;
    std::uint8_t RefCoordSeedingEnable;
    std::uint8_t reserved73;
    std::uint16_t PreciseFixedBLCutoff;
    std::uint16_t BroadcastFixedBLCutoff;
    std::uint8_t reserved78[2];
    // KinematicProcessControl_t, 80-95
    std::uint8_t KinematicProcessing;
    std::uint8_t ForceKinematicProcessing;
    std::uint16_t MinRefObservationTime;
    std::uint16_t MinOTFProcessTime;
    std::uint8_t PDOPCutoff;
    std::uint8_t KinematicInitActive;
    float FixedBLRejectionRatio;
    std::uint16_t MinStaticInitTime;
    std::uint8_t CKPositionOutput;
    std::uint8_t reserved95;
    // ObsAvailable_t, 96-115
    ObsPair L1Phase;
    ObsPair L1HalfPhase;
    ObsPair L2FullPhase;
    ObsPair L2HalfPhase;
    ObsPair L1PCode;
    ObsPair L2PCode;
    ObsPair L1CCode;
    ObsPair L2CCode;
    ObsPair L2XCode;
    std::uint8_t reserved114[2];
    // QualityControl_t, 116-151
    std::uint8_t ObsEditTest;
    std::uint8_t reserved117[3];
    float ObsEditMultiplier;
    float ObsEditConfidenceLevel;
    std::uint8_t RatioTest;
    std::uint8_t reserved129[3];
    float RatioCutoff;
    float RatioConfidenceLevel;
    std::uint8_t RefVarTest;
    std::uint8_t reserved141[3];
    float RefVarConfidenceLevel;
    std::uint32_t StopOnFloatFinalSolution;
    // TropoModel_t, 152-163
    std::uint8_t TropoModel;
    std::uint8_t reserved153[3];
    std::uint32_t EstimatedZDelayInterval;
    std::uint8_t UseObservedMets;
    std::uint8_t reserved161[3];
    // IonoCorr_t of the ambiguity pass (164) and of the final pass (168)
    std::uint8_t AmbICorrection;
    std::uint8_t AmbICorrectionFlags;
    std::uint16_t AmbIThreshold;
    std::uint8_t FinalICorrection;
    std::uint8_t FinalICorrectionFlags;
    std::uint16_t FinalIThreshold;
    // FinalSoln_t, 172-173
    std::uint8_t FinalSolnType;
    std::uint8_t FinalSolnBand;
    // Satellite table, 174-239, indexed by satellite number (entry 0 unused)
    SvPair Satellites[33];
    // EventControl_t, 240-247
    std::uint8_t FitOrder;
    std::uint8_t nPointsToFit;
    std::uint8_t MaxAllowMissingEpochs;
    std::uint8_t reserved243;
    std::int32_t TimeAdjustment;
    // OTFSearchControl_t, 248-259
    std::uint8_t OTFSearchMethod;
    std::uint8_t reserved249[3];
    float MinSeqSrchRatio;
    std::uint16_t MinSeqSrchInitTime;
    std::uint16_t MinSeqSrchPhaseSegment;
    // CalibrationControl_t, 260-263
    std::uint16_t ElFitOrder;
    std::uint16_t AzFitOrder;
    // SolutionFilters_t, 264-511: the record of kind t and class f is Filters[2t + f]
    std::int32_t EnableFlagged;
    std::uint8_t reserved268[4];
    SolnFilter_t Filters[10];
};

static_assert(sizeof(auto_control_t) == 512);
static_assert(offsetof(auto_control_t, StartTime) == 0);
static_assert(offsetof(auto_control_t, StopTime) == 16);
static_assert(offsetof(auto_control_t, ElevationMask) == 32);
static_assert(offsetof(auto_control_t, Iterations) == 33);
static_assert(offsetof(auto_control_t, MaxFixableCycleSlip) == 34);
static_assert(offsetof(auto_control_t, Ephemeris) == 36);
static_assert(offsetof(auto_control_t, HoldStationPositionsFixed) == 37);
static_assert(offsetof(auto_control_t, ResidualOutput) == 38);
static_assert(offsetof(auto_control_t, PhaseModel) == 39);
static_assert(offsetof(auto_control_t, WLNLCutoff) == 40);
static_assert(offsetof(auto_control_t, AntPhaseCorrEnable) == 42);
static_assert(offsetof(auto_control_t, reserved43) == 43);
static_assert(offsetof(auto_control_t, SearchTimeLimit) == 44);
static_assert(offsetof(auto_control_t, SyncTolerance) == 48);
static_assert(offsetof(auto_control_t, EngineByte56) == 56);
static_assert(offsetof(auto_control_t, reserved57) == 57);
static_assert(offsetof(auto_control_t, StaticNetwork) == 64);
static_assert(offsetof(auto_control_t, reserved65) == 65);
static_assert(offsetof(auto_control_t, MinOccupationTime) == 68);
static_assert(offsetof(auto_control_t, RefCoordSeedingEnable) == 72);
static_assert(offsetof(auto_control_t, reserved73) == 73);
static_assert(offsetof(auto_control_t, PreciseFixedBLCutoff) == 74);
static_assert(offsetof(auto_control_t, BroadcastFixedBLCutoff) == 76);
static_assert(offsetof(auto_control_t, reserved78) == 78);
static_assert(offsetof(auto_control_t, KinematicProcessing) == 80);
static_assert(offsetof(auto_control_t, ForceKinematicProcessing) == 81);
static_assert(offsetof(auto_control_t, MinRefObservationTime) == 82);
static_assert(offsetof(auto_control_t, MinOTFProcessTime) == 84);
static_assert(offsetof(auto_control_t, PDOPCutoff) == 86);
static_assert(offsetof(auto_control_t, KinematicInitActive) == 87);
static_assert(offsetof(auto_control_t, FixedBLRejectionRatio) == 88);
static_assert(offsetof(auto_control_t, MinStaticInitTime) == 92);
static_assert(offsetof(auto_control_t, CKPositionOutput) == 94);
static_assert(offsetof(auto_control_t, reserved95) == 95);
static_assert(offsetof(auto_control_t, L1Phase) == 96);
static_assert(offsetof(auto_control_t, L1HalfPhase) == 98);
static_assert(offsetof(auto_control_t, L2FullPhase) == 100);
static_assert(offsetof(auto_control_t, L2HalfPhase) == 102);
static_assert(offsetof(auto_control_t, L1PCode) == 104);
static_assert(offsetof(auto_control_t, L2PCode) == 106);
static_assert(offsetof(auto_control_t, L1CCode) == 108);
static_assert(offsetof(auto_control_t, L2CCode) == 110);
static_assert(offsetof(auto_control_t, L2XCode) == 112);
static_assert(offsetof(auto_control_t, reserved114) == 114);
static_assert(offsetof(auto_control_t, ObsEditTest) == 116);
static_assert(offsetof(auto_control_t, reserved117) == 117);
static_assert(offsetof(auto_control_t, ObsEditMultiplier) == 120);
static_assert(offsetof(auto_control_t, ObsEditConfidenceLevel) == 124);
static_assert(offsetof(auto_control_t, RatioTest) == 128);
static_assert(offsetof(auto_control_t, reserved129) == 129);
static_assert(offsetof(auto_control_t, RatioCutoff) == 132);
static_assert(offsetof(auto_control_t, RatioConfidenceLevel) == 136);
static_assert(offsetof(auto_control_t, RefVarTest) == 140);
static_assert(offsetof(auto_control_t, reserved141) == 141);
static_assert(offsetof(auto_control_t, RefVarConfidenceLevel) == 144);
static_assert(offsetof(auto_control_t, StopOnFloatFinalSolution) == 148);
static_assert(offsetof(auto_control_t, TropoModel) == 152);
static_assert(offsetof(auto_control_t, reserved153) == 153);
static_assert(offsetof(auto_control_t, EstimatedZDelayInterval) == 156);
static_assert(offsetof(auto_control_t, UseObservedMets) == 160);
static_assert(offsetof(auto_control_t, reserved161) == 161);
static_assert(offsetof(auto_control_t, AmbICorrection) == 164);
static_assert(offsetof(auto_control_t, AmbICorrectionFlags) == 165);
static_assert(offsetof(auto_control_t, AmbIThreshold) == 166);
static_assert(offsetof(auto_control_t, FinalICorrection) == 168);
static_assert(offsetof(auto_control_t, FinalICorrectionFlags) == 169);
static_assert(offsetof(auto_control_t, FinalIThreshold) == 170);
static_assert(offsetof(auto_control_t, FinalSolnType) == 172);
static_assert(offsetof(auto_control_t, FinalSolnBand) == 173);
static_assert(offsetof(auto_control_t, Satellites) == 174);
static_assert(offsetof(auto_control_t, FitOrder) == 240);
static_assert(offsetof(auto_control_t, nPointsToFit) == 241);
static_assert(offsetof(auto_control_t, MaxAllowMissingEpochs) == 242);
static_assert(offsetof(auto_control_t, reserved243) == 243);
static_assert(offsetof(auto_control_t, TimeAdjustment) == 244);
static_assert(offsetof(auto_control_t, OTFSearchMethod) == 248);
static_assert(offsetof(auto_control_t, reserved249) == 249);
static_assert(offsetof(auto_control_t, MinSeqSrchRatio) == 252);
static_assert(offsetof(auto_control_t, MinSeqSrchInitTime) == 256);
static_assert(offsetof(auto_control_t, MinSeqSrchPhaseSegment) == 258);
static_assert(offsetof(auto_control_t, ElFitOrder) == 260);
static_assert(offsetof(auto_control_t, AzFitOrder) == 262);
static_assert(offsetof(auto_control_t, EnableFlagged) == 264);
static_assert(offsetof(auto_control_t, reserved268) == 268);
static_assert(offsetof(auto_control_t, Filters) == 272);

// The current block, read and written in place by the engine's modules.
auto_control_t* current_controls();
// Copies the current block; 0, or -1 for a missing destination.
std::int16_t copy_current_controls(auto_control_t* destination);
// Makes a copy of the block current and takes its SyncTolerance as gps_time_tolerance.
void set_current_controls(const auto_control_t* source);
// The default block (the host reads it through ferrix_GetDefaultControlsPtr).
auto_control_t* default_controls();
// Fills the block with the built-in defaults and takes its SyncTolerance (0.02).
void init_default_controls(auto_control_t* block);
// The current block becomes a copy of the default block, keeping its HoldStationPositionsFixed.
void default_to_current_controls();
// Builds the defaults and, when the observables database is open and holds observation files,
// adapts them to the data (window, kinematic bits, satellites, observables); on success the result
// becomes the default block and then current. A failure leaves both blocks as they were. 0 or -1.
std::int16_t derive_controls();
// The satellite table (66 bytes, pairs by satellite number) of the files over the window.
std::int16_t blpcntl_sv_table(const GpsTime* start, const GpsTime* end, const std::uint32_t* ids, std::int16_t count,
                              std::uint8_t* table);
// The observable pairs (18 bytes, ObsAvailable_t order) of the files over the window. When the
// database has no observations (its error 26) text 26000 is logged and the pairs stay 0.
std::int16_t blpcntl_obs_available(const GpsTime* start, const GpsTime* end, const std::uint32_t* ids,
                                   std::int16_t count, std::uint8_t* pairs);
// The short-baseline limits: length in kilometres (10 at load) and observation span in seconds
// (2400 at load).
std::int16_t blpcntl_short_baseline(std::int16_t* lengthLimit, std::int16_t* spanLimit);
void blpcntl_set_short_baseline(std::int16_t lengthLimit, std::int16_t spanLimit);
// The blocks and limits as at load (tests).
void blpcntl_reset_state();
