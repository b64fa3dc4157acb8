// Display and entry of fields by their types.
#include "collector-editor/ui/tFieldFormatter.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fieldformatter_test {

using hobrin::tCharString;

TEST(FieldFormatter, DisplayAndEntryByType)
{
    hobrin::tDCRecordDefinitionSet set(18);
    const hobrin::tDCRecordDefinition& d24 = set.DefinitionAt(set.IndexOfRecordNumber(24));
    hobrin::tFieldFormatter formatter;
    std::unique_ptr<hobrin::tDCRecord> r;
    const std::string line = std::string("24NM") + "   3" + "45.5            " + "-75.25          " + "10.25     " + "GPS";
    ASSERT_FALSE(d24.ParseLine(line, r).Failed());
    // Field 2 a point number, 3 a latitude, 4 a longitude, 5 a height, 6 a code.
    const struct {
        int field;
        const char* shown;
    } shown[] = {{2, "3"}, {3, "45\u00b030'00.00000\"N"}, {4, "75\u00b015'00.00000\"W"}, {5, "10.250"}, {6, "GPS"}};
    for (const auto& c : shown)
        EXPECT_EQ(formatter.DisplayText(*r, c.field), c.shown) << c.field;

    // Entry: each text gives the value, or is refused and changes nothing.
    const struct {
        int field;
        const char* typed;
        bool taken;
        double value;
    } reals[] = {
        {3, "12\u00b030'00\"S", true, -12.5},   {4, "1\u00b015'00\"E", true, 1.25},    {5, "-3.5", true, -3.5},
        {5, "1,000.25", true, 1000.25},  {5, "3.5m", false, 0},          {3, "north", false, 0},
    };
    for (const auto& c : reals) {
        const double before = r->GetReal(c.field);
        tCharString reason;
        EXPECT_EQ(formatter.Enter(*r, c.field, c.typed, reason), c.taken) << c.typed;
        if (c.taken) {
            EXPECT_NEAR(r->GetReal(c.field), c.value, 1e-9) << c.typed;
        } else {
            EXPECT_EQ(r->GetReal(c.field), before) << c.typed;
            EXPECT_FALSE(reason.empty());
        }
    }
    // What is shown reads back to the same value.
    for (int f : {3, 4}) {
        const double before = r->GetReal(f);
        tCharString reason;
        ASSERT_TRUE(formatter.Enter(*r, f, formatter.DisplayText(*r, f), reason)) << reason;
        EXPECT_NEAR(r->GetReal(f), before, 1e-9);
    }
    // An empty entry blanks the field; the line then holds spaces there.
    tCharString reason;
    ASSERT_TRUE(formatter.Enter(*r, 5, "", reason));
    EXPECT_EQ(r->GetState(5), hobrin::kDCStateBlank);
    EXPECT_EQ(formatter.DisplayText(*r, 5), "");
    EXPECT_EQ(d24.FormatLine(*r).substr(static_cast<std::size_t>(d24.FieldColumn(5)), 10), std::string(10, ' '));
    // Integers, choices and derivation codes.
    EXPECT_TRUE(formatter.Enter(*r, 2, " 12 ", reason));
    EXPECT_EQ(r->GetInteger(2), 12);
    EXPECT_FALSE(formatter.Enter(*r, 2, "1.5", reason));
    EXPECT_TRUE(formatter.Enter(*r, 1, "  ", reason));
    EXPECT_EQ(r->GetText(1), "  ");
    EXPECT_FALSE(formatter.Enter(*r, 1, "QQ", reason));
    const hobrin::tDCRecordDefinition& d00 = set.DefinitionAt(0);
    auto header = d00.NewRecord();
    EXPECT_TRUE(formatter.Enter(*header, 5, "2", reason));
    EXPECT_EQ(header->GetChoice(5), '2');
    EXPECT_FALSE(formatter.Enter(*header, 5, "7", reason));
    EXPECT_FALSE(formatter.Enter(*header, 0, "13", reason));
    EXPECT_FALSE(formatter.Enter(*header, 40, "x", reason));
}

// The real types' own decimals and scales, grades and their special states, and the width check.
TEST(FieldFormatter, RealFormsGradesAndWidths)
{
    tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
    hobrin::tFieldFormatter formatter;
    hobrin::tDCRecordDefinitionSet k12(12), k10(10), k11(11);
    auto make = [](const hobrin::tDCRecordDefinitionSet& set, int n) {
        return set.DefinitionAt(set.IndexOfRecordNumber(n)).NewRecord();
    };
    auto r06 = make(k12, 6);   // 2053 scale factor
    r06->SetReal(2, 0.5);
    r06->SetState(2, 0);
    EXPECT_EQ(formatter.DisplayText(*r06, 2), "0.5000000000");
    auto r51 = make(k10, 51);  // 2058: millionths shown as whole numbers
    r51->SetReal(5, 0.000012);
    r51->SetState(5, 0);
    EXPECT_EQ(formatter.DisplayText(*r51, 5), "12.000");
    tCharString reason;
    ASSERT_TRUE(formatter.Enter(*r51, 5, "25", reason)) << reason;
    EXPECT_NEAR(r51->GetReal(5), 0.000025, 1e-15);
    auto r41 = make(k11, 41);  // 2049 grade
    const struct {
        int state;
        double value;
        tCharString shown;
    } grades[] = {
        {0, 5, "5.0%"}, {0, 0, hobrin::LoadText(40008)}, {1, 0, hobrin::LoadText(40009)}, {8, 0, hobrin::LoadText(40019)},
    };
    for (const auto& g : grades) {
        r41->SetReal(2, g.value);
        r41->SetState(2, g.state);
        EXPECT_EQ(formatter.DisplayText(*r41, 2), g.shown) << g.state;
    }
    // A text longer than its field is refused rather than cut; the field keeps its value.
    auto r13 = make(k12, 13);
    EXPECT_FALSE(formatter.Enter(*r13, 2, std::string(61, 'x'), reason));
    EXPECT_TRUE(formatter.Enter(*r13, 2, std::string(60, 'x'), reason));
    auto r02 = make(k12, 2);
    EXPECT_FALSE(formatter.Enter(*r02, 3, "12345678901234567", reason));
    EXPECT_TRUE(formatter.Enter(*r02, 3, "1234567890123456", reason));
    tResourceModules::Reset();
}

}  // namespace fieldformatter_test
