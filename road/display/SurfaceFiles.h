#pragma once
// The files of a triangulated ground surface of a road job, read into surface triangle records,
// and the geometry asked of those triangles: the height at a point, the triangle under a point,
// whether a point on a vertex or side lies on the surface's boundary, and a triangle's contour
// pieces.
//
// A surface is a set of files named by a stem and a three-character code, no extension: COORD
// (points; 54-byte records, or 33-byte ones in version 1), BKPTS (break points, 33-byte records),
// DSTRI or TRIAN (triangles, 25-byte records). Each starts with a header record; all little-endian.
#include "road/display/EntityRecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A side without a neighbour.
inline constexpr std::int32_t NoNeighbour = 2147483647;

#pragma pack(push, 1)
// A surface triangle as the entity store keeps it (entity kind 19, 131 bytes): the ids of the
// point entities of its vertices, the vertices as 10-byte extended reals (north, east, elevation)
// and the neighbours across sides 1, 2, 3 (side k joins vertex k and vertex k mod 3 + 1).
struct TSurfaceTriangleRecord {
    std::uint8_t Flags;
    std::int16_t Layer;
    std::int32_t OwnerTag;
    std::int16_t Style;
    std::int16_t TextStyle;
    std::uint16_t QueryStamp;
    std::int32_t FreeLink;
    std::int32_t PointId[3];
    std::uint8_t Coords[90];
    std::int32_t Neighbour[3];
};
#pragma pack(pop)
static_assert(sizeof(TSurfaceTriangleRecord) == 131);

struct TSurfaceVertex {
    long double North = 0;
    long double East = 0;
    long double Elevation = 0;
};
// Vertex k (1..3) of a record, and its storing.
TSurfaceVertex SurfaceVertex(const TSurfaceTriangleRecord& t, int k);
void SetSurfaceVertex(TSurfaceTriangleRecord& t, int k, const TSurfaceVertex& v);

struct TSurfaceData {
    double MinNorth = 0, MinEast = 0, MaxNorth = 0, MaxEast = 0;
    int PointCount = 0;       // N of COORD
    int BreakPointCount = 0;  // M of BKPTS
    // Triangle i (1-based in the file) at index i - 1.
    std::vector<TSurfaceTriangleRecord> Triangles;
};

// The live point entity whose id is a point number (0 when there is none).
using TSurfacePointLookup = std::function<std::int32_t(std::int32_t number)>;

// Reads the surface of that code from the folder. A failure shows its message through the error
// box (and answers false with nothing loaded); a bad BKPTS header is shown and the surface is read
// without break points. A vertex index outside the point table fails the read (text 13463); a
// neighbour number that names no triangle is taken as none.
// beforeTriangles runs once the points are read, before the triangle file is opened (the
// loader's message line).
bool ReadSurfaceFiles(const std::string& folder, const std::string& code, TSurfaceData& out,
                      const TSurfacePointLookup& lookup = nullptr,
                      const std::function<void()>& beforeTriangles = nullptr);
// As ReadSurfaceFiles, the failure's message and the warnings given back instead of shown.
bool ReadSurfaceFilesQuiet(const std::string& folder, const std::string& code, TSurfaceData& out,
                           std::string& message, std::vector<std::string>& warnings,
                           const TSurfacePointLookup& lookup = nullptr,
                           const std::function<void()>& beforeTriangles = nullptr);

// The height of the plane through the triangle's vertices at the point.
long double HeightInTriangle(const TSurfaceTriangleRecord& t, long double north, long double east);
// Whether the point lies inside the triangle (either orientation; a point on a side is not).
bool SurfaceTriangleContains(const TSurfaceTriangleRecord& t, long double north, long double east);
// Whether a position lies inside a surface triangle or on its border: the plane test of the pick
// and of the height at a point.
bool SurfaceTriangleHolds(const TSurfaceTriangleRecord& t, double north, double east);

// Where a point lies on a triangle: inside, on a vertex (1..3) or on a side (1..3).
struct TTrianglePlace {
    bool Found = false;
    bool OnVertex = false;
    int Number = 0;  // vertex or side; 0 inside
};
// The first of the candidates that holds the point: inside it, on one of its vertices, or on one
// of its sides (the last matching side), within the coincidence tolerance.
TTrianglePlace PlaceOnTriangle(const TSurfaceTriangleRecord& t, long double north, long double east,
                               long double tolerance = 0.0001L);

// Reads triangle n (1-based) of the surface; false when there is none.
using TSurfaceTriangleReader = std::function<bool(std::int32_t n, TSurfaceTriangleRecord& t)>;
// Whether a point on side `number`, or on vertex `number`, of the triangle lies on the surface's
// boundary. The walk round a vertex goes from neighbour to neighbour until it is back at the
// first triangle or meets an open side; it stops after as many steps as the surface has
// triangles (a damaged ring), and reports through `vertexLost` when the vertex is not found in a
// triangle it steps into.
bool ClassifyBoundaryContact(bool onVertex, int number, const TSurfaceTriangleRecord& start, std::int32_t startNumber,
                             const TSurfaceTriangleReader& read, std::int32_t triangleCount,
                             const std::function<void()>& vertexLost = nullptr);

struct TSurfaceContourPiece {
    long double North1, East1, North2, East2;
    bool Major;
    long double Level;
};
// The contour pieces of one triangle at every multiple of the interval between its lowest and
// highest vertex; every `majorEvery`-th level (and level 0) is major.
std::vector<TSurfaceContourPiece> SurfaceTriangleContours(const TSurfaceTriangleRecord& t, double interval,
                                                          int majorEvery);
