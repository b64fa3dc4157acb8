// The writing of the road value file: a two-string road along a route with a spiral curve, the
// editor's services scripted, the records read back by tests/tools/roadfiles.py.
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

HorizIPRecord WriterIP(double north, double east)
{
    HorizIPRecord r{};
    r.north = north;
    r.east = east;
    r.entryOuterRadius = r.exitOuterRadius = RoadNull;
    r.curveType = 3;
    r.radius = 1.0;
    return r;
}

class RValWriteTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        ResetRoadContext();
        FreeRoadModelTables();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(7);
        ASSERT_TRUE(CreateRoadModelTables());
        BuildRoad();
    }
    void TearDown() override
    {
        DiscardRValFile();
        FreeRoadModelTables();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        RoadUnitsTest::TearDown();
    }
    std::string Tool(const std::string& args, const std::string& input, std::string* output = nullptr)
    {
        const std::string in = dir.write("tool-input.json", input);
        std::string out;
        FILE* p = popen(("/usr/bin/python3 tests/tools/roadfiles.py " + args + " < '" + in + "'").c_str(), "r");
        if (!p) return "no tool";
        int c;
        while ((c = std::fgetc(p)) != EOF) out += static_cast<char>(c);
        const int status = pclose(p);
        fs::remove(in);
        if (output) *output = out;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : "tool failed: " + out;
    }
    std::vector<int> Kinds()
    {
        std::string out;
        EXPECT_EQ(Tool("kinds RVAL '" + dir.file("RVAL007") + "'", "", &out), "");
        std::istringstream in(out);
        std::vector<int> kinds;
        for (int k; in >> k;) kinds.push_back(k);
        return kinds;
    }
    std::string Unpacked()
    {
        std::string out;
        EXPECT_EQ(Tool("unpack RVAL '" + dir.file("RVAL007") + "'", "", &out), "");
        return out;
    }
    void Sections(const std::vector<double>& stations)
    {
        ReleaseNatXS();
        std::string json = R"([{"kind": 0, "version": 4})";
        for (size_t i = 0; i < stations.size(); ++i)
            json += R"(, {"kind": 1, "station": )" + std::to_string(stations[i]) + R"(, "sequence": )" +
                    std::to_string(i + 1) + "}";
        ASSERT_EQ(Tool("pack NATXS '" + dir.file("NATXS007") + "'", json + "]"), "");
    }
    // The route north 600 m, then a right curve (spirals of 50 m, radius 300 m) to the north-east;
    // a dependent string 5 m left of it; two superelevation records, one station equation (600 is
    // shown as 1100) and template changes just before the section at 400 and just after the one
    // at 600.
    void BuildRoad()
    {
        TRoadModel& m = RoadModel();
        m.masterStart = m.startStation = 0;
        InitStringRecord(0);
        StringRecord(0)[StringUsed] = 1;
        InitStringRecord(1);
        StringRecord(1)[StringUsed] = 1;
        StringRecord(1)[StringType] = 1;
        SetStringInt16(1, StringVerticalRef, -1);
        InitStringRecord(2);  // used but not active: not written
        StringRecord(2)[StringUsed] = 1;
        StringRecord(2)[StringActive] = 0;

        std::vector<HorizIPRecord> ips = {WriterIP(0, 0), WriterIP(600, 0), WriterIP(1000, 400)};
        ips[1].curveType = 1;
        ips[1].radius = 300;
        ips[1].entrySpiral = ips[1].exitSpiral = 50;
        int prev = 0;
        std::vector<int> numbers;
        for (HorizIPRecord& r : ips) {
            const int n = AllocAlignmentRecord();
            InsertIPAfter(0, n, prev, r);
            numbers.push_back(n);
            prev = n;
        }
        std::vector<HorizIPRecord> recs(3);
        for (int i = 0; i < 3; ++i) ReadIPRecord(m.alignmentTable, numbers[i], recs[i]);
        for (int i = 0; i < 3; ++i) {
            ComputeIPTangents(i > 0 ? &recs[i - 1] : nullptr, recs[i], i < 2 ? &recs[i + 1] : nullptr, false);
            if (i == 1) {
                double value;
                int error;
                ASSERT_TRUE(ComputeIPCurve(recs[0], recs[1], recs[2], 3, value, error, true)) << error;
            } else {
                recs[i].ts = recs[i].st = recs[i].sc = recs[i].cs = {recs[i].north, recs[i].east};
            }
            WriteIPRecord(m.alignmentTable, numbers[i], recs[i]);
        }
        ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
        m.endStation = m.masterEnd;

        auto super = [&](int n, double station, double left) {
            std::uint8_t s[110] = {};
            s[0] = 5;
            s[42] = 1;
            std::memcpy(s + 34, &station, 8);
            std::memcpy(s + 2, &left, 8);
            PagedArrayPut(m.superelevations, n, s);
        };
        super(1, 200, -0.02);
        super(2, 500, 0.06);
        m.superCount = 2;
        std::uint8_t q[28] = {};
        const double trueStation = 600;
        std::memcpy(q + 1, &trueStation, 8);
        PagedArrayPut(m.equations, 1, q);
        m.equationCount = 1;
        for (const double station : {399.9996, 600.0006}) {
            TemplateChangeRecord t{};
            t.station = station;
            AppendTemplateChange(0, station < 500 ? 1 : 2, t);
        }

        TRoadDataSeams& s = RoadDataSeams();
        s.ApplyStationEquations = [](double station) { return station >= 600 ? station + 500 : station; };
        s.VerticalElevationAtStation = [](int slot, double station) { return 100 + slot + station / 1000; };
        s.StringCrossingAtStation = [](int slot, double station, TRoadDataSeams::TStringCrossing& c) {
            if (slot > 1) return false;
            c.offset = slot == 0 ? 0 : -5;
            c.level = 100 + station / 1000;
            c.elementCode = slot == 0 ? 0 : 1;
            return true;
        };
        s.InterpolateSuperelevation = [](double, std::uint8_t r[110]) {
            const double left = -0.03;
            std::memcpy(r + 2, &left, 8);
            r[42] = 2;
            return true;
        };
        s.TemplateNames = [](const std::uint8_t t[66], std::string& left, std::string& right) {
            double station;
            std::memcpy(&station, t + 1, 8);
            left = station < 500 ? "L400" : "L600";
            right = "R";
        };
        s.DefaultRoadWidth = [] { return 3.5; };
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors;
};

