/*
 * Draws road strings in plan through the callbacks in RoadDataSeams. An ordinary string is walked
 * along its IP chain, and its cad points are joined by lines, arcs and curves whose point ids are
 * written back into the records. A string of type 1 is drawn from dependent elements, most of them
 * by following a reference alignment at an offset. Each point's key holds its record number in the
 * low half, which is how earlier points are found and removed. DrawStringPlan works from the
 * table, while DrawIP and RedrawAroundIP work from IP records already in memory.
 */
#include "road/roaddata/RoadPlanDrawing.h"

#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using TSeams = TRoadDataSeams;

bool PlanNull(double v) { return v == RoadNull; }



// Element numbers of the cad points of an IP (the high half of their keys).
enum { elemIP = 0, elemSC = 1, elemCS = 2, elemCentre = 3, elemTS = 4, elemST = 5 };

// The two numbers are the ids of the entity's end points: a line from 12 to 15 refused with code 4
// reads "Line = 12:15 Scrn_err = 4".
void ScreenError(const char* what, std::int32_t a, std::int32_t b, int code)
{
    RoadDataShowError(FormatLangMessage(std::string(what) + " = %1:%2 Scrn_err = %3",
                                        {std::to_string(a), std::to_string(b), std::to_string(code)}, false));
}

// Gives 0, the success code, when no drawing callback is set, so the callers run without a drawing
// and show no error.
int AddEntity(const TSeams::TPlanDrawEntity& e)
{
    const TSeams& s = RoadDataSeams();
    return s.AddPlanEntity ? s.AddPlanEntity(e) : 0;
}

void PrepareDrawing(int string)
{
    const TSeams& s = RoadDataSeams();
    if (s.MakeAlignmentLayerCurrent) s.MakeAlignmentLayerCurrent();
    // The slot is checked here because DrawIP passes on the alignment of the current IP records
    // without testing it.
    if (s.UseStringLineStyle && string >= 0 && string < AlignmentCount) s.UseStringLineStyle(StringEntry(string).style[0]);
}

TPagedArrayHandle Table() { return RoadModel().alignmentTable; }

// The cad points at the SC, CS and arc centre (and TS and ST with spirals) of IP n, the arc
// between SC and CS and the spirals as curves; fromDrawIP adds the bare "Arc = " after an arc's
// screen error.
void DrawIPCurve(int n, HorizIPRecord& ip, bool fromDrawIP)
{
    // The new ids go only into the caller's copy of the record, so the caller must write it back
    // to the table afterwards, as DrawIP and DrawStringPlan do.
    ip.scId = AddPlanCadPoint(elemSC, n, ToPlane(ip.sc), RoadNull);
    ip.csId = AddPlanCadPoint(elemCS, n, ToPlane(ip.cs), RoadNull);
    ip.centreId = AddPlanCadPoint(elemCentre, n, ToPlane(ip.centre), RoadNull);
    // Curve type 2 gets no arc between SC and CS, and neither does an arc of 0.001 or shorter.
    if (ip.curveType != 2 && GreaterByTol(ip.arcLength, 0, 0.001)) {
        const int err = AddPlanArc(ip.scId, ip.csId, ip.centreId, !(ip.deflection < 0), MakePlanEntityKey(1, n));
        if (err != 0 && fromDrawIP) RoadDataShowError("Arc = ");
    }
    if (ip.curveType != 0) {
        ip.tsId = AddPlanCadPoint(elemTS, n, ToPlane(ip.ts), RoadNull);
        ip.stId = AddPlanCadPoint(elemST, n, ToPlane(ip.st), RoadNull);
        // The tangent is given by a second point one unit behind the TS, hence the half turn. With
        // an entry bearing of 0 (north) it lies one unit south of the TS.
        AddPlanCurve(ip.tsId, ip.scId, PolarPoint(ToPlane(ip.ts), 1, static_cast<Real>(ip.entryBearing) + RoadPi),
                     ip.centreId, true, MakePlanEntityKey(4, n));
        // Drawn backwards, from ST to CS, so that the arc centre again belongs to the end point.
        // Its tangent point lies one unit ahead of the ST.
        AddPlanCurve(ip.stId, ip.csId, PolarPoint(ToPlane(ip.st), 1, ip.exitBearing), ip.centreId, true,
                     MakePlanEntityKey(5, n));
    } else {
        // Without spirals the curve starts at SC and ends at CS. Sharing the ids lets the
        // straights between IPs use stId and tsId for every curve type.
        ip.tsId = ip.scId;
        ip.stId = ip.csId;
    }
}

