#pragma once
// The standard controls as value holders. Each control keeps what it would show (text, check
// state, items, selection, position, range, time) and sends its parent the notifications of the
// original platform when a value changes.
//
// Two kinds of calls change a control:
//  - the program's calls (SetWindowText, SetCheck, SetCurSel, SetPos, ...), which behave as on the
//    original platform: most send no notification (SetCheck, SetCurSel, SetPos), some do
//    (SetWindowText on an edit sends EN_CHANGE, SetItemState on a list view sends LVN_ITEMCHANGED);
//  - the user's calls (Click, UserType, UserSelect, UserCheck, UserSetPos, UserStep, UserSetTime),
//    which a front end makes when the user acts on the widget, and tests make to act as the user.
//    They do nothing on a disabled control and send the notifications of that action.
//
// Front ends mirror a control through CWndObserver (Wnd.h): WNDCHANGE_TEXT, WNDCHANGE_VALUE and
// WNDCHANGE_ITEMS tell which of the control's values to read again.
#include "platform/mfc/Position.h"
#include "platform/mfc/Wnd.h"

#include <functional>
#include <unordered_set>
#include <vector>

// One entry of a list box or combo box list, kept in display order.
struct CListBoxItem {
    CString text;
    DWORD_PTR data = 0;
    bool selected = false; // list boxes with several selections
    int check = 0;         // check list boxes: 0 unchecked, 1 checked, 2 indeterminate
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    const char* ControlKind() const override { return "static"; }
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const { return m_nCheck; }
    void SetCheck(int check);
    UINT GetButtonStyle() const { return m_dwStyle & BS_TYPEMASK; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    bool IsRadio() const;
    bool IsCheckBox() const;

    // The user presses the button: automatic check boxes toggle (three-state ones cycle through the
    // third state), automatic radio buttons check themselves and clear the others of their group,
    // and the parent gets BN_CLICKED.
    void Click();

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "button"; }
    // Paints an owner-drawn button (BS_OWNERDRAW): the front end sends the button WM_DRAWITEM with
    // the item's DC, rectangle, action and state. The base draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_nCheck = BST_UNCHECKED;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    // The program's text: clears the modify flag and sends EN_CHANGE (single-line edits).
    void SetWindowText(LPCTSTR text) override;
    BOOL GetModify() const { return m_bModified ? TRUE : FALSE; }
    void SetModify(BOOL modified = TRUE) { m_bModified = modified != 0; }
    // The most bytes the user may type; 0 for the platform's limit.
    void SetLimitText(UINT limit) { m_nLimit = limit; }
    void LimitText(int limit = 0) { SetLimitText(static_cast<UINT>(limit)); }
    UINT GetLimitText() const { return m_nLimit ? m_nLimit : 0x7FFFFFFE; }
    // Selection in bytes; end -1 selects to the end, start -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    bool IsReadOnly() const { return (m_dwStyle & ES_READONLY) != 0; }
    void Clear() { ReplaceSel(""); }
    // The selection to the clipboard as CF_TEXT; the clipboard's CF_TEXT in place of the
    // selection (WM_COPY, WM_PASTE). A paste into a read-only edit changes nothing.
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }

    // The user types a whole new text: refused on a read-only edit; cut to the limit (EN_MAXTEXT);
    // digits only for ES_NUMBER (a refused text changes nothing and answers false); upper or lower
    // case for ES_UPPERCASE / ES_LOWERCASE. Sets the modify flag and sends EN_UPDATE and EN_CHANGE.
    bool UserType(LPCTSTR text);

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "edit"; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_bModified = false;
    UINT m_nLimit = 0;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
};

