// Map interface files imported into a project made from the template database: the rows read
// back with sqlite3, the selection set, the report, and the framework's import run.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tLayerNameLib.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableRS.h"
#include "platform/ado/Ado.h"
#include "survey/imports/mapfile/tSDRMapDatFileImportFilter.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/imports/tests/MapTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mapimport_test {

using maptest::K;
using maptest::Point;

constexpr double kPi = 3.14159265358979323846;

// A progress window whose Cancel is pressed after a number of records.
class CancellingProgress : public tFileImportProgress {
public:
    explicit CancellingProgress(int records) : left_(records) {}
    int Progress(std::int64_t) override
    {
        // With records = 3 the first two calls answer 1; the third brings left_ to 0, sets
        // cancelled_ and answers 0, as does each later call. A count of 0 cancels at the first
        // call, and a negative one does not cancel at all.
        if (left_ > 0) --left_;
        if (left_ == 0) cancelled_ = true;
        return cancelled_ ? 0 : 1;
    }
    int CancelPressed() override { return cancelled_ ? 1 : 0; }

private:
    int left_;
    bool cancelled_ = false;
};

// Gives each test its own project, folder, filter, report and selection set. Import runs map text
// through the filter, and Sql, Count and Num then look at the rows it left in the project. The
// filter, report and set live as long as the test, and Import does not empty them, so a test that
// checks them case by case has to clear them itself.
class MapImport : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the desktop opens on its project. The projection
        // modifier is static state shared by the tests, so it is reset here and again in TearDown,
        // lest one test's projection reach the next.
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tProjectionModifier::Reset();
        ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    }
    void TearDown() override
    {
        // The desktop is closed and its client dropped before the base class tears down the
        // project that the desktop was opened on.
        tDesktop::Close();
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        WriterTest::TearDown();
    }
    std::string File(const std::string& content, const std::string& name = "map.dat")
    {
        return dir_.write(name, content);
    }
    // Writes the text to map.dat and answers what the filter answers: 0 for a finished import, 1
    // for a cancelled one, 2 for a file that is no map. Records that are skipped or refused do not
    // change the 0; they show up in the report.
    int Import(const std::string& content, tFileImportProgress* progress = nullptr)
    {
        tString path(File(content).c_str());
        tFileImportProgress plain;
        tFileImportFilterOptions options;
        return filter_.ImportFile(0, path, 0, options, progress ? progress : &plain, &reporter_, &set_);
    }
    // The brackets allow table names with a blank, such as Line Style. stoi stops at the line feed
    // that Sql puts behind a row.
    int Count(const char* table) { return std::stoi(Sql(std::string("SELECT count(*) FROM [") + table + "];")); }
    // Each report line with its line number, in one string for the failure output of the checks.
    std::string Messages() const
    {
        std::string all;
        for (const auto& l : reporter_.Lines()) all += l.text + " @" + std::to_string(l.line) + "\n";
        return all;
    }
    int InSet(int tableType) const
    {
        int n = 0;
        for (int i = 0; i < set_.GetSize(); ++i)
            if (static_cast<int>(set_.GetAt(i).TableType()) == tableType) ++n;
        return n;
    }
    // stod throws on text without a number, so a missing row or a NULL ends the test instead of
    // passing for 0.
    double Num(const std::string& sql) { return std::stod(Sql(sql)); }

    suite_testing::TempDir dir_;
    tSDRMapDatFileImportFilter filter_;
    tImportReporter reporter_;
    tSelectionSet set_;
};

TEST_F(MapImport, PointsLinesAndTextsGoIntoTheProjectAndTheSelection)
{
    const std::string map = maptest::Header() + K("UNITS", "Metres") + Point("1", 100, 200, 10, "TREE", "Oak") +
                            Point("2", 110, 200, 11) + K("LINEREC") + K("FROM - TO", "1, 2") + K("LAYER", "Fences") +
                            K("END") + K("TEXTREC") + K("COORDS (X,Y)", "105,201") + K("TEXT", "North") +
                            K("TEXT CONT", "fence") + K("TEXT CONT", "line") + K("ROTATION", "0") + K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    // The second point gives no code or description: it keeps the first one's.
    EXPECT_EQ(Sql("SELECT Name, round(Easting, 6), round(Northing, 6), Elevation, FeatureCode, Description FROM Point "
                  "ORDER BY Name;"),
              "1|100.0|200.0|10.0|TREE|Oak\n2|110.0|200.0|11.0|TREE|Oak\n");
    EXPECT_EQ(Sql("SELECT s.Name, e.Name, l.Name FROM Line JOIN Point s ON s.PointID = Line.StartPointID JOIN Point e "
                  "ON e.PointID = Line.EndPointID JOIN Layer l ON l.LayerID = Line.LayerID;"),
              "1|2|Fences\n");
    // The first two bars belong to the text itself, where the TEXT CONT lines were joined to the
    // TEXT line; the last two are the column separators of Sql.
    EXPECT_EQ(Sql("SELECT TextExpression, round(Easting, 6), round(Northing, 6) FROM Text;"), "North|fence|line|105.0|201.0\n");
    EXPECT_EQ(InSet(27), 2);
    EXPECT_EQ(InSet(25), 1);
    EXPECT_EQ(InSet(36), 1);
    EXPECT_TRUE(reporter_.Lines().empty()) << Messages();
}

