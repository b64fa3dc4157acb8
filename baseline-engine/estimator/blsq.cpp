// The normal equations of the least-squares state (modes 1 and 2).
#include "baseline-engine/estimator/lsq.h"
#include "baseline-engine/estimator/matrix.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cmath>
#include <cstdlib>

// Keeps the normal matrix N and right-hand side u of a least-squares state in a block of its own,
// and solves them on request. The block is made at the state's parameter capacity; growing and
// removing parameters change N and u together so that their indices keep matching. Solving inverts
// N, multiplies the inverse by u and adds the product to the state's parameters. The solved flag
// then lets later calls answer from the stored result.
std::int16_t blsq_create(LsqState* state)
{
    auto* b = static_cast<LsqNormals*>(std::calloc(1, sizeof(LsqNormals)));
    const std::uint16_t n = state->parameter_capacity;
    if (!b || mmalloc(n, n, 2, &b->N) != 0 || mmalloc(n, 1, 1, &b->u) != 0) {
        if (b) {
            mfree(&b->N);
            std::free(b);
        }
        trace_error("blsq", __LINE__);
        return -1;
    }
    mfill(b->N, 0, 0, 0, 0.0);
    mfill(b->u, 0, 0, 0, 0.0);
    // Index 0 is a real parameter, so -1 stands for none; calloc has already left solved at 0.
    b->largest_index = -1;
    state->block = b;
    return 0;
}

std::int16_t blsq_grow(LsqState* state, std::uint16_t k)
{
    LsqNormals* b = state->block;
    if (mrealloc(b->N, k, k) != 0 || mrealloc(b->u, k, 0) != 0) {
        trace_error("blsq", __LINE__);
        return -1;
    }
    return 0;
}

std::int16_t blsq_remove(LsqState* state, std::uint16_t k, std::uint16_t first)
{
    LsqNormals* b = state->block;
    mdelete(b->N, first, k, first, k);
    mdelete(b->u, first, k, 0, 0);
    return 0;
}

std::int16_t blsq_free(LsqState* state)
{
    if (LsqNormals* b = state->block) {
        mfree(&b->N);
        mfree(&b->u);
        std::free(b);
        state->block = nullptr;
    }
    return 0;
}

std::int16_t blsq_solve(LsqState* state, double* corrections, double* largest, std::int16_t* index)
{
    LsqNormals* b = state->block;
    if (!b) {
        trace_error("blsq", __LINE__);
        return -1;
    }
    EngineMatrix* x = state->x;
    const std::uint16_t n = x->rows;
    if (n == 0) {
        if (largest) *largest = 0.0;
        if (index) *index = -1;
        b->solved = 1;
        return 0;
    }
    // The corrections are already in x, so a repeat call must not add them again; it answers with
    // the stored largest correction and leaves the corrections array untouched.
    if (b->solved) {
        if (largest) *largest = b->largest_correction;
        if (index) *index = b->largest_index;
        return 0;
    }
    // As many observations as parameters are enough; one fewer is refused before anything is
    // changed.
    if (state->observation_count < n) {
        log_printf(LOG_ERROR, "%s\n", res_string(LSQ_TEXT_TOO_FEW));
        return -1;
    }
    // The inverse is formed in the work matrix: a singular normal matrix leaves the parameters and
    // their cofactors as they were.
    EngineMatrix* inverse = state->W;
    mcopy(b->N, inverse);
    if (minvert(inverse) != 0) {
        trace_error("blsq", __LINE__);
        return -1;
    }
    EngineMatrix* cofactors = state->N;
    mcopy(inverse, cofactors);

    EngineMatrix* w1 = state->Q;
    mfill(w1, n, 1, 1, 0.0);
    mmult(cofactors, b->u, w1);
    madd(x, w1, x, 0);

    b->solved = 1;
    b->largest_correction = 0.0;
    // Sizes are compared without sign and the first of equals wins: 0.2, -0.5, 0.5 give 0.5 at
    // index 1.
    for (std::uint16_t i = 0; i < w1->rows; ++i) {
        const double c = std::fabs(w1->row[i][0]);
        if (c > b->largest_correction) {
            b->largest_correction = c;
            b->largest_index = static_cast<std::int16_t>(i);
        }
    }
    if (corrections)
        for (std::uint16_t i = 0; i < n; ++i) corrections[i] = w1->row[i][0];
    if (largest) *largest = b->largest_correction;
    if (index) *index = b->largest_index;
    return 0;
}
