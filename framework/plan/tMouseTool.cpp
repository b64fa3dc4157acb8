/*
 * Turns presses, moves and releases of the left button into zooms, pans and rectangles. A press
 * sets both the anchor and the current point, in pixels; moves and the release change only the
 * current one. Plan views drive ButtonDown, MouseMove and ButtonUp, which go by the drag flag,
 * while the window message handlers go by the active flag that BeginAction sets. The pane passes
 * coordinate questions and zoom requests on to its view.
 */
#include "framework/plan/tMouseTool.h"

#include "framework/plan/tPlanView.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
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

void tDorxBeepMouseTool::OnLButtonDown(CWnd*, UINT, POINT)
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

CRect tDorxMouseTool::MouseRectangle() const
{
    CRect r(anchor_.x, anchor_.y, current_.x, current_.y);
    r.NormalizeRect();
    return r;
}

CoreQuastel::CRectExtent tDorxMouseTool::MouseRectangle(POINT at) const
{
    CoreQuastel::C2DCoord a, b;
    // The pick square about pixel (10, 10) has its corners at 7 and 13 each way. A missing pane or
    // a corner that cannot be mapped gives an empty extent.
    if (!pane_ || !pane_->WorldCoord(POINT{at.x - kPickHalfWidth, at.y + kPickHalfWidth}, a) ||
        !pane_->WorldCoord(POINT{at.x + kPickHalfWidth, at.y - kPickHalfWidth}, b))
        return CoreQuastel::CRectExtent();
    // Sorted again in world coordinates, so the result does not depend on which way the pane's
    // axes run.
    return CoreQuastel::CRectExtent(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

BOOL tDorxMouseTool::OnSetCursor(CWnd*, UINT, UINT)
{
    // The front end shows the cursor the tool names.
    return TRUE;
}

void tDorxMouseTool::OnLButtonDown(CWnd*, UINT, POINT at) { anchor_ = current_ = at; }

void tDorxMouseTool::OnLButtonUp(CWnd*, UINT, POINT at) { current_ = at; }

void tDorxMouseTool::OnMouseMove(CWnd*, UINT, POINT at)
{
    // Without BeginAction with a nonzero flag before it, a move leaves the current point at the
    // press.
    if (active_) current_ = at;
}

void tDorxMouseTool::CancelAction()
{
    if (active_) EndAction(actionWindow_, 1);
}

int tDorxMouseTool::Cursor(int cursor, int)
{
    const int before = cursor_;
    cursor_ = cursor;
    return before;
}

void tDorxMouseTool::BeginAction(CWnd* window, int flag)
{
    // The window is kept even with flag 0, and EndAction with 0 does not clear it; it stays until
    // an action ends or the next BeginAction.
    actionWindow_ = window;
    if (flag) active_ = true;
}

void tDorxMouseTool::EndAction(CWnd*, int flag)
{
    if (flag) {
        active_ = false;
        actionWindow_ = nullptr;
    }
}

void tDorxMouseTool::DrawRect(CDC& dc, const CRect& rect)
{
    dc.DrawFocusRect(&rect);
}

void tDorxMouseTool::FixRectRatio(CRect& rect, double ratio)
{
    if (!std::isfinite(ratio) || ratio <= 0) return;
    rect.NormalizeRect();
    const double w = rect.Width(), h = rect.Height();
    // A rectangle flat in one direction can still be grown: 0 by 50 at ratio 2 becomes 100 by 50.
    if (w <= 0 && h <= 0) return;
    if (w < h * ratio) {
        const int grow = static_cast<int>(std::lround(h * ratio - w));
        // An odd growth puts the extra pixel on the right, so the total is exact: 5 becomes 2 on
        // the left and 3 on the right.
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
    // Read before the base call clears it. A release without a press of this tool before it must
    // not zoom.
    const bool wasDragging = dragging_;
    tDorxMouseTool::ButtonUp(view, at, flags);
    if (!wasDragging) return;
    const CRect r = MouseRectangle();
    if (RectTooSmall(r))
        view.ZoomAt(at, 2.0);
    else
        view.ZoomToExtent(view.TransformRect(r), 0.0);
}

void tZoomOutTool::ButtonUp(tArtistView& view, POINT at, unsigned flags)
{
    const bool wasDragging = dragging_;
    tDorxMouseTool::ButtonUp(view, at, flags);
    // The length of the drag does not count here; the zoom is about the point of release.
    if (wasDragging) view.ZoomAt(at, 0.5);
}

void tPanTool::MouseMove(tArtistView& view, POINT at, unsigned flags)
{
    if (!dragging_) return;
    // Saved before the base call overwrites it, so each move pans only by its own step: 100 to 104
    // to 110 pans by 4, then by 6.
    const POINT last = current_;
    tDorxMouseTool::MouseMove(view, at, flags);
    view.Pan(at.x - last.x, at.y - last.y);
}
