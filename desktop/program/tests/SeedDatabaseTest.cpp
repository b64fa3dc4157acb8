// The current coordinate system database of a fresh build's data folder when several programs
// start at once: each start finds it whole, and no start's copy is left behind.
#include "desktop/program/RunBrannock.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

std::string readAll(const std::filesystem::path& path)
{
    return suite_testing::readFile(path.string());
}

TEST(SeedDatabase, StartsAtOnceEachFindTheCurrentDatabaseWhole)
{
    suite_testing::TempDir folder;
    const std::filesystem::path data = folder.path();
    std::string seed(8 << 20, '\0');
    std::mt19937 random(7);
    for (char& c : seed)
        c = static_cast<char>(random());
    std::ofstream(data / "system.csd", std::ios::binary).write(seed.data(), static_cast<std::streamsize>(seed.size()));

    // The children wait on one pipe so that they copy at the same moment.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) < 0) {
            }
            const bool placed = PlaceTheCurrentDatabase(data);
            // What a start opens right after must be the whole database.
            const bool whole = std::filesystem::file_size(data / "current.csd") == seed.size();
            _exit(placed && whole ? 0 : 1);
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a start did not find the database whole";
    }
    EXPECT_TRUE(readAll(data / "current.csd") == seed);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"current.csd", "system.csd"}));
}

} // namespace
