// The steps of one epoch of the least-squares state: whitening, the outlier tests, accumulation
// into the normal equations and the sequential update.
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"

#include "baseline-engine/util/enginelog.h"

#include <cmath>
#include <cstring>
#include <vector>

// The diagonal a failed row of the factor gets, so that its inverse leaves it out.
static constexpr double LSQPRI_REJECTED_DIAGONAL = 1e20;

// y[i] += x[i] alpha and y[i] -= x[i] alpha for i in from..to-1, two elements to a vector
// register: each element is computed exactly as one at a time.
typedef double LsqpriPair __attribute__((vector_size(16)));

static inline void lsqpri_add(double* __restrict y, const double* __restrict x, double alpha, unsigned from, unsigned to)
{
    unsigned i = from;
    for (; i + 4 <= to; i += 4) {
        LsqpriPair y0, y1, x0, x1;
        std::memcpy(&y0, y + i, sizeof y0);
        std::memcpy(&y1, y + i + 2, sizeof y1);
        std::memcpy(&x0, x + i, sizeof x0);
        std::memcpy(&x1, x + i + 2, sizeof x1);
        y0 += x0 * alpha;
        y1 += x1 * alpha;
        std::memcpy(y + i, &y0, sizeof y0);
        std::memcpy(y + i + 2, &y1, sizeof y1);
    }
    for (; i + 2 <= to; i += 2) {
        LsqpriPair yv, xv;
        std::memcpy(&yv, y + i, sizeof yv);
        std::memcpy(&xv, x + i, sizeof xv);
        yv += xv * alpha;
        std::memcpy(y + i, &yv, sizeof yv);
    }
    for (; i < to; ++i) y[i] += x[i] * alpha;
}

static inline void lsqpri_subtract(double* __restrict y, const double* __restrict x, double alpha, unsigned from,
                                   unsigned to)
{
    unsigned i = from;
    for (; i + 4 <= to; i += 4) {
        LsqpriPair y0, y1, x0, x1;
        std::memcpy(&y0, y + i, sizeof y0);
        std::memcpy(&y1, y + i + 2, sizeof y1);
        std::memcpy(&x0, x + i, sizeof x0);
        std::memcpy(&x1, x + i + 2, sizeof x1);
        y0 -= x0 * alpha;
        y1 -= x1 * alpha;
        std::memcpy(y + i, &y0, sizeof y0);
        std::memcpy(y + i + 2, &y1, sizeof y1);
    }
    for (; i + 2 <= to; i += 2) {
        LsqpriPair yv, xv;
        std::memcpy(&yv, y + i, sizeof yv);
        std::memcpy(&xv, x + i, sizeof xv);
        yv -= xv * alpha;
        std::memcpy(y + i, &yv, sizeof yv);
    }
    for (; i < to; ++i) y[i] -= x[i] * alpha;
}

static bool lsqpri_group_ok(const LsqState* state, std::uint16_t group, int line)
{
    if (group < state->type_count) return true;
    trace_error("lsqpri", line);
    return false;
}

// Marks a row rejected that the whitening cannot use.
static void lsqpri_reject_row(LsqState* state, std::uint16_t row)
{
    if (state->observation_flags[row]) return;
    state->observation_flags[row] = 1;
    ++state->rejected_count;
    ++state->second_count;
    state->outlier = 1;
}

