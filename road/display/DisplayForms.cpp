/*
 * Runs the drawing windows of the display models and the manager that lists, captions, saves and
 * restores them. Each window joins a map surface to a view of its model; mouse events arrive
 * through the map display, and the current map tool decides whether they select, pick field
 * values, pan, zoom or send a box. A press sets the gesture flags and corners, moves update them,
 * and the release runs the command and then clears them, so that order matters. Windows reach the
 * manager through a global slot, and reach the rest of the program through hooks in a shared
 * globals object, many of which may be empty.
 */
#include "road/display/DisplayForms.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/HelpService.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Menus.h"
#include "road/display/DQM.h"
#include "road/shell/PellamState.h"
#include "road/display/DQMFFI.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityRecords.h"
#include "road/display/MapTools.h"
#include "road/display/Mapdisp.h"
#include "road/display/MessageBoxes.h"
#include "road/display/TagManager.h"
#include "road/display/ViewManager.h"
#include "road/display/mapctrls.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <exception>

TDisplayFormGlobals& DisplayFormGlobals()
{
    // Built on first use, so other code may set hooks here regardless of the order in which static
    // objects are initialised.
    static TDisplayFormGlobals g;
    return g;
}

// Assigning a fresh object drops all hooks and pending selection state at once. Windows that
// already exist keep the callbacks they copied in FormCreate.
void ResetDisplayFormGlobals() { DisplayFormGlobals() = TDisplayFormGlobals{}; }

namespace {

TDisplayManager*& ManagerSlot()
{
    // The slot does not own the manager; the manager's destructor empties it if it still points
    // there.
    static TDisplayManager* m = nullptr;
    return m;
}

TMenuItem* NewItem(TComponent* owner, TPopupMenu* menu, const std::string& name, unsigned text,
                   std::function<void()> click)
{
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    // Text number 0 makes a separator line. An empty click function leaves the item without a
    // handler.
    if (text)
        item->Caption = LoadLangString(text);
    else
        item->Caption = "-";
    if (click)
        item->OnClick = [click](TObject*) { click(); };
    menu->Items().Add(item);
    return item;
}

bool IsPlanAxes(const TDQM* m)
{
    return m && m->Configuration() && m->Configuration()->XKind == 0 && m->Configuration()->YKind == 1;
}

bool IsSuperView(const TDQM* m)
{
    // The applied kinds are tested here, not XKind and YKind: PanToFormClass shows that such a
    // view has the base pair 3 and 2, like a long section, and differs from it in the applied
    // pair.
    return m && m->Configuration() && m->Configuration()->AppliedXKind == 3 && m->Configuration()->AppliedYKind == 6;
}

std::string Distance(double metres) { return FormatDistanceWithUnit(metres); }

std::string Percent(double value) { return FloatToStrFixed(3, value) + "%"; }

} // namespace

TDisplayManager* DisplayManager() { return ManagerSlot(); }
void SetDisplayManager(TDisplayManager* manager) { ManagerSlot() = manager; }

// ---- The base form ----

TDQMDisplayBaseForm::TDQMDisplayBaseForm(TComponent* owner) : TSemiModalOwnerForm(owner)
{
    SetCaption(LoadLangString(21432));
    BorderIcons = biSystemMenu | biMinimize | biMaximize | biHelp;
    KeyPreview = true;
    Position = poDefault;
    MapSurface = new TMapSurface(this);
    MapSurface->SetName("MapSurface");
    MapSurface->SetParent(this);
    MapSurface->SetAlign(alClient);
    MapSurface->SetColor(PlanColours[15]);
    MapSurface->SquareAspect = true;
    MapDisplay = new TMapDisplay(this);
    MapDisplay->SetName("MapDisplay");
    DQMPopupMenu1 = new TPopupMenu(this);
    DQMPopupMenu1->SetName("DQMPopupMenu1");
    SelectionMode = NewItem(this, DQMPopupMenu1, "SelectionMode", 21422, [this] { SelectionModeClick(); });
    SelectionMode->ShortCut = TextToShortCut("F2");
    NewItem(this, DQMPopupMenu1, "N1", 0, nullptr);
    ZoomExtentsItem = NewItem(this, DQMPopupMenu1, "ZoomExtentsItem", 21423, [this] { ZoomExtentsItemClick(); });
    Properties = NewItem(this, DQMPopupMenu1, "Properties", 21424, [this] { PropertiesClick(); });
    NewItem(this, DQMPopupMenu1, "N2", 0, nullptr);
    PanTo = NewItem(this, DQMPopupMenu1, "PanTo", 21428, [this] { PanToClick(); });
    TestbenchDBG1 = NewItem(this, DQMPopupMenu1, "TestbenchDBG1", 22962, nullptr);
    PrintDBG1 = NewItem(this, DQMPopupMenu1, "PrintDBG1", 22963, [this] { PrintDBG1Click(); });
    // These two items start hidden, and each opening of the menu hides them again.
    TestbenchDBG1->Visible = false;
    PrintDBG1->Visible = false;
    DQMPopupMenu1->OnPopup = [this](TObject*) { DQMPopupMenu1Popup(); };
    // A right click in the drawing opens the window's own menu.
    MapSurface->SetPopupMenu(DQMPopupMenu1);
    OnResize = [this](TObject*) { FormResize(); };
    // This comes last because FormCreate connects the surface and the map display, which must both
    // exist by then.
    FormCreate();
}

// The view and the manager's pointers are released before the base class takes the window apart,
// so none of them is left pointing at a dead form.
TDQMDisplayBaseForm::~TDQMDisplayBaseForm() { FormDestroy(); }

void TDQMDisplayBaseForm::FormCreate()
{
    TDisplayFormGlobals& g = DisplayFormGlobals();
    // The default callbacks are copied, so changing the globals later affects just the windows
    // created afterwards.
    OnCursorText = g.DefaultCursorText;
    OnViewSizeText = g.DefaultViewSizeText;
    OnSelectionModeSetting = g.DefaultSelectionModeSetting;
    OnModelActivated = g.DefaultModelActivated;
    BaseCaption.clear();
    MapDisplay->SetMapView(MapSurface);
    MapDisplay->OnCursorMove = [this](TMapSurface*, double x, double y) { ShowCursorPosition(x, y); };
    MapDisplay->OnMapMouseDown = [this](TMapSurface*, TMouseButton b, TShiftState s, double x, double y) {
        SurfaceMouseDown(b, s, x, y);
    };
    MapDisplay->OnMapMouseMove = [this](TMapSurface*, TShiftState s, double x, double y) {
        SurfaceMouseMove(s, x, y);
    };
    MapDisplay->OnMapMouseUp = [this](TMapSurface*, TMouseButton b, TShiftState s, double x, double y) {
        SurfaceMouseUp(b, s, x, y);
    };
    MapDisplay->OnMapDblClick = [this](TMapSurface*, double x, double y) { SurfaceDoubleClick(x, y); };
    MapDisplay->OnMapWheelUp = [this](TMapSurface*, TShiftState) { WheelUp(); };
    MapDisplay->OnMapWheelDown = [this](TMapSurface*, TShiftState) { WheelDown(); };
    MapDisplay->OnMapClick = nullptr;
    // A redraw the hook itself asks for does not call it again.
    MapDisplay->OnDrawn = [this] {
        TDisplayFormGlobals& g = DisplayFormGlobals();
        if (!g.RedrawHook || inRedrawHook_)
            return;
        // The flag stops recursion when the hook redraws this same window. The guard resets it on
        // leaving the block, also when the hook throws.
        inRedrawHook_ = true;
        struct Guard {
            bool& b;
            ~Guard() { b = false; }
        } guard{inRedrawHook_};
        // A copy is called, so the running function stays alive even if the hook replaces or
        // clears the global one.
        const TDisplayFormEvent hook = g.RedrawHook;
        hook(this);
    };
    Picking = false;
    Panning = false;
    Box = false;
}

