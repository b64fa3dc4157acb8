// A project whose database keeps its lengths in US survey feet and whose display shows US survey
// feet: the database holds a point once converted from metres, and the List Window and the
// property window show it once converted again from metres, never from the stored feet. A project
// of metres shown in feet converts once too.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "desktop/shell/tListWindow.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSettingsTable.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/schema/tTableRows.h"
#include "engine/units/UnitTypes.h"
#include "engine/units/tDisplaySettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace project_units_test {

constexpr double kUSSurveyFoot = 1200.0 / 3937.0;

void PropertyTexts(CWnd& wnd, std::vector<std::string>& texts)
{
    texts.push_back(wnd.GetWindowTextString().GetString());
    for (CWnd* child : wnd.GetChildren())
        if (child && child->GetSafeHwnd()) PropertyTexts(*child, texts);
}

bool Shows(const std::vector<std::string>& texts, const std::string& value)
{
    for (const std::string& t : texts)
        if (t == value) return true;
    return false;
}

// The display in US survey feet, as the Units page leaves it, its converters told.
void ShowFeet(bool feet)
{
    tDisplaySettings* display = tDisplaySettings::Global();
    ASSERT_NE(display, nullptr);
    const tLengthUnits unit = feet ? luUSSurveyFeet : luMeters;
    display->CoordinateUnits(unit);
    display->HeightUnits(unit);
    display->DistanceUnits(unit);
    tSystemEvent applied;
    applied.code = 4;
    tTypeSettings::OnSystemEvent(nullptr, &applied);
}

TEST(ProjectUnits, EveryViewConvertsTheStoredValueOnce)
{
    const struct {
        const char* what;
        long databaseUnit;
        double storedNorth;  // the database's value of 69.303 m
    } cases[] = {
        {"a database of US survey feet", luUSSurveyFeet, 69.303 / kUSSurveyFoot},
        {"a database of metres", luMeters, 69.303},
    };
    for (const auto& c : cases) {
        survey_test::SurveyShell s;
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Units"));
        for (const char* name : {"Coord units", "Height units", "Dist units"})
            ASSERT_EQ(tSettingsTable::Put(-6, name, c.databaseUnit), 1) << name;
        tDBSettings::Delete();
        ShowFeet(true);

        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, "2");
        p.Northing = 69.303;
        p.Easting = 137.031;
        p.Elevation = 0.717;
        p.Latitude = p.Longitude = p.EllipsoidHeight = 1e308;
        p.PointClass = 1;
        const long id = tAccessTable(ttPoint).Append(&p);
        ASSERT_NE(id, 0) << c.what;
        const std::string stored = survey_test::Sqlite(s.Database(), "SELECT Northing FROM Point WHERE PointID = " + std::to_string(id));
        EXPECT_NEAR(std::atof(stored.c_str()), c.storedNorth, 1e-6) << c.what << ": " << stored;

        // The property window open, then the point selected: both windows follow the selection.
        tPropertyDialogFrame::Show(true);
        tSelectionSet selection;
        selection.Append(tRecordHandle(ttPoint, id).viewID, id);
        tDesktop::Client()->TheSelectionSet(selection, 0);
        s.shell.Pump();
        const tListWindow::Rows rows = tListWindow::SelectionRows();
        ASSERT_EQ(rows.size(), 2u) << c.what;
        EXPECT_EQ(rows[1][2], "227.372") << c.what << ": the List Window's northing";
        EXPECT_EQ(rows[1][3], "449.576") << c.what << ": the List Window's easting";
        EXPECT_EQ(rows[1][4], "2.352") << c.what << ": the List Window's elevation";

        CWnd* window = tPropertyDialogFrame::Self();
        ASSERT_NE(window, nullptr) << c.what;
        std::vector<std::string> texts;
        PropertyTexts(*window, texts);
        EXPECT_TRUE(Shows(texts, "227.372")) << c.what << ": the property window's northing";
        EXPECT_TRUE(Shows(texts, "449.576")) << c.what << ": the property window's easting";
        EXPECT_FALSE(Shows(texts, "745.968")) << c.what << ": converted twice";
        tPropertyDialogFrame::Destroy();
        ShowFeet(false);
    }
}

}  // namespace project_units_test
