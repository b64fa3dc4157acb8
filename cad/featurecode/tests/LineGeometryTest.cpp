// Chord directions, arcs from tangents, best-fit arcs and the row writers of feature line work,
// against ezdxf's construction geometry.
#include "LineWorkSupport.h"

#include <cmath>
#include <random>

using namespace fclinework;
using LineWork = linework_test::LineWorkProject;

namespace {
constexpr double kPi = M_PI;

// The divisor is at least 1, so an expected value near zero is compared by absolute error and a
// large one by relative error. For 200 wanted and 200.0002 got the result is 1e-6; for 0 wanted it
// is simply the size of the error.
double Relative(double got, double want) { return std::fabs(got - want) / std::max(1.0, std::fabs(want)); }
} // namespace

TEST(LineGeometry, AnglesNormaliseAndDifferOnceRoundTheCircle)
{
    // The difference is a minus b, brought back by a whole turn where needed: 0.1 - (2π - 0.1) is
    // 0.2 - 2π, which becomes 0.2. Swapping the arguments flips the sign, and exactly half a turn
    // from π to 0 comes out as +π.
    struct Case {
        double a, b, difference;
    } cases[] = {
        {0.1, 2 * kPi - 0.1, 0.2},
        {2 * kPi - 0.1, 0.1, -0.2},
        {1.0, 0.25, 0.75},
        {kPi, 0.0, kPi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fclinework::AngleDifference(c.a, c.b), c.difference, 1e-12) << c.a << " " << c.b;
    // Null is a marker value and not an angle, so it must pass through unchanged. Hence the exact
    // comparison here and on the next line.
    EXPECT_EQ(fclinework::AngleDifference(kNullDouble, 1.0), kNullDouble);
    EXPECT_EQ(NormalisePlain(kNullDouble), kNullDouble);
    EXPECT_NEAR(NormalisePlain(-kPi / 2), 1.5 * kPi, 1e-12);
    // The two normalisers part just below a full turn: the plain one keeps 2π - 5e-8 as it is, the
    // strict one turns it into exactly 0.
    EXPECT_NEAR(NormalisePlain(2 * kPi - 5e-8), 2 * kPi - 5e-8, 1e-15);
    EXPECT_EQ(NormaliseStrict(2 * kPi - 5e-8), 0.0);
    // North-east is a quarter turn less than north as a direction: 45° either way.
    EXPECT_NEAR(DirectionToBearing(kPi / 4), kPi / 4, 1e-12);
    // A bearing is π/2 minus the direction, so east (0) becomes π/2 and north (π/2) becomes 0. The
    // π/4 case maps to itself and could not tell the two systems apart alone.
    EXPECT_NEAR(DirectionToBearing(0.0), kPi / 2, 1e-12);
    EXPECT_NEAR(DirectionToBearing(kPi / 2), 0.0, 1e-12);
}

TEST_F(LineWork, DirectionsRunCounterClockwiseFromEastAndAreNullWithoutCoordinates)
{
    EXPECT_NEAR(DirectionBetween({0, 0, 0}, {10, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(DirectionBetween({0, 0, 0}, {0, 10, 0}), kPi / 2, 1e-12);
    // South-west must come out as 225°, in the range from 0 to 2π, where a bare atan2 would give
    // -135°.
    EXPECT_NEAR(DirectionBetween({0, 0, 0}, {-10, -10, 0}), 1.25 * kPi, 1e-12);
    // One null ordinate at either end is enough to make the direction null.
    EXPECT_EQ(DirectionBetween({kNullDouble, 0, 0}, {1, 1, 0}), kNullDouble);
    EXPECT_EQ(DirectionBetween({0, 0, 0}, {1, kNullDouble, 0}), kNullDouble);

    // Both values are exact in binary, so the coordinates read back from the database can be
    // compared without a tolerance.
    const std::int32_t p = AddPoint("P", 12.5, -3.25);
    tFCCoords c;
    ASSERT_TRUE(ReadPointCoordinates(p, c));
    EXPECT_EQ(c.e, 12.5);
    EXPECT_EQ(c.n, -3.25);
    EXPECT_FALSE(ReadPointCoordinates(p + 100, c));
}

TEST_F(LineWork, ArcCentresFromTangentsAreEzdxfsBulgeCentres)
{
    // A circular arc meets its chord at the same angle at both ends. One offset therefore fixes
    // both tangents: the start is the chord direction minus the offset, the end is the chord
    // direction plus it. A positive offset turns left, a negative one right, and 2.1 gives an arc
    // longer than a half circle.
    struct Case {
        double ax, ay, bx, by, offset;  // the start tangent's angle right of the chord
    } cases[] = {
        {0, 0, 10, 0, 0.3}, {0, 0, 10, 0, -0.3}, {100, 200, 130, 240, 1.2}, {5, 5, -20, 7, -2.1}, {0, 0, 0, 50, 0.01},
    };
    std::vector<std::string> requests;
    std::vector<tArcCentre> arcs;
    for (const Case& c : cases) {
        const std::int32_t a = AddPoint("A", c.ax, c.ay), b = AddPoint("B", c.bx, c.by);
        const double chord = std::atan2(c.by - c.ay, c.bx - c.ax);
        const double t0 = chord - c.offset, t1 = chord + c.offset;
        arcs.push_back(ArcFromTangents(a, b, NormalisePlain(t0), NormalisePlain(t1)));
        char bulge[64];
        // A bulge is the tangent of a quarter of the included angle. That angle is twice the
        // offset, so half the offset goes in: 0.3 gives tan(0.15), about 0.151. The difference is
        // taken from the tangent before normalisation, since an added whole turn would change the
        // result.
        std::snprintf(bulge, sizeof bulge, "%.17g", std::tan((chord - t0) / 2));
        requests.push_back("{\"op\": \"bulge\", \"a\": " + Pt(c.ax, c.ay) + ", \"b\": " + Pt(c.bx, c.by) +
                           ", \"bulge\": " + bulge + "}");
    }
    const auto oracle = Ezdxf(requests);
    // Fatal, because the loop below indexes both vectors together.
    ASSERT_EQ(oracle.size(), arcs.size());
    for (size_t i = 0; i < arcs.size(); ++i) {
        ASSERT_TRUE(arcs[i].found) << i;
        // The sense is 1 for left and right turns alike; the next test has the cases where it is
        // 0.
        EXPECT_EQ(arcs[i].sense, 1);
        EXPECT_LT(Relative(arcs[i].centre.East(), oracle[i][0]), 1e-9) << i;
        EXPECT_LT(Relative(arcs[i].centre.North(), oracle[i][1]), 1e-9) << i;
    }
}

TEST_F(LineWork, ParallelTangentsAndOppositeNormalsGiveTheChordMidpoint)
{
    const std::int32_t a = AddPoint("A", 0, 0), b = AddPoint("B", 10, 0);
    // One angle lies inside the tolerance and the other outside it, so the cases hold on both
    // sides of the limit without touching it.
    const double halfSecond = kArcTolerance * 0.8, beyond = kArcTolerance * 1.5;
    struct Case {
        const char* what;
        double t0, t1;
        int midpoint;  // 1: the chord midpoint with sense 0
    } cases[] = {
        {"equal tangents", 0.3, 0.3, 1},
        {"within half a second", 0.3, 0.3 + halfSecond, 1},
        {"beyond half a second", 0.3, 0.3 + beyond, 0},
        // A half circle: the normals differ by +π, within half a second too.
        {"normals +π apart", 1.5 * kPi, 0.5 * kPi, 1},
        {"normals +π less a little", 1.5 * kPi - halfSecond, 0.5 * kPi, 1},
        // Only +π counts: the mirrored half circle goes to the intersection.
        {"normals −π apart", 0.5 * kPi + halfSecond, 1.5 * kPi, 0},
    };
    for (const Case& c : cases) {
        const tArcCentre arc = ArcFromTangents(a, b, c.t0, c.t1);
        // A midpoint case must give (5, 0), the middle of the chord from (0, 0) to (10, 0). For
        // the half circle, which leaves A southwards and reaches B northwards, this is the true
        // centre; for equal tangents it is only the agreed answer.
        if (c.midpoint) {
            ASSERT_TRUE(arc.found) << c.what;
            EXPECT_EQ(arc.sense, 0) << c.what;
            EXPECT_NEAR(arc.centre.East(), 5.0, 1e-9) << c.what;
            EXPECT_NEAR(arc.centre.North(), 0.0, 1e-9) << c.what;
        } else {
            // The other cases may be found or not; they fail only if they come back as a midpoint
            // with sense 0.
            EXPECT_FALSE(arc.found && arc.sense == 0) << c.what;
        }
    }
    // A point without coordinates' record, or no record: not found.
    EXPECT_FALSE(ArcFromTangents(a, b + 50, 0.1, 0.2).found);
}

TEST_F(LineWork, TheFittedCentreIsTheMeanOfEzdxfsThreePointCircles)
{
    // The fixed seed makes the noise the same in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    // Without jitter the three-point circles coincide and the true centre is known. With it each
    // ordinate moves by up to 0.05, the circles differ, and the result depends on how they are
    // averaged.
    for (const double jitter : {0.0, 1.0}) {
        const double cx = 40, cy = -15, r = 25;
        // Noise is drawn even when the jitter is 0 and is then multiplied away. The braces
        // evaluate left to right, so the east value takes its random number before the north
        // value.
        auto on = [&](double angle) {
            return tFCCoords{cx + r * std::cos(angle) + jitter * noise(random),
                             cy + r * std::sin(angle) + jitter * noise(random), 0};
        };
        // Clockwise from the start: the start at 100°, the end at 10°.
        const tFCCoords start = on(100 * kPi / 180), end = on(10 * kPi / 180);
        std::vector<tFCCoords> collected;
        for (const double deg : {80.0, 60.0, 45.0, 25.0})
            collected.push_back(on(deg * kPi / 180));
        tFCArcFitter fitter;
        fitter.Add(9, collected[0]);  // not started: ignored
        EXPECT_FALSE(fitter.Fit(end).applies);
        fitter.Start(1, start);
        // A start and an end alone define no circle; at least one collected point is needed.
        EXPECT_FALSE(fitter.Fit(end).applies);
        std::vector<std::string> requests;
        // Each collected point makes one circle with the common start and end, so four points give
        // four circles for the oracle to compute.
        for (const tFCCoords& p : collected) {
            fitter.Add(2, p);
            requests.push_back("{\"op\": \"circle\", \"p\": [" + Pt(start.e, start.n) + ", " + Pt(p.e, p.n) + ", " +
                               Pt(end.e, end.n) + "]}");
        }
        const auto circles = Ezdxf(requests);
        ASSERT_EQ(circles.size(), collected.size());
        double mx = 0, my = 0, mr = 0;
        for (const auto& c : circles) {
            mx += c[0] / circles.size();
            my += c[1] / circles.size();
            mr += c[2] / circles.size();
        }
        const tFCArcFitter::tFit fit = fitter.Fit(end);
        ASSERT_TRUE(fit.applies);
        EXPECT_LT(Relative(fit.centre.East(), mx), 1e-9) << jitter;
        EXPECT_LT(Relative(fit.centre.North(), my), 1e-9) << jitter;
        EXPECT_LT(Relative(fit.radius, mr), 1e-9) << jitter;  // clockwise: positive
        // From 100° clockwise to 10° is a quarter circle, so the arc is small.
        EXPECT_TRUE(fit.smallArc);
        if (jitter == 0) {
            EXPECT_NEAR(fit.centre.East(), cx, 1e-9);
            EXPECT_NEAR(fit.centre.North(), cy, 1e-9);
        }
        // Reset forgets the start as well as the points, so the fitter is back where Add is
        // ignored.
        fitter.Reset();
        EXPECT_EQ(fitter.StartID(), 0);
        EXPECT_FALSE(fitter.Fit(end).applies);
    }
    // Counter-clockwise through the points: a negative radius; three quarters of a circle are
    // not a small arc.
    tFCArcFitter ccw;
    ccw.Start(1, {25, 0, 0});
    ccw.Add(2, {0, 25, 0});
    EXPECT_LT(ccw.Fit({-25, 0, 0}).radius, 0);
    // The end is an argument of Fit and is not collected by it. The former end can thus be added
    // as an ordinary point and the same fitter asked for the longer arc to (0, -25), 270° from the
    // start.
    ccw.Add(3, {-25, 0, 0});
    const tFCArcFitter::tFit large = ccw.Fit({0, -25, 0});
    EXPECT_LT(large.radius, 0);
    EXPECT_FALSE(large.smallArc);
    // A collected point on the chord: no circle, a null centre.
    tFCArcFitter straight;
    straight.Start(1, {0, 0, 0});
    straight.Add(2, {5, 0, 0});
    const tFCArcFitter::tFit none = straight.Fit({10, 0, 0});
    // The fit still applies when no circle exists, so a caller has to test the centre for null as
    // well.
    EXPECT_TRUE(none.applies);
    EXPECT_EQ(none.centre.East(), kNullDouble);
}

TEST_F(LineWork, AdjustedTangentsMeetAtEzdxfsIntersectionAndShortenTheLongerSide)
{
    // The lengths run from the meeting point of the tangents to A and B. A difference of 0.0005
    // counts as equal and moves nothing; with 10 and 12 the point at 12 is replaced by one at 10.
    struct Case {
        double lengthA, lengthB;
        int moves;  // 0 nothing, 1 the start, 2 the end
    } cases[] = {{10, 10.0005, 0}, {10, 12, 2}, {12, 10, 1}};
    for (const Case& c : cases) {
        // The tangent lines meet at (50, 50); A lies south-west of it, B to its east.
        const double dirA = 1.25 * kPi, dirB = 0.1;
        const double pix = 50, piy = 50;
        tFCLinePoint slot;
        slot.previous = {pix + c.lengthA * std::cos(dirA), piy + c.lengthA * std::sin(dirA), 0};
        slot.coords = {pix + c.lengthB * std::cos(dirB), piy + c.lengthB * std::sin(dirB), 0};
        slot.previousID = AddPoint("A", slot.previous.e, slot.previous.n);
        slot.pointID = AddPoint("B", slot.coords.e, slot.coords.n);
        // The start tangent points from A towards the meeting point, hence the half turn; the end
        // tangent leads from the meeting point on through B.
        const double t0 = NormalisePlain(dirA + kPi), t1 = dirB;
        // The oracle takes each tangent line as two points: the tangent point and a second one a
        // unit further along.
        const auto oracle = Ezdxf({"{\"op\": \"meet\", \"l1\": [" + Pt(slot.previous.e, slot.previous.n) + ", " +
                                   Pt(slot.previous.e + std::cos(t0), slot.previous.n + std::sin(t0)) +
                                   "], \"l2\": [" + Pt(slot.coords.e, slot.coords.n) + ", " +
                                   Pt(slot.coords.e + std::cos(t1), slot.coords.n + std::sin(t1)) + "]}"});
        ASSERT_EQ(oracle.size(), 1u);
        std::vector<tNEE> made;
        std::vector<std::pair<std::int32_t, std::int32_t>> lines;
        tArcAdjustment adjust;
        // The callbacks record what the adjustment asks for. The new point is also really stored,
        // so its id can be looked up when the centre is computed.
        adjust.createPoint = [&](const tNEE& at) {
            made.push_back(at);
            return AddPoint("NEW", at.East(), at.North());
        };
        adjust.createLine = [&](std::int32_t from, std::int32_t to) { lines.emplace_back(from, to); };
        // Kept beforehand, because the adjustment overwrites the id of the side it moves.
        const std::int32_t oldA = slot.previousID, oldB = slot.pointID;
        const tArcCentre arc = ArcFromTangentsAdjusted(slot, t0, t1, adjust);
        ASSERT_TRUE(arc.found);
        EXPECT_EQ(arc.sense, 1);
        if (c.moves == 0) {
            EXPECT_TRUE(made.empty());
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        // The shorter side is 10 in both moving cases, so the new point lies 10 from the
        // intersection, on the longer side.
        const double away = c.moves == 1 ? dirA : dirB;
        EXPECT_NEAR(made[0].East(), oracle[0][0] + 10 * std::cos(away), 1e-9);
        EXPECT_NEAR(made[0].North(), oracle[0][1] + 10 * std::sin(away), 1e-9);
        ASSERT_EQ(lines.size(), 1u);
        const std::int32_t moved = c.moves == 1 ? slot.previousID : slot.pointID;
        // The line runs from the new point to the old one and covers the 2 units cut off. The next
        // check shows that the other side keeps its point.
        EXPECT_EQ(lines[0], std::make_pair(moved, c.moves == 1 ? oldA : oldB));
        EXPECT_EQ(c.moves == 1 ? slot.pointID : slot.previousID, c.moves == 1 ? oldB : oldA);
        // Equal tangents now: the centre lies 10 / tan(half the deflection) from the PI, on the
        // normals through both tangent points.
        const double dA = std::hypot(arc.centre.East() - slot.previous.e, arc.centre.North() - slot.previous.n);
        // The slot's coordinates must have moved along with its id, or the distances would differ.
        // Here half the deflection is (π/4 - 0.1) / 2, about 0.343, so both come to about 28.
        const double dB = std::hypot(arc.centre.East() - slot.coords.e, arc.centre.North() - slot.coords.n);
        EXPECT_NEAR(dA, dB, 1e-9);
    }
}

TEST_F(LineWork, RowWritersStoreTheirColumnsAndCollectTheRows)
{
    const std::int32_t a = AddPoint("A1", 0, 0), b = AddPoint("B1", 10, 0), z = AddPoint("Z1", 20, 0);
    const long line = WriteLineRow(a, b, 4, 7);
    // The directions are given in radians counter-clockwise from east: -0.5 is stored as the
    // bearing 90° + 28.648° and 0.5 as 90° - 28.648°.
    const long curve = WriteCurveRow(a, b, 4, 7, -0.5, 0.5);
    tFCLinePoint slot;
    slot.previousID = a;
    slot.pointID = b;
    slot.startTangent = -0.3 + 2 * kPi;  // strictly normalised before use
    slot.endTangent = 0.3;
    const long arc = WriteArcRow(slot, 4, 7);
    ASSERT_NE(line, 0);
    ASSERT_NE(curve, 0);
    ASSERT_NE(arc, 0);
    EXPECT_EQ(Sqlite("SELECT StartPointID, EndPointID, LayerID, LineStyleID FROM Line"),
              std::to_string(a) + "|" + std::to_string(b) + "|4|7\n");
    // The Curve table keeps bearings in degrees clockwise from north.
    EXPECT_EQ(Sqlite("SELECT StartPointID, EndPointID, round(StartBearing, 9), round(EndBearing, 9), LayerID, "
                     "LineStyleID FROM Curve"),
              std::to_string(a) + "|" + std::to_string(b) + "|118.647889757|61.352110243|4|7\n");
    // The tangents lie 0.3 either side of the chord, so the centre is above its middle and the
    // easting is 5.
    EXPECT_EQ(Sqlite("SELECT CentrePointID, round(Easting, 9), fArcFlag, LayerID, LineStyleID FROM Arc"),
              "0|5.0|-1|4|7\n");
    // The fixture's selection sink gathers one handle for each row written, in writing order.
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[0].recordID, line);
    EXPECT_EQ(selected[2].recordID, arc);

    // No centre (collinear normals through different points): nothing written, the two names logged.
    tFCLinePoint none;
    none.previousID = a;
    none.pointID = z;
    none.startTangent = kNullDouble;
    none.endTangent = 0.0;
    // Emptied so that the count below covers only the message of the failed arc.
    log.clear();
    EXPECT_EQ(WriteArcRow(none, 0, 0), 0);
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Arc"), "1\n");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("A1"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Z1"), std::string::npos) << log[0];

    // Rewrites find their rows by id.
    EXPECT_TRUE(RewriteCurveDirection(curve, false, 1.0));
    EXPECT_FALSE(RewriteCurveDirection(curve + 10, false, 1.0));
    // With false the end direction is rewritten: 1 radian is 57.296°, and 90° less that is the
    // stored bearing. The call with the unknown id changed nothing.
    EXPECT_EQ(Sqlite("SELECT round(EndBearing, 9) FROM Curve"), "32.704220487\n");

    // Closing the sets: writers write nothing more.
    tFCLineRecordSets::Global().Close();
    EXPECT_EQ(WriteLineRow(a, b, 0, 0), 0);
}
