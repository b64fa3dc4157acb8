// Drawing by style and by layer: line types and symbols by name, how an entity's style and colour
// are found, and a plan drawn by style through a view onto the raster backend.
#include "PlanProject.h"
#include "framework/plan/tests/DrawnView.h"

#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tColourLib.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "base/graphics/tGlyph.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/SysColor.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

using CoreQuastel::C2DCoord;

namespace {

// Checks how names lead to patterns and colours, how a drawer turns an entity into a resolved
// style, and how the result looks as pixels. Small helpers build styles and entities; the styles
// are stored in libraries, layers refer to them by id, and a tByStyleDrawer loads these tables
// before it resolves anything. Sizes are in paper millimetres for dimension space 1 and in ground
// metres for 2. The last test draws a whole plan with the same parts and compares it with a stored
// image.
tLineStyle StyleLine(const char* name, const char* linetype, std::int32_t colour, double length, double width,
                     std::int32_t space = 1)
{
    tLineStyle s;
    s.SetName(name);
    s.linetype = linetype;
    s.SetColour(colour);
    s.length = length;
    s.width = width;
    s.SetDimensionSpace(space);
    return s;
}

tPointStyle StylePoint(const char* name, const char* symbol, std::int32_t colour, double diameter,
                       std::int32_t space = 1, double rotation = 0)
{
    tPointStyle s;
    s.SetName(name);
    s.symbol = symbol;
    s.SetColour(colour);
    s.diameter = diameter;
    s.rotation = rotation;
    s.SetDimensionSpace(space);
    return s;
}

// With the default colour the entity takes its style's colour; any other value passed here
// replaces that colour and leaves the rest of the style in force.
tQuastelEntity StyledEntity(tQuastelEntity::Kind kind, std::int32_t layer, std::int32_t style,
                            std::vector<C2DCoord> coords, std::uint32_t colour = tQuastelEntity::kByStyle)
{
    tQuastelEntity e;
    e.kind = kind;
    e.layer = layer;
    e.style = style;
    e.coords = std::move(coords);
    e.colour = colour;
    return e;
}

} // namespace

TEST(StylesTest, LineTypesAndSymbolsAreFoundByName)
{
    struct Case {
        const char* name;
        std::int32_t linetype;
        std::int32_t symbol;
    };
    // Case is ignored but a trailing space is not: "DASH DOT" is found, "Dashed " is not. Line
    // types and symbols are separate lists, so "Circle" is symbol 2 and no line type. Id 0 means
    // not found, and a null pattern goes with it.
    const Case cases[] = {
        {"Continuous", 1, 0}, {"Dashed", 2, 0},  {"DASH DOT", 4, 0},        {"Circle", 0, 2},
        {"circle cross", 0, 10}, {"", 0, 0},     {"Dashed ", 0, 0},         {"Nothing", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tLinetypeLib::LinetypeID(c.name), c.linetype) << c.name;
        EXPECT_EQ(tLinetypeLib::Pattern(c.name) != nullptr, c.linetype != 0) << c.name;
        EXPECT_EQ(tSymbolPatternLib::PatternID(c.name), c.symbol) << c.name;
        EXPECT_EQ(tSymbolPatternLib::Pattern(c.name) != nullptr, c.symbol != 0) << c.name;
    }
    // Names by index 0 to Count() - 1 answer their own ids; outside the list there is none.
    for (int i = 0; i < tLinetypeLib::Count(); ++i) EXPECT_EQ(tLinetypeLib::LinetypeID(tLinetypeLib::Name(i)), i + 1);
    for (int i = 0; i < tSymbolPatternLib::Count(); ++i)
        EXPECT_EQ(tSymbolPatternLib::PatternID(tSymbolPatternLib::Name(i)), i + 1);
    EXPECT_EQ(tLinetypeLib::Name(-1), "");
    EXPECT_EQ(tLinetypeLib::Name(tLinetypeLib::Count()), "");
    EXPECT_EQ(tSymbolPatternLib::Name(tSymbolPatternLib::Count()), "");
    // Ids start at 1, so id 0 has no pattern, although index 0 has a name.
    EXPECT_EQ(tLinetypeLib::PatternOf(0), nullptr);

    // What the style dialogs read of a pattern: a continuous line has no length, symbols scale.
    EXPECT_EQ(tLinetypeLib::Pattern("Continuous")->kind, 1);
    EXPECT_NE(tLinetypeLib::Pattern("Dashed")->kind, 1);
    EXPECT_NE(tSymbolPatternLib::Pattern("Triangle")->scalable, 0);
    EXPECT_FALSE(tSymbolPatternLib::Pattern("Dot")->IsEmpty());

    // A style answers the id of the pattern it names.
    EXPECT_EQ(StyleLine("a", "long dash", 0, 1, 0).LinetypeID(), 6);
    // A style may name a line type that does not exist: it keeps the name and answers id 0.
    EXPECT_EQ(StyleLine("a", "gone", 0, 1, 0).LinetypeID(), 0);
    EXPECT_EQ(StylePoint("b", "Square", 0, 1).SymbolID(), 6);
}

