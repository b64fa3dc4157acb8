// The data dictionary model: entry codes, editing, the archive form and the text form.
#include "engine/dictionary/CDataDictionary.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/Prompter.h"
#include "testing/DDFBytes.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace suite_testing;

// Exercises the data dictionary model through its public calls: code numbering, index upkeep while
// editing, value formatting, the binary archive and the text form. The archive tests load bytes
// that HandArchive lays out field by field, so they check the stored layout itself and not just
// that reading and writing agree. The text tests write the dictionary that SampleDictionary fills,
// read it back, and walk its listing. The code counter lives outside any dictionary, so the test
// that checks codes resets it before each use and once more at the end.
TEST(DictionaryCodes, StepInBase36AndSkipTheReservedCodes)
{
    struct Case {
        const char* from;
        // Digits come before letters, so 9 steps to A and Z carries: 000Z becomes 0010. The carry
        // stops short of the first character, which keeps its value: 0ZZZ wraps to 0000 and AZZZ
        // to A000.
        const char* to;
    } cases[] = {{"0009", "000A"}, {"000Z", "0010"}, {"0ZZZ", "0000"}, {"Z9ZZ", "ZA00"}, {"AZZZ", "A000"}};
    for (const Case& c : cases) {
        // NoteCode only raises the counter, so each case needs a reset. Without it the last case
        // would fail: AZZZ is lower than the ZA00 left by the case before it and would be ignored.
        ResetCodes();
        NoteCode(c.from);
        StepCode();
        EXPECT_EQ(CurrentCode().str(), c.to) << c.from;
    }
    ResetCodes();
    // ZAA9 would step to ZAAA, but ZAAA and ZAAB are reserved, so the next code is ZAAC. NextCode
    // also moves the counter there, as the check of CurrentCode below shows.
    NoteCode("ZAA9");
    EXPECT_EQ(NextCode().str(), "ZAAC");
    NoteCode("0001");   // lower than the counter: kept
    EXPECT_EQ(CurrentCode().str(), "ZAAC");
    NoteCode("zab0");   // compared without case
    EXPECT_EQ(CurrentCode().str(), "ZAB0");

    ResetCodes();
    CDataDictionary d;
    CDataFeature* f = d.AddFeature();
    f->AddAttribute()->kind = CFeatureAttribute::Menu;
    f->GetAttribute(0)->AddMenuOption();
    f->AddAttribute();
    // The pointer f stays in use after this second feature is added, so the test relies on
    // features keeping their address while the dictionary grows.
    d.AddFeature();
    // Numbering goes depth first: the feature, its first attribute, that attribute's menu option,
    // the second attribute, then the next feature. That order gives 0001 to 0005 below.
    d.RenumberCodes();
    EXPECT_EQ(f->code.str(), "0001");
    EXPECT_EQ(f->GetAttribute(0)->code.str(), "0002");
    EXPECT_EQ(f->GetAttribute(0)->GetMenuOption(0)->code.str(), "0003");
    EXPECT_EQ(f->GetAttribute(1)->code.str(), "0004");
    EXPECT_EQ(d.GetFeature(1)->code.str(), "0005");
    // Copies carry no code.
    EXPECT_TRUE(CDataFeature(*f).code.IsEmpty());
    // Leaves the shared counter at its start for tests that run later in the same process.
    ResetCodes();
}

