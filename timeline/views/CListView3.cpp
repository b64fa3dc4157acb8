/*
 * Runs a report list in which one cell, or the whole row, carries the focus and can be edited in
 * place. Keys and clicks move m_nFocusCol (-2 no column, -1 the whole row, 0 and up a cell), and
 * BeginCellEdit opens the editor that the column's kind asks for. The parent is asked through
 * LV3M_ messages and can refuse with -1. EndCellEdit writes the text back and relies on m_nEditRow
 * and m_nFocusCol still naming the edited cell, so an edit must end before the focus column moves.
 * DrawListRow paints rows from the same state, and the clipboard commands work on the focused cell
 * or the open editor.
 */
#include "timeline/views/CListView3.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Memory.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/views/CInPlaceEdit.h"
#include "timeline/views/CTimeEdit.h"

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CListView3, CListCtrl)

BEGIN_MESSAGE_MAP(CListView3, CListCtrl)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
END_MESSAGE_MAP()

namespace list_view3 {
// The drawn cells' insets and the margins their texts keep.
constexpr int kLabelInset = 2, kLabelMargin = 4, kCellInset = 6, kCellMargin = 12;
// ShortenText measures this with a fixed length of 3, so a mark of another length needs a change
// there too.
constexpr const char* kEllipsis = "...";
} // namespace list_view3

// Closes the windows of the open and of the retired editor while both objects still exist; the
// smart pointers free the objects afterwards.
CListView3::~CListView3()
{
    if (m_pEditor && m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
    if (m_pRetired && m_pRetired->GetSafeHwnd()) m_pRetired->DestroyWindow();
}

// Forces report view and owner drawing whatever the caller asked for. The view types share two
// bits, so LVS_SMALLICON (2) is cleared before LVS_REPORT (1) is set: LVS_LIST (3) becomes 1 as
// well, where setting the bit alone would leave it 3.
BOOL CListView3::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    style = (style & ~LVS_SMALLICON) | LVS_REPORT | LVS_OWNERDRAWFIXED;
    m_bFullRow = 1;
    return CListCtrl::Create(className, windowName, style, rect, parent, id);
}

// Returns whether the window style really changed, not the former setting; asking twice for the
// same state gives false the second time. Redrawing is off while the style changes and is turned
// on again on the one way out.
bool CListView3::EnableFullRowSelect(bool on)
{
    SendMessage(WM_SETREDRAW, FALSE);
    m_bFullRow = on ? 1 : 0;
    const DWORD before = GetStyle();
    if (on) ModifyStyle(0, LVS_OWNERDRAWFIXED);
    else ModifyStyle(LVS_OWNERDRAWFIXED, 0);
    const bool changed = before != GetStyle();
    if (changed && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT) Invalidate(TRUE);
    SendMessage(WM_SETREDRAW, TRUE);
    return changed;
}

// Gives the whole row for a negative column, and an empty rectangle for a negative row or one the
// list has no bounds for.
void CListView3::GetCellRect(int row, int column, RECT& rect) const
{
    rect = RECT{0, 0, 0, 0};
    if (row < 0) return;
    RECT bounds{};
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) return;
    if (column < 0) {
        rect = bounds;
        return;
    }
    // Column 0 starts after the icon but not beyond its own right edge. With the label at 0, an
    // icon width of 16 and a column 10 wide, left and right are both 10: an empty cell, which
    // BeginCellEdit refuses.
    if (column == 0) {
        RECT label{};
        GetItemRect(row, &label, LVIR_LABEL);
        rect = RECT{std::min(label.left + IconWidth(), bounds.left + GetColumnWidth(0)), bounds.top,
                    bounds.left + GetColumnWidth(0), bounds.bottom};
        return;
    }
    // The widths are added from the row's left bound, which moves with horizontal scrolling, so
    // the result is in client coordinates.
    int x = bounds.left;
    for (int c = 0; c < column; ++c) x += GetColumnWidth(c);
    rect = RECT{x, bounds.top, x + GetColumnWidth(column), bounds.bottom};
}

