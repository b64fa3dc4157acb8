#pragma once
// Facets of the drawing model's entities: what a caller may ask of an entity by a facet
// identifier. A point facet (10) is the point itself; line (21), curve (101) and arc (103) facets
// give the first and second nodes of the line work, a curve its directions at both ends, an arc
// its centre, its direction around it and whether it is the smaller of the two arcs between its
// ends.
#include "base/graphics/tDorxQuastelDrawing.h"

#include <memory>

class tQuastelFacet {
public:
    enum ID : int { PointFacet = 10, LineFacet = 21, CurveFacet = 101, ArcFacet = 103 };

    virtual ~tQuastelFacet() = default;
    int FacetID() const { return id_; }
    // The first and the second node; both are the position of a point.
    CoreQuastel::C2DCoord FirstNode() const { return first_; }
    CoreQuastel::C2DCoord SecondNode() const { return second_; }

    // The facet of an entity: null when the entity has no facet of that identifier (a line has no
    // arc facet, a text has none at all) or too few coordinates for it.
    static std::unique_ptr<tQuastelFacet> Query(const tQuastelEntity& entity, int facetID);

protected:
    tQuastelFacet(int id, CoreQuastel::C2DCoord first, CoreQuastel::C2DCoord second) : id_(id), first_(first), second_(second) {}

private:
    int id_;
    CoreQuastel::C2DCoord first_;
    CoreQuastel::C2DCoord second_;
};

class tQuastelPointFacet : public tQuastelFacet {
public:
    explicit tQuastelPointFacet(CoreQuastel::C2DCoord at) : tQuastelFacet(PointFacet, at, at) {}
};

class tQuastelLineFacet : public tQuastelFacet {
public:
    tQuastelLineFacet(CoreQuastel::C2DCoord first, CoreQuastel::C2DCoord second) : tQuastelFacet(LineFacet, first, second) {}
};

// A chain of cubic pieces from the first node to the second.
class tQuastelCurveFacet : public tQuastelFacet {
public:
    explicit tQuastelCurveFacet(std::vector<CoreQuastel::C2DCoord> control);
    // Directions of travel (radians counter-clockwise from east) at the first and at the second
    // node; the null real when the curve does not leave (or reach) its node.
    double StartDirection() const;
    double EndDirection() const;
    const std::vector<CoreQuastel::C2DCoord>& ControlPoints() const { return control_; }

private:
    std::vector<CoreQuastel::C2DCoord> control_;
};

class tQuastelTolvarArc : public tQuastelFacet, public tQuastelArcBase {
public:
    explicit tQuastelTolvarArc(const tQuastelEntity& arc);
    // Whether the arc sweeps half a turn or less from its first node to its second.
    bool UseSmallArc() const;
};
