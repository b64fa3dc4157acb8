// The VNK road file: the fixture road against golden files in metres and feet, each check of the
// writer with what the user is asked and what the file then holds, and an existing target left
// byte-identical by a failed or cancelled export.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/exchange/VNKFile.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace vnk;

// Named apart: the tests of this folder build in unity batches.
namespace vnk_test {

namespace {

// Only the kind is required. The remaining defaults give an element of mode 0 with zero values and
// an empty name, which is how the unnamed lines of the templates below are made.
dcw::TDcTemplateElement El(int kind, int mode = 0, double v1 = 0, double v2 = 0, const char* name = "")
{
    dcw::TDcTemplateElement e;
    e.kind = kind;
    e.mode = mode;
    e.value1 = v1;
    e.value2 = v2;
    e.name = name;
    return e;
}

// Puts an element of kind 2 in front of the given ones, so the first of subs lands at index 1. The
// tests that change elements[1] or elements[3] count from there: elements[3] of WIDE9 is its
// second line element, not the third.
dcw::TDcTemplate Tpl(const std::string& name, std::vector<dcw::TDcTemplateElement> subs)
{
    dcw::TDcTemplate t;
    t.name = name;
    t.topCount = 1;
    t.elements.push_back(El(2));
    t.elements.insert(t.elements.end(), subs.begin(), subs.end());
    return t;
}

// A point without length: its start, spiral ends and finish all share one station and one
// position. The road's two end points are made this way, so nothing but the station and
// coordinates is expected of them in the horizontal section.
TVnkHorizIP Point(int kind, double station, double n, double e)
{
    TVnkHorizIP ip;
    ip.kind = kind;
    ip.ipStation = ip.tsStation = ip.scStation = ip.csStation = ip.stStation = station;
    ip.ipNorth = ip.tsNorth = ip.scNorth = ip.csNorth = ip.stNorth = n;
    ip.ipEast = ip.tsEast = ip.scEast = ip.csEast = ip.stEast = e;
    return ip;
}

// The arguments after the grades are the radius, then station and elevation of the curve's start,
// then of its end. A point without a curve repeats its own station and elevation there, as the two
// ends of the fixture road do.
TVnkVerticalIP Vip(double station, double elevation, int kind, double enter, double leave, double radius, double bvc,
                   double bvcZ, double evc, double evcZ)
{
    TVnkVerticalIP v;
    v.station = station;
    v.elevation = elevation;
    v.curveKind = kind;
    v.enteringGrade = enter;
    v.leavingGrade = leave;
    v.radius = radius;
    v.startStation = bvc;
    v.startElevation = bvcZ;
    v.endStation = evc;
    v.endElevation = evcZ;
    return v;
}

// A road of a straight, a spiral-arc-spiral curve to the right, an arc to the left and a
// straight; a parabola and a circular sag curve; two templates of two elements each.
TVnkRoad FixtureRoad()
{
    // The stations must stay chained, because the golden files and the expected sections are
    // derived from them: the spiral starts at 100, the arc at 100 + 40 = 140, the exit spiral at
    // 140 + 60 = 200, and the curve ends at 200 + 40 = 240.
    TVnkRoad r;
    r.name = "MAIN STREET";
    r.startStation = 0;
    r.endStation = 450;
    r.stationInterval = 20;
    r.ips.push_back(Point(3, 0, 1000, 2000));
    TVnkHorizIP s;
    s.kind = 1;
    s.ipStation = 170;
    s.ipNorth = 1170;
    s.ipEast = 2000;
    s.radius = 200;
    s.entrySpiral = 40;
    s.arcLength = 60;
    s.exitSpiral = 40;
    s.tsStation = 100, s.scStation = 140, s.csStation = 200, s.stStation = 240;
    s.tsNorth = 1100, s.tsEast = 2000, s.scNorth = 1139.9, s.scEast = 2001.3;
    s.csNorth = 1196, s.csEast = 2018, s.stNorth = 1232, s.stEast = 2035;
    r.ips.push_back(s);
    TVnkHorizIP a;
    a.kind = 0;
    // The sign of the turn carries the side of the curve while the radius stays positive. This arc
    // is expected in the file as 64=-150.00000, whereas the curve before it keeps 200.00000.
    a.turn = -0.4;
    a.radius = 150;
    a.arcLength = 50;
    a.ipStation = 325;
    a.ipNorth = 1310;
    a.ipEast = 2070;
    // An arc without spirals has its two start stations equal and its two end stations equal: 300
    // and 300 + 50 = 350. The 60 m from 240 to 300 stay straight, which the check for meeting
    // spirals depends on.
    a.tsStation = a.scStation = 300, a.csStation = a.stStation = 350;
    a.tsNorth = a.scNorth = 1285, a.tsEast = a.scEast = 2060;
    a.csNorth = a.stNorth = 1333, a.csEast = a.stEast = 2072;
    r.ips.push_back(a);
    r.ips.push_back(Point(3, 450, 1430, 2095));
    r.vips.push_back(Vip(0, 50, 3, 1e308, 0.02, 0, 0, 50, 0, 50));
    // The curve's ends lie 40 m from the intersection along its grades: 53 - 40 * 0.02 = 52.2 at
    // 110 and 53 - 40 * 0.01 = 52.6 at 190. Those elevations are what the file holds; the 53
    // itself is not written.
    r.vips.push_back(Vip(150, 53, 0, 0.02, -0.01, 0, 110, 52.2, 190, 52.6));
    r.vips.push_back(Vip(300, 51.1, 2, -0.01, 0.015, 3000, 260, 51.5, 340, 51.7));
    r.vips.push_back(Vip(450, 53.35, 3, 0.015, 1e308, 0, 450, 53.35, 450, 53.35));
    // Each entry is a station, the left template and the right template. The left side keeps ROAD7
    // throughout; the right side changes at 200 and 350 and repeats WIDE9 at 260, so one road
    // covers both a constant and a changing side.
    r.assignments = {{0, "ROAD7", "ROAD7"}, {200, "ROAD7", "WIDE9"}, {260, "ROAD7", "WIDE9"}, {350, "ROAD7", "ROAD7"}};
    return r;
}

// Binary mode keeps the carriage returns, so comparisons see the exact bytes. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares whole lines, so a longer line that merely contains the text does not count.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines between a marker and the next marker.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& marker)
{
    // An absent marker gives one made-up line instead of an empty list. A test that expects an
    // empty section therefore still fails when the marker itself was not written.
    std::vector<std::string> out;
    auto it = std::find(lines.begin(), lines.end(), marker);
    if (it == lines.end())
        return {"<no " + marker + ">"};
    // Any line holding ".are" ends the section, as does the end of the list, so the last marker
    // yields an empty section.
    for (++it; it != lines.end() && it->find(".are") == std::string::npos; ++it)
        out.push_back(*it);
    return out;
}

// Each test gets its own copy of the two templates, a source that looks them up by name and a
// temporary folder. Build looks at the lines without touching a file, while ExportRoadToVNK goes
// through the shared template source and writes one.
class VNKFileTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        SetUnit(1);
        // Mode 0 takes a slope and a width, mode 1 a horizontal and a vertical step. EP is thus at
        // 3.5 with 3.5 * -0.02 = -0.07, and SH at 3.5 + 0.5 = 4.0 with -0.07 - 0.15 = -0.22. The
        // kind 5 element after a line names the point the line reached.
        templates["ROAD7"] = Tpl("ROAD7", {El(3, 0, -0.02, 3.5), El(5, 0, 0, 0, "EP"), El(3, 1, 0.5, -0.15),
                                           El(5, 0, 0, 0, "SH")});
        // Has two line elements like ROAD7, since a road whose templates differ in that count on
        // one side is refused. The last one has no name after it and is written with an empty 4=
        // line.
        templates["WIDE9"] = Tpl("WIDE9", {El(3, 0, -0.025, 5), El(5, 0, 0, 0, "EP"), El(3, 0, -0.04, 1.5)});
        // Looks into the map at the time of the call, so a test may add or change templates after
        // SetUp and the next build sees them. The lookup is case-sensitive, and on false the
        // output is left untouched.
        source = [this](const std::string& name, dcw::TDcTemplate& out) {
            auto it = templates.find(name);
            if (it == templates.end())
                return false;
            out = it->second;
            return true;
        };
        VnkTemplateSource() = source;
    }
    void TearDown() override
    {
        // The road source outlives a single test, and the test of the current road begins by
        // expecting that there is none. Leaving one set would make that test depend on the order
        // of the run.
        VnkRoadSource() = nullptr;
        RoadFormsTest::TearDown();
    }
    // 1 metres, 0 feet.
    static void SetUnit(int code)
    {
        // The stored value is one more than the code: metres are kept as 2 and feet as 1. Writing
        // it is not enough on its own; the settings are reset and loaded again so that the new
        // unit takes effect.
        WriteSysDatInteger(430, code + 1);
        ResetUnitSettings();
        LoadUnitSettings();
    }
    // The lines built for the road; ok is what building answered.
    std::vector<std::string> Build(const TVnkRoad& road, bool* ok = nullptr)
    {
        // Every call builds with a new writer, so an answer given to a question in one build is
        // not remembered in the next.
        TVNKFile file(road, source);
        bool built = false;
        try {
            built = file.BuildLines();
        } catch (const EVNKUserAbort&) {
            // A cancelled question leaves BuildLines by this exception. Turning it into false lets
            // the tests treat a refusal and a cancel alike.
            built = false;
        }
        if (ok)
            *ok = built;
        // The lines are returned even after a failure, so a test can also check that none were
        // kept.
        return file.Lines;
    }
    std::map<std::string, dcw::TDcTemplate> templates;
    TVnkTemplateSource source;
    suite_testing::TempDir dir;
};

} // namespace

