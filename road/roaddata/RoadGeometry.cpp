/*
 * Turns road error numbers into language texts and computes the road line in plan and profile. In
 * plan, FindIPRecordAtStation turns a station into an IP number, a part of that IP and a distance
 * along it; PointOnIPElement turns this position and an offset into coordinates and a bearing, by
 * way of the spiral and polar routines. Both draw on one chain index, which serves while the
 * table's stamp is unchanged. Coordinate hooks of RoadDataSeams, when set, replace the built-in
 * polar formulas except in the Plain variants. Kept answers live in statics, so calls belong on
 * one thread.
 */
#include "road/roaddata/RoadGeometry.h"

#include "road/roaddata/RoadDataSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

struct TCatalogueEntry {
    int text;
    int text2;  // joined after "\n" when not 0
    int args;
};

// Kind -> language text(s) and the number of arguments of its template; text -1 is "%1".
TCatalogueEntry CatalogueEntry(int kind)
{
    // Runs of consecutive texts: kind 5 gives 8497 and kind 31 gives 8523. Kind 20 breaks the run
    // because its text, 20589, takes two arguments.
    if (kind >= 5 && kind <= 19) return {kind + 8492, 0, 0};
    if (kind >= 21 && kind <= 31) return {kind + 8492, 0, 0};
    if (kind >= 35 && kind <= 38) return {8527 + (kind - 35), 0, 0};
    if (kind >= 75 && kind <= 79) return {8561 + (kind - 75), 0, 0};
    switch (kind) {
    case 1: return {21764, 0, 1};
    case 2: return {21765, 0, 1};
    case 3: return {21766, 0, 1};
    case 4: return {21767, 0, 1};
    case 20: return {20589, 0, 2};
    case 32: return {10176, 0, 0};
    case 33: return {20590, 0, 2};
    case 34: return {20591, 0, 2};
    case 39: return {20592, 20593, 4};
    case 40: return {8534, 0, 0};
    case 41: return {8535, 0, 0};
    case 42: return {21768, 0, 1};
    case 43: return {20594, 0, 1};
    case 44: return {21769, 0, 1};
    case 45: return {20595, 0, 1};
    case 46: return {8539, 0, 0};
    case 47: return {20596, 0, 1};
    case 48: return {20597, 0, 1};
    case 49: return {20598, 0, 1};
    case 50: return {20599, 0, 1};
    case 51: return {21770, 0, 1};
    case 52: return {8543, 0, 0};
    case 53: return {8544, 0, 0};
    case 54: return {20600, 0, 1};
    case 55: return {8545, 0, 0};
    case 56: return {8546, 0, 0};
    case 57: return {8547, 0, 0};
    case 58: return {20601, 0, 1};
    case 59: return {20602, 0, 1};
    case 60: return {8549, 0, 0};
    case 61: return {8550, 0, 0};
    case 62: return {8551, 0, 0};
    case 63: return {21771, 0, 1};
    case 64: return {21772, 0, 1};
    case 65: return {21773, 0, 1};
    case 66: return {8555, 0, 0};
    case 67: return {8556, 0, 0};
    case 68: return {20603, 0, 1};
    case 69: return {8557, 0, 0};
    case 70: return {20604, 0, 1};
    case 71: return {8558, 0, 0};
    case 72: return {8559, 0, 0};
    case 73: return {20605, 0, 1};
    case 74: return {21774, 0, 1};
    case 80: return {20606, 0, 1};
    case 81: return {8567, 0, 0};
    case 82: return {20607, 0, 2};
    case 83: return {20608, 0, 1};
    case 84: return {8571, 0, 0};
    case 85: return {20609, 20610, 3};
    case 86: return {8576, 0, 0};
    case 87: return {20611, 0, 1};
    case 88: return {20612, 0, 1};
    case 89: return {8577, 0, 0};
    case 90: return {8578, 0, 0};
    case 91: return {20613, 20614, 3};
    case 92: return {20615, 0, 1};
    case 93: return {20616, 0, 2};
    case 94: return {8586, 0, 0};
    case 95: return {20617, 0, 1};
    case 96: return {8588, 0, 0};
    case 97: return {8589, 0, 0};
    case 98: return {8590, 0, 0};
    case 99: return {-1, 0, 1};
    case 100: return {8591, 0, 0};
    case 101: return {20618, 0, 2};
    case 102: return {8594, 0, 0};
    case 103: return {8595, 0, 0};
    case 104: return {8596, 0, 0};
    case 105: return {10000, 0, 0};
    case 106: return {10001, 0, 0};
    case 107: return {10038, 0, 0};
    case 108: return {10047, 0, 0};
    case 109: return {20619, 20620, 0};
    case 110: return {14042, 0, 0};
    case 111: return {671, 0, 0};
    case 112: return {20621, 0, 1};
    case 113: return {20622, 0, 1};
    case 114: return {20623, 0, 1};
    case 115: return {20624, 0, 1};
    case 116: return {1754, 0, 0};
    case 117: return {1755, 0, 0};
    case 118: return {20625, 0, 0};
    case 119: return {20626, 0, 0};
    // Kinds 1 to 119 are covered above; FormatRoadMessage turns others away before they get here.
    default: return {0, 0, 0};
    }
}

bool IsNull(double v) { return v == RoadNull; }

}  // namespace

std::vector<std::string> SplitRoadDetail(const std::string& detail)
{
    std::vector<std::string> args;
    if (detail.empty()) return args;
    std::string current;
    for (std::size_t i = 0; i < detail.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(detail[i]);
        // After eight splits the rest stays whole, so there are at most nine parts and the ninth
        // may contain bars. "a|" gives "a" and an empty part.
        if (args.size() < 8 && c == '|') {
            args.push_back(current);
            current.clear();
            continue;
        }
        // The texts are UTF-8: a "|" byte is never part of another character.
        current += detail[i];
    }
    args.push_back(current);
    return args;
}

