// The map tool mode and its hooks, the map cursors and the forced deletion of files.
#include "road/display/tests/DisplayTest.h"

#include "road/display/DisplaySeams.h"
#include "road/display/MapTools.h"
#include "testing/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class MapToolsTest : public DisplayTest {
protected:
    void TearDown() override
    {
        // The hooks are cleared first. They capture local variables of a test that has ended, so
        // nothing that runs after this may call them.
        DisplaySeams() = TDisplaySeams();
        ResetMapTool();
        DisplayTest::TearDown();
    }
};

TEST_F(MapToolsTest, SetMapToolCallsItsHooksOnAChange)
{
    std::vector<std::string> calls;
    // Brings the tool to a known mode while no hook is installed.
    SetMapTool(mtSelect);
    EXPECT_TRUE(calls.empty());
    // The mode comes by reference, so this hook can replace the requested tool: the fourth mode is
    // turned into panning.
    DisplaySeams().MapToolChanging = [&](int& mode) {
        calls.push_back("changing " + std::to_string(mode));
        if (mode == mtFourth)
            mode = mtPan;
    };
    DisplaySeams().MapToolChanged = [&] { calls.push_back("changed " + std::to_string(MapToolMode())); };
    DisplaySeams().RefreshToolBar = [&] { calls.push_back("tool bar"); };
    SetMapTool(mtSelect); // the current mode: no hook
    EXPECT_TRUE(calls.empty());
    SetMapTool(mtZoomIn);
    SetMapTool(mtFourth);
    // The first hook sees the mode asked for and the second the mode that was settled on, so the
    // redirected request reads 4 and then 1. The tool bar is refreshed last.
    const std::vector<std::string> expected = {"changing 3", "changed 3", "tool bar",
                                               "changing 4", "changed 1", "tool bar"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(MapToolMode(), mtPan);
    DisplaySeams() = TDisplaySeams();
    SetMapTool(mtZoomOut); // no hooks installed
    EXPECT_EQ(MapToolMode(), mtZoomOut);
}

TEST_F(MapToolsTest, TheMapCursorsAreRegisteredInOrder)
{
    InitMapTools();
    EXPECT_EQ(MapToolStatusText(), "Select, pan or zoom with the map tools.");
    ASSERT_EQ(MapCursorNumbers().size(), 21u);
    // Each listed number must have a registered cursor, but 1016 and 1017 are registered without a
    // picture.
    for (int n : MapCursorNumbers()) {
        const TMapCursor* c = RegisteredMapCursor(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_EQ(c->Empty(), n == 1016 || n == 1017) << n;
    }
    const TMapCursor* cross = RegisteredMapCursor(1001);
    EXPECT_EQ(cross->hotX, 15);
    // Rows are indexed first, then columns; the pixel at the cross's centre is a drawn one.
    EXPECT_EQ(cross->rows[15][15], '#');
    // A gap in the numbering gives a null pointer, so callers have to check the result.
    EXPECT_EQ(RegisteredMapCursor(1015), nullptr);
    DoneMapTools();
    EXPECT_EQ(MapToolStatusText(), "");
}

TEST_F(MapToolsTest, MalformedCursorFilesAreRefused)
{
    suite_testing::TempDir dir;
    const std::string row(32, '.');
    // A well-formed entry is a heading with the cursor's number and hot spot, 32 rows of 32
    // pixels, and a closing "end".
    std::string whole = "cursor 7 1 2\n";
    for (int i = 0; i < 32; ++i)
        whole += row + "\n";
    whole += "end\n";
    std::vector<TMapCursor> cursors;
    ASSERT_TRUE(ReadMapCursorFile(dir.write("good.txt", "# a comment\n" + whole), cursors));
    ASSERT_EQ(cursors.size(), 1u);
    EXPECT_EQ(cursors[0].hotY, 2);
    // Each entry breaks one rule. 200 characters hold the 13-character heading, five rows of 33
    // and part of the sixth; taking off 4 characters removes exactly "end" and its line break.
    const std::pair<const char*, std::string> bad[] = {
        {"cut short", whole.substr(0, 200)},
        {"no end", whole.substr(0, whole.size() - 4)},
        {"garbage heading", "cursor seven 1 2\n"},
        {"hot spot outside", "cursor 7 40 2\n"},
        {"bad pixel", "cursor 7 1 2\n" + std::string(31, '.') + "x\n"},
        {"short row", "cursor 7 1 2\n" + std::string(12, '#') + "\n"},
        {"binary", std::string("\x00\xff\x13", 3)},
    };
    for (const auto& [what, text] : bad) {
        std::string error;
        EXPECT_FALSE(ReadMapCursorFile(dir.write("bad.txt", text), cursors, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        // The list still holds the good cursor when the first bad file is read, so a failure must
        // empty it and not merely add nothing.
        EXPECT_TRUE(cursors.empty()) << what;
    }
    std::string error;
    EXPECT_FALSE(ReadMapCursorFile(dir.file("missing.txt"), cursors, &error));
}

TEST_F(MapToolsTest, ReadOnlyFilesAreDeletedByForce)
{
    suite_testing::TempDir dir;
    const std::string path = dir.write("locked.tmp", "x");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(DeleteFileForce(path));
    EXPECT_FALSE(fs::exists(path));
    // The result tells whether a file was deleted, so a name that no longer exists gives false.
    EXPECT_FALSE(DeleteFileForce(path)) << "gone already";
    EXPECT_FALSE(DeleteFileForce(dir.path())) << "a folder is no file";

    // A symbolic link goes; the read-only file it points to, outside the folder, keeps its
    // permissions, whether the link is deleted alone or with the folder's files.
    suite_testing::TempDir outside;
    const std::string target = outside.write("elsewhere.dat", "keep");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    fs::create_directories(dir.file("road"));
    for (const char* link : {"road/link.tmp", "road/link2.tmp"})
        fs::create_symlink(target, dir.file(link));
    EXPECT_TRUE(DeleteFileForce(dir.file("road/link.tmp")));
    EXPECT_TRUE(DeleteFilesInFolder(dir.file("road")));
    // Looks at the link itself. Following it would give an answer about the target instead.
    for (const char* link : {"road/link.tmp", "road/link2.tmp"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file(link)))) << link;
    // Still 0444: making the link's target writable before deleting would show up here.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(suite_testing::readFile(target), "keep");
}

TEST_F(MapToolsTest, DeletingTheFilesOfAFolder)
{
    suite_testing::TempDir dir;
    const std::string folder = dir.path() + "/export";
    fs::create_directories(folder + "/inner");
    // Names that begin with a dot count as files of the folder too.
    for (const char* n : {"a.tmp", ".hidden", "c.dxf"})
        dir.write(std::string("export/") + n, "data");
    dir.write("export/inner/kept.tmp", "data");
    // Lies in the parent folder, so it would vanish if the path's last part were taken for a file
    // name.
    dir.write("beside.tmp", "data");
    chmod((folder + "/c.dxf").c_str(), 0400);
    EXPECT_TRUE(DeleteFilesInFolder(folder)); // no trailing separator: this folder, not its parent
    // Subfolders and their contents stay.
    EXPECT_TRUE(fs::is_empty(folder + "/inner") == false);
    EXPECT_FALSE(fs::exists(folder + "/a.tmp"));
    EXPECT_FALSE(fs::exists(folder + "/.hidden"));
    EXPECT_FALSE(fs::exists(folder + "/c.dxf"));
    EXPECT_TRUE(fs::exists(folder + "/inner/kept.tmp"));
    EXPECT_TRUE(fs::exists(dir.file("beside.tmp")));

    // An empty name, the root and the home folder are refused.
    const std::string home = dir.path() + "/home";
    fs::create_directories(home);
    dir.write("home/precious.txt", "data");
    const char* oldHome = std::getenv("HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string savedHome = oldHome ? oldHome : "";
    // The home folder is moved into the temporary one, so a refusal that failed would cost no more
    // than a test file.
    setenv("HOME", home.c_str(), 1);
    // The home folder must be recognised however it is spelled, here also with a trailing
    // separator or "/.".
    for (const std::string& refused : {std::string(), std::string("/"), home, home + "/", home + "/."})
        EXPECT_FALSE(DeleteFilesInFolder(refused)) << "'" << refused << "'";
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_TRUE(fs::exists(home + "/precious.txt"));
}

} // namespace
