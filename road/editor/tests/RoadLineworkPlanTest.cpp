// The road's linework in the plan over computed sections of a road that runs north, then turns
// east on an arc of radius 50: the features of a section, their points and names, the joins and
// those left out, the batter split between cut and fill against numpy's interpolation, the arc
// join about the arc's centre, a join along a spiral that follows the route, and a second run that
// leaves one set.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/TagManager.h"

#include "road/display/CurveDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/editor/RoadLinework.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/Measures.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

HorizIPRecord IP(double north, double east)
{
    HorizIPRecord r{};
    r.north = north;
    r.east = east;
    r.entryOuterRadius = r.exitOuterRadius = RoadNull;
    r.curveType = 3;
    r.radius = 1.0;
    return r;
}

struct Feature {
    std::string name;
    double offset, level;
    int kind = 0;
};

class RoadLineworkPlanTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        ASSERT_TRUE(CreateStyleTables());
        SetCurrentRoadIndex(1);
        TRoadModel& m = RoadModel();
        m.roadName = "Main";
        m.masterStart = m.startStation = 0;
        InitStringRecord(0);
        StringEntry(0).used = 1;
        // North 200 m, then east: an arc of radius 50 at the corner.
        std::vector<HorizIPRecord> ips = {IP(0, 0), IP(200, 0), IP(200, 200)};
        ips[1].curveType = 0;
        ips[1].radius = 50;
        if (spiral > 0) {
            ips[1].curveType = 1;
            ips[1].entrySpiral = ips[1].exitSpiral = spiral;
        }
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
        centre = {recs[1].centre.north, recs[1].centre.east};
        ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
        ASSERT_TRUE(InitNatXSStore());
        ASSERT_TRUE(InitDesXSStore());
        ResetDesignSectionBuilder();
    }
    void TearDown() override
    {
        ReleaseDesXS();
        ReleaseNatXS();
        SetCurrentRoadIndex(0);
        FreeStyleTables();
        EditorProjectTest::TearDown();
    }
    // A natural section and a design section at the station with the features given.
    void Section(double station, const std::vector<Feature>& features)
    {
        std::int32_t n = 0;
        ASSERT_TRUE(AllocNatXSElement(n));
        TNatXSElement e{};
        TNatXSSection s{};
        s.kind = 1;
        s.station = station;
        std::memcpy(e.record, &s, sizeof s);
        TNatXSLists lists = NatXSLists();
        e.prev = lists.lastSection > 0 ? lists.lastSection : 0;
        ASSERT_TRUE(PutNatXSElement(n, e));
        if (lists.lastSection > 0) {
            TNatXSElement last;
            ASSERT_TRUE(GetNatXSElement(lists.lastSection, last));
            last.next = n;
            ASSERT_TRUE(PutNatXSElement(lists.lastSection, last));
        } else {
            lists.firstSection = n;
        }
        lists.lastSection = n;
        SetNatXSLists(lists);

        TDesXSElement section;
        section.SetDoubleAt(1, station);
        ASSERT_TRUE(BeginDesignSection(section));
        for (const Feature& f : features) {
            TDesXSElement p;
            p.SetDoubleAt(1, f.offset);
            p.SetDoubleAt(9, f.level);
            p.content[21] = static_cast<std::uint8_t>(f.name.size());
            std::memcpy(p.content + 22, f.name.data(), f.name.size());
            p.content[42] = static_cast<std::uint8_t>(f.kind);
            const std::int16_t side = f.offset < 0 ? -1 : 1;
            std::memcpy(p.content + 43, &side, 2);
            ASSERT_TRUE(AddDesignPoint(p));
        }
    }
    struct Drawn {
        std::map<std::string, std::vector<TPointRecord>> points;  // by name
        std::vector<TLineRecord> lines;
        std::vector<TArcRecord> arcs;
        std::vector<TCurveRecord> curves;
        int pointCount = 0;
    };
    Drawn Linework()
    {
        Drawn d;
        TEntityManager& store = *Plan().FEntityManager;
        for (std::int32_t id = 1; id <= store.Count(ekPoint); ++id)
            if (store.IsLive(ekPoint, id)) {
                TPointRecord r;
                store.GetPointRecord(id, r);
                if (r.PointClass != LineworkPointClass) continue;
                ++d.pointCount;
                d.points[std::string(r.Name, r.NameLength)].push_back(r);
            }
        for (std::int32_t id = 1; id <= store.Count(ekLine); ++id)
            if (store.IsLive(ekLine, id)) {
                TLineRecord l;
                store.GetEntity(ekLine, id, &l);
                d.lines.push_back(l);
            }
        for (std::int32_t id = 1; id <= store.Count(ekArc); ++id)
            if (store.IsLive(ekArc, id)) {
                TArcRecord a;
                store.GetEntity(ekArc, id, &a);
                d.arcs.push_back(a);
            }
        for (std::int32_t id = 1; id <= store.Count(ekCurve); ++id)
            if (store.IsLive(ekCurve, id)) {
                TCurveRecord c;
                store.GetEntity(ekCurve, id, &c);
                d.curves.push_back(c);
            }
        return d;
    }
    TPointRecord PointOf(std::int32_t id)
    {
        TPointRecord r;
        Plan().FEntityManager->GetPointRecord(id, r);
        return r;
    }
    bool Build(bool writeValues = true)
    {
        // The sections' stations as the road value file holds them.
        ReleaseRValStore();
        if (writeValues) EXPECT_TRUE(WriteRValFile());
        RemoveRoadLinework();
        if (Plan().FLayerManager->IndexOfLayer(LineworkLayerName()) <= 0) Plan().FLayerManager->AddLayer(LineworkLayerName());
        return BuildRoadLinework();
    }

    TPlanePoint centre{};
    double spiral = 0;  // the length of both spirals of the corner; 0: a plain arc
};

