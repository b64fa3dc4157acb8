/*
 * Plans GPS satellite visibility for one station and draws the result as a sky plot and a DOP
 * plot. Opening a plan checks the records, turns the healthy ephemerides into orbits and fills
 * per-epoch arrays of angles, counts and DOP, which the query calls and the paint code then read.
 * Plans and plots live in one process-wide state: a plot names its plan by handle and looks it up
 * at every paint, while a window holds a bare pointer to its plot. A destroyed window therefore
 * only marks its plot as gone, and a later call removes it. Nothing here locks, so calls must stay
 * on one thread.
 */
#include "components/nelvic/Nelvic.h"

#include "baseline-engine/observations/orbitpri.h"
#include "engine/base/LeapSeconds.h"
#include "platform/gdi/CDC.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nelvic_impl {

constexpr std::int64_t kGpsEpochUnix = 315964800;   // 1980-01-06 00:00 in seconds since 1970
constexpr double kWeek = 604800.0;
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr UINT kPrintClient = 0x0318;                 // WM_PRINTCLIENT: draw into the DC in wParam

// One satellite's orbit in working units (as the engine converts its integer form).
struct Orbit {
    int sv = 0;
    std::int16_t week = 0;
    double toe = 0;
    double a = 0, e = 0, n = 0, m0 = 0, i0 = 0, idot = 0, omega = 0, omega0 = 0, omegaDot = 0;
    double cuc = 0, cus = 0, crc = 0, crs = 0, cic = 0, cis = 0;
};

// Scales the engine's angles from half-turns to radians: the rates and the cuc, cus, cic and cis
// corrections too, while crc and crs are lengths and pass unchanged. The mean motion divides by
// the cube of the semi-major axis, so sqrtA must be above zero; pli_OpenPlan drops records where
// it is not.
Orbit ToOrbit(const BroadcastEphemeris& b)
{
    Orbit o;
    o.sv = b.sv;
    o.week = b.week;
    o.toe = b.toe;
    o.a = b.sqrtA * b.sqrtA;
    o.e = b.e;
    o.n = std::sqrt(ORBIT_GM / (o.a * o.a * o.a)) + b.deltaN * ORBIT_PI;
    o.m0 = b.m0 * ORBIT_PI;
    o.i0 = b.i0 * ORBIT_PI;
    o.idot = b.idot * ORBIT_PI;
    o.omega = b.omega * ORBIT_PI;
    o.omega0 = b.omega0 * ORBIT_PI;
    o.omegaDot = b.omegaDot * ORBIT_PI;
    o.cuc = b.cuc * ORBIT_PI;
    o.cus = b.cus * ORBIT_PI;
    o.crc = b.crc;
    o.crs = b.crs;
    o.cic = b.cic * ORBIT_PI;
    o.cis = b.cis * ORBIT_PI;
    return o;
}

// Earth-centred WGS-84 coordinates of the station.
void StationEcef(const PliPosition& p, double xyz[3])
{
    // Closed form from latitude, longitude and height, where n is the ellipsoid's radius of
    // curvature in the prime vertical. Latitude 0, longitude 0 and height 0 give (6378137, 0, 0).
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    const double lat = p.latitude * kDegree, lon = p.longitude * kDegree;
    const double sl = std::sin(lat), cl = std::cos(lat);
    const double n = a / std::sqrt(1 - e2 * sl * sl);
    xyz[0] = (n + p.height) * cl * std::cos(lon);
    xyz[1] = (n + p.height) * cl * std::sin(lon);
    xyz[2] = (n * (1 - e2) + p.height) * sl;
}

// Week and seconds of week of a GPS time in seconds since 1970; false before the GPS epoch or
// after the last week a 16-bit week counts.
bool WeekSeconds(double gps, std::int16_t& week, double& seconds)
{
    const double since = gps - static_cast<double>(kGpsEpochUnix);
    // Written as a negated comparison so that a NaN time is refused as well. On either refusal
    // week and seconds keep the caller's values.
    if (!(since >= 0)) return false;
    const double w = std::floor(since / kWeek);
    if (w > 32767) return false;
    week = static_cast<std::int16_t>(w);
    // What is left after the whole weeks, from 0 up to but not including 604800: 1209605 seconds
    // after the epoch is week 2, second 5.
    seconds = since - w * kWeek;
    return true;
}

// Earth-fixed position in metres at a GPS time counted from 1970. It fails when the time has no
// 16-bit week or when the Kepler function reports an error, and callers then skip the satellite
// for that time.
bool SatellitePosition(const Orbit& o, double gps, double xyz[3])
{
    std::int16_t week = 0;
    double seconds = 0;
    if (!WeekSeconds(gps, week, seconds)) return false;
    return orbitpri_keplerian(o.week, o.toe, o.a, o.e, o.n, o.m0, o.i0, o.idot, o.omega, o.omega0, o.omegaDot, o.cuc,
                              o.cus, o.crc, o.crs, o.cic, o.cis, week, seconds, ORBIT_OMEGA_E, xyz, nullptr) == 0;
}

