/*
 * Follows a chain of plan entities from a start point to an end point, tagging each one it passes.
 * TraceLineChain steps with NextLineFromPoint, which takes a sole candidate itself and leaves a
 * choice of several to AskUserForLine; in manual mode ManualTraceStep builds the chain from picked
 * pairs instead. The position of the walk is kept in LineTrace(), while the tags, read back
 * through LineTraceHooks(), are the record of what is already traced. Each hook is tested before
 * it is called, so an empty one skips its step.
 */
#include "road/editor/LineTrace.h"

#include "road/editor/SelectLineForm.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <string>

namespace {

// Each axis is tested on its own, so two points may lie up to about 1.4 times SamePointTol apart
// on the diagonal and still coincide.
bool Coincide(const TPlanePoint& a, const TPlanePoint& b)
{
    return std::fabs(a.north - b.north) <= SamePointTol && std::fabs(a.east - b.east) <= SamePointTol;
}

// False when the hook is empty or finds no position.
bool Position(std::int32_t point, TPlanePoint& at)
{
    return LineTraceHooks().PointPosition && LineTraceHooks().PointPosition(point, at);
}

// Kind 4 depends on curvesAllowed, which TraceLineChain sets before it takes the first step.
bool Followed(int kind) { return kind == 3 || kind == 5 || (kind == 4 && LineTrace().curvesAllowed); }

// The end of the entity away from the point; false when the point is at neither end.
bool OtherEnd(const TTraceEntity& e, std::int32_t point, std::int32_t& other)
{
    if (SameTracePoint(e.point1, point)) {
        other = e.point2;
        return true;
    }
    if (SameTracePoint(e.point2, point)) {
        other = e.point1;
        return true;
    }
    return false;
}

// Leaving out traced entities keeps the walk from turning back: at B, after A-B is tagged, only
// B-C is left to follow.
std::vector<TTraceEntity> CandidatesAt(std::int32_t point)
{
    std::vector<TTraceEntity> out;
    if (!LineTraceHooks().AttachedEntities) return out;
    for (const TTraceEntity& e : LineTraceHooks().AttachedEntities(point)) {
        std::int32_t other = 0;
        if (Followed(e.kind) && !IsTraced(e) && OtherEnd(e, point, other)) out.push_back(e);
    }
    return out;
}

void Tag(const TTraceEntity& e)
{
    if (LineTraceHooks().TagEntity) LineTraceHooks().TagEntity(e);
}

void ClearTraceTags()
{
    if (LineTraceHooks().ClearTags) LineTraceHooks().ClearTags();
}

// The entity must touch the from point, which the callers make sure of; otherwise other stays 0
// and the walk would stand at point 0.
void Follow(const TTraceEntity& e, std::int32_t from)
{
    std::int32_t other = 0;
    OtherEnd(e, from, other);
    Tag(e);
    LineTrace().current = other;
    Position(other, LineTrace().currentAt);
}

}  // namespace

TLineTraceHooks& LineTraceHooks()
{
    static TLineTraceHooks hooks;
    return hooks;
}

// One trace state for the whole program, so two traces cannot run side by side.
TLineTrace& LineTrace()
{
    static TLineTrace trace;
    return trace;
}

std::vector<TTraceEntity> TracedEntities()
{
    return LineTraceHooks().TaggedEntities ? LineTraceHooks().TaggedEntities() : std::vector<TTraceEntity>{};
}

// Manual goes before extended: with both true the filter is 4.
void SetTraceMode(bool manual, bool extended)
{
    LineTrace().manual = manual;
    LineTrace().extended = extended;
    if (LineTraceHooks().SetPickFilter) LineTraceHooks().SetPickFilter(manual ? 4 : extended ? 112 : 48);
}

// Forgets the points only; the tags and the mode stay. EndTrace does the reverse, clearing tags
// and candidates but not the points.
void ResetTrace()
{
    // A pending end of the manual mode would otherwise start the next pair picked after a reset.
    LineTrace().current = 0;
    LineTrace().pendingEnd = 0;
}

