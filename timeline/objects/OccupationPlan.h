#pragma once
// The records an occupation hands to the satellite planning library for its sky plot and DOP
// plot: the station's position, and the controls over the occupation's inner interval (times as
// 2 × GPS − UTC, 64-bit).
#include "components/nelvic/Nelvic.h"

#include <cstdint>

class CTimePlus;
struct a_point_t;

namespace occupation_plan {

// The planning library's time of an instant: the integer part of 2 × GetTime − GetUTCTime.
std::int64_t PlanTime(const CTimePlus& t);
// The process's local standard time as hours east of UTC, from the C run time's zone (TZ);
// daylight saving is never applied, so a plan's local axis does not move with the season.
float StandardZoneHours();
// The station's latitude, longitude (degrees) and height.
PliPosition Position(const a_point_t& station);
// The controls of a new plan over [start, stop]: the mask, the two times, the standard zone, the
// step max((stop − start) / 2400 in whole seconds, 0.1) and the trailing words 0, 1, 1.
PliControls OpenControls(float elevationMask, const CTimePlus& start, const CTimePlus& stop);
// An open plan's controls after the occupation changed: the mask, the times and the step
// max((stop − start) / 1200, 0.1); the zone and the trailing words stay as they are.
void UpdateControls(PliControls& controls, float elevationMask, const CTimePlus& start, const CTimePlus& stop);

} // namespace occupation_plan

struct tTimelineSeams;

// Fills the document's sky plot and DOP plot seam: the occupation's window shown again when it
// exists; else its plan opened when needed and the window made over (left, bottom, left + 800,
// bottom + 600) of the occupation in the main view, captioned with the station's short name.
void InstallOccupationPlots(tTimelineSeams& seams);
