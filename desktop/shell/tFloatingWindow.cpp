#include "desktop/shell/tFloatingWindow.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "desktop/shell/tMainFrame.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tConfigUtil.h"
#include "engine/settings/tProjCfg.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

IMPLEMENT_DYNCREATE(tFloatingWindow, CMiniFrameWnd)

namespace {

tFloatingWindow* g_floatingWindow = nullptr;

constexpr UINT kFloatingFrameResource = 3;
constexpr UINT kFloatingClose = 16;
constexpr UINT kFloatingMouseActivate = 0x0021;  // WM_MOUSEACTIVATE
constexpr LRESULT kFloatingActivate = 1, kFloatingNoActivate = 3;
constexpr int kFloatingHitClient = 1;  // HTCLIENT
constexpr DWORD kFloatingPopup = 0x80000000, kFloatingCaption = 0x00C00000, kFloatingSysMenu = 0x00080000;

// The data view a view of the window is: the view itself, or the plan view a plan window shows.
tDataView* DataViewOf(CView* view)
{
    if (auto* data = dynamic_cast<tDataView*>(view))
        return data;
    if (auto* plan = dynamic_cast<tPlanViewWnd*>(view))
        return &plan->PlanView();
    return nullptr;
}

} // namespace

tFloatingWindow::tFloatingWindow() { g_floatingWindow = this; }

tFloatingWindow::~tFloatingWindow()
{
    if (g_floatingWindow == this)
        g_floatingWindow = nullptr;
}

tFloatingWindow* tFloatingWindow::TheWindow() { return g_floatingWindow; }

BOOL tFloatingWindow::DestroyWindow()
{
    if (m_hWnd && IsWindowVisible())
        ShowWindow(SW_HIDE);  // stores the placement
    // The window's view took the activation when it opened: the view it copies takes it back, so
    // that the plan window the user worked in is the active view again (the navigator follows it,
    // and the window can be opened again) rather than none.
    tDataView* copy = m_hWnd ? DataViewOf(GetActiveView()) : nullptr;
    const bool wasActive = copy && tDataView::ActiveView() == copy;
    tDataView* source = copy ? copy->SourceView() : nullptr;
    const BOOL done = CMiniFrameWnd::DestroyWindow();
    if (wasActive && tDataView::Exists(source) && !tDataView::ActiveView()) {
        tDataView::SetActiveView(source);
        tDesktop::SetActiveView(source);
    }
    return done;
}

LRESULT tFloatingWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOWWINDOW: {
        tString text;
        if (wParam) {
            if (tProjCfg::Get("Floating Window", "Frame", text) && !text.IsEmpty())
                tConfigUtil::Convert(text, this);
        } else {
            tConfigUtil::Convert(this, text);
            tProjCfg::Put("Floating Window", "Frame", text);
        }
        break;
    }
    case kFloatingMouseActivate:
        // A click in the view leaves the main frame active; the caption and frame activate.
        return LOWORD(lParam) == kFloatingHitClient ? kFloatingNoActivate : kFloatingActivate;
    case WM_COMMAND:
        if (LOWORD(wParam) == kFloatingClose) {
            DestroyWindow();
            return 0;
        }
        break;
    case WM_ENABLE:
        if (CWnd* main = TheMainWnd(); main && main != this)
            main->EnableWindow(wParam ? TRUE : FALSE);
        break;
    case WM_SYSCOMMAND: {
        const LRESULT result = CMiniFrameWnd::WindowProc(message, wParam, lParam);
        // Still there (not closed): the activation goes to the open semi-modal dialog, else to
        // the main frame.
        if (g_floatingWindow == this) {
            CWnd* dialog = tSemiModality::IsSemiModal() ? tSemiModality::TheDialog() : nullptr;
            if (dialog && dialog->GetSafeHwnd())
                dialog->SetFocus();
            else if (CWnd* main = TheMainWnd(); main && main != this)
                main->SetFocus();
        }
        return result;
    }
    case WM_ENTERIDLE:
    case WM_MENUSELECT:
        // The main frame's status bar shows the prompts of this window's menus.
        if (CWnd* main = TheMainWnd(); main && main != this)
            return main->SendMessage(message, wParam, lParam);
        break;
    default:
        break;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

tFloatingWindow* OpenFloatingWindow()
{
    tDataView* data = tDataView::ActiveView();
    // The window of the active data view: the view itself, or the plan window that shows it.
    auto* source = dynamic_cast<CView*>(data);
    if (!source)
        source = tPlanViewWnd::WindowOf(data);
    if (!source)
        return nullptr;
    auto* window = new tFloatingWindow;
    CCreateContext context;
    context.m_pNewViewClass = source->GetRuntimeClass();
    context.m_pCurrentDoc = source->GetDocument();
    const DWORD style = (WS_OVERLAPPEDWINDOW | kFloatingPopup | kFloatingCaption | kFloatingSysMenu | MFS_SYNCACTIVE | MFS_THICKFRAME) &
                        ~WS_VISIBLE;
    if (!window->LoadFrame(kFloatingFrameResource, style, TheMainWnd(), &context)) {
        // A frame whose client could not be made has destroyed and deleted itself, and its
        // destructor forgot it; one whose window was never made still stands.
        if (g_floatingWindow == window)
            delete window;
        return nullptr;
    }
    window->SetMenu(nullptr);
    // Over the active child's client area, 200 by 150 pixels, until a saved placement applies.
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(TheMainWnd()))
        if (CMDIChildWnd* child = mdi->MDIGetActive()) {
            CPoint corner(0, 0);
            child->ClientToScreen(&corner);
            window->MoveWindow(corner.x, corner.y, tFloatingWindow::kWidth, tFloatingWindow::kHeight);
        }
    // The view takes the client area before its initial update, so that it starts at its size: a
    // plan window fits the whole model into its first size, which would come after the source
    // view's place and scale were handed to it below.
    if (CWnd* pane = window->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST))) {
        CRect client;
        window->GetClientRect(&client);
        if (client.Width() > 0 && client.Height() > 0)
            pane->MoveWindow(&client, FALSE);
    }
    window->InitialUpdateFrame(context.m_pCurrentDoc, TRUE);
    window->SetWindowText(LoadStr(tFloatingWindow::kTitleText));
    if (tDataView* copy = DataViewOf(window->GetActiveView()))
        copy->SetSourceView(data);
    window->ShowWindow(SW_SHOWNOACTIVATE);
    // On the screen as a window of its own (the front end keeps it above the main frame).
    AfxShowTopLevelFrame(window);
    return window;
}