TEST(DictionaryEditing, CurrentIndexesFollowTheEdits)
{
    CDataDictionary d;
    // Adding a feature makes it the current one, so after A, B and C the current index is 2.
    for (const char* name : {"A", "B", "C"}) d.AddFeature()->name = name;
    EXPECT_EQ(d.currentFeature, 2);
    // Removing the last feature pulls the current index back to the new last one, from 2 to 1,
    // which is B.
    d.RemoveCurrentFeature();
    EXPECT_EQ(d.currentFeature, 1);
    EXPECT_EQ(d.GetCurrentFeature()->name.str(), "B");
    // B changes places with A and the current index goes with it, so the same feature stays
    // current.
    d.MoveCurrentFeatureUp();
    EXPECT_EQ(d.GetFeature(0)->name.str(), "B");
    EXPECT_EQ(d.currentFeature, 0);
    // The source comes first, the place to insert second. The list B, A becomes A, B, A.
    d.CopyFeature(1, 0);
    EXPECT_EQ(d.FeatureCount(), 3);
    EXPECT_EQ(d.GetFeature(0)->name.str(), "A");
    d.RemoveFeature(7);   // out of range: nothing
    EXPECT_EQ(d.FeatureCount(), 3);
    d.RemoveAllFeatures();
    d.AddFeature();
    // In an empty dictionary the current index is 0, not -1. Callers have to test the pointer from
    // GetCurrentFeature, since the index alone does not tell an empty list from a first feature.
    d.RemoveCurrentFeature();
    EXPECT_EQ(d.currentFeature, 0);
    EXPECT_EQ(d.GetCurrentFeature(), nullptr);

    // The default menu option stays on its option.
    CFeatureAttribute a;
    a.kind = CFeatureAttribute::Menu;
    for (const char* name : {"O0", "O1", "O2", "O3"}) a.AddMenuOption()->name = name;
    a.defaultOption = 3;
    // The order becomes O3, O0, O1, O2. The default is kept as an index, so it has to change from
    // 3 to 0 to go on meaning O3.
    a.MoveMenuOption(3, 0);
    EXPECT_EQ(a.defaultOption, 0);
    // Both places lie behind the default at 0, so its index must not change. The order is now O3,
    // O1, O0, O2.
    a.MoveMenuOption(1, 2);
    EXPECT_EQ(a.defaultOption, 0);
    a.CopyMenuOption(2, 0);   // inserted before the default
    EXPECT_EQ(a.defaultOption, 1);
    EXPECT_EQ(a.GetMenuOption(a.defaultOption)->name.str(), "O3");
    a.currentOption = 0;
    // The default O3 is at index 1 here. Whether the new option lands before or after the current
    // option 0, O3 moves to index 2, so the check goes by name.
    a.InsertMenuOptionAtCurrent(CMenuOption());
    EXPECT_EQ(a.GetMenuOption(a.defaultOption)->name.str(), "O3");
    // Removing the default option leaves no default, -1, and does not pass the role to a
    // neighbour. Six options become five.
    a.RemoveMenuOption(a.defaultOption);
    EXPECT_EQ(a.defaultOption, -1);
    EXPECT_EQ(a.GetMenuOptionCount(), 5);
    // GetMenuOptionCount answers by kind: once the attribute is no longer a menu it gives 0,
    // although no option was removed.
    a.kind = CFeatureAttribute::Text;
    EXPECT_EQ(a.GetMenuOptionCount(), 0);

    CString report;
    CDataDictionary names;
    // The first two names clash although one has capitals and a space and the other a ninth
    // letter. Spaces and case are ignored, and what follows the eighth remaining character does
    // not count. Both clashing names are reported, and Fence is not.
    for (const char* name : {"Tree Oak1", "treeoak1x", "Fence"}) names.AddFeature()->name = name;
    EXPECT_FALSE(names.CheckFeatureNames(report));
    EXPECT_EQ(report.str(), "    Tree Oak1\n    treeoak1x\n");
    CDataDictionary many;
    // All ten names differ only in their last digit, the ninth character without the space, so all
    // clash. The report lists seven and ends with dots to stay short.
    for (int i = 0; i < 10; ++i) many.AddFeature()->name.Format("Same name %d", i);
    report.Empty();
    EXPECT_FALSE(many.CheckFeatureNames(report));
    EXPECT_EQ(report.str(), "    Same name 0\n    Same name 1\n    Same name 2\n    Same name 3\n    Same name 4\n"
                            "    Same name 5\n    Same name 6\n    ...\n");
}