// The records can be rewritten by the caller at any moment, while the arrays describe the records
// as they stood at the last successful Compute. The arrays are sized from orbits, so orbits must
// not change without computing again.
struct Plan {
    PliPosition position{};
    PliControls controls{};
    std::vector<Orbit> orbits;
    // Computed: epoch times (GPS seconds since 1970), angles per epoch and orbit, DOP per epoch.
    std::vector<double> times;
    // Flat tables: epoch k and orbit j are at k * m + j, with m the number of orbits. With 10
    // orbits, epoch 2 of orbit 3 is entry 23.
    std::vector<double> azimuth, elevation;   // epochs × orbits
    // GDOP, PDOP, HDOP and VDOP in that order; a row has meaning only where hasDop is set, and is
    // zero elsewhere.
    std::vector<std::array<double, 4>> dop;
    std::vector<int> count;
    std::vector<char> hasDop;
    bool computed = false;
};

enum PlotKind { kSky = 1, kDop = 2 };

// Declared ahead because State owns plots before the class is defined.
class Plot;

// Owns all plans and plots. Both are held through unique_ptr, so their addresses stay put while
// the maps change: windows keep pointers to plots, and callers keep pointers to a plan's records.
struct State {
    std::map<PLIHANDLE, std::unique_ptr<Plan>> plans;
    std::map<HWND, std::unique_ptr<Plot>> plots;
    PLIHANDLE next = 1;
};

State& state()
{
    static State s;
    return s;
}

// Null for an unknown or closed handle, and for 0, which is never handed out.
Plan* FindPlan(PLIHANDLE h)
{
    auto it = state().plans.find(h);
    return it == state().plans.end() ? nullptr : it->second.get();
}

// Answers the code of the first rule broken, in the order position, range, epoch count, time.
// Compute relies on these checks to bound its array sizes and to avoid dividing by a zero step.
int CheckRecords(const PliPosition& p, const PliControls& c)
{
    if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || !std::isfinite(p.height) ||
        std::fabs(p.latitude) > 90 || std::fabs(p.longitude) > 360)
        return PLI_BAD_POSITION;
    // The negated test on step also catches NaN. A stop equal to start is allowed and gives one
    // epoch.
    if (!(c.step > 0) || !std::isfinite(c.step) || !std::isfinite(c.elevationMask) || c.stop < c.start)
        return PLI_BAD_RANGE;
    // Both ends count: a span of 3600 s at a step of 60 gives 61 epochs. The comparison is made in
    // double, before the number is ever cast to an integer.
    const double epochs = std::floor(static_cast<double>(c.stop - c.start) / c.step) + 1;
    if (epochs > static_cast<double>(PLI_MAX_EPOCHS)) return PLI_TOO_MANY_EPOCHS;
    std::int16_t w = 0;
    double s = 0;
    // Only success matters here; the week and seconds are thrown away.
    if (!WeekSeconds(pli_GpsFromPlanTime(c.start), w, s) || !WeekSeconds(pli_GpsFromPlanTime(c.stop), w, s))
        return PLI_BAD_TIME;
    return PLI_OK;
}

// The DOP of one epoch from the angles of the satellites above the mask; false below four.
bool Dop(const std::vector<std::pair<double, double>>& azel, double out[4])
{
    if (azel.size() < 4) return false;
    // One row per satellite: the east, north and up parts of its direction, then 1 for the
    // receiver clock.
    Eigen::MatrixXd g(static_cast<Eigen::Index>(azel.size()), 4);
    for (std::size_t k = 0; k < azel.size(); ++k) {
        const double az = azel[k].first * kDegree, el = azel[k].second * kDegree;
        const Eigen::Index r = static_cast<Eigen::Index>(k);
        g(r, 0) = std::cos(el) * std::sin(az);
        g(r, 1) = std::cos(el) * std::cos(az);
        g(r, 2) = std::sin(el);
        g(r, 3) = 1.0;
    }
    const Eigen::Matrix4d normal = g.transpose() * g;
    Eigen::FullPivLU<Eigen::Matrix4d> lu(normal);
    // Enough satellites can still have no solution. With four all at 30 degrees of elevation, the
    // up column is 0.5 in every row, half the clock column, so the matrix has rank 3 and no
    // inverse.
    if (!lu.isInvertible()) return false;
    const Eigen::Matrix4d q = lu.inverse();
    // The diagonal of the inverse holds the east, north, up and clock variances in that order, so
    // PDOP squared is HDOP squared plus VDOP squared.
    out[0] = std::sqrt(q(0, 0) + q(1, 1) + q(2, 2) + q(3, 3));
    out[1] = std::sqrt(q(0, 0) + q(1, 1) + q(2, 2));
    out[2] = std::sqrt(q(0, 0) + q(1, 1));
    out[3] = std::sqrt(q(2, 2));
    return true;
}

