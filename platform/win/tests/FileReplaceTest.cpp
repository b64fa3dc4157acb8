/*
 * Replaces file contents in a temporary folder and checks the reported result, the bytes on disk,
 * the permission bits and that no temporary file stays behind. One test runs a table of good and
 * failing targets in order, the other compares exact and masked modes.
 */
#include "platform/win/FileReplace.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

using suite_testing::readFile;
using suite_testing::TempDir;

// Keeps the permission, set-id and sticky bits. A failed stat gives 0, which matches no mode
// expected here.
unsigned fileReplaceModeOf(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Looks at the folder's direct entries only, not inside subfolders.
bool fileReplaceLeftovers(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            return true;
    return false;
}

TEST(FileReplace, ReplacesWholeFilesAndLeavesNothingBehindOnFailure)
{
    TempDir dir;
    const std::string file = dir.write("a.txt", "old contents");
    std::filesystem::create_directory(dir.file("folder"));

    struct Case {
        std::string path;
        std::string bytes;
        bool ok, created;
        int error;
        std::string after; // what the target holds afterwards
    };
    // created is separate from ok: a missing parent fails with nothing created, while a folder as
    // target fails with created set, so that row also tests the cleanup.
    const Case cases[] = {
        {file, "new", true, true, 0, "new"},
        {dir.file("fresh.txt"), "", true, true, 0, ""},
        {dir.file("missing/b.txt"), "x", false, false, ENOENT, ""},
        {dir.file("folder"), "x", false, true, EISDIR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const win::FileReplaceResult r = win::replaceFileContents(c.path, c.bytes, 0644, false);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.created, c.created);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(readFile(c.path), c.after);
        EXPECT_FALSE(fileReplaceLeftovers(dir.path()));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
}

TEST(FileReplace, ExactModeOverridesTheUmask)
{
    TempDir dir;
    // The umask belongs to the whole process, so it is put back before the first assertion can
    // leave the test. With 022, a masked 0666 becomes 0644.
    const mode_t old = ::umask(022);
    const auto exact = win::replaceFileContents(dir.file("exact"), "x", 0666, true);
    const auto masked = win::replaceFileContents(dir.file("masked"), "x", 0666, false);
    ::umask(old);
    ASSERT_TRUE(exact.ok);
    ASSERT_TRUE(masked.ok);
    EXPECT_EQ(fileReplaceModeOf(dir.file("exact")), 0666u);
    EXPECT_EQ(fileReplaceModeOf(dir.file("masked")), 0644u);
}

} // namespace
