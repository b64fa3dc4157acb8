// The standard controls as value holders with their notifications.
#include "platform/mfc/Controls.h"

#include "platform/gdi/SysColor.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cctype>

// Implements the dialog controls as in-memory models: a control holds its text, items, selection
// or position in plain members. CreateControls builds them from dialog resource items through
// MakeControl and hands them to the parent window. Program setters change the members and raise
// NotifyObserver with flags saying what changed, while the User... methods stand for input: they
// first check that the window exists, then mostly go through the same setters and report to the
// parent with NotifyParent or scroll messages. AdoptState moves a control's state into another
// object of the same class.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

std::unique_ptr<CWnd> CWnd::MakeControl(const CString& kind)
{
    // The kind string from the resource item picks the class. The comparisons are exact, and
    // "custom" gives a bare CWnd with no control behaviour of its own.
    if (kind == "static") return std::make_unique<CStatic>();
    if (kind == "edit") return std::make_unique<CEdit>();
    if (kind == "button") return std::make_unique<CButton>();
    if (kind == "combo") return std::make_unique<CComboBox>();
    if (kind == "list") return std::make_unique<CListBox>();
    if (kind == "listview") return std::make_unique<CListCtrl>();
    if (kind == "tab") return std::make_unique<CTabCtrl>();
    if (kind == "spin") return std::make_unique<CSpinButtonCtrl>();
    if (kind == "slider") return std::make_unique<CSliderCtrl>();
    if (kind == "progress") return std::make_unique<CProgressCtrl>();
    if (kind == "datetime") return std::make_unique<CDateTimeCtrl>();
    if (kind == "custom") return std::make_unique<CWnd>();
    // An unknown kind gives null, which makes CreateControls stop and return FALSE.
    return nullptr;
}

// Creates the children in resource order with this window as parent. The first unknown kind or
// failed Create ends the loop with FALSE; children made before it stay in m_ownedChildren, so a
// caller that gets FALSE may still have part of the dialog.
BOOL CWnd::CreateControls(const std::vector<CDialogItemRes>& items)
{
    for (const CDialogItemRes& item : items) {
        std::unique_ptr<CWnd> ctl = MakeControl(item.kind);
        if (!ctl) return FALSE;
        // Set before Create so that the flag is already in place while Create handles item.rect.
        ctl->m_bDialogUnits = true;
        if (!ctl->Create(nullptr, item.text, item.style | WS_CHILD, item.rect, this, item.id)) return FALSE;
        ctl->m_dwExStyle = item.exStyle;
        // A list view keeps its own extended style apart from the window's m_dwExStyle. The one
        // resource value feeds both, and going through the setter also applies the checkbox rule
        // there.
        if (auto* list = dynamic_cast<CListCtrl*>(ctl.get())) list->SetExtendedStyle(item.exStyle);
        // Ownership passes to the parent here and ctl becomes null, so anything that still needs
        // ctl has to come earlier.
        m_ownedChildren.push_back(std::move(ctl));
    }
    return TRUE;
}

// ---- CButton

