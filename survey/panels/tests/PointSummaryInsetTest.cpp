// The point summary inset over a small project: the name written only when changed (cut to the
// name field on a character boundary), the store menu and its three commands that add an empty
// keyed-in coordinate record and hand it to the property window, the tool bar and the display
// form shared with the other panels. Rows are read back with the sqlite3 tool.
#include "survey/panels/tPointSummaryInset.h"

#include "survey/panels/tests/CoordinateInsetsSupport.h"

#include "engine/access/tAccessContext.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Frame.h"

#include <gtest/gtest.h>

namespace point_summary_test {

using coordinate_insets_test::InsetProject;
using coordinate_insets_test::MenuFrontEnd;

class PointSummaryInsetTest : public ::testing::Test {
protected:
    InsetProject env;
    RecomputeTestProject& project = env.project;

    long Count(const char* table, long point)
    {
        return std::stol(project.Sql(std::string("SELECT COUNT(*) FROM [") + table + "] WHERE PointID=" + std::to_string(point)));
    }
    std::string KeyedInSources() { return project.Sql("SELECT COUNT(*) FROM SourceReference WHERE Type=150"); }
    CEdit& NameEdit(tPointSummaryInset& inset) { return *static_cast<CEdit*>(inset.GetDlgItem(1006)); }
};

TEST_F(PointSummaryInsetTest, ANameIsWrittenOnlyWhenChangedAsOneUndoableStep)
{
    const long point = project.AddPoint("1001");
    auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
    ASSERT_EQ(NameEdit(*inset).GetWindowTextString(), CString("1001"));
    const std::string before = env.UndoStep();

    // Unchanged: nothing written, no step.
    EXPECT_EQ(inset->Save(false), 1);
    EXPECT_EQ(env.UndoStep(), before);

    NameEdit(*inset).SetWindowText("CP 7");
    EXPECT_EQ(inset->Save(false), 1);
    EXPECT_EQ(project.Sql("SELECT Name FROM Point WHERE PointID=" + std::to_string(point)), "CP 7");
    EXPECT_EQ(env.UndoStep(), "Rename Point");
    // Saving again finds the name stored.
    EXPECT_EQ(inset->Save(false), 1);
    env.Undo().Undo();
    EXPECT_EQ(project.Sql("SELECT Name FROM Point WHERE PointID=" + std::to_string(point)), "1001");
    EXPECT_EQ(env.UndoStep(), before);
}

TEST_F(PointSummaryInsetTest, ALongNameIsCutOnACharacterBoundaryBelow256Bytes)
{
    struct Case {
        std::string name;
        int bytes;  // the length stored
    };
    std::string twoByte, threeByte = "a";
    for (int i = 0; i < 150; ++i) twoByte += "\xC3\xA9";          // é: 300 bytes
    for (int i = 0; i < 100; ++i) threeByte += "\xE2\x82\xAC";    // €: 301 bytes
    const Case cases[] = {{twoByte, 254}, {threeByte, 1 + 84 * 3}, {std::string(300, 'x'), 255}};
    for (const Case& c : cases) {
        const long point = project.AddPoint("P");
        auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
        NameEdit(*inset).SetWindowText(c.name.c_str());
        EXPECT_EQ(inset->Save(false), 1);
        const std::string id = std::to_string(point);
        EXPECT_EQ(project.Sql("SELECT length(CAST(Name AS BLOB)) FROM Point WHERE PointID=" + id), std::to_string(c.bytes));
        // A whole prefix of the characters: valid UTF-8 that starts the typed name.
        const std::string stored = project.Sql("SELECT Name FROM Point WHERE PointID=" + id);
        EXPECT_EQ(stored, c.name.substr(0, static_cast<std::size_t>(c.bytes)));
    }
}

TEST_F(PointSummaryInsetTest, EachStoreCommandAddsOneEmptyKeyedInRecordAndHandsItToTheOwner)
{
    struct Step {
        UINT command;
        const char* table;
        const char* csib;
        tTableType type;
    };
    const Step steps[] = {{ID_STORE_GRID, "NECoordinate", "-1", ttNECoordinate},
                          {ID_STORE_LOCAL, "LLCoordinate", "-1", ttLLCoordinate},
                          {ID_STORE_GLOBAL, "LLCoordinate", "0", ttLLCoordinate}};
    std::string keyedIn;
    std::size_t handed = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        const long point = project.AddPoint("P");
        auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
        EXPECT_TRUE(inset->StoreEnabled());
        // The test menu of the desktop sends the command to the inset.
        inset->SendMessage(WM_COMMAND, s.command, 0);
        ASSERT_EQ(env.host.shown.size(), ++handed);
        const auto [shown, added] = env.host.shown.back();
        EXPECT_EQ(shown, tRecordHandle(ttPoint, point));
        EXPECT_EQ(added.TableType(), s.type);
        EXPECT_EQ(Count(s.table, point), 1);
        const char* first = s.type == ttNECoordinate ? "Northing" : "Latitude";
        // Empty, of its kind, every value's source the keyed-in one (a global record has no
        // elevation, nor its source).
        const std::string row = project.Sql(std::string("SELECT ") + first + " IS NULL OR " + first +
                                            ">1e300, [CSIB Reference], HorizSourceRefID=EllipsoidHeightSourceRefID AND "
                                            "(ElevationSourceRefID=HorizSourceRefID OR [CSIB Reference]=0), HorizSourceRefID FROM [" +
                                            s.table + "] WHERE " + (s.type == ttNECoordinate ? "NECoordinateID=" : "LLCoordinateID=") +
                                            std::to_string(added.recordID));
        ASSERT_FALSE(row.empty());
        if (keyedIn.empty()) keyedIn = row.substr(row.rfind('|') + 1);
        EXPECT_EQ(row, std::string("1|") + s.csib + "|1|" + keyedIn);
        EXPECT_EQ(env.UndoStep(), "Edit record");
        // One Undo takes the record back.
        env.Undo().Undo();
        EXPECT_EQ(Count(s.table, point), 0);
        env.Undo().Redo();
        EXPECT_EQ(Count(s.table, point), 1);
    }
    // One keyed-in source however often used, named by its text.
    EXPECT_EQ(KeyedInSources(), "1");
    EXPECT_EQ(project.Sql("SELECT Description FROM SourceReference WHERE ExternalFileReferenceID=" + keyedIn), "Keyed in");

