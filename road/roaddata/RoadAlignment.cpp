/*
 * Keeps the horizontal alignments and template changes of a road as doubly linked chains of
 * numbered records in paged tables, and computes the geometry of the alignments. Record number 0
 * means none, and freed records go onto a free list that allocation tries first. Each chain entry
 * holds the numbers of its current record and neighbours, while one shared working set caches
 * those IP records for whichever alignment was last moved in or edited. Tangents and curves are
 * worked out on a record passed in by the caller; stations are then written along the stored
 * chain, measured between the curve points found earlier. The element walk at the end reads these
 * results, so curves and stations must be up to date before it runs.
 */
#include "road/roaddata/RoadAlignment.h"

#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <cstring>

namespace {

TPagedArrayHandle Table() { return RoadModel().alignmentTable; }

TPlanePoint IPPoint(const HorizIPRecord& r) { return {r.north, r.east}; }

// Steps 5 to 7 of the tangents: the signed deflection from the two bearings.
void SetDeflection(HorizIPRecord& ip)
{
    // Wrapping the difference first lets bearings either side of north work: 350° in and 10° out
    // gives -340°, which normalises to 20°. The reverse gives 340°, above half a turn, so the next
    // line makes it -20°. Positive is a right turn.
    Real d = NormaliseBearing(static_cast<Real>(ip.exitBearing) - ip.entryBearing);
    if (d > RoadPi) d -= RoadTwoPi;
    // A simple curve with almost no deflection still needs a side to turn to, so the sign comes
    // from where the stored centre lies relative to the entry bearing. The tiny value keeps the
    // deflection from being exactly zero.
    if (std::fabs(d) < 1e-7L && ip.curveType == 0) {
        Real b, dist;
        BearingDistance(IPPoint(ip), ToPlane(ip.centre), b, dist);
        d = NormaliseBearing(b - ip.entryBearing) <= RoadPi ? 1e-7L : -1e-7L;
    }
    // A full reversal is held 2.424e-6 short of pi, because the curve formulas use tan(D/2), which
    // has no finite value at pi, and divide by sin(D), which would be zero there.
    if (std::fabs(std::fabs(d) - RoadPi) <= 2.424e-6L) d = d > 0 ? 3.1415902295897933L : -3.1415902295897933L;
    ip.deflection = static_cast<double>(d);
}

}  // namespace

// Takes the most recently freed record, or extends the used range by one. A reused record still
// has its old contents in the table, so the caller must write a complete record to it.
int AllocAlignmentRecord()
{
    TRoadModel& m = RoadModel();
    if (m.freeHead != 0) {
        const int n = m.freeHead;
        std::int16_t link = 0;
        HorizIPRecord rec{};
        PagedArrayGet(Table(), n, &rec);
        // The free link is read from the first two bytes of the record, while FreeAlignmentRecord
        // stores it in next. The two agree as long as next is the first field of the record.
        std::memcpy(&link, &rec, sizeof link);
        m.freeHead = link;
        return n;
    }
    return ++m.highestUsed;
}

// Pushes the record onto the front of the free list by overwriting its next link. It does not
// unlink the record from its chain, so the neighbours must be joined first, as DeleteCurrentIP
// does.
void FreeAlignmentRecord(int n)
{
    TRoadModel& m = RoadModel();
    HorizIPRecord rec{};
    PagedArrayGet(Table(), n, &rec);
    rec.next = m.freeHead;
    PagedArrayPut(Table(), n, &rec);
    m.freeHead = static_cast<std::int16_t>(n);
}

// Works like AllocAlignmentRecord but on its own table, free list and high-water mark; numbers
// from the two tables are not interchangeable.
int AllocTemplateChangeRecord()
{
    TRoadModel& m = RoadModel();
    if (m.templateFreeHead != 0) {
        const int n = m.templateFreeHead;
        TemplateChangeRecord rec{};
        PagedArrayGet(m.templateChanges, n, &rec);
        m.templateFreeHead = rec.next;
        return n;
    }
    return ++m.templateHighestUsed;
}

void FreeTemplateChangeRecord(int n)
{
    TRoadModel& m = RoadModel();
    TemplateChangeRecord rec{};
    PagedArrayGet(m.templateChanges, n, &rec);
    rec.next = m.templateFreeHead;
    rec.station = m.masterStart;
    PagedArrayPut(m.templateChanges, n, &rec);
    m.templateFreeHead = static_cast<std::int16_t>(n);
}

