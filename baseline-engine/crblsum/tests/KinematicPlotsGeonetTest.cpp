// The plots of a real kinematic solution: the GEONET pair run through the exported interface with
// kinematic processing forced, then the plots a detail document of its point solution holds,
// drawn from its result file as the document asks for them: the tracking of both receivers and
// of the solution, the RMS and precision of every epoch, the expected precision and the
// residuals of each satellite. Each is drawn on the cairo raster (PNGs into
// $FERRIX_DOCUMENT_PNG when set, to be looked at).
#include "baseline-engine/crblsum/ckqsum.h"
#include "baseline-engine/crblsum/mcdbbl.h"
#include "baseline-engine/crblsum/procseg.h"
#include "baseline-engine/crblsum/ressum.h"
#include "baseline-engine/crblsum/trksum.h"
#include "baseline-engine/crpferr/pfblerr.h"
#include "baseline-engine/interface/tests/GeonetRunFixture.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace kinematic_plots_geonet_test {

class KinematicPlotsGeonet : public geonet_run_test::GeonetRun {
protected:
    KinematicPlotsGeonet() : GeonetRun(true) {}

    // Draws one plot on a white raster of the lines' height; the number of inked pixels (-1 when
    // the draw failed), the picture saved as name.png when pictures are asked for.
    long Draw(const std::string& name, int lines, const std::function<int(CDC*, int, int, int)>& draw)
    {
        auto bitmap = std::make_shared<Bitmap>();
        bitmap->width = 900;
        bitmap->height = lines * 18 + 20;
        bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width * bitmap->height), 0x00FFFFFFu);
        CDC dc;
        if (!dc.CreateFromDriver(gdi::MakeRasterDriver(bitmap))) return -1;
        if (draw(&dc, 50, 10, bitmap->height - 10) != 1) return -1;
        long inked = 0;
        for (std::uint32_t p : bitmap->pixels) inked += (p & 0x00FFFFFFu) != 0x00FFFFFFu;
        if (const char* folder = std::getenv("FERRIX_DOCUMENT_PNG"))
            EXPECT_TRUE(gdi::WritePng(*bitmap, std::string(folder) + "/kinematic-" + name + ".png"));
        return inked;
    }
};