TEST_F(VNKFileTest, FixtureRoadMatchesTheGoldenFilesInMetresAndFeet)
{
    const struct {
        int unit;
        const char* golden;
    } cases[] = {{1, SUITE_TEST_DATA "/fixture_metres.vnk"}, {0, SUITE_TEST_DATA "/fixture_feet.vnk"}};
    for (const auto& c : cases) {
        // The unit has to be set before the export, because the numbers and the golden file both
        // depend on it. The road itself is the same in both passes.
        SetUnit(c.unit);
        const std::string target = dir.file(std::string("road") + std::to_string(c.unit) + ".vnk");
        ASSERT_TRUE(ExportRoadToVNK(FixtureRoad(), target)) << prompter.LastText();
        EXPECT_EQ(ReadAll(target), ReadAll(c.golden)) << c.golden;
    }
    // A road without problems must go through with no question at all, in either unit.
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    // No temporary file is left beside the targets.
    int files = 0;
    // Counts regular files, one target for each unit. A third would be something the export left
    // behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(VNKFileTest, FixtureRoadSectionsHoldTheElementsAndTheirKinds)
{
    SetUnit(1);
    // Each horizontal element gives its start station, north and east, followed by 81 for a spiral
    // or 64 for an arc. A straight has no fourth line, and the road's last point closes the list.
    // For both spirals the parameter is the root of 200 * 40 = 8000, or 89.44272.
    const std::vector<std::string> lines = Build(FixtureRoad());
    // A spiral parameter is the root of radius times length; the left arc's radius is negative.
    const std::vector<std::string> horizontal = {
        "80=0.00000",   "37=1000.00000", "38=2000.00000", "80=100.00000", "37=1100.00000", "38=2000.00000",
        "81=89.44272",  "80=140.00000",  "37=1139.90000", "38=2001.30000", "64=200.00000", "80=200.00000",
        "37=1196.00000", "38=2018.00000", "81=89.44272",  "80=240.00000",  "37=1232.00000", "38=2035.00000",
        "80=300.00000", "37=1285.00000", "38=2060.00000", "64=-150.00000", "80=350.00000", "37=1333.00000",
        "38=2072.00000", "80=450.00000",  "37=1430.00000", "38=2095.00000"};
    EXPECT_EQ(Section(lines, "#1.are"), horizontal);
    // A curve gives its start with the entering grade under 44, then its end with station and
    // elevation alone. The circular curve adds its radius under 64. The road's two ends are plain
    // station and elevation pairs.
    const std::vector<std::string> vertical = {"80=0.00000",   "39=50.00000",  "80=110.00000", "39=52.20000",
                                               "44=0.02000",   "84=0.00000",   "80=190.00000", "39=52.60000",
                                               "80=260.00000", "39=51.50000",  "44=-0.01000",  "64=3000.00000",
                                               "80=340.00000", "39=51.70000",  "80=450.00000", "39=53.35000"};
    EXPECT_EQ(Section(lines, "#2.are"), vertical);
    // Offsets and heights add up from the start of the template. WIDE9 reaches 5 at 5 * -0.025 =
    // -0.125, then 5 + 1.5 = 6.5 at -0.125 - 1.5 * 0.04 = -0.185.
    const std::vector<std::string> templ = {"88=ROAD7",    "4=EP",        "83=3.50000",  "85=-0.07000",
                                            "4=SH",        "83=4.00000",  "85=-0.22000", "88=WIDE9",
                                            "4=EP",        "83=5.00000",  "85=-0.12500", "4=",
                                            "83=6.50000",  "85=-0.18500"};
    EXPECT_EQ(Section(lines, "#3.are"), templ);
    // The repeated WIDE9 at 260 writes no new pair; each change first closes the template before.
    const std::vector<std::string> right = {"80=0.00000",   "88=ROAD7",   "80=0.00100", "80=200.00000", "88=WIDE9",
                                            "80=260.00000", "80=350.00000", "88=ROAD7"};
    EXPECT_EQ(Section(lines, "#4.are"), right);
    // One template along the whole side needs a single pair and no closing station.
    EXPECT_EQ(Section(lines, "#5.are"), (std::vector<std::string>{"80=0.00000", "88=ROAD7"}));
    EXPECT_EQ(lines.front(), ".are");
    EXPECT_EQ(lines[1], "15=MAIN STREET");
    EXPECT_EQ(lines[2], "82=20.00000");
    EXPECT_EQ(lines.back(), "#7.are");
}

TEST_F(VNKFileTest, RoadNameOfThirteenCharactersIsWrittenAndFourteenStops)
{
    TVnkRoad road = FixtureRoad();
    road.name = "ABCDEFGHIJKLM";
    bool ok = false;
    // Thirteen characters are the longest name accepted, and it is written in full rather than
    // shortened.
    EXPECT_TRUE(Has(Build(road, &ok), "15=ABCDEFGHIJKLM"));
    EXPECT_TRUE(ok);
    road.name += "N";
    // With the fourteenth character the build stops with no lines at all, so there is no partial
    // output for a caller to write. The message carries the name and the limit.
    EXPECT_TRUE(Build(road, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(24191), {road.name, "13"}, true));
}

TEST_F(VNKFileTest, StraightRoadOfTwoIPsWritesItsTwoPointsAndASpiralFromAFiniteRadius)
{
    TVnkRoad road = FixtureRoad();
    // Two end points are enough for a road: there is no curve to check, and each point gives its
    // station and coordinates.
    road.ips = {Point(3, 0, 1000, 2000), Point(3, 450, 1430, 2095)};
    EXPECT_EQ(Section(Build(road), "#1.are"), (std::vector<std::string>{"80=0.00000", "37=1000.00000", "38=2000.00000",
                                                                         "80=450.00000", "37=1430.00000",
                                                                         "38=2095.00000"}));
    // An entry spiral from radius 600 to 200 over 40 m: A squared is 600 * 200 * 40 / 400.
    road = FixtureRoad();
    // That quotient is 12000, whose root is 109.54451; with a straight before the spiral it would
    // be 200 * 40 = 8000. The negative turn puts its sign on the spiral parameter as well as on
    // the radius.
    road.ips[1].entryStartRadius = 600;
    road.ips[1].turn = -1;
    const std::vector<std::string> h = Section(Build(road), "#1.are");
    // Index 6 follows the three lines of the start point and the three of the spiral's start;
    // index 10 follows the three of the arc's start.
    EXPECT_EQ(h[6], "81=-109.54451");
    EXPECT_EQ(h[10], "64=-200.00000");
}

// These checks offer no way to go on: the message has only an OK button, the export answers false,
// and the target keeps its bytes.
TEST_F(VNKFileTest, HorizontalChecksWriteNoFile)
{
    struct Case {
        const char* what;
        std::function<void(TVnkRoad&)> change;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"not writable curve", [](TVnkRoad& r) { r.ips[2].kind = 2; },
         FormatLangMessage(LoadLangString(24192), {FormatStationDefault(300)}, true)},
        {"no first straight",
         [](TVnkRoad& r) {
             // Moves the start of the first curve onto the road's first point at 1000, 2000, which
             // leaves no straight between them.
             r.ips[1].tsNorth = 1000;
             r.ips[1].tsEast = 2000;
         },
         LoadLangString(24193)},
        {"spirals meet",
         [](TVnkRoad& r) {
             // The second curve gets an entry spiral that begins where the first curve's exit
             // spiral ends. Only the coordinates are moved, and the station in the message is 240,
             // the end of the first curve, although the second still says 300.
             r.ips[2].kind = 1;
             r.ips[2].entrySpiral = 30;
             r.ips[2].tsNorth = r.ips[1].stNorth;
             r.ips[2].tsEast = r.ips[1].stEast;
         },
         FormatLangMessage(LoadLangString(24194), {FormatStationDefault(240)}, true)},
        {"no last straight",
         [](TVnkRoad& r) {
             // Puts the last point on the end of the arc, so no straight is left behind it.
             r.ips[3].tsNorth = r.ips[2].stNorth;
             r.ips[3].tsEast = r.ips[2].stEast;
         },
         LoadLangString(24195)},
    };
    const std::string target = dir.file("kept.vnk");
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the old content is on disk
        // before the export starts. It is written anew for every case.
        std::ofstream(target, std::ios::binary) << "old content\r\n";
        TVnkRoad road = FixtureRoad();
        c.change(road);
        EXPECT_FALSE(ExportRoadToVNK(road, target)) << c.what;
        EXPECT_EQ(prompter.LastText(), c.text) << c.what;
        // The low four bits of the type hold the choice of buttons; the others, such as the icon,
        // are masked out.
        EXPECT_EQ(prompter.Prompts().back().type & 0xF, static_cast<unsigned>(MB_OK)) << c.what;
        EXPECT_EQ(ReadAll(target), "old content\r\n") << c.what;
    }
}

