// Plane geometry, message boxes and the display model's start-up.
#include "road/display/DisplaySeams.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/MapTools.h"
#include "road/display/RoadStatus.h"
#include "EntityStoreFixture.h"
#include "platform/mfc/Prompter.h"
#include "road/display/MessageBoxes.h"
#include "road/display/PlaneGeometry.h"
#include "road/display/StartUp.h"
#include "road/display/SymPatt.h"
#include "road/display/StationData.h"
#include "road/display/StyleTables.h"
#include "road/display/TerrainContours.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Tests polar conversion, distance routines, messages and the start-up and shut-down of the
// display model, mostly on global settings and hooks. SetOrientation stores a code under 7030,
// then resets and reloads the unit settings so that the conversions see it; writing alone would
// leave the loaded settings in place. Tests that install seams or hooks take them out again,
// because later tests share them. StartUpTest also moves the working directory to a temporary
// folder, where Search.dat is looked for.
void SetOrientation(int code)
{
    WriteSysDatInteger(7030, code);
    ResetUnitSettings();
    LoadUnitSettings();
}

using PlaneGeometry = StoreTest;

TEST_F(PlaneGeometry, PolarConversionsInAllFourOrientationsAgreeWithNumpy)
{
    struct Case {
        double n0, e0, n1, e1;
    };
    // The pairs cover both axes, mixed signs and two equal points, for which distance and bearing
    // must both be 0.
    const std::vector<Case> cases = {{0, 0, 1, 0}, {0, 0, 0, 1}, {20, 10, 17.5, 4.25}, {-3, 8, 5, -2}, {1, 1, 1, 1}};
    std::ostringstream args, script;
    // Seventeen significant digits carry a double through text unchanged, so Python computes from
    // the same inputs.
    args.precision(17);
    for (const Case& c : cases)
        args << " " << c.n0 << " " << c.e0 << " " << c.n1 << " " << c.e1;
    // Codes 1 and 2 reverse the east difference, codes 1 and 3 the north one. np.mod brings the
    // bearing into 0 to 2 pi, and equal points are given 0 explicitly.
    script << "import sys, numpy as np\n"
           << "v = [float(x) for x in sys.argv[1:]]\n"
           << "for code in range(4):\n"
           << "    fs = 1 if code in (0, 3) else -1\n"
           << "    ss = 1 if code in (0, 2) else -1\n"
           << "    for i in range(0, len(v), 4):\n"
           << "        dn, de = (v[i + 2] - v[i]) * ss, (v[i + 3] - v[i + 1]) * fs\n"
           << "        b = np.mod(np.arctan2(de, dn), 2 * np.pi) if (dn or de) else 0.0\n"
           << "        print('%.12f %.12f' % (np.hypot(dn, de), b))\n";
    suite_testing::TempDir dir;
    std::istringstream out(
        suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("polar.py", script.str()) + args.str()));
    // The script prints code by code and, within a code, pair by pair. These loops must run in the
    // same order, since the answers are read from one stream.
    for (int code = 0; code < 4; ++code) {
        SetOrientation(code);
        for (const Case& c : cases) {
            SCOPED_TRACE("code " + std::to_string(code));
            double dist = 0, bearing = 0;
            ASSERT_TRUE(out >> dist >> bearing) << "numpy gave no answer";
            double d = 0, b = 0;
            // The bearing comes back before the distance here, while the script prints the
            // distance first.
            XYToPolar(c.n0, c.e0, c.n1, c.e1, b, d);
            EXPECT_NEAR(d, dist, 1e-9);
            EXPECT_NEAR(b, bearing, 1e-9);
            double n = 0, e = 0;
            // Going back with the computed bearing and distance must reach the second point in all
            // four orientations, which shows that both directions apply the same signs.
            PolarToXY(c.n0, c.e0, b, d, n, e);
            EXPECT_NEAR(n, c.n1, 1e-9);
            EXPECT_NEAR(e, c.e1, 1e-9);
            long double lb = 0, ld = 0;
            XYToPolarExtended(c.n0, c.e0, c.n1, c.e1, lb, ld);
            EXPECT_NEAR(static_cast<double>(lb), bearing, 1e-9);
        }
    }
    // With code 1 the step of 1 east is reversed, so its bearing is -pi/2, which becomes 3 pi/2.
    SetOrientation(1);
    double b = 0, d = 0;
    XYToPolar(0, 0, 0, 1, b, d);
    EXPECT_NEAR(b, 3 * M_PI / 2, 1e-12);
    // The road data reach the same routines through their seams.
    InstallDisplayModelSeams();
    SetOrientation(0);
    long double rb = 0, rd = 0;
    RoadDataSeams().XYToPolar({0, 0}, {0, 1}, rb, rd);
    EXPECT_NEAR(static_cast<double>(rb), M_PI / 2, 1e-12);
    // A bearing of pi/2 in orientation 0 points east, so 2 units from north 20, east 10 end at
    // north 20, east 12.
    const TPlanePoint end = RoadDataSeams().PolarToXY({20, 10}, 2, M_PI / 2);
    EXPECT_NEAR(end.north, 20, 1e-12);
    EXPECT_NEAR(end.east, 12, 1e-12);
    RoadDataSeams() = TRoadDataSeams();
    VesqorSeams() = TVesqorSeams();
    // Assigning fresh seams also removed the error collector, so it is connected to errors again.
    VesqorSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
}

