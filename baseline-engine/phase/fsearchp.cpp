// Set-up and release of the integer candidate search.
#include "baseline-engine/phase/fsearch.h"

#include "baseline-engine/estimator/matrix.h"
#include "baseline-engine/util/enginelog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Prepares an integer candidate search and releases it. fsearch_init takes one malloc block sized
// by fsearch_block_bytes, fills the header, turns each table entry into a float value in cycles
// with a search window, and lets fsearch_attach_block lay the matrices and vectors out behind the
// header. The sizing and the laying out must describe the same layout, so a change to one needs
// the same change in the other. fsearch_free returns the block, and before it any matrix that was
// replaced by a separately allocated one.
const char* const kFsearchpModule = "fsearchp";

// The sign is handled apart because floor(v + 0.5) alone would move negative halves towards zero:
// -2.5 gives -floor(3.0) = -3, not -2.
double fsearchp_round_half_away(double v)
{
    return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}


// The block behind the search: the four matrices' records, their row pointers, then the
// elements (W and K f x f, Qa^-1 and U m x m), the work vector and each candidate's two vectors.
std::size_t fsearch_block_bytes(std::uint16_t f, std::uint16_t m, std::uint16_t n)
{
    // One row pointer per matrix row: two matrices with f rows and two with m rows.
    const std::size_t pointers = 2 * std::size_t(f) + 2 * std::size_t(m);
    const std::size_t elements = 2 * std::size_t(f) * f + 2 * std::size_t(m) * m + m +
                                 FSEARCH_CANDIDATES * (std::size_t(m) + std::max<std::uint16_t>(n, 1));
    return sizeof(CandidateSearch) + 4 * sizeof(EngineMatrix) + pointers * sizeof(double*) +
           elements * sizeof(double);
}

EngineMatrix* fsearch_block_matrices(CandidateSearch* search)
{
    return reinterpret_cast<EngineMatrix*>(reinterpret_cast<char*>(search) + sizeof(CandidateSearch));
}

// Carves the block by advancing two pointers, one over the row pointers and one over the elements.
// It needs search->n set beforehand, and f and m equal to the values the block was sized with.
void fsearch_attach_block(CandidateSearch* search, std::uint16_t f, std::uint16_t m)
{
    EngineMatrix* matrices = fsearch_block_matrices(search);
    auto** pointers = reinterpret_cast<double**>(matrices + 4);
    auto* elements = reinterpret_cast<double*>(pointers + 2 * std::size_t(f) + 2 * std::size_t(m));
    const std::uint16_t sizes[4] = {f, f, m, m};
    EngineMatrix** holders[4] = {&search->W, &search->K, &search->Qa_inv, &search->U};
    for (int k = 0; k < 4; ++k) {
        EngineMatrix* a = &matrices[k];
        const std::uint16_t size = sizes[k];
        a->row = pointers;
        for (std::uint16_t i = 0; i < size; ++i, elements += size)
            pointers[i] = elements;
        pointers += size;
        a->row_capacity = a->rows = size;
        a->column_capacity = a->columns = size;
        a->storage = 1;
        *holders[k] = a;
    }
    // After the four matrices, elements points at the work vector, so this clears that vector and
    // the candidates' vectors but leaves the matrix elements unset.
    std::memset(elements, 0, (m + FSEARCH_CANDIDATES * (std::size_t(m) + std::max<std::uint16_t>(search->n, 1))) *
                                 sizeof(double));
    search->work = elements;
    elements += m;
    const std::uint16_t n = std::max<std::uint16_t>(search->n, 1);
    for (AmbCandidate& cand : search->candidates) {
        // A huge starting form makes an unfilled slot compare worse than any realistic candidate.
        cand.variance = 1e99;
        cand.ambiguity = elements;
        elements += m;
        cand.correction = elements;
        elements += n;
    }
}

}  // namespace

// Decided by address alone: the matrix is in the block when its record is one of the four behind
// the header.
bool fsearch_in_block(CandidateSearch* search, const EngineMatrix* matrix)
{
    const EngineMatrix* matrices = fsearch_block_matrices(search);
    return matrix >= matrices && matrix < matrices + 4;
}

