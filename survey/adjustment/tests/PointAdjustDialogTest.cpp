// The point pair dialog of the adjustment tools, offscreen: the plane similarity and the height
// plane from typed pairs with the summary's lines, what OK and Cancel hand to the tool, pairs that
// give no solution, editing rows (a point filling its coordinates, a typed coordinate detaching it,
// an incomplete pair refused) and the tools' compute button.
#include "AdjustmentTestSupport.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/plan/tPlanOverlays.h"
#include "engine/base/TempHeap.h"
#include "engine/geodesy/tHorizontalPlaneAdjuster.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "survey/adjustment/tAdjustmentSeams.h"
#include "survey/adjustment/tCoordTransformDlg.h"
#include "survey/adjustment/tHeightAdjustDlg.h"
#include "survey/adjustment/tPointAdjustDlg.h"
#include "survey/shell/tSurveySeams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace point_adjust_dialog_test {

// Fixture that holds what a tool would hand to the pair dialog: a computed flag, an origin,
// parameters and a pair list, all passed by address. The tests open the dialog on them, drive its
// controls as a user would, then read these members to see what OK or Cancel left behind. In the
// list each pair takes five rows, so pair k starts at row 5k.
class PointAdjustDialog : public adjustment_test::AdjustmentFixture {
protected:
    void SetUp() override
    {
        AdjustmentFixture::SetUp();
        // Like origin = 77 below, a scale of 7.0 is a value no test computes. Finding it unchanged
        // afterwards proves that the dialog wrote nothing back.
        parameters.PlaneScaleFactor(7.0);
    }
    void TearDown() override
    {
        // The two tools keep their pairs in static lists that outlive a dialog, so without the
        // clearing below one test's pairs would show up in the next.
        AdjustmentFixture::TearDown();
        tCoordTransformDlg::ClearPointPairs();
        tHeightAdjustDlg::ClearPointPairs();
    }
    // Returns the dialog now on top, or null when that is no pair dialog, so callers assert on the
    // result first. The pointer must not be used once OK or Cancel has closed the dialog and the
    // pending messages are pumped.
    tPointAdjustDlg* Open(int mode)
    {
        auto* dialog = new tPointAdjustDlg(mode, &computed, &pairs, &origin, &parameters, nullptr);
        EXPECT_TRUE(dialog->DoSemiModal());
        return dynamic_cast<tPointAdjustDlg*>(tSemiModality::TheDialog());
    }
    static std::string Text(CWnd* dialog, int id) { return dialog->GetDlgItem(id)->GetWindowTextString().GetString(); }
    static void Click(CWnd* dialog, int id) { static_cast<CButton*>(dialog->GetDlgItem(id))->Click(); }
    // Types into a row by its index over the whole list and commits with Enter. A failing ASSERT
    // leaves only this helper, not the calling test, which goes on with its next statement.
    static void TypeRow(tPointAdjustDlg& dialog, int row, const char* text)
    {
        dialog.List().UserClickRow(row);
        ASSERT_TRUE(dialog.List().Editing()) << row;
        ASSERT_TRUE(dialog.List().UserType(text)) << row;
        ASSERT_TRUE(dialog.List().UserPressEnter()) << row;
    }
    // Takes easting before northing, while the fixture's Point() is called with northing first.
    // Elevations left out stay kNullDouble, which is how a coordinate pair without heights is
    // given.
    static tAdjustmentPointListItem Pair(double sourceEast, double sourceNorth, double targetEast, double targetNorth,
                                         double sourceElevation = kNullDouble, double targetElevation = kNullDouble)
    {
        tAdjustmentPointListItem p;
        p.sourceEasting = sourceEast;
        p.sourceNorthing = sourceNorth;
        p.sourceElevation = sourceElevation;
        p.targetEasting = targetEast;
        p.targetNorthing = targetNorth;
        p.targetElevation = targetElevation;
        return p;
    }
    // Counts the pair marks in the plan's topmost model. Other overlays there fail the cast and
    // add 0, so they don't disturb the count.
    static size_t Marks()
    {
        size_t n = 0;
        for (size_t i = 0; i < tTopMostModel::TheModel().Count(); ++i)
            n += dynamic_cast<tPointListPair*>(tTopMostModel::TheModel().Get(i)) != nullptr;
        return n;
    }

