// The "Insert VPIs" dialog: the first VIP of an empty profile, VIPs before the first and after the
// last, stations outside the gap refused with their condition, the neighbours' grades following,
// and clicks in windows of other models left alone.
#include "road/editor/AlignmentBuild.h"
#include "road/editor/InsertVIPsForm.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/editor/VIPFields.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/tests/RoadFormsTest.h"

#include <utility>
#include <vector>

namespace {

class InsertVIPsFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        RoadEditState() = TRoadEditState{};
        RoadEditState().currentEntry = 2;
        RoadModel().startStation = 20;
        InsertVIPsHooks() = TInsertVIPsHooks{};
        InsertVIPsHooks().SetLongSectionClickHandler = [this](std::function<bool(bool, double, double)> h) { click = std::move(h); };
        RoadDataSeams().RoadCondition = [this](int kind, long double value) {
            conditions.emplace_back(kind, static_cast<double>(value));
        };
    }
    void TearDown() override
    {
        InsertVIPsHooks() = TInsertVIPsHooks{};
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
        RoadEditState() = TRoadEditState{};
        RoadFormsTest::TearDown();
    }
    // The entry's VIPs in chain order: station, elevation, grade in and grade out.
    struct VIP {
        double station, level, in, out;
    };
    std::vector<VIP> VIPs()
    {
        std::vector<VIP> out;
        const TAlignmentEntry& c = RoadModel().verticalChains[2];
        for (int n = c.first; n != 0 && out.size() < 1000;) {
            VertIPRecord v{};
            PagedArrayGet(RoadModel().alignmentTable, n, &v);
            out.push_back({v.chainage, v.level, v.gradeIn, v.gradeOut});
            n = VIPGet<std::int16_t>(v, vipfield::Next);
        }
        return out;
    }
    std::vector<double> Stations()
    {
        std::vector<double> out;
        for (const VIP& v : VIPs()) out.push_back(v.station);
        return out;
    }
    double CurrentStation()
    {
        VertIPRecord v{};
        PagedArrayGet(RoadModel().alignmentTable, RoadModel().verticalChains[2].current, &v);
        return v.chainage;
    }
    static void Insert(TInsertVIPsForm& f, double station, double level)
    {
        f.Chainage->SetValue(station);
        f.Height->SetValue(level);
        f.InsBut->Click();
    }
    std::function<bool(bool, double, double)> click;
    std::vector<std::pair<int, double>> conditions;
};

}  // namespace

TEST_F(InsertVIPsFormTest, AnEmptyProfileTakesItsFirstVIPAndLaterOnesFollowTheCurrent)
{
    TInsertVIPsForm f(nullptr);
    f.ShowSemiModal();
    EXPECT_FALSE(f.IPPos->Enabled());
    EXPECT_TRUE(f.IPPos->Checked());
    EXPECT_EQ(static_cast<double>(f.Chainage->Value()), 20.0) << "the road's start is proposed";
    EXPECT_EQ(f.Caption(), LoadLangString(TextInsertVPICaption) + " 0");
    Insert(f, 0, 100);
    EXPECT_TRUE(f.IPPos->Enabled());
    EXPECT_EQ(f.Caption(), LoadLangString(TextInsertVPICaption) + " 1");
    EXPECT_TRUE(IsRoadNull(static_cast<double>(f.Chainage->Value())));
    EXPECT_TRUE(RoadModified());
    Insert(f, 200, 104);
    Insert(f, 400, 100);
    EXPECT_EQ(Stations(), (std::vector<double>{0, 200, 400}));
    // Between two VIPs: the new one's grades and those of its neighbours follow.
    RoadModel().verticalChains[2].current = RoadModel().verticalChains[2].first;
    Insert(f, 100, 110);
    const std::vector<VIP> v = VIPs();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].station, 100.0);
    EXPECT_NEAR(v[0].out, 0.10, 1e-12);
    EXPECT_NEAR(v[1].in, 0.10, 1e-12);
    EXPECT_NEAR(v[1].out, -0.06, 1e-12);
    EXPECT_NEAR(v[2].in, -0.06, 1e-12);
    EXPECT_EQ(CurrentStation(), 100.0);
    EXPECT_TRUE(conditions.empty());
    // An incomplete position adds nothing.
    f.Chainage->SetValue(RoadNull);
    f.Height->SetValue(50);
    f.InsBut->Click();
    EXPECT_EQ(VIPs().size(), 4u);
}

