// Templates run at one station: design sections against points computed apart by
// tests/tools/sections.py (a flat pavement, batters in cut with and without a ditch and in fill to a
// sloped natural surface, on both sides, a crossing with a broken natural surface), decisions,
// go-tos and chains, the refusal of a chain back into a running template, and the messages of the
// failing cases.
#include "road/roaddata/TemplateCompute.h"

#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using Points = std::vector<TSectionPoint>;

// The points printed by the tool, one case after another ("null" for a missing crossing).
std::vector<Points> Expected(const std::string& cases, const std::string& dir)
{
    // The tool reads its cases from standard input, so they go through a file in the test's own
    // folder. That spares the JSON, which is full of double quotes, from shell quoting.
    const std::string in = dir + "/cases.json";
    if (FILE* f = std::fopen(in.c_str(), "w")) {
        std::fputs(cases.c_str(), f);
        std::fclose(f);
    }
    std::string out;
    // The script path is relative, so the tests must run from the folder that holds tests/tools.
    // The single quotes protect a folder name with spaces.
    FILE* p = popen(("/usr/bin/python3 tests/tools/sections.py < '" + in + "'").c_str(), "r");
    if (!p) return {};
    int c;
    while ((c = std::fgetc(p)) != EOF) out += static_cast<char>(c);
    // A tool that fails gives an empty result rather than a partial one. Callers compare the
    // number of cases with what they asked for, so a failure there shows as a failed assertion and
    // not as a match of nothing with nothing.
    if (pclose(p) != 0) return {};
    // A list of lists of [x, z] pairs: read the numbers in order, cases split at "]]".
    std::vector<Points> result;
    size_t at = 0;
    // The outer list's bracket stands right before the first case, as in
    // [[[0,100],[4,99.92]],[[0,100]...]. The first search hits the outer bracket, which is
    // harmless because all brackets of the body are blanked below.
    while ((at = out.find("[[", at)) != std::string::npos) {
        const size_t end = out.find("]]", at);
        std::string body = out.substr(at + 1, end - at);
        // With brackets and commas turned into blanks, "[0,100],[4,99.92" becomes the plain number
        // run 0 100 4 99.92, which the stream reads in pairs.
        for (char& ch : body)
            if (ch == '[' || ch == ']' || ch == ',') ch = ' ';
        std::istringstream s(body);
        Points pts;
        double x, z;
        while (s >> x >> z) pts.push_back({x, z});
        result.push_back(pts);
        // Stepping over both closing brackets makes the next search start between two cases, so
        // the cases come out in the order they were sent.
        at = end + 2;
    }
    return result;
}

