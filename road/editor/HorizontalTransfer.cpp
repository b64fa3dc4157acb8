/*
 * Converts a horizontal alignment between IP records and a chain of lines, arcs and spirals, and
 * keeps the IP records consistent while they are edited. IPsToElements notes each IP's record
 * number in an element's ipLink; after editing, ApplyElementEdits solves the chain and
 * ElementsToIPs follows those links to reuse records, deleting the ones it passes over. The code
 * works through shared cursors: ElementChain().current for elements, and the chain's current,
 * previous and next for IPs. Once the transfer is done, IPs are recomputed from their neighbours,
 * and only then the stations.
 */
#include "road/editor/HorizontalTransfer.h"

#include "road/editor/HorizIPFields.h"
#include "road/editor/HorizontalCurveFields.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <vector>

namespace {

constexpr double TransferLenTol = 0.001;
constexpr double TransferTol = 1e-6;

bool Known(double v) { return v != RoadNull; }

TAlignmentEntry& EditedChain() { return RoadModel().ipChains[CurrentHorizontalEntry()]; }
TPagedArrayHandle IPTable() { return RoadModel().alignmentTable; }

HorizIPRecord ReadIP(int n)
{
    HorizIPRecord r{};
    ReadIPRecord(IPTable(), n, r);
    return r;
}

// Stores the record; when it is the cursor's current one its working copy follows.
void StoreIPRecord(int n, const HorizIPRecord& r)
{
    WriteIPRecord(IPTable(), n, r);
    TCurrentIPRecords& c = CurrentIPRecords();
    const TAlignmentEntry& chain = EditedChain();
    // AddIPAtPoint reads sequence and next from the cursor's copy, not from the table, so a write
    // that skipped these copies would leave the next insertion working from old values.
    if (n == chain.current) c.current = r;
    if (n == chain.previous) c.previous = r;
    if (n == chain.next) c.next = r;
}

int AppendElement(const ElementRecord& e)
{
    ElementChain().current = ElementChain().tail;
    return InsertElement(e, false);
}

void ClearMarks()
{
    if (TransferHooks().ClearPlanMarks) TransferHooks().ClearPlanMarks();
}

// The record becomes an angle point between its neighbours (either may be missing).
void MakeAnglePoint(const HorizIPRecord* p, HorizIPRecord& r, const HorizIPRecord* q)
{
    // The flag is put back after the tangent computation, so the record keeps the one it came
    // with. The four curve points then collapse onto the IP itself.
    const std::uint8_t defined = r.curveFlag;
    ComputeIPTangents(p, r, q, true);
    r.curveFlag = defined;
    r.ts = r.st = r.sc = r.cs = TRecPoint{r.north, r.east};
    r.radius = 1.0;
}

// Recomputes record n from its neighbours p and q (0: none) and stores it.
void RecomputeIP(int n, int p, int q)
{
    if (n == 0) return;
    HorizIPRecord r = ReadIP(n);
    HorizIPRecord a{}, b{};
    if (p) a = ReadIP(p);
    if (q) b = ReadIP(q);
    if (p && q) {
        ComputeIPTangents(&a, r, &b, false);
        double value = 0;
        int error = 0;
        // The curve is tried on a copy: if ComputeIPCurve fails, r is still free of half-computed
        // curve values and falls back to an angle point.
        HorizIPRecord trial = r;
        if (r.curveType != 3 && ComputeIPCurve(a, trial, b, EditedChain().count, value, error, false))
            r = trial;
        else
            MakeAnglePoint(&a, r, &b);
    } else {
        MakeAnglePoint(p ? &a : nullptr, r, q ? &b : nullptr);
    }
    StoreIPRecord(n, r);
}

bool BearingsAgree(double a, double b)
{
    return Known(a) && Known(b) && std::fabs(AngleDifference(a, b)) <= TransferTol;
}

// Takes the element numbers in chain order. The size bound ends the walk even if the links form a
// loop.
std::vector<int> ElementOrder()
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

}  // namespace

TElementTransfer& ElementTransfer()
{
    static TElementTransfer transfer;
    return transfer;
}

