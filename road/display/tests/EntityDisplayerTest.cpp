// The entity displayer on a recording surface: lines, reversed lines, rays to the window edge,
// full-circle arcs, curves as chords in section views, hidden layers, erase mode and the
// selection looks.
#include "road/display/tests/DisplayTest.h"

#include "road/display/CurveDisplayer.h"
#include "road/display/DQM.h"
#include "road/display/DisplaySeams.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/StyleTables.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/PagedArray.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Seg {
    int x1, y1, x2, y2;
};

class EntityDisplayerTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetStyleTables();
        ASSERT_TRUE(PagedArrayCreate(LineStyleTable().Handle, 10, LineStyleRecordSize, "DQMINIT:2"));
        TLineStyleRec solid{};
        solid.LineType = 1;
        solid.Colour = 2;
        solid.PatternLength = {0, 10};
        solid.PatternSize = {0, 1};
        PutLineStyle(1, solid);
        LineStyleTable().Count = 1;
        surface.ResizeTo(401, 401);
        display.SetMapView(&surface);
        model = std::make_unique<TDQM>(&surface, &display);
        surface.SetWindow(0, 0, 400, 400, 0);
        surface.BatchDrawing = true;
        surface.DrawCanvas = &record.canvas;
        displayer = static_cast<TEntityDisplayer*>(model->FEntityDisplayer.get());
        model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    }
    void TearDown() override
    {
        surface.DrawCanvas = nullptr;
        model.reset();
        PagedArrayFree(LineStyleTable().Handle);
        ResetStyleTables();
        ResetCurrentStyles();
        DisplayTest::TearDown();
    }
    std::int32_t Point(double x, double y, double h = 0)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y, p.Coords[2] = h, p.Coords[3] = x, p.Coords[4] = y;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    TLineRecord Line(std::int32_t a, std::int32_t b, std::uint8_t flags = 0)
    {
        TLineRecord l{};
        l.Point1 = a, l.Point2 = b;
        l.H.Style = 1;
        l.H.Flags = flags;
        l.H.Layer = static_cast<std::int16_t>(model->FLayerManager->CurrentLayerSet());
        return l;
    }
    std::vector<Seg> Segments() const
    {
        std::vector<Seg> out;
        for (const std::string& c : record.Of("Polyline")) {
            Seg s{};
            if (std::sscanf(c.c_str(), "Polyline (%d,%d) (%d,%d)", &s.x1, &s.y1, &s.x2, &s.y2) == 4)
                out.push_back(s);
        }
        return out;
    }
    TMapSurface surface{nullptr};
    TMapDisplay display{nullptr};
    std::unique_ptr<TDQM> model;
    TEntityDisplayer* displayer = nullptr;
    RecordingCanvas record;
};

TEST_F(EntityDisplayerTest, ALineRunsFromItsFirstPointOrFromItsSecondWhenReversed)
{
    displayer->ShowPoints = false;
    const std::int32_t a = Point(100, 100), b = Point(300, 100);
    TLineRecord l = Line(a, b);
    displayer->DrawEntity(ekLine, &l, true, false, 0);
    auto s = Segments();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].x1, 100);
    EXPECT_NEAR(s[0].x2, 300, 1);
    record.Clear();
    l.H.Flags = 1;
    displayer->DrawEntity(ekLine, &l, true, false, 0);
    s = Segments();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0].x1, 300, 1);
    EXPECT_NEAR(s[0].x2, 100, 1);
}

TEST_F(EntityDisplayerTest, LinesJoinCADPointsAsThoseOfThePointTable)
{
    // The road's line work joins CAD points (negative ids); a deleted or never made one is no end.
    displayer->ShowPoints = false;
    TPointRecord p;
    TEntityManager::InitEntityRecord(p);
    p.Coords[0] = 100, p.Coords[1] = 200;
    p.H.Layer = static_cast<std::int16_t>(model->FLayerManager->CurrentLayerSet());
    ASSERT_EQ(model->FEntityManager->AddCadPoint(p), arStored);
    const std::int32_t cad = p.Id, plain = Point(300, 200);
    ASSERT_LT(cad, 0);
    TLineRecord l = Line(cad, plain);
    displayer->DrawEntity(ekLine, &l, true, false, 0);
    auto s = Segments();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].x1, 100);
    EXPECT_NEAR(s[0].x2, 300, 1);
    record.Clear();
    l = Line(cad - 1, plain);
    displayer->DrawEntity(ekLine, &l, true, false, 0);
    EXPECT_TRUE(Segments().empty());
}

