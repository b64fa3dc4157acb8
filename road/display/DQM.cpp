/*
 * Builds the plan display model out of separately owned parts, joins them by plain pointers and
 * keeps them pointed at one current view at a time. The constructor makes the shared
 * configuration, then the parts, then the links, and attaches a view last; the destructor detaches
 * first and frees afterwards. Switching views hands the new surface to the drawing parts and the
 * new display to the managers, so drawing in several views means making each one current in turn.
 * Axis kinds, pixel size and the drawing suspension live in the configuration.
 */
#include "road/display/DQM.h"
#include "road/shell/PellamState.h"

#include "road/display/AnnotDisplayer.h"
#include "road/display/CurveDisplayer.h"
#include "road/display/DQMFFI.h"
#include "road/display/DQMPlugins.h"
#include "road/display/DQMStandIns.h"
#include "road/display/DQMgraph.h"
#include "road/display/EntityDisplayer.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/MarkManager.h"
#include "road/display/Mapdisp.h"
#include "road/display/MessageBoxes.h"
#include "road/display/PointNames.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/QuadTree.h"
#include "road/display/SlopeLotManager.h"
#include "road/display/SurfaceManager.h"
#include "road/display/SymbolDisplayer.h"
#include "road/display/TagManager.h"
#include "road/display/TextDisplayer.h"
#include "road/display/ViewManager.h"
#include "road/display/mapctrls.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>