// A file as the CAD library's map interface export writes it (CR LF lines, the code page's degree
// sign, a coordinate system record, style tables, a point of a generated name for an arc's centre)
// comes back with every point, line, curve, arc and text where the plan had them.
TEST_F(MapImport, AFileOfTheMapInterfaceExportComesBackWhole)
{
    // Read as binary so that the CR LF ends stay as they are in the file; text mode on Windows
    // would turn them into plain line feeds.
    std::ifstream in(SUITE_SOURCE_DIR "/survey/imports/tests/data/map_export.dat", std::ios::binary);
    const std::string map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fixture that cannot be opened gives an empty string, and the test stops here with the real
    // cause instead of failing on the import's answer.
    ASSERT_FALSE(map.empty());
    ASSERT_EQ(Import(map), 0) << Messages();
    // The generated name stands for no name.
    EXPECT_EQ(Sql("SELECT Name, round(Easting, 4), round(Northing, 4), IFNULL(round(Elevation, 4), 'none'), FeatureCode "
                  "FROM Point ORDER BY Name;"),
              "|600.0|1000.0|none|\nA|500.0|1000.0|10.0|MH\nB|520.0|1010.0|11.5|KB\nC|540.0|1000.0|12.0|KB\n"
              "D|500.0|990.0|none|\nF|600.0|1000.0|none|\nG|620.0|1000.0|5.0|\nH|600.0|1020.0|7.0|\n");
    EXPECT_EQ(Sql("SELECT s.Name, e.Name, l.Name FROM Line JOIN Point s ON s.PointID = Line.StartPointID JOIN Point e "
                  "ON e.PointID = Line.EndPointID JOIN Layer l ON l.LayerID = Line.LayerID;"),
              "A|B|Roads\n");
    EXPECT_EQ(Sql("SELECT s.Name, e.Name, round(Billow, 6) FROM Curve JOIN Point s ON s.PointID = Curve.StartPointID "
                  "JOIN Point e ON e.PointID = Curve.EndPointID;"),
              "B|C|0.4\n");
    // Both arcs have their centre at 600, 1000, but through two separate points: one is named F,
    // the other has the generated name and so comes back empty. The points are not merged because
    // they share a position.
    EXPECT_EQ(Sql("SELECT s.Name, e.Name, c.Name FROM Arc JOIN Point s ON s.PointID = Arc.StartPointID JOIN Point e "
                  "ON e.PointID = Arc.EndPointID JOIN Point c ON c.PointID = Arc.CentrePointID ORDER BY Arc.rowid;"),
              "G|H|F\nG|H|\n");
    // The export's first arc is flagged the short way round and the second the long way: each
    // direction the file gives brings its flag back.
    EXPECT_EQ(Sql("SELECT fArcFlag FROM Arc ORDER BY rowid;"), "-1\n0\n");
    EXPECT_EQ(Sql("SELECT TextExpression, round(Easting, 4), round(Northing, 4) FROM Text ORDER BY rowid;"),
              "Manhole 12|505.0|1005.0\none|two|three|530.0|995.0\n");
}

