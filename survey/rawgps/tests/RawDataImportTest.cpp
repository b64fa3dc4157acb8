// The raw data import filter over receiver data files made at test time: reading and review
// states, the rows a file writes (read back with sqlite3), sessions already stored, a write the
// database refuses, the filing of imported files and the receiver download.
#include "RawGPSTestSupport.h"

#include "framework/app/tProjectionModifier.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "survey/rawgps/tDATDBWriter.h"
#include "survey/rawgps/tDATFileReader.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/FakeDravel.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace rawgps_import_test {

using namespace rawgps_testing;
namespace fs = std::filesystem;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Two static occupations, K1 and K2, an event in the first and a receiver.
std::string TwoStations() { return kReference + Station("K1") + Epochs(5) + "('event', 0, 0)," + Epochs(5) + kEndObs + Station("K2") + Epochs(5); }

TEST(RawGPSTimes, SecondsAndKeys)
{
    EXPECT_EQ(RawGPSSeconds(315964800.0 + 1316 * 604800.0 + 345600.25), 1316 * 604800.0 + 345600.25);
    EXPECT_EQ(RawGPSSeconds(1e308), 1e308);
    EXPECT_EQ(RawSegmentKey(100.0, 130.5), "100.0000:30.5000");
    EXPECT_NE(RawSegmentKey(100.0, 130.5), RawSegmentKey(100.0001, 130.5));
    struct Case {
        const char* id;
        int prn;
    } cases[] = {{"PRN 12", 12}, {"  12", 12}, {"7", 7}, {"PRNA12", 0}, {"G 5", 0}, {"G  5", 5}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(tDATDBWriter::SatelliteNumber(c.id), c.prn) << c.id;
    EXPECT_EQ(tDATDBWriter::PositionQuality(200), 0);
    EXPECT_EQ(tDATDBWriter::PositionQuality(150), 4);
    EXPECT_EQ(tDATDBWriter::PositionQuality(kUlvantaNavigated), 4);
}

using RawDataImport = RawImportTest;

TEST_F(RawDataImport, ReadingAndReviewStates)
{
    const std::string good = Dat("good.dat", TwoStations());
    const std::string text = Put("notes.dat", "field notes, not raw data\n");
    const std::string missing = Field() + "/missing.dat";
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int review;            // the review's answer (-1: no review entry)
        int prepared, state;
        std::vector<int> results;   // ImportFile of each file
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"nothing readable", {text, missing}, -1, 0, 2, {2, 2},
         {Text(50312, text), Text(50319, missing, std::to_string(kUlvantaCannotOpen))}},
        {"one readable", {text, good}, -1, 1, 0, {2, 0}, {Text(50312, text)}},
        {"review cancelled", {good}, 0, 0, 1, {1}, {}},
        {"review accepted", {good}, 1, 1, 0, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("DELETE FROM CDB; DELETE FROM Segment; DELETE FROM [Point Obs];");
        int reviews = 0;
        if (c.review >= 0)
            tRawGPSSeams::Get().reviewFiles = [&](std::vector<tGroupStruct>& groups, int mode) {
                ++reviews;
                EXPECT_EQ(groups.size(), c.files.size());
                EXPECT_EQ(mode, 0);
                return c.review;
            };
        else
            tRawGPSSeams::Get().reviewFiles = nullptr;
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        const std::size_t prompts = prompter.Prompts().size();
        EXPECT_EQ(Prepare(filter, c.files, reporter), c.prepared);
        EXPECT_EQ(filter.ReviewState(), c.state);
        EXPECT_EQ(prompter.Prompts().size() - prompts, c.state == 2 ? 1u : 0u);
        if (c.state == 2) EXPECT_EQ(prompter.LastText(), LoadStr(50313));
        EXPECT_EQ(reviews, c.review >= 0 && c.state != 2 ? 1 : 0);
        ASSERT_EQ(filter.Groups()->size(), c.files.size());
        EXPECT_EQ((*filter.Groups())[0].displayName, tString(fs::path(c.files[0]).filename().string()));
        for (const std::string& e : c.errors) EXPECT_TRUE(Has(reporter, tImportReporter::ErrorLine, e)) << e;
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), static_cast<int>(c.errors.size())) << reporter.Text();
        for (std::size_t k = 0; k < c.files.size(); ++k) EXPECT_EQ(Import(filter, c.files[k], reporter), c.results[k]) << k;
    }
}

TEST_F(RawDataImport, FilesNotPreparedAndPathsDifferingInCase)
{
    const std::string lower = Put("a.dat", "not raw data at all");
    const std::string upper = Dat("A.dat", TwoStations());
    tDATFileImportFilter filter(0, 0);
    tImportReporter reporter;
    EXPECT_EQ(Prepare(filter, {lower}, reporter), 0);
    // The prepared entry of a.dat has no group; A.dat was not prepared and is read on its own.
    EXPECT_EQ(Import(filter, lower, reporter), 2);
    tImportReporter second;
    EXPECT_EQ(Import(filter, upper, second), 0) << second.Text();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB;"), "1\n");
    // A filter never prepared reads each file inside ImportFile.
    tDATFileImportFilter fresh(0, 0);
    tImportReporter third;
    EXPECT_EQ(Import(fresh, upper, third), 3) << "the session is stored now: nothing is left to import";
    EXPECT_TRUE(Has(third, tImportReporter::WarningLine, Text(50310, upper)));
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB;"), "1\n");
}