void EndTrace()
{
    ClearTraceTags();
    if (LineTraceHooks().ClearCandidates) LineTraceHooks().ClearCandidates();
}

// Points with different numbers are the same when they lie together. If either position is
// unknown, only equal numbers match.
bool SameTracePoint(std::int32_t a, std::int32_t b)
{
    if (a == b) return true;
    TPlanePoint pa, pb;
    return Position(a, pa) && Position(b, pb) && Coincide(pa, pb);
}

// Compares kind and ends in either direction, not the id, so a copy of a tagged entity counts as
// traced too.
bool IsTraced(const TTraceEntity& entity)
{
    for (const TTraceEntity& t : TracedEntities()) {
        if (t.kind != entity.kind) continue;
        const bool same = (SameTracePoint(t.point1, entity.point1) && SameTracePoint(t.point2, entity.point2)) ||
                          (SameTracePoint(t.point1, entity.point2) && SameTracePoint(t.point2, entity.point1));
        if (!same) continue;
        // Two entities of kind 5 can share both ends and still differ, so centre and turn must
        // agree as well. Run the other way the turn flips: A to B turning right equals B to A
        // turning left.
        if (t.kind == 5) {
            const bool sameDirection = SameTracePoint(t.point1, entity.point1) ? t.turnsRight == entity.turnsRight
                                                                              : t.turnsRight != entity.turnsRight;
            if (!Coincide(t.centre, entity.centre) || !sameDirection) continue;
        }
        return true;
    }
    return false;
}

// Returns true once a line has been followed, false when the user gives up or after 100 askings.
// Both ways out clear the candidates and restore the pick filter.
bool AskUserForLine(std::int32_t point, const std::vector<TTraceEntity>& candidates)
{
    const TLineTraceHooks& h = LineTraceHooks();
    // With candidates and curves allowed the filter is 49 + 64 = 113.
    if (h.SetPickFilter) h.SetPickFilter((candidates.empty() ? 48 : 49) + (LineTrace().curvesAllowed ? 64 : 0));
    for (int asked = 0; asked < 100; ++asked) {
        TTraceEntity chosen;
        if (h.SelectLine) {
            if (!h.SelectLine(point, chosen)) break;
        } else {
            // The Select Line form answers the two ends of the line picked: the candidate between them.
            std::int32_t a = 0, b = 0;
            int kind = 0;
            TPlanePoint at;
            Position(point, at);
            if (!RunSelectLineForm(point, at, a, b, kind)) break;
            bool found = false;
            // A kind of 0 matches any kind, so the first candidate between the two ends is taken.
            for (const TTraceEntity& c : candidates)
                if ((c.kind == kind || (kind == 0)) &&
                    ((SameTracePoint(c.point1, a) && SameTracePoint(c.point2, b)) ||
                     (SameTracePoint(c.point1, b) && SameTracePoint(c.point2, a)))) {
                    chosen = c;
                    found = true;
                    break;
                }
            if (!found) continue;
        }
        std::int32_t other = 0;
        // A line that does not touch the point cannot continue the chain: the form asks again.
        if (!OtherEnd(chosen, point, other)) continue;
        // The candidates' copies go, and the trace's pick filter comes back, before the chosen
        // line is followed: the line tagged is the plan's own, not its copy.
        if (h.ClearCandidates) h.ClearCandidates();
        SetTraceMode(LineTrace().manual, LineTrace().extended);
        Follow(chosen, point);
        return true;
    }
    if (h.ClearCandidates) h.ClearCandidates();
    SetTraceMode(LineTrace().manual, LineTrace().extended);
    return false;
}

