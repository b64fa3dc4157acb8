/*
 * Holds the entities of a plan drawing in one vector and finds them through two look-ups, by
 * entity id to place and by record to entity id. Adding, replacing and removing keep the vector
 * and both look-ups in step, so a place is only good until the next removal. Ports sit in numbered
 * slots, and a layer's visibility mask has one bit for each slot, which ties layers to ports
 * through the model. Arcs and Bezier chains are turned into points here, and a symbol tool, once
 * attached to a port, draws a pattern or a dot at a world point.
 */
#include "base/graphics/tDorxQuastelDrawing.h"

#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tColour.h"
#include "base/graphics/tGlyph.h"
#include "base/graphics/tPrefault.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

tDorxQuastelDrawing* gTheModel = nullptr;

}  // namespace

tDorxQuastelDrawing* tDorxQuastelDrawing::TheModel() { return gTheModel; }

void tDorxQuastelDrawing::SetTheModel(tDorxQuastelDrawing* model) { gTheModel = model; }

tDorxQuastelDrawing::~tDorxQuastelDrawing()
{
    // Only the model that is current clears the pointer, so destroying another model leaves
    // TheModel() as it was.
    if (gTheModel == this) gTheModel = nullptr;
}

std::int32_t tDorxQuastelDrawing::AddEntity(tQuastelEntity&& entity)
{
    entities_.push_back(std::move(entity));
    return Enter(static_cast<std::uint32_t>(entities_.size() - 1));
}

std::int32_t tDorxQuastelDrawing::Enter(std::uint32_t place)
{
    tQuastelEntity& entity = entities_[place];
    // The entity's own id when it is free, else the first free one from nextID_ on: each id
    // tried is looked up and taken in one walk of the index.
    std::int32_t id = entity.id;
    std::pair<std::uint32_t*, bool> slot{nullptr, false};
    // An id of 0 or below is not tried. Emplace answers false in its second part when the id is
    // taken, and the search below then runs.
    if (id > 0) slot = index_.Emplace(id);
    if (!slot.second)
        for (id = nextID_; !(slot = index_.Emplace(id)).second; ++id) {
        }
    *slot.first = place;
    // nextID_ never goes down, so the search starts past every id entered so far. With nextID_ at
    // 5, an entity bringing id 9 keeps it and nextID_ becomes 10; a second entity with id 9 then
    // gets 10.
    nextID_ = std::max(nextID_, id + 1);
    // When two entities name the same record, the one entered last is the one found by it.
    if (entity.recordID != 0) records_(entity.tableID, entity.recordID) = id;
    entity.id = id;
    return id;
}

void tDorxQuastelDrawing::Reserve(size_t entities)
{
    const std::size_t before = entities_.capacity();
    // reserve takes a total, so the present size is added: 50 entities and room for 100 more ask
    // for 150. Growing moves the entities, and pointers from FindEntity are then no longer good.
    entities_.reserve(entities_.size() + entities);
    // The room of a large model is filled entity after entity on its load.
    if (entities_.capacity() != before) PrefaultRoom(entities_);
    index_.reserve(index_.size() + entities);
}

void tDorxQuastelDrawing::ReserveRecords(std::int32_t tableID, size_t records) { records_.reserve(tableID, records); }

bool tDorxQuastelDrawing::ReplaceEntity(tQuastelEntity entity)
{
    const std::uint32_t* found = index_.find(entity.id);
    if (!found) return false;
    tQuastelEntity& at = entities_[*found];
    // An entity drawn anew for its own record (a record edited) keeps its entry in the look-up by
    // record: taking the entry out and putting it back would shift the run of entries after it,
    // and records whose ids follow one another fill one long run.
    const bool sameRecord = at.recordID == entity.recordID && at.tableID == entity.tableID;
    if (at.recordID != 0 && !sameRecord) {
        const std::int32_t* drawn = records_.find(at.tableID, at.recordID);
        // The record's entry is dropped only while it still names this entity; another entity may
        // have taken the record over since.
        if (drawn && *drawn == at.id) records_.erase(at.tableID, at.recordID);
    }
    if (entity.recordID != 0) records_(entity.tableID, entity.recordID) = entity.id;
    // The move comes last because the steps above still read the old record handle from this
    // place. The place itself does not change, so index_ needs no update.
    at = std::move(entity);
    return true;
}