TEST_F(RawDataImport, TheRowsOfAFile)
{
    const std::string path = Dat("two.dat", TwoStations());
    std::ofstream(Field() + "/two.met") << "met";
    tDATFileImportFilter filter(0, 0);
    tImportReporter reporter;
    ASSERT_EQ(Prepare(filter, {path}, reporter), 1);
    tSelectionSet set;
    ASSERT_EQ(Import(filter, path, reporter, &set), 0) << reporter.Text();
    const long source = SourceOf(path);
    ASSERT_GT(source, 0);
    const double start = 1316 * 604800.0 + 345600.0;

    // One session: its times in GPS seconds, the file's source reference, its met file's, the
    // receiver row.
    EXPECT_EQ(Sql("SELECT Name, StartTime, StopTime, EditStartTime, DatFileExtFileRefID, DataValue1, DataCount1, "
                  "DataCount2, DataCount5, fDataFlag1 <> 0, fDataFlag2 <> 0, fDataFlag3 <> 0 FROM CDB;"),
              "two.dat|" + std::to_string(static_cast<long>(start)) + ".0|" + std::to_string(static_cast<long>(start) + 14) +
                  ".0|" + std::to_string(static_cast<long>(start)) + ".0|" + std::to_string(source) + "|1.0|0|3|2|0|1|0\n");
    EXPECT_EQ(Sql("SELECT s.Type, s.Url LIKE '%" + Field() + "/two.met' FROM CDB c JOIN SourceReference s ON "
                  "s.ExternalFileReferenceID = c.SecondExtFileRefID;"),
              "30|1\n");
    // The receiver: the type's catalogue name (none for type 0), the serial number, the firmware.
    EXPECT_EQ(Sql("SELECT e.Type, ifnull(e.ModelName, ''), e.SerialName, e.FirmwareVersion FROM CDB c JOIN [GPS Equipment Info] e "
                  "ON e.GPSEquipmentInfoID = c.GPSReceiverEquipmentID; SELECT COUNT(*) FROM [GPS Equipment Info];"),
              "0||GEODETIC RX|1.24\n1\n");
    // Two occupations: segments of the static survey (type 2), points, set-ups, observations and
    // navigated positions; the event as an observation without a point.
    EXPECT_EQ(Sql("SELECT SegmentType, StopTime - StartTime, CDBID = (SELECT CDBID FROM CDB) FROM Segment ORDER BY StartTime;"),
              "2|9.0|1\n2|4.0|1\n");
    EXPECT_EQ(Sql("SELECT p.Name, o.Type, o.Time - s.StartTime, o.SourceReferenceID, a.[Antenna Height], "
                  "a.StartTime = s.StartTime FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID JOIN Segment s ON "
                  "s.SegmentID = o.[Segment ID] JOIN [Antenna Setup] a ON a.AntennaSetupID = o.[AntennaSetup ID] ORDER BY o.Time;"),
              "K1|1|0.0|" + std::to_string(source) + "|1.25|1\nK2|1|0.0|" + std::to_string(source) + "|1.25|1\n");
    EXPECT_EQ(Sql("SELECT COUNT(*), MIN(Quality), MAX(ABS(Latitude - 35.5)) < 1e-9 FROM "
                  "[Position Solution];"),
              "2|4|1\n");
    EXPECT_EQ(Sql("SELECT o.PointID, o.Type, e.EventValue1, o.Time FROM [Event Properties] e JOIN [Point Obs] o ON "
                  "o.PointObservationID = e.PointObsID;"),
              "0|0|-2|" + std::to_string(static_cast<long>(start) + 5) + ".0\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate; SELECT COUNT(*), COUNT(DISTINCT SVID) FROM [GPS Flags];"), "0\n3|3\n");
    // The two points are in the import's selection set.
    EXPECT_EQ(set.Count(), 2u);
}

