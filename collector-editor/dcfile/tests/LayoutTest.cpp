// Line layout, versions, record codes, the catalogue and the number texts of DC files.
#include "collector-editor/dcfile/DCCatalogue.h"
#include "collector-editor/dcfile/tDCRecord.h"

#include <gtest/gtest.h>

namespace dclayout_test {

using hobrin::tCharString;

// The text tested here is a header line without its first four characters, and the result is a
// version kind from 0 to 22, or -1 for a header that is not known.
TEST(DCLayout, VersionOfHeaderText)
{
    // Spelling matters: OV10.70 is kind 0 but OV10.7 is unknown, while OV7.70 and OV07.70 are both
    // kind 2. A bare SDR33 still gets kind 11, whereas SDR2 needs a revision that is listed, so
    // SDR2 alone and V01-06 give -1.
    const struct {
        const char* text;
        int kind;
    } cases[] = {
        {"OV10.70", 0},        {"OV10.00", 1},        {"OV7.70", 2},         {"OV07.70", 2},
        {"OV7.50", 3},         {"OV6.00", 6},         {"OV2.00", 10},        {"OV1.00", 12},
        {"OV10.7", -1},        {"OV", -1},            {"SDR33 V04-03", 12},  {"SDR33 V04-05", 11},
        {"SDR33", 11},         {"SDR3G V01", 13},     {"SDR1J", 14},         {"SDR5 V1", 16},
        {"SDRP", 17},          {"SDR2 V01-05", 18},   {"SDR2 V01-03", 19},   {"SDR2 V01-04", 19},
        {"SDR2 V01-01", 20},   {"SDR2 V01-02", 20},   {"SDR2 V01-08", 21},   {"SDR2 V01-09", 21},
        {"SDR2 V01-07", 22},   {"SDR2 V01-06", -1},   {"SDR2", -1},          {"GARBAGE", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hobrin::VersionOfHeaderText(c.text), c.kind) << c.text;
    // The whole-line form skips the record code and derivation code, and spaces after the version
    // do no harm.
    EXPECT_EQ(hobrin::VersionOfHeaderLine("00NMSDR33 V04-03   "), 12);
    // A line too short to hold the four leading characters must give -1, not a read past its end.
    EXPECT_EQ(hobrin::VersionOfHeaderLine("00"), -1);
}

TEST(DCLayout, FamiliesWidthsAndStorage)
{
    // Indexed by version kind: 0 to 10 share family 0, 11 and 12 are family 1, and 18 to 22 are
    // family 7.
    const int families[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7};
    for (int k = 0; k < 23; ++k)
        EXPECT_EQ(hobrin::FamilyOfVersion(k), families[k]) << k;
    // Width is the field's columns in the line, storage the size of its value in memory. They vary
    // separately: type 2047 takes 16 columns in family 0 and 10 in family 2, yet stores 8 in both.
    // A type with no field form gives 0 for both.
    const struct {
        int type, family, width, storage;
    } cases[] = {
        {2003, 0, 2, 4},   {2005, 2, 4, 4},   {2007, 0, 20, 4},  {2008, 0, 6, 4},   {2011, 0, 3, 4},
        {2015, 0, 2, 4},   {2009, 0, 2, 4},   {2018, 0, 2, 2},   {2019, 0, 1, 1},   {2020, 0, 2, 2},
        {2021, 0, 3, 2},   {2022, 0, 16, 16}, {2022, 2, 8, 8},   {2024, 0, 30, 30}, {2030, 0, 42, 42},
        {2035, 0, 100, 100}, {2038, 0, 5, 5}, {2047, 0, 16, 8},  {2047, 1, 16, 8},  {2047, 2, 10, 8},
        {2047, 7, 10, 8},  {2045, 7, 16, 8},  {2046, 5, 16, 8},  {2049, 3, 10, 8},  {2050, 2, 17, 8},
        {2016, 0, 0, 0},   {2039, 0, 0, 0},   {1999, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hobrin::DCFieldWidth(c.type, c.family), c.width) << c.type << "/" << c.family;
        EXPECT_EQ(hobrin::DCFieldStorage(c.type, c.family), c.storage) << c.type << "/" << c.family;
    }
}

TEST(DCLayout, RecordCodes)
{
    hobrin::tDCRecordCode code;
    // The first character counts tens and the second is added to it, with A standing for 10: 9 *
    // 10 + 10 = 100.
    EXPECT_TRUE(code.FromText("9A"));
    EXPECT_EQ(code.Number(), 100);
    EXPECT_TRUE(code.FromNumber(100));
    // Two texts can name one number. Writing 100 gives A0, so a code read as 9A does not come back
    // as it was spelled.
    EXPECT_EQ(code.Text(), "A0");
    for (const char* bad : {"a1", " 1", "1", "", "1-"})
        EXPECT_FALSE(code.FromText(bad)) << bad;
    const struct {
        int n;
        const char* text;
    } cases[] = {{0, "00"}, {13, "13"}, {99, "99"}, {110, "B0"}, {130, "D0"}, {144, "E4"}};
    // One code object serves all rows, so each call must replace the previous value completely.
    // For 144, 14 tens become E and the rest is 4.
    for (const auto& c : cases) {
        EXPECT_TRUE(code.FromNumber(c.n));
        EXPECT_EQ(code.Text(), c.text);
        EXPECT_TRUE(code.FromText(c.text));
        EXPECT_EQ(code.Number(), c.n);
    }
}

TEST(DCLayout, NumberTexts)
{
    const struct {
        double v;
        const char* text;
    } reals[] = {
        {1234.5, "1234.500000000000000"}, {0, "0.000000000000000"}, {-2, "-2.000000000000000"},
        {0.001234, "0.001234000000000"},  {hobrin::kDCNull, ""},
    };
    // Without a field width a real gets 15 decimals, and the null value gives an empty text.
    for (const auto& c : reals)
        EXPECT_EQ(hobrin::DCRealText(c.v), c.text) << c.v;
    // In a field, the last decimal the width holds is rounded: 114 30 15 (114.50416666...) reads
    // back as 114 30 15, not as 114 30 14.998.
    const struct {
        double v;
        int width;
        const char* text;
    } fitted[] = {
        {114.0 + 30.0 / 60 + 15.0 / 3600, 10, "114.504167"}, {1234.5, 16, "1234.50000000000"},
        {-0.0000004, 10, "-0.0000004"}, {-0.00000000004, 10, "0.00000000"},  {99.99999999, 6, "100.00"}, {-12.3456789, 8, "-12.3457"},
        {123456789012.0, 8, "12345678"},  {hobrin::kDCNull, 10, "          "},
    };
    // The width includes sign and point, so 1234.5 in 16 columns has 11 decimals. Rounding can add
    // a digit: 99.99999999 in 6 columns becomes 100.00, one decimal fewer. A negative value that
    // rounds to zero loses its sign. A whole part wider than the field keeps only its leading
    // digits, and null fills the field with spaces.
    for (const auto& c : fitted)
        EXPECT_EQ(hobrin::DCRealFit(c.v, c.width), c.text) << c.v;
    const struct {
        const char* text;
        bool ok;
        double v;
    } reads[] = {
        {"1234.50000000000", true, 1234.5}, {"  -2.5  ", true, -2.5}, {"1,234.5", true, 1234.5},
        {"12x", false, 0},                  {"x", false, 0},          {"1e200", false, 0},
        {"1\xff", false, 0},                {"", true, hobrin::kDCNull},
    };
    for (const auto& c : reads) {
        double v = 0;
        EXPECT_EQ(hobrin::DCReadReal(c.text, v), c.ok) << c.text;
        // The value is compared only after a successful read; the 0 in the failing rows is a
        // filler.
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text;
        }
    }
    std::int32_t i = 0;
    EXPECT_TRUE(hobrin::DCReadInteger(" 42 ", i));
    EXPECT_EQ(i, 42);
    EXPECT_FALSE(hobrin::DCReadInteger("4 2", i));
    // Empty text is an error for an integer, although the real reader above accepts it as null.
    EXPECT_FALSE(hobrin::DCReadInteger("", i));
    // Above 2147483647, the largest 32-bit value, the read fails instead of wrapping.
    EXPECT_FALSE(hobrin::DCReadInteger("99999999999", i));
}

// The record codes each version kind has.
TEST(DCCatalogue, RecordCountsPerKind)
{
    const int counts[] = {98, 96, 93, 93, 82, 43, 22, 22, 22, 16, 15, 35, 36, 15, 16, 15, 13, 9, 35, 15, 14, 14, 14};
    for (int k = 0; k < 23; ++k)
        EXPECT_EQ(static_cast<int>(hobrin::RecordNumbersOfKind(k).size()), counts[k]) << k;
    const std::vector<int> kind17 = {0, 1, 2, 3, 5, 7, 9, 10, 13};
    // The comparison covers order too: a record's place in this list is its index in the
    // definition set, as with record 13 at index 8 of kind 17.
    EXPECT_EQ(hobrin::RecordNumbersOfKind(17), kind17);
    for (int n : {16, 17, 18, 19, 20, 21, 76, 98, 99})
        for (int k = 0; k < 23; ++k)
            EXPECT_FALSE(hobrin::KindHasRecord(k, n)) << k << "/" << n;
}

// Every definition's field count and line width agree with the catalogue, and no line is longer
// than a line buffer holds.
TEST(DCCatalogue, DefinitionsAndLineWidths)
{
    int longest = 0;
    for (int k = 0; k < 23; ++k) {
        hobrin::tDCRecordDefinitionSet set(k);
        for (int i = 0; i < set.Count(); ++i) {
            const hobrin::tDCRecordDefinition& d = set.DefinitionAt(i);
            // The record code and the derivation code are fields 0 and 1 of a definition, hence
            // the minimum of two.
            EXPECT_GE(d.FieldCount(), 2);
            EXPECT_LE(d.FieldCount(), 18);
            for (int f = 0; f < d.FieldCount(); ++f)
                EXPECT_GT(d.FieldWidth(f), 0) << k << "/" << d.RecordNumber() << "/" << f;
            longest = std::max(longest, d.LineWidth());
        }
    }
    // The reader splits lines after 255 characters, so a longer definition could not be read back
    // as one record. The exact value makes any change of the longest line show up here.
    EXPECT_EQ(longest, 254);
    hobrin::tDCRecordDefinitionSet k13(13), k11(11), k0(0);
    // Record 2 is narrower in kind 13 because its family gives number fields fewer columns.
    EXPECT_EQ(k13.DefinitionAt(k13.IndexOfRecordNumber(2)).LineWidth(), 64);
    EXPECT_EQ(k11.DefinitionAt(k11.IndexOfRecordNumber(2)).LineWidth(), 100);
    EXPECT_EQ(k0.DefinitionAt(k0.IndexOfRecordNumber(137)).LineWidth(), 254);
    EXPECT_EQ(k0.DefinitionAt(k0.IndexOfRecordNumber(130)).FieldCount(), 18);
    EXPECT_EQ(k13.DefinitionAt(k13.IndexOfRecordNumber(5)).FieldCount(), 8);
    // Record 12's two small integers change order between kinds.
    const hobrin::tDCRecordDefinition& r12k11 = k11.DefinitionAt(k11.IndexOfRecordNumber(12));
    const hobrin::tDCRecordDefinition& r12k13 = k13.DefinitionAt(k13.IndexOfRecordNumber(12));
    // Field 3 of record 12 therefore has a different type in each kind, and a fixed field index
    // does not carry over between kinds.
    EXPECT_EQ(r12k11.FieldType(3), 2012);
    EXPECT_EQ(r12k13.FieldType(3), 2011);
}

TEST(DCCatalogue, EnumeratedValues)
{
    // The second argument is the version kind, and the same enum can offer fewer values in another
    // kind: enum 0 has four in kind 1 but one in kind 13.
    EXPECT_EQ(hobrin::EnumValues(0, 1).size(), 4u);
    EXPECT_EQ(hobrin::EnumValues(0, 5).size(), 3u);
    EXPECT_EQ(hobrin::EnumValues(0, 13).size(), 1u);
    EXPECT_EQ(hobrin::EnumValues(0, 20).size(), 2u);
    // The first entry matters because a new record takes it as its default. Values are characters,
    // so this is '2' and not the number 2.
    EXPECT_EQ(hobrin::EnumValues(1, 0).front().value, '2');
    EXPECT_EQ(hobrin::EnumValues(24, 0).size(), 4u);
    EXPECT_EQ(hobrin::EnumValues(24, 1).size(), 3u);
    const auto e39 = hobrin::EnumValues(39, 3);
    // This stops the test on a wrong size, since the element accesses below need a filled list.
    ASSERT_EQ(e39.size(), 40u);
    EXPECT_EQ(e39.back().value, 'X');
    EXPECT_EQ(e39.back().textId, 298);
    EXPECT_EQ(e39[11].value, '<');
    const auto d22 = hobrin::DerivationValues(22);
    ASSERT_EQ(d22.size(), 1u);
    // The unpacked code has no terminating zero, so the strings below are built with an explicit
    // length of 2.
    char two[2];
    hobrin::UnpackCode2(d22[0].value, two);
    EXPECT_EQ(tCharString(two, 2), "LB");
    const auto d5 = hobrin::DerivationValues(5);
    EXPECT_EQ(d5.size(), 3u);
    const auto d0 = hobrin::DerivationValues(0);
    ASSERT_EQ(d0.size(), 2u);
    EXPECT_EQ(d0[0].textId, 2533);
    hobrin::UnpackCode2(d0[1].value, two);
    // The blank code is two spaces, not an empty text.
    EXPECT_EQ(tCharString(two, 2), "  ");
    EXPECT_EQ(d0[1].textId, 2592) << "the blank code's description";
    // Every record's list ends in the blank code with its description, but for 05, 22 and 23.
    for (int record : {4, 8, 9, 12, 25, 43, 48, 144}) {
        const auto d = hobrin::DerivationValues(record);
        ASSERT_FALSE(d.empty()) << record;
        EXPECT_EQ(d.back().textId, 2592) << record;
    }
    EXPECT_EQ(d5.back().textId, 2550);
    EXPECT_EQ(hobrin::DerivationCodeTable().size(), 103u);
    EXPECT_EQ(hobrin::DerivationCodeTextId("ED"), 2516);
    // An unknown code gives text id 0 rather than an error.
    EXPECT_EQ(hobrin::DerivationCodeTextId("ZZ"), 0);
    // Enum 44 three times in a row: three fields with one list.
    hobrin::tDCRecordDefinitionSet k4(4);
    const hobrin::tDCRecordDefinition& a4 = k4.DefinitionAt(k4.IndexOfRecordNumber(104));
    for (int f = 8; f <= 10; ++f)
        EXPECT_EQ(a4.FieldCodeList(f)->Count(), 15);
}

}  // namespace dclayout_test
