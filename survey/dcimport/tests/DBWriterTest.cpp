// The record database writer: coordinates through a point converter (against cs2cs) and through
// the project's grid orientation, failed conversions, notes and codes, features with attribute
// values, pure azimuths against stored ones, laser observations, and the value mappings.
#include "DCWriterTestSupport.h"

#include "engine/access/tFeatureTables.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tPointConverter.h"
#include "engine/settings/tUndoManager.h"
#include "survey/dcimport/tDCPointData.h"
#include "testing/DDFBytes.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace dbwriter_test {

using dcwriter_support::Geographic;
using dcwriter_support::Grid;
using dcwriter_support::Import;
using dcwriter_support::Note;
using dcwriter_support::Reduced;

// The database keeps angles in its angle unit (degrees here) and azimuths as bearings (clockwise
// from north) where memory holds them counter-clockwise from east; values as sqlite3 prints them
// with printf('%.9f').
std::string DbDegrees(double radians)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", radians * 180.0 / 3.14159265358979323846);
    return text;
}
// Turns a counter-clockwise-from-east angle into the bearing text that the queries below are
// compared with. For 3.5 radians, 200.535228296 degrees, the difference from 90 is -110.535228296,
// and adding a turn gives "249.464771704".
std::string DbBearing(double radians)
{
    // fmod keeps the sign of its first argument, so an angle beyond 90 degrees leaves a negative
    // remainder here. Without the added turn on the next line it would be printed as a negative
    // bearing.
    double degrees = std::fmod(90.0 - radians * 180.0 / 3.14159265358979323846, 360.0);
    if (degrees < 0) degrees += 360.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", degrees);
    return text;
}

constexpr double kDeg = M_PI / 180;