void TDQMDisplayBaseForm::SetModel(TDQM* model)
{
    // The old view is taken from its model before the model pointer changes. Passing null
    // therefore just detaches the window.
    if (model_ && view_) {
        model_->RemoveView(view_);
        view_ = nullptr;
    }
    model_ = model;
    if (!model)
        return;
    // A model given here must have a configuration. Axis directions and device metrics are set
    // before AddView, so the new view finds the surface ready.
    const TDQMModelConfiguration* c = model->Configuration();
    MapSurface->SetXAxesDirection(c->XDirection);
    MapSurface->SetYAxesDirection(c->YDirection);
    MapSurface->UpdateDeviceMetrics();
    view_ = model->AddView(MapSurface, MapDisplay);
    model->SetCurrentView(view_);
}

void TDQMDisplayBaseForm::Loaded()
{
    TSemiModalOwnerForm::Loaded();
    SetColor(MapSurface->PageColour());
}

void TDQMDisplayBaseForm::Activate()
{
    TDisplayManager* m = DisplayManager();
    // Activation fills the pointer window only when there is none; otherwise it follows the mouse
    // in ShowCursorPosition.
    if (m && !m->PointerDisplay)
        m->PointerDisplay = this;
    TSemiModalOwnerForm::Activate();
    if (m)
        m->SetCurrent(this);
    if (DisplayFormGlobals().DisplayActivated)
        DisplayFormGlobals().DisplayActivated(this);
    if (model_) {
        if (view_)
            model_->SetCurrentView(view_);
        if (OnModelActivated)
            OnModelActivated(model_);
    }
}

void TDQMDisplayBaseForm::DoClose(TCloseAction& action)
{
    TDisplayManager* m = DisplayManager();
    // Without a manager the window counts as the only one. The last window must stay open while
    // automation holds the project, whereas others may close.
    const bool onlyDisplay = !m || m->Displays.Count() <= 1;
    if (onlyDisplay && DisplayFormGlobals().AutomationHoldsProject && DisplayFormGlobals().AutomationHoldsProject()) {
        action = caNone;
        return;
    }
    // This flag follows the manager's close lock, so DisableClose blocks closing here by refusing
    // the action.
    if (!SystemCloseEnabled) {
        action = caNone;
        return;
    }
    // The model is reported as gone before RemoveDisplay, which may make another window current.
    if (OnModelActivated)
        OnModelActivated(nullptr);
    if (m)
        m->RemoveDisplay(this);
    action = caFree;
}

void TDQMDisplayBaseForm::FormDestroy()
{
    // After a normal close RemoveDisplay has already detached the model, and this does nothing. It
    // matters when the form is deleted directly, as CreateDisplay does after a failure.
    if (model_ && view_)
        model_->RemoveView(view_);
    view_ = nullptr;
    model_ = nullptr;
    if (TDisplayManager* m = DisplayManager()) {
        if (m->CurrentDisplay == this)
            m->CurrentDisplay = nullptr;
        if (m->PointerDisplay == this)
            m->PointerDisplay = nullptr;
        if (m->Displays.IndexOf(this) >= 0)
            m->Displays.Remove(this);
    }
}

void TDQMDisplayBaseForm::FormResize()
{
    if (!model_)
        return;
    // The surface is resized only when its size really differs from the client area, but the
    // redraw follows in either case.
    if (MapSurface->Width() != ClientWidth() || MapSurface->Height() != ClientHeight())
        MapSurface->ResizeTo(ClientWidth(), ClientHeight());
    RedrawSurface();
    ShowViewSize();
}

void TDQMDisplayBaseForm::Refresh()
{
    // A model can have several views, so this window's view is made current before drawing.
    if (model_ && view_)
        model_->SetCurrentView(view_);
    RedrawSurface();
}

void TDQMDisplayBaseForm::RedrawSurface() { MapDisplay->Redraw(); }

void TDQMDisplayBaseForm::UpdatePickTolerance()
{
    if (model_ && model_->FViewManager)
        model_->FViewManager->UpdatePickTolerance();
}

bool TDQMDisplayBaseForm::InViewWindow(double x, double y) const { return MapSurface->PointInWindow(x, y); }

// ---- Commands ----

bool TDQMDisplayBaseForm::BoxIsLargeEnough()
{
    // One side longer than the threshold is enough. With 0.5 units per pixel and a threshold of 4,
    // a side of 3 units is 6 pixels and passes. An axis with no positive pixel size is skipped,
    // which avoids dividing by zero.
    const double px = MapSurface->UnitsPerPixelX, py = MapSurface->UnitsPerPixelY;
    const int t = DisplayFormGlobals().DragThreshold;
    return (px > 0 && std::fabs(Corner1.X - Corner2.X) / px > t) || (py > 0 && std::fabs(Corner1.Y - Corner2.Y) / py > t);
}

// Moved is needed as well, so a plain click with a zoom tool counts as a click and not as a box.
bool TDQMDisplayBaseForm::BoxReady() { return Moved && Box && BoxIsLargeEnough(); }

void TDQMDisplayBaseForm::ZoomIn1Click()
{
    const bool ready = BoxReady();
    const double w = ready ? std::fabs(Corner1.X - Corner2.X) : MapSurface->Scale() / 2;
    // Too small a result is refused before PushView, so the refused zoom leaves no entry in the
    // view history.
    if (w < 0.001)
        return;
    MapSurface->PushView();
    if (ready) {
        double x1 = std::min(Corner1.X, Corner2.X), x2 = std::max(Corner1.X, Corner2.X);
        double y1 = std::min(Corner1.Y, Corner2.Y), y2 = std::max(Corner1.Y, Corner2.Y);
        MapSurface->FitWindow(x1, y1, x2, y2);
        MapSurface->SetWindow(x1, y1, x2, y2, 0);
    } else {
        // With Moved off, Recentre ignores the box corners and centres on the last mouse position.
        // The scale is halved, as a smaller scale shows less ground.
        Moved = false;
        MapSurface->SetScale(MapSurface->Scale() / 2);
        Recentre();
    }
    Box = false;
    UpdatePickTolerance();
    RedrawSurface();
}