TEST_F(RValWriteTest, RecordsInOrderWithTheirCounts)
{
    Sections({50, 400, 600, 900});
    ASSERT_TRUE(WriteRValFile()) << ::testing::PrintToString(errors);
    const std::vector<int> kinds = Kinds();
    ASSERT_GE(kinds.size(), 9u);
    // Header records, the equation, and the two active strings.
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 9), (std::vector<int>{1, 2, 4, 5, 3, 6, 7, 6, 7}));
    // The 22 counters of the second record are the records of each kind.
    std::map<int, int> counted;
    for (int k : kinds) ++counted[k];
    std::string fields;
    for (int k = 0; k < 22; ++k)
        fields += std::string(k ? ", " : "") + "\"count" + std::to_string(k) + "\": " + std::to_string(counted[k]);
    std::string check = R"([{"kind": 1, "version": 13, "road": 7, "equations": 1, "strings": 2, "start": 0.0,
 "startShown": 0.0, "width1": 3.5, "width2": 3.5}, {"kind": 2, )" + fields + "}";
    for (size_t i = 2; i < kinds.size(); ++i) check += ", {}";
    EXPECT_EQ(Tool("check RVAL '" + dir.file("RVAL007") + "'", check + "]"), "");
    EXPECT_EQ(counted[18], 4);
    EXPECT_EQ(counted[19], 8);
    EXPECT_EQ(counted[14], 2);
    EXPECT_EQ(counted[8], 1);
    EXPECT_EQ(counted[15], 2);
    EXPECT_EQ(counted[9], 3);   // every IP of the route, the last at the end of the walk
    EXPECT_EQ(counted[10], 5);  // tangent, spiral, arc, spiral, tangent
    for (int k = 0; k < 22; ++k) EXPECT_EQ(RValRecordCounts()[k], counted[k]) << k;

    // The template change 0.0004 before the section at 400 comes before its station record; the
    // one 0.0006 after the section at 600 after it.
    auto position = [&](int kind, int nth) {
        int seen = 0;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind && ++seen == nth) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(position(15, 1), position(18, 2));
    EXPECT_GT(position(15, 1), position(18, 1));
    EXPECT_GT(position(15, 2), position(18, 3));
    EXPECT_LT(position(15, 2), position(18, 4));
    EXPECT_LT(position(14, 1), position(18, 2));  // superelevation at 200 before the section at 400
    EXPECT_GT(position(8, 1), position(18, 2));   // the equation at 600 after it

    // The station store reads the file: strings at a station by offset, equations displayed.
    TRValRecord r;
    ASSERT_TRUE(FindRValStation(r, 400.0));
    EXPECT_EQ(r.Int16At(1), 2);
    EXPECT_EQ(r.bytes[61], 1);  // superelevated, with the interpolated values
    EXPECT_EQ(r.DoubleAt(64), -0.03);
    ASSERT_TRUE(FirstRValString(r));
    EXPECT_EQ(r.DoubleAt(3), -5.0);
    ASSERT_TRUE(NextRValString(r));
    EXPECT_EQ(r.DoubleAt(3), 0.0);
    EXPECT_EQ(RValDisplayStation(600), 1100);
    EXPECT_EQ(RValDisplayStation(400), 400);
    // At 400 the route's template change of 399.9996 is in force.
    const std::string all = Unpacked();
    EXPECT_NE(all.find("\"leftTemplate\": \"L400\""), std::string::npos);
    EXPECT_EQ(all.find("##DefaultTemplate##"), std::string::npos);
}