std::string FormatRoadMessage(int kind, const std::string& detail)
{
    if (kind < 1 || kind > 119) return std::string();
    const TCatalogueEntry e = CatalogueEntry(kind);
    std::string templ = e.text < 0 ? std::string("%1") : LoadLangString(static_cast<unsigned>(e.text));
    // The joint is the two characters backslash and n, not a line break character.
    if (e.text2 != 0) templ += "\\n" + LoadLangString(static_cast<unsigned>(e.text2));
    if (e.args == 0) return FormatLangMessage(templ, {}, false);
    std::vector<std::string> args = SplitRoadDetail(detail);
    // The template gets exactly the number of arguments it was catalogued with: for kind 39, "a|b"
    // becomes "a", "b" and two empty ones, and surplus parts are dropped.
    args.resize(static_cast<std::size_t>(e.args));
    return FormatLangMessage(templ, args, false);
}

void RoadError(int kind, const std::string& detail) { RoadDataShowError(FormatRoadMessage(kind, detail)); }



Real NormaliseBearing(Real b)
{
    // Infinities and NaN come back unchanged; a finite bearing ends in the range from 0 up to, but
    // not including, two pi.
    if (!std::isfinite(b)) return b;
    // Most bearings are within a turn of the range already.
    if (b >= 0 && b < RoadTwoPi) return b;
    if (b < 0 && b >= -RoadTwoPi) {
        b += RoadTwoPi;
        // A tiny negative bearing such as -1e-30 rounds to two pi itself when the turn is added,
        // which lies outside the range; the subtraction brings it to 0.
        return b >= RoadTwoPi ? b - RoadTwoPi : b;
    }
    if (b >= RoadTwoPi && b < 2 * RoadTwoPi) return b - RoadTwoPi;
    // The remainder keeps the sign of b: -5 pi leaves -pi, and the added turn makes it pi.
    b = std::fmod(b, RoadTwoPi);
    if (b < 0) b += RoadTwoPi;
    if (b >= RoadTwoPi) b -= RoadTwoPi;
    return b;
}

void PlainBearingDistance(const TPlanePoint& from, const TPlanePoint& to, Real& bearing, Real& distance)
{
    const Real dn = static_cast<Real>(to.north) - from.north;
    const Real de = static_cast<Real>(to.east) - from.east;
    // Points within 0.001 of each other in both coordinates count as one, since a bearing between
    // them would be mere rounding noise.
    if (std::fabs(dn) <= 0.001L && std::fabs(de) <= 0.001L) {
        bearing = 0;
        distance = 0;
        return;
    }
    distance = std::sqrt(dn * dn + de * de);
    // East comes first because bearings run from north towards east: a point due east has dn = 0
    // and gets pi/2.
    bearing = NormaliseBearing(std::atan2(de, dn));
}

void BearingDistance(const TPlanePoint& from, const TPlanePoint& to, Real& bearing, Real& distance)
{
    if (RoadDataSeams().XYToPolar) {
        RoadDataSeams().XYToPolar(from, to, bearing, distance);
        // The hook's bearing may lie in another range, while callers compare bearings as if within
        // one turn.
        bearing = NormaliseBearing(bearing);
        return;
    }
    const Real dn = static_cast<Real>(to.north) - from.north;
    const Real de = static_cast<Real>(to.east) - from.east;
    // The arcs and tangents of an alignment ask for the bearing of the same two points at every
    // station along them: the last answer is kept.
    static Real lastN = 0, lastE = 0, lastBearing = 0, lastDistance = 0;
    // The initial zeros are themselves a right answer, distance 0 and bearing 0 for coincident
    // points, so no flag for a filled cache is needed. Here only an exact distance of 0 gets
    // bearing 0, unlike the 0.001 of PlainBearingDistance.
    if (dn != lastN || de != lastE) {
        lastN = dn;
        lastE = de;
        lastDistance = std::sqrt(dn * dn + de * de);
        lastBearing = lastDistance == 0 ? 0 : NormaliseBearing(std::atan2(de, dn));
    }
    distance = lastDistance;
    bearing = lastBearing;
}

Real PointDistance(const TPlanePoint& p, const TPlanePoint& q)
{
    // A hook may measure distances its own way, so it must be asked here too, or the two functions
    // would disagree.
    if (RoadDataSeams().XYToPolar) {
        Real b, d;
        BearingDistance(p, q, b, d);
        return d;
    }
    // As BearingDistance measures it, without the bearing.
    const Real dn = static_cast<Real>(q.north) - p.north;
    const Real de = static_cast<Real>(q.east) - p.east;
    return std::sqrt(dn * dn + de * de);
}