TEST(StylesTest, ColoursAreNamed)
{
    struct Case {
        const char* name;
        std::uint32_t value; // 0x00BBGGRR
    };
    // Blue is in the high byte and red in the low one, so "red" is 0x0000FF and "Dark Blue" is
    // 0x800000.
    for (const Case& c : {Case{"Black", 0x000000}, Case{"red", 0x0000FF}, Case{"Dark Blue", 0x800000},
                          Case{"DARK YELLOW", 0x008080}, Case{"Light Grey", 0xC0C0C0}})
        EXPECT_EQ(tColourLib::ColourID(c.name), c.value) << c.name;
    // Other names: the scheme's text colour, resolved when drawn.
    EXPECT_TRUE(tColourLib::IsSystemColour(tColourLib::ColourID("Chartreuse")));
    EXPECT_EQ(tColourLib::Resolve(tColourLib::ColourID("")), GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFFu);
}

// The order of choice is the entity's own style, then its layer's style for that kind of entity,
// then none. A style id that is not found counts as no own style. Colour is chosen separately: the
// entity's own colour first, then the style's, then the foreground.
TEST(StylesTest, EntitiesTakeTheirOwnStyleOrTheirLayersAndTheStylesColour)
{
    PlanProject project;
    tLayerNameLib layers;
    tPointStyleLib points;
    tLineStyleLib lines;
    tTextStyleLib texts;

    tLineStyle fence = StyleLine("Fence", "Dashed", 0x0000FF, 2, 0.5);
    tLineStyle wall = StyleLine("Wall", "Continuous", 0x00FF00, 0, 0.2, 2);
    tLineStyle gone = StyleLine("Gone", "No Such Type", 0x112233, 1, 0.3);
    // The styles are stored before anything below asks for their ID(), because layers and entities
    // refer to them by id alone.
    ASSERT_TRUE(lines.Store(fence));
    ASSERT_TRUE(lines.Store(wall));
    ASSERT_TRUE(lines.Store(gone));
    tPointStyle tree = StylePoint("Tree", "Circle", 0x008000, 2.5);
    tPointStyle peg = StylePoint("Peg", "Cross", 0x808080, 0.4, 2, 0.5);
    ASSERT_TRUE(points.Store(tree));
    ASSERT_TRUE(points.Store(peg));
    tTextStyle label;
    label.SetName("Label");
    label.font = "DejaVu Sans";
    label.height = 3;
    label.bold = true;
    label.SetColour(0x400000);
    ASSERT_TRUE(texts.Store(label));
    // The ids go in the order point, line, text; each kind of entity looks only at its own one of
    // the three.
    const std::int32_t fences = layers.Add("Fences", tree.ID(), fence.ID(), label.ID());
    const std::int32_t bare = layers.Add("Bare");
    ASSERT_GT(fences, 0);
    ASSERT_GT(bare, 0);

    tByStyleDrawer drawer(&layers, &points, &lines, &texts);
    // Resolve works from what Load has read, so the tables must be filled before this call.
    drawer.Load();
    const double scale = 500;
    const std::uint32_t foreground = 0x123456;
    const C2DCoord at{1, 1};
    using K = tQuastelEntity;
    using R = tResolvedStyle;
    struct Case {
        const char* what;
        tQuastelEntity entity;
        R::Source source;
        std::int32_t styleID;
        std::uint32_t colour;
        const tGlyph* pattern;   // line type for line work, symbol for points
        double size;             // metres per pattern unit, symbol diameter or text height
        double penWidth;
    };
    const tGlyph* dashed = tLinetypeLib::Pattern("Dashed");
    const tGlyph* continuous = tLinetypeLib::Pattern("Continuous");
    // Paper sizes become metres as size * scale / 1000: at 1:500 the fence's length 2 gives 1.0
    // and its width 0.5 gives 0.25. Ground sizes ignore the scale, so the wall's width stays 0.2.
    // The wall's length is 0, and its pattern size is still expected to be 1.0.
    const Case cases[] = {
        {"line by layer", StyledEntity(K::Line, fences, K::kByLayer, {at, at}), R::LayerStyle, fence.ID(), 0x0000FF, dashed,
         2 * scale / 1000, 0.5 * scale / 1000},
        {"polyline with its own ground-size style", StyledEntity(K::Polyline, fences, wall.ID(), {at, at}), R::OwnStyle,
         wall.ID(), 0x00FF00, continuous, 1.0, 0.2},
        {"arc by layer with its own colour", StyledEntity(K::Arc, fences, K::kByLayer, {at, at, at}, 0xAA00AA),
         R::LayerStyle, fence.ID(), 0xAA00AA, dashed, 1.0, 0.25},
        {"a style that is gone falls back to the layer's", StyledEntity(K::Bezier, fences, 9999, {at}), R::LayerStyle,
         fence.ID(), 0x0000FF, dashed, 1.0, 0.25},
        {"a line type that is gone draws continuous", StyledEntity(K::Line, bare, gone.ID(), {at, at}), R::OwnStyle,
         gone.ID(), 0x112233, nullptr, 0.5, 0.15},
        {"by layer on a layer without styles", StyledEntity(K::Line, bare, K::kByLayer, {at, at}), R::NoStyle, 0,
         foreground, nullptr, 0, 0},
        {"on no layer", StyledEntity(K::Line, 0, K::kByLayer, {at, at}, 0x0A0B0C), R::NoStyle, 0, 0x0A0B0C, nullptr, 0, 0},
        {"point by layer in paper size", StyledEntity(K::Point, fences, K::kByLayer, {at}), R::LayerStyle, tree.ID(),
         0x008000, tSymbolPatternLib::Pattern("Circle"), 2.5 * scale / 1000, 0},
        {"point with its own ground-size style", StyledEntity(K::Point, bare, peg.ID(), {at}), R::OwnStyle, peg.ID(),
         0x808080, tSymbolPatternLib::Pattern("Cross"), 0.4, 0},
        {"text by layer", StyledEntity(K::Text, fences, K::kByLayer, {at}), R::LayerStyle, label.ID(), 0x400000, nullptr,
         3 * scale / 1000, 0},
    };
    for (const Case& c : cases) {
        const R r = drawer.Resolve(c.entity, scale, foreground);
        EXPECT_EQ(r.source, c.source) << c.what;
        EXPECT_EQ(r.styleID, c.styleID) << c.what;
        EXPECT_EQ(r.colour, c.colour) << c.what;
        if (c.entity.kind == K::Point) {
            // Patterns are compared by address, so the library has to answer the same glyph object
            // on each lookup of a name.
            EXPECT_EQ(r.symbol, c.pattern) << c.what;
            EXPECT_DOUBLE_EQ(r.diameter, c.size) << c.what;
        } else if (c.entity.kind == K::Text) {
            EXPECT_DOUBLE_EQ(r.textHeight, c.size) << c.what;
        } else {
            EXPECT_EQ(r.linetype, c.pattern) << c.what;
            // Without a style only the line type is compared; the zero sizes in those rows are not
            // checked.
            if (c.source != R::NoStyle) {
                EXPECT_DOUBLE_EQ(r.metresPerPatternMillimetre, c.size) << c.what;
                EXPECT_DOUBLE_EQ(r.penWidth, c.penWidth) << c.what;
            }
        }
    }
    // The ground-size peg keeps its rotation; the label its font.
    EXPECT_DOUBLE_EQ(drawer.Resolve(StyledEntity(K::Point, bare, peg.ID(), {at}), scale, 0).rotation, 0.5);
    const R text = drawer.Resolve(StyledEntity(K::Text, fences, K::kByLayer, {at}), scale, 0);
    EXPECT_EQ(text.font, "DejaVu Sans");
    EXPECT_TRUE(text.bold);

    // Changes to the tables show from the next load (each drawing pass loads).
    ASSERT_TRUE(layers.Add("Walls", 0, wall.ID(), 0) > 0);
    const std::int32_t walls = layers.Handle("Walls");
    // The layer was added after the last Load, so the drawer does not know it yet and finds no
    // style. The same entity resolves to the wall style once Load has run again.
    EXPECT_EQ(drawer.Resolve(StyledEntity(K::Line, walls, K::kByLayer, {at, at}), scale, 0).source, R::NoStyle);
    drawer.Load();
    EXPECT_EQ(drawer.Resolve(StyledEntity(K::Line, walls, K::kByLayer, {at, at}), scale, 0).styleID, wall.ID());
}