// Returns the one instance shared by all alignments. Its alignment field tells whose records it
// holds; the chain entries keep their own current numbers, so after a switch of alignment the
// numbers stay valid while these copies belong to the other chain.
TCurrentIPRecords& CurrentIPRecords()
{
    static TCurrentIPRecords records;
    return records;
}

namespace {
// Record n into a working copy; a zero record for none.
void Cache(HorizIPRecord& copy, int n)
{
    // Clearing first matters at the ends of a chain, where n is 0 and the copy would otherwise
    // still show the former neighbour.
    copy = HorizIPRecord{};
    if (n != 0) ReadIPRecord(Table(), n, copy);
}
}  // namespace

// Links record n in behind p, or at the head when p is 0, and makes it current. With a chain 5, 9
// and n = 7 after p = 5, the links become 5, 7, 9 in both directions. The links in the caller's
// rec are overwritten too. Record n must not already be in a chain, and sequence numbers and
// stations are left for ComputeIPStations.
void InsertIPAfter(int alignment, int n, int p, HorizIPRecord& rec)
{
    TAlignmentEntry& e = RoadModel().ipChains[alignment];
    TCurrentIPRecords& w = CurrentIPRecords();
    w.alignment = alignment;
    w.previous = HorizIPRecord{};
    w.next = HorizIPRecord{};
    int follower;
    if (p != 0) {
        HorizIPRecord prev{};
        PagedArrayGet(Table(), p, &prev);
        // The old next link must be saved before it is replaced, as it is the way to the rest of
        // the chain.
        follower = prev.next;
        prev.next = static_cast<std::int16_t>(n);
        PagedArrayPut(Table(), p, &prev);
        w.previous = prev;
    } else {
        follower = e.first;
    }
    rec.prev = static_cast<std::int16_t>(p);
    rec.next = static_cast<std::int16_t>(follower);
    PagedArrayPut(Table(), n, &rec);
    w.current = rec;
    if (follower != 0) {
        HorizIPRecord f{};
        PagedArrayGet(Table(), follower, &f);
        f.prev = static_cast<std::int16_t>(n);
        PagedArrayPut(Table(), follower, &f);
        w.next = f;
    }
    e.current = static_cast<std::int16_t>(n);
    e.previous = static_cast<std::int16_t>(p);
    e.next = static_cast<std::int16_t>(follower);
    // With no follower the new record is the tail, and with no p it is the head; in an empty chain
    // both hold and first and last become n.
    if (follower == 0) e.last = static_cast<std::int16_t>(n);
    if (p == 0) e.first = static_cast<std::int16_t>(n);
    ++e.count;
}

// Unlinks the current IP and frees its record. The next IP becomes current, or the previous one
// when the tail is deleted. Returns false when there is no current record or it can't be read.
bool DeleteCurrentIP(int alignment)
{
    TAlignmentEntry& e = RoadModel().ipChains[alignment];
    TCurrentIPRecords& w = CurrentIPRecords();
    w.alignment = alignment;
    const int gone = e.current;
    HorizIPRecord cur{};
    if (gone == 0 || e.count <= 0 || !ReadIPRecord(Table(), gone, cur)) return false;
    // The sole IP has no neighbour to take over, so the whole entry goes back to zero, which marks
    // the chain as empty.
    if (e.count == 1) {
        e = TAlignmentEntry{};
        w = TCurrentIPRecords{};
        w.alignment = alignment;
        FreeAlignmentRecord(gone);
        return true;
    }
    HorizIPRecord moved{};
    if (cur.next != 0 && ReadIPRecord(Table(), cur.next, moved)) {
        // The next IP takes the deleted one's place; the previous one is linked to it.
        const int now = cur.next;
        moved.prev = cur.prev;
        WriteIPRecord(Table(), now, moved);
        if (cur.prev != 0) {
            HorizIPRecord p{};
            ReadIPRecord(Table(), cur.prev, p);
            p.next = static_cast<std::int16_t>(now);
            WriteIPRecord(Table(), cur.prev, p);
        } else {
            e.first = static_cast<std::int16_t>(now);
        }
        e.current = static_cast<std::int16_t>(now);
        e.previous = cur.prev;
        e.next = moved.next;
        Cache(w.previous, cur.prev);
        Cache(w.next, moved.next);
    } else {
        const int now = cur.prev;
        // This test comes before any write in this branch, so a failure here leaves the chain and
        // its count as they were.
        if (now == 0 || !ReadIPRecord(Table(), now, moved)) return false;
        moved.next = 0;
        WriteIPRecord(Table(), now, moved);
        e.current = static_cast<std::int16_t>(now);
        e.next = 0;
        e.previous = moved.prev;
        e.last = static_cast<std::int16_t>(now);
        Cache(w.previous, moved.prev);
        w.next = HorizIPRecord{};
    }
    w.current = moved;
    --e.count;
    // Freeing overwrites the next link of the record, so it comes after the neighbours have been
    // joined past it.
    FreeAlignmentRecord(gone);
    return true;
}

