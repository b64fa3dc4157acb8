// The coordinate transformation and height adjustment runs on a small project: positions against
// an independent cct affine pipeline, the records written and retired, selection order, the
// refusing point that unwinds the whole run, the reports, and the point pair lists.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tReporterHTML.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tests/ProjectFolder.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNEEH.h"
#include "engine/points/tPointConverter.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/UnitTypes.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/adjustment/tAdjustmentSeams.h"
#include "survey/adjustment/tCoordTransformDlg.h"
#include "survey/adjustment/tHeightAdjustDlg.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace adjustment_tools_test {

using Strings = std::vector<std::string>;

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> g_shown;
bool Viewer(const tString& name)
{
    g_shown.emplace_back(name.GetString());
    return true;
}

class AdjustmentToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/mossel/Reports").c_str()));
        tReporterBase::SetReportsDirectory(tString(reports_.path().c_str()));
        tReporterBase::SetViewer(&Viewer);
        g_shown.clear();
        tDesktop::Client(&project.Master());
        for (const char* name : {"Coord units", "Height units", "Dist units", "Angle units"})
            project.Execute(std::string("INSERT INTO [Database Setting] (Name, Value) VALUES ('") + name + "', '0')");
    }
    void TearDown() override
    {
        tReporterBase::SetViewer(nullptr);
        tDesktop::Client(nullptr);
    }

    long Point(const char* name, double north, double east, double elevation, int quality = 4)
    {
        char sql[512];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality, ElevationQuality, "
                      "EllipsoidHeightQuality) VALUES ('%s', %.17g, %.17g, %.17g, %d, %d, %d)",
                      name, north, east, elevation, quality, quality, quality);
        return project.Execute(sql);
    }
    long NullPoint(const char* name)
    {
        return project.Execute(std::string("INSERT INTO Point (Name, HorizontalQuality, ElevationQuality, "
                                           "EllipsoidHeightQuality) VALUES ('") + name + "', 4, 4, 4)");
    }
    void Select(const std::vector<std::pair<tTableType, long>>& records)
    {
        tSelectionSet set;
        for (const auto& [type, id] : records) set.Append(type, id);
        project.Master().TheSelectionSet(set, 0);
    }
    // Every row of the tables a run may touch, for comparing the database before and after.
    Strings Snapshot()
    {
        // Of the point rows the grid position and qualities: the unwinding of a point row does not
        // give back its local latitude and longitude as they were stored (left to the data engine).
        Strings all = project.Rows("SELECT PointID, Name, Northing, Easting, Elevation, EllipsoidHeight, "
                                   "HorizontalQuality, ElevationQuality, EllipsoidHeightQuality FROM Point");
        for (const char* table : {"NECoordinate", "LLCoordinate", "Text", "Arc", "SourceReference"}) {
            for (const std::string& row : project.Rows(std::string("SELECT * FROM ") + table))
                all.push_back(std::string(table) + ":" + row);
        }
        return all;
    }
    double Value(const std::string& sql) { return std::stod(project.Rows(sql).at(0)); }

    suite_testing::TempDir reports_;
    PointsTestProject project;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
};

tTolvarSiteAdjustmentParameters Plane(double e0, double n0, double te, double tn, double rotation, double scale)
{
    tTolvarSiteAdjustmentParameters p;
    p.PlaneOriginEasting(e0);
    p.PlaneOriginNorthing(n0);
    p.PlaneTranslationEast(te);
    p.PlaneTranslationNorth(tn);
    p.PlaneRotationAboutOrigin(rotation);
    p.PlaneScaleFactor(scale);
    return p;
}

// East and north of the positions through cct's affine operation, built from the parameters:
// rotation and scale about the origin, then the translation.
std::vector<std::pair<double, double>> Affine(const tTolvarSiteAdjustmentParameters& p,
                                              const std::vector<std::pair<double, double>>& positions)
{
    const double k = p.PlaneScaleFactor(), r = p.PlaneRotationAboutOrigin();
    const double s11 = k * std::cos(r), s12 = k * std::sin(r), s21 = -k * std::sin(r), s22 = k * std::cos(r);
    const double e0 = p.PlaneOriginEasting(), n0 = p.PlaneOriginNorthing();
    const double xoff = e0 + p.PlaneTranslationEast() - s11 * e0 - s12 * n0;
    const double yoff = n0 + p.PlaneTranslationNorth() - s21 * e0 - s22 * n0;
    char command[512];
    std::snprintf(command, sizeof command,
                  "cct -d 6 +proj=affine +xoff=%.12f +yoff=%.12f +s11=%.15f +s12=%.15f +s21=%.15f +s22=%.15f",
                  xoff, yoff, s11, s12, s21, s22);
    suite_testing::TempDir dir;
    const std::string input = dir.path() + "/in.txt";
    {
        std::ofstream out(input);
        out.precision(12);
        for (const auto& [e, n] : positions) out << std::fixed << e << " " << n << " 0 0\n";
    }
    std::istringstream lines(Shell(std::string(command) + " " + input));
    std::vector<std::pair<double, double>> result;
    double e, n, z, t;
    while (lines >> e >> n >> z >> t) result.emplace_back(e, n);
    return result;
}

