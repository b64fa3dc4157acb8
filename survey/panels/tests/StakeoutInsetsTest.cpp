// The stake-out and station-and-offset sheets over a small project whose stake-outs are written by
// the stake-out writer: which insets each stake-out gets, the delta inset's display forms, the
// road controls, the story board's rows and pages, and the station-and-offset insets.
#include "platform/mfc/TempHeap.h"
#include "survey/panels/tStakeOutWriter.h"
#include "survey/panels/tStakeoutInsets.h"
#include "survey/panels/tStationAndOffsetInsets.h"

#include "survey/panels/tests/CoordinateInsetsSupport.h"

#include "framework/app/tCompactToolBar.h"
#include "engine/access/tAccessTable.h"
#include "engine/settings/tProjCfg.h"
#include "survey/dcimport/tSDRRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace stakeout_insets_test {

using coordinate_insets_test::InsetProject;

// Tests add points to a new project, write stake-out runs for them with Stake, build a sheet for
// one point and call AddInsets before looking at its panels. Open then reloads one panel and
// creates its window in the host, after which its controls can be read by their ids. The display
// form and the order of northings and eastings live in settings outside the sheets, so their
// values carry over from one sheet to the next. A window a test opens is destroyed again before
// its sheet goes out of scope.
template <class R>
R* Make()
{
    return new R;
}

class StakeoutInsetsTest : public ::testing::Test {
protected:
    // Writes one stake-out run for the point.
    void Stake(long point, std::vector<tSDR_BaseRecord*> records)
    {
        // Each call is one run with its own writer, with no point converter and no set of added
        // points. The records keep the order of the vector.
        tStakeOutWriter writer;
        tStakeOutList list;
        for (tSDR_BaseRecord* r : records) list.Add(r);
        list.Write(point, &writer, nullptr, nullptr);
    }
    // The builders return records made with new and pass them on to the list in Stake. Most values
    // are fixed, and only those that a test varies are parameters.
    static tSDR_BaseRecord* DesignPoint(const char* name, int type = 1)
    {
        auto* r = new tSDRRecordCodeA0;
        r->text1 = name;
        r->digit1 = static_cast<std::int8_t>(type);
        return r;
    }
    // The tests use type 5 for a plain line and 17 for the runs that also carry a road.
    static tSDR_BaseRecord* Line(int type, double station, double offset)
    {
        auto* r = new tSDRRecordCodeA1;
        r->text1 = "CL";
        r->digit1 = static_cast<std::int8_t>(type);
        r->distance1 = station;
        r->distance2 = offset;
        r->distance3 = 0.1;
        return r;
    }
    static tSDR_BaseRecord* Deltas(double north, double east)
    {
        auto* r = new tSDRRecordCodeA5;
        r->distance1 = north;
        r->distance2 = east;
        r->distance3 = 0.05;
        return r;
    }
    // The two line deltas differ in size and sign, so a swap of the two fields would show up in
    // the texts "0.500" and "-0.250".
    static tSDR_BaseRecord* LineDeltas()
    {
        auto* r = new tSDRRecordCodeA7;
        r->distance1 = 0.5;
        r->distance2 = -0.25;
        r->distance3 = 0.1;
        return r;
    }
    static tSDR_BaseRecord* Road()
    {
        auto* r = new tSDRRecordCodeA4;
        r->text1 = "Main road";
        r->grade1 = 2;
        r->distance1 = 0;
        r->distance2 = 0.1;
        r->distance3 = 0.2;
        return r;
    }
    static tSDR_BaseRecord* CatchPoint()
    {
        auto* r = new tSDRRecordCodeB0;
        r->distance2 = 3;
        r->distance3 = 10;
        return r;
    }
    static tSDR_BaseRecord* Surface()
    {
        auto* r = new tSDRRecordCodeA2;
        r->text1 = "Ground";
        r->distance1 = 0.2;
        return r;
    }
    // The name carries the index, so the text of a row tells which element it shows.
    static tSDR_BaseRecord* Element(int i)
    {
        auto* r = new tSDRRecordCodeD1;
        r->text1 = ("E" + std::to_string(i)).c_str();
        r->distance1 = 0.01 * i;
        r->distance2 = 0.02 * i;
        return r;
    }
    // Lists the panels in sheet order, so a comparison checks both which insets exist and where
    // they stand. AddInsets must have run before.
    static std::vector<std::string> Classes(tInsetSheet& sheet)
    {
        std::vector<std::string> names;
        for (int i = 0; i < sheet.PanelCount(); ++i) names.push_back(sheet.Panel(i)->GetRuntimeClass()->m_lpszClassName);
        return names;
    }
    template <class Inset>
    Inset* Open(tInsetSheet& sheet, int index)
    {
        // The cast is not checked at run time: the caller must know which class stands at the
        // index.
        auto* inset = static_cast<Inset*>(sheet.Panel(index));
        // The data is loaded before the window is created. These are EXPECT checks because gtest's
        // ASSERT macros can be used only in functions that return void.
        EXPECT_EQ(inset->ReloadData(), 1);
        EXPECT_TRUE(inset->CreatePanel(&env.host));
        // IsWindowVisible is true only when the parents are visible too, so without this the
        // checks on single controls would report them all as hidden.
        inset->ShowWindow(SW_SHOW);
        return inset;
    }
    std::string Text(tPanel& inset, int id) { return std::string(inset.GetDlgItem(id)->GetWindowTextString().GetString()); }

