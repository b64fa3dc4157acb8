// Record kinds of the SSF family: what each reads and writes, and its validity rule.
#include "engine/dictionary/tDDFRecordReader.h"
#include "engine/dictionary/tSSFReceiverRecords.h"
#include "engine/dictionary/tSSFRecord.h"
#include "platform/mfc/CFile.h"
#include "testing/DDFBytes.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace suite_testing;

// The reader's record factory, open to the tests.
class RecordFactory : public tSSFRecordReader {
public:
    // The tests use only CreateRecord and never run the reader over a file, so a null first
    // argument is enough.
    RecordFactory() : tSSFRecordReader(nullptr, true) {}
    // CreateRecord is reached through the derived class here. The caller owns the record, and each
    // call gives a new one.
    std::unique_ptr<tSSFRecord> Make(std::uint16_t code) { return CreateRecord(code); }

protected:
    // Takes no interest in the record; the override is here for the class, and the tests do not go
    // through it.
    int OnRecord(tSSFRecord&, bool) override { return 0; }
};

// Lets a record read a block from a file; answers the code of Read.
std::uint32_t ReadBlock(const TempDir& dir, tSSFRecord& record, const std::string& block, std::uint32_t length)
{
    const std::string path = dir.write("block.bin", block);
    CFile file(path.c_str(), CFile::modeRead);
    // The length is passed apart from the block, so a test can announce a length that differs from
    // the bytes in the file.
    return record.Read(file, length);
}

std::string Written(const TempDir& dir, tSSFRecord& record)
{
    const std::string path = dir.file("written.bin");
    {
        // The inner block closes the file before it is read back. Otherwise bytes still held by
        // the open file could be missing from the result.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(record.Write(file), 0u);
    }
    return readFile(path);
}

// Bytes that vary, so that a field written back at the wrong place shows.
std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    // 7 and 40 have no common factor, so any 40 bytes in a row are all different: the first are
    // 0x31, 0x38, 0x3F. The values stay between 0x31 and 0x58, so no zero byte ends a text early
    // or sets off the special reading of an empty tag.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(0x31 + (i * 7) % 40);
    return s;
}

// Kinds whose length is known as soon as the record is made. Kinds 42, 45, 249, 250 and 253 depend
// on their content and have their own table in the test below.
const std::uint16_t kFixedKinds[] = {2,  3,  16, 17, 18, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 43,  48,  49,  50,
                                     51, 52, 53, 54, 55, 56, 57, 65, 66, 67, 69, 70, 71, 72, 73, 74,  75,  76,  77,
                                     78, 80, 81, 82, 248, 251, 252, 255};

