/*
 * Tests the temporary heap together with the text functions around it: loading strings by number,
 * splitting, formatting and the field code keywords. LoadStr returns plain pointers whose texts
 * stay in heap blocks until a release, so the tests count blocks to see what was allocated and
 * what was freed. The heap with its mark, the resource modules and the loaded keywords are state
 * for the whole process, which the fixture resets around each test. Most lookups run against small
 * tables built in the test, and a few against the libraries in the resources folder.
 */
#include "engine/base/FieldCodeKeywords.h"
#include "engine/base/ResourceStrings.h"
#include "engine/base/TempHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace base_temp_heap_test {

namespace {

class TempHeapTest : public ::testing::Test {
protected:
    // The folder is set after the reset, so that it is in force when a test first looks up a text.
    // SUITE_SOURCE_DIR must be a string literal, as it is joined to the path at compile time.
    void SetUp() override
    {
        ReleaseTempHeap();
        tResourceModules::Reset();
        tResourceModules::SetFolder(SUITE_SOURCE_DIR "/resources");
    }
    // Some tests register tables from their own stack, which no longer exist at this point, so the
    // modules must be reset before anything looks up a text again. The keywords are dropped as
    // well, or the next test would see texts cached from this one's table.
    void TearDown() override
    {
        ReleaseTempHeap();
        tResourceModules::Reset();
        ResetFieldCodeKeywords();
    }
};

std::vector<std::string> Items(const tArrayOfStrings& a)
{
    std::vector<std::string> out;
    for (int k = 0; k < a.GetSize(); ++k) out.push_back(a.GetAt(k).GetString());
    return out;
}

}  // namespace

TEST_F(TempHeapTest, LoadStrFindsTextsOfTheApplicationLibraryAndGivesEmptyForMissing)
{
    EXPECT_STREQ(LoadStr(1134), "The file %1 does not exist.");
    // A number the application's library does not hold; looked up, as the library keeps growing.
    unsigned missingId = 1;
    // Counts up from 1 to the first number that cannot be loaded. It asks tResourceModules and not
    // LoadStr, so the probing adds no heap blocks and the count below stays at 2: one for text
    // 1134 and one for the empty text.
    for (CString probe; tResourceModules::LoadString(missingId, probe);) ++missingId;
    const char* missing = LoadStr(missingId);
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing, "");
    EXPECT_EQ(TempHeapBlockCount(), 2u);
    // The idle handler's release sweeps both blocks.
    ReleaseTempHeap();
    EXPECT_EQ(TempHeapBlockCount(), 0u);
    ReleaseTempHeap();  // an empty heap stays empty
    EXPECT_EQ(TempHeapBlockCount(), 0u);
}

TEST_F(TempHeapTest, ExtensionModulesAreSearchedAfterTheResourceModule)
{
    tStringTable app, ext;
    ASSERT_TRUE(app.Parse("1\tapp one\n", "app"));
    // The tab after each number is a real one that separates number and text, while the backslash
    // and t inside the second text reach Parse as two characters and become a tab there.
    ASSERT_TRUE(ext.Parse("1\text one\n2\text two\\twith a tab\n", "ext"));
    tResourceModules::SetResourceHandle(&app);
    tResourceModules::AddExtension(&ext);
    // Number 1 is in both tables and the resource module wins. Number 2 is found only in the
    // extension, so it turns empty once the extension is removed.
    EXPECT_STREQ(LoadStr(1), "app one");
    EXPECT_STREQ(LoadStr(2), "ext two\twith a tab");
    tResourceModules::RemoveExtension(&ext);
    EXPECT_STREQ(LoadStr(2), "");
}

TEST_F(TempHeapTest, MarksReleaseOnlyNewerBlocks)
{
    char* before = static_cast<char*>(AllocateTempHeapBlock(8));
    std::strcpy(before, "kept");
    MarkTempHeap();
    // These three blocks are newer than the mark and go with it, while the one allocated before it
    // keeps its address and content.
    for (int k = 0; k < 3; ++k) AllocateTempHeapBlock(16);
    ReleaseTempHeapMark();
    EXPECT_EQ(TempHeapBlockCount(), 1u);
    EXPECT_STREQ(before, "kept");

    // Without a mark the whole heap goes.
    ReleaseTempHeapMark();
    EXPECT_EQ(TempHeapBlockCount(), 0u);

    // A second mark replaces the first; a further release then frees the rest.
    AllocateTempHeapBlock(1);
    MarkTempHeap();
    AllocateTempHeapBlock(1);
    MarkTempHeap();
    AllocateTempHeapBlock(1);
    // Three blocks exist with the mark after the second, so this frees one and leaves 2. The
    // release uses up the mark and the earlier one is not restored, so the next release empties
    // the heap. Marks therefore do not nest.
    ReleaseTempHeapMark();
    EXPECT_EQ(TempHeapBlockCount(), 2u);
    ReleaseTempHeapMark();
    EXPECT_EQ(TempHeapBlockCount(), 0u);

    // ReleaseTempHeap forgets the mark, so a later release frees only what came after it.
    AllocateTempHeapBlock(1);
    MarkTempHeap();
    ReleaseTempHeap();
    AllocateTempHeapBlock(1);
    MarkTempHeap();
    AllocateTempHeapBlock(1);
    ReleaseTempHeapMark();
    EXPECT_EQ(TempHeapBlockCount(), 1u);
}