// Returns the column under the point, -1 left of the label, and -2 off the rows or right of the
// last column: the same codes m_nFocusCol uses.
int CListView3::HitTestColumn(int x, int y) const
{
    const int row = HitTest(CPoint(x, y));
    if (row < 0) return -2;
    RECT bounds{}, label{};
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetItemRect(row, &label, LVIR_LABEL);
    if (x < label.left) return -1;
    int edge = bounds.left;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int width = GetColumnWidth(c);
        // A column owns its right edge but not its left. With widths 50 and 30 from 0, x = 50 is
        // column 0 and x = 51 column 1.
        if (x > edge && x <= edge + width) return c;
        edge += width;
    }
    // The row's first pixel lies in no column's range above, so it is given to column 0 here.
    return x == bounds.left ? 0 : -2;
}

// Widens the column when the sample doesn't fit and leaves it alone otherwise. The margins match
// those DrawListRow takes off, so a fitted text isn't shortened: a sample 40 pixels wide in column
// 2 asks for 40 + 12 + 1 = 53.
void CListView3::FitColumnToText(int column, const char* sample)
{
    if (column < 0 || column >= GetColumnCount() || !sample || !*sample) return;
    CClientDC dc(this);
    const int margin = column == 0 ? IconWidth() + list_view3::kLabelMargin + m_nStateImageWidth : list_view3::kCellMargin;
    const int needed = static_cast<int>(dc.GetTextExtent(sample).cx) + margin + 1;
    if (needed > GetColumnWidth(column)) SetColumnWidth(column, needed);
}

// Scrolls sideways by the least that brings the focused cell of the first selected row into view;
// with force, a cell that is partly visible stays where it is.
void CListView3::ScrollToFocusCell(bool force)
{
    const int row = FindSelectedRow(true);
    if (row < 0 || m_nFocusCol < 0) return;
    RECT r{}, c{};
    GetCellRect(row, m_nFocusCol, r);
    GetClientRect(&c);
    int dx;
    // In a client area from 0 to 200, a cell from 250 to 300 scrolls by 100 and one from 150 to
    // 260 by 60, so that right edges meet. A cell from -30 to 40 scrolls by -30 to meet the left
    // edge, or not at all with force.
    if (r.left >= c.right) dx = r.right - c.right;
    else if (r.right > c.left && (r.left >= c.left || force)) dx = (r.right <= c.right || force) ? 0 : r.right - c.right;
    else dx = r.left - c.left;
    if (dx) Scroll(CSize(dx, 0));
}

// Repaints at once what depends on the focus: the focused row's cell, or the whole row when no
// cell has the focus.
void CListView3::RepaintFocus()
{
    if (!GetSafeHwnd()) return;
    for (int k = 0; k < GetItemCount(); ++k)
        if (GetItemState(k, LVIS_FOCUSED) & LVIS_FOCUSED) {
            RECT r{};
            GetCellRect(k, m_nFocusCol >= 0 ? m_nFocusCol : -1, r);
            InvalidateRect(&r, FALSE);
        }
    // Without LVS_SHOWSELALWAYS the selected rows lose their highlight along with the keyboard
    // focus, so they must be redrawn too.
    if (!(GetStyle() & LVS_SHOWSELALWAYS))
        for (int k = 0; k < GetItemCount(); ++k)
            if (GetItemState(k, LVIS_SELECTED) & LVIS_SELECTED) {
                RECT r{};
                GetItemRect(k, &r, LVIR_BOUNDS);
                InvalidateRect(&r, FALSE);
            }
    UpdateWindow();
}

// Returns the caller's own pointer when the text fits, which DrawListRow tests for. Otherwise the
// result lives in one static buffer that the next shortening overwrites, so use it before calling
// again. Null gives an empty string.
const char* CListView3::ShortenText(CDC* dc, const char* text, int width, int margin)
{
    static std::string shortened;
    if (!text || !*text || !dc) return text ? text : "";
    const int whole = static_cast<int>(std::strlen(text));
    if (dc->GetTextExtent(text, whole).cx + margin <= width) return text;
    const int dots = dc->GetTextExtent(list_view3::kEllipsis, 3).cx;
    int length = whole;
    while (length > 1 && dc->GetTextExtent(text, length).cx + dots + margin > width) --length;
    // With 8 pixels a character, dots 12 wide, a margin of 12 and a width of 60, ten characters
    // are cut to four: 32 + 12 + 12 = 56. One character is kept even when the cell is too narrow
    // for it.
    shortened.assign(text, static_cast<std::size_t>(length));
    shortened += list_view3::kEllipsis;
    return shortened.c_str();
}