// Fixture for running templates at station 100. It points the global road state at a temporary
// folder, opens a section with one design surface in the store, and collects messages in lines.
// Its static helpers build templates and read the resulting section back, so a test usually goes
// Build, Surfaces, compute_template, then LinePoints or NamedPoints.
class TemplateComputeTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        // The computation works on global state, so everything is reset before this test's
        // settings go in. Setting seams or folders first would lose them to the resets.
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        ResetDesignLibraries();
        ResetTemplateCompute();
        ResetComputeReport();
        ResetDesignSectionBuilder();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { shown.push_back(t); };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(4);
        ClearSearchFolders();
        SetSearchFolder(1, dir.path() + "/");
        // Packs a design surface library with three surfaces: Top, Subgrade and Base. The tests
        // name these in their templates, and a name outside the list, such as Asphalt, serves as
        // the unknown surface.
        ASSERT_EQ(std::system(("/usr/bin/python3 tests/tools/roadfiles.py pack DESURF '" + dir.file("DESURF01.DAT") +
                               "' <<'EOF'\n"
                               R"([{"type":"header","kind":2,"count":3},{"type":"item","name":"Top","style":4},)"
                               R"({"type":"item","name":"Subgrade","style":5},{"type":"item","name":"Base","style":6}])"
                               "\nEOF")
                                  .c_str()),
                  0);
        ASSERT_TRUE(InitDesXSStore());
        TDesXSElement section;
        // Byte 1 of a section element holds its station, and 100 is the station that LinePoints,
        // BatterMarks and NamedPoints look up.
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        // Templates add their lines to the current design surface, so the section and a surface
        // must both be opened before compute_template is called. Tests that start the store afresh
        // repeat the same steps.
        ASSERT_TRUE(AddDesignSurface(section));
        // Messages go to a list, as in the single-section display.
        TComputeReportState& r = ComputeReportState();
        r.computationOpen = true;
        r.singleSection = true;
        // The report keeps a pointer to this fixture's list, so it must be reset before the
        // fixture is destroyed.
        r.messages = &list;
        TTemplateComputeState& s = TemplateComputeState();
        s.station = 100;
        // This flag belongs to the template computation and is separate from the report's flag of
        // the same name. It stays off here, and the display list test turns it on.
        s.singleSection = false;
    }
    void TearDown() override
    {
        // The report points at list and the seams hold lambdas that capture this fixture. Both are
        // cleared here, while the fixture still exists, so that the next test finds no dangling
        // references.
        ResetTemplateCompute();
        ResetComputeReport();
        ResetTemplateLibrary();
        ResetDesignLibraries();
        ResetDesignSectionBuilder();
        ClearSearchFolders();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }

    // A line element, kind 3. What the two values mean depends on the method: with 0 they are
    // grade and run, with 1 run and height difference, with 2 the target's offset and height.
    // Methods that need more get further fields set by the caller.
    static TemplateElementRecord Line(const std::string& name, int method, double v1, double v2)
    {
        TemplateElementRecord r = MakeTemplateElement(3, name);
        // Field constants count from the start of the whole record, while body begins at byte 30,
        // hence the subtraction wherever a single byte is written directly.
        r.body[TemplateField::Method - 30] = static_cast<std::uint8_t>(method);
        SetTemplateDouble(r, TemplateField::LineValue1, v1);
        SetTemplateDouble(r, TemplateField::LineValue2, v2);
        return r;
    }
    // An element that refers to something by name. Which field takes the name depends on the kind,
    // and room is the space the text has there, 20 unless the caller gives another width.
    static TemplateElementRecord Named(int kind, const std::string& name, int method, int field, const std::string& text,
                                       int room = 20)
    {
        TemplateElementRecord r = MakeTemplateElement(kind, name);
        // The method byte is written for lines only, so that for other kinds the byte at this
        // position stays as MakeTemplateElement left it.
        if (kind == 3) r.body[TemplateField::Method - 30] = static_cast<std::uint8_t>(method);
        SetTemplateText(r, field, text, room);
        return r;
    }
    // A batter with its own cut and fill slopes, where fill is given as a negative grade. With
    // fixedCut off the cut takes the limit slopes of the ground materials instead. The features
    // CUT and FILL become the name of the end point, which tells the tests which way the batter
    // went.
    static TemplateElementRecord Batter(bool fixedCut, double cut, double fill, double ditch)
    {
        TemplateElementRecord r = MakeTemplateElement(6, "BAT");
        r.body[TemplateField::FixedCut - 30] = fixedCut ? 1 : 0;
        SetTemplateDouble(r, TemplateField::CutSlope, cut);
        SetTemplateDouble(r, TemplateField::FillSlope, fill);
        SetTemplateDouble(r, TemplateField::DitchWidth, ditch);
        SetTemplateText(r, TemplateField::CutFeature, "CUT");
        SetTemplateText(r, TemplateField::FillFeature, "FILL");
        return r;
    }
    // A template of one surface whose elements follow each other.
    static void Build(const std::string& name, const std::string& surface, std::vector<TemplateElementRecord> elements,
                      double startOffset = 0, double startHeight = 0)
    {
        ASSERT_TRUE(TemplateCreate(name));
        TemplateElementRecord s = MakeTemplateElement(2, "S_" + name);
        SetTemplateText(s, TemplateField::SurfaceName, surface);
        SetTemplateDouble(s, TemplateField::StartOffset, startOffset);
        SetTemplateDouble(s, TemplateField::StartHeight, startHeight);
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
        // The number exists only after the insertion. Each element is hung after the one before it
        // by that number, which gives a single chain under the surface.
        std::int32_t after = s.number;
        for (TemplateElementRecord& e : elements) {
            ASSERT_TRUE(TemplateInsertElement(after, true, true, true, e));
            after = e.number;
        }
    }
    // Replaces the natural surfaces of the station. They are numbered from 1 and named NS1, NS2
    // and so on unless names are given. An entry without points is still a surface, which is how
    // the tests model a station with no ground data.
    static void Surfaces(std::vector<Points> surfaces, std::vector<std::string> names = {})
    {
        TTemplateComputeState& s = TemplateComputeState();
        s.surfaces.clear();
        for (size_t i = 0; i < surfaces.size(); ++i) {
            TStationSurface n;
            n.number = static_cast<int>(i) + 1;
            n.name = i < names.size() ? names[i] : "NS" + std::to_string(i + 1);
            n.points = surfaces[i];
            s.surfaces.push_back(n);
        }
        // Both are indexes into surfaces and not surface numbers: 0 is the first one, and -1 says
        // that there is none.
        s.topSurface = surfaces.empty() ? -1 : 0;
        s.defaultSurface = s.topSurface;
    }
    // The vertices of the section's design lines, in line order.
    static Points LinePoints()
    {
        // The walk relies on the store's current position: finding the section selects it, and
        // each First call starts below the element selected one level up. The result covers the
        // whole section, so points of an earlier run at the same station are included unless the
        // store was started afresh.
        Points out;
        TDesXSElement s, f, l, v;
        if (!FindDesXS(s, 100)) return out;
        for (bool sf = FirstDesXSSurface(f); sf; sf = NextDesXSSurface(f))
            for (bool ln = FirstDesXSLine(l); ln; ln = NextDesXSLine(l))
                for (bool vx = FirstDesXSVertex(v); vx; vx = NextDesXSVertex(v))
                    out.push_back({v.DoubleAt(1), v.DoubleAt(9)});
        return out;
    }
    // The batter mark of each line point, in the order of LinePoints.
    static std::vector<int> BatterMarks()
    {
        std::vector<int> out;
        TDesXSElement s, f, l, v;
        if (!FindDesXS(s, 100)) return out;
        for (bool sf = FirstDesXSSurface(f); sf; sf = NextDesXSSurface(f))
            for (bool ln = FirstDesXSLine(l); ln; ln = NextDesXSLine(l))
                for (bool vx = FirstDesXSVertex(v); vx; vx = NextDesXSVertex(v))
                    out.push_back(v.content[DesignVertexBatterMark]);
        return out;
    }
    // The named design points as "NAME@offset".
    static std::vector<std::string> NamedPoints()
    {
        std::vector<std::string> out;
        TDesXSElement s, p;
        if (!FindDesXS(s, 100)) return out;
        char buf[64];
        for (bool more = FirstDesXSPoint(p); more; more = NextDesXSPoint(p)) {
            const std::string name = p.ShortStringAt(21, 20);
            // Points without a name are skipped, so a test lists only the points that a design
            // point, feature or run has named.
            if (name.empty()) continue;
            // Three decimals are enough to tell the points apart and keep rounding noise out of
            // the string comparison.
            std::snprintf(buf, sizeof buf, "%s@%.3f", name.c_str(), p.DoubleAt(1));
            out.push_back(buf);
        }
        return out;
    }
    static void ExpectPoints(const Points& got, const Points& want)
    {
        // Unequal sizes end the comparison here, before the loop could index past the shorter
        // list. Only this helper is left, and the test itself continues.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // The tool's input is written with six decimals, so agreement closer than this could
            // not be expected in general.
            EXPECT_NEAR(got[i].offset, want[i].offset, 1e-6) << "point " << i;
            EXPECT_NEAR(got[i].level, want[i].level, 1e-6) << "point " << i;
        }
    }
    // Messages reach the list one line at a time, while the formatted text may hold several lines
    // divided by carriage return and line feed. Dropping the line feeds and cutting at the first
    // carriage return gives the part to compare. A text without a carriage return comes back
    // whole.
    static std::string FirstLine(const std::string& m)
    {
        std::string t;
        for (const char c : m)
            if (c != '\n') t += c;
        return t.substr(0, t.find('\r'));
    }
    // Several arguments go into one string, divided by a vertical bar, as in "Top|Base".
    static std::string Message(int n, const std::string& a) { return FormatRoadMessage(n, a); }

    suite_testing::TempDir dir;
    std::vector<std::string> shown, lines;
    TComputeMessageList list{[this] { lines.clear(); }, [this](const std::string& l) { lines.push_back(l); }};
};

TEST_F(TemplateComputeTest, SectionsAgainstClosedForms)
{
    // The sloped ground has level 100 + 0.1 x and the falling one 100 - 0.1 x, so they mirror each
    // other about offset 0. The broken one climbs 1.5 between offsets 2 and 6, a grade of 0.375.
    const Points sloped{{-50, 95}, {50, 105}}, falling{{-50, 105}, {50, 95}}, broken{{-20, 99}, {2, 99.5}, {6, 101}, {30, 101}};
    // Cross fall and offset, a kerb by height difference, a fixed target, a design point.
    Build("PAVE", "Top", {Line("L1", 0, -0.03, 3.5), Line("KERB", 1, 0.5, 0.15), Line("FIX", 2, 5, 0.2),
                          Named(5, "P", 0, TemplateField::PointName, "EDGE")});
    Build("CUT", "Top", {Line("L1", 0, -0.02, 4), Batter(true, 0.5, -0.5, 0)});
    Build("DITCH", "Top", {Line("L1", 0, -0.02, 4), Batter(true, 0.5, -0.5, 0.5)});
    Build("NAT", "Top", {Line("L1", 0, -0.02, 1), Named(3, "NSI", 7, TemplateField::LineValue1, "")});
    {
        TemplateElementRecord n = Named(3, "NSI", 7, TemplateField::LineValue1, "");
        // For this method the double at field 68 is the grade of the ray towards the ground. NAT
        // goes without it and is expected to run level.
        SetTemplateDouble(n, 68, -0.25);
        Build("NAT2", "Top", {Line("L1", 0, -0.02, 1), n});
    }
    struct Case {
        const char* templ;
        int side;
        Points natural;
        std::string steps;
        std::vector<std::string> named;
    };
    // Writes a surface as the JSON list of pairs the tool reads. The string starts with one
    // bracket, so a size above 1 means that a pair is already there and a comma is due.
    const auto json = [](const Points& p) {
        std::string s = "[";
        for (const TSectionPoint& q : p) s += (s.size() > 1 ? "," : "") + std::string("[") + std::to_string(q.offset) + "," + std::to_string(q.level) + "]";
        return s + "]";
    };
    const std::vector<Case> cases{
        {"PAVE", 1, {{-30, 99}, {30, 99}},
         R"([{"grade":-0.03,"run":3.5},{"rise":0.15,"run":0.5},{"to":[5,100.2]}])", {"EDGE@5.000"}},
        {"PAVE", -1, {{-30, 99}, {30, 99}},
         R"([{"grade":-0.03,"run":3.5},{"rise":0.15,"run":0.5},{"to":[-5,100.2]}])", {"EDGE@-5.000"}},
        {"CUT", 1, sloped, R"([{"grade":-0.02,"run":4},{"ray":0.5,"surface":)" + json(sloped) + "}]", {"CUT@5.200"}},
        {"CUT", -1, falling, R"([{"grade":-0.02,"run":4},{"ray":0.5,"surface":)" + json(falling) + "}]", {"CUT@-5.200"}},
        {"DITCH", 1, sloped,
         R"([{"grade":-0.02,"run":4},{"ditch":0.5,"surface":)" + json(sloped) + R"(},{"ray":0.5,"surface":)" +
             json(sloped) + "}]",
         {"CUT@5.825"}},
        {"DITCH", 1, falling,
         R"([{"grade":-0.02,"run":4},{"ditch":0.5,"surface":)" + json(falling) + R"(},{"ray":-0.5,"surface":)" +
             json(falling) + "}]",
         {"FILL@4.800"}},
        {"NAT", 1, broken, R"([{"grade":-0.02,"run":1},{"ray":0,"surface":)" + json(broken) + "}]", {}},
        {"NAT2", 1, broken, R"([{"grade":-0.02,"run":1},{"ray":-0.25,"surface":)" + json(broken) + "}]", {}},
    };
    std::string all = "[";
    for (const Case& c : cases)
        all += (all.size() > 1 ? "," : "") + std::string(R"({"start":[0,100],"side":)") + std::to_string(c.side) +
               R"(,"steps":)" + c.steps + "}";
    // All cases go through the tool in one run. The results are matched by index, so their number
    // is checked before the loop uses them.
    const std::vector<Points> expected = Expected(all + "]", dir.path());
    ASSERT_EQ(expected.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].templ) + " side " + std::to_string(cases[i].side));
        // Each case gets an empty store and a new section, because LinePoints would otherwise
        // return the points of the earlier cases as well.
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        TDesXSElement section;
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        ASSERT_TRUE(AddDesignSurface(section));
        Surfaces({cases[i].natural});
        TemplateComputeState().side = cases[i].side;
        EXPECT_TRUE(compute_template(cases[i].templ, {0, 100}));
        // The ditch end is a point of the batter only when the ground lies above.
        ExpectPoints(LinePoints(), expected[i]);
        std::vector<std::string> named = NamedPoints();
        EXPECT_EQ(named, cases[i].named);
        EXPECT_EQ(lines, std::vector<std::string>{});
    }
}

