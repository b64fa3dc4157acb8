// The cycle-slip pass.
#include "baseline-engine/estimator/ferrixslip.h"

#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/observations/llist.h"
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_sslip.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Repairs the tracking gaps in each active baseline's phase observables by estimating what every
// satellite slipped across a gap and writing whole cycles into the ambiguity values. The pass
// picks observables by satellite count, then calls the repair gap by gap; the repair reads
// misclosures through a replaceable source and hands each slip to the apply step. Applied slips
// collect in one shared list that must cover a single baseline: it is cleared before the
// baseline's observables, read after them to derive L1 and L2 slips from the two lanes, then
// cleared again.
constexpr const char* kSlipModule = "ferrixslip";
constexpr std::uint16_t kTextGap = 29099;
constexpr std::uint16_t kTextGapTooLong = 29100;
constexpr std::uint16_t kTextSlipApplied = 29101;
constexpr std::uint16_t kTextSlipFraction = 29102;

// Halves go away from zero, so a slip and its mirror image round alike: 2.5 gives 3 and -2.5 gives
// -3, where floor(v + 0.5) alone would give -2.
double slip_round(double v) { return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// The range test comes before the mask, so satellite 0 or a number above 32 counts as outside the
// gap.
bool gap_has(const AmbGap* gap, std::uint8_t sv) { return sv >= 1 && sv <= 32 && (gap->sv_mask & sv_bit(sv)) != 0; }

// The whole cycles applied to one satellite over one gap in one combination during the pass.
struct AppliedSlip {
    std::uint8_t sv;
    std::uint8_t combination;
    GpsTime from, to;
    double cycles;
    // Borrowed from the observable's ambiguities and not freed here; when null, no L1 and L2 slips
    // are derived from this entry.
    const PhaseContext* context;
};

std::vector<AppliedSlip>& applied_slips()
{
    static std::vector<AppliedSlip> slips;
    return slips;
}

// The span queries of the float passes take a combination's arc only where the L1 phase
// continues too, and slip flagging cut the L1 and L2 maps at every gap: where the pass repaired a
// gap in both the wide lane and the narrow lane (of one parity), the L1 and L2 maps get the slips
// those give, (w + n) / 2 and (n - w) / 2 cycles, so the satellite keeps one arc in every class.
void derive_single_frequency_slips()
{
    const std::vector<AppliedSlip>& slips = applied_slips();
    for (const AppliedSlip& w : slips) {
        // Slips that rounded to zero are not in the list, so a satellite needs a non-zero slip in
        // both lanes to be paired here.
        if (w.combination != COMB_WIDE_LANE || !w.context) continue;
        for (const AppliedSlip& n : slips) {
            if (n.combination != COMB_NARROW_LANE || n.sv != w.sv || gps_time_compare(&n.from, &w.from) != 0 ||
                gps_time_compare(&n.to, &w.to) != 0)
                continue;
            const double sum = w.cycles + n.cycles;
            // The cycles are whole numbers held as doubles, so the parity test is exact. Wide 3
            // and narrow 7 add up to 10 and give 5 cycles on L1 and 2 on L2; wide 3 and narrow 6
            // add up to 9, which would mean 4.5.
            if (std::fmod(std::fabs(sum), 2.0) != 0.0) break;  // of different parity: no whole L1 slip
            const double cycles[2] = {sum / 2.0, (n.cycles - w.cycles) / 2.0};
            const PhaseContext* c = w.context;
            for (std::int16_t frequency = 1; frequency <= 2; ++frequency) {
                // A temporary context with the lane's span, files and cursor mode, but frequency 1
                // or 2, reaches that frequency's map; it is freed in the same round.
                PhaseContext* single =
                    ph_context_create(&c->start, &c->end, frequency, c->kind, c->file1, c->file2, c->cursor_mode);
                if (!single) break;
                // A failure leaves that frequency's maps cut: the arc stays split, as without repair.
                if (ph_context_set_fixed_slip(single, &w.from, &w.to, w.sv, 0, cycles[frequency - 1], 0.0, 1) != 0)
                    trace_error(kSlipModule, __LINE__);
                ph_context_free(single);
            }
            break;
        }
    }
}

}  // namespace

