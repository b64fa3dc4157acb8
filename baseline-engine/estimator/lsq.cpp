// The least-squares state of an estimation pass.
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/crssf.h"
#include "baseline-engine/estimator/matrix.h"

#include "baseline-engine/util/enginelog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The sequential update keeps three vectors in the rows of its second work matrix.
static constexpr std::uint16_t LSQ_WORK_MIN = 3;

// The ok flag runs through a chain of allocations: after the first failure the later calls return
// null without allocating, so the caller tests it just once.
static EngineMatrix* lsq_new(std::uint16_t rows, std::uint16_t columns, bool& ok)
{
    EngineMatrix* m = nullptr;
    if (ok && mmalloc(rows, columns, 1, &m) == 0) {
        mfill(m, 0, 0, 0, 0.0);
        return m;
    }
    ok = false;
    return nullptr;
}

void lsq_free(LsqState* s)
{
    if (!s) return;
    if (s->block) blsq_free(s);
    // Without weighting these two pointers are aliases of A and l. They are compared while A and l
    // still exist, and freed only when distinct, to avoid a double free.
    if (s->A_weighted != s->A) mfree(&s->A_weighted);
    if (s->l_weighted != s->l) mfree(&s->l_weighted);
    mfree(&s->x);
    mfree(&s->N);
    mfree(&s->A);
    mfree(&s->l);
    mfree(&s->P);
    mfree(&s->P2);
    mfree(&s->Q);
    mfree(&s->W);
    std::free(s->observation_flags);
    std::free(s->type_statistics);
    std::free(s->innovation_sigma);
    std::free(s);
}

// Builds the whole state or nothing. The zeroed structure leaves members not yet reached null, so
// one lsq_free call can clear up after a failure at any stage.
LsqState* lsq_create(std::uint16_t mode, std::uint16_t n, std::uint16_t m, std::uint16_t typeCount,
                     std::int16_t weighting, std::int16_t editOption, std::int32_t confidenceTest,
                     double confidenceLevel, double editMultiplier)
{
    if (mode > 3 || weighting < 0 || weighting > 2) {
        trace_error("lsq", __LINE__);
        return nullptr;
    }
    auto* s = static_cast<LsqState*>(std::calloc(1, sizeof(LsqState)));
    if (!s) {
        trace_error("lsq", __LINE__);
        return nullptr;
    }
    s->mode = mode;
    s->weighting = weighting;
    s->type_count = typeCount;
    s->edit_option = editOption;
    s->confidence_test = confidenceTest;
    // The level is two-sided, so each tail gets half: 0.95 gives 0.025.
    s->tail_probability = static_cast<float>((1.0 - confidenceLevel) * 0.5);
    s->edit_multiplier = static_cast<float>(editMultiplier);
    s->parameter_capacity = s->parameter_count = n;
    s->observation_capacity = m;

    bool ok = true;
    s->x = lsq_new(n, 1, ok);
    s->N = lsq_new(n, n, ok);
    // A zero size is raised to one element because calloc may return null for zero, which would
    // look like a failed allocation.
    s->observation_flags = static_cast<std::int32_t*>(std::calloc(m ? m : 1, sizeof(std::int32_t)));
    s->innovation_sigma = static_cast<double*>(std::calloc(m ? m : 1, sizeof(double)));
    s->type_statistics = static_cast<LsqGroup*>(std::calloc(typeCount ? typeCount : 1, sizeof(LsqGroup)));
    ok = ok && s->observation_flags && s->innovation_sigma && s->type_statistics;
    s->A = lsq_new(m, n, ok);
    s->l = lsq_new(m, 1, ok);
    // Code that reads the weighted pair works in either case: without weighting it simply sees A
    // and l themselves.
    s->A_weighted = s->A;
    s->l_weighted = s->l;
    if (weighting) {
        s->P = lsq_new(m, m, ok);
        s->P2 = lsq_new(m, m, ok);
        s->A_weighted = lsq_new(m, n, ok);
        s->l_weighted = lsq_new(m, 1, ok);
    }
    // The work matrices serve parameters and observations alike, so the larger count sets their
    // side: n = 2 and m = 1 still give 3.
    const std::uint16_t k = std::max({n, m, LSQ_WORK_MIN});
    s->Q = lsq_new(k, k, ok);
    s->W = lsq_new(k, k, ok);
    if (ok && (mode == 1 || mode == 2)) ok = blsq_create(s) == 0;
    if (!ok) {
        trace_error("lsq", __LINE__);
        lsq_free(s);
        return nullptr;
    }
    return s;
}

