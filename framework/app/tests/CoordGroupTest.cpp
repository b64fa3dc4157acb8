// The coordinate group: forms converted through the project's coordinate system (UTM zone 32 on
// WGS 84), the displayed form and the save-as form chosen in the controls, qualities through the
// selectors, values read back only when their texts changed, an empty coordinate refused.
#include "framework/app/tCoordGroup.h"
#include "framework/app/tFFI.h"

#include "framework/plan/tests/PlanProject.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ToolTip.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const char kCoordGroupUi[] = R"(dialog 570 0 0 240 140 "Point" popup
  static 1455 5 5 50 10 ""
  edit 1445 60 5 90 12 ""
  static 1456 5 20 50 10 ""
  edit 1446 60 20 90 12 ""
  static 1457 5 35 50 10 ""
  edit 1447 60 35 90 12 ""
  static 1458 5 50 50 10 ""
  edit 1450 60 50 90 12 ""
  combo 1513 160 5 70 60 "" droplist
  radio 1691 160 20 40 10 "Grid" auto group
  radio 1413 160 32 40 10 "Local" auto
  radio 1692 160 44 40 10 "Global" auto
  combo 1512 160 60 70 60 "" droplist
  button 1810 5 70 50 14 ""
  button 1808 60 70 50 14 ""
  button 1809 115 70 50 14 ""
end
)";

class CoordGroupDlg : public CDialog {
public:
    CoordGroupDlg() : CDialog(570) { group.SetParent(this); }
    void DoDataExchange(CDataExchange* pDX) override { group.DDX(pDX, required); }
    std::string Text(int id) const { return GetDlgItem(id)->GetWindowTextString().GetString(); }
    void Type(int id, const char* text) { static_cast<CEdit*>(GetDlgItem(id))->UserType(text); }
    tCoordGroup group;
    bool required = false;
};

class CoordGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        // Northings first unless a test asks otherwise.
        settingsBefore = tDisplaySettings::Global(&settings);
        settings.PutEastBeforeNorth(0);
        std::string error;
        ASSERT_NE(CUiResources::AddText(kCoordGroupUi, "CoordGroup.ui", &error), nullptr) << error;
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        ASSERT_TRUE(dlg.Create(570));
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        CUiResources::Reset();
        tDisplaySettings::Global(settingsBefore);
    }
    tDisplaySettings settings;
    tDisplaySettings* settingsBefore = nullptr;
    PlanProject project;
    CoordGroupDlg dlg;
};

const double kDegree = std::atan(1.0) / 45.0;

TEST_F(CoordGroupTest, FormsConvertThroughTheProjectSystemAndTheEnteredFormIsKeptExactly)
{
    tCoordGroup& g = dlg.group;
    // On the zone's central meridian (9 degrees east) the easting is the false easting.
    g.InitCoordGroupDisplay(tLLH(50 * kDegree, 9 * kDegree, 100.0), true, 52.5);
    EXPECT_TRUE(g.EnteredAsLatLong());
    double elevation = 0;
    EXPECT_EQ(g.Local(&elevation), tLLH(50 * kDegree, 9 * kDegree, 100.0));
    EXPECT_EQ(elevation, 52.5);
    double height = 0;
    const tNEE nee = g.NEE(&height);
    EXPECT_NEAR(nee.East(), 500000.0, 1e-3);
    EXPECT_NEAR(nee.North(), 5538630.7, 1.0);
    EXPECT_NEAR(nee.Elevation(), 52.5, 1e-6);
    EXPECT_NEAR(height, 100.0, 1e-6);
    EXPECT_NEAR(g.WGS().Latitude(), 50 * kDegree, 1e-12) << "the system is on WGS 84";

    // Back from the grid form.
    tCoordGroup back;
    back.InitCoordGroupDisplay(nee, height);
    EXPECT_FALSE(back.EnteredAsLatLong());
    const tLLH llh = back.Local(&elevation);
    EXPECT_NEAR(llh.Latitude(), 50 * kDegree, 1e-10);
    EXPECT_NEAR(llh.Longitude(), 9 * kDegree, 1e-10);
    EXPECT_NEAR(elevation, 52.5, 1e-6);

    // No horizontal position: every other form is null.
    tCoordGroup empty;
    empty.InitCoordGroupDisplay(tNEE(), kNullDouble);
    EXPECT_EQ(empty.Local(), tLLH());
    EXPECT_EQ(empty.WGS(), tLLH());
}

