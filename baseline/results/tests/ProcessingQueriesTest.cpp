/*
 * Checks the lookup functions of baseline processing against small projects written row by row
 * with the sqlite3 tool. The fixture's helpers return the id of the new row and take the ids of
 * the rows it refers to, so a test creates files before segments and segments before occupations.
 * Much of the checking concerns input that matches nothing, where the lookups answer zero, false
 * or an empty text. The last test writes the display options and reads them back, then tries the
 * choice of the kinematic end on bare rows.
 */
#include "baseline/results/tProcessingQueries.h"
#include "baseline/results/tests/SolvaneProject.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/settings/tProjCfg.h"

#include <gtest/gtest.h>

namespace {

struct ProcessingQueries : ::testing::Test {
    // project is a member, so it is already open when this body adds the modules. The destructor's
    // body resets the shared module list before the project closes, so that nothing carries over
    // into the next test.
    ProcessingQueries()
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
    }
    ~ProcessingQueries() override { tResourceModules::Reset(); }

    long Point(const std::string& name) { return project.Sql("INSERT INTO Point (Name, HorizontalQuality) VALUES ('" + name + "', 1)"); }
    // Creates two rows, the source reference and the CDB that points to it, but returns only the
    // CDB's id. The url goes into the statement as it is, so a quote in it has to come already
    // doubled.
    long File(const std::string& url)
    {
        const long source = project.Sql("INSERT INTO SourceReference (Url, Type) VALUES ('" + url + "', 1)");
        return project.Sql("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('x', " + std::to_string(source) + ")");
    }
    // The edited times are set equal to the plain ones, so a segment's edit span is simply its
    // start and stop.
    long Segment(long cdb, double start, double stop, int type)
    {
        return project.Sql("INSERT INTO Segment (CDBID, StartTime, EditStartTime, StopTime, EditStopTime, SegmentType) VALUES (" +
                           std::to_string(cdb) + "," + std::to_string(start) + "," + std::to_string(start) + "," +
                           std::to_string(stop) + "," + std::to_string(stop) + "," + std::to_string(type) + ")");
    }
    // The ids are all of type long and the segment comes before the file, so the compiler does not
    // notice when two of them are swapped.
    long Occupation(long point, long segment, long cdb, int type = 0)
    {
        return project.Sql("INSERT INTO [Point Obs] (PointID, Time, Type, [CDB ID], [Segment ID], SourceReferenceID) VALUES (" +
                           std::to_string(point) + ", 0, " + std::to_string(type) + ", " + std::to_string(cdb) + ", " +
                           std::to_string(segment) + ", 0)");
    }

    SolvaneProject project;
};

TEST_F(ProcessingQueries, PointAtTimeNamesTheOccupiedPoint)
{
    // One segment with a single point, one with two points, and a gap from 2000 to 3000 between
    // them give the three possible answers: a name, the text for several, and nothing.
    const long cdb = File("/data/x.dat");
    const long one = Segment(cdb, 1000.0, 2000.0, 1);
    const long two = Segment(cdb, 3000.0, 4000.0, 1);
    Occupation(Point("ALPHA"), one, cdb);
    Occupation(Point("BRAVO"), two, cdb);
    Occupation(Point("CHARLIE"), two, cdb);
    EXPECT_EQ(std::string(PointAtTime(cdb, 1500.0).GetString()), "ALPHA");
    // The segment's edit start and stop lie inside it.
    EXPECT_EQ(std::string(PointAtTime(cdb, 1000.0).GetString()), "ALPHA");
    EXPECT_EQ(std::string(PointAtTime(cdb, 2000.0).GetString()), "ALPHA");
    EXPECT_EQ(std::string(PointAtTime(cdb, 3500.0).GetString()), "Several points");
    EXPECT_EQ(std::string(PointAtTime(cdb, 2500.0).GetString()), "");
    EXPECT_EQ(std::string(PointAtTime(cdb + 1, 1500.0).GetString()), "");
}

