// A selected point's property window: the record sheet, then the stake-out sheet when the point
// was staked out or served as a design point, then the station-and-offset sheet when it has
// stations and offsets.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tPanel.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/schema/tTableRows.h"
#include "survey/panels/tStakeoutInsets.h"
#include "survey/panels/tStationAndOffsetInsets.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace stakeout_panels_test {

long AddPoint(const char* name)
{
    tZorPointTbl p{};
    std::snprintf(p.Name, sizeof p.Name, "%s", name);
    p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = 1e308;
    return tAccessTable(ttPoint).Append(&p);
}

std::vector<std::string> SheetsFor(survey_test::SurveyShell& s, long point)
{
    tSelectionSet selection;
    selection.Append(tRecordHandle(ttPoint, point).viewID, point);
    tDesktop::Client()->TheSelectionSet(selection, 0);
    s.shell.Pump();
    std::vector<std::string> names;
    if (tPropertyPanelSheet* panels = tPropertyDialogFrame::Panels())
        for (int i = 0; i < panels->Count(); ++i) names.push_back(panels->Sheet(i)->GetRuntimeClass()->m_lpszClassName);
    return names;
}

TEST(StakeoutPanels, APointShowsItsDataStakeOutAndStationSheetsInThatOrder)
{
    survey_test::SurveyShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("North"));
    const long staked = AddPoint("S1"), design = AddPoint("D1"), stationed = AddPoint("C1"), plain = AddPoint("P1");
    tStakeOutPointTbl stakeOut{};
    stakeOut.ZorPointID = static_cast<std::int32_t>(staked);
    stakeOut.PolarDeltaAzimuth = stakeOut.PolarDeltaLength = stakeOut.DeltaElevation = stakeOut.StakeOutDeltaElevation2 = 1e308;
    stakeOut.LinkType = 0;
    stakeOut.LinkID = static_cast<std::int32_t>(design);
    ASSERT_NE(tAccessTable(ttStakeOutPoint).Append(&stakeOut), 0);
    for (long point : {staked, stationed}) {
        tStationAndOffsetTbl row{};
        row.PointID = static_cast<std::int32_t>(point);
        row.Station = row.Offset = row.DeltaElevation = 1e308;
        ASSERT_NE(tAccessTable(ttStationAndOffset).Append(&row), 0);
    }

    tPropertyDialogFrame::Show(true);
    const std::string data = "tSurveyDataInsetSheet", stake = "tStakeoutInsetSheet", station = "tStationAndOffsetInsetSheet";
    EXPECT_EQ(SheetsFor(s, staked), (std::vector<std::string>{data, stake, station}));
    EXPECT_EQ(SheetsFor(s, design), (std::vector<std::string>{data, stake}));
    EXPECT_EQ(SheetsFor(s, stationed), (std::vector<std::string>{data, station}));
    EXPECT_EQ(SheetsFor(s, plain), (std::vector<std::string>{data}));
    tPropertyDialogFrame::Destroy();
}

} // namespace stakeout_panels_test
