// The extended combo box control and its two parts.
#include "platform/mfc/ComboBoxEx.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/ImageList.h"

#include <algorithm>
#include <cstring>

// The selection field: a left click opens or closes the list; the classic messages go to the
// control.
class CComboBoxExField : public CWnd {
public:
    explicit CComboBoxExField(CComboBoxEx& box) : box_(box) {}
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A disabled control swallows the click: the list stays as it is and the message goes
            // no further.
            if (box_.IsWindowEnabled()) box_.ShowDropDown(!box_.IsDropped());
            return 0;
        case WM_SETTEXT:
            SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
            return TRUE;
        case WM_SETFOCUS:
            // Focus on the field counts as focus on the whole control, so the parent hears it from
            // the control.
            box_.Notify(CBN_SETFOCUS);
            return 0;
        default:
            // Sent as a message rather than called directly, so that a window that subclasses the
            // control sees it too.
            if (message >= CB_DELETESTRING && message <= CB_FINDSTRINGEXACT) return box_.SendMessage(message, wParam, lParam);
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }

private:
    CComboBoxEx& box_;
};

// The drop-down list: its caret follows the mouse and the arrow keys; a click chooses.
class CComboBoxExList : public CWnd {
public:
    explicit CComboBoxExList(CComboBoxEx& box) : box_(box) {}
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case LB_GETCARETINDEX: return caret_;
        case LB_SETCARETINDEX:
            // With three items, 0 to 2 are accepted. The cast to int lets a wParam of -1 be seen
            // as negative and refused.
            if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= box_.GetCount()) return LB_ERR;
            caret_ = static_cast<int>(wParam);
            return 0;
        case LB_GETCOUNT: return box_.GetCount();
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // Pressing the button only moves the caret. The choice waits for the release, so the
            // user can still slide to another item; a point on no item leaves the caret alone.
            if (const int at = Hit(GET_Y_LPARAM(lParam)); at >= 0) caret_ = at;
            return 0;
        case WM_LBUTTONUP:
            if (const int at = Hit(GET_Y_LPARAM(lParam)); at >= 0) {
                caret_ = at;
                box_.Choose(at);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_UP || wParam == VK_DOWN) {
                // The step starts at the caret, which the mouse may have moved off the selection.
                // With three items and the caret at 1, down gives 2. The inner max keeps the upper
                // bound from falling below 0 on an empty list, which std::clamp does not allow.
                const int next = std::clamp(caret_ + (wParam == VK_UP ? -1 : 1), 0, std::max(0, box_.GetCount() - 1));
                if (box_.GetCount() > 0 && next != box_.GetCurSel()) {
                    caret_ = next;
                    // Selection and field text are both up to date before the notification, so a
                    // handler that reads them gets the new item.
                    box_.SetCurSel(next);
                    box_.SyncField();
                    box_.Notify(CBN_SELCHANGE);
                }
            } else if (wParam == VK_RETURN) {
                // Without a valid caret, as when nothing is selected yet, the return key just
                // closes the list.
                if (caret_ >= 0 && caret_ < box_.GetCount()) box_.Choose(caret_);
                else box_.ShowDropDown(false);
            } else if (wParam == VK_ESCAPE) {
                // The cancel is reported before ShowDropDown sends CBN_CLOSEUP.
                box_.Notify(CBN_SELENDCANCEL);
                box_.ShowDropDown(false);
            }
            return 0;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }
    // Takes -1 as well, for a list that opens with nothing selected.
    void SetCaret(int caret) { caret_ = caret; }

private:
    // The item under a height of the list's client area, -1 for none.
    int Hit(int y) const
    {
        const int h = std::max(1, box_.ListItemHeight());
        // Tested before the division because C++ rounds toward zero: -5 / 16 is 0 and would hit
        // the first item. At height 16, y = 40 gives item 2, or -1 if there are only two items.
        if (y < 0) return -1;
        const int at = y / h;
        return at < box_.GetCount() ? at : -1;
    }
    CComboBoxEx& box_;
    int caret_ = -1;
};

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

CComboBoxEx::CComboBoxEx() = default;

CComboBoxEx::~CComboBoxEx()
{
    // The parts go first: they refer to this control.
    if (m_hWnd) DestroyWindow();
    // Reset here while the other members still exist. Left to member destruction, m_exItems,
    // declared after both parts, would be gone before them.
    m_listWnd.reset();
    m_field.reset();
}

void CComboBoxEx::Notify(UINT code)
{
    OnReflectedCommand(code);
    // The handle is tested after the control's own handler has run, since that handler may have
    // destroyed the window.
    if (m_hWnd) NotifyParent(code);
}

