#pragma once
// The window of a display model's current view: zoom to the extents of everything visible, zoom to
// a rectangle, and the pick tolerance kept in step with the view's scale. The window itself lives
// in the map surface.
#include "road/display/DQMBase.h"

#include <functional>

class TCurveDisplayer;
class TDQMPluginManager;
class TEntityDisplayerBase;
class TEntityManager;
class TLayerDisplayerBase;
class TLayerManager;
class TMapDisplay;
class TMapSurface;
class TSurfaceManagerBase;
class TTextDisplayer;

// A box in the model's axis kinds; empty until something is added.
struct TExtentsBox {
    double MinX = 1e37, MinY = 1e37, MaxX = -1e37, MaxY = -1e37;
    bool Found = false;
    void Add(double x1, double y1, double x2, double y2);
    void AddPoint(double x, double y) { Add(x, y, x, y); }
};

class TViewManager : public TDQMClassBase {
public:
    TViewManager();

    TMapSurface* FSurface = nullptr;
    TMapDisplay* FDisplay = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TLayerDisplayerBase* FLayerDisplayer = nullptr;
    TTextDisplayer* FTextDisplayer = nullptr;
    TCurveDisplayer* FCurveDisplayer = nullptr;
    TEntityDisplayerBase* FHatchingDisplayer = nullptr;
    TEntityManager* FEntityManager = nullptr;
    TSurfaceManagerBase* FSurfaceManager = nullptr;
    TDQMPluginManager* FPluginManager = nullptr;

    // PickTolerance: 5 pixels of the surface in world units; 1.0 without a surface.
    void UpdatePickTolerance();
    void ClearZoomHistory();
    bool CanZoomPrevious() const;
    void SetBeforeExtentsHook(std::function<void()> hook) { FOnBeforeExtents = std::move(hook); }
    void SetAfterExtentsHook(std::function<void()> hook) { FOnAfterExtents = std::move(hook); }
    // Fits the window to what the visible layers hold (5 % margin); nothing changes when they hold
    // nothing.
    void ZoomExtents(bool force, bool redraw);
    // The extents of what the visible layers hold, in the model's axis kinds.
    TExtentsBox ComputeExtents();
    // Nothing happens when a corner value is the null value.
    void SetViewWindow(bool margin, bool redraw, double x1, double y1, double x2, double y2);
    void ZoomToWindow(bool margin, double x1, double y1, double x2, double y2)
    {
        SetViewWindow(margin, true, x1, y1, x2, y2);
    }

    std::function<void()> FOnBeforeExtents;
    std::function<void()> FOnAfterExtents;

private:
    void Redraw();
};