TEST(StylesTest, StyleNamesComeInTableOrderOrSortedAndAreAppended)
{
    PlanProject project;
    tLineStyleLib lines;
    for (const char* name : {"kerb", "Boundary", "Centre line"}) {
        tLineStyle s = StyleLine(name, "Continuous", 0, 1, 0);
        ASSERT_TRUE(lines.Store(s));
    }
    std::vector<std::string> names{"kept"};
    // Answers how many names were added, not the size of the list: 3 here, although "kept" makes
    // it 4 long. The last argument chooses table order (0) or sorted order (1).
    EXPECT_EQ(tEntityStyleLibNamesEnumerator::Names(lines, names, 0), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "kerb", "Boundary", "Centre line"}));
    names.clear();
    EXPECT_EQ(tEntityStyleLibNamesEnumerator::Names(lines, names, 1), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"Boundary", "Centre line", "kerb"}));
    tTextStyleLib texts;
    names.clear();
    EXPECT_EQ(tEntityStyleLibNamesEnumerator::Names(texts, names, 1), 0);
    EXPECT_TRUE(names.empty());
}

namespace {

// The stored image has exactly this size, so changing either number means writing that image
// again.
constexpr int kStyleWidth = 240;
constexpr int kStyleHeight = 180;

// A small site drawn by style: a dashed parcel boundary two pixels wide by layer, kerb arcs and a
// Bezier kerb in dash-dot, a clockwise centre-line arc, a dashed line leaving the view, station
// symbols by layer, trees in ground size and a filled pit mark.
std::shared_ptr<Bitmap> DrawStyledPlan()
{
    PlanProject project;
    tLayerNameLib layers;
    tPointStyleLib points;
    tLineStyleLib lines;
    tTextStyleLib texts;
    // At 1:500 the width 0.5 is 0.25 m on the ground, and a pixel covers about 0.13 m, which gives
    // the two pixels.
    tLineStyle bdy = StyleLine("Bdy", "Dashed", 0x0000C8, 1, 0.5);
    tLineStyle kerb = StyleLine("Kerb", "Dash Dot", 0xC80000, 0.5, 0);
    tLineStyle centre = StyleLine("Centre", "Continuous", 0x008C00, 0, 0);
    tPointStyle stn = StylePoint("Stn", "Control Point", 0x000080, 3);
    // In ground size, so the tree is 1.2 m across at every scale, while the station's 3 mm comes
    // to 1.5 m at 1:500.
    tPointStyle tree = StylePoint("Tree", "Circle Cross", 0x006400, 1.2, 2);
    // Turned 45 degrees counter-clockwise: the style holds the turn clockwise.
    tPointStyle pit = StylePoint("Pit", "Filled Triangle", 0x404040, 2, 1, 7 * 3.14159265358979 / 4);
    for (tEntityStyle* s : std::initializer_list<tEntityStyle*>{&bdy, &kerb, &centre})
        EXPECT_TRUE(lines.Store(*s));
    for (tEntityStyle* s : std::initializer_list<tEntityStyle*>{&stn, &tree, &pit})
        EXPECT_TRUE(points.Store(*s));
    const std::int32_t boundary = layers.Add("Boundary", 0, bdy.ID(), 0);
    const std::int32_t kerbs = layers.Add("Kerbs", 0, kerb.ID(), 0);
    const std::int32_t stations = layers.Add("Stations", stn.ID(), 0, 0);

    using K = tQuastelEntity;
    tDorxQuastelDrawing model;
    model.AddEntity(StyledEntity(K::Polyline, boundary, K::kByLayer,
                                 {{488, 490}, {512, 490}, {512, 508}, {488, 508}, {488, 490}}));
    // Arc points are start, end, centre. This one has radius 6 and runs counter-clockwise from
    // east to west, so it is the upper half.
    model.AddEntity(StyledEntity(K::Arc, kerbs, K::kByLayer, {{506, 499}, {494, 499}, {500, 499}}));
    // Also runs from east to west, but the flag set below makes it clockwise, which gives the
    // lower half. Its own style wins over the kerb style of its layer.
    tQuastelEntity cw = StyledEntity(K::Arc, kerbs, centre.ID(), {{497, 495}, {491, 495}, {494, 495}});
    cw.flags |= K::ClockwiseArc;
    model.AddEntity(cw);
    // Seven points make two cubic pieces that share the fourth point, (502, 502). A further piece
    // would need three more points. The colour passed here replaces the kerb colour.
    model.AddEntity(StyledEntity(K::Bezier, kerbs, K::kByLayer,
                                 {{490, 502}, {494, 508}, {498, 496}, {502, 502}, {506, 508}, {510, 496}, {511, 504}},
                                 0x800080));
    // Ends at (530, 520), beyond the view's edge, so the dashes are also tested where the line is
    // cut off.
    model.AddEntity(StyledEntity(K::Line, kerbs, bdy.ID(), {{495, 494}, {530, 520}}));
    model.AddEntity(StyledEntity(K::Point, stations, K::kByLayer, {{490, 492}}));
    model.AddEntity(StyledEntity(K::Point, stations, K::kByLayer, {{510, 506}}));
    model.AddEntity(StyledEntity(K::Point, stations, tree.ID(), {{496, 504}}));
    model.AddEntity(StyledEntity(K::Point, stations, tree.ID(), {{504, 494}}));
    model.AddEntity(StyledEntity(K::Point, stations, pit.ID(), {{505, 491.5}}));

    tByStyleDrawer drawer(&layers, &points, &lines, &texts);
    // No Load is needed here, as each drawing pass loads. The drawer and libraries are locals that
    // the model and view reach through pointers, so the drawing must be finished before this
    // function returns; only the bitmap outlives it.
    model.SetEntityDrawer(&drawer);
    tSurveyPlanView view(&model, &layers);
    return DrawnView(view, 500, 500, 500, kStyleWidth, kStyleHeight);
}

} // namespace