TEST(SSFRecords, EveryKindWritesBackTheBytesItRead)
{
    TempDir dir;
    RecordFactory factory;
    for (std::uint16_t code : kFixedKinds) {
        SCOPED_TRACE(code);
        std::unique_ptr<tSSFRecord> record = factory.Make(code);
        EXPECT_EQ(record->GetType(), code);
        EXPECT_STRNE(GetKindName(code), "kgusUNKNOWN_SSF_RECORD");
        // A new record already knows its length, which decides how much is written to the file and
        // how much is read.
        const std::string block = Pattern(record->GetLength());
        ASSERT_EQ(ReadBlock(dir, *record, block, record->GetLength()), 0u);
        EXPECT_EQ(Written(dir, *record), block);
        // The copy must write the same bytes as its source, which shows that Clone takes over the
        // content and not just the kind.
        std::unique_ptr<tSSFRecord> copy(record->Clone());
        EXPECT_EQ(Written(dir, *copy), block);
    }

    // The bytes read and the bytes expected back are listed apart because they can differ: kind 45
    // clears its count byte, and an empty kind 250 is written as a single zero byte.
    struct Variable {
        std::uint16_t code;
        std::string block;
        std::string written;
    } variables[] = {
        {42, Le16(3) + Le16(17) + Le16(32), Le16(3) + Le16(17) + Le16(32)},
        {42, "", ""},
        // The count byte is written as 0 whatever was read.
        {45, "\x09\x05" + Le16(1) + Le16(2), std::string("\x09\x00", 2) + Le16(1) + Le16(2)},
        {249, "ABCD" + LeF32(1.5f) + Le16(3) + "abc" + std::string(1, '\0'), "ABCD" + LeF32(1.5f) + Le16(3) + "abc" + std::string(1, '\0')},
        {250, std::string("hello\0", 6), std::string("hello\0", 6)},
        {250, "", std::string(1, '\0')},
        {253, LeF32(2.0f) + Le16(2) + Le16(9) + "xy" + std::string(1, '\0'), LeF32(2.0f) + Le16(2) + Le16(9) + "xy" + std::string(1, '\0')},
        // A kind without a class keeps its bytes.
        {64, "\x01\x02\x03\x00\xff", "\x01\x02\x03\x00\xff"},
        {0, "", ""},
        {300, "zz", "zz"},
    };
    for (const Variable& v : variables) {
        SCOPED_TRACE(v.code);
        std::unique_ptr<tSSFRecord> record = factory.Make(v.code);
        ASSERT_EQ(ReadBlock(dir, *record, v.block, static_cast<std::uint32_t>(v.block.size())), 0u);
        const std::string written = Written(dir, *record);
        EXPECT_EQ(written, v.written);
        // GetLength has to give what Write produces, not what was read. For kind 250 read from
        // nothing that is 1, not 0.
        EXPECT_EQ(record->GetLength(), written.size());
        EXPECT_EQ(std::unique_ptr<tSSFRecord>(record->Clone())->GetLength(), written.size());
    }
    // Having a name and having a class are separate matters. Kind 64 has a name but no class, so
    // its record reports the unknown type. Kind 22 has a class but only a placeholder name, and
    // 4095 is in neither and gets the general fallback.
    EXPECT_EQ(factory.Make(64)->GetType(), kSSFUnknownType);
    EXPECT_STREQ(GetKindName(64), "COLL_VERSION");
    EXPECT_STREQ(GetKindName(22), "<unknown!>");
    EXPECT_STREQ(GetKindName(4095), "kgusUNKNOWN_SSF_RECORD");

    // New records: leading words, defaults and the empty texts.
    EXPECT_EQ(Written(dir, *factory.Make(51)).substr(0, 2), Le16(4));
    EXPECT_EQ(Written(dir, *factory.Make(48)).substr(0, 2), Le16(4));
    // The first six bytes of a new kind 65 are the word 3, two zero bytes and two bytes of 1. They
    // are there without any read.
    EXPECT_EQ(Written(dir, *factory.Make(65)).substr(0, 6), Le16(3) + std::string("\0\0\x01\x01", 4));
    EXPECT_EQ(Written(dir, *factory.Make(250)), std::string(1, '\0'));
}

TEST(SSFRecords, SpecialReads)
{
    TempDir dir;
    RecordFactory factory;
    // A tag that starts with a zero byte reads as four spaces; another is left alone.
    tDDDataRecord entry;
    ASSERT_EQ(ReadBlock(dir, entry, EntryBlock("0001", "Wall", 0x21), 94), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.image.data()) + 86, 4), "    ");
    // The tag takes bytes 86 to 89 of the 94-byte entry. Only its first byte decides, so an A
    // followed by three zero bytes stays as it is and is not filled up with spaces.
    ASSERT_EQ(ReadBlock(dir, entry, EntryBlock("0001", "Wall", 0x21, "", "", "", std::string("A\0\0\0", 4)), 94), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.image.data()) + 86, 4), std::string("A\0\0\0", 4));

    // Satellite lists longer than twelve are refused unread.
    EXPECT_EQ(ReadBlock(dir, *factory.Make(42), Pattern(26), 26), kSSFSatelliteListTooLong);
    // Kind 45 has two bytes ahead of its list, so 28 bytes mean 13 satellites, one too many. For
    // kind 42, which has the list alone, 26 bytes mean the same.
    EXPECT_EQ(ReadBlock(dir, *factory.Make(45), Pattern(28), 28), kSSFSatelliteListTooLong);
    auto prn = factory.Make(42);
    // Twelve satellites of two bytes each, 24 bytes, is the longest list that is accepted.
    ASSERT_EQ(ReadBlock(dir, *prn, Le16(1) + Le16(2) + Le16(3) + Le16(4) + Le16(5) + Le16(6) + Le16(7) + Le16(8) +
                                        Le16(9) + Le16(10) + Le16(11) + Le16(12),
                        24),
              0u);
    EXPECT_EQ(static_cast<tPRNDataRecord&>(*prn).Count(), 12);
    EXPECT_TRUE(prn->IsValid());

    // A short receiver configuration reads only what the header gives; the rest stays zero.
    auto config = factory.Make(67);
    // Ten bytes of a record that is 94 long. The 84 bytes behind them are not in the file and have
    // to be zero, not left undefined. Byte 2 holds the month, 5 here, so the short record is still
    // valid.
    ASSERT_EQ(ReadBlock(dir, *config, std::string("\0\0\x05\x11\0\0\0\x06\x1e\0", 10), 10), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(config->GetData()) + 10, 84), std::string(84, '\0'));
    EXPECT_TRUE(config->IsValid());

    // A text shorter than its length field ends at its zero byte and is not valid.
    tStringDataRecord text;
    // The length passed is 0 and yet the text arrives, so this kind reads by the text length
    // inside the block. That field says 5, but the text ends after 3 characters, and this mismatch
    // makes the record invalid.
    ASSERT_EQ(ReadBlock(dir, text, "ABCD" + LeF32(1) + Le16(5) + std::string("abc\0\0\0", 6), 0), 0u);
    EXPECT_EQ(text.TextBytes(), "abc");
    EXPECT_FALSE(text.IsValid());
    tStringDataRecord made("ABCD", 1.0, "abc");
    // Four bytes of code, four of value, two of text length, three of text and the closing zero
    // byte make 14.
    EXPECT_EQ(Written(dir, made).size(), 14u);
    EXPECT_EQ(made.GetLength(), 14u);
    EXPECT_TRUE(made.IsValid());
}

