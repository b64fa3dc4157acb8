/*
 * Mouse tools for the plan view, and a pane that passes zoom and coordinate requests on to the
 * view. The base tool records a drag as an anchor and a current point in device coordinates; the
 * zoom and pan tools build on it and act on the view. Derived handlers read the drag state before
 * calling the base handler, which overwrites it.
 */
#include "components/desktopfw/plan/tMouseTool.h"

#include "components/desktopfw/plan/tPlanView.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Wnd.h"

#include <cmath>

CoreQuastel::t3DGraphicPort* tArtistMousePane::Port() { return view_.ArtistPort(); }

bool tArtistMousePane::ZoomTo(const CoreQuastel::CRectExtent& paper) { return view_.ZoomToPaper(paper); }

bool tArtistMousePane::SetZoomTransform(const CoreQuastel::CRectExtent& paper, const CoreQuastel::CRectExtent& device, double factor)
{
    return view_.SetZoomTransform(paper, device, factor);
}

void tArtistMousePane::Refresh() { view_.PostZoom(); }

bool tArtistMousePane::WorldCoord(POINT device, CoreQuastel::C2DCoord& world) const
{
    world = view_.WorldCoord(device);
    return true;
}

CoreQuastel::C2DCoord tArtistMousePane::WorldToPaper(CoreQuastel::C2DCoord world) const { return view_.WorldToPaper(world); }

void tDorxBeepMouseTool::ButtonDown(tArtistView&, POINT, unsigned)
{
    ++beeps_;
    AfxGetFrontEnd().Beep();
}

void tDorxMouseTool::ButtonDown(tArtistView&, POINT at, unsigned)
{
    anchor_ = current_ = at;
    dragging_ = true;
}

void tDorxMouseTool::MouseMove(tArtistView&, POINT at, unsigned)
{
    if (dragging_) current_ = at;
}

void tDorxMouseTool::ButtonUp(tArtistView&, POINT at, unsigned)
{
    current_ = at;
    dragging_ = false;
}

// Normalised, so a drag up or to the left also gives a rectangle with positive width and height.
CRect tDorxMouseTool::MouseRectangle() const
{
    CRect r(anchor_.x, anchor_.y, current_.x, current_.y);
    r.NormalizeRect();
    return r;
}

void tDorxMouseTool::DrawRect(CDC& dc, const CRect& rect)
{
    // Focus rectangles are drawn by XOR: drawing the same one a second time removes it.
    dc.DrawFocusRect(&rect);
}

// Widens or heightens the rectangle about its centre until width divided by height equals the
// ratio; it never shrinks. A 100 by 100 rectangle with ratio 2 grows by 100, 50 on each side, to
// 200 by 100. An odd growth of 5 is split into 2 and 3, so no pixel is lost.
void tDorxMouseTool::FixRectRatio(CRect& rect, double ratio)
{
    if (!std::isfinite(ratio) || ratio <= 0) return;
    rect.NormalizeRect();
    const double w = rect.Width(), h = rect.Height();
    // An empty rectangle has no size to grow from; one with only a width or only a height is still
    // extended.
    if (w <= 0 && h <= 0) return;
    if (w < h * ratio) {
        const int grow = static_cast<int>(std::lround(h * ratio - w));
        rect.left -= grow / 2;
        rect.right += grow - grow / 2;
    } else if (w > h * ratio) {
        const int grow = static_cast<int>(std::lround(w / ratio - h));
        rect.top -= grow / 2;
        rect.bottom += grow - grow / 2;
    }
}

bool tDorxMouseTool::RectTooSmall(const CRect& rect, int minimum)
{
    return std::abs(rect.Width()) < minimum || std::abs(rect.Height()) < minimum;
}

void tZoomWindowTool::ButtonUp(tArtistView& view, POINT at, unsigned flags)
{
    // Saved first because the base handler clears dragging_. A release without a press in this
    // tool is ignored.
    const bool wasDragging = dragging_;
    tDorxMouseTool::ButtonUp(view, at, flags);
    if (!wasDragging) return;
    const CRect r = MouseRectangle();
    // A drag this small counts as a click and zooms in twofold at the point; a larger one zooms to
    // the dragged area.
    if (RectTooSmall(r))
        view.ZoomAt(at, 2.0);
    else
        view.ZoomToExtent(view.TransformRect(r), 0.0);
}

void tZoomOutTool::ButtonUp(tArtistView& view, POINT at, unsigned flags)
{
    const bool wasDragging = dragging_;
    tDorxMouseTool::ButtonUp(view, at, flags);
    if (wasDragging) view.ZoomAt(at, 0.5);
}

void tPanTool::MouseMove(tArtistView& view, POINT at, unsigned flags)
{
    if (!dragging_) return;
    // Taken before the base handler moves current_, so each move pans by the latest step only:
    // from (10, 10) to (14, 9) pans by 4 and -1.
    const POINT last = current_;
    tDorxMouseTool::MouseMove(view, at, flags);
    view.Pan(at.x - last.x, at.y - last.y);
}