tTolvarGeoParameters Utm33()
{
    tTolvarGeoParameters p;
    p.ZoneName("UTM 33");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    // Angles go into the parameters in radians. The central meridian of UTM zone 33 is 33 * 6 -
    // 183 = 15 degrees east.
    p.ProjectionCentralLongitude(15 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// Transverse Mercator (central meridian 15° E, scale 1, false easting 3500 km) on Bessel 1841 with
// a seven-parameter datum.
const char* const kBesselProj = "+proj=tmerc +lat_0=0 +lon_0=15 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel "
                                "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7";

// Must describe the same system as kBesselProj, value for value: the converter works from these
// parameters and cs2cs from the string, so a change to one without the other makes the comparison
// fail.
tTolvarGeoParameters BesselTM()
{
    tTolvarGeoParameters p;
    p.ZoneName("Bessel TM");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818189);
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(598.1);
    p.DatumTranslationY(73.7);
    p.DatumTranslationZ(418.2);
    // 206264.806... is the number of arc seconds in a radian. The three rotations have the
    // opposite sign to those in the +towgs84 string, because the two sides turn the axes in
    // opposite senses. Copying the signs of the string would move the converted points by many
    // metres, against a tolerance of 0.001.
    p.DatumRotationX(-0.202 / 206264.80624709636);
    p.DatumRotationY(-0.045 / 206264.80624709636);
    p.DatumRotationZ(2.455 / 206264.80624709636);
    // The string gives the scale difference as 6.7 parts per million, while this setter takes the
    // whole factor, 1.0000067.
    p.DatumScaleFactor(1 + 6.7e-6);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(15 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(3500000.0);
    p.ProjectionScaleFactor(1.0);
    return p;
}

// The numbers of each line a tool prints for the input.
std::vector<std::vector<double>> RunTool(const std::string& command, const std::string& input)
{
    suite_testing::TempDir dir;
    // A pipe opened for reading carries only the tool's output, so the input has to reach the tool
    // through a file. The quotes around the path in the command keep the shell from splitting it
    // at a space.
    const std::string path = dir.write("in.txt", input);
    std::vector<std::vector<double>> out;
    if (FILE* pipe = popen((command + " < '" + path + "'").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            std::istringstream words(line);
            std::vector<double> values;
            // Extraction stops at the first word that is not a number. A line that starts with
            // text, such as an error message, therefore leaves the list empty and is dropped
            // below.
            double v;
            while (words >> v) values.push_back(v);
            if (!values.empty()) out.push_back(values);
        }
        pclose(pipe);
    }
    // Empty when the pipe could not be opened or the tool printed no numbers, so callers must
    // check the size before they index the result.
    return out;
}

using DBWriterTest = dcwriter_support::WriterTest;

TEST_F(DBWriterTest, GridCoordinatesThroughAPointConverterAgreeWithCs2cs)
{
    // Declared ahead of the import, and so destroyed after it, because the converter is handed the
    // addresses of both zones. The project's zone goes first and the job's second.
    tTolvarWorldTransformer project, job;
    ASSERT_EQ(project.Create(Utm33()), 1);
    ASSERT_EQ(job.Create(BesselTM()), 1);
    Import import;
    *import.db.PointConverterSlot() = new tPointConverter(&project, &job, 0);

    // cs2cs takes and prints x before y, while Grid takes the northing before the easting. That is
    // why the input lines start with 3950000 and why expected[i][1] is compared with the northing
    // and expected[i][0] with the easting.
    const auto expected =
        RunTool(std::string("cs2cs -f %.6f ") + kBesselProj + " +to +proj=utm +zone=33 +datum=WGS84",
            "3950000 5540000 0\n3951000 5541500 0\n");
    ASSERT_EQ(expected.size(), 2u) << "cs2cs did not answer";
    // The first point's elevation 0 is the mean the second, without one, is converted at.
    ASSERT_GT(import.db.WriteGridCoordinate(Grid("A", 5540000, 3950000, 0.0)), 0);
    ASSERT_GT(import.db.WriteGridCoordinate(Grid("B", 5541500, 3951000, kNullDouble)), 0);
    // The heights in the cs2cs input are 0, so the comparison for B holds only if the default
    // elevation is 0 as well. B's null elevation does not enter the mean.
    EXPECT_EQ(import.db.DefaultElevation(), 0.0);
    import.Finish();
    // New points keep their one coordinate in the point row.
    const std::string rows = Sql("SELECT Name, Northing, Easting, Elevation IS NULL FROM Point ORDER BY Name;");
    std::istringstream lines(rows);
    std::string line;
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(std::getline(lines, line)) << rows;
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '|');) cells.push_back(cell);
        // Checked before the cells are indexed. The last column is the 0 or 1 of an IS NULL test,
        // so it is never blank, and getline would drop a blank last cell.
        ASSERT_EQ(cells.size(), 4u) << line;
        EXPECT_NEAR(std::stod(cells[1]), expected[i][1], 0.001) << line;
        EXPECT_NEAR(std::stod(cells[2]), expected[i][0], 0.001) << line;
        EXPECT_EQ(cells[3], i == 0 ? "0" : "1") << "a null elevation stays null: " << line;
    }
}

TEST_F(DBWriterTest, DefaultElevationIsTheMeanOfTheElevationsWrittenElseZero)
{
    Import import;
    EXPECT_EQ(import.db.DefaultElevation(), 0.0);
    import.db.AddElevation(10);
    import.db.AddElevation(kNullDouble);
    import.db.AddElevation(20);
    // The null is neither added nor counted: (10 + 20) / 2 = 15. Counted as a zero it would have
    // pulled the mean down to 10.
    EXPECT_EQ(import.db.DefaultElevation(), 15.0);
}

