// The observation manager: creation, moves through the epochs (from the epoch reader while
// loading, from the epoch file afterwards), seeks, the clock and phase-centre corrections of the
// receiver epochs, and the forming of an epoch's differenced records (module "obs").
#include "baseline-engine/observations/obsmngr.h"

#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/mcdb/mc_cdbi.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/observations/bfile.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace obsmngr_impl {

constexpr const char* kModule = "obsmngr";
constexpr const char* kForm = "obs";
constexpr double kDegree = 0.017453292519943;

// Texts of the log.
constexpr std::uint16_t kTextReferenceChanged = 30500;
constexpr std::uint16_t kTextNoReference = 30504;
constexpr std::uint16_t kTextNoNoiseModels = 57500;
constexpr std::uint16_t kTextSlotsFull = 57501;

// Observables database error codes of a failed creation.
constexpr std::int32_t kErrorNoFileName = 38;
constexpr std::int32_t kErrorMemory = 48;

struct State {
    std::uint8_t lastReference = 0;  // the reference satellite last chosen
};

// One instance serves the whole process, so a change of reference is logged against the last
// choice made for any manager, not for this one.
State& state()
{
    static State s;
    return s;
}

// Kinds whose observables subtract an earlier epoch. They need previousEpoch and the index map
// kept up to date by the moves and seeks.
bool epochDifference(std::int16_t kind) { return kind == 4 || kind == 6 || kind == 7 || kind == 8; }
// Kinds that subtract a reference satellite; formEpoch chooses one for them when the request gives
// none.
bool usesReference(std::int16_t kind) { return kind == 3 || kind == 5 || kind == 7 || kind == 8; }

// Accepts a partly built manager, which is why creation calls it on its failure paths. It does not
// close m->file: the caller closes the file and clears the pointer first.
void freeManager(ObsManager* m)
{
    if (!m) return;
    if (m->receivers) {
        // Frees the table of pointers but not the tracks they point to, which were looked up and
        // not allocated here. The receiver array is value-initialised, so entries that creation
        // had not reached hold null, and delete[] ignores that.
        for (std::uint16_t i = 0; i < m->receiverCount; ++i) delete[] m->receivers[i].svTable;
        delete[] m->receivers;
    }
    delete[] m->svs;
    std::free(m->previousEpoch);
    std::free(m->currentEpoch);
    std::free(m->indexMap);
    mc_cdbid_free(m->summary);
    mc_cdbid_free(m->epochs);
    delete m;
}

int receiverIndex(const ObsManager* m, std::uint32_t handle)
{
    for (std::uint16_t i = 0; i < m->receiverCount; ++i)
        if (m->receivers[i].handle == handle) return i;
    return -1;
}

int svIndex(const ObsManager* m, std::uint8_t sv)
{
    for (std::uint16_t i = 0; i < m->svCount; ++i)
        if (m->svs[i] == sv) return i;
    return -1;
}

// Null when the receiver has no epoch among those loaded, and also once loading has ended, because
// the epoch buffer is released then.
ObsEpoch* loadedEpoch(ObsManager* m, std::uint32_t handle)
{
    if (!m->epochs) return nullptr;
    for (std::uint16_t i = 0; i < m->loadedCount; ++i)
        if (m->epochs[i].owner == handle) return &m->epochs[i];
    return nullptr;
}

SvObs* observation(ObsEpoch* epoch, std::uint8_t sv)
{
    return epoch && sv >= 1 && sv <= 32 ? epoch->bySv[sv] : nullptr;
}

// Links each current record to the previous epoch's record whose first four bytes are equal.
// Records are packed without gaps, so the same pair and satellite can move between slots: if the
// record in previous slot 1 has no successor, current slot 1 maps to previous slot 2. Both epoch
// buffers must be final before this runs.
void buildIndexMap(ObsManager* m)
{
    // Clears the whole map, including the slots beyond the current count, so that a record without
    // a partner reads -1.
    for (std::uint16_t i = 0; i < m->slots; ++i) m->indexMap[i] = -1;
    const ObsEpochHeader* ch = obsmngr_header(m->currentEpoch);
    const ObsEpochHeader* ph = obsmngr_header(m->previousEpoch);
    const ObsRecord* cur = obsmngr_records(m->currentEpoch);
    const ObsRecord* prev = obsmngr_records(m->previousEpoch);
    // Bounds both counts by the slots the buffers and the map were allocated for.
    const int n = std::min<int>(ch->count, m->slots);
    const int pn = std::min<int>(ph->count, m->slots);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < pn; ++j)
            if (std::memcmp(&cur[i], &prev[j], 4) == 0) {
                m->indexMap[i] = static_cast<std::int16_t>(j);
                break;
            }
}

// ---- corrections of the receiver epochs