bool CButton::IsRadio() const
{
    const UINT kind = GetButtonStyle();
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// Covers the two-state and three-state kinds, manual and automatic alike. Radio buttons are left
// to IsRadio, and SetCheck accepts either group.
bool CButton::IsCheckBox() const
{
    const UINT kind = GetButtonStyle();
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

// Stores a check state only for radio buttons and check boxes; for other button kinds the call has
// no effect. It tells the observer but not the parent, which hears about a click through Click.
void CButton::SetCheck(int check)
{
    const UINT kind = GetButtonStyle();
    if (!IsRadio() && !IsCheckBox()) return;
    // Indeterminate exists only for the three-state kinds, so SetCheck(BST_INDETERMINATE) on a
    // plain check box ends up checked.
    if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) check = BST_CHECKED;
    // Any other value counts as checked, so SetCheck(5) stores BST_CHECKED and m_nCheck stays
    // within the three known states.
    if (check != BST_UNCHECKED && check != BST_CHECKED && check != BST_INDETERMINATE) check = BST_CHECKED;
    if (check == m_nCheck) return;
    m_nCheck = check;
    NotifyObserver(WNDCHANGE_VALUE);
}

void CButton::SetButtonStyle(UINT style, BOOL)
{
    // Only the bits under BS_TYPEMASK are replaced; the other style bits and the current check
    // state stay as they were.
    m_dwStyle = (m_dwStyle & ~BS_TYPEMASK) | (style & BS_TYPEMASK);
    NotifyObserver(WNDCHANGE_STATE);
}

// Performs a press: the automatic kinds update their own check state first, the other kinds leave
// that to the parent. BN_CLICKED goes out last, so a handler that reads the check state sees the
// new value.
void CButton::Click()
{
    if (!m_hWnd || !IsWindowEnabled()) return;
    switch (GetButtonStyle()) {
    case BS_AUTOCHECKBOX: SetCheck(m_nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles through unchecked, checked and indeterminate: 0 to 1, 1 to 2, and 2 back to 0.
    case BS_AUTO3STATE: SetCheck((m_nCheck + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        if (CWnd* parent = GetParent()) {
            // Walks the dialog group starting after this button and stops when it comes round to
            // this button or runs out of windows. Other radio buttons are cleared before this one
            // is set, so the group never shows two checked buttons during the change. Members that
            // are not radio buttons are passed over.
            for (CWnd* w = parent->GetNextDlgGroupItem(this); w && w != this; w = parent->GetNextDlgGroupItem(w))
                if (auto* b = dynamic_cast<CButton*>(w); b && b->IsRadio()) b->SetCheck(BST_UNCHECKED);
        }
        SetCheck(BST_CHECKED);
        break;
    default: break;
    }
    NotifyParent(BN_CLICKED);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK: return m_nCheck;
    case BM_SETCHECK: SetCheck(static_cast<int>(wParam)); return 0;
    case BM_CLICK: Click(); return 0;
    case WM_DRAWITEM:
        // Only owner-drawn buttons with a draw structure reach DrawItem. A result of 0 tells the
        // sender that nothing was drawn.
        if (GetButtonStyle() != BS_OWNERDRAW || !lParam) return 0;
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// The type test comes before the base class copy, so a source of another class is refused before
// anything in this object changes. The other AdoptState methods keep the same order: type, base
// state, then their own members.
BOOL CButton::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CButton*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    m_nCheck = o->m_nCheck;
    return TRUE;
}

// ---- CEdit

void CEdit::SetWindowText(LPCTSTR text)
{
    const CString value(text);
    // Text set by the program counts as unmodified, even when it equals the present text and the
    // method returns on the next line.
    m_bModified = false;
    if (value == m_strText) return;
    m_strText = value;
    // The old offsets may lie beyond the new text, so the caret goes back to the start.
    m_nSelStart = m_nSelEnd = 0;
    NotifyObserver(WNDCHANGE_TEXT);
    // A multiline edit sends the parent no EN_UPDATE or EN_CHANGE for text set this way.
    // ReplaceSel and UserType send them for both sorts of edit.
    if (!(m_dwStyle & ES_MULTILINE)) {
        NotifyParent(EN_UPDATE);
        NotifyParent(EN_CHANGE);
    }
}

// Keeps 0 <= m_nSelStart <= m_nSelEnd <= length, which ReplaceSel depends on. SetSel(0, -1)
// selects everything, and SetSel(5, 2) on a text of at least five characters is stored as 2 to 5.
void CEdit::SetSel(int start, int end, BOOL)
{
    const int length = m_strText.GetLength();
    if (start < 0) {
        // A negative start drops the selection and leaves the caret at its former end.
        m_nSelStart = m_nSelEnd = std::clamp(m_nSelEnd, 0, length);
    } else {
        if (end < 0) end = length;
        m_nSelStart = std::min(start, length);
        m_nSelEnd = std::min(end, length);
        if (m_nSelStart > m_nSelEnd) std::swap(m_nSelStart, m_nSelEnd);
    }
    NotifyObserver(WNDCHANGE_VALUE);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = m_nSelStart;
    end = m_nSelEnd;
}

// Replaces the selected range, or inserts at the caret when the range is empty. With "hello", a
// selection of 1 to 3 and the text "XY" the result is "hXYlo" with the caret at 3. Read-only is
// not tested here; the WM_PASTE branch tests it before calling.
void CEdit::ReplaceSel(LPCTSTR text, BOOL)
{
    CString value = m_strText.Left(m_nSelStart) + CString(text) + m_strText.Mid(m_nSelEnd);
    // Worked out before m_strText and the selection are overwritten, because it needs the old
    // start and because text could point into the old string.
    const int caret = m_nSelStart + CString(text).GetLength();
    m_strText = value;
    m_bModified = true;
    m_nSelStart = m_nSelEnd = caret;
    NotifyObserver(WNDCHANGE_TEXT | WNDCHANGE_VALUE);
    NotifyParent(EN_UPDATE);
    NotifyParent(EN_CHANGE);
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    if (readOnly) m_dwStyle |= ES_READONLY;
    else m_dwStyle &= ~ES_READONLY;
    NotifyObserver(WNDCHANGE_STATE);
    return TRUE;
}

// Takes the whole new content of the field, not a single keystroke. False means the input was
// refused and nothing changed; true is also returned when the text was cut or is the same as
// before.
bool CEdit::UserType(LPCTSTR text)
{
    if (!m_hWnd || !IsWindowEnabled() || IsReadOnly()) return false;
    CString value(text);
    if (m_dwStyle & ES_NUMBER) {
        // One character that is not a digit rejects the entire input. Empty text passes, so a
        // numeric field can be cleared.
        for (char c : value.str())
            if (c < '0' || c > '9') return false;
    }
    if (m_dwStyle & ES_UPPERCASE) value.MakeUpper();
    if (m_dwStyle & ES_LOWERCASE) value.MakeLower();
    bool cut = false;
    // The limit counts bytes. With a limit of 4 and "abc" followed by a two-byte character, the
    // length is 5; n starts at 4, finds a continuation byte there, steps back to 3 where the lead
    // byte stands, and the result is "abc".
    if (static_cast<UINT>(value.GetLength()) > GetLimitText()) {
        int n = static_cast<int>(GetLimitText());
        // Never cut a UTF-8 sequence in two.
        while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) --n;
        value.Truncate(n);
        cut = true;
    }
    // Compared before the assignment, since afterwards the two would be equal. The modified flag
    // and caret are updated either way, but the change notices need a real difference.
    const bool changed = value != m_strText;
    m_strText = value;
    m_bModified = true;
    m_nSelStart = m_nSelEnd = value.GetLength();
    if (changed) {
        NotifyObserver(WNDCHANGE_TEXT | WNDCHANGE_VALUE);
        NotifyParent(EN_UPDATE);
        NotifyParent(EN_CHANGE);
    }
    // Sent after any change notices, and also when the shortened text turns out equal to the old
    // one.
    if (cut) NotifyParent(EN_MAXTEXT);
    return true;
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_GETMODIFY) return m_bModified ? TRUE : FALSE;
    if (message == EM_SETMODIFY) {
        m_bModified = wParam != 0;
        return 0;
    }
    // Focus changes are reported to the parent and then still reach the base class at the end,
    // unlike the copy, paste and modify messages, which are finished here.
    if (message == WM_SETFOCUS) NotifyParent(EN_SETFOCUS);
    if (message == WM_KILLFOCUS) NotifyParent(EN_KILLFOCUS);
    if (message == WM_COPY) {
        int start = 0, end = 0;
        GetSel(start, end);
        CString text;
        GetWindowText(text);
        const std::string all(text.GetString());
        // The text comes from GetWindowText while the offsets come from the selection, so both are
        // fitted to the text actually read. Clamping end from start upward keeps the length passed
        // to substr from going negative.
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end, start, static_cast<int>(all.size()));
        if (end > start) win::setClipboardText(all.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
        return 0;
    }
    if (message == WM_PASTE) {
        std::string text;
        // The read-only test comes first, so the clipboard is not even read for a read-only edit.
        // The pasted text goes through ReplaceSel and raises the same notices.
        if (!IsReadOnly() && win::getClipboardText(text)) ReplaceSel(text.c_str(), TRUE);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CEdit::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CEdit*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    m_bModified = o->m_bModified;
    m_nLimit = o->m_nLimit;
    m_nSelStart = o->m_nSelStart;
    m_nSelEnd = o->m_nSelEnd;
    return TRUE;
}

// ---- lists of combo boxes and list boxes

int CListBoxItems::Add(const CString& text, bool sorted, int& sel)
{
    // Adds at the end, or at the sorted place when sorted is set. The binary search expects the
    // items to be in case-insensitive order already; Insert puts an item exactly where it is told
    // and does not keep that order.
    int at = Count();
    if (sorted) {
        // After the items that sort before or equal, as the platform inserts.
        auto it = std::upper_bound(m_items.begin(), m_items.end(), text,
                                   [](const CString& t, const CListBoxItem& item) { return t.CompareNoCase(item.text) < 0; });
        at = static_cast<int>(it - m_items.begin());
    }
    m_items.insert(m_items.begin() + at, CListBoxItem{text, 0, false});
    // Keeps sel on the same item rather than the same index. With "a" and "c" and sel at 1, adding
    // "B" sorted lands at 1 and moves sel to 2. A sel of -1 is never shifted, because at is not
    // negative.
    if (sel >= at) ++sel;
    return at;
}

int CListBoxItems::Insert(int index, const CString& text, int& sel)
{
    // Valid positions are 0 to Count() inclusive, where Count() appends, and -1 is another way to
    // ask for the end.
    if (index < -1 || index > Count()) return CB_ERR;
    if (index == -1) index = Count();
    m_items.insert(m_items.begin() + index, CListBoxItem{text, 0, false});
    if (sel >= index) ++sel;
    return index;
}

int CListBoxItems::Delete(int index, int& sel)
{
    if (!Valid(index)) return CB_ERR;
    m_items.erase(m_items.begin() + index);
    // Deleting the selected item leaves no selection; deleting one before it moves sel down so
    // that it stays with its item. The returned count can be 0 after the last item goes, which is
    // success, so callers test for a negative result.
    if (sel == index) sel = -1;
    else if (sel > index) --sel;
    return Count();
}

int CListBoxItems::GetText(int index, CString& text) const
{
    if (!Valid(index)) {
        // The output is cleared on failure so that a caller ignoring the result does not go on
        // with stale text.
        text.Empty();
        return CB_ERR;
    }
    text = m_items[static_cast<size_t>(index)].text;
    return text.GetLength();
}

int CListBoxItems::GetTextLen(int index) const
{
    return Valid(index) ? m_items[static_cast<size_t>(index)].text.GetLength() : CB_ERR;
}

DWORD_PTR CListBoxItems::GetData(int index) const
{
    // The error is CB_ERR widened to DWORD_PTR, with all bits set, so an item whose stored data
    // has that same value looks like a failure.
    return Valid(index) ? m_items[static_cast<size_t>(index)].data : static_cast<DWORD_PTR>(CB_ERR);
}

int CListBoxItems::SetData(int index, DWORD_PTR data)
{
    if (!Valid(index)) return CB_ERR;
    m_items[static_cast<size_t>(index)].data = data;
    return 0;
}

// Case-insensitive search that begins after start, wraps round and tests every item once. Without
// exact, an item matches when it begins with the wanted text, so an empty text matches the first
// item tested.
int CListBoxItems::Find(int start, LPCTSTR text, bool exact) const
{
    const int n = Count();
    if (n == 0 || !text) return CB_ERR;
    const CString wanted(text);
    const int len = wanted.GetLength();
    // With 4 items and start 2 the order is 3, 0, 1, 2, so the start item itself comes last. With
    // start 3, first is 4 and the modulo below brings it back to 0. A start outside the list
    // searches from the top.
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const CString& t = m_items[static_cast<size_t>(i)].text;
        if (exact ? t.CompareNoCase(wanted) == 0 : t.Left(len).CompareNoCase(wanted) == 0) return i;
    }
    return CB_ERR;
}

// ---- CComboBox

int CComboBox::AddString(LPCTSTR text)
{
    // m_nCurSel goes in by reference, so the selection follows its item when the new one lands at
    // or before it. The sort style is read on each call.
    const int at = m_list.Add(CString(text), (m_dwStyle & CBS_SORT) != 0, m_nCurSel);
    NotifyObserver(WNDCHANGE_ITEMS);
    return at;
}

int CComboBox::InsertString(int index, LPCTSTR text)
{
    const int at = m_list.Insert(index, CString(text), m_nCurSel);
    // A refused index changes nothing, so the observer is not told.
    if (at < 0) return at;
    NotifyObserver(WNDCHANGE_ITEMS);
    return at;
}

int CComboBox::DeleteString(UINT index)
{
    const int left = m_list.Delete(static_cast<int>(index), m_nCurSel);
    if (left < 0) return left;
    // The value flag is included because the deletion may have cleared or shifted the selection.
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
    return left;
}

void CComboBox::ResetContent()
{
    m_list.Reset();
    m_nCurSel = -1;
    // A drop list can show only its items, so its text goes with them. The other combo kinds keep
    // the text in their edit part.
    if (IsDropList()) m_strText.Empty();
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
}

int CComboBox::SetDroppedWidth(UINT width)
{
    m_nDroppedWidth = static_cast<int>(width);
    NotifyObserver(WNDCHANGE_STATE);
    // Returns the effective width, which can exceed the value just stored, since GetDroppedWidth
    // does not go below the control's own width.
    return GetDroppedWidth();
}

void CComboBox::ShowDropDown(BOOL show)
{
    if ((show != FALSE) == m_bDropped) return;
    m_bDropped = show != FALSE;
    NotifyObserver(WNDCHANGE_STATE);
}

int CComboBox::GetDroppedWidth() const
{
    CRect r;
    GetWindowRect(&r);
    return std::max(static_cast<int>(r.Width()), m_nDroppedWidth);
}

// Selects an item and copies its text into m_strText. Any invalid index, -1 included, clears both
// and returns CB_ERR, so that result after SetCurSel(-1) still means the selection was cleared.
// The parent is not notified; UserSelect adds that.
int CComboBox::SetCurSel(int index)
{
    const bool valid = m_list.Valid(index);
    m_nCurSel = valid ? index : -1;
    m_strText = valid ? m_list.m_items[static_cast<size_t>(index)].text : CString();
    NotifyObserver(WNDCHANGE_VALUE | WNDCHANGE_TEXT);
    return valid ? index : CB_ERR;
}

int CComboBox::GetLBText(int index, CString& text) const
{
    return m_list.GetText(index, text);
}

CString CComboBox::GetLBText(int index) const
{
    CString text;
    GetLBText(index, text);
    return text;
}

int CComboBox::GetLBTextLen(int index) const
{
    return m_list.GetTextLen(index);
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    return m_list.GetData(index);
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return m_list.SetData(index, data);
}

int CComboBox::SelectString(int startAfter, LPCTSTR text)
{
    const int at = FindString(startAfter, text);
    if (at < 0) return CB_ERR;
    return SetCurSel(at);
}

int CComboBox::GetWindowText(CString& text) const
{
    // A drop list takes its text from the selected item, with empty text when none is selected.
    // The other kinds return m_strText, which may hold typed text that matches no item.
    text = IsDropList() ? (m_nCurSel >= 0 ? m_list.m_items[static_cast<size_t>(m_nCurSel)].text : CString()) : m_strText;
    return text.GetLength();
}

void CComboBox::SetWindowText(LPCTSTR text)
{
    if (IsDropList()) return; // a drop list shows only its items
    CWnd::SetWindowText(text);
}

// The user's choice goes through SetCurSel before the parent is told, so a CBN_SELCHANGE handler
// reads the new selection and text.
void CComboBox::UserSelect(int index)
{
    if (!m_hWnd || !IsWindowEnabled() || !m_list.Valid(index)) return;
    SetCurSel(index);
    NotifyParent(CBN_SELCHANGE);
    NotifyParent(CBN_SELENDOK);
}

bool CComboBox::UserType(LPCTSTR text)
{
    if (!m_hWnd || !IsWindowEnabled() || IsDropList()) return false;
    CString value(text);
    // A limit of 0 means no limit.
    if (m_nLimit > 0 && value.GetLength() > m_nLimit) value.Truncate(m_nLimit);
    m_strText = value;
    // Typed text is not tied to a list item, even when it happens to equal one, so the selection
    // is dropped.
    m_nCurSel = -1;
    NotifyObserver(WNDCHANGE_TEXT | WNDCHANGE_VALUE);
    NotifyParent(CBN_EDITCHANGE);
    return true;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS) NotifyParent(CBN_SETFOCUS);
    if (message == WM_KILLFOCUS) NotifyParent(CBN_KILLFOCUS);
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CComboBox::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CComboBox*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    // The list and the selected index are copied together, since the index has meaning only for
    // that list.
    m_list = o->m_list;
    m_nCurSel = o->m_nCurSel;
    m_nLimit = o->m_nLimit;
    return TRUE;
}

// ---- CListBox

int CListBox::AddString(LPCTSTR text)
{
    const int at = m_list.Add(CString(text), (m_dwStyle & LBS_SORT) != 0, m_nCurSel);
    NotifyObserver(WNDCHANGE_ITEMS);
    return at;
}

int CListBox::InsertString(int index, LPCTSTR text)
{
    const int at = m_list.Insert(index, CString(text), m_nCurSel);
    if (at < 0) return at;
    NotifyObserver(WNDCHANGE_ITEMS);
    return at;
}

int CListBox::DeleteString(UINT index)
{
    const int left = m_list.Delete(static_cast<int>(index), m_nCurSel);
    if (left < 0) return left;
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
    return left;
}

void CListBox::ResetContent()
{
    m_list.Reset();
    m_nCurSel = -1;
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
}

int CListBox::GetText(int index, CString& text) const
{
    return m_list.GetText(index, text);
}

CString CListBox::GetText(int index) const
{
    CString text;
    GetText(index, text);
    return text;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    return m_list.GetData(index);
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    return m_list.SetData(index, data);
}

int CListBox::SelectString(int startAfter, LPCTSTR text)
{
    const int at = FindString(startAfter, text);
    if (at < 0) return LB_ERR;
    // A multi-selection list marks the match in addition to what is already selected, while a
    // single-selection list moves its one selection there. Both return the index found.
    if (IsMultiSelect()) SetSel(at, TRUE);
    else SetCurSel(at);
    return at;
}

// Single selection lives in m_nCurSel, multiple selection in the selected flag of each item. The
// selection methods branch on IsMultiSelect, and the ones that suit only the other mode return
// LB_ERR.
int CListBox::GetCurSel() const { return IsMultiSelect() ? LB_ERR : m_nCurSel; }

int CListBox::SetCurSel(int index)
{
    if (IsMultiSelect()) return LB_ERR;
    const bool valid = m_list.Valid(index);
    m_nCurSel = valid ? index : -1;
    // The caret follows a valid selection but stays where it was when the selection is cleared.
    if (valid) m_nCaret = index;
    NotifyObserver(WNDCHANGE_VALUE);
    // Clearing with -1 works but still returns LB_ERR, so the result alone does not tell clearing
    // from a bad index.
    return valid || index == -1 ? (valid ? index : LB_ERR) : LB_ERR;
}

int CListBox::GetSel(int index) const
{
    if (!m_list.Valid(index)) return LB_ERR;
    return IsMultiSelect() ? (m_list.m_items[static_cast<size_t>(index)].selected ? 1 : 0) : (index == m_nCurSel ? 1 : 0);
}

int CListBox::SetSel(int index, BOOL select)
{
    if (!IsMultiSelect()) return LB_ERR;
    // Index -1 applies the change to the whole list, raising a single observer notice.
    if (index == -1) {
        for (CListBoxItem& item : m_list.m_items) item.selected = select != 0;
    } else {
        if (!m_list.Valid(index)) return LB_ERR;
        m_list.m_items[static_cast<size_t>(index)].selected = select != 0;
    }
    NotifyObserver(WNDCHANGE_VALUE);
    return 0;
}

int CListBox::GetSelCount() const
{
    if (!IsMultiSelect()) return LB_ERR;
    return static_cast<int>(std::count_if(m_list.m_items.begin(), m_list.m_items.end(), [](const CListBoxItem& i) { return i.selected; }));
}

int CListBox::GetSelItems(int maxItems, int* items) const
{
    if (!IsMultiSelect()) return LB_ERR;
    int n = 0;
    // Writes indexes in ascending order and stops at maxItems, so the result can be smaller than
    // GetSelCount. A maxItems of 0 or less writes nothing.
    for (int i = 0; i < m_list.Count() && n < maxItems; ++i)
        if (m_list.m_items[static_cast<size_t>(i)].selected) items[n++] = i;
    return n;
}

void CListBox::UserSelect(int index)
{
    if (!m_hWnd || !IsWindowEnabled() || !m_list.Valid(index)) return;
    m_nCaret = index;
    // In a multi-selection list a click toggles just the clicked item and leaves the others alone.
    if (IsMultiSelect()) SetSel(index, GetSel(index) ? FALSE : TRUE);
    else SetCurSel(index);
    if (m_dwStyle & LBS_NOTIFY) NotifyParent(LBN_SELCHANGE);
}

void CListBox::UserDoubleClick(int index)
{
    // Tested here as well as in UserSelect, because UserSelect returns nothing and LBN_DBLCLK must
    // not follow a refused click. An accepted double click sends LBN_SELCHANGE first, then
    // LBN_DBLCLK.
    if (!m_hWnd || !IsWindowEnabled() || !m_list.Valid(index)) return;
    UserSelect(index);
    if (m_dwStyle & LBS_NOTIFY) NotifyParent(LBN_DBLCLK);
}

int CCheckListBox::SetCheck(int index, int check)
{
    // Check states run from 0 to 2 and are independent of the selection.
    if (index < 0 || index >= GetCount() || check < 0 || check > 2) return LB_ERR;
    // Items() gives read-only access, hence the cast to write the check mark into the item.
    const_cast<CListBoxItem&>(Items()[static_cast<std::size_t>(index)]).check = check;
    NotifyObserver(WNDCHANGE_VALUE);
    return 0;
}

int CCheckListBox::GetCheck(int index) const
{
    if (index < 0 || index >= GetCount()) return LB_ERR;
    return Items()[static_cast<std::size_t>(index)].check;
}

void CCheckListBox::UserToggleCheck(int index)
{
    if (!m_hWnd || !IsWindowEnabled() || index < 0 || index >= GetCount()) return;
    if (!IsMultiSelect()) SetCurSel(index);
    // Only state 1 goes to 0; both 0 and 2 become 1, so an item in state 2 needs two toggles to be
    // cleared.
    SetCheck(index, GetCheck(index) == 1 ? 0 : 1);
    if (m_dwStyle & LBS_NOTIFY) NotifyParent(LBN_SELCHANGE);
}

BOOL CListBox::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CListBox*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    m_list = o->m_list;
    m_nCurSel = o->m_nCurSel;
    m_nHorizontalExtent = o->m_nHorizontalExtent;
    m_nCaret = o->m_nCaret;
    m_tabStops = o->m_tabStops;
    return TRUE;
}