TDQM::TDQM(TMapSurface* surface, TMapDisplay* display) : TDQMClassBase()
{
    // The configuration comes first: every part made below takes it as the latest one.
    config_ = std::make_unique<TDQMModelConfiguration>();
    // The base part of the model was constructed before this configuration existed, so the model's
    // own pointer to it is set here by hand.
    configuration_ = config_.get();
    config_->Owner = this;
    config_->DisplayScale = 1000.0;

    FLayerDisplayer = std::make_unique<TLayerDisplayer>();
    FGridDisplayer = std::make_unique<TGridDisplayer>();
    FLayerManager = std::make_unique<TLayerManager>();
    FUDLTDisplayer = std::make_unique<TUDLTDisplayer>();
    // No table is given to the pen here, so this flag makes it take its line types from
    // LineTypeTable.
    FUDLTDisplayer->FLibraryLineTypes = true;
    FQuadTree = std::make_unique<TQuadTree>();
    FTagManager = std::make_unique<TTagManager>();
    FTextDisplayer = std::make_unique<TTextDisplayer>();
    FAnnotDisplayer = std::make_unique<TAnnotDisplayer>();
    FCurveDisplayer = std::make_unique<TCurveDisplayer>();
    FHatchingDisplayer = std::make_unique<THatchingDisplayer>();
    FSymbolDisplayer = std::make_unique<TSymbolDisplayer>(nullptr);
    FMarkManager = std::make_unique<TMarkManager>();
    FEntityDisplayer = std::make_unique<TEntityDisplayer>();
    FEntityManager = std::make_unique<TEntityManager>();
    FViewManager = std::make_unique<TViewManager>();
    // Kept in a local of the concrete type so that its fields can be set before ownership passes
    // to the member. Moving the unique_ptr does not move the object, so the address already given
    // to the tree stays valid.
    auto surfaces = std::make_unique<TSurfaceManager>();
    surfaces->FQuadTree = FQuadTree.get();
    surfaces->FPen = FUDLTDisplayer.get();
    surfaces->FStore = FEntityManager.get();
    FQuadTree->FSurfaceManager = surfaces.get();
    FSurfaceManager = std::move(surfaces);
    FSlopeLotManager = std::make_unique<TSlopeLotManager>();
    FFieldInterface = std::make_unique<TDQMFFI>();
    FListManager = std::make_unique<TListManager>();
    FPointNameManager = std::make_unique<TPointNameManager>();
    FPluginManager = std::make_unique<TDQMPluginManager>();

    // The wiring: every reference is set once.
    TLayerDisplayerBase* layerDisplayer = FLayerDisplayer.get();
    // The callbacks hold a plain pointer to the layer displayer. The destructor frees the layer
    // manager, which holds them, before the displayer they point to.
    FLayerManager->FOnLayersShown = [layerDisplayer] { layerDisplayer->DrawNewlyShownLayers(); };
    FLayerManager->FOnLayersHidden = [layerDisplayer] { layerDisplayer->DrawNewlyHiddenLayers(); };
    // The main form's layer indicator follows the layers of the model.
    FLayerManager->FOnLayerStateChanged = [this] {
        if (PellamState().Hooks.LayerIndicatorModel)
            PellamState().Hooks.LayerIndicatorModel(this);
    };

    FQuadTree->FTextDisplayer = FTextDisplayer.get();
    FQuadTree->FLayerManager = FLayerManager.get();
    FQuadTree->FStore = FEntityManager.get();
    FQuadTree->FCurveDisplayer = FCurveDisplayer.get();
    // The cast gives null if the member ever holds a displayer of another type; the object made
    // above is a THatchingDisplayer, so here it succeeds.
    FQuadTree->FHatchingDisplayer = dynamic_cast<THatchingDisplayer*>(FHatchingDisplayer.get());
    FQuadTree->FPluginManager = FPluginManager.get();

    FTextDisplayer->FLayerManager = FLayerManager.get();
    FCurveDisplayer->FPen = FUDLTDisplayer.get();
    FCurveDisplayer->FStore = FEntityManager.get();

    FEntityManager->FQuadTree = FQuadTree.get();
    FEntityManager->FLayerManager = FLayerManager.get();
    FEntityManager->FTextDisplayer = FTextDisplayer.get();
    FEntityManager->FPluginManager = FPluginManager.get();
    FEntityManager->FEntityDisplayer = FEntityDisplayer.get();

    FTagManager->FLayerManager = FLayerManager.get();
    FTagManager->FTextDisplayer = FTextDisplayer.get();
    FTagManager->FEntityDisplayer = FEntityDisplayer.get();
    FTagManager->FHatchingDisplayer = FHatchingDisplayer.get();
    FTagManager->FEntityManager = FEntityManager.get();
    FTagManager->FSurfaceManager = FSurfaceManager.get();
    FTagManager->AttachQuadTree(FQuadTree.get());

    FViewManager->FLayerManager = FLayerManager.get();
    FViewManager->FLayerDisplayer = FLayerDisplayer.get();
    FViewManager->FTextDisplayer = FTextDisplayer.get();
    FViewManager->FCurveDisplayer = FCurveDisplayer.get();
    FViewManager->FHatchingDisplayer = FHatchingDisplayer.get();
    FViewManager->FEntityManager = FEntityManager.get();
    FViewManager->FSurfaceManager = FSurfaceManager.get();
    FViewManager->FPluginManager = FPluginManager.get();

    FFieldInterface->FEntityManager = FEntityManager.get();
    FFieldInterface->FQuadTree = FQuadTree.get();
    FFieldInterface->FTextDisplayer = FTextDisplayer.get();
    FFieldInterface->FSurfaceManager = FSurfaceManager.get();
    FFieldInterface->FLayerManager = FLayerManager.get();
    FFieldInterface->FPluginManager = FPluginManager.get();
    FFieldInterface->FModel = this;

    FListManager->FEntityManager = FEntityManager.get();
    FListManager->FLayerManager = FLayerManager.get();
    FListManager->FTagManager = FTagManager.get();

    FPluginManager->QuadTree = FQuadTree.get();
    FPluginManager->EntityManager = FEntityManager.get();

    FAnnotDisplayer->TextDisplayer = FTextDisplayer.get();

    FSlopeLotManager->EntityManager = FEntityManager.get();
    FSlopeLotManager->CurveDisplayer = FCurveDisplayer.get();
    FSlopeLotManager->LineDrawer = FUDLTDisplayer.get();

    // This unchecked cast, like those below, relies on the exact type made at the top of the
    // constructor. Making a different class there means changing the cast too.
    auto* entities = static_cast<TEntityDisplayer*>(FEntityDisplayer.get());
    entities->FPen = FUDLTDisplayer.get();
    entities->FLayerManager = FLayerManager.get();
    entities->FCurveDisplayer = FCurveDisplayer.get();
    entities->FSymbolDisplayer = FSymbolDisplayer.get();
    entities->FTextDisplayer = FTextDisplayer.get();
    entities->FAnnotDisplayer = FAnnotDisplayer.get();
    entities->FHatchingDisplayer = FHatchingDisplayer.get();
    entities->FEntityManager = FEntityManager.get();
    entities->FSlopeLotManager = FSlopeLotManager.get();
    entities->FPluginManager = FPluginManager.get();
    entities->FPointNames = FPointNameManager.get();

    auto* layers = static_cast<TLayerDisplayer*>(FLayerDisplayer.get());
    layers->FQuadTree = FQuadTree.get();
    layers->FLayerManager = FLayerManager.get();
    layers->FMarkManager = static_cast<TMarkManager*>(FMarkManager.get());
    layers->FEntityDisplayer = entities;
    layers->FEntityManager = FEntityManager.get();
    layers->FPluginManager = FPluginManager.get();
    // The ground surface's contours: drawn by the pass of a plan view, and again after layers were
    // hidden (their erasing may have taken contour pixels with it).
    auto* surfaceManager = static_cast<TSurfaceManager*>(FSurfaceManager.get());
    // Both functions look at the state when they are called, not now: a later change of
    // ContoursShown is seen, and the surface drawn on is whichever one is attached to the layer
    // displayer at that moment.
    layers->FContoursShown = [surfaceManager] { return surfaceManager->ContoursShown; };
    layers->FDrawSurface = [surfaceManager, layers] { surfaceManager->DrawSurface(layers->GetMapView()); };

    auto* hatching = static_cast<THatchingDisplayer*>(FHatchingDisplayer.get());
    hatching->LineDrawer = FUDLTDisplayer.get();
    hatching->Layers = FLayerManager.get();
    hatching->Entities = FEntityManager.get();
    hatching->SlopeLots = FSlopeLotManager.get();

    // A view needs both a surface and a display; with either one null the model starts with no
    // current view. This must follow the creation of the parts, because attaching writes to nearly
    // all of them without a null check.
    if (surface && display)
        SetCurrentView(AddView(surface, display));
    else
        SetCurrentView(nullptr);
    config_->PickFilter = DefaultPickFilter;
    if (surface)
        FViewManager->UpdatePickTolerance();
}