namespace {
// Sine and cosine of an extended angle of a few turns: reduced to within an eighth of a turn here,
// where the library's own reduction of extended reals is slow.
inline long long NearestInteger(Real v)
{
#if defined(__x86_64__) && defined(__GNUC__)
    long long n;
    // The instruction stores the top of the x87 stack as an integer and pops it; the "st" clobber
    // tells the compiler about the pop, without which its view of the register stack would be off
    // by one.
    asm("fistpll %0" : "=m"(n) : "t"(v) : "st");
    return n;
#else
    return std::llrint(v);
#endif
}

void SinCosReduced(Real x, Real& s, Real& c)
{
    // Written as a negation so that NaN also goes to the library. Below 1e6 the quadrant number is
    // at most about 636620, 20 bits, which leaves room for its product with half1 in an extended
    // mantissa.
    if (!(std::fabs(x) < 1e6L)) {
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    constexpr Real quadrants = 2 / RoadPi;
    // The nearest quadrant, rounded in the FPU's own mode (a cast switches the mode and back, the
    // library's llrintl is a call for the one instruction).
    const long long q = NearestInteger(x * quadrants);
    const Real k = static_cast<Real>(q);
    // pi/2 in two parts, the first exact in 32 bits, so that k times it loses nothing.
    constexpr Real half1 = 1.57079632673412561416625976562500000L;
    constexpr Real half2 = RoadHalfPi - half1;
    // The large part goes first, while the difference is still exact; the small part then corrects
    // it. Adding the parts before subtracting would lose those digits.
    const Real r = (x - k * half1) - k * half2;
    const Real sr = std::sin(r), cr = std::cos(r);
    // The low two bits give the quadrant for negative q as well: -1 gives 3. For x = 2, q is 1 and
    // r is 0.4292, so s = cos r = 0.9093 and c = -sin r = -0.4161.
    switch (q & 3) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
    }
}

// The points along a tangent or at the origin of a spiral turn by the same bearings station after
// station: the last two angles are kept with their sine and cosine.
void SinCos(Real x, Real& s, Real& c)
{
    struct TKept {
        Real x, s, c;
        // Without it a zeroed entry would answer for x = 0 with a cosine of 0 instead of 1.
        bool set;
    };
    static TKept kept[2] = {};
    static int next = 0;
    for (const TKept& k : kept)
        if (k.set && k.x == x) {
            s = k.s;
            c = k.c;
            return;
        }
    SinCosReduced(x, s, c);
    kept[next] = {x, s, c, true};
    // Flips between 0 and 1, so a new angle replaces the older of the two computed ones.
    next ^= 1;
}
}  // namespace

namespace {
inline TPlanePoint PolarPointHere(const TPlanePoint& from, Real distance, Real bearing)
{
    Real s, c;
    SinCos(bearing, s, c);
    // Cosine goes north and sine east, matching the bearings; the sum is made in Real and rounded
    // to double once.
    return {static_cast<double>(from.north + distance * c), static_cast<double>(from.east + distance * s)};
}
}  // namespace

TPlanePoint PlainPolarPoint(const TPlanePoint& from, Real distance, Real bearing)
{
    return PolarPointHere(from, distance, bearing);
}

TPlanePoint PolarPoint(const TPlanePoint& from, Real distance, Real bearing)
{
    if (RoadDataSeams().PolarToXY) return RoadDataSeams().PolarToXY(from, distance, bearing);
    return PolarPointHere(from, distance, bearing);
}

// The turn from b to a by the shorter way, within plus or minus pi and positive when a lies
// clockwise of b. For a = 0.1 and b = 6.2 the plain difference is -6.1, and a full turn added
// makes it 0.183.
Real AngleDifference(Real a, Real b)
{
    Real d = NormaliseBearing(a) - NormaliseBearing(b);
    if (d > RoadPi) d -= RoadTwoPi;
    else if (d < -RoadPi) d += RoadTwoPi;
    return d;
}

// The lines are rays: from p1 along u1 and from p2 along u2. A crossing counts only ahead of both
// points, and false leaves result untouched.
bool IntersectBearingLines(bool useAxisSigns, const TPlanePoint& p1, Real u1, const TPlanePoint& p2, Real u2,
                           TPlanePoint& result)
{
    u1 = NormaliseBearing(u1);
    u2 = NormaliseBearing(u2);
    Real e, d;
    if (useAxisSigns) BearingDistance(p1, p2, e, d);
    else PlainBearingDistance(p1, p2, e, d);
    // Coincident points are their own crossing, even with parallel bearings, so this test comes
    // before the parallel one.
    if (std::fabs(d) <= 0.001L) {
        result = p2;
        return true;
    }
    const Real back2 = NormaliseBearing(u2 + RoadPi);
    // Bearings compared round the circle: just under two pi is parallel to 0.
    const auto same = [](Real a, Real b) { return std::fabs(AngleDifference(a, b)) <= 1e-5L; };
    // Parallel or opposite rays have no single crossing. Leaving here also keeps the sine of f
    // away from 0 in the division below.
    if (same(u1, u2) || same(u1, back2)) return false;
    // One point lying straight ahead on the other's ray is the crossing itself; the sine rule is
    // spared these flat triangles.
    if (same(e, u1)) {
        result = p2;
        return true;
    }
    if (same(e, back2)) {
        result = p1;
        return true;
    }
    // In degrees: p2 lies 10 due east of p1, u1 is 45 and u2 is 315. Then e is 90, a is 135, f is
    // 90, and the distance from p1 is 10 * sin 135 / sin 90 = 7.071, the point 5 north and 5 east.
    const Real a = AngleDifference(e, u2);
    const Real f = AngleDifference(u1, u2);
    // Opposite signs put the crossing behind p1; f larger than a in size puts it behind p2.
    if ((a > 1e-5L && f < -1e-5L) || (a < -1e-5L && f > 1e-5L)) return false;
    if (std::fabs(f) > std::fabs(a)) return false;
    const Real dist = d * std::sin(a) / std::sin(f);
    result = useAxisSigns ? PolarPoint(p1, dist, u1) : PlainPolarPoint(p1, dist, u1);
    return true;
}

