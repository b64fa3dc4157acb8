// The office exchange server: units, the imported files, the section point triangulation.
#include "road/exchange2/Exchange2.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "road/display/CorvaneTINModel.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace exchange2 {

namespace {

// Stations closer than this count as one. Sorting and grouping both use it, and they have to
// agree: a sort with another tolerance could spread the points of one section over several runs.
constexpr double kSameStation = 1e-7;

// Accepts both line endings. Empty lines inside the text are kept, because the position of a line
// in its record gives it its meaning and an empty one can stand for a missing elevation.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The whole string must be one finite number, with spaces allowed only after it: "12.5 " passes,
// while " 12.5", "12.5m", "nan" and "1e999" do not. strtod would skip leading blanks by itself,
// hence the test before it. value may have been overwritten even when the answer is false.
bool ParseNumber(const std::string& s, double& value)
{
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
    // strtod reports a number out of range through errno but never clears it, so an older error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    return end && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Takes off the outer quotes and the blanks that pad the end, so "EP  " in quotes becomes EP and
// two quotes alone give an empty text. Blanks at the front are kept. Without both quotes inner is
// left as it was.
bool Unquote(const std::string& s, std::string& inner)
{
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    inner = s.substr(1, s.size() - 2);
    while (!inner.empty() && inner.back() == ' ') inner.pop_back();
    return true;
}

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
// The index of the section point at a vertex; -1 for a vertex the triangulation made itself.
struct VertexInfo {
    // The default matters twice: a vertex returned by insert with an index of 0 or more already
    // belongs to an earlier point, and a vertex made where two constraints cross keeps the -1.
    int index = -1;
};
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Triangulation = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;

} // namespace

// Reads records of nine lines: number, east, north, elevation, code, description, kind, station
// and offset. On failure points is empty and error names the line, so a caller never sees half a
// file.
bool ParseSectionPoints(const std::string& text, std::vector<TSectionPointRecord>& points, std::string& error)
{
    points.clear();
    std::vector<std::string> lines = SplitLines(text);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) {
        error = "The section point file holds no points.";
        return false;
    }
    // Twenty lines, for example, are two records and two lines of a third, and are refused before
    // any is read. Past this check, lines[i + 8] exists for every record.
    if (lines.size() % 9 != 0) {
        error = "The section point file ends inside a point (line " + std::to_string(lines.size()) + ").";
        return false;
    }
    auto bad = [&](std::size_t line, const char* what) {
        error = "Line " + std::to_string(line + 1) + " of the section point file: " + what + ".";
        points.clear();
        return false;
    };
    for (std::size_t i = 0; i < lines.size(); i += 9) {
        TSectionPointRecord p;
        double number = 0;
        // The number is read as a double, so whole numbers are checked for here. The upper limit
        // stays below 2147483647, which keeps the conversion to long in range even where long has
        // 32 bits.
        if (!ParseNumber(lines[i], number) || number != std::floor(number) || number < 1 || number > 2e9)
            return bad(i, "not a point number");
        p.Number = static_cast<long>(number);
        if (!ParseNumber(lines[i + 1], p.East)) return bad(i + 1, "not an easting");
        if (!ParseNumber(lines[i + 2], p.North)) return bad(i + 2, "not a northing");
        // A missing elevation is allowed and the point is kept; the triangulation later passes
        // over it.
        if (!lines[i + 3].empty()) {
            if (!ParseNumber(lines[i + 3], p.Elevation)) return bad(i + 3, "not an elevation");
            p.HasElevation = true;
        }
        if (!Unquote(lines[i + 4], p.Code)) return bad(i + 4, "not a quoted point code");
        // The description has to be well formed but is not stored.
        std::string description;
        if (!Unquote(lines[i + 5], description)) return bad(i + 5, "not a quoted description");
        if (lines[i + 6] != "1") return bad(i + 6, "not a point kind");
        if (!ParseNumber(lines[i + 7], p.Station)) return bad(i + 7, "not a station");
        if (!ParseNumber(lines[i + 8], p.Offset)) return bad(i + 8, "not an offset");
        points.push_back(std::move(p));
    }
    return true;
}

