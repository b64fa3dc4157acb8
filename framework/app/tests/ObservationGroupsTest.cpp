// The vector and terrestrial observation groups: the form picked from the radios, the group or the
// display settings; the values of that form shown with their labels in the user's units; nothing
// read back.
#include "framework/app/tObservationGroups.h"

#include "framework/plan/tests/PlanProject.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/units/UnitTypes.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Both groups live in the dialog, so a test fills vector and terr directly and UpdateData carries
// them to the controls. One UpdateData exchanges both groups, in either direction; the window
// therefore needs the controls of both even when a test looks at one.
class ObsGroupDlg : public CDialog {
public:
    ObsGroupDlg() : CDialog(560) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_VectorGroup(pDX, vector);
        DDX_TerrObsGroup(pDX, terr);
    }
    // The id must belong to a control of dialog 560, because the pointer from GetDlgItem is used
    // without a check.
    std::string Text(int id) const { return GetDlgItem(id)->GetWindowTextString().GetString(); }
    tVectorGroup vector;
    tTerrObsGroup terr;
};

class ObservationGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        // The word group on 1691 and 1790 starts a new set of radios, so checking a terrestrial
        // form leaves the vector form checked as it was.
        std::string ui = "dialog 560 0 0 200 120 \"Observations\" popup\n"
                         "  radio 1691 5 5 40 10 \"NEU\" auto group\n"
                         "  radio 1710 50 5 40 10 \"Polar\" auto\n"
                         "  radio 1711 95 5 40 10 \"XYZ\" auto\n"
                         "  radio 1790 5 60 40 10 \"Observed\" auto group\n"
                         "  radio 1791 50 60 40 10 \"Reduced\" auto\n";
        // Builds three rows for each group, 12 units apart. For i = 1 the vector row is label 1716
        // and edit 1713 at y 30, the terrestrial row label 1798 and edit 1793 at y 85. The labels
        // start out empty, so a label text found later was put there by the group code.
        for (int i = 0; i < 3; ++i) {
            const std::string y = std::to_string(18 + 12 * i), ty = std::to_string(73 + 12 * i);
            ui += "  static " + std::to_string(1715 + i) + " 5 " + y + " 60 10 \"\"\n";
            ui += "  edit " + std::to_string(1712 + i) + " 70 " + y + " 80 10 \"\"\n";
            ui += "  static " + std::to_string(1797 + i) + " 5 " + ty + " 60 10 \"\"\n";
            ui += "  edit " + std::to_string(1792 + i) + " 70 " + ty + " 80 10 \"\"\n";
        }
        ui += "end\n";
        std::string error;
        ASSERT_NE(CUiResources::AddText(ui, "Observations.ui", &error), nullptr) << error;
        // The fixture's own settings take the global place and the earlier ones are kept for
        // TearDown. The library applies display settings after this switch, so that it works from
        // the ones just installed.
        before_ = tDisplaySettings::Global(&settings_);
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        ASSERT_TRUE(dlg.Create(560));
    }
    void TearDown() override
    {
        // The window goes first, while the settings and resources it was made with are still in
        // place.
        dlg.DestroyWindow();
        tDisplaySettings::Global(before_);
        CUiResources::Reset();
    }
    // Declared ahead of dlg, so it is built before the dialog and destroyed after it.
    PlanProject project;  // the converters of the project's type settings
    ObsGroupDlg dlg;
    tDisplaySettings settings_;
    tDisplaySettings* before_ = nullptr;
};

