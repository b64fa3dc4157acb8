#include "base/graphics/tQuastelFacets.h"

#include <cmath>
#include <numbers>

std::unique_ptr<tQuastelFacet> tQuastelFacet::Query(const tQuastelEntity& entity, int facetID)
{
    const tCoordList& c = entity.coords;
    switch (facetID) {
    case PointFacet:
        if (entity.kind == tQuastelEntity::Point && !c.empty()) return std::make_unique<tQuastelPointFacet>(c[0]);
        return nullptr;
    case LineFacet:
        if ((entity.kind == tQuastelEntity::Line || entity.kind == tQuastelEntity::Polyline) && c.size() >= 2)
            return std::make_unique<tQuastelLineFacet>(c.front(), c.back());
        return nullptr;
    case CurveFacet:
        if (entity.kind == tQuastelEntity::Bezier && c.size() >= 4 && (c.size() - 1) % 3 == 0)
            return std::make_unique<tQuastelCurveFacet>(std::vector<CoreQuastel::C2DCoord>(c));
        return nullptr;
    case ArcFacet:
        if (entity.kind == tQuastelEntity::Arc && tQuastelArcBase(entity).IsValid())
            return std::make_unique<tQuastelTolvarArc>(entity);
        return nullptr;
    default:
        return nullptr;
    }
}

tQuastelCurveFacet::tQuastelCurveFacet(std::vector<CoreQuastel::C2DCoord> control)
    : tQuastelFacet(CurveFacet, control.front(), control.back()), control_(std::move(control))
{
}

namespace quastel_facets {

// The direction from a to the first of the points that differs from it; null when none does.
double DirectionAway(CoreQuastel::C2DCoord a, std::initializer_list<CoreQuastel::C2DCoord> towards, double sign)
{
    for (const CoreQuastel::C2DCoord& b : towards)
        if (b.x != a.x || b.y != a.y) return std::atan2(sign * (b.y - a.y), sign * (b.x - a.x));
    return CoreQuastel::kNullReal;
}

} // namespace quastel_facets

double tQuastelCurveFacet::StartDirection() const
{
    // Along the first piece's tangent, or toward its further control points when it has none.
    return quastel_facets::DirectionAway(control_[0], {control_[1], control_[2], control_[3]}, 1.0);
}

double tQuastelCurveFacet::EndDirection() const
{
    const size_t n = control_.size();
    // Into the last node: the reverse of the direction from it back along the last piece.
    return quastel_facets::DirectionAway(control_[n - 1], {control_[n - 2], control_[n - 3], control_[n - 4]}, -1.0);
}

tQuastelTolvarArc::tQuastelTolvarArc(const tQuastelEntity& arc)
    : tQuastelFacet(ArcFacet, arc.coords[0], arc.coords[1]), tQuastelArcBase(arc)
{
}

bool tQuastelTolvarArc::UseSmallArc() const { return std::fabs(Sweep()) <= std::numbers::pi + 1e-12; }
