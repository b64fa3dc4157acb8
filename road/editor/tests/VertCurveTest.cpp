// Vertical curves against an independent oracle (tests/tools/vcurve.py: the parabola's branches
// solved with numpy from their tangency and continuity conditions, the arc's centre with scipy),
// the sight distance formulas written out here, and the cases the vertical editor relies on.
#include "road/editor/DesignHeights.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadModel.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A field of a packed record by value.
template <class T> T V(T v) { return v; }

VertIPRecord Vip(double station, double level, bool hasPrevious = true, bool hasNext = true)
{
    // Zeroing the record first matters because later tests compare it byte by byte. Curve type 3
    // means no curve here, so both tangent points collapse onto the VIP, and a neighbour built
    // this way is measured for overlap from its own station.
    VertIPRecord v{};
    v.chainage = station;
    v.level = level;
    v.curveType = 3;
    v.bvcChainage = v.evcChainage = v.centreChainage = station;
    v.bvcLevel = v.evcLevel = v.centreLevel = level;
    VIPSet<std::uint8_t>(v, vipfield::HasPrevious, hasPrevious);
    VIPSet<std::uint8_t>(v, vipfield::HasNext, hasNext);
    VIPSet<std::uint8_t>(v, vipfield::Kind, 1);
    return v;
}

// Three VIPs: the middle one at (sv, ev) with grades g1 and g2, neighbours 400 away; the middle
// curve computed with the given type and lengths.
struct Chain {
    // The neighbours' levels are worked back from the wanted grades: with ev 50 and g1 0.02 the
    // previous VIP lies at 50 - 8 = 42, so ComputeVIPGrades gets 8 / 400 = 0.02 back.
    VertIPRecord prev, vip, next;
};
Chain MakeChain(int type, double g1, double g2, double l1, double l2, double r, double sv = 1000, double ev = 50)
{
    Chain c{Vip(sv - 400, ev - 400 * g1, false, true), Vip(sv, ev), Vip(sv + 400, ev + 400 * g2, true, false)};
    // Grades come before the curve settings because ComputeVIPGrades can set the curve type back
    // to 3, and ComputeVerticalCurve needs the grades in place.
    ComputeVIPGrades(c.prev, c.vip, c.next, true, true, true);
    c.vip.curveType = static_cast<std::uint8_t>(type);
    c.vip.length1 = l1;
    c.vip.length2 = l2;
    c.vip.radius = r;
    return c;
}

// Gives each test the same global state, since the curve code reads the sight parameters, vertical
// chain 0 and the VIP edit state from outside its arguments.
class VertCurveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sight distance test changes these parameters and does not restore them, so every
        // test starts by resetting them.
        ResetSightParameters();
        RoadModel().verticalChains[0] = TAlignmentEntry{};
        // A count of three turns the overlap checks on; with two VIPs they are skipped.
        RoadModel().verticalChains[0].count = 3;
        VIPEditState() = TVIPEditState{};
    }
    void TearDown() override { RoadModel().verticalChains[0] = TAlignmentEntry{}; }
};

// Runs the oracle once over all input lines and returns one row of numbers for each line it
// prints. If the process cannot start, the result is empty and the caller's row count check fails.
std::vector<std::vector<double>> RunOracle(const std::string& input)
{
    // A pipe opened for reading cannot also feed the script, so the input goes through a file. The
    // directory object must outlive pclose, which waits for the script to finish.
    suite_testing::TempDir dir;
    const std::string in = dir.write("curves.txt", input);
    // The script path is relative, so the test has to run from the directory that holds tests/.
    FILE* p = popen(("/usr/bin/python3 tests/tools/vcurve.py < '" + in + "'").c_str(), "r");
    std::string out;
    if (p) {
        int ch;
        while ((ch = std::fgetc(p)) != EOF) out += static_cast<char>(ch);
        EXPECT_EQ(pclose(p), 0);
    }
    std::vector<std::vector<double>> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        // The oracle writes nan where a curve has no turning point; it is matched by name before
        // the other tokens go to stod.
        std::vector<double> row;
        std::string tok;
        while (f >> tok) row.push_back(tok == "nan" ? NAN : std::stod(tok));
        rows.push_back(row);
    }
    return rows;
}