// The same road with spirals of 40 m either side of the arc.
class RoadLineworkSpiralTest : public RoadLineworkPlanTest {
protected:
    RoadLineworkSpiralTest() { spiral = 40; }
};

}  // namespace

// The n-th feature (from 1) of that kind (-1: any kind) on that side among a section's features.
static bool NthFeature(int kind, int n, int side, TSectionFeature& out, double station)
{
    int count = 0;
    for (const TSectionFeature& f : SectionFeaturesAt(station, side))
        if ((kind < 0 || f.kind == kind) && ++count == n) {
            out = f;
            return true;
        }
    return false;
}

TEST_F(RoadLineworkPlanTest, FeaturesOfASectionBySideKindAndOccurrence)
{
    Section(10, {{"", -1, 100}, {"EDGE", -4, 100}, {"TOE", -9, 99, 2}, {"EDGE", 4, 100}, {"KERB", 5, 100.1},
                 {"EDGE", 6, 100.1}});
    TSectionFeature f;
    struct Row {
        int kind, n, side;
        std::string name;
        double offset;
        int occurrence;
    };
    // A side's features run from the centre line outwards, as the computation adds them.
    for (const Row& r : std::vector<Row>{{-1, 1, -1, "EDGE", -4, 1},
                                         {-1, 2, -1, "TOE", -9, 1},
                                         {0, 1, -1, "EDGE", -4, 1},
                                         {-1, 3, 1, "EDGE", 6, 2},
                                         {0, 2, 1, "KERB", 5, 1},
                                         {2, 1, -1, "TOE", -9, 1}}) {
        ASSERT_TRUE(NthFeature(r.kind, r.n, r.side, f, 10.0005)) << r.n;
        EXPECT_EQ(f.name, r.name);
        EXPECT_EQ(f.offset, r.offset);
        EXPECT_EQ(f.occurrence, r.occurrence);
        EXPECT_EQ(f.side, r.side);
    }
    // The unnamed point is no feature; the batter's toe lies 1 below the edge (fill).
    EXPECT_FALSE(NthFeature(-1, 3, -1, f, 10));
    ASSERT_TRUE(NthFeature(2, 1, -1, f, 10));
    EXPECT_DOUBLE_EQ(f.batterDistance, -1);
    EXPECT_FALSE(NthFeature(-1, 1, 1, f, 10.01));
    EXPECT_EQ(LineworkLayerName(), "_Main");
}

