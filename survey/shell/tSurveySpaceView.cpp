#include "survey/shell/tSurveySpaceView.h"

#include "framework/plan/tPlanViewWnd.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Frame.h"
#include "platform/win/WinCtrl.h"
#include "survey/shell/tTimelineBinding.h"

#include <algorithm>

namespace survey_space_view {

constexpr UINT kNoControlId = static_cast<UINT>(-1);
constexpr UINT kFrameChanged = 0x0020;  // the frame is drawn anew

// The initial update reaches the view and every view below it, parents first.
void sendInitialUpdate(CWnd* wnd)
{
    if (auto* view = dynamic_cast<CView*>(wnd))
        view->OnInitialUpdate();
    const std::vector<CWnd*> children = wnd->GetChildren();
    for (CWnd* child : children)
        sendInitialUpdate(child);
}

// The height a pane that is not the stretch pane starts with: a third of what the two panes share.
int initialShare(int clientHeight)
{
    const int shared = clientHeight - tSurveySpaceSplitter::kHeight;
    return shared > 0 ? shared / 3 : 0;
}

int heightOf(const CWnd* wnd)
{
    CRect r;
    wnd->GetWindowRect(&r);
    return r.Height();
}

} // namespace survey_space_view

// ---- tSurveySpaceSplitter

IMPLEMENT_DYNAMIC(tSurveySpaceSplitter, CWnd)

tSurveySpaceSplitter::~tSurveySpaceSplitter() = default;

void tSurveySpaceSplitter::SetTrackLimits()
{
    m_pReference = GetParent();
    if (m_pReference) {
        CRect client;
        m_pReference->GetClientRect(&client);
        left_ = client.left;
        right_ = client.right;
    }
}

void tSurveySpaceSplitter::EndTrack(int distance)
{
    if (auto* view = dynamic_cast<tSurveySpaceView*>(GetParent()))
        view->OnSplitterMoved(this, distance);
}

// ---- tSurveySpaceView

IMPLEMENT_DYNCREATE(tSurveySpaceView, CView)

BEGIN_MESSAGE_MAP(tSurveySpaceView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

tSurveySpaceView::tSurveySpaceView()
{
    paneClasses_[0] = RUNTIME_CLASS(tPlanViewWnd);
    paneClasses_[1] = tTimelineBinding::ViewClass();
}

tSurveySpaceView::~tSurveySpaceView()
{
    if (splitter_.GetSafeHwnd())
        splitter_.DestroyWindow();
}

void tSurveySpaceView::OnInitialUpdate()
{
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0, survey_space_view::kFrameChanged);
    splitter_.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), this, survey_space_view::kNoControlId);
    CRect client;
    GetClientRect(&client);
    panes_[0] = CreatePane(client, paneClasses_[0], false);
    LayoutPanes();
    MakeActive(panes_[0]);
    CView::OnInitialUpdate();
    // The frame's initial update reaches the views below this one after it: pane 0 gets its own
    // now that it exists.
    if (panes_[0])
        survey_space_view::sendInitialUpdate(panes_[0]);
}

void tSurveySpaceView::OnDraw(CDC*) {}

CView* tSurveySpaceView::Pane(int index) const { return index == 0 || index == 1 ? panes_[index] : nullptr; }

CRuntimeClass* tSurveySpaceView::PaneClass(int index) const
{
    return index == 0 || index == 1 ? paneClasses_[index] : nullptr;
}

void tSurveySpaceView::ShowPane(int index, bool show)
{
    // The panes are 0 and 1; a caller that names another (command 33210 names 2) changes nothing.
    if (index != 0 && index != 1)
        return;
    if ((panes_[index] != nullptr) == show)
        return;
    if (!paneClasses_[index])
        return;
    if (show) {
        // A first placement at the bottom of the client area; LayoutPanes places it right after.
        CRect client;
        GetClientRect(&client);
        CRect rect = client;
        rect.top = rect.bottom - survey_space_view::initialShare(client.Height());
        panes_[index] = CreatePane(rect, paneClasses_[index], true);
        if (!panes_[index])
            return;
        LayoutPanes();
        MakeActive(panes_[index]);
        return;
    }
    const int other = 1 - index;
    if (!panes_[other])
        return;  // the last pane shown stays
    CFrameWnd* frame = GetParentFrame();
    if (frame && frame->GetActiveView() == panes_[index])
        MakeActive(panes_[other]);
    CView* pane = panes_[index];
    panes_[index] = nullptr;
    pane->DestroyWindow();  // the view deletes itself
    LayoutPanes();
}

