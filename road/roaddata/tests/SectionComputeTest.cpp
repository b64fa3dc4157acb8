// The section computation over a whole road of three natural sections packed by
// tests/tools/roadfiles.py: the design sections stored and read back, the measures file, a failing
// string that ends only its own station's templates, the question about the report, the review of
// one station with its messages, and the refusals (no natural sections, nothing computed).
#include "road/roaddata/SectionCompute.h"

#include "road/roaddata/AdjFiles.h"
#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignFieldHandlers.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/Measures.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDataShell.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/roaddata/TemplateCompute.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/DQMFFIDecl.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Points = std::vector<TSectionPoint>;

// Natural sections at 100, 120 and 140, each with a flat ground at level 9 ("Ground", surface 1).
const char* const NaturalSections = R"([
 {"kind": 0, "version": 4, "sections": 3},
 {"kind": 1, "station": 100.0, "sequence": 1, "flags": 2, "left": -20.0, "right": 20.0, "field60": 600},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": -20.0, "height": 9.0}, {"kind": 3, "offset": 20.0, "height": 9.0},
 {"kind": 1, "station": 120.0, "sequence": 2, "left": -20.0, "right": 20.0},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": -20.0, "height": 9.0}, {"kind": 3, "offset": 20.0, "height": 9.0},
 {"kind": 1, "station": 140.0, "sequence": 3, "left": -20.0, "right": 20.0},
 {"kind": 2, "surface": 1},
 {"kind": 3, "offset": -20.0, "height": 9.0}, {"kind": 3, "offset": 20.0, "height": 9.0}
])";

// The route at level 10 with "PAVE" both sides at each station; at 120 a kerb string left of it
// whose left template "BAD" lays a design surface that the library does not have, so that the
// route gets no templates there.
std::string RoadValues(bool kerbAt120)
{
    std::string s = R"([
 {"kind": 1, "version": 13, "road": 7, "strings": 2, "start": 100.0, "end": 140.0},
 {"kind": 2}, {"kind": 4}, {"kind": 5},
 {"kind": 6, "slot": 0, "name": "Route", "verticalReference": -1}, {"kind": 7},
 {"kind": 6, "slot": 3, "name": "Kerb", "verticalReference": 0}, {"kind": 7},
 {"kind": 18, "sequence": 1, "station": 100.0, "north": 1000.0, "east": 500.0, "bearing": 1.5, "part": 3,
  "instantRadius": 250.0},
 {"kind": 19, "string": 0, "offset": 0.0, "level": 10.0, "leftTemplate": "PAVE", "rightTemplate": "PAVE"},
 {"kind": 18, "sequence": 2, "station": 120.0},
 {"kind": 19, "string": 0, "offset": 0.0, "level": 10.0, "leftTemplate": "PAVE", "rightTemplate": "PAVE"})";
    if (kerbAt120)
        s += R"(,
 {"kind": 19, "string": 3, "offset": -6.0, "level": 10.0, "leftTemplate": "BAD", "rightTemplate": ""})";
    s += R"(,
 {"kind": 18, "sequence": 3, "station": 140.0},
 {"kind": 19, "string": 0, "offset": 0.0, "level": 10.0, "leftTemplate": "PAVE", "rightTemplate": "PAVE"}
])";
    return s;
}

class SectionComputeTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        ResetDesignLibraries();
        ResetTemplateCompute();
        ResetComputeReport();
        ResetDesignSectionBuilder();
        ResetSectionCompute();
        ReleaseNatXS();
        ReleaseRValStore();
        ReleaseDesXS();
        TRoadDataSeams& s = RoadDataSeams();
        s.ProjectFolder = [this] { return dir.path(); };
        s.ShowError = [this](const std::string& t) { shown.push_back(t); };
        s.AskYesNoCancel = [this](const std::string& t) {
            questions.push_back(t);
            return answer;
        };
        s.OpenReportFile = [this](const std::string& p) {
            opened.push_back(p);
            return true;
        };
        s.ZoomSectionView = [this](double l, double b, double r, double t) { zooms.push_back({l, b, r, t}); };
        s.SetSectionViewHooks = [this](std::function<void()> before, std::function<void()> after) {
            hooksBefore = std::move(before);
            hooksAfter = std::move(after);
        };
        s.SectionLayerVisible = [this](const std::string& l) { return l == LoadLangString(StringLayerText) && stringLayer; };
        s.ShowSectionLayer = [this](const std::string&, bool v) { stringLayer = v; };
        s.QuantityMeasure = [](int, TRoadDataSeams::TQuantityMeasure& q) {
            q.kind = 1;
            q.first = "Top";
            return true;
        };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(7);
        ClearSearchFolders();
        SetSearchFolder(1, dir.path() + "/");
        Pack("NATXS", "NATXS007", NaturalSections);
        Pack("NATSU", "NATSU007", R"([{"type": "header", "version": 5, "count": 1},
 {"type": "surface", "name": "Ground", "number": 1, "place": 1, "material": "Earth", "default": 1, "definitions": 0}])");
        Pack("MATLIB", "MATLIB01.DAT", R"([{"type": "header", "version": 3},
 {"type": "item", "name": "Earth", "limitSlope": 0.5}])");
        Pack("DEQUAN", "DEQUAN01.DAT", R"([{"type": "header", "version": 2, "count": 1},
 {"type": "item", "name": "Pave length", "kind": 0}])");
        Pack("DESURF", "DESURF01.DAT", R"([{"type":"header","kind":2,"count":2},{"type":"item","name":"Top","style":4},
 {"type":"item","name":"Base","style":5}])");
        // "PAVE": a 3.5 m lane at 2.5 % down and a 0.5 m shoulder at 4 % down.
        ASSERT_TRUE(TemplateCreate("PAVE"));
        TemplateElementRecord surface = MakeTemplateElement(2, "S_PAVE");
        SetTemplateText(surface, TemplateField::SurfaceName, "Top");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, surface));
        std::int32_t after = surface.number;
        for (const auto& [name, grade, width] : {std::tuple{"PAVEMENT", -0.025, 3.5}, std::tuple{"SHOULDER", -0.04, 0.5}}) {
            TemplateElementRecord e = MakeTemplateElement(3, name);
            e.body[TemplateField::Method - 30] = 0;
            e.body[TemplateField::ApplySuper - 30] = 1;
            SetTemplateDouble(e, TemplateField::LineValue1, grade);
            SetTemplateDouble(e, TemplateField::LineValue2, width);
            ASSERT_TRUE(TemplateInsertElement(after, true, true, true, e));
            after = e.number;
        }
        ASSERT_TRUE(TemplateCreate("BAD"));
        TemplateElementRecord bad = MakeTemplateElement(2, "S_BAD");
        SetTemplateText(bad, TemplateField::SurfaceName, "Nowhere");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, bad));
    }
    void TearDown() override
    {
        EndSectionDisplay();
        ResetSectionCompute();
        ResetTemplateCompute();
        ResetComputeReport();
        ResetTemplateLibrary();
        ResetDesignLibraries();
        ResetDesignSectionBuilder();
        CloseRValFile();
        ReleaseNatXS();
        ReleaseRValStore();
        ReleaseDesXS();
        FreeNatSurfaces();
        ClearSearchFolders();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    void Pack(const std::string& kind, const std::string& file, const std::string& records)
    {
        const std::string in = dir.write("tool-input.json", records);
        const int status = std::system(
            ("/usr/bin/python3 tests/tools/roadfiles.py pack " + kind + " '" + dir.file(file) + "' < '" + in + "'").c_str());
        fs::remove(in);
        ASSERT_EQ(status, 0) << kind;
    }
    // The design line points of the section at a station ({} without a section there).
    static Points SectionPoints(double station, bool* found = nullptr)
    {
        Points out;
        TDesXSElement s, f, l, v;
        const bool have = FindDesXS(s, station) && std::fabs(s.DoubleAt(1) - station) < 0.001;
        if (found) *found = have;
        if (!have) return out;
        for (bool sf = FirstDesXSSurface(f); sf; sf = NextDesXSSurface(f))
            for (bool ln = FirstDesXSLine(l); ln; ln = NextDesXSLine(l))
                for (bool vx = FirstDesXSVertex(v); vx; vx = NextDesXSVertex(v))
                    out.push_back({v.DoubleAt(1), v.DoubleAt(9)});
        return out;
    }
    static void ExpectPoints(const Points& got, const Points& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].offset, want[i].offset, 1e-9) << "point " << i;
            EXPECT_NEAR(got[i].level, want[i].level, 1e-9) << "point " << i;
        }
    }
    // The lane and shoulder of PAVE on both sides of (0, 10), left side first.
    static Points Paved()
    {
        return {{0, 10}, {-3.5, 10 - 0.0875}, {-4, 10 - 0.0875 - 0.02}, {0, 10}, {3.5, 10 - 0.0875}, {4, 10 - 0.0875 - 0.02}};
    }
    std::string Report() const { return suite_testing::readFile(ComputeReportPath()); }

    suite_testing::TempDir dir;
    std::vector<std::string> shown, questions, opened;
    std::vector<std::vector<double>> zooms;
    int answer = 1;
    bool stringLayer = true;
    std::function<void()> hooksBefore, hooksAfter;
};