TEST_F(RValWriteTest, PlanMarksAndMessageLineFollowTheWriting)
{
    // The plan's marks are cleared at every section, whether on the route or not, and after the
    // last one; the message line ends on the road end station.
    std::vector<std::string> events;
    RoadDataSeams().ClearPlanMarks = [&] { events.push_back("clear"); };
    RoadDataSeams().MarkRoadPosition = [&](double station) { events.push_back("mark " + std::to_string(int(station))); };
    RoadDataSeams().ShowMessageText = [&](const std::string& text) { events.push_back("line " + text); };
    Sections({-50, 400, 900});
    ASSERT_TRUE(WriteRValFile()) << ::testing::PrintToString(errors);
    ASSERT_GE(events.size(), 9u);
    const std::string station = "line " + LoadLangString(20049) + " ";
    EXPECT_EQ(events[0].rfind("line ", 0), 0u);  // the start station
    const std::vector<std::string> middle(events.begin() + 1, events.end() - 1);
    EXPECT_EQ(middle, (std::vector<std::string>{"clear", station + FormatStationDefault(-50), "clear",
                                                station + FormatStationDefault(400), "mark 400", "clear",
                                                station + FormatStationDefault(900), "mark 900", "clear"}));
    EXPECT_EQ(events.back(), station + FormatStationDefault(RoadModel().endStation));
}

TEST_F(RValWriteTest, RoadsWithoutTemplatesOrSectionsOnTheRoute)
{
    // No template change at all: every string at station gets the default template names.
    RoadModel().templateChains[0] = TAlignmentEntry{};
    Sections({50, 400});
    ASSERT_TRUE(WriteRValFile());
    const std::string all = Unpacked();
    size_t names = 0;
    for (size_t at = all.find("##DefaultTemplate##"); at != std::string::npos; at = all.find("##DefaultTemplate##", at + 1))
        ++names;
    EXPECT_EQ(names, 8u);  // two names of each of four strings at station

    // The only section before the route: the header records and no station record.
    Sections({-50});
    ASSERT_TRUE(WriteRValFile());
    EXPECT_EQ(Kinds(), (std::vector<int>{1, 2, 4, 5, 3, 6, 7, 6, 7}));

    // No natural cross-section: nothing is written.
    ReleaseNatXS();
    ASSERT_EQ(Tool("pack NATXS '" + dir.file("NATXS007") + "'", R"([{"kind": 0, "version": 4}])"), "");
    const std::string before = suite_testing::readFile(dir.file("RVAL007"));
    EXPECT_FALSE(WriteRValFile());
    EXPECT_EQ(suite_testing::readFile(dir.file("RVAL007")), before);
}