TEST_F(CoordGroupTest, ControlsShowTheDisplayedFormAndReadBackOnlyChangedTexts)
{
    tCoordGroup& g = dlg.group;
    g.InitCoordGroupDisplay(tNEE(5538630.123456, 500000.654321, 52.5), 100.0);
    g.SetHorizontalQuality(2);
    g.SetHeightQuality(4);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.Text(1455), "North:");
    EXPECT_EQ(dlg.Text(1458), "Height:");
    EXPECT_NE(dlg.Text(1445).find("5538630"), std::string::npos) << dlg.Text(1445);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1691), 1u);

    // Unchanged texts keep the position to the last digit; the qualities come from the selectors.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(g.NEE(), tNEE(5538630.123456, 500000.654321, 52.5));
    EXPECT_EQ(g.HorizontalQuality(), 2);
    EXPECT_EQ(g.HeightQuality(), 4);

    // A typed value enters the position in the displayed form.
    dlg.Type(1447, "61.25");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    double height = 0;
    EXPECT_EQ(g.NEE(&height).Elevation(), 61.25);
    EXPECT_EQ(height, 100.0);

    // The user picks the local form in the list: labels follow, the previous form is kept.
    static_cast<CComboBox*>(dlg.GetDlgItem(1513))->UserSelect(1);
    g.SetCoordGroupDisplay(-1);
    EXPECT_EQ(g.Display(), tCoordGroup::kLocal);
    EXPECT_EQ(g.PreviousDisplay(), tCoordGroup::kGrid);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.Text(1455), "Latitude:");
    EXPECT_EQ(dlg.Text(1458), "Elevation:");
    EXPECT_EQ(dlg.IsDlgButtonChecked(1413), 1u);
    // Marks on the labels.
    g.SetElevationFixed(true);
    g.SetElevationGeoidDerived(true);
    g.SetHeightGeoidDerived(true);
    g.SetHorizFixed(true);
    g.SetCoordGroupDisplay(tCoordGroup::kLocal);
    EXPECT_EQ(dlg.Text(1455), "Latitude: (fixed)");
    EXPECT_EQ(dlg.Text(1457), "Height: (geoid)");
    EXPECT_EQ(dlg.Text(1458), "Elevation: (fixed, geoid)");
    // Global: the elevation shows unless the caller has none for it.
    g.SetCoordGroupDisplay(tCoordGroup::kGlobal);
    EXPECT_NE(dlg.GetDlgItem(1450)->GetStyle() & WS_VISIBLE, 0u);
    g.SetNoWGSElevation(true);
    g.SetCoordGroupDisplay(tCoordGroup::kGlobal);
    EXPECT_EQ(dlg.GetDlgItem(1450)->GetStyle() & WS_VISIBLE, 0u);
    g.SetCoordGroupDisplay(7);
    EXPECT_EQ(g.Display(), tCoordGroup::kGlobal) << "an unknown form changes nothing";
}

TEST_F(CoordGroupTest, SaveAsFormsCanBeTakenAwayAndAnEmptyCoordinateIsRefusedWhenRequired)
{
    tCoordGroup& g = dlg.group;
    g.InitCoordGroupDisplay(tNEE(), kNullDouble);
    g.SetSaveAsDisplay(tCoordGroup::kLocal);
    EXPECT_EQ(g.SaveAs(), tCoordGroup::kLocal);
    g.DisableSaveAs(true, true, false);
    EXPECT_EQ(g.SaveAs(), tCoordGroup::kGlobal) << "moved to the one form left";
    auto* list = static_cast<CComboBox*>(dlg.GetDlgItem(1512));
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(std::string(list->GetLBText(0).GetString()), "Global");
    g.SetSaveAsDisplay(tCoordGroup::kGrid);
    EXPECT_EQ(g.SaveAs(), tCoordGroup::kGlobal) << "a disabled form is refused";
    g.DisableSaveAs(false, false, false);
    ASSERT_EQ(list->GetCount(), 3);
    list->UserSelect(0);
    g.SetSaveAsDisplay(-1);
    EXPECT_EQ(g.SaveAs(), tCoordGroup::kGrid);

    ASSERT_TRUE(dlg.UpdateData(FALSE));
    dlg.Type(1447, "12");
    EXPECT_TRUE(dlg.UpdateData(TRUE)) << "not required: an empty horizontal position passes";
    EXPECT_EQ(g.NEE().Elevation(), 12.0);
    dlg.required = true;
    dlg.Type(1447, "13");
    project.prompter.Answer(IDOK);
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(project.prompter.Remaining(), 0);
    EXPECT_EQ(g.NEE().Elevation(), 12.0) << "a refused exchange leaves the position";

    // Read-only: shown, never read.
    g.SetReadOnly(true);
    dlg.Type(1445, "100");
    dlg.Type(1446, "200");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(g.NEE().Elevation(), 12.0);
}

} // namespace

