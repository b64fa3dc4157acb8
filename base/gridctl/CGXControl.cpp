// The standard cell controls.
#include "base/gridctl/CGXControl.h"

#include "base/gridctl/CGXGridCore.h"
#include "platform/gdi/SysColor.h"

#include <typeinfo>

CGXControl::~CGXControl() = default;

// The exact type is compared, so a class derived from CGXStatic reports gxKindOwn without
// overriding anything and gets the mouse and key calls the grid reserves for that kind.
GXControlKind CGXStatic::Kind() const
{
    return typeid(*this) == typeid(CGXStatic) ? gxKindStatic : gxKindOwn;
}

// Reads the value through the grid, so a covered cell yields its range's value. The active flag is
// not touched; it changes through SetActive.
void CGXControl::Init(ROWCOL row, ROWCOL col)
{
    m_nRow = row;
    m_nCol = col;
    m_strText = m_pGrid->GetValueRowCol(row, col);
    m_bModified = false;
}

void CGXControl::SetActive(bool active) { m_bActive = active; }

void CGXControl::SetCurrentText(const CString& text, bool markModified)
{
    m_strText = text;
    // Without markModified an earlier mark stays, so a program's text does not hide that the user
    // had changed the cell.
    if (markModified) m_bModified = true;
}

void CGXControl::Refresh()
{
    // Before the first Init there is no cell to load from.
    if (m_nRow != GX_INVALID) Init(m_nRow, m_nCol);
}

// The text comes from the virtual getter, so edits and lists supply their window text instead of
// m_strText. The result is false before the first Init as well.
bool CGXControl::Store()
{
    if (m_nRow == GX_INVALID) return false;
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), GetCurrentText().GetString());
}

void CGXControl::DrawBackground(CDC* pDC, const CRect& rect, const CGXStyle& style)
{
    pDC->FillSolidRect(&rect, GXResolveColor(style.GetInterior()));
}

void CGXControl::DrawFrame(CDC* pDC, const CRect& rect, const CGXStyle& style)
{
    // The grid lines: right and bottom edges in the button shadow colour, unless the style gives
    // a border of its own there.
    const COLORREF grid = GetSysColor(COLOR_BTNSHADOW);
    // Draws one edge. (dx, dy) points into the cell, so a thicker pen grows inward: with
    // rect.right = 100 a right border of width 2 fills columns 99 and 98. Wider pens are cut to 2.
    const auto side = [&](GXBorderType which, int x0, int y0, int x1, int y1, int dx, int dy) {
        if (style.GetIncludeBorders(which)) {
            const CGXPen pen = style.GetBorders(which);
            // A style that includes an empty pen suppresses the default grid line on that side
            // too.
            if (pen.style == PS_NULL || pen.width <= 0) return;
            for (int i = 0; i < std::min(pen.width, 2); ++i)
                pDC->FillSolidRect(x0 + dx * i, y0 + dy * i, std::max(1, x1 - x0), std::max(1, y1 - y0),
                                   GXResolveColor(pen.color));
        } else if (which == gxBorderRight || which == gxBorderBottom)
            pDC->FillSolidRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0), grid);
    };
    side(gxBorderRight, rect.right - 1, rect.top, rect.right, rect.bottom, -1, 0);
    side(gxBorderBottom, rect.left, rect.bottom - 1, rect.right, rect.bottom, 0, -1);
    side(gxBorderLeft, rect.left, rect.top, rect.left + 1, rect.bottom, 1, 0);
    side(gxBorderTop, rect.left, rect.top, rect.right, rect.top + 1, 0, 1);
}

