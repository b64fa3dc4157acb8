// The point merger on a project: a point's rows reduced to one per family with the losers in the
// merge report, and points fused with their references.
#include "PointsTestProject.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tSourceReference.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/points/tCoordMerger.h"
#include "engine/points/tMergedReportList.h"
#include "engine/points/tPointMerger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets its own fixture object and so its own project; rows of one test never reach the
// next. The helpers write straight into the tables with SQL, so the mergers are handed nothing but
// point ids and have to read the rest from the database.
class PointMergerTest : public ::testing::Test {
protected:
    long Point(const std::string& name, const std::string& featureCode = "")
    {
        return project.Execute("INSERT INTO Point (Name, FeatureCode, PointClass) VALUES ('" + name + "', '" +
                               featureCode + "', 3)");
    }
    // One quality and one source serve both the horizontal position and the elevation. The
    // ellipsoid height is left out of the column list and gets quality 4 and source 0, so the row
    // has none to offer. std::to_string writes six decimals: 1000.5 goes in as 1000.500000, and
    // anything finer than that would be lost.
    long Grid(long point, double n, double e, double z, int quality, long source, int status = 0)
    {
        return project.Execute(
            "INSERT INTO NECoordinate (PointID, Northing, Easting, Elevation, HorizontalQuality, ElevationQuality, "
            "EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID, "
            "[CSIB Reference], ObservationStatus, CoordinateUsage) VALUES (" +
            std::to_string(point) + ", " + std::to_string(n) + ", " + std::to_string(e) + ", " + std::to_string(z) +
            ", " + std::to_string(quality) + ", " + std::to_string(quality) + ", 4, " + std::to_string(source) + ", " +
            std::to_string(source) + ", 0, -1, " + std::to_string(status) + ", 0)");
    }
    // The mirror image of Grid: the quality and the source go to the horizontal position and the
    // ellipsoid height, while the elevation is left out with quality 4 and source 0. [CSIB
    // Reference] is 0 here and -1 in a grid row; the first test checks that the 0 survives the
    // merge.
    long WGS(long point, double lat, double lon, double h, int quality, long source)
    {
        return project.Execute(
            "INSERT INTO LLCoordinate (PointID, Latitude, Longitude, EllipsoidHeight, HorizontalQuality, "
            "ElevationQuality, EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, "
            "EllipsoidHeightSourceRefID, [CSIB Reference], ObservationStatus, CoordinateUsage) VALUES (" +
            std::to_string(point) + ", " + std::to_string(lat) + ", " + std::to_string(lon) + ", " +
            std::to_string(h) + ", " + std::to_string(quality) + ", 4, " + std::to_string(quality) + ", " +
            std::to_string(source) + ", 0, " + std::to_string(source) + ", 0, 0, 0)");
    }
    std::vector<std::string> Rows(const std::string& sql) { return project.Rows(sql); }

    // Built before the test body and torn down after it. Both its constructor and its destructor
    // reset the merge state, which is a single instance for the process.
    PointsTestProject project;
};