// A receiver file that ends inside a record reads every whole record before it, as the file
// that ends before that record does, and the report says where it ends; that file says nothing.
TEST_F(RawDataImport, AFileCutInsideARecordReadsItsWholeRecordsAndSaysWhatWasLeftOut)
{
    std::string bytes;
    {
        std::ifstream in(Dat("whole.dat", TwoStations()), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 3u);
    const std::string cut = Put("cut.dat", bytes.substr(0, bytes.size() - 3));
    // The segments of each occupation of a file as read.
    const auto read = [](const std::string& path, tImportReporter& reporter) {
        tDATFileReader reader;
        std::unique_ptr<Cdgroupobj> group(reader.Read(tString(path), &reporter));
        std::string segments;
        if (group)
            for (auto& survey : group->surveys)
                for (auto& o : survey->occupations)
                    segments += std::to_string(o->GetSegData()->start) + "-" + std::to_string(o->GetSegData()->stop) + " ";
        return segments;
    };
    tImportReporter reporter;
    const std::string fromCut = read(cut, reporter);
    ASSERT_EQ(reporter.Lines().size(), 1u) << reporter.Text();
    const std::string& warning = reporter.Lines()[0].text;
    EXPECT_EQ(reporter.Lines()[0].kind, tImportReporter::WarningLine);
    const std::string lead = "The file " + cut + " ends inside a record at byte ";
    ASSERT_EQ(warning.rfind(lead, 0), 0u) << warning;
    EXPECT_NE(warning.find("): that record was left out."), std::string::npos) << warning;
    const std::size_t at = std::stoul(warning.substr(lead.size()));
    ASSERT_LT(at, bytes.size() - 3);

    tImportReporter quiet;
    EXPECT_EQ(read(Put("ends.dat", bytes.substr(0, at)), quiet), fromCut);
    EXPECT_TRUE(quiet.Lines().empty()) << quiet.Text();
    tImportReporter whole;
    EXPECT_NE(read(Field() + "/whole.dat", whole), fromCut);
    EXPECT_TRUE(whole.Lines().empty()) << whole.Text();
}

TEST_F(RawDataImport, StationsWithKnownPositionsAndWithoutNames)
{
    const std::string loaded = "('note', 29, {0: 'K1', 58: '  35.60000000', 71: ' 139.70000000', 84: '  12.500'}),";
    const std::string path =
        Dat("known.dat", kReference + Station("K1") + loaded + Epochs(5) + "('note', 2, {})," + Epochs(5));
    tDATFileImportFilter filter(0, 0);
    tImportReporter reporter;
    ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
    // K1 keyed in: a WGS coordinate, no position solution. The roving work: no point.
    EXPECT_EQ(Sql("SELECT p.Name, ABS(c.Latitude - 35.6) < 1e-9, c.EllipsoidHeight, "
                  "c.HorizontalQuality, c.[CSIB Reference], c.HorizSourceRefID = " + std::to_string(SourceOf(path)) +
                  " FROM LLCoordinate c JOIN Point p ON p.PointID = c.PointID;"),
              "K1|1|12.5|0|0|1\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Position Solution];"), "0\n");
    EXPECT_EQ(Sql("SELECT o.PointID, s.SegmentType FROM [Point Obs] o JOIN Segment s ON s.SegmentID = o.[Segment ID] "
                  "WHERE o.Type = 1 ORDER BY o.Time;"),
              "1|3\n0|4\n");
}

TEST_F(RawDataImport, StoredSessions)
{
    const std::string path = Dat("stored.dat", TwoStations());
    {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
    }
    const long firstSource = SourceOf(path);
    const std::string before = Sql("SELECT (SELECT COUNT(*) FROM CDB), (SELECT COUNT(*) FROM Segment), (SELECT COUNT(*) "
                                   "FROM [Point Obs]), (SELECT COUNT(*) FROM [GPS Flags]);");
    EXPECT_EQ(before, "1|2|3|3\n");
    // The same file again: the session is recognised and nothing is offered.
    {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Prepare(filter, {path}, reporter), 1);
        const Cdsurvobj& s = *(*filter.Groups())[0].group->surveys[0];
        EXPECT_NE(s.GetCDBID(), 0);
        for (auto& o : s.occupations) EXPECT_TRUE(o->storedFlag && !o->importFlag);
        EXPECT_EQ(Import(filter, path, reporter), 3);
        EXPECT_EQ(filter.NotImported().GetSize(), 1);
    }
    EXPECT_EQ(Sql("SELECT (SELECT COUNT(*) FROM CDB), (SELECT COUNT(*) FROM Segment), (SELECT COUNT(*) FROM [Point "
                  "Obs]), (SELECT COUNT(*) FROM [GPS Flags]);"),
              before);

    // A segment whose start differs in the fourth decimal is offered again: it is added to the
    // stored session, under that session's raw file, and the stored segment keeps its id.
    Sql("UPDATE Segment SET StartTime = StartTime + 0.0001 WHERE SegmentID = (SELECT MAX(SegmentID) FROM Segment);");
    const std::string copy = Field() + "/copy.dat";
    fs::copy_file(path, copy);
    {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Prepare(filter, {copy}, reporter), 1);
        const Cdsurvobj& s = *(*filter.Groups())[0].group->surveys[0];
        EXPECT_TRUE(s.occupations[0]->storedFlag);
        EXPECT_FALSE(s.occupations[1]->storedFlag);
        EXPECT_TRUE(s.occupations[1]->importFlag);
        ASSERT_EQ(Import(filter, copy, reporter), 0) << reporter.Text();
        // The file's own source reference is the default again after the write.
        EXPECT_EQ(TypeFlags(sftSource).DefaultLong(), 0);
    }
    EXPECT_EQ(Sql("SELECT COUNT(*), COUNT(DISTINCT CDBID) FROM Segment; SELECT COUNT(*) FROM CDB;"), "3|1\n1\n");
    EXPECT_EQ(Sql("SELECT o.SourceReferenceID FROM [Point Obs] o WHERE o.Type = 1 ORDER BY o.PointObservationID DESC "
                  "LIMIT 1;"),
              std::to_string(firstSource) + "\n");

    // A differing receiver text: not the stored session, a new one.
    Sql("UPDATE [GPS Equipment Info] SET ModelName = 'OTHER RX';");
    {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Prepare(filter, {path}, reporter), 1);
        EXPECT_EQ((*filter.Groups())[0].group->surveys[0]->GetCDBID(), 0);
        EXPECT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB;"), "2\n");
}

