// The plan's content: the project's records in the drawing model, loaded table by table, following
// the row events of edits and undo through the to-do cache, drawn, and picked.
#include "PlanProject.h"

#include "framework/plan/PlanNames.h"
#include "framework/plan/tByStyleDrawer.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tPlanInput.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tQuastelManager.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tddbase.h"
#include "engine/geodesy/tPointConverter.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/UnitTypes.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "base/graphics/tQuastelFacets.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using CoreQuastel::C2DCoord;

namespace plan_content_test {

// Rows written through the record sets, as the application writes them.
template <class RS, class Fill>
long AddRow(Fill fill)
{
    RS rs;
    rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    rs.AddNew(1);
    fill(rs.RowData());
    const long id = rs.UpdateAndMoveLast();
    rs.Close();
    return id;
}

template <class RS, class Change>
bool EditRow(long id, Change change)
{
    RS rs;
    rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    bool done = rs.SeekByHandle(id) == 1;
    if (done) {
        rs.Edit();
        change(rs.RowData());
        done = rs.Update() == S_OK;
    }
    rs.Close();
    return done;
}

template <class RS>
bool DeleteRow(long id)
{
    RS rs;
    rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    const bool done = rs.SeekByHandle(id) == 1 && rs.Delete() == S_OK;
    rs.Close();
    return done;
}

long AddPoint(const char* name, double east, double north, std::int32_t layer = 0, std::int32_t style = 0)
{
    return AddRow<tZorPointRS>([&](tZorPointTbl& r) {
        plan_names::ToField(name, r.Name);
        r.Easting = east;
        r.Northing = north;
        r.LayerID = layer;
        r.PointStyleID = style;
    });
}

long AddLine(long from, long to, std::int32_t style = 0)
{
    return AddRow<tLineRS>([&](tLineTbl& r) {
        r.StartPointID = static_cast<std::int32_t>(from);
        r.EndPointID = static_cast<std::int32_t>(to);
        r.LineStyleID = style;
    });
}

long AddArc(long from, long to, long centre, double east, double north, bool minor)
{
    return AddRow<tArcRS>([&](tArcTbl& r) {
        r.StartPointID = static_cast<std::int32_t>(from);
        r.EndPointID = static_cast<std::int32_t>(to);
        r.CentrePointID = static_cast<std::int32_t>(centre);
        r.Easting = east;
        r.Northing = north;
        r.fArcFlag = minor ? 1 : 0;
    });
}

long AddCurve(long from, long to, double startBearing, double endBearing, double billow)
{
    return AddRow<tCurveRS>([&](tCurveTbl& r) {
        r.StartPointID = static_cast<std::int32_t>(from);
        r.EndPointID = static_cast<std::int32_t>(to);
        r.StartBearing = startBearing;
        r.EndBearing = endBearing;
        r.Billow = billow;
    });
}

long AddText(const char* text, double east, double north)
{
    return AddRow<tTextRS>([&](tTextTbl& r) {
        plan_names::ToField(text, r.TextExpression);
        r.Easting = east;
        r.Northing = north;
        r.Orientation = 0.5;
        r.AnchorType = 2;
        r.TextStyleID = 4;
    });
}

template <class RS>
long AddLabel(long parent, const char* text, double east, double north)
{
    return AddRow<RS>([&](tAnnotationTbl& r) {
        r.ParentID = static_cast<std::int32_t>(parent);
        plan_names::ToField(text, r.TextExpression);
        r.Easting = east;
        r.Northing = north;
        r.Orientation = 0;
    });
}

// A project of points, lines, arcs, curves, a text, labels and a note, with its plan model, its
// layer library and the graphics manager (made by each test).
struct Content {
    PlanProject project;
    tDorxQuastelDrawing model;
    tLayerNameLib layers{&model};
    std::unique_ptr<tQuastelManager> manager;
    tQuastelTables tables;
    std::int32_t hiddenLayer = 0, lockedLayer = 0;
    long p1 = 0, p2 = 0, p3 = 0, bare = 0, centre = 0, p6 = 0, p7 = 0, onHidden = 0, onLocked = 0;
    long line = 0, toBare = 0, far = 0, minorArc = 0, majorArc = 0, curve = 0, billowed = 0, text = 0;

    // `beforeRows` runs in the open project before the rows are written.
    explicit Content(const std::function<void()>& beforeRows = {})
    {
        if (beforeRows) beforeRows();
        tDorxQuastelDrawing::SetTheModel(&model);
        tLayerNameLib::SetCurrent(&layers);
        tables = tQuastelTables::Current();
        hiddenLayer = layers.Add("Hidden");
        lockedLayer = layers.Add("Locked");
        p1 = AddPoint("1", 1000, 2000, 0, 3);
        p2 = AddPoint("2", 1100, 2000, 0, 5);
        p3 = AddPoint("3", 1100, 2100);
        bare = AddPoint("no position", kNullDouble, kNullDouble);
        centre = AddPoint("C", 1050, 1950);
        p6 = AddPoint("6", 1200, 2000);
        p7 = AddPoint("7", 1300, 2000);
        onHidden = AddPoint("H", 1250, 2100, hiddenLayer);
        onLocked = AddPoint("L", 1250, 1950, lockedLayer);
        line = AddLine(p1, p2, 6);
        toBare = AddLine(p1, bare);
        far = AddLine(p6, p7);
        // The same ends about the same centre: by the centre point the smaller arc, by the
        // centre's coordinates the other.
        minorArc = AddArc(p1, p2, centre, kNullDouble, kNullDouble, true);
        majorArc = AddArc(p1, p2, 0, 1050, 1950, false);
        curve = AddCurve(p2, p3, 0, std::numbers::pi / 2, kNullDouble);
        billowed = AddCurve(p2, p3, std::numbers::pi / 2, 0, 0.5);
        text = AddText("Gate", 1020, 2020);
        AddLabel<tPointAnnotationRS>(p1, "Point 1", 1002, 2004);
        AddLabel<tPointAnnotationRS>(p1, "Fence corner", 1002, 2001);
        AddLabel<tLineAnnotationRS>(line, "100.00", 1050, 2002);
        AddLabel<tArcAnnotationRS>(minorArc, "R 70.71", 1050, 2035);
        AddRow<tNoteRS>([](tNoteTbl& r) { plan_names::ToField("not drawn", r.Text); });
        AddRow<tPointObsRS>([&](tPointObsTbl& r) { r.PointID = static_cast<std::int32_t>(p3); });
    }
    ~Content()
    {
        manager.reset();
        tLayerNameLib::SetCurrent(nullptr);
        tDorxQuastelDrawing::SetTheModel(nullptr);
    }

