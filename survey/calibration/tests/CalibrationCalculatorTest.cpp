// The calibration calculator on a synthetic site whose control coordinates PROJ's cct made from
// WGS-84 positions (Helmert onto Bessel, transverse Mercator, then a plane similarity and an
// inclined height plane), the local earth-centred positions against GeographicLib's CartConvert,
// and the settings, origin and residual rules.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "survey/calibration/tCalibrationCalculator.h"
#include "CalibrationTestSite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace calibration_calculator_test {

using namespace calibration_site;

class CalibrationCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        transformer_.Create(Source());
        project.Master().SetProjection(&transformer_, -1, false);
    }

    tCalibrationPointEntries Pairs(const Helmert& h, const SiteAdjustment& s, std::int32_t use = 3,
                                   bool small = false)
    {
        return SitePairs(h, s, use, small);
    }

    PointsTestProject project;
    tTolvarWorldTransformer transformer_;
};

} // namespace calibration_calculator_test

using calibration_calculator_test::CalibrationCalculatorTest;
using calibration_site::kArcSecond;

TEST_F(CalibrationCalculatorTest, SevenParametersEqualTheHelmertAndLocalPositionsCartConvert)
{
    using namespace calibration_calculator_test;
    tCalibrationCalculator calculator;
    ASSERT_EQ(calculator.Initialise(Pairs(kSite, kNoAdjustment), Source()), 1);

    // The local earth-centred positions against CartConvert on Bessel.
    std::string input;
    for (const auto& item : calculator.Items()) {
        char line[128];
        std::snprintf(line, sizeof line, "%.12f %.12f %.6f\\n", item.local.Latitude() / kDeg,
                      item.local.Longitude() / kDeg, item.local.Height());
        input += line;
    }
    char command[128];
    std::snprintf(command, sizeof command, "CartConvert -p 6 -e %.3f 1/%.7f", kBesselA, kBesselRF);
    const auto cartesian = Shell(command, input);
    ASSERT_EQ(cartesian.size(), calculator.Items().size());
    for (size_t i = 0; i < cartesian.size(); ++i) {
        EXPECT_NEAR(calculator.Items()[i].localECEF.X(), cartesian[i][0], 1e-4) << i;
        EXPECT_NEAR(calculator.Items()[i].localECEF.Y(), cartesian[i][1], 1e-4) << i;
        EXPECT_NEAR(calculator.Items()[i].localECEF.Z(), cartesian[i][2], 1e-4) << i;
    }

    tSiteTransformationParameters seven;
    std::int32_t converged = -1;
    ASSERT_EQ(calculator.SolveSevenParameters(seven, converged), 1);
    EXPECT_EQ(converged, 1);
    EXPECT_NEAR(seven.TranslationX(), kSite.tx, 1e-3);
    EXPECT_NEAR(seven.TranslationY(), kSite.ty, 1e-3);
    EXPECT_NEAR(seven.TranslationZ(), kSite.tz, 1e-3);
    EXPECT_NEAR(seven.RotationX(), kSite.rx * kArcSecond, 0.001 * kArcSecond);
    EXPECT_NEAR(seven.RotationY(), kSite.ry * kArcSecond, 0.001 * kArcSecond);
    EXPECT_NEAR(seven.RotationZ(), kSite.rz * kArcSecond, 0.001 * kArcSecond);
    EXPECT_NEAR((seven.ScaleFactor() - 1) * 1e6, kSite.ppm, 0.001);

    // Applied as method 4, the stored datum is the reverse set; the grid positions of the GPS
    // points are then the control coordinates.
    calculator.ApplyDatumTransformation(tTolvarGeoParameters::dmSevenParameter, seven);
    std::int32_t flags[4];
    const tTolvarGeoParameters* changed = calculator.ChangedParameters(flags[0], flags[1], flags[2], flags[3]);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1] + flags[2] + flags[3], 0);
    EXPECT_EQ(changed->DatumMethodID(), tTolvarGeoParameters::dmSevenParameter);
    EXPECT_NEAR(changed->DatumTranslationX(), 582.0, 0.1) << "the reverse of the solution";
    double maxH = 0, maxV = 0, max3 = 0;
    calculator.ComputeResiduals(maxH, maxV, max3);
    EXPECT_LT(maxH, 1e-3);
    EXPECT_LT(maxV, 1e-3);
    EXPECT_LT(max3, 1e-3);
}

