/*
 * Keeps terrain surfaces as numbered files in one folder and serves them through a COM object. A
 * caller sets the folder, creates or reopens a surface, fills the two exchange files whose names
 * it is given, then asks for execution. Execution reads both files, triangulates the points with
 * the break lines as fixed edges, drops the triangles the boundaries exclude, and writes the model
 * files before the parameter file. The disk holds the state: each lookup lists the folder again,
 * and the object remembers just the folder, the current code and the last listing.
 */
#include "base/contour/Contour.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr CLSID kContourClsid = MakeGuid("{6A0C5E21-8F3B-4C7D-B1E2-4D9A7F3C2B58}");
constexpr const char* kProgID = "Corvane.Contour";
// Bytes in one record of the point and coordinate files, of the break point file and of the
// triangle file. Record i starts at i times the size, so a size and the field offsets used in
// WriteModel have to change together. A triangle record is 1 + 3 * 4 + 3 * 4 = 25 bytes.
constexpr std::size_t kRecordSize = 54;
constexpr std::size_t kBreakRecordSize = 33;
constexpr std::size_t kTriangleRecordSize = 25;
// Stands in a triangle record for a side with no kept triangle across it. It is the largest 32-bit
// signed value, so it stays apart from real triangle numbers, which count up from 1.
constexpr std::int32_t kNoNeighbour = 2147483647;
constexpr double kPi = 3.14159265358979323846;
// Arcs and curves of break lines and boundaries are followed by chords of at most this turn.
constexpr double kChordTurn = kPi / 36;
// Upper limit on the chords of one piece. A full turn at kChordTurn takes about 72, so ordinary
// arcs and curves stay well below it.
constexpr int kMostChords = 256;

namespace fs = std::filesystem;

// Refusals while surfaces are read, built or written end here as a COM error with the text for the
// caller. It does not return, so the code after a call may rely on the condition just tested.
[[noreturn]] void Raise(const std::string& text) { throw _com_error(E_FAIL, _bstr_t(text.c_str())); }

// Converts a copy, so the caller's argument keeps its own type; Number does the same.
std::string Text(const _variant_t& v)
{
    _variant_t copy(v);
    copy.ChangeType(VT_BSTR);
    return static_cast<std::string>(static_cast<_bstr_t>(copy));
}

long Number(const _variant_t& v)
{
    _variant_t copy(v);
    copy.ChangeType(VT_I4);
    return copy.lVal;
}

// A COM true is VARIANT_TRUE, which is -1 and not 1. VT_BOOL has to be named, since a short alone
// would make an integer variant.
_variant_t Bool(bool b) { return _variant_t(static_cast<short>(b ? VARIANT_TRUE : 0), VT_BOOL); }

// Three digits with leading zeros, as SurfaceNumber expects them: 7 gives "007". The callers keep
// codes within 1 to 999, which is what the fixed name length allows.
std::string Code(int number)
{
    char code[8];
    std::snprintf(code, sizeof code, "%03d", number);
    return code;
}

std::string ParameterFileName(int number) { return "SPARM" + Code(number); }
std::string PointFileName(int number) { return ParameterFileName(number) + ".pts"; }
std::string BreakFileName(int number) { return ParameterFileName(number) + ".brk"; }

// ---------------------------------------------------------------------------------------------
// Little-endian values.