// A second receiver of the same make and serial (00000, as many give) that logged over the same
// span matches the stored session in every field of the session: its file, under another name
// with other stations, is a session of its own and offered whole; a renamed copy of the stored
// file is still recognised.
TEST_F(RawDataImport, ASecondReceiverOfTheSameSerialAndSpan)
{
    const std::string first = Dat("first.dat", TwoStations());
    {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, first, reporter), 0) << reporter.Text();
    }
    std::string others = TwoStations();
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"K1", "M1"}, {"K2", "M2"}})
        others.replace(others.find(Station(from)), Station(from).size(), Station(to));
    struct Case {
        const char* what;
        std::string file;
        bool stored;
    } cases[] = {
        {"another receiver's file", Dat("second.dat", others), false},
        {"a renamed copy of the stored file", Dat("renamed.dat", TwoStations()), true},
    };
    for (const Case& c : cases) {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Prepare(filter, {c.file}, reporter), 1) << c.what;
        const Cdsurvobj& s = *(*filter.Groups())[0].group->surveys[0];
        EXPECT_EQ(s.GetCDBID() != 0, c.stored) << c.what;
        for (auto& o : s.occupations) EXPECT_EQ(o->storedFlag, c.stored) << c.what;
        EXPECT_EQ(Import(filter, c.file, reporter), c.stored ? 3 : 0) << c.what << ": " << reporter.Text();
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB; SELECT p.Name FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                  "WHERE o.Type = 1 ORDER BY p.Name;"),
              "2\nK1\nK2\nM1\nM2\n");
}

TEST_F(RawDataImport, AStoredSessionGivesTheDefaultSourceBack)
{
    // A group of two sessions: the first stored earlier (with a later part to add), the second new.
    const std::string first = Dat("first.dat", TwoStations());
    const std::string second = Dat("second.dat", kReference + Station("S1") + Epochs(4), "", ", start=(1316, 400000.0)");
    std::ofstream(Field() + "/second.met") << "met";
    {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, first, reporter), 0) << reporter.Text();
    }
    const long storedSource = SourceOf(first);
    Sql("DELETE FROM Segment WHERE SegmentID = (SELECT MAX(SegmentID) FROM Segment);");
    tDATFileReader reader;
    tImportReporter reporter;
    std::unique_ptr<Cdgroupobj> group(reader.Read(tString(first), &reporter));
    std::unique_ptr<Cdgroupobj> other(reader.Read(tString(second), &reporter));
    ASSERT_TRUE(group && other);
    ASSERT_NE(group->surveys[0]->GetCDBID(), 0);
    group->surveys.push_back(std::move(other->surveys[0]));

    tDATFileImportFilter filter(0, 0);
    filter.OpenSourceInfo(tString(second), &reporter);
    const long fileSource = TypeFlags(sftSource).DefaultLong();
    ASSERT_NE(fileSource, storedSource);
    {
        tDATDBWriter writer(nullptr, &reporter, nullptr, 0, 0, tString(second), &filter);
        EXPECT_EQ(writer.Write(group.get()), 1);
    }
    EXPECT_EQ(TypeFlags(sftSource).DefaultLong(), fileSource);
    filter.CloseSourceInfo();
    // The later part of the stored session under its own file; the new session, its rows and its
    // met file reference under the file being imported.
    EXPECT_EQ(Sql("SELECT c.Name, o.SourceReferenceID FROM [Point Obs] o JOIN CDB c ON c.CDBID = o.[CDB ID] WHERE "
                  "o.PointObservationID > 3 ORDER BY o.PointObservationID;"),
              "first.dat|" + std::to_string(storedSource) + "\nsecond.dat|" + std::to_string(fileSource) + "\n");
    EXPECT_EQ(Sql("SELECT DatFileExtFileRefID FROM CDB WHERE Name = 'second.dat';"), std::to_string(fileSource) + "\n");
    EXPECT_EQ(Sql("SELECT s.Url LIKE '%" + Field() + "/second.met' FROM CDB c JOIN SourceReference s ON "
                  "s.ExternalFileReferenceID = c.SecondExtFileRefID;"),
              "1\n");
}

TEST_F(RawDataImport, ARefusedWriteLeavesNothingOfTheFile)
{
    const std::string bad = Dat("bad.dat", TwoStations());
    const std::string good = Dat("good.dat", kReference + Station("G1") + Epochs(3), "", ", start=(1316, 500000.0)");
    // The database refuses the second position solution of a file.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON [Position Solution] WHEN (SELECT COUNT(*) FROM [Position Solution]) >= 1 "
        "BEGIN SELECT RAISE(ABORT, 'no more solutions'); END;");
    tDATFileImportFilter filter(0, 0);
    tImportReporter reporter;
    tSelectionSet set;
    ASSERT_EQ(Prepare(filter, {bad, good}, reporter), 1);
    EXPECT_EQ(Import(filter, bad, reporter, &set), 2);
    ASSERT_EQ(reporter.Count(tImportReporter::ErrorLine), 1) << reporter.Text();
    EXPECT_EQ(reporter.Lines().back().text.rfind(bad + " was not imported: ", 0), 0u) << reporter.Text();
    EXPECT_EQ(Sql("SELECT (SELECT COUNT(*) FROM CDB), (SELECT COUNT(*) FROM Segment), (SELECT COUNT(*) FROM Point), "
                  "(SELECT COUNT(*) FROM [Point Obs]), (SELECT COUNT(*) FROM [GPS Flags]);"),
              "0|0|0|0|0\n");
    EXPECT_EQ(set.Count(), 0u);
    // The next file goes in.
    EXPECT_EQ(Import(filter, good, reporter, &set), 0) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name FROM CDB; SELECT Name FROM Point;"), "good.dat\nG1\n");
}

