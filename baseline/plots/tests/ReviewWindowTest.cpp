// The review window of processed baselines: the layout of the marked-up text into pages (tab
// stops, numbers on their decimal point, page breaks, objects on the page where their lines fit),
// then the GEONET pair's static solution in the window: its summary row, its detail document with
// the sections of the settings, every page drawn with each object once, the objects freed with
// the document; the pages drawn on the cairo raster as PNGs (into $FERRIX_DOCUMENT_PNG when set,
// to be looked at).
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crbatch/testmode.h"
#include "baseline-engine/estimator/ambmngr.h"
#include "baseline-engine/estimator/ambvalue.h"
#include "baseline-engine/estimator/control.h"
#include "baseline-engine/estimator/estimatorseams.h"
#include "baseline-engine/estimator/ferrixmngr.h"
#include "baseline-engine/estimator/ferrixstat.h"
#include "baseline-engine/estimator/ferrixutil.h"
#include "baseline-engine/estimator/ionomngr.h"
#include "baseline-engine/estimator/srchmngr.h"
#include "baseline-engine/output/dbout.h"
#include "baseline-engine/output/ssfout.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/vsstring.h"
#include "baseline/plots/tBaselineReviewWindow.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/RecordingDriver.h"
#include "testing/FerrixGeonetPair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace review_window_test {

struct Placed {
    int page, line;
    double stop;
    bool numeric;
    std::string text;
    long object;
    int lines;
};

TEST(ReviewLayout, CellsObjectsAndPages)
{
    const std::string text = std::string("\033/2;1.000,2.000\033/A\t\033^12.345\tB\t\tC\n") +  // a stop past the set
                             "line2\033P" +                                                   // a page break
                             "\033(1<1>,1;10\033)\n" +                                          // 10 lines on page 1
                             "\033(2<2>,2;10\033)" +                                            // on page 2: 11 + 10 > 15
                             "\033P\033P" +                                                   // a break on a fresh page
                             "\033/1;0.500\033/\tD\n" +                                         // another tab set
                             "\033(3<3>,3;40\033)" +                                            // longer than a page
                             "E\033P";                                                        // a break at the end
    const tReviewLayout layout(text, {}, 15);
    const std::vector<Placed> expected = {
        {0, 0, 0.0, false, "A", 0, 0},   {0, 0, 1.0, true, "12.345", 0, 0}, {0, 0, 2.0, false, "B", 0, 0},
        {0, 0, 3.0, false, "C", 0, 0},   {0, 1, 0.0, false, "line2", 0, 0}, {1, 0, 0.0, false, "", 1, 10},
        {2, 0, 0.0, false, "", 2, 10},   {3, 0, 0.5, false, "D", 0, 0},     {4, 0, 0.0, false, "", 3, 40},
        {6, 10, 0.0, false, "E", 0, 0},
    };
    ASSERT_EQ(layout.Cells().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const tReviewCell& c = layout.Cells()[i];
        const Placed& e = expected[i];
        EXPECT_EQ(c.page, e.page) << i;
        EXPECT_EQ(c.line, e.line) << i;
        EXPECT_DOUBLE_EQ(c.stop, e.stop) << i;
        EXPECT_EQ(c.numeric, e.numeric) << i;
        EXPECT_EQ(c.text, e.text) << i;
        EXPECT_EQ(c.object, e.object) << i;
        EXPECT_EQ(c.lines, e.lines) << i;
    }
    EXPECT_EQ(layout.PageCount(), 7);

    // Damaged sequences end the text or are passed over; no text leaks from them.
    for (const std::string& bad : {std::string("X\033/2;1.0"), std::string("X\033(1<1>,1;4"),
                                   std::string("X\033(zz\033)"), std::string("X\033(0<0>,0;4\033)"),
                                   std::string("X\033"), std::string("X\033Q")}) {
        const tReviewLayout l(bad, {1.0}, 10);
        ASSERT_EQ(l.Cells().size(), 1u) << bad;
        EXPECT_EQ(l.Cells()[0].text, "X");
        EXPECT_EQ(l.PageCount(), 1);
    }
}

