// A selected point's property window: the record sheet, then the stake-out sheet when the point
// was staked out or served as a design point, then the station-and-offset sheet when it has
// stations and offsets.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tCogoError.h"
#include "engine/settings/tProjCfg.h"
#include "engine/db/KodrinClient.h"
#include "engine/schema/tTableRows.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tRequester.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/panels/tStakeOutWriter.h"
#include "survey/panels/tStakeoutInsets.h"
#include "survey/shell/tSurveySubSystem.h"
#include "survey/panels/tStationAndOffsetInsets.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace stakeout_panels_test {

// Builds a small project through the record layer and checks what the property window and the
// stake-out inset make of it. AddPoint supplies the points the other rows refer to, so it needs an
// open project. SheetsFor selects one point and turns the panels of the property window into class
// names, which needs the window to be shown first. The second test sends deltas through the writer
// and reads them back by four routes: the record set, SQL, the requester and the inset.
long AddPoint(const char* name)
{
    tZorPointTbl p{};
    std::snprintf(p.Name, sizeof p.Name, "%s", name);
    // The zeroed row gets the same value in all six position fields, so the points of a test
    // differ by name and not by place.
    p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = 1e308;
    return tAccessTable(ttPoint).Append(&p);
}

// Replaces the client's selection with this one point and lists the sheets in panel order by their
// MFC runtime class names. Without panels the list is empty, which fails the expectations here,
// since each of them starts with the data sheet.
std::vector<std::string> SheetsFor(survey_test::SurveyShell& s, long point)
{
    tSelectionSet selection;
    selection.Append(tRecordHandle(ttPoint, point).viewID, point);
    tDesktop::Client()->TheSelectionSet(selection, 0);
    // Pending messages run before the panels are read, so that the list belongs to the new
    // selection and not to the previous one.
    s.shell.Pump();
    std::vector<std::string> names;
    if (tPropertyPanelSheet* panels = tPropertyDialogFrame::Panels())
        for (int i = 0; i < panels->Count(); ++i) names.push_back(panels->Sheet(i)->GetRuntimeClass()->m_lpszClassName);
    return names;
}

// Four points cover the combinations: S1 has a stake-out and a station row, D1 is merely named by
// S1's stake-out, C1 has a station row alone and P1 has neither.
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
    // D1 gets no stake-out row of its own. This link alone has to bring up its stake-out sheet.
    stakeOut.LinkID = static_cast<std::int32_t>(design);
    ASSERT_NE(tAccessTable(ttStakeOutPoint).Append(&stakeOut), 0);
    for (long point : {staked, stationed}) {
        tStationAndOffsetTbl row{};
        row.PointID = static_cast<std::int32_t>(point);
        row.Station = row.Offset = row.DeltaElevation = 1e308;
        ASSERT_NE(tAccessTable(ttStationAndOffset).Append(&row), 0);
    }

    // The frame has to exist before SheetsFor runs, because its panels are what SheetsFor reads.
    tPropertyDialogFrame::Show(true);
    const std::string data = "tSurveyDataInsetSheet", stake = "tStakeoutInsetSheet", station = "tStationAndOffsetInsetSheet";
    EXPECT_EQ(SheetsFor(s, staked), (std::vector<std::string>{data, stake, station}));
    EXPECT_EQ(SheetsFor(s, design), (std::vector<std::string>{data, stake}));
    EXPECT_EQ(SheetsFor(s, stationed), (std::vector<std::string>{data, station}));
    EXPECT_EQ(SheetsFor(s, plain), (std::vector<std::string>{data}));
    tPropertyDialogFrame::Destroy();
}

