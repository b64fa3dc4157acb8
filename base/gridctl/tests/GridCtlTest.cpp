// The grid component as a headless model: the dialog with two grid windows, typing, drop-down
// lists, check boxes, covered cells, base styles, validation, selection inside one column, sorting,
// scroll replay and a control of the program's own.
#include "base/gridctl/tests/GridTestSupport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

namespace gridctl_grid_test {
using namespace gridctl_test;

std::vector<std::string> Take(TestGrid& grid)
{
    std::vector<std::string> e;
    e.swap(grid.events);
    return e;
}

void Type(CWnd& grid, const char* text)
{
    for (const char* p = text; *p; ++p) grid.SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
}

void Key(CWnd& grid, UINT key) { grid.SendMessage(WM_KEYDOWN, key, 1); }

class GridDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadGridDialogs(std::string(SUITE_TEST_DATA) + "/GridDialogs.ui"));
        AfxSetFrontEnd(&front);
        ASSERT_TRUE(dlg.Create(IDD_GRIDS));
        dlg.values.events.clear();
        dlg.names.events.clear();
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        AfxSetFrontEnd(nullptr);
        AfxSetKeyDown(VK_SHIFT, false);
        AfxSetKeyDown(VK_CONTROL, false);
        AfxSetKeyDown(VK_MENU, false);
    }
    CScriptedFrontEnd front;
    GridTestDialog dlg;
};

TEST_F(GridDialogTest, DialogAttachesBothGridsToItsGxwndControls)
{
    EXPECT_EQ(dlg.GetDlgItem(IDC_VALUES), &dlg.values);
    EXPECT_EQ(dlg.GetDlgItem(IDC_NAMES), &dlg.names);
    EXPECT_TRUE(dlg.values.IsInitialized());
    EXPECT_TRUE(GXIsInitialized());
    GXInit(0x0600, nullptr, nullptr); // again: nothing changes
    EXPECT_TRUE(GXIsInitialized());
    EXPECT_EQ(dlg.values.GetRowCount(), 6u);
    EXPECT_EQ(dlg.values.GetColWidth(COL_HIDDEN), 0);
    EXPECT_EQ(dlg.names.GetColWidth(0), 0);
    EXPECT_EQ(dlg.values.GetToolTipTextRowCol(1, COL_NAME), "The first station");
    EXPECT_EQ(dlg.values.LookupStyleRowCol(1, COL_MARK).GetBitmapId(), 3060u);
    // A plain control of another kind cannot become a grid.
    CGXGridWnd other;
    EXPECT_FALSE(other.SubclassDlgItem(IDOK, &dlg));
}

TEST_F(GridDialogTest, TypingIntoACellRunsTheEditingEventsInOrder)
{
    TestGrid& g = dlg.values;
    Click(g, CellPoint(g, 1, COL_NAME));
    EXPECT_EQ(Take(g), (std::vector<std::string>{"moved(1,1)"}));
    Type(g, "ELM");
    EXPECT_TRUE(g.IsActiveCurrentCell());
    Key(g, VK_DOWN);
    EXPECT_EQ(Take(g), (std::vector<std::string>{"start(1,1)", "validate(1,1)", "end-changed(1,1)", "moved(2,1)"}));
    EXPECT_EQ(g.GetValueRowCol(1, COL_NAME), "ELM");
    // The maximum length of the column cuts what is typed.
    Type(g, "ABCDEFGHIJK");
    Key(g, VK_RETURN);
    EXPECT_EQ(g.GetValueRowCol(2, COL_NAME), "ABCDEFGH");
    // Escape ends the editing without keeping the text; Delete empties a cell.
    Type(g, "XY");
    Key(g, VK_ESCAPE);
    EXPECT_EQ(g.GetValueRowCol(2, COL_NAME), "ABCDEFGH");
    EXPECT_FALSE(g.IsActiveCurrentCell());
    Key(g, VK_DELETE);
    EXPECT_EQ(g.GetValueRowCol(2, COL_NAME), "");
    // A read-only (locked) row starts no editing.
    ASSERT_TRUE(g.SetCurrentCell(6, COL_NAME));
    Take(g);
    Type(g, "Z");
    EXPECT_FALSE(g.IsActiveCurrentCell());
    EXPECT_EQ(g.GetValueRowCol(6, COL_NAME), "Alder");
    EXPECT_FALSE(g.SetValueRange(CGXRange(6, COL_NAME), "Z"));
    g.GetParam()->SetLockReadOnly(false);
    EXPECT_TRUE(g.SetValueRange(CGXRange(6, COL_NAME), "Z"));
    g.GetParam()->SetLockReadOnly(true);
}

