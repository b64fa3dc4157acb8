/*
 * Paints a drawing model in an MFC view window and turns window messages into picks, tool strokes,
 * zooms, pans and selection changes. Handlers change state and invalidate; OnDraw then fits new
 * content, paints the plan with its overlays and writes the state file last. The windows share one
 * list, through which desktop updates and the server's selection events reach them. A left press
 * is offered to an open dialog's pick tool first, then to the desktop's active tool. PaneAt and
 * Picks rewrite the point they are given, so handlers unpack a fresh one where client coordinates
 * are needed.
 */
#include "framework/plan/tPlanViewWnd.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tPanel.h"
#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tKeptLayerVisibility.h"
#include "framework/plan/tPlanInput.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tdserver.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Menu.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

IMPLEMENT_DYNCREATE(tPlanViewWnd, CView)

namespace {

// The live windows, not owned: the constructor adds each and the destructor removes it. The list's
// address also serves as the subscriber key for system events, so it must stay the same for the
// whole run, which the function static ensures.
std::vector<tPlanViewWnd*>& planViewWindows()
{
    static std::vector<tPlanViewWnd*> windows;
    return windows;
}

// The desktop's view updates reach the windows of the plan views.
void planViewUpdate(tDataView* view, long)
{
    // A view that belongs to no plan window gives null here and is ignored, as is a window whose
    // handle does not exist yet or is already gone.
    if (tPlanViewWnd* wnd = tPlanViewWnd::WindowOf(view); wnd && wnd->GetSafeHwnd()) wnd->Invalidate(FALSE);
}

// One grid for the whole application, not owned. A window reads it once, in its constructor, so a
// later change does not reach windows that already exist.
tGridLineModel*& planViewGrid()
{
    static tGridLineModel* grid = nullptr;
    return grid;
}

POINT planViewPoint(LPARAM lParam)
{
    // The halves are signed: a pointer left of or above the client area gives negative
    // coordinates. A low word of 0xFFFB is -5; without the cast to SHORT it would read as 65531.
    return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

// Counts the windows made in this run. It is never decremented, so a closed window's number, and
// with it its state file name, is not given out again.
int& planViewSerial()
{
    static int serial = 0;
    return serial;
}

// The project's selection changed: every plan view draws its highlight again.
KodrinServer*& planViewSubscribed()
{
    static KodrinServer* server = nullptr;
    return server;
}

void planViewHearsSystem(void*, tSystemEvent* event)
{
    if (!event || event->code != seSelectionChanged) return;
    for (tPlanViewWnd* wnd : planViewWindows())
        if (wnd->GetSafeHwnd()) wnd->Invalidate(FALSE);
}

// Called at every initial update and every OnUpdate, so it must be cheap to repeat: one
// subscription serves all windows, and a second call for the same server does nothing. A different
// server, as after another project opens, gets a subscription of its own.
void planViewSubscribe()
{
    KodrinServer* server = KodrinServer::Server();
    if (!server || planViewSubscribed() == server) return;
    server->SystemEventPublisher().Subscribe(&planViewWindows(), &planViewHearsSystem);
    planViewSubscribed() = server;
}

void planViewUnsubscribe()
{
    // The remembered server is called only while it is still the current one. Otherwise its
    // pointer may outlive the object, so it is merely compared and then dropped.
    if (KodrinServer* server = planViewSubscribed(); server && server == KodrinServer::Server())
        server->SystemEventPublisher().Unsubscribe(&planViewWindows(), &planViewHearsSystem);
    planViewSubscribed() = nullptr;
}

}  // namespace

tPlanViewWnd::tPlanViewWnd()
    : view_(std::make_unique<tSurveyPlanView>(tDorxQuastelDrawing::TheModel(), tDesktop::TheLayerNames())),
      tools_(std::make_unique<tPlanTools>()), picks_(std::make_unique<tPlanPickTool>()), serial_(++planViewSerial())
{
    // The grid goes in before the view is registered with the desktop, so whoever finds the view
    // there sees it with its grid.
    view_->SetGridModel(planViewGrid());
    planViewWindows().push_back(this);
    tDesktop::RegisterView(view_.get());
    tDesktop::SetViewUpdater(&planViewUpdate);
}

// view_ is a member and still alive while this body runs, so the desktop can be told to drop both
// panes before they are freed. The last window to go also ends the event subscription.
tPlanViewWnd::~tPlanViewWnd()
{
    std::vector<tPlanViewWnd*>& windows = planViewWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (windows.empty()) planViewUnsubscribe();
    tDesktop::UnregisterView(view_.get());
    if (view_->SplitPane()) tDesktop::UnregisterView(view_->SplitPane());
}

void tPlanViewWnd::SetGridModel(tGridLineModel* grid) { planViewGrid() = grid; }

tGridLineModel* tPlanViewWnd::GridModel() { return planViewGrid(); }

// Compares pointers only and never looks into the model or the library. Each view that holds one
// of them is set to null, so no later drawing reaches freed memory. OnUpdate gives the views the
// current objects again.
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
    // Without this test a null view would match the first window that is not split, since its
    // SplitPane() is null too.
    if (!view) return nullptr;
    for (tPlanViewWnd* wnd : planViewWindows())
        if (wnd->view_.get() == view || wnd->view_->SplitPane() == view) return wnd;
    return nullptr;
}

