#pragma once
// The observation manager (modules "obsmngr" and "obs"): for one solve, epoch by epoch, the
// observations of a set of receivers and satellites corrected for clocks and antenna phase
// centres and differenced as the solve asks (undifferenced up to double differences). The first
// pass takes each epoch from the synchronised epoch reader and appends it to the epoch file (the
// observables database's ".obs" work file); later passes move through that file. The estimator
// reads the current and previous epoch records and the receiver entries in place, takes vectors
// with their covariance (epoch differences formed against the previous epoch), rejects
// observables and moves the reference satellite; changes to the current epoch are written back to
// the file.
#include "baseline-engine/interface/catalog.h"
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/util/gpstime.h"

#include <cstddef>
#include <cstdint>

struct BFile;
struct EngineMatrix;
struct EpochTrack;
struct ObsEpoch;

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

// The header of an epoch record of the epoch file; the manager's slot count of records follow
// (unused slots zero).
struct ObsEpochHeader {
    GpsTime time;
    std::uint16_t count;
    std::uint8_t zero[6];
};
static_assert(sizeof(ObsEpochHeader) == 24);

inline constexpr int OBSMNGR_MAX_SVS = 12;  // satellites per receiver epoch the slots are sized for

// The records of an epoch buffer.
inline ObsRecord* obsmngr_records(std::uint8_t* epoch)
{
    return reinterpret_cast<ObsRecord*>(epoch + sizeof(ObsEpochHeader));
}
inline ObsEpochHeader* obsmngr_header(std::uint8_t* epoch) { return reinterpret_cast<ObsEpochHeader*>(epoch); }

// One receiver of the solve.
struct ObsReceiver {
    std::uint32_t handle;  // the observation file as the epoch reader knows it
    FerrixReceiverDescription description;  // its seven noise models
    EpochTrack** svTable;  // 33 entries by satellite number: the phase store's track of the file
    std::int16_t antennaType;
    double l1Offset[3];  // north, east, up (m)
    double l2Offset[3];
};

struct ObsManager {
    std::uint32_t halfCycle = 0;
    std::int16_t residualMode = 3;  // ionosphere residual form: 3, 4 or 5
    std::uint32_t variation = 0;
    std::uint32_t offsets = 0;
    ObsCycleBlock cycles{};

    std::uint16_t receiverCount = 0;
    ObsReceiver* receivers = nullptr;
    std::uint16_t svCount = 0;
    std::uint8_t* svs = nullptr;
    std::int16_t layout = 0;    // slot layout: 1, 2, 3 or 5
    std::int16_t kind = 0;      // differencing kind of the current request
    std::uint16_t slots = 0;    // records per epoch
    std::uint32_t loading = 0;  // epochs still come from the epoch reader
    std::uint32_t recordSize = 0;
    std::int32_t epochCount = 0;
    std::int32_t current = -1;
    GpsTime first{};
    GpsTime last{};
    std::uint8_t* previousEpoch = nullptr;  // header and records
    std::uint8_t* currentEpoch = nullptr;
    std::int16_t* indexMap = nullptr;  // per record of the current epoch its previous record, or -1
    BFile* file = nullptr;
    std::uint8_t* summary = nullptr;  // the epoch reader's satellite summary and epochs
    ObsEpoch* epochs = nullptr;
    std::uint16_t loadedCount = 0;  // receiver epochs of the current epoch
    std::int32_t overflowEpochs = 0;  // epochs whose request asked for more records than slots
};

// Moves.
inline constexpr std::int16_t OBSMNGR_FIRST = 0;
inline constexpr std::int16_t OBSMNGR_NEXT = 1;
inline constexpr std::int16_t OBSMNGR_LAST = 2;
inline constexpr std::int16_t OBSMNGR_PREVIOUS = 3;

// One element of an observation vector (24 bytes).
struct ObsVectorEntry {
    std::int8_t previous;  // record of the previous epoch, -1 when not an epoch difference
    std::int8_t current;   // record of the current epoch
    std::uint8_t zero[6];
    double value;          // m
    double variance;       // m^2
};
static_assert(sizeof(ObsVectorEntry) == 24);

