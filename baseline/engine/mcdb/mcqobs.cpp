// Observation summaries: observables present, file ids and the reference satellite.
#include "baseline/engine/mcdb/mcqobs.h"

#include "baseline/engine/mcdb/mcdb.h"
#include "baseline/engine/mcdb/mcepocio.h"
#include "baseline/engine/phase/ph_svctl.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/vsstring.h"

#include <new>
#include <vector>

namespace mcqobs_impl {

const char* const kModule = "mcqobs";

int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

}  // namespace mcqobs_impl

// The caller owns the array and releases it with delete[]. A null result comes with a count of 0,
// both when there are no files and when something failed.
std::uint32_t* mcqobs_file_ids(std::int16_t* n)
{
    using namespace mcqobs_impl;
    if (!n) return nullptr;
    *n = 0;
    const std::int16_t count = mcepocio_file_count();
    if (count <= 0) return nullptr;
    auto* ids = new (std::nothrow) std::uint32_t[static_cast<std::size_t>(count)];
    if (!ids) {
        fail(48, __LINE__);
        return nullptr;
    }
    std::int16_t got = 0;
    // A list shorter than the announced count is refused as well, since the caller would otherwise
    // read entries that were never filled.
    if (mcepocio_file_list(ids, count, &got) != 0 || got != count) {
        delete[] ids;
        fail(38, __LINE__);
        return nullptr;
    }
    *n = count;
    return ids;
}

int mcqobs_observables(std::uint8_t* l1, std::uint8_t* l2)
{
    using namespace mcqobs_impl;
    mcdb_error_set(0, kModule, 0);
    GpsTime start{}, end{};
    if (mcepocio_window(&start, &end) != 0) return -1;
    std::int16_t n = 0;
    std::uint32_t* ids = mcqobs_file_ids(&n);
    if (!ids) return -1;
    // The ids are copied because the counting call takes signed values; after that the raw array
    // can go before any later return.
    std::vector<std::int32_t> files(ids, ids + n);
    delete[] ids;
    std::int32_t totals[8] = {};
    const float mask = ph_elevation_mask();
    // The elevation mask is shared state. It is lowered to 0 so that low satellites count as well,
    // and put back before the result is checked, so a failure cannot leave it changed.
    ph_set_elevation_mask(0.0f);
    const std::int16_t rc = ph_observable_counts(files.data(), n, &start, &end, totals);
    ph_set_elevation_mask(mask);
    if (rc != 0) return fail(26, __LINE__);
    // Counts in the order full phase, half (squared) phase, C/A code, P code, for L1 then L2.
    auto bits = [&](const std::int32_t* c) {
        // Only presence matters, not the amount: counts of 5, 0, 3, 0 give the phase and C/A bits.
        return static_cast<std::uint8_t>((c[0] > 0 ? MCQOBS_PHASE : 0) | (c[1] > 0 ? MCQOBS_SQUARED : 0) |
                                         (c[2] > 0 ? MCQOBS_CA : 0) | (c[3] > 0 ? MCQOBS_P : 0));
    };
    if (l1) *l1 = bits(totals);
    if (l2) *l2 = bits(totals + 4);
    return 0;
}

// The score is half the base chosen by the mode, times the share of epochs without a break. In
// mode -1 with a highest elevation of 60, 100 epochs and 20 breaks it is 60 * 0.8 / 2 = 24. With
// an elevation sum of 4500 the product is 4500 * 60 / 90 = 3000, and it ignores mode and breaks.
void mcqobs_sv_score(double* score, double* elevationProduct, std::int16_t mode, std::uint16_t epochs,
                     std::uint32_t breaks, std::uint32_t elevationSum, std::uint32_t value, std::uint32_t elevationMax,
                     const GpsTime* first, const GpsTime* last)
{
    // The cast comes first so that the multiplication is done in double and cannot wrap at 32
    // bits.
    const double p = static_cast<double>(elevationSum) * elevationMax / 90.0;
    if (elevationProduct) *elevationProduct = p;
    const double span = first && last ? static_cast<double>(gps_time_diff_int(last, first)) : 0.0;
    double base;
    switch (mode) {
    case -4: base = span; break;
    case -3: base = value; break;
    case -2: base = elevationSum; break;
    case -1: base = elevationMax; break;
    default: base = span * p; break;
    }
    const auto n = static_cast<std::uint16_t>(epochs);
    const auto b = static_cast<std::uint16_t>(breaks);
    // Zero epochs give a share of 0 instead of a division by zero. More breaks than epochs make it
    // negative, and such a score never wins below.
    const double share = n ? (static_cast<double>(n) - b) / n : 0.0;
    if (score) *score = base * share / 2.0;
}

int mcqobs_reference_sv(const SweepSvStats stats[33], std::int16_t mode, std::uint8_t* sv)
{
    using namespace mcqobs_impl;
    if (!stats || !sv) return trace_error(kModule, __LINE__), -1;
    *sv = 0;
    // A positive mode is itself the satellite number and is returned without looking at the
    // statistics.
    if (mode > 0) {
        *sv = static_cast<std::uint8_t>(mode);
        return 0;
    }
    // The bests start at 0 and must be exceeded, so a satellite needs a positive value to win and
    // a winner of 0 means none.
    double best[4] = {0, 0, 0, 0};  // L1 score, L1 product, L2 score, L2 product
    std::uint8_t winner[4] = {0, 0, 0, 0};
    for (int n = 1; n <= 32; ++n) {
        const SweepSvStats& s = stats[n];
        if (!s.seen || (s.l1_epochs <= 0 && s.l2_epochs <= 0)) continue;
        // Restarts of both bands are added and charged to each band's score, so trouble on L2 also
        // lowers the satellite on L1.
        const std::uint32_t breaks = static_cast<std::uint32_t>(s.l1_restarts) + static_cast<std::uint32_t>(s.l2_restarts);
        auto consider = [&](int k, double score, double product) {
            // Score and product are contests of their own and may have different winners. On a tie
            // the lower satellite number stays, as the loop counts upwards.
            if (score > best[k]) best[k] = score, winner[k] = static_cast<std::uint8_t>(n);
            if (product > best[k + 1]) best[k + 1] = product, winner[k + 1] = static_cast<std::uint8_t>(n);
        };
        double score = 0, product = 0;
        if (s.l1_epochs > 0) {
            mcqobs_sv_score(&score, &product, mode, static_cast<std::uint16_t>(s.l1_epochs), breaks,
                            static_cast<std::uint32_t>(s.l1_elevation_sum), s.words[0],
                            static_cast<std::uint32_t>(s.l1_highest), &s.first_epoch, &s.last_epoch);
            consider(0, score, product);
        }
        if (s.l2_epochs > 0) {
            mcqobs_sv_score(&score, &product, mode, static_cast<std::uint16_t>(s.l2_epochs), breaks,
                            static_cast<std::uint32_t>(s.l2_elevation_sum), s.words[1],
                            static_cast<std::uint32_t>(s.l2_highest), &s.first_epoch, &s.last_epoch);
            consider(2, score, product);
        }
    }
    // L2 is asked before L1, and within a band the score before the product. If satellite 7 leads
    // the L1 score and 12 has only an L2 product, 12 is chosen.
    for (int k : {2, 3, 0, 1})
        if (winner[k]) {
            *sv = winner[k];
            return 0;
        }
    log_text(LOG_ERROR, res_string(698));
    return -1;
}
