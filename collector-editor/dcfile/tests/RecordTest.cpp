// Record definitions: new record defaults, reading a line into a record and writing it back, the
// field forms of every type, and the definition set's lookups.
#include "collector-editor/dcfile/tDCRecord.h"
#include "collector-editor/dcfile/tVersionCatalogue.h"

#include <gtest/gtest.h>

namespace dcrecord_test {

using hobrin::tCharString;
using hobrin::tDCRecord;
using hobrin::tDCRecordDefinition;
using hobrin::tDCRecordDefinitionSet;

const tDCRecordDefinition& Def(const tDCRecordDefinitionSet& set, int n)
{
    EXPECT_TRUE(set.HasRecordNumber(n)) << n;
    return set.DefinitionAt(set.IndexOfRecordNumber(n));
}

std::unique_ptr<tDCRecord> Parse(const tDCRecordDefinition& d, const tCharString& line)
{
    std::unique_ptr<tDCRecord> r;
    const hobrin::tDCFileStatus s = d.ParseLine(line, r);
    EXPECT_FALSE(s.Failed()) << line << ": " << s.Detail();
    return r;
}

TEST(DCRecord, FieldTextForms)
{
    hobrin::tDCRecordDefinitionSet k13(13), k0(0), k12(12);
    // Kind 13, record 14: two 4-character point numbers (2005), right-justified.
    {
        auto r = Def(k13, 14).NewRecord();
        r->SetInteger(2, 12);
        r->SetState(2, 0);
        r->SetInteger(3, 12345);
        r->SetState(3, 0);
        EXPECT_EQ(Def(k13, 14).FormatLine(*r).substr(4, 8), "  121234");
    }
    // Kind 0, record C6: 2003 left-justified, 2004 cut, 2013 negative.
    {
        const tDCRecordDefinition& c6 = Def(k0, 126);
        auto r = c6.NewRecord();
        const struct {
            int field;
            std::int32_t value;
            const char* text;
        } ints[] = {{2, 7, "7 "}, {8, 123456, "1234"}, {11, -1, "-1  "}};
        for (const auto& c : ints) {
            r->SetInteger(c.field, c.value);
            r->SetState(c.field, 0);
            EXPECT_EQ(c6.FormatLine(*r).substr(static_cast<std::size_t>(c6.FieldColumn(c.field)),
                                               static_cast<std::size_t>(c6.FieldWidth(c.field))),
                      c.text);
        }
    }
    // Numbered choices (2020: 05; 2021: 005 and 045) and a type 2015 field of record 58 (07).
    {
        hobrin::tDCRecordDefinitionSet k1(1), k10(10);
        const tDCRecordDefinition& r61 = Def(k1, 61);
        auto r = r61.NewRecord();
        r->SetChoice(4, 5);
        EXPECT_EQ(r61.FormatLine(*r).substr(static_cast<std::size_t>(r61.FieldColumn(4)), 2), "05");
        const tDCRecordDefinition& e2 = Def(k0, 142);
        auto r2 = e2.NewRecord();
        for (auto [v, text] : {std::pair<int, const char*>{5, "005"}, {45, "045"}}) {
            r2->SetChoice(4, static_cast<std::int16_t>(v));
            EXPECT_EQ(e2.FormatLine(*r2).substr(static_cast<std::size_t>(e2.FieldColumn(4)), 3), text);
        }
    }
    // Texts and reals longer than their fields are cut, not rounded.
    {
        const tDCRecordDefinition& d = Def(k12, 2);
        auto r = d.NewRecord();
        r->SetText(2, "A-NAME-LONGER-THAN-SIXTEEN");
        r->SetState(2, 0);
        r->SetReal(3, 123456789.987654321);
        r->SetState(3, 0);
        const tCharString line = d.FormatLine(*r);
        EXPECT_EQ(line.substr(4, 16), "A-NAME-LONGER-TH");
        EXPECT_EQ(line.substr(20, 16), "123456789.987654");
    }
}

TEST(DCRecord, ReadingBlankShortAndBadFields)
{
    hobrin::tDCRecordDefinitionSet k12(12), k0(0), k11(11);
    const tDCRecordDefinition& d02 = Def(k12, 2);
    // A line that ends inside the last text field keeps what is present; missing numbers are blank.
    auto r = Parse(d02, "02NMSTN1            1.5             ");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetReal(3), 1.5);
    EXPECT_EQ(r->GetState(4), hobrin::kDCStateBlank);
    EXPECT_EQ(r->GetReal(4), hobrin::kDCNull);
    EXPECT_EQ(r->GetText(7), "                ");
    r = Parse(d02, tCharString("02NMSTN1            ") + std::string(48, ' ') + "1.5             CUT");
    EXPECT_EQ(r->GetText(7), "CUT             ");
    EXPECT_EQ(r->GetState(2), 0);
    // A real of 0 is a value and is written back; a blank real is written as spaces.
    r = Parse(d02, "02NMSTN1            0               ");
    EXPECT_EQ(r->GetState(3), 0);
    const tCharString line = d02.FormatLine(*r);
    EXPECT_EQ(line.substr(20, 16), "0.00000000000000");
    EXPECT_EQ(line.substr(36, 16), std::string(16, ' '));