// Paints one row: background, icon, then the cells from left to right, and the focus frame last so
// that no cell's fill covers it.
void CListView3::DrawListRow(const DRAWITEMSTRUCT* item)
{
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!dc) return;
    const int row = static_cast<int>(item->itemID);
    if (row < 0 || row >= GetItemCount()) return;
    const bool focused = CWnd::GetFocus() == this;
    const UINT state = GetItemState(row, 0xFFFFFFFF);
    const bool selected = (state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    // Without the keyboard focus, and without LVS_SHOWSELALWAYS, just a drop target keeps its
    // highlight.
    const bool highlighted = (focused || (GetStyle() & LVS_SHOWSELALWAYS)) ? selected : (state & LVIS_DROPHILITED) != 0;
    const bool warning = (state & kListWarningState) != 0;
    const bool cellMode = m_nFocusCol >= 0;
    RECT cell{};
    if (cellMode) GetCellRect(row, m_nFocusCol, cell);
    RECT bounds{}, label{};
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    GetItemRect(row, &label, LVIR_LABEL);
    RECT area{label.left, bounds.top, bounds.right, bounds.bottom};
    // The background can run past the last column to the client width that OnSize stored.
    if (m_bClientWidth && area.right < m_nClientWidth) area.right = m_nClientWidth;

    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    COLORREF text = GetTextColor(), back = GetTextBkColor();
    // With a focused cell the row itself is drawn plain, and drawCell highlights that one cell.
    // The warning colour gives way to the highlight text colour when the whole row is highlighted.
    if (!highlighted || cellMode) {
        if (warning) text = kWarningColour;
        dc->FillSolidRect(&area, back);
    } else {
        text = highlightText;
        back = highlight;
        dc->FillSolidRect(&area, highlight);
    }
    // The device context is the caller's: colours and background mode are put back at the end. The
    // transparent mode keeps the texts from painting over the fill.
    const COLORREF oldText = dc->SetTextColor(text);
    const COLORREF oldBack = dc->SetBkColor(back);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;
    // The row's small icon, 16 x 16 at the row's left (none when column 0 is at most one pixel
    // wide); the label follows it.
    const int icon = IconWidth();
    const int image = icon ? GetItemImage(row) : -1;
    if (image >= 0 && GetColumnWidth(0) > 1) {
        // The clip keeps the icon inside a narrow label column; restoring the context lifts it, or
        // the cell texts would be clipped as well.
        const int saved = dc->SaveDC();
        CRgn clip;
        clip.CreateRectRgn(label.left, bounds.top, std::min(label.left + icon, static_cast<int>(label.right)), bounds.bottom);
        dc->SelectClipRgn(&clip);
        // Centres the icon: in a row 20 high an icon of 16 starts 2 pixels down. One taller than
        // the row starts at the top.
        const int top = bounds.top + std::max(0, static_cast<int>(bounds.bottom - bounds.top) - icon) / 2;
        // A row highlighted as a whole shows its icon blended with the highlight colour.
        const UINT style = highlighted && !cellMode ? ILD_TRANSPARENT | ILD_BLEND50 : ILD_TRANSPARENT;
        m_pSmallImages->DrawEx(dc, image, POINT{label.left, top}, SIZE{kSmallIconSize, kSmallIconSize}, CLR_NONE,
                               highlight, style);
        dc->RestoreDC(saved);
    }
    // Draws one cell and hands the text colour back to the row, so the highlight of the focused
    // cell doesn't reach the next one.
    auto drawCell = [&](int column, RECT box, int inset, int margin) {
        const bool inFocus = highlighted && cellMode && column == m_nFocusCol;
        if (inFocus) {
            dc->FillSolidRect(&box, highlight);
            dc->SetTextColor(highlightText);
        }
        const CString value = GetItemText(row, column);
        if (!value.IsEmpty()) {
            const char* shown = ShortenText(dc, value.GetString(), box.right - box.left, margin);
            UINT align = DT_LEFT;
            // The same pointer means the text was not shortened. A shortened text, and column 0,
            // stay left aligned whatever the column's format says.
            if (column > 0 && shown == value.GetString()) {
                const CListViewColumn* c = GetColumn(column);
                const int fmt = c ? (c->format & 3) : LVCFMT_LEFT;
                align = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
            }
            RECT inner{box.left + inset, box.top, box.right - inset, box.bottom};
            dc->DrawText(shown, static_cast<int>(std::strlen(shown)), &inner, format | align);
        }
        if (inFocus) dc->SetTextColor(text);
    };
    // The first cell's box begins after the icon, limited to the label's right edge, and leaves
    // the state image's width free on the right.
    RECT first{std::min(label.left + icon, static_cast<int>(label.right)), bounds.top, label.right - m_nStateImageWidth,
               bounds.bottom};
    drawCell(0, first, list_view3::kLabelInset, list_view3::kLabelMargin);
    int x = bounds.left + GetColumnWidth(0);
    int column = 1;
    for (; column < GetColumnCount(); ++column) {
        const int width = GetColumnWidth(column);
        drawCell(column, RECT{x, bounds.top, x + width, bounds.bottom}, list_view3::kCellInset, list_view3::kCellMargin);
        x += width;
    }
    // The loop stops one past the last column: with 4 columns it ends at 4 and stores 3.
    m_nLastColumn = column - 1;
    if ((state & LVIS_FOCUSED) && focused) dc->DrawFocusRect(cellMode ? &cell : &area);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    dc->SetBkMode(oldMode);
}

