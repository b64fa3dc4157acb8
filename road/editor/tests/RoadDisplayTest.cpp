// The open road's display in the plan: element point names, the design point and entry layers, and
// the hand-back when the road closes.
#include "road/editor/tests/EditorProjectTest.h"
#include "road/display/TagManager.h"

#include "road/editor/RoadDisplay.h"
#include "road/display/DisplayForms.h"
#include "road/display/StyleTables.h"
#include "road/display/StartUp.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadPlanDrawing.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/StationExclusions.h"
#include "road/editor/StationMarks.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/RoadUpkeep.h"
#include "road/shell/units/CurStyles.h"

#include "road/display/TextDisplayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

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
    std::vector<int> conditions;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    ASSERT_TRUE(EditorPlotRoadDesignPoints);
    EditorPlotRoadDesignPoints();
    // The road has no natural cross-sections: no station points, and road condition 21 says so.
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionNoSections});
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

// The range reset (the road options form's, and the master's upkeep when no range is left) puts
// the plan's pick filter back to its normal work.
TEST_F(RoadIPPoints, TheRangeResetPutsThePlansPickFilterBack)
{
    InstallRoadWalkServices();
    Plan().Configuration()->PickFilter = 7;
    ResetRanges();
    EXPECT_EQ(Plan().Configuration()->PickFilter, DefaultPickFilter);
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

// The road's design points go with the road wherever they lie, also on a layer the user hid (left
// there they would show twice once the layer is shown after the road is drawn again); a point
// joined in a cad point's place stays until the road's whole drawing goes, and another road's
// points stay; the hidden layer stays hidden.
TEST_F(RoadIPPoints, TheRoadsDesignPointsGoFromHiddenLayersToo)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        ASSERT_EQ(RefreshIPPoints(false), 2);
        const std::int32_t first = PointOf(1), second = PointOf(3);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        TPointRecord joined = Point(second);
        joined.H.OwnerTag = 7;
        Plan().FEntityManager->PutPointRecord(second, joined);
        // Another road's design point on the same layer.
        TPointRecord other;
        TEntityManager::InitEntityRecord(other);
        other.PointClass = DesignPointClass;
        other.Spare = 4;
        other.H.Layer = Point(first).H.Layer;
        other.H.Style = static_cast<std::int16_t>(GetSymbolOnePointStyle());
        other.H.TextStyle = static_cast<std::int16_t>(GetDefaultTextStyle());
        other.Coords[0] = 2000, other.Coords[1] = 5100;
        other.Coords[2] = NullValue, other.Coords[3] = NullValue, other.Coords[4] = NullValue;
        std::int32_t otherId = 0;
        Plan().FEntityManager->AddEntityRaw(ekPoint, &other, otherId);
        ASSERT_GT(otherId, 0);
        // The layer the road's points were drawn on, hidden.
        TLayerManager& layers = *Plan().FLayerManager;
        const auto& members = layers.SetMembers(std::abs(Point(first).H.Layer));
        ASSERT_EQ(members.size(), 1u);
        const int layer = members[0];
        const std::string name = layers.LayerName(layer);
        layers.HideLayer(name, false);
        ASSERT_FALSE(layers.IsLayerVisible(layer));

        RemoveRoadDisplayEntities(3, all);
        EXPECT_EQ(Plan().FEntityManager->EntityExists(first), 0) << "the design point on the hidden layer";
        EXPECT_EQ(PointOf(1), 0) << "its IP forgets it";
        EXPECT_EQ(Plan().FEntityManager->EntityExists(second) != 0, !all) << "the joined point";
        EXPECT_NE(Plan().FEntityManager->EntityExists(otherId), 0) << "another road's point";
        EXPECT_FALSE(layers.IsLayerVisible(layer));
        EXPECT_EQ(Plan().FTagManager->FTags.LiveCount(), 0) << "no tags left behind";

        // The next case starts from a plan without the road's points.
        RemoveRoadDisplayEntities(3, true);
        Plan().FEntityManager->GetPointRecord(otherId, other);
        Plan().FEntityManager->SetCurrentPointRecord(other);
        Plan().FEntityManager->DeleteCurrent(ekPoint);
        layers.ShowLayer(name, false);
    }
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
    static void Section(double station, std::uint8_t flags, double direction = 0)
    {
        TNatXSSection s{};
        s.kind = 1;
        s.station = station;
        s.north = 5000 + station, s.east = 2000;
        s.direction = direction;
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

// Each label is written along its section: its text style names the point, at the label size,
// turned to the section's bearing and set off along it by the label size; its point style is the
// block's symbol turned the same way. Sections of one bearing share their styles.
TEST_F(RoadPositionLabels, LabelsAreTurnedToTheirSectionsBearing)
{
    ASSERT_TRUE(CreateStyleTables());
    struct TFree {
        ~TFree() { FreeStyleTables(); }
    } freeTables;
    Section(40, 1, 0.5);
    Section(60, 2, 0.5);
    Section(270, 4, 2.0);
    TRoadEditState& st = RoadEditState();
    st.labels[0].on = st.labels[1].on = true;
    st.labels[0].size = 4, st.labels[1].size = 2.5;
    ASSERT_EQ(DrawPositionLabels(), 3);
    std::map<double, TPointRecord> points;
    TPointRecord p;
    std::int32_t id = 0;
    for (bool more = Plan().FEntityManager->Find(ekPoint, id, &p, 0, true); more;
         more = Plan().FEntityManager->Find(ekPoint, id, &p, 1, true))
        if (p.PointClass == DesignPointClass) {
            const double chainage = p.Coords[3];  // the record is packed
            points[chainage] = p;
        }
    ASSERT_EQ(points.size(), 3u);
    struct Case {
        double station, bearing, size;
    } const cases[] = {{40, 0.5, 2.5}, {60, 0.5, 2.5}, {270, 2.0, 4}};
    const double xd = Plan().Configuration()->XDirection, yd = Plan().Configuration()->YDirection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        const TPointRecord& label = points[c.station];
        const int textStyle = label.H.TextStyle, pointStyle = label.H.Style;
        TTextStyleRec text{};
        GetTextStyle(textStyle, text);
        EXPECT_NE(textStyle, GetDefaultTextStyle());
        EXPECT_EQ(text.Items[0], 1 << 4) << "the point's name";
        EXPECT_EQ(text.AbsoluteAngle, 1);
        const double angle = text.Angle, height = text.Height.Value;
        const double east = text.OffsetEast.Value, north = text.OffsetNorth.Value;
        EXPECT_DOUBLE_EQ(angle, c.bearing);
        EXPECT_DOUBLE_EQ(height, c.size);
        EXPECT_NEAR(east, c.size * std::sin(c.bearing) * xd, 1e-12);
        EXPECT_NEAR(north, c.size * std::cos(c.bearing) * yd, 1e-12);
        TPointStyleRec point{};
        GetPointStyle(pointStyle, point);
        EXPECT_EQ(point.Symbol, st.labels[1].symbol);
        const double turned = point.SymbolValue;
        EXPECT_DOUBLE_EQ(turned, c.bearing);
    }
    const int at40 = points[40].H.TextStyle, at60 = points[60].H.TextStyle, at270 = points[270].H.TextStyle;
    EXPECT_EQ(at40, at60);
    EXPECT_NE(at40, at270);
}