    // A grid record and then a global one: with both the store button is off.
    const long point = project.AddPoint("Q");
    auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
    inset->SendMessage(WM_COMMAND, ID_STORE_GRID, 0);
    inset->UpdateUI();
    EXPECT_TRUE(inset->StoreEnabled());
    EXPECT_TRUE(inset->GridOrLocalExists());
    inset->SendMessage(WM_COMMAND, ID_STORE_GLOBAL, 0);
    inset->UpdateUI();
    EXPECT_FALSE(inset->StoreEnabled());
    EXPECT_EQ(inset->EnableToolbarCommand(ID_STORE_COORDINATE), 0);
    EXPECT_EQ(inset->EnableToolbarCommand(ID_POINT_DERIVATION_REPORT), 1);
    EXPECT_EQ(Count("NECoordinate", point), 1);
    EXPECT_EQ(Count("LLCoordinate", point), 1);
    EXPECT_EQ(KeyedInSources(), "1");
}

TEST_F(PointSummaryInsetTest, AStoreTheDatabaseRefusesHandsNothingOnAndLeavesNoStep)
{
    const long point = project.AddPoint("1001");
    auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
    // A record stored before: the writer's last record must not be handed on for a refused one.
    inset->SendMessage(WM_COMMAND, ID_STORE_LOCAL, 0);
    ASSERT_EQ(env.host.shown.size(), 1u);
    const std::string step = env.UndoStep();
    const std::string before = project.Sql("SELECT COUNT(*) FROM NECoordinate") + "/" + project.Sql("SELECT COUNT(*) FROM LLCoordinate");

    // The database becomes read-only.
    tAccessContext::Current()->Connection()->Execute("PRAGMA query_only = 1");
    inset->SendMessage(WM_COMMAND, ID_STORE_GRID, 0);
    tAccessContext::Current()->Connection()->Execute("PRAGMA query_only = 0");
    EXPECT_EQ(env.host.shown.size(), 1u);
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM NECoordinate") + "/" + project.Sql("SELECT COUNT(*) FROM LLCoordinate"), before);
    EXPECT_EQ(env.UndoStep(), step);
    EXPECT_EQ(KeyedInSources(), "1");

    // Only the grid table refuses: the same.
    env.RefuseInserts("NECoordinate");
    inset->SendMessage(WM_COMMAND, ID_STORE_GRID, 0);
    EXPECT_EQ(env.host.shown.size(), 1u);
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM NECoordinate"), "0");
    EXPECT_EQ(env.UndoStep(), step);
}

