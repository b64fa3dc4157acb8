// The grid core: cells, styles, the current cell, selection, sorting and the user's mouse and keys.
#include "base/gridctl/CGXGridCore.h"

#include "platform/gdi/SysColor.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>
#include <strings.h>

namespace gridctl_core {
// State shared by the whole process; the grids keep none of it.
struct InitState {
    bool initialized = false;
    UINT version = 0;
};
// A static inside the function is built on first use, so calls made while other globals are being
// constructed find it ready.
InitState& Init()
{
    static InitState state;
    return state;
}
} // namespace gridctl_core

// The first call wins: a later one returns early and its version is ignored.
void GXInit(UINT version, void*, void*)
{
    auto& s = gridctl_core::Init();
    if (s.initialized) return;
    s.initialized = true;
    s.version = version;
}

bool GXIsInitialized() { return gridctl_core::Init().initialized; }

// Starts with no data rows or columns, only header row 0 and header column 0. The standard style
// is the last layer under each cell, so it sets the attributes that have to be present when a cell
// gives none of its own.
CGXGridCore::CGXGridCore()
{
    CGXFont standardFont;
    standardFont.SetFaceName("MS Sans Serif");
    standardFont.SetSize(8);
    standardFont.SetWeight(400);
    m_standard.SetValue(CString());
    m_standard.SetControl(GX_IDS_CTRL_EDIT).SetReadOnly(false).SetEnabled(true)
        .SetHorizontalAlignment(DT_LEFT).SetVerticalAlignment(DT_VCENTER)
        .SetInterior(GXSYSCOLOR(COLOR_WINDOW)).SetTextColor(GXSYSCOLOR(COLOR_WINDOWTEXT))
        .SetFont(standardFont);
    CGXFont headerFont;
    headerFont.SetWeight(700);
    CGXStyle header;
    header.SetControl(GX_IDS_CTRL_HEADER).SetInterior(GXSYSCOLOR(COLOR_BTNFACE))
        .SetTextColor(GXSYSCOLOR(COLOR_BTNTEXT)).SetHorizontalAlignment(DT_CENTER)
        .SetFont(headerFont);
    m_rowHeader = header;
    m_colHeader = header;
    // The cell table holds one row and one column more than m_nRows and m_nCols, because index 0
    // is the header. Code that resizes it has to keep this.
    m_cells.assign(1, std::vector<CGXStyle>(1));
    m_colWidths.assign(1, 40);
    m_hidden.assign(1, false);
    // -1 stands for the default size, for heights here and for widths in columns added later.
    m_rowHeights.assign(1, -1);
    MakeStandardControls();
}

CGXGridCore::~CGXGridCore() = default;

// Puts one control object under each standard id. It serves all cells with that id, which is why
// callers bind it with Init before relying on its row, column or text.
void CGXGridCore::MakeStandardControls()
{
    m_controls[GX_IDS_CTRL_STATIC] = std::make_unique<CGXStatic>(this);
    m_controls[GX_IDS_CTRL_HEADER] = std::make_unique<CGXStatic>(this);
    m_controls[GX_IDS_CTRL_CHECKBOX] = std::make_unique<CGXCheckBox>(this);
    auto edit = std::make_unique<CGXEditControl>(this, false);
    // The window id equals the control id, so the two kinds of edit differ in their notifications.
    edit->SetWindowId(GX_IDS_CTRL_EDIT);
    m_controls[GX_IDS_CTRL_EDIT] = std::move(edit);
    auto scroll = std::make_unique<CGXEditControl>(this, true);
    scroll->SetWindowId(GX_IDS_CTRL_SCROLLEDIT);
    m_controls[GX_IDS_CTRL_SCROLLEDIT] = std::move(scroll);
    for (WORD id : {GX_IDS_CTRL_DROPDOWNLIST, GX_IDS_CTRL_MFCDROPDOWNLIST}) {
        auto combo = std::make_unique<CGXComboBoxWnd>(this);
        combo->Create(CBS_DROPDOWNLIST | WS_VSCROLL, id);
        m_controls[id] = std::move(combo);
    }
}

// Creates the windows of controls registered so far; those registered later get theirs in
// RegisterControl. Without a grid window the controls go on working without windows.
void CGXGridCore::Initialize()
{
    if (CWnd* wnd = GridWnd())
        for (auto& [id, control] : m_controls) control->CreateWindowIn(wnd);
    m_bInitialized = true;
    Changed(gxChangeLayout | gxChangeCells);
}

void CGXGridCore::Changed(UINT changes)
{
    // While updates are locked the change bits are gathered, and LockUpdate(false) reports them in
    // one call.
    if (m_bLockUpdate) {
        m_nPendingChanges |= changes;
        return;
    }
    GridChanged(changes);
}

// ---- Rows and columns

CGXStyle* CGXGridCore::CellAt(ROWCOL row, ROWCOL col)
{
    // Both limits are inclusive, since row 0 and column 0 are headers: with 5 rows the valid
    // indexes are 0 to 5.
    if (row > m_nRows || col > m_nCols) return nullptr;
    return &m_cells[row][col];
}

const CGXStyle* CGXGridCore::CellAt(ROWCOL row, ROWCOL col) const
{
    if (row > m_nRows || col > m_nCols) return nullptr;
    return &m_cells[row][col];
}

// Rows are added or taken at the end: going from 5 to 3 removes rows 4 and 5, going from 3 to 5
// inserts two at row 4.
bool CGXGridCore::SetRowCount(ROWCOL rows)
{
    if (rows == m_nRows) return true;
    if (rows < m_nRows) return RemoveRows(rows + 1, m_nRows);
    return InsertRows(m_nRows + 1, rows - m_nRows);
}

bool CGXGridCore::SetColCount(ROWCOL cols)
{
    // A current cell beyond the new last column is given up without storing its text. The control
    // is fetched first, because the lookup needs the current position and the cell's style.
    if (cols < m_nCols && HasCurrentCell() && m_nCurCol > cols) {
        if (CGXControl* c = GetCurrentCellControl()) c->SetActive(false);
        m_nCurRow = m_nCurCol = GX_INVALID;
    }
    for (auto& row : m_cells) row.resize(cols + 1);
    m_colWidths.resize(cols + 1, -1);
    m_hidden.resize(cols + 1, false);
    m_nCols = cols;
    // A covered range that reaches past the last column is dropped whole, not trimmed, so no range
    // points outside the table.
    std::erase_if(m_covered, [cols](const CGXRange& r) { return r.right > cols; });
    m_param.GetRangeList().RemoveAll();
    if (m_nLeftCol > std::max<ROWCOL>(1, cols)) m_nLeftCol = std::max<ROWCOL>(1, cols);
    Changed(gxChangeLayout | gxChangeCells);
    return true;
}

bool CGXGridCore::InsertRows(ROWCOL row, ROWCOL count)
{
    // Rows can go in front of any data row or after the last one, but not above the header. A
    // count of 0 is a success that changes nothing, whatever the row.
    if (row < 1 || row > m_nRows + 1 || count == 0) return count == 0;
    m_cells.insert(m_cells.begin() + static_cast<std::ptrdiff_t>(row), count, std::vector<CGXStyle>(m_nCols + 1));
    m_rowHeights.insert(m_rowHeights.begin() + static_cast<std::ptrdiff_t>(row), count, -1);
    m_nRows += count;
    // Ranges starting at or below the new rows move with their cells: inserting 2 rows at row 3
    // turns a range over rows 4 to 5 into 6 to 7.
    for (CGXRange& r : m_covered)
        if (r.top >= row) {
            r.top += count;
            r.bottom += count;
        }
    // The current cell stays with its data. Its control has to be bound again, because Store
    // writes to the row the control remembers.
    if (HasCurrentCell() && m_nCurRow >= row) {
        m_nCurRow += count;
        if (CGXControl* c = GetCurrentCellControl(); c && c->GetRow() != GX_INVALID)
            c->Init(m_nCurRow, m_nCurCol);
    }
    m_param.GetRangeList().RemoveAll();
    Changed(gxChangeLayout | gxChangeCells);
    return true;
}