void ResetElementTransfer() { ElementTransfer() = TElementTransfer{}; }

TTransferHooks& TransferHooks()
{
    static TTransferHooks hooks;
    return hooks;
}

// Starts behind the current record, or at the first when there is none, so it must run before the
// chain's links change. With current sequence 4 and followers 5 and 6, delta 1 gives 6 and 7,
// leaving 5 for a new record.
void RenumberIPsAfterCurrent(int delta)
{
    const TAlignmentEntry& chain = EditedChain();
    int n = chain.current != 0 ? ReadIP(chain.current).next : chain.first;
    for (int steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        HorizIPRecord r = ReadIP(n);
        r.sequence = static_cast<std::int16_t>(r.sequence + delta);
        StoreIPRecord(n, r);
        n = r.next;
    }
}

// Once the running transfer has recorded an edited IP, every element reads as unedited, so the
// first such IP is the one kept.
bool ElementEdited(int n)
{
    const TElementTransfer& t = ElementTransfer();
    return n >= 1 && n <= ElementCapacity && t.edited[n] != 0 && t.editedIP == 0;
}

int AddIPAtPoint(const TPlanePoint& point)
{
    const int entry = CurrentHorizontalEntry();
    // The record is allocated first, so a full table returns 0 before any sequence number has
    // moved.
    const int n = AllocAlignmentRecord();
    if (n == 0) return 0;
    RenumberIPsAfterCurrent(1);
    TAlignmentEntry& chain = EditedChain();
    TCurrentIPRecords& c = CurrentIPRecords();
    HorizIPRecord r{};
    HIPSet<std::int16_t>(r, hipfield::RoadIndex, static_cast<std::int16_t>(entry));
    HIPSet<std::uint8_t>(r, hipfield::Kind, 0);
    HIPSet<double>(r, hipfield::CarriedValue, RoadNull);
    r.north = point.north;
    r.east = point.east;
    r.curveType = 3;
    r.radius = 1.0;
    r.entryOuterRadius = r.exitOuterRadius = RoadNull;
    r.sequence = chain.current != 0 ? static_cast<std::int16_t>(c.current.sequence + 1) : 0;
    const bool hasPrevious = chain.current != 0;
    const int follower = hasPrevious ? c.current.next : chain.first;
    HorizIPRecord after = follower ? ReadIP(follower) : HorizIPRecord{};
    MakeAnglePoint(hasPrevious ? &c.current : nullptr, r, follower ? &after : nullptr);
    InsertIPAfter(entry, n, chain.current, r);
    return n;
}

// Steps one past the current IP, then deletes each record met before the wanted one. In a chain 3,
// 5, 8, 9 with the cursor on 3, a call for 8 deletes 5 and stops on 8. Records must therefore be
// asked for in chain order: one already passed is not found again.
void SkipToIPRecord(int record)
{
    if (record == 0) return;
    const int entry = CurrentHorizontalEntry();
    TAlignmentEntry& chain = EditedChain();
    const int to = chain.current != 0 ? ReadIP(chain.current).next : chain.first;
    if (to == 0 || !GoToIP(entry, to)) return;
    // The last record stays: it is the road's end.
    for (int steps = 0; chain.current != record && chain.current != 0 && chain.current != chain.last &&
                        steps < AlignmentRecords;
         ++steps) {
        const int next = ReadIP(chain.current).next;
        if (TransferHooks().RemoveIPPlanEntities) TransferHooks().RemoveIPPlanEntities(chain.current);
        DeleteCurrentIP(entry);
        GoToIP(entry, next != 0 ? next : chain.last);
    }
}

