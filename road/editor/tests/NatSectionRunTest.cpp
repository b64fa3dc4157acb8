// The natural sections of the walk-through's road (a plain arc and a spiral-arc-spiral between
// straights) computed over a tilted plane written as a terrain model of the project folder: the
// sections at the road's start and end, at every element end and at every interval station,
// centred on the road's own points and square to it, each surface line on the plane (and 1.5 m
// below it for the parallel surface); the ranges a road without them gets; the temporary points.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/DisplaySeams.h"
#include "road/display/MarkManager.h"
#include "road/display/SectionDrawing.h"
#include "road/display/DisplayForms.h"
#include "road/display/LayerManager.h"
#include "road/display/ViewManager.h"
#include "platform/vcl/Forms.h"
#include "road/roaddata/RVal.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/SurfaceParams.h"
#include "road/display/SurfaceManager.h"
#include "base/contour/Contour.h"
#include "platform/com/Dispatch.h"
#include "road/editor/NatSurfaceEdit.h"
#include "road/editor/NatSectionRun.h"
#include "road/editor/NatSections.h"
#include "road/editor/SectionStations.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/ApplySuperForm.h"
#include "platform/mfc/Chooser.h"
#include "road/exchange/SetoutReportForm.h"
#include "road/display/DQMModels.h"
#include "road/editor/RoadOptionsForm.h"
#include "road/roaddata/NaturalSections.h"
#include "road/editor/RoadDisplay.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/VertCurve.h"
#include "road/editor/XSDisplayForm.h"
#include "road/editor/TemplateDrawing.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/VesqorSeams.h"
#include "road/reports/VolumeReport.h"
#include "road/reports/VolumeReportForm.h"
#include "platform/win/DesktopOpen.h"
#include "platform/vcl/Registry.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"
#include "platform/win/WinUser.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/PlanGeometry.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/SurfaceTrace.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/SectionCompute.h"
#include "road/reports/VolumeRun.h"
#include "road/shell/units/SysDat.h"
#include "road/roaddata/TemplateLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

namespace {

template <class T> void Put(std::string& s, std::size_t at, T v) { std::memcpy(&s[at], &v, sizeof v); }

struct Grid {
    double n0 = 0, e0 = 0, step = 10;
    int rows = 0, cols = 0;
};

double Plane(double n, double e) { return 120 + 0.02 * (n - 4800) - 0.035 * (e - 1800); }

// The grid as the COORD, DSTRI and SPARM files of terrain model 001 named GROUND.
void WriteTerrainModel(const std::string& folder, const Grid& g)
{
    const int n = (g.cols + 1) * (g.rows + 1);
    std::string coord(static_cast<std::size_t>(n + 2) * 54, '\0');
    Put<std::int16_t>(coord, 1, 2);
    Put<std::int32_t>(coord, 3, n);
    Put(coord, 7, g.n0), Put(coord, 15, g.e0), Put(coord, 54 + 1, g.n0 + g.rows * g.step),
        Put(coord, 54 + 9, g.e0 + g.cols * g.step);
    for (int r = 0; r <= g.rows; ++r)
        for (int c = 0; c <= g.cols; ++c) {
            const std::size_t at = static_cast<std::size_t>(r * (g.cols + 1) + c + 2) * 54 + 1;
            const double north = g.n0 + r * g.step, east = g.e0 + c * g.step;
            Put<std::int32_t>(coord, at, r * (g.cols + 1) + c + 1);
            Put(coord, at + 8, north), Put(coord, at + 16, east), Put(coord, at + 24, Plane(north, east));
        }
    const int t = g.cols * g.rows * 2;
    std::string tri(static_cast<std::size_t>(t + 1) * 25, '\0');
    Put<std::int16_t>(tri, 1, 1);
    Put<std::int32_t>(tri, 3, t);
    auto index = [&](int c, int r) { return r * (g.cols + 1) + c + 2; };
    // Triangle numbers from 1: cell (r, c) holds 2 (r cols + c) + 1 (lower) and + 2 (upper).
    auto number = [&](int c, int r, int h) { return 2 * (r * g.cols + c) + h + 1; };
    int i = 0;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c)
            for (int h = 0; h < 2; ++h, ++i) {
                const std::size_t at = static_cast<std::size_t>(i + 1) * 25;
                const std::int32_t none = 2147483647;
                std::int32_t nb[3];
                if (h == 0) {
                    // (c, r) (c + 1, r) (c + 1, r + 1): below, right, the upper half.
                    nb[0] = r > 0 ? number(c, r - 1, 1) : none;
                    nb[1] = c + 1 < g.cols ? number(c + 1, r, 1) : none;
                    nb[2] = number(c, r, 1);
                } else {
                    // (c, r) (c + 1, r + 1) (c, r + 1): the lower half, above, left.
                    nb[0] = number(c, r, 0);
                    nb[1] = r + 1 < g.rows ? number(c, r + 1, 0) : none;
                    nb[2] = c > 0 ? number(c - 1, r, 0) : none;
                }
                const int v[2][3] = {{index(c, r), index(c + 1, r), index(c + 1, r + 1)},
                                     {index(c, r), index(c + 1, r + 1), index(c, r + 1)}};
                for (int k = 0; k < 3; ++k) {
                    Put<std::int32_t>(tri, at + 1 + 4 * k, nb[k]);
                    Put<std::int32_t>(tri, at + 13 + 4 * k, v[h][k]);
                }
            }
    // Grid points: north along rows, east along columns; the file's vertices are (north, east).
    std::ofstream(folder + "COORD001", std::ios::binary) << coord;
    std::ofstream(folder + "DSTRI001", std::ios::binary) << tri;
    std::ofstream(folder + "SPARM001") << "[Header]\nSurfaceName=Ground\n";
}

void AddSurface(const std::string& name, int number, int kind, const std::string& source, double offset)
{
    TNatSurfaceRecord r{};
    SetNatSurfaceRecordName(r, name);
    r.number = static_cast<std::uint8_t>(number), r.place = static_cast<std::uint8_t>(number);
    TNatSurfaceDefinition d{};
    d.chainage = 0;
    d.kind = static_cast<std::uint8_t>(kind);
    d.value1 = 0.001, d.value2 = 0.001;
    if (kind == 1) {
        auto* b = reinterpret_cast<std::uint8_t*>(&d);
        b[9] = static_cast<std::uint8_t>(source.size());
        std::memcpy(b + 10, source.data(), source.size());
        std::memcpy(b + 44, &offset, sizeof offset);
    }
    ASSERT_TRUE(AddNatSurface(r, {d}));
}

class NatSectionRun : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        const std::string data = std::string(SUITE_SOURCE_DIR) + "/road/display/tests/data/bypass/";
        std::filesystem::copy_file(data + "RDEF001", folder + "RDEF001");
        SetRoadInfoString(1, "Bypass");
        SetCurrentRoadIndex(1);
        SetRoadDataDir(folder);
        ASSERT_TRUE(OpenRoadDefinition());
        TRoadModel& m = RoadModel();
        m.roadName = "Bypass";
        chain = AlignmentChain<HorizIPRecord>(m.ipChains[0].first);
        ASSERT_EQ(chain.size(), 4u);
        m.startStation = chain.front().middleStation;
        // The file keeps no end station: the road ends where its alignment does.
        EXPECT_NEAR(m.endStation, chain.back().middleStation, 1e-9);
        m.endStation = chain.back().middleStation;
        m.rangeCount = 0;
        // A plane 100 m beyond the road on every side.
        double n0 = 1e300, e0 = 1e300, n1 = -1e300, e1 = -1e300;
        for (const HorizIPRecord& ip : chain) {
            const double north = ip.north, east = ip.east;
            n0 = std::min(n0, north), e0 = std::min(e0, east);
            n1 = std::max(n1, north), e1 = std::max(e1, east);
        }
        grid.n0 = std::floor(n0 / 10) * 10 - 100 + 0.25;
        grid.e0 = std::floor(e0 / 10) * 10 - 100 + 0.5;
        grid.rows = static_cast<int>((n1 - grid.n0 + 100) / grid.step) + 1;
        grid.cols = static_cast<int>((e1 - grid.e0 + 100) / grid.step) + 1;
        WriteTerrainModel(folder, grid);
        ResetNatSurfaces();
        LoadNatSurfaces();
        AddSurface("GROUND", 1, 3, "", 0);
        AddSurface("SUB", 2, 1, "GROUND", -1.5);
        ASSERT_TRUE(SaveNatSurfaces());
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
    }
    void TearDown() override
    {
        ReleaseNatXS();
        ResetNatXSDatabase();
        SetCurrentRoadIndex(0);
        EditorProjectTest::TearDown();
    }
    int LiveCadPoints() const
    {
        TEntityManager& store = *Plan().FEntityManager;
        int n = 0;
        for (std::int32_t id = -1; id >= -store.Count(ekCadPoint); --id)
            if (store.EntityExists(id) != 0) ++n;
        return n;
    }
    std::vector<HorizIPRecord> chain;
    Grid grid;
    std::vector<int> conditions;
};

TEST_F(NatSectionRun, SectionsOfTheRoadOverATerrainModelOfItsProject)
{
    const int before = LiveCadPoints();
    PellamState().SkinMode = false;
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
    EXPECT_FALSE(RoadModel().naturalSectionsStale);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // A road without ranges is told so and gets one over the whole alignment.
    EXPECT_EQ(conditions, std::vector<int>{45});
    ASSERT_EQ(RoadModel().rangeCount, 1);
    RangeRecord range;
    PagedArrayGet(RoadModel().ranges, 1, &range);
    const double from = range.start.station, to = range.end.station;
    const double left = range.width1, right = range.width2, interval = range.value56;
    EXPECT_NEAR(from, RoadModel().startStation, 1e-9);
    EXPECT_NEAR(to, RoadModel().endStation, 1e-9);
    EXPECT_EQ(left, 50.0);
    EXPECT_EQ(right, 50.0);
    EXPECT_EQ(interval, 20.0);
    // The run's points are gone again; the tolerance is back.
    EXPECT_EQ(LiveCadPoints(), before);
    EXPECT_EQ(geometric_tolerance(), 0.001L);

    // The stations expected: start and end, every element end, every 20 m.
    std::vector<double> expected{RoadModel().startStation, RoadModel().endStation};
    for (std::size_t k = 1; k + 1 < chain.size(); ++k)
        for (int part = 0; part < 4; ++part) expected.push_back(IPElementStation(chain[k], part));
    for (double s = std::floor(RoadModel().startStation / 20 + 1) * 20; s < RoadModel().endStation - 0.001; s += 20)
        expected.push_back(s);
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end(), [](double a, double b) { return std::fabs(a - b) < 0.001; }),
                   expected.end());

    ReleaseNatXS();  // read back from the road's file
    const int ground = NatSurfaceNumber("GROUND"), sub = NatSurfaceNumber("SUB");
    ASSERT_NE(ground, NatSurfaceUnused);
    ASSERT_NE(sub, NatSurfaceUnused);
    std::vector<double> stations;
    TNatXSSection s;
    for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) {
        const double station = s.station, direction = s.direction, north = s.north, east = s.east;
        const double leftLimit = s.leftLimit, rightLimit = s.rightLimit;
        SCOPED_TRACE(station);
        stations.push_back(station);
        // On the road's own alignment, square to it.
        AlignmentPosition pos{};
        ASSERT_EQ(FindHorizIPAtStation(pos, std::min(station, RoadModel().endStation)), TChainResult::Found);
        TPlanePoint p;
        Real bearing = 0;
        ASSERT_TRUE(HorizPointAtStation(pos, p, bearing, 0));
        EXPECT_NEAR(north, p.north, 2e-3);
        EXPECT_NEAR(east, p.east, 2e-3);
        const double square = std::remainder(direction - (static_cast<double>(bearing) + std::acos(-1.0) / 2), 2 * std::acos(-1.0));
        EXPECT_NEAR(square, 0, 1e-5);
        EXPECT_NEAR(leftLimit, -50.0, 1e-9);
        EXPECT_NEAR(rightLimit, 50.0, 1e-9);
        for (int surface : {ground, sub}) {
            SCOPED_TRACE(surface);
            TNatXSSurfaceLine line;
            ASSERT_TRUE(FindNatXSSurface(surface, line));
            TNatXSPoint q;
            int count = 0;
            double first = 0, last = 0;
            for (bool any = FirstNatXSPoint(q); any; any = NextNatXSPoint(q), ++count) {
                const double o = q.offset, h = q.height;
                if (count == 0) first = o;
                last = o;
                const double qn = north + o * std::cos(direction), qe = east + o * std::sin(direction);
                EXPECT_NEAR(h, Plane(qn, qe) - (surface == sub ? 1.5 : 0), 1e-6) << o;
            }
            EXPECT_GT(count, 10);
            EXPECT_NEAR(first, -50, 1e-9);
            EXPECT_NEAR(last, 50, 1e-9);
        }
    }
    ASSERT_EQ(stations.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(stations[k], expected[k], 2e-3) << k;

    // The profile: the alignment's crossings of the triangle sides on both surfaces.
    int onGround = 0, below = 0;
    double previous = -1e300;
    TNatXSProfilePoint pp;
    for (bool more = FirstNatXSProfilePoint(pp); more; more = NextNatXSProfilePoint(pp)) {
        const double station = pp.station, h = pp.height, pn = pp.north, pe = pp.east;
        EXPECT_GE(station, previous - 1e-9);
        previous = station;
        EXPECT_NEAR(h, Plane(pn, pe) - (pp.surface == sub ? 1.5 : 0), 1e-6);
        (pp.surface == ground ? onGround : below) += 1;
    }
    EXPECT_GT(onGround, 50);
    EXPECT_EQ(onGround, below);
}

