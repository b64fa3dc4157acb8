// The CAD requester extension: the measures of Line and Arc records asked for through the field
// requester in an open project (UTM zone 32 on WGS 84), checked against GeographicLib's tools and
// against plane geometry worked out here; and clicks in the Survey workspace's plan window.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/annotation/tCADRequester.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tPlanViewWnd.h"
#include "desktop/shell/BrannockIds.h"
#include "desktop/shell/tMainFrame.h"
#include "desktop/shell/tTolvarTemplate.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "engine/base/tValueTypes.h"
#include "engine/records/tRecordHandle.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/settings/tRequester.h"
#include "engine/units/tDisplaySettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace cad_requester_test {

using cad_test::CADShell;

tSurveyFieldTypes Sft(int type) { return static_cast<tSurveyFieldTypes>(type); }

// The numbers a command prints for one line of input.
std::vector<double> Numbers(const std::string& command, const std::string& input)
{
    std::vector<double> out;
    const std::string line = "echo '" + input + "' | " + command;
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[512];
        std::string text;
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
        std::istringstream in(text);
        double v;
        while (in >> v)
            out.push_back(v);
    }
    return out;
}

// Whether the requester holds the type, and its value.
struct Value {
    bool known = false;
    double v = 0;
    bool IsNull() const { return known && IsNullDouble(v); }
};

Value Get(tRequester& r, int type)
{
    Value out;
    out.known = r.GetInfo(Sft(type), out.v, 0) != 0;
    return out;
}

double Rad(double degrees) { return degrees * M_PI / 180; }

// A from 501234.5 / 5300123.4, B 1.2 km away to the north-east, both with elevations and heights;
// C lies on A with another elevation; D has no elevation; E no plan position.
const char* kPoints =
    "INSERT INTO Layer (LayerID, Name) VALUES (1, 'Survey');"
    "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, EllipsoidHeight, LayerID) VALUES"
    " (1, 'A', 501234.5, 5300123.4, 310.25, 358.75, 1), (2, 'B', 501987.25, 5301058.5, 322.5, 371.0, 1),"
    " (3, 'C', 501234.5, 5300123.4, 305.25, 353.75, 1);"
    "INSERT INTO Point (PointID, Name, Easting, Northing, LayerID) VALUES (4, 'D', 501300, 5300200, 1);"
    "INSERT INTO Point (PointID, Name, Elevation, LayerID) VALUES (5, 'E', 12, 1);"
    // Lines A-B, A-C (no length), A-D (an end without elevation), A-E, and one whose end is gone.
    "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (1, 1, 2, 1), (2, 1, 3, 1),"
    " (3, 1, 4, 1), (4, 1, 5, 1), (5, 1, 99, 1)";

struct Project {
    explicit Project(const std::string& sql = "")
    {
        ok = s.Start() && s.Open("Measures", std::string(kPoints) + sql);
        if (tDisplaySettings* d = tDisplaySettings::Global()) {
            saved = d->DistanceType();
            d->DistanceType(dtGrid);
        }
    }
    ~Project()
    {
        if (tDisplaySettings* d = tDisplaySettings::Global())
            d->DistanceType(saved);
    }
    // A requester whose context is the record.
    tRequester& Record(tTableType table, long id)
    {
        requester.Clear();
        requester.SetContext(tRecordHandle(table, id));
        return requester;
    }
    CADShell s;
    bool ok = false;
    tDistanceTypes saved = dtEllipsoid;
    tRequester requester;
};