// Turns the elements first to last into one IP record. A point or line gives an angle point at its
// start; any other group is a curve, whose IP lies where its entry and exit tangents meet. The
// record named by ipLink is reused if the cursor reaches it, otherwise a new one is added.
void TransferElementGroup(int first, int last, int ipLink)
{
    TElementTransfer& t = ElementTransfer();
    const int entry = CurrentHorizontalEntry();
    ElementRecord e1;
    ReadElement(first, e1);
    bool edited = ElementEdited(first);
    TPlanePoint start, end, ip;
    if (e1.elementType == etPoint || e1.elementType == etLine) {
        start = end = ip = ToPlane(e1.startPoint);
    } else {
        start = ToPlane(e1.startPoint);
        ElementRecord el;
        ReadElement(last, el);
        edited = edited || ElementEdited(last);
        end = el.elementType == etLine ? ToPlane(el.startPoint) : ToPlane(el.endPoint);
        // The exit bearing is turned by pi to look back from the end towards the IP: bearing 0.5
        // with deflection 0.2 leaves at 0.7, so the line is laid at about 3.84.
        const Real reversedOut =
            NormaliseBearing(static_cast<Real>(el.bearing) + (Known(el.deflection) ? el.deflection : 0.0) + RoadPi);
        if (!IntersectBearingLines(true, start, e1.bearing, end, reversedOut, ip)) {
            RoadDataShowError("Internal error during element to pi transfer");
            ip = start;
        }
    }
    SkipToIPRecord(ipLink);
    int record = ipLink;
    if (ipLink == 0 || EditedChain().current != ipLink)
        record = AddIPAtPoint(ip);
    if (record == 0) return;
    HorizIPRecord r = ReadIP(record);
    r.north = ip.north;
    r.east = ip.east;
    // A reused record still describes its old curve, so it is first set back to an angle point;
    // the loop below fills in what the elements supply.
    r.tsId = r.stId = r.scId = r.csId = r.centreId = 0;
    HIPSet<std::int32_t>(r, hipfield::EntityId, 0);
    HIPSet<double>(r, hipfield::CarriedValue, RoadNull);
    r.entrySpiral = r.exitSpiral = 0;
    r.radius = 1.0;
    r.entryOuterRadius = r.exitOuterRadius = RoadNull;
    r.curveType = 3;
    r.arcLength = 0;
    r.ts = r.sc = ToRec(start);
    r.st = r.cs = ToRec(end);
    r.centre = ToRec(ip);
    r.entryTangent = static_cast<double>(PointDistance(ip, start));
    r.exitTangent = static_cast<double>(PointDistance(ip, end));
    bool carried = false;
    double lastBearing = e1.bearing, arcBearing = RoadNull;
    int n = first;
    for (int steps = 0; n != 0 && steps < ElementCapacity; ++steps) {
        ElementRecord e;
        ReadElement(n, e);
        edited = edited || ElementEdited(n);
        if (!carried && Known(e.carriedValue)) {
            HIPSet<double>(r, hipfield::CarriedValue, e.carriedValue);
            carried = true;
        }
        lastBearing = e.bearing;
        if (e.elementType == etArc) {
            r.curveType = 1;
            r.radius = std::fabs(e.radius);
            r.arcLength = e.length;
            r.sc = e.startPoint;
            r.cs = e.endPoint;
            r.centre = e.centre;
            // An entry spiral comes before the arc and has already set ts, so ts is kept then. An
            // exit spiral comes later and overwrites the st written here.
            if (std::fabs(r.entrySpiral) <= TransferLenTol) r.ts = r.sc;
            if (std::fabs(r.exitSpiral) <= TransferLenTol) r.st = r.cs;
            arcBearing = e.bearing;
        } else if (e.elementType == etSpiral) {
            if (e.exitSpiral == 0) {
                r.entrySpiral = e.length;
                if (Known(e.outerRadius)) r.entryOuterRadius = std::fabs(e.outerRadius);
                r.ts = e.startPoint;
            } else {
                r.exitSpiral = e.length;
                if (Known(e.outerRadius)) r.exitOuterRadius = std::fabs(e.outerRadius);
                r.st = e.endPoint;
            }
            if (Known(r.entryOuterRadius) || Known(r.exitOuterRadius)) {
                t.elementDefined = true;
                if (TransferHooks().SetElementDefined) TransferHooks().SetElementDefined(entry, true);
            }
        }
        if (n == last) break;
        n = e.next;
    }
    // An arc without spirals becomes type 0; equal spirals around a zero-length arc become type 2.
    // Spirals of 40 and 40 with arc 0 give 2, while 40 and 30 stay 1. This test must come first,
    // because a bare zero-length arc also has equal spirals, both 0, and would end as type 2.
    if (r.curveType == 1 && r.entrySpiral == 0 && r.exitSpiral == 0) r.curveType = 0;
    if (r.curveType == 1 && r.arcLength == 0 && r.entrySpiral == r.exitSpiral) r.curveType = 2;
    if (r.curveType == 3) r.entryBearing = r.exitBearing = lastBearing;
    if (r.curveType == 0 && r.arcLength == 0) r.entryBearing = r.exitBearing = arcBearing;
    r.curveFlag = 1;
    StoreIPRecord(record, r);
    if (edited && t.editedIP == 0) t.editedIP = record;
}