// Rows below move up. The header row cannot be removed, and a range that is reversed or runs past
// the end is refused before anything changes.
bool CGXGridCore::RemoveRows(ROWCOL fromRow, ROWCOL toRow)
{
    if (fromRow < 1 || fromRow > toRow || toRow > m_nRows) return false;
    const ROWCOL count = toRow - fromRow + 1;
    // This runs before the cells are erased, since finding the control reads the style at the old
    // position. An edit in a removed row is thrown away; a current cell further down moves up, so
    // removing rows 2 to 3 turns row 5 into row 3.
    if (HasCurrentCell() && m_nCurRow >= fromRow) {
        if (m_nCurRow <= toRow) {
            if (CGXControl* c = GetCurrentCellControl()) {
                c->SetActive(false);
                c->SetModify(false);
            }
            m_nCurRow = m_nCurCol = GX_INVALID;
        } else
            m_nCurRow -= count;
    }
    m_cells.erase(m_cells.begin() + static_cast<std::ptrdiff_t>(fromRow), m_cells.begin() + static_cast<std::ptrdiff_t>(toRow) + 1);
    m_rowHeights.erase(m_rowHeights.begin() + static_cast<std::ptrdiff_t>(fromRow),
                       m_rowHeights.begin() + static_cast<std::ptrdiff_t>(toRow) + 1);
    m_nRows -= count;
    // Ranges touching a removed row go first. Those left lie wholly above or wholly below, so
    // comparing r.top is enough to decide which ones shift.
    std::erase_if(m_covered, [&](const CGXRange& r) { return r.bottom >= fromRow && r.top <= toRow; });
    for (CGXRange& r : m_covered)
        if (r.top > toRow) {
            r.top -= count;
            r.bottom -= count;
        }
    m_param.GetRangeList().RemoveAll();
    // The anchor may name a removed or shifted row, so the next Shift selection must not start
    // from it.
    m_nAnchorRow = m_nAnchorCol = GX_INVALID;
    if (m_nTopRow > LastTopRow()) m_nTopRow = LastTopRow();
    Changed(gxChangeLayout | gxChangeCells | gxChangeCurrent);
    return true;
}

// Hiding keeps the stored width, so a column shown again has its old size; GetColWidth reports 0
// in the meantime.
bool CGXGridCore::HideCols(ROWCOL fromCol, ROWCOL toCol, bool hide)
{
    if (fromCol > toCol || toCol > m_nCols) return false;
    for (ROWCOL c = fromCol; c <= toCol; ++c) m_hidden[c] = hide;
    Changed(gxChangeLayout);
    return true;
}

bool CGXGridCore::IsColHidden(ROWCOL col) const { return col <= m_nCols && m_hidden[col]; }

bool CGXGridCore::SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width)
{
    // Negative widths are refused because a stored negative value means the default width.
    if (fromCol > toCol || toCol > m_nCols || width < 0) return false;
    for (ROWCOL c = fromCol; c <= toCol; ++c) m_colWidths[c] = width;
    Changed(gxChangeLayout);
    return true;
}

int CGXGridCore::GetColWidth(ROWCOL col) const
{
    if (col > m_nCols || m_hidden[col]) return 0;
    return m_colWidths[col] < 0 ? m_nDefaultColWidth : m_colWidths[col];
}

int CGXGridCore::GetRowHeight(ROWCOL row) const
{
    if (row > m_nRows) return 0;
    return m_rowHeights[row] < 0 ? m_nDefaultRowHeight : m_rowHeights[row];
}

// An estimate from the number of characters, without measuring on a device. Size 8 gives (56 + 4)
// / 8 = 7 pixels for each character, one more from weight 700, plus 8 for the margins: "Plan"
// takes 4 * 7 + 8 = 36, or 40 in bold.
int CGXGridCore::GetTextWidth(const CString& text, const CGXStyle& style) const
{
    const CGXFont font = style.GetFont();
    const int perChar = std::max(1, (7 * font.GetSize() + 4) / 8) + (font.GetWeight() >= 700 ? 1 : 0);
    return static_cast<int>(text.GetLength()) * perChar + 8;
}

void CGXGridCore::ResizeColWidthsToFit(const CGXRange& range)
{
    CGXRange r = range;
    r.ExpandRange(m_nRows, m_nCols);
    if (!r.IsValid()) return;
    for (ROWCOL c = r.left; c <= r.right && c <= m_nCols; ++c) {
        // The narrowest result, even for a column without rows in the range. Values are measured
        // with the composed style, so inherited fonts and values count.
        int width = 10;
        for (ROWCOL row = r.top; row <= r.bottom && row <= m_nRows; ++row) {
            const CGXStyle s = LookupStyleRowCol(row, c);
            width = std::max(width, GetTextWidth(s.GetValue(), s));
        }
        m_colWidths[c] = width;
    }
    Changed(gxChangeLayout);
}

// ---- Styles

void CGXGridCore::ChangeStandardStyle(const CGXStyle& style, GXModifyType mt)
{
    m_standard.ChangeStyle(style, mt);
    Changed(gxChangeCells | gxChangeLayout);
}

void CGXGridCore::ChangeRowHeaderStyle(const CGXStyle& style, GXModifyType mt)
{
    m_rowHeader.ChangeStyle(style, mt);
    Changed(gxChangeCells);
}

void CGXGridCore::ChangeColHeaderStyle(const CGXStyle& style, GXModifyType mt)
{
    m_colHeader.ChangeStyle(style, mt);
    Changed(gxChangeCells);
}

// Builds the full style from the most specific layer to the most general: the cell, its base
// style, the row or column header style, the standard style. gxApplyNew adds only attributes not
// set so far, so changing the order would change which layer wins.
void CGXGridCore::Compose(ROWCOL row, ROWCOL col, CGXStyle& style) const
{
    CGXRange covered;
    // Each cell of a covered range takes the style of its top left cell.
    if (GetCoveredCellsRowCol(row, col, covered)) {
        row = covered.top;
        col = covered.left;
    }
    const CGXStyle* cell = CellAt(row, col);
    // A position outside the grid starts from an empty style and so ends up with the defaults.
    style = cell ? *cell : CGXStyle();
    if (style.GetIncludeBaseStyle())
        if (const CGXStyle* base = m_param.GetStylesMap().LookupStyle(style.GetBaseStyle()))
            style.ChangeStyle(*base, gxApplyNew);
    // Row 0 is tested first, so the corner cell (0,0) takes the column header style.
    if (row == 0) style.ChangeStyle(m_colHeader, gxApplyNew);
    else if (col == 0) style.ChangeStyle(m_rowHeader, gxApplyNew);
    style.ChangeStyle(m_standard, gxApplyNew);
}

void CGXGridCore::CellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int)
{
    CGXStyle composed;
    Compose(row, col, composed);
    // With gxCopy the caller's style is replaced; in the other modes it keeps its own attributes
    // and receives only the missing ones.
    style.ChangeStyle(composed, mt == gxCopy ? gxCopy : gxApplyNew);
}

CGXStyle CGXGridCore::LookupStyleRowCol(ROWCOL row, ROWCOL col)
{
    CGXStyle s;
    CellStyle(row, col, s, gxCopy, 1);
    return s;
}

// Differs from LookupStyleRowCol only in passing 0 instead of 1 as the last argument, which the
// CellStyle here does not use.
CGXStyle CGXGridCore::LookupStyleForDrawing(ROWCOL row, ROWCOL col)
{
    CGXStyle s;
    CellStyle(row, col, s, gxCopy, 0);
    return s;
}

