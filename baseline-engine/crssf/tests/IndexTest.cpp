// The record index: chunks and headers as the struct decoder reads them, lookups, the merge and
// damaged tails.
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfrec.h"
#include "baseline-engine/phase/ssf.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace index_test {

// Lets the shell run the command and gathers its standard output until the stream ends. The exit
// status is dropped, and a command that cannot be started gives an empty string.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// A file of records of the given types, in order, each with 20 data bytes; answers their starts.
std::vector<long> writeRecords(std::FILE* f, const std::vector<std::int16_t>& types)
{
    std::vector<long> starts;
    unsigned char data[20] = {};
    for (std::int16_t t : types) {
        // The position is taken before the write, so it is the start of the record's frame. With 6
        // frame bytes around 20 data bytes the starts run 0, 26, 52 and so on.
        starts.push_back(std::ftell(f));
        ssf_write_record(f, data, t, sizeof data);
    }
    return starts;
}

// A temporary file of records with the index of the given types behind them, left open for update
// so that a test can read, damage or extend it. When none of the types occurs, the build gives
// null and the file ends at recordsEnd.
struct Indexed {
    suite_testing::TempDir dir;
    std::string path;
    std::FILE* f = nullptr;
    std::vector<long> starts;
    long recordsEnd = 0;
    Indexed(const std::vector<std::int16_t>& records, const std::vector<std::int16_t>& types)
    {
        path = dir.file("i.ssf");
        f = std::fopen(path.c_str(), "w+b");
        starts = writeRecords(f, records);
        recordsEnd = std::ftell(f);
        SsfIndex* index = ssfindex_build(f, types.data(), static_cast<std::int16_t>(types.size()));
        if (index) {
            ssfindex_append(f, index);
            // Frees what the index holds; the structure itself is on the heap here and is released
            // separately, unlike the local ones in the tests.
            ssfindex_free(index);
            std::free(index);
        }
        // dump reads the file by its path in another process, so buffered bytes must be out first.
        std::fflush(f);
    }
    ~Indexed()
    {
        if (f) std::fclose(f);
    }
    std::string dump() { return run("/usr/bin/python3 tests/tools/ssfrec.py dump " + path); }
};

std::vector<std::int16_t> repeat(std::int16_t type, int n) { return std::vector<std::int16_t>(static_cast<std::size_t>(n), type); }

TEST(RecordIndex, ChunksOfTenAndHeadersOfFour)
{
    {
        Indexed x(repeat(112, 10), {112});
        const std::string d = x.dump();
        EXPECT_NE(d.find(" 210 50 version=0 type=112 ordinal=0 count=10 o0=0 o1=26 "), std::string::npos) << d;
        EXPECT_EQ(d.find(" 210 50 version=0 type=112 ordinal=10"), std::string::npos) << d;
    }
    {
        Indexed x(repeat(112, 11), {112});
        const std::string d = x.dump();
        // The eleventh record opens a second chunk: its start is 10 * 26 = 260 and the nine unused
        // slots are 0.
        EXPECT_NE(d.find(" 210 50 version=0 type=112 ordinal=10 count=1 o0=260 o1=0 o2=0 o3=0 o4=0 o5=0 o6=0 o7=0 o8=0 o9=0\n"),
                  std::string::npos) << d;
        // The header's distance plus its end is the first chunk.
        const long chunks = x.recordsEnd, headerEnd = chunks + 2 * 56 + 50;
        // The 11 records end at 286, the two chunks of 56 bytes and the header of 50 at 448, so d0
        // is 286 - 448 = -162.
        EXPECT_NE(d.find(" 209 44 version=0 used=1 t0=112 d0=" + std::to_string(chunks - headerEnd) + " n0=2 "),
                  std::string::npos) << d;
        SsfIndex in{0, nullptr};
        ASSERT_EQ(ssfindex_read(x.f, &in), 0);
        std::int32_t at = 0;
        // Occurrences count from 1: the eleventh is starts[10], while 0, 12 and a type not in the
        // index give -1.
        EXPECT_EQ(ssfindex_lookup(&in, 112, 11, &at), 0);
        EXPECT_EQ(at, x.starts[10]);
        EXPECT_EQ(ssfindex_lookup(&in, 112, 12, &at), -1);
        EXPECT_EQ(ssfindex_lookup(&in, 112, 0, &at), -1);
        EXPECT_EQ(ssfindex_lookup(&in, 238, 1, &at), -1);
        ssfindex_free(&in);
    }
    {
        // Five types: two headers, the second with one entry; type 5 has no records.
        Indexed x({112, 238, 113, 114, 115, 116, 238}, {112, 5, 238, 113, 114, 115});
        const std::string d = x.dump();
        EXPECT_NE(d.find(" 209 44 version=0 used=4 t0=112 "), std::string::npos) << d;
        EXPECT_NE(d.find(" 209 44 version=0 used=1 t0=115 "), std::string::npos) << d;
        SsfIndex in{0, nullptr};
        ASSERT_EQ(ssfindex_read(x.f, &in), 0);
        // Type 5 gets no entry, and 116 was not asked for. The entries keep the order of the
        // request, so 238 comes second.
        ASSERT_EQ(in.count, 5);
        EXPECT_EQ(in.entries[1].type, 238);
        EXPECT_EQ(in.entries[1].count, 2);
        EXPECT_EQ(in.entries[1].offsets[1], x.starts[6]);
        ssfindex_free(&in);
    }
    {
        Indexed x({113, 114}, {112});
        std::rewind(x.f);
        const std::int16_t t = 112;
        // No record of the type means no index at all, and reading a file without one succeeds
        // with no entries.
        EXPECT_EQ(ssfindex_build(x.f, &t, 1), nullptr);
        SsfIndex in{0, nullptr};
        EXPECT_EQ(ssfindex_read(x.f, &in), 0);
        EXPECT_EQ(in.count, 0);
    }
}

