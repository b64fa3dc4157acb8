// The pan-to dialog: a point, a typed pair, a length alone and together, a picked point replaced
// by typed coordinates, and a view closed while the dialog is open.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/plan/tPlanView.h"
#include "desktop/edit/tEditCommands.h"
#include "desktop/edit/tPanToDlg.h"
#include "desktop/shell/tDesktopSeams.h"
#include "base/graphics/CRectExtent.h"
#include "platform/mfc/Controls.h"

#include <cstdio>
#include <memory>
#include <string>

namespace pan_to_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Works the pan-to dialog directly, with no queued callback: a test creates it, types into its
// fields, calls OnOK and reads the plan view's extent or the last prompt. The view to move is
// found through tDataView's active view, a pointer to a view the test owns, so the order in which
// views are made, activated and destroyed matters. Text is entered through UserType, as a user's
// typing, and the dialog reacts to it: coordinates typed after a pick clear the picked point.
void type(CWnd& d, int id, const char* text)
{
    auto* edit = dynamic_cast<CEdit*>(d.GetDlgItem(id));
    ASSERT_NE(edit, nullptr);
    edit->UserType(text);
}

// Holds an open project and one active plan view with a known size, centre and scale. The view
// sits in a unique_ptr so that a test can destroy it while a dialog is open.
struct Fixture {
    explicit Fixture(Shell& shell) : folder(shell.dir.file("Projects/PanTo"))
    {
        MakeProject(folder);
        const std::string db = folder + "/qvx_v160.MDB";
        // The columns give northing before easting, so P1 lies at east 1000, north 2000. NOXY
        // exists but has no coordinates, for the refusal that names it.
        if (FILE* pipe = popen(("sqlite3 '" + db + "' \"INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES "
                                "('P1', 2000, 1000, 0), ('NOXY', NULL, NULL, 0)\"").c_str(), "r"))
            pclose(pipe);
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        view = std::make_unique<tSurveyPlanView>();
        view->SetDeviceSize(400, 200);
        view->SetCentre({0, 0});
        view->SetScale(1000);
        tDataView::SetActiveView(view.get());
    }
    CoreQuastel::CRectExtent Extent() const { return view->CanvasInPaperCoords(); }
    std::string folder;
    bool opened = false;
    std::unique_ptr<tSurveyPlanView> view;
};

TEST(PanTo, TargetsAndSizes)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Fixture f(shell);
    ASSERT_TRUE(f.opened);
    // The size at the start is what the cases without a length must keep.
    const CoreQuastel::CRectExtent start = f.Extent();
    const double w = start.x2 - start.x1, h = start.y2 - start.y1;
    // The cases run in order on one view, so the third, with a length alone, keeps the centre 300,
    // 400 left by the second. A length is half the height: 50 gives a view 100 high. Refused cases
    // leave the loop early, so their zeros are never compared.
    struct Case {
        const char* point;
        const char* east;
        const char* north;
        const char* length;
        bool closes;
        double cx, cy, halfW, halfH;  // halfW < 0: the size stays
        const char* message;
    } cases[] = {
        {"P1", "", "", "", true, 1000, 2000, -1, -1, ""},
        {"", "300", "400", "", true, 300, 400, -1, -1, ""},
        {"", "", "", "50", true, 300, 400, 50, 50, ""},
        {"P1", "", "", "10", true, 1000, 2000, 10, 10, ""},
        {"", "", "", "", false, 0, 0, 0, 0, "Enter a point"},
        {"NOXY", "", "", "", false, 0, 0, 0, 0, "Point NOXY has no coordinates."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + "/" + c.east + "/" + c.length);
        // Prompts pile up over the cases, so each case compares with the count at its own start.
        const size_t prompts = shell.prompter.Prompts().size();
        tPanToDlg d;
        // The dialog counts as open from its construction, before its window is created, and until
        // it is destroyed at the end of each pass.
        EXPECT_TRUE(tPanToDlg::PanToOpen());
        ASSERT_TRUE(d.Create(tPanToDlg::IDD));
        // Coordinates go in before the point name, because typing a coordinate clears the point
        // field.
        type(d, 1209, c.east);
        type(d, 1208, c.north);
        type(d, 1207, c.point);
        type(d, 1265, c.length);
        d.OnOK();
        if (!c.closes) {
            ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1);
            EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find(c.message), std::string::npos);
            continue;
        }
        EXPECT_EQ(shell.prompter.Prompts().size(), prompts);
        const CoreQuastel::CRectExtent e = f.Extent();
        EXPECT_NEAR((e.x1 + e.x2) / 2, c.cx, 1e-6);
        EXPECT_NEAR((e.y1 + e.y2) / 2, c.cy, 1e-6);
        // The view is twice as wide as high: a square extent fills its height.
        if (c.halfW >= 0) {
            EXPECT_NEAR(e.y2 - e.y1, 2 * c.halfH, 2 * c.halfH * 1e-6);
        }
        if (c.halfW < 0) {
            EXPECT_NEAR(e.x2 - e.x1, w, w * 1e-6);
            EXPECT_NEAR(e.y2 - e.y1, h, h * 1e-6);
        }
    }
    EXPECT_FALSE(tPanToDlg::PanToOpen());
    shell.app->CloseProject();
}

