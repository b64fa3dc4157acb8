// The search tables: integer search of the float ambiguities, the fixing decision and the static
// fixing windows.
#include "baseline-engine/estimator/srchmngr.h"

#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/crssf.h"
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/statmngr.h"
#include "baseline-engine/observations/obsmngr.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/vsstring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Turns estimated ambiguities into whole numbers of cycles and decides whether to accept the
// result. A pass builds a table of entries from the arcs in the state, may decorrelate state and
// covariance, runs the candidate search, maps everything back to metres and compares the second
// candidate's statistic with a threshold. Acceptance either constrains the ambiguities or, on the
// fly, removes them from the state. Other functions choose the time windows for such passes and go
// through a window again to validate candidates. The run holds the current search in amb_search,
// and search_finish releases it together with the table.
constexpr const char* srch_kModule = "srchmngr";
constexpr std::uint16_t srch_kTextCancelled = 29070;
constexpr std::uint16_t srch_kTextTimeLimit = 29071;
constexpr std::uint16_t srch_kTextFraction = 29069;
// This is a standard deviation of one millionth of the parameter's unit, tight enough to hold a
// parameter at its value while it stays in the state.
constexpr double srch_kHoldVariance = 1e-12;

double srch_round_half_away(double v) { return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

int srch_round_minutes(std::int32_t seconds) { return static_cast<int>(srch_round_half_away(seconds / 60.0)); }

bool srch_phase_kind(std::uint8_t kind) { return kind == 3 || kind == 4 || kind == 5; }

// y[k] += mu x[k] (Add) or y[k] -= mu x[k], k < n: the same operations element by element, two
// at a time where the processor has pairs.
template <bool Add>
inline __attribute__((always_inline)) void srch_row_update(double* y, const double* x, double mu, int n)
{
    int k = 0;
#if defined(__SSE2__)
    // The loads and stores are unaligned because a range can start at an odd element, such as the
    // one after a diagonal. The plain loop below takes the last element of an odd count.
    const __m128d m = _mm_set1_pd(mu);
    for (; k + 2 <= n; k += 2) {
        const __m128d t = _mm_mul_pd(m, _mm_loadu_pd(x + k));
        const __m128d v = _mm_loadu_pd(y + k);
        _mm_storeu_pd(y + k, Add ? _mm_add_pd(v, t) : _mm_sub_pd(v, t));
    }
#endif
    for (; k < n; ++k)
        y[k] = Add ? y[k] + mu * x[k] : y[k] - mu * x[k];
}

// x[i] += mu x[j] with P and Z following (the transformation of parameter i by mu times j).
void srch_transform_parameter(EngineMatrix* x, EngineMatrix* P, EngineMatrix* Z, int i, int j, double mu)
{
    const int n = P->rows;
    double** p = P->row;
    // The diagonal comes first, as it needs the old p[i][j]. With p[i][i] = 4, p[i][j] = 3,
    // p[j][j] = 3 and mu = -1 it becomes 4 - 6 + 3 = 1. i and j must differ.
    p[i][i] = p[i][i] + 2.0 * mu * p[i][j] + mu * mu * p[j][j];
    x->row[i][0] += mu * x->row[j][0];
    // Row i but its diagonal, then column i from it.
    double* pi = p[i];
    const double* pj = p[j];
    srch_row_update<true>(pi, pj, mu, i);
    srch_row_update<true>(pi + i + 1, pj + i + 1, mu, n - i - 1);
    // The covariance has to stay symmetric, since later steps read either half.
    for (int k = 0; k < n; ++k)
        if (k != i) p[k][i] = pi[k];
    srch_row_update<true>(Z->row[i], Z->row[j], mu, n);
}

// Adds whole multiples of the parameter with the smaller variance to the other until the multiple
// rounds to 0 or the variances are equal. With variances 3 and 4 and covariance 3, mu = -1 brings
// the second variance to 1 and the covariance to 0; the next turn finds the order reversed, swaps
// and stops. Returns the number of transformations, here 1, and sets exchanged when d ended as the
// smaller one.
std::int32_t srch_reduce_pair(EngineMatrix* x, EngineMatrix* P, EngineMatrix* Z, std::int16_t c, std::int16_t d,
                              int* exchanged)
{
    std::int32_t applied = 0;
    const std::int16_t first = c;
    double** p = P->row;
    for (int guard = 0; guard < 1000; ++guard) {
        if (p[c][c] < p[d][d]) {
            const double mu = srch_round_half_away(-p[d][c] / p[c][c]);
            if (mu == 0.0) break;
            srch_transform_parameter(x, P, Z, d, c, mu);
            ++applied;
        } else if (p[c][c] > p[d][d]) {
            const double mu = srch_round_half_away(-p[c][d] / p[d][d]);
            if (mu != 0.0) {
                srch_transform_parameter(x, P, Z, c, d, mu);
                ++applied;
            }
            std::swap(c, d);
            if (mu == 0.0) break;
        } else {
            break;
        }
    }
    if (exchanged) *exchanged = c != first;
    return applied;
}

// Whether v rounds (half away from zero) to 0.
bool srch_rounds_to_zero(double v) { return std::fabs(v) + 0.5 < 1.0; }

CandidateSearch* srch_search_of(const EstimatorRun* run) { return static_cast<CandidateSearch*>(run->amb_search); }

}  // namespace

SearchManagerState& search_state()
{
    static SearchManagerState state;
    return state;
}

void search_reset_state() { search_state() = SearchManagerState{}; }

// The half-width in cycles shrinks with the observation time m in minutes: c falls from 2.0 at 0
// through 1.0 at 15, 0.5 at 60 and 0.25 at 180 to 0.125 from 360 on. For 30 minutes and a cycle
// length of 0.2, c is 0.833 and width 4.67, so computed is 4; used is raised to 8, or stays 4 for
// the wide lane.
std::int16_t amb_search_width(int m, std::uint8_t combination, std::uint16_t* computed, std::uint16_t* used)
{
    double c;
    if (m < 15)
        c = 2.0 - 0.066666 * m;
    else if (m < 60)
        c = 1.0 - 0.011111 * (m - 15);
    else if (m < 180)
        c = 0.5 - 0.0020833 * (m - 60);
    else if (m < 360)
        c = 0.25 - 0.00069444 * (m - 180);
    else
        c = 0.125;
    const double width = c / combination_cycle_length(combination) + 0.5;
    const auto w = static_cast<std::uint16_t>(width > 0.0 ? width : 0.0);
    const std::uint16_t least = combination == COMB_WIDE_LANE ? 4 : 8;
    if (computed) *computed = w;
    if (used) *used = w > least ? w : least;
    return 0;
}