// --- dependent strings ---

struct TOffsetRun {
    int number = 0;         // the element record: the low half of every key
    double startStation = 0;
    double startOffset = 0;
    // Zero means a constant offset, which allows an arc or spiral to be drawn as one entity
    // instead of short lines.
    double rate = 0;        // offset change per unit station
    double interval = 0;    // drawing interval of a changing offset
    // The cad point reached so far. Each piece starts from it and then sets it to its own end
    // point, so the pieces must be drawn in order.
    std::int32_t lastId = 0;
    // Cleared by DrawRunPiece when a point cannot be computed; DrawOffsetRun tests it after each
    // piece and gives up.
    bool ok = true;
};

// Linear in the station: from offset 3 at station 100 with a rate of 0.1, the offset at station
// 120 is 3 + 0.1 * 20 = 5.
double RunOffset(const TOffsetRun& run, double station) { return run.startOffset + run.rate * (station - run.startStation); }

// Length of one part of an IP: 0 entry spiral, 1 arc, 2 exit spiral, 3 the straight to the next
// IP. The straight is measured between the ST and the next TS. It is 0 after the last IP or when
// the next record cannot be read.
double PartLength(const HorizIPRecord& ip, int part, bool last)
{
    switch (part) {
    case 0: return ip.entrySpiral;
    case 1: return ip.arcLength;
    case 2: return ip.exitSpiral;
    default: {
        if (last || ip.next == 0) return 0;
        HorizIPRecord n{};
        if (!ReadIPRecord(Table(), ip.next, n)) return 0;
        return static_cast<double>(PointDistance(ToPlane(ip.st), ToPlane(n.ts)));
    }
    }
}

bool OffsetPoint(int ip, int part, double distance, double offset, TPlanePoint& point, Real& bearing)
{
    AlignmentPosition pos{};
    pos.ip = static_cast<std::int16_t>(ip);
    pos.part = static_cast<std::uint8_t>(part);
    pos.distance = distance;
    return PointOnIPElement(Table(), pos, offset, point, bearing);
}

