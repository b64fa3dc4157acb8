// Display and entry of fields by their types.
#include "collector-editor/ui/tFieldFormatter.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/dcfile/tAntennaDefinitions.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
    // It shows the blank text, and its editor starts empty.
    EXPECT_EQ(formatter.DisplayText(*r, 5), hobrin::LoadText(40019));
    EXPECT_EQ(formatter.EditText(*r, 5), "");
    EXPECT_EQ(d24.FormatLine(*r).substr(static_cast<std::size_t>(d24.FieldColumn(5)), 10), std::string(10, ' '));
    // Integers, choices and derivation codes.
    EXPECT_TRUE(formatter.Enter(*r, 2, " 12 ", reason));
    EXPECT_EQ(r->GetInteger(2), 12);
    EXPECT_FALSE(formatter.Enter(*r, 2, "1.5", reason));
    EXPECT_TRUE(formatter.Enter(*r, 1, "  ", reason));
    EXPECT_EQ(r->GetText(1), "  ");
    EXPECT_FALSE(formatter.Enter(*r, 1, "QQ", reason));
    // A derivation code is exactly two characters: one or three are refused, not padded or cut.
    for (const char* typed : {"NMX", "N"}) {
        EXPECT_FALSE(formatter.Enter(*r, 1, typed, reason)) << typed;
        EXPECT_EQ(r->GetText(1), "  ") << typed;
    }
    EXPECT_TRUE(formatter.Enter(*r, 1, "NM", reason));
    EXPECT_EQ(r->GetText(1), "NM");
    // The editor gives the blank code (which its mask cannot hold) as an empty text; it is taken
    // where the record's list offers it, and refused in record 23's list of LB alone.
    EXPECT_TRUE(formatter.Enter(*r, 1, "", reason));
    EXPECT_EQ(r->GetText(1), "  ");
    EXPECT_TRUE(formatter.Enter(*r, 1, "NM", reason));
    const hobrin::tDCRecordDefinition& d23 = set.DefinitionAt(set.IndexOfRecordNumber(23));
    auto r23 = d23.NewRecord();
    EXPECT_EQ(r23->GetText(1), "LB");
    EXPECT_FALSE(formatter.Enter(*r23, 1, "", reason));
    EXPECT_FALSE(formatter.Enter(*r23, 1, "  ", reason));
    EXPECT_EQ(r23->GetText(1), "LB");
    // The record code field shows the record type's name and edits as its code, and the
    // derivation code shows its two characters whatever the field's state.
    EXPECT_EQ(formatter.DisplayText(*r, 0), hobrin::RecordName(24));
    EXPECT_EQ(formatter.EditText(*r, 0), "24");
    r->SetState(1, hobrin::kDCStateBlank);
    EXPECT_EQ(formatter.DisplayText(*r, 1), "NM");
    EXPECT_EQ(formatter.EditText(*r, 1), "NM");
    r->SetState(1, hobrin::kDCStateValue);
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
    auto r41 = make(k11, 41);  // 2049 grade, here shown as a percentage (choice D 1)
    hobrin::tViewSettings percent;
    percent.choiceD = 1;
    formatter.UseSettings(&percent);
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
    formatter.UseSettings(nullptr);
    // A text longer than its field is refused rather than cut; the field keeps its value.
    auto r13 = make(k12, 13);
    EXPECT_FALSE(formatter.Enter(*r13, 2, std::string(61, 'x'), reason));
    EXPECT_TRUE(formatter.Enter(*r13, 2, std::string(60, 'x'), reason));
    auto r02 = make(k12, 2);
    EXPECT_FALSE(formatter.Enter(*r02, 3, "12345678901234567", reason));
    EXPECT_TRUE(formatter.Enter(*r02, 3, "1234567890123456", reason));
    tResourceModules::Reset();
}

