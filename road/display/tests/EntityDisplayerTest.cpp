// The entity displayer on a recording surface: lines, reversed lines, rays to the window edge,
// full-circle arcs, curves as chords in section views, hidden layers, erase mode and the
// selection looks, and symbols drawn through the points their style names.
#include "road/display/tests/DisplayTest.h"

#include "road/display/CurveDisplayer.h"
#include "road/display/DQM.h"
#include "road/display/DisplaySeams.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/PagedArray.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cstdio>

namespace {

// Both ends are window pixels, with y counted down from the top edge, so a point further north has
// the smaller y.
struct Seg {
    int x1, y1, x2, y2;
};

// Fixture for tests that draw a record and read back the canvas calls. The window is laid out so
// that one world unit is one pixel: world (100, 100) comes out at pixel (100, 300), because y runs
// the other way.
class EntityDisplayerTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetStyleTables();
        // Style 1 is the single line style in the table, continuous and of colour 2. Records built
        // here must name it or add another, raising Count as they do so.
        ASSERT_TRUE(PagedArrayCreate(LineStyleTable().Handle, 10, LineStyleRecordSize, "DQMINIT:2"));
        TLineStyleRec solid{};
        solid.LineType = 1;
        solid.Colour = 2;
        solid.PatternLength = {0, 10};
        solid.PatternSize = {0, 1};
        PutLineStyle(1, solid);
        LineStyleTable().Count = 1;
        // 401 pixels, numbered 0 to 400, cover 400 world units with both window edges included,
        // which keeps the scale at one unit a pixel.
        surface.ResizeTo(401, 401);
        display.SetMapView(&surface);
        model = std::make_unique<TDQM>(&surface, &display);
        surface.SetWindow(0, 0, 400, 400, 0);
        surface.BatchDrawing = true;
        // The canvas belongs to the recorder, which is declared last and so is destroyed before
        // the surface. TearDown therefore takes the pointer back first.
        surface.DrawCanvas = &record.canvas;
        // Borrowed from the model and dead once the model is reset. The static_cast does no check,
        // so the model has to hold a TEntityDisplayer here.
        displayer = static_cast<TEntityDisplayer*>(model->FEntityDisplayer.get());
        model->FLayerManager->SetCurrentLayer(DefaultLayerName(), true);
    }
    void TearDown() override
    {
        surface.DrawCanvas = nullptr;
        // The model was given pointers to the surface and the display, so it goes while both still
        // exist, and before the line style table is freed.
        model.reset();
        PagedArrayFree(LineStyleTable().Handle);
        ResetStyleTables();
        ResetCurrentStyles();
        DisplayTest::TearDown();
    }
    // Stores a point and returns the id the store wrote back into the record. Coordinates 3 and 4
    // repeat x and y, so a view along axes 3 and 4 shows the point at the same pixel as the plan
    // view does.
    std::int32_t Point(double x, double y, double h = 0)
    {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = x, p.Coords[1] = y, p.Coords[2] = h, p.Coords[3] = x, p.Coords[4] = y;
        std::int32_t out = 0;
        EXPECT_EQ(model->FEntityManager->AddEntity(ekPoint, &p, out), arStored);
        return p.Id;
    }
    // Builds a line record without storing it; tests hand it straight to DrawEntity. The layer set
    // has to be filled in by hand, since AddEntity never sees this record. Bit 0 of the flags
    // reverses the line.
    TLineRecord Line(std::int32_t a, std::int32_t b, std::uint8_t flags = 0)
    {
        TLineRecord l{};
        l.Point1 = a, l.Point2 = b;
        l.H.Style = 1;
        l.H.Flags = flags;
        l.H.Layer = static_cast<std::int16_t>(model->FLayerManager->CurrentLayerSet());
        return l;
    }
    // Reads the first segment of each recorded Polyline call. A call with fewer than two points
    // fails the count of four and is dropped. Text after the second point is ignored here, though
    // the erase test compares the whole string.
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
    // Point marks stay off so that the recording holds the line alone and the segment count means
    // something.
    displayer->ShowPoints = false;
    const std::int32_t a = Point(100, 100), b = Point(300, 100);
    TLineRecord l = Line(a, b);
    displayer->DrawEntity(ekLine, &l, true, false, 0);
    auto s = Segments();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].x1, 100);
    EXPECT_NEAR(s[0].x2, 300, 1);
    record.Clear();
    // The record still names a first and b second; the flag alone makes the segment run from 300
    // back to 100.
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
    // AddCadPoint keeps the layers the record brings and refuses one that has none, so they are
    // set before the call.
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
    // One id below the single CAD point stored, so no point answers to it and the whole line is
    // left out, not just one end.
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
    // The recorded text holds more than coordinates. The same line is drawn again below, so a
    // difference between the two strings can come only from the look, here the page colour against
    // colour 2.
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