void CComboBoxEx::ShowDropDown(bool show)
{
    // Repeated requests do nothing, so closing a closed list sends no second CBN_CLOSEUP.
    if (show == m_dropped) return;
    if (show) {
        Notify(CBN_DROPDOWN);
        // The CBN_DROPDOWN handlers run before anything is made, and one of them may have
        // destroyed the control.
        if (!m_hWnd) return;
        if (!m_listWnd) {
            auto list = std::make_unique<CComboBoxExList>(*this);
            CRect r;
            GetClientRect(&r);
            // A client width of 120 with m_droppedWidth 200 gives 200; with the default 0 it gives
            // 120.
            const int width = std::max(static_cast<int>(r.Width()), m_droppedWidth);
            // The list fills the client area below the field: the control's client height is its
            // bottom edge. On failure nothing is stored and m_dropped stays false, so the next
            // drop-down tries again.
            if (!list->Create(nullptr, "", WS_CHILD | WS_VSCROLL, CRect(0, m_fieldHeight, width, r.Height()), this, 0)) return;
            m_listWnd = std::move(list);
        }
        m_dropped = true;
        // The list opens on the selection.
        static_cast<CComboBoxExList*>(m_listWnd.get())->SetCaret(GetCurSel());
        m_listWnd->ShowWindow(SW_SHOW);
        // The list asks its parent for its colours as it paints; the control is its parent.
        CDC dc;
        SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(m_listWnd->GetSafeHwnd()));
        NotifyObserver(WNDCHANGE_STATE);
    } else {
        // The flag is cleared first and CBN_CLOSEUP sent last, so a handler finds the list already
        // closed. The window is only hidden and serves the next drop-down again.
        m_dropped = false;
        if (m_listWnd && m_listWnd->m_hWnd) m_listWnd->ShowWindow(SW_HIDE);
        NotifyObserver(WNDCHANGE_STATE);
        Notify(CBN_CLOSEUP);
    }
}

void CComboBoxEx::SyncField()
{
    const int sel = GetCurSel();
    // No selection (-1) empties the field. Before WM_CREATE has made the field there is nothing to
    // update.
    if (m_field && m_field->m_hWnd) m_field->SetWindowText(sel >= 0 ? GetLBText(sel).GetString() : "");
}

void CComboBoxEx::Choose(int index)
{
    // Taken before SetCurSel overwrites it, to tell at the end whether the selection moved.
    const int before = GetCurSel();
    SetCurSel(index);
    SyncField();
    // The order of notifications is CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE. Choosing the item
    // already selected leaves out the last one, and a list that is not open leaves out the second.
    Notify(CBN_SELENDOK);
    ShowDropDown(false);
    if (index != before) Notify(CBN_SELCHANGE);
}

LRESULT CComboBoxEx::ItemMessage(UINT message, COMBOBOXEXITEMA* item)
{
    // Failure is -1 for an insertion, whose answer is an index where 0 is valid, and FALSE for the
    // other two messages.
    if (!item) return message == CBEM_INSERTITEMA ? -1 : FALSE;
    const int count = GetCount();
    if (message == CBEM_INSERTITEMA) {
        // A negative or too large position appends: with three items, both -1 and 7 become 3.
        const int at = item->iItem < 0 || item->iItem > count ? count : static_cast<int>(item->iItem);
        const int index = InsertString(at, (item->mask & CBEIF_TEXT) && item->pszText ? item->pszText : "");
        if (index < 0) return -1;
        // Fields the mask does not name keep the ExItem defaults of 0.
        ExItem ex;
        if (item->mask & CBEIF_IMAGE) ex.image = item->iImage;
        if (item->mask & CBEIF_SELECTEDIMAGE) ex.selectedImage = item->iSelectedImage;
        if (item->mask & CBEIF_OVERLAY) ex.overlay = item->iOverlay;
        if (item->mask & CBEIF_INDENT) ex.indent = item->iIndent;
        // m_exItems runs parallel to the base class's items, so the entry goes in at the index
        // InsertString answered. Otherwise later images and indents would belong to the wrong
        // texts.
        m_exItems.insert(m_exItems.begin() + index, ex);
        if (item->mask & CBEIF_LPARAM) SetItemData(index, static_cast<DWORD_PTR>(item->lParam));
        return index;
    }
    // The item -1 is the selection field's, that is the selection.
    const int index = item->iItem == -1 ? GetCurSel() : static_cast<int>(item->iItem);
    // With no selection, item -1 is still -1 here and is refused. The size test covers an item
    // that has no entry in m_exItems.
    if (index < 0 || index >= count || index >= static_cast<int>(m_exItems.size())) return FALSE;
    ExItem& ex = m_exItems[static_cast<size_t>(index)];
    if (message == CBEM_GETITEMA) {
        if ((item->mask & CBEIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            const CString text = GetLBText(index);
            // One place is kept for the terminator: with cchTextMax 5, a text of seven characters
            // is cut to four.
            const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, text.GetString(), n);
            item->pszText[n] = '\0';
        }
        if (item->mask & CBEIF_IMAGE) item->iImage = ex.image;
        if (item->mask & CBEIF_SELECTEDIMAGE) item->iSelectedImage = ex.selectedImage;
        if (item->mask & CBEIF_OVERLAY) item->iOverlay = ex.overlay;
        if (item->mask & CBEIF_INDENT) item->iIndent = ex.indent;
        if (item->mask & CBEIF_LPARAM) item->lParam = static_cast<LPARAM>(GetItemData(index));
        return TRUE;
    }
    // CBEM_SETITEMA
    if (item->mask & CBEIF_TEXT) {
        // The text is replaced in place: the item keeps its data and the selection stays.
        const DWORD_PTR data = GetItemData(index);
        const int sel = GetCurSel();
        // A copy, not a reference, so the images and indent can be written back once the item has
        // been deleted and inserted again.
        const ExItem keep = ex;
        DeleteString(static_cast<UINT>(index));
        InsertString(index, item->pszText ? item->pszText : "");
        SetItemData(index, data);
        m_exItems[static_cast<size_t>(index)] = keep;
        if (sel == index) SetCurSel(index);
    }
    // Looked up afresh after the text replacement. Only fields named in the mask change from here
    // on.
    ExItem& now = m_exItems[static_cast<size_t>(index)];
    if (item->mask & CBEIF_IMAGE) now.image = item->iImage;
    if (item->mask & CBEIF_SELECTEDIMAGE) now.selectedImage = item->iSelectedImage;
    if (item->mask & CBEIF_OVERLAY) now.overlay = item->iOverlay;
    if (item->mask & CBEIF_INDENT) now.indent = item->iIndent;
    if (item->mask & CBEIF_LPARAM) SetItemData(index, static_cast<DWORD_PTR>(item->lParam));
    NotifyObserver(WNDCHANGE_ITEMS);
    return TRUE;
}

