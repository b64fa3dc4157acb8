/*
 * Turns world coordinates into pixels and back for plan views that share one drawing model, paints
 * them and picks entities from them. A view's state is a centre, a scale denominator, a resolution
 * and a pixel size; MetresPerPixel derives from these, and the coordinate methods, the zoom
 * methods and Draw all build on it. Draw brings the size and resolution up to date, sets the
 * port's transforms, then paints grid, entities, highlights and top-most items in that order. Each
 * view holds a port slot, whose bit decides layer visibility, so two panes can show different
 * layers of the same model. Mouse input goes through the split view to the pane that took the
 * press, and from there to its tool.
 */
#include "framework/plan/tPlanView.h"

#include "framework/app/tDesktop.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tMouseTool.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tQuastelRecords.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "base/graphics/tTolvarClipping.h"
#include "platform/ado/Ado.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/CmdTarget.h"
#include "base/graphics/tColour.h"
#include "base/graphics/tGraphicDriver.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times the resolution this gives pixels per metre of paper: 96 dpi is about 3779.5 pixels.
constexpr double kPlanInchesPerMetre = 39.37007874012;

// Plain pointers that own nothing; the tDataView destructor clears them when their view goes.
tDataView* gActiveView = nullptr;
tDataView* gTimelinesPlanView = nullptr;
// Holds each tDataView from its constructor to its destructor, so Exists can check a pointer by
// its address alone.
std::vector<tDataView*> gLiveViews;

// The lowest byte is the first component: 0x00C000 gives (0, 192, 0). Bits above the 24th are
// dropped.
CoreQuastel::tColour planColour(std::uint32_t ref)
{
    return CoreQuastel::tColour(static_cast<std::uint8_t>(ref & 0xFF), static_cast<std::uint8_t>((ref >> 8) & 0xFF),
                                static_cast<std::uint8_t>((ref >> 16) & 0xFF));
}

} // namespace

tDataView::tDataView() { gLiveViews.push_back(this); }

// Takes the view out of everything here that could still point to it: the two globals, the live
// list and the source of other views. It leaves the live list before the loop, so the loop visits
// the remaining views only.
tDataView::~tDataView()
{
    if (gActiveView == this) gActiveView = nullptr;
    if (gTimelinesPlanView == this) gTimelinesPlanView = nullptr;
    gLiveViews.erase(std::remove(gLiveViews.begin(), gLiveViews.end(), this), gLiveViews.end());
    for (tDataView* view : gLiveViews)
        if (view->source_ == this) view->source_ = nullptr;
}

tDataView* tDataView::ActiveView() { return gActiveView; }

// Compares addresses and does not look into the view, so a pointer to a view already destroyed may
// be passed. Null answers false.
bool tDataView::Exists(const tDataView* view)
{
    return view && std::find(gLiveViews.begin(), gLiveViews.end(), view) != gLiveViews.end();
}

void tDataView::SetActiveView(tDataView* view) { gActiveView = view; }

// The sense is inverted: 0 remembers the active view, other values forget it. With 0, an active
// view that is null or not a tSurveyPlanView also leaves null.
void tDataView::SetTimelinesSurveyPlanView(int flag)
{
    gTimelinesPlanView = flag == 0 ? dynamic_cast<tSurveyPlanView*>(gActiveView) : nullptr;
}

tDataView* tDataView::GetTimelinesSurveyPlanView() { return gTimelinesPlanView; }

// A view cannot be its own source; passing itself clears the source.
void tDataView::SetSourceView(tDataView* source) { source_ = source == this ? nullptr : source; }

namespace {

// How many live views hold each port slot.
std::array<int, tDorxQuastelDrawing::kPortSlots>& portSlotUsers()
{
    static std::array<int, tDorxQuastelDrawing::kPortSlots> users{};
    return users;
}

// Takes the lowest slot without users: with counts 1, 0, 1 it answers 1. The count taken here is
// given back by the tArtistView destructor or by ShareSlotOf.
std::uint16_t takePortSlot()
{
    auto& users = portSlotUsers();
    // The last slot is the fallback: when all are in use, further views share it, and with it the
    // layer visibility of its bit. That is why slots are counted and not just flagged.
    std::uint16_t slot = tDorxQuastelDrawing::kPortSlots - 1;
    for (std::uint16_t i = 0; i < users.size(); ++i)
        if (users[i] == 0) {
            slot = i;
            break;
        }
    ++users[slot];
    return slot;
}

} // namespace

tArtistView::tArtistView(tDorxQuastelDrawing* model)
    : model_(model), slot_(takePortSlot()), labels_(std::make_unique<tLabelPlacer>())
{
}

// Gives back the slot held now, which need not be the one the constructor took if ShareSlotOf was
// called.
tArtistView::~tArtistView() { --portSlotUsers()[slot_]; }

// Moves this view's count from its old slot to the other's, so that both views answer to the same
// visibility bit. Nothing changes when they already share it.
void tArtistView::ShareSlotOf(const tArtistView& other)
{
    if (&other == this || other.slot_ == slot_) return;
    --portSlotUsers()[slot_];
    slot_ = other.slot_;
    ++portSlotUsers()[slot_];
}

// Sizes are held at 1 or more because ZoomToExtent divides by them. An unchanged size returns
// before PostZoom; Draw calls this at each paint, and a plain repaint must not count as a zoom.
void tArtistView::SetDeviceSize(int width, int height)
{
    const int w = std::max(1, width), h = std::max(1, height);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    // A larger or smaller window shows more or less of the plan.
    PostZoom();
}

// An unusable resolution is ignored and the old one stays, so dpi_ remains a valid divisor. The
// scale denominator is kept, so a new resolution changes the metres per pixel. PostZoom is not
// called here.
void tArtistView::SetResolution(double dpi)
{
    if (std::isfinite(dpi) && dpi > 0) dpi_ = dpi;
}

void tArtistView::SetCentre(CoreQuastel::C2DCoord centre)
{
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    centre_ = centre;
    PostZoom();
}

// Refuses a scale outside the limits and leaves the view as it was, unlike ZoomToExtent, which
// clamps. The finite test comes first because NaN would pass both comparisons.
bool tArtistView::SetScale(double denominator)
{
    if (!std::isfinite(denominator) || denominator < kMinScale || denominator > kMaxScale) return false;
    scale_ = denominator;
    PostZoom();
    return true;
}

// World metres covered by one pixel: at 1:1000 and 96 dpi, 1000 / 3779.5 is about 0.265 m.
double tArtistView::MetresPerPixel() const { return scale_ / (dpi_ * kPlanInchesPerMetre); }

// The centre lies at half the width and height; device y grows downwards and northing upwards,
// hence the minus. In an 800 by 600 view at 0.5 m per pixel centred on (1000, 2000), pixel (0, 0)
// is (800, 2150).
CoreQuastel::C2DCoord tArtistView::WorldCoord(POINT device) const
{
    const double m = MetresPerPixel();
    return {centre_.x + (device.x - width_ / 2.0) * m, centre_.y - (device.y - height_ / 2.0) * m};
}

// The inverse of WorldCoord. The result keeps its fraction of a pixel; rounding is left to the
// caller.
CoreQuastel::C2DCoord tArtistView::DeviceCoord(CoreQuastel::C2DCoord world) const
{
    const double m = MetresPerPixel();
    return {width_ / 2.0 + (world.x - centre_.x) / m, height_ / 2.0 - (world.y - centre_.y) / m};
}

