// The layer manager on a small project: names made unique, a style chosen for several rows, the
// current layer kept on its layer when rows above it go, a layer deleted with its records, all in
// one undo step.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tPlanView.h"
#include "base/gridctl/CGXRange.h"
#include "base/gridctl/CGXControl.h"
#include "platform/gdi/SysColor.h"
#include "desktop/edit/tCADLayerDlg.h"
#include "desktop/edit/tEditCommands.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tUndoManager.h"

#include <cstdio>
#include <string>
#include <vector>

namespace layer_manager_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Runs the layer manager over a three-layer project and compares its grid with the database. A
// test queues a callback on shell.frontEnd, then calls layerManager(), which passes it the open
// dialog; edits stay in the grid until OK writes them, and Cancel drops them. Grid rows count from
// 1 and are not layer ids, since they shift when a row above is deleted. Tests that count undo
// steps clear the undo manager before the dialog opens. The helper here runs a statement through
// the sqlite3 tool and strips the trailing newlines, so a query without rows gives an empty
// string.
std::string sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Layers L1, L2, L3 (a point lies on L2); two line styles.
struct Opened {
    // The database path is built from folder, which works because folder is declared before db and
    // members are initialised in the order of declaration.
    explicit Opened(Shell& shell) : folder(shell.dir.file("Projects/Layers")), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
        // The statement travels inside double quotes on a shell command line, so table names with
        // spaces take brackets and texts take single quotes. All three layers start on LS1, so a
        // change to LS2 shows in each row.
        sql(db, "INSERT INTO [Line Style] (LineStyleID, Name) VALUES (1, 'LS1'), (2, 'LS2');"
                "INSERT INTO Layer (LayerID, Name, LineStyleID) VALUES (1, 'L1', 1), (2, 'L2', 1), (3, 'L3', 1);"
                "INSERT INTO Point (PointID, Name, Northing, Easting, LayerID, HorizontalQuality) VALUES (1, 'P', 0, 0, 2, 0)");
        opened = shell.app->OpenDocumentFile(folder.c_str()) != nullptr;
        client = tTolvarApp::Client();
        InstallEditDialogs();
    }
    ~Opened() { tDesktopDialogs::Reset(); }
    // Gives one line per layer with the columns parted by bars, ordered by id and not by grid row.
    // Straight after the set-up it is "1|L1|1\n2|L2|1\n3|L3|1".
    std::string Layers() const { return sql(db, "SELECT LayerID, Name, LineStyleID FROM Layer ORDER BY 1"); }
    std::string folder, db;
    bool opened = false;
    KodrinMasterClient* client = nullptr;
};

std::string name(tCADLayerDlg& d, ROWCOL row) { return d.Grid().GetValueRowCol(row, tLayerGrid::kName).GetString(); }

// Types a name the way a user would, through the cell's editor. The text reaches the grid only
// with the transfer, so the name the grid settles on must be read after this returns. A failed
// ASSERT leaves only this helper; the calling test goes on to its own check.
void rename(tCADLayerDlg& d, ROWCOL row, const char* text)
{
    tLayerGrid& g = d.Grid();
    ASSERT_TRUE(g.SetCurrentCell(row, tLayerGrid::kName));
    ASSERT_TRUE(g.StartEditing());
    g.GetCurrentCellControl()->SetCurrentText(text, true);
    ASSERT_TRUE(g.TransferCurrentCell(true));
}