TDQM::~TDQM()
{
    // The entity manager is freed long after the entity displayer, so its link is cut before
    // anything is taken down.
    FEntityManager->FEntityDisplayer = nullptr;
    // Clears the surface and display pointers in the parts while all of them still exist.
    SetCurrentView(nullptr);
    // The windows' displays outlive the model: they keep no displayer of it.
    for (const auto& v : FViews)
        DetachDisplayers(v->Display);
    // Set before the first part is freed and not taken back: from here on the links between the
    // parts lose their targets one by one.
    config_->SuspendDrawing = 1;
    FLayerManager.reset();
    FLayerDisplayer.reset();
    FGridDisplayer.reset();
    FUDLTDisplayer.reset();
    FQuadTree.reset();
    FTagManager.reset();
    FTextDisplayer.reset();
    FAnnotDisplayer.reset();
    FCurveDisplayer.reset();
    FHatchingDisplayer.reset();
    FSymbolDisplayer.reset();
    FMarkManager.reset();
    FSlopeLotManager.reset();
    FSurfaceManager.reset();
    FEntityDisplayer.reset();
    FViewManager.reset();
    FViews.clear();
    FFieldInterface.reset();
    FListManager.reset();
    FPointNameManager.reset();
    FPluginManager.reset();
    // Freed after the parts that were given a plain pointer to it, such as the tree, the curve
    // displayer and the tag manager. The configuration follows last because the parts share it.
    FEntityManager.reset();
    config_.reset();
}

// The model owns the view; the returned pointer stays valid while further views are added, since
// each view is its own heap object, and ends with RemoveView or the model. The new view is not
// made current here.
TDQMView* TDQM::AddView(TMapSurface* surface, TMapDisplay* display)
{
    FViews.push_back(std::make_unique<TDQMView>(surface, display));
    return FViews.back().get();
}