// The section computation finds the triangles under its points through the plan model's surface
// manager: the terrain model is selected with its triangles indexed (the plan's cursor read-out
// then finds the ground too), every search goes to the manager, and the sections and the profile
// are those the triangle table's own search gives.
TEST_F(NatSectionRun, TheSectionsSearchTheSurfaceManagersIndexAndMatchTheTablesOwnSearch)
{
    PellamState().SkinMode = false;
    const auto manager = RoadDataSeams().FindTriangleUnderPoint;
    ASSERT_TRUE(manager) << "the program's start-up gives the section computation the manager's search";
    int asked = 0;
    RoadDataSeams().FindTriangleUnderPoint = [&](void* model, long double north, long double east, bool trace,
                                                 std::int32_t& id, int& where, int& index, bool& onEdge) {
        EXPECT_EQ(model, &Plan());
        ++asked;
        return manager(model, north, east, trace, id, where, index, onEdge);
    };
    using Row = std::tuple<double, int, double, double>;
    const auto run = [&] {
        RoadModel().naturalSectionsStale = true;
        EXPECT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
        ReleaseNatXS();
        std::vector<Row> rows;
        TNatXSSection section;
        for (bool more = FirstNatXS(section); more; more = NextNatXS(section))
            for (int surface : {NatSurfaceNumber("GROUND"), NatSurfaceNumber("SUB")}) {
                TNatXSSurfaceLine line;
                if (!FindNatXSSurface(surface, line)) continue;
                TNatXSPoint q;
                for (bool any = FirstNatXSPoint(q); any; any = NextNatXSPoint(q))
                    rows.push_back(Row{static_cast<double>(section.station), surface, static_cast<double>(q.offset),
                                       static_cast<double>(q.height)});
            }
        TNatXSProfilePoint pp;
        for (bool more = FirstNatXSProfilePoint(pp); more; more = NextNatXSProfilePoint(pp))
            rows.push_back(Row{static_cast<double>(pp.station), -static_cast<int>(pp.surface),
                               static_cast<double>(pp.north), static_cast<double>(pp.height)});
        return rows;
    };
    const std::vector<Row> throughManager = run();
    EXPECT_GT(asked, 100);
    auto* surfaces = dynamic_cast<TSurfaceManager*>(Plan().FSurfaceManager.get());
    ASSERT_NE(surfaces, nullptr);
    EXPECT_TRUE(surfaces->Loaded);
    EXPECT_TRUE(surfaces->Indexed);
    EXPECT_EQ(surfaces->SurfaceCode, "001");
    const double n = grid.n0 + 55.5, e = grid.e0 + 42.25;
    EXPECT_NEAR(surfaces->SurfaceHeightAt(n, e), Plane(n, e), 1e-9);

    RoadDataSeams().FindTriangleUnderPoint = nullptr;
    const std::vector<Row> ownSearch = run();
    ASSERT_EQ(throughManager.size(), ownSearch.size());
    EXPECT_GT(ownSearch.size(), 500u);
    for (std::size_t k = 0; k < ownSearch.size(); ++k)
        EXPECT_EQ(throughManager[k], ownSearch[k]) << k;
}

// The project's terrain surface as the terrain model link builds it from the spot heights of the
// plane and a ridge 2 m above it that the CAD workspace sends as a break line: the road link's
// surface list offers it, and every section line lies on the plane, rising to the ridge where the
// section crosses it (the ridge is a line of triangle sides, not cut off by a triangle across it).
TEST_F(NatSectionRun, SectionsOverATerrainModelTheLinkBuiltFromSpotHeightsAndABreakLine)
{
    for (const char* file : {"COORD001", "DSTRI001", "SPARM001"}) std::filesystem::remove(folder + file);
    ForgetSurfaceParams();
    std::string points(static_cast<std::size_t>((grid.rows + 1) * (grid.cols + 1) + 2) * 54, '\0');
    Put<std::int16_t>(points, 1, 2);
    Put<std::int32_t>(points, 3, (grid.rows + 1) * (grid.cols + 1));
    points[54] = 1;
    std::size_t at = 108;
    for (int r = 0; r <= grid.rows; ++r)
        for (int c = 0; c <= grid.cols; ++c, at += 54) {
            const double north = grid.n0 + r * grid.step, east = grid.e0 + c * grid.step;
            points[at] = 2;
            Put<std::int32_t>(points, at + 1, static_cast<std::int32_t>(at / 54 - 1));
            Put(points, at + 9, north), Put(points, at + 17, east), Put(points, at + 25, Plane(north, east));
        }
    // The ridge runs corner to corner, its ends inside the grid and on no spot height.
    const double n1 = grid.n0 + 3.31, e1 = grid.e0 + 7.17;
    const double n2 = grid.n0 + grid.rows * grid.step - 6.23, e2 = grid.e0 + grid.cols * grid.step - 4.71;
    char ridge[200];
    std::snprintf(ridge, sizeof ridge, "BreakLine %.3f %.3f %.3f %.3f %.3f %.3f\r\n", e1, n1, Plane(n1, e1) + 2, e2, n2,
                  Plane(n2, e2) + 2);
    CorvaneContourRegisterClasses();
    _com_ptr_t<IDispatch> link;
    ASSERT_EQ(link.CreateInstance("Corvane.Contour"), S_OK);
    DispatchCall(link, "SetSurfacePath", {_variant_t(folder.c_str())});
    ASSERT_NE(static_cast<long>(_variant_t(DispatchCall(link, "NewSurface", {_variant_t("Ground"), _variant_t(0L)}))), 0);
    std::ofstream(folder + static_cast<std::string>(_bstr_t(DispatchCall(link, "GetCoordFileName"))), std::ios::binary)
        << points;
    std::ofstream(folder + static_cast<std::string>(_bstr_t(DispatchCall(link, "GetBreakFileName"))), std::ios::binary)
        << "Corvane Breakline and Boundary file\r\nVersion 1\r\n" << ridge;
    DispatchCall(link, "Execute", {_variant_t("Ground")});

    std::vector<std::string> offered;
    FillSurfaceList(offered, true, true);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Ground"), offered.end());
    std::string code;
    ASSERT_TRUE(FindSurfaceByName(folder, "GROUND", code));
    EXPECT_EQ(code, "001");

    PellamState().SkinMode = false;
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
    ReleaseNatXS();
    const int ground = NatSurfaceNumber("GROUND");
    int sections = 0, onRidge = 0;
    TNatXSSection sec;
    for (bool more = FirstNatXS(sec); more; more = NextNatXS(sec), ++sections) {
        const double station = sec.station, direction = sec.direction, north = sec.north, east = sec.east;
        SCOPED_TRACE(station);
        TNatXSSurfaceLine line;
        ASSERT_TRUE(FindNatXSSurface(ground, line));
        TNatXSPoint q;
        double highest = -1;
        for (bool any = FirstNatXSPoint(q); any; any = NextNatXSPoint(q)) {
            const double o = q.offset, h = q.height;
            const double qn = north + o * std::cos(direction), qe = east + o * std::sin(direction);
            const double above = h - Plane(qn, qe);
            EXPECT_GE(above, -1e-6) << o;
            EXPECT_LE(above, 2 + 1e-3) << o;  // the break file keeps millimetres
            // The height of the ridge at the point, where the point lies on it.
            const double t = ((qe - e1) * (e2 - e1) + (qn - n1) * (n2 - n1)) / ((e2 - e1) * (e2 - e1) + (n2 - n1) * (n2 - n1));
            const double dn = n1 + t * (n2 - n1) - qn, de = e1 + t * (e2 - e1) - qe;
            if (std::hypot(dn, de) < 1e-3 && t > 0 && t < 1) {
                EXPECT_NEAR(above, 2, 1e-3) << o;
                ++onRidge;
            }
            highest = std::max(highest, above);
        }
        EXPECT_GE(highest, 0);
    }
    EXPECT_GT(sections, 10);
    EXPECT_GT(onRidge, 0) << "no section crosses the ridge at its height";
}

// A station the calculator added between the interval stations gets a section of its own at the
// next run; one only asked for within 0.001 of it is the same station.
TEST_F(NatSectionRun, AnExtraSectionStationGetsASectionOfItsOwn)
{
    PellamState().SkinMode = false;
    ClearSectionStations();
    const double extra = RoadModel().startStation + 7.3, other = RoadModel().startStation + 9.1;
    AddSectionStation(extra);
    AddSectionStation(extra + 0.0004);
    ASSERT_EQ(ExtraSectionStations(), std::vector<double>{extra});
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
    ReleaseNatXS();
    int number = 0;
    EXPECT_TRUE(NatXSNumberAtStation(extra, number));
    EXPECT_FALSE(NatXSNumberAtStation(other, number));
    // A road opened again keeps none.
    ResetRoadEditState();
    EXPECT_TRUE(ExtraSectionStations().empty());
}

// While the sections are taken the plan shows where: one mark at the centre of the section just
// taken (the last one's taken away) and its station on the message line, after the start station
// with text 5674. Afterwards the marks and key stations are gone, the message line shows the end
// station and every road in use is marked for recomputation.
TEST_F(NatSectionRun, EachSectionIsMarkedOnThePlanAndItsStationShown)
{
    PellamState().SkinMode = false;
    auto* marks = dynamic_cast<TMarkManager*>(Plan().FMarkManager.get());
    ASSERT_NE(marks, nullptr);
    marks->AddMark(7, 2, 1, 1);  // a mark of another kind is left until the end
    struct Shown {
        std::string text;
        int defaultMarks = 0;
        double east = 0, north = 0;
    };
    std::vector<Shown> shown;
    RoadDataSeams().ShowMessageText = [&](const std::string& text) {
        Shown s{text};
        for (const TMark* m = marks->First(); m; m = m->Next.get())
            if (m->Tag == 6) {
                if (s.defaultMarks++ == 0) s.east = m->X, s.north = m->Y;
            }
        shown.push_back(s);
    };
    StringLongSection(0).needsRecompute = false;
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
    RoadDataSeams().ShowMessageText = nullptr;

    std::vector<TNatXSSection> sections;
    ReleaseNatXS();
    TNatXSSection s;
    for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) sections.push_back(s);
    ASSERT_GT(sections.size(), 5u);
    const std::string computing = LoadLangString(5674) + " ", station = LoadLangString(20049) + " ";
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front().text.rfind(computing, 0), 0u) << shown.front().text;
    EXPECT_EQ(shown.front().defaultMarks, 0);
    // Between the start and the end only the sections' stations and the saving of the sections.
    std::vector<Shown> stations;
    for (std::size_t k = 1; k + 1 < shown.size(); ++k)
        if (shown[k].text.rfind(station, 0) == 0) stations.push_back(shown[k]);
    ASSERT_EQ(stations.size(), sections.size());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(stations[k].defaultMarks, 1);
        EXPECT_NEAR(stations[k].east, sections[k].east, 1e-9);
        EXPECT_NEAR(stations[k].north, sections[k].north, 1e-9);
    }
    EXPECT_EQ(shown.back().text, stations.back().text) << "the end station";
    EXPECT_EQ(shown.back().defaultMarks, 0);
    EXPECT_EQ(marks->Count(), 0);
    EXPECT_TRUE(NatSectionState().keys.empty());
    EXPECT_TRUE(StringLongSection(0).needsRecompute);
}

