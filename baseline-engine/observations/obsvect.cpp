// The estimator's side of the observation manager: observation vectors of the current epoch with
// epoch differences and their covariance, what an element stands for, rejecting observables,
// moving the reference satellite, and the satellite positions of the loaded receiver epochs.
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/mcdb/mcobsepoch.h"
#include "baseline-engine/observations/bfile.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cstring>

namespace obsvect_impl {

constexpr const char* kModule = "obsmngr";
constexpr std::uint16_t kTextReferenceChanged = 30500;

// Kinds 4, 6, 7 and 8 are the ones obs_diff_name calls epoch, receiver/epoch, satellite/epoch and
// triple differences; the others need nothing from the previous epoch.
bool epochDifference(std::int16_t kind) { return kind == 4 || kind == 6 || kind == 7 || kind == 8; }

int receiverIndex(const ObsManager* m, std::uint32_t handle)
{
    for (std::uint16_t i = 0; i < m->receiverCount; ++i)
        if (m->receivers[i].handle == handle) return i;
    return -1;
}

// Answers 0 for an index out of range, which includes the -1 of a record without a reference, so 0
// can stand for "none" in the results.
std::uint8_t svNumber(const ObsManager* m, int index)
{
    return index >= 0 && index < m->svCount ? m->svs[index] : 0;
}

// Stores the whole current epoch buffer at its own place in the file, so a change must already be
// in that buffer when this is called.
int writeBack(ObsManager* m)
{
    if (bfile_write(m->file, m->current, m->currentEpoch) != 0) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    return 0;
}

// Rejects or removes one component observable (code or phase); -1 for another kind.
int rejectOne(std::uint16_t type, ObsRecord* record, int remove, bool* changed)
{
    const int kind = type & 0xFF;
    const bool l1 = (type >> 8) == OBS_L1;
    const std::uint32_t before = record->flags;
    std::uint32_t& f = record->flags;
    if (kind == OBS_CODE || kind == OBS_CODE2) {
        const std::uint32_t present = l1 ? OBSREC_L1_CODE : OBSREC_L2_CODE;
        const std::uint32_t rejected = l1 ? OBSREC_L1_CODE_REJECTED : OBSREC_L2_CODE_REJECTED;
        // A code observable that is absent or already rejected is left alone. Otherwise L1 flags
        // of 0x001 become 0x003 when rejected and 0 when removed.
        if ((f & present) && !(f & rejected)) {
            if (remove) f &= ~present;
            else f |= rejected;
        }
    } else if (kind == OBS_PHASE) {
        if (l1) {
            if ((f & OBSREC_L1_PHASE) && !(f & OBSREC_L1_PHASE_REJECTED)) {
                // Removal of L1 phase leaves the rejected bit behind: 0x010 becomes 0x030 when
                // rejected but 0x020 when removed.
                f |= OBSREC_L1_PHASE_REJECTED;
                if (remove) f &= ~OBSREC_L1_PHASE;
            }
        } else if (remove) {
            f &= ~OBSREC_L2_PHASE;
        } else {
            f |= OBSREC_L2_PHASE_REJECTED;
        }
    } else {
        trace_error(kModule, __LINE__);
        return -1;
    }
    // The flag is set here but not cleared, so for a pair type a change to the first component is
    // still known after the second one is handled.
    if (f != before) *changed = true;
    return 0;
}

}  // namespace obsvect_impl

