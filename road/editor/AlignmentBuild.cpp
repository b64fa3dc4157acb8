/*
 * Turns traced drawing entities, or a named range of points, into a run of horizontal IPs, and
 * carries the heights met on the way into vertical IPs. The run is bracketed by a begin step that
 * notes the road to return to and clears the changed flag, and an end step that reads both. In
 * between, each entity is oriented to follow the one before it, IPs are added after the chain's
 * current one, and the touched range is recomputed before heights are placed, because a height's
 * station comes from projecting its point onto the alignment. Progress, the changed flag and
 * record exhaustion live in one shared state object. Optional hooks replace or extend steps, so
 * they are tested before use.
 */
#include "road/editor/AlignmentBuild.h"

#include "road/editor/HorizontalCurveFields.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/IPChainCommit.h"
#include "road/editor/LineTrace.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/CurStyles.h"

#include <algorithm>
#include <cmath>

namespace {

// Allowed difference per coordinate, and also between the stations of two vertical IPs.
constexpr double BuildTol = 0.001;
// An angle in radians, about 0.006 degrees. It decides whether two directions agree and whether an
// arc counts as a half turn.
constexpr double TangentJoinTol = 0.0001;

// The no-value marker is matched exactly, so it must be stored and passed on without arithmetic.
bool HasValue(double v) { return v != RoadNull; }

// This is a reference into the model, not a copy. Callers that hold it see count, current and next
// move as IPs are added.
TAlignmentEntry& BuildChain() { return RoadModel().ipChains[CurrentHorizontalEntry()]; }

HorizIPRecord BuildRead(int n)
{
    HorizIPRecord r{};
    ReadIPRecord(RoadModel().alignmentTable, n, r);
    return r;
}

bool SamePoint(const TPlanePoint& a, const HorizIPRecord& r)
{
    // North and east are tested separately, so the match area is a square: a point off by 0.0009
    // in both still counts as the same.
    return std::fabs(a.north - r.north) <= BuildTol && std::fabs(a.east - r.east) <= BuildTol;
}

bool Near(const TPlanePoint& a, const TPlanePoint& b)
{
    return std::fabs(a.north - b.north) <= BuildTol && std::fabs(a.east - b.east) <= BuildTol;
}

// Gives 0 when no hook is set. The value -3 makes the tagged-line builder put an IP at tangent
// joins too.
int ReferenceCode()
{
    const TAlignmentBuildHooks& h = AlignmentBuildHooks();
    return h.ReferenceCode ? h.ReferenceCode(CurrentHorizontalEntry()) : 0;
}

// Direction of an entity at its start (atEnd false) or end.
Real EntityDirection(const TChainEntity& e, bool atEnd)
{
    Real b, d;
    if (e.kind == ChainArc) {
        BearingDistance(e.centre, atEnd ? e.end : e.start, b, d);
        // The travel direction is square to the radius. On a right-turning arc, a point due north
        // of the centre has bearing 0 and direction 90 degrees, which is east; turning left it
        // would be west.
        return NormaliseBearing(b + (e.turnsRight ? RoadHalfPi : -RoadHalfPi));
    }
    BearingDistance(e.start, e.end, b, d);
    return b;
}

// The IP just added after an arc keeps no curve of the arc's: its curve counts as given.
void MarkCurrentCurveGiven()
{
    const int n = BuildChain().current;
    HorizIPRecord rec = BuildRead(n);
    rec.curveFlag = 1;
    // The record goes to both the table and the cached current record, so the two do not disagree
    // about the flag.
    WriteIPRecord(RoadModel().alignmentTable, n, rec);
    CurrentIPRecords().current = rec;
}

}  // namespace

TAlignmentBuildHooks& AlignmentBuildHooks()
{
    static TAlignmentBuildHooks hooks;
    return hooks;
}

TAlignmentBuild& AlignmentBuild()
{
    static TAlignmentBuild build;
    return build;
}

// Puts the shared build state back to its defaults; the hooks are held separately and stay
// installed.
void ResetAlignmentBuild() { AlignmentBuild() = TAlignmentBuild{}; }

// The first missing height latches the failure: no later point is taken, even one with a height.
// The result is true either way, so it does not tell the caller whether the point was kept.
bool TVertRoute::AddPoint(double height, const TPlanePoint& point)
{
    if (failed_ || !HasValue(height)) {
        failed_ = true;
        return true;
    }
    points_.push_back({point.east, point.north, height});
    return true;
}