// One fixture per case: what the header and the body records turn into.
TEST_F(MapImport, ReaderCases)
{
    struct Case {
        const char* what;
        std::string map;
        const char* points;   // name|easting|northing|elevation|layer, by name
        int lines;
        int warnings;
    } cases[] = {
        {"producer header without a version", "VELDRAN INTERFACE FILE VERSION\n" + Point("A", 1, 2, 3),
         "A|1.0|2.0|3.0|\n", 0, 0},
        {"blanks before the commas of the coordinates",
         maptest::Header() + K("POINTREC") + K("NAME", "A") + K("COORDS (XYZ)", "1 , 2 ,3") + K("END"),
         "A|1.0|2.0|3.0|\n", 0, 0},
        {"blank lines between records are passed over",
         maptest::Header() + Point("A", 1, 2, 3) + "\n  \n" + Point("B", 4, 5, 6), "A|1.0|2.0|3.0|\nB|4.0|5.0|6.0|\n",
         0, 0},
        {"a header keyword after the first record is an unknown record",
         maptest::Header() + Point("A", 1, 2, 3) + K("UNITS", "Feet") + Point("B", 4, 5, 6),
         "A|1.0|2.0|3.0|\n", 0, 1},
        {"an unknown record is skipped to its END, the next one is read",
         maptest::Header() + K("CIRCLEREC") + K("NAME", "Z") + K("END") + Point("B", 4, 5, 6), "B|4.0|5.0|6.0|\n", 0, 1},
        {"a record cut off by the end of the file", maptest::Header() + Point("A", 1, 2, 3) + K("POINTREC") +
                                                        K("NAME", "B") + K("COORDS (XYZ)", "4,5,6"),
         "A|1.0|2.0|3.0|\n", 0, 1},
        {"names with leading zeros", maptest::Header() + Point("0012", 1, 2, 3) + Point("0013", 4, 5, 6) +
                                         K("LINEREC") + K("FROM - TO", "0012, 0013") + K("END"),
         "0012|1.0|2.0|3.0|\n0013|4.0|5.0|6.0|\n", 1, 0},
        {"a point without a layer takes the previous point's",
         maptest::Header() + K("POINTREC") + K("NAME", "A") + K("COORDS (XYZ)", "1,2,3") + K("LAYER", "Walls") +
             K("END") + Point("B", 4, 5, 6),
         "A|1.0|2.0|3.0|Walls\nB|4.0|5.0|6.0|Walls\n", 0, 0},
        {"CR LF lines", "SDRmap INTERFACE FILE VERSION\r\nPOINTREC\r\nNAME            A\r\nCOORDS (XYZ)    1,2,3\r\nEND\r\n",
         "A|1.0|2.0|3.0|\n", 0, 0},
        {"a missing elevation stays missing", maptest::Header() + K("POINTREC") + K("NAME", "A") +
                                                  K("COORDS (XYZ)", "1,2") + K("END"),
         "A|1.0|2.0||\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines go before the points they refer to. The points have to go because an import finds
        // those already in the project and adds no second row, so what one case left could stand
        // in for what the next should write.
        project.Execute("DELETE FROM Line;");
        project.Execute("DELETE FROM NECoordinate;");
        project.Execute("DELETE FROM Point;");
        reporter_ = tImportReporter();
        EXPECT_EQ(Import(c.map), 0) << Messages();
        // The outer join keeps points that have no layer. Layer 0 is left out of the join, so a
        // point on it shows an empty name, and a NULL elevation prints as nothing: "A|1.0|2.0||".
        EXPECT_EQ(Sql("SELECT p.Name, round(p.Easting, 6), round(p.Northing, 6), p.Elevation, ifnull(l.Name, '') FROM "
                      "Point p LEFT JOIN Layer l ON l.LayerID = p.LayerID AND p.LayerID <> 0 ORDER BY p.Name;"),
                  c.points);
        EXPECT_EQ(Count("Line"), c.lines);
        int warnings = 0;
        // Counts warnings alone; the comparison adds 1 for each line of that kind and 0 for the
        // others.
        for (const auto& l : reporter_.Lines()) warnings += l.kind == tImportReporter::WarningLine;
        EXPECT_EQ(warnings, c.warnings) << Messages();
    }
}

TEST_F(MapImport, UnitsOfTheHeader)
{
    // The project keeps metres, so the header's unit decides the factor. 100 international feet
    // become 30.48 m and 100 US survey feet 30.48006 m; the two lie some 0.00006 m apart, far more
    // than the tolerance of 1e-9, so a mixed-up foot is noticed. A file without UNITS is in
    // metres, and UNITS may follow other header records.
    struct Case {
        std::string header;
        tLengthUnits unit;
        double east;
    } cases[] = {
        {"", luMeters, 100.0},
        {K("UNITS", "Metres"), luMeters, 100.0},
        {K("UNITS", "Feet"), luInternationalFeet, 100.0 / 3.28083989501},
        {K("UNITS", "US Feet"), luUSSurveyFeet, 100.0 / 3.28083333333},
        {K("DETAILS", "anything") + K("PROJECTION", "none") + K("UNITS", "Feet"), luInternationalFeet,
         100.0 / 3.28083989501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        project.Execute("DELETE FROM NECoordinate;");
        project.Execute("DELETE FROM Point;");
        ASSERT_EQ(Import(maptest::Header() + c.header + Point("A", 100, 200, 0)), 0) << Messages();
        EXPECT_EQ(filter_.Unit(), c.unit);
        EXPECT_NEAR(Num("SELECT Easting FROM Point;"), c.east, 1e-9);
    }
}

TEST_F(MapImport, LineWorkFindsOnlyEarlierPointsOfTheFileByTheNewestName)
{
    // Names are compared without their leading zeros, so "007" leads to the point at easting 10,
    // which replaced the one at 0 under the name 7. The second line asks for point 9 before the
    // file has given it: that line is dropped with one error, and the import still answers 0.
    const std::string map = maptest::Header() + Point("007", 0, 0, 0) + Point("7", 10, 0, 0) + Point("8", 20, 0, 0) +
                            K("LINEREC") + K("FROM - TO", "007, 8") + K("END") + K("LINEREC") +
                            K("FROM - TO", "8, 9") + K("END") + Point("9", 30, 0, 0);
    ASSERT_EQ(Import(map), 0);
    // "007" and "7" name one point of the file: the one written last.
    EXPECT_EQ(Sql("SELECT s.Name, e.Name FROM Line JOIN Point s ON s.PointID = Line.StartPointID JOIN Point e ON "
                  "e.PointID = Line.EndPointID;"),
              "7|8\n");
    ASSERT_EQ(reporter_.Lines().size(), 1u) << Messages();
    EXPECT_EQ(reporter_.Lines()[0].kind, tImportReporter::ErrorLine);
    EXPECT_NE(reporter_.Lines()[0].text.find("9"), std::string::npos) << Messages();
}

TEST_F(MapImport, ArcsGetTheShortnessFlagOfTheirDirection)
{
    std::string map = maptest::Header() + Point("S", 0, 1, 0) + Point("E", 1, 0, 0) + Point("C", 0, 0, 0);
    // From S, due north of C, to E, due east of it, the clockwise way is a quarter circle and the
    // anticlockwise way three quarters. The short way is stored as -1 and the long way as 0, and
    // "Clock" counts as "Clockwise".
    for (const char* direction : {"Clockwise", "Clock", "Anticlockwise"})
        map += K("ARCREC") + K("FROM - TO", "S,E") + K("CENT/RAD/DIR", std::string("C, 1.0 , ") + direction) + K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    EXPECT_EQ(Sql("SELECT fArcFlag FROM Arc ORDER BY rowid;"), "-1\n-1\n0\n");
    EXPECT_EQ(InSet(15), 3);
}

TEST_F(MapImport, TextRotationIsTheDirectionThePlanDraws)
{
    // Four records give three rows. The third has its TEXT CONT before any TEXT, so "lost" is
    // dropped, and it has no rotation, which stays null instead of becoming 0. The fourth has no
    // TEXT at all and writes nothing.
    const std::string map = maptest::Header() + K("TEXTREC") + K("COORDS (X,Y)", "1,2") + K("TEXT", "A") +
                            K("ROTATION", "0") + K("END") + K("TEXTREC") + K("COORDS (X,Y)", "1,2") +
                            K("TEXT", "B") + K("ROTATION", "1.5707963267948966") + K("END") + K("TEXTREC") +
                            K("TEXT CONT", "lost") + K("TEXT", "C") + K("END") + K("TEXTREC") + K("ROTATION", "1") +
                            K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    // The row holds the direction counter-clockwise from the easting axis, as the plan and the
    // drawing exports read it; the database keeps it as a bearing in degrees (90 along the axis).
    std::vector<double> azimuths;
    tTextRS texts;
    texts.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    for (texts.MoveFirst(); !texts.IsEOF(); texts.MoveNext()) {
        // GetRow has to follow each move, since RowData answers from the row fetched last.
        texts.GetRow();
        azimuths.push_back(texts.RowData().Orientation);
    }
    texts.Close();
    // Stops the test before the indexes below could reach past the end of the vector.
    ASSERT_EQ(azimuths.size(), 3u);
    EXPECT_NEAR(azimuths[0], 0.0, 1e-12);
    EXPECT_NEAR(azimuths[1], kPi / 2, 1e-12);
    EXPECT_TRUE(IsNullDouble(azimuths[2]));
    // The bearing is 90 less the angle in degrees: rotation 0 is stored as 90, and a rotation of
    // half pi as 0.
    EXPECT_EQ(Sql("SELECT TextExpression, round(Orientation, 9) FROM Text ORDER BY rowid;"), "A|90.0\nB|0.0\nC|\n");
}

TEST_F(MapImport, ImportedTwiceTheCoordinatesAreFoundAndTheLineWorkAddedAgain)
{
    const std::string map = maptest::Header() + Point("1", 100, 200, 10) + Point("2", 110, 200, 11) + K("LINEREC") +
                            K("FROM - TO", "1,2") + K("END");
    ASSERT_EQ(Import(map), 0);
    ASSERT_EQ(Import(map), 0);
    // The points of the second import are the first's: no new point and no further coordinate.
    EXPECT_EQ(Count("Point"), 2);
    EXPECT_EQ(Count("NECoordinate"), 0);
    // Line work is not looked up the way points are, so the same record adds a second row between
    // the same two points.
    EXPECT_EQ(Count("Line"), 2);
}

// ---- curves

struct CurveRow {
    std::string from, to;
    // Directions at the start and the end of the curve, in radians counter-clockwise from the
    // easting axis, to be compared with what Azimuth and Mirror give.
    double in, out, billow;
};

// The points pass through the project's grid, which leaves their positions within 1e-9 m.
constexpr double kTol = 1e-8;

// Works out the directions a curve should get apart from the filter: Azimuth gives the direction
// of a chord, Mirror the one at the far end of a curve that is symmetrical about its chord. Curves
// reads back what the import stored.
class MapCurves : public MapImport {
protected:
    std::vector<CurveRow> Curves()
    {
        std::vector<CurveRow> rows;
        tCurveRS curves;
        // Read through the framework's recordset and not by Sql, because the two differ in how
        // they express a direction, as the text rotations show.
        curves.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        for (curves.MoveFirst(); !curves.IsEOF(); curves.MoveNext()) {
            curves.GetRow();
            const tCurveTbl& r = curves.RowData();
            rows.push_back({Name(r.StartPointID), Name(r.EndPointID), r.StartBearing, r.EndBearing, r.Billow});
        }
        curves.Close();
        return rows;
    }
    // The name without the line feed of Sql; a point without a name gives an empty string.
    std::string Name(long id)
    {
        const std::string name = Sql("SELECT Name FROM Point WHERE PointID = " + std::to_string(id) + ";");
        return name.substr(0, name.find('\n'));
    }
    // The extra records in more go in just before END, which is how a test adds a BILLOW.
    static std::string Curve(const char* from, const char* to, const std::string& in, const std::string& out,
                             const std::string& more = std::string())
    {
        return K("CURVEREC") + K("FROM - TO", std::string(from) + "," + to) + K("TANGENT IN", in) +
               K("TANGENT OUT", out) + more + K("END");
    }
    static double Azimuth(double e1, double n1, double e2, double n2)
    {
        // atan2 answers from -pi to pi, and the negative half is moved up by a full turn. From
        // (10,0) to (20,10) gives pi/4; from (20,10) straight down to (20,0) gives -pi/2, so
        // 3pi/2.
        double a = std::atan2(n2 - n1, e2 - e1);
        return a < 0 ? a + 2 * kPi : a;
    }
    static double Mirror(double chord, double a)
    {
        // This is twice the chord's direction less a. With a chord of 0 and a = 0.4636 the result
        // is -0.4636; fmod keeps the sign, so a full turn is added, which makes 5.8195.
        double m = std::fmod((chord - a) * 2 + a, 2 * kPi);
        return m < 0 ? m + 2 * kPi : m;
    }
    // P1 to P4 form a path with chords of 0, pi/4 and 0, and T lies off it as a tangent point.
    // They come ahead of the curves, as a record finds only points given earlier in the file.
    const std::string points_ = maptest::Header() + Point("P1", 0, 0, 0) + Point("P2", 10, 0, 0) +
                                Point("P3", 20, 10, 0) + Point("P4", 40, 10, 0) + Point("T", -10, -10, 0);
};

TEST_F(MapCurves, ALoneCurveWithNormalTangentsIsStraight)
{
    // With no neighbour at either end a normal tangent takes the direction of the chord, here
    // pi/4. The BILLOW record replaces the default.
    ASSERT_EQ(Import(points_ + Curve("P2", "P3", "Normal Tan", "Normal Tan", K("BILLOW", "0.25"))), 0) << Messages();
    const auto rows = Curves();
    ASSERT_EQ(rows.size(), 1u);
    const double chord = Azimuth(10, 0, 20, 10);
    EXPECT_NEAR(rows[0].in, chord, kTol);
    EXPECT_NEAR(rows[0].out, chord, kTol);
    EXPECT_DOUBLE_EQ(rows[0].billow, 0.25);
    EXPECT_EQ(InSet(20), 1);
}

TEST_F(MapCurves, JoinedCurvesShareTheDirectionFromTheFirstStartToTheSecondEnd)
{
    // At P2, where the curves meet, both take the direction from P1 to P3, about 0.4636, and their
    // outer ends mirror it: 5.8195 at P1 and 1.1071 at P3. The first curve can therefore be
    // finished only when the second is known, and the point record between them must not break the
    // join.
    ASSERT_EQ(Import(points_ + Curve("P1", "P2", "Normal Tan", "Normal Tan") + Point("X", 5, 5, 0) +
                     Curve("P2", "P3", "Normal Tan", "Normal Tan")),
              0)
        << Messages();
    const auto rows = Curves();
    ASSERT_EQ(rows.size(), 2u);
    const double junction = Azimuth(0, 0, 20, 10);
    EXPECT_EQ(rows[0].from + rows[0].to, "P1P2");
    EXPECT_NEAR(rows[0].out, junction, kTol);
    EXPECT_NEAR(rows[0].in, Mirror(Azimuth(0, 0, 10, 0), junction), kTol);
    EXPECT_NEAR(rows[1].in, junction, kTol);
    EXPECT_NEAR(rows[1].out, Mirror(Azimuth(10, 0, 20, 10), junction), kTol);
    // Both billows default.
    EXPECT_DOUBLE_EQ(rows[1].billow, 0.3);
}

TEST_F(MapCurves, CurvesThatDoNotJoinTakeTheirOwnTangents)
{
    // P2 and P3 are different points, so nothing is shared. Each curve falls back on its own
    // chord, and both chords run along the easting axis.
    ASSERT_EQ(Import(points_ + Curve("P1", "P2", "Normal Tan", "Normal Tan") + Curve("P3", "P4", "Normal Tan", "Normal Tan")),
              0);
    const auto rows = Curves();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].in, 0.0, kTol);
    EXPECT_NEAR(rows[0].out, 0.0, kTol);
    EXPECT_NEAR(rows[1].in, 0.0, kTol);
    EXPECT_NEAR(rows[1].out, 0.0, kTol);
}