// A column whose kind was not set, or a negative one, has no editor.
short CListView3::GetColumnEditKind(int column) const
{
    return column >= 0 && column < static_cast<int>(m_editKinds.size()) ? m_editKinds[static_cast<std::size_t>(column)]
                                                                       : static_cast<short>(CellEditNone);
}

// Returns the former kind. The table grows to reach the column, and columns skipped on the way get
// kind 0.
short CListView3::SetColumnEditKind(int column, short kind)
{
    if (column < 0) return CellEditNone;
    if (column >= static_cast<int>(m_editKinds.size())) m_editKinds.resize(static_cast<std::size_t>(column) + 1, 0);
    const short before = m_editKinds[static_cast<std::size_t>(column)];
    m_editKinds[static_cast<std::size_t>(column)] = kind;
    return before;
}

// Returns the first or the last selected row, or -1 when none is selected.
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

// Makes the row the one selected and focused row and scrolls it into view. Column -2 means here
// that the focus column is kept, so this call can't set m_nFocusCol to -2.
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

// Opens the editor for a cell and returns whether it stays open. Cells that don't exist or have no
// area are refused before anything changes.
bool CListView3::BeginCellEdit(int row, int column)
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column > LastColumn()) return false;
    RECT cellRect{};
    GetCellRect(row, column, cellRect);
    if (cellRect.right <= cellRect.left || cellRect.bottom <= cellRect.top) return false;
    // The old edit is committed to column m_nFocusCol, so this must come before that field takes
    // the new column. The cell's text is read afterwards and so includes what was just committed.
    if (m_bEditing) EndCellEdit(true);
    if (m_pRetired && m_pRetired->GetSafeHwnd()) m_pRetired->DestroyWindow();
    m_pRetired.reset();
    const short kind = GetColumnEditKind(column);
    const CString text = GetItemText(row, column);
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    const CRect cell(cellRect);
    LRESULT answer = 0;
    m_nFocusCol = column;
    switch (kind) {
    case CellEditText:
    case CellEditTime: {
        std::unique_ptr<CEdit> edit;
        if (kind == CellEditText) edit = std::make_unique<CInPlaceEdit>();
        else edit = std::make_unique<CTimeEdit>();
        edit->Create(nullptr, "", style | ES_AUTOHSCROLL, cell, this, kEditorId);
        m_pEditor = std::move(edit);
        // The edit is marked as running before the focus moves and the parent is asked, so
        // handlers called from there find the state complete.
        m_bEditing = 1;
        m_nEditRow = row;
        if (kind == CellEditText && !text.IsEmpty()) m_pEditor->SetWindowText(text);
        m_pEditor->SetFocus();
        answer = SendMessage(LV3M_BEGINEDIT, reinterpret_cast<WPARAM>(m_pEditor->GetSafeHwnd()), Cell(row, column));
        // The parent may have filled the time box itself; the cell's text goes in just for the
        // answer 0.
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
        // The height given to a combo box includes its dropped list: a cell 20 high gives 100.
        combo->Create(nullptr, "", style | WS_VSCROLL | WS_TABSTOP | CBS_SORT |
                                       (kind == CellEditDropList ? CBS_DROPDOWNLIST : CBS_DROPDOWN),
                      CRect(cell.left, cell.top, cell.right, cell.bottom + 4 * cell.Height()), this, kEditorId);
        m_pEditor = std::move(combo);
        m_bEditing = 1;
        m_nEditRow = row;
        answer = SendMessage(LV3M_FILLCOMBO, reinterpret_cast<WPARAM>(m_pEditor->GetSafeHwnd()), Cell(row, column));
        // The parent has filled the list by now. A cell text it doesn't contain is added, so that
        // the current value can be selected.
        if (answer != -1) {
            auto* box = static_cast<CInPlaceCombo*>(m_pEditor.get());
            box->SetFocus();
            int at = box->FindString(-1, text);
            if (at < 0 && !text.IsEmpty()) at = box->AddString(text);
            box->SetCurSel(at);
            // The edit field gets the cell's exact text, whichever entry was selected above.
            if (kind == CellEditDropDown) box->SetWindowText(text);
        }
        break;
    }
    // A column without an editor beeps, but the previous edit has ended and the focus column has
    // moved by then.
    default: MessageBeep(MB_ICONEXCLAMATION); return false;
    }
    // The parent refused: the editor closes and the cell keeps its text.
    if (answer == -1) {
        EndCellEdit(false);
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    // The front end shows the editor over its cell.
    NotifyObserver(WNDCHANGE_ITEMS);
    return true;
}