// Type 0 is a symmetric parabola and uses l1 as half its length, type 1 an asymmetric one with l1
// before and l2 after the VIP, and type 2 an arc that uses r alone. Unused values stay 0.
struct CurveCase {
    int type;
    double g1, g2, l1, l2, r;
};

TEST_F(VertCurveTest, CurvesAgreeWithTheOracle)
{
    const std::vector<CurveCase> cases = {
        {0, 0.02, -0.02, 50, 0, 0},     {0, -0.03, 0.015, 80, 0, 0},   {0, 0.01, 0.04, 60, 0, 0},
        {0, 0.05, -0.01, 35, 0, 0},     {1, 0.03, -0.01, 20, 80, 0},   {1, 0.04, -0.02, 90, 30, 0},
        {1, -0.025, 0.01, 45, 120, 0},  {1, 0.01, -0.05, 150, 25, 0},  {2, 0.02, -0.03, 0, 0, 1000},
        {2, -0.04, 0.01, 0, 0, 2500},   {2, 0.06, 0.01, 0, 0, 800},    {2, -0.01, -0.045, 0, 0, 3000},
    };
    const int samples = 9;
    std::ostringstream in;
    // Seventeen significant digits carry a double through text unchanged, so the oracle solves
    // exactly the curve that was computed here.
    in.precision(17);
    // Curves and stations are kept so that one oracle run can serve all cases and be compared
    // afterwards, by index.
    std::vector<Chain> chains;
    std::vector<std::vector<double>> xs;
    for (const CurveCase& k : cases) {
        Chain c = MakeChain(k.type, k.g1, k.g2, k.l1, k.l2, k.r);
        double value = 0;
        int code = 0;
        ASSERT_TRUE(ComputeVerticalCurve(c.prev, c.vip, c.next, value, code, true)) << code;
        // Stations from before the curve to beyond it, with the VIP and both tangent points.
        std::vector<double> x;
        // For halves of 50 about station 1000 the range is 940 to 1060. The first sample is 940 +
        // 120 * 0.37 / 9 = 944.93, before the curve starts at 950, and the last is 1051.6, past
        // its end at 1050.
        const double a = c.vip.bvcChainage - 10, b = c.vip.evcChainage + 10;
        for (int i = 0; i < samples; ++i) x.push_back(a + (b - a) * (i + 0.37) / samples);
        in << k.type << ' ' << k.g1 << ' ' << k.g2 << ' ' << k.l1 << ' ' << k.l2 << ' ' << k.r << ' '
           << c.vip.chainage << ' ' << c.vip.level << ' ' << x.size();
        for (double v : x) in << ' ' << v;
        in << '\n';
        chains.push_back(c);
        xs.push_back(x);
    }
    const auto rows = RunOracle(in.str());
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const VertIPRecord& v = chains[i].vip;
        const auto& o = rows[i];
        // A row holds both tangent points (0 to 3), the turning point (4, 5), K (6), two grade
        // changes (7, 8), the arc's centre (9, 10), then nine elevations and nine grades, 29 in
        // all. A short row stops the test before it is indexed out of range.
        ASSERT_EQ(o.size(), 11u + 2 * samples);
        EXPECT_NEAR(v.bvcChainage, o[0], 1e-6);
        EXPECT_NEAR(v.bvcLevel, o[1], 1e-6);
        EXPECT_NEAR(v.evcChainage, o[2], 1e-6);
        EXPECT_NEAR(v.evcLevel, o[3], 1e-6);
        const double ts = VIPGet<double>(v, vipfield::TurningStation), te = VIPGet<double>(v, vipfield::TurningLevel);
        // Grades of the same sign, such as 0.01 and 0.04, never pass through zero inside the
        // curve. The record then holds the road null value in both turning fields.
        if (std::isnan(o[4])) {
            EXPECT_TRUE(IsRoadNull(ts) && IsRoadNull(te));
        } else {
            EXPECT_NEAR(ts, o[4], 1e-6);
            EXPECT_NEAR(te, o[5], 1e-6);
        }
        EXPECT_NEAR(VIPGet<double>(v, vipfield::KFactor), o[6], 1e-6);
        // The two grade changes are compared for parabolas, the centre for arcs.
        if (cases[i].type != 2) {
            EXPECT_NEAR(v.gradeChange1, o[7], 1e-9);
            EXPECT_NEAR(v.gradeChange2, o[8], 1e-9);
        } else {
            EXPECT_NEAR(v.centreChainage, o[9], 1e-6);
            EXPECT_NEAR(v.centreLevel, o[10], 1e-6);
        }
        for (int j = 0; j < samples; ++j) {
            const double x = xs[i][j];
            EXPECT_NEAR(VIPElevationAt(v, x), o[11 + j], 1e-6) << "elevation at " << x;
            EXPECT_NEAR(GradeAtStation(v, x), o[11 + samples + j], 1e-7) << "grade at " << x;
            // The grade is the slope of the elevations the curve gives.
            const double h = 1e-4;
            // This check does not involve the oracle: it ties GradeAtStation to VIPElevationAt
            // directly. It also holds near the tangent points, because the slope is continuous
            // there.
            const double diff = (VIPElevationAt(v, x + h) - VIPElevationAt(v, x - h)) / (2 * h);
            EXPECT_NEAR(GradeAtStation(v, x), diff, 1e-5) << "central difference at " << x;
        }
    }
}