TEST_F(NatSectionRun, UpToDateSectionsStayAndARoadWithoutSurfacesIsRefused)
{
    // Sections not out of date: nothing is computed.
    RoadModel().naturalSectionsStale = false;
    EXPECT_TRUE(UpdateNaturalSectionsIfStale(false, true));
    TNatXSSection s;
    EXPECT_FALSE(FirstNatXS(s));
    EXPECT_TRUE(conditions.empty());

    // Cancel of the question keeps sections that agree with the surfaces, and computes nothing.
    RoadModel().naturalSectionsStale = true;
    std::vector<std::string> asked;
    RoadDataSeams().ConfirmOkCancel = [&](const std::string& text) {
        asked.push_back(text);
        return false;
    };
    PellamState().SkinMode = false;
    UpdateNaturalSectionsIfStale(true, true);
    // Then the check whether the sections agree with the surfaces asks its own question.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("'Bypass'?"), std::string::npos);
    EXPECT_FALSE(FirstNatXS(s));

    // The save's call computes them: the seam is the program's.
    ASSERT_TRUE(RoadDataSeams().UpdateNaturalSectionsIfStale);
    RoadModel().naturalSectionsStale = true;
    RoadDataSeams().UpdateNaturalSectionsIfStale();
    EXPECT_FALSE(RoadModel().naturalSectionsStale);
    EXPECT_TRUE(FirstNatXS(s));

    // Without a terrain model of the surface's name the run fails and the sections stay out of date.
    std::filesystem::remove(folder + "SPARM001");
    ForgetSurfaceParams();
    RoadModel().naturalSectionsStale = true;
    errors.clear();
    EXPECT_FALSE(UpdateNaturalSectionsIfStale(false, true));
    EXPECT_TRUE(RoadModel().naturalSectionsStale);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], FormatRoadMessage(44, "GROUND"));
}

}  // namespace

// The road options dialog over the same road: its one surface in skin mode, the section interval
// and width, the secondary surfaces; and the sections the chosen surface gives.
namespace {

class RoadOptions : public NatSectionRun {
protected:
    void SetUp() override
    {
        NatSectionRun::SetUp();
        std::ofstream(folder + "SPARM002") << "[Header]\nSurfaceName=Rock\n";
        ResetRoadRanges();
        // The road's default surface (without definition) left out: the ground and the surface
        // parallel to it.
        for (int n = NatSurfaceMax; n >= 1; --n) {
            const std::string name = NatSurfaceName(n);
            if (!name.empty() && name != "GROUND" && name != "SUB") DeleteNatSurface(n);
        }
        ASSERT_TRUE(SaveNatSurfaces());
        ASSERT_EQ(SurfaceNames(), (std::vector<std::string>{"GROUND", "SUB"}));
    }
    void Answer(const std::string& text, bool ok = true)
    {
        frontEnd.Add([this, text, ok](TCustomForm& f) {
            auto& box = dynamic_cast<TInputBoxForm&>(f);
            asked.push_back(box.Caption());
            box.AString->UserSetText(text);
            box.SetModalResult(ok ? mrOk : mrCancel);
        });
    }
    void WithForm(const std::function<void(TPellamOptionsForm&)>& steps, int result = mrOk)
    {
        frontEnd.Add([steps](TCustomForm& f) { steps(dynamic_cast<TPellamOptionsForm&>(f)); });
        EXPECT_EQ(RoadOptionsCommand(), result == mrOk);
    }
    static std::vector<std::string> Items(const TStrings& items)
    {
        std::vector<std::string> out;
        for (int i = 0; i < items.Count(); ++i) out.push_back(items.Get(i));
        return out;
    }
    static std::vector<std::string> SurfaceNames()
    {
        std::vector<std::string> out;
        TNatSurfHeader h;
        if (!GetNatSurfHeader(h)) return out;
        for (int p = 0; p < h.count; ++p) out.push_back(NatSurfaceName(h.order[p]));
        return out;
    }
    static bool Has(const std::string& name) { return NatSurfaceNumber(name) != NatSurfaceUnused; }
    std::vector<std::string> asked;
};

TEST_F(RoadOptions, SkinModeGivesTheRoadOneTerrainSurfaceAndItsSectionsFollow)
{
    PellamState().SkinMode = true;
    RoadModel().naturalSectionsStale = false;
    WithForm([](TPellamOptionsForm& f) {
        EXPECT_FALSE(f.SurfacesTab->TabVisible);
        EXPECT_FALSE(f.StationsTab->TabVisible);
        EXPECT_FALSE(f.InsertButton->Visible());
        EXPECT_EQ(Items(f.DTMSurfaceList->Items), (std::vector<std::string>{"(None)", "Ground", "Rock"}));
        // The road's primary surface is shown chosen (names compared without case).
        EXPECT_EQ(f.DTMSurfaceList->ItemIndex(), 1);
        EXPECT_TRUE(f.SampleWidth->Enabled());
        f.DTMSurfaceList->UserSelect(0);
        EXPECT_FALSE(f.SampleWidth->Enabled());
        f.DTMSurfaceList->UserSelect(1);
        f.OKButton->Click();
    });
    // Every other surface gone: the one of the terrain model, from the road's start.
    EXPECT_EQ(SurfaceNames(), std::vector<std::string>{"Ground"});
    const auto defs = ReadNatSurfaceDefinitions(NatSurfaceNumber("Ground"));
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].kind, 3);
    EXPECT_TRUE(RoadModel().naturalSectionsStale);
    // Saved: read again from the road's file.
    ResetNatSurfaces();
    EXPECT_EQ(SurfaceNames(), std::vector<std::string>{"Ground"});
    // The save's update computes the sections from it.
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(errors.empty());
    TNatXSSection s;
    ASSERT_TRUE(FirstNatXS(s));
    TNatXSSurfaceLine line;
    EXPECT_TRUE(FindNatXSSurface(NatSurfaceNumber("Ground"), line));

    // "(None)": a surface without definition, nothing to compute from.
    WithForm([](TPellamOptionsForm& f) {
        f.DTMSurfaceList->UserSelect(0);
        f.OKButton->Click();
    });
    ASSERT_EQ(SurfaceNames().size(), 1u);
    EXPECT_EQ(ReadNatSurfaceDefinitions(NatSurfaceNumber(SurfaceNames()[0]))[0].kind, NatSurfNoDefinition);
}

TEST_F(RoadOptions, IntervalAndWidthGoIntoEveryRangeAndMarkTheSectionsOutOfDate)
{
    PellamState().SkinMode = true;
    ASSERT_TRUE(SetSingleRoadSurface("Ground"));
    ASSERT_TRUE(SaveNatSurfaces());
    TRoadModel& m = RoadModel();
    RangeRecord second;
    PagedArrayGet(m.ranges, 1, &second);
    PagedArrayPut(m.ranges, 2, &second);
    m.rangeCount = 2;
    m.naturalSectionsStale = false;
    // Each OK gives the main window back its ordinary state; a refused value or a Cancel does not.
    std::vector<int> states;
    const TPellamHooks saved = PellamState().Hooks;
    PellamState().Hooks.UpdateMainFormState = [&](int s) { states.push_back(s); };
    // Unchanged values leave the sections alone.
    WithForm([](TPellamOptionsForm& f) {
        EXPECT_NEAR(static_cast<double>(f.StationInterval->Value()), 20, 1e-9);
        EXPECT_NEAR(static_cast<double>(f.SampleWidth->Value()), 50, 1e-9);
        f.OKButton->Click();
    });
    EXPECT_FALSE(m.naturalSectionsStale);
    WithForm([](TPellamOptionsForm& f) {
        f.StationInterval->SetValue(12.5);
        f.SampleWidth->SetValue(30);
        f.OKButton->Click();
    });
    EXPECT_TRUE(m.naturalSectionsStale);
    for (int n = 1; n <= 2; ++n) {
        RangeRecord r;
        PagedArrayGet(m.ranges, n, &r);
        const double interval = r.value56, left = r.width1, right = r.width2;
        EXPECT_EQ(interval, 12.5) << n;
        EXPECT_EQ(left, 30.0) << n;
        EXPECT_EQ(right, 30.0) << n;
    }
    // A value out of range keeps the dialog open.
    frontEnd.Add([](TCustomForm& f) {
        auto& o = dynamic_cast<TPellamOptionsForm&>(f);
        o.StationInterval->SetValue(0);
        o.OKButton->Click();
        EXPECT_EQ(o.ModalResult(), mrNone);
        o.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(RoadOptionsCommand());
    PellamState().Hooks = saved;
    EXPECT_EQ(states, (std::vector<int>{2, 2}));
}

TEST_F(RoadOptions, ToleranceAndPositionLabelsAreShownAndKept)
{
    PellamState().SkinMode = false;
    std::vector<int> removed;
    int redraws = 0;
    RoadDataSeams().RemoveRoadPlanEntities = [&](int road, bool all) { removed.push_back(all ? -road : road); };
    VesqorSeams().RedrawAllDisplays = [&] { ++redraws; };
    TRoadEditState& st = RoadEditState();
    st.labels[0].on = true, st.labels[1].on = false;
    st.labels[0].size = st.labels[1].size = 10;
    const int road = GetCurrentRoadIndex();
    // Shown from the road; the height is open only while a label kind is on.
    WithForm([](TPellamOptionsForm& f) {
        EXPECT_TRUE(f.ChainTol->Visible());
        EXPECT_NEAR(static_cast<double>(f.ChainTol->Value()), 0.000999, 1e-12);
        EXPECT_TRUE(f.CLannotCheckBox->Checked());
        EXPECT_FALSE(f.XSannotCheckBox->Checked());
        EXPECT_NEAR(static_cast<double>(f.AnnotSize->Value()), 10, 1e-9);
        EXPECT_TRUE(f.AnnotSize->Enabled());
        f.CLannotCheckBox->Toggle();
        EXPECT_FALSE(f.AnnotSize->Enabled());
        f.XSannotCheckBox->Toggle();
        EXPECT_TRUE(f.AnnotSize->Enabled());
        f.XSannotCheckBox->Toggle();
        f.ChainTol->SetValue(0.01);
        f.OKButton->Click();
    });
    // Both kinds off: the labels taken away and the views redrawn.
    EXPECT_NEAR(st.design.chainTol, 0.01, 1e-12);
    EXPECT_FALSE(st.labels[0].on);
    EXPECT_FALSE(st.labels[1].on);
    EXPECT_EQ(removed, std::vector<int>{road});
    EXPECT_EQ(redraws, 1);
    // Nothing of the labels changed: nothing removed or redrawn.
    removed.clear();
    WithForm([](TPellamOptionsForm& f) { f.OKButton->Click(); });
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(redraws, 1);
    // A height out of its range keeps the dialog open.
    frontEnd.Add([](TCustomForm& f) {
        auto& o = dynamic_cast<TPellamOptionsForm&>(f);
        o.XSannotCheckBox->Toggle();
        o.AnnotSize->SetValue(250);
        o.OKButton->Click();
        EXPECT_EQ(o.ModalResult(), mrNone);
        o.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(RoadOptionsCommand());
    EXPECT_FALSE(st.labels[1].on);
    // Section labels on at a new height: the height of both kinds; the labels drawn again (the
    // redraw takes the old ones away).
    WithForm([](TPellamOptionsForm& f) {
        f.XSannotCheckBox->Toggle();
        f.AnnotSize->SetValue(25);
        f.OKButton->Click();
    });
    EXPECT_FALSE(st.labels[0].on);
    EXPECT_TRUE(st.labels[1].on);
    EXPECT_EQ(st.labels[0].size, 25.0);
    EXPECT_EQ(st.labels[1].size, 25.0);
    EXPECT_EQ(removed, std::vector<int>{road});
    EXPECT_EQ(redraws, 1);
    // The stations moved: the labels are drawn again even with nothing else changed.
    removed.clear();
    EXPECT_TRUE(ApplyPositionLabelOptions(false, true, 25, true));
    EXPECT_EQ(removed, std::vector<int>{road});
    removed.clear();
    EXPECT_FALSE(ApplyPositionLabelOptions(false, true, 25, false));
    // Skin mode hides the tolerance.
    PellamState().SkinMode = true;
    WithForm([](TPellamOptionsForm& f) {
        EXPECT_FALSE(f.ChainTol->Visible());
        f.SetModalResult(mrCancel);
    }, mrCancel);
}

// "Curve position labels" ticked in the options of a road over a terrain surface: the sections out
// of date are computed, and every curve point among them (the element ends of the alignment) gets
// its label named by the key point; no other section gets one.
TEST_F(RoadOptions, CurvePositionLabelsTickedStandAtTheCurvePointsOfTheTerrainSections)
{
    PellamState().SkinMode = false;
    TRoadEditState& st = RoadEditState();
    st.labels[0].on = st.labels[1].on = false;
    RoadModel().naturalSectionsStale = true;
    WithForm([](TPellamOptionsForm& f) {
        EXPECT_FALSE(f.CLannotCheckBox->Checked());
        f.CLannotCheckBox->Toggle();
        f.OKButton->Click();
    });
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(st.labels[0].on);
    EXPECT_FALSE(RoadModel().naturalSectionsStale);
    std::vector<std::pair<double, std::string>> expected;
    TNatXSSection s{};
    for (bool more = FirstNatXS(s); more; more = NextNatXS(s))
        if (s.flags == 4) {
            const double station = s.station;
            expected.emplace_back(station, ElementPointNameAt(station));
        }
    // The alignment's ends and the ends of its curves' spirals and arcs.
    ASSERT_GE(expected.size(), 4u);
    std::vector<std::pair<double, std::string>> labels;
    TEntityManager& store = *Plan().FEntityManager;
    for (std::int32_t id = 1; id <= store.Count(ekPoint); ++id) {
        if (!store.IsLive(ekPoint, id)) continue;
        TPointRecord p;
        store.GetPointRecord(id, p);
        const double station = p.Coords[3];
        if (p.PointClass == DesignPointClass && p.NameLength > 0)
            labels.emplace_back(station, std::string(p.Name, p.NameLength));
    }
    std::sort(labels.begin(), labels.end());
    ASSERT_EQ(labels.size(), expected.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_NEAR(labels[i].first, expected[i].first, 1e-6);
        EXPECT_EQ(labels[i].second, expected[i].second);
        EXPECT_FALSE(labels[i].second.empty());
    }
    st.labels[0].on = false;
}

TEST_F(RoadOptions, SecondarySurfacesInsertedMadeParallelRenamedAndDeleted)
{
    PellamState().SkinMode = false;
    WithForm([this](TPellamOptionsForm& f) {
        EXPECT_TRUE(f.SurfacesTab->TabVisible);
        f.Pages->SetActivePage(f.SurfacesTab);
        f.PagesChange(nullptr);
        EXPECT_TRUE(f.InsertButton->Visible());
        EXPECT_EQ(Items(f.PrimaryDTMSurfaceList->Items), (std::vector<std::string>{"Ground", "Rock"}));
        EXPECT_EQ(f.PrimaryDTMSurfaceList->ItemIndex(), 0);
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), std::vector<std::string>{"SUB"});
        // The parallel surface shows its source and height difference.
        f.SecondarySurfaceList->UserSelect(0);
        EXPECT_TRUE(f.SecondaryParallel->Checked());
        EXPECT_EQ(f.SecondaryParallelName->Text(), "GROUND");
        EXPECT_NEAR(static_cast<double>(f.ParallelHeightDifference->Value()), -1.5, 1e-9);

        // Cancel of the name ends the insertion; an empty name and a name in use are asked again.
        Answer("", false);
        f.InsertButton->Click();
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), std::vector<std::string>{"SUB"});
        Answer("   ");
        Answer("sub");
        Answer("Rock");
        f.InsertButton->Click();
        EXPECT_EQ(asked.size(), 4u);
        EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(54, "sub")});
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), (std::vector<std::string>{"SUB", "Rock"}));
        EXPECT_EQ(f.SecondarySurfaceList->ItemIndex(), 1);
        EXPECT_TRUE(f.SecondaryDTM->Checked());

        // Made parallel to the ground, 3 m below; kept when another surface is shown.
        f.SecondaryParallel->SetChecked(true);
        f.SecondaryParallelName->SetItemIndex(f.SecondaryParallelName->Items.IndexOf("GROUND"));
        f.ParallelHeightDifference->SetValue(-3);
        f.SecondarySurfaceList->UserSelect(0);

        // The first secondary renamed: Cancel renames nothing.
        Answer("", false);
        f.RenameButton->Click();
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), (std::vector<std::string>{"SUB", "Rock"}));
        Answer("Subgrade");
        f.RenameButton->Click();
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), (std::vector<std::string>{"Subgrade", "Rock"}));
        f.OKButton->Click();
    });
    const auto rock = ReadNatSurfaceDefinitions(NatSurfaceNumber("Rock"));
    ASSERT_EQ(rock.size(), 1u);
    ASSERT_EQ(rock[0].kind, 1);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&rock[0]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 10), b[9]), "GROUND");
    double offset;
    std::memcpy(&offset, b + 44, sizeof offset);
    EXPECT_EQ(offset, -3.0);
    EXPECT_TRUE(Has("Subgrade"));
    EXPECT_FALSE(Has("SUB"));
    EXPECT_TRUE(RoadModel().naturalSectionsStale);

    // The primary taken from another terrain model: the parallel surfaces follow its new name.
    WithForm([](TPellamOptionsForm& f) {
        f.PrimaryDTMSurfaceList->SetItemIndex(1);
        EXPECT_EQ(f.PrimaryDTMSurfaceList->Items.Get(1), "Rock");
    }, mrCancel);
    // Rock is a secondary surface's name already: refused with road error 54.
    errors.clear();
    EXPECT_FALSE(SetPrimaryRoadSurface("Rock"));
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(54, "Rock")});
    std::ofstream(folder + "SPARM003") << "[Header]\nSurfaceName=Survey 2024\n";
    ASSERT_TRUE(SetPrimaryRoadSurface("Survey 2024"));
    EXPECT_EQ(PrimaryRoadSurfaceName(), "Survey 2024");
    const auto retargeted = ReadNatSurfaceDefinitions(NatSurfaceNumber("Rock"));
    const auto* r = reinterpret_cast<const std::uint8_t*>(&retargeted[0]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 10), r[9]), "Survey 2024");

    // Deleted: the list keeps the place.
    WithForm([](TPellamOptionsForm& f) {
        f.Pages->SetActivePage(f.SurfacesTab);
        f.SecondarySurfaceList->UserSelect(0);
        unsigned short key = VK_DELETE;
        f.SecondarySurfaceListKeyDown(nullptr, key, {});
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), std::vector<std::string>{"Rock"});
        EXPECT_EQ(f.SecondarySurfaceList->ItemIndex(), 0);
    }, mrCancel);
    // A Cancel after a deletion keeps it (and saves it).
    EXPECT_FALSE(Has("Subgrade"));
    ResetNatSurfaces();
    EXPECT_FALSE(Has("Subgrade"));
    EXPECT_TRUE(Has("Rock"));
}