TEST_F(SectionComputeTest, AReportOfARoadNamedWithSlashesStaysInTheProjectsReports)
{
    // The road's name becomes one folder and one file name, never a path of its own.
    RoadModel().roadName = "../Main/Road";
    const std::string reports = dir.path() + "/Reports/";
    const std::string path = ComputeReportPath();
    ASSERT_EQ(path.rfind(reports, 0), 0u) << path;
    const std::string rest = path.substr(reports.size());
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '/'), 1) << rest;
    EXPECT_EQ(rest.find(".."), std::string::npos) << rest;
    EXPECT_TRUE(fs::is_directory(reports + rest.substr(0, rest.find('/'))));
    EXPECT_FALSE(fs::exists(dir.path() + "/Main"));
}

TEST_F(SectionComputeTest, WholeRoadStoredMeasuredAndReadBack)
{
    Pack("RVAL", "RVAL007", RoadValues(true));
    ASSERT_TRUE(BeginSectionCompute(false, false)) << ::testing::PrintToString(shown);
    SectionComputeModes().display = false;
    RunSectionCompute(true, false);
    // The kerb's failing template was reported, so the user is asked about the report; yes sends
    // the user there and the caller does not go on.
    ASSERT_EQ(questions, std::vector<std::string>{LoadLangString(ComputeReportQuestionText)});
    EXPECT_FALSE(EndSectionCompute());
    const std::string report = Report();
    EXPECT_NE(report.find("Nowhere"), std::string::npos) << report;
    EXPECT_EQ(opened, std::vector<std::string>{ComputeReportPath()});
    EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);

    // Read back from the files: 100 and 140 carry both sides of PAVE; at 120 the kerb (first in
    // offset order) failed, so the route's templates were not run, the station record stays.
    ReleaseDesXS();
    ASSERT_TRUE(fs::exists(dir.file("DESXS007")));
    ExpectPoints(SectionPoints(100), Paved());
    ExpectPoints(SectionPoints(140), Paved());
    bool found = false;
    Points at120 = SectionPoints(120, &found);
    EXPECT_TRUE(found);
    EXPECT_TRUE(at120.empty()) << at120.size();
    TDesXSElement s;
    ASSERT_TRUE(FindDesXS(s, 100));
    EXPECT_EQ(s.Int16At(41), 1);
    EXPECT_EQ(s.content[43], 2);
    EXPECT_EQ(s.Int32At(44), 600);

    // The measures: the header spans the run, every computed station has its station record
    // from the road values and the length of the top surface's line on each side (the two pieces
    // meet at the centreline but lie on either side of it, so they stay two lines).
    TMeasureRecord header;
    ASSERT_EQ(OpenMeasuresFile(7, header), MeasuresReady);
    EXPECT_EQ(MeasureDouble(header, 9), 100);
    EXPECT_EQ(MeasureDouble(header, 17), 140);
    const double lane = std::hypot(3.5, 0.0875), shoulder = std::hypot(0.5, 0.02);
    struct Want {
        double station;
        size_t measures;
    };
    std::vector<Want> got;
    TMeasureRecord st;
    std::vector<TMeasureRecord> ms;
    while (ReadNextMeasureStation(st, ms) == MeasuresReady) {
        got.push_back({MeasureDouble(st, 1), ms.size()});
        if (MeasureDouble(st, 1) == 100) {
            EXPECT_EQ(MeasureDouble(st, 9), 250);
            EXPECT_EQ(st[17], 3);
            EXPECT_EQ(MeasureDouble(st, 18), 500);
            EXPECT_EQ(MeasureDouble(st, 26), 1000);
            EXPECT_EQ(MeasureDouble(st, 34), 1.5);
            EXPECT_EQ(MeasureDouble(st, 42), 1.0);
        }
        for (const TMeasureRecord& m : ms) {
            EXPECT_EQ(m[38], 1);
            EXPECT_NEAR(MeasureDouble(m, 39), lane + shoulder, 1e-9);
            EXPECT_NEAR(std::fabs(MeasureDouble(m, 22)), (1.75 * lane + 3.75 * shoulder) / (lane + shoulder), 1e-9);
        }
    }
    CloseMeasuresFile();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].measures, 2u);
    EXPECT_EQ(got[1].measures, 0u);  // no line at 120
    EXPECT_EQ(got[2].measures, 2u);
}

