// The observation list view, the observation categories, the group managers, their member dialogs
// and the type filters on a project with vectors, a terrestrial set-up and observed geoid heights,
// loaded and adjusted with the real engine. The dialogs run through a scripted front end, the name
// prompt and the message boxes through the scripted prompter; the rows written are read with
// sqlite3.
#include "GnssNetworkProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupManagerDlgs.h"
#include "adjust/network/tGroupMemberDlgs.h"
#include "adjust/network/tGroupSeams.h"
#include "adjust/network/tNetworkLoader.h"
#include "adjust/network/tObservationListView.h"
#include "adjust/shell/tAdjustAddIn.h"
#include "adjust/shell/tObservationCategoryDlg.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjust/shell/tWeightingStrategyDlg.h"
#include "framework/app/DesktopResources.h"
#include "adjustment-engine/Keltor.h"
#include "adjustment-engine/KeltorRecords.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"

#include "platform/win/WaitCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace group_dialogs_test {

using namespace gnss_network_project;

// Scripts the dialogs and chooses a command of every pop-up menu.
class FrontEnd : public CScriptedFrontEnd {
public:
    // Stands in for the user at a pop-up menu: looks the chosen command up in the menu and returns
    // its id, or 0 when it is greyed, as if the menu had been closed without a choice. The dialog
    // then acts on the returned id.
    UINT TrackPopupMenu(CMenu& menu, UINT, int x, int y, CWnd*) override
    {
        // Counted before the command is looked up, so a menu whose command is greyed counts too. A
        // test can tell "no menu opened" from "menu opened, nothing chosen".
        ++menus;
        at = POINT{x, y};
        enabled = !(menu.GetMenuState(choose, MF_BYCOMMAND) & MF_GRAYED);
        return enabled ? choose : 0;
    }
    // The command answered to each pop-up. A test sets it before the dialog's script right-clicks.
    UINT choose = 0;
    int menus = 0;
    // `enabled` and `at` describe the last menu only, as the next one overwrites them. Read them
    // right after the click they belong to.
    bool enabled = false;
    POINT at{};
};

// The tests share one pattern: make the network, build it with EnsureBuilt or an adjustment run,
// queue one script per dialog, then run the command that opens the dialogs. Scripts are used up in
// the order they were added, and a script may add further ones for the dialogs it opens itself.
class GroupDialogs : public GnssNetworkProject {
protected:
    void SetUp() override
    {
        // The base project comes first, then the resource modules, which have to be loaded before
        // a test opens a dialog or compares a message with LoadStr. A failed ASSERT in SetUp keeps
        // the test body from running.
        GnssNetworkProject::SetUp();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        ASSERT_TRUE(CUiResources::LoadLibrary("tarkel/Tarkel"));
        ASSERT_TRUE(DesktopLoadResources());
    }
    // Five stations, the first held (with `held` bits), eight vectors distorted by a rotation and
    // a scale (the last one exact, the second a float solution), a set-up at BASE with a sight to NORD (direction and distance)
    // and one to OST (direction, vertical angle and distance), both left out of the adjustment,
    // and an observed geoid height at NORD and at OST, left out too.
    void MakeNetwork(double rotation = 0, double scale = 1, unsigned held = 1)
    {
        // `rotation` is in radians and `scale` a plain factor: 5.0 / 3600 * kDeg is 5 arc-seconds
        // and 1 + 10e-6 is 10 ppm. `held` has one bit per station, so 0b101 holds the first and
        // the third. The call fills `ids`, which the statements below need.
        MakeStationsAndVectors(rotation, scale, held, 8, 2);
        // Execute gives back the id of the inserted row. The set-up at BASE goes in first because
        // both sights refer to it by that id. Its backsight, ids[1], is NORD, which is also the
        // target of the first sight.
        const long setup = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) "
                                           "VALUES (" + std::to_string(ids[0]) + ", 1.5, " + std::to_string(ids[1]) + ")");
        // A sight points at a set-up row and not at a point, so each target gets a set-up row of
        // its own, here without a backsight.
        const auto target = [&](int i) {
            return project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) VALUES (" +
                                   std::to_string(ids[i]) + ", 1.5, 0)");
        };
        // `vertical` is pasted into the statement as it stands, so it must be a valid SQL literal:
        // "NULL" leaves the vertical angle out, "1.5" gives one. Both group ids are 0, the default
        // groups, and fAdjustmentEnabled is 0, which is why the check boxes of the terrestrial tab
        // start unchecked.
        const auto sight = [&](long to, const char* vertical) {
            return project.Execute(
                "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, VarianceComponentGroupID, "
                "TransformationParameterGroupID, HorizontalAngle, VerticalAngle, Distance, ObservationStatus, "
                "ObservationUsage, fAdjustmentEnabled, fUserReversed, fObservationFlag) VALUES (" +
                std::to_string(setup) + ", " + std::to_string(to) + ", 0, 0, 1.0, " + vertical +
                ", 3500.0, 0, 0, 0, 0, 0)");
        };
        sights.push_back(sight(target(1), "NULL"));
        sights.push_back(sight(target(2), "1.5"));
        // Stations 1 and 2 are NORD and OST again. The values 47.5 and 0.05 are compared in the
        // caption test and in the geoid row test, so they have to change together.
        for (int i : {1, 2})
            geoids.push_back(project.Execute("INSERT INTO [Observed Geoid Height] (PointID, GeoidSeparation, "
                                             "GeoidSeparationStdError, ObservationStatus, ObservationUsage, "
                                             "fAdjustmentEnabled) VALUES (" + std::to_string(ids[i]) +
                                             ", 47.5, 0.05, 0, 0, 0)"));
    }
    std::string One(const std::string& statement)
    {
        const auto rows = Sql(statement);
        return rows.empty() ? std::string("<none>") : rows[0];
    }
    // The list rows of the items of a list control, in the control's order.
    static std::vector<tObservationListRow> Items(CListCtrl& list, tObservationList& rows)
    {
        std::vector<tObservationListRow> out;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            tObservationListRow row;
            // The item data is the index of the row in the observation list, which still fits
            // after the control has been sorted. An item whose index the list refuses is left out,
            // so the result can be shorter than the control.
            if (rows.Get(static_cast<int>(list.GetItemData(i)), row)) out.push_back(row);
        }
        return out;
    }
    // Direction counts: NORD to OST does not find OST to NORD. The result is the first match or
    // -1, and it is a position in the control, so it no longer fits after a sort or a removal.
    static int FindItem(CListCtrl& list, tObservationList& rows, const char* from, const char* to)
    {
        for (int i = 0; i < list.GetItemCount(); ++i) {
            tObservationListRow row;
            if (rows.Get(static_cast<int>(list.GetItemData(i)), row) && row.firstPoint == from && row.secondPoint == to)
                return i;
        }
        return -1;
    }

    // Must stay declared before `frontScope`, which refers to it. Members are built in this order
    // and destroyed in reverse, so the scope ends while the front end still exists.
    FrontEnd frontEnd;
    CFrontEndScope frontScope{frontEnd};
    std::vector<long> sights, geoids;
};

// ---- the list view

