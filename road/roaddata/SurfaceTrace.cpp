/*
 * Follows a line, arc, spiral or nested list in plan across the triangles of a terrain model and
 * hands points with chainage, bearing and height to a callback. Run takes one entity at a time
 * from GetNextEntity and steps from crossing to crossing, changing triangle in FindNextTriangle
 * and bridging gaps in the model with FindModelReentryPoint. Interval points are put in before
 * each step is completed. Every candidate goes through OfferFoundPoint, which holds one point back
 * so that close neighbours can be merged. The triangle, its location, the side or vertex number
 * and the on-vertex flag describe one position and have to change together.
 */
#include "road/roaddata/SurfaceTrace.h"

#include "road/display/DQM.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/roaddata/RoadDataSeams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace surface_trace_detail {

// Pi values rounded to nine decimals. The error, about 4e-10 for pi, stays well inside
// AngleTolerance.
constexpr long double TracePi = 3.141592654L, TraceHalfPi = 1.570796327L, TraceTwoPi = 6.283185308L;
constexpr long double AngleTolerance = 2.4e-9L;
constexpr long double Null = RoadNull;
constexpr int MaxListDepth = 10;
constexpr int MaxSideIntersections = 6;
constexpr int MaxStillSteps = 100;
// Crossings up to this far behind the current chainage still count as being at it, which absorbs
// rounding.
constexpr long double BehindTolerance = 1e-6L;
// Twice AngleTolerance, so that a heading nudged off a side is no longer taken as running along
// it.
constexpr long double TangentNudge = 4.8e-9L;
// Masks the kinds a caller may ask for. Higher bits can still be set on a point, but they do not
// get it handed over by themselves.
constexpr dqm_point_group RequestableKinds = 15;

bool IsNull(long double v) { return v >= Null; }

dqm_point_group Without(dqm_point_group g, dqm_point_group bits) { return static_cast<dqm_point_group>(g & ~bits); }

// Bearings count from north towards east: a point due east of the start gives half pi, one due
// north gives 0.
long double BearingTo(const ext_point& from, const ext_point& to)
{
    return NormaliseBearing(std::atan2(to.east - from.east, to.north - from.north));
}

// The geometric tolerance of the walk; 0.001 again however the trace ends.
struct ToleranceGuard {
    // The tolerance is shared by the geometry routines, and the caller's callbacks also run while
    // this tighter value is in force.
    ToleranceGuard() { set_geometric_tolerance(1e-6L); }
    ~ToleranceGuard() { set_geometric_tolerance(0.001L); }
};

// The index is a vertex number when onVertex is set and a side number otherwise. Distance counts
// from the start of the current entity, chainage from the start of the trace's own numbering.
struct Intersection {
    ext_point point;
    int index = 0;
    bool onVertex = false;
    long double distance = 0, chainage = 0;
};

// Holds the state of one trace. Run is meant to be called once per object, since it does not reset
// the list position, the taken top entity or the pending point.
class Trace {
public:
    Trace(TDQM& model, TSurfaceAccessor& accessor, long double& chainageArg) : model_(model), acc_(accessor), chainageArg_(chainageArg) {}

    bool Run(int kind, const std::uint8_t* entity, long double sE, long double sN, long double eE, long double eN,
             int surface, dqm_point_group kinds, long double chainageTol, long double heightTol,
             const TGetNextInterval& getNextInterval, const TRecordFoundPoint& record);

private:
    // Entities.
    int GetNextEntity(bool first);
    bool ReadMember(int kind, std::int32_t id, std::uint8_t* record);
    bool ReadPoint(std::int32_t id, bool topLevel, ext_point& p);
    void PointAt(long double c, ext_point& p, long double& bearing) const;
    long double DistanceAlong(const ext_point& p) const;
    long double EndChainage() const { return entStart_ + length_; }
    // Points.
    bool OfferFoundPoint();
    void StorePending(bool merge, long double height, bool offSurface);
    bool RecordIntervalPoints(long double upTo);
    void StepNextInterval();
    // The walk.
    void FindNextTriangle(bool firstStep);
    bool FindTriangleIntersection();
    std::vector<Intersection> CollectSideIntersections(const TTriangleRecord& t) const;
    void FilterIntersections(std::vector<Intersection>& list);
    bool TryNeighbourTriangle(Intersection& taken);
    bool FindModelReentryPoint();
    bool FindEntryIntersection();
    void TakeIntersection(const Intersection& x);
    void InternalError(const char* text) const { RoadDataShowError(text); }
    bool OnModel() const { return location_.what == ekTriangle; }

    TDQM& model_;
    TSurfaceAccessor& acc_;
    // Refers to the caller's variable: the start chainage on entry, then the chainage of the point
    // last handed over. FilterIntersections compares it with the start to see whether the trace is
    // still at its beginning.
    long double& chainageArg_;
    TGetNextInterval getNextInterval_;
    TRecordFoundPoint record_;
    dqm_point_group requested_ = 0;
    long double chainageTol_ = 0, heightTol_ = 0;

    // The top-level entity.
    int topKind_ = 0;
    std::uint8_t topEntity_[TraceEntityRecordSize] = {};
    bool topTaken_ = false;
    // East and north of the start, then east and north of the end; ext_point has north first.
    long double topCoords_[4] = {Null, Null, Null, Null};