// Makes record n current and reloads both neighbours. The record is read before any state changes,
// so a failed read keeps the old position. It does not check that n belongs to the given
// alignment.
bool GoToIP(int alignment, int n)
{
    TAlignmentEntry& e = RoadModel().ipChains[alignment];
    TCurrentIPRecords& w = CurrentIPRecords();
    HorizIPRecord rec{};
    if (!ReadIPRecord(Table(), n, rec)) return false;
    w.alignment = alignment;
    w.current = rec;
    e.current = static_cast<std::int16_t>(n);
    e.previous = rec.prev;
    e.next = rec.next;
    Cache(w.previous, rec.prev);
    Cache(w.next, rec.next);
    return true;
}

// Needs at least two IPs; with a single one it returns false and does not move, even though a
// first record exists.
bool GoToFirstIP(int alignment)
{
    const TAlignmentEntry& e = RoadModel().ipChains[alignment];
    return e.count >= 2 && GoToIP(alignment, e.first);
}

bool GoToLastIP(int alignment)
{
    const TAlignmentEntry& e = RoadModel().ipChains[alignment];
    return e.count >= 2 && GoToIP(alignment, e.last);
}

// Steps back one IP, and returns false without moving at the head of the chain. The old current
// record is read from the table again instead of copied from the working set, which may hold
// another alignment's records.
bool GoToPreviousIP(int alignment)
{
    TAlignmentEntry& e = RoadModel().ipChains[alignment];
    TCurrentIPRecords& w = CurrentIPRecords();
    HorizIPRecord rec{};
    if (e.count <= 1 || e.previous == 0 || !ReadIPRecord(Table(), e.previous, rec)) return false;
    // The old current record becomes the cached next one.
    Cache(w.next, e.current);
    w.alignment = alignment;
    // The three numbers shift in this order so that each is copied before it is overwritten.
    e.next = e.current;
    e.current = e.previous;
    e.previous = rec.prev;
    w.current = rec;
    Cache(w.previous, rec.prev);
    return true;
}

// Mirror of GoToPreviousIP: the entry's next number becomes current, and the tail of the chain
// gives false.
bool GoToNextIP(int alignment)
{
    TAlignmentEntry& e = RoadModel().ipChains[alignment];
    TCurrentIPRecords& w = CurrentIPRecords();
    HorizIPRecord rec{};
    if (e.count <= 1 || e.next == 0 || !ReadIPRecord(Table(), e.next, rec)) return false;
    Cache(w.previous, e.current);
    w.alignment = alignment;
    e.previous = e.current;
    e.current = e.next;
    e.next = rec.next;
    w.current = rec;
    Cache(w.next, rec.next);
    return true;
}

// Inserts after the chain's current change, not necessarily at the tail, and makes the new one
// current, so repeated calls put records in call order. With no current change the record goes to
// the head. FindTemplateChangeAtStation relies on ascending stations, so the current change must
// be set to suit.
void AppendTemplateChange(int alignment, int n, TemplateChangeRecord& rec)
{
    TAlignmentEntry& e = RoadModel().templateChains[alignment];
    const TPagedArrayHandle t = RoadModel().templateChanges;
    int follower;
    if (e.current != 0) {
        TemplateChangeRecord cur{};
        PagedArrayGet(t, e.current, &cur);
        follower = cur.next;
        cur.next = static_cast<std::int16_t>(n);
        PagedArrayPut(t, e.current, &cur);
    } else {
        follower = e.first;
    }
    rec.prev = e.current;
    rec.next = static_cast<std::int16_t>(follower);
    PagedArrayPut(t, n, &rec);
    if (follower != 0) {
        TemplateChangeRecord f{};
        PagedArrayGet(t, follower, &f);
        f.prev = static_cast<std::int16_t>(n);
        PagedArrayPut(t, follower, &f);
    }
    if (e.current == 0) e.first = static_cast<std::int16_t>(n);
    if (follower == 0) e.last = static_cast<std::int16_t>(n);
    e.current = static_cast<std::int16_t>(n);
    ++e.count;
}