// Computes the plan from its records; false (the plan unchanged) when they are refused.
bool Compute(Plan& plan)
{
    if (CheckRecords(plan.position, plan.controls) != PLI_OK) return false;
    const PliControls& c = plan.controls;
    const double start = pli_GpsFromPlanTime(c.start), stop = pli_GpsFromPlanTime(c.stop);
    // Counted on the GPS scale, so a leap second inside the range shortens it: a 3600 s span of
    // plan time becomes 3599 s, and at a step of 60 that is 60 epochs, not 61.
    const long epochs = static_cast<long>(std::floor((stop - start) / c.step)) + 1;
    const std::size_t m = plan.orbits.size();
    double station[3];
    StationEcef(plan.position, station);
    plan.times.assign(static_cast<std::size_t>(std::max(0L, epochs)), 0.0);
    plan.azimuth.assign(plan.times.size() * m, 0.0);
    // An elevation of -90 stands for a satellite without a position: it lies below the horizon, so
    // the sky plot draws no track point there.
    plan.elevation.assign(plan.times.size() * m, -90.0);
    plan.dop.assign(plan.times.size(), {0, 0, 0, 0});
    plan.count.assign(plan.times.size(), 0);
    plan.hasDop.assign(plan.times.size(), 0);
    std::vector<std::pair<double, double>> above;
    for (std::size_t k = 0; k < plan.times.size(); ++k) {
        // Multiplied out from the start rather than summed step by step, so rounding does not
        // build up over a long plan.
        const double t = start + static_cast<double>(k) * c.step;
        plan.times[k] = t;
        above.clear();
        for (std::size_t j = 0; j < m; ++j) {
            double xyz[3];
            if (!SatellitePosition(plan.orbits[j], t, xyz)) continue;
            double az = 0, el = 0;
            pli_AzimuthElevation(plan.position, xyz, &az, &el);
            plan.azimuth[k * m + j] = az;
            plan.elevation[k * m + j] = el;
            // A satellite exactly at the mask counts. The angles are stored whatever the mask,
            // since the sky plot also draws the part of a track beneath it.
            if (el >= c.elevationMask) above.emplace_back(az, el);
        }
        // Kept even below four satellites, so the count curve runs on where the DOP curves break.
        plan.count[k] = static_cast<int>(above.size());
        plan.hasDop[k] = Dop(above, plan.dop[k].data()) ? 1 : 0;
    }
    plan.computed = true;
    return true;
}

// ---- drawing

COLORREF SatelliteColour(int sv)
{
    static const COLORREF colours[] = {RGB(200, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 200),   RGB(200, 120, 0),
                                       RGB(128, 0, 160), RGB(0, 140, 140), RGB(150, 90, 40), RGB(220, 0, 150),
                                       RGB(90, 90, 90),  RGB(0, 90, 200),  RGB(120, 150, 0), RGB(180, 40, 80)};
    // Twelve colours serve all satellites, so numbers twelve apart share one: 1, 13 and 25 look
    // the same.
    return colours[static_cast<std::size_t>(sv) % (sizeof colours / sizeof colours[0])];
}

// The hours and minutes of a time of day in seconds.
std::string ClockText(double seconds)
{
    double day = std::fmod(seconds, 86400.0);
    // fmod keeps the sign of its input, so a negative time is brought into the day: -3600 becomes
    // 82800, shown as 23:00.
    if (day < 0) day += 86400.0;
    const long s = std::lround(day);
    char text[16];
    // Seconds are cut off, not rounded to the minute. The remainder by 24 covers a time that
    // rounds up to 86400, which shows as 00:00.
    std::snprintf(text, sizeof text, "%02ld:%02ld", (s / 3600) % 24, (s / 60) % 60);
    return text;
}

// The handler behind one plot window. It must outlive its window, so State owns it and it is
// erased only once the window has been destroyed.
class Plot : public win::MessageHandler {
public:
    PLIHANDLE plan = 0;
    int kind = kSky;
    // Painting uses only the width and height; the drawing itself starts at (0, 0) of the device
    // context.
    RECT rect{};
    std::string caption;
    double time = 0;      // sky plot: the GPS time of the positions
    int option = 0;       // sky plot: tracks; DOP plot: curves
    int axis = 0;         // DOP plot
    HWND hwnd = nullptr;
    // Set by WM_DESTROY. The object cannot be deleted at that point because its own handler is
    // still running, so Sweep or pli_DestroyPlot erases it later.
    bool gone = false;

