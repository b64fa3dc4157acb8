// The semi-modal editing dialogs taking their picks from the project's plan window, as a user
// gives them: the commands open them, and the plan window receives the mouse's moves, presses,
// releases, double clicks and the pointer leaving, with the focus taken by the plan as a click
// takes it. The positions picked are checked against the coordinates the project file holds.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDialog.h"
#include "framework/app/tPanel.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tInverseDialog.h"
#include "desktop/edit/tMeasureDialog.h"
#include "desktop/edit/tPanToDlg.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace plan_picks_test {

using shell_test::MakeProject;
using shell_test::Shell;

constexpr unsigned kMeasureCommand = 33016;
constexpr unsigned kInverseCommand = 59417;
constexpr unsigned kPanToCommand = 32935;

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

std::string text(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->GetWindowTextString().GetString(); }

double number(CWnd& dialog, int id)
{
    std::string t = text(dialog, id);
    std::string digits;
    for (char c : t)
        if (c != ',') digits += c;
    return std::stod(digits);
}

// A project of four points on the corners of a 100 m square (the first three with elevations)
// and a fifth point apart, shown in the project's plan window.
struct Picks {
    explicit Picks(Shell& shell) : folder(shell.dir.file("Projects/Picks")), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
        run("sqlite3 '" + db + "' \"INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, HorizontalQuality) VALUES "
                                "(1, 'SW', 5300000, 480000, 100, 0), (2, 'SE', 5300000, 480100, 110, 0), "
                                "(3, 'NE', 5300100, 480100, 120, 0), (4, 'NW', 5300100, 480000, NULL, 0), "
                                "(5, 'FAR', 5300260.5, 480310.25, 90, 0)\"");
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        shell.Pump();
        InstallEditDialogs();
        if (!opened || shell.Frame()->MDIChildren().empty()) return;
        // The workspace that shows the plan here (the Survey one comes with the survey library).
        CMDIChildWnd* child = shell.Frame()->MDIChildren()[0];
        child->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
        shell.Pump();
        plan = dynamic_cast<tPlanViewWnd*>(child->GetActiveView());
        if (!plan) return;
        plan->MoveWindow(0, 0, 500, 400);
        plan->SendMessage(WM_COMMAND, tPlanViewWnd::kZoomExtents, 0);
    }
    ~Picks() { tDesktopDialogs::Reset(); }

    // The pixel of the plan window that shows a grid position.
    POINT Pixel(double east, double north) const
    {
        const CoreQuastel::C2DCoord p = plan->PlanView().DeviceCoord({east, north});
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    }
    void Move(POINT at) const { plan->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y)); }
    // A click as the front end gives it: the plan takes the focus, then the button goes down and up.
    void Click(POINT at) const
    {
        Move(at);
        plan->SetFocus();
        plan->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        plan->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // The stored grid position of a point, read from the project file.
    void Stored(const char* name, double& east, double& north) const
    {
        std::istringstream in(run("sqlite3 -separator ' ' '" + db + "' \"SELECT Easting, Northing FROM Point WHERE Name = '" + name + "'\""));
        in >> east >> north;
    }
    int Selected() const
    {
        const tSelectionSet* set = tTolvarApp::Client() ? tTolvarApp::Client()->TheSelectionSet() : nullptr;
        return set ? set->GetSize() : 0;
    }

    std::string folder, db;
    bool opened = false;
    tPlanViewWnd* plan = nullptr;
};

// The pixels of the plan window's picture in the red the dialogs draw their lines in.
int redPixels(tPlanViewWnd& plan)
{
    auto bits = std::make_shared<Bitmap>();
    bits->width = plan.PlanView().ClientSize().cx;
    bits->height = plan.PlanView().ClientSize().cy;
    bits->pixels.assign(static_cast<size_t>(bits->width) * static_cast<size_t>(bits->height), 0);
    CDC dc;
    if (!dc.CreateFromDriver(gdi::MakeRasterDriver(bits))) return -1;
    plan.OnDraw(&dc);
    int n = 0;
    for (std::uint32_t px : bits->pixels)
        n += (px & 0xFFFFFF) == 0xFF0000;
    return n;
}

