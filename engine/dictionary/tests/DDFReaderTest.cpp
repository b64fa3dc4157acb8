// Reading data dictionary files built byte by byte from the record layouts.
#include "engine/db/ReadDDFFile.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/dictionary/tDDFRecordReader.h"
#include "testing/DDFBytes.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace suite_testing;

// CRC-16 of python3-crcmod's predefined "crc-16" over a file's bytes.
long CrcmodChecksum(const TempDir& dir, const std::string& bytes)
{
    // The bytes go through a file because they contain zeros and other values that a command line
    // cannot carry.
    const std::string path = dir.write("crc-input.bin", bytes);
    // The expected checksum comes from a separate implementation, so an error in DDFChecksum
    // cannot confirm itself. The tests that use it need python3 at this path with crcmod
    // installed.
    const std::string command = "/usr/bin/python3 -c \"import sys, crcmod.predefined; "
                                "print(crcmod.predefined.mkCrcFun('crc-16')(open(sys.argv[1], 'rb').read()))\" " +
                                path;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    char out[64] = {};
    const bool got = std::fgets(out, sizeof out, p) != nullptr;
    ::pclose(p);
    // If the script fails it prints nothing to the pipe, and the result is -1, which no 16-bit
    // checksum can equal.
    return got ? std::strtol(out, nullptr, 10) : -1;
}

// An entry block as the reader holds it: a tag whose first byte is zero reads as four spaces.
std::string AsRead(std::string entry)
{
    // Mirrors tDDDataRecord::Read. Four bytes replace four, so the block keeps its length; it must
    // reach at least to byte 89.
    if (entry[86] == '\0') entry.replace(86, 4, "    ");
    return entry;
}

// A dictionary with point, line and area features, every attribute kind, menu options with a
// default, a flagged record, a reserved entry and records of kinds the reader does not act on.
struct SampleFile {
    SampleFile()
    {
        // The third argument decides what an entry becomes, as the expectations below show: 0x21,
        // 0x22 and 0x24 give a point, line and area feature, 0x40 an attribute and 0x80 a menu
        // option.
        const std::string tree = EntryBlock("0001", "Tree", 0x21, "Trees and shrubs");
        const std::string height = EntryBlock("0002", "Height", 0x40, "Height in metres");
        // The maximum comes before the minimum: 50, 0, then the default, the decimals and the flag
        // 0x02, which is expected to read as Required.
        const std::string heightFormat = NumericFormat(50, 0, 1e308, 2, 0x02);
        const std::string species = EntryBlock("0003", "Species", 0x40);
        // Format kind 3 is a menu. Its word counts options from 1, so 2 selects Pine, at index 1.
        const std::string speciesFormat = FormatBlock(3, 0x08, Le16(2));
        const std::string oak = EntryBlock("0004", "Oak", 0x80, "", "O", "Q");
        const std::string pine = EntryBlock("0005", "Pine", 0x80, "", "P");
        const std::string note = EntryBlock("0006", "Note", 0x40);
        // 0x0A is 0x08 and 0x02 together; each alone gives a rule, but both at once are expected
        // to give none.
        const std::string noteFormat = FormatBlock(2, 0x0A, Le16(40));
        const std::string photo = EntryBlock("0007", "Photo", 0x40);
        // The same format kind as Note, but 0x20 turns the text into a file name.
        const std::string photoFormat = FormatBlock(2, 0x20, Le16(100));
        // The dot is there to be replaced: the feature is expected as Fence_Old.
        const std::string fence = EntryBlock("0008", "Fence.Old", 0x22);
        const std::string when = EntryBlock("0009", "When", 0x40);
        const std::string whenFormat = FormatBlock(4, 0, Le16(0x01));
        const std::string day = EntryBlock("000A", "Day", 0x40);
        // The two words are separate settings: 0 for dateAutomatic and 1 for dateOrder.
        const std::string dayFormat = FormatBlock(5, 0, Le16(0) + Le16(1));
        // No format record follows this attribute, and it is expected to remain a caption.
        const std::string label = EntryBlock("000B", "Label", 0x40, "Just a caption");
        // A feature without attributes, so its block must stay out of the checksum.
        const std::string field = EntryBlock("000C", "Field", 0x24);
        // This entry must leave no trace: Tree is expected with four attributes, and the block is
        // missing from checksummed.
        const std::string reserved = EntryBlock("ZAAA", "Hidden", 0x40);

        // The order carries the structure: an attribute belongs to the feature before it, a format
        // to the attribute before it, and menu options follow their menu's format.
        file.Record(51, BeginDDBlock("Roads 2024", "County survey", 1000000000, 7))
            .Record(52, tree)
            .Record(52, height)
            .Record(54, heightFormat)
            .Record(52, species)
            .Record(54, speciesFormat)
            .Record(52, oak)
            .Record(52, pine)
            .Record(52, note)
            .Record(54, noteFormat)
            .Record(52, photo)
            .Record(54, photoFormat)
            .Record(52, reserved)
            .Record(42, Le16(3) + Le16(17), true)   // flagged, not a dictionary kind: passed over
            .Record(64, "\x01\x02\x03")              // a kind without a class
            .Record(52, fence)
            .Record(52, when)
            .Record(54, whenFormat)
            .Record(52, day)
            .Record(54, dayFormat)
            .Record(52, label)
            .Record(52, EntryBlock("000D", "Ignored", 0x40), true)   // flagged dictionary kind: read, ignored
            .Record(52, field)
            .Record(53, std::string(2, '\0'));
        // The checksum covers, in file order: a feature's block when its first attribute comes,
        // the attribute blocks, the menu option blocks and the format blocks.
        checksummed = AsRead(tree) + AsRead(height) + heightFormat + AsRead(species) + speciesFormat + AsRead(oak) +
                      AsRead(pine) + AsRead(note) + noteFormat + AsRead(photo) + photoFormat + AsRead(fence) +
                      AsRead(when) + whenFormat + AsRead(day) + dayFormat + AsRead(label);
    }
    DDFBytes file;
    std::string checksummed;
};