    int Load()
    {
        manager = std::make_unique<tQuastelManager>();
        return manager->LoadQuastelModel();
    }
    const tQuastelEntity* Of(long table, long record) const { return model.FindEntity(table, record); }
    std::map<long, int> CountsByTable() const
    {
        std::map<long, int> counts;
        for (const tQuastelEntity& e : model.Entities()) ++counts[e.tableID];
        return counts;
    }
};

// The arcs of ezdxf through the same ends about the same centre: (minor flag) to start angle,
// end angle and span, degrees, counter-clockwise.
std::map<int, std::vector<double>> EzdxfArcs(C2DCoord start, C2DCoord end, C2DCoord centre)
{
    char args[256];
    std::snprintf(args, sizeof args, " %.12g %.12g %.12g %.12g %.12g %.12g", start.x, start.y, end.x, end.y, centre.x, centre.y);
    const std::string command = std::string("/usr/bin/python3 '") + SUITE_TEST_DATA + "/arc_oracle.py'" + args;
    std::map<int, std::vector<double>> arcs;
    if (FILE* p = popen(command.c_str(), "r")) {
        int minor;
        double a, b, span;
        while (std::fscanf(p, "%d %lf %lf %lf", &minor, &a, &b, &span) == 4) arcs[minor] = {a, b, span};
        pclose(p);
    }
    return arcs;
}

// An arc entity as ezdxf keeps arcs: counter-clockwise from its start angle to its end angle.
std::vector<double> CounterClockwise(const tQuastelEntity& e)
{
    const tQuastelArcBase arc(e);
    auto degrees = [](double r) {
        double d = r * 180 / std::numbers::pi;
        while (d < 0) d += 360;
        while (d >= 360) d -= 360;
        return d;
    };
    const double span = std::fabs(arc.Sweep()) * 180 / std::numbers::pi;
    if (arc.Clockwise()) return {degrees(arc.EndAngle()), degrees(arc.StartAngle()), span};
    return {degrees(arc.StartAngle()), degrees(arc.EndAngle()), span};
}

} // namespace plan_content_test

using plan_content_test::Content;

TEST(PlanContentTest, EveryDrawnTableIsLoadedWithItsRecordsPositions)
{
    Content c;
    ASSERT_EQ(c.Load(), 19);
    const tQuastelTables& t = c.tables;
    // Eight points (the one without a position is not drawn), two lines (not the one to it),
    // two arcs, two curves, the text and four label paragraphs; the note is not drawn.
    const std::map<long, int> expected{{t.point, 8}, {t.line, 2}, {t.arc, 2}, {t.curve, 2}, {t.text, 1},
                                       {t.pointAnnotation, 2}, {t.lineAnnotation, 1}, {t.arcAnnotation, 1}};
    EXPECT_EQ(c.CountsByTable(), expected);
    EXPECT_EQ(c.Of(t.point, c.bare), nullptr);
    EXPECT_EQ(c.Of(t.line, c.toBare), nullptr);
    EXPECT_TRUE(c.manager->Following());

    // Handles both ways, and what 41.110's callers ask of an entity.
    const tQuastelEntity* p1 = c.Of(t.point, c.p1);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->kind, tQuastelEntity::Point);
    EXPECT_EQ(p1->tableID, t.point);
    EXPECT_EQ(p1->recordID, c.p1);
    EXPECT_EQ(c.model.FindEntity(p1->id), p1);
    EXPECT_DOUBLE_EQ(p1->coords[0].x, 1000);
    EXPECT_DOUBLE_EQ(p1->coords[0].y, 2000);
    EXPECT_EQ(c.model.PointStyleID(p1->id), 3);

    const tQuastelEntity* line = c.Of(t.line, c.line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->coords.size(), 2u);
    EXPECT_DOUBLE_EQ(line->coords[1].x, 1100);
    EXPECT_EQ(c.model.LineStyleID(line->id), 6);
    EXPECT_EQ(c.model.PointStyleID(line->id, 0), 3) << "the first end point's style";
    EXPECT_EQ(c.model.PointStyleID(line->id, 1), 5) << "the second end point's style";
    EXPECT_EQ(c.model.LayerID(c.Of(t.point, c.onHidden)->id), c.hiddenLayer);

    // A curve's row holds its tangents as directions counter-clockwise from east (the table
    // keeps them as bearings in degrees, clockwise from north). From (1100, 2000) to (1100, 2100)
    // over a chord of 100: leaving east (bearing 90) and arriving north (bearing 0), control
    // points a third of the chord along each tangent; the other leaving north and arriving east
    // with billow 0.5, half of it.
    EXPECT_EQ(c.project.Sqlite("SELECT printf('%.6f %.6f', StartBearing, EndBearing) FROM Curve ORDER BY [Curve ID]"),
              "90.000000 0.000000\n0.000000 90.000000\n");
    struct CurveCase {
        long record;
        std::vector<C2DCoord> control;
    };
    for (const CurveCase& k : std::vector<CurveCase>{
             {c.curve, {{1100, 2000}, {1100 + 100.0 / 3, 2000}, {1100, 2100 - 100.0 / 3}, {1100, 2100}}},
             {c.billowed, {{1100, 2000}, {1100, 2050}, {1050, 2100}, {1100, 2100}}}}) {
        const tQuastelEntity* e = c.Of(t.curve, k.record);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, tQuastelEntity::Bezier);
        ASSERT_EQ(e->coords.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(e->coords[i].x, k.control[i].x, 1e-9) << k.record << " control " << i;
            EXPECT_NEAR(e->coords[i].y, k.control[i].y, 1e-9) << k.record << " control " << i;
        }
    }

    const tQuastelEntity* text = c.Of(t.text, c.text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, tQuastelEntity::Text);
    EXPECT_EQ(text->text, "Gate");
    EXPECT_DOUBLE_EQ(text->rotation, 0.5);
    EXPECT_EQ(text->anchor, 2);
    EXPECT_EQ(text->style, 4);
    std::vector<std::string> labels;
    for (const tQuastelEntity& e : c.model.Entities())
        if (e.tableID == t.pointAnnotation || e.tableID == t.lineAnnotation || e.tableID == t.arcAnnotation) labels.push_back(e.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Point 1", "Fence corner", "100.00", "R 70.71"}));

    // The layers reach the model, so that the views show and pick by them.
    ASSERT_NE(c.model.Layer(c.hiddenLayer), nullptr);
    EXPECT_EQ(c.model.Layer(c.hiddenLayer)->LayerID(), c.hiddenLayer);
}

