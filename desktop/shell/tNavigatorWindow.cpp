#include "desktop/shell/tNavigatorWindow.h"

#include "components/desktopfw/plan/tColourLib.h"
#include "components/desktopfw/plan/tMouseTool.h"
#include "components/desktopfw/plan/tPlanView.h"
#include "desktop/shell/tListbarTexts.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/units/tBitmapFile.h"
#include "graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNavigatorInchesPerMetre = 39.37007874012;
constexpr double kNavigatorSmallestSide = 1.0;

} // namespace

void tNavigatorFit::ToPixel(double x, double y, double& px, double& py) const
{
    const double k = pixels / side;
    px = pixels / 2.0 + (x - centreX) * k;
    py = pixels / 2.0 - (y - centreY) * k;
}

CoreQuastel::C2DCoord tNavigatorFit::ToWorld(double px, double py) const
{
    const double m = PerPixel();
    return {centreX + (px - pixels / 2.0) * m, centreY - (py - pixels / 2.0) * m};
}

bool FitNavigatorSquare(const CoreQuastel::CRectExtent& plan, int pixels, tNavigatorFit& fit)
{
    if (plan.IsEmpty() || pixels <= 0) return false;
    const double w = std::fabs(plan.x2 - plan.x1), h = std::fabs(plan.y2 - plan.y1);
    const double cx = (plan.x1 + plan.x2) / 2, cy = (plan.y1 + plan.y2) / 2;
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
    fit.centreX = cx;
    fit.centreY = cy;
    fit.side = std::max({w, h, kNavigatorSmallestSide});
    fit.pixels = pixels;
    return true;
}

void BuildPlanThumbnail(std::shared_ptr<Bitmap>& thumbnail)
{
    thumbnail.reset();
    tSurveyPlanView* view = tNavigatorWindow::ActivePlanView();
    if (!view || !view->Model()) return;
    tNavigatorFit fit;
    if (!FitNavigatorSquare(view->Model()->BoundingBox(), tNavigatorWindow::kThumbnailSide, fit)) return;

    CDC memory;
    if (!memory.CreateCompatibleDC(nullptr)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&memory, tNavigatorWindow::kThumbnailSide, tNavigatorWindow::kThumbnailSide))
        return;
    CBitmap* old = memory.SelectObject(&bitmap);
    // A view of the same model and drawing settings, whose 128 pixels span the fitted square.
    tArtistView thumb(view->Model());
    tViewOptions options = view->Options();
    options.background = tColourLib::Resolve(tColourLib::SystemColour(1));
    thumb.SetOptions(options);
    const int dpi = std::max(1, memory.GetDeviceCaps(LOGPIXELSX));
    thumb.SetDeviceSize(tNavigatorWindow::kThumbnailSide, tNavigatorWindow::kThumbnailSide);
    thumb.SetResolution(dpi);
    thumb.SetCentre({fit.centreX, fit.centreY});
    if (!thumb.SetScale(fit.PerPixel() * dpi * kNavigatorInchesPerMetre)) {
        memory.SelectObject(old);
        return;
    }
    thumb.Draw(memory, CRect(0, 0, tNavigatorWindow::kThumbnailSide, tNavigatorWindow::kThumbnailSide));
    memory.SelectObject(old);
    thumbnail = std::make_shared<Bitmap>(*bitmap.GetBits());

    // The project's thumbnail file; a failed write is not reported.
    const tString project = tOSDirectory::CurrentProject();
    if (project.IsEmpty()) return;
    std::optional<DibBlock> dib = BitmapToDIB(thumbnail.get(), nullptr);
    if (dib) SaveDIB(&*dib, tOSFile::Join(project, "thmbnail.bmp"));
}

tNavigatorWindow::tNavigatorWindow() = default;
tNavigatorWindow::~tNavigatorWindow() = default;

tSurveyPlanView* tNavigatorWindow::ActivePlanView()
{
    return dynamic_cast<tSurveyPlanView*>(tDataView::ActiveView());
}

void tNavigatorWindow::Changed() const
{
    if (changed) changed();
}

void tNavigatorWindow::SetClientSize(int width, int height)
{
    side_ = std::max(0, std::min(width, height));
    mapping_.pixels = std::max(1, side_);
    Changed();
}

void tNavigatorWindow::Refresh()
{
    BuildPlanThumbnail(thumbnail_);
    tSurveyPlanView* view = ActivePlanView();
    if (thumbnail_ && view) FitNavigatorSquare(view->Model()->BoundingBox(), std::max(1, side_), mapping_);
    Changed();
}

void tNavigatorWindow::OnSystemEvent(int code)
{
    switch (code) {
    case 0:
    case 1:
    case 4:
    case 17:
    case 18:
    case 20:
        thumbnail_.reset();
        Changed();
        break;
    case 13: Changed(); break;
    default: break;
    }
}