std::int16_t lsqpri_whiten(LsqState* state)
{
    if (state->weighting == 0) return 0;
    const EngineMatrix* A = state->A;
    const EngineMatrix* l = state->l;
    const EngineMatrix* Q = state->P;
    EngineMatrix* Aw = state->A_weighted;
    EngineMatrix* lw = state->l_weighted;
    std::int32_t* rejected = state->observation_flags;
    mfill(Aw, A->rows, A->columns, 1, 0.0);
    mfill(lw, l->rows, l->columns, 1, 0.0);
    const std::uint16_t rows = A->rows;
    const std::uint16_t columns = A->columns;

    if (state->weighting == 1) {
        for (std::uint16_t i = 0; i < rows; ++i) {
            if (rejected[i]) continue;
            if (!(Q->row[i][i] > 0.0) || !std::isfinite(Q->row[i][i])) {
                log_printf(LOG_WARNING, "lsqpri: observation %d has no usable variance and is rejected\n", i + 1);
                lsqpri_reject_row(state, i);
                continue;
            }
            const double s = 1.0 / std::sqrt(Q->row[i][i]);
            for (std::uint16_t j = 0; j < columns; ++j)
                if (A->row[i][j] != 0.0) Aw->row[i][j] = s * A->row[i][j];
            lw->row[i][0] = s * l->row[i][0];
        }
        return 0;
    }

    EngineMatrix* F = state->P2;
    mfill(F, 0, 0, 1, 0.0);
    mcopy(Q, F);
    int status = msqrt(F);
    if (status == 0) {
        for (std::uint16_t i = 0; i < rows; ++i)
            if (rejected[i]) F->row[i][i] = LSQPRI_REJECTED_DIAGONAL;
        status = minvert_lower(F);
    }
    if (status != 0) {
        // The epoch's cofactors cannot be factorised: none of its rows is used.
        log_printf(LOG_WARNING, "lsqpri: the cofactors of the epoch cannot be factorised (pivot %d); its %d observations are rejected\n",
                   status, rows);
        for (std::uint16_t i = 0; i < rows; ++i) lsqpri_reject_row(state, i);
        mfill(F, rows, rows, 1, 0.0);
        return 0;
    }
    // Row i of the weighted design is the sum of the design rows k <= i weighted by L^-1[i][k],
    // added in the order of k: element by element the sums of the columns, a design element of 0
    // adding nothing.
    for (std::uint16_t i = 0; i < rows; ++i) {
        if (rejected[i]) continue;
        const double* f = F->row[i];
        for (std::uint16_t k = 0; k <= i; ++k)
            if (!rejected[k] && f[k] != 0.0) lsqpri_add(Aw->row[i], A->row[k], f[k], 0, columns);
        double s = 0.0;
        for (std::uint16_t k = 0; k <= i; ++k)
            if (!rejected[k]) s += f[k] * l->row[k][0];
        lw->row[i][0] = s;
    }
    return 0;
}

std::int16_t lsqpri_accumulate(LsqState* state, std::uint16_t group)
{
    if (!lsqpri_group_ok(state, group, __LINE__)) return -1;
    if (!state->block) {
        // Only the modes with normal equations accumulate.
        trace_error("lsqpri", __LINE__);
        return -1;
    }
    LsqGroup& g = state->type_statistics[group];
    const EngineMatrix* Aw = state->A_weighted;
    const EngineMatrix* lw = state->l_weighted;
    const EngineMatrix* l = state->l;
    double** N = state->block->N->row;
    double** u = state->block->u->row;
    const std::uint16_t n = state->x->rows;
    for (std::uint16_t i = 0; i < lw->rows; ++i) {
        if (state->observation_flags[i]) continue;
        const double v = lw->row[i][0];
        const double* a = Aw->row[i];
        for (std::uint16_t j = 0; j < n; ++j) {
            if (a[j] == 0.0) continue;
            u[j][0] += v * a[j];
            for (std::uint16_t k = 0; k <= j; ++k) {
                if (a[k] == 0.0) continue;
                N[j][k] += a[j] * a[k];
                N[k][j] = N[j][k];
            }
        }
        const double raw = l->row[i][0];
        g.weighted_sum += v * v;
        state->weighted_sum += v * v;
        g.sum += raw * raw;
        state->sum += raw * raw;
        ++g.count;
        ++state->observation_count;
    }
    return 0;
}

std::int16_t lsqpri_test_obs(LsqState* state, std::uint16_t group, double value, double sigma, std::int32_t* rejected)
{
    if (!lsqpri_group_ok(state, group, __LINE__)) return -1;
    LsqGroup& g = state->type_statistics[group];
    *rejected = 0;
    if (std::fabs(value) > sigma * g.threshold) {
        *rejected = 1;
        ++g.rejected;
        ++state->rejected_count;
        ++state->second_count;
        state->outlier = 1;
    }
    return 0;
}

std::int16_t lsqpri_pretest(LsqState* state, std::uint16_t group)
{
    if (!lsqpri_group_ok(state, group, __LINE__)) return -1;
    const EngineMatrix* l = state->l;
    const EngineMatrix* A = state->A;
    const std::uint16_t n = state->x->rows;
    for (std::uint16_t i = 0; i < l->rows; ++i) {
        double sigma = state->type_statistics[group].sigma;
        if (state->mode == 3) {
            // Without weighting a misclosure has unit variance.
            double variance = state->P ? state->P->row[i][i] : 1.0;
            const double* a = A->row[i];
            double** P = state->N->row;
            for (std::uint16_t j = 0; j < n; ++j) {
                if (a[j] == 0.0) continue;
                double s = 0.0;
                for (std::uint16_t k = 0; k < n; ++k)
                    if (a[k] != 0.0) s += P[j][k] * a[k];
                variance += s * a[j];
            }
            sigma = std::sqrt(variance);
        }
        lsqpri_test_obs(state, group, l->row[i][0], sigma, &state->observation_flags[i]);
    }
    return 0;
}

