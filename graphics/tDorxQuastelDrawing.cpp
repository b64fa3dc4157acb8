#include "graphics/tDorxQuastelDrawing.h"

#include "graphics/t3DGraphicPort.h"
#include "graphics/tColour.h"

#include <algorithm>

namespace {

tDorxQuastelDrawing* gTheModel = nullptr;

}  // namespace

tDorxQuastelDrawing* tDorxQuastelDrawing::TheModel() { return gTheModel; }

void tDorxQuastelDrawing::SetTheModel(tDorxQuastelDrawing* model) { gTheModel = model; }

tDorxQuastelDrawing::~tDorxQuastelDrawing()
{
    if (gTheModel == this) gTheModel = nullptr;
}

std::int32_t tDorxQuastelDrawing::AddEntity(tQuastelEntity entity)
{
    if (entity.id <= 0 || index_.count(entity.id)) entity.id = nextID_;
    while (index_.count(entity.id)) ++entity.id;
    nextID_ = std::max(nextID_, entity.id + 1);
    index_[entity.id] = entities_.size();
    entities_.push_back(std::move(entity));
    return entities_.back().id;
}

bool tDorxQuastelDrawing::RemoveEntity(std::int32_t id)
{
    const auto found = index_.find(id);
    if (found == index_.end()) return false;
    const size_t at = found->second;
    index_.erase(found);
    if (at + 1 != entities_.size()) {
        entities_[at] = std::move(entities_.back());
        index_[entities_[at].id] = at;
    }
    entities_.pop_back();
    return true;
}

void tDorxQuastelDrawing::Clear()
{
    entities_.clear();
    index_.clear();
}

const tQuastelEntity* tDorxQuastelDrawing::FindEntity(std::int32_t id) const
{
    const auto found = index_.find(id);
    return found == index_.end() ? nullptr : &entities_[found->second];
}

tQuastelEntity* tDorxQuastelDrawing::FindEntity(std::int32_t id)
{
    const auto found = index_.find(id);
    return found == index_.end() ? nullptr : &entities_[found->second];
}

CoreQuastel::CRectExtent tDorxQuastelDrawing::BoundingBox() const
{
    CoreQuastel::CRectExtent box;
    for (const tQuastelEntity& e : entities_) {
        if (!(e.flags & 1u)) continue;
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
    return FindPort(port, index) ? static_cast<std::uint16_t>(1u << index) : 0;
}

void tDorxQuastelDrawing::LockForDrawing()
{
    depth_.fetch_add(1);
    lock_.lock();
    drawing_ = true;
}

void tDorxQuastelDrawing::UnlockForDrawing()
{
    depth_.fetch_sub(1);
    drawing_ = false;
    lock_.unlock();
}

void tMapLayer::SetPortVisibility(bool visible, std::uint16_t bits)
{
    mask_ = static_cast<std::uint16_t>(visible ? mask_ | bits : mask_ & ~bits);
}

void tMapLayer::SetVisibleInPort(bool visible, const CoreQuastel::t3DGraphicPort* port)
{
    if (!port) {
        SetPortVisibility(visible, 0xFFFF);
        return;
    }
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
    options_ |= SizeOption;
}

void tQuastelPatternVectorSymbolTool::SetRotation(double radians)
{
    rotation_ = radians;
    options_ |= RotationOption;
}