TEST_F(VertCurveTest, SymmetricCrestOfFourPercent)
{
    Chain c = MakeChain(0, 0.02, -0.02, 50, 0, 0, 500, 20);
    double value = 0;
    int code = 0;
    ASSERT_TRUE(ComputeVerticalCurve(c.prev, c.vip, c.next, value, code, true));
    // Length1 is half the curve, so it runs from 500 - 50 to 500 + 50, and both ends lie 0.02 * 50
    // = 1 below the VIP's level of 20.
    EXPECT_NEAR(c.vip.bvcChainage, 450, 1e-9);
    EXPECT_NEAR(c.vip.bvcLevel, 19, 1e-9);
    EXPECT_NEAR(c.vip.evcChainage, 550, 1e-9);
    EXPECT_NEAR(c.vip.evcLevel, 19, 1e-9);
    // K is the full length over the grade change in percent: 100 / 4 = 25.
    EXPECT_NEAR(VIPGet<double>(c.vip, vipfield::KFactor), 25, 1e-9);
    EXPECT_NEAR(VIPGet<double>(c.vip, vipfield::TurningStation), 500, 1e-9);
}

TEST_F(VertCurveTest, AsymmetricTurningPointBeyondTheVIPUsesTheSecondBranch)
{
    // With L1 20 and L2 80 the first branch's formula puts the high point past the VIP.
    Chain c = MakeChain(1, 0.03, -0.005, 20, 80, 0, 100, 10);
    double value = 0;
    int code = 0;
    ASSERT_TRUE(ComputeVerticalCurve(c.prev, c.vip, c.next, value, code, true));
    // 80 + 100 * 0.25 * 0.857 = 101.43, beyond the VIP at 100 and so outside the stretch where the
    // first branch applies.
    const double first = (100 - 20) - 100 * (20.0 / 80) * (0.03 / -0.035);
    ASSERT_GT(first, 100.001);
    // Measured back from the curve's end: 180 - 100 * 4 * 0.143 = 122.86, which lies between the
    // VIP and the end at 180.
    const double second = (100 + 80) - 100 * (80.0 / 20) * (-0.005 / -0.035);
    EXPECT_NEAR(VIPGet<double>(c.vip, vipfield::TurningStation), second, 1e-9);
    EXPECT_NEAR(GradeAtStation(c.vip, second), 0, 1e-9);
}