TEST_F(CoordGroupTest, GridEditsFollowTheDisplayOrderAndGeographicOnesDoNot)
{
    tCoordGroup& g = dlg.group;
    struct Case {
        int eastFirst;
        int form;
        const char* label1445;
        const char* label1446;
        const char* in1445;  // a digit run of the value shown in 1445
    };
    const Case cases[] = {
        {0, tCoordGroup::kGrid, "North:", "East:", "5538630"},
        {1, tCoordGroup::kGrid, "East:", "North:", "500000"},
        {1, tCoordGroup::kLocal, "Latitude:", "Longitude:", "49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label1445);
        settings.PutEastBeforeNorth(c.eastFirst);
        g.InitCoordGroupDisplay(tNEE(5538630.123456, 500000.654321, 52.5), 100.0);
        g.SetCoordGroupDisplay(c.form);
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        EXPECT_EQ(dlg.Text(1455), c.label1445);
        EXPECT_EQ(dlg.Text(1456), c.label1446);
        EXPECT_NE(dlg.Text(1445).find(c.in1445), std::string::npos) << dlg.Text(1445);
        if (c.form != tCoordGroup::kGrid) continue;
        // Typed values are read from the edit that holds each component.
        dlg.Type(c.eastFirst ? 1445 : 1446, "500123.5");
        dlg.Type(c.eastFirst ? 1446 : 1445, "5538700.25");
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_NEAR(g.NEE().North(), 5538700.25, 1e-6);
        EXPECT_NEAR(g.NEE().East(), 500123.5, 1e-6);
    }
}

TEST_F(CoordGroupTest, QualitySelectorsShowTheirChoiceThroughTheCallersToolTips)
{
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&dlg));
    tCoordGroup& g = dlg.group;
    g.SetToolTip(&tips);
    g.InitCoordGroupDisplay(tNEE(5538630.0, 500000.0, 52.5), 100.0);
    g.SetHorizontalQuality(2);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(tips.GetToolCount(), 3);
    CString text;
    tips.GetText(text, dlg.GetDlgItem(1810));
    EXPECT_EQ(text, "Control");
    // A new choice changes the tip; a control handed later reaches selectors already bound.
    g.SetHorizontalQuality(3);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    tips.GetText(text, dlg.GetDlgItem(1810));
    EXPECT_EQ(text, "Backup");
    CToolTipCtrl other;
    ASSERT_TRUE(other.Create(&dlg));
    g.SetToolTip(&other);
    EXPECT_EQ(tips.GetToolCount(), 0);
    EXPECT_EQ(other.GetToolCount(), 3);
    EXPECT_TRUE(other.Hover(dlg.GetDlgItem(1808), CPoint(1, 1)));
    EXPECT_EQ(other.GetShownText(), "None");
    g.SetToolTip(nullptr);
    EXPECT_EQ(other.GetToolCount(), 0);
}