TEST_F(PointMergerTest, APointImportedTwiceKeepsOneRowPerFamilyAndReportsTheLoser)
{
    // Two separate sources let the test tell later which import a discarded row came from.
    const long first = tSourceReference::NewSourceReference("first import", stDCFile, 0);
    const long second = tSourceReference::NewSourceReference("second import", stDCFile, 0);
    const long p = Point("P1");
    // Only this id is kept, because the surviving grid row is expected to be this one. The second
    // row has quality 1 against 2, and the lower number wins, so its values move into the first
    // row.
    const long a = Grid(p, 1000, 2000, 10, 2, first);
    Grid(p, 1000.5, 2000.5, 11, 1, second);
    WGS(p, 0.8, 0.2, 50, 2, first);
    WGS(p, 0.80001, 0.20001, 51, 1, second);

    tPointMerger merger;
    merger.Clear();
    merger.MergePoint(p, satNotAdjusted);
    // Both families end with a row of quality 1, and the answer names the grid table.
    EXPECT_EQ(merger.WriteResult(0), ttNECoordinate);

    // One grid row (the first row, rewritten with the better values) and one WGS-84 row.
    EXPECT_EQ(Rows("SELECT NECoordinateID, Northing, Elevation, HorizontalQuality, ObservationStatus FROM NECoordinate"),
              std::vector<std::string>{std::to_string(a) + "|1000.5|11|1|0"});
    // The same happens in the other family: height 51 with quality 1 replaces height 50 with
    // quality 2.
    EXPECT_EQ(Rows("SELECT EllipsoidHeight, HorizontalQuality, [CSIB Reference] FROM LLCoordinate"),
              std::vector<std::string>{"51|1|0"});

    // The loser is in the report, with the final rows, and rebuilds as rows of its own.
    tMergedReportList& report = *tCoordMerger::MergedList();
    // One entry stands for the point, not for a losing row: the grid loser and the WGS-84 loser
    // both hang on it. The check is an ASSERT because At(0) needs the entry to exist.
    ASSERT_EQ(report.Size(), 1);
    const tMergedReportEntry& entry = report.At(0);
    EXPECT_EQ(entry.pointName, tString("P1"));
    EXPECT_EQ(entry.hasFinalGrid, 1);
    EXPECT_EQ(entry.finalGrid.Northing, 1000.5);
    EXPECT_EQ(entry.hasFinalWGS, 1);
    tNECoordinateTbl grid{};
    // The cursor carries the place in the list from one call to the next. It starts at 0, and the
    // call that finds no further group answers 0, so the second call proves that exactly one grid
    // row was discarded.
    int cursor = 0;
    ASSERT_EQ(entry.discarded.GetNextGridGroup(cursor, grid), 1);
    EXPECT_EQ(grid.Northing, 1000);
    EXPECT_EQ(grid.Elevation, 10);
    EXPECT_EQ(grid.HorizSourceRefID, first);
    EXPECT_EQ(entry.discarded.GetNextGridGroup(cursor, grid), 0);
    tLLCoordinateTbl wgs{};
    // Back to the start, since the WGS-84 groups are walked separately from the grid groups.
    cursor = 0;
    ASSERT_EQ(entry.discarded.GetNextWGSGroup(cursor, wgs), 1);
    EXPECT_EQ(wgs.EllipsoidHeight, 50);
    EXPECT_EQ(entry.discarded.GetNextWGSGroup(cursor, wgs), 0);
}

// Both rows carry ObservationStatus 3 where the first test used 0. The better quality still wins
// within the status, but the outcome differs in the report.
TEST_F(PointMergerTest, RowsSetApartStayApartAndAnEmptyMergeWritesNothing)
{
    const long source = tSourceReference::NewSourceReference("import", stDCFile, 0);
    const long p = Point("P1");
    Grid(p, 1000, 2000, 10, 2, source, 3);
    Grid(p, 1001, 2001, 11, 1, source, 3);
    tPointMerger merger;
    EXPECT_EQ(merger.WriteResult(1), static_cast<tTableType>(12));   // nothing merged yet
    merger.MergePoint(p, satNotAdjusted);
    EXPECT_EQ(merger.WriteResult(0), ttNECoordinate);
    // Quality 1 beats quality 2, so 1001 is left, and the winner keeps status 3 instead of falling
    // back to 0.
    EXPECT_EQ(Rows("SELECT Northing, ObservationStatus FROM NECoordinate"), std::vector<std::string>{"1001|3"});
    // The row with 1000 is gone from the table, yet no report entry is made for it, unlike the
    // status 0 losers of the first test.
    EXPECT_EQ(tCoordMerger::MergedList()->Size(), 0);
}

