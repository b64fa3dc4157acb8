// The grid view: cells by kind through the grid and its headers, editing with the masked edit
// (commit, Escape, refused text), the drop-down list, and column resizing.
#include "collector-editor/controls/tGridHeader.h"
#include "collector-editor/controls/tMaskedEdit.h"
#include "collector-editor/ui/tGridView.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Cursor.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace gridview_test {

using hobrin::tGridView;

// Three columns: read-only names, editable texts (refusing "bad"), and a list of three choices.
class View : public tGridView {
public:
    std::map<std::pair<int, int>, std::u16string> texts;
    std::vector<std::u16string> commits;
    int listIndex = -1;
    int nextCells = 0, previousCells = 0;
    bool allowResize = true;

    int CellKind(int column, int) const override { return column == 0 ? kReadOnly : column == 1 ? kText : kList; }
    std::u16string CellText(int column, int row) const override
    {
        const auto it = texts.find({column, row});
        return it == texts.end() ? u"v" + std::u16string(1, static_cast<char16_t>(u'0' + row)) : it->second;
    }
    bool CommitText(int column, int row, const std::u16string& text) override
    {
        commits.push_back(text);
        if (text == u"bad")
            return false;
        texts[{column, row}] = text;
        return true;
    }
    std::vector<std::u16string> ListItems(int, int) const override { return {u"one", u"two", u"three"}; }
    void CommitListIndex(int, int, int index) override { listIndex = index; }
    void NextCell() override { ++nextCells; }
    void PreviousCell() override { ++previousCells; }
    bool MayResizeColumn(int) const override { return allowResize; }
    // The selected rows.
    std::vector<bool> selected = std::vector<bool>(8, false);
    bool IsRowSelected(int row) const override { return row >= 0 && row < 8 && selected[static_cast<size_t>(row)]; }
    void SetRowSelected(int row, bool on, bool) override
    {
        if (row >= 0 && row < 8) selected[static_cast<size_t>(row)] = on;
    }
    void ClearSelection(bool) override { selected.assign(8, false); }
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (int r = 0; r < 8; ++r)
            if (selected[static_cast<size_t>(r)]) out.push_back(r);
        return out;
    }
};

void Pump()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

class GridView : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* table = tResourceModules::LoadLibrary("hobrin/HobrinRes");
        ASSERT_NE(table, nullptr);
        tResourceModules::SetResourceHandle(table);
        ASSERT_TRUE(view.CreateGrid(500, 300));
        ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetColumnCount, 3, 0);
        for (int c = 0; c < 3; ++c)
            ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetColumnWidth, c, 120);
        ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetRowCount, 0, 8);
    }
    void TearDown() override { tResourceModules::Reset(); }
    hobrin::tMaskedEdit& Editor() { return *hobrin::tMaskedEdit::FromWindow(view.GridControl()->EditorWindow()); }
    void Key(HWND h, UINT key) { ::SendMessage(h, WM_KEYDOWN, key, 0); }
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    View view;
};

TEST_F(GridView, PaintsCellsAndTitles)
{
    CDC dc;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = driver.get();
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    view.OnDraw(&dc);
    std::string calls;
    for (const std::string& call : recording->Calls())
        calls += call + "|";
    for (const char* text : {"\"v3\"", "\"2\"", "\"7\""})   // a cell, a column title, a row title
        EXPECT_NE(calls.find(text), std::string::npos) << text;
}