    LRESULT handleMessage(HWND, UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_DESTROY) gone = true;
        // The plan is looked up afresh for each paint, so new results show without telling the
        // plot. The answer is 1 when something was drawn and 0 when there is no context or
        // computed plan.
        if (message == kPrintClient) {
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            const Plan* p = FindPlan(plan);
            if (!dc || !p || !p->computed) return 0;
            // Saved and restored around the drawing, so the caller's device context gets back its
            // colours, text alignment and selected objects.
            const int saved = dc->SaveDC();
            const int w = std::max(1, static_cast<int>(rect.right - rect.left));
            const int h = std::max(1, static_cast<int>(rect.bottom - rect.top));
            dc->FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(RGB(0, 0, 0));
            dc->TextOut(8, 4, caption);
            if (kind == kSky) DrawSky(*dc, *p, w, h);
            else DrawDop(*dc, *p, w, h);
            dc->RestoreDC(saved);
            return 1;
        }
        return 0;
    }

private:
    // Maps the sky to a disc with the zenith at its centre and the radius linear in elevation.
    // With radius 180, azimuth 90 and elevation 45 lands 90 pixels right of the centre. North is
    // subtracted because y grows downwards.
    static POINT SkyPoint(int cx, int cy, int radius, double az, double el)
    {
        const double r = radius * (90.0 - std::clamp(el, 0.0, 90.0)) / 90.0;
        return POINT{cx + static_cast<LONG>(std::lround(r * std::sin(az * kDegree))),
                     cy - static_cast<LONG>(std::lround(r * std::cos(az * kDegree)))};
    }

    void DrawSky(CDC& dc, const Plan& p, int w, int h) const
    {
        const int top = 24;
        const int cx = w / 2, cy = top + (h - top) / 2;
        // The 24 pixels leave room for the compass letters outside the horizon ring: a 400 by 424
        // window gives 400 / 2 - 24 = 176.
        const int radius = std::max(10, std::min(w, h - top) / 2 - 24);
        dc.SelectStockObject(NULL_BRUSH);
        CPen grid(PS_SOLID, 1, RGB(160, 160, 160));
        CPen* old = dc.SelectObject(&grid);
        for (int el : {0, 30, 60}) {
            const int r = radius * (90 - el) / 90;
            // The extra 1 makes up for GDI leaving out the right and bottom edges, so the ring
            // stays centred.
            dc.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
        }
        for (int az = 0; az < 360; az += 30) {
            const POINT q = SkyPoint(cx, cy, radius, az, 0);
            dc.MoveTo(cx, cy);
            dc.LineTo(q.x, q.y);
        }
        // The boxes of the texts written so far: a satellite's name goes where it overprints none
        // of them, or is left out.
        std::vector<CRect> written;
        // The box a text will cover when its top is at y. The centred flag has to match the
        // alignment set in the device context, or the overlap test works on the wrong area.
        const auto boxAt = [&dc](int x, int y, const char* text, bool centred) {
            const CSize size = dc.GetTextExtent(text, static_cast<int>(std::strlen(text)));
            const int left = centred ? x - size.cx / 2 : x;
            return CRect(left, y, left + size.cx, y + size.cy);
        };
        // These texts are written without a test for overlap; recording their boxes is what keeps
        // satellite names off them.
        const auto fixedText = [&](int x, int y, const char* text) {
            dc.TextOut(x, y, text);
            written.push_back(boxAt(x, y, text, true));
        };
        dc.SetTextAlign(TA_CENTER);
        fixedText(cx, cy - radius - 18, "N");
        fixedText(cx, cy + radius + 4, "S");
        fixedText(cx + radius + 10, cy - 7, "E");
        fixedText(cx - radius - 10, cy - 7, "W");
        // The 30 degree ring lies at two thirds of the radius and the 60 degree ring at one third;
        // each figure goes just above the point where its ring crosses the north line.
        fixedText(cx + 3, cy - radius / 3 * 2 - 14, "30");
        fixedText(cx + 3, cy - radius / 3 - 14, "60");
        const PliControls& c = p.controls;
        CPen mask(PS_DASH, 1, RGB(200, 0, 0));
        if (c.showMask && c.elevationMask > 0) {
            dc.SelectObject(&mask);
            // The same linear scale as the rings: a mask of 10 degrees on a radius of 176 is drawn
            // at 156.
            const int r = static_cast<int>(std::lround(radius * (90.0 - c.elevationMask) / 90.0));
            dc.Ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
        }
        const std::size_t m = p.orbits.size();
        double station[3];
        StationEcef(p.position, station);
        for (std::size_t j = 0; j < m; ++j) {
            CPen track(PS_SOLID, 1, SatelliteColour(p.orbits[j].sv));
            dc.SelectObject(&track);
            std::vector<POINT> line;
            // Draws the points gathered so far as one line and starts a new one. A single point
            // makes no line and is dropped.
            auto flush = [&]() {
                if (line.size() >= 2) dc.Polyline(line.data(), static_cast<int>(line.size()));
                line.clear();
            };
            for (std::size_t k = 0; k < p.times.size(); ++k) {
                // The epochs ascend, so the rest can be skipped. The track ends at the last epoch
                // not after the chosen time and may stop up to one step short of the mark.
                if (option == 1 && p.times[k] > time) break;
                const double el = p.elevation[k * m + j];
                if (el < 0) {
                    // Ends the line at the horizon; otherwise the setting point would be joined
                    // straight across the sky to the next rising point.
                    flush();
                    continue;
                }
                line.push_back(SkyPoint(cx, cy, radius, p.azimuth[k * m + j], el));
            }
            flush();
            double xyz[3], az = 0, el = 0;
            // Computed for the exact time instead of read from the tables, so the time may fall
            // between epochs or outside the plan's range.
            if (!SatellitePosition(p.orbits[j], time, xyz)) continue;
            pli_AzimuthElevation(p.position, xyz, &az, &el);
            if (el < 0) continue;
            const POINT q = SkyPoint(cx, cy, radius, az, el);
            CBrush fill(SatelliteColour(p.orbits[j].sv));
            CBrush* oldBrush = dc.SelectObject(&fill);
            // A satellite above the horizon but below the mask gets a hollow mark.
            if (el < c.elevationMask) dc.SelectStockObject(NULL_BRUSH);
            dc.Ellipse(q.x - 4, q.y - 4, q.x + 5, q.y + 5);
            dc.SelectObject(oldBrush);
            if (c.showLabels) {
                char name[8];
                std::snprintf(name, sizeof name, "G%02d", p.orbits[j].sv);
                dc.SetTextAlign(TA_LEFT);
                // Right of the mark and above it, else below it, else on the left.
                const int width = dc.GetTextExtent(name, static_cast<int>(std::strlen(name))).cx;
                const POINT places[] = {{q.x + 6, q.y - 14}, {q.x + 6, q.y + 2}, {q.x - 6 - width, q.y - 14},
                                        {q.x - 6 - width, q.y + 2}};
                for (const POINT& at : places) {
                    const CRect box = boxAt(at.x, at.y, name, false);
                    // Boxes that only touch do not count as overlapping. The orbits are sorted by
                    // number, so lower numbers get the first choice of place.
                    if (std::any_of(written.begin(), written.end(), [&box](const CRect& other) {
                            CRect common;
                            return common.IntersectRect(box, other);
                        }))
                        continue;
                    dc.TextOut(at.x, at.y, name);
                    written.push_back(box);
                    break;
                }
            }
        }
        dc.SelectObject(old);
    }

    void DrawDop(CDC& dc, const Plan& p, int w, int h) const
    {
        const int left = 50, right = w - 50, top = 48, bottom = h - 44;
        // Windows up to 100 wide or 92 high have no room between the margins; they keep just the
        // background and caption.
        if (right <= left || bottom <= top || p.times.empty()) return;
        // At least one second wide, since a plan with a single epoch would otherwise make xOf
        // divide by zero.
        const double t0 = p.times.front(), t1 = std::max(p.times.back(), t0 + 1);
        auto xOf = [&](double t) { return left + static_cast<int>(std::lround((t - t0) / (t1 - t0) * (right - left))); };
        double dopMax = 2;
        int countMax = 4;
        for (std::size_t k = 0; k < p.times.size(); ++k) {
            // One above the highest count, so that the curve stays clear of the top edge.
            countMax = std::max(countMax, p.count[k] + 1);
            // Index 0, the GDOP, is left out because no curve shows it.
            if (p.hasDop[k]) dopMax = std::max(dopMax, std::max({p.dop[k][1], p.dop[k][2], p.dop[k][3]}));
        }
        // Rounded up to a whole number and held to 10: a peak of 3.2 gives a scale to 4, a peak of
        // 37 a scale to 10. Values beyond the scale are drawn along the top edge by yDop.
        dopMax = std::min(10.0, std::ceil(dopMax));
        auto yDop = [&](double d) {
            return bottom - static_cast<int>(std::lround(std::min(d, dopMax) / dopMax * (bottom - top)));
        };
        // The count has its own scale, labelled on the right, over the same height as the DOP
        // scale on the left.
        auto yCount = [&](double n) { return bottom - static_cast<int>(std::lround(n / countMax * (bottom - top))); };
        CPen grid(PS_SOLID, 1, RGB(210, 210, 210));
        CPen* old = dc.SelectObject(&grid);
        for (int d = 1; d < static_cast<int>(dopMax); ++d) {
            dc.MoveTo(left, yDop(d));
            dc.LineTo(right, yDop(d));
        }
        CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
        dc.SelectObject(&frame);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(left, top, right + 1, bottom + 1);
        char text[64];
        dc.SetTextAlign(TA_RIGHT);
        // Every second figure once the scale passes 5, so that the labels do not crowd.
        for (int d = 0; d <= static_cast<int>(dopMax); d += (dopMax > 5 ? 2 : 1)) {
            std::snprintf(text, sizeof text, "%d", d);
            dc.TextOut(left - 4, yDop(d) - 7, text);
        }
        if (option & 1) {
            dc.SetTextAlign(TA_LEFT);
            for (int n = 0; n <= countMax; n += 2) {
                std::snprintf(text, sizeof text, "%d", n);
                dc.TextOut(right + 4, yCount(n) - 7, text);
            }
        }
        // The time axis: GPS time, or local standard time (UTC and the controls' zone).
        const double shift = axis == 1 ? 0.0
                                       : -UTCCorrection(tGPSTime(t0 - static_cast<double>(kGpsEpochUnix))) +
                                             p.controls.timeZone * 3600.0;
        static const double intervals[] = {60, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
        // The longest interval stands when none of them fits, which happens for plans of more than
        // eight days.
        double interval = intervals[sizeof intervals / sizeof intervals[0] - 1];
        for (double i : intervals)
            if ((t1 - t0) / i <= 8) {
                interval = i;
                break;
            }
        dc.SetTextAlign(TA_CENTER);
        // Ticks fall on round times of the scale shown, not of GPS time: with hourly ticks and a
        // local start of 08:10 the first is 09:00. The shift is taken once, at the first epoch,
        // and removed again to find x.
        for (double tick = std::ceil((t0 + shift) / interval) * interval; tick <= t1 + shift; tick += interval) {
            const int x = xOf(tick - shift);
            dc.MoveTo(x, bottom);
            dc.LineTo(x, bottom + 5);
            dc.TextOut(x, bottom + 7, ClockText(tick));
        }
        if (axis == 1) std::snprintf(text, sizeof text, "GPS time");
        else std::snprintf(text, sizeof text, "Local time (UTC%+.1f h)", static_cast<double>(p.controls.timeZone));
        dc.TextOut((left + right) / 2, bottom + 24, text);
        // The curves, broken where an epoch has no DOP.
        struct Curve {
            const char* name;
            COLORREF colour;
            int which;   // 0 the count, else the DOP index
        };
        // The option is a set of bits: 1 the count, 2 the three DOP curves, 3 both.
        std::vector<Curve> curves;
        if (option & 1) curves.push_back({"Satellites", RGB(0, 0, 0), 0});
        if (option & 2) {
            curves.push_back({"PDOP", RGB(200, 0, 0), 1});
            curves.push_back({"HDOP", RGB(0, 150, 0), 2});
            curves.push_back({"VDOP", RGB(0, 0, 200), 3});
        }
        int legendX = left + 4;
        for (const Curve& curve : curves) {
            CPen pen(PS_SOLID, 2, curve.colour);
            dc.SelectObject(&pen);
            std::vector<POINT> line;
            auto flush = [&]() {
                if (line.size() >= 2) dc.Polyline(line.data(), static_cast<int>(line.size()));
                line.clear();
            };
            for (std::size_t k = 0; k < p.times.size(); ++k) {
                const int x = xOf(p.times[k]);
                if (curve.which == 0) {
                    const int y = yCount(p.count[k]);
                    // Draws the count as steps. Going from 7 to 8, the line runs level at 7 up to
                    // the new epoch and then rises straight to 8.
                    if (!line.empty()) line.push_back(POINT{x, line.back().y});
                    line.push_back(POINT{x, y});
                } else if (p.hasDop[k]) {
                    line.push_back(POINT{x, yDop(p.dop[k][static_cast<std::size_t>(curve.which)])});
                } else {
                    flush();
                }
            }
            flush();
            dc.MoveTo(legendX, top - 14);
            dc.LineTo(legendX + 20, top - 14);
            dc.SetTextAlign(TA_LEFT);
            dc.TextOut(legendX + 24, top - 21, curve.name);
            legendX += 110;
        }
        dc.SelectObject(old);
    }
};