// Returns the last change lying before s, beyond the tolerance, or 0 if there is none or s is
// outside the road. With changes at 0, 100 and 200, station 150 gives the one at 100, while
// station 100 itself still gives the one at 0.
int FindTemplateChangeAtStation(int alignment, double s)
{
    const TRoadModel& m = RoadModel();
    if (LessByTol(s, m.masterStart, 0.001) || GreaterByTol(s, m.masterEnd, 0.001)) return 0;
    const TPagedArrayHandle t = m.templateChanges;
    const int limit = PagedArrayHighestIndex(t);
    int n = m.templateChains[alignment].first;
    for (int steps = 0; n != 0; ++steps) {
        // A sound chain can't have more links than the table has records, so the step count ends a
        // loop in the links, and the range test stops a bad number before it is read.
        if (steps > limit || n > limit || n < 0) {
            RoadDataCondition(RoadConditionDamagedChain, n);
            return 0;
        }
        TemplateChangeRecord rec{};
        PagedArrayGet(t, n, &rec);
        if (!GreaterByTol(s, rec.station, 0.001)) return rec.prev;
        if (rec.next == 0) return n;
        n = rec.next;
    }
    return 0;
}

// Returns the distance, and sets the bearing when the points are more than 1e-6 apart. Coincident
// points have no direction, so the caller's value stays; callers therefore put a usable fallback
// in it beforehand.
Real IPBearingDistance(const HorizIPRecord& from, const HorizIPRecord& to, double& bearing)
{
    Real b, d;
    BearingDistance(IPPoint(from), IPPoint(to), b, d);
    if (d > 1e-6L) bearing = static_cast<double>(b);
    return d;
}

namespace {
// The same into a field of a packed record, which no reference may bind to.
Real IPBearingInto(const HorizIPRecord& from, const HorizIPRecord& to, HorizIPRecord& rec, bool entry)
{
    // Loading the field first carries its present value through as the fallback when the two IPs
    // coincide.
    double b = entry ? rec.entryBearing : rec.exitBearing;
    const Real d = IPBearingDistance(from, to, b);
    if (entry) rec.entryBearing = b;
    else rec.exitBearing = b;
    return d;
}
}  // namespace

// Sets the bearings in and out of an IP and its deflection; a null neighbour marks an end of the
// chain, where the missing bearing and the deflection are 0. With reset, the IP is turned into a
// plain corner without a curve.
void ComputeIPTangents(const HorizIPRecord* previous, HorizIPRecord& ip, const HorizIPRecord* next, bool reset)
{
    ip.deflection = 0;
    if (previous) {
        // Gives a fallback direction in case the previous IP is at the same place. An IP with its
        // curve flag set keeps the bearing it already has instead.
        if (ip.curveFlag == 0) ip.entryBearing = previous->exitBearing;
        IPBearingInto(*previous, ip, ip, true);
    } else {
        ip.entryBearing = 0;
    }
    if (next) {
        if (ip.curveFlag == 0) ip.exitBearing = next->entryBearing;
        IPBearingInto(ip, *next, ip, false);
    } else {
        ip.exitBearing = 0;
    }
    if (reset) {
        ip.ts = ip.st = TRecPoint{ip.north, ip.east};
        ip.entryTangent = ip.exitTangent = 0;
        // Set before SetDeflection runs, which looks at the curve type: a reset IP on a straight
        // keeps its small deflection as it is and isn't given the 1e-7 of a simple curve.
        ip.curveType = 3;
        ip.curveFlag = 0;
        ip.entrySpiral = ip.exitSpiral = 0;
        ip.arcLength = 0;
    }
    if (previous && next) SetDeflection(ip);
}