TEST_F(RawDataImport, Filing)
{
    const std::string checkin = project.Folder() + "/Checkin";
    fs::create_directories(checkin);
    const std::string picked = Dat("picked.dat", TwoStations());
    std::ofstream(Field() + "/PICKED.EPH") << "eph";
    std::ofstream(Field() + "/picked.Ion") << "ion";
    const std::string downloaded = Dat("down.dat", kReference + Station("D1") + Epochs(3), checkin,
                                       ", start=(1316, 500000.0)");
    std::ofstream(checkin + "/down.mes") << "mes";
    const std::string unmarked = Dat("unmarked.dat", kReference + Station("U1") + Epochs(3), "", ", start=(1316, 510000.0)");

    // The review leaves nothing of unmarked.dat marked.
    tRawGPSSeams::Get().reviewFiles = [](std::vector<tGroupStruct>& groups, int) {
        for (tGroupStruct& g : groups)
            if (g.fileName.str().find("unmarked") != std::string::npos)
                for (auto& o : g.group->surveys[0]->occupations) o->importFlag = false;
        return 1;
    };
    tDATFileImportFilter filter(0, 0);
    tImportReporter reporter;
    ASSERT_EQ(Prepare(filter, {picked, downloaded, unmarked}, reporter), 1);
    EXPECT_EQ(Import(filter, picked, reporter), 0);
    EXPECT_EQ(Import(filter, downloaded, reporter), 0);
    EXPECT_EQ(Import(filter, unmarked, reporter), 3);
    EXPECT_TRUE(Has(reporter, tImportReporter::WarningLine, Text(50310, unmarked)));
    EXPECT_EQ(Sql("SELECT Name FROM CDB ORDER BY 1;"), "down.dat\npicked.dat\n");

    tArrayOfStrings files;
    for (const std::string& p : {picked, downloaded, unmarked}) files.Add(tString(p));
    filter.MoveCopyImportedFiles(files, &reporter);
    EXPECT_EQ(files[0], tString(RawFolder() + "/picked.dat"));
    EXPECT_EQ(files[1], tString(RawFolder() + "/down.dat"));
    EXPECT_EQ(files[2], tString(unmarked)) << "a file with nothing imported is not filed";
    // Copied from the user's folder, moved from the check-in folder, companions in any case.
    EXPECT_TRUE(fs::exists(picked));
    EXPECT_TRUE(fs::exists(RawFolder() + "/PICKED.EPH") && fs::exists(RawFolder() + "/picked.Ion"));
    EXPECT_FALSE(fs::exists(downloaded));
    EXPECT_TRUE(fs::exists(RawFolder() + "/down.mes") && !fs::exists(checkin + "/down.mes"));
    EXPECT_FALSE(fs::exists(RawFolder() + "/unmarked.dat"));
    EXPECT_EQ(filter.NotImported().GetSize(), 1);
    // The source reference follows the filed file.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM SourceReference WHERE Url LIKE '%Data Files/Corvane Files/picked.dat';"), "1\n");

    // The next import with the same filter starts afresh: the file is filed once it is imported.
    tRawGPSSeams::Get().reviewFiles = nullptr;
    ASSERT_EQ(Prepare(filter, {unmarked}, reporter), 1);
    EXPECT_EQ(filter.NotImported().GetSize(), 0);
    EXPECT_EQ(Import(filter, unmarked, reporter), 0);
    tString one(unmarked);
    filter.MoveCopyImportedFile(one, &reporter);
    EXPECT_EQ(one, tString(RawFolder() + "/unmarked.dat"));
}

