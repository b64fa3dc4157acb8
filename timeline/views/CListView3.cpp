#include "timeline/views/CListView3.h"

#include "platform/mfc/Prompter.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/views/CInPlaceEdit.h"
#include "timeline/views/CTimeEdit.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CListView3, CListCtrl)

CListView3::~CListView3()
{
    if (m_pEditor && m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
}

short CListView3::GetColumnEditKind(int column) const
{
    return column >= 0 && column < static_cast<int>(m_editKinds.size()) ? m_editKinds[static_cast<std::size_t>(column)]
                                                                       : static_cast<short>(CellEditNone);
}

short CListView3::SetColumnEditKind(int column, short kind)
{
    if (column < 0) return CellEditNone;
    if (column >= static_cast<int>(m_editKinds.size())) m_editKinds.resize(static_cast<std::size_t>(column) + 1, 0);
    const short before = m_editKinds[static_cast<std::size_t>(column)];
    m_editKinds[static_cast<std::size_t>(column)] = kind;
    return before;
}

int CListView3::FindSelectedRow(bool first) const
{
    int found = -1;
    for (int k = 0; k < GetItemCount(); ++k)
        if (GetItemState(k, LVIS_SELECTED) & LVIS_SELECTED) {
            if (first) return k;
            found = k;
        }
    return found;
}

bool CListView3::SelectRow(int row, int column)
{
    if (row < 0 || row >= GetItemCount()) return false;
    for (int k = 0; k < GetItemCount(); ++k)
        if (k != row && (GetItemState(k, LVIS_SELECTED | LVIS_FOCUSED) != 0)) SetItemState(k, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (column != -2) m_nFocusCol = column;
    EnsureVisible(row, FALSE);
    return true;
}

bool CListView3::BeginCellEdit(int row, int column)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column > LastColumn()) return false;
    if (m_bEditing) EndCellEdit(true);
    const short kind = GetColumnEditKind(column);
    const CString text = GetItemText(row, column);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    LRESULT answer = 0;
    m_nFocusCol = column;
    switch (kind) {
    case CellEditText:
    case CellEditTime: {
        std::unique_ptr<CEdit> edit;
        if (kind == CellEditText) edit = std::make_unique<CInPlaceEdit>();
        else edit = std::make_unique<CTimeEdit>();
        edit->Create(nullptr, "", style | ES_AUTOHSCROLL, CRect(), this, kEditorId);
        m_pEditor = std::move(edit);
        m_bEditing = 1;
        m_nEditRow = row;
        if (kind == CellEditText && !text.IsEmpty()) m_pEditor->SetWindowText(text);
        answer = SendMessage(LV3M_BEGINEDIT, reinterpret_cast<WPARAM>(m_pEditor->GetSafeHwnd()), Cell(row, column));
        if (answer == 0 && kind == CellEditTime) {
            auto* box = static_cast<CTimeEdit*>(m_pEditor.get());
            box->SetBackColour(0);
            if (!text.IsEmpty()) box->SetWindowText(text);
        }
        break;
    }
    case CellEditDropList:
    case CellEditDropDown: {
        auto combo = std::make_unique<CInPlaceCombo>();
        combo->Create(nullptr, "", style | WS_VSCROLL | WS_TABSTOP | CBS_SORT |
                                       (kind == CellEditDropList ? CBS_DROPDOWNLIST : CBS_DROPDOWN),
                      CRect(), this, kEditorId);
        m_pEditor = std::move(combo);
        m_bEditing = 1;
        m_nEditRow = row;
        answer = SendMessage(LV3M_FILLCOMBO, reinterpret_cast<WPARAM>(m_pEditor->GetSafeHwnd()), Cell(row, column));
        if (answer != -1) {
            auto* box = static_cast<CInPlaceCombo*>(m_pEditor.get());
            int at = box->FindString(-1, text);
            if (at < 0 && !text.IsEmpty()) at = box->AddString(text);
            box->SetCurSel(at);
            if (kind == CellEditDropDown) box->SetWindowText(text);
        }
        break;
    }
    default: MessageBeep(MB_ICONEXCLAMATION); return false;
    }
    if (answer == -1) {
        EndCellEdit(false);
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CListView3::EndCellEdit(bool commit)
{
    if (!m_bEditing) return;
    const int row = m_nEditRow, column = m_nFocusCol;
    if (commit && m_pEditor && row >= 0 && column >= 0) {
        CString text;
        if (auto* combo = dynamic_cast<CComboBox*>(m_pEditor.get());
            combo && GetColumnEditKind(column) == CellEditDropList) {
            const int at = combo->GetCurSel();
            if (at >= 0) combo->GetLBText(at, text);
        } else {
            m_pEditor->GetWindowText(text);
        }
        const CString old = GetItemText(row, column);
        if (text != old) {
            SetItemText(row, column, text);
            if (SendMessage(LV3M_CELLCHANGED, reinterpret_cast<WPARAM>(m_pEditor->GetSafeHwnd()), Cell(row, column)) == -1) {
                MessageBeep(MB_ICONEXCLAMATION);
                SetItemText(row, column, old);
            }
        }
    }
    if (m_pEditor && m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
    m_pEditor.reset();
    m_bEditing = 0;
    m_nEditRow = -1;
}

void CListView3::RefreshCellEditor()
{
    if (!m_bEditing || !m_pEditor || m_nFocusCol < 0) return;
    const CString text = GetItemText(m_nEditRow, m_nFocusCol);
    switch (GetColumnEditKind(m_nFocusCol)) {
    case CellEditText:
    case CellEditDropDown: m_pEditor->SetWindowText(text); break;
    case CellEditTime: static_cast<CTimeEdit*>(m_pEditor.get())->SetTextAndParse(text); break;
    case CellEditDropList: {
        auto* box = static_cast<CComboBox*>(m_pEditor.get());
        box->SetCurSel(box->FindString(-1, text));
        break;
    }
    default: break;
    }
}

bool CListView3::OnListKey(UINT key, bool shift)
{
    const int rows = GetItemCount();
    switch (key) {
    case VK_TAB: {
        EndCellEdit(true);
        if (rows == 0) return true;
        if (shift) {
            if (m_nFocusCol <= -1) {
                const int first = FindSelectedRow(true);
                const int row = first < 0 || m_nFocusCol == -2 ? rows - 1 : (first - 1 + rows) % rows;
                SelectRow(row, LastColumn());
            } else {
                --m_nFocusCol;
            }
        } else {
            if (m_nFocusCol + 1 > LastColumn()) {
                const int last = FindSelectedRow(false);
                SelectRow(last < 0 ? 0 : (last + 1) % rows, -1);
            } else {
                ++m_nFocusCol;
                // Of several selected rows only the last stays selected.
                if (const int last = FindSelectedRow(false); last >= 0) SelectRow(last, -2);
            }
        }
        return true;
    }
    case VK_RETURN:
        if (m_bEditing) EndCellEdit(true);
        else if (m_nFocusCol >= 0 && FindSelectedRow(true) >= 0) BeginCellEdit(FindSelectedRow(true), m_nFocusCol);
        return false;
    case VK_ESCAPE: EndCellEdit(false); return false;
    case VK_LEFT:
    case VK_RIGHT:
        if (m_bEditing) return true;
        if (key == VK_LEFT) m_nFocusCol = m_nFocusCol <= -1 ? LastColumn() : m_nFocusCol - 1;
        else m_nFocusCol = m_nFocusCol + 1 > LastColumn() ? -1 : m_nFocusCol + 1;
        return true;
    case VK_UP:
    case VK_DOWN: {
        if (m_bEditing || rows == 0) return true;
        const int first = FindSelectedRow(true), last = FindSelectedRow(false);
        const int row = key == VK_UP ? (first < 0 ? rows - 1 : std::max(first - 1, 0))
                                     : (last < 0 ? 0 : std::min(last + 1, rows - 1));
        SelectRow(row, -2);
        return true;
    }
    default: return false;
    }
}