// One piece of a part, from distance d0 to d1 into it.
void DrawRunPiece(TOffsetRun& run, int n, const HorizIPRecord& ip, int part, double d0, double d1, double length)
{
    // Points are placed by distance into the part, but the offset varies with the station, so both
    // are needed. The part number doubles as the element index: part 0 starts at the TS, part 3 at
    // the ST.
    const double s0 = static_cast<double>(IPElementStation(ip, part)) + d0;
    const double s1 = static_cast<double>(IPElementStation(ip, part)) + d1;
    TPlanePoint p1;
    Real b1;
    // Along a straight, a constant or linearly changing offset gives a straight line, so one line
    // to the end of the piece is exact.
    if (part == 3) {
        if (!OffsetPoint(n, part, d1, RunOffset(run, s1), p1, b1)) { run.ok = false; return; }
        const std::int32_t id = AddPlanCadPoint(elemIP, run.number, p1, RoadNull);
        AddPlanLine(run.lastId, id, MakePlanEntityKey(0, run.number));
        run.lastId = id;
        return;
    }
    if (run.rate != 0) {
        // A changing offset: a point every drawing interval, joined by lines.
        const double step = run.interval > 0.001 ? run.interval : 6.0;
        // Stops 0.001 short of the end, because the end point is added separately below. A piece
        // from 0 to 20 with an interval of 6 gets points at 6, 12 and 18, then 20.
        for (double d = d0 + step; d < d1 - 0.001; d += step) {
            TPlanePoint p;
            Real b;
            if (!OffsetPoint(n, part, d, RunOffset(run, s0 + (d - d0)), p, b)) { run.ok = false; return; }
            const std::int32_t id = AddPlanCadPoint(elemIP, run.number, p, RoadNull);
            AddPlanLine(run.lastId, id, MakePlanEntityKey(0, run.number));
            run.lastId = id;
        }
        if (!OffsetPoint(n, part, d1, RunOffset(run, s1), p1, b1)) { run.ok = false; return; }
        const std::int32_t id = AddPlanCadPoint(elemIP, run.number, p1, RoadNull);
        AddPlanLine(run.lastId, id, MakePlanEntityKey(0, run.number));
        run.lastId = id;
        return;
    }
    if (part == 1) {
        if (d1 - d0 <= 0.01) return;  // goes on from its start point
        if (!OffsetPoint(n, part, d1, run.startOffset, p1, b1)) { run.ok = false; return; }
        const std::int32_t id = AddPlanCadPoint(elemIP, run.number, p1, RoadNull);
        // An arc at a constant offset is concentric with the reference arc, so it takes the same
        // centre and the same turning direction.
        const std::int32_t centre = AddPlanCadPoint(elemCentre, run.number, ToPlane(ip.centre), RoadNull);
        AddPlanArc(run.lastId, id, centre, !(ip.deflection < 0), MakePlanEntityKey(0, run.number));
        run.lastId = id;
        return;
    }
    // A spiral with a constant offset: one curve, a tangent at the straight end and the reference
    // arc's centre at the arc end when the whole spiral is drawn.
    TPlanePoint p0;
    Real b0;
    if (!OffsetPoint(n, part, d0, run.startOffset, p0, b0) || !OffsetPoint(n, part, d1, run.startOffset, p1, b1)) {
        run.ok = false;
        return;
    }
    const std::int32_t id = AddPlanCadPoint(elemIP, run.number, p1, RoadNull);
    // A spiral cut short by the element's start or end does not reach both the straight and the
    // arc. It is then drawn from the tangents at its two ends, as is a spiral without an arc to
    // meet.
    const bool whole = d0 <= 0.001 && d1 >= length - 0.001;
    const bool arcAtEnd = part == 0;
    if (whole && GreaterByTol(ip.arcLength, 0, 0.001)) {
        const std::int32_t centre = AddPlanCadPoint(elemCentre, run.number, ToPlane(ip.centre), RoadNull);
        // An entry spiral has its straight end at p0, with the tangent point one unit behind it.
        // An exit spiral has it at p1, with the tangent point one unit ahead.
        const TPlanePoint tangent = arcAtEnd ? PolarPoint(p0, 1, b0 + RoadPi) : PolarPoint(p1, 1, b1);
        AddPlanCurve(run.lastId, id, tangent, centre, arcAtEnd, MakePlanEntityKey(0, run.number));
    } else {
        AddPlanTransition(run.lastId, id, PolarPoint(p0, 1, b0 + RoadPi), PolarPoint(p1, 1, b1),
                          MakePlanEntityKey(0, run.number));
    }
    run.lastId = id;
}

// Follows the offset along the reference alignment from the element's start position to its end
// position. False for a broken chain (an IP without a next IP before the alignment's last IP).
bool DrawOffsetRun(int reference, const DependentElementRecord& e, TOffsetRun& run)
{
    const TAlignmentEntry& chain = RoadModel().ipChains[reference];
    TPlanePoint p;
    Real b;
    if (!OffsetPoint(e.start.ip, e.start.part, e.start.distance, run.startOffset, p, b)) return false;
    // The first point must exist before the walk, since every piece is joined to lastId.
    run.lastId = AddPlanCadPoint(elemIP, run.number, p, RoadNull);
    int n = e.start.ip;
    // Keeps the part within 0..3, the range that PartLength and the step to the next IP work with.
    // The end part is masked the same way where it is compared.
    int part = e.start.part & 3;
    double from = e.start.distance;
    // Four parts for each of the 1000 records the table can hold, plus four: a chain that loops
    // runs out of steps and gives false.
    for (int steps = 0; steps < 4 * AlignmentRecords + 4; ++steps) {
        HorizIPRecord ip{};
        if (!ReadIPRecord(Table(), n, ip)) return false;
        const bool last = n == chain.last;
        // Both the IP and the part must match, as the end distance counts from the start of that
        // part.
        const bool endHere = n == e.end.ip && part == (e.end.part & 3);
        const double length = PartLength(ip, part, last);
        const double to = endHere ? e.end.distance : length;
        // Skips parts without length, such as the spirals of a plain arc, and the straight after
        // the last IP, which has no next TS to run to.
        if ((part != 3 || !last) && GreaterByTol(length, 0, 0.001) && to > from) {
            DrawRunPiece(run, n, ip, part, from, to, length);
            if (!run.ok) return false;
        }
        // Tested after drawing, so an element that starts and ends in the same part still gets its
        // piece.
        if (endHere) return true;
        // The start distance applies to the first part only; later parts are followed from their
        // beginning.
        from = 0;
        if (++part > 3) {
            // Running off the alignment's last IP before meeting the end position is no error:
            // what has been drawn stays.
            if (last) return true;
            if (ip.next == 0) return false;  // the chain ends before the alignment's last IP
            n = ip.next;
            part = 0;
        }
    }
    return false;
}

