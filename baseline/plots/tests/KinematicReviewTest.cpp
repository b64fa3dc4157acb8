// A kinematic solution in the review window: the GEONET pair run through the exported interface
// with kinematic processing forced; as the engine shows each kinematic row, the window takes the
// stored solution's summary row and detail document (the observables database still holds it),
// lays it out and draws every page (PNGs into $FERRIX_DOCUMENT_PNG when set, to be looked at).
#include "baseline-engine/crblsum/mcdbbl.h"
#include "baseline-engine/crkinctl/kinvect.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/interface/tests/GeonetRunFixture.h"
#include "baseline-engine/util/vsstring.h"
#include "baseline/plots/tBaselineReviewWindow.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kinematic_review_test {

struct Shown {
    std::int32_t solutionId = 0;
    int partKind = 0;
    bool row = false;
    std::string rowText;
    int length = 0;
    int pages = 0;
    std::size_t objects = 0;
    int drawn = 0;
    long inked = 0;
    std::string text;
};

class KinematicReview : public geonet_run_test::GeonetRun {
protected:
    KinematicReview() : GeonetRun(true) {}
    void SetUp() override
    {
        registered = res_string_instance();
        GeonetRun::SetUp();
    }
    void TearDown() override
    {
        kinvect_set_display(nullptr);
        GeonetRun::TearDown();
        // The engine's library goes with the test: later tests reset the resource modules.
        vs_RegisterInstance(registered);
    }
    const ResModule* registered = nullptr;
    // The window's view of a kinematic row the engine shows.
    void Show(std::int32_t vectorId, std::int32_t solutionId, int index, int partKind)
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        Shown s;
        s.solutionId = solutionId;
        s.partKind = partKind;
        tBaselineReviewWindow window;
        s.row = window.AddSolutionRow({solutionId, vectorId, index, 0});
        if (s.row) {
            s.rowText = window.Rows()[0].text;
            s.length = window.OpenDetail(0);
            {
                auto page = std::make_shared<Bitmap>();
                page->width = 816;
                page->height = 1056;
                page->pixels.assign(816u * 1056u, 0x00FFFFFFu);
                CDC dc;
                if (dc.CreateFromDriver(gdi::MakeRasterDriver(page))) window.FitPage(&dc, 1056 - 80);
            }
            s.text = window.DetailText();
            s.pages = window.PageCount();
            s.objects = window.ObjectCount();
            const char* folder = std::getenv("FERRIX_DOCUMENT_PNG");
            for (int p = 0; p < s.pages; ++p) {
                auto bitmap = std::make_shared<Bitmap>();
                bitmap->width = 816;
                bitmap->height = 1056;
                bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width * bitmap->height), 0x00FFFFFFu);
                CDC dc;
                if (!dc.CreateFromDriver(gdi::MakeRasterDriver(bitmap))) break;
                const int n = window.DrawPage(&dc, p, 40, 40);
                if (n > 0) s.drawn += n;
                for (std::uint32_t px : bitmap->pixels) s.inked += (px & 0x00FFFFFFu) != 0x00FFFFFFu;
                if (folder)
                    gdi::WritePng(*bitmap, std::string(folder) + "/kinematic-review-" + std::to_string(shown.size() + 1) +
                                               "-page" + std::to_string(p + 1) + ".png");
            }
        }
        shown.push_back(s);
    }
    std::vector<Shown> shown;
};

TEST_F(KinematicReview, TheKinematicSolutionInTheWindow)
{
    KinVectDisplay display;
    display.solutionRows = blrprt_add_solution_rows;
    display.notifyHost = report_solution;
    display.kinematicRow = [this](std::int32_t vectorId, std::int32_t solutionId, int index, int partKind) {
        Show(vectorId, solutionId, index, partKind);
        return blrprt_add_kinematic_row(vectorId, solutionId, index, partKind);
    };
    kinvect_set_display(&display);
    ASSERT_EQ(Run({files[0].dat, files[1].dat}), 0) << suite_testing::readFile(Path("ferrix.log"));
    ASSERT_FALSE(shown.empty());
    for (const Shown& s : shown) {
        std::printf("kinematic row: solution %d, part kind %d, row \"%s\", document %d characters, %d pages, "
                    "%zu objects, %d drawn\n",
                    s.solutionId, s.partKind, s.rowText.c_str(), s.length, s.pages, s.objects, s.drawn);
    }
    // The fixed solution: its row names the base and the rover's observation file and leaves the
    // length empty; its document holds the detail text and the plots of a kinematic solution,
    // each drawn once.
    const Shown& span = shown.back();
    ASSERT_TRUE(span.row);
    EXPECT_NE(span.rowText.find("\t0759\t30400920\t"), std::string::npos) << span.rowText;
    EXPECT_NE(span.rowText.find("\t\t\033^"), std::string::npos) << span.rowText;
    ASSERT_GT(span.length, 0);
    EXPECT_GE(span.objects, 5u);  // three tracking plots and two quality plots at least
    EXPECT_EQ(span.drawn, static_cast<int>(span.objects));
    EXPECT_GE(span.pages, 4);
    EXPECT_GT(span.inked, 50000);
}

}  // namespace kinematic_review_test
