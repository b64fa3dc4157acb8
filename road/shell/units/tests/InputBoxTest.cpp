/*
 * Drives the modal text box through ShowInputBoxLtd, with a script standing in for the user, and
 * checks the byte-wise cutting of texts. Each script is queued in frontEnd before the call that
 * opens the box; it then gets the open form, types and clicks. The caller's string is passed by
 * reference and changes only when the box returns true. The last test calls the cutting functions
 * directly.
 */
#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/shell/units/InputBox.h"
#include "road/shell/units/StrFuncs.h"

namespace {

using InputBoxTest = RoadFormsTest;

// The cast is to a reference, so a form of another class throws std::bad_cast instead of handing a
// null pointer to the script.
TInputBoxForm& Box(TCustomForm& f) { return dynamic_cast<TInputBoxForm&>(f); }

TEST_F(InputBoxTest, TheExactMaximumPassesAndOneByteMoreIsCutWhileTheFormStays)
{
    std::string text = "Road";
    frontEnd.Add([&](TCustomForm& f) {
        TInputBoxForm& b = Box(f);
        EXPECT_EQ("Name of the road", b.Caption());
        EXPECT_EQ("Type a name:", b.Infolabel->Caption());
        EXPECT_EQ("Road", b.AString->Text());
        EXPECT_EQ(4, b.AString->SelLength());
        EXPECT_TRUE(b.AString->Focused());
        EXPECT_EQ(77, b.HelpContext);
        b.AString->UserSetText("  Main road 12");
        // 14 bytes, one more than the maximum: cut, message, the form stays.
        EXPECT_FALSE(ClickAndCheck(b, *b.OK));
        // The two leading blanks count toward the 13 bytes while the text is in the box; they are
        // gone only from the string the caller gets back.
        EXPECT_EQ("  Main road 1", b.AString->Text());
        EXPECT_EQ("The text is too long. It has been shortened to fit.", prompter.LastText());
        EXPECT_TRUE(ClickAndCheck(b, *b.OK));
    });
    EXPECT_TRUE(ShowInputBoxLtd("Name of the road", "Type a name:", text, 77, true, 13));
    EXPECT_EQ("Main road 1", text);
    EXPECT_EQ(1, prompter.Count("The text is too long. It has been shortened to fit."));
}

TEST_F(InputBoxTest, NamesWithForbiddenCharactersAreRefusedOnlyWithTheCheck)
{
    const char* const names[] = {"Road:1", "Road\t1", "Road\n1", "Road\x7F", "a|b", "\"q\"", "a\\b", "a/b", "a*b",
                                 "a?b", "<a>"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string text;
        frontEnd.Add([&](TCustomForm& f) {
            TInputBoxForm& b = Box(f);
            b.AString->SetText(name);
            EXPECT_FALSE(ClickAndCheck(b, *b.OK));
            // A refused name leaves the modal result at mrNone, so the same script can correct the
            // text and click again.
            EXPECT_EQ(mrNone, b.ModalResult());
            b.AString->SetText("Road 1");
            EXPECT_TRUE(ClickAndCheck(b, *b.OK));
        });
        EXPECT_TRUE(ShowInputBoxLtd("Road", "Name:", text, 0, true, 40));
        EXPECT_EQ("Road 1", text);
        EXPECT_EQ(LoadLangString(22046), prompter.LastText());
        // The second script types the same name into a box opened without the check, where the
        // first click already succeeds.
        frontEnd.Add([&](TCustomForm& f) {
            Box(f).AString->SetText(name);
            EXPECT_TRUE(ClickAndCheck(f, *Box(f).OK));
        });
        EXPECT_TRUE(ShowInputBoxLtd("Road", "Name:", text, 0, false, 40));
    }
    // Characters of other scripts are no control characters.
    EXPECT_TRUE(CheckNameChars("Straße Süd 北"));
}

TEST_F(InputBoxTest, CancelLeavesTheCallersText)
{
    std::string text = "Before";
    frontEnd.Add([&](TCustomForm& f) {
        Box(f).AString->UserSetText("After");
        EXPECT_TRUE(ClickAndCheck(f, *Box(f).Cancel));
    });
    EXPECT_FALSE(ShowInputBoxLtd("Road", "Name:", text, 0, true, 20));
    EXPECT_EQ("Before", text);
    // Closed by the user (the script ends without a result): cancelled too.
    frontEnd.Add([](TCustomForm& f) { Box(f).AString->UserSetText("After"); });
    EXPECT_FALSE(ShowInputBoxLtd("Road", "Name:", text, 0, true, 20));
    EXPECT_EQ("Before", text);
}

TEST_F(InputBoxTest, CutsNeverSplitACharacter)
{
    // The limit counts bytes. With "ab" and the two-byte é a limit of 3 would keep half of the é,
    // so the cut goes back to 2 bytes; two three-byte characters under a limit of 4 keep 3. A
    // limit of -1 leaves the text whole.
    const struct {
        const char* text;
        int limit;
        const char* cut;
    } cases[] = {
        {"abc", 5, "abc"},          {"abcdef", 3, "abc"},        {"ab\xC3\xA9", 3, "ab"}, // é is two bytes
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"}, {"\xE5\x8C\x97\xE5\x8C\x97", 4, "\xE5\x8C\x97"}, // 北北
        {"abc", -1, "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cut, TruncStr(c.text, c.limit)) << c.text << " " << c.limit;
        // True only when the text fits as it is; the cut text is left in place of the caller's.
        std::string t = c.text;
        const bool fits = LimitTextLength(t, c.limit);
        EXPECT_EQ(std::string(c.text) == c.cut, fits) << c.text << " " << c.limit;
        EXPECT_EQ(c.cut, t);
    }
}

} // namespace