// Erases the plots whose windows have been destroyed. It must not run from inside a plot's own
// message handler, as it would delete the object being used.
void Sweep()
{
    auto& plots = state().plots;
    for (auto it = plots.begin(); it != plots.end();)
        if (it->second->gone) it = plots.erase(it);
        else ++it;
}

HWND OpenPlot(std::unique_ptr<Plot> plot)
{
    // The window gets the bare pointer first and the map takes ownership afterwards; the move
    // leaves the object's address unchanged. If creation fails, the plot is freed on return.
    HWND hwnd = win::createWindow(plot.get(), plot->kind == kSky ? "sky plot" : "DOP plot");
    if (!hwnd) return nullptr;
    plot->hwnd = hwnd;
    state().plots[hwnd] = std::move(plot);
    return hwnd;
}

// A plot whose window is already destroyed counts as not found, even before Sweep has removed it.
Plot* FindPlot(HWND window)
{
    auto it = state().plots.find(window);
    return it == state().plots.end() || it->second->gone ? nullptr : it->second.get();
}

} // namespace nelvic_impl

using namespace nelvic_impl;

double pli_GpsFromPlanTime(std::int64_t planTime)
{
    // T = G + (GPS − UTC at G): the offset at T first, then at the time it gives.
    const double t = static_cast<double>(planTime);
    // The second look-up matters just after a leap second. If the offset goes from 17 to 18 at
    // instant L, then L - 10 is given as L + 7; the first pass uses 18 and gives L - 11, and the
    // second uses 17 and gives L - 10.
    const double first = t - UTCCorrection(tGPSTime(t - static_cast<double>(kGpsEpochUnix)));
    return t - UTCCorrection(tGPSTime(first - static_cast<double>(kGpsEpochUnix)));
}