// Runs at the start of every drawing, so it must usually do nothing. It compares the model, its
// filling number and its extent with those of the last fit, and the view's scale and centre with
// where that fit left them.
void tPlanViewWnd::FitNewContent()
{
    const tDorxQuastelDrawing* model = view_->Model();
    if (!model) return;
    const CoreQuastel::CRectExtent box = model->BoundingBox();
    if (box.IsEmpty()) return;  // nothing to show yet
    // The address alone does not identify the content, because the same model object can be filled
    // again; a new filling number skips the tests below and forces a fit. With the same filling,
    // an extent growing from 0..100 to 0..200 is fitted again only if the scale and centre are
    // untouched.
    if (model == fittedModel_ && model->Filling() == fittedFilling_) {
        // The user's zoom or pan since the fit stays; so does a fit of the same extent.
        const bool moved = view_->Scale() != fittedScale_ || view_->Centre().x != fittedCentre_[0] ||
                           view_->Centre().y != fittedCentre_[1];
        const bool same = box.x1 == fittedBox_[0] && box.y1 == fittedBox_[1] && box.x2 == fittedBox_[2] && box.y2 == fittedBox_[3];
        if (moved || same) return;
    }
    // When the zoom is refused nothing is recorded, so the next drawing tries again.
    if (!view_->ZoomToExtent(box)) return;
    fittedModel_ = model;
    fittedFilling_ = model->Filling();
    fittedBox_[0] = box.x1, fittedBox_[1] = box.y1, fittedBox_[2] = box.x2, fittedBox_[3] = box.y2;
    // Read back from the view rather than computed here, so the exact floating point comparison
    // above holds until something really changes the scale or the centre.
    fittedScale_ = view_->Scale();
    fittedCentre_[0] = view_->Centre().x, fittedCentre_[1] = view_->Centre().y;
}

void tPlanViewWnd::OnDraw(CDC* dc)
{
    // Must come before the drawing, which would otherwise still use the old scale and centre.
    FitNewContent();
    // Over the plan what the dialogs draw on it (the measure chain, the inverse's line, the plot
    // region), from the model of the project open now (a closed project's goes with it).
    view_->SetTopMostModel(&tTopMostModel::TheModel());
    if (tNormalView* lower = view_->SplitPane()) lower->SetTopMostModel(&tTopMostModel::TheModel());
    // The client area is the size the window was last told (the front end's widget may be larger
    // than the window's own rectangle says).
    CRect client;
    GetClientRect(&client);
    if (sized_) client = CRect(0, 0, view_->ClientSize().cx, view_->ClientSize().cy);
    view_->Draw(*dc, client);
    // The rubber band of a selection or zoom window being dragged.
    if (tDorxMouseTool* tool = view_->MouseTool(); tool && tool->Dragging() && tools_->Bands(*tool)) {
        // The band is in the coordinates of the pane pressed in. For the lower pane it is moved
        // down by that pane's top: with a top of 300, a band from y 10 to 50 is drawn from 310 to
        // 350. Bands that are too small are not drawn, so a plain click shows none.
        CRect band = tool->MouseRectangle();
        if (!tDorxMouseTool::RectTooSmall(band)) {
            if (pressedLower_) band.OffsetRect(0, view_->LowerPaneRect().top);
            dc->DrawFocusRect(&band);
        }
    }
    // Last, so that the file describes the drawing just made, its labels and highlights included.
    WriteState();
}

