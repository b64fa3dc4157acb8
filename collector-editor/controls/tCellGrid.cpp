/*
 * Shows a table of cells whose texts it does not store: while painting, it asks a target window
 * for one visible cell after another and draws the answer. Questions, answers and events travel
 * through one shared notification block, which is filled, announced with WM_COMMAND and read back
 * as soon as the call returns. Window messages change the cursor, scroll position, sizes and
 * options; painting then compares cursor and scroll position with the last paint and reports the
 * differences before it draws. A masked edit control serves as cell editor, and its commands are
 * passed on under the cell where editing began.
 */
#include "collector-editor/controls/tCellGrid.h"
#include "collector-editor/controls/WideText.h"

#include "collector-editor/controls/tMaskedEdit.h"
#include "collector-editor/controls/TextConversions.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinUser.h"

#include <cstring>
#include <map>

namespace hobrin {

namespace cellgrid_detail {

// Maps window handles to grid objects so that FromWindow can find the object behind a handle.
// Create adds the entry once the window exists, and WM_DESTROY removes it just before the object
// is deleted.
std::map<HWND, tCellGrid*>& Grids()
{
    static std::map<HWND, tCellGrid*> grids;
    return grids;
}

// Bit 1 stands for Control and bit 2 for Shift, so both together give 3. GetKeyState returns a
// negative value while a key is down, because its high bit is set.
int KeyState()
{
    return (GetKeyState(VK_CONTROL) < 0 ? 1 : 0) | (GetKeyState(VK_SHIFT) < 0 ? 2 : 0);
}

}  // namespace cellgrid_detail

// One static block serves every grid. A notification sent from inside a handler overwrites it, so
// fields must be set right before notify() and answers read or copied right after it.
tGridNotify& tCellGrid::Block()
{
    static tGridNotify block;
    return block;
}

// On success the object belongs to its window and is deleted in WM_DESTROY; the caller just keeps
// the handle. If the window cannot be made, the object is deleted here and null is returned.
HWND tCellGrid::Create(HWND parent, int id, int width, int height)
{
    auto* grid = new tCellGrid(parent, id);
    grid->backColour_ = GetSysColor(COLOR_WINDOW);
    grid->textColour_ = GetSysColor(COLOR_WINDOWTEXT);
    HWND hwnd = win::createWindow(grid, "DEZOV3220");
    if (!hwnd) {
        delete grid;
        return nullptr;
    }
    grid->hwnd_ = hwnd;
    cellgrid_detail::Grids()[hwnd] = grid;
    grid->editor_ = tMaskedEdit::Create(hwnd, kEditorId, tMaskedEdit::kWantsEnter | tMaskedEdit::kWantsTab);
    // The first size goes through the same WM_SIZE handler as later ones, so the width and the
    // number of visible rows are set up in one place. Width and height are packed into 16 bits
    // apiece.
    SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(width, height));
    return hwnd;
}

tCellGrid* tCellGrid::FromWindow(HWND hwnd)
{
    // Looked up with find() because operator[] would insert an empty entry for an unknown handle.
    const auto it = cellgrid_detail::Grids().find(hwnd);
    return it == cellgrid_detail::Grids().end() ? nullptr : it->second;
}

// SendMessage returns after the target has handled the notice, so its answers are already in the
// block. The result is param1 as the target left it, or as the caller set it when there is no
// target.
int tCellGrid::notify(int code)
{
    tGridNotify& b = Block();
    b.code = code;
    if (target_)
        SendMessage(target_, WM_COMMAND, MAKEWPARAM(id_, code), reinterpret_cast<LPARAM>(hwnd_));
    return b.param1;
}

int tCellGrid::columnWidthDrawn(int c) const
{
    // With vertical lines, the line takes the last pixel of the column's own width; without them
    // the column is drawn one pixel wider. A width of 50 is drawn as 50 with lines and as 51
    // without.
    return widths_[static_cast<std::size_t>(c)] + (verticalLines_ ? 0 : 1);
}

// Returns 0 for a cell that is not visible, 1 for one that fits wholly and 2 for one cut off by
// the right edge. The rectangle holds left, top, right and bottom in client pixels. A row or
// column outside the visible range leaves it unwritten, so callers must check the result unless
// they know the cell is visible.
int tCellGrid::CellRect(int column, int row, int rect[4]) const
{
    if (row < top_ || row >= top_ + visibleRows_ || row >= rows_ || column < left_ || column >= columns_)
        return 0;
    int x = 0;
    for (int c = left_; c < column; ++c)
        x += columnWidthDrawn(c);
    int right = x + columnWidthDrawn(column);
    // The last column reaches to the right edge if it would end short of it. paintRow() applies
    // the same rule, so the rectangle matches what is drawn.
    if (stretchLast_ && column == columns_ - 1 && right < width_)
        right = width_;
    rect[0] = x;
    rect[1] = (row - top_) * rowHeight_;
    rect[2] = right;
    rect[3] = rect[1] + rowHeight_;
    if (x >= width_)
        return 0;
    return right <= width_ ? 1 : 2;
}

void tCellGrid::snapHeight()
{
    // The client area holds a whole number of rows.
    visibleRows_ = rowHeight_ > 0 ? clientHeight_ / rowHeight_ : 0;
    // A client height of 105 with rows of 20 gives 5 visible rows and a used height of 100.
    // Heights below 2 are kept as they are.
    height_ = clientHeight_ >= 2 ? visibleRows_ * rowHeight_ : clientHeight_;
    // Without rows top_ is left alone, so the -1 set by kSetRowCount for an empty grid survives a
    // resize.
    if (rows_ > 0)
        top_ = std::clamp(top_, 0, maxTop());
}

