// The import writer of a data collector file: raw data files tied to their Point Obs rows, what
// joins the import's selection set, the deferred transaction, the same job imported twice, and
// point data whose point never comes.
#include "DCWriterTestSupport.h"

#include "engine/access/tAccessTable.h"
#include "survey/dcimport/tDCPointData.h"

#include <gtest/gtest.h>

namespace importwriter_test {

using dcwriter_support::Grid;
using dcwriter_support::Import;
using dcwriter_support::Note;
using dcwriter_support::Reduced;

class ImportWriterTest : public dcwriter_support::WriterTest {
protected:
    // A Point Obs row (with its antenna set-up and, when new, its point) for the named point.
    static long WritePointObs(tDCImportWriter& writer, const char* name)
    {
        tPointObsTbl obs;
        tAntennaSetupTbl antenna;
        tZorPointTbl point;
        writer.Initialise(obs);
        writer.Initialise(antenna);
        writer.Initialise(point);
        CopyFieldText(point.Name, name);
        EXPECT_NE(writer.FindOrCreate(obs, antenna, point), 0) << name;
        return writer.fPointObsID;
    }
};

TEST_F(ImportWriterTest, OnlyTheLastRegisteredRawFileIsTiedToTheNextPointObsRow)
{
    Import import;
    import.writer.AddRawFile("/jobs/a.DAT");
    import.writer.AddRawFile("/jobs/b.DAT");
    // A point row between the registration and the Point Obs row fills nothing.
    import.db.WriteGridCoordinate(Grid("P0", 100, 200, 10));
    EXPECT_TRUE(import.writer.WaitingForPointObs());
    const long first = WritePointObs(import.writer, "BASE1");
    ASSERT_GT(first, 0);
    EXPECT_FALSE(import.writer.WaitingForPointObs());
    // With nothing waiting a Point Obs row changes no entry; a later registration waits again.
    const long second = WritePointObs(import.writer, "BASE2");
    import.writer.AddRawFile("/jobs/c.DAT");
    const long third = WritePointObs(import.writer, "BASE3");
    ASSERT_EQ(import.rawFiles.size(), 3u);
    EXPECT_EQ(import.rawFiles[0].pointObsId, 0);
    EXPECT_EQ(import.rawFiles[1].pointObsId, first);
    EXPECT_EQ(import.rawFiles[2].pointObsId, third);
    EXPECT_NE(second, first);
    EXPECT_EQ(import.rawFiles[1].fileName, tString("/jobs/b.DAT"));

    // Points join the set, Point Obs rows never.
    EXPECT_EQ(import.CountInSet(27), 4);
    EXPECT_EQ(import.CountInSet(51), 0);
    // A Point Obs row of the import can be taken out again; an id that is not there is left.
    import.db.DeletePointObservation(second);
    import.db.DeletePointObservation(999999);
    import.Finish();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Point Obs];"), "2\n");

    // Without a selection set rows are written and raw files still tied.
    Import bare(false);
    bare.writer.AddRawFile("/jobs/d.DAT");
    const long fourth = WritePointObs(bare.writer, "BASE4");
    EXPECT_EQ(bare.rawFiles[0].pointObsId, fourth);
    bare.Finish();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Point Obs];"), "3\n");
}

TEST_F(ImportWriterTest, TheTransactionOpensAtTheFirstRowAndAnAbandonedImportLeavesNothing)
{
    {
        Import import;
        EXPECT_FALSE(import.writer.InTransaction());
        import.db.WriteGridCoordinate(Grid("P1", 100, 200, 10));
        EXPECT_TRUE(import.writer.InTransaction());
        import.db.CloseRecordSets();
        import.writer.Abandon();
        EXPECT_EQ(import.set.GetSize(), 0);
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "0\n");
}

TEST_F(ImportWriterTest, TheSameRecordsTwiceAddNoRowAndNothingToTheSecondSet)
{
    const auto write = [](Import& import) {
        import.db.WriteGridCoordinate(Grid("P1", 1000, 2000, 10, "MH"));
        import.db.WriteGridCoordinate(Grid("P2", 1100, 2050, 12));
        long id = 0;
        import.db.WriteGeodeticCoordinate(dcwriter_support::Geographic("P3", 0.9, 0.2, 300), id);
        import.db.WriteReducedObservation(Reduced("P1", "P2", 0.5, 111.8, 2.0));
        import.db.WriteReducedObservation(Reduced("P1", "P3", 1.25, kNullDouble, kNullDouble));
        tSDRRecordCode93 station;
        station.pointId.name = "P1";
        tSDRRecordCode86 one;
        one.distance1 = 1.5;
        tSDRRecordCode94 two;
        two.distance1 = 0.2;
        tSDRRecordCode85 laser;
        laser.pointId.name = "T1";
        laser.angle1 = 0.3;
        laser.angle2 = 1.6;
        laser.angle3 = 0.01;
        laser.distance1 = 25.5;
        laser.digit2 = 1;
        import.db.WriteLaserObservation(station, one, two, laser);
        import.Finish();
    };
    const std::string tables[] = {"Point", "NECoordinate", "LLCoordinate", "Reduced Observation", "Azimuth",
                                  "Laser Observation", "Terrestrial Setup"};
    const auto counts = [&] {
        std::string all;
        for (const std::string& t : tables) all += t + "=" + Sql("SELECT COUNT(*) FROM [" + t + "];");
        return all;
    };
    // Each grid record is a coordinate row of its own, even a new point's only one.
    const std::string kExpected = "Point=4\nNECoordinate=2\nLLCoordinate=1\nReduced Observation=1\nAzimuth=1\n"
                                  "Laser Observation=1\nTerrestrial Setup=2\n";
    Import first;
    write(first);
    EXPECT_EQ(counts(), kExpected);
    EXPECT_EQ(first.CountInSet(27), 4);
    EXPECT_EQ(first.CountInSet(54), 1);
    EXPECT_EQ(first.CountInSet(45), 1);
    EXPECT_EQ(first.set.GetSize(), 6);

    Import second;
    write(second);
    EXPECT_EQ(counts(), kExpected);
    EXPECT_EQ(second.set.GetSize(), 0);
    EXPECT_EQ(second.reporter.Lines().size(), 0u);
}