    // Must stay above project, which is a reference into it: members are initialised in the order
    // of their declaration.
    InsetProject env;
    RecomputeTestProject& project = env.project;
};

TEST_F(StakeoutInsetsTest, EachKindOfStakeOutGetsItsInsets)
{
    const long design = project.AddPoint("D1");
    const long staked = project.AddPoint("S1");
    const long onLine = project.AddPoint("S2");
    const long onRoad = project.AddPoint("S3");
    const long onSurface = project.AddPoint("S4");
    Stake(staked, {DesignPoint("D1"), Deltas(3, 4)});
    Stake(onLine, {Line(5, 100, 2), LineDeltas(), Deltas(1, 1)});
    // Each extra kind of record brings one more inset: the line its design, "B0" the catch point,
    // and the elements the story board. Two elements still share one story board.
    Stake(onRoad, {Line(17, 200, 0), Road(), Deltas(1, 2), CatchPoint(), Element(1), Element(2)});
    Stake(onSurface, {Surface(), Make<tSDRRecordCodeA8>()});
    struct Case {
        long point;
        std::vector<std::string> insets;
    } cases[] = {
        {staked, {"tStakedDeltaInset"}},
        {design, {"tStakedDeltaInset"}},  // the design point shows the stake-out too
        {onLine, {"tStakedDeltaInset", "tLinearDesignInset"}},
        {onRoad, {"tStakedDeltaInset", "tLinearDesignInset", "tCatchPointDesignInset", "tStoryBoardInset"}},
        {onSurface, {"tDTMInset"}},
    };
    // Serves is asked without building a sheet, so it has to agree with what AddInsets then finds.
    for (const Case& c : cases) {
        EXPECT_TRUE(tStakeoutInsetSheet::Serves(c.point)) << c.point;
        tStakeoutInsetSheet sheet(tRecordHandle(ttPoint, c.point));
        sheet.AddInsets();
        EXPECT_EQ(Classes(sheet), c.insets) << c.point;
    }
    // A point without any stake-out gets no sheet at all.
    EXPECT_FALSE(tStakeoutInsetSheet::Serves(project.AddPoint("none")));

    // The design point's inset names both points in its caption.
    tStakeoutInsetSheet sheet(tRecordHandle(ttPoint, design));
    sheet.AddInsets();
    // The caption names the staked point first, although this sheet was opened for the design
    // point.
    EXPECT_EQ(std::string(sheet.Panel(0)->Caption().GetString()), "Staked deltas: S1 staked against D1");
}