double Real(const unsigned char* p)
{
    // Bytes are taken from the highest down and shifted in, so the result does not depend on the
    // byte order of the machine. The bits are then copied into the double, because reading them
    // through a cast pointer would break the aliasing rules and could be misaligned.
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::uint32_t Word(const unsigned char* p)
{
    // Each byte is widened before its shift, so the top byte cannot run into the sign bit of an
    // int. Bytes 44, 1, 0, 0 give 44 + 256 = 300.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutReal(std::string& out, std::size_t at, double v)
{
    // The counterpart of Real. Like PutWord and PutShort it overwrites bytes already in the string
    // and does not extend it, so the caller sizes the buffer first.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out[at + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

void PutWord(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

void PutShort(std::string& out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<char>(v & 0xff);
    out[at + 1] = static_cast<char>(v >> 8);
}

// ---------------------------------------------------------------------------------------------
// The parameter file: an ini file whose [Header] and [Link] sections are the link's; any other
// section (the road link's display parameters) is kept as it stands when the link writes it.

struct Surface {
    // The code from the parameter file's name; 0 until one is given. SaveSurface derives the file
    // name from it, so it has to be set before saving.
    int number = 0;
    std::string name;
    bool editable = true;
    tContourSurfaceRecord record;
    std::string otherSections;  // verbatim, each section with its heading
};

std::string Trim(const std::string& s)
{
    std::size_t a = 0, b = s.size();
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // be.
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

bool SameText(const std::string& a, const std::string& b)
{
    // Works byte by byte, so it evens out case only where toupper maps a single byte. Spaces
    // count, and callers trim where they should not.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void LoadSurface(const fs::path& path, Surface& s)
{
    // Opened as binary, so line ends arrive as written and the carriage return is taken off by
    // hand below. Keys that do not occur leave the defaults of the Surface in place.
    std::ifstream in(path, std::ios::binary);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string t = Trim(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            // Headings are compared without regard to case. A foreign heading goes into
            // otherSections here and its lines follow below, which keeps heading and lines
            // together in file order.
            section = Trim(t.substr(1, t.size() - 2));
            if (!SameText(section, "Header") && !SameText(section, "Link"))
                s.otherSections += t + "\n";
            continue;
        }
        // Lines of foreign sections are kept with their own spacing, but blank ones are dropped.
        // Lines before the first heading have an empty section, pass this test and are read as
        // [Link] keys.
        if (!section.empty() && !SameText(section, "Header") && !SameText(section, "Link")) {
            if (!t.empty())
                s.otherSections += line + "\n";
            continue;
        }
        const std::size_t eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        // Only the first equals sign splits the line, so a value may hold others:
        // "SurfaceName=A=B" gives the name "A=B".
        const std::string key = Trim(t.substr(0, eq)), value = Trim(t.substr(eq + 1));
        std::istringstream v(value);
        tContourSurfaceRecord& r = s.record;
        if (SameText(section, "Header")) {
            if (SameText(key, "SurfaceName"))
                s.name = value;
        } else if (SameText(key, "Editable")) s.editable = value != "0";
        else if (SameText(key, "Points")) v >> r.points;
        else if (SameText(key, "BreakLines")) v >> r.breaklines;
        else if (SameText(key, "Boundaries")) v >> r.boundaries;
        else if (SameText(key, "BreakPoints")) v >> r.breakPoints;
        else if (SameText(key, "Triangles")) v >> r.triangles;
        else if (SameText(key, "Minimum")) v >> r.minimum[0] >> r.minimum[1] >> r.minimum[2];
        else if (SameText(key, "Maximum")) v >> r.maximum[0] >> r.maximum[1] >> r.maximum[2];
    }
}

// Writes the bytes beside the path and renames them into place.
void WriteFile(const fs::path& path, const std::string& bytes, const char* what)
{
    // The temporary stands in the target's own folder, so the rename does not have to cross
    // volumes. Until that rename the earlier file is untouched, and a failed write leaves it as it
    // was.
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test because buffered bytes may reach the disk only now; a full disk
        // can show first at this point. Closing also matters for the rename, which Windows can
        // refuse while the file is open.
        out.close();
        if (!out) {
            std::error_code e;
            fs::remove(temporary, e);
            Raise(std::string("The ") + what + " " + path.string() + " could not be written.");
        }
    }
    std::error_code e;
    fs::rename(temporary, path, e);
    if (e) {
        fs::remove(temporary, e);
        Raise(std::string("The ") + what + " " + path.string() + " could not be written.");
    }
}

void SaveSurface(const std::string& folder, const Surface& s)
{
    const tContourSurfaceRecord& r = s.record;
    char extent[240];
    // Seventeen significant digits bring a double back exactly when LoadSurface reads it. Six
    // numbers of at most 24 characters and their labels fit the buffer.
    std::snprintf(extent, sizeof extent, "Minimum=%.17g %.17g %.17g\r\nMaximum=%.17g %.17g %.17g\r\n", r.minimum[0],
                  r.minimum[1], r.minimum[2], r.maximum[0], r.maximum[1], r.maximum[2]);
    std::string text = "[Header]\r\nVersion=1\r\nSurfaceName=" + s.name + "\r\n\r\n[Link]\r\nEditable=" +
                       (s.editable ? "1" : "0") + "\r\nPoints=" + std::to_string(r.points) +
                       "\r\nBreakLines=" + std::to_string(r.breaklines) + "\r\nBoundaries=" +
                       std::to_string(r.boundaries) + "\r\nBreakPoints=" + std::to_string(r.breakPoints) +
                       "\r\nTriangles=" + std::to_string(r.triangles) + "\r\n" + extent;
    // The [Header] and [Link] sections are rebuilt from the fields, and the foreign sections
    // follow after a blank line. They are held with bare line feeds, so each line gets its
    // carriage return back here.
    if (!s.otherSections.empty()) {
        std::istringstream other(s.otherSections);
        text += "\r\n";
        for (std::string line; std::getline(other, line);)
            text += line + "\r\n";
    }
    WriteFile(fs::path(folder) / ParameterFileName(s.number), text, "surface file");
}

// The number of a parameter file's name "SPARM" + three digits; 0 for any other name.
int SurfaceNumber(const std::string& name)
{
    // The exact length keeps the exchange files out: "SPARM007" gives 7, while "SPARM007.pts"
    // gives 0. "SPARM000" gives 0 as well and so is not taken for a surface.
    if (name.size() != 8 || !SameText(name.substr(0, 5), "SPARM"))
        return 0;
    for (std::size_t i = 5; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
    return std::atoi(name.c_str() + 5);
}

// Surfaces kept by earlier versions of the link: "sparm<n>" files of "key=value" lines beside
// "sparm<n>.pts" and "sparm<n>.brk". Each becomes a surface of a free code with its exchange
// files, its name and whether it may be added to; its terrain model is built at its next Execute.
void AdoptEarlierSurfaces(const std::string& folder, std::vector<Surface>& surfaces)
{
    std::error_code e;
    // The paths are gathered first and the files renamed afterwards, because changing a folder
    // while iterating over it leaves open which entries the iterator still shows.
    std::vector<fs::path> earlier;
    for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
        const std::string name = it->path().filename().string();
        // A name that SurfaceNumber accepts is already in the present form, whatever its case. So
        // "sparm12" is taken up here, while "sparm012" is left to ListSurfaces.
        if (!it->is_regular_file() || name.size() <= 5 || name.compare(0, 5, "sparm") != 0 || SurfaceNumber(name))
            continue;
        if (!std::all_of(name.begin() + 5, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        earlier.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the codes given below repeatable. The order is
    // that of text, so "sparm10" comes before "sparm2".
    std::sort(earlier.begin(), earlier.end());
    for (const fs::path& path : earlier) {
        Surface s;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            if (line.compare(0, eq, "name") == 0) s.name = line.substr(eq + 1);
            if (line.compare(0, eq, "editable") == 0) s.editable = line.substr(eq + 1) != "0";
        }
        // Closed because the file is removed further down, which Windows can refuse while it is
        // open.
        in.close();
        if (s.name.empty())
            continue;
        // One more than the highest code in the list, which grows with each surface adopted: with
        // codes 1 and 4 present the next two become 5 and 6. Gaps are not filled.
        s.number = 1;
        for (const Surface& other : surfaces)
            s.number = std::max(s.number, other.number + 1);
        if (s.number > 999)
            return;
        // Errors of the renames are ignored, since a surface need not have both exchange files.
        std::error_code moved;
        fs::rename(path.string() + ".pts", fs::path(folder) / PointFileName(s.number), moved);
        fs::rename(path.string() + ".brk", fs::path(folder) / BreakFileName(s.number), moved);
        // The new parameter file is written before the old one is removed. A failed write raises,
        // so the old file with the surface's name then stays.
        SaveSurface(folder, s);
        fs::remove(path, moved);
        surfaces.push_back(s);
    }
}

// The surfaces of the folder, by their codes.
std::vector<Surface> ListSurfaces(const std::string& folder)
{
    // An empty folder name gives no surfaces. A folder that cannot be opened gives none either, as
    // the error code ends the loop instead of throwing.
    std::vector<Surface> out;
    if (folder.empty())
        return out;
    std::error_code e;
    for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
        const int number = SurfaceNumber(it->path().filename().string());
        if (!it->is_regular_file() || number <= 0)
            continue;
        Surface s;
        s.number = number;
        LoadSurface(it->path(), s);
        out.push_back(s);
    }
    // The order fixes what a position means to ContourLink::At, and it makes Find return the
    // lowest code when two surfaces share a name.
    std::sort(out.begin(), out.end(), [](const Surface& a, const Surface& b) { return a.number < b.number; });
    return out;
}

// ---------------------------------------------------------------------------------------------
// The exchange files.

struct InputPoint {
    // Kept whole because WriteModel copies it unchanged into the coordinate file, including bytes
    // that are not interpreted here.
    std::string record;  // the 54 bytes as sent
    double north = 0, east = 0, elevation = 0;
};

struct PlanPoint {
    // East comes first here, while point records and InputPoint have north first. NAN marks a
    // vertex without elevation, as those of boundaries are.
    double east = 0, north = 0, elevation = NAN;
};

struct Input {
    std::vector<InputPoint> points;
    std::vector<std::vector<PlanPoint>> breaklines;  // each a chain of vertices with elevations
    std::vector<std::vector<PlanPoint>> include, omit;
    // Counts of records read, reported in the parameter file. Boundary pieces are later joined
    // into figures, so this count can be higher than the number of figures.
    long breaklineRecords = 0, boundaryRecords = 0;
};

// The point file: a header pair when the surface was made, then point records; sends that add to
// the surface append point records only.
void ReadPoints(const fs::path& path, Input& input)
{
    // A file that is not there leaves the input empty and is no error.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Records have no separators, so a length that is not a multiple of the record size means the
    // last one was cut short. The whole file is refused rather than read in part.
    if (bytes.size() % kRecordSize != 0)
        Raise("The point file " + path.string() + " ends inside a record.");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t records = bytes.size() / kRecordSize;
    std::size_t at = 0;
    long claimed = -1;
    // The first byte of a record tells its kind: 0 and 1 for the two headers, 2 for a point. A
    // header is accepted only as the pair at the start; one further on fails the test for a point
    // below.
    if (records > 0 && data[0] == 0) {
        if (records < 2 || data[kRecordSize] != 1)
            Raise("The point file " + path.string() + " has a first header record without its second.");
        claimed = static_cast<long>(Word(data + 3));
        at = 2;
    }
    for (; at < records; ++at) {
        const unsigned char* rec = data + at * kRecordSize;
        if (rec[0] != 2)
            Raise("Record " + std::to_string(at + 1) + " of the point file " + path.string() + " is not a point.");
        InputPoint p;
        p.north = Real(rec + 9);
        p.east = Real(rec + 17);
        p.elevation = Real(rec + 25);
        // NaN and infinite values are refused here, before they can reach the triangulation or the
        // extents.
        for (double x : {p.north, p.east, p.elevation})
            if (!std::isfinite(x) || std::fabs(x) >= 1e300)
                Raise("A point of the point file " + path.string() + " has no position.");
        p.record.assign(reinterpret_cast<const char*>(rec), kRecordSize);
        input.points.push_back(std::move(p));
    }
    // Only a shortfall is refused, because later sends append points without changing the header.
    // A header of 100 with 120 points is accepted; with 90 it is not.
    if (claimed > static_cast<long>(input.points.size()))
        Raise("The point file " + path.string() + " claims " + std::to_string(claimed) + " points and holds " +
              std::to_string(input.points.size()) + ".");
}

// The vertices of an arc from start to end round the centre: "C" the arc of less than a half
// turn, "A" the one of more, as the workspace tells the two apart; elevations run evenly along it.
std::vector<PlanPoint> ArcChain(const PlanPoint& a, const PlanPoint& b, double ce, double cn, bool shorter)
{
    const double r = std::hypot(a.east - ce, a.north - cn);
    const double t0 = std::atan2(a.north - cn, a.east - ce), t1 = std::atan2(b.north - cn, b.east - ce);
    // The counterclockwise angle from start to end, brought into 0 up to a full turn, as the
    // difference of two atan2 results can be negative.
    double ccw = t1 - t0;
    while (ccw < 0)
        ccw += 2 * kPi;
    while (ccw >= 2 * kPi)
        ccw -= 2 * kPi;
    // The counterclockwise way is taken if its length class is the one asked for, otherwise the
    // other way round as a negative sweep. With ends at 0 and 1 radian, "C" sweeps 1 and "A"
    // sweeps 1 - 6.283 = -5.283. An exact half turn goes clockwise for "C".
    double sweep = (ccw < kPi) == shorter ? ccw : ccw - 2 * kPi;
    // Rounded up so that no chord turns more than kChordTurn: a sweep of 1 radian gives 1 / 0.0873
    // = 11.5, so 12 chords.
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kChordTurn)), 1, kMostChords);
    std::vector<PlanPoint> chain{a};
    for (int i = 1; i < n; ++i) {
        const double f = static_cast<double>(i) / n, t = t0 + sweep * f;
        chain.push_back({ce + r * std::cos(t), cn + r * std::sin(t),
                         std::isnan(a.elevation) ? NAN : a.elevation + (b.elevation - a.elevation) * f});
    }
    // The end is added as it was given and not computed from the radius, so neighbouring pieces
    // still meet there and ClosedFigures can join them.
    chain.push_back(b);
    return chain;
}

// A curve from start to end leaving and arriving along the directions of its back and ahead
// points: a cubic through both ends with those tangents.
std::vector<PlanPoint> CurveChain(const PlanPoint& a, const PlanPoint& b, double be, double bn, double ae, double an)
{
    const double de = b.east - a.east, dn = b.north - a.north, chord = std::hypot(de, dn);
    // Makes a unit vector of a direction. A point that coincides with its end gives no direction,
    // so the chord's is used. A vector against the chord is turned round, so it does not matter on
    // which side of the end the point lies.
    auto unit = [&](double e, double n, double& ue, double& un) {
        const double l = std::hypot(e, n);
        if (l < 1e-9) {
            ue = de / (chord > 0 ? chord : 1);
            un = dn / (chord > 0 ? chord : 1);
            return;
        }
        ue = e / l;
        un = n / l;
        if (ue * de + un * dn < 0) {
            ue = -ue;
            un = -un;
        }
    };
    double e0, n0, e1, n1;
    unit(be - a.east, bn - a.north, e0, n0);
    unit(ae - b.east, an - b.north, e1, n1);
    // The inner control points of a Bezier cubic, a third of the chord along each tangent. If both
    // tangents follow the chord they fall on it and the curve is straight.
    const double p1e = a.east + e0 * chord / 3, p1n = a.north + n0 * chord / 3;
    const double p2e = b.east - e1 * chord / 3, p2n = b.north - n1 * chord / 3;
    const double turn = std::acos(std::clamp(e0 * e1 + n0 * n1, -1.0, 1.0));
    // Twice the chords that the angle between the end tangents asks for, since a cubic does not
    // turn evenly. An angle of 0.5 radian gives ceil(5.73) * 2 = 12; no turn gives 1, just the two
    // ends.
    const int n = std::clamp(static_cast<int>(std::ceil(turn / kChordTurn)) * 2, 1, kMostChords);
    std::vector<PlanPoint> chain{a};
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        chain.push_back({u * u * u * a.east + 3 * u * u * t * p1e + 3 * u * t * t * p2e + t * t * t * b.east,
                         u * u * u * a.north + 3 * u * u * t * p1n + 3 * u * t * t * p2n + t * t * t * b.north,
                         std::isnan(a.elevation) ? NAN : a.elevation + (b.elevation - a.elevation) * t});
    }
    chain.push_back(b);
    return chain;
}

// The break line and boundary file: its two header lines, then one record a line.
void ReadBreaks(const fs::path& path, Input& input)
{
    // The file is optional: without it the surface has no break lines or boundaries. One that
    // exists must have both header lines, which the check after the loop ensures.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    enum Kind { Break, Include, Omit };
    enum Shape { Line, Curve, Arc };
    struct Layout {
        int fields;
        std::map<int, std::string> letters;  // the letters at their places (0 where a number stands)
        Kind kind;
        Shape shape;
    };
    // Fields are counted from 0 after the keyword. In BreakCurve, 0 to 2 are the start, 3 to 5 the
    // end, 6 and 7 the back point, 8 a letter, 9 and 10 the ahead point, 11 a letter. Boundaries
    // have no elevations, so their later fields move down by two. Keywords match with regard to
    // case.
    const std::map<std::string, Layout> layouts = {
        {"BreakLine", {6, {}, Break, Line}},
        {"BreakCurve", {12, {{8, "S"}, {11, "S"}}, Break, Curve}},
        {"BreakArc", {10, {{9, "CA"}}, Break, Arc}},
        {"IncludeBoundaryLine", {4, {}, Include, Line}},
        {"IncludeBoundaryCurve", {10, {{6, "N"}, {9, "N"}}, Include, Curve}},
        {"IncludeBoundaryArc", {7, {{6, "CA"}}, Include, Arc}},
        {"OmitBoundaryLine", {4, {}, Omit, Line}},
        {"OmitBoundaryCurve", {10, {{6, "N"}, {9, "N"}}, Omit, Curve}},
        {"OmitBoundaryArc", {7, {{6, "CA"}}, Omit, Arc}},
    };
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = "Line " + std::to_string(number) + " of the break line file " + path.string();
        if (number == 1 || number == 2) {
            if (line != (number == 1 ? "Corvane Breakline and Boundary file" : "Version 1"))
                Raise(where + " is not its header.");
            continue;
        }
        if (line.empty())
            continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        const auto found = layouts.find(keyword);
        if (found == layouts.end())
            Raise(where + " holds no record.");
        const Layout& layout = found->second;
        std::vector<std::string> fields;
        for (std::string w; words >> w;)
            fields.push_back(w);
        // The count has to match exactly, which keeps the fixed indices used below within the
        // vector.
        if (static_cast<int>(fields.size()) != layout.fields)
            Raise(where + " has " + std::to_string(fields.size()) + " fields.");
        std::vector<double> v(fields.size(), 0.0);
        for (int i = 0; i < layout.fields; ++i) {
            const auto letter = layout.letters.find(i);
            if (letter != layout.letters.end()) {
                if (fields[i].size() != 1 || letter->second.find(fields[i]) == std::string::npos)
                    Raise(where + " has \"" + fields[i] + "\" in place of its letter.");
                continue;
            }
            char* end = nullptr;
            v[i] = std::strtod(fields[i].c_str(), &end);
            // The number must use up the whole field, so "12m" is refused. The finite test catches
            // "nan" and "inf", which strtod accepts.
            if (!end || *end != '\0' || !std::isfinite(v[i]) || std::fabs(v[i]) >= 1e300)
                Raise(where + " has \"" + fields[i] + "\" in place of a number.");
        }
        // Break records carry an elevation with each end, boundaries none.
        const int step = layout.kind == Break ? 3 : 2;
        // The start takes the first step values and the end the next; what follows begins at 2 *
        // step. For a break record that is 6, for a boundary 4.
        const PlanPoint a{v[0], v[1], layout.kind == Break ? v[2] : NAN};
        const PlanPoint b{v[step], v[step + 1], layout.kind == Break ? v[step + 2] : NAN};
        std::vector<PlanPoint> chain;
        if (layout.shape == Line)
            chain = {a, b};
        else if (layout.shape == Arc)
            chain = ArcChain(a, b, v[2 * step], v[2 * step + 1], fields.back() == "C");
        else
            chain = CurveChain(a, b, v[2 * step], v[2 * step + 1], v[2 * step + 3], v[2 * step + 4]);
        if (layout.kind == Break) {
            input.breaklines.push_back(std::move(chain));
            ++input.breaklineRecords;
        } else {
            (layout.kind == Include ? input.include : input.omit).push_back(std::move(chain));
            ++input.boundaryRecords;
        }
    }
    if (number < 2)
        Raise("The break line file " + path.string() + " has no header.");
}

