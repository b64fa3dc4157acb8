// The measure tool driven through its field focus interface: the chain's length and azimuth, the
// area of a 100 m square, the lines over the plan view and the restarts.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tFFI.h"
#include "framework/plan/tPlanOverlays.h"
#include "desktop/edit/tMeasureDialog.h"
#include "engine/units/tDisplaySettings.h"

#include <cmath>
#include <numbers>

namespace measure_test {

using shell_test::MakeProject;
using shell_test::Shell;

size_t lines()
{
    size_t n = 0;
    for (size_t i = 0; i < tTopMostModel::TheModel().Count(); ++i)
        if (dynamic_cast<tMeasureLine*>(tTopMostModel::TheModel().Get(i)))
            ++n;
    return n;
}

// The cursor moved onto (east, north), snapped, then optionally clicked there.
void move(tMeasureDialog& d, double east, double north, double elevation, bool click)
{
    tFFI cursor(tFFI::kCursor, 1295);
    cursor.SetPosition(north, east, elevation, tFFI::kPositionSet | tFFI::kPositionOnPoint);
    d.DoFFI(&cursor);
    if (click) {
        tFFI clicked(tFFI::kClick, 1295);
        clicked.SetPosition(north, east, elevation, tFFI::kPositionSet | tFFI::kPositionOnPoint);
        d.DoFFI(&clicked);
    }
}

TEST(Measure, SquareChainAreaLengthAndRestarts)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string folder = shell.dir.file("Projects/Measure");
    MakeProject(folder);
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    const tDistanceTypes kept = tDisplaySettings::Global()->DistanceType();
    tDisplaySettings::Global()->DistanceType(dtGrid);
    {
        tMeasureDialog d;
        ASSERT_TRUE(d.Create(tMeasureDialog::IDD));
        d.GetDlgItem(1295)->SetFocus();
        EXPECT_EQ(std::string(d.GetDlgItem(1762)->GetWindowTextString().GetString()).find("^1"), std::string::npos);
        move(d, 1000, 2000, kNullDouble, true);
        move(d, 1100, 2000, kNullDouble, false);
        // One clicked position: azimuth and length follow the cursor, no area.
        EXPECT_NEAR(d.Length, 100.0, 1e-9);
        EXPECT_NEAR(d.Azimuth, std::numbers::pi / 2, 1e-12);
        EXPECT_EQ(std::string(d.GetDlgItem(1294)->GetWindowTextString().GetString()), "90°00'") << "due east shows as 90°";
        EXPECT_TRUE(IsNullDouble(d.Area));
        move(d, 1100, 2000, kNullDouble, true);
        move(d, 1100, 2100, kNullDouble, true);
        move(d, 1000, 2100, kNullDouble, false);
        EXPECT_NEAR(d.Area, 10000.0, 1e-6);
        EXPECT_NEAR(d.Length, 300.0, 1e-9);
        EXPECT_EQ(lines(), 3u);
        // Enter restarts without closing.
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(lines(), 0u);
        EXPECT_TRUE(IsNullDouble(d.Length));
        // Triangle first, second, cursor.
        move(d, 0, 0, kNullDouble, true);
        move(d, 10, 0, kNullDouble, true);
        move(d, 10, 10, kNullDouble, false);
        EXPECT_NEAR(d.Area, 50.0, 1e-9);
        d.OnCancel();
        EXPECT_EQ(lines(), 0u) << "Cancel removes the lines";
    }
    {
        tMeasureDialog d;
        ASSERT_TRUE(d.Create(tMeasureDialog::IDD));
        d.GetDlgItem(1295)->SetFocus();
        move(d, 0, 0, kNullDouble, true);
        EXPECT_EQ(lines(), 1u);
    }
    EXPECT_EQ(lines(), 0u) << "a dialog ended any other way removes its lines too";
    tDisplaySettings::Global()->DistanceType(kept);
    shell.app->CloseProject();
}

TEST(Measure, GroundAreaScalesByTheMeanHeightOverEveryClickedPosition)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string folder = shell.dir.file("Projects/MeasureGround");
    MakeProject(folder);
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    const tDistanceTypes kept = tDisplaySettings::Global()->DistanceType();
    tDisplaySettings::Global()->DistanceType(dtEllipsoid);
    double ellipsoidArea = 0;
    {
        tMeasureDialog d;
        ASSERT_TRUE(d.Create(tMeasureDialog::IDD));
        d.GetDlgItem(1295)->SetFocus();
        move(d, 1000, 2000, 500, true);
        move(d, 1100, 2000, 500, true);
        move(d, 1100, 2100, 500, false);
        ellipsoidArea = d.Area;
        d.OnCancel();
    }
    ASSERT_FALSE(IsNullDouble(ellipsoidArea));
    tDisplaySettings::Global()->DistanceType(dtGround);
    {
        tMeasureDialog d;
        ASSERT_TRUE(d.Create(tMeasureDialog::IDD));
        d.GetDlgItem(1295)->SetFocus();
        // The second position has no elevation: the others are summed and the sum is divided by
        // the three clicked positions, h = 1000 / 3.
        move(d, 1000, 2000, 400, true);
        move(d, 1100, 2000, kNullDouble, true);
        move(d, 1100, 2100, 600, true);
        move(d, 1000, 2100, 600, false);
        EXPECT_DOUBLE_EQ(d.HeightSum, 1000.0);
        ASSERT_FALSE(IsNullDouble(d.Area));
        // Ground area over the ellipsoid area of the same chain is ((R + h) / R)^2 with h = 333.3
        // (the mean of the two elevations given would be 500); R is some 6.37e6 m.
        tDisplaySettings::Global()->DistanceType(dtEllipsoid);
        tMeasureDialog ellipsoid;
        ASSERT_TRUE(ellipsoid.Create(tMeasureDialog::IDD));
        ellipsoid.GetDlgItem(1295)->SetFocus();
        move(ellipsoid, 1000, 2000, 400, true);
        move(ellipsoid, 1100, 2000, kNullDouble, true);
        move(ellipsoid, 1100, 2100, 600, true);
        move(ellipsoid, 1000, 2100, 600, false);
        const double ratio = d.Area / ellipsoid.Area;
        EXPECT_NEAR(ratio, 1 + 2 * (1000.0 / 3) / 6.37e6, 2e-6) << ratio;
        d.OnCancel();
        ellipsoid.OnCancel();
    }
    tDisplaySettings::Global()->DistanceType(kept);
    shell.app->CloseProject();
}

}  // namespace measure_test
