// Observation tracking of files and pairs.
#include "baseline-engine/estimator/obstrk.h"

#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/phase/ph_query.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Tallies what one observation file, or a pair of them, offers over a time span, by class of
// observable. obstrk_tally finds the common satellites and a reference satellite, sweeps the
// epochs into per-satellite counts, then passes one tally through steps whose order matters:
// combining adds up the counts, thinning drops sparse or duplicate code classes, and for a pair
// the enable switches clear what is turned off. The result is logged last.
constexpr const char* kTrackModule = "obstrk";

// The numbers index both the sweep's counts and the tally's entries. Classes of one kind stand
// next to each other and the four code pairings close the list; the range tests, text numbers and
// enable array below depend on that order.
enum TallyClass {
    L1_PHASE = 0,
    L1_HALF_PHASE = 1,
    L1_CA = 2,
    L1_P = 3,
    L2_FULL = 4,
    L2_HALF = 5,
    L2_C = 6,
    L2_P = 7,
    L2P_L1CA = 8,
    L2P_L1P = 9,
    L2C_L1CA = 10,
    L2C_L1P = 11,
};

// The two pairings a single code class takes with it.
void clear_with_pairings(ObservableTally* tally, int cls)
{
    tally->entry[cls] = TallyEntry{};
    int a = -1, b = -1;
    // A pairing needs both its codes, so it goes with either: clearing L1_CA also clears entries 8
    // and 10. Phase classes have no pairing and leave a and b at -1.
    switch (cls) {
    case L1_CA: a = L2P_L1CA; b = L2C_L1CA; break;
    case L1_P: a = L2P_L1P; b = L2C_L1P; break;
    case L2_C: a = L2C_L1CA; b = L2C_L1P; break;
    case L2_P: a = L2P_L1CA; b = L2P_L1P; break;
    default: break;
    }
    if (a >= 0) tally->entry[a] = TallyEntry{};
    if (b >= 0) tally->entry[b] = TallyEntry{};
}

// Whether the reference satellite's row has the class's kind.
bool reference_has(const SweepSvCounts& ref, int cls)
{
    // Related classes stand in for each other: a satellite with L1_CA passes when the reference
    // has L1_P alone. The four pairings count as one kind.
    auto any = [&ref](int from, int to) {
        for (int c = from; c <= to; ++c)
            if (ref.count[c] != 0) return true;
        return false;
    };
    switch (cls) {
    case L1_PHASE:
    case L1_HALF_PHASE: return any(L1_PHASE, L1_HALF_PHASE);
    case L1_CA:
    case L1_P: return any(L1_CA, L1_P);
    case L2_FULL:
    case L2_HALF: return any(L2_FULL, L2_HALF);
    case L2_C:
    case L2_P: return any(L2_C, L2_P);
    default: return any(L2P_L1CA, L2C_L1P);
    }
}

std::uint16_t mismatch_text(int cls)
{
    switch (cls) {
    case L1_PHASE:
    case L1_HALF_PHASE: return 29047;
    case L2_FULL:
    case L2_HALF: return 29048;
    case L1_CA: return 29049;
    case L1_P: return 29050;
    case L2_C: return 29051;
    case L2_P: return 29052;
    default: return static_cast<std::uint16_t>(29053 + (cls - L2P_L1CA));
    }
}

}  // namespace

void obstrk_combine(const SweepSvCounts* counts, std::int16_t fileCount, std::uint8_t referenceSv,
                    ObservableTally* tally)
{
    // The row number is the satellite number, and a reference above 32 falls back to row 0. Counts
    // are added to what the tally holds, so the caller clears it first.
    const SweepSvCounts& ref = counts[referenceSv <= 32 ? referenceSv : 0];
    for (int sv = 0; sv <= 32; ++sv) {
        for (int cls = 0; cls < 12; ++cls) {
            const std::int32_t epochs = counts[sv].count[cls];
            if (epochs == 0) continue;
            if (fileCount < 2 || reference_has(ref, cls)) {
                tally->entry[cls].obs_count += static_cast<std::uint32_t>(epochs);
                ++tally->entry[cls].sv_count;
            } else {
                log_printf(LOG_WARNING, "%s %d %d\n", res_string(mismatch_text(cls)), referenceSv, sv);
            }
        }
    }
}

void obstrk_thin(ObservableTally* tally)
{
    // A code class with under a tenth of the best phase count is dropped with its pairings: at
    // 2000 phase observations, 150 go and 250 stay. Without phase there is nothing to measure
    // against and the test is skipped.
    std::uint32_t m = 0;
    for (int cls : {L1_PHASE, L2_FULL, L2_HALF}) m = std::max(m, tally->entry[cls].obs_count);
    if (m != 0)
        for (int cls : {L1_CA, L2_C, L1_P, L2_P})
            if (tally->entry[cls].obs_count < 0.1 * m) clear_with_pairings(tally, cls);

    // Read after the sparse classes are gone. More L1 code satellites than phase satellites is
    // taken as double cover, so one code goes: with 8 phase, 8 L1_CA and 6 L1_P satellites, L1_P
    // is dropped. Satellites decide first, then observations; a full tie keeps L1_P.
    const TallyEntry ca = tally->entry[L1_CA];
    const TallyEntry p = tally->entry[L1_P];
    if (ca.sv_count + p.sv_count > tally->entry[L1_PHASE].sv_count) {
        if (ca.sv_count > p.sv_count)
            clear_with_pairings(tally, L1_P);
        else if (p.sv_count > ca.sv_count)
            clear_with_pairings(tally, L1_CA);
        else if (ca.obs_count > p.obs_count)
            clear_with_pairings(tally, L1_P);
        else
            clear_with_pairings(tally, L1_CA);
    }
}