TEST_F(AdjustmentToolsTest, EveryPointTextAndArcMovesAsTheAffinePipelineDoes)
{
    const std::vector<std::pair<double, double>> at = {{1000, 2000}, {1350.25, 2210.5}, {980.125, 1650.75}};
    const std::vector<long> ids = {Point("P1", 2000, 1000, 10), Point("P2", 2210.5, 1350.25, 11),
                                   Point("P3", 1650.75, 980.125, 12)};
    const long empty = NullPoint("NOPOS");
    const long ll = project.Execute("INSERT INTO LLCoordinate (PointID, Latitude, Longitude, [CSIB Reference], "
                                    "ObservationStatus) VALUES (" + std::to_string(ids[1]) + ", 0.1, 0.2, 0, 0)");
    project.Execute("INSERT INTO Text (TextExpression, Easting, Northing) VALUES ('label', 1200, 2100)");
    project.Execute("INSERT INTO Arc (Easting, Northing) VALUES (1100.5, 1900.25)");
    Select({});

    const auto p = Plane(1100, 1950, 25.5, -12.25, 0.0123, 1.000234);
    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(p, true, false), 1);

    auto positions = at;
    positions.emplace_back(1200, 2100);
    positions.emplace_back(1100.5, 1900.25);
    const auto expected = Affine(p, positions);
    ASSERT_EQ(expected.size(), positions.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string id = std::to_string(ids[i]);
        EXPECT_NEAR(Value("SELECT Easting FROM Point WHERE PointID = " + id), expected[i].first, 1e-4) << i;
        EXPECT_NEAR(Value("SELECT Northing FROM Point WHERE PointID = " + id), expected[i].second, 1e-4) << i;
        // The new local coordinate carries the moved position, the run's source and the point's
        // qualities.
        const Strings rows = project.Rows(
            "SELECT c.Easting, c.Northing, c.Elevation, c.HorizontalQuality, c.ElevationQuality, s.Type "
            "FROM NECoordinate c JOIN SourceReference s ON s.ExternalFileReferenceID = c.HorizSourceRefID "
            "WHERE c.PointID = " + id);
        ASSERT_EQ(rows.size(), 1u) << i;
        EXPECT_NE(rows[0].find("|" + std::to_string(10 + i) + "|4|4|51"), std::string::npos) << rows[0];
    }
    EXPECT_EQ(project.Rows("SELECT ObservationStatus FROM LLCoordinate WHERE LLCoordinateID = " + std::to_string(ll)),
              Strings{"1"});
    EXPECT_NEAR(Value("SELECT Easting FROM Text"), expected[3].first, 1e-4);
    EXPECT_NEAR(Value("SELECT Northing FROM Text"), expected[3].second, 1e-4);
    EXPECT_NEAR(Value("SELECT Easting FROM Arc"), expected[4].first, 1e-4);
    EXPECT_NEAR(Value("SELECT Northing FROM Arc"), expected[4].second, 1e-4);
    // A point without a grid position is left as it is.
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM NECoordinate WHERE PointID = " + std::to_string(empty)),
              Strings{"0"});

    // The report: parameter section without an origin point, one row per moved point.
    ASSERT_EQ(g_shown.size(), 1u);
    const std::string html = ReadFile(g_shown[0]);
    EXPECT_NE(html.find("data-section=\"CoordTransParameters\""), std::string::npos);
    EXPECT_NE(html.find("<td>?</td>"), std::string::npos);
    EXPECT_EQ(html.find("HeightAdjustParameters"), std::string::npos);
    size_t rows = 0;
    for (size_t at2 = html.find("data-section=\"TableRow\""); at2 != std::string::npos;
         at2 = html.find("data-section=\"TableRow\"", at2 + 1))
        ++rows;
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(Shell("xmllint --html --noout '" + g_shown[0] + "' 2>&1"), "");
}

TEST_F(AdjustmentToolsTest, ObservationsToAMovedPointAreDisabledAndOthersKept)
{
    // The only observations are level runs: every other observation table is empty and left out
    // of the searches, the level runs are still searched for each point moved.
    const long a = Point("A", 2000, 1000, 10), b = Point("B", 2100, 1100, 11), c = Point("C", 2200, 1200, 12);
    const auto run = [&](long from, long to) {
        return project.Execute("INSERT INTO [Level Run] (FromPointID, ToPointID, DeltaElevation, ObservationStatus) "
                               "VALUES (" + std::to_string(from) + ", " + std::to_string(to) + ", 1.0, 0)");
    };
    const long toB = run(a, b), fromB = run(b, c), toA = run(c, a);
    Select({{ttPoint, b}});
    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, 0, 0, 1), false, true), 1);
    const auto status = [&](long id) {
        return project.Rows("SELECT ObservationStatus FROM [Level Run] WHERE LevelRunID = " + std::to_string(id));
    };
    EXPECT_EQ(status(toB), Strings{"1"});
    EXPECT_EQ(status(fromB), Strings{"0"});
    EXPECT_EQ(status(toA), Strings{"0"});
    EXPECT_NEAR(Value("SELECT Easting FROM Point WHERE PointID = " + std::to_string(b)), 1110, 1e-6);
}

TEST_F(AdjustmentToolsTest, ACompactPointStaysExpandedAfterItsMove)
{
    // A point whose only coordinate is its own row: the move keeps it a full point with one local
    // coordinate, however often it is moved.
    const long id = Point("C", 100, 200, 5);
    project.Execute("UPDATE Point SET PointClass = 1 WHERE PointID = " + std::to_string(id));
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, 0, 0, 1), false, false), 1);
        EXPECT_EQ(project.Rows("SELECT PointClass FROM Point WHERE PointID = " + std::to_string(id)), Strings{"3"})
            << run;
        EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM NECoordinate WHERE PointID = " + std::to_string(id)),
                  Strings{"1"})
            << run;
    }
}

TEST_F(AdjustmentToolsTest, IdentityStillWritesRecordsAndEmptyProjectReportsOnlyItsFrame)
{
    Select({});
    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 0, 0, 0, 1), true, false), 1);
    ASSERT_EQ(g_shown.size(), 1u);
    const std::string html = ReadFile(g_shown[0]);
    EXPECT_NE(html.find("data-section=\"TableHeader\""), std::string::npos);
    EXPECT_EQ(html.find("data-section=\"TableRow\""), std::string::npos);

    const long id = Point("Q", 100, 200, 5);
    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 0, 0, 0, 1), false, false), 1);
    EXPECT_EQ(project.Rows("SELECT Easting || '/' || Northing FROM NECoordinate WHERE PointID = " + std::to_string(id)),
              Strings{"200.0/100.0"});
    EXPECT_EQ(g_shown.size(), 1u);
}

TEST_F(AdjustmentToolsTest, SelectionRunKeepsOrderAndARefusingPointUndoesEverything)
{
    const long a = Point("A", 10, 10, 1), b = Point("B", 20, 20, 2), control = Point("CTRL", 30, 30, 3, 1);
    const long text = project.Execute("INSERT INTO Text (TextExpression, Easting, Northing) VALUES ('t', 5, 5)");
    const long other = Point("OTHER", 40, 40, 4);

    // In selection order, with a text between the points; the unselected point stays.
    Select({{ttPoint, b}, {static_cast<tTableType>(36), text}, {ttPoint, a}, {ttPoint, 99999}});
    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 100, 0, 0, 1), false, true), 1);
    EXPECT_EQ(project.Rows("SELECT PointID FROM NECoordinate ORDER BY NECoordinateID"),
              (Strings{std::to_string(b), std::to_string(a)}));
    EXPECT_EQ(Value("SELECT Easting FROM Text"), 105);
    EXPECT_EQ(Value("SELECT Easting FROM Point WHERE PointID = " + std::to_string(other)), 40);

    // A control point stops the run and nothing of it stays, the earlier point's move included.
    const Strings before = Snapshot();
    Select({{ttPoint, other}, {static_cast<tTableType>(36), text}, {ttPoint, control}});
    EXPECT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 100, 0, 0, 1), true, true), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(prompter_.LastText(), LoadStr(2110));
    EXPECT_TRUE(g_shown.empty());

    // With all items the failing point stops the run before any text is touched.
    EXPECT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 100, 0, 0, 1), false, false), 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(AdjustmentToolsTest, AnOriginPointWithoutPositionIsRefused)
{
    const long placed = Point("O", 500, 700, 0), empty = NullPoint("NOWHERE");
    double e = -1, n = -1;
    EXPECT_TRUE(tCoordTransformDlg::OriginFromPoint(placed, e, n));
    EXPECT_EQ(e, 700);
    EXPECT_EQ(n, 500);
    e = n = -1;
    EXPECT_FALSE(tCoordTransformDlg::OriginFromPoint(empty, e, n));
    EXPECT_EQ(e, -1);
    EXPECT_NE(std::string(tCoordTransformDlg::OriginWithoutPositionMessage(empty).GetString()).find("NOWHERE"),
              std::string::npos);
}