TEST_F(VertCurveTest, TurningPointAtTheToleranceOfTheStartIsDropped)
{
    // g1 = -A * t / L puts the low point t after the start of a 100 m sag with A = 0.04.
    for (const auto& [t, kept] : std::vector<std::pair<double, bool>>{{0.001, false}, {0.0011, true}, {0.0009, false}}) {
        // The grade on the curve is g1 + A * x / L, which is zero at x = t. For t = 0.001 this
        // makes g1 = -4e-7, and a low point at exactly that distance still counts as the start
        // itself.
        const double g1 = -0.04 * t / 100;
        Chain c = MakeChain(0, g1, g1 + 0.04, 50, 0, 0);
        double value = 0;
        int code = 0;
        ASSERT_TRUE(ComputeVerticalCurve(c.prev, c.vip, c.next, value, code, false));
        const double ts = VIPGet<double>(c.vip, vipfield::TurningStation);
        EXPECT_EQ(!IsRoadNull(ts), kept) << t << ' ' << ts - c.vip.bvcChainage;
    }
}

TEST_F(VertCurveTest, FailuresAndEndVIPs)
{
    double value = 0;
    int code = 0;
    // No change of grade: error 34 before anything is written.
    Chain flat = MakeChain(0, 0.01, 0.01, 40, 0, 0);
    // The copy is compared byte for byte after the failed call, so a change to any field of the
    // record would show.
    const VertIPRecord before = flat.vip;
    EXPECT_FALSE(ComputeVerticalCurve(flat.prev, flat.vip, flat.next, value, code, true));
    EXPECT_EQ(code, VCurveNoGradeChange);
    EXPECT_EQ(VerticalCurveConditionText(code), 8776);
    EXPECT_EQ(std::memcmp(&before, &flat.vip, sizeof before), 0);

    // An end VIP is never curved.
    VertIPRecord end = Vip(0, 10, false, true);
    // A type and a length are set on purpose: the end VIP must still finish with type 3, K 0 and
    // its tangent point on its own station, and the call counts as a success.
    end.curveType = 0;
    end.length1 = 40;
    VertIPRecord next = Vip(100, 12, true, false);
    ComputeVIPGrades(end, end, next, false, true, false);
    EXPECT_TRUE(ComputeVerticalCurve(end, end, next, value, code, true));
    EXPECT_EQ(V(end.curveType), 3);
    EXPECT_EQ(VIPGet<double>(end, vipfield::KFactor), 0);
    EXPECT_EQ(V(end.bvcChainage), 0);

    // Overlaps with the neighbouring curves: 0.0009 accepted, 0.0011 fails, by the distance.
    for (const auto& [overlap, ok] : std::vector<std::pair<double, bool>>{{0.0009, true}, {0.0011, false}}) {
        Chain c = MakeChain(0, 0.02, -0.02, 50, 0, 0, 1000, 50);
        // The curve starts at 950, so the previous curve's end is pushed past it by the overlap.
        // The next curve at 1100 leaves 50 clear, so the result depends on the previous side.
        c.prev.evcChainage = 950 + overlap;
        c.next.bvcChainage = 1100;
        EXPECT_EQ(ComputeVerticalCurve(c.prev, c.vip, c.next, value, code, true), ok) << overlap;
        if (!ok) {
            EXPECT_EQ(code, VCurveOverlapsPrevious);
            EXPECT_NEAR(value, -overlap, 1e-9);
            // The new tangent points stay in the record.
            EXPECT_NEAR(c.vip.bvcChainage, 950, 1e-9);
        }
    }
    Chain c = MakeChain(0, 0.02, -0.02, 50, 0, 0, 1000, 50);
    c.prev.evcChainage = 900;
    c.next.bvcChainage = 1049.998;
    EXPECT_FALSE(ComputeVerticalCurve(c.prev, c.vip, c.next, value, code, true));
    EXPECT_EQ(code, VCurveOverlapsNext);
    // The distance is signed by side: an overlap with the next curve is positive, 1050 - 1049.998
    // = 0.002, whereas one with the previous curve is negative.
    EXPECT_NEAR(value, 0.002, 1e-9);
    EXPECT_EQ(VerticalCurveConditionText(code), 2600);
    // Two VIPs only: no overlap check.
    RoadModel().verticalChains[0].count = 2;
    // The same records have just failed, so it is the count in the shared road model that decides
    // whether neighbours are checked.
    EXPECT_TRUE(ComputeVerticalCurve(c.prev, c.vip, c.next, value, code, true));
}

