#pragma once
// Control points of the datum grid wizard and the control point file.
//
// A control point file is text: each point takes three lines (its name; the FROM latitude, longitude
// and height; the TO latitude, longitude and height, each of which may be left out), blank lines
// may stand before a name. Fields are separated by commas (a run of commas counts as one), blanks
// inside fields are removed, angles are read by the angle parsers and heights by the number parser.
#include <string>
#include <vector>

namespace drummel {

struct ControlPoint {
    std::string name;  // at most 79 characters
    double fromLat = 0, fromLon = 0, fromHeight = 0;  // radians, radians (0 to 2 pi), metres
    double toLat = 0, toLon = 0, toHeight = 0;
    bool toLatKnown = false, toLonKnown = false, toHeightKnown = false;
    bool toLatGiven = false, toLonGiven = false, toHeightGiven = false;

    int KnownCount() const { return int(toLatKnown) + int(toLonKnown) + int(toHeightKnown); }
    bool Is3D() const { return KnownCount() == 3; }
    bool Is2D() const { return KnownCount() == 2; }
    bool Is1D() const { return KnownCount() == 1; }
};

inline constexpr std::size_t kControlPointNameLimit = 79;

struct PointFileResult {
    bool ok = false;
    bool opened = false;
    unsigned message = 0;  // 59437 when a point group is malformed
    int line = 0;          // the line at fault
};

// Reads a control point file and appends its points. A file that cannot be opened appends nothing
// and gives no message. A malformed group stops the reading with message 59437; the points before
// it stay appended. A name longer than the name field holds is refused, not cut.
PointFileResult ReadControlPointFile(const std::string& path, std::vector<ControlPoint>& points);

// Splits a line at commas, a run of commas counting as one separator.
std::vector<std::string> SplitPointFields(const std::string& line);

} // namespace drummel