tTolvarSiteAdjustmentParameters Heights(double h0, double n0 = kNullDouble, double e0 = kNullDouble, double sn = 0,
                                        double se = 0)
{
    tTolvarSiteAdjustmentParameters p;
    p.PlaneScaleFactor(kNullDouble);
    p.HeightHeightAboveOrigin(h0);
    p.HeightOriginNorthing(n0);
    p.HeightOriginEasting(e0);
    p.HeightUnitSlopeNorth(sn);
    p.HeightUnitSlopeEast(se);
    return p;
}

TEST_F(AdjustmentToolsTest, HeightsByConstantAndPlane)
{
    const struct {
        const char* what;
        tTolvarSiteAdjustmentParameters parameters;
        double north, east, elevation, expected;
    } cases[] = {
        {"constant", Heights(1.25), 100, 200, 10, 11.25},
        {"constant 0", Heights(0), 100, 200, 10, 10},
        {"plane at its origin", Heights(0.5, 1000, 2000, 10e-6, 0), 1000, 2000, 10, 10.5},
        {"plane 1000 m north at 10 ppm", Heights(0, 1000, 2000, 10e-6, 0), 2000, 2000, 10, 10.01},
        {"plane east and south", Heights(0.1, 1000, 2000, 20e-6, -30e-6), 500, 2500, 7, 7.1 - 0.01 - 0.015},
    };
    for (const auto& c : cases) {
        project.Execute("DELETE FROM NECoordinate");
        project.Execute("DELETE FROM Point");
        const long id = Point("H", c.north, c.east, c.elevation);
        auto parameters = c.parameters;
        ASSERT_EQ(tHeightAdjustDlg::ApplyHeightAdjustment(parameters, false, false), 1) << c.what;
        const std::string where = " WHERE PointID = " + std::to_string(id);
        EXPECT_NEAR(Value("SELECT Elevation FROM Point" + where), c.expected, 1e-9) << c.what;
        // Written also when nothing changes: the new row with elevation quality 2, the position kept.
        EXPECT_EQ(project.Rows("SELECT ElevationQuality || '/' || HorizontalQuality FROM NECoordinate" + where),
                  Strings{"2/4"})
            << c.what;
        EXPECT_EQ(Value("SELECT Northing FROM Point" + where), c.north) << c.what;
    }
}

TEST_F(AdjustmentToolsTest, MovedPointsOfEveryClassBecomeFullAndUndoPutsBackEveryColumn)
{
    // Classes 0 and 2 only change class, 1 gets the coordinate row it holds, 3 stays; the move
    // and the height adjustment each undo to the rows as they were, classes included.
    std::vector<long> ids;
    for (int pointClass : {0, 1, 2, 3}) {
        ids.push_back(Point(("K" + std::to_string(pointClass)).c_str(), 100 + pointClass, 200, 5));
        project.Execute("UPDATE Point SET PointClass = " + std::to_string(pointClass) +
                        ", SourceReferenceID = 0, PointStyleID = 0, LayerID = 0, GeoidDerived = 0, NetworkFlowOut = 0, "
                        "FlowOut2 = 0, FlowOut3 = 0, fHorizontalFixed = 0, VerticalFixed = 0 WHERE PointID = " +
                        std::to_string(ids.back()));
    }
    tUndoManager* undo = project.Master().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    const Strings before = project.Rows("SELECT * FROM Point ORDER BY PointID");
    const Strings coordinatesBefore = project.Rows("SELECT * FROM NECoordinate ORDER BY NECoordinateID");
    for (int tool = 0; tool < 2; ++tool) {
        if (tool == 0) {
            ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, 0, 0, 1), false, false), 1);
        } else {
            tTolvarSiteAdjustmentParameters p = Heights(1.5);
            ASSERT_EQ(tHeightAdjustDlg::ApplyHeightAdjustment(p, false, false), 1);
        }
        EXPECT_EQ(project.Rows("SELECT group_concat(PointClass) FROM Point ORDER BY PointID"), Strings{"3,3,3,3"})
            << tool;
        EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM NECoordinate"), Strings{"4"}) << tool;
        ASSERT_TRUE(undo->CanUndo());
        undo->Undo();
        EXPECT_EQ(project.Rows("SELECT * FROM Point ORDER BY PointID"), before) << tool;
        EXPECT_EQ(project.Rows("SELECT * FROM NECoordinate ORDER BY NECoordinateID"), coordinatesBefore) << tool;
    }
}

TEST_F(AdjustmentToolsTest, ASelectionOfManyPointsUndoesToEveryRowAsItWas)
{
    // Points of every class chosen by selection, their rows holding texts and values in the
    // columns the move leaves alone; one of them edited through another point table in the same
    // action just before the run. The run keeps that edit and moves every point; one Undo gives
    // every row back as it was before the action.
    std::vector<std::pair<tTableType, long>> selected;
    for (int i = 0; i < 48; ++i) {
        const long id = Point(("S" + std::to_string(i)).c_str(), 1000 + i, 2000 - i, 5 + 0.25 * i);
        project.Execute("UPDATE Point SET PointClass = " + std::to_string(i % 4) + ", Description = 'row ' || PointID, "
                        "SourceReferenceID = 0, PointStyleID = PointID, LayerID = 0, GeoidDerived = 0, "
                        "NetworkFlowOut = 0, FlowOut2 = 0, FlowOut3 = 0, fHorizontalFixed = 0, VerticalFixed = 0 "
                        "WHERE PointID = " + std::to_string(id));
        selected.push_back({ttPoint, id});
    }
    Select(selected);
    tUndoManager* undo = project.Master().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    const Strings before = project.Rows("SELECT * FROM Point ORDER BY PointID");
    const Strings coordinatesBefore = project.Rows("SELECT * FROM NECoordinate ORDER BY NECoordinateID");
    const long edited = selected[5].second;
    {
        tUndoAction action(*undo, "Edit and move", ActionUndoable);
        tAccessTable points(ttPoint);
        tZorPointTbl row{};
        ASSERT_EQ(points.Read(edited, &row), 1);
        std::strcpy(row.Description, "edited first");
        row.Elevation = 99.5;
        ASSERT_EQ(points.Update(&row), 1);
        ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, 0, 0, 1), false, true), 1);
    }
    EXPECT_EQ(project.Rows("SELECT Description || '/' || Elevation || '/' || round(Easting, 6) FROM Point WHERE PointID = " +
                           std::to_string(edited)),
              Strings{"edited first/99.5/2005.0"});
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM Point WHERE PointClass = 3 AND Description LIKE 'row %' AND "
                           "PointStyleID = PointID AND abs(Easting - (3010 - Northing)) < 1e-6"),
              Strings{"47"});
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM NECoordinate"), Strings{"48"});
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(project.Rows("SELECT * FROM Point ORDER BY PointID"), before);
    EXPECT_EQ(project.Rows("SELECT * FROM NECoordinate ORDER BY NECoordinateID"), coordinatesBefore);
}

