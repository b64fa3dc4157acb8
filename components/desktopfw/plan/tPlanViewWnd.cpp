#include "components/desktopfw/plan/tPlanViewWnd.h"

#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/plan/tPlanView.h"
#include "graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/CDC.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(tPlanViewWnd, CView)

namespace {

std::vector<tPlanViewWnd*>& planViewWindows()
{
    static std::vector<tPlanViewWnd*> windows;
    return windows;
}

// The desktop's view updates reach the windows of the plan views.
void planViewUpdate(tDataView* view, long)
{
    if (tPlanViewWnd* wnd = tPlanViewWnd::WindowOf(view); wnd && wnd->GetSafeHwnd()) wnd->Invalidate(FALSE);
}

tGridLineModel*& planViewGrid()
{
    static tGridLineModel* grid = nullptr;
    return grid;
}

POINT planViewPoint(LPARAM lParam)
{
    return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

}  // namespace

tPlanViewWnd::tPlanViewWnd()
    : view_(std::make_unique<tSurveyPlanView>(tDorxQuastelDrawing::TheModel(), tDesktop::TheLayerNames()))
{
    view_->SetGridModel(planViewGrid());
    planViewWindows().push_back(this);
    tDesktop::RegisterView(view_.get());
    tDesktop::SetViewUpdater(&planViewUpdate);
}

tPlanViewWnd::~tPlanViewWnd()
{
    std::vector<tPlanViewWnd*>& windows = planViewWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    tDesktop::UnregisterView(view_.get());
    if (view_->SplitPane()) tDesktop::UnregisterView(view_->SplitPane());
}

void tPlanViewWnd::SetGridModel(tGridLineModel* grid) { planViewGrid() = grid; }

tGridLineModel* tPlanViewWnd::GridModel() { return planViewGrid(); }

void tPlanViewWnd::ForgetPlanObjects(const tDorxQuastelDrawing* model, const tLayerNameLib* layers)
{
    for (tPlanViewWnd* wnd : planViewWindows()) {
        tSurveyPlanView& view = *wnd->view_;
        if (model && view.Model() == model) view.SetModel(nullptr);
        if (model && view.SplitPane() && view.SplitPane()->Model() == model) view.SplitPane()->SetModel(nullptr);
        if (layers && view.Layers() == layers) view.SetLayers(nullptr);
    }
}

tPlanViewWnd* tPlanViewWnd::WindowOf(const tDataView* view)
{
    if (!view) return nullptr;
    for (tPlanViewWnd* wnd : planViewWindows())
        if (wnd->view_.get() == view || wnd->view_->SplitPane() == view) return wnd;
    return nullptr;
}

void tPlanViewWnd::FitNewContent()
{
    const tDorxQuastelDrawing* model = view_->Model();
    if (!model) return;
    const CoreQuastel::CRectExtent box = model->BoundingBox();
    if (box.IsEmpty()) return;  // nothing to show yet
    if (model == fittedModel_ && model->Filling() == fittedFilling_) {
        // The user's zoom or pan since the fit stays; so does a fit of the same extent.
        const bool moved = view_->Scale() != fittedScale_ || view_->Centre().x != fittedCentre_[0] ||
                           view_->Centre().y != fittedCentre_[1];
        const bool same = box.x1 == fittedBox_[0] && box.y1 == fittedBox_[1] && box.x2 == fittedBox_[2] && box.y2 == fittedBox_[3];
        if (moved || same) return;
    }
    if (!view_->ZoomToExtent(box)) return;
    fittedModel_ = model;
    fittedFilling_ = model->Filling();
    fittedBox_[0] = box.x1, fittedBox_[1] = box.y1, fittedBox_[2] = box.x2, fittedBox_[3] = box.y2;
    fittedScale_ = view_->Scale();
    fittedCentre_[0] = view_->Centre().x, fittedCentre_[1] = view_->Centre().y;
}

void tPlanViewWnd::OnDraw(CDC* dc)
{
    FitNewContent();
    // The client area is the size the window was last told (the front end's widget may be larger
    // than the window's own rectangle says).
    CRect client;
    GetClientRect(&client);
    if (sized_) client = CRect(0, 0, view_->ClientSize().cx, view_->ClientSize().cy);
    view_->Draw(*dc, client);
}

void tPlanViewWnd::OnInitialUpdate()
{
    CRect client;
    GetClientRect(&client);
    if (client.Width() > 0 && client.Height() > 0) {
        view_->SetClientSize(client.Width(), client.Height());
        sized_ = true;
    }
    fittedModel_ = nullptr;
    FitNewContent();
    if (!tDesktop::GetMasterView()) tDesktop::SetMasterView(view_.get());
    if (!tDataView::ActiveView()) MakeActive();
    CView::OnInitialUpdate();
}

void tPlanViewWnd::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The model and the layer library may have been made or replaced since the window was.
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    if (view_->Model() != model) view_->SetModel(model);
    if (view_->SplitPane() && view_->SplitPane()->Model() != model) view_->SplitPane()->SetModel(model);
    if (view_->Layers() != tDesktop::TheLayerNames()) view_->SetLayers(tDesktop::TheLayerNames());
    CView::OnUpdate(sender, hint, hintObject);
}

void tPlanViewWnd::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    if (activate) MakeActive();
    CView::OnActivateView(activate, activateView, deactiveView);
}

void tPlanViewWnd::MakeActive()
{
    tDataView::SetActiveView(view_.get());
    tDesktop::SetActiveView(view_.get());
}

LRESULT tPlanViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // The view filter changed: the view draws its records again by the new settings.
        if (LOWORD(wParam) == kFilterChanged) {
            Invalidate(FALSE);
            return 0;
        }
        break;
    case WM_SIZE: {
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        if (width > 0 && height > 0) {
            view_->SetClientSize(width, height);
            if (!sized_) {
                fittedModel_ = nullptr;
                FitNewContent();
            }
            sized_ = true;
        }
        Invalidate(FALSE);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The pane pressed in becomes the active view; the desktop follows.
        view_->MouseDown(planViewPoint(lParam), static_cast<unsigned>(wParam));
        if (tDataView* active = tDataView::ActiveView(); active && WindowOf(active) == this)
            tDesktop::SetActiveView(active);
        else
            MakeActive();
        Invalidate(FALSE);
        return 0;
    case WM_MOUSEMOVE:
        view_->MouseMove(planViewPoint(lParam), static_cast<unsigned>(wParam));
        if (wParam & MK_LBUTTON) Invalidate(FALSE);
        return 0;
    case WM_LBUTTONUP:
        view_->MouseUp(planViewPoint(lParam), static_cast<unsigned>(wParam));
        Invalidate(FALSE);
        return 0;
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void tPlanViewWnd::OnDestroyWindow()
{
    if (tDesktop::ActiveView() == view_.get() || (view_->SplitPane() && tDesktop::ActiveView() == view_->SplitPane()))
        tDesktop::SetActiveView(nullptr);
    CView::OnDestroyWindow();
}