TEST_F(RawDataImport, ReceiverDownloads)
{
    const std::string checkin = project.Folder() + "/Checkin";
    fs::create_directories(checkin);
    const std::string a = Dat("R1.DAT", kReference + Station("R1") + Epochs(3), checkin);
    const std::string b = Dat("r2.dat", kReference + Station("R2") + Epochs(3), checkin, ", start=(1316, 500000.0)");
    std::ofstream(checkin + "/R1.EPH") << "eph";
    std::unique_ptr<tFileImportFilter> made(tDATFromReceiverImportFilter::Create());
    auto& filter = static_cast<tDATFromReceiverImportFilter&>(*made);
    EXPECT_EQ(filter.FilterName(0), tString("You should never see this"));
    EXPECT_EQ(filter.NoSaveDialog(), 1);
    EXPECT_EQ(filter.ReceiverImportFlag(), 1);
    EXPECT_EQ(filter.FilterCategory(), 0);
    EXPECT_EQ(filter.GetSourceType(), stDATFile);

    struct Case {
        const char* what;
        std::vector<std::string> downloaded;
        std::vector<std::string> prepared;
    };
    const Case cases[] = {
        {"DAT files and others: the DAT files, in download order", {checkin + "/R1.EPH", b, a}, {b, a}},
        {"no DAT file: every file", {checkin + "/R1.EPH"}, {checkin + "/R1.EPH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        suite_testing::FakeDravel device;
        for (const std::string& d : c.downloaded) device.script().downloads.push_back({1, d});
        tArrayOfStrings files;
        ASSERT_EQ(filter.GetFiles(0, files), 1);
        ASSERT_EQ(files.GetSize(), static_cast<int>(c.downloaded.size()));
        std::vector<tImportReporter> reporters(static_cast<std::size_t>(files.GetSize()));
        std::vector<tImportReporter*> pointers;
        tArrayOfStrings names;
        for (int k = 0; k < files.GetSize(); ++k) {
            pointers.push_back(&reporters[static_cast<std::size_t>(k)]);
            names.Add(tString("name " + std::to_string(k)));
        }
        filter.PrepareFiles(files, 0, pointers, names);
        ASSERT_EQ(files.GetSize(), static_cast<int>(c.prepared.size()));
        ASSERT_EQ(pointers.size(), c.prepared.size());
        for (std::size_t k = 0; k < c.prepared.size(); ++k) {
            EXPECT_EQ(files[static_cast<int>(k)], tString(c.prepared[k]));
            EXPECT_EQ((*filter.Groups())[k].fileName, tString(c.prepared[k]));
        }
        if (c.prepared.size() == 2) {
            // Each kept file with its own reporter and name.
            EXPECT_EQ(pointers[0], &reporters[1]);
            EXPECT_EQ(names[1], tString("name 2"));
        } else {
            EXPECT_EQ(filter.ReviewState(), 2);
            EXPECT_EQ(reporters[0].Count(tImportReporter::ErrorLine), 1) << "the ephemeris file read as raw data";
        }
    }
    // No receiver connected: the download fails and says why.
    suite_testing::FakeDravel device;
    device.script().connected = false;
    tArrayOfStrings files;
    files.Add(tString("kept"));
    const std::size_t prompts = prompter.Prompts().size();
    EXPECT_EQ(filter.GetFiles(0, files), 0);
    EXPECT_EQ(files.GetSize(), 1);
    EXPECT_EQ(prompter.Prompts().size(), prompts + 1);
}

TEST_F(RawDataImport, TheReaderPreparesStationsAndWhatIsOffered)
{
    // A quote in a name, a continuous kinematic interval (type 5) and roving work without a name.
    const std::string path = Dat("names.dat", kReference + std::string("('note', 1, {}),('note', 3, {67: \"O'BRIEN\"}),") +
                                                  Epochs(3) + kEndObs + "('note', 2, {})," + Epochs(2) +
                                                  "('note', 40, {})," + Epochs(3) + "('note', 41, {})," + Epochs(2));
    tDATFileReader reader;
    tImportReporter reporter;
    std::unique_ptr<Cdgroupobj> group(reader.Read(tString(path), &reporter));
    ASSERT_TRUE(group);
    auto& occupations = group->surveys[0]->occupations;
    std::vector<int> types;
    for (auto& o : occupations) types.push_back(o->GetSegData()->segmentType);
    ASSERT_EQ(types, (std::vector<int>{3, 4, 5, 4}));
    for (auto& o : occupations) EXPECT_EQ(o->importFlag, o->GetSegData()->segmentType != 5);
    // The segment times are GPS seconds now.
    EXPECT_EQ(occupations[0]->GetSegData()->start, 1316 * 604800.0 + 345600.0);

    // Names as the writer stores them: trimmed, the short name when the name is empty, the note
    // cut at 255 bytes at a whole character.
    struct Case {
        const char* name;
        const char* shortName;
        std::string note;
        std::string expectedName;
        std::size_t noteBytes;
    };
    std::string longNote(" ");
    for (int k = 0; k < 127; ++k) longNote += "\xc3\xa9";   // 255 bytes behind the blank
    const Case cases[] = {
        {"  K1  ", "", "  a note  ", "K1", 6},
        {"   ", " BASE ", "", "BASE", 0},
        {"O'BRIEN", "", "it's here", "O'BRIEN", 9},
        {"P1", "", longNote, "P1", 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a_point_t& p = *occupations[0]->GetStatInfo()->GetPointData();
        std::snprintf(p.name, sizeof p.name, "%s", c.name);
        std::snprintf(p.shortName, sizeof p.shortName, "%s", c.shortName);
        std::snprintf(p.note, sizeof p.note, "%s", c.note.c_str());
        reader.MarkStoredOccupations(group.get());
        EXPECT_EQ(std::string(p.name), c.expectedName);
        EXPECT_EQ(std::strlen(p.note), c.noteBytes);
    }

    // Written: the quote is stored as typed.
    tDATFileImportFilter filter(0, 0);
    ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
    EXPECT_EQ(Sql("SELECT Name FROM Point; SELECT COUNT(*) FROM Segment WHERE SegmentType = 5;"), "O'BRIEN\n0\n");
}

TEST_F(RawDataImport, TheSeamsTheImportFills)
{
    tSurveySeams::Reset();
    tDCRawDataSeams::Get() = tDCRawDataSeams();
    tDownloadSeams::Get() = tDownloadSeams();
    InstallRawGPSSeams();
    ASSERT_TRUE(tSurveySeams::Current().importRow[3]);
    std::unique_ptr<tFileFilter> row = tSurveySeams::Current().importRow[3]();
    auto* file = dynamic_cast<tDATFileImportFilter*>(row.get());
    ASSERT_TRUE(file);
    EXPECT_EQ(dynamic_cast<tDATFromReceiverImportFilter*>(row.get()), nullptr);
    EXPECT_EQ(file->FilterName(0), tString("Corvane Data"));
    EXPECT_EQ(file->FilterCategory(), 0);
    EXPECT_EQ(file->GetFileType(), tString(LoadStr(50308)));

    std::unique_ptr<tRawDataImportFilter> dc = NewRawDataImportFilter(1, 1);
    ASSERT_TRUE(dynamic_cast<tDATFileImportFilter*>(dc.get()));
    // The data collector's filter matches stations by name: the review is told so.
    int mode = -1;
    tRawGPSSeams::Get().reviewFiles = [&](std::vector<tGroupStruct>&, int m) {
        mode = m;
        return 1;
    };
    dc->ReviewFiles();
    EXPECT_EQ(mode, 1);

    ASSERT_TRUE(tDownloadSeams::Get().newReceiverDataFilter);
    std::unique_ptr<tFileImportFilter> receiver(tDownloadSeams::Get().newReceiverDataFilter());
    EXPECT_TRUE(dynamic_cast<tDATFromReceiverImportFilter*>(receiver.get()));
    tSurveySeams::Reset();
    tDCRawDataSeams::Get() = tDCRawDataSeams();
    tDownloadSeams::Get() = tDownloadSeams();
}

TEST_F(RawDataImport, TheGeonetFileIntoTheProject)
{
    // GEONET 0759 converted from RINEX with its ephemeris file: one session, one static
    // occupation, the satellites' tracked spans and the ephemerides of the ".eph".
    const std::string gnss = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss/";
    const std::string dat = Field() + "/0759.dat", eph = Field() + "/0759.eph";
    const std::string script = dir_.write("convert.py", "import sys\nsys.path.insert(0, '" + EngineTools() +
                                                            "')\nimport rnx2dat\nrnx2dat.main(['" + gnss +
                                                            "07590920.05o', '--nav', '" + gnss + "07590920.05n', '--eph', '" +
                                                            eph + "', '-o', '" + dat + "'])\n");
    Shell("/usr/bin/python3 " + script);
    tDATFileReader reader;
    tImportReporter reporter;
    std::unique_ptr<Cdgroupobj> group(reader.Read(tString(dat), &reporter));
    ASSERT_TRUE(group);
    std::size_t spans = 0, ephemerides = 0;
    for (auto& sat : group->surveys[0]->satellites) {
        spans += sat->tracking.size();
        ephemerides += sat->ephemerides.size();
    }
    ASSERT_GT(ephemerides, 5u);
    tDATFileImportFilter filter(0, 0);
    ASSERT_EQ(Import(filter, dat, reporter), 0) << reporter.Text();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM CDB; SELECT COUNT(*), MIN(SegmentType) FROM Segment; SELECT Name FROM Point;"),
              "1\n1|1\n0759\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [GPS Flags];"), std::to_string(spans) + "\n");
    EXPECT_EQ(Sql("SELECT COUNT(*), SUM(fEphemerisFlag2 <> 0) FROM [Ephemeris Update];"),
              std::to_string(ephemerides) + "|" + std::to_string(ephemerides) + "\n");
    // Each ephemeris under its satellite's number, with the ".eph" values.
    const Cdsvobj& first = *group->surveys[0]->satellites.front();
    const ephinfo_t& e = first.ephemerides.empty() ? ephinfo_t{} : first.ephemerides[0]->data_;
    if (!first.ephemerides.empty())
        EXPECT_EQ(Sql("SELECT EphemerisWeek, EphemerisValue1, EphemerisCount1 FROM [Ephemeris Update] WHERE SVID = " +
                      std::to_string(tDATDBWriter::SatelliteNumber(first.GetSVID())) + ";"),
                  std::to_string(e.week) + "|" + std::to_string(static_cast<long>(e.toe)) + ".0|" +
                      std::to_string(e.iode) + "\n");
}

// A project whose default plane has no origin offers the first antenna position as its origin:
// each answer, a plane already placed, and a plane whose false origin a grid-only job set (the
// station then stands at that false origin).
struct PlaneCase {
    const char* what;
    bool placed;       // the plane has its origin before the import
    bool gridOrigin;   // the plane has only its false origin before the import
    int answer;        // the user's answer; 0 when no question is expected
    int result;        // of the import
    int points;        // written
    bool initialised;  // afterwards
};

class RawPlaneOrigin : public RawImportTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(RawPlaneOrigin, TheFirstAntennaPositionPlacesThePlane)
{
    const PlaneCase& c = GetParam();
    tProjectionModifier::Reset();
    tTolvarGeoParameters p = project.Master().TheProjection()->GeoParameters();
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(c.placed ? 0.6 : 0.0);
    p.ProjectionCentralLongitude(c.placed ? 2.4 : 0.0);
    p.ProjectionFalseNorthing(c.gridOrigin ? 5000.0 : 0.0);
    p.ProjectionFalseEasting(c.gridOrigin ? 10000.0 : 0.0);
    p.ProjectionScaleFactor(1.0);
    {
        tTolvarWorldTransformer t;
        ASSERT_TRUE(t.Create(p));
        project.Master().SetProjection(&t, -1, false);
    }
    if (c.answer) prompter.Answer(c.answer);
    const std::string path = Dat("two.dat", TwoStations());
    tDATFileImportFilter filter(0, 0);
    tImportReporter reporter;
    ASSERT_EQ(Prepare(filter, {path}, reporter), 1);
    EXPECT_EQ(Import(filter, path, reporter), c.result) << reporter.Text();
    ASSERT_EQ(prompter.Prompts().size(), c.answer ? 1u : 0u);
    if (c.answer)
        EXPECT_EQ(prompter.LastText(), c.gridOrigin ? "The project's coordinate system has no geographic origin yet. "
                                                      "Take point K1 as the place of its grid origin?"
                                                    : "The project's coordinate system has no origin yet. Take point K1 "
                                                      "as its origin?");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), std::to_string(c.points) + "\n");
    const tTolvarGeoParameters after = project.Master().TheProjection()->GeoParameters();
    EXPECT_EQ(project.Master().TheProjection()->DefaultProjectionWithUninitialisedLatLongOrigin(), c.initialised ? 0 : 1);
    if (c.placed) {
        EXPECT_EQ(after.ProjectionCentralLatitude(), 0.6) << "a placed plane never moves";
    } else if (c.initialised) {
        // The station (35.5 N, 139.5 E) is the origin: its grid values are the false origin's.
        EXPECT_NEAR(after.ProjectionCentralLatitude() / kRadiansPerDegree, 35.5, 1e-9);
        EXPECT_NEAR(after.ProjectionCentralLongitude() / kRadiansPerDegree, 139.5, 1e-9);
        EXPECT_EQ(after.ProjectionFalseNorthing(), c.gridOrigin ? 5000.0 : 0.0) << "a false origin never moves";
        EXPECT_EQ(Sql("SELECT ABS(Northing - " + std::string(c.gridOrigin ? "5000" : "0") + ") < 1, ABS(Easting - " +
                      std::string(c.gridOrigin ? "10000" : "0") + ") < 1 FROM Point WHERE Name = 'K1';"),
                  "1|1\n");
    }
    // A No holds for the rest of the session: the next file asks nothing.
    if (c.answer == IDNO) {
        const std::string next = Dat("next.dat", kReference + Station("S1") + Epochs(4), "", ", start=(1316, 400000.0)");
        tDATFileImportFilter again(0, 0);
        ASSERT_EQ(Prepare(again, {next}, reporter), 1);
        EXPECT_EQ(Import(again, next, reporter), 0) << reporter.Text();
        EXPECT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(project.Master().TheProjection()->DefaultProjectionWithUninitialisedLatLongOrigin(), 1);
    }
    tProjectionModifier::Reset();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RawPlaneOrigin,
    ::testing::Values(PlaneCase{"yes", false, false, IDYES, 0, 2, true}, PlaneCase{"no", false, false, IDNO, 0, 2, false},
                      PlaneCase{"cancel", false, false, IDCANCEL, 1, 0, false},
                      PlaneCase{"placed", true, false, 0, 0, 2, true},
                      PlaneCase{"gridOriginOnly", false, true, IDYES, 0, 2, true}),
    [](const ::testing::TestParamInfo<PlaneCase>& info) { return std::string(info.param.what); });