    int computed = 0;
    long origin = 77;
    tTolvarSiteAdjustmentParameters parameters;
    tAdjustmentPointList pairs;
};

// A similarity (1.0005, 0.001 rad about 2000/1000, shifted 5 east and 3 south) gives the targets.
void Similar(double east, double north, double& e, double& n)
{
    const double k = 1.0005, r = 0.001, dE = east - 2000, dN = north - 1000;
    n = 1000 - 3 + k * (dN * std::cos(r) - dE * std::sin(r));
    e = 2000 + 5 + k * (dE * std::cos(r) + dN * std::sin(r));
}

} // namespace point_adjust_dialog_test

using point_adjust_dialog_test::PointAdjustDialog;

// The same three exact pairs are opened twice, closed once by Cancel and once by OK, and the
// fixture's members are compared after each closing.
TEST_F(PointAdjustDialog, PairsGiveTheSimilarityAndOnlyOKHandsItToTheTool)
{
    using namespace point_adjust_dialog_test;
    const double sources[3][2] = {{1800, 900}, {2300, 950}, {2100, 1400}};
    for (const auto& s : sources) {
        double e = 0, n = 0;
        Similar(s[0], s[1], e, n);
        pairs.push_back(Pair(s[0], s[1], e, n));
    }
    // Cancel has to come first: the OK pass overwrites computed, origin and parameters, and the
    // Cancel checks need their starting values. The second pass also relies on Cancel having left
    // the three pairs in place.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        tPointAdjustDlg* dialog = Open(tPointAdjustDlg::kCoordinateMode);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->WorkingList().size(), 4u) << "an empty pair for new input";
        // The trailing empty pair counts here as well: three given pairs and that one make four
        // marks.
        EXPECT_EQ(Marks(), 4u);
        EXPECT_EQ(dialog->Computed(), 1);
        // The parameters carry every source onto its target.
        const tHorizontalPlaneAdjuster adjuster(dialog->Parameters());
        for (const tAdjustmentPointListItem& p : pairs) {
            double e = p.sourceEasting, n = p.sourceNorthing;
            adjuster.Adjust(e, n);
            EXPECT_NEAR(e, p.targetEasting, 1e-6);
            EXPECT_NEAR(n, p.targetNorthing, 1e-6);
        }
        EXPECT_NEAR(dialog->Parameters().PlaneScaleFactor(), 1.0005, 1e-9);
        EXPECT_EQ(Text(dialog, tPointAdjustDlg::kHead), LoadStr(32336));
        EXPECT_EQ(Text(dialog, tPointAdjustDlg::kValue), tConvert::ProjectionScaleFactor(1.0005).str());
        EXPECT_EQ(Text(dialog, tPointAdjustDlg::kResidual), tConvert::Length(dialog->LargestResidual()).str());
        Click(dialog, ok ? IDOK : IDCANCEL);
        // The click alone does not finish the closing; the pending messages must run before the
        // top dialog and the marks are checked.
        AfxPumpPending();
        EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << prompter.LastText();
        EXPECT_EQ(Marks(), 0u) << "the marks go with the dialog";
        if (!ok) {
            // Cancel leaves the tool as it was, whatever was computed while browsing.
            EXPECT_EQ(computed, 0);
            EXPECT_EQ(origin, 77);
            EXPECT_EQ(parameters.PlaneScaleFactor(), 7.0);
            continue;
        }
        EXPECT_EQ(computed, 1);
        // OK also replaces the origin, from 77 to 0, along with the parameters.
        EXPECT_EQ(origin, 0);
        EXPECT_NEAR(parameters.PlaneScaleFactor(), 1.0005, 1e-9);
        ASSERT_EQ(pairs.size(), 3u) << "the checked pairs, without the empty one";
        // The marks have left the model by now, so a marker pointer kept in the returned pairs
        // would refer to a mark that is no longer shown.
        for (const tAdjustmentPointListItem& p : pairs) EXPECT_EQ(p.marker, nullptr);
    }
}