TEST_F(KinematicPlotsGeonet, EveryPlotOfTheKinematicSolutionIsDrawn)
{
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_EQ(host.count(FERRIX_SOLUTION), 1);
    const FerrixSolution* solution = host.solutions().back();
    ASSERT_EQ(solution->kind, 2);
    const std::string path = Path(solution->resultFile);
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));

    // The kinematic solution is the file's last point solution.
    const int n = mcdbbl_solution_count(path.c_str(), 0);
    ASSERT_GE(n, 1);
    SsfPointSolution head{};
    GpsTime first{}, last{};
    double low = 0, high = 0;
    {
        std::FILE* f = mcdbbl_open_result_file(path.c_str());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ckqsum_seek_point_solution(f, n, &head), 0);
        std::int32_t epochs = 0, differ = 0;
        std::uint8_t codes[2]{};
        EXPECT_EQ(ckqsum_scan_epochs(f, &head, &first, &last, &low, &high, &epochs, &differ, codes, CKQSUM_RMS), 0);
        std::fclose(f);
        EXPECT_EQ(epochs, solution->rowCount);
    }
    EXPECT_NEAR(gps_time_diff(&last, &first), 30.0 * (solution->rowCount - 1), 0.01);

    // The tracking of each receiver and of the solution: one row pair per satellite over the hour.
    for (const std::int16_t kind : {TRKSUM_FIRST_STATION, TRKSUM_SECOND_STATION, TRKSUM_USED}) {
        auto* r = new TrackingPlotRequest{};
        r->kind = kind;
        r->start = solution->start;
        r->end = solution->end;
        const std::string name = kind == TRKSUM_USED ? res_string(23164) : kind == 1 ? "0759" : "3040";
        std::snprintf(r->name, sizeof r->name, "%s", name.c_str());
        r->tracking = list_create();
        ASSERT_EQ(ph_tracking_read(path.c_str(), kind, nullptr, nullptr, r->tracking), 0) << kind;
        if (kind == TRKSUM_USED) {
            std::FILE* f = mcdbbl_open_result_file(path.c_str());
            ASSERT_NE(f, nullptr);
            // The kinematic writer keeps no used tracking records: the plot shows what was tracked.
            r->used = procseg_get_used_tracking(f, n, 1, 1, 0);
            std::fclose(f);
        }
        std::uint8_t svs[64];
        const int count = trksum_select_svs(r->tracking, &r->start, &r->end, svs, 64);
        EXPECT_GE(count, 5) << kind;
        std::unique_ptr<TrackingPlotRequest, void (*)(TrackingPlotRequest*)> owned(r, trksum_free);
        const char* names[] = {"tracking-used", "tracking-0759", "tracking-3040"};
        EXPECT_GT(Draw(names[kind], 2 * count + 4,
                       [r](CDC* dc, int x, int y, int bottom) { return trksum_draw(dc, x, y, bottom, r); }),
                  2000)
            << kind;
    }

    // The RMS and precision of every epoch, and the expected precision.
    for (const std::uint8_t kind : {std::uint8_t{CKQSUM_RMS}, std::uint8_t{CKQSUM_PRECISION}}) {
        auto* r = new CkQualityPlotRequest{};
        std::snprintf(r->path, sizeof r->path, "%s", path.c_str());
        r->solution_number = n;
        r->kind = kind;
        std::unique_ptr<CkQualityPlotRequest, void (*)(CkQualityPlotRequest*)> owned(r, ckqsum_free);
        EXPECT_GT(Draw(kind == CKQSUM_RMS ? "quality-rms" : "quality-precision", DETAIL_QUALITY_LINES,
                       [r](CDC* dc, int x, int y, int bottom) { return ckqsum_draw(dc, x, y, bottom, r); }),
                  1000)
            << int(kind);
    }
    {
        auto* r = new ExpectedPrecisionPlotRequest{};
        std::snprintf(r->path, sizeof r->path, "%s", path.c_str());
        r->solution_number = n;
        std::unique_ptr<ExpectedPrecisionPlotRequest, void (*)(ExpectedPrecisionPlotRequest*)> owned(r, pfblerr_free);
        EXPECT_GT(Draw("expected-precision", DETAIL_QUALITY_LINES,
                       [r](CDC* dc, int x, int y, int bottom) { return pfblerr_draw(dc, x, y, bottom, r); }),
                  1000);
    }

    // The residuals of each satellite, when the run wrote them.
    const int ordinal = ressum_solution_ordinal(path.c_str(), n, 0);
    ASSERT_GE(ordinal, 1);
    const int has = ressum_has_residuals(path.c_str(), ordinal);
    std::printf("kinematic solution: %d epochs, RMS %.4f to %.4f m, residuals %s\n", solution->rowCount, low, high,
                has == 1 ? "written" : "not written");
    if (has != 1) return;
    // The pair of the solution's last stage, as the document takes it.
    float rlow = 0, rhigh = 0;
    std::uint32_t mask = 0;
    ASSERT_EQ(ressum_extent(path.c_str(), ordinal, nullptr, &rlow, &rhigh, &mask), 0);
    ASSERT_NE(mask, 0u);
    ResidualSvStatistics any{};
    {
        std::FILE* f = mcdbbl_open_result_file(path.c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ressum_sv_statistics(f, ordinal, __builtin_ctz(mask) + 1, nullptr, &any), 0);
        std::fclose(f);
    }
    ASSERT_GE(any.stageCount, 1);
    const StagePair wanted = any.stages[any.stageCount - 1];
    std::printf("residual stages: %d, the last kind %d combination %d\n", any.stageCount, wanted.kind,
                wanted.combination);
    ASSERT_EQ(ressum_extent(path.c_str(), ordinal, &wanted, &rlow, &rhigh, &mask), 0);
    EXPECT_LT(rlow, 0.0f);
    EXPECT_GT(rhigh, 0.0f);
    EXPECT_LT(rhigh - rlow, 0.2f);
    int plots = 0;
    for (int sv = 1; sv <= 32; ++sv) {
        if (!(mask & (1u << (sv - 1)))) continue;
        auto* r = new ResidualPlotRequest{};
        std::snprintf(r->path, sizeof r->path, "%s", path.c_str());
        r->solution_ordinal = ordinal;
        r->satellite = static_cast<std::uint8_t>(sv);
        r->kind = wanted.kind;
        r->combination = wanted.combination;
        r->value_low = rlow;
        r->value_high = rhigh;
        r->start = solution->start;
        r->end = solution->end;
        std::unique_ptr<ResidualPlotRequest, void (*)(ResidualPlotRequest*)> owned(r, ressum_free);
        // The satellite's residuals as the plot's statistics line takes them.
        {
            std::FILE* f = mcdbbl_open_result_file(path.c_str());
            ASSERT_NE(f, nullptr);
            ResidualSvStatistics stats{};
            EXPECT_EQ(ressum_sv_statistics(f, ordinal, sv, &wanted, &stats), 0);
            std::fclose(f);
            EXPECT_GT(stats.count, 0) << sv;
            EXPECT_GE(stats.minimum, rlow);
            EXPECT_LE(stats.maximum, rhigh);
        }
        EXPECT_GT(Draw("residual-sv" + std::to_string(sv), DETAIL_RESIDUAL_LINES,
                       [r](CDC* dc, int x, int y, int bottom) { return ressum_draw(dc, x, y, bottom, r); }),
                  1000)
            << sv;
        ++plots;
    }
    EXPECT_GE(plots, 5);
}

}  // namespace kinematic_plots_geonet_test