// Points and lines are read by their drawn columns alone, and their positions still reach the
// model converted from the project's coordinate unit, as the record sets convert them.
TEST(PlanContentTest, PositionsStoredInTheProjectsCoordinateUnitAreDrawnInMetres)
{
    ado::ConnectionPtr connection;
    // The project keeps its coordinates in inches.
    Content c([&] {
        connection = KodrinClient::InternalClient()->Database()->m_pConnection;
        ado::Statement(connection, "DELETE FROM [Database Setting] WHERE Name = 'Coord units'").Execute();
        ado::Statement inches(connection, "INSERT INTO [Database Setting] (Name, Value) VALUES ('Coord units', ?)");
        inches.BindText(0, std::to_string(luInches));
        inches.Execute();
        tDBSettings::Delete();
    });
    {
        ASSERT_EQ(tDBSettings::Instance()->coordinateUnits, luInches);
        ASSERT_EQ(c.Load(), 19);
        ado::Statement stored(connection, "SELECT Easting FROM Point WHERE PointID = ?");
        stored.BindInt(0, c.p1);
        ASSERT_TRUE(stored.Step());
        EXPECT_NEAR(stored.ColumnReal(0), 1000 / 0.0254, 1e-6) << "stored in inches";
        stored.Reset();
        const tQuastelEntity* p1 = c.Of(c.tables.point, c.p1);
        ASSERT_NE(p1, nullptr);
        EXPECT_NEAR(p1->coords[0].x, 1000, 1e-9);
        EXPECT_NEAR(p1->coords[0].y, 2000, 1e-9);
        const tQuastelEntity* line = c.Of(c.tables.line, c.line);
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->coords[1].x, 1100, 1e-9);
        EXPECT_EQ(c.model.LineStyleID(line->id), 6);
    }
}

// The calls a view makes drawing its whole extent, points as single pixels, into a recording
// device of 400 by 300; none where the device or the extent cannot be set up.
std::vector<std::string> DrawnCalls(tArtistView& view)
{
    tViewOptions options;
    options.pointSize = 1;
    view.SetOptions(options);
    auto owned = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = owned.get();
    CDC dc;
    if (!dc.CreateFromDriver(std::move(owned))) return {};
    view.SetDeviceSize(400, 300);
    if (!view.FullExtent()) return {};
    view.Draw(dc, CRect(0, 0, 400, 300));
    return recording->Calls();
}

// A grid that counts its eastings westward or its northings southward keeps them so in the
// database, as the field files give them; the plan draws the grid's own axes, east right and north
// up, so a point stored with the larger westing stands left of the other (a second turn in the
// view would put it back on the right).
TEST(PlanContentTest, GridsCountingWestOrSouthAreDrawnEastRightAndNorthUp)
{
    struct Case {
        bool west, south;
    };
    for (const Case& k : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(k.west) + " " + std::to_string(k.south));
        ado::ConnectionPtr connection;
        // The project takes the conventions as a field file's import gives them to it.
        Content c([&] {
            KodrinClient* client = KodrinClient::InternalClient();
            connection = client->Database()->m_pConnection;
            tTolvarGeoParameters p = client->TheProjection()->GeoParameters();
            tTolvarAziParameters azi = p.AziParameters();
            azi.IncreasesWest(k.west ? 1 : 0);
            azi.IncreasesSouth(k.south ? 1 : 0);
            p.AziParameters(azi);
            tTolvarWorldTransformer turned;
            ASSERT_TRUE(turned.Create(p));
            client->SetProjection(&turned, -1, true);
        });
        ado::Statement stored(connection, "SELECT Easting, Northing FROM Point WHERE PointID = ?");
        stored.BindInt(0, c.p1);
        ASSERT_TRUE(stored.Step());
        EXPECT_NEAR(stored.ColumnReal(0), k.west ? -1000 : 1000, 1e-6) << "the database keeps the grid's own sense";
        EXPECT_NEAR(stored.ColumnReal(1), k.south ? -2000 : 2000, 1e-6);
        stored.Reset();
        ASSERT_GT(c.Load(), 0);

        // The project open in the desktop, as the program's plan views find it.
        struct Opened {
            explicit Opened(KodrinClient* client) { tDesktop::Client(client); }
            ~Opened() { tDesktop::Client(nullptr); }
        } opened(&c.project.Master());
        tSurveyPlanView view(&c.model, &c.layers);
        const std::vector<std::string> calls = DrawnCalls(view);
        ASSERT_FALSE(calls.empty());
        // The marks, in the order of the point table: 1, 2 and 3 first.
        std::vector<POINT> marks;
        for (const std::string& call : calls) {
            int x = 0, y = 0;
            if (std::sscanf(call.c_str(), "SetPixel (%d,%d)", &x, &y) == 2) marks.push_back(POINT{x, y});
        }
        ASSERT_EQ(marks.size(), 8u) << "every point with a position";
        // 2 lies 100 m grid east of 1, 3 100 m east and 100 m north of it.
        EXPECT_GT(marks[1].x, marks[0].x + 50) << "east to the right";
        EXPECT_EQ(marks[1].y, marks[0].y);
        EXPECT_LT(marks[2].y, marks[1].y - 50) << "north up";
        EXPECT_EQ(marks[2].x, marks[1].x);
    }
}

// While a secondary coordinate system is in use the points and lines are drawn in it, as the
// record sets read them.
TEST(PlanContentTest, PositionsAreDrawnInTheSecondarySystemWhileItIsInUse)
{
    Content c;
    struct Restore {
        KodrinMasterClient& master;
        ~Restore() { master.ClearSecondaryTransformer(); }
    } restore{c.project.Master()};
    // UTM zone 33 on WGS 84 (the project is on zone 32).
    tTolvarGeoParameters parameters;
    parameters.ZoneName("Other Zone");
    parameters.EllipsoidSemiMajorAxis(6378137.0);
    parameters.EllipsoidSemiMinorAxis(6356752.314245179);
    parameters.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    parameters.ProjectionID(21);
    parameters.ProjectionCentralLatitude(0.0);
    parameters.ProjectionCentralLongitude(0.2617993877991494);
    parameters.ProjectionFalseNorthing(0.0);
    parameters.ProjectionFalseEasting(500000.0);
    parameters.ProjectionScaleFactor(0.9996);
    tTolvarWorldTransformer other;
    ASSERT_EQ(other.Create(parameters), 1);
    auto secondaryOf = [&](double east, double north) {
        tNEEH at;
        at.Northing(north);
        at.Easting(east);
        EXPECT_EQ(tPointConverter(&other, nullptr, 0).ConvertNEEH(at), 1);
        return C2DCoord{at.Easting(), at.Northing()};
    };
    const C2DCoord p1 = secondaryOf(1000, 2000), p2 = secondaryOf(1100, 2000);
    ASSERT_GT(std::fabs(p1.x - 1000), 1.0) << "the systems differ";
    auto* secondary = new tSecondaryTransformer(&other, 0);
    ASSERT_TRUE(secondary->Converts());
    c.project.Master().SetPendingSecondaryTransformer(secondary);
    c.project.Master().EnableSecondaryTransformer(1);

    ASSERT_EQ(c.Load(), 19);
    const tQuastelEntity* point = c.Of(c.tables.point, c.p1);
    ASSERT_NE(point, nullptr);
    EXPECT_NEAR(point->coords[0].x, p1.x, 0.001);
    EXPECT_NEAR(point->coords[0].y, p1.y, 0.001);
    const tQuastelEntity* line = c.Of(c.tables.line, c.line);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->coords[1].x, p2.x, 0.001);
    EXPECT_NEAR(line->coords[1].y, p2.y, 0.001);
    EXPECT_EQ(c.model.LineStyleID(line->id), 6);
}