// Scrolls by the least amount that brings the cursor row into view. With 5 visible rows from row
// 3, a cursor on row 12 moves the top to 8, so rows 8 to 12 show.
void tCellGrid::keepRowVisible()
{
    if (row_ < 0)
        return;
    if (row_ < top_)
        top_ = row_;
    else if (visibleRows_ > 0 && row_ >= top_ + visibleRows_)
        top_ = row_ - visibleRows_ + 1;
    top_ = std::clamp(top_, 0, maxTop());
}

void tCellGrid::keepColumnVisible()
{
    if (column_ < 0)
        return;
    if (column_ < left_)
        left_ = column_;
    // The left column grows until the columns from it to the cursor fit the client width.
    for (;;) {
        int sum = 0;
        for (int c = left_; c <= column_; ++c)
            sum += columnWidthDrawn(c);
        // With three columns drawn 100 wide and a client width of 250, a cursor on column 2 needs
        // 300 from column 0 but 200 from column 1, so the left column becomes 1. The second test
        // ends the loop for a cursor column wider than the client, which then starts at the left
        // edge.
        if (sum <= width_ || left_ >= column_)
            break;
        ++left_;
    }
}

// A row past the end is ignored, while a negative one means the first row.
void tCellGrid::setRow(int r)
{
    if (rows_ == 0 || r >= rows_)
        return;
    row_ = std::max(0, r);
    keepRowVisible();
}

// Moves the cursor row and asks the target for more rows when the move reaches an end. The handler
// may change the row count during notify(), so rows_ is read again afterwards.
void tCellGrid::moveBy(int delta, bool page)
{
    if (rows_ == 0)
        return;
    tGridNotify& b = Block();
    const int wanted = row_ + delta;
    // With 100 rows and the cursor on row 95, a page of 10 wants row 105 and asks for 6 more. If
    // the target adds them, the last row is 105, just where the move was heading. A single step
    // asks for 1.
    if (wanted >= rows_ - 1 && delta > 0) {
        // Onto or past the last row: ask for more, then stand on the last row there is.
        b.param1 = page ? std::max(0, wanted - (rows_ - 1)) : 1;
        b.param2 = rows_;
        b.row = row_, b.column = column_;
        notify(kRowsWantedBelow);
        row_ = rows_ - 1;
    } else if (wanted < 0) {
        // A page move that wants row -3 asks for 3 rows above; a single step asks for 1.
        b.param1 = page ? -wanted : 1;
        b.param2 = rows_;
        b.row = row_, b.column = column_;
        notify(kRowsWantedAbove);
        row_ = 0;
    } else {
        row_ = wanted;
    }
    keepRowVisible();
}

// Turns client coordinates into a cell. The row is written before the columns are searched, so
// column and row count as an answer only when true is returned.
bool tCellGrid::hit(int x, int y, int& column, int& row) const
{
    // Callers pass the unsigned halves of lParam, in which a negative coordinate shows up as a
    // large number: 65530 stands for -6.
    if (x > 32000)
        x -= 65536;
    if (y > 32000)
        y -= 65536;
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || rowHeight_ <= 0)
        return false;
    row = top_ + y / rowHeight_;
    if (row >= rows_)
        return false;
    int right = 0;
    for (int c = left_; c < columns_; ++c) {
        right += columnWidthDrawn(c);
        if (right >= x) {
            column = c;
            return true;
        }
    }
    return false;
}

// Arrow and page keys are handled here, Enter has its own notice, and the remaining known keys go
// to the target as kKey.
void tCellGrid::onKeyDown(UINT key, LPARAM lParam)
{
    tGridNotify& b = Block();
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    // Keys without a character are sent as negative key codes, while WM_CHAR sends codes from 0x20
    // up, so the two cannot be confused. Shift+Tab, Control+Home and Control+End get the small
    // positive values 3, 9 and 10, which lie below that range.
    auto sendKey = [&](int param) {
        b.param1 = param;
        b.param2 = static_cast<int>(lParam);
        b.row = row_, b.column = column_;
        notify(kKey);
    };
    switch (key) {
    case VK_DOWN: moveBy(1, false); break;
    case VK_UP: moveBy(-1, false); break;
    case VK_NEXT: moveBy(visibleRows_, true); break;
    case VK_PRIOR: moveBy(-visibleRows_, true); break;
    case VK_LEFT:
        // In row mode the keys scroll the columns and leave the cursor column alone; otherwise
        // they move the cursor and scroll just as far as needed to show it.
        if (rowMode_)
            left_ = std::max(0, left_ - 1);
        else if (column_ > 0)
            --column_, keepColumnVisible();
        break;
    case VK_RIGHT:
        if (rowMode_)
            left_ = std::min(std::max(0, columns_ - 1), left_ + 1);
        else if (column_ + 1 < columns_)
            ++column_, keepColumnVisible();
        break;
    case VK_RETURN:
        if (rows_ > 0 && columns_ > 0) {
            b.row = row_, b.column = column_, b.param1 = cellgrid_detail::KeyState();
            notify(kEnter);
        }
        break;
    case VK_TAB: sendKey(shift ? 3 : -static_cast<int>(VK_TAB)); break;
    case VK_HOME: sendKey(control ? 9 : -static_cast<int>(VK_HOME)); break;
    case VK_END: sendKey(control ? 10 : -static_cast<int>(VK_END)); break;
    case VK_INSERT:
    case VK_DELETE: sendKey(-static_cast<int>(key)); break;
    default:
        // Covers F1 to F10; later function keys are not reported.
        if (key >= VK_F1 && key < VK_F1 + 10)
            sendKey(-static_cast<int>(key));
        break;
    }
}

