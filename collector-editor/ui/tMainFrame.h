#pragma once
// The program's main frame: tool bar and status bar, the window placement kept in the settings
// file, and a status pane with the number of the record under the cursor of the active record view.
#include "platform/mfc/Frame.h"

#include <memory>
#include <string>

namespace hobrin {

class tFennickView;
class tFindDialog;

class tMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(tMainFrame)
public:
    tMainFrame();
    ~tMainFrame() override;
    // Base loading, the bars, then the stored placement; without one the frame takes the
    // program's default size.
    BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // [Settings] "Window position": flags, show state, minimized x and y, maximized x and y and
    // the normal rectangle; a text without ten numbers changes nothing.
    bool RestorePlacement();
    void SavePlacement();
    static std::string PlacementText(const WINDOWPLACEMENT& p);
    static bool PlacementFromText(const std::string& text, WINDOWPLACEMENT& p);
    // The frame's size when the settings file holds no placement.
    static constexpr int kDefaultWidth = 1000, kDefaultHeight = 700;

    // The record pane: string 998 with the document number (from 1) of the current record of the
    // active record view, at least 9 characters; empty and 0 wide without one.
    // The record pane's width for a text: the text's width in the status bar's font.
    int RecordPaneWidth(const std::string& text);
    void UpdateRecordPane();
    CToolBar& ToolBar() { return toolBar_; }
    CStatusBar& StatusBar() { return statusBar_; }
    static constexpr int kRecordPane = 1;

    // View Tool Bar and View Status Bar: the bar shown or hidden, its new state kept in the
    // application's settings.
    void OnViewToolBar();
    void OnViewStatusBar();

    // Find (57636) and Replace (57641): an open dialog of the same kind gets the focus, one of the
    // other kind is closed and a new one opened. Both only while a document window is active.
    void OnEditFind() { openFind(false); }
    void OnEditReplace() { openFind(true); }
    void OnUpdateEditFind(CCmdUI* ui);
    // The open Find or Replace dialog, or null.
    tFindDialog* FindDialog() const { return findDialog_.get(); }
    // The requests of the dialog: a closing dialog is forgotten, every other request goes
    // unchanged to the window of the record view activated last.
    LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    // Message 0x601: lParam is the record view just activated (or null); its window is kept.
    enum : UINT { kViewActivatedMessage = 0x601 };
    LRESULT OnViewActivated(WPARAM wParam, LPARAM lParam);
    HWND ActiveViewWindow() const { return activeView_; }
    // Files dropped on the window open as documents, each through the application's open.
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);

protected:
    void OnClose();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    tFennickView* activeRecordView();
    void openFind(bool replace);
    void closeFind();

    CToolBar toolBar_;
    CStatusBar statusBar_;
    bool barsCreated_ = false;
    bool updatingPane_ = false;
    std::unique_ptr<tFindDialog> findDialog_;
    // A dialog that closed itself: kept until its own close handling is over.
    std::unique_ptr<tFindDialog> closedDialog_;
    HWND activeView_ = nullptr;
};

}  // namespace hobrin