// Ties an entry to the wide lane of the same arc. An earlier entry with the arc's id gives its
// index as the link; failing that, the value in the wide-lane ambiguity set gives the parity, -3
// for odd and -2 for even. An entry that matches neither keeps the link it came with.
void search_table_link(EstimatorRun* run, std::int16_t baselineIndex, SearchEntry* table, std::int16_t index)
{
    SearchEntry& entry = table[index];
    for (std::int16_t e = 0; e < index; ++e)
        if (table[e].arc && entry.arc && table[e].arc->id == entry.arc->id) {
            entry.link = static_cast<std::int8_t>(e);
            if (entry.half_width <= 1) entry.half_width = 2;
            return;
        }
    const RunBaseline& baseline = run->baselines[baselineIndex];
    const std::int16_t wide = baseline.combination_obs_index[0];
    if (wide < 0 || wide >= baseline.observable_count || !entry.arc) return;
    const RunObservable& observable = baseline.observables[wide];
    const AmbiguitySet* set = observable.ambiguities;
    if (!set || observable.cycle_length == 0.0) return;
    for (std::uint16_t i = 0; i < set->count; ++i)
        for (std::uint16_t a = 0; a < set->satellites[i].arc_count; ++a) {
            const AmbArc& arc = set->satellites[i].arcs[a];
            if (arc.id != entry.arc->id) continue;
            const double n = srch_round_half_away(arc.value / observable.cycle_length);
            // The absolute value comes first because fmod keeps the sign: -5 would give -1 and
            // miss the odd case.
            entry.link = std::fmod(std::fabs(n), 2.0) == 1.0 ? -3 : -2;
        }
}

// Makes a table entry for each ambiguity parameter that may take part and copies its current
// estimate and variance into the arc. On success the caller owns the table, even when the count is
// 0; without memory the result is 12 and the table null.
std::int16_t search_table_build(EstimatorRun* run, const FixWindow* window, const std::uint8_t combinations[2],
                                std::int16_t* count, SearchEntry** table)
{
    *count = 0;
    *table = nullptr;
    const std::uint16_t n = run->lsq_params ? run->lsq_params->rows : 0;
    auto* entries = static_cast<SearchEntry*>(std::calloc(n + 1u, sizeof(SearchEntry)));
    if (!entries) return 12;
    std::int16_t used = 0;
    long combinationsSearched = 1;
    std::int32_t counted[2] = {0, 0};
    std::int16_t largest = -1;
    double largestVariance = 0.0;
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        RunBaseline& baseline = run->baselines[b];
        if (!(baseline.baseline_param_flags & PARAM_AMBIGUITIES)) continue;
        const int defaultMinutes = srch_round_minutes(gps_time_diff_int(&baseline.span_end, &baseline.span_start));
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            RunObservable& observable = baseline.observables[o];
            const std::uint8_t combination = observable.observable[1];
            if (!observable.ambiguities || !(observable.obs_param_flags & PARAM_AMBIGUITIES) ||
                !srch_phase_kind(observable.observable[0]))
                continue;
            // The run's two search combinations make the table; of those, a combination the
            // caller did not ask for gives held entries (no arc), which keep their parameters.
            if (combination != run->amb_combination[0] && combination != run->amb_combination[1]) continue;
            const bool requested = combination == combinations[0] || combination == combinations[1];
            AmbiguitySet* set = observable.ambiguities;
            for (std::uint16_t i = 0; i < set->count; ++i)
                for (std::uint16_t a = 0; a < set->satellites[i].arc_count; ++a) {
                    AmbArc* arc = &set->satellites[i].arcs[a];
                    // Parameter numbers start at 1, and 0 means the arc is not in the state. The
                    // test on used keeps the entries within the number allotted.
                    if (arc->param_index == 0 || arc->param_index > n || used >= n) continue;
                    if (window) {
                        // A result of 0 means the times overlap. When a reference epoch is set,
                        // the arc must also cover that epoch.
                        if (gps_time_overlap(&arc->start, &arc->end, &window->start, &window->end, nullptr, nullptr) != 0)
                            continue;
                        if (window->reference.week != 0 && (gps_time_diff(&arc->start, &window->reference) > 0.0 ||
                                                             gps_time_diff(&arc->end, &window->reference) < 0.0))
                            continue;
                    }
                    const int p = arc->param_index - 1;
                    arc->value = run->lsq_params->row[p][0];
                    arc->variance = run->lsq_covariance->row[p][p];
                    SearchEntry& e = entries[used];
                    e.arc = arc;
                    e.cycle_length = observable.cycle_length;
                    e.param_index = static_cast<std::int16_t>(p);
                    e.float_value = arc->value / observable.cycle_length;
                    e.nearest = srch_round_half_away(e.float_value);
                    e.link = -1;
                    // A held entry keeps its zero half-width and is left out of the counts, but it
                    // stays in the table so that its parameter is transformed with the others.
                    if (!requested) {
                        e.arc = nullptr;
                        ++used;
                        continue;
                    }
                    // Kinematic runs go by the length of the arc itself, others by the whole
                    // baseline span. A longer time gives a narrower search.
                    const int minutes = run_kinematic_family(run->processing_mode)
                                            ? srch_round_minutes(gps_time_diff_int(&arc->end, &arc->start))
                                            : defaultMinutes;
                    std::uint16_t computed = 0;
                    std::uint16_t width = 0;
                    amb_search_width(minutes, combination, &computed, &width);
                    e.half_width = computed;
                    e.max_half_width = width;
                    if (run->amb_kind == 3 && combination == COMB_NARROW_LANE)
                        search_table_link(run, static_cast<std::int16_t>(b), entries, used);
                    ++counted[combination == combinations[0] ? 0 : 1];
                    // An entry of half-width 4 has 9 trial values. The product is capped after
                    // each factor so that it stays bounded over a long table.
                    combinationsSearched *= 2L * e.half_width + 1;
                    if (combinationsSearched > 1000000L) combinationsSearched = 1000000L;
                    if (largest < 0 || arc->variance > largestVariance) {
                        largest = used;
                        largestVariance = arc->variance;
                    }
                    ++used;
                }
        }
    }
    // A product below 3 means that the counted entries all have half-width 0, which leaves a
    // single combination and no second candidate to compare. The entry with the largest variance
    // is then widened to three values, unless it is state row 0.
    if (used > 0 && combinationsSearched < 3 && largest >= 0 && entries[largest].param_index > 0) {
        if (entries[largest].half_width < 1) entries[largest].half_width = 1;
        if (entries[largest].max_half_width < 1) entries[largest].max_half_width = 1;
    }
    // With held entries alone there is nothing to search, and callers read a count of 0 that way.
    if (counted[0] == 0 && counted[1] == 0) used = 0;
    *count = used;
    *table = entries;
    return 0;
}

std::int32_t search_reduce_pair(EngineMatrix* x, EngineMatrix* P, EngineMatrix* Z, std::int16_t c, std::int16_t d,
                                int* exchanged)
{
    return srch_reduce_pair(x, P, Z, c, d, exchanged);
}