// Paper metres of the view itself, measured from its lower-left corner with y upwards. This is the
// space WorldTransform maps to, not the master projection's paper that WorldToPaper uses.
CoreQuastel::C2DCoord tArtistView::PaperCoord(CoreQuastel::C2DCoord world) const
{
    const CoreQuastel::C2DCoord d = DeviceCoord(world);
    const double perPixel = 1.0 / (dpi_ * kPlanInchesPerMetre);
    return {d.x * perPixel, (height_ - d.y) * perPixel};
}

// The inverse of PaperCoord. With y already pointing up, both axes are added to the centre.
CoreQuastel::C2DCoord tArtistView::WorldFromPaper(CoreQuastel::C2DCoord paper) const
{
    const double pixels = dpi_ * kPlanInchesPerMetre;
    const double m = MetresPerPixel();
    return {centre_.x + (paper.x * pixels - width_ / 2.0) * m, centre_.y + (paper.y * pixels - height_ / 2.0) * m};
}

CoreQuastel::CRectExtent tArtistView::CanvasInWorldCoords() const
{
    return TransformRect(CRect(0, 0, width_, height_));
}

CoreQuastel::CRectExtent tArtistView::TransformRect(const CRect& device) const
{
    // The device bottom has the smaller northing, so a is the lower-left corner and b the
    // upper-right when the rectangle is not flipped.
    const CoreQuastel::C2DCoord a = WorldCoord(POINT{device.left, device.bottom});
    const CoreQuastel::C2DCoord b = WorldCoord(POINT{device.right, device.top});
    CoreQuastel::CRectExtent e(a.x, a.y, b.x, b.y);
    e.Orient(0);
    return e;
}

// Brings the view's lower-left corner to the origin, then divides by the scale denominator, which
// yields the same values as PaperCoord. The offset is in world metres, so the translation has to
// come before the scaling.
CoreQuastel::tTransform tArtistView::WorldTransform() const
{
    const double m = MetresPerPixel();
    CoreQuastel::tTransform t;
    t.Translate(-(centre_.x - width_ / 2.0 * m), -(centre_.y - height_ / 2.0 * m), 0);
    t.Scale(1.0 / scale_, 1.0 / scale_, 1);
    return t;
}

// A transform without an inverse is refused and the old one kept, because PaperToWorld and the
// zooms that start from paper need to go back to the world.
bool tArtistView::SetMasterProjection(const CoreQuastel::tTransform& worldToPaper)
{
    if (!worldToPaper.Inverse()) return false;
    master_.SetWorldTransform(worldToPaper);
    PostZoom();
    return true;
}

CoreQuastel::C2DCoord tArtistView::WorldToPaper(CoreQuastel::C2DCoord world) const
{
    return master_.WorldTransform().Apply2D(world.x, world.y);
}

CoreQuastel::C2DCoord tArtistView::PaperToWorld(CoreQuastel::C2DCoord paper) const
{
    // Set only when invertible.
    const std::optional<CoreQuastel::tTransform> inverse = master_.WorldTransform().Inverse();
    return inverse ? inverse->Apply2D(paper.x, paper.y) : paper;
}

namespace {

// The bounds of an extent's four corners mapped by a function.
template <typename Map>
CoreQuastel::CRectExtent planMapExtent(const CoreQuastel::CRectExtent& e, Map map)
{
    // All four corners are mapped because a rotation can bring the extremes to any of them. A
    // quarter turn to the left takes the extent (0, 0) to (4, 2) into x from -2 to 0 and y from 0
    // to 4; two opposite corners would not do for other angles.
    CoreQuastel::CRectExtent out;
    bool first = true;
    for (const auto& [x, y] : {std::pair{e.x1, e.y1}, std::pair{e.x2, e.y1}, std::pair{e.x1, e.y2}, std::pair{e.x2, e.y2}}) {
        const CoreQuastel::C2DCoord p = map(CoreQuastel::C2DCoord{x, y});
        // The bounds start from the first mapped corner, so whatever a newly made extent holds
        // does not become part of the result.
        if (first) out = CoreQuastel::CRectExtent(p.x, p.y, p.x, p.y);
        else out.Include(p.x, p.y);
        first = false;
    }
    return out;
}

} // namespace

// Paper here is that of the master projection. Under a rotated projection the result is the
// upright box around the canvas, and so larger than the canvas.
CoreQuastel::CRectExtent tArtistView::CanvasInPaperCoords() const
{
    return planMapExtent(CanvasInWorldCoords(), [this](CoreQuastel::C2DCoord p) { return WorldToPaper(p); });
}

// Maps the paper extent to its world bounds and fits these without a margin. An empty extent
// answers false and leaves the view alone.
bool tArtistView::ZoomToPaper(const CoreQuastel::CRectExtent& paper)
{
    if (paper.IsEmpty()) return false;
    return ZoomToExtent(planMapExtent(paper, [this](CoreQuastel::C2DCoord p) { return PaperToWorld(p); }), 0.0);
}

// Fits a paper extent into a part of the window. All checks come before the first assignment, so a
// refused call leaves the centre and scale untouched; a scale beyond the limits is refused, not
// clamped.
bool tArtistView::SetZoomTransform(const CoreQuastel::CRectExtent& paper, const CoreQuastel::CRectExtent& device, double factor)
{
    if (paper.IsEmpty() || device.IsEmpty() || !std::isfinite(factor) || factor <= 0) return false;
    const CoreQuastel::CRectExtent world = planMapExtent(paper, [this](CoreQuastel::C2DCoord p) { return PaperToWorld(p); });
    const double w = std::fabs(world.x2 - world.x1), h = std::fabs(world.y2 - world.y1);
    const double dw = std::fabs(device.x2 - device.x1), dh = std::fabs(device.y2 - device.y1);
    // An extent with one zero side still has a usable ratio from the other, so only two zero sides
    // are refused. Writing !(dw > 0) also turns away NaN, which dw <= 0 would let through.
    if (!std::isfinite(w) || !std::isfinite(h) || !(dw > 0) || !(dh > 0) || (w <= 0 && h <= 0)) return false;
    // The larger ratio lets both sides fit. For 200 by 100 m in 400 by 400 pixels the ratios are
    // 0.5 and 0.25, so 0.5 m per pixel is used; a factor of 2 then makes it 0.25 and shows half as
    // much each way.
    const double perPixel = std::max(w / dw, h / dh) / factor;
    const double scale = perPixel * dpi_ * kPlanInchesPerMetre;
    if (!std::isfinite(scale) || scale < kMinScale || scale > kMaxScale) return false;
    // The extent's centre lands on the device rectangle's centre.
    const CoreQuastel::C2DCoord mid{(world.x1 + world.x2) / 2, (world.y1 + world.y2) / 2};
    const double cx = (device.x1 + device.x2) / 2, cy = (device.y1 + device.y2) / 2;
    scale_ = scale;
    // WorldCoord solved for the centre, given that pixel (cx, cy) must show mid. The signs differ
    // because device y runs against northing.
    centre_ = {mid.x - (cx - width_ / 2.0) * perPixel, mid.y + (cy - height_ / 2.0) * perPixel};
    PostZoom();
    return true;
}