TEST_F(EntityDisplayerTest, HiddenLayersAreSkippedAndAnEraseDrawsInThePageColourWhateverTheLayer)
{
    displayer->ShowPoints = false;
    const std::int32_t a = Point(100, 100), b = Point(300, 300);
    TLineRecord l = Line(a, b);
    model->FLayerManager->HideLayer(DefaultLayerName(), false);
    displayer->DrawEntity(ekLine, &l, true, false, 0);
    EXPECT_TRUE(Segments().empty());
    displayer->DrawEntity(ekLine, &l, true, true, 0);
    ASSERT_EQ(Segments().size(), 1u);
    const std::string erased = record.Of("Polyline")[0];
    model->FLayerManager->ShowLayer(DefaultLayerName(), false);
    record.Clear();
    displayer->DrawEntity(ekLine, &l, true, false, 0);
    ASSERT_EQ(Segments().size(), 1u);
    EXPECT_NE(record.Of("Polyline")[0], erased);
    // A suspended model draws nothing at all.
    record.Clear();
    model->Configuration()->SuspendDrawing = 1;
    displayer->DrawEntity(ekLine, &l, true, true, 0);
    EXPECT_TRUE(Segments().empty());
    model->Configuration()->SuspendDrawing = 0;
}

TEST_F(EntityDisplayerTest, RaysEndOnTheWindowSideTheirDirectionLeadsTo)
{
    struct Case {
        double direction;
        int farX, farY;  // pixels where the ray enters the window from its far end
    };
    // From (200, 100) in a window of 400 by 400 world units, one a pixel.
    for (const Case& c : {Case{45, 400, 100}, Case{90, 400, 300}, Case{0, 200, 0}, Case{270, 0, 300},
                          Case{180, 200, 400}}) {
        record.Clear();
        TRayRecord r{};
        r.Point = Point(200, 100);
        r.Direction = c.direction;
        r.H.Style = 1;
        r.H.Layer = static_cast<std::int16_t>(model->FLayerManager->CurrentLayerSet());
        displayer->ShowPoints = false;
        displayer->DrawEntity(ekRay, &r, true, false, 0);
        const auto s = Segments();
        ASSERT_FALSE(s.empty()) << c.direction;
        EXPECT_NEAR(s.front().x1, c.farX, 1) << c.direction;
        EXPECT_NEAR(s.front().y1, c.farY, 1) << c.direction;
        EXPECT_NEAR(s.back().x2, 200, 1) << c.direction;
        EXPECT_NEAR(s.back().y2, 300, 1) << c.direction;
    }
}

TEST_F(EntityDisplayerTest, AnArcWhoseEndsAreOnePointIsAFullCircle)
{
    displayer->ShowPoints = false;
    const std::int32_t p = Point(300, 200), c = Point(200, 200);
    TArcRecord arc{};
    arc.Point1 = arc.Point2 = p;
    arc.Centre = c;
    arc.H.Style = 1;
    arc.H.Layer = static_cast<std::int16_t>(model->FLayerManager->CurrentLayerSet());
    displayer->DrawEntity(ekArc, &arc, true, false, 0);
    const auto s = Segments();
    ASSERT_FALSE(s.empty());
    int minX = 400, maxX = 0, minY = 400, maxY = 0;
    for (const Seg& g : s) {
        minX = std::min({minX, g.x1, g.x2}), maxX = std::max({maxX, g.x1, g.x2});
        minY = std::min({minY, g.y1, g.y2}), maxY = std::max({maxY, g.y1, g.y2});
    }
    EXPECT_NEAR(minX, 100, 2);
    EXPECT_NEAR(maxX, 300, 2);
    EXPECT_NEAR(minY, 100, 2);
    EXPECT_NEAR(maxY, 300, 2);
}