void correctEpochs(ObsManager* m)
{
    // Changes the loaded observations in place, so it must run once for each filling of m->epochs
    // and before formEpoch reads them. A second run on the same data would subtract the clock and
    // antenna terms again.
    for (std::uint16_t i = 0; i < m->loadedCount; ++i) {
        ObsEpoch& e = m->epochs[i];
        const int r = receiverIndex(m, static_cast<std::uint32_t>(e.owner));
        const ObsReceiver* receiver = r >= 0 ? &m->receivers[r] : nullptr;
        for (int j = 0; j < e.count && j < OBSEPOCH_ENTRIES; ++j) {
            SvObs& s = e.entries[j];
            // The clock difference times the speed of light gives metres, taken off the four code
            // ranges and not off the phases. A difference of 1 microsecond is 299.792458 m.
            const double clock = (e.clock - s.clock) * OBS_C;
            s.l1Ca -= clock;
            s.l1P -= clock;
            s.l2C -= clock;
            s.l2P -= clock;
            if (receiver && (m->variation || m->offsets)) {
                double d1 = 0, d2 = 0;
                if (m->variation) {
                    double v1 = 0, v2 = 0;
                    (void)antcat_phase_variation(&v1, s.elevation, s.azimuth, receiver->antennaType, 1);
                    (void)antcat_phase_variation(&v2, s.elevation, s.azimuth, receiver->antennaType, 2);
                    // The variation enters negated and the projected offset below is added, so d1
                    // and d2 are offset minus variation, in metres.
                    d1 = -v1;
                    d2 = -v2;
                }
                if (m->offsets) {
                    // Elevation and azimuth are in degrees. The three products form the unit
                    // vector towards the satellite, and offset elements 0, 1 and 2 go with north,
                    // east and up. At 90 degrees elevation the first two vanish and element 2 is
                    // left.
                    const double el = s.elevation * kDegree, az = s.azimuth * kDegree;
                    const double n = std::cos(az) * std::cos(el), east = std::sin(az) * std::cos(el),
                                 up = std::sin(el);
                    d1 += receiver->l1Offset[0] * n + receiver->l1Offset[1] * east + receiver->l1Offset[2] * up;
                    d2 += receiver->l2Offset[0] * n + receiver->l2Offset[1] * east + receiver->l2Offset[2] * up;
                }
                s.l1Phase -= d1 / m->cycles.lane[0].length;
                double l2 = d2 / m->cycles.lane[1].length;
                // With halfCycle set the lane length is already halved, so l2 counts half cycles,
                // while a full-cycle observation is still stored in full cycles until contribute
                // doubles it. For d2 = 0.1221 m the division gives 1 half cycle, and 0.5 is what
                // must be subtracted.
                if (m->halfCycle && (s.l2Flags & SVOBS_FULL_CYCLE)) l2 *= 0.5;
                s.l2Phase -= l2;
            }
            // An elevation outside 0 to 90 degrees makes the observation unusable without removing
            // it: with the flags cleared, chooseReference counts no observable for it and
            // contribute clears the code and phase flags of a record that uses it.
            if (s.elevation < 0.0f || s.elevation > 90.0f) {
                s.elevation = 0.0f;
                s.l1Flags = 0;
                s.l2Flags = 0;
            }
        }
    }
}

// ---- forming an epoch

// The session's edits of the pair as edit bits of the loaded observations of both receivers.
void applyEdits(ObsManager* m, std::uint32_t a, std::uint32_t b, const GpsTime* time)
{
    // One satellite bit mask per observable: L1 code, L1 phase, L2 code, L2 phase. A code mask
    // sets two state bits, since contribute tests the C/A and P codes separately.
    std::uint32_t masks[4] = {};
    if (obsedit_edited_svs(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b), time, masks) != 0) return;
    if (!(masks[0] | masks[1] | masks[2] | masks[3])) return;
    for (std::uint16_t i = 0; i < m->loadedCount; ++i) {
        ObsEpoch& e = m->epochs[i];
        // A pair's edits apply at both of its receivers. The bits are only added, so they remain
        // for later pairs of the same epoch that share a receiver.
        if (e.owner != a && e.owner != b) continue;
        for (int j = 0; j < e.count && j < OBSEPOCH_ENTRIES; ++j) {
            SvObs& s = e.entries[j];
            const std::uint32_t bit = sv_bit(s.sv);
            if (masks[0] & bit) s.state |= 0x02 | 0x04;
            if (masks[1] & bit) s.state |= 0x01;
            if (masks[2] & bit) s.state |= 0x20 | 0x40;
            if (masks[3] & bit) s.state |= 0x10;
        }
    }
}

