// The open road as the data collector and VNK exports read it: the master alignment, its
// vertical IPs, superelevation and template assignments from the road editor's tables, checked
// against the geometry they describe; then the road written for the SDR33 kind, read back line
// by line with the data collector file editor's record model and as the road import reads it.
#include "road/exchange/CurrentRoad.h"

#include "collector-editor/dcfile/tDCFileIO.h"
#include "road/editor/DCRoadFile.h"
#include "road/editor/Superelevation.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/VIPFields.h"
#include "road/exchange/dc/DcRecords.h"
#include "road/exchange/dc/DcTemplates.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"
#include "road/shell/PellamState.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cmath>
#include <ctime>

using namespace road_geometry_test;

namespace {

HorizIPRecord Curve(double north, double east, int type, double radius, double spiral = 0)
{
    HorizIPRecord r = IPAt(north, east);
    r.curveType = static_cast<std::uint8_t>(type);
    r.radius = radius;
    r.entrySpiral = r.exitSpiral = spiral;
    return r;
}

class OpenRoadExport : public RoadAlignmentTest {
protected:
    void SetUp() override
    {
        RoadAlignmentTest::SetUp();
        // A right-hand arc, a left-hand spiral-arc-spiral curve and an angle point.
        BuildMaster({IPAt(1000, 1000), Curve(1300, 1000, 0, 100), Curve(1300, 1300, 1, 150, 30), IPAt(1500, 1500),
                     IPAt(1500, 1800)},
                    100);
        TRoadModel& m = RoadModel();
        m.roadName = "Main";
        m.startStation = m.masterStart;
        m.endStation = m.masterEnd;
        BuildVertical();
        TemplateChangeRecord rec{};
        rec.station = 100;
        SetAssignmentTemplate(rec, LeftSide, "URBAN");
        SetAssignmentTemplate(rec, RightSide, "RURAL");
        InsertAssignment(0, rec);
        SuperelevationRecord s{};
        s.station = 250;
        s.pivotCode = 1;
        s.superLeft = 4;
        s.superRight = -4;
        s.wideningLeft = 0.5;
        ASSERT_TRUE(StoreSuperTable({s}));
        PellamState().RoadOpen = true;
    }
    void TearDown() override
    {
        PellamState().RoadOpen = false;
        RoadAlignmentTest::TearDown();
    }
    // Three vertical IPs: a parabola of 80 between two grades.
    void BuildVertical()
    {
        TRoadModel& m = RoadModel();
        const double stations[] = {100, 300, 700}, levels[] = {50, 56, 52};
        int numbers[3];
        for (int& n : numbers)
            n = AllocAlignmentRecord();
        for (int i = 0; i < 3; ++i) {
            VertIPRecord v{};
            v.chainage = stations[i];
            v.level = levels[i];
            v.curveType = static_cast<std::uint8_t>(i == 1 ? 0 : 3);
            v.gradeIn = i > 0 ? (levels[i] - levels[i - 1]) / (stations[i] - stations[i - 1]) : RoadNull;
            v.gradeOut = i < 2 ? (levels[i + 1] - levels[i]) / (stations[i + 1] - stations[i]) : RoadNull;
            v.bvcChainage = stations[i] - (i == 1 ? 40 : 0);
            v.evcChainage = stations[i] + (i == 1 ? 40 : 0);
            v.bvcLevel = i == 1 ? levels[i] - 40 * v.gradeIn : levels[i];
            v.evcLevel = i == 1 ? levels[i] + 40 * v.gradeOut : levels[i];
            v.length1 = v.length2 = i == 1 ? 40 : 0;
            VIPSet<std::uint8_t>(v, vipfield::HasPrevious, i > 0);
            VIPSet<std::uint8_t>(v, vipfield::HasNext, i < 2);
            VIPSet<std::uint8_t>(v, vipfield::CurveComputed, 1);
            VIPSet<std::int16_t>(v, vipfield::Next, static_cast<std::int16_t>(i < 2 ? numbers[i + 1] : 0));
            VIPSet<std::int16_t>(v, vipfield::Previous, static_cast<std::int16_t>(i > 0 ? numbers[i - 1] : 0));
            TableRecordPut(m.alignmentTable, numbers[i], &v);
        }
        m.verticalChains[0].first = static_cast<std::int16_t>(numbers[0]);
        m.verticalChains[0].last = static_cast<std::int16_t>(numbers[2]);
        m.verticalChains[0].count = 3;
    }
};

TEST_F(OpenRoadExport, TheMasterAlignmentAsTheDataCollectorExportReadsIt)
{
    dcw::TDcRoad road;
    ASSERT_TRUE(ReadOpenRoadForDc(road));
    EXPECT_EQ(road.name, "Main");
    EXPECT_DOUBLE_EQ(road.startStation, 100);
    EXPECT_GT(road.endStation, 1100);
    ASSERT_EQ(road.ips.size(), 5u);
    EXPECT_EQ(road.ips[1].kind, 0);
    EXPECT_EQ(road.ips[2].kind, 1);
    EXPECT_DOUBLE_EQ(road.ips[0].stStation, 100);
    EXPECT_DOUBLE_EQ(road.ips[0].stNorth, 1000);
    for (std::size_t i = 1; i < road.ips.size(); ++i) {
        const dcw::TDcHorizIP &a = road.ips[i - 1], &b = road.ips[i];
        SCOPED_TRACE(i);
        // The tangent between two curves: its length is the station difference and its bearing
        // the one that leaves the earlier IP.
        const double dn = b.tsNorth - a.stNorth, de = b.tsEast - a.stEast;
        EXPECT_NEAR(b.tsStation - a.stStation, std::hypot(dn, de), 1e-6);
        EXPECT_NEAR(std::remainder(a.leavingBearing - std::atan2(de, dn), 2 * M_PI), 0, 1e-9);
        // Along a curve the stations run over its spirals and arc.
        EXPECT_NEAR(b.stStation - b.tsStation, b.entrySpiral + b.arcLength + b.exitSpiral, 1e-9);
    }
    // North then east: the first curve turns right, the second left.
    EXPECT_GT(road.ips[1].turn, 0);
    EXPECT_LT(road.ips[2].turn, 0);
    EXPECT_DOUBLE_EQ(road.ips[2].entrySpiral, 30);
    EXPECT_DOUBLE_EQ(road.ips[2].radius, 150);
    EXPECT_NEAR(road.ips[1].arcLength, 100 * M_PI / 2, 1e-6);

    ASSERT_EQ(road.vips.size(), 3u);
    EXPECT_EQ(road.vips[1].curveKind, 0);
    EXPECT_DOUBLE_EQ(road.vips[1].length, 80);
    EXPECT_DOUBLE_EQ(road.vips[1].startStation, 260);
    EXPECT_DOUBLE_EQ(road.vips[1].endElevation, 56 + 40 * (-4.0 / 400));
    EXPECT_FALSE(road.verticalNotComputed);
    ASSERT_EQ(road.superelevation.size(), 1u);
    EXPECT_EQ(road.superelevation[0].kind, 1);
    EXPECT_EQ(road.superelevation[0].values[0], 4);
    EXPECT_EQ(road.superelevation[0].values[2], 0.5);
    ASSERT_EQ(road.assignments.size(), 1u);
    EXPECT_EQ(road.assignments[0].left, "URBAN");
    EXPECT_EQ(road.assignments[0].right, "RURAL");
    EXPECT_GT(road.stationInterval, 0);

    // A curve the computation has not fitted is said so; no open road reads nothing.
    VertIPRecord first{}, middle{};
    TableRecordGet(RoadModel().alignmentTable, RoadModel().verticalChains[0].first, &first);
    const int n = VIPGet<std::int16_t>(first, vipfield::Next);
    TableRecordGet(RoadModel().alignmentTable, n, &middle);
    VIPSet<std::uint8_t>(middle, vipfield::CurveComputed, 0);
    TableRecordPut(RoadModel().alignmentTable, n, &middle);
    dcw::TDcRoad again;
    ASSERT_TRUE(ReadOpenRoadForDc(again));
    EXPECT_TRUE(again.verticalNotComputed);
    PellamState().RoadOpen = false;
    dcw::TDcRoad none;
    EXPECT_FALSE(ReadOpenRoadForDc(none));
    vnk::TVnkRoad noneVnk;
    EXPECT_FALSE(ReadOpenRoadForVnk(noneVnk));
}

TEST_F(OpenRoadExport, TheMasterAlignmentAsTheVnkExportReadsIt)
{
    vnk::TVnkRoad road;
    ASSERT_TRUE(ReadOpenRoadForVnk(road));
    ASSERT_EQ(road.ips.size(), 5u);
    const vnk::TVnkHorizIP& arc = road.ips[1];
    EXPECT_DOUBLE_EQ(arc.ipNorth, 1300);
    EXPECT_DOUBLE_EQ(arc.ipEast, 1000);
    EXPECT_NEAR(arc.csStation - arc.scStation, arc.arcLength, 1e-9);
    // The arc's ends lie on the circle of its radius about the centre of the IP's turn: the SC of
    // a plain arc is its TS.
    EXPECT_NEAR(arc.scNorth, arc.tsNorth, 1e-9);
    EXPECT_NEAR(std::hypot(arc.stNorth - arc.ipNorth, arc.stEast - arc.ipEast),
                std::hypot(arc.tsNorth - arc.ipNorth, arc.tsEast - arc.ipEast), 1e-6);
    EXPECT_EQ(road.ips[3].kind, 3);
    EXPECT_EQ(road.vips.size(), 3u);
    EXPECT_NEAR(road.vips[1].enteringGrade, 0.03, 1e-12);
    ASSERT_EQ(road.assignments.size(), 1u);
    EXPECT_EQ(road.assignments[0].right, "RURAL");
}

TEST_F(OpenRoadExport, TheOpenRoadWrittenForTheCollectorReadsBackAsTheSameRoad)
{
    InstallOpenRoadSources();
    suite_testing::TempDir dir;
    dcw::ResetDcWriter();
    dcw::ResetDcOutputState();
    dcw::DcWriterState().clock = [] { return std::time_t(1772532300); };
    dcw::SetDcLineSink(nullptr);
    dcw::SetDcJobName("MAIN");
    dcw::TDcRoadExport exp;
    ASSERT_TRUE(dcw::ReadCurrentRoadForDc(exp.road));
    exp.tempDir = dir.path();
    // Templates the library holds: a top and one line.
    dcw::TDcTemplate t;
    t.topCount = 1;
    t.elements.resize(2);
    t.elements[0].kind = 2;
    t.elements[1].kind = 3;
    t.elements[1].value1 = -0.02;
    t.elements[1].value2 = 3.5;
    exp.library.Exists = [](const std::string& n) { return n == "URBAN" || n == "RURAL"; };
    exp.library.Export = [t](const std::string& name, double scale) {
        dcw::TDcTemplate named = t;
        named.name = name;
        return dcw::ExportTemplateToDc(named, scale);
    };
    ASSERT_TRUE(dcw::RoadToDCFile(exp, 3343, false, std::string(), "MAIN"));
    hobrin::tDCFileIO io;
    ASSERT_FALSE(io.Identify(dcw::DcFileName()).Failed());
    ASSERT_FALSE(io.Rewind().Failed());
    int records = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        std::unique_ptr<hobrin::tDCRecord> record;
        const hobrin::tDCFileStatus s = io.ReadRecord(record);
        if (s.Kind() == hobrin::kDCStatusEnd)
            break;
        EXPECT_FALSE(s.Failed()) << "line " << io.LineCount() << ": " << s.Kind() << " " << s.Detail();
        ++records;
    }
    const std::string text = suite_testing::readFile(dcw::DcFileName());
    EXPECT_EQ(records, static_cast<int>(std::count(text.begin(), text.end(), '\n')));
    // The straight, both curves, the vertical parabola and both templates are in it.
    EXPECT_NE(text.find("URBAN"), std::string::npos);
    EXPECT_NE(text.find("RURAL"), std::string::npos);
    EXPECT_GT(records, 12);

