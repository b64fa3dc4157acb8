// Our terrain model link through its automation members: surfaces made, listed, refused for
// adding when unknown or not editable, exchange files that do not read whole raising, and the
// terrain model built from a grid of spot heights with a break line and boundaries.
#include "base/contour/Contour.h"

#include "platform/com/Dispatch.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace contour_link_test {

_com_ptr_t<IDispatch> Link()
{
    CorvaneContourRegisterClasses();
    _com_ptr_t<IDispatch> link;
    EXPECT_EQ(link.CreateInstance("Corvane.Contour"), S_OK);
    return link;
}

long Number(const _variant_t& v)
{
    _variant_t c(v);
    c.ChangeType(VT_I4);
    return c.lVal;
}

TEST(ContourLink, SurfacesAreMadeListedAndRefusedForAddingWhenUnknownOrFixed)
{
    suite_testing::TempDir dir;
    _com_ptr_t<IDispatch> link = Link();
    DispatchCall(link, "SetSurfacePath", {_variant_t(dir.path().c_str())});
    EXPECT_EQ(Number(DispatchCall(link, "GetSurfaceNameCount")), 0);
    EXPECT_EQ(Number(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(1L)})), 0) << "unknown";
    EXPECT_EQ(Number(DispatchCall(link, "NewSurface", {_variant_t(""), _variant_t(0L)})), 0) << "no name";
    EXPECT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(0L)})), 0);
    EXPECT_EQ(static_cast<std::string>(_bstr_t(DispatchCall(link, "GetCoordFileName"))), "SPARM001.pts");
    EXPECT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t("Design"), _variant_t(0L)})), 0);
    EXPECT_EQ(static_cast<std::string>(_bstr_t(DispatchCall(link, "GetBreakFileName"))), "SPARM002.brk");
    EXPECT_EQ(Number(DispatchCall(link, "GetSurfaceNameCount")), 2);
    EXPECT_EQ(static_cast<std::string>(_bstr_t(DispatchCall(link, "GetSurfaceName", {_variant_t(2L)}))), "Design");
    // A surface the link keeps fixed takes nothing more.
    std::ofstream(dir.path() + "/SPARM002") << "[Header]\nSurfaceName=Design\n[Link]\nEditable=0\n";
    EXPECT_EQ(Number(DispatchCall(link, "SurfaceIsEditable", {_variant_t(2L)})), 0);
    EXPECT_EQ(Number(DispatchCall(link, "NewSurface", {_variant_t("Design"), _variant_t(1L)})), 0);
    EXPECT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(1L)})), 0);
    EXPECT_THROW(DispatchCall(link, "GetSurfaceName", {_variant_t(3L)}), _com_error);
}

// The point file of spot heights (north, east, elevation), with its two header records.
// The three-digit code of the surface of that name, as the road link finds it: the parameter file
// SPARMnnn whose header names the surface (names compare ignoring case); empty when none does.
std::string ContourSurfaceCode(const std::string& folder, const std::string& name)
{
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (int number = 1; number <= 999; ++number) {
        char code[4];
        std::snprintf(code, sizeof code, "%03d", number);
        std::ifstream in(folder + "/SPARM" + code);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("SurfaceName=", 0) == 0 && lower(line.substr(12)) == lower(name)) return code;
        }
    }
    return std::string();
}

std::string PointFile(const std::vector<std::array<double, 3>>& points)
{
    std::string bytes((points.size() + 2) * 54, '\0');
    bytes[1] = 2;
    const auto count = static_cast<std::uint32_t>(points.size());
    std::memcpy(&bytes[3], &count, 4);
    bytes[54] = 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        char* rec = &bytes[(i + 2) * 54];
        rec[0] = 2;
        const auto id = static_cast<std::uint32_t>(i + 1);
        std::memcpy(rec + 1, &id, 4);
        std::memcpy(rec + 9, points[i].data(), 24);
    }
    return bytes;
}

const std::string kBreakHeader = "Corvane Breakline and Boundary file\r\nVersion 1\r\n";

