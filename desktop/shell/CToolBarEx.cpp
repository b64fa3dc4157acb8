/*
 * Adds drop-down buttons to a tool bar and supplies the control bar that hosts bars in bands.
 * SetDropDown records a menu, a default command and a marked item per button index; IsDropDown,
 * OnDropDown and OnCustomDraw read those records to choose, run and paint the buttons. The tool
 * bar also remembers its last window rectangle, so that a move leads to a posted repaint. The cool
 * bar makes its bands while its window is being created and passes command updates on to the bars
 * added to it.
 */
#include "desktop/shell/CToolBarEx.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/Screen.h"
#include "platform/win/WinUser.h"

namespace {

constexpr UINT kToolNcPaint = 0x0085;  // WM_NCPAINT
constexpr DWORD kToolNoParentAlign = 0x0008, kToolNoDivider = 0x0040, kToolNoResize = 0x0004;

// The arrow area of a drop-down button: the scroll bar's width at the right (at least a few pixels,
// where the platform knows no such width).
int toolArrowWidth()
{
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    return width > 0 ? width : 12;
}

} // namespace

UINT CToolBarEx::RepaintMessage()
{
    static const UINT message = RegisterWindowMessage("CToolBarEx Repaint");
    return message;
}

BOOL CToolBarEx::LoadToolBar(UINT id)
{
    const BOOL loaded = CToolBar::LoadToolBar(id);
    // The style can only be changed on an existing window, so a bar without one loads its buttons
    // but does not turn flat here.
    if (loaded && m_hWnd)
        ModifyStyle(0, kFlat);
    return loaded;
}

void CToolBarEx::SetDropDown(int index, UINT menu, UINT defaultCommand, UINT radioItem)
{
    if (index < 0)
        return;
    const size_t at = static_cast<size_t>(index);
    // The three arrays grow together and share one index. Setting button 3 first gives each four
    // entries, with 0 in the unused ones, which IsDropDown reads as an ordinary button.
    for (auto* array : {&dropDowns_, &defaults_, &radios_})
        if (array->size() <= at)
            array->resize(at + 1, 0);
    dropDowns_[at] = menu;
    defaults_[at] = defaultCommand;
    radios_[at] = radioItem;
}

bool CToolBarEx::IsDropDown(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < dropDowns_.size() && dropDowns_[static_cast<size_t>(index)] != 0;
}

LRESULT CToolBarEx::OnDropDown(UINT command, int pointerX)
{
    const int index = CommandToIndex(command);
    if (!IsDropDown(index))
        return 0;
    const size_t at = static_cast<size_t>(index);
    CRect rect;
    GetItemRect(index, &rect);
    CPoint corner(rect.left, rect.top), far(rect.right, rect.bottom);
    // GetItemRect answers in client coordinates, while pointerX and the popup's position are in
    // screen coordinates.
    ClientToScreen(&corner);
    ClientToScreen(&far);
    rect = CRect(corner, far);
    // The arrow part is half the button's height wide: with right edge 140 and height 22, a
    // pointer beyond 129 opens the menu, and 129 itself sends the default command.
    if (pointerX > rect.right - rect.Height() / 2) {
        // The arrow: the menu's first sub-menu drops down below the button.
        CMenu menu;
        if (menu.LoadMenu(dropDowns_[at] & 0xFFFF))
            if (CMenu* popup = menu.GetSubMenu(0)) {
                if (const UINT radio = at < radios_.size() ? radios_[at] : 0)
                    popup->CheckMenuItem(radio, MF_BYCOMMAND | MF_CHECKED);
                CWnd* owner = GetOwner() ? GetOwner() : GetParent();
                popup->TrackPopupMenu(TPM_LEFTALIGN, rect.left, rect.bottom, owner, &rect);
            }
        menu.DestroyMenu();
    } else if (const DWORD command = at < defaults_.size() ? defaults_[at] : 0) {
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, command, 0);
    }
    return 0;
}