TEST_F(GridDialogTest, RefusedCellStaysCurrentWarnsOnlyWithTheSwitchAndFailsTheExchange)
{
    TestGrid& g = dlg.values;
    ASSERT_TRUE(g.SetCurrentCell(1, COL_NAME));
    Type(g, "A(1)");
    Take(g);
    Click(g, CellPoint(g, 3, COL_HEIGHT));
    EXPECT_EQ(Take(g), (std::vector<std::string>{"validate(1,1)"}));
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(g.GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(col, COL_NAME);
    EXPECT_TRUE(g.IsActiveCurrentCell());
    EXPECT_EQ(front.Beeps(), 1);
    // The grid's own message replaces its warning sound; with the switch off neither comes.
    CScriptedPrompter prompter{IDOK};
    CPrompterScope scope(prompter);
    g.validationMessage = true;
    EXPECT_FALSE(g.SetCurrentCell(2, COL_NAME));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(front.Beeps(), 1);
    g.EnableValidationMessages(false);
    EXPECT_FALSE(g.SetCurrentCell(2, COL_NAME));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(front.Beeps(), 1);
    // The dialog's exchange fails and keeps the value out of the grid.
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(g.GetValueRowCol(1, COL_NAME), "PINE");
    // Corrected, the exchange stores it.
    Key(g, VK_BACK);
    Key(g, VK_BACK);
    Key(g, VK_BACK);
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(g.GetValueRowCol(1, COL_NAME), "A");
}

TEST_F(GridDialogTest, PickingFromADropDownListReachesTheCell)
{
    TestGrid& g = dlg.values;
    Click(g, CellPoint(g, 2, COL_TYPE));
    auto* combo = dynamic_cast<CGXComboBoxWnd*>(g.GetCurrentCellControl());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(g.IsActiveCurrentCell()); // a click on a drop-down list opens its editing
    ASSERT_EQ(combo->GetCount(), 3);      // "\n" and "\r\n" separate the choices
    EXPECT_EQ(combo->GetLBText(1), "B - Supplementary");
    EXPECT_EQ(combo->GetCurSel(), 0);
    combo->UserDropDown(true);
    EXPECT_TRUE(combo->GetDroppedState());
    EXPECT_TRUE(g.ShouldDiscardNcActivate());
    combo->UserPick(2);
    combo->UserDropDown(false);
    EXPECT_FALSE(g.ShouldDiscardNcActivate());
    Key(g, VK_RETURN);
    EXPECT_EQ(Take(g), (std::vector<std::string>{"moved(2,4)", "start(2,4)", "pick(2,4)=C - Traverse", "validate(2,4)",
                                                 "end-changed(2,4)"}));
    EXPECT_EQ(g.GetValueRowCol(2, COL_TYPE), "C - Traverse");
}

// A click on the list button of a drop-down cell (the right 16 pixels of the cell) drops its list
// down at once; a click on the rest of the cell opens its editing with the list closed.
TEST_F(GridDialogTest, AClickOnTheListButtonDropsTheListDown)
{
    TestGrid& g = dlg.values;
    const CRect r = g.CalcRectFromRowCol(2, COL_TYPE);
    const LPARAM button = MAKELPARAM(r.right - 4, (r.top + r.bottom) / 2);
    const struct {
        const char* what;
        bool currentFirst;
        LPARAM at;
        bool dropped;
    } clicks[] = {{"the button of a cell made current by the click", false, button, true},
                  {"the button of the current cell", true, button, true},
                  {"the text of the current cell", true, MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2), false}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        g.TransferCurrentCell(false);
        ASSERT_TRUE(g.SetCurrentCell(c.currentFirst ? 2 : 3, COL_TYPE));
        Click(g, c.at);
        auto* combo = dynamic_cast<CGXComboBoxWnd*>(g.GetCurrentCellControl());
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(g.IsActiveCurrentCell());
        EXPECT_EQ(combo->GetDroppedState(), c.dropped);
        combo->UserDropDown(false);
    }
}