// A factor above 1 magnifies: 2 takes 1:1000 to 1:500 about the same centre. SetScale checks the
// limits.
bool tArtistView::Zoom(double factor)
{
    if (!std::isfinite(factor) || factor <= 0) return false;
    return SetScale(scale_ / factor);
}

// Beyond the scale limits nothing moves at all, so turning the wheel at the limit does not shift
// the plan.
bool tArtistView::ZoomAt(POINT device, double factor)
{
    if (!std::isfinite(factor) || factor <= 0) return false;
    const double scale = scale_ / factor;
    if (!std::isfinite(scale) || scale < kMinScale || scale > kMaxScale) return false;
    // The world point under the mouse stays under it.
    const CoreQuastel::C2DCoord fixed = WorldCoord(device);
    // The fixed point had to be read at the old scale, while MetresPerPixel below needs the new
    // one. Zooming by 2 from 0.5 m per pixel at a pixel 100 right of the middle, the point lies 50
    // m east of the old centre and must be 25 m east of the new one, so the centre moves 25 m
    // east.
    scale_ = scale;
    const double m = MetresPerPixel();
    centre_ = {fixed.x - (device.x - width_ / 2.0) * m, fixed.y + (device.y - height_ / 2.0) * m};
    PostZoom();
    return true;
}

// Centres the view on the extent and picks the scale at which both sides fit. The scale is clamped
// to the limits, so an extent too large for kMaxScale is centred but not wholly shown.
bool tArtistView::ZoomToExtent(const CoreQuastel::CRectExtent& world, double margin)
{
    if (world.IsEmpty()) return false;
    const double w = std::fabs(world.x2 - world.x1), h = std::fabs(world.y2 - world.y1);
    const CoreQuastel::C2DCoord middle{(world.x1 + world.x2) / 2, (world.y1 + world.y2) / 2};
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(middle.x) || !std::isfinite(middle.y)) return false;
    // An extent that is a single point has no size to fit: the scale stays and only the centre
    // moves.
    if (w > 0 || h > 0) {
        // The margin is a fraction of the extent added on each side: 0.05 makes it 1.1 times as
        // large. Negative margins count as none.
        const double grow = 1 + 2 * std::max(0.0, margin);
        const double perPixel = std::max(w * grow / width_, h * grow / height_);
        double scale = perPixel * dpi_ * kPlanInchesPerMetre;
        scale = std::min(std::max(scale, kMinScale), kMaxScale);
        scale_ = scale;
    }
    centre_ = middle;
    PostZoom();
    return true;
}

// Answers false without a model or when the model's bounds are empty.
bool tArtistView::FullExtent()
{
    return model_ && ZoomToExtent(model_->BoundingBox());
}

// The plan follows the drag, so the centre moves the other way: at 0.5 m per pixel, a dx of 10
// moves it 5 m west and a dy of 10 moves it 5 m north.
void tArtistView::Pan(int dx, int dy)
{
    const double m = MetresPerPixel();
    centre_ = {centre_.x - dx * m, centre_.y + dy * m};
    PostZoom();
}

void tArtistView::Draw(CDC& dc, const CRect& client)
{
    // Size and resolution enter every transform made below, so they are settled first. A changed
    // size calls PostZoom from within the paint.
    SetDeviceSize(client.Width(), client.Height());
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    if (dpi > 0) SetResolution(dpi);
    dc.FillSolidRect(&client, options_.background);
    // The background is already filled, so a view with nothing to show still erases its area.
    if (!model_ && !grid_ && !topMost_) return;

    // The reference pointer keeps the driver alive; the plain pointer is there because SetDC is
    // called on the derived type.
    auto* cdcDriver = new CoreQuastel::tCDCGraphicDriver;
    CoreQuastel::CRefPtr<CoreQuastel::tGraphicDriver> driver(cdcDriver);
    if (!cdcDriver->SetDC(dc.m_hDC, nullptr)) return;
    CoreQuastel::t3DGraphicPort port(driver);
    // Paper metres to the view's pixels, y down from the top of the client area.
    const double pixels = dpi_ * kPlanInchesPerMetre;
    // Paper y points up from the view's lower edge, so y is negated and then moved down by the
    // height: paper y 0 lands on client.top + height_, and the full paper height on client.top.
    CoreQuastel::tTransform device;
    device.Scale(pixels, -pixels, 1);
    device.Translate(client.left, client.top + height_, 0);
    port.Projection()->SetDeviceTransform(device);
    port.Projection()->SetWorldTransform(WorldTransform());
    // The clip window reaches edgeSlack_ pixels past each side, so that a mark whose point lies
    // just outside can still show its inner part.
    port.Projection()->SetClipWindow(CoreQuastel::CRectExtent(client.left - edgeSlack_, client.top - edgeSlack_,
                                                              client.left + width_ + edgeSlack_,
                                                              client.top + height_ + edgeSlack_));

    // The port lives on this function's stack. The member is set for the duration of the paint
    // only and must be null again before the return.
    port_ = &port;
    // Labels are placed anew at each paint. The area is in the same device coordinates as the
    // marks and labels, including the client offset.
    labels_->Clear(CRect(client.left, client.top, client.left + width_, client.top + height_), labelsInside_, labelsBeside_);
    driver->BeginDraw();
    if (grid_) grid_->Draw(port, *driver, CanvasInWorldCoords());
    if (model_) {
        // The model stays locked while its entities are walked. The port is entered in this view's
        // slot before the passes that ask DrawsInPort, and taken out before the unlock because it
        // ends with this function.
        model_->LockForDrawing();
        model_->SetPort(slot_, &port);
        if (options_.showText) PlacePointMarks(port);
        DrawEntities(port, *driver);
        DrawHighlights(port, *driver);
        model_->SetPort(slot_, nullptr);
        model_->UnlockForDrawing();
    }
    // Drawn last, and after the unlock, so that these items lie over entities and highlights. They
    // are drawn even when there is no model.
    if (topMost_) topMost_->Draw(port, *driver);
    driver->EndDraw();
    port_ = nullptr;
    if (dc.Driver()) dc.Driver()->Flush();
}

void tArtistView::PlacePointMarks(CoreQuastel::t3DGraphicPort& port)
{
    // Every shown point's mark, before any label is written: no label may cover a later point.
    const CoreQuastel::tTransform& toDevice = port.Projection()->WorldToDevice();
    const CoreQuastel::CRectExtent& clip = port.Projection()->ClipWindow();
    // A size of 0 or less counts as 1, which gives a half of 0 and a mark of one pixel.
    const int half = std::max(1, options_.pointSize) / 2;
    // Starts the filter that Shows answers from. DrawEntities starts it again for its own pass;
    // DrawHighlights does not, and so depends on running after DrawEntities.
    BeginFilter();
    for (tQuastelModelIterator it(*model_); it.More(); it.Next()) {
        const tQuastelEntity& e = it.Entity();
        if (e.kind != tQuastelEntity::Point || !(e.flags & 1u) || e.coords.empty()) continue;
        // An entity whose layer the model does not know is not held back: the visibility test
        // applies to known layers only. The drawing passes use the same rule, so marks and drawn
        // points agree.
        if (const tMapLayer* layer = model_->Layer(e.layer); layer && !DrawsInPort(e.flags, *layer, &port)) continue;
        if (!Shows(e)) continue;
        const CoreQuastel::C2DCoord d = toDevice.Apply2D(e.coords[0].x, e.coords[0].y);
        POINT p;
        if (!clip.Contains(d.x, d.y) || !CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9)) continue;
        // The right and bottom edges of a rectangle are exclusive, hence the extra 1: a size of 5
        // has a half of 2 and covers p - 2 to p + 2, five pixels.
        labels_->AddMark(CRect(p.x - half, p.y - half, p.x + half + 1, p.y + half + 1));
    }
}

