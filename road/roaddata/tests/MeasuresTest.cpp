// The measures file: its records read back station by station and by seeking, the refusals of
// its header, the pruning of old results before a run over part of the road, the measures factor
// of the design configuration and the quantity list.
#include "road/roaddata/Measures.h"
#include "road/roaddata/ComputeReport.h"
#include "road/roaddata/RoadModel.h"
#include "testing/TempDir.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "platform/vcl/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MeasuresTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetDesignLibraries();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [](const std::string&) {};
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(7);
        ClearSearchFolders();
        SetSearchFolder(1, dir.path() + "/");
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", dir.path());
    }
    void TearDown() override
    {
        CloseMeasuresFile();
        ResetDesignLibraries();
        ClearSearchFolders();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // Stations with one measure each whose value is ten times the station.
    static std::vector<TMeasureRecord> Stations(const std::vector<double>& stations)
    {
        std::vector<TMeasureRecord> out;
        for (const double x : stations) {
            out.push_back(MakeMeasureStation(x));
            TMeasureRecord m{};
            m[0] = 2;
            m[38] = 1;
            SetMeasureDouble(m, 39, 10 * x);
            out.push_back(m);
        }
        return out;
    }
    // The stations of the file and the header's range, as "first..last: s1 s2 ...".
    std::string Content()
    {
        TMeasureRecord h, s;
        if (OpenMeasuresFile(7, h) != MeasuresReady) return "none";
        std::string out = std::to_string(static_cast<int>(MeasureDouble(h, 9))) + ".." +
                          std::to_string(static_cast<int>(MeasureDouble(h, 17))) + ":";
        std::vector<TMeasureRecord> m;
        while (ReadNextMeasureStation(s, m) == MeasuresReady) {
            const double x = MeasureDouble(s, 1);
            out += " " + std::to_string(static_cast<int>(x));
            if (m.size() != 1 || MeasureDouble(m[0], 39) != 10 * x) out += "?";
        }
        CloseMeasuresFile();
        return out;
    }
    suite_testing::TempDir dir;
};