// Spot heights every 10 m over 100 m x 100 m on the plane z = 100 + 0.02 n - 0.01 e.
std::vector<std::array<double, 3>> Grid()
{
    std::vector<std::array<double, 3>> points;
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c <= 10; ++c)
            points.push_back({1000.0 + 10 * r, 2000.0 + 10 * c, 100 + 0.2 * r - 0.1 * c});
    return points;
}

struct LinkFolder {
    suite_testing::TempDir dir;
    _com_ptr_t<IDispatch> link = contour_link_test::Link();
    LinkFolder() { DispatchCall(link, "SetSurfacePath", {_variant_t(dir.path().c_str())}); }
    void Send(const std::string& name, const std::string& points, const std::string& breaks)
    {
        ASSERT_NE(Number(DispatchCall(link, "NewSurface", {_variant_t(name.c_str()), _variant_t(0L)})), 0);
        std::ofstream(dir.file(static_cast<std::string>(_bstr_t(DispatchCall(link, "GetCoordFileName")))),
                      std::ios::binary) << points;
        std::ofstream(dir.file(static_cast<std::string>(_bstr_t(DispatchCall(link, "GetBreakFileName")))),
                      std::ios::binary) << breaks;
    }
    void Execute(const std::string& name) { DispatchCall(link, "Execute", {_variant_t(name.c_str())}); }
};