    // The current point.
    ext_point cur_;
    long double curChainage_ = 0, curBearing_ = 0, startChainage_ = 0;
    dqm_point_group groups_ = 0;
    // Where it lies.
    ent_key location_{ekNone, 0};
    int side_ = 0;
    bool onVertex_ = false;
    TTriangleRecord tri_{};
    // The triangle under the current entity's end, or ekNone; it tells a curve that ends in its
    // triangle from one whose crossing was not found.
    ent_key endLocation_{ekNone, 0};

    // The current entity.
    int kind_ = 0;
    std::uint8_t entity_[TraceEntityRecordSize] = {};
    long double entStart_ = 0, length_ = 0;
    ext_point start_, end_;
    long double lineBearing_ = 0, lineCos_ = 1, lineSin_ = 0;
    ext_point centre_;
    long double radius_ = 0, radialStart_ = 0;
    // Whether the bearing from the centre grows along the arc.
    bool increasing_ = false;
    TSpiralRecord spiral_;
    // 1 when the spiral bends towards larger bearings, -1 when towards smaller ones.
    int turn_ = 1;
    bool reversed_ = false;
    ext_point previousEnd_;

    // The target of the current step; it becomes the current point once the interval points before
    // it are recorded.
    ext_point intercept_;
    long double interceptChainage_ = 0;
    // The chainage span without a surface. A null start means on the surface, a null end that the
    // way back has not been found yet.
    long double offStart_ = Null, offEnd_ = Null;
    long double nextInterval_ = Null;
    std::uint8_t intervalValue_[10] = {};

    // The last accepted point, held back until the next one shows whether the two should be
    // merged.
    dqm_found_point pending_{};
    bool havePending_ = false;
    // The gradient into the pending point from the one before it; null when it cannot be relied
    // on.
    long double slope_ = Null;

    int depth_ = 0;
    // Slot 0 stays unused, because depth 0 stands for the top-level entity.
    TListRecord lists_[MaxListDepth + 1] = {};
    int position_[MaxListDepth + 1] = {};
    bool firstStep_ = true, firstSearch_ = true, noSurface_ = false;
};

// Returns false when no kind was requested, loading or reading fails, or the callback refuses a
// point. Points handed over before a failure stay handed over.
bool Trace::Run(int kind, const std::uint8_t* entity, long double sE, long double sN, long double eE, long double eN,
                int surface, dqm_point_group kinds, long double chainageTol, long double heightTol,
                const TGetNextInterval& getNextInterval, const TRecordFoundPoint& record)
{
    requested_ = kinds & RequestableKinds;
    if (requested_ == 0) {
        RoadDataShowError("DQM_trace_entity: - no point types selected");
        return false;
    }
    topKind_ = kind;
    // The full record size is copied whatever the kind, so the caller's buffer must be at least
    // that long.
    std::memcpy(topEntity_, entity, TraceEntityRecordSize);
    topCoords_[0] = sE, topCoords_[1] = sN, topCoords_[2] = eE, topCoords_[3] = eN;
    chainageTol_ = chainageTol;
    heightTol_ = heightTol;
    getNextInterval_ = getNextInterval;
    record_ = record;
    startChainage_ = curChainage_ = chainageArg_;
    cur_.height = Null;
    std::memset(&pending_, 0, sizeof pending_);

    // A negative surface number means a trace without terrain: no triangles are searched, and
    // points are marked off the surface with a null height.
    if (surface < 0) {
        noSurface_ = true;
        location_ = {ekNone, 0};
    } else if (auto* dqm = dynamic_cast<TDQMSurfaceAccessor*>(&acc_)) {
        if (!LoadModelTerrainSurface(dqm->Model(), surface)) return false;
    }
    if (!(requested_ & dqm_interval_point)) nextInterval_ = Null;

    bool failed = false;
    int answer = GetNextEntity(true);
    while (!failed && answer == 0) {
        groups_ = static_cast<dqm_point_group>((groups_ & 0x38) | dqm_entity_start_point);
        cur_ = start_;
        StepNextInterval();
        // The triangle is searched for at the start of the trace. Later members of a list carry on
        // in the triangle where the previous one ended.
        if (!noSurface_ && curChainage_ == startChainage_) {
            acc_.FindTriangleUnderPoint(cur_, location_, false, groups_, side_, onVertex_, tri_);
            if (!OnModel()) {
                offStart_ = curChainage_;
                offEnd_ = Null;
            } else {
                offStart_ = Null;
            }
        }
        if (!OfferFoundPoint()) {
            failed = true;
            break;
        }
        groups_ = Without(groups_, dqm_entity_start_point);
        int still = 0;
        // An entity whose ends coincide in plan takes no steps and offers its start point alone.
        while (!same_plan_point(cur_, end_)) {
            // This bit means that the current point lies on a side or vertex, so the triangle
            // ahead must be chosen before looking for the next crossing.
            if (groups_ & dqm_triangle_intercept_point) {
                FindNextTriangle(firstStep_);
                firstStep_ = false;
                if (!OnModel()) {
                    offStart_ = curChainage_;
                    offEnd_ = Null;
                }
            }
            // Makes the entity's end the target of the step. The intercept bit is cleared because
            // the end was not reached as a crossing.
            auto toEnd = [&] {
                intercept_ = end_;
                interceptChainage_ = EndChainage();
                groups_ = Without(groups_, dqm_triangle_intercept_point);
            };
            if (!OnModel()) {
                if (FindModelReentryPoint()) {
                    // The triangle found at re-entry may already be the one ahead, so the next
                    // FindNextTriangle has to test the heading before it crosses the side.
                    firstStep_ = true;
                    offEnd_ = interceptChainage_;
                } else {
                    toEnd();
                }
            } else if (!FindTriangleIntersection()) {
                toEnd();
            }
            // A walk that stops making headway goes straight to the entity's end.
            if (interceptChainage_ <= curChainage_) {
                // Steps without headway are normal around shared vertices, so it takes more than
                // 1000 in a row to give up.
                if (++still > 1000) toEnd();
            } else {
                still = 0;
            }
            // Must come before the move to the intercept: it shifts the current point and chainage
            // along the step, and the two assignments below then set them to the step's end.
            if (!RecordIntervalPoints(interceptChainage_)) {
                failed = true;
                break;
            }
            cur_ = intercept_;
            curChainage_ = interceptChainage_;
            if (kind_ != ekLine) {
                ext_point ignored;
                PointAt(curChainage_, ignored, curBearing_);
            }
            // Closing the span before the offer lets the re-entry point itself count as on the
            // surface and get a height.
            if (!IsNull(offEnd_) && offEnd_ <= curChainage_) offStart_ = Null;
            if (same_plan_point(cur_, end_)) groups_ |= dqm_entity_end_point;
            if (!OfferFoundPoint()) {
                failed = true;
                break;
            }
            groups_ = Without(groups_, dqm_entity_end_point);
        }
        if (failed) break;
        previousEnd_ = end_;
        answer = GetNextEntity(false);
    }
    if (answer == 2) failed = true;
    // The last point is still held back when the entities run out, and is handed over here if
    // nothing failed.
    if (!failed && havePending_) {
        chainageArg_ = pending_.Chainage();
        return record_(pending_);
    }
    return !failed;
}