// Draws one dependent element afresh according to its transition: 1 keeps the start offset, 3
// changes it evenly to the end offset, 2 is a straight line between the end points, 0 a curve
// fitted to the bearings there, and 4 two arcs with a tangent between them. False tells the caller
// that a point or the reference chain failed.
bool DrawOffsetElement(int reference, int number, const DependentElementRecord& e)
{
    RemoveIPPlanEntities(number);
    const double ds = e.end.station - e.start.station;
    TOffsetRun run;
    run.number = number;
    run.startStation = e.start.station;
    // A null offset counts as 0. It has to be replaced here, because RunOffset would otherwise
    // calculate with the null marker as if it were a length.
    run.startOffset = PlanNull(e.startOffset) ? 0 : e.startOffset;
    run.interval = RoadModel().samplingInterval;
    switch (e.transition) {
    case 1: return DrawOffsetRun(reference, e, run);
    case 3: {
        const double endOffset = PlanNull(e.endOffset) ? 0 : e.endOffset;
        // Offset 3 at station 100 and 5 at station 120 give (5 - 3) / 20 = 0.1 per unit. Stations
        // within 0.001 of each other give 0, which avoids dividing by nothing.
        run.rate = EqualWithinTol(e.end.station, e.start.station, 0.001) ? 0 : (endOffset - run.startOffset) / ds;
        return DrawOffsetRun(reference, e, run);
    }
    case 0:
    case 2: {
        TPlanePoint p0, p1;
        Real b0, b1;
        if (!OffsetPoint(e.start.ip, e.start.part, e.start.distance, e.startOffset, p0, b0) ||
            !OffsetPoint(e.end.ip, e.end.part, e.end.distance, e.endOffset, p1, b1))
            return false;
        const std::int32_t a = AddPlanCadPoint(elemIP, number, p0, RoadNull);
        const std::int32_t z = AddPlanCadPoint(elemIP, number, p1, RoadNull);
        if (e.transition == 2)
            AddPlanLine(a, z, MakePlanEntityKey(0, number));
        else
            AddPlanTransition(a, z, PolarPoint(p0, 1, b0 + RoadPi), PolarPoint(p1, 1, b1), MakePlanEntityKey(0, number));
        return true;
    }
    case 4: {
        // Two arcs joined by a tangent: the first arc from the start to T1, the tangent back from
        // T2 to T1 (to the start without a first arc), the second arc from T2 to the end.
        TCurvedTransitionShape shape;
        // A shape that cannot be made is told where its offsets are asked for; undrawn here.
        if (!CurvedTransitionShape(e, shape, true)) return true;
        // Length of an arc from its centre and two end points, with the radius taken from the
        // first. The angle is brought up to 0 or more: turning right from bearing 350 to 10
        // degrees gives -340, which becomes 20.
        const auto sweep = [](const TPlanePoint& centre, const TPlanePoint& from, const TPlanePoint& to, bool right) {
            Real b0, d0, b1, d1;
            BearingDistance(centre, from, b0, d0);
            BearingDistance(centre, to, b1, d1);
            Real angle = right ? b1 - b0 : b0 - b1;
            while (angle < 0) angle += RoadTwoPi;
            return static_cast<double>(angle * d0);
        };
        const std::int32_t start = AddPlanCadPoint(elemIP, number, shape.a, RoadNull);
        const std::int32_t firstEnd = AddPlanCadPoint(elemIP, number, shape.t1, RoadNull);
        const std::int32_t firstCentre = AddPlanCadPoint(elemCentre, number, shape.c1, RoadNull);
        const std::int32_t secondStart = AddPlanCadPoint(elemIP, number, shape.t2, RoadNull);
        const std::int32_t secondCentre = AddPlanCadPoint(elemCentre, number, shape.c2, RoadNull);
        const std::int32_t end = AddPlanCadPoint(elemIP, number, shape.b, RoadNull);
        // An arc of no more than 0.001 is left out, and the tangent then has to start or end at
        // the element's own end point.
        const bool firstArc = !EqualWithinTol(sweep(shape.c1, shape.a, shape.t1, shape.rightAtStart), 0, 0.001);
        const bool secondArc = !EqualWithinTol(sweep(shape.c2, shape.t2, shape.b, shape.rightAtEnd), 0, 0.001);
        if (firstArc) AddPlanArc(start, firstEnd, firstCentre, shape.rightAtStart, MakePlanEntityKey(0, number));
        AddPlanLine(secondStart, firstArc ? firstEnd : start, MakePlanEntityKey(0, number));
        if (secondArc) AddPlanArc(secondStart, end, secondCentre, shape.rightAtEnd, MakePlanEntityKey(0, number));
        return true;
    }
    default: return true;  // nothing drawn
    }
}

}  // namespace

