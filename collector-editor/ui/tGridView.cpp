/*
 * Runs a cell grid, its two headers, a drop-down list and two self-drawn scroll bars as one view.
 * WindowProc offers mouse messages to a chain of handlers, which forward them in the child's own
 * coordinates; the children answer with WM_COMMAND codes whose data stands in the one shared
 * tCellGrid::Block. OnDraw paints all the parts into the view's DC. editColumn_ and editRow_ name
 * the cell being edited, -1 for none, and EndEdit comes before cursor moves and scrolling. A text
 * that CommitText refuses is queued and asked about later, from a posted message.
 */
#include "collector-editor/ui/tGridView.h"

#include "collector-editor/controls/tGridHeader.h"
#include "collector-editor/controls/tMaskedEdit.h"
#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/ui/tRecordList.h"
#include "collector-editor/controls/TextConversions.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <algorithm>

namespace hobrin {

namespace gridview_detail {

// The kinds whose editor opens with the typed key. kTextButton is left out on purpose: it is
// edited too, but the key handler opens it with key 0.
bool IsTextKind(int kind)
{
    return kind == tGridView::kText || kind == tGridView::kLeft || kind == tGridView::kCentred ||
           kind == tGridView::kRight;
}

// A refused text waiting for its question.
struct Refused {
    int column, row;
    std::u16string text;
};

// One queue for all views, made at first use. Entries are added at the back and taken from the
// front, so the questions come in the order of the refusals.
std::vector<Refused>& RefusedTexts()
{
    static std::vector<Refused> texts;
    return texts;
}

}  // namespace gridview_detail

tGridView::tGridView() = default;

// Windows destroys children together with their parent, so each handle is tested with IsWindow
// before it is destroyed here.
tGridView::~tGridView()
{
    if (list_.GetSafeHwnd())
        list_.DestroyWindow();
    for (HWND h : {grid_, columnHeader_, rowHeader_})
        if (h && IsWindow(h))
            ::DestroyWindow(h);
}

// Makes the view window only if there is none yet, then its children. The 2 added to the grid's
// size lets it overlap both headers by two pixels; the same 2 is subtracted wherever the grid's
// origin is worked out, so the places must change together.
bool tGridView::CreateGrid(int width, int height)
{
    if (!GetSafeHwnd() && !CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0))
        return false;
    HWND self = GetSafeHwnd();
    grid_ = tCellGrid::Create(self, kGridId, width - rowHeaderWidth_ + 2, height - columnHeaderHeight_ + 2);
    columnHeader_ = tGridHeader::Create(self, kColumnHeaderId, false, true, width, columnHeaderHeight_);
    rowHeader_ = tGridHeader::Create(self, kRowHeaderId, true, true, rowHeaderWidth_, height);
    // On a partial failure the windows already made stay in the members, and the destructor
    // destroys them.
    if (!grid_ || !columnHeader_ || !rowHeader_)
        return false;
    ::SendMessage(grid_, tCellGrid::kAttachHeader, 0, reinterpret_cast<LPARAM>(columnHeader_));
    ::SendMessage(grid_, tCellGrid::kAttachHeader, 1, reinterpret_cast<LPARAM>(rowHeader_));
    ::SendMessage(grid_, tCellGrid::kEnableResize, 1, 0);
    // The grid's font, which its editor and its headers share.
    if (!gridFont_.GetSafeHandle())
        gridFont_.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    ::SendMessage(grid_, WM_SETFONT, reinterpret_cast<WPARAM>(&gridFont_), 0);
    ::SendMessage(grid_, tCellGrid::kSetCellMargin, 4, 0);
    layout(width, height);
    SetUpGrid();
    return true;
}

// The grid's width depends on the row header's, so the last known view size is laid out again.
// Before CreateGrid the width is only kept, for CreateGrid to use.
void tGridView::SetRowHeaderWidth(int width)
{
    if (width == rowHeaderWidth_)
        return;
    rowHeaderWidth_ = width;
    if (grid_)
        layout(viewWidth_, viewHeight_);
}

// The font is rebuilt in the same member, whose address, not a font handle, is what WM_SETFONT
// carries here; the grid is told again because its content changed. A font set before CreateGrid
// survives, since CreateGrid makes its default only when there is no font handle yet.
void tGridView::SetGridFont(const LOGFONT& font)
{
    gridFont_.DeleteObject();
    gridFont_.CreateFontIndirect(&font);
    if (grid_)
        ::SendMessage(grid_, WM_SETFONT, reinterpret_cast<WPARAM>(&gridFont_), 0);
}

// Shares out the view's area. With a width of 400, a row header of 60 and bars of 16, the grid
// gets 400 - 60 + 2 - 16 = 326. Sizes stop at 0, because a negative one would turn into a large
// number in the 16-bit halves of MAKELPARAM. This also runs from WM_SIZE, when the children may
// not exist yet, hence the null tests below.
void tGridView::layout(int width, int height)
{
    viewWidth_ = width;
    viewHeight_ = height;
    // The grid right of the row header and below the column header, its scroll bars right of it
    // and below it; the headers stretched to it.
    const int gridWidth = std::max(0, width - rowHeaderWidth_ + 2 - kBarWidth);
    const int gridHeight = std::max(0, height - columnHeaderHeight_ + 2 - kBarWidth);
    gridWidth_ = gridWidth;
    gridHeight_ = gridHeight;
    if (grid_)
        ::SendMessage(grid_, WM_SIZE, 0, MAKELPARAM(gridWidth, gridHeight));
    if (columnHeader_)
        ::SendMessage(columnHeader_, WM_SIZE, 0, MAKELPARAM(gridWidth, columnHeaderHeight_));
    if (rowHeader_)
        ::SendMessage(rowHeader_, WM_SIZE, 0, MAKELPARAM(rowHeaderWidth_, gridHeight));
}