TEST(LayerManager, NamesStayUniqueAndAStyleReachesEverySelectedRow)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    // Clears what opening the project may have left, so the single step counted below is the
    // dialog's own.
    p.client->TheUndoManager()->Clear();
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tCADLayerDlg&>(w);
        tLayerGrid& g = d.Grid();
        ASSERT_EQ(g.GetRowCount(), 3u);
        EXPECT_EQ(name(d, 1), "L1");
        EXPECT_EQ(std::string(g.GetValueRowCol(1, tLayerGrid::kLineStyle).GetString()), "LS1");
        // Two additions take the grid from 3 rows to 5, and the second name gets a number because
        // the first already uses "New Layer".
        d.NewLayer();
        d.NewLayer();
        EXPECT_EQ(name(d, 4), "New Layer");
        EXPECT_EQ(name(d, 5), "New Layer (2)");
        // Brings an edit still open in the current cell into the grid before other cells are
        // edited.
        g.TransferCurrentCell(true);
        struct Case {
            ROWCOL row;
            const char* typed;
            const char* stored;
        } cases[] = {{1, "l2", "l2 (2)"}, {2, "", "Layer"}, {3, "Fences", "Fences"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            rename(d, c.row, c.typed);
            EXPECT_EQ(name(d, c.row), c.stored);
        }
        // Line style LS2 chosen in one of three selected rows reaches all three.
        ASSERT_TRUE(g.SetCurrentCell(2, tLayerGrid::kLineStyle));
        // The current cell, row 2, is one of the three selected rows, which is what lets a choice
        // made in it spread to rows 1 and 3.
        g.SelectRowsInColumn({1, 2, 3}, tLayerGrid::kLineStyle);
        ASSERT_TRUE(g.StartEditing());
        auto* combo = dynamic_cast<CGXComboBoxWnd*>(g.GetCurrentCellControl());
        ASSERT_NE(combo, nullptr);
        // The search start of -1 makes it cover the whole list, and the entry is then picked by
        // its index, as a user would pick it.
        combo->UserPick(combo->FindStringExact(-1, "LS2"));
        ASSERT_TRUE(g.TransferCurrentCell(true));
        for (ROWCOL r : {1u, 2u, 3u})
            EXPECT_EQ(std::string(g.GetValueRowCol(r, tLayerGrid::kLineStyle).GetString()), "LS2") << r;
        EXPECT_EQ(std::string(g.GetValueRowCol(4, tLayerGrid::kLineStyle).GetString()), "") << "not selected";
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().layerManager(), IDOK);
    // The new layers get ids 4 and 5 and line style 0, since none was picked for them. The three
    // selected rows carry 2, the id of LS2.
    EXPECT_EQ(p.Layers(), "1|l2 (2)|2\n2|Layer|2\n3|Fences|2\n4|New Layer|0\n5|New Layer (2)|0");
    tUndoManager& undo = *p.client->TheUndoManager();
    ASSERT_TRUE(undo.CanUndo());
    // The two additions, three renames and three style changes must all go back with this one
    // call.
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo()) << "one step";
    EXPECT_EQ(p.Layers(), "1|L1|1\n2|L2|1\n3|L3|1");
}

TEST(LayerManager, TheCurrentLayerStaysOnItsLayerWhenRowsAboveGo)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    const tSurveyFieldTypeInfo layerType = TypeFlags(static_cast<tSurveyFieldTypes>(19));
    // The current layer is kept outside the dialog as the default value of this field type. It is
    // a layer id, which the dialog turns into a grid row.
    layerType.DefaultLong(3);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tCADLayerDlg&>(w);
        tLayerGrid& g = d.Grid();
        // Row and id are both 3 here by the order of the rows. After L1 is deleted the row is 2
        // while the id stays 3.
        EXPECT_EQ(d.CurrentLayerRow, 3u);
        EXPECT_STREQ(d.GetDlgItem(1912)->GetWindowTextString().GetString(), "L3");
        // L1 goes; a new layer then takes the third row.
        ASSERT_TRUE(g.SetCurrentCell(1, tLayerGrid::kName));
        // L1 holds no records, so no answer is queued for the prompter here.
        d.DeleteLayer();
        EXPECT_EQ(d.CurrentLayerRow, 2u) << "L3 moved up a row";
        // The new layer lands in row 3, the number the current layer had before. Had the dialog
        // kept the old row number, OK would make layer 4 current, which the last check would
        // catch.
        d.NewLayer();
        g.TransferCurrentCell(true);
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().layerManager(), IDOK);
    EXPECT_EQ(p.Layers(), "2|L2|1\n3|L3|1\n4|New Layer|0");
    EXPECT_EQ(layerType.DefaultLong(), 3) << "the new layer did not become current";
}

