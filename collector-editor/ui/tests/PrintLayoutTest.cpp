// The print layout of DC records: lines per record number and family, and the columns of the
// lines built from real records.
#include "collector-editor/dcfile/DCCatalogue.h"
#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/ui/tFieldFormatter.h"
#include "collector-editor/ui/tRecordPrinter.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <memory>

namespace printlayout_test {

using hobrin::tCharString;
using hobrin::tRecordPrinter;

class PrintLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* table = tResourceModules::LoadLibrary("hobrin/HobrinRes");
        ASSERT_NE(table, nullptr);
        tResourceModules::SetResourceHandle(table);
    }
    void TearDown() override { tResourceModules::Reset(); }
    std::unique_ptr<hobrin::tDCRecord> Record(int kind, int number)
    {
        sets.push_back(std::make_unique<hobrin::tDCRecordDefinitionSet>(kind));
        const hobrin::tDCRecordDefinitionSet& set = *sets.back();
        EXPECT_TRUE(set.HasRecordNumber(number)) << number;
        return set.DefinitionAt(set.IndexOfRecordNumber(number)).NewRecord();
    }
    // To the column, or a blank after a text already past it.
    static tCharString Padded(tCharString s, std::size_t column)
    {
        if (s.size() < column)
            s.append(column - s.size(), ' ');
        else if (!s.empty() && s.back() != ' ')
            s += ' ';
        return s;
    }
    // A field as a printed line shows it: its print label (what its label string holds after the
    // first line break) and a blank, then its text.
    tCharString Printed(const hobrin::tDCRecord& r, int f) const
    {
        const tCharString whole = hobrin::LoadText(r.Definition().FieldLabelId(f, true));
        const std::size_t feed = whole.find('\n');
        const tCharString label = feed == tCharString::npos ? tCharString() : whole.substr(feed + 1);
        return (label.empty() ? label : label + " ") + formatter.DisplayText(r, f);
    }
    hobrin::tFieldFormatter formatter;
    std::vector<std::unique_ptr<hobrin::tDCRecordDefinitionSet>> sets;
};

TEST_F(PrintLayout, LinesTakenPerRecordNumber)
{
    const struct {
        int number, family;
        bool keep;
        int lines;
    } cases[] = {
        {0, 0, true, 4},   {1, 1, true, 5},   {2, 1, false, 3},  {12, 0, true, 1}, {12, 1, true, 2},
        {12, 3, true, 1},  {12, 7, true, 1},  {10, 0, true, 3},  {10, 2, true, 1}, {14, 2, true, 3},
        {14, 1, true, 2},  {16, 0, true, 0},  {21, 5, true, 0},  {76, 0, true, 0}, {98, 0, true, 0},
        {23, 1, true, 4},  {23, 0, true, 2},  {28, 0, true, 1},  {48, 0, true, 7}, {85, 0, true, 5},
        {100, 0, true, 2}, {103, 0, true, 6}, {58, 0, true, 2},  {130, 0, true, 9}, {144, 0, true, 5},
        {145, 0, true, 0}, {-1, 0, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tRecordPrinter(formatter, c.family, c.keep).PrintLineCount(c.number), c.lines)
            << c.number << " family " << c.family;
    EXPECT_STREQ(tRecordPrinter::Layout(8, 1, false), "H8 A(2,4,3) A(5,6,-)");
    EXPECT_STREQ(tRecordPrinter::Layout(5, 2, true), "H A(2,3,4) A(5,6,-) A(7,-,-)");
    EXPECT_STREQ(tRecordPrinter::Layout(6, 3, true), "H A(2,-,-)");
}

TEST_F(PrintLayout, ColumnsOfRealRecords)
{
    // Record 08 of a version 12 file (family 1): point name, northing, easting, elevation, code.
    auto r = Record(12, 8);
    r->SetText(2, "P9");
    r->SetReal(3, 1000.25);
    r->SetReal(4, 2000.5);
    r->SetReal(5, 30.125);
    for (int f = 2; f <= 5; ++f)
        r->SetState(f, 0);
    const tCharString heading = hobrin::LoadText(r->Definition().TextIds().third);
    auto text = [&](int f) { return f == 1 ? formatter.DisplayText(*r, f) : Printed(*r, f); };
    const tCharString start = Padded(heading, 8) + text(1);
    const std::vector<tCharString> kept = tRecordPrinter(formatter, 1, true).Lines(*r);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], Padded(Padded(Padded(start, 12) + text(2), 34) + text(3), 56) + text(4));
    EXPECT_EQ(kept[1], Padded(Padded("", 12) + text(5), 34) + text(6));
    // The other coordinate order prints the easting before the northing.
    const std::vector<tCharString> swapped = tRecordPrinter(formatter, 1, false).Lines(*r);
    EXPECT_EQ(swapped[0], Padded(Padded(Padded(start, 12) + text(2), 34) + text(4), 56) + text(3));

    // A heading and code longer than 12 characters (record 24, a geographic position): a blank,
    // then field 2; a heading longer than 8 keeps a blank before the derivation code (record 09,
    // "Observation F1 1", never "ObservationF11").
    auto position = Record(18, 24);
    const tCharString positionName = hobrin::LoadText(position->Definition().TextIds().third);
    const tCharString positionStart = Padded(positionName, 8) + formatter.DisplayText(*position, 1);
    ASSERT_GT(positionStart.size(), 12u);
    const tCharString second = Printed(*position, 2);
    EXPECT_EQ(tRecordPrinter(formatter, 7, true).Lines(*position)[0].substr(0, positionStart.size() + 1 + second.size()),
              positionStart + " " + second);
    auto shot = Record(12, 9);
    shot->SetText(1, "F1");
    shot->SetText(2, "1");
    shot->SetState(1, 0);
    shot->SetState(2, 0);
    const tCharString shotName = hobrin::LoadText(shot->Definition().TextIds().third);
    ASSERT_GT(shotName.size(), 8u) << shotName;
    const tCharString shotLine = tRecordPrinter(formatter, 1, true).Lines(*shot)[0];
    EXPECT_EQ(shotLine.substr(0, shotName.size() + 1), shotName + " ") << shotLine;
    EXPECT_EQ(shotLine.find(shotName + formatter.DisplayText(*shot, 1)), tCharString::npos) << shotLine;

    // The header: no heading; field 2 padded to column 18, then string 296.
    auto header = Record(12, 0);
    header->SetText(2, "OV10.70");
    const std::vector<tCharString> lines = tRecordPrinter(formatter, 1, true).Lines(*header);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Padded(Printed(*header, 2), 18) + hobrin::LoadText(296));
}