// Each validity rule at its edges: a record of the kind from a block that a change makes.
TEST(SSFRecords, ValidityRulesAtTheirEdges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each helper returns a change that writes one value at a byte offset. It captures by value
    // because it runs later, when the helper's arguments no longer exist. This one narrows to 32
    // bits, so a value in the table is tested as its nearest float.
    auto f32 = [](size_t at, double v) { return [=](std::string& b) { b.replace(at, 4, LeF32(static_cast<float>(v))); }; };
    auto f64 = [](size_t at, double v) { return [=](std::string& b) { b.replace(at, 8, LeF64(v)); }; };
    auto i16 = [](size_t at, int v) { return [=](std::string& b) { b.replace(at, 2, Le16(static_cast<unsigned>(v))); }; };
    auto i32 = [](size_t at, int v) { return [=](std::string& b) { b.replace(at, 4, Le32(static_cast<std::uint32_t>(v))); }; };
    auto byte = [](size_t at, int v) { return [=](std::string& b) { b[at] = static_cast<char>(v); }; };
    // Applies the first change and then the second, so where both touch the same bytes the second
    // wins. That is how a case takes a valid base and spoils one field, such as longitude -3
    // replaced by -3.2.
    auto both = [](std::function<void(std::string&)> a, std::function<void(std::string&)> c) {
        return [=](std::string& b) { a(b); c(b); };
    };
    using Change = std::function<void(std::string&)>;
    const Change none = [](std::string&) {};
    // The bases hold values that pass, so that a failing case fails for the one field it changes.
    const Change llaBase = both(f32(0, 0.5), f32(4, -3));
    // A week of 0 is not valid, so an all-zero block would fail before the field under test
    // mattered. 2080 is also the highest week that passes.
    const Change timeBase = both(f32(0, 100), i16(4, 2080));
    // Week 1 at 96, seconds 0 at 98, start 10 at 86 and end 20 at 90. The case that sets the end
    // to 5 puts it before the start and must fail.
    const Change headerBase = both(both(i16(96, 1), f64(98, 0)), both(i32(86, 10), i32(90, 20)));
    const Change navBase = both(both(i16(0, 5), i16(6, 1)), none);
    // Many cases come in pairs on either side of a limit. A week has 604800 seconds, and that
    // value itself still passes. 64-bit fields are tested just above it, at 604800.001 or
    // 604800.5. 32-bit fields use 604801, because floats near there are 0.0625 apart and an excess
    // of 0.001 would round back to the limit.
    struct Case {
        const char* what;
        // The angles lie close around fractions of a circle in radians: latitude 1.5707 passes and
        // 1.6 fails around a quarter turn, and longitude 6.28 passes and 6.3 fails around a full
        // one. LLA_POS takes longitudes to half a turn either way, so -3 passes and -3.2 does not.
        std::uint16_t code;
        // The text cases depend on the byte after the name. In BEGIN_DD a name of 22 fills bytes 2
        // to 23 and passes while byte 24 is zero; writing 5 at 24 lets the text run on, and it
        // fails. For kind 55 a NaN counts only if the word at 20 flags it.
        Change change;
        bool valid;
    } cases[] = {
        {"LLA_POS inside its bounds", 18, llaBase, true},
        {"LLA_POS longitude -3.2", 18, both(llaBase, f32(4, -3.2)), false},
        {"LLA_POS_HAE longitude -3", 17, llaBase, true},
        {"LLA_POS seconds of week 604800", 18, both(llaBase, f64(12, 604800)), true},
        {"LLA_POS seconds of week 604800.001", 18, both(llaBase, f64(12, 604800.001)), false},
        {"LLA_POS NaN height", 18, both(llaBase, f32(8, nan)), false},
        {"ENU_VEL 3e8", 27, f32(0, 3e8), true},
        {"ENU_VEL 3.1e8", 27, f32(0, 3.1e8), false},
        {"TIME_TAG week 2080", 16, timeBase, true},
        {"TIME_TAG week 2081", 16, both(timeBase, i16(4, 2081)), false},
        {"TIME_TAG week 0", 16, both(timeBase, i16(4, 0)), false},
        {"STAT_TAG time after end", 2, both(f64(12, 10), f64(20, 11)), false},
        {"STAT_TAG span", 2, both(both(f64(12, 10), f64(20, 5)), f64(28, 10)), true},
        {"IODE_DATA satellite 40", 77, i16(0, 40), false},
        {"IODE_DATA satellite 4", 77, i16(0, 4), true},
        {"NAV_DATA valid", 78, navBase, true},
        {"NAV_DATA with a NaN in its ephemeris", 78, both(navBase, f64(38 + 50, nan)), false},
        {"RCVR_CONFIG month 13", 67, both(byte(2, 13), byte(3, 1)), false},
        {"SURVEY_STATION mode V", 69, byte(10, 'V'), true},
        {"SURVEY_STATION mode X", 69, byte(10, 'X'), false},
        {"COLL_CONFIG offset -25", 65, byte(8, -25), false},
        {"kind 55 flagged NaN", 55, both(i16(20, 1), f32(34, nan)), false},
        {"kind 55 unflagged NaN", 55, f32(34, nan), true},
        {"DD_DATA code with a zero byte", 52, [](std::string& b) { b.replace(0, 4, std::string("AB\0D", 4)); }, false},
        {"DD_DATA name of 22 before a zero", 52,
         [](std::string& b) { b.replace(0, 4, "0001"); b.replace(4, 22, std::string(22, 'n')); }, true},
        {"DD_DATA name of 22 running on", 52,
         [](std::string& b) { b.replace(0, 30, "0001" + std::string(22, 'n') + "ssss"); }, false},
        {"DD_FORMAT kind 7", 54, byte(3, 7), false},
        {"BEGIN_FEATURE kind 5", 48, both(i16(0, 1), byte(2, 5)), false},
        {"SSF_HEADER", 255, headerBase, true},
        {"SSF_HEADER end before start", 255, both(headerBase, i32(90, 5)), false},
        {"SSF_HEADER week 2081", 255, both(headerBase, i16(96, 2081)), false},
        {"SSF_HEADER seconds of week 604800", 255, both(headerBase, f64(98, 604800)), true},
        {"SSF_HEADER seconds of week 604800.5", 255, both(headerBase, f64(98, 604800.5)), false},
        {"NUMERIC_DATA unit 9", 251, both([](std::string& b) { b.replace(0, 4, "ABCD"); }, byte(8, 9)), false},
        {"LONG_STAT_TAG all zero", 3, none, true},
        {"LONG_STAT_TAG duration beyond the span", 3, f64(30, 1), false},
        {"ECEF_POS seconds of week -1", 20, f64(12, -1), false},
        {"LLA_REF_POS latitude 1.5707", 21, f64(0, 1.5707), true},
        {"LLA_REF_POS latitude 1.6", 21, f64(0, 1.6), false},
        {"LLA_DBL_POS height 4800000", 23, f64(16, 4800000), true},
        {"LLA_DBL_POS height 4800001", 23, f64(16, 4800001), false},
        {"ECEF_DBL_POS NaN", 25, f64(8, nan), false},
        {"LLA_POS_DELTA longitude 6.28", 26, f32(4, 6.28), true},
        {"LLA_POS_DELTA longitude 6.3", 26, f32(4, 6.3), false},
        {"LLA_POS_DELTA negative fourth value", 26, f32(12, -1), false},
        {"LLA_POS_DELTA_F height 4.9e6", 29, f32(8, 4.9e6), true},
        {"LLA_POS_DELTA_F height 5e6", 29, f32(8, 5e6), false},
        {"kind 57 with an invalid embedded block", 57, f32(4 + 8, 5e6), false},
        {"kind 57 all zero", 57, none, true},
        {"CLOCK_DATA -3e8", 28, f32(4, -3e8), true},
        {"CLOCK_DATA -3.1e8", 28, f32(4, -3.1e8), false},
        {"kind 30 negative fourth value", 30, f32(12, -1), false},
        {"kind 56 NaN", 56, f32(0, nan), false},
        {"DOP_DATA NaN", 43, f32(20, nan), false},
        {"CPHASE_HDR 12 satellites", 70, byte(16, 12), true},
        {"CPHASE_HDR 13 satellites", 70, byte(16, 13), false},
        {"CPHASE_HDR milliseconds past the week", 70, both(byte(16, 1), f64(0, 604800000.5)), false},
        {"CPHASE_DATA satellite 32", 71, byte(0, 32), true},
        {"CPHASE_DATA satellite 33", 71, byte(0, 33), false},
        {"L2_CPHASE_DATA NaN", 72, f32(18, nan), false},
        {"ALM_DATA valid", 73, both(i16(0, 1), i16(6, 1)), true},
        {"ALM_DATA seconds of week 604801", 73, both(both(i16(0, 1), i16(6, 1)), f32(12, 604801)), false},
        {"MSMT_DATA seconds of week 604800", 74, both(i16(0, 1), f64(18, 604800)), true},
        {"MSMT_DATA seconds of week 604800.5", 74, both(i16(0, 1), f64(18, 604800.5)), false},
        {"EPH_DATA seconds of week 604800", 75, f32(42, 604800), true},
        {"EPH_DATA seconds of week 604801", 75, f32(42, 604801), false},
        {"IONO_DATA NaN", 76, f32(28, nan), false},
        {"RTCM_HEADER at its limits", 80, both(both(byte(4, 7), byte(5, 168)), f32(6, 3600)), true},
        {"RTCM_HEADER 169", 80, byte(5, 169), false},
        {"RTCM_HEADER seconds 3600.5", 80, f32(6, 3600.5), false},
        {"RTCM_TYPE1 satellite 1", 81, byte(0, 1), true},
        {"RTCM_TYPE1 satellite 0", 81, none, false},
        {"RTCM_TYPE2 satellite 0", 82, none, false},
        {"kind 22 at -1", 22, both(i16(40, -1), i16(42, -1)), true},
        {"kind 22 at -2", 22, i16(42, -2), false},
        {"BEGIN_DD name of 22 before a zero", 51, [](std::string& b) { b.replace(2, 22, std::string(22, 'n')); }, true},
        {"BEGIN_DD name of 22 running on", 51,
         both([](std::string& b) { b.replace(2, 22, std::string(22, 'n')); }, i32(24, 5)), false},
        {"ATTRIBUTE", 50, [](std::string& b) { b.replace(0, 4, "ABCD"); }, true},
        {"ATTRIBUTE NaN", 50, both([](std::string& b) { b.replace(0, 4, "ABCD"); }, f32(4, nan)), false},
        {"FEATURE_DEFAULTS NaN", 248, f64(52, nan), false},
        {"NUMERIC_SENSOR switch 2", 252, i16(6, 2), false},
        {"NUMERIC_SENSOR text of 20", 252, [](std::string& b) { b.replace(8, 20, std::string(20, 't')); }, true},
        {"NUMERIC_SENSOR text of 21", 252, [](std::string& b) { b.replace(8, 21, std::string(21, 't')); }, false},
    };
    TempDir dir;
    RecordFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<tSSFRecord> record = factory.Make(c.code);
        // Starts from zeros at the kind's own length, so the change in the table is the only
        // content that is not zero.
        std::string block(record->GetLength(), '\0');
        c.change(block);
        // Reading succeeds for the invalid blocks too. Read does not judge the values, so a caller
        // has to ask IsValid for itself.
        ASSERT_EQ(ReadBlock(dir, *record, block, static_cast<std::uint32_t>(block.size())), 0u);
        EXPECT_EQ(record->IsValid(), c.valid);
    }

    // Satellite numbers 0 and 33 make a list invalid.
    for (short bad : {0, 33}) {
        tPRNDataRecord prn;
        const short list[] = {5, bad};
        // SetPRNs accepts the list as it is; the bad number is found only by IsValid. The valid 5
        // in front shows that one bad entry is enough.
        prn.SetPRNs(2, list);
        EXPECT_FALSE(prn.IsValid());
    }
}

