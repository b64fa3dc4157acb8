// The area and adjustment files: names by kind, headers, station and quantity records read back
// as written, blocks without area left out, boundaries without repeated points, the adjustment
// file alone for kind 4, and files of another version.
#include "road/roaddata/AdjFiles.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadRecordFile.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AdjFilesTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        VesqorSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
    }
    void TearDown() override
    {
        CloseAdjFiles();
        RoadDataSeams() = TRoadDataSeams{};
        RecordFileFaults() = TRecordFileFaults{};
        VesqorSeams().ShowError = nullptr;
        RoadUnitsTest::TearDown();
    }
    static double RealAt(const std::uint8_t* r, int at)
    {
        double v;
        std::memcpy(&v, r + at, 8);
        return v;
    }
    suite_testing::TempDir dir;
    std::vector<std::string> errors;
};

TEST_F(AdjFilesTest, RecordsReadBackAsWritten)
{
    EXPECT_EQ(fs::path(AdjFileName("ACF", 2, 3)).filename(), "ACFQ0003");
    EXPECT_EQ(fs::path(AdjFileName("ADJ", 5, 12)).filename(), "ADJC0012");
    double start = 100, end = 300;
    ASSERT_TRUE(OpenAdjFiles(3, true, start, 2, end));
    ASSERT_TRUE(WriteAdjStation(150));
    std::uint8_t block[AcfBlockSize] = {};
    block[0] = 7;
    block[2] = block[59] = block[60] = 1;
    double area = 0;
    std::memcpy(block + 51, &area, 8);
    EXPECT_FALSE(WriteAcfQuantity(block));  // no area
    area = 12.5;
    std::memcpy(block + 51, &area, 8);
    ASSERT_TRUE(WriteAcfQuantity(block));
    std::uint8_t adj[AdjBlockSize] = {};
    adj[0] = 9;
    adj[58] = 4;
    ASSERT_TRUE(WriteAdjQuantity(adj));
    // An outline of two lines: the first forwards, the second backwards and closing on the start.
    TCountedPointList a, b;
    ASSERT_TRUE(CountedListCreate(a));
    ASSERT_TRUE(CountedListCreate(b));
    for (const TSectionPoint p : {TSectionPoint{0, 0}, TSectionPoint{1, 0}, TSectionPoint{1, 0}, TSectionPoint{2, 0}})
        CountedListAppend(a, p);
    for (const TSectionPoint p : {TSectionPoint{0, 0}, TSectionPoint{1, -1}, TSectionPoint{2, 0}}) CountedListAppend(b, p);
    ASSERT_TRUE(WriteAreaBoundary(1, 4, a, false));
    ASSERT_TRUE(WriteAreaBoundary(3, 1, b, true));
    CountedListFree(a);
    CountedListFree(b);
    EXPECT_TRUE(CloseAdjFiles());
    EXPECT_EQ(fs::file_size(AdjFileName("ACF", 2, 3)), 7u * AcfRecordSize);
    EXPECT_EQ(fs::file_size(AdjFileName("ADJ", 2, 3)), 3u * AdjRecordSize);

    start = end = 0;
    ASSERT_TRUE(OpenAdjFiles(3, false, start, 2, end));
    EXPECT_EQ(start, 100);
    EXPECT_EQ(end, 300);
    std::vector<std::string> kinds;
    std::uint8_t r[AcfRecordSize];
    std::vector<TSectionPoint> outline;
    while (!AcfEof() && ReadAcfRecord(r)) {
        kinds.push_back(std::to_string(r[0]));
        if (r[0] == 1) EXPECT_EQ(RealAt(r, 1), 150);
        if (r[0] == 2) {
            EXPECT_EQ(0, std::memcmp(r + 1, block, AcfBlockSize));
            EXPECT_EQ(r[62], 0);
        }
        if (r[0] == 3) outline.push_back({RealAt(r, 1), RealAt(r, 9)});
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"1", "2", "3", "3", "3", "3"}));
    ASSERT_EQ(outline.size(), 4u);
    // The backwards line starts on the first line's end (a repeat of the point before) and ends
    // on the outline's start: both left out, so its middle point alone is written.
    EXPECT_EQ(outline[3].offset, 1);
    EXPECT_EQ(outline[3].level, -1);
    std::uint8_t j[AdjRecordSize];
    ASSERT_TRUE(SeekAdj(2));
    ASSERT_TRUE(ReadAdjRecord(j));
    EXPECT_EQ(j[0], 2);
    EXPECT_EQ(0, std::memcmp(j + 1, adj, AdjBlockSize));
    EXPECT_TRUE(AdjEof());
}