size_t measureLines()
{
    size_t n = 0;
    for (size_t i = 0; i < tTopMostModel::TheModel().Count(); ++i)
        if (dynamic_cast<tMeasureLine*>(tTopMostModel::TheModel().Get(i))) ++n;
    return n;
}

// The measure tool follows the pointer over the plan: the edits show the position under it, the
// azimuth and length run to it, and four clicks on the corners of the square give its area; the
// clicks select nothing, and once the dialog is closed a click selects again.
TEST(PlanPicks, MeasureFollowsThePointerAndClicksTheCornersOfASquare)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Picks p(shell);
    ASSERT_TRUE(p.opened);
    ASSERT_NE(p.plan, nullptr);
    const tDistanceTypes kept = tDisplaySettings::Global()->DistanceType();
    tDisplaySettings::Global()->DistanceType(dtGrid);
    shell.Frame()->SendMessage(WM_COMMAND, kMeasureCommand, 0);
    auto* d = dynamic_cast<tMeasureDialog*>(tSemiModality::TheDialog());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(CWnd::GetFocus(), d->GetDlgItem(1295)) << "the easting edit has the focus";

    // The pointer over the plan away from the points: the position under it, without elevation.
    const POINT between = p.Pixel(480050, 5300030);
    p.Move(between);
    const CoreQuastel::C2DCoord under = p.plan->PlanView().WorldCoord(between);
    EXPECT_DOUBLE_EQ(d->Easting, under.x);
    EXPECT_DOUBLE_EQ(d->Northing, under.y);
    EXPECT_TRUE(IsNullDouble(d->Elevation));
    EXPECT_NEAR(number(*d, 1295), under.x, 0.001);

    const char* corners[] = {"SW", "SE", "NE", "NW"};
    double e[4], n[4];
    for (int i = 0; i < 4; ++i)
        p.Stored(corners[i], e[i], n[i]);
    p.Click(p.Pixel(e[0], n[0]));
    EXPECT_EQ(CWnd::GetFocus(), d->GetDlgItem(1295)) << "the click gave the focus back to the dialog's field";
    EXPECT_DOUBLE_EQ(d->Elevation, 100.0) << "the pointer on a point takes its elevation";
    // One clicked position: the length and azimuth run to the pointer, wherever it is.
    p.Move(between);
    const double metres = std::hypot(under.x - e[0], under.y - n[0]);
    EXPECT_NEAR(d->Length, metres, 1e-6);
    EXPECT_NEAR(d->Azimuth, std::atan2(under.x - e[0], under.y - n[0]), 1e-9);
    EXPECT_TRUE(IsNullDouble(d->Area));
    p.Click(p.Pixel(e[1], n[1]));
    p.Click(p.Pixel(e[2], n[2]));
    p.Move(p.Pixel(e[3], n[3]));
    EXPECT_NEAR(d->Area, 10000.0, 1e-6);
    EXPECT_NEAR(d->Length, 300.0, 1e-6);
    EXPECT_NEAR(number(*d, 1293), 10000.0, 0.01) << text(*d, 1293);
    p.Click(p.Pixel(e[3], n[3]));
    p.Move(p.Pixel(e[0], n[0]));
    EXPECT_NEAR(d->Area, 10000.0, 1e-6);
    EXPECT_NEAR(d->Length, 400.0, 1e-6);
    EXPECT_EQ(measureLines(), 4u);
    EXPECT_GT(redPixels(*p.plan), 200) << "the plan draws the measured chain";
    EXPECT_EQ(p.Selected(), 0) << "the measure clicks selected nothing";

    // A double click restarts from the position clicked.
    const POINT far = p.Pixel(480310.25, 5300260.5);
    p.Click(far);
    p.plan->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(far.x, far.y));
    p.plan->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(far.x, far.y));
    EXPECT_EQ(d->Count, 2);
    EXPECT_EQ(measureLines(), 1u);
    EXPECT_DOUBLE_EQ(d->First.East(), 480310.25);

    d->OnCancel();
    shell.Pump();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
    p.Click(p.Pixel(e[0], n[0]));
    EXPECT_EQ(p.Selected(), 1) << "without the dialog a click selects the point";
    tDisplaySettings::Global()->DistanceType(kept);
    shell.app->CloseProject();
}