void TDQMDisplayBaseForm::ZoomOut1Click()
{
    MapSurface->PushView();
    const bool ready = BoxReady();
    const double boxWidth = std::fabs(Corner1.X - Corner2.X);
    if (!ready) {
        Moved = false;
        MapSurface->SetScale(MapSurface->Scale() * 2);
    } else if (boxWidth > 0.001) {
        // The present window shrinks into the drawn box: with a window 1000 wide and a box 250
        // wide the scale grows fourfold. A box of almost no width skips this step and just
        // recentres.
        MapSurface->SetScale(MapSurface->Scale() * MapSurface->GetWidthX() / boxWidth);
    }
    Recentre();
    Box = false;
    UpdatePickTolerance();
    RedrawSurface();
}

void TDQMDisplayBaseForm::Panto1Click()
{
    // A middle button press that was not followed by a move has TemporaryPan set and Panning off,
    // so it leaves the view alone. Recentre reads Panning, which is why it is cleared after that
    // call.
    if (!TemporaryPan || Panning) {
        MapSurface->PushView();
        Recentre();
        Panning = false;
        RedrawSurface();
    } else {
        Panning = false;
    }
}

void TDQMDisplayBaseForm::PanToClick() { OpenPanTo(); }

void TDQMDisplayBaseForm::ZoomExtentsItemClick()
{
    MapSurface->PushView();
    if (model_ && model_->FViewManager)
        model_->FViewManager->ZoomExtents(true, true);
    ShowViewSize();
}

void TDQMDisplayBaseForm::ZoomPrevious()
{
    // An empty history is checked first, so PopView is called just when there is a view to return
    // to.
    if (!MapSurface->HasViewHistory())
        return;
    MapSurface->PopView();
    UpdatePickTolerance();
    RedrawSurface();
    ShowViewSize();
}

void TDQMDisplayBaseForm::PropertiesClick()
{
    TDisplayFormGlobals& g = DisplayFormGlobals();
    // The item's check mark was set from the window's real state when the menu opened, so its
    // opposite is the wanted state.
    if (g.ShowPropertyWindow)
        g.ShowPropertyWindow(!Properties->Checked);
}

void TDQMDisplayBaseForm::SelectionModeClick()
{
    SelectionMode->Checked = true;
    SetMapTool(mtSelect);
    if (OnSelectionModeSetting)
        OnSelectionModeSetting();
    else
        DQMShowInfo("OnSelectionModeSetting is not set");
    UpdateCursor();
}

void TDQMDisplayBaseForm::DQMPopupMenu1Popup()
{
    // Opening the menu abandons a running pick, and the edited fields get their earlier values
    // back when the form runs the pick itself.
    StopPicking(true, 0, 0);
    SelectionMode->Checked = MapToolMode() == mtSelect;
    TDisplayFormGlobals& g = DisplayFormGlobals();
    Properties->Checked = g.PropertyWindowVisible && g.PropertyWindowVisible();
    // The command is offered when a form can be opened and none is open; OpenPanTo checks both
    // again.
    PanTo->Enabled = !g.PanToOpen && g.OpenPanToForm != nullptr;
    TestbenchDBG1->Visible = false;
    PrintDBG1->Visible = false;
}

int TDQMDisplayBaseForm::PanToFormClass(const TDQM* model)
{
    const TDQMModelConfiguration* c = model ? model->Configuration() : nullptr;
    // No model or configuration falls back to the plan form, as does any pair of axes not listed
    // below.
    if (!c)
        return ptPlan;
    if (c->XKind == 3 && c->YKind == 2)
        return c->AppliedXKind == 3 && c->AppliedYKind == 6 ? ptSuper : ptLongSection;
    if (c->XKind == 4 && c->YKind == 2)
        return ptCrossSection;
    return ptPlan;
}

void TDQMDisplayBaseForm::SendBoxToSlaveView()
{
    // A click or a box below the threshold sends nothing, and neither does a missing hook.
    if (BoxReady() && DisplayFormGlobals().SlaveBoxHook)
        DisplayFormGlobals().SlaveBoxHook(this, Corner1, Corner2);
}

void TDQMDisplayBaseForm::SendBoxToFloatingWindow()
{
    if (BoxReady() && DisplayFormGlobals().FloatingBoxHook)
        DisplayFormGlobals().FloatingBoxHook(this, Corner1, Corner2);
}

// ---- Interaction ----

void TDQMDisplayBaseForm::Recentre()
{
    if (Panning) {
        // Corner2 at -1, -1 is the press's sign that no drag has happened, so the clicked point
        // becomes the centre.
        if (Corner2.X == -1 && Corner2.Y == -1) {
            MapSurface->CentreOn(Corner1.X, Corner1.Y);
        } else {
            double cx, cy;
            MapSurface->GetCentre(cx, cy);
            // The centre moves against the drag so the drawing follows the pointer. Dragging from
            // 100 to 130 with the centre at 500 gives 470.
            MapSurface->CentreOn(cx - (Corner2.X - Corner1.X), cy - (Corner2.Y - Corner1.Y));
        }
    } else if (Moved && Box && (MapToolMode() == mtZoomOut || MapToolMode() == mtZoomIn)) {
        MapSurface->CentreOn((Corner1.X + Corner2.X) / 2, (Corner1.Y + Corner2.Y) / 2);
    } else {
        MapSurface->CentreOn(lastMouse_.X, lastMouse_.Y);
    }
}

void TDQMDisplayBaseForm::DrawRubberBox(TWorldPoint a, TWorldPoint b)
{
    // Callers take a box away by drawing it a second time. The size test is the same for both
    // calls, so a box too small to be drawn is not "removed" either; it reads the corners, which
    // callers also pass as a and b.
    if (ActionInProgress && !BoxIsLargeEnough())
        return;
    MapSurface->DrawRubberBox(a.X, a.Y, b.X, b.Y);
}

void TDQMDisplayBaseForm::DragPanPreview()
{
    // The preview works in pixels, so both corners are converted and just their difference is
    // passed on.
    int ax, ay, bx, by;
    MapSurface->WorldToPixel(ax, ay, Corner1.X, Corner1.Y);
    MapSurface->WorldToPixel(bx, by, Corner2.X, Corner2.Y);
    MapSurface->ShowPanPreview(bx - ax, by - ay);
}

void TDQMDisplayBaseForm::ForwardMouse(const TDisplayMouseEvent& e, TMouseButton b, TShiftState s, double x, double y)
{
    if (e)
        e(this, b, s, x, y);
}

namespace {

// With the control key held the field pick takes every kind of entity (filter 3) for the time of
// each call into the field interface, from the press through the moves to the release.
template <class F>
void WithFieldPickFilter(TDQM* model, TShiftState shift, F call)
{
    TDQMModelConfiguration* c = model ? model->Configuration() : nullptr;
    // The old filter is put back after each call, so the wider one does not leak into picks
    // without the key. Without a configuration the call still runs, with no filter change.
    const std::uint32_t saved = c ? c->PickFilter : 0;
    if (c && (shift & ssCtrl))
        c->PickFilter = 3;
    call();
    if (c)
        c->PickFilter = saved;
}

}  // namespace