TEST_F(VNKFileTest, VerticalAndTemplateChecksEmptyTheirSectionsOnOKAndWriteNothingOnCancel)
{
    const std::vector<std::string> onlyMarkers = {};
    // text is the message that names the problem and closing the question put after it.
    // verticalKept tells the two groups apart: a vertical problem empties section 2 and the
    // template sections, a template problem only the latter.
    struct Case {
        const char* what;
        std::function<void(TVnkRoad&, std::map<std::string, dcw::TDcTemplate>&)> change;
        unsigned text;
        unsigned closing;
        bool verticalKept;
    };
    const std::vector<Case> cases = {
        {"asymmetric parabola", [](TVnkRoad& r, auto&) { r.vips[1].curveKind = 1; }, 24196, 24197, false},
        {"start station", [](TVnkRoad& r, auto&) { r.vips[0].station = 5; }, 24198, 24197, false},
        {"curve at the start", [](TVnkRoad& r, auto&) { r.vips[1].startStation = 0; }, 24199, 24197, false},
        {"curve at the end", [](TVnkRoad& r, auto&) { r.vips[3].startStation = 340; }, 24200, 24197, false},
        {"end station",
         [](TVnkRoad& r, auto&) {
             // The profile now ends at 440 while the road ends at 450. Its start is still past
             // 340, where the curve before it ends, so this is a different case from the curve at
             // the end.
             r.vips[3].station = 440;
             r.vips[3].startStation = 440;
         },
         24201, 24197, false},
        {"interpolated template", [](TVnkRoad& r, auto&) { r.assignments[2].right = "*"; }, 24202, 24203, true},
        {"null template", [](TVnkRoad& r, auto&) { r.assignments[1].left.clear(); }, 24202, 24203, true},
        {"long name", [](TVnkRoad& r, auto&) { r.assignments[1].right = "ABCDEFGHIJKLMN"; }, 24204, 24203, true},
        {"left count",
         [](TVnkRoad& r, auto& t) {
             // One line element against the two of ROAD7: templates along one side must agree in
             // their number of points.
             t["NARROW"] = Tpl("NARROW", {El(3, 0, -0.02, 3)});
             r.assignments[3].left = "NARROW";
         },
         24206, 24203, true},
        {"too many elements",
         [](TVnkRoad& r, auto& t) {
             // Thirteen line elements in one template are more than the writer accepts.
             t["MANY"] = Tpl("MANY", std::vector<dcw::TDcTemplateElement>(13, El(3, 0, 0, 1)));
             r.assignments[0].right = "MANY";
         },
         24205, 24203, true},
        {"missing template",
         [](TVnkRoad& r, auto&) {
             // No template of that name is in the map, so the source answers false for it.
             for (TVnkAssignment& a : r.assignments)
                 a.right = "GONE";
         },
         24214, 24203, true},
        {"superelevated element", [](TVnkRoad&, auto& t) { t["WIDE9"].elements[1].flag1 = true; }, 24211, 24203, true},
        {"side slope", [](TVnkRoad&, auto& t) { t["WIDE9"].elements[3].kind = 6; }, 24213, 24203, true},
        {"unknown mode", [](TVnkRoad&, auto& t) { t["WIDE9"].elements[3].mode = 2; }, 24212, 24203, true},
    };
    const std::string target = dir.file("kept.vnk");
    // Some cases change the templates of the fixture itself, so they are restored before every
    // run. Without that, a broken WIDE9 would carry over into the next case.
    const std::map<std::string, dcw::TDcTemplate> original = templates;
    for (const Case& c : cases) {
        // Every case runs twice on a fresh road and a fresh target, once going on with OK and once
        // giving up.
        for (int answer : {IDOK, IDCANCEL}) {
            templates = original;
            std::ofstream(target, std::ios::binary) << "old content\r\n";
            TVnkRoad road = FixtureRoad();
            c.change(road, templates);
            VnkTemplateSource() = source;
            prompter.Answer(answer);
            const bool written = ExportRoadToVNK(road, target);
            std::string first = LoadLangString(c.text);
            // The text before the first placeholder is enough to recognise the message, whatever
            // values were filled in. It must stand at the very start of the prompt, with the
            // closing question two carriage returns further on.
            first = first.substr(0, first.find('%'));
            EXPECT_EQ(prompter.LastText().rfind(first, 0), 0u) << c.what << ": " << prompter.LastText();
            EXPECT_NE(prompter.LastText().find("\r\r" + LoadLangString(c.closing)), std::string::npos) << c.what;
            if (answer == IDCANCEL) {
                EXPECT_FALSE(written) << c.what;
                EXPECT_EQ(ReadAll(target), "old content\r\n") << c.what;
                continue;
            }
            ASSERT_TRUE(written) << c.what;
            std::vector<std::string> lines;
            std::istringstream in(ReadAll(target));
            // Reading stops at the line feed, so the carriage return before it is still the last
            // character and is cut off.
            for (std::string l; std::getline(in, l);)
                lines.push_back(l.substr(0, l.size() - 1));
            EXPECT_EQ(Section(lines, "#2.are").empty(), !c.verticalKept) << c.what;
            // The markers stay in the file even when their contents are dropped, so the sequence
            // up to #7 is complete.
            for (const char* m : {"#3.are", "#4.are", "#5.are", "#6.are"})
                EXPECT_TRUE(Section(lines, m).empty()) << c.what << " " << m;
            EXPECT_EQ(lines.back(), "#7.are") << c.what;
        }
    }
}

