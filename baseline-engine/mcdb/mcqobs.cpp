// Observation summaries: observables present, file ids and the reference satellite.
#include "baseline-engine/mcdb/mcqobs.h"

#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mcepocio.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace mcqobs_impl {

const char* const kModule = "mcqobs";

int fail(std::int32_t code, int line)
{
    mcdb_error_set(code, kModule, line);
    return -1;
}

// One log entry of a text of the resources with one value put in; a text without a conversion for
// it, or with any other, is logged as it stands.
template <typename T>
void logFormatted(int level, const char* text, T value)
{
    const char* at = std::strchr(text, '%');
    const bool fits = at && std::strchr(at + 1, '%') == nullptr &&
                      (std::is_integral_v<T> ? at[1] == 'd' : at[1] == 's');
    if (!fits) {
        log_text(level, text);
        return;
    }
    char line[1024];
    std::snprintf(line, sizeof line, text, value);
    log_text(level, line);
}

}  // namespace mcqobs_impl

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
    mcdb_error_note(0, kModule, 0);
    GpsTime start{}, end{};
    if (mcepocio_window(&start, &end) != 0) return -1;
    std::int16_t n = 0;
    std::uint32_t* ids = mcqobs_file_ids(&n);
    if (!ids) return -1;
    std::vector<std::int32_t> files(ids, ids + n);
    delete[] ids;
    std::int32_t totals[8] = {};
    const float mask = ph_elevation_mask();
    ph_set_elevation_mask(0.0f);
    const std::int16_t rc = ph_observable_counts(files.data(), n, &start, &end, totals);
    ph_set_elevation_mask(mask);
    if (rc != 0) return fail(26, __LINE__);
    // Counts in the order full phase, half (squared) phase, C/A code, P code, for L1 then L2.
    auto bits = [&](const std::int32_t* c) {
        return static_cast<std::uint8_t>((c[0] > 0 ? MCQOBS_PHASE : 0) | (c[1] > 0 ? MCQOBS_SQUARED : 0) |
                                         (c[2] > 0 ? MCQOBS_CA : 0) | (c[3] > 0 ? MCQOBS_P : 0));
    };
    if (l1) *l1 = bits(totals);
    if (l2) *l2 = bits(totals + 4);
    return 0;
}

void mcqobs_sv_score(double* score, double* elevationProduct, std::int16_t mode, std::uint16_t epochs,
                     std::uint32_t breaks, std::uint32_t elevationSum, std::uint32_t value, std::uint32_t elevationMax,
                     const GpsTime* first, const GpsTime* last)
{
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
    const double share = n ? (static_cast<double>(n) - b) / n : 0.0;
    if (score) *score = base * share / 2.0;
}