// A secondary surface taken from a terrain model chooses the model in its own list (the surface
// takes the model's name, which the section computation traces), and the secondary list is put in
// a new order by dragging one surface onto another; the order is the road's and is saved.
TEST_F(RoadOptions, ASecondaryTakesTheChosenTerrainModelAndDraggingReordersTheSecondaries)
{
    PellamState().SkinMode = false;
    WithForm([this](TPellamOptionsForm& f) {
        f.Pages->SetActivePage(f.SurfacesTab);
        f.PagesChange(nullptr);
        EXPECT_EQ(Items(f.SecondaryDTMSurfaceList->Items), (std::vector<std::string>{"Ground", "Rock"}));
        EXPECT_FALSE(f.SecondaryDTMSurfaceList->Enabled());
        // The parallel surface: no terrain model.
        f.SecondarySurfaceList->UserSelect(0);
        EXPECT_FALSE(f.SecondaryDTMSurfaceList->Enabled());
        EXPECT_EQ(f.SecondaryDTMSurfaceList->ItemIndex(), -1);
        Answer("Top of rock");
        f.InsertButton->Click();
        ASSERT_EQ(Items(f.SecondarySurfaceList->Items), (std::vector<std::string>{"SUB", "Top of rock"}));
        EXPECT_TRUE(f.SecondaryDTM->Checked());
        EXPECT_TRUE(f.SecondaryDTMSurfaceList->Enabled());
        // No terrain model has its name.
        EXPECT_EQ(f.SecondaryDTMSurfaceList->ItemIndex(), -1);
        // The primary's model is refused: its surface has that name.
        errors.clear();
        f.SecondaryDTMSurfaceList->UserSelect(0);
        EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(54, "Ground")});
        EXPECT_EQ(f.SecondaryDTMSurfaceList->ItemIndex(), -1);
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), (std::vector<std::string>{"SUB", "Top of rock"}));
        f.SecondaryDTMSurfaceList->UserSelect(1);
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), (std::vector<std::string>{"SUB", "Rock"}));
        EXPECT_EQ(f.SecondarySurfaceList->ItemIndex(), 1);
        EXPECT_EQ(f.SecondaryDTMSurfaceList->ItemIndex(), 1);
        EXPECT_FALSE(Has("Top of rock"));

        // Rock dragged onto SUB takes its place and stays shown.
        EXPECT_TRUE(f.SecondarySurfaceList->DragEnabled);
        EXPECT_FALSE(f.SecondarySurfaceList->UserDragOver(1, 1));
        ASSERT_TRUE(f.SecondarySurfaceList->UserDragDrop(1, 0));
        EXPECT_EQ(Items(f.SecondarySurfaceList->Items), (std::vector<std::string>{"Rock", "SUB"}));
        EXPECT_EQ(f.SecondarySurfaceList->ItemIndex(), 0);
        EXPECT_TRUE(f.SecondaryDTM->Checked());
        EXPECT_EQ(SurfaceNames(), (std::vector<std::string>{"GROUND", "Rock", "SUB"}));

        // The parallel surface made one on a terrain model and given one: its derivation is kept.
        f.SecondarySurfaceList->UserSelect(1);
        EXPECT_TRUE(f.SecondaryParallel->Checked());
        f.SecondaryDTM->SetChecked(true);
        EXPECT_TRUE(f.SecondaryDTMSurfaceList->Enabled());
        EXPECT_FALSE(f.SecondaryParallelName->Enabled());
        errors.clear();
        f.SecondaryDTMSurfaceList->UserSelect(1);
        EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(54, "Rock")});
        f.OKButton->Click();
    });
    const auto sub = ReadNatSurfaceDefinitions(NatSurfaceNumber("SUB"));
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].kind, 3);
    const double tolerance = sub[0].value1;
    EXPECT_EQ(tolerance, 0.001);
    // The order and the places are saved with the surfaces.
    ResetNatSurfaces();
    EXPECT_EQ(SurfaceNames(), (std::vector<std::string>{"GROUND", "Rock", "SUB"}));
    TNatSurfaceRecord rock;
    ASSERT_TRUE(ReadNatSurface(NatSurfaceNumber("Rock"), rock));
    EXPECT_EQ(rock.place, 2);
    EXPECT_EQ(NatSurfacePlace(NatSurfaceNumber("SUB")), 3);
    int terrain = 0;
    EXPECT_TRUE(terrain_surface_number(NatSurfaceNumber("Rock"), terrain));
    EXPECT_EQ(terrain, 2);
}

// The primary surface from a terrain model (DTM, its list) or from a supplied file (the file name
// and Browse); only a terrain model chosen with DTM becomes the road's primary surface.
TEST_F(RoadOptions, ThePrimaryIsTakenFromATerrainModelOrASuppliedFile)
{
    PellamState().SkinMode = false;
    const std::string supplied = folder + "ground.xyz";
    std::ofstream(supplied) << "0 0 0\n";
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    chooser.AnswerFile({supplied.c_str()});
    chooser.Cancel();
    WithForm([&](TPellamOptionsForm& f) {
        f.Pages->SetActivePage(f.SurfacesTab);
        EXPECT_TRUE(f.PrimaryDTM->Checked());
        EXPECT_FALSE(f.PrimarySupplied->Checked());
        EXPECT_TRUE(f.PrimaryDTMSurfaceList->Enabled());
        EXPECT_FALSE(f.SuppliedFilename->Enabled());
        EXPECT_FALSE(f.BrowseButton->Enabled());
        f.PrimarySupplied->SetChecked(true);
        EXPECT_FALSE(f.PrimaryDTM->Checked());
        EXPECT_FALSE(f.PrimaryDTMSurfaceList->Enabled());
        EXPECT_TRUE(f.SuppliedFilename->Enabled());
        EXPECT_TRUE(f.BrowseButton->Enabled());
        // The secondary derivation buttons are a group of their own.
        f.SecondarySurfaceList->UserSelect(0);
        EXPECT_TRUE(f.SecondaryParallel->Checked());
        EXPECT_TRUE(f.PrimarySupplied->Checked());
        f.BrowseButton->Click();
        EXPECT_EQ(f.SuppliedFilename->Text(), supplied);
        // A cancelled Browse keeps the name.
        f.BrowseButton->Click();
        EXPECT_EQ(f.SuppliedFilename->Text(), supplied);
        f.PrimaryDTMSurfaceList->SetItemIndex(f.PrimaryDTMSurfaceList->Items.IndexOf("Rock"));
        f.OKButton->Click();
    });
    ASSERT_EQ(chooser.FileChoices().size(), 2u);
    EXPECT_TRUE(chooser.FileChoices()[0].open);
    EXPECT_EQ(UpperStr(PrimaryRoadSurfaceName()), "GROUND");
    WithForm([](TPellamOptionsForm& f) {
        EXPECT_TRUE(f.PrimaryDTM->Checked());
        EXPECT_EQ(f.SuppliedFilename->Text(), "");
        f.PrimaryDTMSurfaceList->SetItemIndex(f.PrimaryDTMSurfaceList->Items.IndexOf("Rock"));
        f.OKButton->Click();
    });
    EXPECT_EQ(PrimaryRoadSurfaceName(), "Rock");
}

