// The averaging of a point's derivations: weights from precisions, the choice of the candidates
// that take part, the weighted mean, and the rejection beyond the tolerances one per pass.
#include "testing/RecomputeTestProject.h"

#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "engine/points/tRecomputeSettings.h"
#include "survey/recompute/tDerivationAverager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace averager_test {

using namespace Recompute;

constexpr double kNull = 1e308;
constexpr double kNorth = 5300000.0, kEast = 420000.0;

TEST(DerivationAverager, PrecisionWeights)
{
    // The weight is the reciprocal of the precision, held between 0.1 and 1000: 0.02 gives 50,
    // 0.0005 would give 2000 and is capped, 25 would give 0.04 and is raised. A null or zero
    // precision gets the full 1000.
    const struct {
        double precision, weight;
    } rows[] = {{kNull, 1000}, {0.0, 1000}, {0.0005, 1000}, {10.0, 0.1}, {25.0, 0.1}, {0.02, 50}, {0.05, 20}};
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(tDerivationAverager::PrecisionWeight(r.precision), r.weight) << r.precision;
    // A derivation with no precision set by the caller weighs as if it had 0.02 horizontally and
    // 0.05 vertically. The tests below that set no precision rely on this: their derivations weigh
    // the same, so their means are plain averages.
    const tDerivation defaults;
    EXPECT_DOUBLE_EQ(tDerivationAverager::HorizontalWeight(defaults), 50);
    EXPECT_DOUBLE_EQ(tDerivationAverager::VerticalWeight(defaults), 20);
}

class Averaging : public ::testing::Test {
protected:
    // The tolerances live in settings shared by the whole process. They are set afresh for each
    // test, so a test that changes or disables them does not affect the next one in this fixture.
    Averaging()
    {
        tTolerances& t = Tolerances();
        t.SurveyEnabled = t.MapEnabled = t.UnknownEnabled = 1;
        t.SurveyHorizontal = 0.03;
        t.SurveyVertical = 0.05;
    }
    static tTolerances& Tolerances() { return tRecomputeSettings::Settings().Tolerances; }

    // A derivation through a total-station shot from point `via`.
    static tDerivation Shot(double north, double east, double elevation, tQuality q = qNormal, int cls = 0,
                            long via = 7)
    {
        // All three components get the quality `q`, but a shot is stored as grid coordinates with
        // an elevation, so the averager marks it 110 at most, never using its height.
        tDerivation d;
        d.kind = okTerrestrial;
        d.observationClass = cls;
        d.coordinate.NEE(tNEE(north, east, elevation),
                         tRecomputeQuality(q, q, q, tRecordHandle(ttTerrestrialObservation, 1), via));
        d.success = 1;
        return d;
    }
    // A derivation through a GPS vector: a WGS-84 position, its quality naming a Vector row.
    static tDerivation Vector(double north, double east, double elevation, tQuality q = qNormal, int cls = 0)
    {
        tTolvarWorldCoord world(-1L);
        // The grid position is turned into WGS-84 first, because a vector's derivation carries a
        // height rather than an elevation. Its elevation quality is qCheck, and a vector that
        // takes part is flagged 101.
        world.AsNEE(tNEE(north, east, elevation), kNull);
        tDerivation d;
        d.kind = okGPSVector;
        d.observationClass = cls;
        d.coordinate.WGS(world.AsWGS(), tRecomputeQuality(q, qCheck, q, tRecordHandle(ttVector, 2), 8));
        d.success = 1;
        return d;
    }
    // Packs the three use flags of each derivation into one number, so that a whole outcome
    // compares in one line: hundreds for horizontal, tens for elevation, ones for height. 110
    // means horizontal and elevation used, 0 means left out altogether.
    static std::vector<int> Flags(const std::vector<tDerivation>& ds)
    {
        std::vector<int> out;
        for (const tDerivation& d : ds) out.push_back(d.useHorizontal * 100 + d.useElevation * 10 + d.useHeight);
        return out;
    }

    RecomputeTestProject project;
};

