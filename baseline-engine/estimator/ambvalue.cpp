// The ambiguity manager's values during a pass.
#include "baseline-engine/estimator/ambvalue.h"

#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/observations/obs.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_gambi.h"
#include "baseline-engine/phase/ph_gamct.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr const char* kAmbValueModule = "ambmngr";
constexpr std::uint16_t kTextArcDropped = 29003;
constexpr std::uint16_t kTextStoreSkipped = 29004;
// Floor for the code variance in amb_init_dd, in square metres: 10000 is a standard deviation of
// 100 m. A precise code value therefore still leaves a newly initialised ambiguity loose.
constexpr double kMinimumCodeVariance = 10000.0;
constexpr double kDatumShiftVariance = 10000.0;

// Rounds halves away from zero, so a value and its negative land on mirrored integers: 2.5 gives 3
// and -2.5 gives -3. A bare floor(v + 0.5) would turn -2.5 into -2.
double ambv_round(double v) { return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// The differencing codes that difference between epochs. For these a constant ambiguity cancels,
// so amb_dd_value uses the offset changes alone and amb_epoch_update initialises no arcs.
bool ambv_epoch_differenced(std::uint16_t d) { return d == 4 || d == 6 || d == 7 || d == 8; }

// Callers pass __LINE__ from their own line, so the trace points at the check that failed and not
// at this helper.
std::int16_t ambv_fail(int line)
{
    trace_error(kAmbValueModule, line);
    return 12;
}

// Null when the satellite has no arcs or its index is out of range. A non-null result does not
// mean that the arc covers the epoch: a failed selection can leave an old index behind, and
// at_epoch tells the two apart.
AmbArc* ambv_current(AmbSatellite& s) { return s.arc_count && s.current < s.arc_count ? &s.arcs[s.current] : nullptr; }

// Settles an arc of a double difference: a reference arc is fixed on its combination's grid, any
// other arc without a parameter becomes one.
std::int16_t ambv_settle(EstimatorRun* run, const RunObservable* observable, AmbArc* arc)
{
    // A value must have been given by amb_init_dd first. An unset arc would otherwise enter the
    // state vector with a meaningless start value.
    if (arc->state == AMB_UNSET) return ambv_fail(__LINE__);
    if (arc->fixed || arc->param_index != 0) return 0;
    // The reference arc is held fixed and gets no parameter. Double differences see only
    // differences of ambiguities, so estimating the reference as well would leave the span's
    // common level undetermined.
    if (arc->reference) {
        arc->value = amb_reference_grid(observable->observable[1], arc->value, observable->cycle_length);
        arc->variance = 0.0;
        arc->fixed = 1;
        return 0;
    }
    // The arc's own value and variance go in as the a priori ones. The index is stored only after
    // the call succeeds, so a failure leaves the arc without a parameter.
    std::uint16_t first = 0;
    if (run_add_parameters(run, 1, &arc->value, &arc->variance, &first) != 0) return ambv_fail(__LINE__);
    arc->param_index = first;
    return 0;
}

// One arc's contribution in metres. A null arc counts as zero, which lets amb_dd_value pass absent
// groups without testing for them.
double ambv_term(const EstimatorRun* run, const AmbArc* arc, bool fromState)
{
    if (!arc) return 0.0;
    // Parameter indices are 1-based, so index 3 reads row 2. An index beyond the current rows
    // falls back to the value held in the arc.
    if (fromState && arc->param_index != 0 && run->lsq_params && arc->param_index <= run->lsq_params->rows)
        return run->lsq_params->row[arc->param_index - 1][0];
    return arc->value;
}

// Takes 0-based indices and only raises the counts: row 4 in a matrix of 3 rows makes it 5. It
// neither allocates nor clears cells, so the caller writes the cell it is about to use.
void ambv_widen(EngineMatrix* m, std::uint16_t row, std::uint16_t column)
{
    if (!m) return;
    if (m->rows <= row) m->rows = static_cast<std::uint16_t>(row + 1);
    if (m->columns <= column) m->columns = static_cast<std::uint16_t>(column + 1);
}

const char* ambv_name(const RunObservable* observable)
{
    // The buffer is shared by the calls on one thread, so the returned text lasts only until the
    // next call there. It must be used at once, as the log call does.
    static thread_local char name[32];
    std::snprintf(name, sizeof name, "%d/%d", observable->observable[0], observable->observable[1]);
    return name;
}

}  // namespace

// A value computed from a stored arc is not itself in the store, so stored fixed becomes derived
// fixed and stored float becomes derived float. Datum, derived and unset states pass through
// unchanged.
std::int16_t amb_derived_state(std::int16_t state)
{
    if (state == AMB_STORED_FIXED) return AMB_DERIVED_FIXED;
    if (state == AMB_STORED_FLOAT) return AMB_DERIVED_FLOAT;
    return state;
}

// Moves a reference value to the nearest grid point of its combination. With a cycle of 0.19 m,
// 0.50 m gives 2.63 cycles, so 3 cycles or 0.57 m on the single grid. On the double grid it gives
// 1.32 steps of 0.38 m, so 0.38 m. Combinations not listed have no grid here and keep their value.
double amb_reference_grid(std::uint8_t c, double value, double cycle)
{
    switch (c) {
    case 1: case 2: case 8: case 9: case 11: case 12: case 13: case 15:
        return ambv_round(value / cycle) * cycle;
    case 4: case 5: case 16: case 17: case 19:
        return ambv_round(value / (2.0 * cycle)) * 2.0 * cycle;
    default:
        return value;
    }
}

