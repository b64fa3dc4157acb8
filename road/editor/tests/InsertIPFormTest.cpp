// The "Insert PI" dialog: the first PI of an empty road, PIs before the first and after the last,
// a point on a neighbour refused, and clicks in windows of other models left alone.
#include "road/editor/AlignmentBuild.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/InsertIPForm.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadContext.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "testing/TempDir.h"

namespace {

// Drives the dialog against a real, initially empty road model and reads the stored IP chain back
// to see where each PI went. Input comes in two ways: typed coordinates followed by the Insert
// button's handler, or a call to the click handler the dialog registers, which the fixture keeps
// in click. The chain's current record and the IPPos box together decide the place of an
// insertion, so tests set these before inserting. Model, hooks and data folder are globals that
// SetUp replaces and TearDown puts back.
class InsertIPFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        // An alignment change looks at the road's natural surfaces, whose file is made when
        // missing: it goes into a folder of the test's own.
        savedDataDir_ = GetRoadDataDir();
        SetRoadDataDir(dataDir_.path() + "/");
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        ResetHorizontalEdit();
        ResetAlignmentBuild();
        HorizontalEditHooks() = THorizontalEditHooks{};
        TransferHooks() = TTransferHooks{};
        AlignmentBuildHooks() = TAlignmentBuildHooks{};
        InsertIPHooks() = TInsertIPHooks{};
        // Stands in for the plan window: a test calls the stored handler as a press would. The
        // dialog registers it when shown and replaces it with an empty one when closed.
        InsertIPHooks().SetPlanClickHandler = [this](std::function<bool(bool, double, double)> h) { click = std::move(h); };
        InsertIPHooks().EditorChainChanged = [this] { ++editorUpdates; };
    }
    void TearDown() override
    {
        // These hooks capture the fixture, so they are dropped before it goes.
        InsertIPHooks() = TInsertIPHooks{};
        FreeRoadModelTables();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadDataStores();
        // The data folder is process-wide; left as it is, later tests would use this test's
        // temporary folder.
        SetRoadDataDir(savedDataDir_);
        RoadFormsTest::TearDown();
    }
    // The PIs in chain order, north first. The limit of 1000 keeps a looped chain from hanging the
    // test.
    std::vector<TPlanePoint> Points()
    {
        std::vector<TPlanePoint> out;
        for (int n = RoadModel().ipChains[0].first; n != 0 && out.size() < 1000;) {
            HorizIPRecord r{};
            ReadIPRecord(RoadModel().alignmentTable, n, r);
            out.push_back({r.north, r.east});
            n = r.next;
        }
        return out;
    }
    // Takes east before north, the order of the dialog's fields, and enters the text as a user
    // would. Same and TPlanePoint have north first.
    static void Type(TInsertIPForm& f, double east, double north)
    {
        f.Easting->UserSetText(std::to_string(east));
        f.Northing->UserSetText(std::to_string(north));
    }
    suite_testing::TempDir dataDir_;
    std::string savedDataDir_;
    std::function<bool(bool, double, double)> click;
    int editorUpdates = 0;
};

bool Same(const TPlanePoint& p, double north, double east)
{
    return std::fabs(p.north - north) < 1e-9 && std::fabs(p.east - east) < 1e-9;
}

}  // namespace

TEST_F(InsertIPFormTest, EmptyRoadTakesItsFirstPIAndLaterOnesFollowTheCurrent)
{
    TInsertIPForm f(nullptr);
    f.ShowSemiModal();
    // With no PI there is nothing to insert before, so the box is locked in its checked state,
    // meaning after the current one.
    EXPECT_FALSE(f.IPPos->Enabled());
    EXPECT_TRUE(f.IPPos->Checked());
    EXPECT_EQ(f.Caption(), LoadLangString(22050) + "0");
    Type(f, 100, 200);
    f.InsButClick(f.InsBut);
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_TRUE(f.IPPos->Enabled());
    // An insertion empties the fields, and an empty field shows a question mark.
    EXPECT_EQ(f.Easting->Text(), "?");
    Type(f, 300, 900);
    f.InsButClick(f.InsBut);
    Type(f, 800, 1500);
    f.InsButClick(f.InsBut);
    const auto p = Points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(Same(p[2], 1500, 800));
    // One notice to the editor for each PI inserted.
    EXPECT_EQ(editorUpdates, 3);
    EXPECT_EQ(f.Caption(), LoadLangString(22050) + "3");
    f.CloseButClick(f.CloseBut);
    EXPECT_FALSE(f.Visible());
}

