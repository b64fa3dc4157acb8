// The cell grid: geometry and its messages, cursor keys with the rows-wanted notifications, the
// mouse, painting by asking the target for each cell, and editing a cell with the masked edit.
#include "collector-editor/controls/tCellGrid.h"
#include "collector-editor/controls/WideText.h"
#include "collector-editor/controls/tMaskedEdit.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cellgrid_test {

using hobrin::tCellGrid;

// The grid's notification target: answers cell requests with "r<row>c<col>" and records the
// notifications (code, param 1, row, column).
struct Target : win::MessageHandler {
    struct Note {
        int code, param1, row, column;
    };
    std::vector<Note> notes;
    std::function<void(int code)> onNote;
    LRESULT handleMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        if (message != WM_COMMAND)
            return 0;
        hobrin::tGridNotify& b = tCellGrid::Block();
        const int code = HIWORD(wParam);
        if (code == tCellGrid::kCellRequest) {
            const std::string t = "r" + std::to_string(b.row) + "c" + std::to_string(b.column);
            b.text = std::u16string(t.begin(), t.end());
        }
        notes.push_back({code, b.param1, b.row, b.column});
        if (onNote)
            onNote(code);
        return 0;
    }
    int Count(int code) const
    {
        int n = 0;
        for (const Note& note : notes)
            n += note.code == code;
        return n;
    }
    const Note* Last(int code) const
    {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }
};

class CellGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = win::createWindow(&target, "grid parent");
        grid = tCellGrid::Create(parent, 120, 400, 165);   // 10 rows of 16 pixels fit
        ASSERT_NE(grid, nullptr);
        SendMessage(grid, tCellGrid::kSetColumnCount, 3, 0);
        for (int c = 0; c < 3; ++c)
            SendMessage(grid, tCellGrid::kSetColumnWidth, c, 100);
        SendMessage(grid, tCellGrid::kSetRowCount, 0, 20);
    }
    void TearDown() override
    {
        DestroyWindow(grid);
        DestroyWindow(parent);
    }
    tCellGrid& Grid() { return *tCellGrid::FromWindow(grid); }
    void Key(UINT key) { SendMessage(grid, WM_KEYDOWN, key, 0); }
    // Paints the grid into a recording device context and hands back the calls it made; false,
    // with nothing painted, when the context cannot be made.
    bool PaintRecorded(std::vector<std::string>& calls)
    {
        CDC dc;
        auto driver = std::make_unique<gdi::RecordingDriver>();
        gdi::RecordingDriver* recording = driver.get();
        if (!dc.CreateFromDriver(std::move(driver)))
            return false;
        Grid().Paint(dc);
        calls = recording->Calls();
        return true;
    }
    Target target;
    HWND parent = nullptr;
    HWND grid = nullptr;
};

TEST_F(CellGrid, GeometryMessages)
{
    EXPECT_EQ(SendMessage(grid, tCellGrid::kVisibleRows, 0, 0), 10);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kGetRowHeight, 0, 0), 16);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kSetColumnWidth, 200, 50), -1);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kSetColumnWidth, 1, 1024), 100);   // out of range: kept
    int q[7] = {1, 2, 0, 0, 0, 0, -1};
    SendMessage(grid, tCellGrid::kCellRect, 0, reinterpret_cast<LPARAM>(q));
    EXPECT_EQ(q[2], 100);
    EXPECT_EQ(q[3], 32);
    EXPECT_EQ(q[4], 200);
    EXPECT_EQ(q[6], 1);
    // Vertical lines off: each column is one pixel wider.
    SendMessage(grid, tCellGrid::kVerticalLines, 0, 0);
    SendMessage(grid, tCellGrid::kCellRect, 0, reinterpret_cast<LPARAM>(q));
    EXPECT_EQ(q[2], 101);
    EXPECT_EQ(q[4], 202);
    // The last column cut off by the client's right edge answers 2; a row out of sight 0.
    SendMessage(grid, tCellGrid::kSetColumnWidth, 2, 300);
    q[0] = 2, q[1] = 0;
    SendMessage(grid, tCellGrid::kCellRect, 0, reinterpret_cast<LPARAM>(q));
    EXPECT_EQ(q[6], 2);
    q[0] = 0, q[1] = 15;
    SendMessage(grid, tCellGrid::kCellRect, 0, reinterpret_cast<LPARAM>(q));
    EXPECT_EQ(q[6], 0);
    // No rows: current and top row -1, and painting fills the background only.
    EXPECT_EQ(SendMessage(grid, tCellGrid::kSetRowCount, 0, 0), 0);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kGetRow, 0, 0), -1);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kGetTopRow, 0, 0), -1);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));
    Grid().Paint(dc);
    EXPECT_EQ(target.Count(tCellGrid::kCellRequest), 0);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kAddRows, 0, -5), 0);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kAddRows, 0, 4), 4);
}

