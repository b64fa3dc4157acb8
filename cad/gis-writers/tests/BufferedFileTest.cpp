// The writers' buffered file: modes and the tracked position, reads to the end, and a write that
// the file system refuses, seen through IsGood after Commit.
#include "cad/gis-writers/tBufferedFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace gis_buffered_file_test {

using suite_testing::TempDir;

TEST(BufferedFile, ModesAndPositions)
{
    TempDir dir;
    const std::string path = dir.write("hundred.bin", std::string(100, 'a'));
    tBufferedFile file;
    EXPECT_TRUE(file.AtEnd());
    EXPECT_FALSE(file.IsGood());

    // Append modes start at the end; the others at 0, and the writing ones empty the file.
    const struct {
        int mode;
        std::int64_t position;
        std::size_t sizeAfter;
    } cases[] = {{0, 0, 100}, {2, 100, 100}, {3, 0, 100}, {5, 100, 100}, {1, 0, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(1, file.Open(path.c_str(), c.mode, 1)) << c.mode;
        EXPECT_EQ(c.position, file.Position()) << c.mode;
        EXPECT_EQ(path, std::string(file.Name().GetString()));
        file.Close();
        EXPECT_EQ(c.sizeAfter, suite_testing::readFile(path).size()) << c.mode;
    }
    EXPECT_EQ(0, file.Open((dir.path() + "/missing/x.bin").c_str(), 0, 1));
    EXPECT_EQ(0, file.Open(path.c_str(), 6, 1));
    EXPECT_EQ(0, file.IsOpen());

    // Writing and seeking move the tracked position; a seek from the current position adds.
    ASSERT_EQ(1, file.Open(path.c_str(), 4, 1));
    EXPECT_EQ(5u, file.Write("hello", 5));
    EXPECT_EQ(5, file.Position());
    EXPECT_EQ(1, file.Seek(10, 1));
    EXPECT_EQ(15, file.Position());
    EXPECT_EQ(1, file.Seek(0, 2));
    EXPECT_EQ(5, file.Position());
    // A seek the stream refuses still moves the tracked position.
    EXPECT_EQ(0, file.Seek(-100, 1));
    EXPECT_EQ(-95, file.Position());
    EXPECT_EQ(1, file.Commit());
    EXPECT_EQ(1, file.IsGood());

    // A second open closes the first; reading to the end leaves the file not good, with no error.
    ASSERT_EQ(1, file.Open(path.c_str(), 0, 1));
    char buffer[16];
    EXPECT_EQ(5u, file.Read(buffer, sizeof buffer));
    EXPECT_EQ(5u, file.LastReadCount());
    EXPECT_EQ(5, file.Position());
    EXPECT_TRUE(file.AtEnd());
    EXPECT_FALSE(file.IsGood());
    EXPECT_EQ(0u, file.Write("x", 1));  // read only: nothing written
    file.Close();
    file.Close();
    EXPECT_EQ(0, file.Position());
    EXPECT_EQ(0u, file.LastReadCount());
    EXPECT_EQ(0u, file.Write("x", 1));
    EXPECT_EQ(0u, file.Read(buffer, 1));
    EXPECT_EQ(0, file.Seek(0, 0));
    EXPECT_EQ(0, file.Commit());
}

TEST(BufferedFile, AWriteBeyondTheFileSizeLimitIsSeenAfterCommit)
{
    TempDir dir;
    const std::string path = dir.file("limited.bin");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child may write 4096 bytes to a file; the signal of a larger write is ignored, so the
        // write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        tBufferedFile file(path.c_str(), 1, 1);
        if (!file.IsOpen())
            _exit(10);
        const std::string block(10000, 'z');
        file.Write(block.data(), block.size());  // buffered: no error seen yet
        const int committed = file.Commit();
        _exit(committed == 0 && !file.IsGood() ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace gis_buffered_file_test