// One station shown on its own: each element carried out leaves its end point in the section
// display list with the grade so far, a design point names the point before it, a batter's code
// names the batter's end, and nothing goes to the trace.
TEST_F(TemplateComputeTest, OneStationShownFillsTheSectionDisplayList)
{
    Build("PAVE", "Top", {Line("L1", 0, -0.03, 3.5), Line("KERB", 1, 0.5, 0.15), Line("FIX", 2, 5, 0.2),
                          Named(5, "P", 0, TemplateField::PointName, "EDGE")});
    {
        TemplateElementRecord b = Batter(true, 0.5, -0.5, 0);
        SetTemplateText(b, TemplateField::BatterCode, "TOE");
        Build("CUT", "Top", {Line("L1", 0, -0.02, 4), b});
    }
    Surfaces({{{-50, 95}, {50, 105}}});
    TemplateComputeState().side = 1;
    TemplateComputeState().singleSection = true;
    // The list has to exist before the templates run, since the entries are added while they are
    // computed.
    ASSERT_TRUE(CreateSectionDisplayList());
    struct Row {
        double offset, level, grade;
        const char* name;
    };
    // Entries are numbered from 1, unlike the vectors they are copied into.
    auto rows = [] {
        std::vector<Row> out;
        for (int n = 1; n <= SectionDisplayCount(); ++n) {
            TSectionDisplayEntry e;
            EXPECT_TRUE(GetSectionDisplayEntry(n, e));
            EXPECT_FALSE(e.lineRun) << n;
            out.push_back({e.point.offset, e.point.level, e.grade, ""});
            // Row keeps a bare pointer, and the entry with its name dies with each turn of the
            // loop. The name is therefore mapped to a literal, and an unexpected one becomes "?"
            // so that it fails the comparison.
            out.back().name = e.name == "EDGE" ? "EDGE" : e.name == "TOE" ? "TOE" : e.name.empty() ? "" : "?";
        }
        return out;
    };
    auto expect = [](const std::vector<Row>& got, const std::vector<Row>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].offset, want[i].offset, 1e-9) << i;
            EXPECT_NEAR(got[i].level, want[i].level, 1e-9) << i;
            // RoadNull in the wanted row means that the grade is not compared. It does not demand
            // that the computed grade is null.
            if (!IsRoadNull(want[i].grade)) EXPECT_NEAR(got[i].grade, want[i].grade, 1e-9) << i;
            EXPECT_STREQ(got[i].name, want[i].name) << i;
        }
    };
    EXPECT_TRUE(compute_template("PAVE", {0, 100}));
    // The first row is the start point itself. The design point adds no row of its own: EDGE
    // appears on the row of the fixed target, the point before it.
    expect(rows(), {{0, 100, RoadNull, ""}, {3.5, 99.895, -0.03, ""}, {4, 100.045, RoadNull, ""},
                    {5, 100.2, RoadNull, "EDGE"}});

    // Without this the rows of CUT would follow those of PAVE, and the count of three below would
    // not hold.
    ClearSectionDisplayList();
    EXPECT_TRUE(compute_template("CUT", {0, 100}));
    const std::vector<Row> cut = rows();
    // The three rows are the start, the lane's end and the batter's end. The ASSERT guards the
    // indexes used after it.
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_NEAR(cut[1].offset, 4, 1e-9);
    EXPECT_STREQ(cut[2].name, "TOE");
    EXPECT_GT(cut[2].offset, 4);  // the batter's end, up the ground to the cut
    EXPECT_EQ(lines, std::vector<std::string>{});
    FreeSectionDisplayList();
    // The list is freed and the flag turned off together, so nothing computed later expects a
    // display list.
    TemplateComputeState().singleSection = false;
}

