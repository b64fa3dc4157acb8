/*
 * Checks that the recompute settings survive a trip through the project file, that the project's
 * coordinate system can override a stored geoid quality, how point qualities select squared
 * tolerances, and how recompute guards count. The settings are one shared object: Settings() hands
 * it out, and Destruct() writes it to the project file and ends it, so a test changes the file or
 * the projection between the two calls and then asks again.
 */
#include "testing/RecomputeTestProject.h"
#include "engine/points/tRecompute.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/settings/tProjCfg.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Recompute;

namespace {

// A file that cannot be opened gives an empty text, so the find() checks on it fail instead of the
// read stopping the test.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RecomputeSettings, TheTwelveKeysRoundTripThroughTheProjectFile)
{
    // The project must exist before the first Settings() call, since the values and the file they
    // are written to belong to it.
    RecomputeTestProject project;
    tRecomputeSettings& s = tRecomputeSettings::Settings();
    EXPECT_EQ(s.SeaLevelCorrection, 1);
    EXPECT_EQ(s.AveragingAllowed, 0);
    EXPECT_EQ(s.GeoidQuality, qCheck);   // no geoid model in the test system
    EXPECT_EQ(s.Tolerances.GetSurveyHorizontal(), 0.03);
    EXPECT_EQ(s.Tolerances.GetSurveyVertical(), 0.05);
    EXPECT_EQ(s.Tolerances.GetMapHorizontal(), 5.0);
    EXPECT_EQ(s.Tolerances.GetMapVertical(), 10.0);
    EXPECT_EQ(s.Tolerances.GetUnknownHorizontal(), 10.0);
    EXPECT_EQ(s.Tolerances.GetUnknownVertical(), 15.0);

    s.SeaLevelCorrection = 0;
    s.AveragingAllowed = 1;
    // Switching the class off does not discard its numbers: 0.0125 is still written and read back,
    // and only the getter hides it.
    s.Tolerances.SurveyEnabled = 0;
    s.Tolerances.SurveyHorizontal = 0.0125;
    // 1e308 is the null double, which the file holds as the text <Null> and not as a number.
    s.Tolerances.MapVertical = 1e308;
    tRecomputeSettings::Destruct();   // writes

    const std::string ini = ReadFile(project.Ini());
    EXPECT_NE(ini.find("[Recomputation]"), std::string::npos);
    EXPECT_NE(ini.find("Sea Level Correction=0"), std::string::npos) << ini;
    // Doubles are written with twelve decimals, so 0.0125 appears as 0.012500000000.
    EXPECT_NE(ini.find("Survey Tolerance Horizontal Value=0.012500000000"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Map Tolerance Vertical Value=<Null>"), std::string::npos) << ini;
    // A value the test never changed is written too, so the file holds the defaults in effect and
    // not just the edits.
    EXPECT_NE(ini.find("Unknown Tolerance Vertical Value=15.000000000000"), std::string::npos) << ini;

    // A stored geoid quality counts only with a geoid model.
    ASSERT_EQ(tProjCfg::Put("Recomputation", "Geoid Quality", 3), 1);
    // Fetched anew, because Destruct() ended the object s referred to. The quality of 3 was put in
    // the file after that write, which would otherwise have replaced it.
    tRecomputeSettings& again = tRecomputeSettings::Settings();
    EXPECT_EQ(again.SeaLevelCorrection, 0);
    EXPECT_EQ(again.AveragingAllowed, 1);
    EXPECT_EQ(again.GeoidQuality, qCheck);
    EXPECT_EQ(again.Tolerances.SurveyHorizontal, 0.0125);
    EXPECT_TRUE(IsNullDouble(again.Tolerances.GetSurveyHorizontal()));   // disabled class
    EXPECT_TRUE(IsNullDouble(again.Tolerances.MapVertical));
    // One disabled class is not enough to turn tolerances off as a whole; the map and unknown
    // classes are still on.
    EXPECT_EQ(again.Tolerances.Enabled(), 1);
}

// The project's system decides whether a stored geoid quality counts: only with a geoid model and
// without a vertical site adjustment, which makes it 2.
TEST(RecomputeSettings, TheGeoidModelAndAVerticalAdjustmentOverrideTheStoredGeoidQuality)
{
    RecomputeTestProject project;
    // Radians per degree: the central meridian of 15 degrees is passed as about 0.2618.
    constexpr double kDeg = 0.017453292519943295;
    tTolvarGeoParameters p;
    p.CoordinateSystemName("UTM");
    p.ZoneName("33 North");
    p.DatumName("WGS 1984");
    p.EllipsoidName("WGS 1984");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmMolodensky);
    p.DatumTranslationX(0.0);
    p.DatumTranslationY(0.0);
    p.DatumTranslationZ(0.0);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(15.0 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    // A constant separation is enough to count as a geoid model.
    p.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
    p.GeoidConstantSeparation(42.0);

    // The last two rows differ only in the geoid model and both expect 2, so the vertical
    // adjustment decides first and the model matters only without one.
    struct Case {
        const char* what;
        bool geoidModel;
        bool verticalAdjustment;
        tQuality expected;
    } cases[] = {
        {"a geoid model: the stored value", true, false, static_cast<tQuality>(3)},
        {"no geoid model", false, false, qCheck},
        {"a geoid model and a vertical adjustment", true, true, static_cast<tQuality>(2)},
        {"no geoid model but a vertical adjustment", false, true, static_cast<tQuality>(2)},
    };
    ASSERT_EQ(tProjCfg::Put("Recomputation", "Geoid Quality", 3), 1);
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    for (const Case& c : cases) {
        // Each case edits its own copy, so a geoid method or site adjustment from one case does
        // not leak into the next.
        tTolvarGeoParameters q = p;
        if (!c.geoidModel) q.GeoidMethodID(tTolvarGeoParameters::gmNone);
        if (c.verticalAdjustment) {
            tTolvarSiteAdjustmentParameters site;
            site.HeightOriginNorthing(5000000.0);
            site.HeightOriginEasting(500000.0);
            // A plain shift of 0.35 with no slope already makes the adjustment a vertical one.
            site.HeightHeightAboveOrigin(0.35);
            site.HeightUnitSlopeNorth(0.0);
            site.HeightUnitSlopeEast(0.0);
            q.SiteAdjustmentParameters(site);
        }
        tTolvarWorldTransformer system;
        ASSERT_EQ(system.Create(q), 1) << c.what;
        client->SetProjection(&system, 0, true);
        // Confirms that the client took over the new system; otherwise the quality below would be
        // judged against the previous case's projection.
        ASSERT_EQ(client->TheProjection()->GeoParameters().GeoidMethodID(), q.GeoidMethodID()) << c.what;
        // Settings held from before would carry a quality worked out under another projection, so
        // they go before the next read.
        tRecomputeSettings::Destruct();
        EXPECT_EQ(tRecomputeSettings::Settings().GeoidQuality, c.expected) << c.what;
        // This write has to come before the put below. After the case without a geoid model, for
        // example, it leaves qCheck in the file in place of 3.
        tRecomputeSettings::Destruct();
        // Writing keeps the effective value; put the stored one back for the next case.
        ASSERT_EQ(tProjCfg::Put("Recomputation", "Geoid Quality", 3), 1);
    }
}

TEST(RecomputeSettings, SquaredTolerancesFollowTheWorseQualityOfEachComponent)
{
    tTolerances t;
    t.SurveyEnabled = t.MapEnabled = t.UnknownEnabled = 1;
    t.SurveyHorizontal = 0.03;
    t.SurveyVertical = 0.05;
    t.MapHorizontal = 5.0;
    t.MapVertical = 10.0;
    t.UnknownHorizontal = 10.0;
    t.UnknownVertical = 15.0;
    // The components are horizontal, elevation and height. qNormal with qBackup takes the map
    // class, 5.0 squared = 25. qNone does not count as the worse one: qControl with qNone stays in
    // the survey class, 0.05 squared = 0.0025, and qCheck with qNone in the unknown class, 15
    // squared = 225.
    const tCoordinateQuality a{qNormal, qControl, qCheck}, b{qBackup, qNone, qNone};
    // No squared tolerance can be negative, so a -1 left over shows an output that was not set.
    double h = -1, e = -1, z = -1;
    t.GetTolerancesSquared(tolClasses, a, b, h, e, z);
    EXPECT_DOUBLE_EQ(h, 25.0);
    EXPECT_DOUBLE_EQ(e, 0.0025);
    EXPECT_DOUBLE_EQ(z, 225.0);
    t.GetTolerancesSquared(tolZero, a, b, h, e, z);
    EXPECT_EQ(h + e + z, 0.0);
    // One millimetre is 0.001, squared 1e-6.
    t.GetTolerancesSquared(tolMillimetre, a, b, h, e, z);
    EXPECT_EQ(h, 1e-6);
    // Reseeded, because the calls above have overwritten the outputs.
    h = e = z = -1;
    // 9 is no known tolerance type, and the call then leaves its outputs alone.
    t.GetTolerancesSquared(static_cast<tToleranceType>(9), a, b, h, e, z);
    EXPECT_EQ(h, -1);   // untouched

    tTolerances mapOff = t;
    mapOff.MapEnabled = 0;
    // The horizontal pair still selects the map class; being disabled, it gives null and not zero
    // or another class's tolerance.
    mapOff.GetTolerancesSquared(tolClasses, a, b, h, e, z);
    EXPECT_TRUE(IsNullDouble(h));
    const tCoordinateQuality odd{static_cast<tQuality>(-1), qNone, qNone};
    t.GetTolerancesSquared(tolClasses, odd, odd, h, e, z);
    EXPECT_TRUE(IsNullDouble(h));   // no class for a negative code

    tTolerances other = mapOff;
    other.MapHorizontal = 6.0;   // differs only in a disabled class
    EXPECT_TRUE(other != mapOff);
    EXPECT_FALSE(mapOff != mapOff);
}

// Blocking is a count shared by all guards, to which one guard adds at most one. Here idle starts
// twice and counts once, second makes it two, idle stops twice and takes away one, and second's
// stop brings it to zero.
TEST(RecomputeBlocker, GuardsCountOnceEachAndNest)
{
    // The count outlives a test, so a guard left over from elsewhere would spoil each check below.
    ASSERT_FALSE(tRecomputeBlocker::Blocked());
    {
        tRecomputeBlocker idle(false);
        EXPECT_FALSE(tRecomputeBlocker::Blocked());
        idle.StartBlocking();
        idle.StartBlocking();
        EXPECT_TRUE(tRecomputeBlocker::Blocked());
        {
            tRecomputeBlocker second;
            idle.StopBlocking();
            idle.StopBlocking();
            EXPECT_TRUE(tRecomputeBlocker::Blocked());   // the second still blocks
            second.StopBlocking();
            EXPECT_FALSE(tRecomputeBlocker::Blocked());
        }
        // The destructor of second has run by now; having already stopped, it must not take its
        // share away again.
        EXPECT_FALSE(tRecomputeBlocker::Blocked());
    }
    EXPECT_FALSE(tRecomputeBlocker::Blocked());
}

}  // namespace