// Decimals A, B and C, the unit kind and choice D of the settings, and the header record's own
// unit and coordinate order.
TEST(FieldFormatter, FollowsTheDisplaySettings)
{
    tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
    hobrin::tDCRecordDefinitionSet k12(12), k9(9);
    auto make = [](const hobrin::tDCRecordDefinitionSet& set, int n) {
        return set.DefinitionAt(set.IndexOfRecordNumber(n)).NewRecord();
    };
    auto value = [](hobrin::tDCRecord& r, int f, double v, int state = 0) {
        r.SetReal(f, v);
        r.SetState(f, state);
    };
    hobrin::tViewSettings settings;
    hobrin::tFieldFormatter formatter;
    formatter.UseSettings(&settings);
    auto r02 = make(k12, 2);   // 3 to 5: 2047, 6: 2048
    value(*r02, 3, 1234.56789);
    value(*r02, 6, -0.5);
    auto r60 = make(k9, 60);   // 5: 2060
    value(*r60, 5, 0.123456789012);
    auto r07 = make(k12, 7);   // 4: 2044, 5: 2041
    value(*r07, 4, 90.001);   // 3.6 seconds off East: an angle, not a name
    value(*r07, 5, 123.5);
    auto r47 = make(k12, 47);  // 2: 2050
    value(*r47, 2, 2.0, hobrin::kDCStateQual4);
    const struct {
        int decimalsA, decimalsB, decimalsC, unitKind, choiceD;
        const char *b, *b48, *c, *angle, *direction, *grade;
    } cases[] = {
        {3, 3, 10, 0, 0, "1234.568", "-0.500", "0.123456789", "123\u00b030'00\"", "90\u00b000'03.6\"", "1:50.000"},
        {1, 1, 4, 0, 1, "1234.6", "-0.5", "0.1235", "123\u00b030'00\"", "90\u00b000'03.6\"", "2.0%"},
        {2, 6, 14, 1, 0, "1234.567890", "-0.500000", "0.123456789012", "123.50", "90.00", "1:50.000"},
        {5, 3, 10, 2, 1, "1234.568", "-0.500", "0.123456789", "123.50000", "90.00100", "2.0%"},
    };
    for (const auto& c : cases) {
        settings.unitKind = c.unitKind;
        settings.decimalsA = c.decimalsA;
        settings.SetDecimalsB(c.decimalsB);
        settings.SetDecimalsC(c.decimalsC);
        settings.choiceD = c.choiceD;
        formatter.ApplySettings();
        EXPECT_EQ(formatter.DisplayText(*r02, 3), c.b) << c.decimalsB;
        EXPECT_EQ(formatter.DisplayText(*r02, 6), c.b48) << c.decimalsB;
        EXPECT_EQ(formatter.DisplayText(*r60, 5), c.c) << c.decimalsC;
        EXPECT_EQ(formatter.DisplayText(*r07, 5), c.angle) << c.unitKind << " " << c.decimalsA;
        EXPECT_EQ(formatter.DisplayText(*r07, 4), c.direction) << c.unitKind << " " << c.decimalsA;
        EXPECT_EQ(formatter.DisplayText(*r47, 2), c.grade) << c.choiceD;
        // What is shown reads back to the value it shows.
        tCharString reason;
        auto copy = std::make_unique<hobrin::tDCRecord>(*r07);
        ASSERT_TRUE(formatter.Enter(*copy, 5, "100", reason)) << reason;
        EXPECT_NEAR(copy->GetReal(5), 100, 1e-9) << c.unitKind;
        EXPECT_EQ(formatter.DisplayText(*copy, 5).substr(0, 3), "100") << c.unitKind;
    }
    // The four directions of type 2044 by name, as a value in the cell editor.
    value(*r07, 4, 90.0);
    settings.unitKind = 0;
    EXPECT_EQ(formatter.DisplayText(*r07, 4), hobrin::LoadText(40012));
    EXPECT_EQ(formatter.EditText(*r07, 4).substr(0, 2), "90");

    // Grade entry as a ratio and as a percentage.
    const struct {
        int choiceD;
        const char* typed;
        bool taken;
        int state;
        double value;
    } grades[] = {
        {0, "1:50", true, hobrin::kDCStateQual4, 2.0},    {0, "0:50", true, hobrin::kDCStateQual0, 0.0},
        {0, "Vert", true, hobrin::kDCStateQual1, 0.0},    {0, "Overhanging", true, hobrin::kDCStateQual2, 0.0},
        {0, "None", true, hobrin::kDCStateNines, 0.0},    {0, "steep", false, 0, 0},
        {1, "2.5%", true, hobrin::kDCStateQual3, 2.5},    {1, "0", true, hobrin::kDCStateQual0, 0.0},
        {1, "flat", false, 0, 0},                         {1, "", true, hobrin::kDCStateBlank, 0},
    };
    for (const auto& g : grades) {
        settings.choiceD = g.choiceD;
        formatter.ApplySettings();
        value(*r47, 3, 7.0, hobrin::kDCStateQual3);
        tCharString reason;
        EXPECT_EQ(formatter.Enter(*r47, 3, g.typed, reason), g.taken) << g.typed;
        EXPECT_EQ(r47->GetState(3), g.taken ? g.state : hobrin::kDCStateQual3) << g.typed;
        if (g.taken && g.state != hobrin::kDCStateBlank)
            EXPECT_NEAR(r47->GetReal(3), g.value, 1e-9) << g.typed;
    }
    // A grade in the file's state 5 shows as a ratio and reads back unchanged.
    settings.choiceD = 0;
    formatter.ApplySettings();
    value(*r47, 3, 4.0, hobrin::kDCStateQual4);
    tCharString reason;
    ASSERT_TRUE(formatter.Enter(*r47, 3, formatter.EditText(*r47, 3), reason));
    EXPECT_NEAR(r47->GetReal(3), 4.0, 1e-9);
    // A type 2049 field cannot hold the vertical state in its line: refused there.
    hobrin::tDCRecordDefinitionSet k11(11);
    auto r41 = make(k11, 41);
    EXPECT_FALSE(formatter.Enter(*r41, 2, hobrin::LoadText(40006), reason));
    EXPECT_TRUE(formatter.Enter(*r41, 2, hobrin::LoadText(40009), reason));
    EXPECT_EQ(r41->GetState(2), hobrin::kDCStateNines);

    // The header record: field 5 (599) gives the unit kind, 7 (615) option E, 9 (631) the
    // coordinate order; a code the list does not hold counts as its default entry.
    auto header = k12.DefinitionAt(0).NewRecord();
    settings = hobrin::tViewSettings();
    settings.decimalsA = 0;
    const struct {
        char unit, option, order;
        int unitKind, decimalsA, optionE, coordinateOrder;
        bool keeps;
    } headers[] = {
        {'1', '2', '1', 0, 0, 0, 0, true},
        {'2', '1', '2', 1, 2, 1, 1, false},
        {'9', '3', '3', 0, 2, 2, 2, false},
    };
    for (const auto& h : headers) {
        header->SetChoice(5, h.unit);
        header->SetChoice(7, h.option);
        header->SetChoice(9, h.order);
        formatter.ReadHeaderSettings(*header);
        EXPECT_EQ(settings.unitKind, h.unitKind) << h.unit;
        EXPECT_EQ(settings.decimalsA, h.decimalsA) << h.unit;
        EXPECT_EQ(settings.optionE, h.optionE) << h.option;
        EXPECT_EQ(settings.coordinateOrder, h.coordinateOrder) << h.order;
        EXPECT_EQ(formatter.KeepsFieldOrder(), h.keeps) << h.order;
    }
    tResourceModules::Reset();
}