TEST_F(ProcessingQueries, CDBOfFileMatchesOnlyThatFileName)
{
    // The names collide if the argument is taken as a pattern or as a mere ending: a_b would also
    // match axb, and b.dat is the tail of ab.dat. The path with backslashes shows that the name is
    // found after that separator too.
    const long underscore = File("C:\\jobs\\a_b.dat");
    const long x = File("/jobs/axb.dat");
    const long ab = File("/jobs/ab.dat");
    const long b = File("/other/b.dat");
    // Two quotes are SQL's way of writing one, so the stored name is o'brien.dat, which is how the
    // lookup asks for it.
    const long quoted = File("/jobs/o''brien.dat");
    const long percent = File("/jobs/100%.dat");
    struct Case {
        const char* name;
        long want;
    };
    // AB.DAT finds ab.dat, so case does not matter, and a full path works as well as a bare name.
    // The characters %, * and _ stand for themselves: %.dat finds nothing although 100%.dat
    // exists.
    const Case cases[] = {
        {"a_b.dat", underscore}, {"axb.dat", x},           {"b.dat", b},     {"ab.dat", ab},    {"AB.DAT", ab},
        {"o'brien.dat", quoted}, {"100%.dat", percent},    {"%.dat", 0},     {"*.dat", 0},      {"_b.dat", 0},
        {"/jobs/ab.dat", ab},    {"\"; DROP TABLE CDB; --", 0}, {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CDBOfFile(c.name), c.want) << c.name;
    // Six rows for six files show that the DROP TABLE text was taken as a name and not run.
    EXPECT_EQ(project.Query("SELECT count(*) FROM CDB"), "6\n");
}

TEST_F(ProcessingQueries, RowLookupsAndMissingRows)
{
    const long cdb = File("/data/y.dat");
    const long source = std::atol(project.Query("SELECT DatFileExtFileRefID FROM CDB WHERE CDBID=" + std::to_string(cdb)).c_str());
    // 700000 seconds is more than a week of 604800, so the end has to carry over into week 1 with
    // 95200 seconds left.
    const long from = Segment(cdb, 100.0, 700000.0, 2);
    const long to = Segment(cdb, 100.0, 200.0, 4);
    const long p = Point("P1");
    const long q = Point("Q1");
    const long a = Occupation(p, from, cdb, 0);
    const long b = Occupation(q, to, cdb, 3);
    // This second occupation of P1 gives the segment two occupations and the point two as well,
    // which the walk and the count below rely on.
    Occupation(p, to, cdb, 0);
    const long pair = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID) VALUES (" + std::to_string(a) +
                                  "," + std::to_string(b) + ",0)");
    const long run = project.Sql("INSERT INTO [Processing Run] (TimeOfRun) VALUES (987654.5)");
    const long vector = project.Sql("INSERT INTO Vector (PointObsPairID, ProcessingRunID) VALUES (" + std::to_string(pair) +
                                    "," + std::to_string(run) + ")");

    EXPECT_EQ(SegmentCDBID(from), cdb);
    EXPECT_EQ(SegmentTypeOf(to), 4);
    const tTimeSpan span = SegmentEditSpan(from);
    EXPECT_EQ(span.End().Week(), 1u);
    EXPECT_DOUBLE_EQ(span.End().Seconds(), 700000.0 - 604800.0);
    EXPECT_TRUE(SegmentEditSpan(999).IsEqual(gNullTimeSpan));
    EXPECT_EQ(CDBObservationFileReference(cdb), source);
    EXPECT_EQ(PointIDByName("Q1"), q);
    EXPECT_EQ(PointIDByName("q1"), q);
    EXPECT_EQ(PointIDByName("NONE"), 0);
    EXPECT_EQ(VectorPairID(vector), pair);
    // The starting values of -1 show that both outputs are written. The second call, for a vector
    // that does not exist, has to replace real ids with zeros.
    long s1 = -1, s2 = -1;
    VectorEndSegments(vector, s1, s2);
    EXPECT_EQ(s1, from);
    EXPECT_EQ(s2, to);
    VectorEndSegments(vector + 5, s1, s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    EXPECT_DOUBLE_EQ(VectorRunTime(vector), 987654.5);
    EXPECT_DOUBLE_EQ(VectorRunTime(0), 0.0);
    EXPECT_TRUE(OccupationColumn6Clear(a));
    EXPECT_FALSE(OccupationColumn6Clear(b));
    // A missing occupation answers false just as b does, so false does not tell whether the row
    // exists.
    EXPECT_FALSE(OccupationColumn6Clear(12345));
    EXPECT_TRUE(OccupationIsKinematicWithPoint(b));
    EXPECT_FALSE(OccupationIsKinematicWithPoint(a));
    EXPECT_EQ(SegmentCDBID(0), 0);

    tPointObsRS occupations;
    OpenSegmentOccupations(occupations, to);
    // The first call stands on b, the earlier of the segment's two occupations. Each further call
    // moves on by one row and answers 0 past the end.
    EXPECT_EQ(FirstOccupationID(occupations), b);
    EXPECT_NE(NextOccupationID(occupations), 0);
    EXPECT_EQ(NextOccupationID(occupations), 0);
    CloseOccupations(occupations);

    tZorPointRS points;
    points.Open(nullptr, 3, 3, 512);
    // The count is taken for the row on which the record set stands, so the seek has to succeed
    // first.
    ASSERT_EQ(points.SeekByHandle(p), 1);
    EXPECT_EQ(PointOccupationCount(points), 2);
    points.Close();
    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    ASSERT_EQ(pairs.SeekByHandle(pair), 1);
    EXPECT_EQ(VectorCountOfPair(pairs), 1);
    pairs.Close();
}

TEST_F(ProcessingQueries, DisplayOptionsAndKinematicEnds)
{
    // The first read gives 1 and 0. Both are then turned round, so a write that stores nothing, or
    // swaps the two, is noticed.
    tProcessingDisplayOptions options = ReadDisplayOptions();
    EXPECT_EQ(options.displayDialogOnStartup, 1);
    EXPECT_EQ(options.alertOnCompletion, 0);
    options.displayDialogOnStartup = 0;
    options.alertOnCompletion = 1;
    EXPECT_EQ(WriteDisplayOptions(options), 1);
    const tProcessingDisplayOptions back = ReadDisplayOptions();
    EXPECT_EQ(back.displayDialogOnStartup, 0);
    EXPECT_EQ(back.alertOnCompletion, 1);
    // Text that is not a number counts as 0. A number is read from the front of the text and any
    // nonzero one becomes 1, so "  -2 and more" is read as -2 and answers 1.
    tProjCfg::Put("FerrixCtrl", "AlertOnCompletion", "yes");
    tProjCfg::Put("FerrixCtrl", "DisplayDlgOnStartup", "  -2 and more");
    EXPECT_EQ(ReadDisplayOptions().alertOnCompletion, 0);
    EXPECT_EQ(ReadDisplayOptions().displayDialogOnStartup, 1);

    struct Case {
        std::int32_t first, second;
        bool kinematic;
        int end;
    };
    // The end named is the one facing the kinematic occupation: (1, 3) gives 0 and (4, 1) gives 1.
    // With both kinematic, as in (3, 4), it is 0. With neither, the answer is false, yet the 9 is
    // still overwritten with 0.
    const Case cases[] = {{1, 1, false, 0}, {1, 3, true, 0}, {4, 1, true, 1}, {3, 4, true, 0}, {5, 0, false, 0}};
    for (const Case& c : cases) {
        tStaticBaselineRow row;
        row.ints[4] = c.first;
        row.ints[5] = c.second;
        std::uint8_t end = 9;
        EXPECT_EQ(row.KinematicEnd(end), c.kinematic) << c.first << "," << c.second;
        EXPECT_EQ(end, c.end) << c.first << "," << c.second;
    }
}

} // namespace