// Closes the editor, with commit after writing its text to the cell. Does nothing when no edit is
// running, so callers need not check first.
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
        // An unchanged text causes no message. A changed one is put in the list before the parent
        // is asked, so the handler can read it there; the answer -1 brings the old text back.
        if (text != old) {
            SetItemText(row, column, text);
            if (SendMessage(LV3M_CELLCHANGED, reinterpret_cast<WPARAM>(m_pEditor->GetSafeHwnd()), Cell(row, column)) == -1) {
                MessageBeep(MB_ICONEXCLAMATION);
                SetItemText(row, column, old);
            }
        }
    }
    // The editor may be ending the edit from one of its own messages (Tab, Enter, Escape): its
    // window goes now, the object after that message.
    if (m_pEditor && m_pEditor->GetSafeHwnd()) {
        // The list takes the focus first, since destroying a window that holds it would leave the
        // focus nowhere.
        if (CWnd::GetFocus() == m_pEditor.get()) SetFocus();
        m_pEditor->DestroyWindow();
    }
    // The retired object is freed by the next BeginCellEdit or with the list.
    m_pRetired = std::move(m_pEditor);
    m_bEditing = 0;
    m_nEditRow = -1;
    NotifyObserver(WNDCHANGE_ITEMS);
    RepaintFocus();
}

// Moves the open editor onto its cell after rows have shifted.
void CListView3::PlaceEditor()
{
    if (!m_bEditing || !m_pEditor || !m_pEditor->GetSafeHwnd()) return;
    RECT r{};
    GetCellRect(m_nEditRow, m_nFocusCol, r);
    // A combo box reaches four rows further down.
    const int rows = GetColumnEditKind(m_nFocusCol) < 0 ? 5 : 1;
    m_pEditor->MoveWindow(r.left, r.top, r.right - r.left, rows * (r.bottom - r.top));
}

// Loads the cell's text into the open editor again, replacing what was typed, without a message to
// the parent. In a drop list a text that isn't found clears the selection.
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

