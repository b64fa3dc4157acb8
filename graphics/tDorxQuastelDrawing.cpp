#include "graphics/tDorxQuastelDrawing.h"

#include "graphics/t3DGraphicPort.h"
#include "graphics/tColour.h"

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
