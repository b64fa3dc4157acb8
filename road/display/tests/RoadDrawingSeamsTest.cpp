// The road's alignments drawn into the program's plan and long-section models through the road
// data's drawing entries: cad points keyed to their records on the road's layers, the lines, arcs
// and curves between them in the string's style, and their removal with the points.
#include "road/roaddata/tests/RoadGeometryFixture.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/StartUp.h"
#include "road/display/StyleTables.h"
#include "road/display/RoadStatFile.h"
#include "road/display/Selection.h"
#include "road/display/RoadStatus.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/LongSectionDrawing.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/shell/units/CurStyles.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

namespace {

using namespace road_geometry_test;
using TEntity = TRoadDataSeams::TPlanDrawEntity;

class RoadDrawingSeamsTest : public RoadAlignmentTest {
protected:
    void SetUp() override
    {
        RoadAlignmentTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        LoadPlanColours();
        ResetStyleTables();
        ASSERT_TRUE(CreateStyleTables());
        InstallDisplayModelInitialisers();
        ASSERT_TRUE(PellamDQMInitialise());
        InstallRoadDrawingSeams();
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        plan = ProgramModels().Plan;
        ls = ProgramModels().LongSection;
    }
    void TearDown() override
    {
        PellamDQMFinalise();
        FreeStyleTables();
        ResetStyleTables();
        ResetCurrentStyles();
        RoadAlignmentTest::TearDown();
    }
    TPointRecord Point(TDQM* m, std::int32_t id)
    {
        TPointRecord p;
        m->FEntityManager->GetPointRecord(id, p);
        return p;
    }
    std::string LayerOf(TDQM* m, std::int16_t set)
    {
        const auto& members = m->FLayerManager->SetMembers(set);
        return members.size() == 1 ? m->FLayerManager->LayerName(members[0]) : std::string("several");
    }
    // Every line, arc and curve joined to a cad point of the road, by kind and end points, with
    // its record header.
    std::map<int, std::map<std::pair<std::int32_t, std::int32_t>, TEntityHeader>> Drawn(TDQM* m)
    {
        std::map<int, std::map<std::pair<std::int32_t, std::int32_t>, TEntityHeader>> out;
        TEntityManager& store = *m->FEntityManager;
        for (const auto& point : RoadDataSeams().PlanCadPoints()) {
            if (!store.FirstAttached(point.first))
                continue;
            int kind = 0;
            while (store.NextAttached(kind)) {
                TEntityBuffer* b = store.CurrentRecordOfKind(kind);
                std::int32_t first = 0, second = 0;
                if (kind == ekLine) first = b->As<TLineRecord>().Point1, second = b->As<TLineRecord>().Point2;
                if (kind == ekArc) first = b->As<TArcRecord>().Point1, second = b->As<TArcRecord>().Point2;
                if (kind == ekCurve) first = b->As<TCurveRecord>().Point1, second = b->As<TCurveRecord>().Point2;
                std::pair<std::int32_t, std::int32_t> ends(first, second);
                if (ends.first > ends.second) std::swap(ends.first, ends.second);
                out[kind][ends] = b->Header();
            }
        }
        return out;
    }
    TDQM* plan = nullptr;
    TDQM* ls = nullptr;
    std::vector<std::string> errors;
};

TEST_F(RoadDrawingSeamsTest, CadPointsAreKeyedToTheirRecordsOnTheRoadsLayerOfEachModel)
{
    TRoadDataSeams& s = RoadDataSeams();
    s.MakeAlignmentLayerCurrent();
    std::int32_t a = 0, b = 0;
    ASSERT_EQ(s.AddPlanCadPoint(MakePlanEntityKey(1, 7), TPlanePoint{200, 100}, RoadNull, a), 0);
    ASSERT_EQ(s.AddPlanCadPoint(MakePlanEntityKey(0, 8), TPlanePoint{260, 140}, 12.5, b), 0);
    EXPECT_LT(a, 0);
    EXPECT_LT(b, 0);
    EXPECT_NE(a, b);
    const TPointRecord pa = Point(plan, a), pb = Point(plan, b);
    EXPECT_EQ(pa.PointClass, 3);
    EXPECT_EQ(pa.NameLength, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(pa.H.OwnerTag), MakePlanEntityKey(1, 7));
    // The plan axes: easting first; a null height stays unset.
    EXPECT_EQ(static_cast<double>(pa.Coords[0]), 100);
    EXPECT_EQ(static_cast<double>(pa.Coords[1]), 200);
    EXPECT_EQ(static_cast<double>(pa.Coords[2]), NullValue);
    EXPECT_EQ(static_cast<double>(pb.Coords[2]), 12.5);
    EXPECT_EQ(LayerOf(plan, pa.H.Layer), LoadLangString(4431));
    const auto listed = s.PlanCadPoints();
    EXPECT_EQ(listed, (std::vector<std::pair<std::int32_t, std::uint32_t>>{
                          {a, MakePlanEntityKey(1, 7)}, {b, MakePlanEntityKey(0, 8)}}));

    // The long section: chainage on its first axis (the fourth value), the level on its second.
    s.MakeVerticalLayerCurrent();
    std::int32_t v = 0;
    ASSERT_EQ(s.AddSectionCadPoint(MakePlanEntityKey(0, 3), 150.0, 42.25, v), 0);
    const TPointRecord pv = Point(ls, v);
    EXPECT_EQ(static_cast<double>(pv.Coords[3]), 150.0);
    EXPECT_EQ(static_cast<double>(pv.Coords[2]), 42.25);
    EXPECT_EQ(LayerOf(ls, pv.H.Layer), LoadLangString(2739));
    EXPECT_EQ(s.SectionCadPoints().size(), 1u);
    EXPECT_EQ(s.PlanCadPoints().size(), 2u);

    // A line from a point to itself is refused with the store's number, not drawn.
    TEntity same;
    same.kind = 3;
    same.startId = same.endId = a;
    EXPECT_NE(s.AddPlanEntity(same), 0);
}

TEST_F(RoadDrawingSeamsTest, AnOpenedRouteIsDrawnInThePlanInItsStringsStyleAndGoesWithItsPoints)
{
    // A route of four IPs: a circular arc of radius 300 and a spiral-arc-spiral of radius 200.
    std::vector<HorizIPRecord> ips = {IPAt(0, 0), IPAt(500, 0), IPAt(800, 400), IPAt(800, 900)};
    ips[1].curveType = 0;
    ips[1].radius = 300;
    ips[2].curveType = 1;
    ips[2].radius = 200;
    ips[2].entrySpiral = ips[2].exitSpiral = 60;
    StringEntry(0).used = 1;
    StringEntry(0).type = 0;
    // The string's style block: colour 4, line type 2.
    StringEntry(0).style[0][2] = 4;
    StringEntry(0).style[0][3] = 2;
    const std::vector<int> numbers = BuildMaster(ips, 0);
    DrawAllStrings();
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Four IP points, SC, CS and centre of the arc, those and TS and ST of the spiral IP.
    const auto points = RoadDataSeams().PlanCadPoints();
    EXPECT_EQ(points.size(), 12u);
    auto drawn = Drawn(plan);
    ASSERT_EQ(drawn[ekArc].size(), 2u);
    ASSERT_EQ(drawn[ekLine].size(), 3u);
    EXPECT_FALSE(drawn[ekCurve].empty());
    TLineStyleRec style;
    for (int kind : {ekLine, ekArc})
        for (const auto& [id, h] : drawn[kind]) {
            GetLineStyle(h.Style, style);
            EXPECT_EQ(style.Colour, 4) << kind << " " << id.first;
            EXPECT_EQ(style.LineType, 2) << kind << " " << id.first;
            EXPECT_EQ(LayerOf(plan, h.Layer), LoadLangString(4431));
        }
    // Both IPs turn right (north, then north-east, then east): each arc sweeps the short way from
    // its first point, with the bearing from the centre growing (sense 1).
    std::int32_t arcId = 0;
    for (std::int32_t id = 1; id <= plan->FEntityManager->Count(ekArc); ++id) {
        if (!plan->FEntityManager->IsLive(ekArc, id)) continue;
        ++arcId;
        TArcRecord arc{};
        plan->FEntityManager->GetEntity(ekArc, id, &arc);
        const TPointRecord p1 = Point(plan, arc.Point1), p2 = Point(plan, arc.Point2), c = Point(plan, arc.Centre);
        const double b1 = std::atan2(p1.Coords[0] - c.Coords[0], p1.Coords[1] - c.Coords[1]);
        const double b2 = std::atan2(p2.Coords[0] - c.Coords[0], p2.Coords[1] - c.Coords[1]);
        const double turn = std::fmod(b2 - b1 + 4 * M_PI, 2 * M_PI);
        EXPECT_LT(turn, M_PI) << id;
        EXPECT_EQ(arc.Sense, 1) << id;
    }
    EXPECT_EQ(arcId, 2);

    // The arc IP's points go and take its arc and the tangents that end at them along.
    RemoveIPPlanEntities(numbers[1]);
    EXPECT_EQ(RoadDataSeams().PlanCadPoints().size(), 8u);
    drawn = Drawn(plan);
    EXPECT_EQ(drawn[ekArc].size(), 1u);
    EXPECT_EQ(drawn[ekLine].size(), 1u);
}

TEST_F(RoadDrawingSeamsTest, APicksEntitiesGiveTheRecordKeysTheyWereDrawnWith)
{
    TRoadDataSeams& s = RoadDataSeams();
    s.MakeAlignmentLayerCurrent();
    std::int32_t a = 0, b = 0;
    ASSERT_EQ(s.AddPlanCadPoint(MakePlanEntityKey(0, 5), TPlanePoint{0, 0}, RoadNull, a), 0);
    ASSERT_EQ(s.AddPlanCadPoint(MakePlanEntityKey(0, 6), TPlanePoint{0, 100}, RoadNull, b), 0);
    TEntity line;
    line.kind = 3;
    line.startId = a;
    line.endId = b;
    line.key = MakePlanEntityKey(6, 12);
    ASSERT_EQ(s.AddPlanEntity(line), 0);
    TLineRecord stored{};
    plan->FEntityManager->GetCurrentSegmentRecord(stored);
    const std::int32_t lineId = stored.OwnId;
    ASSERT_GT(lineId, 0);

    TSelection pick(10);
    pick.FEntityManager = plan->FEntityManager.get();
    pick.FLayerManager = plan->FLayerManager.get();
    pick.Add(ekLine, lineId, 50, 0, NullValue, 0);
    pick.Add(ekPoint, b, 100, 0, NullValue, 0);
    pick.Add(20, 0, 7, 7, NullValue, 0);  // a free position: no entity, no key
    ASSERT_EQ(s.SelectionCount(&pick), 3);
    struct Case {
        int index;
        int kind;
        bool keyed;
        std::uint32_t key;
    };
    for (const Case& c : {Case{1, ekLine, true, MakePlanEntityKey(6, 12)}, Case{2, ekCadPoint, true, MakePlanEntityKey(0, 6)},
                          Case{3, 20, false, 0}}) {
        int kind = -1;
        std::int32_t id = 0, key = 0;
        ASSERT_TRUE(s.SelectionEntry(&pick, c.index, kind, id)) << c.index;
        EXPECT_EQ(kind, c.kind) << c.index;
        EXPECT_EQ(s.EntityRecordKey(plan, kind, id, key), c.keyed) << c.index;
        if (c.keyed) EXPECT_EQ(static_cast<std::uint32_t>(key), c.key) << c.index;
    }
    int kind = 0;
    std::int32_t id = 0, key = 0;
    EXPECT_FALSE(s.SelectionEntry(&pick, 4, kind, id));
    // A deleted entity has no key any more.
    s.DeletePlanCadPoint(a);
    EXPECT_FALSE(s.EntityRecordKey(plan, ekLine, lineId, key));
    EXPECT_FALSE(s.EntityRecordKey(plan, ekCadPoint, a, key));
}

TEST_F(RoadDrawingSeamsTest, AVerticalCurveIsDrawnAsLinesBetweenLongSectionPoints)
{
    TRoadDataSeams& s = RoadDataSeams();
    s.MakeVerticalLayerCurrent();
    std::int32_t a = 0, b = 0, c = 0;
    ASSERT_EQ(s.AddSectionCadPoint(MakePlanEntityKey(4, 1), 0, 10, a), 0);
    ASSERT_EQ(s.AddSectionCadPoint(MakePlanEntityKey(0, 1), 50, 12, b), 0);
    ASSERT_EQ(s.AddSectionCadPoint(MakePlanEntityKey(5, 1), 100, 11, c), 0);
    EXPECT_EQ(AddSectionLine(a, b, 2, 1), 0);
    EXPECT_EQ(AddSectionLine(b, c, 2, 1), 0);
    TEntityManager& store = *ls->FEntityManager;
    int lines = 0, kind = 0;
    ASSERT_TRUE(store.FirstAttached(b));
    while (store.NextAttached(kind)) lines += kind == ekLine;
    EXPECT_EQ(lines, 2);
    RemoveVIPEntities(1);
    EXPECT_TRUE(s.SectionCadPoints().empty());
    EXPECT_EQ(store.EntityExists(b), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadDrawingSeamsTest, AnOpenedRoadShowsTheVIPsOfItsStringsInTheLongSection)
{
    // Two VIPs of the route joined by a grade line; the road has no natural sections.
    StringEntry(0).used = 1;
    const int a = AllocAlignmentRecord(), b = AllocAlignmentRecord();
    for (int i = 0; i < 2; ++i) {
        VertIPRecord v{};
        v.chainage = i == 0 ? 0 : 200;
        v.level = i == 0 ? 50 : 54;
        v.curveType = 3;
        auto* bytes = reinterpret_cast<std::uint8_t*>(&v);
        const std::int16_t next = i == 0 ? static_cast<std::int16_t>(b) : 0;
        const std::int16_t prev = i == 1 ? static_cast<std::int16_t>(a) : 0;
        std::memcpy(bytes + vipdraw::Next, &next, 2);
        std::memcpy(bytes + vipdraw::Previous, &prev, 2);
        bytes[vipdraw::GradeIn] = i == 1;
        bytes[vipdraw::GradeOut] = i == 0;
        PagedArrayPut(RoadModel().alignmentTable, i == 0 ? a : b, &v);
    }
    RoadModel().verticalChains[0].first = static_cast<std::int16_t>(a);
    RoadModel().verticalChains[0].last = static_cast<std::int16_t>(b);
    RoadModel().verticalChains[0].count = 2;
    RoadDataSeams().ShowOpenedRoad(1, 0);
    std::vector<std::uint32_t> keys;
    for (const auto& [id, key] : RoadDataSeams().SectionCadPoints()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{MakePlanEntityKey(VIPPointElement, a), MakePlanEntityKey(VIPPointElement, b)}));
    // Shown again: drawn again, not doubled.
    RoadDataSeams().ShowOpenedRoad(1, 0);
    EXPECT_EQ(RoadDataSeams().SectionCadPoints().size(), 2u);
    EXPECT_TRUE(errors.empty());
    RemoveLongSection(0);
    EXPECT_TRUE(RoadDataSeams().SectionCadPoints().empty());
}

TEST_F(RoadDrawingSeamsTest, AVIPAnnotationIsATextOnTheAnnotationLayerOfTheLongSection)
{
    TRoadDataSeams& s = RoadDataSeams();
    AnnotationRecord a{};
    a.station = 250;
    const double level = 31.5;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&a) + 52, &level, sizeof level);
    const std::string text = "VIP 3|K 12";
    a.text[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(a.text + 1, text.data(), text.size());
    StringEntry(2).used = 1;
    AddVIPAnnotation(2, 9, a, 4);
    const std::int32_t id = VIPAnnotationStyle(4).textId;
    ASSERT_GT(id, 0);
    TEntityManager& store = *ls->FEntityManager;
    TEntityBuffer b;
    store.GetEntity(ekText, id, b.Bytes);
    const TTextRecord& t = b.As<TTextRecord>();
    EXPECT_EQ(double{t.Position[0]}, 250);
    EXPECT_EQ(double{t.Position[1]}, 31.5);
    EXPECT_EQ(static_cast<std::uint32_t>(t.H.OwnerTag), MakePlanEntityKey(9, 4));
    EXPECT_EQ(std::string(t.Text, t.TextLength), "VIP 3\r\nK 12");
    EXPECT_EQ(LayerOf(ls, t.H.Layer), LoadLangString(3120));
    // The profile layers by name.
    s.MakeProfileLayerCurrent(0);
    EXPECT_EQ(ls->FLayerManager->IndexOfLayer(LoadLangString(8242)) > 0, true);
    RemoveVIPAnnotation(9);
    EXPECT_FALSE(store.IsLive(ekText, id));
    EXPECT_EQ(VIPAnnotationStyle(4).textId, 0);
    ForgetVIPAnnotationStyles();
    EXPECT_TRUE(errors.empty());
}

} // namespace