// The keys of a drop-down cell that is current but not being edited: F4 and Alt+Down drop its list
// down, a plain Down moves on; typing picks the next choice that starts with the character.
TEST_F(GridDialogTest, DropDownCellsOpenTheirListByKeysAndTypingPicks)
{
    TestGrid& g = dlg.values;
    const auto current = [&g](ROWCOL row) {
        g.TransferCurrentCell(false);
        ASSERT_TRUE(g.SetCurrentCell(row, COL_TYPE));
        ASSERT_FALSE(g.IsActiveCurrentCell());
    };
    const struct {
        const char* name;
        UINT key;
        bool alt;
    } drops[] = {{"F4", VK_F1 + 3, false}, {"Alt+Down", VK_DOWN, true}, {"Alt+Up", VK_UP, true}};
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        current(2);
        AfxSetKeyDown(VK_MENU, d.alt);
        Key(g, d.key);
        AfxSetKeyDown(VK_MENU, false);
        auto* combo = dynamic_cast<CGXComboBoxWnd*>(g.GetCurrentCellControl());
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->GetDroppedState());
        EXPECT_TRUE(g.IsActiveCurrentCell());
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(g.GetCurrentCell(row, col));
        EXPECT_EQ(row, 2u) << "the key moved the current cell";
        combo->UserDropDown(false);
    }
    current(2);
    Key(g, VK_DOWN);
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(g.GetCurrentCell(row, col));
    EXPECT_EQ(row, 3u) << "a plain Down no longer moves on";

    current(2);
    Type(g, "c");
    EXPECT_TRUE(g.IsActiveCurrentCell());
    EXPECT_EQ(g.GetCurrentCellControl()->GetCurrentText(), "C - Traverse");
    Type(g, "x");  // no choice starts with it: the pick stays
    EXPECT_EQ(g.GetCurrentCellControl()->GetCurrentText(), "C - Traverse");
    Key(g, VK_RETURN);
    EXPECT_EQ(g.GetValueRowCol(2, COL_TYPE), "C - Traverse");
}

TEST_F(GridDialogTest, TickingACheckBoxStoresItAtOnce)
{
    TestGrid& g = dlg.values;
    Click(g, CellPoint(g, 2, COL_USE));
    EXPECT_EQ(g.GetValueRowCol(2, COL_USE), "1");
    Key(g, VK_SPACE);
    EXPECT_EQ(g.GetValueRowCol(2, COL_USE), "0");
    Click(g, CellPoint(g, 6, COL_USE)); // locked row
    EXPECT_EQ(g.GetValueRowCol(6, COL_USE), "0");
    EXPECT_EQ(Take(g), (std::vector<std::string>{"moved(2,3)", "checkbox(2,3)=1", "checkbox(2,3)=0", "moved(6,3)"}));
}

TEST_F(GridDialogTest, OneColumnOfManyRowsChangesAtOnce)
{
    TestGrid& g = dlg.values;
    Click(g, CellPoint(g, 2, COL_ORDER));
    Click(g, CellPoint(g, 6, COL_ORDER), MK_SHIFT);
    CRowColArray first;
    CRowColArray last;
    ASSERT_TRUE(g.GetSelectedRows(first, last));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], 2u);
    EXPECT_EQ(last[0], 6u);
    // The selected rows' cells of the column take the value; the locked row refuses it.
    EXPECT_FALSE(g.SetValueRange(CGXRange(first[0], COL_ORDER, last[0], COL_ORDER), "Second"));
    for (ROWCOL r = 2; r <= 5; ++r) EXPECT_EQ(g.GetValueRowCol(r, COL_ORDER), "Second") << r;
    EXPECT_EQ(g.GetValueRowCol(6, COL_ORDER), "");
    EXPECT_EQ(g.GetValueRowCol(1, COL_ORDER), "");
}