// Succeeds only if the projection works and also yields a real station; the output starts as the
// no-value marker.
bool StationOfPoint(const TPlanePoint& point, double& station)
{
    TPlanePoint foot;
    double offset = 0;
    station = RoadNull;
    return ProjectPointToAlignment(point, false, foot, offset, station) && HasValue(station);
}

// Entry 0 is the master alignment's vertical chain.
bool InsertVIPAtStation(double station, double height) { return InsertVIPAfterCurrent(0, station, height); }

// Links a new vertical IP into the chain behind the current one and makes it current. With no
// current IP it goes to the head. For example, with 4 linked to 7 and 4 current, new record 9
// gives 4, 9, 7, with previous 4 and next 7.
bool InsertVIPAfterCurrent(int entry, double station, double height)
{
    if (entry < 0 || entry >= AlignmentCount) return false;
    TRoadModel& m = RoadModel();
    TAlignmentEntry& chain = m.verticalChains[entry];
    auto read = [&](int n) {
        VertIPRecord v{};
        if (n != 0) PagedArrayGet(m.alignmentTable, n, &v);
        return v;
    };
    auto write = [&](int n, const VertIPRecord& v) { PagedArrayPut(m.alignmentTable, n, &v); };
    // Only the current IP and its two neighbours are checked for a duplicate station, not the
    // whole chain. The check comes before allocation, so a refusal uses up no record.
    for (int n : {static_cast<int>(chain.current), static_cast<int>(chain.previous), static_cast<int>(chain.next)})
        if (n != 0 && std::fabs(read(n).chainage - station) <= BuildTol) return false;
    const int n = AllocAlignmentRecord();
    if (n == 0) return false;
    VertIPRecord v{};
    v.chainage = station;
    v.level = height;
    v.curveType = 3;
    // Both curve ends and the centre sit on the IP itself, so the new IP starts with a curve of no
    // length.
    v.bvcChainage = v.evcChainage = v.centreChainage = station;
    v.bvcLevel = v.evcLevel = v.centreLevel = height;
    VIPSet<std::uint8_t>(v, vipfield::Kind, 1);
    VIPSet<std::int16_t>(v, vipfield::Alignment, static_cast<std::int16_t>(entry));
    const int after = chain.current;
    // The follower must be read before the current record's next link is overwritten below, or the
    // rest of the chain would be lost.
    const int follower = after != 0 ? VIPGet<std::int16_t>(read(after), vipfield::Next) : chain.first;
    VIPSet<std::int16_t>(v, vipfield::Previous, static_cast<std::int16_t>(after));
    VIPSet<std::int16_t>(v, vipfield::Next, static_cast<std::int16_t>(follower));
    VIPSet<std::uint8_t>(v, vipfield::HasPrevious, after != 0);
    VIPSet<std::uint8_t>(v, vipfield::HasNext, follower != 0);
    write(n, v);
    if (after != 0) {
        VertIPRecord p = read(after);
        VIPSet<std::int16_t>(p, vipfield::Next, static_cast<std::int16_t>(n));
        VIPSet<std::uint8_t>(p, vipfield::HasNext, 1);
        write(after, p);
    } else {
        chain.first = static_cast<std::int16_t>(n);
    }
    if (follower != 0) {
        VertIPRecord q = read(follower);
        VIPSet<std::int16_t>(q, vipfield::Previous, static_cast<std::int16_t>(n));
        VIPSet<std::uint8_t>(q, vipfield::HasPrevious, 1);
        write(follower, q);
    } else {
        chain.last = static_cast<std::int16_t>(n);
    }
    ++chain.count;
    chain.current = static_cast<std::int16_t>(n);
    chain.previous = static_cast<std::int16_t>(after);
    chain.next = static_cast<std::int16_t>(follower);
    // The grades and curve of the vertical IP before it follow.
    if (chain.count > 2 && after != 0) {
        // The record is read again because its next link was just rewritten; writing back an older
        // copy would undo the insertion. Only an IP with neighbours on both sides can have its
        // curve worked out.
        VertIPRecord p = read(after);
        const int pp = VIPGet<std::int16_t>(p, vipfield::Previous);
        if (pp != 0) {
            const VertIPRecord a = read(pp);
            const VertIPRecord c = read(n);
            ComputeVIPGrades(a, p, c, false, true, true);
            double value = 0;
            int error = 0;
            ComputeVerticalCurve(a, p, c, value, error, false);
            write(after, p);
        }
    }
    return true;
}

