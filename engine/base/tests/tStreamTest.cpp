/*
 * Checks the binary form that the output streams write and how the input streams take it back, in
 * memory and in files. Numbers go low byte first, and a text is a four-byte count followed by its
 * bytes. Nothing in the data marks a value's type, so WriteSample and ExpectSample must keep the
 * same order. Positions count from 1, and a failed file read fixes the stream's error, whereas
 * running out of bytes in memory is no error. The last test covers tFileBlockReader, which reads
 * blocks at given offsets.
 */
#include "engine/base/tStream.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes through a buffer output stream and answers the bytes.
template <class F>
Bytes Written(F write)
{
    tBufferOutputStream out(16);
    write(out);
    EXPECT_EQ(out.Error(), 0);
    // The position names the next byte, counted from 1: after the 7 bytes of the text "abc" it is
    // 8.
    EXPECT_EQ(out.Position(), static_cast<std::int32_t>(out.BufferSize()) + 1);
    // The size has to be taken before Buffer(), which hands the block over and leaves the stream
    // with size 0.
    const std::uint32_t size = out.BufferSize();
    // The block now belongs to this function and is released with std::free, after its bytes have
    // been copied into the result.
    std::unique_ptr<unsigned char, decltype(&std::free)> block(static_cast<unsigned char*>(out.Buffer()), &std::free);
    EXPECT_EQ(out.BufferSize(), 0u);  // the block went to the caller
    return Bytes(block.get(), block.get() + size);
}