TEST_F(PlaneGeometry, DistancesToRaysLinesArcsAndTriangles)
{
    const std::int32_t a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(5, 0);
    TRayRecord ray{};
    ray.Point = a, ray.Direction = 90;  // towards east, the first axis
    struct RayCase {
        double p1, p2, expected;
    };
    // The results are squared distances. (5, 3) lies beside the ray, 3 * 3 = 9; (-4, 3) lies
    // behind its start and is measured to that point, 16 + 9 = 25; (7, 0) is on the ray.
    for (RayCase rc : {RayCase{5, 3, 9}, RayCase{-4, 3, 25}, RayCase{7, 0, 0}})
        EXPECT_NEAR(RayDistance(*store, ray, rc.p1, rc.p2), rc.expected, 1e-7);  // pi to ten digits
    TLineRecord line{};
    line.Point1 = a, line.Point2 = b;
    int end = 0;
    // Squared again: (3, 2) is 2 from the line, giving 4, and end names the nearer end, 1. (12, 0)
    // lies 2 past the second point, also giving 4, with end 2.
    EXPECT_NEAR(SegmentDistance(*store, line, end, nullptr, 3, 2), 4, 1e-12);
    EXPECT_EQ(end, 1);
    EXPECT_NEAR(SegmentDistance(*store, line, end, nullptr, 12, 0), 4, 1e-12);
    EXPECT_EQ(end, 2);
    // A half circle of radius 5 about c from a to b; the position's bearing decides.
    TArcRecord arc{};
    arc.Point1 = b, arc.Point2 = a, arc.Centre = c, arc.Sense = 0;
    // The centre is (5, 0) and the radius 5, so (5, 5.5) is 0.5 outside the circle, 0.25 squared.
    EXPECT_NEAR(ArcDistance(*store, arc, end, 5, 5.5, 1.0), 0.25, 1e-9);
    // This position is 4 from the circle, yet the result is 2.0 and not the square, 16; it must
    // not be read as a distance.
    EXPECT_NEAR(ArcDistance(*store, arc, end, 5, 9, 1.0), 2.0, 1e-9);  // too far from the circle
    const double u[3] = {0, 4, 0}, v[3] = {0, 0, 4};
    struct TriCase {
        double pu, pv;
        bool inside;
    };
    // The triangle is (0, 0), (4, 0), (0, 4). Corners and edges count as inside: 2 + 2 = 4 lies on
    // the slanted edge, while 2.1 + 2.1 = 4.2 is past it.
    for (TriCase t : {TriCase{1, 1, true}, TriCase{0, 0, true}, TriCase{2, 2, true}, TriCase{4, 0, true},
                      TriCase{2.1, 2.1, false}, TriCase{-0.1, 1, false}})
        EXPECT_EQ(PointInTriangle(u, v, t.pu, t.pv), t.inside) << t.pu << " " << t.pv;
}

