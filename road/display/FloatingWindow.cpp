/*
 * Runs the floating tool window over the plan model and turns mouse work in it into zooms and pans
 * of the current plan window. The model has a single current view shared by its windows, so the
 * floating window's commands switch that view to their own and hand the earlier one back. One slot
 * holds the window; the constructor enters it in the display manager, the box hook and the
 * semi-modal list, and the destructor takes it out again. The shell reaches it through the entries
 * filled by InstallFloatingWindow.
 */
#include "road/display/FloatingWindow.h"

#include "platform/vcl/Forms.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DQMgraph.h"
#include "road/display/mapctrls.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SemiModalFrms.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned TextFloatingCaption = 21433, TextFloatingSection = 20543;
constexpr int FloatingWidth = 200, FloatingHeight = 150;
const char* const FloatingPlacement = "FloatingWindow";

// Returned by reference so that creation, release and the form's own destructor can all reset the
// same pointer.
TFloatingWindowForm*& FloatingSlot()
{
    static TFloatingWindowForm* form = nullptr;
    return form;
}

// Leaves the smaller values in a and the larger in b, whichever way the box was dragged: (8,2) and
// (3,9) become (3,2) and (8,9).
void OrderBox(TWorldPoint& a, TWorldPoint& b)
{
    if (a.X > b.X) std::swap(a.X, b.X);
    if (a.Y > b.Y) std::swap(a.Y, b.Y);
}

// The surface's scale is its width along x: the box's x extent, centred on the box.
void ZoomSurfaceToBox(TMapSurface* surface, TWorldPoint a, TWorldPoint b)
{
    OrderBox(a, b);
    const double width = b.X - a.X;
    // A box with no x extent keeps the present scale and is only centred. One from x 100 to x 300
    // gives scale 200 and centre x 200.
    if (width > 0) surface->SetScale(width);
    surface->CentreOn((a.X + b.X) / 2, (a.Y + b.Y) / 2);
}

// The current display window when it shows the model (and is not the floating window itself).
TDQMDisplayBaseForm* CurrentDisplayOf(TDQM* model)
{
    TDisplayManager* m = DisplayManager();
    if (!m || !model || !m->CurrentDisplay || m->CurrentDisplay == m->FloatingWindow) return nullptr;
    return m->CurrentDisplay->Model() == model ? m->CurrentDisplay : nullptr;
}

TDQM* PlanModel()
{
    TDQMModel* m = ModelManager().FindModel("PLAN");
    return m ? m->Model() : nullptr;
}

} // namespace

// Refuses a window on another model, where the corners would be positions in the wrong plan.
// PushView has to precede the zoom, while the surface still has the old view.
bool ZoomDisplayToBox(TDQMDisplayBaseForm* display, TDQM* model, TWorldPoint a, TWorldPoint b)
{
    if (!display || !model || display->Model() != model) return false;
    display->MapSurface->PushView();
    ZoomSurfaceToBox(display->MapSurface, a, b);
    display->Refresh();
    display->ShowViewSize();
    return true;
}

TFloatingWindowForm::TFloatingWindowForm(TComponent* owner) : TDQMDisplayBaseForm(owner)
{
    SetCaption(LoadLangString(TextFloatingCaption));
    BorderStyle = bsSizeToolWin;
    BorderIcons = biSystemMenu;
    SetFormStyle(fsStayOnTop);
    SetBounds(Left(), Top(), FloatingWidth, FloatingHeight);
    MapSurface->ResizeTo(FloatingWidth, FloatingHeight);
    // Its own mouse handling: boxes and clicks act on the current plan window.
    MapDisplay->OnMapMouseDown = [this](TMapSurface*, TMouseButton b, TShiftState, double x, double y) {
        if (b == mbLeft) FloatMouseDown(x, y);
    };
    MapDisplay->OnMapMouseMove = [this](TMapSurface*, TShiftState, double x, double y) { FloatMouseMove(x, y); };
    MapDisplay->OnMapMouseUp = [this](TMapSurface*, TMouseButton b, TShiftState, double x, double y) {
        if (b == mbLeft) FloatMouseUp(x, y);
    };
    MapDisplay->OnMapDblClick = nullptr;
    if (TDisplayManager* m = DisplayManager()) m->RestoreWindowPos(this, FloatingPlacement);
    // The hook captures this form, so it must not outlive it; the destructor clears it.
    DisplayFormGlobals().FloatingBoxHook = [this](TDQMDisplayBaseForm*, TWorldPoint a, TWorldPoint b) {
        ShowExtent(a, b);
    };
    TSemiModality::Instance().RegisterToolWindow(this);
    if (TDisplayManager* m = DisplayManager()) m->FloatingWindow = this;
}