CString CGXGridCore::GetValueRowCol(ROWCOL row, ROWCOL col)
{
    CGXRange covered;
    if (GetCoveredCellsRowCol(row, col, covered)) {
        row = covered.top;
        col = covered.left;
    }
    const CGXStyle* cell = CellAt(row, col);
    // A value stored in the cell is returned without composing a style. The full lookup is needed
    // only for a value that comes from a base, header or standard style.
    if (cell && cell->GetIncludeValue()) return cell->GetValue();
    return LookupStyleRowCol(row, col).GetValue();
}

// Reads the addressed cell itself: neither covered ranges nor inherited styles are considered.
DWORD_PTR CGXGridCore::GetItemDataRowCol(ROWCOL row, ROWCOL col) const
{
    const CGXStyle* cell = CellAt(row, col);
    return cell ? cell->GetItemData() : 0;
}

bool CGXGridCore::IsReadOnlyRowCol(ROWCOL row, ROWCOL col) { return LookupStyleRowCol(row, col).GetReadOnly(); }
bool CGXGridCore::IsEnabledRowCol(ROWCOL row, ROWCOL col) { return LookupStyleRowCol(row, col).GetEnabled(); }

CString CGXGridCore::GetToolTipTextRowCol(ROWCOL row, ROWCOL col)
{
    if (!m_bToolTips) return CString();
    return LookupStyleRowCol(row, col).GetToolTipText();
}

// Gives only the attributes stored in the cell, not the composed style. On false the caller's
// style is left unchanged.
bool CGXGridCore::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style) const
{
    const CGXStyle* cell = CellAt(row, col);
    if (!cell) return false;
    style = *cell;
    return true;
}

// Changes each cell of the range in turn. False means either that the range was not valid and
// nothing changed, or that at least one read-only cell kept its value while the rest was applied.
bool CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mt)
{
    CGXRange r = range;
    r.ExpandRange(m_nRows, m_nCols);
    if (!r.IsValid() || r.bottom > m_nRows || r.right > m_nCols) return false;
    bool refused = false;
    // Read-only cells are protected when the lock is on and the style brings a value. A style that
    // also sets read-only to false passes, so one call can unlock a cell and fill it.
    const bool guard = m_param.IsLockReadOnly() && style.GetIncludeValue() &&
                       !(style.GetIncludeReadOnly() && !style.GetReadOnly());
    CGXStyle withoutValue;
    if (guard) {
        // For protected cells: the other attributes are still applied, only the value is left out.
        withoutValue = style;
        withoutValue.SetIncludeValue(false);
    }
    for (ROWCOL row = r.top; row <= r.bottom; ++row)
        for (ROWCOL col = r.left; col <= r.right; ++col) {
            CGXStyle& cell = m_cells[row][col];
            // Uses the composed style, so a read-only attribute inherited from a base or standard
            // style protects the cell too.
            if (guard && LookupStyleRowCol(row, col).GetReadOnly()) {
                refused = true;
                cell.ChangeStyle(withoutValue, mt);
            } else
                cell.ChangeStyle(style, mt);
        }
    // The current cell's control shows the new value unless the user is changing it.
    if (HasCurrentCell() && r.IsCellInRange(m_nCurRow, m_nCurCol))
        if (CGXControl* c = GetCurrentCellControl(); c && !c->IsActive()) c->Init(m_nCurRow, m_nCurCol);
    Changed(gxChangeCells);
    return !refused;
}

// The style carries nothing but the value, and the call goes through SetStyleRange, so the
// read-only check covers the three value overloads as well.
bool CGXGridCore::SetValueRange(const CGXRange& range, LPCTSTR value)
{
    CGXStyle style;
    style.SetValue(value);
    return SetStyleRange(range, style);
}

bool CGXGridCore::SetValueRange(const CGXRange& range, long value)
{
    CGXStyle style;
    style.SetValue(value);
    return SetStyleRange(range, style);
}

bool CGXGridCore::SetValueRange(const CGXRange& range, double value)
{
    CGXStyle style;
    style.SetValue(value);
    return SetStyleRange(range, style);
}

// ---- Covered cells

bool CGXGridCore::SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right)
{
    // Existing ranges that overlap the new one are removed first, so a cell belongs to at most one
    // range and GetCoveredCellsRowCol may stop at the first match. After covering (2,2) to (3,4),
    // a call for (2,2) alone leaves no range there.
    const CGXRange range(top, left, bottom, right);
    if (!range.IsValid() || range.bottom > m_nRows || range.right > m_nCols) return false;
    // A range given again at the same corner replaces the old one; one cell alone uncovers it.
    std::erase_if(m_covered, [&](const CGXRange& r) { return r.Intersects(range); });
    if (range.GetHeight() > 1 || range.GetWidth() > 1) m_covered.push_back(range);
    Changed(gxChangeLayout | gxChangeCells);
    return true;
}

// On false the range argument is not written; CalcRectFromRowCol relies on that to keep its single
// cell.
bool CGXGridCore::GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) const
{
    for (const CGXRange& r : m_covered)
        if (r.IsCellInRange(row, col)) {
            range = r;
            return true;
        }
    return false;
}

// ---- Controls

void CGXGridCore::RegisterControl(WORD id, CGXControl* control)
{
    // The grid takes ownership of the control and deletes the one it replaces, so pointers to the
    // old control end here.
    if (!control) return;
    std::unique_ptr<CGXControl>& slot = m_controls[id];
    // Resetting the slot with the pointer it already holds would delete the control and keep a
    // dangling pointer.
    if (slot.get() == control) return;
    // The control in use by the current cell is deactivated before it is destroyed. Text being
    // edited in it is not stored.
    if (slot && GetCurrentCellControl() == slot.get()) slot->SetActive(false);
    slot.reset(control);
    if (CWnd* wnd = GridWnd(); wnd && wnd->GetSafeHwnd()) control->CreateWindowIn(wnd);
}

CGXControl* CGXGridCore::GetRegisteredControl(WORD id)
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}

CGXControl* CGXGridCore::GetControl(ROWCOL row, ROWCOL col)
{
    // An id without a registered control falls back to static text, or to the header control in
    // row 0 and column 0.
    const WORD id = LookupStyleRowCol(row, col).GetControl();
    if (CGXControl* c = GetRegisteredControl(id)) return c;
    return GetRegisteredControl(row == 0 || col == 0 ? GX_IDS_CTRL_HEADER : GX_IDS_CTRL_STATIC);
}

// ---- Current cell

bool CGXGridCore::CanBeCurrent(ROWCOL row, ROWCOL col)
{
    // Header cells are not excluded here; the key movement keeps to rows and columns from 1 by
    // itself.
    if (row > m_nRows || col > m_nCols || IsColHidden(col)) return false;
    return IsEnabledRowCol(row, col);
}

// Both outputs are written even when the result is false, and then hold the position of no cell.
bool CGXGridCore::GetCurrentCell(ROWCOL& row, ROWCOL& col) const
{
    row = m_nCurRow;
    col = m_nCurCol;
    return HasCurrentCell();
}

bool CGXGridCore::GetCurrentCell(ROWCOL* row, ROWCOL* col) const
{
    if (row) *row = m_nCurRow;
    if (col) *col = m_nCurCol;
    return HasCurrentCell();
}

CGXControl* CGXGridCore::GetCurrentCellControl()
{
    if (!HasCurrentCell()) return nullptr;
    // Looked up anew on each call, so it follows a change of the cell's control id.
    return GetControl(m_nCurRow, m_nCurCol);
}

bool CGXGridCore::IsActiveCurrentCell()
{
    CGXControl* c = GetCurrentCellControl();
    return c && c->IsActive();
}

