#include "desktop/shell/tNavigatorWindow.h"

#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tColourLib.h"
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "desktop/shell/tListbarTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/units/tBitmapFile.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// With CORVANE_VIEW_STATE naming a folder, the thumbnail's size and the labels it wrote, with
// their boxes in its pixels, go to "navigator.txt" there.
static void WriteThumbnailState(const tArtistView& thumb)
{
    const char* folder = std::getenv("CORVANE_VIEW_STATE");
    if (!folder || !*folder) return;
    const std::string file = std::string(folder) + "/navigator.txt", temporary = file + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return;
    std::fprintf(out, "size %d %d\n", tNavigatorWindow::kThumbnailSide, tNavigatorWindow::kThumbnailSide);
    for (const tLabelPlacer::Label& label : thumb.Labels().Labels())
        std::fprintf(out, "label %ld %ld %ld %ld %s\n", static_cast<long>(label.box.left), static_cast<long>(label.box.top),
                     static_cast<long>(label.box.right), static_cast<long>(label.box.bottom), label.text.c_str());
    const bool written = std::fflush(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}

void BuildPlanThumbnail(std::shared_ptr<Bitmap>& thumbnail)
{
    thumbnail.reset();
    tSurveyPlanView* view = tNavigatorWindow::ActivePlanView();
    if (!view || !view->Model()) return;
    tNavigatorFit fit;
    if (!FitNavigatorSquare(view->Model()->BoundingBox(), tNavigatorWindow::kThumbnailSide, fit)) return;
    // Drawing the whole plan may take a while on a large project.
    const win::WaitCursorScope wait;

    CDC memory;
    if (!memory.CreateCompatibleDC(nullptr)) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&memory, tNavigatorWindow::kThumbnailSide, tNavigatorWindow::kThumbnailSide))
        return;
    CBitmap* old = memory.SelectObject(&bitmap);
    // A view of the same model and drawing settings, whose 128 pixels span the fitted square.
    tArtistView thumb(view->Model());
    // Through the plan view's port slot: the layers the plan view hides are hidden here too.
    thumb.ShareSlotOf(*view);
    tViewOptions options = view->Options();
    options.background = tColourLib::Resolve(tColourLib::SystemColour(1));
    thumb.SetOptions(options);
    // In 128 pixels a name cut at the edge cannot be read: it is left out.
    thumb.SetLabelsInside(true);
    // Nor can a name two lines from its mark: it would read as the name of a point nearer to it.
    thumb.SetLabelsBesideMarks(true);
    // The fit puts the plan's outermost points on the picture's edge: they show there (their
    // marks cut by it), and their names stand on the side inside the picture.
    thumb.SetEdgeSlack(0.5);
    const int dpi = std::max(1, memory.GetDeviceCaps(LOGPIXELSX));
    thumb.SetDeviceSize(tNavigatorWindow::kThumbnailSide, tNavigatorWindow::kThumbnailSide);
    thumb.SetResolution(dpi);
    thumb.SetCentre({fit.centreX, fit.centreY});
    if (!thumb.SetScale(fit.PerPixel() * dpi * kNavigatorInchesPerMetre)) {
        memory.SelectObject(old);
        return;
    }
    // The picture starts from the background: a model with nothing to draw leaves it so, not black.
    const CRect whole(0, 0, tNavigatorWindow::kThumbnailSide, tNavigatorWindow::kThumbnailSide);
    memory.FillSolidRect(whole, options.background);
    thumb.Draw(memory, whole);
    memory.SelectObject(old);
    thumbnail = std::make_shared<Bitmap>(*bitmap.GetBits());
    WriteThumbnailState(thumb);

    // The project's thumbnail file; a failed write is not reported.
    const tString project = tOSDirectory::CurrentProject();
    if (project.IsEmpty()) return;
    std::optional<DibBlock> dib = BitmapToDIB(thumbnail.get(), nullptr);
    if (dib) SaveDIB(&*dib, tOSFile::Join(project, "thmbnail.bmp"));
}

tNavigatorWindow::tNavigatorWindow() : pane_(*this), tool_(&pane_, *this), fallback_(&pane_)
{
    // The thumbnail follows the project: an import, a recompute, a record added, changed or
    // deleted, or a project opened or closed discards it, and the next paint draws it anew.
    if (KodrinMasterClient* client = tTolvarApp::Client()) {
        client->SystemEventPublisher().Subscribe(this, &tNavigatorWindow::SystemEventCallback);
        client->CRUDPublisher().Subscribe(this, &tNavigatorWindow::RecordEventCallback);
        subscribed_ = true;
    }
}