TEST_F(Averaging, FourDerivationsGiveTheirWeightedMean)
{
    // The fourth shot has no elevation, so it joins the horizontal mean only, even though it is
    // given a vertical precision. Its null horizontal precision gives it the weight 1000.
    std::vector<tDerivation> ds = {Shot(kNorth + 0.010, kEast - 0.004, 100.02), Shot(kNorth - 0.006, kEast + 0.008, 99.97),
                                   Shot(kNorth + 0.002, kEast + 0.001, 100.01), Shot(kNorth, kEast, kNull, qNormal, 0, 9)};
    const double h[] = {0.02, 0.005, 0.5, kNull}, v[] = {0.05, 0.01, 2.0, 0.03};
    for (std::size_t i = 0; i < ds.size(); ++i) {
        ds[i].horizontalPrecision = h[i];
        ds[i].verticalPrecision = v[i];
    }
    const double w[] = {50, 200, 2, 1000}, wv[] = {20, 100, 0.5};
    // The fourth shot lies exactly on kNorth and kEast, so it adds nothing above the line but its
    // 1000 below it: north is -0.696 / 1252, about -0.00056. Elevation divides by 120.5, without
    // the fourth, and gives about 99.9785. All deviations are within the tolerances, so nothing is
    // rejected.
    const double north = (w[0] * 0.010 - w[1] * 0.006 + w[2] * 0.002) / (w[0] + w[1] + w[2] + w[3]);
    const double east = (-w[0] * 0.004 + w[1] * 0.008 + w[2] * 0.001) / (w[0] + w[1] + w[2] + w[3]);
    const double elevation = (wv[0] * 100.02 + wv[1] * 99.97 + wv[2] * 100.01) / (wv[0] + wv[1] + wv[2]);

    tDerivationAverager averager(&ds);
    const tRecomputeCoordinate& mean = averager.Average();
    EXPECT_EQ(averager.UsesGPS(), 0);
    EXPECT_NEAR(mean.North - kNorth, north, 1e-7);
    EXPECT_NEAR(mean.East - kEast, east, 1e-7);
    EXPECT_NEAR(mean.ElevationValue, elevation, 1e-9);
    EXPECT_EQ(Flags(ds), (std::vector<int>{110, 110, 110, 100}));
    EXPECT_EQ(mean.QualityTriple.Horizontal.Quality, qNormal);
    EXPECT_EQ(mean.QualityTriple.ElevationItem.Quality, qNormal);
    EXPECT_EQ(mean.QualityTriple.Horizontal.Source, tRecordHandle());
    // The source point is the last derivation's.
    EXPECT_EQ(mean.QualityTriple.Horizontal.ViaPointID, 9);
}

TEST_F(Averaging, EachPassDropsOneOutlierPerComponent)
{
    // The first mean lies 0.16 north of kNorth, and the second shot is worst at 0.34; in elevation
    // the mean is 50.12 and the fourth is worst at 0.48. The next north mean is 0.075 off, and the
    // fourth goes at 0.225. The three left average to kNorth and deviate by 0.01 at most, within
    // 0.03.
    std::vector<tDerivation> ds = {Shot(kNorth, kEast, 50.0), Shot(kNorth + 0.5, kEast, 50.0), Shot(kNorth + 0.01, kEast, 50.0),
                                   Shot(kNorth + 0.3, kEast, 50.6), Shot(kNorth - 0.01, kEast, 50.0)};
    std::vector<tDerivation> stepped = ds;
    tDerivationAverager averager(&ds);
    const tRecomputeCoordinate& mean = averager.Average();
    EXPECT_EQ(Flags(ds), (std::vector<int>{110, 10, 110, 0, 110}));
    EXPECT_NEAR(mean.North, kNorth, 1e-7);
    EXPECT_NEAR(mean.ElevationValue, 50.0, 1e-9);

    // The same by hand: the worst first, then the next, then nothing.
    for (tDerivation& d : stepped) d.useHorizontal = d.useElevation = 1;
    tDerivationAverager steps(&stepped);
    const tRecomputeQuality quality(qNormal, qNormal, qCheck, tRecordHandle(), 0);
    steps.ComputeMean(quality);
    EXPECT_TRUE(steps.RejectWorst());
    // One call drops the horizontal of the second and the elevation of the fourth together: each
    // component has its own worst, and losing one leaves the other in use.
    EXPECT_EQ(Flags(stepped), (std::vector<int>{110, 10, 110, 100, 110}));
    steps.ComputeMean(quality);
    EXPECT_TRUE(steps.RejectWorst());
    EXPECT_EQ(Flags(stepped), (std::vector<int>{110, 10, 110, 0, 110}));
    steps.ComputeMean(quality);
    EXPECT_FALSE(steps.RejectWorst());
}

