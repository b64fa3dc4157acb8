// The occupation details of a baseline's ends from result files written with the engine's record
// writers, test catalogues of antennas and receivers, and rows written with sqlite3.
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/readers/tests/ResultFileFixture.h"
#include "baseline/reports/tOccupationDetails.h"
#include "baseline/reports/tests/Zone54Project.h"
#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace result_file_fixture;

// Method 1 is the one traced by the height checks: its vertical offset of 0.0250 is added to the
// measured height, so the numbers here and the expected corrected heights must change together.
const char* const kAntennas = R"(antenna 3
    name    "Choke ring antenna"
    groups  Field
    method  1 "Bottom of mount" vertical 0.0250
    method  4 "Slant to edge" slant 0.1000 -0.0300
    default 1
end
)";
// Code 17 is the sole receiver entry, so any other code in a result file has no name to be found.
// One test relies on that for the second end.
const char* const kReceivers = R"(receiver 17
    name    "Base receiver model"
    maker   "Generic"
end
)";

// Each test gets its own project, folders and one-row solution, but the catalogues and resource
// modules are loaded through free and static functions, so the destructor has to undo them before
// the next test builds its own.
struct OccupationDetails : ::testing::Test {
    OccupationDetails()
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        catalogues.write("antennas.cat", kAntennas);
        catalogues.write("receivers.cat", kReceivers);
        // The loaders take the folder, not a file name, so both catalogues must be written first.
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow; a failed load is recorded and the test still runs.
        EXPECT_EQ(TaldrunLoadCatalogue(catalogues.path().c_str()), 0);
        EXPECT_EQ(MirfexLoadCatalogue(catalogues.path().c_str()), 0);
        row.ordinal = 1;
        solution.kind = 1;
        solution.rowCount = 1;
        // The solution only points at the fixture's own row, so it is valid no longer than the
        // fixture and a copy of it would share the same row.
        solution.rows = &row;
    }
    // This body runs before the members are destroyed, so the catalogues are unloaded while their
    // folder object still exists.
    ~OccupationDetails() override
    {
        MirfexUnloadCatalogue();
        TaldrunUnloadCatalogue();
        tResourceModules::Reset();
    }
    // An occupation on a raw file whose receiver equipment row is given (0 for none).
    long Occupation(long equipment)
    {
        // The raw file row goes in first because its id is stored in the occupation, which is how
        // the equipment row is reached from the occupation id.
        const long cdb = project.Sql("INSERT INTO CDB (Name, GPSReceiverEquipmentID) VALUES ('x', " +
                                     std::to_string(equipment) + ")");
        return project.Sql("INSERT INTO [Point Obs] (PointID, Time, Type, [CDB ID], [Segment ID], SourceReferenceID) "
                           "VALUES (1, 0, 0, " + std::to_string(cdb) + ", 0, 0)");
    }
    // With receivers false the file is written without receiver records, which leaves the
    // project's equipment row as the source for the receiver.
    std::string File(const std::string& name, bool receivers, const Antenna& from, const Antenna& to)
    {
        const std::string path = dir.file(name);
        MakeResultFile(path, {}, {}, receivers, from, to);
        return path;
    }
    static std::string S(const tString& t) { return t.GetString(); }

    Zone54Project project;
    suite_testing::TempDir dir, catalogues;
    FerrixSolutionRow row{};
    FerrixSolution solution{};
};