TEST_F(SectionComputeTest, LengthFactorsFollowTheProfileElements)
{
    // One profile element of the road values among the stations 100, 120 and 140: a station
    // inside it at the station before too takes its factor, one entering or leaving it the share
    // of the step from the station before that lies inside; none outside; no correction with the
    // length method at 0.
    const VertElementRecord parabola = [] {
        VertElementRecord e{};
        e.type = 0;
        e.start = {110, 110, 10};
        e.end = {170, 170, 10.6};
        e.gradeIn0 = -0.04;
        e.gradeOut0 = 0.06;
        e.SetHalfLength(30);
        return e;
    }();
    struct Case {
        int method;
        double bvc, evc;
        std::vector<double> shares;  // of the element's factor above 1, at 100, 120 and 140
    };
    const std::vector<Case> cases = {
        {2, 110, 170, {0, 0.5, 1}},   // entered between 100 and 120, inside at 140
        {2, 104, 134, {0, 0.8, 0.7}}, // entered with 16 of the 20 m, left with 14
        {1, 110, 170, {0, 0.5, 1}},
        {0, 110, 170, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        SCOPED_TRACE(c.bvc);
        WriteSysDatInteger(6214, c.method);
        VertElementRecord e = parabola;
        e.start.chainage = e.start.second = c.bvc;
        e.end.chainage = e.end.second = c.evc;
        e.SetHalfLength((c.evc - c.bvc) / 2);
        const double factor = VerticalElementLengthFactor(c.method, e);
        if (c.method != 0) EXPECT_GT(factor, 1.0001);
        std::string values = RoadValues(false);
        const std::string element = R"({"kind": 13, "string": 0, "type": 0, "bvc": )" + std::to_string(c.bvc) +
                                    R"(, "bvcLevel": 10.0, "evc": )" + std::to_string(c.evc) +
                                    R"(, "evcLevel": 10.6, "gradeIn0": -0.04, "gradeOut0": 0.06, "length": )" +
                                    std::to_string((c.evc - c.bvc) / 2) + "},\n ";
        values.insert(values.find(R"({"kind": 18, "sequence": 2)"), element);
        Pack("RVAL", "RVAL007", values);
        ASSERT_TRUE(BeginSectionCompute(false, false)) << ::testing::PrintToString(shown);
        SectionComputeModes().display = false;
        RunSectionCompute(true, false);
        EndSectionCompute();
        TMeasureRecord header, st;
        std::vector<TMeasureRecord> ms;
        ASSERT_EQ(OpenMeasuresFile(7, header), MeasuresReady);
        std::vector<double> got;
        while (ReadNextMeasureStation(st, ms) == MeasuresReady) got.push_back(MeasureDouble(st, 42));
        CloseMeasuresFile();
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], 1 + c.shares[i] * (factor - 1), 1e-12) << i;
    }
}

TEST_F(SectionComputeTest, AStationMissingFromTheRoadValuesCostsOnlyItsMeasures)
{
    // Design sections at 100, 120 and 140, road values without 120: 120's measures fail with the
    // message, 140 after it is still measured.
    std::string values = RoadValues(false);
    const size_t from = values.find(R"({"kind": 18, "sequence": 2)");
    const size_t to = values.find(R"({"kind": 18, "sequence": 3)");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    values.erase(from, to - from);
    Pack("RVAL", "RVAL007", values);
    for (double x : {100.0, 120.0, 140.0}) {
        TDesXSElement section;
        section.SetDoubleAt(1, x);
        ASSERT_TRUE(BeginDesignSection(section));
    }
    ASSERT_EQ(PrepareMeasures(100), MeasuresReady);
    for (double x : {100.0, 120.0, 140.0}) MeasuresAtStation(x);
    EndMeasures(true);
    EXPECT_EQ(shown, std::vector<std::string>{LoadLangString(8460)});
    TMeasureRecord header, st;
    std::vector<TMeasureRecord> ms;
    ASSERT_EQ(OpenMeasuresFile(7, header), MeasuresReady);
    std::vector<double> stations;
    while (ReadNextMeasureStation(st, ms) == MeasuresReady) stations.push_back(MeasureDouble(st, 1));
    CloseMeasuresFile();
    EXPECT_EQ(stations, (std::vector<double>{100, 140}));
}

