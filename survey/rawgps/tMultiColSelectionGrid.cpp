/*
 * Keeps a grid's selection within one column by passing mouse, key and cell-move events through a
 * small rules object before the grid's own handling. A press without Ctrl or Shift sets the anchor
 * column, and later selection requests and ranges are held to it. The left press and release form
 * a pair joined by a flag: a press forwarded with Ctrl added must be answered by a release treated
 * the same way. The grid class itself only hands its events to the rules, so another grid can hold
 * a rules object and do likewise.
 */
#include "survey/rawgps/tMultiColSelectionGrid.h"

#include "platform/mfc/Wnd.h"
#include "platform/win/WinUser.h"

namespace {

// The high bit of the key state means the key is down; the low bit is only its toggle state, hence
// the mask.
bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

} // namespace

// With anchor 3, a plain press in column 5 moves the anchor to 5, while a Ctrl press in column 5
// is refused and leaves the anchor at 3.
bool tColumnSelectionRules::CanStartSelection(ROWCOL col, UINT flags)
{
    if (!(flags & (MK_CONTROL | MK_SHIFT))) {
        anchorColumn = col;
        return true;
    }
    return col == anchorColumn;
}

bool tColumnSelectionRules::LimitSelection(CGXRange* range) const
{
    if (range) range->left = range->right = anchorColumn;
    return true;
}

bool tColumnSelectionRules::DiscardKey(UINT message, UINT key)
{
    return message == WM_KEYDOWN && (key == VK_LEFT || key == VK_RIGHT) && ShiftHeld();
}

void tColumnSelectionRules::MovedCurrentCell(CGXGridWnd& grid, ROWCOL col)
{
    // The grid's own query: whether the user is extending a selection (a press, a drag or a Shift
    // key) as the current cell moves.
    if (col != anchorColumn || (!ShiftHeld() && !grid.IsSelectingCells())) {
        grid.ClearSelection();
        anchorColumn = col;
    }
}

// Calls the base handler by its qualified name, so a derived grid's handler that leads here is not
// entered again.
void tColumnSelectionRules::LButtonDown(CGXGridWnd& grid, UINT flags, CPoint pt)
{
    if (!(flags & (MK_CONTROL | MK_SHIFT))) {
        ROWCOL row = 0, col = 0, currentRow = 0, currentCol = 0;
        if (grid.HitTest(pt, row, col)) {
            if (grid.GetCurrentCell(currentRow, currentCol) && row == currentRow && col == currentCol) {
                grid.SetFocus();
                if (grid.DoLButtonDown(flags | MK_CONTROL, pt)) {
                    forwardedPress = 1;
                    return;
                }
            } else if (grid.IsActiveCurrentCell() && !grid.TransferCurrentCell(true)) {
                // The active cell did not give up its contents, so the press is dropped and the
                // user stays in that cell.
                return;
            }
        }
    }
    forwardedPress = 0;
    grid.CGXGridWnd::OnLButtonDown(flags, pt);
}

void tColumnSelectionRules::LButtonUp(CGXGridWnd& grid, UINT flags, CPoint pt)
{
    if (forwardedPress) {
        // Cleared before the release is passed on, so one forwarded press answers for one release
        // only.
        forwardedPress = 0;
        if (grid.DoLButtonUp(flags | MK_CONTROL, pt)) {
            // The current cell's control takes the click: its editing starts and shows the value.
            if (CGXControl* control = grid.GetCurrentCellControl()) {
                if (!control->IsActive()) grid.StartEditing();
                grid.RefreshCurrentCell();
            }
            return;
        }
    }
    grid.CGXGridWnd::OnLButtonUp(flags, pt);
}

void tColumnSelectionRules::MButtonDown(CGXGridWnd& grid)
{
    if (!grid.IsActiveCurrentCell()) grid.SetFocus();
}

// Only the button bit is exchanged, Ctrl and Shift stay: right with Shift, 0x0006, goes on as left
// with Shift, 0x0005.
void tColumnSelectionRules::RButtonDown(CGXGridWnd& grid, UINT flags, CPoint pt)
{
    // A press the grid does not take has no other handling in this window.
    grid.DoLButtonDown((flags & ~MK_RBUTTON) | MK_LBUTTON, pt);
}

void tColumnSelectionRules::RButtonUp(CGXGridWnd& grid, UINT flags, CPoint pt)
{
    grid.DoLButtonUp((flags & ~MK_RBUTTON) | MK_LBUTTON, pt);
}

BEGIN_MESSAGE_MAP(tMultiColSelectionGrid, CGXGridWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

void tMultiColSelectionGrid::Initialize()
{
    CGXGridWnd::Initialize();
    GetParam()->EnableSelection(GX_SELDEFAULT);
}

bool tMultiColSelectionGrid::CanStartSelection(ROWCOL, ROWCOL col, UINT flags, CPoint)
{
    return rules_.CanStartSelection(col, flags);
}

bool tMultiColSelectionGrid::LimitSelection(CGXRange* range, bool, bool) { return rules_.LimitSelection(range); }

bool tMultiColSelectionGrid::ProcessKeys(void* sender, UINT message, UINT key, UINT repeat, UINT flags)
{
    if (tColumnSelectionRules::DiscardKey(message, key)) return false;
    return CGXGridWnd::ProcessKeys(sender, message, key, repeat, flags);
}

void tMultiColSelectionGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    // The rules run first, so an outdated selection is gone before the base class handles the
    // move.
    rules_.MovedCurrentCell(*this, col);
    CGXGridWnd::OnMovedCurrentCell(row, col);
}

void tMultiColSelectionGrid::OnLButtonDown(UINT flags, CPoint pt) { rules_.LButtonDown(*this, flags, pt); }
void tMultiColSelectionGrid::OnLButtonUp(UINT flags, CPoint pt) { rules_.LButtonUp(*this, flags, pt); }
void tMultiColSelectionGrid::OnMButtonDown(UINT, CPoint) { tColumnSelectionRules::MButtonDown(*this); }
void tMultiColSelectionGrid::OnRButtonDown(UINT flags, CPoint pt) { tColumnSelectionRules::RButtonDown(*this, flags, pt); }
void tMultiColSelectionGrid::OnRButtonUp(UINT flags, CPoint pt) { tColumnSelectionRules::RButtonUp(*this, flags, pt); }