TEST_F(CellGrid, CursorKeysAndRowsWanted)
{
    // Down on the second-to-last row asks for one row; without new rows the cursor stands on the
    // last row, with new rows on the new last row.
    SendMessage(grid, tCellGrid::kSetRow, 0, 18);
    Key(VK_DOWN);
    ASSERT_NE(target.Last(tCellGrid::kRowsWantedBelow), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kRowsWantedBelow)->param1, 1);
    EXPECT_EQ(Grid().CurrentRow(), 19);
    EXPECT_EQ(Grid().TopRow(), 10);
    SendMessage(grid, tCellGrid::kSetRow, 0, 18);
    target.onNote = [&](int code) {
        if (code == tCellGrid::kRowsWantedBelow)
            SendMessage(grid, tCellGrid::kAddRows, 0, 5);
    };
    Key(VK_DOWN);
    target.onNote = nullptr;
    EXPECT_EQ(Grid().CurrentRow(), 24);
    // Page Up from row 3 asks for the rows before row 0 and stands on row 0.
    SendMessage(grid, tCellGrid::kSetRow, 0, 3);
    Key(VK_PRIOR);
    ASSERT_NE(target.Last(tCellGrid::kRowsWantedAbove), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kRowsWantedAbove)->param1, 7);
    EXPECT_EQ(Grid().CurrentRow(), 0);
    EXPECT_EQ(Grid().TopRow(), 0);
    // Columns, and the keys that go to the target.
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(Grid().CurrentColumn(), 2);
    const struct {
        UINT key;
        bool shift, control;
        int param;
    } keys[] = {
        {VK_TAB, false, false, -0x09}, {VK_TAB, true, false, 3}, {VK_HOME, false, true, 9}, {VK_END, false, true, 10},
        {VK_DELETE, false, false, -0x2E}, {VK_F1 + 9, false, false, -(0x70 + 9)},
    };
    for (const auto& k : keys) {
        AfxSetKeyDown(VK_SHIFT, k.shift);
        AfxSetKeyDown(VK_CONTROL, k.control);
        Key(k.key);
        ASSERT_NE(target.Last(tCellGrid::kKey), nullptr);
        EXPECT_EQ(target.Last(tCellGrid::kKey)->param1, k.param) << k.key;
    }
    AfxSetKeyDown(VK_SHIFT, false);
    AfxSetKeyDown(VK_CONTROL, false);
    SendMessage(grid, WM_CHAR, 'q', 0);
    EXPECT_EQ(target.Last(tCellGrid::kKey)->param1, 'q');
    Key(VK_RETURN);
    EXPECT_EQ(target.Count(tCellGrid::kEnter), 1);
}