// Computes the curve points, tangents, arc length and centre from radius, spirals and bearings.
// Type 0 is a simple arc, 1 has spirals around an arc, 2 has two spirals without an arc and 3 is a
// bare corner. On false, error tells why and value may hold a helpful amount, but ip may already
// be partly changed.
bool ComputeIPCurve(const HorizIPRecord& previous, HorizIPRecord& ip, const HorizIPRecord& next, int ipCount,
                    double& value, int& error, bool check)
{
    error = ipcOk;
    value = 0;
    if (ip.radius < 0.001) {
        error = ipcRadiusTooSmall;
        return false;
    }
    const Real distIn = IPBearingInto(previous, ip, ip, true);
    Real distOut = 0;
    // With two IPs there is no onward leg, so the line continues straight and next is not used.
    if (ipCount == 2) ip.exitBearing = ip.entryBearing;
    else distOut = IPBearingInto(ip, next, ip, false);
    SetDeflection(ip);
    const Real defl = ip.deflection;
    const Real D = std::fabs(defl);
    const int type = ip.curveType;
    const Real R = ip.radius;
    const TPlanePoint I = IPPoint(ip);
    const Real inB = ip.entryBearing;
    const Real outB = ip.exitBearing;
    const Real turn = defl > 0 ? 1 : -1;
    if ((type == 1 || type == 2) && D < 2.424e-6L) {
        error = ipcNoDeflection;
        return false;
    }
    if (type == 1 || type == 2) {
        // Each spiral turns through length / 2R, so a length of D * R makes each take half the
        // deflection and leaves nothing for an arc.
        if (type == 2) ip.entrySpiral = ip.exitSpiral = static_cast<double>(D * R);
        const Real ls1 = ip.entrySpiral, ls2 = ip.exitSpiral;
        Real x1, y1, x2, y2;
        SpiralOffsets(ip.spiralType, R, ls1, R * ls1, ls1, x1, y1);
        SpiralOffsets(ip.spiralType, R, ls2, R * ls2, ls2, x2, y2);
        const Real t1 = R == 0 ? 0 : ls1 / (2 * R);
        const Real t2 = R == 0 ? 0 : ls2 / (2 * R);
        if (t1 + t2 > D + 0.001L) {
            error = ipcSpiralsTooLong;
            // The value is the smallest radius at which these spirals fit the deflection. With two
            // spirals of 60, D = 0.5 and R = 100, they turn 0.6 in total, which is too much; the
            // value is 120 / 1.0 = 120.
            value = static_cast<double>((ls1 + ls2) / (2 * D));
            return false;
        }
        // The shift is how far the circle is moved inwards to make room for the spiral. Unequal
        // spirals give unequal shifts, and the last term in each tangent length corrects for that;
        // it vanishes when p1 equals p2.
        const Real p1 = y1 - (1 - std::cos(t1)) * R;
        const Real p2 = y2 - (1 - std::cos(t2)) * R;
        const Real tanIn = std::tan(D / 2) * (R + p1) + (x1 - R * std::sin(t1)) + (p2 - p1) / std::sin(D);
        const Real tanOut = std::tan(D / 2) * (R + p2) + (x2 - R * std::sin(t2)) + (p1 - p2) / std::sin(D);
        ip.entryTangent = static_cast<double>(tanIn);
        ip.exitTangent = static_cast<double>(tanOut);
        // Offsets are laid off a quarter turn to the right of the tangent, so a left turn needs
        // them negative.
        if (defl < 0) {
            y1 = -y1;
            y2 = -y2;
        }
        const TPlanePoint ts = PolarPoint(I, tanIn, inB + RoadPi);
        const TPlanePoint sc = PolarPoint(PolarPoint(ts, x1, inB), y1, inB + RoadHalfPi);
        const TPlanePoint st = PolarPoint(I, tanOut, outB);
        ip.ts = ToRec(ts);
        ip.sc = ToRec(sc);
        ip.st = ToRec(st);
        bool arc = false;
        Real centreBearing = 0;
        if (type == 1) {
            const TPlanePoint cs = PolarPoint(PolarPoint(st, -x2, outB), y2, outB + RoadHalfPi);
            ip.cs = ToRec(cs);
            // Measured from the start of the curve, the arc's end should lie beyond its start. A
            // negative gap means the spirals run into each other; a gap within 1e-5 counts as no
            // arc.
            const Real g = PointDistance(ts, cs) - PointDistance(ts, sc);
            if (g < -1e-5L) {
                error = ipcSpiralsOverlap;
                return false;
            }
            if (g >= 1e-5L) {
                Real b, c;
                BearingDistance(sc, cs, b, c);
                if (c > 2 * R) {
                    // A chord longer than the diameter has no arc of this radius.
                    error = ipcSpiralsOverlap;
                    value = static_cast<double>(c - 2 * R);
                    return false;
                }
                // Cosine rule for the angle over a chord: with R = 100 and c = 100 the cosine is
                // 0.5, so the angle is pi/3 and the arc about 104.72. The centre then lies (pi -
                // a) / 2 off the chord, here 60°, on the side of the turn.
                const Real a = std::acos(1 - c * c / (2 * R * R));
                ip.arcLength = static_cast<double>(R * a);
                centreBearing = b + turn * (RoadPi - a) / 2;
                arc = true;
            }
        }
        if (!arc) {
            ip.cs = ip.sc;
            ip.arcLength = 0;
            // Without an arc there is no chord to work from, so the tangent at the joint is taken
            // as halfway between the two bearings, and the centre lies square to it.
            centreBearing = inB + defl / 2 + turn * RoadHalfPi;
        }
        ip.centre = ToRec(PolarPoint(sc, R, centreBearing));
    } else if (type == 3) {
        ip.ts = ip.st = ip.sc = ip.cs = TRecPoint{ip.north, ip.east};
        ip.arcLength = ip.entrySpiral = ip.exitSpiral = ip.entryTangent = ip.exitTangent = 0;
        // The radius has no part in a bare corner, but the test at the top applies to this type
        // too, and 1.0 passes it on a later call.
        ip.radius = 1.0;
    } else if (type == 0) {
        // For R = 100 and a right-angle turn the tangent is 100 and the arc about 157.08. The
        // spiral points coincide with the ends of the arc, so code reading them needs no special
        // case.
        const Real t = std::tan(D / 2) * R;
        ip.entryTangent = ip.exitTangent = static_cast<double>(t);
        ip.ts = ip.sc = ToRec(PolarPoint(I, t, inB + RoadPi));
        ip.st = ip.cs = ToRec(PolarPoint(I, t, outB));
        ip.arcLength = static_cast<double>(D * R);
        ip.entrySpiral = ip.exitSpiral = 0;
        ip.centre = ToRec(PolarPoint(ToPlane(ip.cs), R, outB + turn * RoadHalfPi));
    }
    // Checks that the tangents fit between the neighbours. A neighbour with a curve leaves the
    // length up to its nearer curve end, otherwise the whole leg counts. If the previous curve
    // ends 80 from this IP and the entry tangent is 85, the overlap reported is 5. The neighbours'
    // curve points must be current.
    if (!check || ipCount <= 2) return true;
    const Real inOverlap =
        ip.entryTangent - (previous.curveFlag != 0 ? PointDistance(ToPlane(previous.st), I) : distIn);
    if (inOverlap > 0.001L) {
        error = ipcEntryOverlap;
        value = static_cast<double>(inOverlap);
        return false;
    }
    const Real outOverlap = ip.exitTangent - (next.curveFlag != 0 ? PointDistance(I, ToPlane(next.ts)) : distOut);
    if (outOverlap > 0.001L) {
        error = ipcExitOverlap;
        value = static_cast<double>(outOverlap);
        return false;
    }
    return true;
}