// The label placer is left out here. DrawEntities adds it for the window, while DrawEntitiesInto
// passes the context on without one.
tEntityDrawContext tArtistView::DrawContext(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const
{
    tEntityDrawContext context;
    context.port = &port;
    context.driver = &driver;
    context.scale = scale_;
    context.metresPerPixel = MetresPerPixel();
    context.foreground = options_.foreground;
    context.pointSize = options_.pointSize;
    context.showText = options_.showText;
    return context;
}

// A model with an entity drawer has every entity that passes the tests drawn by it; otherwise each
// goes to DrawPlainEntity with its own colour. Both ways apply the same tests in the same order.
void tArtistView::DrawEntities(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver)
{
    BeginFilter();
    if (tQuastelEntityDrawer* drawer = model_->EntityDrawer()) {
        // Drawing by style and by layer.
        tEntityDrawContext context = DrawContext(port, driver);
        context.labels = labels_.get();
        // BeginPass and EndPass must enclose the Draw calls. The context is complete by now, with
        // the labels set.
        drawer->BeginPass(context);
        for (tQuastelModelIterator it(*model_); it.More(); it.Next()) {
            const tQuastelEntity& e = it.Entity();
            if (!(e.flags & 1u) || e.coords.empty()) continue;
            if (const tMapLayer* layer = model_->Layer(e.layer); layer && !DrawsInPort(e.flags, *layer, &port)) continue;
            if (!Shows(e)) continue;
            drawer->Draw(e);
        }
        drawer->EndPass();
        return;
    }
    // Stands for no colour set yet. A 24-bit colour cannot equal it, so the first entity drawn
    // sets the driver's colours.
    std::uint32_t colour = 0xFFFFFFFFu;
    for (tQuastelModelIterator it(*model_); it.More(); it.Next()) {
        const tQuastelEntity& e = it.Entity();
        if (!(e.flags & 1u) || e.coords.empty()) continue;
        if (const tMapLayer* layer = model_->Layer(e.layer); layer && !DrawsInPort(e.flags, *layer, &port)) continue;
        if (!Shows(e)) continue;
        DrawPlainEntity(port, driver, e, colour, labels_.get());
    }
}

// Draws one entity that the caller has already found to have coordinates; coords[0] is read
// without a check. The colour parameter carries the driver's current colour from one entity to the
// next, so the driver is told only of changes.
void tArtistView::DrawPlainEntity(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver,
                                  const tQuastelEntity& e, std::uint32_t& colour, tLabelPlacer* labels)
{
    const CoreQuastel::tTransform& toDevice = port.Projection()->WorldToDevice();
    const CoreQuastel::CRectExtent& clip = port.Projection()->ClipWindow();
    // An entity colour of 0xFFFFFFFF means the view's foreground, so such entities follow the view
    // options.
    const std::uint32_t want = e.colour == 0xFFFFFFFFu ? options_.foreground : e.colour;
    if (want != colour) {
        colour = want;
        driver.SetColour(planColour(colour));
        driver.SetTextColour(planColour(colour));
    }
    switch (e.kind) {
    case tQuastelEntity::Point: {
        const CoreQuastel::C2DCoord d = toDevice.Apply2D(e.coords[0].x, e.coords[0].y);
        if (!clip.Contains(d.x, d.y)) break;
        POINT p;
        if (!CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9)) break;
        if (options_.pointSize <= 1)
            driver.SetPixel(p.x, p.y);
        else
            driver.Dot(p.x, p.y, options_.pointSize);
        if (options_.showText) {
            DrawPointLabel(driver, p, options_.pointSize, tQuastelRecordEntities::PointLabel(e), colour, labels);
            // The label was written through the same driver. Setting the text colour again keeps
            // it in step with the remembered colour, which the next entity may compare and find
            // unchanged.
            driver.SetTextColour(planColour(colour));
        }
        break;
    }
    case tQuastelEntity::Line:
    case tQuastelEntity::Polyline:
        // With a single coordinate the loop does not run, and the pen is moved without drawing a
        // line.
        port.MoveTo(e.coords[0].x, e.coords[0].y);
        for (size_t i = 1; i < e.coords.size(); ++i) port.LineTo(e.coords[i].x, e.coords[i].y);
        break;
    case tQuastelEntity::Text: {
        if (!options_.showText || e.text.empty()) break;
        const CoreQuastel::C2DCoord d = toDevice.Apply2D(e.coords[0].x, e.coords[0].y);
        POINT p;
        if (!clip.Contains(d.x, d.y) || !CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9)) break;
        DrawPlanText(driver, p, e.text, e.rotation, e.anchor, nullptr, labels);
        driver.SetTextColour(planColour(colour));
        break;
    }
    case tQuastelEntity::Arc:
    case tQuastelEntity::Bezier: {
        // Curves are drawn as chords: arcs in steps of pi / 90, which is 2 degrees, or 180 chords
        // for a full circle.
        const std::vector<CoreQuastel::C2DCoord> points = e.kind == tQuastelEntity::Arc
                                                              ? tQuastelArcBase(e).Points(std::numbers::pi / 90)
                                                              : BezierPoints(e.coords, 16);
        if (points.empty()) break;
        port.MoveTo(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) port.LineTo(points[i].x, points[i].y);
        break;
    }
    }
}

// Draws a given choice of entities into a port of the caller's. Layer visibility, the filter and
// the entity flags are not asked, since the list is taken as the choice; null entries and entities
// without coordinates are skipped.
void tArtistView::DrawEntitiesInto(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver,
                                   const std::vector<const tQuastelEntity*>& entities)
{
    if (tQuastelEntityDrawer* drawer = model_ ? model_->EntityDrawer() : nullptr) {
        drawer->BeginPass(DrawContext(port, driver));
        for (const tQuastelEntity* e : entities)
            if (e && !e->coords.empty()) drawer->Draw(*e);
        drawer->EndPass();
        return;
    }
    std::uint32_t colour = 0xFFFFFFFFu;
    for (const tQuastelEntity* e : entities)
        if (e && !e->coords.empty()) DrawPlainEntity(port, driver, *e, colour, nullptr);
}

// A plain pointer: the view does not delete the tool, so the tool must outlive its use here or be
// replaced by null first.
void tArtistView::SetMouseTool(tDorxMouseTool* tool) { tool_ = tool; }

int tArtistView::CursorId() const { return tool_ ? tool_->Cursor() : tDorxMouseTool::kCursorArrow; }