// Text fields refuse the characters with meanings of their own and right-justify point names;
// codes outside their list are marked; edit masks by type.
TEST(FieldFormatter, TextRulesCodesAndMasks)
{
    tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
    hobrin::tFieldFormatter formatter;
    hobrin::tDCRecordDefinitionSet k12(12);
    auto r23 = k12.DefinitionAt(k12.IndexOfRecordNumber(23)).NewRecord();   // 2: 2022 (16), 3: 2028
    tCharString reason;
    ASSERT_TRUE(formatter.Enter(*r23, 2, "12", reason)) << reason;
    EXPECT_EQ(r23->GetText(2), std::string(14, ' ') + "12");
    EXPECT_EQ(formatter.DisplayText(*r23, 2), "12");
    for (const char* bad : {"AB(1)", "x=1", "50%", "{a}", "[b]"}) {
        EXPECT_FALSE(formatter.Enter(*r23, 3, bad, reason)) << bad;
        EXPECT_FALSE(reason.empty());
    }
    ASSERT_TRUE(formatter.Enter(*r23, 3, "CODE 1", reason));
    EXPECT_EQ(formatter.DisplayText(*r23, 3), "CODE 1");

    // The header's angle unit field holding a code its list lacks.
    auto header = k12.DefinitionAt(0).NewRecord();
    header->SetChoice(5, '7');
    header->SetState(5, 0);
    EXPECT_EQ(formatter.DisplayText(*header, 5), "7" + hobrin::LoadText(40003));

    // Masks: digits only where no sign is written; the others any character.
    hobrin::tDCRecordDefinitionSet k18(18);
    auto r02 = k12.DefinitionAt(k12.IndexOfRecordNumber(2)).NewRecord();   // 2: 2001, 3: 2047, 6: 2048
    auto r24 = k18.DefinitionAt(k18.IndexOfRecordNumber(24)).NewRecord();  // 3: 2045, 4: 2046
    auto r06 = k12.DefinitionAt(k12.IndexOfRecordNumber(6)).NewRecord();   // 2: 2053
    auto r07 = k12.DefinitionAt(k12.IndexOfRecordNumber(7)).NewRecord();   // 5: 2041
    const struct {
        const hobrin::tDCRecord* record;
        int field;
        char letter;
        int extra;   // characters beyond the field's width
        int least;   // the fewest characters (angles are typed in forms longer than the number)
    } masks[] = {
        {r06.get(), 2, 'N', 0, 0}, {r02.get(), 3, 'a', 0, 0},  {r02.get(), 6, 'a', 0, 0}, {r23.get(), 2, 'a', 0, 0},
        {r24.get(), 3, 'a', 1, 24}, {r24.get(), 4, 'a', 1, 24}, {r07.get(), 5, 'a', 1, 24}, {header.get(), 1, 'B', 0, 0},
    };
    for (const auto& m : masks) {
        const std::string mask = formatter.EditMask(*m.record, m.field);
        const int width = std::max(m.record->Definition().FieldWidth(m.field) + m.extra, m.least);
        EXPECT_EQ(mask, std::string(static_cast<std::size_t>(width), m.letter)) << m.record->Definition().RecordNumber() << " " << m.field;
    }
    // Choice fields take a list, not typing: 20 characters.
    EXPECT_EQ(formatter.EditMask(*header, 5), std::string(20, 'a'));
    tResourceModules::Reset();
}