// Puts the grid back to its starting counts and rebuilds both title lists to match: one title for
// each row and column, numbered from 0. Needs grid_ to exist.
void tGridView::SetUpGrid()
{
    ::SendMessage(grid_, tCellGrid::kSetRowCount, 0, rowsAtSetUp_);
    ::SendMessage(grid_, tCellGrid::kSetColumnCount, static_cast<WPARAM>(columnsAtSetUp_), 0);
    ::SendMessage(grid_, tCellGrid::kHorizontalLines, 1, 0);
    ::SendMessage(grid_, tCellGrid::kVerticalLines, 1, 0);
    editColumn_ = editRow_ = -1;
    rowTitles_.clear();
    columnTitles_.clear();
    for (int r = 0; r < rowsAtSetUp_; ++r)
        rowTitles_.push_back(NewWide(std::to_string(r)));
    for (int c = 0; c < columnsAtSetUp_; ++c)
        columnTitles_.push_back(NewWide(std::to_string(c)));
}

// The count is read before the rows are added, so the new titles carry on from it: 5 rows and n =
// 2 add the titles "5" and "6". The title list stays as long as the grid's row count.
void tGridView::AppendRows(int n)
{
    const int before = static_cast<int>(::SendMessage(grid_, tCellGrid::kRowCount, 0, 0));
    ::SendMessage(grid_, tCellGrid::kAddRows, 0, n);
    for (int r = before; r < before + n; ++r)
        rowTitles_.push_back(NewWide(std::to_string(r)));
}

// Unlike kAddRows, which is handed the number to add, kSetColumnCount is handed the new total.
void tGridView::AppendColumns(int n)
{
    const int before = static_cast<int>(::SendMessage(grid_, tCellGrid::kColumnCount, 0, 0));
    ::SendMessage(grid_, tCellGrid::kSetColumnCount, static_cast<WPARAM>(before + n), 0);
    for (int c = before; c < before + n; ++c)
        columnTitles_.push_back(NewWide(std::to_string(c)));
}

// An index outside the title list gives an empty title, not an error; RowTitle does the same.
std::u16string tGridView::ColumnTitle(int column) const
{
    return column >= 0 && column < static_cast<int>(columnTitles_.size()) ? columnTitles_[static_cast<std::size_t>(column)]
                                                                         : std::u16string();
}

std::u16string tGridView::RowTitle(int row) const
{
    return row >= 0 && row < static_cast<int>(rowTitles_.size()) ? rowTitles_[static_cast<std::size_t>(row)] : std::u16string();
}

// Opens the editor on a cell with no text of its own; RefusedValue is the variant that hands one
// in. The cell is noted before the grid is asked and forgotten again if the grid opens no editor.
void tGridView::BeginEdit(int column, int row, int key)
{
    tCellGrid* grid = GridControl();
    if (!grid)
        return;
    editColumn_ = column;
    editRow_ = row;
    if (!grid->BeginEdit(std::u16string(), EditMask(column, row), PromptText(column, row), key, column, row)) {
        editColumn_ = editRow_ = -1;
        return;
    }
    // The key that opened the editor is typed into it now, ahead of the keys that follow it.
    MSG message;
    while (::PeekMessage(&message, grid->EditorWindow(), WM_CHAR, WM_CHAR, PM_REMOVE))
        ::DispatchMessage(&message);
}

// Moves the grid's cursor to the cell, then shows the list over the cell's rectangle. Without a
// rectangle for the cell nothing opens and the edit cell stays as it was.
void tGridView::OpenDropDown(int column, int row)
{
    ::SendMessage(grid_, tCellGrid::kSetColumn, static_cast<WPARAM>(column), 0);
    ::SendMessage(grid_, tCellGrid::kSetRow, 0, row);
    int rect[4];
    tCellGrid* grid = GridControl();
    if (!grid || grid->CellRect(column, row, rect) == 0)
        return;
    list_.RemoveAllItems();
    for (const std::u16string& item : ListItems(column, row))
        list_.AddItem(Narrow(item).c_str());
    list_.SetDropHeight();
    // In the view's coordinates: the grid stands right of the row header, below the column header.
    const int dx = rowHeaderWidth_ - 2, dy = columnHeaderHeight_ - 2;
    list_.Show(this, 0, CRect(rect[0] + dx, rect[1] + dy, rect[2] + dx, rect[3] + dy), this);
    // Noted for later: the list's CBN_SELENDOK carries no cell, and FillCellBlock draws the button
    // of this cell pressed while the list is active.
    editColumn_ = column;
    editRow_ = row;
}

// Can be called at any time: with neither an editor nor a list open, the hook still runs and the
// edit cell is cleared. An ended text edit reaches CommitText through the kEditEnded notification.
// An open list only loses the focus to the view; its choice is stored solely on CBN_SELENDOK.
void tGridView::EndEdit()
{
    if (tCellGrid* grid = GridControl(); grid && grid->Editing())
        grid->EndEdit();
    if (list_.IsActive())
        SetFocus();
    EndEditHook(1);
    editColumn_ = editRow_ = -1;
}

// True from the refusal until WindowProc takes the entry out, which happens before the question is
// shown; during the last question it is already false.
bool tGridView::RefusalWaiting() { return !gridview_detail::RefusedTexts().empty(); }

// Answers the grid's request for one cell by writing into the block. The three aligned kinds fix
// their alignment code (0 left, 6 centred, 2 right), while kText and kReadOnly ask Alignment for
// it.
void tGridView::FillCellBlock(int column, int row, tGridNotify& b)
{
    const int kind = CellKind(column, row);
    switch (kind) {
    case kText:
    case kReadOnly:
        b.text = CellText(column, row);
        b.alignment = Alignment(column, row);
        break;
    case kButton: b.flags = 1; break;
    case kCheck: b.flags = 8; break;
    case kList:
    case kTextButton:
        b.text = CellText(column, row);
        // A request without a DC wants just the text. With one, the cell is painted here and
        // ownerDrawn tells the grid so; the text must be in the block before that, as
        // PaintDropDownCell reads it from there.
        if (b.dc) {
            const CRect rect(b.rect[0], b.rect[1], b.rect[2], b.rect[3]);
            PaintDropDownCell(column, row, *b.dc, rect, editColumn_ == column && editRow_ == row && list_.IsActive(), b);
            b.ownerDrawn = 1;
        }
        break;
    case kOwnerDrawn: b.ownerDrawn = 1; break;
    case kLeft: b.text = CellText(column, row), b.alignment = 0; break;
    case kCentred: b.text = CellText(column, row), b.alignment = 6; break;
    case kRight: b.text = CellText(column, row), b.alignment = 2; break;
    default: b.text.clear(); break;
    }
}

