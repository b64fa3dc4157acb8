#pragma once
// The window of a plan view: a view of the open project's document that shows the project's
// drawing model through a survey plan view. It can be the view class of a workspace; a child
// frame makes it from its run-time class as it makes any view. Its size, painting and the left
// button reach the plan view; activation makes the plan view the desktop's active view.
#include "platform/mfc/DocView.h"

#include <cstdint>
#include <memory>

class tDataView;
class tDorxQuastelDrawing;
class tGridLineModel;
class tLayerNameLib;
class tSurveyPlanView;

class tPlanViewWnd : public CView {
    DECLARE_DYNCREATE(tPlanViewWnd)
public:
    // The plan view is made over the model and layer library of the project open now.
    tPlanViewWnd();
    ~tPlanViewWnd() override;

    // The command that tells the window its view's filter settings changed.
    static constexpr unsigned kFilterChanged = 32855;

    tSurveyPlanView& PlanView() const { return *view_; }
    // The window that shows a plan view (or one of its panes); null when none does.
    static tPlanViewWnd* WindowOf(const tDataView* view);

    // The grid the application draws behind its plan views (not owned; null: none). Windows made
    // afterwards hand it to their plan views, so the view options offer its page.
    static void SetGridModel(tGridLineModel* grid);
    static tGridLineModel* GridModel();
    // Before the framework frees a model or a layer library: the plan views (and their lower
    // panes) that show it show none from then on. Null arguments are ignored.
    static void ForgetPlanObjects(const tDorxQuastelDrawing* model, const tLayerNameLib* layers);

    void OnDraw(CDC* dc) override;
    // Shows the whole model, and makes the view the active (and the master) one when there is none.
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnDestroyWindow() override;

private:
    void MakeActive();
    // Shows the whole model while the user has not zoomed or panned since the view last fitted
    // it: a project's first drawing shows all of it, also when the project was empty as the window
    // opened and its points came later (an import, then the recompute placing them), and a model
    // filled again (another project) is fitted again.
    void FitNewContent();
    std::unique_ptr<tSurveyPlanView> view_;
    // Whether the window has had a size: the first one fits the whole model again.
    bool sized_ = false;
    // What the last fit showed, and where it left the view.
    const tDorxQuastelDrawing* fittedModel_ = nullptr;
    std::uint64_t fittedFilling_ = 0;
    double fittedBox_[4] = {0, 0, 0, 0};
    double fittedScale_ = 0;
    double fittedCentre_[2] = {0, 0};
};