namespace {

// The road of the walk-through and the pictures ("bypass": road 1, "Bypass", four IPs about
// 5000 N 2000 E with a plain arc of radius 250 and a spiral-arc-spiral of radius 300, drawn in
// colour 3 with line type 1) opens from its files and draws its alignment into the plan.
TEST_F(RoadDrawingSeamsTest, TheWalkThroughsRoadOpensFromItsFilesAndDrawsItsAlignment)
{
    suite_testing::TempDir folder;
    const std::string dir = folder.path() + "/";
    for (const char* name : {"RDEF001", "ROADSTAT"})
        std::filesystem::copy_file(std::string(SUITE_TEST_DATA) + "/bypass/" + name, dir + name);
    SetProjectDirs(dir, dir, dir, dir, dir);
    // The road's own files (its natural surfaces made on opening) go to the same folder.
    SetRoadDataDir(dir);
    RoadDataSeams().ProjectFolder = [dir] { return dir; };
    InstallRoadStatFileSeams();
    OpenCurrentRoadStatus();
    std::string name;
    EXPECT_TRUE(GetRoadInfoString(1, name));
    EXPECT_EQ(name, "Bypass");
    SetCurrentRoadIndex(1);
    ASSERT_TRUE(OpenRoadDefinition());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(RoadDataSeams().PlanCadPoints().size(), 12u);
    auto drawn = Drawn(plan);
    EXPECT_EQ(drawn[ekArc].size(), 2u);
    EXPECT_EQ(drawn[ekLine].size(), 3u);
    EXPECT_EQ(drawn[ekCurve].size(), 2u);
    TLineStyleRec style;
    GetLineStyle(drawn[ekLine].begin()->second.Style, style);
    EXPECT_EQ(style.Colour, 3);
    EXPECT_EQ(style.LineType, 1);
    CloseAllRoadStatus();
    SetCurrentRoadIndex(0);
    SetProjectDirs("", "", "", "", "");
    SetRoadDataDir("");
}

} // namespace