// The measure run's area and adjustment files not saved: the run says so, naming the file.
TEST_F(SectionComputeTest, OutlineFilesThatCannotBeSavedAreReported)
{
    Pack("RVAL", "RVAL007", RoadValues(false));
    for (double x : {100.0, 120.0}) {
        TDesXSElement section;
        section.SetDoubleAt(1, x);
        ASSERT_TRUE(BeginDesignSection(section));
    }
    const std::string adj = AdjFileName("ADJ", 2, 7);
    struct Faults {
        ~Faults() { RecordFileFaults() = TRecordFileFaults{}; }
    } faults;
    RecordFileFaults().BeforeWrite = [&](const std::string& path, long record) {
        return path == adj && record >= 1 ? ENOSPC : 0;
    };
    ASSERT_EQ(PrepareMeasures(100), MeasuresReady);
    for (double x : {100.0, 120.0}) MeasuresAtStation(x);
    EndMeasures(true);
    RecordFileFaults() = TRecordFileFaults{};
    EXPECT_EQ(shown, std::vector<std::string>{FormatLangMessage(LoadLangString(58462), {adj}, true)});
    EXPECT_FALSE(std::filesystem::exists(adj));
    EXPECT_FALSE(std::filesystem::exists(AdjFileName("ACF", 2, 7)));
    // The measures themselves are stored.
    TMeasureRecord header;
    EXPECT_EQ(OpenMeasuresFile(7, header), MeasuresReady);
    CloseMeasuresFile();
}

TEST_F(SectionComputeTest, SingleStationReviewMatchesTheRun)
{
    answer = 2;
    Pack("RVAL", "RVAL007", RoadValues(true));
    ASSERT_TRUE(BeginSectionCompute(true, true));
    SectionComputeModes().display = false;
    SectionComputeModes().measures = false;
    RunSectionCompute(true, false);
    const Points run = SectionPoints(140);
    EXPECT_TRUE(EndSectionCompute());

    ASSERT_TRUE(BeginSectionCompute(true, true));
    ASSERT_TRUE(hooksBefore && hooksAfter);
    // The road's profile has levels from 130 on: the long section marks 140, not 120.
    std::vector<std::pair<double, double>> longMarks;
    std::vector<int> profileSlots;
    RoadDataSeams().VerticalElevationAtStation = [&](int slot, double s) {
        profileSlots.push_back(slot);
        return s < 130 ? RoadNull : 12 + s / 100;
    };
    RoadDataSeams().LongSectionMark = [&](double s, double& level) { longMarks.emplace_back(s, level); };
    std::vector<std::string> lines, statuses;
    TComputeMessageList list{[&] { lines.clear(); }, [&](const std::string& l) { lines.push_back(l); }};
    double station = 0;
    // The review's section display list, as the review form makes it, with a point left from
    // another station.
    ASSERT_TRUE(CreateSectionDisplayList());
    ASSERT_TRUE(AddSectionDisplayEntry(TSectionPoint{-99, 0}, false, 0));
    ASSERT_TRUE(ComputeSectionAtNatXS(3, [&](const std::string& t) { statuses.push_back(t); }, &list, true, station, true,
                                      false));
    EXPECT_EQ(station, 140);
    // The list holds that station's points only, under its station.
    EXPECT_EQ(SectionDisplayStation(), 140);
    const int shownPoints = SectionDisplayCount();
    for (int n = 1; n <= shownPoints; ++n) {
        TSectionDisplayEntry e;
        ASSERT_TRUE(GetSectionDisplayEntry(n, e));
        EXPECT_NE(e.point.offset, -99) << n;
    }
    ExpectPoints(SectionPoints(140), run);
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    EXPECT_EQ(statuses.size(), 1u);
    EXPECT_EQ(longMarks, (std::vector<std::pair<double, double>>{{140, 13.4}}));
    // The zoom: the section's width 8 by 0.1075 high is widened above and below.
    ASSERT_EQ(zooms.size(), 1u);
    const double w = 8, h = 0.1075, widen = (w - 4 * h) / 8;
    EXPECT_NEAR(zooms[0][0], -4, 1e-9);
    EXPECT_NEAR(zooms[0][1], 10 - h - widen, 1e-9);
    EXPECT_NEAR(zooms[0][2], 4, 1e-9);
    EXPECT_NEAR(zooms[0][3], 10 + widen, 1e-9);
    // At 120 the failing string's message goes to the list, nothing to a report.
    ASSERT_TRUE(ComputeSectionAtNatXS(2, nullptr, &list, true, station, false, false));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Nowhere"), std::string::npos) << ::testing::PrintToString(lines);
    EXPECT_EQ(longMarks.size(), 1u);
    EXPECT_EQ(profileSlots, (std::vector<int>{0, 0}));
    // Each station shown starts the list afresh: 140 again has the points it had.
    EXPECT_EQ(SectionDisplayStation(), 120);
    ASSERT_TRUE(ComputeSectionAtNatXS(3, nullptr, &list, true, station, false, false));
    EXPECT_EQ(SectionDisplayStation(), 140);
    EXPECT_EQ(SectionDisplayCount(), shownPoints);
    // A number that is no natural section.
    EXPECT_FALSE(ComputeSectionAtNatXS(9, nullptr, &list, true, station, false, false));
    EXPECT_EQ(shown.size(), 1u);
    // The string layer is hidden for a redraw and shown after it.
    hooksBefore();
    EXPECT_FALSE(stringLayer);
    hooksAfter();
    EXPECT_TRUE(stringLayer);
    FreeSectionDisplayList();
    EndSectionDisplay();
    EXPECT_FALSE(hooksBefore);
    EXPECT_FALSE(ComputeReportState().computationOpen);
}

