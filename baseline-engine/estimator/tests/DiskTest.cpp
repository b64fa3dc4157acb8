// File sizes and free space against Python's os.statvfs; unwritable folders; the probe never
// touches a file of its own name.
#include "baseline-engine/estimator/diskutil.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace disk_test {

// Checks the file and disk helpers against real files in temporary folders, with free space
// compared to a figure that Python reads separately through this function. Sizes are reported in
// 32 bits, so several cases look at how large values saturate. The free-space calls take the path
// of a probe file rather than a folder, and the tests check that the folder's contents are the
// same afterwards. A last test covers appending framed records to an open file without moving the
// caller's position.
unsigned long long pythonFree(const std::string& folder)
{
    unsigned long long value = 0;
    const std::string command =
        "/usr/bin/python3 -c \"import os, sys; s = os.statvfs(sys.argv[1]); print(s.f_bavail * s.f_frsize)\" '" + folder + "'";
    if (FILE* p = popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%llu", &value) != 1) ADD_FAILURE() << "no value";
        EXPECT_EQ(pclose(p), 0);
    }
    return value;
}

TEST(Disk, SizesAndExistence)
{
    suite_testing::TempDir dir;
    const std::string file = dir.write("seven.bin", "1234567");
    EXPECT_EQ(file_size(file.c_str()), 7);
    EXPECT_EQ(file_exists(file.c_str()), 1);
    EXPECT_EQ(file_size((dir.path() + "/missing").c_str()), -1);
    EXPECT_EQ(file_exists((dir.path() + "/missing").c_str()), 0);
    EXPECT_EQ(file_size(nullptr), -1);
    // A sparse file beyond 2 GiB reports the largest 32-bit size, not a wrapped one.
    const std::string big = dir.path() + "/big.bin";
    // Growing an empty file gives 3 GiB without writing the data. 3 * 2^30 is 3221225472, above
    // INT32_MAX (2147483647); cut to 32 bits it would turn negative and look like an error.
    std::filesystem::resize_file(dir.write("big.bin", ""), (3ULL << 30));
    EXPECT_EQ(file_size(big.c_str()), INT32_MAX);
    EXPECT_EQ(file_exists(big.c_str()), 1);
}

TEST(Disk, FreeSpaceAgainstStatvfs)
{
    suite_testing::TempDir dir;
    const std::string probe = dir.path() + "/dskfree$.tmp";
    std::uint32_t free = 7;
    ASSERT_EQ(disk_free_bytes(probe.c_str(), &free), 0);
    const unsigned long long oracle = pythonFree(dir.path());
    // Within 1 GiB of the 32-bit limit neither branch checks the value: other processes can move
    // the free space across the limit between the two readings.
    if (oracle >= 0xFFFFFFFFULL + (1ULL << 30)) {
        EXPECT_EQ(free, 0xFFFFFFFFu);  // saturated, not wrapped
    } else if (oracle < 0xFFFFFFFFULL - (1ULL << 30)) {
        EXPECT_NEAR(double(free), double(oracle), double(1ULL << 28));  // others write meanwhile
    }
    EXPECT_EQ(disk_has_room(probe.c_str(), 0), 1);
    // Sizes well inside or well beyond the free space (2 GiB fits on a disk with more than 4 GiB
    // free: no 32-bit wrap refuses it).
    if (oracle > (64ULL << 20)) EXPECT_EQ(disk_has_room(probe.c_str(), 1 << 20), 1);
    // INT32_MAX asks for just under 2 GiB. Free space between 1 and 3 GiB is left unchecked, since
    // it could change enough between the readings to turn the answer.
    if (oracle > (3ULL << 30)) EXPECT_EQ(disk_has_room(probe.c_str(), INT32_MAX), 1);
    if (oracle < (1ULL << 30)) EXPECT_EQ(disk_has_room(probe.c_str(), INT32_MAX), 0);
    // The probe leaves no file behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Disk, ProbeLeavesAUsersFileAlone)
{
    suite_testing::TempDir dir;
    const std::string probe = dir.write("mcdbtest.tmp", "a user's data");
    std::uint32_t free;
    // The path handed in is that of an existing file. The call must still succeed, with the
    // contents unchanged and one entry left in the folder.
    ASSERT_EQ(disk_free_bytes(probe.c_str(), &free), 0);
    EXPECT_EQ(disk_has_room(probe.c_str(), 10), 1);
    std::ifstream in(probe);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "a user's data");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(Disk, UnwritableOrMissingFolders)
{
    suite_testing::TempDir dir;
    const std::string locked = dir.path() + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    std::uint32_t free = 7;
    const std::string probe = locked + "/dskfree$.tmp";
    // Root may write whatever the mode bits say, so the locked folder proves nothing when the
    // tests run as root.
    if (geteuid() != 0) {
        EXPECT_EQ(disk_free_bytes(probe.c_str(), &free), -1);
        EXPECT_EQ(free, 0u);
        EXPECT_EQ(disk_has_room(probe.c_str(), 0), 0);
    }
    chmod(locked.c_str(), 0700);
    // Set to a non-zero value again, so that the 0 expected below must come from the failing call.
    free = 7;
    EXPECT_EQ(disk_free_bytes((dir.path() + "/none/dskfree$.tmp").c_str(), &free), -1);
    EXPECT_EQ(free, 0u);
    EXPECT_EQ(disk_free_bytes((dir.path() + "/" + std::string(300, 'x')).c_str(), &free), -1);
    EXPECT_EQ(disk_free_bytes(nullptr, &free), -1);
}

}  // namespace disk_test

namespace disk_test {

TEST(Disk, AppendKeepsThePosition)
{
    suite_testing::TempDir dir;
    const std::string path = dir.path() + "/run.ssf";
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_TRUE(f);
    const unsigned char data[3] = {1, 2, 3};
    ASSERT_EQ(ssf_append_record(f, data, 112, 3), 0);
    EXPECT_EQ(std::ftell(f), 0);
    // Position 4 lies inside the first record. The second record must still go to the end of the
    // file, at byte 9, and the position must come back to 4.
    std::fseek(f, 4, SEEK_SET);
    ASSERT_EQ(ssf_append_record(f, data, 5, 2), 0);
    EXPECT_EQ(std::ftell(f), 4);
    // A failing write returns to the position too.
    EXPECT_EQ(ssf_append_record(f, data, 5, 0), -1);
    EXPECT_EQ(std::ftell(f), 4);
    std::fclose(f);
    // A record takes six bytes beyond its data: 3 + 6 = 9 and 2 + 6 = 8. The refused record of
    // length 0 adds nothing.
    EXPECT_EQ(file_size(path.c_str()), 9 + 8);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("\x70\x00\x05\x00\x01\x02\x03\x00\x00"
                                 "\x05\x00\x04\x00\x01\x02\x0a\x00", 17));
}

}  // namespace disk_test
