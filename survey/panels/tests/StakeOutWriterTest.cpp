// The stake-out writer over a project made from the template database: record runs built in the
// test, rows read back with the sqlite3 program in database units (azimuths in degrees).
#include "../../../engine/points/tests/PointsTestProject.h"

#include "survey/panels/tStakeOutWriter.h"

#include "engine/base/tCogoError.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tPointConverter.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tSDRRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace stakeout_writer_test {

// Each test builds runs of records with the short builder functions below, passes them through a
// tStakeOutList to a tStakeOutWriter, and compares the stored rows as the text sqlite3 prints.
// Write makes a new writer for each run, so there a repeated stake-out has to be recognised from
// the database and not from what a writer remembers. The order of the records in a run is part of
// the input, since some deltas replace earlier ones. The fixture's handles stand for the points
// one import has added and decide between design points of the same name.
constexpr double kNull = 1e308;
// Radians in one degree: multiplying turns degrees into radians, dividing turns radians into
// degrees.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// An azimuth field's value (radians counted from east, counter-clockwise) as the database holds
// it: the bearing in degrees, clockwise from north, in [0, 360).
double Stored(double azimuth)
{
    // East is 0 and gives 90. West is pi and gives 90 - 180 = -90; fmod keeps that sign, so the
    // next line adds a full turn to reach 270.
    double d = std::fmod(90.0 - azimuth / kDeg, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// The statement stands in double quotes on a shell command line, so SQL passed here quotes its
// text with single quotes only. Error output is merged into the result, so a failing statement
// shows up in the comparison. Each row keeps its line end, which is why expected strings end in a
// newline.
std::string Sqlite(const std::string& database, const std::string& sql)
{
    const std::string command = "sqlite3 -separator '|' '" + database + "' \"" + sql + "\" 2>&1";
    std::string out;
    // If the program cannot be started the result is an empty string, which differs from even an
    // empty count, "0\n".
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// Like the other builders, it returns a record made with new that the tests never delete
// themselves; it goes straight into a list. The type is narrowed to eight signed bits, so it must
// stay within -128 to 127.
tSDR_BaseRecord* A0(const char* name, int type = 1)
{
    auto* r = new tSDRRecordCodeA0;
    r->text1 = name;
    r->digit1 = static_cast<std::int8_t>(type);
    return r;
}
// The station is read back as Station and the offset as LinearDelta1 of the linear row.
tSDR_BaseRecord* A1(const char* name, int type, double station, double offset, double dz)
{
    auto* r = new tSDRRecordCodeA1;
    r->text1 = name;
    r->digit1 = static_cast<std::int8_t>(type);
    r->distance1 = station;
    r->distance2 = offset;
    r->distance3 = dz;
    return r;
}
tSDR_BaseRecord* A2(const char* name, double dz)
{
    auto* r = new tSDRRecordCodeA2;
    r->text1 = name;
    r->distance1 = dz;
    return r;
}
// The catch indicator comes back as CatchCode and the grade as CatchValue of the catch point row,
// so both need this record as well as a "B0".
tSDR_BaseRecord* A4(const char* name, int catchIndicator, double grade, double offset, double dz, double delta)
{
    auto* r = new tSDRRecordCodeA4;
    r->text1 = name;
    r->choice1 = catchIndicator;
    r->grade1 = grade;
    r->distance1 = offset;
    r->distance2 = dz;
    r->distance3 = delta;
    return r;
}
// The deltas are rectangular here but stored as polar: north 3 and east 4 become a length of 5 and
// a bearing of about 53.13 degrees.
tSDR_BaseRecord* A5(double north, double east, double dz)
{
    auto* r = new tSDRRecordCodeA5;
    r->distance1 = north;
    r->distance2 = east;
    r->distance3 = dz;
    return r;
}
// The azimuth is in radians from east, counter-clockwise, the same convention that Stored converts
// from.
tSDR_BaseRecord* A6(double azimuth, double length, double dz)
{
    auto* r = new tSDRRecordCodeA6;
    r->azimuth = azimuth;
    r->distance1 = length;
    r->distance2 = dz;
    return r;
}
// The first two values are read back as LinearDelta2 and LinearDelta3, the third as
// StakeOutDeltaElevation2.
tSDR_BaseRecord* A7(double d1, double d2, double dz)
{
    auto* r = new tSDRRecordCodeA7;
    r->distance1 = d1;
    r->distance2 = d2;
    r->distance3 = dz;
    return r;
}
tSDR_BaseRecord* A8(double dz)
{
    auto* r = new tSDRRecordCodeA8;
    r->distance1 = dz;
    return r;
}
// Only the offset and the height vary. The other distances are fixed values that no query in these
// tests reads.
tSDR_BaseRecord* B0(double offset, double height)
{
    auto* r = new tSDRRecordCodeB0;
    r->distance1 = 0.5;
    r->distance2 = offset;
    r->distance3 = height;
    r->distance4 = 0.01;
    r->distance5 = 0.02;
    r->distance6 = 0.03;
    return r;
}
tSDR_BaseRecord* D1(const char* name, double dh, double dz)
{
    auto* r = new tSDRRecordCodeD1;
    r->text1 = name;
    r->distance1 = dh;
    r->distance2 = dz;
    return r;
}

// Every test gets a fixture of its own, and with it a new project and an empty handle set, so row
// counts start from zero.
class StakeOutWriterTest : public ::testing::Test {
protected:
    std::string Sql(const std::string& sql) const { return Sqlite(project.Folder() + "/qvx_v160.MDB", sql); }
    long Point(const char* name, double north = 5500000, double east = 600000)
    {
        // Returns the result of the insert, which the tests use as the PointID. The name goes
        // between single quotes as it is, so it must not contain one.
        return project.Execute("INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('" + std::string(name) +
                               "', " + std::to_string(north) + ", " + std::to_string(east) + ", 100)");
    }
    // Writes one run for the point through a writer of its own, as one import would.
    void Write(long pointID, std::initializer_list<tSDR_BaseRecord*> records, tPointConverter* converter = nullptr)
    {
        tStakeOutWriter writer;
        Run(writer, pointID, records, converter);
    }
    // Takes the writer from the caller so that several runs can share it, as the runs of one
    // import do. The records are added in the order of the braces.
    void Run(tStakeOutWriter& writer, long pointID, std::initializer_list<tSDR_BaseRecord*> records,
             tPointConverter* converter = nullptr)
    {
        tStakeOutList list;
        for (tSDR_BaseRecord* r : records) list.Add(r);
        list.Write(pointID, &writer, converter, &handles);
    }
    std::string Count(const char* table) const
    {
        // The brackets are needed because most of the table names contain spaces.
        return Sql(std::string("SELECT COUNT(*) FROM [") + table + "]");
    }

    PointsTestProject project;
    tSelectionSet handles;
};

// Every kind of design, written twice: the second import adds nothing.
TEST_F(StakeOutWriterTest, TheSameRunsTwiceAreStoredOnce)
{
    const long staked = Point("S1");
    Point("D1");
    // Each call is one import: a single writer serves all four runs, and the next call starts with
    // a new one.
    const auto runs = [&] {
        tStakeOutWriter writer;
        Run(writer, staked, {A0("D1", 2), A5(3, 4, 0.1)});
        Run(writer, staked, {A1("CL", 5, 120.5, 2.0, 0.3), A7(0.01, 0.02, 0.04)});
        Run(writer, staked, {A1("CL", 17, 220.0, 0.0, 0.3), A4("Road 1", 0, 2.0, 0.0, 0.3, 0.5), A5(0.1, 0.2, 0.3),
                             B0(1.5, 12.0), D1("Lane", 0.1, 0.2), D1("Kerb", 0.3, 0.4)});
        Run(writer, staked, {A2("Ground", 0.25), A8(0.05)});
    };
    runs();
    const char* tables[] = {"StakeOut Point", "StakeOut Linear", "StakeOut Road", "StakeOut Catch Point",
                            "StakeOut Template Delta", "StakeOut DTM"};
    // Each of the four runs gives one StakeOut Point row, and the two "A1" runs give the two
    // linear rows. The third run alone adds the road, the catch point and the two template deltas;
    // the "A2" run adds the DTM row.
    const char* want[] = {"4\n", "2\n", "1\n", "1\n", "2\n", "1\n"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Count(tables[i]), want[i]) << tables[i];
    runs();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Count(tables[i]), want[i]) << tables[i] << " after the second import";
    // A changed delta is a new stake-out.
    Write(staked, {A0("D1", 2), A5(3, 4.01, 0.1)});
    // East 4.01 instead of 4 makes the length about 5.008 instead of 5, enough to count as a
    // different stake-out: 4 + 1 = 5 rows.
    EXPECT_EQ(Count("StakeOut Point"), "5\n");
}

// With a point converter the stored azimuth is the converted one, and the second import matches it.
TEST_F(StakeOutWriterTest, AConvertedAzimuthIsFoundAgain)
{
    const long staked = Point("S1", 5500000, 600000);
    Point("D1");
    tTolvarGeoParameters zone32, zone33;
    for (auto [p, zone] : {std::pair{&zone32, 32}, std::pair{&zone33, 33}}) {
        p->ZoneName(("UTM " + std::to_string(zone)).c_str());
        p->EllipsoidSemiMajorAxis(6378137.0);
        p->EllipsoidSemiMinorAxis(6356752.314245179);
        p->DatumMethodID(tTolvarGeoParameters::dmWGS84);
        p->ProjectionID(21);
        p->ProjectionCentralLatitude(0.0);
        // Zone 32 gives 32 * 6 - 183 = 9 degrees and zone 33 gives 15, so the two grids have
        // different north directions at the same place.
        p->ProjectionCentralLongitude((zone * 6 - 183) * kDeg);
        p->ProjectionFalseNorthing(0.0);
        p->ProjectionFalseEasting(500000.0);
        p->ProjectionScaleFactor(0.9996);
    }
    tTolvarWorldTransformer source, target;
    ASSERT_EQ(source.Create(zone32), 1);
    ASSERT_EQ(target.Create(zone33), 1);
    tPointConverter converter(&target, &source, 0);
    // The delta north 3, east 4 held from east.
    double expected = AzimuthFromBearing(std::atan2(4.0, 3.0));
    // The conversion changes expected in place. It is done at the staked point's own coordinates,
    // because the turn between the two grids depends on the position.
    ASSERT_EQ(tPointConverter(&target, &source, 0).ConvertAzimuthFromNEE(expected, tNEE(5500000, 600000, 100),
                                                                         static_cast<tTableType>(1)),
              1);
    // Guards the test itself: atan2(3, 4) is the unconverted azimuth, and if the conversion hardly
    // changed it, the check below would pass without any conversion.
    ASSERT_GT(std::fabs(expected - std::atan2(3.0, 4.0)), 1e-4);

    // The second run must compare its converted azimuth with the stored one. Comparing the
    // unconverted value would find no match and add a second row.
    for (int run = 0; run < 2; ++run) Write(staked, {A0("D1"), A5(3, 4, 0.1)}, &converter);
    EXPECT_EQ(Count("StakeOut Point"), "1\n");
    const double stored = std::stod(Sql("SELECT PolarDeltaAzimuth FROM [StakeOut Point]"));
    EXPECT_NEAR(stored, Stored(expected), 1e-6);
}

TEST_F(StakeOutWriterTest, AMissingDesignPointIsCreatedLowerCasedAndTrimmed)
{
    const long staked = Point("S1");
    // The outer spaces go and the letters become lower case, the inner space stays. The created
    // point has no position, hence the two 1s for IS NULL.
    Write(staked, {A0("  Peg 7A ", 3), A5(3, 4, 0.1)});
    EXPECT_EQ(Sql("SELECT Name, Northing IS NULL, Easting IS NULL FROM Point WHERE PointID <> " + std::to_string(staked)),
              "peg 7a|1|1\n");
    // LinkID must lead to the created point, and the type 3 given in "A0" arrives as StakeOutCode.
    EXPECT_EQ(Sql("SELECT s.ZorPointID, s.LinkType, s.StakeOutCode, p.Name FROM [StakeOut Point] s "
                  "JOIN Point p ON p.PointID = s.LinkID"),
              std::to_string(staked) + "|0|3|peg 7a\n");
    // The same name again finds that point instead of making another.
    Write(staked, {A0("PEG 7A"), A5(1, 1, 0)});
    EXPECT_EQ(Count("Point"), "2\n");
}

// Runs that store nothing, and a run whose deltas are null.
TEST_F(StakeOutWriterTest, RunsWithoutDeltasOrDesignAndNullDeltas)
{
    const long staked = Point("S1");
    Point("D1");
    Write(staked, {A1("CL", 3, 10, 1, 0), A5(3, 4, 0.1)});  // stake type 3 names no design
    Write(staked, {A0("D1")});                             // a design without deltas
    Write(staked, {A2("Ground", 0.2)});
    EXPECT_EQ(Count("StakeOut Point"), "0\n");
    EXPECT_EQ(Count("StakeOut Linear"), "0\n");

    // One null component is enough to leave both azimuth and length null, since neither can be
    // computed from the other component alone. The elevation delta is still stored.
    Write(staked, {A0("D1"), A5(kNull, 4, 0.1)});
    Write(staked, {A0("D1"), A5(3, kNull, 0.2)});
    EXPECT_EQ(Sql("SELECT PolarDeltaAzimuth IS NULL, PolarDeltaLength IS NULL, DeltaElevation FROM [StakeOut Point] "
                  "ORDER BY StakeOutPointID"),
              "1|1|0.1\n1|1|0.2\n");
}

// DeltaElevation2: "A7" wins over a later "A5" or "A6", and overwrites an earlier one.
TEST_F(StakeOutWriterTest, TheSecondElevationDeltaOfA7IsKept)
{
    const long staked = Point("S1");
    Write(staked, {A1("CL", 5, 10, 1, 0), A7(0.1, 0.2, 0.5), A5(3, 4, 0.25)});
    Write(staked, {A1("CL", 6, 20, 1, 0), A5(3, 4, 0.25), A7(0.1, 0.2, 0.75)});
    Write(staked, {A1("CL", 7, 30, 1, 0), A7(0.1, 0.2, 0.5), A6(1.0, 5, 0.125)});
    Write(staked, {A1("CL", 8, 40, 1, 0), A6(1.0, 5, 0.125)});
    // Types 5 and 7 are stored as LinkType 1, types 6 and 8 as 2. In the first run 0.5 from "A7"
    // survives the later "A5"; in the second 0.75 replaces the 0.25 that "A5" had set. The last
    // run has no "A7", so both columns hold 0.125.
    EXPECT_EQ(Sql("SELECT LinkType, DeltaElevation, StakeOutDeltaElevation2 FROM [StakeOut Point] ORDER BY StakeOutPointID"),
              "1|0.25|0.5\n2|0.25|0.75\n1|0.125|0.5\n2|0.125|0.125\n");
    EXPECT_EQ(Sql("SELECT LineName, Station, LinearDelta1, LinearDelta2, LinearDelta3 FROM [StakeOut Linear] "
                  "ORDER BY StakeOutLinearID LIMIT 1"),
              "CL|10.0|1.0|0.1|0.2\n");
}

// The catch point's height: less the linear elevation delta on the line, none off it; template
// deltas are kept with or without a catch point.
TEST_F(StakeOutWriterTest, CatchHeightAndTemplateDeltas)
{
    const long staked = Point("S1");
    Write(staked, {A1("Main", 17, 100, 0.0, 0.3), A4("Road", 1, 2.0, 0.0, 0.3, 0.5), A5(1, 1, 0), B0(0.0, 12.0)});
    Write(staked, {A1("Main", 18, 200, 2.0, 0.3), A4("Road", 0, 2.0, 2.0, 0.3, 0.5), A5(1, 1, 0), B0(2.0, 12.0)});
    // On the line the height is 12.0 - 0.3 = 11.7, rounded because the binary difference need not
    // print exactly so. At offset 2.0 it is null, and round of null prints as nothing between the
    // separators.
    EXPECT_EQ(Sql("SELECT Offset, DesignElevation IS NULL, round(DesignElevation, 6), CatchCode, CatchValue "
                  "FROM [StakeOut Catch Point] ORDER BY StakeOutCatchPointID"),
              "0.0|0|11.7|1|2.0\n2.0|1||0|2.0\n");
    // Template deltas without a road or catch point record are kept.
    Write(staked, {A1("Side", 5, 300, 1.0, 0.1), A5(2, 2, 0), D1("  Lane 1 ", 0.1, 0.2), D1("Kerb", 0.3, 0.4)});
    // Template names lose their outer spaces but keep their case, unlike the name of a created
    // design point.
    EXPECT_EQ(Sql("SELECT TemplateName, TemplateDelta, TemplateDeltaElevation FROM [StakeOut Template Delta] t "
                  "JOIN [StakeOut Point] s ON s.StakeOutPointID = t.StakeOutPointID WHERE s.LinkType = 1 "
                  "ORDER BY StakeOutTemplateDeltaID"),
              "Lane 1|0.1|0.2\nKerb|0.3|0.4\n");
    // Both "Main" runs carry an "A4"; the "Side" run has none and must not add a road row.
    EXPECT_EQ(Count("StakeOut Road"), "2\n");
}

TEST_F(StakeOutWriterTest, ADesignNameOfSeveralPointsLinksToTheOneThisImportAdded)
{
    const long staked = Point("S1");
    const long older = Point("twin");
    const long added = Point("TWIN");
    Write(staked, {A0("Twin"), A5(1, 0, 0)});
    // Marks the second point as added by this import. Until then the set is empty and the older
    // point is chosen; afterwards the added one is preferred.
    handles.Append(ttPoint, added);
    Write(staked, {A0("twin"), A5(2, 0, 0)});
    EXPECT_EQ(Sql("SELECT LinkID FROM [StakeOut Point] ORDER BY StakeOutPointID"),
              std::to_string(older) + "\n" + std::to_string(added) + "\n");
}

// "A5" and "A6" of one delta store one azimuth, the delta's bearing in the database, in a normal and
// in a west-turned grid; the "A6" azimuth is held from east as the reader gives it.
TEST_F(StakeOutWriterTest, A5AndA6StoreTheSameAzimuth)
{
    const long staked = Point("S1");
    Point("D1");
    // One delta in each quadrant, all of length 5. Their bearings are about 53.13, 126.87, 233.13
    // and 306.87 degrees.
    const struct {
        double north, east;
    } deltas[] = {{3, 4}, {-3, 4}, {-3, -4}, {3, -4}};
    for (const auto& d : deltas) {
        const double azimuth = AzimuthFromBearing(std::atan2(d.east, d.north));
        Write(staked, {A0("D1"), A5(d.north, d.east, 0)});
        Write(staked, {A0("D1"), A6(azimuth, 5, 0)});
        EXPECT_EQ(Count("StakeOut Point"), "1\n") << d.north << " " << d.east << ": the A6 run is the same stake-out";
        EXPECT_NEAR(std::stod(Sql("SELECT PolarDeltaAzimuth FROM [StakeOut Point]")), Stored(azimuth), 1e-9);
        EXPECT_NEAR(std::stod(Sql("SELECT PolarDeltaLength FROM [StakeOut Point]")), 5, 1e-9);
        // Empties the table so that the count and the single-value queries of the next delta see
        // that delta's row alone.
        project.Execute("DELETE FROM [StakeOut Point]");
    }
    // Eastings increasing west: the east delta turns.
    KodrinClient* client = KodrinClient::InternalClient();
    tTolvarGeoParameters parameters = client->TheProjection()->GeoParameters();
    tTolvarAziParameters axes = parameters.AziParameters();
    axes.IncreasesWest(1);
    // axes is a local copy, so the changed direction takes effect only once it is set back into
    // the parameters, and that has to happen before Create.
    parameters.AziParameters(axes);
    tTolvarWorldTransformer westward;
    ASSERT_EQ(westward.Create(parameters), 1);
    client->SetProjection(&westward, -1, false);
    Write(staked, {A0("D1"), A5(3, 4, 0)});
    // With the east delta turned, the bearing is mirrored about north: 360 - 53.13 = 306.87
    // degrees.
    EXPECT_NEAR(std::stod(Sql("SELECT PolarDeltaAzimuth FROM [StakeOut Point]")), Stored(AzimuthFromBearing(2 * 3.14159265358979323846 - std::atan2(4, 3))), 1e-9);
}

// The import's entries: the run waits in the record writer until its point is written, then is
// stored for that point; the list and the point data are freed.
TEST_F(StakeOutWriterTest, ARunSubmittedForAPointIsWrittenWhenThePointIs)
{
    Point("D1");
    InstallStakeOutWriterSeams();
    tDCImportSeams& seams = tDCImportSeams::Get();
    ASSERT_TRUE(seams.newStakeOutWriter && seams.deleteStakeOutWriter && seams.newStakeoutPointData);
    tStakeOutWriter* writer = seams.newStakeOutWriter();
    {
        // The inner scope ends the record writer before the stake-out writer is deleted, because
        // the submitted point data was made with a pointer to that writer.
        tRecordWriter records(1);
        auto* list = new tStakeOutList;
        list->Add(A0("D1"));
        list->Add(A5(3, 4, 0.1));
        tAdditionalPointData* data = seams.newStakeoutPointData(list, writer, nullptr, &handles);
        ASSERT_NE(data, nullptr);
        // The caller's pointer is cleared as a sign that the point data now owns the list;
        // submitting clears data in the same way.
        EXPECT_EQ(list, nullptr);
        records.SubmitAdditionalPointData(tString("S9"), data);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(Count("StakeOut Point"), "0\n");
        tZorPointTbl point{};
        tNECoordinateTbl coordinate{};
        records.Initialise(point);
        records.Initialise(coordinate);
        std::strcpy(point.Name, "S9");
        coordinate.Northing = 100;
        coordinate.Easting = 200;
        // The point written here has the name the data was submitted under, "S9", and that
        // releases the waiting run. The length is that of the deltas 3 and 4, so 5.
        ASSERT_NE(records.FindOrCreate(coordinate, point), 0);
        EXPECT_EQ(Sql("SELECT p.Name, round(s.PolarDeltaLength, 6) FROM [StakeOut Point] s JOIN Point p ON p.PointID = s.ZorPointID"),
                  "S9|5.0\n");
    }
    seams.deleteStakeOutWriter(writer);
    // The entries are shared by the whole program, so they are emptied again for the tests that
    // follow.
    seams = tDCImportSeams{};
}

} // namespace stakeout_writer_test