    // Read back as the road import reads a collector's roads: the same road.
    const std::vector<std::string> lines = DCLines(text);
    TDCHeader header;
    std::vector<std::string> names;
    int message = 0;
    ASSERT_TRUE(ScanDCRoads(lines, false, header, names, message)) << message;
    ASSERT_EQ(names, std::vector<std::string>{"MAIN"});
    TDCRoad back;
    ASSERT_TRUE(ReadDCRoad(lines, header, "MAIN", false, back));
    EXPECT_EQ(back.skippedRecords, 0);
    EXPECT_NEAR(back.startStation, exp.road.startStation, 1e-6);
    // Start point, then per IP: straight, (spiral) arc (spiral); the last straight to the end.
    std::vector<int> types;
    double length = 0;
    for (const TClineElement& e : back.elements) {
        types.push_back(e.type);
        if (e.type != 0)
            length += e.length;
    }
    EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 1, 3, 2, 3, 1, 1}));
    EXPECT_NEAR(back.elements[0].north, 1000, 1e-6);
    EXPECT_NEAR(back.elements[0].east, 1000, 1e-6);
    EXPECT_NEAR(length, exp.road.endStation - exp.road.startStation, 1e-4);
    EXPECT_NEAR(back.elements[2].radius, 100, 1e-6);
    EXPECT_NEAR(back.elements[5].radius, -150, 1e-6);
    ASSERT_EQ(back.vips.size(), 3u);
    EXPECT_NEAR(back.vips[1].station, 300, 1e-6);
    EXPECT_NEAR(back.vips[1].elevation, 56, 1e-6);
    EXPECT_EQ(back.vips[1].curveType, 0);
    EXPECT_NEAR(back.vips[1].lengthIn + back.vips[1].lengthOut, 80, 1e-6);
    ASSERT_FALSE(back.assignments.empty());
    EXPECT_NEAR(back.assignments[0].station, 100, 1e-6);
    EXPECT_EQ(back.assignments[0].left, "URBAN");
    EXPECT_EQ(back.assignments[0].right, "RURAL");
    ASSERT_EQ(back.supers.size(), 1u);
    EXPECT_NEAR(back.supers[0].station, 250, 1e-6);
    EXPECT_NEAR(back.supers[0].left, 4, 1e-6);
    EXPECT_EQ(back.supers[0].pivot, 1);
    dcw::ResetDcWriter();
    dcw::ResetDcOutputState();
}

} // namespace