// Prepares the block for one kCellRequest. Text, flags, bitmap and the rest must be reset, because
// the block still holds the answer for the previous cell and a target that sets just some fields
// would otherwise repeat it.
void tCellGrid::fillCell(int column, int row)
{
    tGridNotify& b = Block();
    const bool cursor = highlight_ && row == row_ && (rowMode_ || column == column_);
    b.column = column;
    b.row = row;
    // Tells the target that this is the cursor cell, or in row mode the cursor row, even when
    // highlighting is off and the colours are the normal ones.
    b.param1 = row == row_ && (rowMode_ || column == column_) ? 1 : 0;
    b.textColour = cursor ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour_;
    b.backColour = cursor ? GetSysColor(COLOR_HIGHLIGHT) : backColour_;
    b.alignment = 0;
    b.text.clear();
    b.flags = 0;
    b.ownerDrawn = 0;
    b.bitmap = nullptr;
}

// Asks for and draws the cells of one row from left to right, stopping at the right edge so that
// columns beyond it are never requested. Background, picture, box, text and frame are skipped for
// an owner-drawn cell, but the grid lines are drawn over it too.
void tCellGrid::paintRow(CDC& dc, int row)
{
    tGridNotify& b = Block();
    int x = 0;
    const int y = (row - top_) * rowHeight_;
    for (int c = left_; c < columns_ && x < width_; ++c) {
        int right = x + columnWidthDrawn(c);
        if (stretchLast_ && c == columns_ - 1 && right < width_)
            right = width_;
        fillCell(c, row);
        b.dc = &dc;
        b.rect[0] = x, b.rect[1] = y, b.rect[2] = right, b.rect[3] = y + rowHeight_;
        notify(kCellRequest);
        if (!b.ownerDrawn) {
            dc.FillSolidRect(x, y, right - x, rowHeight_, b.backColour);
            dc.SetTextColor(b.textColour);
            dc.SetBkMode(TRANSPARENT);
            const std::string narrow = NarrowLeft(b.text, 255);
            // Right and centred texts by their measured width; every text clipped to its cell.
            const int textWidth = static_cast<int>(dc.GetTextExtent(narrow).cx);
            // Alignment 2 is right and 6 is centred; other values start at the left. In a cell
            // from 100 to 200 with an indent of 4, a text 60 wide starts at 135 when right-aligned
            // and at 120 when centred. The lower limit keeps the start of a long text visible, so
            // its end is cut instead.
            int tx = x + indent_;
            if (b.alignment == 2)
                tx = std::max(x + indent_, right - indent_ - 1 - textWidth);
            else if (b.alignment == 6)
                tx = std::max(x + indent_, (x + right - textWidth) / 2);
            const RECT clip{x, y, right - (verticalLines_ ? 1 : 0), y + rowHeight_};
            BITMAP size{};
            // Bitmaps without a width or height are skipped, since the scaling below divides by
            // the height.
            if (b.bitmap && b.bitmap->GetBitmap(&size) && size.bmWidth > 0 && size.bmHeight > 0) {
                // Scaled to the cell's height less a margin of 2, its shape kept; a smaller one
                // keeps its size and is centred in the height.
                const int room = std::max(1, rowHeight_ - 4);
                const int h = std::min<int>(room, size.bmHeight);
                // In a row of 20 there is room for 16, so a 48 by 32 bitmap is drawn 24 by 16.
                const int w = std::max(1, static_cast<int>(static_cast<long>(size.bmWidth) * h / size.bmHeight));
                const int bx = x + 2, by = y + (rowHeight_ - h) / 2;
                CDC memory;
                if (memory.CreateCompatibleDC(&dc)) {
                    CBitmap* old = memory.SelectObject(b.bitmap);
                    dc.StretchBlt(bx, by, std::min(w, right - bx), h, &memory, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
                    // The bitmap is taken out again because it can be selected into just one
                    // device context at a time, and the target may want to use it elsewhere.
                    memory.SelectObject(old);
                }
                tx = std::max(tx, bx + w + indent_);
            }
            // Flag 4 or 8 draws the box, and flag 4 also crosses it. Text that would start under
            // the box is moved to its right.
            if (b.flags & 12) {
                // A box two thirds of the text height wide at the left; centred in a centred cell
                // without text.
                const int side = std::max(4, textHeight_ * 2 / 3);
                const int bx = narrow.empty() && b.alignment == 6 ? (x + right - side) / 2 : x + indent_;
                const int by = y + (rowHeight_ - side) / 2;
                CPen pen(PS_SOLID, 1, b.textColour);
                CPen* old = dc.SelectObject(&pen);
                dc.MoveTo(bx, by);
                dc.LineTo(bx + side - 1, by);
                dc.LineTo(bx + side - 1, by + side - 1);
                dc.LineTo(bx, by + side - 1);
                dc.LineTo(bx, by);
                // LineTo leaves out its end point, so both diagonals aim one pixel past the corner
                // to fill the corner pixel as well.
                if (b.flags & 4) {
                    dc.MoveTo(bx, by);
                    dc.LineTo(bx + side, by + side);
                    dc.MoveTo(bx + side - 1, by);
                    dc.LineTo(bx - 1, by + side);
                }
                // The local pen must be out of the device context before it is destroyed at the
                // end of this block.
                dc.SelectObject(old);
                if (tx < bx + side + indent_ && !narrow.empty())
                    tx = bx + side + indent_;
            }
            dc.ExtTextOut(tx, y + (rowHeight_ - textHeight_) / 2, ETO_CLIPPED, &clip, narrow.c_str(),
                          static_cast<UINT>(narrow.size()), nullptr);
            // Flag 1 draws a raised frame and flag 2 a sunken one; with both set, raised wins. The
            // rectangle leaves out the pixels of the grid lines, which are drawn afterwards.
            if (b.flags & 3) {
                const int cell[4] = {x, y, right - (verticalLines_ ? 1 : 0), y + rowHeight_ - (horizontalLines_ ? 1 : 0)};
                DrawFrame3d(dc, cell, (b.flags & 1) != 0, borderWidth_);
            }
        }
        if (verticalLines_) {
            // Without a pen of its own, the line is drawn with whatever pen the device context
            // holds.
            CPen* old = verticalPen_ ? dc.SelectObject(verticalPen_) : nullptr;
            dc.MoveTo(right - 1, y);
            dc.LineTo(right - 1, y + rowHeight_);
            if (old)
                dc.SelectObject(old);
        }
        if (horizontalLines_) {
            CPen* old = horizontalPen_ ? dc.SelectObject(horizontalPen_) : nullptr;
            dc.MoveTo(x, y + rowHeight_ - 1);
            dc.LineTo(right, y + rowHeight_ - 1);
            if (old)
                dc.SelectObject(old);
        }
        x = right;
    }
    // Leaves the right end of the painted columns in the block; the rest of the row is filled with
    // the background.
    b.extent = x;
    if (x < width_)
        dc.FillSolidRect(x, y, width_ - x, rowHeight_, backColour_);
}

void tCellGrid::DrawFrame3d(CDC& dc, const int rect[4], bool raised, int width)
{
    // The outer ring in the highlight and the dark shadow (raised) or the shadow and the highlight
    // (sunken); the inner rings in the light colour and the shadow, or the other way round.
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < width; ++i) {
        // Each ring lies one pixel inside the one before: a frame of width 2 around a cell 20 wide
        // draws rings of 20 and 18. The loop stops once nothing is left inside.
        const int w = rect[2] - rect[0] - 2 * i, h = rect[3] - rect[1] - 2 * i;
        if (w <= 0 || h <= 0)
            break;
        COLORREF topLeft = i == 0 ? (raised ? light : shadow) : (raised ? face : dark);
        COLORREF bottomRight = i == 0 ? (raised ? dark : light) : (raised ? shadow : face);
        dc.Draw3dRect(rect[0] + i, rect[1] + i, w, h, topLeft, bottomRight);
    }
}

