// Earth orientation and the pole coordinates.
#include "baseline-engine/observations/eop.h"

#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/observations/precise.h"
#include "baseline-engine/util/leapseconds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <strings.h>

namespace {

constexpr double eopPi = 3.14159265358979323846;
constexpr double eopDegree = eopPi / 180.0;
// There are 648000 arcseconds in 180 degrees.
constexpr double eopArcsec = eopPi / 648000.0;

// fmod keeps the sign of its argument, so a negative remainder is lifted by a full turn: -30
// becomes 330.
double eopReduce360(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

// The pole window together with the cached epoch and the last interpolated pole. The far-off
// lastMjd keeps the reuse test in eop_pole_at from matching before a first pole has been computed.
struct EopState : EopPoleWindow {
    EopEpoch epoch{1e50, 1e50, 0, 0, 0, 0, 0, 0};
    bool unavailable = false;
    double lastMjd = -1e50;
    double lastX = 0.0;  // rad
    double lastY = 0.0;
};

// One state for the whole process, built on first use; the epoch cache and the pole lookups both
// live in it.
EopState& eopState()
{
    static EopState state;
    return state;
}

// Rounds halves away from zero (2.5 to 3, -2.5 to -3) and clamps to the int16 range, which in
// units of 0.0001 arcsecond is about 3.27 arcseconds either way. NaN and infinities become 0.
std::int16_t eopRound(double tenThousandths)
{
    if (!std::isfinite(tenThousandths)) return 0;
    const double r = tenThousandths < 0.0 ? -std::floor(-tenThousandths + 0.5) : std::floor(tenThousandths + 0.5);
    if (r > 32767.0) return 32767;
    if (r < -32768.0) return -32768;
    return static_cast<std::int16_t>(r);
}

// Days outside the window are dropped without notice, so callers need not filter exactly. A day
// stored twice keeps the later value.
void eopStore(EopPoleWindow& s, long day, double xArcsec, double yArcsec)
{
    if (day < s.first || day > s.last || day - s.first >= EOP_WINDOW_DAYS) return;
    const long i = day - s.first;
    s.x[i] = eopRound(xArcsec * 1e4);
    s.y[i] = eopRound(yArcsec * 1e4);
    s.filled[i] = true;
}

std::int32_t eopLe32(const unsigned char* b)
{
    // Assembled byte by byte, so the result does not depend on the byte order of the host; the
    // unsigned shifts keep the top byte from overflowing a signed int.
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                     std::uint32_t(b[3]) << 24);
}

void eopReadPoleFile(EopState& s)
{
    char dir[PROJINFO_DIR_CHARS];
    if (projinfo_engine_dir(dir, sizeof dir) != 0) return;
    // No separator is added, so the directory has to end in one.
    eop_read_pole_file((std::string(dir) + "pole.dat").c_str(), &s);
}

} // namespace

// The file is two little-endian 32-bit day numbers (first and last MJD), then four bytes a day: x
// and y as 16-bit values in the window's unit of 0.0001 arcsecond. A file that cannot be opened
// leaves the window as it was.
void eop_read_pole_file(const char* path, EopPoleWindow* window)
{
    EopPoleWindow& s = *window;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return;
    unsigned char header[8];
    if (std::fread(header, 1, 8, f) == 8) {
        const long firstMjd = eopLe32(header), lastMjd = eopLe32(header + 4);
        const long from = std::max<long>(firstMjd, s.first);
        const long to = std::min<long>({lastMjd, s.last, static_cast<long>(s.first) + EOP_WINDOW_DAYS - 1});
        // The overlap is read whole: a file cut short within it gives no day at all.
        std::vector<unsigned char> cells(from <= to ? static_cast<std::size_t>(4 * (to - from + 1)) : 0);
        // The day cells start behind the 8-byte header: with a first day of 50000, day 50010 is at
        // byte 8 + 4 * 10 = 48.
        if (from <= to && std::fseek(f, 8 + 4 * (from - firstMjd), SEEK_SET) == 0 &&
            std::fread(cells.data(), 1, cells.size(), f) == cells.size()) {
            for (long day = from; day <= to; ++day) {
                const unsigned char* cell = &cells[static_cast<std::size_t>(4 * (day - from))];
                const long i = day - s.first;
                // The cast brings back the sign: bytes FF FF make 65535, which becomes -1.
                s.x[i] = static_cast<std::int16_t>(cell[0] | cell[1] << 8);
                s.y[i] = static_cast<std::int16_t>(cell[2] | cell[3] << 8);
                s.filled[i] = true;
            }
        }
    }
    std::fclose(f);
}

