#pragma once
// The timeline pane of the survey space: the time ruler on top, and below it the label column
// beside the main view, each in the panes of splitters whose bars stay where they are. The view
// takes the timeline subsystem's document (making one when there is none), builds the data group
// and lays the panes out; its going tells the application that no timeline window is open.
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/win/WinHitTest.h"
#include "timeline/views/CFixedSplit.h"

#include <memory>

class CTimelineDoc;
class COmbrelMainView;
class COmbrelLabelView;
class CTickView;
struct tTimelineSeams;

class CTimelineView : public CView {
    DECLARE_DYNCREATE(CTimelineView)
public:
    CTimelineView();
    ~CTimelineView() override;

    CTimelineDoc* GetDocument() const;
    COmbrelMainView* MainView() const;
    COmbrelLabelView* LabelView() const;
    CTickView* Ruler() const;

    void OnInitialUpdate() override;
    // The pane frame around the panes (which draw themselves).
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    // The view or one of its panes is the frame's active view.
    bool IsActivePane() const;
    // Mouse messages that reach the view go to the pane under the point.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The pane under a point of the view's client area, and the pane's origin there.
    CView* PaneAt(POINT point, POINT& origin) const;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    // Focus leaving the view leaves its panes too; the pane frame is drawn again.
    void OnKillFocus(CWnd* next);
    // The pane frame is the view's border, and the view cannot be moved by a caption.
    LRESULT OnNcHitTest(CPoint screen);
    // Help over the view (or with the focus in it) opens the help of the first selected drawing
    // object's class, or the timeline's own (1) when nothing is selected.
    BOOL OnHelpInfo(HELPINFO* info);
    LRESULT OnCommandHelp(WPARAM, LPARAM);
    UINT HelpContext() const;

    // Makes the splitters and the three panes over the document; false when a pane cannot be made.
    static bool MakePanes(CWnd* parent, CFixedSplit& outer, CFixedSplit& inner, CTimelineDoc* doc);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void OpenHelp() const;

    CFixedSplit m_wndSplitter;
    CFixedSplit m_wndSplitter2;
    // The document the view was made with, when the timeline's took its place.
    CDocument* m_pProjectDocument = nullptr;
};

// Fills the timeline library's calls into its windows: the host and main view classes, the
// panes the document reaches, the satellite chart windows, the dialogs and the plan plots.
void InstallTimelineWindows(tTimelineSeams& seams);

// The stand-alone timeline's frame over a list of raw data files: the same panes as the host
// view, and one tool bar (31118) on the main window for every timeline frame.
class CTLMainFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTLMainFrame)
public:
    static constexpr UINT kToolBar = 31118;
    BOOL OnCreateClient(CCreateContext* context) override;
    // Makes the frame over the document in the MDI main frame; null when it cannot be made.
    static CTLMainFrame* Open(CMDIFrameWnd* main, CTimelineDoc& document);
    // The main frame's timeline tool bar: made once, then shared.
    static CToolBar* SharedToolBar(CMDIFrameWnd* main, bool make);
    void OnClose();
    COmbrelMainView* MainView() const;
    CTickView* Ruler() const;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFixedSplit m_wndSplitter;
    CFixedSplit m_wndSplitter2;
    CTimelineDoc* m_pDoc = nullptr;
};