void TDQMDisplayBaseForm::SurfaceMouseDown(TMouseButton button, TShiftState shift, double x, double y)
{
    // A press that arrives while another is being handled, for instance from a hook that runs
    // messages, is dropped. The guard below frees the flag on every way out.
    if (Busy)
        return;
    Busy = true;
    struct Guard {
        bool& b;
        ~Guard() { b = false; }
    } guard{Busy};
    lastMouse_ = {x, y};
    TDisplayFormGlobals& g = DisplayFormGlobals();
    // A hook that returns true has used up the press: no forwarding, no selection and no change of
    // the gesture flags follow.
    if (g.MouseDownHook && g.MouseDownHook(this, button, shift, x, y))
        return;
    ForwardMouse(OnDisplayMouseDown, button, shift, x, y);
    // The selection made by the previous press is cleared now, using the model stored with it,
    // which need not be this window's.
    if (g.SelectionDragPending) {
        if (g.ClearSelection)
            g.ClearSelection(g.SelectionDragModel);
        g.SelectionDragPending = false;
    }
    // All gesture flags start afresh. A right press stops just after this with ActionInProgress
    // off, so its release runs no tool command.
    Moved = Panning = Box = ActionInProgress = false;
    ShiftState = shift;
    if (button == mbRight)
        return;
    if (button == mbMiddle) {
        // The middle button borrows the pan tool. The tool saved here is put back by
        // SurfaceMouseUp.
        SavedMode = MapToolMode();
        TemporaryPan = true;
        SetMapTool(mtPan);
        UpdateCursor();
    }
    ActionInProgress = true;
    const int mode = MapToolMode();
    if (mode == mtPan) {
        // The pan tool pans from the press on, whereas the middle button waits for a move, so a
        // mere middle click does not shift the view.
        Panning = !TemporaryPan;
        Corner1 = {x, y};
        Corner2 = {-1, -1};
    } else if (mode >= mtZoomOut) {
        // All tools from mtZoomOut upwards drag a box. Both corners start at the press, and the
        // threshold keeps the box invisible until it has grown.
        Box = true;
        Corner1 = Corner2 = {x, y};
        DrawRubberBox(Corner1, Corner2);
    } else {
        StopPicking(true, x, y);
        // The hook has priority over the model's own mouse handling. Either way the selection is
        // noted as pending, so the next press or a cancel can clear it.
        auto select = [&] {
            if (g.SelectAt)
                g.SelectAt(model_, x, y, shift);
            else if (model_)
                model_->MapMouseDown(MapSurface, button == mbLeft ? 0 : 1, x, y, static_cast<int>(shift));
            g.SelectionDragPending = true;
            g.SelectionDragModel = model_;
        };
        // The top semi-modal editor decides: without one, or with one that takes no field picks,
        // the press selects. Otherwise just a captured left press inside the view starts a pick,
        // and other presses do nothing.
        TSemiModalForm* editor = TSemiModality::Instance().Top();
        if (!editor) {
            select();
        } else if (!editor->AcceptsFieldPick()) {
            select();
        } else if (button == mbLeft && MouseCaptured && InViewWindow(x, y)) {
            // The editor is stored before the pick starts, because the later moves and the release
            // reach it through pickEditor_.
            Picking = true;
            pickEditor_ = editor;
            editor->Picking = true;
            WithFieldPickFilter(model_, shift, [&] {
                if (g.StartPick)
                    g.StartPick(model_, editor, x, y);
                else
                    BeginFieldPick(editor, shift, x, y);
            });
        }
    }
}

void TDQMDisplayBaseForm::SurfaceMouseMove(TShiftState shift, double x, double y)
{
    lastMouse_ = {x, y};
    // This is set by moves without a button too, which is harmless as each press resets it.
    Moved = true;
    TDisplayFormGlobals& g = DisplayFormGlobals();
    const int mode = MapToolMode();
    if (mode == mtSelect) {
        if (!Picking) {
            if (ActionInProgress && (shift & ssLeft)) {
                // While dragging, each move clears the selection and selects again at the new
                // point, so the result depends on the latest position and not on the path.
                if (g.ClearSelection && g.SelectionDragModel)
                    g.ClearSelection(g.SelectionDragModel);
                g.SelectionDragPending = true;
                g.SelectionDragModel = model_;
                if (g.SelectAt)
                    g.SelectAt(model_, x, y, shift);
                UpdateCursor();
            }
        } else if (InViewWindow(x, y)) {
            // Moves outside the view are skipped, so a pick keeps its last state until the pointer
            // returns or the button is released.
            WithFieldPickFilter(model_, shift, [&] {
                if (g.ContinuePick)
                    g.ContinuePick(model_, pickEditor_, x, y);
                else
                    ContinueFieldPick(x, y);
            });
        }
    } else if (mode == mtPan) {
        // This is the first move of a middle button drag, which turns the press into a real pan.
        if (TemporaryPan && ActionInProgress)
            Panning = true;
        if (Panning) {
            Corner2 = {x, y};
            DragPanPreview();
        }
    } else {
        if (Box) {
            // The order matters: the first call removes the box at the old corner, then the corner
            // changes, then the new box is drawn.
            DrawRubberBox(Corner1, Corner2);
            Corner2 = {x, y};
            DrawRubberBox(Corner1, Corner2);
        } else if (mode == mtFourth && g.SlaveMoveHook) {
            g.SlaveMoveHook(this, x, y);
        }
    }
    // A move has no button of its own, so handlers receive mbLeft each time and must read the
    // shift state to tell what is pressed.
    ForwardMouse(OnDisplayMouseMove, mbLeft, shift, x, y);
}