TEST_F(StakeoutInsetsTest, TheRoadControlsShowOnlyWithARoad)
{
    const long onLine = project.AddPoint("S2");
    const long onRoad = project.AddPoint("S3");
    Stake(onLine, {Line(5, 100, 2), LineDeltas(), Deltas(1, 1)});
    Stake(onRoad, {Line(17, 200, 0), Road(), Deltas(1, 2)});
    for (long point : {onLine, onRoad}) {
        tStakeoutInsetSheet sheet(tRecordHandle(ttPoint, point));
        sheet.AddInsets();
        // Index 1 is the line design, behind the delta inset, for both points: neither run has a
        // catch point or elements that would add further panels.
        auto* inset = Open<tLinearDesignInset>(sheet, 1);
        const bool road = point == onRoad;
        for (int id : {7578, 7579, 7580, 7581, 7596, 7597, 7598, 7599})
            EXPECT_EQ(inset->GetDlgItem(id)->IsWindowVisible() != 0, road) << id;
        EXPECT_EQ(Text(*inset, 1006), "CL");
        if (road) {
            EXPECT_EQ(Text(*inset, 7580), "Main road");
            // The expected text is loaded from the string table, so the test does not depend on
            // its wording.
            EXPECT_EQ(Text(*inset, 7581), LoadStr(59427));
        }
        inset->DestroyWindow();
    }
}

TEST_F(StakeoutInsetsTest, TheDeltaInsetOffersTheLineFormOnlyWithLineDeltas)
{
    const long staked = project.AddPoint("S1");
    const long onLine = project.AddPoint("S2");
    project.AddPoint("D1");
    Stake(staked, {DesignPoint("D1", 25), Deltas(3, 4)});
    Stake(onLine, {Line(5, 100, 2), LineDeltas(), Deltas(1, 1)});
    // Asks for the line form, mode 2. The point staked against D1 has no line deltas and falls
    // back to mode 0, while the other one keeps 2. The setting must survive the first case for the
    // second to see it.
    tProjCfg::Put("Stake Out", "Display Polar Deltas", 2);
    struct Case {
        long point;
        bool line;
        int mode;
        const char* labels[2];
    } cases[] = {{staked, false, 0, {"Azimuth:", "Distance:"}}, {onLine, true, 2, {"Along line:", "Across line:"}}};
    for (const Case& c : cases) {
        tStakeoutInsetSheet sheet(tRecordHandle(ttPoint, c.point));
        sheet.AddInsets();
        auto* inset = Open<tStakedDeltaInset>(sheet, 0);
        EXPECT_EQ(inset->GetDlgItem(7626)->IsWindowVisible() != 0, c.line);
        EXPECT_EQ(inset->DisplayMode(), c.mode);
        EXPECT_EQ(Text(*inset, 7604), c.labels[0]);
        EXPECT_EQ(Text(*inset, 7605), c.labels[1]);
        if (c.line) {
            EXPECT_EQ(Text(*inset, 7570), "0.500");
            EXPECT_EQ(Text(*inset, 7571), "-0.250");
        }
        inset->DestroyWindow();
    }
    // Stake type 25 is shown as type 0.
    tStakeoutInsetSheet sheet(tRecordHandle(ttPoint, staked));
    sheet.AddInsets();
    auto* inset = Open<tStakedDeltaInset>(sheet, 0);
    // The control shows the string for type 0, although the run was written with 25.
    EXPECT_EQ(Text(*inset, 7574), LoadStr(61321));
    // The grid form is chosen and kept in the project settings; its labels follow the order of
    // northings and eastings.
    tDisplaySettings* settings = tDisplaySettings::Global();
    ASSERT_NE(settings, nullptr);
    // Called without an argument it returns the current order, which is put back further down
    // because the settings object is shared.
    const int eastFirst = settings->PutEastBeforeNorth();
    // SetCheck neither clears the other button of a group nor sends a click, so both buttons are
    // set here and OnDisplayMode is called directly.
    static_cast<CButton*>(inset->GetDlgItem(7602))->SetCheck(0);
    static_cast<CButton*>(inset->GetDlgItem(7603))->SetCheck(1);
    // Both orders are tried in the same window: the mode stays 1 and only the two labels change
    // places.
    for (int east : {0, 1}) {
        settings->PutEastBeforeNorth(east);
        inset->OnDisplayMode();
        EXPECT_EQ(inset->DisplayMode(), 1);
        EXPECT_EQ(Text(*inset, 7604), east ? "East delta:" : "North delta:");
        EXPECT_EQ(Text(*inset, 7605), east ? "North delta:" : "East delta:");
    }
    settings->PutEastBeforeNorth(eastFirst);
    EXPECT_EQ(inset->SaveData(), 1);
    // Starts at a value that is no display mode, so a read that left it alone could not pass for
    // the stored 1.
    int stored = -1;
    ASSERT_EQ(tProjCfg::Get("Stake Out", "Display Polar Deltas", stored), 1);
    EXPECT_EQ(stored, 1);
    inset->DestroyWindow();
}