// Makes no checks: SetCurrentCell has already ended the old edit and tested the target. The
// control is bound before OnMovedCurrentCell runs, so that call finds it loaded with the new cell.
void CGXGridCore::MoveCurrentTo(ROWCOL row, ROWCOL col)
{
    m_nCurRow = row;
    m_nCurCol = col;
    if (CGXControl* c = GetControl(row, col)) c->Init(row, col);
    ScrollCellInView(row, col);
    Changed(gxChangeCurrent);
    OnMovedCurrentCell(row, col);
}

bool CGXGridCore::SetCurrentCell(ROWCOL row, ROWCOL col)
{
    CGXRange covered;
    // A covered range has one current cell, its top left one, whichever part was addressed.
    if (GetCoveredCellsRowCol(row, col, covered)) {
        row = covered.top;
        col = covered.left;
    }
    if (!CanBeCurrent(row, col)) return false;
    // Staying in place succeeds without ending an edit in progress.
    if (row == m_nCurRow && col == m_nCurCol) return true;
    // When the edited cell refuses to be left, the current cell does not change.
    if (!TransferCurrentCell(true)) return false;
    MoveCurrentTo(row, col);
    return true;
}

// The single way into the active state. Cells that cannot be typed into, are read-only or are
// disabled are refused before the program is asked through OnStartEditing.
bool CGXGridCore::StartEditing()
{
    CGXControl* c = GetCurrentCellControl();
    if (!c) return false;
    if (c->IsActive()) return true;
    if (!c->IsEditable()) return false;
    const CGXStyle style = LookupStyleRowCol(m_nCurRow, m_nCurCol);
    if (style.GetReadOnly() || !style.GetEnabled()) return false;
    if (!OnStartEditing(m_nCurRow, m_nCurCol)) return false;
    // The edit starts from the stored value, since the shared control may have been bound to
    // another cell in the meantime.
    c->Init(m_nCurRow, m_nCurCol);
    c->SetActive(true);
    Changed(gxChangeCurrent);
    return true;
}

// Ends the edit of the current cell, storing the text with true and discarding it with false.
// Without an active edit it succeeds at once. False means the cell is still active, so callers
// about to move, select or sort have to stop.
bool CGXGridCore::TransferCurrentCell(bool saveAndValidate)
{
    CGXControl* c = GetCurrentCellControl();
    if (!c || !c->IsActive()) return true;
    if (!c->CanDeactivate()) return false;
    const ROWCOL row = m_nCurRow;
    const ROWCOL col = m_nCurCol;
    if (saveAndValidate) {
        // An unchanged cell is neither validated nor stored, so merely visiting it cannot be
        // refused by validation.
        if (c->GetModify()) {
            // Cleared before each validation. If it is still false after a refusal, no message was
            // shown and the beep stands in for it.
            m_bValidationShown = false;
            if (!ValidateCell(row, col)) {
                if (m_bValidationMessages && !m_bValidationShown) Beep();
                // The refused cell may have been scrolled out, so it is brought back for
                // correction.
                ScrollCellInView(row, col);
                return false;
            }
            c->Store();
        }
    } else
        c->Refresh();
    // A refusal counts only when saving; a cancelled edit ends regardless. A changed text has
    // already been passed to Store by now.
    if (!OnEndEditing(row, col) && saveAndValidate) return false;
    c->SetModify(false);
    c->SetActive(false);
    // Loads the cell again once the control is inactive, so it holds what the cell really
    // contains.
    c->Init(row, col);
    Changed(gxChangeCurrent | gxChangeCells);
    return true;
}

void CGXGridCore::RefreshCurrentCell()
{
    if (CGXControl* c = GetCurrentCellControl()) {
        c->Refresh();
        Changed(gxChangeCurrent);
    }
}

// ---- Scrolling and geometry

ROWCOL CGXGridCore::VisibleRows() const
{
    const CRect client = GetGridRect();
    const int h = client.Height() - GetRowHeight(0);
    // Counts rows of the default height below the header, and at least one: 200 pixels with a 20
    // pixel header and 20 pixel rows give 9.
    return static_cast<ROWCOL>(std::max(1, h / std::max(1, m_nDefaultRowHeight)));
}

ROWCOL CGXGridCore::LastTopRow() const
{
    // The last rows fill the view: scrolling stops once the last row shows.
    const ROWCOL visible = VisibleRows();
    // With 100 rows and 9 visible this is 92, so rows 92 to 100 fill the view. A grid that fits
    // completely stays at row 1.
    return m_nRows > visible ? m_nRows - visible + 1 : 1;
}

bool CGXGridCore::SetTopRow(ROWCOL row)
{
    // Any row is accepted and brought into range. The result tells whether the view really moved,
    // and OnScrolled runs only then.
    row = std::clamp<ROWCOL>(row, 1, LastTopRow());
    if (row == m_nTopRow) return false;
    m_nTopRow = row;
    Changed(gxChangeLayout);
    OnScrolled(true);
    return true;
}

bool CGXGridCore::SetLeftCol(ROWCOL col)
{
    // Unlike rows, columns may scroll until the last one stands at the left edge.
    col = std::clamp<ROWCOL>(col, 1, std::max<ROWCOL>(1, m_nCols));
    if (col == m_nLeftCol) return false;
    m_nLeftCol = col;
    Changed(gxChangeLayout);
    OnScrolled(false);
    return true;
}

void CGXGridCore::ScrollCellInView(ROWCOL row, ROWCOL col)
{
    if (row >= 1 && row <= m_nRows) {
        const ROWCOL visible = VisibleRows();
        // Scrolls just far enough: with top row 1 and 9 visible rows, going to row 12 makes 4 the
        // top row, showing 4 to 12. Header cells need no scrolling on their axis.
        if (row < m_nTopRow) SetTopRow(row);
        else if (row >= m_nTopRow + visible) SetTopRow(row - visible + 1);
    }
    if (col >= 1 && col <= m_nCols) {
        if (col < m_nLeftCol) SetLeftCol(col);
        else {
            const int width = GetGridRect().Width() - GetColWidth(0);
            int used = 0;
            for (ROWCOL c = m_nLeftCol; c <= col; ++c) used += GetColWidth(c);
            // Drops columns at the left until the target fits. With 100 pixels and columns 40
            // wide, columns 1 to 3 need 120, so column 1 goes and 80 remain. The test left < col
            // ends the loop when the target alone is too wide; it then becomes the leftmost
            // column.
            ROWCOL left = m_nLeftCol;
            while (used > width && left < col) used -= GetColWidth(left++);
            SetLeftCol(left);
        }
    }
}

void CGXGridCore::DoScroll(bool vertical, UINT code, int position)
{
    const ROWCOL first = vertical ? m_nTopRow : m_nLeftCol;
    const ROWCOL count = vertical ? m_nRows : m_nCols;
    const long page = vertical ? static_cast<long>(VisibleRows()) : 1;
    // Signed, so a step up from row 1 gives 0 and is clamped, where an unsigned value would wrap
    // to a huge row.
    long target = static_cast<long>(first);
    switch (code) {
    case SB_LINEUP: target -= 1; break;
    case SB_LINEDOWN: target += 1; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    case SB_THUMBPOSITION:
    // Thumb positions count from 0, rows and columns from 1.
    case SB_THUMBTRACK: target = position + 1; break;
    case SB_TOP: target = 1; break;
    case SB_BOTTOM: target = static_cast<long>(count); break;
    default: return;
    }
    // For rows the end is the last useful top row, so SB_BOTTOM stops with a full view.
    target = std::clamp<long>(target, 1, std::max<long>(1, static_cast<long>(vertical ? LastTopRow() : count)));
    if (vertical) SetTopRow(static_cast<ROWCOL>(target));
    else SetLeftCol(static_cast<ROWCOL>(target));
}

