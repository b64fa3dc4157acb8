// Cycle lengths and the values of observables formed from one observation record.
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/observations/obsmngr.h"

#include "baseline-engine/util/enginelog.h"

namespace obs_impl {

// The five cycle lengths last taken from a manager: L1, L2, wide lane, narrow lane,
// ionosphere-free.
struct Table {
    bool filled = false;
    double length[5] = {};
};

// One table for the whole process, without a lock: obs_cycle_length() fills it and
// obs_reset_state() empties it.
Table& table()
{
    static Table t;
    return t;
}

// Stores the derived forms together so that they cannot disagree; length must not be zero.
void setLane(ObsCycleLength& lane, double length)
{
    lane.length = length;
    lane.inverse = 1.0 / length;
    lane.square = length * length;
    lane.inverseSquare = 1.0 / lane.square;
}

// The L1 and L2 inputs of one observable: whether each may be used, the values p and q, and their
// variances vp and vq.
struct Values {
    bool l1 = false, l2 = false;
    double p = 0, q = 0, vp = 0, vq = 0;
};

}  // namespace obs_impl

void obs_cycle_block_init(ObsCycleBlock* block, bool halfCycle)
{
    using namespace obs_impl;
    // With half cycles, L2 observations count in units of half an L2 cycle, so the L2 length and
    // both lane lengths are halved while L1 stays whole. obs_value() doubles the L1 value to
    // match.
    const double scale = halfCycle ? 0.5 : 1.0;
    const double l1 = OBS_C / OBS_F1;
    setLane(block->lane[0], l1);
    setLane(block->lane[1], OBS_C / OBS_F2 * scale);
    setLane(block->lane[2], OBS_C / (OBS_F1 - OBS_F2) * scale);
    setLane(block->lane[3], OBS_C / (OBS_F1 + OBS_F2) * scale);
    block->ionoFree = l1;
    block->ionoFreeSquare = l1 * l1;
    const double f11 = 2.4819481764e18, f12 = 1.933985592e18, f22 = OBS_F2 * OBS_F2;
    const double a1 = f11 / (f11 - f22);
    // Both coefficients are expressed through the L1 length: f12 * l1 equals f22 times the full L2
    // length. The half-cycle scale is already inside, so the ionosphere-free case of obs_value()
    // needs no special handling.
    const double a2 = -f12 / (f11 - f22) * scale;
    block->c1 = a1 * l1;
    block->c1Square = a1 * a1 * l1 * l1;
    block->c2 = a2 * l1;
    block->c2Square = a2 * a2 * l1 * l1;
}

int obs_cycle_length(const ObsManager* manager, std::uint8_t frequency, double* length)
{
    using namespace obs_impl;
    Table& t = table();
    // A manager refreshes the table, even when length is null. A call without one answers from the
    // manager seen last and fails if there has been none.
    if (manager) {
        for (int i = 0; i < 4; ++i) t.length[i] = manager->cycles.lane[i].length;
        t.length[4] = manager->cycles.ionoFree;
        t.filled = true;
    }
    if (!t.filled || !length) return -1;
    int index;
    // Besides its own code each combination accepts a block of four consecutive numbers, so 13
    // gives the L2 length and 18 the wide lane's.
    if (frequency == OBS_L1 || (frequency >= 8 && frequency <= 11)) index = 0;
    else if (frequency == OBS_L2 || (frequency >= 12 && frequency <= 15)) index = 1;
    else if (frequency == OBS_WIDE_LANE || (frequency >= 16 && frequency <= 19)) index = 2;
    else if (frequency == OBS_NARROW_LANE || (frequency >= 20 && frequency <= 23)) index = 3;
    else if (frequency == OBS_IONO_FREE) index = 4;
    else if (frequency == OBS_IONO_RESIDUAL) {
        *length = 1.0;
        return 0;
    } else {
        return -1;
    }
    *length = t.length[index];
    return 0;
}