int CListBox::SetCaretIndex(int index, BOOL)
{
    if (!m_list.Valid(index)) return LB_ERR;
    m_nCaret = index;
    NotifyObserver(WNDCHANGE_VALUE);
    return 0;
}

BOOL CListBox::SetTabStops(int count, const int* stops)
{
    // A null pointer is accepted only with a count of 0, which removes the stored tab stops.
    if (count < 0 || (count > 0 && !stops)) return FALSE;
    m_tabStops.assign(stops, stops + count);
    NotifyObserver(WNDCHANGE_PAINT);
    return TRUE;
}

// ---- CListCtrl

namespace {
// The state image number sits in bits 12 to 15 of an item's state: image 1 is the empty box
// (0x1000) and image 2 the ticked one (0x2000).
constexpr UINT kListUnchecked = 1u << 12;
constexpr UINT kListChecked = 2u << 12;
} // namespace

CListCtrl::CListCtrl()
    : m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_crTextBk(GetSysColor(COLOR_WINDOW)), m_crBk(GetSysColor(COLOR_WINDOW))
{
}

// Fills in the sender's header, then offers the notice to the control's own OnReflectedNotify;
// only if that returns false does the parent get it. The callers here ignore the result, so a
// parent cannot veto a deletion or a click through it.
LRESULT CListCtrl::Notify(NMLISTVIEW& nm, UINT code)
{
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = code;
    if (OnReflectedNotify(code, nm)) return 0;
    return NotifyParent(nm.hdr, code);
}

