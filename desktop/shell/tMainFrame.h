#pragma once
// The desktop application's main window: an MDI frame with the status bar, the hub of the
// registered window messages (those it does not take go to the subsystems in store order) and the
// data engine's notification target (status messages, indicators, nested progress).
#include "engine/db/Kodrin.h"
#include "platform/mfc/Frame.h"

#include <memory>

class tProgressBar;
class tSelectionSet;
class tStatusBar;

class tMainFrame : public CMDIFrameWnd, public KodrinNotificationTarget {
    DECLARE_DYNCREATE(tMainFrame)
public:
    tMainFrame();
    ~tMainFrame() override;

    int OnCreate(void* cs);
    void OnClose();
    void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The title is the product name, with the open project's title after it.
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    tStatusBar* StatusBar() const { return statusBar_.get(); }
    int ProgressDepth() const { return progressDepth_; }
    tProgressBar* ProgressBar() const { return progressBar_; }

    // KodrinNotificationTarget
    void StatusBarMessage(tString text) override;
    void UpdateStatusBar() override;
    void ResetStatusBarMessage() override;
    void ViewStatusChanged() override;
    void ClearStatusIndicator(long indicator) override;
    void ShowStatusIndicator(long indicator, long icon, tString tip, long command) override;
    void ProgressBarStart(tString caption) override;
    void ProgressBarPercentComplete(long percent) override;
    void ProgressBarStop() override;
    int ProgressBarCancelPressed() override;
    void HideLayer(long layer) override;

    // Message pane text: an empty text (or the idle message's number) shows the idle message.
    void SetMessageString(UINT id, const char* text);

    // Remote selection by another program: records collected between the start and end messages
    // become the current selection at the end; a single select outside them replaces it at once.
    LRESULT OnStartRemoteSelect(WPARAM, LPARAM);
    LRESULT OnRemoteSelect(WPARAM view, LPARAM record);
    LRESULT OnRemoteSelectMultiple(WPARAM view, LPARAM record);
    LRESULT OnEndRemoteSelect(WPARAM, LPARAM);
    bool RemoteSelectionOpen() const { return remoteOpen_; }

    // Mouse tool commands: a tool already active returns to tool 0.
    void OnMouseTool(UINT id);
    void OnUpdateMouseTool(CCmdUI* ui);
    // Command 164: back to the selection tool.
    void OnSelectTool();
    void OnUpdateSelectTool(CCmdUI* ui);
    // Command 34026: grid lines on or off (the status bar's grid pane follows them).
    void OnGridLines();
    void OnUpdateGridLines(CCmdUI* ui);
    // Command 33422: the device connection program.
    void OnDeviceApp();
    // Message 2263: the plan views redraw.
    LRESULT OnRedrawPlanViews(WPARAM, LPARAM);

private:
    std::unique_ptr<tStatusBar> statusBar_;
    tProgressBar* progressBar_ = nullptr;
    int progressDepth_ = 0;
    std::unique_ptr<tSelectionSet> remoteSet_;
    bool remoteOpen_ = false;

    DECLARE_MESSAGE_MAP()
};

// The application's main window (the main frame once it is loaded).
CWnd* TheMainWnd();