bool Trace::ReadPoint(std::int32_t id, bool topLevel, ext_point& p)
{
    TEntityManager* store = model_.FEntityManager.get();
    if (!store) return false;
    // A point named by the top-level entity is tested for existence first; points of list members
    // are read directly, and a read that throws gives false.
    if (topLevel && store->EntityExists(id) == 0) return false;
    TPointRecord r;
    try {
        store->GetPointRecord(id, r);
    } catch (const EDQMRunError&) {
        return false;
    }
    // The store keeps east before north, and ext_point is filled north first.
    p = {r.Coords[1], r.Coords[0], r.Coords[2]};
    return true;
}

// The record is cleared first, so bytes that a shorter entity does not fill are 0. A spiral needs
// the seam function to be set; without it the read fails.
bool Trace::ReadMember(int kind, std::int32_t id, std::uint8_t* record)
{
    std::memset(record, 0, TraceEntityRecordSize);
    if (kind == EntityKindSpiral) {
        return RoadDataSeams().GetSpiralEntity && RoadDataSeams().GetSpiralEntity(&model_, id, record);
    }
    if (kind != ekList && kind != ekLine && kind != ekArc) return true;  // refused by kind below
    try {
        model_.FEntityManager->GetEntity(kind, id, record);
    } catch (const EDQMRunError&) {
        return false;
    }
    return true;
}