    // A bad value in field 3 of a 10-field line: status 5 with the field's text, no record.
    const tDCRecordDefinition& d27 = Def(k12, 27);
    ASSERT_EQ(d27.FieldCount(), 10);
    std::unique_ptr<tDCRecord> none;
    hobrin::tDCFileStatus s = d27.ParseLine("27NMP1              1.0             x.5", none);
    EXPECT_EQ(s.Kind(), hobrin::kDCStatusBadField);
    EXPECT_EQ(s.Detail(), "x.5             ");
    EXPECT_FALSE(none);

    // Qualified reals (2050): a qualifier digit, then a number for 3 and 4 only.
    const tDCRecordDefinition& d47 = Def(k12, 47);
    r = Parse(d47, "47NM3-1.5" + std::string(12, ' ') + "1");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetState(2), hobrin::kDCStateQual3);
    EXPECT_EQ(r->GetReal(2), -1.5);
    EXPECT_EQ(r->GetState(3), hobrin::kDCStateQual1);
    r = Parse(d47, "47NM5" + std::string(16, ' ') + "2");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetState(2), hobrin::kDCStateBlank);
    EXPECT_EQ(d47.FormatLine(*r), "47NM" + std::string(17, ' ') + "2" + std::string(16, ' '));
    EXPECT_EQ(d47.ParseLine("47NM7", none).Kind(), hobrin::kDCStatusBadField);
    EXPECT_EQ(d47.ParseLine("47NM4abc", none).Kind(), hobrin::kDCStatusBadField);

    // Nines (2049): a field of '9' characters over its width is a state and is written back
    // so; nines followed by spaces are a number.
    const tDCRecordDefinition& d42 = Def(k11, 42);
    r = Parse(d42, "42NM" + std::string(16, '9') + "999999          ");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetState(2), hobrin::kDCStateNines);
    EXPECT_EQ(r->GetState(3), 0);
    EXPECT_EQ(r->GetReal(3), 999999.0);
    EXPECT_EQ(d42.FormatLine(*r), "42NM" + std::string(16, '9') + "999999.000000000");

    // Fixed fields stay fixed when blank when their blank is written as spaces; fixed numbers
    // that would be written as 0 go blank instead.
    const tDCRecordDefinition& c6 = Def(k0, 126);
    r = Parse(c6, "C6TM");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetState(9), hobrin::kDCStateFixed);   // 2047
    EXPECT_EQ(r->GetReal(9), hobrin::kDCNull);
    EXPECT_EQ(r->GetState(2), hobrin::kDCStateBlank);   // 2003
    EXPECT_EQ(c6.FormatLine(*r), "C6TM" + std::string(static_cast<std::size_t>(c6.LineWidth() - 4), ' '));
}

TEST(DCRecord, NewRecordDefaults)
{
    hobrin::tDCRecordDefinitionSet k10(10), k0(0), k12(12), k2(2);
    // Every field of a new record 58 is fixed.
    auto r58 = Def(k10, 58).NewRecord();
    for (int i = 0; i < r58->Definition().FieldCount(); ++i)
        EXPECT_EQ(r58->GetState(i), hobrin::kDCStateFixed) << i;
    // Record code fixed; derivation code the list's first entry; single-entry choices fixed.
    const tDCRecordDefinition& d00 = Def(k0, 0);
    auto r00 = d00.NewRecord();
    EXPECT_EQ(r00->GetState(0), hobrin::kDCStateFixed);
    EXPECT_EQ(r00->GetInteger(0), 0);
    EXPECT_EQ(r00->GetText(1), "NM");
    EXPECT_EQ(r00->GetState(1), 0);
    EXPECT_EQ(r00->GetState(2), hobrin::kDCStateFixed);   // 2033
    EXPECT_EQ(r00->GetState(3), hobrin::kDCStateBlank);   // 2006
    EXPECT_EQ(r00->GetChoice(6), '2');                    // enum 1 begins with '2'
    // A new record writes its defaults: blanks as spaces, the code and the derivation code.
    const tCharString line = d00.FormatLine(*r00);
    EXPECT_EQ(line.substr(0, 4), "00NM");
    EXPECT_EQ(line.size(), static_cast<std::size_t>(d00.LineWidth()));
    // Record 67 (kind 2): its 2047 fields fixed, and the enum labelled 2094.
    const tDCRecordDefinition& d67 = Def(k2, 67);
    auto r67 = d67.NewRecord();
    int f = 0;
    ASSERT_TRUE(d67.FindFieldByLabel(2094, f));
    EXPECT_EQ(r67->GetState(f), hobrin::kDCStateFixed);
    EXPECT_EQ(r67->GetState(3), hobrin::kDCStateFixed);
    // Record 05 (kind 12) offers no blank derivation code.
    EXPECT_EQ(Def(k12, 5).NewRecord()->GetText(1), "RS");
}

