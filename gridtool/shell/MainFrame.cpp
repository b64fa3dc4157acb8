/*
 * Sets up the main window with its splash, toolbar and status bar, passes menu commands to the
 * active view, and keeps the window's placement in the profile. The handlers look the view up anew
 * each time, and without one they do nothing or disable their menu item. OnCreate reads the
 * placement that OnMove and RecordPlacement write; those two share movedSinceRestored_ to keep the
 * normal size apart from the maximized one.
 */
#include "gridtool/shell/MainFrame.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DatumWizard.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/EvaluateDlg.h"
#include "gridtool/shell/HelpIndex.h"
#include "gridtool/shell/LandmarkDialogs.h"
#include "gridtool/shell/SplashWnd.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/DropFiles.h"
#include "platform/win/WinCtrl.h"

#include <cstdio>
#include <string>
#include <vector>

// The framework creates the frame through its runtime class, which needs the default constructor.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    ON_MESSAGE(WM_DROPFILES, OnDropFiles)
    ON_COMMAND(ID_GEOID_MODE, OnGeoidMode)
    ON_COMMAND(ID_DATUM_MODE, OnDatumMode)
    ON_COMMAND(ID_PROJECTION_MODE, OnProjectionMode)
    ON_UPDATE_COMMAND_UI(ID_GEOID_MODE, OnUpdateGeoidMode)
    ON_UPDATE_COMMAND_UI(ID_DATUM_MODE, OnUpdateDatumMode)
    ON_UPDATE_COMMAND_UI(ID_PROJECTION_MODE, OnUpdateProjectionMode)
    ON_COMMAND(ID_VALUE, OnValue)
    ON_COMMAND(ID_LANDMARKS, OnLandmarks)
    ON_UPDATE_COMMAND_UI(ID_LANDMARKS, OnUpdateLandmarks)
    ON_UPDATE_COMMAND_UI(ID_VALUE, OnUpdateValue)
    ON_COMMAND(ID_SHOW_GRATICULE, OnShowGraticule)
    ON_UPDATE_COMMAND_UI(ID_SHOW_GRATICULE, OnUpdateShowGraticule)
    ON_COMMAND(ID_SHOW_INTERVALS, OnShowIntervals)
    ON_UPDATE_COMMAND_UI(ID_SHOW_INTERVALS, OnUpdateShowIntervals)
    ON_COMMAND(ID_CLEAR_SUBGRID, OnClearSubGrid)
    ON_COMMAND(ID_DATUM_GRIDS, OnDatumGrids)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

// Defined where CSplashWnd is a complete type, as destroying the unique_ptr requires.
CMainFrame::~CMainFrame() = default;

// The splash goes before the frame's own teardown; if it has already gone, DestroySplash does
// nothing.
void CMainFrame::OnDestroyWindow()
{
    DestroySplash();
    CFrameWnd::OnDestroyWindow();
}

// True only for the call that really removed the splash. The local pointer keeps the object alive
// until DestroyWindow has returned.
bool CMainFrame::DestroySplash()
{
    if (!splash)
        return false;
    // Forgotten first: destroying the window may let other drawing run, which asks for the splash.
    std::unique_ptr<CSplashWnd> gone = std::move(splash);
    gone->DestroyWindow();
    return true;
}

void CMainFrame::OnHelpIndex() { ShowHelpIndex(); }

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM)
{
    // Each dropped file opens as a grid through the document's open operation, which says why a
    // file is refused.
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    // The names are copied into strings first, because DragFinish releases the memory behind the
    // handle.
    const std::vector<std::string> files = win::droppedFiles(drop);
    DragFinish(drop);
    if (CWinApp* app = AfxGetApp())
        for (const std::string& file : files)
            app->OpenDocumentFile(file.c_str());
    return 0;
}

LRESULT CMainFrame::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    // The smallest size the user can drag the frame to.
    if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
        info->ptMinTrackSize.x = 250;
        info->ptMinTrackSize.y = 200;
    }
    return 0;
}

