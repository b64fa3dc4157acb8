// The measures file: its records read back station by station and by seeking, the refusals of
// its header, the pruning of old results before a run over part of the road, the measures factor
// of the design configuration and the quantity list.
#include "road/roaddata/Measures.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "platform/vcl/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MeasuresTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetDesignLibraries();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [](const std::string&) {};
        SetRoadDataDir(dir.path());
        SetCurrentRoadIndex(7);
        ClearSearchFolders();
        SetSearchFolder(1, dir.path() + "/");
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", dir.path());
    }
    void TearDown() override
    {
        CloseMeasuresFile();
        ResetDesignLibraries();
        ClearSearchFolders();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // Stations with one measure each whose value is ten times the station.
    static std::vector<TMeasureRecord> Stations(const std::vector<double>& stations)
    {
        std::vector<TMeasureRecord> out;
        for (const double x : stations) {
            out.push_back(MakeMeasureStation(x));
            TMeasureRecord m{};
            m[0] = 2;
            m[38] = 1;
            SetMeasureDouble(m, 39, 10 * x);
            out.push_back(m);
        }
        return out;
    }
    // The stations of the file and the header's range, as "first..last: s1 s2 ...".
    std::string Content()
    {
        TMeasureRecord h, s;
        if (OpenMeasuresFile(7, h) != MeasuresReady) return "none";
        std::string out = std::to_string(static_cast<int>(MeasureDouble(h, 9))) + ".." +
                          std::to_string(static_cast<int>(MeasureDouble(h, 17))) + ":";
        std::vector<TMeasureRecord> m;
        while (ReadNextMeasureStation(s, m) == MeasuresReady) {
            const double x = MeasureDouble(s, 1);
            out += " " + std::to_string(static_cast<int>(x));
            if (m.size() != 1 || MeasureDouble(m[0], 39) != 10 * x) out += "?";
        }
        CloseMeasuresFile();
        return out;
    }
    suite_testing::TempDir dir;
};

TEST_F(MeasuresTest, StationsReadBackAndSought)
{
    ASSERT_TRUE(WriteMeasuresFile(7, 10, 50, Stations({10, 20, 30, 40, 50})));
    EXPECT_EQ(fs::path(MeasuresFileName(7)).filename(), "MEAS0007");
    EXPECT_EQ(fs::file_size(MeasuresFileName(7)), 11u * MeasureRecordSize);
    EXPECT_EQ(Content(), "10..50: 10 20 30 40 50");
    TMeasureRecord h, s;
    std::vector<TMeasureRecord> m;
    ASSERT_EQ(OpenMeasuresFile(7, h), MeasuresReady);
    EXPECT_EQ(SeekMeasureStation(29.9995), MeasuresReady);
    ASSERT_EQ(ReadNextMeasureStation(s, m), MeasuresReady);
    EXPECT_EQ(MeasureDouble(s, 1), 30);
    EXPECT_EQ(MeasureDouble(s, 42), 1.0);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(MeasureDouble(m[0], 39), 300);
    EXPECT_EQ(SeekMeasureStation(60), MeasuresEnd);
    EXPECT_EQ(ReadNextMeasureStation(s, m), MeasuresEnd);
    CloseMeasuresFile();

    // Headers that are refused.
    EXPECT_EQ(OpenMeasuresFile(8, h), MeasuresCannotOpen);
    std::vector<TMeasureRecord> noHeader = Stations({1});
    {
        FILE* f = std::fopen(MeasuresFileName(8).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(noHeader[0].data(), 1, MeasureRecordSize, f);
        std::fclose(f);
    }
    EXPECT_EQ(OpenMeasuresFile(8, h), MeasuresNoHeader);
    TMeasureRecord old = MakeMeasuresHeader(0, 1);
    SetMeasureDouble(old, 1, 1.0);
    {
        FILE* f = std::fopen(MeasuresFileName(8).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(old.data(), 1, MeasureRecordSize, f);
        std::fclose(f);
    }
    EXPECT_EQ(OpenMeasuresFile(8, h), MeasuresWrongVersion);
}

TEST_F(MeasuresTest, ResultsOutsideTheRecomputedRangeAreKept)
{
    EXPECT_FALSE(PrepareMeasureRange(25, 0));  // no measures file
    struct Case {
        double start, end;
        const char* content;
    };
    const std::vector<Case> cases = {
        {0, 25, "25..50: 30 40 50"},     // before the file's first station and before its last
        {25, 60, "10..25: 10 20"},       // after its first and after its last
        {15, 35, "10..50: 10 40 50"},    // inside
        {20, 40, "10..50: 10 50"},       // the range's own stations go
        {10, 50, "none"},                // the file's whole range
        {0, 100, "none"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteMeasuresFile(7, 10, 50, Stations({10, 20, 30, 40, 50})));
        EXPECT_TRUE(PrepareMeasureRange(c.end, c.start)) << c.start << ".." << c.end;
        EXPECT_EQ(Content(), c.content) << c.start << ".." << c.end;
    }
    // A file of another version is erased.
    TMeasureRecord old = MakeMeasuresHeader(10, 50);
    SetMeasureDouble(old, 1, 1.0);
    {
        FILE* f = std::fopen(MeasuresFileName(7).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(old.data(), 1, MeasureRecordSize, f);
        std::fclose(f);
    }
    EXPECT_TRUE(PrepareMeasureRange(25, 0));
    EXPECT_FALSE(fs::exists(MeasuresFileName(7)));
}

TEST_F(MeasuresTest, MeasuresFactorAndQuantityList)
{
    EXPECT_EQ(ReadMaxMeasuresFactor(), 5);
    const std::vector<std::pair<std::string, int>> factors = {{"0", 1}, {"50", 20}, {"7", 7}, {"-3", 1}};
    for (const auto& [text, factor] : factors) {
        dir.write("DESIGN.CFG", "MaxEQs 10\nMaxMeasuresFactor " + text + "\n");
        EXPECT_EQ(ReadMaxMeasuresFactor(), factor) << text;
    }
    std::vector<std::pair<std::string, int>> list;
    EXPECT_EQ(LoadQuantityList(list), MeasuresNoQuantities);  // an empty file is made
    EXPECT_TRUE(list.empty());
}

}  // namespace