// Answers satellite pair[1] minus satellite pair[0], where the pair holds indices into the set and
// not satellite numbers. It is not a pure query: when ambiguities are estimated it may fix a
// reference arc or add parameters to the run. The arcs argument may be null, and its entries stay
// null for epoch differences.
std::int16_t amb_dd_value(EstimatorRun* run, RunObservable* observable, const std::int16_t pair[2], AmbArc* arcs[2],
                          double* value)
{
    *value = 0.0;
    if (arcs) arcs[0] = arcs[1] = nullptr;
    AmbiguitySet* set = observable->ambiguities;
    if (!set || pair[0] < 0 || pair[1] < 0 || pair[0] >= set->count || pair[1] >= set->count) return ambv_fail(__LINE__);
    AmbSatellite& si = set->satellites[pair[0]];
    AmbSatellite& sj = set->satellites[pair[1]];
    // Only the change of the stored offsets since the last epoch matters here. If the second
    // satellite's offset goes from 0.19 to 0.57 m and the first one's stays, the result is 0.38 m.
    // No current arc is needed.
    if (ambv_epoch_differenced(run->differencing)) {
        *value = (sj.current_offset - sj.previous_offset) - (si.current_offset - si.previous_offset);
        return 0;
    }
    AmbArc* a = ambv_current(si);
    AmbArc* b = ambv_current(sj);
    if (!a || !b) return ambv_fail(__LINE__);
    if (arcs) {
        arcs[0] = a;
        arcs[1] = b;
    }
    const AmbArc* ga = a->group;
    const AmbArc* gb = b->group;
    // Absent groups count as fixed. When everything is fixed the arcs' own values are final, and
    // no parameter must be created for them.
    const bool allFixed = a->fixed && b->fixed && (!ga || ga->fixed) && (!gb || gb->fixed);
    bool fromState = false;
    if ((observable->obs_param_flags & PARAM_AMBIGUITIES) && !allFixed) {
        // Both arcs are settled before any term is read, since settling can put an arc on the grid
        // or give it the row that ambv_term reads. With arcs of 1.0 and 3.0 m, offsets of 0.2 and
        // 0.5 m and no groups, the result is 3.0 + 0.5 - 1.0 - 0.2 = 2.3 m.
        if (std::int16_t s = ambv_settle(run, observable, a); s != 0) return s;
        if (std::int16_t s = ambv_settle(run, observable, b); s != 0) return s;
        fromState = true;
    }
    *value = ambv_term(run, b, fromState) + sj.current_offset - ambv_term(run, a, fromState) - si.current_offset -
             ambv_term(run, ga, fromState) + ambv_term(run, gb, fromState);
    return 0;
}

// Ties the arcs of the arbitrary datum to a level that is already known. Every datum arc of the
// set moves by the same shift, so the differences between them survive. The caller must have
// computed the shift before the call, because values, states and groups change here.
std::int16_t amb_shift_datum(EstimatorRun* run, AmbiguitySet* set, double shift, const AmbArc* reference)
{
    for (std::uint16_t i = 0; i < set->count; ++i)
        for (std::uint16_t k = 0; k < set->satellites[i].arc_count; ++k) {
            AmbArc& arc = set->satellites[i].arcs[k];
            if (arc.state != AMB_DATUM) continue;
            arc.value += shift;
            // The shift comes from code measurements, so its uncertainty, 100 m as a standard
            // deviation, is added to each moved arc.
            arc.variance += kDatumShiftVariance;
            // Leaving the datum state keeps the arc from being shifted again by a later call. A
            // reference in any other state leaves the arc a datum arc.
            if (reference->state == AMB_STORED_FIXED)
                arc.state = AMB_DERIVED_FIXED;
            else if (reference->state == AMB_STORED_FLOAT)
                arc.state = AMB_DERIVED_FLOAT;
            // An arc that is already a parameter has copies of its value in the solution and in
            // the a priori vector, and its variance on the covariance diagonal. They must move
            // with the arc, or the next read through ambv_term would bring back the old level.
            if (arc.param_index != 0) {
                const std::uint16_t p = static_cast<std::uint16_t>(arc.param_index - 1);
                ambv_widen(run->lsq_params, p, 0);
                ambv_widen(run->apriori_values, p, 0);
                ambv_widen(run->lsq_covariance, p, p);
                if (run->lsq_params) run->lsq_params->row[p][0] = arc.value;
                if (run->apriori_values) run->apriori_values->row[p][0] = arc.value;
                if (run->lsq_covariance) run->lsq_covariance->row[p][p] = arc.variance;
            }
            // After the shift the arc is on the reference's level, so it takes the reference's
            // window as well. amb_init_dd relies on this when it compares the group ids
            // afterwards.
            arc.group_id = reference->group_id;
            arc.group = reference->group;
        }
    return 0;
}