// The writer turns the job's oriented grid into the plain form the engine holds in memory; the
// database then stores it oriented again, as the record sets store every grid value.
TEST_F(DBWriterTest, WithoutAConverterTheProjectsOrientedGridIsHeldInItsPlainForm)
{
    tTolvarGeoParameters p = Utm33();
    tTolvarAziParameters southWest;
    // With both axes turned round, a point 5300000 north and 510000 east has the oriented
    // coordinates -5300000 and -510000, which are the values written below.
    southWest.IncreasesSouth(1);
    southWest.IncreasesWest(1);
    southWest.SouthAzimuth(1);
    p.AziParameters(southWest);
    tTolvarWorldTransformer zone;
    ASSERT_EQ(zone.Create(p), 1);
    tUndoManager* undo = project.Master().TheUndoManager();
    undo->BeginAction(ActionUndoable);
    project.Master().SetProjection(&zone, 0, false);
    undo->EndAction();

    Import import;
    const long id = import.db.WriteGridCoordinate(Grid("S1", -5300000, -510000, 7.5));
    ASSERT_GT(id, 0);
    import.Finish();
    tZorPointRS rs;
    rs.OpenTable(3);
    ASSERT_EQ(rs.SeekByHandle(id), 1);
    // Read through the record set, the row gives the plain values with their signs turned. The SQL
    // query further down reads the same row as it is stored and finds the job's own signs. The
    // elevation is the same either way.
    EXPECT_NEAR(rs.RowData().Northing, 5300000.0, 1e-6);
    EXPECT_NEAR(rs.RowData().Easting, 510000.0, 1e-6);
    rs.Close();
    EXPECT_EQ(Sql("SELECT printf('%.3f|%.3f|%.3f', Northing, Easting, Elevation) FROM Point;"),
              "-5300000.000|-510000.000|7.500\n");
}

