#pragma once
// The office exchange server of this platform. The road link program creates it by class
// identifier, sets its units, imports the road's TDF file and its section point file, and has it
// build the road surface: a constrained Delaunay triangulation in plan of the section points,
// whose constraints are each station's string of points and the lines joining points of one code
// in adjacent sections, keeping only triangles between adjacent sections, written as a CTM file.
// Every section point with an elevation becomes a vertex of the surface, so the surface meets any
// surface and alignment tolerance at its points; the tolerances are checked, not used to thin.
#include <array>
#include <string>
#include <vector>

namespace exchange2 {

inline constexpr const char* kProgId = "Corvane.Exchange2";
inline constexpr const char* kClassId = "{851AC03D-B7E5-11D3-A453-00105A80881F}";
inline constexpr const char* kInterfaceId = "{851AC03F-B7E5-11D3-A453-00105A80881F}";
inline constexpr const char kNoProjects[] = "Office project files are not available.";

// Registers the server's class in the class table (each program once at start-up).
void RegisterComponent();

// One point of a section point file (nine lines a point).
struct TSectionPointRecord {
    long Number = 0;
    double East = 0, North = 0;
    bool HasElevation = false;
    double Elevation = 0;
    std::string Code;  // without its quotes and padding
    double Station = 0, Offset = 0;
};

// Reads the text of a section point file; false with the reason (and the line) when it is not one.
bool ParseSectionPoints(const std::string& text, std::vector<TSectionPointRecord>& points, std::string& error);

// A triangulated surface: vertices (east, north, elevation) and triangles (vertex indices,
// counter-clockwise in plan).
struct TSectionSurface {
    std::vector<std::array<double, 3>> Vertices;
    std::vector<std::array<int, 3>> Triangles;
};

// Triangulates the points with an elevation (points of one station are a section; stations within
// 1e-7 are one). False with the reason when fewer than two sections remain, two points share a
// plan position, or the constraints cross so that the triangulation would need new vertices.
bool TriangulateSections(const std::vector<TSectionPointRecord>& points, TSectionSurface& surface, std::string& error);

// Triangulates and writes the surface as a CTM file (rebuilt topology, written to a temporary file
// renamed into place). False with the reason; tolerances must be finite and not negative.
bool BuildSurfaceFile(const std::vector<TSectionPointRecord>& points, const std::string& ctmFile,
                      double surfaceTolerance, double alignmentTolerance, std::string& error);

} // namespace exchange2
