// The CAD workspace's stand-in: the project's records reach the plan when the project opens, and a
// change reaches it when the plan's to-do message is dispatched.
#include "ShellTestSupport.h"

#include "framework/plan/tPlanViewWnd.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/ShellMessages.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tTolvarTemplate.h"
#include "engine/db/tZorPointRS.h"
#include "engine/settings/tUndoManager.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <gtest/gtest.h>

using shell_test::MakeProject;
using shell_test::Shell;

namespace plan_seam_test {

// The easting the model draws point 2 at, and the end of the line from point 1 to it.
struct Drawn {
    double point = -1;
    double lineEnd = -1;
};

Drawn Shown()
{
    Drawn d;
    if (const tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel())
        for (const tQuastelEntity& e : model->Entities()) {
            if (e.kind == tQuastelEntity::Point && e.recordID == 2) d.point = e.coords[0].x;
            if (e.kind == tQuastelEntity::Line) d.lineEnd = e.coords[1].x;
        }
    return d;
}

} // namespace plan_seam_test

TEST(PlanSeam, TheCADStandInLoadsThePlanAndAnswersItsToDoMessage)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    long result = 0;
    EXPECT_TRUE(tSubSystem::DispatchRegisteredMessage(result, shell_messages::QuastelTodoProcessor(), 1, 0))
        << "answered without a project too";

    const std::string project = shell.dir.file("Plan");
    MakeProject(project);
    {
        auto c = ado::Connection::Create();
        c->Open(project + "/qvx_v160.MDB");
        c->Execute("INSERT INTO Point (PointID, Name, Easting, Northing) VALUES (1, '1', 100, 200), (2, '2', 150, 200)");
        c->Execute("INSERT INTO Line (\"Line ID\", StartPointID, EndPointID) VALUES (1, 1, 2)");
        c->Close();
    }
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    shell.Pump();
    ASSERT_NE(tDorxQuastelDrawing::TheModel(), nullptr);
    EXPECT_EQ(tDorxQuastelDrawing::TheModel()->EntityCount(), 3u);
    EXPECT_DOUBLE_EQ(plan_seam_test::Shown().lineEnd, 150);

    // The CAD workspace shows the plan view.
    auto* child = dynamic_cast<tTolvarMDIChildWnd*>(shell.Frame()->MDIChildren()[0]);
    ASSERT_NE(child, nullptr);
    child->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    shell.Pump();
    EXPECT_NE(dynamic_cast<tPlanViewWnd*>(child->GetActiveView()), nullptr);

    // A moved point: the main window receives the to-do message; until it is dispatched the plan
    // shows the point where it was.
    {
        tUndoAction action(*tTolvarApp::Client()->TheUndoManager(), "Move");
        tZorPointRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        ASSERT_EQ(rs.SeekByHandle(2), 1);
        rs.Edit();
        rs.RowData().Easting = 160;
        ASSERT_EQ(rs.Update(), S_OK);
        rs.Close();
    }
    EXPECT_DOUBLE_EQ(plan_seam_test::Shown().point, 150);
    shell.Pump();
    EXPECT_DOUBLE_EQ(plan_seam_test::Shown().point, 160);
    EXPECT_DOUBLE_EQ(plan_seam_test::Shown().lineEnd, 160);

    // Closed, the stand-in lets go of the project's row events.
    shell.app->CloseProject();
    EXPECT_TRUE(tSubSystem::DispatchRegisteredMessage(result, shell_messages::QuastelTodoProcessor(), 1, 0));
}