// Takes over what the source shows at this moment; later changes of the source do not follow.
// Model and overlays are shared, not copied. The slot is left alone, so this view keeps its own
// layer visibility, and the mouse tool is not taken over either.
void tArtistView::SetSourceView(tDataView* source)
{
    tDataView::SetSourceView(source);
    auto* from = dynamic_cast<tArtistView*>(source);
    // A null source or one of another kind is still recorded by the base class, but nothing is
    // taken from it.
    if (!from || from == this) return;
    model_ = from->model_;
    grid_ = from->grid_;
    topMost_ = from->topMost_;
    dpi_ = from->dpi_;
    options_ = from->options_;
    master_.SetWorldTransform(from->master_.WorldTransform());
    // The same place at the same scale.
    centre_ = from->centre_;
    scale_ = from->scale_;
    // Called once after all members are set, so whoever reacts sees the finished state.
    PostZoom();
}

void tArtistView::MouseDown(POINT device, unsigned flags)
{
    if (tool_) tool_->ButtonDown(*this, device, flags);
}

void tArtistView::MouseMove(POINT device, unsigned flags)
{
    if (tool_) tool_->MouseMove(*this, device, flags);
}

void tArtistView::MouseUp(POINT device, unsigned flags)
{
    if (tool_) tool_->ButtonUp(*this, device, flags);
}

// ---- tNormalView

void tNormalViewSplitter::SetTrackLimits()
{
    // Both panes keep their smallest height.
    m_pReference = nullptr;
    // The limits are for the top of the bar, so the lower one leaves room for the bar and the
    // smallest lower pane. The max keeps the range from turning over in a window too low for both.
    m_upper = tNormalView::kMinPane;
    m_lower = std::max(m_upper, view_.ClientSize().cy - tNormalView::kMinPane - tNormalView::kBarHeight);
}

// The distance counts from where the bar stood when tracking began. SetSplitPosition clamps the
// sum and lays out both panes.
void tNormalViewSplitter::EndTrack(int distance) { view_.SetSplitPosition(view_.SplitPosition() + distance); }

tNormalView::tNormalView(tDorxQuastelDrawing* model) : tArtistView(model), splitter_(*this) {}

// The switch of the active view must come before the pane is destroyed, because the pane's
// destructor would set it to null. If this view is the active one, its own base destructor clears
// it afterwards.
tNormalView::~tNormalView()
{
    // The lower pane goes first; the active view falls back to this one.
    if (pane_ && ActiveView() == pane_.get()) SetActiveView(this);
    pane_.reset();
}

// Answers whether the view is split afterwards, not whether something changed. Asking for the
// state it already has does nothing.
bool tNormalView::Split(bool split)
{
    if (owner_) return false; // a lower pane does not split again
    if (!split) {
        if (pane_) {
            if (ActiveView() == pane_.get()) SetActiveView(this);
            pane_.reset();
            Layout();
        }
        return false;
    }
    if (pane_) return true;
    // Both panes at their smallest plus the bar must fit, otherwise the view stays whole.
    if (clientHeight_ < 2 * kMinPane + kBarHeight) return false;
    // The pane is a plain tNormalView even when this view is a tSurveyPlanView, so what the
    // derived class overrides does not apply to it. Its constructor takes a port slot of its own.
    pane_ = std::make_unique<tNormalView>(Model());
    // The owner marks a lower pane: it keeps the pane from splitting again and leads the split
    // commands back to the upper view.
    pane_->owner_ = this;
    pane_->SetSourceView(this);
    // SetSourceView does not bring the tool along, so it is handed over here.
    pane_->SetMouseTool(MouseTool());
    // The lower pane starts showing the layers this view shows.
    if (auto* survey = dynamic_cast<tSurveyPlanView*>(this); survey && survey->Layers())
        for (tLayerNameLibIterator it(*survey->Layers()); it.More(); it.Next())
            if (tMapLayer* layer = survey->Layers()->QuastelLayer(it.ID()))
                layer->SetPortVisibility((layer->PortVisibility() & PortBit()) != 0, pane_->PortBit());
    // The bar's height is taken off before halving: with a bar of 6, a height of 606 gives two
    // panes of 300.
    split_ = (clientHeight_ - kBarHeight) / 2;
    Layout();
    return true;
}

void tNormalView::SetSplitPosition(int y)
{
    if (!pane_) return;
    // The split is the top of the bar. The inner max keeps the upper bound from falling below
    // kMinPane, since std::clamp requires ordered bounds.
    split_ = std::clamp(y, kMinPane, std::max(kMinPane, clientHeight_ - kMinPane - kBarHeight));
    Layout();
}

// The bar keeps its place when the window is resized, and the lower pane takes up the change; the
// bar moves only when the new height pushes it against a limit.
void tNormalView::SetClientSize(int width, int height)
{
    clientWidth_ = std::max(1, width);
    clientHeight_ = std::max(1, height);
    if (pane_) split_ = std::clamp(split_, kMinPane, std::max(kMinPane, clientHeight_ - kMinPane - kBarHeight));
    Layout();
}

// In client coordinates counted from 0, without the offset of the client rectangle that Draw
// receives. Empty while the view is not split.
CRect tNormalView::LowerPaneRect() const
{
    return pane_ ? CRect(0, split_ + kBarHeight, clientWidth_, clientHeight_) : CRect();
}

// Gives each pane its drawing size. While split, this view's own device height is split_ and not
// the client height, so its centre is the middle of the upper pane.
void tNormalView::Layout()
{
    if (!pane_) {
        SetDeviceSize(clientWidth_, clientHeight_);
        return;
    }
    SetDeviceSize(clientWidth_, split_);
    const CRect lower = LowerPaneRect();
    // The pane's client size is written directly so that its Draw finds the size it expects and
    // does not lay out again.
    pane_->clientWidth_ = lower.Width();
    pane_->clientHeight_ = lower.Height();
    pane_->SetDeviceSize(lower.Width(), lower.Height());
}

// Toggles the active view's split. With the lower pane active, its owner is meant, so the command
// can also close the pane it was given from.
void tNormalView::OnSplitNormalView()
{
    auto* view = dynamic_cast<tNormalView*>(ActiveView());
    if (!view) return;
    if (view->owner_) view = view->owner_;
    view->Split(!view->IsSplit());
}

// The command is enabled when the active view is a tNormalView, and checked while that view, or
// the owner of an active lower pane, is split.
void tNormalView::OnUpdateSplitNormalView(CCmdUI* ui)
{
    if (!ui) return;
    auto* view = dynamic_cast<tNormalView*>(ActiveView());
    if (view && view->owner_) view = view->owner_;
    ui->Enable(view ? TRUE : FALSE);
    ui->SetCheck(view && view->IsSplit() ? 1 : 0);
}

void tNormalView::Draw(CDC& dc, const CRect& client)
{
    // Sizes first: split_ is clamped to the new height before the rectangles below are cut from
    // it.
    if (client.Width() != clientWidth_ || client.Height() != clientHeight_) SetClientSize(client.Width(), client.Height());
    if (!pane_) {
        tArtistView::Draw(dc, client);
        return;
    }
    // The base class takes its size from the rectangle it gets, so this must be split_ high; the
    // whole client would undo the layout.
    tArtistView::Draw(dc, CRect(client.left, client.top, client.right, client.top + split_));
    const CRect bar(client.left, client.top + split_, client.right, client.top + split_ + kBarHeight);
    dc.FillSolidRect(&bar, GetSysColor(COLOR_BTNFACE));
    CRect lower = LowerPaneRect();
    // LowerPaneRect counts from 0, so it is moved to where the client really starts.
    lower.OffsetRect(client.left, client.top);
    pane_->Draw(dc, lower);
}