TEST(tStream, ValuesHaveTheirByteForms)
{
    // -5 is 0xFFFFFFFB, so FB comes first; 1.5 is 0x3FF8000000000000, so its two nonzero bytes
    // come last. A text has no terminator, as its count gives the length.
    const struct {
        const char* what;
        Bytes bytes;
        void (*write)(tOutputStream&);
    } cases[] = {
        {"text abc", {3, 0, 0, 0, 'a', 'b', 'c'}, [](tOutputStream& o) { o.WriteString("abc"); }},
        {"empty text", {0, 0, 0, 0}, [](tOutputStream& o) { o.WriteString(""); }},
        {"long -5", {0xFB, 0xFF, 0xFF, 0xFF}, [](tOutputStream& o) { o.WriteLong(-5); }},
        {"operator<<", {0x78, 0x56, 0x34, 0x12}, [](tOutputStream& o) { o << std::int32_t{0x12345678}; }},
        {"real 1.5", {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, [](tOutputStream& o) { o.WriteDouble(1.5); }},
        {"byte", {0xA7}, [](tOutputStream& o) { o.WriteByte(0xA7); }},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.what;
}

// Every value kind written and read back, through memory and through a file.
void WriteSample(tOutputStream& o)
{
    o.WriteByte(200);
    o << std::int32_t{-7};
    o.WriteLong(2147483647);
    o.WriteDouble(1e308);
    o.WriteDouble(-0.125);
    o.WriteString("survey \xC2\xB0 text");
    o.WriteString("");
    o.WriteString(tString(std::string(65536, 'x')));
}

void ExpectSample(tInputStream& in)
{
    std::uint8_t b = 0;
    std::int32_t l1 = 0, l2 = 0;
    double d1 = 0, d2 = 0;
    // s2 starts with text so that reading an empty string has to clear it.
    tString s1, s2("not empty"), s3;
    in.ReadByte(b);
    in >> l1;
    in.ReadLong(l2);
    in.ReadDouble(d1);
    in.ReadDouble(d2);
    in.ReadString(s1);
    in.ReadString(s2);
    in.ReadString(s3);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.ErrorText(), "");
    EXPECT_EQ(b, 200);
    EXPECT_EQ(l1, -7);
    EXPECT_EQ(l2, 2147483647);
    // Exact comparison is right here, because the eight bytes of a double are carried over without
    // conversion.
    EXPECT_EQ(d1, 1e308);
    EXPECT_EQ(d2, -0.125);
    EXPECT_EQ(s1, "survey \xC2\xB0 text");
    EXPECT_EQ(s2, "");
    EXPECT_EQ(s3.GetLength(), 65536);  // the longest text read
}

TEST(tStream, RoundTripThroughMemoryAndFile)
{
    const Bytes bytes = Written(WriteSample);
    tBufferInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ExpectSample(in);
    EXPECT_EQ(in.Position(), static_cast<std::int32_t>(bytes.size()) + 1);

    suite_testing::TempDir dir;
    const std::string path = dir.file("values.bin");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        tFileOutputStream out(f);
        WriteSample(out);
        EXPECT_EQ(out.Error(), 0);
        // Closing flushes the bytes still buffered, which the comparison below needs on disk.
        std::fclose(f);
    }
    EXPECT_EQ(suite_testing::readFile(path), std::string(bytes.begin(), bytes.end()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    tFileInputStream fin(f);
    ExpectSample(fin);
    std::fclose(f);
}

// A truncated file: the first failure fixes the address in the error text, and later transfers
// leave the position and the error alone.
TEST(tStream, TruncatedFileKeepsItsFirstError)
{
    suite_testing::TempDir dir;
    std::string content(30, 'p');
    content += "xy";  // 32 bytes: 30 read as raw bytes, then a 4-byte read with 2 bytes left
    const std::string path = dir.write("short.bin", content);

    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    tFileInputStream in(f);
    char block[30];
    in.Read(block, 30, 0);
    // Thirty bytes read from position 1 lead to 31, which the error text below shows in
    // hexadecimal as 1f.
    EXPECT_EQ(in.Position(), 31);
    std::int32_t v = 0;
    // The address reported is where the failed transfer began, not where the data ran out: the two
    // bytes left do not move the position.
    in.ReadLong(v);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.ErrorText(), "Stream error at address 1f");
    double d = 0;
    in.ReadDouble(d);
    tString s;
    in.ReadString(s);
    EXPECT_EQ(in.Position(), 31);
    EXPECT_EQ(in.ErrorText(), "Stream error at address 1f");
    EXPECT_EQ(s, "");
    std::fclose(f);

    // A stream that fails on its first read names address 1.
    const std::string empty = dir.write("empty.bin", "");
    f = std::fopen(empty.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    tFileInputStream none(f);
    none >> v;
    EXPECT_EQ(none.ErrorText(), "Stream error at address 1");
    // A repeated read after the failure must not advance the position either.
    none >> v;
    EXPECT_EQ(none.Position(), 1);
    std::fclose(f);

    // A file that cannot be written records the error on the writing side too.
    tFileOutputStream nowhere(nullptr);
    nowhere.WriteLong(1);
    EXPECT_EQ(nowhere.ErrorText(), "Stream error at address 1");
}

TEST(tStream, TextCountsAndEmbeddedNul)
{
    // 65536 is the largest count accepted. The refused counts must fail on the count itself,
    // before any attempt to read that many bytes.
    const struct {
        std::uint32_t count;
        bool fails;
    } counts[] = {{65536, false}, {65537, true}, {0xFFFFFFFFu, true}};
    for (const auto& c : counts) {
        Bytes bytes{static_cast<unsigned char>(c.count), static_cast<unsigned char>(c.count >> 8),
                    static_cast<unsigned char>(c.count >> 16), static_cast<unsigned char>(c.count >> 24)};
        // The payload has the same size in each case. A short read from memory is no error, so the
        // failure for 65537 cannot come from the missing byte.
        bytes.resize(4 + 65536, 'q');
        tBufferInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        tString s("previous");
        in.ReadString(s);
        EXPECT_EQ(in.Failed(), c.fails) << c.count;
        // A refused text leaves the string empty, not with its previous content.
        EXPECT_EQ(s.GetLength(), c.fails ? 0 : 65536) << c.count;
        if (c.fails) {
            // The four count bytes at positions 1 to 4 have been consumed, so the error falls on
            // 5.
            EXPECT_EQ(in.ErrorText(), "Stream error at address 5");
        }
    }

    tString withNul("ab");
    // The NUL is appended as a character, since a literal passed as a C string would end there.
    withNul += '\0';
    withNul += "cd";
    ASSERT_EQ(withNul.GetLength(), 5);
    const Bytes bytes = Written([&](tOutputStream& o) { o.WriteString(withNul); });
    // Four count bytes and five characters: the NUL and what follows it are written too.
    EXPECT_EQ(bytes.size(), 9u);
    tBufferInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    tString back;
    in.ReadString(back);
    // The text read back compares equal to the part before the NUL, so such a text does not
    // survive the round trip, and no error tells of it.
    EXPECT_EQ(back, "ab");
    EXPECT_FALSE(in.Failed());
}

TEST(tStream, ShortReadFromMemoryIsNotAnError)
{
    const unsigned char bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    tBufferInputStream in(bytes, sizeof bytes);
    std::int32_t first = 0;
    in >> first;
    // The first byte, 0x11, is the lowest.
    EXPECT_EQ(first, 0x44332211);

    // Two bytes left: operator>> keeps the variable's upper bytes, ReadLong starts from 0.
    std::int32_t kept = static_cast<std::int32_t>(0xAABBCCDD);
    in >> kept;
    // The variable lies in memory as DD CC BB AA; the bytes 55 66 replace the first two, which are
    // the low half.
    EXPECT_EQ(static_cast<std::uint32_t>(kept), 0xAABB6655u);
    EXPECT_EQ(in.Position(), 7);
    EXPECT_FALSE(in.Failed());

    tBufferInputStream again(bytes + 4, 2);
    std::int32_t fresh = -1;
    again.ReadLong(fresh);
    EXPECT_EQ(fresh, 0x6655);
    // With nothing left, ReadLong still sets the variable, to 0, and the position stays at 3.
    again.ReadLong(fresh);
    EXPECT_EQ(fresh, 0);
    EXPECT_EQ(again.Position(), 3);
    EXPECT_FALSE(again.Failed());
}

TEST(tStream, OutputBlockGrowsInOnePiece)
{
    tBufferOutputStream out(1024);
    for (std::int32_t i = 0; i < 5000; ++i) out << i;
    // 5000 values of 4 bytes each, far more than the 1024 given at construction.
    ASSERT_EQ(out.BufferSize(), 20000u);
    std::unique_ptr<unsigned char, decltype(&std::free)> block(static_cast<unsigned char*>(out.Buffer()), &std::free);
    tBufferInputStream in(block.get(), 20000);
    for (std::int32_t i = 0; i < 5000; ++i) {
        std::int32_t v = -1;
        in >> v;
        ASSERT_EQ(v, i);
    }
    tBufferOutputStream nothing;
    // A stream that was never written to has no block to hand over.
    EXPECT_EQ(nothing.Buffer(), nullptr);
}

TEST(tFileBlockReader, OpensWithOrWithoutSeparatorAndReadsAtOffsets)
{
    suite_testing::TempDir dir;
    dir.write("grid.bin", "0123456789");
    // The folder may end in a slash, a backslash or neither; a folder that does not exist makes
    // Open answer false.
    const struct {
        std::string folder;
        bool opens;
    } folders[] = {{dir.path(), true}, {dir.path() + "/", true}, {dir.path() + "\\", true}, {dir.path() + "/none", false}};
    for (const auto& c : folders) {
        tFileBlockReader r;
        EXPECT_EQ(r.Open(c.folder.c_str(), "grid.bin"), c.opens) << c.folder;
        if (!c.opens) continue;
        char block[4] = {};
        // The arguments are destination, byte count and offset: three bytes from offset 6 are
        // "678".
        EXPECT_TRUE(r.ReadAt(block, 3, 6));
        EXPECT_EQ(std::string(block, 3), "678");
        // Only two bytes remain from offset 8. The refusal does not spoil the reader, as the next
        // read at offset 0 succeeds.
        EXPECT_FALSE(r.ReadAt(block, 4, 8));  // short read
        EXPECT_TRUE(r.ReadAt(block, 2, 0));
        EXPECT_EQ(std::string(block, 2), "01");
        EXPECT_EQ(r.Description(), "");
        r.Close();
        EXPECT_FALSE(r.ReadAt(block, 1, 0));
    }
}

} // namespace