// Gives 0 with the next entity loaded, 1 when none is left and 2 on failure. Lists are opened
// depth first: a list of A, a list holding B, and C gives A, B, C. The previous entity's final
// chainage becomes the new one's start.
int Trace::GetNextEntity(bool first)
{
    entStart_ = curChainage_;
    const bool topLevel = depth_ == 0;
    for (;;) {
        if (depth_ > 0) {
            const TListRecord& list = lists_[depth_];
            // Member positions count from 1, hence the increment before use. An exhausted list
            // drops back to the one that contains it.
            if (++position_[depth_] > list.MemberCount) {
                --depth_;
                continue;
            }
            TListMember m;
            try {
                m = GetVertex(model_.FEntityManager->MemberTable(), list, position_[depth_]);
            } catch (const EDQMRunError&) {
                return 2;
            }
            if (m.Kind == ekNone) continue;
            kind_ = m.Kind;
            if (!ReadMember(m.Kind, m.Id, entity_)) return 2;
        } else {
            if (topTaken_) return 1;
            topTaken_ = true;
            kind_ = topKind_;
            std::memcpy(entity_, topEntity_, TraceEntityRecordSize);
        }
        if (kind_ == ekList) {
            // Checked before the depth grows, as the arrays end at MaxListDepth; this also stops a
            // list that contains itself.
            if (depth_ == MaxListDepth) {
                RoadDataShowError("DQM_trace_entity: lists nested too deep");
                return 2;
            }
            ++depth_;
            std::memcpy(&lists_[depth_], entity_, sizeof(TListRecord));
            position_[depth_] = 0;
            continue;
        }
        if (kind_ != ekLine && kind_ != ekArc && kind_ != EntityKindSpiral) {
            RoadDataShowError("DQM_trace_entity - entity not line, arc, or spiral");
            return 2;
        }
        break;
    }
    // True when the caller's entity is itself a line, arc or spiral, not a member of a list.
    const bool top = topLevel && depth_ == 0;
    ext_point s, e;
    if (kind_ == ekLine) {
        TLineRecord l;
        std::memcpy(&l, entity_, sizeof l);
        // The caller's coordinates replace the stored end points for a lone line, and just when
        // all four are given; one null value brings back the stored points.
        if (top && !IsNull(topCoords_[0]) && !IsNull(topCoords_[1]) && !IsNull(topCoords_[2]) && !IsNull(topCoords_[3])) {
            s = {topCoords_[1], topCoords_[0], Null};
            e = {topCoords_[3], topCoords_[2], Null};
        } else if (!ReadPoint(l.Point1, top, s) || !ReadPoint(l.Point2, top, e)) {
            return 2;
        }
    } else if (kind_ == ekArc) {
        TArcRecord a;
        std::memcpy(&a, entity_, sizeof a);
        if (!ReadPoint(a.Centre, top, centre_) || !ReadPoint(a.Point1, top, s) || !ReadPoint(a.Point2, top, e)) return 2;
        increasing_ = a.Sense != 0;
    } else {
        TSpiralEntityRecord sp;
        std::memcpy(&sp, entity_, sizeof sp);
        if (!ReadPoint(sp.Point1, top, s) || !ReadPoint(sp.Point2, top, e)) return 2;
        spiral_ = TSpiralRecord{};
        spiral_.startId = sp.Point1;
        spiral_.endId = sp.Point2;
        spiral_.spiralType = sp.SpiralType;
        spiral_.length = sp.Length;
        // The sign is dropped here; the side to which the spiral bends is carried by turn_.
        spiral_.a2 = std::fabs(sp.A2);
        spiral_.outerRadius = sp.OuterRadius;
        spiral_.tangent = sp.Tangent;
        spiral_.reversed = sp.Reversed != 0;
        reversed_ = spiral_.reversed;
    }
    // Members have to be listed in running order, with the first point of one on the last point of
    // the one before. They are not turned round to fit.
    if (!first && !same_plan_point(s, previousEnd_)) {
        RoadDataShowError("DQM_trace_entity - list entities do not join");
        return 2;
    }
    start_ = s;
    end_ = e;
    if (kind_ == ekLine) {
        lineBearing_ = BearingTo(s, e);
        lineCos_ = std::cos(lineBearing_);
        lineSin_ = std::sin(lineBearing_);
        length_ = plan_distance(s, e);
        curBearing_ = lineBearing_;
    } else if (kind_ == ekArc) {
        radius_ = plan_distance(centre_, s);
        radialStart_ = BearingTo(centre_, s);
        // DistanceAlong uses the start, centre, radius and start bearing, so those must be set
        // first.
        length_ = DistanceAlong(e);
        // The heading is a quarter turn from the radius: an arc starting due north of its centre
        // with growing bearings sets off east.
        curBearing_ = NormaliseBearing(increasing_ ? radialStart_ + TraceHalfPi : radialStart_ - TraceHalfPi);
    } else {
        length_ = spiral_.length;
        long double chord = reversed_ ? BearingTo(e, s) : BearingTo(s, e);
        const long double tangent = spiral_.tangent;
        // Brings the chord within half a turn of the tangent, so that a plain comparison gives the
        // bend. A chord of 0.1 against a tangent of 6.2 becomes 6.38, which is larger, so turn_ is
        // 1.
        if (chord - tangent > TracePi) chord -= TraceTwoPi;
        else if (tangent - chord > TracePi) chord += TraceTwoPi;
        turn_ = chord > tangent ? 1 : -1;
        ext_point p;
        // Called at length 0 for the starting bearing; the point it returns is not used.
        spiral_point_at_length(spiral_, start_, end_, curBearing_, p, turn_, reversed_, 0, length_);
    }
    endLocation_ = {ekNone, 0};
    if (!noSurface_) {
        // Local variables receive the search result, as the walk's own triangle and side must
        // survive it.
        ent_key loc{ekNone, 0};
        dqm_point_group g = 0;
        int side = 0;
        bool onVertex = false;
        TTriangleRecord t;
        acc_.FindTriangleUnderPoint(end_, loc, false, g, side, onVertex, t);
        endLocation_ = loc.what == ekTriangle ? loc : ent_key{ekNone, 0};
    }
    return 0;
}

// Turns a chainage on the current entity into a plan point and heading. On an arc the distance
// divided by the radius is the angle turned: 25 along a radius of 50 is 0.5. The height is just
// the start's, since surface heights come from the triangle.
void Trace::PointAt(long double c, ext_point& p, long double& bearing) const
{
    const long double d = c - entStart_;
    if (kind_ == ekLine) {
        p = {start_.north + d * lineCos_, start_.east + d * lineSin_, start_.height};
        bearing = lineBearing_;
    } else if (kind_ == ekArc) {
        const long double a = increasing_ ? radialStart_ + d / radius_ : radialStart_ - d / radius_;
        p = {centre_.north + radius_ * std::cos(a), centre_.east + radius_ * std::sin(a), start_.height};
        bearing = NormaliseBearing(increasing_ ? a + TraceHalfPi : a - TraceHalfPi);
    } else {
        spiral_point_at_length(spiral_, start_, end_, bearing, p, turn_, reversed_, d, length_);
    }
}

long double Trace::DistanceAlong(const ext_point& p) const
{
    // For a spiral this is merely the straight distance, which is why CollectSideIntersections
    // uses the lengths delivered with the spiral crossings.
    if (kind_ != ekArc) return plan_distance(start_, p);
    // The sweep from the start in the arc's own direction, so that arcs of more than half a turn
    // measure right too.
    if (same_plan_point(p, start_)) return 0;
    // From a start bearing of 6.0 to a point at 0.5 with growing bearings, -5.5 wraps to 0.783, or
    // 78.3 at radius 100. The early return above matters because a hair's breadth before the start
    // would wrap to almost a full turn.
    long double sweep = increasing_ ? BearingTo(centre_, p) - radialStart_ : radialStart_ - BearingTo(centre_, p);
    sweep = std::fmod(sweep, static_cast<long double>(RoadTwoPi));
    if (sweep < 0) sweep += RoadTwoPi;
    return sweep * radius_;
}