TEST_F(GridView, EditCommitEscapeAndRefusal)
{
    // Enter on an editable cell opens the editor with the cell's text; Enter in the editor commits.
    ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetColumn, 1, 0);
    ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetRow, 0, 2);
    Key(view.Grid(), VK_RETURN);
    ASSERT_TRUE(view.GridControl()->Editing());
    EXPECT_EQ(Editor().Text(), u"v2");
    ::SendMessage(view.GridControl()->EditorWindow(), WM_CHAR, 'x', 0);
    Key(view.GridControl()->EditorWindow(), VK_RETURN);
    EXPECT_FALSE(view.GridControl()->Editing());
    ASSERT_EQ(view.commits.size(), 1u);
    EXPECT_EQ(view.commits[0], u"v2x");
    EXPECT_EQ(view.nextCells, 1);
    // Escape gives the editor back the cell's text: the commit stores it unchanged.
    view.BeginEdit(1, 2, 'q');
    Pump();
    EXPECT_EQ(Editor().Text(), u"q");
    Key(view.GridControl()->EditorWindow(), VK_ESCAPE);
    EXPECT_EQ(view.commits.back(), u"v2x");
    // A refused text asks; No opens the editor again with the text, on the refused cell although
    // Enter had moved on to the next, the text selected (typing replaces it) and shown.
    prompter.Answer(IDNO);
    view.BeginEdit(1, 3, 0);
    ::SendMessage(view.Grid(), hobrin::tCellGrid::kEditorSetText, 0, reinterpret_cast<LPARAM>(u"bad"));
    Key(view.GridControl()->EditorWindow(), VK_RETURN);
    Pump();
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), hobrin::LoadText(40143));
    ASSERT_TRUE(view.GridControl()->Editing());
    EXPECT_EQ(Editor().Text(), u"bad");
    EXPECT_EQ(view.GridControl()->CurrentColumn(), 1);
    EXPECT_EQ(view.GridControl()->CurrentRow(), 3);
    EXPECT_EQ(Editor().SelectionStart(), 0);
    EXPECT_EQ(Editor().SelectionEnd(), 3);
    ::SendMessage(view.GridControl()->EditorWindow(), WM_CHAR, 'g', 0);
    EXPECT_EQ(Editor().Text(), u"g");
    ::SendMessage(view.Grid(), hobrin::tCellGrid::kEditorSetText, 0, reinterpret_cast<LPARAM>(u"bad"));
    // Yes drops it.
    prompter.Answer(IDYES);
    view.EndEdit();
    Pump();
    EXPECT_FALSE(view.GridControl()->Editing());
    EXPECT_EQ(view.texts.count({1, 3}), 0u);
    // A read-only cell opens nothing.
    view.BeginEdit(0, 0, 0);
    view.EndEdit();
    ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetColumn, 0, 0);
    Key(view.Grid(), VK_RETURN);
    EXPECT_FALSE(view.GridControl()->Editing());
}

TEST_F(GridView, DropDownList)
{
    // Enter on a list cell opens the list over it; Enter in the list commits the item's index.
    ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetColumn, 2, 0);
    ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetRow, 0, 1);
    Key(view.Grid(), VK_RETURN);
    ASSERT_TRUE(view.ListBox().IsActive());
    EXPECT_EQ(view.ListBox().GetCount(), 3);
    view.ListBox().SetCurSel(2);
    view.ListBox().SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(view.listIndex, 2);
    EXPECT_EQ(view.nextCells, 1);
    EXPECT_FALSE(view.ListBox().IsActive());
    // A list cell out of sight opens nothing.
    view.OpenDropDown(2, 30);
    EXPECT_FALSE(view.ListBox().IsActive());
}

// The open list is painted over its cell with its items; closed, it is not.
TEST_F(GridView, PaintsTheOpenList)
{
    auto paint = [&] {
        CDC dc;
        auto driver = std::make_unique<gdi::RecordingDriver>();
        gdi::RecordingDriver* recording = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
        view.OnDraw(&dc);
        std::string calls;
        for (const std::string& call : recording->Calls())
            calls += call + "|";
        return calls;
    };
    EXPECT_EQ(paint().find("\"three\""), std::string::npos);
    view.OpenDropDown(2, 1);
    ASSERT_TRUE(view.ListBox().IsActive());
    view.ListBox().SetCurSel(1);
    const std::string open = paint();
    for (const char* item : {"\"one\"", "\"two\"", "\"three\""})
        EXPECT_NE(open.find(item), std::string::npos) << item;
    view.EndEdit();
    Pump();
    EXPECT_FALSE(view.ListBox().IsActive());
    EXPECT_EQ(paint().find("\"three\""), std::string::npos);
}

TEST_F(GridView, ColumnResizingAsksTheView)
{
    HWND header = view.ColumnHeader();
    view.allowResize = false;
    ::SendMessage(header, WM_MOUSEMOVE, 0, MAKELPARAM(119, 5));
    ::SendMessage(header, WM_LBUTTONDOWN, 0, MAKELPARAM(119, 5));
    ::SendMessage(header, WM_MOUSEMOVE, 1, MAKELPARAM(160, 5));
    EXPECT_EQ(view.GridControl()->ColumnWidth(0), 120);
    view.allowResize = true;
    ::SendMessage(header, WM_MOUSEMOVE, 0, MAKELPARAM(119, 5));
    ::SendMessage(header, WM_LBUTTONDOWN, 0, MAKELPARAM(119, 5));
    ::SendMessage(header, WM_MOUSEMOVE, 1, MAKELPARAM(160, 5));
    ::SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(160, 5));
    EXPECT_EQ(view.GridControl()->ColumnWidth(0), 160);
}

