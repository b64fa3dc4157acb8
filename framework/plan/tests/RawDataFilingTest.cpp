// Imported files filed in the project's raw data folder: moved from the check-in folder, copied
// from anywhere else, never overwriting.
#include "PlanProject.h"

#include "framework/plan/tFileImport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(RawDataFilingTest, FilesAreMovedOrCopiedIntoTheRawDataFolder)
{
    tImportReporter report;
    std::string raw;
    EXPECT_EQ(tFileImportFilter::FullRawDataDirectory(raw, &report), 0); // no project open
    EXPECT_EQ(report.Count(tImportReporter::ErrorLine), 1);

    PlanProject project;
    ASSERT_EQ(tFileImportFilter::FullRawDataDirectory(raw, &report), 1);
    ASSERT_TRUE(std::filesystem::is_directory(raw));
    EXPECT_NE(raw.find("Data Files/Corvane Files"), std::string::npos);

    suite_testing::TempDir elsewhere;
    const std::string checkin = elsewhere.file("Checkin");
    const std::string own = WriteText(elsewhere.file("job.dat"), "own");
    const std::string download = WriteText(checkin + "/download.dat", "download");

    // The user's own file is copied and stays where it was.
    const std::string copied = tFileImportFilter::DoMoveCopy(raw, checkin, own, own, &report);
    EXPECT_EQ(copied, raw + "/job.dat");
    EXPECT_TRUE(std::filesystem::exists(own));
    EXPECT_EQ(ReadText(copied), "own");
    // A download from the check-in folder is moved.
    const std::string moved = tFileImportFilter::DoMoveCopy(raw, checkin, download, download, &report);
    EXPECT_EQ(moved, raw + "/download.dat");
    EXPECT_FALSE(std::filesystem::exists(download));
    // A file already filed stays; a second file of a taken name is filed beside it.
    EXPECT_EQ(tFileImportFilter::DoMoveCopy(raw, checkin, copied, copied, &report), copied);
    const std::string other = WriteText(elsewhere.file("second/job.dat"), "second");
    EXPECT_EQ(tFileImportFilter::DoMoveCopy(raw, checkin, other, other, &report), raw + "/job (2).dat");
    EXPECT_EQ(ReadText(copied), "own");
    EXPECT_EQ(ReadText(raw + "/job (2).dat"), "second");
    EXPECT_FALSE(std::filesystem::exists(raw + "/job (2).dat.part"));

    // A missing file is reported and keeps its path.
    const int errors = report.Count(tImportReporter::ErrorLine);
    EXPECT_EQ(tFileImportFilter::DoMoveCopy(raw, checkin, elsewhere.file("gone.dat"), "", &report),
              elsewhere.file("gone.dat"));
    EXPECT_EQ(report.Count(tImportReporter::ErrorLine), errors + 1);
}