// Works on the caller's table in place: column, float_value, nearest and window are overwritten,
// and entries handled before a failing one keep their new values. Table, x and P are borrowed and
// must outlive the search.
CandidateSearch* fsearch_init(std::int16_t count, SearchEntry* table, EngineMatrix* x, EngineMatrix* P,
                              double covarianceScale, double varianceFactor)
{
    if (count < 1 || !table || !x || !P) {
        trace_error(kFsearchpModule, __LINE__);
        return nullptr;
    }
    // The search, its matrices, the work vector and the candidates' vectors in one block. The
    // matrices' elements are all written before they are read; the rest starts at zero.
    const std::uint16_t rows = P->rows;
    const std::uint16_t entries = static_cast<std::uint16_t>(count);
    // f covers both the rows of P and the entry count and is at least 12, which gives W and K some
    // spare rows and columns for small problems.
    const std::uint16_t f = std::max<std::uint16_t>(std::max(rows, entries), 12);
    auto* search = static_cast<CandidateSearch*>(std::malloc(fsearch_block_bytes(f, entries, rows)));
    if (!search) {
        trace_error(kFsearchpModule, __LINE__);
        return nullptr;
    }
    // The header is cleared before the first possible failure, so fsearch_free finds null matrix
    // pointers and skips them.
    std::memset(static_cast<void*>(search), 0, sizeof(CandidateSearch));
    search->n = P->rows;
    search->entry_count = count;
    search->table = table;
    search->x = x;
    search->P = P;
    log_printf(10, "\nSearch initialization\n");

    double combinations = 1.0;
    for (std::int16_t i = 0; i < count; ++i) {
        SearchEntry& e = table[i];
        const int k = e.param_index;
        // Checked before use: the index addresses x and the diagonal of P, and the cycle length is
        // a divisor.
        if (k < 0 || k >= search->n || e.cycle_length == 0.0) {
            trace_error(kFsearchpModule, __LINE__);
            fsearch_free(search);
            return nullptr;
        }
        const double lambda = e.cycle_length;
        e.column = i;
        e.float_value = x->row[k][0] / lambda;
        e.nearest = fsearchp_round_half_away(e.float_value);
        const double var = covarianceScale * varianceFactor * P->row[k][k];
        const double sigma = std::sqrt(var > 0.0 ? var : 0.0) / lambda;
        // The distance to the nearest integer plus one standard deviation, in cycles. A float
        // value of 5.3 with sigma 1.4 gives 0.3 + 1.4 = 1.7, rounded to a window of 2, so integers
        // 3 to 7 if the entry's limits allow it.
        const double reach = std::fabs(e.nearest - e.float_value) + sigma;
        double w = std::floor(reach + 0.5);
        if (w < e.half_width)
            w = e.half_width;
        else if (w > e.max_half_width)
            w = e.max_half_width;
        e.window = static_cast<std::uint16_t>(w);
        ++search->m;
        const std::int32_t arcId = (e.arc && fsearch_arc_id_seam) ? fsearch_arc_id_seam(e.arc) : 0;
        log_printf(10, "Ambiguity SV %3d %3d %3d %3d %14.3lf %14.3lf +- %8.3lf (%8.3lf %3d)\n", arcId, i, k,
                   e.column, e.float_value, e.nearest, sigma, reach, e.window);
        // A window of w holds 2w + 1 integers. The product is kept as a double because it can soon
        // exceed integer range, and it is used for the log only.
        combinations *= 2.0 * e.window + 1.0;
    }
    log_printf(10, "\nTotal possible ambiguity combinations %10.0lf\n", combinations);

    // Done after the loop because m is counted there; each entry adds one, so m equals the entry
    // count the block was sized for.
    fsearch_attach_block(search, f, search->m);
    return search;
}

std::int16_t fsearch_free(CandidateSearch* search)
{
    if (!search)
        return 0;
    // The matrices of the block go with it; one grown beyond it was allocated on its own.
    for (EngineMatrix** held : {&search->W, &search->K, &search->Qa_inv, &search->U})
        if (*held && !fsearch_in_block(search, *held))
            mfree(held);
    // Last, because the matrix pointers just examined live inside this block.
    std::free(search);
    return 0;
}