TEST_F(RValWriteTest, FailedWriteKeepsTheOldFile)
{
    Sections({50, 400, 600});
    ASSERT_TRUE(WriteRValFile());
    const std::string before = suite_testing::readFile(dir.file("RVAL007"));
    for (const int err : {ENOSPC, EIO}) {
        for (const long after : {0L, 1L, 12L, 20L}) {
            SCOPED_TRACE(std::to_string(err) + " after " + std::to_string(after));
            errors.clear();
            RecordFileFaults().BeforeWrite = [&](const std::string&, long record) { return record >= after ? err : 0; };
            EXPECT_FALSE(WriteRValFile());
            RecordFileFaults() = TRecordFileFaults{};
            EXPECT_EQ(errors.size(), 1u);
            EXPECT_EQ(suite_testing::readFile(dir.file("RVAL007")), before);
        }
    }
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"NATXS007", "RVAL007"}));
}

TEST_F(RValWriteTest, VerticalPartsOfTheRoute)
{
    // Three VIPs of the route at elements 10, 11 and 12; the middle one with a crest parabola from
    // 280 to 320 and a plot table.
    TRoadModel& m = RoadModel();
    auto vip = [&](int n, int prev, int next, double chainage, double level) {
        VertIPRecord v{};
        std::uint8_t* raw = reinterpret_cast<std::uint8_t*>(&v);
        std::memcpy(raw + 0, &next, 2);
        std::memcpy(raw + 2, &prev, 2);
        const std::int16_t position = static_cast<std::int16_t>(n - 10);
        std::memcpy(raw + 26, &position, 2);
        v.chainage = chainage;
        v.level = level;
        v.curveType = n == 11 ? 0 : 3;
        v.gradeIn = 0.02;
        v.gradeOut = -0.01;
        v.length1 = 40;
        v.bvcChainage = n == 11 ? 280 : chainage;
        v.evcChainage = n == 11 ? 320 : chainage;
        v.bvcLevel = v.evcLevel = level;
        raw[63] = raw[64] = n == 11;
        const double table = 12.5;
        std::memcpy(raw + 47, &table, 8);
        std::memcpy(raw + 55, &table, 8);
        const double unlisted = 7.25;  // the fields after the grades, which only kind 13 carries
        std::memcpy(raw + 74, &unlisted, 8);
        std::memcpy(raw + 90, &unlisted, 8);
        PagedArrayPut(m.alignmentTable, n, &v);
    };
    vip(10, 0, 11, 0, 100);
    vip(11, 10, 12, 300, 106);
    vip(12, 11, 0, 950, 99.5);
    StringRecord(0)[54] = 1;
    using TPart = TRoadDataSeams::TVerticalPart;
    const std::vector<TPart> parts = {{10, 1, 0}, {10, 2, 0}, {11, 0, 280}, {11, 1, 300}, {11, 2, 320}, {12, 1, 950}};
    static size_t at = 0;
    at = 0;
    static const std::vector<TPart>* walk = nullptr;
    walk = &parts;
    RoadDataSeams().FirstVerticalPart = [](int slot, double, TPart& out) {
        if (slot != 0) return false;
        at = 0;
        out = (*walk)[0];
        return true;
    };
    RoadDataSeams().NextVerticalPart = [](int, TPart& part) {
        if (++at >= walk->size()) return false;
        part = (*walk)[at];
        return true;
    };
    Sections({50, 400, 600, 900});
    ASSERT_TRUE(WriteRValFile()) << ::testing::PrintToString(errors);
    int vips = 0, parts13 = 0;
    for (int k : Kinds()) {
        vips += k == 12;
        parts13 += k == 13;
    }
    EXPECT_EQ(vips, 2);  // the VIP at 950 lies beyond the last section
    EXPECT_EQ(parts13, 3);
    // A VIP record carries only its listed fields: the bytes between the grades stay 0.
    const std::string bytes = suite_testing::readFile(dir.file("RVAL007"));
    for (size_t at = 0; at + 149 <= bytes.size(); at += 149) {
        if (bytes[at] != 12) continue;
        EXPECT_EQ(bytes.substr(at + 46, 8), std::string(8, '\0'));
        EXPECT_EQ(bytes.substr(at + 62, 8), std::string(8, '\0'));
    }
    const std::string all = Unpacked();
    EXPECT_NE(all.find(R"("kind": 12, "string": 0, "position": 1, "station": 300.0, "stationShown": 300.0, "vipLevel": 106.0, "level": 100.3, "curve": 0, "gradeIn": 0.02, "gradeOut": -0.01, "plot": 1, "tableStation": 12.5)"),
              std::string::npos) << all;
    // The first VIP has no plot table (it is the first of its string) and no curve type.
    EXPECT_NE(all.find(R"("kind": 12, "string": 0, "position": 0, "station": 0.0, "stationShown": 0.0, "vipLevel": 100.0, "level": 100.0, "curve": 4, "gradeIn": 0.02, "gradeOut": -0.01, "plot": 0)"),
              std::string::npos);
    EXPECT_NE(all.find(R"("kind": 13, "string": 0, "type": 0, "bvc": 280.0, "bvcShown": 280.0, "bvcLevel": 106.0, "evc": 320.0, "evcShown": 320.0, "evcLevel": 106.0, "crest": 1, "gradeIn0": 0.02, "gradeOut0": -0.01, "length": 40.0)"),
              std::string::npos);
    // The grade line after the middle VIP runs from its EVC to the next VIP's BVC.
    EXPECT_NE(all.find(R"("kind": 13, "string": 0, "type": 3, "bvc": 320.0, "bvcShown": 320.0, "bvcLevel": 106.0, "evc": 950.0, "evcShown": 1450.0, "evcLevel": 99.5)"),
              std::string::npos);
}