// Positions of cells scrolled out are worked out too, and may be negative. With a 40 pixel header,
// columns 50 wide and column 3 leftmost, column 4 starts at 90 and column 1 at 40 - 100 = -60.
// Covered ranges that begin outside the view depend on this.
CPoint CGXGridCore::CellOrigin(ROWCOL row, ROWCOL col) const
{
    // Column 0 and row 0 stay in place; the others scroll.
    int x = 0;
    if (col > 0) {
        x = GetColWidth(0);
        if (col >= m_nLeftCol)
            for (ROWCOL c = m_nLeftCol; c < col; ++c) x += GetColWidth(c);
        else
            for (ROWCOL c = col; c < m_nLeftCol; ++c) x -= GetColWidth(c);
    }
    int y = 0;
    if (row > 0) {
        y = GetRowHeight(0);
        if (row >= m_nTopRow)
            for (ROWCOL r = m_nTopRow; r < row; ++r) y += GetRowHeight(r);
        else
            for (ROWCOL r = row; r < m_nTopRow; ++r) y -= GetRowHeight(r);
    }
    return CPoint(x, y);
}

CRect CGXGridCore::CalcRectFromRowCol(ROWCOL row, ROWCOL col)
{
    if (row > m_nRows || col > m_nCols) return CRect();
    // Starts as the single cell and grows only if the cell is covered. The rectangle then spans
    // the whole range, including parts scrolled out; hidden columns add no width.
    CGXRange range(row, col);
    GetCoveredCellsRowCol(row, col, range);
    const CPoint a = CellOrigin(range.top, range.left);
    int w = 0;
    for (ROWCOL c = range.left; c <= range.right; ++c) w += GetColWidth(c);
    int h = 0;
    for (ROWCOL r = range.top; r <= range.bottom; ++r) h += GetRowHeight(r);
    return CRect(a.x, a.y, a.x + w, a.y + h);
}

// Finds the cell by adding up sizes from the headers, which do not scroll, and then from the first
// visible row and column. A point past the last row or column hits nothing. Inside a covered range
// the answer is its top left cell.
bool CGXGridCore::HitTest(CPoint pt, ROWCOL& row, ROWCOL& col)
{
    if (pt.x < 0 || pt.y < 0) return false;
    row = GX_INVALID;
    col = GX_INVALID;
    int y = GetRowHeight(0);
    if (pt.y < y) row = 0;
    else
        for (ROWCOL r = m_nTopRow; r <= m_nRows; ++r) {
            y += GetRowHeight(r);
            if (pt.y < y) {
                row = r;
                break;
            }
        }
    int x = GetColWidth(0);
    if (pt.x < x) col = 0;
    else
        for (ROWCOL c = m_nLeftCol; c <= m_nCols; ++c) {
            x += GetColWidth(c);
            if (pt.x < x) {
                col = c;
                break;
            }
        }
    if (row == GX_INVALID || col == GX_INVALID) return false;
    CGXRange covered;
    if (GetCoveredCellsRowCol(row, col, covered)) {
        row = covered.top;
        col = covered.left;
    }
    return true;
}

// ---- Selection

void CGXGridCore::SetSelectionRange(const CGXRange& range, bool replaceLast)
{
    // A drag or a Shift selection replaces the last range, so ranges added earlier with Ctrl stay.
    // OnChangedSelection is left to the caller, which knows whether a drag is under way.
    CGXRangeList& list = m_param.GetRangeList();
    if (replaceLast && !list.IsEmpty())
        list.GetAt(list.GetCount() - 1) = range;
    else
        list.Add(range);
    Changed(gxChangeCurrent);
}

void CGXGridCore::SelectRange(const CGXRange& range, bool select)
{
    CGXRange r = range;
    r.ExpandRange(m_nRows, m_nCols);
    if (!r.IsValid()) return;
    CGXRangeList& list = m_param.GetRangeList();
    // Deselecting removes whole each range that touches the given one, without splitting it. That
    // loop runs from the end because a removal shifts the later indexes.
    if (select)
        list.Add(r);
    else
        for (int i = list.GetCount() - 1; i >= 0; --i)
            if (list.GetAt(i).Intersects(r)) list.RemoveAt(i);
    Changed(gxChangeCurrent);
    OnChangedSelection(&r, false, false);
}

void CGXGridCore::ClearSelection()
{
    CGXRangeList& list = m_param.GetRangeList();
    // Nothing selected means nothing to report, so repeated calls do not notify the program.
    if (list.IsEmpty()) return;
    list.RemoveAll();
    Changed(gxChangeCurrent);
    OnChangedSelection(nullptr, false, false);
}

bool CGXGridCore::IsSelectedRowCol(ROWCOL row, ROWCOL col) const
{
    return m_param.GetRangeList().IsCellInList(row, col);
}

bool CGXGridCore::GetSelectedRows(CRowColArray& firstRows, CRowColArray& lastRows) const
{
    firstRows.clear();
    lastRows.clear();
    // One pair for each range, in the order they were selected, neither sorted nor merged: rows 2
    // to 3 and row 5 give first {2, 5} and last {3, 5}.
    for (const CGXRange& r : m_param.GetRangeList().Ranges()) {
        CGXRange e = r;
        e.ExpandRange(m_nRows, m_nCols);
        firstRows.push_back(e.top);
        lastRows.push_back(e.bottom);
    }
    return !firstRows.empty();
}

// ---- Mouse

bool CGXGridCore::DoLButtonDown(UINT flags, CPoint pt)
{
    // Ends the old edit, remembers the press, offers it to a control of the program's own, then
    // handles selection, and moves the current cell last. DoMouseMove and DoLButtonUp continue
    // from the members set here.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!HitTest(pt, row, col)) return false;
    SetGridFocus();
    const bool sameCell = row == m_nCurRow && col == m_nCurCol;
    // The cell being left is stored first; a refusal drops the press.
    if (!sameCell && !TransferCurrentCell(true)) return false;
    if (!IsEnabledRowCol(row, col)) return false;
    // Lets the release tell a click on the cell that was already current, which starts editing,
    // from one that only moved there.
    m_bPressOnCurrent = sameCell;
    m_bLButtonDown = true;
    m_nPressRow = row;
    m_nPressCol = col;
    if (CGXControl* c = GetControl(row, col); c && c->Kind() == gxKindOwn) {
        // A control of the program's own takes the press, bound to the pressed cell.
        if (!sameCell || !c->IsActive()) c->Init(row, col);
        if (c->LButtonDown(CalcRectFromRowCol(row, col), flags, pt)) {
            // From now until the release, mouse moves go to this control, even outside its cell.
            m_pCaptureControl = c;
            return true;
        }
    }
    const bool ctrl = (flags & MK_CONTROL) != 0;
    const bool shift = (flags & MK_SHIFT) != 0;
    const WORD sel = m_param.GetSelectionFlags();
    const bool dataCell = row > 0 && col > 0;
    if (row > 0 && col == 0 && (sel & GX_SELROW) && CanStartSelection(row, col, flags, pt)) {
        // A press on a row's header selects the whole row: with Ctrl one more row, with Shift
        // the rows from the anchor's.
        m_bSelecting = true;
        CGXRange range;
        if (shift && (sel & GX_SELSHIFT) && m_nAnchorRow != GX_INVALID) {
            range.SetRows(m_nAnchorRow, row);
            if (LimitSelection(&range, false, false)) SetSelectionRange(range, true);
        } else {
            // A new selection replaces the old one unless Ctrl is down and several ranges are
            // allowed.
            if (!(ctrl && (sel & GX_SELMULTIPLE))) m_param.GetRangeList().RemoveAll();
            m_nAnchorRow = row;
            // A row press leaves the anchor in the first data column, or in column 0 when there
            // are no data columns.
            m_nAnchorCol = std::min<ROWCOL>(1, m_nCols);
            range.SetRows(row, row);
            if (LimitSelection(&range, false, false)) SetSelectionRange(range, false);
        }
        OnChangedSelection(&range, false, false);
        // Switched off again, so moving the mouse after a header press does not drag out a cell
        // range.
        m_bSelecting = false;
        return true;
    }
    // Here m_bSelecting stays set after the press, which is what allows DoMouseMove to extend the
    // range until the button comes up.
    if (dataCell && sel != GX_SELNONE && CanStartSelection(row, col, flags, pt)) {
        m_bSelecting = true;
        if (shift && (sel & GX_SELSHIFT) && m_nAnchorRow != GX_INVALID) {
            CGXRange range(m_nAnchorRow, m_nAnchorCol, row, col);
            if (LimitSelection(&range, false, false)) SetSelectionRange(range, true);
        } else {
            if (!(ctrl && (sel & GX_SELMULTIPLE))) m_param.GetRangeList().RemoveAll();
            m_nAnchorRow = row;
            m_nAnchorCol = col;
            CGXRange range(row, col);
            if (LimitSelection(&range, false, false)) SetSelectionRange(range, false);
        }
        OnChangedSelection(m_param.GetRangeList().IsEmpty() ? nullptr : &m_param.GetRangeList().GetAt(m_param.GetRangeList().GetCount() - 1),
                           true, false);
    } else if (!ctrl && !shift && dataCell) {
        // Reached by a plain press when cell selection is off or refused: an earlier row selection
        // goes, and the anchor moves along.
        ClearSelection();
        m_nAnchorRow = row;
        m_nAnchorCol = col;
    }
    // A Shift press extends the selection and leaves the current cell where it is.
    if (!shift && !sameCell) SetCurrentCell(row, col);
    return true;
}