void tNormalView::MouseDown(POINT device, unsigned flags)
{
    if (pane_ && device.y >= split_ && device.y < split_ + kBarHeight) {
        // The bar's top follows the mouse; the limits hold the bar, not the pointer.
        tracking_ = true;
        // How far below the bar's top it was gripped. With the bar at 200 and a press at 203 this
        // is 3, and moving to 250 asks for a bar at 247, so the bar does not jump at the first
        // move.
        grab_ = device.y - split_;
        splitter_.BeginTrack(split_);
        return;
    }
    if (pane_ && device.y >= split_ + kBarHeight) {
        // Remembers who got the press: moves and the release then go to the lower pane even when
        // the pointer leaves it, so its tool sees a whole drag, possibly with coordinates outside
        // the pane.
        lowerHasMouse_ = true;
        SetActiveView(pane_.get());
        // The pane counts from its own top, so the upper pane and the bar are taken off y.
        pane_->MouseDown(POINT{device.x, device.y - split_ - kBarHeight}, flags);
        return;
    }
    lowerHasMouse_ = false;
    // Between two panes a click chooses the active one. A view that is not split leaves the active
    // view as it is.
    if (pane_ || owner_) SetActiveView(this);
    tArtistView::MouseDown(device, flags);
}

void tNormalView::MouseMove(POINT device, unsigned flags)
{
    if (tracking_) {
        splitter_.Track(device.y - grab_);
        return;
    }
    if (pane_ && lowerHasMouse_) {
        pane_->MouseMove(POINT{device.x, device.y - split_ - kBarHeight}, flags);
        return;
    }
    tArtistView::MouseMove(device, flags);
}

void tNormalView::MouseUp(POINT device, unsigned flags)
{
    if (tracking_) {
        tracking_ = false;
        splitter_.FinishTrack(device.y - grab_);
        return;
    }
    if (pane_ && lowerHasMouse_) {
        // Cleared before the release is passed on, so the capture is already over while the pane's
        // tool handles it.
        lowerHasMouse_ = false;
        pane_->MouseUp(POINT{device.x, device.y - split_ - kBarHeight}, flags);
        return;
    }
    tArtistView::MouseUp(device, flags);
}

// The sizing cursor shows during a drag of the bar; otherwise the tool decides, or the arrow
// without a tool.
int tNormalView::CursorId() const
{
    if (tracking_) return tDorxMouseTool::kCursorSizeNS;
    return tArtistView::CursorId();
}

// ---- tSurveyPlanView

tSurveyPlanView::tSurveyPlanView(tDorxQuastelDrawing* model, tLayerNameLib* layers) : tNormalView(model), layers_(layers)
{
    // Without a layer library there is nothing to set. Otherwise each layer is made visible in
    // this view's slot, which the base constructor has already taken; this overwrites what an
    // earlier holder of the slot had set.
    if (!layers_) return;
    for (tLayerNameLibIterator it(*layers_); it.More(); it.Next())
        if (tMapLayer* layer = layers_->QuastelLayer(it.ID())) layer->SetPortVisibility(true, PortBit());
}

tSurveyPlanView::~tSurveyPlanView() = default;

// The zoom, pan and resize methods call this once their new state is in place, so the event goes
// out with the view already consistent. Without a client the event is dropped.
void tSurveyPlanView::PostZoom()
{
    tNormalView::PostZoom();
    if (KodrinClient* client = tDesktop::Client()) {
        tSystemEvent event;
        event.code = 13;
        client->PublishSystemEvent(&event);
    }
}

// Changes the bit of this view's slot only, so views with other slots keep their layers. Each
// changed layer is also handed to the model again.
void tSurveyPlanView::AllLayersVisible(bool visible)
{
    if (!layers_) return;
    for (tLayerNameLibIterator it(*layers_); it.More(); it.Next())
        if (tMapLayer* layer = layers_->QuastelLayer(it.ID())) {
            layer->SetPortVisibility(visible, PortBit());
            if (Model()) Model()->SetLayer(it.ID(), layer);
        }
}

// Selectability belongs to the layer and not to a slot, so this reaches all views that use the
// layer.
void tSurveyPlanView::AllLayersSelectable(bool selectable)
{
    if (!layers_) return;
    for (tLayerNameLibIterator it(*layers_); it.More(); it.Next())
        if (tMapLayer* layer = layers_->QuastelLayer(it.ID())) layer->Selectable(selectable);
}