TEST(DictionaryValues, FormatParseAndWidth)
{
    CFeatureAttribute a;
    a.kind = CFeatureAttribute::Numeric;
    a.decimals = 2;
    // 1e308 stands for a value that is not set. It formats as an empty text, and ParseValue turns
    // an empty text back into 1e308, so the two directions agree.
    EXPECT_EQ(a.FormatValue(1e308, false).str(), "");
    EXPECT_EQ(a.FormatValue(2.5, false).str(), "2.50");
    // With true as the second argument the two decimals of the attribute are ignored and six are
    // written.
    EXPECT_EQ(a.FormatValue(2.5, true).str(), "2.500000");
    // A large value goes over to exponent form, and the decimals of the attribute no longer apply.
    EXPECT_EQ(a.FormatValue(2.5e9, false).str(), "2.5e+09");
    EXPECT_EQ(CFeatureAttribute::ParseValue(""), 1e308);
    // Text without a number gives -1e308, which keeps a bad entry apart from an empty one. A
    // number at the start is enough, so 12.5m reads as 12.5.
    EXPECT_EQ(CFeatureAttribute::ParseValue("abc"), -1e308);
    EXPECT_EQ(CFeatureAttribute::ParseValue("12.5m"), 12.5);
    // The width is that of the longer bound as written. For 0 to 50 with 2 decimals that is 50.00,
    // five characters; for -5 to 1000 with 1 decimal it is 1000.0, six; for -5000 to 10 the sign
    // counts, which gives five. The last case shows that the width does not go below 2.
    struct Width {
        double minimum, maximum;
        int decimals, width;
    } widths[] = {{0, 50, 2, 2 + 3}, {-500, -1, 0, 3 + 1}, {-5, 1000, 1, 4 + 2}, {-5000, 10, 0, 4 + 1}, {0, 0, 0, 2}};
    for (const Width& w : widths) {
        a.minimum = w.minimum;
        a.maximum = w.maximum;
        a.decimals = w.decimals;
        EXPECT_EQ(a.GetDisplayWidth(), w.width) << w.minimum << " " << w.maximum;
    }
    EXPECT_TRUE(IsValidName("Tree 1"));
    EXPECT_FALSE(IsValidName("Tree, oak"));
    EXPECT_EQ(TrimSpaces("  a b ").str(), "a b");
    EXPECT_EQ(RemoveSpaces(" a b ").str(), "ab");

    CFeatureDefaults defaults;
    defaults.SetPolar(2, 0.5);
    EXPECT_NEAR(defaults.GetDistance(), 2, 1e-12);
    EXPECT_NEAR(defaults.GetAngle(), 0.5, 1e-12);
}

// ---- Archive form -----------------------------------------------------------------------------

std::string ArchiveText(const std::string& t) { return std::string(1, static_cast<char>(t.size())) + t; }

// A feature with one attribute of the given kind, as an archive, built by hand.
std::string HandArchive(int geometry, int kind, int timeHours, int dateOrder)
{
    // Texts carry a one-byte length, so they have to stay short here. An object of a class not
    // seen before starts with 0xFFFF, the schema, the length of the class name and the name
    // without a zero byte: 12 for CDataFeature, 17 for CFeatureAttribute. The 16-bit counts before
    // the feature and the attribute are list counts. In the attribute the maximum, 10, is stored
    // ahead of the minimum, -1.
    return ArchiveText("Dict") + ArchiveText("Second") + Le32(0) + Le16(1) +                            //
           Le16(0xFFFF) + Le16(1) + Le16(12) + "CDataFeature" + ArchiveText("F") + ArchiveText("Long") +  //
           Le32(static_cast<std::uint32_t>(geometry)) + Le32(0) + Le16(1) +                             //
           Le16(0xFFFF) + Le16(1) + Le16(17) + "CFeatureAttribute" + Le32(static_cast<std::uint32_t>(kind)) +
           ArchiveText("A") + ArchiveText("") + Le32(5) + LeF64(10) + LeF64(-1) + LeF64(2) + Le32(3) + Le32(12) +
           Le32(0) + Le32(static_cast<std::uint32_t>(-1)) + Le32(0) + Le32(static_cast<std::uint32_t>(timeHours)) +
           Le32(0) + Le32(static_cast<std::uint32_t>(dateOrder)) + Le16(0);
}