// Inverse from two clicks on points: the From and To names, the grid distance of the stored
// coordinates; the pointer passing over a point previews the line, leaving the plan hides it, and
// a click beside every point picks nothing.
TEST(PlanPicks, InverseTakesFromAndToFromTwoClicksOnPoints)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Picks p(shell);
    ASSERT_TRUE(p.opened);
    ASSERT_NE(p.plan, nullptr);
    shell.Frame()->SendMessage(WM_COMMAND, kInverseCommand, 0);
    auto* d = dynamic_cast<tInverseDialog*>(tSemiModality::TheDialog());
    ASSERT_NE(d, nullptr);
    d->GetDlgItem(1339)->SetFocus();

    double e1, n1, e2, n2;
    p.Stored("SW", e1, n1);
    p.Stored("FAR", e2, n2);
    p.Click(p.Pixel(e1, n1));
    EXPECT_EQ(text(*d, 1339), "SW");
    EXPECT_EQ(CWnd::GetFocus(), d->GetDlgItem(1647)) << "the To edit is next";
    // The pointer over the other point previews the line; out of the plan the preview goes.
    p.Move(p.Pixel(e2, n2));
    EXPECT_TRUE(d->PreviewLine->IsVisible());
    p.plan->SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(d->PreviewLine->IsVisible());
    // A click beside every point leaves both points as they are.
    p.Click(p.Pixel(480200, 5300200));
    EXPECT_EQ(text(*d, 1647), "");
    EXPECT_EQ(d->ToID, 0);
    p.Click(p.Pixel(e2, n2));
    EXPECT_EQ(text(*d, 1339), "SW");
    EXPECT_EQ(text(*d, 1647), "FAR");
    EXPECT_EQ(d->FromID, 1);
    EXPECT_EQ(d->ToID, 5);
    EXPECT_NEAR(d->Results.GridDistance, std::hypot(e2 - e1, n2 - n1), 1e-6);
    EXPECT_NEAR(number(*d, 1898), std::hypot(e2 - e1, n2 - n1), 0.001) << text(*d, 1898);
    EXPECT_TRUE(d->ResultLine->IsVisible());
    EXPECT_GT(redPixels(*p.plan), 50) << "the plan draws the inverse's line";
    EXPECT_EQ(p.Selected(), 0) << "the picks selected nothing";
    d->OnCancel();
    shell.Pump();
    shell.app->CloseProject();
}