// Two points with the same qualities but different statuses get opposite winners. P1 has statuses
// 1,1 and keeps its grid row; Q1 has 1,2 and keeps its local row.
TEST_F(PointMergerTest, AWinningLocalRowTakesTheFixedStatusesAndAdjustedRowsWaitForTheirPass)
{
    const long source = tSourceReference::NewSourceReference("import", stDCFile, 0);
    const long adjustment = tSourceReference::NewSourceReference("adjustment", stNetworkAdjustment, 0);
    const long p = Point("P1");
    // Set by an UPDATE because the Point helper does not fill the statuses. In these two columns 1
    // stands for the grid family and 2 for the local one.
    project.Execute("UPDATE Point SET NetworkFlowOut = 1, FlowOut2 = 1 WHERE PointID = " + std::to_string(p));
    Grid(p, 1000, 2000, 10, 2, source);
    // Written out because the WGS helper gives an ellipsoid height and no elevation. A local row
    // is the other way round: it lies in LLCoordinate too, but has an elevation, no ellipsoid
    // height and a [CSIB Reference] of -1.
    const long local = project.Execute(
        "INSERT INTO LLCoordinate (PointID, Latitude, Longitude, Elevation, HorizontalQuality, ElevationQuality, "
        "EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID, "
        "[CSIB Reference], ObservationStatus, CoordinateUsage) VALUES (" +
        std::to_string(p) + ", 0.8, 0.2, 12, 1, 1, 4, " + std::to_string(source) + ", " + std::to_string(source) +
        ", 0, -1, 0, 0)");
    // Quality 0 is better than that of both other rows, so this row would be a strong candidate if
    // the satNotAdjusted pass let it in.
    const long adjusted = Grid(p, 999, 1999, 9, 0, adjustment);

    tPointMerger merger;
    merger.MergePoint(p, satNotAdjusted);
    // Fixed to a grid record: the grid row is merged with priority and beats the better local
    // row, which goes; the statuses stay on the grid.
    EXPECT_EQ(merger.WriteResult(0), ttNECoordinate);
    EXPECT_EQ(Rows("SELECT NetworkFlowOut || ',' || FlowOut2 FROM Point WHERE PointID = " + std::to_string(p)),
              std::vector<std::string>{"1,1"});
    // The local row had quality 1 against the grid row's 2, so quality alone would have kept it;
    // the statuses decided.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM LLCoordinate WHERE LLCoordinateID = " + std::to_string(local)),
              std::vector<std::string>{"0"});
    // The adjusted row took no part in the unadjusted pass and is still there.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM NECoordinate WHERE NECoordinateID = " + std::to_string(adjusted)),
              std::vector<std::string>{"1"});

    // Fixed to both families: both rows are merged with priority, the local one (built later)
    // wins the position and the grid status moves to the local family.
    const long q = Point("Q1");
    // The only difference from P1 in the statuses is FlowOut2, now 2, which gives the local row
    // priority as well.
    project.Execute("UPDATE Point SET NetworkFlowOut = 1, FlowOut2 = 2 WHERE PointID = " + std::to_string(q));
    const long qGrid = Grid(q, 1000, 2000, 10, 2, source);
    project.Execute(
        "INSERT INTO LLCoordinate (PointID, Latitude, Longitude, Elevation, HorizontalQuality, ElevationQuality, "
        "EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID, "
        "[CSIB Reference], ObservationStatus, CoordinateUsage) VALUES (" +
        std::to_string(q) + ", 0.8, 0.2, 12, 1, 1, 4, " + std::to_string(source) + ", " + std::to_string(source) +
        ", 0, -1, 0, 0)");
    // The merger has just worked on P1, so it is cleared before it takes another point.
    merger.Clear();
    merger.MergePoint(q, satNotAdjusted);
    // The answer follows the winner: the local row lives in LLCoordinate, so that table is named
    // now.
    EXPECT_EQ(merger.WriteResult(0), ttLLCoordinate);
    // NetworkFlowOut went from 1 to 2, because the grid row it referred to no longer exists;
    // FlowOut2 was 2 already.
    EXPECT_EQ(Rows("SELECT NetworkFlowOut || ',' || FlowOut2 FROM Point WHERE PointID = " + std::to_string(q)),
              std::vector<std::string>{"2,2"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM NECoordinate WHERE NECoordinateID = " + std::to_string(qGrid)),
              std::vector<std::string>{"0"});
}