// Returns true when the key is used up. Enter and Escape act but return false, so OnKeyDown passes
// them on to the default handling too.
bool CListView3::OnListKey(UINT key, bool shift)
{
    const int rows = GetItemCount();
    switch (key) {
    case VK_TAB: {
        // The edit ends before the focus column changes, because the commit goes to that column.
        EndCellEdit(true);
        if (rows == 0) return true;
        if (shift) {
            if (m_nFocusCol <= -1) {
                const int first = FindSelectedRow(true);
                // Shift+Tab from the whole row goes to the last cell of the row above, wrapping
                // round: with 5 rows, row 0 leads to (0 - 1 + 5) % 5 = 4. Without a selection or a
                // focus column it starts at the last row.
                const int row = first < 0 || m_nFocusCol == -2 ? rows - 1 : (first - 1 + rows) % rows;
                SelectRow(row, LastColumn());
            } else {
                --m_nFocusCol;
            }
        } else {
            if (m_nFocusCol + 1 > LastColumn()) {
                const int last = FindSelectedRow(false);
                // Past the last column Tab goes to the next row as a whole, and from the last row
                // back to row 0.
                SelectRow(last < 0 ? 0 : (last + 1) % rows, -1);
            } else {
                ++m_nFocusCol;
                // Of several selected rows only the last stays selected.
                if (const int last = FindSelectedRow(false); last >= 0) SelectRow(last, -2);
            }
        }
        ScrollToFocusCell(false);
        RepaintFocus();
        return true;
    }
    case VK_RETURN:
        SetFocus();
        // Enter commits a running edit, or else opens one on the focused cell of the first
        // selected row.
        if (m_bEditing) EndCellEdit(true);
        else if (m_nFocusCol >= 0 && FindSelectedRow(true) >= 0) BeginCellEdit(FindSelectedRow(true), m_nFocusCol);
        return false;
    case VK_ESCAPE:
        SetFocus();
        EndCellEdit(false);
        return false;
    case VK_LEFT:
    case VK_RIGHT:
        if (m_bEditing) return true;
        // Left and Right run in a ring through the whole row (-1) and the columns. With a last
        // column of 3, Left from -1 gives 3 and Right from 3 gives -1.
        if (key == VK_LEFT) m_nFocusCol = m_nFocusCol <= -1 ? LastColumn() : m_nFocusCol - 1;
        else m_nFocusCol = m_nFocusCol + 1 > LastColumn() ? -1 : m_nFocusCol + 1;
        ScrollToFocusCell(false);
        RepaintFocus();
        return true;
    case VK_UP:
    case VK_DOWN: {
        if (m_bEditing || rows == 0) return true;
        const int first = FindSelectedRow(true), last = FindSelectedRow(false);
        // Up and Down stop at the ends instead of wrapping. Up counts from the first selected row
        // and Down from the last, and several selected rows shrink to one.
        const int row = key == VK_UP ? (first < 0 ? rows - 1 : std::max(first - 1, 0))
                                     : (last < 0 ? 0 : std::min(last + 1, rows - 1));
        SelectRow(row, -2);
        return true;
    }
    default: return false;
    }
}

void CListView3::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // GetKeyState is negative while the key is held down.
    if (OnListKey(key, GetKeyState(VK_SHIFT) < 0)) return;
    DefWindowProc(WM_KEYDOWN, key, MAKELPARAM(static_cast<WORD>(repeat), static_cast<WORD>(flags)));
}

void CListView3::OnLButtonDown(UINT flags, CPoint point)
{
    const int row = HitTest(point);
    if (row < 0) {
        m_nFocusCol = -2;
        DefWindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return;
    }
    const int column = HitTestColumn(point.x, point.y);
    // A click on the cell that already has the focus, in a selected row, starts editing.
    if ((GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) && column == m_nFocusCol && column >= 0) {
        BeginCellEdit(row, column);
        return;
    }
    // Committing comes first, because EndCellEdit still needs the old focus column. With Shift or
    // Ctrl the focus then goes to the whole row.
    EndCellEdit(true);
    m_nFocusCol = (flags & (MK_SHIFT | MK_CONTROL)) && column != -1 ? -1 : column;
    // The list's own click: the row is selected (Shift or Ctrl: its selection toggles).
    UserSelect(row, (flags & (MK_SHIFT | MK_CONTROL)) != 0);
    RepaintFocus();
}