TEST_F(RoadLineworkPlanTest, PointsNamesAndJoins)
{
    // EDGE jumps from 5 to 100 over 5 m: no join; from 100 to 110 over 5 m it is joined. The side
    // placeholder names the two sides apart.
    Section(0, {{"S%Side", -3, 100}, {"EDGE", 5, 100}, {"S%Side", 3, 100}});
    Section(5, {{"S%Side", -3, 100}, {"EDGE", 100, 100}, {"S%Side", 3, 100}});
    Section(10, {{"S%Side", -3, 100}, {"EDGE", 110, 100}, {"S%Side", 3, 100}});
    ASSERT_TRUE(Build());
    Drawn d = Linework();
    EXPECT_EQ(d.pointCount, 9);
    ASSERT_EQ(d.points["SLeft"].size(), 3u);
    ASSERT_EQ(d.points["SRight"].size(), 3u);
    ASSERT_EQ(d.points["EDGE"].size(), 3u);
    const TPointRecord& p = d.points["EDGE"][1];
    EXPECT_EQ(+p.Coords[2], 100);
    EXPECT_EQ(+p.Coords[3], 5);
    EXPECT_EQ(+p.Coords[4], 100);
    EXPECT_EQ(p.Spare, 1);
    // Two joins a side and one of EDGE.
    EXPECT_EQ(d.lines.size(), 5u);
    int edgeJoins = 0;
    for (const TLineRecord& l : d.lines) {
        const std::string a(PointOf(l.Point1).Name, PointOf(l.Point1).NameLength);
        const std::string b(PointOf(l.Point2).Name, PointOf(l.Point2).NameLength);
        EXPECT_EQ(a, b);
        if (a == "EDGE") {
            ++edgeJoins;
            EXPECT_EQ(PointOf(l.Point1).Coords[3] + PointOf(l.Point2).Coords[3], 15.0);
        }
    }
    EXPECT_EQ(edgeJoins, 1);
    EXPECT_TRUE(RoadHasLinework());

    // A second run takes the first one off: one set again.
    ASSERT_TRUE(Build());
    d = Linework();
    EXPECT_EQ(d.pointCount, 9);
    EXPECT_EQ(d.lines.size(), 5u);
    RemoveRoadLinework();
    d = Linework();
    EXPECT_EQ(d.pointCount, 0);
    EXPECT_TRUE(d.lines.empty());
    EXPECT_FALSE(RoadHasLinework());
}

// The removal takes the road's linework points of its linework layer only: a linework point of
// another road, and one of this road on another layer, stay; the layers' flags and the pick filter
// are as before, and no tag is left behind.
TEST_F(RoadLineworkPlanTest, TheRemovalTakesOnlyTheRoadsLineworkPointsOfItsLayer)
{
    Section(0, {{"EDGE", 5, 100}});
    Section(5, {{"EDGE", 5, 100}});
    ASSERT_TRUE(Build());
    ASSERT_EQ(Linework().pointCount, 2);
    TEntityManager& store = *Plan().FEntityManager;
    TLayerManager& layers = *Plan().FLayerManager;
    auto add = [&](const std::string& layer, std::uint8_t road) {
        if (layers.IndexOfLayer(layer) <= 0) layers.AddLayer(layer);
        layers.SetCurrentLayer(layer, true);
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.Coords[0] = 1, p.Coords[1] = 2;
        p.PointClass = LineworkPointClass;
        p.Spare = road;
        std::int32_t id = 0;
        EXPECT_EQ(store.AddEntity(ekPoint, &p, id), 0);
        return p.Id;
    };
    const std::int32_t otherRoad = add(LineworkLayerName(), 2), otherLayer = add("KERB", 1);
    layers.SetCurrentLayer("KERB", true);
    const int currentBefore = layers.CurrentLayerSet();
    Plan().Configuration()->PickFilter = 7;
    RemoveRoadLinework();
    EXPECT_EQ(Linework().pointCount, 2);
    EXPECT_NE(store.EntityExists(otherRoad), 0);
    EXPECT_NE(store.EntityExists(otherLayer), 0);
    EXPECT_EQ(layers.CurrentLayerSet(), currentBefore);
    EXPECT_EQ(Plan().Configuration()->PickFilter, 7u);
    EXPECT_EQ(Plan().FTagManager->FTags.LiveCount(), 0);
    EXPECT_FALSE(RoadHasLinework());
}