TEST_F(CalibrationCalculatorTest, ThreeParametersRecoverTheTranslations)
{
    using namespace calibration_calculator_test;
    tCalibrationCalculator calculator;
    ASSERT_EQ(calculator.Initialise(Pairs(kShiftOnly, kNoAdjustment), Source()), 1);
    tSiteTransformationParameters three;
    std::int32_t converged = -1;
    ASSERT_EQ(calculator.SolveThreeParameters(three, converged), 1);
    EXPECT_EQ(converged, 1);
    EXPECT_NEAR(three.TranslationX(), kShiftOnly.tx, 1e-3);
    EXPECT_NEAR(three.TranslationY(), kShiftOnly.ty, 1e-3);
    EXPECT_NEAR(three.TranslationZ(), kShiftOnly.tz, 1e-3);
    EXPECT_EQ(three.RotationX(), 0);
    EXPECT_EQ(three.ScaleFactor(), 1);
    calculator.ApplyDatumTransformation(tTolvarGeoParameters::dmMolodensky, three);
    std::int32_t flags[4];
    const tTolvarGeoParameters* changed = calculator.ChangedParameters(flags[0], flags[1], flags[2], flags[3]);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->DatumTranslationX(), -three.TranslationX());
    EXPECT_EQ(changed->DatumTranslationZ(), -three.TranslationZ());
    EXPECT_EQ(changed->DatumScaleFactor(), 1);
    EXPECT_EQ(changed->DatumRotationY(), 0);
}