// Packs the element or entity number into the high 16 bits and the record number into the low 16:
// 1 and 5 give 65536 + 5 = 65541. A number outside 0..65535 throws, because it would spill into
// the other half and match another record.
std::uint32_t MakePlanEntityKey(int high, int low)
{
    if (high < 0 || high > 0xFFFF || low < 0 || low > 0xFFFF) throw std::range_error("entity key out of range");
    return (static_cast<std::uint32_t>(high) << 16) + static_cast<std::uint32_t>(low);
}

// Adds an entity of kind 3. Like the other three entity routines it shows a refusal itself and
// also returns the code, 0 for success, so callers may ignore the result.
int AddPlanLine(std::int32_t startId, std::int32_t endId, std::uint32_t key)
{
    TSeams::TPlanDrawEntity e;
    e.kind = 3;
    e.startId = startId;
    e.endId = endId;
    e.key = key;
    const int err = AddEntity(e);
    if (err != 0) ScreenError("Line", startId, endId, err);
    return err;
}

int AddPlanArc(std::int32_t startId, std::int32_t endId, std::int32_t centreId, bool direction, std::uint32_t key)
{
    TSeams::TPlanDrawEntity e;
    e.kind = 5;
    e.startId = startId;
    e.endId = endId;
    e.centreId = centreId;
    // True turns to the right: callers pass it for a deflection that is not negative.
    e.direction = direction;
    e.key = key;
    const int err = AddEntity(e);
    if (err != 0) ScreenError("Arc", startId, endId, err);
    return err;
}

int AddPlanCurve(std::int32_t startId, std::int32_t endId, const TPlanePoint& tangentPoint, std::int32_t centreId,
                 bool centreAtEnd, std::uint32_t key)
{
    TSeams::TPlanDrawEntity e;
    e.kind = 4;
    e.startId = startId;
    e.endId = endId;
    // An end condition is either 2 with a tangent point or 3 with the id of a centre point. The
    // curve gets one of each, and centreAtEnd decides which end has the centre.
    TSeams::TPlanEndCondition tangent{2, tangentPoint, 0}, circle{3, {}, centreId};
    e.startCondition = centreAtEnd ? tangent : circle;
    e.endCondition = centreAtEnd ? circle : tangent;
    e.key = key;
    const int err = AddEntity(e);
    if (err != 0) ScreenError("Curve", startId, endId, err);
    return err;
}

// Uses the same kind of entity as AddPlanCurve, but with a tangent point at both ends, so no
// centre point is needed.
int AddPlanTransition(std::int32_t startId, std::int32_t endId, const TPlanePoint& startTangent,
                      const TPlanePoint& endTangent, std::uint32_t key)
{
    TSeams::TPlanDrawEntity e;
    e.kind = 4;
    e.startId = startId;
    e.endId = endId;
    e.startCondition = {2, startTangent, 0};
    e.endCondition = {2, endTangent, 0};
    e.key = key;
    const int err = AddEntity(e);
    if (err != 0) ScreenError("Curve", startId, endId, err);
    return err;
}

// Adds a point and returns its id. The result is 0 when no callback is set or when the point was
// refused, so 0 in a record's id field means no point; DrawIP tests for it before joining lines.
std::int32_t AddPlanCadPoint(int element, int number, const TPlanePoint& at, double height)
{
    const TSeams& s = RoadDataSeams();
    if (!s.AddPlanCadPoint) return 0;
    std::int32_t id = 0;
    const int err = s.AddPlanCadPoint(MakePlanEntityKey(element, number), at, height, id);
    if (err != 0) {
        RoadDataShowError(FormatLangMessage("Cadpt=%1 Scrn_err=%2", {std::to_string(id), std::to_string(err)}, false));
        return 0;
    }
    return id;
}