TFloatingWindowForm::~TFloatingWindowForm()
{
    TSemiModality::Instance().UnregisterToolWindow(this);
    DisplayFormGlobals().FloatingBoxHook = nullptr;
    if (TDisplayManager* m = DisplayManager())
        if (m->FloatingWindow == this) m->FloatingWindow = nullptr;
    if (FloatingSlot() == this) FloatingSlot() = nullptr;
}

// Does nothing without a model or a view. The grid flag is put back to its saved value, not to
// false, so calls can nest: a Refresh inside a zoom leaves the flag set for the rest of that zoom.
// When no view was current before, the floating view stays current.
template <class Step> void TFloatingWindowForm::InOwnView(Step step)
{
    TDQM* model = Model();
    if (!model || !View()) return;
    TDQMView* before = model->CurrentView();
    TGridDisplayer* grid = dynamic_cast<TGridDisplayer*>(model->FGridDisplayer.get());
    const bool gridWas = grid && grid->OnFloatingWindow;
    model->SetCurrentView(View());
    if (grid) grid->OnFloatingWindow = true;
    step();
    if (grid) grid->OnFloatingWindow = gridWas;
    model->SetCurrentView(before ? before : View());
}

void TFloatingWindowForm::Refresh()
{
    InOwnView([this] { MapDisplay->Redraw(); });
}

// Show has to come first: it fires OnShow, which zooms to the extents through FormShow and would
// overwrite the box zoom if it ran later.
void TFloatingWindowForm::ShowExtent(TWorldPoint a, TWorldPoint b)
{
    if (!Visible()) Show();
    ZoomSurfaceToBox(MapSurface, a, b);
    Refresh();
}

void TFloatingWindowForm::ZoomIn1Click()
{
    // The base class is named because a plain call is virtual and would come back here without
    // end. The same holds for the three commands below.
    InOwnView([this] { TDQMDisplayBaseForm::ZoomIn1Click(); });
}

void TFloatingWindowForm::ZoomOut1Click()
{
    InOwnView([this] { TDQMDisplayBaseForm::ZoomOut1Click(); });
}

void TFloatingWindowForm::Panto1Click()
{
    InOwnView([this] { TDQMDisplayBaseForm::Panto1Click(); });
}

void TFloatingWindowForm::ZoomExtentsItemClick()
{
    InOwnView([this] { TDQMDisplayBaseForm::ZoomExtentsItemClick(); });
}

void TFloatingWindowForm::OpenPanTo()
{
    // The pan-to form moves the model's current view: the floating one; its OK gives the model
    // back the view it had (when that window is still there).
    TDQM* model = Model();
    if (!model || !View()) return;
    TDQMView* before = model->CurrentView();
    model->SetCurrentView(View());
    // Runs when the pan-to form closes, by which time the earlier window may be gone. It only
    // compares addresses with the model's present views, so a freed view is not touched; without a
    // match the current view is left alone.
    DisplayFormGlobals().NextPanToClosed = [model, before] {
        for (const auto& view : model->Views())
            if (view.get() == before) {
                model->SetCurrentView(before);
                return;
            }
    };
    TDQMDisplayBaseForm::OpenPanTo();
    // Not opened: nothing is waiting for it.
    DisplayFormGlobals().NextPanToClosed = nullptr;
}

// Both corners start at the press point, so the first move has a defined old box to take off.
void TFloatingWindowForm::FloatMouseDown(double x, double y)
{
    pressed_ = true;
    Moved = false;
    Box = true;
    Corner1 = Corner2 = {x, y};
}