bool CGXGridCore::DoMouseMove(UINT flags, CPoint pt)
{
    if (m_pCaptureControl) {
        // The control gets the rectangle of the pressed cell, not of the cell under the mouse.
        m_pCaptureControl->MouseMove(CalcRectFromRowCol(m_nPressRow, m_nPressCol), flags, pt);
        return true;
    }
    if (!m_bLButtonDown || !m_bSelecting || !(flags & MK_LBUTTON)) return false;
    if (!(m_param.GetSelectionFlags() & GX_SELDRAG) || m_nAnchorRow == GX_INVALID) return true;
    ROWCOL row = 0;
    ROWCOL col = 0;
    // Over a header or outside the cells the last range is kept, and the move still counts as
    // handled.
    if (!HitTest(pt, row, col) || row == 0 || col == 0) return true;
    CGXRange range(m_nAnchorRow, m_nAnchorCol, row, col);
    if (LimitSelection(&range, true, false)) {
        SetSelectionRange(range, true);
        OnChangedSelection(&range, true, false);
    }
    return true;
}

bool CGXGridCore::DoLButtonUp(UINT flags, CPoint pt)
{
    // A release whose press was dropped or went elsewhere is not a click.
    if (!m_bLButtonDown) return false;
    m_bLButtonDown = false;
    // The flags are copied and cleared before any callback runs, so code called from here finds
    // the press finished.
    const bool wasSelecting = m_bSelecting;
    m_bSelecting = false;
    if (m_pCaptureControl) {
        CGXControl* c = m_pCaptureControl;
        // Cleared before the call, so the grid no longer holds the capture while the control
        // reacts to the release.
        m_pCaptureControl = nullptr;
        c->LButtonUp(CalcRectFromRowCol(m_nPressRow, m_nPressCol), flags, pt);
        return true;
    }
    CGXRangeList& list = m_param.GetRangeList();
    // The closing report of a selection: its first flag is false, where the reports during the
    // drag pass true.
    if (wasSelecting && !list.IsEmpty()) OnChangedSelection(&list.GetAt(list.GetCount() - 1), false, false);
    ROWCOL row = 0;
    ROWCOL col = 0;
    // Only a release on the pressed cell is a click.
    if (!HitTest(pt, row, col) || row != m_nPressRow || col != m_nPressCol) return true;
    if (row == 0 || col == 0) {
        OnHeaderClicked(row, col, flags, pt);
        return true;
    }
    // The program may take the click; true stops the toggling and editing below.
    if (OnLButtonClickedRowCol(row, col, flags, pt)) return true;
    CGXControl* c = GetControl(row, col);
    if (c && c->Kind() == gxKindCheckBox) {
        // The press has already made the cell current, so the first click toggles. A box that
        // could not become current is left alone.
        if (row == m_nCurRow && col == m_nCurCol) ToggleCheckBox(row, col);
    } else if (c && (m_bPressOnCurrent || c->Kind() == gxKindDropDown) && !(flags & MK_SHIFT) &&
               row == m_nCurRow && col == m_nCurCol) {
        // Drop-down cells get here on the first click, the other controls only when the press
        // found the cell already current.
        StartEditing();
        // A click on the list button of a drop-down cell (its right 16 pixels) drops the list
        // down, as Alt+Down does.
        if (c->Kind() == gxKindDropDown) {
            const CRect cell = CalcRectFromRowCol(row, col);
            if (pt.x >= cell.right - kDropDownButtonWidth && pt.x <= cell.right)
                if (auto* list = dynamic_cast<CGXComboBoxWnd*>(c)) list->UserDropDown(true);
        }
    }
    return true;
}

bool CGXGridCore::DoLButtonDblClk(UINT flags, CPoint pt)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!HitTest(pt, row, col)) return false;
    // A control of the program's own may take the double click as a press.
    if (CGXControl* c = GetControl(row, col); c && c->Kind() == gxKindOwn && IsEnabledRowCol(row, col)) {
        // A control already active on this very cell keeps the text being edited; in other cases
        // it is bound to the cell first.
        if (row != m_nCurRow || col != m_nCurCol || !c->IsActive()) c->Init(row, col);
        if (c->LButtonDblClk(CalcRectFromRowCol(row, col), flags, pt)) {
            // Sets the same state as a press, so the following release reaches the control through
            // DoLButtonUp.
            m_bLButtonDown = true;
            m_nPressRow = row;
            m_nPressCol = col;
            m_pCaptureControl = c;
            return true;
        }
    }
    if (row != m_nCurRow || col != m_nCurCol) return false;
    return StartEditing();
}

void CGXGridCore::ToggleCheckBox(ROWCOL row, ROWCOL col)
{
    // The box changes in one step, without StartEditing, so the read-only and enabled checks are
    // made here.
    const CGXStyle style = LookupStyleRowCol(row, col);
    if (style.GetReadOnly() || !style.GetEnabled()) return;
    CGXControl* c = GetControl(row, col);
    if (!c) return;
    c->Init(row, col);
    // Anything other than "1", an empty value included, counts as unchecked and becomes "1".
    const CString value = CGXCheckBox::IsChecked(style.GetValue()) ? "0" : "1";
    c->SetCurrentText(value, true);
    // The program hears of the click only when the grid accepted the new value.
    if (SetValueRange(CGXRange(row, col), value.GetString())) OnCheckBoxClicked(row, col);
    c->SetModify(false);
}

// ---- Keys

