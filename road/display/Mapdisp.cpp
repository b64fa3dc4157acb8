/*
 * Connects a map surface with the displayers that draw on it and passes its mouse input on as map
 * events. SetMapView hooks the surface's handlers to the display; they store the pixel position in
 * the shared pointer state, convert it to world coordinates and call the matching event if one is
 * set. Drawing runs from Draw through the base class to DrawContent, which lets the displayers
 * draw in list order for as long as Drawing stays set.
 */
#include "road/display/Mapdisp.h"

#include "platform/vcl/Forms.h"

#include <algorithm>

void TMapDisplayerList::Add(TMapDisplayBase* displayer)
{
    // Null and repeated displayers are ignored, so a displayer draws once in a pass and
    // DrawContent can use the entries without a null test.
    if (displayer && !Contains(displayer))
        items_.push_back(displayer);
}

void TMapDisplayerList::Remove(TMapDisplayBase* displayer)
{
    items_.erase(std::remove(items_.begin(), items_.end(), displayer), items_.end());
}

bool TMapDisplayerList::Contains(const TMapDisplayBase* displayer) const
{
    return std::find(items_.begin(), items_.end(), displayer) != items_.end();
}

// One state serves the displays together, which is why a display can work out a pointer position
// it did not receive itself.
TMapPointerState& MapPointerState()
{
    static TMapPointerState state;
    return state;
}

TMapDisplay::TMapDisplay(TComponent* owner) : TMapDisplayBase(owner) {}

void TMapDisplay::SetMapView(TMapSurface* surface)
{
    if (!surface)
        surface = new TMapSurface(Owner());
    TMapDisplayBase::SetMapView(surface);
    surface->MapDisplay = this;
    // The handlers capture this display by pointer, so it must be alive whenever the surface
    // reports an event.
    surface->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) { MouseMoved(shift, x, y); };
    surface->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        MousePressed(b, shift, x, y);
    };
    surface->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        MouseReleased(b, shift, x, y);
    };
    surface->OnClick = [this](TObject*) { Clicked(); };
    surface->OnDblClick = [this](TObject*) { DoubleClicked(); };
    surface->OnMouseWheelDown = [this](TObject*, TShiftState shift, TPoint, bool& handled) {
        handled = WheelDown(shift);
    };
    surface->OnMouseWheelUp = [this](TObject*, TShiftState shift, TPoint, bool& handled) { handled = WheelUp(shift); };
}

// Names not known here go to the base class, and its answer is returned.
bool TMapDisplay::SetProperty(const std::string& name, const TPropValue& value)
{
    if (name == "DrawScale")
        DrawScale = value.AsBool();
    else if (name == "OnCursorMove")
        OnCursorMove = EventOf<TMapPointEvent>(value);
    else if (name == "OnMapMouseUp")
        OnMapMouseUp = EventOf<TMapMouseEvent>(value);
    else if (name == "OnMapMouseDown")
        OnMapMouseDown = EventOf<TMapMouseEvent>(value);
    else if (name == "OnMapMouseMove")
        OnMapMouseMove = EventOf<TMapMouseMoveEvent>(value);
    else if (name == "OnMapClick")
        OnMapClick = EventOf<TMapPointEvent>(value);
    else if (name == "OnMapDblClick")
        OnMapDblClick = EventOf<TMapPointEvent>(value);
    else if (name == "OnMapWheelUp")
        OnMapWheelUp = EventOf<TMapWheelEvent>(value);
    else if (name == "OnMapWheelDown")
        OnMapWheelDown = EventOf<TMapWheelEvent>(value);
    else
        return TMapDisplayBase::SetProperty(name, value);
    return true;
}

// Displayers may be in the middle of their own drawing, so the cancellation is passed on to them
// as well.
void TMapDisplay::CancelDraw()
{
    TMapDisplayBase::CancelDraw();
    for (int i = 0; i < Displayers.Count(); ++i)
        Displayers[i]->CancelDraw();
}