std::int16_t ferrixslip_gap_rows(EstimatorRun* run, RunBaseline* baseline, std::int16_t index, const AmbGap* gap,
                                 std::vector<SlipRow>* out)
{
    out->clear();
    ObsManager* m = run ? run->obs_manager : nullptr;
    // 12 reports a run or index that cannot be used. An empty list returned with 0 is a different
    // case: the far end has no rows.
    if (!m || !run->statistics || !run->lsq_residuals || !baseline || index < 0 || index >= baseline->observable_count)
        return 12;
    const auto kind = static_cast<std::int16_t>(run->differencing);
    // The epoch before the gap becomes the manager's previous epoch and the station records'
    // previous record, the one after it the current: the rows difference across the gap.
    for (const GpsTime* at : {&gap->from, &gap->to}) {
        if (obsmngr_seek(m, at, kind) != 0) return -1;
        if (std::int16_t rc = amb_epoch_update(run, 0, 0); rc != 0) return rc;
        if (std::int16_t rc = stat_seek(run, *at, 0); rc != 0) return rc;
    }
    const RunObservable& observable = baseline->observables[index];
    // At least one element, so rows.data() points at storage even when the manager has no slots.
    std::vector<ObsVectorEntry> rows(std::max<int>(m->slots, 1));
    std::uint16_t count = 0;
    // Kind in the low byte, combination in the high byte: bytes 2 and 3 pack to 2 + 3 * 256 = 770.
    const auto type = static_cast<std::uint16_t>(observable.observable[0] | (observable.observable[1] << 8));
    if (obsmngr_obs_vector(m, baseline->base_file ? baseline->base_file->file_id : 0u,
                           baseline->rover_file ? baseline->rover_file->file_id : 0u, type, false, false, &count,
                           rows.data(), nullptr) != 0)
        return -1;
    if (count == 0) return 0;
    if (std::int16_t rc = model_build_rows(run, baseline, index, rows.data(), count, 0); rc != 0) return rc;
    // Residual row r belongs to rows[r], so unwanted rows are skipped and not removed, which would
    // shift the pairing.
    for (std::uint16_t r = 0; r < count && r < run->lsq_residuals->rows; ++r) {
        // A row whose satellite's model was left out at either end has no misclosure.
        GroupModel model{};
        if (stat_group_values(run, 0, rows[r].current, &model) != 0) continue;
        std::uint8_t svs[2] = {};
        if (obsmngr_element_ids(m, &rows[r], nullptr, nullptr, nullptr, svs) != 0) return -1;
        if (svs[0] == 0 || svs[1] == 0) continue;
        out->push_back(SlipRow{svs[0], svs[1], run->lsq_residuals->row[r][0]});
    }
    return 0;
}

SlipPassState& ferrixslip_state()
{
    static SlipPassState state;
    return state;
}

void ferrixslip_reset_state() { ferrixslip_state() = SlipPassState{}; }

double ferrixslip_gap_limit(double length, double maximumFixable)
{
    // The limit shrinks exponentially with length: from a base of 600 s, 20 km gives 600 *
    // exp(-0.1) = 542.9, rounded to 543 s, and 100 km gives 364 s.
    return slip_round(std::exp(-0.000005 * length) * maximumFixable);
}

void ferrixslip_cycles(double s, int modeTwo, double* n, double* f)
{
    *n = slip_round(s);
    *f = std::fabs(s - *n);
    // Below one cycle a value near the half is too weak to count: 0.55 rounds to 1 with f = 0.45
    // and goes back to 0, while 0.7 keeps its 1. f is not recomputed and still refers to the
    // rounded value.
    if (!modeTwo && s > -1.0 && s < 1.0 && *f > 0.4) *n = 0.0;
    // n is whole by now, so this turns the -0.0 that slip_round gives for -0.3 into a plain 0.
    if (std::fabs(*n) < 1.0) *n = 0.0;
}