// Walks the current records of the requested pair, evaluates each through obs_value and, for epoch
// differences, takes off the matching previous value. Records that cannot be evaluated or matched
// are skipped, so the count may be smaller than the number of records of the pair.
int obsmngr_obs_vector(ObsManager* m, std::uint32_t first, std::uint32_t second, std::uint16_t type, bool bothPhases,
                       bool ignoreFlags, std::uint16_t* count, ObsVectorEntry* out, EngineMatrix* covariance)
{
    using namespace obsvect_impl;
    if (!m || !count || !out) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    *count = 0;
    const ObsEpochHeader* ch = obsmngr_header(m->currentEpoch);
    const ObsEpochHeader* ph = obsmngr_header(m->previousEpoch);
    const bool differences = epochDifference(m->kind);
    // An empty epoch, or no previous epoch to difference against, is a normal result: count 0 and
    // return 0.
    if (ch->count == 0 || (differences && ph->count == 0)) return 0;
    // A handle of 0 becomes -1, the value records carry for "no receiver", so it matches them
    // directly. The next test separates this from a handle that was given but is unknown.
    const int ra = first ? receiverIndex(m, first) : -1;
    const int rb = second ? receiverIndex(m, second) : -1;
    if ((first && ra < 0) || (second && rb < 0)) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    const ObsRecord* cur = obsmngr_records(m->currentEpoch);
    const ObsRecord* prev = obsmngr_records(m->previousEpoch);
    // The header's count is capped at the slots, since the buffer has room for no more records
    // than that.
    const int n = std::min<int>(ch->count, m->slots);
    const int pn = std::min<int>(ph->count, m->slots);
    auto value = [&](const ObsRecord& r, double* v, double* var) {
        return obs_value(m, &r, type, bothPhases, ignoreFlags, v, var) == 0;
    };
    std::uint16_t k = 0;
    double smallest = 0;  // of the elements' variances, for the covariance
    for (int i = 0; i < n; ++i) {
        const ObsRecord& rec = cur[i];
        if (rec.receiver1 != ra || rec.receiver2 != rb) continue;
        ObsVectorEntry e{};
        e.previous = -1;
        e.current = static_cast<std::int8_t>(i);
        if (!value(rec, &e.value, &e.variance)) continue;
        if (differences) {
            double pv = 0, pvar = 0;
            // The first records speak for their epochs, which relies on all records of an epoch
            // sharing one reference, as obsmngr_change_reference leaves them. Where neither epoch
            // has a reference both hold -1 and this branch is taken.
            if (cur[0].reference == prev[0].reference) {
                const int j = m->indexMap[i];
                // An index of -1 means the record has no counterpart in the previous epoch, so no
                // difference can be formed.
                if (j < 0 || !value(prev[j], &pv, &pvar)) continue;
                e.value -= pv;
                e.variance += pvar;
                e.previous = static_cast<std::int8_t>(j);
            } else {
                // The reference satellite changed between the epochs: v is this satellite's
                // previous record, r the previous record of this record's reference satellite.
                int v = -1, r = -1;
                for (int j = 0; j < pn; ++j) {
                    if (prev[j].receiver1 != rec.receiver1 || prev[j].receiver2 != rec.receiver2) continue;
                    if (v < 0 && prev[j].satellite == rec.satellite) v = j;
                    if (r < 0 && prev[j].satellite == rec.reference) r = j;
                }
                // Without a previous record of its own, a satellite can still be differenced if it
                // was the old reference itself. For another satellite r is dropped, which leads to
                // the skip at the end of the chain.
                if (r >= 0 && v < 0 && rec.satellite != prev[pn - 1].reference) r = -1;
                double vv = 0, vvar = 0, rv = 0, rvar = 0;
                if (v >= 0 && !value(prev[v], &vv, &vvar)) continue;
                if (r >= 0 && !value(prev[r], &rv, &rvar)) continue;
                if (v >= 0 && r >= 0) {
                    // Values are satellite minus reference, so the previous value against the new
                    // reference is vv - rv. With 10.5 now, vv = 7 and rv = 3, the previous value
                    // is 4 and the difference 6.5.
                    e.value = e.value - vv + rv;
                    e.variance += vvar;
                    e.previous = static_cast<std::int8_t>(v);
                } else if (v >= 0) {
                    e.value -= vv;
                    e.variance += vvar;
                    e.previous = static_cast<std::int8_t>(v);
                    // The new reference has no previous record, so the difference is formed
                    // against the old one. Subtracting the old reference's current record moves
                    // this epoch's value onto it: with 10.5 now, vv = 7 and cv = 2, the result is
                    // 8.5 - 7 = 1.5.
                    int c = -1;
                    for (int j = 0; j < n; ++j)
                        if (cur[j].satellite == prev[v].reference) {
                            c = j;
                            break;
                        }
                    double cv = 0, cvar = 0;
                    if (c < 0 || !value(cur[c], &cv, &cvar)) continue;
                    e.value -= cv;
                } else if (r >= 0) {
                    // This satellite was the old reference, so its previous value against the new
                    // one is -rv, and subtracting that adds rv.
                    e.value += rv;
                    e.variance += rvar;
                    e.previous = static_cast<std::int8_t>(r);
                } else {
                    continue;
                }
            }
        }
        if (k == 0 || e.variance < smallest) smallest = e.variance;
        out[k++] = e;
    }
    *count = k;
    // The count and the elements are already stored by now, so a failed enlargement returns -1
    // with both filled in.
    if (covariance && k > 0) {
        if (covariance->row_capacity < k || covariance->column_capacity < k) {
            // mrealloc is given the shortfall, not the new size: capacity 5 with k = 8 asks for 3
            // more.
            const std::uint16_t extraRows = covariance->row_capacity < k ? k - covariance->row_capacity : 0;
            const std::uint16_t extraColumns =
                covariance->column_capacity < k ? k - covariance->column_capacity : 0;
            if (mrealloc(covariance, extraRows, extraColumns) != 0) {
                trace_error(kModule, __LINE__);
                return -1;
            }
        }
        // The dimensions are raised but not lowered; in a matrix that is already larger, the cells
        // outside the leading k by k block keep their contents.
        if (covariance->rows < k) covariance->rows = k;
        if (covariance->columns < k) covariance->columns = k;
        // Variances 4, 6 and 10 give that diagonal with 2 everywhere else. Half the smallest
        // variance stays below each diagonal term, which keeps the matrix positive definite as
        // long as the variances are positive.
        for (std::uint16_t i = 0; i < k; ++i)
            for (std::uint16_t j = 0; j < k; ++j) covariance->row[i][j] = i == j ? out[i].variance : 0.5 * smallest;
    }
    return 0;
}

