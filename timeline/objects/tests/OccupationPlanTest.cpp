// The records an occupation hands to the planning library: the step at opening and after an edit,
// times as 2 × GPS − UTC past 2038, the local standard time without daylight saving, and a plan
// opened from them over the GEONET station 0759.
#include "timeline/objects/OccupationPlan.h"

#include "components/nelvic/tests/NelvicFixture.h"
#include "components/ulvanta/Ulvanta.h"
#include "components/ulvanta/project/CTimePlus.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace occupation_plan_test {

const std::string kGnss = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss";
// 2005-04-02 00:00 GPS time, week 1316, 518400 s; GPS − UTC was 13 s.
const CTimePlus kStart(1316, 518400.0);

// Each interval goes through OpenControls and then UpdateControls on the same record, so the test
// shows both the new step and what an edit leaves alone.
TEST(OccupationPlanTest, StepIsTheIntervalOver2400AtOpeningAndOver1200AfterAnEdit)
{
    struct Case {
        double seconds;
        float opening, edited;
    };
    // The quotient is cut to whole seconds, and a result of 0 becomes 0.1. For 3599 s, 3599/2400 =
    // 1.49 gives 1 and 3599/1200 = 2.99 gives 2; for 600 s, 0.25 and 0.5 both end at 0.1.
    const Case cases[] = {
        {3600, 1, 3}, {3599, 1, 2}, {86400, 36, 72}, {600, 0.1f, 0.1f}, {0, 0.1f, 0.1f},
    };
    for (const Case& c : cases) {
        const CTimePlus stop(kStart.GetTime() + c.seconds);
        PliControls controls = occupation_plan::OpenControls(10, kStart, stop);
        EXPECT_FLOAT_EQ(controls.step, c.opening) << c.seconds;
        // Both ends carry the same GPS − UTC offset, so it cancels and the plain interval remains.
        EXPECT_EQ(controls.stop - controls.start, static_cast<std::int64_t>(c.seconds));
        EXPECT_EQ(controls.system, 0);
        EXPECT_EQ(controls.showMask, 1);
        EXPECT_EQ(controls.showLabels, 1);
        // Values unlike those set at opening, so that an edit which reset the zone or the labels
        // would show up below.
        controls.timeZone = 4.5f;
        controls.showLabels = 0;
        occupation_plan::UpdateControls(controls, 15, kStart, stop);
        EXPECT_FLOAT_EQ(controls.step, c.edited) << c.seconds;
        EXPECT_FLOAT_EQ(controls.elevationMask, 15);
        EXPECT_FLOAT_EQ(controls.timeZone, 4.5f);
        EXPECT_EQ(controls.showLabels, 0);
    }
}

TEST(OccupationPlanTest, PlanTimesAreTwiceGpsLessUtcIn64Bits)
{
    // 315964800 is the GPS epoch, 1980-01-06, in Unix seconds. As UTC = GPS − 13 here, 2 × GPS −
    // UTC comes to GPS + 13.
    const std::int64_t gps2005 = 315964800LL + 1316LL * 604800 + 518400;
    EXPECT_EQ(occupation_plan::PlanTime(kStart), gps2005 + 13);
    // 2040-01-01 00:00:18 GPS, 18 s ahead of UTC: past the 32-bit seconds of 2038.
    const CTimePlus late(2208988800.0 + 18);
    EXPECT_EQ(occupation_plan::PlanTime(late), 2208988800LL + 36);
    EXPECT_GT(occupation_plan::PlanTime(late), static_cast<std::int64_t>(INT_MAX));
    const PliControls c = occupation_plan::OpenControls(10, late, CTimePlus(late.GetTime() + 3600));
    EXPECT_EQ(c.start, 2208988800LL + 36);
    EXPECT_EQ(c.stop, 2208988800LL + 36 + 3600);
}

TEST(OccupationPlanTest, TheLocalAxisUsesTheZonesStandardTime)
{
    struct Case {
        const char* zone;
        float hours;
    };
    // New York expects -5 even while daylight saving is in force, and Kolkata needs the half hour
    // kept as a fraction.
    const Case cases[] = {{"Asia/Tokyo", 9}, {"America/New_York", -5}, {"Asia/Kolkata", 5.5f},
                          {"Europe/Berlin", 1}, {"UTC", 0}};
    for (const Case& c : cases) {
        // No tzset() follows here, so StandardZoneHours() has to pick up the changed TZ on each
        // call.
        setenv("TZ", c.zone, 1);
        EXPECT_FLOAT_EQ(occupation_plan::StandardZoneHours(), c.hours) << c.zone;
    }
    // TZ belongs to the whole process, so later tests run in UTC whatever the table's last row is.
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(OccupationPlanTest, AnHourOfTheStationOpensAPlanAtOneSecond)
{
    // The library keeps state between calls, so the test clears it before and after use.
    pli_ResetState();
    const auto all = nelvic_fixture::ReadNavigation(kGnss + "/07590920.05n");
    const auto almanac = nelvic_fixture::Almanac(all, kStart.GetTime());
    const double xyz[3] = {-3976219.5082, 3382372.5671, 3652512.9849};
    const PliPosition geodetic = nelvic_fixture::Geodetic(xyz);
    a_point_t station{};
    station.latitude = geodetic.latitude;
    station.longitude = geodetic.longitude;
    station.height = geodetic.height;
    const PliPosition position = occupation_plan::Position(station);
    const PliControls controls = occupation_plan::OpenControls(10, kStart, CTimePlus(kStart.GetTime() + 3600));
    // This record only points into the vector, which must stay alive and unresized while the
    // record is in use.
    const PliAlmanac a{almanac.data(), static_cast<int>(almanac.size())};
    PLIHANDLE plan = 0;
    ASSERT_EQ(pli_OpenPlan(&plan, &a, &position, 0, &controls), 0);
    // 3600/2400 is cut to a 1 s step, and both ends count: 3600 + 1 epochs.
    EXPECT_EQ(pli_EpochCount(plan), 3601);
    // controls.start lies 13 s after kStart's GPS time, yet epoch 0 reads back as GPS time without
    // that offset.
    EXPECT_DOUBLE_EQ(pli_EpochTime(plan, 0), kStart.GetTime());
    // G03 stands at 103.9°/9.7° at the start, as rnx2rtkp sees it.
    double az = 0, el = 0;
    ASSERT_EQ(pli_SatelliteAt(plan, 0, 3, &az, &el), 0);
    // The reference has one decimal, so rounding alone can account for 0.05° of the tolerance.
    EXPECT_NEAR(az, 103.9, 0.06);
    EXPECT_NEAR(el, 9.7, 0.06);
    pli_ResetState();
}

} // namespace occupation_plan_test