std::string FormatGradeRatio(double grade)
{
    const int decimals = GradientDecimals;
    if (GetGradeFormat() != 1) return FloatToStrFixed(decimals, static_cast<Real>(grade) * 100) + "%";
    // A grade this flat would give a ratio of 1000 or more, or a division by 0, so a fixed text
    // stands in for it.
    if (std::fabs(grade) <= 0.001) return LoadLangString(2701);
    const std::string n = FloatToStrFixed(decimals, 1.0L / std::fabs(static_cast<Real>(grade)));
    // The grade is a fraction: -0.05 has the inverse 20 and reads 20:-1 in this style and -1:20 in
    // the other, with the decimals set above.
    if (GetGradeRatioStyle() == 1) return n + (grade >= 0 ? ":1" : ":-1");
    return (grade >= 0 ? "1:" : "-1:") + n;
}

// Stations of TS, SC, CS and ST for k = 0 to 3, measured outwards from the middle of the arc. With
// middle 1000, arc 60, entry spiral 40 and exit spiral 50 they are 930, 970, 1030 and 1080.
Real IPElementStation(const HorizIPRecord& ip, int k)
{
    const Real s = ip.middleStation;
    const Real half = static_cast<Real>(ip.arcLength) / 2;
    switch (k) {
    case 0: return s - (half + ip.entrySpiral);
    case 1: return s - half;
    case 2: return s + half;
    case 3: return s + half + ip.exitSpiral;
    default: return 0;
    }
}

bool ReadIPRecord(TPagedArrayHandle table, int n, HorizIPRecord& rec)
{
    // Record numbers start at 1, and 0 ends a chain, so following a link of 0 fails here instead
    // of reading; rec is then left as it was.
    if (n < 1 || n > PagedArrayHighestIndex(table)) return false;
    PagedArrayGet(table, n, &rec);
    return true;
}

void WriteIPRecord(TPagedArrayHandle table, int n, const HorizIPRecord& rec) { PagedArrayPut(table, n, &rec); }

namespace {

// The walk along the chain, record by record, as the table holds it.
TChainResult WalkIPRecordsAtStation(TPagedArrayHandle table, int firstIP, double station, AlignmentPosition& pos)
{
    const int limit = PagedArrayHighestIndex(table);
    HorizIPRecord p{}, n{};
    if (!ReadIPRecord(table, firstIP, p)) {
        RoadDataCondition(RoadConditionDamagedChain, firstIP);
        return TChainResult::Damaged;
    }
    // A chain cannot have more followers than the table has records, so the step limit ends a loop
    // of links. The variable at holds the number of p, for checking the back link of n.
    for (int steps = 0, at = firstIP; p.next != 0; ++steps) {
        // Each follower links back to the record before it; anything else is a damaged chain.
        if (steps >= limit || !ReadIPRecord(table, p.next, n) || n.prev != at) {
            RoadDataCondition(RoadConditionDamagedChain, p.next);
            return TChainResult::Damaged;
        }
        const double tsP = static_cast<double>(IPElementStation(p, 0));
        const double tsN = static_cast<double>(IPElementStation(n, 0));
        // A pair reaches from the TS of one IP to the TS of the next, both ends included, so a
        // station on the border belongs to the earlier pair. The last IP only closes the final
        // pair.
        if (GreaterOrEqualTol(station, tsP, 0.001) && LessOrEqualTol(station, tsN, 0.001)) {
            pos.station = station;
            pos.ip = n.prev;
            int part = 3;
            // Parts 0 to 3 are entry spiral, arc, exit spiral and following tangent. A station
            // within 0.001 of a border goes to the later part, so its distance there can be
            // slightly negative.
            if (LessByTol(station, static_cast<double>(IPElementStation(p, 1)), 0.001)) part = 0;
            else if (LessByTol(station, static_cast<double>(IPElementStation(p, 2)), 0.001)) part = 1;
            else if (LessByTol(station, static_cast<double>(IPElementStation(p, 3)), 0.001)) part = 2;
            pos.part = static_cast<std::uint8_t>(part);
            pos.distance = static_cast<double>(station - IPElementStation(p, part));
            return TChainResult::Found;
        }
        at = p.next;
        p = n;
    }
    return TChainResult::NotFound;
}

// The element stations of a whole sound chain, kept while its table is not written: the station
// searches of the drawings, the road values and the sections then read no records.
struct TChainIndex {
    TPagedArrayHandle table = 0;
    int firstIP = 0;
    std::uint64_t stamp = 0;
    // True when the TS stations never fall along the chain, which the binary search needs;
    // otherwise the pairs are tried in order.
    bool ascending = false;
    std::vector<int> numbers;
    std::vector<std::array<Real, 4>> stations;  // TS, SC, CS, ST
    std::vector<std::array<double, 4>> compared;  // the same rounded to doubles, as the searches compare them
    std::size_t lastPair = 0;
    std::vector<HorizIPRecord> records;  // of the chain, in its order
    std::vector<int> place;              // IP number -> its place in records + 1, 0 when not in the chain
};

TChainIndex& ChainIndex()
{
    static TChainIndex index;
    return index;
}

// False when the chain is damaged (the walk then answers, as far as it gets).
bool BuildChainIndex(TPagedArrayHandle table, int firstIP)
{
    TChainIndex& c = ChainIndex();
    // Cleared first and set again last, so a build that stops half way leaves an index that
    // matches no table.
    c.table = 0;
    c.numbers.clear();
    c.stations.clear();
    c.compared.clear();
    c.lastPair = 0;
    c.records.clear();
    c.place.clear();
    const int limit = PagedArrayHighestIndex(table);
    HorizIPRecord r{};
    int at = firstIP, prev = 0;
    for (int steps = 0; at != 0; ++steps) {
        // The first record's back link is not tested, as in the walk, so a chain may start at a
        // record that has a predecessor.
        if (steps > limit || !ReadIPRecord(table, at, r) || (prev != 0 && r.prev != prev)) return false;
        c.numbers.push_back(at);
        c.records.push_back(r);
        c.stations.push_back({IPElementStation(r, 0), IPElementStation(r, 1), IPElementStation(r, 2),
                              IPElementStation(r, 3)});
        prev = at;
        at = r.next;
    }
    c.ascending = true;
    for (std::size_t i = 0; i < c.stations.size(); ++i) {
        const double ts = static_cast<double>(c.stations[i][0]);
        // A null or NaN station, or one below its predecessor, would mislead the halving search;
        // the negated comparison also catches a NaN before it.
        if (ts == RoadNull || std::isnan(ts) ||
            (i > 0 && !(ts >= static_cast<double>(c.stations[i - 1][0]))))
            c.ascending = false;
    }
    for (const std::array<Real, 4>& k : c.stations)
        c.compared.push_back({static_cast<double>(k[0]), static_cast<double>(k[1]), static_cast<double>(k[2]),
                              static_cast<double>(k[3])});
    // One slot for each IP number up to the highest, slot 0 unused, so a record is found without a
    // search.
    c.place.assign(static_cast<std::size_t>(limit) + 1, 0);
    for (std::size_t i = 0; i < c.numbers.size(); ++i) c.place[static_cast<std::size_t>(c.numbers[i])] = static_cast<int>(i) + 1;
    c.table = table;
    c.firstIP = firstIP;
    // The stamp ties the copies to the table's present contents; once it differs, neither the
    // station search nor IndexedIPRecord uses them.
    c.stamp = PagedArrayStamp(table);
    return true;
}

// IP record n of the table as the chain index holds it while the table is unchanged (its stamp
// the table's now), else null.
const HorizIPRecord* IndexedIPRecord(TPagedArrayHandle table, std::uint64_t stamp, int n)
{
    const TChainIndex& c = ChainIndex();
    if (c.table != table || table == 0 || n < 1 || static_cast<std::size_t>(n) >= c.place.size() ||
        c.place[static_cast<std::size_t>(n)] == 0 || c.stamp != stamp)
        return nullptr;
    // The pointer leads into the index's own vector and holds until the next build, so it must not
    // be kept across a call of FindIPRecordAtStation.
    return &c.records[static_cast<std::size_t>(c.place[static_cast<std::size_t>(n)] - 1)];
}

}  // namespace