TEST(PlanContentTest, ArcsTakeTheWayTheirMinorFlagSaysAsEzdxfBuildsThem)
{
    Content c;
    ASSERT_GT(c.Load(), 0);
    const tQuastelEntity* minor = c.Of(c.tables.arc, c.minorArc);
    const tQuastelEntity* major = c.Of(c.tables.arc, c.majorArc);
    ASSERT_NE(minor, nullptr);
    ASSERT_NE(major, nullptr);
    EXPECT_DOUBLE_EQ(minor->coords[2].x, 1050) << "centre from the centre point";
    EXPECT_DOUBLE_EQ(major->coords[2].y, 1950) << "centre from the arc's own coordinates";
    EXPECT_TRUE(static_cast<const tQuastelTolvarArc&>(*tQuastelFacet::Query(*minor, tQuastelFacet::ArcFacet)).UseSmallArc());
    EXPECT_FALSE(static_cast<const tQuastelTolvarArc&>(*tQuastelFacet::Query(*major, tQuastelFacet::ArcFacet)).UseSmallArc());

    // The project's pair, and more ends about other centres (either way round).
    struct ArcCase {
        const char* what;
        C2DCoord start, end, centre;
    };
    const std::vector<ArcCase> cases{
        {"the project's pair", minor->coords[0], minor->coords[1], minor->coords[2]},
        {"a quarter turn counter-clockwise", {10, 0}, {0, 10}, {0, 0}},
        {"a quarter turn clockwise", {0, 10}, {10, 0}, {0, 0}},
        {"across the east", {3, -4}, {3, 4}, {0, 0}},
        {"far from the origin", {500010, 4000000}, {500000, 4000010}, {500000, 4000000}},
    };
    for (const ArcCase& k : cases) {
        const std::map<int, std::vector<double>> oracle = plan_content_test::EzdxfArcs(k.start, k.end, k.centre);
        ASSERT_EQ(oracle.size(), 2u) << "ezdxf answers for " << k.what;
        for (int flag : {1, 0}) {
            tQuastelEntity e;
            tQuastelRecordEntities::ArcBetween(k.start, k.end, k.centre, flag == 1, e);
            const std::vector<double> ours = plan_content_test::CounterClockwise(e);
            // Angles compare round the circle (0 and 360 are one direction); the spans as they are.
            for (size_t i = 0; i < 2; ++i)
                EXPECT_NEAR(std::remainder(ours[i] - oracle.at(flag)[i], 360.0), 0, 1e-6) << k.what << " minor " << flag << " angle " << i;
            EXPECT_NEAR(ours[2], oracle.at(flag)[2], 1e-6) << k.what << " minor " << flag << " span";
        }
    }
}

TEST(PlanContentTest, EditsDeletionsAndUndoReachTheModelOnceTheCacheIsProcessed)
{
    Content c;
    ASSERT_GT(c.Load(), 0);
    int posts = 0;
    const auto before = tQuastelManager::SetTodoPoster([&] { ++posts; });
    tUndoManager& undo = c.project.Undo();
    const tQuastelTables& t = c.tables;

    // What the model shows of the line work ending at point 2, and whether the far line is drawn.
    struct Shown {
        double lineEnd, minorEnd, majorEnd, curveStart;
        bool farLine, text;
        bool operator==(const Shown&) const = default;
    };
    long added = 0;
    auto shown = [&] {
        auto x = [&](long table, long record, size_t i) {
            const tQuastelEntity* e = c.Of(table, record);
            return e ? e->coords[i].x : -1.0;
        };
        return Shown{x(t.line, c.line, 1), x(t.arc, c.minorArc, 1), x(t.arc, c.majorArc, 1), x(t.curve, c.curve, 0),
                     c.Of(t.line, c.far) != nullptr, added && c.Of(t.text, added) != nullptr};
    };
    auto movePoint2 = [&](double east) {
        tUndoAction action(undo, "Move point");
        ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(c.p2, [&](tZorPointTbl& r) { r.Easting = east; }));
        // One burst: a second edit in it posts nothing more.
        ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(c.p3, [&](tZorPointTbl& r) { r.Northing = 2101; }));
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        Shown after;
    };
    const std::vector<Step> steps{
        {"a moved point moves the line, both arcs and the curve", [&] { movePoint2(1110); },
         {1110, 1110, 1110, 1110, true, false}},
        {"a deleted line is gone",
         [&] {
             tUndoAction action(undo, "Delete line");
             ASSERT_TRUE(plan_content_test::DeleteRow<tLineRS>(c.far));
         },
         {1110, 1110, 1110, 1110, false, false}},
        {"undo restores it", [&] { undo.Undo(); }, {1110, 1110, 1110, 1110, true, false}},
        {"a text appended appears",
         [&] {
             tUndoAction action(undo, "Add text");
             added = plan_content_test::AddText("Added", 1150, 2050);
         },
         {1110, 1110, 1110, 1110, true, true}},
        {"undoing the move moves the line work back", [&] { undo.Undo(); undo.Undo(); }, {1100, 1100, 1100, 1100, true, false}},
    };
    for (const Step& step : steps) {
        const int postsBefore = posts;
        const Shown was = shown();
        step.act();
        EXPECT_EQ(posts, postsBefore + 1) << step.what << ": one message a burst";
        EXPECT_EQ(shown(), was) << step.what << ": nothing changes before the message is processed";
        EXPECT_GT(c.manager->ProcessTodoCache(false), 0) << step.what;
        EXPECT_EQ(shown(), step.after) << step.what;
        EXPECT_EQ(c.manager->PendingCount(), 0u) << step.what;
    }
    const tQuastelEntity* moved = c.Of(t.point, c.p3);
    ASSERT_NE(moved, nullptr);
    EXPECT_DOUBLE_EQ(moved->coords[0].y, 2100) << "undone with the move";

    // Once the manager stops following, edits queue nothing and post nothing.
    c.manager->StopFollowing();
    const int postsBefore = posts;
    movePoint2(1120);
    EXPECT_EQ(posts, postsBefore);
    EXPECT_EQ(c.manager->PendingCount(), 0u);
    tQuastelManager::SetTodoPoster(before);
}