TEST_F(AdjustmentToolsTest, ASelectionMixingPointsWithAndWithoutCoordinateRowsRetiresEachPointsOwn)
{
    // Every other point holds coordinate rows: a local one (deleted), a kept one of status 3, a
    // WGS-84 one (disabled) and a local-datum one (deleted); the others hold none. Their whole
    // numbers are stored nulls, which the undo gives back.
    std::vector<long> ids;
    std::vector<std::pair<tTableType, long>> selected;
    for (int i = 0; i < 10; ++i) {
        const long id = Point(("M" + std::to_string(i)).c_str(), 500 + i, 800 + i, 3);
        ids.push_back(id);
        selected.push_back({ttPoint, id});
        if (i % 2) continue;
        const std::string p = std::to_string(id);
        project.Execute("UPDATE Point SET PointClass = 3 WHERE PointID = " + p);
        project.Execute("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus, [CSIB Reference]) "
                        "VALUES (" + p + ", 1, 2, 0, -1), (" + p + ", 3, 4, 3, -1)");
        project.Execute("INSERT INTO LLCoordinate (PointID, Latitude, Longitude, ObservationStatus, [CSIB Reference]) "
                        "VALUES (" + p + ", 0.5, 0.25, 0, 0), (" + p + ", 0.5, 0.25, 0, 7)");
    }
    Select(selected);
    tUndoManager* undo = project.Master().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    const Strings points = project.Rows("SELECT * FROM Point ORDER BY PointID");
    const Strings local = project.Rows("SELECT * FROM NECoordinate ORDER BY NECoordinateID");
    const Strings wgs = project.Rows("SELECT * FROM LLCoordinate ORDER BY LLCoordinateID");
    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, 0, 0, 1), false, true), 1);
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string p = std::to_string(ids[i]);
        const bool held = i % 2 == 0;
        EXPECT_EQ(project.Rows("SELECT group_concat(ObservationStatus || ':' || Easting, ' ') FROM "
                               "(SELECT * FROM NECoordinate WHERE PointID = " + p + " ORDER BY NECoordinateID)"),
                  Strings{(held ? "3:4.0 0:" : "0:") + std::to_string(810 + i) + ".0"})
            << i;
        EXPECT_EQ(project.Rows("SELECT group_concat([CSIB Reference] || ':' || ObservationStatus) FROM LLCoordinate "
                               "WHERE PointID = " + p),
                  Strings{held ? "0:1" : "<null>"})
            << i;
    }
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(project.Rows("SELECT * FROM Point ORDER BY PointID"), points);
    EXPECT_EQ(project.Rows("SELECT * FROM NECoordinate ORDER BY NECoordinateID"), local);
    EXPECT_EQ(project.Rows("SELECT * FROM LLCoordinate ORDER BY LLCoordinateID"), wgs);
}

// The change events of the run: each as its kind, its table type and its record.
struct ChangeLog {
    static void Watch(void* self, tCRUDEvent* event)
    {
        const int type = static_cast<int>(tTableQuery::TableTypeFromViewID(event->Handle().TableID()));
        static_cast<ChangeLog*>(self)->events.push_back({static_cast<int>(event->Kind()), type, event->Handle().recordID});
    }
    struct Event {
        int kind, type;
        long id;
    };
    std::vector<Event> events;
    // The records of the table type with events of the kind, in the order of their events.
    std::vector<long> Of(int kind, tTableType type) const
    {
        std::vector<long> ids;
        for (const Event& e : events)
            if (e.kind == kind && e.type == type) ids.push_back(e.id);
        return ids;
    }
};