std::int16_t ferrixslip_apply(EstimatorRun* run, RunBaseline* baseline, std::int16_t index, const AmbGap* gap,
                              std::uint8_t sv, double slip)
{
    RunObservable& observable = baseline->observables[index];
    double n = 0.0;
    double f = 0.0;
    ferrixslip_cycles(slip, run->store_mode_two, &n, &f);
    log_printf(5, "%s %8.1lf %8.1lf %3d %10.3lf %d/%d\n", res_string(kTextSlipApplied), gap->from.seconds,
               gap->to.seconds, sv, slip, observable.observable[0], observable.observable[1]);
    // The warning looks at the fraction alone, so it can also appear for a slip that is then not
    // applied.
    if (f > 0.25) log_printf(LOG_WARNING, "%s %3d %6.3lf\n", res_string(kTextSlipFraction), sv, f);
    // A gap whose slip rounds to no whole cycle stays a gap: bridged with 0 cycles, the short
    // spans around such gaps join into arcs that the passes then carry and fix poorly (lower
    // ratios, short windows fixed centimetres off).
    if (n == 0.0) return 0;
    // Slips are estimated in cycles but handed over in metres, hence cycle_length on both the slip
    // and its fraction.
    const std::int16_t rc = amb_apply_slip(run, baseline, &observable, sv, gap->from, gap->to, n * observable.cycle_length,
                                           f * observable.cycle_length, 2, 1);
    if (rc == 0)
        applied_slips().push_back(AppliedSlip{sv, observable.observable[1], gap->from, gap->to, n,
                                              observable.ambiguities ? observable.ambiguities->context : nullptr});
    return rc;
}

// A misclosure holds the satellite's slip less the reference's. With a cycle of 0.2 m, a row of
// -0.6 m for a satellite outside the gap puts the reference's slip at 3; a row of 0.4 m for one
// inside then means 2 + 3 = 5 cycles. The reference is read from the first row and taken for the
// whole set.
std::int16_t ferrixslip_repair_gap(EstimatorRun* run, RunBaseline* baseline, std::int16_t index, const AmbGap* gap)
{
    std::vector<SlipRow> rows;
    const SlipRowSource& source = ferrixslip_state().rows;
    if (!source) return -1;
    // A failing source gives up this gap without stopping the pass; -1 is kept for an empty row
    // set, which makes the pass retry with the gap reversed.
    if (source(run, baseline, index, gap, &rows) != 0) return 0;
    if (rows.empty()) return -1;
    const double cycle = baseline->observables[index].cycle_length;
    double referenceSlip = 0.0;
    const std::uint8_t reference = rows[0].reference_sv;
    if (gap_has(gap, reference)) {
        for (const SlipRow& row : rows)
            if (!gap_has(gap, row.sv)) {
                // This satellite is not in the gap, so its own slip is taken as 0 and the
                // misclosure is the reference's slip with the sign turned. Without such a
                // satellite the estimate stays 0.
                referenceSlip = -row.misclosure / cycle;
                break;
            }
        ferrixslip_apply(run, baseline, index, gap, reference, referenceSlip);
    }
    // Once the reference has a slip, satellites outside the gap are processed too; the one the
    // estimate came from cancels to exactly 0 and gets nothing.
    for (const SlipRow& row : rows)
        if (gap_has(gap, row.sv) || referenceSlip != 0.0)
            ferrixslip_apply(run, baseline, index, gap, row.sv, row.misclosure / cycle + referenceSlip);
    return 0;
}

