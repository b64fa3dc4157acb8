// The integer candidate search: enumeration, the kept candidates, their statistics and the
// validation of further epochs.
#include "baseline-engine/phase/fsearch.h"

#include "baseline-engine/estimator/crssf.h"
#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char* const kFsearchModule = "fsearch";

// out[r] = the sum over j of A[r][j] * v[j] for each of the rows, each sum in the order of j and
// four rows worked side by side (the same bits as one row after another).
inline void fsearch_rows_times(const double* const* A, std::uint16_t rows, const double* v, std::uint16_t m,
                               double* out)
{
    std::uint16_t r = 0;
    for (; r + 4 <= rows; r += 4) {
        double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;
        for (std::uint16_t j = 0; j < m; ++j) {
            c0 += A[r][j] * v[j];
            c1 += A[r + 1][j] * v[j];
            c2 += A[r + 2][j] * v[j];
            c3 += A[r + 3][j] * v[j];
        }
        out[r] = c0;
        out[r + 1] = c1;
        out[r + 2] = c2;
        out[r + 3] = c3;
    }
    for (; r < rows; ++r) {
        double sum = 0.0;
        for (std::uint16_t j = 0; j < m; ++j)
            sum += A[r][j] * v[j];
        out[r] = sum;
    }
}

std::function<std::int64_t()>& fsearch_clock()
{
    static std::function<std::int64_t()> clock;
    return clock;
}

// Whole seconds only: the coarse monotonic clock is read without the cost of the precise one.
std::int64_t fsearch_steady_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

double fsearch_round_half_away(double v)
{
    return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// Grows a work matrix of the search so that it holds at least rows x columns; one still in the
// search's block is replaced by a copy of its own.
bool fsearch_fit(CandidateSearch* s, EngineMatrix** held, std::uint16_t rows, std::uint16_t columns)
{
    EngineMatrix* m = *held;
    const std::uint16_t extraRows = rows > m->row_capacity ? rows - m->row_capacity : 0;
    const std::uint16_t extraColumns = columns > m->column_capacity ? columns - m->column_capacity : 0;
    if (extraRows == 0 && extraColumns == 0)
        return true;
    if (!fsearch_in_block(s, m))
        return mrealloc(m, extraRows, extraColumns) == 0;
    EngineMatrix* grown = nullptr;
    if (mmalloc(static_cast<std::uint16_t>(m->row_capacity + extraRows),
                static_cast<std::uint16_t>(m->column_capacity + extraColumns), 1, &grown) != 0)
        return false;
    for (std::uint16_t i = 0; i < m->row_capacity; ++i)
        std::memcpy(grown->row[i], m->row[i], m->column_capacity * sizeof(double));
    grown->rows = m->rows;
    grown->columns = m->columns;
    *held = grown;
    return true;
}

}  // namespace

void fsearch_set_clock(std::function<std::int64_t()> clock)
{
    fsearch_clock() = std::move(clock);
}