// Zeroes rows and columns from..to-1 of a square matrix's capacity and gives it the shape to x to.
static void lsq_open_square(EngineMatrix* m, std::uint16_t from, std::uint16_t to)
{
    // Rows that existed before are cleared only in their new columns, which keeps the old block.
    // With from = 2 and to = 3, rows 0 and 1 lose column 2 and row 2 is cleared in full.
    for (std::uint16_t i = 0; i < to; ++i)
        for (std::uint16_t j = (i < from ? from : 0); j < to; ++j) m->row[i][j] = 0.0;
    mfill(m, to, to, 0, 0.0);
}

static void lsq_open_vector(EngineMatrix* m, std::uint16_t from, std::uint16_t to)
{
    for (std::uint16_t i = from; i < to; ++i) m->row[i][0] = 0.0;
    mfill(m, to, 1, 0, 0.0);
}

// Appends k zeroed parameters behind the existing ones, whose values and normal matrix elements
// stay. All growth comes first and the new shapes are opened last.
std::int16_t lsq_add_params(LsqState* s, std::uint16_t k, std::uint16_t* newCount)
{
    // The sum is formed in a wider type so that passing 65535 is noticed instead of wrapping to a
    // small count.
    const unsigned wanted = unsigned(s->x->rows) + k;
    if (wanted > 65535) {
        trace_error("lsq", __LINE__);
        return -1;
    }
    const std::uint16_t count = static_cast<std::uint16_t>(wanted);
    const bool block = s->mode == 1 || s->mode == 2;
    // Each matrix grows while it is short, so that a growth that failed part way is completed by
    // the next call; the counts change only once every matrix has its room.
    bool ok = true;
    if (s->x->row_capacity < count) ok = mrealloc(s->x, k, 0) == 0;
    if (ok && s->N->row_capacity < count) ok = mrealloc(s->N, k, k) == 0;
    if (ok && s->A->column_capacity < count) ok = mrealloc(s->A, 0, k) == 0;
    if (ok && s->A_weighted != s->A && s->A_weighted->column_capacity < count) ok = mrealloc(s->A_weighted, 0, k) == 0;
    if (ok && block && (s->block->N->row_capacity < count || s->block->u->row_capacity < count))
        ok = blsq_grow(s, k) == 0;
    bool workGrew = false;
    for (EngineMatrix* w : {s->Q, s->W}) {
        if (!ok || w->row_capacity >= count) continue;
        // Work matrices may already be larger than the parameter count, so they grow by the
        // shortfall, not by k: capacity 5 and count 8 give 3.
        const std::uint16_t more = static_cast<std::uint16_t>(count - w->row_capacity);
        ok = mrealloc(w, more, more) == 0;
        workGrew = workGrew || ok;
    }
    if (!ok) {
        trace_error("lsq", __LINE__);
        return -1;
    }
    // Both work matrices are cleared after either has grown, so nothing kept in them survives,
    // including a covariance obtained from lsq_results.
    if (workGrew) {
        mfill(s->Q, 0, 0, 0, 0.0);
        mfill(s->W, 0, 0, 0, 0.0);
    }
    if (s->x->row_capacity > s->parameter_capacity) {
        s->parameter_capacity = s->x->row_capacity;
        mfill(s->A, s->A->rows, s->A->column_capacity, 0, 0.0);
        if (s->A_weighted != s->A) mfill(s->A_weighted, s->A_weighted->rows, s->A_weighted->column_capacity, 0, 0.0);
    }
    // The old count is read before x takes its new shape, because the other matrices need it to
    // tell old elements from new.
    const std::uint16_t old = s->x->rows;
    lsq_open_vector(s->x, old, count);
    lsq_open_square(s->N, old, count);
    if (block) {
        lsq_open_square(s->block->N, old, count);
        lsq_open_vector(s->block->u, old, count);
    }
    s->parameter_count = count;
    if (newCount) *newCount = count;
    return 0;
}