namespace {

// False, with out untouched, for a missing or empty value and for one with anything after the
// number: "12" is read, "12x" is not. A number too large comes back as the limit of long long, so
// callers check the range.
bool planReadInt(const std::string& file, const std::string& section, const char* key, long long& out)
{
    char buf[64] = {};
    const DWORD n = GetPrivateProfileString(section.c_str(), key, "", buf, sizeof buf, file.c_str());
    if (n == 0) return false;
    char* end = nullptr;
    const long long v = std::strtoll(buf, &end, 10);
    if (end == buf || *end != '\0') return false;
    out = v;
    return true;
}

// As planReadInt, for reals. Infinity and NaN are refused too, and with them numbers too large for
// a double.
bool planReadReal(const std::string& file, const std::string& section, const char* key, double& out)
{
    char buf[64] = {};
    const DWORD n = GetPrivateProfileString(section.c_str(), key, "", buf, sizeof buf, file.c_str());
    if (n == 0) return false;
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    if (end == buf || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Reads a 0-or-1 flag.
void planReadFlag(const std::string& file, const std::string& section, const std::string& key, std::int32_t& flag)
{
    long long v = 0;
    if (planReadInt(file, section, key.c_str(), v) && (v == 0 || v == 1)) flag = static_cast<std::int32_t>(v);
}

// The keys of the filter settings: the three mode flags, then the fifteen show flags.
std::string planModeKey(int i) { return "Mode " + std::to_string(i + 1); }
// The keys count from 1 and the arrays from 0: index 14 is "Show 15". Loading and saving both
// build their keys here.
std::string planShowKey(int i) { return "Show " + std::to_string(i + 1); }

} // namespace

// Each value stands alone: one that is missing or out of range keeps what the options held, and
// the others are still read. Answers whether the options differ afterwards, not whether anything
// was found.
bool LoadViewOptions(const std::string& file, const std::string& section, tViewOptions& options)
{
    tViewOptions o = options;
    long long v = 0;
    if (planReadInt(file, section, "Background", v) && v >= 0 && v <= 0xFFFFFF) o.background = static_cast<std::uint32_t>(v);
    if (planReadInt(file, section, "Foreground", v) && v >= 0 && v <= 0xFFFFFF) o.foreground = static_cast<std::uint32_t>(v);
    if (planReadInt(file, section, "Point Size", v) && v >= 1 && v <= 64) o.pointSize = static_cast<int>(v);
    if (planReadInt(file, section, "Show Text", v) && (v == 0 || v == 1)) o.showText = v == 1;
    const bool changed = !(o == options);
    options = o;
    return changed;
}

bool tSurveyPlanView::LoadViewOptions(const std::string& file, const std::string& section)
{
    tViewOptions o = Options();
    ::LoadViewOptions(file, section, o);
    // Read into copies, so the old options and settings are still there to be compared before they
    // are replaced.
    tViewOptionsSettings s = settings_;
    for (int i = 0; i < 3; ++i) planReadFlag(file, section, planModeKey(i), s.mode[i]);
    for (int i = 0; i < 15; ++i) planReadFlag(file, section, planShowKey(i), s.show[i]);
    planReadFlag(file, section, "Time Window", s.timeWindowOn);
    planReadReal(file, section, "Window Start", s.windowStart);
    planReadReal(file, section, "Window End", s.windowEnd);
    planReadFlag(file, section, "Timeline Link", s.timelineLink);
    planReadFlag(file, section, "Timeline Link Mirror", s.timelineLinkMirror);
    char name[256] = {};
    // A default that tells a missing key from an empty value: a missing key keeps the present
    // name, while a stored empty name clears it.
    const char kMissing[] = "\x01";
    GetPrivateProfileString(section.c_str(), "Selection Set", kMissing, name, sizeof name, file.c_str());
    if (std::string(name) != kMissing) s.selectionSetName = name;
    planReadFlag(file, section, "Selection Set Filter", s.selectionSetFilterOn);
    const bool changed = !(o == Options()) || !(s == settings_);
    SetOptions(o);
    settings_ = s;
    return changed;
}

// Writes the keys that LoadViewOptions reads. It stops at the first write that fails, and what was
// written before remains in the file.
bool tSurveyPlanView::SaveViewOptions(const std::string& file, const std::string& section) const
{
    const tViewOptions& o = Options();
    const std::pair<const char*, long long> values[] = {{"Background", o.background},
                                                        {"Foreground", o.foreground},
                                                        {"Point Size", o.pointSize},
                                                        {"Show Text", o.showText ? 1 : 0}};
    for (const auto& [key, value] : values)
        if (!WritePrivateProfileString(section.c_str(), key, std::to_string(value).c_str(), file.c_str())) return false;
    std::vector<std::pair<std::string, std::string>> more;
    for (int i = 0; i < 3; ++i) more.emplace_back(planModeKey(i), std::to_string(settings_.mode[i]));
    for (int i = 0; i < 15; ++i) more.emplace_back(planShowKey(i), std::to_string(settings_.show[i]));
    char real[64];
    more.emplace_back("Time Window", std::to_string(settings_.timeWindowOn));
    // Seventeen significant digits bring the same double back when it is read.
    std::snprintf(real, sizeof real, "%.17g", settings_.windowStart);
    more.emplace_back("Window Start", real);
    std::snprintf(real, sizeof real, "%.17g", settings_.windowEnd);
    more.emplace_back("Window End", real);
    more.emplace_back("Timeline Link", std::to_string(settings_.timelineLink));
    more.emplace_back("Timeline Link Mirror", std::to_string(settings_.timelineLinkMirror));
    more.emplace_back("Selection Set", settings_.selectionSetName);
    more.emplace_back("Selection Set Filter", std::to_string(settings_.selectionSetFilterOn));
    for (const auto& [key, value] : more)
        if (!WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file.c_str())) return false;
    return true;
}

// ---- picks

namespace plan_picks {

// Only a known layer can forbid selection; without a model or with an unknown layer the entity
// counts as selectable.
bool LayerSelectable(const tSurveyPlanView& view, const tQuastelEntity& entity)
{
    const tMapLayer* layer = view.Model() ? view.Model()->Layer(entity.layer) : nullptr;
    return !layer || layer->Selectable();
}

bool PointRecord(const tSurveyPlanView& view, const tQuastelEntity& entity)
{
    return entity.kind == tQuastelEntity::Point && entity.recordID != 0 && LayerSelectable(view, entity);
}

// Whether the point has a row in the Point Obs table.
bool HasPointObs(long pointID)
{
    tAccessContext* c = tAccessContext::Current();
    // Without a context, connection, table number or definition the answer is false, the same as
    // for a point without a row.
    const long table = tQuastelTables::Current().pointObs;
    const tSurveyPacketDefn* d = c && c->Connection() && table ? c->Definition(table) : nullptr;
    // The query uses field 1, the second one, so at least two fields are needed.
    if (!d || d->FieldCount() < 2 || d->TableName().IsEmpty()) return false;
    // The names come from the schema; the point is bound.
    ado::Statement rows(c->Connection(), "SELECT 1 FROM [" + d->TableName().str() + "] WHERE [" + d->FieldName(1).str() +
                                             "] = ? LIMIT 1");
    rows.BindInt(0, pointID);
    return rows.Step();
}

// Projects p on the line through a and b and clamps t to the segment. For p (5, 3), a (0, 0) and b
// (4, 0), t is 20 / 16 = 1.25, clamped to 1, so the distance is to b: about 3.16. With a equal to
// b, t stays 0, which avoids dividing by zero.
double SegmentDistance(CoreQuastel::C2DCoord p, CoreQuastel::C2DCoord a, CoreQuastel::C2DCoord b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The distance from the click to the entity when the entity comes within the square; negative
// when it does not.
double Hit(const tQuastelEntity& e, CoreQuastel::C2DCoord click, const CoreQuastel::CRectExtent& square)
{
    std::vector<CoreQuastel::C2DCoord> points;
    switch (e.kind) {
    case tQuastelEntity::Point:
    case tQuastelEntity::Text:
        // Needs at least one coordinate, which Select checks before it calls.
        return square.Contains(e.coords[0].x, e.coords[0].y) ? std::hypot(e.coords[0].x - click.x, e.coords[0].y - click.y) : -1;
    case tQuastelEntity::Arc:
        points = tQuastelArcBase(e).Points(tTolvarClipping::kArcStep);
        break;
    case tQuastelEntity::Bezier:
        points = BezierPoints(e.coords, tTolvarClipping::kCurveSteps);
        break;
    default:
        points = e.coords;
        break;
    }
    if (points.empty()) return -1;
    // Negative stands for no hit yet, since a distance cannot be negative.
    double nearest = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        // The last point is paired with itself, so an entity of one point is still tested, as a
        // segment without length.
        const CoreQuastel::C2DCoord a = points[i], b = points[i + 1 < points.size() ? i + 1 : i];
        CoreQuastel::C2DCoord p, q;
        // The clipping decides only whether the segment meets the square; the distance is then
        // measured to the whole segment.
        if (!tTolvarClipping::ClipWorldLine(square, a, b, 0, p, q)) continue;
        const double d = SegmentDistance(click, a, b);
        if (nearest < 0 || d < nearest) nearest = d;
    }
    return nearest;
}

} // namespace plan_picks

bool AcceptSelectableEntities(const tSurveyPlanView& view, const tQuastelEntity& entity)
{
    return entity.recordID != 0 && plan_picks::LayerSelectable(view, entity);
}

bool AcceptSelectablePointEntities(const tSurveyPlanView& view, const tQuastelEntity& entity)
{
    return plan_picks::PointRecord(view, entity);
}

bool AcceptSelectableGPSPointEntities(const tSurveyPlanView& view, const tQuastelEntity& entity)
{
    // The cheap tests come first, so the table is queried for selectable point records only.
    return plan_picks::PointRecord(view, entity) && plan_picks::HasPointObs(entity.recordID);
}

bool AcceptSelectableNonGPSPointEntities(const tSurveyPlanView& view, const tQuastelEntity& entity)
{
    return plan_picks::PointRecord(view, entity) && !plan_picks::HasPointObs(entity.recordID);
}

// Appends the hits nearest first and answers how many were added; what the list already held stays
// in front.
int tSurveyPlanView::Select(POINT pixel, tQuastelEntityList& list, tEntityAcceptFilter accept) const
{
    const tDorxQuastelDrawing* model = Model();
    if (!model) return 0;
    const CoreQuastel::C2DCoord click = WorldCoord(pixel);
    // The pick square is given in pixels and converted here, so it looks the same on screen at
    // every scale.
    const double half = tDorxMouseTool::kPickHalfWidth * MetresPerPixel();
    const CoreQuastel::CRectExtent square(click.x - half, click.y - half, click.x + half, click.y + half);
    const std::uint16_t bit = PortBit();
    std::vector<std::pair<double, std::int32_t>> hits;
    for (tQuastelModelIterator it(*model); it.More(); it.Next()) {
        const tQuastelEntity& e = it.Entity();
        if (!(e.flags & tQuastelEntity::Live) || e.coords.empty()) continue;
        if (const tMapLayer* layer = model->Layer(e.layer); layer && (!(layer->PortVisibility() & bit) || !layer->Selectable()))
            continue;
        const double d = plan_picks::Hit(e, click, square);
        // The accept filter comes last because it may run a database query; entities the click
        // missed do not reach it.
        if (d < 0 || (accept && !accept(*this, e))) continue;
        hits.emplace_back(d, e.id);
    }
    // A stable sort keeps entities at equal distance in the model's order, so the same click gives
    // the same result.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& hit : hits) list.push_back(hit.second);
    return static_cast<int>(hits.size());
}

// Takes what lies wholly inside: points and texts by their position, other kinds when each stored
// coordinate is in the box, so a line that merely crosses it is left out. The list is appended to
// in the model's order.
int tSurveyPlanView::SelectInside(const CRect& pixels, tQuastelEntityList& list, tEntityAcceptFilter accept) const
{
    const tDorxQuastelDrawing* model = Model();
    if (!model) return 0;
    const CoreQuastel::CRectExtent box = TransformRect(pixels);
    const std::uint16_t bit = PortBit();
    int found = 0;
    for (tQuastelModelIterator it(*model); it.More(); it.Next()) {
        const tQuastelEntity& e = it.Entity();
        if (!(e.flags & tQuastelEntity::Live) || e.coords.empty()) continue;
        if (const tMapLayer* layer = model->Layer(e.layer); layer && (!(layer->PortVisibility() & bit) || !layer->Selectable()))
            continue;
        bool inside = true;
        if (e.kind == tQuastelEntity::Point || e.kind == tQuastelEntity::Text)
            inside = box.Contains(e.coords[0].x, e.coords[0].y);
        else
            for (const auto& c : e.coords) inside = inside && box.Contains(c.x, c.y);
        if (!inside || (accept && !accept(*this, e))) continue;
        list.push_back(e.id);
        ++found;
    }
    return found;
}

void tSurveyPlanView::DrawHighlights(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver)
{
    // Reset before the early returns, so the count is 0 when nothing is highlighted.
    highlighted_ = 0;
    KodrinClient* client = tDesktop::Client();
    const tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    if (!selection || selection->IsEmpty() || !Model()) return;
    // The same record through another view of its table is the same record.
    std::set<std::pair<int, long>> records;
    // Remembers the table type for each view number, so the handle is asked once per view and not
    // once per entity.
    std::map<long, int> typeOfView;
    auto typeOf = [&typeOfView](long view) {
        auto it = typeOfView.find(view);
        if (it == typeOfView.end()) it = typeOfView.emplace(view, static_cast<int>(tRecordHandle(view, 0).TableType())).first;
        return it->second;
    };
    for (int i = 0; i < selection->GetSize(); ++i) {
        const tRecordHandle h = selection->GetAt(i);
        records.emplace(typeOf(h.viewID), static_cast<long>(h.recordID));
    }
    const CoreQuastel::tTransform& toDevice = port.Projection()->WorldToDevice();
    const CoreQuastel::CRectExtent& clip = port.Projection()->ClipWindow();
    driver.SetColour(planColour(kHighlightColour));
    driver.SetLineStyle(CoreQuastel::tGraphicDriver::StyleSolid);
    // Half the side of the square around a point. It grows with the point so as to stay outside
    // it: size 10 gives 7, and sizes up to 3 give the least, 3.
    const int ring = std::max(3, Options().pointSize / 2 + 2);
    for (tQuastelModelIterator it(*Model()); it.More(); it.Next()) {
        const tQuastelEntity& e = it.Entity();
        if (!(e.flags & 1u) || e.coords.empty() || e.recordID == 0) continue;
        // The set is keyed by table type and record number, the same pair built from the selection
        // above, so an entity matches even when it was selected through another view of the table.
        if (!records.count({typeOf(static_cast<long>(e.tableID)), static_cast<long>(e.recordID)})) continue;
        if (const tMapLayer* layer = Model()->Layer(e.layer); layer && !DrawsInPort(e.flags, *layer, &port)) continue;
        if (!Shows(e)) continue;
        if (e.kind == tQuastelEntity::Point || e.kind == tQuastelEntity::Text) {
            const CoreQuastel::C2DCoord d = toDevice.Apply2D(e.coords[0].x, e.coords[0].y);
            POINT p;
            if (!clip.Contains(d.x, d.y) || !CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9)) continue;
            driver.SetPenWidth(2);
            driver.MoveTo(p.x - ring, p.y - ring);
            driver.LineTo(p.x + ring, p.y - ring);
            driver.LineTo(p.x + ring, p.y + ring);
            driver.LineTo(p.x - ring, p.y + ring);
            // Back to the first corner, which closes the square.
            driver.LineTo(p.x - ring, p.y - ring);
            ++highlighted_;
            continue;
        }
        std::vector<CoreQuastel::C2DCoord> points;
        if (e.kind == tQuastelEntity::Arc)
            points = tQuastelArcBase(e).Points(std::numbers::pi / 90);
        else if (e.kind == tQuastelEntity::Bezier)
            points = BezierPoints(e.coords, 16);
        else
            points = e.coords;
        if (points.empty()) continue;
        driver.SetPenWidth(3);
        port.MoveTo(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) port.LineTo(points[i].x, points[i].y);
        ++highlighted_;
    }
    // The same driver goes on to draw the top-most items, so the wide pen must not be left set.
    driver.SetPenWidth(0);
}

// Looks the numbers up in tDorxQuastelDrawing::TheModel, so the list must come from a view of that
// model. Unknown numbers and entities without a record are skipped. The set is added to, not
// emptied, and the result counts the calls to Append.
int EntityListToSelectionSet(std::uint16_t, const tQuastelEntityList& list, tSelectionSet& set)
{
    const tDorxQuastelDrawing* model = tDorxQuastelDrawing::TheModel();
    if (!model) return 0;
    int appended = 0;
    for (std::int32_t id : list) {
        const tQuastelEntity* e = model->FindEntity(id);
        if (!e || e->recordID == 0) continue;
        set.Append(static_cast<long>(e->tableID), static_cast<long>(e->recordID));
        ++appended;
    }
    return appended;
}