// Reads text records of MJD, x and y, and stores the pole at the midnights they describe. The
// window's first and last days must be set beforehand, since they decide which records are kept.
void eop_read_erp_file(const char* path, EopPoleWindow* window)
{
    EopPoleWindow& s = *window;
    std::FILE* f = std::fopen(path, "r");
    if (!f) return;
    // The unit of one count in arcseconds. It changes only once a line containing "version 2" has
    // been read, so that line must come before the records it applies to.
    double unit = 0.00001;
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        if (!std::strchr(line, '\n')) {  // an over-long line: its first 127 characters count
            int c;
            // The rest of the line is thrown away; otherwise the next fgets would take it for a
            // record of its own.
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
        char lower[128];
        for (int i = 0; i < 128; ++i) lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
        if (std::strstr(lower, "version 2")) unit = 0.000001;
        std::vector<std::string> tokens;
        for (char* tok = std::strtok(line, " \t\r\n"); tok; tok = std::strtok(nullptr, " \t\r\n")) tokens.emplace_back(tok);
        if (tokens.size() < 3) continue;
        char* end = nullptr;
        const double mjd = std::strtod(tokens[0].c_str(), &end);
        // Headings and other text drop out here, because the first token must be a finite number
        // from end to end.
        if (end == tokens[0].c_str() || *end || !std::isfinite(mjd)) continue;
        // One day of slack on both sides, since a record just outside the window can still supply
        // a midnight inside it through its rates.
        if (mjd < s.first - 1 || mjd > s.last + 1) continue;
        char* ex = nullptr;
        char* ey = nullptr;
        const long xi = std::strtol(tokens[1].c_str(), &ex, 10);
        const long yi = std::strtol(tokens[2].c_str(), &ey, 10);
        if (ex == tokens[1].c_str() || ey == tokens[2].c_str()) continue;
        const double x = xi * unit, y = yi * unit;
        // Ten more tokens (UT1-UTC, LOD, four sigmas, three counts) and then the x and y rates.
        if (tokens.size() >= 13) {
            const double xr = std::strtod(tokens[12].c_str(), nullptr) * unit;
            const double yr = tokens.size() >= 14 ? std::strtod(tokens[13].c_str(), nullptr) * unit : 0.0;
            // The rates, per day, carry the record to the midnight before and the one after. A
            // record at 50000.5 gives day 50000 as x - 0.5 * xr and day 50001 as x + 0.5 * xr.
            for (double d : {std::floor(mjd), std::floor(mjd + 1.0)})
                eopStore(s, static_cast<long>(d), x + xr * (d - mjd), y + yr * (d - mjd));
        } else {
            // Without rates the value is stored unchanged for the midnight that starts its day.
            eopStore(s, static_cast<long>(std::floor(mjd)), x, y);
        }
    }
    std::fclose(f);
}

