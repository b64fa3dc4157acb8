// The road folder status file on disk, and the road status cache over it.
#include "DisplayTest.h"
#include "platform/mfc/Prompter.h"
#include "road/display/DisplaySeams.h"
#include "road/display/RoadStatFile.h"
#include "road/display/RoadStatus.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

class RoadStatFile : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        slot.Folder = dir.path() + "/";
        ResetDefaultStatusRecord();
    }
    void TearDown() override
    {
        if (slot.File) CloseRoadStat(slot);
        DisplaySeams() = TDisplaySeams{};
        ResetRoadStatusCache();
        DisplayTest::TearDown();
    }
    static bool Bit(const road_info_rec& s, int set, int n) { return s.Flags[set][n / 8] & (1u << (n % 8)); }
    suite_testing::TempDir dir;
    road_info_rec slot;
};

TEST_F(RoadStatFile, CreateOpenWriteReadClose)
{
    EXPECT_FALSE(RoadStatExists(slot.Folder));
    ASSERT_TRUE(CreateRoadStat(slot.Folder));
    EXPECT_TRUE(RoadStatExists(slot.Folder));
    std::string bytes = suite_testing::readFile(slot.Folder + "ROADSTAT");
    ASSERT_EQ(257u, bytes.size());
    EXPECT_EQ(3, bytes[0]);
    EXPECT_EQ(std::string(256, '\0'), bytes.substr(1));

    ASSERT_EQ(0, OpenRoadStat(slot));
    TStatusRecord r;
    r.fill(0x55);
    int number = 0;
    ASSERT_TRUE(WriteStatusRecord(slot.File, number, r));
    EXPECT_EQ(1, number);
    ASSERT_TRUE(WriteStatusRecord(slot.File, number = 0, r));
    EXPECT_EQ(2, number);
    number = 0;
    ASSERT_TRUE(WriteStatusRecord(slot.File, number, r));
    EXPECT_EQ(3, number);  // a file of three records appends record 3
    TStatusRecord back{};
    ASSERT_TRUE(ReadStatusRecord(slot.File, 2, back));
    EXPECT_EQ(0, back[0]);
    EXPECT_EQ(0x55, back[1]);
    EXPECT_EQ(0, back[2]);
    EXPECT_EQ(0x55, back[179]);
    for (int i = 180; i <= 186; ++i) EXPECT_EQ(0, back[i]) << i;
    EXPECT_EQ(0x55, back[187]);
    // The default item (a road without one): an empty status block, its eight values null.
    ASSERT_TRUE(ReadStatusRecord(slot.File, 0, back));
    TRoadStatusBlock empty;
    InitRoadStatusBlock(empty);
    EXPECT_TRUE(std::equal(empty.begin(), empty.end(), back.begin() + RoadStatusBlockOffset));
    double first = 0;
    std::memcpy(&first, back.data() + RoadStatusBlockOffset + 4, sizeof first);
    EXPECT_EQ(first, 1e308);
    DefaultStatusRecord()[5] = 9;
    ASSERT_TRUE(ReadStatusRecord(slot.File, 0, back));
    EXPECT_EQ(DefaultStatusRecord(), back);
    EXPECT_FALSE(ReadStatusRecord(slot.File, 40, back));  // past the end: cleared, no error raised

    slot.Index[7] = 2;
    EXPECT_EQ(0, CloseRoadStat(slot));
    EXPECT_EQ(0, slot.File);
    bytes = suite_testing::readFile(slot.Folder + "ROADSTAT");
    EXPECT_EQ(4u * 257, bytes.size());
    EXPECT_EQ(2, bytes[8]);
    EXPECT_EQ(1, CloseRoadStat(slot));  // no file open
    road_info_rec again;
    again.Folder = slot.Folder;
    ASSERT_EQ(0, OpenRoadStat(again));
    EXPECT_EQ(2, again.Index[7]);
    EXPECT_TRUE(DeleteRoadStat(again));
    EXPECT_FALSE(RoadStatExists(slot.Folder));
    EXPECT_EQ(1, OpenRoadStat(slot));
}