// An antenna type brings its default method, its name and the method's offsets from the shared
// antenna definitions; the method field shows the method's name.
TEST(FieldFormatter, AntennaTypeAndMethod)
{
    tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
    suite_testing::TempDir dir;
    const std::string shared = dir.path() + "/shared";
    std::filesystem::create_directories(shared + "/Config");
    std::filesystem::copy_file("../../resources/hobrin/Config/ANTENNA.INI", shared + "/Config/ANTENNA.INI");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "SharedFilesLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(shared.c_str()),
                            static_cast<DWORD>(shared.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    hobrin::tAntennaDefinitions::ResetCache();
    {
        hobrin::tFieldFormatter formatter;
        hobrin::tDCRecordDefinitionSet k1(1);
        // Record 61: 4 the antenna type, 5 its method, 6 its name, 8 to 10 the offsets in the
        // order the definitions give them (phase centre, horizontal, vertical).
        auto r61 = k1.DefinitionAt(k1.IndexOfRecordNumber(61)).NewRecord();
        const struct {
            const char* typed;
            const char* method;
            const char* name;
            double offsets[3];
        } cases[] = {
            {"2", "2", "Generic tripod antenna", {0.072, 0.100, 0.045}},
            {"3", "1", "Generic choke ring antenna", {0.110, 0.0, 0.0}},
        };
        for (const auto& c : cases) {
            tCharString reason;
            ASSERT_TRUE(formatter.Enter(*r61, 4, c.typed, reason)) << reason;
            EXPECT_EQ(r61->GetText(5).substr(0, 1), c.method) << c.typed;
            EXPECT_EQ(formatter.DisplayText(*r61, 6), c.name) << c.typed;
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(r61->GetReal(8 + k), c.offsets[k], 1e-12) << c.typed << " " << k;
                EXPECT_EQ(r61->GetState(8 + k), hobrin::kDCStateFixed) << c.typed << " " << k;
            }
            // Derived offsets take no typing.
            EXPECT_FALSE(formatter.Enter(*r61, 8, "1.0", reason));
        }
        EXPECT_EQ(formatter.DisplayText(*r61, 5), "Bottom of mount");
        const struct {
            const char* held;
            tCharString shown;
        } methods[] = {{" ", hobrin::LoadText(2095)}, {"X", hobrin::LoadText(40019)}, {"9", hobrin::LoadText(40019)}};
        for (const auto& m : methods) {
            r61->SetText(5, m.held);
            r61->SetState(5, 0);
            EXPECT_EQ(formatter.DisplayText(*r61, 5), m.shown) << m.held;
        }
    }
    RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share");
    hobrin::tAntennaDefinitions::ResetCache();
    // Without a shared files folder the definitions are "Config" below the current folder.
    {
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(shared);
        hobrin::tFieldFormatter formatter;
        hobrin::tDCRecordDefinitionSet k1(1);
        auto r61 = k1.DefinitionAt(k1.IndexOfRecordNumber(61)).NewRecord();
        tCharString reason;
        const bool entered = formatter.Enter(*r61, 4, "2", reason);
        const tCharString name = formatter.DisplayText(*r61, 6);
        std::filesystem::current_path(before);
        ASSERT_TRUE(entered) << reason;
        EXPECT_EQ(name, "Generic tripod antenna");
    }
    hobrin::tAntennaDefinitions::ResetCache();
    tResourceModules::Reset();
}

}  // namespace fieldformatter_test