TEST(StylesTest, APlanDrawnByStyleMatchesTheGoldenImage)
{
    const std::shared_ptr<Bitmap> drawn = DrawStyledPlan();
    const std::string golden = std::string(SUITE_TEST_DATA) + "/plan-styles.png";
    // With the variable set and not empty, the drawing first replaces the stored image, so the
    // comparison below is then made against the file just written.
    if (const char* update = std::getenv("SUITE_UPDATE_GOLDEN"); update && *update) {
        ASSERT_TRUE(gdi::WritePng(*drawn, golden));
    }
    cairo_surface_t* s = cairo_image_surface_create_from_png(golden.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << golden;
    ASSERT_EQ(cairo_image_surface_get_width(s), kStyleWidth);
    ASSERT_EQ(cairo_image_surface_get_height(s), kStyleHeight);
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int differing = 0;
    std::map<std::uint32_t, int> inks;
    for (int y = 0; y < kStyleHeight; ++y) {
        for (int x = 0; x < kStyleWidth; ++x) {
            // A row takes stride bytes, which can be more than 4 * width, so the offset has to use
            // the stride. The mask drops the top byte, which holds no colour, and leaves red,
            // green and blue to compare.
            const std::uint32_t want = *reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x) & 0xFFFFFF;
            const std::uint32_t got = drawn->Pixel(x, y) & 0xFFFFFF;
            differing += want != got;
            // A colour seen for the first time starts from 0. One that was never drawn also reads
            // as 0 in the check below and fails it.
            ++inks[got];
        }
    }
    cairo_surface_destroy(s);
    // Up to 10 of the 43200 pixels may differ.
    EXPECT_LE(differing, 10);
    // Every style's colour shows (the raster holds 0x00RRGGBB; styles name 0x00BBGGRR).
    for (std::uint32_t rgb : {0xC80000u, 0x0000C8u, 0x008C00u, 0x800080u, 0x800000u, 0x006400u, 0x404040u})
        EXPECT_GT(inks[rgb], 5) << std::hex << rgb;

    // A second opinion from ImageMagick, skipped when no compare program is on the path.
    if (std::system("command -v compare >/dev/null 2>&1") == 0) {
        suite_testing::TempDir dir;
        const std::string actual = dir.file("actual.png");
        ASSERT_TRUE(gdi::WritePng(*drawn, actual));
        // The AE metric is the number of differing pixels. The program writes it to stderr, hence
        // the redirection into the pipe, and null: discards the difference image.
        const std::string cmd = "compare -metric AE '" + golden + "' '" + actual + "' null: 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[64] = {};
        // One byte less than the buffer is read, so the zero-filled array stays terminated for the
        // failure message.
        const size_t n = fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        // atof takes the number at the start of the output and ignores whatever text follows it.
        // The limit is the same 10 pixels as above.
        EXPECT_LE(std::atof(std::string(buf, n).c_str()), 10.0) << buf;
    }
}
