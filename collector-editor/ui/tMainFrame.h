#pragma once
// The program's main frame: tool bar and status bar, the window placement kept in the settings
// file, and a status pane with the number of the record under the cursor of the active record view.
#include "platform/mfc/Frame.h"

#include <string>

namespace hobrin {

class tFennickView;

class tMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(tMainFrame)
public:
    // Base loading, the bars, then the stored placement.
    BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // [Settings] "Window position": flags, show state, minimized x and y, maximized x and y and
    // the normal rectangle; a text without ten numbers changes nothing.
    bool RestorePlacement();
    void SavePlacement();
    static std::string PlacementText(const WINDOWPLACEMENT& p);
    static bool PlacementFromText(const std::string& text, WINDOWPLACEMENT& p);

    // The record pane: string 998 with the document number (from 1) of the current record of the
    // active record view, at least 9 characters; empty and 0 wide without one.
    void UpdateRecordPane();
    CToolBar& ToolBar() { return toolBar_; }
    CStatusBar& StatusBar() { return statusBar_; }
    static constexpr int kRecordPane = 1;

    // View Tool Bar and View Status Bar: the bar shown or hidden, its new state kept in the
    // application's settings.
    void OnViewToolBar();
    void OnViewStatusBar();

protected:
    void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    tFennickView* activeRecordView();

    CToolBar toolBar_;
    CStatusBar statusBar_;
    bool barsCreated_ = false;
    bool updatingPane_ = false;
};

}  // namespace hobrin