// The mouse the front end gives the view reaches the column header over its area: a border is
// dragged from there, the view holds the capture while the header follows the mouse (also below
// the header and past the view) and lets it go after the release; a press in the header area
// moves no grid cursor.
TEST_F(GridView, TheViewsMouseResizesColumnsThroughTheHeader)
{
    const int dx = view.RowHeaderWidth() - 2;
    const auto at = [&](int x, int y) { return MAKELPARAM(dx + x, y); };
    const int row = view.GridControl()->CurrentRow();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    view.SendMessage(WM_MOUSEMOVE, 0, at(60, 5));
    EXPECT_EQ(win::CursorId(GetCursor()), IDC_ARROW) << "inside a title";
    view.SendMessage(WM_MOUSEMOVE, 0, at(119, 5));
    ASSERT_EQ(hobrin::tGridHeader::FromWindow(view.ColumnHeader())->ResizeState(), hobrin::tGridHeader::kOnBorder);
    EXPECT_EQ(CWnd::GetCapture(), &view) << "on a border the header sees the mouse beyond its edges";
    EXPECT_EQ(win::CursorId(GetCursor()), IDC_SIZEWE) << "the west-east size cursor on a border";
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(119, 5));
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(150, 5));
    EXPECT_EQ(view.GridControl()->ColumnWidth(0), 150);
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(170, 200));  // well below the header
    EXPECT_EQ(view.GridControl()->ColumnWidth(0), 170);
    view.SendMessage(WM_LBUTTONUP, 0, at(170, 200));
    EXPECT_EQ(view.GridControl()->ColumnWidth(0), 170);
    EXPECT_EQ(view.GridControl()->CurrentRow(), row);
    EXPECT_EQ(hobrin::tGridHeader::FromWindow(view.ColumnHeader())->ResizeState(), hobrin::tGridHeader::kIdle);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // Back on the border, then the pointer leaves the view: the header goes idle again.
    view.SendMessage(WM_MOUSEMOVE, 0, at(169, 5));
    EXPECT_EQ(CWnd::GetCapture(), &view);
    view.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(hobrin::tGridHeader::FromWindow(view.ColumnHeader())->ResizeState(), hobrin::tGridHeader::kIdle);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(win::CursorId(GetCursor()), IDC_ARROW) << "off the border the arrow again";
}

}  // namespace gridview_test

namespace gridview_test {

// The scroll bars drawn beside the grid: an arrow scrolls a line, the track below the thumb a
// page, the wheel three lines a notch; the horizontal bar moves the left column.
TEST_F(GridView, ScrollBarClicksAndTheWheel)
{
    ::SendMessage(view.Grid(), hobrin::tCellGrid::kSetRowCount, 0, 100);
    const int visible = static_cast<int>(::SendMessage(view.Grid(), hobrin::tCellGrid::kVisibleRows, 0, 0));
    ASSERT_GT(visible, 1);
    const CRect bar = view.ScrollBarRect(true);
    ASSERT_FALSE(bar.IsRectEmpty());
    view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(bar.left + 4, bar.bottom - 4));
    EXPECT_EQ(view.GridControl()->TopRow(), 1);
    view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(bar.left + 4, bar.bottom - hobrin::tGridView::kBarWidth - 4));
    EXPECT_EQ(view.GridControl()->TopRow(), 1 + visible);
    view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(view.GridControl()->TopRow(), visible - 2);
    const CRect across = view.ScrollBarRect(false);
    view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(across.right - 4, across.top + 4));
    EXPECT_EQ(view.GridControl()->LeftColumn(), 1);
}