// Gives start values to the current arcs of satellites i and j so that total j minus total i
// equals phase minus code. A total is the arc's value plus the satellite's offset plus the group's
// value. What is already set is kept, and the missing part is solved for: an arc, the datum shift
// or a whole group. Answers -1 for indices outside the set and 0 when either satellite has no
// current arc.
std::int16_t amb_init_dd(EstimatorRun* run, RunObservable* observable, std::int16_t i, std::int16_t j, double phase,
                         double code, double codeVariance)
{
    AmbiguitySet* set = observable->ambiguities;
    if (!set || i < 0 || j < 0 || i >= set->count || j >= set->count) return -1;
    AmbSatellite& si = set->satellites[i];
    AmbSatellite& sj = set->satellites[j];
    AmbArc* a = ambv_current(si);
    AmbArc* b = ambv_current(sj);
    if (!a || !b) return 0;
    // An arc without a group joins the other's before anything is compared, so that both totals
    // include the same group value and it cancels in the difference.
    if (a->group && !b->group) {
        b->group = a->group;
        b->group_id = a->group_id;
    } else if (b->group && !a->group) {
        a->group = b->group;
        a->group_id = b->group_id;
    }
    // Two datum arcs already share one arbitrary level, so their difference is defined and needs
    // no new value.
    if (a->state == AMB_DATUM && b->state == AMB_DATUM) return 0;
    auto groupSet = [](const AmbArc* g) { return !g || g->state != AMB_UNSET; };
    // Both levels are known, either within one window or through groups that are set themselves.
    // Overwriting them would discard stored or estimated values.
    if (a->state >= 2 && b->state >= 2 &&
        (a->group_id == b->group_id || (groupSet(a->group) && groupSet(b->group))))
        return 0;
    if (codeVariance < kMinimumCodeVariance) codeVariance = kMinimumCodeVariance;
    auto total = [](const AmbArc* arc, const AmbSatellite& s, double* variance) {
        double v = arc->value + s.current_offset;
        *variance = arc->variance;
        if (arc->group) {
            v += arc->group->value;
            *variance += arc->group->variance;
        }
        return v;
    };
    // A belongs to satellite i and B to satellite j, each with the matching variance.
    double va = 0.0, vb = 0.0;
    double A = total(a, si, &va);
    double B = total(b, sj, &vb);
    // A known arc meets a datum arc, and the datum side moves. With A = 5, B = 1, phase = 12 and
    // code = 10, the shift is 12 + 5 - 1 - 10 = 6. B becomes 7, and 7 - 5 equals phase minus code,
    // 2.
    if (a->state >= 2 && b->state == AMB_DATUM) {
        amb_shift_datum(run, set, phase + A - B - code, a);
    } else if (b->state >= 2 && a->state == AMB_DATUM) {
        amb_shift_datum(run, set, B - A + code - phase, b);
    }
    // The shift may have changed values, variances and groups, so totals taken before it are out
    // of date.
    A = total(a, si, &va);
    B = total(b, sj, &vb);
    if (a->group_id == b->group_id) {
        // Neither side is known, so i is put at zero as an arbitrary datum and j takes the whole
        // difference. With zero start values and offsets, phase 12 and code 10 give j = 2. Both
        // become datum arcs, which amb_shift_datum can move later.
        if (a->state == AMB_UNSET && b->state == AMB_UNSET) {
            a->value = 0.0;
            b->value = A - B - code + phase;
            a->variance = b->variance = codeVariance;
            a->state = b->state = AMB_DATUM;
            a->group_id = b->group_id;
            // One side is unset and is solved from the other. Its variance is the known side's
            // total variance plus that of the code, and its state is derived from the known
            // side's.
            a->group = b->group;
        } else if (a->state == AMB_UNSET) {
            a->value = B - A + code - phase;
            a->variance = vb + codeVariance;
            a->state = amb_derived_state(b->state);
            a->group_id = b->group_id;
            a->group = b->group;
        } else if (b->state == AMB_UNSET) {
            // With A = 5, an unset arc j at zero, code 10 and phase 12, the value is 5 - 0 - 10 +
            // 12 = 7, so that 7 - 5 = 2 = phase minus code.
            b->value = A - B - code + phase;
            b->variance = va + codeVariance;
            b->state = amb_derived_state(a->state);
            b->group_id = a->group_id;
            b->group = a->group;
        }
        return 0;
    }
    // From here the arcs lie in different windows. A group offset can be solved only if both arcs
    // and at least one of the two groups are set; otherwise there is no level to start from.
    if (!a->group || !b->group || a->state == AMB_UNSET || b->state == AMB_UNSET ||
        (a->group->state == AMB_UNSET && b->group->state == AMB_UNSET))
        return ambv_fail(__LINE__);
    // The arcs keep their values within their window and the group takes up the difference. With A
    // = 3, B = 8, code = 10, phase = 12 and a group value of zero, the group becomes 8 - 3 + 10 -
    // 12 = 3, so A is 6 and 8 - 6 = 2.
    if (a->group->state == AMB_UNSET) {
        a->group->value = B - A + code - phase;
        a->group->variance = vb + codeVariance;
        a->group->state = amb_derived_state(b->group->state);
    } else if (b->group->state == AMB_UNSET) {
        b->group->value = A - B - code + phase;
        b->group->variance = va + codeVariance;
        b->group->state = amb_derived_state(a->group->state);
    }
    return 0;
}

