// The raw data import in point-matching mode (the data collector import's): stations found by
// name among the points of the import, the overlapping point observation updated with its set-up
// and its position solutions moved to the new file, duplicate names warned, the points saved as a
// selection set named after the file; and the stored antenna set-ups applied to the groups.
#include "RawGPSTestSupport.h"

#include "components/ulvanta/Ulvanta.h"
#include "survey/rawgps/tDATFileReader.h"

namespace rawgps_point_matching_test {

using namespace rawgps_testing;

using PointMatching = RawImportTest;

// The start of rawfix's epochs in GPS seconds.
constexpr double kStart = 1316 * 604800.0 + 345600.0;

TEST_F(PointMatching, StationsAreFoundByNameAmongTheImportedPoints)
{
    // What the data collector import wrote: BASE1 with an occupation over the raw file's first
    // station, and two points named DUP.
    const std::string s = std::to_string(static_cast<long>(kStart));
    Sql("INSERT INTO Point (PointID, Name) VALUES (100, 'BASE1'), (101, 'DUP'), (102, 'DUP'), (103, 'OTHER');"
        "INSERT INTO [Antenna Setup] (AntennaSetupID, StartTime, StopTime, [Antenna Type], [Antenna Height]) VALUES "
        "(500, " + s + " - 10, " + s + " + 3, 9, 2.0);"
        "INSERT INTO [Point Obs] (PointObservationID, PointID, Time, [AntennaSetup ID], Type, SourceReferenceID) VALUES "
        "(600, 100, " + s + ", 500, 1, 77);"
        "INSERT INTO [Position Solution] (PositionSolutionID, PointObsID, SourceReferenceID, Latitude) VALUES "
        "(700, 600, 77, 1.0), (701, 600, 78, 1.0);"
        "INSERT INTO SourceReference (ExternalFileReferenceID, Url, Description, Type) VALUES "
        "(77, 'file:\\\\job.dc', 'Job', 1);");
    const std::string path = Dat("pm.dat", kReference + Station("BASE1") +
                                               "('note', 27, {0: ' 1.543', 6: 'XX'})," + Epochs(4) + kEndObs +
                                               Station("DUP") + Epochs(3));
    // A stored set of the file's name already exists: the matched points take the next name.
    tSelectionSet::ID(tString("pm.dat"));

    tSelectionSet set;
    for (long id : {100L, 101L, 102L, 103L}) set.Append(ttPoint, id);
    tDATFileImportFilter filter(1, 0);
    tImportReporter reporter;
    tArrayOfStrings files, names;
    files.Add(tString(path));
    names.Add(tString(path));
    std::vector<tImportReporter*> reporters{&reporter};
    ASSERT_EQ(filter.ReadFiles(files, reporters, names), 1);
    ASSERT_EQ(filter.ReviewFiles(), 1);
    ASSERT_EQ(Import(filter, path, reporter, &set), 0) << reporter.Text();
    const long source = SourceOf(path);

    // No new point; the later DUP is used, with a warning, the report's only one.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "4\n");
    EXPECT_EQ(reporter.Count(tImportReporter::WarningLine), 1) << reporter.Text();
    EXPECT_TRUE(Has(reporter, tImportReporter::WarningLine, "Duplicate point name in database: DUP"));
    // BASE1's observation updated in place, with its set-up, under the new file.
    EXPECT_EQ(Sql("SELECT o.PointObservationID, o.[Segment ID] = s.SegmentID, o.[CDB ID] = s.CDBID, o.SourceReferenceID, "
                  "a.[Antenna Height], a.StartTime = s.StartTime FROM [Point Obs] o JOIN Segment s ON s.SegmentID = "
                  "o.[Segment ID] JOIN [Antenna Setup] a ON a.AntennaSetupID = o.[AntennaSetup ID] WHERE o.PointID = 100;"),
              "600|1|1|" + std::to_string(source) + "|1.543|1\n");
    // The solution of the former source moved; the other left; no new solution for BASE1.
    EXPECT_EQ(Sql("SELECT PositionSolutionID, SourceReferenceID, ABS(Latitude - 35.5) < 1e-9 FROM [Position Solution] "
                  "WHERE PointObsID = 600 ORDER BY 1;"),
              "700|" + std::to_string(source) + "|1\n701|78|0\n");
    // DUP: a new observation of the point 102 and its solution.
    EXPECT_EQ(Sql("SELECT o.PointID, COUNT(p.PositionSolutionID) FROM [Point Obs] o JOIN [Position Solution] p ON "
                  "p.PointObsID = o.PointObservationID WHERE o.PointID IN (101, 102) GROUP BY o.PointID;"),
              "102|1\n");
    // The matched points saved under a name no set had.
    EXPECT_EQ(Sql("SELECT n.[Selection set name], COUNT(*) FROM [Selection Set Name] n JOIN [Selection Set Data] d ON "
                  "d.[Selection set name ID] = n.[Selection set name ID] GROUP BY n.[Selection set name];"),
              "pm.dat-1|2\n");
}

TEST_F(PointMatching, StoredAntennaSetupsApplyToTheOccupationsInOrder)
{
    // Four occupations (the third continuous kinematic); stored set-ups of unpaired observations
    // from id 10 on: one ending before the first occupation, one for each of the first two, one
    // the continuous piece must not take, which the last occupation gets.
    const std::string path = Dat("setups.dat", kReference + Station("A") + Epochs(5) + kEndObs + Station("B") +
                                                   Epochs(5) + kEndObs + "('note', 2, {}),('note', 40, {})," +
                                                   Epochs(5) + "('note', 41, {})," + Epochs(5));
    const auto t = [](double seconds) { return std::to_string(kStart + seconds); };
    Sql("INSERT INTO [Antenna Setup] (AntennaSetupID, StartTime, StopTime, [Antenna Type], [Antenna Height], "
        "AntennaMethodID) VALUES (1, " + t(-100) + ", " + t(-50) + ", 1, 1.0, 0), (2, " + t(0) + ", " + t(4) +
        ", 2, 2.0, 1), (3, " + t(5) + ", " + t(9) + ", 3, 3.0, 2), (4, " + t(16) + ", " + t(30) + ", 4, 4.0, 0), "
        "(5, " + t(0) + ", " + t(9) + ", 5, 5.0, 0);"
        "INSERT INTO [Point Obs] (PointObservationID, [AntennaSetup ID]) VALUES (9, 5), (10, 1), (11, 2), (12, 3), "
        "(13, 4), (14, 5);"
        "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES (1, 14, 13);");
    tDATFileImportFilter filter(1, 0);
    tImportReporter reporter;
    tArrayOfStrings files, names;
    files.Add(tString(path));
    names.Add(tString(path));
    std::vector<tImportReporter*> reporters{&reporter};
    ASSERT_EQ(filter.ReadFiles(files, reporters, names), 1);
    tDCFileStruct entry;
    entry.rawFiles.push_back(tRawFileStruct{tString(path), 10, 0});
    filter.LinkPointObservations(entry);
    const auto& occupations = (*filter.Groups())[0].group->surveys[0]->occupations;
    ASSERT_EQ(occupations.size(), 4u);
    std::vector<std::string> got;
    for (const auto& o : occupations) {
        const a_antsetup_t& s = *o->GetAntInfo()->GetSetupData();
        got.push_back(std::to_string(o->GetSegData()->segmentType) + ":" + std::to_string(s.antennaType) + ":" +
                      std::to_string(o->GetAntInfo()->GetMethodData()->method));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"3:2:1", "3:3:2", "5:-1:-1", "4:4:0"}));
    EXPECT_EQ(occupations[0]->GetAntInfo()->GetSetupData()->antennaHeight, 2.0);

    // Nothing happens for an id of 0.
    tDATFileImportFilter other(1, 0);
    ASSERT_EQ(other.ReadFiles(files, reporters, names), 1);
    entry.rawFiles[0].pointObsId = 0;
    other.LinkPointObservations(entry);
    EXPECT_EQ((*other.Groups())[0].group->surveys[0]->occupations[0]->GetAntInfo()->GetSetupData()->antennaType, -1);
}

} // namespace rawgps_point_matching_test