// Takes parameters first to first + k - 1 out of the solution, the normal matrix and any block
// system alike, so that their indices keep matching. Later parameters move down by k;
// parameter_capacity is unchanged.
std::int16_t lsq_remove_params(LsqState* s, std::uint16_t k, std::uint16_t first)
{
    if (unsigned(first) + k > s->x->rows) {
        trace_error("lsq", __LINE__);
        return -1;
    }
    mdelete(s->x, first, k, 0, 0);
    mdelete(s->N, first, k, first, k);
    if (s->block) blsq_remove(s, k, first);
    s->parameter_count = static_cast<std::uint16_t>(s->parameter_count > k ? s->parameter_count - k : 0);
    return 0;
}

// Numbers 2 and 3 both give N. The result can be null for 6 without weighting and for 9 and 10
// without a block system, and 7 and 8 may be the same matrices as 4 and 5.
EngineMatrix* lsq_matrix(LsqState* s, int number)
{
    switch (number) {
    case 1: return s->x;
    case 2:
    case 3: return s->N;
    case 4: return s->l;
    case 5: return s->A;
    case 6: return s->P;
    case 7: return s->l_weighted;
    case 8: return s->A_weighted;
    case 9: return s->block ? s->block->N : nullptr;
    case 10: return s->block ? s->block->u : nullptr;
    default: return nullptr;
    }
}

static void lsq_clear_flags(LsqState* s)
{
    for (std::uint16_t i = 0; i < s->A->rows; ++i) s->observation_flags[i] = 0;
    s->rejected_count = 0;
    s->outlier = 0;
}

// Whitening has to come before the copies, which hand out its results. Each output is optional;
// without weighting there is no P2, and the factor is filled with zeros instead.
std::int16_t lsq_prepare_weighted(LsqState* s, EngineMatrix* design, EngineMatrix* misclosures, EngineMatrix* factor)
{
    lsq_clear_flags(s);
    lsqpri_whiten(s);
    if (design) mcopy(s->A_weighted, design);
    if (misclosures) mcopy(s->l_weighted, misclosures);
    if (factor) {
        if (s->P2) mcopy(s->P2, factor);
        else mfill(factor, 0, 0, 0, 0.0);
    }
    return 0;
}

// Turns the sums of the finished batch into the sigma and threshold of each type, then clears
// sums, counts and matrices for the next batch. The order matters, as the statistics come from the
// very sums that are cleared.
std::int16_t lsq_close_batch(LsqState* s, const double* defaultSigma)
{
    const int parameters = s->parameter_count;
    for (std::uint16_t t = 0; t < s->type_count; ++t) {
        LsqGroup& g = s->type_statistics[t];
        const int n = g.count - parameters;
        // The multiplier is the fallback; the quantile replaces it only when the test is switched
        // on, n exceeds 1 and the quantile could be computed.
        g.threshold = s->edit_multiplier;
        if (n < 1 && defaultSigma) g.sigma = *defaultSigma;
        if (n > 1) {
            g.sigma = std::sqrt(g.sum / n);
            double t95 = 0.0;
            // The tail is divided by n, so the limit widens with more observations: a tail of
            // 0.025 with n = 10 asks for the quantile at 0.9975.
            if (s->confidence_test && stat_t_inverse(1.0 - s->tail_probability / n, n, &t95) == 0) g.threshold = t95;
        }
        g.sum = g.weighted_sum = 0.0;
        g.count = 0;
    }
    // With 20 observations, 4 parameters and a weighted sum of 8 the factor is 8 / 16 = 0.5.
    // Without redundancy it is 1, which also avoids dividing by zero.
    const int d = s->observation_count - parameters;
    s->variance_factor = d < 1 ? 1.0 : s->weighted_sum / d;
    s->degrees_of_freedom = d < 0 ? 0 : d;
    s->sum = s->weighted_sum = 0.0;
    s->observation_count = 0;
    mfill(s->A, 0, 0, 1, 0.0);
    mfill(s->l, 0, 0, 1, 0.0);
    if (s->weighting) {
        mfill(s->P, 0, 0, 1, 0.0);
        mfill(s->P2, 0, 0, 1, 0.0);
        mfill(s->A_weighted, 0, 0, 1, 0.0);
        mfill(s->l_weighted, 0, 0, 1, 0.0);
    }
    if (s->block) {
        const std::uint16_t n = s->parameter_count;
        mfill(s->block->N, n, n, 1, 0.0);
        mfill(s->block->u, n, 1, 1, 0.0);
        // The normal equations were just cleared, so an earlier solution no longer belongs to
        // them.
        s->block->solved = 0;
    }
    return 0;
}