void tPlanViewWnd::OnInitialUpdate()
{
    CRect client;
    GetClientRect(&client);
    // A window without a size yet keeps sized_ false; its first WM_SIZE with a real size then does
    // the fit.
    if (client.Width() > 0 && client.Height() > 0) {
        view_->SetClientSize(client.Width(), client.Height());
        sized_ = true;
    }
    // Forgetting the fitted model makes FitNewContent skip its moved and same tests, so the whole
    // model is shown whatever was fitted before.
    fittedModel_ = nullptr;
    FitNewContent();
    // The layers the project keeps hidden are hidden in the new view.
    keptLayersApplied_ = view_->Layers();
    if (view_->Layers()) kept_layer_visibility::Apply(*view_->Layers(), view_->PortBit());
    planViewSubscribe();
    // The first view becomes the master and the active one; later views leave both roles as they
    // are until activated.
    if (!tDesktop::GetMasterView()) tDesktop::SetMasterView(view_.get());
    if (!tDataView::ActiveView()) MakeActive();
    CView::OnInitialUpdate();
}

// Brings the view into line with the project open now. Each object is set only when it differs
// from the one held, so an ordinary update leaves the view's model and layers untouched.
void tPlanViewWnd::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The model and the layer library may have been made or replaced since the window was.
    tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    if (view_->Model() != model) view_->SetModel(model);
    if (view_->SplitPane() && view_->SplitPane()->Model() != model) view_->SplitPane()->SetModel(model);
    if (view_->Layers() != tDesktop::TheLayerNames()) view_->SetLayers(tDesktop::TheLayerNames());
    // A project opened since: the layers it keeps hidden, once.
    if (view_->Layers() && view_->Layers() != keptLayersApplied_) {
        // Remembering the library makes this happen once for each one. Applying the kept settings
        // at every update would override layers switched on or off in the view since.
        keptLayersApplied_ = view_->Layers();
        kept_layer_visibility::Apply(*view_->Layers(), view_->PortBit());
    }
    // A project opened since: its server tells of its selection.
    planViewSubscribe();
    CView::OnUpdate(sender, hint, hintObject);
}

void tPlanViewWnd::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    if (activate) MakeActive();
    CView::OnActivateView(activate, activateView, deactiveView);
}

// The active view is kept in two places, the view class and the desktop. Both are set together so
// that they agree.
void tPlanViewWnd::MakeActive()
{
    tDataView::SetActiveView(view_.get());
    tDesktop::SetActiveView(view_.get());
}