// The block's side switch, justification, font and style flags make the label's text style: with
// the side switch off the label stands on the other side of the section's point.
TEST_F(RoadPositionLabels, TheBlocksSideJustificationAndFontMakeTheLabelsTextStyle)
{
    ASSERT_TRUE(CreateStyleTables());
    struct TFree {
        ~TFree() { FreeStyleTables(); }
    } freeTables;
    Section(40, 1, 0.5);
    TRoadEditState& st = RoadEditState();
    InitPositionLabels(st.labels[1]);
    EXPECT_TRUE(st.labels[1].side);
    EXPECT_EQ(st.labels[1].justification, 3);
    st.labels[0].on = false, st.labels[1].on = true;
    st.labels[1].size = 2;
    st.labels[1].side = false;
    st.labels[1].justification = 1;
    st.labels[1].fontName = "Courier";
    st.labels[1].styleFlags[0] = true;  // bold
    st.labels[1].styleFlags[2] = true;  // underlined
    ASSERT_EQ(DrawPositionLabels(), 1);
    TPointRecord p;
    std::int32_t id = 0;
    int textStyle = 0;
    for (bool more = Plan().FEntityManager->Find(ekPoint, id, &p, 0, true); more;
         more = Plan().FEntityManager->Find(ekPoint, id, &p, 1, true))
        if (p.PointClass == DesignPointClass) textStyle = p.H.TextStyle;
    ASSERT_GT(textStyle, 0);
    TTextStyleRec text{};
    GetTextStyle(textStyle, text);
    const double xd = Plan().Configuration()->XDirection, yd = Plan().Configuration()->YDirection;
    const double east = text.OffsetEast.Value, north = text.OffsetNorth.Value;
    EXPECT_NEAR(east, -2 * std::sin(0.5) * xd, 1e-12);
    EXPECT_NEAR(north, -2 * std::cos(0.5) * yd, 1e-12);
    EXPECT_EQ(text.Layout & 3, 1);
    const TFontEntry* font = FontEntry(text.Font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Name, "Courier");
    EXPECT_EQ(font->Style, 5);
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

TEST_F(RoadPositionLabels, AnUpdateReplacesTheRoadsLabelsAndLeavesOtherRoadsAlone)
{
    Section(40, 1);
    Section(270, 4);
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = true;
    // A design point of another road stays.
    TPointRecord other;
    TEntityManager::InitEntityRecord(other);
    other.PointClass = DesignPointClass;
    other.Spare = 5;
    other.H.Layer = static_cast<std::int16_t>(Plan().FLayerManager->CurrentLayerSet());
    other.H.Style = static_cast<std::int16_t>(GetSymbolOnePointStyle());
    other.H.TextStyle = static_cast<std::int16_t>(GetDefaultTextStyle());
    other.Coords[0] = 2000, other.Coords[1] = 5040;
    other.Coords[2] = NullValue, other.Coords[3] = 40, other.Coords[4] = NullValue;
    std::int32_t otherId = 0;
    Plan().FEntityManager->AddEntityRaw(ekPoint, &other, otherId);
    ASSERT_GT(otherId, 0);
    ASSERT_TRUE(UpdateRoadDisplay());
    const auto once = Labels();
    // The two labels, the other road's point and the IP points of the two curved IPs.
    ASSERT_EQ(once.size(), 5u);
    ASSERT_TRUE(UpdateRoadDisplay());
    EXPECT_EQ(Labels(), once);
    // Closing takes the road's points away, not the other road's.
    CloseRoadDisplay();
    EXPECT_EQ(Labels(), (std::vector<std::pair<double, std::string>>{{40, ""}}));
    RemoveRoadDisplayEntities(5, true);
    EXPECT_TRUE(Labels().empty());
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

TEST_F(RoadPositionLabels, TheClosedRoadsStationPointsGoOnItsDesignPointLayer)
{
    std::vector<int> conditions;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    Section(40, 1);
    Section(100.0, 2);
    Section(270, 4);
    Section(580, 8);
    Exclude({100.0});
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = true;
    EXPECT_EQ(PlotStationPoints(), 2);
    EXPECT_EQ(Labels(), (std::vector<std::pair<double, std::string>>{
                            {40, ""}, {270, LoadLangString(TextArcStart).substr(0, 16)}}));
    TPointRecord p;
    std::int32_t id = 0;
    for (bool more = Plan().FEntityManager->Find(ekPoint, id, &p, 0, true); more;
         more = Plan().FEntityManager->Find(ekPoint, id, &p, 1, true)) {
        const auto& members = Plan().FLayerManager->SetMembers(std::abs(p.H.Layer));
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(Plan().FLayerManager->LayerName(members[0]), "_Main Road");
    }
    EXPECT_TRUE(conditions.empty());
    // A road without any natural cross-section marks nothing and says so.
    ReleaseNatXS();
    ResetNatXSDatabase();
    ASSERT_TRUE(EnsureNatXSLoaded());
    EXPECT_EQ(PlotStationPoints(), 0);
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionNoSections});
    // Nor does it when both label blocks are off, and then it says nothing.
    conditions.clear();
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = false;
    EXPECT_EQ(PlotStationPoints(), 0);
    EXPECT_TRUE(conditions.empty());
}

}  // namespace