TEST_F(ImportWriterTest, PointDataWaitsForItsPointAndWhatNeverFindsOneIsHandedOut)
{
    Import import;
    tAdditionalPointData* note = new tNotePointData(&import.db, Note("NM", "north corner"));
    import.writer.SubmitAdditionalPointData("p7", note);
    EXPECT_EQ(note, nullptr);
    tAdditionalPointData* ghost = new tNotePointData(&import.db, Note("NM", "never written"));
    import.writer.SubmitAdditionalPointData("Ghost", ghost);
    tSDRRecordCodeB6 line;
    line.text = "LONG CODE";
    tAdditionalPointData* orphan = new tLongFeaturePointData(&import.db, line);
    import.writer.SubmitAdditionalPointData("", orphan);

    // The point comes in another letter case: the note is written for it.
    const long p7 = import.db.WriteGridCoordinate(Grid("P7", 10, 20, 1, "KERB"));
    ASSERT_GT(p7, 0);
    std::vector<tRecordWriter::WaitingPointData> left = import.writer.TakeWaitingPointData();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].pointName, tString(""));
    EXPECT_NE(dynamic_cast<tLongFeaturePointData*>(left[0].data.get()), nullptr);
    EXPECT_EQ(left[1].pointName, tString("Ghost"));
    EXPECT_EQ(import.writer.TakeWaitingPointData().size(), 0u);
    import.Finish();
    EXPECT_EQ(Sql("SELECT Text FROM Note;"), "north corner\n");
}

TEST_F(ImportWriterTest, NamesOfThePointsAlreadyThereAreMergedIntoAmongThousandsOfNewOnes)
{
    {
        Import before;
        before.db.WriteGridCoordinate(Grid("OLD1", 10, 20, 1));
        before.db.WriteGridCoordinate(Grid("Old2", 30, 40, 2));
        before.Finish();
    }
    Import import;
    // Enough new names that the import stops searching the table for each of them.
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "N" + std::to_string(i);
        ASSERT_GT(import.db.WriteGridCoordinate(Grid(name.c_str(), 1000.0 + i, 2000.0, 5)), 0) << name;
    }
    // Points of the project before the import and of the import itself, named in another case.
    EXPECT_GT(import.db.WriteGridCoordinate(Grid("old1", 11, 21, 1)), 0);
    EXPECT_GT(import.db.WriteGridCoordinate(Grid("OLD2", 31, 41, 2)), 0);
    EXPECT_GT(import.db.WriteGridCoordinate(Grid("n2999", 1000, 2001, 5)), 0);
    // A point row written by another table object during the import is found by its name too,
    // and so is one written after that, while the table is searched again.
    tAccessTable points(ttPoint);
    tZorPointTbl other;
    import.writer.Initialise(other);
    CopyFieldText(other.Name, "Elsewhere");
    const long elsewhere = points.Append(&other);
    ASSERT_GT(elsewhere, 0);
    EXPECT_EQ(import.db.WriteGridCoordinate(Grid("ELSEWHERE", 50, 60, 3)), elsewhere);
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "M" + std::to_string(i);
        ASSERT_GT(import.db.WriteGridCoordinate(Grid(name.c_str(), 1000.0 + i, 3000.0, 5)), 0) << name;
    }
    CopyFieldText(other.Name, "Late");
    const long late = points.Append(&other);
    EXPECT_EQ(import.db.WriteGridCoordinate(Grid("late", 70, 80, 3)), late);
    EXPECT_GT(import.db.WriteGridCoordinate(Grid("m0", 1000, 3001, 5)), 0);
    import.Finish();
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "6004\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point WHERE Name IN ('OLD1', 'Old2', 'N2999', 'Elsewhere', 'Late', 'M0');"),
              "6\n");
    // Every record is a row of its own: the names met again with a coordinate have two each.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate;"), "6008\n");
    EXPECT_EQ(Sql("SELECT p.Name FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID GROUP BY c.PointID HAVING "
                  "COUNT(*) = 2 ORDER BY p.Name;"),
              "M0\nN2999\nOLD1\nOld2\n");
}

TEST_F(ImportWriterTest, APointNamedInTheCodePageIsFoundWhenTheJobIsImportedAgain)
{
    // The table stores the name converted to UTF-8; the search for it must look for that form.
    const auto import = [](const char* name, double north) {
        Import job;
        const long id = job.db.WriteGridCoordinate(Grid(name, north, 2000, 10));
        job.Finish();
        return id;
    };
    const long first = import("B\xE9rn", 1000);
    ASSERT_GT(first, 0);
    EXPECT_EQ(import("B\xE9rn", 1000), first);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "1\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate;"), "1\n");
    EXPECT_EQ(Sql("SELECT Name FROM Point;"), "B\xC3\xA9rn\n");
    // The same name spelt in UTF-8 is the same point; its other coordinate is a row of its own.
    EXPECT_EQ(import("B\xC3\xA9rn", 1001), first);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "1\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate;"), "2\n");
}

} // namespace importwriter_test