// Messages handled in full return here; the rest, including commands with other identifiers, fall
// through to CView, which keeps the usual command routing working.
LRESULT tPlanViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // The view filter changed: the view draws its records again by the new settings.
        if (LOWORD(wParam) == kFilterChanged) {
            Invalidate(FALSE);
            return 0;
        }
        if (LOWORD(wParam) == kZoomExtents) {
            if (view_->FullExtent()) Invalidate(FALSE);
            return 0;
        }
        break;
    case WM_SIZE: {
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // A minimized window reports a size of zero. It is ignored, so the view keeps its last
        // real size and scale.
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
    case WM_LBUTTONDOWN: {
        // The semi-modal dialog's pick, when the dialog takes it.
        POINT pick = planViewPoint(lParam);
        // Cleared at every press but not at release, because the double click message arrives
        // after the first click's release and still has to know whether that click was a pick.
        pressPicked_ = false;
        if (tPlanPickTool* picks = Picks(pick); picks && picks->OnLButtonDown(this, static_cast<UINT>(wParam), pick.x, pick.y)) {
            picking_ = pressPicked_ = true;
            Invalidate(FALSE);
            return 0;
        }
        // The tool of the desktop's tool number now (the tool bar may have changed it).
        UseActiveTool();
        POINT at = planViewPoint(lParam);
        // Kept for OnDraw, which needs the pane of the press to place the rubber band. PaneAt may
        // have shifted the point by now, so the view below gets a freshly unpacked one.
        pressedLower_ = &PaneAt(at) != view_.get();
        // The pane pressed in becomes the active view; the desktop follows.
        view_->MouseDown(planViewPoint(lParam), static_cast<unsigned>(wParam));
        // The press may have made the lower pane active, and the desktop then takes that pane. If
        // the active view belongs to another window or there is none, this window's main view is
        // used.
        if (tDataView* active = tDataView::ActiveView(); active && WindowOf(active) == this)
            tDesktop::SetActiveView(active);
        else
            MakeActive();
        Invalidate(FALSE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        POINT at = planViewPoint(lParam);
        tNormalView& pane = PaneAt(at);
        if (panning_) {
            // The button state is checked at every move because its release may have happened
            // outside the window, where no WM_MBUTTONUP arrives. The pan then ends at the first
            // move without the button.
            if (wParam & MK_MBUTTON) {
                panning_->Pan(at.x - panLast_.x, at.y - panLast_.y);
                panLast_ = at;
                Invalidate(FALSE);
            } else {
                panning_ = nullptr;
            }
        }
        // The semi-modal dialog follows the pointer (and may draw over the plan).
        POINT pick = planViewPoint(lParam);
        if (tPlanPickTool* picks = Picks(pick)) {
            picks->OnMouseMove(this, static_cast<UINT>(wParam), pick.x, pick.y);
            if (picks->Taken()) Invalidate(FALSE);
        }
        // While the button is down on a pick, the mouse tool must not see the moves as a drag.
        // Picks, just above, clears picking_ when the dialog has closed meanwhile, so the tool
        // gets its moves again.
        if (!picking_) view_->MouseMove(planViewPoint(lParam), static_cast<unsigned>(wParam));
        if (wParam & MK_LBUTTON) Invalidate(FALSE);
        // The grid coordinate under the pointer.
        const CoreQuastel::C2DCoord world = pane.WorldCoord(at);
        // A coordinate that is not a finite number is not sent to the status bar.
        if (std::isfinite(world.x) && std::isfinite(world.y)) tDesktop::StatusPosition(world.x, world.y);
        return 0;
    }
    case WM_LBUTTONUP:
        // A press taken as a pick never reached the mouse tool, so its release must not either.
        if (picking_) {
            picking_ = false;
            POINT pick = planViewPoint(lParam);
            picks_->OnLButtonUp(this, static_cast<UINT>(wParam), pick.x, pick.y);
            Invalidate(FALSE);
            return 0;
        }
        view_->MouseUp(planViewPoint(lParam), static_cast<unsigned>(wParam));
        Invalidate(FALSE);
        return 0;
    case WM_LBUTTONDBLCLK: {
        POINT pick = planViewPoint(lParam);
        tPlanPickTool* picks = Picks(pick);
        // The dialog's double click; the property window only when the click was no pick.
        const bool handled = picks && picks->OnLButtonDblClk(this, static_cast<UINT>(wParam), pick.x, pick.y);
        // With a dialog open, a double click it does not handle still opens the properties,
        // provided the first click was not taken as a pick.
        if (!handled && !(picks && pressPicked_)) OpenProperties(planViewPoint(lParam));
        Invalidate(FALSE);
        return 0;
    }
    case WM_MOUSELEAVE:
        if (picks_->CanDoFFI() && picks_->OnMouseLeave(this)) Invalidate(FALSE);
        return 0;
    case WM_MBUTTONDOWN: {
        POINT at = planViewPoint(lParam);
        panning_ = &PaneAt(at);
        panLast_ = at;
        return 0;
    }
    case WM_MBUTTONUP:
        panning_ = nullptr;
        return 0;
    case WM_RBUTTONUP: {
        // The record under the pointer becomes the selection (unless it is in it already) and the
        // menu offers its properties.
        const POINT at = planViewPoint(lParam);
        tRecordHandle record;
        // Over empty ground there is no menu, and the selection stays as it was.
        if (!PickPlanRecord(*view_, at, record)) return 0;
        KodrinClient* client = tDesktop::Client();
        const tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
        bool held = false;
        // With records A and B selected, a right click on A keeps both, so the menu acts on both;
        // a right click on C makes C the only one selected.
        for (int i = 0; current && i < current->GetSize() && !held; ++i) held = current->GetAt(i) == record;
        if (!held && client) {
            tSelectionSet one;
            one.Append(record.viewID, record.recordID);
            client->TheSelectionSet(one, 0);
        }
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, kPropertiesItem, "&Properties");
        menu.AppendMenu(MF_STRING, kDeleteItem, "&Delete");
        POINT screen = at;
        ClientToScreen(&screen);
        // TPM_RETURNCMD makes the call wait and return the chosen identifier instead of sending a
        // command. It is 0 when the menu is dismissed, and then neither branch runs.
        const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, this));
        if (chosen == kDeleteItem) {
            // The Edit menu's deletion of the selection, one undoable step, through the frame's
            // command routing to the project's document.
            if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, kDeleteItem, 0);
        } else if (chosen == kPropertiesItem) {
            std::vector<tRecordHandle> records;
            // The selection is read again after the menu closes, since the set fetched before it
            // may have been replaced, by the lines above for one.
            if (const tSelectionSet* now = client ? client->TheSelectionSet() : nullptr)
                for (int i = 0; i < now->GetSize(); ++i) records.push_back(now->GetAt(i));
            tPropertyDialogFrame::Show(true);
            tPropertyDialogFrame::ShowRecords(records);
        }
        Invalidate(FALSE);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The point comes in screen coordinates; the pane under it zooms about it.
        POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        ScreenToClient(&at);
        const int delta = static_cast<SHORT>(HIWORD(wParam));
        if (delta == 0) return 0;
        tNormalView& pane = PaneAt(at);
        // The division is done in floating point so that part notches count: a delta of 120 gives
        // 1.5, 240 gives 2.25, -120 gives about 0.67 and 60 about 1.22. In whole numbers 60 / 120
        // would be 0 and not zoom at all.
        if (pane.ZoomAt(at, std::pow(kWheelFactor, delta / static_cast<double>(WHEEL_DELTA)))) {
            Invalidate(FALSE);
            // The status bar shows the zoomed view's new extent.
            tDesktop::StatusExtent(static_cast<tArtistView*>(&pane));
        }
        return 0;
    }
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void tPlanViewWnd::OnDestroyWindow()
{
    // The desktop must not keep a pane of this window as its active view once the window is gone,
    // so either pane is withdrawn before the base class goes on.
    if (tDesktop::ActiveView() == view_.get() || (view_->SplitPane() && tDesktop::ActiveView() == view_->SplitPane()))
        tDesktop::SetActiveView(nullptr);
    CView::OnDestroyWindow();
}