int obs_value(const ObsManager* manager, const ObsRecord* record, std::uint16_t type, bool bothPhases,
              bool ignoreFlags, double* value, double* variance)
{
    using namespace obs_impl;
    if (!manager || !record || !value || !variance) return -1;
    // The low byte of type is the kind of observation, the high byte the frequency or combination.
    const int kind = type & 0xFF;
    if (kind == OBS_CODE_MINUS_PHASE || kind == OBS_PHASE_MINUS_CODE) {
        std::uint16_t a = 0, b = 0;
        double va = 0, vara = 0, vb = 0, varb = 0;
        // A difference is split into its two simple types, each evaluated by this same function
        // under the same flags. The variances add, which treats the two as independent, and the
        // outputs are written only when both succeed.
        if (obs_type_split(type, &a, &b) != 0 ||
            obs_value(manager, record, a, bothPhases, ignoreFlags, &va, &vara) != 0 ||
            obs_value(manager, record, b, bothPhases, ignoreFlags, &vb, &varb) != 0)
            return -1;
        *value = va - vb;
        *variance = vara + varb;
        return 0;
    }
    const std::uint32_t f = record->flags;
    Values v;
    // An observation must be present in any case; ignoreFlags lifts only the rejection test.
    auto usable = [&](std::uint32_t present, std::uint32_t rejected) {
        return (f & present) && (ignoreFlags || !(f & rejected));
    };
    if (kind == OBS_CODE || kind == OBS_CODE2) {
        v.l1 = usable(OBSREC_L1_CODE, OBSREC_L1_CODE_REJECTED);
        v.l2 = usable(OBSREC_L2_CODE, OBSREC_L2_CODE_REJECTED);
        v.p = record->l1Code, v.vp = record->l1CodeVariance;
        v.q = record->l2Code, v.vq = record->l2CodeVariance;
    } else if (kind == OBS_PHASE) {
        v.l1 = usable(OBSREC_L1_PHASE, OBSREC_L1_PHASE_REJECTED);
        v.l2 = usable(OBSREC_L2_PHASE, OBSREC_L2_PHASE_REJECTED);
        v.p = record->l1Phase, v.vp = record->l1PhaseVariance;
        v.q = record->l2Phase, v.vq = record->l2PhaseVariance;
    } else {
        return -1;  // doppler and unknown kinds
    }
    // This demands both phases even for a code observable, and here a rejected phase counts as
    // missing despite ignoreFlags.
    if (bothPhases && !((f & OBSREC_L1_PHASE) && !(f & OBSREC_L1_PHASE_REJECTED) && (f & OBSREC_L2_PHASE) &&
                        !(f & OBSREC_L2_PHASE_REJECTED)))
        return -1;
    const ObsCycleBlock& c = manager->cycles;
    const double l1 = c.lane[0].length, l1s = c.lane[0].square;
    const double l2 = c.lane[1].length, l2s = c.lane[1].square;
    const double wl = c.lane[2].length, wls = c.lane[2].square;
    const double nl = c.lane[3].length, nls = c.lane[3].square;
    const bool h = manager->halfCycle != 0;
    const double p = v.p, q = v.q, vp = v.vp, vq = v.vq;
    const int frequency = type >> 8;
    if (frequency == OBS_L1) {
        if (!v.l1) return -1;
        *value = p * l1;
        *variance = vp * l1s;
        return 0;
    }
    if (frequency == OBS_L2) {
        if (!v.l2) return -1;
        *value = q * l2;
        *variance = vq * l2s;
        return 0;
    }
    // Relies on the combination codes being consecutive from wide lane to ionosphere residual. All
    // of them need both frequencies.
    if (frequency < OBS_WIDE_LANE || frequency > OBS_IONO_RESIDUAL) return -1;
    if (!v.l1 || !v.l2) return -1;
    switch (frequency) {
    // With half cycles p is doubled to count in the same unit as q, hence four times its variance.
    // For p = 10.25 and q = 16 half cycles this gives 4.5 halved wide lanes, the same as 10.25 - 8
    // = 2.25 full ones.
    case OBS_WIDE_LANE:
        *value = ((h ? 2 * p : p) - q) * wl;
        *variance = ((h ? 4 * vp : vp) + vq) * wls;
        return 0;
    case OBS_NARROW_LANE:
        *value = ((h ? 2 * p : p) + q) * nl;
        *variance = ((h ? 4 * vp : vp) + vq) * nls;
        return 0;
    case OBS_IONO_FREE:
        *value = c.c1 * p + c.c2 * q;
        *variance = c.c1Square * vp + c.c2Square * vq;
        return 0;
    default:
        break;
    }
    // Only the ionosphere residual gets here, and the manager chooses which difference forms it;
    // an unknown mode is traced and fails.
    switch (manager->residualMode) {
    case 3:
        if (h) {
            *value = (2 * p - q) * wl - p * l1;
            *variance = (4 * vp + vq) * wls + vp * l1s;
        } else {
            *value = (p - q) * wl - (p + q) * nl;
            *variance = (vp + vq) * wls + (vp + vq) * nls;
        }
        return 0;
    // The L1 length minus the L2 length; l2 is already halved for half cycles, so q needs no
    // adjustment.
    case 4:
        *value = p * l1 - q * l2;
        *variance = vp * l1s + vq * l2s;
        return 0;
    case 5:
        *value = (h ? 2 * p - q : p - q) * wl - p * l1;
        *variance = (h ? 4 * vp + vq : vp + vq) * wls + vp * l1s;
        return 0;
    default:
        trace_error("obsmngr", __LINE__);
        return -1;
    }
}

void obs_reset_state()
{
    // Afterwards obs_cycle_length() fails without a manager until one is passed again.
    obs_impl::table() = obs_impl::Table{};
}