TEST(LayerManager, DeletingALayerWithRecordsAsksAndDeletesThemOnOk)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    tSelectionSet selection;
    // Point 1 lies on L2, so it has to leave the selection when its layer is deleted; the empty
    // selection is checked after OK.
    selection.Append(ttPoint, 1);
    p.client->TheSelectionSet(selection, 0);
    tUndoManager& undo = *p.client->TheUndoManager();
    undo.Clear();
    // The answers are used up in order: the first DeleteLayer gets No, the second Yes. They must
    // be queued before the dialog runs.
    shell.prompter.Answer(IDNO);
    shell.prompter.Answer(IDYES);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tCADLayerDlg&>(w);
        tLayerGrid& g = d.Grid();
        ASSERT_TRUE(g.SetCurrentCell(2, tLayerGrid::kName));
        d.DeleteLayer();
        EXPECT_EQ(g.GetRowCount(), 3u) << "No keeps the row";
        d.DeleteLayer();
        EXPECT_EQ(g.GetRowCount(), 2u);
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().layerManager(), IDOK);
    ASSERT_EQ(shell.prompter.Prompts().size(), 2u);
    EXPECT_NE(std::string(shell.prompter.Prompts()[0].text.GetString()).find("L2"), std::string::npos);
    EXPECT_EQ(p.Layers(), "1|L1|1\n3|L3|1");
    EXPECT_EQ(sql(p.db, "SELECT count(*) FROM Point"), "0");
    EXPECT_TRUE(p.client->TheSelectionSet()->IsEmpty());
    ASSERT_TRUE(undo.CanUndo());
    // One undo must bring back both the layer and the point deleted with it, as the two queries
    // below check.
    undo.Undo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(p.Layers(), "1|L1|1\n2|L2|1\n3|L3|1");
    EXPECT_EQ(sql(p.db, "SELECT count(*) FROM Point"), "1");
}

TEST(LayerManager, CancelWritesNothing)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tCADLayerDlg&>(w);
        d.NewLayer();
        ASSERT_TRUE(d.Grid().SetCurrentCell(1, tLayerGrid::kName));
        d.DeleteLayer();
        // By now the grid has one row added and L1 removed, and neither change may reach the
        // database.
        d.OnCancel();
    });
    EXPECT_EQ(tDesktopDialogs::Current().layerManager(), IDCANCEL);
    EXPECT_EQ(p.Layers(), "1|L1|1\n2|L2|1\n3|L3|1");
}

// The visible column shows and sets the layers' visibility in the active plan view only: another
// view keeps its own.
TEST(LayerManager, VisibilityIsTheActivePlanViewsOwn)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    tLayerNameLib* layers = tDesktop::TheLayerNames();
    ASSERT_NE(layers, nullptr);
    // Both views share one layer library, so the port bit is all that keeps their visibility
    // apart.
    tSurveyPlanView active(nullptr, layers), other(nullptr, layers);
    ASSERT_NE(active.PortBit(), other.PortBit());
    // Hides L2 in the active view before the dialog opens, so the visible column must start as
    // "101".
    layers->QuastelLayer(2)->SetPortVisibility(false, active.PortBit());
    tDataView* before = tDataView::ActiveView();
    tDataView::SetActiveView(&active);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tCADLayerDlg&>(w);
        tLayerGrid& g = d.Grid();
        ASSERT_EQ(g.GetRowCount(), 3u);
        std::string shown;
        for (ROWCOL r = 1; r <= 3; ++r)
            shown += std::string(g.GetValueRowCol(r, tLayerGrid::kVisible).Left(1).GetString());
        EXPECT_EQ(shown, "101");
        // L1 hidden, L2 shown again.
        g.SetValueRange(CGXRange(1, tLayerGrid::kVisible), "0");
        g.SetValueRange(CGXRange(2, tLayerGrid::kVisible), "1");
        d.OnOK();
    });
    EXPECT_EQ(tDesktopDialogs::Current().layerManager(), IDOK);
    // Put back before the local view goes out of scope, because the active view is held by
    // pointer.
    tDataView::SetActiveView(before);
    // A layer holds its visibility as a mask with one bit per view, so masking it with a view's
    // PortBit tells whether that view shows the layer.
    const auto bits = [&](std::int32_t id) { return layers->QuastelLayer(id)->PortVisibility(); };
    EXPECT_EQ(bits(1) & active.PortBit(), 0);
    EXPECT_NE(bits(2) & active.PortBit(), 0);
    EXPECT_NE(bits(3) & active.PortBit(), 0);
    // L1 is included although the active view now hides it: clearing one view's bit must leave the
    // other's set.
    for (std::int32_t id : {1, 2, 3})
        EXPECT_NE(bits(id) & other.PortBit(), 0) << "the other view shows layer " << id;
}

