// The top-most model of the plan views: lines from plan positions and the marks of position pairs,
// drawn over the model and walked from the last item to the first. Also the model's arcs and
// curves drawn plainly when the model has no drawer by style.
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "base/graphics/tColour.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using CoreQuastel::C2DCoord;

namespace {

// A 200 by 100 raster under a view centred on (1000, 2000) at 1:1000.
struct TopMostScene {
    tDorxQuastelDrawing model;
    tArtistView view{&model};
    tTopMostModel overlay;
    TopMostScene()
    {
        view.SetCentre({1000, 2000});
        view.SetScale(1000);
        view.SetTopMostModel(&overlay);
    }
    std::shared_ptr<Bitmap> Render()
    {
        auto bits = std::make_shared<Bitmap>();
        bits->width = 200;
        bits->height = 100;
        bits->pixels.assign(200 * 100, 0xFFFFFF);
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
        view.Draw(dc, CRect(0, 0, 200, 100));
        return bits;
    }
    // Draws and answers how many pixels have the colour (0x00RRGGBB), in rows from `top` down to
    // before `bottom`.
    int Count(std::uint32_t rgb, int top = 0, int bottom = 100)
    {
        const std::shared_ptr<Bitmap> bits = Render();
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x) n += (bits->Pixel(x, y) & 0xFFFFFF) == rgb;
        return n;
    }
};

std::uint32_t HighlightRgb()
{
    const CoreQuastel::tColour c(CoreQuastel::tColour::System, 0);
    return (static_cast<std::uint32_t>(c.Red()) << 16) | (c.Green() << 8) | c.Blue();
}

} // namespace

TEST(TopMostTest, PairMarksShowTheirKnownPositionsAndTheHighlight)
{
    constexpr std::uint32_t kGreen = 0x00C000;
    TopMostScene scene;
    auto* pair = static_cast<tPointListPair*>(
        scene.overlay.Append(std::make_unique<tPointListPair>(t2DCoord(990, 1995), t2DCoord(1010, 2005))));
    // Two squares of 7 by 7 pixels (24 outline pixels each) and the line between them.
    const int both = scene.Count(kGreen);
    EXPECT_GT(both, 48);

    // A null second position (a height-only pair): one square, no line.
    pair->Update(t2DCoord(990, 1995), t2DCoord());
    const int one = scene.Count(kGreen);
    EXPECT_GE(one, 20);
    EXPECT_LE(one, 28);

    pair->Update(t2DCoord(), t2DCoord());
    EXPECT_EQ(scene.Count(kGreen), 0);

    // Highlighted: the highlight colour, a wider pen.
    pair->Update(t2DCoord(990, 1995), t2DCoord(1010, 2005));
    pair->Highlight(1);
    EXPECT_TRUE(pair->IsHighlighted());
    EXPECT_EQ(scene.Count(kGreen), 0);
    EXPECT_GT(scene.Count(HighlightRgb()), both);
    pair->Highlight(0);
    EXPECT_EQ(scene.Count(kGreen), both);
}

TEST(TopMostTest, ItemsAreReachedByIndexAndPairsRemovedFromTheLast)
{
    TopMostScene scene;
    tTopMostModel& m = scene.overlay;
    m.Append(std::make_unique<tTMLine>(C2DCoord{990, 2000}, C2DCoord{1010, 2000}));
    m.Append(std::make_unique<tPointListPair>(t2DCoord(1, 2), t2DCoord(3, 4)));
    m.Append(std::make_unique<tTMLine>(std::nullopt, C2DCoord{1010, 2000}));
    m.Append(std::make_unique<tPointListPair>(t2DCoord(5, 6), t2DCoord(7, 8)));
    ASSERT_EQ(m.Count(), 4u);
    EXPECT_EQ(m.Get(4), nullptr);

    // The walk the pair editors make when they close: last to first, deleting every pair.
    for (size_t i = m.Count(); i-- > 0;)
        if (dynamic_cast<tPointListPair*>(m.Get(i))) {
            EXPECT_TRUE(m.Delete(m.Get(i)));
        }
    ASSERT_EQ(m.Count(), 2u);
    auto* line = dynamic_cast<tTMLine*>(m.Get(0));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->From() && line->To());
    EXPECT_DOUBLE_EQ(line->From()->x, 990);
    EXPECT_DOUBLE_EQ(line->To()->y, 2000);
    // A line made with a missing end waits for it.
    EXPECT_FALSE(static_cast<tTMLine*>(m.Get(1))->From().has_value());
    // Only the complete line shows: 20 m at about 0.26 m a pixel, in red.
    const int red = scene.Count(0xFF0000);
    EXPECT_GT(red, 70);
    EXPECT_LT(red, 80);
}

TEST(TopMostTest, WithoutAStyleDrawerArcsAndCurvesAreDrawnInTheirOwnColour)
{
    TopMostScene scene;
    tQuastelEntity arc;
    arc.kind = tQuastelEntity::Arc;
    arc.coords = {{1010, 2000}, {990, 2000}, {1000, 2000}};  // the upper half of a 10 m circle
    arc.colour = RGB(255, 0, 0);
    arc.style = 5;  // no drawer: styles are not looked at
    scene.model.AddEntity(arc);
    tQuastelEntity curve;
    curve.kind = tQuastelEntity::Bezier;
    curve.coords = {{980, 1990}, {990, 2010}, {1010, 1970}, {1020, 1990}};
    curve.colour = RGB(0, 0, 255);
    scene.model.AddEntity(curve);
    // Half a circle of 10 m at about 0.26 m a pixel: some 120 pixels; the curve over 40 m some 110.
    const int red = scene.Count(0xFF0000), blue = scene.Count(0x0000FF);
    EXPECT_GT(red, 90);
    EXPECT_LT(red, 160);
    EXPECT_GT(blue, 90);
    // The centre is on row 50: counter-clockwise from east to west runs over the top.
    EXPECT_EQ(scene.Count(0xFF0000, 52, 100), 0);
    // Clockwise, the same ends give the lower half, of as many pixels.
    scene.model.FindEntity(1)->flags |= tQuastelEntity::ClockwiseArc;
    EXPECT_NEAR(scene.Count(0xFF0000), red, 8);
    EXPECT_EQ(scene.Count(0xFF0000, 0, 49), 0);
}