// Returning -1 makes the creation of the window fail. Missing bars are treated that way, whereas a
// splash that cannot be created is simply dropped.
int CMainFrame::OnCreate(void* cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The splash window stays until the view has drawn the map for the first time. Its globe shows
    // the view's world map (the view is made after this).
    splash = std::make_unique<CSplashWnd>([this]() -> drummel::CWorldMap* {
        // Looked up at each call rather than once, since the pane does not exist yet when the
        // splash is made; the result is null until it does.
        auto* view = dynamic_cast<CDrummelView*>(GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)));
        return view ? view->worldMap.get() : nullptr;
    });
    if (!splash->Create(this))
        splash.reset();
    if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(IDR_TOOLBAR))
        return -1;
    m_toolBar.SetWindowText(drummel::LoadResourceText(1025).c_str());
    // Separator panes have no command id of their own, so their texts are set by index.
    static const UINT indicators[8] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR,
                                      ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 8))
        return -1;
    static const int widths[8] = {60, 80, 80, 60, 200, 40, 55, 100};
    // Pane 0 stretches over the width the other seven leave free.
    for (int i = 0; i < 8; ++i)
        m_statusBar.SetPaneInfo(i, ID_SEPARATOR, i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL, widths[i]);
    // Docking must be enabled before the toolbar can dock, and the saved bar state is loaded last
    // because it rearranges bars that already exist.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    LoadBarState("ControlBars");
    // The placement of the last session: "Restored" and "Maximized" each take their own size. A
    // size that does not hold four numbers leaves the framework's placement.
    if (CWinApp* app = AfxGetApp()) {
        const CString state = app->GetProfileString("Window", "State", "");
        // Any other state, such as the empty one before anything was recorded, selects no entry
        // and the window is not moved.
        const char* entry = state == "Restored" ? "Restored Size" : state == "Maximized" ? "Maximized Size" : nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        char tail = 0;
        // The trailing %c catches surplus text: "10,20,800,600" converts four items and is
        // accepted, "10,20,800,600x" converts five and "10,20,800" three, so both are refused.
        if (entry && std::sscanf(app->GetProfileString("Window", entry, "").GetString(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &tail) == 4 &&
            w > 0 && h > 0)
            MoveWindow(x, y, w, h);
    }
    return 0;
}

void CMainFrame::OnDatumGrids()
{
    CDrummelView* view = MapView();
    if (!view)
        return;
    CDatumGridWizardPages wizard(*view);
    // Points to a local object, so it must be cleared before this function returns.
    runningWizard = &wizard;
    wizard.CreatePages();
    wizard.Run();
    wizard.DeletePages();
    runningWizard = nullptr;
}

// Gives left, top, width and height in the order OnCreate reads them: a window from 100,50 to
// 900,650 yields "100,50,800,600".
std::string CMainFrame::PlacementText() const
{
    CRect r;
    GetWindowRect(&r);
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.Width()),
                  static_cast<int>(r.Height()));
    return text;
}

void CMainFrame::OnMove(int, int)
{
    CWinApp* app = AfxGetApp();
    // Without a view the frame is still being set up, and recording now would overwrite the last
    // session's placement.
    if (!app || !MapView())
        return;
    // The previous place is kept first, because this move may be the start of maximizing. If
    // "100,50,800,600" was recorded and maximizing moves the window to "0,0,1920,1040", the old
    // text goes to "Saved Size", from which RecordPlacement puts it back.
    app->WriteProfileString("Window", "Saved Size", app->GetProfileString("Window", "Restored Size", ""));
    app->WriteProfileString("Window", "State", "Restored");
    app->WriteProfileString("Window", "Restored Size", PlacementText().c_str());
    movedSinceRestored_ = true;
}

void CMainFrame::OnSize(UINT, int, int)
{
    // The view hears of a new size only when the front end lays it out again; the frame's own
    // size change is recorded at once.
    RecordPlacement();
}