// Rebuilds the chain from nothing: a point at the first IP, then for each IP but the last an
// optional spiral, arc and spiral, and the line to the next IP. The last IP adds no element, being
// the end of the last line.
void IPsToElements()
{
    ClearElements();
    const TAlignmentEntry& chain = EditedChain();
    if (chain.count == 0 || chain.first == 0) return;
    HorizIPRecord r = ReadIP(chain.first);
    ElementRecord p = FreshElement(etPoint);
    p.startPoint = p.endPoint = TRecPoint{r.north, r.east};
    p.carriedValue = HIPGet<double>(r, hipfield::CarriedValue);
    AppendElement(p);
    bool zeroArc = false;
    int n = chain.first;
    for (int steps = 0; n != 0 && r.next != 0 && steps < AlignmentRecords; ++steps) {
        const HorizIPRecord next = ReadIP(r.next);
        if (r.entrySpiral > TransferLenTol) {
            ElementRecord s = FreshElement(etSpiral);
            s.givenLength = r.entrySpiral;
            s.givenSpiralParameter = r.entrySpiral * r.radius;
            AppendElement(s);
        }
        bool arcMade = false;
        // A spiral alone is enough to produce an arc, even one of zero length, so that the radius
        // and the ipLink have an element to sit on.
        if (r.entrySpiral > TransferLenTol || r.exitSpiral > TransferLenTol || r.arcLength > TransferLenTol) {
            ElementRecord a = FreshElement(etArc);
            a.givenLength = r.arcLength;
            // The sign of the radius carries the turning direction, while givenDeflection stays
            // positive: length 100 on radius -200 gives 0.5.
            a.givenRadius = r.deflection < 0 ? -r.radius : r.radius;
            if (Known(a.givenLength) && Known(a.givenRadius) && a.givenRadius != 0)
                a.givenDeflection = std::fabs(a.givenLength / a.givenRadius);
            a.ipLink = static_cast<std::int16_t>(n);
            AppendElement(a);
            arcMade = true;
        } else if (r.curveType == 0 && std::fabs(r.arcLength) <= TransferLenTol) {
            // A type 0 curve of no length is kept as an arc, or its radius would be lost. Its sign
            // is settled by AlignZeroLengthArcs, before the chain is solved.
            ElementRecord a = FreshElement(etArc);
            a.givenLength = 0;
            a.givenRadius = r.radius;
            a.givenDeflection = 0;
            a.ipLink = static_cast<std::int16_t>(n);
            AppendElement(a);
            arcMade = true;
            zeroArc = true;
        }
        if (r.exitSpiral > TransferLenTol) {
            ElementRecord s = FreshElement(etSpiral);
            s.givenLength = r.exitSpiral;
            s.givenSpiralParameter = r.exitSpiral * r.radius;
            AppendElement(s);
        }
        ElementRecord l = FreshElement(etLine);
        l.givenLength = static_cast<double>(PointDistance(ToPlane(r.st), ToPlane(next.ts)));
        // Only an angle point hands on its bearing. After a curve it stays unset, which lets
        // ElementsToIPs take the line as the end of that curve's group.
        l.givenBearing = r.curveType == 3 ? r.exitBearing : RoadNull;
        // One element per IP carries the record number: the arc if there is one, else this line.
        if (!arcMade) l.ipLink = static_cast<std::int16_t>(n);
        if (r.curveType == 3) l.carriedValue = HIPGet<double>(r, hipfield::CarriedValue);
        AppendElement(l);
        n = r.next;
        r = next;
    }
    if (zeroArc) AlignZeroLengthArcs();
    SolveElements();
    if (TransferHooks().DrawElements) TransferHooks().DrawElements();
    ElementChain().current = 0;
    SelectElement(ElementChain().head);
}