TEST_F(RoadLineworkPlanTest, TheJoinsEndAtASectionWhoseValueStationCannotBeRead)
{
    Section(0, {{"EDGE", 5, 100}});
    Section(5, {{"EDGE", 6, 100}});
    ReleaseRValStore();
    ASSERT_TRUE(WriteRValFile());
    double station = 0;
    EXPECT_TRUE(SectionValueStation(5.0004, station));
    EXPECT_EQ(station, 5);
    // A section the road value file does not hold.
    Section(10, {{"EDGE", 7, 100}});
    Section(15, {{"EDGE", 8, 100}});
    EXPECT_FALSE(SectionValueStation(10, station));
    errors.clear();
    ASSERT_TRUE(Build(false));
    Drawn d = Linework();
    EXPECT_EQ(d.pointCount, 4);
    EXPECT_EQ(d.lines.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("linework_profile_chainage - cannot get value chainage"), std::string::npos) << errors[0];
    // With every section in the file all three joins are made.
    errors.clear();
    ASSERT_TRUE(Build());
    EXPECT_EQ(Linework().lines.size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadLineworkPlanTest, TheRoadsMeasuresFileIsDatedWhenTheLineworkIsBuilt)
{
    namespace fs = std::filesystem;
    Section(0, {{"EDGE", 5, 100}});
    Section(5, {{"EDGE", 5, 100}});
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // A measures file with its header is dated now; one of another version is left as it is.
    ASSERT_TRUE(WriteMeasuresFile(1, 0, 5, {}));
    const std::string path = MeasuresFileName(1);
    fs::last_write_time(path, old);
    ASSERT_TRUE(Build());
    EXPECT_GT(fs::last_write_time(path), old + std::chrono::hours(47));
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GE(bytes.size(), 9u);
    const double version = 1.0;
    std::memcpy(&bytes[1], &version, sizeof version);
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, old);
    ASSERT_TRUE(Build());
    EXPECT_EQ(fs::last_write_time(path), old);
    // Without one nothing is made.
    fs::remove(path);
    ASSERT_TRUE(Build());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RoadLineworkPlanTest, ABatterChangingFromCutToFillIsSplitWhereItMeetsTheGround)
{
    // The toe 6 m out lies 2 above its hinge at 20 (cut) and 3 below it at 40 (fill).
    Section(20, {{"HINGE", 4, 100}, {"TOE", 10, 102, 2}});
    Section(40, {{"HINGE", 4, 100}, {"TOE", 12, 97, 2}});
    ASSERT_TRUE(Build());
    Drawn d = Linework();
    ASSERT_EQ(d.points["TOE"].size(), 3u);
    ASSERT_EQ(d.lines.size(), 3u);  // the hinge, and the toe in two parts
    TPointRecord a{}, b{}, t{};
    for (const TPointRecord& r : d.points["TOE"]) {
        if (r.Coords[3] == 20) a = r;
        else if (r.Coords[3] == 40) b = r;
        else t = r;
    }
    std::ostringstream script;
    script.precision(17);
    script << "import numpy as np\n"
           << "d = np.abs([" << 2.0 << ", " << -3.0 << "]); t = d[0] / d.sum()\n"
           << "for i in range(5):\n"
           << "    print(repr(float(np.interp(t, [0, 1], [" << "[" << a.Coords[0] << "," << a.Coords[1] << ","
           << a.Coords[2] << "," << a.Coords[3] << "," << a.Coords[4] << "][i], [" << b.Coords[0] << ","
           << b.Coords[1] << "," << b.Coords[2] << "," << b.Coords[3] << "," << b.Coords[4] << "][i]]))))\n";
    const std::string file = dir.write("split.py", script.str());
    FILE* p = popen(("/usr/bin/python3 '" + file + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    double expected[5] = {};
    for (double& v : expected) ASSERT_EQ(std::fscanf(p, "%lf", &v), 1);
    EXPECT_EQ(pclose(p), 0);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(t.Coords[i], expected[i], 1e-9) << i;
    // The cut part takes the linework line, the fill part the dashed transition line.
    int cutStyle = 0, fillStyle = 0;
    for (const TLineRecord& l : d.lines) {
        const TPointRecord p1 = PointOf(l.Point1), p2 = PointOf(l.Point2);
        if (std::string(p1.Name, p1.NameLength) != "TOE") continue;
        const bool cutPart = p1.Coords[3] == 20 || p2.Coords[3] == 20;
        (cutPart ? cutStyle : fillStyle) = l.H.Style;
    }
    TLineStyleRec cut, fill;
    GetLineStyle(cutStyle, cut);
    GetLineStyle(fillStyle, fill);
    EXPECT_EQ(cut.Colour, 15);
    EXPECT_EQ(fill.Colour, 15);
    EXPECT_EQ(fill.LineType, 2);
    EXPECT_EQ(+fill.PatternLength.Value, 10);
    EXPECT_NE(cut.LineType, 2);
}

TEST_F(RoadLineworkPlanTest, AFeatureKeepingItsOffsetAlongTheArcIsJoinedAboutTheCentre)
{
    // The arc runs from station 150 to about 228.5; the tangents before and after it are lines.
    Section(100, {{"EDGE", 5, 100}});
    Section(160, {{"EDGE", 5, 100}});
    Section(200, {{"EDGE", 5, 100}});
    ASSERT_TRUE(Build());
    Drawn d = Linework();
    ASSERT_EQ(d.arcs.size(), 1u);
    EXPECT_EQ(d.lines.size(), 1u);
    const TArcRecord& arc = d.arcs[0];
    const TPointRecord c = PointOf(arc.Centre);
    EXPECT_NEAR(c.Coords[0], centre.east, 1e-9);
    EXPECT_NEAR(c.Coords[1], centre.north, 1e-9);
    // Both ends lie on the circle about it, 5 inside the radius of 50 (a right turn, offset right).
    for (const std::int32_t end : {arc.Point1, arc.Point2}) {
        const TPointRecord e = PointOf(end);
        EXPECT_NEAR(std::hypot(e.Coords[0] - centre.east, e.Coords[1] - centre.north), 45, 1e-6);
    }
    EXPECT_EQ(arc.Sense, 1);
    // One centre point of the linework with the section points.
    EXPECT_EQ(d.pointCount, 4);
}

TEST_F(RoadLineworkSpiralTest, AFeatureKeepingItsOffsetAlongASpiralIsACurveAlongTheRoute)
{
    // The entry spiral runs from about station 128.8 to 168.8.
    for (const double station : {135.0, 165.0}) {
        AlignmentPosition pos{};
        ASSERT_EQ(FindHorizIPAtStation(pos, station), TChainResult::Found);
        ASSERT_EQ(pos.part, 0) << station;
    }
    Section(135, {{"EDGE", 5, 100}});
    Section(165, {{"EDGE", 5, 100}});
    ASSERT_TRUE(Build());
    Drawn d = Linework();
    ASSERT_EQ(d.curves.size(), 1u);
    EXPECT_TRUE(d.lines.empty());
    EXPECT_TRUE(d.arcs.empty());

    // The curve as the displayer draws it leaves and reaches its ends along the route and keeps
    // near the feature's offset line between them.
    const TCurveRecord& c = d.curves[0];
    const auto at = [&](std::int32_t id) {
        const TPointRecord p = PointOf(id);
        return TCurvePoint{p.Coords[0], p.Coords[1]};
    };
    const auto handle = [](const TCurveHandle& h) { return TCurvePoint{h.XY[0], h.XY[1]}; };
    ASSERT_EQ(c.Handle1.Tag, 2);
    ASSERT_EQ(c.Handle2.Tag, 2);
    const TCurvePoint p1 = at(c.Point1), p2 = at(c.Point2), h1 = handle(c.Handle1), h2 = handle(c.Handle2);
    const TCurveDisplayer::TCubic cubic = TCurveDisplayer::Construct(
        p1, p2, TCurveDisplayer::TangentPoint(c.Role1, p1, p2, h1, h2),
        TCurveDisplayer::TangentPoint(c.Role2, p2, p1, h2, h1), c.Tension);
    const auto route = [](double station, double offset, double& bearing) {
        AlignmentPosition pos{};
        TPlanePoint p{};
        Real b = 0;
        EXPECT_EQ(FindHorizIPAtStation(pos, station), TChainResult::Found);
        EXPECT_TRUE(HorizPointAtStation(pos, p, b, offset));
        bearing = static_cast<double>(b);
        return TCurvePoint{p.east, p.north};
    };
    for (const auto& [t, station] : {std::pair{0.0, 135.0}, std::pair{1.0, 165.0}}) {
        double bearing = 0;
        route(station, 5, bearing);
        const TCurvePoint v = cubic.Derivative(t);
        const double n = std::hypot(v.X, v.Y);
        EXPECT_NEAR(v.X / n, std::sin(bearing), 1e-9) << station;
        EXPECT_NEAR(v.Y / n, std::cos(bearing), 1e-9) << station;
    }
    // Across the line, not along it: the nearest of its points every centimetre.
    for (const double t : {0.25, 0.5, 0.75}) {
        const TCurvePoint drawn = cubic.At(t);
        double nearest = 1e9, bearing = 0;
        for (int cm = 13500; cm <= 16500; ++cm) {
            const TCurvePoint p = route(cm / 100.0, 5, bearing);
            nearest = std::min(nearest, std::hypot(drawn.X - p.X, drawn.Y - p.Y));
        }
        EXPECT_LT(nearest, 0.05) << t;
    }
}