// The list of a combo box or list box: sorted insertion, find by prefix or whole text.
class CListBoxItems {
public:
    // Add, Insert and Delete keep the index of the selected item (sel, -1 for none) on its item;
    // deleting the selected item leaves none selected.
    int Add(const CString& text, bool sorted, int& sel);
    int Insert(int index, const CString& text, int& sel);
    int Delete(int index, int& sel);
    void Reset() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    // Item text and data; CB_ERR (the same as LB_ERR) for an index out of range.
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    DWORD_PTR GetData(int index) const;
    int SetData(int index, DWORD_PTR data);
    // Items are searched from behind start (from the first when start is -1) and around.
    int Find(int start, LPCTSTR text, bool exact) const;
    std::vector<CListBoxItem> m_items;
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const { return m_list.Count(); }
    int GetCurSel() const { return m_nCurSel; }
    // CB_ERR (and no selection) for an index outside the list; -1 clears the selection.
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
    CString GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* p) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(p)); }
    // Case-insensitive search for an item starting with the text (FindString) or equal to it.
    int FindString(int startAfter, LPCTSTR text) const { return m_list.Find(startAfter, text, false); }
    int FindStringExact(int startAfter, LPCTSTR text) const { return m_list.Find(startAfter, text, true); }
    int SelectString(int startAfter, LPCTSTR text);
    BOOL LimitText(int limit) { m_nLimit = limit; return TRUE; }
    // The width of the dropped list, never narrower than the box (CB_SETDROPPEDWIDTH).
    int SetDroppedWidth(UINT width);
    int GetDroppedWidth() const;
    // Opens or closes the dropped list (CB_SHOWDROPDOWN); the front end shows it while it is open.
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const { return m_bDropped ? TRUE : FALSE; }
    bool IsDropList() const { return (m_dwStyle & 0x3) == CBS_DROPDOWNLIST; }
    // The text: the edit field of an editable combo box, the selected item's text of a drop list.
    int GetWindowText(CString& text) const override;
    void SetWindowText(LPCTSTR text) override;
    const std::vector<CListBoxItem>& Items() const { return m_list.m_items; }

    // The user picks an item (CBN_SELCHANGE, then CBN_SELENDOK).
    void UserSelect(int index);
    // The user types in the edit field of an editable combo box (CBN_EDITCHANGE); false for a drop list.
    bool UserType(LPCTSTR text);

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "combo"; }

protected:
    // Taking and losing the focus tell the parent (CBN_SETFOCUS, CBN_KILLFOCUS).
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CListBoxItems m_list;
    int m_nCurSel = -1;
    int m_nLimit = 0;
    int m_nDroppedWidth = 0;
    bool m_bDropped = false;
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const { return m_list.Count(); }
    int GetText(int index, CString& text) const;
    CString GetText(int index) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* p) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(p)); }
    int FindString(int startAfter, LPCTSTR text) const { return m_list.Find(startAfter, text, false); }
    int FindStringExact(int startAfter, LPCTSTR text) const { return m_list.Find(startAfter, text, true); }
    int SelectString(int startAfter, LPCTSTR text);
    bool IsMultiSelect() const { return (m_dwStyle & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    // Single selection list boxes.
    int GetCurSel() const;
    int SetCurSel(int index);
    // Several selections; index -1 selects or clears every item.
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetSelItems(int maxItems, int* items) const;
    const std::vector<CListBoxItem>& Items() const { return m_list.m_items; }
    // The width in pixels the list scrolls across sideways (LB_SETHORIZONTALEXTENT); 0 for none.
    void SetHorizontalExtent(int extent) { m_nHorizontalExtent = extent < 0 ? 0 : extent; }
    int GetHorizontalExtent() const { return m_nHorizontalExtent; }
    // The item with the focus rectangle (LB_SETCARETINDEX), which a list with several selections
    // keeps apart from the selection; -1 until one is placed (a selection or a click places it).
    // LB_ERR for an index outside the list.
    int SetCaretIndex(int index, BOOL scroll = TRUE);
    int GetCaretIndex() const { return m_nCaret; }
    // Tab stops in dialog units (LB_SETTABSTOPS); none given is every 32 units.
    BOOL SetTabStops(int count, const int* stops);
    BOOL SetTabStops() { m_tabStops.clear(); return TRUE; }
    const std::vector<int>& GetTabStops() const { return m_tabStops; }

    // The user clicks an item: it becomes the selection (or, with several selections, toggles);
    // LBN_SELCHANGE with LBS_NOTIFY.
    void UserSelect(int index);
    void UserDoubleClick(int index);

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "list"; }

    // The height of every item (the list shows its items from the first, in rows of this height).
    static constexpr int kItemHeight = 16;

protected:
    // LB_GETITEMHEIGHT; LB_ITEMFROMPOINT (lParam the point in the client area): the index of the
    // item in that row (the nearest one), high word 1 when the point lies outside every item.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CListBoxItems m_list;
    int m_nCurSel = -1;
    int m_nHorizontalExtent = 0;
    int m_nCaret = -1;
    std::vector<int> m_tabStops;
};

// A list box with a check mark per item. The mark moves with its item when items are inserted
// or deleted. The user's click on an item's mark makes the item the current one, toggles the mark
// and notifies LBN_SELCHANGE (with LBS_NOTIFY), so that the parent reads the current item's mark.
class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    // LB_ERR for an index out of range.
    int SetCheck(int index, int check);
    int GetCheck(int index) const;
    void UserToggleCheck(int index);
};

// A list view item with the texts of its columns.
using COLORREF = DWORD;

struct CListViewItem {
    std::vector<CString> texts; // column 0 first
    int image = -1;
    UINT state = 0;             // LVIS_SELECTED, LVIS_FOCUSED and the check state image (1 << 12 unchecked, 2 << 12 checked)
    LPARAM data = 0;
};