// Asks the callback for the next interval chainage. One behind the current chainage counts as
// none. After a point is recorded the callback must answer with a later chainage or null, because
// RecordIntervalPoints repeats until the answer passes its limit.
void Trace::StepNextInterval()
{
    if (!(requested_ & dqm_interval_point) || !getNextInterval_) return;
    long double next = Null;
    getNextInterval_(kind_, entity_, next, curChainage_, intervalValue_);
    if (!IsNull(next) && next < curChainage_) next = Null;
    nextInterval_ = next;
}

void Trace::StorePending(bool merge, long double height, bool)
{
    pending_.kind = static_cast<std::uint8_t>(kind_);
    std::memcpy(pending_.entity, entity_, TraceEntityRecordSize);
    // Merging keeps the group bits of both points, while position, height and bearing come from
    // the new one.
    pending_.groups = merge ? static_cast<dqm_point_group>(groups_ | pending_.groups) : groups_;
    WriteReal10(pending_.north, cur_.north);
    WriteReal10(pending_.east, cur_.east);
    WriteReal10(pending_.height, height);
    // Capped at the entity's end, so rounding in a crossing cannot report a chainage beyond it.
    WriteReal10(pending_.chainage, std::min(curChainage_, EndChainage()));
    WriteReal10(pending_.bearing, curBearing_);
    pending_.triangle = location_.index;
    pending_.side = static_cast<std::int16_t>(side_);
    pending_.onVertex = onVertex_ ? 1 : 0;
    std::memcpy(pending_.interval, intervalValue_, 10);
    havePending_ = true;
}

// Decides whether the current point is dropped, merged with the pending one, or becomes pending
// itself while the old one is handed over. False comes from the callback alone and ends the trace.
bool Trace::OfferFoundPoint()
{
    const long double gap = curChainage_ - pending_.Chainage();
    const bool off = noSurface_ || (!IsNull(offStart_) && offStart_ <= curChainage_ &&
                                    (IsNull(offEnd_) || offEnd_ >= curChainage_));
    if (off) groups_ |= dqm_off_surface_point;
    else groups_ = Without(groups_, dqm_off_surface_point);
    if (!(groups_ & requested_)) return true;
    const long double height = off ? Null : acc_.HeightInTriangle(tri_, cur_.north, cur_.east);
    if (!havePending_) {
        // The first point has nothing to merge with. At chainage 0 it is also marked as an
        // interval point, but just in the stored copy; the walk's own bits are put back.
        const bool atZero = curChainage_ == 0;
        if (atZero) groups_ |= dqm_interval_point;
        StorePending(false, height, off);
        if (atZero) groups_ = Without(groups_, dqm_interval_point);
        slope_ = Null;
        return true;
    }
    const bool pendingOff = (pending_.groups & dqm_off_surface_point) != 0;
    const long double pendingHeight = pending_.Height();
    // Close points merge when the new height also fits the gradient so far. With slope 0.02,
    // pending height 10 and gap 0.5, 10.01 is expected, so 10.03 passes a height tolerance of
    // 0.05. With a null slope the chainage alone decides. Points on the surface edge are not
    // merged into the pending one.
    const bool within = !(groups_ & dqm_surface_edge_point) && std::fabs(gap) < chainageTol_ &&
                        (IsNull(slope_) || off || std::fabs(slope_ * gap + pendingHeight - height) < heightTol_);
    if (within) {
        // Of two close points the one on the surface is preferred, since it has a height: an
        // off-surface newcomer is dropped, and an off-surface pending point is replaced without
        // keeping its groups.
        if (!pendingOff && off) return true;
        if (pendingOff && !off) {
            StorePending(false, height, off);
            return true;
        }
        if (point_group_prevails(groups_, pending_.groups)) StorePending(true, height, off);
        return true;
    }
    // Needs the old pending point, so it precedes StorePending. Gaps below 1e-5 give no slope, as
    // the division would magnify rounding. Heights 10 and 10.4 over a gap of 20 give 0.02.
    slope_ = (gap < 1e-5L || off || pendingOff) ? Null : (height - pendingHeight) / gap;
    // Set before the callback runs, so the caller's chainage already matches the point it
    // receives.
    chainageArg_ = pending_.Chainage();
    const dqm_found_point handed = pending_;
    const bool answer = record_(handed);
    StorePending(false, height, off);
    return answer;
}

// Offers the interval points up to and including the step's end. On the model they lie in the
// current triangle, so this has to happen before the walk crosses into the next one.
bool Trace::RecordIntervalPoints(long double upTo)
{
    const dqm_point_group saved = groups_;
    groups_ = dqm_interval_point;
    while (!IsNull(nextInterval_) && nextInterval_ <= upTo) {
        PointAt(nextInterval_, cur_, curBearing_);
        curChainage_ = nextInterval_;
        if (!OfferFoundPoint()) return false;
        StepNextInterval();
    }
    groups_ = saved;
    return true;
}