// Line work follows its end points after the load: points the load read (one of them without a
// position then) and a point appended after it, with a line to it.
TEST(PlanContentTest, LineWorkFollowsTheLoadedPointsAndThoseAppendedAfterTheLoad)
{
    Content c;
    ASSERT_GT(c.Load(), 0);
    const auto before = tQuastelManager::SetTodoPoster([] {});
    const tQuastelTables& t = c.tables;
    const long added = plan_content_test::AddPoint("N", 1400, 2000);
    const long toAdded = plan_content_test::AddLine(c.p1, added);
    EXPECT_GT(c.manager->ProcessTodoCache(false), 0);
    ASSERT_NE(c.Of(t.line, toAdded), nullptr);
    ASSERT_EQ(c.Of(t.line, c.toBare), nullptr);
    struct Case {
        const char* what;
        long point;
        double east;
        long line;
        std::size_t end;
    };
    for (const Case& k : {Case{"the point without a position gets one", c.bare, 1010, c.toBare, 1},
                          Case{"the appended point moves", added, 1450, toAdded, 1},
                          Case{"point 1 moves every line from it", c.p1, 990, toAdded, 0},
                          Case{"point 1's loaded line", c.p1, 990, c.line, 0}}) {
        ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(k.point, [&](tZorPointTbl& r) {
            r.Easting = k.east;
            r.Northing = 2000;
        })) << k.what;
        c.manager->ProcessTodoCache(false);
        const tQuastelEntity* line = c.Of(t.line, k.line);
        ASSERT_NE(line, nullptr) << k.what;
        EXPECT_DOUBLE_EQ(line->coords[k.end].x, k.east) << k.what;
    }
    tQuastelManager::SetTodoPoster(before);
}

// Many points read in one pass: 1,200 new points are read with the point table whole, 50 new
// points (an import's run between two pumps of its progress) by one statement of their run.
TEST(PlanContentTest, RecordsQueuedWhileHeldReachTheModelInOnePassWhenTheLastHoldGoes)
{
    for (const int kPoints : {1200, 50}) {
        SCOPED_TRACE(kPoints);
        Content c;
        ASSERT_GT(c.Load(), 0);
        int posts = 0;
        const auto before = tQuastelManager::SetTodoPoster([&] { ++posts; });
        const tQuastelTables& t = c.tables;
        std::vector<long> added;
        long renamed = 0, gone = 0, unplaced = 0;
        {
            tQuastelManager::tHoldTodo outer;
            {
                tQuastelManager::tHoldTodo inner;
                for (int i = 0; i < kPoints; ++i)
                    added.push_back(plan_content_test::AddPoint(std::to_string(i).c_str(), 5000 + i, 7000 - i, 0, i % 7));
            }
            EXPECT_GT(c.manager->PendingCount(), 0u) << "an outer hold still holds";
            renamed = added[10], gone = added[20], unplaced = added[30];
            // Edited twice, edited then deleted, and moved to no position.
            ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(renamed, [](tZorPointTbl& r) { r.Easting = 4000; }));
            ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(renamed, [](tZorPointTbl& r) { plan_names::ToField("R", r.Name); }));
            ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(gone, [](tZorPointTbl& r) { r.Northing = 1; }));
            ASSERT_TRUE(plan_content_test::DeleteRow<tZorPointRS>(gone));
            ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(unplaced, [](tZorPointTbl& r) { r.Easting = kNullDouble; }));
            // Point 2 moves, and the line work drawn from it with it.
            ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(c.p2, [](tZorPointTbl& r) { r.Easting = 1110; }));
            EXPECT_EQ(c.Of(t.point, added[0]), nullptr) << "nothing reaches the model while held";
        }
        EXPECT_EQ(posts, 0) << "no message: the cache was processed when the hold went";
        EXPECT_EQ(c.manager->PendingCount(), 0u);
        for (int i = 0; i < kPoints; ++i) {
            const long id = added[static_cast<size_t>(i)];
            const tQuastelEntity* e = c.Of(t.point, id);
            if (id == gone || id == unplaced) {
                EXPECT_EQ(e, nullptr) << i;
                continue;
            }
            ASSERT_NE(e, nullptr) << i;
            EXPECT_DOUBLE_EQ(e->coords[0].x, id == renamed ? 4000 : 5000 + i) << i;
            EXPECT_DOUBLE_EQ(e->coords[0].y, 7000 - i) << i;
            EXPECT_EQ(e->text, id == renamed ? "R" : std::to_string(i)) << i;
            EXPECT_EQ(e->style, i % 7) << i;
        }
        const tQuastelEntity* line = c.Of(t.line, c.line);
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->coords[1].x, 1110);

        // Without a hold the first change of a burst posts the message again.
        ASSERT_TRUE(plan_content_test::EditRow<tZorPointRS>(c.p3, [](tZorPointTbl& r) { r.Northing = 2101; }));
        EXPECT_EQ(posts, 1);
        tQuastelManager::SetTodoPoster(before);
    }
}

