// Copying a ground surface between road jobs: the surfaces a folder offers, the next free code,
// and a copy that replaces the project's surface only when every file was copied.
#include "road/exchange/ImportSurface.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

std::string CoordHeader(int version)
{
    std::string r(33, '\0');
    r[1] = static_cast<char>(version);
    return r;
}

void WriteSurface(const suite_testing::TempDir& dir, const std::string& sub, const std::string& code,
                  const std::string& name, int version, const std::string& tag)
{
    fs::create_directories(dir.file(sub));
    dir.write(sub + "/SPARM" + code, "[Header]\nSurfaceName=" + name + "\n");
    dir.write(sub + "/COORD" + code, CoordHeader(version) + tag);
    dir.write(sub + "/TRIAN" + code, "triangles " + tag);
}

TEST(ImportSurfaceTest, FoldersOfferTheirNamedSurfacesAndTheNextFreeCode)
{
    suite_testing::TempDir dir;
    EXPECT_EQ(NextFreeSurfaceCode(dir.path()), "001");
    WriteSurface(dir, "job", "002", "Ground", 2, "a");
    WriteSurface(dir, "job", "009", "Old format", 4, "b");
    WriteSurface(dir, "job", "004", "", 2, "c");
    dir.write("job/COORDabc", "not a number");
    dir.write("job/SPARM005.bak", "[Header]\nSurfaceName=Backup\n");
    const auto list = ListSurfaces(dir.file("job"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "Ground");
    EXPECT_EQ(list[0].Code, "002");
    EXPECT_EQ(NextFreeSurfaceCode(dir.file("job")), "010");
    // With 999 taken the next code is the lowest free one, never 999 again (that would copy
    // over the surface there).
    fs::create_directories(dir.file("high"));
    dir.write("high/COORD999", CoordHeader(2));
    dir.write("high/COORD001", CoordHeader(2));
    EXPECT_EQ(NextFreeSurfaceCode(dir.file("high")), "002");
    EXPECT_EQ(FindSurfaceCode(dir.file("job"), "GROUND"), "002");
    EXPECT_EQ(FindSurfaceCode(dir.file("job"), "Other"), "");
    EXPECT_EQ(SurfaceCoordVersion(dir.file("job"), "009"), 4);
    EXPECT_EQ(SurfaceCoordVersion(dir.file("job"), "777"), 0);

    // More surfaces than the old fixed table held are all offered.
    for (int i = 100; i < 260; ++i) WriteSurface(dir, "many", std::to_string(i), "S" + std::to_string(i), 2, "x");
    EXPECT_EQ(ListSurfaces(dir.file("many")).size(), 160u);
}

TEST(ImportSurfaceTest, ACompleteCopyReplacesTheProjectsSurface)
{
    suite_testing::TempDir dir;
    WriteSurface(dir, "other", "001", "Ground", 2, "new");
    dir.write("other/DSTRI001", "new dstri");
    WriteSurface(dir, "project", "003", "Ground", 2, "old");
    dir.write("project/BKPTS003", "old break points");
    std::string failed;
    ASSERT_TRUE(CopySurfaceFiles(dir.file("other"), "001", dir.file("project"), "003", failed)) << failed;
    for (const char* stem : {"SPARM", "COORD", "TRIAN", "DSTRI"})
        EXPECT_EQ(suite_testing::readFile(dir.file(std::string("project/") + stem + "003")),
                  suite_testing::readFile(dir.file(std::string("other/") + stem + "001")))
            << stem;
    // The old surface's break points do not stay behind with the new points.
    EXPECT_FALSE(fs::exists(dir.file("project/BKPTS003")));
    for (const auto& e : fs::directory_iterator(dir.file("project")))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(ImportSurfaceTest, ACopyThatFailsHalfWayLeavesTheProjectsSurfaceAsItWas)
{
    suite_testing::TempDir dir;
    WriteSurface(dir, "other", "001", "Ground", 2, "new");
    fs::create_directories(dir.file("other/DSTRI001"));  // cannot be read as a file
    WriteSurface(dir, "project", "003", "Ground", 2, "old");
    dir.write("project/BKPTS003", "old break points");
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(dir.file("project")))
        before[e.path().filename().string()] = suite_testing::readFile(e.path().string());
    std::string failed;
    EXPECT_FALSE(CopySurfaceFiles(dir.file("other"), "001", dir.file("project"), "003", failed));
    EXPECT_NE(failed.find("DSTRI001"), std::string::npos) << failed;
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(dir.file("project")))
        after[e.path().filename().string()] = suite_testing::readFile(e.path().string());
    EXPECT_EQ(after, before);
}

}  // namespace