// Null is accepted and leaves the parts without a surface; the pixel sizes then keep their last
// values.
void TDQM::AttachSurface(TMapSurface* surface)
{
    FLayerDisplayer->SetMapView(surface);
    FGridDisplayer->SetMapView(surface);
    FTextDisplayer->FSurface = surface;
    FAnnotDisplayer->FSurface = surface;
    FMarkManager->FSurface = surface;
    FTagManager->FSurface = surface;
    FUDLTDisplayer->FSurface = surface;
    FCurveDisplayer->FSurface = surface;
    FHatchingDisplayer->FSurface = surface;
    FSlopeLotManager->FSurface = surface;
    FSymbolDisplayer->Surface = surface;
    FEntityDisplayer->FSurface = surface;
    FViewManager->FSurface = surface;
    if (FQuadTree)
        FQuadTree->FSurface = surface;
    if (surface)
        SurfaceScaled(surface);
}

// The display keeps plain pointers to the two displayers, which is why RemoveView and the
// destructor take them out again through DetachDisplayers. With null, just the managers' pointers
// are cleared.
void TDQM::AttachDisplay(TMapDisplay* display)
{
    FLayerManager->FDisplay = display;
    FViewManager->FDisplay = display;
    if (display) {
        display->AddDisplayer(FGridDisplayer.get());
        display->AddDisplayer(FLayerDisplayer.get());
    }
}

void TDQM::DetachDisplayers(TMapDisplay* display)
{
    if (!display)
        return;
    display->Displayers.Remove(FGridDisplayer.get());
    display->Displayers.Remove(FLayerDisplayer.get());
}

// Null means no current view. A view that is not in FViews is reported and the current one stays
// as it was.
void TDQM::SetCurrentView(TDQMView* view)
{
    if (view && std::none_of(FViews.begin(), FViews.end(), [view](const auto& v) { return v.get() == view; })) {
        DQMShowError("Not a valid DQm View");
        return;
    }
    FCurrentView = view;
    if (view) {
        AttachSurface(view->Surface);
        AttachDisplay(view->Display);
        // Keeps the pixel sizes in step when the surface's view changes later; AttachSurface has
        // already taken them once for the present scale.
        if (view->Surface)
            view->Surface->OnViewChange = [this](TObject* sender) { SurfaceScaled(static_cast<TMapSurface*>(sender)); };
        FViewManager->UpdatePickTolerance();
    } else {
        AttachSurface(nullptr);
        AttachDisplay(nullptr);
    }
}

// Null or an unknown view matches nothing and is ignored. If the current view goes, the first
// other one takes over: with A, B and C, removing current B selects A, and removing current A
// selects B. Removing the only view leaves none current.
void TDQM::RemoveView(TDQMView* view)
{
    auto it = std::find_if(FViews.begin(), FViews.end(), [view](const auto& v) { return v.get() == view; });
    if (it == FViews.end())
        return;
    if (FCurrentView == view) {
        TDQMView* next = nullptr;
        for (const auto& v : FViews)
            if (v.get() != view) {
                next = v.get();
                break;
            }
        // Must come before the erase, so that neither FCurrentView nor the parts go on referring
        // to the view being removed.
        SetCurrentView(next);
    }
    if (view->Surface)
        view->Surface->OnViewChange = nullptr;
    DetachDisplayers(view->Display);
    // Destroys the view object, so every use of view has to stand above this line.
    FViews.erase(it);
}

TMapSurface* TDQM::CurrentSurface() const { return FCurrentView ? FCurrentView->Surface : nullptr; }

void TDQM::RedrawCurrentView()
{
    if (FCurrentView && FCurrentView->Display)
        FCurrentView->Display->Redraw();
}

// The parts hold a single surface, so each view is made current before its display redraws. The
// view that was current on entry is restored at the end, even if that was none.
void TDQM::RedrawAllViews()
{
    TDQMView* entry = FCurrentView;
    std::vector<TDQMView*> views;
    for (const auto& v : FViews)
        views.push_back(v.get());
    for (TDQMView* v : views) {
        SetCurrentView(v);
        RedrawCurrentView();
    }
    SetCurrentView(entry);
}