TEST(PlanContentTest, PicksTakeTheNearestAcceptedEntityOnVisibleSelectableLayers)
{
    Content c;
    ASSERT_GT(c.Load(), 0);
    const tQuastelTables& t = c.tables;
    tSurveyPlanView view(&c.model, &c.layers);
    view.SetDeviceSize(400, 300);
    view.SetCentre({1150, 2025});
    view.SetScale(5000);  // about 1.3 m a pixel: the pick square reaches 4 m each way
    c.model.Layer(c.hiddenLayer)->SetPortVisibility(false, static_cast<std::uint16_t>(1u << view.PortNumber()));
    c.model.Layer(c.lockedLayer)->Selectable(false);
    auto pixel = [&](C2DCoord world) {
        const C2DCoord d = view.DeviceCoord(world);
        return POINT{static_cast<LONG>(std::lround(d.x)), static_cast<LONG>(std::lround(d.y))};
    };
    using Handle = std::pair<long, long>;
    struct PickCase {
        const char* what;
        C2DCoord at;
        tEntityAcceptFilter accept;
        std::vector<Handle> picked;  // nearest first
        bool ordered = true;         // false: entities at one spot, in any order
    };
    const std::vector<PickCase> cases{
        {"near a line's second end", {1295, 2001}, &AcceptSelectableEntities, {{t.line, c.far}}},
        {"on the smaller arc", {1050, 1950 + std::sqrt(5000.0)}, &AcceptSelectableEntities, {{t.arc, c.minorArc}}},
        {"on the larger arc", {1050, 1950 - std::sqrt(5000.0)}, nullptr, {{t.arc, c.majorArc}}},
        {"a GPS point: any entity", {1100, 2100}, &AcceptSelectableEntities,
         {{t.point, c.p3}, {t.curve, c.curve}, {t.curve, c.billowed}}, false},
        {"a GPS point: points", {1100, 2100}, &AcceptSelectablePointEntities, {{t.point, c.p3}}},
        {"a GPS point: GPS points", {1100, 2100}, &AcceptSelectableGPSPointEntities, {{t.point, c.p3}}},
        {"a GPS point: other points", {1100, 2100}, &AcceptSelectableNonGPSPointEntities, {}},
        {"another point: GPS points", {1050, 1950}, &AcceptSelectableGPSPointEntities, {}},
        {"another point: other points", {1051, 1951}, &AcceptSelectableNonGPSPointEntities, {{t.point, c.centre}}},
        {"empty ground", {1300, 2150}, &AcceptSelectableEntities, {}},
        {"a point on a hidden layer", {1250, 2100}, &AcceptSelectableEntities, {}},
        {"a point on a layer that cannot be picked", {1250, 1950}, &AcceptSelectableEntities, {}},
    };
    for (const PickCase& k : cases) {
        tQuastelEntityList list;
        EXPECT_EQ(view.Select(pixel(k.at), list, k.accept), static_cast<int>(k.picked.size())) << k.what;
        tSelectionSet set;
        EXPECT_EQ(EntityListToSelectionSet(view.PortNumber(), list, set), static_cast<int>(k.picked.size())) << k.what;
        std::vector<Handle> handles;
        for (int i = 0; i < set.GetSize(); ++i) handles.emplace_back(set.GetAt(i).TableID(), set.GetAt(i).recordID);
        std::vector<Handle> expected = k.picked;
        if (!k.ordered) {
            std::sort(handles.begin(), handles.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(handles, expected) << k.what;
    }

    // Shown in the view's port, the hidden layer's point is picked.
    c.model.Layer(c.hiddenLayer)->SetPortVisibility(true, 0xFFFF);
    tQuastelEntityList list;
    EXPECT_EQ(view.Select(pixel({1250, 2100}), list, &AcceptSelectablePointEntities), 1);
}

// The select tool over the loaded plan: a click makes the nearest record the project's current
// selection, Shift toggles a record in it, a dragged rectangle takes what lies wholly inside it,
// and the view draws the selection's entities over in the highlight colour.
TEST(PlanContentTest, TheSelectToolPicksBoxesAndTogglesTheCurrentSelectionAndTheViewHighlightsIt)
{
    Content c;
    ASSERT_GT(c.Load(), 0);
    tDesktop::Client(&c.project.Master());
    const tQuastelTables& t = c.tables;
    tSurveyPlanView view(&c.model, &c.layers);
    view.SetClientSize(400, 300);
    view.SetCentre({1150, 2025});
    view.SetScale(5000);
    c.model.Layer(c.lockedLayer)->Selectable(false);
    tSelectTool tool;
    view.SetMouseTool(&tool);
    auto pixel = [&](C2DCoord world) {
        const C2DCoord d = view.DeviceCoord(world);
        return POINT{static_cast<LONG>(std::lround(d.x)), static_cast<LONG>(std::lround(d.y))};
    };
    auto drag = [&](POINT from, POINT to, unsigned flags) {
        view.MouseDown(from, MK_LBUTTON | flags);
        view.MouseMove(to, MK_LBUTTON | flags);
        view.MouseUp(to, flags);
    };
    using Handle = std::pair<long, long>;
    auto selection = [&] {
        std::vector<Handle> handles;
        const tSelectionSet* set = c.project.Master().TheSelectionSet();
        for (int i = 0; set && i < set->GetSize(); ++i) handles.emplace_back(set->GetAt(i).TableID(), set->GetAt(i).recordID);
        std::sort(handles.begin(), handles.end());
        return handles;
    };
    struct Step {
        const char* what;
        C2DCoord from, to;
        unsigned flags;
        std::vector<Handle> selected;
    };
    const std::vector<Step> steps{
        {"a click beside a point", {1051, 1951}, {1051, 1951}, 0, {{t.point, c.centre}}},
        {"Shift and a click on another", {1295, 2001}, {1295, 2001}, MK_SHIFT, {{t.line, c.far}, {t.point, c.centre}}},
        {"Shift and a click on the first again", {1050, 1950}, {1050, 1950}, MK_SHIFT, {{t.line, c.far}}},
        {"a point that cannot be picked", {1250, 1950}, {1250, 1950}, MK_SHIFT, {{t.line, c.far}}},
        {"a click on empty ground", {1300, 2150}, {1300, 2150}, 0, {}},
        {"a rectangle round two points and the line between them", {1190, 2010}, {1310, 1990}, 0,
         {{t.point, c.p6}, {t.point, c.p7}, {t.line, c.far}}},
        {"Ctrl and a rectangle round a third", {1040, 1960}, {1060, 1940}, MK_CONTROL,
         {{t.point, c.centre}, {t.point, c.p6}, {t.point, c.p7}, {t.line, c.far}}},
    };
    for (const Step& k : steps) {
        drag(pixel(k.from), pixel(k.to), k.flags);
        std::vector<Handle> expected = k.selected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selection(), expected) << k.what;
    }

    // A drag that starts on a record of the selection drags the selection out (the project's drag
    // handler) and changes nothing; one that starts beside it draws a rectangle.
    static int drags = 0;
    drags = 0;
    c.project.Master().SetDragHandler([] { ++drags; });
    const std::vector<Handle> four = selection();
    const POINT on = pixel({1050, 1950});
    drag(on, POINT{on.x + tSelectTool::kDragDistance + 6, on.y + 3}, 0);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(selection(), four);
    EXPECT_FALSE(tool.Dragging());
    drag(pixel({1150, 2150}), pixel({1160, 2140}), MK_SHIFT);
    EXPECT_EQ(drags, 1) << "a rectangle from empty ground";
    EXPECT_EQ(selection(), four);
    c.project.Master().SetDragHandler(nullptr);

    // Drawn, the view highlights the four entities of the selection.
    auto owned = std::make_unique<gdi::RecordingDriver>();
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::move(owned)));
    view.Draw(dc, CRect(0, 0, 400, 300));
    EXPECT_EQ(view.HighlightCount(), 4);
    tSelectionSet none;
    c.project.Master().TheSelectionSet(none, 0);
    view.Draw(dc, CRect(0, 0, 400, 300));
    EXPECT_EQ(view.HighlightCount(), 0);
    view.SetMouseTool(nullptr);
    tDesktop::Client(nullptr);
}

TEST(PlanContentTest, TheLoadedModelIsDrawnThroughTheView)
{
    Content c;
    ASSERT_GT(c.Load(), 0);
    tSurveyPlanView view(&c.model, &c.layers);
    const std::vector<std::string> calls = DrawnCalls(view);
    ASSERT_FALSE(calls.empty());
    std::vector<std::string> texts;
    int lineWork = 0, pixels = 0;
    for (const std::string& call : calls) {
        if (call.rfind("Text ", 0) == 0) texts.push_back(call.substr(call.find('"'), call.find('"', call.find('"') + 1) - call.find('"') + 1));
        if (call.rfind("Polyline ", 0) == 0) ++lineWork;
        if (call.rfind("SetPixel ", 0) == 0) ++pixels;
    }
    // Each positioned point's name beside it, then the texts and the annotations.
    EXPECT_EQ(texts, (std::vector<std::string>{"\"1\"", "\"2\"", "\"3\"", "\"C\"", "\"6\"", "\"7\"", "\"H\"", "\"L\"",
                                               "\"Gate\"", "\"Point 1\"", "\"Fence corner\"", "\"100.00\"", "\"R 70.71\""}));
    EXPECT_EQ(pixels, 8) << "every point with a position";
    EXPECT_GE(lineWork, 7) << "two lines, two arcs and two curves at least";
    // The first line runs between the device positions of its ends.
    const C2DCoord a = view.DeviceCoord({1000, 2000}), b = view.DeviceCoord({1100, 2000});
    char expected[64];
    std::snprintf(expected, sizeof expected, "Polyline (%d,%d) (%d,%d)", static_cast<int>(a.x), static_cast<int>(a.y),
                  static_cast<int>(b.x), static_cast<int>(b.y));
    bool found = false;
    for (const std::string& call : calls) found = found || call.rfind(expected, 0) == 0;
    EXPECT_TRUE(found) << expected;
}