// Sends the pending cursor and scroll notices first and draws afterwards, so changes the target
// makes in reply already show in this paint. An empty grid is just filled and sends no notices.
void tCellGrid::Paint(CDC& dc)
{
    tGridNotify& b = Block();
    if (rows_ == 0 || columns_ == 0) {
        dc.FillSolidRect(0, 0, width_, height_, backColour_);
        return;
    }
    CFont* oldFont = font_ ? dc.SelectObject(font_) : nullptr;
    auto change = [&](int code) {
        b.row = row_, b.column = column_, b.param1 = cellgrid_detail::KeyState();
        notify(code);
    };
    // Both comparisons are made before the first notice, so a handler that moves the cursor does
    // not alter which of the three cursor notices go out.
    const bool rowChanged = row_ != previousRow_, columnChanged = column_ != previousColumn_;
    if (rowChanged)
        change(kRowChanged);
    if (columnChanged)
        change(kColumnChanged);
    if (rowChanged || columnChanged)
        change(kCursorChanged);
    if (top_ != previousTop_) {
        b.row = top_, b.column = left_;
        notify(kTopChanged);
    }
    if (left_ != previousLeft_) {
        b.row = top_, b.column = left_;
        notify(kLeftChanged);
    }
    // With redraw off the notices above still go out, but no cell is requested or drawn.
    if (redraw_) {
        bool asked = false;
        for (int r = top_; r < top_ + visibleRows_; ++r) {
            // With 7 rows and room for 10, the target is asked once for 3 more. If it adds rows
            // the loop carries on with the new count; otherwise it ends here.
            if (r >= rows_ && !asked) {
                asked = true;
                b.param1 = top_ + visibleRows_ - rows_;
                b.param2 = rows_;
                notify(kRowsWantedBelow);
            }
            if (r >= rows_)
                break;
            paintRow(dc, r);
        }
        const int bottom = (std::min(rows_, top_ + visibleRows_) - top_) * rowHeight_;
        if (bottom < height_)
            dc.FillSolidRect(0, bottom, width_, height_ - bottom, backColour_);
        // The focus frame around the cursor cell; in row mode around the painted part of the
        // cursor row.
        int rect[4];
        bool framed = focused_ && CellRect(column_, row_, rect);
        // In row mode the frame replaces that of the single cell. It spans the columns from the
        // left one on, cut at the right edge, and does not depend on the cursor column being in
        // view.
        if (focused_ && rowMode_ && row_ >= top_ && row_ < top_ + visibleRows_ && row_ < rows_ && left_ >= 0) {
            int right = 0;
            for (int c = left_; c < columns_ && right < width_; ++c)
                right += stretchLast_ && c == columns_ - 1 ? std::max(columnWidthDrawn(c), width_ - right)
                                                           : columnWidthDrawn(c);
            rect[0] = 0, rect[1] = (row_ - top_) * rowHeight_, rect[2] = std::min(right, width_),
            rect[3] = rect[1] + rowHeight_;
            framed = rect[2] > 0;
        }
        if (framed) {
            // The pen is two pixels thick, so the frame is drawn one pixel inside the rectangle to
            // stay within the cell.
            CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
            CPen* old = dc.SelectObject(&pen);
            dc.MoveTo(rect[0] + 1, rect[1] + 1);
            dc.LineTo(rect[2] - 1, rect[1] + 1);
            dc.LineTo(rect[2] - 1, rect[3] - 1);
            dc.LineTo(rect[0] + 1, rect[3] - 1);
            dc.LineTo(rect[0] + 1, rect[1] + 1);
            dc.SelectObject(old);
        }
    }
    // Remembered last, so that a further paint without movement sends no change notices.
    previousRow_ = row_, previousColumn_ = column_, previousTop_ = top_, previousLeft_ = left_;
    if (oldFont)
        dc.SelectObject(oldFont);
}