// Joins the sections into a surface. Points are ordered by station and offset, neighbours in a
// section and equal codes in adjacent sections become fixed edges, and the triangles between
// adjacent sections are kept. Vertex i of the surface is point i of the sorted list, not of the
// input.
bool TriangulateSections(const std::vector<TSectionPointRecord>& input, TSectionSurface& surface, std::string& error)
{
    surface = {};
    // From here on every index refers to this filtered and sorted copy; error messages go back to
    // the Number of a point.
    std::vector<TSectionPointRecord> points;
    for (const TSectionPointRecord& p : input)
        if (p.HasElevation) points.push_back(p);
    // The order within a section matters: the section edges join neighbours, and the test for
    // crossing code lines compares positions. Points of equal station and offset stay in the order
    // of the input.
    std::stable_sort(points.begin(), points.end(), [](const TSectionPointRecord& a, const TSectionPointRecord& b) {
        if (std::fabs(a.Station - b.Station) >= kSameStation) return a.Station < b.Station;
        return a.Offset < b.Offset;
    });
    // Sections: runs of one station (within 1e-7 of the run's first point), in offset order.
    std::vector<std::vector<int>> sections;
    std::vector<int> sectionOf(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (sections.empty() || std::fabs(points[i].Station - points[sections.back().front()].Station) >= kSameStation)
            sections.emplace_back();
        sections.back().push_back(static_cast<int>(i));
        // Remembers the section of each point, which is how the triangles are sorted out at the
        // end.
        sectionOf[i] = static_cast<int>(sections.size()) - 1;
    }
    if (sections.size() < 2) {
        error = "The road surface needs the points of at least two stations.";
        return false;
    }
    try {
        Triangulation cdt;
        std::vector<Triangulation::Vertex_handle> handles(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            Triangulation::Vertex_handle v = cdt.insert(Triangulation::Point(points[i].East, points[i].North));
            // Inserting at an occupied position returns the vertex already there, recognised by
            // its index. Two points with the same east and north are refused even if their
            // elevations or stations differ, since a vertex can carry only one of them.
            if (v->info().index >= 0) {
                error = "Points " + std::to_string(points[static_cast<std::size_t>(v->info().index)].Number) + " and " +
                        std::to_string(points[i].Number) + " share a plan position.";
                return false;
            }
            v->info().index = static_cast<int>(i);
            handles[i] = v;
        }
        // Fixes the edges along each section, so that no triangle cuts across a section line. A
        // section of one point adds none.
        for (const std::vector<int>& s : sections)
            for (std::size_t k = 1; k < s.size(); ++k) cdt.insert_constraint(handles[s[k - 1]], handles[s[k]]);
        // Lines of one code between adjacent sections, the k-th point of a code with the k-th; a
        // line that would cross one already taken (codes in another order across) is left out.
        for (std::size_t s = 0; s + 1 < sections.size(); ++s) {
            // Lists for each code the positions in the next section where it occurs, in offset
            // order. Points without a code take no part in the lines.
            std::map<std::string, std::vector<int>> next;
            for (std::size_t k = 0; k < sections[s + 1].size(); ++k) {
                const std::string& code = points[sections[s + 1][k]].Code;
                if (!code.empty()) next[code].push_back(static_cast<int>(k));
            }
            std::map<std::string, std::size_t> used;
            int lastTaken = -1;
            for (int a : sections[s]) {
                const std::string& code = points[a].Code;
                if (code.empty()) continue;
                auto it = next.find(code);
                if (it == next.end()) continue;
                // Counts how often the code has been met in this section. It moves on even when
                // the line is then left out, so the second point of a code is never joined to the
                // first one across.
                std::size_t& n = used[code];
                if (n >= it->second.size()) continue;
                const int k = it->second[n++];
                // Positions must rise from line to line. With CL, EP, SH here and EP, CL, SH
                // across, CL takes position 1, EP would go back to 0 and is skipped, and SH takes
                // 2.
                if (k <= lastTaken) continue;
                lastTaken = k;
                cdt.insert_constraint(handles[a], handles[sections[s + 1][k]]);
            }
        }
        // Where two constraints cross, the triangulation adds a vertex of its own. Each point has
        // exactly one vertex by now, so a different count means a crossing. The loop below relies
        // on this check, because an added vertex has index -1 and no section.
        if (cdt.number_of_vertices() != points.size()) {
            error = "The section strings cross in plan.";
            return false;
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            surface.Vertices.push_back({points[i].East, points[i].North, points[i].Elevation});
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            std::array<int, 3> t{};
            int lo = 1 << 30, hi = -1;
            for (int j = 0; j < 3; ++j) {
                t[j] = f->vertex(j)->info().index;
                lo = std::min(lo, sectionOf[t[j]]);
                hi = std::max(hi, sectionOf[t[j]]);
            }
            // Keeps a triangle only if it spans two adjacent sections. Sections 3, 4, 4 give a
            // difference of 1 and stay; 4, 4, 4 gives 0, a triangle inside one section line; 3, 4,
            // 5 gives 2, one that passes over a section.
            if (hi - lo == 1) surface.Triangles.push_back(t);
        }
    } catch (const std::exception& e) {
        // Errors thrown by the geometry library become an error text here, and the surface is
        // emptied in case it was already partly filled.
        error = std::string("The triangulation failed: ") + e.what();
        surface = {};
        return false;
    }
    if (surface.Triangles.empty()) {
        error = "The section points make no triangle.";
        return false;
    }
    return true;
}