bool CListCtrl::OnReflectedNotify(UINT, NMLISTVIEW&) { return false; }

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM && lParam) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    if (message == WM_PRINTCLIENT && wParam) {
        // The client area into the given DC: an owner-drawn list draws every row there.
        if (!(m_dwStyle & LVS_OWNERDRAWFIXED)) return 0;
        // Goes through every row, not just the visible ones. Rows before m_nTopIndex get
        // rectangles above the first visible row.
        for (int k = 0; k < GetItemCount(); ++k) {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_LISTVIEW;
            item.CtlID = m_nID;
            item.itemID = static_cast<UINT>(k);
            item.itemAction = ODA_DRAWENTIRE;
            item.hwndItem = m_hWnd;
            item.hDC = reinterpret_cast<HDC>(wParam);
            GetItemRect(k, &item.rcItem, LVIR_BOUNDS);
            item.itemData = m_items[static_cast<size_t>(k)].data;
            DrawItem(&item);
        }
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const
{
    if (!rect || index < 0 || index >= GetItemCount()) return FALSE;
    int width = 0;
    for (const CListViewColumn& c : m_columns) width += c.width;
    const int left = -m_nScrollX;
    // Rows are placed relative to the first visible one. With a header of 20, a row height of 16
    // and top index 3, row 5 starts at 20 + 2 * 16 = 52 and ends at 68.
    const int top = GetHeaderHeight() + (index - m_nTopIndex) * m_nRowHeight;
    *rect = RECT{left, top, left + width, top + m_nRowHeight};
    switch (code) {
    // The icon part has no width, so the label part starts at the left edge and spans the first
    // column.
    case LVIR_ICON: rect->right = left; break;
    case LVIR_LABEL: rect->right = left + GetColumnWidth(0); break;
    default: break;
    }
    return TRUE;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    if (flags) *flags = 0;
    // Needed before the division, which rounds toward zero: a point 5 pixels above the rows would
    // otherwise give -5 / 16 = 0 and count as the first visible row.
    if (point.y < GetHeaderHeight()) return -1;
    const int index = m_nTopIndex + (point.y - GetHeaderHeight()) / m_nRowHeight;
    RECT row{};
    // GetItemRect also rejects an index past the last row, so the empty area below the items gives
    // -1 just like the area right of the columns.
    if (!GetItemRect(index, &row, LVIR_BOUNDS) || point.x < row.left || point.x >= row.right) return -1;
    if (flags) *flags = 0x0004;   // on the label
    return index;
}

BOOL CListCtrl::Scroll(CSize size)
{
    int width = 0;
    for (const CListViewColumn& c : m_columns) width += c.width;
    CRect client;
    GetClientRect(&client);
    // When the columns fit in the client area the limit is 0, which puts the list back at the left
    // edge.
    const int maxX = std::max(0, width - client.Width());
    m_nScrollX = std::clamp(m_nScrollX + size.cx, 0, maxX);
    if (size.cy) {
        // A vertical distance in pixels becomes whole rows, rounded away from zero so that a small
        // scroll still moves. With a row height of 16, 20 gives 2 rows, -20 gives -2 and 5 gives
        // 1.
        const int rows = size.cy / m_nRowHeight + (size.cy % m_nRowHeight != 0 ? (size.cy > 0 ? 1 : -1) : 0);
        // The last item may be scrolled up to the top row, and an empty list stays at 0.
        m_nTopIndex = std::clamp(m_nTopIndex + rows, 0, std::max(0, GetItemCount() - 1));
    }
    NotifyObserver(WNDCHANGE_VALUE);
    return TRUE;
}

BOOL CListCtrl::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

BOOL CListCtrl::SetTextBkColor(COLORREF colour)
{
    m_crTextBk = colour;
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

BOOL CListCtrl::SetBkColor(COLORREF colour)
{
    m_crBk = colour;
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int)
{
    if (col < 0) return -1;
    // A position past the end appends, and the returned index is the one really used.
    col = std::min(col, GetColumnCount());
    m_columns.insert(m_columns.begin() + col, CListViewColumn{CString(heading), format, width < 0 ? 0 : width});
    // The stored order is a permutation of the former columns and no longer fits; an empty m_order
    // means natural order.
    m_order.clear();
    // Rows may hold fewer texts than there are columns, so only rows reaching past col get an
    // empty cell: {a, b, c} with col 1 becomes {a, "", b, c}, while {a} stays as it is. Inserting
    // at column 0 leaves the row texts in place.
    for (CListViewItem& item : m_items)
        if (static_cast<int>(item.texts.size()) > col && col > 0) item.texts.insert(item.texts.begin() + col, CString());
    NotifyObserver(WNDCHANGE_ITEMS);
    return col;
}

BOOL CListCtrl::DeleteColumn(int col)
{
    if (col < 0 || col >= GetColumnCount()) return FALSE;
    m_columns.erase(m_columns.begin() + col);
    m_order.clear();
    // A row too short to have a text for this column needs no change.
    for (CListViewItem& item : m_items)
        if (static_cast<int>(item.texts.size()) > col) item.texts.erase(item.texts.begin() + col);
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

namespace {

// True when order names each column from 0 to columns - 1 exactly once. {2, 0, 1} sorts to 0, 1, 2
// and passes; {0, 0, 2} fails at position 1. The size test first keeps the indexing within the
// vector.
bool IsColumnOrder(const std::vector<int>& order, int columns)
{
    if (static_cast<int>(order.size()) != columns) return false;
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < columns; ++i)
        if (sorted[static_cast<size_t>(i)] != i) return false;
    return true;
}

}  // namespace

BOOL CListCtrl::SetColumnOrderArray(int count, const int* order)
{
    if (!order || count != GetColumnCount()) return FALSE;
    std::vector<int> given(order, order + count);
    if (!IsColumnOrder(given, count)) return FALSE;
    m_order = std::move(given);
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

BOOL CListCtrl::GetColumnOrderArray(int* order, int count) const
{
    if (!order || count != GetColumnCount()) return FALSE;
    // Reports 0, 1, 2 and so on while no order has been set.
    for (int i = 0; i < count; ++i) order[i] = m_order.empty() ? i : m_order[static_cast<size_t>(i)];
    return TRUE;
}

// Stores a width the user dragged. Unlike SetColumnWidth it raises no observer notice, and it
// refuses a negative width.
void CListCtrl::UserResizeColumn(int col, int width)
{
    if (!m_hWnd || col < 0 || col >= GetColumnCount() || width < 0) return;
    m_columns[static_cast<size_t>(col)].width = width;
}

void CListCtrl::UserReorderColumns(const std::vector<int>& order)
{
    // The user may reorder columns only when the list has the header drag style;
    // SetColumnOrderArray works without it.
    if (!m_hWnd || !(m_dwExtendedStyle & LVS_EX_HEADERDRAGDROP) || !IsColumnOrder(order, GetColumnCount())) return;
    m_order = order;
}

const CListViewColumn* CListCtrl::GetColumn(int col) const
{
    return col >= 0 && col < GetColumnCount() ? &m_columns[static_cast<size_t>(col)] : nullptr;
}

BOOL CListCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount()) return FALSE;
    m_columns[static_cast<size_t>(col)].width = width;
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int col) const
{
    const CListViewColumn* c = GetColumn(col);
    return c ? c->width : 0;
}

int CListCtrl::InsertItem(int index, LPCTSTR text, int image)
{
    if (index < 0) return -1;
    index = std::min(index, GetItemCount());
    CListViewItem item;
    item.texts.push_back(CString(text));
    item.image = image;
    // New rows need the empty-box image from the start, because SetExtendedStyle gives it only to
    // rows present when the checkbox style is switched on.
    if (m_dwExtendedStyle & LVS_EX_CHECKBOXES) item.state = kListUnchecked;
    m_items.insert(m_items.begin() + index, std::move(item));
    // The selection mark is a row index, so it moves along with its row. A mark of -1, meaning
    // none, stays untouched because index is not negative.
    if (m_nSelectionMark >= index) ++m_nSelectionMark;
    NotifyObserver(WNDCHANGE_ITEMS);
    NMLISTVIEW nm{};
    nm.iItem = index;
    Notify(nm, LVN_INSERTITEM);
    return index;
}

BOOL CListCtrl::DeleteItem(int index)
{
    if (index < 0 || index >= GetItemCount()) return FALSE;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.lParam = m_items[static_cast<size_t>(index)].data;
    // Sent while the row still exists, with its data in lParam, so a handler can release what the
    // data refers to. The index is not checked again afterwards, so a handler must leave the rows
    // in place.
    Notify(nm, LVN_DELETEITEM);
    m_items.erase(m_items.begin() + index);
    if (m_nSelectionMark == index) m_nSelectionMark = -1;
    else if (m_nSelectionMark > index) --m_nSelectionMark;
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    NMLISTVIEW all{};
    all.iItem = -1;
    // One notice with item -1 stands for the whole list; no LVN_DELETEITEM follows for the single
    // rows. It goes out before the rows are cleared, so their data can still be read.
    Notify(all, LVN_DELETEALLITEMS);
    m_items.clear();
    m_nSelectionMark = -1;
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
    return TRUE;
}

void CListCtrl::SetItemCount(int count)
{
    // Only reserves memory for the expected number of rows; it adds none.
    m_nItemCountHint = std::max(0, count);
    m_items.reserve(static_cast<size_t>(m_nItemCountHint));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text)
{
    if (index < 0 || index >= GetItemCount() || subItem < 0) return FALSE;
    // Column 0 text is accepted even when the list has no columns, while a subitem needs an
    // existing column.
    if (subItem > 0 && subItem >= GetColumnCount()) return FALSE;
    auto& texts = m_items[static_cast<size_t>(index)].texts;
    // The cells of a row grow on demand. Setting subitem 3 on a row with one text fills cells 1
    // and 2 with empty strings.
    if (static_cast<int>(texts.size()) <= subItem) texts.resize(static_cast<size_t>(subItem) + 1);
    texts[static_cast<size_t>(subItem)] = text;
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    if (index < 0 || index >= GetItemCount() || subItem < 0) return CString();
    const auto& texts = m_items[static_cast<size_t>(index)].texts;
    return subItem < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(subItem)] : CString();
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    if (index < 0 || index >= GetItemCount()) return FALSE;
    m_items[static_cast<size_t>(index)].data = static_cast<LPARAM>(data);
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    return index >= 0 && index < GetItemCount() ? static_cast<DWORD_PTR>(m_items[static_cast<size_t>(index)].data) : 0;
}

