// The exported result readers on outside files: the events, the residual and quality statistics
// with their cursors, the position walk and the queries by ordinal must read any bytes without
// fault, leak or endless walk, and close what they open.
#include "baseline-engine/crblsum/ckqsum.h"
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/crblsum/ressum.h"
#include "baseline-engine/crpferr/pfblerr.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/interface/ssfqry.h"
#include "fuzz/FuzzTarget.h"

#include <string>

SUITE_FUZZ_TARGET(ferrix_result_readers)
{
    suite_fuzz::RunFolder folder("ferrix_result_readers");
    const std::string path = folder.Write("result.ssf", std::string(reinterpret_cast<const char*>(data), size));
    const char* p = path.c_str();
    // Null means there are no events to check or free. Otherwise every event's frequency must lie
    // in 0 to 6.
    if (FerrixSsfEvents* e = ferrix_GetSSFEvents(p)) {
        for (int i = 0; i < e->count; ++i)
            for (int k = 0; k < e->sets[i].count; ++k)
                if (e->sets[i].events[k].frequency < 0 || e->sets[i].events[k].frequency > 6) __builtin_trap();
        ferrix_FreeSSFEvents(e);
    }
    // Four passes, kind 0 and 1 with ordinals 1 and 2, all over the same file. Ordinals the file
    // doesn't have are asked for as well.
    for (int kind = 0; kind <= 1; ++kind)
        for (int n = 1; n <= 2; ++n) {
            // The occupation and antenna calls are given no buffer size, so these lengths must
            // cover what they write. The receiver calls get sizeof text.
            char n1[21], n2[21], text[41];
            double p1[3], p2[3];
            ferrix_GetSolutionOccupationInfo(p, n, kind, n1, n2, p1, p2);
            // The result goes straight to the delete without a test, so the delete has to take
            // whatever the look-up returns.
            ferrix_DeleteUsedTracking(ferrix_GetUsedTracking(p, n, kind));
            std::int32_t aux[2];
            ferrix_GetAuxSolutionInfo(p, n, kind, aux);
            ferrix_GetStationAntennaModel(p, n, kind, 2, text);
            std::int16_t type = 0;
            ferrix_GetReceiverInfo(p, n, &type, text, sizeof text);
            ferrix_GetReceiverDatFileName(p, n, text, sizeof text);
            FerrixResidualStats rs{};
            const long first = ferrix_GetResidualStats(p, n, kind, &rs);
            std::FILE* f = ferrix_OpenFile(p, "rb");
            // Nothing has been opened in this pass yet, so skipping needs no close. From here on
            // no path leaves the pass before ferrix_CloseFile.
            if (!f) continue;
            // A negative position means there are no statistics, and so nothing for a cursor to
            // start from.
            if (first >= 0) {
                // Samples satellites 1, 8, 15, 22 and 29.
                for (int sv = 1; sv <= 32; sv += 7) {
                    // The cursor is passed by address and not released here, so the loop has to
                    // run until ferrix_NextResidual reports the end.
                    FerrixResidualCursor* c = ferrix_FirstResidualPosition(f, first, sv, 0, 1, 2000, 0.0, 15.0);
                    FerrixResidual r{};
                    // Counts the items of one walk. No walk may give more items than the input has
                    // bytes, so one that circles in a damaged file traps: with 100 bytes, at item
                    // 101.
                    long guard = 0;
                    while (ferrix_NextResidual(&c, &r))
                        if (++guard > static_cast<long>(size)) __builtin_trap();
                }
            }
            if (kind == 0) {
                FerrixCkQualityStats qs{};
                const long at = ferrix_GetCKQualityStats(p, n, &qs);
                if (at >= 0) {
                    FerrixCkQualityCursor* c = ferrix_FirstCKQualityPosition(f, at, 2000, 0.0, 0.0);
                    FerrixCkQualityDatum d{};
                    long guard = 0;
                    while (ferrix_NextCKQualityData(&c, &d))
                        if (++guard > static_cast<long>(size)) __builtin_trap();
                }
                // position_next gets neither the ordinal nor a cursor, so the walk's place is kept
                // between calls. The reset clears what an earlier pass left before position_first
                // starts a new walk.
                position_reset();
                GpsTime t{};
                double cov[9];
                if (position_first(f, static_cast<std::int16_t>(n), &t, nullptr, nullptr, cov, nullptr, nullptr, nullptr,
                                   nullptr, nullptr) == 0) {
                    long guard = 0;
                    while (position_next(f, &t, nullptr, nullptr, cov, nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
                        if (++guard > static_cast<long>(size)) __builtin_trap();
                }
            }
            // The scans of the residual and expected-precision plots.
            float low = 0, high = 0;
            std::uint32_t mask = 0;
            const StagePair pair{4, 1};
            // Kind 1 passes no stage pair, so the scan runs both with and without one.
            ressum_extent(p, n, kind ? nullptr : &pair, &low, &high, &mask);
            ResidualSvStatistics sv{};
            ressum_sv_statistics(f, n, 3, &pair, &sv);
            if (kind == 0) {
                GpsTime t0{}, t1{};
                double lo = 0, hi = 0;
                int count = 0;
                pfblerr_extent(f, n, &t0, &t1, &lo, &hi, &count);
                // Two thresholds part the values into three classes, hence the 3 and the size of
                // counts.
                const double thresholds[2] = {10.0, 50.0};
                int counts[3];
                pfblerr_quality_histogram_of_file(f, n, 3, thresholds, counts);
                SsfPointSolution head{};
                // The epoch scan works from the head filled in here, so it runs only when the seek
                // succeeds.
                if (ckqsum_seek_point_solution(f, n, &head) == 0) {
                    GpsTime s0{}, s1{};
                    std::int32_t epochs = 0, differ = 0;
                    std::uint8_t codes[2];
                    // The last argument is 2 for n = 1 and 1 for n = 2, so both values are tried.
                    ckqsum_scan_epochs(f, &head, &s0, &s1, &lo, &hi, &epochs, &differ, codes, 1 + (n & 1));
                }
            }
            ferrix_CloseFile(f);
        }
    return 0;
}