void obstrk_apply_enables(const EstimatorRun* run, ObservableTally* tally)
{
    const auto_control_t& c = run->controls;
    // In TallyClass order. L1_HALF_PHASE has no switch here, and a pairing stays when both its
    // codes are on.
    const bool enabled[12] = {
        c.L1Phase.Enable != 0,
        true,
        c.L1CCode.Enable != 0,
        c.L1PCode.Enable != 0,
        c.L2FullPhase.Enable != 0,
        c.L2HalfPhase.Enable != 0,
        c.L2XCode.Enable != 0,
        c.L2PCode.Enable != 0,
        c.L2PCode.Enable && c.L1CCode.Enable,
        c.L2PCode.Enable && c.L1PCode.Enable,
        c.L2XCode.Enable && c.L1CCode.Enable,
        c.L2XCode.Enable && c.L1PCode.Enable,
    };
    for (int cls = 0; cls < 12; ++cls)
        if (!enabled[cls]) tally->entry[cls] = TallyEntry{};
}

void obstrk_log_tally(const ObservableTally* tally)
{
    log_printf(5, "%s\n", res_string(29057));
    // The text number also moves on for classes with nothing to report, so a class keeps its own
    // text: L1_CA uses 29059 and L2P_L1CA 29065.
    std::uint16_t text = 29058;
    for (int cls = 0; cls < 12; ++cls) {
        if (cls == L1_HALF_PHASE) continue;
        const TallyEntry& e = tally->entry[cls];
        if (e.obs_count != 0) log_printf(5, "%s %lu %u\n", res_string(text), static_cast<unsigned long>(e.obs_count), e.sv_count);
        ++text;
    }
}

std::int16_t obstrk_tally(EstimatorRun* run, const GpsTime* start, const GpsTime* end, std::uint32_t firstId,
                          std::uint32_t secondId, std::uint8_t** svList, std::uint16_t* svCount,
                          std::uint8_t* referenceSv, ObservableTally* tally)
{
    *svCount = 0;
    std::int32_t ids[2];
    std::int16_t fileCount = 0;
    if (firstId) ids[fileCount++] = static_cast<std::int32_t>(firstId);
    if (secondId) ids[fileCount++] = static_cast<std::int32_t>(secondId);
    if (fileCount == 0) {
        trace_error(kTrackModule, __LINE__);
        return -1;
    }
    std::int16_t svs[33] = {};
    std::int16_t length = 0;
    std::int16_t best = 0;
    if (ph_common_svs(ids, fileCount, start, end, svs, &length, &best) != 0) {
        trace_error(kTrackModule, __LINE__);
        return -1;
    }
    auto* list = static_cast<std::uint8_t*>(std::malloc(length > 0 ? length : 1));
    if (!list) {
        trace_error(kTrackModule, __LINE__);
        return 12;
    }
    for (std::int16_t k = 0; k < length; ++k) list[k] = static_cast<std::uint8_t>(svs[k]);
    // The old list is released once the new one is filled. From here the list, its count and the
    // reference are set even if the sweep fails, while the tally stays as it was.
    std::free(*svList);
    *svList = list;
    *svCount = static_cast<std::uint16_t>(length);
    *referenceSv = static_cast<std::uint8_t>(best);

    EpochSweep* sweep = ph_sweep_create(ids, fileCount, start, end);
    if (!sweep) {
        trace_error(kTrackModule, __LINE__);
        return 12;
    }
    std::vector<SweepSvCounts> counts(33);
    std::vector<SweepSvStats> svStats(33);
    std::vector<SweepFileStats> fileStats(fileCount);
    SweepFileStats some{}, every{};
    std::uint32_t masks[4] = {};
    std::memset(counts.data(), 0, sizeof(SweepSvCounts) * 33);
    std::memset(fileStats.data(), 0, sizeof(SweepFileStats) * fileCount);
    const std::int16_t swept = ph_sweep_run(sweep, counts.data(), svStats.data(), fileStats.data(), &some, &every, masks);
    ph_sweep_free(sweep);
    if (swept != 0) return -1;

    *tally = ObservableTally{};
    obstrk_combine(counts.data(), fileCount, *referenceSv, tally);
    obstrk_thin(tally);
    if (fileCount == 2) obstrk_apply_enables(run, tally);
    obstrk_log_tally(tally);
    return 0;
}