CandidateSearch* fsearch_run(std::int16_t count, SearchEntry* table, EngineMatrix* x, EngineMatrix* P,
                             std::int32_t dof, double covarianceScale, double* varianceFactor, double* ratio,
                             std::int16_t* cancelled, std::int32_t timeLimit, std::int16_t* timeLimitReached)
{
    if (cancelled)
        *cancelled = 0;
    if (timeLimitReached)
        *timeLimitReached = 0;
    if (ratio)
        *ratio = 0.0;
    if (!varianceFactor) {
        trace_error(kFsearchModule, __LINE__);
        return nullptr;
    }
    CandidateSearch* s = fsearch_init(count, table, x, P, covarianceScale, *varianceFactor);
    if (!s)
        return nullptr;
    const std::uint16_t m = s->m;
    const std::uint16_t n = s->n;

    // Qa = S P S^T, then its inverse and the upper factor of the inverse.
    EngineMatrix* Qi = s->Qa_inv;
    for (std::uint16_t i = 0; i < m; ++i)
        for (std::uint16_t j = 0; j < m; ++j)
            Qi->row[i][j] = P->row[table[i].param_index][table[j].param_index];
    const std::int16_t inv = minvert(Qi);
    if (inv != 0) {
        // A partly reduced matrix would give candidates (and a fixed solution) that mean nothing.
        if (inv > 0)
            log_printf(LOG_ERROR, "Integer search: the ambiguity covariance is singular at column %d; no candidates\n",
                       static_cast<int>(inv));
        trace_error(kFsearchModule, __LINE__);
        fsearch_free(s);
        return nullptr;
    }
    mcopy(Qi, s->U);
    const std::int16_t fac = msqrt_upper(s->U);
    if (fac != 0) {
        log_printf(LOG_ERROR,
                   "Integer search: the inverse ambiguity covariance is not positive definite at %d; no candidates\n",
                   static_cast<int>(fac));
        trace_error(kFsearchModule, __LINE__);
        fsearch_free(s);
        return nullptr;
    }
    // K = P S^T Qa^-1 (n x m).
    // Row by row, the terms of every sum added in the order of i, with the row of P gathered
    // and Qa^-1 read by rows; four sums (then two) at a time in registers where the processor
    // has pairs.
    EngineMatrix* K = s->K;
    double* const gathered = s->W->row[0];  // the work rows are free until an epoch is validated
    for (std::uint16_t r = 0; r < n; ++r) {
        for (std::uint16_t i = 0; i < m; ++i)
            gathered[i] = P->row[r][table[i].param_index];
        double* k = K->row[r];
        std::uint16_t j = 0;
#if defined(__SSE2__)
        for (; j + 4 <= m; j += 4) {
            __m128d a = _mm_setzero_pd(), b = _mm_setzero_pd();
            for (std::uint16_t i = 0; i < m; ++i) {
                const __m128d p = _mm_set1_pd(gathered[i]);
                const double* q = Qi->row[i] + j;
                a = _mm_add_pd(a, _mm_mul_pd(p, _mm_loadu_pd(q)));
                b = _mm_add_pd(b, _mm_mul_pd(p, _mm_loadu_pd(q + 2)));
            }
            _mm_storeu_pd(k + j, a);
            _mm_storeu_pd(k + j + 2, b);
        }
        for (; j + 2 <= m; j += 2) {
            __m128d a = _mm_setzero_pd();
            for (std::uint16_t i = 0; i < m; ++i)
                a = _mm_add_pd(a, _mm_mul_pd(_mm_set1_pd(gathered[i]), _mm_loadu_pd(Qi->row[i] + j)));
            _mm_storeu_pd(k + j, a);
        }
#endif
        for (; j < m; ++j) {
            double sum = 0.0;
            for (std::uint16_t i = 0; i < m; ++i)
                sum += gathered[i] * Qi->row[i][j];
            k[j] = sum;
        }
    }
    K->rows = n;
    K->columns = m;
    s->time_limit = timeLimit;

    const std::int16_t e = fsearch_enumerate(s, 0);
    if (e != 0) {
        if (e == 1 && cancelled)
            *cancelled = 1;
        if (e == 2 && timeLimitReached)
            *timeLimitReached = 1;
        fsearch_free(s);
        return nullptr;
    }
    fsearch_sort(s);
    fsearch_statistics(s, *varianceFactor, dof, dof + m, 0);

    double critical = 2.0;
    if (s->count > 1) {
        double q = 0.0;
        if (stat_f_inverse(0.99, dof + m, s->candidates[0].quadratic_form, dof, &q) == 0 && q > critical)
            critical = q;
    }
    for (std::uint16_t c = 0; c < s->count; ++c) {
        AmbCandidate& cand = s->candidates[c];
        if (c >= 2 && cand.statistic > critical) {
            s->count = c;
            break;
        }
        fsearch_rows_times(K->row, n, cand.ambiguity, m, cand.correction);
    }
    if (s->count > 0)
        *varianceFactor = s->candidates[0].variance;
    if (ratio)
        *ratio = s->count > 1 ? s->candidates[1].statistic : 0.0;
    return s;
}