void TDQMDisplayBaseForm::SurfaceMouseUp(TMouseButton button, TShiftState shift, double x, double y)
{
    lastMouse_ = {x, y};
    ForwardMouse(OnDisplayMouseUp, button, shift, x, y);
    // The tool is read once, before any command below can change it.
    const int mode = MapToolMode();
    if (mode == mtSelect && Picking) {
        TDisplayFormGlobals& g = DisplayFormGlobals();
        WithFieldPickFilter(model_, shift, [&] {
            if (g.FinishPick)
                g.FinishPick(model_, pickEditor_, x, y);
            else
                FinishFieldPick(x, y, !InViewWindow(x, y));
            // FinishFieldPick has already ended the form's own pick, so the second call made by
            // StopPicking just returns the stored answer. A FinishPick hook is called both here
            // and from StopPicking and must allow for that.
            StopPicking(!InViewWindow(x, y), x, y);
        });
    }
    if (ActionInProgress) {
        // The preview and the rubber box are removed before a command changes the view, since the
        // box is redrawn with the same corners it was drawn with.
        MapSurface->EndPanPreview();
        if (Box && mode >= mtZoomOut)
            DrawRubberBox(Corner1, Corner2);
        switch (mode) {
        case mtPan:
            // The shift state saved at the press counts here, so letting go of Shift before the
            // button makes no difference.
            if (ShiftState & ssShift)
                AlternatePan();
            else
                Panto1Click();
            break;
        case mtZoomOut:
            ZoomOut1Click();
            break;
        case mtZoomIn:
            // With Shift a proper box goes to the floating window and this view stays. A click
            // without a box still zooms.
            if ((ShiftState & ssShift) && BoxReady())
                SendBoxToFloatingWindow();
            else
                ZoomIn1Click();
            break;
        case mtFourth:
            SendBoxToSlaveView();
            break;
        default:
            break;
        }
    }
    // The flags are cleared after the commands, which read them to tell a box from a click and a
    // temporary pan from a real one.
    Panning = Box = TemporaryPan = false;
    if (ActionInProgress)
        ShowViewSize();
    ActionInProgress = false;
    if (button == mbMiddle) {
        // The borrowed pan tool is returned last, whether or not the view was moved.
        SetMapTool(SavedMode);
        UpdateCursor();
    }
}

void TDQMDisplayBaseForm::SurfaceDoubleClick(double x, double y)
{
    TDisplayFormGlobals& g = DisplayFormGlobals();
    // The shared hook comes first, then this window's handler; the first to return true ends the
    // chain. The property window opens if neither did, in selection mode, and not while the pick
    // cursor shows.
    bool handled = g.DoubleClickHook && g.DoubleClickHook(this, x, y);
    if (!handled && OnDisplayDoubleClick)
        handled = OnDisplayDoubleClick(this, x, y);
    if (!handled && MapToolMode() == mtSelect && MapSurface->Cursor != g.PickCursor && g.ShowPropertyWindow)
        g.ShowPropertyWindow(true);
}

void TDQMDisplayBaseForm::WheelZoom(double f)
{
    // A zoom would change the scale under a rubber box that is still on the screen, so the wheel
    // is ignored meanwhile.
    if (Box)
        return;
    double cx, cy;
    MapSurface->GetCentre(cx, cy);
    // The ground under the pointer stays in place. With the centre at 100, the pointer at 140 and
    // f of 2, the new centre is 120: the distance of 20 at half the scale covers as many pixels as
    // 40 did. The factor must be above zero, and values above 1 zoom in.
    const double nx = cx + (lastMouse_.X - cx) * (f - 1) / f;
    const double ny = cy + (lastMouse_.Y - cy) * (f - 1) / f;
    MapSurface->SetScale(MapSurface->Scale() / f);
    MapSurface->CentreOn(nx, ny);
    UpdatePickTolerance();
    RedrawSurface();
    ShowViewSize();
    // Turning the wheel during a drag ends the action, so the release does not run the tool's
    // command as well.
    ActionInProgress = false;
}

void TDQMDisplayBaseForm::BeginFieldPick(TSemiModalForm* editor, TShiftState shift, double x, double y)
{
    // Both flags are cleared before the checks, so after a refused start the continue and finish
    // steps find nothing running.
    fieldPickRunning_ = false;
    fieldPickClear_ = false;
    if (!editor || !model_ || !model_->FFieldInterface || !model_->FTagManager)
        return;
    // With Alt only the focused edit takes the pick, not its group.
    TFFIFieldSet& set = editor->GetFieldInfoPackets((shift & ssAlt) ? 2u : 0u);
    // The values are saved before the pick can fill any field, because a cancelled pick restores
    // them.
    editor->SaveFieldValues();
    editor->AssignFieldHandlers();
    fieldPickRunning_ = true;
    // Just the address of the set is kept, so it has to remain in place until the pick has
    // finished.
    fieldPickSet_ = &set;
    model_->FFieldInterface->BeginPick(set, model_->FTagManager->FPickSelection, x, y);
}

void TDQMDisplayBaseForm::ContinueFieldPick(double x, double y)
{
    if (!fieldPickRunning_ || !fieldPickSet_ || !model_)
        return;
    bool filled = false;
    model_->FFieldInterface->PickAt(*fieldPickSet_, model_->FTagManager->FPickSelection, filled, false, true, false,
                                    x, y);
}

bool TDQMDisplayBaseForm::FinishFieldPick(double x, double y, bool cancelled)
{
    // The result tells the caller whether to clear the selection. Once the pick has ended, further
    // calls repeat the stored answer without picking again.
    if (!fieldPickRunning_)
        return fieldPickClear_;
    fieldPickRunning_ = false;
    // If the editor, the set or the model has gone there is nothing to pick or restore, and no
    // clearing is asked for.
    if (!pickEditor_ || !fieldPickSet_ || !model_)
        return fieldPickClear_ = false;
    bool filled = false;
    model_->FFieldInterface->PickAt(*fieldPickSet_, model_->FTagManager->FPickSelection, filled, !cancelled, false,
                                    true, x, y);
    // A release off the view cancels: the fields get their values back.
    if (cancelled)
        pickEditor_->RestoreFieldValues();
    // A pick that filled nothing leaves nothing selected.
    fieldPickClear_ = !filled;
    return fieldPickClear_;
}

void TDQMDisplayBaseForm::StopPicking(bool clear, double x, double y)
{
    // Without a running pick this does nothing, so presses, the menu and cancelling may all call
    // it freely.
    if (!Picking)
        return;
    TDisplayFormGlobals& g = DisplayFormGlobals();
    bool clearSelection = clear;
    // The selection is cleared when the caller asks for it or when the finished pick does. The
    // clear argument also acts as the cancel flag of the form's own pick.
    if (g.FinishPick ? g.FinishPick(model_, pickEditor_, x, y) : FinishFieldPick(x, y, clear))
        clearSelection = true;
    if (clearSelection) {
        if (g.ClearSelection)
            g.ClearSelection(model_);
        else if (model_ && model_->FTagManager)
            model_->FTagManager->FPickSelection.Clear();
    }
    // The state is dropped after finishing, which still needs the editor, and before the hook,
    // which therefore sees a window that is no longer picking.
    Picking = false;
    if (pickEditor_)
        pickEditor_->Picking = false;
    pickEditor_ = nullptr;
    if (g.PickFinishedHook)
        g.PickFinishedHook(this);
}

void TDQMDisplayBaseForm::UpdateCursor()
{
    TDisplayFormGlobals& g = DisplayFormGlobals();
    // The tool number is limited to 0 to 4, the range used to index the cursor table.
    const int mode = std::clamp(MapToolMode(), 0, 4);
    TCursor c = g.ModeCursors[mode];
    if (mode == mtSelect) {
        TSemiModalForm* editor = TSemiModality::Instance().Top();
        // An editor that accepts field picks shows the pick cursor in place of the selection
        // cursor.
        if (editor && editor->AcceptsFieldPick())
            c = g.PickCursor;
    }
    MapSurface->Cursor = c;
}