bool tDorxQuastelDrawing::RemoveEntity(std::int32_t id)
{
    const std::uint32_t* found = index_.find(id);
    if (!found) return false;
    // The place is copied out before the erase, since `found` points into the index being changed.
    const size_t at = *found;
    index_.erase(id);
    if (const tQuastelEntity& gone = entities_[at]; gone.recordID != 0) {
        const std::int32_t* drawn = records_.find(gone.tableID, gone.recordID);
        if (drawn && *drawn == id) records_.erase(gone.tableID, gone.recordID);
    }
    // The last entity fills the gap, so removal moves one entity at most. With five entities,
    // removing place 1 moves the one at place 4 there and points its id at 1. When the removed one
    // is itself last, this is skipped: it would be moved onto itself and its id entered again.
    if (at + 1 != entities_.size()) {
        entities_[at] = std::move(entities_.back());
        index_[entities_[at].id] = static_cast<std::uint32_t>(at);
    }
    entities_.pop_back();
    return true;
}

void tDorxQuastelDrawing::Clear()
{
    // Clear leaves nextID_, the layers and the ports alone, so ids given out afterwards go on from
    // the earlier ones.
    ++filling_;
    entities_.clear();
    index_.clear();
    records_.clear();
}

const tQuastelEntity* tDorxQuastelDrawing::FindEntity(std::int32_t id) const
{
    const std::uint32_t* found = index_.find(id);
    return found ? &entities_[*found] : nullptr;
}

tQuastelEntity* tDorxQuastelDrawing::FindEntity(std::int32_t id)
{
    const std::uint32_t* found = index_.find(id);
    return found ? &entities_[*found] : nullptr;
}

tQuastelEntity* tDorxQuastelDrawing::FindEntity(long tableID, long recordID)
{
    return const_cast<tQuastelEntity*>(std::as_const(*this).FindEntity(tableID, recordID));
}

std::int32_t tDorxQuastelDrawing::LayerID(std::int32_t id) const
{
    const tQuastelEntity* e = FindEntity(id);
    return e ? e->layer : 0;
}

std::int32_t tDorxQuastelDrawing::LineStyleID(std::int32_t id) const
{
    const tQuastelEntity* e = FindEntity(id);
    // Points and texts keep another sort of style in the same field, so 0 is answered for them.
    if (!e || e->kind == tQuastelEntity::Point || e->kind == tQuastelEntity::Text) return 0;
    return e->style;
}

std::int32_t tDorxQuastelDrawing::PointStyleID(std::int32_t id, int node) const
{
    const tQuastelEntity* e = FindEntity(id);
    // Texts are turned away before `nodes` is read, because their rotation shares that storage.
    if (!e || e->kind == tQuastelEntity::Text) return 0;
    if (e->kind == tQuastelEntity::Point) return e->style;
    if (node < 0 || node > 1 || e->nodes[node] == 0) return 0;
    // An end point is held as a record id, not an entity id, so it is looked up through the record
    // index together with the table in nodeTable.
    const tQuastelEntity* point = FindEntity(static_cast<long>(e->nodeTable), static_cast<long>(e->nodes[node]));
    return point && point->kind == tQuastelEntity::Point ? point->style : 0;
}

CoreQuastel::CRectExtent tDorxQuastelDrawing::BoundingBox() const
{
    CoreQuastel::CRectExtent box;
    for (const tQuastelEntity& e : entities_) {
        if (!(e.flags & 1u)) continue;
        // The stored coordinates are taken as they are: an arc adds its start, end and centre, and
        // a Bezier curve its control points, not the line that is drawn.
        for (const CoreQuastel::C2DCoord& c : e.coords) box.Include(c.x, c.y);
    }
    return box;
}

void tDorxQuastelDrawing::SetLayer(std::int32_t id, tMapLayer* layer)
{
    if (layer)
        layers_[id] = layer;
    else
        layers_.erase(id);
}

tMapLayer* tDorxQuastelDrawing::Layer(std::int32_t id) const
{
    const auto found = layers_.find(id);
    return found == layers_.end() ? nullptr : found->second;
}

bool tDorxQuastelDrawing::SetPort(int slot, CoreQuastel::t3DGraphicPort* port)
{
    if (slot < 0 || slot >= kPortSlots) return false;
    ports_[static_cast<size_t>(slot)] = port;
    return true;
}

bool tDorxQuastelDrawing::FindPort(const CoreQuastel::t3DGraphicPort* port, int& index) const
{
    for (int i = 0; i < kPortSlots; ++i) {
        // The null test keeps an empty slot from matching a null port.
        if (port && ports_[static_cast<size_t>(i)] == port) {
            index = i;
            return true;
        }
    }
    index = kPortSlots;
    return false;
}

