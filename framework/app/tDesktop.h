#pragma once
// tDesktop: the application object of the desktop framework. Everything is static: the main frame
// and status bar the shell hands over, the data engine client, the workspaces, the active mouse
// tool, the module switches and the views' registration. One state object that tests reset.
#include "engine/base/tString.h"
#include "platform/win/wintypes.h"

#include <vector>

class CCmdUI;
class CDataExchange;
class CMDIFrameWnd;
class CPalette;
struct CRuntimeClass;
class CStatusBar;
class CWnd;
class KodrinClient;
class tDataView;
class tLayerNameLib;
class tLineStyleLib;
class tPointStyleLib;
class tQuastelEntityDrawer;
class tTextStyleLib;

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
    DESKTOP_SB_POSITION = 0x0400 + 1235,   // 2259: wParam the address of two doubles, x then y
    DESKTOP_SB_TEXT = 0x0400 + 1236,       // 2260: wParam the address of a CString
    DESKTOP_SB_GRID = 0x0400 + 1237,       // 2261: the grid settings changed
    DESKTOP_SB_EXTENT = 0x0400 + 1238,     // 2262: wParam the view or 0
    DESKTOP_FRAME_REDRAW = 0x0400 + 1239,  // 2263: redraw the plan views
    DESKTOP_SB_SUSPEND = 0x0400 + 1255,    // 2279: wParam nonzero suspends, 0 resumes
};

class tDesktop {
public:
    // The main frame, its status bar and the utility tab window, handed over once the frame exists.
    static void PrepareDesktop(CMDIFrameWnd* frame, CStatusBar* statusBar, CWnd* tabWindow);
    static CMDIFrameWnd* _FrameWnd();
    static CStatusBar* _StatusBar();

    // The data engine client of the open project; null while none is open.
    static KodrinClient* Client();
    static void Client(KodrinClient* client);
    // Open hands the framework the client of a project the engine has opened (nonzero on success);
    // Close forgets it and the views' registration of it.
    static int Open(KodrinClient* client);
    static void Close();
    static bool IsOpen();

    // The open project's layer library and its three style libraries (null while none is open),
    // made by Open and released by Close. The drawing model of the project (the one the graphics
    // layer names, made here when there is none) draws its entities by style and by layer through
    // the drawer of the project, set on it by Open and taken off by Close.
    static tLayerNameLib* TheLayerNames();
    static tPointStyleLib* ThePointStyleLib();
    static tLineStyleLib* TheLineStyleLib();
    static tTextStyleLib* TheTextStyleLib();
    static tQuastelEntityDrawer* EntityDrawer();

    // The palette the main frame selects and realises (the graphics layer's master palette).
    static CPalette* MasterPalette();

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
    // The system's text for an error code of GetLastError ("Error <code>." for a code it has no
    // text for).
    static tString GetLastErrorString(DWORD code);

    // A status bar indicator of the desktop: its pane id, the picture shown, the tool tip and the
    // command a double click runs. Shown through the application's status bar owner.
    static void SetStatusIndicator(long pane, long icon, const tString& text, long command);
    static void RemoveStatusIndicator(long pane);

    // Typed exchange of one value with one control by survey field type, through the type's
    // converter (formats and reads the value in the user's units; flags as the engine's DDX_
    // functions). Layers (19) and point, line and text styles (20, 21, 22) are exchanged with a
    // combo box or list box of their names: loading fills the list and selects the record's name,
    // saving reads the selected name back as its record id (none selected: layer 0, style -1).
    static void DDX(int type, CDataExchange* pDX, int id, double& value, long flags);
    static void DDX(int type, CDataExchange* pDX, int id, long& value, long flags);
    // A text into a character array of the size (its zero byte included).
    static void DDX(int type, CDataExchange* pDX, int id, char* buffer, int size, long flags);
    template <unsigned long N>
    static void DDX(int type, CDataExchange* pDX, int id, char (&buffer)[N], long flags)
    {
        DDX(type, pDX, id, buffer, static_cast<int>(N), flags);
    }
    // Limits the text of an edit (or combo box) to what the column of that survey field type in the
    // table of that type holds (its width less the zero byte); a positive limit lowers it further.
    // A table or field the project does not know leaves the control to the positive limit alone.
    static void SetLimitText(CDataExchange* pDX, int id, int tableType, int fieldType, int limit);
    // Whether fields of the survey field type hold point record ids.
    static int IsPointID(int type);

    // Forgets everything (tests, shutdown).
    static void Reset();

private:
    // The project's plan objects above; defined with the plan half of the framework.
    static void OpenPlan();
    static void ClosePlan();
};

// Command UI through the framework: a command is allowed unless the main frame is disabled (a
// modal dialog runs over it).
class tCommandUI {
public:
    static void Enable(CCmdUI* ui, BOOL enable);
    static BOOL EnableCommand(UINT command);
};
