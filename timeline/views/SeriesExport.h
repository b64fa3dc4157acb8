#pragma once
// The text export of a satellite chart window: one line per epoch of the series with its time
// and the columns of the shown data sets, written to a temporary file beside the target and
// renamed over it, with CR LF line ends.
#include <string>

class CSatelliteSeries;

namespace series_export {

inline constexpr int kSetCount = 11;
inline constexpr unsigned kCannotWriteText = 32400;

// The file's text: the first line names the satellite and the file, then the column header and
// one line per epoch. A sample stands in an epoch's line when its time is the epoch's time.
std::string Text(const CSatelliteSeries& series, const int shown[kSetCount], const std::string& svid,
                 const std::string& dataFileName, int gpsTimeFormat);
// Writes the text to the path; false when it cannot be written (message 32400 shown, the file
// as it was).
bool Write(const std::string& text, const std::string& path);

} // namespace series_export