TEST_F(GridDialogTest, HeaderClicksSortAndItemDataMovesWithItsRow)
{
    TestGrid& g = dlg.values;
    g.GetParam()->SetLockReadOnly(false);
    // Plain header cells for the columns sorted here (the dialog gives its headers buttons).
    g.SetStyleRange(CGXRange(0, COL_NAME, 0, COL_HEIGHT), CGXStyle().SetControl(GX_IDS_CTRL_HEADER));
    Click(g, CellPoint(g, 0, COL_NAME));
    EXPECT_EQ(Take(g), (std::vector<std::string>{"moved(0,1)", "header(0,1)"}));
    // First click descending (the flag starts at 0), text order without case.
    std::vector<std::string> got;
    for (ROWCOL r = 1; r <= 6; ++r) got.push_back(g.GetValueRowCol(r, COL_NAME).GetString());
    EXPECT_EQ(got, (std::vector<std::string>{"PINE", "oak", "Birch", "Alder", "2", "10"}));
    EXPECT_EQ(g.GetItemDataRowCol(1, 0), 101u);
    EXPECT_EQ(g.GetItemDataRowCol(2, 0), 102u);
    EXPECT_EQ(g.GetItemDataRowCol(4, 0), 106u);
    // The locked row's look moved with it.
    EXPECT_TRUE(g.IsReadOnlyRowCol(4, COL_NAME));
    Click(g, CellPoint(g, 0, COL_NAME));
    got.clear();
    for (ROWCOL r = 1; r <= 6; ++r) got.push_back(g.GetValueRowCol(r, COL_NAME).GetString());
    EXPECT_EQ(got, (std::vector<std::string>{"10", "2", "Alder", "Birch", "oak", "PINE"}));
    // Numbers among texts sort by number with a padding sort key.
    g.padNumbers = true;
    Click(g, CellPoint(g, 0, COL_NAME));
    Click(g, CellPoint(g, 0, COL_NAME));
    EXPECT_EQ(g.GetValueRowCol(1, COL_NAME), "2");
    EXPECT_EQ(g.GetValueRowCol(2, COL_NAME), "10");
    // Heights sort as numbers.
    Click(g, CellPoint(g, 0, COL_HEIGHT));
    Click(g, CellPoint(g, 0, COL_HEIGHT));
    got.clear();
    for (ROWCOL r = 1; r <= 6; ++r) got.push_back(g.GetValueRowCol(r, COL_HEIGHT).GetString());
    EXPECT_EQ(got, (std::vector<std::string>{"0.9", "1.50", "2.125", "3", "10.2", "12"}));
    for (ROWCOL r = 1; r <= 6; ++r) {
        // Every row header's record number still names the row's station.
        const DWORD_PTR record = g.GetItemDataRowCol(r, 0);
        const char* heights[] = {"1.50", "10.2", "2.125", "0.9", "12", "3"};
        EXPECT_EQ(g.GetValueRowCol(r, COL_HEIGHT), heights[record - 101]) << r;
    }
}

TEST_F(GridDialogTest, CoveredCellsActAsOneCell)
{
    TestGrid& g = dlg.values;
    g.SetValueRange(CGXRange(3, COL_NOTE), "long note");
    EXPECT_EQ(g.GetValueRowCol(4, COL_NOTE), "long note");
    CGXRange range;
    ASSERT_TRUE(g.GetCoveredCellsRowCol(4, COL_NOTE, range));
    EXPECT_EQ(range, CGXRange(3, COL_NOTE, 4, COL_NOTE));
    ASSERT_TRUE(g.SetCurrentCell(4, COL_NOTE));
    const CRect top = g.CalcRectFromRowCol(3, COL_NOTE);
    EXPECT_EQ(top.Height(), g.GetRowHeight(3) + g.GetRowHeight(4));
    ROWCOL row = 0;
    ROWCOL col = 0;
    g.GetCurrentCell(row, col);
    EXPECT_EQ(row, 3u);
    // Invalidating one of its cells asks for the whole range.
    g.ClearInvalidRect();
    g.RedrawRowCol(4, COL_NOTE);
    EXPECT_EQ(g.GetInvalidRect(), top);
    // A covered cell in the header row.
    ASSERT_TRUE(g.SetCoveredCellsRowCol(0, COL_TYPE, 0, COL_ORDER));
    EXPECT_EQ(g.GetValueRowCol(0, COL_ORDER), "Type");
    ROWCOL hitRow = 9;
    ROWCOL hitCol = 9;
    const CRect header = g.CalcRectFromRowCol(0, COL_TYPE);
    ASSERT_TRUE(g.HitTest(CPoint(header.right - 3, header.top + 3), hitRow, hitCol));
    EXPECT_EQ(hitCol, COL_TYPE);
    // Removing rows drops the ranges they cut.
    g.RemoveRows(4, 4);
    EXPECT_FALSE(g.GetCoveredCellsRowCol(3, COL_NOTE, range));
}