namespace {

// One integer of a depth's window, worked out once per search with the same expressions the
// enumeration evaluated at every node, so every form comes out the same to the last bit. The
// integers an entry's own parity rules out (links -2 and -3) are left out.
struct FsearchStep {
    double g;     // (integer - float value) x cycle length
    double dg;    // U[c][c] x g
    int offset;   // 0, -1, +1, -2, ...
    bool odd;     // the integer is odd (for a link to another entry)
};

// One depth of the walk: what is fixed for the search, then the node being worked on there.
struct FsearchLevel {
    const FsearchStep* begin;  // in the order 0, -1, +1, -2, ...
    const FsearchStep* end;
    double* sums;              // [u]: the sum over the entries above u, in table order
    const double* coupling;    // [u]: U[column of entry u][this column], u above
    std::int16_t column;
    std::int16_t fresh;        // sums[0..fresh] hold the present values
    std::int16_t linkColumn;   // the linked entry's column, -1 without one
    int rising;                // the sign of h's slope in the integer, 0 when h stays
    bool wide;                 // a window of 2 or more: a side can be cut short
    bool plain;                // neither wide nor linked to another entry
    double linkCycle, linkFloat;
    // The node.
    const FsearchStep* step;   // the next integer to try
    double sum;
    double entryPartial;
    bool belowDone, aboveDone, linkedOdd;
};

double fsearch_bound(const CandidateSearch* s)
{
    return (s->count >= FSEARCH_CANDIDATES && s->worst) ? s->worst->variance
                                                       : std::numeric_limits<double>::infinity();
}

int fsearch_sign(double v)
{
    return (v > 0.0) - (v < 0.0);
}

// The depth-first walk from depth top, in a loop of its own with one level record per depth.
//
// The running sum of the earlier entries of each depth is kept term by term with the first term
// that may be stale since an entry above changed (marked on the way down, as lazy sphere decoders
// do); a node sums again only from there, in the same order of additions as summing all entries
// above it. values[u] is the work vector's value of entry u's column; sumAll (two entries on one
// column, where a later entry changes the value an earlier one reads) sums every node from the
// top out of the work vector itself.
std::int16_t fsearch_walk(CandidateSearch* s, FsearchLevel* levels, double* values, std::int16_t count,
                          std::int16_t top, const std::function<std::int64_t()>* clock, bool sumAll)
{
    double bound = fsearch_bound(s);
    std::int16_t depth = top;
    for (;;) {
        // A node: the poll and the clock, then a leaf's keeping or the node's set-up.
        if (progress_poll())
            return 1;
        s->current_time = clock ? (*clock)() : fsearch_steady_seconds();
        if (depth == 0)
            s->start_time = s->current_time;
        else if (s->current_time - s->start_time > s->time_limit)
            return 2;
        if (depth >= count) {
            fsearch_keep(s);
            bound = fsearch_bound(s);
            if (depth == top)
                return 0;
            --depth;
        } else {
            FsearchLevel& L = levels[depth];
            // What is stale here is stale below too; then this depth's sum is brought up to date.
            std::int16_t from = sumAll ? 0 : L.fresh;
            if (depth + 1 < count && levels[depth + 1].fresh > from)
                levels[depth + 1].fresh = from;
            if (sumAll)
                for (std::int16_t u = 0; u < depth; ++u)
                    values[u] = s->work[levels[u].column];
            // The running sum stays in a register (stored, not read back, term by term).
            double* const sums = L.sums;
            const double* const coupling = L.coupling;
            double running = sums[from];
            for (; from < depth; ++from) {
                running = running + coupling[from] * values[from];
                sums[from + 1] = running;
            }
            L.fresh = depth;
            L.sum = running;
            if (L.linkColumn >= 0)
                L.linkedOdd =
                    (std::llround(fsearch_round_half_away(s->work[L.linkColumn] / L.linkCycle + L.linkFloat)) & 1) != 0;
            L.belowDone = false;
            L.aboveDone = false;
            L.entryPartial = s->partial;
            L.step = L.begin;
        }
        // The next integer of the node at depth, going back up while a node is done.
        const FsearchStep* taken = nullptr;
        double q = 0.0;
        for (;;) {
            FsearchLevel& L = levels[depth];
            const double sum = L.sum;
            const double entryPartial = L.entryPartial;
            const FsearchStep* step = L.step;
            const FsearchStep* const end = L.end;
            if (L.plain) {
                for (; step != end; ++step) {
                    const double h = sum + step->dg;
                    q = entryPartial + h * h;
                    if (!(q > bound)) {
                        taken = step;
                        break;
                    }
                }
            } else {
                for (; step != end; ++step) {
                    const int offset = step->offset;
                    if (L.wide && ((offset < 0 && L.belowDone) || (offset > 0 && L.aboveDone)))
                        continue;
                    if (L.linkColumn >= 0 && step->odd != L.linkedOdd)
                        continue;
                    const double h = sum + step->dg;
                    q = entryPartial + h * h;
                    if (q > bound) {
                        // The form grows with the distance from its lowest point and the bound
                        // only falls: pruned where the form rises outwards (h moves the way the
                        // offset moves it and is already on that side of zero), the rest of the
                        // side is pruned too.
                        if (L.wide && offset != 0) {
                            const int outward = offset < 0 ? -L.rising : L.rising;
                            if (outward == 0 || (outward > 0 ? h >= 0.0 : h <= 0.0))
                                (offset < 0 ? L.belowDone : L.aboveDone) = true;
                        }
                        continue;
                    }
                    taken = step;
                    break;
                }
            }
            if (taken) {
                L.step = taken + 1;
                s->work[L.column] = taken->g;
                values[depth] = taken->g;
                s->partial = q;
                if (depth + 1 < count && levels[depth + 1].fresh > depth)
                    levels[depth + 1].fresh = depth;
                break;
            }
            L.step = L.end;
            if (depth == top)
                return 0;
            --depth;
        }
        ++depth;
    }
}

}  // namespace