// Deletes the points whose key has this number in its low half, whatever their element: IP, SC,
// CS, centre, TS and ST alike. IPs and dependent elements of all strings share one table, so a
// number belongs to one record only. Nothing happens unless both callbacks are set.
void RemoveIPPlanEntities(int number)
{
    const TSeams& s = RoadDataSeams();
    if (!s.PlanCadPoints || !s.DeletePlanCadPoint) return;
    for (const auto& [id, key] : s.PlanCadPoints())
        if (static_cast<int>(key & 0xFFFF) == number) s.DeletePlanCadPoint(id);
}

// Redraws one IP and joins it to its neighbours. The neighbours are not redrawn and only lend
// their point ids, so these must be up to date.
void DrawIP(int n, const HorizIPRecord& previous, HorizIPRecord& current, const HorizIPRecord& next)
{
    PrepareDrawing(CurrentIPRecords().alignment);
    RemoveIPPlanEntities(n);
    if (current.curveType <= 2) {
        DrawIPCurve(n, current, true);
    } else {
        // Above type 2 there is no curve, and one point at the IP serves as both TS and ST. The
        // remaining ids are zeroed so that none from an earlier curve is kept.
        current.tsId = current.stId = AddPlanCadPoint(elemIP, n, {current.north, current.east}, RoadNull);
        current.scId = current.csId = current.centreId = 0;
    }
    // A straight carries the number of the IP it leaves, here the previous one. An id of 0 means
    // that the neighbour has no point to join to.
    if (current.prev != 0 && previous.stId != 0)
        AddPlanLine(previous.stId, current.tsId, MakePlanEntityKey(0, current.prev));
    if (current.next != 0 && next.tsId != 0) AddPlanLine(current.stId, next.tsId, MakePlanEntityKey(0, n));
    // Stores the new ids, which RedrawAroundIP later reads from the table for the IPs two places
    // away.
    WriteIPRecord(Table(), n, current);
}

// Redraws the previous IP and then either the current one or, when current is false, the next one.
// The previous IP goes first because DrawIP renews the ids in w.previous, and the line to the
// current IP must start from the new ones.
void RedrawAroundIP(int alignment, bool current)
{
    const TAlignmentEntry& chain = RoadModel().ipChains[alignment];
    TCurrentIPRecords& w = CurrentIPRecords();
    const HorizIPRecord empty{};
    if (chain.previous != 0) {
        HorizIPRecord before{};
        // The current records reach only one IP to each side, so the neighbour's own neighbour is
        // read from the table. An empty record takes its place when there is none.
        if (w.previous.prev == 0 || !ReadIPRecord(Table(), w.previous.prev, before)) before = empty;
        DrawIP(chain.previous, before, w.previous, w.current);
    }
    if (current) {
        DrawIP(chain.current, chain.previous ? w.previous : empty, w.current, chain.next ? w.next : empty);
    } else if (chain.next != 0) {
        HorizIPRecord after{};
        if (w.next.next == 0 || !ReadIPRecord(Table(), w.next.next, after)) after = empty;
        DrawIP(chain.next, w.current, w.next, after);
    }
}