TEST_F(MapCurves, StraightReflectedAndRadialTangents)
{
    const std::string map = points_ + Point("C", 20, 0, 0) +
                            // through the named point T, mirrored at the end: written at once
                            Curve("P1", "P2", "Straight Tan, Tan pt = T", "Reflected Tan") +
                            // through given coordinates, then radial into the arc about C
                            Curve("P2", "P3", "Straight Tan, Tan pt coords (X,Y) = 0, -10", "Radial Tan") +
                            K("ARCREC") + K("FROM - TO", "P3,P4") + K("CENT/RAD/DIR", "C, 10, Clockwise") + K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    const auto rows = Curves();
    ASSERT_EQ(rows.size(), 2u);
    // From T to P1 the direction is pi/4. The chord of the first curve is 0, so the mirrored end
    // is -pi/4, kept as 7pi/4. The second curve starts at the same P2 but leaves this end as it
    // is, because the tangent there is not a normal one.
    const double in1 = Azimuth(-10, -10, 0, 0);
    EXPECT_NEAR(rows[0].in, in1, kTol);
    EXPECT_NEAR(rows[0].out, Mirror(0.0, in1), kTol);
    EXPECT_NEAR(rows[1].in, Azimuth(0, -10, 10, 0), kTol);
    // The centre C belongs to the arc record that follows the curve, so this end depends on a
    // later record. From P3 to C the direction is 3pi/2, and a quarter turn less gives pi, at
    // right angles to the radius.
    EXPECT_NEAR(rows[1].out, Azimuth(20, 10, 20, 0) - kPi / 2, kTol);
}