// Chooses the triangle into which the heading leads from the current side or vertex. Running off
// the model sets the location kind to ekNone.
void Trace::FindNextTriangle(bool firstStep)
{
    if (onVertex_) {
        const int v = side_;
        if (v < 1 || v > 3) return;
        const ext_point at = TriangleVertex(tri_, v);
        // Turns round the vertex from triangle to triangle, starting with the current one. If the
        // model's outer edge stops the turn, a second pass goes the other way; when both passes
        // are stopped, the heading leaves the model.
        for (int direction = 1; direction >= -1; direction -= 2) {
            TTriangleRecord cand = tri_;
            std::int32_t candId = location_.index;
            int w = v;
            for (int guard = 0; guard < 1000; ++guard) {
                const TTriangleVertices tv = TriangleVerticesOf(cand);
                long double b1 = BearingTo(tv.vertex[w - 1], tv.vertex[w % 3]);
                // With vertices numbered 1 to 3, w % 3 is the zero-based index of the next vertex
                // and this is the number of the remaining one: w = 3 gives vertices 1 and 2.
                const int third = (w + 1) % 3 + 1;
                long double b2 = BearingTo(tv.vertex[w - 1], tv.vertex[third - 1]);
                unwrap_angle_pair(b1, b2);
                if (angle_in_range(b1, curBearing_, b2)) {
                    tri_ = cand;
                    location_ = {ekTriangle, candId};
                    side_ = w;
                    return;
                }
                // Comparing the two bearings shows which way round the triangle is numbered, so
                // the turn keeps its direction whatever the vertex order.
                const bool nextSide = (b2 < b1 && direction == 1) || (b2 > b1 && direction == -1);
                const int cross = nextSide ? side_between_vertices(w, w % 3 + 1) : side_between_vertices(w, third);
                const std::int32_t n = cand.Neighbour[cross - 1];
                if (n == NoNeighbourTriangle) break;  // the other way round, or off the model
                // Back at the starting triangle without a match, although a full turn should have
                // covered the heading.
                if (n == location_.index) {
                    InternalError("dqm_trace_entity: Internal error in find_next_triangle");
                    return;
                }
                acc_.GetTriangle(n, cand);
                candId = n;
                // The same vertex can have another number in the neighbour, so w is looked up
                // again.
                if (!vertex_of_triangle(at, TriangleVerticesOf(cand), w)) {
                    InternalError("dqm_trace_entity: Internal error in find_next_triangle");
                    return;
                }
            }
            if (direction == -1) {
                location_ = {ekNone, location_.index};
                return;
            }
        }
        return;
    }
    const int s = side_;
    if (s < 1 || s > 3) return;
    // On a first step the current triangle may already be the one ahead. The line of the side
    // splits the directions into two halves; if the heading falls in the same half as the opposite
    // vertex, the walk stays where it is.
    if (firstStep) {
        const TTriangleVertices tv = TriangleVerticesOf(tri_);
        const long double t = BearingTo(cur_, tv.vertex[s - 1]);
        // The vertex opposite side s: 3 for side 1, 1 for side 2 and 2 for side 3.
        const int off = s == 1 ? 3 : s == 2 ? 1 : 2;
        const long double u = BearingTo(cur_, tv.vertex[off - 1]);
        const long double r = t < TracePi ? t + TracePi : t - TracePi;
        long double h = curBearing_;
        // A curve heading exactly along the side is about to bend off it, so the heading is nudged
        // towards the bend before the halves are compared.
        if (kind_ != ekLine && (std::fabs(h - t) <= AngleTolerance || std::fabs(h - r) <= AngleTolerance)) {
            const long double nudge = kind_ == ekArc ? (increasing_ ? TangentNudge : -TangentNudge) : turn_ * TangentNudge;
            h = NormaliseBearing(h + nudge);
        }
        if (angle_in_range(r, u, t) == angle_in_range(r, h, t)) return;
    }
    const std::int32_t n = tri_.Neighbour[s - 1];
    if (n == NoNeighbourTriangle) {
        location_.what = ekNone;
        return;
    }
    const std::int32_t left = location_.index;
    location_ = {ekTriangle, n};
    acc_.GetTriangle(n, tri_);
    // Side numbers belong to one triangle, so the shared side is found again as the one that links
    // back to the triangle just left.
    for (int k = 1; k <= 3; ++k) {
        if (tri_.Neighbour[k - 1] == left) {
            side_ = k;
            return;
        }
    }
    InternalError("dqm_trace_entity: Internal error in find_next_triangle");
}

std::vector<Intersection> Trace::CollectSideIntersections(const TTriangleRecord& t) const
{
    std::vector<Intersection> out;
    const TTriangleVertices tv = TriangleVerticesOf(t);
    auto add = [&](const ext_point& p, int k, long double distance) {
        if (static_cast<int>(out.size()) >= MaxSideIntersections) return;
        Intersection x;
        x.point = p;
        int v = 0;
        // A hit at a corner is stored under its vertex number. Both sides meeting there can report
        // it, and the callers remove the duplicate.
        if (vertex_of_triangle(p, tv, v)) {
            x.index = v;
            x.onVertex = true;
        } else {
            x.index = k;
        }
        x.distance = distance;
        x.chainage = entStart_ + distance;
        out.push_back(x);
    };
    for (int k = 1; k <= 3; ++k) {
        if (kind_ == ekLine) {
            // A side whose ends lie well apart on one side of the line cannot meet it.
            const ext_point& v1 = tv.vertex[k - 1];
            const ext_point& v2 = tv.vertex[k % 3];
            const long double margin = 10 * geometric_tolerance();
            // The signed offset of the vertex from the line, positive to the right: heading north
            // it is just the difference in east.
            const long double d1 = (v1.east - start_.east) * lineCos_ - (v1.north - start_.north) * lineSin_;
            const long double d2 = (v2.east - start_.east) * lineCos_ - (v2.north - start_.north) * lineSin_;
            if ((d1 > margin && d2 > margin) || (d1 < -margin && d2 < -margin)) continue;
            ext_point x;
            if (line_side_intersection(start_, end_, tv, k, x)) add(x, k, DistanceAlong(x));
        } else if (kind_ == ekArc) {
            TFoundPoints found;
            if (arc_side_intersection(start_, end_, centre_, tv, k, found))
                for (int i = 0; i < found.count; ++i) add(found.point[i], k, DistanceAlong(found.point[i]));
        } else {
            TSpiralCrossings c;
            if (spiral_side_intersection(spiral_, start_, end_, c, k, tv, turn_, reversed_, length_))
                for (int i = 0; i < c.count; ++i) add(c.point[i], k, c.length[i]);
        }
    }
    return out;
}

