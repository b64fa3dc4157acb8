/*
 * Checks that library items travel over the clipboard as library source text, with a clipboard
 * format for each kind of item. The fixture parses a small library, and the tests copy from it and
 * paste into an empty one. Pasted items come back already tied to the target library but not added
 * to its lists, which is left to the caller. Text that does not parse raises and leaves the target
 * as it was.
 */
#include "feature-editor/ui/FeatureCodeClipboard.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "platform/win/Clipboard.h"

namespace {

class FeatureCodeClipboardTest : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        Parse("VERSION FC SRCLIB C\n"
              "INITIALIZE Tree\nTABLE Point Style\nBEGIN\n  \"Colour\":=Green\n  \"Symbol\":=\"TREE1\"\nEND\n\n"
              "INITIALIZE Post\nDESCRIPTION Fence post \xc3\xa9\nTABLE Point Style\nBEGIN\n  \"Symbol\":=\"TREE1\"\nEND\n\n"
              "PROCEDURE TREE\nMATCH \"TR\"\nBEGIN\n  \"PointStyle\":=\"Tree\"\nEND\n",
              source);
        // The tests index these items without checking; a fatal failure here keeps their bodies
        // from running.
        ASSERT_EQ(source.PointStyles.size(), 2u);
        ASSERT_EQ(source.FeatureCodes.size(), 1u);
    }
    TFeatureCodeLibrary source;
};

TEST_F(FeatureCodeClipboardTest, SplitAndJoin)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {}}, {"no separator", {}}, {"a\nb", {"a"}}, {"a\nb\n", {"a", "b"}}, {"\n\n", {"", ""}},
    };
    // A piece counts only when a separator follows it, so "a\nb" gives just "a" and the "b" is
    // dropped.
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(SplitLines(text, '\n')->Items(), pieces) << text;
    TStringList lines;
    for (const char* s : {"a", "", "b"})
        lines.Add(s);
    EXPECT_EQ(JoinLines(lines, '\n'), "a\n\nb");
}

TEST_F(FeatureCodeClipboardTest, CopiedStylesPasteIntoAnotherLibrary)
{
    CopyPointStylesToClipboard({source.PointStyles[0].get(), source.PointStyles[1].get()});
    EXPECT_TRUE(ClipboardHasPointStyles());
    EXPECT_FALSE(ClipboardHasFeatureCodes());
    const std::string text = GetClipboardText(cfPointStyles);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text.
    EXPECT_EQ(text.rfind("VERSION FC SRCLIB C\nINITIALIZE Tree\n", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n');
    {   // on the clipboard itself: Windows-1252 and a NUL
        ASSERT_TRUE(OpenClipboard(nullptr));
        HGLOBAL block = GetClipboardData(cfPointStyles);
        const char* p = static_cast<const char*>(GlobalLock(block));
        // Copied while the block is locked, since the pointer is not valid after the unlock and
        // the block belongs to the clipboard.
        const std::string bytes(p, GlobalSize(block));
        GlobalUnlock(block);
        CloseClipboard();
        EXPECT_NE(bytes.find("Fence post \xe9\n"), std::string::npos);
        EXPECT_EQ(bytes.back(), '\0');
    }

    TFeatureCodeLibrary target;
    auto pasted = PastePointStyles(&target);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->Name, "Tree");
    EXPECT_EQ(pasted[0]->Colour, "Green");
    EXPECT_EQ(pasted[1]->Description, "Fence post \xc3\xa9");
    EXPECT_EQ(pasted[1]->Library, &target);
    EXPECT_TRUE(target.PointStyles.empty());

    CopyFeatureCodesToClipboard({source.FeatureCodes[0].get()});
    // Copying the code has replaced the styles put there before.
    EXPECT_FALSE(ClipboardHasPointStyles());
    EXPECT_TRUE(ClipboardHasItems());
    auto codes = PasteFeatureCodes(&target);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->MatchText, "TR");
    EXPECT_EQ(codes[0]->Point.Style, "Tree");
    EXPECT_EQ(codes[0]->Point.Library, &target);
    // Items of other kinds in the text are left out.
    TStringList all;
    source.WriteSource(all);
    // JoinLines puts no separator at the end, so the newline that closes the last line is added
    // here.
    PutClipboardText(JoinLines(all, '\n') + "\n", cfFeatureCodes);
    EXPECT_EQ(PasteFeatureCodes(&target).size(), 1u);
}

TEST_F(FeatureCodeClipboardTest, TextThatIsNoLibrarySourceFailsThePaste)
{
    PutClipboardText("Hello from another program\nPROCEDURE\n", cfFeatureCodes);
    TFeatureCodeLibrary target;
    EXPECT_THROW(PasteFeatureCodes(&target), ELibraryError);
    EXPECT_TRUE(target.FeatureCodes.empty());
}

} // namespace