TEST_F(MapCurves, ACurveToAPointNotInTheFileIsReportedAndLeavesThePendingCurve)
{
    // The middle curve fails on Q and is left out, while the first is still waiting for its
    // neighbour. The third then joins it at P2, so its end takes the direction from P1 to P3, as
    // if the bad record had not been there.
    ASSERT_EQ(Import(points_ + Curve("P1", "P2", "Normal Tan", "Normal Tan") + Curve("P2", "Q", "Normal Tan", "Normal Tan") +
                     Curve("P2", "P3", "Normal Tan", "Normal Tan")),
              0);
    const auto rows = Curves();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].out, Azimuth(0, 0, 20, 10), kTol);
    ASSERT_EQ(reporter_.Lines().size(), 1u);
    EXPECT_NE(reporter_.Lines()[0].text.find("Q"), std::string::npos) << Messages();
}

// ---- styles

TEST_F(MapImport, EqualDefinitionsShareOneStyleAndUnknownLineTypesTakeLayerZeros)
{
    // The template has line styles of its own, so the test counts from what is there and not from
    // zero.
    const int before = Count("Line Style");
    // Read from the layer with the smallest number, so that the test does not depend on which line
    // type the template gives it. The value ends in a line feed, which the expected text below
    // cuts off.
    const std::string defaultLinetype = Sql("SELECT s.LineType FROM Layer l JOIN [Line Style] s ON s.LineStyleID = "
                                            "l.LineStyleID WHERE l.LayerID = (SELECT min(LayerID) FROM Layer);");
    // Type 2 is in the table under a name the project knows. Type 3 is in the table, but its name
    // is unknown; type 9 is not in the table at all. Both end in the same replacement and, with
    // equal sizes, in the same style.
    const std::string map = maptest::Header() + K("LINETYPE TABLE") + K("LINETYPE NAME", "2, Dashed") +
                            K("LINETYPE NAME", "3, Wiggly") + K("END") + Point("1", 0, 0, 0) + Point("2", 1, 0, 0) +
                            K("LINEREC") + K("FROM - TO", "1,2") + K("LINETYPE", "2, 1.0, Ground, 0.5, Ground, 3") +
                            K("END") + K("LINEREC") + K("FROM - TO", "2,1") + K("END") + K("LINEREC") +
                            K("FROM - TO", "1,2") + K("LINETYPE", "3, 1.0, Ground, 0.5, Ground, 3") + K("END") +
                            K("LINEREC") + K("FROM - TO", "1,2") + K("LINETYPE", "9, 1.0, Ground, 0.5, Ground, 3") +
                            K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    // The second line keeps the first one's style; the unknown types 3 and 9 make one style of
    // layer 0's line type.
    EXPECT_EQ(Count("Line Style"), before + 2);
    EXPECT_EQ(Sql("SELECT s.LineType, s.LineLength, s.LineWidth, s.DimensionSpace FROM Line JOIN [Line Style] s ON "
                  "s.LineStyleID = Line.LineStyleID ORDER BY Line.rowid;"),
              "Dashed|1.0|0.5|2\nDashed|1.0|0.5|2\n" + std::string(defaultLinetype.substr(0, defaultLinetype.size() - 1)) +
                  "|1.0|0.5|2\n" + defaultLinetype.substr(0, defaultLinetype.size() - 1) + "|1.0|0.5|2\n");
    // A second import in the same project finds the styles it made.
    ASSERT_EQ(Import(map), 0);
    EXPECT_EQ(Count("Line Style"), before + 2);
}

