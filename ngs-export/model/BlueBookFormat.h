#pragma once
// Fixed-width texts of the Blue Book files and the small conversions the export control shares:
// latitude, longitude and height texts, GPS seconds to UTC, lengths to metres, and the number at
// the start of a text.
#include "ngs-export/model/NestrowModel.h"

#include <string>

namespace nestrow {

// "DDMMSSsssssH": degrees, minutes, seconds with five decimals (space-padded, point removed), N or S.
std::string FormatLatitude(double degrees);
// "DDDMMSSsssssH" with E or W.
std::string FormatLongitude(double degrees);
// The value in metres with three decimals in eight columns, point removed: seven characters, or
// more when the value does not fit.
std::string FormatHeight(double metres);

// The leap seconds (GPS minus UTC) in effect at t, seconds since 1970 on the GPS time scale. The
// shared key "UTC Leap Seconds" of the machine settings is read on every call: one DWORD value per
// row, named by the UTC date from which its count applies ("1 7 1981"); the last row, in the key's
// order and leaving out its first, that starts before t gives the count, and 0 when none does. A
// key that is missing or holds fewer than two such rows gives no table: the data engine's leap
// second table answers then.
int GetLeapSeconds(std::int64_t t);
// UTC seconds since 1970 of GPS seconds since the GPS epoch: the GPS-based instant less its leap
// seconds.
tUtcSeconds GpsSecondsToUtc(std::int64_t gpsSeconds);
// The export's name where the user meets it: the host's export list and the sheet's caption.
inline constexpr const char* kBlueBookExportName = "NGS Blue Book Files";
inline constexpr const char* kBlueBookExportDescription = "Export post processed data in NGS Blue Book format.";
inline constexpr const char* kLeapSecondsKey = "Software\\Corvane\\Share\\UTC Leap Seconds";
inline constexpr std::int64_t kGpsEpochUnix = 315964800;

// What a standard text-to-number conversion reads from the start of the text; 0 when nothing.
double NumberAtStart(const std::string& text);

// Length unit codes of the project and of the coordinates file.
double ConvertToMetres(double value, int unitCode);

}  // namespace nestrow