TEST(CADRequester, LineRecordMeasuresAgreeWithGeographicLib)
{
    Project p;
    ASSERT_TRUE(p.ok);
    tRequester& r = p.Record(ttLine, 1);

    const double eA = 501234.5, nA = 5300123.4, eB = 501987.25, nB = 5301058.5;
    // Geographic positions of the grid ends (zone 32: central meridian 9°, false easting 500 km).
    const auto geographic = [](double e, double n) {
        char in[96];
        std::snprintf(in, sizeof in, "%.4f %.4f", e - 500000, n);
        return Numbers("TransverseMercatorProj -l 9 -r -p 12", in);
    };
    const std::vector<double> ga = geographic(eA, nA), gb = geographic(eB, nB);
    ASSERT_EQ(ga.size(), 4u);
    ASSERT_EQ(gb.size(), 4u);
    char in[160];
    std::snprintf(in, sizeof in, "%.12f %.12f %.12f %.12f", ga[0], ga[1], gb[0], gb[1]);
    const std::vector<double> inverse = Numbers("GeodSolve -i -p 6", in);
    ASSERT_EQ(inverse.size(), 3u);
    std::snprintf(in, sizeof in, "%.12f %.12f %.12f %.12f", gb[0], gb[1], ga[0], ga[1]);
    const std::vector<double> backward = Numbers("GeodSolve -i -p 6", in);
    ASSERT_EQ(backward.size(), 3u);

    // Ellipsoid distance and the geodetic azimuths both ways.
    EXPECT_NEAR(Get(r, 114).v, inverse[2], 1e-3);
    EXPECT_NEAR(Get(r, 101).v, Rad(inverse[0]), 2e-7);
    EXPECT_NEAR(Get(r, 102).v, Rad(backward[0] < 0 ? backward[0] + 360 : backward[0]), 2e-6);
    EXPECT_NEAR(Get(r, 103).v, std::fmod((Get(r, 101).v + Get(r, 102).v + M_PI) / 2, 2 * M_PI), 1e-12);
    // Grid distance and grid bearings from the grid coordinates.
    const double de = eB - eA, dn = nB - nA;
    EXPECT_NEAR(Get(r, 116).v, std::hypot(de, dn), 1e-6);
    EXPECT_NEAR(Get(r, 99).v, std::atan2(de, dn), 1e-9);
    EXPECT_NEAR(Get(r, 100).v, std::atan2(de, dn), 1e-9);
    // Grade over the grid distance, elevation difference of the grid forms.
    EXPECT_NEAR(Get(r, 104).v, (322.5 - 310.25) / std::hypot(de, dn), 1e-9);
    EXPECT_NEAR(Get(r, 75).v, 322.5 - 310.25, 1e-6);
    EXPECT_NEAR(Get(r, 76).v, 371.0 - 358.75, 1e-3);

    // Earth-centred deltas of the ends at their ellipsoid heights.
    const auto cart = [](const std::vector<double>& g, double h) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%.12f %.12f %.4f", g[0], g[1], h);
        return Numbers("CartConvert -p 6", buffer);
    };
    const std::vector<double> xa = cart(ga, 358.75), xb = cart(gb, 371.0);
    ASSERT_EQ(xa.size(), 3u);
    ASSERT_EQ(xb.size(), 3u);
    EXPECT_NEAR(Get(r, 142).v, xb[0] - xa[0], 2e-3);
    EXPECT_NEAR(Get(r, 143).v, xb[1] - xa[1], 2e-3);
    EXPECT_NEAR(Get(r, 144).v, xb[2] - xa[2], 2e-3);
    EXPECT_NEAR(Get(r, 117).v, std::sqrt(std::pow(xb[0] - xa[0], 2) + std::pow(xb[1] - xa[1], 2) +
                                         std::pow(xb[2] - xa[2], 2)),
                2e-3);

    // The convergence check: the geodetic azimuth plus the convergence at A, less the grid bearing.
    // GeographicLib's gamma is the bearing of grid north from true north, and the project's
    // convergence at A is that same angle, so the check is the arc-to-chord difference t - T of
    // the line plus twice gamma.
    const double gamma = Rad(ga[2]);
    const double arcToChord = Rad(inverse[0]) - gamma - std::atan2(de, dn);
    EXPECT_NEAR(Get(r, 129).v, arcToChord + 2 * gamma, 1e-9);
    // The ratios of the three distances.
    EXPECT_NEAR(Get(r, 130).v, Get(r, 114).v / Get(r, 115).v, 1e-12);
    EXPECT_NEAR(Get(r, 131).v, Get(r, 116).v / Get(r, 114).v, 1e-12);
    EXPECT_NEAR(Get(r, 132).v, Get(r, 130).v * Get(r, 131).v, 1e-12);
    // Grid scale near the central meridian: the grid line is shorter than on the ellipsoid.
    EXPECT_NEAR(Get(r, 131).v, gb[3] * 0.5 + ga[3] * 0.5, 1e-5);
}