TEST_F(OccupationDetails, BothEndsFromTheResultFileAndTheCatalogues)
{
    // 1.5 and 1.25 are exact in binary, so widening them from float adds no error that the double
    // comparisons below would notice.
    const std::string path = File("both.ssf", true, Antenna{3, 1, 1, 1.5f, "CHOKE MODEL"}, Antenna{3, 2, 4, 1.25f, ""});
    const long occupation = Occupation(0);
    // The third argument picks the end: 0 the first, 1 the second. Both ends use the same
    // occupation here, so the differing results come from the file.
    const tOccupationDetails from(occupation, solution, 0, path.c_str());
    EXPECT_EQ(S(from.PointName()), "BASE");
    EXPECT_EQ(S(from.DataFile()), "BASE0010.dat");
    EXPECT_EQ(S(from.ReceiverType()), "Base receiver model");
    EXPECT_EQ(S(from.ReceiverSerial()), "Base serial");
    EXPECT_EQ(S(from.AntennaType()), "Choke ring antenna");
    EXPECT_EQ(S(from.AntennaSerial()), "?");
    EXPECT_EQ(S(from.HeightMethod()), "Bottom of mount");
    EXPECT_DOUBLE_EQ(from.MeasuredHeight(), 1.5);
    // 1.5 measured plus method 1's 0.0250 gives 1.525.
    EXPECT_DOUBLE_EQ(from.CorrectedHeight(), 1.525);
    EXPECT_EQ(S(from.AntennaModel()), "CHOKE MODEL");

    // The receiver code the catalogue does not know; a drive-only name; a height taken as
    // measured whatever the method; no antenna model.
    const tOccupationDetails to(occupation, solution, 1, path.c_str());
    EXPECT_EQ(S(to.PointName()), "ROVER");
    EXPECT_EQ(S(to.DataFile()), "ROVR0010.dat");
    // An unknown code leaves the type empty, yet the serial is still taken from the file.
    EXPECT_EQ(S(to.ReceiverType()), "");
    EXPECT_EQ(S(to.ReceiverSerial()), "Rover serial");
    EXPECT_EQ(S(to.HeightMethod()), "None");
    EXPECT_DOUBLE_EQ(to.MeasuredHeight(), 1.25);
    EXPECT_DOUBLE_EQ(to.CorrectedHeight(), 1.25);
    EXPECT_EQ(S(to.AntennaModel()), "?");
}

TEST_F(OccupationDetails, WithoutAReceiverRecordTheProjectsEquipmentRowOrNothing)
{
    const std::string path = File("norec.ssf", false, Antenna{}, Antenna{});
    // Inserted before the occupation, which needs its id.
    const long equipment =
        project.Sql("INSERT INTO [GPS Equipment Info] (Type, ModelName, SerialName) VALUES (1, 'Office receiver', 'SN-0042')");
    const tOccupationDetails withRow(Occupation(equipment), solution, 0, path.c_str());
    EXPECT_EQ(S(withRow.ReceiverType()), "Office receiver");
    EXPECT_EQ(S(withRow.ReceiverSerial()), "SN-0042");
    // Only the receiver falls back to the project; the point name still comes from the file.
    EXPECT_EQ(S(withRow.PointName()), "BASE");
    const tOccupationDetails without(Occupation(0), solution, 0, path.c_str());
    EXPECT_EQ(S(without.ReceiverType()), "");
    EXPECT_EQ(S(without.ReceiverSerial()), "");
}

TEST_F(OccupationDetails, AnOccupationNotInTheProjectOrAFileWithoutTheSolution)
{
    const std::string path = File("gone.ssf", true, Antenna{}, Antenna{});
    // The file is complete, but no occupation 9999 was inserted, and that alone leaves every text
    // empty, the antenna model included, where a missing file gives "?".
    const tOccupationDetails missing(9999, solution, 0, path.c_str());
    for (const tString* t : {&missing.PointName(), &missing.DataFile(), &missing.ReceiverType(), &missing.AntennaType(),
                             &missing.AntennaSerial(), &missing.HeightMethod(), &missing.AntennaModel()})
        EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(missing.MeasuredHeight(), 0.0);

    // No such result file: the receiver from the project, nothing of the occupation, model "?".
    const tOccupationDetails noFile(Occupation(0), solution, 0, dir.file("none.ssf").c_str());
    EXPECT_TRUE(noFile.PointName().IsEmpty());
    EXPECT_TRUE(noFile.AntennaSerial().IsEmpty());
    EXPECT_EQ(S(noFile.AntennaModel()), "?");
}

TEST(OccupationFileName, OnlyThePartAfterTheLastSeparator)
{
    // A backslash, a slash and a drive colon all end the folder part. A trailing separator gives
    // an empty name, as "dir/" shows, but a lone backslash comes back unchanged.
    struct Case {
        const char* recorded;
        const char* name;
    } cases[] = {{"C:\\jobs\\day1\\BASE0010.dat", "BASE0010.dat"},
                 {"/data/session/ROVR0010.dat", "ROVR0010.dat"},
                 {"bare.dat", "bare.dat"},
                 {"C:name.dat", "name.dat"},
                 {"\\", "\\"},
                 {"", ""},
                 {"dir/", ""}};
    for (const Case& c : cases) EXPECT_STREQ(tOccupationDetails::FileNamePart(c.recorded).GetString(), c.name) << c.recorded;
}

}  // namespace
