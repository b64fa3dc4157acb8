// The grid headers: titles asked of the grid's target, clicks mapped to columns and rows, and
// column resizing by dragging a border.
#include "collector-editor/controls/tCellGrid.h"
#include "collector-editor/controls/tGridHeader.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace gridheader_test {

using hobrin::tCellGrid;
using hobrin::tGridHeader;

struct Target : win::MessageHandler {
    struct Note {
        int id, code, column, row, param2;
    };
    std::vector<Note> notes;
    std::function<void(int code)> onNote;
    LRESULT handleMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND) {
            const hobrin::tGridNotify& b = tCellGrid::Block();
            notes.push_back({LOWORD(wParam), HIWORD(wParam), b.column, b.row, b.param2});
            if (onNote)
                onNote(HIWORD(wParam));
        }
        return 0;
    }
    int Count(int code) const
    {
        int n = 0;
        for (const Note& note : notes)
            n += note.code == code;
        return n;
    }
};

class GridHeader : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = win::createWindow(&target, "header parent");
        grid = tCellGrid::Create(parent, 120, 400, 160);
        columns = tGridHeader::Create(parent, 121, false, true, 400, 20);
        rows = tGridHeader::Create(parent, 122, true, true, 40, 160);
        SendMessage(grid, tCellGrid::kAttachHeader, 0, reinterpret_cast<LPARAM>(columns));
        SendMessage(grid, tCellGrid::kAttachHeader, 1, reinterpret_cast<LPARAM>(rows));
        SendMessage(grid, tCellGrid::kSetColumnCount, 3, 0);
        for (int c = 0; c < 3; ++c)
            SendMessage(grid, tCellGrid::kSetColumnWidth, c, 100);
    }
    void TearDown() override
    {
        DestroyWindow(grid);
        DestroyWindow(columns);
        DestroyWindow(rows);
        DestroyWindow(parent);
    }
    tCellGrid& Grid() { return *tCellGrid::FromWindow(grid); }
    void Mouse(HWND h, UINT message, int x, int y, WPARAM keys = 0) { SendMessage(h, message, keys, MAKELPARAM(x, y)); }
    Target target;
    HWND parent = nullptr, grid = nullptr, columns = nullptr, rows = nullptr;
};

TEST_F(GridHeader, TitlesAndClicks)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));
    // No rows: the row header paints background only.
    tGridHeader::FromWindow(rows)->Paint(dc);
    EXPECT_EQ(target.Count(tGridHeader::kTitleRequest), 0);
    tGridHeader::FromWindow(columns)->Paint(dc);
    EXPECT_EQ(target.Count(tGridHeader::kTitleRequest), 3);
    EXPECT_EQ(target.notes.back().id, 121);
    SendMessage(grid, tCellGrid::kSetRowCount, 0, 30);
    target.notes.clear();
    tGridHeader::FromWindow(rows)->Paint(dc);
    EXPECT_EQ(target.Count(tGridHeader::kTitleRequest), 10);
    EXPECT_EQ(target.notes.back().row, 9);

    // Clicks name the column or row under the mouse; past the last column nothing is sent.
    target.notes.clear();
    Mouse(columns, WM_LBUTTONDOWN, 150, 5);
    Mouse(columns, WM_LBUTTONUP, 150, 5);
    Mouse(columns, WM_LBUTTONDOWN, 350, 5);
    ASSERT_EQ(target.notes.size(), 2u);
    EXPECT_EQ(target.notes[0].code, tGridHeader::kLeftButton);
    EXPECT_EQ(target.notes[0].column, 1);
    EXPECT_EQ(target.notes[0].param2, 1);
    EXPECT_EQ(target.notes[1].param2, 0);
    SendMessage(grid, tCellGrid::kSetTopRow, 0, 5);
    Mouse(rows, WM_RBUTTONDOWN, 5, 40);
    EXPECT_EQ(target.notes.back().code, tGridHeader::kRightButton);
    EXPECT_EQ(target.notes.back().row, 7);
    // Dragging down the row header reports each new row once.
    Mouse(rows, WM_LBUTTONDOWN, 5, 2);
    Mouse(rows, WM_MOUSEMOVE, 5, 10, 1);
    Mouse(rows, WM_MOUSEMOVE, 5, 20, 1);
    Mouse(rows, WM_MOUSEMOVE, 5, 25, 1);
    EXPECT_EQ(target.Count(tGridHeader::kRowDrag), 1);
}

TEST_F(GridHeader, ColumnResizing)
{
    SendMessage(grid, tCellGrid::kEnableResize, 1, 0);
    tGridHeader& header = *tGridHeader::FromWindow(columns);
    // On the border between columns 0 and 1, then dragged far left: column 0 becomes 0 wide.
    Mouse(columns, WM_MOUSEMOVE, 98, 5);
    EXPECT_EQ(header.ResizeState(), tGridHeader::kOnBorder);
    Mouse(columns, WM_LBUTTONDOWN, 98, 5);
    EXPECT_EQ(header.ResizeState(), tGridHeader::kDragging);
    Mouse(columns, WM_MOUSEMOVE, 0, 5, 1);
    EXPECT_EQ(Grid().ColumnWidth(0), 0);
    EXPECT_GE(target.Count(tGridHeader::kWidthChanged), 1);
    Mouse(columns, WM_LBUTTONUP, 0, 5);
    EXPECT_EQ(target.Count(tGridHeader::kDragEnded), 1);
    // Grabbed right of that border, the empty column's border is taken again and widened.
    Mouse(columns, WM_MOUSEMOVE, 3, 5);
    ASSERT_EQ(header.ResizeState(), tGridHeader::kOnBorder);
    Mouse(columns, WM_LBUTTONDOWN, 3, 5);
    Mouse(columns, WM_MOUSEMOVE, 43, 5, 1);
    Mouse(columns, WM_LBUTTONUP, 43, 5);
    EXPECT_EQ(Grid().ColumnWidth(0), 43);   // the border follows the mouse to x = 43
    EXPECT_EQ(Grid().ColumnWidth(1), 100);
    // A target that clears param 1 forbids the drag.
    target.onNote = [](int code) {
        if (code == tGridHeader::kDragStarting)
            tCellGrid::Block().param1 = 0;
    };
    Mouse(columns, WM_MOUSEMOVE, 140, 5);
    Mouse(columns, WM_LBUTTONDOWN, 140, 5);
    EXPECT_EQ(header.ResizeState(), tGridHeader::kOnBorder);
    Mouse(columns, WM_MOUSEMOVE, 200, 5, 1);
    EXPECT_EQ(Grid().ColumnWidth(1), 100);
}

}  // namespace gridheader_test
