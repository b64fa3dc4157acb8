// Set-up and release of the integer candidate search.
#include "baseline/engine/phase/fsearch.h"

#include "baseline/engine/estimator/matrix.h"
#include "baseline/engine/util/enginelog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

const char* const kFsearchpModule = "fsearchp";

// Halves move away from zero in both directions: 2.5 gives 3, and -2.5 gives -floor(3.0) = -3,
// where a plain floor(v + 0.5) would give -2.
double fsearchp_round_half_away(double v)
{
    return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

}  // namespace

// The search keeps the pointers to table, x and P without copying, so all three must outlive it.
// The column, float value, nearest integer and window of each entry are written into the caller's
// table, and entries done before a failure keep their new values.
CandidateSearch* fsearch_init(std::int16_t count, SearchEntry* table, EngineMatrix* x, EngineMatrix* P,
                              double covarianceScale, double varianceFactor)
{
    if (count < 1 || !table || !x || !P) {
        trace_error(kFsearchpModule, __LINE__);
        return nullptr;
    }
    // Zeroed memory matters here: m counts up from 0, and fsearch_free can be called on a search
    // that is built only in part.
    auto* search = static_cast<CandidateSearch*>(std::calloc(1, sizeof(CandidateSearch)));
    if (!search) {
        trace_error(kFsearchpModule, __LINE__);
        return nullptr;
    }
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
        // The index is checked before it is used on x and P, and a zero cycle length is refused
        // because it is a divisor below.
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
        // A variance at or below zero gives a sigma of 0 instead of a NaN from the square root.
        const double sigma = std::sqrt(var > 0.0 ? var : 0.0) / lambda;
        const double reach = std::fabs(e.nearest - e.float_value) + sigma;
        // With float value 5.3, nearest 5 and sigma 0.9, the reach is 0.3 + 0.9 = 1.2 and w is
        // floor(1.7) = 1, before the entry's own limits are applied.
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
        // A window of w holds 2w + 1 integers, so windows 1 and 2 give 3 * 5 = 15 combinations.
        // The product is a double because it can outgrow an integer type.
        combinations *= 2.0 * e.window + 1.0;
    }
    log_printf(10, "\nTotal possible ambiguity combinations %10.0lf\n", combinations);

    const std::uint16_t m = search->m;
    const std::uint16_t f = std::max<std::uint16_t>(std::max<std::uint16_t>(search->n, m), 12);
    // The chain stops at the first allocation that fails; what was not reached is still zero from
    // the calloc when the error path releases the search.
    bool ok = mmalloc(f, f, 1, &search->W) == 0 && mmalloc(f, f, 1, &search->K) == 0 &&
              mmalloc(m, m, 2, &search->Qa_inv) == 0 && mmalloc(m, m, 1, &search->U) == 0;
    search->work = ok ? static_cast<double*>(std::calloc(m, sizeof(double))) : nullptr;
    ok = ok && search->work;
    for (int c = 0; ok && c < FSEARCH_CANDIDATES; ++c) {
        AmbCandidate& cand = search->candidates[c];
        cand.variance = 1e99;
        cand.ambiguity = static_cast<double*>(std::calloc(m, sizeof(double)));
        cand.correction = static_cast<double*>(std::calloc(std::max<std::uint16_t>(search->n, 1), sizeof(double)));
        ok = cand.ambiguity && cand.correction;
    }
    if (!ok) {
        trace_error(kFsearchpModule, __LINE__);
        fsearch_free(search);
        return nullptr;
    }
    return search;
}

// Releases what fsearch_init allocated, complete or not. The table, x and P stay with the caller.
std::int16_t fsearch_free(CandidateSearch* search)
{
    if (!search)
        return 0;
    mfree(&search->W);
    mfree(&search->K);
    mfree(&search->Qa_inv);
    mfree(&search->U);
    std::free(search->work);
    for (AmbCandidate& c : search->candidates) {
        std::free(c.ambiguity);
        std::free(c.correction);
    }
    std::free(search);
    return 0;
}