TEST_F(PlaneGeometry, MessageRoutinesClampProgressAndWarnOncePerKind)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // Warnings already given are remembered by kind, so an earlier one would silence those
    // expected here. Three calls then give two boxes, as the second point warning is a repeat.
    ClearLimitWarnings();
    ShowLimitWarning(ekPoint, 500000);
    ShowLimitWarning(ekPoint, 500000);
    ShowLimitWarning(ekLine, 10);
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    std::vector<int> progress;
    MessageHooks().Progress = [&](int p) { progress.push_back(p); };
    for (int p : {250, -5, 0, 42, 100})
        ShowProgress(p);
    // Values over 100 become 100 and negative ones become -1, which stays distinct from 0.
    EXPECT_EQ(progress, (std::vector<int>{100, -1, 0, 42, 100}));
    std::vector<std::string> lines;
    // The hook takes a pointer so that clearing, which passes null, differs from a text. An empty
    // text is replaced by the default one before it arrives.
    MessageHooks().MessageLine = [&](const std::string* t) { lines.push_back(t ? *t : "<none>"); };
    ShowMessageText("");
    ShowMessageText("busy");
    ClearMessageText();
    EXPECT_EQ(lines, (std::vector<std::string>{LoadLangString(20564), "busy", "<none>"}));
    MessageHooks() = TMessageHooks();
    // As an automation server the suppressed text is not shown, whatever its letter case.
    std::string upper = LoadLangString(12139);
    // toupper is undefined for negative values other than EOF, which a plain char can hold for
    // letters outside ASCII.
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::size_t before = prompter.Prompts().size();
    // The prompt count is compared before and after, because boxes from the earlier steps are
    // still in the list.
    MessageHooks().AutomationServer = [] { return true; };
    DQMShowInfo(upper);
    EXPECT_EQ(prompter.Prompts().size(), before);
    DQMShowInfo("something else");
    EXPECT_EQ(prompter.Prompts().size(), before + 1);
    MessageHooks() = TMessageHooks();
    // Without a main form the message line falls back to a box.
    ShowMessageText("to a box");
    EXPECT_EQ(prompter.LastText(), "to a box");
}

TEST_F(PlaneGeometry, TheRoadDataAskTheirOkCancelQuestionsInAMessageBox)
{
    // Unfilled, the road data's question answers Cancel without asking: an export of a road
    // without templates then stopped without a word.
    CScriptedPrompter prompter({IDCANCEL, IDOK});
    CPrompterScope scope(prompter);
    InstallDisplayModelSeams();
    ASSERT_TRUE(static_cast<bool>(RoadDataSeams().ConfirmOkCancel));
    // The scripted answers are used in order: Cancel gives false here, OK gives true on the next
    // line.
    EXPECT_FALSE(RoadDataSeams().ConfirmOkCancel("Go on?"));
    EXPECT_TRUE(RoadDataSeams().ConfirmOkCancel("Go on?"));
    ASSERT_EQ(prompter.Count("Go on?"), 2);
    EXPECT_EQ(MessageBoxButtons(prompter.Prompts()[0].type), (std::vector<int>{IDOK, IDCANCEL}));
    RoadDataSeams() = TRoadDataSeams();
    VesqorSeams() = TVesqorSeams();
    VesqorSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
}

class StartUpTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        ResetSearchFolders();
    }
    void TearDown() override
    {
        // The working directory is restored while the temporary folder still exists; dir is
        // destroyed with the fixture, after TearDown.
        std::filesystem::current_path(previous);
        ResetSearchFolders();
        StoreTest::TearDown();
    }
    suite_testing::TempDir dir;
    std::filesystem::path previous;
};