void pli_AzimuthElevation(const PliPosition& station, const double satellite[3], double* azimuth, double* elevation)
{
    double s[3];
    StationEcef(station, s);
    const double d[3] = {satellite[0] - s[0], satellite[1] - s[1], satellite[2] - s[2]};
    const double lat = station.latitude * kDegree, lon = station.longitude * kDegree;
    const double sl = std::sin(lat), cl = std::cos(lat), so = std::sin(lon), co = std::cos(lon);
    // Turns the line from station to satellite into east, north and up parts using the station's
    // latitude and longitude.
    const double e = -so * d[0] + co * d[1];
    const double n = -sl * co * d[0] - sl * so * d[1] + cl * d[2];
    const double u = cl * co * d[0] + cl * so * d[1] + sl * d[2];
    const double r = std::sqrt(e * e + n * n + u * u);
    double az = std::atan2(e, n) / kDegree;
    // atan2 answers from -180 to 180, so due west comes out as -90 and becomes 270.
    if (az < 0) az += 360.0;
    if (azimuth) *azimuth = az;
    // A target at the station itself has no direction and is reported as overhead, which also
    // avoids a division by zero. Either output pointer may be null.
    if (elevation) *elevation = r > 0 ? std::asin(u / r) / kDegree : 90.0;
}