class ReviewWindowGeonet : public suite_testing::FerrixGeonetPair {
protected:
    void SetUp() override
    {
        registered = res_string_instance();
        FerrixGeonetPair::SetUp();
        if (HasFatalFailure()) return;
        const std::string catalogues = std::string(SUITE_SOURCE_DIR) + "/resources/catalogues";
        ASSERT_EQ(MirfexLoadCatalogue(catalogues.c_str()), 0);
        ASSERT_EQ(TaldrunLoadCatalogue(catalogues.c_str()), 0);
        estimator_install_observation_seams();
        ferrixstat_install_pass_seams();
        ambmngr_install_seams();
        ambvalue_install_seams();
        amb_reset_state();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        ProjInfoBlock block{};
        block.projectId = 1;
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
        projinfo_set(&block);
        log_open(0);
    }
    void TearDown() override
    {
        if (run) estimator_run_free(run);
        profile_write_string("FERRIX", "DisplayResiduals", nullptr, "pelmora.ini");
        MirfexUnloadCatalogue();
        TaldrunUnloadCatalogue();
        ionomngr_reset_state();
        search_reset_state();
        test_mode_set(0);
        FerrixGeonetPair::TearDown();
        // The engine's library goes with the test: later tests reset the resource modules.
        vs_RegisterInstance(registered);
    }
    // Solves the first half hour, stores the solution and writes its result file; its id.
    std::int32_t Solve()
    {
        GpsTime start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        GpsTime end = start;
        gps_time_add(&end, 1800.0);
        auto_control_t controls = *current_controls();
        controls.EstimatedZDelayInterval = 0;
        controls.ElevationMask = 15;
        controls.FinalSolnType = 8;
        const RunPair pair{files[0].id, files[1].id};
        run = estimator_run_create(&controls, start, end, files[0].id, 1, &pair, RUN_MODE_STATIC, 0.0, 5);
        EXPECT_NE(run, nullptr) << mcdb_last_error();
        if (!run) return 0;
        EXPECT_EQ(ferrixstat_dual_frequency(run, 0), 0);
        std::uint32_t id = 0;
        EXPECT_EQ(dbout_write_solution(run, 1, &id), 0) << mcdb_last_error();
        EXPECT_EQ(ssfout_write_solution(run, id), 0);
        EXPECT_EQ(control_write_residuals(run, id), 0);
        return static_cast<std::int32_t>(id);
    }
    EstimatorRun* run = nullptr;
    const ResModule* registered = nullptr;
};