// Changes the caller's point when it lies in the lower pane: with that pane's top at 300, a y of
// 340 becomes 40. Points above that top, the bar between the panes included, belong to the main
// view and stay unchanged.
tNormalView& tPlanViewWnd::PaneAt(POINT& point) const
{
    tNormalView* lower = view_->SplitPane();
    const CRect below = view_->LowerPaneRect();
    if (lower && point.y >= below.top) {
        point.y -= below.top;
        return *lower;
    }
    return *view_;
}

// Both panes share the same tool object, so a drag behaves alike in either. A pane that already
// has the tool is not given it again.
void tPlanViewWnd::UseActiveTool()
{
    tDorxMouseTool& tool = tools_->ForNumber(tDesktop::ActiveMouseTool());
    if (view_->MouseTool() != &tool) view_->SetMouseTool(&tool);
    if (tNormalView* lower = view_->SplitPane(); lower && lower->MouseTool() != &tool) lower->SetMouseTool(&tool);
}

tPlanPickTool* tPlanViewWnd::Picks(POINT& point)
{
    // Once no dialog takes picks, a press still marked as a pick is dropped. The point is left as
    // it was in this case, and made the pane's own in the other.
    if (!picks_->CanDoFFI()) {
        picking_ = false;
        return nullptr;
    }
    picks_->SetView(&PaneAt(point));
    return picks_.get();
}

