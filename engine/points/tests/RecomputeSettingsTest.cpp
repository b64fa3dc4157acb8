#include "RecomputeTestProject.h"
#include "engine/points/tRecompute.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/settings/tProjCfg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Recompute;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RecomputeSettings, TheTwelveKeysRoundTripThroughTheProjectFile)
{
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
    s.Tolerances.SurveyEnabled = 0;
    s.Tolerances.SurveyHorizontal = 0.0125;
    s.Tolerances.MapVertical = 1e308;
    tRecomputeSettings::Destruct();   // writes

    const std::string ini = ReadFile(project.Ini());
    EXPECT_NE(ini.find("[Recomputation]"), std::string::npos);
    EXPECT_NE(ini.find("Sea Level Correction=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Survey Tolerance Horizontal Value=0.012500000000"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Map Tolerance Vertical Value=<Null>"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Unknown Tolerance Vertical Value=15.000000000000"), std::string::npos) << ini;

    // A stored geoid quality counts only with a geoid model.
    ASSERT_EQ(tProjCfg::Put("Recomputation", "Geoid Quality", 3), 1);
    tRecomputeSettings& again = tRecomputeSettings::Settings();
    EXPECT_EQ(again.SeaLevelCorrection, 0);
    EXPECT_EQ(again.AveragingAllowed, 1);
    EXPECT_EQ(again.GeoidQuality, qCheck);
    EXPECT_EQ(again.Tolerances.SurveyHorizontal, 0.0125);
    EXPECT_TRUE(IsNullDouble(again.Tolerances.GetSurveyHorizontal()));   // disabled class
    EXPECT_TRUE(IsNullDouble(again.Tolerances.MapVertical));
    EXPECT_EQ(again.Tolerances.Enabled(), 1);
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
    const tCoordinateQuality a{qNormal, qControl, qCheck}, b{qBackup, qNone, qNone};
    double h = -1, e = -1, z = -1;
    t.GetTolerancesSquared(tolClasses, a, b, h, e, z);
    EXPECT_DOUBLE_EQ(h, 25.0);
    EXPECT_DOUBLE_EQ(e, 0.0025);
    EXPECT_DOUBLE_EQ(z, 225.0);
    t.GetTolerancesSquared(tolZero, a, b, h, e, z);
    EXPECT_EQ(h + e + z, 0.0);
    t.GetTolerancesSquared(tolMillimetre, a, b, h, e, z);
    EXPECT_EQ(h, 1e-6);
    h = e = z = -1;
    t.GetTolerancesSquared(static_cast<tToleranceType>(9), a, b, h, e, z);
    EXPECT_EQ(h, -1);   // untouched

    tTolerances mapOff = t;
    mapOff.MapEnabled = 0;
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

TEST(RecomputeBlocker, GuardsCountOnceEachAndNest)
{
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
        EXPECT_FALSE(tRecomputeBlocker::Blocked());
    }
    EXPECT_FALSE(tRecomputeBlocker::Blocked());
}

}  // namespace