// ---------------------------------------------------------------------------------------------
// The terrain model.

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
// The point table index of the vertex (2 .. N + 1 a sent point, N + 2 .. a break point); -1 for a
// vertex the triangulation made where two break lines cross.
struct VertexInfo {
    // A negative index marks a vertex that has not been numbered yet. Build relies on this to tell
    // vertices it already knows from those the triangulation made itself.
    int index = -1;
    double elevation = NAN;
};
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Triangulation = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;

struct Model {
    std::vector<PlanPoint> breakPoints;
    // Vertices are point table indices, neighbours are triangle numbers from 1. neighbour[k] lies
    // across the side from vertex[k] to the next one, so neighbour[2] lies across the side from
    // vertex[2] back to vertex[0].
    struct Triangle {
        std::int32_t vertex[3];
        std::int32_t neighbour[3];
    };
    std::vector<Triangle> triangles;
};

// Whether the point lies inside the closed figures the pieces make (an odd number of crossings
// of a ray to the east), whatever order the pieces come in.
bool Inside(const std::vector<std::vector<PlanPoint>>& pieces, double e, double n)
{
    // Because crossings are counted over all pieces together, a figure inside another of the same
    // kind makes a hole in it.
    bool inside = false;
    for (const std::vector<PlanPoint>& chain : pieces)
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const PlanPoint& p = chain[i - 1];
            const PlanPoint& q = chain[i];
            // One end must lie above the ray and the other not. A vertex exactly at its height is
            // thus counted once for a line passing through, and level sides are skipped, so the
            // division below cannot be by zero.
            if ((p.north > n) != (q.north > n)) {
                // Where the side meets the ray's line. In a square from 0 to 10 with the point at
                // (5, 5), the east side gives 10 > 5 and flips the answer; the west side gives 0
                // and does not.
                const double at = p.east + (n - p.north) / (q.north - p.north) * (q.east - p.east);
                if (at > e)
                    inside = !inside;
            }
        }
    return inside;
}

