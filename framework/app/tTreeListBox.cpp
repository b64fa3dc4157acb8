// The framework's tree list box, its header and the macro-aware edit.
#include "framework/app/tTreeListBox.h"

#include "framework/app/tMacroEditWizard.h"
#include "platform/mfc/Menu.h"

#include <algorithm>

namespace {

constexpr int kRowHeight = 16;
// The three editors share this ID; GetEditor tells which one is in use.
constexpr UINT kEditorID = 1;

} // namespace

// ---- header

void tTreeListHeaderCtrl::SetTitles(const tString& label, const tString& value)
{
    m_label = label;
    m_value = value;
    NotifyObserver(WNDCHANGE_ITEMS);
}

// Rounds the label width and gives the value column the rest, so the two add up to the full width:
// 201 at ratio 0.5 becomes 101 and 100.
void tTreeListHeaderCtrl::Divide(int width, double ratio)
{
    ratio = std::clamp(ratio, 0.0, 1.0);
    m_nLabelWidth = static_cast<int>(width * ratio + 0.5);
    m_nValueWidth = std::max(0, width - m_nLabelWidth);
    NotifyObserver(WNDCHANGE_ITEMS);
}

// ---- macro-aware edit

void tMacroAwareEdit::InsertMacro(const tString& code)
{
    if (code.IsEmpty() || IsReadOnly()) return;
    // The code replaces the selected text, or goes in at the caret, between percent signs. TRUE
    // lets the user undo it.
    ReplaceSel(tString("%") + code + "%", TRUE);
    SetModify(TRUE);
}

bool tMacroAwareEdit::ShowFieldMenu(CPoint at)
{
    if (!m_pWizard || IsReadOnly() || m_pWizard->Fields().empty()) return false;
    const tArrayOfStrings captions = m_pWizard->MenuItems();
    CMenu menu;
    menu.CreatePopupMenu();
    // Command numbers start at 1 because TrackPopupMenu returns 0 when the menu is dismissed; the
    // field index is therefore the chosen number less 1.
    for (int i = 0; i < captions.GetSize(); ++i)
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), captions[i].GetString());
    const UINT chosen =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, this));
    if (chosen) m_pWizard->Insert(*this, static_cast<int>(chosen) - 1);
    // Also true when nothing was chosen: the menu has been shown, and WindowProc must not bring up
    // the standard one after it.
    return true;
}

LRESULT tMacroAwareEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CONTEXTMENU && ShowFieldMenu(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) return 1;
    return CEdit::WindowProc(message, wParam, lParam);
}

// ---- virtual tree list box

tVirtualTreeListBox::tVirtualTreeListBox() = default;
tVirtualTreeListBox::~tVirtualTreeListBox() = default;

void tVirtualTreeListBox::DrawItem(CDC* dc, int row, const RECT& rect)
{
    const tTreeNode* node = GetNode(row);
    if (!dc || !node) return;
    const int divider = rect.left + static_cast<int>((rect.right - rect.left) * m_dRatio);
    dc->FillSolidRect(&rect, row == m_nCurSel ? RGB(0xCC, 0xE0, 0xFF) : RGB(0xFF, 0xFF, 0xFF));
    // Each level indents by 12 pixels. In a row starting at 0, a level 2 label begins at 26 and
    // its sign at 16.
    const int indent = rect.left + 2 + 12 * static_cast<int>(node->level);
    if (node->flags & TLF_EXPANDABLE) dc->TextOut(indent - 10, rect.top + 1, IsExpanded(row) ? "-" : "+");
    dc->TextOut(indent, rect.top + 1, node->label.GetString());
    dc->TextOut(divider + 2, rect.top + 1, node->value.GetString());
}

int tVirtualTreeListBox::MeasureItem(int) const
{
    return kRowHeight;
}

int tVirtualTreeListBox::CompareItem(int row1, int row2) const
{
    return row1 < row2 ? -1 : row1 > row2 ? 1 : 0;
}