// A press and release of a mouse button at the middle of a cell.
void click(tLayerGrid& g, ROWCOL row, ROWCOL col, UINT down, UINT up, UINT flags = 0)
{
    // Scrolling comes first, since the rectangle depends on where the cell now lies in the window
    // and the messages carry that position. A cell from 20 to 80 across is hit at 20 + 60 / 2 =
    // 50.
    g.ScrollCellInView(row, col);
    const CRect r = g.CalcRectFromRowCol(row, col);
    const LPARAM at = MAKELPARAM(r.left + r.Width() / 2, r.top + r.Height() / 2);
    g.SendMessage(down, flags, at);
    g.SendMessage(up, flags, at);
}

// A plain click on the current cell goes on as a Ctrl-click: the rows selected in its column stay
// selected and its check box reaches them all; the right button acts as the left one; selected
// cells other than the current one are drawn in the highlight colours.
TEST(LayerManager, AClickOnTheCurrentCellKeepsTheRowsAndSelectedCellsAreHighlighted)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Opened p(shell);
    ASSERT_TRUE(p.opened);
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tCADLayerDlg&>(w);
        tLayerGrid& g = d.Grid();
        ASSERT_TRUE(g.SetCurrentCell(2, tLayerGrid::kNotSelectable));
        g.SelectRowsInColumn({1, 2, 3}, tLayerGrid::kNotSelectable);
        click(g, 2, tLayerGrid::kNotSelectable, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
        // The flag must be down again once the button is released, or a later click could still
        // count as a Ctrl-click.
        EXPECT_FALSE(g.CtrlClickPending);
        EXPECT_EQ(g.SelectedRows(), (std::vector<ROWCOL>{1, 2, 3}));
        for (ROWCOL r : {1u, 2u, 3u})
            EXPECT_EQ(std::string(g.GetValueRowCol(r, tLayerGrid::kNotSelectable).GetString()), "1") << r;

        struct Case {
            ROWCOL row, col;
            bool highlighted;
        } cases[] = {{1, tLayerGrid::kNotSelectable, true},
                     {3, tLayerGrid::kNotSelectable, true},
                     {2, tLayerGrid::kNotSelectable, false},  // the current cell
                     {1, tLayerGrid::kName, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
            const CGXStyle drawn = g.LookupStyleForDrawing(c.row, c.col);
            // An interior colour counts only when the style includes an interior, so that is
            // tested first.
            EXPECT_EQ(drawn.GetIncludeInterior() && drawn.GetInterior() == GXSYSCOLOR(COLOR_HIGHLIGHT), c.highlighted);
            EXPECT_EQ(drawn.GetTextColor() == GXSYSCOLOR(COLOR_HIGHLIGHTTEXT), c.highlighted);
            EXPECT_EQ(g.LookupStyleRowCol(c.row, c.col).GetIncludeInterior() &&
                          g.LookupStyleRowCol(c.row, c.col).GetInterior() == GXSYSCOLOR(COLOR_HIGHLIGHT),
                      false)
                << "only the drawing takes the highlight";
        }

        // The right button: another cell becomes current and its row alone is selected.
        click(g, 3, tLayerGrid::kName, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(g.GetCurrentCell(row, col));
        EXPECT_EQ(row, 3u);
        EXPECT_EQ(col, tLayerGrid::kName);
        // Rows 1 and 2 must be gone from the selection, which held all three before this click.
        EXPECT_EQ(g.SelectedRows(), (std::vector<ROWCOL>{3}));
        EXPECT_TRUE(g.IsSelectedRowCol(3, tLayerGrid::kVisible)) << "one row is selected across the columns";
        // A plain click on the current name cell opens its editor and keeps the row.
        click(g, 3, tLayerGrid::kName, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON);
        EXPECT_TRUE(g.IsActiveCurrentCell());
        EXPECT_EQ(g.SelectedRows(), (std::vector<ROWCOL>{3}));
        d.OnCancel();
    });
    EXPECT_EQ(tDesktopDialogs::Current().layerManager(), IDCANCEL);
}

}  // namespace layer_manager_test