bool CGXGridCore::MoveByKey(UINT key, bool shift)
{
    if (!HasCurrentCell()) {
        // Without a current cell any key that gets here goes to the first cell that can be
        // current, searched row by row.
        for (ROWCOL r = 1; r <= m_nRows; ++r)
            for (ROWCOL c = 1; c <= m_nCols; ++c)
                if (CanBeCurrent(r, c)) {
                    SetCurrentCell(r, c);
                    return true;
                }
        return false;
    }
    // Signed copies, so stepping before row or column 1 can be detected.
    long row = static_cast<long>(m_nCurRow);
    long col = static_cast<long>(m_nCurCol);
    const long rows = static_cast<long>(m_nRows);
    const long cols = static_cast<long>(m_nCols);
    // Steps over hidden and disabled cells in the direction of the key.
    auto step = [&](long dr, long dc, long times) {
        long r = row;
        long c = col;
        for (long i = 0; i < times; ++i) {
            long nr = r + dr;
            long nc = c + dc;
            while (nr >= 1 && nr <= rows && nc >= 1 && nc <= cols &&
                   !CanBeCurrent(static_cast<ROWCOL>(nr), static_cast<ROWCOL>(nc))) {
                nr += dr;
                nc += dc;
            }
            if (nr < 1 || nr > rows || nc < 1 || nc > cols) break;
            r = nr;
            c = nc;
        }
        row = r;
        col = c;
    };
    const long page = static_cast<long>(VisibleRows());
    switch (key) {
    case VK_UP: step(-1, 0, 1); break;
    case VK_DOWN: step(1, 0, 1); break;
    case VK_LEFT: step(0, -1, 1); break;
    case VK_RIGHT:
    case VK_TAB: step(0, 1, 1); break;
    case VK_PRIOR: step(-1, 0, page); break;
    case VK_NEXT: step(1, 0, page); break;
    default: return false;
    }
    const ROWCOL newRow = static_cast<ROWCOL>(row);
    const ROWCOL newCol = static_cast<ROWCOL>(col);
    const WORD sel = m_param.GetSelectionFlags();
    if (shift && (sel & GX_SELKEYBOARD) && key != VK_TAB) {
        // The first Shift move anchors the range at the cell being left, so this has to happen
        // before the current cell changes.
        if (m_nAnchorRow == GX_INVALID) {
            m_nAnchorRow = m_nCurRow;
            m_nAnchorCol = m_nCurCol;
        }
        m_bSelecting = true;
        // The range follows only if the move succeeded; a cell that refuses to be left keeps the
        // selection as it was.
        if (SetCurrentCell(newRow, newCol)) {
            CGXRange range(m_nAnchorRow, m_nAnchorCol, newRow, newCol);
            if (LimitSelection(&range, false, true)) {
                SetSelectionRange(range, true);
                OnChangedSelection(&range, false, true);
            }
        }
        m_bSelecting = false;
        return true;
    }
    // At the edge of the grid the key is used up, and the selection stays.
    if (newRow == m_nCurRow && newCol == m_nCurCol) return true;
    if (SetCurrentCell(newRow, newCol)) {
        // A plain move ends the selection and sets the anchor for a later Shift move.
        ClearSelection();
        m_nAnchorRow = newRow;
        m_nAnchorCol = newCol;
    }
    return true;
}

bool CGXGridCore::ProcessKeys(void*, UINT message, UINT key, UINT repeat, UINT flags)
{
    CGXControl* c = GetCurrentCellControl();
    // A control of the program's own sees each key first, whether it is active or not.
    if (c && c->Kind() == gxKindOwn && c->KeyPressed(message, key, repeat, flags)) return true;
    const bool active = c && c->IsActive();
    auto* list = c && c->Kind() == gxKindDropDown ? dynamic_cast<CGXComboBoxWnd*>(c) : nullptr;
    if (message == WM_KEYDOWN && list) {
        // F4 and Alt+Up or Alt+Down drop a drop-down cell's list down (the cell becomes active).
        const bool alt = GetKeyState(VK_MENU) < 0;
        if (key == VK_F1 + 3 || (alt && (key == VK_UP || key == VK_DOWN))) {
            list->UserDropDown(true);
            // The key counts as handled only if the list really opened, since starting the edit
            // may be refused.
            return list->IsDropDownOpen();
        }
    }
    if (message == WM_CHAR && list && key >= 32) {
        // Typing on a drop-down cell picks the next choice that starts with the character.
        const int count = list->GetCount();
        const int from = list->GetCurSel();
        const int wanted = std::tolower(static_cast<unsigned char>(key));
        for (int step = 1; step <= count; ++step) {
            // Starts behind the current choice and wraps round. With 3 choices and the last one
            // selected, step 1 gives (2 + 1 + 3) % 3 = 0; with none selected, (-1 + 1 + 3) % 3 is
            // also 0. The last step comes back to the current choice, and an empty list never
            // reaches the division.
            const int at = ((from < 0 ? -1 : from) + step + count) % count;
            const CString text = list->GetLBText(at);
            if (!text.IsEmpty() && std::tolower(static_cast<unsigned char>(text[0])) == wanted) {
                list->UserPick(at);
                Changed(gxChangeCurrent);
                return true;
            }
        }
        return false;
    }
    if (message == WM_KEYDOWN) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
            // Inside a text being edited the caret moves; the front end's editor handles it.
            if (active && c->Kind() != gxKindDropDown) return false;
            return MoveByKey(key, shift);
        case VK_UP:
        case VK_DOWN:
            // In a multi-line edit these keys move between the lines of the text; elsewhere they
            // leave the cell.
            if (active && c->Kind() == gxKindMultiLineEdit) return false;
            return MoveByKey(key, shift);
        case VK_PRIOR:
        case VK_NEXT:
        case VK_TAB:
            return MoveByKey(key, shift);
        case VK_RETURN:
            // The key is used up even when validation refuses and the cell stays active.
            if (active) return TransferCurrentCell(true), true;
            return StartEditing();
        case VK_ESCAPE:
            if (!active) return false;
            TransferCurrentCell(false);
            return true;
        case VK_DELETE:
            if (active || !c || !c->IsEditable() || c->Kind() == gxKindDropDown) return false;
            // Deleting runs as a complete edit, so the read-only check, OnStartEditing and
            // validation apply as they do to typed text.
            if (!StartEditing()) return false;
            c->SetCurrentText(CString(), true);
            TransferCurrentCell(true);
            return true;
        case VK_SPACE:
            if (c && c->Kind() == gxKindCheckBox) {
                ToggleCheckBox(m_nCurRow, m_nCurCol);
                return true;
            }
            return false;
        case VK_BACK:
            if (active && c->Kind() != gxKindDropDown) {
                CString text = c->GetCurrentText();
                // Takes off the last character. With an empty text the key is still handled, so it
                // goes no further.
                if (!text.IsEmpty()) c->SetCurrentText(text.Left(text.GetLength() - 1), true);
                Changed(gxChangeCurrent);
                return true;
            }
            return false;
        default:
            // F2 starts editing and keeps the cell's text, where typing a character replaces it.
            if (key == VK_F1 + 1) return StartEditing();
            return false;
        }
    }
    if (message == WM_CHAR) {
        // Codes below 32 are control characters such as Tab, Return and Escape, which are dealt
        // with as key presses above.
        if (key < 32 || !c) return false;
        // The space has already toggled the box as a key press, so its character is only used up
        // here.
        if (c->Kind() == gxKindCheckBox) return key == ' ';
        if (!c->IsEditable() || c->Kind() == gxKindDropDown) return false;
        const char ch[2] = {static_cast<char>(key), 0};
        if (!active) {
            if (!StartEditing()) return false;
            // The first character replaces the old value, later ones are appended: in a cell
            // holding "12", typing 7 and 5 gives "7", then "75".
            c->SetCurrentText(CString(ch), true);
        } else
            c->SetCurrentText(c->GetCurrentText() + ch, true);
        Changed(gxChangeCurrent);
        return true;
    }
    return false;
}

// ---- Sorting