TEST(DDFReader, ReadsTheDictionaryItsTimeAndItsChecksum)
{
    TempDir dir;
    SampleFile sample;
    const std::string path = dir.write("sample.ddf", sample.file.bytes);
    CDataDictionary d;
    d.Reset();
    // Starting at -1 shows whether the reader sets the checksum at all.
    int checksum = -1;
    tDDFRecordReader reader(path.c_str(), &d, &checksum, 1);
    ASSERT_EQ(reader.ReadFile(), 0u);

    EXPECT_EQ(d.name.str(), "Roads 2024");
    EXPECT_EQ(d.secondText.str(), "County survey");
    EXPECT_EQ(d.numberText.str(), "7");
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    const unsigned long long t = (static_cast<unsigned long long>(d.timeStamp.dwHighDateTime) << 32) |
                                 d.timeStamp.dwLowDateTime;
    EXPECT_EQ(t, 1000000000ull * 10000000ull + 116444736000000000ull);

    // An ASSERT, because the lines below dereference the features; a wrong count has to end the
    // test here.
    ASSERT_EQ(d.FeatureCount(), 3);
    const CDataFeature& tree = *d.GetFeature(0);
    EXPECT_EQ(tree.name.str(), "Tree");
    EXPECT_EQ(tree.longText.str(), "Trees and shrubs");
    EXPECT_EQ(tree.code.str(), "0001");
    EXPECT_EQ(tree.geometry, CDataFeature::Point);
    ASSERT_EQ(tree.AttributeCount(), 4);

    const CFeatureAttribute& height = *tree.GetAttribute(0);
    EXPECT_EQ(height.kind, CFeatureAttribute::Numeric);
    EXPECT_EQ(height.maximum, 50);
    EXPECT_EQ(height.minimum, 0);
    // 1e308 lies far beyond the range of a float, so this holds only if the default stays a double
    // all the way.
    EXPECT_EQ(height.defaultValue, 1e308);
    EXPECT_EQ(height.decimals, 2);
    EXPECT_EQ(height.entryRule, CFeatureAttribute::Required);
    EXPECT_EQ(height.longText.str(), "Height in metres");

    const CFeatureAttribute& species = *tree.GetAttribute(1);
    EXPECT_EQ(species.kind, CFeatureAttribute::Menu);
    EXPECT_EQ(species.entryRule, CFeatureAttribute::NotPermitted);
    // The stored 2 becomes index 1, which is Pine.
    EXPECT_EQ(species.defaultOption, 1);
    ASSERT_EQ(species.MenuOptionCount(), 2);
    EXPECT_EQ(species.GetMenuOption(0)->name.str(), "Oak");
    EXPECT_EQ(species.GetMenuOption(0)->firstShortText.str(), "O");
    EXPECT_EQ(species.GetMenuOption(0)->secondShortText.str(), "Q");
    EXPECT_EQ(species.GetMenuOption(1)->firstShortText.str(), "P");

    EXPECT_EQ(tree.GetAttribute(2)->kind, CFeatureAttribute::Text);
    EXPECT_EQ(tree.GetAttribute(2)->textLength, 40);
    EXPECT_EQ(tree.GetAttribute(2)->entryRule, CFeatureAttribute::NoRule);   // 0x08 and 0x02 together
    EXPECT_EQ(tree.GetAttribute(3)->kind, CFeatureAttribute::FileName);

    const CDataFeature& fence = *d.GetFeature(1);
    EXPECT_EQ(fence.name.str(), "Fence_Old");   // a valid database name
    EXPECT_EQ(fence.geometry, CDataFeature::Line);
    // When, Day and Label; the flagged entry named Ignored must not make a fourth.
    ASSERT_EQ(fence.AttributeCount(), 3);
    EXPECT_EQ(fence.GetAttribute(0)->kind, CFeatureAttribute::Time);
    EXPECT_EQ(fence.GetAttribute(0)->timeAutomatic, 1);
    EXPECT_EQ(fence.GetAttribute(0)->time12Hour, 1);
    EXPECT_EQ(fence.GetAttribute(1)->kind, CFeatureAttribute::Date);
    EXPECT_EQ(fence.GetAttribute(1)->dateAutomatic, 0);
    EXPECT_EQ(fence.GetAttribute(1)->dateOrder, 1);
    EXPECT_EQ(fence.GetAttribute(2)->kind, CFeatureAttribute::Caption);
    EXPECT_EQ(d.GetFeature(2)->geometry, CDataFeature::Area);
    EXPECT_EQ(d.GetFeature(2)->AttributeCount(), 0);

    // Besides Field and Hidden, the begin and end blocks, the flagged records and the record
    // without a class are left out of the expected bytes.
    EXPECT_EQ(checksum, CrcmodChecksum(dir, sample.checksummed));
    // 0xBB3D is the well-known check value of this CRC for the digits 1 to 9. Testing it on both
    // sides shows that the script and DDFChecksum compute the same variant.
    EXPECT_EQ(CrcmodChecksum(dir, "123456789"), 0xBB3D);
    EXPECT_EQ(DDFChecksum(0, reinterpret_cast<const BYTE*>("123456789"), 9), 0xBB3D);
    EXPECT_EQ(DDFChecksum(0, reinterpret_cast<const BYTE*>("abc"), 3), 0x9738);

    // The entry count of the import: features plus menu options.
    EXPECT_EQ(ReadDDFFile(path.c_str(), &d, &checksum, 1), 1);
    // The dictionary still holds the first reading of 3 features and 2 options, and the import
    // adds the same again, hence 6 and 4.
    EXPECT_EQ(d.EntryCount(), 6 + 4);
}