void tGridView::PaintDropDownCell(int, int, CDC& dc, const CRect& rect, bool open, tGridNotify& b)
{
    dc.FillSolidRect(rect.left, rect.top, rect.Width(), rect.Height(), b.backColour);
    CRect textArea = rect;
    // A cell no wider than the button gets no button, and its text has the full width; otherwise
    // the text ends where the button begins.
    if (rect.Width() > button_.ButtonWidth()) {
        if (open)
            button_.DrawPressed(dc, rect);
        else
            button_.DrawRaised(dc, rect);
        textArea.right -= button_.ButtonWidth();
    }
    dc.SetTextColor(b.textColour);
    dc.SetBkMode(TRANSPARENT);
    // Two pixels in, centred on the row whatever the font's height.
    textArea.left += 2;
    dc.DrawText(Narrow(b.text), &textArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// What a click, a double click or Enter does to a cell. The key is passed on to the editor: 0 from
// the mouse, 13 from Enter, a space from the keyboard. Kinds without a branch, such as kReadOnly
// and kOwnerDrawn, do nothing.
void tGridView::activate(int column, int row, int key)
{
    const int kind = CellKind(column, row);
    if (gridview_detail::IsTextKind(kind) || kind == kTextButton)
        BeginEdit(column, row, key);
    else if (kind == kButton)
        ToggleButton(column, row);
    else if (kind == kCheck)
        ToggleCheck(column, row);
    else if (kind == kList)
        OpenDropDown(column, row);
}

std::string tGridView::RefusalText() const { return LoadText(40143); }

// Asks about a text that CommitText refused. Yes drops the text and stores nothing; No, the
// default button, opens the cell's editor again with that text in it.
void tGridView::RefusedValue(int column, int row, const std::u16string& text)
{
    if (AfxMessageBox(RefusalText().c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES)
        return;
    tCellGrid* grid = GridControl();
    if (!grid)
        return;
    // The cursor goes back to the refused cell (Enter had moved it on) and its editor shows the
    // text, selected, for the user to mend or type over.
    editColumn_ = column;
    editRow_ = row;
    if (!grid->BeginEdit(text, EditMask(column, row), PromptText(column, row), -1, column, row)) {
        editColumn_ = editRow_ = -1;
        return;
    }
    ::SendMessage(grid->EditorWindow(), tMaskedEdit::kSelectAll, 0, 0);
    Invalidate();
}

// Selects or deselects an inclusive range given in either order: 5 to 2 covers rows 2, 3, 4 and 5.
// A negative end, the mark for no row, makes the call do nothing.
void tGridView::SelectRows(int from, int to, bool selected)
{
    if (from < 0 || to < 0)
        return;
    if (from > to)
        std::swap(from, to);
    for (int r = from; r <= to; ++r)
        SetRowSelected(r, selected, false);
}

// Column and row are copied out of the shared block first, because calls made below, such as
// EndEdit, can bring further notifications that write into the same block.
void tGridView::gridNotification(int code)
{
    tGridNotify& b = tCellGrid::Block();
    const int column = b.column, row = b.row;
    // The key state the grid hands with its notifications: 1 Ctrl, 2 Shift.
    const bool ctrl = (b.param1 & 1) != 0, shift = (b.param1 & 2) != 0;
    switch (code) {
    case tCellGrid::kCellRequest: FillCellBlock(column, row, b); break;
    case tCellGrid::kRowChanged:
        // During a quiet pass of SendCursorNotifications the change is noted, but the selection
        // and the last clicked row stay as they are.
        if (!notificationsOn_) {
            rowChangedNow_ = true;
            break;
        }
        // A drag from another row selects the rows it passed; Shift sets the rows from the last
        // clicked one to this one's opposite state and selects this one; Ctrl toggles this one.
        if (anchorRow_ >= 0 && row != anchorRow_) {
            // Cleared at every step, so that a drag can shrink again: pressed on row 3, dragged to
            // 6 and back to 5, it leaves 3 to 5 selected.
            ClearSelection(false);
            SelectRows(anchorRow_, row, true);
            Invalidate();
        } else if (shift) {
            // The new state is worked out once, before the loop changes anything. With row 2
            // clicked last and row 5 unselected, 2 to 5 become selected; with row 5 selected, 2 to
            // 5 are deselected and the next statement selects 5 again.
            if (lastClickedRow_ >= 0)
                SelectRows(lastClickedRow_, row, !IsRowSelected(row));
            SetRowSelected(row, true, true);
        } else if (ctrl) {
            SetRowSelected(row, !IsRowSelected(row), true);
        }
        lastClickedRow_ = row;
        // Tells the kColumnChanged of the same move that the row is already dealt with.
        // kCursorChanged resets it, so it counts for one move only.
        rowChangedNow_ = true;
        break;
    case tCellGrid::kColumnChanged:
        if (!notificationsOn_)
            break;
        // Ctrl toggles the row (once: a move that changed the row as well toggled it already).
        if (ctrl) {
            if (!rowChangedNow_)
                SetRowSelected(row, !IsRowSelected(row), true);
        } else if (!IsRowSelected(row) && ((anchorColumn_ >= 0 && column != anchorColumn_) || shift)) {
            // A drag sideways within one row, or Shift with a change of column, selects the row as
            // a whole.
            SetRowSelected(row, true, true);
        }
        break;
    case tCellGrid::kKey: {
        ClearSelection(false);
        const int key = b.param1;
        // Not all of these codes are characters: 3 goes to the previous cell, 9 to the first row
        // and 10 to the last. Tab arrives negated, as -9, which keeps it apart from the 9 for the
        // first row.
        if (key == 3) {
            EndEdit();
            PreviousCell();
        } else if (key == -static_cast<int>(VK_TAB)) {
            EndEdit();
            NextCell();
        } else if (key == 9 || key == 10) {
            EndEdit();
            ::SendMessage(grid_, tCellGrid::kSetRow, 0,
                        key == 9 ? 0 : static_cast<int>(::SendMessage(grid_, tCellGrid::kRowCount, 0, 0)) - 1);
        } else {
            // Text cells pass the typed key on to their editor, buttons and check boxes react to
            // the space alone, and a kList cell does not open from the keyboard here.
            const int kind = CellKind(column, row);
            if (gridview_detail::IsTextKind(kind))
                BeginEdit(column, row, key);
            else if ((kind == kButton || kind == kCheck) && key == ' ')
                activate(column, row, key);
            else if (kind == kTextButton)
                BeginEdit(column, row, 0);
        }
        break;
    }
    case tCellGrid::kLeftButton:
        // A param2 of 1 is the press, which sets the anchor; otherwise it is the release. The
        // release counts as a click only on the pressed cell and without Ctrl or Shift, so the end
        // of a drag activates nothing.
        if (b.param2 == 1) {
            anchorColumn_ = column, anchorRow_ = row;
        } else {
            if ((b.param1 & 3) == 0 && column == anchorColumn_ && row == anchorRow_) {
                ClearSelection(true);
                CellClicked(column, row);
                const int kind = CellKind(column, row);
                // A click on a list cell while the list is open closes it; activate would open it
                // again.
                if (kind == kList && DropDownOpen())
                    EndEdit();
                else
                    activate(column, row, 0);
            }
            // Without this reset, kRowChanged would take the next cursor move for a drag from the
            // old cell.
            anchorColumn_ = anchorRow_ = -1;
        }
        break;
    case tCellGrid::kCursorChanged:
        rowChangedNow_ = false;
        CursorMoved(column, row);
        break;
    case tCellGrid::kPressOnCursor: anchorColumn_ = column, anchorRow_ = row; break;
    case tCellGrid::kEditDraggedBelow:
        // A selection in the editor dragged out below it: the drag goes on over the cells, from
        // the cell being edited.
        anchorColumn_ = column, anchorRow_ = row;
        if (editorMouse_) {
            editorMouse_ = false;
            // From here on GridMouse receives the moves instead of EditorMouse. The view takes the
            // capture so that they keep coming when the pointer leaves it.
            mouseTarget_ = grid_;
            if (CWnd::GetCapture() != this)
                SetCapture();
        }
        break;
    case tCellGrid::kDoubleClick:
        ClearSelection(true);
        activate(column, row, 0);
        break;
    case tCellGrid::kEnter:
        ClearSelection(true);
        activate(column, row, 13);
        break;
    case tCellGrid::kEditExit:
        switch (b.param1) {
        case tMaskedEdit::kExitEnter:
        case tMaskedEdit::kExitTab:
            EndEdit();
            NextCell();
            break;
        case tMaskedEdit::kExitBackTab:
            EndEdit();
            PreviousCell();
            break;
        case tMaskedEdit::kExitEscape: {
            // The cell's own text goes back into the editor, so the commit stores it unchanged.
            const std::u16string text = CellText(column, row);
            ::SendMessage(grid_, tCellGrid::kEditorSetText, 0, reinterpret_cast<LPARAM>(text.c_str()));
            EndEdit();
            break;
        }
        case tMaskedEdit::kExitCtrlHome:
        case tMaskedEdit::kExitCtrlEnd: EndEdit(); break;
        default: break;
        }
        break;
    case tCellGrid::kEditEnded:
        // The question is put off through a posted message, because a message box runs a message
        // loop of its own and would do so in the middle of the grid's end of edit. While the view
        // list is detached the text is neither stored nor queued.
        if (!tRecordList::ViewListDetached() && !CommitText(column, row, b.text)) {
            gridview_detail::RefusedTexts().push_back({column, row, b.text});
            ::PostMessage(GetSafeHwnd(), kRefusedMessage, 0, 0);
        }
        editColumn_ = editRow_ = -1;
        break;
    default: break;
    }
}

void tGridView::columnHeaderNotification(int code)
{
    tGridNotify& b = tCellGrid::Block();
    tCellGrid* grid = GridControl();
    switch (code) {
    case tGridHeader::kTitleRequest:
        // DrawColumnTitle has the first chance when there is a DC; if it returns false, or there
        // is no DC, the header receives the plain title.
        if (b.dc && DrawColumnTitle(b.column, *b.dc, CRect(b.rect[0], b.rect[1], b.rect[2], b.rect[3])))
            b.ownerDrawn = 1;
        else
            b.text = ColumnTitle(b.column);
        break;
    case tGridHeader::kDragStarting:
        // The answer goes back to the header in the same block: 0 forbids the drag. The width at
        // its start is kept for ColumnResized, which gets it at each step with false and once more
        // at the end with true.
        b.param1 = MayResizeColumn(b.column) ? 1 : 0;
        widthAtDrag_ = grid ? grid->ColumnWidth(b.column) : -1;
        break;
    case tGridHeader::kWidthChanged: ColumnResized(b.column, false, widthAtDrag_); break;
    case tGridHeader::kDragEnded:
        ColumnResized(b.column, true, widthAtDrag_);
        widthAtDrag_ = -1;
        EndEdit();
        break;
    default: break;
    }
}

void tGridView::rowHeaderNotification(int code)
{
    tGridNotify& b = tCellGrid::Block();
    const int row = b.row;
    const bool ctrl = (b.param1 & 1) != 0, shift = (b.param1 & 2) != 0;
    switch (code) {
    case tGridHeader::kTitleRequest:
        if (b.dc && DrawRowTitle(row, *b.dc, CRect(b.rect[0], b.rect[1], b.rect[2], b.rect[3])))
            b.ownerDrawn = 1;
        else
            b.text = RowTitle(row);
        break;
    case tGridHeader::kRowDrag:
        // Dragging over the row titles selects the rows from where the press began.
        if (anchorRow_ >= 0) {
            SelectRows(anchorRow_, row, true);
            Invalidate();
        }
        break;
    case tGridHeader::kLeftButton:
        // The press sets the anchor for a drag over the titles and clears the selection unless
        // Ctrl or Shift asks to build on it. The release, handled below, applies the click.
        if (b.param2 == 1) {
            anchorRow_ = row;
            anchorColumn_ = 0;
            if (!ctrl && !shift)
                ClearSelection(false);
            break;
        }
        if (ctrl) {
            SetRowSelected(row, !IsRowSelected(row), false);
        } else if (shift) {
            // Shift on a title selects from the last clicked row up to this one, or this row alone
            // when none was clicked yet. Unlike Shift in the cells it never deselects.
            SelectRows(lastClickedRow_ >= 0 ? lastClickedRow_ : row, row, true);
        } else {
            // A plain click on a row title: the cursor to the row's first cell, the rows from the
            // press to the release selected.
            EndEdit();
            ::SendMessage(grid_, tCellGrid::kSetColumn, 0, 0);
            ::SendMessage(grid_, tCellGrid::kSetRow, 0, row);
            // Pressed on row 3 and released on row 6, this selects 3 to 6; without an anchor it is
            // the released row alone.
            SelectRows(anchorRow_ >= 0 ? anchorRow_ : row, row, true);
        }
        Invalidate();
        lastClickedRow_ = row;
        anchorColumn_ = anchorRow_ = -1;
        break;
    default: break;
    }
}

// Routes child notifications by control id (low word) and code (high word), and offers mouse
// messages to the handlers in turn. The first handler that returns true has used the message up,
// so their order decides who gets it.
LRESULT tGridView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kGridId: gridNotification(HIWORD(wParam)); return 0;
        case kColumnHeaderId: columnHeaderNotification(HIWORD(wParam)); return 0;
        case kRowHeaderId: rowHeaderNotification(HIWORD(wParam)); return 0;
        case kListId:
            if (HIWORD(wParam) == CBN_SELENDOK && list_.IsActive()) {
                // Copied before the commit, because code run by CommitListIndex may end the edit
                // and reset the members.
                const int column = editColumn_, row = editRow_;
                CommitListIndex(column, row, list_.GetCurSel());
                editColumn_ = editRow_ = -1;
                SetFocus();
                NextCell();
            }
            return 0;
        default: break;
        }
        break;
    case kMoveMessage:
        EndEdit();
        if (wParam == 1)
            PreviousCell();
        else
            NextCell();
        return 0;
    case kRefusedMessage: {
        auto& texts = gridview_detail::RefusedTexts();
        if (!texts.empty()) {
            // Copied and removed before the question is asked: the message box dispatches
            // messages, so another refusal may change the queue meanwhile and leave a reference
            // into it dangling. One entry is taken for each message.
            const gridview_detail::Refused refused = texts.front();
            texts.erase(texts.begin());
            RefusedValue(refused.column, refused.row, refused.text);
        }
        return 0;
    }
    case WM_SIZE: layout(LOWORD(lParam), HIWORD(lParam)); break;
    case WM_LBUTTONDOWN: {
        // The casts to short keep the sign: with the mouse captured, a point left of or above the
        // view is negative, and 0xFFF6 must become -10, not 65526.
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // The list comes first because it lies over the other parts. PressThumb must stand before
        // ClickScrollBar, which claims a press anywhere on a bar.
        if (ListMouse(message, point) || HeaderMouse(message, wParam, point) || EditorMouse(message, wParam, point) || PressThumb(point) ||
            ClickScrollBar(point) || GridMouse(message, wParam, point))
            return 0;
        break;
    }
    case WM_MOUSEMOVE: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // A press held in the cells or the row titles follows the mouse wherever it goes.
        if (ListMouse(message, point) || (mouseTarget_ && GridMouse(message, wParam, point)) ||
            HeaderMouse(message, wParam, point) || EditorMouse(message, wParam, point) || DragThumb(point))
            return 0;
        break;
    }
    case WM_LBUTTONUP: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // GridMouse stands here twice: first for a press it is holding, which must end wherever
        // the button is released, and last for a release that no other handler wanted.
        if (ListMouse(message, point) || (mouseTarget_ && GridMouse(message, wParam, point)) ||
            HeaderMouse(message, wParam, point) || EditorMouse(message, wParam, point) || ReleaseThumb(point) ||
            GridMouse(message, wParam, point))
            return 0;
        break;
    }
    case WM_LBUTTONDBLCLK: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (ListMouse(message, point) || HeaderMouse(message, wParam, point) || EditorMouse(message, wParam, point) ||
            GridMouse(message, wParam, point))
            return 0;
        break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (HeaderMouse(message, wParam, point) || GridMouse(message, wParam, point))
            return 0;
        break;
    }
    case WM_MOUSELEAVE:
        // The pointer left the view: a header on a border goes back to idle.
        HeaderMouse(WM_MOUSEMOVE, 0, CPoint(-100, -100));
        break;
    case WM_MOUSEWHEEL:
        if (grid_) {
            EndEdit();
            // Three lines a notch.
            const UINT request = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN;
            for (int i = 0; i < 3; ++i)
                ::SendMessage(grid_, WM_VSCROLL, request, 0);
            Invalidate();
            return 0;
        }
        break;
    default: break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// The bar's place in the view's coordinates, next to the grid in the strip that layout held back.