BOOL CListCtrl::SetItemImage(int index, int image)
{
    if (index < 0 || index >= GetItemCount()) return FALSE;
    m_items[static_cast<size_t>(index)].image = image;
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

int CListCtrl::GetItemImage(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].image : -1;
}

// Call this after the new state has been written. It filters out rows whose state did not change,
// so SetItemState can call it for each row it visits. The mark moves only when a row becomes
// selected, not when it is deselected.
void CListCtrl::ItemChanged(int index, UINT oldState, UINT newState)
{
    if (oldState == newState) return;
    if ((newState & LVIS_SELECTED) && !(oldState & LVIS_SELECTED)) m_nSelectionMark = index;
    NotifyObserver(WNDCHANGE_VALUE);
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = m_items[static_cast<size_t>(index)].data;
    NotifyParent(nm.hdr, LVN_ITEMCHANGED);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    if (index == -1) {
        // Applies the change row by row, with the notices of each. Selecting all rows of a
        // single-selection list this way leaves only the last one selected, as each call clears
        // the others.
        for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, state, mask);
        return TRUE;
    }
    if (index < 0 || index >= GetItemCount()) return FALSE;
    // A single-selection list keeps one selected and one focused item.
    if ((m_dwStyle & LVS_SINGLESEL) && (state & mask & (LVIS_SELECTED | LVIS_FOCUSED))) {
        // Only the bits being switched on are taken from the other rows, so selecting a row
        // without touching the focus leaves the focus where it is. The others are cleared first,
        // and the parent hears of the loss before the gain.
        const UINT exclusive = state & mask & (LVIS_SELECTED | LVIS_FOCUSED);
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i == index) continue;
            CListViewItem& other = m_items[static_cast<size_t>(i)];
            const UINT old = other.state;
            other.state &= ~exclusive;
            ItemChanged(i, old, other.state);
        }
    } else if (state & mask & LVIS_FOCUSED) {
        // Focus belongs to one row in a multi-selection list too, while the selection of the other
        // rows is kept.
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i == index) continue;
            CListViewItem& other = m_items[static_cast<size_t>(i)];
            const UINT old = other.state;
            other.state &= ~LVIS_FOCUSED;
            ItemChanged(i, old, other.state);
        }
    }
    CListViewItem& item = m_items[static_cast<size_t>(index)];
    const UINT old = item.state;
    // Bits outside mask survive. A row with state 0x1003 given state 0x2000 and mask 0xF000
    // becomes 0x2003: now ticked, still selected and focused.
    item.state = (item.state & ~mask) | (state & mask);
    ItemChanged(index, old, item.state);
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].state & mask : 0;
}