// Replaces the whole selection with the one record, unlike the right button's menu, which keeps a
// selection that already holds it. Without a client the properties are still shown, but nothing is
// selected.
bool tPlanViewWnd::OpenProperties(POINT client)
{
    tRecordHandle record;
    if (!PickPlanRecord(*view_, client, record)) return false;
    if (KodrinClient* c = tDesktop::Client()) {
        tSelectionSet one;
        one.Append(record.viewID, record.recordID);
        c->TheSelectionSet(one, 0);
    }
    tPropertyDialogFrame::Show(true);
    tPropertyDialogFrame::ShowRecords({record});
    return true;
}

std::string tPlanViewWnd::StateFile() const
{
    const char* folder = std::getenv("CORVANE_VIEW_STATE");
    if (!folder || !*folder) return {};
    return std::string(folder) + "/plan-" + std::to_string(serial_) + ".txt";
}

void tPlanViewWnd::WriteState() const
{
    const std::string file = StateFile();
    if (file.empty()) return;
    // Written under a temporary name and renamed when complete, so a program reading the folder
    // does not find a half-written state under the final name.
    const std::string temporary = file + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return;
    const CoreQuastel::CRectExtent e = view_->CanvasInWorldCoords();
    // Seventeen significant digits are enough to read a double back exactly.
    std::fprintf(out, "window %d\nactive %d\nsize %ld %ld\nscale %.17g\nextent %.17g %.17g %.17g %.17g\ntool %d\n", serial_,
                 tDesktop::ActiveView() == view_.get() ? 1 : 0, static_cast<long>(view_->ClientSize().cx),
                 static_cast<long>(view_->ClientSize().cy), view_->Scale(), e.x1, e.y1, e.x2, e.y2, tDesktop::ActiveMouseTool());
    KodrinClient* client = tDesktop::Client();
    const tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    std::fprintf(out, "selection %d\n", selection ? selection->GetSize() : 0);
    for (int i = 0; selection && i < selection->GetSize(); ++i)
        std::fprintf(out, "selected %d %d\n", static_cast<int>(selection->GetAt(i).TableType()),
                     static_cast<int>(selection->GetAt(i).recordID));
    std::fprintf(out, "highlighted %d\n", view_->HighlightCount());
    for (const tLabelPlacer::Label& label : view_->Labels().Labels())
        std::fprintf(out, "label %ld %ld %ld %ld %s\n", static_cast<long>(label.box.left), static_cast<long>(label.box.top),
                     static_cast<long>(label.box.right), static_cast<long>(label.box.bottom), label.text.c_str());
    // Each curve the view draws: its record, its end points' records and the plan points it is
    // drawn through (east north), as the view strokes them.
    if (const tDorxQuastelDrawing* model = view_->Model())
        for (const tQuastelEntity& e : model->Entities()) {
            // A curve needs at least four coordinates to be drawn through; deleted or other
            // entities are skipped. The next test leaves out curves on layers hidden in this view,
            // while one whose layer is not found is still written.
            if (e.kind != tQuastelEntity::Bezier || !(e.flags & tQuastelEntity::Live) || e.coords.size() < 4) continue;
            if (const tMapLayer* layer = model->Layer(e.layer); layer && !(layer->PortVisibility() & view_->PortBit()))
                continue;
            std::fprintf(out, "curve %d %d %d", static_cast<int>(e.recordID), static_cast<int>(e.nodes[0]),
                         static_cast<int>(e.nodes[1]));
            for (const CoreQuastel::C2DCoord& p : BezierPoints(e.coords, 16)) std::fprintf(out, " %.6f %.6f", p.x, p.y);
            std::fprintf(out, "\n");
        }
    const bool written = std::fflush(out) == 0;
    // fclose stands first so that the file is closed whatever fflush reported, and before the
    // rename. If any step fails, the temporary file is removed.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}