void Trace::FilterIntersections(std::vector<Intersection>& list)
{
    // Removes the point the walk stands on, which would otherwise be taken again without headway.
    // The first search of a trace keeps it as long as no point has been handed over.
    if (!(firstSearch_ && chainageArg_ == startChainage_)) {
        std::erase_if(list, [&](const Intersection& x) {
            return same_plan_point(x.point, cur_) && x.onVertex == onVertex_ && x.index == side_;
        });
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            if (list[i].onVertex && list[j].onVertex && same_plan_point(list[i].point, list[j].point)) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                // Steps back so that the entry moved into this place is examined too; at i = 0 the
                // unsigned value wraps and the loop's increment returns it to 0.
                --i;
                break;
            }
        }
    }
    std::erase_if(list, [&](const Intersection& x) { return x.chainage < curChainage_ - BehindTolerance; });
    firstSearch_ = false;
}

// Makes a crossing the target of the step. The location and tri_ must already be those of the
// triangle the crossing was found in, because the edge test reads them with the new index.
void Trace::TakeIntersection(const Intersection& x)
{
    side_ = x.index;
    intercept_ = x.point;
    interceptChainage_ = x.chainage;
    onVertex_ = x.onVertex;
    groups_ |= dqm_triangle_intercept_point;
    acc_.MarkSurfaceEdge(onVertex_, side_, groups_, location_, tri_);
}

// Helps a curve that has no crossing left in its triangle by trying the one across the current
// side. From a vertex this is done just when the heading runs along one of the two sides meeting
// there. Without a crossing the old triangle is restored; with one the walk stays in the
// neighbour.
bool Trace::TryNeighbourTriangle(Intersection& taken)
{
    std::int32_t n = NoNeighbourTriangle;
    if (!onVertex_) {
        if (side_ >= 1 && side_ <= 3) n = tri_.Neighbour[side_ - 1];
    } else if (side_ >= 1 && side_ <= 3) {
        const TTriangleVertices tv = TriangleVerticesOf(tri_);
        const int v = side_;
        const int nextV = v % 3 + 1, prevV = (v + 1) % 3 + 1;
        const long double toNext = BearingTo(tv.vertex[v - 1], tv.vertex[nextV - 1]);
        const long double toPrev = BearingTo(tv.vertex[v - 1], tv.vertex[prevV - 1]);
        if (std::fabs(AngleDifference(curBearing_, toNext)) <= AngleTolerance) n = tri_.Neighbour[v - 1];
        else if (std::fabs(AngleDifference(curBearing_, toPrev)) <= AngleTolerance)
            n = tri_.Neighbour[side_between_vertices(v, prevV) - 1];
    }
    if (n == NoNeighbourTriangle) return false;
    const ent_key savedLocation = location_;
    const int savedSide = side_;
    const TTriangleRecord savedTri = tri_;
    location_.index = n;
    acc_.GetTriangle(n, tri_);
    // Renumbers the side for the neighbour, so that FilterIntersections can recognise the current
    // point there.
    for (int k = 1; k <= 3; ++k)
        if (tri_.Neighbour[k - 1] == savedLocation.index) side_ = k;
    std::vector<Intersection> list = CollectSideIntersections(tri_);
    FilterIntersections(list);
    if (!list.empty()) {
        taken = *std::min_element(list.begin(), list.end(),
                                  [](const Intersection& a, const Intersection& b) { return a.distance < b.distance; });
        return true;
    }
    location_ = savedLocation;
    side_ = savedSide;
    tri_ = savedTri;
    return false;
}

// Narrows the crossings down in stages and stops as soon as one or none is left. False leaves the
// step without a crossing, and Run then goes to the entity's end.
bool Trace::FindTriangleIntersection()
{
    if (!OnModel()) return false;
    std::vector<Intersection> list = CollectSideIntersections(tri_);
    FilterIntersections(list);
    Intersection taken;
    bool have = false;
    auto settle = [&]() {
        if (list.size() == 1) {
            if (list[0].chainage < curChainage_ - BehindTolerance)
                InternalError("dqm_trace_entity: Internal error in find_triangle_intersection\r"
                              "only intersection found is at a smaller chainage");
            taken = list[0];
            have = true;
            return true;
        }
        if (list.empty()) {
            // No crossing is expected when the end lies in this triangle, and a line simply goes
            // to its end; another curve gets a try in the neighbour.
            if (kind_ != ekLine && !(endLocation_.what == ekTriangle && endLocation_.index == location_.index))
                have = TryNeighbourTriangle(taken);
            return true;
        }
        return false;
    };
    if (!settle()) {
        // With several candidates, a further hit on the side the walk stands on gives way to the
        // others.
        if (!onVertex_)
            std::erase_if(list, [&](const Intersection& x) { return !x.onVertex && x.index == side_; });
        if (!settle()) {
            // Crossings at the current point or hardly ahead of it are removed one by one, but the
            // last candidate is kept.
            while (list.size() > 1) {
                auto it = std::find_if(list.begin(), list.end(), [&](const Intersection& x) {
                    return same_plan_point(x.point, cur_) || x.chainage - curChainage_ <= BehindTolerance;
                });
                if (it == list.end()) break;
                list.erase(it);
            }
            if (!settle()) {
                taken = *std::min_element(list.begin(), list.end(), [](const Intersection& a, const Intersection& b) {
                    return a.distance < b.distance;
                });
                have = true;
            }
        }
    }
    if (!have) return false;
    TakeIntersection(taken);
    return true;
}