// The search starts after start, so -1 begins at row 0. LVNI_SELECTED is the one flag looked at;
// without it the next row is returned whatever its state.
int CListCtrl::GetNextItem(int start, UINT flags) const
{
    for (int i = start + 1; i < GetItemCount(); ++i)
        if (!(flags & LVNI_SELECTED) || (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED)) return i;
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(std::count_if(m_items.begin(), m_items.end(), [](const CListViewItem& i) { return (i.state & LVIS_SELECTED) != 0; }));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // A position is the row index plus 1, so that row 0 differs from null, which means no
    // selection.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int current = static_cast<int>(reinterpret_cast<std::intptr_t>(pos)) - 1;
    // The following selected row is found now and kept in pos. Deleting the returned row during
    // the walk shifts the rest: with rows 1 and 3 selected, pos then stands for row 3, but that
    // row has moved to 2.
    const int next = GetNextItem(current, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next) + 1);
    return current;
}

BOOL CListCtrl::SetCheck(int index, BOOL check)
{
    if (!(m_dwExtendedStyle & LVS_EX_CHECKBOXES)) return FALSE;
    // The mask limits the change to the state image bits, so selection and focus stay. Going
    // through SetItemState also sends LVN_ITEMCHANGED, and index -1 ticks or clears every row.
    return SetItemState(index, check ? kListChecked : kListUnchecked, LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::GetCheck(int index) const
{
    return (GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) == 2 ? TRUE : FALSE;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    const DWORD previous = m_dwExtendedStyle;
    m_dwExtendedStyle = style;
    // When checkboxes are switched on, rows without a state image get the empty box. Switching
    // them off leaves the image bits alone, so earlier ticks are back when the style returns.
    if ((style & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES)) {
        for (CListViewItem& item : m_items)
            if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= kListUnchecked;
    }
    NotifyObserver(WNDCHANGE_STATE | WNDCHANGE_ITEMS);
    return previous;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
{
    if (!compare) return FALSE;
    std::stable_sort(m_items.begin(), m_items.end(), [&](const CListViewItem& a, const CListViewItem& b) {
        // The callback receives the two rows' data values, not their texts or indexes, so rows
        // need meaningful data before sorting. Rows that compare equal keep their order.
        return compare(a.data, b.data, static_cast<LPARAM>(data)) < 0;
    });
    // The rows moved with their state, so the old mark index may point to another row; the first
    // selected row takes its place.
    m_nSelectionMark = GetNextItem(-1, LVNI_SELECTED);
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
    return TRUE;
}

void CListCtrl::UserSelect(int index, bool additive)
{
    if (!m_hWnd || !IsWindowEnabled() || index < 0 || index >= GetItemCount()) return;
    if (additive && !(m_dwStyle & LVS_SINGLESEL)) {
        // Flips the selected bit of this row alone; the row takes the focus in both cases.
        const UINT selected = GetItemState(index, LVIS_SELECTED) ^ LVIS_SELECTED;
        SetItemState(index, selected | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    // The other rows are cleared before the clicked one is set, so handlers see the deselections
    // first. Rows that were not selected or focused raise no notice.
    for (int i = 0; i < GetItemCount(); ++i)
        if (i != index) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    NMLISTVIEW nm{};
    nm.iItem = index;
    Notify(nm, NM_CLICK);
}

void CListCtrl::UserCheck(int index, bool check)
{
    if (!m_hWnd || !IsWindowEnabled()) return;
    SetCheck(index, check ? TRUE : FALSE);
}

void CListCtrl::UserClickColumn(int col)
{
    if (!m_hWnd || !IsWindowEnabled() || col < 0 || col >= GetColumnCount()) return;
    NMLISTVIEW nm{};
    // A header click concerns no row, so the item is -1 and the column goes into iSubItem.
    nm.iItem = -1;
    nm.iSubItem = col;
    Notify(nm, LVN_COLUMNCLICK);
}

void CListCtrl::UserDoubleClick(int index)
{
    if (!m_hWnd || !IsWindowEnabled() || index < 0 || index >= GetItemCount()) return;
    UserSelect(index);
    NMLISTVIEW nm{};
    nm.iItem = index;
    Notify(nm, NM_DBLCLK);
}

void CListCtrl::UserRightClick(int index, POINT at)
{
    if (!m_hWnd || !IsWindowEnabled()) return;
    // An index past the end counts as a click on the empty area, reported as -1 with the selection
    // unchanged.
    if (index >= GetItemCount()) index = -1;
    // A row that is already selected keeps the whole selection, so the handler can act on all
    // selected rows; any other row becomes the only selected one first.
    if (index >= 0 && !GetItemState(index, LVIS_SELECTED)) UserSelect(index);
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.ptAction = at;
    Notify(nm, NM_RCLICK);
}

BOOL CListCtrl::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CListCtrl*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    // The columns, their order and the rows belong together: m_order must be a permutation of the
    // columns, and the row texts are indexed by column.
    m_columns = o->m_columns;
    m_order = o->m_order;
    m_items = o->m_items;
    m_dwExtendedStyle = o->m_dwExtendedStyle;
    m_nSelectionMark = o->m_nSelectionMark;
    m_nItemCountHint = o->m_nItemCountHint;
    m_nRowHeight = o->m_nRowHeight;
    m_crText = o->m_crText;
    m_crTextBk = o->m_crTextBk;
    m_crBk = o->m_crBk;
    return TRUE;
}

// ---- CTabCtrl

LONG CTabCtrl::InsertItem(int index, LPCTSTR text) { return InsertItem(index, text, -1); }

LONG CTabCtrl::InsertItem(int index, LPCTSTR text, int image)
{
    if (index < 0) return -1;
    index = std::min(index, GetItemCount());
    // m_tabs and m_images run in parallel, so each insertion or removal has to touch both at the
    // same index.
    m_tabs.insert(m_tabs.begin() + index, CString(text));
    m_images.insert(m_images.begin() + index, image);
    // The first tab becomes the current one. Later insertions at or before the current tab shift
    // the index so that it stays with its tab: with two tabs and the second current, inserting at
    // 0 moves it from 1 to 2.
    if (m_nCurSel < 0) m_nCurSel = 0;
    else if (m_nCurSel >= index && GetItemCount() > 1) ++m_nCurSel;
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
    return index;
}

BOOL CTabCtrl::DeleteAllItems()
{
    m_tabs.clear();
    m_images.clear();
    m_nCurSel = -1;
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
    return TRUE;
}

CString CTabCtrl::GetItemText(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_tabs[static_cast<size_t>(index)] : CString();
}

int CTabCtrl::GetItemImage(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_images[static_cast<size_t>(index)] : -1;
}

CImageList* CTabCtrl::SetImageList(CImageList* images)
{
    CImageList* previous = m_pImages;
    // Held as a plain pointer that is not deleted here, so the caller has to keep the list alive
    // while the control uses it. AdoptState copies the pointer, and both controls then share the
    // list.
    m_pImages = images;
    NotifyObserver(WNDCHANGE_ITEMS);
    return previous;
}

int CTabCtrl::SetCurSel(int index)
{
    // -1 reports a bad index, but it is also the previous value when no tab was current.
    if (index < 0 || index >= GetItemCount()) return -1;
    const int previous = m_nCurSel;
    m_nCurSel = index;
    NotifyObserver(WNDCHANGE_VALUE);
    return previous;
}

void CTabCtrl::UserSelect(int index)
{
    if (!m_hWnd || !IsWindowEnabled() || index < 0 || index >= GetItemCount() || index == m_nCurSel) return;
    NMHDR hdr{};
    // A nonzero answer from the parent vetoes the switch. SetCurSel runs between the two notices,
    // so a TCN_SELCHANGING handler still sees the old tab and a TCN_SELCHANGE handler sees the new
    // one.
    if (NotifyParent(hdr, TCN_SELCHANGING) != 0) return;
    SetCurSel(index);
    NotifyParent(hdr, TCN_SELCHANGE);
}

BOOL CTabCtrl::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CTabCtrl*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    m_tabs = o->m_tabs;
    m_images = o->m_images;
    m_pImages = o->m_pImages;
    m_nCurSel = o->m_nCurSel;
    return TRUE;
}

// ---- CSpinButtonCtrl

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    // The bounds are stored as given, because a lower bound above the upper one is a legal
    // reversed range. The position is not refitted until the next SetPos.
    m_nLower = lower;
    m_nUpper = upper;
    NotifyObserver(WNDCHANGE_VALUE);
}

int CSpinButtonCtrl::SetPos(int pos)
{
    const int previous = m_nPos;
    // std::clamp needs its bounds in order, so a reversed range such as 100 to 0 is sorted first.
    m_nPos = std::clamp(pos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
    if (m_pBuddy && (m_dwStyle & UDS_SETBUDDYINT)) {
        CString text;
        text.Format("%d", m_nPos);
        m_pBuddy->SetWindowText(text);
    }
    NotifyObserver(WNDCHANGE_VALUE);
    return previous;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    CWnd* previous = m_pBuddy;
    // The buddy is only referred to, not owned, so it has to outlive its use by SetPos.
    m_pBuddy = buddy;
    return previous;
}

void CSpinButtonCtrl::UserStep(int delta)
{
    if (!m_hWnd || !IsWindowEnabled() || delta == 0) return;
    // The upper end is where the up arrow leads, whichever way the range runs.
    const int step = m_nUpper >= m_nLower ? delta : -delta;
    // In a range from 100 down to 0, a delta of 1 becomes a step of -1, and position 50 goes to
    // 49.
    int target = m_nPos + step;
    const int lo = std::min(m_nLower, m_nUpper);
    const int hi = std::max(m_nLower, m_nUpper);
    // With the range 0 to 10 and position 9, a step of 3 gives 12. Wrapping goes to 0 without
    // carrying the surplus; otherwise the target stops at 10.
    if (target < lo || target > hi) {
        if (!(m_dwStyle & UDS_WRAP)) target = std::clamp(target, lo, hi);
        else target = target < lo ? hi : lo;
    }
    // At the end of a range without wrapping nothing moves, and the parent is not asked.
    if (target == m_nPos) return;
    NMUPDOWN nm{};
    nm.iPos = m_nPos;
    nm.iDelta = target - m_nPos;
    // Asked before the position changes; a nonzero answer cancels the step. iDelta holds the real
    // movement after clamping or wrapping, not the requested delta.
    if (NotifyParent(nm.hdr, UDN_DELTAPOS) != 0) return;
    // Done before the scroll message, so a handler that reads the position gets the new one.
    SetPos(target);
    if (CWnd* parent = GetOwner())
        parent->SendMessage((m_dwStyle & 0x0040) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_nPos),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CSpinButtonCtrl::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CSpinButtonCtrl*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    m_nLower = o->m_nLower;
    m_nUpper = o->m_nUpper;
    m_nPos = o->m_nPos;
    m_pBuddy = o->m_pBuddy;
    return TRUE;
}

// ---- CSliderCtrl

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL)
{
    m_nMin = minimum;
    // A maximum below the minimum is raised to it, since the clamp needs ordered bounds:
    // SetRange(10, 5) gives 10 to 10 and puts the position at 10.
    m_nMax = std::max(minimum, maximum);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    NotifyObserver(WNDCHANGE_VALUE);
}

void CSliderCtrl::SetPos(int pos)
{
    m_nPos = std::clamp(pos, m_nMin, m_nMax);
    NotifyObserver(WNDCHANGE_VALUE);
}

int CSliderCtrl::SetPageSize(int size)
{
    const int previous = m_nPage;
    m_nPage = size;
    return previous;
}

int CSliderCtrl::SetLineSize(int size)
{
    const int previous = m_nLine;
    m_nLine = size;
    return previous;
}

void CSliderCtrl::UserSetPos(int pos)
{
    if (!m_hWnd || !IsWindowEnabled()) return;
    SetPos(pos);
    if (CWnd* parent = GetOwner()) {
        const UINT message = (m_dwStyle & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        // The tracking message carries the position in the high word, which holds 16 bits, and the
        // end message then marks the movement as finished. Both are sent even when the position
        // did not change.
        parent->SendMessage(message, MAKEWPARAM(SB_THUMBTRACK, m_nPos), reinterpret_cast<LPARAM>(m_hWnd));
        parent->SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(m_hWnd));
    }
}

BOOL CSliderCtrl::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CSliderCtrl*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    m_nMin = o->m_nMin;
    m_nMax = o->m_nMax;
    m_nPos = o->m_nPos;
    m_nTicFreq = o->m_nTicFreq;
    m_nPage = o->m_nPage;
    m_nLine = o->m_nLine;
    return TRUE;
}

// ---- CProgressCtrl

void CProgressCtrl::SetRange32(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = std::max(lower, upper);
    m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
    NotifyObserver(WNDCHANGE_VALUE);
}

int CProgressCtrl::SetPos(int pos)
{
    const int previous = m_nPos;
    m_nPos = std::clamp(pos, m_nLower, m_nUpper);
    // Unlike the slider, the bar tells the observer only about a real change, so repeated equal
    // updates cost no notice.
    if (m_nPos != previous) NotifyObserver(WNDCHANGE_VALUE);
    return previous;
}

int CProgressCtrl::SetStep(int step)
{
    const int previous = m_nStep;
    m_nStep = step;
    return previous;
}

int CProgressCtrl::StepIt()
{
    const int previous = m_nPos;
    int next = m_nPos + m_nStep;
    // The surplus carries over: in a range of 0 to 100, position 95 with step 10 gives 105 and
    // continues at 5. The next line mirrors this for negative steps, where 3 with step -10 gives
    // 93.
    if (next > m_nUpper) next = m_nLower + (next - m_nUpper);
    if (next < m_nLower) next = m_nUpper - (m_nLower - next);
    // A step longer than the range can still be outside after one wrap, and SetPos clamps it:
    // range 0 to 10, position 5 and step 30 give 35, then 25, and finally 10.
    SetPos(next);
    return previous;
}

BOOL CProgressCtrl::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CProgressCtrl*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    m_nLower = o->m_nLower;
    m_nUpper = o->m_nUpper;
    m_nPos = o->m_nPos;
    m_nStep = o->m_nStep;
    return TRUE;
}