TEST_F(TemplateComputeTest, FailingCasesAndTheirMessages)
{
    Surfaces({{{-30, 99}, {30, 99}}}, {"Ground"});
    Build("NOSURF", "Asphalt", {Line("L1", 0, -0.03, 3.5)});
    // Method 3 looks for a design point and method 4 for an element to join. The two report an
    // unknown name with different messages, 59 and 58, and the go-to shares 58 with the join.
    Build("NOPOINT", "Top", {Named(3, "TD", 3, TemplateField::LineValue1, "NOWHERE")});
    Build("NOJOIN", "Top", {Named(3, "JL", 4, TemplateField::LineValue1, "MISSING")});
    Build("NONAT", "Top", {Named(3, "NSI", 7, TemplateField::LineValue1, "Rock", 34)});
    Build("NOGOTO", "Top", {Named(8, "G", 0, TemplateField::Target, "NOWHERE")});
    Build("SELF", "Top", {Line("L1", 0, -0.03, 3.5), Named(9, "C", 0, TemplateField::Target, "SELF")});
    // MUTA chains to MUTB and MUTB back to MUTA. The refusal comes at the second entry into MUTA,
    // so the message names MUTA although the chain element stands in MUTB.
    Build("MUTA", "Top", {Line("L1", 0, -0.03, 3.5), Named(9, "C", 0, TemplateField::Target, "MUTB")});
    Build("MUTB", "Top", {Line("L1", 0, -0.03, 1), Named(9, "C", 0, TemplateField::Target, "MUTA")});
    Build("INSIDE", "Top", {Line("L1", 0, -0.03, 3.5), Batter(true, 0.5, -0.5, 0)});
    struct Case {
        const char* templ;
        bool result;
        std::string message;
    } const cases[]{
        {"ABSENT", true, Message(49, "ABSENT")},
        {"*", true, ""},
        {"", true, ""},
        {"NOSURF", false, Message(45, "Asphalt")},
        {"NOPOINT", false, Message(59, "NOWHERE")},
        {"NOJOIN", false, Message(58, "MISSING")},
        {"NONAT", false, Message(63, "Rock")},
        {"NOGOTO", false, Message(58, "NOWHERE")},
        {"SELF", false, Message(51, "SELF")},
        {"MUTA", false, Message(51, "MUTA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        lines.clear();
        EXPECT_EQ(compute_template(c.templ, {0, 100}), c.result);
        const std::string got = lines.empty() ? std::string() : lines.front();
        EXPECT_EQ(got, FirstLine(c.message));
        // The list of running templates must be empty after a failure too. A name left behind
        // would make the next use of that template look like a chain back into itself.
        EXPECT_TRUE(TemplateComputeState().running.empty());
    }
    // A batter that starts outside the limit string on its side.
    TStationString left, right;
    // The lane of INSIDE ends at 3.5, past the limit string at 3, so the batter would begin
    // outside and is refused with message 84.
    left.offset = -10;
    right.offset = 3;
    right.limit = true;
    TemplateComputeState().strings = {left, right};
    lines.clear();
    EXPECT_FALSE(compute_template("INSIDE", {0, 100}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), FirstLine(Message(84, "")));
    // No natural surface points at the station.
    TemplateComputeState().strings.clear();
    // One surface named Ground with no points, not a station without surfaces: the message still
    // has a surface to name.
    Surfaces({{}}, {"Ground"});
    lines.clear();
    EXPECT_FALSE(compute_template("INSIDE", {0, 100}));
    ASSERT_FALSE(lines.empty());
    // FormatStation pads its text, so the blanks are trimmed before the station is joined to the
    // surface name as the second argument.
    EXPECT_EQ(lines.front(), FirstLine(Message(33, "Ground|" + TrimSpaces(FormatStation(3, 100)))));
}

TEST_F(TemplateComputeTest, DecisionsGoTosAndChains)
{
    Surfaces({{{-30, 99}, {30, 99}}});
    // A decision on the offset: true goes up, false goes down.
    ASSERT_TRUE(TemplateCreate("DEC"));
    TemplateElementRecord s = MakeTemplateElement(2, "S1");
    SetTemplateText(s, TemplateField::SurfaceName, "Top");
    ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
    TemplateElementRecord l1 = Line("L1", 0, 0, 3);
    ASSERT_TRUE(TemplateInsertElement(s.number, true, true, false, l1));
    TemplateElementRecord d = MakeTemplateElement(7, "D1");
    SetTemplateText(d, TemplateField::Condition, "OFFSET > 2", 90);
    ASSERT_TRUE(TemplateInsertElement(l1.number, true, true, false, d));
    TemplateElementRecord up = Line("UP", 1, 1, 1), down = Line("DOWN", 1, 1, -1);
    ASSERT_TRUE(TemplateInsertElement(d.number, true, true, false, up));
    // The second argument picks the branch: true hangs the element on the decision's true side,
    // false on its false side.
    ASSERT_TRUE(TemplateInsertElement(d.number, false, true, false, down));
    // The chained template starts from the point the chain is reached at.
    Build("CHAIN", "Top", {Line("L1", 0, 0, 2), Named(9, "C", 0, TemplateField::Target, "PAVE2")});
    // The start height applies to the point of the chain: reached at 2, 100, the surface begins at
    // 2, 99.5 and its lane ends at 3, 99. The result is a second line, not a continuation of the
    // first.
    Build("PAVE2", "Subgrade", {Line("L1", 0, -0.5, 1)}, 0, -0.5);

    TemplateComputeState().side = 1;
    EXPECT_TRUE(compute_template("DEC", {0, 100}));
    ExpectPoints(LinePoints(), {{0, 100}, {3, 100}, {4, 101}});
    ASSERT_TRUE(InitDesXSStore());
    ResetDesignSectionBuilder();
    TDesXSElement section;
    section.SetDoubleAt(1, 100);
    ASSERT_TRUE(BeginDesignSection(section));
    ASSERT_TRUE(AddDesignSurface(section));
    TemplateComputeState().side = -1;
    EXPECT_TRUE(compute_template("DEC", {0, 100}));
    // The condition sees the signed offset. On the left the lane ends at -3, which is not greater
    // than 2, so the same template takes the false branch and goes down.
    ExpectPoints(LinePoints(), {{0, 100}, {-3, 100}, {-4, 99}});

    ASSERT_TRUE(InitDesXSStore());
    ResetDesignSectionBuilder();
    ASSERT_TRUE(BeginDesignSection(section));
    ASSERT_TRUE(AddDesignSurface(section));
    TemplateComputeState().side = 1;
    EXPECT_TRUE(compute_template("CHAIN", {0, 100}));
    ExpectPoints(LinePoints(), {{0, 100}, {2, 100}, {2, 99.5}, {3, 99}});
    EXPECT_TRUE(lines.empty());

    // A go-to that loops: after the most jumps the user is asked, and No ends the surface.
    Build("LOOP", "Top", {Line("L1", 0, 0, 1), Named(8, "G", 0, TemplateField::Target, "L1")});
    // Setting 2411 is the number of jumps allowed before the user is asked.
    WriteSysDatInteger(2411, 5);
    int asked = 0;
    // Answers yes (1) twice and no (2) the third time, so the loop gets three rounds of five
    // jumps.
    RoadDataSeams().AskYesNoCancel = [&](const std::string&) { return ++asked < 3 ? 1 : 2; };
    ASSERT_TRUE(InitDesXSStore());
    ResetDesignSectionBuilder();
    ASSERT_TRUE(BeginDesignSection(section));
    ASSERT_TRUE(AddDesignSurface(section));
    EXPECT_TRUE(compute_template("LOOP", {0, 100}));
    EXPECT_EQ(asked, 3);
    // The start point plus one point for each of the 15 passes over L1. Stopping this way keeps
    // the points made so far, and the result is still true.
    EXPECT_EQ(LinePoints().size(), 1u + 15u);
}

TEST_F(TemplateComputeTest, StringsTracesRunsAndSuperelevation)
{
    const Points ground{{-10, 99}, {2, 99.5}, {6, 99}, {20, 99}};
    Surfaces({ground}, {"Ground"});
    auto string = [](const char* name, double offset, int reference, double level) {
        TStationString t;
        t.name = name;
        t.offset = offset;
        t.verticalReference = reference;
        t.level = level;
        return t;
    };
    TTemplateComputeState& st = TemplateComputeState();
    // The strings give the line methods their targets: EOP an offset of 5, TOPK a level of 101.
    st.strings = {string("CL", 0, 0, 100), string("EOP", 5, -50, 100), string("TOPK", 8, -4, 101)};
    st.string = 1;
    st.side = 1;
    auto with = [](TemplateElementRecord r, int field, const std::string& text) {
        SetTemplateText(r, field, text);
        return r;
    };
    auto withValue = [](TemplateElementRecord r, int field, double v) {
        SetTemplateDouble(r, field, v);
        return r;
    };
    // The extension runs at -0.02 as far as the offset of EOP, so its end is 5, 100 - 0.1 = 99.9.
    Build("EXT", "Top", {with(Line("E", 5, -0.02, 0), 70, "EOP")});
    // The value at field 75 is added to the grade of the line before: 0.01 + 0.01 = 0.02 over the
    // 4 units from offset 1 to EOP, which lifts 100.01 to 100.09.
    Build("EPA", "Top", {Line("L1", 0, 0.01, 1), withValue(with(Line("E", 12, 0, 0), 54, "EOP"), 75, 0.01)});
    // Rising at 0.5 from level 100, the line reaches the level of TOPK, 101, after a run of 2. The
    // string's offset of 8 plays no part.
    Build("EV", "Top", {with(Line("E", 14, 0.5, 0), 49, "TOPK")});
    // The double at field 68 is the offset where the trace stops. At 10 it passes both breaks of
    // the ground, and at 4 it ends between them with an interpolated level.
    Build("TR", "Top", {withValue(Line("T", 9, 0, 0), 68, 10)});
    Build("TR4", "Top", {withValue(Line("T", 9, 0, 0), 68, 4)});
    Build("NOSTR", "Top", {with(Line("E", 5, -0.02, 0), 70, "NONE")});
    // A run of two construction lines: only its end goes into the design line, through the
    // design point the run leaves.
    TemplateElementRecord r1 = Line("R1", 0, 0, 1), r2 = Line("R2", 0, -0.5, 1);
    // Kind 4 is a construction line with the same fields as a line, so Line can make the record
    // and only the kind is changed.
    r1.kind = r2.kind = 4;
    Build("RUN", "Top", {r1, r2, Line("L1", 0, 0, 1)});
    // The ground at offset 0 lies 10/12 of the way from 99 to 99.5, at about 99.4167. The trace
    // keeps the start's distance above it, about 0.5833, all along.
    const double shift = 100 - (99 + 0.5 * 10 / 12);
    struct Case {
        const char* templ;
        bool result;
        Points points;
        std::string message;
    } const cases[]{
        {"EXT", true, {{0, 100}, {5, 99.9}}, ""},
        {"EPA", true, {{0, 100}, {1, 100.01}, {5, 100.09}}, ""},
        {"EV", true, {{0, 100}, {2, 101}}, ""},
        {"TR", true, {{0, 100}, {2, 99.5 + shift}, {6, 99 + shift}, {10, 99 + shift}}, ""},
        {"TR4", true, {{0, 100}, {2, 99.5 + shift}, {4, 99.25 + shift}}, ""},
        {"NOSTR", false, {}, Message(80, "NONE")},
        {"RUN", true, {{2, 99.5}, {3, 99.5}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        TDesXSElement section;
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        ASSERT_TRUE(AddDesignSurface(section));
        lines.clear();
        EXPECT_EQ(compute_template(c.templ, {0, 100}), c.result);
        ExpectPoints(LinePoints(), c.points);
        EXPECT_EQ(lines.empty() ? std::string() : lines.front(), FirstLine(c.message));
    }
    // The run's joint and the design line after it are marked.
    std::vector<std::string> named = NamedPoints();
    // This reads the section that the last case of the loop left in the store, so RUN has to stay
    // last in the table.
    EXPECT_EQ(named, (std::vector<std::string>{"$C_@1.000", "$C_@2.000"}));

    // Superelevation replaces the normal cross fall; widening lengthens the run.
    Build("SUP", "Top", {[&] {
              TemplateElementRecord l = Line("L1", 0, -0.03, 3.5);
              l.body[TemplateField::ApplySuper - 30] = 1;
              l.body[TemplateField::ApplyWidening - 30] = 1;
              return l;
          }()});
    // Only the right side has widening here. The right lane becomes 3.5 + 0.5 = 4 long and rises 4
    // * 0.04 = 0.16, while the left keeps 3.5 and falls 3.5 * 0.04 = 0.14.
    st.superelevated = true;
    st.superLeft = -0.04;
    st.superRight = 0.04;
    st.wideningRight = 0.5;
    for (const int side : {1, -1}) {
        SCOPED_TRACE(side);
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        TDesXSElement section;
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        ASSERT_TRUE(AddDesignSurface(section));
        st.side = side;
        // Cleared before each run, so that the check below proves this run stored the template's
        // own grade, even though superelevation replaced it in the geometry.
        st.normalGrade = RoadNull;
        EXPECT_TRUE(compute_template("SUP", {0, 100}));
        if (side > 0) ExpectPoints(LinePoints(), {{0, 100}, {4, 100.16}});
        else ExpectPoints(LinePoints(), {{0, 100}, {-3.5, 100 - 0.14}});
        EXPECT_DOUBLE_EQ(st.normalGrade, -0.03);
    }
    // A line of the right side that starts left of the centre line takes the left's
    // superelevation (turned to the right side) and widening, unless the side being computed
    // decides.
    st.superLeft = -0.02;
    for (const bool computed : {false, true}) {
        SCOPED_TRACE(computed);
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        TDesXSElement section;
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        ASSERT_TRUE(AddDesignSurface(section));
        st.side = 1;
        st.normalGrade = RoadNull;
        st.superSideComputed = computed;
        EXPECT_TRUE(compute_template("SUP", {-1, 100}));
        // The right side's widening too.
        if (computed) ExpectPoints(LinePoints(), {{-1, 100}, {3, 100.16}});
        else ExpectPoints(LinePoints(), {{-1, 100}, {2.5, 100.07}});
    }
    st.superSideComputed = false;
    st.superelevated = false;

    // A crossing beyond the limit string is held there, with the warning naming both grades.
    st.strings = {string("CL", -20, 0, 100), string("LIM", 3, -51, 100)};
    st.strings.back().limit = true;
    st.side = 1;
    Build("LIMIT", "Top", {Line("L1", 0, -0.02, 1), Named(3, "NSI", 7, TemplateField::LineValue1, "")});
    ASSERT_TRUE(InitDesXSStore());
    ResetDesignSectionBuilder();
    TDesXSElement section;
    section.SetDoubleAt(1, 100);
    ASSERT_TRUE(BeginDesignSection(section));
    ASSERT_TRUE(AddDesignSurface(section));
    Surfaces({{{-20, 99}, {2, 99.5}, {6, 101}, {30, 101}}}, {"Ground"});
    lines.clear();
    EXPECT_TRUE(compute_template("LIMIT", {0, 100}));
    ExpectPoints(LinePoints(), {{0, 100}, {1, 99.98}, {3, 99.875}});
    ASSERT_FALSE(lines.empty());
    // The two grades are the level one the template asked for and the one that resulted, -0.105 /
    // 2 = -0.0525.
    EXPECT_EQ(lines.front(), FirstLine(Message(85, "Ground|" + FormatSideSlopeGrade(0) + "|" +
                                                     FormatSideSlopeGrade(StepGrade({1, 99.98}, {3, 99.875})))));
}

// A text turned upright on the left side mirrors its left and right placements only.
TEST_F(TemplateComputeTest, AnUprightTextOnTheLeftSwapsOnlyItsLeftAndRightPlacements)
{
    TTemplateComputeState& st = TemplateComputeState();
    struct Case {
        int placement, stored;
    };
    // Each pair gives the template's placement and the one stored for the left side. 0 and 1 trade
    // places, 5 becomes 4 and 12 becomes 13, while 2, 3, 6 and 15 stay as they are.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 2}, Case{3, 3}, Case{5, 4}, Case{6, 6}, Case{12, 13}, Case{15, 15}}) {
        SCOPED_TRACE(c.placement);
        TemplateElementRecord text = MakeTemplateElement(10, "T1");
        SetTemplateText(text, TemplateField::Text, "CL", 64);
        // A quarter turn in radians, which is what makes the text upright.
        SetTemplateDouble(text, TemplateField::Rotation, 1.570796327);
        text.body[TemplateField::Placement - 30] = static_cast<std::uint8_t>(c.placement);
        // The placement is part of the template's name because the template library is not reset
        // between the cases.
        Build("TXT" + std::to_string(c.placement), "Top", {Line("L1", 0, -0.02, 3), text});
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        TDesXSElement section;
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        ASSERT_TRUE(AddDesignSurface(section));
        st.side = -1;
        ASSERT_TRUE(compute_template("TXT" + std::to_string(c.placement), {0, 100}));
        TDesXSElement s, t;
        ASSERT_TRUE(FindDesXS(s, 100));
        ASSERT_TRUE(FirstDesXSText(t));
        // Byte 84 of a text element holds its placement, right before the text itself at 85.
        EXPECT_EQ(t.content[84], c.stored);
    }
}

TEST_F(TemplateComputeTest, TemplatesOfNeighbouringStringsMeet)
{
    Surfaces({{{-30, 99}, {30, 99}}});
    // A template intersection uses its value area differently from other lines: the first byte is
    // the wild flag, and the two grades follow as doubles at 34 and 42.
    auto join = [](bool wild, double first, double second) {
        TemplateElementRecord r = Line("TI", 8, 0, 0);
        r.body[TemplateField::LineValue1 - 30] = wild ? 1 : 0;
        SetTemplateDouble(r, 34, first);
        SetTemplateDouble(r, 42, second);
        return r;
    };
    Build("RFIX", "Top", {Line("L1", 0, -0.02, 3), join(false, -0.05, 0), Named(5, "P", 0, TemplateField::PointName, "MID")});
    Build("LFIX", "Top", {Line("L1", 0, -0.02, 3), join(false, -0.05, 0)});
    Build("RWILD", "Top", {Line("L1", 0, -0.02, 3), join(true, 0.1, 0.01)});
    Build("LWILD", "Top", {Line("L1", 0, -0.02, 3), join(true, 0.1, 0.0)});
    TTemplateComputeState& st = TemplateComputeState();
    auto fresh = [] {
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        TDesXSElement section;
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        ASSERT_TRUE(AddDesignSurface(section));
    };
    // The left template's crossing with the right one's ray, computed apart.
    const std::vector<Points> expected = Expected(
        R"([{"start":[7,99.94],"side":-1,"steps":[{"ray":-0.05,"surface":[[3,99.94],[100003,-4900.06]]},{"to":[3,99.94]}]}])",
        dir.path());
    ASSERT_EQ(expected.size(), 1u);
    fresh();
    // Starts the station's record of intersections. It is called once before both sides and not
    // between them, since the left template needs what the right one left behind.
    BeginTemplateStation();
    st.side = 1;
    EXPECT_TRUE(compute_template("RFIX", {0, 100}));
    // Remembers how many points the right template wrote. LinePoints returns the whole section, so
    // these are cut off the front to leave the left template's own.
    const size_t right = LinePoints().size();
    st.side = -1;
    EXPECT_TRUE(compute_template("LFIX", {10, 100}));
    Points left = LinePoints();
    left.erase(left.begin(), left.begin() + static_cast<long>(right));
    // The tool starts at the lane's end, so the origin of the left template is put in front. The
    // left line then runs through the crossing and on to 3, 99.94, closing the right template's
    // half as well.
    Points want{{10, 100}};
    want.insert(want.end(), expected[0].begin(), expected[0].end());
    ExpectPoints(left, want);
    // The design point met after the intersection on the right sits at the crossing.
    EXPECT_EQ(NamedPoints(), std::vector<std::string>{"MID@5.000"});
    EXPECT_TRUE(lines.empty());

    struct Case {
        const char* right;
        const char* leftTemplate;
        std::string message;
    } const cases[]{
        {"RWILD", "LWILD", FirstLine(Message(78, ""))},  // a level join is flatter than 0.01
        {"RWILD", "LFIX", FirstLine(Message(77, ""))},
        {nullptr, "LFIX", FirstLine(Message(76, ""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftTemplate);
        fresh();
        BeginTemplateStation();
        lines.clear();
        if (c.right) {
            st.side = 1;
            EXPECT_TRUE(compute_template(c.right, {0, 100}));
        }
        st.side = -1;
        // The result is not looked at here. These cases fix only which message comes first.
        compute_template(c.leftTemplate, {10, 100});
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.message);
    }
}

TEST_F(TemplateComputeTest, TextsWithTheirVariables)
{
    Surfaces({{{-30, 99}, {30, 99}}});
    TTemplateComputeState& st = TemplateComputeState();
    st.side = 1;
    // The variables are filled from this state: with the ground at 99 and the point at 100.25,
    // height is 1.25 and depth the same with the opposite sign.
    st.current = {3.5, 100.25};
    st.lastGrade = -0.03;
    struct Case {
        const char* text;
        std::string want;
    } const cases[]{
        {"%OFFSET", "3.500"},        {"at %offset m", "at 3.500 m"}, {"%ELEVATION|%STATION", "100.250\r\n100.000"},
        {"100%%", "100%"},           {"a||b", "a|b"},                {"%SIDE", "Right"},
        {"%NOTHING!", "!"},          {"%DEPTH", "-1.250"},           {"%HEIGHT", "1.250"},
    };
    st.station = 100;
    for (const Case& c : cases) EXPECT_EQ(SubstituteText(c.text, 3), c.want) << c.text;
    st.side = -1;
    EXPECT_EQ(SubstituteText("%SIDE", 3), "Left");
    // The vertical marks are not usable as ordinary grades, so they have their own texts. A grade
    // that is not known yet leaves nothing between the brackets.
    st.lastGrade = VerticalUp;
    EXPECT_EQ(SubstituteText("%GRADE", 3), "1:0");
    st.lastGrade = VerticalDown;
    EXPECT_EQ(SubstituteText("%GRADE", 3), "-1:0");
    st.lastGrade = RoadNull;
    EXPECT_EQ(SubstituteText("[%GRADE]", 3), "[]");
    // The result is cut to 64 characters, the room that a text element has for it.
    EXPECT_EQ(SubstituteText(std::string(80, 'x'), 3).size(), 64u);

    // A text placed on the middle of the line before it, turned with the line.
    TemplateElementRecord t = MakeTemplateElement(10, "T");
    SetTemplateText(t, TemplateField::Text, "%OFFSET", 64);
    // Places the text relative to the line before it: the lane runs from 0, 100 to 2, 99, so the
    // middle is 1, 99.5.
    t.body[TemplateField::RelativeTo - 30] = 1;
    t.decimals = 2;
    Build("TXT", "Top", {Line("L1", 0, -0.5, 2), t});
    st.side = 1;
    EXPECT_TRUE(compute_template("TXT", {0, 100}));
    TDesXSElement section, text;
    ASSERT_TRUE(FindDesXS(section, 100));
    ASSERT_TRUE(FirstDesXSText(text));
    EXPECT_NEAR(text.DoubleAt(1), 1, 1e-9);
    EXPECT_NEAR(text.DoubleAt(9), 99.5, 1e-9);
    // The line falls, so atan2 gives a negative angle. A full turn is added because the stored
    // rotation is kept positive, here about 5.82.
    EXPECT_NEAR(text.DoubleAt(17), std::atan2(-1, 2) + 2 * 3.141592653589793, 1e-9);
    // The variable takes the offset of the current point, the lane's end at 2, and not that of the
    // text at 1. The two decimals come from the element.
    EXPECT_EQ(text.ShortStringAt(85, 64), "2.00");
}

TEST_F(TemplateComputeTest, BattersByMaterialBeyondDataAndWithoutSurfaces)
{
    TTemplateComputeState& st = TemplateComputeState();
    st.side = 1;
    Build("MAT", "Top", {Line("L1", 0, -0.02, 4), Batter(false, 0.5, -0.5, 0)});
    Build("FILLB", "Top", {Line("L1", 0, -0.02, 4), Batter(true, 0.5, -0.5, 0)});
    Build("STUB", "Top", {Line("L1", 0, -0.02, 4), Batter(true, 0.5, -0.5, 0.5)});
    auto fresh = [] {
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        TDesXSElement section;
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        ASSERT_TRUE(AddDesignSurface(section));
    };
    // A cut through three materials, the deepest first, each at its own limit slope.
    const Points top{{-30, 101}, {30, 101}}, middle{{-30, 100.5}, {30, 100.5}}, deep{{-30, 100.2}, {30, 100.2}};
    // From 4, 99.92 the batter climbs at 1 to 4.28, 100.2, then at 0.5 to 4.88, 100.5, then at
    // 0.25 to 6.88, 101. The second case is the fill, which ends at 4.8 although the ground data
    // stops at 4.5.
    const std::vector<Points> expected = Expected(
        R"([{"start":[0,100],"side":1,"steps":[{"grade":-0.02,"run":4},{"ray":1,"surface":[[-30,100.2],[30,100.2]]},)"
        R"({"ray":0.5,"surface":[[-30,100.5],[30,100.5]]},{"ray":0.25,"surface":[[-30,101],[30,101]]}]},)"
        R"({"start":[0,100],"side":1,"steps":[{"grade":-0.02,"run":4},{"ray":-0.5,"surface":[[-5,100.5],[4.5,99.55]]}]}])",
        dir.path());
    ASSERT_EQ(expected.size(), 2u);
    fresh();
    Surfaces({top, middle, deep});
    // The surfaces are given from the top down, and each limit slope holds for the material below
    // its surface. The batter starts in the deepest and works through the list backwards.
    st.surfaces[0].limitSlope = 0.25;
    st.surfaces[1].limitSlope = 0.5;
    st.surfaces[2].limitSlope = 1;
    EXPECT_TRUE(compute_template("MAT", {0, 100}));
    ExpectPoints(LinePoints(), expected[0]);
    EXPECT_TRUE(lines.empty());
    // The segments the batter made are marked as batter segments, the lane's are not.
    {
        std::vector<int> marks(expected[0].size(), 1);
        // The first two points are the start and the lane's end. The other marks stay 1, one for
        // each stretch between materials.
        marks[0] = marks[1] = 0;
        EXPECT_EQ(BatterMarks(), marks);
    }

    // A fill that meets the ground only beyond its last point is warned about.
    fresh();
    Surfaces({{{-5, 100.5}, {4.5, 99.55}}});
    EXPECT_TRUE(compute_template("FILLB", {0, 100}));
    ExpectPoints(LinePoints(), expected[1]);
    // Message 109 takes two lines in the list, and only the first is compared.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.front(), FirstLine(Message(109, "")));
    lines.clear();
    // The flag silences the warning only. The fill is still carried out, so the result stays true.
    st.quietBeyondData = true;
    fresh();
    EXPECT_TRUE(compute_template("FILLB", {0, 100}));
    EXPECT_TRUE(lines.empty());

    // Without natural surface data, and missing surfaces allowed: stubs, or nothing.
    Surfaces({{}});
    st.allowMissingSurface = true;
    st.batterStubs = true;
    fresh();
    EXPECT_TRUE(compute_template("STUB", {0, 100}));
    ExpectPoints(LinePoints(),
                 {{0, 100}, {4, 99.92}, {4, 99.92}, {4.5, 99.92}, {4.5, 99.92}, {6.5, 100.92}, {4, 99.92}, {6, 98.92}});
    // The ditch and both stubs are batter segments; the lane before them is not.
    EXPECT_EQ(BatterMarks(), (std::vector<int>{0, 0, 0, 1, 0, 1, 0, 1}));
    st.batterStubs = false;
    fresh();
    EXPECT_TRUE(compute_template("STUB", {0, 100}));
    ExpectPoints(LinePoints(), {{0, 100}, {4, 99.92}});
    EXPECT_TRUE(lines.empty());
}

TEST_F(TemplateComputeTest, DesignSurfacesMeetEachOther)
{
    Surfaces({{{-30, 99}, {30, 99}}});
    TemplateComputeState().side = 1;
    // For this method the name of the surface to meet stands in the value area and the grade of
    // the ray at field 54.
    auto meet = [](const std::string& name, const std::string& surface, double grade) {
        TemplateElementRecord r = Line(name, 6, 0, 0);
        SetTemplateText(r, TemplateField::LineValue1, surface);
        SetTemplateDouble(r, 54, grade);
        return r;
    };
    // Adds a further surface to the template being edited, so it has to follow the Build of that
    // template directly. Apart from creating the template it works like Build.
    auto addSurface = [](const std::string& name, const std::string& surface, double height,
                         std::vector<TemplateElementRecord> elements) {
        TemplateElementRecord s = MakeTemplateElement(2, name);
        SetTemplateText(s, TemplateField::SurfaceName, surface);
        SetTemplateDouble(s, TemplateField::StartHeight, height);
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
        std::int32_t after = s.number;
        for (TemplateElementRecord& e : elements) {
            ASSERT_TRUE(TemplateInsertElement(after, true, true, true, e));
            after = e.number;
        }
    };
    // The subgrade rises to the pavement built before it.
    Build("AFTER", "Top", {Line("L1", 0, -0.02, 4)});
    addSurface("S2", "Subgrade", -0.5, {meet("M", "Top", 0.5)});
    // The subgrade runs out to where the pavement, not built yet, comes down to it.
    Build("BEFORE", "Subgrade", {meet("M", "Top", 0), Line("L2", 0, 0, 2)}, 0, -0.5);
    addSurface("S2", "Top", 0, {Line("L1", 0, -0.02, 4), meet("M2", "Subgrade", -0.5)});
    // AFTER: rising at 0.5 from 99.5 against a pavement that falls at 0.02, the subgrade arrives
    // after 0.5 / 0.52, about 0.9615. BEFORE: the pavement falls at 0.5 from 4, 99.92 and is at
    // 99.5 after 0.84, so the subgrade reaches 4.84 and L2 goes on to 6.84.
    const std::vector<Points> expected = Expected(
        R"([{"start":[0,99.5],"side":1,"steps":[{"ray":0.5,"surface":[[0,100],[4,99.92]]}]},)"
        R"({"start":[0,99.5],"side":1,"steps":[{"ray":0,"surface":[[4,99.92],[100004,-49900.08]]},{"grade":0,"run":2}]}])",
        dir.path());
    ASSERT_EQ(expected.size(), 2u);
    auto fresh = [] {
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
        TDesXSElement section;
        section.SetDoubleAt(1, 100);
        ASSERT_TRUE(BeginDesignSection(section));
        ASSERT_TRUE(AddDesignSurface(section));
    };
    fresh();
    EXPECT_TRUE(compute_template("AFTER", {0, 100}));
    Points want{{0, 100}, {4, 99.92}};
    want.insert(want.end(), expected[0].begin(), expected[0].end());
    ExpectPoints(LinePoints(), want);
    fresh();
    EXPECT_TRUE(compute_template("BEFORE", {0, 100}));
    want = expected[1];
    // The pavement then comes down onto the subgrade at the same point.
    want.insert(want.end(), {{0, 100}, {4, 99.92}, expected[1][1]});
    ExpectPoints(LinePoints(), want);
    EXPECT_TRUE(lines.empty());
    // A surface that is neither built nor in the template.
    Build("NONE", "Top", {meet("M", "Base", 0)});
    fresh();
    EXPECT_FALSE(compute_template("NONE", {0, 100}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), FirstLine(Message(82, "Top|Base")));
}

TEST_F(TemplateComputeTest, StringsOfAStationAndTheirTemplates)
{
    TTemplateComputeState& st = TemplateComputeState();
    auto string = [](const char* name, double offset, const char* left, const char* right) {
        TStationString t;
        t.name = name;
        t.offset = offset;
        t.level = 100;
        t.leftTemplate = left;
        t.rightTemplate = right;
        return t;
    };
    // Offset order, equal offsets in their order, the unknown offset last; the default names.
    st.strings = {string("A", 5, DefaultTemplateMark, DefaultTemplateMark), string("B", -3, DefaultTemplateMark, "X"),
                  string("C", 5, "Y", DefaultTemplateMark), string("D", RoadNull, DefaultTemplateMark, "")};
    PrepareStationStrings("BATTER", "OTHER");
    std::vector<std::string> got;
    for (const TStationString& t : st.strings) got.push_back(t.name + ":" + t.leftTemplate + "/" + t.rightTemplate);
    // The batter default goes to the outward sides: the left of the first string and the right of
    // the last one with a known offset, here C. Other marked sides get the second default, and D
    // does not count as outermost because its offset is unknown.
    EXPECT_EQ(got, (std::vector<std::string>{"B:BATTER/X", "A:OTHER/OTHER", "C:Y/BATTER", "D:OTHER/"}));

    // The second string's right template fails: the third string gets no templates here.
    Surfaces({{{-30, 99}, {30, 99}}});
    Build("GOOD", "Top", {Line("L1", 0, -0.02, 2)});
    Build("BAD", "Asphalt", {Line("L1", 0, -0.02, 2)});
    st.strings = {string("A", -5, "GOOD", "GOOD"), string("B", 0, "GOOD", "BAD"), string("C", 5, "GOOD", "GOOD")};
    ASSERT_TRUE(InitDesXSStore());
    ResetDesignSectionBuilder();
    TDesXSElement section;
    section.SetDoubleAt(1, 100);
    // No design surface is added here, unlike in the other tests, because ComputeStationTemplates
    // adds one for each template it starts.
    ASSERT_TRUE(BeginDesignSection(section));
    EXPECT_FALSE(ComputeStationTemplates());
    std::vector<std::string> surfaces;
    TDesXSElement f;
    ASSERT_TRUE(FindDesXS(section, 100));
    for (bool more = FirstDesXSSurface(f); more; more = NextDesXSSurface(f))
        surfaces.push_back(f.ShortStringAt(17, 20) + "@" + std::to_string(static_cast<int>(f.DoubleAt(1))) + "," +
                           std::to_string(f.Int16At(38)));
    // Each entry is template, string offset and side. The strings go from left to right with the
    // left template before the right one. The surface of BAD is there because it is added before
    // its template runs, and the failure stops everything after it.
    EXPECT_EQ(surfaces, (std::vector<std::string>{"GOOD@-5,-1", "GOOD@-5,1", "GOOD@0,-1", "BAD@0,1"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front(), FirstLine(Message(45, "Asphalt")));
}

TEST_F(TemplateComputeTest, DesignSlopesAgainstTheirMaterials)
{
    // A batter rising at 1:1 through clay (at most 0.5) into rock (at most 2).
    Surfaces({{{-30, 101}, {30, 101}}, {{-30, 100.5}, {30, 100.5}}}, {"Ground", "Rock"});
    TTemplateComputeState& st = TemplateComputeState();
    st.surfaces[0].limitSlope = 0.5;
    st.surfaces[0].material = "Clay";
    st.surfaces[1].limitSlope = 2;
    st.surfaces[1].material = "Rock";
    st.side = 1;
    // UP climbs 2 over a run of 2, from 100 to 102. Between 100 and 100.5 it lies in rock, and
    // from 100.5 to 101 in clay.
    Build("STEEP", "Top", {Line("L1", 0, 0, 2), Line("UP", 1, 2, 2)}, 0, 0);
    ASSERT_TRUE(InitDesXSStore());
    ResetDesignSectionBuilder();
    TDesXSElement section, origin;
    section.SetDoubleAt(1, 100);
    ASSERT_TRUE(BeginDesignSection(section));
    // The check reads the stored section, so the surface gets its true origin here: offset at byte
    // 1 and level at byte 9.
    origin.SetDoubleAt(1, 0);
    origin.SetDoubleAt(9, 100);
    ASSERT_TRUE(AddDesignSurface(origin));
    EXPECT_TRUE(compute_template("STEEP", {0, 100}));
    // Only what CheckDesignSlopes says is of interest, so anything from the template run is
    // dropped first.
    lines.clear();
    CheckDesignSlopes();
    ASSERT_EQ(lines.size(), 1u);
    // The slope of 1 is within the rock's limit of 2 and over the clay's 0.5, so a single message
    // names the clay. At 1.5 both materials allow it.
    EXPECT_EQ(lines.front(), FirstLine(Message(74, "Clay")));
    // Within the limits nothing is said.
    st.surfaces[0].limitSlope = 1.5;
    lines.clear();
    CheckDesignSlopes();
    EXPECT_TRUE(lines.empty());
}

TEST_F(TemplateComputeTest, SuperelevationPivots)
{
    Surfaces({{{-30, 99}, {30, 99}}});
    TemplateElementRecord l = Line("L1", 0, -0.03, 3.5);
    l.body[TemplateField::ApplySuper - 30] = 1;
    Build("SUPER", "Top", {l});
    TTemplateComputeState& st = TemplateComputeState();
    TStationString t;
    t.offset = 0;
    t.level = 100;
    t.leftTemplate = t.rightTemplate = "SUPER";
    struct Case {
        int code;
        double value;
        double level;  // of the origin after the correction
    } const cases[]{
        {0, 0, 100},
        {1, 0, 100 - (0.02 + 0.03) * 3.5},  // about the left edge: the edge keeps its level
        {2, 0, 100 - (-0.02 + 0.03) * 3.5},
        {3, 0, 100},                        // no pivot value: no correction
        {3, -2, 100 + 2 * (-0.03 - 0.02)},
        {3, 2, 100 + 2 * (-0.03 + 0.02)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.value));
        // Everything the correction may touch is set again for each case, so no case depends on
        // the state that the one before it left.
        st.superelevated = true;
        st.superLeft = 0.02;
        st.superRight = -0.02;
        st.pivotCode = c.code;
        st.pivotValue = c.value;
        st.side = 1;
        TSectionPoint origin{0, 100};
        const size_t before = LinePoints().size();
        EXPECT_TRUE(ApplyPivotCorrection(t, origin));
        EXPECT_NEAR(origin.level, c.level, 1e-9);
        // The edges are found by running the template in trial mode, which changes the shared
        // state for a while. The mode, the side and the superelevation must be back as they were,
        // since the real run follows with the same state.
        EXPECT_FALSE(st.trialMode);
        EXPECT_EQ(st.side, 1);
        EXPECT_DOUBLE_EQ(st.superLeft, 0.02);
        // Trials write nothing.
        EXPECT_EQ(LinePoints().size(), before);
    }
    EXPECT_TRUE(lines.empty());
}

}  // namespace