std::int16_t fsearch_enumerate(CandidateSearch* s, std::int16_t depth)
{
    const std::int16_t count = std::max<std::int16_t>(s->entry_count, 0);
    const std::function<std::int64_t()>* clock = fsearch_clock() ? &fsearch_clock() : nullptr;
    std::vector<FsearchLevel> levels;
    // The couplings, the sums and the values, one after another: every element is written before
    // it is read but each depth's first sum, which is zero.
    std::unique_ptr<double[]> scratch;
    std::vector<FsearchStep> steps;
    double* values = nullptr;
    bool sumAll = false;
    if (depth >= 0 && depth < count) {
        const std::size_t n = static_cast<std::size_t>(count);
        const double* const* U = s->U->row;
        scratch.reset(new double[n * n + n * (n + 1) + n]);
        double* const coupling = scratch.get();
        double* const sums = coupling + n * n;
        values = sums + n * (n + 1);
        levels.assign(n, FsearchLevel{});
        std::size_t total = 0;
        for (std::size_t t = 0; t < n; ++t)
            total += 2 * static_cast<std::size_t>(s->table[t].window) + 1;
        steps.reserve(total);  // the levels point into it
        for (std::size_t t = 0; t < n; ++t) {
            const SearchEntry& e = s->table[t];
            values[t] = e.column >= 0 && e.column < s->m ? s->work[e.column] : 0.0;
            for (std::size_t u = 0; u < t; ++u) {
                sumAll = sumAll || s->table[u].column == e.column;
                coupling[t * n + u] = U[s->table[u].column][e.column];
            }
            FsearchLevel& L = levels[t];
            L.begin = steps.data() + steps.size();
            const double diag = U[e.column][e.column];
            for (int k = 0; k <= 2 * static_cast<int>(e.window); ++k) {
                FsearchStep st{};
                st.offset = (k + 1) / 2 * (k % 2 == 1 ? -1 : 1);
                const double integer = e.nearest + st.offset;
                if (e.link != -1) {
                    st.odd = (std::llround(integer) & 1) != 0;
                    if ((e.link == -2 && st.odd) || (e.link == -3 && !st.odd))
                        continue;
                }
                st.g = (integer - e.float_value) * e.cycle_length;
                st.dg = diag * st.g;
                steps.push_back(st);
            }
            L.end = steps.data() + steps.size();
            L.sums = sums + t * (n + 1);
            L.sums[0] = 0.0;
            L.coupling = coupling + t * n;
            L.column = e.column;
            L.rising = fsearch_sign(diag) * fsearch_sign(e.cycle_length);
            L.wide = e.window >= 2;
            L.linkColumn = -1;
            if (e.link >= 0 && e.link < count) {
                const SearchEntry& j = s->table[e.link];
                L.linkColumn = j.column;
                L.linkCycle = j.cycle_length;
                L.linkFloat = j.float_value;
            }
            L.plain = !L.wide && L.linkColumn < 0;
        }
    }
    return fsearch_walk(s, levels.data(), values, count, depth, clock, sumAll);
}