// Kinds 5 and 6 are refused on either axis without a message, and the previous axes stay in force.
// Accepted kinds are recorded as the chosen ones, which Rebuild reads, and then applied.
void TDQM::SetAxes(int xKind, int yKind)
{
    if (xKind == 5 || xKind == 6 || yKind == 5 || yKind == 6)
        return;
    config_->XKind = static_cast<std::uint8_t>(xKind);
    config_->YKind = static_cast<std::uint8_t>(yKind);
    ApplyAxes(xKind, yKind);
}

// Records the kinds as applied but leaves the chosen XKind and YKind alone, so a direct call does
// not change what Rebuild indexes by.
void TDQM::ApplyAxes(int xKind, int yKind)
{
    config_->AppliedXKind = static_cast<std::uint8_t>(xKind);
    config_->AppliedYKind = static_cast<std::uint8_t>(yKind);
    const int code = GetGridOrientation();
    const bool plan = xKind == 0 && yKind == 1;
    // Only the plan pair (0, 1) can be mirrored. Code 1 turns both directions to -1, code 2 only
    // X, code 3 only Y; any other code or pair of kinds gives 1 and 1.
    config_->YDirection = plan && (code == 1 || code == 3) ? -1 : 1;
    config_->XDirection = plan && (code == 1 || code == 2) ? -1 : 1;
    FGridDisplayer->SetAxes(xKind, yKind);
}

// Sizes the tree anew from the extent of the stored values along the two chosen axes; the axis
// kind serves directly as the slot number.
void TDQM::Rebuild()
{
    const int xk = config_->XKind, yk = config_->YKind;
    double a = FEntityManager->SlotMinimum(xk), b = FEntityManager->SlotMinimum(yk);
    double c = FEntityManager->SlotMaximum(xk), d = FEntityManager->SlotMaximum(yk);
    // One missing bound is enough to discard all four, and the tree then covers the square from
    // (0, 0) to (1, 1). The comma keeps both assignments under the condition.
    if (a == NullValue || b == NullValue || c == NullValue || d == NullValue)
        a = b = 0, c = d = 1;
    FQuadTree->Rebuild(a, b, c, d);
    // The surface triangles have no place in the store: they go back into the rebuilt tree.
    config_->SuspendDrawing = 1;
    // Has to follow the tree's rebuild. Drawing is suspended around it, and the views are redrawn
    // once afterwards.
    FSurfaceManager->Reindex();
    config_->SuspendDrawing = 0;
    RedrawAllViews();
}

// Handles button 0 alone: picks at the point, offers the result to FOnBrowse, and shows the
// entity's properties when that handler is not set or returns false.
void TDQM::MapMouseDown(TMapSurface* surface, int button, double x, double y, int shift)
{
    if (button != 0)
        return;
    int kind = ekNone;
    std::int32_t id = 0;
    TSelection& pick = FTagManager->FPickSelection;
    pick.PickEntityAt(x, y, kind, id);
    // Items count from 1, so this looks at the last one picked. The vertex is 2 if its End is set,
    // and 1 otherwise or when nothing was picked.
    const int vertex = pick.Count() > 0 && pick.Item(pick.Count()).End ? 2 : 1;
    const bool browsed = FOnBrowse && FOnBrowse(*this, kind, vertex, id, x, y);
    if (!browsed)
        ShowEntityProperties(*this, kind, id);
    // Passed on whether or not the pick was browsed. Only the bit of value 4 matters: shift 5 (4 +
    // 1) gets through, 3 (2 + 1) does not.
    if ((shift & 4) && FOnMouseDown)
        FOnMouseDown(surface, button, x, y, shift);
}

// Runs when a surface is attached and again whenever its view changes. The X size is stored as it
// is, while the Y size loses its sign: -0.5 becomes 0.5.
void TDQM::SurfaceScaled(TMapSurface* surface)
{
    if (!surface)
        return;
    config_->PixelSize = surface->UnitsPerPixelX;
    // Picks and thinning out scale each axis by its own pixel size.
    if (FQuadTree)
        FQuadTree->PixelSize2 = std::fabs(surface->UnitsPerPixelY);
}