// ---- CDateTimeCtrl

bool IsValidSystemTime(const SYSTEMTIME& t)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it is used as an index into the table of days.
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1) return false;
    // 2000 is a leap year because 400 divides it; 1900 is not, because 100 divides it and 400 does
    // not. The day of the week is not compared with the date.
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    const int inMonth = days[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0);
    return t.wDay <= inMonth && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// SYSTEMTIME lists the day of the week before the day, so this is Saturday, 1 January 2000, a date
// that passes IsValidSystemTime.
CDateTimeCtrl::CDateTimeCtrl() : m_time{2000, 1, 6, 1, 0, 0, 0, 0} {}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* time) const
{
    if (!time) return GDT_ERROR;
    // While no date is set the caller's structure is left untouched, so the result must be checked
    // before reading it.
    if (m_bNone) return GDT_NONE;
    *time = m_time;
    return GDT_VALID;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time)
{
    if (!time) {
        // A null time means "no date", which only a control with the DTS_SHOWNONE style allows.
        if (!(m_dwStyle & DTS_SHOWNONE)) return FALSE;
        m_bNone = true;
    } else {
        // An invalid date is refused as a whole, and the old value stays.
        if (!IsValidSystemTime(*time)) return FALSE;
        m_time = *time;
        m_bNone = false;
    }
    NotifyObserver(WNDCHANGE_VALUE);
    return TRUE;
}

