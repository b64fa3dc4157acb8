// Observation time spans from the installed source, a pair's shared span over the project's rows,
// and the frame of the active pane.
#include "framework/app/PointObsTimeSpan.h"
#include "framework/app/tActivePanelDrawer.h"
#include "framework/plan/tests/PlanProject.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Wnd.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

// The test swaps in its own span source and puts the earlier one back at the end. Between the two
// steps it uses just EXPECT checks, because a failing ASSERT would leave the function before the
// restore.
TEST(TimeSpanTest, PairsShareTheSpanOfBothObservations)
{
    PlanProject project;
    // Pair 4 names observation 99, which the span table below lacks, and pair 77 is left out
    // altogether.
    tAccessContext::Current()->Connection()->Execute(
        "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES "
        "(1, 10, 11, 0), (2, 10, 12, 0), (3, 10, 13, 0), (4, 10, 99, 0)");
    const std::map<long, std::pair<double, double>> spans = {
        {10, {1000, 5000}}, {11, {3000, 9000}}, {12, {6000, 7000}}, {13, {5000, 4000}}};

    double start = -1, end = -1;
    // No source installed: nothing is known, nothing written.
    EXPECT_EQ(PointObsTimeSpan(10, start, end), 0);
    EXPECT_EQ(PointObsPairTimeSpan(1, start, end), 0);
    EXPECT_EQ(start, -1);

    // The source captures the local table by reference, so it must be replaced before that table
    // goes out of scope.
    const tPointObsSpanSource before = SetPointObsSpanSource([&](long id, double& s, double& e) {
        const auto it = spans.find(id);
        if (it == spans.end()) return 0;
        s = it->second.first;
        e = it->second.second;
        return 1;
    });
    struct Case {
        const char* what;
        long pair;
        int known;
        double start, end;
    };
    // A shared span runs from the later start to the earlier end: pair 1 gives max(1000, 3000) =
    // 3000 and min(5000, 9000) = 5000. Pair 2 would start at 6000, after observation 10 ends at
    // 5000.
    const Case cases[] = {
        {"overlapping occupations", 1, 1, 3000, 5000},
        {"occupations that do not meet", 2, 0, -1, -1},
        {"an observation whose span ends before it starts", 3, 0, -1, -1},
        {"an observation without a span", 4, 0, -1, -1},
        {"no such pair", 77, 0, -1, -1},
    };
    for (const Case& c : cases) {
        // Reset for each case, since an unknown span must leave both outputs alone; values left
        // from pair 1 would hide that.
        start = end = -1;
        EXPECT_EQ(PointObsPairTimeSpan(c.pair, start, end), c.known) << c.what;
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
    EXPECT_EQ(PointObsTimeSpan(11, start, end), 1);
    EXPECT_EQ(start, 3000);
    EXPECT_EQ(end, 9000);
    SetPointObsSpanSource(before);
    EXPECT_EQ(PointObsTimeSpan(11, start, end), 0);
}

TEST(TimeSpanTest, TheActivePaneIsFramedInTheHighlightColour)
{
    RECT client{0, 0, 100, 50};
    tActivePanelDrawer::OnNcCalcSize(nullptr, 1, &client);
    EXPECT_EQ(client.left, 2);
    EXPECT_EQ(client.top, 2);
    EXPECT_EQ(client.right, 98);
    EXPECT_EQ(client.bottom, 48);
    // Two pixels wide and three high, less than the four that two bands take, so the rectangle
    // must collapse to empty and not turn inside out.
    RECT tiny{5, 5, 7, 8};
    tActivePanelDrawer::OnNcCalcSize(nullptr, 1, &tiny);
    EXPECT_EQ(tiny.right, tiny.left);
    EXPECT_EQ(tiny.bottom, tiny.top);
    tActivePanelDrawer::OnNcCalcSize(nullptr, 1, nullptr);

    // The band is painted in the highlight colour only for the active pane.
    CWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, "pane", WS_CHILD, RECT{0, 0, 40, 30}, nullptr, 1));
    // The results come back through references because ASSERT_TRUE needs a function that returns
    // void. The bitmap starts at zero, so a pixel that is still zero was not painted.
    auto paint = [&](COLORREF& corner, COLORREF& inside) {
        auto bits = std::make_shared<Bitmap>();
        bits->width = 40;
        bits->height = 30;
        bits->pixels.assign(40 * 30, 0);
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
        tActivePanelDrawer::OnNcPaint(&pane, dc);
        // Flushed before the pixels are read, so that drawing held back by the driver has reached
        // the bitmap.
        dc.Driver()->Flush();
        corner = bits->Pixel(0, 0) & 0xFFFFFF;
        inside = bits->Pixel(20, 15) & 0xFFFFFF;
    };
    // A COLORREF keeps red in its low byte, while the bitmap's pixels keep it in bits 16 to 23, so
    // red and blue change places.
    auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    COLORREF corner = 0, inside = 0;
    tActivePanelDrawer::SetActivePane(&pane);
    paint(corner, inside);
    EXPECT_EQ(corner, static_cast<COLORREF>(rgb(GetSysColor(COLOR_HIGHLIGHT))));
    EXPECT_EQ(inside, 0u);
    tActivePanelDrawer::SetActivePane(nullptr);
    paint(corner, inside);
    EXPECT_EQ(corner, static_cast<COLORREF>(rgb(GetSysColor(COLOR_BTNFACE))));
}