// Fewer than two points make no vertical route, which counts as success and touches no hook.
// Otherwise placing stops at the first point that fails; points already placed stay, and the mode
// and road calls after the loop still run.
bool TVertRoute::Apply()
{
    if (points_.size() < 2) return true;
    const TAlignmentBuildHooks& h = AlignmentBuildHooks();
    if (h.VerticalMode) h.VerticalMode(true);
    if (h.SelectRoad) h.SelectRoad(0);
    bool all = true;
    for (const TVertCoord& p : points_) {
        double station = 0;
        const bool placed = StationOfPoint({p.y, p.x}, station) &&
                            (h.AddVIPAtStation ? h.AddVIPAtStation(station, p.height) : InsertVIPAtStation(station, p.height));
        if (!placed) {
            all = false;
            break;
        }
    }
    if (h.VerticalMode) h.VerticalMode(false);
    if (h.SelectRoad) h.SelectRoad(0);
    return all;
}

// Returns false for a point without coordinates, for one that repeats the current IP or a
// neighbour, and when no record is left. Only the last sets recordsExhausted, which is how the
// builders tell a skipped point from a reason to stop.
bool AddIPAtPickPoint(const TPlanePoint& point)
{
    if (!HasValue(point.north) || !HasValue(point.east)) return false;
    const TAlignmentEntry& chain = BuildChain();
    for (int n : {static_cast<int>(chain.current), static_cast<int>(chain.previous), static_cast<int>(chain.next)})
        if (n != 0 && SamePoint(point, BuildRead(n))) return false;
    const int n = AddIPAtPoint(point);
    if (n == 0) {
        AlignmentBuild().recordsExhausted = true;
        return false;
    }
    // The record is read back after the add, so the plan point's id joins what was stored, then
    // the table and the cached current record are both updated.
    HorizIPRecord r = BuildRead(n);
    if (AlignmentBuildHooks().AddPlanRoadPoint) r.tsId = AlignmentBuildHooks().AddPlanRoadPoint(n, point);
    WriteIPRecord(RoadModel().alignmentTable, n, r);
    CurrentIPRecords().current = r;
    AlignmentBuild().alignmentChanged = true;
    ElementTransfer().alignmentChanged = true;
    return true;
}

// Compares the direction leaving the first entity with the one entering the second, so both must
// already be oriented along the route.
bool IsTangentJoin(const TChainEntity& previous, const TChainEntity& next)
{
    return std::fabs(AngleDifference(EntityDirection(previous, true), EntityDirection(next, false))) <= TangentJoinTol;
}

// Places an IP where the tangents at the arc's ends meet. For a quarter turn from bearing 0 to 90
// that is at bearing 45, at 1.414 times the radius from the centre.
void IPsFromArc(const TChainEntity& arc, TVertRoute& route)
{
    Real b1, b2, r, d2;
    BearingDistance(arc.centre, arc.start, b1, r);
    BearingDistance(arc.centre, arc.end, b2, d2);
    Real a = AngleDifference(b2, b1);
    int parts = 1;
    const bool sweepsRight = a > 0;
    // The angle difference gives the short way round, so a sign against the arc's turn means it
    // sweeps more than half a circle. A right turn from 0 to 270 gives -90; adding 360 and halving
    // makes two parts of 135 degrees, with IPs at 67.5 and 202.5.
    if (a != 0 && sweepsRight != arc.turnsRight) {
        a = arc.turnsRight ? (a + RoadTwoPi) / 2 : (a - RoadTwoPi) / 2;
        parts = 2;
    } else if (std::fabs(std::fabs(a) - RoadPi) <= TangentJoinTol) {
        a = (arc.turnsRight ? std::fabs(a) : -std::fabs(a)) / 2;
        parts = 2;
    }
    for (int i = 0; i < parts && !AlignmentBuild().recordsExhausted; ++i) {
        const Real b = NormaliseBearing(b1 + a / 2);
        const TPlanePoint ip = PolarPoint(arc.centre, std::fabs(r / std::cos(a / 2)), b);
        if (AddIPAtPickPoint(ip)) {
            if (parts == 1) route.AddPoint(arc.endHeight, arc.end);
            const int n = BuildChain().current;
            HorizIPRecord rec = BuildRead(n);
            rec.curveType = 0;
            rec.radius = static_cast<double>(r);
            // The arc's own curve: the editor must not start it as the curve before it.
            rec.curveFlag = 1;
            WriteIPRecord(RoadModel().alignmentTable, n, rec);
            CurrentIPRecords().current = rec;
        }
        // The next part starts where this one ended.
        b1 = b + a / 2;
    }
}