// Numbers the IPs from 0 and gives each the station at the middle of its arc. The main alignment,
// number 0, starts at the road's start station and the others at 0. On a damaged chain the IPs
// passed so far have already been rewritten, but the road's end station is untouched.
TChainResult ComputeIPStations(int alignment)
{
    TRoadModel& m = RoadModel();
    const TAlignmentEntry& e = m.ipChains[alignment];
    if (e.first == 0) return TChainResult::NotFound;
    const int limit = PagedArrayHighestIndex(Table());
    Real station = alignment == 0 ? m.masterStart : 0;
    // Half of the arc of the IP whose station was set last; the first IP's arc does not count.
    Real half = 0;
    HorizIPRecord rec{};
    int n = e.first;
    if (!ReadIPRecord(Table(), n, rec)) {
        RoadDataCondition(RoadConditionDamagedChain, n);
        return TChainResult::Damaged;
    }
    for (int seq = 0;; ++seq) {
        if (seq >= limit) {
            RoadDataCondition(RoadConditionDamagedChain, n);
            return TChainResult::Damaged;
        }
        rec.sequence = static_cast<std::int16_t>(seq);
        rec.middleStation = static_cast<double>(station);
        WriteIPRecord(Table(), n, rec);
        if (rec.next == 0) break;
        HorizIPRecord nx{};
        // Checking the back link catches a chain that has strayed into another one before anything
        // is written there.
        if (!ReadIPRecord(Table(), rec.next, nx) || nx.prev != n) {
            RoadDataCondition(RoadConditionDamagedChain, rec.next);
            return TChainResult::Damaged;
        }
        const Real nextHalf = static_cast<Real>(nx.arcLength) / 2;
        // Goes from mid-arc to mid-arc. A first IP without a curve at station 0, a line of 100, an
        // entry spiral of 20 and an arc of 50 put the second IP at 0 + 100 + 20 + 25 = 145.
        station += half + rec.exitSpiral + PointDistance(ToPlane(rec.st), ToPlane(nx.ts)) + nx.entrySpiral + nextHalf;
        half = nextHalf;
        n = rec.next;
        rec = nx;
    }
    if (alignment == 0) {
        // The master alignment's last station is the road's end station, which the road's
        // definition keeps and every station check of the road reads.
        m.masterEnd = static_cast<double>(station);
        m.endStation = m.masterEnd;
    }
    return TChainResult::Found;
}

