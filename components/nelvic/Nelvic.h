#pragma once
// The satellite planning library: the plan of a station over a time range (where every healthy
// satellite of a broadcast almanac stands in the station's sky, epoch by epoch, and the dilution
// of precision that gives), and its sky plot and DOP plot windows.
//
// A plan is made from the position and controls records below and an almanac (one engine-form
// broadcast ephemeris per satellite). The plan keeps its own copy of the orbit parameters and
// computes positions with the baseline engine's pure Kepler function; it never touches the
// engine's ephemeris store or orbit cache, which belong to the engine's worker thread.
//
// Times. Every time handed to the library (the controls' start and stop, the sky plot's time) is
// a count of whole seconds T = 2 × G − U, where G is the instant in seconds since 1970 on the GPS
// scale and U the same instant in seconds since 1970 in UTC: T = G + (GPS − UTC). The library
// takes it back to GPS time by the engine's leap second table. The counts are 64-bit, so plans
// after 2038 keep their times.
//
// Azimuth and elevation are taken in the station's east-north-up frame (WGS-84 ellipsoid), in
// degrees, azimuth clockwise from north. A satellite whose health bits (bits 4 to 9 of the
// ephemeris status) are set is left out. The dilution of precision at an epoch comes from
// (GᵀG)⁻¹ over the satellites at or above the elevation mask (rows cos e sin a, cos e cos a,
// sin e, 1); with fewer than four such satellites the epoch has no DOP and the plot leaves a gap.
//
// Windows are headless windows of the platform (platform/win) on the calling thread; they draw
// themselves through platform/gdi when sent WM_PRINTCLIENT with a device context in wParam (the
// front end's paint, a picture or a print). Everything runs on the user-interface thread.
#include "baseline-engine/observations/ephcodec.h"
#include "platform/win/Messages.h"

#include <cstdint>

// A plan handle: 0 is no plan.
using PLIHANDLE = std::uint32_t;

// The station: latitude and longitude in degrees (north and east positive), ellipsoidal height
// in metres.
struct PliPosition {
    double latitude;
    double longitude;
    double height;
};

// The controls of a plan, in this order.
struct PliControls {
    float elevationMask;     // degrees
    std::int64_t start;      // 2 × GPS − UTC, whole seconds since 1970 (see above)
    std::int64_t stop;
    float timeZone;          // the local standard time's offset from UTC, hours east
    float step;              // seconds between the plan's epochs
    // The three trailing words (callers pass 0, 1, 1):
    std::int32_t system;     // the satellite systems planned: 0 GPS (the only one an almanac holds)
    std::int32_t showMask;   // 1: the sky plot draws the elevation mask as a dashed ring
    std::int32_t showLabels; // 1: the sky plot writes each satellite's name beside its position
};

// The almanac: one broadcast ephemeris per satellite (the caller's array, copied at opening).
struct PliAlmanac {
    const BroadcastEphemeris* records;
    int count;
};

// pli_OpenPlan's result codes (0 is success).
inline constexpr int PLI_OK = 0;
inline constexpr int PLI_BAD_ARGUMENT = 1;   // a null record or handle pointer, no almanac
inline constexpr int PLI_BAD_RANGE = 2;      // stop before start, a step of 0 or less, not a number
inline constexpr int PLI_TOO_MANY_EPOCHS = 3; // more than PLI_MAX_EPOCHS epochs
inline constexpr int PLI_BAD_POSITION = 4;   // latitude or longitude out of range
inline constexpr int PLI_BAD_TIME = 5;       // a time outside the GPS weeks the engine counts

// The largest plan (epochs from start to stop at the step).
inline constexpr long PLI_MAX_EPOCHS = 200000;

extern "C" {

// Makes a plan and computes it. flags: 0 (no options are defined). On success *handle is the new
// plan and the answer 0; any nonzero answer leaves *handle 0 and makes nothing.
int pli_OpenPlan(PLIHANDLE* handle, const PliAlmanac* almanac, const PliPosition* position, int flags,
                 const PliControls* controls);
// Nonzero when the handle is an open, computed plan.
int pli_IsInitialized(PLIHANDLE plan);
// The plan's own records, which the caller may rewrite; pli_UpdatePlotData then computes the plan
// again from them. Null for a handle that is not a plan.
PliPosition* pli_GetPlanPosition(PLIHANDLE plan);
PliControls* pli_GetPlanControls(PLIHANDLE plan);
// Computes the window's plan again from its records (recompute 0), or only redraws the window
// (recompute 1). 0 when done; nonzero for a window that is not a plot or records the plan refuses
// (then the plan keeps its last computed epochs).
int pli_UpdatePlotData(HWND window, int recompute);
// Opens the sky plot window of the plan: rings at 0, 30 and 60 degrees of elevation, the
// elevation mask, one track per satellite over the plan and each satellite's position at the given
// time (2 × GPS − UTC). tracks: 0 the tracks over the whole plan, 1 the tracks only up to the
// given time. parent is the owner (may be null); rect the window's screen rectangle. Null when
// the plan is not open.
HWND pli_SkyPlot(PLIHANDLE plan, HWND parent, const RECT* rect, const char* caption, std::int64_t time,
                 int tracks);
// Opens the DOP plot window of the plan. curves: 1 the satellite count, 2 PDOP, HDOP and VDOP,
// 3 both (with a legend). axis: 0 the time axis in local standard time (the controls' zone),
// 1 in GPS time. Null when the plan is not open or curves is not 1 to 3.
HWND pli_PlotSVDop(PLIHANDLE plan, int curves, int axis, HWND parent, const RECT* rect, const char* caption);
// Destroys a plot window of the library; nothing for any other window.
void pli_DestroyPlot(HWND window);
// Closes the plan; its plot windows still open are destroyed. 0, or nonzero for a handle that is
// not a plan.
int pli_ClosePlan(PLIHANDLE plan);

} // extern "C"

// ---- for tests, pictures and measurements
// A plan's epochs (0 for a handle that is not a plan) and an epoch's GPS time (seconds since
// 1970 on the GPS scale).
long pli_EpochCount(PLIHANDLE plan);
double pli_EpochTime(PLIHANDLE plan, long epoch);
// A satellite's azimuth and elevation (degrees) at an epoch: 0, or -1 when the plan has no healthy
// ephemeris of the satellite or the epoch is out of range.
int pli_SatelliteAt(PLIHANDLE plan, long epoch, int sv, double* azimuth, double* elevation);
// The epoch's GDOP, PDOP, HDOP and VDOP and the count of satellites at or above the mask: 0, or -1
// when fewer than four satellites are above the mask (dop is then not written) or the epoch is
// out of range.
int pli_DopAt(PLIHANDLE plan, long epoch, double dop[4], int* count);
// Azimuth and elevation (degrees) of an earth-fixed position (metres) seen from the station, in
// its east-north-up frame.
void pli_AzimuthElevation(const PliPosition& station, const double satellite[3], double* azimuth, double* elevation);
// The GPS time (seconds since 1970 on the GPS scale) of a time given as 2 × GPS − UTC.
double pli_GpsFromPlanTime(std::int64_t planTime);
// Closes every plan and window and forgets them.
void pli_ResetState();
