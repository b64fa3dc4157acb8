// The area pieces of a station against the shoelace formula (numpy) on the polygons between the
// lines: cut, fill, a change from cut to fill, layers above the tie surface that never count an
// area twice, lines that do not cross, and the limits.
#include "road/reports/SectionPieces.h"

#include "road/shell/units/tests/RoadUnitsTest.h"
#include "testing/CommandOutput.h"

#include <sstream>

namespace {

// Area and centroid of each polygon by the shoelace formula; rings as "x,y x,y ...".
std::vector<std::array<double, 3>> Shoelace(const std::vector<std::string>& rings)
{
    std::string program = "import numpy as np\nfor r in [";
    for (const std::string& r : rings)
        program += "\"" + r + "\",";
    program += "]:\n"
               " p=np.array([[float(v) for v in q.split(\",\")] for q in r.split()]); x=p[:,0]; y=p[:,1]\n"
               " xn=np.roll(x,-1); yn=np.roll(y,-1); w=x*yn-xn*y; a=w.sum()/2\n"
               " print(abs(a), ((x+xn)*w).sum()/(6*a), ((y+yn)*w).sum()/(6*a))\n";
    const std::string out = suite_testing::CommandOutput("/usr/bin/python3 -c '" + program + "'");
    std::vector<std::array<double, 3>> values;
    std::istringstream in(out);
    for (double a, cx, cy; in >> a >> cx >> cy;)
        values.push_back({a, cx, cy});
    return values;
}

TSectionLine Flat(double level, double from = -30, double to = 30) { return {{from, level}, {to, level}}; }

class SectionPiecesTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    }
    static void ExpectPiece(const TMeasuredPiece& p, const std::array<double, 3>& shoelace, int kind, int surface)
    {
        EXPECT_NEAR(p.area, shoelace[0], 1e-9) << surface;
        EXPECT_NEAR(p.centroid.offset, shoelace[1], 1e-9) << surface;
        EXPECT_NEAR(p.centroid.level, shoelace[2], 1e-9) << surface;
        EXPECT_EQ(p.kind, kind) << surface;
        EXPECT_EQ(p.surface, surface);
    }
};

TEST_F(SectionPiecesTest, InsertAtOffsetKeepsOffsetAndStepOrder)
{
    struct Case {
        TSectionLine line;
        TSectionPoint point;
        int index;
        size_t size;
    } cases[] = {
        {{{0, 0}, {10, 0}}, {5, 1}, 1, 3},
        {{{0, 0}, {10, 0}}, {10.0005, 0.0004}, 1, 2},     // already there within 0.001
        {{{0, 0}, {10, 0}}, {12, 0}, 2, 3},
        {{{0, 0}, {5, 0}, {5, 10}, {10, 10}}, {5, 4}, 2, 5},  // rising step
        {{{0, 10}, {5, 10}, {5, 0}, {10, 0}}, {5, 4}, 2, 5},  // falling step
        {{{10, 0}, {0, 0}}, {4, 1}, 1, 3},                // a line running right to left
    };
    for (Case& c : cases) {
        EXPECT_EQ(InsertAtOffset(c.point, c.line), c.index) << c.point.offset;
        ASSERT_EQ(c.line.size(), c.size);
        EXPECT_NEAR(c.line[static_cast<size_t>(c.index)].offset, c.point.offset, 0.001);
    }
}

TEST_F(SectionPiecesTest, CutFillAndAChangeFromCutToFill)
{
    const std::vector<std::array<double, 3>> expected = Shoelace({
        "-10,0 10,0 6,-2 -6,-2",          // a trapezoidal cut
        "-10,0 10,0 6,2 -6,2",            // its mirror, a fill
        "-10,1 0,0 -10,0",                // sloping ground: cut on the left
        "0,0 10,-1 10,0",                 // and fill on the right
    });
    ASSERT_EQ(expected.size(), 4u);
    std::vector<TMeasuredPiece> pieces;
    std::string error;

    TSectionLine cut = {{-10, 0}, {-6, -2}, {6, -2}, {10, 0}};
    ASSERT_TRUE(MeasureStationPieces({{1, true, Flat(0)}}, cut, 1, 100, pieces, error)) << error;
    ASSERT_EQ(pieces.size(), 1u);
    ExpectPiece(pieces[0], expected[0], 0, 1);
    EXPECT_NEAR(pieces[0].left.offset, -10, 1e-9);
    EXPECT_NEAR(pieces[0].right.offset, 10, 1e-9);
    EXPECT_EQ(pieces[0].pass, 1);

    TSectionLine fill = {{-10, 0}, {-6, 2}, {6, 2}, {10, 0}};
    ASSERT_TRUE(MeasureStationPieces({{1, true, Flat(0)}}, fill, 0, 100, pieces, error));
    ASSERT_EQ(pieces.size(), 1u);
    ExpectPiece(pieces[0], expected[1], 1, 1);
    EXPECT_EQ(pieces[0].pass, 0);

    // Ground falling across a flat formation, the formation's ends stepped to the ground.
    TSectionLine flat = {{-10, 1}, {-10, 0}, {10, 0}, {10, -1}};
    ASSERT_TRUE(MeasureStationPieces({{1, true, {{-10, 1}, {10, -1}}}}, flat, 1, 100, pieces, error));
    ASSERT_EQ(pieces.size(), 2u);
    ExpectPiece(pieces[0], expected[2], 0, 1);
    ExpectPiece(pieces[1], expected[3], 1, 1);
    // The cut is taken out of the design line, which now runs along the ground to the crossing.
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_NEAR(flat[0].level, 1, 1e-12);
    EXPECT_NEAR(flat[1].offset, 0, 1e-12);
}