// The satellite of the list seen by every loaded receiver epoch with the most usable observables,
// the highest first (the lower number at equal values); 0 for none.
std::uint8_t chooseReference(ObsManager* m, const GpsTime* time)
{
    // Indexed by satellite number 1 to 32, element 0 unused. Elevations are compared as whole
    // hundredths of a degree: 45.004 and 45.001 both become 4500 and count as equal, so the lower
    // satellite number wins.
    int elevation[33], receivers[33], usable[33];
    std::fill(std::begin(elevation), std::end(elevation), -1000000);
    std::fill(std::begin(receivers), std::end(receivers), 0);
    std::fill(std::begin(usable), std::end(usable), 0);
    for (std::uint16_t i = 0; i < m->loadedCount; ++i) {
        const ObsEpoch& e = m->epochs[i];
        for (int j = 0; j < e.count && j < OBSEPOCH_ENTRIES; ++j) {
            const SvObs& s = e.entries[j];
            if (s.sv < 1 || s.sv > 32) continue;
            elevation[s.sv] = std::max(elevation[s.sv], static_cast<int>(std::lround(s.elevation * 100.0)));
            ++receivers[s.sv];
            // Counts up to four observables per receiver: L1 phase, L2 phase, L1 code and L2 code.
            // A phase must be continuous to count, and C/A and P code on one frequency count once
            // together. With two receivers a satellite can reach 8.
            int u = 0;
            if ((s.l1Flags & SVOBS_PHASE) && !(s.state & 0x01) && (s.l1Flags & SVOBS_CONTINUOUS)) ++u;
            if ((s.l2Flags & SVOBS_PHASE) && !(s.state & 0x10) && (s.l2Flags & SVOBS_CONTINUOUS)) ++u;
            if (((s.l1Flags & SVOBS_CA_CODE) && !(s.state & 0x02)) || ((s.l1Flags & SVOBS_P_CODE) && !(s.state & 0x04)))
                ++u;
            if (((s.l2Flags & SVOBS_CA_CODE) && !(s.state & 0x20)) || ((s.l2Flags & SVOBS_P_CODE) && !(s.state & 0x40)))
                ++u;
            usable[s.sv] += u;
        }
    }
    int largest = 0;
    for (std::uint16_t k = 0; k < m->svCount; ++k)
        if (m->svs[k] >= 1 && m->svs[k] <= 32) largest = std::max(largest, usable[m->svs[k]]);
    std::uint8_t best = 0;
    for (std::uint16_t k = 0; k < m->svCount; ++k) {
        const std::uint8_t sv = m->svs[k];
        // A satellite qualifies when its number of sightings equals the number of loaded epochs.
        // The explicit test for zero epochs is needed because an unseen satellite's count of 0
        // would match it.
        if (sv < 1 || sv > 32 || receivers[sv] != m->loadedCount || m->loadedCount == 0 || usable[sv] != largest)
            continue;
        if (!best || elevation[sv] > elevation[best] || (elevation[sv] == elevation[best] && sv < best)) best = sv;
    }
    State& st = state();
    if (!best) {
        log_printf(LOG_WARNING, res_string(kTextNoReference), time->seconds);
    } else if (best != st.lastReference) {
        char text[32];
        log_printf(10, res_string(kTextReferenceChanged), static_cast<int>(st.lastReference), static_cast<int>(best),
                   format_time_text(text, time->week, time->seconds, 0x30));
        st.lastReference = best;
    }
    return best;
}

// Keeps each code kind only where the other receiver's observation has it too.
void commonCodes(SvObs* a, SvObs* b)
{
    // A pair with an empty side has nothing to match and keeps its codes.
    if (!a || !b) return;
    constexpr std::uint8_t codes = SVOBS_CA_CODE | SVOBS_P_CODE;
    // If one receiver has C/A and P and the other only C/A, both are left with C/A. Otherwise
    // contribute, which prefers P, would difference a P code against a C/A code. The other flag
    // bits, phase among them, are preserved.
    const std::uint8_t l1 = a->l1Flags & b->l1Flags & codes;
    const std::uint8_t l2 = a->l2Flags & b->l2Flags & codes;
    a->l1Flags = static_cast<std::uint8_t>((a->l1Flags & ~codes) | l1);
    b->l1Flags = static_cast<std::uint8_t>((b->l1Flags & ~codes) | l1);
    a->l2Flags = static_cast<std::uint8_t>((a->l2Flags & ~codes) | l2);
    b->l2Flags = static_cast<std::uint8_t>((b->l2Flags & ~codes) | l2);
}