void CGXGridCore::SortRows(const CGXRange& rows, const CGXSortInfoArray& info)
{
    // An edit in progress is stored first, because it belongs to a row that is about to move. If
    // that is refused, nothing is sorted.
    if (info.empty() || !TransferCurrentCell(true)) return;
    CGXRange r = rows;
    r.ExpandRange(m_nRows, m_nCols);
    // The header row never takes part, even when the range covers the whole table.
    const ROWCOL from = std::max<ROWCOL>(1, r.top);
    const ROWCOL to = std::min<ROWCOL>(m_nRows, r.bottom);
    if (from >= to) return;
    const size_t n = to - from + 1;
    // All keys are fetched once beforehand, so the comparison neither composes styles nor calls
    // SortKey.
    std::vector<std::vector<CString>> keys(n, std::vector<CString>(info.size()));
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < info.size(); ++k) {
            const ROWCOL row = from + static_cast<ROWCOL>(i);
            const CGXStyle style = LookupStyleRowCol(row, info[k].nRC);
            CString key = style.GetValue();
            // The key already holds the cell's value when SortKey is called, so an implementation
            // that leaves it alone sorts by the value.
            SortKey(row, info[k].nRC, info[k], style, key);
            keys[i][k] = key;
        }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Compares by the first criterion and uses the next only on a tie. The sort is stable, so rows
    // equal in all of them keep their order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < info.size(); ++k) {
            int cmp = 0;
            if (info[k].sortType == CGXSortInfo::numeric) {
                // Text that does not begin with a number counts as 0.
                const double x = std::strtod(keys[a][k].GetString(), nullptr);
                const double y = std::strtod(keys[b][k].GetString(), nullptr);
                cmp = x < y ? -1 : (x > y ? 1 : 0);
            } else if (info[k].bCase)
                cmp = keys[a][k].Compare(keys[b][k].GetString());
            else
                cmp = strcasecmp(keys[a][k].GetString(), keys[b][k].GetString());
            // Descending order tests cmp > 0 instead of negating the result, so equal keys give
            // false both ways, as the sort requires.
            if (cmp != 0) return info[k].sortOrder == CGXSortInfo::ascending ? cmp < 0 : cmp > 0;
        }
        return false;
    });
    // order[i] is the old offset of the row that goes to place i: keys c, a, b give 1, 2, 0. Rows
    // are moved out completely before any is put back, as writing in place would overwrite rows
    // still to be read.
    std::vector<std::vector<CGXStyle>> cells(n);
    std::vector<int> heights(n);
    for (size_t i = 0; i < n; ++i) {
        cells[i] = std::move(m_cells[from + order[i]]);
        heights[i] = m_rowHeights[from + order[i]];
    }
    for (size_t i = 0; i < n; ++i) {
        m_cells[from + i] = std::move(cells[i]);
        m_rowHeights[from + i] = heights[i];
    }
    // The current cell keeps its position, which may now hold another row's data, so the control
    // is loaded again.
    if (CGXControl* c = GetCurrentCellControl()) c->Init(m_nCurRow, m_nCurCol);
    Changed(gxChangeCells | gxChangeLayout);
}

void CGXGridCore::SortKey(ROWCOL, ROWCOL, const CGXSortInfo&, const CGXStyle& style, CString& key)
{
    key = style.GetValue();
}

// ---- Drawing

bool CGXGridCore::LockUpdate(bool lock)
{
    // The old state is returned so that nested callers can put it back: the inner one locks, works
    // and restores true, and only the outermost unlock reports.
    const bool old = m_bLockUpdate;
    m_bLockUpdate = lock;
    if (old && !lock) {
        const UINT pending = m_nPendingChanges | gxChangeCells;
        // Emptied before GridChanged, so changes made during that call are not mixed with those
        // being reported.
        m_nPendingChanges = 0;
        m_rcInvalid = GetGridRect();
        GridChanged(pending);
    }
    return old;
}

void CGXGridCore::Redraw()
{
    // Nothing is lost by returning here, because unlocking marks the whole grid as invalid.
    if (m_bLockUpdate) return;
    m_rcInvalid = GetGridRect();
    Changed(gxChangeCells | gxChangeLayout);
}

void CGXGridCore::RedrawRowCol(ROWCOL row, ROWCOL col)
{
    InvalidateCell(row, col, CalcRectFromRowCol(row, col));
}

void CGXGridCore::InvalidateCell(ROWCOL row, ROWCOL col, const CRect& rect)
{
    if (m_bLockUpdate) return;
    CRect r = rect;
    CGXRange covered;
    // A change in any part of a covered range needs the whole range redrawn.
    if (GetCoveredCellsRowCol(row, col, covered)) r = CalcRectFromRowCol(covered.top, covered.left);
    CRect u;
    // The invalid area grows to the rectangle around the old area and the new cell, which may take
    // in cells between them.
    u.UnionRect(m_rcInvalid, r);
    m_rcInvalid = u;
    Changed(gxChangeCells);
}

void CGXGridCore::DrawGrid(CDC* pDC)
{
    const CRect client = GetGridRect();
    // Lists header row 0 and then the rows in view. The test comes before a row's height is added,
    // so a row only partly visible at the bottom is included; the columns work the same way.
    std::vector<ROWCOL> rows{0};
    int y = GetRowHeight(0);
    for (ROWCOL r = m_nTopRow; r <= m_nRows && y < client.bottom; ++r) {
        rows.push_back(r);
        y += GetRowHeight(r);
    }
    std::vector<ROWCOL> cols{0};
    int x = GetColWidth(0);
    for (ROWCOL c = m_nLeftCol; c <= m_nCols && x < client.right; ++c) {
        cols.push_back(c);
        x += GetColWidth(c);
    }
    for (ROWCOL r : rows)
        for (ROWCOL c : cols) {
            if (GetColWidth(c) == 0) continue;
            CGXRange covered;
            if (GetCoveredCellsRowCol(r, c, covered)) {
                // A covering range is drawn once, at its first visible cell.
                const ROWCOL firstRow = std::max(covered.top, r == 0 ? 0 : m_nTopRow);
                const ROWCOL firstCol = std::max(covered.left, c == 0 ? 0 : m_nLeftCol);
                if (r != firstRow || c != firstCol) continue;
            }
            // For a covered cell this is the rectangle of the whole range, so the one Draw call
            // paints all of it.
            const CRect rect = CalcRectFromRowCol(r, c);
            const CGXStyle style = LookupStyleForDrawing(r, c);
            if (CGXControl* control = GetControl(r, c)) control->Draw(pDC, rect, r, c, style, &m_standard);
        }
}

bool CGXGridCore::ShouldDiscardNcActivate()
{
    CGXControl* c = GetCurrentCellControl();
    return c && c->IsDropDownOpen();
}

// ---- The overridable operations' standard behaviour

bool CGXGridCore::ValidateCell(ROWCOL, ROWCOL) { return true; }
// The standard hooks permit editing and selection, and leave clicks unhandled, so the grid carries
// on with its own reaction. An override returning false from OnStartEditing keeps the cell from
// being edited.
bool CGXGridCore::OnStartEditing(ROWCOL, ROWCOL) { return true; }
bool CGXGridCore::OnEndEditing(ROWCOL, ROWCOL) { return true; }
void CGXGridCore::OnMovedCurrentCell(ROWCOL, ROWCOL) {}
bool CGXGridCore::OnHeaderClicked(ROWCOL, ROWCOL, UINT, CPoint) { return false; }
// True would end DoLButtonUp before a box is toggled or an edit begins.
bool CGXGridCore::OnLButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint) { return false; }
void CGXGridCore::OnCheckBoxClicked(ROWCOL, ROWCOL) {}
void CGXGridCore::OnClickedButtonRowCol(ROWCOL, ROWCOL) {}
bool CGXGridCore::CanStartSelection(ROWCOL, ROWCOL, UINT, CPoint) { return true; }
// An override may narrow the range through the pointer before it is stored, or return false to
// keep it out of the list.
bool CGXGridCore::LimitSelection(CGXRange*, bool, bool) { return true; }
void CGXGridCore::OnChangedSelection(const CGXRange*, bool, bool) {}