std::int16_t fsearch_keep(CandidateSearch* s)
{
    const std::size_t bytes = sizeof(double) * s->m;
    if (s->count < FSEARCH_CANDIDATES) {
        AmbCandidate& c = s->candidates[s->count++];
        c.variance = s->partial;
        std::memcpy(c.ambiguity, s->work, bytes);
        return 0;
    }
    if (!s->worst) {
        fsearch_sort(s);
        s->worst = &s->candidates[FSEARCH_CANDIDATES - 1];
    }
    if (s->partial < s->worst->variance) {
        s->worst->variance = s->partial;
        std::memcpy(s->worst->ambiguity, s->work, bytes);
        AmbCandidate* worst = &s->candidates[0];
        for (AmbCandidate& c : s->candidates)
            if (c.variance > worst->variance)
                worst = &c;
        s->worst = worst;
    }
    return 0;
}

std::int16_t fsearch_sort(CandidateSearch* s)
{
    for (std::uint16_t i = 0; i < s->count; ++i) {
        for (std::uint16_t j = i + 1; j < s->count; ++j) {
            if (s->candidates[j].variance < s->candidates[i].variance) {
                std::swap(s->candidates[i], s->candidates[j]);
                j = i;  // examine position i again
            }
        }
    }
    return 0;
}

std::int16_t fsearch_statistics(CandidateSearch* s, double varianceFactor, std::int32_t dof1, std::int32_t dof2,
                                std::int16_t flag)
{
    const double sigma2 = varianceFactor > 0.0 ? varianceFactor : 1.0;
    const std::uint16_t m = s->m;
    log_printf(10, "\nCandidate rejection statistics (> 99%% rejected) ");
    log_printf(10, "\n #     Statistic  Flag   Probability           DOF1         DOF2       LAMBDA");
    log_printf(10, "\n-----------------------------------------------------------------------------\n");
    // Two work rows (at least m long), free until an epoch is validated.
    double* const v = s->W->row[0];
    double* const rows = s->W->row[1];
    for (std::uint16_t p = 0; p < s->count; ++p) {
        AmbCandidate& c = s->candidates[p];
        if (flag == 0) {
            for (std::uint16_t j = 0; j < m; ++j)
                v[j] = p == 0 ? c.ambiguity[j] : c.ambiguity[j] - s->candidates[0].ambiguity[j];
            // Each row's sum, then the form in the order of i.
            fsearch_rows_times(s->Qa_inv->row, m, v, m, rows);
            double qf = 0.0;
            for (std::uint16_t i = 0; i < m; ++i)
                qf += v[i] * rows[i];
            c.quadratic_form = qf;
            c.variance += dof1 * sigma2;
        }
        c.variance = dof2 < 1 ? c.variance : c.variance / dof2;
        if (!(c.variance > 0.0))
            c.variance = 1.0;
        c.statistic = p > 0 ? c.variance / s->candidates[0].variance : s->candidates[0].variance / sigma2;
        double prob = 0.0;
        stat_f_cdf(c.statistic, dof2, c.quadratic_form, dof1, &prob);
        c.probability = prob;
        const char* mark = (p >= 3 && prob > 0.99) ? "*" : " ";
        log_printf(10, "%3d %12.3lf  %s   %12.6lf (%%)  %12ld %12ld %24.12le\n", static_cast<int>(p), c.statistic, mark,
                   100.0 * prob, static_cast<long>(dof1), static_cast<long>(dof2), c.quadratic_form);
    }
    return 0;
}