bool SamePlace(const PlanPoint& a, const PlanPoint& b) { return std::hypot(a.east - b.east, a.north - b.north) < 0.001; }

// The pieces of a kind of boundary joined end to end (within a millimetre, either way round) into
// figures; only the figures that close limit the surface.
std::vector<std::vector<PlanPoint>> ClosedFigures(const std::vector<std::vector<PlanPoint>>& pieces)
{
    std::vector<std::vector<PlanPoint>> closed;
    std::vector<bool> used(pieces.size(), false);
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (used[first] || pieces[first].size() < 2)
            continue;
        // A piece is used once, and stays used even if its figure turns out open.
        used[first] = true;
        std::vector<PlanPoint> figure = pieces[first];
        // Adds one piece at a time at the back and searches from the start again, until the figure
        // closes or nothing fits. More than two vertices are required, so a very short line does
        // not count as closed.
        for (bool joined = true; joined && !(figure.size() > 2 && SamePlace(figure.front(), figure.back()));) {
            joined = false;
            for (std::size_t i = 0; i < pieces.size() && !joined; ++i) {
                if (used[i] || pieces[i].size() < 2)
                    continue;
                if (SamePlace(pieces[i].front(), figure.back())) {
                    // The first vertex of the added piece is left out, as the figure already ends
                    // there. Lines A-B, C-B and C-A join as A, B, then C from the reversed second
                    // piece, then A, which closes.
                    figure.insert(figure.end(), pieces[i].begin() + 1, pieces[i].end());
                    used[i] = joined = true;
                } else if (SamePlace(pieces[i].back(), figure.back())) {
                    figure.insert(figure.end(), pieces[i].rbegin() + 1, pieces[i].rend());
                    used[i] = joined = true;
                }
            }
        }
        if (figure.size() > 2 && SamePlace(figure.front(), figure.back()))
            closed.push_back(std::move(figure));
    }
    return closed;
}

