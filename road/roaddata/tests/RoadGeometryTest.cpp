// The road geometry against independent answers: clothoid integrals, curves at an IP checked by
// integrating their centreline, the station walk of an alignment, vertical curves in closed form.
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace road_geometry_test;

// Requests and cases are filled in one loop, so answer i belongs to case i, and a single oracle
// run serves all twenty. Negative a2 covers curves to the left.
TEST(RoadSpiral, SeriesAgreesWithTheClothoidIntegrals)
{
    std::vector<std::string> req;
    struct Case {
        Real a2, l;
    };
    std::vector<Case> cases;
    for (Real a2 : {2500.0L, 40000.0L, -90000.0L, -2500.0L})
        for (Real ratio : {0.05L, 0.3L, 0.7L, 1.0L, 1.5L}) {
            // Scaling by sqrt(|a2|) fixes the end angle l*l / (2*|a2|) at ratio*ratio / 2 whatever
            // the spiral: a2 = 2500 with ratio 1.5 gives l = 75 and an angle of 1.125 rad, far
            // enough round that several series terms matter.
            const Real l = ratio * std::sqrt(std::fabs(a2));
            cases.push_back({a2, l});
            req.push_back(Request("CLOTHOID", {a2, l}));
        }
    const auto out = Oracle(req);
    // Oracle returns an empty vector when the process cannot be opened, so the size must be
    // settled before out[i] is read.
    ASSERT_EQ(out.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto [a2, l] = cases[i];
        const auto ref = Numbers(out[i]);
        ASSERT_EQ(ref.size(), 2u);
        Real x, y;
        // The first argument picks the form of the series; 0 is the one held against the true
        // integrals, hence the looser 1e-4 here than in the closed-form checks below.
        SpiralSeriesXY(0, a2, l, x, y);
        EXPECT_NEAR(static_cast<double>(x), ref[0], 1e-4) << "A2 " << static_cast<double>(a2) << " L " << static_cast<double>(l);
        EXPECT_NEAR(static_cast<double>(y), ref[1], 1e-4) << "A2 " << static_cast<double>(a2) << " L " << static_cast<double>(l);
        // Type 1: one correction term of x, none of y; type 2: the full x, the cubic y.
        const Real cubic = l * l * l / (6 * a2);
        SpiralSeriesXY(1, a2, l, x, y);
        // With a2 = 2500 and l = 50 the correction is 312500000 / 250000000 = 1.25, so x is 48.75
        // and the cubic y is 8.333. The correction squares a2, so x is the same for left and right
        // while y takes the sign of a2.
        EXPECT_NEAR(static_cast<double>(x), static_cast<double>(l - std::pow(l, 5) / (40 * a2 * a2)), 1e-9);
        EXPECT_NEAR(static_cast<double>(y), static_cast<double>(cubic), 1e-9);
        Real x0, y0;
        SpiralSeriesXY(0, a2, l, x0, y0);
        SpiralSeriesXY(2, a2, l, x, y);
        EXPECT_NEAR(static_cast<double>(x), static_cast<double>(x0), 1e-9);
        EXPECT_NEAR(static_cast<double>(y), static_cast<double>(cubic), 1e-9);
    }
    Real x, y;
    // A spiral parameter of 0 would divide by zero in the series; the answer is the exact point
    // (0, 0) even though the length is 50.
    SpiralSeriesXY(0, 0, 50, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(RoadSpiral, PieceFromAnInnerRadiusIsTheIntegralFromItsStart)
{
    // A piece of length ls that runs from radius r0 to r on a spiral of parameter a2.
    struct Case {
        Real r0, r, ls;
        int sign;
    };
    const std::vector<Case> cases = {{600, 300, 40, 1}, {1000, 150, 80, -1}, {250, 200, 10, 1}};
    std::vector<std::string> req;
    std::vector<Real> a2s, ds;
    for (const Case& c : cases) {
        // From a2 = r0 * d = r * (d + ls), where d is the distance from the spiral's true origin
        // to the piece's start. For 600, 300, 40 this gives a2 = 24000. It needs r0 > r, or the
        // parameter divides by zero or changes sign.
        const Real a2 = c.sign * c.r0 * c.r * c.ls / (c.r0 - c.r);
        // The spiral reaches radius r at |a2| / r from its origin, and the piece starts ls before
        // that: 24000 / 300 - 40 = 40, which is also 24000 / 600. The absolute value keeps d a
        // positive distance for left turns.
        const Real d = std::fabs(a2 / c.r) - c.ls;
        a2s.push_back(a2);
        ds.push_back(d);
        // Two requests go out for each case, a quarter of the way along and at the end, so the
        // answers of case i sit at 2 * i and 2 * i + 1.
        for (Real s : {c.ls * 0.25L, c.ls}) req.push_back(Request("PIECE", {a2, d, s}));
    }
    const auto out = Oracle(req);
    ASSERT_EQ(out.size(), 2 * cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        int k = 0;
        for (Real s : {c.ls * 0.25L, c.ls}) {
            // k steps through the pair in the order the requests were pushed; the two inner loops
            // must keep the same list of s.
            const auto ref = Numbers(out[2 * i + k++]);
            Real dx, dy;
            SpiralOffsets(0, c.r, c.ls, a2s[i], s, dx, dy);
            EXPECT_NEAR(static_cast<double>(dx), ref[0], 1e-4);
            EXPECT_NEAR(static_cast<double>(dy), ref[1], 1e-4);
            // The tangent turns by the integral of the curvature s/a2 over the piece.
            const Real d = ds[i];
            // For the first case at s = 40 this is (80 * 80 - 40 * 40) / 48000 = 0.1 rad.
            EXPECT_NEAR(static_cast<double>(SpiralTangentChange(s, c.ls, c.r, a2s[i])),
                        static_cast<double>(((d + s) * (d + s) - d * d) / (2 * a2s[i])), 1e-12);
        }
        // At its full length the piece turns from curvature 1/r0 to 1/r.
        const Real turned = SpiralTangentChange(c.ls, c.ls, c.r, a2s[i]);
        // Curvature grows linearly, so the turn is the length times the mean curvature: 40 *
        // (1/300 + 1/600) / 2 = 0.1 rad, reached without a2 or d. The absolute value drops the
        // side, which the check above has already covered.
        EXPECT_NEAR(static_cast<double>(std::fabs(turned)), static_cast<double>((c.ls) * (1 / c.r + 1 / c.r0) / 2), 1e-9);
    }
}

// Input of one curve at the middle IP. For curveType 2 the spiral lengths are given as 0, because
// ComputeIPCurve derives them from the radius and the deflection.
struct CurveCase {
    const char* name;
    int curveType;
    int spiralType;
    double radius, l1, l2;
    double deflectionDeg;  // > 0 right
};

// Three IPs: P at the origin, I 1000 m north-east, N beyond I turned by the deflection.
void MakeThreeIPs(const CurveCase& c, HorizIPRecord& p, HorizIPRecord& ip, HorizIPRecord& n)
{
    const Real in = 30 * Deg;
    p = IPAt(0, 0);
    ip = IPAt(static_cast<double>(1000 * std::cos(in)), static_cast<double>(1000 * std::sin(in)));
    // Bearings grow clockwise from north, so a positive deflection turns right. A deflection of
    // -170 gives an exit bearing of -140 degrees.
    const Real out = in + c.deflectionDeg * Deg;
    n = IPAt(static_cast<double>(ip.north + 1000 * std::cos(out)), static_cast<double>(ip.east + 1000 * std::sin(out)));
    // Curve data go to the middle IP alone; the outer two stay the angle points IPAt made. No
    // bearing or deflection is set here: those fields are still zero until ComputeIPTangents or
    // ComputeIPCurve fills them.
    ip.curveType = static_cast<std::uint8_t>(c.curveType);
    ip.spiralType = static_cast<std::uint8_t>(c.spiralType);
    ip.radius = c.radius;
    ip.entrySpiral = c.l1;
    ip.exitSpiral = c.l2;
}

TEST(RoadIPCurve, KeyPointsAgreeWithTheIntegratedCentreline)
{
    const std::vector<CurveCase> cases = {
        {"arc only, right", 0, 0, 300, 0, 0, 40},
        {"arc only, left, sharp", 0, 0, 50, 0, 0, -170},
        {"arc only, small", 0, 0, 2000, 0, 0, 2},
        {"symmetric spirals, right", 1, 0, 400, 80, 80, 35},
        {"symmetric spirals, left", 1, 0, 250, 60, 60, -75},
        {"asymmetric spirals, right", 1, 0, 300, 40, 110, 60},
        {"asymmetric spirals, left, wide", 1, 0, 120, 30, 70, -150},
        {"spirals only (type 2), right", 2, 0, 500, 0, 0, 12},
        {"spirals only (type 2), left", 2, 0, 200, 0, 0, -48},
    };
    std::vector<std::string> req;
    std::vector<HorizIPRecord> curves;
    for (const CurveCase& c : cases) {
        HorizIPRecord p, ip, n;
        MakeThreeIPs(c, p, ip, n);
        // Starting both outputs at -1 makes the later check for error 0 prove that ComputeIPCurve
        // wrote it on success.
        double value = -1;
        int error = -1;
        ASSERT_TRUE(ComputeIPCurve(p, ip, n, 3, value, error, true)) << c.name << " error " << error;
        EXPECT_EQ(error, 0);
        if (c.curveType == 2) {
            // Two equal spirals of length L each turn L / (2R), so together they use up the
            // deflection when L = R * deflection: 12 degrees at radius 500 gives 104.72 m each,
            // and no arc is left between them.
            EXPECT_NEAR(static_cast<double>(ip.entrySpiral), std::fabs(c.deflectionDeg * Deg) * c.radius, 1e-9) << c.name;
            EXPECT_EQ(static_cast<double>(ip.arcLength), 0) << c.name;
        }
        curves.push_back(ip);
        // The values travel by position without names, so this order is a contract with the oracle
        // script. They come from the record after the fit, so the bearings, deflection and key
        // points under test are those ComputeIPCurve stored.
        req.push_back(Request("CURVE", {static_cast<long double>(ip.spiralType), ip.radius, ip.entrySpiral, ip.exitSpiral, ip.entryBearing,
                                        ip.exitBearing, ip.deflection, ip.entryTangent, ip.exitTangent, ip.north,
                                        ip.east, ip.ts.north, ip.ts.east, ip.sc.north, ip.sc.east, ip.cs.north,
                                        ip.cs.east, ip.st.north, ip.st.east, ip.centre.north, ip.centre.east,
                                        ip.arcLength}));
    }
    const auto out = Oracle(req);
    ASSERT_EQ(out.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::istringstream in(out[i]);
        std::string item;
        int seen = 0;
        // An answer line is a row of key=residual items, each the miss of one check, so the key
        // can name the failing check in the message.
        while (in >> item) {
            const auto eq = item.find('=');
            const std::string key = item.substr(0, eq);
            const double residual = std::stod(item.substr(eq + 1));
            // The series keeps terms down to 1e-4 m; closed-form checks hold to 1e-6.
            const bool series = key.find("integrated") != std::string::npos;
            EXPECT_LE(residual, series ? 5e-4 : 1e-6) << cases[i].name << ": " << key;
            ++seen;
        }
        // An empty or cut-off answer would run the loop too few times and pass unnoticed;
        // demanding all ten residuals prevents that.
        EXPECT_EQ(seen, 10) << out[i];
    }
}

TEST(RoadIPCurve, ErrorCodesAndValues)
{
    // A fit that must fail, with the code and the number reported beside it; the number goes with
    // the code and means something different for each.
    struct ErrCase {
        const char* name;
        CurveCase curve;
        int error;
        double value;  // < 0: not checked
    };
    // In the first case the value is the smallest radius at which the spirals would fit: (200 +
    // 200) / (2R) must equal 30 degrees, so R = 400 / (2 * 0.5236) = 381.97. In the last, each
    // spiral turns 104.77 / 200 = 0.52385 rad, 1.0477 together against a deflection of 1.0472.
    const std::vector<ErrCase> cases = {
        {"spirals longer than the deflection allows", {"", 1, 0, 100, 200, 200, 30}, 4, 400 / (2 * 30 * static_cast<double>(Deg))},
        {"radius below 0.001", {"", 0, 0, 0.0005, 0, 0, 30}, 9, 0},
        {"spirals without deflection", {"", 1, 0, 300, 50, 50, 0}, 8, 0},
        // The spirals' angles overrun the deflection by less than the tolerance: they cross.
        {"exit spiral starts before the entry spiral ends", {"", 1, 0, 100, 104.77, 104.77, 60}, 5, -1},
    };
    for (const ErrCase& c : cases) {
        HorizIPRecord p, ip, n;
        MakeThreeIPs(c.curve, p, ip, n);
        double value = -1;
        int error = -1;
        EXPECT_FALSE(ComputeIPCurve(p, ip, n, 3, value, error, true)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // A value of 0 is still checked; the test is skipped for the negative marker alone.
        if (c.value >= 0) EXPECT_NEAR(value, c.value, 1e-9) << c.name;
    }
    // The tangents overlap the neighbours: the previous IP 100 m back, the next 60 m on.
    HorizIPRecord p = IPAt(0, 0), ip = IPAt(100, 0), n = IPAt(100, 60);
    // The line runs 100 m north, then turns 90 degrees right for 60 m, so the tangent length
    // equals the radius.
    ip.curveType = 0;
    ip.radius = 150;  // tangent length 150 at 90 degrees
    double value;
    int error;
    EXPECT_FALSE(ComputeIPCurve(p, ip, n, 3, value, error, true));
    // A tangent of 150 overlaps both neighbours, by 50 behind and by 90 ahead. The overlap behind
    // is reported first, and the value is the excess length, 150 - 100 = 50.
    EXPECT_EQ(error, 6);
    EXPECT_NEAR(value, 50, 1e-9);
    ip.radius = 80;  // tangent 80: fits behind, overlaps ahead by 20
    EXPECT_FALSE(ComputeIPCurve(p, ip, n, 3, value, error, true));
    EXPECT_EQ(error, 7);
    EXPECT_NEAR(value, 20, 1e-9);
    // Without the neighbour check the curve stands.
    EXPECT_TRUE(ComputeIPCurve(p, ip, n, 3, value, error, false));
    // error still held 7 from the call before, so 0 shows that a successful fit clears it.
    EXPECT_EQ(error, 0);
}

TEST(RoadIPCurve, ChordLongerThanTheDiameterIsAnErrorNotANaN)
{
    // Long spirals under the short series (type 1) over the whole range of deflections: every
    // case either fits with finite values or answers error 4 or 5 with a finite value, never a
    // NaN from the arc's central angle.
    for (double ls = 50; ls <= 300; ls += 10)
        for (double deg = 1; deg < 180; deg += 2) {
            // Each spiral turns ls / 200 rad, from 0.25 at 50 m to 1.5 at 300 m. The sweep
            // therefore crosses from spirals that fit easily to pairs needing 3 rad, about 172
            // degrees, which few of the deflections allow.
            CurveCase c{"", 1, 1, 100, ls, ls, deg};
            HorizIPRecord p, ip, n;
            MakeThreeIPs(c, p, ip, n);
            double value = -1;
            int error = -1;
            // The neighbour check is off because near 180 degrees the tangents grow far past the
            // 1000 m to the next IP, and errors 6 and 7 would hide the outcomes this sweep is
            // after.
            if (ComputeIPCurve(p, ip, n, 3, value, error, false)) {
                EXPECT_TRUE(std::isfinite(static_cast<double>(ip.arcLength)) &&
                            std::isfinite(static_cast<double>(ip.centre.north)))
                    << ls << " " << deg;
            } else {
                EXPECT_TRUE(error == 4 || error == 5) << error;
                EXPECT_TRUE(std::isfinite(value));
            }
        }
}

TEST(RoadIPCurve, DeflectionEdgeCases)
{
    // A circular arc without deflection keeps 1e-7 with the side of its centre.
    HorizIPRecord p = IPAt(0, 0), ip = IPAt(100, 0), n = IPAt(200, 0);
    // The three IPs lie on one line due north, so the true deflection is 0 and the position of the
    // centre is all that tells right from left.
    ip.curveType = 0;
    ip.centre = {100, 50};  // east of a northward line: on the right
    ComputeIPTangents(&p, ip, &n, false);
    EXPECT_EQ(static_cast<double>(ip.deflection), 1e-7);
    ip.centre = {100, -50};
    ComputeIPTangents(&p, ip, &n, false);
    EXPECT_EQ(static_cast<double>(ip.deflection), -1e-7);
    // A half turn is kept just short of pi with its sign.
    HorizIPRecord back = IPAt(0, 0);
    // The next IP now coincides with the previous one, so the line doubles back on itself.
    ip.curveType = 3;
    ComputeIPTangents(&p, ip, &back, false);
    // The limit is 2.424e-6 below pi. The absolute value is taken because an exact reversal can
    // come out on either side.
    EXPECT_DOUBLE_EQ(std::fabs(static_cast<double>(ip.deflection)), 3.1415902295897933);
    // The ends of an alignment keep deflection 0.
    ComputeIPTangents(nullptr, ip, &n, false);
    // The record held nearly pi from the call before, so 0 shows the field is rewritten when there
    // is no previous IP.
    EXPECT_EQ(static_cast<double>(ip.deflection), 0);
    ComputeIPTangents(&p, ip, nullptr, true);
    EXPECT_EQ(static_cast<double>(ip.deflection), 0);
    EXPECT_EQ(static_cast<int>(ip.curveType), 3);
}

TEST_F(RoadAlignmentTest, PointsAlongTheMasterAgreeWithTheIntegratedPath)
{
    // Far enough apart that no two curves share a tangent.
    std::vector<HorizIPRecord> ips = {IPAt(0, 0), IPAt(1200, 300), IPAt(1500, 1350), IPAt(2700, 1500), IPAt(3000, 2700)};
    struct Fit {
        int type;
        double r, l1, l2;
    };
    // The three inner IPs get unequal spirals, a bare arc and equal spirals, with turns to the
    // right, left and right.
    const Fit fits[] = {{1, 250, 60, 90}, {0, 300, 0, 0}, {1, 200, 50, 50}};
    for (int i = 0; i < 3; ++i) {
        ips[i + 1].curveType = static_cast<std::uint8_t>(fits[i].type);
        ips[i + 1].radius = fits[i].r;
        ips[i + 1].entrySpiral = fits[i].l1;
        ips[i + 1].exitSpiral = fits[i].l2;
    }
    // Starting at 1000 instead of 0 separates stations from distances along the path; confusing
    // the two would put every point 1000 m off.
    const std::vector<int> numbers = BuildMaster(ips, 1000);
    // The elements from the start in order: tangent, spiral, arc, spiral, tangent ... with curvatures.
    std::vector<long double> walk = {0, 0, 0, 0};
    std::vector<HorizIPRecord> recs(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) ReadIPRecord(RoadModel().alignmentTable, numbers[i], recs[i]);
    // The first IP has no curve, so the path starts at the IP itself, heading along its exit
    // bearing. The fourth slot is filled with the element count once the loop has finished.
    walk[0] = recs[0].north;
    walk[1] = recs[0].east;
    walk[2] = recs[0].exitBearing;
    int elements = 0;
    for (std::size_t i = 0; i + 1 < recs.size(); ++i) {
        const HorizIPRecord& a = recs[i];
        const HorizIPRecord& b = recs[i + 1];
        // The curvature sign follows the deflection of the IP being approached: positive turns
        // right.
        const Real turn = b.deflection > 0 ? 1 : -1;
        auto add = [&](Real len, Real k0, Real k1) {
            walk.insert(walk.end(), {len, k0, k1});
            ++elements;
        };
        // A tangent runs from the end of one curve (st) to the start of the next (ts). At an IP
        // without a curve both are the IP itself.
        add(PointDistance(ToPlane(a.st), ToPlane(b.ts)), 0, 0);
        // An angle point adds no curve elements, and neither does the last IP, whose only element
        // is the tangent leading to it.
        if (b.curveType == 3 || i + 2 == recs.size()) continue;
        // On a spiral the curvature changes linearly from 0 to 1/R; on the arc it is the same at
        // both ends; on the exit spiral it falls back to 0. Parts of zero length are left out, as
        // the element walk at the end of this test counts them.
        if (b.entrySpiral > 0) add(b.entrySpiral, 0, turn / b.radius);
        if (b.arcLength > 0) add(b.arcLength, turn / b.radius, turn / b.radius);
        if (b.exitSpiral > 0) add(b.exitSpiral, turn / b.radius, 0);
    }
    walk[3] = elements;
    const double endStation = RoadModel().masterEnd;
    ASSERT_GT(endStation, 1000 + 1200);
    struct Query {
        double station, offset;
    };
    std::vector<Query> queries;
    // Stopping 1 cm short keeps the last query on the alignment despite rounding in the summed
    // lengths. The three offsets of a station are pushed together, which the index arithmetic
    // below relies on.
    for (double s = 1000; s <= endStation - 0.01; s += 0.5)
        for (double o : {-20.0, 0.0, 13.5}) queries.push_back({s, o});
    // Only every third query is sent, since the oracle needs each station once, and it is sent as
    // a distance from the start of the path.
    for (std::size_t k = 0; k < queries.size(); k += 3) walk.push_back(queries[k].station - 1000);
    const auto out = Oracle({Request("WALK", walk)});
    ASSERT_EQ(out.size(), 1u);
    const auto ref = Numbers(out[0]);
    // The oracle gives north, east and bearing for each station. Three numbers per station happen
    // to match three offsets per station, so the two sizes agree.
    ASSERT_EQ(ref.size(), queries.size());
    double worst = 0;
    for (std::size_t k = 0; k < queries.size(); ++k) {
        AlignmentPosition pos{};
        ASSERT_EQ(FindHorizIPAtStation(pos, queries[k].station), TChainResult::Found) << queries[k].station;
        TPlanePoint pt;
        Real bearing;
        ASSERT_TRUE(HorizPointAtStation(pos, pt, bearing, queries[k].offset));
        // Rounds k down to the first number of its station: queries 6, 7 and 8 all read ref[6] to
        // ref[8].
        const std::size_t at = 3 * (k / 3);
        const double b = ref[at + 2];
        // The offset is laid off at a right angle to the bearing, positive to the right: heading
        // due north, 13.5 moves the point 13.5 m east.
        const double n = ref[at] + queries[k].offset * std::cos(b + RoadHalfPi);
        const double e = ref[at + 1] + queries[k].offset * std::sin(b + RoadHalfPi);
        const double miss = std::hypot(pt.north - n, pt.east - e);
        worst = std::max(worst, miss);
        EXPECT_LT(miss, 1e-4) << "station " << queries[k].station << " offset " << queries[k].offset;
        // Going through AngleDifference keeps bearings a full turn apart from counting as a miss.
        EXPECT_NEAR(static_cast<double>(AngleDifference(bearing, b)), 0, 1e-6) << queries[k].station;
    }
    RecordProperty("worst_miss", std::to_string(worst));
    // The element walk hands out each element once with its start station, from the first tangent.
    AlignmentPosition pos{};
    // Part 2 of the first IP is the place just before its outgoing tangent, part 3, so the first
    // step hands out that tangent.
    pos.ip = static_cast<std::int16_t>(numbers[0]);
    pos.part = 2;
    double offset = -1;
    std::vector<std::pair<int, double>> seen;
    while (NextAlignmentElement(0, pos, offset)) {
        seen.emplace_back(static_cast<int>(pos.part), static_cast<double>(pos.station));
        EXPECT_EQ(offset, 0);
    }
    // Four tangents, three elements for each spiralled curve and one for the bare arc make 11.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(elements));
    // Strictly rising start stations rule out an element handed out twice.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].second, seen[i - 1].second);
    EXPECT_EQ(seen.front().first, 3);
    EXPECT_DOUBLE_EQ(seen.front().second, 1000);
}

TEST_F(RoadAlignmentTest, DamagedChainsStopWithARoadCondition)
{
    const std::vector<int> numbers = BuildMaster({IPAt(0, 0), IPAt(100, 0), IPAt(200, 10)}, 0);
    std::vector<std::pair<int, long double>> conditions;
    // The hook is installed after the sound chain is built, so it collects just what the damaged
    // links raise. TearDown puts the default seams back.
    RoadDataSeams().RoadCondition = [&](int kind, long double value) { conditions.emplace_back(kind, value); };
    const TPagedArrayHandle table = RoadModel().alignmentTable;
    struct Damage {
        const char* name;
        int link;  // the last IP's next link
    };
    // Both passes overwrite the same link of the last IP, so the second damage replaces the first.
    // 30000 still fits the 16-bit link field, so it reaches the chain walk unchanged.
    for (const Damage d : {Damage{"a link loop", numbers[0]}, Damage{"a link beyond the table", 30000}}) {
        conditions.clear();
        HorizIPRecord last;
        ReadIPRecord(table, numbers[2], last);
        last.next = static_cast<std::int16_t>(d.link);
        WriteIPRecord(table, numbers[2], last);
        AlignmentPosition pos{};
        // The alignment is about 200 m long; asking for station 1e6 forces the search along the
        // whole chain to the bad link.
        EXPECT_EQ(FindIPRecordAtStation(table, numbers[0], 1e6, pos), TChainResult::Damaged) << d.name;
        EXPECT_EQ(ComputeIPStations(0), TChainResult::Damaged) << d.name;
        pos.ip = static_cast<std::int16_t>(numbers[0]);
        pos.part = 2;
        double offset;
        // The walk has to end by itself. The cap turns an endless loop into a failed check instead
        // of a test that hangs.
        int steps = 0;
        while (NextAlignmentElement(0, pos, offset) && steps < 100000) ++steps;
        EXPECT_LT(steps, 100000) << d.name;
        // The list was cleared at the start of the pass, so at least one of the three walks above
        // must have reported this damage.
        ASSERT_FALSE(conditions.empty()) << d.name;
        for (const auto& c : conditions) EXPECT_EQ(c.first, RoadConditionDamagedChain) << d.name;
    }
}

TEST_F(RoadAlignmentTest, StationSearchAndAnglePoints)
{
    // An angle point of 90 degrees between two 100 m tangents: the offset line is mitred.
    const std::vector<int> numbers = BuildMaster({IPAt(0, 0), IPAt(100, 0), IPAt(100, 100)}, 0);
    AlignmentPosition pos{};
    ASSERT_EQ(FindHorizIPAtStation(pos, 100), TChainResult::Found);
    // The corner station belongs to the tangent that ends there: first IP, part 3, the full 100 m
    // along, and not the start of the second tangent.
    EXPECT_EQ(static_cast<int>(pos.ip), numbers[0]);
    EXPECT_EQ(static_cast<int>(pos.part), 3);
    EXPECT_NEAR(static_cast<double>(pos.distance), 100, 1e-9);
    TPlanePoint pt;
    Real bearing;
    // Offset 2 to the right puts the first tangent's parallel at east 2 and the second's at north
    // 98; they meet at (98, 2). A plain perpendicular at the end of the first tangent would give
    // (100, 2).
    ASSERT_TRUE(HorizPointAtStation(pos, pt, bearing, 2));
    // On the bisector, 2 / sin(45 degrees) from the corner: inside the right turn.
    EXPECT_NEAR(pt.north, 98, 1e-9);
    EXPECT_NEAR(pt.east, 2, 1e-9);
    // Stations before the start or past the end at 200 are an ordinary NotFound, distinct from a
    // damaged chain.
    EXPECT_EQ(FindHorizIPAtStation(pos, -5), TChainResult::NotFound);
    EXPECT_EQ(FindHorizIPAtStation(pos, 250), TChainResult::NotFound);
    AlignmentPosition none{};
    // Record number 0 stands for an empty chain.
    EXPECT_EQ(FindIPRecordAtStation(RoadModel().alignmentTable, 0, 10, none), TChainResult::NotFound);
}

TEST_F(RoadAlignmentTest, SearchesInAnyOrderAndEditsBetweenThemGiveTheTableAnswer)
{
    // A zigzag of angle points 100 m apart: the stations asked for in order, backwards and
    // jumping about find the same IP, part and point; a record written between two questions is
    // what the next answer uses.
    const std::vector<int> numbers =
        BuildMaster({IPAt(0, 0), IPAt(100, 0), IPAt(100, 100), IPAt(200, 100), IPAt(200, 200)}, 0);
    // Gives an answer as text. Seventeen digits tell any two doubles apart, so equal strings mean
    // equal coordinates to the last bit, and the order of the questions may not change even
    // rounding. Each call starts from a fresh position.
    auto answer = [](double station) {
        AlignmentPosition pos{};
        if (FindHorizIPAtStation(pos, station) != TChainResult::Found) return std::string("none");
        TPlanePoint p;
        Real b;
        if (!HorizPointAtStation(pos, p, b, 1.5)) return std::string("no point");
        std::ostringstream out;
        out.precision(17);
        out << pos.ip << "/" << int(pos.part) << " " << p.north << " " << p.east << " " << static_cast<double>(b);
        return out.str();
    };
    // The line is 400 m long. The values close to 100 fall just before, on and just beyond a
    // corner, where a search that starts from an earlier result could pick the wrong side; 400.5
    // is past the end.
    const std::vector<double> stations = {0, 25, 99.9995, 100, 100.002, 150, 200, 299.5, 300, 399, 400, 400.5};
    std::vector<std::string> ascending;
    for (double s : stations) ascending.push_back(answer(s));
    for (std::size_t i = stations.size(); i-- > 0;) EXPECT_EQ(answer(stations[i]), ascending[i]) << stations[i];
    for (std::size_t i : {5u, 0u, 9u, 2u, 11u, 3u, 7u}) EXPECT_EQ(answer(stations[i]), ascending[i]) << stations[i];
    EXPECT_EQ(ascending.back(), "none");

    AlignmentPosition pos{};
    // Station 150 is halfway along the second tangent, which runs east from (100, 0).
    ASSERT_EQ(FindHorizIPAtStation(pos, 150), TChainResult::Found);
    TPlanePoint before, after;
    Real b;
    ASSERT_TRUE(HorizPointAtStation(pos, before, b, 0));
    HorizIPRecord r{};
    ASSERT_TRUE(ReadIPRecord(RoadModel().alignmentTable, pos.ip, r));
    r.st.north += 10;
    WriteIPRecord(RoadModel().alignmentTable, pos.ip, r);
    // The same position is used again without a new search, so the point must come from the record
    // as now stored. It moves by the full 10 m: the tangent is laid off from st along its bearing.
    // Interpolating towards the next IP would move this midpoint by 5.
    ASSERT_TRUE(HorizPointAtStation(pos, after, b, 0));
    EXPECT_NEAR(after.north - before.north, 10, 1e-9);
    EXPECT_NEAR(after.east, before.east, 1e-9);
    (void)numbers;
}

TEST_F(RoadAlignmentTest, TemplateChangeInForceAtAStation)
{
    // No alignment is built here; the range the search accepts is set directly.
    RoadModel().masterStart = 100;
    RoadModel().masterEnd = 900;
    int number = 0;
    for (double st : {200.0, 500.0, 700.0}) {
        // Records are numbered from 1 as they are appended, which leaves 0 free to mean that no
        // change is in force.
        TemplateChangeRecord rec{};
        rec.station = st;
        AppendTemplateChange(0, ++number, rec);
    }
    struct Case {
        double station;
        int record;
    };
    // A change is in force beyond its station; at the last change and past it the last record.
    const std::vector<Case> cases = {{150, 0}, {200.0005, 0}, {300, 1}, {500, 1}, {650, 2}, {800, 3},
                                     {900.0009, 3}, {99, 0}, {901, 0}};
    // Station 500 still gives record 1, because the change at 500 takes effect beyond it, and
    // 200.0005 is within the tolerance of 200, so it gives 0. The end of the alignment has a
    // tolerance too: 900.0009 gives 3, while 99 and 901 are outside and give 0.
    for (const Case& c : cases) EXPECT_EQ(FindTemplateChangeAtStation(0, c.station), c.record) << c.station;
    EXPECT_EQ(RoadModel().templateChains[0].count, 3);
    EXPECT_EQ(RoadModel().templateChains[0].first, 1);
    EXPECT_EQ(RoadModel().templateChains[0].last, 3);
    // A loop in the chain ends in the road condition, not a hang.
    TemplateChangeRecord last{};
    PagedArrayGet(RoadModel().templateChanges, 3, &last);
    // The last record now leads back to the first, closing the chain 1, 2, 3, 1.
    last.next = 1;
    PagedArrayPut(RoadModel().templateChanges, 3, &last);
    int condition = 0;
    RoadDataSeams().RoadCondition = [&](int kind, long double) { condition = kind; };
    // Before the damage a station beyond 700 gave record 3; with the loop the answer falls back to
    // 0.
    EXPECT_EQ(FindTemplateChangeAtStation(0, 850), 0);
    EXPECT_EQ(condition, RoadConditionDamagedChain);
}

TEST(RoadVertical, LevelsAgreeWithClosedForms)
{
    struct Case {
        const char* name;
        int type;
        double cv, yv, gi, go, a, b;  // a, b: L1, L2 (parabolas) or R, unused (circle)
    };
    const std::vector<Case> cases = {
        {"symmetric crest", 0, 500, 100, 0.04, -0.03, 80, 80},
        {"symmetric sag", 0, 1200, 20, -0.05, 0.02, 150, 150},
        {"asymmetric crest", 1, 300, 55, 0.03, -0.045, 60, 140},
        {"asymmetric sag", 1, 800, 70, -0.02, 0.06, 120, 40},
        {"circular crest", 2, 400, 90, 0.05, -0.02, 3000, 0},
        {"circular sag", 2, 900, 30, -0.03, 0.04, 2500, 0},
    };
    std::vector<std::string> req;
    std::vector<std::vector<long double>> xs;
    for (const Case& c : cases) {
        std::vector<long double> x;
        if (c.type == 2) {
            // R * |change of grade| / 2 is close to the curve's half length: 3000 * 0.07 / 2 =
            // 105, so with the extra 40 the first circle is sampled 145 m to each side of the IP.
            const Real half = c.a * (std::fabs(c.go - c.gi)) / 2 + 40;  // well beyond both ends
            for (int k = 0; k < 50; ++k) x.push_back(c.cv - half + 2 * half * k / 49);
            std::vector<long double> v = {c.cv, c.yv, c.gi, c.go, c.a};
            v.insert(v.end(), x.begin(), x.end());
            req.push_back(Request("CIRCLE", v));
        } else {
            // The samples run from the BVC to 30 m past the EVC: 420 to 610 for the first case.
            for (int k = 0; k < 50; ++k) x.push_back(c.cv - c.a + (c.a + c.b + 30) * k / 49.0L);
            x[40] = c.cv + c.b;  // the EVC itself
            std::vector<long double> v = {c.cv, c.yv, c.gi, c.go, c.a, c.b};
            v.insert(v.end(), x.begin(), x.end());
            req.push_back(Request("PARABOLA", v));
        }
        xs.push_back(x);
    }
    const auto out = Oracle(req);
    ASSERT_EQ(out.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto ref = Numbers(out[i]);
        // The same curve is written into an IP record and an element record, since two separate
        // functions compute levels from them and both must match the oracle.
        VertIPRecord v{};
        VertElementRecord e{};
        v.chainage = c.cv;
        v.level = c.yv;
        v.gradeIn = c.gi;
        v.gradeOut = c.go;
        v.curveType = static_cast<std::uint8_t>(c.type);
        e.type = static_cast<std::uint8_t>(c.type);
        std::size_t first = 0;
        if (c.type == 2) {
            // Six numbers describe the circle (centre, BVC and EVC, each as chainage and level)
            // and fifty levels follow, so the levels start at index 6.
            ASSERT_EQ(ref.size(), 56u);
            v.radius = c.a;
            v.centreChainage = ref[0];
            v.centreLevel = ref[1];
            v.bvcChainage = ref[2];
            v.bvcLevel = ref[3];
            v.evcChainage = ref[4];
            v.evcLevel = ref[5];
            e.gradeIn0 = c.gi;
            e.gradeOut0 = c.go;
            e.SetCentre({ref[0], 0, ref[1]});
            e.radiusOrL1 = c.a;
            first = 6;
        } else {
            ASSERT_EQ(ref.size(), 50u);
            const double g = c.go - c.gi;
            v.length1 = c.a;
            v.length2 = c.b;
            // The change of grade is shared out crosswise, the shorter side taking the larger
            // part. For 0.03 to -0.045 over 60 and 140 the parts are -0.0525 and -0.0225, adding
            // up to -0.075; equal lengths split it in half.
            v.gradeChange1 = g * c.b / (c.a + c.b);
            v.gradeChange2 = g * c.a / (c.a + c.b);
            v.bvcChainage = c.cv - c.a;
            // The curve's ends lie on the grade lines through the IP: for the first case 100 -
            // 0.04 * 80 = 96.8 and 100 - 0.03 * 80 = 97.6.
            v.bvcLevel = c.yv - c.gi * c.a;
            v.evcChainage = c.cv + c.b;
            v.evcLevel = c.yv + c.go * c.b;
            // The element's type decides which fields hold the grades and lengths, so an
            // asymmetric parabola is filled differently from a symmetric one or a circle.
            if (c.type == 0) {
                e.gradeIn0 = c.gi;
                e.gradeOut0 = c.go;
                e.SetHalfLength(c.a);
            } else {
                e.gradeIn1 = c.gi;
                e.SetGradeOut1(c.go);
                e.radiusOrL1 = c.a;
                e.length2 = c.b;
            }
        }
        e.start = {v.bvcChainage, 0, v.bvcLevel};
        e.end = {v.evcChainage, 0, v.evcLevel};
        for (std::size_t k = 0; k < xs[i].size(); ++k) {
            const Real level = VIPLevelAt(v, xs[i][k]);
            ASSERT_TRUE(std::isfinite(level)) << c.name << " at " << static_cast<double>(xs[i][k]);
            EXPECT_NEAR(static_cast<double>(level), ref[first + k], 1e-6) << c.name << " at " << static_cast<double>(xs[i][k]);
            EXPECT_NEAR(static_cast<double>(VertElementLevelAt(e, xs[i][k])), ref[first + k], 1e-6)
                << c.name << " element at " << static_cast<double>(xs[i][k]);
        }
    }
    VertElementRecord straight{};
    straight.type = 3;
    straight.start = {100, 0, 50};
    straight.grade = -0.02;
    // Level at the start plus grade times distance: 50 - 0.02 * 50 = 49.
    EXPECT_DOUBLE_EQ(static_cast<double>(VertElementLevelAt(straight, 150)), 49);
    straight.type = 7;
    // An element type that is not known answers the null value instead of a level.
    EXPECT_EQ(static_cast<double>(VertElementLevelAt(straight, 150)), RoadNull);
}

TEST(RoadMessages, DetailSplitAndCatalogue)
{
    struct Split {
        const char* detail;
        std::vector<std::string> args;
    };
    // At most nine arguments come out; the ninth keeps the rest of the text with its separators.
    // An empty detail gives no arguments at all, while trailing separators give empty ones.
    const std::vector<Split> splits = {
        {"", {}},
        {"one", {"one"}},
        {"a|b|c", {"a", "b", "c"}},
        {"1|2|3|4|5|6|7|8|9|10|11|12", {"1", "2", "3", "4", "5", "6", "7", "8", "9|10|11|12"}},
        {"x||", {"x", "", ""}},
    };
    for (const Split& c : splits) EXPECT_EQ(SplitRoadDetail(c.detail), c.args) << c.detail;
    // Kind 99 shows its first argument as it is; kinds outside 1..119 give nothing.
    EXPECT_EQ(FormatRoadMessage(99, "as it is|ignored"), "as it is");
    EXPECT_EQ(FormatRoadMessage(0, "x"), "");
    EXPECT_EQ(FormatRoadMessage(120, "x"), "");
    EXPECT_EQ(FormatRoadMessage(-3, "x"), "");
    // Without a language library every text is its number's placeholder; kind 39 joins two texts.
    const std::string k39 = FormatRoadMessage(39, "a|b|c");
    // The joined message is searched for both parts instead of compared whole, so the check does
    // not depend on the text between them.
    EXPECT_NE(k39.find(LoadLangString(20592)), std::string::npos);
    EXPECT_NE(k39.find(LoadLangString(20593)), std::string::npos);
    EXPECT_EQ(FormatRoadMessage(5, "ignored"), LoadLangString(8497));
}

TEST(RoadCompares, NullOperandsAndTolerances)
{
    const double N = RoadNull;
    struct Case {
        double x, y, tol;
        bool eq, gt, lt, ge, le;
    };
    // Values within the tolerance count as equal, so both "or equal" forms hold and both strict
    // ones fail. A null operand makes all five false, even null against null or under a huge
    // tolerance, so a false result must not be read as its opposite.
    const std::vector<Case> cases = {
        {1.0, 1.0005, 0.001, true, false, false, true, true},
        {1.0, 1.002, 0.001, false, false, true, false, true},
        {1.002, 1.0, 0.001, false, true, false, true, false},
        {N, N, 0.001, false, false, false, false, false},
        {N, 1.0, 1e9, false, false, false, false, false},
        {1.0, N, 1e9, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualWithinTol(c.x, c.y, c.tol), c.eq) << c.x << " " << c.y;
        EXPECT_EQ(GreaterByTol(c.x, c.y, c.tol), c.gt) << c.x << " " << c.y;
        EXPECT_EQ(LessByTol(c.x, c.y, c.tol), c.lt) << c.x << " " << c.y;
        EXPECT_EQ(GreaterOrEqualTol(c.x, c.y, c.tol), c.ge) << c.x << " " << c.y;
        EXPECT_EQ(LessOrEqualTol(c.x, c.y, c.tol), c.le) << c.x << " " << c.y;
    }
}

TEST(RoadStations, SortedDistinctWithinAMillimetre)
{
    TStationList list;
    // The station that came first stays: 10.0004 is dropped next to 10.0. 9.998 is 2 mm away and
    // is kept, and 9.9985 is then dropped because it lies 0.5 mm from it. Fourteen stations leave
    // twelve.
    for (double s : {10.0, 10.0004, 9.998, 50.0, 20.0, 9.9985, 30.0, 40.0, 45.0, 47.0, 48.0, 49.0, 5.0, 1.0})
        AddSortedStation(list, s);
    const std::vector<double> want = {1.0, 5.0, 9.998, 10.0, 20.0, 30.0, 40.0, 45.0, 47.0, 48.0, 49.0, 50.0};
    ASSERT_EQ(list.count, static_cast<int>(want.size()));
    // Stations are stored from index 1, hence the shift against the expected list.
    for (int i = 1; i <= list.count; ++i) EXPECT_EQ(list.items[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i - 1)]);
    // With counting from 1, the array needs more slots than there are stations for items[count] to
    // exist.
    EXPECT_GT(static_cast<int>(list.items.size()), list.count);
}

TEST(RoadPlane, BearingLinesAndAngles)
{
    TPlanePoint r;
    // Two lines crossing at (100, 100).
    ASSERT_TRUE(IntersectBearingLines(false, {0, 100}, 0, {100, 0}, RoadHalfPi, r));
    EXPECT_NEAR(r.north, 100, 1e-9);
    EXPECT_NEAR(r.east, 100, 1e-9);
    // Bearings half a turn apart describe parallel lines, so there is no crossing to report.
    EXPECT_FALSE(IntersectBearingLines(false, {0, 0}, 0.3, {0, 50}, 0.3 + RoadPi, r));  // parallel
    EXPECT_FALSE(IntersectBearingLines(false, {0, 100}, RoadPi, {100, 0}, RoadHalfPi, r));  // behind
    // The result is the first angle minus the second, brought to within half a turn: 0.1 - (2 pi -
    // 0.1) becomes 0.2, and the next case, 2 pi - 0.2, becomes -0.2.
    EXPECT_NEAR(static_cast<double>(AngleDifference(0.1L, RoadTwoPi - 0.1L)), 0.2, 1e-12);
    EXPECT_NEAR(static_cast<double>(AngleDifference(RoadPi - 0.1L, -RoadPi + 0.1L)), -0.2, 1e-12);
    Real b, d;
    // The points are about 0.7 mm apart. They count as one point, and both results are exactly 0
    // instead of a bearing made of rounding noise.
    PlainBearingDistance({5, 5}, {5.0005, 4.9995}, b, d);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(d, 0);
    PlainBearingDistance({0, 0}, {-3, -4}, b, d);
    EXPECT_NEAR(static_cast<double>(d), 5, 1e-12);
    // Towards the south-west the bearing is given as a positive angle, 180 + 53.13 = 233.13
    // degrees, and not as -126.87.
    EXPECT_NEAR(static_cast<double>(b), static_cast<double>(RoadPi + std::atan2(4.0L, 3.0L)), 1e-12);
}

}  // namespace