namespace {

void eopReadErpFiles(EopState& s)
{
    const char* dir = precise_eph_dir();
    if (!dir || !*dir) return;
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code overload a directory that cannot be opened yields no entries instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (eop_erp_file_name(name.c_str())) files.push_back(entry.path().string());
    }
    // Directory order is unspecified, and where files overlap the last one read wins; sorting
    // makes the result repeatable.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) eop_read_erp_file(f.c_str(), &s);
}

} // namespace

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the counted year. For 2000 January 1.5: c = 6799, g = 16 - 67 = -51, the year term is
// 2483334 and the month term 428, giving 2451545.0.
double eop_julian_date(int year, int month, double day)
{
    const long c = year + (year < 0 ? 1 : 0) - (month < 3 ? 1 : 0) + 4800;
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    // Dates before 15 October 1582 use the Julian calendar's constant. In 1582 the Gregorian term
    // is 15 - 63 = -48, ten less than -38, which accounts for the ten dropped days.
    const long g = gregorian ? c / 400 - c / 100 : -38;
    const long m = month > 2 ? month : month + 12;
    return day + g + c * 36525 / 100 + (m + 1) * 306 / 10 - 32167.5;
}

double eop_tt_minus_utc(int year, int month, int day)
{
    const double gpsUtc = gps_minus_utc_on(year, month, day);
    // TT is 32.184 s ahead of TAI and TAI is 19 s ahead of GPS time, together 51.184 s.
    return gpsUtc + 51.184;
}

// Returns a reference to the single cached epoch. A call with other dates overwrites it, so a
// caller that needs two epochs at once must copy the first.
const EopEpoch& eop_epoch(double jdUtc, double jdTt)
{
    EopState& s = eopState();
    EopEpoch& e = s.epoch;
    if (e.jdUtc == jdUtc && e.jdTt == jdTt) return e;
    e.jdUtc = jdUtc;
    e.jdTt = jdTt;
    // Julian centuries of TT since J2000.0; the sidereal time further down counts from the UTC
    // date instead.
    const double t = (jdTt - 2451545.0) / 36525.0;
    e.t = t;
    e.obliquity = (84381.448 - 46.815 * t - 0.00059 * t * t + 0.001813 * t * t * t) * eopArcsec;
    // IAU 1980 fundamental arguments (arcseconds) and the three largest nutation terms (0.0001").
    const double node = std::fmod(450160.280 - 6962890.539 * t + 7.455 * t * t + 0.008 * t * t * t, 1296000.0) * eopArcsec;
    const double f = std::fmod(335778.877 + 1739527263.137 * t - 13.257 * t * t + 0.011 * t * t * t, 1296000.0) * eopArcsec;
    const double d = std::fmod(1072261.307 + 1602961601.328 * t - 6.891 * t * t + 0.019 * t * t * t, 1296000.0) * eopArcsec;
    const double a2 = 2 * f - 2 * d + 2 * node, a3 = 2 * f + 2 * node;
    e.nutationLongitude = ((-171996.0 - 174.2 * t) * std::sin(node) + (-13187.0 - 1.6 * t) * std::sin(a2) +
                           (-2274.0 - 0.2 * t) * std::sin(a3)) * 1e-4 * eopArcsec;
    e.nutationObliquity = ((92025.0 + 8.9 * t) * std::cos(node) + (5736.0 - 3.1 * t) * std::cos(a2) +
                           (977.0 - 0.5 * t) * std::cos(a3)) * 1e-4 * eopArcsec;
    // IAU 1982 sidereal time from the preceding 0h UT.
    const double whole = std::floor(jdUtc);
    // Julian dates begin at noon, so midnight falls on .5: 2451545.25 goes back to 2451544.5, and
    // 2451545.75 to 2451545.5.
    const double jd0 = jdUtc - whole >= 0.5 ? whole + 0.5 : whole - 0.5;
    const double tu = (jd0 - 2451545.0) / 36525.0;
    const double gmst0 = 24110.54841 + 8640184.812866 * tu + 0.093104 * tu * tu - 6.2e-6 * tu * tu * tu;
    const double since = (jdUtc - jd0) * 86400.0;
    // Sidereal seconds per second of UT: one plus the derivative of the polynomial above, divided
    // by the seconds in a Julian century.
    const double rate = 1.0 + (8640184.812866 + 0.186208 * tu - 0.0000186 * tu * tu) / (36525.0 * 86400.0);
    double gmst = std::fmod(gmst0 + since * rate, 86400.0);
    if (gmst < 0.0) gmst += 86400.0;
    e.gmst = gmst;
    // The equation of the equinoxes: nutation in arcseconds, projected on the equator, over 15
    // arcseconds per second of time. It can push the sum past either end of the day, hence the
    // second wrap.
    double gast = gmst + e.nutationLongitude / eopArcsec * std::cos(e.obliquity) / 15.0;
    gast = std::fmod(gast, 86400.0);
    if (gast < 0.0) gast += 86400.0;
    e.gast = gast;
    return e;
}