Model Build(const Input& input, const std::string& name)
{
    // Pieces that do not close leave these lists empty, and an empty list sets no limit below.
    const std::vector<std::vector<PlanPoint>> include = ClosedFigures(input.include), omit = ClosedFigures(input.omit);
    Model model;
    Triangulation cdt;
    const int pointCount = static_cast<int>(input.points.size());
    // The vertices by the millimetre cell they lie in: a sent point or a break line vertex within
    // a millimetre of a point before it (the same place, rounded another way) is that point, not a
    // sliver beside it.
    std::map<std::pair<long long, long long>, std::vector<Triangulation::Vertex_handle>> cells;
    // floor rather than a cast, which would put both sides of zero into one cell. An east of
    // 12.3456 falls into cell 12345.
    const auto cellOf = [](double e, double n) {
        return std::pair<long long, long long>{static_cast<long long>(std::floor(e / 0.001)),
                                               static_cast<long long>(std::floor(n / 0.001))};
    };
    const auto near = [&](double e, double n) {
        const auto [ce, cn] = cellOf(e, n);
        // Two places within a millimetre can lie in adjoining cells, so the eight cells around are
        // searched too. Every vertex inserted on purpose has to be entered in cells, or it will
        // not be found here.
        for (long long i = ce - 1; i <= ce + 1; ++i)
            for (long long j = cn - 1; j <= cn + 1; ++j) {
                const auto found = cells.find({i, j});
                if (found == cells.end())
                    continue;
                for (const Triangulation::Vertex_handle& v : found->second)
                    if (std::hypot(v->point().x() - e, v->point().y() - n) < 0.001)
                        return v;
            }
        return Triangulation::Vertex_handle();
    };
    try {
        // Points go in before break lines, so where both share a place the vertex keeps the
        // point's index and elevation.
        for (int i = 0; i < pointCount; ++i) {
            const InputPoint& p = input.points[static_cast<std::size_t>(i)];
            // A point within a millimetre of one sent before is that point, as a break line
            // vertex is: it keeps the first one's elevation and makes no sliver beside it.
            if (near(p.east, p.north) != Triangulation::Vertex_handle())
                continue;
            Triangulation::Vertex_handle v = cdt.insert(Triangulation::Point(p.east, p.north));
            if (v->info().index < 0) {
                // The index is the record's position in the coordinate file, counted from 0 with
                // two header records ahead. A skipped point keeps its record, so the indices of
                // later points do not shift.
                v->info().index = i + 2;  // a point sent twice keeps its first elevation
                v->info().elevation = p.elevation;
                cells[cellOf(p.east, p.north)].push_back(v);
            }
        }
        // Every break line vertex not on a sent point is a break point of its own.
        for (const std::vector<PlanPoint>& chain : input.breaklines) {
            // The vertex before in this chain; empty at its start, so separate chains are not
            // connected.
            Triangulation::Vertex_handle last;
            for (const PlanPoint& p : chain) {
                Triangulation::Vertex_handle v = near(p.east, p.north);
                if (v == Triangulation::Vertex_handle()) {
                    v = cdt.insert(Triangulation::Point(p.east, p.north));
                    cells[cellOf(p.east, p.north)].push_back(v);
                }
                if (v->info().index < 0) {
                    // Break points continue the numbering after the sent points: with 100 points
                    // those have 2 to 101 and the first break point has 102. The index is taken
                    // before the push, so it matches the place in breakPoints.
                    v->info().index = pointCount + 2 + static_cast<int>(model.breakPoints.size());
                    v->info().elevation = p.elevation;
                    model.breakPoints.push_back(p);
                }
                // Vertices closer than a millimetre merge into one, and an edge from a vertex to
                // itself cannot be a constraint. Constraints stay as edges, so no triangle crosses
                // a break line.
                if (last != Triangulation::Vertex_handle() && last != v)
                    cdt.insert_constraint(last, v);
                last = v;
            }
        }
    } catch (const std::exception& e) {
        Raise("The terrain model of " + name + " could not be built: " + e.what());
    }
    // Where break lines cross the triangulation made a vertex: its elevation is that of the
    // break lines there, as their elevations run along them.
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (v->info().index >= 0)
            continue;
        const double e = v->point().x(), n = v->point().y();
        // Averaged over all break line segments through the place. If one line has 14 there and
        // the other 16, the vertex gets 15.
        double sum = 0;
        int count = 0;
        for (const std::vector<PlanPoint>& chain : input.breaklines)
            for (std::size_t i = 1; i < chain.size(); ++i) {
                const PlanPoint& p = chain[i - 1];
                const PlanPoint& q = chain[i];
                const double de = q.east - p.east, dn = q.north - p.north, l2 = de * de + dn * dn;
                if (l2 <= 0)
                    continue;
                // The nearest place on the segment, as a share of its length. On a segment from
                // (0, 0) at 10 to (10, 0) at 20, a crossing at (4, 0) gives t = 0.4 and the
                // elevation 14.
                const double t = std::clamp(((e - p.east) * de + (n - p.north) * dn) / l2, 0.0, 1.0);
                // The crossing was computed with rounding and seldom lies exactly on either line,
                // so the tolerance grows with the segment's length.
                if (std::hypot(p.east + t * de - e, p.north + t * dn - n) < 1e-6 * (1 + std::sqrt(l2))) {
                    sum += p.elevation + t * (q.elevation - p.elevation);
                    ++count;
                }
            }
        PlanPoint made{e, n, count ? sum / count : 0.0};
        // These follow the given break points in the table, so from here on each finite vertex has
        // an index and can be named in a triangle record.
        v->info().index = pointCount + 2 + static_cast<int>(model.breakPoints.size());
        v->info().elevation = made.elevation;
        model.breakPoints.push_back(made);
    }
    // The triangles the boundaries keep, numbered from 1 in the triangulation's order.
    std::map<Triangulation::Face_handle, std::int32_t> numbers;
    std::vector<Triangulation::Face_handle> kept;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        // The centroid decides for the whole triangle. Boundaries are not constraints, so the edge
        // of the surface follows triangle sides and not the boundary line itself.
        double e = 0, n = 0;
        for (int k = 0; k < 3; ++k) {
            e += f->vertex(k)->point().x() / 3;
            n += f->vertex(k)->point().y() / 3;
        }
        if (!include.empty() && !Inside(include, e, n))
            continue;
        if (!omit.empty() && Inside(omit, e, n))
            continue;
        kept.push_back(f);
        // At this stage the map tells which faces are kept; faces absent from it, the infinite
        // ones included, count as outside. The numbers themselves are set again after the peeling.
        numbers[f] = static_cast<std::int32_t>(kept.size());
    }
    // Points along the outside that lie on one line to within rounding (a grid's edge) leave
    // slivers of no area between them: they are peeled off the outside until a triangle of some
    // height borders it.
    const auto sliver = [](const Triangulation::Face_handle& f) {
        const auto& a = f->vertex(0)->point();
        const auto& b = f->vertex(1)->point();
        const auto& c = f->vertex(2)->point();
        // Twice the area divided by the longest side is the height over that side. With a base of
        // 10 and a height of 0.0000001 the result is below the limit, and the triangle is a
        // sliver.
        const double twice = std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()));
        const double longest = std::max({std::hypot(b.x() - a.x(), b.y() - a.y()), std::hypot(c.x() - b.x(), c.y() - b.y()),
                                         std::hypot(a.x() - c.x(), a.y() - c.y())});
        return longest <= 0 || twice / longest < 1e-6;
    };
    // Removing one sliver can lay bare the next, so passes repeat until one removes nothing.
    // Slivers inside the surface stay, as taking them out would leave gaps.
    for (bool peeled = true; peeled;) {
        peeled = false;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const Triangulation::Face_handle f = kept[i];
            bool outside = false;
            for (int k = 0; k < 3 && !outside; ++k)
                outside = numbers.find(f->neighbor(k)) == numbers.end();
            if (!outside || !sliver(f))
                continue;
            numbers.erase(f);
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
            // The next face has moved into this place and must not be skipped. At i = 0 the
            // unsigned value wraps and the loop's increment brings it back to 0.
            --i;
            peeled = true;
        }
    }
    // Closes the gaps left by the peeling, so that a triangle's number is again its place in the
    // list and its record in the triangle file.
    for (std::size_t i = 0; i < kept.size(); ++i)
        numbers[kept[i]] = static_cast<std::int32_t>(i + 1);
    if (kept.empty())
        Raise("The points of " + name + " make no triangle" +
              (include.empty() && omit.empty() ? std::string(": at least three points that do not "
                                                                         "lie on one line are needed.")
                                                           : std::string(" inside its boundaries.")));
    for (const Triangulation::Face_handle& f : kept) {
        Model::Triangle t;
        for (int k = 0; k < 3; ++k) {
            t.vertex[k] = f->vertex(k)->info().index;
            // Side k joins vertex k and vertex k + 1: the side across from vertex k + 2.
            const auto across = numbers.find(f->neighbor((k + 2) % 3));
            // CGAL numbers a neighbour by the vertex opposite to it, hence the shift by two. For k
            // = 0 the side joins vertices 0 and 1, and the face across is neighbor(2).
            t.neighbour[k] = across == numbers.end() ? kNoNeighbour : across->second;
        }
        model.triangles.push_back(t);
    }
    return model;
}