std::int16_t fsearch_validate_epoch(CandidateSearch* s, EngineMatrix* P, EngineMatrix* l, const EngineMatrix* A,
                                    const EngineMatrix* F, const EngineMatrix* Aw, double* const* ddTable,
                                    std::int16_t /*update*/)
{
    if (!s || !P || !l || !A || !F || !Aw) {
        trace_error(kFsearchModule, __LINE__);
        return -1;
    }
    const std::uint16_t o = Aw->rows;
    const std::uint16_t n = s->n;
    const std::uint16_t nc = std::min<std::uint16_t>(n, Aw->columns);
    // The work rows hold vectors of both lengths and the gains one row per observation row.
    const std::uint16_t width = std::max(n, o);
    if (!fsearch_fit(s, &s->W, 5, width) || !fsearch_fit(s, &s->K, o, n)) {
        trace_error(kFsearchModule, __LINE__);
        return -1;
    }
    double* w = s->W->row[0];
    double* delta = s->W->row[1];
    double* raw = s->W->row[2];
    double* white = s->W->row[3];
    double* previous = s->W->row[4];
    double** gain = s->K->row;

    for (std::uint16_t i = 0; i < o; ++i) {
        const double* a = Aw->row[i];
        double dot = 0.0;
        for (std::uint16_t k = 0; k < n; ++k) {
            double sum = 0.0;
            for (std::uint16_t j = 0; j < nc; ++j)
                sum += P->row[k][j] * a[j];
            w[k] = sum;
        }
        for (std::uint16_t j = 0; j < nc; ++j)
            dot += a[j] * w[j];
        const double sden = 1.0 + dot;
        for (std::uint16_t k = 0; k < n; ++k)
            gain[i][k] = w[k] == 0.0 ? 0.0 : w[k] / sden;
        for (std::uint16_t k = 0; k < n; ++k)
            for (std::uint16_t j = k; j < n; ++j) {
                P->row[k][j] -= gain[i][k] * w[j];
                P->row[j][k] = P->row[k][j];
            }
    }
    s->validation_observations += o;

    auto innovations = [&](std::uint16_t cand, const double* corr) {
        for (std::uint16_t j = 0; j < o; ++j) {
            double e = l->row[j][0];
            if (ddTable)
                e -= ddTable[cand][j];
            for (std::uint16_t k = 0; k < nc; ++k)
                e -= A->row[j][k] * corr[k];
            raw[j] = e;
        }
        for (std::uint16_t j = 0; j < o; ++j) {
            double sum = 0.0;
            for (std::uint16_t k = 0; k <= j; ++k)
                sum += F->row[j][k] * raw[k];
            white[j] = sum;
        }
    };

    for (std::uint16_t c = 0; c < s->count; ++c) {
        AmbCandidate& cand = s->candidates[c];
        innovations(c, cand.correction);
        std::fill(delta, delta + n, 0.0);
        for (int pass = 0; pass < 3; ++pass) {
            std::copy(delta, delta + n, previous);
            for (std::uint16_t k = 0; k < o; ++k) {
                double d = white[k];
                for (std::uint16_t j = 0; j < nc; ++j)
                    d -= Aw->row[k][j] * delta[j];
                for (std::uint16_t j = 0; j < n; ++j)
                    delta[j] += d * gain[k][j];
            }
            double change = 0.0;
            for (std::uint16_t j = 0; j < n; ++j)
                change = std::max(change, std::fabs(delta[j] - previous[j]));
            if (change <= 0.001)
                break;
        }
        for (std::uint16_t j = 0; j < n; ++j)
            cand.correction[j] += delta[j];
        innovations(c, cand.correction);
        double sum = 0.0;
        for (std::uint16_t j = 0; j < o; ++j)
            sum += white[j] * white[j];
        if (c == 0)
            for (std::uint16_t j = 0; j < o; ++j)
                l->row[j][0] = raw[j];
        cand.variance += sum;
    }
    return 0;
}