TEST_F(SectionComputeTest, WarningsRefusalsAndNothingComputed)
{
    // No default surface: warning 92 naming the top surface at every station; a run with warnings
    // only still asks about the report.
    Pack("NATSU", "NATSU007", R"([{"type": "header", "version": 5, "count": 1},
 {"type": "surface", "name": "Ground", "number": 1, "place": 1, "definitions": 0}])");
    Pack("RVAL", "RVAL007", RoadValues(false));
    ASSERT_TRUE(BeginSectionCompute(false, false));
    SectionComputeModes().display = false;
    SectionComputeModes().measures = false;
    answer = 2;
    RunSectionCompute(true, false);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(EndSectionCompute());
    EXPECT_NE(Report().find("Ground"), std::string::npos) << Report();
    EXPECT_TRUE(opened.empty());
    ExpectPoints(SectionPoints(120), Paved());

    // Templates missing everywhere, warn-if-nothing-computed: road error 100 and no question.
    questions.clear();
    shown.clear();
    std::string road = RoadValues(false);
    for (size_t at; (at = road.find("\"PAVE\"")) != std::string::npos;) road.replace(at, 6, "\"\"");
    Pack("RVAL", "RVAL007", road);
    ReleaseRValStore();
    ASSERT_TRUE(BeginSectionCompute(false, false));
    SectionComputeModes().display = false;
    SectionComputeModes().measures = false;
    RunSectionCompute(true, false);
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], FormatRoadMessage(100, ""));
    EndSectionCompute();

    // No natural sections: road error 97.
    shown.clear();
    ReleaseNatXS();
    fs::remove(dir.file("NATXS007"));
    Pack("NATXS", "NATXS007", "[{\"kind\": 0, \"version\": 4}]");
    EXPECT_FALSE(BeginSectionCompute(false, false));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], FormatRoadMessage(97, ""));
}