TEST_F(AdjustmentToolsTest, ALargeSelectionIsOneActionThatRedoesAndTellsEveryChange)
{
    // Points of every class, every third holding a local coordinate row, their whole numbers
    // stored nulls; one point selected twice, a text between them, a point left out. The run
    // tells each point's edit and each new coordinate row in selection order and each retired
    // row; Undo gives every row back, Redo the rows of the run, ids included. Then the same over
    // all items.
    std::vector<long> ids;
    std::vector<std::pair<tTableType, long>> selected;
    for (int i = 0; i < 60; ++i) {
        const long id = Point(("L" + std::to_string(i)).c_str(), 3000 + i, 4000 - 2 * i, 7 + 0.5 * i);
        ids.push_back(id);
        const std::string p = std::to_string(id);
        project.Execute("UPDATE Point SET PointClass = " + std::to_string(i % 4) + " WHERE PointID = " + p);
        if (i % 3 == 0)
            project.Execute("INSERT INTO NECoordinate (PointID, Northing, Easting, ObservationStatus, [CSIB Reference]) "
                            "VALUES (" + p + ", 1, 2, 0, -1)");
        if (i != 59) selected.push_back({ttPoint, id});
    }
    const long text = project.Execute("INSERT INTO Text (TextExpression, Easting, Northing) VALUES ('t', 5, 5)");
    selected.insert(selected.begin() + 20, {static_cast<tTableType>(36), text});
    selected.push_back({ttPoint, ids[7]});
    Select(selected);
    tUndoManager* undo = project.Master().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    undo->Clear();
    // Every row whole; for Redo, of the point rows what the move writes (a compact point's
    // expansion stores zeros where Redo gives back its nulls, which read the same).
    const auto rows = [&](bool whole) {
        Strings all = project.Rows(whole ? "SELECT * FROM Point ORDER BY 1"
                                         : "SELECT PointID, Name, Latitude, Longitude, Northing, Easting, Elevation, "
                                           "EllipsoidHeight, HorizontalQuality, ElevationQuality, "
                                           "EllipsoidHeightQuality, PointClass FROM Point ORDER BY 1");
        for (const char* table : {"NECoordinate", "LLCoordinate"})
            for (const std::string& row : project.Rows(std::string("SELECT * FROM ") + table + " ORDER BY 1"))
                all.push_back(std::string(table) + ":" + row);
        // Of the text its place (its undo stores zeros where it held nulls, which read the same).
        for (const std::string& row : project.Rows("SELECT [Text ID], Easting, Northing FROM Text"))
            all.push_back("Text:" + row);
        return all;
    };
    // The places of the rows alone, for an Undo after a Redo: that Undo stores zeros where the
    // rows it gives back held whole numbers as nulls, which read the same.
    const auto places = [&] {
        Strings all = project.Rows("SELECT PointID, Northing, Easting, Elevation, PointClass FROM Point ORDER BY 1");
        for (const std::string& row : project.Rows("SELECT NECoordinateID, PointID, Northing, Easting, "
                                                   "ObservationStatus FROM NECoordinate ORDER BY 1"))
            all.push_back("NECoordinate:" + row);
        for (const std::string& row : project.Rows("SELECT [Text ID], Easting, Northing FROM Text"))
            all.push_back("Text:" + row);
        return all;
    };
    const Strings before = rows(true), placesBefore = places();
    const Strings localBefore = project.Rows("SELECT NECoordinateID FROM NECoordinate ORDER BY 1");

    ChangeLog log;
    project.Master().CRUDPublisher().Subscribe(&log, &ChangeLog::Watch);
    const int applied = tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, -5, 0, 1), false, true);
    project.Master().CRUDPublisher().Unsubscribe(&log, &ChangeLog::Watch);
    ASSERT_EQ(applied, 1);
    const Strings after = rows(false);

    // Every selected point moved once (the one selected twice too), the last one not.
    for (size_t i = 0; i < ids.size(); ++i) {
        const double times = i == 59 ? 0 : 1;
        const std::string where = " FROM Point WHERE PointID = " + std::to_string(ids[i]);
        EXPECT_NEAR(Value("SELECT Easting" + where), 4000 - 2.0 * static_cast<double>(i) + 10 * times, 1e-6) << i;
        EXPECT_NEAR(Value("SELECT Northing" + where), 3000 + static_cast<double>(i) - 5 * times, 1e-6) << i;
        if (times > 0) EXPECT_EQ(project.Rows("SELECT PointClass" + where), Strings{"3"}) << i;
    }
    EXPECT_EQ(Value("SELECT Easting FROM Text"), 15);

    // Each point's edits in selection order, once each; each point's new coordinate row told as
    // appended, and every row retired told as deleted: those held before and the coordinate row a
    // compact point's expansion wrote on the way.
    std::vector<long> moved;
    for (const auto& [type, id] : selected)
        if (type == ttPoint && std::find(moved.begin(), moved.end(), id) == moved.end()) moved.push_back(id);
    std::vector<long> edited = log.Of(eAfterEdit, ttPoint);
    edited.erase(std::unique(edited.begin(), edited.end()), edited.end());
    EXPECT_EQ(edited, moved);
    const Strings local = project.Rows("SELECT NECoordinateID FROM NECoordinate ORDER BY PointID");
    EXPECT_EQ(local.size(), moved.size());
    std::vector<long> kept, retired;
    for (const std::string& id : localBefore) retired.push_back(std::stol(id));
    for (long id : log.Of(eAfterAppend, ttNECoordinate)) {
        const bool stays = std::find(local.begin(), local.end(), std::to_string(id)) != local.end();
        (stays ? kept : retired).push_back(id);
    }
    EXPECT_EQ(kept.size(), moved.size());
    EXPECT_EQ(retired.size(), localBefore.size() + 15);
    std::vector<long> deleted = log.Of(eAfterDelete, ttNECoordinate);
    std::sort(deleted.begin(), deleted.end());
    std::sort(retired.begin(), retired.end());
    EXPECT_EQ(deleted, retired);
    EXPECT_EQ(log.Of(eAfterEdit, ttText), std::vector<long>{text});

    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(rows(true), before);
    EXPECT_FALSE(undo->CanUndo());
    ASSERT_TRUE(undo->CanRedo());
    undo->Redo();
    EXPECT_EQ(rows(false), after);

    // Over all items: every point in the table's order, then the text; one Undo gives every
    // place back again.
    undo->Undo();
    ASSERT_EQ(places(), placesBefore);
    ChangeLog all;
    project.Master().CRUDPublisher().Subscribe(&all, &ChangeLog::Watch);
    const int allApplied = tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, -5, 0, 1), false, false);
    project.Master().CRUDPublisher().Unsubscribe(&all, &ChangeLog::Watch);
    ASSERT_EQ(allApplied, 1);
    std::vector<long> inOrder = all.Of(eAfterEdit, ttPoint);
    inOrder.erase(std::unique(inOrder.begin(), inOrder.end()), inOrder.end());
    EXPECT_EQ(inOrder, ids);
    const auto lastEdit = [&](tTableType type) {
        long at = -1;
        for (size_t i = 0; i < all.events.size(); ++i)
            if (all.events[i].kind == eAfterEdit && all.events[i].type == type) at = static_cast<long>(i);
        return at;
    };
    EXPECT_GT(lastEdit(ttText), lastEdit(ttPoint));
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM NECoordinate"), Strings{"60"});
    undo->Undo();
    EXPECT_EQ(places(), placesBefore);
}