TEST_F(CellGrid, MouseAndPainting)
{
    // A press on another cell moves the cursor; on the cursor cell it says so; a right press
    // below the last row names the cursor cell.
    SendMessage(grid, WM_LBUTTONDOWN, 0, MAKELPARAM(150, 40));
    EXPECT_EQ(Grid().CurrentColumn(), 1);
    EXPECT_EQ(Grid().CurrentRow(), 2);
    EXPECT_EQ(target.Count(tCellGrid::kLeftButton), 1);
    SendMessage(grid, WM_LBUTTONDOWN, 0, MAKELPARAM(150, 40));
    EXPECT_EQ(target.Count(tCellGrid::kPressOnCursor), 1);
    SendMessage(grid, tCellGrid::kSetRowCount, 0, 3);
    SendMessage(grid, WM_RBUTTONDOWN, 0, MAKELPARAM(20, 100));
    ASSERT_NE(target.Last(tCellGrid::kRightButton), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kRightButton)->row, 2);

    // Painting asks for every visible cell and draws the texts; the change notices come first.
    SendMessage(grid, tCellGrid::kSetRowCount, 0, 20);
    target.notes.clear();
    CDC dc;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = driver.get();
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    Grid().Paint(dc);
    EXPECT_EQ(target.Count(tCellGrid::kCellRequest), 10 * 3);
    ASSERT_FALSE(target.notes.empty());
    EXPECT_EQ(target.notes[0].code, tCellGrid::kRowChanged);
    std::string calls;
    for (const std::string& call : recording->Calls())
        calls += call + "|";
    EXPECT_NE(calls.find("\"r9c2\""), std::string::npos);
    EXPECT_EQ(calls.find("\"r10c0\""), std::string::npos);
    // The cursor cell is asked with its flag set.
    int cursorFlags = 0;
    for (const auto& n : target.notes) {
        if (n.code == tCellGrid::kCellRequest && n.param1 == 1) {
            ++cursorFlags;
            EXPECT_EQ(n.row, 2);
            EXPECT_EQ(n.column, 1);
        }
    }
    EXPECT_EQ(cursorFlags, 1);
}

TEST_F(CellGrid, EditingACell)
{
    // A cell wider than the client area stays cut off at the right edge: no editor.
    SendMessage(grid, tCellGrid::kSetColumnWidth, 2, 500);
    EXPECT_FALSE(Grid().BeginEdit(u"", u"aaaa", u"", 0, 2, 1));
    EXPECT_FALSE(Grid().Editing());
    // An empty start text takes the cell's own text from the target.
    ASSERT_TRUE(Grid().BeginEdit(u"", u"aaaaaa", u"", 0, 1, 1));
    EXPECT_TRUE(Grid().Editing());
    EXPECT_EQ(hobrin::tMaskedEdit::FromWindow(Grid().EditorWindow())->Text(), u"r1c1");
    EXPECT_EQ(target.Count(tCellGrid::kEditFocus), 1);
    SendMessage(Grid().EditorWindow(), WM_CHAR, 'x', 0);
    EXPECT_EQ(target.Count(tCellGrid::kEditChanged), 1);
    SendMessage(Grid().EditorWindow(), WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_NE(target.Last(tCellGrid::kEditExit), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kEditExit)->param1, 1);
    // Ending the edit hands the text over with the edit cell.
    Grid().EndEdit();
    EXPECT_FALSE(Grid().Editing());
    ASSERT_NE(target.Last(tCellGrid::kEditEnded), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kEditEnded)->row, 1);
    EXPECT_EQ(tCellGrid::Block().text, u"r1c1x");
}

// The grid's font sets the row height (its text height and the cell margin) and goes to the editor.
TEST_F(CellGrid, FontSetsTheRowHeightAndTheEditorsFont)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
    SendMessage(grid, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);
    EXPECT_EQ(SendMessage(grid, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(&font));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(&font);
    TEXTMETRIC metrics{};
    ASSERT_TRUE(dc.GetTextMetrics(&metrics));
    EXPECT_GE(metrics.tmHeight, 20);
    EXPECT_EQ(Grid().RowHeight(), metrics.tmHeight + 2);
    SendMessage(grid, tCellGrid::kSetCellMargin, 4, 0);
    EXPECT_EQ(Grid().RowHeight(), metrics.tmHeight + 4);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kVisibleRows, 0, 0), 165 / (metrics.tmHeight + 4));
    ASSERT_TRUE(Grid().BeginEdit(u"", u"aaaaaa", u"", 0, 1, 1));
    EXPECT_EQ(hobrin::tMaskedEdit::FromWindow(Grid().EditorWindow())->Font(), &font);
    Grid().EndEdit();
}

}  // namespace cellgrid_test