TEST(DictionaryArchive, ReadsAndWritesTheHandBuiltForm)
{
    TempDir dir;
    const std::string path = dir.write("d.dbd", HandArchive(1, 0, 1, 2));
    CDataDictionary d;
    ASSERT_TRUE(LoadDataDictionary(d, CString(path)));
    EXPECT_EQ(d.name.str(), "Dict");
    EXPECT_EQ(d.secondText.str(), "Second");
    ASSERT_EQ(d.FeatureCount(), 1);
    EXPECT_EQ(d.GetFeature(0)->geometry, CDataFeature::Line);
    const CFeatureAttribute& a = *d.GetFeature(0)->GetAttribute(0);
    // Maximum and minimum have different values so that reading them in the wrong order would
    // show.
    EXPECT_EQ(a.maximum, 10);
    EXPECT_EQ(a.minimum, -1);
    EXPECT_EQ(a.decimals, 3);
    EXPECT_EQ(a.textLength, 12);
    EXPECT_EQ(a.entryRule, 0);   // 5 is no rule
    const std::string stored = dir.file("stored.dbd");
    ASSERT_TRUE(StoreDataDictionary(d, CString(stored)));
    // Reading normalises the entry rule; otherwise the bytes come back as they were.
    std::string expected = HandArchive(1, 0, 1, 2);
    // Steps from the class name to the entry rule: 17 bytes of name, 4 of kind, 2 for the text A
    // with its length byte, and 1 for the empty text. A change to the fields ahead of the rule in
    // HandArchive must be repeated here.
    const size_t rule = expected.find("CFeatureAttribute") + 17 + 4 + 2 + 1;
    expected.replace(rule, 4, Le32(0));
    EXPECT_EQ(readFile(stored), expected);

    // Values outside their sets read as the first value.
    struct Case {
        // The first case has each number outside its set, and each one falls back to 0 or the
        // first enumerator. The second has numbers inside their sets, which must come through
        // unchanged. A date order of 3 is refused, while the round trip above keeps 2.
        int geometry, kind, hours, order;
        int wantGeometry, wantKind, wantHours, wantOrder;
    } cases[] = {{7, 9, 5, 3, CDataFeature::Point, CFeatureAttribute::Numeric, 0, 0},
                 {2, 6, 1, 1, CDataFeature::Area, CFeatureAttribute::FileName, 1, 1}};
    for (const Case& c : cases) {
        CDataDictionary e;
        ASSERT_TRUE(LoadDataDictionary(e, CString(dir.write("c.dbd", HandArchive(c.geometry, c.kind, c.hours, c.order)))));
        EXPECT_EQ(e.GetFeature(0)->geometry, c.wantGeometry);
        EXPECT_EQ(e.GetFeature(0)->GetAttribute(0)->kind, c.wantKind);
        EXPECT_EQ(e.GetFeature(0)->GetAttribute(0)->time12Hour, c.wantHours);
        EXPECT_EQ(e.GetFeature(0)->GetAttribute(0)->dateOrder, c.wantOrder);
    }
}

TEST(DictionaryArchive, DamagedArchivesLeaveAnEmptyDictionary)
{
    TempDir dir;
    const std::string good = HandArchive(0, 2, 0, 0);
    // Every truncation fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        // A new dictionary for each length, so that nothing from an earlier load can influence the
        // check.
        CDataDictionary d;
        EXPECT_FALSE(LoadDataDictionary(d, CString(dir.write("t.dbd", good.substr(0, n))))) << n;
        EXPECT_TRUE(d.IsEmpty());
        // The name is stored ahead of the features, so most cuts come after it has been read. It
        // is empty only if a failed load also clears what it had already taken in.
        EXPECT_TRUE(d.name.IsEmpty());
    }
    // A complete feature without attributes; the last 16-bit zero is its attribute count.
    const std::string feature = Le16(0xFFFF) + Le16(1) + Le16(12) + "CDataFeature" + ArchiveText("F") + ArchiveText("") +
                                Le32(0) + Le32(0) + Le16(0);
    // The cases use the archive's tags. 0x8001 means a new object of class 1, here CDataFeature,
    // in a place where an attribute is due. A plain 2 refers back to an object already read: the
    // class took number 1 and the feature number 2, so the list would hold one feature twice. 0 is
    // a null object. A count of 0xFFFF says that the real count follows in 32 bits.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a feature where an attribute belongs",
         ArchiveText("D") + ArchiveText("") + Le32(0) + Le16(1) + Le16(0xFFFF) + Le16(1) + Le16(12) + "CDataFeature" +
             ArchiveText("F") + ArchiveText("") + Le32(0) + Le32(0) + Le16(1) + Le16(0x8001)},
        {"one feature twice", ArchiveText("D") + ArchiveText("") + Le32(0) + Le16(2) + feature + Le16(2)},
        {"a null feature", ArchiveText("D") + ArchiveText("") + Le32(0) + Le16(1) + Le16(0)},
        {"schema 2", ArchiveText("D") + ArchiveText("") + Le32(0) + Le16(1) + Le16(0xFFFF) + Le16(2) + Le16(12) + "CDataFeature"},
        {"a huge count", ArchiveText("D") + ArchiveText("") + Le32(0) + Le16(0xFFFF) + Le32(0xFFFFFFF0u) + feature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDataDictionary d;
        // With the huge count only one feature follows, so the load has to fail when the data runs
        // out and must not depend on room for the whole count.
        EXPECT_FALSE(LoadDataDictionary(d, CString(dir.write("bad.dbd", c.bytes))));
        EXPECT_TRUE(d.IsEmpty());
    }
    CDataDictionary d;
    EXPECT_FALSE(LoadDataDictionary(d, CString(dir.file("missing.dbd"))));
    // Storing does not create folders, so a path through one that does not exist gives false.
    EXPECT_FALSE(StoreDataDictionary(d, CString(dir.file("no/such/folder/x.dbd"))));
}