BOOL tVirtualTreeListBox::Initialize()
{
    if (!m_hWnd) return FALSE;
    if (IsInitialized()) return TRUE;
    const CRect none(0, 0, 0, 0);
    m_edit = std::make_unique<CEdit>();
    m_macroEdit = std::make_unique<tMacroAwareEdit>();
    m_combo = std::make_unique<CComboBox>();
    m_header = std::make_unique<tTreeListHeaderCtrl>();
    // The editors are created hidden and without size, and Edit shows the one it needs. If any
    // creation fails, all four controls are dropped, so no partial set remains.
    if (!m_edit->Create("EDIT", "", WS_CHILD | ES_AUTOHSCROLL, none, this, kEditorID) ||
        !m_macroEdit->Create("EDIT", "", WS_CHILD | ES_AUTOHSCROLL, none, this, kEditorID) ||
        !m_combo->Create("COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, none, this, kEditorID) ||
        !m_header->Create("HEADER", "", WS_CHILD | WS_VISIBLE, none, this, 0)) {
        m_edit.reset();
        m_macroEdit.reset();
        m_combo.reset();
        m_header.reset();
        return FALSE;
    }
    CRect client;
    GetClientRect(&client);
    m_header->Divide(client.Width(), m_dRatio);
    return TRUE;
}

void tVirtualTreeListBox::DividerRatio(double ratio)
{
    m_dRatio = std::clamp(ratio, 0.0, 1.0);
    if (m_header) {
        CRect client;
        GetClientRect(&client);
        m_header->Divide(client.Width(), m_dRatio);
    }
    NotifyObserver(WNDCHANGE_ITEMS);
}

// An open edit is ended first, while its row is still known. A row out of range clears the
// selection and returns -1. The parent gets no TLN_SELCHANGE from here, unlike after a click.
int tVirtualTreeListBox::SetCurSel(int row)
{
    ClearEdit(0);
    m_nCurSel = row >= 0 && row < GetNodeCount() ? row : -1;
    // Picks from the plan go to the current row.
    m_nFFIRow = m_nCurSel;
    NotifyObserver(WNDCHANGE_VALUE);
    return m_nCurSel;
}

int tVirtualTreeListBox::SetTopIndex(int row)
{
    // The max lets row 0 be accepted for an empty list.
    if (row < 0 || row >= std::max(1, GetNodeCount())) return -1;
    m_nTopIndex = row;
    NotifyObserver(WNDCHANGE_VALUE);
    return 0;
}

int tVirtualTreeListBox::VisibleRows() const
{
    CRect client;
    GetClientRect(&client);
    // Counts full rows only, 6 for a height of 100, but at least 1 in a very low window.
    return std::max(1, client.Height() / kRowHeight);
}

// Returns 0 for a row in view and -1 otherwise, leaving rect untouched. With row 3 on top, row 5
// spans 32 to 48.
int tVirtualTreeListBox::GetItemRect(int row, RECT& rect) const
{
    if (row < m_nTopIndex || row >= GetNodeCount() || row >= m_nTopIndex + VisibleRows()) return -1;
    CRect client;
    GetClientRect(&client);
    rect.left = 0;
    rect.right = client.Width();
    rect.top = (row - m_nTopIndex) * kRowHeight;
    rect.bottom = rect.top + kRowHeight;
    return 0;
}

int tVirtualTreeListBox::RowFromPoint(POINT point) const
{
    RECT r;
    // The loop ends at the first row GetItemRect refuses, past the window or the list. Right and
    // bottom edges are exclusive, so a point between two rows belongs to the lower one.
    for (int row = m_nTopIndex; GetItemRect(row, r) == 0; ++row)
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return row;
    return -1;
}

// The editor follows from the edited row's flags, with a choice taking precedence over macros.
// Null means no row is being edited or its node is gone.
CWnd* tVirtualTreeListBox::GetEditor() const
{
    if (m_nEditRow < 0) return nullptr;
    const tTreeNode* node = const_cast<tVirtualTreeListBox*>(this)->GetNode(m_nEditRow);
    if (!node) return nullptr;
    if (node->flags & TLF_CHOICE) return m_combo.get();
    if (node->flags & TLF_MACROS) return m_macroEdit.get();
    return m_edit.get();
}

// Opens the editor for the current row. An edit already open is left as it is and reported as
// success, whichever row it belongs to.
BOOL tVirtualTreeListBox::Edit()
{
    if (!IsInitialized() || Editing()) return Editing();
    tTreeNode* node = GetNode(m_nCurSel);
    if (!node || !(node->flags & TLF_EDITABLE) || !IsWindowEnabled()) return FALSE;
    const int row = m_nCurSel;
    if (node->flags & TLF_CHOICE) {
        m_combo->ResetContent();
        NMTREELIST nm{};
        nm.row = row;
        // The list was just emptied; this notification is the parent's chance to fill it for the
        // row.
        NotifyParent(nm.hdr, TLN_DROPDOWN);
        node = GetNode(row); // the parent may have changed the rows
        if (!node) return FALSE;
        // A value not in the list gives -1, which leaves the combo with nothing selected.
        const int at = m_combo->FindStringExact(-1, node->value);
        m_combo->SetCurSel(at);
    } else {
        CEdit* edit = (node->flags & TLF_MACROS) ? m_macroEdit.get() : m_edit.get();
        // For a Windows edit control, a limit of 0 restores the default maximum.
        edit->SetLimitText(node->limit > 0 ? static_cast<UINT>(node->limit) : 0);
        edit->SetWindowText(node->value);
        // Cleared after filling, so that GetModify reports only what the user changes.
        edit->SetModify(FALSE);
        edit->SetSel(0, -1);
    }
    // Must be set before GetEditor is called, which returns null while the edit row is negative.
    m_nEditRow = row;
    CWnd* editor = GetEditor();
    editor->ShowWindow(SW_SHOW);
    editor->SetFocus();
    NotifyObserver(WNDCHANGE_VALUE);
    return TRUE;
}

// An empty list accepts any text, so a row whose parent offered no choices can still be left.
bool tVirtualTreeListBox::ChoiceAccepted(const tString& text) const
{
    return m_combo->GetCount() == 0 || m_combo->FindStringExact(-1, text) >= 0;
}

// Ends the edit, storing the text unless discard is nonzero. FALSE comes back only for a choice
// outside the list; the editor then stays open, and callers that check the result stop there.
BOOL tVirtualTreeListBox::ClearEdit(int discard)
{
    if (!Editing()) return TRUE;
    const int row = m_nEditRow;
    CWnd* editor = GetEditor();
    tTreeNode* node = GetNode(row);
    if (!node || !editor) {
        m_nEditRow = -1;
        return TRUE;
    }
    CString text;
    editor->GetWindowText(text);
    if (!discard && (node->flags & TLF_CHOICE) && !ChoiceAccepted(text)) {
        m_nValidateRow = row;
        return FALSE;
    }
    // Reset before the window is hidden and the parent is told, so a nested call to ClearEdit
    // finds no edit open and returns at once.
    m_nEditRow = -1;
    editor->ShowWindow(SW_HIDE);
    if (editor == m_combo.get()) m_combo->ShowDropDown(FALSE);
    m_nValidateRow = -1;
    if (!discard && text != node->value) {
        node->value = text;
        node->flags |= TLF_MODIFIED;
        NMTREELIST nm{};
        nm.row = row;
        // From here on only the row number is used, because the parent's handler may change the
        // rows and leave node dangling.
        NotifyParent(nm.hdr, TLN_VALUECHANGED);
    }
    InvalidateItem(row);
    NotifyObserver(WNDCHANGE_VALUE);
    // TLN_ENDEDIT follows even when the text did not change, but not when it was discarded.
    if (!discard) {
        NMTREELIST nm{};
        nm.row = row;
        NotifyParent(nm.hdr, TLN_ENDEDIT);
    }
    return TRUE;
}

BOOL tVirtualTreeListBox::GetModify(int row)
{
    if (row == m_nEditRow) {
        CWnd* editor = GetEditor();
        // The cast also covers the macro edit. A combo has no such flag, so a new choice counts as
        // modified only once ClearEdit has stored it.
        if (auto* edit = dynamic_cast<CEdit*>(editor); edit && edit->GetModify()) return TRUE;
    }
    const tTreeNode* node = GetNode(row);
    return node && (node->flags & TLF_MODIFIED) ? TRUE : FALSE;
}

void tVirtualTreeListBox::SetModify(BOOL modified, int row)
{
    tTreeNode* node = GetNode(row);
    if (!node) return;
    if (modified)
        node->flags |= TLF_MODIFIED;
    else
        node->flags &= ~TLF_MODIFIED;
}

void tVirtualTreeListBox::InvalidateItem(int row)
{
    if (row < 0 || row >= GetNodeCount()) return;
    Invalidate();
    NotifyObserver(WNDCHANGE_ITEMS);
}

// Call this after the node list has changed: a positive count means rows inserted at row, a
// negative one rows removed from there on. After removing rows 2 to 4 (row 2, count -3), an index
// of 3 becomes -1, 6 becomes 3 and 1 stays.
void tVirtualTreeListBox::RowsChanged(int row, int count)
{
    const auto follow = [&](int& r) {
        if (r < 0) return;
        if (count > 0 && r >= row)
            r += count;
        else if (count < 0 && r >= row)
            r = r < row - count ? -1 : r + count;
    };
    follow(m_nCurSel);
    follow(m_nExchangeRow);
    follow(m_nFFIRow);
    follow(m_nValidateRow);
    // Handled before follow, which would only reset the number and do nothing about the editor
    // window.
    if (count < 0 && m_nEditRow >= row && m_nEditRow < row - count) {
        if (CWnd* editor = GetEditor()) editor->ShowWindow(SW_HIDE);
        m_nEditRow = -1;
    }
    follow(m_nEditRow);
    // The top row is not shifted with the others, just kept within the list, at 0 when it is
    // empty.
    m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(0, GetNodeCount() - 1));
    NotifyObserver(WNDCHANGE_ITEMS | WNDCHANGE_VALUE);
}