// The measures of one design section built by hand: the area between two lines against the
// shoelace formula, a design point's position, a length whose end point is missing (warned, not
// measured), and the old results before and after the run kept in their places.
TEST_F(SectionComputeTest, MeasuresOfASection)
{
    Pack("RVAL", "RVAL007", RoadValues(false));
    Pack("DEQUAN", "DEQUAN01.DAT", R"([{"type": "header", "version": 2, "count": 3},
 {"type": "item", "name": "Cut", "kind": 1}, {"type": "item", "name": "Peg", "kind": 0},
 {"type": "item", "name": "Edge", "kind": 0}])");
    RoadDataSeams().QuantityMeasure = [](int n, TRoadDataSeams::TQuantityMeasure& q) {
        if (n == 1) q = {2, "Top", "Base", "", ""};
        if (n == 2) q = {0, "P1", "", "", ""};
        if (n == 3) q = {1, "Top", "", "P1", "Nope"};
        return n >= 1 && n <= 3;
    };
    TMeasureRecord old50 = MakeMeasureStation(50), old200 = MakeMeasureStation(200);
    ASSERT_TRUE(WriteMeasuresFile(7, 50, 200, {old50, old200}));

    const Points top{{0, 10}, {4, 9.9}, {8, 10.3}}, base{{0, 9.5}, {4, 9.4}, {8, 9.2}};
    TDesXSElement section;
    section.SetDoubleAt(1, 100);
    ASSERT_TRUE(BeginDesignSection(section));
    for (const auto& [name, points] : {std::pair{"Top", top}, std::pair{"Base", base}}) {
        TDesXSElement surface;
        ASSERT_TRUE(AddDesignSurface(surface));
        std::int32_t previous = 0;
        for (const TSectionPoint& p : points) {
            TDesXSElement v;
            v.SetDoubleAt(1, p.offset);
            v.SetDoubleAt(9, p.level);
            ASSERT_TRUE(AddDesignLinePoint(name, v, previous));
            previous = v.Int32At(17);
        }
    }
    TDesXSElement point;
    point.SetDoubleAt(1, 4);
    point.SetDoubleAt(9, 9.9);
    point.content[21] = 2;
    std::memcpy(point.content + 22, "P1", 2);
    ASSERT_TRUE(AddDesignPoint(point));

    ASSERT_EQ(PrepareMeasures(100), MeasuresReady);
    MeasuresAtStation(100);
    EndMeasures(true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\"Nope\""), std::string::npos) << shown[0];

    // The polygon of the top line out and the base line back.
    std::string polygon;
    for (const TSectionPoint& p : top) polygon += "(" + std::to_string(p.offset) + "," + std::to_string(p.level) + "),";
    for (auto p = base.rbegin(); p != base.rend(); ++p)
        polygon += "(" + std::to_string(p->offset) + "," + std::to_string(p->level) + "),";
    const std::string py = "/usr/bin/python3 -c \"p=[" + polygon +
                           "];print(abs(sum(p[i][0]*p[(i+1)%len(p)][1]-p[(i+1)%len(p)][0]*p[i][1] for i in range(len(p))))/2)\"";
    FILE* f = popen(py.c_str(), "r");
    ASSERT_NE(f, nullptr);
    double shoelace = 0;
    ASSERT_EQ(std::fscanf(f, "%lf", &shoelace), 1);
    pclose(f);

    TMeasureRecord header;
    ASSERT_EQ(OpenMeasuresFile(7, header), MeasuresReady);
    EXPECT_EQ(MeasureDouble(header, 9), 50);
    EXPECT_EQ(MeasureDouble(header, 17), 200);
    TMeasureRecord st;
    std::vector<TMeasureRecord> ms;
    std::vector<double> stations;
    while (ReadNextMeasureStation(st, ms) == MeasuresReady) {
        stations.push_back(MeasureDouble(st, 1));
        if (MeasureDouble(st, 1) != 100) {
            EXPECT_TRUE(ms.empty());
            continue;
        }
        ASSERT_EQ(ms.size(), 2u);
        EXPECT_EQ(ms[0][38], 2);
        EXPECT_NEAR(MeasureDouble(ms[0], 39), shoelace, 1e-6);
        EXPECT_EQ(ms[1][38], 0);
        EXPECT_EQ(MeasureDouble(ms[1], 39), 4);
        EXPECT_EQ(MeasureDouble(ms[1], 47), 9.9);
    }
    CloseMeasuresFile();
    EXPECT_EQ(stations, (std::vector<double>{50, 100, 200}));
}

// Conditions of a run, each from its own road: superelevation starting and stopping where the
// template's grade is not the record's (warning 93 per template side), a station without natural
// surface data (error 106), and measures that cannot be prepared (road error 94, the run stops).
TEST_F(SectionComputeTest, ConditionsOfARun)
{
    std::string road = RoadValues(false);
    road.replace(road.find(R"( {"kind": 18, "sequence": 1)"), 0,
                 R"( {"kind": 14, "station": 50.0, "type": 0, "superLeft": -3.0, "superRight": -3.0},
)");
    road.replace(road.find(R"("instantRadius": 250.0)"), 0, R"("superelevated": 1, "superLeft": -2.5, "superRight": -2.5, )");
    Pack("RVAL", "RVAL007", road);
    ASSERT_TRUE(BeginSectionCompute(false, false));
    SectionComputeModes().display = false;
    SectionComputeModes().measures = false;
    answer = 2;
    RunSectionCompute(true, false);
    EXPECT_TRUE(EndSectionCompute());
    std::string report = Report();
    const std::string differs = "differs from the grade";
    int count = 0;
    for (size_t at = 0; (at = report.find(differs, at)) != std::string::npos; ++at) ++count;
    // At 100 (superelevation starts) and at 120 (it stops), on both sides; not at 140.
    EXPECT_EQ(count, 4) << report;
    EXPECT_EQ(report.find("1+40"), std::string::npos) << report;
    ExpectPoints(SectionPoints(100), Paved());

    // The section at 120 without surfaces.
    ReleaseNatXS();
    ReleaseRValStore();
    ResetComputeReport();
    std::string natural = NaturalSections;
    const size_t at = natural.find(R"({"kind": 2, "surface": 1},)", natural.find("120.0"));
    natural.erase(at, natural.find(R"( {"kind": 1, "station": 140.0)") - at);
    Pack("NATXS", "NATXS007", natural);
    Pack("RVAL", "RVAL007", RoadValues(false));
    ASSERT_TRUE(BeginSectionCompute(false, false));
    SectionComputeModes().display = false;
    SectionComputeModes().measures = false;
    RunSectionCompute(true, false);
    EXPECT_TRUE(EndSectionCompute());
    report = Report();
    EXPECT_NE(report.find(LoadLangString(10001)), std::string::npos) << report;
    bool found = true;
    SectionPoints(120, &found);
    EXPECT_FALSE(found);
    ExpectPoints(SectionPoints(140), Paved());

    // The road values gone once the run has begun: the measures cannot read them.
    shown.clear();
    ReleaseDesXS();
    fs::remove(dir.file("DESXS007"));
    ASSERT_TRUE(BeginSectionCompute(false, false));
    fs::remove(dir.file("RVAL007"));
    SectionComputeModes().display = false;
    RunSectionCompute(true, false);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), FormatRoadMessage(94, ""));
    EXPECT_FALSE(fs::exists(dir.file("MEAS0007")));
    EndSectionCompute();
}