// The materials library fills both material lists; a material chosen for the primary or for the
// shown secondary surface is stored in that surface and saved with OK.
TEST_F(RoadOptions, MaterialsChosenForThePrimaryAndASecondarySurfaceAreStored)
{
    PellamState().SkinMode = false;
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
    machine.WriteString("LibraryDir", folder);
    const std::string in = dir.write("matlib.json", R"([{"type":"header","version":3},{"type":"item","name":"Clay"},
                                                        {"type":"item","name":"Gravel"}])");
    ASSERT_EQ(std::system(("/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack MATLIB '" + folder +
                           "MATLIB01.DAT' < '" + in + "'").c_str()), 0);
    ResetDesignLibraries();
    auto material = [](const std::string& name) {
        TNatSurfaceRecord r;
        return ReadNatSurface(NatSurfaceNumber(name), r) ? NatSurfaceRecordMaterial(r) : std::string("?");
    };
    WithForm([](TPellamOptionsForm& f) {
        f.Pages->SetActivePage(f.SurfacesTab);
        f.PagesChange(nullptr);
        EXPECT_EQ(Items(f.PrimaryMaterial->Items), (std::vector<std::string>{"Clay", "Gravel"}));
        EXPECT_EQ(Items(f.SecondaryMaterial->Items), (std::vector<std::string>{"Clay", "Gravel"}));
        // No secondary surface shown: its material list waits.
        EXPECT_FALSE(f.SecondaryMaterial->Enabled());
        f.PrimaryMaterial->UserSelect(1);
        f.SecondarySurfaceList->UserSelect(0);
        ASSERT_TRUE(f.SecondaryMaterial->Enabled());
        f.SecondaryMaterial->UserSelect(0);
        f.OKButton->Click();
    });
    ResetNatSurfaces();
    EXPECT_EQ(material("GROUND"), "Gravel");
    EXPECT_EQ(material("SUB"), "Clay");
    // Shown again, each list shows its surface's material.
    WithForm([](TPellamOptionsForm& f) {
        EXPECT_EQ(f.PrimaryMaterial->ItemIndex(), 1);
        f.SecondarySurfaceList->UserSelect(0);
        EXPECT_EQ(f.SecondaryMaterial->ItemIndex(), 0);
    }, mrCancel);
    ResetDesignLibraries();
}

// A secondary surface deleted leaves every natural cross-section of the road, in the saved file too.
TEST_F(RoadOptions, ADeletedSurfaceLeavesTheNaturalSections)
{
    PellamState().SkinMode = false;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
    const int sub = NatSurfaceNumber("SUB");
    auto sectionsWith = [](int surface) {
        int count = 0;
        TNatXSSection s;
        TNatXSSurfaceLine line;
        for (bool more = FirstNatXS(s); more; more = NextNatXS(s))
            if (FindNatXSSurface(surface, line)) ++count;
        return count;
    };
    ASSERT_GT(sectionsWith(sub), 0);
    const int ground = sectionsWith(NatSurfaceNumber("GROUND"));
    ASSERT_GT(ground, 0);
    WithForm([](TPellamOptionsForm& f) {
        f.Pages->SetActivePage(f.SurfacesTab);
        f.PagesChange(nullptr);
        f.SecondarySurfaceList->UserSelect(0);
        ASSERT_EQ(f.SecondarySurfaceList->Items.Get(0), "SUB");
        f.DeleteButton->Click();
        EXPECT_EQ(f.SecondarySurfaceList->Items.Count(), 0);
    }, mrCancel);
    EXPECT_FALSE(Has("SUB"));
    EXPECT_EQ(sectionsWith(sub), 0);
    // Read again from the file: the ground's lines stay, the deleted surface's are gone.
    ReleaseNatXS();
    EXPECT_EQ(sectionsWith(sub), 0);
    EXPECT_EQ(sectionsWith(NatSurfaceNumber("GROUND")), ground);
}

TEST_F(RoadOptions, AStartStationMoveMovesEveryStationOrNone)
{
    PellamState().SkinMode = false;
    TRoadModel& m = RoadModel();
    // A superelevation record at 1100 and one without station; a station equation.
    std::uint8_t super[110] = {};
    double at = 1100;
    std::memcpy(super + 34, &at, sizeof at);
    PagedArrayPut(m.superelevations, 1, super);
    at = RoadNull;
    std::memcpy(super + 34, &at, sizeof at);
    PagedArrayPut(m.superelevations, 2, super);
    m.superCount = 2;
    StationEquationRecord eq{};
    eq.truePosition.kind = 4;
    ASSERT_EQ(FindHorizIPAtStation(eq.truePosition, 1050), TChainResult::Found);
    eq.equationStation = 2050;
    PagedArrayPut(m.equations, 1, &eq);
    m.equationCount = 1;
    auto stations = [&] {
        std::vector<double> out;
        for (const HorizIPRecord& ip : AlignmentChain<HorizIPRecord>(m.ipChains[0].first)) {
            const double middle = ip.middleStation;
            out.push_back(middle);
        }
        std::uint8_t r[110];
        for (int n = 1; n <= 2; ++n) {
            PagedArrayGet(m.superelevations, n, r);
            double v;
            std::memcpy(&v, r + 34, sizeof v);
            out.push_back(v);
        }
        RangeRecord range;
        PagedArrayGet(m.ranges, 1, &range);
        const double from = range.start.station, to = range.end.station;
        out.push_back(from), out.push_back(to);
        StationEquationRecord e;
        PagedArrayGet(m.equations, 1, &e);
        const double truth = e.truePosition.station, shown = e.equationStation;
        out.push_back(truth), out.push_back(shown);
        for (const char* name : {"GROUND", "SUB"}) {
            const double chainage = ReadNatSurfaceDefinitions(NatSurfaceNumber(name))[0].chainage;
            out.push_back(chainage);
        }
        out.push_back(m.startStation), out.push_back(m.endStation);
        return out;
    };
    const std::vector<double> before = stations();
    m.naturalSectionsStale = false;
    // Without position labels: their redraw after a move would compute the sections at once.
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = false;
    ResetStringLongSections();
    std::vector<int> madeCurrent;
    RoadDataSeams().MakeStringCurrent = [&](int string) { madeCurrent.push_back(string); };
    auto moveBy = [&](double d) {
        WithForm([&](TPellamOptionsForm& f) {
            EXPECT_NEAR(static_cast<double>(f.StartChain->Value()), m.startStation, 1e-9);
            f.StartChain->SetValue(m.startStation + d);
            f.OKButton->Click();
            if (f.ModalResult() == mrNone) f.SetModalResult(mrCancel);
        }, d == 10 ? mrOk : mrCancel);
    };
    moveBy(10);
    std::vector<double> after = stations();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(after[k], before[k] == RoadNull ? RoadNull : before[k] + 10) << k;
    EXPECT_EQ(after[chain.size()], 1110.0);
    EXPECT_TRUE(m.naturalSectionsStale);
    // The whole road brought up to date: every string marked for recompute, the current string
    // made current again.
    EXPECT_TRUE(StringLongSection(0).needsRecompute);
    EXPECT_EQ(madeCurrent, std::vector<int>{m.currentString});
    // The positions are placed again on their IPs where they were: the range over the whole master
    // and the equation stay, on the same IP and at the same distance into it.
    EXPECT_EQ(m.rangeCount, 1);
    ASSERT_EQ(m.equationCount, 1);
    StationEquationRecord moved;
    PagedArrayGet(m.equations, 1, &moved);
    EXPECT_EQ(static_cast<int>(moved.truePosition.ip), static_cast<int>(eq.truePosition.ip));
    EXPECT_EQ(static_cast<int>(moved.truePosition.part), static_cast<int>(eq.truePosition.part));
    EXPECT_NEAR(static_cast<double>(moved.truePosition.distance), static_cast<double>(eq.truePosition.distance), 1e-9);
    EXPECT_NEAR(static_cast<double>(moved.truePosition.station), 1060, 1e-6);
    // The moved surfaces are saved.
    ResetNatSurfaces();
    const double saved = ReadNatSurfaceDefinitions(NatSurfaceNumber("GROUND"))[0].chainage;
    EXPECT_EQ(saved, before[before.size() - 4] + 10);

    // The surface file cannot be written: the road stays as it was, with message 20405.
    std::filesystem::remove(folder + "NATSU001");
    std::filesystem::create_directory(folder + "NATSU001");
    std::ofstream(folder + "NATSU001/keep") << "x";
    const int shown = prompter.Count(LoadLangString(20405));
    moveBy(5);
    EXPECT_EQ(stations(), after);
    EXPECT_EQ(prompter.Count(LoadLangString(20405)), shown + 1);
}

TEST_F(RoadOptions, AnAlignmentEditLeavesTheSectionsOfARoadWithATerrainSurfaceOutOfDate)
{
    TRoadModel& m = RoadModel();
    m.naturalSectionsStale = false;
    RoadAlignmentChanged();
    EXPECT_TRUE(m.naturalSectionsStale);
    // A road without a terrain surface has no sections to bring up to date.
    ASSERT_TRUE(SetSingleRoadSurface(""));
    EXPECT_FALSE(RoadHasTerrainSurface());
    m.naturalSectionsStale = false;
    RoadAlignmentChanged();
    EXPECT_FALSE(m.naturalSectionsStale);
}

// The cross-section review steps through the road's computed natural cross-sections: by the
// track bar and by a typed station; Hold View reaches the computation.
TEST_F(NatSectionRun, TheOpenRoadsLabelsComputeSectionsOutOfDateFirst)
{
    PellamState().SkinMode = false;
    TEntityManager& store = *Plan().FEntityManager;
    const auto livePoints = [&] {
        int n = 0;
        for (std::int32_t id = 1; id <= store.Count(ekPoint); ++id)
            if (store.IsLive(ekPoint, id)) ++n;
        return n;
    };
    TNatXSSection s;
    // Without labels the display asks nothing of the sections.
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = false;
    RoadModel().naturalSectionsStale = true;
    EXPECT_TRUE(UpdateRoadDisplay());
    EXPECT_TRUE(RoadModel().naturalSectionsStale);
    EXPECT_FALSE(FirstNatXS(s));

    // With them, sections out of date are computed before the labels are drawn at them.
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = true;
    RoadModel().naturalSectionsStale = false;
    ASSERT_TRUE(UpdateRoadDisplay());
    const int withoutSections = livePoints();
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateRoadDisplay()) << (errors.empty() ? "" : errors.front());
    EXPECT_FALSE(RoadModel().naturalSectionsStale);
    EXPECT_TRUE(FirstNatXS(s));
    EXPECT_GT(livePoints(), withoutSections);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // Sections that cannot be computed stop the display where it stands.
    const int withSections = livePoints();
    std::filesystem::remove(folder + "SPARM001");
    ForgetSurfaceParams();
    RoadModel().naturalSectionsStale = true;
    EXPECT_FALSE(UpdateRoadDisplay());
    EXPECT_TRUE(RoadModel().naturalSectionsStale);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], FormatRoadMessage(44, "GROUND"));
    EXPECT_EQ(livePoints(), withSections);

    // A road without natural surfaces is displayed without sections and without a complaint.
    ASSERT_TRUE(DeleteNatSurface(NatSurfaceNumber("SUB")));
    ASSERT_TRUE(DeleteNatSurface(NatSurfaceNumber("GROUND")));
    errors.clear();
    EXPECT_TRUE(UpdateRoadDisplay());
    EXPECT_TRUE(errors.empty()) << errors.front();
    RoadEditState().labels[0].on = RoadEditState().labels[1].on = false;
}