// Brings the stored offsets and the current arc of every satellite to the epoch. The double
// difference functions read this state, so it has to run before them at each epoch.
std::int16_t amb_epoch_update_at(EstimatorRun* run, const GpsTime* epoch)
{
    AmbManagerState& state = amb_state();
    state.epoch_status = 4;
    for (std::uint16_t bi = 0; run->baselines && bi < run->baseline_count; ++bi) {
        RunBaseline& baseline = run->baselines[bi];
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            RunObservable& observable = baseline.observables[o];
            AmbiguitySet* set = observable.ambiguities;
            if (!set) continue;
            // A set shared with an earlier observable is brought to the epoch once.
            bool shared = false;
            // A second update at the same epoch would copy the new offset into previous_offset,
            // and the change since the last epoch would be lost.
            for (std::uint16_t e = 0; e < o && !shared; ++e) shared = baseline.observables[e].ambiguities == set;
            if (shared) {
                continue;
            }
            // At least one element is allocated even for a context without entries, so the query
            // gets a usable buffer.
            std::vector<AmbiguityValue> values(set->context && set->context->count > 0 ? set->context->count : 1);
            std::int16_t entries = 0;
            std::int16_t fixedCount = 0;
            if (!set->context ||
                ph_ambiguity_query(set->context, epoch, values.data(), &entries, nullptr, &fixedCount) != 0)
                return ambv_fail(__LINE__);
            for (std::uint16_t i = 0; i < set->count; ++i) {
                AmbSatellite& s = set->satellites[i];
                if (s.sv == AMB_GROUP_SV || s.arc_count == 0) continue;
                const AmbiguityValue* v = nullptr;
                for (std::int16_t k = 0; k < entries && !v; ++k)
                    if (values[k].sv == s.sv) v = &values[k];
                // Every satellite with arcs must appear in the query's answer. The set was built
                // from the same context, so a missing one is an internal failure and not a data
                // gap.
                if (!v) return ambv_fail(__LINE__);
                // The old offset is saved before it is replaced, because epoch differences need
                // both. The store's offset is in cycles and has the opposite sign: 3 cycles of
                // 0.19 m become -0.57 m.
                s.previous_offset = s.current_offset;
                s.current_offset = -v->fixed_offset * observable.cycle_length;
                const std::uint16_t before = s.current;
                s.at_epoch = 0;
                // A satellite that has no arc at this epoch is normal. Its offset has been
                // updated, but at_epoch stays 0, which keeps it out of initialisation and makes
                // amb_pair_at_epoch answer false.
                if (amb_select_arc(&s, epoch, nullptr) != 0) continue;
                s.at_epoch = 1;
                AmbArc& arc = s.arcs[s.current];
                // The count of uses starts again when another arc becomes current.
                // amb_update_from_solution later drops arcs whose count is zero in some passes.
                if (s.current != before) arc.use_count = 0;
                // The rounded times are compared, because the raw ends of an arc need not fall
                // exactly on an epoch. For an arc that starts and ends at this epoch the start
                // wins.
                if (gps_time_compare(&arc.start_rounded, epoch) == 0)
                    state.epoch_status = 0;
                else if (gps_time_compare(&arc.end_rounded, epoch) == 0)
                    state.epoch_status = 2;
            }
            observable.fixed_sv_count = static_cast<std::uint8_t>(fixedCount);
        }
    }
    return 0;
}

// Reads the flags left by the last epoch update. Answers false for a missing observable, a missing
// set or an index out of range, so callers need no checks of their own.
bool amb_pair_at_epoch(const RunObservable* observable, const std::int16_t pair[2])
{
    const AmbiguitySet* set = observable ? observable->ambiguities : nullptr;
    if (!set || pair[0] < 0 || pair[1] < 0 || pair[0] >= set->count || pair[1] >= set->count) return false;
    return set->satellites[pair[0]].at_epoch && set->satellites[pair[1]].at_epoch;
}

namespace {

// The code observable that initialises a phase double difference of the combination, by the
// record's code flags; 0 for none.
std::uint8_t ambv_init_code(std::uint8_t phaseCombination, std::uint32_t flags)
{
    const bool l1 = flags & OBSREC_L1_CODE, l2 = flags & OBSREC_L2_CODE;
    if (l1 && l2) {
        if (phaseCombination == 1 || phaseCombination == 2 || phaseCombination == 5) return COMB_WIDE_LANE;
        return phaseCombination == COMB_IONO_FREE ? COMB_IONO_FREE : COMB_NARROW_LANE;
    }
    if (l1) return COMB_L1;
    if (l2) return COMB_L2;
    return 0;
}

// Not the opposite of ambv_set: both are false for a satellite without an arc at the epoch. Code
// that needs a usable arc must ask the one that matches, and a negation of the other will not do.
bool ambv_unset(const AmbSatellite& s)
{
    const AmbArc* arc = s.at_epoch ? &s.arcs[s.current] : nullptr;
    return arc && arc->state == AMB_UNSET;
}

bool ambv_set(const AmbSatellite& s)
{
    const AmbArc* arc = s.at_epoch ? &s.arcs[s.current] : nullptr;
    return arc && arc->state != AMB_UNSET;
}

}  // namespace