TEST(CADRequester, LinesWithoutLengthElevationOrEndsAsTheyAre)
{
    Project p;
    ASSERT_TRUE(p.ok);
    // No horizontal distance: a grade of the sign of the fall, ratios without a divisor null.
    {
        tRequester& r = p.Record(ttLine, 2);
        EXPECT_EQ(Get(r, 104).v, -tCADRequester::kVerticalGrade);
        EXPECT_EQ(Get(r, 116).v, 0.0);
        EXPECT_TRUE(Get(r, 130).IsNull() || Get(r, 131).IsNull());
    }
    // An end without elevation: no grade, no height differences; the plan measures stay.
    {
        tRequester& r = p.Record(ttLine, 3);
        EXPECT_TRUE(Get(r, 104).IsNull());
        EXPECT_TRUE(Get(r, 75).IsNull());
        EXPECT_TRUE(Get(r, 76).IsNull());
        EXPECT_NEAR(Get(r, 116).v, std::hypot(65.5, 76.6), 1e-6);
        EXPECT_NEAR(Get(r, 99).v, std::atan2(65.5, 76.6), 1e-9);
    }
    // An end point without plan position: every measure null; a missing end point: nothing at all.
    for (long id : {4L, 5L}) {
        tRequester& r = p.Record(ttLine, id);
        for (int type : {114, 115, 116, 99, 100, 101, 102, 103, 104, 117, 129, 130, 142}) {
            if (id == 4)
                EXPECT_TRUE(Get(r, type).IsNull()) << "line " << id << " type " << type;
            else
                EXPECT_FALSE(Get(r, type).known) << "line " << id << " type " << type;
        }
    }
    // Records of other tables are left to the other extensions.
    tRequester& r = p.Record(ttPoint, 1);
    EXPECT_FALSE(Get(r, 116).known);
}

// Arcs of radius 100 round O at 600000 / 5200000: S east of O, N north, W west, T a point
// 1 m past W on the same side; the arcs by centre point, one by typed centre.
const char* kArcs =
    ";INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, LayerID) VALUES"
    " (10, 'O', 600000, 5200000, 0, 1), (11, 'S', 600100, 5200000, 10, 1), (12, 'N', 600000, 5200100, 20, 1),"
    " (13, 'W', 599900, 5200000, 30, 1), (14, 'SW', 599929.2893218813, 5199929.2893218813, 5, 1);"
    "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, fArcFlag, LayerID) VALUES"
    " (1, 11, 12, 10, 1, 1), (2, 11, 12, 10, 0, 1), (3, 11, 13, 10, 1, 1), (4, 11, 11, 10, 0, 1),"
    " (5, 12, 14, 10, 1, 1), (6, 12, 14, 10, 0, 1), (8, 11, 99, 10, 1, 1);"
    "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, Easting, Northing, fArcFlag, LayerID) VALUES"
    " (7, 11, 12, 600000, 5200000, 1, 1)";

TEST(CADRequester, ArcRecordMeasuresAsPlaneGeometry)
{
    Project p(kArcs);
    ASSERT_TRUE(p.ok);
    const double R = 100;
    struct Case {
        long arc;
        double angle;          // central angle
        double chordE, chordN; // chord from start to end
        double rise;           // end elevation minus start elevation
    };
    const double h = R / std::sqrt(2.0);
    const Case cases[] = {
        {1, M_PI / 2, -R, R, 10},            // quarter, the small sweep
        {2, 3 * M_PI / 2, -R, R, 10},        // the same ends, the large sweep
        {3, M_PI, -2 * R, 0, 20},            // half a turn: no tangent length
        {4, 2 * M_PI, 0, 0, 0},              // start on end, not small: a full turn
        {5, 3 * M_PI / 4, -h, -h - R, -15},  // 135°, the small sweep
        {6, 5 * M_PI / 4, -h, -h - R, -15},  // its complement
        {7, M_PI / 2, -R, R, 10},            // centre typed into the record
    };
    for (const Case& c : cases) {
        tRequester& r = p.Record(ttArc, c.arc);
        const double chord = std::hypot(c.chordE, c.chordN);
        EXPECT_NEAR(Get(r, 72).v, c.angle, 1e-9) << c.arc;
        EXPECT_NEAR(Get(r, 110).v, R * c.angle, 1e-6) << c.arc;
        EXPECT_NEAR(Get(r, 111).v, R, 1e-6) << c.arc;
        EXPECT_NEAR(Get(r, 113).v, chord, 1e-6) << c.arc;
        const Value tangent = Get(r, 112);
        if (std::fabs(c.angle - M_PI) < 1e-9 || std::fabs(c.angle - 2 * M_PI) < 1e-9) {
            EXPECT_TRUE(tangent.IsNull()) << c.arc;
        } else {
            const double d = c.angle < M_PI ? c.angle : 2 * M_PI - c.angle;
            EXPECT_NEAR(tangent.v, std::tan(d / 2) * R, 1e-6) << c.arc;
        }
        if (chord > 0) {
            EXPECT_NEAR(Get(r, 104).v, c.rise / chord, 1e-9) << c.arc;
            double bearing = std::atan2(c.chordE, c.chordN);
            if (bearing < 0)
                bearing += 2 * M_PI;
            EXPECT_NEAR(Get(r, 99).v, bearing, 1e-9) << c.arc;
        } else {
            EXPECT_EQ(Get(r, 104).v, tCADRequester::kVerticalGrade) << c.arc;
        }
    }
    // An arc whose end point is gone supplies nothing.
    tRequester& r = p.Record(ttArc, 8);
    for (int type : {72, 110, 111, 112, 113, 104, 99})
        EXPECT_FALSE(Get(r, type).known) << type;
}


