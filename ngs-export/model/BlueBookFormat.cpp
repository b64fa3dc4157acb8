/*
 * Formats angles and heights as text without a decimal point, converts GPS seconds to UTC and
 * converts lengths to metres. Latitude and longitude share one formatter and differ only in degree
 * width and hemisphere letter. The time conversion moves to seconds since 1970, then subtracts
 * leap seconds taken from the registry or, failing that, from the engine's correction. Nothing is
 * cached, so each conversion reads the registry again.
 */
#include "ngs-export/model/BlueBookFormat.h"

#include "engine/base/LeapSeconds.h"
#include "platform/win/Registry.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace nestrow {

namespace bluebookformat_detail {

std::string FormatAngle(double value, bool latitude)
{
    char letter = latitude ? (value >= 0 ? 'N' : 'S') : (value >= 0 ? 'E' : 'W');
    double a = std::fabs(value);
    double d = std::floor(a);
    double m = std::floor((a - d) * 60.0);
    double s = ((a - d) * 60.0 - m) * 60.0;
    // Seconds that would print as 60.00000 carry upwards: 29.999999999 degrees (59 minutes,
    // 59.9999964 seconds) becomes 30 degrees, 0 minutes, 0 seconds.
    if (s + 0.00001 >= 60.0) {
        s = 0.0;
        m += 1.0;
        if (m >= 60.0) {
            m = 0.0;
            d += 1.0;
        }
    }
    char buf[64];
    // Degrees and minutes are padded with zeros but seconds with a blank, so latitude 5.5 ends up
    // as "0530 000000N".
    std::snprintf(buf, sizeof buf, latitude ? "%02d%02d%8.5f%c" : "%03d%02d%8.5f%c", static_cast<int>(d),
                  static_cast<int>(m), s, letter);
    std::string out;
    for (const char* p = buf; *p; ++p)
        if (*p != '.') out += *p;
    return out;
}

}  // namespace bluebookformat_detail

std::string FormatLatitude(double degrees) { return bluebookformat_detail::FormatAngle(degrees, true); }
std::string FormatLongitude(double degrees) { return bluebookformat_detail::FormatAngle(degrees, false); }

std::string FormatHeight(double metres)
{
    char buf[64];
    // Three decimals with the point dropped leave whole millimetres: 12.3456 becomes two blanks
    // and 12346.
    std::snprintf(buf, sizeof buf, "%8.3f", metres);
    std::string out;
    for (const char* p = buf; *p; ++p)
        if (*p != '.') out += *p;
    return out;
}

int GetLeapSeconds(std::int64_t t)
{
    struct Row {
        double start;  // seconds since 1970
        std::uint32_t seconds;
    };
    std::vector<Row> rows;
    win::RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, kLeapSecondsKey) == ERROR_SUCCESS) {
        // In the key's own order; a value that is no dated DWORD is passed over.
        for (const std::string& name : key.valueNames()) {
            std::vector<BYTE> data;
            DWORD type = 0;
            tTime start;
            if (key.readBytes(name, data, &type) != ERROR_SUCCESS || type != REG_DWORD || data.size() != 4 ||
                !ParseLeapSecondDate(name.c_str(), start))
                continue;
            std::uint32_t seconds = 0;
            std::memcpy(&seconds, data.data(), 4);
            rows.push_back({(start - tTime(tDate(1970, 1, 1), tDuration(0.0))).Seconds(), seconds});
        }
    }
    // Also covers a key that cannot be opened; the loop below needs at least two rows.
    if (rows.size() < 2)
        return static_cast<int>(std::lround(UTCCorrection(tGPSTime(static_cast<double>(t - kGpsEpochUnix)))));
    // The scan runs from the end, so the latest row wins only if the key lists its values by
    // ascending date. A row does not yet apply at its own start second.
    for (std::size_t i = rows.size() - 1; i >= 1; --i)
        if (rows[i].start < static_cast<double>(t))
            return static_cast<int>(rows[i].seconds);
    return 0;
}

tUtcSeconds GpsSecondsToUtc(std::int64_t gpsSeconds)
{
    // The leap seconds are looked up at the GPS-based instant, not at the UTC result.
    const std::int64_t t = gpsSeconds + kGpsEpochUnix;
    return static_cast<tUtcSeconds>(t - GetLeapSeconds(t));
}

// Parsing stops at a unit suffix: "123.4567ift" gives 123.4567, and text without a leading number
// gives 0.
double NumberAtStart(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// Each divisor is the count of units in one metre: 12.5 with code 4 gives 12.5 / 0.001 = 12500.
// Codes outside 1 to 12, including 0, return the value unchanged.
double ConvertToMetres(double value, int unitCode)
{
    constexpr double yard = 1.0 / 0.9144;
    constexpr double chain = 1.0 / 20.1168;
    double divisor;
    switch (unitCode) {
    case 1: divisor = 3.280839895013123; break;
    case 2: divisor = 1.0 / 0.0254; break;
    case 3: divisor = yard; break;
    case 4: divisor = 0.001; break;
    case 5: divisor = yard / 1760.0; break;
    case 6: divisor = 0.0005399568034557236; break;
    case 7: divisor = 3937.0 / 1200.0; break;
    case 8: divisor = 1000.0; break;     // millimetres (the coordinates file's "mm")
    case 9: divisor = 0.999986403685; break;
    case 10: divisor = chain; break;
    case 11: divisor = chain * 100.0; break;
    case 12: divisor = 100.0; break;     // centimetres ("cm")
    default: return value;
    }
    return value / divisor;
}

}  // namespace nestrow
