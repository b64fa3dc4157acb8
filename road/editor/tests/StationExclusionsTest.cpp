// The station exclusion file: names, exact matches, the empty file deleted, damaged files refused.
#include "road/editor/StationExclusions.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Packs each value as the eight bytes of its double, lowest byte first, with no header or
// separator, so n stations make 8n bytes. 100.0, for example, ends in the bytes 0x59 0x40.
std::string Stations(std::initializer_list<double> values)
{
    std::string out;
    for (double v : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof v);
        // Shifting the bits instead of copying memory keeps the byte order the same on any host.
        for (int b = 0; b < 8; ++b) out += static_cast<char>((bits >> (8 * b)) & 0xff);
    }
    return out;
}

TEST(StationExclusionsTest, FileNames)
{
    EXPECT_EQ(StationExclusionFileName(7), "RDEX007");
    EXPECT_EQ(StationExclusionFileName(5), "RDEX005");
    EXPECT_EQ(StationExclusionFileName(255), "RDEX255");
    // Only the last three digits are kept, so roads 234 and 1234 share one name.
    EXPECT_EQ(StationExclusionFileName(1234), "RDEX234");
}

TEST(StationExclusionsTest, ReadsAndMatchesExactly)
{
    suite_testing::TempDir dir;
    TStationExclusions list;
    std::string error;
    // No file: off.
    EXPECT_TRUE(ReadStationExclusions(dir.path(), 3, list, error));
    // A missing file counts as success; only the flag tells that nothing is excluded.
    EXPECT_FALSE(list.on);
    EXPECT_FALSE(IsExcludedStation(list, 100.0));

    dir.write("RDEX003", Stations({100.0, 250.5}));
    ASSERT_TRUE(ReadStationExclusions(dir.path(), 3, list, error)) << error;
    EXPECT_TRUE(list.on);
    EXPECT_TRUE(IsExcludedStation(list, 100.0));
    // There is no tolerance: a difference of 1e-7 is already another station.
    EXPECT_FALSE(IsExcludedStation(list, 100.0000001));
    EXPECT_TRUE(IsExcludedStation(list, 250.5));
    EXPECT_FALSE(IsExcludedStation(list, 0));
}

TEST(StationExclusionsTest, EmptyDamagedAndLongFiles)
{
    suite_testing::TempDir dir;
    TStationExclusions list;
    std::string error;
    const std::string empty = dir.write("RDEX001", "");
    EXPECT_TRUE(ReadStationExclusions(dir.path(), 1, list, error));
    EXPECT_FALSE(list.on);
    EXPECT_FALSE(std::filesystem::exists(empty));

    // A truncated record: refused with a reason, the file kept.
    const std::string cut = dir.write("RDEX002", Stations({100.0}) + std::string("\x01\x02\x03", 3));
    // 8 + 3 = 11 bytes is no whole number of records, so even the intact 100.0 does not switch the
    // list on.
    EXPECT_FALSE(ReadStationExclusions(dir.path(), 2, list, error));
    EXPECT_FALSE(list.on);
    EXPECT_NE(error.find("damaged"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(cut));

    // More stations than the list holds: the first 1000.
    std::string many;
    for (int i = 0; i < 1005; ++i) many += Stations({static_cast<double>(i)});
    dir.write("RDEX004", many);
    ASSERT_TRUE(ReadStationExclusions(dir.path(), 4, list, error));
    EXPECT_EQ(list.stations.size(), MaxExcludedStations);
    // Stations 0 to 999 fill the list, so 1000 is the first one dropped, and the read still
    // succeeds.
    EXPECT_TRUE(IsExcludedStation(list, 999));
    EXPECT_FALSE(IsExcludedStation(list, 1000));
}

}  // namespace