TEST(ContourLink, ExchangeFilesThatDoNotReadWholeRaise)
{
    const std::string header = kBreakHeader;
    const struct {
        const char* what;
        std::string breaks;
        bool raises;
    } cases[] = {
        {"header only", header, false},
        {"a line record", header + "BreakLine 2001 1001 3 2005 1005 4\r\n", false},
        {"an arc of each letter", header + "BreakArc 2011 1011 100 2013 1013 100 2013 1011 0 C\r\n"
                                           "OmitBoundaryArc 2056 1056 2058 1058 2058 1056 A\r\n", false},
        {"a curve", header + "BreakCurve 2021 1021 3 2029 1025 4 2025 1021 S 2033 1025 S\r\n", false},
        {"no header", "BreakLine 1 2 3 4 5 6\r\n", true},
        {"a field short", header + "BreakLine 1 2 3 4 5\r\n", true},
        {"a word for a number", header + "IncludeBoundaryLine 1 2 x 4\r\n", true},
        {"a wrong letter", header + "BreakCurve 1 2 3 4 5 6 7 8 N 9 10 S\r\n", true},
        {"an unknown record", header + "Spline 1 2\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkFolder l;
        l.Send("Ground", PointFile(Grid()), c.breaks);
        if (c.raises)
            EXPECT_THROW(l.Execute("Ground"), _com_error);
        else
            EXPECT_NO_THROW(l.Execute("Ground"));
        EXPECT_EQ(std::filesystem::exists(l.dir.file("DSTRI001")), !c.raises);
    }
    // A point file that claims more points than it holds; points that make no triangle.
    LinkFolder l;
    std::string records(108, '\0');
    records[3] = 5;     // five points claimed
    records[54] = 1;
    l.Send("Ground", records, header);
    EXPECT_THROW(l.Execute("Ground"), _com_error);
    l.Send("Ground", PointFile({{0, 0, 1}, {10, 10, 2}, {20, 20, 3}, {10, 10, 9}}), header);
    EXPECT_THROW(l.Execute("Ground"), _com_error) << "all on one line";
    EXPECT_FALSE(std::filesystem::exists(l.dir.file("DSTRI001")));
    // The link shown without a surface reads nothing.
    EXPECT_NO_THROW(l.Execute(""));
}

// The terrain model as its files hold it.
struct Model {
    struct Vertex {
        double north, east, elevation;
    };
    std::vector<Vertex> table;  // the point table: two header slots, the points, the break points
    std::vector<std::array<std::int32_t, 6>> triangles;  // neighbours 1-3, vertices 1-3
    std::uint32_t points = 0, breakPoints = 0;
};

Model Read(const std::string& folder, const std::string& code)
{
    Model m;
    const std::string coord = suite_testing::readFile(folder + "/COORD" + code);
    const std::string bkpts = suite_testing::readFile(folder + "/BKPTS" + code);
    const std::string dstri = suite_testing::readFile(folder + "/DSTRI" + code);
    EXPECT_GE(coord.size(), 108u);
    EXPECT_GE(bkpts.size(), 33u);
    EXPECT_GE(dstri.size(), 25u);
    if (coord.size() < 108 || bkpts.size() < 33 || dstri.size() < 25)
        return m;
    EXPECT_EQ(coord[0], 0);
    EXPECT_EQ(coord[1], 2) << "version 2";
    std::memcpy(&m.points, &coord[3], 4);
    EXPECT_EQ(coord.size(), (m.points + 2) * 54u);
    std::memcpy(&m.breakPoints, &bkpts[3], 4);
    EXPECT_EQ(bkpts[1], 1);
    EXPECT_EQ(bkpts.size(), (m.breakPoints + 1) * 33u);
    m.table.resize(2);
    auto vertex = [](const char* p) {
        Model::Vertex v;
        std::memcpy(&v, p, 24);
        return v;
    };
    for (std::uint32_t i = 0; i < m.points; ++i)
        m.table.push_back(vertex(&coord[(i + 2) * 54 + 9]));
    for (std::uint32_t i = 0; i < m.breakPoints; ++i)
        m.table.push_back(vertex(&bkpts[(i + 1) * 33 + 9]));
    std::uint32_t count = 0;
    std::memcpy(&count, &dstri[3], 4);
    EXPECT_EQ(dstri[1], 1);
    EXPECT_EQ(dstri.size(), (count + 1) * 25u);
    for (std::uint32_t i = 0; i < count && (i + 2) * 25 <= dstri.size(); ++i) {
        std::array<std::int32_t, 6> t;
        std::memcpy(t.data(), &dstri[(i + 1) * 25 + 1], 24);
        m.triangles.push_back(t);
    }
    return m;
}

double Cross(const Model::Vertex& a, const Model::Vertex& b, double e, double n)
{
    return (b.east - a.east) * (n - a.north) - (b.north - a.north) * (e - a.east);
}

// Each triangle's vertices name the table, its neighbours name it back across the same two
// vertices, and the area it covers.
double CheckModel(const Model& m)
{
    double area = 0;
    for (std::size_t i = 0; i < m.triangles.size(); ++i) {
        const auto& t = m.triangles[i];
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(t[3 + k] >= 2 && t[3 + k] < static_cast<std::int32_t>(m.table.size())) << i;
        const Model::Vertex &a = m.table[t[3]], &b = m.table[t[4]], &c = m.table[t[5]];
        area += std::fabs(Cross(a, b, c.east, c.north)) / 2;
        for (int k = 0; k < 3; ++k) {
            if (t[k] == 2147483647)
                continue;
            EXPECT_TRUE(t[k] >= 1 && t[k] <= static_cast<std::int32_t>(m.triangles.size())) << i;
            const auto& other = m.triangles[static_cast<std::size_t>(t[k] - 1)];
            const std::int32_t p = t[3 + k], q = t[3 + (k + 1) % 3];
            bool back = false;
            for (int j = 0; j < 3; ++j)
                back |= other[j] == static_cast<std::int32_t>(i + 1) &&
                        ((other[3 + j] == p && other[3 + (j + 1) % 3] == q) || (other[3 + j] == q && other[3 + (j + 1) % 3] == p));
            EXPECT_TRUE(back) << "triangle " << i + 1 << " side " << k + 1;
        }
    }
    return area;
}

TEST(ContourLink, BuildsTheTerrainModelTheRoadLinkReads)
{
    LinkFolder l;
    // A ridge across the grid at 104 m whose ends are no spot height.
    l.Send("Ground", PointFile(Grid()), kBreakHeader + "BreakLine 2003.000 1005.000 104.000 2097.000 1091.000 104.000\r\n");
    l.Execute("ground");
    Model m = Read(l.dir.path(), "001");
    EXPECT_EQ(m.points, 121u);
    EXPECT_EQ(m.breakPoints, 2u);
    EXPECT_NEAR(CheckModel(m), 100.0 * 100.0, 1e-6) << "the grid's hull, covered once";
    // No triangle side crosses the break line: it is made of triangle sides.
    const Model::Vertex s{1005, 2003, 104}, e{1091, 2097, 104};
    for (const auto& t : m.triangles)
        for (int k = 0; k < 3; ++k) {
            const Model::Vertex &a = m.table[t[3 + k]], &b = m.table[t[3 + (k + 1) % 3]];
            const double c1 = Cross(s, e, a.east, a.north), c2 = Cross(s, e, b.east, b.north);
            const double c3 = Cross(a, b, s.east, s.north), c4 = Cross(a, b, e.east, e.north);
            EXPECT_FALSE(c1 * c2 < -1e-9 && c3 * c4 < -1e-9)
                << "side " << a.east << "," << a.north << " - " << b.east << "," << b.north;
        }
    // The parameter file is the road link's: its header names the surface; what was read is kept.
    const std::string sparm = suite_testing::readFile(l.dir.file("SPARM001"));
    EXPECT_NE(sparm.find("[Header]\r\nVersion=1\r\nSurfaceName=Ground\r\n"), std::string::npos);
    tContourSurfaceRecord record;
    ASSERT_TRUE(ContourSurfaceRecord(l.dir.path().c_str(), "Ground", record));
    EXPECT_EQ(record.points, 121);
    EXPECT_EQ(record.breaklines, 1);
    EXPECT_EQ(record.triangles, static_cast<long>(m.triangles.size()));
    EXPECT_DOUBLE_EQ(record.maximum[2], 104) << "the ridge";
    EXPECT_EQ(ContourSurfaceCode(l.dir.path(), "GROUND"), "001");

    // Display settings the road link wrote stay when the surface is built again; a send that does
    // not read leaves the model as it was.
    std::ofstream(l.dir.file("SPARM001"), std::ios::app) << "[Parameters]\r\nMinorInterval=0.5\r\n";
    const std::string triangles = suite_testing::readFile(l.dir.file("DSTRI001"));
    l.Send("Ground", PointFile(Grid()), kBreakHeader + "BreakLine 1 2\r\n");
    EXPECT_THROW(l.Execute("Ground"), _com_error);
    EXPECT_EQ(suite_testing::readFile(l.dir.file("DSTRI001")), triangles);
    EXPECT_NE(suite_testing::readFile(l.dir.file("SPARM001")).find("MinorInterval=0.5"), std::string::npos);

    // Boundaries: kept inside the include square (20..80 m), left out inside the omit square.
    const auto square = [](const char* kind, double a, double b) {
        std::string text;
        const double corners[5][2] = {{a, a}, {b, a}, {b, b}, {a, b}, {a, a}};
        for (int i = 0; i < 4; ++i) {
            char line[160];
            std::snprintf(line, sizeof line, "%sBoundaryLine %.3f %.3f %.3f %.3f\r\n", kind, 2000 + corners[i][0],
                          1000 + corners[i][1], 2000 + corners[i + 1][0], 1000 + corners[i + 1][1]);
            text += line;
        }
        return text;
    };
    l.Send("Ground", PointFile(Grid()), kBreakHeader + square("Include", 20, 80) + square("Omit", 40, 60));
    l.Execute("Ground");
    m = Read(l.dir.path(), "001");
    EXPECT_NEAR(CheckModel(m), 60.0 * 60.0 - 20.0 * 20.0, 1e-6);
    ASSERT_TRUE(ContourSurfaceRecord(l.dir.path().c_str(), "Ground", record));
    EXPECT_EQ(record.boundaries, 8);
    // A boundary whose pieces close no figure limits nothing.
    l.Send("Ground", PointFile(Grid()), kBreakHeader + "IncludeBoundaryLine 2010 1010 2090 1010\r\n");
    l.Execute("Ground");
    EXPECT_NEAR(CheckModel(Read(l.dir.path(), "001")), 100.0 * 100.0, 1e-6);
    EXPECT_NE(suite_testing::readFile(l.dir.file("SPARM001")).find("MinorInterval=0.5"), std::string::npos);
}

TEST(ContourLink, PointsAlongTheOutsideOnOneLineMakeNoSlivers)
{
    // The grid's southern and western edges a little off their lines, as imported coordinates
    // are: no triangle of no area between the edge points, and the grid still covered once.
    std::vector<std::array<double, 3>> points = Grid();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double nudge = (i % 2 ? 1 : -1) * 1e-9;
        if (points[i][0] == 1000.0) points[i][0] += nudge;
        if (points[i][1] == 2000.0) points[i][1] -= nudge;
    }
    // A break line whose ends are two spot heights as the drawing rounded them: its ends are
    // those points, not break points a hair beside them.
    LinkFolder l;
    l.Send("Ground", PointFile(points),
           kBreakHeader + "BreakLine 2020.0000000004 1050.0000000003 100 2070.0000000002 1039.9999999996 100\r\n");
    l.Execute("Ground");
    const Model m = Read(l.dir.path(), "001");
    EXPECT_NEAR(CheckModel(m), 100.0 * 100.0, 1e-6);
    EXPECT_EQ(m.breakPoints, 0u);
    for (const auto& t : m.triangles) {
        const Model::Vertex &a = m.table[t[3]], &b = m.table[t[4]], &c = m.table[t[5]];
        EXPECT_GT(std::fabs(Cross(a, b, c.east, c.north)) / 2, 1.0) << a.east << "," << a.north;
    }
}