void TMapDisplay::DrawContent()
{
    TMapSurface* surface = GetMapView();
    if (!surface)
        return;
    // A redraw request among the pending messages cancels this pass.
    Application()->ProcessMessages();
    surface->BeginBatchDraw();
    surface->ClearPage();
    // Drawing is tested before each displayer, so a cancellation that arrives while one draws
    // keeps the following ones from starting.
    for (int i = 0; i < Displayers.Count() && Drawing; ++i) {
        Displayers[i]->SetMapView(surface);
        Displayers[i]->Draw();
    }
    if (Drawing && DrawScale)
        surface->DrawScaleBar();
    // A cancelled pass does not show its unfinished picture.
    lastPassFinished_ = Drawing;
    surface->EndBatchDraw(lastPassFinished_);
}

void TMapDisplay::Draw()
{
    // Drawing already set means that this call comes from within a running pass; OnDrawn is then
    // left to the outer call.
    const bool nested = Drawing;
    // Cleared beforehand, so that a call which never reaches the end of DrawContent does not
    // report the success of an earlier pass.
    lastPassFinished_ = false;
    TMapDisplayBase::Draw();
    if (!nested && lastPassFinished_ && OnDrawn)
        OnDrawn();
}

void TMapDisplay::UpdateCursorPosition()
{
    TMapSurface* surface = GetMapView();
    const TMapPointerState& p = MapPointerState();
    // Without a surface or a known pointer the previous world position stays as it was.
    if (!surface || !p.Known)
        return;
    surface->PixelToWorld(p.LastX, p.LastY, CursorWorldX, CursorWorldY);
    CursorKnown = true;
    // The offset is measured from the surface's origin: with OriginX 1000 and the pointer at 1250
    // it is 250.
    CursorOffsetX = CursorWorldX - surface->OriginX;
    CursorOffsetY = CursorWorldY - surface->OriginY;
}

void TMapDisplay::MouseMoved(TShiftState shift, int x, int y)
{
    TMapPointerState& p = MapPointerState();
    // A move that arrives while a move handler is running, for instance because the handler
    // processes messages, is dropped and its position is not stored.
    if (p.InMove)
        return;
    // A repeated report of the same pixel raises no events.
    if (p.Known && p.LastX == x && p.LastY == y)
        return;
    p.InMove = true;
    try {
        p.LastX = x;
        p.LastY = y;
        p.Known = true;
        UpdateCursorPosition();
        if (OnCursorMove)
            OnCursorMove(GetMapView(), CursorWorldX, CursorWorldY);
        if (OnMapMouseMove)
            OnMapMouseMove(GetMapView(), shift, CursorWorldX, CursorWorldY);
    } catch (...) {
        // The flag must be cleared on an exception too; left set, it would block later moves in
        // every display.
        p.InMove = false;
        throw;
    }
    p.InMove = false;
}

// Unlike a move, a press is reported even at an unchanged pixel, and the position is stored first
// so that the handler gets the place of the press.
void TMapDisplay::MousePressed(TMouseButton button, TShiftState shift, int x, int y)
{
    TMapPointerState& p = MapPointerState();
    p.LastX = x;
    p.LastY = y;
    p.Known = true;
    UpdateCursorPosition();
    if (OnMapMouseDown)
        OnMapMouseDown(GetMapView(), button, shift, CursorWorldX, CursorWorldY);
}

void TMapDisplay::MouseReleased(TMouseButton button, TShiftState shift, int x, int y)
{
    TMapPointerState& p = MapPointerState();
    p.LastX = x;
    p.LastY = y;
    p.Known = true;
    UpdateCursorPosition();
    if (OnMapMouseUp)
        OnMapMouseUp(GetMapView(), button, shift, CursorWorldX, CursorWorldY);
}

// A click carries no coordinates of its own, so the position stored by the last move, press or
// release is used.
void TMapDisplay::Clicked()
{
    UpdateCursorPosition();
    if (OnMapClick)
        OnMapClick(GetMapView(), CursorWorldX, CursorWorldY);
}

void TMapDisplay::DoubleClicked()
{
    UpdateCursorPosition();
    if (OnMapDblClick)
        OnMapDblClick(GetMapView(), CursorWorldX, CursorWorldY);
}

// The answer becomes the surface's handled flag: without a handler the wheel turn counts as not
// handled.
bool TMapDisplay::WheelDown(TShiftState shift)
{
    if (!OnMapWheelDown)
        return false;
    OnMapWheelDown(GetMapView(), shift);
    return true;
}

bool TMapDisplay::WheelUp(TShiftState shift)
{
    if (!OnMapWheelUp)
        return false;
    OnMapWheelUp(GetMapView(), shift);
    return true;
}