TEST_F(CalibrationCalculatorTest, DatumHorizontalAndVerticalLeaveEveryResidualBelowAMillimetre)
{
    using namespace calibration_calculator_test;
    tCalibrationCalculator calculator;
    ASSERT_EQ(calculator.Initialise(Pairs(kSite, kAdjustment), Source()), 1);
    tSiteTransformationParameters seven;
    std::int32_t converged = 0;
    ASSERT_EQ(calculator.SolveSevenParameters(seven, converged), 1);
    calculator.ApplyDatumTransformation(tTolvarGeoParameters::dmSevenParameter, seven);
    double maxH = 0, maxV = 0, max3 = 0;

    // With the datum solved from the unadjusted grid, the site adjustment takes up the rest.
    tCalibrationCalculator exact;
    ASSERT_EQ(exact.Initialise(Pairs(kSite, kAdjustment), Source()), 1);
    tCalibrationCalculator datumOnly;
    ASSERT_EQ(datumOnly.Initialise(Pairs(kSite, kNoAdjustment), Source()), 1);
    ASSERT_EQ(datumOnly.SolveSevenParameters(seven, converged), 1);
    exact.ApplyDatumTransformation(tTolvarGeoParameters::dmSevenParameter, seven);
    tTolvarSiteAdjustmentParameters adjustment;
    std::int32_t horizontal = 0, vertical = 0;
    ASSERT_EQ(exact.ComputeSiteAdjustment(1, 1, 0, adjustment, 0, horizontal, vertical), 1);
    EXPECT_EQ(horizontal, 1);
    EXPECT_EQ(vertical, 1);
    exact.ApplySiteAdjustment(adjustment);
    exact.ComputeResiduals(maxH, maxV, max3);
    EXPECT_LT(maxH, 1e-3);
    EXPECT_LT(maxV, 1e-3);
    EXPECT_LT(max3, 1e-3);
    EXPECT_LT(exact.RMS3D(), 1e-3);
    EXPECT_NEAR(adjustment.PlaneRotationAboutOrigin(), kAdjustment.theta, 0.01 * kArcSecond);
    EXPECT_NEAR(adjustment.PlaneScaleFactor(), kAdjustment.scale, 1e-8);
    EXPECT_NEAR(adjustment.HeightUnitSlopeNorth(), kAdjustment.slopeN, 1e-9);
    EXPECT_NEAR(adjustment.HeightUnitSlopeEast(), kAdjustment.slopeE, 1e-9);
    // The height plane at its origin is the one cct applied there.
    const double atOrigin = kAdjustment.h0 + kAdjustment.slopeN * adjustment.HeightOriginNorthing() +
                            kAdjustment.slopeE * adjustment.HeightOriginEasting();
    EXPECT_NEAR(adjustment.HeightHeightAboveOrigin(), atOrigin, 1e-4);

    // On a site of a few kilometres the whole computation from the adjusted grid leaves every
    // residual below a millimetre: with seven parameters, and with three, where the site adjustment
    // takes the similarity and the height plane.
    for (const bool sevenParameters : {true, false}) {
        tCalibrationCalculator site;
        ASSERT_EQ(site.Initialise(Pairs(sevenParameters ? kSite : kShiftOnly, kAdjustment, 3, true), Source()), 1);
        std::int32_t datumConverged = 0;
        if (sevenParameters) {
            ASSERT_EQ(site.SolveSevenParameters(seven, datumConverged), 1);
            site.ApplyDatumTransformation(tTolvarGeoParameters::dmSevenParameter, seven);
        } else {
            ASSERT_EQ(site.SolveThreeParameters(seven, datumConverged), 1);
            site.ApplyDatumTransformation(tTolvarGeoParameters::dmMolodensky, seven);
        }
        tTolvarSiteAdjustmentParameters second;
        ASSERT_EQ(site.ComputeSiteAdjustment(1, 1, 0, second, 0, horizontal, vertical), 1);
        site.ApplySiteAdjustment(second);
        site.ComputeResiduals(maxH, maxV, max3);
        EXPECT_LT(max3, 1e-3) << (sevenParameters ? "seven" : "three");
        if (!sevenParameters)
            EXPECT_NEAR(second.PlaneRotationAboutOrigin(), kAdjustment.theta, 0.1 * kArcSecond)
                << "three parameters leave the rotation to the site adjustment";
    }
}

TEST_F(CalibrationCalculatorTest, DatumSolutionsNeedUsablePairs)
{
    using namespace calibration_calculator_test;
    const tCalibrationPointEntries all = Pairs(kSite, kNoAdjustment);
    tSiteTransformationParameters result;
    result.TranslationX(123);
    struct Case {
        const char* name;
        std::vector<size_t> pairs;
        std::vector<std::int32_t> uses;
        bool nullFirstWGS;
        int seven, three;
    };
    const Case cases[] = {
        {"horizontal and vertical pairs only", {0, 1, 2}, {1, 2, 2}, false, 0, 0},
        {"one pair: a translation", {0}, {3}, false, 1, 1},
        {"two pairs leave a rotation undetermined", {0, 1}, {3, 3}, false, 0, 1},
        {"three pairs on two spots", {0, 1, 1}, {3, 3, 3}, false, 0, 1},
        {"a pair without its WGS-84 position is left out", {0, 1, 2, 3}, {3, 3, 3, 3}, true, 1, 1},
        {"with it left out only two pairs remain", {0, 1, 2}, {3, 3, 3}, true, 0, 1},
        {"the only pair lacks its WGS-84 position", {0}, {3}, true, 0, 0},
    };
    for (const Case& c : cases) {
        tCalibrationPointEntries pairs;
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            pairs.push_back(all[c.pairs[i]]);
            pairs.back().use = c.uses[i];
        }
        if (c.nullFirstWGS) pairs[0].latitude = kNullDouble;
        tCalibrationCalculator calculator;
        ASSERT_EQ(calculator.Initialise(pairs, Source()), 1) << c.name;
        tSiteTransformationParameters seven = result, three = result;
        std::int32_t convergedSeven = 7, convergedThree = 7;
        EXPECT_EQ(calculator.SolveSevenParameters(seven, convergedSeven), c.seven) << c.name;
        EXPECT_EQ(calculator.SolveThreeParameters(three, convergedThree), c.three) << c.name;
        if (!c.seven) EXPECT_EQ(seven.TranslationX(), 123) << c.name << ": untouched";
        if (c.pairs.size() == 1 && c.seven) {
            EXPECT_EQ(convergedSeven, 7) << "a single pair leaves the flag as it was";
            const auto& item = calculator.Items()[0];
            EXPECT_EQ(seven.TranslationX(), item.localECEF.X() - item.wgsECEF.X());
            EXPECT_EQ(seven.RotationZ(), 0);
            EXPECT_EQ(seven.ScaleFactor(), 1);
        }
        if (c.nullFirstWGS && c.three) {
            // The pair at the Earth's centre would have pulled the translations by thousands of km.
            EXPECT_NEAR(three.TranslationX(), kSite.tx, 50) << c.name;
        }
    }
}

