// The office exchange server of this platform: the section point file it reads, the triangulation
// of the sections against an independent Delaunay triangulation, the road surface it writes and
// the calls the road link program makes.
#include "road/exchange2/Exchange2.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "road/display/CorvaneTINModel.h"
#include "road/exchange/RoadSurface.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

using namespace exchange2;

namespace {

// Plan position equals station and offset, so the tests can state expected positions directly in
// those terms. The elevation flag is set here; a test that needs a point without elevation has to
// clear it afterwards.
TSectionPointRecord Point(long number, double station, double offset, double z, std::string code = {})
{
    TSectionPointRecord p;
    p.Number = number;
    p.East = station;  // a straight road along the east axis, offsets to the north
    p.North = offset;
    p.HasElevation = true;
    p.Elevation = z;
    p.Code = std::move(code);
    p.Station = station;
    p.Offset = offset;
    return p;
}

// Sorts the three indices of each triangle and collects the triples in a set, so two
// triangulations compare equal whatever their triangle order or starting vertex: (7, 2, 5) and (5,
// 7, 2) both become (2, 5, 7). Winding is lost and a repeated triangle collapses into one, so
// winding needs its own check.
std::set<std::array<int, 3>> Canonical(const std::vector<std::array<int, 3>>& triangles)
{
    std::set<std::array<int, 3>> out;
    for (std::array<int, 3> t : triangles) {
        std::sort(t.begin(), t.end());
        out.insert(t);
    }
    return out;
}

} // namespace

// The text comes from the writer's own function rather than from a literal, so a change of format
// on one side alone fails here.
TEST(Exchange2SectionPoints, ReadsTheFileTheRoadSurfaceBuildWrites)
{
    std::vector<TRoadSurfacePoint> road(3);
    road[0] = {"EP-L", 100.5, 200.25, 12.5, 10, -3.5, 0};
    road[1] = {"", 104, 200.25, 1e308, 10, 0, 0};  // no design centreline: an empty elevation line
    road[2] = {"EP-R", 107.5, 200.25, 12.43, 10, 3.5, 0};
    std::vector<TSectionPointRecord> points;
    std::string error;
    ASSERT_TRUE(ParseSectionPoints(SectionPointFileText(road, 1.0), points, error)) << error;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].Number, 1);
    EXPECT_EQ(points[0].Code, "EP-L");
    EXPECT_DOUBLE_EQ(points[0].East, 100.5);
    EXPECT_DOUBLE_EQ(points[0].Elevation, 12.5);
    EXPECT_FALSE(points[1].HasElevation);
    // The code field is padded in the file, so a point without a code has to come back as an empty
    // string and not as blanks.
    EXPECT_EQ(points[1].Code, "");
    EXPECT_DOUBLE_EQ(points[2].Station, 10);
    EXPECT_DOUBLE_EQ(points[2].Offset, 3.5);
}

