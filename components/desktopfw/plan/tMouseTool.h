#pragma once
// Mouse tools of the plan views: what a press, drag and release of the left button do. A tool
// keeps the anchor of a drag and the rubber-band rectangle from it to the mouse.
#include "platform/gdi/Geometry.h"

class CDC;
class tArtistView;

class tDorxMouseTool {
public:
    virtual ~tDorxMouseTool() = default;

    virtual void ButtonDown(tArtistView& view, POINT at, unsigned flags);
    virtual void MouseMove(tArtistView& view, POINT at, unsigned flags);
    virtual void ButtonUp(tArtistView& view, POINT at, unsigned flags);

    bool Dragging() const { return dragging_; }
    // The rectangle from the anchor to the mouse, normalised.
    CRect MouseRectangle() const;
    // Outlines the rectangle by inverting the pixels under it (drawn twice it is gone).
    static void DrawRect(CDC& dc, const CRect& rect);
    // Makes the rectangle's width to height ratio `ratio` by growing its smaller side about its
    // centre; nothing for a ratio that is not positive.
    static void FixRectRatio(CRect& rect, double ratio);
    // Whether a drag was too small to mean a rectangle (under `minimum` pixels either way).
    static bool RectTooSmall(const CRect& rect, int minimum = 4);

protected:
    POINT anchor_{0, 0};
    POINT current_{0, 0};
    bool dragging_ = false;
};

// Zooms in: a click doubles the scale about the point, a dragged rectangle fills the view.
class tZoomWindowTool : public tDorxMouseTool {
public:
    void ButtonUp(tArtistView& view, POINT at, unsigned flags) override;
};

// Zooms out: a click halves the scale about the point.
class tZoomOutTool : public tDorxMouseTool {
public:
    void ButtonUp(tArtistView& view, POINT at, unsigned flags) override;
};

// Drags the picture with the mouse.
class tPanTool : public tDorxMouseTool {
public:
    void MouseMove(tArtistView& view, POINT at, unsigned flags) override;
};