int pli_OpenPlan(PLIHANDLE* handle, const PliAlmanac* almanac, const PliPosition* position, int,
                 const PliControls* controls)
{
    Sweep();
    // Cleared before any check, so every refusal leaves the caller with 0.
    if (handle) *handle = 0;
    if (!handle || !almanac || !position || !controls || almanac->count < 0 ||
        (almanac->count > 0 && !almanac->records))
        return PLI_BAD_ARGUMENT;
    if (const int refused = CheckRecords(*position, *controls)) return refused;
    auto plan = std::make_unique<Plan>();
    plan->position = *position;
    plan->controls = *controls;
    // One orbit per healthy satellite: the first record of a satellite counts.
    for (int k = 0; k < almanac->count; ++k) {
        const BroadcastEphemeris& b = almanac->records[k];
        // Any set health bit drops the record: a status of 0x10 is refused, 0x0F is not. Since
        // this comes before the duplicate test, an unhealthy record does not block a later healthy
        // one of the same satellite.
        if (b.sv < 1 || b.sv > 32 || ((b.status >> 4) & 0x3F) || !(b.sqrtA > 0)) continue;
        if (std::any_of(plan->orbits.begin(), plan->orbits.end(), [&](const Orbit& o) { return o.sv == b.sv; }))
            continue;
        plan->orbits.push_back(ToOrbit(b));
    }
    // Fixes the column order of the result tables, so it has to come before Compute.
    std::sort(plan->orbits.begin(), plan->orbits.end(), [](const Orbit& a, const Orbit& b) { return a.sv < b.sv; });
    if (!Compute(*plan)) return PLI_BAD_RANGE;
    State& s = state();
    const PLIHANDLE h = s.next++;
    // When the counter wraps it skips 0, which means no plan.
    if (s.next == 0) s.next = 1;
    s.plans[h] = std::move(plan);
    *handle = h;
    return PLI_OK;
}

int pli_IsInitialized(PLIHANDLE plan)
{
    const Plan* p = FindPlan(plan);
    return p && p->computed ? 1 : 0;
}

// The pointer stays good until the plan is closed, because computing again assigns into the same
// Plan. Position or mask changes reach the stored angles, counts and DOP only through
// pli_UpdatePlotData.
PliPosition* pli_GetPlanPosition(PLIHANDLE plan)
{
    Plan* p = FindPlan(plan);
    return p ? &p->position : nullptr;
}

PliControls* pli_GetPlanControls(PLIHANDLE plan)
{
    Plan* p = FindPlan(plan);
    return p ? &p->controls : nullptr;
}