namespace {
// Converts spherical ecliptic coordinates to a vector and turns it by eps about the x axis, which
// points to the equinox. Angles are in radians; out has the unit of dist.
void eopEclipticToEquator(double lon, double lat, double dist, double eps, double out[3])
{
    const double cb = std::cos(lat), sb = std::sin(lat), cl = std::cos(lon), sl = std::sin(lon);
    out[0] = dist * cb * cl;
    out[1] = dist * (std::cos(eps) * cb * sl - std::sin(eps) * sb);
    out[2] = dist * (std::sin(eps) * cb * sl + std::cos(eps) * sb);
}
} // namespace

void eop_sun(const EopEpoch& epoch, double out[3])
{
    const double d = epoch.jdTt - 2451545.0;
    const double l = eopReduce360(280.466 + 0.9856474 * d);
    const double g = eopReduce360(357.528 + 0.9856003 * d) * eopDegree;
    // The series terms are in degrees, so they are added to l before the conversion, while the
    // nutation is already in radians. The latitude of the Sun is taken as zero and the distance
    // comes out in metres.
    const double lon = (l + 1.915 * std::sin(g) + 0.02 * std::sin(2 * g)) * eopDegree + epoch.nutationLongitude;
    const double dist = (1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2 * g)) * 1.4959787e11;
    eopEclipticToEquator(lon, 0.0, dist, epoch.obliquity, out);
}

void eop_moon(const EopEpoch& epoch, double out[3])
{
    const double t = epoch.t;
    auto sd = [](double a) { return std::sin(a * eopDegree); };
    auto cd = [](double a) { return std::cos(a * eopDegree); };
    double lon = 218.32 + 481267.881 * t + 6.29 * sd(135.0 + 477198.87 * t) - 1.27 * sd(259.3 - 413335.36 * t) +
                 0.66 * sd(235.7 + 890534.22 * t) + 0.21 * sd(269.9 + 954397.74 * t) -
                 0.19 * sd(357.5 + 35999.05 * t) - 0.11 * sd(186.5 + 966404.03 * t);
    lon = eopReduce360(lon) * eopDegree + epoch.nutationLongitude;
    const double lat = (5.13 * sd(93.3 + 483202.02 * t) + 0.28 * sd(228.2 + 960400.89 * t) -
                        0.28 * sd(318.3 + 6003.15 * t) - 0.17 * sd(217.6 - 407332.21 * t)) * eopDegree;
    const double parallax = (0.9508 + 0.0518 * cd(135.0 + 477198.87 * t) + 0.0095 * cd(259.3 - 413335.36 * t) +
                             0.0078 * cd(235.7 + 890534.22 * t) + 0.0028 * cd(269.9 + 954397.74 * t)) * eopDegree;
    // The distance follows from the horizontal parallax and the Earth's equatorial radius in
    // metres; the mean parallax of 0.9508 degrees gives about 384000 km.
    eopEclipticToEquator(lon, lat, 6378140.0 / std::sin(parallax), epoch.obliquity, out);
}