int mcqobs_reference_sv(const SweepSvStats stats[33], std::int16_t mode, std::uint8_t* sv)
{
    using namespace mcqobs_impl;
    if (!stats || !sv) return trace_error(kModule, __LINE__), -1;
    *sv = 0;
    if (mode > 0) {
        *sv = static_cast<std::uint8_t>(mode);
        return 0;
    }
    double best[4] = {0, 0, 0, 0};  // L1 score, L1 product, L2 score, L2 product
    std::uint8_t winner[4] = {0, 0, 0, 0};
    for (int n = 1; n <= 32; ++n) {
        const SweepSvStats& s = stats[n];
        if (!s.seen || (s.l1_epochs <= 0 && s.l2_epochs <= 0)) continue;
        const std::uint32_t breaks = static_cast<std::uint32_t>(s.l1_restarts) + static_cast<std::uint32_t>(s.l2_restarts);
        auto consider = [&](int k, double score, double product) {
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
    for (int k : {2, 3, 0, 1})
        if (winner[k]) {
            *sv = winner[k];
            return 0;
        }
    log_text(LOG_ERROR, res_string(698));
    return -1;
}

int mcqobs_summary(ObsSummary* summaries, std::int16_t* fileCount, std::int32_t table[33][12], std::uint8_t* l1Any,
                   std::uint8_t* l2Any, std::uint8_t* l1All, std::uint8_t* l2All, std::int32_t common[8],
                   std::int16_t referenceMode, std::uint8_t* referenceSv)
{
    using namespace mcqobs_impl;
    mcdb_error_note(0, kModule, 0);
    if (!summaries || !fileCount || !table || !referenceSv) return trace_error(kModule, __LINE__), -1;
    GpsTime start{}, end{};
    if (mcepocio_window(&start, &end) != 0) return -1;
    std::int16_t n = 0;
    std::unique_ptr<std::uint32_t[]> ids(mcqobs_file_ids(&n));
    if (!ids) return -1;
    std::vector<std::int32_t> files(ids.get(), ids.get() + n);
    for (int i = 0; i < n; ++i) {
        std::memset(&summaries[i], 0, sizeof(ObsSummary));
        summaries[i].fileId = files[i];
    }
    EpochSweep* sweep = ph_sweep_create(files.data(), n, &start, &end);
    if (!sweep) return fail(65, __LINE__);
    std::vector<SweepFileStats> stats;
    auto counts = std::unique_ptr<SweepSvCounts[]>(new (std::nothrow) SweepSvCounts[33]());
    auto svStats = std::unique_ptr<SweepSvStats[]>(new (std::nothrow) SweepSvStats[33]());
    try {
        stats.assign(static_cast<std::size_t>(n), SweepFileStats{});
    } catch (const std::bad_alloc&) {
        ph_sweep_free(sweep);
        return fail(48, __LINE__);
    }
    if (!counts || !svStats) {
        ph_sweep_free(sweep);
        return fail(48, __LINE__);
    }
    SweepFileStats some{}, every{};
    std::uint32_t masks[4] = {};
    const std::int16_t walked = ph_sweep_run(sweep, counts.get(), svStats.get(), stats.data(), &some, &every, masks);
    ph_sweep_free(sweep);
    if (walked != 0) {
        log_text(LOG_WARNING, res_string(699));
        return fail(26, __LINE__);
    }
    for (int sv = 0; sv <= 32; ++sv)
        for (int k = 0; k < 12; ++k) table[sv][k] = sv ? counts[sv].count[k] : 0;
    // The choice is logged whatever it is: 0 when no satellite qualified.
    (void)mcqobs_reference_sv(svStats.get(), referenceMode, referenceSv);
    logFormatted(10, res_string(700), static_cast<int>(*referenceSv));
    std::uint8_t orL1 = 0, orL2 = 0, andL1 = 0xFF, andL2 = 0xFF;
    for (int i = 0; i < n; ++i) {
        const SweepFileStats& f = stats[i];
        ObsSummary& o = summaries[i];
        char name[261] = {};
        if (!ph_obsmp_file_name(files[i], name, sizeof name)) std::snprintf(name, sizeof name, "%d", files[i]);
        int used = 0, excluded = 0;
        for (int sv = 1; sv <= 32; ++sv) {
            if (f.usable_svs & sv_bit(static_cast<std::int16_t>(sv))) ++used;
            if (f.unusable_svs & sv_bit(static_cast<std::int16_t>(sv))) ++excluded;
        }
        if (used < 4) {
            logFormatted(LOG_WARNING, res_string(excluded ? 701 : 702), name);
        }
        if (excluded) {
            std::string line = res_string(703);
            char number[8];
            for (int sv = 1; sv <= 32; ++sv)
                if (f.unusable_svs & sv_bit(static_cast<std::int16_t>(sv))) {
                    std::snprintf(number, sizeof number, " %d", sv);
                    line += number;
                }
            logFormatted(LOG_WARNING, line.c_str(), name);
        }
        o.l1Mask |= f.l1_svs;
        o.l2Mask |= f.l2_svs;
        o.start = f.first_epoch;
        o.end = f.last_epoch;
        o.epochs = f.epochs;
        sv_list_from_mask(o.l1Mask, o.l1Svs, &o.l1Count);
        sv_list_from_mask(o.l2Mask, o.l2Svs, &o.l2Count);
        const std::int32_t c[8] = {f.l1_full, f.l1_half, f.l2_full, f.l2_half, f.c1, f.c2, f.p1, f.p2};
        std::memcpy(o.counts, c, sizeof c);
        auto bits = [&](std::int32_t phase, std::int32_t squared, std::int32_t ca, std::int32_t p, bool all) {
            auto on = [&](std::int32_t v) { return all ? v > 0 && v == f.sv_epochs : v > 0; };
            return static_cast<std::uint8_t>((on(phase) ? MCQOBS_PHASE : 0) | (on(squared) ? MCQOBS_SQUARED : 0) |
                                             (on(ca) ? MCQOBS_CA : 0) | (on(p) ? MCQOBS_P : 0));
        };
        o.l1Present = bits(f.l1_full, f.l1_half, f.c1, f.p1, false);
        o.l2Present = bits(f.l2_full, f.l2_half, f.c2, f.p2, false);
        o.l1Throughout = bits(f.l1_full, f.l1_half, f.c1, f.p1, true);
        o.l2Throughout = bits(f.l2_full, f.l2_half, f.c2, f.p2, true);
        orL1 |= o.l1Present, orL2 |= o.l2Present;
        andL1 &= o.l1Present, andL2 &= o.l2Present;
    }
    if (common) {
        const std::int32_t c[8] = {every.l1_full, every.l1_half, every.c1, every.p1,
                                   every.l2_full, every.l2_half, every.c2, every.p2};
        std::memcpy(common, c, sizeof c);
    }
    if (l1Any) *l1Any = orL1;
    if (l2Any) *l2Any = orL2;
    if (l1All) *l1All = n ? andL1 : 0;
    if (l2All) *l2All = n ? andL2 : 0;
    *fileCount = n;
    return 0;
}
