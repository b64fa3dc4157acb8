// The TDS DTM terrain model file: the golden files in metres and feet, the vertex order and the
// east indexes, the header of one triangle, and what is refused.
#include "road/display/CorvaneTINModel.h"
#include "road/exchange/TDSDTM.h"
#include "road/shell/units/RoadFormat.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// The golden files' triangles (see tools/tds_dtm_golden.py), north, east, elevation in metres.
const double kTriangles[4][3][3] = {
    {{1000.0, 500.0, 10.0}, {1010.0, 505.0, 11.5}, {1005.0, 490.0, 9.25}},
    {{1010.0, 505.0, 11.5}, {1010.0, 520.0, 12.0}, {1002.0, 515.0, 10.75}},
    {{990.0, 480.0, 8.0}, {990.0, 470.0, 8.5}, {990.0, 475.0, 7.0}},
    {{1002.0, 515.0, 10.75}, {995.5, 530.25, 9.0}, {1001.0, 530.25, 9.5}},
};

// Vertices are created for each triangle afresh, even where two triangles share a point, such as
// north 1010, east 505 in the first two rows. The table holds north first but NewVertex takes east
// first, hence index 1 before index 0; swapping them would mirror the surface and break the golden
// comparison.
void FixtureModel(TCorvaneTINModel& m)
{
    for (const auto& t : kTriangles) {
        TTriVertex* v[3];
        for (int j = 0; j < 3; ++j) v[j] = m.Vertices().NewVertex(t[j][1], t[j][0], t[j][2]);
        m.Triangles().Add(m.Triangles().NewTriangle(v[0], v[1], v[2]));
    }
    m.Name = "Road surface";
}

TEST(TDSDTMTest, TheRoadSurfaceIsWrittenAsTheGoldenFilesInMetresAndFeet)
{
    suite_testing::TempDir dir;
    struct Case {
        double factor;
        const char* golden;
    } cases[] = {{1.0, SUITE_TEST_DATA "/road_surface_metres.dtm"},
                 {static_cast<double>(DistanceUnitFactor(0)), SUITE_TEST_DATA "/road_surface_feet.dtm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        TCorvaneTINModel ctm;
        FixtureModel(ctm);
        TTDSDTM_TINModel tds;
        // The factor scales the model on its way into the TDS form, so one fixture serves both
        // units: 1.0 keeps metres and the second row gives feet.
        ASSERT_TRUE(CTMToTDSModel(ctm, tds, c.factor));
        EXPECT_EQ(tds.Name, "Road surface");
        const std::string file = dir.file("surface.dtm");
        // Both cases write to the same path, so the file of the metres case is removed and the
        // first save of the feet case starts without one.
        std::filesystem::remove(file);
        tds.SaveToFile(file);
        const std::string golden = suite_testing::readFile(c.golden);
        // The four triangles take 380 bytes here and a single triangle takes 152 further down,
        // which fits 76 bytes for the header plus 76 per triangle: 76 + 4 * 76 = 380.
        ASSERT_EQ(golden.size(), 380u);
        EXPECT_EQ(suite_testing::readFile(file), golden);
        // A second export replaces the file.
        TTDSDTM_TINModel again;
        ASSERT_TRUE(CTMToTDSModel(ctm, again, c.factor));
        again.SaveToFile(file);
        EXPECT_EQ(suite_testing::readFile(file), golden);
        EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    }
}

// The first place goes to the greatest north, the second to the least, the third to the one left:
// norths 3, 6, 9 are stored as 9, 3, 6. LeastEast and GreatestEast index these new places, not the
// given order. In the first row the stored easts are 2, 3, 1, so the least is at 2 and the
// greatest at 1.
TEST(TDSDTMTest, VertexOrderAndEastIndexes)
{
    struct Case {
        TTDSDTM_Vertex a, b, c;
        int first, second, third;  // which given vertex (0, 1, 2) stands at each place
        int least, greatest;
    } cases[] = {
        {{5, 1, 0}, {5, 2, 0}, {5, 3, 0}, 1, 2, 0, 2, 1},  // one north: second, third, first given
        {{9, 1, 0}, {3, 2, 0}, {6, 3, 0}, 0, 1, 2, 0, 2},
        {{3, 4, 0}, {6, 9, 0}, {9, 2, 0}, 2, 0, 1, 0, 2},
        {{7, 8, 0}, {7, 4, 0}, {2, 6, 0}, 1, 2, 0, 0, 2},  // equal greatest north: the later given
        {{8, 5, 0}, {1, 5, 0}, {1, 5, 0}, 0, 2, 1, 1, 2},  // equal lesser north: the later given second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 100 + c.second * 10 + c.third);
        const TTDSDTM_Vertex* given[3] = {&c.a, &c.b, &c.c};
        const TTDSDTM_Triangle t(c.a, c.b, c.c);
        const int places[3] = {c.first, c.second, c.third};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t.Vertices[i].North, given[places[i]]->North) << i;
            EXPECT_EQ(t.Vertices[i].East, given[places[i]]->East) << i;
        }
        EXPECT_EQ(t.LeastEast, c.least);
        EXPECT_EQ(t.GreatestEast, c.greatest);
    }
}

TEST(TDSDTMTest, OneTrianglesExtentsAndAnEmptySurface)
{
    TCorvaneTINModel one;
    auto* a = one.Vertices().NewVertex(10, 20, 1);
    auto* b = one.Vertices().NewVertex(15, 25, 2);
    auto* c = one.Vertices().NewVertex(12, 18, 3);
    one.Triangles().Add(one.Triangles().NewTriangle(a, b, c));
    TTDSDTM_TINModel tds;
    ASSERT_TRUE(CTMToTDSModel(one, tds, 1));
    EXPECT_EQ(tds.TriangleCount, 1);
    EXPECT_EQ(tds.MaxNorth, 25);
    EXPECT_EQ(tds.MinNorth, 18);
    EXPECT_EQ(tds.MaxEast, 15);
    EXPECT_EQ(tds.MinEast, 10);
    const std::string bytes = tds.Bytes();
    ASSERT_EQ(bytes.size(), 152u);
    double maxNorth = 0;
    // The greatest north starts at byte 6, which is no aligned address for a double, so its bytes
    // are copied out instead of being read through a cast pointer.
    std::memcpy(&maxNorth, bytes.data() + 6, 8);
    EXPECT_EQ(maxNorth, 25);

    TCorvaneTINModel empty;
    TTDSDTM_TINModel none;
    // A surface without triangles is refused by the return value, while a file that cannot be
    // created is reported by an exception.
    EXPECT_FALSE(CTMToTDSModel(empty, none, 1));
    suite_testing::TempDir dir;
    EXPECT_THROW(tds.SaveToFile(dir.file("missing/folder/x.dtm")), EInOutError);
}

}  // namespace