// The bearing from (e1, n1) to (e2, n2) in [0, 2π).
double Bearing(double e1, double n1, double e2, double n2)
{
    const double b = std::atan2(e2 - e1, n2 - n1);
    return b < 0 ? b + 2 * M_PI : b;
}

// A line P1-P2 running east-north-east, a lone point P3, a clockwise quarter arc from N round O
// to S and a straight curve Q1-Q2; the plan shown at 1:2000, all of it in the window.
const char* kPlan =
    ";INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, PointStyleID, LayerID) VALUES"
    " (21, 'P1', 599800, 5199800, 1, 0, 1), (22, 'P2', 599880, 5199830, 2, 0, 1), (23, 'P3', 599850, 5200060, 0, 0, 1),"
    " (24, 'O', 600000, 5200000, 0, 0, 1), (25, 'N', 600000, 5200050, 0, 0, 1), (26, 'S', 600050, 5200000, 0, 0, 1);"
    "INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID) VALUES (11, 21, 22, 1);"
    "INSERT INTO Arc ([Arc ID], StartPointID, EndPointID, CentrePointID, fArcFlag, LayerID) VALUES (31, 25, 26, 24, 1, 1);"
    // A curve without end bearings runs along its chord, here to the north-east.
    "INSERT INTO Point (PointID, Name, Easting, Northing, Elevation, LayerID) VALUES"
    " (27, 'Q1', 599750, 5200000, 0, 1), (28, 'Q2', 599780, 5200030, 0, 1);"
    "INSERT INTO Curve ([Curve ID], StartPointID, EndPointID, StartBearing, EndBearing, Billow, LayerID) VALUES"
    " (41, 27, 28, NULL, NULL, 0.3, 1)";