TEST_F(AdjustmentToolsTest, ASelectionOfManyTurnsKeepsTheOrderOfItsWritesAndUndoesWhole)
{
    // 300 points selected from the last to the first, more than one turn of points read together
    // and of rows written together; every seventh point compact (its expansion writes its row
    // between the others'), the rest full, their whole numbers stored nulls. The new coordinate
    // rows and the points' edits follow the selection; Undo gives back every row, Redo the run.
    std::vector<long> ids;
    for (int i = 0; i < 300; ++i) {
        const long id = Point(("R" + std::to_string(i)).c_str(), 7000 + i, 9000 - i, 1 + 0.125 * i);
        ids.push_back(id);
        project.Execute("UPDATE Point SET PointClass = " + std::string(i % 7 == 3 ? "1" : "3") +
                        " WHERE PointID = " + std::to_string(id));
    }
    std::vector<std::pair<tTableType, long>> selected;
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) selected.push_back({ttPoint, *id});
    Select(selected);
    tUndoManager* undo = project.Master().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    undo->Clear();
    const auto rows = [&] {
        Strings all = project.Rows("SELECT * FROM Point ORDER BY 1");
        for (const std::string& row : project.Rows("SELECT * FROM NECoordinate ORDER BY 1")) all.push_back("NE:" + row);
        return all;
    };
    const auto places = [&] {
        Strings all = project.Rows("SELECT PointID, Northing, Easting, Elevation, PointClass FROM Point ORDER BY 1");
        for (const std::string& row : project.Rows("SELECT NECoordinateID, PointID, Northing, Easting, Elevation "
                                                   "FROM NECoordinate ORDER BY 1"))
            all.push_back("NE:" + row);
        return all;
    };
    const Strings before = rows();

    ChangeLog log;
    project.Master().CRUDPublisher().Subscribe(&log, &ChangeLog::Watch);
    const int applied = tCoordTransformDlg::ApplyTransformation(Plane(0, 0, -3, 4, 0, 1), false, true);
    project.Master().CRUDPublisher().Unsubscribe(&log, &ChangeLog::Watch);
    ASSERT_EQ(applied, 1);
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM Point WHERE PointClass = 3 AND abs(Easting - (8997 - (Northing - 7004))) "
                           "< 1e-6 AND Northing >= 7004"),
              Strings{"300"});
    // One coordinate row a point, in the selection's order.
    std::vector<long> reversed(ids.rbegin(), ids.rend());
    Strings expected;
    for (long id : reversed) expected.push_back(std::to_string(id));
    EXPECT_EQ(project.Rows("SELECT PointID FROM NECoordinate ORDER BY NECoordinateID"), expected);
    std::vector<long> edited = log.Of(eAfterEdit, ttPoint);
    edited.erase(std::unique(edited.begin(), edited.end()), edited.end());
    EXPECT_EQ(edited, reversed);
    const Strings after = places();

    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(undo->CanUndo());
    ASSERT_TRUE(undo->CanRedo());
    undo->Redo();
    EXPECT_EQ(places(), after);
}

TEST_F(AdjustmentToolsTest, TextsOfEveryLengthStayAsStoredThroughTurnsOfLongAndShortOnes)
{
    // 600 points, read and written in turns of 256: the first turn's texts long (up to 255 bytes),
    // the second's short, the third's long again, so that each point's new row is made where a
    // row of other texts was made before it. Every text stays as stored; Undo gives every row
    // back, Redo the moved rows.
    std::vector<std::pair<tTableType, long>> selected;
    for (int i = 0; i < 600; ++i) {
        const bool isLong = (i / 256) % 2 == 0;
        const std::string n = std::to_string(i);
        const std::string name = isLong ? std::string(200 - n.size(), 'N') + n : "s" + n;
        const long id = Point(name.c_str(), 3000 + i, 4000 - i, 2);
        const std::string description = isLong ? std::string(255, static_cast<char>('a' + i % 26)) : "d" + n;
        const std::string code = isLong ? "CODE " + std::string(120, 'c') + n : (i % 3 ? "K" : "");
        project.Execute("UPDATE Point SET Description = '" + description + "', FeatureCode = " +
                        (code.empty() ? std::string("NULL") : "'" + code + "'") + " WHERE PointID = " + std::to_string(id));
        selected.push_back({ttPoint, id});
    }
    Select(selected);
    tUndoManager* undo = project.Master().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    undo->Clear();
    const std::string texts = "SELECT PointID, Name, Description, FeatureCode, typeof(FeatureCode) FROM Point ORDER BY 1";
    const Strings textsBefore = project.Rows(texts);
    const Strings before = project.Rows("SELECT * FROM Point ORDER BY 1");
    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 2, -1, 0, 1), false, true), 1);
    EXPECT_EQ(project.Rows(texts), textsBefore);
    EXPECT_EQ(project.Rows("SELECT COUNT(*) FROM Point WHERE abs(Easting - (4002 - (Northing + 1 - 3000))) < 1e-6"),
              Strings{"600"});
    const std::string places = "SELECT PointID, Northing, Easting, Elevation, PointClass FROM Point ORDER BY 1";
    const Strings after = project.Rows(places);
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(project.Rows("SELECT * FROM Point ORDER BY 1"), before);
    ASSERT_TRUE(undo->CanRedo());
    undo->Redo();
    EXPECT_EQ(project.Rows(texts), textsBefore);
    EXPECT_EQ(project.Rows(places), after);
}