void tVirtualTreeListBox::UserClickRow(int row)
{
    if (!IsWindowEnabled()) return;
    // A refused choice blocks the click, so the user stays on the row until the text is valid or
    // dropped. The row is checked afterwards because ending the edit notifies the parent, which
    // may change the rows.
    if (!ClearEdit(0)) return;
    if (row < 0 || row >= GetNodeCount() || row == m_nCurSel) {
        // The first click on a row selects it and a click on the current row starts editing.
        if (row == m_nCurSel && row >= 0) Edit();
        return;
    }
    m_nCurSel = m_nFFIRow = row;
    NotifyObserver(WNDCHANGE_VALUE);
    NotifyParent(TLN_SELCHANGE);
}

// No open state is stored: a row counts as expanded when the next one lies deeper, such as level 1
// followed by level 2.
bool tVirtualTreeListBox::IsExpanded(int row)
{
    const tTreeNode* node = GetNode(row);
    const tTreeNode* next = GetNode(row + 1);
    return node && next && next->level > node->level;
}

// No rows are added or removed here; that is left to the parent's handling of TLN_EXPAND. True
// means that the parent was asked.
bool tVirtualTreeListBox::UserToggleRow(int row)
{
    const tTreeNode* node = GetNode(row);
    if (!IsWindowEnabled() || !node || !(node->flags & TLF_EXPANDABLE)) return false;
    if (!ClearEdit(0)) return false;
    NMTREELIST nm{};
    nm.row = row;
    NotifyParent(nm.hdr, TLN_EXPAND);
    return true;
}