// Adds one observation's undifferenced values (cycles) into the record with a sign.
void contribute(const ObsManager* m, const ObsReceiver& receiver, const SvObs& s, double sign, ObsRecord* rec)
{
    // Called up to four times per record. Values add with their sign, but variances add without
    // it, since noise does not cancel in a difference. The record's flags start set and are only
    // cleared here, so a component stays flagged when all contributing observations had it; a sum
    // whose flag is cleared is incomplete and must not be used.
    const FerrixReceiverDescription& d = receiver.description;
    const double l1 = m->cycles.lane[0].length, l2 = m->cycles.lane[1].length;
    const double el = s.elevation;
    // L1 code: P before C/A.
    if ((s.l1Flags & SVOBS_P_CODE) && !(s.state & 0x04)) {
        // Code noise is scaled from metres to cycles like the value itself: 0.3 m over the L1
        // length of 0.1903 m is about 1.58 cycles, a variance of about 2.49. Phase noise further
        // down is used without this division.
        const double sigma = rcvcat_noise_sigma(d.l1P, el) / l1;
        rec->l1Code += sign * s.l1P / l1;
        rec->l1CodeVariance += static_cast<float>(sigma * sigma);
    } else if ((s.l1Flags & SVOBS_CA_CODE) && !(s.state & 0x02)) {
        const double sigma = rcvcat_noise_sigma(d.l1CA, el) / l1;
        rec->l1Code += sign * s.l1Ca / l1;
        rec->l1CodeVariance += static_cast<float>(sigma * sigma);
    } else {
        rec->flags &= ~OBSREC_L1_CODE;
    }
    if ((s.l2Flags & SVOBS_P_CODE) && !(s.state & 0x40)) {
        const double sigma = rcvcat_noise_sigma(d.l2P, el) / l2;
        rec->l2Code += sign * s.l2P / l2;
        rec->l2CodeVariance += static_cast<float>(sigma * sigma);
    } else if ((s.l2Flags & SVOBS_CA_CODE) && !(s.state & 0x20)) {
        const double sigma = rcvcat_noise_sigma(d.l2C, el) / l2;
        rec->l2Code += sign * s.l2C / l2;
        rec->l2CodeVariance += static_cast<float>(sigma * sigma);
    } else {
        rec->flags &= ~OBSREC_L2_CODE;
    }
    if ((s.l1Flags & SVOBS_PHASE) && !(s.state & 0x01)) {
        const double sigma = rcvcat_noise_sigma(d.l1Phase, el);
        // Phase enters with its sign reversed, unlike code.
        rec->l1Phase += sign * -s.l1Phase;
        rec->l1PhaseVariance += static_cast<float>(sigma * sigma);
        // A phase that is not continuous still contributes its value and variance; it costs the
        // record its marked flag, not its phase flag.
        if (!(s.l1Flags & SVOBS_CONTINUOUS)) rec->flags &= ~OBSREC_L1_MARKED;
    } else {
        rec->flags &= ~OBSREC_L1_PHASE;
    }
    bool l2Phase = (s.l2Flags & SVOBS_PHASE) && !(s.state & 0x10);
    const bool full = (s.l2Flags & SVOBS_FULL_CYCLE) != 0;
    if (l2Phase && !m->halfCycle && !full) l2Phase = false;  // half cycles in a full-cycle set
    if (l2Phase) {
        const double sigma = rcvcat_noise_sigma(full ? d.l2Phase : d.l2HalfPhase, el);
        float variance = static_cast<float>(sigma * sigma);
        double value = -s.l2Phase;
        // Brings a full-cycle phase to the half-cycle count. Doubling the value doubles sigma and
        // so quadruples the variance: 100.25 cycles become 200.5, and a sigma of 0.01 becomes
        // 0.02, so 0.0001 becomes 0.0004.
        if (m->halfCycle && full) {
            value *= 2;
            variance *= 4;
        }
        rec->l2Phase += sign * value;
        rec->l2PhaseVariance += variance;
        if (!(s.l2Flags & SVOBS_CONTINUOUS)) rec->flags &= ~OBSREC_L2_MARKED;
    } else {
        rec->flags &= ~OBSREC_L2_PHASE;
    }
}

// One receiver's part of a pair. A handle of 0 means the side is empty, and its receiver index
// then stays -1 in the record. The pointers refer into the manager's loaded epochs and own
// nothing.
struct Side {
    std::uint32_t handle = 0;
    int receiver = -1;
    ObsEpoch* epoch = nullptr;
    SvObs* reference = nullptr;
};

// One record of a pair for a satellite (and the reference satellite when there is one).
void formRecord(ObsManager* m, Side side[2], int referenceIndex, int satelliteIndex, SvObs* obs[2], ObsRecord* rec)
{
    std::memset(rec, 0, sizeof *rec);
    // All flags start set because contribute works by clearing them.
    rec->flags = OBSREC_L1_CODE | OBSREC_L2_CODE | OBSREC_L1_PHASE | OBSREC_L2_PHASE | OBSREC_L1_MARKED |
                 OBSREC_L2_MARKED;
    // These layouts difference between receivers, so both ends must use the same code kind. The
    // loaded observations themselves are narrowed, and that lasts for later pairs of the epoch;
    // repeating it on the reference for each satellite changes nothing more.
    if (m->layout == 2 || m->layout == 5) {
        commonCodes(obs[0], obs[1]);
        commonCodes(side[0].reference, side[1].reference);
    }
    rec->receiver1 = static_cast<std::int8_t>(side[0].receiver);
    rec->receiver2 = static_cast<std::int8_t>(side[1].receiver);
    rec->reference = static_cast<std::int8_t>(referenceIndex);
    rec->satellite = static_cast<std::int8_t>(satelliteIndex);
    for (int k = 0; k < 2; ++k) {
        // The observation pointer of an empty side is null and must not be dereferenced.
        if (!side[k].handle) continue;
        const ObsReceiver& receiver = m->receivers[side[k].receiver];
        // The result is side 1 minus side 0, with the reference satellite taken at the opposite
        // sign. For satellite values 10 and 14 and reference values 3 and 5 this gives (14 - 5) -
        // (10 - 3) = 2. A lone receiver keeps its sign when its handle stands second in the pair,
        // and is negated when it stands first.
        const double sign = k == 1 ? 1.0 : -1.0;
        contribute(m, receiver, *obs[k], sign, rec);
        if (side[k].reference) contribute(m, receiver, *side[k].reference, -sign, rec);
    }
}