// Two pairs give four equations for the four unknowns of a similarity, so they fit exactly and
// leave nothing to report. A third pair makes residuals possible.
TEST_F(PointAdjustDialog, TheSummaryShowsTheScaleFromTwoPairsAndTheWorstPairFromThree)
{
    using namespace point_adjust_dialog_test;
    double e = 0, n = 0;
    Similar(1800, 900, e, n);
    pairs.push_back(Pair(1800, 900, e, n));
    Similar(2300, 950, e, n);
    pairs.push_back(Pair(2300, 950, e, n));
    tPointAdjustDlg* dialog = Open(tPointAdjustDlg::kCoordinateMode);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(Text(dialog, tPointAdjustDlg::kValue), "");
    EXPECT_EQ(Text(dialog, tPointAdjustDlg::kResidual), "") << "no residual from two pairs";
    // The message takes a pair number counted from 1; 0 stands for no worst pair.
    EXPECT_EQ(Text(dialog, tPointAdjustDlg::kResult), std::string(Format(LoadStr(32338), 0)));
    Click(dialog, IDCANCEL);
    AfxPumpPending();
    // A third pair 2 cm off: the largest residual is its.
    Similar(2100, 1400, e, n);
    pairs.push_back(Pair(2100, 1400, e + 0.02, n));
    dialog = Open(tPointAdjustDlg::kCoordinateMode);
    ASSERT_NE(dialog, nullptr);
    // Each pair's residual from the parameters; the largest names its pair.
    const tHorizontalPlaneAdjuster adjuster(dialog->Parameters());
    // The worst pair is searched for, not taken to be the shifted one: a fit over three pairs
    // spreads the 2 cm among them, so another pair can end up with the larger share.
    int worst = -1;
    double largest = -1;
    for (size_t i = 0; i < dialog->CheckedList().size(); ++i) {
        const tAdjustmentPointListItem& q = dialog->CheckedList()[i];
        double east = q.sourceEasting, north = q.sourceNorthing;
        adjuster.Adjust(east, north);
        const double r = std::hypot(east - q.targetEasting, north - q.targetNorthing);
        EXPECT_NEAR(q.residual, r, 1e-9) << i;
        // Starting from -1 lets even a zero residual name a pair, and the strict comparison keeps
        // the first of equal ones.
        if (r > largest) {
            largest = r;
            worst = static_cast<int>(i);
        }
    }
    // Makes sure the shift really shows in the residuals. The bound lies well under 0.02 because
    // the fit absorbs part of the error.
    EXPECT_GT(largest, 0.003);
    EXPECT_EQ(dialog->PairOfLargestResidual(), worst);
    // Indexes count from 0 and the text from 1, so index 1 is shown as pair 2.
    EXPECT_EQ(Text(dialog, tPointAdjustDlg::kResult), std::string(Format(LoadStr(32338), worst + 1)));
    EXPECT_EQ(Text(dialog, tPointAdjustDlg::kResidual), tConvert::Length(dialog->LargestResidual()).str());
}

// Coinciding sources have no distance or direction between them, so neither scale nor rotation can
// be derived, although the targets lie 10 east and 5 north of each other.
TEST_F(PointAdjustDialog, PairsThatGiveNoSolutionSetNothingAndOKChangesNoParameters)
{
    using namespace point_adjust_dialog_test;
    // Both sources on one spot: no similarity.
    pairs.push_back(Pair(1000, 1000, 1010, 1000));
    pairs.push_back(Pair(1000, 1000, 1020, 1005));
    tPointAdjustDlg* dialog = Open(tPointAdjustDlg::kCoordinateMode);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Computed(), 0);
    EXPECT_EQ(Text(dialog, tPointAdjustDlg::kValue), "");
    // Both pairs are complete, so OK closes without refusing; with nothing computed, the tool's
    // values have to stay as they were.
    Click(dialog, IDOK);
    AfxPumpPending();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
    EXPECT_EQ(computed, 0);
    EXPECT_EQ(origin, 77);
    EXPECT_EQ(parameters.PlaneScaleFactor(), 7.0);
}