TEST_F(GroupDialogs, TheViewsColumnsFollowTheCategoryAndTheOptions)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    struct Case {
        // A bit set. In the cases below 0x10 brings the check boxes and with them the "Use"
        // column, 0x05 shows the parameter group instead of the variance group, and 0x02 shows the
        // scalar.
        unsigned options;
        int category;
        std::vector<int> keys;
        std::vector<std::string> texts;
    };
    // A key names the kind of content, the caption depends on the category as well: key 4 reads
    // "From" for vectors, "Station" for sights and "Point" for geoid heights. Each key list is one
    // longer than its captions, since it ends with 14, the key given for the position after the
    // last column.
    const Case cases[] = {
        {0x19, 0, {1, 3, 4, 5, 7, 8, 13, 14}, {"Use", "Observation", "From", "To", "Type", "Variance Group", "Std. Residual"}},
        {0x19, 1, {1, 3, 6, 4, 5, 8, 13, 14}, {"Use", "Observation", "Backsight", "Station", "Target", "Variance Group", "Std. Residual"}},
        {0x19, 2, {1, 2, 4, 11, 12, 8, 13, 14}, {"Use", "Observation", "Point", "Geoid Height", "Std. Error", "Variance Group", "Std. Residual"}},
        {0x05, 0, {3, 4, 5, 7, 9, 14}, {"Observation", "From", "To", "Type", "Parameter Group"}},
        {0x02, 2, {2, 4, 10, 11, 12, 14}, {"Observation", "Point", "Scalar", "Geoid Height", "Std. Error"}},
    };
    for (const Case& c : cases) {
        CListCtrl list;
        // The view keeps a pointer to this variable and reads the category through it, so the
        // variable has to outlive the view. Later tests switch category by assigning to it.
        std::int32_t category = c.category;
        tObservationListView view(&list, &category, c.options);
        view.SetColumns();
        std::vector<int> keys;
        // Runs one past the last column on purpose, to catch the closing key 14. The first case
        // has seven columns and eight keys.
        for (int k = 0; k <= list.GetColumnCount(); ++k) keys.push_back(view.ColumnKey(k));
        EXPECT_EQ(keys, c.keys) << c.options << " " << c.category;
        std::vector<std::string> texts;
        for (const CListViewColumn& column : list.Columns()) texts.emplace_back(column.heading.GetString());
        EXPECT_EQ(texts, c.texts) << c.options << " " << c.category;
        // With check boxes the first column holds only the check box, the label the next one.
        view.BuildList();
        // Fill comes last, as it needs both the columns and the built list. SetColumns and
        // BuildList may be called in either order: here the columns come first, in other tests the
        // list.
        view.Fill(true);
        ASSERT_GT(list.GetItemCount(), 0);
        const bool boxes = (c.options & 0x10) != 0;
        EXPECT_EQ(std::string(list.GetItemText(0, 0).GetString()).empty(), boxes);
        // A list view keeps the check box state in bits 12 to 15: 0x1000 is unchecked, 0x2000
        // checked. The vectors take part in the adjustment and give 0x2000. Sights and geoid
        // heights were inserted as left out and give 0x2000 - 0x1000 = 0x1000. Without check boxes
        // the bits are 0.
        EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), boxes ? 0x2000u - (c.category ? 0x1000u : 0u) : 0u)
            << c.category;
        // Before any adjustment the list is sorted by the "Observation" column, which is column 1
        // behind the check boxes and column 0 without them.
        EXPECT_EQ(view.SortColumn(c.category), boxes ? 1 : 0);
    }
}

// Each category's rows read under their captions as the project holds them: a vector's stations
// under From and To, a sight's set-up station, backsight and target each under its own caption,
// a geoid height's point and values under theirs.
TEST_F(GroupDialogs, EveryValueStandsUnderItsCaption)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    // Turns each item into a map from caption to text, so the checks below do not depend on column
    // positions. row.at throws when a caption is missing, which fails the test, where operator[]
    // would quietly give an empty text.
    const auto rowsByCaption = [](CListCtrl& list) {
        std::vector<std::map<std::string, std::string>> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            std::map<std::string, std::string> row;
            for (int c = 0; c < list.GetColumnCount(); ++c)
                row[list.GetColumn(c)->heading.GetString()] = list.GetItemText(i, c).GetString();
            rows.push_back(row);
        }
        return rows;
    };
    // One layout with check boxes and one without. With them the other columns stand one place
    // further right, so a value written one column off would show in one of the two runs.
    for (const unsigned options : {0x19u, 0x02u}) {
        CListCtrl list;
        std::int32_t category = 0;
        tObservationListView view(&list, &category, options);
        // Built once for all three categories. After the category changes, only SetColumns and
        // Fill are called again.
        view.BuildList();

        view.SetColumns();
        view.Fill(true);
        // This local hides the fixture's `vectors`, which holds record ids. Both sides are sorted
        // before the comparison, because the order of the items depends on the view's sort column
        // and not on the order of kPairs.
        std::vector<std::pair<std::string, std::string>> vectors;
        for (const auto& row : rowsByCaption(list)) vectors.emplace_back(row.at("From"), row.at("To"));
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& p : kPairs) pairs.emplace_back(kStations[p[0]].name, kStations[p[1]].name);
        std::sort(vectors.begin(), vectors.end());
        std::sort(pairs.begin(), pairs.end());
        EXPECT_EQ(vectors, pairs) << options;

        category = 1;
        view.SetColumns();
        view.Fill(true);
        std::vector<std::string> sights;
        for (const auto& row : rowsByCaption(list)) {
            EXPECT_EQ(row.at("Station"), "BASE") << options;
            // The backsight belongs to the set-up, so both sights show it. The sight to NORD
            // therefore has NORD under "Backsight" and under "Target", and a mix-up of the two
            // columns would show only in the sight to OST.
            EXPECT_EQ(row.at("Backsight"), "NORD") << options;
            sights.push_back(row.at("Target"));
        }
        std::sort(sights.begin(), sights.end());
        EXPECT_EQ(sights, (std::vector<std::string>{"NORD", "OST"})) << options;

        category = 2;
        view.SetColumns();
        view.Fill(true);
        std::vector<std::string> points;
        for (const auto& row : rowsByCaption(list)) {
            points.push_back(row.at("Point"));
            // The expected text goes through the same conversion as the cell, so the test does not
            // depend on the unit and the number of decimals set for heights.
            EXPECT_EQ(row.at("Geoid Height"), std::string(tConvert::Height(47.5).GetString())) << options;
            EXPECT_EQ(row.at("Std. Error"), std::string(tConvert::Height(0.05).GetString())) << options;
        }
        std::sort(points.begin(), points.end());
        EXPECT_EQ(points, (std::vector<std::string>{"NORD", "OST"})) << options;
    }
}

TEST_F(GroupDialogs, TheListsGeoidRowsComeLastWithoutAnObservationIndexInTheDefaultGroups)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    tObservationList list;
    list.Build(nullptr, nullptr, 0);
    // The project has two geoid heights, so more than two rows means that the list holds other
    // observations too and the order check has something to compare.
    ASSERT_GT(list.Count(), 2);
    tVarianceComponentGroupList& variances = network.VarianceGroupsAsTheyAre();
    int geoidRows = 0;
    bool geoidSeen = false;
    for (int i = 0; i < list.Count(); ++i) {
        tObservationListRow row;
        ASSERT_TRUE(list.Get(i, row));
        // For the rows before the geoid heights the list index and the observation index are the
        // same number. That holds only because no geoid row stands between them: one at index 3
        // would shift the rows after it by one.
        if (row.groupKind != 2) {
            EXPECT_FALSE(geoidSeen) << "row " << i << " after a geoid row";
            EXPECT_EQ(row.observation, i);
            continue;
        }
        geoidSeen = true;
        ++geoidRows;
        // A geoid row has no observation index, so code that uses `observation` as an index has to
        // test for -1 first.
        EXPECT_EQ(row.observation, -1) << i;
        EXPECT_EQ(row.varianceGroup, 0);
        EXPECT_EQ(row.parameterGroup, 0);
        EXPECT_EQ(row.varianceGroupName, variances.GroupName(2, 0));
        EXPECT_EQ(row.parameterGroupName, tParameterGroupList::DefaultGroupName(2));
        // `second` refers to the geoid height record and `first` to its point. There is no second
        // station, so `secondPoint` stays empty.
        EXPECT_EQ(row.second.TableType(), ttObservedGeoidHeight);
        EXPECT_EQ(row.first.TableType(), ttPoint);
        EXPECT_DOUBLE_EQ(row.firstValue, 47.5);
        EXPECT_DOUBLE_EQ(row.secondValue, 0.05);
        EXPECT_EQ(row.enabled, 0);
        EXPECT_TRUE(row.secondPoint.IsEmpty());
    }
    // Without this count the test would also pass if the list held no geoid row at all.
    EXPECT_EQ(geoidRows, 2);
}

