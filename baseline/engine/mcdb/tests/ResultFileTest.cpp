/*
 * Checks the in-place change of solution flags and the naming of result files on small files
 * written for each test. A helper writes framed records and returns where each solution record's
 * data begins; the tests then call the database functions and compare the raw bytes from before
 * and after. Comparing whole files shows that nothing beyond the requested flag moved, which
 * reading the flags back alone would not.
 */
#include "McdbFixture.h"

#include "baseline/engine/mcdb/mcdbssf.h"
#include "baseline/engine/phase/ssf.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace mcdb_test {

namespace {

std::vector<std::uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text record, then three solution records (72 bytes) with other records between; the offsets of
// the solution records' data.
std::vector<long> WriteResultFile(const std::string& path, int lastLength = 72)
{
    std::vector<long> offsets;
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    const char text[] = "engine 1.0";
    ssf_write_record(f, text, 211, sizeof text);
    for (int k = 0; k < 3; ++k) {
        std::uint8_t data[72] = {};
        // Only the low byte is set, so each flag starts as 1. The first data byte differs from
        // record to record.
        data[10] = 1;
        data[0] = static_cast<std::uint8_t>(k);
        // The position is taken before the write, and 4 skips the record's header to reach its
        // data.
        offsets.push_back(std::ftell(f) + 4);
        // Only the third record takes the other length, so the first two stay valid and the
        // refusal can be tied to that one.
        ssf_write_record(f, data, 112, static_cast<std::int16_t>(k == 2 ? lastLength : 72));
        const std::uint8_t other[5] = {9, 9, 9, 9, 9};
        ssf_write_record(f, other, 113, sizeof other);
    }
    std::fclose(f);
    return offsets;
}

std::int16_t FlagAt(const std::vector<std::uint8_t>& bytes, long dataOffset)
{
    // The flag is stored low byte first: bytes 0xFE and 0xFF give 0xFFFE, which the cast turns
    // into -2.
    return static_cast<std::int16_t>(bytes[dataOffset + 10] | bytes[dataOffset + 11] << 8);
}

}  // namespace

class McdbResultFiles : public McdbTest {};

TEST_F(McdbResultFiles, SolutionFlagsChangeInPlaceOnlyInTheRecordAsked)
{
    const std::string path = Path("run.sst");
    const std::vector<long> at = WriteResultFile(path);
    const std::vector<std::uint8_t> before = Bytes(path);
    ASSERT_EQ(mcdbssf_set_solution_flag(nullptr, path.c_str(), 0, nullptr, 2, 0), 0);
    std::vector<std::uint8_t> after = Bytes(path);
    EXPECT_EQ(FlagAt(after, at[0]), 1);
    EXPECT_EQ(FlagAt(after, at[1]), 0);
    EXPECT_EQ(FlagAt(after, at[2]), 1);
    // The last one, the value sign-extended; the position of a file given open is kept.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    // A position that is not the start, so that a function which merely rewound the file would be
    // noticed.
    std::fseek(f, 17, SEEK_SET);
    ASSERT_EQ(mcdbssf_set_solution_flag(f, nullptr, 0, nullptr, -1, -2), 0);
    EXPECT_EQ(std::ftell(f), 17);
    std::fclose(f);
    after = Bytes(path);
    EXPECT_EQ(FlagAt(after, at[2]), -2);
    EXPECT_EQ(FlagAt(after, at[1]), 0);
    // A fourth record does not exist: nothing changes.
    const std::vector<std::uint8_t> kept = after;
    EXPECT_EQ(mcdbssf_set_solution_flag(nullptr, path.c_str(), 0, nullptr, 4, 5), -1);
    EXPECT_EQ(Bytes(path), kept);
    // Apart from the three flags the file is as it was, its framing included.
    after[at[1] + 10] = before[at[1] + 10];
    // Both bytes of the third flag are taken back because -2 changed both, while the second flag
    // went from 1 to 0 and differs in its low byte alone.
    after[at[2] + 10] = before[at[2] + 10];
    after[at[2] + 11] = before[at[2] + 11];
    EXPECT_EQ(after, before);
}

TEST_F(McdbResultFiles, ASolutionRecordOfAnotherLengthIsRefusedAndLeftAlone)
{
    const std::string path = Path("foreign.sst");
    WriteResultFile(path, 40);
    const std::vector<std::uint8_t> before = Bytes(path);
    // Numbers -1 and 3 reach the same short record from the two ends, so both ways of searching
    // have to refuse it.
    EXPECT_EQ(mcdbssf_set_solution_flag(nullptr, path.c_str(), 0, nullptr, -1, 0), -1);
    EXPECT_EQ(mcdbssf_set_solution_flag(nullptr, path.c_str(), 0, nullptr, 3, 0), -1);
    EXPECT_EQ(Bytes(path), before);
    // The function opens files for update, which does not create them, so a missing file is a
    // failure.
    EXPECT_EQ(mcdbssf_set_solution_flag(nullptr, Path("missing.sst").c_str(), 0, nullptr, 1, 0), -1);
}

TEST_F(McdbResultFiles, AnUnnamedFileIsTheSolutionIdInTheDataFolder)
{
    // Project information left by an earlier test is dropped first, so that the data folder can
    // only be the one set here.
    projinfo_free_all();
    ProjInfoBlock block{};
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
    std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
    projinfo_set(&block);
    // With neither name nor extension, id 42 is padded to eight digits and gets the default
    // ending.
    std::FILE* f = mcdbssf_open(nullptr, 42, nullptr, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(Exists(Path("00000042.sst")));
    f = mcdbssf_open(nullptr, 7, "ssk", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(Exists(Path("00000007.ssk")));
    // Reading does not create the file, so the id that was never written gives null.
    EXPECT_EQ(mcdbssf_open(nullptr, 8, nullptr, "rb"), nullptr);
}

}  // namespace mcdb_test