int obsmngr_element_ids(const ObsManager* m, const ObsVectorEntry* element, GpsTime* previousTime,
                        GpsTime* currentTime, std::uint32_t receivers[2], std::uint8_t svs[2])
{
    using namespace obsvect_impl;
    // The element holds record indexes, not copies, so it must be used before another epoch
    // becomes current; afterwards the same index would name a different record.
    if (!m || !element || element->current < 0 ||
        element->current >= std::min<int>(obsmngr_header(m->currentEpoch)->count, m->slots)) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    const ObsRecord& rec = obsmngr_records(m->currentEpoch)[element->current];
    if (previousTime)
        *previousTime = element->previous >= 0 ? obsmngr_header(m->previousEpoch)->time : GPS_TIME_ZERO;
    if (currentTime) *currentTime = obsmngr_header(m->currentEpoch)->time;
    if (receivers) {
        receivers[0] = rec.receiver1 >= 0 && rec.receiver1 < m->receiverCount ? m->receivers[rec.receiver1].handle : 0;
        receivers[1] = rec.receiver2 >= 0 && rec.receiver2 < m->receiverCount ? m->receivers[rec.receiver2].handle : 0;
    }
    if (svs) {
        svs[0] = svNumber(m, rec.reference);
        svs[1] = svNumber(m, rec.satellite);
    }
    return 0;
}

// The record must lie in the current epoch buffer, because that buffer is what gets written back;
// a change to a copy would not reach the file.
int obsmngr_reject(ObsManager* m, std::uint16_t type, ObsEpochHeader* header, ObsRecord* record, int remove)
{
    using namespace obsvect_impl;
    (void)header;
    if (!m || !record) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    bool changed = false;
    const int kind = type & 0xFF;
    if (kind == OBS_CODE_MINUS_PHASE || kind == OBS_PHASE_MINUS_CODE) {
        std::uint16_t a = 0, b = 0;
        if (obs_type_split(type, &a, &b) != 0 || rejectOne(a, record, remove, &changed) != 0 ||
            rejectOne(b, record, remove, &changed) != 0) {
            if (changed) (void)writeBack(m);
            return -1;
        }
    } else if (rejectOne(type, record, remove, &changed) != 0) {
        return -1;
    }
    // An unchanged record costs no file write and counts as success.
    return changed ? writeBack(m) : 0;
}

