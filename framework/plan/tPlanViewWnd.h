#pragma once
// The window of a plan view: a view of the open project's document that shows the project's
// drawing model through a survey plan view. It can be the view class of a workspace; a child
// frame makes it from its run-time class as it makes any view. Its size and painting reach the plan
// view; activation makes the plan view the desktop's active view.
//
// The mouse: the left button goes to the tool of the desktop's active tool number (select, pan,
// zoom in, zoom out, zoom window; tPlanTools), read at every press; the wheel zooms about the
// pointer (a notch forward shows the plan 1.5 times closer); a drag with the middle button pans; a
// double click opens the property window on the record picked, and the right button's menu offers
// the same; every move shows the grid coordinate under the pointer in the status bar. The pane
// under the pointer takes the wheel and the middle button.
//
// While a semi-modal dialog is open, the plan picks for it first (tPlanPickTool): every move
// sends it the position under the pointer, a press the dialog takes is its pick (no selection),
// a double click runs what the dialog declared for one (not the property window), and the pointer
// leaving the window withdraws the position. What the dialogs draw over the plan (the top-most
// model) is drawn over it.
//
// With the environment variable CORVANE_VIEW_STATE naming a folder, each window writes what it
// shows after every drawing into "plan-<n>.txt" there (n counts the windows from 1): its scale and
// extent, the current selection, the highlighted entities and the labels with their boxes.
#include "platform/mfc/DocView.h"

#include <cstdint>
#include <memory>
#include <string>

class tDataView;
class tDorxQuastelDrawing;
class tGridLineModel;
class tLayerNameLib;
class tNormalView;
class tPlanPickTool;
class tPlanTools;
class tRecordHandle;
class tSurveyPlanView;

class tPlanViewWnd : public CView {
    DECLARE_DYNCREATE(tPlanViewWnd)
public:
    // The plan view is made over the model and layer library of the project open now.
    tPlanViewWnd();
    ~tPlanViewWnd() override;

    // The command that tells the window its view's filter settings changed.
    static constexpr unsigned kFilterChanged = 32855;
    // Zoom Extents: the whole model (the zoom navigator's double click sends it).
    static constexpr unsigned kZoomExtents = 120;
    // The right button's menu: Properties.
    static constexpr unsigned kPropertiesItem = 32845;
    // The right-button menu's deletion of the selection: the Edit menu's Delete command.
    static constexpr unsigned kDeleteItem = 32776;
    // The factor one notch of the wheel zooms by.
    static constexpr double kWheelFactor = 1.5;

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

    // Makes the record picked at the client pixel the selection and shows it in the property
    // window; false when the pick finds nothing.
    bool OpenProperties(POINT client);
    // The file the window writes its state to (empty when CORVANE_VIEW_STATE is not set).
    std::string StateFile() const;

protected:
    void OnDestroyWindow() override;

private:
    void MakeActive();
    // The pane under a client point (the lower pane of a split view below the bar), with the
    // point made the pane's own.
    tNormalView& PaneAt(POINT& point) const;
    void UseActiveTool();
    // The pick tool over the pane under the client point (made the pane's own); null while no
    // semi-modal dialog is open.
    tPlanPickTool* Picks(POINT& point);
    void WriteState() const;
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
    // The layer library whose kept hidden layers the view took (another project's takes its own).
    const tLayerNameLib* keptLayersApplied_ = nullptr;
    std::uint64_t fittedFilling_ = 0;
    double fittedBox_[4] = {0, 0, 0, 0};
    double fittedScale_ = 0;
    double fittedCentre_[2] = {0, 0};
    std::unique_ptr<tPlanTools> tools_;
    // The semi-modal dialog's picks, whether the left button is down on a pick, and whether its
    // last press was one.
    std::unique_ptr<tPlanPickTool> picks_;
    bool picking_ = false;
    bool pressPicked_ = false;
    // A drag of the middle button: the pane it pans and where the pointer was.
    tNormalView* panning_ = nullptr;
    POINT panLast_{0, 0};
    // Whether the left button went down in the lower pane (its rubber band lies there).
    bool pressedLower_ = false;
    int serial_ = 0;
};