TEST_F(StakeoutInsetsTest, ALongStoryBoardPagesAndAShortOneDoesNot)
{
    const long shortBoard = project.AddPoint("S1");
    const long longBoard = project.AddPoint("S2");
    Stake(shortBoard, {Line(5, 100, 2), Deltas(1, 1), Element(1), Element(2)});
    std::vector<tSDR_BaseRecord*> many{Line(5, 200, 2), Deltas(1, 2)};
    // The elements run from E0 to E19, whereas the short board starts at E1.
    for (int i = 0; i < 20; ++i) many.push_back(Element(i));
    Stake(longBoard, many);
    for (long point : {shortBoard, longBoard}) {
        tStakeoutInsetSheet sheet(tRecordHandle(ttPoint, point));
        sheet.AddInsets();
        // The story board comes last in the sheet. This stops the test before the unchecked cast
        // in Open could be applied to a panel of another class.
        ASSERT_EQ(Classes(sheet).back(), "tStoryBoardInset");
        auto* board = Open<tStoryBoardInset>(sheet, sheet.PanelCount() - 1);
        board->ReloadUI();
        // FALSE moves the values from the panel's members into the controls, so the texts can be
        // read below.
        board->UpdateData(FALSE);
        const int rows = point == shortBoard ? 2 : 20;
        EXPECT_EQ(board->ControlRows(), rows);
        // Control ids start at 90000 with three to a row. The last of 20 rows begins at 90000 + 3
        // * 19 = 90057 and shows E19; the second row of the short board begins at 90003 and shows
        // E2.
        EXPECT_EQ(Text(*board, 90000 + 3 * (rows - 1)), "E" + std::to_string(point == shortBoard ? 2 : 19));
        tCompactToolBar toolbar;
        board->SetupToolbar(toolbar);
        if (point == shortBoard) {
            // A board that fits its window offers no paging buttons.
            EXPECT_EQ(toolbar.GetCount(), 0);
        } else {
            ASSERT_EQ(toolbar.GetCount(), 2);
            EXPECT_EQ(board->EnableToolbarCommand(ID_STAKEOUT_PAGE_DOWN), 1);
            EXPECT_EQ(board->EnableToolbarCommand(ID_STAKEOUT_PAGE_UP), 0);
            CRect before;
            board->GetDlgItem(90000)->GetWindowRect(&before);
            board->DoToolbarCommand(toolbar, ID_STAKEOUT_PAGE_DOWN);
            CRect after;
            board->GetDlgItem(90000)->GetWindowRect(&after);
            // Paging down moves the row controls up on the screen by exactly the scroll position,
            // so the first row's top gets smaller by that amount.
            EXPECT_EQ(before.top - after.top, board->ScrollPosition());
            EXPECT_GT(board->ScrollPosition(), 0);
            EXPECT_EQ(board->EnableToolbarCommand(ID_STAKEOUT_PAGE_UP), 1);
            while (board->EnableToolbarCommand(ID_STAKEOUT_PAGE_DOWN)) board->DoToolbarCommand(toolbar, ID_STAKEOUT_PAGE_DOWN);
            // The last page stops where the bottom of the content meets the bottom of the window,
            // even if that makes the last step shorter than a full page.
            EXPECT_EQ(board->ScrollPosition() + board->WindowHeight(), board->FullHeight());
            board->DoToolbarCommand(toolbar, ID_STAKEOUT_PAGE_UP);
            while (board->EnableToolbarCommand(ID_STAKEOUT_PAGE_UP)) board->DoToolbarCommand(toolbar, ID_STAKEOUT_PAGE_UP);
            board->GetDlgItem(90000)->GetWindowRect(&after);
            // Back at the top the first row must stand exactly where it began, so no offset may
            // build up over the steps down and up.
            EXPECT_EQ(after.top, before.top);
        }
        board->DestroyWindow();
        // The panel object outlives its window and is still asked here: once the window is gone it
        // must no longer count its row controls as created.
        EXPECT_FALSE(board->ControlsCreated());
    }
}

