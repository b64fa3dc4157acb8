/*
 * Follows a tCellGrid from a separate window, as a column or a row header, reading the grid's
 * position and sizes afresh for each paint and mouse event. Titles and mouse events go to the
 * grid's target through the one notification block shared with the grids: fields are filled in,
 * notify sends the command synchronously, and the answers are read back from the same block.
 * Column resizing is a small state machine: mouseMove finds a border and records where a drag
 * would start, a left press there may begin the drag, and the release ends it. A grid must be
 * attached by message before titles or events can flow.
 */
#include "collector-editor/controls/tGridHeader.h"

#include "collector-editor/controls/tCellGrid.h"
#include "collector-editor/controls/TextConversions.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Cursor.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinUser.h"

#include <map>

namespace hobrin {

namespace gridheader_detail {

// Maps windows to their headers for FromWindow. An entry exists from the end of Create until
// WM_DESTROY, so a lookup while the window is still being created finds nothing.
std::map<HWND, tGridHeader*>& Headers()
{
    static std::map<HWND, tGridHeader*> headers;
    return headers;
}

// Bit 1 is Ctrl and bit 2 is Shift, so both together give 3.
int KeyState()
{
    return (GetKeyState(VK_CONTROL) < 0 ? 1 : 0) | (GetKeyState(VK_SHIFT) < 0 ? 2 : 0);
}

}  // namespace gridheader_detail

// On success the window owns the header, which deletes itself in WM_DESTROY; callers must not
// delete it or keep the pointer beyond that.
HWND tGridHeader::Create(HWND parent, int id, bool rowHeader, bool look3d, int width, int height)
{
    auto* header = new tGridHeader(id, rowHeader, look3d);
    header->backColour_ = GetSysColor(look3d ? COLOR_BTNFACE : COLOR_WINDOW);
    header->textColour_ = GetSysColor(look3d ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
    header->width_ = width;
    header->height_ = height;
    HWND hwnd = win::createWindow(header, "DEZOV3220");
    if (!hwnd) {
        delete header;
        return nullptr;
    }
    (void)parent;
    header->hwnd_ = hwnd;
    gridheader_detail::Headers()[hwnd] = header;
    return hwnd;
}

tGridHeader* tGridHeader::FromWindow(HWND hwnd)
{
    const auto it = gridheader_detail::Headers().find(hwnd);
    return it == gridheader_detail::Headers().end() ? nullptr : it->second;
}

void tGridHeader::notify(int code)
{
    tGridNotify& b = tCellGrid::Block();
    b.code = code;
    // SendMessage returns only after the target has handled the command, so its changes to the
    // block can be read straight afterwards. Without a grid or target the block keeps what the
    // caller put in.
    if (grid_ && grid_->Target())
        SendMessage(grid_->Target(), WM_COMMAND, MAKEWPARAM(id_, code), reinterpret_cast<LPARAM>(hwnd_));
}

bool tGridHeader::itemAt(int x, int y, int& item) const
{
    if (!grid_)
        return false;
    if (rowHeader_) {
        if (grid_->RowHeight() <= 0 || y < 0)
            return false;
        // With rows 16 high and top row 10, y = 40 gives 40 / 16 + 10 = row 12. The item is
        // written even when it lies past the last row, so callers must check the result first.
        item = y / grid_->RowHeight() + grid_->TopRow();
        return item < grid_->RowCount();
    }
    int right = 0;
    for (int c = grid_->LeftColumn(); c >= 0 && c < grid_->ColumnCount(); ++c) {
        right += grid_->ColumnWidth(c);
        // The strict comparison skips columns of no width: with widths 50, 0 and 60, x = 50
        // belongs to the third column.
        if (right > x) {
            item = c;
            return true;
        }
    }
    return false;
}

// Puts defaults into the shared block before each request, because it still holds what the
// previous title or a grid cell left there. The target then needs to write only what differs.
void tGridHeader::fillTitle(int column, int row)
{
    tGridNotify& b = tCellGrid::Block();
    b.column = column;
    b.row = row;
    b.param1 = grid_ ? grid_->CurrentRow() : 0;
    b.textColour = textColour_;
    b.backColour = backColour_;
    b.alignment = 6;
    b.text.clear();
    b.flags = look3d_ ? 1 : 0;
    b.ownerDrawn = 0;
}

void tGridHeader::Paint(CDC& dc)
{
    tGridNotify& b = tCellGrid::Block();
    // A missing grid counts as 0 items, so the code after the empty case can use grid_ without a
    // check.
    const int count = !grid_ ? 0 : rowHeader_ ? grid_->RowCount() : grid_->ColumnCount();
    if (count == 0) {
        dc.FillSolidRect(0, 0, width_, height_, backColour_);
        return;
    }
    // Tested after the empty case, so an empty header is still cleared while the grid's redrawing
    // is off.
    if (!grid_->Redraw())
        return;
    CFont* font = font_ ? font_ : grid_->Font();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    // Puts the previous font back on every way out, including the early return of the row header.
    struct Restore {
        CDC& dc;
        CFont* font;
        ~Restore()
        {
            if (font)
                dc.SelectObject(font);
        }
    } restore{dc, oldFont};
    auto title = [&](int column, int row, int left, int top, int right, int bottom) {
        fillTitle(column, row);
        // The device context and rectangle go out with the request, so the target can draw the
        // title itself and set ownerDrawn to skip everything below.
        b.dc = &dc;
        b.rect[0] = left, b.rect[1] = top, b.rect[2] = right, b.rect[3] = bottom;
        notify(kTitleRequest);
        if (b.ownerDrawn)
            return;
        // With vertical lines the rightmost pixel column stays in the background colour.
        const int textRight = !rowHeader_ && verticalLines_ ? right - 1 : right;
        dc.FillSolidRect(left, top, textRight - left, bottom - top, b.backColour);
        dc.SetTextColor(b.textColour);
        dc.SetBkMode(TRANSPARENT);
        const std::string text = Narrow(b.text);
        const CSize extent = dc.GetTextExtent(text.empty() ? std::string("X") : text);
        const int textWidth = text.empty() ? 0 : static_cast<int>(extent.cx);
        const int inside = look3d_ ? borderWidth_ : 0;
        // For a column from 100 to 180 and a text 30 wide, the text starts at 103 for left, 148
        // for right and 125 for centred alignment.
        int x = rowHeader_ ? left + borderWidth_ + 1 : left + 3;
        if (b.alignment == 2)
            x = right - (rowHeader_ ? 1 : 2) - textWidth;
        else if (b.alignment == 6)
            x = (left + right - textWidth) / 2;
        // A centred title wider than its column starts left of it, so the clip keeps the text off
        // the neighbouring titles and the frame.
        const RECT clip{left + inside, top + inside, textRight - inside, bottom - inside};
        dc.ExtTextOut(x, top + (bottom - top - static_cast<int>(extent.cy)) / 2, ETO_CLIPPED, &clip, text.c_str(),
                      static_cast<UINT>(text.size()), nullptr);
        // The flags are read after the request, so the target can choose a sunken frame or clear
        // the frame altogether, whatever the header's own look.
        if (b.flags & 3) {
            const int frame[4] = {left, top, textRight, bottom};
            tCellGrid::DrawFrame3d(dc, frame, (b.flags & 1) != 0, borderWidth_);
        } else if (rowHeader_ && horizontalLines_) {
            dc.MoveTo(left, bottom - 1);
            dc.LineTo(right, bottom - 1);
        }
    };
    if (rowHeader_) {
        const int h = grid_->RowHeight();
        int y = 0;
        // Runs to the bottom of the window, not to the last row: with 10 rows of height 16, top
        // row 8 and a header 64 high, rows 8 and 9 get titles and the strips at 32 and 48 are
        // blanked.
        for (int r = grid_->TopRow(); y < height_; ++r, y += h) {
            if (r >= grid_->RowCount())
                dc.FillSolidRect(0, y, width_, h, backColour_);
            else
                title(0, r, 0, y, width_, y + h);
        }
        return;
    }
    int x = 0;
    for (int c = grid_->LeftColumn(); c < grid_->ColumnCount() && x < width_; ++c) {
        int right = x + grid_->ColumnWidth(c);
        // Only the drawing is stretched; the width kept in the grid does not change.
        if (grid_->StretchLast() && c == grid_->ColumnCount() - 1 && right < width_)
            right = width_;
        title(c, 0, x, 0, right, height_);
        x = right;
    }
    if (x < width_)
        dc.FillSolidRect(x, 0, width_ - x, height_, backColour_);
}

void tGridHeader::mouseMove(int x, int y, bool leftHeld)
{
    tGridNotify& b = tCellGrid::Block();
    if (rowHeader_) {
        int row = 0;
        // Reports a drag once for each row entered rather than for each mouse move. The left press
        // stores its own row in lastRow_, so moving within that row reports nothing.
        if (leftHeld && itemAt(x, y, row) && row != lastRow_) {
            lastRow_ = row;
            b.row = row, b.column = 0, b.param2 = 1, b.param1 = gridheader_detail::KeyState();
            notify(kRowDrag);
        }
        return;
    }
    if (!resizing_ || !grid_)
        return;
    if (state_ == kDragging) {
        // Measured from the values recorded on the border, not from the last move, so errors do
        // not add up. With a start width of 80 and the border at 200, x = 230 gives 110, and x =
        // 100 gives -20, which becomes 0.
        const int w = startWidth_ + std::min(x, width_ - 1) - borderX_;
        grid_->SetColumnWidth(resizeColumn_, std::max(0, w));
        b.column = resizeColumn_;
        notify(kWidthChanged);
        return;
    }
    // A border within 6 pixels; right of a border, a following border also in reach is taken
    // instead, so that a column of no width can be widened again.
    bool found = false;
    int right = 0;
    for (int c = grid_->LeftColumn(); c >= 0 && c < grid_->ColumnCount() && y >= 0 && y < height_; ++c) {
        right += grid_->ColumnWidth(c);
        // With borders at 100, 100 and 180, where the second column has no width, x = 98 stops at
        // the first column, while x = 102 goes on to the second, so dragging right opens it.
        if (std::abs(x - right) <= 6) {
            found = true;
            resizeColumn_ = c;
            borderX_ = right;
            if (x < right)
                break;
        } else if (found || right > x + 6) {
            break;
        }
    }
    if (found) {
        // On a border: the west-east size cursor.
        state_ = kOnBorder;
        // Together with resizeColumn_ and borderX_ this is the origin of a possible drag; the
        // dragging branch above returns early, so it stays fixed until the release.
        startWidth_ = grid_->ColumnWidth(resizeColumn_);
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    } else if (state_ == kOnBorder) {
        state_ = kIdle;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
}

LRESULT tGridHeader::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    tGridNotify& b = tCellGrid::Block();
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY:
        // The map entry goes before the object, so FromWindow cannot return a deleted header;
        // after the delete no member may be touched.
        gridheader_detail::Headers().erase(hwnd);
        delete this;
        return 0;
    case kAttach:
        // The grid pointer is stored but not owned, so it must stay valid while attached; a zero
        // lParam detaches it.
        if (wParam == kAttachParam)
            grid_ = reinterpret_cast<tCellGrid*>(lParam);
        return 0;
    case kEnableResize:
        if (!rowHeader_)
            resizing_ = wParam != 0;
        return 0;
    // The settings here are only stored; none of them asks for a repaint.
    case kVerticalLines: verticalLines_ = wParam != 0; return 0;
    case kHorizontalLines: horizontalLines_ = wParam != 0; return 0;
    case kBorderWidth: borderWidth_ = static_cast<int>(wParam); return 0;
    case kBackColour: backColour_ = static_cast<DWORD>(lParam); return 0;
    case kTextColour: textColour_ = static_cast<DWORD>(lParam); return 0;
    case 1165: return reinterpret_cast<LRESULT>(&b);
    case WM_SETFONT: font_ = reinterpret_cast<CFont*>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SIZE:
        width_ = LOWORD(lParam);
        height_ = HIWORD(lParam);
        return 0;
    case WM_MOUSEMOVE:
        // The casts to short keep the sign, so a position left of or above the window arrives as a
        // negative number.
        mouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), (wParam & 0x0001) != 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK: {
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        if (!rowHeader_ && resizing_ && message == WM_LBUTTONDOWN && state_ == kOnBorder) {
            b.column = resizeColumn_;
            // Preset to yes: the target refuses the drag by writing 0, and the state then stays on
            // the border. Either way the press is not reported as a click.
            b.param1 = 1;
            notify(kDragStarting);
            if (b.param1)
                state_ = kDragging;
            return 0;
        }
        if (!rowHeader_ && message == WM_LBUTTONUP && state_ == kDragging) {
            if (grid_ && grid_->Editing())
                grid_->PlaceEditor();
            b.column = resizeColumn_;
            notify(kDragEnded);
            // The state must leave kDragging before mouseMove runs, or that call would resize the
            // column again. kOnBorder rather than kIdle lets it restore the arrow cursor when the
            // mouse is no longer near a border.
            state_ = kOnBorder;
            mouseMove(x, y, false);
            return 0;
        }
        int item = 0;
        if (!itemAt(x, y, item))
            return 0;
        b.column = rowHeader_ ? 0 : item;
        b.row = rowHeader_ ? item : 0;
        b.param1 = gridheader_detail::KeyState();
        if (message == WM_LBUTTONDBLCLK) {
            b.param2 = 1;
            notify(kDoubleClick);
        } else {
            const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
            // Tells a press (1) from a release (0), since both arrive under the same notification
            // code.
            b.param2 = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ? 1 : 0;
            if (message == WM_LBUTTONDOWN)
                lastRow_ = item;
            notify(left ? kLeftButton : kRightButton);
        }
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace hobrin