namespace cellgrid_test {

// The scroll bars: lines and pages asking for rows past the ends, the thumb on release, the
// proportional bar over many rows, and paging over the columns.
TEST_F(CellGrid, ScrollBarsMoveTheTopRowAndTheLeftColumn)
{
    int max = -1, position = -1;
    Grid().ScrollBar(true, max, position);
    EXPECT_EQ(max, 10);
    EXPECT_EQ(position, 0);
    SendMessage(grid, WM_VSCROLL, SB_LINEUP, 0);
    ASSERT_NE(target.Last(tCellGrid::kRowsWantedAbove), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kRowsWantedAbove)->param1, 1);
    EXPECT_EQ(Grid().TopRow(), 0);
    SendMessage(grid, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Grid().TopRow(), 10);
    EXPECT_EQ(target.Count(tCellGrid::kRowsWantedBelow), 0);
    SendMessage(grid, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(target.Count(tCellGrid::kRowsWantedBelow), 1);
    EXPECT_EQ(Grid().TopRow(), 10);
    SendMessage(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4), 0);
    Grid().ScrollBar(true, max, position);
    EXPECT_EQ(position, 4);
    // 1000 top rows: the bar counts hundredths, and its end is the last top row.
    SendMessage(grid, tCellGrid::kSetRowCount, 0, 1010);
    SendMessage(grid, tCellGrid::kSetTopRow, 0, 500);
    Grid().ScrollBar(true, max, position);
    EXPECT_EQ(max, 99);
    EXPECT_EQ(position, 49);
    SendMessage(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 99), 0);
    EXPECT_EQ(Grid().TopRow(), 1000);
    // Without the proportional bar: three positions, the thumb does nothing.
    EXPECT_EQ(SendMessage(grid, tCellGrid::kProportionalBar, 0, 0), 1);
    Grid().ScrollBar(true, max, position);
    EXPECT_EQ(max, 2);
    EXPECT_EQ(position, 1);
    SendMessage(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(Grid().TopRow(), 1000);

    // Columns: a page right goes to the first column that does not fit wholly, a page left back.
    SendMessage(grid, tCellGrid::kSetColumnCount, 8, 0);
    for (int c = 0; c < 8; ++c)
        SendMessage(grid, tCellGrid::kSetColumnWidth, c, 100);
    const int fitting = Grid().ClientWidth() / 100;
    SendMessage(grid, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_EQ(Grid().LeftColumn(), fitting);
    SendMessage(grid, WM_HSCROLL, SB_PAGELEFT, 0);
    EXPECT_EQ(Grid().LeftColumn(), 0);
    SendMessage(grid, WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_EQ(Grid().LeftColumn(), 0);
    SendMessage(grid, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9), 0);
    Grid().ScrollBar(false, max, position);
    EXPECT_EQ(max, 7);
    EXPECT_EQ(position, 7);
}

// Fitting to the texts: every row, or only rows from the top row.
TEST_F(CellGrid, FitToTextsMeasuresTheRequestedRows)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));
    int wide = 0, narrow = 0, height = 0;
    ASSERT_TRUE(hobrin::MeasureWideText(dc, u"r19c2", -1, wide, height));
    ASSERT_TRUE(hobrin::MeasureWideText(dc, u"r1c2", -1, narrow, height));
    ASSERT_GT(wide, narrow);
    Grid().FitToTexts(dc, 3, 0);
    EXPECT_EQ(Grid().ColumnWidth(2), wide + 3 + 2);
    Grid().FitToTexts(dc, 3, 2);   // rows 0 and 1 only
    EXPECT_EQ(Grid().ColumnWidth(2), narrow + 3 + 2);
}

}  // namespace cellgrid_test