TEST_F(CalibrationCalculatorTest, SettingsOriginAndResidualMargins)
{
    using namespace calibration_calculator_test;
    struct Setting {
        const char* error;
        long iterations;
        double wantError;
        std::int32_t wantIterations;
    };
    const Setting settings[] = {
        {"abc", 4, 0.1, 10},   {"0.00005", 5001, 0.1, 10}, {"12", 5, 0.1, 5},
        {"0.0001", 5000, 0.0001, 5000}, {"10", 10, 10, 10}, {"", 7, 0.1, 7},
        {nullptr, 0, 0.1, 10},
    };
    const bool initialise = tAppConfig::Registry() == nullptr;
    if (initialise) tAppConfig::Initialise();
    for (const Setting& s : settings) {
        tAppConfig::DeleteValue("Calibration", "Maximum Error");
        tAppConfig::DeleteValue("Calibration", "Maximum Iteration Count");
        if (s.error) {
            tAppConfig::Put("Calibration", "Maximum Error", s.error);
            tAppConfig::Put("Calibration", "Maximum Iteration Count", s.iterations);
        }
        const tCalibrationCalculator calculator;
        EXPECT_EQ(calculator.MaximumError(), s.wantError) << (s.error ? s.error : "missing");
        EXPECT_EQ(calculator.MaximumIterationCount(), s.wantIterations) << (s.error ? s.error : "missing");
    }
    tAppConfig::DeleteValue("Calibration", "Maximum Error");
    tAppConfig::DeleteValue("Calibration", "Maximum Iteration Count");
    if (initialise) tAppConfig::Shutdown();

    // Nothing applied: no changed parameters.
    tCalibrationPointEntries pairs = Pairs(kSite, kNoAdjustment);
    pairs[0].use = 0;
    pairs[1].use = 1;
    tCalibrationCalculator calculator;
    ASSERT_EQ(calculator.Initialise(pairs, Source()), 1);
    std::int32_t flags[4] = {9, 9, 9, 9};
    EXPECT_EQ(calculator.ChangedParameters(flags[0], flags[1], flags[2], flags[3]), nullptr);
    EXPECT_EQ(flags[0] + flags[1] + flags[2] + flags[3], 0);

    // The origin: the first pair of use 2 or 3, moved to grid 0, 0.
    ASSERT_EQ(calculator.FindProjectionOrigin(), 1);
    EXPECT_EQ(calculator.OriginIndex(), 2);
    const tNEE before = calculator.Items()[2].control;
    const tNEE other = calculator.Items()[3].control;
    calculator.UpdateProjectionOrigin();
    ASSERT_NE(calculator.ChangedParameters(flags[0], flags[1], flags[2], flags[3]), nullptr);
    EXPECT_EQ(flags[3], 1);
    const tTolvarGeoParameters& moved = *calculator.Parameters();
    EXPECT_EQ(moved.ProjectionFalseNorthing(), before.North() + calculator.FirstZoneValue());
    EXPECT_EQ(moved.ProjectionFalseEasting(), before.East() + calculator.SecondZoneValue());
    EXPECT_EQ(moved.ProjectionCentralLatitude(), pairs[2].latitude);
    EXPECT_EQ(calculator.Items()[2].control.North(), 0);
    EXPECT_EQ(calculator.Items()[2].control.East(), 0);
    EXPECT_EQ(calculator.Items()[3].control.North(), other.North() - before.North());

    tCalibrationCalculator none;
    tCalibrationPointEntries vertical = Pairs(kSite, kNoAdjustment, 1);
    ASSERT_EQ(none.Initialise(vertical, Source()), 1);
    EXPECT_EQ(none.FindProjectionOrigin(), 0);
    EXPECT_EQ(none.OriginIndex(), -1);

    // Residual maxima: a later residual wins only by more than 0.0001. Offsets of the control
    // northings of the pairs (metres); use 1 gives a 3D residual equal to the vertical one, use 2
    // to the horizontal one, use 0 none.
    // The control coordinates are the GPS points' grid positions on the project's system, moved.
    tCalibrationPointEntries offset = Pairs(kNone, kNoAdjustment);
    {
        tCalibrationCalculator grid;
        ASSERT_EQ(grid.Initialise(offset, Source()), 1);
        ASSERT_EQ(grid.ComputeGridPositions(), 1);
        for (size_t i = 0; i < offset.size(); ++i) {
            offset[i].northing = grid.Items()[i].gpsGrid.North();
            offset[i].easting = grid.Items()[i].gpsGrid.East();
            offset[i].elevation = grid.Items()[i].gpsGrid.Elevation();
        }
    }
    const double shifts[] = {0.0100, 0.01005, 0.0, 0.0102, 0.0, 0.0};
    for (size_t i = 0; i < offset.size(); ++i) offset[i].northing += shifts[i];
    offset[4].use = 1;
    offset[4].elevation += 0.004;
    offset[5].use = 0;
    offset[2].use = 2;
    tCalibrationCalculator residuals;
    ASSERT_EQ(residuals.Initialise(offset, Source()), 1);
    ASSERT_EQ(residuals.ComputeGridPositions(), 1);
    double maxH = 0, maxV = 0, max3 = 0;
    residuals.ComputeResiduals(maxH, maxV, max3);
    EXPECT_NEAR(maxH, 0.0102, 1e-6);
    EXPECT_EQ(residuals.MaxHorizontalIndex(), 3);
    EXPECT_NEAR(residuals.Items()[1].horizontalResidual, 0.01005, 1e-6);
    EXPECT_NEAR(residuals.Items()[4].residual3D, 0.004, 1e-6);
    EXPECT_EQ(residuals.Items()[4].residual3D, residuals.Items()[4].verticalResidual);
    EXPECT_EQ(residuals.Items()[2].residual3D, residuals.Items()[2].horizontalResidual);
    EXPECT_EQ(residuals.Items()[5].residual3D, kNullDouble);
    EXPECT_EQ(residuals.Items()[5].horizontalResidual, kNullDouble);

    offset[3].northing -= 0.0102 - 0.01009;  // now within the margin of pair 0's 0.0100
    tCalibrationCalculator margin;
    ASSERT_EQ(margin.Initialise(offset, Source()), 1);
    margin.ComputeResiduals(maxH, maxV, max3);
    EXPECT_EQ(margin.MaxHorizontalIndex(), 0) << "the earlier pair stays the maximum";
    EXPECT_NEAR(maxH, 0.0100, 1e-6);
}
