// Vector sentences.
#include "baseline-engine/output/sskvgk.h"

#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/estimator/modmngr.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/leapseconds.h"

#include <cmath>
#include <cstring>

namespace sskvgk_impl {

// Writes a kinematic vector as a text sentence in local east, north and up with a UTC time stamp.
// The open function decides from the settings whether there is a file at all and numbers it with a
// process-wide counter. The sentence function rotates the vector, gets its time through the UTC
// calendar, which rests on the two date helpers, and closes the line with a checksum.
const char* const kModule = "sskout";
// Semi-major and, below, semi-minor axis of the WGS 84 ellipsoid in metres.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.314245;
constexpr long kGpsEpochDays = 723125;  // 1980-01-06 in days from 0000-03-01

// The civil date of a day number counted from 0000-03-01.
void civil(long days, int* year, int* month, int* day)
{
    // Years are counted from 1 March, which puts the leap day last, in eras of 400 years or 146097
    // days. Day 723125 gives era 4, year 379 of the era and day 311 of that year, hence 6 January
    // 1980.
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

// Calendar of seconds since the GPS epoch read on the UTC scale.
void calendar(double seconds, int* year, int* month, int* day, int* hour, int* minute, double* rest)
{
    // Rounding down keeps the rest of the day between 0 and 86400 s for negative input too.
    const double days = std::floor(seconds / 86400.0);
    civil(kGpsEpochDays + static_cast<long>(days), year, month, day);
    double s = seconds - days * 86400.0;
    *hour = static_cast<int>(s / 3600.0);
    s -= *hour * 3600.0;
    *minute = static_cast<int>(s / 60.0);
    *rest = s - *minute * 60.0;
}

}  // namespace sskvgk_impl

int& sskout_vgk_counter()
{
    static int counter = 0;
    return counter;
}

void sskout_utc_calendar(const GpsTime& time, int* year, int* month, int* day, int* hour, int* minute, double* seconds)
{
    using namespace sskvgk_impl;
    const double gps = time.week * 604800.0 + time.seconds;
    // GPS minus UTC of the UTC day the instant falls on (two steps settle it).
    double offset = 0;
    // Just after a GPS midnight the first step still reads the new day: with 18 s between the
    // scales, 00:00:10 GPS is 23:59:52 UTC of the day before. The second step looks up the offset
    // for the corrected date.
    for (int i = 0; i < 2; ++i) {
        calendar(gps - offset, year, month, day, hour, minute, seconds);
        offset = gps_minus_utc_on(*year, *month, *day);
    }
    calendar(gps - offset, year, month, day, hour, minute, seconds);
}

std::FILE* sskout_vgk_open(bool* failed)
{
    using namespace sskvgk_impl;
    if (failed) *failed = false;
    char value[10] = {};
    profile_get_string("FERRIX", "VGK", "0", value, sizeof value, "pelmora.ini");
    // Text that does not start with a number also reads as 0 and leaves the output off.
    if (std::atol(value) == 0) return nullptr;
    char path[260] = {};
    if (projinfo_data_dir(path, sizeof path) != 0) {
        if (failed) *failed = true;
        return trace_error(kModule, __LINE__), nullptr;
    }
    char name[32];
    // The counter is raised first, so the first file of a process is ferrix01.vgk.
    std::snprintf(name, sizeof name, "ferrix%02d.vgk", ++sskout_vgk_counter());
    // Room for the terminator is included: 259 characters fit, 260 are refused.
    if (std::strlen(path) + std::strlen(name) >= sizeof path) {
        if (failed) *failed = true;
        return trace_error(kModule, __LINE__), nullptr;
    }
    std::strcat(path, name);
    // Opening for writing empties a file of the same name left by an earlier process.
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        if (failed) *failed = true;
        trace_error(kModule, __LINE__);
    }
    return f;
}

std::string sskout_vgk_sentence(const double* referenceAntenna, const double* vector, const GpsTime& time,
                                int satellites, double pdop)
{
    using namespace sskvgk_impl;
    double llh[3] = {};
    cartesian_to_geodetic(1, referenceAntenna, nullptr, kA, kB, llh, nullptr);
    const double sp = std::sin(llh[0]), cp = std::cos(llh[0]), sl = std::sin(llh[1]), cl = std::cos(llh[1]);
    const double dx = vector[0], dy = vector[1], dz = vector[2];
    // At latitude and longitude zero this reduces to north = dz, east = dy and up = dx.
    const double north = -sp * cl * dx - sp * sl * dy + cp * dz;
    const double east = -sl * dx + cl * dy;
    const double up = cp * cl * dx + cp * sl * dy + sp * dz;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0;
    sskout_utc_calendar(time, &year, &month, &day, &hour, &minute, &seconds);
    char body[200];
    std::snprintf(body, sizeof body, "PVRZ,VGK,%02d%02d%05.2lf,%02d%02d%02d,%4.3lf,%4.3lf,%4.3lf,%d,%d,%2.1lf,M", hour,
                  minute, seconds, month, day, (year - 1900) % 100, east, north, up, 3, satellites, pdop);
    unsigned checksum = 0;
    // The characters are combined by exclusive or: a body of "AB" would give 41 xor 42 = 03 in
    // hexadecimal.
    for (const char* c = body; *c; ++c) checksum ^= static_cast<unsigned char>(*c);
    char line[240];
    std::snprintf(line, sizeof line, "$%s*%02X\n", body, checksum);
    return line;
}