std::uint16_t tDorxQuastelDrawing::PortMask(const CoreQuastel::t3DGraphicPort* port) const
{
    int index;
    // Slot 0 gives 0x0001 and slot 15 gives 0x8000, so the sixteen slots just fill the mask.
    return FindPort(port, index) ? static_cast<std::uint16_t>(1u << index) : 0;
}

void tDorxQuastelDrawing::LockForDrawing()
{
    // The count goes up before the mutex is taken, so a thread still waiting for the lock is
    // counted in DrawingDepth.
    depth_.fetch_add(1);
    lock_.lock();
    drawing_ = true;
}

void tDorxQuastelDrawing::UnlockForDrawing()
{
    depth_.fetch_sub(1);
    // Cleared while the mutex is still held, so that it cannot overwrite the true set by the next
    // thread to lock.
    drawing_ = false;
    lock_.unlock();
}

void tMapLayer::SetPortVisibility(bool visible, std::uint16_t bits)
{
    // Clearing bits 0x0004 from 0xFFFF leaves 0xFFFB. The bits belong to slots, so a port put in a
    // slot takes on the visibility already set for it.
    mask_ = static_cast<std::uint16_t>(visible ? mask_ | bits : mask_ & ~bits);
}

void tMapLayer::SetVisibleInPort(bool visible, const CoreQuastel::t3DGraphicPort* port)
{
    if (!port) {
        SetPortVisibility(visible, 0xFFFF);
        return;
    }
    // A port in no slot, or a layer without a model, gives no bits, and the mask stays as it is.
    SetPortVisibility(visible, model_ ? model_->PortMask(port) : 0);
}

bool tMapLayer::IsVisibleInPort(const CoreQuastel::t3DGraphicPort* port) const
{
    return model_ && (mask_ & model_->PortMask(port)) != 0;
}

bool DrawsInPort(std::uint32_t entityFlags, const tMapLayer& layer, const CoreQuastel::t3DGraphicPort* port)
{
    return (entityFlags & 1u) != 0 && layer.IsVisibleInPort(port);
}

void tQuastelPatternVectorSymbolTool::Attach(CoreQuastel::t3DGraphicPort* port, int mode)
{
    // The driver's colour is set once here and not again in Draw, so a colour set on the driver in
    // between is the one drawn with.
    port_ = port;
    mode_ = mode;
    if (port && port->Driver()) {
        CoreQuastel::tGraphicDriver& driver = *port->Driver();
        if (mode == 1 || mode == 3) {
            const COLORREF bk = driver.BackgroundColour();
            driver.SetColour(CoreQuastel::tColour(GetRValue(bk), GetGValue(bk), GetBValue(bk)));
        } else if (mode == 2) {
            driver.SetColour(CoreQuastel::tColour(CoreQuastel::tColour::System, 0));
        }
    }
    attached_ = true;
}

void tQuastelPatternVectorSymbolTool::SetIntOption(std::int32_t value)
{
    intOption_ = value;
    options_ |= IntOption;
}

void tQuastelPatternVectorSymbolTool::SetSymbolSize(double metres)
{
    size_ = metres;
    // The bit tells a size that was set from the initial 0. Attach does not clear it, so the size
    // holds for later ports too.
    options_ |= SizeOption;
}

void tQuastelPatternVectorSymbolTool::SetRotation(double radians)
{
    rotation_ = radians;
    options_ |= RotationOption;
}