bool CDateTimeCtrl::UserSetTime(const SYSTEMTIME* time)
{
    if (!m_hWnd || !IsWindowEnabled() || !SetTime(time)) return false;
    NMDATETIMECHANGE nm{};
    nm.dwFlags = m_bNone ? GDT_NONE : GDT_VALID;
    // When the date has been cleared m_time still holds the last one, so a handler has to look at
    // dwFlags before using st.
    nm.st = m_time;
    NotifyParent(nm.nmhdr, DTN_DATETIMECHANGE);
    return true;
}

BOOL CDateTimeCtrl::AdoptState(CWnd& from)
{
    auto* o = dynamic_cast<CDateTimeCtrl*>(&from);
    if (!o || !CWnd::AdoptState(from)) return FALSE;
    m_time = o->m_time;
    m_bNone = o->m_bNone;
    m_strFormat = o->m_strFormat;
    return TRUE;
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LB_GETITEMHEIGHT) return kItemHeight;
    if (message == LB_ITEMFROMPOINT) {
        const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        CRect client;
        GetClientRect(&client);
        // An empty list has no nearest item, so it answers with index 0 and the outside mark in
        // the high word.
        if (GetCount() == 0) return MAKELPARAM(0, 1);
        // A negative y is treated separately, because the division would round a small negative
        // value to row 0 anyway but a larger one to a negative row.
        const int row = y < 0 ? 0 : y / kItemHeight;
        const bool outside = y < 0 || row >= GetCount() || x < 0 || x >= client.Width();
        // The low word is the nearest item and the high word says whether the point missed. In a
        // list of 3 items, a point at row 4 gives item 2 with the mark set to 1.
        return MAKELPARAM(std::min(row, GetCount() - 1), outside ? 1 : 0);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