// The two-case length formulas for a grade difference a in percent.
double CrestLength(double s, double a, double h1, double h2)
{
    // With heights 1.15 and 0.2, c is about 461.8. For a = 8 and s = 150 the first case gives
    // 389.7, which is at least s and is used. For a = 1 and s = 60 it gives 7.8, so the second
    // case applies and yields 120 - 461.8 = -341.8.
    const double c = 200 * std::pow(std::sqrt(h1) + std::sqrt(h2), 2);
    const double shortSight = a * s * s / c;
    return shortSight >= s ? shortSight : 2 * s - c / a;
}
double SagLength(double s, double a, double h3)
{
    // One height enters here: with 0.6, c is 120. For a = 8 and s = 60 the first case gives 240;
    // for a = 1 and s = 20 the second gives 40 - 120 = -80.
    const double c = 200 * h3;
    const double shortSight = a * s * s / c;
    return shortSight >= s ? shortSight : 2 * s - c / a;
}

TEST_F(VertCurveTest, SightDistancesFollowTheTwoCaseFormulas)
{
    for (const double ft : {0.0, 0.3048, 0.3048006096}) {
        ResetSightParameters(ft);
        // A foot length of 0 selects the metric heights; otherwise the heights are set in feet and
        // converted, so 3.5 ft becomes 1.0668 with the 0.3048 foot.
        const double h1 = ft ? 3.5 * ft : 1.15, h2 = ft ? 0.6 * ft : 0.2, h3 = ft ? 2 * ft : 0.6;
        for (const double g : {0.01, 0.035, 0.08}) {
            for (const double s : {20.0, 60.0, 150.0, 400.0}) {
                SCOPED_TRACE(testing::Message() << ft << ' ' << g << ' ' << s);
                const double crest = LengthFromSight(true, s, g);
                // The grade difference is incoming minus outgoing, so a sag takes a negative one.
                const double sag = LengthFromSight(false, s, -g);
                const double crestFormula = CrestLength(s, 100 * g, h1, h2);
                const double sagFormula = SagLength(s, 100 * g, h3);
                // LengthFromSight returns the size of the result even where the formula goes
                // negative. Such a length describes no real curve, so the way back is tested for
                // positive formula values alone.
                EXPECT_NEAR(crest, std::fabs(crestFormula), 1e-9);
                EXPECT_NEAR(sag, std::fabs(sagFormula), 1e-9);
                // And back, where the formula gives a curve: the sight a curve of that length gives.
                if (crestFormula > 0) EXPECT_NEAR(SightFromLength(true, crest, g), s, 1e-6);
                if (sagFormula > 0) EXPECT_NEAR(SightFromLength(false, sag, -g), s, 1e-6);
            }
        }
    }
    // A grade difference of 0.001 is treated as no change and gives 0 rather than the large
    // magnitude of the second case. The reverse direction likewise gives 0 for no difference
    // instead of dividing by it.
    EXPECT_EQ(LengthFromSight(true, 100, 0.001), 0);
    EXPECT_EQ(SightFromLength(true, 100, 0), 0);

    // A computed curve stores the sight its length gives; the lengths come back from it.
    Chain c = MakeChain(0, 0.03, -0.02, 60, 0, 0);
    double value = 0;
    int code = 0;
    ASSERT_TRUE(ComputeVerticalCurve(c.prev, c.vip, c.next, value, code, true));
    // The full length is 60 + 60 = 120 and the grade difference 0.03 + 0.02 = 0.05. Both sides use
    // the sight parameters left by the last pass of the loop above.
    EXPECT_NEAR(VIPGet<double>(c.vip, vipfield::SightDistance), SightFromLength(true, 120, 0.05), 1e-12);
    // Clearing the lengths proves that the 60 below is recovered from the stored sight distance.
    c.vip.length1 = c.vip.length2 = 0;
    ASSERT_TRUE(LengthsFromSightDistance(c.vip));
    EXPECT_NEAR(c.vip.length1, 60, 1e-6);
    VIPSet<double>(c.vip, vipfield::SightDistance, 80.0);
    // Equal grades leave no difference to derive a length from, so the call fails even though a
    // sight distance is set.
    c.vip.gradeOut = c.vip.gradeIn;
    EXPECT_FALSE(LengthsFromSightDistance(c.vip));
}