// Directions are degrees clockwise from north. At 45 the ray from (200, 100) climbs 200 units
// while going 200 east and leaves at world (400, 300), which is pixel (400, 100). At 0 it leaves
// straight up at pixel (200, 0).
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
        // The ray is drawn from its far end towards its point, possibly in several pieces. That is
        // why the start of the first segment and the end of the last one are compared; the point
        // itself lies at pixel (200, 300).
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
    // Equal ends could also mean a sweep of nothing. The box measured below tells the two apart: a
    // radius of 100 about (200, 200) has to reach from 100 to 300 both ways.
    arc.Point1 = arc.Point2 = p;
    arc.Centre = c;
    arc.H.Style = 1;
    arc.H.Layer = static_cast<std::int16_t>(model->FLayerManager->CurrentLayerSet());
    displayer->DrawEntity(ekArc, &arc, true, false, 0);
    const auto s = Segments();
    ASSERT_FALSE(s.empty());
    // The limits start inside out, so the first segment sets all four and an empty default cannot
    // pass for a circle.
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
    // Slots 0 and 1 mark the curve as made in plan. Once the view turns to axes 3 and 4 these no
    // longer match, and one straight segment between the end points is expected in place of the
    // curve.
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
    // Flag 0x10 gives colour 3 and 0x22 gives the selection colour 17. Bits 0x20 and 0x02 each do
    // nothing alone, so the line keeps its own colour 2.
    for (const Case& c : {Case{0, 2}, Case{0x10, 3}, Case{0x22, 17}, Case{0x20, 2}, Case{0x02, 2}})
        EXPECT_EQ(displayer->SetLineStyle(1, c.flags), c.colour) << int(c.flags);
    // A highlighted entity whose style is colour 3 takes the selection colour.
    style.Colour = 3;
    PutLineStyle(1, style);
    // With the cached number at zero, no earlier lookup of style 1 can stand in for the record
    // just written.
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
    // The pen keeps a pointer to this local vector, so it is set back to null at the end of the
    // test, before the vector goes.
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
    // Drawn unselected first, to learn which pen line type the dashed style leads to. The test
    // then compares against that value and need not assume the number.
    EXPECT_EQ(displayer->SetLineStyle(2, 0), 9);
    const int dashType = pen->GetLineType();
    ASSERT_NE(dashType, continuous);
    // Puts the pen back to continuous, so that finding the dash type after the next selected line
    // cannot be a leftover of this one.
    displayer->SetLineStyle(1, 0);
    ASSERT_EQ(pen->GetLineType(), continuous);
    // The seam is global and the lambda refers to the local style, so it must be cleared before
    // the test returns. Answering true means that the style passed in has been filled.
    DisplaySeams().SelectionLineStyle = [&](TLineStyleRec& s) {
        s = dashed;
        return true;
    };
    EXPECT_EQ(displayer->SetLineStyle(1, 0x22), 9);
    EXPECT_EQ(pen->GetLineType(), dashType);
    // Length 20 and width 2 are the figures of the dashed style; style 1 would have given 10 and
    // 1.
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
    // The first number is the unit: 2 for pixels, 0 for world units. At one unit a pixel, 20 units
    // make 20 pixels and are legible. In the 4000 unit window a pixel covers about ten units, so
    // the same 20 shrink to about 2 pixels and fall below five.
    TDQMSize small{2, 4.9}, legible{2, 5.5}, world{0, 20};
    EXPECT_TRUE(displayer->IsBelowLegibleSize(small));
    EXPECT_FALSE(displayer->IsBelowLegibleSize(legible));
    EXPECT_FALSE(displayer->IsBelowLegibleSize(world));
    surface.SetWindow(0, 0, 4000, 4000, 0);
    EXPECT_TRUE(displayer->IsBelowLegibleSize(world));
}

