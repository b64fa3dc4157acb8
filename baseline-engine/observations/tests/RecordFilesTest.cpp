// Ephemeris files beside receiver data files (written by the suite's RINEX conversion) and the
// block-cached record file.
#include "baseline-engine/observations/bfile.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/util/enginelog.h"
#include "components/vexlor/RinexToDat.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace recordfiles_test {

std::string gnssFolder()
{
    const char* shared = std::getenv("SUITE_SHARED_DATA");
    return std::string(shared && *shared ? std::string(shared) : std::string(SUITE_TEST_DATA)) + "/gnss";
}

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        EXPECT_EQ(pclose(p), 0) << command;
    }
    return out;
}

TEST(EphemerisFile, RecordsReadBackWithTheNavigationValues)
{
    suite_testing::TempDir dir;
    const std::string eph = dir.file("0759.eph");
    // The suite's conversion writes the ephemeris file beside the receiver data file.
    const std::string obs = gnssFolder() + "/07590920.05o", nav = gnssFolder() + "/07590920.05n";
    const std::string dat = dir.file("0759.dat");
    const char* files[4] = {obs.c_str(), nav.c_str(), nullptr, dat.c_str()};
    char message[256] = "";
    ASSERT_EQ(DoRinexToDAT(files, message, nullptr, nullptr, nullptr), 0) << message;
    // The oracle: the first navigation record of each satellite, as rnx2dat.py reads it.
    const std::string oracle = run("/usr/bin/python3 -c \"import sys; sys.path.insert(0, 'tests/tools')\n"
                                   "from rnx2dat import read_navigation\nfirst = {}\n"
                                   "for e in read_navigation('" + gnssFolder() + "/07590920.05n'): first.setdefault(e['sv'], e)\n"
                                   "for sv in sorted(first): e = first[sv]; print(sv, e['iodc'], e['toe'], repr(e['sqrta']), repr(e['m0']))\"");
    std::FILE* f = std::fopen(eph.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::uint8_t body[EPHIO_EPHEMERIS_BODY], trailer[EPHIO_EPHEMERIS_TRAILER];
    std::string read;
    int records = 0;
    while (ephio_read_ephemeris(f, body, trailer) == 0) {
        ++records;
        double values[EPHDB_VALUES];
        std::memcpy(values, body, sizeof values);
        BroadcastEphemeris e;
        if (values[0] == 0.0) continue;  // no ephemeris for this satellite
        ASSERT_EQ(ephdb_from_values(records, values, &e), 0);
        char line[200];
        std::snprintf(line, sizeof line, "%d %d %d %.17g %.17g\n", records, e.iodc, e.toe, e.sqrtA, e.m0);
        read += line;
        for (std::uint8_t b : trailer) EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(records, 32);
    EXPECT_EQ(std::ftell(f), 10756);
    // A call after the last record.
    EXPECT_EQ(ephio_read_ephemeris(f, body, trailer), -1);
    std::fclose(f);
    // Python's repr and %.17g agree on the digits of a double.
    std::string expected;
    for (std::size_t at = 0; at < oracle.size();) {
        const std::size_t end = oracle.find('\n', at);
        int sv, iodc, toe;
        double sqrta, m0;
        ASSERT_EQ(std::sscanf(oracle.substr(at, end - at).c_str(), "%d %d %d %lf %lf", &sv, &iodc, &toe, &sqrta, &m0), 5);
        char line[200];
        std::snprintf(line, sizeof line, "%d %d %d %.17g %.17g\n", sv, iodc, toe, sqrta, m0);
        expected += line;
        at = end + 1;
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(read, expected);

    // A wrong header, a file cut inside a trailer, no file.
    const std::string bytes = suite_testing::readFile(eph);
    std::string wrong = bytes;
    wrong[3] = 4;
    const std::string cases[][2] = {{"wrong.eph", wrong}, {"cut.eph", bytes.substr(0, 4 + 336 + 320 + 10)}};
    for (const auto& c : cases) {
        std::FILE* g = std::fopen(dir.write(c[0], c[1]).c_str(), "rb");
        ASSERT_NE(g, nullptr);
        const int first = ephio_read_ephemeris(g, body, trailer);
        if (c[0] == "wrong.eph") {
            EXPECT_EQ(first, -1);
        } else {
            EXPECT_EQ(first, 0);
            EXPECT_EQ(ephio_read_ephemeris(g, body, trailer), -1);
            EXPECT_EQ(std::ftell(g), 4 + 336 + 320 + 10);
        }
        std::fclose(g);
    }
    EXPECT_EQ(ephio_read_ephemeris(nullptr, body, trailer), -1);
}

// ---- the block-cached record file

std::vector<std::uint8_t> recordOf(int i, int size)
{
    std::vector<std::uint8_t> r(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k) r[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((i * 31 + k * 7) & 0xFF);
    std::memcpy(r.data(), &i, sizeof i);
    return r;
}

TEST(BlockFile, WritesAndReadsAcrossBlocks)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("work.obs");
    BFile* f = bfile_open(path.c_str(), 100, 1000, "w+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->recordsPerBlock, 327);
    EXPECT_EQ(f->blockSize, 32700);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(bfile_write(f, i, recordOf(i, 100).data()), 0) << i;
    EXPECT_EQ(f->recordCount, 1000);
    std::vector<std::uint8_t> back(100);
    for (int i : {0, 326, 327, 999, 5, 654, 653, 998}) {
        ASSERT_EQ(bfile_read(f, i, back.data()), 0) << i;
        EXPECT_EQ(back, recordOf(i, 100)) << i;
    }
    // Rewriting a record of an earlier block.
    ASSERT_EQ(bfile_write(f, 10, recordOf(5000, 100).data()), 0);
    EXPECT_EQ(bfile_read(f, 1000, back.data()), -1);
    EXPECT_EQ(bfile_write(f, 1001, back.data()), -1);  // appends only in order
    ASSERT_EQ(bfile_close(f, 0), 0);

    // The file as Python reads it: record i at i x 100.
    const std::string check = "/usr/bin/python3 -c \"import struct\nd = open('" + path + "', 'rb').read()\n"
                              "print(len(d), struct.unpack_from('<i', d, 10 * 100)[0], "
                              "all(struct.unpack_from('<i', d, i * 100)[0] == i for i in range(1000) if i != 10), "
                              "all(d[i * 100 + k] == (i * 31 + k * 7) & 255 for i in (0, 500, 999) for k in range(4, 100)))\"";
    FILE* p = popen(check.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[200] = {};
    ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
    pclose(p);
    EXPECT_STREQ(line, "100000 5000 True True\n");

    // Read back through a read-only BFile; writing to it fails.
    f = bfile_open(path.c_str(), 100, 1000, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->recordCount, 1000);
    for (int i : {999, 0, 400}) {
        ASSERT_EQ(bfile_read(f, i, back.data()), 0);
        EXPECT_EQ(back, recordOf(i == 10 ? 5000 : i, 100));
    }
    EXPECT_EQ(bfile_write(f, 3, back.data()), -1);
    ASSERT_EQ(bfile_close(f, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(BlockFile, RefusalsAndAFailedFlush)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("small.mod");
    BFile* f = bfile_open(path.c_str(), 8, 4, "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(bfile_write(f, i, recordOf(i, 8).data()), 0);
    std::vector<std::uint8_t> back(8);
    EXPECT_EQ(bfile_read(f, 2, back.data()), -1);  // "wb" does not read
    ASSERT_EQ(bfile_close(f, 0), 0);

    f = bfile_open(path.c_str(), 8, 4, "r+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->recordCount, 5);
    EXPECT_EQ(bfile_read(f, 5, back.data()), -1);  // index 5 of 5 records
    ASSERT_EQ(bfile_read(f, 4, back.data()), 0);
    EXPECT_EQ(back, recordOf(4, 8));
    ASSERT_EQ(bfile_write(f, 5, recordOf(5, 8).data()), 0);
    // The file goes away: the flush fails, and the BFile keeps its data for a later try.
    std::filesystem::remove(path);
    EXPECT_EQ(bfile_close(f, 0), -1);
    std::fclose(std::fopen(path.c_str(), "wb"));
    ASSERT_EQ(bfile_close(f, 0), 0);
    const std::string bytes = suite_testing::readFile(path);
    ASSERT_EQ(bytes.size(), 8u * 6u);  // block 1 (records 4 and 5) at its place
    EXPECT_EQ(std::memcmp(bytes.data() + 40, recordOf(5, 8).data(), 8), 0);

    // Names are never cut; a mode longer than nine characters and bad sizes are refused.
    const std::string deep = dir.path() + "/" + std::string(200, 'd');
    std::filesystem::create_directory(deep);
    const std::string longName = deep + "/" + std::string(120, 'n') + ".obs";
    ASSERT_GT(longName.size(), 259u);
    f = bfile_open(longName.c_str(), 8, 4, "w+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, longName);
    ASSERT_EQ(bfile_write(f, 0, recordOf(0, 8).data()), 0);
    ASSERT_EQ(bfile_close(f, 0), 0);
    EXPECT_EQ(std::filesystem::file_size(longName), 8u);
    EXPECT_EQ(bfile_open(path.c_str(), 8, 4, "w+bxxxxxxx"), nullptr);
    EXPECT_EQ(bfile_open(path.c_str(), 0, 4, "w+b"), nullptr);
    EXPECT_EQ(bfile_open(dir.file("missing.obs").c_str(), 8, 4, "rb"), nullptr);
    EXPECT_EQ(bfile_close(nullptr, 1), 0);
}

}  // namespace recordfiles_test

namespace recordfiles_test {

// Leaving a block that was only read writes nothing: what the disk holds under it stays.
TEST(BlockFile, ABlockOnlyReadIsNotWrittenBack)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("records.bin");
    BFile* f = bfile_open(path.c_str(), 8, 4, "w+b");
    ASSERT_NE(f, nullptr);
    for (std::int64_t i = 0; i < 8; ++i) ASSERT_EQ(bfile_write(f, static_cast<std::int32_t>(i), &i), 0);
    std::int64_t value = 0;
    ASSERT_EQ(bfile_read(f, 1, &value), 0);  // block 0 current again, block 1 written out
    EXPECT_EQ(value, 1);
    // Another writer changes record 2 on disk while block 0 is cached.
    std::FILE* other = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(other, nullptr);
    const std::int64_t changed = 99;
    ASSERT_EQ(std::fseek(other, 16, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(&changed, 8, 1, other), 1u);
    std::fclose(other);
    ASSERT_EQ(bfile_read(f, 5, &value), 0);  // leaves block 0
    EXPECT_EQ(value, 5);
    ASSERT_EQ(bfile_read(f, 2, &value), 0);
    EXPECT_EQ(value, 99);
    // A written block still goes to disk.
    const std::int64_t seven = 77;
    ASSERT_EQ(bfile_write(f, 2, &seven), 0);
    ASSERT_EQ(bfile_read(f, 6, &value), 0);
    ASSERT_EQ(bfile_read(f, 2, &value), 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(bfile_close(f, 1), 0);
}

}  // namespace recordfiles_test