TChainResult FindIPRecordAtStation(TPagedArrayHandle table, int firstIP, double station, AlignmentPosition& pos)
{
    // An empty chain is an ordinary miss; the walk would report it as damaged.
    if (firstIP == 0) return TChainResult::NotFound;
    TChainIndex& c = ChainIndex();
    const bool current = c.table == table && c.firstIP == firstIP && c.stamp == PagedArrayStamp(table) && table != 0;
    // A failed build hands over to the walk, which can still find a station ahead of the damage
    // and reports the condition when it meets the bad link.
    if (!current && !BuildChainIndex(table, firstIP)) return WalkIPRecordsAtStation(table, firstIP, station, pos);
    const std::size_t count = c.numbers.size();
    if (count < 2) return TChainResult::NotFound;
    auto ts = [&](std::size_t i) { return c.compared[i][0]; };
    // The first pair of IPs whose TS stations hold the station, as the walk finds it.
    std::size_t i = 0;
    if (c.ascending) {
        // The pair found last when it is the first whose end holds the station (the search's
        // answer), as it is for the stations of a walk along the road.
        const std::size_t last = c.lastPair;
        if (last + 1 < count && LessOrEqualTol(station, ts(last + 1), 0.001) &&
            (last == 0 || !LessOrEqualTol(station, ts(last), 0.001))) {
            i = last;
        } else {
            // Looks for the first pair whose end is not before the station; hi starts one past the
            // last pair and stands for none. With TS at 0, 100, 250 and 400, station 180 moves hi
            // to 1, then lo to 1: the pair from 100 to 250.
            std::size_t lo = 0, hi = count - 1;  // pairs 0 .. count - 2
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                if (LessOrEqualTol(station, ts(mid + 1), 0.001)) hi = mid;
                else lo = mid + 1;
            }
            i = lo;
            c.lastPair = i;
        }
        // The search looked at pair ends alone, so a station ahead of the first TS is turned away
        // here, as is one past the last.
        if (i >= count - 1 || !(GreaterOrEqualTol(station, ts(i), 0.001) && LessOrEqualTol(station, ts(i + 1), 0.001)))
            return TChainResult::NotFound;
    } else {
        for (; i + 1 < count; ++i)
            if (GreaterOrEqualTol(station, ts(i), 0.001) && LessOrEqualTol(station, ts(i + 1), 0.001)) break;
        if (i + 1 >= count) return TChainResult::NotFound;
    }
    const std::array<Real, 4>& k = c.stations[i];
    pos.station = station;
    pos.ip = static_cast<std::int16_t>(c.numbers[i]);
    int part = 3;
    const std::array<double, 4>& kd = c.compared[i];
    if (LessByTol(station, kd[1], 0.001)) part = 0;
    else if (LessByTol(station, kd[2], 0.001)) part = 1;
    else if (LessByTol(station, kd[3], 0.001)) part = 2;
    pos.part = static_cast<std::uint8_t>(part);
    // The part is chosen on the rounded stations but the distance is taken from the extended one,
    // both as the walk does it.
    pos.distance = static_cast<double>(station - k[part]);
    return TChainResult::Found;
}

