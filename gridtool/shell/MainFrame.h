#pragma once
// The grid tool's main window: tool bar, the status bar of eight panes, the grid mode commands and the
// drawing options.
#include "platform/mfc/Frame.h"

#include <memory>
#include <string>

class CDrummelView;
class CDrummelDoc;
class CDatumGridWizardPages;
class CSplashWnd;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;
    CToolBar m_toolBar;
    CStatusBar m_statusBar;

    int OnCreate(void* cs);
    void OnClose();
    // While the frame has a view, every move is remembered under "Window": the restored size
    // before it as "Saved Size", the new one as "Restored Size".
    void OnMove(int x, int y);
    void OnSize(UINT type, int cx, int cy);
    // Writes the window's state and size under "Window" ("Restored" or "Maximized").
    void RecordPlacement();
    // The window rectangle as "left,top,width,height".
    std::string PlacementText() const;
    // The title stays the program's name, without the document's.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // Replaces a status pane's text when it differs from the shown one.
    void SetPaneTextIfChanged(int pane, const std::string& text);

    CDrummelView* MapView() const;
    CDrummelDoc* GridDocument() const;

    void OnGeoidMode() { SetGridMode(1); }
    void OnDatumMode() { SetGridMode(0); }
    void OnProjectionMode() { SetGridMode(2); }
    void OnUpdateGeoidMode(CCmdUI* ui) { UpdateMode(ui, 1); }
    void OnUpdateDatumMode(CCmdUI* ui) { UpdateMode(ui, 0); }
    void OnUpdateProjectionMode(CCmdUI* ui) { UpdateMode(ui, 2); }
    void OnValue();
    void OnLandmarks();
    void OnUpdateLandmarks(CCmdUI* ui);
    void OnUpdateValue(CCmdUI* ui);
    void OnShowGraticule();
    void OnUpdateShowGraticule(CCmdUI* ui);
    void OnShowIntervals();
    void OnUpdateShowIntervals(CCmdUI* ui);
    void OnClearSubGrid();
    // Create Datum Grids: runs the datum grid wizard on the view.
    void OnDatumGrids();

    // Help > Index (F1): the help pages' contents.
    void OnHelpIndex();
    // Destroys the splash window; false when there was none.
    bool DestroySplash();

    // WM_DROPFILES: opens the dropped grid files.
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    // WM_GETMINMAXINFO: the frame is never dragged smaller than 250 x 200 pixels.
    LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);

    // The datum grid wizard while it runs (the view draws its grid extent).
    CDatumGridWizardPages* runningWizard = nullptr;
    // The splash window from the frame's creation until the view's first drawing.
    std::unique_ptr<CSplashWnd> splash;

protected:
    // A move was recorded since the window was last recorded restored: the restored size it
    // replaced is the one to keep when the window turns out to be maximized.
    bool movedSinceRestored_ = false;
    void OnDestroyWindow() override;
    void SetGridMode(int mode);
    void UpdateMode(CCmdUI* ui, int mode);
    DECLARE_MESSAGE_MAP()
};