// Builds the next epoch from the loaded, already corrected observations and writes it to the epoch
// file. A pair or satellite lacking data at a receiver is left out without an error; an unknown
// receiver, a reference outside the satellite list or a failed write gives -1.
int formEpoch(ObsManager* m, std::uint16_t pairCount, const std::uint32_t* pairs, std::uint8_t referenceSv)
{
    // The request's receivers and reference satellite must be the manager's.
    for (std::uint16_t p = 0; p < 2 * pairCount; ++p)
        if (pairs[p] && receiverIndex(m, pairs[p]) < 0) {
            trace_error(kForm, __LINE__);
            return -1;
        }
    // current starts at -1, so the first epoch formed goes to file index 0.
    ++m->epochCount;
    ++m->current;
    std::memset(m->currentEpoch, 0, m->recordSize);
    ObsEpochHeader* header = obsmngr_header(m->currentEpoch);
    ObsRecord* records = obsmngr_records(m->currentEpoch);
    header->time = m->loadedCount ? m->epochs[0].time : GPS_TIME_ZERO;
    std::uint8_t reference = referenceSv;
    // A reference given in the request is used whatever the kind. The choice is made before
    // applyEdits runs, so it does not see the session edits set for this epoch below.
    if (usesReference(m->kind) && reference == 0) reference = chooseReference(m, &header->time);
    const int referenceIndex = reference ? svIndex(m, reference) : -1;
    if (reference && referenceIndex < 0) {
        trace_error(kForm, __LINE__);
        return -1;
    }
    bool full = false;
    for (std::uint16_t p = 0; p < pairCount && !full; ++p) {
        Side side[2];
        side[0].handle = pairs[2 * p];
        side[1].handle = pairs[2 * p + 1];
        if (!side[0].handle && !side[1].handle) continue;
        applyEdits(m, side[0].handle, side[1].handle, &header->time);
        bool formed = true;
        for (Side& s : side) {
            // A receiver without a loaded epoch, or without the reference satellite, drops the
            // whole pair for this epoch, because the difference could not be completed.
            if (!s.handle) continue;
            s.receiver = receiverIndex(m, s.handle);
            s.epoch = loadedEpoch(m, s.handle);
            if (!s.epoch) formed = false;
            if (reference) {
                s.reference = observation(s.epoch, reference);
                if (!s.reference) formed = false;
            }
        }
        if (!formed) continue;
        for (std::uint16_t k = 0; k < m->svCount; ++k) {
            const std::uint8_t sv = m->svs[k];
            // The reference differenced with itself would be zero. The slot count relies on this
            // skip when it reckons one satellite fewer.
            if (sv == reference) continue;
            SvObs* obs[2] = {observation(side[0].epoch, sv), observation(side[1].epoch, sv)};
            // Only occupied sides need the satellite. Skipped satellites leave no gap in the
            // records, so a slot number does not identify a satellite from epoch to epoch.
            if ((side[0].handle && !obs[0]) || (side[1].handle && !obs[1])) continue;
            if (header->count >= m->slots) {
                // The request asks for more records than the layout has slots: the rest of the
                // epoch is left out.
                log_printf(LOG_WARNING, res_string(kTextSlotsFull), static_cast<int>(m->slots), header->time.seconds);
                trace_error(kForm, __LINE__);
                ++m->overflowEpochs;
                full = true;
                break;
            }
            formRecord(m, side, referenceIndex, k, obs, &records[header->count]);
            ++header->count;
        }
    }
    // Week 0 stands for a first time not yet set. first and last give seekStart the time span of
    // the file.
    if (m->first.week == 0) m->first = header->time;
    m->last = header->time;
    if (bfile_write(m->file, m->current, m->currentEpoch) != 0) {
        trace_error(kForm, __LINE__);
        return -1;
    }
    return 0;
}

// The buffer must hold recordSize bytes and may already be overwritten when -1 is returned.
// Callers therefore read into a scratch buffer or restore the old epoch. The count check keeps
// later loops over the records inside that buffer.
int readRecord(ObsManager* m, std::int32_t index, std::uint8_t* buffer)
{
    if (index < 0 || index >= m->epochCount) return -1;
    if (bfile_read(m->file, index, buffer) != 0) return -1;
    if (obsmngr_header(buffer)->count > m->slots) {
        // Not an epoch this manager wrote: the file was changed under it.
        trace_error(kModule, __LINE__);
        return -1;
    }
    return 0;
}

// The start of a seek: the proportional position of the time in the file; -1 (traced) for a zero
// span.
int seekStart(ObsManager* m, const GpsTime* time, std::int32_t* k)
{
    // Assumes evenly spaced epochs. With 121 epochs over 3600 s, a time 900 s after the first
    // gives 0.25 * 120 = 30. The result is not clamped: a time well outside the span gives an
    // index that readRecord refuses.
    const double span = gps_time_diff(&m->last, &m->first);
    if (span == 0.0 || m->epochCount <= 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    *k = static_cast<std::int32_t>(std::round(gps_time_diff(time, &m->first) / span * (m->epochCount - 1)));
    return 0;
}

}  // namespace obsmngr_impl