TEST_F(VertCurveTest, LengthsFromKFactor)
{
    Chain c = MakeChain(0, 0.02, -0.02, 50, 0, 0);
    // K times the change in percent is 30 * 4 = 120, split into two halves of 60.
    VIPSet<double>(c.vip, vipfield::KFactor, 30.0);
    EXPECT_TRUE(LengthsFromKFactor(c.vip));
    EXPECT_NEAR(c.vip.length1, 60, 1e-9);
    EXPECT_NEAR(c.vip.length2, 60, 1e-9);
    c.vip.curveType = 2;
    EXPECT_TRUE(LengthsFromKFactor(c.vip));
    // The deflection is the angle between the two tangents, close to -pi on a nearly straight
    // road, so the cosine of its half is small: about 0.02 here, giving a radius near 120 / 0.04 =
    // 3000.
    const double theta = VIPGet<double>(c.vip, vipfield::Deflection);
    EXPECT_NEAR(c.vip.radius, std::fabs(120 / (2 * std::cos(theta / 2))), 1e-9);
}

TEST_F(VertCurveTest, GradesAndDeflectionFromNeighbours)
{
    VertIPRecord p = Vip(100, 10, false, true), v = Vip(300, 14), n = Vip(400, 13, true, false);
    v.curveType = 0;
    ComputeVIPGrades(p, v, n, false, true, true);
    // From the levels: (14 - 10) / 200 = 0.02 in, and (13 - 14) / 100 = -0.01 out.
    EXPECT_NEAR(v.gradeIn, 0.02, 1e-12);
    EXPECT_NEAR(v.gradeOut, -0.01, 1e-12);
    EXPECT_NEAR(VIPGet<double>(v, vipfield::GradeInAlong), 0.02, 1e-12);
    EXPECT_NEAR(VIPGet<double>(v, vipfield::Deflection), -RoadPi + std::atan(0.02) + std::atan(0.01), 1e-12);
    EXPECT_EQ(V(v.curveType), 0);
    EXPECT_EQ(V(v.bvcChainage), 300);
    // The records are unchanged, yet clearing the second flag zeroes the outgoing grade and
    // removes the curve: the flags decide, not the neighbour's data.
    ComputeVIPGrades(p, v, n, true, false, true);
    EXPECT_EQ(V(v.gradeOut), 0);
    EXPECT_EQ(V(v.curveType), 3);
}

TEST_F(VertCurveTest, StationRangeBetweenNeighbours)
{
    TVIPEditState& st = VIPEditState();
    st.previous = Vip(100, 0);
    st.next = Vip(200, 0);
    st.hasPrevious = st.hasNext = true;
    // A station must keep a small distance from each neighbour: 0.0035 is too close and 0.0045 is
    // enough, on both sides.
    EXPECT_FALSE(StationInVIPRange(100.0035));
    EXPECT_TRUE(StationInVIPRange(100.0045));
    EXPECT_TRUE(StationInVIPRange(199.9955));
    EXPECT_FALSE(StationInVIPRange(199.9965));
    // Without a next VIP there is no upper limit, whatever station its record still holds.
    st.hasNext = false;
    EXPECT_TRUE(StationInVIPRange(1e6));
}

}  // namespace

