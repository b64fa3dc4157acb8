// The volume methods against numpy and scipy: constant sections give area times length by every
// method, growing similar sections the frustum, Simpson's rule on equal spacing; the centroid path
// on a curve, the centroid check, the pairing of methods 4 and 5, the wedges, the material factors
// and the coincidence tolerance of a run.
#include "road/reports/VolumeMethods.h"

#include "testing/CommandOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

constexpr double HalfPi = 1.57079632679489661923;

// A station of a straight road running north, its sections pointing east.
TVolumeStation At(double station, double cut, double fill = 0, double offset = 0, double level = 0, double radius = 0)
{
    TVolumeStation s;
    s.position.station = station;
    s.position.radius = radius;
    s.position.part = radius == 0 ? 3 : 1;
    s.position.north = station;
    s.position.east = 0;
    s.position.bearing = HalfPi;
    s.position.lengthFactor = 1;
    s.centroid = {offset, level};
    s.cutArea = cut;
    s.fillArea = fill;
    return s;
}

// The numbers a Python expression prints, one per line.
std::vector<double> Python(const std::string& program)
{
    const std::string out = suite_testing::CommandOutput("/usr/bin/python3 -c '" + program + "'");
    std::vector<double> values;
    std::istringstream in(out);
    for (double v; in >> v;)
        values.push_back(v);
    return values;
}

// The total cut volume of a run over the stations and areas.
double RunTotal(int method, const std::vector<double>& stations, const std::vector<double>& areas, bool prismoidal = false,
                std::vector<bool>* given = nullptr)
{
    TVolumeMethods run(method, prismoidal, stations.back());
    double total = 0;
    for (size_t i = 0; i < stations.size(); ++i) {
        double cut = 0, fill = 0;
        const bool has = run.Add(At(stations[i], areas[i]), cut, fill);
        if (given)
            given->push_back(has);
        total += cut;
        EXPECT_EQ(fill, 0);
    }
    return total;
}

TEST(VolumeMethodsTest, ConstantTrapezoidalCutGivesAreaTimesLengthByEveryMethod)
{
    // The cut of a trapezoid 12 wide at the top, 4 at the bottom and 2 deep (shoelace by numpy).
    const std::vector<double> o = Python(
        "import numpy as np\n"
        "x=np.array([-6.0,6.0,2.0,-2.0]); y=np.array([0.0,0.0,-2.0,-2.0])\n"
        "print(abs(np.dot(x,np.roll(y,1))-np.dot(y,np.roll(x,1)))/2)");
    ASSERT_EQ(o.size(), 1u);
    const double area = o[0];
    EXPECT_DOUBLE_EQ(area, 16);
    const std::vector<double> stations = {0, 20, 40, 60, 80, 100};
    const std::vector<double> areas(stations.size(), area);
    for (int method = 0; method <= 5; ++method)
        EXPECT_NEAR(RunTotal(method, stations, areas), area * 100, 1e-9) << method;
    EXPECT_NEAR(RunTotal(4, stations, areas, true), area * 100, 1e-9);
}

TEST(VolumeMethodsTest, GrowingSimilarSectionsGiveTheFrustum)
{
    // Areas of similar sections whose size grows linearly along the road: A = 16 (1 + x / 50)^2.
    const std::vector<double> stations = {0, 20, 40, 60, 80, 100};
    const std::vector<double> o = Python(
        "import numpy as np\n"
        "s=np.array([0,20,40,60,80,100.0]); a=16*(1+s/50)**2\n"
        "p=np.polyint(16*np.poly1d([1/50.0,1])**2)\n"
        "print(p(100)-p(0))\n"
        "print(np.sum(np.diff(s)*(np.sqrt(a[1:])-np.sqrt(a[:-1]))**2/6))\n"
        "print(*a)");
    ASSERT_EQ(o.size(), 2 + stations.size());
    const double exact = o[0], excess = o[1];
    const std::vector<double> areas(o.begin() + 2, o.end());
    EXPECT_NEAR(RunTotal(2, stations, areas), exact, 1e-9);
    EXPECT_NEAR(RunTotal(3, stations, areas), exact, 1e-9);
    EXPECT_NEAR(RunTotal(0, stations, areas) - exact, excess, 1e-9);
    EXPECT_NEAR(RunTotal(1, stations, areas) - exact, excess, 1e-9);
    EXPECT_GT(excess, 1);
}