TEST_F(GridDialogTest, RegisteringABaseStyleAgainReplacesItsChoiceList)
{
    TestGrid& g = dlg.values;
    const WORD again = g.GetStylesMap().RegisterStyle(
        "Order Style", CGXStyle().SetControl(GX_IDS_CTRL_DROPDOWNLIST).SetChoiceList("North\r\nSouth"));
    EXPECT_EQ(again, dlg.orderStyle);
    const std::vector<CString> choices = g.LookupStyleRowCol(3, COL_ORDER).GetChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1], "South");
    ASSERT_TRUE(g.SetCurrentCell(3, COL_ORDER));
    auto* combo = dynamic_cast<CGXComboBoxWnd*>(g.GetCurrentCellControl());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 2);
    // A cell's own choice list wins over its base style's.
    g.SetStyleRange(CGXRange(3, COL_ORDER), CGXStyle().SetChoiceList("Only"));
    EXPECT_EQ(g.LookupStyleRowCol(3, COL_ORDER).GetChoices().size(), 1u);
    EXPECT_EQ(g.LookupStyleRowCol(4, COL_ORDER).GetChoices().size(), 2u);
}

// Linked grids: each replays a vertical scroll on the others unless a replay is under way;
// the first ignores horizontal scrolls.
struct Linked : public CGXGridWnd {
    std::vector<Linked*> others;
    bool replaying = false;
    bool ignoreHorizontal = false;
    int scrolls = 0;
    void OnVScroll(UINT code, UINT pos, CWnd* bar)
    {
        ++scrolls;
        CGXGridWnd::OnVScroll(code, pos, bar);
        if (replaying) return;
        for (Linked* o : others) o->replaying = true;
        for (Linked* o : others) o->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
        for (Linked* o : others) o->replaying = false;
    }
    void OnHScroll(UINT code, UINT pos, CWnd* bar)
    {
        if (!ignoreHorizontal) CGXGridWnd::OnHScroll(code, pos, bar);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Linked, CGXGridWnd)
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

TEST_F(GridDialogTest, GridsReplayEachOthersVerticalScrollsOnce)
{
    Linked grids[3];
    for (Linked& l : grids) {
        ASSERT_TRUE(l.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &dlg, 0));
        l.Initialize();
        l.SetRowCount(50);
        l.SetColCount(20);
    }
    grids[0].ignoreHorizontal = true;
    grids[0].others = {&grids[1], &grids[2]};
    grids[1].others = {&grids[0], &grids[2]};
    grids[2].others = {&grids[0], &grids[1]};
    grids[1].SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    grids[2].SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9), 0);
    for (Linked& l : grids) {
        EXPECT_EQ(l.GetTopRow(), 10u);
        EXPECT_EQ(l.scrolls, 2);
    }
    grids[0].SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    grids[1].SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    EXPECT_EQ(grids[0].GetLeftCol(), 1u);
    EXPECT_EQ(grids[1].GetLeftCol(), 2u);
    // The wheel scrolls through the same requests.
    grids[1].SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(grids[0].GetTopRow(), 13u);
    EXPECT_EQ(grids[2].GetTopRow(), 13u);
}