// Returns a manager in its loading state, placed before the first epoch, or null. The caller owns
// it and releases it with obsmngr_free.
ObsManager* obsmngr_create(std::uint16_t receiverCount, const std::uint32_t* handles,
                           const FerrixReceiverRecord* receiverTypes, const std::int16_t* antennaTypes,
                           std::uint16_t svCount, const std::uint8_t* svs, std::int32_t expectedEpochs,
                           std::int16_t kind, std::int16_t unused, std::uint32_t halfCycle, std::int16_t residualMode,
                           std::uint32_t variation, std::uint32_t offsets)
{
    using namespace obsmngr_impl;
    (void)unused;
    if (receiverCount == 0 || !handles || !receiverTypes || !antennaTypes || (svCount && !svs)) {
        trace_error(kModule, __LINE__);
        return nullptr;
    }
    // The epoch file's name first: without an observables database there is no solve.
    char name[260];
    if (!mcdb_name()[0] || mcdb_file_name(mcdb_name(), MCDB_FILE_OBS, name, sizeof name) != 0) {
        mcdb_error_set(kErrorNoFileName, kModule, __LINE__);
        return nullptr;
    }
    auto* m = new (std::nothrow) ObsManager;
    if (!m) {
        mcdb_error_set(kErrorMemory, kModule, __LINE__);
        return nullptr;
    }
    m->halfCycle = halfCycle;
    m->residualMode = residualMode;
    m->variation = variation;
    m->offsets = offsets;
    // The parentheses value-initialise the array, which lets freeManager run after a failure
    // halfway through the loop below.
    m->receivers = new (std::nothrow) ObsReceiver[receiverCount]();
    if (!m->receivers) {
        mcdb_error_set(kErrorMemory, kModule, __LINE__);
        freeManager(m);
        return nullptr;
    }
    m->receiverCount = receiverCount;
    for (std::uint16_t i = 0; i < receiverCount; ++i) {
        ObsReceiver& r = m->receivers[i];
        r.handle = handles[i];
        // A receiver type without noise models gives a warning and does not stop the creation.
        if (rcvcat_description(receiverTypes[i].typeCode, &r.description) == 6) {
            char model[sizeof receiverTypes[i].model + 1] = {};
            std::memcpy(model, receiverTypes[i].model, sizeof receiverTypes[i].model);
            log_printf(LOG_WARNING, res_string(kTextNoNoiseModels), i + 1, model);
        }
        // 33 entries let the table be indexed directly by satellite number 1 to 32; entry 0 stays
        // null.
        r.svTable = new (std::nothrow) EpochTrack*[33]();
        if (!r.svTable) {
            mcdb_error_set(kErrorMemory, kModule, __LINE__);
            freeManager(m);
            return nullptr;
        }
        bool any = false;
        for (std::int16_t sv = 1; sv <= 32; ++sv) {
            r.svTable[sv] = ph_obsmp_find_track(static_cast<std::int32_t>(r.handle), sv);
            any = any || r.svTable[sv];
        }
        // A receiver with no track for any satellite ends the creation.
        if (!any) {
            trace_error(kModule, __LINE__);
            freeManager(m);
            return nullptr;
        }
        r.antennaType = antennaTypes[i];
        (void)antcat_phase_offset(r.l1Offset, r.antennaType, 1);
        (void)antcat_phase_offset(r.l2Offset, r.antennaType, 2);
    }
    m->svs = new (std::nothrow) std::uint8_t[svCount ? svCount : 1]();
    if (!m->svs) {
        mcdb_error_set(kErrorMemory, kModule, __LINE__);
        freeManager(m);
        return nullptr;
    }
    if (svCount) std::memcpy(m->svs, svs, svCount);
    m->svCount = svCount;
    const int R = receiverCount;
    const int S = std::min<int>(svCount, OBSMNGR_MAX_SVS);
    int slots;
    // The slots are the largest number of records an epoch can need. For 3 receivers and 10
    // satellites the four layouts give 30, 20, 27 and 18. Epoch differencing shares the layout of
    // its base kind, since it compares two stored epochs and adds no records. A later move may
    // change the kind, but layout and slots stay as set here.
    switch (kind) {
    case 1:
    case 4:
        slots = R * S, m->layout = 1;
        break;
    case 2:
    case 6:
        slots = (R - 1) * S, m->layout = 2;
        break;
    case 3:
    case 7:
        slots = R * std::max(S - 1, 0), m->layout = 3;
        break;
    case 5:
    case 8:
        slots = (R - 1) * std::max(S - 1, 0), m->layout = 5;
        break;
    default:
        trace_error(kModule, __LINE__);
        freeManager(m);
        return nullptr;
    }
    m->kind = kind;
    m->slots = static_cast<std::uint16_t>(std::min(slots, 127));  // record indexes are 8-bit
    // All epochs take the same size, whatever their record count, so the file can be addressed by
    // epoch index.
    m->recordSize = static_cast<std::uint32_t>(sizeof(ObsEpochHeader) + sizeof(ObsRecord) * m->slots);
    m->previousEpoch = static_cast<std::uint8_t*>(std::calloc(1, m->recordSize));
    m->currentEpoch = static_cast<std::uint8_t*>(std::calloc(1, m->recordSize));
    // At least one element is requested, because calloc of zero bytes may return null and would
    // look like a lack of memory.
    m->indexMap = static_cast<std::int16_t*>(std::calloc(m->slots ? m->slots : 1, sizeof(std::int16_t)));
    if (!m->previousEpoch || !m->currentEpoch || !m->indexMap) {
        mcdb_error_set(kErrorMemory, kModule, __LINE__);
        freeManager(m);
        return nullptr;
    }
    // 64 bits keep the product with expectedEpochs from overflowing. The cache holds all expected
    // epochs if they fit below the block limit, otherwise as many as fit, and at least one. If the
    // limit were 1000000 bytes and a record 4000, 100 expected epochs would give 100 and 300 would
    // give 250.
    const std::int64_t size = m->recordSize;
    int cache = expectedEpochs > 0 && expectedEpochs * size < BFILE_MAX_BLOCK ? expectedEpochs
                                                                              : static_cast<int>(BFILE_MAX_BLOCK / size);
    cache = std::max(cache, 1);
    m->file = bfile_open(name, static_cast<int>(m->recordSize), cache, "w+b");
    if (!m->file) {
        trace_error(kModule, __LINE__);
        freeManager(m);
        return nullptr;
    }
    m->summary = static_cast<std::uint8_t*>(mc_cdbid_alloc(MCEPOCIO_SUMMARY_TAG, MCEPOCIO_SUMMARY));
    m->epochs = static_cast<ObsEpoch*>(
        mc_cdbid_alloc(MCEPOCIO_EPOCHS_TAG, static_cast<std::int32_t>(sizeof(ObsEpoch) * receiverCount)));
    if (!m->summary || !m->epochs) {
        mcdb_error_set(kErrorMemory, kModule, __LINE__);
        // The file must be closed here, since freeManager leaves it open.
        bfile_close(m->file, 1);
        m->file = nullptr;
        freeManager(m);
        return nullptr;
    }
    obs_cycle_block_init(&m->cycles, halfCycle != 0);
    // Called for its side effect of taking this manager's cycle lengths into the module's table;
    // the returned length is not used.
    double length = 0;
    (void)obs_cycle_length(m, OBS_L1, &length);
    m->loading = 1;
    m->current = -1;
    m->epochCount = 0;
    return m;
}

