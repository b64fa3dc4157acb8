/*
 * Compares the reported free space of a folder with what statvfs says, then checks the errors for
 * folders that are missing, are no folders or may not be written. Asking about writing must leave
 * no trace, so the folder's contents and modification time are checked too.
 */
#include "platform/win/FolderSpace.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using suite_testing::TempDir;

TEST(FolderSpace, TheFileSystemsFiguresWithoutAFileMadeThere)
{
    TempDir dir;
    const win::FolderSpace space = win::folderSpace(dir.path(), true);
    ASSERT_TRUE(space.ok) << space.error;
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(dir.path().c_str(), &fs), 0);
    // f_bavail is counted in units of f_frsize, so that is the block size expected. The comparison
    // of free bytes below allows a difference of 1ULL << 28, which is 256 MiB.
    EXPECT_EQ(space.blockSize, fs.f_frsize);
    // Others write to the same disk meanwhile.
    EXPECT_NEAR(double(space.freeBlocks) * double(space.blockSize), double(fs.f_bavail) * double(fs.f_frsize),
                double(1ULL << 28));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing is made in the folder";
    // The modification time of the folder stays: no entry was added and removed.
    struct stat before {}, after {};
    // The query runs between two stats; a file made and removed would leave the folder empty but
    // still move its modification time.
    ASSERT_EQ(::stat(dir.path().c_str(), &before), 0);
    ASSERT_TRUE(win::folderSpace(dir.path(), true).ok);
    ASSERT_EQ(::stat(dir.path().c_str(), &after), 0);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
}

TEST(FolderSpace, FoldersThatCannotBeExaminedOrWritten)
{
    TempDir dir;
    const std::string file = dir.write("plain.txt", "x");
    const std::string locked = dir.path() + "/locked";
    // Mode 0500 lets the owner list and enter the folder but not add entries.
    ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
    struct Case {
        std::string folder;
        bool forWriting;
        bool ok;
        int error;
    };
    // The locked folder succeeds when only read; the same folder with forWriting set is added
    // below for ordinary users and must give EACCES.
    std::vector<Case> cases = {
        {dir.path() + "/missing", false, false, ENOENT},
        {dir.path() + "/missing", true, false, ENOENT},
        {file, true, false, ENOTDIR},
        {file + "/below", false, false, ENOTDIR},
        {locked, false, true, 0},  // reading the figures needs no write permission
    };
    // Privileged callers may write anywhere on a writable file system.
    if (::geteuid() != 0) cases.push_back({locked, true, false, EACCES});
    for (const Case& c : cases) {
        const win::FolderSpace space = win::folderSpace(c.folder, c.forWriting);
        EXPECT_EQ(space.ok, c.ok) << c.folder << " " << c.forWriting;
        EXPECT_EQ(space.error, c.error) << c.folder << " " << c.forWriting;
        // A failed query must report no free blocks, so a caller that overlooks ok sees a full
        // disk.
        if (!c.ok) EXPECT_EQ(space.freeBlocks, 0u);
    }
    ::chmod(locked.c_str(), 0700);
    // An empty folder is the working folder.
    EXPECT_TRUE(win::folderSpace("", true).ok);
}

} // namespace