// With a row header of 60, a grid width of 326 and bars of 16, the vertical bar runs from 58 + 326
// = 384 to 400.
CRect tGridView::ScrollBarRect(bool vertical) const
{
    const int x = rowHeaderWidth_ - 2, y = columnHeaderHeight_ - 2;
    return vertical ? CRect(x + gridWidth_, y, x + gridWidth_ + kBarWidth, y + gridHeight_)
                    : CRect(x, y + gridHeight_, x + gridWidth_, y + gridHeight_ + kBarWidth);
}

// Start and length of the thumb, measured from the bar's beginning. The track is what the two
// arrow buttons leave, and the thumb's length does not depend on the range. With bars of 16 and a
// bar 232 long, the track is 200 and the thumb 16; position 25 of 50 starts at 16 + 184 * 25 / 50
// = 108.
void tGridView::thumb(bool vertical, int& start, int& length) const
{
    const CRect bar = ScrollBarRect(vertical);
    const int track = std::max(0, (vertical ? bar.Height() : bar.Width()) - 2 * kBarWidth);
    int max = 1, position = 0;
    if (tCellGrid* grid = GridControl())
        grid->ScrollBar(vertical, max, position);
    length = std::min(track, kBarWidth);
    start = kBarWidth + (max > 0 ? (track - length) * std::clamp(position, 0, max) / max : 0);
    // During a drag the thumb stands where the mouse has it, not at the grid's position, which for
    // the rows does not follow until the release. trackBar_ is 0 for no drag, 1 for the vertical
    // bar and 2 for the horizontal one.
    if (trackBar_ == (vertical ? 1 : 2))
        start = trackStart_;
}