TEST(VolumeMethodsTest, MethodFourIsSimpsonsRuleOnEqualSpacing)
{
    const std::vector<double> o = Python(
        "import numpy as np\n"
        "from scipy.integrate import simpson\n"
        "s=np.arange(0,81,10.0); a=10+3*np.sin(s/30)+s/20\n"
        "print(simpson(a,x=s))\n"
        "print(*a)\n"
        "u=np.array([0,10,25.0]); b=np.array([5,9,4.0])\n"
        "c=lambda p,q: 1-(p+q-2*np.sqrt(p*q))/(3*(p+q))\n"
        "print(sum((b[i]+b[i+1])/2*(u[i+1]-u[i])*c(b[i],b[i+1]) for i in range(2)))");
    ASSERT_EQ(o.size(), 11u);
    const std::vector<double> stations = {0, 10, 20, 30, 40, 50, 60, 70, 80};
    const std::vector<double> areas(o.begin() + 1, o.begin() + 10);
    std::vector<bool> given;
    EXPECT_NEAR(RunTotal(4, stations, areas, false, &given), o[0], 1e-9);
    // Volumes at every second station only.
    EXPECT_EQ(given, (std::vector<bool>{false, false, true, false, true, false, true, false, true}));
    // Unequal spacing beyond a tenth: both intervals by average end area with the prismoidal
    // correction.
    EXPECT_NEAR(RunTotal(4, {0, 10, 25}, {5, 9, 4}), o[10], 1e-9);
}

TEST(VolumeMethodsTest, PairedMethodsComputeALastOddIntervalAlone)
{
    const std::vector<double> stations = {0, 10, 20, 30};
    const std::vector<double> areas = {4, 8, 6, 10};
    for (int method : {4, 5}) {
        std::vector<bool> given;
        const double total = RunTotal(method, stations, areas, false, &given);
        EXPECT_EQ(given, (std::vector<bool>{false, false, true, true})) << method;
        const double pair = method == 4 ? (4 + 4 * 8 + 6) * 20 / 6.0 : (0.5 * 4 + 8 + 0.5 * 6) / 2 * 20;
        // The last interval alone: method 4 by average end area, method 5 with the correction.
        const double last = method == 4 ? (6 + 10) / 2.0 * 10 : (6 + 10) / 2.0 * 10 * PrismoidalCorrection(6, 10);
        EXPECT_NEAR(total, pair + last, 1e-9) << method;
    }
    // With the prismoidal flag method 4 corrects the last interval too.
    EXPECT_NEAR(RunTotal(4, stations, areas, true), (4 + 4 * 8 + 6) * 20 / 6.0 + 80 * PrismoidalCorrection(6, 10), 1e-9);
}