// A delta written from an "A5" record (north and east) and the same delta from an "A6" record
// (azimuth and distance) are one stake-out: the database keeps its bearing in degrees, the requester
// gives back the file's north and east deltas, and the polar display shows the bearing and the
// distance, in a normal and in a west-turned grid.
TEST(StakeoutPanels, A5AndA6DeltasReadBackAsTheFileGaveThem)
{
    survey_test::SurveyShell s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Open("North"));
    const long staked = AddPoint("S1");
    // The returned ID is not needed: the A0 record below refers to this point by its name.
    AddPoint("D1");
    // A 3-4-5 triangle: the length is 5 and the bearing atan2(4, 3) is 53.1301 degrees, shown as
    // 53°08'.
    const double north = 3, east = 4, pi = 3.14159265358979323846;
    KodrinClient* client = tSurveySubSystem::Client();
    // Declared outside the loop so that the address handed to SetProjection stays valid through
    // the whole second pass.
    tTolvarWorldTransformer westward;
    // The normal grid has to come first, because the west-turned projection is not taken back once
    // it is set.
    for (int west : {0, 1}) {
        if (west) {
            tTolvarGeoParameters parameters = client->TheProjection()->GeoParameters();
            tTolvarAziParameters axes = parameters.AziParameters();
            axes.IncreasesWest(1);
            parameters.AziParameters(axes);
            ASSERT_EQ(westward.Create(parameters), 1);
            client->SetProjection(&westward, -1, false);
        }
        // The A6 azimuth as the reader gives it: turned by the zone orientation (east negated),
        // counted from grid east as every azimuth field holds it.
        double bearing = std::atan2(west ? -east : east, north);
        // atan2 gives negative angles for the west pass: -53.1301 degrees becomes 306.8699, shown
        // as 306°52'.
        if (bearing < 0) bearing += 2 * pi;
        const double azimuth = AzimuthFromBearing(bearing);
        tStakeOutWriter writer;
        // Both forms go through the same writer for the same staked point, so the second list
        // meets the row the first one left.
        for (int form = 0; form < 2; ++form) {
            tStakeOutList list;
            auto* a0 = new tSDRRecordCodeA0;
            a0->text1 = "D1";
            list.Add(a0);
            if (form == 0) {
                auto* a5 = new tSDRRecordCodeA5;
                a5->distance1 = north;
                a5->distance2 = east;
                a5->distance3 = 0;
                list.Add(a5);
            } else {
                auto* a6 = new tSDRRecordCodeA6;
                a6->azimuth = azimuth;
                a6->distance1 = 5;
                a6->distance2 = 0;
                list.Add(a6);
            }
            list.Write(staked, &writer, nullptr, nullptr);
        }
        tStakeOutPointRS rs;
        rs.Open(("SELECT * FROM [StakeOut Point] WHERE ZorPointID = " + std::to_string(staked)).c_str(), 3, 3, 512);
        rs.MoveFirst();
        ASSERT_FALSE(rs.IsEOF()) << west;
        const tStakeOutPointTbl row = rs.RowData();
        rs.MoveNext();
        EXPECT_TRUE(rs.IsEOF()) << west << ": the A6 run matched the A5 row";
        rs.Close();
        EXPECT_NEAR(row.PolarDeltaAzimuth, azimuth, 1e-9) << west;
        EXPECT_NEAR(row.PolarDeltaLength, 5, 1e-9) << west;
        // This query goes round the record layer and sees the column itself: a bearing in degrees,
        // where the row above held an azimuth in radians.
        const std::string stored = survey_test::Sqlite(
            s.Database(), "SELECT PolarDeltaAzimuth FROM [StakeOut Point] WHERE StakeOutPointID = " + std::to_string(row.StakeOutPointID));
        EXPECT_NEAR(std::atof(stored.c_str()), bearing * 180 / pi, 1e-9) << west << ": " << stored;

        tRequester requester;
        requester.SetContext(tRecordHandle(ttStakeOutPoint, row.StakeOutPointID));
        double dN = 0, dE = 0;
        // Fields 157 and 158 are the north and east deltas. In the west-turned grid the east delta
        // must come back as +4 although the bearing was formed from -4.
        ASSERT_EQ(requester.GetInfo(static_cast<tSurveyFieldTypes>(157), dN, 1), 1);
        ASSERT_EQ(requester.GetInfo(static_cast<tSurveyFieldTypes>(158), dE, 1), 1);
        EXPECT_NEAR(dN, north, 1e-9) << west;
        EXPECT_NEAR(dE, east, 1e-9) << west;

        // The value 0 goes with the polar display: DisplayMode is then 0 and control 7570 holds
        // the bearing.
        tProjCfg::Put("Stake Out", "Display Polar Deltas", 0);
        tStakedDeltaInset inset(tRecordHandle(ttStakeOutPoint, row.StakeOutPointID), tRecordHandle(ttStakeOutLinear, 0));
        ASSERT_EQ(inset.ReloadData(), 1);
        EXPECT_NEAR(inset.DeltaNorth(), north, 1e-9);
        EXPECT_NEAR(inset.DeltaEast(), east, 1e-9);
        EXPECT_NEAR(inset.StakeOutRow().PolarDeltaAzimuth, azimuth, 1e-9);
        CWnd host;
        ASSERT_TRUE(host.Create(nullptr, "Host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 600, 500), nullptr, 0));
        ASSERT_TRUE(inset.CreatePanel(&host));
        // FALSE moves the data from the inset into its controls, whose texts are read next.
        inset.UpdateData(FALSE);
        EXPECT_EQ(inset.DisplayMode(), 0);
        EXPECT_EQ(std::string(inset.GetDlgItem(7570)->GetWindowTextString().GetString()), west ? "306°52'" : "53°08'")
            << "the polar delta shows the bearing";
        EXPECT_EQ(std::string(inset.GetDlgItem(7571)->GetWindowTextString().GetString()), "5.000");
        inset.DestroyWindow();
        host.DestroyWindow();
        // The next pass expects exactly one stake-out row for this point, so this one has to go
        // first.
        tAccessTable(ttStakeOutPoint).Delete(row.StakeOutPointID);
    }
}

} // namespace stakeout_panels_test