CView* tSurveySpaceView::CreatePane(const CRect& rect, CRuntimeClass* viewClass, bool sendInitialUpdate)
{
    if (!viewClass)
        return nullptr;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = GetDocument();
    context.m_pCurrentFrame = GetParentFrame();
    CObject* object = viewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    if (!view->CreateView(this, survey_space_view::kNoControlId, &context)) {
        delete view;
        return nullptr;
    }
    view->MoveWindow(&rect, FALSE);
    if (sendInitialUpdate)
        survey_space_view::sendInitialUpdate(view);
    return view;
}

void tSurveySpaceView::LayoutPanes()
{
    CRect client;
    GetClientRect(&client);
    const int h = client.Height();
    if (!panes_[0]) {
        PlacePanes(0, h);
    } else if (!panes_[1]) {
        PlacePanes(h, 0);
    } else {
        int heights[2] = {survey_space_view::heightOf(panes_[0]), survey_space_view::heightOf(panes_[1])};
        const int other = 1 - stretch_;
        heights[stretch_] = h - heights[other] - tSurveySpaceSplitter::kHeight;
        // The other pane may fill the whole view (it was alone until the stretch pane came back):
        // it goes back to its first share rather than leave the stretch pane a negative height.
        if (heights[stretch_] < 0) {
            heights[other] = survey_space_view::initialShare(h);
            heights[stretch_] = std::max(0, h - heights[other] - tSurveySpaceSplitter::kHeight);
        }
        PlacePanes(heights[0], heights[1]);
    }
}

void tSurveySpaceView::PlacePanes(int height0, int height1)
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    int y = 0;
    if (panes_[0]) {
        panes_[0]->MoveWindow(0, y, w, height0, TRUE);
        y += height0;
    }
    if (splitter_.GetSafeHwnd()) {
        if (panes_[0] && panes_[1]) {
            splitter_.MoveWindow(0, y, w, tSurveySpaceSplitter::kHeight, TRUE);
            y += tSurveySpaceSplitter::kHeight;
        } else {
            // Below the client area, out of reach.
            splitter_.MoveWindow(0, client.Height(), w, tSurveySpaceSplitter::kHeight, TRUE);
        }
        splitter_.ShowWindow(SW_SHOW);
    }
    if (panes_[1]) {
        panes_[1]->MoveWindow(0, y, w, height1, TRUE);
        y += height1;
    }
}

void tSurveySpaceView::OnSplitterMoved(tSurveySpaceSplitter*, int distance)
{
    if (stretch_ == 0) {
        if (CView* pane = panes_[1]) {
            CRect r;
            pane->GetWindowRect(&r);
            pane->MoveWindow(r.left, r.top, r.Width(), r.Height() - distance, TRUE);
        }
    } else if (CView* pane = panes_[0]) {
        CRect r;
        pane->GetWindowRect(&r);
        pane->MoveWindow(r.left, r.top, r.Width(), r.Height() + distance, TRUE);
    }
    LayoutPanes();
}

void tSurveySpaceView::OnSize(UINT, int, int)
{
    if (splitter_.GetSafeHwnd())
        LayoutPanes();
}

void tSurveySpaceView::MakeActive(CView* pane)
{
    if (CFrameWnd* frame = GetParentFrame(); frame && pane)
        frame->SetActiveView(pane);
}

tSurveySpaceView* tSurveySpaceView::FromPlanView(const tDataView* view)
{
    tPlanViewWnd* wnd = tPlanViewWnd::WindowOf(view);
    return wnd ? dynamic_cast<tSurveySpaceView*>(wnd->GetParent()) : nullptr;
}

// ---- tTimeline

IMPLEMENT_DYNCREATE(tTimeline, CView)

BEGIN_MESSAGE_MAP(tTimeline, CView)
END_MESSAGE_MAP()

tTimeline::~tTimeline() = default;

void tTimeline::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    CBrush brush(kColour);
    dc->FillRect(&client, &brush);
    dc->SetBkColor(kColour);
    dc->DrawText(kText, &client, DT_CENTER | DT_VCENTER);
}