// The answers chain the stages: the first asks for a call per item, the second asks for a
// post-paint call for drop-down buttons, and the third draws the arrow over the finished button.
LRESULT CToolBarEx::OnCustomDraw(const CustomDraw& draw)
{
    if (draw.stage == kPrePaint)
        return kNotifyItemDraw;
    if (draw.stage == kItemPrePaint)
        return draw.item > 0 && IsDropDown(draw.item) ? kNotifyPostPaint : 0;
    if (draw.stage != kItemPostPaint || !draw.dc)
        return 0;
    CDC& dc = *draw.dc;
    const CRect& r = draw.rect;
    const int x = r.right - toolArrowWidth();
    if (draw.state == kHot) {
        CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)), light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen* old = dc.SelectObject(&shadow);
        dc.MoveTo(x, r.top);
        dc.LineTo(x, r.bottom);
        dc.SelectObject(&light);
        dc.MoveTo(x + 1, r.top);
        dc.LineTo(x + 1, r.bottom);
        // The old pen goes back before shadow and light are destroyed at the end of this block,
        // since a pen must not be deleted while selected.
        dc.SelectObject(old);
    }
    // With x 84, right 100, top 0 and bottom 22, the corners are (88, 11), (96, 11) and (92, 15),
    // a triangle pointing down.
    const int m = (x + r.right) / 2, d = (r.right - x) / 4, c = (r.top + r.bottom) / 2;
    const POINT triangle[] = {{m - d, c}, {m + d, c}, {m, c + d}};
    CRgn region;
    region.CreatePolygonRgn(triangle, 3, ALTERNATE);
    CBrush black(RGB(0, 0, 0));
    dc.FillRgn(&region, &black);
    return kNotifyItemDraw;
}

LRESULT CToolBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RepaintMessage()) {
        SendMessage(kToolNcPaint, 0, 0);
        return 1;
    }
    if (message == kToolNcPaint) {
        ++ncRepaints_;
        return 0;
    }
    if (message == WM_MOVE) {
        // The platform tells a move once it is done: the part of the parent the bar left is
        // painted again, and the bar's own frame after it.
        CRect now;
        GetWindowRect(&now);
        // An empty placed_ means no position has been recorded yet, so the first move only stores
        // one.
        if (!placed_.IsRectEmpty() && now.TopLeft() != placed_.TopLeft()) {
            if (CWnd* parent = GetParent())
                parent->InvalidateRect(&placed_, TRUE);
            PostMessage(RepaintMessage());
        }
        placed_ = now;
        return CToolBar::WindowProc(message, wParam, lParam);
    }
    if (message == WM_SIZE) {
        GetWindowRect(&placed_);
    }
    return CToolBar::WindowProc(message, wParam, lParam);
}

BOOL CCoolBar::Create(CWnd* parent, DWORD ctrlStyle, DWORD barStyle, UINT id)
{
    DWORD style = barStyle;
    if (id == AFX_IDW_TOOLBAR)
        style |= kHideInPlace;
    const DWORD window = (ctrlStyle & ~kToolNoResize) | kToolNoParentAlign | kToolNoDivider;
    // OnCreateBands runs inside this call, through WM_CREATE. Success here means the window
    // exists; BandsMade tells whether the bands do.
    if (!CreateBar(parent, (window & (WS_VISIBLE | WS_DISABLED)) | style, id))
        return FALSE;
    m_dwBarStyle = style;
    return TRUE;
}

void CCoolBar::OnHeightChange(const CRect&)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect r;
    parent->GetWindowRect(&r);
    parent->PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.Width(), r.Height()));
}

CSize CCoolBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CRect r;
    GetWindowRect(&r);
    // A stretched bar asks for 32767 along its direction and keeps its current window size across
    // it.
    if (stretch)
        return horz ? CSize(32767, r.Height()) : CSize(r.Width(), 32767);
    return CSize(r.Width(), r.Height());
}

CSize CCoolBar::CalcDynamicLayout(int, DWORD mode) { return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0); }

void CCoolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    // The list holds plain pointers and does not own the bars, so each must outlive its use here.
    for (CControlBar* bar : bands_)
        if (bar && bar->m_hWnd)
            bar->OnUpdateCmdUI(target, disableIfNoHandler);
}

LRESULT CCoolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        if (CControlBar::WindowProc(message, wParam, lParam) == -1)
            return -1;
        // A failure to make the bands leaves the bar's window.
        bandsMade_ = OnCreateBands() != FALSE;
        return 0;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