// A zero-length arc has no deflection to take its sign from, so the curves it touches decide. The
// radius is negated when, on either side, a zero-length line leads to a spiral with an arc of
// negative radius beyond it. Near an arc of -300, a zero arc of 500 becomes -500.
void AlignZeroLengthArcs()
{
    auto spiralBeyond = [](int from, bool forward) {
        int n = from;
        for (int steps = 0; n != 0 && steps < ElementCapacity; ++steps) {
            ElementRecord e;
            ReadElement(n, e);
            if (e.elementType == etLine && e.givenLength == 0) {
                n = forward ? e.next : e.prev;
                continue;
            }
            if (e.elementType != etSpiral) return false;
            const int far = forward ? e.next : e.prev;
            if (far == 0) return false;
            ElementRecord f;
            ReadElement(far, f);
            return f.elementType == etArc && Known(f.givenRadius) && f.givenRadius < 0;
        }
        return false;
    };
    for (int b : ElementOrder()) {
        ElementRecord eb;
        ReadElement(b, eb);
        if (eb.elementType != etArc || eb.givenLength != 0 || eb.prev == 0 || eb.next == 0) continue;
        ElementRecord ea, ec;
        ReadElement(eb.prev, ea);
        ReadElement(eb.next, ec);
        if (ea.elementType != etLine || ec.elementType != etLine) continue;
        // A line that has length is itself passed to the search, which then fails at once, so a
        // curve beyond a real straight has no influence.
        const bool skipA = ea.givenLength == 0, skipC = ec.givenLength == 0;
        if (spiralBeyond(skipA ? ea.prev : eb.prev, false) || spiralBeyond(skipC ? ec.next : eb.next, true)) {
            eb.givenRadius = -eb.givenRadius;
            WriteElement(b, eb);
        }
    }
}

// Walks the chain once and sends each group of elements to TransferElementGroup. The IP cursor is
// cleared first so that matching starts at the first record; the old records stay in the table
// until they are reused or passed over.
void ElementsToIPs()
{
    TElementTransfer& t = ElementTransfer();
    const int entry = CurrentHorizontalEntry();
    t.elementDefined = false;
    if (TransferHooks().SetElementDefined) TransferHooks().SetElementDefined(entry, false);
    TAlignmentEntry& chain = EditedChain();
    chain.current = chain.previous = chain.next = 0;
    CurrentIPRecords().current = CurrentIPRecords().previous = CurrentIPRecords().next = HorizIPRecord{};
    CurrentIPRecords().alignment = entry;
    t.editedIP = 0;
    const std::vector<int> order = ElementOrder();
    std::size_t i = 0;
    if (order.empty()) return;
    ElementRecord head;
    ReadElement(order[0], head);
    if (head.elementType == etPoint) i = 1;
    if (i < order.size()) {
        ElementRecord e;
        ReadElement(order[i], e);
        TransferElementGroup(order[i], order[i], e.ipLink);
        ++i;
    }
    // ElementJoinsGroup keeps track in mask of what the open group has taken so far; a groupStart
    // of 0 means that no group is open.
    int mask = GroupMaskStart, link = 0, groupStart = 0, groupEnd = 0;
    auto closeGroup = [&]() {
        TransferElementGroup(groupStart, groupEnd, link);
        mask = GroupMaskStart;
        link = groupStart = groupEnd = 0;
    };
    while (i < order.size()) {
        ElementRecord e;
        ReadElement(order[i], e);
        const double before = ElementExitBearing(e.prev);
        if (ElementJoinsGroup(mask, e)) {
            if (groupStart == 0) groupStart = order[i];
            groupEnd = order[i];
            if (link == 0) link = e.ipLink;
            ++i;
            continue;
        }
        if (groupStart != 0) {
            // A line without a bearing of its own, or with the curve's exit bearing, is the exit
            // tangent and joins the group. Any other element closes the group without being
            // consumed, so the next pass looks at it again with an empty group.
            if (e.elementType == etLine && (!Known(e.givenBearing) || BearingsAgree(e.givenBearing, before))) {
                groupEnd = order[i];
                if (link == 0) link = e.ipLink;
                ++i;
            }
            closeGroup();
            continue;
        }
        // A point, or a line of no length that keeps the direction, makes no bend and so gets no
        // IP.
        if (e.elementType == etPoint ||
            (e.elementType == etLine && (!Known(e.givenLength) || e.givenLength <= TransferLenTol) &&
             BearingsAgree(e.givenBearing, before))) {
            ++i;
            continue;
        }
        TransferElementGroup(order[i], order[i], e.ipLink);
        ++i;
    }
    if (groupStart != 0 && mask != GroupMaskStart) {
        groupEnd = order.back();
        closeGroup();
    }
    ElementRecord tail;
    ReadElement(order.back(), tail);
    // The road's end needs an IP too. If the cursor already stands on the last record, a new one
    // is added behind it; otherwise the records in between are deleted and the old last one moves
    // to the end of the tail element.
    if (chain.current == chain.last) {
        AddIPAtPoint(ToPlane(tail.endPoint));
    } else {
        SkipToIPRecord(chain.last);
        GoToIP(entry, chain.last);
        HorizIPRecord r = ReadIP(chain.last);
        r.north = tail.endPoint.north;
        r.east = tail.endPoint.east;
        HIPSet<std::int32_t>(r, hipfield::EntityId, 0);
        r.curveType = 3;
        HIPSet<std::uint8_t>(r, hipfield::FlagByte, 0);
        StoreIPRecord(chain.last, r);
    }
    if (t.editedIP != 0) WalkChainFromIP(t.editedIP);
}