// Points whose style is a symbol drawn through two or three points: the symbol is fitted to the
// points the style names, whichever of them is drawn.
class MultiPointSymbolTest : public EntityDisplayerTest {
protected:
    void SetUp() override
    {
        EntityDisplayerTest::SetUp();
        ASSERT_TRUE(CreateSymbolAndPatternTables());
        // A line from reference point 1 to 2; lines from 1 to 2 and from 2 to 3.
        const std::string file = "h\nh\nS DOT\n1\n50 50\n1\nA 53 50 53 50 50 50 360\n-\n"
                                 "S TWO\n2\n0 0\n100 0\n1\nL 0 0 100 0\n-\n"
                                 "S THREE\n3\n0 0\n100 0\n0 100\n2\nL 0 0 100 0\nL 100 0 0 100\n-\n"
                                 "S BAR\n1\n0 0\n1\nL -50 0 50 0\n-\n";
        // Symbols are numbered by their place in the file: DOT is 1, TWO is 2, THREE is 3 and BAR
        // is 4. The styles below refer to them by these numbers, so the order in the text matters.
        ASSERT_EQ(4, LoadSymbolFile(dir.write("SYMBOLS.DAT", file)).Loaded);
        ASSERT_TRUE(PagedArrayCreate(PointStyleTable().Handle, 10, PointStyleRecordSize, "DQMINIT:1"));
        // Style 1, the dot, becomes the default point style, and so the look a point falls back to
        // when its symbol cannot be fitted.
        TDefaultStyles defaults;
        defaults.point = 1;
        SetDefaultStyles(defaults);
        TPointStyleRec dot{};
        dot.Symbol = 1;
        dot.SymbolSize = {0, 1};
        dot.Colour = 2;
        PutPointStyle(1, dot);
        PointStyleTable().Count = 1;
        a = Point(100, 100), b = Point(300, 100), c = Point(100, 300);
        unplaced = Point(200, 200);
        TPointRecord p;
        model->FEntityManager->GetPointRecord(unplaced, p);
        // The point is stored with a good position first and loses its north afterwards, so its id
        // is live although it cannot be placed.
        p.Coords[1] = NullValue;
        model->FEntityManager->PutPointRecord(unplaced, p);
    }
    void TearDown() override
    {
        PagedArrayFree(PointStyleTable().Handle);
        FreeSymbolsAndPatterns();
        EntityDisplayerTest::TearDown();
    }
    // Appends a new style and returns its number; the dot holds 1, so the first call gives 2. Ids
    // not supplied stay zero, which is how a style naming too few points is made.
    int Style(int symbol, std::vector<std::int32_t> ids)
    {
        TPointStyleRec r{};
        r.Symbol = static_cast<std::uint8_t>(symbol);
        r.SymbolSize = {0, 5};
        r.Colour = 4;
        for (std::size_t i = 0; i < ids.size(); ++i)
            r.PointIds[i] = ids[i];
        PutPointStyle(++PointStyleTable().Count, r);
        return PointStyleTable().Count;
    }
    // The style is set in a copy of the stored record, so the store keeps the point as it was and
    // one point can be drawn in several styles.
    void Draw(std::int32_t id, int style)
    {
        TPointRecord p;
        model->FEntityManager->GetPointRecord(id, p);
        p.H.Style = static_cast<decltype(p.H.Style)>(style);
        displayer->DrawEntity(ekPoint, &p, true, false, 0);
    }
    // The segments drawn, in world units (a pixel a unit, north up).
    std::vector<Seg> World() const
    {
        std::vector<Seg> out;
        for (const Seg& s : Segments())
            out.push_back({s.x1, 400 - s.y1, s.x2, 400 - s.y2});
        return out;
    }
    // Compares pair by pair, so the order of the segments and the direction of each count too. One
    // pixel of rounding is allowed at each end.
    static void ExpectSegments(const std::vector<Seg>& got, const std::vector<Seg>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].x1, want[i].x1, 1);
            EXPECT_NEAR(got[i].y1, want[i].y1, 1);
            EXPECT_NEAR(got[i].x2, want[i].x2, 1);
            EXPECT_NEAR(got[i].y2, want[i].y2, 1);
        }
    }
    suite_testing::TempDir dir;
    std::int32_t a = 0, b = 0, c = 0, unplaced = 0;
};

