// Rows written through the row access while the CAD workspace is open reach its plan once the
// to-do message has been processed.
#include "cad/shell/tests/CADTestSupport.h"

#include "components/desktopfw/plan/tQuastelManager.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/schema/tTableRows.h"
#include "graphics/tDorxQuastelDrawing.h"

#include <gtest/gtest.h>

#include <cstring>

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

} // namespace cad_plan_rows_test