// A position picked in the plan view fills the whole coordinate, whichever of the group's edits
// had the focus, shown in the displayed form and in the display order of the grid edits.
TEST_F(CoordGroupTest, FieldFocusFillsTheCoordinateInTheShownFormAndOrder)
{
    tCoordGroup& g = dlg.group;
    struct Case {
        int eastFirst;
        int form;
        int field;           // the edit with the focus
        const char* in1445;  // a digit run of the value then shown in 1445
        const char* in1446;
    };
    const Case cases[] = {
        {0, tCoordGroup::kGrid, 1445, "5538700", "500123"},
        {1, tCoordGroup::kGrid, 1447, "500123", "5538700"},
        {0, tCoordGroup::kLocal, 1446, "50.0006", "9.001"},
        {1, tCoordGroup::kGlobal, 1450, "50.0006", "9.001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        settings.PutEastBeforeNorth(c.eastFirst);
        g.InitCoordGroupDisplay(tLLH(50 * kDegree, 9 * kDegree, 100.0), true, 52.5);
        g.SetCoordGroupDisplay(c.form);
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        tFFI pick(tFFI::kClick, c.field);
        pick.SetPosition(5538700.25, 500123.5, 61.25, tFFI::kPositionSet | tFFI::kPositionOnPoint);
        EXPECT_EQ(g.FFI(&pick), 1);
        EXPECT_FALSE(g.EnteredAsLatLong());
        EXPECT_EQ(g.NEE(), tNEE(5538700.25, 500123.5, 61.25));
        EXPECT_NE(dlg.Text(1445).find(c.in1445), std::string::npos) << dlg.Text(1445);
        EXPECT_NE(dlg.Text(1446).find(c.in1446), std::string::npos) << dlg.Text(1446);
        // The dialog reading its controls afterwards keeps the picked position exactly.
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(g.NEE(), tNEE(5538700.25, 500123.5, 61.25));
    }
}

// The edits follow the cursor, go back to the user's position when the request is withdrawn, and
// keep a clicked position; a pick without an elevation keeps the user's elevation.
TEST_F(CoordGroupTest, FieldFocusFollowsTheCursorAndRestoresTheEnteredPosition)
{
    tCoordGroup& g = dlg.group;
    const tLLH own(50 * kDegree, 9 * kDegree, 100.0);
    g.InitCoordGroupDisplay(own, true, 52.5);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    const std::string ownNorth = dlg.Text(1445);

    for (double east : {500010.0, 500020.0}) {
        tFFI move(tFFI::kCursor, 1445);
        move.SetPosition(5538650.0, east, kNullDouble, 0);
        EXPECT_EQ(g.FFI(&move), 1);
        EXPECT_EQ(g.NEE().East(), east);
        EXPECT_NEAR(g.NEE().Elevation(), 52.5, 1e-6) << "no elevation picked: the user's stays";
    }
    tFFI withdrawn(tFFI::kClear, 1445);
    EXPECT_EQ(g.FFI(&withdrawn), 1);
    double elevation = 0;
    EXPECT_TRUE(g.EnteredAsLatLong());
    EXPECT_EQ(g.Local(&elevation), own);
    EXPECT_EQ(elevation, 52.5);
    EXPECT_EQ(dlg.Text(1445), ownNorth);

    tFFI move(tFFI::kCursor, 1446);
    move.SetPosition(5538650.0, 500030.0, 70.0, 0);
    g.FFI(&move);
    tFFI click(tFFI::kClick, 1446);
    click.SetPosition(5538660.0, 500040.0, 71.0, 0);
    EXPECT_EQ(g.FFI(&click), 1);
    EXPECT_EQ(g.FFI(&withdrawn), 0) << "a clicked position stays";
    EXPECT_EQ(g.NEE(), tNEE(5538660.0, 500040.0, 71.0));
}

TEST_F(CoordGroupTest, FieldFocusLeavesTheGroupAloneForRequestsItDoesNotTake)
{
    tCoordGroup& g = dlg.group;
    const tNEE own(5538630.0, 500000.0, 52.5);
    struct Case {
        const char* what;
        int kind;
        int field;
        bool position;
        bool keepFocus;
        bool readOnly;
    };
    const Case cases[] = {
        {"another field", tFFI::kClick, 1063, true, false, false},
        {"no position", tFFI::kClick, 1445, false, false, false},
        {"field keeps the focus", tFFI::kClick, 1445, true, true, false},
        {"read-only group", tFFI::kClick, 1445, true, false, true},
        {"withdrawn without a preview", tFFI::kClear, 1445, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.InitCoordGroupDisplay(own, 100.0);
        g.SetReadOnly(c.readOnly);
        tFFI ffi(c.kind, c.field);
        if (c.position) ffi.SetPosition(5538700.0, 500100.0, 60.0, 0);
        ffi.SetKeepFocus(c.keepFocus);
        EXPECT_EQ(g.FFI(&ffi), 0);
        EXPECT_EQ(g.NEE(), own);
    }
    g.SetReadOnly(false);
    EXPECT_EQ(g.FFI(nullptr), 0);
}