TEST_F(AdjustmentToolsTest, AProjectStoringASouthWestGridAndHeightsInFeetMovesInMetresAndUndoesToTheStoredBytes)
{
    // The database keeps grid coordinates in the axes of a zone that increases south and west
    // (stored negated), heights in US survey feet, latitudes and longitudes in degrees. 300
    // points, more than a turn of points read together and several statements of new rows: the
    // run moves each by 10 m east and 4 m south as the plain grid has it, stores the point and its
    // new coordinate row in the zone's axes with their heights in feet; Undo gives back every row
    // as it was stored, Redo the moved rows.
    tDBSettings* db = tDBSettings::Instance();
    struct Restore {
        tDBSettings* db;
        int coordinates, heights;
        ~Restore()
        {
            db->coordinateUnits = coordinates;
            db->heightUnits = heights;
        }
    } restore{db, db->coordinateUnits, db->heightUnits};
    tTolvarGeoParameters p = server_test::OtherSystemParameters();
    p.ZoneName("South west");
    tTolvarAziParameters azi = p.AziParameters();
    azi.IncreasesSouth(1);
    azi.IncreasesWest(1);
    azi.SouthAzimuth(1);
    p.AziParameters(azi);
    tTolvarWorldTransformer southWest;
    ASSERT_EQ(southWest.Create(p), 1);
    tUndoManager* undo = project.Master().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    undo->BeginAction(ActionUndoable);
    project.Master().SetProjection(&southWest, 777, true);
    undo->EndAction();
    ASSERT_EQ(project.Master().Projection(-1)->AziParameters().IncreasesSouth(), 1);
    db->coordinateUnits = 0;
    db->heightUnits = luUSSurveyFeet;
    const double foot = 1200.0 / 3937.0;

    std::vector<std::pair<tTableType, long>> selected;
    std::vector<std::pair<double, double>> metres;
    for (int i = 0; i < 300; ++i) {
        const double north = 5500000.0 + 3.25 * i, east = 500000.0 - 2.5 * i;
        metres.emplace_back(north, east);
        char sql[512];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Northing, Easting, Elevation, Latitude, Longitude, HorizontalQuality, "
                      "ElevationQuality, EllipsoidHeightQuality, PointClass) VALUES ('F%d', %.17g, %.17g, %.17g, "
                      "%.17g, %.17g, 4, 4, 4, 3)",
                      i, -north, -east, (12.5 + 0.125 * i) / foot, 49.6 + 1e-5 * i, 15.0 - 1e-5 * i);
        selected.push_back({ttPoint, project.Execute(sql)});
    }
    Select(selected);
    undo->Clear();
    // Every column of every row; with `rounded` the latitudes and longitudes to 1e-10 degrees.
    const auto rows = [&](bool rounded = false) {
        Strings all = project.Rows(rounded ? "SELECT PointID, Name, Description, FeatureCode, round(Latitude, 10), "
                                             "round(Longitude, 10), Northing, Easting, Elevation, EllipsoidHeight, "
                                             "HorizontalQuality, ElevationQuality, EllipsoidHeightQuality, PointStyleID, "
                                             "LayerID, SourceReferenceID, GeoidDerived, NetworkFlowOut, FlowOut2, FlowOut3, "
                                             "fHorizontalFixed, VerticalFixed, PointClass FROM Point ORDER BY 1"
                                           : "SELECT * FROM Point ORDER BY 1");
        for (const std::string& row : project.Rows("SELECT * FROM NECoordinate ORDER BY 1")) all.push_back("NE:" + row);
        return all;
    };
    const Strings before = rows();

    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, -4, 0, 1), false, true), 1);
    for (size_t i = 0; i < selected.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string id = std::to_string(selected[i].second);
        const double north = metres[i].first - 4, east = metres[i].second + 10, elevation = (12.5 + 0.125 * i) / foot;
        EXPECT_NEAR(Value("SELECT Northing FROM Point WHERE PointID = " + id), -north, 1e-6);
        EXPECT_NEAR(Value("SELECT Easting FROM Point WHERE PointID = " + id), -east, 1e-6);
        EXPECT_NEAR(Value("SELECT Elevation FROM Point WHERE PointID = " + id), elevation, 1e-5);
        const std::string coordinate = " FROM NECoordinate WHERE PointID = " + id;
        EXPECT_NEAR(Value("SELECT Northing" + coordinate), -north, 1e-6);
        EXPECT_NEAR(Value("SELECT Easting" + coordinate), -east, 1e-6);
        EXPECT_NEAR(Value("SELECT Elevation" + coordinate), elevation, 1e-5);
    }
    // The latitudes and longitudes are those of the moved positions, stored in degrees.
    tTolvarWorldCoord moved(&southWest);
    moved.AsNEE(tNEE(metres[7].first - 4, metres[7].second + 10, 12.5 + 0.125 * 7), kNullDouble);
    const tLLH local = moved.AsLocalLLH();
    const std::string seventh = " FROM Point WHERE PointID = " + std::to_string(selected[7].second);
    EXPECT_NEAR(Value("SELECT Latitude" + seventh), local.Latitude() * 180 / M_PI, 1e-9);
    EXPECT_NEAR(Value("SELECT Longitude" + seventh), local.Longitude() * 180 / M_PI, 1e-9);
    const Strings after = rows(), afterRounded = rows(true);

    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(rows(), before);
    ASSERT_TRUE(undo->CanRedo());
    undo->Redo();
    // The redone rows' latitudes and longitudes come back through a record set's degrees and
    // radians: to their last bits only.
    EXPECT_EQ(rows(true), afterRounded);
    undo->Undo();
    EXPECT_EQ(rows(), before);
}

TEST_F(AdjustmentToolsTest, WithASecondarySystemInUseAnIdentityLeavesTheStoredPositions)
{
    // The record sets give the points converted into the secondary system: what the run writes
    // back must still be the project's own coordinates.
    const long id = Point("Z", 5500000, 500000, 10);
    struct Restore {
        KodrinMasterClient& master;
        ~Restore() { master.ClearSecondaryTransformer(); }
    } restore{project.Master()};
    tTolvarWorldTransformer other;
    ASSERT_EQ(other.Create(server_test::OtherSystemParameters()), 1);
    auto* secondary = new tSecondaryTransformer(&other, 0);
    ASSERT_TRUE(secondary->Converts());
    project.Master().SetPendingSecondaryTransformer(secondary);
    project.Master().EnableSecondaryTransformer(1);
    Select({{ttPoint, id}});
    for (bool selectionOnly : {true, false}) {
        ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 0, 0, 0, 1), false, selectionOnly), 1);
        const std::string where = " WHERE PointID = " + std::to_string(id);
        EXPECT_NEAR(Value("SELECT Northing FROM Point" + where), 5500000, 1e-3) << selectionOnly;
        EXPECT_NEAR(Value("SELECT Easting FROM Point" + where), 500000, 1e-3) << selectionOnly;
        EXPECT_NEAR(Value("SELECT Northing FROM NECoordinate" + where + " ORDER BY NECoordinateID DESC LIMIT 1"),
                    5500000, 1e-3)
            << selectionOnly;
    }
    // A shift of 10 m east moves the point 10 m east as the secondary system shows it.
    const auto shown = [&] {
        const std::string where = " WHERE PointID = " + std::to_string(id);
        tNEEH position;
        position.Northing(Value("SELECT Northing FROM Point" + where));
        position.Easting(Value("SELECT Easting FROM Point" + where));
        EXPECT_EQ(tPointConverter(&other, nullptr, 0).ConvertNEEH(position), 1);
        return position;
    };
    const tNEEH before = shown();
    ASSERT_EQ(tCoordTransformDlg::ApplyTransformation(Plane(0, 0, 10, 0, 0, 1), false, true), 1);
    const tNEEH after = shown();
    EXPECT_NEAR(after.Easting() - before.Easting(), 10, 1e-3);
    EXPECT_NEAR(after.Northing() - before.Northing(), 0, 1e-3);
}

