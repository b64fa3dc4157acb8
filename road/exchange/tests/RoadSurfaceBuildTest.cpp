// The road surface build's server half: the collected design points written as the section point
// file and triangulated by the exchange server into the terrain model file; a missing server and
// a failing server step shown to the user.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/exchange2/Exchange2.h"
#include "platform/com/ClassFactory.h"
#include "road/display/CorvaneTINModel.h"
#include "road/exchange/RoadSurface.h"
#include "road/shell/units/RoadFormat.h"
#include "testing/TempDir.h"

#include <cmath>
#include <filesystem>

namespace {

// A straight road running due north from east 1000, north 5000, with offsets to the right going
// east. Station 10 at offset -5 gives 995, 5010. It answers true for any station, so the range
// checks under test are those of the build.
bool NorthRoad(double station, double offset, double& east, double& north)
{
    east = 1000 + offset;
    north = 5000 + station;
    return true;
}

TRoadSurfacePoint DesignPoint(double station, double offset, const std::string& code, double h)
{
    TRoadSurfacePoint p;
    p.Station = station;
    p.Offset = offset;
    p.Code = code;
    p.Elevation = h;
    // The position comes from the same function that the build receives, so points and centreline
    // agree.
    NorthRoad(station, offset, p.East, p.North);
    return p;
}

class RoadSurfaceBuildTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        // These tests use the program's own exchange component as the server, not a scripted one.
        exchange2::RegisterComponent();
        tdf = dir.write("TDF1.TDF", "road");
    }
    // Runs the build over stations 0 to 20 with the files in the temporary folder. The default
    // sections give centreline heights of 50, 50.1 and 50.2; found reports whether any point lay
    // in the range.
    bool Build(const std::vector<TRoadSurfacePoint>& points, bool& found,
               const std::vector<TDesignSectionRecord>& sections = {{0, true, 50.0}, {10, true, 50.1}, {20, true, 50.2}})
    {
        return BuildRoadSurfaceFromPoints(points, sections, 0, 20, NorthRoad, tdf, dir.file("XS1.TXT"),
                                          dir.file("Main.CTM"), false, found);
    }
    suite_testing::TempDir dir;
    std::string tdf;
};

TEST_F(RoadSurfaceBuildTest, TheServerTriangulatesTheSectionsWithTheirCentrelinePoints)
{
    std::vector<TRoadSurfacePoint> points;
    // Three stations of four offsets make twelve points. The height falls 0.02 for each unit of
    // offset: at station 10 and offset 5 it is 50 + 0.1 - 0.1 = 50.
    for (double s : {0.0, 10.0, 20.0})
        for (double o : {-5.0, -3.5, 3.5, 5.0})
            points.push_back(DesignPoint(s, o, std::fabs(o) > 4 ? "SH" : "EP", 50 + 0.01 * s - 0.02 * std::fabs(o)));
    points.push_back(DesignPoint(35, 0, "EP", 60));  // beyond the end station
    bool found = false;
    ASSERT_TRUE(Build(points, found)) << (prompter.Prompts().empty() ? "" : prompter.LastText());
    EXPECT_TRUE(found);
    EXPECT_TRUE(prompter.Prompts().empty());
    TCorvaneTINModel model;
    model.LoadFromFile(dir.file("Main.CTM"));
    ASSERT_EQ(model.Vertices().Count(), 15);  // twelve points and a centreline point a station
    // The model holds its own unit, so coordinates are multiplied by this factor before they are
    // compared.
    const double unit = static_cast<double>(CurrentDistanceFactor());
    int centre = 0;
    for (int i = 0; i < model.Vertices().Count(); ++i) {
        const TTriVertex* v = model.Vertices().Items(i);
        if (std::fabs(v->East * unit - 1000) < 1e-4) {
            const double station = v->North * unit - 5000;
            // The height has to come from the section records. Joining the points at offsets of
            // 3.5 across the centre would give 0.07 less, 49.93 at station 0.
            EXPECT_NEAR(v->Elevation * unit, 50 + 0.01 * station, 1e-4) << station;
            ++centre;
        }
    }
    EXPECT_EQ(centre, 3);
    // Five points a station make four strips, each split into two triangles: 8 between
    // neighbouring stations, and there are two such gaps.
    EXPECT_EQ(model.Triangles().Count(), 2 * 8);
}

TEST_F(RoadSurfaceBuildTest, NoPointsBetweenTheStationsBuildNothingAndSayNothing)
{
    // Starts as true, so the build has to clear it itself.
    bool found = true;
    // Station 30 lies beyond the end at 20 and -5 before the start at 0, so neither point is used.
    EXPECT_FALSE(Build({DesignPoint(30, 1, "EP", 1), DesignPoint(-5, 1, "EP", 1)}, found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("XS1.TXT")));
}

TEST_F(RoadSurfaceBuildTest, AFailingServerStepShowsTheServersTextAndAMissingServerOurs)
{
    bool found = false;
    // One station only: the server cannot build a surface and says why.
    EXPECT_FALSE(Build({DesignPoint(10, -3, "EP", 1), DesignPoint(10, 3, "EP", 1)}, found, {{10, true, 1}}));
    // Points were found although the build failed, which lets a caller tell a failure from an
    // empty range.
    EXPECT_TRUE(found);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.LastText().find("two stations"), std::string::npos) << prompter.LastText();
    EXPECT_FALSE(std::filesystem::exists(dir.file("Main.CTM")));

    // The class now looks as if it were not installed. The points below lie at two stations, so
    // the number of stations is not what stops this build.
    ComClassTable::HideClass(MakeGuid(exchange2::kClassId));
    EXPECT_FALSE(Build({DesignPoint(0, -3, "EP", 1), DesignPoint(10, 3, "EP", 1)}, found));
    // Restored before the fatal assertion below, which could leave the test early and keep the
    // class hidden for later tests.
    ComClassTable::RestoreClass(MakeGuid(exchange2::kClassId));
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(prompter.LastText(), LoadLangString(20768));
}

TEST_F(RoadSurfaceBuildTest, AnUnwritableSectionFileIsReportedAndNothingIsBuilt)
{
    bool found = false;
    // The folder does not exist, so the section file cannot be created.
    const std::string section = dir.file("no such folder/XS1.TXT");
    EXPECT_FALSE(BuildRoadSurfaceFromPoints({DesignPoint(0, -3, "EP", 1), DesignPoint(10, 3, "EP", 1)},
                                            {{0, true, 1}, {10, true, 1}}, 0, 20, NorthRoad, tdf, section,
                                            dir.file("Main.CTM"), false, found));
    EXPECT_TRUE(found);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(58462), {section}, true));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Main.CTM")));
}

TEST(RoadSurfaceBuildUnits, TheServersUnitCodes)
{
    // Pairs of the program's unit and the server's code. The numbering differs, so passing a unit
    // on unchanged would select another one: angle unit 1 has to become 3.
    const int angles[][2] = {{0, 1}, {1, 3}, {2, 4}};
    for (const auto& [ours, theirs] : angles) EXPECT_EQ(ExchangeAngleUnit(ours), theirs) << ours;
    const int distances[][2] = {{1, 0}, {0, 1}, {7, 2}};
    for (const auto& [ours, theirs] : distances) EXPECT_EQ(ExchangeDistanceUnit(ours), theirs) << ours;
    EXPECT_EQ(ExchangeGradeFormat(0), 1);
    EXPECT_EQ(ExchangeGradeFormat(1), 2);
}

} // namespace