// The previous record goes first, so the current one is then worked out from its newly stored
// values. A missing neighbour is skipped, and without a current record nothing happens.
void RecomputeAroundCurrentIP(bool includeCurrent)
{
    const int entry = CurrentHorizontalEntry();
    const TAlignmentEntry& chain = EditedChain();
    const int cur = chain.current, prev = chain.previous, next = chain.next;
    if (cur == 0) return;
    if (prev) RecomputeIP(prev, ReadIP(prev).prev, cur);
    if (includeCurrent)
        RecomputeIP(cur, prev, next);
    else if (next)
        RecomputeIP(next, cur, ReadIP(next).next);
    GoToIP(entry, cur);
}

// Renumbering and the removal of plan entities come before the deletion, while the record and its
// next link still exist. Removing sequence 3 from 3, 4, 5 leaves 3, 4. What remains around the
// cursor is then recomputed, since its tangents had aimed at the removed point.
void RemoveCurrentIPRecord()
{
    const int entry = CurrentHorizontalEntry();
    const TAlignmentEntry& chain = EditedChain();
    const int removed = chain.current;
    if (removed == 0) return;
    ClearMarks();
    RenumberIPsAfterCurrent(-1);
    if (TransferHooks().RemoveIPPlanEntities) TransferHooks().RemoveIPPlanEntities(removed);
    DeleteCurrentIP(entry);
    if (chain.count > 0) {
        RecomputeAroundCurrentIP(true);
        if (TransferHooks().RedrawAroundCurrentIP) TransferHooks().RedrawAroundCurrentIP();
    }
    if (entry == 0 && TransferHooks().AdjustDependentStations) TransferHooks().AdjustDependentStations(removed);
}

void MarkCurrentIPRecord()
{
    ElementTransfer().markedIP = EditedChain().current;
    if (EditedChain().current != 0 && TransferHooks().MarkArcMidpoint) TransferHooks().MarkArcMidpoint(EditedChain().current);
}

void DeleteAllIPRecords()
{
    const int entry = CurrentHorizontalEntry();
    const int count = EditedChain().count;
    if (EditedChain().first != 0) GoToIP(entry, EditedChain().first);
    for (int i = 0; i < count && EditedChain().count > 0; ++i) RemoveCurrentIPRecord();
    ElementTransfer().markedIP = 0;
    ElementTransfer().alignmentChanged = true;
    ClearMarks();
}