std::int16_t lsq_results(LsqState* s, EngineMatrix** x, EngineMatrix** cov, std::int32_t* observations,
                         std::int32_t* rejected, std::int32_t* degreesOfFreedom, double* varianceFactor,
                         double* largest, std::int16_t* index)
{
    if (largest) *largest = 0.0;
    if (index) *index = -1;
    // In mode 1 the block system must be solved before x and N are read below. In other modes
    // largest and index keep the 0 and -1 set above.
    if (s->mode == 1 && blsq_solve(s, nullptr, largest, index) != 0) return -1;
    const int dof = std::max(0, s->observation_count - int(s->x->rows));
    const double scale = dof > 0 ? s->weighted_sum / dof : 1.0;
    const EngineMatrix* N = s->N;
    EngineMatrix* Q = s->Q;
    // Only the lower triangle of N is read and mirrored, so the covariance is exactly symmetric. Q
    // is a work matrix of the state, so the caller should use or copy the result before further
    // calls reuse it.
    for (std::uint16_t i = 0; i < N->rows; ++i)
        for (std::uint16_t j = 0; j <= i; ++j) Q->row[i][j] = Q->row[j][i] = scale * N->row[i][j];
    mfill(Q, N->rows, N->columns, 0, 0.0);
    if (x) *x = s->x;
    if (cov) *cov = Q;
    if (observations) *observations = s->observation_count;
    if (rejected) *rejected = s->second_count;
    if (degreesOfFreedom) *degreesOfFreedom = dof;
    if (varianceFactor) *varianceFactor = scale;
    return 0;
}

// Processes one batch for the given type. Mode 1 only accumulates here and gets its solution in
// lsq_results; mode 3 runs the sequential step at once; modes 0 and 2 stop after whitening.
std::int16_t lsq_solve(LsqState* s, std::uint16_t group, std::int16_t option, std::int32_t** flags, std::int32_t* rejected)
{
    if (flags) *flags = nullptr;
    if (rejected) *rejected = 0;
    if (group >= s->type_count) {
        trace_error("lsq", __LINE__);
        return -1;
    }
    // The argument only switches editing on; which kind is used comes from the state. Zero keeps
    // editing off whatever the state says.
    if (option) option = s->edit_option;
    // Clearing comes before the pretest so that flags and the rejected count describe this call
    // alone.
    lsq_clear_flags(s);
    if (option == 1) lsqpri_pretest(s, group);
    lsqpri_whiten(s);
    if (s->mode == 1) lsqpri_accumulate(s, group);
    else if (s->mode == 3) lsqpri_sequential(s, group, option);
    // The caller gets the state's own array, not a copy; the next lsq_solve clears it and lsq_free
    // releases it.
    if (flags) *flags = s->observation_flags;
    if (rejected) *rejected = s->rejected_count;
    return 0;
}
