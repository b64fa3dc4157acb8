// The desktop framework's application object.
#include "components/desktopfw/app/tDesktop.h"

#include "components/desktopfw/app/tFlagStore.h"
#include "platform/mfc/Frame.h"

#include <algorithm>

namespace {

struct DesktopState {
    CMDIFrameWnd* frame = nullptr;
    CStatusBar* statusBar = nullptr;
    CWnd* tabWindow = nullptr;
    KodrinClient* client = nullptr;
    bool open = false;
    std::vector<tDataView*> views;
    tDataView* master = nullptr;
    tDataView* active = nullptr;
    tDesktop::tViewUpdater updater = nullptr;
    std::vector<tWorkspaceDescriptor> workspaces;
    tString current;
    int mouseTool = 0;
    bool noNetAdjust = false;
    bool noTimeline = false;
    bool noFerrix = false;
    tString lastError;
};

DesktopState& Desk()
{
    static DesktopState state;
    return state;
}

LRESULT DesktopSendTo(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!wnd || !wnd->GetSafeHwnd()) return 0;
    return wnd->SendMessage(message, wParam, lParam);
}

}  // namespace

void tDesktop::PrepareDesktop(CMDIFrameWnd* frame, CStatusBar* statusBar, CWnd* tabWindow)
{
    Desk().frame = frame;
    Desk().statusBar = statusBar;
    Desk().tabWindow = tabWindow;
}

CMDIFrameWnd* tDesktop::_FrameWnd() { return Desk().frame; }
CStatusBar* tDesktop::_StatusBar() { return Desk().statusBar; }
CWnd* tDesktop::TabWindow() { return Desk().tabWindow; }

KodrinClient* tDesktop::Client() { return Desk().client; }
void tDesktop::Client(KodrinClient* client) { Desk().client = client; }

int tDesktop::Open(KodrinClient* client)
{
    if (!client) return 0;
    if (Desk().open) ClosePlan();
    Desk().client = client;
    Desk().open = true;
    OpenPlan();
    return 1;
}

void tDesktop::Close()
{
    DesktopState& d = Desk();
    ClosePlan();
    d.open = false;
    d.client = nullptr;
    d.master = nullptr;
    d.active = nullptr;
    d.views.clear();
    tFlagStore::Reset();
}

bool tDesktop::IsOpen() { return Desk().open; }

void tDesktop::RegisterView(tDataView* view)
{
    DesktopState& d = Desk();
    if (!view || std::find(d.views.begin(), d.views.end(), view) != d.views.end()) return;
    d.views.push_back(view);
}

void tDesktop::UnregisterView(tDataView* view)
{
    DesktopState& d = Desk();
    d.views.erase(std::remove(d.views.begin(), d.views.end(), view), d.views.end());
    if (d.master == view) d.master = nullptr;
    if (d.active == view) d.active = nullptr;
}

tDataView* tDesktop::GetMasterView() { return Desk().master; }

void tDesktop::SetMasterView(tDataView* view)
{
    RegisterView(view);
    Desk().master = view;
}

tDataView* tDesktop::ActiveView() { return Desk().active; }

void tDesktop::SetActiveView(tDataView* view)
{
    RegisterView(view);
    Desk().active = view;
}

void tDesktop::SetViewUpdater(tViewUpdater updater) { Desk().updater = updater; }

void tDesktop::UpdateAllViews(long hint)
{
    DesktopState& d = Desk();
    if (!d.updater) return;
    // A view may unregister while it updates; walk a copy.
    const std::vector<tDataView*> views = d.views;
    for (tDataView* view : views)
        if (std::find(d.views.begin(), d.views.end(), view) != d.views.end()) d.updater(view, hint);
}

void tDesktop::AddWorkspace(const tWorkspaceDescriptor& workspace)
{
    if (tWorkspaceDescriptor* known = Workspace(workspace.Name)) {
        *known = workspace;
        return;
    }
    Desk().workspaces.push_back(workspace);
}

tWorkspaceDescriptor* tDesktop::Workspace(const tString& name)
{
    for (tWorkspaceDescriptor& w : Desk().workspaces)
        if (w.Name.CompareNoCase(name) == 0) return &w;
    return nullptr;
}

tString tDesktop::CurrentWorkspace() { return Desk().current; }

int tDesktop::CurrentWorkspace(const tString& name)
{
    const tWorkspaceDescriptor* w = Workspace(name);
    if (!w) return 0;
    Desk().current = w->Name;
    return 1;
}

int tDesktop::ActiveMouseTool() { return Desk().mouseTool; }

int tDesktop::ActiveMouseTool(int tool)
{
    if (tool >= 0 && tool <= 8) Desk().mouseTool = tool;
    return Desk().mouseTool;
}

int tDesktop::NetAdjustAllowed() { return Desk().noNetAdjust ? 0 : 1; }
int tDesktop::TimelineAllowed() { return Desk().noTimeline ? 0 : 1; }
int tDesktop::FerrixAllowed() { return Desk().noFerrix ? 0 : 1; }
void tDesktop::NoNetAdjust() { Desk().noNetAdjust = true; }
void tDesktop::NoTimeline() { Desk().noTimeline = true; }
void tDesktop::NoFerrix() { Desk().noFerrix = true; }

LRESULT tDesktop::StatusPosition(double x, double y)
{
    double position[2] = {x, y};
    return DesktopSendTo(Desk().statusBar, DESKTOP_SB_POSITION, 0, reinterpret_cast<LPARAM>(position));
}

LRESULT tDesktop::StatusText(const tString& text)
{
    CString copy(text);
    return DesktopSendTo(Desk().statusBar, DESKTOP_SB_TEXT, 0, reinterpret_cast<LPARAM>(&copy));
}

LRESULT tDesktop::StatusGridChanged() { return DesktopSendTo(Desk().statusBar, DESKTOP_SB_GRID, 0, 0); }

LRESULT tDesktop::StatusExtent(void* view)
{
    return DesktopSendTo(Desk().statusBar, DESKTOP_SB_EXTENT, 0, reinterpret_cast<LPARAM>(view));
}

LRESULT tDesktop::SuspendStatusBar(bool suspend)
{
    return DesktopSendTo(Desk().statusBar, DESKTOP_SB_SUSPEND, suspend ? 1 : 0, 0);
}

LRESULT tDesktop::RedrawPlanViews() { return DesktopSendTo(Desk().frame, DESKTOP_FRAME_REDRAW, 0, 0); }

tString tDesktop::GetLastErrorString() { return Desk().lastError; }
void tDesktop::SetLastErrorString(const tString& text) { Desk().lastError = text; }

void tDesktop::Reset()
{
    ClosePlan();
    Desk() = DesktopState();
}

void tCommandUI::Enable(CCmdUI* ui, BOOL enable)
{
    if (!ui) return;
    ui->Enable(enable && EnableCommand(ui->m_nID));
}

BOOL tCommandUI::EnableCommand(UINT)
{
    CMDIFrameWnd* frame = Desk().frame;
    if (frame && frame->GetSafeHwnd() && !frame->IsWindowEnabled()) return FALSE;
    return TRUE;
}