TEST_F(MapImport, PaperSizesDrawAtTheSizeTheFileMeans)
{
    struct Case {
        const char* units;
        const char* def;
        double diameter;
        int space;
    } cases[] = {
        {"Metres", "1, 2.0, Paper, 1, 0", 2.0, 1},  // millimetres
        {"Feet", "1, 2.0, Paper, 1, 0", 50.8, 1},   // inches, kept in millimetres
        {"Feet", "1, 2.0, Ground, 1, 0", 0.6096, 2}, // feet, kept in metres
        {"US Feet", "1, 2.0, Ground, 1, 0", 0.6096, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + c.def);
        // Leaves one point for each case, so that the joins below answer a single row.
        project.Execute("DELETE FROM Point;");
        ASSERT_EQ(Import(maptest::Header() + K("UNITS", c.units) + K("POINTREC") + K("NAME", "A") +
                         K("COORDS (XYZ)", "1,2,3") + K("SYMBOL", c.def) + K("END")),
                  0);
        // 2 inches are 2 * 25.4 = 50.8 mm, and 2 feet are 2 * 0.3048 = 0.6096 m. US Feet give the
        // same ground size: with the survey foot it would be 0.6096012, outside the tolerance.
        // Sizes of styles thus use the international foot even where the coordinates use the
        // survey foot.
        EXPECT_NEAR(Num("SELECT s.SymbolDiameter FROM Point p JOIN [Point Style] s ON s.PointStyleID = p.PointStyleID;"),
                    c.diameter, 1e-9);
        EXPECT_EQ(std::stoi(Sql("SELECT s.DimensionSpace FROM Point p JOIN [Point Style] s ON s.PointStyleID = "
                                "p.PointStyleID;")),
                  c.space);
    }
}

