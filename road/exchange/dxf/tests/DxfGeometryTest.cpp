// The DXF reader's entity conversion: shared points, polylines and their compression, polyface
// meshes, texts, and blocks with their inserts (cycles and deep nests included).
#include "road/exchange/dxf/tests/DxfTest.h"

#include <array>
#include <cmath>
#include <sstream>

using namespace dxftest;

namespace {


// Wraps entity and block text into a complete drawing, which the tests below load from memory into
// a recording target whose points, lines, arcs, texts and warnings they count. LwPolyline, Block
// and Insert write the pieces as group code and value pairs, and their results are simply
// concatenated, so the order of the text is the order of the drawing. The frame gives three layers
// and the text style LABELS, on which the cases rely; its header is empty, and the BLOCKS section
// is left out when no blocks are given. Each load uses its own TLoad, so nothing carries over
// between cases.
std::string Sketch(const std::string& entities, const std::string& blocks = std::string())
{
    return Groups({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},
                   {2, "LAYER"}, {70, "2"}}) +
           Layer("0", 7) + Layer("ROAD", 1) + Layer("KERB", 3) + Groups({{0, "ENDTAB"}}) +
           Groups({{0, "TABLE"}, {2, "STYLE"}, {70, "1"}, {0, "STYLE"}, {2, "LABELS"}, {3, "arialbd.ttf"}, {0, "ENDTAB"},
                   {0, "ENDSEC"}}) +
           (blocks.empty() ? std::string() : Groups({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + Groups({{0, "ENDSEC"}})) +
           Groups({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Groups({{0, "ENDSEC"}, {0, "EOF"}});
}

// A lightweight polyline of (x, y, bulge) vertices.
std::string LwPolyline(const std::vector<std::array<double, 3>>& v, bool closed, const std::string& layer = "ROAD")
{
    // Group 90 holds the vertex count and bit 1 of group 70 closes the polyline, so a closed one
    // needs no repeated first vertex.
    std::string s = "0\nLWPOLYLINE\n8\n" + layer + "\n90\n" + std::to_string(v.size()) + "\n70\n" + (closed ? "1" : "0") + "\n";
    for (const auto& p : v) {
        s += "10\n" + Num(p[0]) + "\n20\n" + Num(p[1]) + "\n";
        // A bulge belongs to the segment that starts at its vertex. Leaving out zero bulges means
        // the reader has to start each vertex at 0: with one carried over, the vertices (10, 0,
        // 0.04), (20, 0, 0) would bend the segment after 20 as well.
        if (p[2] != 0)
            s += "42\n" + Num(p[2]) + "\n";
    }
    return s;
}

// The entities are in block coordinates, and (bx, by) is the base point that lands on the
// insertion point. Flag 1 in group 70 marks an anonymous block.
std::string Block(const std::string& name, double bx, double by, const std::string& entities, int flags = 0)
{
    return Groups({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, std::to_string(flags)}, {10, Num(bx)}, {20, Num(by)}}) + entities +
           Groups({{0, "ENDBLK"}});
}

// Scales go to groups 41 and 42, the rotation to group 50 in degrees counter-clockwise. The same
// text serves in the entities section and inside another Block, which is how the nests and cycles
// are built.
std::string Insert(const std::string& block, const std::string& layer, double x, double y, double sx = 1, double sy = 1,
                   double rotation = 0)
{
    return Groups({{0, "INSERT"}, {2, block}, {8, layer}, {10, Num(x)}, {20, Num(y)}, {41, Num(sx)}, {42, Num(sy)},
                   {50, Num(rotation)}});
}

// The id is used directly as the index into the recorded points, so it must be that of a stored
// point; the -1 of a refused point must not get here.
const TRecPoint& P(const TRecordingTarget& t, std::int32_t id) { return t.points[static_cast<std::size_t>(id)]; }

} // namespace

TEST_F(DxfTest, PointsAreSharedOnOneLayerWithinHalfAMillimetre)
{
    struct Case {
        const char* what;
        std::string entities;
        std::size_t points;
    };
    // Two separate lines have four ends, so 3 means that one point was shared. The first case lies
    // 0.0004 by 0.0003 off, 0.0005 in a straight line; the second, at 0.0006, is just beyond. The
    // third meets exactly and still gets 4, as sharing stops at the layer.
    const Case cases[] = {
        {"meeting within 0.0005", Line("ROAD", 0, 0, 10, 0) + Line("ROAD", 10.0004, 0.0003, 20, 0), 3},
        {"meeting 0.0006 apart", Line("ROAD", 0, 0, 10, 0) + Line("ROAD", 10.0006, 0, 20, 0), 4},
        {"on two layers", Line("ROAD", 0, 0, 10, 0) + Line("KERB", 10, 0, 20, 0), 4},
        {"a zero-length line keeps its one point", Line("ROAD", 5, 5, 5, 5), 1},
    };
    for (const Case& c : cases) {
        TLoad load;
        ASSERT_TRUE(load.Bytes(Sketch(c.entities))) << c.what;
        EXPECT_EQ(load.target.points.size(), c.points) << c.what;
    }
}

TEST_F(DxfTest, EntitiesOutOfThePlanOrWithoutExtentAreDropped)
{
    struct Case {
        const char* what;
        std::string entities;
        std::size_t lines, arcs, points;
    };
    // The extrusion groups are appended to the LINE's own and so belong to it: the reader knows
    // that the line is out of the plan only after its coordinates. The repeated vertex, 0.00004
    // off the first, must add neither a fourth point nor a tiny closing line. Vertex flag 16 marks
    // a spline frame point, so (0, 0) joins (10, 0) directly. The LINE after the polyline on layer
    // NONE shows that its vertices are consumed with it.
    const Case cases[] = {
        {"extrusion (0, 0, -1)", Line("ROAD", 0, 0, 1, 1) + "210\n0\n220\n0\n230\n-1\n", 0, 0, 0},
        {"extrusion (0, 0, 1)", Line("ROAD", 0, 0, 1, 1) + "210\n0\n220\n0\n230\n1\n", 1, 0, 2},
        {"an arc of equal angles", Groups({{0, "ARC"}, {8, "ROAD"}, {10, "0"}, {20, "0"}, {40, "2"}, {50, "30"}, {51, "30"}}),
         0, 0, 0},
        {"a closed polyline repeating its first vertex",
         LwPolyline({{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}, {{0.00004, 0.00004, 0}}}, true), 3, 0, 3},
        {"a closed polyline", LwPolyline({{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}}, true), 3, 0, 3},
        {"a spline frame vertex", Groups({{0, "POLYLINE"}, {8, "ROAD"}, {66, "1"}, {70, "0"}, {0, "VERTEX"}, {8, "ROAD"},
                                          {10, "0"}, {20, "0"}, {0, "VERTEX"}, {8, "ROAD"}, {10, "5"}, {20, "5"}, {70, "16"},
                                          {0, "VERTEX"}, {8, "ROAD"}, {10, "10"}, {20, "0"}, {0, "SEQEND"}}),
         1, 0, 2},
        {"a polyline on an unknown layer", Groups({{0, "POLYLINE"}, {8, "NONE"}, {66, "1"}, {0, "VERTEX"}, {10, "0"},
                                                   {20, "0"}, {0, "SEQEND"}}) + Line("ROAD", 0, 0, 1, 0),
         1, 0, 2},
    };
    for (const Case& c : cases) {
        TLoad load;
        // Dropping an entity is no failure: the load still answers true.
        ASSERT_TRUE(load.Bytes(Sketch(c.entities))) << c.what;
        EXPECT_EQ(load.target.lines.size(), c.lines) << c.what;
        EXPECT_EQ(load.target.arcs.size(), c.arcs) << c.what;
        EXPECT_EQ(load.target.points.size(), c.points) << c.what;
    }
}

TEST_F(DxfTest, BulgesBecomeArcsAndCompressionStraightensShallowOnes)
{
    // A half circle bulge (1) from (0, 0) to (10, 0) turning clockwise (-1): centre (5, 0).
    {
        TLoad load;
        // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle, and a
        // negative sign turns it clockwise.
        ASSERT_TRUE(load.Bytes(Sketch(LwPolyline({{{0, 0, -1}}, {{10, 0, 0}}}, false))));
        ASSERT_EQ(load.target.arcs.size(), 1u);
        const TRecArc& a = load.target.arcs[0];
        EXPECT_TRUE(a.cw);
        EXPECT_NEAR(P(load.target, a.c).x, 5, 1e-9);
        EXPECT_NEAR(P(load.target, a.c).y, 0, 1e-8);
        // The centre is a point made by the reader and has no height, which NullValue says; a 0
        // would be a real height.
        EXPECT_EQ(P(load.target, a.c).z, vdxf::NullValue);
    }
    // Sagitta of a bulge g over chord c: g * c / 2. Chord 10: bulge 0.01 gives 0.05, 0.04 gives 0.2.
    struct Case {
        double bulge;
        std::size_t arcs;
    };
    // With a tolerance of 0.1 the sagitta of 0.05 is straightened and that of 0.2 stays an arc.
    // The bulge sits on the second vertex, so it bends only the piece from 10 to 20, with straight
    // pieces on both sides.
    for (const Case c : {Case{0.01, 0}, Case{0.04, 1}}) {
        TLoad load;
        ASSERT_TRUE(load.Bytes(Sketch(LwPolyline({{{0, 0, 0}}, {{10, 0, c.bulge}}, {{20, 0, 0}}, {{30, 0, 0}}}, false)), 1, 0.1));
        EXPECT_EQ(load.target.arcs.size(), c.arcs) << c.bulge;
        if (c.arcs == 0) {
            // One straight run of four points: its ends and the first split.
            ASSERT_EQ(load.target.lines.size(), 2u);
            EXPECT_EQ(P(load.target, load.target.lines[0].a).x, 0);
            EXPECT_EQ(P(load.target, load.target.lines[1].b).x, 30);
        }
    }
}

TEST_F(DxfTest, CompressionKeepsTheRunEndsAndTheFirstSplit)
{
    std::vector<std::array<double, 3>> v;
    for (int i = 0; i < 1000; ++i)
        v.push_back({{static_cast<double>(i), 0, 0}});
    TLoad load;
    // The last argument is the tolerance; above 0 it turns compression on. All the points lie on
    // one line, so what remains comes from how the runs are cut and not from the shape.
    ASSERT_TRUE(load.Bytes(Sketch(LwPolyline(v, false)), 1, 0.01));
    // Runs of 200 points sharing their ends: 0-199, 199-398, ...; each keeps its ends and the
    // point of the first split.
    const auto& t = load.target;
    ASSERT_FALSE(t.lines.empty());
    EXPECT_EQ(P(t, t.lines.front().a).x, 0);
    EXPECT_EQ(P(t, t.lines.back().b).x, 999);
    // Compares ids, not coordinates: neighbouring lines must use the same stored point, also where
    // one run ends and the next begins.
    for (std::size_t i = 1; i < t.lines.size(); ++i)
        EXPECT_EQ(t.lines[i].a, t.lines[i - 1].b) << i;
    // Six runs (the last of five points), two lines each.
    EXPECT_EQ(t.lines.size(), 12u);
    // Runs start every 199 points, so five of them reach 995 and the sixth holds 995 to 999. All
    // twelve lines still count as members of one polyline, so flushing a run must not end the
    // group.
    EXPECT_EQ(t.polylineMembers.back(), 12);

    // Without compression every vertex stays.
    TLoad plain;
    ASSERT_TRUE(plain.Bytes(Sketch(LwPolyline(v, false))));
    EXPECT_EQ(plain.target.lines.size(), 999u);
}

TEST_F(DxfTest, SegmentDistanceMeasuresFromTheNearerEndBeyondTheSegment)
{
    // The results are squared: 3 above the middle gives 9, while (13, 4) lies 3 past the end and 4
    // up, giving 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(vdxf::SegmentDistance2(5, 3, 0, 0, 10, 0), 9);
    EXPECT_DOUBLE_EQ(vdxf::SegmentDistance2(13, 4, 0, 0, 10, 0), 25);
    EXPECT_DOUBLE_EQ(vdxf::SegmentDistance2(-3, 4, 0, 0, 10, 0), 25);
    // A closed ring: distances from its one point.
    EXPECT_DOUBLE_EQ(vdxf::SegmentDistance2(3, 4, 0, 0, 0, 0), 25);
}

TEST_F(DxfTest, PolyfaceMeshEdges)
{
    // Flag 64 on the POLYLINE makes it a polyface mesh. Vertices flagged 192 (128 + 64) are
    // corners, those with 128 alone are faces whose groups 71 to 73 number the corners from 1. A
    // negative number hides the edge that starts there, so in -2, 3, 99 the edge from 2 to 3 is
    // hidden and the other two need corner 99.
    const std::string mesh =
        Groups({{0, "POLYLINE"}, {8, "ROAD"}, {66, "1"}, {70, "64"}, {71, "3"}, {72, "2"}, {0, "VERTEX"}, {8, "ROAD"},
                {10, "0"}, {20, "0"}, {30, "1"}, {70, "192"}, {0, "VERTEX"}, {8, "ROAD"}, {10, "10"}, {20, "0"}, {30, "1"},
                {70, "192"}, {0, "VERTEX"}, {8, "ROAD"}, {10, "0"}, {20, "10"}, {30, "1"}, {70, "192"}, {0, "VERTEX"},
                {8, "ROAD"}, {10, "0"}, {20, "0"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "3"}, {0, "VERTEX"}, {8, "ROAD"},
                {10, "0"}, {20, "0"}, {70, "128"}, {71, "-2"}, {72, "3"}, {73, "99"}, {0, "SEQEND"}});
    TLoad load;
    ASSERT_TRUE(load.Bytes(Sketch(mesh)));
    // Three edges of the first face; the second face's first edge is invisible and its
    // vertex 99 does not exist.
    EXPECT_EQ(load.target.lines.size(), 3u);
    EXPECT_EQ(load.target.points.size(), 3u);
    // Mesh edges are single lines, not grouped between BeginPolyline and EndPolyline.
    EXPECT_EQ(load.target.polylines, 0);
}

TEST_F(DxfTest, TextConversions)
{
    // Numbered codes take three digits, so %%065B is character 65 and then a plain B. 321 wraps at
    // 256 to 65, again A. Control code 10 and code 200 give nothing, though ^J does give a line
    // break. Unknown codes such as %%c and a single percent sign stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"45%%d", "45\xC2\xB0"},       {"%%D", "\xC2\xB0"},     {"%%065B", "AB"},  {"a%%010b", "ab"},
        {"%%c", "%%c"},                {"x^ y", "x^y"},         {"a^Jb", "a\nb"},  {"%%321", "A"},
        {"%%200", ""},                 {"50%", "50%"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(vdxf::ConvertDXFText(in), out) << in;
    EXPECT_EQ(vdxf::MapFontName("arialbd.ttf"), "Arial");
    // Case is ignored when a font file is looked up, and a file without a display font, such as
    // romans.shx below, keeps its name.
    EXPECT_EQ(vdxf::MapFontName("COUR.TTF"), "Courier New");
    EXPECT_EQ(vdxf::MapFontName("romans.shx"), "romans.shx");
    EXPECT_EQ(vdxf::MapFontName("times.fon"), "Times New Roman");
}

TEST_F(DxfTest, ParagraphTextSplitsIntoLinesThatCarryTheirAttributes)
{
    // The closing brace does not bring back the earlier font: Body, outside the braces, is still
    // expected in bold Arial and not in the Times passed in.
    auto lines = vdxf::ParseParagraphText("{\\fArial|b1;Title}\\PBody", "Times", 7, 1.5, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Text, "Title");
    EXPECT_EQ(lines[1].Text, "Body");
    for (const auto& l : lines) {
        EXPECT_EQ(l.FontName, "Arial");
        EXPECT_TRUE(l.Bold);
    }
    // The height 2.5 is multiplied by the unit factor 0.3048. The relative 0.5x in the second line
    // leaves its height alone, and the escapes at the end become a backslash, a brace and a plain
    // space.
    lines = vdxf::ParseParagraphText("\\H2.5;\\C3;\\Lbig\\Psmall\\H0.5x;\\\\\\{\\~", "Arial", 7, 1, 0.3048);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].Height, 2.5 * 0.3048);
    EXPECT_EQ(lines[0].Colour, 3);
    EXPECT_TRUE(lines[0].Underline);
    EXPECT_EQ(lines[1].Text, "small\\{ ");
    EXPECT_DOUBLE_EQ(lines[1].Height, 2.5 * 0.3048);
}

TEST_F(DxfTest, TextEntitiesTakeTheirAlignmentStyleFontAndLines)
{
    const std::string entities =
        Groups({{0, "TEXT"}, {8, "ROAD"}, {7, "LABELS"}, {10, "10"}, {20, "20"}, {11, "12"}, {21, "21"}, {40, "2"},
                {50, "30"}, {72, "1"}, {1, "Mid"}}) +
        Groups({{0, "TEXT"}, {8, "ROAD"}, {10, "10"}, {20, "20"}, {72, "1"}, {1, "NoPoint"}}) +
        Groups({{0, "TEXT"}, {8, "ROAD"}, {10, "1"}, {20, "1"}, {1, "%%010"}}) +
        Groups({{0, "MTEXT"}, {8, "ROAD"}, {10, "5"}, {20, "50"}, {40, "2"}, {3, "One\\P"}, {1, "Two"}}) +
        // A paragraph's 11/21 are its direction vector and 72 its drawing direction: no alignment.
        Groups({{0, "MTEXT"}, {8, "ROAD"}, {10, "7"}, {20, "70"}, {11, "1"}, {21, "0"}, {72, "1"}, {1, "Dir"}});
    TLoad load;
    ASSERT_TRUE(load.Bytes(Sketch(entities)));
    const auto& t = load.target.texts;
    // Seven lines of text go in from five entities, less the TEXT holding only %%010, which
    // converts to nothing and is not added; the first MTEXT gives two texts, as its group 3 part
    // is joined in front of group 1 before splitting.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[4].text, "Dir");
    EXPECT_EQ(t[4].x, 7);
    EXPECT_EQ(t[4].y, 70);
    EXPECT_EQ(t[4].dx, 0);
    EXPECT_EQ(t[4].alignment, 0);
    EXPECT_EQ(t[0].text, "Mid");
    EXPECT_EQ(t[0].x, 12);
    EXPECT_EQ(t[0].y, 21);
    // A justified text sits at its second point (11/21), and the offset leads back to the first:
    // 10 - 12 = -2 and 20 - 21 = -1. The next text is justified but has no second point, so it
    // stays at its first with offset 0.
    EXPECT_EQ(t[0].dx, -2);
    EXPECT_EQ(t[0].dy, -1);
    EXPECT_EQ(t[0].alignment, 2);
    EXPECT_EQ(t[0].font, "Arial");
    // Rotation runs counter-clockwise from east, a bearing clockwise from north: 90 - 30 = 60
    // degrees.
    EXPECT_NEAR(t[0].bearing, M_PI / 3, 1e-9);
    EXPECT_EQ(t[0].colour, 3);
    EXPECT_EQ(t[1].x, 10);
    EXPECT_EQ(t[1].dx, 0);
    EXPECT_EQ(t[2].text, "One");
    EXPECT_EQ(t[3].text, "Two");
    EXPECT_EQ(t[2].y, 50);
    // Each further paragraph line goes down by the text height: 50 - 2 = 48.
    EXPECT_EQ(t[3].y, 48);
}

TEST_F(DxfTest, InsertsPlaceScaleMirrorAndDropWhatTheyCannotScale)
{
    // The second LINE names no layer on purpose, so that it takes the insert's. The base point (1,
    // 1) differs from the origin, so a placement that forgets to subtract it shows up in the
    // coordinates.
    const std::string blocks =
        Block("MARK", 1, 1,
              Line("0", 1, 1, 3, 1) + Groups({{0, "LINE"}, {10, "1"}, {20, "1"}, {11, "1"}, {21, "2"}}) +
                  Groups({{0, "ARC"}, {8, "KERB"}, {10, "2"}, {20, "2"}, {40, "1"}, {50, "0"}, {51, "90"}}) +
                  Groups({{0, "CIRCLE"}, {8, "KERB"}, {10, "1"}, {20, "1"}, {40, "0.5"}}) +
                  Groups({{0, "TEXT"}, {8, "KERB"}, {10, "1"}, {20, "1"}, {40, "1"}, {50, "30"}, {1, "N"}})) +
        Block("*U1", 0, 0, Line("0", 0, 0, 1, 1), 1);
    struct Case {
        const char* what;
        std::string insert;
        std::size_t lines, arcs;
    };
    // The name mark finds MARK, so block names ignore case. A circle is recorded as an arc, hence
    // 2 arcs; under scales 1 and 2 both would become ellipses, so they are dropped and only the
    // lines stay.
    const Case cases[] = {
        {"missing block", Insert("NONE", "ROAD", 0, 0), 0, 0},
        {"anonymous block", Insert("*U1", "ROAD", 0, 0), 0, 0},
        {"uniform", Insert("mark", "ROAD", 100, 100, 2, 2, 60), 2, 2},
        {"non-uniform", Insert("MARK", "ROAD", 100, 100, 1, 2), 2, 0},
    };
    for (const Case& c : cases) {
        TLoad load;
        ASSERT_TRUE(load.Bytes(Sketch(c.insert, blocks))) << c.what;
        EXPECT_EQ(load.target.lines.size(), c.lines) << c.what;
        EXPECT_EQ(load.target.arcs.size(), c.arcs) << c.what;
    }
    // Layers: the entity's own (0), else the insert's; a text rotated 30 in an insert rotated
    // 60 points north.
    TLoad load;
    ASSERT_TRUE(load.Bytes(Sketch(Insert("MARK", "ROAD", 100, 100, 2, 2, 60), blocks)));
    const auto& t = load.target;
    EXPECT_EQ(t.LayerOf(t.lines[0].layer), "0");
    EXPECT_EQ(t.LayerOf(t.lines[1].layer), "ROAD");
    ASSERT_EQ(t.texts.size(), 1u);
    // The rotations add up to 90 degrees counter-clockwise from east, which is bearing 0.
    EXPECT_NEAR(t.texts[0].bearing, 0, 1e-9);
    EXPECT_DOUBLE_EQ(t.texts[0].height, 2);
    EXPECT_NEAR(t.texts[0].x, 100, 1e-12);
    // Mirrored: the block's counter-clockwise arc from (3, 2) to (2, 3) comes out clockwise
    // from (98, 101) to (99, 102).
    TLoad mirrored;
    // Scales -1 and 1 have the same size, so arcs survive. Points map as x' = 100 - (x - 1) and y'
    // = 100 + (y - 1), which takes (3, 2) to (98, 101).
    ASSERT_TRUE(mirrored.Bytes(Sketch(Insert("MARK", "ROAD", 100, 100, -1, 1), blocks)));
    const TRecArc* arc = nullptr;
    for (const TRecArc& a : mirrored.target.arcs)
        if (a.a != a.b)
            arc = &a;
    ASSERT_NE(arc, nullptr);
    const auto& m = mirrored.target;
    // End and start swap with the clockwise flag kept: counter-clockwise from (99, 102) to (98, 101).
    EXPECT_FALSE(arc->cw);
    EXPECT_NEAR(P(m, arc->a).x, 99, 1e-8);
    EXPECT_NEAR(P(m, arc->a).y, 102, 1e-8);
    EXPECT_NEAR(P(m, arc->b).x, 98, 1e-8);
    EXPECT_NEAR(P(m, arc->b).y, 101, 1e-8);
    // A block inserted twice at the same place shares its points.
    TLoad twice;
    // The second insert is 0.0004 off, within the sharing distance: it adds its lines again but no
    // new points.
    ASSERT_TRUE(twice.Bytes(Sketch(Insert("MARK", "ROAD", 0, 0) + Insert("MARK", "ROAD", 0, 0.0004), blocks)));
    EXPECT_EQ(twice.target.lines.size(), 4u);
    TLoad once;
    ASSERT_TRUE(once.Bytes(Sketch(Insert("MARK", "ROAD", 0, 0), blocks)));
    EXPECT_EQ(twice.target.points.size(), once.target.points.size());
}

TEST_F(DxfTest, InsertCyclesAndDeepNestsLoadWithAWarning)
{
    // A inserts B, B inserts A; each has a line of its own.
    const std::string cycle = Block("A", 0, 0, Line("ROAD", 0, 0, 1, 0) + Insert("B", "ROAD", 0, 1)) +
                              Block("B", 0, 0, Line("ROAD", 0, 0, 0, 1) + Insert("A", "ROAD", 1, 0)) +
                              Block("SELF", 0, 0, Line("ROAD", 5, 5, 6, 6) + Insert("SELF", "ROAD", 1, 1));
    TLoad load;
    ASSERT_TRUE(load.Bytes(Sketch(Insert("A", "ROAD", 0, 0) + Insert("SELF", "ROAD", 0, 0) + Line("KERB", 0, 0, 9, 9), cycle)));
    // One line each from A, B and SELF, and the KERB line, which shows that reading goes on after
    // a cycle. The warning names the block met again while still open: A, reached through B.
    EXPECT_EQ(load.target.lines.size(), 4u);
    ASSERT_EQ(load.target.warnings.size(), 2u);
    EXPECT_EQ(load.target.warnings[0], "The block A inserts itself and is left out where it does.");
    EXPECT_EQ(load.target.warnings[1], "The block SELF inserts itself and is left out where it does.");

    // 40 blocks, each inserting the next: 32 levels load.
    std::string nest;
    for (int i = 0; i < 40; ++i)
        nest += Block("N" + std::to_string(i), 0, 0,
                      Line("ROAD", i, 0, i, 1) + (i + 1 < 40 ? Insert("N" + std::to_string(i + 1), "ROAD", 0, 0) : std::string()));
    TLoad deep;
    ASSERT_TRUE(deep.Bytes(Sketch(Insert("N0", "ROAD", 0, 0), nest)));
    // N0 to N31 fill the 32 levels. N32 is refused with the one warning, and the blocks after it
    // are never reached.
    EXPECT_EQ(deep.target.lines.size(), 32u);
    ASSERT_EQ(deep.target.warnings.size(), 1u);
    EXPECT_EQ(deep.target.warnings[0], "The block N32 is inserted more than 32 levels deep and is left out there.");
}