TEST_F(StartUpTest, SearchFoldersKeepExistingOnesThenTheSystemFolders)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    struct Case {
        int existing;
        bool missingLine;
        int expectedUser;
        bool message;
    };
    // There is room for ten folders, two of them taken by the system ones: 8 of the user's fit, 9
    // do not. The missing folder in the second case must not use up a place.
    for (Case c : {Case{0, false, 0, false}, Case{2, true, 2, false}, Case{8, false, 8, false}, Case{9, false, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.existing) + " folders");
        ResetSearchFolders();
        std::string list;
        if (c.missingLine)
            list += dir.path() + "/nowhere\n";
        for (int i = 0; i < c.existing; ++i) {
            const std::string f = dir.path() + "/lib" + std::to_string(i);
            std::filesystem::create_directories(f);
            list += f + "\r\n";
        }
        // Removes the list of the case before, so that the case without one really starts with no
        // file.
        std::filesystem::remove(dir.file("Search.dat"));
        if (c.existing || c.missingLine)
            dir.write("Search.dat", list);  // found whatever its letter case
        const std::size_t prompts = prompter.Prompts().size();
        if (c.message) {
            // No room for the system folders: said, and the display start-up (the program) ends.
            EXPECT_FALSE(InitSearchFolders());
            EXPECT_EQ(prompter.Prompts().size(), prompts + 1);
            EXPECT_EQ(prompter.LastText(), "To many search dirs to add system dir");
            EXPECT_TRUE(SearchFoldersRefused());
            // The refusal is remembered, so it is reset to let DisplayModelStartUp meet the full
            // list itself and fail. No folder is kept then, not even the first.
            ResetSearchFolders();
            EXPECT_FALSE(DisplayModelStartUp());
            EXPECT_EQ(GetSearchFolder(1), "");
            continue;
        }
        ASSERT_TRUE(InitSearchFolders());
        // False also means that the folders were already set up, so SearchFoldersRefused is what
        // tells a refusal from a repeated call.
        EXPECT_FALSE(InitSearchFolders());  // once per run
        EXPECT_FALSE(SearchFoldersRefused());
        EXPECT_EQ(prompter.Prompts().size(), prompts);
        for (int i = 0; i < c.expectedUser; ++i)
            EXPECT_EQ(GetSearchFolder(i + 1), dir.path() + "/lib" + std::to_string(i) + "/");
        const std::string here = std::filesystem::current_path().string() + "/";
        // Places count from 1 and follow the user's folders. Both system folders are the working
        // directory here, so it appears twice before the list ends with an empty text.
        EXPECT_EQ(GetSearchFolder(c.expectedUser + 1), here);
        EXPECT_EQ(GetSearchFolder(c.expectedUser + 2), here);
        EXPECT_EQ(GetSearchFolder(c.expectedUser + 3), "");
    }
}