// ---- Text form ----------------------------------------------------------------------------------

// Every attribute kind, options with short texts and a default, bounds that are not set.
CDataDictionary* SampleDictionary(CDataDictionary& d)
{
    d.name = "Roads";
    d.secondText = "County";
    CDataFeature* tree = d.AddFeature();
    tree->name = "Tree";
    tree->longText = "Trees";
    CFeatureAttribute* height = tree->AddAttribute();
    height->kind = CFeatureAttribute::Numeric;
    height->name = "Height";
    height->decimals = 2;
    // The minimum and the default value are left as a new attribute has them. They come out in the
    // text as 0.00 and as an empty field.
    height->maximum = 50;
    height->entryRule = CFeatureAttribute::Required;
    CFeatureAttribute* free = tree->AddAttribute();
    free->kind = CFeatureAttribute::Numeric;
    free->name = "Offset";
    free->decimals = 1;
    // Both bounds are set to the values that mean no bound; the text form writes them as NULL.
    free->minimum = -1e308;
    free->maximum = 1e308;
    free->defaultValue = 1.5;
    CFeatureAttribute* species = tree->AddAttribute();
    species->kind = CFeatureAttribute::Menu;
    species->name = "Species";
    species->entryRule = CFeatureAttribute::NotPermitted;
    // The three options cover the short texts: Oak has none, Pine only the first, Ash only the
    // second. For Ash the writer has to put an empty pair of brackets in the first place, or A2
    // would read back as the first text.
    species->AddMenuOption()->name = "Oak";
    CMenuOption* pine = species->AddMenuOption();
    pine->name = "Pine";
    pine->firstShortText = "P";
    CMenuOption* ash = species->AddMenuOption();
    ash->name = "Ash";
    ash->secondShortText = "A2";
    species->defaultOption = 0;
    CDataFeature* fence = d.AddFeature();
    // A comma is allowed in the name of a line feature but not of a point, so this name also
    // checks that the reader does not split inside quotes.
    fence->name = "Fence, old";
    fence->geometry = CDataFeature::Line;
    CFeatureAttribute* note = fence->AddAttribute();
    note->kind = CFeatureAttribute::Text;
    note->name = "Note";
    note->textLength = 40;
    note->longText = "A note";
    CFeatureAttribute* photo = fence->AddAttribute();
    photo->kind = CFeatureAttribute::FileName;
    photo->name = "Photo";
    photo->textLength = 100;
    CFeatureAttribute* when = fence->AddAttribute();
    when->kind = CFeatureAttribute::Time;
    when->name = "When";
    when->timeAutomatic = 0;
    when->time12Hour = 1;
    CFeatureAttribute* day = fence->AddAttribute();
    day->kind = CFeatureAttribute::Date;
    day->name = "Day";
    day->dateOrder = 0;
    CFeatureAttribute* label = fence->AddAttribute();
    label->kind = CFeatureAttribute::Caption;
    label->name = "Label";
    // Texts are UTF-8 in memory, so the accented letter takes two bytes here and one in the
    // written text.
    label->longText = "Caf\xC3\xA9";
    d.AddFeature()->name = "Field";
    d.GetFeature(2)->geometry = CDataFeature::Area;
    // Hands back the caller's own dictionary, so that the call can stand inside another one.
    // Nothing is allocated for the caller to free.
    return &d;
}

