#pragma once
// tDesktop: the application object of the desktop framework. Everything is static: the main frame
// and status bar the shell hands over, the data engine client, the workspaces, the active mouse
// tool, the module switches and the views' registration. One state object that tests reset.
#include "engine/base/tString.h"
#include "platform/win/wintypes.h"

#include <vector>

class CCmdUI;
class CMDIFrameWnd;
class CRuntimeClass;
class CStatusBar;
class CWnd;
class KodrinClient;
class tDataView;

// A workspace: a named arrangement of the main window (its view class, menu, accelerators and the
// tool bar bands it shows).
struct tWorkspaceDescriptor {
    tString Name;
    CRuntimeClass* ViewClass = nullptr;
    UINT Menu = 0;
    UINT Accelerators = 0;
    // Signed band ids, positive shown, negative hidden; empty when the workspace has no list.
    std::vector<int> DefaultBands;
    // The ids of the bands last visible in the workspace.
    std::vector<int> SavedBands;
};

// The private messages the framework sends the status bar and the main frame.
enum : UINT {
    DESKTOP_SB_POSITION = 0x0400 + 1235,   // 2259: lParam the address of two doubles, x then y
    DESKTOP_SB_TEXT = 0x0400 + 1236,       // 2260: lParam the address of a CString
    DESKTOP_SB_GRID = 0x0400 + 1237,       // 2261: the grid settings changed
    DESKTOP_SB_EXTENT = 0x0400 + 1238,     // 2262: lParam the view or 0
    DESKTOP_FRAME_REDRAW = 0x0400 + 1239,  // 2263: redraw the plan views
    DESKTOP_SB_SUSPEND = 0x0400 + 1255,    // 2279: wParam nonzero suspends, 0 resumes
};

class tDesktop {
public:
    // The main frame, its status bar and the utility tab window, handed over once the frame exists.
    static void PrepareDesktop(CMDIFrameWnd* frame, CStatusBar* statusBar, CWnd* tabWindow);
    static CMDIFrameWnd* _FrameWnd();
    static CStatusBar* _StatusBar();
    static CWnd* TabWindow();

    // The data engine client of the open project; null while none is open.
    static KodrinClient* Client();
    static void Client(KodrinClient* client);
    // Open hands the framework the client of a project the engine has opened (nonzero on success);
    // Close forgets it and the views' registration of it.
    static int Open(KodrinClient* client);
    static void Close();
    static bool IsOpen();

    // Views register themselves; the master view is the first plan view, the active one follows
    // activation. UpdateAllViews reaches every registered view through the hook the views install.
    static void RegisterView(tDataView* view);
    static void UnregisterView(tDataView* view);
    static tDataView* GetMasterView();
    static void SetMasterView(tDataView* view);
    static tDataView* ActiveView();
    static void SetActiveView(tDataView* view);
    using tViewUpdater = void (*)(tDataView* view, long hint);
    static void SetViewUpdater(tViewUpdater updater);
    static void UpdateAllViews(long hint = 0);

    // Workspaces by name (names compare without regard to case). Adding a known name replaces it.
    static void AddWorkspace(const tWorkspaceDescriptor& workspace);
    static tWorkspaceDescriptor* Workspace(const tString& name);
    static tString CurrentWorkspace();
    // Nonzero when the workspace is known (and is now current).
    static int CurrentWorkspace(const tString& name);

    // The plan view's mouse tool: 0 select, 3 to 5 zoom, up to 8. Out of range leaves it alone.
    static int ActiveMouseTool();
    static int ActiveMouseTool(int tool);

    // Module switches: a module is allowed unless switched off earlier.
    static int NetAdjustAllowed();
    static int TimelineAllowed();
    static int FerrixAllowed();
    static void NoNetAdjust();
    static void NoTimeline();
    static void NoFerrix();

    // What the frame shows: the framework's private messages to the status bar and the frame. Each
    // answers 0 without the window.
    static LRESULT StatusPosition(double x, double y);
    static LRESULT StatusText(const tString& text);
    static LRESULT StatusGridChanged();
    static LRESULT StatusExtent(void* view);
    static LRESULT SuspendStatusBar(bool suspend);
    static LRESULT RedrawPlanViews();

    // The last failure the framework met, for its message boxes.
    static tString GetLastErrorString();
    static void SetLastErrorString(const tString& text);

    // Forgets everything (tests, shutdown).
    static void Reset();
};

// Command UI through the framework: a command is allowed unless the main frame is disabled (a
// modal dialog runs over it).
class tCommandUI {
public:
    static void Enable(CCmdUI* ui, BOOL enable);
    static BOOL EnableCommand(UINT command);
};
