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

// UTC seconds since 1970 of GPS seconds since the GPS epoch, with the data engine's leap second
// table (GPS minus UTC at that GPS time).
tUtcSeconds GpsSecondsToUtc(std::int64_t gpsSeconds);
inline constexpr std::int64_t kGpsEpochUnix = 315964800;

// What a standard text-to-number conversion reads from the start of the text; 0 when nothing.
double NumberAtStart(const std::string& text);

// Length unit codes of the project and of the coordinates file.
double ConvertToMetres(double value, int unitCode);

}  // namespace nestrow