// Builds R2(-xp) * R1(-yp) * R3(gast), the turn from the equator frame of date to the Earth-fixed
// one. gast is in seconds of time, the pole in radians as eop_last_pole gives it. The factors do
// not commute, so the order of the two products matters.
void eop_rotation(double gast, double xp, double yp, double r[3][3])
{
    const double th = gast * 7.27220521664304e-5;
    const double c = std::cos(th), s = std::sin(th);
    const double r3[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    // R1(-yp)
    const double cy = std::cos(yp), sy = std::sin(yp);
    const double r1[3][3] = {{1, 0, 0}, {0, cy, -sy}, {0, sy, cy}};
    // R2(-xp)
    const double cx = std::cos(xp), sx = std::sin(xp);
    const double r2[3][3] = {{cx, 0, sx}, {0, 1, 0}, {-sx, 0, cx}};
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            m[i][j] = 0;
            for (int k = 0; k < 3; ++k) m[i][j] += r1[i][k] * r3[k][j];
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = 0;
            for (int k = 0; k < 3; ++k) r[i][j] += r2[i][k] * m[k][j];
        }
}

bool eop_erp_file_name(const char* name)
{
    if (!name) return false;
    const char* dot = std::strrchr(name, '.');
    // The last dot must leave at least eight characters before it, which keeps the reads at
    // indices 3 to 7 inside the name. "igs12347.erp" passes with number 1234 and final digit 7.
    if (!dot || dot - name < 8) return false;
    if (strcasecmp(dot + 1, "erp") != 0) return false;
    if (name[7] < '0' || name[7] > '7') return false;
    const int number = std::atoi(std::string(name + 3, 4).c_str());
    return number >= 0 && number <= 9999;
}

// Gives the pole in arcseconds, or -1 when no file supplied a day. It keeps the result in radians
// for eop_last_pole.
int eop_pole_at(double jd, double* x, double* y)
{
    EopState& s = eopState();
    const double mjd = jd - 2400000.5;
    auto answer = [&]() {
        if (x) *x = s.lastX * EOP_RAD_TO_ARCSEC;
        if (y) *y = s.lastY * EOP_RAD_TO_ARCSEC;
        return 0;
    };
    // A failed load is remembered, so the files are not searched again on each call until
    // eop_reset_state.
    if (s.unavailable) return -1;
    // The last pole is reused unchanged from about 4 days 2 hours before its time to 30 minutes
    // after it. The answer thus depends on earlier calls as well as on jd.
    if (mjd >= s.lastMjd - 4.083333 && mjd <= s.lastMjd + 0.0208333) return answer();
    const long index = static_cast<long>(std::floor(mjd));
    // Interpolation needs the day and the one after it, so both must lie in the window. For day
    // 50000 a new window runs from 49986 to 50013.
    if (index < s.first || index + 1 > s.last) {
        s.first = static_cast<int>(index - 14);
        s.last = static_cast<int>(index + 13);
        // The old cells belong to other dates once first has moved, so they are cleared before
        // anything is read.
        std::memset(s.x, 0, sizeof s.x);
        std::memset(s.y, 0, sizeof s.y);
        std::memset(s.filled, 0, sizeof s.filled);
        eopReadPoleFile(s);
        // Read after pole.dat so that ERP values replace its values for the same days.
        eopReadErpFiles(s);
        bool any = false;
        for (bool f : s.filled) any = any || f;
        if (!any) {
            s.unavailable = true;
            return -1;
        }
    }
    const long i = index - s.first;
    const double w = mjd - index;
    // Linear between two midnights: with 1000 and 1200 stored and w = 0.25 the result is 1050 *
    // 1e-4 = 0.105 arcsecond.
    const double px = (s.x[i] + (s.x[i + 1] - s.x[i]) * w) * 1e-4;
    const double py = (s.y[i] + (s.y[i + 1] - s.y[i]) * w) * 1e-4;
    s.lastX = px * EOP_ARCSEC_TO_RAD;
    s.lastY = py * EOP_ARCSEC_TO_RAD;
    s.lastMjd = mjd;
    return answer();
}

// Reads no files: it reports what the last successful interpolation left, in radians, and zeros
// before the first one.
void eop_last_pole(double* xp, double* yp)
{
    if (xp) *xp = eopState().lastX;
    if (yp) *yp = eopState().lastY;
}

// Drops the cached epoch, the pole window and the remembered failure, so the next lookup reads the
// files again. References obtained from eop_epoch point into this state and see the reset values.
void eop_reset_state() { eopState() = EopState{}; }
