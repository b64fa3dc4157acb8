#pragma once
// Mouse tools of the plan views: what a press, drag and release of the left button do. A tool
// keeps the anchor of a drag and the rubber-band rectangle from it to the mouse.
#include "base/graphics/CRectExtent.h"
#include "platform/gdi/Geometry.h"

class CDC;
class CWnd;
class tArtistView;
namespace CoreQuastel {
class t3DGraphicPort;
}

// What a mouse tool asks of the window it works in: where its pixels lie in the plan and where its
// zoom requests go. The base answers every question with nothing (a window that shows no plan).
class tMousePane {
public:
    virtual ~tMousePane() = default;
    // The port that maps the window's pixels (null: none).
    virtual CoreQuastel::t3DGraphicPort* Port() { return nullptr; }
    // Shows the paper extent; false when nothing was zoomed.
    virtual bool ZoomTo(const CoreQuastel::CRectExtent& /*paper*/) { return false; }
    virtual bool SetZoomTransform(const CoreQuastel::CRectExtent& /*paper*/, const CoreQuastel::CRectExtent& /*device*/,
                                  double /*factor*/) { return false; }
    // After a zoom: the window updates itself.
    virtual void Refresh() {}
    // A window pixel in world coordinates and world to paper; false when the pane has no plan.
    virtual bool WorldCoord(POINT /*device*/, CoreQuastel::C2DCoord& /*world*/) const { return false; }
    virtual CoreQuastel::C2DCoord WorldToPaper(CoreQuastel::C2DCoord world) const { return world; }

    // The window the pane belongs to.
    CWnd* Window() const { return window_; }
    void SetWindow(CWnd* window) { window_ = window; }

private:
    CWnd* window_ = nullptr;
};

// The pane of a plan view: pixels of the view, zooms to the view.
class tArtistMousePane : public tMousePane {
public:
    explicit tArtistMousePane(tArtistView& view) : view_(view) {}
    CoreQuastel::t3DGraphicPort* Port() override;
    bool ZoomTo(const CoreQuastel::CRectExtent& paper) override;
    bool SetZoomTransform(const CoreQuastel::CRectExtent& paper, const CoreQuastel::CRectExtent& device, double factor) override;
    void Refresh() override;
    bool WorldCoord(POINT device, CoreQuastel::C2DCoord& world) const override;
    CoreQuastel::C2DCoord WorldToPaper(CoreQuastel::C2DCoord world) const override;

private:
    tArtistView& view_;
};

class tDorxMouseTool {
public:
    // The cursors of the tools: the standard cursor numbers of the platform, and the zoom cursors.
    enum : int {
        kCursorArrow = 32512,
        kCursorCross = 32515,
        kCursorSizeNS = 32645,
        kCursorSizeAll = 32646,
        kCursorNo = 32648,
        kCursorHand = 32649,
        kCursorZoomIn = 30001,
        kCursorZoomOut = 30002,
    };

    explicit tDorxMouseTool(tMousePane* pane = nullptr) : pane_(pane) {}
    virtual ~tDorxMouseTool() = default;

    tMousePane* Pane() const { return pane_; }
    // The cursor the tool shows now.
    virtual int Cursor() const { return cursor_; }

    virtual void ButtonDown(tArtistView& view, POINT at, unsigned flags);
    virtual void MouseMove(tArtistView& view, POINT at, unsigned flags);
    virtual void ButtonUp(tArtistView& view, POINT at, unsigned flags);

    bool Dragging() const { return dragging_; }
    // The rectangle from the anchor to the mouse, normalised.
    CRect MouseRectangle() const;
    // The small world extent about a point of the pane's window (the pick square of
    // kPickHalfWidth pixels each way); empty when the pane has no plan.
    static constexpr int kPickHalfWidth = 3;
    CoreQuastel::CRectExtent MouseRectangle(POINT at) const;

    // The tool as the handler of a window's mouse messages (windows that are no plan view, such as
    // the zoom navigator): the window, the message's key flags and the point in client pixels.
    // The framework's versions keep the anchor and the moving corner; OnSetCursor shows the tool's
    // cursor and answers TRUE.
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual void OnLButtonDown(CWnd* window, UINT flags, POINT at);
    virtual void OnLButtonUp(CWnd* window, UINT flags, POINT at);
    virtual void OnLButtonDblClk(CWnd* /*window*/, UINT /*flags*/, POINT /*at*/) {}
    virtual void OnMouseMove(CWnd* window, UINT flags, POINT at);
    virtual void OnTimer(CWnd* /*window*/, UINT /*id*/) {}
    virtual void OnKeyDown(CWnd* /*window*/, UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
    virtual void OnKeyUp(CWnd* /*window*/, UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
    virtual void OnChar(CWnd* /*window*/, UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
    // Ends an action in progress.
    virtual void CancelAction();
    // Sets the tool's cursor (shown at once when `show` is nonzero) and answers the one before.
    int Cursor(int cursor, int show);
    // Brackets what a message does: flag 1 starts an action (the tool is active until EndAction
    // with 1), flag 0 only feedback between two messages.
    void BeginAction(CWnd* window, int flag);
    void EndAction(CWnd* window, int flag);
    bool IsActive() const { return active_; }
    // The window of the action in progress (or of the last feedback); null when none.
    CWnd* ActionWindow() const { return actionWindow_; }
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
    int cursor_ = kCursorArrow;
    tMousePane* pane_;
    bool active_ = false;
    CWnd* actionWindow_ = nullptr;
};

// The tool of a window that has nothing to do with the mouse: every press beeps.
class tDorxBeepMouseTool : public tDorxMouseTool {
public:
    using tDorxMouseTool::tDorxMouseTool;
    void ButtonDown(tArtistView& view, POINT at, unsigned flags) override;
    void OnLButtonDown(CWnd* window, UINT flags, POINT at) override;
    void MouseMove(tArtistView&, POINT, unsigned) override {}
    void ButtonUp(tArtistView&, POINT, unsigned) override {}
    int Cursor() const override { return kCursorNo; }
    int Beeps() const { return beeps_; }

private:
    int beeps_ = 0;
};

// Zooms in: a click doubles the scale about the point, a dragged rectangle fills the view.
class tZoomWindowTool : public tDorxMouseTool {
public:
    explicit tZoomWindowTool(tMousePane* pane = nullptr) : tDorxMouseTool(pane) { cursor_ = kCursorZoomIn; }
    void ButtonUp(tArtistView& view, POINT at, unsigned flags) override;
};

// Zooms out: a click halves the scale about the point.
class tZoomOutTool : public tDorxMouseTool {
public:
    explicit tZoomOutTool(tMousePane* pane = nullptr) : tDorxMouseTool(pane) { cursor_ = kCursorZoomOut; }
    void ButtonUp(tArtistView& view, POINT at, unsigned flags) override;
};

// Drags the picture with the mouse.
class tPanTool : public tDorxMouseTool {
public:
    explicit tPanTool(tMousePane* pane = nullptr) : tDorxMouseTool(pane) { cursor_ = kCursorHand; }
    void MouseMove(tArtistView& view, POINT at, unsigned flags) override;
    int Cursor() const override { return dragging_ ? kCursorSizeAll : kCursorHand; }
};