bool HorizPointAtStation(const AlignmentPosition& pos, TPlanePoint& point, Real& bearing, double offset)
{
    return PointOnIPElement(Table(), pos, offset, point, bearing);
}

TChainResult FindHorizIPAtStation(AlignmentPosition& pos, double station)
{
    return FindIPRecordAtStation(Table(), RoadModel().ipChains[0].first, station, pos);
}

bool SamePlanPosition(const TPlanePoint& a, const TPlanePoint& b)
{
    return EqualWithinTol(a.north, b.north, 0.001) && EqualWithinTol(a.east, b.east, 0.001);
}

// Moves pos to the start of the next element with length, in the order entry spiral 0, arc 1, exit
// spiral 2, line to the next IP 3. False means the end of the chain or damage, and damage is also
// reported. For alignments other than 0, station and offset come from projection onto the main
// alignment and stay null if project is off or it fails.
bool NextAlignmentElement(int alignment, AlignmentPosition& pos, double& offset, bool project)
{
    if (pos.ip == 0) return false;
    // Each record has at most four parts, so a longer walk must be going round in a loop.
    const int limit = 4 * (PagedArrayHighestIndex(Table()) + 1);
    HorizIPRecord ip{};
    for (int steps = 0; steps < limit; ++steps) {
        if (!ReadIPRecord(Table(), pos.ip, ip)) break;
        if (pos.part >= 3) {
            if (ip.next == 0) return false;
            const int from = pos.ip;
            pos.ip = ip.next;
            pos.part = 0;
            // The follower must link back: a link that leads elsewhere is a damaged chain.
            if (!ReadIPRecord(Table(), pos.ip, ip) || ip.prev != from) break;
        } else {
            ++pos.part;
        }
        // The tests run in sequence so that one pass can skip several short parts: an IP without
        // any curve falls from 0 through to 3.
        if (pos.part == 0 && ip.entrySpiral < 0.001) pos.part = 1;
        if (pos.part == 1 && ip.arcLength < 0.001) pos.part = 2;
        if (pos.part == 2 && ip.exitSpiral < 0.001) pos.part = 3;
        if (pos.part == 3) {
            if (ip.next == 0) return false;
            HorizIPRecord nx{};
            if (!ReadIPRecord(Table(), ip.next, nx)) break;
            // Part stays at 3 here, so the next pass moves on to the following IP.
            if (PointDistance(ToPlane(ip.st), ToPlane(nx.ts)) == 0 && ip.deflection == 0) continue;
        }
        pos.distance = 0;
        if (alignment == 0) {
            pos.station = static_cast<double>(IPElementStation(ip, pos.part));
            offset = 0;
        } else {
            pos.station = RoadNull;
            offset = RoadNull;
            TPlanePoint start, foot;
            Real bearing;
            double station = RoadNull, off = RoadNull;
            if (project && HorizPointAtStation(pos, start, bearing, 0) &&
                ProjectPointToAlignment(start, true, foot, off, station)) {
                pos.station = station;
                offset = off;
            }
        }
        return true;
    }
    RoadDataCondition(RoadConditionDamagedChain, pos.ip);
    return false;
}