TEST_F(AdjFilesTest, KindFourWritesTheAdjustmentFileAlone)
{
    double start = 0, end = 50;
    ASSERT_TRUE(OpenAdjFiles(1, true, start, 4, end));
    ASSERT_TRUE(WriteAdjStation(10));
    CloseAdjFiles();
    EXPECT_FALSE(fs::exists(AdjFileName("ACF", 4, 1)));
    EXPECT_EQ(fs::file_size(AdjFileName("ADJ", 4, 1)), 2u * AdjRecordSize);
}

TEST_F(AdjFilesTest, OtherVersionsAndMissingFilesAreRefused)
{
    double start = 0, end = 0;
    EXPECT_FALSE(OpenAdjFiles(2, false, start, 2, end));
    EXPECT_TRUE(AdjFilesOpen());  // the block stays until it is closed
    CloseAdjFiles();
    std::string header(AcfRecordSize, '\0');
    header[1] = 3;  // version 3
    {
        FILE* f = std::fopen(AdjFileName("ACF", 2, 2).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(header.data(), 1, header.size(), f);
        std::fclose(f);
    }
    EXPECT_FALSE(OpenAdjFiles(2, false, start, 2, end));
    EXPECT_EQ(errors, std::vector<std::string>{"Area file " + LoadLangString(6502) + ": " + LoadLangString(11840)});
    CloseAdjFiles();
}

// A pair being written that cannot be saved whole says which file failed, and a failed write
// leaves both old files as they were (the volume computation reads them together).
TEST_F(AdjFilesTest, APairThatCannotBeSavedSaysSo)
{
    const std::string acf = AdjFileName("ACF", 2, 5), adj = AdjFileName("ADJ", 2, 5);
    struct Case {
        const char* what;
        const char* failing;  // "ACF" or "ADJ"
        bool onlyOnce;        // the write fails once and the ones after it succeed
        bool renameFails;     // the writes succeed, the final name is taken by a folder
    };
    for (const Case& c : {Case{"disk full writing the area file", "ACF", false, false},
                          Case{"one lost record of the adjustment file", "ADJ", true, false},
                          Case{"the adjustment file not renamed into place", "ADJ", false, true}}) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(acf, ec);
        fs::remove_all(adj, ec);
        double start = 0, end = 40;
        ASSERT_TRUE(OpenAdjFiles(5, true, start, 2, end));
        ASSERT_TRUE(WriteAdjStation(10));
        ASSERT_TRUE(CloseAdjFiles());
        const auto oldAcf = fs::file_size(acf), oldAdj = fs::file_size(adj);
        const std::string failing = c.failing == std::string("ACF") ? acf : adj;
        if (c.renameFails) {
            fs::remove(failing);
            fs::create_directories(failing + "/taken");
        } else {
            RecordFileFaults().BeforeWrite = [&](const std::string& path, long record) {
                return path == failing && (c.onlyOnce ? record == 1 : record >= 1) ? ENOSPC : 0;
            };
        }
        start = 0;
        end = 40;
        ASSERT_TRUE(OpenAdjFiles(5, true, start, 2, end));
        for (double station : {10.0, 20.0, 30.0}) WriteAdjStation(station);
        std::string notWritten;
        EXPECT_FALSE(CloseAdjFiles(&notWritten));
        EXPECT_EQ(notWritten, failing);
        RecordFileFaults() = TRecordFileFaults{};
        if (!c.renameFails) {
            EXPECT_EQ(fs::file_size(acf), oldAcf);
            EXPECT_EQ(fs::file_size(adj), oldAdj);
        }
        // No temporary file is left beside them.
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
        EXPECT_EQ(files, c.renameFails ? 1u : 2u);
        fs::remove_all(failing, ec);
    }
}

}  // namespace