int tGridView::thumbPosition(bool vertical, int start) const
{
    const CRect bar = ScrollBarRect(vertical);
    const int track = std::max(0, (vertical ? bar.Height() : bar.Width()) - 2 * kBarWidth);
    const int length = std::min(track, kBarWidth);
    int max = 1, position = 0;
    if (tCellGrid* grid = GridControl())
        grid->ScrollBar(vertical, max, position);
    // When the thumb fills the track there is nothing to move along, and the division below would
    // be by zero.
    if (track - length <= 0)
        return 0;
    // The nearest position to where the thumb stands.
    const int along = std::clamp(start - kBarWidth, 0, track - length);
    // Half the divisor is added to round, which undoes the truncation in thumb. With 184 pixels of
    // travel and 50 positions, position 1 is drawn 3 pixels along: (3 * 50 + 92) / 184 gives 1
    // again, where plain division would give 0.
    return (along * max + (track - length) / 2) / (track - length);
}

// Passes the mouse on to the open editor in the editor's coordinates. A press inside it sets
// editorMouse_, and from then on moves and the release go there even outside its rectangle. A
// press elsewhere clears the flag and returns false, leaving the message to the next handler.
bool tGridView::EditorMouse(UINT message, WPARAM flags, CPoint point)
{
    tCellGrid* grid = GridControl();
    if (!grid || !grid->Editing()) {
        editorMouse_ = false;
        return false;
    }
    const int* r = grid->EditorRect();
    const CPoint origin = GridOrigin();
    const CRect editor(origin.x + r[0], origin.y + r[1], origin.x + r[2], origin.y + r[3]);
    if (message == WM_LBUTTONDOWN)
        editorMouse_ = editor.PtInRect(point) != FALSE;
    if (!editorMouse_)
        return false;
    if (message == WM_LBUTTONUP)
        editorMouse_ = false;
    ::SendMessage(grid->EditorWindow(), message, flags,
                  MAKELPARAM(static_cast<short>(point.x - editor.left), static_cast<short>(point.y - editor.top)));
    Invalidate();
    return true;
}