// Changes x and P from metres to cycles, then to whole-number combinations of ambiguities with
// smaller variances and weaker correlation. Z records the whole change so that search_untransform
// can reverse it. Afterwards the table's entries are reordered and their values describe the
// combinations, not single arcs.
std::int16_t search_transform(EngineMatrix* x, EngineMatrix* P, EngineMatrix* Z, SearchEntry* table,
                              std::int16_t count)
{
    const int n = P->rows;
    mfill(Z, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), 1, 0.0);
    for (int i = 0; i < n; ++i) Z->row[i][i] = 1.0;
    // Z begins as the change of unit: an entry with cycle length 0.19 gets 1 / 0.19, which turns
    // 0.95 m into 5 cycles. Parameters outside the table keep 1.
    for (std::int16_t e = 0; e < count; ++e) Z->row[table[e].param_index][table[e].param_index] /= table[e].cycle_length;
    for (int i = 0; i < n; ++i) x->row[i][0] *= Z->row[i][i];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            P->row[i][j] *= Z->row[i][i] * Z->row[j][j];
            P->row[j][i] = P->row[i][j];
        }
    // The entries move as their parameters do: the ordering and the sweeps exchange parameter
    // indices and the entries' places, and the table is rearranged once at the end.
    std::vector<std::int16_t> param(count), place(count);
    for (std::int16_t e = 0; e < count; ++e) {
        param[e] = table[e].param_index;
        place[e] = e;
    }
    double** p = P->row;
    for (std::int16_t a = 0; a < count; ++a)
        for (std::int16_t b = a + 1; b < count; ++b)
            if (p[param[b]][param[b]] < p[param[a]][param[a]]) {
                std::swap(param[a], param[b]);
                std::swap(place[a], place[b]);
            }
    // A sweep that applies no transformation ends the loop; mere exchanges do not count. The limit
    // of 100 bounds the work.
    for (int sweep = 0; sweep < 100; ++sweep) {
        std::int32_t applied = 0;
        for (std::int16_t a = 0; a < count; ++a)
            for (std::int16_t b = a + 1; b < count; ++b) {
                // Read afresh for each pair, because an exchange in the step before may have
                // changed param[a].
                const std::int16_t c = param[a], d = param[b];
                // The pair reduction's first step decides most pairs: nothing to do, or only the
                // exchange.
                int exchanged = 0;
                const double* pdRow = p[d];
                const double pc = p[c][c], pd = pdRow[d];
                if (pc < pd) {
                    // This is the rounding test of the pair reduction itself, so deciding it here
                    // gives the same outcome without the call.
                    if (srch_rounds_to_zero(-pdRow[c] / pc)) continue;
                    applied += srch_reduce_pair(x, P, Z, c, d, &exchanged);
                } else if (pc > pd) {
                    if (srch_rounds_to_zero(-p[c][d] / pd))
                        exchanged = 1;
                    else
                        applied += srch_reduce_pair(x, P, Z, c, d, &exchanged);
                } else {
                    continue;
                }
                if (exchanged) {
                    std::swap(param[a], param[b]);
                    std::swap(place[a], place[b]);
                }
            }
        if (applied == 0) break;
    }
    if (count > 0) {
        // The entries are copied first, since writing them in their new order would overwrite some
        // that are still to be read.
        const std::vector<SearchEntry> entries(table, table + count);
        for (std::int16_t e = 0; e < count; ++e) table[e] = entries[place[e]];
    }
    for (std::int16_t e = 0; e < count; ++e) {
        SearchEntry& entry = table[e];
        entry.float_value = x->row[entry.param_index][0];
        entry.nearest = srch_round_half_away(entry.float_value);
        // The state is now in cycles, so a cycle is 1. Entries with a width restart at half-width
        // 1; those with 0, the held ones among them, stay at 0.
        entry.cycle_length = 1.0;
        if (entry.half_width > 0) entry.half_width = 1;
        entry.max_half_width = 8;
    }
    return 0;
}

// Brings x, P and, when a search is given, its candidates' corrections from the transformed state
// back to metres. Z is replaced by its inverse and work is overwritten, so the caller cannot count
// on the old contents of either.
std::int16_t search_untransform(EngineMatrix* x, EngineMatrix* P, EngineMatrix* Z, EngineMatrix* work,
                                CandidateSearch* search)
{
    const int n = Z->rows;
    if (minvert(Z) != 0) log_printf(10, "Singular ambiguity transformation\n");
    const EngineMatrix* Zinv = Z;
    // The inverse is the identity but for the ambiguities' rows and columns: the products run
    // over each row's nonzero elements only, in the order of a full product.
    std::vector<int> start(n + 1, 0), column;
    column.reserve(static_cast<std::size_t>(n) * 2);
    // column lists the nonzero positions row by row, and those of row i run from start[i] to
    // start[i + 1] - 1. With nonzeros at 0 and 2 in row 0 and at 1 in row 1, column is 0, 2, 1 and
    // start is 0, 2, 3.
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k)
            if (Zinv->row[i][k] != 0.0) column.push_back(k);
        start[i + 1] = static_cast<int>(column.size());
    }
    std::vector<double> v(n);
    auto apply = [&](double* vec) {
        for (int i = 0; i < n; ++i) {
            const double* zi = Zinv->row[i];
            double s = 0.0;
            for (int e = start[i]; e < start[i + 1]; ++e) s += zi[column[e]] * vec[column[e]];
            // Results wait in v because later rows still need the old elements of vec.
            v[i] = s;
        }
        for (int i = 0; i < n; ++i) vec[i] = v[i];
    };
    for (std::uint16_t c = 0; search && c < search->count; ++c) apply(search->candidates[c].correction);
    std::vector<double> xs(n);
    for (int i = 0; i < n; ++i) xs[i] = x->row[i][0];
    apply(xs.data());
    for (int i = 0; i < n; ++i) x->row[i][0] = xs[i];
    // work = Z^-1 P, then P = work Z^-T.
    mfill(work, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n), 0, 0.0);
    for (int i = 0; i < n; ++i) {
        const double* zi = Zinv->row[i];
        double* wi = work->row[i];
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int e = start[i]; e < start[i + 1]; ++e) s += zi[column[e]] * P->row[column[e]][j];
            wi[j] = s;
        }
    }
    for (int i = 0; i < n; ++i) {
        const double* wi = work->row[i];
        for (int j = 0; j < n; ++j) {
            // Row j of the inverse is column j of its transpose, so no second matrix has to be
            // formed.
            const double* zj = Zinv->row[j];
            double s = 0.0;
            for (int e = start[j]; e < start[j + 1]; ++e) s += wi[column[e]] * zj[column[e]];
            P->row[i][j] = s;
        }
    }
    return 0;
}

// Writes the candidates side by side at level 10, one line per state with its standard deviation.
// Without a search or a covariance it prints nothing.
void search_table_print(const EstimatorRun* run, const char* title)
{
    const CandidateSearch* s = srch_search_of(run);
    if (!s || !run->lsq_covariance) return;
    log_printf(10, "\n%s (state offsets vs candidates)\n", title);
    log_printf(10, "Candidate :");
    for (std::uint16_t c = 0; c < s->count; ++c) log_printf(10, " %8d", c);
    log_printf(10, "\n");
    for (std::uint16_t i = 0; i < s->n; ++i) {
        log_printf(10, "State %3d :", i);
        for (std::uint16_t c = 0; c < s->count; ++c) log_printf(10, " %8.3lf", s->candidates[c].correction[i]);
        log_printf(10, " +- %8.3lf\n", std::sqrt(std::fabs(run->lsq_covariance->row[i][i])));
    }
    log_printf(10, "Variance  :");
    for (std::uint16_t c = 0; c < s->count; ++c) log_printf(10, " %8.3lf", s->candidates[c].variance);
    log_printf(10, "\n");
}

// The common way out of a pass once a table may exist. It frees the table and the run's search, so
// pointers into either are dead afterwards; the arcs belong to the ambiguity sets and stay.
// Statuses -1 and 12 are traced with the caller's line, while 11 for cancelled and 13 for out of
// time pass through untraced.
std::int16_t search_finish(int line, std::int16_t status, EstimatorRun* run, SearchEntry* table)
{
    if (status == -1 || status == 12) trace_error(srch_kModule, line);
    std::free(table);
    if (run && run->amb_search) {
        fsearch_free(srch_search_of(run));
        run->amb_search = nullptr;
    }
    return status;
}

