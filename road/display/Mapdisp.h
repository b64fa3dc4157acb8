#pragma once
// The map display: joins a map surface to the displayers that draw on it, runs their cancellable
// draw pass into the off-screen bitmap with the scale bar, and turns the surface's mouse events
// into events in world coordinates.
#include "road/display/mapctrls.h"

#include <functional>
#include <vector>

// The displayers of a map display in drawing order (not owned).
class TMapDisplayerList {
public:
    // Appends a displayer unless it is in the list already.
    void Add(TMapDisplayBase* displayer);
    void Remove(TMapDisplayBase* displayer);
    int Count() const { return static_cast<int>(items_.size()); }
    TMapDisplayBase* operator[](int i) const { return items_.at(static_cast<size_t>(i)); }
    bool Contains(const TMapDisplayBase* displayer) const;

private:
    std::vector<TMapDisplayBase*> items_;
};

using TMapPointEvent = std::function<void(TMapSurface* sender, double x, double y)>;
using TMapMouseEvent =
    std::function<void(TMapSurface* sender, TMouseButton button, TShiftState shift, double x, double y)>;
using TMapMouseMoveEvent = std::function<void(TMapSurface* sender, TShiftState shift, double x, double y)>;
using TMapWheelEvent = std::function<void(TMapSurface* sender, TShiftState shift)>;

class TMapDisplay : public TMapDisplayBase {
    VCL_CLASS(TMapDisplay)
public:
    explicit TMapDisplay(TComponent* owner);

    TMapDisplayerList Displayers;
    bool DrawScale = false;
    bool CursorKnown = false;
    double CursorWorldX = 0, CursorWorldY = 0;
    double CursorOffsetX = 0, CursorOffsetY = 0;
    TMapPointEvent OnCursorMove;
    TMapMouseEvent OnMapMouseUp;
    TMapMouseEvent OnMapMouseDown;
    TMapMouseMoveEvent OnMapMouseMove;
    TMapPointEvent OnMapClick;
    TMapPointEvent OnMapDblClick;
    TMapWheelEvent OnMapWheelUp;
    TMapWheelEvent OnMapWheelDown;
    // After a redraw whose last pass finished, with the picture shown (outside the pass, so that it
    // may ask for a redraw itself).
    std::function<void()> OnDrawn;

    // Null makes a new surface owned by the display's owner. The surface's mouse, click and wheel
    // events are taken over.
    void SetMapView(TMapSurface* surface) override;
    void AddDisplayer(TMapDisplayBase* displayer) { Displayers.Add(displayer); }
    void Redraw() { RequestRedraw(); }
    void CancelDraw() override;
    void Draw() override;
    void DrawContent() override;
    // The world position of the pointer: its last pixel position over a surface (the platform has
    // no pointer of its own) through PixelToWorld.
    void UpdateCursorPosition();
    void GetCursorWorld(double& x, double& y) const
    {
        x = CursorWorldX;
        y = CursorWorldY;
    }
    bool HasCursorPosition() const { return CursorKnown; }
    std::string GetText() override { return std::string(); }
    // DrawScale and the map events, from form files.
    bool SetProperty(const std::string& name, const TPropValue& value) override;

    // The surface's events, as the surface reports them (pixels).
    void MouseMoved(TShiftState shift, int x, int y);
    void MousePressed(TMouseButton button, TShiftState shift, int x, int y);
    void MouseReleased(TMouseButton button, TShiftState shift, int x, int y);
    void Clicked();
    void DoubleClicked();
    bool WheelDown(TShiftState shift);
    bool WheelUp(TShiftState shift);

private:
    bool lastPassFinished_ = false;
};

// The last pixel position of a mouse move or press over any surface, and the move handler's
// re-entry flag (process-wide); reset by tests.
struct TMapPointerState {
    int LastX = -1, LastY = -1;
    bool Known = false;
    bool InMove = false;
};
TMapPointerState& MapPointerState();