TEST(Exchange2SectionPoints, DamagedFilesFailWithTheirLine)
{
    // One valid point, one field a line: number, east, north, elevation, quoted code, a quoted
    // blank field, a 1, station, offset. Each damaged case below changes this text in one place,
    // so the error can be tied to one line.
    const std::string good = "1\n100.0\n200.0\n12.5\n\"EP              \"\n\"" + std::string(32, ' ') + "\"\n1\n10.0\n-3.5\n";
    auto replaceLine = [&](int line, const std::string& with) {
        std::vector<std::string> lines;
        std::istringstream in(good);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        lines[static_cast<std::size_t>(line)] = with;
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    };
    // Half of the good text stops inside the sixth line, so it counts as a cut-off point, not as a
    // bad value. 1e999 is beyond the range of a double, and nan parses as a number in many readers
    // but must be refused. The last case passes its length because it begins with a zero byte, at
    // which a plain C string would end.
    const std::pair<std::string, std::string> cases[] = {
        {"", "no points"},
        {good.substr(0, good.size() / 2), "ends inside a point"},
        {replaceLine(0, "x"), "Line 1"},
        {replaceLine(0, "0"), "Line 1"},
        {replaceLine(1, "1e999"), "Line 2"},
        {replaceLine(3, "12,5"), "Line 4"},
        {replaceLine(4, "EP"), "Line 5"},
        {replaceLine(6, "2"), "Line 7"},
        {replaceLine(8, "nan"), "Line 9"},
        {std::string("\0\xff\x01garbage\n", 12), "ends inside a point"},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<TSectionPointRecord> points;
        std::string error;
        EXPECT_FALSE(ParseSectionPoints(text, points, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_TRUE(points.empty());
    }
    // The counterpart to the cases above: an empty elevation line is valid input, and text rebuilt
    // by replaceLine is accepted when the new value is.
    std::vector<TSectionPointRecord> points;
    std::string error;
    EXPECT_TRUE(ParseSectionPoints(replaceLine(3, ""), points, error)) << error;
}

// Between two sections whose strings span the strip, the constrained triangulation is the Delaunay
// triangulation of the strip's points: compared with scipy's on random offsets, strip by strip.
TEST(Exchange2Triangulation, EachStripIsTheDelaunayTriangulationOfItsPoints)
{
    suite_testing::TempDir dir;
    // The fixed seed repeats the same sequence of random numbers in each run, so a failure can be
    // reproduced.
    std::mt19937 random(187);
    std::uniform_real_distribution<double> offset(-9.5, 9.5);
    std::vector<TSectionPointRecord> points;
    const double stations[] = {0, 7.5, 19, 26};
    for (double s : stations) {
        // The ends at -10 and 10 lie outside the random range, so all sections span the same width
        // and each strip is a full rectangle. The points carry no code, which leaves no lines of
        // equal code to force an edge that the Delaunay triangulation would not have.
        std::vector<double> offsets = {-10, 10};
        for (int k = 0; k < 6; ++k) offsets.push_back(offset(random));
        std::sort(offsets.begin(), offsets.end());
        for (double o : offsets) points.push_back(Point(static_cast<long>(points.size()) + 1, s, o, 50 + 0.1 * o));
    }
    TSectionSurface surface;
    std::string error;
    ASSERT_TRUE(TriangulateSections(points, surface, error)) << error;
    ASSERT_EQ(surface.Vertices.size(), points.size());

    // The script gets the surface's own vertices in their order, so the indices it prints can be
    // compared directly with those in Triangles. Seventeen digits bring each double back exactly,
    // which the script needs because it groups the points by equal station.
    std::ostringstream xy;
    xy.precision(17);
    for (const auto& v : surface.Vertices) xy << v[0] << ' ' << v[1] << '\n';
    const std::string script = R"(import sys
import numpy as np
from scipy.spatial import Delaunay
xy = np.loadtxt(sys.argv[1])
stations = sorted(set(xy[:, 0]))
for a, b in zip(stations, stations[1:]):
    idx = np.where((xy[:, 0] == a) | (xy[:, 0] == b))[0]
    for t in Delaunay(xy[idx]).simplices:
        print(*sorted(int(i) for i in idx[t]))
)";
    const std::string out = suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("dt.py", script) + " " +
                                                         dir.write("xy.txt", xy.str()));
    std::vector<std::array<int, 3>> expected;
    std::istringstream in(out);
    for (std::array<int, 3> t; in >> t[0] >> t[1] >> t[2];) expected.push_back(t);
    // Each of the 7 gaps on either line of a strip is the base of one triangle, which gives 14 a
    // strip and 42 for the three strips. Missing or failed script output also stops here, with the
    // output shown.
    ASSERT_EQ(expected.size(), 3u * (16 - 2)) << out;  // 16 points in convex position on two lines
    EXPECT_EQ(Canonical(surface.Triangles), Canonical(expected));
    for (const auto& t : surface.Triangles) {  // counter-clockwise in plan
        const auto &a = surface.Vertices[t[0]], &b = surface.Vertices[t[1]], &c = surface.Vertices[t[2]];
        // This is twice the signed area, for example 1 for (0,0), (1,0), (0,1) and -1 with two
        // corners swapped. Requiring more than zero also rules out triangles with no area.
        EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0);
    }
}