Real SignedSpiralParameter(const HorizIPRecord& ip, bool entry)
{
    const Real r = ip.radius;
    Real a2;
    if (entry) {
        a2 = r * ip.entrySpiral;
        // With an outer radius the spiral is a piece of a longer one. For r = 300 and length 60
        // the product is 18000; an outer radius of 900 makes it 900 * 18000 / 600 = 27000, whose
        // lengths at the two radii, 90 and 30, differ by the 60 given.
        if (!IsNull(ip.entryOuterRadius)) a2 = ip.entryOuterRadius * a2 / (ip.entryOuterRadius - r);
    } else {
        a2 = r * ip.exitSpiral;
        if (!IsNull(ip.exitOuterRadius)) a2 = ip.exitOuterRadius * a2 / (ip.exitOuterRadius - r);
    }
    // Positive bends clockwise. The exit spiral is computed backwards from ST, where the same
    // curve bends the other way, hence the change of sign.
    Real sign = ip.deflection > 0 ? 1 : -1;
    if (!entry) sign = -sign;
    return sign * std::fabs(a2);
}

void SpiralSeriesXY(int type, Real a2, Real length, Real& x, Real& y)
{
    if (a2 == 0) {
        x = 0;
        y = 0;
        return;
    }
    // The angle turned from the origin. For length 60 and a2 = 18000 it is 0.1; the first x term
    // is then -0.06, giving x = 59.94, and y starts at 2.0.
    const Real tau = length * length / (2 * a2);
    const Real t2 = tau * tau;
    // Type 1 takes one correction in x, and types other than 0 keep the plain cubic y. A term is
    // added before its size is tested, so the first one below 1e-4 still counts.
    const int limit = type == 1 ? 1 : 30;
    x = length;
    Real term = length;
    for (int i = 1; i <= limit && std::fabs(term) > 1e-4L; ++i) {
        term = term * (-t2) * (4 * i - 3) / (static_cast<Real>(i) * (4 * i + 1) * (4 * i - 2));
        x += term;
    }
    y = length * length * length / (6 * a2);
    if (type != 0) return;
    term = y;
    for (int j = 1; j <= limit && std::fabs(term) > 1e-4L; ++j) {
        term = term * (-t2) * (4 * j - 1) / (static_cast<Real>(j) * (4 * j + 3) * (4 * j + 2));
        y += term;
    }
}

namespace {
// Length from the spiral's origin to the start of a piece that ends at radius r.
Real SpiralPieceStart(Real r, Real ls, Real a2)
{
    if (r == 0) return 0;
    // For a2 = 27000, r = 300 and length 60 this is 90 - 60 = 30. A spiral starting at its origin
    // should give 0, so a rounding remainder is cut to exactly that.
    const Real d = std::fabs(a2 / r) - ls;
    return std::fabs(d) < 1e-9L ? 0 : d;
}
}  // namespace

void SpiralOffsets(int type, Real r, Real ls, Real a2, Real s, Real& dx, Real& dy)
{
    if (a2 == 0) {
        dx = 0;
        dy = 0;
        return;
    }
    // Both points are taken from the origin of the full spiral, so dx and dy lie along and across
    // the tangent at that origin, not at the start of the piece.
    const Real d = SpiralPieceStart(r, ls, a2);
    Real x0, y0, x1, y1;
    SpiralSeriesXY(type, a2, d, x0, y0);
    SpiralSeriesXY(type, a2, s + d, x1, y1);
    dx = x1 - x0;
    dy = y1 - y0;
}

Real SpiralTangentChange(Real s, Real ls, Real r, Real a2)
{
    if (a2 == 0) return 0;
    const Real d = SpiralPieceStart(r, ls, a2);
    // With d = 30, s = 60 and a2 = 27000 it is (8100 - 900) / 54000 = 0.133; the sign follows a2.
    return ((s + d) * (s + d) - d * d) / (2 * a2);
}

void SpiralPointFromTangent(const TPlanePoint& start, int type, Real s, Real ls, Real r, Real a2, Real tangent,
                            TPlanePoint& point, Real& bearing)
{
    Real dx, dy;
    SpiralOffsets(type, r, ls, a2, s, dx, dy);
    const Real d = SpiralPieceStart(r, ls, a2);
    // Turns the bearing at the start of the piece back to the one at the spiral's origin, the
    // frame of dx and dy; with d = 30 and a2 = 27000 by 900 / 54000 = 0.0167.
    const Real t0 = a2 == 0 ? tangent : tangent - d * d / (2 * a2);
    // A hook decides what a bearing and a distance mean in coordinates, so both offsets must pass
    // through it, the second from the end of the first.
    if (RoadDataSeams().PolarToXY) {
        point = PolarPoint(start, dx, t0);
        point = PolarPoint(point, dy, t0 + RoadHalfPi);
    } else {
        // Along the origin tangent and across it, with one sine and cosine.
        Real sn, cs;
        SinCos(t0, sn, cs);
        point = {static_cast<double>(start.north + dx * cs - dy * sn), static_cast<double>(start.east + dx * sn + dy * cs)};
    }
    bearing = a2 == 0 ? NormaliseBearing(t0) : NormaliseBearing(t0 + (s + d) * (s + d) / (2 * a2));
}

