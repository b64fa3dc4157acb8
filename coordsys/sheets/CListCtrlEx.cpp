/*
 * Extends the list control with column, hit test, selection and context menu helpers, and adds a
 * reader for string arrays held in a VARIANT. The context menu builds on the hit test and the
 * selection helpers, so the row under the pointer is selected before a command is chosen. Commands
 * go to the parent window if there is one.
 */
#include "coordsys/sheets/CListCtrlEx.h"

#include "platform/com/Bstr.h"

#include <algorithm>
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Screen.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

int CListCtrlEx::InsertFullWidthColumn(UINT stringId, int format, bool leaveScrollBarRoom)
{
    CString heading;
    tResourceModules::LoadString(stringId, heading);
    CRect client;
    GetClientRect(&client);
    // With a client width of 200 and a scroll bar of 17 the column gets 183; a control narrower
    // than the scroll bar gets 0 instead of a negative width.
    int width = client.Width();
    if (leaveScrollBarRoom)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    return InsertColumn(0, heading.GetString(), format, std::max(width, 0));
}

void CListCtrlEx::SetColumnText(int column, const char* text)
{
    const CListViewColumn* c = GetColumn(column);
    if (!c)
        return;
    // Copied because DeleteColumn removes the column that c points to, while its format and width
    // are still needed for the new one.
    const CListViewColumn copy = *c;
    DeleteColumn(column);
    InsertColumn(column, text, copy.format, copy.width);
}

int CListCtrlEx::HitTestItem(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    int top = 0;
    // The type is compared under the mask, since the view types are values of a two-bit field and
    // not separate flags.
    constexpr DWORD kTypeMask = 0x0003, kNoColumnHeader = 0x4000;  // LVS_TYPEMASK, LVS_NOCOLUMNHEADER
    if ((GetStyle() & kTypeMask) == LVS_REPORT && !(GetStyle() & kNoColumnHeader) && GetColumnCount() > 0)
        top = kRowHeight;
    if (point.x < 0 || point.x >= client.Width() || point.y < top)
        return -1;
    // If rows were 20 high below a header, y = 45 would give (45 - 20) / 20 = 1, the second row.
    const int row = (point.y - top) / kRowHeight;
    return row < GetItemCount() ? row : -1;
}

void CListCtrlEx::TrackContextMenu(UINT menuId, CPoint point)
{
    if (menuId == 0)
        return;
    const int item = HitTestItem(point);
    // A click beside the rows keeps the present selection; a click on a row makes it the only one.
    if (item >= 0) {
        DeselectAll();
        SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(item, TRUE);
    }
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    // The owner receives the chosen command, so handlers belong in the parent when the list has
    // one.
    CWnd* owner = GetParent() ? GetParent() : this;
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, owner);
    menu.DestroyMenu();
}

// Appends to items without clearing it; the returned count covers only the rows added by this
// call.
int CListCtrlEx::GetSelectedItems(std::vector<std::int32_t>& items) const
{
    int count = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            items.push_back(i);
            ++count;
        }
    return count;
}

void CListCtrlEx::DeselectAll()
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL CListCtrlEx::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A nonzero lParam marks a command sent by a control; it is offered to this class's own
    // handlers first, and only an unhandled one goes on to the base class.
    if (message == WM_COMMAND && lParam != 0) {
        const UINT id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (OnCmdMsg(id, code, nullptr, nullptr)) {
            if (result)
                *result = 1;
            return TRUE;
        }
    }
    return CListCtrl::OnWndMsg(message, wParam, lParam, result);
}

// Appends the elements of a one-dimensional array of BSTR; anything that is not an array adds
// nothing.
void COleSafeArrayEx::GetStrings(const VARIANT& array, std::vector<std::string>& strings)
{
    if (!(array.vt & VT_ARRAY) || !array.parray)
        return;
    LONG lo = 0, hi = -1;
    if (FAILED(SafeArrayGetLBound(array.parray, 1, &lo)) || FAILED(SafeArrayGetUBound(array.parray, 1, &hi)))
        return;
    // The upper bound is inclusive, so an empty array with bounds 0 and -1 skips the loop.
    for (LONG i = lo; i <= hi; ++i) {
        BSTR b = nullptr;
        if (FAILED(SafeArrayGetElement(array.parray, &i, &b)))
            continue;
        strings.push_back(BstrToUtf8(b));
        // SafeArrayGetElement hands out a copy of the string, which the caller must free.
        SysFreeString(b);
    }
}