bool NextLineFromPoint(std::int32_t point)
{
    TLineTrace& t = LineTrace();
    std::vector<TTraceEntity> candidates = CandidatesAt(point);
    // Entities may be attached to another point number at the same place, so when this point
    // offers none the points within SamePointTol are tried.
    if (candidates.empty() && LineTraceHooks().PointsNear) {
        TPlanePoint at;
        if (Position(point, at)) {
            for (std::int32_t near : LineTraceHooks().PointsNear(at, SamePointTol)) {
                if (near == point) continue;
                std::vector<TTraceEntity> there = CandidatesAt(near);
                if (LineTraceHooks().AttachedEntities && LineTraceHooks().AttachedEntities(near).empty()) continue;
                point = near;
                // The walk now stands at the near point, so a failure message names that number.
                t.current = near;
                candidates = std::move(there);
                break;
            }
        }
    }
    if (candidates.empty()) return false;
    if (candidates.size() == 1) {
        Follow(candidates.front(), point);
        return true;
    }
    if (LineTraceHooks().DrawCandidates) LineTraceHooks().DrawCandidates(candidates);
    return AskUserForLine(point, candidates);
}

// An existing line is looked for before one is added, so picking the same pair again makes no
// second line. An id of 0 means no line, and nothing is tagged.
bool AddChainLine(std::int32_t start, std::int32_t end)
{
    const TLineTraceHooks& h = LineTraceHooks();
    std::int32_t id = h.FindLine ? h.FindLine(start, end) : 0;
    if (id == 0 && h.AddChainLine) id = h.AddChainLine(start, end);
    if (id == 0) return false;
    TTraceEntity e;
    e.kind = 3;
    e.id = id;
    e.point1 = start;
    e.point2 = end;
    Position(start, e.p1);
    Position(end, e.p2);
    if (!IsTraced(e)) Tag(e);
    return true;
}

// One picked pair of the manual mode. The pending end picked again closes the pair: the line from
// the start to it is tagged and its plan entity taken off. Otherwise the line from the pending
// point (or the start) to the end is found or added, and tagged.
static bool ManualTraceStep(std::int32_t start, std::int32_t& end)
{
    TLineTrace& t = LineTrace();
    if (t.pendingEnd != 0 && end != 0 && SameTracePoint(end, t.pendingEnd)) {
        t.pendingEnd = 0;
        TTraceEntity e;
        e.kind = 3;
        e.id = LineTraceHooks().FindLine ? LineTraceHooks().FindLine(start, end) : 0;
        e.point1 = start;
        e.point2 = end;
        Position(start, e.p1);
        Position(end, e.p2);
        if (!IsTraced(e)) Tag(e);
        // Comes after FindLine and Tag, which need the line while it is still in the plan.
        if (LineTraceHooks().RemoveLine) LineTraceHooks().RemoveLine(start, end);
        end = 0;
        return true;
    }
    if (t.pendingEnd != 0) start = t.pendingEnd;
    if (start == 0 || end == 0 || SameTracePoint(start, end)) return false;
    const bool added = AddChainLine(start, end);
    if (added) t.pendingEnd = end;
    return added;
}

// On success end is set to the point number actually reached, which may differ from the one passed
// in but lies at the same place. A start already at the end succeeds with nothing tagged.
bool TraceLineChain(std::int32_t start, std::int32_t& end, bool curvesAllowed)
{
    TLineTrace& t = LineTrace();
    if (t.manual) return ManualTraceStep(start, end);
    t.curvesAllowed = curvesAllowed;
    t.current = start;
    Position(start, t.currentAt);
    bool ok = true;
    // The step limit ends a walk that never meets the end point.
    for (int steps = 0; !SameTracePoint(t.current, end) && steps < 100000; ++steps) {
        if (!NextLineFromPoint(t.current)) {
            ok = false;
            break;
        }
    }
    // The end is tested again because running out of steps leaves ok true.
    if (ok && SameTracePoint(t.current, end)) {
        end = t.current;
        return true;
    }
    const std::string text = LoadLangString(23055) + " " + std::to_string(t.current);
    if (LineTraceHooks().ShowMessage)
        LineTraceHooks().ShowMessage(text);
    else
        RoadDataShowError(text);
    // A chain that stops part way must not stay tagged, or its entities would be passed over as
    // traced at the next try.
    ClearTraceTags();
    return false;
}