// Opens the editor over a cell and returns false if that cell is not wholly visible. A column
// outside the grid or a negative row keeps the cursor's own. The cursor may already have moved
// when false is returned.
bool tCellGrid::BeginEdit(const std::u16string& start, const std::u16string& mask, const std::u16string& prompt, int key,
                          int column, int row)
{
    // An edit still open must end before editColumn_ and editRow_ change, because its text is
    // reported under those values.
    if (editing_)
        EndEdit();
    if (column >= 0 && column < columns_) {
        column_ = column;
        keepColumnVisible();
    }
    if (row >= 0)
        setRow(row);
    int rect[4];
    if (row_ < 0 || rows_ == 0 || CellRect(column_, row_, rect) != 1)
        return false;
    // The cell is kept apart from the cursor, which can move while the editor is open; the
    // editor's text is reported for this cell.
    editColumn_ = column_, editRow_ = row_;
    PlaceEditor();
    SendMessage(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), 0);
    SendMessage(editor_, tMaskedEdit::kSetMask, 0, reinterpret_cast<LPARAM>(mask.c_str()));
    SendMessage(editor_, tMaskedEdit::kSetPrompt, 0, reinterpret_cast<LPARAM>(prompt.c_str()));
    std::u16string text = start;
    // Opened without a key or with Enter (13), the editor starts with the cell's present text.
    // Opened by a typed character, it starts with the given text, which may be empty, and the
    // character follows below.
    if (text.empty() && (key == 0 || key == 13)) {
        fillCell(column_, row_);
        // A null device context marks a request for the contents alone, with nothing to draw on.
        Block().dc = nullptr;
        notify(kCellRequest);
        text = Block().text;
    }
    SendMessage(editor_, tMaskedEdit::kSetText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    editing_ = true;
    SendMessage(editor_, WM_SETFOCUS, 0, 0);
    // Posted rather than sent, so the character passes through the message queue and arrives after
    // the mask, text and focus have been set. Control characters and 0x7f are left out, as in
    // WM_CHAR.
    if (key >= 0x20 && key != 0x7f)
        PostMessage(editor_, WM_CHAR, static_cast<WPARAM>(key), 0);
    return true;
}

// Stores the cursor cell's rectangle, less the pixel of the horizontal line, and passes its size
// to the editor. If the cell is not visible, the previous rectangle stays in force.
void tCellGrid::PlaceEditor()
{
    int rect[4];
    if (CellRect(column_, row_, rect))
        editRect_[0] = rect[0], editRect_[1] = rect[1], editRect_[2] = rect[2],
        editRect_[3] = rect[3] - (horizontalLines_ ? 1 : 0);
    SendMessage(editor_, WM_SIZE, 0, MAKELPARAM(editRect_[2] - editRect_[0], editRect_[3] - editRect_[1]));
}

void tCellGrid::EndEdit()
{
    if (!editing_)
        return;
    // Cleared first, so a call coming back in while the editor hands over its text returns at
    // once.
    editing_ = false;
    // The editor hands its text over as it loses the focus, which goes back to the grid.
    SendMessage(editor_, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd_), 0);
    // Naming the editor as the window that lost the focus keeps WM_SETFOCUS from reporting a focus
    // gain to the target.
    SendMessage(hwnd_, WM_SETFOCUS, reinterpret_cast<WPARAM>(editor_), 0);
}

// Inside the cells the cursor follows the mouse without a notice from here; the next paint reports
// the change. Outside, each call moves one step, and past a corner it moves both row and column.
void tCellGrid::onDrag(int x, int y)
{
    if (x > 32000)
        x -= 65536;
    if (y > 32000)
        y -= 65536;
    int c = 0, r = 0;
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        if (hit(x, y, c, r)) {
            int rect[4];
            CellRect(c, r, rect);
            hitX_ = x - rect[0], hitY_ = y - rect[1];
            column_ = c, row_ = r;
        }
        return;
    }
    if (!dragScroll_ || rows_ == 0 || columns_ == 0)
        return;
    // Outside the cells: one cell on towards the mouse, above or below, left or right.
    if (y < 0)
        moveBy(-1, false);
    else if (y >= height_)
        moveBy(1, false);
    if (x < 0 && column_ > 0)
        --column_, keepColumnVisible();
    else if (x >= width_ && column_ + 1 < columns_)
        ++column_, keepColumnVisible();
}

// Shares the client width among the first n columns in proportion to their present widths; an n
// outside 1 to columns_ means all columns.
void tCellGrid::FitToWidth(int n)
{
    if (n <= 0 || n > columns_)
        n = columns_;
    if (n <= 0)
        return;
    long sum = 0;
    for (int c = 0; c < n; ++c)
        sum += widths_[static_cast<std::size_t>(c)];
    int used = 0;
    for (int c = 0; c < n; ++c) {
        // Works in whole percent: widths 50 and 150 in a client of 400 become 25 and 75 percent,
        // so 100 and 300. If the widths add up to less than 100, the columns get equal shares.
        const long percent = sum >= 100 ? widths_[static_cast<std::size_t>(c)] * 100L / sum : 100L / n;
        widths_[static_cast<std::size_t>(c)] = static_cast<int>(width_ * percent / 100);
        used += widths_[static_cast<std::size_t>(c)];
    }
    // Rounding down leaves some pixels over, which are dealt out one by one from the first column.
    // Three equal columns in a width of 200 get 33 percent, or 66 pixels apiece, and the first two
    // then take the 2 left over.
    for (int c = 0; used < width_ && n > 0; c = (c + 1) % n, ++used)
        ++widths_[static_cast<std::size_t>(c)];
}