// Reverse of the mapping in AlignmentElementEntity, with reversed telling the exit spiral from the
// entry one. An unknown kind leaves both outputs alone, so the caller must set them beforehand.
void ElementPositionOfEntity(const TAlignmentEntity& entity, int& part, int& ip)
{
    switch (entity.kind) {
    case EntityLine: part = 3; break;
    case EntityArc: part = 1; break;
    case EntitySpiral: part = entity.reversed ? 2 : 0; break;
    default: return;
    }
    ip = entity.ip;
}

// Steps through the alignment one entity per call. Start with first set, then pass the same entity
// and pos back, since the entity decides where the walk resumes. Returns false when no element is
// left.
bool AlignmentElementEntity(int alignment, TAlignmentEntity& entity, AlignmentPosition& pos, bool first,
                            double& station)
{
    if (first) {
        pos = AlignmentPosition{};
        pos.ip = RoadModel().ipChains[alignment].first;
        // Starting as if on the exit spiral makes the walk move on to the line leaving the first
        // IP, so a curve at the first IP is not delivered.
        pos.part = 2;
    } else {
        int part = pos.part, ip = pos.ip;
        ElementPositionOfEntity(entity, part, ip);
        pos.part = static_cast<std::uint8_t>(part);
        pos.ip = static_cast<std::int16_t>(ip);
    }
    double offset;
    if (!NextAlignmentElement(alignment, pos, offset, false)) return false;
    HorizIPRecord ip{};
    if (!ReadIPRecord(Table(), pos.ip, ip)) return false;
    entity = TAlignmentEntity{};
    entity.ip = pos.ip;
    switch (pos.part) {
    case 0:
        entity.kind = EntitySpiral;
        entity.startId = ip.tsId;
        entity.endId = ip.scId;
        entity.start = ToPlane(ip.ts);
        entity.end = ToPlane(ip.sc);
        entity.spiralType = ip.spiralType;
        entity.length = ip.entrySpiral;
        entity.a2 = static_cast<double>(SignedSpiralParameter(ip, true));
        entity.outerRadius = ip.entryOuterRadius;
        entity.tangent = ip.entryBearing;
        entity.reversed = false;
        break;
    case 1:
        entity.kind = EntityArc;
        entity.startId = ip.scId;
        entity.endId = ip.csId;
        entity.centreId = ip.centreId;
        entity.start = ToPlane(ip.sc);
        entity.end = ToPlane(ip.cs);
        entity.centre = ToPlane(ip.centre);
        entity.turnsRight = ip.deflection > 0;
        break;
    case 2:
        entity.kind = EntitySpiral;
        entity.startId = ip.csId;
        entity.endId = ip.stId;
        entity.start = ToPlane(ip.cs);
        entity.end = ToPlane(ip.st);
        entity.spiralType = ip.spiralType;
        entity.length = ip.exitSpiral;
        entity.a2 = static_cast<double>(SignedSpiralParameter(ip, false));
        entity.outerRadius = ip.exitOuterRadius;
        // An exit spiral is described from its far end looking back, hence the exit bearing turned
        // by half a circle; start and end still follow the direction of travel.
        entity.tangent = static_cast<double>(NormaliseBearing(static_cast<Real>(ip.exitBearing) + RoadPi));
        entity.reversed = true;
        break;
    default: {
        HorizIPRecord next{};
        if (ip.next == 0 || !ReadIPRecord(Table(), ip.next, next)) RoadFatalError();
        entity.kind = EntityLine;
        entity.startId = ip.stId;
        entity.endId = next.tsId;
        entity.start = ToPlane(ip.st);
        entity.end = ToPlane(next.ts);
        break;
    }
    }
    station = alignment == 0 ? static_cast<double>(IPElementStation(ip, pos.part)) : RoadNull;
    return true;
}

// Fills the point from the host's current plan point. The host hook is optional: if it isn't set
// or returns false, the record stays cleared, because results go through locals first.
void PrepareCurrentPointRecord(int layerChoice, TRoadPointRecord& point)
{
    point = TRoadPointRecord{};
    const std::string layer = layerChoice < 0 ? LoadLangString(4431) : std::string();
    std::int32_t id = 0;
    double n = RoadNull, e = RoadNull, h = RoadNull;
    if (RoadDataSeams().CurrentPlanPoint && RoadDataSeams().CurrentPlanPoint(layer, id, n, e, h)) {
        point.id = id;
        point.north = n;
        point.east = e;
        point.height = h;
    }
}
