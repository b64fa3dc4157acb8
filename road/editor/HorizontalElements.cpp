/*
 * Keeps a chain of points, lines, arcs and spirals as numbered records in a paged array and turns
 * their given values into coordinates, bearings and deflections. The records are doubly linked by
 * number, with 0 meaning none, and the shared ElementChain holds the ends, the current element,
 * its working copy and a list of freed numbers. Inserting and unlinking keep these in step.
 * SolveElements resets the computed fields from the given ones, finds a point to start from, runs
 * PropagateGeometry backward and then forward from it, and finally tests the total turn of each
 * curve.
 */
#include "road/editor/HorizontalElements.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <vector>

namespace {

constexpr double LengthTol = 0.001;
constexpr double AngleTol = 0.0001;

// RoadNull means a value not given or not yet computed, which is different from 0; a null length
// therefore never passes as zero in IsZero.
bool Set(double v) { return v != RoadNull; }
bool IsZero(double v, double tol = LengthTol) { return Set(v) && std::fabs(v) <= tol; }

double Norm(Real b) { return static_cast<double>(NormaliseBearing(b)); }

// Zero matches neither sign, so two radii agree only when both curves turn the same way and
// neither is 0.
bool SameSign(double a, double b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

TRecPoint Moved(const TRecPoint& from, Real distance, Real bearing)
{
    return ToRec(PolarPoint(ToPlane(from), distance, bearing));
}

bool PointSet(const TRecPoint& p) { return Set(p.north) && Set(p.east); }

// The chain's element numbers in order, from the head; a broken or looping chain ends the list.
std::vector<int> ChainOrder()
{
    std::vector<int> order;
    for (int n = ElementChain().head; n > 0 && n <= ElementCapacity && static_cast<int>(order.size()) < ElementCapacity;) {
        order.push_back(n);
        ElementRecord e;
        ReadElement(n, e);
        n = e.next;
    }
    return order;
}

int AllocElement()
{
    TElementChain& c = ElementChain();
    // Freed numbers are used again before new ones are taken. With highWater 5 and element 3
    // freed, the next two calls give 3 and then 6. A return of 0 means the array is full.
    if (c.freeHead != 0) {
        const int n = c.freeHead;
        ElementRecord e;
        ReadElement(n, e);
        c.freeHead = e.next;
        return n;
    }
    if (c.highWater >= ElementCapacity) return 0;
    return ++c.highWater;
}

void FreeElement(int n)
{
    TElementChain& c = ElementChain();
    // Wipes the record and reuses its next link for the free list, so the element must be out of
    // the chain before it comes here.
    ElementRecord e = FreshElement(etNone);
    e.next = static_cast<std::int16_t>(c.freeHead);
    WriteElement(n, e);
    c.freeHead = n;
}

void ShowText(unsigned number) { RoadDataShowError(LoadLangString(number)); }

// The arc next to a spiral in one direction, past at most two lines of length 0; found false when
// there is none.
bool NeighbourArcRadius(const ElementRecord& spiral, bool forward, double& radius)
{
    int n = forward ? spiral.next : spiral.prev;
    for (int skipped = 0; n != 0;) {
        ElementRecord e;
        ReadElement(n, e);
        // True means an arc was found, not that its radius is known: the radius may still be null,
        // and the caller has to test it.
        if (e.elementType == etArc) {
            radius = e.radius;
            return true;
        }
        // A third zero-length line, a line with a length or none given, a point or another spiral
        // all end the search.
        if (e.elementType != etLine || !IsZero(e.length) || skipped == 2) return false;
        ++skipped;
        n = forward ? e.next : e.prev;
    }
    return false;
}

}  // namespace

TElementChain& ElementChain()
{
    static TElementChain chain;
    return chain;
}

void ResetElementChain()
{
    TElementChain& c = ElementChain();
    // The array is released before the state is overwritten, since the handle would otherwise be
    // lost.
    if (c.handle != 0) PagedArrayFree(c.handle);
    c = TElementChain{};
}

TElementHooks& ElementHooks()
{
    static TElementHooks hooks;
    return hooks;
}

// Links and flags start at 0 and the measures at null, so that a value nobody gave cannot be taken
// for a real 0. Callers that replace a linked element must carry its links over themselves.
ElementRecord FreshElement(std::uint8_t type)
{
    ElementRecord e{};
    e.elementType = type;
    e.startPoint = e.endPoint = e.centre = TRecPoint{RoadNull, RoadNull};
    e.givenBearing = e.bearing = e.givenLength = e.length = RoadNull;
    e.givenRadius = e.radius = e.deflection = e.spiralConstant = e.outerRadius = RoadNull;
    e.carriedValue = e.givenSpiralParameter = e.spiralParameter = e.givenDeflection = RoadNull;
    return e;
}

bool CreateElementArray()
{
    TElementChain& c = ElementChain();
    // Safe to repeat: an existing array is kept. After a failure the handle is 0 again, so the
    // next call makes a new attempt.
    if (c.handle != 0) return true;
    if (!PagedArrayCreate(c.handle, ElementCapacity, sizeof(ElementRecord), "RDEDEDEL:1")) {
        c.handle = 0;
        RoadDataShowError("Failed to init element BA");
        return false;
    }
    return true;
}

void ReadElement(int n, ElementRecord& e)
{
    // A number out of range, or a missing array, yields an etNone record whose links are 0, so a
    // walk along the chain ends there instead of reading outside the array.
    if (n < 1 || n > ElementCapacity || ElementChain().handle == 0) {
        e = FreshElement(etNone);
        return;
    }
    PagedArrayGet(ElementChain().handle, n, &e);
}

void WriteElement(int n, const ElementRecord& e)
{
    // Creates the array on the first write; a number out of range is ignored without a message.
    if (n < 1 || n > ElementCapacity || !CreateElementArray()) return;
    PagedArrayPut(ElementChain().handle, n, &e);
}

// Inserts after the current element, or before the head when current is 0, and makes the new
// element current. With the chain 1-2, current 1 and new number 3, the order becomes 1-3-2.
// Returns 0 when there is no array or no free number.
int InsertElement(const ElementRecord& element, bool replaceZeroLine)
{
    TElementChain& c = ElementChain();
    if (!CreateElementArray()) return 0;
    if (replaceZeroLine && c.current != 0 && element.elementType == etLine && element.givenLength == 0) {
        ElementRecord cur;
        ReadElement(c.current, cur);
        // Only a line with a predecessor is replaced: unlinking then makes that predecessor
        // current, and the new line lands in the same place. For the head, current would move on
        // to the following element and the new line would end up behind it.
        if (cur.elementType == etLine && cur.givenLength == 0 && cur.prev != 0) UnlinkElement(c.current);
    }
    const int n = AllocElement();
    if (n == 0) return 0;
    ElementRecord e = element;
    if (c.current == 0) {
        e.prev = 0;
        e.next = static_cast<std::int16_t>(c.head);
        if (c.head != 0) {
            ElementRecord h;
            ReadElement(c.head, h);
            h.prev = static_cast<std::int16_t>(n);
            WriteElement(c.head, h);
        }
        c.head = n;
        if (c.tail == 0) c.tail = n;
    } else {
        ElementRecord cur;
        ReadElement(c.current, cur);
        // Links the new record both ways before it is written: the old successor points back to
        // it, or the tail moves to it, and the current element points forward to it.
        e.prev = static_cast<std::int16_t>(c.current);
        e.next = cur.next;
        if (cur.next != 0) {
            ElementRecord after;
            ReadElement(cur.next, after);
            after.prev = static_cast<std::int16_t>(n);
            WriteElement(cur.next, after);
        } else {
            c.tail = n;
        }
        cur.next = static_cast<std::int16_t>(n);
        WriteElement(c.current, cur);
    }
    WriteElement(n, e);
    c.current = n;
    // The working copy is taken with its links filled in, so writing it back later does not cut
    // the chain.
    c.working = e;
    ++c.count;
    c.empty = false;
    return n;
}

// Joins the two neighbours, or moves the head or tail, and puts the cursor on the predecessor,
// else on the new head. When the chain becomes empty current is 0 and the working copy is left for
// the caller to reset.
void UnlinkElement(int n)
{
    TElementChain& c = ElementChain();
    if (n < 1 || n > ElementCapacity) return;
    ElementRecord e;
    ReadElement(n, e);
    if (e.prev != 0) {
        ElementRecord p;
        ReadElement(e.prev, p);
        p.next = e.next;
        WriteElement(e.prev, p);
    } else {
        c.head = e.next;
    }
    if (e.next != 0) {
        ElementRecord q;
        ReadElement(e.next, q);
        q.prev = e.prev;
        WriteElement(e.next, q);
    } else {
        c.tail = e.prev;
    }
    --c.count;
    c.current = e.prev != 0 ? e.prev : c.head;
    if (c.current != 0) ReadElement(c.current, c.working);
    // Comes last, because freeing replaces the element's next link with the free list's.
    FreeElement(n);
}

// Proposes what usually follows element b, judged by b and the element before it. A point and a
// line are followed by an arc and then a line. Once a spiral has been put after a line, the
// pattern goes on as arc, spiral, line, spiral, arc.
std::uint8_t NewElementType(int b)
{
    if (b == 0) return etPoint;
    ElementRecord eb, ea;
    ReadElement(b, eb);
    const bool hasA = eb.prev != 0;
    if (hasA) ReadElement(eb.prev, ea);
    // -1 stands for no predecessor and matches none of the types.
    const int a = hasA ? ea.elementType : -1;
    switch (eb.elementType) {
    case etPoint: return etLine;
    case etLine: return a == etSpiral ? etSpiral : etArc;
    case etArc: return a == etLine ? etLine : etSpiral;
    case etSpiral: return a == etLine ? etArc : etLine;
    default: return etNone;
    }
}

int InsertNewElement(int row, int element)
{
    TElementChain& c = ElementChain();
    std::uint8_t type = etPoint;
    if (c.count > 0) {
        int b = element;
        // A row equal to the count appends behind the tail, row 0 inserts before the head, and
        // other rows insert behind the given element. Row 0 has no predecessor to judge by, so its
        // type follows from the head.
        if (row == c.count) {
            b = c.tail;
            c.current = c.tail;
        } else if (row == 0) {
            b = c.head;
            c.current = 0;
        } else {
            c.current = element;
        }
        type = NewElementType(b);
    } else {
        c.current = 0;
    }
    const int n = InsertElement(FreshElement(type), false);
    if (n == 0) return 0;
    if (ElementHooks().InsertElementGridRow) ElementHooks().InsertElementGridRow(row);
    MarkCurrentElement();
    return n;
}

void DeleteCurrentElement(int row)
{
    TElementChain& c = ElementChain();
    if (c.count == 0 || c.current == 0) return;
    UnlinkElement(c.current);
    if (ElementHooks().DeleteElementGridRow) ElementHooks().DeleteElementGridRow(row);
    c.edited = true;
    // UnlinkElement has already moved current to a neighbour; an emptied chain gets a fresh point
    // as its working copy.
    if (c.current != 0)
        ReadElement(c.current, c.working);
    else
        c.working = FreshElement(etPoint);
    c.empty = c.count == 0;
}

void ResetElement(int n, std::uint8_t type)
{
    // The element keeps its place in the chain.
    ElementRecord old;
    ReadElement(n, old);
    ElementRecord e = FreshElement(type);
    e.next = old.next;
    e.prev = old.prev;
    // The working copy becomes this element while current stays as it is, so n is expected to be
    // the current element.
    ElementChain().working = e;
    WriteElement(n, e);
}

void SelectElement(int n)
{
    TElementChain& c = ElementChain();
    // Selecting the current element again leaves its working copy alone, changes included.
    // Selecting another one overwrites the copy without storing it, so it must be written first.
    if (n == c.current) return;
    c.current = n;
    ReadElement(n, c.working);
}

void MarkCurrentElement()
{
    const TElementHooks& h = ElementHooks();
    if (h.ClearPlanMarks) h.ClearPlanMarks();
    if (!h.MarkPlanPoint) return;
    const ElementRecord& e = ElementChain().working;
    if (!PointSet(e.startPoint)) return;
    h.MarkPlanPoint(e.startPoint);
    // An element of zero length has its ends in one place and gets a single mark.
    if (!IsZero(e.length) && PointSet(e.endPoint)) h.MarkPlanPoint(e.endPoint);
}

void ClearElements()
{
    TElementChain& c = ElementChain();
    // The array stays allocated. Resetting freeHead and highWater hands out all numbers again from
    // 1, and old records are overwritten as their numbers come back into use.
    c.count = c.head = c.tail = c.current = c.freeHead = c.highWater = 0;
    c.working = FreshElement(etPoint);
    c.empty = true;
}

double ElementExitBearing(int n)
{
    if (n == 0) return RoadNull;
    ElementRecord e;
    ReadElement(n, e);
    if (e.elementType == etPoint || !Set(e.bearing)) return RoadNull;
    // Entry bearing plus turn: 1.0 with a deflection of 0.5 leaves at 1.5. A deflection not yet
    // known counts as 0.
    return Norm(static_cast<Real>(e.bearing) + (Set(e.deflection) ? e.deflection : 0.0));
}

// Decides whether an element continues the curve being collected; mask holds what may still
// follow. An arc leaves room for an exit spiral only, an entry spiral leaves the mask as it is so
// that an arc can follow, and an exit spiral sets it to 0, which closes the curve. Points and
// lines never join.
bool ElementJoinsGroup(int& mask, const ElementRecord& e)
{
    if (e.elementType == etArc) {
        if (!(mask & GroupMaskArc)) return false;
        mask = GroupMaskSpiral;
        return true;
    }
    if (e.elementType == etSpiral) {
        if (mask & GroupMaskArc) {
            if (e.exitSpiral) mask = 0;
            return true;
        }
        if (mask == GroupMaskSpiral && e.exitSpiral) {
            mask = 0;
            return true;
        }
    }
    return false;
}

void LayOutArc(const TRecPoint& from, bool positive, TRecPoint& centre, TRecPoint& to, double deflection, double radius,
               double bearing)
{
    // The centre lies a quarter turn to the side of the curve, and the end is reached from the
    // centre. With bearing 0, a positive turn and deflection pi/2, the centre is at bearing pi/2
    // and the end at bearing 0 from it. Passing the end point, the exit bearing and the negated
    // deflection gives the start instead.
    const Real r = std::fabs(static_cast<Real>(radius));
    const Real quarter = positive ? RoadHalfPi : -RoadHalfPi;
    centre = Moved(from, r, NormaliseBearing(bearing + quarter));
    to = Moved(centre, r, NormaliseBearing(static_cast<Real>(bearing) + deflection - quarter));
}

// Finds the spiral's tighter radius, its flatter one and its direction from the arcs on both
// sides. A previous radius of 200 and a next one of 100 make an entry spiral with radius 100 and
// outer radius 200; 100 followed by 300 makes an exit spiral with radius 100 and outer radius 300.
// With no arc on the flatter side, outerRadius is null and the spiral runs out to a straight.
bool SolveSpiralFromNeighbours(ElementRecord& spiral)
{
    spiral.exitSpiral = 0;
    spiral.radius = RoadNull;
    spiral.spiralConstant = RoadNull;
    double candidate = RoadNull;
    double ro = RoadNull;
    NeighbourArcRadius(spiral, false, ro);
    candidate = ro;
    double rn = RoadNull;
    if (NeighbourArcRadius(spiral, true, rn)) {
        if (!Set(rn)) {
            // an arc without a radius yet: nothing to lay the spiral against
        } else if (Set(ro) && !SameSign(ro, rn)) {
            ReportRoadCondition(55, 0);
        } else if (Set(ro) && std::fabs(rn) > std::fabs(ro)) {
            spiral.radius = ro;
            candidate = rn;
            spiral.exitSpiral = 1;
        } else {
            spiral.radius = rn;
        }
    } else {
        spiral.exitSpiral = 1;
        spiral.radius = ro;
        candidate = RoadNull;
    }
    // Also catches the cases above that left the radius null: no arc on either side, an arc
    // without a radius, or arcs turning opposite ways.
    if (!Set(spiral.radius) || (!Set(spiral.length) && !Set(spiral.spiralParameter))) return false;
    // Between equal radii the curvature does not change, and ro - r below would be 0 or nearly so.
    if (Set(candidate) && std::fabs(static_cast<Real>(spiral.radius) - candidate) <= LengthTol) {
        ShowText(23170);
        return false;
    }
    spiral.outerRadius = candidate;
    const Real r = spiral.radius;
    // The length comes first: a spiral given by its parameter alone is tested with the length
    // that parameter makes.
    if (Set(spiral.length))
        spiral.spiralParameter = static_cast<double>(spiral.length * r);
    else
        spiral.length = static_cast<double>(std::fabs(spiral.spiralParameter / r));
    const Real l = spiral.length;
    if (Set(spiral.outerRadius)) {
        const Real ro2 = spiral.outerRadius;
        // The tested value is K/2r^2, the turn of the whole spiral from a straight down to radius
        // r. Radii 200 and 100 with length 50 give 0.5; radii 100.1 and 100 give about 250 and are
        // refused, as K grows without limit when the radii come close.
        if (ro2 == r || std::fabs(ro2 * l / (2 * r * (ro2 - r))) > 10) {
            ShowText(23171);
            return false;
        }
        // K is radius times distance from the spiral's straight origin. Radii 200 and 100 with
        // length 50 give 10000: radius 200 is reached at 50 and radius 100 at 100, which are 50
        // apart.
        spiral.spiralConstant = static_cast<double>(ro2 * r * l / (ro2 - r));
    } else {
        spiral.spiralConstant = static_cast<double>(r * l);
    }
    return true;
}

// Finds the far end of a spiral from the known one. The bearing must be the one at the element's
// start and the deflection must already be set, in both directions.
void LayOutSpiral(ElementRecord& spiral, bool forward)
{
    const int type = SettingsA().spiralType;
    const Real k = spiral.spiralConstant;
    const Real r = spiral.radius;
    const Real l = spiral.length;
    // The unused part between the straight origin and the flatter end: K 10000, radius 100 and
    // length 50 leave d = 50. It is 0 when the spiral starts from a straight.
    const Real d = k == 0 || r == 0 ? 0 : std::fabs(k / r) - l;
    Real a = 0, along = 0, across = 0;
    const bool exitSpiral = spiral.exitSpiral != 0;
    const Real kk = exitSpiral ? -k : k;
    if (k != 0) {
        // The tangent bearing at the straight origin, found by taking back the turn d^2/2K of the
        // unused part, 0.125 for K 10000 and d 50. An exit spiral is treated as an entry spiral
        // run backwards, hence the added pi and the reversed sign of K.
        a = exitSpiral ? static_cast<Real>(spiral.bearing) + spiral.deflection + RoadPi + d * d / (2 * k)
                       : static_cast<Real>(spiral.bearing) - d * d / (2 * k);
        Real x0, y0, x1, y1;
        SpiralSeriesXY(type, kk, d, x0, y0);
        SpiralSeriesXY(type, kk, d + l, x1, y1);
        // The difference of the two positions is the chord from the flatter end to the tighter
        // one, along and across the origin's tangent.
        along = x1 - x0;
        across = y1 - y0;
    } else {
        a = exitSpiral ? static_cast<Real>(spiral.bearing) + RoadPi : static_cast<Real>(spiral.bearing);
    }
    a = NormaliseBearing(a);
    // Entry spirals are laid out from their flatter start, exit spirals from their flatter end.
    if (forward == exitSpiral) {
        // The known point is the tighter end here, so the chord is followed the other way.
        along = -along;
        across = -across;
    }
    const TRecPoint from = forward ? spiral.startPoint : spiral.endPoint;
    const TRecPoint m = Moved(from, along, a);
    const TRecPoint to = Moved(m, across, NormaliseBearing(a + RoadHalfPi));
    if (forward)
        spiral.endPoint = to;
    else
        spiral.startPoint = to;
}

// Carries position and bearing from the anchor to one end of the chain, each element starting from
// the one just solved. The anchor's record must be written beforehand and is not changed. Stops
// with false at the first element that cannot be solved.
bool PropagateGeometry(int anchor, bool forward)
{
    ElementRecord p;
    ReadElement(anchor, p);
    int n = forward ? p.next : p.prev;
    for (int steps = 0; n != 0 && steps < ElementCapacity; ++steps) {
        ElementRecord e;
        ReadElement(n, e);
        if (forward)
            e.startPoint = p.endPoint;
        else
            e.endPoint = p.startPoint;
        // A line with its own bearing keeps it; the others take over the bearing at the joint.
        // Going forward that is the bearing after p's turn, going backward it is p's entry
        // bearing, which is the exit bearing of e.
        if (Set(p.bearing) && !(e.elementType == etLine && Set(e.bearing))) {
            const Real turn = forward && Set(p.deflection) ? p.deflection : 0.0;
            e.bearing = Norm(static_cast<Real>(p.bearing) + turn);
        }
        bool solved = false;
        switch (e.elementType) {
        case etPoint:
            if (PointSet(e.startPoint) && PointSet(e.endPoint)) {
                Real b, dist;
                BearingDistance(ToPlane(e.startPoint), ToPlane(e.endPoint), b, dist);
                e.bearing = static_cast<double>(b);
                e.length = static_cast<double>(dist);
                e.deflection = 0;
                solved = true;
            }
            break;
        case etLine:
            if (Set(e.bearing) && Set(e.length)) {
                e.deflection = 0;
                if (forward)
                    e.endPoint = Moved(e.startPoint, e.length, e.bearing);
                else
                    e.startPoint = Moved(e.endPoint, e.length, static_cast<Real>(e.bearing) + RoadPi);
                solved = true;
            }
            break;
        case etArc:
            if (Set(e.bearing) && Set(e.length) && Set(e.radius)) {
                // Tested before the division by the radius below.
                if (IsZero(e.radius)) {
                    ShowText(23172);
                    break;
                }
                e.positiveTurn = e.radius >= -LengthTol ? 1 : 0;
                // The deflection takes the radius's sign: length 300 with radius 200 gives 1.5,
                // with radius -200 it gives -1.5. From half a circle on, less the tolerance, the
                // arc is refused.
                e.deflection = e.length / e.radius;
                if (std::fabs(e.deflection) >= RoadPi - AngleTol) {
                    ReportRoadCondition(56, 0);
                    break;
                }
                if (forward) {
                    LayOutArc(e.startPoint, e.positiveTurn, e.centre, e.endPoint, e.deflection, e.radius, e.bearing);
                    // Going out to the centre and back can leave a rounding difference, so a
                    // zero-length arc takes its other end exactly.
                    if (e.length == 0) e.endPoint = e.startPoint;
                } else {
                    LayOutArc(e.endPoint, e.positiveTurn, e.centre, e.startPoint, -e.deflection, e.radius, e.bearing);
                    if (e.length == 0) e.startPoint = e.endPoint;
                    // LayOutArc needs the exit bearing when working backward, so the change to the
                    // entry bearing comes after it.
                    e.bearing = Norm(static_cast<Real>(e.bearing) - e.deflection);
                }
                solved = true;
            }
            break;
        case etSpiral:
            if (SolveSpiralFromNeighbours(e) && Set(e.bearing) && Set(e.length) && Set(e.radius) &&
                Set(e.spiralConstant) && Set(e.spiralParameter)) {
                const Real k = e.spiralConstant;
                const Real l = e.length;
                const Real d = std::fabs(k / e.radius) - l;
                // The turn up to the tighter end less the turn of the unused part: K 10000, l 50
                // and d 50 give (10000 - 2500) / 20000 = 0.375.
                e.deflection = static_cast<double>(((l + d) * (l + d) - d * d) / (2 * k));
                // Unlike for the arc, the entry bearing is needed before the layout, because
                // LayOutSpiral adds the deflection itself.
                if (!forward) e.bearing = Norm(static_cast<Real>(e.bearing) - e.deflection);
                LayOutSpiral(e, forward);
                solved = true;
            }
            break;
        default:
            break;
        }
        e.solved = solved ? 1 : 0;
        // An unsolved element is written too, so its record shows solved 0; the elements beyond it
        // are not touched.
        WriteElement(n, e);
        if (!solved) return false;
        p = e;
        n = forward ? e.next : e.prev;
    }
    return true;
}

// Tests the turn of whole curves rather than single elements: spirals of 0.4 on both sides of an
// arc of 2.5 add up to 3.3, more than pi, though each would pass alone.
bool CheckCurveDeflections()
{
    std::vector<int> order = ChainOrder();
    std::size_t i = 1;
    if (order.size() > 1) {
        ElementRecord second;
        ReadElement(order[1], second);
        if (second.elementType == etPoint || second.elementType == etLine) i = 2;
    }
    int mask = GroupMaskStart;
    bool open = false;
    Real sum = 0;
    // Ends a curve and readies the state for the next one before giving the verdict, so the loop
    // can go on at once.
    auto close = [&]() {
        const bool ok = std::fabs(sum) < RoadPi - AngleTol;
        mask = GroupMaskStart;
        open = false;
        sum = 0;
        if (!ok) ShowText(10087);
        return ok;
    };
    while (i < order.size()) {
        ElementRecord e;
        ReadElement(order[i], e);
        if (ElementJoinsGroup(mask, e)) {
            open = true;
            if (Set(e.deflection)) sum += e.deflection;
            ++i;
            continue;
        }
        if (open) {
            // A line that takes its bearing from the curve belongs to it and is used up here. Any
            // other element stays in place and is tried again as the start of a new curve.
            const bool tangent = e.elementType == etLine && !Set(e.givenBearing);
            if (tangent) {
                if (Set(e.deflection)) sum += e.deflection;
                ++i;
            }
            if (!close()) return false;
            continue;
        }
        ++i;
    }
    // A curve that reaches the end of the chain has not been tested in the loop yet.
    return !open || close();
}

bool SolveElements()
{
    // All records are reset and written before anything is solved, because a spiral looks ahead to
    // the radius of an arc that has not been reached yet. The given values remain unchanged, so
    // solving can be repeated.
    const std::vector<int> order = ChainOrder();
    std::vector<ElementRecord> els(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        ElementRecord& e = els[i];
        ReadElement(order[i], e);
        e.bearing = e.elementType == etLine ? e.givenBearing : RoadNull;
        e.radius = e.elementType == etArc ? e.givenRadius : RoadNull;
        e.length = e.elementType != etPoint ? e.givenLength : RoadNull;
        e.spiralParameter = e.elementType == etSpiral ? e.givenSpiralParameter : RoadNull;
        e.solved = 0;
        WriteElement(order[i], e);
    }
    // The anchor: a point with a point or a line with a bearing beside it, the previous one first.
    auto fixes = [&](std::size_t j) {
        return els[j].elementType == etPoint || (els[j].elementType == etLine && Set(els[j].bearing));
    };
    // The chain's size stands for no anchor found, so an empty chain ends with condition 57 as
    // well.
    std::size_t anchor = order.size();
    bool fromPrevious = false;
    for (std::size_t i = 0; i < order.size() && anchor == order.size(); ++i) {
        if (els[i].elementType != etPoint) continue;
        if (i > 0 && fixes(i - 1)) {
            anchor = i;
            fromPrevious = true;
        } else if (i + 1 < order.size() && fixes(i + 1)) {
            anchor = i;
        }
    }
    if (anchor == order.size()) {
        ReportRoadCondition(57, 0);
        return false;
    }
    ElementRecord& a = els[anchor];
    const ElementRecord& nb = els[fromPrevious ? anchor - 1 : anchor + 1];
    // The anchor has no extent, so both directions set out from the same coordinates.
    a.startPoint = a.endPoint;
    a.length = 0;
    a.deflection = 0;
    a.solved = 0;
    if (nb.elementType == etLine) {
        // A line's bearing runs along the chain whichever side it lies on.
        a.bearing = nb.bearing;
    } else if (PointSet(a.endPoint) && PointSet(nb.endPoint)) {
        Real b, dist;
        BearingDistance(ToPlane(a.endPoint), ToPlane(nb.endPoint), b, dist);
        // The bearing is measured from the anchor to its neighbour; for a previous point that runs
        // against the chain and is turned by pi.
        a.bearing = Norm(fromPrevious ? b + RoadPi : b);
    } else {
        a.bearing = RoadNull;
    }
    // Written before propagating, since PropagateGeometry reads the anchor from the array and not
    // from this copy.
    WriteElement(order[anchor], a);
    if (!PointSet(a.endPoint)) {
        ReportRoadCondition(58, 0);
        return false;
    }
    // The forward run is skipped when the backward one fails. Condition 58 then follows any
    // message the failing element has already shown.
    if ((anchor > 0 && !PropagateGeometry(order[anchor], false)) ||
        (anchor + 1 < order.size() && !PropagateGeometry(order[anchor], true))) {
        ReportRoadCondition(58, 0);
        return false;
    }
    return CheckCurveDeflections();
}