TEST_F(EntityDisplayerTest, APlanCurveIsAChordInASectionView)
{
    displayer->ShowPoints = false;
    const std::int32_t a = Point(100, 100), b = Point(300, 300);
    TCurveRecord r{};
    r.Point1 = a, r.Point2 = b;
    r.AxisSlot1 = 0, r.AxisSlot2 = 1;
    r.H.Style = 1;
    r.H.Layer = static_cast<std::int16_t>(model->FLayerManager->CurrentLayerSet());
    model->SetAxes(3, 4);
    displayer->DrawEntity(ekCurve, &r, true, false, 0);
    const auto s = Segments();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].x1, 100);
    EXPECT_NEAR(s[0].x2, 300, 1);
}

TEST_F(EntityDisplayerTest, SelectionAndHighlightChooseColourWidthAndTheCacheKey)
{
    TLineStyleRec style{};
    GetLineStyle(1, style);
    struct Case {
        std::uint8_t flags;
        int colour;
    };
    for (const Case& c : {Case{0, 2}, Case{0x10, 3}, Case{0x22, 17}, Case{0x20, 2}, Case{0x02, 2}})
        EXPECT_EQ(displayer->SetLineStyle(1, c.flags), c.colour) << int(c.flags);
    // A highlighted entity whose style is colour 3 takes the selection colour.
    style.Colour = 3;
    PutLineStyle(1, style);
    LineStyleTable().CacheNumber = 0;
    EXPECT_EQ(displayer->SetLineStyle(1, 0x10), 17);
}

TEST_F(EntityDisplayerTest, SelectedLinesTakeTheSelectionLineStyleOfTheDisplayOptions)
{
    TUDLTDisplayer* pen = displayer->FPen;
    ASSERT_NE(nullptr, pen);
    // The pen's line type of the continuous line.
    const int continuous = 1;
    // A line type table of four definitions (the continuous line and three patterns).
    const std::vector<TLineTypeDefinition> definitions(4);
    pen->FDefinitions = &definitions;
    // Without the option: continuous in the selection colour, twice as wide.
    EXPECT_EQ(displayer->SetLineStyle(1, 0x22), 17);
    EXPECT_EQ(pen->GetLineType(), continuous);
    // A dashed style of colour 9 as the selection line style draws exactly as the same style
    // would unselected.
    TLineStyleRec dashed{};
    dashed.LineType = 3;
    dashed.Colour = 9;
    dashed.PatternLength = {0, 20};
    dashed.PatternSize = {0, 2};
    PutLineStyle(2, dashed);
    LineStyleTable().Count = 2;
    LineStyleTable().CacheNumber = 0;
    EXPECT_EQ(displayer->SetLineStyle(2, 0), 9);
    const int dashType = pen->GetLineType();
    ASSERT_NE(dashType, continuous);
    displayer->SetLineStyle(1, 0);
    ASSERT_EQ(pen->GetLineType(), continuous);
    DisplaySeams().SelectionLineStyle = [&](TLineStyleRec& s) {
        s = dashed;
        return true;
    };
    EXPECT_EQ(displayer->SetLineStyle(1, 0x22), 9);
    EXPECT_EQ(pen->GetLineType(), dashType);
    EXPECT_DOUBLE_EQ(pen->PatternLength(), 20);
    EXPECT_DOUBLE_EQ(pen->PatternWidth(), 2);
    // Highlighting alone does not use it; an option that answers false falls back.
    EXPECT_EQ(displayer->SetLineStyle(1, 0x10), 3);
    DisplaySeams().SelectionLineStyle = [](TLineStyleRec&) { return false; };
    EXPECT_EQ(displayer->SetLineStyle(1, 0x22), 17);
    EXPECT_EQ(pen->GetLineType(), continuous);
    DisplaySeams().SelectionLineStyle = nullptr;
    pen->FDefinitions = nullptr;
}

TEST_F(EntityDisplayerTest, PatternsBelowFivePixelsDrawSolid)
{
    TDQMSize small{2, 4.9}, legible{2, 5.5}, world{0, 20};
    EXPECT_TRUE(displayer->IsBelowLegibleSize(small));
    EXPECT_FALSE(displayer->IsBelowLegibleSize(legible));
    EXPECT_FALSE(displayer->IsBelowLegibleSize(world));
    surface.SetWindow(0, 0, 4000, 4000, 0);
    EXPECT_TRUE(displayer->IsBelowLegibleSize(world));
}

}  // namespace