int pli_UpdatePlotData(HWND window, int recompute)
{
    Sweep();
    Plot* plot = FindPlot(window);
    if (!plot) return 1;
    Plan* p = FindPlan(plot->plan);
    if (!p) return 1;
    // Zero is the value that asks for computing. All plots of the same plan share the new results,
    // not just the window given.
    if (recompute == 0) {
        // A copy computes, so that refused records leave the last computed epochs in place.
        Plan copy = *p;
        // Whichever rule the records break, the answer here is PLI_BAD_RANGE.
        if (!Compute(copy)) return PLI_BAD_RANGE;
        *p = std::move(copy);
    }
    return 0;
}

HWND pli_SkyPlot(PLIHANDLE plan, HWND, const RECT* rect, const char* caption, std::int64_t time, int tracks)
{
    Sweep();
    if (!pli_IsInitialized(plan)) return nullptr;
    auto plot = std::make_unique<Plot>();
    plot->plan = plan;
    plot->kind = kSky;
    if (rect) plot->rect = *rect;
    plot->caption = caption ? caption : "";
    // Converted once at opening; the plot keeps GPS time from then on.
    plot->time = pli_GpsFromPlanTime(time);
    plot->option = tracks;
    return OpenPlot(std::move(plot));
}

HWND pli_PlotSVDop(PLIHANDLE plan, int curves, int axis, HWND, const RECT* rect, const char* caption)
{
    Sweep();
    if (!pli_IsInitialized(plan) || curves < 1 || curves > 3) return nullptr;
    auto plot = std::make_unique<Plot>();
    plot->plan = plan;
    plot->kind = kDop;
    if (rect) plot->rect = *rect;
    plot->caption = caption ? caption : "";
    plot->option = curves;
    plot->axis = axis;
    return OpenPlot(std::move(plot));
}

void pli_DestroyPlot(HWND window)
{
    auto& plots = state().plots;
    auto it = plots.find(window);
    if (it == plots.end()) return;
    // DestroyWindow sends WM_DESTROY to the handler before it returns, so the plot must still
    // exist here and is erased only afterwards.
    if (!it->second->gone) DestroyWindow(window);
    plots.erase(it);
}

int pli_ClosePlan(PLIHANDLE plan)
{
    State& s = state();
    if (!FindPlan(plan)) return 1;
    // The windows are collected first because pli_DestroyPlot erases from the map being walked.
    std::vector<HWND> windows;
    for (auto& [hwnd, plot] : s.plots)
        if (plot->plan == plan) windows.push_back(hwnd);
    for (HWND hwnd : windows) pli_DestroyPlot(hwnd);
    s.plans.erase(plan);
    return 0;
}

long pli_EpochCount(PLIHANDLE plan)
{
    const Plan* p = FindPlan(plan);
    return p ? static_cast<long>(p->times.size()) : 0;
}

double pli_EpochTime(PLIHANDLE plan, long epoch)
{
    const Plan* p = FindPlan(plan);
    if (!p || epoch < 0 || epoch >= static_cast<long>(p->times.size())) return 0;
    return p->times[static_cast<std::size_t>(epoch)];
}

// Angles are given whatever the mask, so they may lie below the horizon; an elevation of -90 with
// azimuth 0 is what an epoch without a computed position holds.
int pli_SatelliteAt(PLIHANDLE plan, long epoch, int sv, double* azimuth, double* elevation)
{
    const Plan* p = FindPlan(plan);
    if (!p || epoch < 0 || epoch >= static_cast<long>(p->times.size())) return -1;
    const std::size_t m = p->orbits.size();
    for (std::size_t j = 0; j < m; ++j)
        if (p->orbits[j].sv == sv) {
            const std::size_t at = static_cast<std::size_t>(epoch) * m + j;
            if (azimuth) *azimuth = p->azimuth[at];
            if (elevation) *elevation = p->elevation[at];
            return 0;
        }
    return -1;
}

int pli_DopAt(PLIHANDLE plan, long epoch, double dop[4], int* count)
{
    const Plan* p = FindPlan(plan);
    if (!p || epoch < 0 || epoch >= static_cast<long>(p->times.size())) return -1;
    const std::size_t k = static_cast<std::size_t>(epoch);
    // Written before the DOP test, so a caller learns the count even when the answer is -1 for
    // want of a DOP.
    if (count) *count = p->count[k];
    if (!p->hasDop[k]) return -1;
    if (dop) std::copy(p->dop[k].begin(), p->dop[k].end(), dop);
    return 0;
}

void pli_ResetState()
{
    State& s = state();
    std::vector<HWND> windows;
    for (auto& [hwnd, plot] : s.plots) windows.push_back(hwnd);
    for (HWND hwnd : windows) pli_DestroyPlot(hwnd);
    s.plans.clear();
    // Numbering starts again, so a handle kept from before the reset can come to name a new plan.
    s.next = 1;
}