// How many points a view draws (single pixels), each pass into a recording device.
int PointsDrawn(tArtistView& view)
{
    const std::vector<std::string> calls = DrawnCalls(view);
    if (calls.empty()) return -1;
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [](const std::string& call) { return call.rfind("SetPixel ", 0) == 0; }));
}

TEST(PlanContentTest, EachViewDrawsThroughItsOwnPortSlot)
{
    Content c;
    ASSERT_GT(c.Load(), 0);
    tMapLayer* hidden = c.model.Layer(c.hiddenLayer);
    ASSERT_NE(hidden, nullptr);
    auto a = std::make_unique<tSurveyPlanView>(&c.model, &c.layers);
    auto b = std::make_unique<tSurveyPlanView>(&c.model, &c.layers);
    ASSERT_NE(a->PortNumber(), b->PortNumber());
    EXPECT_EQ(a->PortBit(), 1u << a->PortNumber());

    // Hidden in the first view only: the second still draws the layer's point.
    a->AllLayersVisible(false);
    a->AllLayersVisible(true);
    hidden->SetPortVisibility(false, a->PortBit());
    EXPECT_EQ(PointsDrawn(*a), 7);
    EXPECT_EQ(PointsDrawn(*b), 8);
    EXPECT_NE(hidden->PortVisibility() & b->PortBit(), 0);

    // The lower pane of a split starts with what its view shows, and then goes its own way.
    a->SetClientSize(400, 300);
    ASSERT_TRUE(a->Split(true));
    tNormalView* pane = a->SplitPane();
    ASSERT_NE(pane->PortNumber(), a->PortNumber());
    ASSERT_NE(pane->PortNumber(), b->PortNumber());
    EXPECT_EQ(hidden->PortVisibility() & pane->PortBit(), 0);
    EXPECT_EQ(PointsDrawn(*pane), 7);
    hidden->SetPortVisibility(true, pane->PortBit());
    EXPECT_EQ(PointsDrawn(*pane), 8);
    a->Split(false);
    EXPECT_EQ(PointsDrawn(*a), 7) << "the view's own bit stays as it was";

    // A layer made while the project is open is drawn by its visibility too.
    const std::int32_t late = c.layers.Add("Late");
    ASSERT_NE(late, 0);
    tMapLayer* made = c.layers.QuastelLayer(late);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(c.model.Layer(late), made);

    // A view made after the first is gone takes its slot again and shows every layer.
    const std::uint16_t freed = a->PortNumber();
    a.reset();
    tSurveyPlanView again(&c.model, &c.layers);
    EXPECT_EQ(again.PortNumber(), freed);
    EXPECT_EQ(PointsDrawn(again), 8);
}

TEST(PlanContentTest, LayerWalksGiveNamesAndMapLayers)
{
    Content c;
    c.layers.Add("alpha");
    c.layers.Add("Beta");
    std::vector<std::string> walked;
    std::vector<bool> hidden;
    tMapLayer* layer = c.layers.QuastelLayer(c.hiddenLayer);
    ASSERT_NE(layer, nullptr);
    layer->SetPortVisibility(false, 1);
    for (tLayerNameLibIterator it(c.layers); it.DataExists(); it.Advance()) {
        walked.push_back(it.Name());
        ASSERT_NE(it.Layer(), nullptr) << it.Name();
        EXPECT_EQ(it.Layer()->LayerID(), it.ID());
        hidden.push_back(!(it.Layer()->PortVisibility() & 1));
    }
    // The walk shows the table's order, and the library's own map layers (the hidden one stays so).
    std::vector<std::string> inOrder;
    EXPECT_EQ(tLayerNamesEnumerator::Names(c.layers, inOrder, 0), static_cast<int>(walked.size()));
    EXPECT_EQ(inOrder, walked);
    ASSERT_GE(walked.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(walked.end() - 4, walked.end()),
              (std::vector<std::string>{"Hidden", "Locked", "alpha", "Beta"}));
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), true), 1);

    std::vector<std::string> sorted{"kept"};
    tLayerNamesEnumerator::Names(c.layers, sorted, 1);
    EXPECT_EQ(sorted.front(), "kept") << "appended";
    EXPECT_TRUE(std::is_sorted(sorted.begin() + 1, sorted.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    }));
    // A walk over a library it may not change gives no map layers.
    const tLayerNameLib& readOnly = c.layers;
    tLayerNameLibIterator it(readOnly);
    ASSERT_TRUE(it.DataExists());
    EXPECT_EQ(it.Layer(), nullptr);
}

TEST(PlanContentTest, APointsNameIsWrittenRightOfItsMarkWhenTheViewShowsTexts)
{
    // Drawn plainly and by style (a drawer whose libraries give no style: the view's mark).
    tByStyleDrawer drawer(nullptr, nullptr, nullptr, nullptr);
    for (const bool byStyle : {false, true})
        for (const bool showText : {true, false}) {
            SCOPED_TRACE(std::string(byStyle ? "by style" : "plain") + (showText ? ", texts shown" : ", texts hidden"));
            tDorxQuastelDrawing model;
            tQuastelEntity point;
            point.kind = tQuastelEntity::Point;
            point.coords = {{5000, 7000}};
            point.text = "P7";
            model.AddEntity(point);
            point.coords = {{5100, 7050}};
            point.text = "";  // an unnamed point writes nothing
            model.AddEntity(point);
            if (byStyle) model.SetEntityDrawer(&drawer);
            tSurveyPlanView view(&model);
            tViewOptions options;
            options.pointSize = 3;
            options.showText = showText;
            view.SetOptions(options);
            auto owned = std::make_unique<gdi::RecordingDriver>();
            gdi::RecordingDriver* recording = owned.get();
            CDC dc;
            ASSERT_TRUE(dc.CreateFromDriver(std::move(owned)));
            view.SetDeviceSize(400, 300);
            ASSERT_TRUE(view.FullExtent());
            view.Draw(dc, CRect(0, 0, 400, 300));
            const C2DCoord at = view.DeviceCoord({5000, 7000});
            std::vector<std::string> texts;
            for (const std::string& call : recording->Calls())
                if (call.rfind("Text ", 0) == 0) texts.push_back(call);
            if (!showText) {
                EXPECT_TRUE(texts.empty());
                continue;
            }
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find("\"P7\""), std::string::npos) << texts[0];
            int x = 0, y = 0;
            ASSERT_EQ(std::sscanf(texts[0].c_str(), "Text (%d,%d)", &x, &y), 2) << texts[0];
            EXPECT_GT(x, static_cast<int>(at.x)) << "right of the mark";
            EXPECT_LE(x, static_cast<int>(at.x) + 8);
            EXPECT_NEAR(y, at.y, 12) << "level with the mark";
        }
}