TEST_F(Averaging, ADeviationOfTheSquaredToleranceAndTheMarginStays)
{
    // Elevations +d and -d average to 0 exactly, so each deviates by d·d; find a tolerance t whose
    // square plus the margin is exactly that.
    double d = 0, t = 0;
    // Rounding means that not every `di` has a `t` that meets the equality exactly, so up to 200
    // neighbouring values are tried, each with four candidates around the square root. A `t` still
    // at 0 means none was found, which the assertion below catches.
    for (double di = 0.05, i = 0; i < 200 && !t; ++i, di = std::nextafter(di, 1.0)) {
        double ti = std::nextafter(std::sqrt(di * di - 1e-10), 0.0);
        for (int k = 0; k < 4 && !t; ++k, ti = std::nextafter(ti, 1.0))
            if (ti * ti + 1e-10 == di * di) {
                d = di;
                t = ti;
            }
    }
    ASSERT_NE(t, 0.0);
    Tolerances().SurveyVertical = t;
    std::vector<tDerivation> ds = {Shot(kNorth, kEast, d), Shot(kNorth, kEast, -d)};
    tDerivationAverager averager(&ds);
    const tRecomputeCoordinate& mean = averager.Average();
    EXPECT_EQ(mean.ElevationValue, 0.0);
    EXPECT_EQ(Flags(ds), (std::vector<int>{110, 110}));

    // A little more and the first of the two goes.
    Tolerances().SurveyVertical = std::nextafter(std::nextafter(t, 0.0), 0.0);
    tDerivationAverager again(&ds);
    again.Average();
    EXPECT_EQ(Flags(ds), (std::vector<int>{100, 110}));
}