bool BuildSurfaceFile(const std::vector<TSectionPointRecord>& points, const std::string& ctmFile,
                      double surfaceTolerance, double alignmentTolerance, std::string& error)
{
    // The finite test comes first because a NaN is not less than zero and would pass the
    // comparison. Zero is accepted.
    if (!std::isfinite(surfaceTolerance) || surfaceTolerance < 0 || !std::isfinite(alignmentTolerance) ||
        alignmentTolerance < 0) {
        error = "The surface and alignment tolerances must not be negative.";
        return false;
    }
    TSectionSurface surface;
    if (!TriangulateSections(points, surface, error)) return false;
    try {
        TCorvaneTINModel model;
        // The model is named after the file without folder and extension, cut to 32 bytes:
        // "roads/main.ctm" gives "main".
        model.Name = std::filesystem::path(ctmFile).stem().string().substr(0, 32);
        std::vector<TTriVertex*> vertices;
        vertices.reserve(surface.Vertices.size());
        // The pointers are collected in the order of surface.Vertices, so the indices of the
        // triangles can be used on them unchanged.
        for (const auto& v : surface.Vertices) vertices.push_back(model.Vertices().NewVertex(v[0], v[1], v[2]));
        for (const auto& t : surface.Triangles)
            model.Triangles().Add(model.Triangles().NewTriangle(vertices[t[0]], vertices[t[1]], vertices[t[2]]));
        model.SaveToFile(ctmFile, true, 0.00001, 0.00001);
    } catch (const std::exception& e) {
        // Whatever the model throws while it is filled or saved ends up as the error text, so
        // callers need to look only at the result.
        error = e.what();
        return false;
    }
    return true;
}

namespace {

// Adds an identifier but no methods of its own to IDispatch; the members are reached by name.
struct IExchange2 : IDispatch {
    static constexpr IID iid = MakeGuid(kInterfaceId);
    using ComBaseInterface = IDispatch;
};

// Throws and so never returns. The error carries the text as its description and the program id as
// its source.
[[noreturn]] void Raise(HRESULT hr, const std::string& text) { throw _com_error(hr, _bstr_t(text), _bstr_t(kProgId)); }

// The alignments of the open project: none, since no project opens.
class AlignmentList final : public DispatchObject<IDispatch> {
public:
    // Count is always 0, and Item raises a bad index error whatever it is given, so a loop over
    // the list simply does nothing.
    AlignmentList()
    {
        Members().AddProperty("Count", [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); });
        Members().AddProperty(
            "Item", [](const DispatchArgs&, _variant_t&) { Raise(DISP_E_BADINDEX, "No alignment has that index."); }, {},
            DISPID_UNKNOWN, 1);
    }
};