// Fetches the next usable entity, skipping other kinds and those whose ends coincide, such as a
// closed arc. Curves are passed on as straight lines between their ends.
bool NextChainEntity(TChainEntity& entity, const TPlanePoint* previousEnd)
{
    const TAlignmentBuildHooks& h = AlignmentBuildHooks();
    auto nextTagged = [&h](TChainEntity& e) {
        std::size_t& i = AlignmentBuild().nextTag;
        // The hook's second argument is true only for the first fetch after nextTag is reset.
        if (h.NextTaggedEntity) return h.NextTaggedEntity(e, i++ == 0);
        const std::vector<TTraceEntity> tags = TracedEntities();
        if (i >= tags.size()) return false;
        const TTraceEntity& t = tags[i++];
        e.kind = t.kind;
        e.start = t.p1;
        e.end = t.p2;
        e.centre = t.centre;
        e.turnsRight = t.turnsRight;
        e.startHeight = t.height1;
        e.endHeight = t.height2;
        return true;
    };
    for (int guard = 0; guard < 1000000; ++guard) {
        if (!nextTagged(entity)) return false;
        if (entity.kind != ChainLine && entity.kind != ChainCurve && entity.kind != ChainArc) continue;
        if (Near(entity.start, entity.end)) continue;
        if (entity.kind == ChainCurve) entity.kind = ChainLine;
        // Reversing swaps the heights with the ends, and an arc travelled backwards turns the
        // other way.
        if (previousEnd && !Near(entity.start, *previousEnd)) {
            std::swap(entity.start, entity.end);
            std::swap(entity.startHeight, entity.endHeight);
            entity.turnsRight = !entity.turnsRight;
        }
        return true;
    }
    return false;
}

bool AlignmentFromTaggedLines(TVertRoute& route, int& firstIP, int& lastIP)
{
    AlignmentBuild().recordsExhausted = false;
    AlignmentBuild().nextTag = 0;
    const TAlignmentEntry& chain = BuildChain();
    TChainEntity e;
    // If nothing is added, both ends of the range remain the IP that was current on entry.
    firstIP = lastIP = chain.current;
    if (!NextChainEntity(e, nullptr)) return false;
    // The first entity runs towards the second: with its end not on the second, it is reversed.
    TChainEntity next;
    bool haveNext = NextChainEntity(next, &e.end);
    // The fetch may already have flipped the second entity, so both of its ends are tested. If
    // neither touches, the first entity is reversed and the second is oriented again to the new
    // end.
    if (haveNext && !Near(next.start, e.end) && !Near(next.end, e.end)) {
        std::swap(e.start, e.end);
        std::swap(e.startHeight, e.endHeight);
        e.turnsRight = !e.turnsRight;
        if (!Near(next.start, e.end)) {
            std::swap(next.start, next.end);
            std::swap(next.startHeight, next.endHeight);
            next.turnsRight = !next.turnsRight;
        }
    }
    if (AddIPAtPickPoint(e.start)) route.AddPoint(e.startHeight, e.start);
    // A count of one means the chain was empty before, so the range starts at this new IP rather
    // than at the earlier current one.
    if (chain.count == 1) firstIP = chain.current;
    TChainEntity prev = e;
    while (haveNext && !AlignmentBuild().recordsExhausted) {
        const bool tangent = IsTangentJoin(prev, next);
        if (prev.kind == ChainLine) {
            // A tangent join needs no IP: a line running into an arc meets it at the arc's own
            // tangent intersection. The height there is still recorded.
            if (ReferenceCode() == -3 || !tangent) AddIPAtPickPoint(prev.end);
            route.AddPoint(prev.endHeight, prev.end);
        } else {
            IPsFromArc(prev, route);
            if ((ReferenceCode() == -3 || !tangent) && AddIPAtPickPoint(prev.end)) MarkCurrentCurveGiven();
        }
        prev = next;
        haveNext = NextChainEntity(next, &prev.end);
    }
    // The loop handles an entity only once its successor is known, so the last one is finished
    // here, and its end gets an IP whatever the join before it was.
    if (!AlignmentBuild().recordsExhausted) {
        if (prev.kind == ChainArc) {
            IPsFromArc(prev, route);
            if (AddIPAtPickPoint(prev.end)) MarkCurrentCurveGiven();
        } else if (AddIPAtPickPoint(prev.end)) {
            route.AddPoint(prev.endHeight, prev.end);
        }
    }
    // The IP after the last new one is included, since its geometry depends on the IP now before
    // it.
    lastIP = chain.next != 0 ? chain.next : chain.current;
    return true;
}