TEST_F(VNKFileTest, FirstAssignmentWithoutLeftTemplateLeavesTheLeftSideOut)
{
    TVnkRoad road = FixtureRoad();
    // This name is too long and not in the map, so any look at the left templates would raise a
    // prompt.
    for (TVnkAssignment& a : road.assignments)
        a.left = "NOT IN THE LIBRARY AT ALL";
    // An empty left template in the first assignment switches off the left side for the whole
    // road. The later empty one then goes unreported, although the same gap is refused when the
    // first assignment does have a left template.
    road.assignments[0].left.clear();
    road.assignments[2].left.clear();
    bool ok = false;
    const std::vector<std::string> lines = Build(road, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    EXPECT_TRUE(Section(lines, "#5.are").empty());
    EXPECT_FALSE(Section(lines, "#4.are").empty());
}

TEST_F(VNKFileTest, ConstructionLinesAreAskedOnce)
{
    // Index 3 is the second line element of ROAD7 and index 1 the first of WIDE9. Both templates
    // thus hold a line of kind 4, and a question for each template would show up as two prompts.
    templates["ROAD7"].elements[3].kind = 4;
    templates["WIDE9"].elements[1].kind = 4;
    // Yes: asked once for both templates, and the lines are written.
    prompter.Answer(IDYES);
    bool ok = false;
    std::vector<std::string> lines = Build(FixtureRoad(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.LastText().find("ROAD7"), std::string::npos);
    // Seven lines for each template, its name and three for each of two points, as many as with
    // ordinary lines.
    EXPECT_EQ(Section(lines, "#3.are").size(), 14u);
    // No: the templates fail and the template sections are empty.
    prompter.Answer(IDNO);
    // Answering No is not a failure of the build: it still succeeds, only without the template
    // sections.
    lines = Build(FixtureRoad(), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Section(lines, "#3.are").empty());
    EXPECT_TRUE(Section(lines, "#4.are").empty());
    // Cancel: nothing.
    prompter.Answer(IDCANCEL);
    const std::string target = dir.file("cancelled.vnk");
    // Cancel ends the export before a target is created, where No would still have written one.
    EXPECT_FALSE(ExportRoadToVNK(FixtureRoad(), target));
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(VNKFileTest, CurrentRoadComesThroughTheEditorsEntry)
{
    const std::string target = dir.file("current.vnk");
    // With no road source set there is no current road, and the user is told so.
    EXPECT_FALSE(ExportRoadToVNK(target));
    EXPECT_EQ(prompter.LastText(), LoadLangString(57024));
    VnkRoadSource() = [](TVnkRoad& road) {
        road = FixtureRoad();
        return true;
    };
    EXPECT_TRUE(ExportRoadToVNK(target));
    // Taking the road from the editor must give the same bytes as passing it directly; the unit is
    // still the metres of SetUp.
    EXPECT_EQ(ReadAll(target), ReadAll(SUITE_TEST_DATA "/fixture_metres.vnk"));
    // A folder that cannot be written says so and leaves nothing behind.
    EXPECT_FALSE(ExportRoadToVNK(dir.file("missing/road.vnk")));
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(VnkFileNotWrittenText),
                                                     {dir.file("missing/road.vnk")}, true));
}

// The templates of the assignments are written once each in the order of their names without
// regard to case: "road7" before "WIDE9", and "Road7" the same template as "road7".
TEST_F(VNKFileTest, TemplateNamesAreSortedAndKeptOnceWithoutRegardToCase)
{
    // The source is case-sensitive and holds neither "Road7" nor "wide9", so the build can only
    // succeed by looking up the spellings it kept.
    templates["road7"] = templates["ROAD7"];
    templates["road7"].name = "road7";
    TVnkRoad road = FixtureRoad();
    road.assignments = {{0, "WIDE9", "road7"}, {200, "Road7", "WIDE9"}, {260, "road7", "wide9"}, {350, "WIDE9", "road7"}};
    TVNKFile file(road, source);
    ASSERT_TRUE(file.BuildLines()) << prompter.LastText();
    // A plain byte order would put "WIDE9" first, since capitals sort before small letters. The
    // spellings kept are those of the first assignment.
    EXPECT_EQ(file.TemplateNames, (std::vector<std::string>{"road7", "WIDE9"}));
}


} // namespace vnk_test
