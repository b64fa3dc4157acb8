/*
 * Works out where the labels of a point, line or arc go and which way they read. Build clears the
 * twelve positions, reads the record with its points and fills the placements that apply. Lines
 * and arcs share RefSetLinear, which lets Readable decide from the middle's direction whether the
 * ends swap. Angles are kept in [0, 2 pi) by RefNormal.
 */
#include "framework/plan/tReferencePositions.h"

#include "framework/plan/tQuastelRecords.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/schema/tTableRows.h"
#include "engine/schema/tTableType.h"
#include "base/graphics/tDorxQuastelDrawing.h"

#include <cmath>
#include <numbers>

namespace reference_positions {

constexpr double kTurn = 2 * std::numbers::pi;

bool RefKnown(double v) { return std::isfinite(v) && v != kNullDouble; }

double RefNormal(double a)
{
    // fmod keeps the sign of its argument, hence the added turn. A tiny negative angle such as
    // -1e-17 plus a turn rounds to the full turn itself, which the last line maps to 0 to keep the
    // range half open.
    a = std::fmod(a, kTurn);
    if (a < 0) a += kTurn;
    return a >= kTurn ? 0.0 : a;
}

bool RefPointAt(tTableQuery& query, long id, CoreQuastel::C2DCoord& at)
{
    tZorPointTbl p{};
    if (id == 0 || !query.RowData(ttPoint, id, &p) || !RefKnown(p.Easting) || !RefKnown(p.Northing)) return false;
    at = {p.Easting, p.Northing};
    return true;
}

void RefSet(tReferencePosition& p, CoreQuastel::C2DCoord at, double direction)
{
    p.valid = 1;
    p.x = at.x;
    p.y = at.y;
    p.direction = direction;
}

// The placements of a line or arc: the reading direction at each end and at the middle.
void RefSetLinear(tReferencePosition* positions, CoreQuastel::C2DCoord first, double firstDir, CoreQuastel::C2DCoord middle,
               double middleDir, CoreQuastel::C2DCoord second, double secondDir)
{
    // The middle alone decides the turn, and both ends follow it. On a strongly bent arc an end's
    // own direction may therefore still read upside down, but left and right stay consistent along
    // the arc.
    bool turned = false;
    const double mid = tReferencePositions::Readable(middleDir, &turned);
    const CoreQuastel::C2DCoord left = turned ? second : first;
    const CoreQuastel::C2DCoord right = turned ? first : second;
    const double leftDir = RefNormal((turned ? secondDir : firstDir) + (turned ? std::numbers::pi : 0.0));
    const double rightDir = RefNormal((turned ? firstDir : secondDir) + (turned ? std::numbers::pi : 0.0));
    for (int p : {5, 8}) RefSet(positions[p], left, leftDir);
    for (int p : {1, 6, 9}) RefSet(positions[p], middle, mid);
    for (int p : {7, 10}) RefSet(positions[p], right, rightDir);
}

} // namespace reference_positions

using namespace reference_positions;

double tReferencePositions::Readable(double direction, bool* turned)
{
    double d = RefNormal(direction);
    // The small tolerance keeps a direction of pi/2 with rounding error from flipping. Upright
    // text at pi/2 stays, 3pi/2 becomes pi/2, and 3pi/4 becomes 7pi/4.
    const bool upsideDown = d > std::numbers::pi / 2 + 1e-12 && d <= 3 * std::numbers::pi / 2 + 1e-12;
    if (upsideDown) d = RefNormal(d + std::numbers::pi);
    if (turned) *turned = upsideDown;
    return d;
}

int tReferencePositions::Build(const tRecordHandle& record, tReferencePosition* positions, double azimuth)
{
    if (!positions) return 0;
    // Cleared before anything can fail, so an answer of 0 leaves no position valid. The array must
    // hold kCount entries.
    for (int i = 0; i < kCount; ++i) positions[i] = tReferencePosition{};
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!query || record.recordID == 0) return 0;
    switch (record.TableType()) {
    case ttPoint: {
        CoreQuastel::C2DCoord at;
        if (!RefPointAt(*query, record.recordID, at)) return 0;
        // An azimuth runs clockwise from north, a direction counter-clockwise from east: 0 gives
        // pi/2, and pi gives 3pi/2. A point's direction is not passed through Readable.
        const double direction = RefKnown(azimuth) ? RefNormal(std::numbers::pi / 2 - azimuth) : 0.0;
        for (int p = 1; p <= 4; ++p) RefSet(positions[p], at, direction);
        return 1;
    }
    case ttLine: {
        tLineTbl row{};
        CoreQuastel::C2DCoord a, b;
        if (!query->RowData(ttLine, record.recordID, &row) || !RefPointAt(*query, row.StartPointID, a) ||
            !RefPointAt(*query, row.EndPointID, b))
            return 0;
        // Ends that coincide define no direction, so 0 is used.
        const double d = (a.x == b.x && a.y == b.y) ? 0.0 : RefNormal(std::atan2(b.y - a.y, b.x - a.x));
        RefSetLinear(positions, a, d, {(a.x + b.x) / 2, (a.y + b.y) / 2}, d, b, d);
        return 1;
    }
    case ttArc: {
        tArcTbl row{};
        CoreQuastel::C2DCoord a, b, centre;
        if (!query->RowData(ttArc, record.recordID, &row) || !RefPointAt(*query, row.StartPointID, a) ||
            !RefPointAt(*query, row.EndPointID, b))
            return 0;
        if (row.CentrePointID == 0 || !RefPointAt(*query, row.CentrePointID, centre)) {
            if (!RefKnown(row.Easting) || !RefKnown(row.Northing)) return 0;
            centre = {row.Easting, row.Northing};
        }
        tQuastelEntity entity;
        // The same rule that draws the arc picks its way round, so labels sit on the side that is
        // drawn.
        tQuastelRecordEntities::ArcBetween(a, b, centre, row.fArcFlag != 0, entity);
        const tQuastelArcBase arc(entity);
        if (!arc.IsValid()) return 0;
        const double sweep = arc.Sweep();
        // The tangent stands a quarter turn from the radius, on the side the sweep runs to. A
        // sweep of pi/2 from angle 0 has its middle at pi/4 and its tangent at 3pi/4; that reads
        // upside down, so it becomes 7pi/4 and the arc's end becomes the left end.
        const double quarter = sweep < 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
        const double midAngle = arc.StartAngle() + sweep / 2;
        const CoreQuastel::C2DCoord c = arc.CentreCoord();
        const CoreQuastel::C2DCoord middle{c.x + arc.Radius() * std::cos(midAngle), c.y + arc.Radius() * std::sin(midAngle)};
        RefSetLinear(positions, a, RefNormal(arc.StartAngle() + quarter), middle, RefNormal(midAngle + quarter), b,
                  RefNormal(arc.EndAngle() + quarter));
        return 1;
    }
    default:
        return 0;
    }
}
