// The open road's display in the plan: element point names, the design point and entry layers, and
// the hand-back when the road closes.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/editor/RoadDisplay.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/StationExclusions.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/RoadStrings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

class RoadDisplay : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(2);
        RoadModel().startStation = 0;
        RoadModel().endStation = 1000;
        // IP 1: spirals of 20 about an arc of 60 around 300 (TS 250, SC 270, CS 330, ST 350);
        // IP 2: an arc of 100 without spirals around 600 (550, 650); IP 3 without curve at 800.
        IP(1, 2, 300, 60, 20, 0);
        IP(2, 3, 600, 100, 0, 0);
        IP(3, 0, 800, 0, 0, 3);
        RoadModel().ipChains[0] = {1, 0, 2, 3, 1, 3};
    }
    static void IP(int n, int next, double middle, double arc, double spiral, int type)
    {
        HorizIPRecord r;
        std::memset(&r, 0, sizeof r);
        r.next = static_cast<std::int16_t>(next);
        r.middleStation = middle;
        r.arcLength = arc;
        r.entrySpiral = r.exitSpiral = spiral;
        r.curveType = static_cast<std::uint8_t>(type);
        PagedArrayPut(RoadModel().alignmentTable, n, &r);
    }
};

TEST_F(RoadDisplay, ElementPointNames)
{
    struct Case {
        double station;
        int text;  // 0: no name
    } cases[] = {{0, TextRoadStart},          {1000.0005, TextRoadEnd},      {250, TextEntrySpiralStart},
                 {270, TextArcStart},          {330, TextArcEnd},             {350.0004, TextExitSpiralEnd},
                 {300, 0},                     {550, TextArcStartNoSpirals},  {650, TextArcEndNoSpirals},
                 {800, TextIPWithoutCurve},    {900, TextIPWithoutCurve}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        EXPECT_EQ(ElementPointNameAt(c.station), c.text ? LoadLangString(static_cast<unsigned>(c.text)) : "");
        EXPECT_EQ(KeyPointLabel(c.station), ElementPointNameAt(c.station));
    }
    RoadModel().ipChains[0] = {};
    EXPECT_EQ(ElementPointNameAt(0), "");
}

TEST_F(RoadDisplay, DesignPointAndEntryLayers)
{
    std::vector<int> conditions;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    RoadModel().roadName.clear();
    EXPECT_FALSE(PrepareDesignPointLayer());
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionLayer});

    RoadModel().roadName = "Northern Bypass Rd";
    EXPECT_EQ(DesignPointLayerName(), "_Northern Bypass ");
    // A program layer of the name is emptied and made again as a user layer.
    TLayerManager& layers = *Plan().FLayerManager;
    ASSERT_EQ(layers.AddLayer("_Northern Bypass "), 0);
    EXPECT_FALSE(layers.IsUserLayer("_Northern Bypass "));
    EXPECT_TRUE(PrepareDesignPointLayer());
    EXPECT_TRUE(layers.IsUserLayer("_Northern Bypass "));
    EXPECT_TRUE(PrepareDesignPointLayer());
    EXPECT_TRUE(EnsureEntryLayer("Kerb left"));
    EXPECT_TRUE(layers.IsUserLayer("Kerb left"));
    EXPECT_FALSE(EnsureEntryLayer(""));
    EXPECT_EQ(conditions.size(), 2u);
}

TEST_F(RoadDisplay, ClosingHandsTheRoadBack)
{
    std::vector<std::string> steps;
    RoadDataSeams().RemoveRoadPlanEntities = [&](int road, bool all) {
        steps.push_back("entities " + std::to_string(road) + (all ? " all" : ""));
    };
    RoadDataSeams().RemoveRoadLabels = [&](int road) { steps.push_back("labels " + std::to_string(road)); };
    ASSERT_TRUE(EditorCloseRoadDisplay);
    EditorCloseRoadDisplay();
    EXPECT_EQ(steps, (std::vector<std::string>{"entities 2", "labels 2"}));
    steps.clear();
    SetCurrentRoadIndex(0);
    CloseRoadDisplay();
    EXPECT_TRUE(steps.empty());
}

// The IP points of a road in the plan: two curved IPs and one angle point of the route.
class RoadIPPoints : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(3);
        RoadModel().roadName = "Main Road";
        InitStringRecord(0);
        StringRecord(0)[StringUsed] = 1;
        ASSERT_EQ(StringRecord(0)[StringShowsDesignPoints], 1);
        ASSERT_EQ(StringRecord(0)[StringDrawn], 1);
        IP(1, 2, 5000, 2000, 1);
        IP(2, 3, 5100, 2050, 3);
        IP(3, 0, 5200, 2000, 0);
        RoadModel().ipChains[0] = {1, 0, 2, 3, 1, 3};
    }
    static void IP(int n, int next, double north, double east, int type)
    {
        HorizIPRecord r;
        std::memset(&r, 0, sizeof r);
        r.next = static_cast<std::int16_t>(next);
        r.north = north;
        r.east = east;
        r.curveType = static_cast<std::uint8_t>(type);
        PagedArrayPut(RoadModel().alignmentTable, n, &r);
    }
    static std::int32_t PointOf(int n)
    {
        HorizIPRecord r;
        PagedArrayGet(RoadModel().alignmentTable, n, &r);
        return HIPGet<std::int32_t>(r, hipfield::EntityId);
    }
    // A coordinate by value (the record is packed).
    static double Coord(const TPointRecord& p, int i)
    {
        const double v = p.Coords[i];
        return v;
    }
    static TPointRecord Point(std::int32_t id)
    {
        TPointRecord p;
        Plan().FEntityManager->GetPointRecord(id, p);
        return p;
    }
};

