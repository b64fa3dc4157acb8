/*
 * Turns a compact point into a full one by writing its position out as a local coordinate row.
 * Expand lends its own two tables to ExpandIn, which first stores the new class in the point row
 * and then appends the row that MakeCoordinateFromPoint fills.
 */
#include "engine/access/tLazyPointExpander.h"

#include "engine/access/tAccessTable.h"
#include "engine/schema/tTableRows.h"

void MakeCoordinateFromPoint(const tZorPointTbl& p, tNECoordinateTbl& c)
{
    c.Northing = p.Northing;
    c.Easting = p.Easting;
    c.Elevation = p.Elevation;
    c.EllipsoidHeight = p.EllipsoidHeight;
    c.HorizontalQuality = p.HorizontalQuality;
    c.ElevationQuality = p.ElevationQuality;
    c.EllipsoidHeightQuality = p.EllipsoidHeightQuality;
    c.HorizSourceRefID = c.ElevationSourceRefID = c.EllipsoidHeightSourceRefID = p.SourceReferenceID;
    c.CSIBReference = -1;
    c.ObservationStatus = 0;
    c.CoordinateUsage = 0;
    // GeoidDerived 2 marks the elevation as derived, 1 the ellipsoid height and 3 both, so with 3
    // both tests pass and both heights become 1e308, the null value.
    if (p.GeoidDerived == 2 || p.GeoidDerived == 3) {
        c.Elevation = 1e308;
        c.ElevationQuality = 4;
    }
    if (p.GeoidDerived == 1 || p.GeoidDerived == 3) {
        c.EllipsoidHeight = 1e308;
        c.EllipsoidHeightQuality = 4;
    }
}

tLazyPointExpander::tLazyPointExpander()
    : points_(new tAccessTable(ttPoint)), coordinates_(new tAccessTable(ttNECoordinate))
{
}

tLazyPointExpander::~tLazyPointExpander() = default;

void tLazyPointExpander::Expand(long pointID) { ExpandIn(pointID, *points_, *coordinates_); }

void tLazyPointExpander::ExpandIn(long pointID, tAccessTable& points, tAccessTable& coordinates)
{
    if (pointID == 0) return;
    tZorPointTbl p{};
    // A point already full is passed over on its class alone.
    const int classColumn = AccessPointClassColumn();
    if (classColumn >= 0 && (!points.ReadWholeNumber(pointID, classColumn, &p) || p.PointClass == 3)) return;
    if (!points.Read(pointID, &p)) return;
    // Kept because p carries class 3 from here on, while the choice to append a coordinate row
    // depends on the class the point had before.
    int previousClass = p.PointClass;
    if (previousClass == 3) return;
    p.PointClass = 3;
    points.Update(&p);
    if (previousClass != 1) return;
    tNECoordinateTbl c{};
    c.PointID = static_cast<std::int32_t>(pointID);
    MakeCoordinateFromPoint(p, c);
    coordinates.Append(&c);
}