tNavigatorWindow::~tNavigatorWindow()
{
    if (subscribed_)
        if (KodrinMasterClient* client = tTolvarApp::Client()) {
            client->SystemEventPublisher().Unsubscribe(this, &tNavigatorWindow::SystemEventCallback);
            client->CRUDPublisher().Unsubscribe(this, &tNavigatorWindow::RecordEventCallback);
        }
}

void tNavigatorWindow::RecordEventCallback(void* window, tCRUDEvent* event)
{
    if (!event) return;
    const tCRUDEvents kind = event->Kind();
    if (kind != eAfterEdit && kind != eAfterAppend && kind != eAfterDelete) return;
    auto* navigator = static_cast<tNavigatorWindow*>(window);
    if (!navigator->thumbnail_) return;
    navigator->thumbnail_.reset();
    navigator->Changed();
}

void tNavigatorWindow::SystemEventCallback(void* window, tSystemEvent* event)
{
    if (event) static_cast<tNavigatorWindow*>(window)->OnSystemEvent(event->code);
}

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
    caption_ = ListbarText(50018).GetString();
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
    case 16:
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
    s.dragShown = tool_.IsActive() && !tool_.MoveMode();
    s.drag = tool_.DragRect();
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
    // The pointer's small rectangle in plan coordinates; an empty one contains nothing.
    const CoreQuastel::CRectExtent pick = tool_.MouseRectangle(at);
    if (pick.IsEmpty()) return false;
    return centre.x >= pick.x1 && centre.x <= pick.x2 && centre.y >= pick.y1 && centre.y <= pick.y2;
}

namespace {

// The window of the plan view draws it again: the navigator moved or zoomed it.
void RedrawPlanOf(const tSurveyPlanView* view)
{
    if (tPlanViewWnd* window = tPlanViewWnd::WindowOf(view)) window->Invalidate(FALSE);
}

} // namespace

void tNavigatorWindow::PanTo(POINT at)
{
    tSurveyPlanView* view = ActivePlanView();
    if (!view) return;
    // The plan view keeps its scale and shows the point at its centre.
    view->SetCentre(mapping_.ToWorld(at.x, at.y));
    view->PostZoom();
    RedrawPlanOf(view);
    Changed();
}

tDorxMouseTool& tNavigatorWindow::ActiveTool()
{
    if (ActivePlanView()) return tool_;
    return fallback_;
}

const tDorxMouseTool& tNavigatorWindow::ActiveTool() const
{
    if (ActivePlanView()) return tool_;
    return fallback_;
}

void tNavigatorWindow::LButtonDown(POINT at)
{
    if (!thumbnail_) return;
    inside_ = true;
    ActiveTool().OnLButtonDown(nullptr, MK_LBUTTON, at);
}

void tNavigatorWindow::MouseMove(POINT at, bool inside)
{
    if (!thumbnail_) return;
    inside_ = inside;
    // A drag goes on with the navigation tool even when the plan view went in the meantime.
    tDorxMouseTool& tool = tool_.IsActive() ? tool_ : ActiveTool();
    tool.OnMouseMove(nullptr, tool_.IsActive() ? MK_LBUTTON : 0, at);
}

void tNavigatorWindow::LButtonUp(POINT at, bool inside)
{
    if (!thumbnail_) return;
    inside_ = inside;
    tDorxMouseTool& tool = tool_.IsActive() ? tool_ : ActiveTool();
    tool.OnLButtonUp(nullptr, 0, at);
}

void tNavigatorWindow::LButtonDblClk(POINT at)
{
    if (!thumbnail_) return;
    ActiveTool().OnLButtonDblClk(nullptr, MK_LBUTTON, at);
}

void tNavigatorWindow::CancelAction() { tool_.CancelAction(); }

// ---- the navigator's mouse pane and tool

bool tNavigatorMousePane::ZoomTo(const CoreQuastel::CRectExtent& paper)
{
    tSurveyPlanView* view = tNavigatorWindow::ActivePlanView();
    if (!view || !view->ZoomToPaper(paper)) return false;
    RedrawPlanOf(view);
    return true;
}

bool tNavigatorMousePane::SetZoomTransform(const CoreQuastel::CRectExtent& paper, const CoreQuastel::CRectExtent& device,
                                           double factor)
{
    tSurveyPlanView* view = tNavigatorWindow::ActivePlanView();
    return view && view->SetZoomTransform(paper, device, factor);
}