TEST_F(TempHeapTest, TokenAndTokenize)
{
    struct Case { const char* text; int index; const char* expected; };
    // The first character of the text is its separator, and items count from 0. With ",one,two",
    // index 1 gives "two", index 2 is past the end and gives null, and a negative index counts as
    // 0. A separator of several bytes is taken whole, or the item would begin with a stray byte.
    const Case cases[] = {
        {",one,two", 0, "one"}, {",one,two", 1, "two"}, {",one,two", 2, nullptr}, {",one,two", -3, "one"},
        {",one,,two,", 1, "two"},            // adjacent separators give no empty item
        {"xabcxdef", 0, "abc"},              // a letter as separator
        {"|°C|°F", 1, "°F"},
        {"°a°b", 1, "b"},                    // a multi-byte separator
        {"", 0, nullptr}, {nullptr, 0, nullptr}, {",", 0, nullptr},
    };
    for (const auto& c : cases) {
        const char* item = Token(c.text, c.index);
        if (!c.expected) EXPECT_EQ(item, nullptr) << (c.text ? c.text : "(null)") << " " << c.index;
        else {
            ASSERT_NE(item, nullptr) << c.text << " " << c.index;
            EXPECT_STREQ(item, c.expected);
        }
    }
    tArrayOfStrings items;
    items.Add("first");
    // Tokenize appends and does not clear the array, so "first" stays in front. Null and empty
    // texts add nothing, which keeps the size at 4.
    Tokenize(";a;;b;c;", items);
    EXPECT_EQ(Items(items), (std::vector<std::string>{"first", "a", "b", "c"}));
    Tokenize(nullptr, items);
    Tokenize("", items);
    EXPECT_EQ(items.GetSize(), 4);
}

TEST_F(TempHeapTest, FormatExpandsNumberedInserts)
{
    EXPECT_STREQ(Format("The file %1 is used by %2.", "a.dc", "Bob"), "The file a.dc is used by Bob.");
    EXPECT_STREQ(Format("%2 before %1, %1 again", "one", "two"), "two before one, one again");
    // An insert is a string unless a printf format stands between exclamation marks, so 42 needs
    // !d! and 1.5 with !.2f! prints as 1.50. The argument types must agree with these formats.
    EXPECT_STREQ(Format("Record %1!d! of %2: %3!.2f!", 42, "Points", 1.5), "Record 42 of Points: 1.50");
    EXPECT_STREQ(Format("100%% done%nnext%ttab%0 ignored"), "100% done\nnext\ttab");
    EXPECT_STREQ(Format("%1!5s!|", "ab"), "   ab|");

    // Malformed patterns and empty output give the static empty text, which no release touches.
    const unsigned blocks = TempHeapBlockCount();
    const char* bad[] = {"50%", "%1!d", "%1!!", "%q", ""};
    const char* empty = Format(bad[0], "x");
    for (const char* p : bad) {
        const char* r = Format(p, "x");
        EXPECT_STREQ(r, "") << p;
        // Compares addresses, not texts: every failure returns the same pointer, and the block
        // count below confirms that none was allocated.
        EXPECT_EQ(r, empty) << p;
    }
    EXPECT_EQ(TempHeapBlockCount(), blocks);
    ReleaseTempHeap();
    EXPECT_STREQ(empty, "");
}