namespace {

// The walk-through's road ("Bypass", road 1: an angle point, a plain arc, a spiral-arc-spiral and
// an angle point) opened from its files and drawn into the plan between its cad points.
class RoadLineWork : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        ASSERT_TRUE(CreateStyleTables());
        InstallRoadDrawingSeams();
        const std::string data = std::string(SUITE_SOURCE_DIR) + "/road/display/tests/data/bypass/";
        std::filesystem::copy_file(data + "RDEF001", folder + "RDEF001");
        SetRoadInfoString(1, "Bypass");
        SetCurrentRoadIndex(1);
        ASSERT_TRUE(OpenRoadDefinition());
        RoadModel().roadName = "Bypass";
        // The road runs from its first IP to its last.
        TRoadModel& m = RoadModel();
        HorizIPRecord r;
        PagedArrayGet(m.alignmentTable, m.ipChains[0].first, &r);
        m.startStation = r.middleStation;
        PagedArrayGet(m.alignmentTable, m.ipChains[0].last, &r);
        m.endStation = r.middleStation;
        StringRecord(0)[StringShowsDesignPoints] = 1;
        StringRecord(0)[StringDrawn] = 1;
        ASSERT_EQ(Elements().size(), 7u);
    }
    void TearDown() override
    {
        SetCurrentRoadIndex(0);
        FreeStyleTables();
        EditorProjectTest::TearDown();
    }
    struct Element {
        int kind;
        std::int32_t id, start, end;
        TEntityBuffer record;
    };
    // The plan's live lines, arcs and spirals, without the ticks (ticks: only the ticks).
    static std::vector<Element> Elements(bool ticks = false)
    {
        std::vector<Element> out;
        TEntityManager& store = *Plan().FEntityManager;
        for (int kind : {ekLine, ekArc, ekCurve})
            for (std::int32_t id = 1; id <= store.Count(kind); ++id) {
                if (!store.IsLive(kind, id)) continue;
                Element e{kind, id, 0, 0, {}};
                store.GetEntity(kind, id, e.record.Bytes);
                const bool tick = (static_cast<std::uint32_t>(e.record.Header().OwnerTag) & RoadTickMark) != 0;
                if (tick != ticks) continue;
                const auto& line = e.record.As<TLineRecord>();
                const auto& curve = e.record.As<TCurveRecord>();
                e.start = kind == ekCurve ? curve.Point1 : kind == ekArc ? e.record.As<TArcRecord>().Point1 : line.Point1;
                e.end = kind == ekCurve ? curve.Point2 : kind == ekArc ? e.record.As<TArcRecord>().Point2 : line.Point2;
                out.push_back(e);
            }
        return out;
    }
    static TPointRecord Point(std::int32_t id)
    {
        TPointRecord p;
        Plan().FEntityManager->GetPointRecord(id, p);
        return p;
    }
    static std::string LayerOf(const TEntityHeader& h)
    {
        const auto& members = Plan().FLayerManager->SetMembers(std::abs(h.Layer));
        return members.size() == 1 ? Plan().FLayerManager->LayerName(members[0]) : std::string("?");
    }
    // The end points of the line work: id, name and chainage.
    static std::map<std::int32_t, std::pair<std::string, double>> EndPoints()
    {
        std::map<std::int32_t, std::pair<std::string, double>> out;
        for (const Element& e : Elements())
            for (std::int32_t id : {e.start, e.end}) {
                const TPointRecord p = Point(id);
                const double chainage = p.Coords[3];
                out[id] = {PointName(p), chainage};
            }
        return out;
    }
    // The stations of the element points of the road's IPs, by the names they take.
    static std::map<std::string, double> KeyStations()
    {
        std::map<std::string, double> out;
        const TRoadModel& m = RoadModel();
        int n = m.ipChains[0].first;
        for (int steps = 0; steps < m.ipChains[0].count; ++steps) {
            HorizIPRecord r;
            PagedArrayGet(m.alignmentTable, n, &r);
            for (int k = 0; k < 4; ++k) {
                const double station = static_cast<double>(IPElementStation(r, k));
                out[ElementPointNameAt(station)] = station;
            }
            n = r.next;
        }
        return out;
    }
};