struct CListViewColumn {
    CString heading;
    int format = LVCFMT_LEFT;
    int width = 0;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int col);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const CListViewColumn* GetColumn(int col) const;
    BOOL SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    // The order the columns are shown in, left to right, as column indexes (a permutation; any
    // other array is refused). Inserting or deleting a column shows them in index order again.
    BOOL SetColumnOrderArray(int count, const int* order);
    BOOL GetColumnOrderArray(int* order, int count) const;

    int InsertItem(int index, LPCTSTR text, int image = -1);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Tells the list how many items it is about to hold, so that it makes room for them at once;
    // the items themselves are still inserted one by one.
    void SetItemCount(int count);
    int GetItemCountHint() const { return m_nItemCountHint; }
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    CString GetItemText(int index, int subItem) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemImage(int index, int image);
    int GetItemImage(int index) const;
    // Changes the state bits in mask; sends LVN_ITEMCHANGED when they change. Index -1: every item.
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const;
    // The next item after start (from the first when -1) with the flags (LVNI_SELECTED or LVNI_ALL).
    int GetNextItem(int start, UINT flags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const { return m_nSelectionMark; }
    // Check boxes (LVS_EX_CHECKBOXES).
    BOOL SetCheck(int index, BOOL check = TRUE);
    BOOL GetCheck(int index) const;
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const { return m_dwExtendedStyle; }
    BOOL EnsureVisible(int index, BOOL) { return index >= 0 && index < GetItemCount(); }
    // Sorts the items by their data with the comparison.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
    const std::vector<CListViewItem>& Items() const { return m_items; }
    const std::vector<CListViewColumn>& Columns() const { return m_columns; }

    // The user clicks an item: it alone is selected and focused (with additive, as with Ctrl, its
    // selection toggles).
    void UserSelect(int index, bool additive = false);
    void UserCheck(int index, bool check);
    void UserClickColumn(int col);
    void UserDoubleClick(int index);
    // The user right-clicks at a point of the list (client pixels): an item hit that is not yet
    // selected becomes the one selected, as a click makes it; then NM_RCLICK goes out with the
    // item (-1 when none) and the point.
    void UserRightClick(int index, POINT at);
    // The user drags a column's edge to the width, or (with LVS_EX_HEADERDRAGDROP) a column to
    // another place: the order the columns are then shown in.
    void UserResizeColumn(int col, int width);
    void UserReorderColumns(const std::vector<int>& order);

    // Report geometry, in client pixels: a header of kHeaderHeight (none with LVS_NOCOLUMNHEADER),
    // then the rows from the top row down, each GetRowHeight tall, the columns side by side moved
    // left by the horizontal scroll position. The list keeps no image lists, so a row's icon has
    // no width and its label starts at the row's left edge. Rows above the top row lie above the
    // header.
    enum : int { kHeaderHeight = 20, kDefaultRowHeight = 17 };
    int GetHeaderHeight() const { return (m_dwStyle & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetTopIndex() const { return m_nTopIndex; }
    int GetScrollX() const { return m_nScrollX; }
    // The row's bounds (LVIR_BOUNDS, LVIR_SELECTBOUNDS: all columns), icon or label (column 0);
    // FALSE for no such row.
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    // The row under the client point; -1 for none (the header, below the last row, right of the
    // last column).
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    // Scrolls by whole rows vertically and by pixels horizontally, within the rows and columns.
    BOOL Scroll(CSize size);
    // The colours of the rows' text, of the text's background and of the list's background.
    COLORREF GetTextColor() const { return m_crText; }
    BOOL SetTextColor(COLORREF colour);
    COLORREF GetTextBkColor() const { return m_crTextBk; }
    BOOL SetTextBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_crBk; }
    BOOL SetBkColor(COLORREF colour);
    // Paints an owner-drawn row (LVS_OWNERDRAWFIXED in report mode): the front end sends the list
    // WM_DRAWITEM (ODT_LISTVIEW) with the row's DC, bounds, state and data. The base draws nothing.
    // WM_PRINTCLIENT (wParam the DC) has an owner-drawn list draw every row into that DC.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "listview"; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The list's own notifications come here first (an inserted or deleted row, a header click,
    // NM_CLICK, NM_DBLCLK), as reflected notifications; true keeps them from the parent.
    virtual bool OnReflectedNotify(UINT code, NMLISTVIEW& nm);

private:
    void ItemChanged(int index, UINT oldState, UINT newState);
    LRESULT Notify(NMLISTVIEW& nm, UINT code);
    std::vector<int> m_order;  // empty: index order
    int m_nRowHeight = kDefaultRowHeight;
    int m_nTopIndex = 0;
    int m_nScrollX = 0;
    COLORREF m_crText = 0x000000;
    COLORREF m_crTextBk = 0xFFFFFF;
    COLORREF m_crBk = 0xFFFFFF;

    std::vector<CListViewColumn> m_columns;
    std::vector<CListViewItem> m_items;
    DWORD m_dwExtendedStyle = 0;
    int m_nSelectionMark = -1;
    int m_nItemCountHint = 0;
};

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

class CImageList;

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    LONG InsertItem(int index, LPCTSTR text);
    // A tab with the image of that index in the control's image list (-1 for none).
    LONG InsertItem(int index, LPCTSTR text, int image);
    int GetItemImage(int index) const;
    // The images of the tabs (not owned); answers the previous list.
    CImageList* SetImageList(CImageList* images);
    CImageList* GetImageList() const { return m_pImages; }
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
    CString GetItemText(int index) const;
    int GetCurSel() const { return m_nCurSel; }
    // No notification; answers the previous selection, -1 for an index outside.
    int SetCurSel(int index);
    // The user picks a tab: TCN_SELCHANGING (a nonzero answer keeps the old tab), then TCN_SELCHANGE.
    void UserSelect(int index);

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "tab"; }

