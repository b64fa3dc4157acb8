/*
 * Gives a tool bar the flat style, repaints around it when it moves and keeps its buttons' states
 * current. The position handlers let the default processing run first and then repaint: the
 * parent's area before a move, the bar's frame after it. OnUpdateCmdUI walks the buttons and wraps
 * each one that is no separator in a command object, which writes enabled and checked states into
 * the bar as button styles.
 */
#include "survey/panels/CFlatToolBar.h"

IMPLEMENT_DYNAMIC(CFlatToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CFlatToolBar, CToolBar)
    ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
END_MESSAGE_MAP()

BOOL CFlatToolBar::LoadToolBar(UINT id)
{
    if (!CToolBar::LoadToolBar(id)) return FALSE;
    ModifyStyle(0, TBSTYLE_FLAT);
    return TRUE;
}

BOOL CFlatToolBar::LoadBitmap(UINT id)
{
    if (!CToolBar::LoadBitmap(id)) return FALSE;
    ModifyStyle(0, TBSTYLE_FLAT);
    return TRUE;
}

LRESULT CFlatToolBar::OnWindowPosChanging(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CToolBar::DefWindowProc(WM_WINDOWPOSCHANGING, wParam, lParam);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos && !(pos->flags & SWP_NOMOVE)) {
        // The parent repaints the place the bar leaves.
        if (CWnd* parent = GetParent()) {
            // The bar has not moved yet, so this is the place it leaves. It comes in screen
            // coordinates, while InvalidateRect wants the parent's client coordinates.
            CRect r;
            GetWindowRect(&r);
            CPoint topLeft = r.TopLeft(), bottomRight = r.BottomRight();
            parent->ScreenToClient(&topLeft);
            parent->ScreenToClient(&bottomRight);
            r = CRect(topLeft, bottomRight);
            parent->InvalidateRect(&r, TRUE);
        }
    }
    return result;
}

LRESULT CFlatToolBar::OnWindowPosChanged(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CToolBar::DefWindowProc(WM_WINDOWPOSCHANGED, wParam, lParam);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos && !(pos->flags & SWP_NOMOVE)) SendMessage(WM_NCPAINT, 0, 0);
    return result;
}

void CFlatToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    for (int i = 0; i < GetCount(); ++i) {
        UINT id = 0, style = 0;
        int width = 0;
        GetButtonInfo(i, id, style, width);
        if (style & TBBS_SEPARATOR) continue;
        CFlatOrCoolBarCmdUI ui(*this, i);
        // The bar's own update handlers first, then the frame's route.
        if (OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
        ui.DoUpdate(target, disableIfNoHandler);
    }
    // The bar has no dialog controls of its own to update.
}

CFlatOrCoolBarCmdUI::CFlatOrCoolBarCmdUI(CToolBar& bar, int index) : m_bar(bar)
{
    m_nIndex = static_cast<UINT>(index);
    m_nIndexMax = static_cast<UINT>(bar.GetCount());
    m_nID = bar.GetItemID(index);
    m_pOther = &bar;
}

void CFlatOrCoolBarCmdUI::Enable(BOOL on)
{
    // Tells DoUpdate that a handler decided the state; otherwise disableIfNoHandler could grey the
    // button.
    m_bEnableChanged = true;
    const int i = static_cast<int>(m_nIndex);
    UINT style = m_bar.GetButtonStyle(i) & ~TBBS_DISABLED;
    // Pressed is cleared too, so a button disabled while held down does not stay sunk.
    if (!on) style = (style & ~TBBS_PRESSED) | TBBS_DISABLED;
    m_bar.SetButtonStyle(i, style);
}

void CFlatOrCoolBarCmdUI::SetCheck(int check)
{
    const int i = static_cast<int>(m_nIndex);
    const UINT old = m_bar.GetButtonStyle(i);
    UINT style = old & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1) style |= TBBS_CHECKED;
    else if (check == 2) style |= TBBS_INDETERMINATE;
    // Added before the comparison, so the first call on a plain button counts as a change even
    // with check 0.
    style |= TBBS_CHECKBOX;
    if (style != old) {
        m_bar.SetButtonStyle(i, style);
        m_bar.Invalidate(TRUE);
    }
}

void CFlatOrCoolBarCmdUI::SetText(const char*) {}