TEST_F(NatSectionRun, TheReviewStepsThroughTheSectionsByTrackBarAndStation)
{
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true));
    TNatXSHeader header;
    ASSERT_TRUE(ReadNatXSHeader(header));
    const int count = header.sectionCount;
    ASSERT_GT(count, 5);
    auto stationOf = [](int number) {
        TNatXSSection s;
        EXPECT_TRUE(FindNatXSByNumber(number, s));
        return static_cast<double>(s.station);
    };

    TXSDisplayForm form(nullptr);
    std::vector<std::pair<int, bool>> computed;
    form.Compute = [&](int number, double& station, bool keepScale) {
        computed.emplace_back(number, keepScale);
        station = stationOf(number);
        return true;
    };
    form.Start(count);
    EXPECT_EQ(form.SectionBar->Min, 1);
    EXPECT_EQ(form.SectionBar->Max, count);
    EXPECT_FALSE(form.HoldView->Checked);
    ASSERT_EQ(computed, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_NEAR(static_cast<double>(form.Section->Value()), stationOf(1), 1e-9);

    // The track bar to the third section, with Hold View checked.
    form.HoldView->Click();
    EXPECT_TRUE(form.HoldView->Checked);
    form.SectionBar->SetPosition(3);
    ASSERT_EQ(computed.back(), std::make_pair(3, true));
    EXPECT_NEAR(static_cast<double>(form.Section->Value()), stationOf(3), 1e-9);

    // A typed station half a millimetre from the fifth section shows it.
    form.Section->SetValue(stationOf(5) + 0.0005);
    form.SectionEntered();
    EXPECT_EQ(form.SectionBar->Position(), 5);
    ASSERT_EQ(computed.back().first, 5);
    EXPECT_NEAR(static_cast<double>(form.Section->Value()), stationOf(5), 1e-9);
    // Stations before the road's start or beyond its end get no section of their own.
    std::vector<double> added;
    form.AddStation = [&](double station) {
        added.push_back(station);
        return AddReviewSectionStation(station);
    };
    std::size_t before = computed.size();
    for (double s : {RoadModel().endStation + 50, RoadModel().startStation - 5}) {
        form.Section->SetValue(s);
        form.SectionEntered();
    }
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(computed.size(), before);
    EXPECT_EQ(form.SectionBar->Position(), 5);
    // A station between the fifth and sixth sections gets one: the road is saved with it, the
    // track bar takes the new count and the new sixth section is shown.
    const double between = (stationOf(5) + stationOf(6)) / 2;
    ClearSectionStations();
    form.Section->SetValue(between);
    form.SectionEntered();
    ASSERT_EQ(added, std::vector<double>{between});
    EXPECT_EQ(ExtraSectionStations(), std::vector<double>{between});
    EXPECT_FALSE(RoadFlags().modified);
    ASSERT_TRUE(ReadNatXSHeader(header));
    EXPECT_EQ(static_cast<int>(header.sectionCount), count + 1);
    EXPECT_EQ(form.SectionBar->Max, count + 1);
    EXPECT_EQ(form.SectionBar->Position(), 6);
    ASSERT_EQ(computed.back().first, 6);
    EXPECT_NEAR(static_cast<double>(form.Section->Value()), between, 1e-3);
    // The same station again shows that section without adding another.
    form.SectionBar->SetPosition(2);
    form.Section->SetValue(between);
    form.SectionEntered();
    EXPECT_EQ(added.size(), 1u);
    EXPECT_EQ(form.SectionBar->Position(), 6);
    form.SectionBar->SetPosition(5);
    before = computed.size();
    // Report shows the last computed station again and writes the report.
    int reports = 0;
    form.WriteReport = [&] { ++reports; };
    form.SectionButtonClick();
    EXPECT_EQ(reports, 1);
    EXPECT_NEAR(static_cast<double>(form.Section->Value()), stationOf(5), 1e-9);
    // The same position again computes nothing.
    form.SectionBarChange();
    EXPECT_EQ(computed.size(), before);
}

}  // namespace

// The road's computed-sections state and the volume report over it: the bypass with a cut
// template assigned from its start, a design profile 2 m below the plane at both ends and the
// plane as its one natural surface. The menus' checks follow the templates and the surface, and the
// report's volumes are the average end areas numpy computes from the stored natural and design
// sections.
namespace {

class RoadVolumes : public NatSectionRun {
protected:
    void SetUp() override
    {
        NatSectionRun::SetUp();
        SetProjectDirs(folder, folder + "Reports", "", "", "");
        ResetTemplateLibrary();
        // The plane alone, as the tie surface.
        ASSERT_TRUE(DeleteNatSurface(NatSurfaceNumber("SUB")));
        ASSERT_TRUE(DeleteNatSurface(NatSurfaceNumber("GROUND")));
        TNatSurfaceRecord r{};
        SetNatSurfaceRecordName(r, "GROUND");
        r.number = 1, r.place = 1;
        reinterpret_cast<std::uint8_t*>(&r)[58] = 1;
        TNatSurfaceDefinition d{};
        d.kind = 3, d.value1 = 0.001, d.value2 = 0.001;
        ASSERT_TRUE(AddNatSurface(r, {d}));
        ASSERT_TRUE(SaveNatSurfaces());
        RoadDataSeams().AskYesNoCancel = [](const std::string&) { return 0; };
        // The design libraries: the one surface the template builds, in the project folder; the
        // others, missing, are made there too.
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", folder);
        const std::string in = dir.write("desurf.json", R"([{"type":"header","kind":2,"count":1},{"type":"item","name":"Top","style":4}])");
        ASSERT_EQ(std::system(("/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack DESURF '" + folder +
                               "DESURF01.DAT' < '" + in + "'").c_str()), 0);
        ResetDesignLibraries();
    }
    void TearDown() override
    {
        ResetDesignLibraries();
        ResetSectionCompute();
        ReleaseDesXS();
        ReleaseRValStore();
        ResetTemplateLibrary();
        NatSectionRun::TearDown();
    }
    // "CUT": a 4 m flat base each side, then a 1:1 side slope 6 m out.
    static void CutTemplate()
    {
        ASSERT_TRUE(TemplateCreate("CUT"));
        TemplateElementRecord surface = MakeTemplateElement(2, "S_CUT");
        SetTemplateText(surface, TemplateField::SurfaceName, "Top");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, surface));
        std::int32_t after = surface.number;
        for (const auto& [name, grade, width] : {std::tuple{"BASE", 0.0, 4.0}, std::tuple{"SIDE", 1.0, 6.0}}) {
            TemplateElementRecord e = MakeTemplateElement(3, name);
            e.body[TemplateField::Method - 30] = 0;
            SetTemplateDouble(e, TemplateField::LineValue1, grade);
            SetTemplateDouble(e, TemplateField::LineValue2, width);
            ASSERT_TRUE(TemplateInsertElement(after, true, true, true, e));
            after = e.number;
        }
        ASSERT_TRUE(SaveTemplateLibrary());
    }
    void AssignFromStart(const std::string& name)
    {
        TRoadModel& m = RoadModel();
        m.templateChains[0].current = m.templateChains[0].last;
        TemplateChangeRecord r{};
        r.station = m.startStation;
        SetAssignmentTemplate(r, -1, name);
        SetAssignmentTemplate(r, 1, name);
        InsertAssignment(0, r);
    }
    // The design profile: a grade line from 2 m below the plane at the start to 2 m below it at
    // the end.
    void Profile()
    {
        TRoadModel& m = RoadModel();
        TAlignmentEntry& c = m.verticalChains[0];
        std::vector<int> ids;
        for (const double station : {m.startStation, m.endStation}) {
            AlignmentPosition pos{};
            ASSERT_EQ(FindHorizIPAtStation(pos, station), TChainResult::Found);
            TPlanePoint p;
            Real bearing = 0;
            ASSERT_TRUE(HorizPointAtStation(pos, p, bearing, 0));
            c.current = c.last;
            c.next = 0;
            ASSERT_TRUE(InsertVIPAtStation(station, Plane(p.north, p.east) - 2));
            ids.push_back(c.current);
        }
        VertIPRecord a{}, b{};
        PagedArrayGet(m.alignmentTable, ids[0], &a);
        PagedArrayGet(m.alignmentTable, ids[1], &b);
        ComputeVIPGrades(VertIPRecord{}, a, b, true, true, false);
        ComputeVIPGrades(a, b, VertIPRecord{}, true, false, true);
        PagedArrayPut(m.alignmentTable, ids[0], &a);
        PagedArrayPut(m.alignmentTable, ids[1], &b);
        c.current = c.first;
    }
};

// The menus' check reads a damaged template library once: its error is shown once, not at every
// state change, and the road's sections are not ready.
TEST_F(RoadVolumes, ADamagedTemplateLibraryIsReportedOnceByTheMenusCheck)
{
    std::ofstream(folder + TemplateLibraryFileName(1), std::ios::binary) << std::string(700, '\x7f');
    ResetTemplateLibrary();
    AssignFromStart("CUT");
    const std::size_t shown = errors.size() + prompter.Prompts().size();
    EXPECT_FALSE(VesqorSeams().RoadHasSections());
    const std::size_t once = errors.size() + prompter.Prompts().size();
    EXPECT_EQ(once, shown + 1);
    EXPECT_FALSE(VesqorSeams().RoadHasSections());
    EXPECT_EQ(errors.size() + prompter.Prompts().size(), once);
    // A sound library is read again.
    std::filesystem::remove(folder + TemplateLibraryFileName(1));
    CutTemplate();
    EXPECT_TRUE(VesqorSeams().RoadHasSections());
}