// Goes through the current epoch's double differences of this baseline and initialises their arcs
// from phase minus code. Each record works on the arcs as the earlier ones left them, so the order
// of the records matters. An observable without a set has nothing to do.
std::int16_t amb_init_baseline(EstimatorRun* run, RunBaseline* baseline, RunObservable* observable)
{
    ObsManager* m = run ? run->obs_manager : nullptr;
    AmbiguitySet* set = observable ? observable->ambiguities : nullptr;
    if (!m || !m->currentEpoch || !run->statistics) return ambv_fail(__LINE__);
    if (!set) return 0;
    // Pointer distance from the start of the run's files gives the receiver index used in the
    // records. Without a base file the index is -1, and records are matched on the rover alone.
    const int base = baseline->base_file ? static_cast<int>(baseline->base_file - run->files) : -1;
    const int rover = baseline->rover_file ? static_cast<int>(baseline->rover_file - run->files) : -1;
    const ObsEpochHeader* h = obsmngr_header(m->currentEpoch);
    const ObsRecord* records = obsmngr_records(m->currentEpoch);
    const int n = std::min<int>(h->count, m->slots);
    // Packs the observable's kind in the low byte and its combination in the high byte: kind 2
    // with combination 3 gives 2 + 3 x 256 = 770.
    const std::uint16_t phaseType = static_cast<std::uint16_t>(observable->observable[0] | (observable->observable[1] << 8));
    auto ours = [&](const ObsRecord& r) {
        if (base >= 0) return r.receiver1 == base && r.receiver2 == rover;
        return r.receiver2 == rover;
    };
    auto initialise = [&](const ObsRecord& r, int g) -> std::int16_t {
        double phase = 0.0, phaseVariance = 0.0;
        if (obs_value(m, &r, phaseType, false, false, &phase, &phaseVariance) != 0) {
            // Arcs left unset lose their group: the next double difference starts them afresh.
            for (const int k : {static_cast<int>(r.reference), static_cast<int>(r.satellite)}) {
                if (k < 0 || k >= set->count || !ambv_unset(set->satellites[k])) continue;
                AmbArc& arc = set->satellites[k].arcs[set->satellites[k].current];
                arc.group_id = 0;
                arc.group = nullptr;
            }
            return -1;
        }
        GroupModel model{};
        // Fallback when no code observation can be read: the modelled range difference, or zero,
        // with a variance so large that the start value carries almost no weight.
        double code = 0.0, codeVariance = 1e9;
        if (stat_group_values(run, 0, g, &model) == 0) code = model.range_diff;
        // The code value replaces the model only if obs_value succeeds, so a failed read leaves
        // the fallback pair of value and variance intact.
        if (const std::uint8_t c = ambv_init_code(observable->observable[1], r.flags); c != 0) {
            double v = 0.0, var = 0.0;
            if (obs_value(m, &r, static_cast<std::uint16_t>(OBSKIND_CODE | (c << 8)), false, false, &v, &var) == 0) {
                code = v;
                codeVariance = var;
            }
        }
        return amb_init_dd(run, observable, r.reference, r.satellite, phase, code, codeVariance);
    };
    for (int g = 0; g < n; ++g) {
        const ObsRecord& r = records[g];
        if (!ours(r) || r.reference < 0 || r.satellite < 0 || r.reference >= set->count || r.satellite >= set->count)
            continue;
        AmbSatellite& si = set->satellites[r.reference];
        AmbSatellite& sj = set->satellites[r.satellite];
        // Initialising this pair now would open a new arbitrary datum. If another satellite with
        // the same reference is already set, going through it first gives the reference a level
        // tied to the known arcs.
        if (ambv_unset(si) && ambv_unset(sj)) {
            // A reference arc that another double difference can set is set through it first.
            for (int o = 0; o < n; ++o) {
                const ObsRecord& other = records[o];
                if (o == g || !ours(other) || other.reference != r.reference || other.satellite < 0 ||
                    other.satellite >= set->count || !ambv_set(set->satellites[other.satellite]))
                    continue;
                initialise(other, o);
                // The other double difference has set the reference. The second satellite joins
                // its group here so that the initialise call after the search finds both arcs in
                // one window.
                if (!ambv_unset(si)) {
                    AmbArc& a = si.arcs[si.current];
                    AmbArc& b = sj.arcs[sj.current];
                    if (!b.group) {
                        b.group = a.group;
                        b.group_id = a.group_id;
                    }
                    break;
                }
            }
        }
        initialise(r, g);
    }
    return 0;
}

// Rejects this observable for satellites that cannot be used at the epoch. It depends on at_epoch
// and fixed_sv_count from the epoch update. Sets moved to true when the reference satellite was
// changed and otherwise leaves it alone, so one flag can collect the result over several calls.
std::int16_t amb_take_out_satellites(EstimatorRun* run, RunBaseline& baseline, RunObservable& observable, bool* moved)
{
    ObsManager* m = run->obs_manager;
    AmbiguitySet* set = observable.ambiguities;
    const int base = baseline.base_file ? static_cast<int>(baseline.base_file - run->files) : -1;
    const int rover = baseline.rover_file ? static_cast<int>(baseline.rover_file - run->files) : -1;
    auto ours = [&](const ObsRecord& r) {
        if (base >= 0) return r.receiver1 == base && r.receiver2 == rover;
        return r.receiver2 == rover;
    };
    const auto type = static_cast<std::uint16_t>(observable.observable[0] | (observable.observable[1] << 8));
    for (std::uint16_t i = 0; i < set->count; ++i) {
        const AmbSatellite& s = set->satellites[i];
        if (s.sv == AMB_GROUP_SV) continue;
        const bool noArc = s.arc_count == 0 || !s.at_epoch;
        // In passes of kind 6 a satellite whose current arc is not fixed is left out as well, but
        // only while more than two satellites are fixed. The test on noArc comes first because
        // without an arc there is none to read.
        const bool unfixed =
            !noArc && run->pass_kind == 6 && !s.arcs[s.current].fixed && observable.fixed_sv_count > 2;
        if (!noArc && !unfixed) continue;
        bool rereferenced = false;
        ObsEpochHeader* h = obsmngr_header(m->currentEpoch);
        ObsRecord* records = obsmngr_records(m->currentEpoch);
        const int n = std::min<int>(h->count, m->slots);
        for (int g = 0; g < n; ++g) {
            ObsRecord& r = records[g];
            if (!ours(r)) continue;
            // The change of reference is tried once per satellite, as it concerns the whole epoch
            // and not just this record.
            if (r.reference == static_cast<int>(i) && !rereferenced) {
                rereferenced = true;
                // No other satellite qualifying leaves the reference: its double differences
                // lose the observable below.
                if (obsmngr_change_reference(m, 0) == 0) *moved = true;
            }
            // The record is read again after the possible change of reference. Only one that still
            // involves the satellite loses the observable, and its other observables are not named
            // in the call.
            if (r.reference == static_cast<int>(i) || r.satellite == static_cast<int>(i)) {
                if (obsmngr_reject(m, type, h, &r, 1) != 0) return ambv_fail(__LINE__);
            }
            if (r.satellite == static_cast<int>(i)) break;
        }
    }
    return 0;
}

