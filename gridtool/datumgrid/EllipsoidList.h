#pragma once
// The ellipsoid list file "Ellipse" of the data folder: three lines per ellipsoid (name, semi-major
// axis in metres, inverse flattening), no header. Written with CR LF line ends; read with either.
#include <string>
#include <vector>

namespace drummel {

struct EllipsoidEntry {
    std::string name;  // at most 78 characters
    double semiMajorAxis = 0;
    double flattening = 0;
    double EccentricitySquared() const { return 2 * flattening - flattening * flattening; }
};

inline constexpr std::size_t kEllipsoidNameLimit = 78;

struct EllipsoidListResult {
    bool opened = false;
    std::vector<int> refusedLines;  // name lines of entries whose numbers are not usable
};

// Reads the list; a missing file gives an empty list. An entry whose lines are not all present is
// dropped; one whose axis or inverse flattening is not a positive number is refused and its name
// line listed.
EllipsoidListResult LoadEllipsoids(const std::string& path, std::vector<EllipsoidEntry>& entries);
// Writes the list beside the file and renames it into place; false when it cannot be written.
// Names longer than the limit are refused (false, nothing written).
bool SaveEllipsoids(const std::string& path, const std::vector<EllipsoidEntry>& entries);

} // namespace drummel