bool PointOnIPElement(TPagedArrayHandle table, const AlignmentPosition& pos, double offset, TPlanePoint& point,
                      Real& bearing)
{
    HorizIPRecord read;  // filled only when the index does not hold the record
    const std::uint64_t stamp = PagedArrayStamp(table);
    const HorizIPRecord* indexed = IndexedIPRecord(table, stamp, pos.ip);
    if (!indexed && !ReadIPRecord(table, pos.ip, read)) {
        RoadDataCondition(RoadConditionDamagedChain, pos.ip);
        return false;
    }
    const HorizIPRecord& ip = indexed ? *indexed : read;
    // A null offset means the road line itself; positive offsets lie to the right of the direction
    // of travel.
    const Real off = IsNull(offset) ? 0 : offset;
    const Real sign = ip.deflection > 0 ? 1 : -1;
    const Real s = pos.distance;
    int part = pos.part;
    // Elements of no length are passed over in order, so an IP without entry spiral and arc goes
    // from part 0 to part 2, and without an exit spiral on to the tangent.
    if (part == 0 && ip.entrySpiral <= 0.001) part = 1;
    if (part == 1 && ip.arcLength <= 0.001) part = 2;
    if (part == 0) {
        const Real a2 = SignedSpiralParameter(ip, true);
        TPlanePoint c;
        SpiralPointFromTangent(ToPlane(ip.ts), ip.spiralType, s, ip.entrySpiral, ip.radius, a2, ip.entryBearing, c,
                               bearing);
        point = PolarPoint(c, off, bearing + RoadHalfPi);
        return true;
    }
    if (part == 1) {
        Real b0, r0;
        BearingDistance(ToPlane(ip.centre), ToPlane(ip.sc), b0, r0);
        // The angle at the centre is arc length over radius, added clockwise for a positive
        // deflection: 30 along a radius of 300 turns by 0.1.
        const Real b = b0 + sign * s / ip.radius;
        // A right turn has its centre on the right, so an offset of 5 to the right shortens a
        // radius of 300 to 295; in a left turn it lengthens it to 305.
        point = PolarPoint(ToPlane(ip.centre), ip.radius - sign * off, b);
        bearing = NormaliseBearing(b + sign * RoadHalfPi);
        return true;
    }
    if (part == 2 && ip.exitSpiral > 0.001) {
        const Real a2 = SignedSpiralParameter(ip, false);
        TPlanePoint c;
        // Runs from ST back towards the arc: s = 0 at CS asks for the full length and s =
        // exitSpiral for ST itself, with the exit bearing reversed to match.
        SpiralPointFromTangent(ToPlane(ip.st), ip.spiralType, ip.exitSpiral - s, ip.exitSpiral, ip.radius, a2,
                               ip.exitBearing + RoadPi, c, bearing);
        // Turned back into the direction of travel before the offset is applied; in the other
        // order the point would land on the wrong side.
        bearing = NormaliseBearing(bearing + RoadPi);
        point = PolarPoint(c, off, bearing + RoadHalfPi);
        return true;
    }
    bearing = NormaliseBearing(ip.exitBearing);
    const TPlanePoint c = PolarPoint(ToPlane(ip.st), s, bearing);
    // An IP of curve type 3 between two neighbours is a bare corner, where an offset square to one
    // tangent would miss the offset line of the other.
    bool anglePoint = ip.next != 0 && ip.prev != 0 && ip.curveType == 3 && std::fabs(s) <= 0.001L;
    const Real exitBearing = ip.exitBearing;
    Real deflection = ip.deflection;
    // The same corner can be reached from the tangent before it, when s is the full distance to
    // the next TS; both ways must give the same mitred point.
    if (!anglePoint && ip.next != 0) {
        HorizIPRecord nextRead;
        const HorizIPRecord* nextIndexed = IndexedIPRecord(table, stamp, ip.next);
        const HorizIPRecord& n = nextIndexed ? *nextIndexed : nextRead;
        if ((nextIndexed || ReadIPRecord(table, ip.next, nextRead)) && n.curveType == 3 && n.next != 0 &&
            EqualWithinTol(static_cast<double>(PointDistance(ToPlane(ip.st), ToPlane(n.ts))), static_cast<double>(s),
                           0.001)) {
            anglePoint = true;
            deflection = n.deflection;
            // The mitre of the next IP: its exit bearing.
            const Real h = (RoadPi - deflection) / 2;
            point = PolarPoint(c, off / std::sin(h), static_cast<Real>(n.exitBearing) + h);
            bearing = NormaliseBearing(static_cast<Real>(n.exitBearing) + h - RoadHalfPi);
            return true;
        }
    }
    if (anglePoint) {
        // Half the angle between the tangents; dividing by its sine keeps the point at the full
        // offset from both. For a deflection of pi/2 and offset 5 it lies 7.071 out along the
        // bisector, and the bearing is the mean of the two tangents.
        const Real h = (RoadPi - deflection) / 2;
        point = PolarPoint(c, off / std::sin(h), exitBearing + h);
        bearing = NormaliseBearing(exitBearing + h - RoadHalfPi);
        return true;
    }
    point = PolarPoint(c, off, bearing + RoadHalfPi);
    return true;
}

bool IsCrestCurve(const VertIPRecord& vip) { return vip.gradeIn > vip.gradeOut; }

Real VIPLevelAt(const VertIPRecord& vip, Real x)
{
    const int type = vip.curveType;
    if (type == 3 || x > vip.evcChainage) return (x - vip.chainage) * vip.gradeOut + vip.level;
    if (type == 0 || type == 1) {
        // Two parabolas meet at BVC + length1. With BVC at 100, level 50, grade in 0.03, change
        // -0.025 and length1 50, x = 140 gives 50 + 1.2 - 0.4 = 50.8.
        if (x < static_cast<Real>(vip.bvcChainage) + vip.length1) {
            const Real b = x - vip.bvcChainage;
            return vip.bvcLevel + vip.gradeIn * b + vip.gradeChange1 * b * b / (2 * static_cast<Real>(vip.length1));
        }
        // The second parabola is measured back from EVC, so b is zero or negative and the curve
        // ends exactly at the EVC level and grade.
        const Real b = x - vip.evcChainage;
        return vip.evcLevel + vip.gradeOut * b + vip.gradeChange2 * b * b / (2 * static_cast<Real>(vip.length2));
    }
    if (type == 2) {
        // Before the curve the grade-in line serves, as the grade-out line does beyond it.
        if (x < vip.bvcChainage) return vip.bvcLevel + vip.gradeIn * (x - vip.bvcChainage);
        const Real u = static_cast<Real>(vip.centreChainage) - x;
        const Real r = vip.radius;
        // The height above or below the centre; the floor of 0 keeps the root real when x lies
        // further from the centre than the radius.
        const Real c = std::sqrt(std::fmax(0.0L, r * r - u * u));
        return IsCrestCurve(vip) ? vip.centreLevel + c : vip.centreLevel - c;
    }
    return 0;
}