// Runs the candidate search on the current state and leaves the best candidate applied to it. The
// search stays in run->amb_search for search_finish to free. The ratio is the second candidate's
// statistic, or 9999 when there are fewer than two.
std::int16_t search_initial(EstimatorRun* run, const FixWindow* window, std::int16_t count, SearchEntry* table,
                            double* ratio)
{
    *ratio = 0.0;
    // Kinematic work searches at the window's reference epoch.
    if (window && window->reference.week != 0 && run_kinematic_family(run->processing_mode) &&
        control_step_epoch(run, 0, CONTROL_FIRST, window->reference, window->reference, 0, 0) != 0) {
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    EngineMatrix* Z = nullptr;
    const std::uint16_t n = run->lsq_params->rows;
    // Kind 3 searches the arcs' own ambiguities, which the links set by search_table_build refer
    // to. Other kinds are transformed first.
    if (run->amb_kind != 3) {
        if (mmalloc(n, n, 1, &Z) != 0) {
            trace_error(srch_kModule, __LINE__);
            return 12;
        }
        search_transform(run->lsq_params, run->lsq_covariance, Z, table, count);
    }
    // A copy goes in, so what the search writes does not reach the run's own variance factor.
    double factor = run->apost_variance;
    double searchRatio = 0.0;
    std::int16_t cancelled = 0;
    std::int16_t timeLimit = 0;
    CandidateSearch* search = fsearch_run(count, table, run->lsq_params, run->lsq_covariance, run->dof,
                                          run->covariance_scale, &factor, &searchRatio, &cancelled,
                                          search_state().time_limit, &timeLimit);
    auto undo = [&] {
        // Without candidates the state goes back to metres as it came.
        if (Z) {
            search_untransform(run->lsq_params, run->lsq_covariance, Z, run->work_matrix, nullptr);
            mfree(&Z);
        }
    };
    // State and covariance go back to metres before the cause is reported, in the order cancelled,
    // out of time, other failure.
    if (!search) {
        undo();
        if (cancelled) {
            log_printf(LOG_WARNING, "%s\n", res_string(srch_kTextCancelled));
            return 11;
        }
        if (timeLimit) {
            log_printf(LOG_WARNING, "%s\n", res_string(srch_kTextTimeLimit));
            return 13;
        }
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    run->amb_search = search;
    search_table_print(run, Z ? "Transformed initial search table" : "Non-transformed initial search table");
    if (Z) {
        search_untransform(run->lsq_params, run->lsq_covariance, Z, run->work_matrix, search);
        mfree(&Z);
        search_table_print(run, "Search table after inverse transformation");
    }
    *ratio = search->count < 2 ? 9999.0 : search->candidates[1].statistic;
    // The correction is back in metres here. It is added before the caller has judged the ratio,
    // so a rejected search also leaves the state at the best candidate.
    if (search->count >= 1)
        for (std::uint16_t i = 0; i < n; ++i) run->lsq_params->row[i][0] += search->candidates[0].correction[i];
    return 0;
}

// A lone candidate has no rival and is accepted outright. With validation on, the ratio must beat
// 10 even under a lower threshold: at threshold 3, a ratio of 8 passes without validation, but
// with it sends the pass on to the window check.
bool amb_fix_accept(std::uint16_t candidates, double ratio, double threshold, int validate)
{
    if (candidates == 1) return true;
    if (validate) return ratio > (threshold > 10.0 ? threshold : 10.0);
    return ratio > threshold;
}

// One fixing pass over a window, or over all arcs in the state when window is null. A return of 0
// covers both outcomes, and *fixed tells whether the ambiguities count as fixed. The arcs keep
// their parameters, held at the fixed values by constraints.
std::int16_t amb_fix_pass(EstimatorRun* run, std::uint32_t solutionNumber, const FixWindow* window,
                          std::int16_t progressFrom, std::int16_t progressTo, const std::uint8_t combinations[2],
                          int validate, double threshold, std::int32_t* fixed)
{
    *fixed = 0;
    if (!(run->param_flags & PARAM_AMBIGUITIES) || (combinations[0] == 0 && combinations[1] == 0)) return 0;
    std::int16_t count = 0;
    SearchEntry* table = nullptr;
    if (search_table_build(run, window, combinations, &count, &table) != 0)
        return search_finish(__LINE__, 12, run, table);
    // No entry left to search counts as success, so *fixed becomes 1.
    if (count == 0) {
        run->solution_type = 8;
        *fixed = 1;
        return search_finish(__LINE__, 0, run, table);
    }
    // With this check on, an entry more than 0.3 cycles from a whole number ends the pass before
    // the search: 4.35 is 0.35 away and stops it. The state is still as estimated at this point.
    if (search_state().fraction_check) {
        for (std::int16_t e = 0; e < count; ++e) {
            const double fraction = std::fabs(table[e].float_value - table[e].nearest);
            if (fraction > 0.3) {
                log_printf(LOG_WARNING, "%s %.3lf %.3lf\n", res_string(srch_kTextFraction), fraction, 0.3);
                run->fixed_l1 = 0;
                run->fixed_l2 = 0;
                run->fix_ratio = 0.0;
                return search_finish(__LINE__, 0, run, table);
            }
        }
    }
    EngineMatrix* P = run->lsq_covariance;
    // The two factors are divided out of the covariance because search_initial hands them to the
    // search separately. A product of 0 leaves the covariance alone.
    const double scale = run->covariance_scale * run->apost_variance;
    if (scale != 0.0)
        for (std::uint16_t i = 0; i < P->rows; ++i)
            for (std::uint16_t j = 0; j < P->columns; ++j) P->row[i][j] *= 1.0 / scale;
    run->solution_type = 6;
    double ratio = 0.0;
    if (std::int16_t status = search_initial(run, window, count, table, &ratio); status != 0)
        return search_finish(__LINE__, status, run, table);
    const CandidateSearch* search = srch_search_of(run);
    if (!search || search->count == 0) return search_finish(__LINE__, 0, run, table);
    bool accept = amb_fix_accept(search->count, ratio, threshold, validate);
    // The stricter test failed, so the candidates are compared again over the window's epochs. The
    // callback may replace ratio, and afterwards the caller's threshold decides alone, without the
    // floor of 10.
    if (!accept && validate) {
        if (!search_state().validate_window) return search_finish(__LINE__, -1, run, table);
        const GpsTime start = window ? window->start : run->span_start;
        const GpsTime end = window ? window->end : run->span_end;
        if (std::int16_t status = search_state().validate_window(run, &start, &end, progressFrom, progressTo, &ratio);
            status != 0)
            return search_finish(__LINE__, status, run, table);
        accept = ratio > threshold;
    }
    if (accept) {
        for (std::int16_t e = 0; e < count; ++e) {
            AmbArc* arc = table[e].arc;
            // Held entries have no arc and get no constraint here.
            if (!arc || arc->param_index == 0) continue;
            arc->fixed = 1;
            arc->ratio = ratio;
            const std::uint16_t row = static_cast<std::uint16_t>(arc->param_index - 1);
            param_constrain(run, row, 0.0, run->lsq_params->row[row][0], srch_kHoldVariance);
        }
        // Keeps the weakest ratio accepted so far; 0 stands for none yet.
        if (run->fix_ratio == 0.0 || run->fix_ratio > ratio) run->fix_ratio = ratio;
        *fixed = 1;
    }
    run_state_update(run, solutionNumber);
    return search_finish(__LINE__, 0, run, table);
}

// Finds the ambiguity sets of the run's two search combinations on the first baseline; either may
// be null. When both are the same set the second is cleared, so callers do not visit its arcs
// twice.
void fix_window_sets(const EstimatorRun* run, AmbiguitySet* sets[2])
{
    sets[0] = sets[1] = nullptr;
    if (!run->baselines || run->baseline_count == 0) return;
    const RunBaseline& b = run->baselines[0];
    for (int k = 0; k < 2; ++k)
        for (std::uint16_t o = 0; o < b.observable_count && o < RUN_MAX_OBSERVABLES && !sets[k]; ++o) {
            const RunObservable& ob = b.observables[o];
            if (ob.ambiguities && (ob.obs_param_flags & PARAM_AMBIGUITIES) && srch_phase_kind(ob.observable[0]) &&
                run->amb_combination[k] != 0 && ob.observable[1] == run->amb_combination[k])
                sets[k] = ob.ambiguities;
        }
    if (sets[1] == sets[0]) sets[1] = nullptr;
}

// Trims a window to the run's span and moves its ends inward onto whole intervals: at 30 s, a
// start of 100.4 becomes 120 and an end of 200 becomes 180.
void fix_window_close(const EstimatorRun* run, FixWindow* w)
{
    if (gps_time_diff(&w->start, &run->span_start) < 0.0) w->start = run->span_start;
    if (gps_time_diff(&w->end, &run->span_end) > 0.0) w->end = run->span_end;
    if (run->epoch_interval > 0.0) {
        w->start.seconds = std::ceil(w->start.seconds / run->epoch_interval) * run->epoch_interval;
        w->end.seconds = std::floor(w->end.seconds / run->epoch_interval) * run->epoch_interval;
    }
    // Rounding up can carry the seconds to the end of the week, so the times are normalised before
    // they are used to seek.
    gps_time_normalize(&w->start);
    gps_time_normalize(&w->end);
    // The window's ends settle on epochs of the observation manager: the first epoch not before
    // the start, the last not after the end.
    if (ObsManager* m = run->obs_manager) {
        GpsTime settled = w->start;
        if (obsmngr_seek_near(m, 1, &settled) == 0) w->start = settled;
        settled = w->end;
        if (obsmngr_seek_near(m, 0, &settled) == 0) w->end = settled;
    }
}

// Picks windows greedily: the longest unfixed arc that overlaps no window yet gives the next one.
// Arcs of 0 to 100, 50 to 200 and 210 to 300 minutes give the windows 50 to 200 and 210 to 300;
// the first arc overlaps and gets none of its own.
std::int16_t fix_windows_static(EstimatorRun* run, std::int16_t* count, FixWindow* windows)
{
    *count = 0;
    AmbiguitySet* sets[2];
    fix_window_sets(run, sets);
    for (;;) {
        const AmbArc* longest = nullptr;
        double length = 0.0;
        for (AmbiguitySet* set : sets) {
            if (!set) continue;
            for (std::uint16_t i = 0; i < set->count; ++i) {
                if (set->satellites[i].sv == AMB_GROUP_SV) continue;
                for (std::uint16_t a = 0; a < set->satellites[i].arc_count; ++a) {
                    const AmbArc& arc = set->satellites[i].arcs[a];
                    if (arc.param_index == 0 || arc.fixed) continue;
                    const double l = gps_time_diff(&arc.end, &arc.start);
                    if (l <= 0.0 || (longest && l <= length)) continue;
                    bool overlaps = false;
                    for (std::int16_t w = 0; w < *count && !overlaps; ++w)
                        overlaps = gps_time_overlap(&arc.start, &arc.end, &windows[w].start, &windows[w].end, nullptr,
                                                    nullptr) == 0;
                    if (overlaps) continue;
                    longest = &arc;
                    length = l;
                }
            }
        }
        if (!longest || *count >= FIX_WINDOW_CAPACITY) break;
        FixWindow& w = windows[*count];
        w.start = longest->start;
        w.end = longest->end;
        // Without a reference epoch, search_table_build asks an arc for overlap alone.
        w.reference = GPS_TIME_ZERO;
        fix_window_close(run, &w);
        ++*count;
    }
    return 0;
}

namespace {

// More than this many seconds of a window must remain before an arc's overlap is cut off it.
constexpr double srch_kKinematicMargin = 900.0;

template <typename F>
void srch_each_unfixed(AmbiguitySet* const sets[2], F f)
{
    // Visits the arcs that still have a parameter and are not fixed, leaving out the group
    // entries. A null set is skipped.
    for (int k = 0; k < 2; ++k) {
        AmbiguitySet* set = sets[k];
        if (!set) continue;
        for (std::uint16_t i = 0; i < set->count; ++i) {
            if (set->satellites[i].sv == AMB_GROUP_SV) continue;
            for (std::uint16_t a = 0; a < set->satellites[i].arc_count; ++a) {
                const AmbArc& arc = set->satellites[i].arcs[a];
                if (arc.param_index != 0 && !arc.fixed) f(arc);
            }
        }
    }
}

GpsTime srch_midpoint(const GpsTime& a, const GpsTime& b)
{
    GpsTime m = a;
    gps_time_add(&m, 0.5 * gps_time_diff(&b, &a));
    return m;
}

bool srch_before(const GpsTime& a, const GpsTime& b) { return gps_time_diff(&a, &b) < 0.0; }

}  // namespace

// Narrows start and end step by step: a turn takes the arc, not yet in the chain, with the longest
// overlap and keeps that overlap as the new stretch. From 0 to 1000, arcs of 200 to 1500 and 100
// to 700 lead to 200 to 1000 and then 200 to 700, with the reference at 450. The caller fills the
// first depth places of chain.
std::int16_t fix_window_chain(AmbiguitySet* const sets[2], GpsTime* start, GpsTime* end, FixWindow* window, int depth,
                              const AmbArc** chain, int capacity)
{
    for (; depth < capacity; ++depth) {
        const AmbArc* best = nullptr;
        std::int32_t longest = 0;
        GpsTime from{}, to{};
        srch_each_unfixed(sets, [&](const AmbArc& arc) {
            for (int c = 0; c < depth; ++c)
                if (chain[c] && chain[c]->id == arc.id) return;
            GpsTime o1{}, o2{};
            if (gps_time_overlap(&arc.start, &arc.end, start, end, &o1, &o2) != 0) return;
            const std::int32_t length = gps_time_diff_int(&o2, &o1);
            if (length <= longest) return;
            best = &arc;
            longest = length;
            // Kept aside because start and end must stay unchanged while the remaining arcs are
            // compared with them.
            from = o1;
            to = o2;
            window->reference = srch_midpoint(o1, o2);
        });
        if (!best) break;
        *start = from;
        *end = to;
        chain[depth] = best;
    }
    return 0;
}

// Turns runs of consecutive stored epochs with enough satellites into windows, adds them to those
// already listed, and sorts the whole list by length. Without stored statistics it returns 0 and
// adds nothing.
std::int16_t fix_windows_epochs(EstimatorRun* run, AmbiguitySet* const sets[2], int least, std::int16_t* count,
                                FixWindow* windows)
{
    StationEpochStore* store = run->statistics;
    if (!store) return 0;
    bool open = false;
    double best = 1e20;
    for (std::int16_t step = stat_move(run, STAT_FIRST); step == 0; step = stat_move(run, STAT_NEXT)) {
        const GpsTime epoch = stat_get_time(store->cur_record);
        // One bit per satellite number, so a satellite with arcs in both sets counts once.
        std::uint32_t present = 0;
        for (int k = 0; k < 2; ++k) {
            AmbiguitySet* set = sets[k];
            if (!set) continue;
            for (std::uint16_t i = 0; i < set->count; ++i) {
                AmbSatellite& satellite = set->satellites[i];
                if (satellite.sv == 0 || satellite.sv == AMB_GROUP_SV || satellite.sv > 32) continue;
                if (amb_select_arc(&satellite, &epoch, nullptr) == 0) present |= 1u << (satellite.sv - 1);
            }
        }
        int satellites = 0;
        // bits & (bits - 1) clears the lowest set bit, so the loop turns once per satellite:
        // binary 1011 takes three turns.
        for (std::uint32_t bits = present; bits; bits &= bits - 1) ++satellites;
        if (satellites < least) {
            open = false;
            continue;
        }
        if (!open) {
            if (*count >= FIX_WINDOW_CAPACITY) break;
            FixWindow& w = windows[(*count)++];
            w.start = epoch;
            w.reference = GPS_TIME_ZERO;
            best = 1e20;
            open = true;
        }
        FixWindow& w = windows[*count - 1];
        w.end = epoch;
        // In this mode the reference is the window's epoch with the smallest code_precision of
        // file 0; in other modes it stays zero.
        if (run->processing_mode == RUN_MODE_OTF && run->file_count > 0) {
            const double value = stat_get_kinematic_block(stat_block(store, store->cur_record, 0)).code_precision;
            if (value < best) {
                best = value;
                w.reference = epoch;
            }
        }
    }
    // Longest first.
    for (std::int16_t p = 0; p < *count; ++p) {
        std::int16_t longest = p;
        for (std::int16_t q = static_cast<std::int16_t>(p + 1); q < *count; ++q)
            if (gps_time_diff_int(&windows[q].end, &windows[q].start) >
                gps_time_diff_int(&windows[longest].end, &windows[longest].start))
                longest = q;
        if (longest != p) std::swap(windows[p], windows[longest]);
    }
    return 0;
}

// Windows from epochs with five or more satellites come first. After that, arcs that cover no
// window's reference epoch get windows of their own, longest first, until none is left or the list
// is full.
std::int16_t fix_windows_kinematic(EstimatorRun* run, std::int16_t* count, FixWindow* windows)
{
    *count = 0;
    AmbiguitySet* sets[2];
    fix_window_sets(run, sets);
    if (!sets[0] && !sets[1]) return 0;
    fix_windows_epochs(run, sets, 5, count, windows);
    for (;;) {
        const AmbArc* longest = nullptr;
        double length = 0.0;
        srch_each_unfixed(sets, [&](const AmbArc& arc) {
            bool eligible = true;
            for (std::int16_t k = 0; k < *count; ++k) {
                FixWindow& w = windows[k];
                // A window whose reference lies within the arc already serves it. The loop still
                // goes on, so the arc may trim other windows.
                if (w.reference.week != 0 && !srch_before(w.reference, arc.start) && !srch_before(arc.end, w.reference)) {
                    eligible = false;
                    continue;
                }
                GpsTime o1{}, o2{};
                if (gps_time_overlap(&arc.start, &arc.end, &w.start, &w.end, &o1, &o2) != 0) continue;
                // The arc overlaps this window but misses its reference, so the shared part is cut
                // off if more than 900 s remain. A window of 0 to 3600 with its reference at 3200
                // shrinks to 1000 to 3600 for an arc covering 0 to 1000; an arc up to 3000 would
                // leave 600 s, and the window stays.
                if (gps_time_diff(&o1, &w.start) == 0.0 && gps_time_diff(&w.end, &o2) > srch_kKinematicMargin)
                    w.start = o2;
                else if (gps_time_diff(&o2, &w.end) == 0.0 && gps_time_diff(&o1, &w.start) > srch_kKinematicMargin)
                    w.end = o1;
                else if (srch_before(w.reference, o1) && gps_time_diff(&o1, &w.start) > srch_kKinematicMargin)
                    w.end = o1;
                else if (srch_before(o2, w.reference) && gps_time_diff(&w.end, &o2) > srch_kKinematicMargin)
                    w.start = o2;
            }
            if (!eligible) return;
            const double l = gps_time_diff(&arc.end, &arc.start);
            if (!longest || l > length) {
                longest = &arc;
                length = l;
            }
        });
        if (!longest || *count >= FIX_WINDOW_CAPACITY) break;
        FixWindow& w = windows[*count];
        w.start = longest->start;
        w.end = longest->end;
        w.reference = srch_midpoint(longest->start, longest->end);
        // The longest arc fills place 0, so the chain search starts at depth 1.
        const AmbArc* chain[FIX_WINDOW_CAPACITY] = {longest};
        fix_window_chain(sets, &w.start, &w.end, &w, 1, chain, FIX_WINDOW_CAPACITY);
        fix_window_close(run, &w);
        // The reference epoch: the best epoch value of any file inside the window.
        double best = 1e20;
        if (StationEpochStore* store = run->obs_manager ? run->statistics : nullptr) {
            if (std::int16_t rc = control_step_epoch(run, 0, CONTROL_FIRST, w.start, w.end, 0, 0); rc != 0) return rc;
            // control_step_epoch has already moved to the first epoch, so the loop starts with a
            // step of 0 instead of moving on.
            for (std::int16_t step = 0; step == 0; step = stat_move(run, STAT_NEXT)) {
                const GpsTime epoch = stat_get_time(store->cur_record);
                if (gps_time_diff(&epoch, &w.end) > 0.0) break;
                for (std::uint16_t k = 0; k < run->file_count && k < store->store_file_count; ++k) {
                    const float value =
                        stat_get_kinematic_block(stat_block(store, store->cur_record, k)).code_precision;
                    // Values of 0 or less are ignored. If no epoch gives a usable value, the
                    // reference stays at the midpoint chosen above.
                    if (value > 0.0f && value < best) {
                        best = value;
                        w.reference = epoch;
                    }
                }
            }
        }
        // Counted last, so a window whose first epoch could not be reached is not reported.
        ++*count;
    }
    return 0;
}

namespace {

// rows owns the numbers, and pointers holds the start of each row for callers that take an array
// of row pointers. The rows must not be resized once the pointers are taken.
struct DdTable {
    std::vector<std::vector<double>> rows;
    std::vector<double*> pointers;
};
DdTable* g_dd_table = nullptr;

}  // namespace

// Pins the ambiguity parameters at their current state values, whether or not their arcs are
// marked fixed, so that a following sweep estimates the other parameters around them.
std::int16_t search_hold_ambiguities(EstimatorRun* run)
{
    for (std::uint16_t b = 0; b < run->baseline_count; ++b) {
        RunBaseline& baseline = run->baselines[b];
        if (!(baseline.baseline_param_flags & PARAM_AMBIGUITIES)) continue;
        std::vector<const AmbiguitySet*> done;
        for (std::uint16_t o = 0; o < baseline.observable_count && o < RUN_MAX_OBSERVABLES; ++o) {
            const RunObservable& observable = baseline.observables[o];
            const AmbiguitySet* set = observable.ambiguities;
            if (!set || !(observable.obs_param_flags & PARAM_AMBIGUITIES)) continue;
            // Observables can share a set, and a second visit would constrain its parameters
            // twice.
            bool seen = false;
            for (const AmbiguitySet* d : done) seen = seen || d == set;
            if (seen) continue;
            done.push_back(set);
            for (std::uint16_t i = 0; i < set->count; ++i)
                for (std::uint16_t a = 0; a < set->satellites[i].arc_count; ++a) {
                    const AmbArc& arc = set->satellites[i].arcs[a];
                    if (arc.param_index == 0 || arc.param_index > run->lsq_params->rows) continue;
                    const auto row = static_cast<std::uint16_t>(arc.param_index - 1);
                    param_constrain(run, row, 0.0, run->lsq_params->row[row][0], srch_kHoldVariance);
                }
        }
    }
    return 0;
}

// Hands the current epoch's design, residuals and whitening factor to the candidate validation. In
// kinematic runs it then moves the state by the best candidate's correction and writes the epoch's
// record.
std::int16_t search_validate_epoch(EstimatorRun* run)
{
    CandidateSearch* s = srch_search_of(run);
    LsqState* lsq = run->lsq;
    EngineMatrix* A = run->lsq_design;
    EngineMatrix* Aw = run->lsq_design_alt;
    EngineMatrix* F = run->lsq_obs_cofactor;
    if (!s || !lsq || !A || !Aw || !F || !run->lsq_residuals) {
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    const std::uint16_t o = A->rows;
    // The whitening factor replaces the cofactors: full whitening leaves it in the state, diagonal
    // whitening is the inverse roots of the variances, none the identity.
    std::vector<double> variances(o, 1.0);
    for (std::uint16_t i = 0; i < o && i < F->rows; ++i) variances[i] = F->row[i][i];
    if (lsq_prepare_weighted(lsq, nullptr, nullptr, lsq->weighting == 2 ? F : nullptr) == -1) {
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    if (lsq->weighting == 0) mcopy(A, Aw);
    if (lsq->weighting != 2) {
        // A variance of 4 gives a factor of 0.5. A variance of 0 or less gives 0, which avoids
        // dividing by zero and takes the row's weight away.
        mfill(F, o, o, 1, 0.0);
        for (std::uint16_t i = 0; i < o; ++i)
            F->row[i][i] = lsq->weighting == 0 ? 1.0 : (variances[i] > 0.0 ? 1.0 / std::sqrt(variances[i]) : 0.0);
    }
    if (fsearch_validate_epoch(s, run->lsq_covariance, run->lsq_residuals, A, F, Aw, dd_table_rows(), 1) != 0) {
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    if (run_kinematic_family(run->processing_mode) && s->count > 0) {
        for (std::uint16_t i = 0; i < s->n && i < run->lsq_params->rows; ++i)
            run->lsq_params->row[i][0] += s->candidates[0].correction[i];
        if (stat_write_current(run) != 0) {
            trace_error(srch_kModule, __LINE__);
            return 12;
        }
    }
    return 0;
}

// Judges the candidates again over the epochs where they differ. The ambiguities are pinned at the
// best candidate, the others become differences from it, and a sweep goes through the window; the
// candidates are then sorted, and the ratio is replaced if the second one now scores higher. It
// needs the search that search_initial left in the run.
std::int16_t search_validate_window(EstimatorRun* run, const GpsTime* start, const GpsTime* end,
                                    std::int16_t progressFrom, std::int16_t progressTo, double* ratio)
{
    CandidateSearch* s = srch_search_of(run);
    if (!s || !run->lsq_covariance || !run->work_matrix) {
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    // Keeps the covariance, which is copied back once the sweep has gone through. work_matrix must
    // not be used for anything else meanwhile.
    if (mcopy(run->lsq_covariance, run->work_matrix) != 0) {
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    // The candidates as differences from the best; the window spans the arcs they differ in.
    GpsTime from{30000, {}, 0.0};
    GpsTime to{0, {}, 0.0};
    bool moved = false;
    const AmbCandidate& best = s->candidates[0];
    // Runs downwards so that candidate 0 is handled last. Taken first, it would turn to zeros, and
    // subtracting it would leave the others unchanged.
    for (int c = s->count - 1; c >= 0; --c) {
        AmbCandidate& candidate = s->candidates[c];
        candidate.variance = 0.0;
        for (std::uint16_t j = 0; j < s->m; ++j) candidate.ambiguity[j] -= best.ambiguity[j];
        for (std::uint16_t k = 0; k < s->n; ++k) candidate.correction[k] -= best.correction[k];
        for (std::int16_t e = 0; e < s->entry_count; ++e) {
            const SearchEntry& entry = s->table[e];
            if (!entry.arc || entry.column < 0 || entry.column >= s->m || candidate.ambiguity[entry.column] == 0.0)
                continue;
            if (gps_time_diff(&entry.arc->start, &from) < 0.0) from = entry.arc->start;
            if (gps_time_diff(&entry.arc->end, &to) > 0.0) to = entry.arc->end;
            moved = true;
        }
    }
    if (!moved) {
        from = *start;
        to = *end;
    }
    if (gps_time_diff(&from, start) < 0.0) from = *start;
    if (gps_time_diff(&to, end) > 0.0) to = *end;
    if (run->epoch_interval > 0.0) {
        from.seconds = std::ceil(from.seconds / run->epoch_interval) * run->epoch_interval;
        to.seconds = std::floor(to.seconds / run->epoch_interval) * run->epoch_interval;
    }
    gps_time_normalize(&from);
    gps_time_normalize(&to);
    if (ObsManager* m = run->obs_manager) {
        GpsTime settled = from;
        if (obsmngr_seek_near(m, 1, &settled) == 0) from = settled;
        settled = to;
        if (obsmngr_seek_near(m, 0, &settled) == 0) to = settled;
    }
    log_printf(10, "\nAdjusted search window : %5d %8.1lf %8.1lf\n", static_cast<int>(from.week), from.seconds,
               to.seconds);
    search_hold_ambiguities(run);
    search_table_print(run, "Search table update initialization");
    // The table is made when a second combination is in use, with a row per candidate and a place
    // per slot of the observation manager.
    if (run->amb_combination[1] != 0 &&
        dd_table_create(s->count, run->obs_manager ? run->obs_manager->slots : 0) != 0) {
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    if (control_progress()) {
        progress_set_range(static_cast<std::uint16_t>(progressFrom), progressTo);
        if (progress_update(0, nullptr) == 1) {
            dd_table_free();
            return 11;
        }
    }
    log_printf(5, "Searching for best ambiguities\n");
    const std::int16_t swept = control_iterate(run, from, to, 0, CONTROL_SWEEP_ALL, 0);
    // Released before the status is looked at, so a failed sweep does not leave the table behind.
    dd_table_free();
    if (swept != 0) return swept;

    mcopy(run->work_matrix, run->lsq_covariance);
    fsearch_sort(s);
    // Estimated positions come off the count of observations, and kinematic work pays three for
    // each epoch after the first. 500 observations, one estimated position of 3 rows and 100
    // epochs give 500 - 3 + 3 - 300 = 200.
    std::int32_t dof = s->validation_observations;
    for (std::uint16_t f = 0; f < run->file_count; ++f)
        if (run->files[f].position_param && run->files[f].apriori_vector) dof -= run->files[f].apriori_vector->rows;
    if (run_kinematic_family(run->processing_mode) && run->statistics)
        dof += 3 - 3 * run->statistics->quality_epochs;
    if (dof < 1) dof = 1;
    fsearch_statistics(s, run->apost_variance, dof, dof, 1);
    search_table_print(run, "Updated search table after fixed ambiguity pass");
    if (s->count > 1) {
        // If the ratio has not improved, the caller's ratio and the state are left alone.
        if (!(s->candidates[1].statistic > *ratio)) return 0;
        *ratio = s->candidates[1].statistic;
        // Static runs take the new best candidate's correction here; search_validate_epoch does
        // this for kinematic ones.
        if (run_static_family(run->processing_mode))
            for (std::uint16_t i = 0; i < s->n && i < run->lsq_params->rows; ++i)
                run->lsq_params->row[i][0] += s->candidates[0].correction[i];
    }
    return 0;
}

std::int16_t dd_table_create(std::uint16_t candidates, std::uint16_t rowLength)
{
    // An earlier table is dropped first, since there is one at a time and its row pointers would
    // otherwise be lost.
    dd_table_free();
    g_dd_table = new (std::nothrow) DdTable;
    if (!g_dd_table) {
        trace_error(srch_kModule, __LINE__);
        return 12;
    }
    g_dd_table->rows.assign(candidates, std::vector<double>(rowLength, 0.0));
    for (auto& r : g_dd_table->rows) g_dd_table->pointers.push_back(r.data());
    return 0;
}

void dd_table_free()
{
    delete g_dd_table;
    g_dd_table = nullptr;
}

double* const* dd_table_rows() { return g_dd_table ? g_dd_table->pointers.data() : nullptr; }

// Stores, for each candidate, what its correction does to the double difference of one observation
// row: (first[0] - first[1]) - (second[0] - second[1]), times the observable's coefficient.
// Corrections of 0.2 and 0.1 on the first pair and 0 on the second give 0.1 before the
// coefficient. Without a table or a search it does nothing and returns 0.
std::int16_t dd_table_fill(EstimatorRun* run, const RunObservable* observable, std::uint16_t row,
                           const AmbArc* const firstPair[2], const AmbArc* const secondPair[2])
{
    const CandidateSearch* search = srch_search_of(run);
    if (!g_dd_table || !search) return 0;
    const AmbArc* arcs[4] = {firstPair[0], firstPair[1], secondPair[0], secondPair[1]};
    const double signs[4] = {1.0, -1.0, -1.0, 1.0};
    for (std::uint16_t c = 0; c < search->count && c < g_dd_table->rows.size(); ++c) {
        if (row >= g_dd_table->rows[c].size()) continue;
        const double* correction = search->candidates[c].correction;
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            // An arc's group can have a parameter of its own, so both corrections count, with the
            // same sign. Null arcs and those without a parameter add nothing.
            const AmbArc* group = arcs[k] ? arcs[k]->group : nullptr;
            for (const AmbArc* arc : {arcs[k], group})
                if (arc && arc->param_index != 0 && arc->param_index <= search->n)
                    sum += signs[k] * correction[arc->param_index - 1];
        }
        g_dd_table->rows[c][row] = sum * observable->iono_coefficient;
    }
    return 0;
}

// Tries to fix ambiguities at one epoch, using the arcs that cover it. Unlike amb_fix_pass,
// success takes the parameters out of the state. It returns 0 without a search when there is no
// epoch or a precondition is not met.
std::int16_t amb_fix_on_the_fly(EstimatorRun* run, int endSwitch, const GpsTime* epochGiven)
{
    GpsTime epoch{};
    if (epochGiven)
        epoch = *epochGiven;
    else if (run->obs_manager && run->obs_manager->currentEpoch)
        epoch = obsmngr_header(run->obs_manager->currentEpoch)->time;
    else
        return 0;
    const std::int32_t initTime = run->controls.MinSeqSrchInitTime;
    // With a setting of 600 s, the first and last ten minutes of the span are left out.
    if (gps_time_diff_int(&epoch, &run->span_start) < initTime || gps_time_diff_int(&run->span_end, &epoch) < initTime)
        return 0;
    if (run->controls.FinalSolnType != 8 || !(run->param_flags & PARAM_AMBIGUITIES)) return 0;
    if (amb_state().epoch_status != (endSwitch ? 2 : 0)) return 0;
    // The window spans the run, but its reference makes the table take just the arcs that cover
    // this epoch.
    FixWindow window{run->span_start, run->span_end, epoch};
    std::int16_t count = 0;
    SearchEntry* table = nullptr;
    if (search_table_build(run, &window, run->amb_combination, &count, &table) != 0)
        return search_finish(__LINE__, 12, run, table);
    if (count == 0) return search_finish(__LINE__, 0, run, table);
    std::int32_t observations = 0, rejected = 0, dof = 0;
    double factor = 1.0, largest = 0.0;
    std::int16_t largestIndex = -1;
    if (run->lsq && lsq_results(run->lsq, nullptr, nullptr, &observations, &rejected, &dof, &factor, &largest,
                                &largestIndex) == 0) {
        run->dof = dof;
        run->apost_variance = factor;
    }
    if (run_kinematic_family(run->processing_mode)) {
        // Each epoch after the first costs three degrees of freedom, while the sum of squares
        // stays: a factor of 1.2 with 400 gives 480, and over 101 epochs the new factor is 480 /
        // 100 = 4.8.
        const double sum = run->apost_variance * run->dof;
        const std::int32_t epochs = run->statistics ? run->statistics->quality_epochs : 0;
        run->dof -= 3 * (epochs - 1);
        if (run->dof < 1) return search_finish(__LINE__, 0, run, table);
        run->apost_variance = sum / run->dof;
    }
    double quantile = 1.0;
    // The covariance scale is the 99.9 % chi-square quantile for as many degrees of freedom as the
    // state has parameters.
    if (stat_chi2_inverse(0.999, run->lsq_params->rows, 0.0, &quantile) != 0)
        return search_finish(__LINE__, 12, run, table);
    run->covariance_scale = quantile;
    // Static epochs closer together than a minute scale it up further, at 15 s by a factor of 4.
    if (run_static_family(run->processing_mode) && run->epoch_interval > 0.0 && run->epoch_interval < 60.0)
        run->covariance_scale *= 60.0 / run->epoch_interval;
    double ratio = 0.0;
    if (std::int16_t status = search_initial(run, nullptr, count, table, &ratio); status != 0)
        return search_finish(__LINE__, status, run, table);
    const CandidateSearch* search = srch_search_of(run);
    if (search && (search->count == 1 || ratio > run->controls.MinSeqSrchRatio)) {
        // Removing a parameter renumbers the later ones: the entries' arcs follow through the
        // manager, so each arc's own index is read when it is reached.
        for (std::int16_t e = 0; e < count; ++e) {
            AmbArc* arc = table[e].arc;
            if (!arc || arc->param_index == 0) continue;
            arc->fixed = 1;
            arc->ratio = ratio;
            // The fixed value moves into the arc before its state row disappears. The number is
            // saved and the arc's own set to 0 ahead of the removal, so the arc already counts as
            // out of the state.
            arc->value = run->lsq_params->row[arc->param_index - 1][0];
            arc->variance = 0.0;
            const std::uint16_t index = arc->param_index;
            arc->param_index = 0;
            if (run_remove_parameter(run, index) != 0) return search_finish(__LINE__, 12, run, table);
        }
        if (run->fix_ratio == 0.0 || run->fix_ratio > ratio) run->fix_ratio = ratio;
    }
    return search_finish(__LINE__, 0, run, table);
}