void WriteModel(const std::string& folder, int number, const Input& input, const Model& model, tContourSurfaceRecord& r)
{
    const std::string code = Code(number);
    r.points = static_cast<long>(input.points.size());
    r.breaklines = input.breaklineRecords;
    r.boundaries = input.boundaryRecords;
    r.breakPoints = static_cast<long>(model.breakPoints.size());
    r.triangles = static_cast<long>(model.triangles.size());
    // The first place sets both extents whatever the record held before; comparing with zeros
    // would pull them toward the origin. The order is north, east, elevation, as in the files.
    bool first = true;
    auto extend = [&](double n, double e, double z) {
        const double v[3] = {n, e, z};
        for (int i = 0; i < 3; ++i) {
            if (first || v[i] < r.minimum[i]) r.minimum[i] = v[i];
            if (first || v[i] > r.maximum[i]) r.maximum[i] = v[i];
        }
        first = false;
    };
    for (const InputPoint& p : input.points)
        extend(p.north, p.east, p.elevation);
    for (const PlanPoint& p : model.breakPoints)
        extend(p.north, p.east, p.elevation);

    // The coordinate file, version 2: two header records, then the points as they were sent.
    std::string coord((input.points.size() + 2) * kRecordSize, '\0');
    PutShort(coord, 1, 2);
    PutWord(coord, 3, static_cast<std::uint32_t>(input.points.size()));
    PutReal(coord, 7, r.minimum[0]);
    PutReal(coord, 15, r.minimum[1]);
    PutReal(coord, 23, r.minimum[2]);
    coord[kRecordSize] = 1;
    PutReal(coord, kRecordSize + 1, r.maximum[0]);
    PutReal(coord, kRecordSize + 9, r.maximum[1]);
    PutReal(coord, kRecordSize + 17, r.maximum[2]);
    for (std::size_t i = 0; i < input.points.size(); ++i)
        coord.replace((i + 2) * kRecordSize, kRecordSize, input.points[i].record);

    // The break points: a header, then one record each, without a point number.
    std::string breaks((model.breakPoints.size() + 1) * kBreakRecordSize, '\0');
    PutShort(breaks, 1, 1);
    PutWord(breaks, 3, static_cast<std::uint32_t>(model.breakPoints.size()));
    for (std::size_t i = 0; i < model.breakPoints.size(); ++i) {
        const std::size_t at = (i + 1) * kBreakRecordSize;
        // Kind 2 with the coordinates at 9, 17 and 25, the offsets ReadPoints uses; the last one
        // ends at byte 33, the record size.
        breaks[at] = 2;
        PutReal(breaks, at + 9, model.breakPoints[i].north);
        PutReal(breaks, at + 17, model.breakPoints[i].east);
        PutReal(breaks, at + 25, model.breakPoints[i].elevation);
    }

    std::string triangles((model.triangles.size() + 1) * kTriangleRecordSize, '\0');
    PutShort(triangles, 1, 1);
    PutWord(triangles, 3, static_cast<std::uint32_t>(model.triangles.size()));
    for (std::size_t i = 0; i < model.triangles.size(); ++i) {
        const std::size_t at = (i + 1) * kTriangleRecordSize;
        for (int k = 0; k < 3; ++k) {
            // Neighbours fill bytes 1 to 12 and vertices 13 to 24. Byte 0 stays 0.
            PutWord(triangles, at + 1 + 4 * k, static_cast<std::uint32_t>(model.triangles[i].neighbour[k]));
            PutWord(triangles, at + 13 + 4 * k, static_cast<std::uint32_t>(model.triangles[i].vertex[k]));
        }
    }
    // The triangles go last: a reader that finds them finds the points they name.
    WriteFile(fs::path(folder) / ("COORD" + code), coord, "coordinate file");
    WriteFile(fs::path(folder) / ("BKPTS" + code), breaks, "break point file");
    WriteFile(fs::path(folder) / ("DSTRI" + code), triangles, "triangle file");
    std::error_code e;
    fs::remove(fs::path(folder) / ("TRIAN" + code), e);  // an older triangle file would stand in for a lost one
}