namespace {

// Adds a filled edit state and a hook that records road conditions, so tests can check which
// condition was raised and with what value.
class VIPEditTest : public VertCurveTest {
protected:
    void SetUp() override
    {
        // The base must run first: it clears the edit state that is filled below.
        VertCurveTest::SetUp();
        RoadDataSeams().RoadCondition = [this](int kind, long double value) {
            conditions.push_back({kind, static_cast<double>(value)});
        };
        TVIPEditState& st = VIPEditState();
        st.previous = Vip(100, 10, false, true);
        st.working = Vip(300, 14);
        st.next = Vip(500, 12, true, false);
        st.hasPrevious = st.hasNext = true;
        st.vipCount = 3;
        // Starting grades are 4 / 200 = 0.02 in and -2 / 200 = -0.01 out.
        ComputeVIPGrades(st.previous, st.working, st.next, true, true, true);
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be removed before the fixture is destroyed.
        RoadDataSeams().RoadCondition = nullptr;
        VertCurveTest::TearDown();
    }
    std::vector<std::pair<int, double>> conditions;
};

TEST_F(VIPEditTest, GradeEditsMoveTheVIP)
{
    TVIPEditState& st = VIPEditState();
    // Station fixed: the elevation follows the new grade.
    st.working.gradeIn = 0.03;
    // The level becomes 10 + 0.03 * 200 = 16, and the outgoing grade must follow it: (12 - 16) /
    // 200 = -0.02.
    EXPECT_TRUE(DeriveGradeFields("FromGrade", false));
    EXPECT_NEAR(st.working.level, 16, 1e-9);
    EXPECT_NEAR(st.working.gradeOut, -0.02, 1e-12);
    EXPECT_TRUE(st.pendingApply);
    // Elevation fixed: the station follows, within the neighbours only.
    st.working.gradeOut = -0.016;  // 500 - (12 - 16) / -0.016 = 250
    EXPECT_TRUE(DeriveGradeFields("ToGrade", true));
    EXPECT_NEAR(st.working.chainage, 250, 1e-9);
    EXPECT_NEAR(st.working.gradeIn, 6.0 / 150, 1e-12);
    st.working.gradeOut = -0.001;  // 500 - (12 - 16) / -0.001 = -3500: before the previous VIP
    EXPECT_FALSE(DeriveGradeFields("ToGrade", true));
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].first, RoadConditionVIPOutOfRange);
    EXPECT_NEAR(conditions[0].second, -3500, 1e-6);
    // The rejected station is reported in the condition, while the working VIP keeps the last
    // accepted one.
    EXPECT_NEAR(VIPEditState().working.chainage, 250, 1e-9);
    // Nothing without VIPs.
    VIPEditState().vipCount = 0;
    VIPEditState().pendingApply = false;
    // With a count of 0 the call succeeds without marking anything for applying.
    EXPECT_TRUE(DeriveGradeFields("FromGrade", true));
    EXPECT_FALSE(VIPEditState().pendingApply);
}

TEST_F(VIPEditTest, CurveEditsComputeTheCurve)
{
    TVIPEditState& st = VIPEditState();
    st.working.curveType = 0;
    st.lengthEdit = 80;
    EXPECT_TRUE(DeriveCurveFields("VertCurveCombo"));
    // The total of 80 from the edit field is split evenly for a symmetric curve.
    EXPECT_NEAR(st.working.length1, 40, 1e-12);
    EXPECT_NEAR(st.working.length2, 40, 1e-12);
    EXPECT_TRUE(DeriveCurveFields("InLength"));
    EXPECT_NEAR(st.working.bvcChainage, 260, 1e-9);
    // A curve too long for its neighbours shows its condition.
    st.working.length1 = 250;
    // The curve would run from 50 to 550 and so pass both neighbours, at 100 and 500; the previous
    // side is the one reported.
    EXPECT_FALSE(DeriveCurveFields("InLength"));
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].first, VCurveOverlapsPrevious);
    // An asymmetric curve with both lengths 0 waits for them.
    st.working.curveType = 1;
    st.working.length1 = st.working.length2 = 0;
    EXPECT_TRUE(DeriveCurveFields("OutLength"));
    // The count is still 1, so the incomplete curve raised no condition of its own.
    EXPECT_EQ(conditions.size(), 1u);
}

}  // namespace