TEST_F(GroupDialogs, TheTypeFlagsHideRowsByKind)
{
    // No network is made here. Passes judges a row by its fields and the flags, so rows filled in
    // by hand are enough.
    CListCtrl list;
    std::int32_t category = 0;
    tObservationListView view(&list, &category, 0);
    // Points into the view itself, so writing through it changes the filter at once. There are
    // nine flags: 0 to 3 belong to the vectors, 4 to 8 to the terrestrial observations, and the
    // geoid heights have none.
    std::int32_t* flags = view.FilterFlags();
    struct Case {
        int groupKind, kind, subKind;
        std::vector<int> needs;  // the flags whose clearing hides the row
    };
    // A row passes when all the flags it needs are on. {1, 6, 0, {5, 6, 8}} is hidden as soon as
    // flag 5, 6 or 8 is off, while flag 4 or 7 makes no difference to it. The geoid row at the end
    // needs no flag and is never hidden by one.
    const Case cases[] = {
        {0, 0, 0, {2}}, {0, 0, 1, {2}}, {0, 1, 0, {1}}, {0, 1, 1, {3}}, {0, 2, 2, {0}}, {0, 2, 1, {3}},
        {1, 1, 0, {5}}, {1, 2, 0, {8}}, {1, 3, 0, {6}}, {1, 4, 0, {5, 8}}, {1, 5, 0, {5, 6}},
        {1, 6, 0, {5, 6, 8}}, {1, 7, 0, {6, 8}}, {1, 8, 0, {4}}, {1, 9, 0, {7}}, {2, 0, 0, {}},
    };
    for (const Case& c : cases) {
        tObservationListRow row;
        row.groupKind = c.groupKind;
        row.kind = c.kind;
        row.subKind = c.subKind;
        for (int f = 0; f < 9; ++f) {
            // All flags go back to 1 before each step, so exactly one is off when the row is
            // tested and the effect belongs to that flag alone.
            std::fill(flags, flags + 9, 1);
            EXPECT_TRUE(view.Passes(row));
            flags[f] = 0;
            const bool needed = std::find(c.needs.begin(), c.needs.end(), f) != c.needs.end();
            EXPECT_EQ(view.Passes(row), !needed) << c.groupKind << "/" << c.kind << "/" << c.subKind << " flag " << f;
            // AnyFilterOff looks at the flags of the category asked for only. With flag 2 off it
            // is true for category 0 and false for 1 and 2.
            EXPECT_EQ(view.AnyFilterOff(0), f <= 3);
            EXPECT_EQ(view.AnyFilterOff(1), f >= 4);
            EXPECT_FALSE(view.AnyFilterOff(2));
        }
    }
    std::fill(flags, flags + 9, 1);
    // A terrestrial row whose kind is not in the table above is hidden even with every flag on.
    tObservationListRow unknown;
    unknown.groupKind = 1;
    unknown.kind = 0;
    EXPECT_FALSE(view.Passes(unknown));
    // The dialog's own test comes first.
    tObservationListRow gps;
    // The lambda captures nothing, so it converts to the plain function pointer the view takes.
    // The second argument is the context handed to it, which is not needed here.
    view.SetFilter([](void*, const tObservationListRow&) { return false; }, nullptr);
    EXPECT_FALSE(view.Passes(gps));
}

TEST_F(GroupDialogs, AfterARunTheListSortsLargestFirstAndKeepsEachCategorysLayout)
{
    // Seven vectors are turned by 5 arc-seconds and stretched by 10 ppm while the last one is
    // exact. They cannot all fit one network, so the residuals differ in size and there is an
    // order to check.
    MakeNetwork(5.0 / 3600 * kDeg, 1 + 10e-6);
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();

    CListCtrl list;
    std::int32_t category = 0;
    tObservationListView view(&list, &category, 0x19);
    view.BuildList();
    EXPECT_FALSE(IsNullDouble(view.Threshold()));
    view.SetColumns();
    view.Fill(true);
    ASSERT_EQ(list.GetItemCount(), 8);
    const int result = 6;
    // Ties the fixed column number to the layout: with options 0x19 the vectors' seventh column,
    // index 6, has key 13, the result. If a column is added before it, this line fails first.
    ASSERT_EQ(view.ColumnKey(result), 13);
    // After a run the default sort is the result, largest first. Before a run it is the
    // "Observation" column, as the first test shows.
    EXPECT_EQ(view.SortColumn(0), result);
    EXPECT_FALSE(view.Ascending(0));
    // Reads the control anew at each call, so it can be used after every click. The sign is
    // dropped because the list ranks by size: -3 stands next to 3.
    const auto sizes = [&] {
        std::vector<double> out;
        for (const auto& row : Items(list, view.List())) out.push_back(std::fabs(row.result));
        return out;
    };
    auto shown = sizes();
    // Read from the back the values rise, so from the front they fall.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    EXPECT_GT(shown.front(), shown.back());
    // A click on the result column reverses it; another column sorts ascending.
    view.OnColumnClick(result);
    shown = sizes();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // Column 2 is "From". A newly chosen column starts ascending, whatever the direction of the
    // one sorted before.
    view.OnColumnClick(2);
    EXPECT_TRUE(view.Ascending(0));
    std::vector<std::string> from;
    for (const auto& row : Items(list, view.List())) from.emplace_back(row.firstPoint.GetString());
    EXPECT_TRUE(std::is_sorted(from.begin(), from.end()));

    // The user's widths and order of the GPS columns come back after the terrestrial tab.
    list.SetColumnWidth(2, 123);
    // Gives the column at each display position: "From" (2) comes before "Observation" (1). The
    // list must name all seven columns of the layout.
    view.SetColumnOrder({0, 2, 1, 3, 4, 5, 6});
    category = 1;
    view.SetColumns();
    view.Fill(true);
    // The terrestrial layout has its own widths. Column 2 has 70 here, and the 123 set for the
    // vectors must not carry over.
    EXPECT_EQ(list.GetColumnWidth(2), 70);
    EXPECT_EQ(list.GetItemCount(), 2);
    category = 0;
    view.SetColumns();
    EXPECT_EQ(list.GetColumnWidth(2), 123);
    EXPECT_EQ(view.ColumnOrder(), (std::vector<int>{0, 2, 1, 3, 4, 5, 6}));
    // The list shows them in that order.
    std::vector<int> order(7);
    // Asks the control itself, since ColumnOrder above could give the remembered order without the
    // control showing it.
    ASSERT_TRUE(list.GetColumnOrderArray(order.data(), 7));
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3, 4, 5, 6}));
}