TEST_F(MultiPointSymbolTest, APointStylesValueTurnsItsSymbol)
{
    for (const double turn : {0.0, M_PI / 2}) {
        SCOPED_TRACE(turn);
        const int style = Style(4, {});
        TPointStyleRec r{};
        GetPointStyle(style, r);
        r.SymbolValue = turn;
        PutPointStyle(style, r);
        // The recording is not cleared between the two turns, so this count is where the new bar
        // starts.
        const std::size_t before = World().size();
        Draw(a, style);
        const std::vector<Seg> got = World();
        ASSERT_GT(got.size(), before);
        const Seg& bar = got[before];
        // The bar lies flat in the file. With no turn its width has to dominate, and after a
        // quarter turn, given in radians, its height does.
        const double dx = std::fabs(bar.x2 - bar.x1), dy = std::fabs(bar.y2 - bar.y1);
        if (turn == 0)
            EXPECT_GT(dx, 10 * dy);
        else
            EXPECT_GT(dy, 10 * dx);
    }
}

TEST_F(MultiPointSymbolTest, TheSymbolIsFittedToTheNamedPointsWhicheverOfThemIsDrawn)
{
    const int two = Style(2, {a, b}), three = Style(3, {a, b, c});
    for (const std::int32_t drawn : {a, b}) {
        SCOPED_TRACE(drawn);
        record.Clear();
        Draw(drawn, two);
        ExpectSegments(World(), {{100, 100, 300, 100}});
    }
    for (const std::int32_t drawn : {a, b, c}) {
        SCOPED_TRACE(drawn);
        record.Clear();
        Draw(drawn, three);
        // Points a, b and c stand at (100, 100), (300, 100) and (100, 300). The symbol's two lines
        // run from first to second and from second to third point, whichever of the three was
        // drawn.
        ExpectSegments(World(), {{100, 100, 300, 100}, {300, 100, 100, 300}});
    }
    // The drawn record stands for its own point: moved, the symbol follows it.
    record.Clear();
    TPointRecord p;
    model->FEntityManager->GetPointRecord(b, p);
    p.H.Style = static_cast<decltype(p.H.Style)>(two);
    // Only the copy is moved; the store still has b at north 100. An end at 200 shows that the
    // drawn record is used ahead of the stored one.
    p.Coords[1] = 200;
    displayer->DrawEntity(ekPoint, &p, true, false, 0);
    ExpectSegments(World(), {{100, 100, 300, 200}});
}

TEST_F(MultiPointSymbolTest, WithoutAllItsPointsThePointIsDrawnAloneInTheDefaultStyle)
{
    // A deleted or never made point, and a style naming too few.
    for (const int style : {Style(2, {a, 999}), Style(3, {a, b, -7}), Style(2, {a})}) {
        SCOPED_TRACE(style);
        record.Clear();
        Draw(a, style);
        EXPECT_TRUE(Segments().empty());
        EXPECT_EQ(record.Of("FillRect").size(), 1u) << "the default style's dot";
    }
}

TEST_F(MultiPointSymbolTest, APointThatCannotBePlacedDoesNotShiftTheNextSymbol)
{
    // The third point has no north: the symbol is not drawn, and the next one of the same symbol
    // still starts at its first point.
    const int broken = Style(3, {a, b, unplaced}), three = Style(3, {b, c, a});
    Draw(a, broken);
    EXPECT_TRUE(Segments().empty());
    Draw(c, three);
    // Style three names b, c, a in that order, so its lines run from (300, 100) to (100, 300) and
    // on to (100, 100). Points a and b left over from the failed symbol would have taken the first
    // two places.
    ExpectSegments(World(), {{300, 100, 100, 300}, {100, 300, 100, 100}});
}

}  // namespace