TEST_F(SectionPiecesTest, LayersAboveTheTieSurfaceNeverCountAnAreaTwice)
{
    // Three surfaces: the top at 0, a second at -1 and the tie surface at -3; a cut 30 wide at the
    // top and 10 at its formation 5 down.
    const std::vector<std::array<double, 3>> expected = Shoelace({
        "-15,0 15,0 13,-1 -13,-1",
        "-13,-1 13,-1 9,-3 -9,-3",
        "-9,-3 9,-3 5,-5 -5,-5",
        "-15,0 15,0 5,-5 -5,-5",
    });
    ASSERT_EQ(expected.size(), 4u);
    TSectionLine design = {{-15, 0}, {-5, -5}, {5, -5}, {15, 0}};
    std::vector<TMeasuredPiece> pieces;
    std::string error;
    const std::vector<TSurfaceLine> surfaces = {{1, false, Flat(0)}, {2, false, Flat(-1)}, {3, true, Flat(-3)}};
    EXPECT_EQ(TieSurface(surfaces), 3);
    ASSERT_TRUE(MeasureStationPieces(surfaces, design, 1, 40, pieces, error)) << error;
    ASSERT_EQ(pieces.size(), 3u);
    ExpectPiece(pieces[0], expected[0], 0, 1);
    ExpectPiece(pieces[1], expected[1], 0, 2);
    ExpectPiece(pieces[2], expected[2], 0, 3);
    EXPECT_NEAR(pieces[0].area + pieces[1].area + pieces[2].area, expected[3][0], 1e-9);

    // Below the tie surface: the deeper cut is taken out first, the tie surface measures only what
    // lies above it; fill below a surface other than the tie surface is not counted.
    const std::vector<std::array<double, 3>> deep = Shoelace({
        "-10,-2 10,-2 6,-4 -6,-4",
        "-10,0 10,0 10,-2 -10,-2",
    });
    TSectionLine pit = {{-10, 0}, {-10, -2}, {-6, -4}, {6, -4}, {10, -2}, {10, 0}};
    const std::vector<TSurfaceLine> two = {{1, true, Flat(0)}, {2, false, Flat(-2)}};
    ASSERT_TRUE(MeasureStationPieces(two, pit, 1, 40, pieces, error)) << error;
    ASSERT_EQ(pieces.size(), 2u);
    ExpectPiece(pieces[0], deep[0], 0, 2);
    ExpectPiece(pieces[1], deep[1], 0, 1);
}

// Two carriageways with ground left between them: the topsoil is stripped under each run of
// strings only, as two pieces; the ground under the gap counts neither as layer, cut nor fill.
TEST_F(SectionPiecesTest, LayersAreMeasuredWithinEachDesignString)
{
    const std::vector<std::array<double, 3>> expected = Shoelace({
        "-12,0 -2,0 -2,-1 -12,-1",
        "2,0 12,0 12,-1 2,-1",
        "-12,-1 -2,-1 -2,-2 -12,-2",
        "2,-1 12,-1 12,-2 2,-2",
    });
    ASSERT_EQ(expected.size(), 4u);
    // The left carriageway as two strings that touch at -7 (one run), the right one as one.
    const std::vector<TSectionLine> strings = {{{-12, -2}, {-7, -2}}, {{-7, -2}, {-2, -2}}, {{2, -2}, {12, -2}}};
    // The joined line as the volume run builds it: each string stepped up to the top at its ends.
    const TSectionLine joined = {{-12, 0}, {-12, -1}, {-12, -2}, {-2, -2}, {-2, -1}, {-2, 0},
                                 {2, 0},   {2, -1},   {2, -2},   {12, -2}, {12, -1}, {12, 0}};
    const std::vector<TSurfaceLine> surfaces = {{1, false, Flat(0)}, {2, true, Flat(-1)}};
    std::vector<TMeasuredPiece> pieces;
    std::string error;
    TSectionLine design = joined;
    ASSERT_TRUE(MeasureStationPieces(surfaces, design, 1, 40, pieces, error, nullptr, &strings)) << error;
    std::vector<TMeasuredPiece> layers, cuts;
    for (const TMeasuredPiece& p : pieces)
        if (p.kind == 0)
            (p.surface == 1 ? layers : cuts).push_back(p);
    ASSERT_EQ(layers.size(), 2u);
    ExpectPiece(layers[0], expected[0], 0, 1);
    ExpectPiece(layers[1], expected[1], 0, 1);
    ASSERT_EQ(cuts.size(), 2u);
    ExpectPiece(cuts[0], expected[2], 0, 2);
    ExpectPiece(cuts[1], expected[3], 0, 2);
    for (const TMeasuredPiece& p : pieces)
        EXPECT_FALSE(p.kind == 1 && p.area > 0) << "fill of " << p.area << " at " << p.centroid.offset;
    // Taken as one string, the layer would run on under the gap.
    design = joined;
    ASSERT_TRUE(MeasureStationPieces(surfaces, design, 1, 40, pieces, error)) << error;
    EXPECT_NEAR(pieces.front().area, 24, 1e-9);
}