TEST(DCRecord, LabelsAndSetLookups)
{
    hobrin::tDCRecordDefinitionSet k17(17), k0(0), k12(12);
    EXPECT_EQ(k17.Count(), 9);
    int index = -1;
    EXPECT_TRUE(k17.IndexOfLine("13NM", index));
    EXPECT_EQ(index, 8);
    for (const char* line : {"04NM", "a1NM", " 1NM", "1", ""})
        EXPECT_FALSE(k17.IndexOfLine(line, index)) << line;
    EXPECT_EQ(k0.TemplateRecords().size(), 8u);
    const std::vector<int> k12templates = {0, k12.IndexOfRecordNumber(10)};
    EXPECT_EQ(k12.TemplateRecords(), k12templates);

    const tDCRecordDefinition& d29 = Def(k12, 29);   // 1082, 1083, 1084, 1085
    EXPECT_EQ(d29.FieldLabelId(5, true), 1085);
    EXPECT_EQ(d29.FieldLabelId(5, false), 1084);
    const tDCRecordDefinition& d02 = Def(k12, 2);
    EXPECT_EQ(d02.FieldLabelId(3, false), 1027);
    const tDCRecordDefinition& d88 = Def(k0, 88);    // 2034:1544, 2047:1545
    int f = 0;
    EXPECT_TRUE(d88.FindFieldByLabel(1544, f));
    EXPECT_EQ(f, 2);
    const tDCRecordDefinition& d92 = Def(k0, 92);    // 1544, 1545, 1551
    EXPECT_TRUE(d92.FindFieldByLabel(1545, f));
    EXPECT_EQ(f, 3);
    EXPECT_FALSE(d92.FindFieldByLabel(9999, f));
    // A record's values are there even in state 8.
    auto r = d02.NewRecord();
    EXPECT_EQ(r->GetState(3), hobrin::kDCStateBlank);
    EXPECT_EQ(r->GetReal(3), 0.0);
    EXPECT_EQ(hobrin::RecordTextIds(100).name, 903);
    EXPECT_EQ(hobrin::RecordTextIds(16).name, 258);
    EXPECT_EQ(hobrin::RecordTextIds(115).second, 2280);
}

TEST(DCVersionCatalogue, SharedSetsFormatsAndDefaults)
{
    const int before = hobrin::tVersionCatalogue::CachedSets();
    {
        hobrin::tVersionCatalogue catalogue;
        hobrin::tDCRecordDefinitionSet* a = catalogue.VersionSet(3);
        hobrin::tDCRecordDefinitionSet* b = catalogue.VersionSetForHeader("00NMOV7.50");
        EXPECT_EQ(a, b);
        EXPECT_EQ(hobrin::tVersionCatalogue::CachedSets(), before + 1);
        catalogue.ReleaseVersionSet(3);
        EXPECT_EQ(hobrin::tVersionCatalogue::CachedSets(), before + 1);
        catalogue.ReleaseVersionSet(3);
        EXPECT_EQ(hobrin::tVersionCatalogue::CachedSets(), before);
        catalogue.ReleaseVersionSet(3);
        EXPECT_EQ(catalogue.VersionSetForHeader("00NMnothing"), nullptr);
        EXPECT_EQ(catalogue.VersionSet(23), nullptr);
        hobrin::tFormatList* list = catalogue.FormatList();
        EXPECT_EQ(list->Count(), 8);
        EXPECT_EQ(catalogue.FormatList(), list);
    }
    using hobrin::tFormatList;
    EXPECT_EQ(tFormatList::ItemVersion(4, 0), 14);
    EXPECT_EQ(tFormatList::ItemVersion(3, 0), 14);
    EXPECT_EQ(tFormatList::ItemVersion(0, 11), 12);
    EXPECT_EQ(tFormatList::ItemVersion(1, 0), 12);
    EXPECT_EQ(tFormatList::ItemVersion(1, 2), 0);
    EXPECT_EQ(tFormatList::ItemText(1, 2), 0);
    EXPECT_EQ(tFormatList::ItemText(7, 7), 2209);
    for (int format = 0; format < 8; ++format)
        for (int item = 0; item < 12; ++item)
            EXPECT_NE(tFormatList::ItemVersion(format, item), 15);
    EXPECT_EQ(hobrin::FamilyOfVersion(15), 4);
    EXPECT_EQ(hobrin::tDCFileStatus(6, "").MessageId(), 264);
    EXPECT_EQ(hobrin::tDCFileStatus(11, "").MessageId(), 0);
    EXPECT_FALSE(hobrin::tDCFileStatus().Failed());
}

}  // namespace dcrecord_test
