// The road surface sent to field software: CTM and TDS DTM files, and the device callbacks.
#include "road/exchange/dc/tests/DcTest.h"

#include "road/display/CorvaneTINModel.h"
#include "road/exchange/RoadTinExport.h"
#include "road/exchange/TDSDTM.h"
#include "testing/FakeDravel.h"
#include "testing/TempDir.h"

#include <cstring>
#include <filesystem>

namespace {

// Saves a small surface of four vertices and two triangles for each test. The source lies in one
// temporary folder and TMPDIR points to another, so files made on the way to a device can be told
// from the source.
class RoadTinExportTest : public DcTest {
protected:
    void SetUp() override
    {
        DcTest::SetUp();
        setenv("TMPDIR", temp.path().c_str(), 1);
        TCorvaneTINModel m;
        m.Name = "Road 7";
        auto* a = m.Vertices().NewVertex(500, 1000, 10);
        auto* b = m.Vertices().NewVertex(510, 1000, 10.5);
        auto* c = m.Vertices().NewVertex(505, 1010, 11);
        auto* d = m.Vertices().NewVertex(515, 1012, 11.25);
        m.Triangles().Add(m.Triangles().NewTriangle(a, b, c));
        // This triangle shares the edge from b to c with the first one, which gives each a
        // neighbour to be found when the topology is rebuilt.
        m.Triangles().Add(m.Triangles().NewTriangle(b, d, c));
        surface = files.file("CTM007");
        m.SaveToFile(surface, true, 0.00001, 0.00001);
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        DcTest::TearDown();
    }
    suite_testing::TempDir files, temp;
    std::string surface;
};

TEST_F(RoadTinExportTest, FilesAreWrittenNamedAfterTheChosenFile)
{
    const std::string ctm = files.file("Main road.CTM");
    ASSERT_TRUE(ExportRoadTinToCTMFile(surface, ctm));
    TCorvaneTINModel back;
    back.LoadFromFile(ctm);
    // The surface was saved as Road 7; the exported model takes the name of the chosen file
    // without its extension.
    EXPECT_EQ(back.Name, "Main road");
    EXPECT_EQ(back.Triangles().Count(), 2);
    EXPECT_EQ(back.TriangleAt(0)->NeighbourNumber[1], 2);  // the topology is rebuilt

    const std::string dtm = files.file("road.dtm");
    ASSERT_TRUE(ExportRoadTinToTDSFile(surface, dtm, 0));
    const std::string bytes = suite_testing::readFile(dtm);
    // The size is asserted first because the copy below reads 8 bytes from position 6 and needs
    // them to be there.
    ASSERT_EQ(bytes.size(), 76u + 2 * 76u);
    double maxNorth = 0;
    std::memcpy(&maxNorth, bytes.data() + 6, 8);
    // Unit code 0 writes feet. The northernmost vertex is d at 1012 m, which gives about 3320.21.
    EXPECT_NEAR(maxNorth, 1012 / 0.3048, 1e-6);  // feet

    // Each of these exports returns false: a source that does not exist, a target folder that does
    // not exist and a surface without triangles.
    EXPECT_FALSE(ExportRoadTinToCTMFile(files.file("missing"), files.file("x.CTM")));
    EXPECT_FALSE(ExportRoadTinToTDSFile(surface, files.file("no/folder/x.dtm"), 1));
    TCorvaneTINModel empty;
    empty.SaveToFile(files.file("CTM008"), true, 0.00001, 0.00001);
    EXPECT_FALSE(ExportRoadTinToTDSFile(files.file("CTM008"), files.file("empty.dtm"), 1));
}

TEST_F(RoadTinExportTest, TheDeviceGetsTheFileThatIsThenDeleted)
{
    suite_testing::FakeDravel fake;
    struct Case {
        const char* kind;
        std::size_t size;  // of the file the device received
    } cases[] = {{"DTM", 76u + 2 * 76u}, {"CTM", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // One fake serves both rounds, so the files kept from the round before are cleared or the
        // count of one below would fail.
        fake.script().saved.clear();
        fake.script().saveRequests = {{"ROAD7", c.kind, 1070, 7}};
        EXPECT_TRUE(ExportRoadTinToDevice(surface, c.kind, "ROAD7", 1));
        EXPECT_EQ(fake.script().saveKind, c.kind);
        EXPECT_EQ(fake.script().saveJob, "ROAD7");
        ASSERT_EQ(fake.script().saved.size(), 1u);
        EXPECT_EQ(fake.script().saved[0].path, temp.path() + "/ROAD7." + c.kind);
        // A size of 0 marks the kind that is recognised by its text from byte 2 instead of by its
        // length.
        if (c.size) EXPECT_EQ(fake.script().saved[0].contents.size(), c.size);
        else EXPECT_EQ(fake.script().saved[0].contents.substr(2, 16), "VRZ TIN DTM FILE");
        EXPECT_FALSE(std::filesystem::exists(fake.script().saved[0].path));
    }
    // A surface that cannot be read: the callback aborts, nothing is left behind.
    TRoadTinSaveAs* callback = new TRoadTinSaveAs(files.file("missing"), false, 1);
    // The callback is reference counted. The test holds a reference of its own so that Written can
    // still be asked after SaveAs, and gives it up with Release.
    callback->AddRef();
    TDeviceList answered;
    EXPECT_EQ(callback->SaveAs("ROAD7", "CTM", 1070, 7, answered), E_ABORT);
    EXPECT_TRUE(callback->Written().empty());
    callback->Release();
    fake.script().saveRequests = {{"ROAD7", "CTM", 1070, 7}};
    fake.script().saved.clear();
    // The export returns true even though the surface is missing; that no file was delivered shows
    // only in the empty list of saved files.
    EXPECT_TRUE(ExportRoadTinToDevice(files.file("missing"), "CTM", "ROAD7", 1));
    EXPECT_TRUE(fake.script().saved.empty());
}

}  // namespace