Real VertElementLevelAt(const VertElementRecord& e, Real x)
{
    // Curves are rewritten as a VIP record, so one set of formulas serves both record kinds. A
    // straight returns directly, and an unknown type gives RoadNull where VIPLevelAt gives 0.
    VertIPRecord v{};
    switch (e.type) {
    case 3: return (x - e.start.chainage) * e.grade + e.start.level;
    case 0:
        v.curveType = 0;
        v.gradeIn = e.gradeIn0;
        v.gradeOut = e.gradeOut0;
        v.length1 = v.length2 = e.HalfLength();
        v.gradeChange1 = v.gradeChange2 = (v.gradeOut - v.gradeIn) / 2;
        break;
    case 1: {
        v.curveType = 1;
        v.gradeIn = e.gradeIn1;
        v.gradeOut = e.GradeOut1();
        v.length1 = e.radiusOrL1;
        v.length2 = e.length2;
        const Real g = static_cast<Real>(v.gradeOut) - v.gradeIn;
        const Real sum = static_cast<Real>(v.length1) + v.length2;
        // The change of grade is shared in inverse proportion to the lengths, so the halves meet
        // in level as well as grade. Grades 0.02 and -0.03 with lengths 40 and 60 give -0.03 and
        // -0.02, and both products with their lengths are -1.2.
        v.gradeChange1 = static_cast<double>(g * v.length2 / sum);
        v.gradeChange2 = static_cast<double>(g * v.length1 / sum);
        break;
    }
    case 2: {
        v.curveType = 2;
        v.gradeIn = e.gradeIn0;
        v.gradeOut = e.gradeOut0;
        const TRecPoint3 c = e.Centre();
        v.centreChainage = c.chainage;
        v.centreLevel = c.level;
        v.radius = e.radiusOrL1;
        break;
    }
    default: return RoadNull;
    }
    v.bvcChainage = e.start.chainage;
    v.bvcLevel = e.start.level;
    v.evcChainage = e.end.chainage;
    v.evcLevel = e.end.level;
    // The record's own chainage and level are those of the curve's end, so that beyond the end
    // the grade-out line runs on from it.
    v.chainage = e.end.chainage;
    v.level = e.end.level;
    return VIPLevelAt(v, x);
}

TRoadFlags& RoadFlags()
{
    static TRoadFlags flags;
    return flags;
}

void (*RoadChangedHandler)() = nullptr;

void MarkRoadModified(bool notify)
{
    // Both flags are set before the handler runs, so it already sees the road as modified; without
    // notify they change silently.
    RoadFlags().modified = true;
    RoadFlags().toBeSaved = true;
    if (notify && RoadChangedHandler) RoadChangedHandler();
}

std::uint8_t* ChangeMarks()
{
    static std::uint8_t marks[ChangeMarkCount];
    return marks;
}

bool& AnyChangeMark()
{
    // Writing through ChangeMarks does not touch this flag, so code that sets a mark must set it
    // too; ClearChangeMarks resets both.
    static bool any = false;
    return any;
}

void ClearChangeMarks()
{
    std::memset(ChangeMarks(), 0, ChangeMarkCount);
    AnyChangeMark() = false;
}

void AddSortedStation(TStationList& list, double s)
{
    // Stations sit in items 1 to count, ascending, with item 0 unused. Adding 20.0005 to 10, 20,
    // 30 changes nothing, as it equals 20 within 0.001; adding 25 stops at i = 3.
    int i = 1;
    for (; i <= list.count; ++i) {
        if (LessByTol(list.items[static_cast<std::size_t>(i)], s, 0.001)) continue;
        if (EqualWithinTol(list.items[static_cast<std::size_t>(i)], s, 0.001)) return;
        break;
    }
    // Item 0 takes a place, so count + 1 stations need count + 2 items; doubling keeps repeated
    // additions from resizing each time.
    if (list.count + 1 > static_cast<int>(list.items.size()) - 1)
        list.items.resize(static_cast<std::size_t>(std::max(2 * list.count, list.count + 2)), 0.0);
    // Moves from the end downwards, so no station is overwritten before it has been copied.
    for (int k = list.count; k >= i; --k)
        list.items[static_cast<std::size_t>(k + 1)] = list.items[static_cast<std::size_t>(k)];
    list.items[static_cast<std::size_t>(i)] = s;
    ++list.count;
}

// The buffer is untyped: it must hold one whole record of the table's own size, and n must be a
// valid record number, as neither is tested here.
void TableRecordGet(TPagedArrayHandle handle, int n, void* buffer) { PagedArrayGet(handle, n, buffer); }
void TableRecordPut(TPagedArrayHandle handle, int n, const void* buffer) { PagedArrayPut(handle, n, buffer); }

// EditTableGet and EditTablePut use the table set here at the moment of the call, so it must be
// set before them and after a change of table.
TPagedArrayHandle EditTableHandle = 0;
void EditTableGet(int n, void* buffer) { PagedArrayGet(EditTableHandle, n, buffer); }
void EditTablePut(int n, const void* buffer) { PagedArrayPut(EditTableHandle, n, buffer); }