TEST_F(GridDialogTest, ScrollingStopsWithTheLastRowShownAndRowHeadersSelectRows)
{
    Linked grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &dlg, 0));
    grid.Initialize();
    grid.SetRowCount(50);
    grid.SetColCount(3);
    grid.SetViewSize(200, grid.GetRowHeight(0) + 10 * grid.GetRowHeight(1));
    ASSERT_EQ(grid.VisibleRows(), 10u);
    // Every way down ends with the 50th row the lowest shown: the bottom, a page, the thumb, the wheel.
    for (const UINT code : {SB_BOTTOM, SB_PAGEDOWN, SB_THUMBPOSITION, SB_LINEDOWN}) {
        grid.SetTopRow(35);
        for (int i = 0; i < 8; ++i) grid.SendMessage(WM_VSCROLL, MAKEWPARAM(code, 49), 0);
        EXPECT_EQ(grid.GetTopRow(), 41u) << code;
    }
    grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -5 * WHEEL_DELTA), 0);
    EXPECT_EQ(grid.GetTopRow(), 41u);
    // Rows removed below: the top row comes back so that the last one is still the lowest.
    grid.SetRowCount(45);
    EXPECT_EQ(grid.GetTopRow(), 36u);
    // All rows shown: nothing to scroll.
    grid.SetRowCount(8);
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(grid.GetTopRow(), 1u);

    // Row headers select their rows when the grid lets them: a click one, Ctrl another, Shift the
    // rows between; without the switch a click on a header selects nothing.
    grid.SetTopRow(1);
    const auto header = [&](ROWCOL row) {
        const CRect r = grid.CalcRectFromRowCol(row, 0);
        return MAKELPARAM(r.left + 2, r.top + 2);
    };
    const auto rows = [&] {
        CRowColArray first, last;
        std::vector<std::pair<ROWCOL, ROWCOL>> out;
        if (grid.GetSelectedRows(first, last))
            for (std::size_t i = 0; i < first.size(); ++i) out.emplace_back(first[i], last[i]);
        return out;
    };
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, header(3));
    grid.SendMessage(WM_LBUTTONUP, 0, header(3));
    EXPECT_TRUE(rows().empty());
    grid.GetParam()->EnableSelection(GX_SELDEFAULT | GX_SELROW);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, header(3));
    grid.SendMessage(WM_LBUTTONUP, 0, header(3));
    using Rows = std::vector<std::pair<ROWCOL, ROWCOL>>;
    EXPECT_EQ(rows(), (Rows{{3, 3}}));
    EXPECT_TRUE(grid.IsSelectedRowCol(3, 0) && grid.IsSelectedRowCol(3, 3));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, header(6));
    grid.SendMessage(WM_LBUTTONUP, MK_CONTROL, header(6));
    EXPECT_EQ(rows(), (Rows{{3, 3}, {6, 6}}));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, header(8));
    grid.SendMessage(WM_LBUTTONUP, MK_SHIFT, header(8));
    EXPECT_EQ(rows(), (Rows{{3, 3}, {6, 8}}));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, header(2));
    grid.SendMessage(WM_LBUTTONUP, 0, header(2));
    EXPECT_EQ(rows(), (Rows{{2, 2}}));
}

TEST_F(GridDialogTest, OwnHeaderButtonDrawsThroughTheDcAndReportsClicks)
{
    TestGrid& g = dlg.values;
    const LPARAM inside = CellPoint(g, 0, COL_HEIGHT);
    const CRect rect = g.CalcRectFromRowCol(0, COL_HEIGHT);
    const LPARAM outside = MAKELPARAM(rect.right + 30, rect.bottom + 30);
    // Pressed, moved out, released: no click; moved back in before the release: one click.
    g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
    g.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, outside);
    g.SendMessage(WM_LBUTTONUP, 0, outside);
    g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
    g.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, outside);
    g.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, inside);
    g.SendMessage(WM_LBUTTONUP, 0, inside);
    EXPECT_EQ(Take(g), (std::vector<std::string>{"button(0,2)"}));
    // The grid draws every visible cell through its control.
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* rec = driver.get();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    g.DrawGrid(&dc);
    bool sawHeader = false;
    bool sawValue = false;
    for (const std::string& call : rec->Calls()) {
        if (call.find("\"Height\"") != std::string::npos) sawHeader = true;
        if (call.find("\"10.2\"") != std::string::npos) sawValue = true;
    }
    EXPECT_TRUE(sawHeader);
    EXPECT_TRUE(sawValue);
}