std::string WrittenText(const CDataDictionary& d)
{
    std::ostringstream out;
    out << d;
    return out.str();
}

TEST(DictionaryText, WriteReadWriteGivesTheSameText)
{
    CDataDictionary d;
    const std::string text = WrittenText(*SampleDictionary(d));
    // The bounds follow the attribute's decimals, so 50 is written as 50.00. Height has no default
    // but has an entry rule, so an empty field holds the default's place; without it the rule
    // would stand where the default belongs.
    EXPECT_NE(text.find("\"Tree\", point, \"Trees\"\n"
                        "   \"Height\", numeric, 2, 0.00, 50.00, , required\n"
                        "   \"Offset\", numeric, 1, NULL,NULL, 1.5\n"
                        "   \"Species\", menu, not_permitted\n"
                        "      \"Oak\", default\n"
                        "      \"Pine\",[P]\n"
                        "      \"Ash\",[],[A2]\n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Label\", caption, \"Caf\xE9\"\n"), std::string::npos);   // Windows-1252 in the text

    CDataDictionary back;
    std::istringstream in(text);
    ASSERT_TRUE(back.ReadText(in));
    // Comparing the second text with the first covers every field that is written, without a
    // comparison of the dictionaries themselves.
    EXPECT_EQ(WrittenText(back), text);
    const CFeatureAttribute& offset = *back.GetFeature(0)->GetAttribute(1);
    EXPECT_EQ(offset.minimum, -1e308);   // NULL reads back as no bound
    EXPECT_EQ(offset.maximum, 1e308);
    EXPECT_EQ(back.GetFeature(0)->GetAttribute(2)->defaultOption, 0);
    EXPECT_EQ(back.GetFeature(1)->GetAttribute(4)->longText.str(), "Caf\xC3\xA9");
    // The sample does not set these two. After reading they match its attributes: the 12-hour
    // clock of When and the date order 0 of Day.
    EXPECT_EQ(back.timeFormat, 1);
    EXPECT_EQ(back.dateFormat, 0);
}