TEST_F(RoadIPPoints, AClosedRoadLeavesNamedDesignPointsAtItsCurvedIPs)
{
    Plan().Configuration()->PickFilter = 7;
    ASSERT_TRUE(EditorPlotRoadDesignPoints);
    EditorPlotRoadDesignPoints();
    EXPECT_TRUE(Plan().FLayerManager->IsUserLayer("_Main Road"));
    EXPECT_EQ(PointOf(2), 0) << "an angle point gets no design point";
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        const std::int32_t id = PointOf(n);
        ASSERT_GT(id, 0);
        const TPointRecord p = Point(id);
        EXPECT_EQ(std::string(p.Name, p.NameLength), LoadLangString(TextIPDesignPoint) + " Main Road");
        EXPECT_EQ(p.PointClass, DesignPointClass);
        EXPECT_EQ(p.Spare, 3);
        EXPECT_DOUBLE_EQ(Coord(p, 1), n == 1 ? 5000 : 5200);
        EXPECT_DOUBLE_EQ(Coord(p, 0), 2000);
        EXPECT_EQ(Coord(p, 2), NullValue);
    }
    EXPECT_EQ(Plan().Configuration()->PickFilter, DefaultPickFilter);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadIPPoints, APointMovedOffItsIPIsDrawnAgain)
{
    ASSERT_EQ(RefreshIPPoints(false), 2);
    const TPointRecord first = Point(PointOf(1));
    EXPECT_EQ(std::string(first.Name, first.NameLength).substr(0, 16),
              (LoadLangString(TextIPPoint) + " " + StringNameOf(0)).substr(0, 16));
    struct Case {
        double dNorth, dEast;
        bool redrawn;
    } cases[] = {{0, 0, false}, {0.0005, 0, false}, {0, -0.0005, false}, {0.002, 0, true}, {0, 0.002, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dNorth << " " << c.dEast);
        const std::int32_t before = PointOf(1);
        TPointRecord p = Point(before);
        p.Coords[1] = 5000 + c.dNorth;
        p.Coords[0] = 2000 + c.dEast;
        Plan().FEntityManager->PutPointRecord(before, p);
        EXPECT_EQ(RefreshIPPoints(false), c.redrawn ? 1 : 0);
        EXPECT_EQ(PointOf(1) != before, c.redrawn);
        EXPECT_DOUBLE_EQ(Coord(Point(PointOf(1)), 1), 5000 + (c.redrawn ? 0 : c.dNorth));
        // Put the point back at its IP for the next case.
        p = Point(PointOf(1));
        p.Coords[1] = 5000;
        p.Coords[0] = 2000;
        Plan().FEntityManager->PutPointRecord(PointOf(1), p);
    }
    // A point that was deleted is drawn again too; the other IP keeps its point.
    const std::int32_t kept = PointOf(3);
    TRoadModel& m = RoadModel();
    HorizIPRecord r;
    PagedArrayGet(m.alignmentTable, 1, &r);
    HIPSet<std::int32_t>(r, hipfield::EntityId, 999999);
    PagedArrayPut(m.alignmentTable, 1, &r);
    EXPECT_EQ(RefreshIPPoints(false), 1);
    EXPECT_NE(PointOf(1), 999999);
    EXPECT_EQ(PointOf(3), kept);
}

TEST_F(RoadIPPoints, SwitchesDecideWhatIsDrawn)
{
    // Both position label switches off: nothing at all.
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = false;
    EXPECT_TRUE(UpdateRoadDisplay());
    EXPECT_EQ(PointOf(1), 0);
    // An entry without its design points, or not drawn, or dependent, gets none.
    for (int field : {StringShowsDesignPoints, StringDrawn, StringType}) {
        SCOPED_TRACE(field);
        const std::uint8_t kept = StringRecord(0)[field];
        StringRecord(0)[field] = field == StringType ? 1 : 0;
        EXPECT_EQ(RefreshIPPoints(true), 0);
        StringRecord(0)[field] = kept;
    }
    RoadEditState().labels[0].on = true;
    EXPECT_TRUE(UpdateRoadDisplay());
    EXPECT_GT(PointOf(1), 0);
    // A road without a name leaves no design points and says why.
    std::vector<int> conditions;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    RoadModel().roadName.clear();
    EXPECT_FALSE(PlotRoadDesignPoints());
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionLayer});
}