// Each point of the range becomes an IP in the order given. A point that is refused adds no height
// either, and without the hook nothing is built.
bool AlignmentFromPointRange(const std::string& names, TVertRoute& route, int& firstIP, int& lastIP)
{
    AlignmentBuild().recordsExhausted = false;
    const TAlignmentEntry& chain = BuildChain();
    firstIP = lastIP = chain.current;
    std::vector<TRangePoint> points;
    const TAlignmentBuildHooks& h = AlignmentBuildHooks();
    if (!h.PointsOfRange || !h.PointsOfRange(names, points)) return false;
    bool any = false;
    for (const TRangePoint& p : points) {
        if (AlignmentBuild().recordsExhausted) break;
        if (AddIPAtPickPoint(p.at)) {
            any = true;
            route.AddPoint(p.height, p.at);
            if (chain.count == 1) firstIP = chain.current;
        }
    }
    lastIP = any && chain.next != 0 ? chain.next : chain.current;
    return any;
}

void BuildAlignmentFromLines(int road, const std::string& pointNames)
{
    (void)road;
    TVertRoute route;
    int first = 0, last = 0;
    const TAlignmentBuildHooks& h = AlignmentBuildHooks();
    if (!pointNames.empty()) {
        AlignmentFromPointRange(pointNames, route, first, last);
    } else {
        AlignmentFromTaggedLines(route, first, last);
        // The trace may be ended only now, because the entities were read from it while building.
        if (h.EndTrace)
            h.EndTrace();
        else
            EndTrace();
    }
    // Equal ends mean there is no stretch between two IPs to recompute, so the heights are not
    // applied either.
    if (first == last) return;
    const int entry = CurrentHorizontalEntry();
    GoToIP(entry, first != 0 ? first : BuildChain().first);
    RecomputeIPRange(first != 0 ? first : BuildChain().first, last);
    AlignmentBuild().currentIPEntity = BuildRead(BuildChain().current).tsId;
    if (h.MarkCurrentIP) h.MarkCurrentIP();
    AlignmentBuild().alignmentChanged = true;
    if (h.ChainChanged) h.ChainChanged();
    // This comes last: stations are found by projecting onto the alignment, which must already
    // have its new geometry.
    route.Apply();
}

void BeginAlignmentFromLines(int road)
{
    TAlignmentBuild& b = AlignmentBuild();
    const TAlignmentEntry& chain = BuildChain();
    b.roadToReturnTo = road;
    b.fewerThanTwo = chain.count < 2;
    b.currentIP = chain.current;
    b.currentIPEntity = chain.current != 0 ? BuildRead(chain.current).tsId : 0;
    b.alignmentChanged = false;
    // The IPs are drawn in the road's own line style (a road without one keeps the current style).
    if (road >= 0 && road < AlignmentCount) {
        const std::uint8_t* block = StringEntry(road).style[0];
        if (!std::all_of(block, block + 39, [](std::uint8_t v) { return v == 0; }))
            SetCurrentLineStyle(LineStyleOfRecord(block));
    }
}

// Does nothing without an open road. Dependants are recomputed only for entry 0, when IPs changed
// and at least two exist, and this happens before the cursor moves or another road is selected.
void EndAlignmentFromLines(bool toFirst)
{
    if (!PellamState().RoadOpen) return;
    const TAlignmentBuildHooks& h = AlignmentBuildHooks();
    const int entry = CurrentHorizontalEntry();
    if (h.ChainChanged) h.ChainChanged();
    // What hangs on the master alignment follows its new IPs.
    if (entry == 0 && AlignmentBuild().alignmentChanged && BuildChain().count > 1) RecomputeMasterDependantsAndWarn();
    if (toFirst && BuildChain().first != 0) GoToIP(entry, BuildChain().first);
    if (AlignmentBuild().roadToReturnTo != entry && h.SelectRoad) h.SelectRoad(AlignmentBuild().roadToReturnTo);
    if (TransferHooks().ClearPlanMarks) TransferHooks().ClearPlanMarks();
}

bool TraceChainBetweenPoints(std::int32_t start, std::int32_t& end)
{
    return TraceLineChain(start, end, LineTrace().extended);
}