TEST_F(TempHeapTest, LoadStringFromDllReadsLongTextsWhole)
{
    tStringTable module;
    module.Set(1, std::string(510, 'a'));
    module.Set(2, std::string(511, 'b'));
    module.Set(3, std::string(2000, 'c'));
    module.Set(4, "");
    for (unsigned id : {1u, 2u, 3u}) {
        CString text;
        // The result is 1 only for a text that is not empty. An empty text and a missing number
        // both give 0, so a caller cannot tell them apart by the result.
        EXPECT_EQ(LoadStringFromDll(&module, id, text), 1);
        EXPECT_EQ(text.str(), *module.Find(id));
    }
    // Starts with old content to show that loading an empty text clears the string.
    CString text("old");
    EXPECT_EQ(LoadStringFromDll(&module, 4, text), 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(LoadStringFromDll(&module, 99, text), 0);
    // Only the named module is searched.
    EXPECT_EQ(LoadStringFromDll(nullptr, 1134, text), 0);
}

TEST_F(TempHeapTest, StringTableFilesRejectMalformedLines)
{
    struct Case { const char* text; const char* why; };
    const Case cases[] = {
        {"12 no tab\n", "expected a number"},
        {"x1\ttext\n", "not a decimal"},
        {"70000\ttext\n", "larger than 65535"},
        {"1\ta\n1\tb\n", "appears twice"},
        {"1\tbad \\q escape\n", "unknown escape"},
        {"1\tends in \\", "lone backslash"},
    };
    for (const auto& c : cases) {
        tStringTable t;
        std::string error;
        EXPECT_FALSE(t.Parse(c.text, "t.strings", &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the name given to Parse.
        EXPECT_EQ(error.rfind("t.strings:", 0), 0u) << error;
        // A failed Parse leaves nothing behind, even in the duplicate case, where the first line
        // was good.
        EXPECT_EQ(t.Size(), 0u);
    }
    tStringTable ok;
    // Comment lines and blank lines are skipped, and lines may end with or without a carriage
    // return. In the text of 8 the escapes become one backslash and one line feed.
    EXPECT_TRUE(ok.Parse("# comment\r\n\r\n7\tseven\r\n8\t\\\\path\\n\n", "t"));
    EXPECT_EQ(*ok.Find(7), "seven");
    EXPECT_EQ(*ok.Find(8), "\\path\n");
    std::string error;
    EXPECT_EQ(tResourceModules::LoadLibrary("nowhere/Missing", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(TempHeapTest, FieldCodeKeywordsLoadPerTableOnFirstRequest)
{
    tStringTable table;
    table.Set(354, "System:");
    table.Set(384, "PointCode");
    tResourceModules::SetResourceHandle(&table);

    // The second argument picks the form: 0 gives the text as stored, 1 gives it in lower case.
    // Each form is cached on its own first request, which is why the two can come from different
    // table texts below.
    EXPECT_STREQ(*FieldCodeKeyword(0, 0), "System:");
    // The matching entry is still empty: change the text before it is first asked for.
    table.Set(354, "Other:");
    EXPECT_STREQ(*FieldCodeKeyword(0, 1), "other:");
    EXPECT_STREQ(*FieldCodeKeyword(0, 0), "System:");

    EXPECT_STREQ(*FieldCodeKeyword(62, 0), "PointCode");
    // The word is compared with the lower-case form as it stands, so callers must pass it in lower
    // case. Codes 62 and 79 both match here through the single text 384.
    EXPECT_EQ(IsFieldCodeKeyword("pointcode", 62), 1);
    EXPECT_EQ(IsFieldCodeKeyword("pointcode", 79), 1);
    EXPECT_EQ(IsFieldCodeKeyword("PointCode", 62), 0);
    // Code 190 does not depend on the table, which has no such text here.
    EXPECT_EQ(IsFieldCodeKeyword("english", 190), 1);
    EXPECT_EQ(IsFieldCodeKeyword("English", 190), 0);

    // A missing text stays empty and is asked for again; it matches only the empty word.
    EXPECT_TRUE(FieldCodeKeyword(1, 0)->IsEmpty());
    EXPECT_EQ(IsFieldCodeKeyword("", 1), 1);
    table.Set(355, "Project:");
    EXPECT_STREQ(*FieldCodeKeyword(1, 0), "Project:");
    // A code out of range gives a null pointer, unlike a missing text, which gives a pointer to an
    // empty string. Callers must check before they dereference.
    EXPECT_EQ(FieldCodeKeyword(199, 0), nullptr);
    EXPECT_EQ(FieldCodeKeyword(-1, 1), nullptr);
}

TEST_F(TempHeapTest, ShippedStringTableHoldsEveryFieldCodeKeyword)
{
    std::string error;
    const tStringTable* app = tResourceModules::LoadLibrary("brannock/BrannockRes", &error);
    ASSERT_NE(app, nullptr) << error;
    // Goes through the codes by way of FieldCodeTextNumber, so a text removed from the shipped
    // library, or a code added without one, is reported with its code.
    for (int code = 0; code < kFieldCodeCount; ++code) {
        if (code == 190 || (code >= 36 && code <= 40)) continue;  // fixed text; reserved codes
        EXPECT_NE(app->Find(FieldCodeTextNumber(code)), nullptr) << code;
    }
}

}  // namespace base_temp_heap_test