// Files of one marker: a later file's station joins the point of that name, however far its
// header position lies from the point's, and the import reports nothing of it.
TEST_F(RawImportTest, AMarkerFromTwoFilesIsOnePoint)
{
    const auto reference = [](double latitude) {
        return "('ref', 'BASE', " + std::to_string(latitude) + ", 139.5, 60.0, 1.25, b'BASE'),('rx', 124, 'GEODETIC RX', 0),";
    };
    struct Case {
        const char* file;
        double latitude;  // of its header position
        const char* start;
    };
    int expectedObs = 0;
    // 0.0006 degrees of latitude are some 66.6 m.
    for (const Case& c : {Case{"first.dat", 35.5, "(1316, 345600.0)"}, Case{"near.dat", 35.5000005, "(1317, 345600.0)"},
                          Case{"far.dat", 35.5006, "(1318, 345600.0)"}}) {
        SCOPED_TRACE(c.file);
        const std::string path = Dat(c.file, reference(c.latitude) + Station("M1") + Epochs(4), "", std::string(", start=") + c.start);
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Prepare(filter, {path}, reporter), 1);
        ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
        ++expectedObs;
        EXPECT_EQ(reporter.Count(tImportReporter::WarningLine), 0) << reporter.Text();
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Name = 'M1';"), "1\n");
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Point Obs];"), std::to_string(expectedObs) + "\n");
    }
}

} // namespace rawgps_import_test