TEST(DDFReader, AFeatureEntersTheChecksumOnlyWithItsFirstAttribute)
{
    TempDir dir;
    const std::string begin = BeginDDBlock("D", "", 0, 0);
    const std::string feature = EntryBlock("0001", "Wall", 0x21);
    // The tag is given here, so the block reads back unchanged and enters the expected bytes
    // without AsRead.
    const std::string attribute = EntryBlock("0002", "Height", 0x40, "", "", "", "TAG1");
    struct Case {
        DDFBytes file;
        std::string blocks;
    } cases[] = {
        {DDFBytes().Record(51, begin).Record(52, feature), ""},
        {DDFBytes().Record(51, begin).Record(52, feature).Record(52, attribute), AsRead(feature) + attribute},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("f.ddf", c.file.bytes);
        CDataDictionary d;
        int checksum = -1;
        ASSERT_EQ(tDDFRecordReader(path.c_str(), &d, &checksum, 1).ReadFile(), 0u);
        // With no blocks the checksum must be 0 and not the -1 it started from.
        EXPECT_EQ(checksum, c.blocks.empty() ? 0 : CrcmodChecksum(dir, c.blocks));
    }
}

// Files that must not read as dictionaries, each with its code; the import then keeps the
// project's dictionary as it was.
TEST(DDFReader, DamagedAndForeignFilesGiveTheirCodes)
{
    TempDir dir;
    const std::string begin = BeginDDBlock("Roads", "", 0, 0);
    const std::string feature = EntryBlock("0001", "Wall", 0x21);
    // The base for the truncated cases. Cutting 30 bytes ends inside the last record, whose entry
    // block alone is 94 bytes, and keeping 40 ends inside the 78-byte first block.
    const std::string good = DDFBytes().Record(51, begin).Record(52, feature).bytes;
    struct Case {
        const char* what;
        std::string bytes;
        // The values are those of the kSSF result codes in tSSFRecord.h, for example 0x81060006
        // for kSSFFormatError and 0x81060001 for kSSFNotADictionary. Spelled out, they also pin
        // the numbers themselves.
        std::uint32_t code;
    } cases[] = {
        {"empty", "", 0x81060006u},
        {"one byte", "\x33", 0x81060006u},
        {"truncated inside a record", good.substr(0, good.size() - 30), 0x81060006u},
        {"truncated inside the first record", good.substr(0, 40), 0x81060006u},
        {"garbage", std::string("\x07\x00\xff\xfe\x01\x02\x03", 7), 0x81060191u},
        {"bad trailer", DDFBytes().Record(51, begin).Record(52, feature, false, 0).bytes, 0x81060006u},
        {"record shorter than its kind", DDFBytes().Record(51, begin).Record(52, feature.substr(0, 50)).bytes,
         0x81060006u},
        {"a result file", DDFBytes().Record(51, begin).Record(255, std::string(168, '\0')).bytes, 0x81060001u},
        // Fault: a file whose first record is not a dictionary header read as an empty dictionary.
        {"first record not a dictionary header", DDFBytes().Record(52, feature).Record(51, begin).bytes, 0x81060001u},
        // Fault: a record too long reached the handler unread; a BEGIN_DD then blanked the name.
        {"record too long", DDFBytes().Record(51, begin).Record(51, std::string(300, 'x')).bytes, 0x81060195u},
        // Fault: so did a satellite list too long.
        {"satellite list too long", DDFBytes().Record(51, begin).Record(42, std::string(26, '\x01')).Record(52, feature).bytes,
         0x81060194u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("bad.ddf", c.bytes);
        // A fresh dictionary for each case, so that a name left by one file cannot pass for the
        // result of the next.
        CDataDictionary d;
        int checksum = -1;
        EXPECT_EQ(tDDFRecordReader(path.c_str(), &d, &checksum, 1).ReadFile(), c.code);
        // Nothing after the failing record was taken, and no blank name replaced the read one.
        EXPECT_TRUE(d.name.IsEmpty() || d.name == "Roads");
        // The import reports failure as 0 and success as 1, without the detailed code.
        EXPECT_EQ(ReadDDFFile(path.c_str(), &d, &checksum, 1), 0);
    }
    CDataDictionary d;
    int checksum = 0;
    // A file that cannot be opened gives the same code as a foreign file, while an empty one
    // counts as a format error.
    EXPECT_EQ(tDDFRecordReader(dir.file("missing.ddf").c_str(), &d, &checksum, 1).ReadFile(), 0x81060001u);
}

TEST(DDFReader, FramingRules)
{
    TempDir dir;
    const std::string begin = BeginDDBlock("Roads", "", 0, 0);
    const std::string feature = EntryBlock("0001", "Wall", 0x21);
    struct Case {
        const char* what;
        // The longer block has 81 bytes where the record takes 78, so the entry after it is found
        // only if the three extra bytes are passed over. In the last case the file ends after a
        // type word and a length word of 1.
        std::string bytes;
        std::uint32_t code;
        int features;
    } cases[] = {
        {"the first trailer is not checked", DDFBytes().Record(51, begin, false, 0).bytes, 0, 0},
        {"a longer block is skipped by the framing", DDFBytes().Record(51, begin + "xyz").Record(52, feature).bytes, 0, 1},
        {"a flagged record of another kind after the first is skipped unread",
         DDFBytes().Record(51, begin).Record(75, std::string(3, '\xff'), true).Record(52, feature).bytes, 0, 1},
        {"a flagged entry is read and ignored", DDFBytes().Record(51, begin).Record(52, feature, true).bytes, 0, 0},
        {"a record to be skipped that is too long", DDFBytes().Record(51, begin).Record(75, std::string(360, 'x'), true).bytes,
         0x81060006u, 0},
        {"a length word below 2", DDFBytes().Record(51, begin).bytes + Le16(52) + Le16(1), 0x81060006u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("f.ddf", c.bytes);
        CDataDictionary d;
        int checksum = 0;
        EXPECT_EQ(tDDFRecordReader(path.c_str(), &d, &checksum, 1).ReadFile(), c.code);
        // Checked for failing files as well: a damaged record must not leave a feature behind.
        EXPECT_EQ(d.FeatureCount(), c.features);
    }
}

TEST(DDFReader, GetNameReadsTheFirstRecordOnly)
{
    TempDir dir;
    SampleFile sample;
    int checksum = -1;
    // The dictionary pointer is null, so GetName must manage without one. The sample has many more
    // records, which makes the count of 1 below meaningful.
    tDDFRecordReader reader(dir.write("s.ddf", sample.file.bytes).c_str(), nullptr, &checksum, 1);
    EXPECT_EQ(reader.GetName().str(), "Roads 2024");
    EXPECT_EQ(reader.RecordCount(), 1);
    EXPECT_EQ(checksum, 0);
    // An empty file has no first record, and the name must then be empty.
    tDDFRecordReader empty(dir.write("e.ddf", "").c_str(), nullptr, &checksum, 1);
    EXPECT_EQ(empty.GetName().str(), "");
}

TEST(DDFReader, MenuFormatWithoutOptionsStaysACaption)
{
    TempDir dir;
    const std::string begin = BeginDDBlock("D", "", 0, 0);
    DDFBytes base;
    base.Record(51, begin).Record(52, EntryBlock("0001", "Wall", 0x21)).Record(52, EntryBlock("0002", "Kind", 0x40));
    base.Record(54, FormatBlock(3, 0, Le16(0)));
    // Copied from base, so that the two files differ in the one option record alone.
    DDFBytes withOption = base;
    withOption.Record(52, EntryBlock("0003", "Brick", 0x80));
    // The expected kinds are plain numbers: 5 for the caption that remains without options, 2 for
    // a menu.
    for (const auto& [file, kind, options] : {std::tuple{base, 5, 0}, std::tuple{withOption, 2, 1}}) {
        CDataDictionary d;
        int checksum = 0;
        ASSERT_EQ(tDDFRecordReader(dir.write("m.ddf", file.bytes).c_str(), &d, &checksum, 1).ReadFile(), 0u);
        const CFeatureAttribute& a = *d.GetFeature(0)->GetAttribute(0);
        EXPECT_EQ(a.kind, kind);
        EXPECT_EQ(a.MenuOptionCount(), options);
        // The format's default word is 0, which selects no option and gives -1 even when an option
        // exists.
        EXPECT_EQ(a.defaultOption, -1);
    }
}

}  // namespace