namespace cellgrid_test {

// The left button held: inside the cells the cursor follows the mouse; above the cells it moves up
// a row a move (asking for rows before row 0 at the top), right of them a column; with drag
// scrolling off it stays. A right release names the cell under the mouse and leaves the cursor.
TEST_F(CellGrid, DraggingMovesTheCursorAndARightReleaseNamesItsCell)
{
    SendMessage(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 70));
    EXPECT_EQ(std::make_pair(Grid().CurrentColumn(), Grid().CurrentRow()), std::make_pair(2, 4));
    EXPECT_EQ(SendMessage(grid, tCellGrid::kHitOffsetX, 0, 0), 50);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kHitOffsetY, 0, 0), 70 - 4 * 16);
    SendMessage(grid, WM_MOUSEMOVE, 0, MAKELPARAM(50, 10));   // no button: nothing
    EXPECT_EQ(Grid().CurrentRow(), 4);
    SendMessage(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 40));
    EXPECT_EQ(std::make_pair(Grid().CurrentColumn(), Grid().CurrentRow()), std::make_pair(0, 2));
    for (int i = 0; i < 3; ++i)
        SendMessage(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, static_cast<WORD>(-5)));
    EXPECT_EQ(Grid().CurrentRow(), 0);
    ASSERT_NE(target.Last(tCellGrid::kRowsWantedAbove), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kRowsWantedAbove)->param1, 1);
    SendMessage(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(450, 40));
    EXPECT_EQ(Grid().CurrentColumn(), 1);
    SendMessage(grid, tCellGrid::kDragScroll, 0, 0);
    SendMessage(grid, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(450, 40));
    EXPECT_EQ(Grid().CurrentColumn(), 1);

    target.notes.clear();
    SendMessage(grid, WM_RBUTTONUP, 0, MAKELPARAM(250, 100));
    ASSERT_NE(target.Last(tCellGrid::kRightButton), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kRightButton)->row, 6);
    EXPECT_EQ(target.Last(tCellGrid::kRightButton)->column, 2);
    EXPECT_EQ(tCellGrid::Block().param2, 0);
    EXPECT_EQ(std::make_pair(Grid().CurrentColumn(), Grid().CurrentRow()), std::make_pair(1, 0));
}

// The focus coming from or going to another window is told, the editor's is not; the editor's
// drag below itself and another child's command reach the target; ending an edit gives the focus
// back to the grid, whose painting then frames the cursor cell (in row mode the cursor row).
TEST_F(CellGrid, FocusChildCommandsAndTheFocusFrame)
{
    HWND other = win::createWindow(&target, "elsewhere");
    SendMessage(grid, WM_SETFOCUS, reinterpret_cast<WPARAM>(other), 0);
    SendMessage(grid, WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_EQ(target.Count(tCellGrid::kFocusGained), 1);
    EXPECT_EQ(target.Count(tCellGrid::kFocusLost), 1);
    ASSERT_TRUE(Grid().BeginEdit(u"abc", u"aaaaaa", u"", 0, 1, 3));
    SendMessage(grid, WM_COMMAND, MAKEWPARAM(tCellGrid::kEditorId, hobrin::tMaskedEdit::kDraggedBelow),
                reinterpret_cast<LPARAM>(Grid().EditorWindow()));
    ASSERT_NE(target.Last(tCellGrid::kEditDraggedBelow), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kEditDraggedBelow)->row, 3);
    Grid().EndEdit();
    EXPECT_EQ(target.Count(tCellGrid::kFocusGained), 1) << "the editor's focus is the grid's own";
    SendMessage(grid, WM_COMMAND, MAKEWPARAM(125, 9), 0);
    ASSERT_NE(target.Last(tCellGrid::kChildCommand), nullptr);
    EXPECT_EQ(target.Last(tCellGrid::kChildCommand)->param1, 125);
    EXPECT_EQ(tCellGrid::Block().param2, 9);
    DestroyWindow(other);

    // The focus frame: the 2-pixel black line, around the cell (x 101 to 199) or the row (to 299).
    const auto frame = [&] {
        std::vector<std::string> calls;
        EXPECT_TRUE(PaintRecorded(calls));
        std::string found;
        for (const std::string& call : calls)
            if (call.find("pen=solid/2/#000000") != std::string::npos)
                found += call;
        return found;
    };
    const std::string cell = frame();
    EXPECT_NE(cell.find("(199,"), std::string::npos) << cell;
    EXPECT_EQ(cell.find("(299,"), std::string::npos) << cell;
    SendMessage(grid, tCellGrid::kRowMode, 1, 0);
    const std::string row = frame();
    EXPECT_NE(row.find("(1,"), std::string::npos) << row;
    EXPECT_NE(row.find("(299,"), std::string::npos) << row;
}