// Dragging a thumb: the columns follow it while it moves, the rows only when it is let go; past
// the end of its track it stops at the last position, also where the bar counts hundredths.
TEST_F(GridView, ThumbTracking)
{
    using hobrin::tCellGrid;
    HWND grid = view.Grid();
    for (int rows : {100, 1000}) {
        SCOPED_TRACE(rows);
        ::SendMessage(grid, tCellGrid::kSetRowCount, 0, rows);
        ::SendMessage(grid, tCellGrid::kSetTopRow, 0, 0);
        const int visible = static_cast<int>(::SendMessage(grid, tCellGrid::kVisibleRows, 0, 0));
        const int most = rows - visible;
        const CRect bar = view.ScrollBarRect(true);
        int start = 0, length = 0;
        view.Thumb(true, start, length);
        const int track = bar.Height() - 2 * tGridView::kBarWidth - length;
        ASSERT_GT(track, 20);
        const int x = bar.left + 4, y = bar.top + start + length / 2;
        view.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
        ASSERT_TRUE(view.TrackingThumb());
        view.SendMessage(WM_MOUSEMOVE, 1, MAKELPARAM(x, y + track / 2));
        EXPECT_EQ(view.GridControl()->TopRow(), 0);
        view.Thumb(true, start, length);
        EXPECT_EQ(start, tGridView::kBarWidth + track / 2);
        view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y + track / 2));
        EXPECT_FALSE(view.TrackingThumb());
        EXPECT_NEAR(view.GridControl()->TopRow(), most / 2, most / 99 + 1);
        // Far below the bar: the last top row.
        view.Thumb(true, start, length);
        view.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(x, bar.top + start + 1));
        view.SendMessage(WM_MOUSEMOVE, 1, MAKELPARAM(x, bar.bottom + 500));
        view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, bar.bottom + 500));
        EXPECT_EQ(view.GridControl()->TopRow(), most);
    }
    // Across: the left column follows the thumb before the release.
    ::SendMessage(grid, tCellGrid::kSetColumnCount, 30, 0);
    const CRect across = view.ScrollBarRect(false);
    int start = 0, length = 0;
    view.Thumb(false, start, length);
    const int y = across.top + 4, x = across.left + start + 2;
    view.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
    view.SendMessage(WM_MOUSEMOVE, 1, MAKELPARAM(across.right, y));
    EXPECT_EQ(view.GridControl()->LeftColumn(), 29);
    view.SendMessage(WM_MOUSEMOVE, 1, MAKELPARAM(across.left, y));
    EXPECT_EQ(view.GridControl()->LeftColumn(), 0);
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(across.left, y));
    EXPECT_FALSE(view.TrackingThumb());
    // A press beside the thumb pages as before.
    view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(across.right - tGridView::kBarWidth - 4, y));
    EXPECT_FALSE(view.TrackingThumb());
    EXPECT_GT(view.GridControl()->LeftColumn(), 0);
}

// Rows are selected through the row titles: a click selects the row alone and puts the cursor on
// its first cell, Ctrl toggles a row, Shift extends from the last clicked row, a drag selects the
// rows it passes; a key in the grid clears the selection.
TEST_F(GridView, RowTitlesSelectRows)
{
    HWND header = view.RowHeader();
    ASSERT_NE(header, nullptr);
    const int h = view.GridControl()->RowHeight();
    auto click = [&](int row, UINT key) {
        if (key) AfxSetKeyDown(key, true);
        const LPARAM at = MAKELPARAM(5, row * h + h / 2);
        ::SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessage(header, WM_LBUTTONUP, 0, at);
        if (key) AfxSetKeyDown(key, false);
    };
    click(2, 0);
    EXPECT_EQ(view.Selected(), std::vector<int>{2});
    EXPECT_EQ(view.GridControl()->CurrentRow(), 2);
    EXPECT_EQ(view.GridControl()->CurrentColumn(), 0);
    click(5, VK_SHIFT);
    EXPECT_EQ(view.Selected(), (std::vector<int>{2, 3, 4, 5}));
    click(3, VK_CONTROL);
    EXPECT_EQ(view.Selected(), (std::vector<int>{2, 4, 5}));
    click(6, 0);
    EXPECT_EQ(view.Selected(), std::vector<int>{6}) << "a plain click selects that row alone";
    // A drag from row 1 down to row 3.
    ::SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1 * h + h / 2));
    ::SendMessage(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 2 * h + h / 2));
    ::SendMessage(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 3 * h + h / 2));
    ::SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(5, 3 * h + h / 2));
    EXPECT_EQ(view.Selected(), (std::vector<int>{1, 2, 3}));
    // A character typed into the grid clears it.
    ::SendMessage(view.Grid(), WM_CHAR, 'x', 0);
    Pump();
    EXPECT_TRUE(view.Selected().empty());
    view.EndEdit();
}

}  // namespace gridview_test