TEST_F(MapImport, TextStylesAnchorsAndTheNameCounter)
{
    // A style already named as the first new one would be: the counter moves on.
    tTextStyle taken;
    // The name pattern holds its counter at %1. The style has to be in the library before the
    // import, which then finds the name with 1 taken and uses 2.
    taken.SetName(tString(LoadStr(1176)).Replace("%1", "1").str());
    taken.font = "Other";
    ASSERT_TRUE(tDesktop::TheTextStyleLib()->Store(taken));
    const std::string map = maptest::Header() + K("UNITS", "US Feet") + K("TEXTREC") + K("COORDS (X,Y)", "1,2") +
                            K("TEXT", "A") + K("PARAMETERS", "10.0, Ground, 1, 2, 5") + K("END") + K("TEXTREC") +
                            K("COORDS (X,Y)", "1,2") + K("TEXT", "B") + K("PARAMETERS", "   ") + K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    // Only the first text has a style to join. Its anchor is the fifth parameter, and its height
    // is 10 * 0.3048 = 3.048.
    EXPECT_EQ(Sql("SELECT t.AnchorType, s.Name, round(s.TextHeight, 9) FROM Text t JOIN [Text Style] s ON "
                  "s.TextStyleID = t.TextStyleID;"),
              "5|" + tString(LoadStr(1176)).Replace("%1", "2").str() + "|3.048\n");
    // Blank PARAMETERS mean no style and anchor 0. The text does not take over the style of the
    // one before it, as a line without a LINETYPE does.
    EXPECT_EQ(Sql("SELECT AnchorType, TextStyleID FROM Text WHERE TextExpression = 'B';"), "0|0\n");
}

TEST_F(MapImport, ArcsAndCurvesReadTheirLineTypeFromColumnNine)
{
    // The value starts in column 11: an arc reads it whole, a line from column 17 loses the
    // characters before that column.
    const std::string early = "LINETYPE  2, 1.0, Ground, 0.5, Ground, 3\n";
    const std::string map = maptest::Header() + K("LINETYPE TABLE") + K("LINETYPE NAME", "2, Dashed") + K("END") +
                            Point("S", 0, 1, 0) + Point("E", 1, 0, 0) + Point("C", 0, 0, 0) + K("ARCREC") +
                            K("FROM - TO", "S,E") + K("CENT/RAD/DIR", "C, 1.0, Clockwise") + early + K("END") +
                            K("LINEREC") + K("FROM - TO", "S,E") + early + K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    EXPECT_EQ(Sql("SELECT s.LineType, s.LineLength FROM Arc JOIN [Line Style] s ON s.LineStyleID = Arc.LineStyleID;"),
              "Dashed|1.0\n");
    // From column 17 the line sees ", Ground, 0.5, Ground, 3". The first field is empty, so
    // neither the type nor the length is read: the line type is not Dashed and the length stays
    // null.
    EXPECT_EQ(Sql("SELECT ifnull(s.LineType, '') <> 'Dashed', ifnull(s.LineLength, 'null') FROM Line JOIN [Line Style] s "
                  "ON s.LineStyleID = Line.LineStyleID;"),
              "1|null\n");
}

// ---- the import as the framework runs it

TEST_F(MapImport, FilesThatAreNotMapsAnswerTwoAndWriteNothing)
{
    // Nothing at all, another kind of file, and the right header in the wrong case: the header is
    // matched with case, so each of them is refused.
    for (const std::string& content : {std::string(), std::string("00NMJOB1\n"), std::string("sdrmap INTERFACE FILE VERSION\n")}) {
        const std::string path = File(content);
        EXPECT_EQ(filter_.RecognizeFile(tString(path.c_str())), 0);
        EXPECT_EQ(Import(content), 2);
    }
    // A file that does not exist gets the same answers as one that is no map.
    tString missing((dir_.path() + "/none.dat").c_str());
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    EXPECT_EQ(filter_.RecognizeFile(missing), 0);
    EXPECT_EQ(filter_.ImportFile(0, missing, 0, options, &progress, &reporter_, &set_), 2);
    EXPECT_EQ(Count("Point"), 0);
    EXPECT_EQ(set_.GetSize(), 0);
    // A header with its units and nothing more is a map without records.
    EXPECT_EQ(Import(maptest::Header() + K("UNITS", "Feet")), 0);
    // A header cut off in the middle of its UNITS record, with neither value nor line feed, is
    // still a map.
    EXPECT_EQ(Import(maptest::Header() + "UNITS"), 0);
}

TEST_F(MapImport, CancelKeepsWhatWasWrittenBeforeIt)
{
    const std::string map = maptest::Header() + Point("1", 0, 0, 0) + Point("2", 1, 0, 0) + K("LINEREC") +
                            K("FROM - TO", "1,2") + K("END") + Point("3", 2, 0, 0) + Point("4", 3, 0, 0);
    // The third record is the line, so both points and the line are kept, and points 3 and 4 are
    // not imported. The header does not count as a record.
    CancellingProgress progress(3);
    EXPECT_EQ(Import(map, &progress), 1);
    EXPECT_EQ(Count("Point"), 2);
    EXPECT_EQ(Count("Line"), 1);
    EXPECT_EQ(InSet(27), 2);
    EXPECT_EQ(InSet(25), 1);
}