// Pan To: a typed point name shows the point's position and OK centres the plan window on it; a
// click on a point with the name edit focused fills the name and the position, and a double click
// there goes to it.
TEST(PlanPicks, PanToGoesToATypedOrPickedPoint)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Picks p(shell);
    ASSERT_TRUE(p.opened);
    ASSERT_NE(p.plan, nullptr);
    double east, north;
    p.Stored("FAR", east, north);
    const double width = p.plan->PlanView().CanvasInWorldCoords().x2 - p.plan->PlanView().CanvasInWorldCoords().x1;

    shell.Frame()->SendMessage(WM_COMMAND, kPanToCommand, 0);
    auto* d = dynamic_cast<tPanToDlg*>(tSemiModality::TheDialog());
    ASSERT_NE(d, nullptr);
    dynamic_cast<CEdit*>(d->GetDlgItem(1207))->UserType("FAR");
    EXPECT_NEAR(number(*d, 1209), east, 0.001) << "easting " << text(*d, 1209);
    EXPECT_NEAR(number(*d, 1208), north, 0.001) << "northing " << text(*d, 1208);
    // A name that names no point takes the position away again.
    dynamic_cast<CEdit*>(d->GetDlgItem(1207))->UserType("FARTHER");
    EXPECT_EQ(text(*d, 1209), "");
    dynamic_cast<CEdit*>(d->GetDlgItem(1207))->UserType("FAR");
    d->PressEnter();
    shell.Pump();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << "OK closed the dialog";
    const CoreQuastel::CRectExtent shown = p.plan->PlanView().CanvasInWorldCoords();
    EXPECT_NEAR((shown.x1 + shown.x2) / 2, east, 1e-6);
    EXPECT_NEAR((shown.y1 + shown.y2) / 2, north, 1e-6);
    EXPECT_NEAR(shown.x2 - shown.x1, width, width * 1e-9) << "the size stays";

    // Picked: the name edit has the focus as the dialog opens.
    p.plan->SendMessage(WM_COMMAND, tPlanViewWnd::kZoomExtents, 0);
    shell.Frame()->SendMessage(WM_COMMAND, kPanToCommand, 0);
    d = dynamic_cast<tPanToDlg*>(tSemiModality::TheDialog());
    ASSERT_NE(d, nullptr);
    double e1, n1;
    p.Stored("NE", e1, n1);
    const POINT at = p.Pixel(e1, n1);
    p.Click(at);
    EXPECT_EQ(text(*d, 1207), "NE");
    EXPECT_NEAR(number(*d, 1209), e1, 0.001);
    EXPECT_NEAR(number(*d, 1208), n1, 0.001);
    p.plan->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    p.plan->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    shell.Pump();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << "the double click ran OK";
    const CoreQuastel::CRectExtent there = p.plan->PlanView().CanvasInWorldCoords();
    EXPECT_NEAR((there.x1 + there.x2) / 2, e1, 1e-6);
    EXPECT_NEAR((there.y1 + there.y2) / 2, n1, 1e-6);
    shell.app->CloseProject();
}

// A dialog whose edit takes the plan's clicks and that gives no double-click handler of its own.
constexpr UINT kClicksDialog = 9701, kClicksEdit = 9702;

class ClicksDialog : public tDialog {
public:
    ClicksDialog() : tDialog(kClicksDialog) {}
    int DoFFI(tFFI* ffi) override
    {
        if (!ffi->IsMyFieldEvent(kClicksEdit)) return 0;
        clicks += ffi->EventKind() == tFFI::kClick;
        return 1;
    }
    int clicks = 0;
};

// A double click on a point that the dialog took as two clicks is no double click of the plan's
// own: it neither selects the point nor opens the property window over the dialog.
TEST(PlanPicks, ADoubleClickTheDialogTookOpensNoPropertyWindow)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Picks p(shell);
    ASSERT_TRUE(p.opened);
    ASSERT_NE(p.plan, nullptr);
    std::string error;
    ASSERT_NE(CUiResources::AddText("dialog 9701 0 0 120 40 \"Clicks\" popup caption\n"
                                    "  edit 9702 10 10 60 12 \"\" tabstop\n"
                                    "end\n",
                                    "Clicks.ui", &error),
              nullptr)
        << error;
    auto* d = new ClicksDialog;
    ASSERT_TRUE(d->DoSemiModal());
    d->GetDlgItem(kClicksEdit)->SetFocus();
    double east, north;
    p.Stored("SW", east, north);
    const POINT at = p.Pixel(east, north);
    p.Click(at);
    p.plan->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    p.plan->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(d->clicks, 1);
    EXPECT_EQ(p.Selected(), 0);
    EXPECT_FALSE(tPropertyDialogFrame::IsShown());
    d->OnCancel();
    shell.Pump();
    // Without the dialog the same double click is the plan's.
    p.Click(at);
    p.plan->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    p.plan->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(p.Selected(), 1);
    EXPECT_TRUE(tPropertyDialogFrame::IsShown());
    tPropertyDialogFrame::Destroy();
    shell.app->CloseProject();
}

}  // namespace plan_picks_test
