/*
 * Decodes a surface's COORD, BKPTS and DSTRI or TRIAN files from raw byte strings, then answers
 * geometric questions about the resulting triangles. Points, break points and two header entries
 * go into one table first, because the triangle file names its vertices by index into that table.
 * Each vertex is then copied into its triangle record, so the geometry functions need no table and
 * go through SurfaceVertex. PlaceOnTriangle yields a vertex or side number in the form
 * ClassifyBoundaryContact takes to walk the neighbour links. The functions keep no state between
 * calls.
 */
#include "road/display/SurfaceFiles.h"

#include "road/display/MessageBoxes.h"
#include "road/display/PlaneGeometry.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

enum : unsigned {
    TextNoTriangles = 1965,
    TextNoCoord = 1968,
    TextTrianglesShort = 1970,
    TextPointsShort = 1971,
    TextBreakPointsShort = 1972,
    TextBadTriangleFile = 13463,
    TextBadVersion = 9395,
};

// An empty file succeeds with an empty string, so callers must check the size before decoding any
// field.
bool ReadSurfaceFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Copies bytes instead of casting, since record fields fall on odd offsets. It checks no bounds
// and takes the host's byte order, so the caller must have verified the size and the host must be
// little-endian.
std::int32_t SurfI32(const std::string& b, std::size_t at)
{
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::int16_t SurfI16(const std::string& b, std::size_t at)
{
    std::int16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

double SurfF64(const std::string& b, std::size_t at)
{
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

struct TSurfaceFilePoint {
    std::int32_t Number = 0;
    double North = 0, East = 0, Elevation = 0;
};

// A 32-byte surface point at the offset.
TSurfaceFilePoint SurfPointAt(const std::string& b, std::size_t at)
{
    // The four bytes at offset 4 are skipped; the three reals start at 8, 16 and 24.
    return TSurfaceFilePoint{SurfI32(b, at), SurfF64(b, at + 8), SurfF64(b, at + 16), SurfF64(b, at + 24)};
}

std::string SurfaceFolderPath(const std::string& folder)
{
    // An empty folder stays empty, which keeps the file name relative instead of turning it into a
    // path from the root.
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// Radians clockwise from north, in the range -pi to pi, so bearings on either side of due south
// differ by almost a full turn.
long double BearingTo(const TSurfaceVertex& from, const TSurfaceVertex& to)
{
    return std::atan2(to.East - from.East, to.North - from.North);
}

// Exact equality is enough for triangles from the same read: corners with the same table index are
// copied from the same doubles.
bool SameSurfaceVertex(const TSurfaceVertex& a, const TSurfaceVertex& b)
{
    return a.North == b.North && a.East == b.East && a.Elevation == b.Elevation;
}

}  // namespace

// k must be 1 to 3, as nothing checks it. A vertex takes 30 bytes and a coordinate 10, so the east
// of vertex 2 starts at 30 + 10 = 40.
TSurfaceVertex SurfaceVertex(const TSurfaceTriangleRecord& t, int k)
{
    TSurfaceVertex v;
    long double* parts[3] = {&v.North, &v.East, &v.Elevation};
    for (int i = 0; i < 3; ++i) {
        long double x = 0;
        // Only the 10 value bytes of the extended real are stored; x starts at zero so that its
        // padding is defined.
        std::memcpy(&x, t.Coords + 30 * (k - 1) + 10 * i, 10);
        *parts[i] = x;
    }
    return v;
}

void SetSurfaceVertex(TSurfaceTriangleRecord& t, int k, const TSurfaceVertex& v)
{
    const long double parts[3] = {v.North, v.East, v.Elevation};
    // Copying sizeof(long double) would carry padding into the next coordinate, and past the array
    // for the last one.
    for (int i = 0; i < 3; ++i) std::memcpy(t.Coords + 30 * (k - 1) + 10 * i, &parts[i], 10);
}

// Works in a fixed order: COORD, BKPTS, the point table, the beforeTriangles hook, then the
// triangles. Warnings are appended and do not stop the read; a failure leaves exactly one message.
bool ReadSurfaceFilesQuiet(const std::string& folder, const std::string& code, TSurfaceData& out,
                           std::string& message, std::vector<std::string>& warnings, const TSurfacePointLookup& lookup,
                           const std::function<void()>& beforeTriangles)
{
    out = TSurfaceData{};
    message.clear();
    const std::string dir = SurfaceFolderPath(folder);
    // Clears whatever was already filled in, so a caller never sees a half-read surface, and
    // returns false so that it can end the function directly.
    auto fail = [&](const std::string& text) {
        out = TSurfaceData{};
        message = text;
        return false;
    };

    std::string coord;
    if (!ReadSurfaceFile(ProjectFileNoCase(dir, "COORD" + code), coord)) return fail(LoadLangString(TextNoCoord));
    std::size_t rec = 54;
    if (coord.size() < 3 || coord[0] != 0 || (SurfI16(coord, 1) != 1 && SurfI16(coord, 1) != 2))
        return fail("COORD " + code + " - Invalid file version");
    if (SurfI16(coord, 1) == 1) rec = 33;
    // Both header records must be present before the limits are read: the minima are in the first
    // record, the maxima in the second.
    if (coord.size() < 2 * rec) return fail(LoadLangString(TextPointsShort));
    const std::int32_t n = SurfI32(coord, 3);
    out.MinNorth = SurfF64(coord, 7);
    out.MinEast = SurfF64(coord, 15);
    out.MaxNorth = SurfF64(coord, rec + 1);
    out.MaxEast = SurfF64(coord, rec + 9);

    std::string bkpts;
    std::int32_t m = 0;
    // A BKPTS file that cannot be read is no error; the count stays 0 and the surface is built
    // from COORD alone.
    if (ReadSurfaceFile(ProjectFileNoCase(dir, "BKPTS" + code), bkpts)) {
        if (bkpts.size() < 33 || bkpts[0] != 0 || SurfI16(bkpts, 1) != 1)
            warnings.push_back("BKPTS " + code + " - Invalid file version");
        else
            m = SurfI32(bkpts, 3);
    }
    // The counts are checked against the files before the point table is made.
    if (n < 0 || static_cast<unsigned long long>(n) + 2 > coord.size() / rec) return fail(LoadLangString(TextPointsShort));
    // One header record precedes the break points, so m = 9 needs 10 records, or 330 bytes. The
    // sum is widened first so that a huge count cannot overflow. With m = 0 the file size does not
    // matter.
    if (m < 0 || (m > 0 && static_cast<unsigned long long>(m) + 1 > bkpts.size() / 33))
        return fail(LoadLangString(TextBreakPointsShort));
    std::vector<TSurfaceFilePoint> points;
    // Table order is what triangle indexes rely on: 0 and 1 are the header entries, 2 to n + 1 the
    // points, and n + 2 onward the break points.
    points.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(m) + 2);
    {
        // The header copies: bytes 3-30 of the first behind a zero number, bytes 1-24 of the
        // second behind two zero numbers.
        std::string h0(4, '\0');
        // The added zeros shift the header fields to the offsets SurfPointAt expects: file byte 7,
        // the minimum north, lands at 8. Entry 0 thus holds the minimum corner and entry 1 the
        // maximum corner, both numbered 0.
        h0 += coord.substr(3, 28);
        std::string h1(8, '\0');
        h1 += coord.substr(rec + 1, 24);
        points.push_back(SurfPointAt(h0, 0));
        points.push_back(SurfPointAt(h1, 0));
    }
    // Two header records are skipped, then the record's leading byte: the first point starts at 2
    // * 54 + 1 = 109, or at 67 with 33-byte records.
    for (std::int32_t i = 0; i < n; ++i) points.push_back(SurfPointAt(coord, (static_cast<std::size_t>(i) + 2) * rec + 1));
    for (std::int32_t i = 0; i < m; ++i) points.push_back(SurfPointAt(bkpts, (static_cast<std::size_t>(i) + 1) * 33 + 1));
    out.PointCount = n;
    out.BreakPointCount = m;

    if (beforeTriangles) beforeTriangles();
    std::string tri;
    // TRIAN is tried only when DSTRI cannot be read; a DSTRI with a bad header fails the load
    // without falling back.
    if (!ReadSurfaceFile(ProjectFileNoCase(dir, "DSTRI" + code), tri) && !ReadSurfaceFile(ProjectFileNoCase(dir, "TRIAN" + code), tri))
        return fail(LoadLangString(TextNoTriangles));
    const std::string badTriangles = LoadLangString(TextBadTriangleFile) + " - " + LoadLangString(TextBadVersion);
    if (tri.size() < 25 || tri[0] != 0 || SurfI16(tri, 1) != 1) return fail(badTriangles);
    const std::int32_t c = SurfI32(tri, 3);
    if (c < 0 || static_cast<unsigned long long>(c) + 1 > tri.size() / 25) return fail(LoadLangString(TextTrianglesShort));
    out.Triangles.assign(static_cast<std::size_t>(c), TSurfaceTriangleRecord{});
    for (std::int32_t i = 0; i < c; ++i) {
        // After a leading byte, a record holds three neighbour numbers at 1, 5 and 9 and three
        // vertex indexes at 13, 17 and 21. The header takes record 0, so triangle 1 starts at byte
        // 25.
        const std::size_t at = (static_cast<std::size_t>(i) + 1) * 25;
        TSurfaceTriangleRecord& t = out.Triangles[static_cast<std::size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            const std::int32_t nb = SurfI32(tri, at + 1 + 4 * static_cast<std::size_t>(k));
            // Neighbour numbers stay 1-based. Folding every out-of-range value into NoNeighbour
            // lets the boundary test compare against a single value.
            t.Neighbour[k] = nb >= 1 && nb <= c ? nb : NoNeighbour;
            const std::int32_t index = SurfI32(tri, at + 13 + 4 * static_cast<std::size_t>(k));
            if (index < 0 || static_cast<std::size_t>(index) >= points.size())
                return fail(LoadLangString(TextBadTriangleFile) + " - triangle " + std::to_string(i + 1) +
                            ": vertex " + std::to_string(index) + " is not in the point table");
            const TSurfaceFilePoint& p = points[static_cast<std::size_t>(index)];
            // Number 0, which the header entries carry, is not looked up. Without a lookup every
            // id stays 0.
            t.PointId[k] = p.Number != 0 && lookup ? lookup(p.Number) : 0;
            SetSurfaceVertex(t, k + 1, TSurfaceVertex{p.North, p.East, p.Elevation});
        }
    }
    return true;
}

// Wraps the quiet reader and shows what it collected, keeping warnings ahead of the caller's own
// hook.
bool ReadSurfaceFiles(const std::string& folder, const std::string& code, TSurfaceData& out,
                      const TSurfacePointLookup& lookup, const std::function<void()>& beforeTriangles)
{
    std::string message;
    std::vector<std::string> warnings;
    // A bad break point file is told as it is read, before the triangles.
    auto showWarnings = [&warnings] {
        for (const std::string& w : warnings) DQMShowError(w);
        // Emptied so that the second call below does not show the same warnings again.
        warnings.clear();
    };
    const bool ok = ReadSurfaceFilesQuiet(folder, code, out, message, warnings, lookup, [&] {
        showWarnings();
        if (beforeTriangles) beforeTriangles();
    });
    // Needed for a read that fails after a BKPTS warning but before the hook has run, for example
    // on a short point count.
    showWarnings();
    if (!ok) {
        // The message line of the load goes before the error is shown.
        ClearMessageText();
        DQMShowError(message);
    }
    return ok;
}

// The cross product of the two edges from p3 gives the plane's normal (a, b, c), which is solved
// for elevation. With p3 at the origin, p1 at east 10 and height 1, and p2 at north 10 and height
// 2, the normal is (-10, -20, 100), and east 5, north 5 gives 1.5. A point outside the triangle
// gets the extended plane's height.
long double HeightInTriangle(const TSurfaceTriangleRecord& t, long double north, long double east)
{
    const TSurfaceVertex p1 = SurfaceVertex(t, 1), p2 = SurfaceVertex(t, 2), p3 = SurfaceVertex(t, 3);
    const long double ue = p1.East - p3.East, un = p1.North - p3.North, uz = p1.Elevation - p3.Elevation;
    const long double ve = p2.East - p3.East, vn = p2.North - p3.North, vz = p2.Elevation - p3.Elevation;
    const long double a = un * vz - uz * vn;
    const long double b = uz * ve - ue * vz;
    const long double c = ue * vn - un * ve;
    // c is twice the signed plan area; a triangle with almost none has no usable slope, so p3's
    // height stands in and the division is avoided.
    if (std::fabs(c) < 1e-10L) return p3.Elevation;
    return p3.Elevation - (a * (east - p3.East) + b * (north - p3.North)) / c;
}

bool SurfaceTriangleContains(const TSurfaceTriangleRecord& t, long double north, long double east)
{
    const TSurfaceVertex v[3] = {SurfaceVertex(t, 1), SurfaceVertex(t, 2), SurfaceVertex(t, 3)};
    long double d[3];
    for (int k = 0; k < 3; ++k) {
        const TSurfaceVertex& a = v[k];
        const TSurfaceVertex& b = v[(k + 1) % 3];
        // The sign tells on which side of the directed edge the point lies. Inside, all three
        // signs agree: positive for clockwise corners, negative for counterclockwise ones.
        d[k] = (b.North - a.North) * (east - a.East) - (b.East - a.East) * (north - a.North);
    }
    return (d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0);
}

// East is passed as the first coordinate and north as the second, and the vertices are narrowed to
// double to match the point.
bool SurfaceTriangleHolds(const TSurfaceTriangleRecord& t, double north, double east)
{
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        const TSurfaceVertex p = SurfaceVertex(t, k + 1);
        u[k] = static_cast<double>(p.East);
        v[k] = static_cast<double>(p.North);
    }
    return PointInTriangle(u, v, east, north);
}

// The order of the tests decides the answer. A point strictly inside is reported as inside with
// Number 0, even within tolerance of a vertex or side. Vertices come before sides because a vertex
// also lies on two sides.
TTrianglePlace PlaceOnTriangle(const TSurfaceTriangleRecord& t, long double north, long double east,
                               long double tolerance)
{
    TTrianglePlace place;
    if (SurfaceTriangleContains(t, north, east)) {
        place.Found = true;
        return place;
    }
    for (int k = 1; k <= 3; ++k) {
        const TSurfaceVertex v = SurfaceVertex(t, k);
        if (std::fabs(v.North - north) <= tolerance && std::fabs(v.East - east) <= tolerance) {
            place.Found = place.OnVertex = true;
            place.Number = k;
            return place;
        }
    }
    for (int k = 1; k <= 3; ++k) {
        const TSurfaceVertex a = SurfaceVertex(t, k), b = SurfaceVertex(t, k % 3 + 1);
        const long double dn = b.North - a.North, de = b.East - a.East;
        const long double len2 = dn * dn + de * de;
        // A side of no length would divide by zero below.
        if (len2 <= 0) continue;
        // s is the point's projection along the side, 0 at a and 1 at b; beyond either end the
        // side does not count.
        const long double s = ((north - a.North) * dn + (east - a.East) * de) / len2;
        if (s < 0 || s > 1) continue;
        // The cross product divided by the length is the perpendicular distance. For a side
        // running 10 north from the origin, a point at north 4, east 0.00005 has s = 0.4 and off =
        // 0.00005, within the default tolerance.
        const long double off = std::fabs((east - a.East) * dn - (north - a.North) * de) / std::sqrt(len2);
        if (off <= tolerance) {
            place.Found = true;
            place.Number = k;  // the last matching side wins
        }
    }
    return place;
}

bool ClassifyBoundaryContact(bool onVertex, int number, const TSurfaceTriangleRecord& start, std::int32_t startNumber,
                             const TSurfaceTriangleReader& read, std::int32_t triangleCount,
                             const std::function<void()>& vertexLost)
{
    // Number 0, a point inside the triangle, is never on the boundary.
    if (number < 1 || number > 3) return false;
    if (!onVertex) return start.Neighbour[number - 1] == NoNeighbour;
    const TSurfaceVertex centre = SurfaceVertex(start, number);
    TSurfaceTriangleRecord current = start;
    int v = number;
    // A sound ring closes within as many steps as there are triangles.
    for (std::int32_t step = 0; step < std::max<std::int32_t>(triangleCount, 1); ++step) {
        // The sides meeting at vertex v are v and the one before it: sides 1 and 3 for vertex 1.
        // If either is open, the vertex is on the boundary.
        const int before = v == 1 ? 3 : v - 1;
        if (current.Neighbour[v - 1] == NoNeighbour || current.Neighbour[before - 1] == NoNeighbour) return true;
        const int a = v % 3 + 1, b = a % 3 + 1;
        long double ba = BearingTo(centre, SurfaceVertex(current, a));
        long double bb = BearingTo(centre, SurfaceVertex(current, b));
        // Unwraps bearings that straddle due south: 170 and -170 degrees become 170 and 190, so
        // the second counts as further clockwise.
        if (ba - bb > M_PI) bb += 2 * M_PI;
        if (bb - ba > M_PI) ba += 2 * M_PI;
        // Leaving by the more clockwise corner keeps the walk turning one way, whichever way each
        // triangle's vertices are numbered.
        const int w = ba > bb ? a : b;
        // The side joining v and w: side v runs from v to the next corner.
        const int side = w == v % 3 + 1 ? v : w;
        const std::int32_t next = current.Neighbour[side - 1];
        // The ring has closed without meeting an open side, so the vertex is interior.
        if (next == startNumber) return false;
        TSurfaceTriangleRecord t{};
        if (!read || !read(next, t)) return false;
        int found = 0;
        // The shared vertex may have another number in the next triangle, so it is found again by
        // its coordinates.
        for (int k = 1; k <= 3 && !found; ++k)
            if (SameSurfaceVertex(SurfaceVertex(t, k), centre)) found = k;
        if (!found) {
            if (vertexLost) vertexLost();
            return false;
        }
        current = t;
        v = found;
    }
    return false;
}

std::vector<TSurfaceContourPiece> SurfaceTriangleContours(const TSurfaceTriangleRecord& t, double interval,
                                                          int majorEvery)
{
    std::vector<TSurfaceContourPiece> pieces;
    // Written as a negated comparison so that a NaN interval also falls back to 1.0.
    if (!(interval >= 0.01) || !std::isfinite(interval)) interval = 1.0;
    // Prevents a remainder by zero when the major levels are chosen.
    if (majorEvery < 1) majorEvery = 1;
    const TSurfaceVertex v[3] = {SurfaceVertex(t, 1), SurfaceVertex(t, 2), SurfaceVertex(t, 3)};
    const long double lo = std::min({v[0].Elevation, v[1].Elevation, v[2].Elevation});
    const long double hi = std::max({v[0].Elevation, v[1].Elevation, v[2].Elevation});
    // Rounds down for negative values too: -2.5 gives -3, while -2 stays -2. A value less than
    // about 0.00001 below a whole negative number counts as that number.
    auto floorOf = [](long double x) { return static_cast<long long>(std::trunc(x < 0 ? x - 0.99999L : x)); };
    // A damaged elevation (not a number, or too large for a contour number): nothing sensible
    // to trace, nor so many contours over one triangle.
    constexpr long double kLimit = 1e15L;
    if (!(std::fabs(lo / interval) < kLimit && std::fabs(hi / interval) < kLimit)) return pieces;
    // The lowest elevation itself is excluded and the highest included. Heights 10.2 to 12.0 at
    // interval 0.5 give levels 21 to 24, that is 10.5 to 12.0. A level triangle gives no pieces.
    const long long first = floorOf(lo / interval) + 1, last = floorOf(hi / interval);
    if (last - first > 100000) return pieces;
    for (long long k = first; k <= last; ++k) {
        const long double z = k * static_cast<long double>(interval);
        struct Crossing {
            long double n, e;
        } cross[3];
        int count = 0;
        for (int s = 0; s < 3; ++s) {
            const TSurfaceVertex& a = v[s];
            const TSurfaceVertex& b = v[(s + 1) % 3];
            const long double z1 = a.Elevation, z2 = b.Elevation;
            // Both ends are included, so a level passing through a vertex is found on both sides
            // that meet there.
            if (!((z1 <= z && z <= z2) || (z2 <= z && z <= z1))) continue;
            // On a nearly level side the ratio would be unstable or divide by zero, so the side's
            // end point is taken.
            const long double f = std::fabs(z2 - z1) <= 0.001L ? 1 : (z - z1) / (z2 - z1);
            cross[count++] = {a.North + f * (b.North - a.North), a.East + f * (b.East - a.East)};
        }
        // A level through one vertex and the opposite side gives three crossings, two of them
        // equal. If the equal pair comes first, the third replaces the second; otherwise the first
        // two already differ.
        if (count == 3 && std::fabs(cross[0].n - cross[1].n) <= 0.001L && std::fabs(cross[0].e - cross[1].e) <= 0.001L)
            cross[1] = cross[2];
        // Major levels go by the level number, not the height: at interval 0.5 with majorEvery 5,
        // level 25 at 12.5 is major, and so is level -5.
        if (count >= 2)
            pieces.push_back({cross[0].n, cross[0].e, cross[1].n, cross[1].e, k % majorEvery == 0, z});
    }
    return pieces;
}