TEST_F(InsertIPFormTest, UncheckedOnTheFirstPIInsertsInFrontOfIt)
{
    TInsertIPForm f(nullptr);
    f.ShowSemiModal();
    for (auto [e, n] : {std::pair{0.0, 0.0}, std::pair{0.0, 1000.0}}) {
        Type(f, e, n);
        f.InsButClick(f.InsBut);
    }
    // Each insertion moves the cursor to the new PI, so it has to be put back on the first.
    ASSERT_TRUE(GoToIP(0, RoadModel().ipChains[0].first));
    f.IPPos->SetChecked(false);
    Type(f, -50, -500);
    f.InsButClick(f.InsBut);
    auto p = Points();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(Same(p[0], -500, -50));
    EXPECT_TRUE(Same(p[1], 0, 0));
    // Unchecked elsewhere: before the current PI.
    ASSERT_TRUE(GoToIP(0, RoadModel().ipChains[0].last));
    Type(f, 10, 700);
    f.InsButClick(f.InsBut);
    p = Points();
    ASSERT_EQ(p.size(), 4u);
    // The new PI takes the place of the current one, which moves to the end.
    EXPECT_TRUE(Same(p[2], 700, 10));
    EXPECT_TRUE(Same(p[3], 1000, 0));
}

TEST_F(InsertIPFormTest, PointOnANeighbourIsRefusedAndTheFieldsCleared)
{
    TInsertIPForm f(nullptr);
    f.ShowSemiModal();
    Type(f, 0, 0);
    f.InsButClick(f.InsBut);
    Type(f, 0, 1000);
    f.InsButClick(f.InsBut);
    // 0.001 off in both directions still counts as the same point as the PI at north 1000.
    Type(f, 0.001, 1000.001);
    f.InsButClick(f.InsBut);
    EXPECT_EQ(Points().size(), 2u);
    EXPECT_EQ(f.Easting->Text(), "?");
    EXPECT_EQ(f.Northing->Text(), "?");
    // A value missing: nothing happens, the typed value stays.
    f.Easting->UserSetText("5");
    f.InsButClick(f.InsBut);
    EXPECT_EQ(Points().size(), 2u);
    // The text has been reformatted to three decimals but not cleared, unlike after a refused
    // point.
    EXPECT_EQ(f.Easting->Text(), "5.000");
}

TEST_F(InsertIPFormTest, OnlyClicksInThePlanInsert)
{
    TInsertIPForm f(nullptr);
    f.ShowSemiModal();
    ASSERT_TRUE(static_cast<bool>(click));
    // The first argument says whether the press was in the plan; the others are east and north.
    // False tells the caller the dialog did not take the press.
    EXPECT_FALSE(click(false, 40, 60));
    EXPECT_TRUE(Points().empty());
    // The point pressed is the one inserted, the edits cleared for the next.
    EXPECT_TRUE(click(true, 40, 60));
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_TRUE(Same(Points()[0], 60, 40));
    EXPECT_TRUE(click(true, 70, 90));
    ASSERT_EQ(Points().size(), 2u);
    EXPECT_TRUE(Same(Points()[1], 90, 70));
    EXPECT_EQ(f.Easting->Text(), "?");
    f.Close();
    // Once closed, the dialog must leave no handler behind, or a later press would reach a form
    // that is gone.
    EXPECT_FALSE(static_cast<bool>(click));
}