// Every field of every record prints with a short label of its own: the shipped label strings
// hold a print label after their screen label, short enough for the narrow columns.
TEST_F(PrintLayout, EveryFieldHasAShortPrintLabel)
{
    for (int kind = 0; kind <= 22; ++kind) {
        hobrin::tDCRecordDefinitionSet set(kind);
        for (int i = 0; i < set.Count(); ++i) {
            const hobrin::tDCRecordDefinition& d = set.DefinitionAt(i);
            for (int f = 2; f < d.FieldCount(); ++f) {
                const tCharString whole = hobrin::LoadText(d.FieldLabelId(f, true));
                const std::size_t feed = whole.find('\n');
                ASSERT_NE(feed, tCharString::npos) << "kind " << kind << " record " << d.RecordNumber() << " field " << f
                                                   << ": " << whole;
                EXPECT_GT(feed, 0u) << whole;
                const std::size_t label = whole.size() - feed - 1;
                EXPECT_GE(label, 1u) << whole;
                EXPECT_LE(label, 5u) << whole;
            }
        }
    }
    // As printed: record 08 of a version 12 file.
    auto r = Record(12, 8);
    r->SetText(2, "P9");
    r->SetReal(3, 1000.25);
    r->SetState(2, 0);
    r->SetState(3, 0);
    const std::vector<tCharString> lines = tRecordPrinter(formatter, 1, true).Lines(*r);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Pt P9"), tCharString::npos) << lines[0];
    EXPECT_NE(lines[0].find("N 1000.250"), tCharString::npos) << lines[0];
}

TEST_F(PrintLayout, LinesAgreeWithTheirCount)
{
    // Every record number of every version prints as many lines as it takes (48, 85 and 100 take
    // one more), and nothing reads past a record's fields.
    for (int kind = 0; kind <= 22; ++kind) {
        hobrin::tDCRecordDefinitionSet set(kind);
        const tRecordPrinter printer(formatter, hobrin::FamilyOfVersion(kind), kind % 2 == 0);
        for (int i = 0; i < set.Count(); ++i) {
            const hobrin::tDCRecordDefinition& d = set.DefinitionAt(i);
            const auto r = d.NewRecord();
            const int n = d.RecordNumber();
            const int printed = static_cast<int>(printer.Lines(*r).size());
            const int extra = n == 48 || n == 85 || n == 100 ? 1 : 0;
            EXPECT_EQ(printed + extra, printer.PrintLineCount(n)) << "kind " << kind << " record " << n;
        }
    }
}

TEST_F(PrintLayout, PrintLabelsArePaddedToTheirWidth)
{
    // The print label is the part of a field's label after its first line break, followed by a
    // blank and padded to the layout's width; a longer one is written whole.
    auto r = Record(0, 50);   // H8 B(2,3;10,10) B(4,5;10,10) B(6,7;10,10)
    for (int f = 2; f <= 7; ++f) {
        r->SetText(f, "V" + std::to_string(f));
        r->SetReal(f, 1.5 * f);
        r->SetState(f, 0);
    }
    tStringTable table = *tResourceModules::ResourceHandle();
    const hobrin::tDCRecordDefinition& d = r->Definition();
    table.Set(static_cast<unsigned>(d.FieldLabelId(2, true)), "On screen\nN:");
    table.Set(static_cast<unsigned>(d.FieldLabelId(3, true)), "On screen\nA much longer label");
    table.Set(static_cast<unsigned>(d.FieldLabelId(4, true)), "Screen only");
    tResourceModules::SetResourceHandle(&table);
    auto text = [&](int f) { return formatter.DisplayText(*r, f); };
    const tCharString start = Padded(hobrin::LoadText(d.TextIds().third), 8) + text(1);
    const std::vector<tCharString> lines = tRecordPrinter(formatter, 0, true).Lines(*r);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Padded(Padded(start, 12) + "N:        " + text(2), 46) + "A much longer label " + text(3));
    // A label string without a line break prints the value alone, at its column.
    EXPECT_EQ(lines[1].substr(0, 12 + text(4).size()), Padded("", 12) + text(4));
    tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
}

}  // namespace printlayout_test