void tNavigatorMousePane::Refresh()
{
    if (tSurveyPlanView* view = tNavigatorWindow::ActivePlanView()) view->PostZoom();
    navigator_.Changed();
}

bool tNavigatorMousePane::WorldCoord(POINT device, CoreQuastel::C2DCoord& world) const
{
    if (!navigator_.HasThumbnail()) return false;
    world = navigator_.Mapping().ToWorld(device.x, device.y);
    return true;
}

CoreQuastel::C2DCoord tNavigatorMousePane::WorldToPaper(CoreQuastel::C2DCoord world) const
{
    tSurveyPlanView* view = tNavigatorWindow::ActivePlanView();
    return view ? view->WorldToPaper(world) : world;
}

tNavigationTool::tNavigationTool(tMousePane* pane, tNavigatorWindow& navigator)
    : tDorxMouseTool(pane), navigator_(navigator)
{
    Cursor(tNavigatorWindow::kCursorElsewhere, 0);
}

void tNavigationTool::OnLButtonDown(CWnd* window, UINT flags, POINT at)
{
    tDorxMouseTool::OnLButtonDown(window, flags, at);
    BeginAction(window, 1);
    if (!tNavigatorWindow::ActivePlanView()) {
        CancelAction();
        return;
    }
    dragRect_ = CRect(at.x, at.y, at.x, at.y);
    moveMode_ = navigator_.IsOnViewCentre(at) ? 1 : 0;
    Cursor(tNavigatorWindow::kCursorElsewhere, 1);
    navigator_.Changed();
}

void tNavigationTool::OnMouseMove(CWnd* window, UINT flags, POINT at)
{
    if (!IsActive()) {
        // Hover feedback only.
        BeginAction(window, 0);
        Cursor(navigator_.IsOnViewCentre(at) ? tNavigatorWindow::kCursorCentre : tNavigatorWindow::kCursorElsewhere, 1);
        EndAction(window, 0);
        return;
    }
    tDorxMouseTool::OnMouseMove(window, flags, at);
    if (moveMode_) {
        // The rectangle collapses onto the point and the plan view follows at once.
        dragRect_ = CRect(at.x, at.y, at.x, at.y);
        navigator_.PanTo(at);
    } else if (navigator_.PointerInside()) {
        dragRect_.right = at.x;
        dragRect_.bottom = at.y;
    } else {
        // Dragged out of the window the rectangle collapses onto its anchor.
        dragRect_.right = dragRect_.left;
        dragRect_.bottom = dragRect_.top;
    }
    navigator_.Changed();
}

void tNavigationTool::OnLButtonUp(CWnd* window, UINT flags, POINT at)
{
    tDorxMouseTool::OnLButtonUp(window, flags, at);
    if (!IsActive()) return;
    OnMouseMove(window, flags, at);
    if (tSurveyPlanView* view = tNavigatorWindow::ActivePlanView()) {
        CRect r = dragRect_;
        r.NormalizeRect();
        if (moveMode_ || RectTooSmall(r, 4)) {
            // A click re-centres the plan view.
            navigator_.PanTo(at);
        } else {
            // Navigator pixels to plan, then to paper, for the plan view's zoom.
            const CoreQuastel::C2DCoord a = view->WorldToPaper(navigator_.Mapping().ToWorld(r.left, r.bottom));
            const CoreQuastel::C2DCoord b = view->WorldToPaper(navigator_.Mapping().ToWorld(r.right, r.top));
            Pane()->ZoomTo(CoreQuastel::CRectExtent(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                                    std::max(a.y, b.y)));
        }
        Pane()->Refresh();
    }
    moveMode_ = 0;
    dragRect_ = CRect();
    EndAction(window, 1);
    navigator_.Changed();
}

void tNavigationTool::OnLButtonDblClk(CWnd*, UINT, POINT)
{
    if (tNavigatorWindow::ActivePlanView() && navigator_.planCommand)
        navigator_.planCommand(tNavigatorWindow::kCommandDoubleClick);
}

void tNavigationTool::CancelAction()
{
    if (!IsActive()) return;
    moveMode_ = 0;
    dragRect_ = CRect();
    EndAction(ActionWindow(), 1);
    if (navigator_.statusText) navigator_.statusText(ListbarText(50017).GetString());
    navigator_.Changed();
}
