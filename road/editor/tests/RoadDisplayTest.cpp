// The open road's display in the plan: element point names, the design point and entry layers, and
// the hand-back when the road closes.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/editor/RoadDisplay.h"
#include "road/roaddata/RoadRecords.h"

#include <cstring>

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

}  // namespace
