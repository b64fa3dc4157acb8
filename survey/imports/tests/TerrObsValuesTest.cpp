// The values of a terrestrial observation as the observation panel shows them, from rows of a
// project: the reference azimuth from the backsight, the distance correction, the components and
// the observation carried to the ground marks; and the survey library's entries that carry them.
#include "survey/imports/tests/ImportsTestSupport.h"

#include "framework/plan/tFileFilter.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordFinder.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/TempHeap.h"
#include "survey/imports/tOtherImportSeams.h"
#include "survey/imports/tTerrObsValues.h"
#include "survey/shell/tSurveySeams.h"

#include <cmath>
#include <cstring>

namespace terr_obs_values_test {

constexpr double N = 1e308;
constexpr double kPi = 3.14159265358979323846;

class TerrObsValuesTest : public imports_test::ProjectTest {
protected:
    void TearDown() override
    {
        tSurveySeams::Reset();
        ProjectTest::TearDown();
    }
    long Point(const char* name, double north, double east)
    {
        tRecordFinder finder;
        tZorPointTbl p{};
        finder.Initialise(p);
        std::strncpy(p.Name, name, sizeof p.Name - 1);
        p.Northing = north;
        p.Easting = east;
        return tAccessTable(ttPoint).Append(&p);
    }
    long Setup(long point, double height, long backsight, double azimuth, double prism)
    {
        tTerrestrialSetupTbl s{};
        s.PointID = static_cast<std::int32_t>(point);
        s.StartTime = s.StopTime = N;
        s.InstrumentHeight = height;
        s.SetupDistance1 = s.SetupDistance2 = s.SetupAngle = N;
        s.BacksightPointID = static_cast<std::int32_t>(backsight);
        s.BacksightBearing = azimuth;
        s.SetupValue = prism;
        s.SetupType = backsight || azimuth != N ? 0 : 1;
        return tAccessTable(ttTerrestrialSetup).Append(&s);
    }
    struct Reading {
        double instrumentHeight = 1.5, targetHeight = 1.5;
        long backsight = 0;
        double storedAzimuth = N, prism = N;
        double horizontal = 0.25, zenith = kPi / 2, distance = 100.0;
    };
    long Observation(const Reading& r)
    {
        const long station = Point(("S" + std::to_string(++points_)).c_str(), 0, 0);
        const long target = Point(("T" + std::to_string(points_)).c_str(), 10, 10);
        tTerrestrialObservationTbl o{};
        o.TerrestrialSetupID = static_cast<std::int32_t>(Setup(station, r.instrumentHeight, r.backsight, r.storedAzimuth, N));
        o.TargetSetupID = static_cast<std::int32_t>(Setup(target, r.targetHeight, 0, N, r.prism));
        o.Time = N;
        o.HorizontalAngle = r.horizontal;
        o.VerticalAngle = r.zenith;
        o.Distance = r.distance;
        o.HorizontalAngleStdError = o.VerticalAngleStdError = o.DistanceStdError = N;
        o.ObservationValue1 = o.ObservationValue2 = o.ObservationValue3 = o.ObservationDistance = N;
        return tAccessTable(ttTerrestrialObservation).Append(&o);
    }
    int points_ = 0;
};

void Near(double actual, double expected, const std::string& what)
{
    if (expected == N)
        EXPECT_EQ(actual, N) << what;
    else
        EXPECT_NEAR(actual, expected, 1e-9) << what;
}

TEST_F(TerrObsValuesTest, ObservationsMeasuredReducedAndAtTheGround)
{
    const long located = Point("BS", 100, 100);        // π/4 from a station at the origin
    const long nowhere = Point("BS-", N, N);           // no location: no azimuth
    const double faceTwo = 3 * kPi / 2 - 0.1;
    struct Case {
        const char* what;
        Reading reading;
        double reference, slope;           // as loaded
        double horizontal, vertical;       // Reduced
        double height;                     // GroundComponents
        double groundZenith, groundSlope;  // AtGround
    } cases[] = {
        {"no backsight: a quarter turn", {}, kPi / 2, 100, 100, 0, 0, kPi / 2, 100},
        {"the stored azimuth into one turn", {.storedAzimuth = -kPi / 2}, 3 * kPi / 2, 100, 100, 0, 0, kPi / 2, 100},
        {"a backsight without location keeps the stored azimuth",
         {.backsight = nowhere, .storedAzimuth = 1.0}, 1.0, 100, 100, 0, 0, kPi / 2, 100},
        {"a located backsight replaces it", {.backsight = located, .storedAzimuth = 1.0}, kPi / 4, 100, 100, 0, 0,
         kPi / 2, 100},
        {"the distance correction", {.prism = 0.03}, kPi / 2, 100.03, 100.03, 0, 0, kPi / 2, 100.03},
        {"no target height", {.targetHeight = N}, kPi / 2, 100, 100, 0, N, N, N},
        {"no distance", {.prism = 0.03, .distance = N}, kPi / 2, N, N, N, N, N, N},
        {"heights raise the ground line",
         {.instrumentHeight = 1.6, .targetHeight = 1.2, .zenith = kPi / 3, .distance = 50},
         kPi / 2, 50, 50 * std::sin(kPi / 3), 25, 25.4, std::atan2(50 * std::sin(kPi / 3), 25.4),
         std::hypot(50 * std::sin(kPi / 3), 25.4)},
        // Face two: the horizontal component is negative, the ground zenith stays beyond π.
        {"face two", {.instrumentHeight = 1.6, .targetHeight = 1.2, .zenith = faceTwo, .distance = 50}, kPi / 2, 50,
         50 * std::sin(faceTwo), 50 * std::cos(faceTwo), 50 * std::cos(faceTwo) + 0.4,
         2 * kPi - std::acos((50 * std::cos(faceTwo) + 0.4) / std::hypot(50 * std::sin(faceTwo), 50 * std::cos(faceTwo) + 0.4)),
         std::hypot(50 * std::sin(faceTwo), 50 * std::cos(faceTwo) + 0.4)},
        // Just short of a whole turn at the ground: 0.
        {"a ground zenith of a whole turn is 0", {.zenith = 2 * kPi - 1e-10}, kPi / 2, 100, 100 * std::sin(-1e-10), 100,
         100, 0, 100},
    };
    for (const Case& c : cases) {
        const long id = Observation(c.reading);
        tTerrObsValues v;
        v.Load(id);
        Near(v.referenceAzimuth, c.reference, std::string(c.what) + ": reference");
        Near(v.instrumentHeight, c.reading.instrumentHeight, c.what);
        Near(v.targetHeight, c.reading.targetHeight, c.what);
        double h = 0, z = 0, s = 0;
        v.Observed(h, z, s);
        Near(h, c.reading.horizontal, c.what);
        Near(z, c.reading.zenith, c.what);
        Near(s, c.slope, std::string(c.what) + ": slope");
        double angle = 0, horizontal = 0, vertical = 0;
        v.Reduced(angle, horizontal, vertical);
        Near(angle, c.reference - c.reading.horizontal, std::string(c.what) + ": angle difference");
        Near(horizontal, c.horizontal, std::string(c.what) + ": horizontal");
        Near(vertical, c.vertical, std::string(c.what) + ": vertical");
        double height = 0;
        v.GroundComponents(angle, horizontal, height);
        Near(horizontal, c.horizontal, std::string(c.what) + ": ground horizontal");
        Near(height, c.height, std::string(c.what) + ": height difference");
        v.AtGround(h, z, s);
        Near(h, c.reading.horizontal, c.what);
        Near(z, c.groundZenith, std::string(c.what) + ": ground zenith");
        Near(s, c.groundSlope, std::string(c.what) + ": ground slope");
    }
    // An observation that is not there: nothing but the quarter turn.
    tTerrObsValues missing;
    missing.Load(987654);
    EXPECT_EQ(missing.slopeDistance, N);
    EXPECT_DOUBLE_EQ(missing.referenceAzimuth, kPi / 2);
}

TEST_F(TerrObsValuesTest, TheSurveyLibraryEntriesCarryTheValuesAndTheDatasheetFilter)
{
    const long id = Observation({.instrumentHeight = 1.7, .targetHeight = 1.2, .zenith = kPi / 2, .distance = 100});
    ASSERT_FALSE(tSurveySeams::Current().reduceTerrObs);
    InstallOtherImportSeams();
    ASSERT_TRUE(tSurveySeams::Current().reduceTerrObs);
    tSurveySeams::tTerrObsValues observed, ground;
    tSurveySeams::Current().reduceTerrObs(id, false, observed);
    tSurveySeams::Current().reduceTerrObs(id, true, ground);
    const double o[] = {0.25, kPi / 2, 100}, r[] = {kPi / 2 - 0.25, 100, 0};
    const double g[] = {0.25, std::atan2(100, 0.5), std::hypot(100, 0.5)}, gr[] = {kPi / 2 - 0.25, 100, 0.5};
    for (int i = 0; i < 3; ++i) {
        Near(observed.observed[i], o[i], "observed " + std::to_string(i));
        Near(observed.reduced[i], r[i], "reduced " + std::to_string(i));
        Near(ground.observed[i], g[i], "at ground " + std::to_string(i));
        Near(ground.reduced[i], gr[i], "ground components " + std::to_string(i));
    }
    ASSERT_TRUE(tSurveySeams::Current().importRow[5]);
    std::unique_ptr<tFileFilter> filter = tSurveySeams::Current().importRow[5]();
    EXPECT_EQ(filter->FilterName(0).str(), LoadStr(1596));
    EXPECT_EQ(static_cast<tFileImportFilter&>(*filter).GetSourceType(), stDatasheet);
}

} // namespace terr_obs_values_test
