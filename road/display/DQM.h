#pragma once
// The display model: one drawable world (the entity store with its index, the layers, marks,
// selections, views and surfaces, the point names and the plug-ins), all sharing the model's
// configuration record, and the views through which it is shown.
#include "road/display/DQMBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAnnotDisplayer;
class TCurveDisplayer;
class TDQM;
class TDQMFFI;
class TDQMPluginManager;
class TEntityDisplayerBase;
class TEntityManager;
class TGridDisplayerBase;
class TLayerDisplayerBase;
class TLayerManager;
class TListManager;
class TMapDisplay;
class TMapSurface;
class TMarkManagerBase;
class TPointNameManager;
class TQuadTree;
class TSlopeLotManager;
class TSurfaceManagerBase;
class TSymbolDisplayer;
class TTagManager;
class TTextDisplayer;
class TUDLTDisplayer;
class TViewManager;

// A view: a map surface and its map display, both owned by the window that shows them.
class TDQMView {
public:
    TDQMView(TMapSurface* surface, TMapDisplay* display) : Surface(surface), Display(display) {}
    TMapSurface* Surface;
    TMapDisplay* Display;
};

// The views of a model in the order they were added; it owns the view objects.
using TDQMViewList = std::vector<std::unique_ptr<TDQMView>>;

// The browse hook: model, entity kind, number of the vertex nearest to the pick (1 the first),
// entity id, world x and y; true when it handled the entity.
using TDQMBrowseEvent = std::function<bool(TDQM& model, int kind, int vertex, std::int32_t id, double x, double y)>;
// The map mouse-down hook: surface, button, x, y, shift state.
using TDQMMouseDownEvent = std::function<void(TMapSurface* surface, int button, double x, double y, int shift)>;

class TDQM : public TDQMClassBase {
public:
    // Surface and display may both be null (a model without a view yet); a view is added only
    // when both are given.
    TDQM(TMapSurface* surface, TMapDisplay* display);
    ~TDQM() override;
    TDQM(const TDQM&) = delete;
    TDQM& operator=(const TDQM&) = delete;

    TDQMView* AddView(TMapSurface* surface, TMapDisplay* display);
    // A view of another model is refused with "Not a valid DQm View"; null detaches every part.
    void SetCurrentView(TDQMView* view);
    void RemoveView(TDQMView* view);
    TDQMView* CurrentView() const { return FCurrentView; }
    TMapSurface* CurrentSurface() const;
    const TDQMViewList& Views() const { return FViews; }
    void RedrawCurrentView();
    // Each view in turn made current and redrawn; the view current on entry is current again.
    void RedrawAllViews();
    // Kinds 5 and 6 are refused without a message.
    void SetAxes(int xKind, int yKind);
    // The applied kinds, the axis directions (plan axes only, by the axis orientation setting)
    // and the grid's labelling.
    void ApplyAxes(int xKind, int yKind);
    // Re-indexes the store and the surfaces and redraws every view.
    void Rebuild();
    // A left press on a view that is not a field pick: the entity under the cursor is picked and
    // browsed, or its properties are listed in the property editor; with the control key the
    // mouse-down hook follows.
    void MapMouseDown(TMapSurface* surface, int button, double x, double y, int shift);
    // The surface's pixel size becomes the configuration's.
    void SurfaceScaled(TMapSurface* surface);

    TDQMMouseDownEvent FOnMouseDown;
    TDQMBrowseEvent FOnBrowse;

    // The parts, in the order they are made.
    std::unique_ptr<TLayerDisplayerBase> FLayerDisplayer;
    std::unique_ptr<TGridDisplayerBase> FGridDisplayer;
    std::unique_ptr<TLayerManager> FLayerManager;
    std::unique_ptr<TUDLTDisplayer> FUDLTDisplayer;
    std::unique_ptr<TQuadTree> FQuadTree;
    std::unique_ptr<TTagManager> FTagManager;
    std::unique_ptr<TTextDisplayer> FTextDisplayer;
    std::unique_ptr<TAnnotDisplayer> FAnnotDisplayer;
    std::unique_ptr<TCurveDisplayer> FCurveDisplayer;
    std::unique_ptr<TEntityDisplayerBase> FHatchingDisplayer;
    std::unique_ptr<TSymbolDisplayer> FSymbolDisplayer;
    std::unique_ptr<TMarkManagerBase> FMarkManager;
    std::unique_ptr<TEntityDisplayerBase> FEntityDisplayer;
    std::unique_ptr<TEntityManager> FEntityManager;
    std::unique_ptr<TViewManager> FViewManager;
    std::unique_ptr<TSurfaceManagerBase> FSurfaceManager;
    std::unique_ptr<TSlopeLotManager> FSlopeLotManager;
    std::unique_ptr<TDQMFFI> FFieldInterface;
    std::unique_ptr<TListManager> FListManager;
    std::unique_ptr<TPointNameManager> FPointNameManager;
    std::unique_ptr<TDQMPluginManager> FPluginManager;

private:
    void AttachSurface(TMapSurface* surface);
    void AttachDisplay(TMapDisplay* display);
    // Takes the model's grid and layer displayers off a view's display.
    void DetachDisplayers(TMapDisplay* display);

    std::unique_ptr<TDQMModelConfiguration> config_;
    TDQMViewList FViews;
    TDQMView* FCurrentView = nullptr;
};

// The pick filter of a new model: every class but polylines and hatched areas.
inline constexpr std::uint32_t DefaultPickFilter = 2095998;