// ---------------------------------------------------------------------------------------------

class ContourLink final : public DispatchObject<IDispatch> {
public:
    // Each member is a lambda that converts its arguments and passes them to a private method. The
    // number beside a name is the count of arguments its lambda reads. The lambdas hold this, so
    // they may not outlive the object.
    ContourLink()
    {
        DispatchMembers& m = Members();
        m.AddMethod("Version", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t("2.0"); });
        m.AddMethod("SetSurfacePath", 1, [this](const DispatchArgs& a, _variant_t& r) {
            folder_ = Text(a[0]);
            // A current surface belongs to its folder, so a new path clears it; the file name
            // methods then return empty text until NewSurface succeeds.
            current_ = 0;
            if (!folder_.empty()) {
                std::vector<Surface> surfaces = ListSurfaces(folder_);
                AdoptEarlierSurfaces(folder_, surfaces);
            }
            r = Bool(true);
        });
        m.AddMethod("SurfaceExists", 1, [this](const DispatchArgs& a, _variant_t& r) {
            r = Bool(Find(Text(a[0])) != nullptr);
        });
        m.AddMethod("GetSurfaceNameCount", 0, [this](const DispatchArgs&, _variant_t& r) {
            r = _variant_t(static_cast<long>(ListSurfaces(folder_).size()));
        });
        m.AddMethod("GetSurfaceName", 1, [this](const DispatchArgs& a, _variant_t& r) {
            r = _variant_t(At(Number(a[0])).name.c_str());
        });
        m.AddMethod("SurfaceIsEditable", 1, [this](const DispatchArgs& a, _variant_t& r) {
            r = Bool(At(Number(a[0])).editable);
        });
        m.AddMethod("NewSurface", 2, [this](const DispatchArgs& a, _variant_t& r) {
            r = Bool(NewSurface(Text(a[0]), Number(a[1]) != 0));
        });
        m.AddMethod("GetCoordFileName", 0, [this](const DispatchArgs&, _variant_t& r) {
            // A bare file name without the folder, which the caller has to put before it. The same
            // goes for the break file.
            r = _variant_t(current_ ? PointFileName(current_).c_str() : "");
        });
        m.AddMethod("GetBreakFileName", 0, [this](const DispatchArgs&, _variant_t& r) {
            r = _variant_t(current_ ? BreakFileName(current_).c_str() : "");
        });
        m.AddMethod("Execute", 1, [this](const DispatchArgs& a, _variant_t& r) {
            Execute(Text(a[0]));
            r = Bool(true);
        });
    }