// A plane has three unknowns, an offset and two slopes, so four pairs leave one spare equation to
// check the fit.
TEST_F(PointAdjustDialog, FourHeightPairsGiveThePlaneItsSlopeAndTheWorstPair)
{
    using namespace point_adjust_dialog_test;
    // Required elevations on a plane rising 10 ppm north and 20 ppm east.
    const double at[4][2] = {{2000, 1000}, {2600, 1100}, {2200, 1700}, {2500, 1500}};
    for (int i = 0; i < 4; ++i) {
        // The rows of the table are east, north. For 2600/1100 the required elevation is 100 + 0.5
        // + 0.001 + 0.012 = 100.513.
        const double required = 100.0 + 0.5 + 1e-5 * (at[i][1] - 1000) + 2e-5 * (at[i][0] - 2000);
        // The target coordinates stay null: in height mode a pair needs only its source position
        // and two elevations.
        pairs.push_back(Pair(at[i][0], at[i][1], kNullDouble, kNullDouble, 100.0, required));
    }
    tPointAdjustDlg* dialog = Open(tPointAdjustDlg::kHeightMode);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->Computed(), 1) << prompter.LastText();
    const tTolvarSiteAdjustmentParameters& p = dialog->Parameters();
    // The summary shows the steepest slope, the length of the two components: 10 and 20 ppm give
    // about 22.4 ppm.
    const double slope = std::hypot(p.HeightUnitSlopeNorth(), p.HeightUnitSlopeEast());
    EXPECT_NEAR(p.HeightUnitSlopeNorth(), 1e-5, 1e-10);
    EXPECT_NEAR(p.HeightUnitSlopeEast(), 2e-5, 1e-10);
    EXPECT_EQ(Text(dialog, tPointAdjustDlg::kHead), LoadStr(32335));
    EXPECT_EQ(Text(dialog, tPointAdjustDlg::kValue), tConvert::PPM(slope, 0).str());
    EXPECT_EQ(Text(dialog, tPointAdjustDlg::kResult), std::string(Format(LoadStr(32337), dialog->PairOfLargestResidual() + 1)));
    // Every residual as the plane gives it; the largest is reported.
    double worst = 0;
    for (const tAdjustmentPointListItem& q : dialog->CheckedList()) {
        // Adjusted height minus required height: the source elevation plus the offset at the
        // plane's origin plus each slope times the distance from that origin. The distances must
        // use the origin in the parameters, not the 2000/1000 used to make the pairs.
        const double r = std::fabs(p.HeightHeightAboveOrigin() + q.sourceElevation +
                                   p.HeightUnitSlopeNorth() * (q.sourceNorthing - p.HeightOriginNorthing()) +
                                   p.HeightUnitSlopeEast() * (q.sourceEasting - p.HeightOriginEasting()) - q.targetElevation);
        EXPECT_NEAR(q.residual, r, 1e-9);
        worst = std::max(worst, r);
    }
    EXPECT_NEAR(dialog->LargestResidual(), worst, 1e-12);
    EXPECT_LT(worst, 1e-6) << "the pairs lie on the plane";
}

// Follows one pair in height mode, whose rows are the point, two coordinates, the source elevation
// and the required elevation.
TEST_F(PointAdjustDialog, APointFillsItsRowsATypedCoordinateDetachesItAndAnIncompletePairIsRefused)
{
    const long id = Point("P1", 1000.5, 2000.25, 12.5);
    tPointAdjustDlg* dialog = Open(tPointAdjustDlg::kHeightMode);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->List().GetNodeCount(), 5) << "one empty pair";
    TypeRow(*dialog, 0, "P1");
    // Taken only after the typing, because that input appends a new empty pair and growing the
    // list may move its items. The later checks index the list again.
    const tAdjustmentPointListItem& p = dialog->WorkingList()[0];
    EXPECT_EQ(p.sourcePoint, id);
    EXPECT_NEAR(p.sourceEasting, 2000.25, 1e-9);
    EXPECT_NEAR(p.sourceNorthing, 1000.5, 1e-9);
    EXPECT_NEAR(p.sourceElevation, 12.5, 1e-9);
    EXPECT_EQ(dialog->List().GetNode(3)->value.str(), tConvert::Length(12.5).str());
    EXPECT_EQ(dialog->List().GetNodeCount(), 10) << "a new empty pair after the first gets input";
    // A typed easting detaches the pair from its point.
    TypeRow(*dialog, tDisplaySettings::Global() && !tDisplaySettings::Global()->PutEastBeforeNorth() ? 2 : 1, "2001");
    EXPECT_EQ(dialog->WorkingList()[0].sourcePoint, 0);
    EXPECT_NEAR(dialog->WorkingList()[0].sourceEasting, 2001.0, 1e-9);
    EXPECT_EQ(dialog->List().GetNode(0)->value.str(), "");
    // The required elevation is missing: OK refuses the pair and selects its row.
    const size_t before = prompter.Prompts().size();
    Click(dialog, IDOK);
    ASSERT_EQ(prompter.Prompts().size(), before + 1);
    EXPECT_EQ(prompter.LastText(), LoadStr(887));
    EXPECT_EQ(tSemiModality::TheDialog(), dialog);
    // Row 4 is the first pair's required elevation, the one value still missing.
    EXPECT_EQ(dialog->List().GetCurSel(), 4);
    // Deleting the trailing empty pair gives a new one and selects the first pair.
    dialog->List().SetCurSel(5);
    Click(dialog, tPointAdjustDlg::kDelete);
    EXPECT_EQ(dialog->WorkingList().size(), 2u);
    EXPECT_EQ(dialog->List().GetCurSel(), 0);
}