TEST_F(StartUpTest, TheFirstStartUpSetsTheTerrainDisplayByTheLocale)
{
    // A US English system contours in US survey feet, another one in metres; settings changed
    // after the first start-up are kept by the next.
    const char* kept = std::getenv("LC_ALL");
    // The text is copied because setenv may invalidate the pointer from getenv; afterwards kept
    // serves just to tell whether the variable was set.
    const std::string keptValue = kept ? kept : "";
    struct Case {
        const char* locale;
        double interval, major, upper;
    };
    const double foot = 0.304800609601;
    for (const Case& c : {Case{"en_US.UTF-8", foot, 5 * foot, 10000 * foot}, Case{"de_DE.UTF-8", 0.5, 2.0, 5000}}) {
        SCOPED_TRACE(c.locale);
        ResetSearchFolders();
        setenv("LC_ALL", c.locale, 1);
        TerrainDisplaySettings = TerrainDisplaySettingsRecord{};
        // Values that neither locale would give, so the checks below show that the first start-up
        // replaced them.
        TerrainDisplaySettings.ContourInterval = 7;
        TerrainDisplaySettings.ShowTriangleSides = true;
        ASSERT_TRUE(DisplayModelStartUp());
        EXPECT_NEAR(TerrainDisplaySettings.ContourInterval, c.interval, 1e-9);
        EXPECT_NEAR(TerrainDisplaySettings.MajorInterval, c.major, 1e-9);
        EXPECT_NEAR(TerrainDisplaySettings.UpperLimit, c.upper, 1e-6);
        EXPECT_FALSE(TerrainDisplaySettings.ShowTriangleSides);
        // Changed after the first start-up; the second must leave it alone, though the first one
        // switched the same setting off.
        TerrainDisplaySettings.ShowTriangleSides = true;
        ASSERT_TRUE(DisplayModelStartUp());
        EXPECT_TRUE(TerrainDisplaySettings.ShowTriangleSides);
        DisplayModelShutDown();
    }
    if (kept)
        setenv("LC_ALL", keptValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
    TerrainDisplaySettings = TerrainDisplaySettingsRecord{};
}

TEST_F(StartUpTest, StartUpMakesTheStyleTablesAndTheirDefaults)
{
    ResetStyleTables();
    ResetSearchFolders();
    // The shared tables are made once per run, and the shared shut-down follows the style tables.
    int made = 0, shut = 0;
    DisplaySeams().CreateSymbolAndPatternTables = [&] { ++made; };
    DisplaySeams().SharedDisplayShutDown = [&] { ++shut; };
    // The slot is filled and the label switches are turned on beforehand, so that their later
    // absence is the work of the start-up.
    RoadStatusCache().Slots[2] = std::make_unique<road_info_rec>();
    ResetUnitTexts();
    PointLabelSwitches().OwnName = PointLabelSwitches().Elevation = true;
    ASSERT_TRUE(DisplayModelStartUp());
    EXPECT_FALSE(RoadStatusCache().Slots[2]);
    EXPECT_FALSE(PointLabelSwitches().Any()) << "the point labels start switched off";
    EXPECT_EQ(UnitTexts().ShortNames.size(), 26u) << "the unit and format names are loaded at start-up";
    // The map tools' cursors are registered and their status text loaded; the end clears the text.
    EXPECT_EQ(MapToolStatusText(), "Select, pan or zoom with the map tools.");
    ASSERT_NE(RegisteredMapCursor(1001), nullptr);
    EXPECT_EQ(RegisteredMapCursor(1001)->hotX, 15);
    DisplayModelShutDown();
    EXPECT_EQ(MapToolStatusText(), "");
    ASSERT_TRUE(DisplayModelStartUp());
    // Two start-ups with a shut-down between them still make the shared tables once, whereas the
    // shared shut-down runs at both ends and counts 2.
    EXPECT_EQ(made, 1);
    EXPECT_NE(PointStyleTable().Handle, 0);
    EXPECT_EQ(GetCurrentPointStyle(), GetDefaultPointStyle());
    TPointStyleRec p{}, one{};
    GetPointStyle(GetDefaultPointStyle(), p);
    GetPointStyle(GetSymbolOnePointStyle(), one);
    // The configured symbol when the symbol table holds it, else the first.
    EXPECT_EQ(p.Symbol, SymbolCount() >= 3 ? 3 : 1);
    EXPECT_EQ(one.Symbol, 1);
    TDisplayStyleSettings beyond;
    // One past the last symbol is the smallest number the table cannot hold, so the default point
    // style falls back to symbol 1.
    beyond.PointSymbol = SymbolCount() + 1;
    SetDefaultStyles(beyond);
    GetPointStyle(GetDefaultPointStyle(), p);
    EXPECT_EQ(p.Symbol, 1) << "a symbol past the table's last";
    TLineStyleRec l{}, mark{};
    GetLineStyle(GetDefaultLineStyle(), l);
    GetLineStyle(GetDefaultMarkStyle(), mark);
    EXPECT_EQ(l.Colour, 1);
    EXPECT_EQ(mark.Colour, 3);
    EXPECT_EQ(GetCurrentTextStyle(), GetDefaultTextStyle());
    EXPECT_EQ(TextStyleTable().Count, 2);
    DisplayModelShutDown();
    EXPECT_EQ(PointStyleTable().Handle, 0);
    EXPECT_EQ(shut, 2);
    // The hooks refer to the local counters made and shut, so they must be gone before the test
    // returns.
    DisplaySeams().CreateSymbolAndPatternTables = nullptr;
    DisplaySeams().SharedDisplayShutDown = nullptr;
}

}  // namespace