TEST_F(RValWriteTest, DependentStringElements)
{
    // The dependent string: a constant offset of -5 to 300, then a curved transition to -8 at 500.
    using TElement = TRoadDataSeams::TDependentElement;
    static std::vector<TElement> elements;
    elements = {{0, 300, 1, -5, -5, 0, 0}, {300, 500, 4, -5, -8, 100, 200}};
    static size_t at = 0;
    RoadDataSeams().FindDependentElementAtStation = [](int slot, double, TElement& out) {
        if (slot != 1) return false;
        at = 0;
        out = elements[0];
        return true;
    };
    RoadDataSeams().NextDependentElement = [](int, TElement& e) {
        if (++at >= elements.size()) return false;
        e = elements[at];
        return true;
    };
    Sections({50, 400});
    ASSERT_TRUE(WriteRValFile()) << ::testing::PrintToString(errors);
    const std::vector<int> kinds = Kinds();
    std::vector<int> order;  // the dependent elements and the station records
    for (int k : kinds)
        if (k == 11 || k == 18) order.push_back(k);
    EXPECT_EQ(order, (std::vector<int>{11, 18, 11, 18}));
    const std::string all = Unpacked();
    EXPECT_NE(all.find(R"("kind": 11, "string": 1, "start": 0.0, "startShown": 0.0, "level": 101.0, "transition": 1, "at28": -5.0, "at36": 300.0)"),
              std::string::npos) << all;
    EXPECT_NE(all.find(R"("kind": 11, "string": 1, "start": 300.0, "startShown": 300.0, "level": 101.3, "transition": 4, "at28": 500.0, "at36": 500.0, "at44": -5.0, "at52": -8.0, "radius1": 100.0, "radius2": 200.0)"),
              std::string::npos);

    // A string of any other type cannot be written: false, and the old file stays.
    const std::string before = suite_testing::readFile(dir.file("RVAL007"));
    StringRecord(1)[StringType] = 2;
    EXPECT_FALSE(WriteRValFile());
    EXPECT_EQ(suite_testing::readFile(dir.file("RVAL007")), before);
}