// ---- Selection inside one column

struct SelectionCase {
    const char* name;
    std::vector<std::tuple<UINT, ROWCOL, ROWCOL, UINT>> presses; // message, row, column, flags
    std::vector<CGXRange> expected;
};

class ColumnSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ColumnSelectionTest, KeepsEveryRangeInsideTheAnchorColumn)
{
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "parent", WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    ColumnGrid grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 500, 300), &parent, 7610));
    grid.Initialize();
    grid.SetRowCount(10);
    grid.SetColCount(5);
    for (const auto& [message, row, col, flags] : GetParam().presses) {
        AfxSetKeyDown(VK_SHIFT, (flags & MK_SHIFT) != 0);
        if (message == WM_KEYDOWN)
            grid.SendMessage(WM_KEYDOWN, row, 1);
        else if (message == WM_MOUSEMOVE)
            grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | flags, CellPoint(grid, row, col));
        else if (message == WM_LBUTTONUP || message == WM_RBUTTONUP)
            grid.SendMessage(message, flags, CellPoint(grid, row, col));
        else
            grid.SendMessage(message, flags | (message == WM_LBUTTONDOWN ? MK_LBUTTON : 0), CellPoint(grid, row, col));
    }
    AfxSetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(grid.GetParam()->GetRangeList().Ranges(), GetParam().expected);
    grid.DestroyWindow();
    parent.DestroyWindow();
}

constexpr UINT D = WM_LBUTTONDOWN;
constexpr UINT U = WM_LBUTTONUP;

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnSelectionTest,
    ::testing::Values(
        SelectionCase{"Click", {{D, 2, 2, 0}, {U, 2, 2, 0}}, {CGXRange(2, 2)}},
        SelectionCase{"CtrlClickInAnotherColumnSelectsNothing",
                      {{D, 2, 2, 0}, {U, 2, 2, 0}, {D, 4, 3, MK_CONTROL}, {U, 4, 3, MK_CONTROL}}, {CGXRange(2, 2)}},
        SelectionCase{"CtrlClickInTheColumnAddsTheCell",
                      {{D, 2, 2, 0}, {U, 2, 2, 0}, {D, 5, 2, MK_CONTROL}, {U, 5, 2, MK_CONTROL}},
                      {CGXRange(2, 2), CGXRange(5, 2)}},
        SelectionCase{"ShiftClickExtendsDownTheColumn",
                      {{D, 1, 2, 0}, {U, 1, 2, 0}, {D, 4, 2, MK_SHIFT}, {U, 4, 2, MK_SHIFT}}, {CGXRange(1, 2, 4, 2)}},
        SelectionCase{"DragIntoAnotherColumnStaysInTheFirst",
                      {{D, 2, 2, 0}, {WM_MOUSEMOVE, 3, 3, 0}, {WM_MOUSEMOVE, 5, 4, 0}, {U, 5, 4, 0}},
                      {CGXRange(2, 2, 5, 2)}},
        SelectionCase{"ShiftDownArrowExtends",
                      {{D, 2, 3, 0}, {U, 2, 3, 0}, {WM_KEYDOWN, VK_DOWN, 0, MK_SHIFT}, {WM_KEYDOWN, VK_DOWN, 0, MK_SHIFT}},
                      {CGXRange(2, 3, 4, 3)}},
        SelectionCase{"ShiftRightArrowStaysInTheColumn",
                      {{D, 2, 3, 0}, {U, 2, 3, 0}, {WM_KEYDOWN, VK_RIGHT, 0, MK_SHIFT}}, {CGXRange(2, 3)}},
        SelectionCase{"RightButtonSelectsAsTheLeft", {{WM_RBUTTONDOWN, 3, 4, MK_RBUTTON}, {WM_RBUTTONUP, 3, 4, 0}},
                      {CGXRange(3, 4)}},
        SelectionCase{"MiddleButtonNeverSelects",
                      {{D, 2, 2, 0}, {U, 2, 2, 0}, {WM_MBUTTONDOWN, 6, 2, MK_MBUTTON}}, {CGXRange(2, 2)}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

} // namespace gridctl_grid_test