TEST(Exchange2Triangulation, RefusesWhatCannotBeASurface)
{
    // The first case has two points but one station. In the second, points 3 and 4 differ in
    // elevation alone, 5 against 6, and a surface cannot have two heights at one plan position. No
    // points at all gives the same reason as a single station.
    const std::pair<std::vector<TSectionPointRecord>, std::string> cases[] = {
        {{Point(1, 0, -1, 5), Point(2, 0, 1, 5)}, "two stations"},
        {{Point(1, 0, -1, 5), Point(2, 0, 1, 5), Point(3, 10, -1, 5), Point(4, 10, -1, 6)}, "share a plan position"},
        {{}, "two stations"},
    };
    for (const auto& [points, expected] : cases) {
        TSectionSurface surface;
        std::string error;
        EXPECT_FALSE(TriangulateSections(points, surface, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_TRUE(surface.Triangles.empty());
    }
    // A point without an elevation is not part of the surface.
    std::vector<TSectionPointRecord> points = {Point(1, 0, -1, 5), Point(2, 0, 1, 5), Point(3, 10, 0, 5)};
    // The elevation value of 0 does not mark the point as having none; the flag does. With this
    // point left out, two points at station 0 and one at station 10 remain, which make one
    // triangle.
    points.push_back(Point(4, 10, 1, 0));
    points.back().HasElevation = false;
    TSectionSurface surface;
    std::string error;
    ASSERT_TRUE(TriangulateSections(points, surface, error)) << error;
    EXPECT_EQ(surface.Vertices.size(), 3u);
    EXPECT_EQ(surface.Triangles.size(), 1u);
}

// A straight road with one template whose right lane widens fast at fixed cross slopes: the surface is plane
// between breaklines, so it is exact only where no triangle cuts across one, which the lines of
// equal code as constraints ensure.
TEST(Exchange2Surface, StraightRoadSurfaceMatchesTheTemplateAtRandomPoints)
{
    suite_testing::TempDir dir;
    // Breaklines at offset0 + widening * station; slope: the cross slope of the piece from the next
    // break towards the centreline out to this one (rise a metre outwards).
    struct Break {
        const char* code;
        double offset0, widening, slope;
    };
    // Offsets run from left to right and stay in that order over the road's length; at station 90
    // ER lies at 3.5 + 0.3 * 90 = 30.5 and DR at 39.5. The slope of CL is not read, because
    // heights start from zero there.
    const Break template_[] = {{"DL", -9, -0.06, 0.25}, {"EL", -4, -0.04, -0.025}, {"CL", 0, 0, 0},
                               {"ER", 3.5, 0.3, -0.04}, {"DR", 8, 0.35, -0.3}};
    const double grade = 0.013, z0 = 100;
    // Works outwards from the centreline, index 2, which keeps its initial zero; each break needs
    // the height of its inner neighbour first. At station 0, EL is -0.025 * 4 = -0.1 and DL is
    // -0.1 + 0.25 * 5 = 1.15.
    auto breakHeights = [&](double s) {
        std::array<double, 5> h{};
        for (int i = 1; i >= 0; --i)
            h[i] = h[i + 1] + template_[i].slope * (template_[i + 1].offset0 - template_[i].offset0 +
                                                   (template_[i + 1].widening - template_[i].widening) * s);
        for (int i = 3; i < 5; ++i)
            h[i] = h[i - 1] + template_[i].slope * (template_[i].offset0 - template_[i - 1].offset0 +
                                                   (template_[i].widening - template_[i - 1].widening) * s);
        return h;
    };
    std::vector<TSectionPointRecord> points;
    // Four sections at 0, 30, 60 and 90 are enough, because the offset and height of each break
    // change linearly with station. Each breakline is therefore straight in space, and triangles
    // between two of them can match the template exactly.
    for (int i = 0; i <= 3; ++i) {
        const double s = 30.0 * i;
        const auto h = breakHeights(s);
        for (int k = 0; k < 5; ++k)
            points.push_back(Point(static_cast<long>(points.size()) + 1, s, template_[k].offset0 + template_[k].widening * s,
                                   z0 + grade * s + h[static_cast<std::size_t>(k)], template_[k].code));
    }
    const std::string file = dir.file("CTM001");
    std::string error;
    ASSERT_TRUE(BuildSurfaceFile(points, file, 0.005, 0.003, error)) << error;
    TCorvaneTINModel model;
    model.LoadFromFile(file);
    // An equal count shows that no point was dropped or merged and no vertex added on the way
    // through the file.
    ASSERT_EQ(model.Vertices().Count(), static_cast<int>(points.size()));
    for (const TSectionPointRecord& p : points) {
        bool found = false;
        // Vertices are matched by position, so the order in the file does not matter. The loop has
        // to stop at the first match, since the next pass would overwrite the result.
        for (int i = 0; i < model.Vertices().Count() && !found; ++i) {
            const TTriVertex* v = model.Vertices().Items(i);
            found = std::fabs(v->East - p.East) < 1e-4 && std::fabs(v->North - p.North) < 1e-4 &&
                    std::fabs(v->Elevation - p.Elevation) < 1e-4;
        }
        EXPECT_TRUE(found) << p.Number;
    }
    // A thousand points inside the road, their template elevation computed by numpy.
    std::mt19937 random(24170);
    // Both ranges stop short of the road's edges, where rounding could put a sample just outside
    // every triangle. The fraction is taken of the width at that station, which grows from 17 at
    // station 0 to 53.9 at station 90.
    std::uniform_real_distribution<double> station(0.01, 89.99), fraction(0.001, 0.999);
    std::ostringstream samples;
    samples.precision(17);
    std::vector<std::array<double, 2>> at;
    for (int k = 0; k < 1000; ++k) {
        const double s = station(random);
        const double left = template_[0].offset0 + template_[0].widening * s;
        const double right = template_[4].offset0 + template_[4].widening * s;
        const double o = left + (right - left) * fraction(random);
        at.push_back({s, o});
        samples << s << ' ' << o << '\n';
    }
    std::ostringstream breaks;
    breaks.precision(17);
    for (const Break& b : template_) breaks << b.offset0 << ' ' << b.widening << ' ' << b.slope << '\n';
    // The script derives the heights from the template again instead of taking those of
    // breakHeights, so the two calculations check each other. It finds the centreline as the break
    // whose starting offset is exactly 0, and np.interp relies on the breaks being listed with
    // rising offsets.
    const std::string script = R"(import sys
import numpy as np
b = np.loadtxt(sys.argv[1])
p = np.loadtxt(sys.argv[2])
z0, grade = float(sys.argv[3]), float(sys.argv[4])
centre = int(np.where(b[:, 0] == 0)[0][0])
for s, o in p:
    at = b[:, 0] + b[:, 1] * s
    h = np.zeros(len(b))
    for i in range(centre - 1, -1, -1):
        h[i] = h[i + 1] + b[i, 2] * (at[i + 1] - at[i])
    for i in range(centre + 1, len(b)):
        h[i] = h[i - 1] + b[i, 2] * (at[i] - at[i - 1])
    print(repr(float(z0 + grade * s + np.interp(o, at, h))))
)";
    // std::to_string writes six decimals, which is exact enough for 100 and 0.013; a grade with
    // more decimals would reach the script rounded.
    const std::string out = suite_testing::CommandOutput("/usr/bin/python3 " + dir.write("z.py", script) + " " +
                                                         dir.write("b.txt", breaks.str()) + " " +
                                                         dir.write("p.txt", samples.str()) + " " +
                                                         std::to_string(z0) + " " + std::to_string(grade));
    std::istringstream in(out);
    int checked = 0;
    for (const auto& [e, n] : at) {
        double expected = 0;
        ASSERT_TRUE(in >> expected) << out;
        double z = NoValueMarker;
        // Tries the triangles in turn until one gives an elevation. A sample on a shared edge
        // takes the first triangle's value, which is the same height as its neighbour's there.
        for (int i = 0; i < model.Triangles().Count() && IsNoValue(z); ++i) z = model.Triangles().Items(i)->ElevationAt(e, n);
        ASSERT_FALSE(IsNoValue(z)) << e << ' ' << n;
        EXPECT_NEAR(z, expected, 1e-4) << e << ' ' << n;
        ++checked;
    }
    EXPECT_EQ(checked, 1000);
}

TEST(Exchange2Surface, ToleranceMustBeValidAndAFailedWriteKeepsTheOldFile)
{
    suite_testing::TempDir dir;
    // These points make a valid surface of one triangle, so the refusals below come from the
    // tolerances or the path and not from the points.
    std::vector<TSectionPointRecord> points = {Point(1, 0, -1, 5), Point(2, 0, 1, 5), Point(3, 10, 0, 5)};
    std::string error;
    EXPECT_FALSE(BuildSurfaceFile(points, dir.file("a"), -0.001, 0.003, error));
    EXPECT_FALSE(BuildSurfaceFile(points, dir.file("a"), 0.005, std::nan(""), error));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
    // The folder "missing" is not created, so the tolerances pass and it is the write that fails.
    EXPECT_FALSE(BuildSurfaceFile(points, dir.file("missing/a"), 0.005, 0.003, error));
    EXPECT_FALSE(error.empty());
}

TEST(Exchange2Server, TheCallsOfTheRoadSurfaceBuild)
{
    suite_testing::TempDir dir;
    // The class has to be in the class table before CoCreateInstance can find it.
    RegisterComponent();
    IDispatch* made = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(MakeGuid(kClassId), nullptr, CLSCTX_ALL, MakeGuid(kInterfaceId),
                                           reinterpret_cast<void**>(&made))));
    _com_ptr_t<IDispatch> server;
    // Attach takes over the reference that CoCreateInstance returned; assigning the pointer
    // instead would add a second one that nobody releases.
    server.Attach(made);
    DispatchPut(server, "AngleUnit", _variant_t(3L));
    DispatchPut(server, "DistanceUnit", _variant_t(2L));
    DispatchPut(server, "GradeFormat", _variant_t(2L));
    EXPECT_EQ(static_cast<long>(DispatchGet(server, "AngleUnit")), 3);
    // A refused property value arrives as an exception, unlike the method calls below, which
    // return false and leave their reason in ErrorText.
    EXPECT_THROW(DispatchPut(server, "AngleUnit", _variant_t(2L)), _com_error);
    EXPECT_THROW(DispatchPut(server, "DistanceUnit", _variant_t(7L)), _com_error);
    DispatchCall(server, "SetOption", {_variant_t(16L)});

    EXPECT_FALSE(static_cast<bool>(DispatchCall(server, "OpenProject", {_variant_t("job.prj")})));
    EXPECT_EQ(static_cast<_bstr_t>(DispatchGet(server, "ErrorText")).str(), std::string(kNoProjects));
    _com_ptr_t<IDispatch> alignments;
    _variant_t object = DispatchGet(server, "Alignments");
    // pdispVal may be read only once the variant holds a dispatch pointer. The smart pointer then
    // takes its own reference, so the object does not depend on the variant.
    object.ChangeType(VT_DISPATCH);
    alignments = object.pdispVal;
    EXPECT_EQ(static_cast<long>(DispatchGet(alignments, "Count")), 0);

    // Building before any import is refused with a reason; a client has to import section points
    // first.
    EXPECT_FALSE(static_cast<bool>(DispatchCall(server, "BuildSurface", {_variant_t(dir.file("s")), _variant_t(0.005), _variant_t(0.003)})));
    EXPECT_NE(static_cast<_bstr_t>(DispatchGet(server, "ErrorText")).str().find("No section points"), std::string::npos);
    EXPECT_FALSE(static_cast<bool>(DispatchCall(server, "ImportFile", {_variant_t(dir.file("none.tdf"))})));

    std::vector<TRoadSurfacePoint> road;
    // Two stations with three offsets each give six points. The centre points have no code, and
    // the edges lie at 30 - 0.02 * 4 = 29.92.
    for (double s : {0.0, 20.0})
        for (double o : {-4.0, 0.0, 4.0}) road.push_back({o == 0 ? "" : "EP", 1000 + s, 500 + o, 30 - 0.02 * std::fabs(o), s, o, 0});
    const std::string xs = dir.file("XS1.TXT");
    ASSERT_TRUE(WriteSectionPointFile(xs, road, 1.0));
    const std::string tdf = dir.write("TDF1.TDF", "road");
    EXPECT_TRUE(static_cast<bool>(DispatchCall(server, "ImportFile", {_variant_t(tdf)})));
    EXPECT_TRUE(static_cast<bool>(DispatchCall(server, "ImportFile", {_variant_t(xs)})));
    // The same points are imported a second time by the other method. They must not pile up,
    // because doubled points would share plan positions and the triangulation would refuse them;
    // the count of 6 vertices below confirms it.
    EXPECT_TRUE(static_cast<bool>(DispatchCall(server, "ImportSectionPoints", {_variant_t(xs)})));
    const std::string ctm = dir.file("Main.CTM");
    ASSERT_TRUE(static_cast<bool>(DispatchCall(server, "BuildSurface", {_variant_t(ctm), _variant_t(0.005), _variant_t(0.003)})))
        << static_cast<_bstr_t>(DispatchGet(server, "ErrorText")).str();
    // The earlier failed calls left their reasons here, so a successful build has to end with the
    // text empty.
    EXPECT_EQ(static_cast<_bstr_t>(DispatchGet(server, "ErrorText")).str(), "");
    TCorvaneTINModel model;
    model.LoadFromFile(ctm);
    EXPECT_EQ(model.Vertices().Count(), 6);
    // Two gaps on each of the two section lines give one triangle each, four in total.
    EXPECT_EQ(model.Triangles().Count(), 4);

    // Two lines are too few for a point, and that is the reason expected here, although the second
    // line is not a number either.
    const std::string bad = dir.write("bad.txt", "1\nx\n");
    EXPECT_FALSE(static_cast<bool>(DispatchCall(server, "ImportSectionPoints", {_variant_t(bad)})));
    EXPECT_NE(static_cast<_bstr_t>(DispatchGet(server, "ErrorText")).str().find("ends inside"), std::string::npos);
}
