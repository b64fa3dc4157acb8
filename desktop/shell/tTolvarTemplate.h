#pragma once
// The project's document template, the blank view every child frame starts with, and the MDI child
// frame that shows one of the two workspaces ("Survey" or "CAD") of the open project.
#include "engine/base/tString.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"

#include <memory>

struct tViewOptions;

class tTolvarDocumentTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(tTolvarDocumentTemplate)
public:
    tTolvarDocumentTemplate();
    // As the multiple-document template opens; a path opened makes the main window active.
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
};

class tBlankView : public CView {
    DECLARE_DYNCREATE(tBlankView)
public:
    // Fills the client area with the framework's system colour 1.
    void OnDraw(CDC* dc) override;
};

class tTolvarMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(tTolvarMDIChildWnd)
public:
    tTolvarMDIChildWnd();
    ~tTolvarMDIChildWnd() override;

    // Created maximised when there is no active child or the active one is maximised.
    BOOL LoadFrame(UINT idResource, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    BOOL OnCreateClient(CCreateContext* context) override;
    // The frame takes control bars docked at its bottom edge only.
    int OnCreate(void* cs);
    // Text 2071 ("Survey") or 2072 ("CAD"), followed by ":n" while several child frames exist.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The bars belong to the main frame: their show and hide commands (the View menu's Status Bar)
    // go on to it rather than ending at a child frame that has none of them.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    // The workspace shown: "Survey", "CAD", or empty before the first is chosen.
    const tString& Workspace() const { return workspace_; }
    // Switches the frame to a workspace known to the framework (its view class replaces the view).
    void SwitchWorkspace(const tString& name);
    // A change of the active frame: the frame activated with a workspace of its own makes it the
    // desktop's current one; otherwise the frame takes the desktop's.
    void FollowWorkspace(bool activating);
    // The child window of this frame that holds the active view; null without an active view.
    CWnd* MasterView() const;
    // The view options of the workspace shown (loaded at each switch), which "Lumaric
    // GetViewOptions" answers.
    tViewOptions* ViewOptions() const { return viewOptions_.get(); }

    // While a semi-modal dialog is open the frame hands the activation back to it: after a press
    // on its caption or frame, after its menu loop, after a minimise, maximise or restore; and it
    // does not close from its system menu or caption.
    void OnNcLButtonDown(UINT hitTest);
    void OnSysCommand(WPARAM command, LPARAM lParam);
    void OnExitMenuLoop();
    // The frame made active gives the focus back to the window that had it (a dialog, a tool
    // window), unless that was a child frame of this kind or lay inside one.
    void OnChildActivate();
    // The redo button's tool tip is the document's redo text (80 characters at most); every other
    // tool tip is the frame's usual one.
    void OnToolTipNeedText(UINT id, NMHDR* hdr, LRESULT* result);
    void OnToolTipNeedTextW(UINT id, NMHDR* hdr, LRESULT* result);

    static int FrameCount();

    void OnWorkspaceCAD() { SwitchWorkspace("CAD"); }
    void OnWorkspaceSurvey() { SwitchWorkspace("Survey"); }
    void OnUpdateWorkspaceCAD(CCmdUI* ui);
    void OnUpdateWorkspaceSurvey(CCmdUI* ui);
    void OnNewWindow();
    void OnUpdateNewWindow(CCmdUI* ui);
    // Closing the last data view closes the project, unless a subsystem or the road link refuses.
    void OnClose();

private:
    std::unique_ptr<tViewOptions> viewOptions_;
    tString workspace_;
    CRuntimeClass* firstViewClass_ = nullptr;
    std::unique_ptr<CMenu> workspaceMenu_;

    DECLARE_MESSAGE_MAP()
};

// Makes the open semi-modal dialog the active window again (nothing without one).
void ActivateSemiModalDialog();
