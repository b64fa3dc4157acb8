// The road status cache over scripted file routines: a status file is one version byte here, the
// items live in memory by folder.
#include "DisplayTest.h"
#include "road/display/DisplaySeams.h"
#include "road/display/RoadStatus.h"
#include "road/shell/VesqorSeams.h"
#include "testing/TempDir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

class RoadStatus : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ResetRoadStatusCache();
        for (const char* name : {"project", "a", "b", "c", "d"})
            std::filesystem::create_directory(dir.file(name));
        SetProjectDirs(Folder("project"), "", "", "", "");
        TDisplaySeams& s = DisplaySeams();
        s.CreateRoadStatus = [this](const std::string& folder) {
            std::ofstream(RoadStatusPath(folder), std::ios::binary) << '\x03';
            ++created[folder];
            return true;
        };
        s.OpenRoadStatus = [this](road_info_rec& slot) {
            std::ifstream in(RoadStatusPath(slot.Folder), std::ios::binary);
            const int version = in.get();
            if (version != 3)
                return version < 0 ? 2 : 1;
            slot.File = ++handles;
            ++opened[slot.Folder];
            return 0;
        };
        s.CloseRoadStatus = [this](road_info_rec& slot) {
            ++closed[slot.Folder];
            return !failClose;
        };
        s.ReadRoadStatusItem = [this](road_info_rec& slot, int road, std::array<std::uint8_t, 257>& item) {
            auto it = items.find({slot.Folder, road});
            if (it != items.end())
                item = it->second;
            return true;
        };
        s.WriteRoadStatusItem = [this](road_info_rec& slot, int road, const std::array<std::uint8_t, 257>& item) {
            items[{slot.Folder, road}] = item;
            return true;
        };
        VesqorSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
    }
    void TearDown() override
    {
        ResetRoadStatusCache();
        DisplaySeams() = TDisplaySeams{};
        VesqorSeams().ShowError = nullptr;
        SetProjectDirs("", "", "", "", "");
        DisplayTest::TearDown();
    }
    std::string Folder(const std::string& name) const { return dir.file(name) + "/"; }
    std::string SlotFolder(int n) const
    {
        const auto& s = RoadStatusCache().Slots[static_cast<std::size_t>(n)];
        return s ? s->Folder : "";
    }

    suite_testing::TempDir dir;
    std::map<std::string, int> created, opened, closed;
    std::map<std::pair<std::string, int>, std::array<std::uint8_t, 257>> items;
    std::vector<std::string> errors;
    int handles = 0;
    bool failClose = false;
};

// Four other folders in a row: the first two take slots 3 and 2, later ones replace whichever was
// used longer ago; the project folder keeps slot 1 throughout.
TEST_F(RoadStatus, OtherFoldersShareTwoSlotsLeastRecentlyUsedFirst)
{
    OpenCurrentRoadStatus();
    EXPECT_EQ(SlotFolder(1), Folder("project"));
    EXPECT_EQ(created[Folder("project")], 1);
    struct Step {
        const char* folder;
        int slot;
    };
    for (Step s : {Step{"a", 3}, Step{"b", 2}, Step{"a", 3}, Step{"c", 2}, Step{"d", 3}, Step{"c", 2}, Step{"project", 1}}) {
        EXPECT_EQ(RoadStatusSlotOf(Folder(s.folder)), s.slot) << s.folder;
        EXPECT_EQ(SlotFolder(1), Folder("project"));
    }
    EXPECT_EQ(SlotFolder(2), Folder("c"));
    EXPECT_EQ(SlotFolder(3), Folder("d"));
    // A replaced slot's file was closed first; a folder met again is not opened again.
    EXPECT_EQ(closed[Folder("b")], 1);
    EXPECT_EQ(closed[Folder("a")], 1);
    EXPECT_EQ(opened[Folder("c")], 1);
    CloseAllRoadStatus();
    EXPECT_EQ(closed[Folder("project")], 1);
    EXPECT_EQ(closed[Folder("c")], 1);
    EXPECT_EQ(closed[Folder("d")], 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(RoadStatusCache().Slots[static_cast<std::size_t>(n)]);
    EXPECT_TRUE(errors.empty());
}

// A status file of another version is not erased: it is kept as "ROADSTAT.bak" and a new one is
// made beside it.
TEST_F(RoadStatus, AFileOfAnotherVersionIsKeptAsBak)
{
    const std::string old = std::string("\x02old road descriptions", 22);
    std::ofstream(RoadStatusPath(Folder("project")), std::ios::binary) << old;
    OpenCurrentRoadStatus();
    EXPECT_EQ(suite_testing::readFile(RoadStatusPath(Folder("project")) + ".bak"), old);
    EXPECT_EQ(suite_testing::readFile(RoadStatusPath(Folder("project"))), "\x03");
    EXPECT_EQ(opened[Folder("project")], 1);
    EXPECT_TRUE(errors.empty());
    // A file that cannot be opened at all is reported and the slot stays closed.
    DisplaySeams().OpenRoadStatus = [](road_info_rec&) { return 2; };
    EXPECT_EQ(RoadStatusSlotOf(Folder("a")), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], LoadLangString(2788));
    EXPECT_EQ(SlotFolder(3), "");
}

TEST_F(RoadStatus, DescriptionsBlocksAndFlags)
{
    OpenCurrentRoadStatus();
    // Road 0 is ignored everywhere.
    std::string text = "unchanged";
    SetRoadInfoString(0, "zero");
    EXPECT_FALSE(GetRoadInfoString(0, text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(items.empty());
    // 39 letters and a two-byte letter: cut before the letter rather than through it.
    const std::string long39(39, 'r');
    SetRoadInfoString(7, long39 + "\xc3\xa9" + "tail");
    ASSERT_TRUE(GetRoadInfoString(7, text));
    EXPECT_EQ(text, long39);
    const auto& item = items.at({Folder("project"), 7});
    EXPECT_EQ(item[0], 1);
    TRoadStatusBlock block;
    InitRoadStatusBlock(block);
    std::int32_t i = -1;
    double v = 0;
    std::memcpy(&i, block.data(), 4);
    std::memcpy(&v, block.data() + 4 + 7 * 8, 8);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(v, 1e308);
    block[0] = 5;
    SetFolderRoadStatusBlock(Folder("a"), 12, block);
    const auto& written = items.at({Folder("a"), 12});
    EXPECT_EQ(written[0], 1);
    EXPECT_EQ(std::memcmp(written.data() + 112, block.data(), 68), 0);
    // Flags: in the cache only, bit 0 ignored.
    SetRoadInfoFlag(9, 2, 2);
    SetRoadInfoFlag(0, 2, 2);
    std::array<std::uint8_t, 32> flags{};
    GetRoadFileFlags(2, flags);
    EXPECT_EQ(flags[1], 2);
    EXPECT_EQ(flags[0], 0);
    SetRoadInfoFlag(9, 2, 1);
    GetRoadFileFlags(2, flags);
    EXPECT_EQ(flags[1], 0);
    // A close that fails is reported.
    failClose = true;
    CloseCurrentRoadStatus();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], LoadLangString(2787));
}

}  // namespace