TEST_F(Averaging, TheGroupOfTheBestPair)
{
    // Vectors and shots are never averaged together in these rows; one group wins. The second row
    // shows qNormal beating qControl at equal class, and the third shows class 0 beating class 2
    // although its quality is the worse one, so class is compared before quality.
    const struct {
        const char* what;
        tQuality vector, shot;
        int vectorClass, shotClass;
        int useGPS;
        std::vector<int> flags;  // vector, shot, second shot
    } rows[] = {
        {"equal pairs go to GPS", qNormal, qNormal, 0, 0, 1, {101, 0, 0}},
        {"a better shot", qControl, qNormal, 0, 0, 0, {0, 110, 110}},
        {"a better vector class", qControl, qNormal, 0, 2, 1, {101, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The shots lie 2 m north of the vector and 1 m above it, far beyond the tolerances, so
        // the resulting position tells which group was used.
        std::vector<tDerivation> ds = {Vector(kNorth + 0.004, kEast, 80.0, r.vector, r.vectorClass),
                                       Shot(kNorth + 2.0, kEast, 81.0, r.shot, r.shotClass),
                                       Shot(kNorth + 2.0, kEast, 81.0, r.shot, r.shotClass)};
        tDerivationAverager averager(&ds);
        const tRecomputeCoordinate& mean = averager.Average();
        EXPECT_EQ(averager.UsesGPS(), r.useGPS);
        EXPECT_EQ(Flags(ds), r.flags);
        // Read through NEE() because a GPS mean is held as WGS-84 and has to be converted back to
        // the grid for the comparison.
        const tNEE nee = mean.NEE();
        EXPECT_NEAR(nee.North(), r.useGPS ? kNorth + 0.004 : kNorth + 2.0, 1e-6);
        EXPECT_NEAR(nee.Elevation(), r.useGPS ? 80.0 : 81.0, 1e-6);
        if (r.useGPS) {
            // Stored as a WGS-84 position with the vector's quality as the height's.
            EXPECT_FALSE(mean.GridIsPrimary);
            EXPECT_EQ(mean.QualityTriple.HeightItem.Quality, r.vector);
        }
    }
}

TEST_F(Averaging, AWorseClassTakesNoPartWhateverItsQuality)
{
    // The third shot must be left out before the first mean, not rejected later as an outlier:
    // with it, that mean would lie about 1 m north. The other two deviate by 0.01 from theirs and
    // stay.
    std::vector<tDerivation> ds = {Shot(kNorth, kEast, 10.0, qControl, 0), Shot(kNorth + 0.02, kEast, 10.02, qControl, 0),
                                   Shot(kNorth + 3.0, kEast, 13.0, qNone, 2)};
    tDerivationAverager averager(&ds);
    const tRecomputeCoordinate& mean = averager.Average();
    EXPECT_EQ(Flags(ds), (std::vector<int>{110, 110, 0}));
    EXPECT_NEAR(mean.North, kNorth + 0.01, 1e-7);
    EXPECT_EQ(mean.QualityTriple.Horizontal.Quality, qControl);
}

TEST_F(Averaging, OnlyBacksightsGiveTheFirstWithAPositionUnchanged)
{
    // The first backsight has an elevation but no horizontal position and is passed over, so the
    // second is the one returned, with its own quality and source point.
    std::vector<tDerivation> ds = {Shot(kNull, kNull, 12.0), Shot(kNorth + 1, kEast + 2, 3.0, qBackup, 0, 4),
                                   Shot(kNorth, kEast, 5.0)};
    for (tDerivation& d : ds) d.isBacksight = 1;
    tDerivationAverager averager(&ds);
    const tRecomputeCoordinate& mean = averager.Average();
    EXPECT_EQ(Flags(ds), (std::vector<int>{0, 0, 0}));
    // Exact comparisons hold because the coordinate is taken over as it is, with no weighting; the
    // flags stay 0 although there is a result.
    EXPECT_EQ(mean.North, kNorth + 1);
    EXPECT_EQ(mean.East, kEast + 2);
    EXPECT_EQ(mean.ElevationValue, 3.0);
    EXPECT_EQ(mean.QualityTriple.Horizontal.Quality, qBackup);
    EXPECT_EQ(mean.QualityTriple.Horizontal.ViaPointID, 4);

    // A backsight beside another derivation takes no part.
    ds[2].isBacksight = 0;
    // A new averager over the same vector chooses the participants again: the third goes from 0 to
    // 110 and alone makes the mean.
    tDerivationAverager mixed(&ds);
    EXPECT_EQ(mixed.Average().North, kNorth);
    EXPECT_EQ(Flags(ds), (std::vector<int>{0, 0, 110}));
}

TEST_F(Averaging, WithoutTolerancesTheFirstMeanIsTheResult)
{
    tTolerances& t = Tolerances();
    t.SurveyEnabled = t.MapEnabled = t.UnknownEnabled = 0;
    // The mean is 0.3 north of kNorth, so the shots deviate by 0.3 and 0.6, far over the 0.03
    // still set; with the checks disabled all of them stay in.
    std::vector<tDerivation> ds = {Shot(kNorth, kEast, 10.0), Shot(kNorth + 0.9, kEast, 10.0), Shot(kNorth, kEast, 10.0)};
    tDerivationAverager averager(&ds);
    const tRecomputeCoordinate& mean = averager.Average();
    EXPECT_EQ(Flags(ds), (std::vector<int>{110, 110, 110}));
    EXPECT_NEAR(mean.North, kNorth + 0.3, 1e-7);
}

}  // namespace averager_test