TEST(PanTo, TypedCoordinatesReplaceAPickedPointAndAClosedViewIsNotUsed)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Fixture f(shell);
    ASSERT_TRUE(f.opened);
    InstallEditDialogs();
    {
        tPanToDlg d;
        ASSERT_TRUE(d.Create(tPanToDlg::IDD));
        EXPECT_TRUE(tDesktopDialogs::Current().panToIsOpen());
        tFFI pick(tFFI::kClick, 1207);
        // The position takes north before east, so this is P1 at east 1000, north 2000.
        pick.SetPosition(2000, 1000, kNullDouble, tFFI::kPositionSet | tFFI::kPositionOnPoint);
        pick.SetPointID("P1");
        d.DoFFI(&pick);
        EXPECT_EQ(std::string(d.GetDlgItem(1207)->GetWindowTextString().GetString()), "P1");
        EXPECT_GT(d.PointID, 0);
        type(d, 1209, "10");
        type(d, 1208, "20");
        // With the id back at 0, OnOK goes to the typed 10, 20 and not to the picked P1.
        EXPECT_EQ(d.PointID, 0);
        EXPECT_EQ(std::string(d.GetDlgItem(1207)->GetWindowTextString().GetString()), "");
        d.OnOK();
        const CoreQuastel::CRectExtent e = f.Extent();
        EXPECT_NEAR((e.x1 + e.x2) / 2, 10, 1e-6);
        EXPECT_NEAR((e.y1 + e.y2) / 2, 20, 1e-6);
    }
    {
        // The view of the construction closes; with no other plan view the dialog refuses and stays.
        tPanToDlg d;
        ASSERT_TRUE(d.Create(tPanToDlg::IDD));
        // The dialog was made while this view was active, so OnOK must notice that it is gone and
        // not use it.
        f.view.reset();
        type(d, 1265, "5");
        const size_t prompts = shell.prompter.Prompts().size();
        d.OnOK();
        ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1);
        EXPECT_EQ(std::string(shell.prompter.Prompts().back().text.GetString()), "There is no plan view to move.");
        // Another active plan view takes its place.
        tSurveyPlanView other;
        other.SetDeviceSize(400, 200);
        other.SetScale(1000);
        tDataView::SetActiveView(&other);
        // The refusal left the dialog and its typed length of 5 in place, so this second OnOK
        // makes the other view 2 * 5 = 10 high.
        d.OnOK();
        const CoreQuastel::CRectExtent e = other.CanvasInPaperCoords();
        EXPECT_NEAR(e.y2 - e.y1, 10, 1e-6);
        // The local view is about to be destroyed, so it must stop being the active one first.
        tDataView::SetActiveView(nullptr);
    }
    tDesktopDialogs::Reset();
    shell.app->CloseProject();
}

}  // namespace pan_to_test