// The steps build on each other: arcs and offsets for the epoch, then removal of unusable
// satellites, then start values for unset arcs. Initialisation must come after the removal,
// because that can change the reference satellite in the records it reads.
std::int16_t amb_epoch_update(EstimatorRun* run, int output, int firstSweep)
{
    ObsManager* m = run ? run->obs_manager : nullptr;
    if (!m || !m->currentEpoch) return ambv_fail(__LINE__);
    const GpsTime epoch = obsmngr_header(m->currentEpoch)->time;
    if (const std::int16_t rc = amb_epoch_update_at(run, &epoch); rc != 0) return rc;
    // Epoch differences carry no ambiguity (their rows need no arc): their observations stay for
    // the slip checks across the gaps.
    if (firstSweep && !output && !ambv_epoch_differenced(run->differencing)) {
        bool moved = false;
        for (std::uint16_t bi = 0; run->baselines && bi < run->baseline_count; ++bi) {
            RunBaseline& baseline = run->baselines[bi];
            for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
                RunObservable& observable = baseline.observables[o];
                if (!observable.ambiguities) continue;
                if (const std::int16_t rc = amb_take_out_satellites(run, baseline, observable, &moved); rc != 0)
                    return rc;
            }
        }
        // The station records' group models follow the records' new reference.
        if (moved && stat_epoch_regroup(run) != 0) return ambv_fail(__LINE__);
    }
    if (ambv_epoch_differenced(run->differencing)) return 0;
    for (std::uint16_t bi = 0; run->baselines && bi < run->baseline_count; ++bi) {
        RunBaseline& baseline = run->baselines[bi];
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            RunObservable& observable = baseline.observables[o];
            if (!observable.ambiguities) continue;
            if (const std::int16_t rc = amb_init_baseline(run, &baseline, &observable); rc != 0) {
                trace_error(kAmbValueModule, __LINE__);
                return rc;
            }
        }
    }
    return 0;
}

// Copies the solution back into the arcs after an adjustment, drops unused arcs, turns fixed ones
// into constants and brings the solution type into line with the result. Each set is handled once
// over all baselines.
std::int16_t amb_update_from_solution(EstimatorRun* run)
{
    bool anyFixed = false;
    bool anyOpen = false;
    std::vector<AmbiguitySet*> done;
    for (std::uint16_t bi = 0; bi < run->baseline_count; ++bi) {
        RunBaseline& baseline = run->baselines[bi];
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            RunObservable& observable = baseline.observables[o];
            AmbiguitySet* set = observable.ambiguities;
            bool seen = !set;
            for (AmbiguitySet* d : done) seen = seen || d == set;
            if (seen) continue;
            done.push_back(set);
            for (std::uint16_t i = 0; i < set->count; ++i) {
                AmbSatellite& s = set->satellites[i];
                const bool real = s.sv != AMB_GROUP_SV;
                // The index advances only at the end of the body. After a removal the next arc has
                // moved into slot k and must be examined there.
                for (std::uint16_t k = 0; k < s.arc_count;) {
                    AmbArc& arc = s.arcs[k];
                    if ((run->pass_kind == 4 || run->pass_kind == 6) && real && arc.use_count == 0) {
                        log_printf(10, "%s %s %d %.1lf %.1lf\n", res_string(kTextArcDropped), ambv_name(&observable), s.sv,
                                   arc.start.seconds, arc.end.seconds);
                        // Closes the gap in place: removing arc 0 of 3 moves two arcs, and
                        // removing the last moves none. The current index is reset because it may
                        // now point past the end or at another arc.
                        std::memmove(&s.arcs[k], &s.arcs[k + 1], sizeof(AmbArc) * (s.arc_count - k - 1u));
                        --s.arc_count;
                        s.current = 0;
                        continue;
                    }
                    if (arc.param_index != 0 && run->lsq_params && arc.param_index <= run->lsq_params->rows) {
                        const std::uint16_t p = static_cast<std::uint16_t>(arc.param_index - 1);
                        arc.value = run->lsq_params->row[p][0];
                        arc.variance = run->lsq_covariance->row[p][p];
                        // A variance of zero or less means that the adjustment treated the
                        // ambiguity as known, so it is taken as fixed.
                        if (arc.variance <= 0.0) arc.fixed = 1;
                        if (arc.fixed) {
                            // A fixed value is put on whole cycles: 0.93 m with a cycle of 0.19 m
                            // is 4.89 cycles, so 5 cycles or 0.95 m.
                            arc.value = ambv_round(arc.value / observable.cycle_length) * observable.cycle_length;
                            arc.variance = 0.0;
                            // The index is saved and cleared before the removal, so the arc no
                            // longer refers to a row that is about to disappear.
                            const std::uint16_t index = arc.param_index;
                            arc.param_index = 0;
                            // The removal renumbers every arc's index through the manager.
                            if (run_remove_parameter(run, index) != 0) return ambv_fail(__LINE__);
                            // Keeps the smallest ratio of the arcs fixed, the weakest fix of the
                            // run. Zero stands for no ratio yet.
                            if (run->fix_ratio == 0.0 || run->fix_ratio > arc.ratio) run->fix_ratio = arc.ratio;
                        }
                    }
                    // Group records do not count, so only the satellites' own arcs decide the
                    // solution type.
                    if (real) (arc.fixed ? anyFixed : anyOpen) = true;
                    ++k;
                }
            }
        }
    }
    // One open arc is enough to turn type 8 into 5, while 5 becomes 8 only if at least one arc is
    // fixed and none is open. A run without arcs keeps its type.
    if (run->solution_type == 8 && anyOpen)
        run->solution_type = 5;
    else if (run->solution_type == 5 && anyFixed && !anyOpen)
        run->solution_type = 8;
    return 0;
}