// Point and line rows whose stored values are not what the application writes (nulls, numbers
// stored as text, as reals or as bytes, numbers past 32 bits, names of other bytes than UTF-8, a
// zero byte or too long) are drawn as their whole rows read through the record sets draw them.
TEST(PlanContentTest, OddStoredValuesAreDrawnAsTheRecordSetsReadThem)
{
    Content c;
    const ado::ConnectionPtr& connection = KodrinClient::InternalClient()->Database()->m_pConnection;
    const auto exec = [&](const std::string& sql) { ado::Statement(connection, sql).Execute(); };
    struct Row {
        const char* name;   // an SQL expression
        const char* east;
        const char* north;
        const char* style;
        const char* layer;
    };
    const std::string longName = "'" + [] {
        std::string s;
        for (int i = 0; i < 130; ++i) s += "\xC3\xA9";   // 260 bytes of two-byte characters
        return s;
    }() + "'";
    // Kept alive for the rows below, which point into them.
    std::vector<std::string> asciiNames;
    asciiNames.reserve(4);
    const auto asciiName = [&](std::size_t length) -> const std::string& {
        std::string s(length, 'A');
        for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>('A' + i % 26);
        asciiNames.push_back("'" + s + "'");
        return asciiNames.back();
    };
    const std::vector<Row> rows{
        {"'Zo\xC3\xAB \xC3\x9F'", "5000", "6000", "NULL", "NULL"},
        {"CAST(X'FF41' AS TEXT)", "5001", "6001", "2.0", "'3'"},
        {"CAST(X'410042' AS TEXT)", "5002", "6002", "5000000000", "-7"},
        {"NULL", "'5003.5'", "6003", "4", "2"},
        {"'no east'", "NULL", "6004", "1", "1"},
        {longName.c_str(), "5005", "'x'", "1", "1"},
        {"''", "5006", "6006", "-2147483648", "2147483647"},
        {"X'4142'", "X'00'", "6007.25", "'x'", "1.5"},
        {"'blob ids'", "5008", "6008", "X'01'", "X'0000000000000002'"},
        {"'far'", "-1e300", "6009", "-2147483649", "' 4'"},
        // Plain ASCII names about the length of the name's room, and a tab and DEL among them.
        {asciiName(254).c_str(), "5010", "6010", "1", "1"},
        {asciiName(255).c_str(), "5011", "6011", "1", "1"},
        {asciiName(256).c_str(), "5012", "6012", "1", "1"},
        {asciiName(300).c_str(), "5013", "6013", "1", "1"},
        {"'tab\tand\x7F'", "5014", "6014", "1", "1"},
    };
    std::vector<long> ids;
    long id = 1000;
    for (const Row& r : rows) {
        exec("INSERT INTO Point (PointID, Name, Easting, Northing, PointStyleID, LayerID) VALUES (" + std::to_string(id) +
             ", " + r.name + ", " + r.east + ", " + r.north + ", " + r.style + ", " + r.layer + ")");
        ids.push_back(id++);
    }
    // Lines between them, ends and styles stored as the points' columns above.
    exec("INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1000, 1000, '1001', NULL, '2')");
    exec("INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1001, 1002.0, 1003, 9, NULL)");
    exec("INSERT INTO Line ([Line ID], StartPointID, EndPointID, LayerID, LineStyleID) VALUES (1002, 1004, 1005, 1, 1)");
    c.Load();

    // What the whole rows give, through the table's record set.
    const tQuastelRecordEntities records(c.tables);
    std::map<long, C2DCoord> at;
    std::size_t drawn = 0;
    const auto comparePoints = [&] {
        at.clear();
        drawn = 0;
        tZorPointRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdTableDirect);
        ASSERT_TRUE(rs.IsOpen());
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const tZorPointTbl& row = rs.RowData();
            tQuastelEntity expected;
            const bool made = records.Point(row, expected);
            const tQuastelEntity* e = c.Of(c.tables.point, row.PointID);
            ASSERT_EQ(e != nullptr, made) << row.PointID;
            if (!made) continue;
            ++drawn;
            at[row.PointID] = expected.coords[0];
            EXPECT_EQ(e->text, expected.text) << row.PointID;
            EXPECT_EQ(e->style, expected.style) << row.PointID;
            EXPECT_EQ(e->layer, expected.layer) << row.PointID;
            ASSERT_EQ(e->coords.size(), 1u);
            EXPECT_EQ(std::memcmp(&e->coords[0], &expected.coords[0], sizeof(C2DCoord)), 0) << row.PointID;
        }
        rs.Close();
    };
    comparePoints();
    EXPECT_GE(drawn, 8u + 5u) << "the fixture's points and the odd ones with a position";
    // The odd points edited together, as a bulk edit queues them: read again in one pass of their
    // run of ids, each drawn again as the record set reads it (their entities spoilt first).
    for (long id : ids)
        if (tQuastelEntity* e = c.model.FindEntity(c.tables.point, id)) {
            tQuastelEntity spoilt = *e;
            spoilt.text = "stale";
            spoilt.style = 99;
            spoilt.coords = {{1, 1}};
            ASSERT_TRUE(c.model.ReplaceEntity(spoilt));
        }
    for (long id : ids) c.manager->QueueRecord(c.tables.point, id, false);
    c.manager->ProcessTodoCache(false);
    comparePoints();
    {
        tLineRS rs;
        rs.Open(nullptr, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdTableDirect);
        ASSERT_TRUE(rs.IsOpen());
        const tQuastelRecordEntities::tPointLookup lookup = [&](long point, C2DCoord& p) {
            const auto found = at.find(point);
            if (found == at.end()) return false;
            p = found->second;
            return true;
        };
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const tLineTbl& row = rs.RowData();
            tQuastelEntity expected;
            const bool made = records.Line(row, lookup, expected);
            const tQuastelEntity* e = c.Of(c.tables.line, row.LineID);
            ASSERT_EQ(e != nullptr, made) << row.LineID;
            if (!made) continue;
            EXPECT_EQ(e->style, expected.style) << row.LineID;
            EXPECT_EQ(e->layer, expected.layer) << row.LineID;
            ASSERT_EQ(e->coords.size(), expected.coords.size()) << row.LineID;
            EXPECT_EQ(std::memcmp(e->coords.data(), expected.coords.data(), expected.coords.size() * sizeof(C2DCoord)), 0)
                << row.LineID;
            EXPECT_EQ(e->nodes[0], expected.nodes[0]);
            EXPECT_EQ(e->nodes[1], expected.nodes[1]);
        }
        rs.Close();
    }
    EXPECT_NE(c.Of(c.tables.line, 1000), nullptr) << "an end stored as text still names its point";
}