// Opens the editor without the cell having had the focus before. With Shift or Ctrl it just moves
// the focus to the whole row.
void CListView3::OnLButtonDblClk(UINT flags, CPoint point)
{
    const int row = HitTest(point);
    const int column = row < 0 ? -2 : HitTestColumn(point.x, point.y);
    if (column < 0) {
        DefWindowProc(WM_LBUTTONDBLCLK, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return;
    }
    if (flags & (MK_SHIFT | MK_CONTROL)) {
        m_nFocusCol = -1;
        return;
    }
    m_nFocusCol = column;
    BeginCellEdit(row, column);
}

// A resize commits the running edit instead of moving its editor along.
void CListView3::OnSize(UINT, int cx, int)
{
    m_nClientWidth = cx;
    EndCellEdit(true);
}

void CListView3::OnSetFocus(CWnd* old)
{
    // The default handling runs first; the repaint then shows the highlight that depends on the
    // focus.
    DefWindowProc(WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->GetSafeHwnd() : nullptr), 0);
    if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT && m_bFullRow) RepaintFocus();
}

void CListView3::OnKillFocus(CWnd* next)
{
    DefWindowProc(WM_KILLFOCUS, reinterpret_cast<WPARAM>(next ? next->GetSafeHwnd() : nullptr), 0);
    // The focus going to the editor leaves the row as it is.
    if (next && next->GetParent() == this) return;
    if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT && m_bFullRow) RepaintFocus();
}

// Keeps the edited row in step with the list. When row 5 is edited, deleting row 2 makes it 4 and
// inserting at 5 makes it 6. Deleting the edited row, or all rows, drops the edit without writing
// it back.
bool CListView3::OnReflectedNotify(UINT code, NMLISTVIEW& nm)
{
    if (!m_bEditing) return false;
    switch (code) {
    case LVN_DELETEALLITEMS: EndCellEdit(false); break;
    case LVN_DELETEITEM:
        if (nm.iItem == m_nEditRow) {
            EndCellEdit(false);
        } else if (nm.iItem < m_nEditRow) {
            // The row goes after this notice: the editor moves up onto its cell's new place.
            --m_nEditRow;
            PlaceEditor();
            RepaintFocus();
        }
        break;
    case LVN_INSERTITEM:
        // The row is in the list already.
        if (nm.iItem <= m_nEditRow) {
            ++m_nEditRow;
            PlaceEditor();
        }
        break;
    // The text is committed to its row before a click on a header can lead to another order.
    case LVN_COLUMNCLICK: EndCellEdit(true); break;
    default: break;
    }
    return false;
}

// Text 0 stands for failed memory, which has a fixed message instead of a resource string.
void CListView3::ClipboardFailure(UINT text)
{
    AfxMessageBox(text ? LoadStr(text) : "Unable to get Global Memory", MB_OK);
}

// Copies the selected entry of an open drop list, or the focused cell when nothing is edited. Each
// failure after opening closes the clipboard before the message box appears, so it isn't held
// while the box waits.
void CListView3::OnEditCopy()
{
    CString text;
    if (m_bEditing && m_pEditor) {
        if (GetColumnEditKind(m_nFocusCol) == CellEditDropList) {
            auto* box = static_cast<CComboBox*>(m_pEditor.get());
            if (const int at = box->GetCurSel(); at >= 0) box->GetLBText(at, text);
        } else {
            // The editor copies its own selection.
            m_pEditor->SendMessage(WM_COPY);
            return;
        }
    } else {
        const int row = FindSelectedRow(true);
        if (row < 0 || m_nFocusCol < 0) return;
        text = GetItemText(row, m_nFocusCol);
    }
    if (!OpenClipboard(GetSafeHwnd())) {
        ClipboardFailure(kNoClipboard);
        return;
    }
    if (!EmptyClipboard()) {
        CloseClipboard();
        ClipboardFailure(kCannotEmpty);
        return;
    }
    // One byte more for the terminating null that CF_TEXT requires.
    const std::size_t size = static_cast<std::size_t>(text.GetLength()) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = block ? GlobalLock(block) : nullptr;
    if (!bytes) {
        if (block) GlobalFree(block);
        CloseClipboard();
        ClipboardFailure(0);
        return;
    }
    std::memcpy(bytes, text.GetString(), size);
    GlobalUnlock(block);
    // Once accepted, the block belongs to the system and must not be freed here; a refused one is
    // still ours.
    if (!SetClipboardData(CF_TEXT, block)) {
        GlobalFree(block);
        CloseClipboard();
        ClipboardFailure(kNotAccepted);
        return;
    }
    CloseClipboard();
}