TEST_F(MapImport, TheSurveyLibraryListsTheFilterAndTheImportRunDrivesIt)
{
    // The filter's place in the list is empty until the seams are installed, so this comes before
    // the first look at importRow.
    InstallMapImportSeams();
    ASSERT_TRUE(tSurveySeams::Current().importRow[16]);
    // made owns the filter, and the plain pointer below is good only as long as made lives. The
    // cast gives null if the row builds another kind of filter.
    const std::unique_ptr<tFileFilter> made = tSurveySeams::Current().importRow[16]();
    auto* filter = dynamic_cast<tSDRMapDatFileImportFilter*>(made.get());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->FilterName(0), LoadStr(1172));
    EXPECT_EQ(static_cast<int>(filter->GetSourceType()), 5);
    EXPECT_TRUE(filter->ShortFileTypeName().IsEmpty());
    const std::string path = File(maptest::Header() + Point("1", 0, 0, 0) + Point("2", 1, 0, 0) + K("LINEREC") +
                                  K("FROM - TO", "1,2") + K("END"));
    tFileImportProgress progress;
    // The framework's run answers 1 for success, where the filter's own ImportFile answers 0.
    EXPECT_EQ(tFileImportDlg::ProcessFiles(*filter, 0, {path}, &progress, &reporter_, 0, nullptr, &set_), 1)
        << Messages();
    EXPECT_EQ(Count("Point"), 2);
    EXPECT_EQ(Count("Line"), 1);
    // The list is shared by the whole program, so the row is emptied again for the tests that
    // follow.
    tSurveySeams::Current().importRow[16] = nullptr;
}

// One fixture per record kind, kept for the map export as its partner.
TEST_F(MapImport, FixturesOfEachRecordKind)
{
    struct Case {
        const char* file;
        // Rows expected in each table; styles is a lower bound for point, line and text styles
        // taken together.
        int points, lines, arcs, curves, texts, styles;
    } cases[] = {
        {"points.dat", 4, 0, 0, 0, 0, 2},  {"lines.dat", 4, 2, 0, 0, 0, 3}, {"arcs.dat", 4, 0, 1, 0, 0, 3},
        {"curves.dat", 4, 0, 0, 2, 0, 2},  {"texts.dat", 0, 0, 0, 0, 1, 1}, {"projection.dat", 1, 0, 0, 0, 0, 0},
        {"feet.dat", 2, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Point comes last because the rows of the other tables refer to points.
        for (const char* table : {"Line", "Arc", "Curve", "Text", "NECoordinate", "Point"})
            project.Execute(std::string("DELETE FROM [") + table + "];");
        while (set_.GetSize() > 0) set_.RemoveAt(0);
        reporter_ = tImportReporter();
        tString path((std::string(SUITE_TEST_DATA) + "/mapfile/" + c.file).c_str());
        ASSERT_EQ(filter_.RecognizeFile(path), 1);
        // The map's system is taken when the project asks.
        CScriptedPrompter prompter;
        CPrompterScope prompterScope(prompter);
        CScriptedFrontEnd frontEnd;
        CFrontEndScope frontEndScope(frontEnd);
        // Presses OK in the window it is handed, in place of a user. The scopes are made anew for
        // each file, so no answer is carried over to the next.
        frontEnd.Add([](CWnd& w) { static_cast<CButton*>(w.GetDlgItem(IDOK))->Click(); });
        tFileImportProgress progress;
        tFileImportFilterOptions options;
        EXPECT_EQ(filter_.ImportFile(0, path, 0, options, &progress, &reporter_, &set_), 0) << Messages();
        EXPECT_EQ(Count("Point"), c.points);
        EXPECT_EQ(Count("Line"), c.lines);
        EXPECT_EQ(Count("Arc"), c.arcs);
        EXPECT_EQ(Count("Curve"), c.curves);
        EXPECT_EQ(Count("Text"), c.texts);
        EXPECT_EQ(filter_.Styles().pointStyles.Count() + filter_.Styles().lineStyles.Count() +
                      filter_.Styles().textStyles.Count() >= c.styles,
                  true);
        // Every row written has its entry in the selection set, one each. This holds only because
        // the set was emptied before the import.
        EXPECT_EQ(set_.GetSize(), c.points + c.lines + c.arcs + c.curves + c.texts);
        for (const auto& l : reporter_.Lines()) EXPECT_NE(l.kind, tImportReporter::ErrorLine) << l.text;
    }
}

TEST_F(MapImport, APointNamedWithAnEqualsSignIsWrittenWithoutItsName)
{
    // The line still finds its start by "=A", because line work looks up the names of the file and
    // not those in the project. The row itself has an empty name, so the start reads as nothing.
    ASSERT_EQ(Import(maptest::Header() + Point("=A", 5, 5, 0) + Point("B", 6, 5, 0) + K("LINEREC") +
                     K("FROM - TO", "=A, B") + K("END")),
              0)
        << Messages();
    EXPECT_EQ(Sql("SELECT s.Name, e.Name FROM Line JOIN Point s ON s.PointID = Line.StartPointID JOIN Point e ON "
                  "e.PointID = Line.EndPointID;"),
              "|B\n");
}

} // namespace mapimport_test
