#pragma once
// The list control of the record lists: a column as wide as the list, a column's text, the item
// context menu, the selected items, clearing the selection, and command notifications of the list's
// own child controls offered to the list's command map. Items lie in rows of kRowHeight pixels from
// the top of the client area (below the header of a report list with column headers).
#include "platform/com/Variant.h"
#include "platform/mfc/Controls.h"

#include <cstdint>
#include <string>
#include <vector>

class CListCtrlEx : public CListCtrl {
public:
    static constexpr int kRowHeight = 17;

    // Inserts column 0 with the string's text, the format and the width of the client area, less the
    // vertical scroll bar's width when asked.
    int InsertFullWidthColumn(UINT stringId, int format, bool leaveScrollBarRoom);
    // Replaces the column's heading when the column exists.
    void SetColumnText(int column, const char* text);
    // The item at a point of the client area, or -1.
    int HitTestItem(CPoint point) const;
    // Nothing for menu 0. An item at the point becomes the selected and focused item (scrolled into
    // view); the first submenu of the menu resource shows at the point (screen coordinates), owned
    // by the list's owner window.
    void TrackContextMenu(UINT menuId, CPoint point);
    // Appends the indexes of the selected items, in list order; answers how many are selected.
    int GetSelectedItems(std::vector<std::int32_t>& items) const;
    void DeselectAll();

protected:
    // A WM_COMMAND notification of a child control (the label edit) is offered to the list's own
    // command map first; taken, it counts as handled with result 1.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The strings of a one-dimensional safe array of BSTRs, from its lower to its upper bound.
struct COleSafeArrayEx {
    static void GetStrings(const VARIANT& array, std::vector<std::string>& strings);
};