// Sets each column to its widest content plus extra. With rows 0 every row is measured, otherwise
// that many from the top row on. The target gets one request per cell, so the cost grows with rows
// times columns.
void tCellGrid::FitToTexts(CDC& dc, int extra, int rows)
{
    tGridNotify& b = Block();
    const int first = rows == 0 ? 0 : std::max(0, top_);
    const int last = rows == 0 ? rows_ : std::min(rows_, first + rows);
    for (int c = 0; c < columns_; ++c) {
        int widest = 0;
        for (int r = first; r < last; ++r) {
            fillCell(c, r);
            b.dc = nullptr;
            notify(kCellRequest);
            int width = 0, height = 0;
            if (!b.text.empty() && MeasureWideText(dc, b.text.c_str(), static_cast<int>(b.text.size()), width, height))
                width = std::max(0, width);
            // A box or a picture is allowed one row height in width, whatever its real size.
            if (b.flags & 12)
                width += rowHeight_;
            if (b.bitmap)
                width += rowHeight_;
            widest = std::max(widest, width);
        }
        // Held to 1023, the largest width that kSetColumnWidth accepts.
        widths_[static_cast<std::size_t>(c)] = std::min(1023, widest + extra + 2);
    }
    keepColumnVisible();
}

// Gives the range and thumb position for a scroll bar. Horizontally one unit is one column.
// Vertically, without the proportional option, the thumb rests in the middle of a range of 2.
void tCellGrid::ScrollBar(bool vertical, int& max, int& position) const
{
    if (!vertical) {
        max = std::max(columns_ - 1, 1);
        position = std::max(0, left_);
        return;
    }
    if (!proportional_) {
        max = 2;
        position = 1;
        return;
    }
    const int most = maxTop();
    // Up to 99 top rows, one unit is one row. Longer lists are scaled: with a highest top row of
    // 500 the range is 99, row 250 gives 49 and row 500 gives 99.
    max = most > 100 ? 99 : std::max(most, 1);
    position = most >= 100 ? std::max(0, static_cast<int>(static_cast<long long>(top_) * 100 / most) - 1) : top_;
}

// Scrolls the columns and leaves the cursor column where it is, even if it goes out of view.
void tCellGrid::scrollHorizontally(int request, int position)
{
    if (columns_ <= 0)
        return;
    switch (request) {
    case SB_LINELEFT: left_ = std::max(0, left_ - 1); break;
    case SB_LINERIGHT: left_ = std::min(columns_ - 1, left_ + 1); break;
    case SB_PAGELEFT: {
        // Back to the column from which the columns before the old left column just fill the width.
        int c = left_, sum = 0;
        while (c > 0 && sum + columnWidthDrawn(c - 1) <= width_)
            sum += columnWidthDrawn(--c);
        // With columns drawn 100 wide in a client of 250, a page back from column 5 stops at 3. If
        // not even one column fits, it still moves back by one.
        left_ = c == left_ ? std::max(0, left_ - 1) : c;
        break;
    }
    case SB_PAGERIGHT: {
        // On to the first column that does not fit wholly.
        int c = left_, sum = 0;
        while (c < columns_ && sum + columnWidthDrawn(c) <= width_)
            sum += columnWidthDrawn(c++);
        // A page on from column 0 with the same widths goes to column 2. At least one column is
        // passed, so a column wider than the client cannot block paging.
        left_ = std::min(columns_ - 1, std::max(c, left_ + 1));
        break;
    }
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: left_ = std::clamp(position, 0, columns_ - 1); break;
    default: break;
    }
}

void tCellGrid::scrollVertically(int request, int position)
{
    if (rows_ <= 0)
        return;
    tGridNotify& b = Block();
    const int step = request == SB_PAGEUP || request == SB_PAGEDOWN ? std::max(1, visibleRows_) : 1;
    switch (request) {
    case SB_LINEUP:
    case SB_PAGEUP:
        // From top row 3 a page of 10 asks for 7 rows above. The target may change the grid during
        // the call, so the new top is worked out afterwards from the values then in force.
        if (top_ - step < 0) {
            // Passing the first row: ask for rows above.
            b.param1 = step - top_, b.param2 = rows_, b.row = row_, b.column = column_;
            notify(kRowsWantedAbove);
        }
        top_ = std::max(0, top_ - step);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        if (top_ + step > maxTop()) {
            b.param1 = top_ + step - maxTop(), b.param2 = rows_, b.row = row_, b.column = column_;
            notify(kRowsWantedBelow);
        }
        // maxTop() is called again here so that rows just added below can be scrolled to.
        top_ = std::min(maxTop(), top_ + step);
        break;
    case SB_THUMBPOSITION: {
        // The thumb takes effect when released.
        const int most = maxTop();
        if (!proportional_)
            break;
        // Turns the position back into a row: of 0 to 99 with a highest top row of 500, 99 gives
        // 500. Shorter lists use the position as the row itself.
        top_ = most > 100 ? std::min(most, static_cast<int>(static_cast<long long>(position) * most / 99))
                          : std::clamp(position, 0, most);
        break;
    }
    default: break;
    }
}