TEST(DictionaryText, LinesThatFailAndLinesThatPass)
{
    // A failing line is reported as its number, a colon and its text without the leading spaces.
    // In the second case the bogus line is the fifth of the text but is numbered 4, because the
    // blank line is not counted.
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        const char* message;   // for a failing line
    } cases[] = {
        {"default outside the bounds", "\"D\", dictionary\n\"T\", point\n   \"H\", numeric, 1, 0, 5, 9\n", false,
         "3: \"H\", numeric, 1, 0, 5, 9"},
        {"comment lines are counted, blank ones not", "' note\n\n\"D\", dictionary\n\"T\", point\n  \"X\", bogus\n", false,
         "4: \"X\", bogus"},
        {"a comma in a point name", "\"Tree, oak\", point\n", false, "1: \"Tree, oak\", point"},
        {"a comma in a line name", "\"Tree, oak\", line\n", true, ""},
        {"an attribute without a feature", "\"H\", text, 10\n", false, "1: \"H\", text, 10"},
        {"a text length of 257", "\"T\", point\n\"H\", text, 257\n", false, "2: \"H\", text, 257"},
        // Lengths and decimals past an int are out of range, not their low 32 bits (1 and 2).
        {"a text length of 2^32 + 1", "\"T\", point\n\"H\", text, 4294967297\n", false, "2: \"H\", text, 4294967297"},
        {"decimals of 2^32 + 2", "\"T\", point\n\"H\", numeric, 4294967298, 0, 5\n", false,
         "2: \"H\", numeric, 4294967298, 0, 5"},
        {"a text length of 256 and 2 decimals", "\"T\", point\n\"H\", text, 256\n\"N\", numeric, 2, 0, 5\n", true, ""},
        {"a time without its clock", "\"T\", point\n\"H\", time, auto\n", false, "2: \"H\", time, auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ReadText reports a bad line through the prompter, and the scope puts the scripted one in
        // its place. The scope is declared after the prompter so that it is destroyed first and
        // never refers to a prompter that is gone.
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        CDataDictionary d;
        std::istringstream in(c.text);
        EXPECT_EQ(d.ReadText(in), c.ok);
        if (c.ok) {
            EXPECT_TRUE(prompter.Prompts().empty());
            continue;
        }
        // Asserted, not just expected, because the next lines index the first prompt.
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(prompter.Prompts()[0].text.str(), c.message);
        EXPECT_EQ(prompter.Prompts()[0].type & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST(DictionaryText, NumericLineWithoutDefaultAndLongLines)
{
    // A line that ends after its maximum has no default and no long text (not its own name).
    CDataDictionary d;
    std::istringstream in("\"T\", point\n   \"Height\", numeric, 2, 0, 50\n");
    ASSERT_TRUE(d.ReadText(in));
    const CFeatureAttribute& height = *d.GetFeature(0)->GetAttribute(0);
    EXPECT_EQ(height.defaultValue, 1e308);
    EXPECT_TRUE(height.longText.IsEmpty());
    EXPECT_EQ(height.entryRule, 0);

    // A line over 255 characters is one line, not a line and a menu option.
    const std::string longText(300, 'x');
    // If lines were cut at 255 characters, the rest of this one would be taken for a menu option,
    // and the count below would be 2.
    CDataDictionary e;
    std::istringstream longIn("\"T\", point\n   \"Kind\", menu, \"" + longText + "\"\n      \"Oak\"\n");
    ASSERT_TRUE(e.ReadText(longIn));
    const CFeatureAttribute& kind = *e.GetFeature(0)->GetAttribute(0);
    EXPECT_EQ(kind.longText.str(), longText);
    EXPECT_EQ(kind.MenuOptionCount(), 1);

    // A bare name under a menu is an option; a long one is cut to 20 characters and noted.
    CDataDictionary f;
    // The lines end in carriage return and line feed, and neither may end up in a name. The option
    // is not indented, so it is the menu before it that makes it an option, not its spaces.
    std::istringstream optionIn("\"T\", point\r\n\"Kind\", menu\r\n\"" + std::string(25, 'o') + "\"\r\n");
    ASSERT_TRUE(f.ReadText(optionIn));
    EXPECT_EQ(f.GetFeature(0)->GetAttribute(0)->GetMenuOption(0)->name.str(), std::string(20, 'o'));
    EXPECT_EQ(f.nameShortened, 1);
}

TEST(DictionaryText, ListingHasLineCountLines)
{
    CDataDictionary d;
    SampleDictionary(d);
    // NextLine goes on from a position kept in the dictionary, so a full listing has to start with
    // Rewind.
    d.Rewind();
    CString line;
    std::vector<std::string> lines;
    while (d.NextLine(line)) lines.push_back(line.str());
    EXPECT_EQ(static_cast<int>(lines.size()), d.LineCount());
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Roads");
    EXPECT_EQ(lines[1], "County");
    EXPECT_EQ(lines[3], "Tree\t, Trees ");
    EXPECT_EQ(lines[4], "   Height\t,  = 2");
    // A numeric attribute takes two lines, name and decimals first, then the bounds and the
    // default. Height is therefore at 4 and 5, Offset at 6 and 7, Species at 8 and its options
    // from 9 on.
    EXPECT_EQ(lines[5], "\t = 0,  = 50, ");
    EXPECT_EQ(lines[7], "\t = NULL,,  = NULL,,  = 1.5");
    EXPECT_EQ(lines[9], "      Oak   ");
    EXPECT_EQ(lines[11], "      Ash [] [A2]");

    ASSERT_EQ(d.GoToLine(5), 1);
    ASSERT_EQ(d.NextLine(line), 1);
    EXPECT_EQ(line.str(), lines[5]);
    // LineCount is one past the last line, so there is nothing to go to and the answer is 0.
    EXPECT_EQ(d.GoToLine(d.LineCount()), 0);
}

}  // namespace