void TDQMDisplayBaseForm::CancelAction()
{
    TDisplayFormGlobals& g = DisplayFormGlobals();
    switch (MapToolMode()) {
    case mtSelect:
        // Cancelling passes true, so the picked fields are restored and the selection is cleared.
        StopPicking(true, 0, 0);
        if (g.SelectionDragPending) {
            if (g.ClearSelection)
                g.ClearSelection(g.SelectionDragModel);
            g.SelectionDragPending = false;
        }
        break;
    case mtPan:
        MapSurface->EndPanPreview();
        if (ActionInProgress && Moved)
            MapSurface->RepaintFromBitmap();
        break;
    case mtZoomOut:
    case mtZoomIn:
        // Drawing the box again removes it; without a running box there is nothing to remove.
        if (ActionInProgress && Box)
            DrawRubberBox(Corner1, Corner2);
        break;
    case mtFourth:
        if (ActionInProgress && Box)
            DrawRubberBox(Corner1, Corner2);
        // Leaving this tool also returns to selection, whereas the zoom tools stay chosen.
        SelectionModeClick();
        break;
    default:
        break;
    }
    // With ActionInProgress off, the button release that still follows runs no command.
    Panning = Box = ActionInProgress = false;
}

void TDQMDisplayBaseForm::FormKeyDown(unsigned short& key, TShiftState)
{
    // Escape is taken only when there is something to cancel; otherwise it goes on to the base
    // class. Setting the key to 0 marks it as used, which KeyDown checks.
    if (key == VK_ESCAPE && (ActionInProgress || MapToolMode() == mtFourth)) {
        CancelAction();
        key = 0;
    } else if (key == VK_F1 && HelpContext == 0) {
        // A window without a help topic of its own opens the help contents.
        const TCustomForm* main = Application() ? Application()->MainForm() : nullptr;
        // The main form's help file is preferred, and the application's is used when that is
        // empty.
        std::string file = main && !main->HelpFile.empty() ? main->HelpFile : std::string();
        if (file.empty() && Application())
            file = Application()->HelpFile;
        HelpCommand(file, HELP_CONTENTS, 0);
        key = 0;
    }
}

void TDQMDisplayBaseForm::KeyDown(unsigned short& key, TShiftState shift)
{
    FormKeyDown(key, shift);
    if (key)
        TSemiModalOwnerForm::KeyDown(key, shift);
}

bool CancelCurrentAction()
{
    TDisplayManager* m = DisplayManager();
    TDQMDisplayBaseForm* f = m ? m->CurrentDisplay : nullptr;
    // The result tells the caller whether anything was cancelled, so the key or command can be
    // used otherwise when it is false.
    if (f && (f->ActionInProgress || MapToolMode() == mtFourth)) {
        f->CancelAction();
        return true;
    }
    return false;
}

// ---- Status texts ----

void TDQMDisplayBaseForm::ShowCursorPosition(double east, double north)
{
    lastMouse_ = {east, north};
    std::string text;
    // Plan coordinates are shown north first unless the setting asks for east first. In the super
    // view the same two numbers are a station and a percentage.
    if (IsPlanAxes(model_) && !GetEastBeforeNorth())
        text = Distance(north) + ", " + Distance(east);
    else if (IsSuperView(model_))
        text = FormatStationDefault(east) + ", " + Percent(north);
    else
        text = Distance(east) + ", " + Distance(north);
    TDisplayFormGlobals& g = DisplayFormGlobals();
    double elevation = NullValue;
    // The elevation is added in plan views only, and only when the hook found one and it is not
    // the null value.
    if (IsPlanAxes(model_) && g.ElevationAt && g.ElevationAt(model_, east, north, elevation) &&
        elevation != NullValue)
        text += ", " + Distance(elevation);
    if (OnCursorText)
        OnCursorText(text);
    // This is repeated on each pointer move, so the status follows the window under the pointer
    // even when another one is active.
    if (OnModelActivated)
        OnModelActivated(model_);
    ShowViewSize();
    if (TDisplayManager* m = DisplayManager())
        m->PointerDisplay = this;
}

void TDQMDisplayBaseForm::ShowViewSize()
{
    if (!OnViewSizeText)
        return;
    // The size is the distance between the window's two corners, formatted with the same units as
    // the cursor position.
    const double w = MapSurface->LimitX - MapSurface->OriginX, h = MapSurface->LimitY - MapSurface->OriginY;
    OnViewSizeText(IsSuperView(model_) ? FormatStationDefault(w) + ", " + Percent(h) : Distance(w) + ", " + Distance(h));
}

void TDQMDisplayBaseForm::OpenPanTo()
{
    TDisplayFormGlobals& g = DisplayFormGlobals();
    if (g.PanToOpen || !g.OpenPanToForm || !model_)
        return;
    // The flag is set just when the hook reports success, so a form that failed to open does not
    // block the next try.
    if (g.OpenPanToForm(PanToFormClass(model_), model_))
        g.PanToOpen = true;
}


// ---- The plain window ----

TDQMDisplayForm::TDQMDisplayForm(TComponent* owner) : TDQMDisplayBaseForm(owner) { SetFormStyle(fsMDIChild); }

// ---- The list and the manager ----

void TDisplayList::Remove(TDQMDisplayBaseForm* f)
{
    // This takes out the pointer without deleting the form, and an unknown form changes nothing.
    items_.erase(std::remove(items_.begin(), items_.end(), f), items_.end());
}