TEST_F(InsertVIPsFormTest, StationsOutsideTheirGapAreRefusedBeforeTheFirstAndAfterTheLastAreNot)
{
    TInsertVIPsForm f(nullptr);
    f.ShowSemiModal();
    Insert(f, 100, 10);
    Insert(f, 200, 12);
    TAlignmentEntry& c = RoadModel().verticalChains[2];
    // Before the first VIP: it becomes the first, the old one its next.
    c.current = c.first;
    f.IPPos->SetChecked(false);
    f.IPPosClick(f.IPPos);
    EXPECT_EQ(f.Caption(), LoadLangString(TextInsertVPICaption) + " 0");
    Insert(f, 50, 9);
    EXPECT_EQ(Stations(), (std::vector<double>{50, 100, 200}));
    EXPECT_EQ(CurrentStation(), 50.0);
    // The gap after the first VIP is 50 to 100, exclusive of 0.001 at either end.
    f.IPPos->SetChecked(true);
    struct Case {
        double station;
        bool added;
    } cases[] = {{100.0005, false}, {99.9995, false}, {50.0005, false}, {30, false}, {75, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.station);
        c.current = c.first;
        conditions.clear();
        const std::size_t before = VIPs().size();
        Insert(f, k.station, 9.5);
        EXPECT_EQ(VIPs().size(), before + (k.added ? 1 : 0));
        if (k.added) {
            EXPECT_TRUE(conditions.empty());
        } else {
            ASSERT_EQ(conditions.size(), 1u);
            EXPECT_EQ(conditions[0].first, RoadConditionVIPOutsideNeighbours);
            EXPECT_EQ(conditions[0].second, k.station);
            EXPECT_EQ(static_cast<double>(f.Chainage->Value()), k.station) << "the typed station stays";
        }
    }
    EXPECT_EQ(Stations(), (std::vector<double>{50, 75, 100, 200}));
    // After the last VIP any station beyond it by more than 0.001.
    c.current = c.last;
    Insert(f, 200.0005, 13);
    EXPECT_EQ(VIPs().size(), 4u);
    Insert(f, 200.002, 13);
    EXPECT_EQ(Stations(), (std::vector<double>{50, 75, 100, 200, 200.002}));
}

TEST_F(InsertVIPsFormTest, AClickInTheLongSectionInsertsAndOtherModelsAreLeftAlone)
{
    TInsertVIPsForm f(nullptr);
    f.ShowSemiModal();
    ASSERT_TRUE(click);
    // The edits follow the cursor: the long section's station carries the entry's offset.
    EXPECT_FALSE(click(false, 120, 30));
    EXPECT_TRUE(VIPs().empty());
    EXPECT_TRUE(click(true, AddStationOffset(120, 2), 30));
    ASSERT_EQ(Stations(), std::vector<double>{120});
    EXPECT_DOUBLE_EQ(VIPs()[0].level, 30);
    // A press too near the VIP is refused with the gap's condition.
    EXPECT_TRUE(click(true, AddStationOffset(120.0005, 2), 31));
    EXPECT_EQ(Stations(), std::vector<double>{120});
    ASSERT_FALSE(conditions.empty());
    EXPECT_EQ(conditions.back().first, RoadConditionVIPOutsideNeighbours);
    f.CloseBut->Click();
    EXPECT_FALSE(click) << "the handler goes when the dialog closes";
}