// Forwards the mouse to the cells or the row titles and then has the grid report what moved. A
// press picks its target by position; later messages go to that same target until the left button
// is released. Returns false when the message belongs to neither.
bool tGridView::GridMouse(UINT message, WPARAM flags, CPoint point)
{
    tCellGrid* grid = GridControl();
    if (!grid)
        return false;
    const CPoint origin = GridOrigin();
    const CRect cells(origin.x, origin.y, origin.x + gridWidth_, origin.y + gridHeight_);
    const CRect titles(0, origin.y, origin.x, origin.y + gridHeight_);
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN;
    HWND target = mouseTarget_;
    if (press || !target) {
        if (cells.PtInRect(point))
            target = grid_;
        else if (rowHeader_ && titles.PtInRect(point))
            target = rowHeader_;
        else
            return false;
    }
    // Moves without a held button are not forwarded.
    if (message == WM_MOUSEMOVE && target != mouseTarget_)
        return false;
    // The grid and its headers read Ctrl and Shift from the key state: as the message has them.
    const bool ctrlWas = GetKeyState(VK_CONTROL) < 0, shiftWas = GetKeyState(VK_SHIFT) < 0;
    AfxSetKeyDown(VK_CONTROL, (flags & MK_CONTROL) != 0);
    AfxSetKeyDown(VK_SHIFT, (flags & MK_SHIFT) != 0);
    if (press) {
        // The grid up to date, its cursor moves by program told quietly; a press ends the edit as
        // the editor loses the focus to the grid, which stores the typed text.
        PrepareMouse();
        // Moves made by program so far are reported first, with the selection left alone. The call
        // with true further down then reports just the moves that this press causes.
        SendCursorNotifications(false);
        if (grid->Editing())
            EndEdit();
        // A right press is forwarded but not held: it takes neither target nor capture.
        if (message != WM_RBUTTONDOWN) {
            mouseTarget_ = target;
            if (CWnd::GetCapture() != this)
                SetCapture();
        }
    }
    // The row titles start at the view's left edge, so for them only the vertical offset is taken
    // off.
    const CPoint at(target == grid_ ? point.x - origin.x : point.x, point.y - origin.y);
    // Noted before the message goes out, so that a mouse move leads to notifications only when it
    // has moved the cursor or scrolled the grid.
    const int row = grid->CurrentRow(), column = grid->CurrentColumn(), top = grid->TopRow(), left = grid->LeftColumn();
    ::SendMessage(target, message, flags, MAKELPARAM(static_cast<short>(at.x), static_cast<short>(at.y)));
    if (message == WM_LBUTTONUP) {
        mouseTarget_ = nullptr;
        if (CWnd::GetCapture() == this)
            ReleaseCapture();
    }
    if (tCellGrid* after = GridControl(); after && (message != WM_MOUSEMOVE || after->CurrentRow() != row ||
                                                   after->CurrentColumn() != column || after->TopRow() != top ||
                                                   after->LeftColumn() != left))
        SendCursorNotifications(true);
    // Put back only after the notifications, since these carry the Ctrl and Shift state that the
    // selection rules read.
    AfxSetKeyDown(VK_CONTROL, ctrlWas);
    AfxSetKeyDown(VK_SHIFT, shiftWas);
    Invalidate();
    return true;
}

// The grid reports its cursor moves while painting, so a paint into a memory DC brings them out at
// once without showing anything. The argument is in force for that paint alone; the old flag and
// the grid's redraw state are put back afterwards, which also allows a nested call.
void tGridView::SendCursorNotifications(bool notifications)
{
    tCellGrid* grid = GridControl();
    if (!grid)
        return;
    const bool wasOn = notificationsOn_;
    const bool redraw = grid->Redraw();
    notificationsOn_ = notifications;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    ::SendMessage(grid_, tCellGrid::kRedraw, 0, 0);
    grid->Paint(dc);
    ::SendMessage(grid_, tCellGrid::kRedraw, redraw ? 1 : 0, 0);
    notificationsOn_ = wasOn;
}