// ---- the observation categories

TEST_F(GroupDialogs, TheCategoryDialogOpensOnTheLastTabAndTheCheckBoxesFollowTheSelection)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    // The dialog opens on the category stored here. It stores the last shown tab on closing, so
    // the 1 written here has become 0 at the end of the first run.
    tProjCfg::Put(tString("Adjustment"), tString("Current Category"), 1);
    int tab = -1;
    // The script runs later, inside addin.Run, while the dialog is open. It may capture locals by
    // reference because Run returns before the test ends. A failed ASSERT leaves only the lambda
    // and not the test.
    frontEnd.Add([&](CWnd& w) {
        // The cast to a reference throws if the command opened another kind of dialog, so it
        // checks the type as well.
        auto& dialog = dynamic_cast<tObservationCategoryDlg&>(w);
        tab = dialog.Tabs().GetCurSel();
        dialog.Tabs().UserSelect(0);
        CListCtrl& list = dialog.List();
        ASSERT_EQ(list.GetItemCount(), 8);
        // Three rows selected and the second one's check box clicked: all three leave the adjustment.
        list.UserSelect(0);
        // With `true` the row is added to the selection, as with a held control key. Without it,
        // row 0 would lose its selection and the check box click below would reach fewer rows.
        list.UserSelect(1, true);
        list.UserSelect(2, true);
        list.UserCheck(1, false);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetItemState(i, LVIS_STATEIMAGEMASK), 0x1000u) << i;
        // The check box of an unselected row changes that row only.
        list.UserCheck(5, false);
        EXPECT_EQ(list.GetItemState(5, LVIS_STATEIMAGEMASK), 0x1000u);
        // Row 4 is the neighbour that was neither selected nor clicked, so it must still be
        // checked.
        EXPECT_EQ(list.GetItemState(4, LVIS_STATEIMAGEMASK), 0x2000u);
        // Each tab shows its category's picture.
        ASSERT_NE(dialog.Tabs().GetImageList(), nullptr);
        EXPECT_EQ(dialog.Tabs().GetImageList()->GetImageCount(), 3);
        for (int t = 0; t < 3; ++t) EXPECT_EQ(dialog.Tabs().GetItemImage(t), t);
        // The columns the user moved and widened on the GPS tab are so again after the terrestrial tab.
        const int columns = list.GetColumnCount();
        std::vector<int> moved(static_cast<std::size_t>(columns));
        // Starts from the plain order 0, 1, 2 and so on, then swaps two positions, because the
        // control takes a full permutation of its columns.
        for (int c = 0; c < columns; ++c) moved[static_cast<std::size_t>(c)] = c;
        std::swap(moved[1], moved[2]);
        list.UserReorderColumns(moved);
        list.UserResizeColumn(3, 111);
        dialog.Tabs().UserSelect(1);
        EXPECT_NE(list.GetColumnWidth(3), 111);
        dialog.Tabs().UserSelect(0);
        std::vector<int> shown(static_cast<std::size_t>(columns));
        ASSERT_TRUE(list.GetColumnOrderArray(shown.data(), columns));
        EXPECT_EQ(shown, moved);
        EXPECT_EQ(list.GetColumnWidth(3), 111);
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    addin.Run(tAdjustAddIn::kCategories);
    // `tab` started at -1, so a 1 also proves that the script ran.
    EXPECT_EQ(tab, 1);
    // Three selected rows and one single row make four. The eight vectors are the only rows
    // counted here; the sights and geoid heights are in other tables.
    EXPECT_EQ(One("SELECT COUNT(*) FROM [Point Obs Pair] WHERE fAdjustmentEnabled = 0"), "4");
    int stored = -1;
    ASSERT_TRUE(tProjCfg::Get(tString("Adjustment"), tString("Current Category"), stored));
    EXPECT_EQ(stored, 0);

    // Cancel writes nothing.
    frontEnd.Add([&](CWnd& w) {
        auto& dialog = dynamic_cast<tObservationCategoryDlg&>(w);
        dialog.List().UserCheck(6, false);
        dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    addin.Run(tAdjustAddIn::kCategories);
    EXPECT_EQ(One("SELECT COUNT(*) FROM [Point Obs Pair] WHERE fAdjustmentEnabled = 0"), "4");
}

TEST_F(GroupDialogs, ARemovedVectorLeavesTheListAndIsMarkedOnOK)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    // Every pop-up in this test is answered with "remove", unless it is greyed.
    frontEnd.choose = tObservationCategoryDlg::kRemove;
    // Both start at the failing value, so the test fails if the script stops before it reaches the
    // geoid tab.
    bool geoidMenu = true, geoidFilter = true;
    frontEnd.Add([&](CWnd& w) {
        auto& dialog = dynamic_cast<tObservationCategoryDlg&>(w);
        CListCtrl& list = dialog.List();
        // Two rows selected: remove is offered greyed.
        list.UserSelect(0);
        list.UserSelect(1, true);
        // The clicked row is part of the selection, so both rows stay selected. Remove works on a
        // single row, so it is greyed and the list still holds eight rows below.
        list.UserRightClick(1, POINT{40, 30});
        EXPECT_EQ(frontEnd.menus, 1);
        EXPECT_FALSE(frontEnd.enabled);
        // The menu opens at the click, on the screen.
        POINT clicked{40, 30};
        list.ClientToScreen(&clicked);
        EXPECT_EQ(frontEnd.at.x, clicked.x);
        EXPECT_EQ(frontEnd.at.y, clicked.y);
        // Makes sure that the window is not at the screen's origin. Otherwise client and screen
        // coordinates would be equal and the two checks above would prove nothing.
        EXPECT_NE(clicked.x, 40);
        EXPECT_EQ(list.GetItemCount(), 8);
        const int item = FindItem(list, dialog.View().List(), "NORD", "OST");
        ASSERT_GE(item, 0);
        // A right click on a row not selected selects it alone, and remove is offered.
        list.UserRightClick(item, POINT{10, 10});
        EXPECT_TRUE(frontEnd.enabled);
        // The row leaves the list at once, while the project is checked only after OK.
        EXPECT_EQ(list.GetItemCount(), 7);
        EXPECT_EQ(FindItem(list, dialog.View().List(), "NORD", "OST"), -1);
        // The geoid tab: no remove menu, no filter.
        dialog.Tabs().UserSelect(2);
        EXPECT_EQ(list.GetItemCount(), 2);
        list.UserRightClick(0, POINT{10, 10});
        // Two menus have opened so far, one greyed and one used. If the count is still 2 after
        // this click, the geoid tab opened none.
        geoidMenu = frontEnd.menus != 2;
        geoidFilter = dialog.GetDlgItem(tObservationCategoryDlg::kFilter)->IsWindowEnabled() != FALSE;
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // The list is read and written back under the wait cursor.
    int waits = 0;
    // The observer captures the local `waits`, so the one set before has to be put back after the
    // run. It is called with true and with false, and only true is counted.
    const win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool shown) { waits += shown ? 1 : 0; });
    addin.Run(tAdjustAddIn::kCategories);
    win::setWaitCursorObserver(before);
    EXPECT_GE(waits, 2);
    // Each wait cursor shown must have been taken back by the time the command returns.
    EXPECT_EQ(win::waitCursorCount(), 0);
    EXPECT_FALSE(geoidMenu);
    EXPECT_FALSE(geoidFilter);
    // vectors[4] is the vector from NORD to OST removed above. Its row stays in the table and only
    // its status changes to 1.
    EXPECT_EQ(Sql("SELECT p.ObservationStatus FROM [Point Obs Pair] p JOIN Vector v ON v.PointObsPairID = "
                  "p.PointObsPairID WHERE v.VectorID = " + std::to_string(vectors[4])),
              std::vector<std::string>{"1"});
    EXPECT_TRUE(network.Stale());
}

TEST_F(GroupDialogs, DroppingTheGeoidHeightsDeletesThemInOneUndoableStep)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    // Kind 3 is the entered scalar and 1 is no scaling. It is set to 3 beforehand so that the
    // return to 1 after the drop can be seen.
    network.Entry(2).weighting = 3;
    frontEnd.Add([&](CWnd& w) {
        auto& dialog = dynamic_cast<tObservationCategoryDlg&>(w);
        dialog.Tabs().UserSelect(2);
        EXPECT_TRUE(dialog.GetDlgItem(tObservationCategoryDlg::kDrop)->IsWindowEnabled());
        dialog.SendMessage(WM_COMMAND, tObservationCategoryDlg::kDrop, 0);
        EXPECT_EQ(dialog.List().GetItemCount(), 0);
        EXPECT_FALSE(dialog.GetDlgItem(tObservationCategoryDlg::kDrop)->IsWindowEnabled());
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    addin.Run(tAdjustAddIn::kCategories);
    EXPECT_EQ(One("SELECT COUNT(*) FROM [Observed Geoid Height]"), "0");
    EXPECT_EQ(network.Entry(2).weighting, 1);
    // A single Undo must bring back both heights, so the deletions have to belong to one step.
    project.Master().TheUndoManager()->Undo();
    EXPECT_EQ(One("SELECT COUNT(*) FROM [Observed Geoid Height]"), "2");
}

// ---- the group managers and members

TEST_F(GroupDialogs, NewThenCancelInTheMemberDialogKeepsTheGroupAndCancelSavesLikeOK)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    // Each flag starts at the opposite of what is expected, so a script that never ran cannot pass
    // the checks after the command.
    bool newOnGeoidDefault = true, deleteOnDefault = true, editOnDefault = false;
    frontEnd.Add([&](CWnd& w) {
        auto& dialog = dynamic_cast<tParameterGroupsDlg&>(w);
        EXPECT_EQ(dialog.List().GetCount(), 1);
        deleteOnDefault = dialog.GetDlgItem(tGroupsDlg::kDelete)->IsWindowEnabled() != FALSE;
        dialog.Tabs().UserSelect(2);
        newOnGeoidDefault = dialog.GetDlgItem(tGroupsDlg::kNew)->IsWindowEnabled() != FALSE;
        editOnDefault = dialog.GetDlgItem(tGroupsDlg::kEdit)->IsWindowEnabled() != FALSE;
        // An empty list disables every button.
        dialog.List().ResetContent();
        // The list was emptied behind the dialog's back, so the buttons have to be updated by
        // hand.
        dialog.UpdateButtons();
        EXPECT_FALSE(dialog.GetDlgItem(tGroupsDlg::kEdit)->IsWindowEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(tGroupsDlg::kNew)->IsWindowEnabled());
        // Changing the tab fills the list again, now with the vector groups. The count of 2 after
        // New is the default group and "Day 1".
        dialog.Tabs().UserSelect(0);
        // The name prompt, then the member dialog cancelled.
        frontEnd.Add([](CWnd& prompt) {
            prompt.SetDlgItemText(IDC_DESKTOP_TEXT_EDIT, "Day 1");
            prompt.SendMessage(WM_COMMAND, IDOK, 0);
        });
        // The name typed here is thrown away by Cancel, but the group made by the name prompt
        // stays under its first name.
        frontEnd.Add([](CWnd& members) {
            members.SetDlgItemText(tGroupEditDlg::kName, "Renamed");
            members.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        CListBox& list = dialog.List();
        list.SetCurSel(0);
        // SendMessage returns only after the prompt and the member dialog have closed, so both
        // scripts have to be queued before this line.
        dialog.SendMessage(WM_COMMAND, tGroupsDlg::kNew, 0);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(std::string(list.GetText(1).GetString()), "Day 1");
        // A group that is not yet saved has a negative temporary id. Item data is unsigned and as
        // wide as a pointer, so it is cut back to 32 signed bits before its sign can be tested.
        EXPECT_LT(static_cast<std::int32_t>(static_cast<std::intptr_t>(list.GetItemData(1))), 0);
        // The new group is added, not selected.
        EXPECT_EQ(list.GetCurSel(), 0);
        // An edited group is taken out and added again at the end, and selected there.
        const std::string first = list.GetText(0).GetString();
        const DWORD_PTR firstData = list.GetItemData(0);
        frontEnd.Add([](CWnd& members) { members.SendMessage(WM_COMMAND, IDOK, 0); });
        // Edit works on the selected entry, still the default group at 0. The list goes from
        // default, "Day 1" to "Day 1", default, and the item data moves with its entry.
        dialog.SendMessage(WM_COMMAND, tGroupsDlg::kEdit, 0);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(std::string(list.GetText(0).GetString()), "Day 1");
        EXPECT_EQ(std::string(list.GetText(1).GetString()), first);
        EXPECT_EQ(list.GetItemData(1), firstData);
        EXPECT_EQ(list.GetCurSel(), 1);
        dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    addin.Run(tAdjustAddIn::kParameterGroups);
    EXPECT_FALSE(deleteOnDefault);
    EXPECT_FALSE(newOnGeoidDefault);
    EXPECT_TRUE(editOnDefault);
    // The default groups are stored with an empty name, so this condition leaves only groups made
    // by the user. Group type 0 is that of the vectors.
    EXPECT_EQ(One("SELECT GroupType || '|' || Name FROM [Transformation Parameter Group] WHERE Name <> ''"), "0|Day 1");
    // One undo takes the whole close back.
    project.Master().TheUndoManager()->Undo();
    EXPECT_EQ(One("SELECT COUNT(*) FROM [Transformation Parameter Group] WHERE Name <> ''"), "0");
}

TEST_F(GroupDialogs, TheDefaultParameterGroupHoldsEveryObservationAndAUserGroupCannot)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    const long day = project.Execute("INSERT INTO [Transformation Parameter Group] (GroupType, Name, Parameter1, "
                                     "Parameter2, Parameter3, Parameter4, Parameter5, Parameter6, Parameter7, "
                                     "Parameter1State, Parameter2State, Parameter3State, Parameter4State, "
                                     "Parameter5State, Parameter6State, Parameter7State) VALUES (0, 'Day 1', 0, 0, 0, "
                                     "1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    project.Execute("UPDATE Vector SET TransformationParameterGroupID = " + std::to_string(day) +
                    " WHERE VectorID = " + std::to_string(vectors[0]));
    // The group and the vector were changed directly in the project, past the loaded network. It
    // has to be closed and built again before the dialogs can see the change.
    network.CloseNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    frontEnd.Add([&](CWnd& w) {
        auto& dialog = dynamic_cast<tParameterGroupsDlg&>(w);
        ASSERT_EQ(dialog.List().GetCount(), 2);
        // The default group: every vector a member, none to remove, no others to add.
        dialog.List().SetCurSel(0);
        frontEnd.Add([&](CWnd& m) {
            auto& members = dynamic_cast<tParameterGroupEditDlg&>(m);
            // One of the eight vectors belongs to "Day 1" and is listed here all the same.
            EXPECT_EQ(members.Members().GetItemCount(), 8);
            EXPECT_EQ(members.Others().GetItemCount(), 0);
            EXPECT_FALSE(members.Others().IsWindowEnabled());
            members.Members().UserSelect(0);
            EXPECT_FALSE(members.GetDlgItem(tGroupEditDlg::kRemove)->IsWindowEnabled());
            // In an ordinary group a double click moves the row to the other list. Here the count
            // must stay the same.
            members.Members().UserDoubleClick(0);
            EXPECT_EQ(members.Members().GetItemCount(), 8);
            // A held deflection of 100 degrees is refused: the dialog stays open on its value cell.
            members.Grid().SetValueText(2, tConvert::PreciseAngle(100 * kDeg).GetString());
            // The grid rows are numbered like the parameters, and the control text is the state:
            // "1" holds the entered value, "2" estimates it. Only a held value of 100 degrees runs
            // into the limit of 90.
            members.Grid().SetControlText(2, "1");
            members.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_EQ(prompter.LastText(), Format(LoadStr(2112), tConvert::PreciseAngle(-kDeg * 90).GetString(),
                                                  tConvert::PreciseAngle(kDeg * 90).GetString()));
            ROWCOL row = 0, col = 0;
            ASSERT_TRUE(members.Grid().GetCurrentCell(row, col));
            EXPECT_EQ(row, 2u);
            EXPECT_EQ(col, 1u);
            // The 100 degrees are still in the cell. Setting the parameter to estimated takes it
            // out of the range check, so the next OK goes through.
            members.Grid().SetControlText(2, "2");
            // Its values change: the height constant held at 0.25.
            members.Grid().SetValueText(7, tConvert::PreciseLength(0.25).GetString());
            members.Grid().SetControlText(7, "1");
            members.SendMessage(WM_COMMAND, IDOK, 0);
        });
        dialog.SendMessage(WM_COMMAND, tGroupsDlg::kEdit, 0);
        // Day 1 takes every vector: refused with 40274, the dialog stays open. (The edited
        // default group went to the end of the list: Day 1 is first now.)
        ASSERT_EQ(std::string(dialog.List().GetText(0).GetString()), "Day 1");
        dialog.List().SetCurSel(0);
        frontEnd.Add([&](CWnd& m) {
            auto& members = dynamic_cast<tParameterGroupEditDlg&>(m);
            EXPECT_EQ(members.Members().GetItemCount(), 1);
            EXPECT_EQ(members.Others().GetItemCount(), 7);
            // Item -1 stands for all items in a list view, so this selects the seven others at
            // once.
            members.Others().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
            members.SendMessage(WM_COMMAND, tGroupEditDlg::kAdd, 0);
            EXPECT_EQ(members.Members().GetItemCount(), 8);
            // Refused, so the dialog stays open and the script goes on with the same member lists.
            members.SendMessage(WM_COMMAND, IDOK, 0);
            EXPECT_EQ(prompter.LastText(), LoadStr(tParameterGroupEditDlg::kAllInOneGroup));
            // Emptied instead: its vector goes back to the default group with the default name.
            members.Members().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
            members.SendMessage(WM_COMMAND, tGroupEditDlg::kRemove, 0);
            EXPECT_EQ(members.Members().GetItemCount(), 0);
            members.SendMessage(WM_COMMAND, IDOK, 0);
        });
        dialog.SendMessage(WM_COMMAND, tGroupsDlg::kEdit, 0);
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    addin.Run(tAdjustAddIn::kParameterGroups);
    EXPECT_EQ(One("SELECT COUNT(*) FROM Vector WHERE TransformationParameterGroupID = 0"), "8");
    EXPECT_EQ(One("SELECT Parameter7 || '|' || Parameter7State FROM [Transformation Parameter Group] WHERE "
                  "GroupType = 0 AND Name = ''"),
              "0.25|1");
}

TEST_F(GroupDialogs, AGroupsMembersChosenInItsDialogEstimateItsRotationAndScale)
{
    // Two stations are held (0b101), which fixes the network's orientation and scale. The rotation
    // and scale of the group can then be estimated against them.
    const double rotation = 10.0 / 3600 * kDeg, scale = 1 + 20e-6;
    MakeNetwork(rotation, scale, 0b101);
    ASSERT_TRUE(network.EnsureBuilt());
    frontEnd.Add([&](CWnd& w) {
        auto& dialog = dynamic_cast<tParameterGroupsDlg&>(w);
        frontEnd.Add([](CWnd& prompt) {
            prompt.SetDlgItemText(IDC_DESKTOP_TEXT_EDIT, "Receiver 2, day 2");
            prompt.SendMessage(WM_COMMAND, IDOK, 0);
        });
        frontEnd.Add([&](CWnd& m) {
            auto& members = dynamic_cast<tParameterGroupEditDlg&>(m);
            EXPECT_EQ(std::string(members.Name().GetString()), "Receiver 2, day 2");
            // Every vector but the exact one, WEST to NORD.
            CListCtrl& others = members.Others();
            for (int i = 0; i < others.GetItemCount(); ++i) {
                tObservationListRow row;
                // The item data is an index into the dialog's own copy of the list, so the row has
                // to be read from there.
                ASSERT_TRUE(members.Copy().Get(static_cast<int>(others.GetItemData(i)), row));
                if (!(row.firstPoint == "WEST" && row.secondPoint == "NORD"))
                    others.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
            }
            members.SendMessage(WM_COMMAND, tGroupEditDlg::kAdd, 0);
            EXPECT_EQ(members.Members().GetItemCount(), 7);
            members.SetDlgItemText(tGroupEditDlg::kName, "Receiver 2");
            // The rotation and the network scale estimated.
            members.Grid().SetControlText(3, "2");
            // Rows 3 and 4 are Parameter3, the rotation, and Parameter4, the scale. Both are read
            // back after the adjustment.
            members.Grid().SetControlText(4, "2");
            members.SendMessage(WM_COMMAND, IDOK, 0);
        });
        dialog.SendMessage(WM_COMMAND, tGroupsDlg::kNew, 0);
        EXPECT_EQ(std::string(dialog.List().GetText(1).GetString()), "Receiver 2");
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    addin.Run(tAdjustAddIn::kParameterGroups);
    // The id is read after the save, because the group only had a temporary one while the dialog
    // was open.
    const std::string group = One("SELECT TransformationParameterGroupID FROM [Transformation Parameter Group] WHERE "
                                  "Name = 'Receiver 2'");
    EXPECT_EQ(One("SELECT COUNT(*) FROM Vector WHERE TransformationParameterGroupID = " + group), "7");

    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    tTransformationParameterGroupTbl row{};
    ASSERT_TRUE(network.ParameterGroupsAsTheyAre().GetGroup(std::stoi(group), 0, row));
    // In memory the rotation is in radians: 10 arc-seconds are about 4.85e-5, and the tolerance of
    // 1e-9 is about 0.0002 arc-seconds.
    EXPECT_NEAR(row.Parameter3, rotation, 1e-9);
    EXPECT_NEAR(row.Parameter4, scale, 1e-7);
    double r = 0, k = 0;
    ASSERT_EQ(std::sscanf(One("SELECT Parameter3 || '|' || Parameter4 FROM [Transformation Parameter Group] WHERE "
                              "TransformationParameterGroupID = " + group).c_str(),
                          "%lf|%lf", &r, &k),
              2);
    // The project stores the angle in degrees, so the expected value is 10 / 3600, about 0.00278.
    // The scale is a plain factor in both places.
    EXPECT_NEAR(r, rotation / kDeg, 1e-7);
    EXPECT_NEAR(k, scale, 1e-7);
}

TEST_F(GroupDialogs, AVarianceGroupsOtherObservationsFollowTheirOwnTypeFilter)
{
    MakeNetwork();
    ASSERT_TRUE(network.EnsureBuilt());
    frontEnd.Add([&](CWnd& w) {
        auto& dialog = dynamic_cast<tVarianceGroupsDlg&>(w);
        dialog.Tabs().UserSelect(1);
        ASSERT_EQ(dialog.List().GetCount(), 1);
        frontEnd.Add([](CWnd& prompt) {
            prompt.SetDlgItemText(IDC_DESKTOP_TEXT_EDIT, "Tripod");
            prompt.SendMessage(WM_COMMAND, IDOK, 0);
        });
        frontEnd.Add([&](CWnd& m) {
            auto& members = dynamic_cast<tVarianceGroupEditDlg&>(m);
            EXPECT_EQ(members.Others().GetItemCount(), 2);
            // A double click moves the sight to the members and leaves one other sight, which the
            // filter below then hides.
            members.Others().UserDoubleClick(0);
            EXPECT_EQ(members.Members().GetItemCount(), 1);
            // The filter: horizontal directions off hides the other sight from the others only.
            frontEnd.Add([](CWnd& filter) {
                auto* box = dynamic_cast<CButton*>(filter.GetDlgItem(4156));
                ASSERT_NE(box, nullptr);
                box->SetCheck(BST_UNCHECKED);
                filter.SendMessage(WM_COMMAND, IDOK, 0);
            });
            members.SendMessage(WM_COMMAND, tGroupEditDlg::kFilter, 0);
            EXPECT_EQ(members.Others().GetItemCount(), 0);
            EXPECT_EQ(members.Members().GetItemCount(), 1);
            EXPECT_TRUE(members.GetDlgItem(tGroupEditDlg::kIndicator)->IsWindowVisible());
            // All on again through the filter's button.
            frontEnd.Add([](CWnd& filter) {
                // The filter dialog opens with the flags left by the first visit, so one button is
                // enough to undo that change.
                filter.SendMessage(WM_COMMAND, tObservationTypeFilterDlg::kAllOn, 0);
                filter.SendMessage(WM_COMMAND, IDOK, 0);
            });
            members.SendMessage(WM_COMMAND, tGroupEditDlg::kFilter, 0);
            EXPECT_EQ(members.Others().GetItemCount(), 1);
            EXPECT_FALSE(members.GetDlgItem(tGroupEditDlg::kIndicator)->IsWindowVisible());
            members.SendMessage(WM_COMMAND, IDOK, 0);
        });
        dialog.SendMessage(WM_COMMAND, tGroupsDlg::kNew, 0);
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    addin.Run(tAdjustAddIn::kVarianceGroups);
    const std::string group = One("SELECT VarianceComponentGroupID FROM [Variance Component Group] WHERE Name = 'Tripod'");
    // The sight that was hidden and shown again was never moved, so it stays in the default group
    // and the count is 1.
    EXPECT_EQ(One("SELECT COUNT(*) FROM [Terrestrial Observation] WHERE VarianceComponentGroupID = " + group), "1");
}

TEST_F(GroupDialogs, TheFilterDialogsWorkOnACopy)
{
    std::int32_t flags[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    frontEnd.Add([](CWnd& filter) {
        filter.SendMessage(WM_COMMAND, tObservationTypeFilterDlg::kAllOff, 0);
        filter.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel after "all off" returns false and leaves the caller's nine flags as they were.
    EXPECT_FALSE(tObservationTypeFilterDlg::Run(1, flags));
    EXPECT_EQ(std::count(flags, flags + 9, 1), 9);
    frontEnd.Add([](CWnd& filter) {
        dynamic_cast<CButton*>(filter.GetDlgItem(4008))->SetCheck(BST_UNCHECKED);
        filter.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(tObservationTypeFilterDlg::Run(0, flags));
    EXPECT_EQ(std::vector<std::int32_t>(flags, flags + 9), (std::vector<std::int32_t>{1, 1, 0, 1, 1, 1, 1, 1, 1}));
    // The geoid heights have no type flags. Run returns false although no script is queued for a
    // dialog, and the next line shows that the two scripts above were both used.
    EXPECT_FALSE(tObservationTypeFilterDlg::Run(2, flags));
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

// ---- the weighting strategy

namespace {

using Weighting = tWeightingStrategyDlg;

// The user picks a radio button of one of the two groups.
void Pick(CWnd& dialog, int id)
{
    // Finds out which of the two radio groups the button belongs to, so that a pick in one group
    // leaves the choice in the other alone.
    const bool strategy = id == Weighting::kOneScalar || id == Weighting::kPerObservation || id == Weighting::kPerGroup;
    const int strategies[] = {Weighting::kOneScalar, Weighting::kPerObservation, Weighting::kPerGroup};
    const int kinds[] = {Weighting::kNoScaling, Weighting::kEstimated, Weighting::kEntered, Weighting::kRepeated};
    for (int other : strategy ? std::vector<int>(strategies, strategies + 3) : std::vector<int>(kinds, kinds + 4))
        dialog.CheckDlgButton(other, other == id ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sets the mark but sends no notification, so the click is sent separately.
    // Without it the dialog would not react to the new choice.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

bool On(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
bool Checked(CWnd& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }

std::string ScalarText(CWnd& dialog)
{
    CString text;
    dialog.GetDlgItem(Weighting::kScalar)->GetWindowText(text);
    return text.GetString();
}

// The text expected when a scalar is out of range: the message with its lower and upper limit
// filled in.
std::string Range() { return Format(LoadStr(2112), "0.01", "10000.00"); }

}  // namespace

TEST_F(GroupDialogs, WeightingChoicesFollowTheTabTheStrategyAndTheKind)
{
    MakeNetwork(5.0 / 3600 * kDeg, 1 + 10e-6);
    // The adjustment has to run first, since it gives the estimated scalar that is taken over
    // further down.
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    tProjCfg::Put(tString("Adjustment"), tString("Current Category"), 0);
    // A copy and not a reference, so the comparison after the dialog is made with the old
    // settings.
    const tAdjustWeightingEntry before = network.Entry(0);
    frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tWeightingStrategyDlg&>(w);
        EXPECT_EQ(d.Tabs().GetCurSel(), 0);
        Pick(d, Weighting::kOneScalar);
        Pick(d, Weighting::kEntered);
        EXPECT_TRUE(On(d, Weighting::kScalar));
        EXPECT_TRUE(On(d, Weighting::kApply));
        EXPECT_FALSE(On(d, Weighting::kTakeOver));
        // One scalar per observation takes no entered or repeated scalar: the kind falls back to 1.
        Pick(d, Weighting::kPerObservation);
        EXPECT_TRUE(Checked(d, Weighting::kNoScaling));
        EXPECT_FALSE(On(d, Weighting::kEntered));
        EXPECT_FALSE(On(d, Weighting::kRepeated));
        EXPECT_FALSE(On(d, Weighting::kScalar));
        Pick(d, Weighting::kEstimated);
        EXPECT_FALSE(On(d, Weighting::kTakeOver)) << "no estimates to take per observation";
        // With one scalar for the category the estimate of the adjustment is taken over as entered.
        Pick(d, Weighting::kOneScalar);
        ASSERT_TRUE(On(d, Weighting::kTakeOver));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(Weighting::kTakeOver, BN_CLICKED), 0);
        EXPECT_TRUE(Checked(d, Weighting::kEntered));
        const double taken = tConvert::Double(tString(ScalarText(d).c_str()));
        EXPECT_GE(taken, 0.01);
        EXPECT_LE(taken, 10000);
        // A scalar of 1 would change nothing and could not be told from an empty take-over. The
        // distorted vectors give another value.
        EXPECT_NE(taken, 1.0) << ScalarText(d);
        // The geoid tab has no scalar per group and no repetition; the GPS tab alone has one per
        // observation.
        d.Tabs().UserSelect(2);
        EXPECT_EQ(d.Category(), 2);
        EXPECT_FALSE(On(d, Weighting::kPerGroup));
        EXPECT_FALSE(On(d, Weighting::kRepeated));
        EXPECT_FALSE(On(d, Weighting::kPerObservation));
        EXPECT_FALSE(On(d, Weighting::kFilter));
        d.Tabs().UserSelect(1);
        EXPECT_TRUE(On(d, Weighting::kPerGroup));
        EXPECT_FALSE(On(d, Weighting::kPerObservation));
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    addin.Run(tAdjustAddIn::kWeighting);
    EXPECT_EQ(frontEnd.Remaining(), 0);
    // Cancel writes nothing; the tab shown last is kept.
    EXPECT_EQ(network.Entry(0).strategy, before.strategy);
    EXPECT_EQ(network.Entry(0).weighting, before.weighting);
    int stored = -1;
    ASSERT_TRUE(tProjCfg::Get(tString("Adjustment"), tString("Current Category"), stored));
    EXPECT_EQ(stored, 1);
}

TEST_F(GroupDialogs, WeightingScalarsOutsideTheirRangeAreRefused)
{
    MakeNetwork(5.0 / 3600 * kDeg, 1 + 10e-6);
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    tProjCfg::Put(tString("Adjustment"), tString("Current Category"), 0);
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Both limits belong to the range: 0.01 and 10000 are accepted, 0.005 is not.
    for (const Case& c : {Case{"0.005", false}, Case{"0.01", true}, Case{"10000", true}}) {
        bool refused = false;
        frontEnd.Add([&](CWnd& w) {
            Pick(w, Weighting::kOneScalar);
            Pick(w, Weighting::kEntered);
            w.GetDlgItem(Weighting::kScalar)->SetWindowText(c.typed);
            // Messages pile up over the cases, so a refusal is recognised by a higher count and
            // not by the last text, which may come from an earlier case.
            const std::size_t shown = prompter.Prompts().size();
            w.SendMessage(WM_COMMAND, IDOK, 0);
            refused = prompter.Prompts().size() > shown;
            if (refused) {
                EXPECT_EQ(prompter.LastText(), Range()) << c.typed;
                // A refused OK leaves the dialog open, so the script has to close it before the
                // next case.
                w.SendMessage(WM_COMMAND, IDCANCEL, 0);
            }
        });
        addin.Run(tAdjustAddIn::kWeighting);
        EXPECT_EQ(refused, !c.accepted) << c.typed << ": " << prompter.LastText();
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(network.GroupWeight(0).GlobalWeight(), tConvert::Double(tString(c.typed))) << c.typed;
            EXPECT_EQ(network.Entry(0).weighting, 3) << c.typed;
        }
    }

    // Per group with entered scalars: 20000 in the grid blocks the tab, the radio buttons and OK.
    // The vectors in a group of their own, which the engine holds after the next build.
    const long group = project.Execute("INSERT INTO [Variance Component Group] (GroupType, Name) VALUES (0, 'Crew A')");
    project.Execute("UPDATE Vector SET VarianceComponentGroupID = " + std::to_string(group));
    network.CloseNetwork();
    // The group was written past the network, so the network is closed and marked out of date. The
    // next run then loads the vectors with their new group.
    network.Invalidate();
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tWeightingStrategyDlg&>(w);
        Pick(d, Weighting::kPerGroup);
        Pick(d, Weighting::kEntered);
        ASSERT_GE(d.Grid().GetRowCount(), 1u);
        d.Grid().SetValueRange(CGXRange(1, 1), "20000");
        // The tab change checks the grid first. With 20000 above the limit of 10000 the GPS tab
        // stays in front and the message comes up.
        d.Tabs().UserSelect(1);
        EXPECT_EQ(d.Tabs().GetCurSel(), 0);
        EXPECT_EQ(prompter.LastText(), Range());
        Pick(d, Weighting::kOneScalar);
        EXPECT_TRUE(Checked(d, Weighting::kPerGroup)) << "the click is undone";
        const std::size_t shown = prompter.Prompts().size();
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_GT(prompter.Prompts().size(), shown);
        EXPECT_EQ(prompter.LastText(), Range());
        d.Grid().SetValueRange(CGXRange(1, 1), "abc");
        int row = 0;
        // Text that is not a number gets a message of its own, not the one for the range. The row
        // at fault comes back through the argument.
        EXPECT_FALSE(d.ValidateGrid(row));
        EXPECT_EQ(row, 1);
        EXPECT_EQ(prompter.LastText(), std::string(LoadStr(40073)));
        // With a valid scalar the same OK goes through and the settings are stored.
        d.Grid().SetValueRange(CGXRange(1, 1), "2.5");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    addin.Run(tAdjustAddIn::kWeighting);
    EXPECT_EQ(network.Entry(0).strategy, 3);
    EXPECT_EQ(network.Entry(0).weighting, 3);
}

TEST_F(GroupDialogs, WeightingOKHandsTheEngineTheSettingsOnlyWhenTheyChanged)
{
    MakeNetwork(5.0 / 3600 * kDeg, 1 + 10e-6);
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    tProjCfg::Put(tString("Adjustment"), tString("Current Category"), 0);
    // The engine's record of the GPS category given a mark only a call of SetControls replaces.
    const auto engineKind = [&] {
        unsigned char record[104] = {};
        EXPECT_EQ(network.GetWeightingStrategy(1, 0, record), 0);
        std::int32_t kind = 0;
        std::memcpy(&kind, record + 4, sizeof kind);
        return kind;
    };
    // Reads the whole record, changes the kind alone and writes it back, so the engine's other
    // settings stay as they are.
    const auto markEngine = [&](std::int32_t kind) {
        unsigned char record[104] = {};
        ASSERT_EQ(network.GetWeightingStrategy(1, 0, record), 0);
        std::memcpy(record + 4, &kind, sizeof kind);
        network.SetWeightingStrategy(0, record);
        ASSERT_EQ(engineKind(), kind);
    };
    ASSERT_EQ(network.Entry(0).weighting, 1);
    // The network's entry says 1 and the engine now says 2. If OK passed the unchanged settings
    // on, the engine would be back at 1.
    markEngine(2);
    frontEnd.Add([&](CWnd& w) { w.SendMessage(WM_COMMAND, IDOK, 0); });
    addin.Run(tAdjustAddIn::kWeighting);
    EXPECT_EQ(engineKind(), 2) << "nothing changed: the engine was not called";

    // An entered scalar for the category: the engine's record follows the network's entry.
    frontEnd.Add([&](CWnd& w) {
        Pick(w, Weighting::kOneScalar);
        Pick(w, Weighting::kEntered);
        w.GetDlgItem(Weighting::kScalar)->SetWindowText("2.5");
        w.SendMessage(WM_COMMAND, IDOK, 0);
    });
    addin.Run(tAdjustAddIn::kWeighting);
    EXPECT_EQ(network.Entry(0).weighting, 3);
    // The mark 2 has been replaced by 3, so this time the settings reached the engine.
    EXPECT_EQ(engineKind(), 3);
}

}  // namespace group_dialogs_test