TEST_F(RoadStatFile, FileKindsAreIndexedByNumber)
{
    for (const char* name : {"RDEF001", "rdef007.dat", "RDCLPLOT1", "RDCL12.X", "RDCL5", "SVRDx003", "SVRDxab1",
                             "NATSU0260", "CMPX"})
        dir.write(name, "x");
    CreateRoadStat(slot.Folder);
    ASSERT_EQ(0, OpenRoadStat(slot));
    EXPECT_TRUE(Bit(slot, 5, 1));
    EXPECT_TRUE(Bit(slot, 5, 7));
    int set5 = 0, set2 = 0;
    for (int n = 0; n < 256; ++n) set5 += Bit(slot, 5, n), set2 += Bit(slot, 2, n);
    EXPECT_EQ(2, set5);
    EXPECT_EQ(1, set2);  // RDCL12.X only: the plot file and a name without "." give nothing
    EXPECT_TRUE(Bit(slot, 2, 12));
    EXPECT_TRUE(Bit(slot, 0, 3));
    EXPECT_TRUE(Bit(slot, 4, 26));  // three characters: "026"
    for (int n = 0; n < 256; ++n) EXPECT_FALSE(Bit(slot, 1, n));
}

TEST_F(RoadStatFile, ADamagedFileIsReportedOnceAndMadeAgainThroughTheCache)
{
    dir.write("ROADSTAT", std::string(257, '\x02'));
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    EXPECT_EQ(2, OpenRoadStat(slot));
    EXPECT_EQ(LoadLangString(2789), prompter.LastText());
    EXPECT_EQ(0, slot.File);
    dir.write("ROADSTAT", "\x03short");
    EXPECT_EQ(2, OpenRoadStat(slot));

    // The cache over these routines: one report, the damaged file kept aside, a new one in use.
    dir.write("ROADSTAT", std::string(257, '\x02'));
    InstallRoadStatFileSeams();
    SetProjectDirs(dir.path() + "/", "", "", "", "");
    const size_t before = prompter.Prompts().size();
    OpenCurrentRoadStatus();
    EXPECT_EQ(before + 1, prompter.Prompts().size());
    EXPECT_TRUE(std::filesystem::exists(slot.Folder + "ROADSTAT.bak"));
    EXPECT_EQ(3, suite_testing::readFile(slot.Folder + "ROADSTAT")[0]);
    SetRoadInfoString(4, "Main road");
    std::string text;
    ASSERT_TRUE(GetRoadInfoString(4, text));
    EXPECT_EQ("Main road", text);
    CloseAllRoadStatus();
    const std::string bytes = suite_testing::readFile(slot.Folder + "ROADSTAT");
    ASSERT_EQ(2u * 257, bytes.size());
    EXPECT_EQ(1, bytes[1 + 4]);  // road 4 is record 1
    EXPECT_EQ("Main road", bytes.substr(257 + 4, 9));
    SetProjectDirs("", "", "", "", "");
}

TEST_F(RoadStatFile, ANewItemThatTheIndexCannotNumberIsRefusedWithItsReason)
{
    InstallRoadStatFileSeams();
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    TStatusRecord item{};
    item[3] = 7;
    // Record 0 and 254 items: the next item is record 255, the last the index can hold.
    std::string header(257, '\0');
    header[0] = 3;
    dir.write("ROADSTAT", header + std::string(254 * 257, '\x01'));
    ASSERT_EQ(0, OpenRoadStat(slot));
    ASSERT_TRUE(DisplaySeams().WriteRoadStatusItem(slot, 9, item));
    EXPECT_EQ(255, slot.Index[9]);
    // One record more (a damaged file): a new item is not written, the reason is shown and an
    // item of a road that has its record is still written in place.
    ASSERT_TRUE(DisplaySeams().WriteRoadStatusItem(slot, 9, item));
    slot.Index[5] = 3;
    const std::size_t size = std::filesystem::file_size(slot.Folder + "ROADSTAT");
    ASSERT_EQ(256u * 257, size);
    EXPECT_FALSE(DisplaySeams().WriteRoadStatusItem(slot, 10, item));
    EXPECT_EQ(0, slot.Index[10]);
    EXPECT_NE(prompter.LastText().find("256 records"), std::string::npos) << prompter.LastText();
    EXPECT_NE(prompter.LastText().find("road 10"), std::string::npos) << prompter.LastText();
    EXPECT_TRUE(DisplaySeams().WriteRoadStatusItem(slot, 5, item));
    EXPECT_EQ(size, std::filesystem::file_size(slot.Folder + "ROADSTAT"));
    TStatusRecord back{};
    ASSERT_TRUE(ReadStatusRecord(slot.File, 3, back));
    EXPECT_EQ(7, back[3]);
}

}  // namespace