// Looks backwards: of the crossings before the intercept it takes the one furthest along, which is
// where the entity came into this triangle.
bool Trace::FindEntryIntersection()
{
    std::vector<Intersection> list = CollectSideIntersections(tri_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size();) {
            if (list[i].onVertex && list[j].onVertex && same_plan_point(list[i].point, list[j].point))
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            else
                ++j;
        }
    }
    const Intersection* best = nullptr;
    for (const Intersection& x : list) {
        // The side and vertex flag still describe the intercept, so this leaves out the crossing
        // the backward walk stands on.
        if (same_plan_point(x.point, intercept_) && x.onVertex == onVertex_ && x.index == side_) continue;
        if (!(x.chainage < interceptChainage_)) continue;
        if (!best || x.distance > best->distance) best = &x;
    }
    if (!best) return false;
    TakeIntersection(*best);
    return true;
}

// Probes ahead until a point lies on the model, then walks back to the outer edge to find the
// exact entry. On success the triangle, side and intercept describe that entry, and the current
// point and bearing are unchanged.
bool Trace::FindModelReentryPoint()
{
    if (noSurface_) return false;
    const long double endC = EndChainage();
    // Probes are spaced at 1/250 of what remains: with 500 to go, one every 2.
    const long double step = (endC - curChainage_) / 250;
    long double test = curChainage_ + step;
    if (step <= 0) return false;
    for (;;) {
        ext_point p;
        long double b;
        PointAt(test, p, b);
        acc_.FindTriangleUnderPoint(p, location_, false, groups_, side_, onVertex_, tri_);
        if (OnModel()) {
            intercept_ = p;
            interceptChainage_ = test;
            // A probe that hits a side or vertex is itself a crossing; one inside a triangle is
            // moved back to where the entity entered it.
            if (!(groups_ & dqm_triangle_intercept_point) && !FindEntryIntersection()) return false;
            break;
        }
        if (test >= endC - 0.001L) {
            location_.what = ekNone;
            return false;
        }
        long double next = test + step;
        // Chainage 0 gets a probe of its own when the steps would pass over it from the negative
        // side.
        if (test < 0 && next > 0) next = 0;
        test = std::min(next, endC);
    }
    if (!(groups_ & dqm_surface_edge_point)) {
        // FindNextTriangle reads the current point and bearing, so the backward walk borrows both
        // and puts them back on each way out.
        const long double savedBearing = curBearing_;
        const ext_point savedPoint = cur_;
        bool flag = true;
        int still = 0;
        while (!(groups_ & dqm_surface_edge_point)) {
            const long double before = interceptChainage_;
            cur_ = intercept_;
            ext_point ignored;
            long double b;
            PointAt(interceptChainage_, ignored, b);
            // Turned by half a turn to look against the running direction: a bearing of 1.0
            // becomes about 4.14.
            curBearing_ = b <= TracePi ? b + TracePi : b - TracePi;
            FindNextTriangle(flag);
            if (!OnModel()) {
                InternalError("dqm_trace_entity: Internal error in find_model_reentry_point\rInconsistancy #2");
                cur_ = savedPoint, curBearing_ = savedBearing;
                return false;
            }
            if (!FindEntryIntersection()) {
                cur_ = savedPoint, curBearing_ = savedBearing;
                return false;
            }
            if (interceptChainage_ == before) {
                flag = !flag;
                if (++still >= MaxStillSteps) {
                    cur_ = savedPoint, curBearing_ = savedBearing;
                    return false;
                }
            } else {
                flag = true;
                still = 0;
            }
        }
        curBearing_ = savedBearing;
        cur_ = savedPoint;
    }
    return true;
}

}  // namespace surface_trace_detail

// Runs one trace with its own state. The chainage is both input and output: the start value, and
// on return that of the last point handed over, or the start if there was none.
bool dqm_trace_entity(TDQM& model, TSurfaceAccessor& accessor, int kind, const std::uint8_t* entity,
                      long double startEast, long double startNorth, long double endEast, long double endNorth,
                      int surface, dqm_point_group pointKinds, long double& chainage, long double chainageTolerance,
                      long double heightTolerance, const TGetNextInterval& getNextInterval,
                      const TRecordFoundPoint& recordFoundPoint)
{
    // Created before the trace, so the tolerance is reset on every return, and also when a
    // callback throws and the exception is caught further up.
    surface_trace_detail::ToleranceGuard guard;
    surface_trace_detail::Trace trace(model, accessor, chainage);
    return trace.Run(kind, entity, startEast, startNorth, endEast, endNorth, surface, pointKinds,
                     chainageTolerance, heightTolerance, getNextInterval, recordFoundPoint);
}
