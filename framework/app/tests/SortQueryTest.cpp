// The property window over an open project: sorting the selection by a stored sort query, and
// the project's changes reaching the sheets shown, also after another project was opened.
#include "framework/app/tPanel.h"
#include "framework/plan/tests/PlanProject.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tZorPointRS.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

long AddPoint(tZorPointRS& points, const char* name, double elevation)
{
    points.AddNew(1);
    std::strcpy(points.RowData().Name, name);
    points.RowData().Northing = 100;
    points.RowData().Easting = 200;
    points.RowData().Elevation = elevation;
    return points.UpdateAndMoveLast();
}

std::vector<long> Ids(const tSelectionSet& set)
{
    std::vector<long> ids;
    for (int i = 0; i < set.GetSize(); ++i) ids.push_back(set.GetAt(i).recordID);
    return ids;
}

TEST(SortQueryTest, SelectionIsOrderedByTheQueryAndKeepsItsRecords)
{
    PlanProject project;
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    long a = 0, b = 0, c = 0, d = 0;
    {
        tZorPointRS points;
        points.OpenTable(3);
        a = AddPoint(points, "A", 30);
        b = AddPoint(points, "B", 10);
        c = AddPoint(points, "C", 20);
        d = AddPoint(points, "D", 5);
    }
    ASSERT_TRUE(a && b && c && d);

    const tSelectionSet byElevation = tPropertyDialogFrame::RunQuery("SortSS_Sort points by elevation");
    const std::vector<long> order = Ids(byElevation);
    ASSERT_EQ(order.size(), 4u);
    // The query's order is one of the two elevation orders; the records come back as handles.
    const bool ascending = order == std::vector<long>{d, b, c, a};
    EXPECT_TRUE(ascending || order == (std::vector<long>{a, c, b, d})) << order[0] << order[1] << order[2] << order[3];

    // Three of the four are selected, in name order; D is not selected and stays out.
    tSelectionSet selection;
    for (long id : {a, b, c}) selection.Append(byElevation.GetAt(0).viewID, id);
    client->TheSelectionSet(selection, 0);
    tPropertyDialogFrame::DoSort(byElevation);
    const std::vector<long> sorted = Ids(*client->TheSelectionSet());
    EXPECT_EQ(sorted, ascending ? (std::vector<long>{b, c, a}) : (std::vector<long>{a, c, b}));

    EXPECT_TRUE(tPropertyDialogFrame::RunQuery("SortSS_No such order").IsEmpty());
}

int g_heard = 0;

class HearingSheet : public tInsetSheet {
public:
    HearingSheet() : tInsetSheet(505) {}
    void HandleCRUDEvent(tCRUDEvent*) override { ++g_heard; }
};

TEST(PropertyWindowProjectTest, ChangesOfEachOpenedProjectReachTheSheets)
{
    for (int round = 0; round < 2; ++round) {
        PlanProject project;  // a new server each round
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_TEST_DATA) + "/AppDialogs.ui");
        std::ostringstream all;
        all << in.rdbuf();
        ASSERT_NE(CUiResources::AddText(all.str(), "AppDialogs.ui", nullptr), nullptr);
        auto panels = std::make_unique<tPropertyPanelSheet>();
        panels->AddPanel(new HearingSheet);
        tPropertyDialogFrame::SetPanels(std::move(panels));
        tPropertyDialogFrame::Show(true);
        g_heard = 0;
        {
            tZorPointRS points;
            points.OpenTable(3);
            ASSERT_NE(AddPoint(points, "P", 1), 0);
        }
        EXPECT_GT(g_heard, 0) << "round " << round;
        tPropertyDialogFrame::SetPanels(nullptr);
        tPropertyDialogFrame::Show(false);
    }
    tPropertyDialogFrame::Destroy();
    CUiResources::Reset();
}

} // namespace