// Tells whether the arc has something to write and gives the value to write, with the group's
// value added only if the group is fixed: 1.90 and 0.38 m give 2.28 m. A stored fixed arc whose
// group value is zero would be written back unchanged, so it is skipped. The value is filled in
// either case.
bool amb_arc_stored(const AmbArc& arc, double* value)
{
    *value = arc.value;
    if (!arc.group) return true;
    if (arc.state == AMB_STORED_FIXED && arc.group->value == 0.0) return false;
    if (arc.group->fixed) *value += arc.group->value;
    return true;
}

std::int16_t amb_span_records(const RunObservable& observable, std::vector<AmbiguitySpanRecord>* out)
{
    out->clear();
    const AmbiguitySet* set = observable.ambiguities;
    if (!set) return ambv_fail(__LINE__);
    for (std::uint16_t i = 0; i < set->count; ++i) {
        const AmbSatellite& s = set->satellites[i];
        for (std::uint16_t k = 0; k < s.arc_count; ++k) {
            const AmbArc& arc = s.arcs[k];
            AmbiguitySpanRecord r{};
            r.satellite = s.sv;
            r.sv_code = arc.id;
            r.start = arc.start;
            r.end = arc.end;
            r.state = arc.state;
            r.fixed = arc.fixed;
            r.value = arc.value;
            // The test on the satellite comes first, so group records are listed with their own
            // value and marked as not written. For other arcs the call replaces r.value with the
            // value that amb_store_all would write.
            r.written = s.sv != AMB_GROUP_SV && amb_arc_stored(arc, &r.value) ? 1 : 0;
            r.variance = arc.variance;
            r.ratio = arc.ratio;
            out->push_back(r);
        }
    }
    return 0;
}

// Writes the arcs back to the phase store in cycles, fixed ones as ambiguities and the others as
// floats with a standard deviation. It also updates the arcs' group ids to the window ids it
// stores.
std::int16_t amb_store_all(EstimatorRun* run)
{
    ph_propagation_resume();
    AmbManagerState& state = amb_state();
    for (std::uint16_t bi = 0; bi < run->baseline_count; ++bi) {
        RunBaseline& baseline = run->baselines[bi];
        std::vector<AmbiguitySet*> done;
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            RunObservable& observable = baseline.observables[o];
            AmbiguitySet* set = observable.ambiguities;
            bool seen = !set || !set->context;
            for (AmbiguitySet* d : done) seen = seen || d == set;
            if (seen) continue;
            done.push_back(set);
            for (std::uint16_t i = 0; i < set->count; ++i) {
                AmbSatellite& s = set->satellites[i];
                if (s.sv == AMB_GROUP_SV) continue;
                for (std::uint16_t k = 0; k < s.arc_count; ++k) {
                    AmbArc& arc = s.arcs[k];
                    double value = 0.0;
                    if (!amb_arc_stored(arc, &value)) continue;
                    // The window id says which arcs share a common level. Arcs without a group
                    // take the id of this store run, arcs in a group with a chain head take the
                    // head's id, and the rest keep their own.
                    std::int32_t windowId = arc.group_id;
                    if (!arc.group)
                        windowId = arc.group_id = state.store_generation;
                    else if (arc.group->reference_arc)
                        windowId = arc.group_id = arc.group->reference_arc->group_id;
                    // An arc's id is its satellite plus 33 times its index, so the remainder gives
                    // the satellite back: 71 = 5 + 2 x 33 belongs to satellite 5.
                    const auto sv = static_cast<std::int16_t>(arc.id % 33);
                    const double cycles = value / observable.cycle_length;
                    // The store gets copies of the times through pointers, so the arc's own span
                    // does not depend on what the calls do with them.
                    GpsTime start = arc.start;
                    GpsTime end = arc.end;
                    // Clears any older error, so that the code examined after a failure belongs to
                    // this arc's calls.
                    error_reset();
                    std::int16_t status;
                    if (!arc.fixed)
                        status = ph_context_set_float_ambiguity(set->context, &start, &end, sv, 0, cycles,
                                                                std::sqrt(arc.variance) / observable.cycle_length, 22,
                                                                1, windowId);
                    else
                        status = ph_context_set_ambiguities(set->context, &start, &end, sv, 0, cycles, -arc.ratio, 22, 1,
                                                            windowId);
                    if (status == 0 && baseline.baseline_sv_list &&
                        ph_ambiguity_select(set->context, baseline.baseline_sv_list,
                                            static_cast<std::int16_t>(baseline.baseline_sv_count), 0,
                                            PH_FILTER_ESTIMATE) < 0)
                        status = -1;
                    if (status == 0) continue;
                    // This one error code costs a warning and the arc, and the loop goes on. Any
                    // other failure ends the whole store run.
                    if (error_last_code() == 33) {
                        log_printf(LOG_WARNING, "%s %d\n", res_string(kTextStoreSkipped), arc.id);
                        continue;
                    }
                    return ambv_fail(__LINE__);
                }
            }
        }
    }
    // Raised once, after all baselines. Ungrouped arcs written in one run therefore share an id,
    // and the next run gets a different one. A run that fails returns before this line.
    ++state.store_generation;
    return 0;
}