TEST_F(RoadVolumes, TemplatesAndATerrainSurfaceMakeTheSectionsReadyAndTheVolumesFollow)
{
    TVesqorSeams& v = VesqorSeams();
    ASSERT_TRUE(v.RoadHasSections && v.FirstNatSurfaceDefined && v.SectionsReady);
    // No template assigned and none in the library: not ready; the surface is a terrain model.
    EXPECT_FALSE(v.RoadHasSections());
    EXPECT_TRUE(v.FirstNatSurfaceDefined());
    EXPECT_FALSE(v.SectionsReady(false));
    EXPECT_EQ(errors.back(), LoadLangString(20446));
    CutTemplate();
    EXPECT_FALSE(v.RoadHasSections());
    AssignFromStart("CUT");
    EXPECT_TRUE(v.RoadHasSections());
    // The route takes part in the road values as a new road's route does.
    RoadModel().strings[0][StringActive] = 1;
    EXPECT_TRUE(v.SectionsReady(false));
    Profile();
    // The route crosses each section at its centre, at the grade line's level; not beyond the road.
    {
        const TRoadModel& m = RoadModel();
        const double middle = (m.startStation + m.endStation) / 2;
        TRoadDataSeams::TStringCrossing c;
        ASSERT_TRUE(RoadDataSeams().StringCrossingAtStation(0, middle, c));
        EXPECT_EQ(c.offset, 0.0);
        EXPECT_EQ(c.levelSource, 3);
        const double a = RoadDataSeams().VerticalElevationAtStation(0, m.startStation);
        const double b = RoadDataSeams().VerticalElevationAtStation(0, m.endStation);
        EXPECT_NEAR(c.level, (a + b) / 2, 1e-9);
        EXPECT_NEAR(c.grade, (b - a) / (m.endStation - m.startStation), 1e-12);
        EXPECT_FALSE(RoadDataSeams().StringCrossingAtStation(0, m.endStation + 50, c));
    }

    // The Volumes command after the shell's save of the road: the natural sections computed
    // from the terrain model, the design sections and their measures, the report.
    InstallVolumeReportSeams();
    RegisterVolumeReportForm();
    std::vector<std::string> opened;
    const win::DocumentOpener previous = win::setDocumentOpener([&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    // Average end areas over the station differences; the road's own surface table (skin mode
    // would give the road one of its own).
    WriteSysDatInteger(6014, 1);
    PellamState().SkinMode = false;
    RoadModel().naturalSectionsStale = true;
    MarkRoadModified(true);
    // The plan marks each section's position on the route while the values are written (the
    // mark of the section before cleared), and no mark stays once they are written.
    auto* marks = dynamic_cast<TMarkManager*>(ProgramModels().Plan->FMarkManager.get());
    ASSERT_NE(marks, nullptr);
    const auto markPosition = RoadDataSeams().MarkRoadPosition;
    ASSERT_TRUE(static_cast<bool>(markPosition));
    int positionMarks = 0;
    double lastX = 0, lastY = 0;
    RoadDataSeams().MarkRoadPosition = [&](double station) {
        markPosition(station);
        EXPECT_EQ(marks->Count(), 1);
        if (marks->Count() > 0) {
            ++positionMarks;
            lastX = marks->First()->X;
            lastY = marks->First()->Y;
        }
    };
    ASSERT_TRUE(SaveRoadIfModified()) << (errors.empty() ? "" : errors.back());
    RoadDataSeams().MarkRoadPosition = markPosition;
    // The road values hold the route's profile: its two VIPs and the grade line between them.
    EXPECT_EQ(RValRecordCounts()[12], 2);
    EXPECT_EQ(RValRecordCounts()[13], 1);
    {
        EXPECT_EQ(marks->Count(), 0);
        EXPECT_EQ(positionMarks, RValRecordCounts()[18]);
        AlignmentPosition at{};
        ASSERT_EQ(FindHorizIPAtStation(at, RoadModel().endStation), TChainResult::Found);
        TPlanePoint end;
        Real bearing = 0;
        ASSERT_TRUE(HorizPointAtStation(at, end, bearing, 0));
        EXPECT_NEAR(lastX, end.east, 1e-6);
        EXPECT_NEAR(lastY, end.north, 1e-6);
    }
    frontEnd.Add([&](TCustomForm& f) { EXPECT_TRUE(ClickAndCheck(f, *dynamic_cast<TVolumeReportForm&>(f).OKBut)); });
    v.Commands["ReportsVolumes"]();
    win::setDocumentOpener(previous);
    ASSERT_EQ(opened.size(), 1u) << prompter.LastText() << (errors.empty() ? "" : errors.back());
    const std::string page = suite_testing::readFile(opened[0]);
    EXPECT_NE(page.find("</html>"), std::string::npos);
    // The page's station lines: the cut and fill volume of each interval.
    double pageCut = 0, pageFill = 0;
    int pageLines = 0;
    {
        const std::regex row(R"(^ +\d+\+\d+ +([0-9.]+) +([0-9.]+) +-?[0-9.]+ +-?[0-9.]+ *\r?$)");
        std::istringstream lines(page);
        for (std::string l; std::getline(lines, l);) {
            std::smatch m;
            if (!std::regex_match(l, m, row)) continue;
            pageCut += std::stod(m[1]);
            pageFill += std::stod(m[2]);
            ++pageLines;
        }
    }
    const std::string lint = suite_testing::CommandOutput("xmllint --html --noout '" + opened[0] + "' 2>&1; echo rc=$?");
    EXPECT_NE(lint.find("rc=0"), std::string::npos) << lint;
    // The page names its method, heads its columns cut and fill, and ends with the totals of the
    // range under the volume columns and the cumulative net under its own.
    EXPECT_NE(page.find(LoadLangString(9315) + ": " + LoadLangString(59707)), std::string::npos) << page;
    EXPECT_NE(page.find("     Cut      Fill"), std::string::npos) << page;
    double totalCut = 0, totalFill = 0, totalNet = 0;
    {
        const std::regex row(R"(^ +Total +([0-9.]+) +([0-9.]+) +(-?[0-9.]+) +(-?[0-9.]+) *\r?$)");
        std::istringstream lines(page);
        int found = 0;
        for (std::string l; std::getline(lines, l);) {
            std::smatch m;
            if (!std::regex_match(l, m, row)) continue;
            ++found;
            totalCut = std::stod(m[1]);
            totalFill = std::stod(m[2]);
            totalNet = std::stod(m[3]);
            EXPECT_EQ(m[3], m[4]) << l;
        }
        EXPECT_EQ(found, 1) << page;
    }
    EXPECT_NEAR(totalCut, pageCut, 0.005 * pageLines);
    EXPECT_NEAR(totalFill, pageFill, 0.005 * pageLines);
    EXPECT_NEAR(totalNet, totalCut - totalFill, 0.011);

    // The stored sections, station by station: the plane's line and the design line left to
    // right, for numpy; and the cut area and volume the volume run takes from the measures.
    ReleaseNatXS();
    ReleaseDesXS();
    std::ostringstream sections;
    sections.precision(17);
    std::vector<double> stations, areas, fills, volumes;
    TNatXSSection n;
    for (bool more = FirstNatXS(n); more; more = NextNatXS(n)) {
        const TNatXSCursors cursors = GetNatXSCursors();
        const double station = n.station;
        stations.push_back(station);
        sections << station << "\n";
        TNatXSSurfaceLine line;
        for (bool more = FirstNatXSSurface(line); more; more = NextNatXSSurface(line))
        {
            TNatXSPoint p;
            for (bool point = FirstNatXSPoint(p); point; point = NextNatXSPoint(p)) {
                const double offset = p.offset, height = p.height;
                sections << offset << " " << height << " ";
            }
        }
        sections << "\n";
        TDesXSElement section, surface, designLine, vertex;
        std::vector<std::pair<double, double>> design;
        ASSERT_TRUE(FindDesXS(section, station));
        for (bool sf = FirstDesXSSurface(surface); sf; sf = NextDesXSSurface(surface))
            for (bool ln = FirstDesXSLine(designLine); ln; ln = NextDesXSLine(designLine))
                for (bool vx = FirstDesXSVertex(vertex); vx; vx = NextDesXSVertex(vertex))
                    design.push_back({vertex.DoubleAt(1), vertex.DoubleAt(9)});
        std::sort(design.begin(), design.end());
        design.erase(std::unique(design.begin(), design.end()), design.end());
        ASSERT_EQ(design.size(), 5u) << station;
        for (const auto& [o, l] : design) sections << o << " " << l << " ";
        sections << "\n";
        SetNatXSCursors(cursors);
    }
    ASSERT_GT(stations.size(), 10u);
    ASSERT_EQ(BeginVolumeRun(1, 1, false, stations.back(), stations.front(), false), 0);
    for (double station = 0; NextVolumeStation(station);) {
        double cutArea = 0, fillArea = 0, cutVolume = 0, fillVolume = 0;
        const bool volume = StationVolumes(0, false, false, cutArea, fillArea, cutVolume, fillVolume, 1);
        areas.push_back(cutArea);
        fills.push_back(fillArea);
        volumes.push_back(volume ? cutVolume : 0);
    }
    EndVolumeRun(false);
    ASSERT_EQ(areas.size(), stations.size());

    // numpy: the cut area is the integral of the ground's height above the design line between
    // the line's ends (it rises through the ground on both sides), the fill area that of the
    // design's height above the ground, and the cut volume the average end areas times the
    // station differences.
    const std::string in = dir.write("sections.txt", sections.str());
    const std::string program = R"(
import numpy as np
rows = [l.split() for l in open(")" + in + R"(")]
st, A, F = [], [], []
def positive(a, b, w):
    # The positive part of a piecewise linear difference, exactly on each small step.
    both = np.where((a >= 0) & (b >= 0), (a + b) / 2 * w, 0)
    cross = np.where(a * b < 0, np.maximum(a, b) ** 2 / (np.abs(a) + np.abs(b)) / 2 * w, 0)
    return float(np.sum(both + cross))
for k in range(0, len(rows), 3):
    st.append(float(rows[k][0]))
    g = np.array(rows[k + 1], float).reshape(-1, 2); d = np.array(rows[k + 2], float).reshape(-1, 2)
    x = np.union1d(np.linspace(d[0, 0], d[-1, 0], 20001), d[:, 0])
    h = np.interp(x, g[:, 0], g[:, 1]) - np.interp(x, d[:, 0], d[:, 1])
    A.append(positive(h[:-1], h[1:], np.diff(x))); F.append(positive(-h[:-1], -h[1:], np.diff(x)))
A = np.array(A); st = np.array(st)
print(" ".join(repr(v) for v in A))
print(" ".join(repr(v) for v in F))
print(repr(float(np.sum((A[1:] + A[:-1]) / 2 * np.diff(st)))))
print(repr(float(np.sum((np.array(F)[1:] + np.array(F)[:-1]) / 2 * np.diff(st)))))
)";
    const std::string out = suite_testing::CommandOutput("/usr/bin/python3 -c '" + program + "'");
    std::istringstream result(out);
    std::vector<double> expected;
    for (double x; result >> x;) expected.push_back(x);
    ASSERT_EQ(expected.size(), 2 * stations.size() + 2) << out;
    const double cutVolume = expected[expected.size() - 2], fillVolume = expected.back();
    double total = 0;
    for (std::size_t k = 0; k < stations.size(); ++k) {
        EXPECT_NEAR(areas[k], expected[k], 1e-6 * std::max(1.0, expected[k])) << stations[k];
        const double fill = expected[stations.size() + k];
        EXPECT_NEAR(fills[k], fill, 1e-6 * std::max(1.0, fill)) << stations[k];
        EXPECT_GT(areas[k], 10.0) << stations[k];
        total += volumes[k];
    }
    EXPECT_NEAR(total, cutVolume, 1e-6 * cutVolume);
    // The page: a line for every interval, its volumes to the hundredth.
    EXPECT_EQ(pageLines, static_cast<int>(stations.size()) - 1);
    EXPECT_NEAR(pageCut, cutVolume, 0.005 * pageLines);
    EXPECT_NEAR(pageFill, fillVolume, 0.005 * pageLines);
    EXPECT_GT(fillVolume, 1000.0);
}

}  // namespace

// What the surveyor sees while the sections of the road are designed: the progress in the status
// bar with the hourglass up, each section's plan position marked as it is computed, and in the
// review the section marked in the plan and on the long section at the profile's level; the
// string layer is kept out of the cross-section view's zoom to its extents while the review runs.
namespace {

TEST_F(RoadVolumes, TheComputationShowsItsProgressAndMarksEachSection)
{
    CutTemplate();
    AssignFromStart("CUT");
    RoadModel().strings[0][StringActive] = 1;
    Profile();
    PellamState().SkinMode = false;
    RoadModel().naturalSectionsStale = true;
    MarkRoadModified(true);
    ASSERT_TRUE(SaveRoadIfModified()) << (errors.empty() ? "" : errors.back());
    InstallSectionDrawingSeams();
    std::vector<TNatXSSection> sections;
    {
        TNatXSSection s;
        for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) sections.push_back(s);
    }
    ASSERT_GT(sections.size(), 5u);
    auto* plan = dynamic_cast<TMarkManager*>(ProgramModels().Plan->FMarkManager.get());
    auto* ls = dynamic_cast<TMarkManager*>(ProgramModels().LongSection->FMarkManager.get());
    ASSERT_TRUE(plan && ls);
    struct Shown {
        std::string text;
        bool busy = false;
        int marks = 0;
        double east = 0, north = 0;
    };
    std::vector<Shown> shown;
    PellamState().Hooks.StatusText = [&](const std::string& text) {
        Shown s{text, Screen()->Cursor == crHourGlass, plan->Count()};
        if (plan->First()) s.east = plan->First()->X, s.north = plan->First()->Y;
        shown.push_back(s);
    };
    // The plan as each mark is put.
    std::vector<Shown> marked;
    ASSERT_TRUE(RoadDataSeams().MarkPlanPoint);
    RoadDataSeams().MarkPlanPoint = [&, mark = RoadDataSeams().MarkPlanPoint](double north, double east, int style) {
        mark(north, east, style);
        Shown s{"", false, plan->Count()};
        if (plan->First()) s.east = plan->First()->X, s.north = plan->First()->Y;
        marked.push_back(s);
    };
    Screen()->Cursor = crDefault;
    ASSERT_TRUE(BeginSectionCompute(false, false));
    SectionComputeModes().display = false;
    RunSectionCompute(false, true);
    EXPECT_TRUE(EndSectionCompute());
    ASSERT_EQ(shown.size(), sections.size() + 3);
    EXPECT_EQ(shown.front().text, LoadLangString(SectionComputeStatusText));
    ASSERT_EQ(marked.size(), sections.size());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(shown[k + 1].busy);
        EXPECT_NE(shown[k + 1].text.find(std::to_string(k + 1)), std::string::npos) << shown[k + 1].text;
        EXPECT_EQ(shown[k + 1].marks, 0) << "the mark of the section before goes";
        ASSERT_EQ(marked[k].marks, 1);
        EXPECT_NEAR(marked[k].east, sections[k].east, 1e-9);
        EXPECT_NEAR(marked[k].north, sections[k].north, 1e-9);
    }
    EXPECT_EQ(shown[sections.size() + 1].text, LoadLangString(SectionComputeFinishText));
    EXPECT_EQ(shown.back().text, "");
    EXPECT_EQ(Screen()->Cursor, crDefault) << "the cursor is put back";
    EXPECT_EQ(plan->Count(), 0);

    // The review of the third section.
    TDQM* xs = ModelManager().FindModel("XS")->Model();
    ASSERT_TRUE(xs && xs->FViewManager && xs->FLayerManager);
    ASSERT_TRUE(BeginSectionCompute(true, true));
    const std::string strings = LoadLangString(StringLayerText);
    if (xs->FLayerManager->IndexOfLayer(strings) <= 0) xs->FLayerManager->AddLayer(strings);
    xs->FLayerManager->ShowLayer(strings, false);
    ASSERT_TRUE(xs->FViewManager->FOnBeforeExtents && xs->FViewManager->FOnAfterExtents);
    xs->FViewManager->FOnBeforeExtents();
    EXPECT_FALSE(xs->FLayerManager->IsLayerVisibleByName(strings));
    xs->FViewManager->FOnAfterExtents();
    EXPECT_TRUE(xs->FLayerManager->IsLayerVisibleByName(strings));
    double station = 0;
    std::string status;
    ASSERT_TRUE(ComputeSectionAtNatXS(3, [&](const std::string& t) { status = t; }, nullptr, false, station, false, false));
    EXPECT_NEAR(station, sections[2].station, 1e-9);
    ASSERT_EQ(marked.size(), sections.size() + 1);
    EXPECT_NE(status.find(std::to_string(sections.size())), std::string::npos) << status;
    ASSERT_EQ(plan->Count(), 1);
    EXPECT_NEAR(plan->First()->X, sections[2].east, 1e-9);
    EXPECT_NEAR(plan->First()->Y, sections[2].north, 1e-9);
    ASSERT_TRUE(ComputeSectionAtNatXS(4, nullptr, nullptr, false, station, false, false));
    ASSERT_EQ(ls->Count(), 1) << "the mark of the section before goes";
    EXPECT_NEAR(ls->First()->X, sections[3].station, 1e-9);
    EXPECT_NEAR(ls->First()->Y, RoadDataSeams().VerticalElevationAtStation(0, sections[3].station), 1e-9);
    EndSectionDisplay();
    xs->FViewManager->FOnBeforeExtents();
    EXPECT_TRUE(xs->FLayerManager->IsLayerVisibleByName(strings)) << "the view manager's own hook is back";
    PellamState().Hooks.StatusText = nullptr;
}

}  // namespace