void CListView3::OnEditPaste()
{
    if (!OpenClipboard(GetSafeHwnd())) {
        ClipboardFailure(kNoClipboard);
        return;
    }
    // The text is copied out before the clipboard closes, because the block belongs to the
    // clipboard.
    std::string clip;
    bool found = false;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
            const std::size_t size = GlobalSize(block);
            // The block's size bounds the search, in case the text has no terminating null.
            clip.assign(bytes, strnlen(bytes, size));
            found = true;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    if (!found) {
        ClipboardFailure(kNoText);
        return;
    }
    const int row = FindSelectedRow(true);
    if (row < 0 || m_nFocusCol < 0) return;
    const short kind = GetColumnEditKind(m_nFocusCol);
    // A time cell is opened for editing first, with everything selected so that the paste replaces
    // the old value.
    if (kind == CellEditTime && !m_bEditing && BeginCellEdit(row, m_nFocusCol)) {
        auto* box = static_cast<CEdit*>(m_pEditor.get());
        box->SetSel(0, -1);
    }
    if (!m_bEditing) {
        const CString old = GetItemText(row, m_nFocusCol);
        SetItemText(row, m_nFocusCol, clip.c_str());
        // Without an editor the text goes straight into the cell, and the parent gets 0 in place
        // of the editor's window. As in EndCellEdit, -1 undoes the change.
        if (old != CString(clip.c_str()) && SendMessage(LV3M_CELLCHANGED, 0, Cell(row, m_nFocusCol)) == -1) {
            MessageBeep(MB_ICONEXCLAMATION);
            SetItemText(row, m_nFocusCol, old);
        }
        RepaintFocus();
        return;
    }
    if (kind == CellEditDropList) {
        auto* box = static_cast<CComboBox*>(m_pEditor.get());
        // A drop list accepts just what it can find among its entries; otherwise the selection
        // stays.
        const int at = box->FindString(-1, clip.c_str());
        if (at < 0) MessageBeep(MB_ICONEXCLAMATION);
        else box->SetCurSel(at);
        return;
    }
    if (kind == CellEditTime) {
        auto* box = static_cast<CTimeEdit*>(m_pEditor.get());
        // The kind and the value are saved before the paste, so that a text that can't be parsed
        // leaves the box as it was, be it a time or a span.
        const bool span = box->IsSpan() != 0;
        const CTimePlus time = box->GetTime();
        const CTimeSpanPlus length = box->GetSpan();
        box->PasteAndParse();
        if (!box->IsValid()) {
            if (span) box->SetSpan(length);
            else box->SetTime(time);
        }
        return;
    }
    m_pEditor->SendMessage(WM_PASTE);
}

void CListView3::OnUpdateEditCopy(CCmdUI* ui) { ui->Enable(FindSelectedRow(true) >= 0 && m_nFocusCol >= 0); }

void CListView3::OnUpdateEditPaste(CCmdUI* ui)
{
    ui->Enable(FindSelectedRow(true) >= 0 && m_nFocusCol >= 0 && IsClipboardFormatAvailable(CF_TEXT));
}

// Cut needs the whole row focused (-1) where Copy and Paste need a cell, so it isn't enabled
// together with them.
void CListView3::OnUpdateEditCut(CCmdUI* ui) { ui->Enable(FindSelectedRow(true) >= 0 && m_nFocusCol == -1); }