TEST_F(MeasuresTest, StationsReadBackAndSought)
{
    ASSERT_TRUE(WriteMeasuresFile(7, 10, 50, Stations({10, 20, 30, 40, 50})));
    EXPECT_EQ(fs::path(MeasuresFileName(7)).filename(), "MEAS0007");
    EXPECT_EQ(fs::file_size(MeasuresFileName(7)), 11u * MeasureRecordSize);
    EXPECT_EQ(Content(), "10..50: 10 20 30 40 50");
    TMeasureRecord h, s;
    std::vector<TMeasureRecord> m;
    ASSERT_EQ(OpenMeasuresFile(7, h), MeasuresReady);
    EXPECT_EQ(SeekMeasureStation(29.9995), MeasuresReady);
    ASSERT_EQ(ReadNextMeasureStation(s, m), MeasuresReady);
    EXPECT_EQ(MeasureDouble(s, 1), 30);
    EXPECT_EQ(MeasureDouble(s, 42), 1.0);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(MeasureDouble(m[0], 39), 300);
    EXPECT_EQ(SeekMeasureStation(60), MeasuresEnd);
    EXPECT_EQ(ReadNextMeasureStation(s, m), MeasuresEnd);
    CloseMeasuresFile();

    // Headers that are refused.
    EXPECT_EQ(OpenMeasuresFile(8, h), MeasuresCannotOpen);
    std::vector<TMeasureRecord> noHeader = Stations({1});
    {
        FILE* f = std::fopen(MeasuresFileName(8).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(noHeader[0].data(), 1, MeasureRecordSize, f);
        std::fclose(f);
    }
    EXPECT_EQ(OpenMeasuresFile(8, h), MeasuresNoHeader);
    TMeasureRecord old = MakeMeasuresHeader(0, 1);
    SetMeasureDouble(old, 1, 1.0);
    {
        FILE* f = std::fopen(MeasuresFileName(8).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(old.data(), 1, MeasureRecordSize, f);
        std::fclose(f);
    }
    EXPECT_EQ(OpenMeasuresFile(8, h), MeasuresWrongVersion);
}

TEST_F(MeasuresTest, ResultsOutsideTheRecomputedRangeAreKept)
{
    EXPECT_FALSE(PrepareMeasureRange(25, 0));  // no measures file
    struct Case {
        double start, end;
        const char* content;
    };
    const std::vector<Case> cases = {
        {0, 25, "25..50: 30 40 50"},     // before the file's first station and before its last
        {25, 60, "10..25: 10 20"},       // after its first and after its last
        {15, 35, "10..50: 10 40 50"},    // inside
        {20, 40, "10..50: 10 50"},       // the range's own stations go
        {10, 50, "none"},                // the file's whole range
        {0, 100, "none"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteMeasuresFile(7, 10, 50, Stations({10, 20, 30, 40, 50})));
        EXPECT_TRUE(PrepareMeasureRange(c.end, c.start)) << c.start << ".." << c.end;
        EXPECT_EQ(Content(), c.content) << c.start << ".." << c.end;
    }
    // A file of another version is erased.
    TMeasureRecord old = MakeMeasuresHeader(10, 50);
    SetMeasureDouble(old, 1, 1.0);
    {
        FILE* f = std::fopen(MeasuresFileName(7).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(old.data(), 1, MeasureRecordSize, f);
        std::fclose(f);
    }
    EXPECT_TRUE(PrepareMeasureRange(25, 0));
    EXPECT_FALSE(fs::exists(MeasuresFileName(7)));
}

TEST_F(MeasuresTest, MeasuresFactorAndQuantityList)
{
    EXPECT_EQ(ReadMaxMeasuresFactor(), 5);
    const std::vector<std::pair<std::string, int>> factors = {{"0", 1}, {"50", 20}, {"7", 7}, {"-3", 1}};
    for (const auto& [text, factor] : factors) {
        dir.write("DESIGN.CFG", "MaxEQs 10\nMaxMeasuresFactor " + text + "\n");
        EXPECT_EQ(ReadMaxMeasuresFactor(), factor) << text;
    }
    std::vector<std::pair<std::string, int>> list;
    EXPECT_EQ(LoadQuantityList(list), MeasuresNoQuantities);  // an empty file is made
    EXPECT_TRUE(list.empty());
}

// A run over a road without quantities: its warning stands once at the head of the computation
// report, under no station (not the station a single section was last computed at), and the
// next station's messages get their heading.
TEST_F(MeasuresTest, NoQuantitiesIsAWarningOfTheRunUnderNoStation)
{
    RoadModel().roadName = "MAIN";
    ResetComputeReport();
    TComputeReportState& s = ComputeReportState();
    s.computationOpen = true;
    s.reportLevel = 0;
    s.station = 1230;
    s.templateName = "LANES";
    s.elementName = "EDGE";
    PrepareMeasures(1000);
    s.station = 1240;
    ReportComputeWarning(99, "later");
    TTemplateErrorReporter* none = nullptr;
    EXPECT_TRUE(CloseComputeReports(none));
    EXPECT_TRUE(s.warningsSeen);
    const std::string text = suite_testing::readFile(dir.path() + "/Reports/MAIN/MAIN" +
                                                     LoadLangString(ComputeReportSuffixText) + ".htm");
    const std::size_t warning = text.find(LoadLangString(8456));
    ASSERT_NE(warning, std::string::npos) << text;
    EXPECT_EQ(text.find(LoadLangString(8456), warning + 1), std::string::npos) << "once";
    EXPECT_EQ(text.substr(0, warning).find(LoadLangString(8132)), std::string::npos) << text;
    const std::size_t later = text.find("later");
    ASSERT_NE(later, std::string::npos);
    EXPECT_NE(text.rfind("1+240", later), std::string::npos) << text;
    EXPECT_LT(warning, text.find("1+240")) << text;
    ResetComputeReport();
    RoadModel().roadName.clear();
}

// The length factor of a profile element against the profile itself: the length of a fine
// polyline through its levels, over its run for a parabola and over its chord for a circle; the
// path through the middle from the levels' closed forms.
namespace length_factor {

double PolylineLength(const VertElementRecord& e)
{
    const int n = 200000;
    const double s0 = e.start.chainage, s1 = e.end.chainage;
    double length = 0, zPrev = static_cast<double>(VertElementLevelAt(e, s0));
    for (int i = 1; i <= n; ++i) {
        const double s = s0 + (s1 - s0) * i / n;
        const double z = static_cast<double>(VertElementLevelAt(e, s));
        length += std::hypot((s1 - s0) / n, z - zPrev);
        zPrev = z;
    }
    return length;
}

VertElementRecord Symmetric(double s0, double z0, double gin, double gout, double run)
{
    VertElementRecord e{};
    e.type = 0;
    e.start = {s0, s0, z0};
    e.end = {s0 + run, s0 + run, z0 + run * (gin + gout) / 2};
    e.gradeIn0 = gin;
    e.gradeOut0 = gout;
    e.SetHalfLength(run / 2);
    return e;
}

VertElementRecord Asymmetric(double s0, double z0, double gin, double gout, double l1, double l2)
{
    VertElementRecord e{};
    e.type = 1;
    e.start = {s0, s0, z0};
    e.end = {s0 + l1 + l2, s0 + l1 + l2, z0 + gin * l1 + gout * l2};
    e.gradeIn1 = gin;
    e.SetGradeOut1(gout);
    e.radiusOrL1 = l1;
    e.length2 = l2;
    return e;
}

// A crest or sag arc of radius r about (cs, cz) between the points of slopes gin and gout.
VertElementRecord Circle(double cs, double cz, double r, double gin, double gout)
{
    const bool crest = gin > gout;
    auto at = [&](double g) {
        const double u = (crest ? -g : g) * r / std::sqrt(1 + g * g);
        const double s = cs + u;
        return TRecPoint3{s, s, cz + (crest ? 1 : -1) * std::sqrt(r * r - u * u)};
    };
    VertElementRecord e{};
    e.type = 2;
    e.start = at(gin);
    e.end = at(gout);
    e.gradeIn0 = gin;
    e.gradeOut0 = gout;
    e.SetCentre({cs, cs, cz});
    e.radiusOrL1 = r;
    return e;
}

TEST(MeasuresLengthFactor, ElementsAgainstTheirProfiles)
{
    struct Case {
        const char* what;
        VertElementRecord e;
        double middleStation, middleLevel;  // the point of the middle path (method 1)
    };
    const double r = 300;
    const VertElementRecord arc = Circle(500, 40, r, 0.3, -0.25);
    const double arcMiddle = (arc.start.chainage + arc.end.chainage) / 2;
    const VertElementRecord sag = Circle(0, 900, 1000, -0.1, 0.2);
    const double sagMiddle = (sag.start.chainage + sag.end.chainage) / 2;
    const std::vector<Case> cases = {
        {"sag", Symmetric(110, 10, -0.04, 0.06, 60), 140, 10 - 0.04 * 30 + 0.1 / 120 * 900},
        {"crest", Symmetric(0, 100, 0.5, -0.3, 80), 40, 100 + 0.5 * 40 - 0.8 / 160 * 1600},
        // The join of an asymmetric parabola has the chord's slope: the first piece climbs by
        // its run times the mean of the grade in and that slope.
        {"asymmetric", Asymmetric(200, 50, 0.03, -0.05, 40, 80), 240,
         50 + 40 * (0.03 + (0.03 * 40 - 0.05 * 80) / 120) / 2},
        {"asymmetric sag", Asymmetric(0, 0, -0.2, 0.35, 90, 30), 90, 90 * (-0.2 + (-0.2 * 90 + 0.35 * 30) / 120) / 2},
        {"arc", arc, arcMiddle, 40 + std::sqrt(r * r - (arcMiddle - 500) * (arcMiddle - 500))},
        {"sag arc", sag, sagMiddle, 900 - std::sqrt(1000.0 * 1000 - sagMiddle * sagMiddle)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VertElementRecord& e = c.e;
        const double run = e.end.chainage - e.start.chainage;
        const double chord = std::hypot(run, e.end.level - e.start.level);
        // The closed forms meet the element's own levels at its ends.
        ASSERT_NEAR(static_cast<double>(VertElementLevelAt(e, e.end.chainage)), e.end.level, 1e-9);
        const double curve = PolylineLength(e);
        const double want = e.type == 2 ? curve / chord : curve / run;
        EXPECT_NEAR(VerticalElementLengthFactor(2, e), want, 1e-9);
        EXPECT_EQ(VerticalElementLengthFactor(3, e), VerticalElementLengthFactor(2, e));
        EXPECT_GT(VerticalElementLengthFactor(2, e), 1);
        EXPECT_EQ(VerticalElementLengthFactor(0, e), 1);
        ASSERT_NEAR(static_cast<double>(VertElementLevelAt(e, c.middleStation)), c.middleLevel, 1e-9);
        const double path = std::hypot(c.middleStation - e.start.chainage, c.middleLevel - e.start.level) +
                            std::hypot(e.end.chainage - c.middleStation, e.end.level - c.middleLevel);
        EXPECT_NEAR(VerticalElementLengthFactor(1, e), path / chord, 1e-12);
    }
    // A circle's factor is its arc over its chord: 2 r asin(c / 2r) / c.
    const double c = std::hypot(arc.end.chainage - arc.start.chainage, arc.end.level - arc.start.level);
    EXPECT_NEAR(VerticalElementLengthFactor(2, arc), 2 * r * std::asin(c / (2 * r)) / c, 1e-12);

    // A grade line, a chord of no length and grades that hardly differ.
    VertElementRecord grade = Symmetric(0, 0, 0.05, 0.05, 50);
    grade.type = 3;
    EXPECT_EQ(VerticalElementLengthFactor(2, grade), 1);
    EXPECT_EQ(VerticalElementLengthFactor(1, grade), 1);
    const VertElementRecord point = Symmetric(10, 5, 0.1, -0.1, 0);
    for (int method : {1, 2}) EXPECT_EQ(VerticalElementLengthFactor(method, point), 1) << method;
    const VertElementRecord flat = Symmetric(0, 0, 0.05, 0.05 + 1e-13, 50);
    EXPECT_NEAR(VerticalElementLengthFactor(2, flat), std::sqrt(1 + 0.05 * 0.05), 1e-9);
}

}  // namespace length_factor

}  // namespace