void TFloatingWindowForm::FloatMouseMove(double x, double y)
{
    if (!pressed_) return;
    // Drawing the box again with the same corners takes it off, so Corner2 may change only after
    // this call.
    DrawRubberBox(Corner1, Corner2);
    Corner2 = {x, y};
    Moved = true;
    DrawRubberBox(Corner1, Corner2);
}

void TFloatingWindowForm::FloatMouseUp(double x, double y)
{
    // A release whose press was not made in this window is ignored.
    if (!pressed_) return;
    pressed_ = false;
    if (Moved) DrawRubberBox(Corner1, Corner2);
    Corner2 = {x, y};
    TDQMDisplayBaseForm* current = CurrentDisplayOf(Model());
    if (current) {
        // Corner2 already holds the release point for this test. A drag too small for a box counts
        // as a click and centres the plan window on the release point.
        if (Moved && BoxIsLargeEnough()) {
            ZoomDisplayToBox(current, Model(), Corner1, Corner2);
        } else {
            current->MapSurface->PushView();
            current->MapSurface->CentreOn(x, y);
            current->Refresh();
            current->ShowViewSize();
        }
    }
    Moved = Box = false;
}

void TFloatingWindowForm::FormShow() { ZoomExtentsItemClick(); }

// The current display and view are noted before the base call, which may change them, and put back
// after it. The view goes last so that SetCurrent cannot undo it.
void TFloatingWindowForm::Activate()
{
    TDisplayManager* m = DisplayManager();
    TDQMDisplayBaseForm* current = m ? m->CurrentDisplay : nullptr;
    TDQM* model = Model();
    TDQMView* view = model ? model->CurrentView() : nullptr;
    TDQMDisplayBaseForm::Activate();
    if (m && current != this) m->SetCurrent(current);
    if (model && view) model->SetCurrentView(view);
}

void TFloatingWindowForm::DoClose(TCloseAction& action)
{
    if (PellamState().Hooks.FloatingWindowClosed) PellamState().Hooks.FloatingWindowClosed();
    if (TDisplayManager* m = DisplayManager()) m->SaveWindowPos(this, LoadLangString(TextFloatingSection));
    // Hiding instead of freeing keeps the slot's pointer valid, and the window can be shown again.
    action = caHide;
}

TFloatingWindowForm* FloatingWindow() { return FloatingSlot(); }

// Returns true when the window already exists and false without a plan model. The display manager
// is asked for before the form is made, because the constructor registers with it only if it is
// there.
bool CreateFloatingWindow()
{
    if (FloatingSlot()) return true;
    TDQM* plan = PlanModel();
    if (!plan) return false;
    // The display manager keeps the window for its refreshes and placements.
    if (!DisplayManager() && VesqorSeams().DisplayManagerExists) VesqorSeams().DisplayManagerExists();
    TDQMView* before = plan->CurrentView();
    auto* form = new TFloatingWindowForm(Application());
    form->SetModel(plan);
    // The plan windows keep the current view.
    if (before) plan->SetCurrentView(before);
    form->OnShow = [form](TObject*) { form->FormShow(); };
    FloatingSlot() = form;
    return true;
}

// The application is the form's owner and may free it first; the destructor then empties the slot
// and the delete here meets null, which does nothing.
bool FreeFloatingWindow()
{
    delete FloatingSlot();
    FloatingSlot() = nullptr;
    return true;
}

void InstallFloatingWindow()
{
    TVesqorSeams& s = VesqorSeams();
    s.FloatingWindowInitialise = [] {
        CreateFloatingWindow();
        return true;
    };
    s.FloatingWindowFinalise = [] { return FreeFloatingWindow(); };
    s.FloatingWindowVisible = [] { return FloatingWindow() && FloatingWindow()->Visible(); };
    // Hiding never creates a window. It goes through Close so that DoClose runs and the placement
    // is saved.
    s.ShowFloatingWindow = [](bool visible) {
        if (!FloatingWindow() && visible) CreateFloatingWindow();
        TFloatingWindowForm* f = FloatingWindow();
        if (!f) return;
        if (visible)
            f->Show();
        else
            f->Close();
    };
}