TEST_F(RValWriteTest, AnnotationsAndIndependentStrings)
{
    TRoadModel& m = RoadModel();
    // Route annotations at 100 and 450; the road has no level at 450, so that one is left out.
    auto annotate = [&](int n, double station, const char* text, int prev, int next) {
        AnnotationRecord a{};
        a.station = station;
        a.text[0] = static_cast<std::uint8_t>(std::strlen(text));
        std::memcpy(a.text + 1, text, std::strlen(text));
        reinterpret_cast<std::uint8_t*>(&a)[8] = 3;
        const double v52 = 12.5, v104 = -1;
        std::memcpy(reinterpret_cast<std::uint8_t*>(&a) + 52, &v52, 8);
        std::memcpy(reinterpret_cast<std::uint8_t*>(&a) + 104, &v104, 8);
        reinterpret_cast<std::uint8_t*>(&a)[112] = 4;
        a.prev = static_cast<std::int16_t>(prev);
        a.next = static_cast<std::int16_t>(next);
        PagedArrayPut(m.annotations, n, &a);
    };
    annotate(1, 100, "Bridge", 0, 2);
    annotate(2, 450, "Culvert", 1, 0);
    m.annotationChains[0].first = 1;
    m.annotationChains[0].last = 2;
    m.annotationChains[0].count = 2;
    RoadDataSeams().VerticalElevationAtStation = [](int slot, double station) {
        return std::fabs(station - 450) < 0.01 ? RoadNull : 100 + slot + station / 1000;
    };
    // An independent string 10 m right of the route's first tangent, from 20 to 550.
    InitStringRecord(3);
    StringRecord(3)[StringUsed] = 1;
    int prev = 0;
    for (HorizIPRecord r : {WriterIP(20, 10), WriterIP(550, 10)}) {
        r.ts = r.st = r.sc = r.cs = {r.north, r.east};
        const int n = AllocAlignmentRecord();
        InsertIPAfter(3, n, prev, r);
        prev = n;
    }
    HorizIPRecord first;
    ReadIPRecord(m.alignmentTable, m.ipChains[3].first, first);
    first.exitBearing = 0;
    WriteIPRecord(m.alignmentTable, m.ipChains[3].first, first);
    Sections({50, 400});
    ASSERT_TRUE(WriteRValFile()) << ::testing::PrintToString(errors);
    const std::vector<int> kinds = Kinds();
    std::vector<int> order;
    for (int k : kinds)
        if (k == 16 || k == 17 || k == 18) order.push_back(k);
    // The annotation's text follows it at once; the one without a level is not written.
    EXPECT_EQ(order, (std::vector<int>{18, 16, 17, 18}));
    const std::string all = Unpacked();
    EXPECT_NE(all.find(R"("kind": 16, "string": 0, "station": 100.0, "stationShown": 100.0, "level": 100.1, "byte8": 3, "double52": 12.5, "byte103": 0, "double104": -1.0, "code112": 260)"),
              std::string::npos) << all;
    EXPECT_NE(all.find(R"("kind": 17, "text": "Bridge")"), std::string::npos);
    EXPECT_EQ(all.find("Culvert"), std::string::npos);
    // The independent string's element starts where its first point lies on the route.
    EXPECT_NE(all.find(R"("kind": 10, "string": 3, "start": 20.0, "startShown": 20.0, "level": 103.02, "offset": 10.0, "part": 3)"),
              std::string::npos) << all;
    // A damaged chain whose last annotation links back to the first ends there.
    annotate(2, 450, "Culvert", 1, 1);
    ASSERT_TRUE(WriteRValFile());
    int annotations = 0;
    for (int k : Kinds()) annotations += k == 16;
    EXPECT_EQ(annotations, 1);
}

} // namespace