// Widths in characters, text widths in the grid's font, and the pens of the grid lines.
TEST_F(CellGrid, WidthsInCharactersTextWidthsAndLinePens)
{
    const int average = static_cast<int>(SendMessage(grid, tCellGrid::kAverageCharWidth, 0, 0));
    EXPECT_EQ(SendMessage(grid, tCellGrid::kSetWidthInChars, 1, 10), 10 * average);
    EXPECT_EQ(SendMessage(grid, tCellGrid::kSetWidthInChars, 1, 0), 10 * average) << "0 characters: kept";
    EXPECT_EQ(SendMessage(grid, tCellGrid::kSetWidthInChars, 200, 10), -1);
    const LRESULT one = SendMessage(grid, tCellGrid::kTextWidth, 0, reinterpret_cast<LPARAM>("W"));
    const LRESULT three = SendMessage(grid, tCellGrid::kTextWidth, 0, reinterpret_cast<LPARAM>("WWW"));
    EXPECT_GT(one, 0);
    EXPECT_EQ(three, 3 * one);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_EQ(SendMessage(grid, tCellGrid::kLinePen, 0, reinterpret_cast<LPARAM>(&red)), reinterpret_cast<LRESULT>(&red));
    EXPECT_EQ(SendMessage(grid, tCellGrid::kLinePen, 2, 0), -1);
    std::vector<std::string> painted;
    ASSERT_TRUE(PaintRecorded(painted));
    std::string calls;
    for (const std::string& call : painted)
        calls += call + "|";
    EXPECT_NE(calls.find("pen=solid/1/#ff0000"), std::string::npos) << calls.substr(0, 400);
}

}  // namespace cellgrid_test

namespace cellgrid_test {

// A cell's bitmap is drawn at its left, scaled to the row's height with its shape kept, and the
// text starts after it; fitting to the texts counts it one row height wider.
TEST_F(CellGrid, ACellsBitmapStandsBeforeItsText)
{
    CBitmap picture;
    const std::vector<unsigned char> bits(40 * 20 * 4, 0x40);
    ASSERT_TRUE(picture.CreateBitmap(40, 20, 1, 32, bits.data()));
    target.onNote = [&](int code) {
        hobrin::tGridNotify& b = tCellGrid::Block();
        if (code == tCellGrid::kCellRequest && b.row == 1 && b.column == 0)
            b.bitmap = &picture;
    };
    CDC dc;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = driver.get();
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    Grid().Paint(dc);
    // Row 1 stands at y 16 to 32: the picture 12 high (the row less 2 above and below), 24 wide.
    std::string blit, text, plain;
    for (const std::string& call : recording->Calls()) {
        if (call.rfind("Blit", 0) == 0)
            blit += call;
        if (call.find("\"r1c0\"") != std::string::npos)
            text = call;
        if (call.find("\"r2c0\"") != std::string::npos)
            plain = call;
    }
    EXPECT_NE(blit.find("(2,18,26,30) from 40x20"), std::string::npos) << blit;
    EXPECT_NE(text.find("Text (28,"), std::string::npos) << text;
    EXPECT_NE(plain.find("Text (2,"), std::string::npos) << plain;

    // Over rows 0 to 2, whose texts are as wide as each other.
    Grid().FitToTexts(dc, 0, 3);
    const int withPicture = Grid().ColumnWidth(0);
    target.onNote = nullptr;
    Grid().FitToTexts(dc, 0, 3);
    EXPECT_EQ(withPicture, Grid().ColumnWidth(0) + Grid().RowHeight());
}

}  // namespace cellgrid_test