TEST_F(DBWriterTest, FailedConversionsAreReportedWithTheirLineAndNothingIsStored)
{
    tTolvarWorldTransformer project, job;
    ASSERT_EQ(project.Create(Utm33()), 1);
    ASSERT_EQ(job.Create(BesselTM()), 1);
    Import import;
    *import.db.PointConverterSlot() = new tPointConverter(&project, &job, 0);

    // The warning takes its line number and record code from this shared reader state. No reader
    // runs in this test, so the state is set by hand before each write, with different values to
    // show that each warning uses the current ones.
    tSDRReaderState::Global().lineNumber = 17;
    tSDRReaderState::Global().recordKind = 69;
    EXPECT_EQ(import.db.WriteGridCoordinate(Grid("N1", kNullDouble, 3950000, 5)), 0);
    tSDRReaderState::Global().lineNumber = 18;
    tSDRReaderState::Global().recordKind = 68;
    // Starts at a value that is neither a valid id nor 0, so that the 0 expected afterwards can
    // only have been set by the failed call.
    long id = -1;
    EXPECT_EQ(import.db.WriteGeodeticCoordinate(Geographic("G1", kNullDouble, 15 * kDeg, 100), id), 0);
    EXPECT_EQ(id, 0);
    import.Finish();

    const auto& lines = import.reporter.Lines();
    ASSERT_EQ(lines.size(), 2u) << import.reporter.Text();
    EXPECT_EQ(lines[0].kind, tImportReporter::WarningLine);
    EXPECT_EQ(lines[0].line, 17);
    EXPECT_NE(lines[0].text.find("N1"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("record 69"), std::string::npos) << lines[0].text;
    EXPECT_EQ(lines[1].line, 18);
    EXPECT_NE(lines[1].text.find("G1"), std::string::npos) << lines[1].text;
    EXPECT_NE(lines[1].text.find("record 68"), std::string::npos) << lines[1].text;
    // The three counts are joined as text, so three empty tables give "000".
    EXPECT_EQ(Sql("SELECT (SELECT COUNT(*) FROM Point) || (SELECT COUNT(*) FROM NECoordinate) || "
                  "(SELECT COUNT(*) FROM LLCoordinate);"),
              "000\n");
}

TEST_F(DBWriterTest, NotesBecomeNoteRowsOrCodeContinuationsBySubCodeAndPoint)
{
    Import import;
    const long kerbDash = import.db.WriteGridCoordinate(Grid("K1", 10, 10, 1, "KERB-"));
    const long kerb = import.db.WriteGridCoordinate(Grid("K2", 20, 20, 1, "KERB"));
    ASSERT_GT(kerbDash, 0);
    ASSERT_GT(kerb, 0);
    // One note and what it must leave behind. The cases run in order against the same two points
    // and the same job, so a case sees the codes and notes left by those before it.
    struct Case {
        const char* what;
        const char* subCode;
        const char* text;
        long point;
        const char* noteWritten;   // null: no Note row
        const char* codeAfter;     // of the point, when there is one
    };
    // The sub-code and the point decide together. NM without a point, or on a point whose code is
    // complete, becomes a note; on a code ending in a dash it continues the code; on an id that
    // has no row it is dropped. The "sn" case shows that the letters' case does not matter.
    const Case cases[] = {
        {"SN on a point writes nothing", "SN", "loose", kerb, nullptr, "KERB"},
        {"SN with a leading dash is a note", "sn", "-loose", kerb, "-loose", "KERB"},
        {"NM joins a code ending in a dash", "NM", "LINE", kerbDash, nullptr, "KERB LINE"},
        {"NM on a complete code is a note", "NM", "by the gate", kerb, "by the gate", "KERB"},
        {"AT on a point is a note", "AT", "see photo", kerb, "see photo", "KERB"},
        {"a point note without a point", "SO", "job note", 0, "job note", nullptr},
        {"another sub-code writes nothing", "XX", "other", 0, nullptr, nullptr},
        {"a point that is not there", "NM", "lost", 999999, nullptr, nullptr},
        {"an apostrophe and letters beyond ASCII", "NM", "O'Neil's Måløy", 0, "O'Neil's Måløy", nullptr},
    };
    // A running total, since the set keeps the notes of earlier cases. After the nine cases it
    // stands at 0, 1, 1, 2, 3, 4, 4, 4 and 5.
    int notes = 0;
    for (const Case& c : cases) {
        import.db.WriteNote(Note(c.subCode, c.text), c.point);
        if (c.noteWritten) ++notes;
        EXPECT_EQ(import.CountInSet(30), notes) << c.what;
    }
    import.Finish();
    std::string expectedNotes;
    for (const Case& c : cases)
        if (c.noteWritten) expectedNotes += std::string(c.noteWritten) + "\n";
    EXPECT_EQ(Sql("SELECT Text FROM Note ORDER BY NoteID;"), expectedNotes);
    // The dash that marks an unfinished code is replaced by a space when the continuation is
    // joined on: "KERB-" and "LINE" give "KERB LINE".
    EXPECT_EQ(Sql("SELECT Name || '=' || FeatureCode FROM Point ORDER BY Name;"), "K1=KERB LINE\nK2=KERB\n");
    // Stored byte for byte: the apostrophe once, the letters as UTF-8.
    EXPECT_EQ(Sql("SELECT hex(Text) FROM Note WHERE Text LIKE 'O%';"),
              "4F274E65696C2773204DC3A56CC3B879\n");
}

TEST_F(DBWriterTest, ALongCodeLineReplacesTheCodeOfAnExistingPoint)
{
    Import import;
    // Of the three calls below, the first two name no existing point and must simply do nothing.
    // The third passes the point's id negated and still reaches it, so "OLD" becomes the long
    // code.
    const long p = import.db.WriteGridCoordinate(Grid("C1", 10, 10, 1, "OLD"));
    tSDRRecordCodeB6 line;
    line.text = "NEW LONG CODE";
    import.db.SetPointCode(line, 0);
    import.db.SetPointCode(line, 999999);
    import.db.SetPointCode(line, -p);
    import.Finish();
    EXPECT_EQ(Sql("SELECT FeatureCode FROM Point;"), "NEW LONG CODE\n");
}

TEST_F(DBWriterTest, AFeatureWithItsAttributesFillsItsTableRowWhenItsPointIsWritten)
{
    using namespace suite_testing;
    // Builds a data dictionary in memory with one feature, Pole, and six attributes of different
    // kinds. The order of the records matters: each format record (54) belongs to the attribute
    // entry (52) just before it, and the entry "W" is a choice of Kind.
    DDFBytes file;
    file.Record(51, BeginDDBlock("Site", "", 0, 1))
        .Record(52, EntryBlock("0001", "Pole", 0x21))
        .Record(52, EntryBlock("0002", "Height", 0x40))
        .Record(54, NumericFormat(100, 0, 1e308, 2))
        .Record(52, EntryBlock("0003", "Built", 0x40))
        .Record(54, FormatBlock(5, 0, Le16(0) + Le16(0)))
        .Record(52, EntryBlock("0004", "Checked", 0x40))
        .Record(54, FormatBlock(4, 0, Le16(0)))
        .Record(52, EntryBlock("0005", "Kind", 0x40))
        .Record(54, FormatBlock(3, 0, Le16(1)))
        .Record(52, EntryBlock("0006", "W", 0x80, "", "Wood"))
        .Record(52, EntryBlock("0007", "Owner", 0x40))
        .Record(54, FormatBlock(2, 0, Le16(30)))
        .Record(52, EntryBlock("0008", "Photo", 0x40))
        .Record(54, FormatBlock(2, 0x20, Le16(60)))
        .Record(53, std::string(2, '\0'));
    const std::string path = project.Folder() + "/site.ddf";
    // The stream is a temporary that is closed at the end of this statement, so the whole file is
    // on disk before the dictionary import opens it.
    std::ofstream(path, std::ios::binary) << file.bytes;
    ASSERT_EQ(tFeatureTables::ImportDataDictionary(path), 1);
    project.Reopen();

    Import import;
    tAttributeErrorList errors;
    auto* pole = new tFeatureAndAttributePointData("Pole", "F1", &errors);
    pole->AddNumericAttribute("Height", 7.25, sftNone);
    pole->AddTextAttribute("Owner", "O'Hara", sftNone);
    pole->AddNumericAttribute("Built", 45000.0, sftNone);
    pole->AddNumericAttribute("Checked", 0.5, sftNone);
    pole->AddTextAttribute("Kind", "W", sftNone);
    pole->AddTextAttribute("Photo", "pole 1.jpg", sftNone);
    // The dictionary has no such attribute. It must not stop the others from being stored, and it
    // is the one error expected in the list below.
    pole->AddTextAttribute("Colour", "green", sftNone);
    tAdditionalPointData* data = pole;
    import.writer.SubmitAdditionalPointData("F1", data);
    // Submitting only holds the attributes under the point's name. The row needs the PointID,
    // which exists once the grid coordinate of F1 has been written, so the table is still empty
    // here.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM FT_Pole;"), "0\n");
    const long f1 = import.db.WriteGridCoordinate(Grid("F1", 10, 10, 1, "Pole"));
    import.Finish();
    // Built comes back as 45000.0 because sqlite3 prints a real with its decimal point. The
    // apostrophe in O'Hara is stored once, not doubled.
    EXPECT_EQ(Sql("SELECT PointID, Height, Built, Checked, Kind, Owner, Photo FROM FT_Pole;"),
              std::to_string(f1) + "|7.25|45000.0|0.5|W|O'Hara|pole 1.jpg\n");
    ASSERT_EQ(errors.Count(), 1);
    tImportReporter reporter;
    errors.DoReport(&reporter, "site.sdr");
    ASSERT_EQ(reporter.Lines().size(), 1u);
    EXPECT_NE(reporter.Lines()[0].text.find("Colour"), std::string::npos) << reporter.Lines()[0].text;
    EXPECT_NE(reporter.Lines()[0].text.find("F1"), std::string::npos) << reporter.Lines()[0].text;
}

TEST_F(DBWriterTest, APureAzimuthIsKeptRewrittenOrLeftByTheStoredOne)
{
    // Each case stores one azimuth in a first import, then brings in A to B in a second one and
    // looks at which of the two survives.
    struct Case {
        const char* what;
        const char* storedFrom;
        const char* storedTo;
        double storedAzimuth;
        int storedFlag1, storedFlag2;   // quality 2 from (5, 1), 0 from (5, 2)
        double azimuth;
        const char* expectedEnds;       // From|To after the import
        double expectedAzimuth;
        int expectedQuality;
        const char* report;             // text expected in the one report line; null: none
    };
    // In the first case the stored direction, turned round, is 3.5 - pi = 0.358 radians against
    // the record's 0.5, so the two really disagree and the record wins at equal quality. In the
    // second case the stored quality value 0 is lower than the record's 2, so the stored azimuth
    // stays.
    const Case cases[] = {
        {"stored reversed with an equal quality: rewritten in the record's direction", "B", "A", 3.5, 5, 1, 0.5,
         "A|B", 0.5, 2, "from B to A in the project was replaced"},
        {"stored with a lower quality value: kept", "A", "B", 0.25, 5, 2, 0.5, "A|B", 0.25, 0, "from A to B in the project is kept"},
        {"stored the same: nothing", "A", "B", 0.5, 5, 1, 0.5, "A|B", 0.5, 2, nullptr},
    };
    for (const Case& c : cases) {
        {
            // A separate import in its own scope, finished and destroyed before the second begins,
            // so that the second finds the azimuth as a row of the project and not as part of its
            // own job.
            Import stored;
            stored.db.WriteReducedObservation(
                Reduced(c.storedFrom, c.storedTo, c.storedAzimuth, kNullDouble, kNullDouble, c.storedFlag1, c.storedFlag2));
            stored.Finish();
        }
        Import import;
        import.db.WriteReducedObservation(Reduced("A", "B", c.azimuth, kNullDouble, kNullDouble));
        import.Finish();
        EXPECT_EQ(Sql("SELECT f.Name || '|' || t.Name || '|' || printf('%.9f', z.Azimuth) || '|' || z.Quality FROM Azimuth z "
                      "JOIN Point f ON f.PointID = z.FromPointID JOIN Point t ON t.PointID = z.ToPointID;"),
                  std::string(c.expectedEnds) + "|" + DbBearing(c.expectedAzimuth) + "|" + std::to_string(c.expectedQuality) + "\n")
            << c.what;
        if (c.report) {
            ASSERT_EQ(import.reporter.Lines().size(), 1u) << c.what;
            EXPECT_EQ(import.reporter.Lines()[0].kind, tImportReporter::InfoLine) << c.what;
            EXPECT_NE(import.reporter.Lines()[0].text.find(c.report), std::string::npos)
                << c.what << ": " << import.reporter.Lines()[0].text;
        } else {
            EXPECT_EQ(import.reporter.Lines().size(), 0u) << c.what;
        }
        // A replaced azimuth is rewritten in its row; a second row beside it would be an error
        // even if its values were right.
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM Azimuth;"), "1\n") << c.what;
        // Leaves the tables empty for the next case, which uses the names A and B again. The
        // azimuths go first because they refer to the points.
        Sql("DELETE FROM Azimuth; DELETE FROM Point;");
    }
}

TEST_F(DBWriterTest, AReducedObservationWithADistanceIsNeverAnAzimuth)
{
    Import import;
    // The 50.0 is what sends this record to the reduced observations; the azimuth test above
    // passes null for both distances. The call returns the id of the point observed to, which the
    // query compares with ToPointID.
    const long to = import.db.WriteReducedObservation(Reduced("R1", "R2", 1.0, 50.0, kNullDouble, 3, 4));
    import.Finish();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Azimuth;"), "0\n");
    EXPECT_EQ(Sql("SELECT printf('%.9f', Azimuth) || '|' || ReducedDistance1 || '|' || (ReducedDistance2 IS NULL) || '|' || "
                  "Quality || '|' || ObservationUsage || '|' || ToPointID FROM [Reduced Observation];"),
              DbBearing(1.0) + "|50.0|1|3|1|" + std::to_string(to) + "\n");
}

TEST_F(DBWriterTest, ALaserObservationHasItsTwoSetupsWithTheOffsetsAsHeights)
{
    Import import;
    tSDRRecordCode93 station;
    station.pointId.name = "LS";
    tSDRRecordCode86 one;
    one.distance1 = 1.5;
    tSDRRecordCode94 two;
    two.distance1 = 0.2;
    tSDRRecordCode85 laser;
    laser.pointId.name = "LT";
    laser.code = "TREE";
    // The angles do not land in the order of their numbers: angle1 becomes the azimuth, angle2 is
    // stored as LaserAngle2 and angle3 as LaserAngle1. The three values differ so that a mix-up
    // shows in the query below. The azimuth of 0.3 radians is stored as the bearing 72.811266146.
    laser.angle1 = 0.3;
    laser.angle2 = 1.6;
    laser.angle3 = 0.01;
    laser.distance1 = 25.5;
    laser.digit2 = 4;
    const long target = import.db.WriteLaserObservation(station, one, two, laser);
    import.Finish();
    // Joining a null with || makes the whole text null, so the distance that the target's setup
    // lacks is replaced by a word. Ordering by setup type puts the instrument's row, type 2, ahead
    // of the target's, type 3.
    EXPECT_EQ(Sql("SELECT p.Name || '|' || s.SetupType || '|' || s.InstrumentHeight || '|' || "
                  "ifnull(s.SetupDistance1, 'null') FROM [Terrestrial Setup] s JOIN Point p ON p.PointID = s.PointID "
                  "ORDER BY s.SetupType;"),
              "LS|2|1.5|0.1\nLT|3|0.2|null\n");
    // The setup table is joined twice, once for each end, so the last two columns show that the
    // instrument and target ids were not exchanged.
    EXPECT_EQ(Sql("SELECT printf('%.9f', l.Azimuth) || '|' || printf('%.9f', l.LaserAngle1) || '|' || "
                  "printf('%.9f', l.LaserAngle2) || '|' || l.SlopeDistance || '|' || "
                  "(l.Time IS NULL) || '|' || l.Quality || '|' || l.ObservationUsage || '|' || i.SetupType || '|' || "
                  "t.SetupType FROM [Laser Observation] l JOIN [Terrestrial Setup] i ON i.TerrestrialSetupID = "
                  "l.InstrumentSetupID JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = l.TargetSetupID;"),
              DbBearing(0.3) + "|" + DbDegrees(0.01) + "|" + DbDegrees(1.6) + "|25.5|1|3|1|2|3\n");
    EXPECT_EQ(Sql("SELECT PointID || '|' || FeatureCode FROM Point WHERE Name = 'LT';"),
              std::to_string(target) + "|TREE\n");
}

TEST_F(DBWriterTest, ValueMappingsClassTextsAndTheSelectionSetName)
{
    struct QualityCase {
        int digit1, digit2, quality;
    };
    // The second digit matters for a first digit of 5, where 1 gives quality 2 and 2 gives quality
    // 0.
    for (const QualityCase& c : {QualityCase{1, 1, 2}, QualityCase{4, 3, 2}, QualityCase{5, 1, 2}, QualityCase{10, 1, 2},
                                 QualityCase{3, 1, 3}, QualityCase{6, 1, 3}, QualityCase{7, 1, 3}, QualityCase{9, 1, 3},
                                 QualityCase{2, 1, 4}, QualityCase{0, 1, 4}, QualityCase{5, 2, 0}})
        EXPECT_EQ(tDCFileDBWriter::Quality(c.digit1, c.digit2), c.quality) << c.digit1 << "," << c.digit2;
    // The method is "FD" in any case of its letters, and nothing longer, shorter or near it.
    for (const char* fd : {"FD", "fd", "Fd", "fD"}) EXPECT_EQ(tDCFileDBWriter::MethodValue(fd), 3) << fd;
    // The odd bytes are near misses for a comparison that masks bits: 0xC6 and 0xC4 are F and D
    // with the top bit set, and 0x04 is what remains of D when only its low five bits are kept.
    for (const char* other : {"KI", "", "F", "D", "FDX", " FD", "FD ", "fe", "GD", "F\x04", "\xc6\xc4", "fd\xff"})
        EXPECT_EQ(tDCFileDBWriter::MethodValue(other), 0) << other;
    // Both classes are passed by reference and changed in place: the pair 1, 2 becomes 4, 1.
    std::int8_t d1 = 1, d2 = 2;
    tDCFileDBWriter::NormaliseClasses(d1, d2);
    EXPECT_EQ(d1, 4);
    EXPECT_EQ(d2, 1);

    for (unsigned c : {1u, 2u, 3u, 4u, 5u, 11u, 12u, 13u}) EXPECT_FALSE(tDCFileDBWriter::PointClassText(c).IsEmpty()) << c;
    EXPECT_TRUE(tDCFileDBWriter::PointClassText(6).IsEmpty());
    EXPECT_NE(tDCFileDBWriter::PointClassText(1), tDCFileDBWriter::PointClassText(11));

    Import import;
    import.db.SetJobName("Survey 'North' \"B\" 2024");
    // Both kinds of quote are taken out of the job's name and everything else is kept, spaces
    // included. Finishing the import then hands the same name on.
    EXPECT_EQ(import.db.SelectionSetName(), tString("Survey North B 2024"));
    import.Finish();
    EXPECT_EQ(import.setName, tString("Survey North B 2024"));

    // Each apostrophe is doubled, as an SQL text literal needs it.
    EXPECT_EQ(DoubleSingleQuotes("O'Neil's"), tString("O''Neil''s"));
}

TEST_F(DBWriterTest, NextRowHasNameWalksThePointsOfOneNameWhateverTheirCase)
{
    project.Execute("INSERT INTO Point (Name) VALUES ('Alpha')");
    project.Execute("INSERT INTO Point (Name) VALUES ('ALPHA')");
    project.Execute("INSERT INTO Point (Name) VALUES ('Alphabet')");
    tZorPointRS points;
    points.OpenTable(ado::adLockReadOnly);
    // NextRowHasName moves on before it compares, so the walk has to start on a row. From 'Alpha'
    // the first call reaches 'ALPHA' and matches, the second reaches 'Alphabet', which only begins
    // with the name, and the third runs off the end.
    points.MoveFirst();
    EXPECT_EQ(NextRowHasName(points, "alpha"), 1);
    EXPECT_EQ(NextRowHasName(points, "alpha"), 0);   // a longer name
    EXPECT_EQ(NextRowHasName(points, "alpha"), 0);   // the end
}

TEST_F(DBWriterTest, LongTextsAreCutAtACharacterBoundary)
{
    char field[256];
    // The field holds 255 bytes and the terminating zero. A cut at byte 255 would keep the first
    // half of the two-byte letter, so the letter is dropped whole and 254 bytes remain.
    CopyFieldText(field, tString(std::string(254, 'a') + "å"));   // 256 bytes: the å does not fit
    EXPECT_EQ(std::string(field), std::string(254, 'a'));
    // Here the letter ends exactly at byte 255 (253 + 2) and is kept, and only the b after it is
    // lost.
    CopyFieldText(field, tString(std::string(253, 'a') + "å" + "b"));
    EXPECT_EQ(std::string(field), std::string(253, 'a') + "å");
    CopyFieldText(field, tString("short"));
    EXPECT_EQ(std::string(field), "short");
}

} // namespace dbwriter_test
