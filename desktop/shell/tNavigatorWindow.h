#pragma once
// tNavigatorWindow: the zoom navigator at the foot of the list bar, as a model. It holds a 128-pixel
// thumbnail of the whole plan and shows over it the frame of what the active plan view shows. The
// mouse pans the plan view (drag from the frame's centre, or a click), zooms it (drag a rectangle)
// and sends it command 120 (double click). The thumbnail builder also writes the project's
// "thmbnail.bmp".
#include "framework/plan/tMouseTool.h"
#include "base/graphics/CRectExtent.h"
#include "platform/gdi/Geometry.h"
#include "desktop/shell/NavigatorScene.h"

#include <functional>
#include <memory>
#include <string>

struct Bitmap;
class tSurveyPlanView;
struct tSystemEvent;
class tCRUDEvent;

// The square of the plan in navigator pixels: the square of side `side` (the larger of the plan's
// width and height, at least 1.0) about the plan's centre fills `pixels` pixels, y upwards.
struct tNavigatorFit {
    double centreX = 0, centreY = 0;
    double side = 1.0;
    int pixels = 128;

    double PerPixel() const { return side / pixels; }
    // World to navigator pixels (not truncated) and back.
    void ToPixel(double x, double y, double& px, double& py) const;
    CoreQuastel::C2DCoord ToWorld(double px, double py) const;
};

// Fits the square about a plan extent; false for an empty or non-finite extent.
bool FitNavigatorSquare(const CoreQuastel::CRectExtent& plan, int pixels, tNavigatorFit& fit);

// Draws the active plan view's model into a 128 by 128 thumbnail and writes it to "thmbnail.bmp" in
// the project folder. Leaves the thumbnail empty when there is no plan view or the fit fails.
void BuildPlanThumbnail(std::shared_ptr<Bitmap>& thumbnail);

class tNavigatorWindow;

// What the navigator's mouse tools ask of it: navigator pixels in plan coordinates, and zoom
// requests that go to the active plan view (nothing without one).
class tNavigatorMousePane : public tMousePane {
public:
    explicit tNavigatorMousePane(tNavigatorWindow& navigator) : navigator_(navigator) {}
    bool ZoomTo(const CoreQuastel::CRectExtent& paper) override;
    bool SetZoomTransform(const CoreQuastel::CRectExtent& paper, const CoreQuastel::CRectExtent& device,
                          double factor) override;
    void Refresh() override;
    bool WorldCoord(POINT device, CoreQuastel::C2DCoord& world) const override;
    CoreQuastel::C2DCoord WorldToPaper(CoreQuastel::C2DCoord world) const override;

private:
    tNavigatorWindow& navigator_;
};

// The navigator's tool while a plan view is active: a drag from the view frame's centre pans the
// plan view, a drag elsewhere zooms it to the rectangle, a click re-centres it, a double click
// sends it command 120.
class tNavigationTool : public tDorxMouseTool {
public:
    tNavigationTool(tMousePane* pane, tNavigatorWindow& navigator);
    void OnLButtonDown(CWnd* window, UINT flags, POINT at) override;
    void OnLButtonUp(CWnd* window, UINT flags, POINT at) override;
    void OnLButtonDblClk(CWnd* window, UINT flags, POINT at) override;
    void OnMouseMove(CWnd* window, UINT flags, POINT at) override;
    void CancelAction() override;

    bool MoveMode() const { return moveMode_ != 0; }
    CRect DragRect() const { return dragRect_; }

private:
    tNavigatorWindow& navigator_;
    int moveMode_ = 0;
    // Left and top the anchor, right and bottom the moving corner.
    CRect dragRect_;
};

class tNavigatorWindow : public navigator::Source {
public:
    static constexpr int kThumbnailSide = 128;
    static constexpr int kFrameWidth = 3;
    static constexpr int kCursorCentre = 126, kCursorElsewhere = 130;
    static constexpr int kCommandDoubleClick = 120;

    tNavigatorWindow();
    ~tNavigatorWindow() override;

    // The active plan view: tDataView::ActiveView when it is a survey plan view, else null.
    static tSurveyPlanView* ActivePlanView();

    void SetClientSize(int width, int height) override;
    int Side() const { return side_; }
    // Sets the caption (text 50018), builds the thumbnail (a paint without one does this) and fits
    // the mapping to the window.
    void Refresh();
    std::string Caption() const override { return caption_; }
    // The system events: 0, 1, 4, 17, 18, 20 discard the thumbnail; 13 moves the view frame.
    void OnSystemEvent(int code);
    const Bitmap* Thumbnail() const { return thumbnail_.get(); }
    bool HasThumbnail() const { return thumbnail_ != nullptr; }
    const tNavigatorFit& Mapping() const { return mapping_; }
    // The frame of the active plan view's visible extent, in navigator pixels; empty without a view.
    CRect ViewFrame() const;

    // Mouse (navigator client pixels). inside: the pointer is over the navigator window.
    void LButtonDown(POINT at);
    void MouseMove(POINT at, bool inside = true) override;
    void LButtonUp(POINT at, bool inside = true);
    void LButtonDblClk(POINT at);
    void CancelAction();
    bool IsOnViewCentre(POINT at) const;
    void PanTo(POINT at);

    bool Dragging() const { return tool_.IsActive(); }
    bool MoveMode() const { return tool_.MoveMode(); }
    CRect DragRect() const { return tool_.DragRect(); }
    int Cursor() const { return ActiveTool().Cursor(); }
    // The tool the mouse goes to: the navigation tool while a plan view is active, else the
    // fallback tool, which beeps.
    tDorxMouseTool& ActiveTool();
    const tDorxMouseTool& ActiveTool() const;
    const tDorxBeepMouseTool& FallbackTool() const { return fallback_; }
    // Whether the pointer of the message being handled is over the navigator window.
    bool PointerInside() const { return inside_; }

    // navigator::Source
    navigator::Scene Paint() override;
    void MousePress(POINT at) override { LButtonDown(at); }
    void MouseRelease(POINT at, bool inside) override { LButtonUp(at, inside); }
    void MouseDoubleClick(POINT at) override { LButtonDblClk(at); }
    int CursorId() const override { return Cursor(); }

    // Command 120 to the plan view, status text.
    std::function<void(int command)> planCommand;
    std::function<void(const char* text)> statusText;

    void Changed() const;

private:
    static void SystemEventCallback(void* window, tSystemEvent* event);
    static void RecordEventCallback(void* window, tCRUDEvent* event);
    bool subscribed_ = false;
    std::string caption_;
    std::shared_ptr<Bitmap> thumbnail_;
    tNavigatorFit mapping_;
    int side_ = kThumbnailSide;
    tNavigatorMousePane pane_;
    tNavigationTool tool_;
    tDorxBeepMouseTool fallback_;
    bool inside_ = true;
};