// A new manager, or null with the observables database's error code set (48 memory, 38 no file
// name). receiverTypes: one record per receiver (its type code first, a text at offset 10);
// the satellites are sized for at most 12 per epoch. The epoch file is the database's ".obs" work
// file, created empty.
ObsManager* obsmngr_create(std::uint16_t receiverCount, const std::uint32_t* handles,
                           const FerrixReceiverRecord* receiverTypes, const std::int16_t* antennaTypes,
                           std::uint16_t svCount, const std::uint8_t* svs, std::int32_t expectedEpochs,
                           std::int16_t kind, std::int16_t unused, std::uint32_t halfCycle, std::int16_t residualMode,
                           std::uint32_t variation, std::uint32_t offsets);
// Closes and deletes the epoch file and frees everything; 0, or -1 when the epoch reader's
// buffers could not be freed. A null manager gives 0.
int obsmngr_free(ObsManager* manager);
// Makes an epoch current (OBSMNGR_FIRST ...): while loading from the epoch reader (formed for the
// pairs of the request, pairs[2 i] and pairs[2 i + 1] the handles of pair i, 0 for none, against
// the reference satellite or, with 0, one chosen), later from the epoch file. The record count
// into count. 0, or -1 (also at the end of the data).
int obsmngr_move(ObsManager* manager, std::int16_t where, std::int16_t kind, std::uint16_t pairCount,
                 const std::uint32_t* pairs, std::uint8_t referenceSv, std::uint16_t* count);
// Forms the next epoch of the file from the receiver epochs in manager->epochs (loadedCount of
// them) for the pairs of a request, as a move does after the epoch reader's step: corrects them,
// applies the pairs' edits, chooses the reference when needed and appends the epoch. 0 or -1.
int obsmngr_form(ObsManager* manager, std::uint16_t pairCount, const std::uint32_t* pairs, std::uint8_t referenceSv,
                 std::uint16_t* count);
// Makes the epoch of the file at that time current (within the epoch tolerance); 0 or -1.
int obsmngr_seek(ObsManager* manager, const GpsTime* time, std::int16_t kind);
// Makes current the first epoch at or after the time (after 1) or the last at or before it (0),
// and answers its time; 0 or -1.
int obsmngr_seek_near(ObsManager* manager, int after, GpsTime* time);

// The vector of the pair (either handle 0 for none) for an observable type in the current epoch,
// differenced against the previous epoch for the epoch-difference kinds; out holds at least the
// slot count. With a matrix, its covariance: the variances on the diagonal and half the smallest
// variance elsewhere. 0 or -1.
int obsmngr_obs_vector(ObsManager* manager, std::uint32_t first, std::uint32_t second, std::uint16_t type,
                       bool bothPhases, bool ignoreFlags, std::uint16_t* count, ObsVectorEntry* out,
                       EngineMatrix* covariance);
// The epochs, receivers and satellites (reference, satellite; 0 none) an element stands for; 0, or
// -1 (traced) when the element has no current record.
int obsmngr_element_ids(const ObsManager* manager, const ObsVectorEntry* element, GpsTime* previousTime,
                        GpsTime* currentTime, std::uint32_t receivers[2], std::uint8_t svs[2]);
// Marks the observable of a record of the current epoch rejected, or removes it; the epoch is
// written back when a bit changed. 0 or -1.
int obsmngr_reject(ObsManager* manager, std::uint16_t type, ObsEpochHeader* header, ObsRecord* record, int remove);
// Makes the satellite (0: the smallest usable L1 phase variance) the reference of every record of
// the current epoch and writes the epoch back; 0 or -1.
int obsmngr_change_reference(ObsManager* manager, std::uint8_t sv);
// The satellite position stored with the receiver's loaded epoch; second (12 bytes) zeroed when
// given. 0, or -1 when there is none or it is all zero.
int obsmngr_sat_position(const ObsManager* manager, std::uint32_t handle, std::uint8_t sv, double position[3],
                         void* second);

// Forgets the reference satellite last chosen (tests).
void obsmngr_reset_state();