TEST(SSFRecords, TimeConversions)
{
    tBeginDDRecord begin;
    // Times count 100-nanosecond steps from 1601, and this number is the start of 1970. A new
    // record therefore stores 0 seconds since 1970.
    EXPECT_EQ(begin.GetTime(), 116444736000000000LL);
    // The record keeps whole seconds. The 9999999 steps on top are just short of one more second
    // and are cut off, not rounded up, so 1234 seconds come back.
    begin.SetTime(116444736000000000LL + 1234 * 10000000LL + 9999999);
    EXPECT_EQ(begin.GetTime(), 116444736000000000LL + 1234 * 10000000LL);

    tTimeTagRecord tag;
    // This number is 6 January 1980, the start of GPS time, from which the weeks are counted.
    EXPECT_EQ(tag.GetTime(), 119604384000000000LL);
    tag.SetTime(119604384000000000LL);
    EXPECT_EQ(ssf::I16(tag.image.data(), 4), 0);
    EXPECT_EQ(ssf::F32(tag.image.data(), 0), 0.0f);
    // Week 0 can be stored and converted but does not pass as valid, so a new time tag is invalid
    // until it gets a time from week 1 on.
    EXPECT_FALSE(tag.IsValid());
    // One week is 604800 seconds, or 6048000000000 steps. Two weeks and 36000000000 steps give
    // week 2 and 3600 seconds.
    tag.SetTime(119604384000000000LL + 2 * 6048000000000LL + 36000000000LL);
    EXPECT_EQ(ssf::I16(tag.image.data(), 4), 2);
    EXPECT_EQ(ssf::F32(tag.image.data(), 0), 3600.0f);

    tSSFHeaderRecord header;
    const std::int64_t start = 119604384000000000LL + 1000 * 6048000000000LL + 5 * 10000000LL;
    header.SetStartTime(start);
    EXPECT_EQ(ssf::I16(header.image.data(), 96), 1000);
    EXPECT_EQ(ssf::F64(header.image.data(), 98), 5.0);
    EXPECT_EQ(header.GetStartTime(), start);
    // An end 100 seconds before the start is raised to the start. The start has to be set first
    // for this to work, since the end is compared with it.
    header.SetEndTime(start - 10000000LL * 100);
    EXPECT_EQ(header.GetEndTime(), start);

    tSurveyStationRecord station;
    // A small v is stored as a capital, a known digit stays, and an unknown letter becomes S, so
    // SetMode never fails on these.
    for (const auto& [given, stored] : {std::pair{'v', 'V'}, std::pair{'7', '7'}, std::pair{'q', 'S'}}) {
        station.SetMode(given);
        EXPECT_EQ(station.image[10], stored);
    }
}

