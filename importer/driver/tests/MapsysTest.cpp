// The mapsys job counter and job list.
#include "importer/driver/Mapsys.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace mapsys_test {

using namespace tessaly;

// Each test gets its own temporary directory as the mapsys root, with an empty mapsys folder in
// it; the tests write sys.dat and current.job themselves.
class Mapsys : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMapsysRoot(dir.path());
        std::filesystem::create_directories(dir.file("mapsys"));
    }
    void TearDown() override
    {
        // The root and the rename hook outlive the fixture, so both are put back; otherwise the
        // failing rename of one test would reach the next.
        SetMapsysRoot("");
        MapsysRename = &std::rename;
    }
    std::string SysDat(const std::string& counter)
    {
        // The counter starts at offset 1475. The 0x7f filler around it is no digit, so a read at a
        // wrong offset cannot pass for a number.
        std::string bytes(1472 + 64, '\x7f');
        bytes.replace(1472 + 3, counter.size(), counter);
        return dir.write("mapsys/sys.dat", bytes);
    }
    std::string Counter() { return suite_testing::readFile(dir.file("mapsys/sys.dat")).substr(1472 + 3, 5); }
    suite_testing::TempDir dir;
};

TEST_F(Mapsys, TheNextJobNumberEntersTheJobList)
{
    EXPECT_FALSE(MapsysPresent());
    SysDat("00041");
    EXPECT_TRUE(MapsysPresent());
    dir.write("mapsys/current.job", "C:\\MAPSYS\\JOBS\\\r\nDC\r\nold3\r\nold4\r\nold job\r\nkept 6\r\n");
    std::string jobFile;
    ASSERT_TRUE(NextMapsysJobName(jobFile, "BRIDGE"));
    EXPECT_EQ(jobFile, "C:\\MAPSYS\\JOBS\\SDR00041.DC");
    EXPECT_EQ(Counter(), "00042");
    EXPECT_EQ(suite_testing::readFile(dir.file("mapsys/current.job")),
              "C:\\MAPSYS\\JOBS\\\r\nDC\r\nC:\\MAPSYS\\JOBS\\\r\nSDR00041.DC\r\nBRIDGE\r\nkept 6\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("mapsys/temp.job")));

    SysDat("x0041");
    ASSERT_TRUE(NextMapsysJobName(jobFile, "NEXT"));
    EXPECT_EQ(jobFile, "C:\\MAPSYS\\JOBS\\SDR00001.DC") << "a counter that is no number starts at 1";
    EXPECT_EQ(Counter(), "00002");
}

TEST_F(Mapsys, AFailedStepLeavesCounterAndJobListAsTheyWere)
{
    const std::string list = "C:\\MAPSYS\\JOBS\\\nDC\nold3\nold4\nold job\n";
    // The stale text shows that a failed call clears the output string.
    std::string jobFile = "stale";
    SysDat("00041");
    EXPECT_FALSE(NextMapsysJobName(jobFile, "JOB")) << "no current.job";
    EXPECT_EQ(jobFile, "");
    EXPECT_EQ(Counter(), "00041");

    dir.write("mapsys/current.job", list);
    // With current.job present the call gets as far as the rename, which fails here; the temporary
    // list must then be gone and the counter not advanced.
    MapsysRename = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    EXPECT_FALSE(NextMapsysJobName(jobFile, "JOB"));
    EXPECT_EQ(jobFile, "");
    EXPECT_EQ(Counter(), "00041");
    EXPECT_EQ(suite_testing::readFile(dir.file("mapsys/current.job")), list);
    EXPECT_FALSE(std::filesystem::exists(dir.file("mapsys/temp.job")));

    dir.write("mapsys/sys.dat", std::string(100, '0'));
    EXPECT_FALSE(NextMapsysJobName(jobFile, "JOB")) << "sys.dat too short for its counter";
    EXPECT_EQ(suite_testing::readFile(dir.file("mapsys/current.job")), list);
}

} // namespace mapsys_test
