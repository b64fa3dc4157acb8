/*
 * Draws what lies over a plan: grid lines, single lines, and pairs of points joined and marked.
 * Geometry goes to the port in world coordinates, while colour, pen width and line style are set
 * on the driver. Pen width and line style are put back after use, but the colour is not, so each
 * drawer sets its own first. The top-most model owns its objects and draws them in the order they
 * were appended, so later ones lie over earlier ones.
 */
#include "framework/plan/tPlanOverlays.h"

#include "base/graphics/tColour.h"
#include "base/graphics/tGraphicDriver.h"

#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<tTopMostModel>& theTopMostModel()
{
    static std::unique_ptr<tTopMostModel> model;
    return model;
}

CoreQuastel::tColour overlayColour(std::uint32_t ref)
{
    // The lowest byte is the first part and the top byte is ignored: 0x00FF8040 gives 0x40, 0x80,
    // 0xFF.
    return CoreQuastel::tColour(static_cast<std::uint8_t>(ref & 0xFF), static_cast<std::uint8_t>((ref >> 8) & 0xFF),
                                static_cast<std::uint8_t>((ref >> 16) & 0xFF));
}

} // namespace

bool tGridLineModel::SetSpacing(double metres)
{
    // Draw divides by the spacing, so it must stay positive and finite. A refused value leaves the
    // old one in force.
    if (!std::isfinite(metres) || metres <= 0) return false;
    spacing_ = metres;
    return true;
}

int tGridLineModel::Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver,
                         const CoreQuastel::CRectExtent& world) const
{
    if (!(options_ & ShowLines) || world.IsEmpty()) return 0;
    const double x1 = std::min(world.x1, world.x2), x2 = std::max(world.x1, world.x2);
    const double y1 = std::min(world.y1, world.y2), y2 = std::max(world.y1, world.y2);
    // Whole multiples of the spacing inside the extent: from 250 to 520 at spacing 100 they run
    // from 3 to 5, for lines at 300, 400 and 500.
    const double first = std::ceil(x1 / spacing_), last = std::floor(x2 / spacing_);
    const double bottom = std::ceil(y1 / spacing_), top = std::floor(y2 / spacing_);
    if (!std::isfinite(first) || !std::isfinite(last) || !std::isfinite(bottom) || !std::isfinite(top)) return 0;
    // The difference is one less than the number of lines, so exactly kMaxLines still pass. Too
    // many in one direction leaves out the whole grid, not just that direction.
    if (last - first >= kMaxLines || top - bottom >= kMaxLines) return 0;
    driver.SetColour(overlayColour(colour_));
    int drawn = 0;
    for (double k = first; k <= last; ++k, ++drawn) {
        // Multiplied out for each line and not summed up, so rounding errors do not build up
        // across the grid.
        port.MoveTo(k * spacing_, y1);
        port.LineTo(k * spacing_, y2);
    }
    for (double k = bottom; k <= top; ++k, ++drawn) {
        port.MoveTo(x1, k * spacing_);
        port.LineTo(x2, k * spacing_);
    }
    return drawn;
}

tTMLine::tTMLine(std::optional<CoreQuastel::C2DCoord> from, std::optional<CoreQuastel::C2DCoord> to)
{
    if (from) from_ = CoreQuastel::C3DCoord{from->x, from->y, 0};
    if (to) to_ = CoreQuastel::C3DCoord{to->x, to->y, 0};
}

void tTMLine::Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const
{
    if (!from_ || !to_) return;
    driver.SetColour(overlayColour(colour_));
    driver.SetLineStyle(style_ == 1 ? CoreQuastel::tGraphicDriver::StyleDash : CoreQuastel::tGraphicDriver::StyleSolid);
    port.MoveTo(from_->x, from_->y, from_->z);
    port.LineTo(to_->x, to_->y, to_->z);
    // Back to solid, or whatever is drawn next with this driver could come out dashed.
    driver.SetLineStyle(CoreQuastel::tGraphicDriver::StyleSolid);
}

tTopMostModel& tTopMostModel::TheModel()
{
    auto& model = theTopMostModel();
    // Made on the first request, and again on the first one after DeleteModel. References and item
    // pointers from before a DeleteModel are no longer valid.
    if (!model) model = std::make_unique<tTopMostModel>();
    return *model;
}

void tTopMostModel::DeleteModel() { theTopMostModel().reset(); }

tTopMostObject* tTopMostModel::Append(std::unique_ptr<tTopMostObject> item)
{
    // Keeping null out here is what lets Draw call each item without a test.
    if (!item) return nullptr;
    items_.push_back(std::move(item));
    return items_.back().get();
}

bool tTopMostModel::Delete(const tTopMostObject* item)
{
    // Compares addresses only and never reads through the pointer. Erasing the entry destroys the
    // object, so the caller's pointer is dead after a true answer.
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
    if (found == items_.end()) return false;
    items_.erase(found);
    return true;
}

void tTopMostModel::Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const
{
    for (const auto& item : items_) item->Draw(port, driver);
}

namespace {

bool pairPositionKnown(const t2DCoord& c)
{
    // Both coordinates must be known; a point with only one of them is neither joined nor marked.
    return !HasNullDoublePattern(c.X()) && !HasNullDoublePattern(c.Y()) && std::isfinite(c.X()) && std::isfinite(c.Y());
}

} // namespace

void tPointListPair::Draw(CoreQuastel::t3DGraphicPort& port, CoreQuastel::tGraphicDriver& driver) const
{
    const bool first = pairPositionKnown(first_), second = pairPositionKnown(second_);
    if (!first && !second) return;
    driver.SetColour(highlighted_ ? CoreQuastel::tColour(CoreQuastel::tColour::System, 0) : overlayColour(colour_));
    driver.SetPenWidth(highlighted_ ? 2 : 0);
    if (first && second) {
        port.MoveTo(first_.X(), first_.Y());
        port.LineTo(second_.X(), second_.Y());
    }
    // The marks have a fixed size in pixels at any zoom, so their centres are taken to device
    // coordinates here, while the joining line above goes through the port.
    const CoreQuastel::tTransform& toDevice = port.Projection()->WorldToDevice();
    const CoreQuastel::CRectExtent& clip = port.Projection()->ClipWindow();
    for (const t2DCoord* c : {&first_, &second_}) {
        // One known end still gets its mark when the other is unknown; only the line needs both.
        if (!pairPositionKnown(*c)) continue;
        const CoreQuastel::C2DCoord d = toDevice.Apply2D(c->X(), c->Y());
        POINT p;
        // The centre decides: a mark centred just outside the clip window is left out even if its
        // edge would reach in.
        if (!clip.Contains(d.x, d.y) || !CoreQuastel::AsDevicePoint(d.x, d.y, p, 1e9, -1e9)) continue;
        driver.RectangleOutline(p.x - kMarkHalfSide, p.y - kMarkHalfSide, p.x + kMarkHalfSide, p.y + kMarkHalfSide);
    }
    driver.SetPenWidth(0);
}