int TDisplayList::IndexOf(const TDQMDisplayBaseForm* f) const
{
    const auto it = std::find(items_.begin(), items_.end(), f);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TDisplayManager::TDisplayManager()
{
    // The folder is looked up at each call, so it follows the project that is open at that time.
    ProjectFolder = [] {
        TProject* p = CurrentProject();
        return p ? p->ProjectDir : std::string();
    };
    RunFolder = [] { return ReadUserSetting("RunDir", ".\\"); };
}

TDisplayManager::~TDisplayManager()
{
    // Nothing may be thrown out of a destructor, hence the catch. The global slot is emptied
    // afterwards, because closing windows find the manager through it.
    try {
        SaveLayoutAndCloseAll();
    } catch (const std::exception&) {
    }
    if (DisplayManager() == this)
        SetDisplayManager(nullptr);
}

namespace {

std::string InFolder(std::string folder, const std::string& name)
{
    // Backslashes become slashes and one is added where it is missing: "jobs\a" gives
    // "jobs/a/Forms.Ini". An empty folder leaves the bare name.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + name;
}

} // namespace

std::string TDisplayManager::FormsIniPath() const
{
    const std::string folder = ProjectFolder ? ProjectFolder() : std::string();
    // With no project the path is empty, which callers take as "no layout file".
    return folder.empty() ? std::string() : InFolder(folder, "Forms.Ini");
}

std::string TDisplayManager::SysFormsIniPath() const
{
    // The file name is appended to the setting as it stands.
    std::string folder = RunFolder ? RunFolder() : std::string(".\\");
    // The default ".\" becomes "./SysForms.Ini". No separator is added, so the setting has to end
    // with one.
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder + "SysForms.Ini";
}

TDQMDisplayBaseForm* TDisplayManager::CreateDisplay(const TDisplayFormFactory& formClass, const std::string& modelName,
                                                     const std::string& baseCaption)
{
    TDQMDisplayBaseForm* form = nullptr;
    try {
        TDQMModel* entry = ModelManager().FindModel(modelName);
        // Each failure is thrown into the catch below, so the clean-up and the message are in one
        // place.
        if (!entry || !entry->Model() || !formClass)
            throw std::runtime_error("no display model " + modelName);
        form = formClass(Application());
        if (!form)
            throw std::runtime_error("no form");
        form->SetModel(entry->Model());
        form->BaseCaption = baseCaption;
        form->SetCaption(baseCaption);
        if (!PointerDisplay)
            PointerDisplay = form;
        // The window joins the list before the captions are renumbered, as the number of plan
        // windows decides whether they get numbers.
        Displays.Add(form);
        RenumberCaptions();
        if (OnStateChange)
            OnStateChange(0);
        if (OnCreated)
            OnCreated(form);
        SetCurrent(form);
        // A window made while closing is locked must start locked, since SetCloseEnabled reached
        // just those already listed.
        form->SystemCloseEnabled = CloseLock <= 0;
        return form;
    } catch (const std::exception&) {
        if (form) {
            // All references to the half-made window are removed before it is deleted.
            Displays.Remove(form);
            if (PointerDisplay == form)
                PointerDisplay = nullptr;
            if (CurrentDisplay == form)
                CurrentDisplay = nullptr;
            delete form;
        }
        DQMShowError(LoadLangString(20530));
        return nullptr;
    }
}

void TDisplayManager::SetCurrent(TDQMDisplayBaseForm* form)
{
    CurrentDisplay = form;
    RefreshStatusModel();
}

void TDisplayManager::RemoveDisplay(TDQMDisplayBaseForm* form)
{
    // The window leaves the list first, so the search for a successor below cannot find it. It is
    // not deleted here; DoClose arranges that with caFree.
    Displays.Remove(form);
    if (form->Model() && form->View())
        form->SetModel(nullptr);
    if (PointerDisplay == form)
        PointerDisplay = nullptr;
    // The current window going, the last window left that shows (not the floating window) becomes
    // current, as the next child window is activated; another window going leaves the current one.
    if (CurrentDisplay == form || CurrentDisplay == nullptr) {
        TDQMDisplayBaseForm* next = nullptr;
        // The search runs from the newest entry back and skips hidden windows and the floating
        // one. If none fits, the last list entry is taken.
        for (int i = Displays.Count() - 1; i >= 0 && !next; --i)
            if (Displays[i]->Visible() && Displays[i] != FloatingWindow)
                next = Displays[i];
        SetCurrent(next ? next : Displays.Last());
    }
    RenumberCaptions();
    if (Displays.Count() == 0) {
        // With no windows left the close lock starts again from zero, and OnLastClosed is called
        // in place of OnStateChange.
        CloseLock = 0;
        if (OnLastClosed)
            OnLastClosed(form);
    } else if (OnStateChange) {
        OnStateChange(0);
    }
}

void TDisplayManager::SetCaption(const std::string& text)
{
    CaptionText = text;
    RenumberCaptions();
}

void TDisplayManager::RenumberCaptions()
{
    TDQMModel* plan = ModelManager().FindModel("PLAN");
    int planCount = 0;
    if (plan)
        for (int i = 0; i < Displays.Count(); ++i)
            if (Displays[i]->Model() == plan->Model())
                ++planCount;
    if (Displays.Count() == 0)
        return;
    TDQMDisplayBaseForm* first = Displays[0];
    // With base caption "Road", caption text "A" and two plan child windows, the titles are "Road
    // - A:1" and "Road - A:2". A single plan window gets no number.
    const std::string extra = CaptionText.empty() ? std::string() : " - " + CaptionText;
    int n = 0;
    for (int i = 0; i < Displays.Count(); ++i) {
        TDQMDisplayBaseForm* d = Displays[i];
        const bool mdi = d->FormStyle() == fsMDIChild;
        if (mdi && plan && d->Model() == plan->Model() && planCount > 1) {
            // Numbers follow the list order, so closing one window moves the later ones down.
            ++n;
            d->SetCaption(first->BaseCaption + extra + ":" + std::to_string(n));
        } else if (first->FormStyle() == fsMDIChild) {
            d->SetCaption(d->BaseCaption + extra);
        }
    }
}

void TDisplayManager::SaveLayoutAndCloseAll()
{
    const std::string path = FormsIniPath();
    if (!path.empty() && Displays.Count() > 0) {
        TIniFile ini(path);
        // Skipped windows do not use up a number, so the sections run from Window1 without gaps as
        // RestoreLayout expects.
        int n = 0;
        for (int i = 0; i < Displays.Count(); ++i) {
            TDQMDisplayBaseForm* d = Displays[i];
            if (!d->SaveInLayout())
                continue;
            ++n;
            const std::string s = "Window" + std::to_string(n);
            // The normal rectangle is saved even for a maximised window, so it returns to its
            // former size when it is restored. The maximised state is stored separately.
            const WINDOWPLACEMENT p = d->GetPlacement();
            ini.WriteInteger(s, "Left", p.rcNormalPosition.left);
            ini.WriteInteger(s, "Top", p.rcNormalPosition.top);
            ini.WriteInteger(s, "Right", p.rcNormalPosition.right);
            ini.WriteInteger(s, "Bottom", p.rcNormalPosition.bottom);
            ini.WriteBool(s, "Maximised", d->WindowState() == wsMaximized);
            TDQMModel* entry = ModelEntryOf(d);
            ini.WriteString(s, "Type", entry ? entry->Name() : std::string());
            ini.WriteString(s, "OriginX", FloatToStrDot(d->MapSurface->OriginX));
            ini.WriteString(s, "OriginY", FloatToStrDot(d->MapSurface->OriginY));
            ini.WriteString(s, "LimitX", FloatToStrDot(d->MapSurface->LimitX));
            ini.WriteString(s, "LimitY", FloatToStrDot(d->MapSurface->LimitY));
        }
        // The count limits what RestoreLayout reads, so sections left from an earlier, larger
        // layout are ignored.
        ini.WriteInteger("Header", "NWindows", n);
    }
    // Setting the lock to 1 makes the next call release it completely, however often closing was
    // disabled. Otherwise DoClose would refuse.
    CloseLock = 1;
    EnableClose();
    // Closing removes entries from the list, so the loop runs backwards, and the index is tested
    // again in case one close removed several.
    for (int i = Displays.Count() - 1; i >= 0; --i)
        if (i < Displays.Count())
            Displays[i]->Close();
    if (Application())
        Application()->ProcessMessages();
}

void TDisplayManager::RestoreLayout(const std::string& baseCaption)
{
    const std::string path = FormsIniPath();
    if (path.empty())
        return;
    const auto factory = [](TComponent* owner) -> TDQMDisplayBaseForm* { return new TDQMDisplayForm(owner); };
    TIniFile ini(path);
    const int n = ini.ReadInteger("Header", "NWindows", 0);
    // A project without a saved layout opens with one plan window.
    if (n <= 0) {
        CreateDisplay(factory, "PLAN", baseCaption);
        return;
    }
    TDQMDisplayBaseForm* maximised = nullptr;
    for (int i = 1; i <= n; ++i) {
        const std::string s = "Window" + std::to_string(i);
        const std::string type = ini.ReadString(s, "Type", "");
        // A section with no type, or with a type that no model has, is skipped, and the rest are
        // still restored.
        if (type.empty() || !ModelManager().FindModel(type))
            continue;
        TDQMDisplayBaseForm* d = CreateDisplay(factory, type, baseCaption);
        if (!d)
            continue;
        // The placement first, so that the view window is fitted to the window's own size.
        const int left = ini.ReadInteger(s, "Left", d->Left());
        const int top = ini.ReadInteger(s, "Top", d->Top());
        const int right = ini.ReadInteger(s, "Right", d->Left() + d->Width());
        const int bottom = ini.ReadInteger(s, "Bottom", d->Top() + d->Height());
        d->SetBounds(left, top, right - left, bottom - top);
        const double ox = static_cast<double>(StrToFloatDot(ini.ReadString(s, "OriginX", "0.0")));
        const double oy = static_cast<double>(StrToFloatDot(ini.ReadString(s, "OriginY", "0.0")));
        const double lx = static_cast<double>(StrToFloatDot(ini.ReadString(s, "LimitX", "1000.0")));
        const double ly = static_cast<double>(StrToFloatDot(ini.ReadString(s, "LimitY", "1000.0")));
        if (d->Model() && d->Model()->FViewManager) {
            // The view manager works on the model's current view, and several windows may share a
            // model, so this window's view is selected first.
            d->Model()->SetCurrentView(d->View());
            d->Model()->FViewManager->SetViewWindow(false, false, ox, oy, lx, ly);
        }
        // If several windows were saved as maximised, the last one is chosen. It is maximised
        // after the loop, when all windows have their normal bounds.
        if (ini.ReadBool(s, "Maximised", false))
            maximised = d;
    }
    if (maximised) {
        if (OnStateChange)
            OnStateChange(2);
        maximised->SetWindowState(wsMaximized);
    }
}

void TDisplayManager::RestoreWindowPos(TCustomForm* form, const std::string& section)
{
    // Nothing is moved while any display window is maximised.
    for (int i = 0; i < Displays.Count(); ++i)
        if (Displays[i]->WindowState() == wsMaximized)
            return;
    TIniFile ini(SysFormsIniPath());
    const int left = ini.ReadInteger(section, "Left", form->Left());
    const int top = ini.ReadInteger(section, "Top", form->Top());
    // Missing entries default to the form's own place, which ends here without a change. A stored
    // size is likewise applied only when the left or top differs.
    if (left == form->Left() && top == form->Top())
        return;
    const int right = ini.ReadInteger(section, "Right", form->Left() + form->Width());
    const int bottom = ini.ReadInteger(section, "Bottom", form->Top() + form->Height());
    form->SetBounds(left, top, right - left, bottom - top);
}

void TDisplayManager::SaveWindowPos(TCustomForm* form, const std::string& section)
{
    // The normal rectangle is stored, so a maximised or minimised form saves the place it will
    // return to.
    const WINDOWPLACEMENT p = form->GetPlacement();
    TIniFile ini(SysFormsIniPath());
    ini.WriteInteger(section, "Left", p.rcNormalPosition.left);
    ini.WriteInteger(section, "Top", p.rcNormalPosition.top);
    ini.WriteInteger(section, "Right", p.rcNormalPosition.right);
    ini.WriteInteger(section, "Bottom", p.rcNormalPosition.bottom);
}

void TDisplayManager::RefreshAll()
{
    if (FloatingWindow)
        FloatingWindow->Refresh();
    // The current window is refreshed last. Refresh makes its own view the model's current one, so
    // the current window's view remains selected at the end.
    for (int i = 0; i < Displays.Count(); ++i)
        if (Displays[i] != CurrentDisplay)
            Displays[i]->Refresh();
    if (CurrentDisplay)
        CurrentDisplay->Refresh();
}

void TDisplayManager::RefreshModel(TDQM* model)
{
    // The floating window is refreshed whatever model it shows; the others only when they show the
    // given one. The current window again comes last.
    if (FloatingWindow)
        FloatingWindow->Refresh();
    for (int i = 0; i < Displays.Count(); ++i)
        if (Displays[i] != CurrentDisplay && Displays[i]->Model() == model)
            Displays[i]->Refresh();
    if (CurrentDisplay && CurrentDisplay->Model() == model)
        CurrentDisplay->Refresh();
}

void TDisplayManager::UpdateCursors()
{
    // All windows get the plain cursor of the tool here, even if an editor accepts picks.
    // UpdateCurrentCursor takes that case into account for the current window.
    const TCursor c = DisplayFormGlobals().ModeCursors[std::clamp(MapToolMode(), 0, 4)];
    for (int i = 0; i < Displays.Count(); ++i)
        Displays[i]->MapSurface->Cursor = c;
    if (FloatingWindow)
        FloatingWindow->MapSurface->Cursor = c;
}

void TDisplayManager::UpdateCurrentCursor()
{
    if (CurrentDisplay)
        CurrentDisplay->UpdateCursor();
}

TDQMModel* TDisplayManager::ModelEntryOf(const TDQMDisplayBaseForm* form) const
{
    if (!form || !form->Model())
        return nullptr;
    // Entries are matched by the identity of their model, and a form whose model has no entry
    // gives null, which the layout saves as an empty type.
    for (int i = 0; i < ModelManager().ModelCount(); ++i)
        if (ModelManager().ModelAt(i)->Model() == form->Model())
            return ModelManager().ModelAt(i);
    return nullptr;
}

void TDisplayManager::SetCloseEnabled(bool enabled)
{
    for (int i = 0; i < Displays.Count(); ++i)
        Displays[i]->SystemCloseEnabled = enabled;
}

void TDisplayManager::DisableClose()
{
    // Calls nest: the first one locks the windows and later ones just count. After two calls, two
    // EnableClose calls are needed to unlock.
    if (CloseLock++ == 0)
        SetCloseEnabled(false);
}

void TDisplayManager::EnableClose()
{
    if (--CloseLock <= 0)
        SetCloseEnabled(true);
}

void TDisplayManager::RestoreMaximised()
{
    for (int i = 0; i < Displays.Count(); ++i)
        if (Displays[i]->WindowState() == wsMaximized)
            Displays[i]->SetWindowState(wsNormal);
}