TEST_F(PointSummaryInsetTest, TheStoreMenuGreysTheFormsThePointHasAndSendsTheChoiceToTheInset)
{
    MenuFrontEnd menus;
    CFrontEndScope scope(menus);
    struct Case {
        const char* name;
        int pointClass;
        bool grid, global;
        std::vector<int> states;
    };
    const Case cases[] = {
        {"no records", 3, false, false, {0, 0, 0}},
        {"grid record", 3, true, false, {MF_GRAYED | MF_DISABLED, MF_GRAYED | MF_DISABLED, 0}},
        {"global record", 3, false, true, {0, 0, MF_GRAYED | MF_DISABLED}},
        {"compact point", 1, false, false, {MF_GRAYED | MF_DISABLED, MF_GRAYED | MF_DISABLED, 0}},
        {"coordinate-source code 2", 2, false, false, {MF_GRAYED | MF_DISABLED, MF_GRAYED | MF_DISABLED, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long point = project.AddPoint("P");
        if (c.grid) project.Add(RecomputeTestProject::Grid(point, 5000000, 500000, 10, 2));
        if (c.global) project.Add(RecomputeTestProject::Geodetic(point, 0.8, 0.15, 50, 2, 0));
        if (c.pointClass != 3) project.Sql("UPDATE Point SET PointClass=" + std::to_string(c.pointClass) + " WHERE PointID=" + std::to_string(point));
        auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
        EXPECT_TRUE(inset->StoreEnabled());
        tCompactToolBar toolbar;
        inset->SetupToolbar(toolbar);
        ASSERT_EQ(toolbar.GetCount(), 2);
        EXPECT_EQ(toolbar.GetItemID(0), ID_POINT_DERIVATION_REPORT);
        EXPECT_EQ(toolbar.GetItemID(1), ID_STORE_COORDINATE);
        menus.choose = 0;
        EXPECT_EQ(inset->DoToolbarCommand(toolbar, ID_STORE_COORDINATE), 1);
        EXPECT_EQ(menus.states, c.states);
        EXPECT_EQ(menus.target, inset.get());
        EXPECT_EQ(menus.lastFlags & 0x000C, static_cast<UINT>(TPM_LEFTALIGN));
    }
    // A choice reaches the inset as its command.
    const long point = project.AddPoint("Q");
    auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
    tCompactToolBar toolbar;
    inset->SetupToolbar(toolbar);
    menus.choose = ID_STORE_GLOBAL;
    inset->DoToolbarCommand(toolbar, ID_STORE_COORDINATE);
    InsetProject::Pump();
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM LLCoordinate WHERE [CSIB Reference]=0 AND PointID=" + std::to_string(point)), "1");
}

std::vector<UINT>& FrameCommands()
{
    static std::vector<UINT> commands;
    return commands;
}

class CommandFrame : public CMDIFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        FrameCommands().push_back(LOWORD(wParam));
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
};

TEST_F(PointSummaryInsetTest, TheReportButtonAsksTheMainFrameForThePointDerivationReport)
{
    FrameCommands().clear();
    CMDIFrameWnd& frame = *new CommandFrame;  // a frame deletes itself when destroyed
    ASSERT_TRUE(frame.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    tDesktop::PrepareDesktop(&frame, nullptr, nullptr);
    const long point = project.AddPoint("1001");
    auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
    tCompactToolBar toolbar;
    EXPECT_EQ(inset->DoToolbarCommand(toolbar, ID_POINT_DERIVATION_REPORT), 1);
    // Sent, not posted: there before any message is pumped.
    EXPECT_EQ(FrameCommands(), std::vector<UINT>{ID_POINT_DERIVATION_COMMAND});
    inset.reset();
    frame.DestroyWindow();
    tDesktop::PrepareDesktop(nullptr, nullptr, nullptr);
}

TEST_F(PointSummaryInsetTest, TheCoordinateIsShownInTheChosenFormWhichOtherPanelsOpenWith)
{
    const long point = project.AddPoint("1001", 1, 0, 3);
    project.Add(RecomputeTestProject::Grid(point, 5000000.25, 500000.5, 12.5, 0));
    project.Add(RecomputeTestProject::Geodetic(point, 0.78, 0.157, 60.0, 2, 0));
    {
        // Grid display: seeded from the grid position, the group read-only, fixed marks shown,
        // no geoid marks without a geoid model whatever the point says.
        auto inset = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
        EXPECT_TRUE(inset->CoordGroup().ReadOnly());
        EXPECT_FALSE(inset->CoordGroup().EnteredAsLatLong());
        EXPECT_EQ(inset->CoordGroup().Display(), tCoordGroup::kGrid);
        EXPECT_EQ(inset->PointRow().GeoidDerived, 3);
        EXPECT_EQ(inset->GetDlgItem(1455)->GetWindowTextString().Find("(fixed)") >= 0, true);
        EXPECT_EQ(inset->GetDlgItem(1457)->GetWindowTextString().Find("(geoid)"), -1);
        EXPECT_EQ(inset->GetDlgItem(1458)->GetWindowTextString(), CString("Height: (fixed)"));
        EXPECT_EQ(inset->GetDlgItem(1445)->GetWindowTextString().IsEmpty(), false);

        // The user picks the local form: stored as the form the other panels open with.
        inset->CheckDlgButton(1691, BST_UNCHECKED);
        inset->CheckDlgButton(1413, BST_CHECKED);
        inset->SendMessage(WM_COMMAND, MAKEWPARAM(1413, BN_CLICKED), 0);
        EXPECT_EQ(inset->CoordGroup().Display(), tCoordGroup::kLocal);
        EXPECT_TRUE(inset->CoordGroup().EnteredAsLatLong());
        EXPECT_EQ(tDisplaySettings::Global()->CoordinateDisplay(), cdtLocal);
    }
    // An uncalibrated project in the local form: seeded from the local geographic coordinate.
    auto again = env.Open<tPointSummaryInset>(tRecordHandle(ttPoint, point));
    EXPECT_EQ(again->CoordGroup().Display(), tCoordGroup::kLocal);
    EXPECT_TRUE(again->CoordGroup().EnteredAsLatLong());
    const tLLH local = again->CoordGroup().Local();
    EXPECT_EQ(local.Latitude(), again->PointRow().Latitude);
    EXPECT_EQ(local.Longitude(), again->PointRow().Longitude);
}

} // namespace point_summary_test