// Draws a whole string from its chain in the table. False means a slot outside 0..75 or a chain
// that could not be followed. removeFirst matters only for ordinary strings, since
// DrawOffsetElement clears each dependent element itself.
bool DrawStringPlan(int string, bool removeFirst)
{
    if (string < 0 || string >= AlignmentCount) return false;
    StringEntryRecord& entry = StringEntry(string);
    const TAlignmentEntry& chain = RoadModel().ipChains[string];
    PrepareDrawing(string);
    if (entry.type == 1) {
        // A reference outside the valid slots falls back to 0, the master alignment.
        const int reference =
            entry.horizontalRef >= 0 && entry.horizontalRef < AlignmentCount ? entry.horizontalRef : 0;
        int n = chain.first;
        for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
            DependentElementRecord e{};
            // TableRecordGet is given the number as it is, so the range is checked first;
            // ReadIPRecord, used for ordinary strings below, checks it itself.
            if (n < 1 || n > PagedArrayHighestIndex(Table())) break;
            TableRecordGet(Table(), n, &e);
            if (!DrawOffsetElement(reference, n, e)) {
                // A broken reference chain: the string stays undrawn and the others go on.
                RemoveStringPlan(string);
                ReportRoadCondition(RoadConditionDamagedChain, string);
                return false;
            }
            n = e.next;
        }
        return true;
    }
    int n = chain.first;
    int previous = 0;
    HorizIPRecord prev{};
    // The limit ends the walk when the links form a loop.
    for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        HorizIPRecord ip{};
        if (!ReadIPRecord(Table(), n, ip)) {
            ReportRoadCondition(RoadConditionDamagedChain, string);
            return false;
        }
        if (removeFirst) RemoveIPPlanEntities(n);
        const std::int32_t at = AddPlanCadPoint(elemIP, n, {ip.north, ip.east}, RoadNull);
        if (previous == 0) {
            // The first IP has no curve. Its own point counts as its ST, from which the straight
            // to the second IP starts.
            ip.stId = at;
        } else {
            if (ip.curveType == 3) {
                ip.tsId = ip.stId = at;
            } else {
                DrawIPCurve(n, ip, false);
            }
            // prev is the copy that already holds its new ids, so the line joins points made in
            // this walk.
            AddPlanLine(prev.stId, ip.tsId, MakePlanEntityKey(0, previous));
        }
        WriteIPRecord(Table(), n, ip);
        prev = ip;
        previous = n;
        n = ip.next;
    }
    return true;
}

// Removes the points of each record in the string's chain. It stops quietly at a link beyond the
// table, so DrawStringPlan can call it on a damaged string.
void RemoveStringPlan(int string)
{
    if (string < 0 || string >= AlignmentCount) return;
    int n = RoadModel().ipChains[string].first;
    for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        if (n < 1 || n > PagedArrayHighestIndex(Table())) break;
        RemoveIPPlanEntities(n);
        std::int16_t next = 0;
        // Room for a full record of the alignment table. IP and dependent records both begin with
        // the 16-bit link to the next one, so the record's type need not be known.
        std::uint8_t record[298];
        TableRecordGet(Table(), n, record);
        std::memcpy(&next, record, sizeof next);
        n = next;
    }
}

// Passes false, so points already drawn for ordinary strings are not removed first.
void DrawAllStrings()
{
    for (int s = 0; s < AlignmentCount; ++s)
        if (StringEntry(s).used) DrawStringPlan(s, false);
}

// Strings of type 1 take their shape from a reference alignment, so they need drawing again once
// that has changed.
void RedrawOffsetStrings()
{
    for (int s = 0; s < AlignmentCount; ++s)
        if (StringEntry(s).used && StringEntry(s).type == 1) DrawStringPlan(s, true);
}

// Recomputes tangents, and curves if asked, along the chain, then draws the string and works out
// its stations. Each IP is computed against the already updated record before it and the stored
// record after it.
void RecomputeString(int alignment, bool recomputeCurves)
{
    const TAlignmentEntry& chain = RoadModel().ipChains[alignment];
    int n = chain.first;
    HorizIPRecord prev{};
    bool havePrev = false;
    for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        HorizIPRecord ip{};
        if (!ReadIPRecord(Table(), n, ip)) break;
        HorizIPRecord next{};
        const bool haveNext = ip.next != 0 && ReadIPRecord(Table(), ip.next, next);
        if (havePrev && haveNext) {
            ComputeIPTangents(&prev, ip, &next, false);
            double value;
            int error;
            // When the curve cannot be made, the tangents are computed again with the last
            // argument true, as for the end IPs, which have a neighbour on one side at most.
            if (recomputeCurves && !ComputeIPCurve(prev, ip, next, chain.count, value, error, false))
                ComputeIPTangents(&prev, ip, &next, true);
        } else {
            ComputeIPTangents(havePrev ? &prev : nullptr, ip, haveNext ? &next : nullptr, true);
        }
        // DrawStringPlan reads the records from the table again, so each result must be stored
        // before the drawing starts.
        WriteIPRecord(Table(), n, ip);
        prev = ip;
        havePrev = true;
        n = ip.next;
    }
    DrawStringPlan(alignment, false);
    ComputeIPStations(alignment);
}