TEST_F(SectionPiecesTest, LinesThatDoNotCrossAndTheLimits)
{
    std::vector<TMeasuredPiece> pieces;
    std::string error;
    // Ground wholly above a short design line: one fill piece of area 0 over the whole line, its
    // centroid on the ground at the middle.
    TSectionLine shortLine = {{-4, -3}, {6, -3}};
    ASSERT_TRUE(MeasureStationPieces({{1, true, {{-30, 0}, {30, 6}}}}, shortLine, 1, 10, pieces, error));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].area, 0);
    EXPECT_EQ(pieces[0].kind, 1);
    EXPECT_EQ(pieces[0].left.offset, -4);
    EXPECT_EQ(pieces[0].right.offset, 6);
    EXPECT_NEAR(pieces[0].centroid.offset, 1, 1e-12);
    EXPECT_NEAR(pieces[0].centroid.level, 3.1, 1e-12);

    TSectionLine design = Flat(0, -10, 10);
    EXPECT_FALSE(MeasureStationPieces({{1, false, Flat(1)}}, design, 1, 10, pieces, error));
    EXPECT_EQ(error, "No natural surface of the road is marked as the tie surface.");

    // Ground that crosses the design line more often than a station holds pieces stops the run.
    TSectionLine saw;
    for (int i = 0; i <= 1100; ++i)
        saw.push_back({i * 0.01, i % 2 ? 0.5 : -0.5});
    TSectionLine wide = Flat(0, 0, 11);
    EXPECT_FALSE(MeasureStationPieces({{1, true, saw}}, wide, 1, 1234.5, pieces, error));
    EXPECT_NE(error.find("34.500"), std::string::npos) << error;
    EXPECT_NE(error.find("1000 area pieces"), std::string::npos) << error;
    EXPECT_LE(pieces.size(), static_cast<size_t>(MaxStationPieces));
}

TEST_F(SectionPiecesTest, PiecesSummedPerSurfaceAndPass)
{
    auto piece = [](int surface, int pass, double left, double right, double area, double cx, double cy, int kind) {
        TMeasuredPiece p;
        p.surface = surface;
        p.pass = pass;
        p.left = {left, 0};
        p.right = {right, 0};
        p.area = area;
        p.centroid = {cx, cy};
        p.kind = kind;
        return p;
    };
    const std::vector<TMeasuredPiece> pieces = {piece(1, 1, -10, -2, 6, -6, -1, 0), piece(2, 1, -2, 4, 2, 1, 1, 1),
                                                piece(1, 1, 4, 9, 2, 6, -2, 0), piece(1, 0, -9, 9, 50, 0, -5, 0),
                                                piece(7, 1, 0, 1, 100, 0, 0, 0)};
    const TPieceSummary one = SummarisePieces(pieces, 1, 1, {1, 2});
    EXPECT_EQ(one.cutArea, 8);
    EXPECT_EQ(one.fillArea, 0);
    EXPECT_EQ(one.summary.left.offset, -10);
    EXPECT_EQ(one.summary.right.offset, 9);
    EXPECT_DOUBLE_EQ(one.summary.centroid.offset, (6 * -6 + 2 * 6) / 8.0);
    EXPECT_DOUBLE_EQ(one.summary.centroid.level, (6 * -1 + 2 * -2) / 8.0);
    // Surface 0: every surface of the table (7 is not in it), the first pass only.
    const TPieceSummary all = SummarisePieces(pieces, 0, 1, {1, 2});
    EXPECT_EQ(all.cutArea, 8);
    EXPECT_EQ(all.fillArea, 2);
    EXPECT_EQ(all.summary.area, 10);
    EXPECT_FALSE(SummarisePieces(pieces, 3, 1, {1, 2}).any);
}

} // namespace