int obsmngr_free(ObsManager* m)
{
    using namespace obsmngr_impl;
    if (!m) return 0;
    int rc = 0;
    if (m->file) {
        // Copied because closing may release the file object that holds the name, and the name is
        // still needed if the close fails.
        const std::string name = m->file->name;
        if (bfile_close(m->file, 1) != 0) {
            // The flush failed: the record file is kept by the block cache; it is of no use now.
            std::remove(name.c_str());
            delete m->file;
            rc = -1;
        }
        m->file = nullptr;
    }
    freeManager(m);
    return rc;
}

// Works in two phases. While loading, a move in any direction takes an epoch from the reader,
// forms it and appends it to the file. The first reader result other than 0 ends the loading and
// returns -1. From then on moves read back the stored epochs, and pairs and referenceSv have no
// influence on the records.
int obsmngr_move(ObsManager* m, std::int16_t where, std::int16_t kind, std::uint16_t pairCount,
                 const std::uint32_t* pairs, std::uint8_t referenceSv, std::uint16_t* count)
{
    using namespace obsmngr_impl;
    if (!m || where < OBSMNGR_FIRST || where > OBSMNGR_PREVIOUS || (pairCount && !pairs)) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    m->kind = kind;
    const bool differences = epochDifference(kind);
    // Must happen before the current epoch is replaced. A first or last move has no neighbour to
    // difference with; the zeroed epoch has a count of 0, so the index map becomes all -1.
    if (differences) {
        if (where == OBSMNGR_NEXT || where == OBSMNGR_PREVIOUS)
            std::memcpy(m->previousEpoch, m->currentEpoch, m->recordSize);
        else
            std::memset(m->previousEpoch, 0, m->recordSize);
    }
    if (m->loading) {
        std::uint8_t* summary = m->summary;
        ObsEpoch* epochs = m->epochs;
        std::int16_t n = 0;
        int rc;
        switch (where) {
        case OBSMNGR_FIRST:
            rc = mcepocio_first(&summary, &epochs, &n);
            break;
        case OBSMNGR_NEXT:
            rc = mcepocio_next(&summary, &epochs, &n);
            break;
        case OBSMNGR_LAST:
            rc = mcepocio_last(&summary, &epochs, &n);
            break;
        default:
            rc = mcepocio_prev(&summary, &epochs, &n);
            break;
        }
        // The reader's buffers are not needed after loading. Clearing the pointers makes
        // obsmngr_form refuse further calls and keeps freeManager from releasing them twice.
        if (rc != 0) {
            m->loading = 0;
            mc_cdbid_free(m->summary);
            mc_cdbid_free(m->epochs);
            m->summary = nullptr;
            m->epochs = nullptr;
            m->loadedCount = 0;
            return -1;
        }
        // The epoch buffer was allocated for receiverCount entries, so a count of 5 with 3
        // receivers is cut to 3.
        m->loadedCount = static_cast<std::uint16_t>(std::clamp<int>(n, 0, m->receiverCount));
        correctEpochs(m);
        if (formEpoch(m, pairCount, pairs, referenceSv) != 0) return -1;
    } else {
        std::int32_t k;
        switch (where) {
        case OBSMNGR_FIRST:
            k = 0;
            break;
        case OBSMNGR_NEXT:
            // Past the last stored epoch the move fails and the current epoch stays in place.
            if (m->current + 1 >= m->epochCount) return -1;
            k = std::max(m->current, 0) + 1;
            break;
        case OBSMNGR_LAST:
            k = m->epochCount - 1;
            break;
        default:
            if (m->current - 1 < 0) return -1;
            k = std::min(m->current, m->epochCount - 1) - 1;
            break;
        }
        if (readRecord(m, k, m->currentEpoch) != 0) {
            // The current epoch as it was, as far as the file still gives it.
            if (m->current < 0 || readRecord(m, m->current, m->currentEpoch) != 0)
                std::memset(m->currentEpoch, 0, m->recordSize);
            return -1;
        }
        m->current = k;
    }
    if (differences) buildIndexMap(m);
    if (count) *count = obsmngr_header(m->currentEpoch)->count;
    return 0;
}

