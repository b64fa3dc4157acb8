// The grid window.
#include "base/gridctl/CGXGridWnd.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/DialogUnits.h"

#include "platform/win/WinUser.h"

IMPLEMENT_DYNAMIC(CGXGridWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXGridWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CGXGridWnd::CGXGridWnd() = default;

CGXGridWnd::~CGXGridWnd()
{
    SetObserver(nullptr);
}

BOOL CGXGridWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("GXWND", "", style | WS_CHILD, rect, parent, id);
}

BOOL CGXGridWnd::AdoptState(CWnd& from)
{
    const bool grid = dynamic_cast<CGXGridWnd*>(&from) != nullptr;
    const bool custom = std::string(from.ControlKind()).empty() &&
                        from.GetWindowTextString().CompareNoCase("GXWND") == 0;
    if (!grid && !custom) return FALSE;
    if (!CWnd::AdoptState(from)) return FALSE;
    m_strText.Empty();
    return TRUE;
}

void CGXGridWnd::Initialize()
{
    GXInit();
    CGXGridCore::Initialize();
}

CRect CGXGridWnd::GetGridRect() const
{
    if (HasViewSize()) return CGXGridCore::GetGridRect();
    CRect r;
    GetClientRect(&r);
    if (r.IsRectEmpty()) return CGXGridCore::GetGridRect();
    // A grid placed by a dialog template has its size in dialog units; the grid's column widths
    // and row heights are pixels.
    if (m_bDialogUnits) MapDialogRect(GetSafeHwnd(), &r);
    return r;
}

void CGXGridWnd::GridChanged(UINT changes)
{
    UINT w = 0;
    if (changes & gxChangeCells) w |= WNDCHANGE_VALUE;
    if (changes & gxChangeLayout) w |= WNDCHANGE_ITEMS;
    if (changes & gxChangeCurrent) w |= WNDCHANGE_PAINT;
    if (w & WNDCHANGE_PAINT) m_bNeedsPaint = true;
    NotifyObserver(w);
}

void CGXGridWnd::Beep() { AfxGetFrontEnd().Beep(); }
void CGXGridWnd::SetGridFocus()
{
    if (m_hWnd && GetFocus() != this) SetFocus();
}

BOOL CGXGridWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The cell controls are the grid's own children: their notifications stop here.
    if (lParam) {
        if (CWnd* from = CWnd::FromHandle(reinterpret_cast<HWND>(lParam)); from && from->GetParent() == this) {
            if (CGXControl* c = GetCurrentCellControl(); c && dynamic_cast<CWnd*>(c) == from) {
                NotifyObserver(WNDCHANGE_PAINT);
            }
            return TRUE;
        }
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CGXGridWnd::OnLButtonDown(UINT flags, CPoint pt) { DoLButtonDown(flags, pt); }
void CGXGridWnd::OnLButtonUp(UINT flags, CPoint pt) { DoLButtonUp(flags, pt); }
void CGXGridWnd::OnLButtonDblClk(UINT flags, CPoint pt) { DoLButtonDblClk(flags, pt); }
void CGXGridWnd::OnMouseMove(UINT flags, CPoint pt) { DoMouseMove(flags, pt); }

BOOL CGXGridWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // Three rows a notch, as scroll requests, so that grids that follow each other's scrolls hear them.
    const int notches = delta / WHEEL_DELTA;
    for (int i = 0; i < 3 * (notches < 0 ? -notches : notches); ++i)
        SendMessage(WM_VSCROLL, notches < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    return TRUE;
}

void CGXGridWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) { ProcessKeys(this, WM_KEYDOWN, key, repeat, flags); }
void CGXGridWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) { ProcessKeys(this, WM_KEYUP, key, repeat, flags); }
void CGXGridWnd::OnChar(UINT key, UINT repeat, UINT flags) { ProcessKeys(this, WM_CHAR, key, repeat, flags); }
void CGXGridWnd::OnVScroll(UINT code, UINT pos, CWnd*) { DoScroll(true, code, static_cast<int>(pos)); }
void CGXGridWnd::OnHScroll(UINT code, UINT pos, CWnd*) { DoScroll(false, code, static_cast<int>(pos)); }

void DDX_GridControl(CDataExchange* pDX, int id, CGXGridWnd& grid)
{
    if (!grid.GetSafeHwnd()) {
        DDX_Control(pDX, id, grid);
        if (!grid.IsInitialized()) grid.Initialize();
    }
    if (!pDX->m_bSaveAndValidate) return;
    pDX->PrepareCtrl(id);
    if (!grid.TransferCurrentCell(true)) pDX->Fail();
}

void GXUseDialogFont(CGXGridCore& grid, CWnd& dialog)
{
    auto* own = reinterpret_cast<CFont*>(dialog.SendMessage(WM_GETFONT));
    LOGFONT lf{};
    if (!own || !own->GetLogFont(&lf)) return;
    CGXFont font(lf);
    if (lf.lfCharSet != ANSI_CHARSET) font.SetFaceName("System");
    grid.ChangeStandardStyle(CGXStyle().SetFont(font));
}