// Works in chain order, so each record reads its predecessor as just stored and its follower as it
// was before. Stations come last, after all curves are settled.
void RecomputeRoadIPs(int entry)
{
    const TAlignmentEntry& chain = RoadModel().ipChains[entry];
    std::vector<int> order;
    for (int n = chain.first; n != 0 && static_cast<int>(order.size()) < AlignmentRecords; n = ReadIP(n).next)
        order.push_back(n);
    for (std::size_t i = 0; i < order.size(); ++i)
        RecomputeIP(order[i], i > 0 ? order[i - 1] : 0, i + 1 < order.size() ? order[i + 1] : 0);
    ComputeIPStations(entry);
    if (chain.current != 0) GoToIP(entry, chain.current);
    if (TransferHooks().RedrawRoad) TransferHooks().RedrawRoad(entry);
}

// If last is not met, the walk runs on to the end of the chain. With first 0 no record is
// recomputed, but the stations still are.
void RecomputeIPRange(int first, int last)
{
    for (int n = first, steps = 0; n != 0 && steps < AlignmentRecords; ++steps) {
        const HorizIPRecord r = ReadIP(n);
        RecomputeIP(n, r.prev, r.next);
        if (n == last) break;
        n = r.next;
    }
    ComputeIPStations(CurrentHorizontalEntry());
    if (EditedChain().current != 0) GoToIP(CurrentHorizontalEntry(), EditedChain().current);
}

// Answers false, before any IP record is touched, when the chain cannot be solved or the deletion
// of the road is refused.
bool ApplyElementEdits()
{
    TElementChain& c = ElementChain();
    const TTransferHooks& h = TransferHooks();
    const int entry = CurrentHorizontalEntry();
    if (c.count > 1 && !SolveElements()) return false;
    if (c.edited) {
        MarkRoadModified(true);
        if (h.MarkRoadAndDependants) h.MarkRoadAndDependants(entry);
    }
    // One element or none describes no alignment, so a road other than entry 0 is deleted, while
    // entry 0 only has its layer cleared. With dependants and no prompter set, the answer counts
    // as Cancel and the road stays.
    if (c.count <= 1) {
        if (entry != 0) {
            if (h.HasDependants && h.HasDependants(entry) &&
                !(h.ConfirmOKCancel && h.ConfirmOKCancel(LoadLangString(8611))))
                return false;
            if (h.DeleteRoadWithDependants) h.DeleteRoadWithDependants(entry);
            // Asked after the deletion, because the road to return to may have gone with the
            // dependants; entry 0 is the fallback.
            const int back = !h.RoadInUse || h.RoadInUse(c.roadAtStart) ? c.roadAtStart : 0;
            if (h.SelectRoad) h.SelectRoad(back);
        } else if (h.ClearAlignmentLayer) {
            h.ClearAlignmentLayer();
        }
        return true;
    }
    ClearMarks();
    if (h.RemoveElementLayer) h.RemoveElementLayer();
    if (c.edited) {
        ElementRecord head;
        ReadElement(c.head, head);
        // ElementsToIPs makes the first IP from the first element alone, which would split a
        // leading curve from its group. A zero-length line with the same start and bearing takes
        // that place.
        if (head.elementType == etArc || head.elementType == etSpiral) {
            ElementRecord zero = FreshElement(etLine);
            zero.givenLength = 0;
            zero.length = 0;
            zero.startPoint = zero.endPoint = head.startPoint;
            zero.bearing = head.bearing;
            zero.deflection = 0;
            c.current = 0;
            InsertElement(zero, false);
        }
        ElementsToIPs();
        RecomputeRoadIPs(entry);
        if (entry == 0 && h.RecomputeDependentRoads) h.RecomputeDependentRoads();
    } else if (h.RedrawRoad) {
        h.RedrawRoad(entry);
    }
    if (c.roadAtStart != entry && h.SelectRoad) h.SelectRoad(c.roadAtStart);
    return true;
}