// A, B and C become one point and D stays outside as the control. Each record below names at least
// one fused point or D, so its expected fate follows from writing A for B and C and then looking
// for a record that joins A to itself.
TEST_F(PointMergerTest, ThreePointsFusedRepointTheirRecordsAndDropSelfReferences)
{
    const long source = tSourceReference::NewSourceReference("import", stDCFile, 0);
    // Only B has a feature code, which shows whether the survivor takes over a code it lacks.
    const long a = Point("A"), b = Point("B", "TREE"), c = Point("C"), d = Point("D");
    Grid(a, 1000, 2000, 10, 2, source);
    Grid(b, 1000.01, 2000.01, 10.1, 1, source);
    Grid(c, 1000.02, 2000.02, 10.2, 3, source);
    const std::string A = std::to_string(a), B = std::to_string(b), C = std::to_string(c), D = std::to_string(d);
    // With B replaced by A this line would run from A to A.
    project.Execute("INSERT INTO Line (StartPointID, EndPointID) VALUES (" + A + ", " + B + ")");   // goes
    project.Execute("INSERT INTO Line (StartPointID, EndPointID) VALUES (" + B + ", " + D + ")");
    project.Execute("INSERT INTO Line (StartPointID, EndPointID) VALUES (" + B + ", " + C + ")");   // goes
    // After the fusion this line and the B to D line read the same, A to D. Both must remain:
    // equal records are not reduced to one.
    project.Execute("INSERT INTO Line (StartPointID, EndPointID) VALUES (" + C + ", " + D + ")");
    // Here the fused point stands in the second column, so both ends of a record have to be
    // repointed.
    project.Execute("INSERT INTO [Reduced Observation] (FromPointID, ToPointID) VALUES (" + D + ", " + C + ")");
    // Station and backsight both become A, so the setup is dropped like a line of no length.
    project.Execute("INSERT INTO [Terrestrial Setup] (PointID, BacksightPointID) VALUES (" + B + ", " + A + ")");
    const long obsA = project.Execute("INSERT INTO [Point Obs] (PointID) VALUES (" + A + ")");
    const long obsB = project.Execute("INSERT INTO [Point Obs] (PointID) VALUES (" + B + ")");
    const long obsD = project.Execute("INSERT INTO [Point Obs] (PointID) VALUES (" + D + ")");
    // A pair holds observation ids, not point ids. It degenerates only indirectly, when both of
    // its observations end up on the same point, as these two do.
    project.Execute("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) VALUES (" + std::to_string(obsA) + ", " +
                    std::to_string(obsB) + ")");
    project.Execute("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) VALUES (" + std::to_string(obsB) + ", " +
                    std::to_string(obsD) + ")");

    // Attribute rows of two feature tables on the fused points and on the point that stays apart.
    tFeatureTables::SetDictionaryIO(
        [](const tString&, CDataDictionary& dictionary, long& checksum) {
            dictionary.name = "Test";
            for (const char* name : {"Pole", "Tree"}) {
                CDataFeature* feature = dictionary.AddFeature();
                feature->name = name;
                CFeatureAttribute* height = feature->AddAttribute();
                height->kind = CFeatureAttribute::Numeric;
                height->name = "Height";
            }
            checksum = 1;
            return 1;
        },
        nullptr);
    ASSERT_EQ(project.Master().ImportDataDictionary("any.ddf", nullptr), 1);
    // The reader is held statically, so it is taken out as soon as the import is done and cannot
    // serve a later test.
    tFeatureTables::SetDictionaryIO(nullptr, nullptr);
    // The fused points have rows in different feature tables, B in FT_Pole and C in FT_Tree, so
    // the survivor must end with one in each.
    project.Execute("INSERT INTO FT_Pole (PointID, Height) VALUES (" + B + ", 2.5)");
    project.Execute("INSERT INTO FT_Pole (PointID, Height) VALUES (" + D + ", 3.5)");
    project.Execute("INSERT INTO FT_Tree (PointID, Height) VALUES (" + C + ", 12)");
    // The feature tables were made after the project was opened; until it is opened again its
    // schema does not list them.
    project.Reopen();

    tPointGroupMerger merger;
    merger.MergeGroup({a, b, c});

    // A survives although B has the better coordinates, and it takes B's code. The extra
    // parentheses keep the commas of the braced list from being read as separators of macro
    // arguments.
    EXPECT_EQ(Rows("SELECT Name, FeatureCode FROM Point ORDER BY Name"), (std::vector<std::string>{"A|TREE", "D|"}));
    EXPECT_EQ(Rows("SELECT StartPointID || '-' || EndPointID FROM Line ORDER BY 1"),
              (std::vector<std::string>{A + "-" + D, A + "-" + D}));
    EXPECT_EQ(Rows("SELECT FromPointID || '-' || ToPointID FROM [Reduced Observation]"),
              std::vector<std::string>{D + "-" + A});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM [Terrestrial Setup]"), std::vector<std::string>{"0"});
    // No observation is lost: the one of B now belongs to A, and the order by id shows which is
    // which.
    EXPECT_EQ(Rows("SELECT PointID FROM [Point Obs] ORDER BY PointObservationID"),
              (std::vector<std::string>{A, A, D}));
    // The observation ids themselves do not change, so the pair of B and D still names them.
    EXPECT_EQ(Rows("SELECT PtObsID1 || '-' || PtObsID2 FROM [Point Obs Pair]"),
              std::vector<std::string>{std::to_string(obsB) + "-" + std::to_string(obsD)});
    EXPECT_EQ(Rows("SELECT PointID || ':' || Height FROM FT_Pole ORDER BY Height"),
              (std::vector<std::string>{A + ":2.5", D + ":3.5"}));
    // Height went in as 12 and reads back as 12.0, as a real number turned into text.
    EXPECT_EQ(Rows("SELECT PointID || ':' || Height FROM FT_Tree"), std::vector<std::string>{A + ":12.0"});
    // One grid row for the survivor, the best of the three.
    EXPECT_EQ(Rows("SELECT PointID, Northing, HorizontalQuality FROM NECoordinate"),
              std::vector<std::string>{A + "|1000.01|1"});
}

}  // namespace