// Problems reach the caller in two ways. Setting a unit to a value outside its list raises an
// error, while the methods for files and projects answer false and leave the reason in ErrorText.
// The imported points are kept in the object between calls, so ImportSectionPoints has to succeed
// before BuildSurface can.
class Exchange2Server final : public DispatchObject<IExchange2> {
public:
    Exchange2Server()
    {
        // Registers one property with a list of allowed values. The handlers refer to the field
        // itself and so are tied to this object's lifetime; the list is copied, since the
        // parameter is gone once the constructor ends.
        auto unit = [this](const char* name, int& field, std::vector<int> allowed) {
            Members().AddProperty(
                name, [&field](const DispatchArgs&, _variant_t& r) { r = _variant_t(static_cast<long>(field)); },
                [&field, allowed, name](const DispatchArgs&, const _variant_t& v) {
                    const int value = static_cast<int>(static_cast<long>(v));
                    // The check comes before the assignment, so a refused value leaves the old one
                    // in force.
                    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
                        Raise(E_INVALIDARG, std::string("Invalid ") + name + " " + std::to_string(value) + ".");
                    field = value;
                });
        };
        unit("AngleUnit", angleUnit_, {1, 3, 4});
        unit("DistanceUnit", distanceUnit_, {0, 1, 2});
        unit("GradeFormat", gradeFormat_, {1, 2});
        Members().AddMethod("SetOption", 1, [this](const DispatchArgs& a, _variant_t&) { option_ = static_cast<long>(a[0]); });
        Members().AddProperty("ErrorText", [this](const DispatchArgs&, _variant_t& r) { r = _variant_t(errorText_); });
        Members().AddMethod("OpenProject", 1, [this](const DispatchArgs&, _variant_t& r) {
            // No project ever opens, so the reason is set and the answer is false whatever name is
            // passed.
            errorText_ = kNoProjects;
            r = _variant_t(false);
        });
        Members().AddProperty("Alignments", [](const DispatchArgs&, _variant_t& r) {
            IDispatch* list = nullptr;
            ComCreatorOf<AlignmentList>()(nullptr, IID_IDispatch, reinterpret_cast<void**>(&list));
            // The false hands the reference obtained on creation over to the variant. Adding
            // another would leave one that nobody releases.
            r = _variant_t(list, false);
        });
        Members().AddMethod("ImportFile", 1, [this](const DispatchArgs& a, _variant_t& r) {
            const std::string file = static_cast<_bstr_t>(a[0]).str();
            std::ifstream in(file, std::ios::binary);
            // On some systems opening a folder as a stream succeeds, so folders are ruled out
            // separately. Only the opening is tested; nothing is read from the file.
            const bool ok = in && !std::filesystem::is_directory(file);
            errorText_ = ok ? std::string() : "Cannot open file \"" + file + "\".";
            r = _variant_t(ok);
        });
        Members().AddMethod("ImportSectionPoints", 1, [this](const DispatchArgs& a, _variant_t& r) {
            const std::string file = static_cast<_bstr_t>(a[0]).str();
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            // An empty file sets the failure state on text, not on in. It therefore goes on to the
            // parser and is reported as holding no points, not as a file that cannot be opened.
            text << in.rdbuf();
            bool ok = false;
            // A file that cannot be opened leaves the points of an earlier import in place,
            // whereas one that fails in parsing clears them.
            if (!in)
                errorText_ = "Cannot open file \"" + file + "\".";
            else if ((ok = ParseSectionPoints(text.str(), points_, errorText_)))
                errorText_.clear();
            r = _variant_t(ok);
        });
        Members().AddMethod("BuildSurface", 3, [this](const DispatchArgs& a, _variant_t& r) {
            bool ok = false;
            // This is the state before the first import and also after an import that failed in
            // parsing.
            if (points_.empty())
                errorText_ = "No section points have been imported.";
            else if ((ok = BuildSurfaceFile(points_, static_cast<_bstr_t>(a[0]).str(), static_cast<double>(a[1]),
                                            static_cast<double>(a[2]), errorText_)))
                errorText_.clear();
            r = _variant_t(ok);
        });
    }

private:
    // Each default is one of the values its property accepts.
    int angleUnit_ = 1, distanceUnit_ = 0, gradeFormat_ = 1;
    long option_ = 0;
    std::string errorText_;
    // Filled by ImportSectionPoints and only read by BuildSurface, so several surfaces can be
    // built from one import.
    std::vector<TSectionPointRecord> points_;
};

} // namespace

// Enters the server in the class table under its class id and program id; this has to run before a
// client can create it by either.
void RegisterComponent()
{
    ComClassTable::Register<Exchange2Server>(MakeGuid(kClassId), kProgId, "Office exchange server");
}

} // namespace exchange2
