// Map interface files imported into a project made from the template database: the rows read
// back with sqlite3, the selection set, the report, and the framework's import run.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "components/converter/Converters.h"
#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tProjectionModifier.h"
#include "components/desktopfw/plan/tEntityStyleLib.h"
#include "components/desktopfw/plan/tFileImport.h"
#include "components/desktopfw/plan/tLayerNameLib.h"
#include "engine/db/tTableRS.h"
#include "platform/ado/Ado.h"
#include "survey/imports/mapfile/tSDRMapDatFileImportFilter.h"
#include "survey/imports/tests/MapTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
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
        if (left_ > 0) --left_;
        if (left_ == 0) cancelled_ = true;
        return cancelled_ ? 0 : 1;
    }
    int CancelPressed() override { return cancelled_ ? 1 : 0; }

private:
    int left_;
    bool cancelled_ = false;
};

class MapImport : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tProjectionModifier::Reset();
        ASSERT_EQ(tDesktop::Open(&project.Master()), 1);
    }
    void TearDown() override
    {
        tDesktop::Close();
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        WriterTest::TearDown();
    }
    std::string File(const std::string& content, const std::string& name = "map.dat")
    {
        return dir_.write(name, content);
    }
    int Import(const std::string& content, tFileImportProgress* progress = nullptr)
    {
        tString path(File(content).c_str());
        tFileImportProgress plain;
        tFileImportFilterOptions options;
        return filter_.ImportFile(0, path, 0, options, progress ? progress : &plain, &reporter_, &set_);
    }
    int Count(const char* table) { return std::stoi(Sql(std::string("SELECT count(*) FROM [") + table + "];")); }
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
    EXPECT_EQ(Sql("SELECT TextExpression, round(Easting, 6), round(Northing, 6) FROM Text;"), "North|fence|line|105.0|201.0\n");
    EXPECT_EQ(InSet(27), 2);
    EXPECT_EQ(InSet(25), 1);
    EXPECT_EQ(InSet(36), 1);
    EXPECT_TRUE(reporter_.Lines().empty()) << Messages();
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
        project.Execute("DELETE FROM Line;");
        project.Execute("DELETE FROM NECoordinate;");
        project.Execute("DELETE FROM Point;");
        reporter_ = tImportReporter();
        EXPECT_EQ(Import(c.map), 0) << Messages();
        EXPECT_EQ(Sql("SELECT p.Name, round(p.Easting, 6), round(p.Northing, 6), p.Elevation, ifnull(l.Name, '') FROM "
                      "Point p LEFT JOIN Layer l ON l.LayerID = p.LayerID AND p.LayerID <> 0 ORDER BY p.Name;"),
                  c.points);
        EXPECT_EQ(Count("Line"), c.lines);
        int warnings = 0;
        for (const auto& l : reporter_.Lines()) warnings += l.kind == tImportReporter::WarningLine;
        EXPECT_EQ(warnings, c.warnings) << Messages();
    }
}

TEST_F(MapImport, UnitsOfTheHeader)
{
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
    for (const char* direction : {"Clockwise", "Clock", "Anticlockwise"})
        map += K("ARCREC") + K("FROM - TO", "S,E") + K("CENT/RAD/DIR", std::string("C, 1.0 , ") + direction) + K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    EXPECT_EQ(Sql("SELECT fArcFlag FROM Arc ORDER BY rowid;"), "-1\n-1\n0\n");
    EXPECT_EQ(InSet(15), 3);
}

TEST_F(MapImport, TextRotationBecomesAnAzimuth)
{
    const std::string map = maptest::Header() + K("TEXTREC") + K("COORDS (X,Y)", "1,2") + K("TEXT", "A") +
                            K("ROTATION", "0") + K("END") + K("TEXTREC") + K("COORDS (X,Y)", "1,2") +
                            K("TEXT", "B") + K("ROTATION", maptest::Num(kPi / 2)) + K("END") + K("TEXTREC") +
                            K("TEXT CONT", "lost") + K("TEXT", "C") + K("END") + K("TEXTREC") + K("ROTATION", "1") +
                            K("END");
    ASSERT_EQ(Import(map), 0) << Messages();
    // The row holds the azimuth: a quarter turn for a text along the easting axis (the file keeps
    // it as the angle from that axis, in degrees).
    std::vector<double> azimuths;
    tTextRS texts;
    texts.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    for (texts.MoveFirst(); !texts.IsEOF(); texts.MoveNext()) {
        texts.GetRow();
        azimuths.push_back(texts.RowData().Orientation);
    }
    texts.Close();
    ASSERT_EQ(azimuths.size(), 3u);
    EXPECT_NEAR(azimuths[0], kPi / 2, 1e-12);
    EXPECT_NEAR(azimuths[1], 0.0, 1e-12);
    EXPECT_TRUE(IsNullDouble(azimuths[2]));
    EXPECT_EQ(Sql("SELECT TextExpression, round(Orientation, 9) FROM Text ORDER BY rowid;"), "A|0.0\nB|90.0\nC|\n");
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
    EXPECT_EQ(Count("Line"), 2);
}

} // namespace mapimport_test
