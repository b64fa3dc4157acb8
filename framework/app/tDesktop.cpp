// The desktop framework's application object.
#include "framework/app/tDesktop.h"

#include "framework/app/tAntennaConverters.h"
#include "framework/app/tFlagStore.h"
#include "engine/db/Kodrin.h"
#include "platform/mfc/Frame.h"

#include <algorithm>
#include <string>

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

KodrinClient* tDesktop::Client() { return Desk().client; }
void tDesktop::Client(KodrinClient* client) { Desk().client = client; }

int tDesktop::Open(KodrinClient* client)
{
    if (!client) return 0;
    if (Desk().open) ClosePlan();
    Desk().client = client;
    Desk().open = true;
    // The framework's converters of antenna types and measurement methods.
    RegisterAntennaConverters();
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
    return DesktopSendTo(Desk().statusBar, DESKTOP_SB_POSITION, reinterpret_cast<WPARAM>(position), 0);
}

LRESULT tDesktop::StatusText(const tString& text)
{
    CString copy(text);
    return DesktopSendTo(Desk().statusBar, DESKTOP_SB_TEXT, reinterpret_cast<WPARAM>(&copy), 0);
}

LRESULT tDesktop::StatusGridChanged() { return DesktopSendTo(Desk().statusBar, DESKTOP_SB_GRID, 0, 0); }

LRESULT tDesktop::StatusExtent(void* view)
{
    return DesktopSendTo(Desk().statusBar, DESKTOP_SB_EXTENT, reinterpret_cast<WPARAM>(view), 0);
}

LRESULT tDesktop::SuspendStatusBar(bool suspend)
{
    return DesktopSendTo(Desk().statusBar, DESKTOP_SB_SUSPEND, suspend ? 1 : 0, 0);
}

LRESULT tDesktop::RedrawPlanViews() { return DesktopSendTo(Desk().frame, DESKTOP_FRAME_REDRAW, 0, 0); }

tString tDesktop::GetLastErrorString() { return Desk().lastError; }

tString tDesktop::GetLastErrorString(DWORD code)
{
    static const struct {
        LONG code;
        const char* text;
    } texts[] = {
        {ERROR_SUCCESS, "The operation completed."},
        {ERROR_INVALID_FUNCTION, "The function is not valid here."},
        {ERROR_FILE_NOT_FOUND, "The file cannot be found."},
        {ERROR_PATH_NOT_FOUND, "The path cannot be found."},
        {ERROR_ACCESS_DENIED, "Access is denied."},
        {ERROR_INVALID_HANDLE, "The handle is not valid."},
        {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory."},
        {ERROR_INVALID_DATA, "The data are not valid."},
        {ERROR_OUTOFMEMORY, "There is not enough memory."},
        {ERROR_WRITE_FAULT, "The file cannot be written."},
        {ERROR_READ_FAULT, "The file cannot be read."},
        {ERROR_SHARING_VIOLATION, "The file is in use by another program."},
        {ERROR_FILE_EXISTS, "The file exists."},
        {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
        {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small."},
        {ERROR_INVALID_NAME, "The name is not valid."},
        {ERROR_BAD_PATHNAME, "The path is not valid."},
        {ERROR_ALREADY_EXISTS, "It exists already."},
        {ERROR_MORE_DATA, "More data are available."},
        {ERROR_NO_MORE_ITEMS, "There are no more items."},
        {ERROR_BADDB, "The settings store is damaged."},
        {ERROR_KEY_DELETED, "The settings key has been deleted."},
        {ERROR_NO_UNICODE_TRANSLATION, "The text has no Unicode form."},
        {ERROR_INVALID_WINDOW_HANDLE, "The window handle is not valid."},
        {ERROR_INVALID_THREAD_ID, "The thread is not valid."},
        {ERROR_TIMEOUT, "The operation timed out."},
    };
    for (const auto& t : texts)
        if (static_cast<DWORD>(t.code) == code) return tString(t.text);
    return tString(("Error " + std::to_string(code) + ".").c_str());
}

void tDesktop::SetStatusIndicator(long pane, long icon, const tString& text, long command)
{
    Kodrin::ShowStatusIndicator(pane, icon, text, command);
}

void tDesktop::RemoveStatusIndicator(long pane) { Kodrin::ClearStatusIndicator(pane); }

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