void CComboBoxEx::DrawExItem(const DRAWITEMSTRUCT& item)
{
    CDC* dc = CDC::FromHandle(item.hDC);
    if (!dc) return;
    const int index = static_cast<int>(item.itemID);
    // The selection field shows the selected item too, but is painted in the plain window colours.
    const bool selected = (item.itemState & ODS_SELECTED) && !(item.itemState & ODS_COMBOBOXEDIT);
    const bool valid = index >= 0 && index < GetCount() && index < static_cast<int>(m_exItems.size());
    const RECT& r = item.rcItem;
    // The background is painted before the validity test, so a field without a selection (itemID
    // -1) comes out blank instead of keeping its old content.
    dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (!valid) return;
    const ExItem& ex = m_exItems[static_cast<size_t>(index)];
    // Each indent step is 10 pixels: from a left edge of 0, indent 2 starts at 22. A 16 pixel wide
    // image then moves the text to 42.
    int x = r.left + 2 + ex.indent * 10;
    int cx = 0, cy = 0;
    if (m_images && m_images->GetIconSize(cx, cy)) {
        // The image is centred in the row: a height of 16 in a row of 20 leaves 2 pixels above it.
        m_images->Draw(dc, selected ? ex.selectedImage : ex.image, POINT{x, r.top + (r.bottom - r.top - cy) / 2}, ILD_TRANSPARENT);
        x += cx + 4;
    }
    dc->SetBkMode(TRANSPARENT);
    // Disabled wins over selected, so a disabled item has grey text even on the highlight.
    dc->SetTextColor(GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const CString text = GetLBText(index);
    dc->TextOut(x, r.top + 2, text.GetString(), text.GetLength());
    if (item.itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}

LRESULT CComboBoxEx::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        auto field = std::make_unique<CComboBoxExField>(*this);
        CRect r;
        GetClientRect(&r);
        // Answering -1 to WM_CREATE makes the creation of the control fail, so a created control
        // has its field. m_field is set only on success.
        if (!field->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, r.Width(), m_fieldHeight), this, kFieldId)) return -1;
        m_field = std::move(field);
        return 0;
    }
    case WM_DESTROY:
        // Only the flag is reset: the control is going away, so no CBN_CLOSEUP is sent.
        m_dropped = false;
        return 0;
    case WM_SETFOCUS:
        Notify(CBN_SETFOCUS);
        return 0;
    case WM_ENABLE:
        // A list left open would still take choices for a disabled control.
        if (!wParam && m_dropped) ShowDropDown(false);
        return 0;
    case CBEM_INSERTITEMA:
    case CBEM_GETITEMA:
    case CBEM_SETITEMA: return ItemMessage(message, reinterpret_cast<COMBOBOXEXITEMA*>(lParam));
    case CBEM_SETIMAGELIST: {
        // lParam is a CImageList pointer, not a handle. The control keeps it without owning it, so
        // the list must outlive its use here; the previous one goes back to the caller.
        CImageList* previous = m_images;
        m_images = reinterpret_cast<CImageList*>(lParam);
        NotifyObserver(WNDCHANGE_ITEMS);
        return reinterpret_cast<LRESULT>(previous);
    }
    case CBEM_GETIMAGELIST: return reinterpret_cast<LRESULT>(m_images);
    case CBEM_GETCOMBOCONTROL: return reinterpret_cast<LRESULT>(m_field ? m_field->GetSafeHwnd() : nullptr);
    case CB_GETCOUNT: return GetCount();
    case CB_GETCURSEL: return GetCurSel();
    case CB_SETCURSEL: {
        const int answer = SetCurSel(static_cast<int>(wParam));
        // The field does not follow SetCurSel by itself, so each change of selection is paired
        // with SyncField.
        SyncField();
        return answer;
    }
    case CB_RESETCONTENT:
        // Both lists are emptied together to keep their indexes in step.
        m_exItems.clear();
        ResetContent();
        SyncField();
        return 0;
    case CB_DELETESTRING: {
        const int index = static_cast<int>(wParam);
        const int left = DeleteString(static_cast<UINT>(index));
        // The entry goes only when the base class has deleted its item. A negative index would
        // pass the size test, so the answer in left is what keeps erase away from it.
        if (left >= 0 && index < static_cast<int>(m_exItems.size())) m_exItems.erase(m_exItems.begin() + index);
        return left;
    }
    case CB_GETLBTEXTLEN: return GetLBTextLen(static_cast<int>(wParam));
    case CB_GETLBTEXT: {
        const CString text = GetLBText(static_cast<int>(wParam));
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= GetCount()) return CB_ERR;
        // The terminator is copied too, so the buffer needs one byte more than the answer: "Red"
        // writes 4 bytes and answers 3. A null buffer just gets the length.
        if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
        return text.GetLength();
    }
    case CB_GETITEMDATA: return static_cast<LRESULT>(GetItemData(static_cast<int>(wParam)));
    case CB_FINDSTRING: return FindString(static_cast<int>(wParam), reinterpret_cast<LPCTSTR>(lParam));
    case CB_FINDSTRINGEXACT: return FindStringExact(static_cast<int>(wParam), reinterpret_cast<LPCTSTR>(lParam));
    case CB_SELECTSTRING: return SelectString(static_cast<int>(wParam), reinterpret_cast<LPCTSTR>(lParam));
    case CB_SETITEMHEIGHT:
        // A height must be positive, as item positions are found by dividing by it. Below, wParam
        // -1 sets the field's height and other values the height shared by the list items.
        if (static_cast<int>(lParam) <= 0) return CB_ERR;
        (static_cast<int>(wParam) == -1 ? m_fieldHeight : m_itemHeight) = static_cast<int>(lParam);
        NotifyObserver(WNDCHANGE_LAYOUT);
        return 0;
    case CB_GETITEMHEIGHT: return static_cast<int>(wParam) == -1 ? m_fieldHeight : m_itemHeight;
    case CB_SHOWDROPDOWN:
        // A disabled control ignores the request to open but still answers TRUE; a request to
        // close goes through.
        if (wParam && !IsWindowEnabled()) return TRUE;
        ShowDropDown(wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE: return m_dropped ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH: {
        CRect r;
        GetWindowRect(&r);
        return std::max(static_cast<int>(r.Width()), m_droppedWidth);
    }
    case CB_SETDROPPEDWIDTH: {
        if (static_cast<int>(wParam) < 0) return CB_ERR;
        // 0 takes the list back to the control's own width. A list already made is resized at
        // once; otherwise ShowDropDown applies the width when it makes one.
        m_droppedWidth = static_cast<int>(wParam);
        if (m_listWnd) {
            CRect r;
            GetClientRect(&r);
            m_listWnd->MoveWindow(CRect(0, m_fieldHeight, std::max(static_cast<int>(r.Width()), m_droppedWidth), r.Height()), FALSE);
        }
        CRect r;
        GetWindowRect(&r);
        return std::max(static_cast<int>(r.Width()), m_droppedWidth);
    }
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam) return CB_ERR;
        CRect r;
        // The rectangle answered is that of the whole control, whether the list is open or not.
        GetWindowRect(&r);
        *reinterpret_cast<RECT*>(lParam) = r;
        return TRUE;
    }
    case WM_DRAWITEM:
        if (lParam) DrawExItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default: return CComboBox::DefWindowProc(message, wParam, lParam);
    }
}
