#include "timeline/objects/OccupationPlan.h"

#include "components/ulvanta/Ulvanta.h"
#include "components/ulvanta/project/CTimePlus.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace occupation_plan {

std::int64_t PlanTime(const CTimePlus& t)
{
    return static_cast<std::int64_t>(std::trunc(2 * t.GetTime() - t.GetUTCTime().GetTime()));
}

float StandardZoneHours()
{
    tzset();
    // timezone: seconds west of UTC of the zone's standard time.
    return static_cast<float>(-static_cast<double>(timezone) / 3600.0);
}

PliPosition Position(const a_point_t& station) { return PliPosition{station.latitude, station.longitude, station.height}; }

namespace {

float Step(std::int64_t start, std::int64_t stop, std::int64_t parts)
{
    return std::max(static_cast<float>((stop - start) / parts), 0.1f);
}

} // namespace

PliControls OpenControls(float elevationMask, const CTimePlus& start, const CTimePlus& stop)
{
    PliControls c{};
    c.elevationMask = elevationMask;
    c.start = PlanTime(start);
    c.stop = PlanTime(stop);
    c.timeZone = StandardZoneHours();
    c.step = Step(c.start, c.stop, 2400);
    c.system = 0;
    c.showMask = 1;
    c.showLabels = 1;
    return c;
}

void UpdateControls(PliControls& controls, float elevationMask, const CTimePlus& start, const CTimePlus& stop)
{
    controls.elevationMask = elevationMask;
    controls.start = PlanTime(start);
    controls.stop = PlanTime(stop);
    controls.step = Step(controls.start, controls.stop, 1200);
}

} // namespace occupation_plan