void CMainFrame::RecordPlacement()
{
    CWinApp* app = AfxGetApp();
    // A minimized window is skipped, so its size never replaces a recorded one here.
    if (!app || !MapView() || IsIconic())
        return;
    if (IsZoomed()) {
        app->WriteProfileString("Window", "State", "Maximized");
        app->WriteProfileString("Window", "Maximized Size", PlacementText().c_str());
        // Maximizing moved the window first, so the move handling overwrote the restored size. When
        // the state came before the new place, no move has overwritten it (yet).
        if (movedSinceRestored_)
            app->WriteProfileString("Window", "Restored Size", app->GetProfileString("Window", "Saved Size", ""));
    } else {
        app->WriteProfileString("Window", "State", "Restored");
        app->WriteProfileString("Window", "Restored Size", PlacementText().c_str());
    }
    // The size now recorded settles any earlier move; only a later move makes "Saved Size" count
    // again.
    movedSinceRestored_ = false;
}

void CMainFrame::OnClose()
{
    // Saved before the base class closes the frame, while the bars still exist.
    SaveBarState("ControlBars");
    CFrameWnd::OnClose();
}

// The title is one fixed text, so the flag asking for the document's name is ignored.
void CMainFrame::OnUpdateFrameTitle(BOOL)
{
    SetTitle(drummel::LoadResourceText(57344).c_str());
    SetWindowText(GetTitle());
}

// Setting a text repaints the pane, so an unchanged one is skipped; an index past the last pane is
// ignored.
void CMainFrame::SetPaneTextIfChanged(int pane, const std::string& text)
{
    if (pane < m_statusBar.GetCount() && m_statusBar.GetPaneText(pane) != text.c_str())
        m_statusBar.SetPaneText(pane, text.c_str());
}

// Null when there is no active view or it is of another type, which is why callers test the
// result.
CDrummelView* CMainFrame::MapView() const { return dynamic_cast<CDrummelView*>(GetActiveView()); }

CDrummelDoc* CMainFrame::GridDocument() const
{
    CDrummelView* view = MapView();
    return view ? view->GetDocument() : nullptr;
}

void CMainFrame::SetGridMode(int mode)
{
    if (CDrummelView* view = MapView())
        view->SetGridMode(mode);
}

// The mode can be switched only while no grid is open; a single open grid disables the item, but
// its check mark still shows the current mode.
void CMainFrame::UpdateMode(CCmdUI* ui, int mode)
{
    CDrummelView* view = MapView();
    CDrummelDoc* doc = GridDocument();
    ui->Enable(view && doc && doc->GridCount() == 0);
    ui->SetCheck(view && view->gridMode == mode ? 1 : 0);
}

void CMainFrame::OnValue()
{
    if (CDrummelView* view = MapView()) {
        CEvaluateDlg dlg(*view, this);
        dlg.DoModal();
    }
}

void CMainFrame::OnLandmarks()
{
    if (CDrummelView* view = MapView()) {
        CLandmarksDlg dlg(*view, this);
        dlg.DoModal();
    }
}

void CMainFrame::OnUpdateLandmarks(CCmdUI* ui) { ui->Enable(MapView() && MapView()->gridMode != CDrummelDoc::kProjectionMode); }

void CMainFrame::OnUpdateValue(CCmdUI* ui) { ui->Enable(GridDocument() && GridDocument()->GridCount() > 0); }

void CMainFrame::OnShowGraticule()
{
    if (CDrummelView* view = MapView()) {
        view->showGraticule = !view->showGraticule;
        // Turning the graticule on or off needs the map recalculated, not just repainted.
        view->RequestRecalc();
        view->Invalidate();
    }
}

void CMainFrame::OnUpdateShowGraticule(CCmdUI* ui)
{
    CDrummelView* view = MapView();
    ui->Enable(view != nullptr);
    ui->SetCheck(view && view->showGraticule ? 1 : 0);
}

void CMainFrame::OnShowIntervals()
{
    if (CDrummelView* view = MapView()) {
        view->showGridIntervals = !view->showGridIntervals;
        // The flag flips in any case, but with no grid open there is nothing to repaint.
        if (GridDocument() && GridDocument()->GridCount() > 0)
            view->Invalidate();
    }
}

void CMainFrame::OnUpdateShowIntervals(CCmdUI* ui)
{
    CDrummelView* view = MapView();
    ui->Enable(view != nullptr);
    ui->SetCheck(view && view->showGridIntervals ? 1 : 0);
}

void CMainFrame::OnClearSubGrid()
{
    if (CDrummelView* view = MapView())
        view->ClearSubGrid();
}