TEST(CADRequester, ClicksInThePlanWindow)
{
    Project p(kPlan);
    ASSERT_TRUE(p.ok);
    auto* child = dynamic_cast<tTolvarMDIChildWnd*>(p.s.shell.Frame()->MDIChildren()[0]);
    ASSERT_NE(child, nullptr);
    child->SendMessage(WM_COMMAND, brannock::ID_WORKSPACE_CAD, 0);
    p.s.shell.Pump();
    auto* wnd = dynamic_cast<tPlanViewWnd*>(child->GetActiveView());
    ASSERT_NE(wnd, nullptr);
    tSurveyPlanView& view = wnd->PlanView();
    view.SetDeviceSize(800, 600);
    view.SetCentre({599925, 5199925});
    ASSERT_TRUE(view.SetScale(2000));
    view.AllLayersSelectable(true);

    const auto pixel = [&](double e, double n) {
        const CoreQuastel::C2DCoord d = view.DeviceCoord({e, n});
        return CPoint(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
    };
    const auto click = [&](CWnd* window, CPoint at, int flags) -> tRequester& {
        p.requester.Clear();
        p.requester.SetContext(window, at, flags);
        return p.requester;
    };
    const double lineAB = Bearing(599800, 5199800, 599880, 5199830);
    const double lineBA = Bearing(599880, 5199830, 599800, 5199800);

    ASSERT_TRUE(view.CanvasInWorldCoords().Contains(599800, 5199800));
    ASSERT_TRUE(view.CanvasInWorldCoords().Contains(600050, 5200060));

    // Another window: nothing from this extension.
    {
        tRequester& r = click(child, pixel(599870, 5199826.25), 0);
        EXPECT_FALSE(Get(r, 69).known);
        EXPECT_FALSE(Get(r, 17).known);
    }
    struct Case {
        const char* what;
        double e, n;        // where the click is
        int flags;
        long line, arc;     // 17 and 18 expected (0: not supplied)
        double endE, endN;  // the position supplied last (the picked end, else the click)
        double azimuth, forward; // 99 and 100 (-1: not supplied)
    };
    const Case cases[] = {
        {"position only", 599870, 5199826.25, 2, 0, 0, 599870, 5199826.25, -1, -1},
        {"empty ground", 599700, 5200100, 0, 0, 0, 599700, 5200100, -1, -1},
        {"line near its second end", 599870, 5199826.25, 0, 11, 0, 599880, 5199830, lineBA, lineAB},
        {"line near its first end", 599810, 5199803.75, 0, 11, 0, 599800, 5199800, lineAB, lineAB},
        {"line reversed near its second end", 599870, 5199826.25, 1, 11, 0, 599880, 5199830, lineAB, lineBA},
        {"clockwise arc near its first end", 50 * std::sin(0.2) + 600000, 50 * std::cos(0.2) + 5200000, 0, 0, 31,
         600000, 5200050, M_PI / 2, M_PI / 2},
        {"clockwise arc near its second end", 50 * std::sin(1.4) + 600000, 50 * std::cos(1.4) + 5200000, 0, 0, 31,
         600050, 5200000, 0, 0},
        {"curve near its first end", 599753, 5200003, 0, 0, 0, 599750, 5200000, 5 * M_PI / 4, 5 * M_PI / 4},
        {"curve near its second end", 599777, 5200027, 0, 0, 0, 599780, 5200030, M_PI / 4, M_PI / 4},
        {"curve reversed near its second end", 599777, 5200027, 1, 0, 0, 599780, 5200030, 5 * M_PI / 4,
         5 * M_PI / 4},
        {"points only: the line is passed over", 599870, 5199826.25, 8, 0, 0, 599870, 5199826.25, -1, -1},
        {"points only: a point", 599850, 5200060, 8, 0, 0, 599850, 5200060, -1, -1},
        {"non-GPS points: a point", 599850, 5200060, 0x20, 0, 0, 599850, 5200060, -1, -1},
        {"GPS points: no point has observations", 599850, 5200060, 0x10, 0, 0, 599850, 5200060, -1, -1},
    };
    for (const Case& c : cases) {
        tRequester& r = click(wnd, pixel(c.e, c.n), c.flags);
        EXPECT_NEAR(Get(r, 69).v, c.endE, 0.6) << c.what;
        EXPECT_NEAR(Get(r, 70).v, c.endN, 0.6) << c.what;
        if (c.endE == 599880 || c.endE == 599800 || c.endE == 600000 || c.endE == 600050 || c.endE == 599750 ||
            c.endE == 599780) {
            EXPECT_EQ(Get(r, 69).v, c.endE) << c.what << ": the end node itself";
        }
        long id = -1;
        EXPECT_EQ(r.GetInfo(Sft(17), id) ? id : 0, c.line) << c.what;
        id = -1;
        EXPECT_EQ(r.GetInfo(Sft(18), id) ? id : 0, c.arc) << c.what;
        if (c.azimuth < 0) {
            EXPECT_FALSE(Get(r, 99).known) << c.what;
        } else {
            EXPECT_NEAR(Get(r, 99).v, c.azimuth, 1e-9) << c.what;
            EXPECT_NEAR(Get(r, 100).v, c.forward, 1e-9) << c.what;
        }
        // A picked entity gives its layer; the click alone does not.
        const std::string what = c.what;
        const bool picked = c.line || c.arc || what.find(": a point") != std::string::npos ||
                            what.find("curve") != std::string::npos;
        EXPECT_EQ(r.GetInfo(Sft(19), id) != 0, picked) << c.what;
        if (picked)
            EXPECT_EQ(id, 1) << c.what;
        if (c.flags & 2)
            EXPECT_TRUE(Get(r, 71).IsNull()) << c.what;
    }
}

} // namespace cad_requester_test