int obsmngr_change_reference(ObsManager* m, std::uint8_t sv)
{
    using namespace obsvect_impl;
    if (!m) {
        trace_error(kModule, __LINE__);
        return -1;
    }
    ObsEpochHeader* h = obsmngr_header(m->currentEpoch);
    ObsRecord* rec = obsmngr_records(m->currentEpoch);
    const int n = std::min<int>(h->count, m->slots);
    int chosen = -1;
    if (sv) {
        // A satellite that occurs just as the reference, and not as a record's satellite, is not
        // found; the call then gives -1 with nothing changed.
        for (int i = 0; i < n; ++i)
            if (svNumber(m, rec[i].satellite) == sv) chosen = i;
    } else {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t f = rec[i].flags;
            // Records without usable L1 phase, or with a variance above 1e9, cannot become the
            // reference. On equal variances the earlier record stays chosen.
            if (!(f & OBSREC_L1_PHASE) || (f & OBSREC_L1_PHASE_REJECTED) || rec[i].l1PhaseVariance > 1e9f) continue;
            if (chosen < 0 || rec[i].l1PhaseVariance < rec[chosen].l1PhaseVariance) chosen = i;
        }
    }
    if (chosen < 0) return -1;
    const ObsRecord next = rec[chosen];
    char text[32];
    log_printf(10, res_string(kTextReferenceChanged), static_cast<int>(svNumber(m, next.reference)),
               static_cast<int>(svNumber(m, next.satellite)), format_time_text(text, h->time.week, h->time.seconds, 0x30));
    for (int i = 0; i < n; ++i) {
        // The chosen record is left for last, because the others are reduced by its original
        // values.
        if (i == chosen) continue;
        ObsRecord& r = rec[i];
        r.reference = next.satellite;
        // (satellite - old) - (new - old) leaves satellite - new: 7 against the old reference,
        // with 3 for the new one, becomes 4.
        r.l1Code -= next.l1Code;
        r.l2Code -= next.l2Code;
        r.l1Phase -= next.l1Phase;
        r.l2Phase -= next.l2Phase;
        r.flags = (r.flags & ~0xFFFu) | (r.flags & next.flags & 0xFFFu);
    }
    ObsRecord& c = rec[chosen];
    // The chosen record now stands for the old reference against the new one, the same difference
    // with its sign turned: 3 becomes -3. A change of sign leaves its variances as they are.
    std::swap(c.reference, c.satellite);
    c.l1Code = -c.l1Code;
    c.l2Code = -c.l2Code;
    c.l1Phase = -c.l1Phase;
    c.l2Phase = -c.l2Phase;
    return writeBack(m);
}

int obsmngr_sat_position(const ObsManager* m, std::uint32_t handle, std::uint8_t sv, double position[3], void* second)
{
    // Done ahead of the checks, so the 12 bytes are zeroed even when the call fails; position is
    // written on success alone.
    if (second) std::memset(second, 0, 12);
    if (!m || !position || !m->epochs || sv < 1 || sv > 32) return -1;
    for (std::uint16_t i = 0; i < m->loadedCount; ++i) {
        const ObsEpoch& e = m->epochs[i];
        if (e.owner != handle) continue;
        const SvObs* s = e.bySv[sv];
        // The first loaded epoch of this receiver decides; an all-zero position counts as none
        // stored.
        if (!s || (s->x == 0 && s->y == 0 && s->z == 0)) return -1;
        position[0] = s->x;
        position[1] = s->y;
        position[2] = s->z;
        return 0;
    }
    return -1;
}