namespace fieldformatter_test {

// An angle in degrees takes every form a surveyor types and every form the cell shows: decimal
// degrees (the file's own form), degrees minutes seconds with marks or spaces, decimal seconds
// kept; the stored value reads back as typed. A text of no form is refused with the forms named.
TEST(FieldFormatter, AnglesTakeTheFormsTheCellShows)
{
    tResourceModules::SetResourceHandle(tResourceModules::LoadLibrary("hobrin/HobrinRes"));
    hobrin::tDCRecordDefinitionSet k12(12);
    auto r07 = k12.DefinitionAt(k12.IndexOfRecordNumber(7)).NewRecord();   // 5: 2041
    hobrin::tViewSettings settings;
    hobrin::tFieldFormatter formatter;
    formatter.UseSettings(&settings);
    settings.unitKind = 0;
    settings.decimalsA = 1;
    formatter.ApplySettings();
    const double dms = 114 + 30 / 60.0 + 15 / 3600.0, dmsHalf = dms + 0.5 / 3600;
    const struct {
        const char* typed;
        double degrees;
    } taken[] = {
        // A number with a decimal point is packed degrees.minutesseconds, as the cell's converter
        // reads it: 87.1530 is 87 15 30, never 87.153 degrees.
        {"114.3015", dms},      {"114.30155", dmsHalf}, {"114.30", 114.5}, {"-0.15", -0.25},
        {"87.1530", 87.2583333333333333}, {"114.0", 114},
        {"114 30 15", dms},     {"114 30 15.5", dmsHalf}, {"114\u00b030'15.5\"", dmsHalf},
        {"114\u00b030'15\"", dms}, {"114-30-15", dms}, {"114", 114},
    };
    for (const auto& c : taken) {
        auto r = std::make_unique<hobrin::tDCRecord>(*r07);
        tCharString reason;
        ASSERT_TRUE(formatter.Enter(*r, 5, c.typed, reason)) << c.typed << ": " << reason;
        EXPECT_NEAR(r->GetReal(5), c.degrees, 1e-9) << c.typed;
        // What the cell shows goes back in as the same value.
        const tCharString shown = formatter.EditText(*r, 5);
        auto again = std::make_unique<hobrin::tDCRecord>(*r07);
        ASSERT_TRUE(formatter.Enter(*again, 5, shown, reason)) << shown << ": " << reason;
        EXPECT_NEAR(again->GetReal(5), r->GetReal(5), 0.05 / 3600) << shown;
    }
    // Packed forms with too few digits of minutes or seconds are refused, with the forms named.
    for (const char* bad : {"114.3.5", "abc", "114 x 15", "114.5", "114.301"}) {
        auto r = std::make_unique<hobrin::tDCRecord>(*r07);
        tCharString reason;
        EXPECT_FALSE(formatter.Enter(*r, 5, bad, reason)) << bad;
        EXPECT_NE(reason.find("114 30 15.5"), tCharString::npos) << reason;
    }
    // In grads a decimal number is grads.
    settings.unitKind = 1;
    formatter.ApplySettings();
    auto r = std::make_unique<hobrin::tDCRecord>(*r07);
    tCharString reason;
    ASSERT_TRUE(formatter.Enter(*r, 5, "126.3457", reason)) << reason;
    EXPECT_NEAR(r->GetReal(5), 126.3457, 1e-9);
    tResourceModules::Reset();
}

}  // namespace fieldformatter_test