// Passes the mouse on to the column header while the pointer is over it, while a press that began
// there is held, or while the header is not idle.
bool tGridView::HeaderMouse(UINT message, WPARAM flags, CPoint point)
{
    tGridHeader* header = tGridHeader::FromWindow(columnHeader_);
    if (!header || !grid_)
        return false;
    const int dx = rowHeaderWidth_ - 2;
    const CRect area(dx, 0, dx + gridWidth_, columnHeaderHeight_ - 2);
    const bool inside = area.PtInRect(point) != FALSE;
    const bool held = header->ResizeState() != tGridHeader::kIdle || headerMouse_;
    if (!inside && !held)
        return false;
    // Read before the message is forwarded, because the release can end the drag and the test for
    // repainting below still has to know of it.
    const bool dragging = header->ResizeState() == tGridHeader::kDragging;
    if (message == WM_LBUTTONDOWN)
        headerMouse_ = inside;
    ::SendMessage(columnHeader_, message, flags,
                  MAKELPARAM(static_cast<short>(point.x - dx), static_cast<short>(point.y)));
    if (message == WM_LBUTTONUP)
        headerMouse_ = false;
    // The capture while the header follows the mouse beyond its edges, let go once it is idle.
    const bool following = header->ResizeState() != tGridHeader::kIdle || headerMouse_;
    if (following && CWnd::GetCapture() != this)
        SetCapture();
    else if (!following && CWnd::GetCapture() == this)
        ReleaseCapture();
    if (dragging || message == WM_LBUTTONUP)
        Invalidate();
    // A move outside without a drag still reaches the header, so that it can go back to idle, but
    // returns false so that the part under the pointer gets it as well.
    return inside || dragging || message == WM_LBUTTONUP;
}

// Starts a thumb drag. A press on a bar but beside its thumb returns false and is left to
// ClickScrollBar.
bool tGridView::PressThumb(CPoint point)
{
    for (bool vertical : {true, false}) {
        const CRect bar = ScrollBarRect(vertical);
        if (!grid_ || bar.IsRectEmpty() || !bar.PtInRect(point))
            continue;
        int start = 0, length = 0;
        thumb(vertical, start, length);
        const int along = vertical ? point.y - bar.top : point.x - bar.left;
        if (length <= 0 || along < start || along >= start + length)
            return false;
        EndEdit();
        trackBar_ = vertical ? 1 : 2;
        // Where in the thumb it was gripped, so that it does not jump to the pointer: a thumb at
        // 108 pressed at 113 keeps an offset of 5, and a move to 130 puts its start at 125.
        trackOffset_ = along - start;
        trackStart_ = start;
        SetCapture();
        return true;
    }
    return false;
}

bool tGridView::DragThumb(CPoint point)
{
    if (trackBar_ == 0)
        return false;
    const bool vertical = trackBar_ == 1;
    const CRect bar = ScrollBarRect(vertical);
    const int size = vertical ? bar.Height() : bar.Width();
    const int track = std::max(0, size - 2 * kBarWidth);
    const int length = std::min(track, kBarWidth);
    const int along = vertical ? point.y - bar.top : point.x - bar.left;
    // The thumb cannot be pulled over the arrow buttons, however far the mouse goes.
    trackStart_ = std::clamp(along - trackOffset_, kBarWidth, kBarWidth + std::max(0, track - length));
    const int position = thumbPosition(vertical, trackStart_);
    // The columns follow the thumb; the rows wait for its release.
    ::SendMessage(grid_, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), 0);
    Invalidate();
    return true;
}