TEST_F(RoadIPPoints, ABrokenChainEndsTheWalk)
{
    // Back to the first: the walk stops at the chain's count, each IP drawn once.
    RoadModel().ipChains[0] = {1, 0, 2, 3, 1, 50};
    IP(3, 1, 5200, 2000, 0);
    EXPECT_EQ(RefreshIPPoints(false), 2);
    // A link outside the table ends the walk there.
    RoadModel().ipChains[0] = {4000, 0, 0, 3, 4000, 3};
    EXPECT_EQ(RefreshIPPoints(false), 0);
    RoadModel().ipChains[0] = {1, 0, 2, 3, 1, 3};
    IP(1, 4000, 5000, 2000, 1);
    IP(3, 0, 5200, 2000, 0);
    EXPECT_EQ(RefreshIPPoints(false), 1);
    EXPECT_GT(PointOf(1), 0);
    EXPECT_EQ(PointOf(3), 0) << "beyond the broken link";
}

// Position labels at the natural cross-sections of the road of the element point names above.
class RoadPositionLabels : public RoadDisplay {
protected:
    void SetUp() override
    {
        RoadDisplay::SetUp();
        RoadModel().roadName = "Main Road";
        InitStringRecord(0);
        StringRecord(0)[StringUsed] = 1;
        RoadModel().ipChains[0] = {1, 0, 2, 3, 1, 3};
        ResetNatXSDatabase();
        SetRoadDataDir(folder);
        ASSERT_TRUE(EnsureNatXSLoaded());
    }
    void TearDown() override
    {
        ReleaseNatXS();
        ResetNatXSDatabase();
        RoadDisplay::TearDown();
    }
    static void Section(double station, std::uint8_t flags)
    {
        TNatXSSection s{};
        s.kind = 1;
        s.station = station;
        s.north = 5000 + station, s.east = 2000;
        s.flags = flags;
        std::uint8_t r[84] = {};
        std::memcpy(r, &s, sizeof s);
        ASSERT_TRUE(insert_section(r));
    }
    void Exclude(const std::vector<double>& stations)
    {
        std::string bytes(stations.size() * 8, '\0');
        if (!stations.empty()) std::memcpy(bytes.data(), stations.data(), bytes.size());
        dir.write(StationExclusionFileName(2), bytes);
    }
    // The labels drawn: station and name of every road point on the road layer.
    std::vector<std::pair<double, std::string>> Labels()
    {
        std::vector<std::pair<double, std::string>> out;
        TPointRecord p;
        std::int32_t id = 0;
        for (bool more = Plan().FEntityManager->Find(ekPoint, id, &p, 0, true); more;
             more = Plan().FEntityManager->Find(ekPoint, id, &p, 1, true)) {
            const double chainage = p.Coords[3];
            if (p.PointClass == DesignPointClass) out.push_back({chainage, std::string(p.Name, p.NameLength)});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RoadPositionLabels, SectionsGetTheirLabelsByKindAndExclusion)
{
    Section(0, 0);            // the road's start: a label only while curve labels are off
    Section(40, 1);           // an interval section
    Section(60, 0);           // unmarked: none
    Section(100.0, 2);        // excluded exactly
    Section(100.0000001, 2);  // not excluded
    Section(270, 4);          // start of arc with spirals
    Section(550, 4);          // start of arc without spirals
    Section(580, 8);          // passed over
    Exclude({100.0});
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = true;
    const std::string arc = LoadLangString(TextArcStart).substr(0, 16);
    const std::string arcNoSpirals = LoadLangString(TextArcStartNoSpirals).substr(0, 16);
    EXPECT_EQ(DrawPositionLabels(), 4);
    EXPECT_EQ(Labels(), (std::vector<std::pair<double, std::string>>{
                            {40, ""}, {100.0000001, ""}, {270, arc}, {550, arcNoSpirals}}));
}

TEST_F(RoadPositionLabels, SwitchesDecideTheLabelKind)
{
    Section(0, 0);
    Section(270, 4);
    Section(580, 8);
    struct Case {
        bool curve, section;
        std::vector<std::pair<double, std::string>> labels;
    } cases[] = {{false, false, {}},
                 {true, false, {{270, LoadLangString(TextArcStart).substr(0, 16)}}},
                 {false, true, {{0, ""}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.curve << c.section);
        RoadEditState().labels[0].on = c.curve;
        RoadEditState().labels[1].on = c.section;
        const auto before = Labels().size();
        EXPECT_EQ(DrawPositionLabels(), static_cast<int>(c.labels.size()));
        const auto after = Labels();
        EXPECT_EQ(after.size() - before, c.labels.size());
        for (const auto& label : c.labels) EXPECT_NE(std::find(after.begin(), after.end(), label), after.end());
    }
}

TEST_F(RoadPositionLabels, AnEmptyExclusionFileIsDeletedAndNoSectionsAreReported)
{
    std::vector<int> conditions;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    RoadEditState().labels[0].on = true;
    Exclude({});
    EXPECT_EQ(DrawPositionLabels(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + StationExclusionFileName(2)));
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionNoSections});
}

}  // namespace