std::int16_t lsqpri_sequential(LsqState* state, std::uint16_t group, std::int16_t test)
{
    if (!lsqpri_group_ok(state, group, __LINE__)) return -1;
    LsqGroup& g = state->type_statistics[group];
    EngineMatrix* x = state->x;
    const EngineMatrix* A = state->A;
    const EngineMatrix* Aw = state->A_weighted;
    EngineMatrix* l = state->l;
    const EngineMatrix* lw = state->l_weighted;
    EngineMatrix* W1 = state->Q;
    EngineMatrix* W2 = state->W;
    double** P = state->N->row;
    std::int32_t* rejected = state->observation_flags;
    const std::uint16_t n = x->rows;
    const std::uint16_t rows = lw->rows;

    // The work matrices are cleared where the update uses them: a gain row for each observation
    // row and three vectors.
    for (std::uint16_t j = 0; j < rows; ++j) std::memset(W1->row[j], 0, n * sizeof(double));
    for (int r = 0; r < 3; ++r) std::memset(W2->row[r], 0, n * sizeof(double));
    mfill(W1, 0, 0, 0, 0.0);
    mfill(W2, 0, 0, 0, 0.0);
    double* previous = W2->row[0];
    double* c = W2->row[1];
    double* w = W2->row[2];
    std::memcpy(previous, c, n * sizeof(double));

    // Each row in turn: its gain from the covariance before it, its innovation against the
    // correction of the rows before it. The gain is applied to the covariance only when the row is
    // kept, so that a row the innovation test rejects leaves x and the covariance as they were.
    // Within the epoch only the upper triangle of the covariance is updated, by rows, and read
    // through it; the lower triangle is mirrored at the end. Each product w = P a still adds its
    // terms in the order of the columns.
    std::vector<std::uint16_t> nonzero(n ? n : 1);
    for (std::uint16_t j = 0; j < rows; ++j) {
        if (rejected[j]) continue;
        const double* a = Aw->row[j];
        std::uint16_t count = 0;
        for (std::uint16_t q = 0; q < n; ++q)
            if (a[q] != 0.0) nonzero[count++] = q;
        for (std::uint16_t k = 0; k < n; ++k) w[k] = 0.0;
        // The terms of columns q <= k from the rows q, then those of columns q > k from row k.
        for (std::uint16_t t = 0; t < count; ++t) lsqpri_add(w, P[nonzero[t]], a[nonzero[t]], nonzero[t], n);
        for (std::uint16_t k = 0, first = 0; k < n; ++k) {
            while (first < count && nonzero[first] <= k) ++first;
            const double* Pk = P[k];
            double sum = w[k];
            for (std::uint16_t t = first; t < count; ++t) sum += Pk[nonzero[t]] * a[nonzero[t]];
            w[k] = sum;
        }
        double s = 1.0;
        double e = lw->row[j][0];
        for (std::uint16_t t = 0; t < count; ++t) s += a[nonzero[t]] * w[nonzero[t]];
        for (std::uint16_t t = 0; t < count; ++t) e -= a[nonzero[t]] * c[nonzero[t]];
        state->innovation_sigma[j] = std::sqrt(s);
        if (test == 1) {
            lsqpri_test_obs(state, group, e, state->innovation_sigma[j], &rejected[j]);
            if (rejected[j]) continue;
        }

        double* gain = W1->row[j];
        for (std::uint16_t k = 0; k < n; ++k)
            if (w[k] != 0.0) gain[k] = w[k] / s;
        for (std::uint16_t r = 0; r < n; ++r)
            if (w[r] != 0.0) lsqpri_subtract(P[r], w, gain[r], r, n);
        for (std::uint16_t k = 0; k < n; ++k)
            if (gain[k] != 0.0) c[k] += e * gain[k];
    }

    for (std::uint16_t k = 0; k < n; ++k)
        for (std::uint16_t q = static_cast<std::uint16_t>(k + 1); q < n; ++q) P[q][k] = P[k][q];
    for (std::uint16_t k = 0; k < n; ++k) x->row[k][0] += c[k];

    for (std::uint16_t i = 0; i < rows; ++i) {
        double r = l->row[i][0];
        double rw = lw->row[i][0];
        for (std::uint16_t k = 0; k < n; ++k) {
            if (A->row[i][k] != 0.0) r -= A->row[i][k] * c[k];
            if (Aw->row[i][k] != 0.0) rw -= Aw->row[i][k] * c[k];
        }
        l->row[i][0] = r;
        if (rejected[i]) continue;
        g.sum += r * r;
        state->sum += r * r;
        g.weighted_sum += rw * rw;
        state->weighted_sum += rw * rw;
        ++g.count;
        ++state->observation_count;
    }
    return 0;
}