navigator::Scene tNavigatorWindow::Paint()
{
    if (!thumbnail_) {
        BuildPlanThumbnail(thumbnail_);
        tSurveyPlanView* view = ActivePlanView();
        if (thumbnail_ && view) FitNavigatorSquare(view->Model()->BoundingBox(), std::max(1, side_), mapping_);
    }
    navigator::Scene s;
    s.side = side_;
    const std::uint32_t bgr = tColourLib::Resolve(tColourLib::SystemColour(1));
    s.background = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    if (thumbnail_) {
        s.thumbWidth = thumbnail_->width;
        s.thumbHeight = thumbnail_->height;
        s.thumbPixels = thumbnail_->pixels.data();
        const CRect frame = ViewFrame();
        s.frameShown = ActivePlanView() != nullptr;
        s.frame = frame;
    }
    s.dragShown = active_ && !moveMode_;
    s.drag = dragRect_;
    return s;
}

CRect tNavigatorWindow::ViewFrame() const
{
    tSurveyPlanView* view = ActivePlanView();
    if (!view || !thumbnail_) return CRect();
    const CoreQuastel::CRectExtent visible = view->CanvasInWorldCoords();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    mapping_.ToPixel(std::min(visible.x1, visible.x2), std::max(visible.y1, visible.y2), x1, y1);
    mapping_.ToPixel(std::max(visible.x1, visible.x2), std::min(visible.y1, visible.y2), x2, y2);
    auto cut = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    return CRect(cut(x1), cut(y1), cut(x2), cut(y2));
}

bool tNavigatorWindow::IsOnViewCentre(POINT at) const
{
    tSurveyPlanView* view = ActivePlanView();
    if (!view) return false;
    const CSize size = view->DeviceSize();
    const CoreQuastel::C2DCoord centre = view->WorldCoord(POINT{size.cx / 2, size.cy / 2});
    // The pointer's small rectangle: the frame's width about the point, in plan coordinates.
    const CoreQuastel::C2DCoord a = mapping_.ToWorld(at.x - kFrameWidth, at.y + kFrameWidth);
    const CoreQuastel::C2DCoord b = mapping_.ToWorld(at.x + kFrameWidth, at.y - kFrameWidth);
    return centre.x >= a.x && centre.x <= b.x && centre.y >= a.y && centre.y <= b.y;
}

void tNavigatorWindow::PanTo(POINT at)
{
    tSurveyPlanView* view = ActivePlanView();
    if (!view) return;
    // The plan view keeps its scale and shows the point at its centre.
    view->SetCentre(mapping_.ToWorld(at.x, at.y));
    view->PostZoom();
    Changed();
}

void tNavigatorWindow::LButtonDown(POINT at)
{
    if (!thumbnail_) return;
    active_ = true;
    planView_ = ActivePlanView();
    if (!planView_) {
        CancelAction();
        return;
    }
    dragRect_ = CRect(at.x, at.y, at.x, at.y);
    moveMode_ = IsOnViewCentre(at) ? 1 : 0;
    cursor_ = kCursorElsewhere;
    Changed();
}

void tNavigatorWindow::MouseMove(POINT at, bool inside)
{
    if (!thumbnail_) return;
    if (!active_) {
        cursor_ = IsOnViewCentre(at) ? kCursorCentre : kCursorElsewhere;
        return;
    }
    if (moveMode_) {
        // The rectangle collapses onto the point and the plan view follows at once.
        dragRect_ = CRect(at.x, at.y, at.x, at.y);
        PanTo(at);
    } else if (inside) {
        dragRect_.right = at.x;
        dragRect_.bottom = at.y;
    } else {
        // Dragged out of the window the rectangle collapses onto its anchor.
        dragRect_.right = dragRect_.left;
        dragRect_.bottom = dragRect_.top;
    }
    Changed();
}

void tNavigatorWindow::LButtonUp(POINT at, bool inside)
{
    if (!thumbnail_ || !active_) return;
    MouseMove(at, inside);
    tSurveyPlanView* view = ActivePlanView();
    if (view) {
        CRect r = dragRect_;
        r.NormalizeRect();
        if (moveMode_ || tDorxMouseTool::RectTooSmall(r, 4)) {
            PanTo(at);
        } else {
            const CoreQuastel::C2DCoord a = mapping_.ToWorld(r.left, r.bottom);
            const CoreQuastel::C2DCoord b = mapping_.ToWorld(r.right, r.top);
            view->ZoomToExtent(CoreQuastel::CRectExtent(a.x, a.y, b.x, b.y), 0.0);
        }
    }
    active_ = false;
    moveMode_ = 0;
    dragRect_ = CRect();
    Changed();
}

void tNavigatorWindow::LButtonDblClk(POINT)
{
    if (ActivePlanView() && planCommand) planCommand(kCommandDoubleClick);
}

void tNavigatorWindow::CancelAction()
{
    if (!active_) return;
    active_ = false;
    moveMode_ = 0;
    dragRect_ = CRect();
    if (statusText) statusText(ListbarText(50017).GetString());
    Changed();
}