private:
    // Names compare as the road link compares them: without regard to case.
    const Surface* Find(const std::string& name)
    {
        // Listed anew so that changes other programs made to the folder are seen. The pointer
        // returned leads into surfaces_ and holds only until the next Find or At.
        surfaces_ = ListSurfaces(folder_);
        for (const Surface& s : surfaces_)
            if (SameText(s.name, name))
                return &s;
        return nullptr;
    }

    const Surface& At(long index)
    {
        surfaces_ = ListSurfaces(folder_);
        // The index is a place in the list from 1, not a code: with SPARM002 and SPARM005 in the
        // folder, index 2 is the surface of code 5.
        if (index < 1 || index > static_cast<long>(surfaces_.size()))
            Raise("There is no surface " + std::to_string(index) + ".");
        return surfaces_[static_cast<std::size_t>(index - 1)];
    }

    bool NewSurface(const std::string& name, bool append)
    {
        if (Trim(name).empty() || folder_.empty())
            return false;
        const Surface* known = Find(name);
        // Appending needs an existing surface marked as editable. It only makes that surface
        // current and leaves its files alone, so further points join those already sent.
        if (append) {
            if (!known || !known->editable)
                return false;
            current_ = known->number;
            return true;
        }
        Surface s;
        if (known) {
            // Made again: the earlier exchange files go; the model stays until the new one is built.
            s = *known;
            s.record = tContourSurfaceRecord{};
            std::error_code e;
            fs::remove(fs::path(folder_) / PointFileName(s.number), e);
            fs::remove(fs::path(folder_) / BreakFileName(s.number), e);
        } else {
            // The next code after every surface file of the folder, the road link's own included.
            int highest = 0;
            std::error_code e;
            for (fs::directory_iterator it(folder_, e), end; !e && it != end; it.increment(e)) {
                const std::string file = it->path().filename().string();
                if (file.size() == 8 && (SameText(file.substr(0, 5), "SPARM") || SameText(file.substr(0, 5), "COORD")) &&
                    std::all_of(file.begin() + 5, file.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                    highest = std::max(highest, std::atoi(file.c_str() + 5));
            }
            if (highest >= 999)
                return false;
            s.number = highest + 1;
        }
        s.name = Trim(name);
        std::error_code e;
        // Made only now, after the checks that can refuse the surface. An error here is not looked
        // at, as SaveSurface raises if it cannot write.
        fs::create_directories(folder_, e);
        SaveSurface(folder_, s);
        // Set after the save, so a failed write does not leave a current surface without its
        // parameter file.
        current_ = s.number;
        return true;
    }

    void Execute(const std::string& name)
    {
        if (name.empty())
            return;  // the link is shown without a surface
        const Surface* known = Find(name);
        if (!known)
            Raise("There is no surface named " + name + ".");
        // A copy, because known leads into surfaces_ and the record is changed below.
        Surface s = *known;
        const fs::path points = fs::path(folder_) / PointFileName(s.number);
        std::error_code e;
        if (!fs::exists(points, e))
            return;  // opened to be looked at: nothing was sent since the model was built
        // The exchange files are read in full and left in place. Points appended later are
        // therefore built together with those sent before, and another Execute builds the model
        // from all of them again.
        Input input;
        ReadPoints(points, input);
        ReadBreaks(fs::path(folder_) / BreakFileName(s.number), input);
        const Model model = Build(input, s.name);
        s.record = tContourSurfaceRecord{};
        WriteModel(folder_, s.number, input, model, s.record);
        // Comes last: any failure above raises first, so the counts and extents in the parameter
        // file change only once the model files are written.
        SaveSurface(folder_, s);
    }

    std::string folder_;
    // The code of the surface that NewSurface last made or reopened, 0 for none. Execute goes by
    // the name it is given and does not use it.
    int current_ = 0;
    // The last listing, held as a member so that what Find and At return outlives the call.
    std::vector<Surface> surfaces_;
};

} // namespace

void CorvaneContourRegisterClasses()
{
    // The check lets this be called repeatedly without registering the class twice.
    if (!ComClassTable::IsRegistered(kContourClsid))
        ComClassTable::Register<ContourLink>(kContourClsid, kProgID, "Terrain model link");
}

bool ContourSurfaceRecord(const char* folder, const char* name, tContourSurfaceRecord& record)
{
    // Works from the folder alone, without a ContourLink. If no name matches, the caller's record
    // is left unchanged.
    for (const Surface& s : ListSurfaces(folder))
        if (SameText(s.name, name)) {
            record = s.record;
            return true;
        }
    return false;
}