TEST_F(StakeoutInsetsTest, StationAndOffsetRowsEachGetAnInsetBehindOneGotoButton)
{
    const long point = project.AddPoint("P1");
    const long none = project.AddPoint("P2");
    // 1e308 stands for a null station, and the third inset must show it as the null text.
    const double stations[] = {10, 20, 1e308};
    for (double station : stations) {
        tStationAndOffsetTbl row{};
        row.PointID = static_cast<std::int32_t>(point);
        std::strcpy(row.LineName, station == 20 ? "" : "CL");
        row.Station = station;
        row.Offset = 1.5;
        row.DeltaElevation = 1e308;
        // The insets are opened by index below, so a row that could not be added ends the test
        // here.
        ASSERT_NE(tAccessTable(ttStationAndOffset).Append(&row), 0);
    }
    EXPECT_FALSE(tStationAndOffsetInsetSheet::Serves(none));
    ASSERT_TRUE(tStationAndOffsetInsetSheet::Serves(point));
    tStationAndOffsetInsetSheet sheet(tRecordHandle(ttPoint, point));
    EXPECT_EQ(std::string(sheet.Caption().GetString()), "Station and offset");
    sheet.AddInsets();
    ASSERT_EQ(Classes(sheet), std::vector<std::string>(3, "tStationAndOffsetInset"));
    // The text for null values is a display setting, so it is read from there and not written out.
    const std::string null = tDisplaySettings::Global()->NullString().GetString();
    for (int i = 0; i < 3; ++i) {
        auto* inset = Open<tStationAndOffsetInset>(sheet, i);
        EXPECT_EQ(Text(*inset, 1006), i == 1 ? null : "CL");
        EXPECT_EQ(Text(*inset, 7575) == null, i == 2);
        // Every row was given 1e308 as its elevation delta, so all three insets show the null text
        // here.
        EXPECT_EQ(Text(*inset, 1298), null);
        inset->DestroyWindow();
    }
    sheet.AddGotoButtons();
    const auto* definitions = sheet.GotoPanel().Definitions(ttPoint);
    ASSERT_NE(definitions, nullptr);
    // Three insets of one class share a single definition. The size is asserted because front()
    // needs at least one element.
    ASSERT_EQ(definitions->size(), 1u);
    EXPECT_EQ(definitions->front().insetClasses, std::vector<tString>{tString("tStationAndOffsetInset")});
}

} // namespace stakeout_insets_test