TEST(VolumeMethodsTest, CentroidPathOnACurveAndTheCentroidCheck)
{
    // On a circular curve of radius 200 the path of centroids 8 right of the line is shorter.
    const double R = 200, m = 8;
    const TIntervalLengths g = IntervalLengths(0, At(100, 10, 0, m, 0, R), At(120, 10, 0, m, 0, R));
    EXPECT_NEAR(g.P, 20 * (1 - m / R), 1e-9);
    EXPECT_EQ(g.k, 1);  // on a curve the areas are not scaled
    EXPECT_FALSE(g.warning);
    double cut = 0, fill = 0;
    TVolumeMethods curve(0, false, 120);
    curve.Add(At(100, 10, 0, m, 0, R), cut, fill);
    ASSERT_TRUE(curve.Add(At(120, 10, 0, m, 0, R), cut, fill));
    EXPECT_NEAR(cut, 10 * 20 * (1 - m / R), 1e-9);
    // On a straight a centroid path that climbs is scaled back to the station spacing.
    const TIntervalLengths climb = IntervalLengths(0, At(0, 10, 0, 0, 0), At(20, 10, 0, 0, 3));
    EXPECT_NEAR(climb.P, std::hypot(20, 3), 1e-9);
    EXPECT_NEAR(climb.k * climb.P, 20, 1e-9);
    // Method 1 takes the station difference whatever the centroids do.
    const TIntervalLengths stationOnly = IntervalLengths(1, At(0, 10, 0, 0, 0), At(20, 10, 0, 0, 3));
    EXPECT_EQ(stationOnly.P, 20);
    EXPECT_EQ(stationOnly.k, 1);

    // Two stations 0.05 apart with centroids far apart: the station spacing, no warning.
    const TIntervalLengths close = IntervalLengths(0, At(50, 10, 0, -5, 0), At(50.05, 10, 0, 5, 0));
    EXPECT_NEAR(close.P, 0.05, 1e-9);
    EXPECT_FALSE(close.warning);
    // Farther stations whose centroids jump more than the spacing: the path is kept and warned of.
    TVolumeMethods run(2, false, 60);
    run.Add(At(50, 10, 0, -15, 0), cut, fill);
    run.Add(At(60, 10, 0, 15, 0), cut, fill);
    EXPECT_EQ(run.WarningStations(), std::vector<double>{60});
    // Without areas there is nothing to warn of.
    EXPECT_FALSE(IntervalLengths(2, At(50, 0, 0, -15, 0), At(60, 0, 0, 15, 0)).warning);
}

TEST(VolumeMethodsTest, WedgesMaterialFactorsAndMethodsBeyondSix)
{
    const TWedges w = WedgeVolumes(6, 2, 4, 3, 20);
    EXPECT_NEAR(w.G1 + w.G2, 20, 1e-12);
    EXPECT_NEAR(w.G1, 15, 1e-12);
    EXPECT_NEAR(w.J, 4 + (3 - 4) / 20.0 * 15, 1e-12);
    EXPECT_NEAR(w.V1, 6 * 15 / 3.0 * (w.J / 8 + 1), 1e-12);
    EXPECT_NEAR(w.V2, 2 * 5 / 3.0 * (w.J / 6 + 1), 1e-12);
    EXPECT_EQ(WedgeVolumes(6, 2, 0.005, 3, 20).V1, 0);

    EXPECT_EQ(StoredMaterialFactor(0.00005), 1.0);
    EXPECT_EQ(StoredMaterialFactor(-0.3), -0.3);

    TVolumeMethods none(7, false, 20);
    double cut = 1, fill = 1;
    EXPECT_FALSE(none.Add(At(0, 5, 5), cut, fill));
    EXPECT_TRUE(none.Add(At(20, 5, 5), cut, fill));
    EXPECT_EQ(cut, 0);
    EXPECT_EQ(fill, 0);

    // Fill areas give fill volumes by the same method.
    TVolumeMethods both(0, false, 20);
    both.Add(At(0, 2, 4), cut, fill);
    ASSERT_TRUE(both.Add(At(20, 4, 8), cut, fill));
    EXPECT_DOUBLE_EQ(cut, 60);
    EXPECT_DOUBLE_EQ(fill, 120);
}

TEST(VolumeMethodsTest, TheCoarseToleranceLastsOnlyForTheRun)
{
    SetCoarsePointTolerance(false);
    const TSectionPoint p{1.0, 2.0}, q{1.0005, 2.0};
    {
        TVolumeMethods run(0, false, 20);
        EXPECT_TRUE(PointsEqual(p, q));
        run.End();
        EXPECT_FALSE(PointsEqual(p, q));
    }
    EXPECT_FALSE(CoarsePointToleranceOn());
    {
        TVolumeMethods run(1, false, 20);
        EXPECT_TRUE(CoarsePointToleranceOn());
    }
    EXPECT_FALSE(CoarsePointToleranceOn());
    // Other methods leave it alone; a tolerance found coarse stays so.
    SetCoarsePointTolerance(true);
    {
        TVolumeMethods run(0, false, 20);
    }
    EXPECT_TRUE(CoarsePointToleranceOn());
    SetCoarsePointTolerance(false);
    {
        TVolumeMethods run(3, false, 20);
        EXPECT_FALSE(CoarsePointToleranceOn());
    }
}

} // namespace