void CGXControl::Draw(CDC* pDC, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle*)
{
    // Cells without area, such as those in hidden columns, draw nothing.
    if (rect.Width() < 1 || rect.Height() < 1) return;
    DrawBackground(pDC, rect, style);
    CRect text = rect;
    text.DeflateRect(3, 1);
    if (Kind() == gxKindCheckBox) {
        // A box of 13 pixels with a tick for "1".
        const int size = 13;
        // Centred in a cell 40 wide, the box starts (40 - 13) / 2 = 13 pixels in.
        const int x = style.GetHorizontalAlignment() == DT_CENTER ? rect.left + (rect.Width() - size) / 2 : rect.left + 3;
        const int y = rect.top + (rect.Height() - size) / 2;
        const CRect box(x, y, x + size, y + size);
        pDC->FillSolidRect(&box, style.GetEnabled() ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
        pDC->Draw3dRect(&box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (CGXCheckBox::IsChecked(style.GetValue())) {
            const COLORREF ink = GetSysColor(style.GetEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
            // The tick is made of strokes 1 wide and 2 high: three going down to the right, from y
            // + 6 to y + 8, then five going up, from y + 7 to y + 3.
            for (int i = 0; i < 3; ++i) pDC->FillSolidRect(x + 3 + i, y + 6 + i, 1, 2, ink);
            for (int i = 0; i < 5; ++i) pDC->FillSolidRect(x + 6 + i, y + 7 - i, 1, 2, ink);
        }
    } else if (UINT bitmap = style.GetBitmapId()) {
        CString label;
        label.Format("[%u]", bitmap);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(GXResolveColor(style.GetTextColor()));
        pDC->DrawText(label.GetString(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        pDC->SetBkMode(TRANSPARENT);
        // A disabled cell is grey whatever text colour its style gives.
        pDC->SetTextColor(GXResolveColor(style.GetEnabled() ? style.GetTextColor() : GXSYSCOLOR(COLOR_GRAYTEXT)));
        const UINT format = style.GetHorizontalAlignment() | style.GetVerticalAlignment() | DT_NOPREFIX |
                            (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE);
        // One control object serves every cell with its id, so the text being edited may be shown
        // only in the cell it is bound to; the others show their stored value.
        const CString value = (IsActive() && m_nRow == row && m_nCol == col) ? GetCurrentText() : style.GetValue();
        pDC->DrawText(value.GetString(), -1, &text, format);
    }
    // The frame comes last so that neither the interior nor the text paints over it.
    DrawFrame(pDC, rect, style);
}

bool CGXControl::LButtonDown(const CRect&, UINT, CPoint) { return false; }
bool CGXControl::LButtonUp(const CRect&, UINT, CPoint) { return false; }
bool CGXControl::LButtonDblClk(const CRect&, UINT, CPoint) { return false; }
bool CGXControl::MouseMove(const CRect&, UINT, CPoint) { return false; }
bool CGXControl::KeyPressed(UINT, UINT, UINT, UINT) { return false; }

// ---- Edit

CGXEditControl::CGXEditControl(CGXGridCore* grid, bool multiLine) : CGXControl(grid), m_bMultiLine(multiLine)
{
    m_dwStyle = multiLine ? (ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL) : ES_AUTOHSCROLL;
}

void CGXEditControl::CreateWindowIn(CWnd* gridWnd)
{
    // Does nothing when the window exists or the grid has none yet, so the call can be repeated.
    if (m_hWnd || !gridWnd || !gridWnd->GetSafeHwnd()) return;
    CWnd::Create(nullptr, "", m_dwStyle | WS_CHILD, CRect(), gridWnd, m_nWindowId);
}

void CGXEditControl::Init(ROWCOL row, ROWCOL col)
{
    m_nRow = row;
    m_nCol = col;
    const CGXStyle style = m_pGrid->LookupStyleRowCol(row, col);
    // A negative maximum is raised to 0 first; cast directly it would become a huge unsigned
    // limit.
    SetLimitText(static_cast<UINT>(std::max(0, style.GetMaxLength())));
    CEdit::SetWindowText(m_pGrid->GetValueRowCol(row, col).GetString());
    CEdit::SetModify(FALSE);
}

void CGXEditControl::Refresh()
{
    if (m_nRow != GX_INVALID) Init(m_nRow, m_nCol);
}

void CGXEditControl::SetCurrentText(const CString& text, bool markModified)
{
    if (!markModified) {
        CEdit::SetWindowText(text.GetString());
        CEdit::SetModify(FALSE);
        return;
    }
    // The user's typing: the edit keeps its limit and tells the grid (EN_CHANGE).
    if (!m_hWnd || !UserType(text.GetString())) {
        // The window refused the typing, so its text and its modified mark stay as they were.
        if (m_hWnd) return;
        CString value = text;
        // Without a window the limit is applied here: with a limit of 3, "abcd" is kept as "abc".
        if (static_cast<UINT>(value.GetLength()) > GetLimitText()) value = value.Left(static_cast<int>(GetLimitText()));
        CWnd::m_strText = value;
        CEdit::SetModify(TRUE);
    }
}

// ---- Drop-down list

CGXComboBoxWnd::CGXComboBoxWnd(CGXGridCore* grid) : CGXControl(grid) {}

// Only notes the style and the id. The window itself is made in CreateWindowIn, once the grid has
// one.
BOOL CGXComboBoxWnd::Create(DWORD style, UINT id)
{
    m_dwCreateStyle = style;
    m_nWindowId = id;
    m_dwStyle = style;
    return TRUE;
}

void CGXComboBoxWnd::CreateWindowIn(CWnd* gridWnd)
{
    if (m_hWnd || !gridWnd || !gridWnd->GetSafeHwnd()) return;
    CWnd::Create(nullptr, "", m_dwCreateStyle | WS_CHILD, CRect(), gridWnd, m_nWindowId);
}

// Fills the list from the cell's choices each time, since the same object serves cells with
// different lists. A value that is not among them leaves no selection, but m_strText still holds
// it.
void CGXComboBoxWnd::Init(ROWCOL row, ROWCOL col)
{
    m_nRow = row;
    m_nCol = col;
    const CGXStyle style = m_pGrid->LookupStyleRowCol(row, col);
    ResetContent();
    for (const CString& choice : style.GetChoices()) AddString(choice.GetString());
    CGXControl::m_strText = style.GetValue();
    SetCurSel(FindStringExact(-1, CGXControl::m_strText.GetString()));
    m_bModified = false;
}

void CGXComboBoxWnd::Refresh()
{
    if (m_nRow != GX_INVALID) Init(m_nRow, m_nCol);
}

void CGXComboBoxWnd::SetCurrentText(const CString& text, bool markModified)
{
    SetCurSel(FindStringExact(-1, text.GetString()));
    CGXControl::m_strText = text;
    if (markModified) m_bModified = true;
}

void CGXComboBoxWnd::SetActive(bool active)
{
    CGXControl::SetActive(active);
    // Leaving the cell closes its list, so m_bDropped does not stay set for the next cell the
    // control is bound to.
    if (!active && m_bDropped) {
        m_bDropped = false;
        NotifyObserver(WNDCHANGE_VALUE);
    }
}

void CGXComboBoxWnd::UserDropDown(bool open)
{
    if (open == m_bDropped) return;
    // Opening needs an active cell. When the grid refuses to start editing, a read-only cell for
    // example, the list stays closed.
    if (open && !IsActive() && !m_pGrid->StartEditing()) return;
    m_bDropped = open;
    if (open && m_hWnd) NotifyParent(CBN_DROPDOWN);
    NotifyObserver(WNDCHANGE_VALUE);
}

// An index outside the list is ignored.
void CGXComboBoxWnd::UserPick(int index)
{
    if (index < 0 || index >= GetCount()) return;
    // StartEditing calls Init, which refills the list and resets text and modified mark, so it
    // must run before the pick is recorded below.
    if (!IsActive() && !m_pGrid->StartEditing()) return;
    CGXControl::m_strText = GetLBText(index);
    m_bModified = true;
    // Text and mark are already set here, so a handler reached through the window's notification
    // finds the new choice.
    if (m_hWnd)
        UserSelect(index);
    else
        SetCurSel(index);
}