// The setters of the writing interface put each value at its own offset and leave the rest.
TEST(SSFRecords, SettersPlaceTheirFields)
{
    tSSFHeaderRecord header;
    // One call fills two places: the whole value at 134 and its low 16 bits at 94, so 0x12345
    // leaves 0x2345 there.
    header.SetValue134(0x12345);
    EXPECT_EQ(ssf::I32(header.image.data(), 134), 0x12345);
    EXPECT_EQ(ssf::U16(header.image.data(), 94), 0x2345);
    // A negative value goes to 134 only, and the word at 94 keeps what an earlier call put there.
    header.SetValue134(-1);
    EXPECT_EQ(ssf::I32(header.image.data(), 134), -1);
    EXPECT_EQ(ssf::U16(header.image.data(), 94), 0x2345);

    tDDFormatRecord format;
    // The word starts with two bits that neither setter owns, 0x8000 and 2. Adding 1 and 4 gives
    // 0x8007, and clearing 1 again gives 0x8006, so each setter touches its own bit alone.
    ssf::SetU16(format.image.data(), 6, 0x8002);
    format.SetWordAt6Bit1(true);
    format.SetWordAt6Bit4(true);
    EXPECT_EQ(ssf::U16(format.image.data(), 6), 0x8007);
    format.SetWordAt6Bit1(false);
    EXPECT_EQ(ssf::U16(format.image.data(), 6), 0x8006);

    // Codes come from the first four characters of a text; a shorter one leaves zero bytes.
    TempDir dir;
    tStringDataRecord text(CString("ABCDE"), 2.5, CString("abc"));
    EXPECT_EQ(text.GetCode(), CString("ABCD"));
    text.SetValue(-0.75);
    tStringDataRecord back;
    ASSERT_EQ(ReadBlock(dir, back, Written(dir, text), text.GetLength()), 0u);
    EXPECT_EQ(back.GetCode(), CString("ABCD"));
    // The value is stored in 32 bits. -0.75 is exact in that form, so it can be compared for
    // equality.
    EXPECT_EQ(back.GetValue(), -0.75);
    EXPECT_TRUE(back.IsValid());
    // Two characters leave two zero bytes in the code, and a code with a zero byte makes the
    // record invalid.
    back.SetCode(CString("AB"));
    EXPECT_FALSE(back.IsValid());

    tDDDataRecord entry;
    entry.SetCode(CString("TREE"));
    EXPECT_EQ(entry.GetCode(), CString("TREE"));
}