// A natural surface whose points are to be shown: each point of its natural sections is a point of
// the plan on the default layer named with the surface's label, the points of a recomputation
// take the place of the old ones, and the plan's layers are as they were after each run.
namespace {

TEST_F(NatSectionRun, PointsOfAShownSurfaceStandInThePlan)
{
    InstallRoadDrawingSeams();
    ASSERT_TRUE(DeleteNatSurface(NatSurfaceNumber("SUB")));
    ASSERT_TRUE(DeleteNatSurface(NatSurfaceNumber("GROUND")));
    TNatSurfaceRecord r{};
    SetNatSurfaceRecordName(r, "GROUND");
    r.number = 1, r.place = 1;
    r.pointBlock[0] = 1;
    r.pointBlock[17] = 2;
    std::memcpy(r.pointBlock + 18, "GR", 2);
    TNatSurfaceDefinition d{};
    d.kind = 3, d.value1 = 0.001, d.value2 = 0.001;
    ASSERT_TRUE(AddNatSurface(r, {d}));
    ASSERT_TRUE(SaveNatSurfaces());
    TLayerManager& layers = *Plan().FLayerManager;
    ASSERT_EQ(layers.AddLayer("Work"), 0);
    layers.SetCurrentLayer("Work", true);
    const std::vector<std::int16_t> current = layers.CurrentLayers();
    TEntityManager& store = *Plan().FEntityManager;
    auto shown = [&] {
        std::vector<std::pair<double, double>> out;
        for (std::int32_t id = 1; id <= store.Count(ekPoint); ++id) {
            if (store.EntityExists(id) == 0) continue;
            TPointRecord p;
            store.GetPointRecord(id, p);
            if (p.PointClass != 6) continue;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.Name), p.NameLength), "GR");
            const double station = p.Coords[3], offset = p.Coords[4];
            out.emplace_back(station, offset);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto stored = [] {
        std::vector<std::pair<double, double>> out;
        ReleaseNatXS();
        TNatXSSection s;
        for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) {
            const double station = s.station;
            TNatXSSurfaceLine line;
            for (bool l = FirstNatXSSurface(line); l; l = NextNatXSSurface(line)) {
                TNatXSPoint p;
                for (bool pm = FirstNatXSPoint(p); pm; pm = NextNatXSPoint(p)) {
                    const double offset = p.offset;
                    out.emplace_back(station, offset);
                }
            }
        }
        // The natural profile's points too, at offset 0.
        TNatXSProfilePoint p;
        for (bool more = FirstNatXSProfilePoint(p); more; more = NextNatXSProfilePoint(p)) {
            const double station = p.station;
            out.emplace_back(station, 0.0);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    PellamState().SkinMode = false;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RoadModel().naturalSectionsStale = true;
        ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
        EXPECT_EQ(layers.CurrentLayers(), current);
        const auto inPlan = shown();
        const auto inSections = stored();
        ASSERT_GT(inSections.size(), 10u);
        ASSERT_EQ(inPlan.size(), inSections.size());
        for (std::size_t k = 0; k < inPlan.size(); ++k) {
            EXPECT_NEAR(inPlan[k].first, inSections[k].first, 1e-9);
            EXPECT_NEAR(inPlan[k].second, inSections[k].second, 1e-9);
        }
    }
}

}  // namespace

// After a run the road's job record in the road status file keeps what its sections span (offset
// limits, height range, first and last station) and the road is marked in the natural section set.
namespace {

TEST_F(NatSectionRun, TheRunsSummaryGoesIntoTheRoadsJobRecord)
{
    InstallRoadDrawingSeams();
    PellamState().SkinMode = false;
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true)) << (errors.empty() ? "" : errors.front());
    TNatXSHeader h{};
    ASSERT_TRUE(ReadNatXSHeader(h));
    TNatXSSection first{}, last{};
    ASSERT_TRUE(FirstNatXS(first));
    ASSERT_TRUE(LastNatXS(last));
    const double firstStation = first.station, lastStation = last.station;
    ASSERT_LT(firstStation, lastStation);
    road_info_rec* slot = RoadStatusCache().Slots[RoadStatusSlotOf(folder)].get();
    ASSERT_NE(slot, nullptr);
    std::array<std::uint8_t, RoadStatusItemSize> item{};
    ASSERT_TRUE(DisplaySeams().ReadRoadStatusItem(*slot, 1, item));
    auto value = [&](int v) {
        double d;
        std::memcpy(&d, item.data() + RoadStatusBlockOffset + 4 + 8 * v, sizeof d);
        return d;
    };
    const double want[6] = {h.leftLimit, h.rightLimit, h.lowest, h.highest, firstStation, lastStation};
    for (int v = 0; v < 6; ++v) EXPECT_EQ(value(v), want[v]) << v;
    EXPECT_LT(value(0), value(1));
    EXPECT_LT(value(2), value(3));
    EXPECT_EQ(value(6), 1e308) << "the rest of the block stays unset";
    std::array<std::uint8_t, 32> flags{};
    GetRoadFileFlags(4, flags);
    EXPECT_EQ(flags[0] & 2, 2) << "road 1's bit";
}

}  // namespace

// Road > Sections on a road with its template and profile: the Cross-section Review opens on
// the first natural section, its track bar over all of them.
namespace {

TEST_F(RoadVolumes, SectionsOpensTheReviewOnTheFirstSection)
{
    CutTemplate();
    AssignFromStart("CUT");
    RoadModel().strings[0][StringActive] = 1;
    Profile();
    PellamState().SkinMode = false;
    RoadModel().naturalSectionsStale = true;
    MarkRoadModified(true);
    ASSERT_TRUE(SaveRoadIfModified()) << (errors.empty() ? "" : errors.back());
    InstallSectionDrawingSeams();
    TNatXSHeader header;
    ASSERT_TRUE(ReadNatXSHeader(header));
    const std::string project = folder;
    auto manager = std::make_unique<TDisplayManager>();
    manager->ProjectFolder = [project] { return project; };
    manager->RunFolder = [project] { return project; };
    SetDisplayManager(manager.get());
    // The template editor was opened and closed before: it hides every layer of the cross-section
    // model it shares with the review (its own as it goes).
    TDQM* xs = ModelManager().FindModel("XS")->Model();
    TLayerManager& layers = *xs->FLayerManager;
    for (unsigned text : {NaturalLayerText, DesignLayerText})
        if (layers.IndexOfLayer(LoadLangString(text)) <= 0) layers.AddLayer(LoadLangString(text));
    PrepareTemplateLayers(*xs);
    RestoreTemplateLayers(*xs);
    ASSERT_FALSE(layers.IsLayerVisibleByName(LoadLangString(DesignLayerText)));
    ASSERT_TRUE(VesqorSeams().Commands["Sections"]);
    errors.clear();
    VesqorSeams().Commands["Sections"]();
    ASSERT_TRUE(SectionReviewOpen()) << (errors.empty() ? "" : errors.back()) << prompter.LastText();
    ASSERT_EQ(manager->Displays.Count(), 1);
    auto* review = dynamic_cast<TXSDisplayForm*>(manager->Displays[0]);
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->Visible());
    EXPECT_EQ(review->Caption(), LoadLangString(20312));
    EXPECT_EQ(review->SectionBar->Max, static_cast<int>(header.sectionCount));
    EXPECT_EQ(review->LastComputed(), 1);
    EXPECT_EQ(review->SectionStations.size(), static_cast<std::size_t>(header.sectionCount));
    // The review's view is the cross-section model's current one, and the section is drawn in it,
    // on layers it shows; the template editor's layers stay hidden and out of the list.
    EXPECT_EQ(xs->CurrentView(), review->View());
    EXPECT_GT(xs->FEntityManager->Count(ekLine), 0);
    for (unsigned text : {NaturalLayerText, DesignLayerText}) {
        EXPECT_TRUE(layers.IsLayerVisibleByName(LoadLangString(text))) << LoadLangString(text);
        EXPECT_FALSE(layers.IsLayerUnlisted(layers.IndexOfLayer(LoadLangString(text)))) << LoadLangString(text);
    }
    EXPECT_FALSE(layers.IsLayerVisibleByName(LoadLangString(TemplateLayerText)));
    int visibleLines = 0;
    TEntityBuffer line;
    for (std::int32_t n = 1; n <= xs->FEntityManager->Count(ekLine); ++n)
        if (xs->FEntityManager->IsLive(ekLine, n)) {
            xs->FEntityManager->GetEntity(ekLine, n, line.Bytes);
            if (layers.IsSetVisible(line.Header().Layer)) ++visibleLines;
        }
    EXPECT_GT(visibleLines, 0);
    if (SectionReviewOpen()) CloseSectionReview();
    SetDisplayManager(nullptr);
}

}  // namespace

// Superelevation applied in its window on a road over a terrain model: the road's natural
// sections are out of date, and saved, the road has a section at each of the rows' stations.
namespace {

TEST_F(NatSectionRun, SuperelevationAppliedGivesItsRowsStationsSectionsOfTheirOwn)
{
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true));
    ASSERT_FALSE(RoadModel().naturalSectionsStale);
    // The diagram's model made afresh, as the program makes it once at its start: a model an
    // earlier test left keeps handles of work tables the fixture's set-up has freed since.
    ProgramModels().Super = nullptr;
    ASSERT_TRUE(SuperDQMInitialise());
    RoadDataSeams().ConfirmOkCancel = [](const std::string&) { return true; };
    std::vector<double> stations;
    {
        TApplySuperForm f(nullptr);
        ASSERT_TRUE(f.BeginSuperelevationEdit());
        f.FormShow(nullptr);
        ASSERT_TRUE(f.SelectIP(1));
        f.AutoInsert->SetChecked(true);
        f.MaxSuper->SetText("6");
        f.UnsuperedCrossfall->SetText("-2.5");
        for (TEdit* x : {f.RunoffPercentIn, f.RunoffPercentOut, f.RunoffLengthIn, f.RunoffLengthOut}) x->SetText("30");
        f.ApplyButtonClick(nullptr);
        ASSERT_GE(f.Rows().size(), 4u) << prompter.LastText();
        for (const SuperelevationRecord& r : f.Rows()) stations.push_back(static_cast<double>(r.station));
        bool canClose = false;
        f.FormCloseQuery(nullptr, canClose);
        ASSERT_TRUE(canClose);
        TCloseAction action = caHide;
        f.FormClose(nullptr, action);
    }
    // The alignment changed: the save computes the sections again, with the key stations.
    ASSERT_TRUE(SaveRoadIfModified()) << (errors.empty() ? "" : errors.back());
    std::vector<double> sections;
    TNatXSSection s;
    for (bool more = FirstNatXS(s); more; more = NextNatXS(s)) {
        const double station = s.station;
        sections.push_back(station);
    }
    for (double station : stations) {
        const bool found = std::any_of(sections.begin(), sections.end(),
                                       [station](double x) { return std::fabs(x - station) < 0.001; });
        EXPECT_TRUE(found) << station;
    }
}

}  // namespace

// Stakeout of the design surface: asked about while the road's top natural surface has no
// material the materials library holds; once it has one, OK goes on to the file without asking.
namespace {

TEST_F(NatSectionRun, TheDesignSurfaceIsStakedWithoutAQuestionOverATopSurfaceOfAMaterial)
{
    RoadModel().naturalSectionsStale = true;
    ASSERT_TRUE(UpdateNaturalSectionsIfStale(false, true));
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    const std::string question = LoadLangString(23193);
    auto asked = [&] {
        int n = 0;
        for (const auto& p : prompter.Prompts()) n += std::string(p.text.GetString()).find(question) != std::string::npos ? 1 : 0;
        return n;
    };
    {
        TSetoutReportForm form(nullptr);
        form.FormShow();
        form.ExcavationLimits->SetChecked(true);
        form.ReportTypeClick();
        prompter.Answer(IDNO);
        form.OKButClick();
        EXPECT_EQ(asked(), 1);
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_TRUE(chooser.FileChoices().empty()) << "No stops before the file";
    }
    // The ground of gravel, from the project's materials library.
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
    machine.WriteString("LibraryDir", folder);
    const std::string in = dir.write("matlib.json", R"([{"type":"header","version":3},{"type":"item","name":"Gravel"}])");
    ASSERT_EQ(std::system(("/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack MATLIB '" + folder +
                           "MATLIB01.DAT' < '" + in + "'").c_str()), 0);
    ResetDesignLibraries();
    ASSERT_TRUE(DeleteNatSurface(NatSurfaceNumber("SUB")));
    ASSERT_TRUE(DeleteNatSurface(NatSurfaceNumber("GROUND")));
    TNatSurfaceRecord r{};
    SetNatSurfaceRecordName(r, "GROUND");
    SetNatSurfaceRecordMaterial(r, "Gravel");
    r.number = 1, r.place = 1;
    TNatSurfaceDefinition d{};
    d.kind = 3, d.value1 = 0.001, d.value2 = 0.001;
    ASSERT_TRUE(AddNatSurface(r, {d}));
    ASSERT_TRUE(SaveNatSurfaces());
    {
        TSetoutReportForm form(nullptr);
        form.FormShow();
        form.ExcavationLimits->SetChecked(true);
        form.ReportTypeClick();
        form.OKButClick();
        EXPECT_EQ(asked(), 1) << "not asked again";
        EXPECT_EQ(chooser.FileChoices().size(), 1u) << "on to the file";
    }
    ResetDesignLibraries();
}

}  // namespace
