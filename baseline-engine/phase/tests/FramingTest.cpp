// Result file framing: files written by an independent encoder (Python's struct), every search
// mode, stepping back, block links, and damaged files that must end the records in bounded time.
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/enginelog.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace framing_test {

// Writes a file of records (type, data length) with Python's struct, data bytes counting up.
std::string encode(const suite_testing::TempDir& dir, const std::string& name, const std::string& records)
{
    const std::string path = dir.path() + "/" + name;
    // Each record is a little-endian type and length, the data, then a trailer. The stored length
    // is n + 2 because it counts the trailer, so a record takes n + 6 bytes. The trailer is the
    // distance from the record's end back to the previous record's trailer, or 0 in the first
    // record. For (112, 10), (5, 1) the second record runs from 16 to 23 with trailer 9, and 23 -
    // 9 = 14 is where the first record's trailer lies.
    const std::string script = dir.write(
        "encode.py",
        "import struct, sys\n"
        "out = bytearray()\n"
        "for t, n in " + records + ":\n"
        "    trailer = 0 if len(out) == 0 else n + 8\n"
        "    out += struct.pack('<hh', t, n + 2) + bytes((i % 256 for i in range(n))) + struct.pack('<h', trailer)\n"
        "open(sys.argv[1], 'wb').write(out)\n");
    EXPECT_EQ(std::system(("/usr/bin/python3 " + script + " " + path).c_str()), 0);
    return path;
}

std::string bytesOf(const std::string& path)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Owns the stream and closes it at the end of the scope. A failed open is reported by EXPECT_TRUE
// but does not stop the test, so the destructor has to accept a null f.
struct File {
    std::FILE* f;
    explicit File(const std::string& path, const char* mode = "r+b") : f(std::fopen(path.c_str(), mode)) { EXPECT_TRUE(f); }
    ~File() { if (f) std::fclose(f); }
    operator std::FILE*() const { return f; }
};

TEST(Framing, WritesWhatTheEncoderWrites)
{
    suite_testing::TempDir dir;
    // The lists cover a lone first record with trailer 0, later records whose trailer is not 0,
    // and 1024, the longest length the writer takes.
    for (const std::string& records : {std::string("[(112, 10)]"), std::string("[(112, 10), (5, 1)]"),
                                       std::string("[(238, 20), (113, 3), (215, 1024)]")}) {
        const std::string oracle = encode(dir, "oracle.ssf", records);
        const std::string ours = dir.path() + "/ours.ssf";
        {
            // The inner block closes this stream before bytesOf opens the same path, so buffered
            // records have reached the file by the comparison.
            File f(ours, "w+b");
            std::vector<std::pair<int, int>> list;
            // Drops the square brackets, then reads one pair at each opening parenthesis. The ++p
            // steps past the current one so that find moves on to the next.
            std::string inner = records.substr(1, records.size() - 2);
            for (std::size_t p = 0; (p = inner.find('(', p)) != std::string::npos; ++p) {
                int t, n;
                std::sscanf(inner.c_str() + p, "(%d, %d)", &t, &n);
                list.emplace_back(t, n);
            }
            for (auto [t, n] : list) {
                std::vector<unsigned char> data(n);
                for (int i = 0; i < n; ++i) data[i] = static_cast<unsigned char>(i % 256);
                ASSERT_EQ(ssf_write_record(f, data.data(), static_cast<std::int16_t>(t), static_cast<std::int16_t>(n)), 0);
            }
        }
        EXPECT_EQ(bytesOf(ours), bytesOf(oracle)) << records;
    }
    // Reuses the file from the last list. Lengths 0 and 1025 lie just outside the accepted range
    // of 1 to 1024.
    File f(dir.path() + "/ours.ssf");
    const unsigned char one = 1;
    EXPECT_EQ(ssf_write_record(f, &one, 5, 0), -1);
    EXPECT_EQ(ssf_write_record(f, &one, 5, 1025), -1);
}

TEST(Framing, ReadStepBackAndSearch)
{
    suite_testing::TempDir dir;
    // The records start at 0, 16 and 23 and the file ends at 49. The offsets in the rest of this
    // test follow from these.
    const std::string path = encode(dir, "three.ssf", "[(112, 10), (5, 1), (238, 20)]");
    File f(path);
    unsigned char buffer[1024];
    std::int16_t type = 0, length = 0;
    ASSERT_EQ(ssf_read_record(f, buffer, sizeof buffer, &type, &length), 0);
    EXPECT_EQ(type, 112);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(buffer[9], 9);
    ASSERT_EQ(ssf_read_record(f, buffer, sizeof buffer, nullptr, &length), 0);
    EXPECT_EQ(length, 1);
    // Too small a buffer.
    EXPECT_EQ(ssf_read_record(f, buffer, 19, &type, &length), -1);
    // Goes back to the third record explicitly, so the next read does not depend on where the
    // refused one left the stream. A buffer of exactly 20 bytes must be enough.
    std::fseek(f, 23, SEEK_SET);
    ASSERT_EQ(ssf_read_record(f, buffer, 20, &type, &length), 0);
    EXPECT_EQ(type, 238);
    EXPECT_EQ(ssf_read_record(f, buffer, sizeof buffer, &type, &length), -1);  // the end

    // Stepping back record by record to offset 0 and no further.
    ASSERT_EQ(ssf_step_back(f), 0);
    // The last trailer is 20 + 8 = 28. From the end, 49 - 28 = 21 is the second record's trailer,
    // and the third record starts just after its two bytes, at 23.
    EXPECT_EQ(std::ftell(f), 23);
    ASSERT_EQ(ssf_step_back(f), 0);
    EXPECT_EQ(std::ftell(f), 16);
    ASSERT_EQ(ssf_step_back(f), 0);
    EXPECT_EQ(std::ftell(f), 0);
    EXPECT_EQ(ssf_step_back(f), -1);

    struct Case { int mode; long from; std::int16_t type; int status; long at; std::int16_t length; };
    // Searching from the start or the end ignores the current position. A forward search includes
    // the record at the position, while a backward one begins with the record before it: from 23
    // it finds type 5 at 16 but not type 238. Offset and length are compared only when the search
    // succeeds, which leaves the stream at the start of the record found.
    const std::vector<Case> cases = {
        {SSF_FROM_START, 49, 5, 0, 16, 1},    {SSF_FROM_START, 49, 112, 0, 0, 10}, {SSF_FROM_START, 0, 7, -1, 49, 0},
        {SSF_FORWARD, 16, 112, -1, 49, 0},    {SSF_FORWARD, 16, 238, 0, 23, 20},   {SSF_FROM_END, 0, 112, 0, 0, 10},
        {SSF_FROM_END, 0, 238, 0, 23, 20},    {SSF_FROM_END, 0, 7, -1, 0, 0},      {SSF_BACKWARD, 23, 238, -1, 0, 0},
        {SSF_BACKWARD, 23, 5, 0, 16, 1},      {SSF_BACKWARD, 0, 112, -1, 0, 0},
    };
    for (const Case& c : cases) {
        std::fseek(f, c.from, SEEK_SET);
        length = 0;
        EXPECT_EQ(ssf_find_record(f, c.mode, c.type, &length), c.status) << c.mode << " " << c.type;
        if (c.status == 0) {
            EXPECT_EQ(std::ftell(f), c.at) << c.mode << " " << c.type;
            EXPECT_EQ(length, c.length);
        }
    }
    const std::int16_t set[] = {238, 5};
    std::int16_t found = 0;
    // File order decides, not the order of the set: 238 is listed first, but type 5 comes earlier
    // in the file.
    ASSERT_EQ(ssf_find_record_of(f, SSF_FROM_START, 2, set, &found), 0);
    EXPECT_EQ(found, 5);
    ASSERT_EQ(ssf_find_record_of(f, SSF_FROM_END, 2, set, &found), 0);
    EXPECT_EQ(found, 238);
    EXPECT_EQ(std::ftell(f), 23);
}

TEST(Framing, LinksSolutionBlocks)
{
    suite_testing::TempDir dir;
    const std::string path = encode(dir, "blocks.ssf", "[(112, 10), (5, 1), (218, 8), (7, 3)]");
    File f(path);
    std::fseek(f, 0, SEEK_END);
    const long end = std::ftell(f);
    std::int32_t distance = -1;
    ASSERT_EQ(ssf_link_previous_block(f, &distance), 0);
    // The records start at 0, 16, 23 and 37 and the file ends at 46, so the link to the 218 record
    // is 46 - 23 = 23.
    EXPECT_EQ(distance, end - 23);
    EXPECT_EQ(std::ftell(f), end);
    // f stays open while bytesOf reads through a second stream, so the link must be flushed first.
    std::fflush(f);
    const std::string bytes = bytesOf(path);
    std::int32_t stored;
    // The distance sits after the 4-byte header and the first two data bytes. memcpy is used
    // because offset 29 is not aligned for a 32-bit integer.
    std::memcpy(&stored, bytes.data() + 23 + 6, 4);
    EXPECT_EQ(stored, distance);
    // From inside the second block the link goes to the first.
    std::fseek(f, 23, SEEK_SET);
    ASSERT_EQ(ssf_link_previous_block(f, &distance), 0);
    EXPECT_EQ(distance, 23);
    EXPECT_EQ(std::ftell(f), 23);
    // Nothing before: distance 0, position kept.
    std::fseek(f, 0, SEEK_SET);
    EXPECT_EQ(ssf_link_previous_block(f, &distance), -1);
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(std::ftell(f), 0);
    // A block record too short for the distance is left alone.
    const std::string shortBlock = encode(dir, "short.ssf", "[(5, 2), (112, 3), (7, 2)]");
    // The distance fills data bytes 2 to 5, so a block needs at least 6 data bytes and this one
    // has 3.
    File g(shortBlock);
    std::fseek(g, 0, SEEK_END);
    EXPECT_EQ(ssf_link_previous_block(g, &distance), -1);
    // Closing by hand flushes whatever was written before the comparison. Clearing f keeps the
    // destructor from closing the stream twice.
    std::fclose(g.f);
    g.f = nullptr;
    EXPECT_EQ(bytesOf(shortBlock), bytesOf(encode(dir, "short2.ssf", "[(5, 2), (112, 3), (7, 2)]")));
}

// Damaged frames end the readable records: every read and search returns -1 in bounded time.
// A failed write is traced at its own step: a record without data at the data transfer, with
// nothing of it left in the file, and a stream that takes no bytes at the header.
TEST(Framing, FailedWritesAreTracedAtTheirStep)
{
    suite_testing::TempDir dir;
    log_set_file_name(dir.file("ferrix.log").c_str());
    log_set_level(10);
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::FILE* out = std::fopen(dir.file("empty.ssf").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ssf_write_record(out, data, 5, 0), -1);
    std::fclose(out);
    std::FILE* readOnly = std::fopen(dir.file("empty.ssf").c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(ssf_write_record(readOnly, data, 5, 8), -1);
    std::fclose(readOnly);
    log_close();
    std::ifstream in(dir.file("ferrix.log"));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    log_reset_state();
    EXPECT_EQ(bytesOf(dir.file("empty.ssf")), "");
    // The numbers are matched literally in the log text, so they must agree with what ssf reports.
    const std::size_t data287 = log.find("Error at Line 287 in File (ssf)");
    const std::size_t header281 = log.find("Error at Line 281 in File (ssf)");
    EXPECT_NE(data287, std::string::npos) << log;
    EXPECT_NE(header281, std::string::npos) << log;
    // The empty record is tried first, so its entry must come first.
    EXPECT_LT(data287, header281);
}

TEST(Framing, DamagedFilesEndTheRecords)
{
    suite_testing::TempDir dir;
    const std::string good = bytesOf(encode(dir, "good.ssf", "[(112, 10), (5, 1), (238, 20)]"));
    // Returns a patched copy and leaves good as it was. Offset 18 is the second record's length
    // field (16 + 2) and 47 is the last record's trailer (49 - 2).
    auto with16 = [&](std::size_t at, std::int16_t v) {
        std::string s = good;
        std::memcpy(s.data() + at, &v, 2);
        return s;
    };
    struct Case { const char* what; std::string bytes; };
    const std::vector<Case> cases = {
        {"length 0", with16(18, 0)},
        {"length 1", with16(18, 1)},
        {"length -5", with16(18, -5)},
        {"trailer 0 mid-file", with16(47, 0)},
        {"trailer before 0", with16(47, 200)},
        {"trailer too small", with16(47, 3)},
        {"cut record", good.substr(0, 40)},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("damaged.ssf", c.bytes);
        // The walk runs in a child process, so one that does not end cannot hang the whole test
        // run.
        const suite_testing::ChildResult result = suite_testing::RunChild(
            [&](int fd) {
                std::FILE* f = std::fopen(path.c_str(), "rb");
                if (!f) return 2;
                unsigned char buffer[1024];
                std::int16_t type, length;
                int reads = 0;
                while (ssf_read_record(f, buffer, sizeof buffer, &type, &length) == 0) ++reads;
                // No record has type 999, so a search that returns anything but -1 sets status and
                // fails the case.
                const std::int16_t missing = 999;
                int status = 0;
                for (int mode = 0; mode < 4; ++mode) {
                    std::fseek(f, 0, mode == 3 ? SEEK_END : SEEK_SET);
                    status |= ssf_find_record(f, mode, missing, nullptr) != -1;
                }
                std::fseek(f, 0, SEEK_END);
                // The cap ends a walk that keeps stepping without reaching offset 0. Three records
                // need far fewer than 100 steps.
                int backs = 0;
                while (ssf_step_back(f) == 0 && std::ftell(f) > 0 && backs < 100) ++backs;
                // The counts are not checked. They appear in the message when a case fails.
                suite_testing::Say(fd, std::to_string(reads) + " " + std::to_string(backs));
                std::fclose(f);
                return status;
            },
            10);
        EXPECT_EQ(result.status, 0) << c.what << ": " << result.text;
    }
    // A damaged length is a traced end, the records before it stay readable.
    const std::string path = dir.write("damaged.ssf", with16(18, 1));
    // A stored length of 1 cannot even hold the 2-byte trailer it has to include. The first
    // record, at 0 to 15, is untouched and must still be read.
    File f(path, "rb");
    unsigned char buffer[1024];
    std::int16_t type, length;
    EXPECT_EQ(ssf_read_record(f, buffer, sizeof buffer, &type, &length), 0);
    EXPECT_EQ(ssf_read_record(f, buffer, sizeof buffer, &type, &length), -1);
}

}  // namespace framing_test