// Forms and appends an epoch from what m->epochs and loadedCount hold at the call, without
// advancing the reader. The observations must be uncorrected, as the corrections are applied here.
// The kind is the one set at creation or by the latest move or seek.
int obsmngr_form(ObsManager* m, std::uint16_t pairCount, const std::uint32_t* pairs, std::uint8_t referenceSv,
                 std::uint16_t* count)
{
    using namespace obsmngr_impl;
    if (!m || !m->epochs || (pairCount && !pairs)) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    if (epochDifference(m->kind)) std::memcpy(m->previousEpoch, m->currentEpoch, m->recordSize);
    m->loadedCount = std::min(m->loadedCount, m->receiverCount);
    correctEpochs(m);
    if (formEpoch(m, pairCount, pairs, referenceSv) != 0) return -1;
    if (epochDifference(m->kind)) buildIndexMap(m);
    if (count) *count = obsmngr_header(m->currentEpoch)->count;
    return 0;
}

// Finds the stored epoch equal to the time within the tolerance, stepping one epoch at a time from
// the estimated position. For the epoch-differencing kinds the previous epoch becomes the one that
// was current before the seek, not the neighbour in the file.
int obsmngr_seek(ObsManager* m, const GpsTime* time, std::int16_t kind)
{
    using namespace obsmngr_impl;
    if (!m || !time) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    m->kind = kind;
    const bool differences = epochDifference(kind);
    if (differences) std::memcpy(m->previousEpoch, m->currentEpoch, m->recordSize);
    std::int32_t k = 0;
    if (seekStart(m, time, &k) != 0) return -1;
    // Reading into a scratch buffer leaves the current epoch and index untouched when the seek
    // fails.
    std::vector<std::uint8_t> epoch(m->recordSize);
    for (int steps = 0;; ++steps) {
        // Ends a search that cannot succeed: for a time of 15 between epochs at 0 and 30 the index
        // would swing between the two for ever.
        if (steps > 5000) {
            trace_error(kModule, __LINE__);
            return -1;
        }
        if (readRecord(m, k, epoch.data()) != 0) return -1;
        const int c = gps_time_compare_tol(time, &obsmngr_header(epoch.data())->time, gps_time_tolerance);
        if (c == 0) break;
        k += c < 0 ? -1 : 1;
    }
    std::memcpy(m->currentEpoch, epoch.data(), m->recordSize);
    m->current = k;
    if (differences) buildIndexMap(m);
    return 0;
}

// With after set, finds the first epoch at or after the time, otherwise the last one at or before
// it, and writes the found epoch's time back. For epochs at 0, 30 and 60 and a time of 40 the
// results are 60 and 30. The stored epochs must be in ascending time. If none lies on the wanted
// side, the index runs off the file and readRecord's failure gives -1.
int obsmngr_seek_near(ObsManager* m, int after, GpsTime* time)
{
    using namespace obsmngr_impl;
    if (!m || !time) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    std::int32_t k = 0;
    if (seekStart(m, time, &k) != 0) return -1;
    std::vector<std::uint8_t> epoch(m->recordSize), neighbour(m->recordSize);
    auto timeOf = [](std::vector<std::uint8_t>& e) { return &obsmngr_header(e.data())->time; };
    for (;;) {
        if (readRecord(m, k, epoch.data()) != 0) return -1;
        const int c = gps_time_compare_tol(time, timeOf(epoch), gps_time_tolerance);
        if (after) {
            if (c > 0) {
                ++k;
                continue;
            }
            if (k == 0) break;
            // The epoch at k qualifies, but an earlier one may too, as the estimate can land too
            // late. The search steps back until the neighbour lies before the time.
            if (readRecord(m, k - 1, neighbour.data()) != 0) return -1;
            if (gps_time_compare_tol(time, timeOf(neighbour), gps_time_tolerance) <= 0) {
                --k;
                continue;
            }
            break;
        }
        if (c < 0) {
            --k;
            continue;
        }
        if (k == m->epochCount - 1) break;
        // The mirror case: a later epoch still not after the time is preferred.
        if (readRecord(m, k + 1, neighbour.data()) != 0) return -1;
        if (gps_time_compare_tol(time, timeOf(neighbour), gps_time_tolerance) >= 0) {
            ++k;
            continue;
        }
        break;
    }
    // The stored state changes only now that the search has succeeded. The kind stays as it was,
    // unlike in obsmngr_seek.
    if (epochDifference(m->kind)) std::memcpy(m->previousEpoch, m->currentEpoch, m->recordSize);
    std::memcpy(m->currentEpoch, epoch.data(), m->recordSize);
    m->current = k;
    if (epochDifference(m->kind)) buildIndexMap(m);
    *time = obsmngr_header(m->currentEpoch)->time;
    return 0;
}

// Forgets the last reference satellite, so the next choice is logged as a change from 0. Existing
// managers are not touched.
void obsmngr_reset_state()
{
    obsmngr_impl::state() = obsmngr_impl::State{};
}
