#pragma once
// Compact points hold their coordinate in the point row alone (PointClass 1); full points
// (PointClass 3) have coordinate rows. The lazy point expander turns a compact point into a full
// one the first time its coordinate is needed as a row. One per open project.
#include "engine/access/tPointAttributeMap.h"
#include "engine/base/tString.h"

#include <memory>

class tAccessTable;
struct tZorPointTbl;
struct tNECoordinateTbl;

// The local coordinate row that a point row holds: its position, heights and qualities, the
// point's source for all three sources, no coordinate system; a geoid-derived elevation or
// ellipsoid height is left out (null, quality 4). The row's own id and point id are not touched.
void MakeCoordinateFromPoint(const tZorPointTbl& point, tNECoordinateTbl& coordinate);

class tLazyPointExpander {
public:
    tLazyPointExpander();
    virtual ~tLazyPointExpander();
    tLazyPointExpander(const tLazyPointExpander&) = delete;
    tLazyPointExpander& operator=(const tLazyPointExpander&) = delete;

    // Makes the point full: a compact point gets the coordinate row it holds; any other class
    // but 3 only changes class. Nothing for 0, an unknown point or a full point.
    void Expand(long pointID);
    // The same through a caller's point and local coordinate tables.
    static void ExpandIn(long pointID, tAccessTable& points, tAccessTable& coordinates);

private:
    std::unique_ptr<tAccessTable> points_;
    std::unique_ptr<tAccessTable> coordinates_;
};