TEST_F(ObservationGroupsTest, VectorFormComesFromTheRadiosTheGroupOrTheSettings)
{
    // The settings name a form that differs from the group's own form in the third case, so the
    // result tells which of the two was used.
    tDisplaySettings::Global()->VectorDisplay(vdtDeltaXYZ);
    struct Case {
        const char* what;
        int own;      // the group's form before
        int checked;  // radio checked before (0: none)
        int type;     // asked for
        int shown;
    };
    // The cases run down the order of precedence: the type asked for, the checked radio, the
    // group's own form, the settings. In the second case the group says vdtDeltaNEE but radio 1711
    // is checked and no type is given, so vdtDeltaXYZ wins.
    const Case cases[] = {
        {"asked for", vdtDeltaNEE, 1711, vdtAzimuthDistance, vdtAzimuthDistance},
        {"the checked radio", vdtDeltaNEE, 1711, -1, vdtDeltaXYZ},
        {"no radio: the group's own", vdtAzimuthDistance, 0, -1, vdtAzimuthDistance},
        {"unset: the settings", -1, 0, -1, vdtDeltaXYZ},
        {"out of range: as unset", 7, 0, -1, vdtDeltaXYZ},
    };
    // The form's value doubles as an index into both arrays below: vdtAzimuthDistance must be 1 to
    // match radio 1710 and the label "Azimuth:".
    const int radios[] = {1691, 1710, 1711};
    const char* firstLabel[] = {"North:", "Azimuth:", "X:"};
    for (const Case& c : cases) {
        // All three radios are set for each case, so the one checked by the case before cannot
        // decide this one.
        for (int r : radios) dlg.CheckDlgButton(r, r == c.checked ? BST_CHECKED : BST_UNCHECKED);
        dlg.vector.display = c.own;
        SetVectorGroupDisplay(&dlg, dlg.vector, c.type);
        EXPECT_EQ(dlg.vector.display, c.shown) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dlg.IsDlgButtonChecked(radios[i]), i == c.shown ? 1u : 0u) << c.what << " radio " << radios[i];
        EXPECT_EQ(dlg.Text(1715), firstLabel[c.shown]) << c.what;
    }
}

TEST_F(ObservationGroupsTest, ValuesOfTheShownFormAreLoadedAndNeverReadBack)
{
    // Angles are held in radians: atan(1) is about 0.785 and has to appear as 45 in the edit.
    dlg.vector.polar[0] = std::atan(1.0);  // 45 degrees
    dlg.vector.polar[1] = 1234.5;
    dlg.vector.polar[2] = -2.25;
    dlg.vector.neu[0] = 872.9;
    dlg.vector.xyz[2] = 17.5;
    dlg.terr.observed[2] = 101.25;
    dlg.terr.reduced[1] = 100.5;
    // The forms are chosen before the load, because the same three edits of a group serve all its
    // forms. Here 1712 to 1714 take polar[0] to polar[2].
    SetVectorGroupDisplay(&dlg, dlg.vector, vdtAzimuthDistance);
    SetTerrObsGroupDisplay(&dlg, dlg.terr, todReduced);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.Text(1716), "Distance:");
    EXPECT_NE(dlg.Text(1713).find("1234.5"), std::string::npos) << dlg.Text(1713);
    EXPECT_NE(dlg.Text(1714).find("2.25"), std::string::npos) << dlg.Text(1714);
    EXPECT_NE(dlg.Text(1712).find("45"), std::string::npos) << dlg.Text(1712);
    EXPECT_EQ(dlg.Text(1798), "Horizontal distance:");
    EXPECT_NE(dlg.Text(1793).find("100.5"), std::string::npos) << dlg.Text(1793);
    // reduced[0] and reduced[2] were not given a value, so their edits must show the same text.
    EXPECT_EQ(dlg.Text(1792), dlg.Text(1794)) << "null values look alike";

    // With the other form the same edit changes its source: 1714 showed polar[2] and now shows
    // xyz[2].
    SetVectorGroupDisplay(&dlg, dlg.vector, vdtDeltaXYZ);
    SetTerrObsGroupDisplay(&dlg, dlg.terr, todRaw);
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_NE(dlg.Text(1714).find("17.5"), std::string::npos) << dlg.Text(1714);
    EXPECT_EQ(dlg.Text(1717), "Z:");
    EXPECT_NE(dlg.Text(1794).find("101.25"), std::string::npos) << dlg.Text(1794);
    EXPECT_EQ(dlg.Text(1799), "Slope distance:");

    // Typed values stay in the controls only.
    dlg.GetDlgItem(1714)->SetWindowText("99");
    // The save direction must succeed and still leave the 99 typed above out of the group.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.vector.xyz[2], 17.5);

    // An unset group takes the settings' form when loaded.
    tDisplaySettings::Global()->TerrObsDisplay(todReduced);
    // The group was last set to todRaw, so ending at todReduced proves that the load itself
    // resolved the -1, in the group as well as in the radios.
    dlg.terr.display = -1;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.terr.display, todReduced);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1791), 1u);
}

} // namespace