// Moves the thumb to the release point first, then sends the final position followed by
// SB_ENDSCROLL.
bool tGridView::ReleaseThumb(CPoint point)
{
    if (trackBar_ == 0)
        return false;
    DragThumb(point);
    const bool vertical = trackBar_ == 1;
    const int position = thumbPosition(vertical, trackStart_);
    // Cleared once the position has been worked out, so that thumb goes back to reading the grid's
    // own position for the next paint.
    trackBar_ = 0;
    ReleaseCapture();
    ::SendMessage(grid_, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    ::SendMessage(grid_, vertical ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL, 0);
    Invalidate();
    return true;
}

void tGridView::paintScrollBar(CDC& dc, bool vertical)
{
    const CRect bar = ScrollBarRect(vertical);
    if (bar.IsRectEmpty())
        return;
    dc.FillSolidRect(&bar, RGB(232, 232, 232));
    const COLORREF light = RGB(255, 255, 255), dark = RGB(128, 128, 128), face = GetSysColor(COLOR_BTNFACE);
    auto button = [&](int x, int y, int w, int h) {
        dc.FillSolidRect(x, y, w, h, face);
        dc.Draw3dRect(x, y, w, h, light, dark);
    };
    auto arrow = [&](int cx, int cy, int dx, int dy) {
        // A small triangle pointing along (dx, dy), drawn as lines of shrinking length.
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        for (int i = 0; i < 4; ++i) {
            // One of dx and dy is 0 and the other 1 or -1, so their sum is the direction. The four
            // lines are 7, 5, 3 and 1 pixels long, from two pixels behind the centre to one in
            // front of it; the + 1 in the line ends is there because LineTo leaves out its last
            // pixel.
            const int along = (i - 2) * (dx + dy);
            if (dx != 0) {
                dc.MoveTo(cx + along, cy - (3 - i));
                dc.LineTo(cx + along, cy + (3 - i) + 1);
            } else {
                dc.MoveTo(cx - (3 - i), cy + along);
                dc.LineTo(cx + (3 - i) + 1, cy + along);
            }
        }
        // The pen is local to the lambda and must be out of the DC before it is destroyed.
        dc.SelectObject(old);
    };
    int start = 0, length = 0;
    thumb(vertical, start, length);
    if (vertical) {
        button(bar.left, bar.top, kBarWidth, kBarWidth);
        arrow(bar.left + kBarWidth / 2, bar.top + kBarWidth / 2, 0, -1);
        button(bar.left, bar.bottom - kBarWidth, kBarWidth, kBarWidth);
        arrow(bar.left + kBarWidth / 2, bar.bottom - kBarWidth / 2, 0, 1);
        // On a bar with no room between its arrows the length is 0 and no thumb is drawn.
        if (length > 0)
            button(bar.left, bar.top + start, kBarWidth, length);
    } else {
        button(bar.left, bar.top, kBarWidth, kBarWidth);
        arrow(bar.left + kBarWidth / 2, bar.top + kBarWidth / 2, -1, 0);
        button(bar.right - kBarWidth, bar.top, kBarWidth, kBarWidth);
        arrow(bar.right - kBarWidth / 2, bar.top + kBarWidth / 2, 1, 0);
        if (length > 0)
            button(bar.left + start, bar.top, length, kBarWidth);
    }
}

// Turns a press on a bar into one line step on the arrows, or one page step on the track before or
// behind the thumb. It returns true for a press anywhere on the bar, so none falls through to the
// cells.
bool tGridView::ClickScrollBar(CPoint point)
{
    for (bool vertical : {true, false}) {
        const CRect bar = ScrollBarRect(vertical);
        if (!grid_ || bar.IsRectEmpty() || !bar.PtInRect(point))
            continue;
        const int along = vertical ? point.y - bar.top : point.x - bar.left;
        const int size = vertical ? bar.Height() : bar.Width();
        int start = 0, length = 0;
        thumb(vertical, start, length);
        // Stands for no request; it remains when the press is on the thumb itself.
        UINT request = SB_ENDSCROLL;
        if (along < kBarWidth)
            request = SB_LINEUP;
        else if (along >= size - kBarWidth)
            request = SB_LINEDOWN;
        else if (along < start)
            request = SB_PAGEUP;
        else if (along >= start + length)
            request = SB_PAGEDOWN;
        if (request != SB_ENDSCROLL) {
            EndEdit();
            ::SendMessage(grid_, vertical ? WM_VSCROLL : WM_HSCROLL, request, 0);
            Invalidate();
        }
        return true;
    }
    return false;
}

// Paints the parts from back to front: the headers, the grid, the editor over its cell, the bars
// and last the list, which may cover all of them. The origin is moved for each child so that it
// can paint in its own coordinates.
void tGridView::OnDraw(CDC* dc)
{
    if (!dc)
        return;
    const int dx = rowHeaderWidth_ - 2, dy = columnHeaderHeight_ - 2;
    const int saved = dc->SaveDC();
    if (tGridHeader* header = tGridHeader::FromWindow(columnHeader_)) {
        dc->SetViewportOrg(dx, 0);
        header->Paint(*dc);
    }
    if (tGridHeader* header = tGridHeader::FromWindow(rowHeader_)) {
        dc->SetViewportOrg(0, dy);
        header->Paint(*dc);
    }
    if (tCellGrid* grid = GridControl()) {
        dc->SetViewportOrg(dx, dy);
        grid->Paint(*dc);
        // The editor stands over the cell it edits.
        tMaskedEdit* editor = tMaskedEdit::FromWindow(grid->EditorWindow());
        const int* r = grid->EditorRect();
        if (grid->Editing() && editor && r[2] > r[0] && r[3] > r[1])
            editor->Paint(*dc, CRect(r[0], r[1], r[2], r[3]));
    }
    // Needed before the bars and the list, which are drawn in the view's coordinates.
    dc->RestoreDC(saved);
    if (grid_) {
        paintScrollBar(*dc, true);
        paintScrollBar(*dc, false);
        // The corner where the bars meet.
        const CRect v = ScrollBarRect(true);
        dc->FillSolidRect(v.left, v.bottom, kBarWidth, kBarWidth, GetSysColor(COLOR_BTNFACE));
    }
    paintList(*dc);
}

void tGridView::paintList(CDC& dc)
{
    // The open list over its cell, in the view's coordinates: a framed box of the items, one grid
    // row each, the chosen item highlighted; a bar at its right when they do not all fit.
    const tCellGrid* grid = GridControl();
    if (!list_.GetSafeHwnd() || !grid)
        return;
    CRect box;
    list_.GetWindowRect(&box);
    if (box.IsRectEmpty())
        return;
    const int saved = dc.SaveDC();
    if (CFont* font = grid->Font())
        dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
    const int itemHeight = std::max(1, grid->RowHeight());
    const int count = list_.GetCount();
    // The height within the one-pixel frame. For a box of 100 and rows of 18, ten items need 180,
    // more than 98, so the bar appears and the items become narrower by its width.
    const int inside = box.Height() - 2;
    const bool bar = count * itemHeight > inside;
    const int right = box.right - 1 - (bar ? kBarWidth : 0);
    for (int i = 0; i < count && i * itemHeight < inside; ++i) {
        const int y = box.top + 1 + i * itemHeight;
        // The last visible item is cut off at the frame when it does not fit whole.
        const int bottom = std::min(y + itemHeight, box.bottom - 1);
        const bool chosen = i == list_.GetCurSel();
        if (chosen)
            dc.FillSolidRect(box.left + 1, y, right - box.left - 1, bottom - y, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        CRect text(box.left + 3, y, right - 2, bottom);
        dc.DrawText(std::string(list_.GetText(i).GetString()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (bar) {
        dc.FillSolidRect(right, box.top + 1, kBarWidth, inside, GetSysColor(COLOR_BTNFACE));
        const int shown = std::max(1, inside / itemHeight);
        // The share of the items that fit: with 98 inside, 5 shown and 10 in all it is 49 pixels,
        // and never less than 6, to stay visible.
        const int thumb = std::max(6, inside * shown / count);
        const int rect[4] = {right, box.top + 1, right + kBarWidth, box.top + 1 + thumb};
        tCellGrid::DrawFrame3d(dc, rect, true, 1);
    }
    CPen frame(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    CPen* oldPen = dc.SelectObject(&frame);
    // The hollow brush keeps Rectangle from filling over the items just drawn.
    CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    dc.Rectangle(box.left, box.top, box.right, box.bottom);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.RestoreDC(saved);
}

}  // namespace hobrin