LRESULT tCellGrid::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    tGridNotify& b = Block();
    // For numbers only. Pointers and handles below are taken from wParam and lParam directly,
    // since an int would cut them short in a 64-bit program.
    const int w = static_cast<int>(wParam);
    const int l = static_cast<int>(lParam);
    switch (message) {
    case WM_CREATE: return 0;
    case WM_DESTROY:
        // The headers let go of the grid.
        for (HWND header : {columnHeader_, rowHeader_})
            if (header && IsWindow(header))
                SendMessage(header, 0x0400, 101, 0);
        // The editor is destroyed while the grid object still exists, and the map entry goes
        // before the object does. After the deletion no member may be touched.
        if (editor_)
            DestroyWindow(editor_);
        cellgrid_detail::Grids().erase(hwnd);
        delete this;
        return 0;
    case WM_SIZE:
        width_ = LOWORD(lParam);
        clientHeight_ = HIWORD(lParam);
        snapHeight();
        return 0;
    // A negative count changes nothing and just returns the present one. An empty grid has -1 as
    // cursor and top row, and the clamps bring both back into range once there are rows.
    case kSetRowCount:
        if (l >= 0) {
            rows_ = l;
            if (rows_ == 0) {
                row_ = top_ = -1;
            } else {
                row_ = std::clamp(row_, 0, rows_ - 1);
                top_ = std::clamp(top_, 0, maxTop());
            }
        }
        return rows_;
    // A negative amount removes rows, down to none.
    case kAddRows: return SendMessage(hwnd, kSetRowCount, 0, std::max(0, rows_ + l));
    case kSetColumnCount:
        columns_ = std::clamp(w, 0, kMaxColumns);
        if (columns_ == 0) {
            left_ = column_ = -1;
        } else {
            left_ = std::clamp(left_, 0, columns_ - 1);
            column_ = std::clamp(column_, 0, columns_ - 1);
        }
        return columns_;
    case kSetColumnWidth:
        // Checked against the fixed maximum and not against the present count, so widths can be
        // set before the columns exist. A width outside 0 to 1023 just reads the current one.
        if (w < 0 || w >= kMaxColumns)
            return -1;
        if (l >= 0 && l < 1024)
            widths_[static_cast<std::size_t>(w)] = l;
        return widths_[static_cast<std::size_t>(w)];
    case kSetRow:
        setRow(l);
        return row_;
    case kSetColumn:
        if (w >= 0 && w < columns_) {
            // In row mode the column is the one to show at the left, not the cursor.
            if (rowMode_) {
                left_ = w;
                return left_;
            }
            column_ = w;
            keepColumnVisible();
        }
        return rowMode_ ? left_ : column_;
    case kGetRow: return rows_ == 0 ? -1 : row_;
    case kGetColumn: return columns_ == 0 ? -1 : column_;
    case kGetColumnWidth: return ColumnWidth(w);
    case kCellRect: {
        // The caller passes seven ints: column and row going in, the rectangle in 2 to 5 and the
        // result of CellRect in 6 coming out.
        auto* q = reinterpret_cast<int*>(lParam);
        q[6] = CellRect(q[0], q[1], q + 2);
        return 0;
    }
    case kSetCellMargin:
        margin_ = w;
        rowHeight_ = textHeight_ + margin_;
        snapHeight();
        return margin_;
    case kSetRowHeight:
        // At least 1, because row positions are found by dividing by it.
        rowHeight_ = std::max(1, w);
        snapHeight();
        return rowHeight_;
    case kGetRowHeight: return rowHeight_;
    case kRowCount: return rows_;
    case kColumnCount: return columns_;
    case kNotifyBlock: return reinterpret_cast<LRESULT>(&b);
    case kVerticalLines: verticalLines_ = w != 0; return 0;
    case kHighlight: highlight_ = w != 0; return 0;
    case kHorizontalLines: horizontalLines_ = w != 0; return 0;
    case kVisibleRows: return visibleRows_;
    case kRowMode: rowMode_ = w != 0; return 0;
    case kSetTopRow:
        if (l < 0)
            return rows_;
        if (l < rows_)
            top_ = l;
        return top_;
    case kGetTopRow: return top_;
    case kRedraw: redraw_ = w != 0; return 0;
    case kTextIndent:
        indent_ = w;
        // The editor gets the same indent, so the text does not shift when editing starts.
        SendMessage(editor_, tMaskedEdit::kSetLeftMargin, wParam, 0);
        return 0;
    case kStretchLast: stretchLast_ = w != 0; return 0;
    case kEditor: return reinterpret_cast<LRESULT>(editor_);
    case kAttachHeader: {
        HWND header = reinterpret_cast<HWND>(lParam);
        (w == 1 ? rowHeader_ : columnHeader_) = header;
        if (header)
            SendMessage(header, 0x0400, 101, reinterpret_cast<LPARAM>(this));
        return 0;
    }
    case kEnableResize:
        if (columnHeader_)
            SendMessage(columnHeader_, kEnableResize, wParam, 0);
        return 0;
    case kHeaderWindow: return reinterpret_cast<LRESULT>(w == 1 ? rowHeader_ : columnHeader_);
    case kSetTarget: target_ = reinterpret_cast<HWND>(wParam); return 0;
    case kBackColour: backColour_ = static_cast<DWORD>(lParam); return 0;
    case kTextColour:
        textColour_ = static_cast<DWORD>(lParam);
        SendMessage(editor_, tMaskedEdit::kSetTextColour, 0, lParam);
        return 0;
    case kEditorGetText: return SendMessage(editor_, tMaskedEdit::kGetText, wParam, lParam);
    case kEditorSetText: return SendMessage(editor_, tMaskedEdit::kSetText, wParam, lParam);
    case WM_KEYDOWN: onKeyDown(static_cast<UINT>(wParam), lParam); return 0;
    case WM_CHAR:
        if (wParam >= 0x20 && wParam != 0x7f) {
            b.param1 = w;
            b.param2 = l;
            b.row = row_, b.column = column_;
            notify(kKey);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (wParam & MK_LBUTTON)
            onDrag(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK: {
        int c = 0, r = 0;
        const bool onCell = hit(LOWORD(lParam), HIWORD(lParam), c, r);
        b.param1 = cellgrid_detail::KeyState();
        // A right press outside the cells is reported under the cursor's row and column. On a cell
        // it moves the cursor without a notice from here. In param2 1 means pressed and 0
        // released.
        if (message == WM_RBUTTONDOWN && !onCell) {
            b.row = row_, b.column = column_, b.param2 = 1;
            notify(kRightButton);
            return 0;
        }
        if (!onCell)
            return 0;
        if (message == WM_RBUTTONUP) {
            // The release names the cell under the mouse and leaves the cursor where it is.
            int rect[4];
            CellRect(c, r, rect);
            std::copy(rect, rect + 4, b.rect);
            b.column = c, b.row = r, b.param2 = 0;
            notify(kRightButton);
            return 0;
        }
        // Worked out before the cursor is set, to tell a press on a new cell from one on the cell
        // that already had the cursor.
        const bool moved = c != column_ || r != row_;
        int rect[4];
        CellRect(c, r, rect);
        hitX_ = LOWORD(lParam) - rect[0];
        hitY_ = HIWORD(lParam) - rect[1];
        std::copy(rect, rect + 4, b.rect);
        b.column = c, b.row = r;
        // The cursor is moved before the notice goes out, so a target that asks for the row or
        // column gets the cell just clicked.
        column_ = c;
        row_ = r;
        if (message == WM_LBUTTONDOWN) {
            b.param2 = 1;
            notify(moved ? kLeftButton : kPressOnCursor);
        } else if (message == WM_LBUTTONUP) {
            b.param2 = 0;
            notify(kLeftButton);
        } else if (message == WM_LBUTTONDBLCLK) {
            b.param2 = 1;
            notify(kDoubleClick);
        }
        return 0;
    }
    case WM_HSCROLL: scrollHorizontally(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_VSCROLL: scrollVertically(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case kProportionalBar: proportional_ = w != 0; return 1;
    case WM_SETFONT: {
        // The row height follows the font's text height.
        font_ = reinterpret_cast<CFont*>(wParam);
        if (font_) {
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CFont* old = dc.SelectObject(font_);
            TEXTMETRIC metrics{};
            if (dc.GetTextMetrics(&metrics)) {
                textHeight_ = static_cast<int>(metrics.tmHeight);
                averageCharWidth_ = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
            }
            // The font must be out of the temporary device context before that is destroyed at the
            // end of the block.
            dc.SelectObject(old);
            rowHeight_ = textHeight_ + margin_;
            snapHeight();
        }
        SendMessage(editor_, WM_SETFONT, wParam, lParam);
        return 0;
    }
    case WM_GETFONT:
    case kGetFont: return reinterpret_cast<LRESULT>(font_);
    case kAverageCharWidth: return averageCharWidth_;
    case kBorderWidth: borderWidth_ = std::max(0, w); return 0;
    case kRaisedFrame:
    case kSunkenFrame: {
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        CDC* dc = reinterpret_cast<CDC*>(wParam);
        if (!r || !dc)
            return 0;
        const int rect[4] = {static_cast<int>(r->left), static_cast<int>(r->top), static_cast<int>(r->right),
                             static_cast<int>(r->bottom)};
        DrawFrame3d(*dc, rect, message == kRaisedFrame, borderWidth_);
        return 1;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focused_ = message == WM_SETFOCUS;
        // Told only for a window other than the grid's own editor.
        if (reinterpret_cast<HWND>(wParam) != editor_ || !editor_) {
            b.row = row_, b.column = column_;
            notify(message == WM_SETFOCUS ? kFocusGained : kFocusLost);
        }
        return 0;
    case kTextWidth: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (!text)
            return 0;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = font_ ? dc.SelectObject(font_) : nullptr;
        const LONG cx = dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
        if (old)
            dc.SelectObject(old);
        return cx & 0xFFFF;
    }
    case kSetWidthInChars:
        if (w < 0 || w >= kMaxColumns)
            return -1;
        // Twenty characters at an average of 7 pixels make 140. Counts outside 1 to 199 just read
        // the width.
        if (l >= 1 && l <= 199)
            widths_[static_cast<std::size_t>(w)] = std::min(1023, l * averageCharWidth_);
        return widths_[static_cast<std::size_t>(w)];
    case kDragScroll: dragScroll_ = w != 0; return 0;
    case kLinePen:
        // The pens are kept as pointers and used in paintRow(), so they must outlive their use
        // there. A null pen brings back the one held by the device context.
        if (w == 1)
            horizontalPen_ = reinterpret_cast<CPen*>(lParam);
        else if (w == 0)
            verticalPen_ = reinterpret_cast<CPen*>(lParam);
        else
            return -1;
        return lParam;
    case kHitOffsetX: return hitX_;
    case kHitOffsetY: return hitY_;
    case kEditorWindow: return reinterpret_cast<LRESULT>(editor_);
    case WM_USER:
        if (wParam == kUserState)
            return reinterpret_cast<LRESULT>(this);
        if (wParam == kUserBlock)
            return reinterpret_cast<LRESULT>(&b);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) != kEditorId) {
            // A command of another child: handed on with its id and code.
            b.param1 = LOWORD(wParam);
            b.param2 = HIWORD(wParam);
            b.row = row_, b.column = column_;
            notify(kChildCommand);
            return 0;
        }
        // Editor notices name the cell being edited, which need not be the cursor cell any more.
        // The drag notice below is the exception and names the cursor.
        b.row = editRow_, b.column = editColumn_;
        switch (HIWORD(wParam)) {
        case tMaskedEdit::kExitKey:
            b.param1 = static_cast<int>(SendMessage(editor_, tMaskedEdit::kGetExitCode, 0, 0));
            notify(kEditExit);
            break;
        case tMaskedEdit::kTextChanged: notify(kEditChanged); break;
        case tMaskedEdit::kDraggedBelow:
            b.row = row_, b.column = column_;
            notify(kEditDraggedBelow);
            break;
        case tMaskedEdit::kFocusGained: notify(kEditFocus); break;
        case tMaskedEdit::kFocusLost: {
            char16_t text[251] = {};
            SendMessage(editor_, tMaskedEdit::kGetText, 251, reinterpret_cast<LPARAM>(text));
            b.text = text;
            // Set again because the block is shared and the editor has been called since it was
            // first filled.
            b.row = editRow_, b.column = editColumn_;
            // Cleared before the notice, so a target that starts the next edit from kEditEnded
            // does not end this one a second time.
            editing_ = false;
            notify(kEditEnded);
            break;
        }
        default: break;
        }
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace hobrin