bool tQuastelPatternVectorSymbolTool::Draw(CoreQuastel::C2DCoord at, double scale) const
{
    if (!attached_ || !port_ || !port_->Driver()) return false;
    CoreQuastel::tGraphicDriver& driver = *port_->Driver();
    // Without a set size, a scale of 1000 gives a dot 0.5 world metres across.
    const double diameter = (options_ & SizeOption) ? size_ : UnitDotSize * scale;
    const double rotation = (options_ & RotationOption) ? rotation_ : 0.0;
    // A pattern without strokes is treated like none and falls through to the dot.
    if (pattern_ && !pattern_->strokes.empty()) return pattern_->DrawSymbol(*port_, driver, at, diameter, rotation) > 0;
    // No symbol: a round dot of the size, at least one pixel.
    const CoreQuastel::tTransform& toDevice = port_->Projection()->WorldToDevice();
    const CoreQuastel::C2DCoord d = toDevice.Apply2D(at.x, at.y);
    const CoreQuastel::C2DCoord e = toDevice.Apply2D(at.x + 1, at.y);
    // The device length of a step of one metre east; taking the length keeps it right when the
    // view is turned.
    const double pixelsPerMetre = std::hypot(e.x - d.x, e.y - d.y);
    const CoreQuastel::CRectExtent& clip = port_->Projection()->ClipWindow();
    POINT p;
    // The clip test looks at the centre alone: a dot centred outside the window is not drawn, even
    // if its edge would reach in.
    if (!clip.Contains(d.x, d.y) || !CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9)) return false;
    const double radius = diameter / 2 * pixelsPerMetre;
    // At 2 pixels per metre a dot of 0.5 metres has a radius of 0.5 pixels and becomes a single
    // pixel.
    if (!std::isfinite(radius) || radius < 1) {
        driver.SetPixel(p.x, p.y);
        return true;
    }
    const CoreQuastel::tColour fill = driver.FillColour();
    driver.SetFillColour(driver.Colour());
    // The radius is capped at 10000 before the cast, so it always fits an int.
    driver.Circle(p.x, p.y, static_cast<int>(std::min(radius, 1e4)), true);
    driver.SetFillColour(fill);
    return true;
}

tQuastelArcBase::tQuastelArcBase(const tQuastelEntity& entity)
{
    if (entity.kind != tQuastelEntity::Arc || entity.coords.size() < 3) return;
    const CoreQuastel::C2DCoord& a = entity.coords[0];
    const CoreQuastel::C2DCoord& b = entity.coords[1];
    centre_ = entity.coords[2];
    clockwise_ = (entity.flags & tQuastelEntity::ClockwiseArc) != 0;
    // The radius comes from the start point alone; the end point gives only an angle, so an end
    // off the circle is drawn where its direction meets it.
    radius_ = std::hypot(a.x - centre_.x, a.y - centre_.y);
    start_ = std::atan2(a.y - centre_.y, a.x - centre_.x);
    end_ = std::atan2(b.y - centre_.y, b.x - centre_.x);
    valid_ = std::isfinite(radius_) && radius_ > 0 && std::isfinite(start_) && std::isfinite(end_);
}

double tQuastelArcBase::Sweep() const
{
    constexpr double kTurn = 2 * std::numbers::pi;
    // The plain difference can have the wrong sign for the direction, and whole turns correct it.
    // From 170 to -170 degrees it is -340: counter-clockwise that becomes 20, clockwise it stays
    // -340. Equal angles give 360 or -360.
    double sweep = end_ - start_;
    if (clockwise_) {
        while (sweep >= 0) sweep -= kTurn;
    } else {
        while (sweep <= 0) sweep += kTurn;
    }
    return sweep;
}

std::vector<CoreQuastel::C2DCoord> tQuastelArcBase::Points(double maxStep) const
{
    std::vector<CoreQuastel::C2DCoord> points;
    if (!valid_) return points;
    // A step that is unusable falls back to 5 degrees.
    if (!std::isfinite(maxStep) || maxStep <= 0) maxStep = std::numbers::pi / 36;
    const double sweep = Sweep();
    // Rounding up keeps each step within maxStep: a sweep of 1 radian at 0.3 makes 4 steps of 0.25
    // and 5 points. The floor of 0.001 radians bounds the number of points.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / std::max(maxStep, 1e-3))));
    for (int i = 0; i <= steps; ++i) {
        const double angle = start_ + sweep * i / steps;
        points.push_back({centre_.x + radius_ * std::cos(angle), centre_.y + radius_ * std::sin(angle)});
    }
    return points;
}

std::vector<CoreQuastel::C2DCoord> BezierPoints(const std::vector<CoreQuastel::C2DCoord>& control, int steps)
{
    // Four control points make one piece and seven make two; five make no chain and come back
    // unchanged.
    if (control.size() < 4 || (control.size() - 1) % 3 != 0 || steps < 1) return control;
    std::vector<CoreQuastel::C2DCoord> points{control[0]};
    for (size_t at = 0; at + 3 < control.size(); at += 3) {
        CoreQuastel::C2DCoord form[4];
        BezierForm(&control[at], form);
        // Starts at 1 because the start of a piece is the end of the one before, already in the
        // list. Seven control points at 10 steps give 21 points.
        for (int i = 1; i <= steps; ++i) points.push_back(BezierCurve(form, static_cast<double>(i) / steps));
    }
    return points;
}