// Records a cycle slip of one satellite between two epochs in the store and carries it into the
// set's offsets. Slip and fraction are in metres. Only kind 2 stores a fixed size; the slip is
// flagged before the kind is looked at, so other kinds leave just the flag.
std::int16_t amb_apply_slip(EstimatorRun* run, RunBaseline* baseline, RunObservable* observable, std::uint8_t sv,
                            GpsTime from, GpsTime to, double slip, double fraction, std::int16_t kind, int keep)
{
    AmbiguitySet* set = observable->ambiguities;
    if (!set || !set->context) return ambv_fail(__LINE__);
    sv = static_cast<std::uint8_t>(sv % 33);
    // The store is given the earlier time first. Seen in the opposite direction the same jump has
    // the opposite sign, so the slip is negated with the swap.
    const bool swapped = gps_time_diff(&from, &to) > 0.0;
    if (swapped) {
        std::swap(from, to);
        slip = -slip;
    }
    int covered = 0;
    if (ph_flag_slip_keep_earlier(set->context, &from, &to, sv, 0, &covered) != 0) return ambv_fail(__LINE__);
    if (kind == 1) return ambv_fail(__LINE__);
    if (kind != 2) return 0;
    // The slip is stored in whole cycles: 0.40 m with a cycle of 0.19 m is 2.1, so 2 cycles.
    const double cycles = ambv_round(slip / observable->cycle_length);
    const double fractionCycles = fraction / observable->cycle_length;
    // The request to keep is passed on only if the flagging call did not report the span as
    // covered.
    if (ph_context_set_fixed_slip(set->context, &from, &to, sv, 0, cycles, fractionCycles, keep && !covered) != 0)
        return ambv_fail(__LINE__);
    if (baseline->baseline_sv_list &&
        ph_ambiguity_select(set->context, baseline->baseline_sv_list,
                            static_cast<std::int16_t>(baseline->baseline_sv_count), 0, PH_FILTER_ESTIMATE) < 0)
        return ambv_fail(__LINE__);
    (void)run;
    // The offsets were read before the slip was stored, so they are corrected here without a new
    // epoch update. For a slip of 0.38 m in time order, current becomes previous + 0.38. With
    // swapped times the negated slip makes previous = current - 0.38. Current minus previous is
    // 0.38 either way.
    if (AmbSatellite* s = amb_find_satellite(set, sv)) {
        if (swapped)
            s->previous_offset = s->current_offset + cycles * observable->cycle_length;
        else
            s->current_offset = s->previous_offset + cycles * observable->cycle_length;
    }
    return 0;
}

void ambvalue_install_seams()
{
    EstimatorSeams& seams = estimator_seams();
    seams.amb_update_from_solution = [](EstimatorRun* run) { return amb_update_from_solution(run); };
    seams.amb_spans = [](const EstimatorRun*, const RunBaseline* baseline, std::int16_t index,
                         std::vector<AmbiguitySpanRecord>* spans) -> std::int16_t {
        spans->clear();
        // Reached through a table by callers that pass a plain index, so the range is checked here
        // before the observable is touched.
        if (!baseline || index < 0 || index >= baseline->observable_count) return 12;
        // An observable without a set has no table.
        if (!baseline->observables[index].ambiguities) return 0;
        return amb_span_records(baseline->observables[index], spans);
    };
    seams.amb_dd_value = [](EstimatorRun* run, RunBaseline* baseline, std::int16_t index, const std::int16_t* svPair,
                            double* value) -> std::int16_t {
        *value = 0.0;
        if (!baseline || index < 0 || index >= baseline->observable_count) return 12;
        // An observable without a set has no ambiguity terms.
        if (!baseline->observables[index].ambiguities) return 0;
        return amb_dd_value(run, &baseline->observables[index], svPair, nullptr, value);
    };
}

namespace ambvalue_impl {

const struct Installer {
    // The constructor runs during static initialisation, so the entries are filled without an
    // explicit call as long as this object is linked into the program.
    Installer() { ambvalue_install_seams(); }
} kInstaller;

}  // namespace ambvalue_impl