// A combo takes only text that matches a whole list entry. With no editor open both casts give
// null and the result is false.
bool tVirtualTreeListBox::UserType(const tString& text)
{
    CWnd* editor = GetEditor();
    if (auto* edit = dynamic_cast<CEdit*>(editor)) return edit->UserType(text);
    if (auto* combo = dynamic_cast<CComboBox*>(editor)) {
        const int at = combo->FindStringExact(-1, text);
        if (at < 0) return false;
        combo->UserSelect(at);
        return true;
    }
    return false;
}

bool tVirtualTreeListBox::UserPressEnter()
{
    // False means the choice was refused and the edit is still open.
    return ClearEdit(0) != FALSE;
}

void tVirtualTreeListBox::UserPressEscape()
{
    ClearEdit(1);
}

// ---- tree list box

tTreeNode* tTreeListBox::GetNode(int row)
{
    // Points into the vector, so the result must not be kept across an insertion or removal.
    return row >= 0 && row < GetNodeCount() ? &m_nodes[static_cast<size_t>(row)] : nullptr;
}

// Row -1 appends, as does a row equal to the count. Returns the row used, or -1 when it is out of
// range.
int tTreeListBox::StoreNode(int row, const tTreeNode& node)
{
    if (row == -1) row = GetNodeCount();
    if (row < 0 || row > GetNodeCount()) return -1;
    m_nodes.insert(m_nodes.begin() + row, node);
    RowsChanged(row, 1);
    return row;
}

BOOL tTreeListBox::DeleteNode(int row)
{
    if (row < 0 || row >= GetNodeCount()) return FALSE;
    // Dropped before the erase, while the node is still there for GetEditor to find the right
    // window.
    if (EditRow() == row) ClearEdit(1);
    m_nodes.erase(m_nodes.begin() + row);
    RowsChanged(row, -1);
    return TRUE;
}

void tTreeListBox::DeleteAll()
{
    ClearEdit(1);
    // Taken before clearing, since RowsChanged needs the number of rows that went.
    const int count = GetNodeCount();
    m_nodes.clear();
    if (count) RowsChanged(0, -count);
}

// Replaces a row's value from outside and marks it unmodified. An open text edit gets the same
// text; otherwise ending it would write the old text back over the value.
void tVirtualTreeListBox::TakeExchangedText(int row, const tString& text)
{
    tTreeNode* node = GetNode(row);
    if (!node) return;
    node->value = text;
    node->flags &= ~TLF_MODIFIED;
    if (EditRow() == row)
        if (CWnd* editor = GetEditor()) editor->SetWindowText(node->value);
    InvalidateItem(row);
}