TEST(ContourLink, SurfacesOfTheEarlierLinkAreTakenOver)
{
    suite_testing::TempDir dir;
    std::ofstream(dir.file("sparm1")) << "name=Old ground\neditable=1\npoints=121\n";
    std::ofstream(dir.file("sparm1.pts"), std::ios::binary) << PointFile(Grid());
    std::ofstream(dir.file("sparm1.brk"), std::ios::binary) << kBreakHeader;
    std::ofstream(dir.file("SPARM001")) << "[Header]\nSurfaceName=Road job ground\n";  // the road link's own
    _com_ptr_t<IDispatch> link = Link();
    DispatchCall(link, "SetSurfacePath", {_variant_t(dir.path().c_str())});
    EXPECT_EQ(Number(DispatchCall(link, "GetSurfaceNameCount")), 2);
    EXPECT_EQ(ContourSurfaceCode(dir.path(), "Old ground"), "002");
    EXPECT_FALSE(std::filesystem::exists(dir.file("sparm1")));
    DispatchCall(link, "Execute", {_variant_t("Old ground")});
    EXPECT_EQ(Read(dir.path(), "002").points, 121u);
}

TEST(ContourLink, PointsSentAHairApartAreOnePoint)
{
    // The vertices of a line across the grid sent as spot heights too, each a hair beside the grid
    // point it stands on (as a drawing and a point file round the same place): one point each,
    // the first one sent, and no triangle of no area.
    std::vector<std::array<double, 3>> points = Grid();
    const std::size_t grid = points.size();
    for (std::size_t i = 0; i < grid; i += 7) {
        std::array<double, 3> p = points[i];
        p[0] += 1e-9;
        p[1] -= 1e-9;
        p[2] += 5;
        points.push_back(p);
    }
    LinkFolder l;
    l.Send("Ground", PointFile(points), kBreakHeader);
    l.Execute("Ground");
    const Model m = Read(l.dir.path(), "001");
    EXPECT_NEAR(CheckModel(m), 100.0 * 100.0, 1e-6);
    EXPECT_EQ(m.triangles.size(), 200u);
    for (const auto& t : m.triangles) {
        const Model::Vertex &a = m.table[t[3]], &b = m.table[t[4]], &c = m.table[t[5]];
        EXPECT_GT(std::fabs(Cross(a, b, c.east, c.north)) / 2, 1.0) << a.east << "," << a.north;
        for (int k = 3; k < 6; ++k) EXPECT_LT(t[k], static_cast<std::int32_t>(grid + 2)) << "a point sent first";
    }
}

} // namespace contour_link_test