// Runs the whole path from the tool: its static pairs go into the pair dialog, and the result
// comes back into the tool's fields.
TEST_F(PointAdjustDialog, TheToolsComputeButtonFillsTheFieldsOnlyFromOK)
{
    using namespace point_adjust_dialog_test;
    const double sources[3][2] = {{1800, 900}, {2300, 950}, {2100, 1400}};
    for (const auto& s : sources) {
        double e = 0, n = 0;
        Similar(s[0], s[1], e, n);
        // The pairs are put into the tool's static list before it opens, so Compute finds them
        // there without any typing.
        tCoordTransformDlg::PointPairs().push_back(Pair(s[0], s[1], e, n));
    }
    tSurveySeams::Current().runCoordinateTransformation(nullptr);
    auto* tool = dynamic_cast<tCoordTransformDlg*>(tSemiModality::TheDialog());
    ASSERT_NE(tool, nullptr);
    // Cancel goes first again, as its check needs the scale field still at its initial 1.0.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Click(tool, tCoordTransformDlg::kCompute);
        auto* pairsDialog = dynamic_cast<tPointAdjustDlg*>(tSemiModality::TheDialog());
        ASSERT_NE(pairsDialog, nullptr);
        // While the pair dialog is on top the tool is hidden but still exists; it becomes the top
        // dialog again once the other has closed.
        EXPECT_FALSE(tool->IsWindowVisible());
        Click(pairsDialog, ok ? IDOK : IDCANCEL);
        AfxPumpPending();
        ASSERT_EQ(tSemiModality::TheDialog(), tool);
        EXPECT_TRUE(tool->IsWindowVisible());
        // Reads the controls back into the members, so the checks below see what the fields hold.
        // Their text has limited digits, hence a wider tolerance for the scale than the 1e-9 used
        // on the parameters.
        ASSERT_TRUE(tool->UpdateData(TRUE));
        if (!ok) {
            EXPECT_EQ(tool->m_scale, 1.0) << "Cancel leaves the fields";
            continue;
        }
        EXPECT_NEAR(tool->m_scale, 1.0005, 1e-6);
        EXPECT_NEAR(tool->m_rotation, 0.001, 1e-8);
    }
}