private:
    std::vector<CString> m_tabs;
    std::vector<int> m_images;
    CImageList* m_pImages = nullptr;
    int m_nCurSel = -1;
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const { lower = m_nLower; upper = m_nUpper; }
    // Kept inside the range; UDS_SETBUDDYINT writes the number into the buddy. Answers the old value.
    int SetPos(int pos);
    int SetPos32(int pos) { return SetPos(pos); }
    int GetPos() const { return m_nPos; }
    int GetPos32() const { return m_nPos; }
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const { return m_pBuddy; }
    // The user presses an arrow: UDN_DELTAPOS (a nonzero answer refuses), then the new position,
    // the buddy's text and WM_VSCROLL (WM_HSCROLL for UDS_HORZ) to the parent.
    void UserStep(int delta);

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "spin"; }

private:
    int m_nLower = 100; // the platform's default range runs downwards from 100 to 0
    int m_nUpper = 0;
    int m_nPos = 0;
    CWnd* m_pBuddy = nullptr;
};

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void SetRangeMin(int minimum, BOOL redraw = FALSE) { SetRange(minimum, m_nMax, redraw); }
    void SetRangeMax(int maximum, BOOL redraw = FALSE) { SetRange(m_nMin, maximum, redraw); }
    void GetRange(int& minimum, int& maximum) const { minimum = m_nMin; maximum = m_nMax; }
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    void SetTicFreq(int freq) { m_nTicFreq = freq; NotifyObserver(WNDCHANGE_VALUE); }
    int GetTicFreq() const { return m_nTicFreq; }
    int SetPageSize(int size);
    int SetLineSize(int size);
    int GetPageSize() const { return m_nPage; }
    int GetLineSize() const { return m_nLine; }
    // The user drags the thumb: the position (kept inside the range), then WM_HSCROLL (WM_VSCROLL for
    // TBS_VERT) to the parent with SB_THUMBTRACK and SB_ENDSCROLL.
    void UserSetPos(int pos);

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "slider"; }

private:
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nTicFreq = 1;
    int m_nPage = 20;
    int m_nLine = 1;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const { lower = m_nLower; upper = m_nUpper; }
    // Kept inside the range; each answers the old position.
    int SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int OffsetPos(int delta) { return SetPos(m_nPos + delta); }
    int SetStep(int step);
    // Moves by the step; past the upper end it starts again from the lower end, as on the platform.
    int StepIt();

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "progress"; }

private:
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 10;
};

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags; // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl();
    // GDT_VALID with the time, or GDT_NONE when DTS_SHOWNONE and no time is set.
    DWORD GetTime(SYSTEMTIME* time) const;
    // Null sets no time (only with DTS_SHOWNONE); FALSE for an invalid date or time.
    BOOL SetTime(const SYSTEMTIME* time);
    BOOL SetFormat(LPCTSTR format) { m_strFormat = format ? format : ""; NotifyObserver(WNDCHANGE_VALUE); return TRUE; }
    const CString& GetFormat() const { return m_strFormat; }
    // The user picks a time (null: none); DTN_DATETIMECHANGE to the parent. False when refused.
    bool UserSetTime(const SYSTEMTIME* time);

    BOOL AdoptState(CWnd& from) override;
    const char* ControlKind() const override { return "datetime"; }

private:
    SYSTEMTIME m_time;
    bool m_bNone = false;
    CString m_strFormat;
};

// Whether a date and time are valid (Gregorian, 1601 to 30827; the day of week is not checked).
bool IsValidSystemTime(const SYSTEMTIME& time);