// A decision on the radius takes the instantaneous radius of each station's record: 250 at 100,
// none (a tangent) at 140.
TEST_F(SectionComputeTest, DecisionOnTheStationRadius)
{
    ASSERT_TRUE(TemplateCreate("CURVE"));
    TemplateElementRecord surface = MakeTemplateElement(2, "S_CURVE");
    SetTemplateText(surface, TemplateField::SurfaceName, "Top");
    ASSERT_TRUE(TemplateInsertElement(0, true, true, false, surface));
    TemplateElementRecord d = MakeTemplateElement(7, "D1");
    SetTemplateText(d, TemplateField::Condition, "RADIUS > 100", 90);
    ASSERT_TRUE(TemplateInsertElement(surface.number, true, true, false, d));
    TemplateElementRecord up = MakeTemplateElement(3, "UP"), down = MakeTemplateElement(3, "DOWN");
    for (auto* e : {&up, &down}) {
        e->body[TemplateField::Method - 30] = 1;
        SetTemplateDouble(*e, TemplateField::LineValue1, 1);
        SetTemplateDouble(*e, TemplateField::LineValue2, e == &up ? 1 : -1);
    }
    ASSERT_TRUE(TemplateInsertElement(d.number, true, true, false, up));
    ASSERT_TRUE(TemplateInsertElement(d.number, false, true, false, down));
    std::string road = RoadValues(false);
    for (size_t at; (at = road.find("\"PAVE\"")) != std::string::npos;) road.replace(at, 6, "\"\"");
    const std::string none = R"("rightTemplate": "")", curve = R"("rightTemplate": "CURVE")";
    road.replace(road.find(none), none.size(), curve);
    road.replace(road.rfind(none), none.size(), curve);
    Pack("RVAL", "RVAL007", road);
    ASSERT_TRUE(BeginSectionCompute(false, false));
    SectionComputeModes().display = false;
    SectionComputeModes().measures = false;
    RunSectionCompute(true, false);
    EndSectionCompute();
    ExpectPoints(SectionPoints(100), {{0, 10}, {1, 11}});
    ExpectPoints(SectionPoints(140), {{0, 10}, {1, 9}});
}

// The shell's view of the design data: the template names of the open library in name order, the
// materials, and the field handlers.
TEST_F(SectionComputeTest, ShellSeamsFilledAtStartUp)
{
    const TVesqorSeams saved = VesqorSeams();
    InstallRoadDataShellSeams();
    TVesqorSeams& s = VesqorSeams();
    ASSERT_TRUE(s.TemplateNames && s.MaterialNames && s.TemplateLibraryName && s.DesignDataFieldHandlers);
    EXPECT_EQ(s.TemplateNames(), (std::vector<std::string>{"BAD", "PAVE"}));
    EXPECT_EQ(s.MaterialNames(), std::vector<std::string>{"Earth"});
    EXPECT_EQ(s.DesignDataFieldHandlers(), static_cast<TFFIFieldHandlers*>(&DesignDataFieldHandlers()));
    EXPECT_EQ(s.TemplateLibraryName(0), "");
    VesqorSeams() = saved;
}

}  // namespace