TEST(RecordIndex, MergeReplacesATypeAndEndsTheFileAfterTheNewTail)
{
    std::vector<std::int16_t> records = repeat(112, 25);
    records.push_back(238);
    Indexed x(records, {112, 238});
    // Only the first 3 heads in the additions: a shorter tail than before.
    SsfIndex additions{1, static_cast<SsfIndexEntry*>(std::calloc(1, sizeof(SsfIndexEntry)))};
    additions.entries[0].type = 112;
    additions.entries[0].count = 3;
    additions.entries[0].offsets = static_cast<std::int32_t*>(std::malloc(3 * sizeof(std::int32_t)));
    for (int i = 0; i < 3; ++i) additions.entries[0].offsets[i] = static_cast<std::int32_t>(x.starts[static_cast<std::size_t>(i)]);
    // The old tail held four chunks and a header, 4 * 56 + 50 = 274 bytes; the new one takes 162,
    // so the file has to shrink.
    ASSERT_EQ(ssfindex_merge(x.f, &additions), 0);
    EXPECT_EQ(additions.count, 0);
    std::fflush(x.f);
    // One chunk for 238, one for 112, one header.
    EXPECT_EQ(static_cast<long>(std::filesystem::file_size(x.path)), x.recordsEnd + 2 * 56 + 50);
    SsfIndex in{0, nullptr};
    ASSERT_EQ(ssfindex_read(x.f, &in), 0);
    ASSERT_EQ(in.count, 2);
    // The replaced type goes behind the one kept, with the 3 additions instead of its former 25
    // starts.
    EXPECT_EQ(in.entries[0].type, 238);
    EXPECT_EQ(in.entries[1].type, 112);
    EXPECT_EQ(in.entries[1].count, 3);
    ssfindex_free(&in);
}

TEST(RecordIndex, DamagedTailsFailInsideTheFile)
{
    // One chunk of type 112 (at recordsEnd) and one header (the last 50 bytes).
    struct Case {
        const char* what;
        int from;     // 0: from the first chunk's start, 1: from the header's start
        int offset;   // byte inside that record
        std::vector<unsigned char> bytes;
        int result;
        int entries;
    };
    // Offsets count from the frame's start, where type and length take the first 4 bytes. The
    // values are little-endian: 00 10 00 00 is 4096, past the 104 bytes of records. A header whose
    // frame states 2 data bytes is expected to count as no index, hence result 0.
    const Case cases[] = {
        {"chunk of another type", 0, 6, {0xEE, 0x00}, -1, 0},
        {"chunk count 11", 0, 10, {11, 0, 0, 0}, -1, 0},
        {"chunk count 0", 0, 10, {0, 0, 0, 0}, -1, 0},
        {"offset inside the index", 0, 14, {0x00, 0x10, 0, 0}, -1, 0},
        {"negative offset", 0, 14, {0xFF, 0xFF, 0xFF, 0xFF}, -1, 0},
        {"distance forward", 1, 10, {0x10, 0, 0, 0}, -1, 0},
        {"distance before the file", 1, 10, {0x00, 0x00, 0x00, 0x80}, -1, 0},
        {"a billion chunks", 1, 14, {0x00, 0xCA, 0x9A, 0x3B}, -1, 0},
        {"no chunks", 1, 14, {0, 0, 0, 0}, -1, 0},
        {"five entries used", 1, 6, {5, 0}, -1, 0},
        {"header frame length 2", 1, 2, {2, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        Indexed x(repeat(112, 4), {112});
        const long size = static_cast<long>(std::filesystem::file_size(x.path));
        // The intact file is 104 bytes of records, a 56-byte chunk and a 50-byte header, 210 in
        // all. Byte 6 of the chunk is thus at 110, byte 10 of the header at 170.
        const long at = (c.from == 0 ? x.recordsEnd : size - 50) + c.offset;
        std::fseek(x.f, at, SEEK_SET);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), x.f);
        std::fflush(x.f);
        SsfIndex in{0, nullptr};
        EXPECT_EQ(ssfindex_read(x.f, &in), c.result) << c.what;
        EXPECT_EQ(in.count, c.entries) << c.what;
        ssfindex_free(&in);
    }
    // A header followed by another record: the index ends there.
    Indexed x(repeat(112, 4), {112});
    std::fseek(x.f, 0, SEEK_END);
    unsigned char data[4] = {};
    // This record is not index data, yet it is no error: the entry read before it is kept and the
    // result stays 0.
    ssf_write_record(x.f, data, 113, sizeof data);
    SsfIndex in{0, nullptr};
    EXPECT_EQ(ssfindex_read(x.f, &in), 0);
    EXPECT_EQ(in.count, 1);
    ssfindex_free(&in);
}

}  // namespace index_test