std::int16_t ferrixslip_pass(EstimatorRun* run, std::uint16_t count, const std::uint8_t (*observables)[2],
                             int /*ionosphere*/)
{
    mcepocio_reset_window();
    log_banner(5, "Selecting observables for cycle slip processing");
    bool anyActive = false;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        RunBaseline& baseline = run->baselines[b];
        baseline.baseline_active = 0;
        std::vector<std::uint8_t> chosen;
        for (std::uint16_t k = 0; k < count; ++k) {
            if (observables[k][0] != OBSKIND_PHASE) continue;
            const ObservableTally& t = baseline.tally;
            const int l1 = t.entry[0].sv_count;
            const int l2 = t.entry[TALLY_L2_FULL_PHASE].sv_count + t.entry[TALLY_L2_HALF_PHASE].sv_count;
            const std::uint8_t c = observables[k][1];
            // L1 or L2 needs four satellites on its own frequency, any other combination four on
            // both.
            const bool enough = c == COMB_L1 ? l1 >= 4 : c == COMB_L2 ? l2 >= 4 : (l1 >= 4 && l2 >= 4);
            if (enough) chosen.push_back(static_cast<std::uint8_t>(k));
        }
        if (chosen.empty()) continue;
        // Laid out flat as kind, combination, kind, combination, so that the cast below can
        // present it as an array of pairs.
        std::vector<std::uint8_t> codes(chosen.size() * 2);
        std::vector<std::uint32_t> flags(chosen.size(), 0);
        std::vector<std::uint8_t> iono(chosen.size(), 0);
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            codes[2 * i] = observables[chosen[i]][0];
            codes[2 * i + 1] = observables[chosen[i]][1];
        }
        if (std::int16_t status = baseline_set_observables(
                run, &baseline, static_cast<std::uint16_t>(chosen.size()),
                reinterpret_cast<const std::uint8_t(*)[2]>(codes.data()), flags.data(), iono.data());
            status != 0)
            return status;
        baseline.baseline_active = 1;
        anyActive = true;
    }
    if (!anyActive) return 0;
    log_banner(5, "Processing detected slips");
    run->pass_kind = 3;
    if (std::int16_t status = run_pass_setup(run, 1, 0, 8, 1, 0); status != 0) return status;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        RunBaseline& baseline = run->baselines[b];
        if (!baseline.baseline_active) continue;
        const double limit = ferrixslip_gap_limit(baseline.apriori_length, ferrixslip_state().maximum_fixable_slip);
        applied_slips().clear();
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            RunObservable& observable = baseline.observables[o];
            if (observable.observable[0] != OBSKIND_PHASE) continue;
            // The list belongs to this loop and has to be freed on the error return as well.
            LList* gaps = amb_gap_list(observable.ambiguities);
            if (!gaps) {
                trace_error(kSlipModule, __LINE__);
                return 12;
            }
            for (LListNode* node = gaps->head; node; node = node->next) {
                auto* gap = static_cast<AmbGap*>(node->element);
                log_printf(10, "%s %8.1lf %8.1lf", res_string(kTextGap), gap->from.seconds, gap->to.seconds);
                for (int sv = 1; sv <= 31; ++sv)
                    if (gap->sv_mask & sv_bit(static_cast<std::int16_t>(sv))) log_printf(10, " %2d", sv);
                log_printf(10, "\n");
                // A gap exactly as long as the limit is still tried.
                if (limit < gap->length) {
                    log_printf(5, "%s %8.1lf %8.1lf %6.0lf\n", res_string(kTextGapTooLong), gap->from.seconds,
                               gap->to.seconds, limit);
                    continue;
                }
                std::int16_t status = ferrixslip_repair_gap(run, &baseline, static_cast<std::int16_t>(o), gap);
                if (status == -1) {
                    // With the ends swapped the rows are formed at the epoch before the gap.
                    // Working on a copy keeps the list's gap unchanged; a second -1 leaves the gap
                    // open and is no error.
                    AmbGap reversed = *gap;
                    std::swap(reversed.from, reversed.to);
                    status = ferrixslip_repair_gap(run, &baseline, static_cast<std::int16_t>(o), &reversed);
                    if (status == -1) status = 0;
                }
                if (status != 0) {
                    amb_gap_list_free(gaps);
                    return status;
                }
            }
            amb_gap_list_free(gaps);
        }
        // Has to wait until the baseline's observables are through, since the wide lane and the
        // narrow lane are separate observables and either may come first.
        derive_single_frequency_slips();
        applied_slips().clear();
        ph_sane_all();
    }
    return 0;
}
