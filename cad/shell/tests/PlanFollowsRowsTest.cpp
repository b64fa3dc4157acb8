// Rows written through the row access while the CAD workspace is open reach its plan once the
// to-do message has been processed, and so does a point keyed in through the survey library's
// dialog.
#include "cad/shell/tests/CADTestSupport.h"

#include "framework/app/tDialog.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tQuastelRecords.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/base/tValueTypes.h"
#include "survey/shell/tKeyinSurveyPoint.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"
#include "survey/shell/tTimelineBinding.h"

#include "framework/plan/tQuastelManager.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tTableRows.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace cad_plan_rows_test {

TEST(CADPlan, APointWrittenThroughTheRowAccessReachesThePlan)
{
    cad_test::CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Rows", "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation) VALUES (1, '1', 5000, 10000, 20)"));
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    ASSERT_NE(model, nullptr);
    const size_t before = model->EntityCount();
    EXPECT_GE(before, 1u);
    tAccessTable points(ttPoint);
    tZorPointTbl row{};
    std::strcpy(row.Name, "KEYED");
    row.Easting = 5010;
    row.Northing = 10010;
    row.Elevation = 21;
    ASSERT_GT(points.Append(&row), 0);
    s.shell.Pump();
    EXPECT_EQ(model->EntityCount(), before + 1);

    // Rows of an import, written in its transaction while messages run (a progress bar pumps
    // them), are in the plan once the import has committed.
    tSelectionSet imported;
    {
        tImportWriter writer(0, &imported);
        std::strcpy(row.Name, "IMPORTED");
        row.Easting = 5020;
        ASSERT_GT(points.Append(&row), 0);
        s.shell.Pump();
        std::strcpy(row.Name, "IMPORTED2");
        row.Easting = 5030;
        ASSERT_GT(points.Append(&row), 0);
        writer.Finish();
    }
    s.shell.Pump();
    EXPECT_EQ(model->EntityCount(), before + 3);
}

// The survey library beside the CAD library, its key-in dialog behind the main frame's command.
struct WithSurvey {
    WithSurvey()
    {
        tSurveySeams::Reset();
        tTimelineBinding::Reset();
        tTimelineBinding::SetResolver([](const char*) -> void* { return nullptr; });
        previous = tShellSubSystems::Survey();
        tShellSubSystems::Survey() = []() -> tSubSystem* { return new tSurveySubSystem; };
        tDesktopDialogs::Current().keyinPoint = []() -> tDialog* { return new tKeyinSurveyPoint(nullptr); };
    }
    ~WithSurvey()
    {
        tDesktopDialogs::Current().keyinPoint = nullptr;
        tShellSubSystems::Survey() = previous;
        tSurveySeams::Reset();
        tTimelineBinding::Reset();
    }
    std::function<tSubSystem*()> previous;
};

TEST(CADPlan, APointKeyedInWhileThePlanIsOpenAppearsInIt)
{
    WithSurvey survey;
    cad_test::CADShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("Keyed", "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation) VALUES (1, '1', 5000, 10000, 20)"));
    s.shell.Frame()->SendMessage(WM_COMMAND, 33255, 0);  // the CAD workspace
    s.shell.Pump();
    auto* view = dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView());
    ASSERT_NE(view, nullptr);
    tDorxQuastelDrawing* model = view->Model();
    ASSERT_NE(model, nullptr);
    const size_t before = model->EntityCount();

    s.shell.Frame()->SendMessage(WM_COMMAND, brannock::ID_KEYIN_POINT, 0);
    s.shell.Pump();
    auto* keyin = dynamic_cast<tKeyinSurveyPoint*>(tSemiModality::TheDialog());
    ASSERT_NE(keyin, nullptr);
    keyin->m_pointName = "KEYED";
    keyin->m_coordGroup.InitCoordGroupDisplay(tNEE(10010, 5010, 21), kNullDouble);
    keyin->UpdateData(FALSE);
    keyin->OnAddPoint();
    s.shell.Pump();

    const std::vector<std::string> id = cad_test::Sql(s.Database(), "SELECT PointID FROM Point WHERE Name='KEYED'");
    ASSERT_EQ(id.size(), 1u);
    EXPECT_EQ(model->EntityCount(), before + 1);
    const tQuastelEntity* shown = model->FindEntity(tQuastelTables::Current().point, std::stol(id[0]));
    ASSERT_NE(shown, nullptr) << "the keyed-in point is in the plan";
    ASSERT_FALSE(shown->coords.empty());
    EXPECT_NEAR(shown->coords[0].x, 5010, 1e-6);
    EXPECT_NEAR(shown->coords[0].y, 10010, 1e-6);
    EXPECT_EQ(view->Model(), model);
    tSemiModality::CloseAll();
    s.shell.Pump();
}

} // namespace cad_plan_rows_test