TEST_F(RoadLineWork, TheOpenRoadsLineWorkIsJoinedToNamedPointsAndRedrawnWithoutLeftovers)
{
    const std::map<std::string, double> keys = KeyStations();
    const std::string layer = LoadLangString(4431);
    EXPECT_EQ(JoinElementsToPoints(), 7);
    // Eight points for seven elements: elements that meet share their point.
    const auto ends = EndPoints();
    ASSERT_EQ(ends.size(), 8u);
    std::set<std::string> names;
    for (const auto& [id, point] : ends) {
        SCOPED_TRACE(point.first);
        const TPointRecord p = Point(id);
        EXPECT_GT(id, 0);
        EXPECT_EQ(p.PointClass, DesignPointClass);
        EXPECT_EQ(p.Spare, 1);
        const std::int32_t key = p.H.OwnerTag;
        EXPECT_NE(key, 0);
        EXPECT_EQ(LayerOf(p.H), layer);
        ASSERT_TRUE(keys.count(point.first));
        EXPECT_NEAR(point.second, keys.at(point.first), 1e-6);
        names.insert(point.first);
    }
    std::set<std::string> expected;
    for (int text : {TextRoadStart, TextRoadEnd, TextArcStartNoSpirals, TextArcEndNoSpirals, TextEntrySpiralStart,
                     TextArcStart, TextArcEnd, TextExitSpiralEnd})
        expected.insert(LoadLangString(static_cast<unsigned>(text)));
    EXPECT_EQ(names, expected);
    // The spirals' control points: points named as handles on the default layer.
    int handles = 0;
    for (const Element& e : Elements()) {
        EXPECT_EQ(LayerOf(e.record.Header()), layer);
        if (e.kind != ekCurve) continue;
        for (const TCurveHandle* h : {&e.record.As<TCurveRecord>().Handle1, &e.record.As<TCurveRecord>().Handle2}) {
            if (h->Tag == 0) continue;
            ASSERT_EQ(h->Tag, 1);
            const TPointRecord p = Point(h->P.Point);
            EXPECT_EQ(PointName(p), LoadLangString(TextCurveHandlePoint));
            EXPECT_EQ(LayerOf(p.H), DefaultLayerName());
            ++handles;
        }
    }
    EXPECT_GT(handles, 0);
    auto liveHandles = [] {
        int n = 0;
        TEntityManager& store = *Plan().FEntityManager;
        for (std::int32_t id = 1; id <= store.Count(ekPoint); ++id)
            if (store.EntityExists(id) != 0 && PointName(Point(id)) == LoadLangString(TextCurveHandlePoint)) ++n;
        return n;
    };
    EXPECT_EQ(liveHandles(), handles);
    // Joined again, nothing changes.
    const std::int32_t points = Plan().FEntityManager->Count(ekPoint);
    EXPECT_EQ(JoinElementsToPoints(), 0);
    EXPECT_EQ(Plan().FEntityManager->Count(ekPoint), points);
    EXPECT_EQ(Elements(true).size(), 4u);
    // The road drawn again (as after an edit) takes the joined points and their line work with it,
    // and the ticks at them.
    ASSERT_TRUE(DrawStringPlan(0, true));
    EXPECT_EQ(Elements().size(), 7u);
    EXPECT_TRUE(Elements(true).empty());
    for (const auto& [id, point] : EndPoints()) EXPECT_LT(id, 0) << point.first;
    EXPECT_EQ(liveHandles(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadLineWork, EachCurveIsTickedAcrossTheAlignmentAtItsStartAndEnd)
{
    const std::map<std::string, double> keys = KeyStations();
    const std::string layer = LoadLangString(4431);
    RoadEditState().labels[0].size = 6;
    EXPECT_EQ(JoinElementsToPoints(), 7);
    // The spiral curve at its start of entry spiral and end of exit spiral, the plain arc at its
    // start and end of arc.
    std::set<double> expected;
    for (int text : {TextEntrySpiralStart, TextExitSpiralEnd, TextArcStartNoSpirals, TextArcEndNoSpirals})
        expected.insert(std::round(keys.at(LoadLangString(static_cast<unsigned>(text))) * 1000) / 1000);
    const std::vector<Element> ticks = Elements(true);
    ASSERT_EQ(ticks.size(), 4u);
    std::set<double> stations;
    // The road's line work, by plan position of its joined points.
    std::vector<std::pair<double, double>> joined;
    for (const auto& [id, point] : EndPoints()) {
        const TPointRecord p = Point(id);
        const double x = p.Coords[0], y = p.Coords[1];
        joined.emplace_back(x, y);
    }
    for (const Element& t : ticks) {
        ASSERT_EQ(t.kind, ekLine);
        EXPECT_EQ(LayerOf(t.record.Header()), layer);
        const TPointRecord a = Point(t.start), b = Point(t.end);
        for (const TPointRecord* p : {&a, &b}) {
            EXPECT_EQ(p->PointClass, DesignPointClass);
            EXPECT_EQ(PointName(*p), "");
            EXPECT_EQ(LayerOf(p->H), layer);
        }
        const double station = a.Coords[3], stationB = b.Coords[3];
        EXPECT_EQ(station, stationB);
        stations.insert(std::round(station * 1000) / 1000);
        // Six long, its middle at the joined point of the station, across the alignment there.
        const double mx = (a.Coords[0] + b.Coords[0]) / 2, my = (a.Coords[1] + b.Coords[1]) / 2;
        EXPECT_NEAR(std::hypot(a.Coords[0] - b.Coords[0], a.Coords[1] - b.Coords[1]), 6, 1e-6);
        bool atJoined = false;
        for (const auto& [x, y] : joined) atJoined = atJoined || std::hypot(x - mx, y - my) < 1e-4;
        EXPECT_TRUE(atJoined) << station;
        AlignmentPosition pos{};
        ASSERT_EQ(FindHorizIPAtStation(pos, station), TChainResult::Found);
        TPlanePoint on{};
        Real bearing = 0;
        ASSERT_TRUE(HorizPointAtStation(pos, on, bearing, 0));
        const double along = std::sin(static_cast<double>(bearing)) * (b.Coords[0] - a.Coords[0]) +
                             std::cos(static_cast<double>(bearing)) * (b.Coords[1] - a.Coords[1]);
        EXPECT_NEAR(along, 0, 1e-6);
    }
    EXPECT_EQ(stations, expected);
    // The ticks are no elements of the road: the closed road leaves them to the display's removal.
    // (The road has no natural sections to mark.)
    RoadDataSeams().RoadCondition = [](int, long double) {};
    CloseRoadDisplay();
    EXPECT_TRUE(Elements(true).empty());
    EXPECT_EQ(Elements().size(), 7u);
    ASSERT_TRUE(PlotRoadDesignPoints());
    EXPECT_EQ(Elements().size(), 7u);
    EXPECT_TRUE(Elements(true).empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadLineWork, TheClosedRoadsCurvesGetTangentLinesToTheirIPsWhenAsked)
{
    RoadDataSeams().RoadCondition = [](int, long double) {};
    RoadEditState().tangentLines = true;
    EXPECT_EQ(JoinElementsToPoints(), 7);
    CloseRoadDisplay();
    ASSERT_TRUE(PlotRoadDesignPoints());
    RoadEditState().tangentLines = false;
    // The seven elements and four tangent lines: from the spiral curve's start of entry spiral and
    // end of exit spiral, and the plain arc's start and end, to the IP design point of each.
    const std::vector<Element> closed = Elements();
    ASSERT_EQ(closed.size(), 11u);
    const std::string ipName = (LoadLangString(TextIPDesignPoint) + " Bypass").substr(0, 16);
    std::map<std::string, int> toIP;
    std::set<std::int32_t> fromPoints;
    for (const Element& e : closed) {
        if (e.kind != ekLine || PointName(Point(e.end)) != ipName) continue;
        EXPECT_EQ(LayerOf(e.record.Header()), "_Bypass");
        ++toIP[PointName(Point(e.end))];
        fromPoints.insert(e.start);
        const TPointRecord from = Point(e.start);
        EXPECT_EQ(PointName(from), "Bypass");
    }
    EXPECT_EQ(toIP[ipName], 4);
    EXPECT_EQ(fromPoints.size(), 4u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RoadLineWork, NoTicksWhileTheirSwitchOrTheEntrysDrawingIsOff)
{
    for (int off = 0; off < 2; ++off) {
        SCOPED_TRACE(off);
        RoadEditState().elementTicks = off != 0;
        StringRecord(0)[StringDrawn] = off == 0 ? 1 : 0;
        EXPECT_EQ(JoinElementsToPoints(), 7);
        EXPECT_TRUE(Elements(true).empty());
        ASSERT_TRUE(DrawStringPlan(0, true));
    }
    RoadEditState().elementTicks = true;
}

TEST_F(RoadLineWork, UpdatingTheOpenRoadsDisplayKeepsItsLineWork)
{
    // The road layer the line work is drawn on is the program's own: it is kept, not emptied and
    // made again. In skin mode the line work stays between the cad points.
    for (bool skin : {true, false}) {
        SCOPED_TRACE(skin);
        RoadDataSeams().SkinMode = [skin] { return skin; };
        RoadEditState().labels[0].on = true;
        EXPECT_TRUE(UpdateRoadDisplay());
        ASSERT_EQ(Elements().size(), 7u);
        for (const auto& [id, point] : EndPoints()) EXPECT_EQ(id > 0, !skin) << point.first;
        EXPECT_EQ(Elements(true).size(), skin ? 0u : 4u);
    }
    // Drawn again over line work joined before: one set of ticks.
    EXPECT_TRUE(UpdateRoadDisplay());
    EXPECT_EQ(Elements().size(), 7u);
    EXPECT_EQ(Elements(true).size(), 4u);
    EXPECT_EQ(JoinElementsToPoints(), 0);
    EXPECT_EQ(Elements(true).size(), 4u);
    // The road has no natural cross-sections: each update with a label switch on says so.
    EXPECT_EQ(errors, std::vector<std::string>(3, RoadConditionMessage(RoadConditionNoSections, 0)));
}

TEST_F(RoadLineWork, TheClosedRoadsLineWorkStaysJoinedToItsDesignPoints)
{
    const std::map<std::string, double> keys = KeyStations();
    std::vector<int> conditions;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    // The open road was joined first (its editing display), then the road closes.
    EXPECT_EQ(JoinElementsToPoints(), 7);
    CloseRoadDisplay();
    ASSERT_TRUE(PlotRoadDesignPoints());
    const std::vector<Element> closed = Elements();
    ASSERT_EQ(closed.size(), 7u);
    // The elements were walked as the road layer's tags, which are cleared: none stays tagged.
    EXPECT_EQ(Plan().FTagManager->FTags.LiveCount(), 0);
    for (const Element& e : closed) EXPECT_EQ(e.record.Header().Flags & 4, 0);
    const auto ends = EndPoints();
    EXPECT_EQ(ends.size(), 8u);
    for (const auto& [id, point] : ends) {
        const TPointRecord p = Point(id);
        EXPECT_EQ(point.first, "Bypass");
        EXPECT_EQ(p.PointClass, DesignPointClass);
        const std::int32_t key = p.H.OwnerTag;
        EXPECT_EQ(key, 0);
        EXPECT_EQ(LayerOf(p.H), "_Bypass");
        // The chainage of the key point the design point replaced.
        bool known = false;
        for (const auto& [name, station] : keys) known = known || std::fabs(station - point.second) < 1e-6;
        EXPECT_TRUE(known) << point.second;
    }
    for (const Element& e : closed) {
        SCOPED_TRACE(e.kind);
        EXPECT_EQ(LayerOf(e.record.Header()), "_Bypass");
        TLineStyleRec style;
        GetLineStyle(e.record.Header().Style, style);
        EXPECT_EQ(style.Colour, ClosedLineColour);
        if (e.kind == ekCurve) {
            // The spiral's handles are design points of their own.
            for (const TCurveHandle* h : {&e.record.As<TCurveRecord>().Handle1, &e.record.As<TCurveRecord>().Handle2}) {
                if (h->Tag == 0) continue;
                ASSERT_EQ(h->Tag, 1);
                const std::int32_t handle = h->P.Point;
                EXPECT_EQ(PointName(Point(handle)), LoadLangString(TextCurveHandlePoint));
                EXPECT_EQ(LayerOf(Point(handle).H), "_Bypass");
            }
        }
        if (e.kind == ekArc) {
            const TPointRecord centre = Point(e.record.As<TArcRecord>().Centre);
            EXPECT_EQ(LayerOf(centre.H), "_Bypass");
            const double chainage = centre.Coords[3];
            EXPECT_EQ(chainage, NullValue);
        }
    }
    // Nothing of the closed road's line work goes when the road's drawing is taken away.
    for (const auto& [id, key] : RoadDataSeams().PlanCadPoints()) RoadDataSeams().DeletePlanCadPoint(id);
    EXPECT_EQ(Elements().size(), 7u);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