// A click on a point in the plan with the pair's point row selected, as the plan's tool sends it
// (the list defines its rows, then takes the click): the pair takes the point and its position in
// every row of its input group; the cursor passing first takes nothing.
TEST_F(PointAdjustDialog, AClickInThePlanFillsTheSelectedPairFromAPoint)
{
    const long id = Point("P1", 1000.5, 2000.25, 12.5);
    tPointAdjustDlg* dialog = Open(tPointAdjustDlg::kHeightMode);
    ASSERT_NE(dialog, nullptr);
    dialog->List().UserClickRow(0);
    dialog->List().SetFocus();
    tFFI pick(tFFI::kCursor, tPointAdjustDlg::kList);
    pick.SetPointRecord(id);
    pick.SetPointID(tString("P1"));
    // Northing comes first here, then easting and elevation, matching the order given to Point()
    // above.
    pick.SetPosition(1000.5, 2000.25, 12.5, tFFI::kPositionSet | tFFI::kPositionOnPoint);
    dialog->DoFFI(&pick);
    EXPECT_EQ(dialog->WorkingList()[0].sourcePoint, 0) << "the cursor passing";
    // Only the mode changes; the record and position are not set again, so the click further down
    // relies on Restart keeping them.
    pick.Restart(tFFI::kDefine);
    EXPECT_NE(dialog->DoFFI(&pick), 0);
    EXPECT_GE(pick.Fields().size(), 4u) << "the point and its coordinate rows";
    pick.Restart(tFFI::kClick);
    EXPECT_NE(dialog->DoFFI(&pick), 0);
    const tAdjustmentPointListItem& p = dialog->WorkingList()[0];
    EXPECT_EQ(p.sourcePoint, id);
    EXPECT_NEAR(p.sourceEasting, 2000.25, 1e-9);
    EXPECT_NEAR(p.sourceNorthing, 1000.5, 1e-9);
    EXPECT_NEAR(p.sourceElevation, 12.5, 1e-9);
    EXPECT_EQ(dialog->List().GetNode(3)->value.str(), tConvert::Length(12.5).str());
}

// Insert puts an empty pair before the selected one, Delete takes a pair with its mark; a typed
// source coordinate moves the pair's mark in the plan.
TEST_F(PointAdjustDialog, InsertAndDeletePairsWithTheirMarks)
{
    pairs.push_back(Pair(100, 200, 101, 201));
    pairs.push_back(Pair(300, 400, 301, 401));
    tPointAdjustDlg* dialog = Open(tPointAdjustDlg::kCoordinateMode);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->WorkingList().size(), 3u);
    ASSERT_EQ(Marks(), 3u);
    // Row 7 is the third row of pair 1 (7 = 5 + 2). Any row of a pair selects it, so the new pair
    // goes in at index 1 and the pair at 300/400 moves to index 2.
    dialog->List().SetCurSel(7);
    Click(dialog, tPointAdjustDlg::kInsert);
    ASSERT_EQ(dialog->WorkingList().size(), 4u);
    EXPECT_EQ(dialog->List().GetNodeCount(), 20);
    EXPECT_EQ(dialog->List().GetCurSel(), 5) << "the new pair's point row";
    EXPECT_EQ(dialog->WorkingList()[1].sourceEasting, kNullDouble);
    EXPECT_EQ(dialog->WorkingList()[2].sourceEasting, 300.0);
    EXPECT_EQ(Marks(), 3u) << "an empty pair gets its mark when it gets input";
    // The pair moved to index 2 goes with its mark.
    dialog->List().SetCurSel(12);
    Click(dialog, tPointAdjustDlg::kDelete);
    ASSERT_EQ(dialog->WorkingList().size(), 3u);
    EXPECT_EQ(dialog->List().GetNodeCount(), 15);
    EXPECT_EQ(Marks(), 2u);
    // Index 2 now holds the trailing empty pair, whose point row is 10.
    EXPECT_EQ(dialog->List().GetCurSel(), 10) << "the pair now at its place";
    for (const tAdjustmentPointListItem& p : dialog->WorkingList()) EXPECT_NE(p.sourceEasting, 300.0);
    // A typed source coordinate moves the first pair's mark.
    const bool eastFirst = !tDisplaySettings::Global() || tDisplaySettings::Global()->PutEastBeforeNorth();
    TypeRow(*dialog, eastFirst ? 1 : 2, "150");
    ASSERT_NE(dialog->WorkingList()[0].marker, nullptr);
    // The mark's first end is the source and follows the typed easting; its second end is the
    // target and stays at 101.
    EXPECT_NEAR(dialog->WorkingList()[0].marker->First().X(), 150.0, 1e-9);
    EXPECT_NEAR(dialog->WorkingList()[0].marker->Second().X(), 101.0, 1e-9);
    Click(dialog, IDCANCEL);
    AfxPumpPending();
    EXPECT_EQ(Marks(), 0u);
}