// Receiver kinds built from their fields: kind 22 goes back into the block it was built from
// (reals narrowed to float32), and kind 57's embedded block decides its validity.
TEST(SSFRecords, ReceiverKindsBuiltFromFields)
{
    const double reals[9] = {1.5, -2.25, 3, 4, 5, 6, 7, 8, 0.1};
    const short words[3] = {-1, 7, -300};
    // The single value and the nine reals take 4 bytes each and fill bytes 0 to 39, so the three
    // words follow at 40, 42 and 44. The record is valid with -300 in the third word, so the lower
    // limit of -1 that the table shows for the second does not hold there.
    const tSSFKind22Record kind22(9.5, reals, words);
    EXPECT_EQ(ssf::F32(kind22.image.data(), 0), 9.5f);
    double realsBack[9];
    short wordsBack[3];
    kind22.ToBlock(realsBack, wordsBack);
    // The expected value goes through float as well, because 0.1 has no exact 32-bit form and
    // would not come back as the same double.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(realsBack[i], static_cast<double>(static_cast<float>(reals[i])));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wordsBack[i], words[i]);
    EXPECT_TRUE(kind22.IsValid());

    tSSFKind57Record kind57;
    // The embedded block begins at byte 4, so its five fields lie at 4, 8, 12, 16 and 20. 0.125 is
    // exact in 32 bits, which allows the comparison for equality.
    kind57.SetEmbedded(0.25f, -1.5f, 12.0f, 0.125, -2);
    EXPECT_EQ(ssf::F32(kind57.image.data(), 4), 0.25f);
    EXPECT_EQ(ssf::F32(kind57.image.data(), 16), 0.125f);
    EXPECT_EQ(ssf::I16(kind57.image.data(), 20), -2);
    // Offsets in the embedded record count from its own start, so its byte 8 is byte 12 of the
    // outer record, where 12.0 was put.
    const tLLAPosDeltaFRecord embedded = kind57.Embedded();
    EXPECT_EQ(ssf::F32(embedded.image.data(), 8), 12.0f);
    EXPECT_TRUE(kind57.IsValid());
    // A negative fourth value is out of the embedded kind's range, and so the outer record is invalid.
    kind57.SetEmbedded(0.25f, -1.5f, 12.0f, -0.5, 0);
    EXPECT_FALSE(kind57.IsValid());
}

}  // namespace