struct Recording {
    CDC dc;
    gdi::RecordingDriver* rec = nullptr;
    Recording()
    {
        auto driver = std::make_unique<gdi::RecordingDriver>(gdi::DeviceInfo{DT_RASPRINTER, 2550, 3300, 300, 300, 32});
        rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
};

TEST_F(ReviewWindowGeonet, TheStaticSolutionInTheWindow)
{
    const std::int32_t id = Solve();
    ASSERT_GT(id, 0);
    tBaselineReviewWindow window;
    ASSERT_TRUE(window.AddSolutionRow({id, 1, -1, 1}));
    EXPECT_FALSE(window.AddSolutionRow({id + 100, 2, -1, 1}));
    const BlsumPointPosition point{"0759", 0.6, 2.4, 55.5, 0.012};
    ASSERT_TRUE(window.AddPointRow(point));
    ASSERT_EQ(window.Rows().size(), 2u);
    EXPECT_TRUE(window.Rows()[0].inProject);
    EXPECT_EQ(window.OpenDetail(1), -1);  // a point position has no document
    EXPECT_EQ(window.OpenDetail(5), -1);

    // Every section by default, the residual plots left out by the setting.
    ASSERT_GT(window.OpenDetail(0), 0);
    EXPECT_EQ(tBaselineReviewWindow::Sections(), 127);
    const std::size_t all = window.ObjectCount();
    ASSERT_EQ(profile_write_string("FERRIX", "DisplayResiduals", "0", "pelmora.ini"), 1);
    EXPECT_EQ(tBaselineReviewWindow::Sections(), 127 - DETAIL_RESIDUALS);
    ASSERT_GT(window.OpenDetail(0), 0);
    EXPECT_EQ(window.ObjectCount(), 3u);  // the stations' tracking and the used tracking
    EXPECT_GT(all, 6u);
    ASSERT_EQ(profile_write_string("FERRIX", "DisplayResiduals", "1", "pelmora.ini"), 1);
    ASSERT_GT(window.OpenDetail(0), 0);
    ASSERT_EQ(window.ObjectCount(), all);

    // Each page on a 300 dpi printer (10 inches of lines): every object drawn once over the pages.
    {
        Recording printer;
        window.FitPage(&printer.dc, 3000);
        EXPECT_EQ(window.LinesPerPage(), 3000 / tBaselineReviewWindow::LineHeight(&printer.dc));
        EXPECT_GT(window.LinesPerPage(), 40);
    }
    const int pages = window.PageCount();
    EXPECT_GE(pages, 5);
    int drawn = 0;
    for (int p = 0; p < pages; ++p) {
        Recording printer;
        const int n = window.DrawPage(&printer.dc, p, 300, 300);
        ASSERT_GE(n, 0) << p;
        drawn += n;
        EXPECT_FALSE(printer.rec->Calls().empty()) << p;
    }
    EXPECT_EQ(drawn, static_cast<int>(all));
    Recording none;
    EXPECT_EQ(window.DrawPage(&none.dc, pages, 0, 0), -1);
    EXPECT_EQ(window.DrawPage(nullptr, 0, 0, 0), -1);

    // Numbers stand with their decimal point on their stop: the summary row's antenna heights
    // and length, drawn at 300 dpi from x = 300.
    {
        Recording printer;
        ASSERT_EQ(window.DrawRows(&printer.dc, 300, 300), 2);
        CDC measure;
        ASSERT_TRUE(measure.CreateFromDriver(std::make_unique<gdi::RecordingDriver>(
            gdi::DeviceInfo{DT_RASPRINTER, 2550, 3300, 300, 300, 32})));
        CFont font;
        font.CreatePointFont(120, tBaselineReviewWindow::FontFace().c_str(), &measure);
        measure.SelectObject(&font);
        static const std::regex form("Text \\((-?\\d+),300\\) \"(3335\\.\\d+)\"");
        bool found = false;
        for (const std::string& c : printer.rec->Calls()) {
            std::smatch m;
            if (!std::regex_search(c, m, form)) continue;
            found = true;
            EXPECT_EQ(std::stoi(m[1]) + measure.GetTextExtent(std::string("3335")).cx, 300 + 4400 * 300 / 1000) << c;
        }
        EXPECT_TRUE(found);
    }

    // The pages on the raster of a screen (8.5 by 11 inches at 96 dpi), when pictures are asked for.
    if (const char* folder = std::getenv("FERRIX_DOCUMENT_PNG")) {
        {
            auto bitmap = std::make_shared<Bitmap>();
            bitmap->width = 816;
            bitmap->height = 1056;
            bitmap->pixels.assign(816u * 1056u, 0x00FFFFFFu);
            CDC dc;
            ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bitmap)));
            window.FitPage(&dc, 1056 - 80);
        }
        for (int p = 0; p < window.PageCount(); ++p) {
            auto bitmap = std::make_shared<Bitmap>();
            bitmap->width = 816;
            bitmap->height = 1056;
            bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width * bitmap->height), 0x00FFFFFFu);
            CDC dc;
            ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bitmap)));
            ASSERT_GE(window.DrawPage(&dc, p, 40, 40), 0);
            EXPECT_TRUE(gdi::WritePng(*bitmap, std::string(folder) + "/review-page" + std::to_string(p + 1) + ".png"));
        }
        {
            auto bitmap = std::make_shared<Bitmap>();
            bitmap->width = 816;
            bitmap->height = 80;
            bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width * bitmap->height), 0x00FFFFFFu);
            CDC dc;
            ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bitmap)));
            window.DrawRows(&dc, 10, 10);
            EXPECT_TRUE(gdi::WritePng(*bitmap, std::string(folder) + "/review-rows.png"));
        }
    }

    // The document printed through the PDF driver at 300 dpi, every page, rendered by pdftoppm.
    {
        const char* folder = std::getenv("FERRIX_DOCUMENT_PNG");
        const std::string pdf = folder ? std::string(folder) + "/review.pdf" : Path("review.pdf");
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(gdi::MakePdfDriver(215.9, 279.4, 300)));
        window.FitPage(&dc, 3000);
        DOCINFO info;
        info.lpszDocName = "review";
        info.lpszOutput = pdf.c_str();
        ASSERT_GT(dc.StartDoc(&info), 0);
        int printed = 0;
        for (int p = 0; p < window.PageCount(); ++p) {
            ASSERT_GT(dc.StartPage(), 0);
            printed += window.DrawPage(&dc, p, 150, 150);
            dc.EndPage();
        }
        dc.EndDoc();
        EXPECT_EQ(printed, static_cast<int>(all));
        int status = -1;
        const std::string stem = pdf.substr(0, pdf.size() - 4);
        suite_testing::RunCommand("pdftoppm -r 50 -png '" + pdf + "' '" + stem + "'", &status);
        EXPECT_EQ(status, 0);
        const std::string out = suite_testing::RunCommand("pdfinfo '" + pdf + "'");
        EXPECT_TRUE(std::regex_search(out, std::regex("Pages:\\s+" + std::to_string(window.PageCount()) + "\\n"))) << out;
    }

    // Closing frees the objects; a closed window draws nothing.
    window.CloseDetail();
    EXPECT_EQ(window.ObjectCount(), 0u);
    EXPECT_EQ(window.PageCount(), 0);
    EXPECT_EQ(window.DrawPage(&none.dc, 0, 0, 0), -1);

    // A window too small for the whole document shows what fitted and says so.
    tBaselineReviewWindow small(2000);
    ASSERT_TRUE(small.AddSolutionRow({id, 1, -1, 1}));
    EXPECT_EQ(small.OpenDetail(0), -1);
    EXPECT_TRUE(small.HasDetail());
    EXPECT_LT(small.DetailText().size(), 2000u);
    EXPECT_FALSE(small.DetailText().empty());
}

}  // namespace review_window_test