TEST_F(AdjustmentToolsTest, WithASecondarySystemInUseAHeightAdjustmentKeepsTheStoredPositions)
{
    // The point set gives the points converted into the secondary system; the elevation changes,
    // the project's own northing and easting stay.
    const long id = Point("Z", 5500000, 500000, 10);
    struct Restore {
        KodrinMasterClient& master;
        ~Restore() { master.ClearSecondaryTransformer(); }
    } restore{project.Master()};
    tTolvarWorldTransformer other;
    ASSERT_EQ(other.Create(server_test::OtherSystemParameters()), 1);
    auto* secondary = new tSecondaryTransformer(&other, 0);
    ASSERT_TRUE(secondary->Converts());
    project.Master().SetPendingSecondaryTransformer(secondary);
    project.Master().EnableSecondaryTransformer(1);
    Select({{ttPoint, id}});
    const std::string where = " WHERE PointID = " + std::to_string(id);
    double expected = 10;
    for (bool selectionOnly : {true, false}) {
        SCOPED_TRACE(selectionOnly);
        auto parameters = Heights(1.5);
        ASSERT_EQ(tHeightAdjustDlg::ApplyHeightAdjustment(parameters, false, selectionOnly), 1);
        expected += 1.5;
        EXPECT_NEAR(Value("SELECT Northing FROM Point" + where), 5500000, 1e-3);
        EXPECT_NEAR(Value("SELECT Easting FROM Point" + where), 500000, 1e-3);
        EXPECT_NEAR(Value("SELECT Elevation FROM Point" + where), expected, 1e-6);
        const std::string last = where + " ORDER BY NECoordinateID DESC LIMIT 1";
        EXPECT_NEAR(Value("SELECT Northing FROM NECoordinate" + last), 5500000, 1e-3);
        EXPECT_NEAR(Value("SELECT Easting FROM NECoordinate" + last), 500000, 1e-3);
    }
    // The plane is evaluated where the secondary system shows the point: with its origin there,
    // steep slopes add nothing to the height at the origin.
    tNEEH shown;
    shown.Northing(5500000);
    shown.Easting(500000);
    ASSERT_EQ(tPointConverter(&other, nullptr, 0).ConvertNEEH(shown), 1);
    ASSERT_GT(std::fabs(shown.Northing() - 5500000) + std::fabs(shown.Easting() - 500000), 1.0) << "the systems differ";
    auto plane = Heights(0.25, shown.Northing(), shown.Easting(), 0.01, -0.02);
    ASSERT_EQ(tHeightAdjustDlg::ApplyHeightAdjustment(plane, false, true), 1);
    EXPECT_NEAR(Value("SELECT Elevation FROM Point" + where), expected + 0.25, 1e-6);
    EXPECT_NEAR(Value("SELECT Easting FROM Point" + where), 500000, 1e-3);
}

TEST_F(AdjustmentToolsTest, HeightQualityRulesAndReports)
{
    const long a = Point("A", 10, 10, 1);
    project.Execute("UPDATE Point SET HorizontalQuality = 0 WHERE PointID = " + std::to_string(a));
    // Horizontal quality 0 does not stop the run.
    auto constant = Heights(2);
    ASSERT_EQ(tHeightAdjustDlg::ApplyHeightAdjustment(constant, true, false), 1);
    EXPECT_EQ(Value("SELECT Elevation FROM Point"), 3);
    ASSERT_EQ(g_shown.size(), 1u);
    std::string html = ReadFile(g_shown[0]);
    EXPECT_NE(html.find("data-section=\"ConstTableRow\""), std::string::npos);
    EXPECT_EQ(html.find("data-section=\"HeightAdjustParameters\""), std::string::npos);
    EXPECT_EQ(Shell("xmllint --html --noout '" + g_shown[0] + "' 2>&1"), "");

    // The plane report carries the parameter section with "?" for no origin point.
    auto plane = Heights(0.5, 0, 0, 1e-6, 2e-6);
    ASSERT_EQ(tHeightAdjustDlg::ApplyHeightAdjustment(plane, true, false), 1);
    ASSERT_EQ(g_shown.size(), 2u);
    html = ReadFile(g_shown[1]);
    EXPECT_NE(html.find("data-section=\"HeightAdjustParameters\""), std::string::npos);
    EXPECT_NE(html.find("<td>?</td>"), std::string::npos);
    EXPECT_NE(html.find("data-section=\"ParmsTableRow\""), std::string::npos);
    EXPECT_EQ(Shell("xmllint --html --noout '" + g_shown[1] + "' 2>&1"), "");

    // Elevation quality 1 stops it and undoes everything.
    Point("CTRL", 20, 20, 5);
    project.Execute("UPDATE Point SET ElevationQuality = 1 WHERE Name = 'CTRL'");
    const Strings before = Snapshot();
    EXPECT_EQ(tHeightAdjustDlg::ApplyHeightAdjustment(constant, true, false), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(prompter_.LastText(), LoadStr(2111));
    EXPECT_EQ(g_shown.size(), 2u);
}

TEST_F(AdjustmentToolsTest, ParameterSectionNamesTheOriginAndFollowsTheMode)
{
    const long origin = Point("BASE", 10, 20, 0);
    auto p = Plane(20, 10, 1.5, -2.5, 0, 1.25);
    p.HeightOriginNorthing(10);
    p.HeightOriginEasting(20);
    p.HeightHeightAboveOrigin(0.125);
    p.HeightUnitSlopeNorth(12e-6);
    p.HeightUnitSlopeEast(-3e-6);
    const struct {
        int mode;
        long origin;
        const char *section, *absent, *origins, *value;
    } cases[] = {
        {1, origin, "CoordTransParameters", "HeightAdjustParameters", "BASE", "1.25"},
        {0, origin, "HeightAdjustParameters", "CoordTransParameters", "BASE", "12"},
        {0, 0, "HeightAdjustParameters", "CoordTransParameters", "?", "-3"},
        {7, origin, nullptr, "Parameters\"", "", ""},
    };
    for (const auto& c : cases) {
        tReporterHTML reporter;
        ASSERT_TRUE(reporter.InitReport(tReporterBase::PrependTemplateDir("Height_Adj.html"), "section", 12, 1, 0,
                                        "report header", 0, nullptr, tString()));
        WriteAdjustmentParameterSection(&reporter, c.mode, c.origin, &p);
        const std::string body = reporter.Body();
        if (c.section) {
            EXPECT_NE(body.find(std::string("data-section=\"") + c.section + "\""), std::string::npos) << c.mode;
            EXPECT_NE(body.find(std::string("<td>") + c.origins + "</td>"), std::string::npos) << body;
            EXPECT_NE(body.find(c.value), std::string::npos) << body;
        }
        EXPECT_EQ(body.find(c.absent), std::string::npos) << c.mode;
    }
}

TEST_F(AdjustmentToolsTest, ClosingTheSurveySubsystemForgetsBothPairLists)
{
    tSurveySeams::Current().clearCoordTransformPointList = nullptr;
    tSurveySeams::Current().clearHeightAdjustPointList = nullptr;
    InstallAdjustmentSurveySeams();
    tCoordTransformDlg::PointPairs().resize(2);
    tHeightAdjustDlg::PointPairs().resize(3);
    tSurveySeams::Current().clearCoordTransformPointList();
    EXPECT_TRUE(tCoordTransformDlg::PointPairs().empty());
    EXPECT_EQ(tHeightAdjustDlg::PointPairs().size(), 3u);
    tSurveySeams::Current().clearHeightAdjustPointList();
    EXPECT_TRUE(tHeightAdjustDlg::PointPairs().empty());
}

}  // namespace adjustment_tools_test
