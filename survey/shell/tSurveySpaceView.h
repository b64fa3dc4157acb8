#pragma once
// The view of the "Survey" workspace: a container of two panes stacked vertically, the plan view
// above (pane 0) and the timeline view of the timeline library below (pane 1), with a 5-pixel bar
// between them that the user drags to share the height. Pane 0 is made with the view; pane 1 only
// when ShowPane shows it, and only when the timeline library gives its view class. The last pane
// shown is never hidden.
//
// tTimeline is the placeholder view the survey subsystem names in its view definition.
#include "framework/plan/tSplitter.h"
#include "platform/mfc/DocView.h"
#include "platform/win/wintypes.h"

class tDataView;
class tSurveySpaceView;

class tSurveySpaceSplitter : public tSplitter {
    DECLARE_DYNAMIC(tSurveySpaceSplitter)
public:
    static constexpr int kHeight = 5;
    tSurveySpaceSplitter() : tSplitter(0) {}
    ~tSurveySpaceSplitter() override;

    // Before a drag: the survey view is the reference window; the drag is left unbounded.
    void SetTrackLimits() override;
    // After a drag: the survey view shares the height anew.
    void EndTrack(int distance) override;

    // The reference window's client edges, as the drag started.
    int LeftEdge() const { return left_; }
    int RightEdge() const { return right_; }

private:
    int left_ = 0;
    int right_ = 0;
};

class tSurveySpaceView : public CView {
    DECLARE_DYNCREATE(tSurveySpaceView)
public:
    tSurveySpaceView();
    ~tSurveySpaceView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

    // index 0 or 1 (other indexes do nothing): shows or hides that pane.
    void ShowPane(int index, bool show);
    // The pane's view; null while it is hidden or for an index other than 0 and 1.
    CView* Pane(int index) const;
    bool PaneShown(int index) const { return Pane(index) != nullptr; }
    CRuntimeClass* PaneClass(int index) const;
    int StretchIndex() const { return stretch_; }
    tSurveySpaceSplitter& Splitter() { return splitter_; }

    // The bar moved by distance pixels (down positive).
    void OnSplitterMoved(tSurveySpaceSplitter* bar, int distance);
    void LayoutPanes();

    // The survey view that holds the plan view window showing the view (the desktop's master
    // view); null when no survey view holds it.
    static tSurveySpaceView* FromPlanView(const tDataView* view);

    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

protected:
    CView* CreatePane(const CRect& rect, CRuntimeClass* viewClass, bool sendInitialUpdate);
    void PlacePanes(int height0, int height1);
    void MakeActive(CView* pane);

    DECLARE_MESSAGE_MAP()

private:
    int stretch_ = 0;
    CView* panes_[2] = {nullptr, nullptr};
    CRuntimeClass* paneClasses_[2] = {nullptr, nullptr};
    tSurveySpaceSplitter splitter_;
};

class tTimeline : public CView {
    DECLARE_DYNCREATE(tTimeline)
public:
    ~tTimeline() override;
    // Fills the client area orange and writes the notice centred across its top.
    void OnDraw(CDC* dc) override;

    static constexpr DWORD kColour = 0x0080FF;  // RGB(255, 128, 0)
    static constexpr const char* kText = "Timeline - Coming soon to a prototype near you!!!!!";

protected:
    DECLARE_MESSAGE_MAP()
};
