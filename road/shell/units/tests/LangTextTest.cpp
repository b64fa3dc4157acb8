/*
 * Checks how language texts are found, expanded and shown. LoadLanguageLibrary picks a table of
 * numbered texts from the resources folder or the folder in the registry's RunDir value,
 * LoadLangString reads one text from it, and the FormatLangMessage functions fill in the
 * arguments. A loaded library stays in force until FreeLanguageLibrary, so a change of the files
 * on disk needs a free and a new load before it shows. Messages end up in a scripted prompter,
 * where the tests read them back.
 */
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "testing/TempDir.h"

#include <cstdlib>
#include <filesystem>

namespace {

using suite_testing::TempDir;

class LangTextTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        scope_ = std::make_unique<CPrompterScope>(prompter_);
    }
    void TearDown() override
    {
        scope_.reset();
        // The folder is static state and the one set by a test belongs to that test alone, so it
        // must not carry over into the next.
        tResourceModules::SetFolder(std::string());
        RoadUnitsTest::TearDown();
    }
    static void SetRunDir(const std::string& dir)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, VesqorProductKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                nullptr, &key, nullptr));
        // The length of a REG_SZ value includes the terminating zero, hence the extra byte.
        RegSetValueEx(key, "RunDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                      static_cast<DWORD>(dir.size() + 1));
        RegCloseKey(key);
    }
    CScriptedPrompter prompter_;
    std::unique_ptr<CPrompterScope> scope_;
};

TEST_F(LangTextTest, TheLibraryIsFoundBesideTheProgramThroughRunDirOrAsTranslation)
{
    // The program's own library in the resources folder.
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    EXPECT_EQ("VesqorR.strings", std::filesystem::path(LanguageLibraryPath()).filename());
    EXPECT_NE("Language error #20563", LoadLangString(20563));
    // Text numbers are taken modulo 65536: 20563 + 65536 reads text 20563, and 65536 further down
    // reads number 0.
    EXPECT_EQ(LoadLangString(20563), LoadLangString(20563 + 65536));
    FreeLanguageLibrary();

    TempDir resources, run;
    tResourceModules::SetFolder(resources.path());
    SetRunDir(run.path());
    // Nowhere: every text reads as its number.
    EXPECT_FALSE(LoadLanguageLibrary("vesqor"));
    EXPECT_EQ("Language error #20535", LoadLangString(20535));
    EXPECT_EQ("Language error #0", LoadLangString(65536));

    // In "RunDir", by the program's name, then the translation library.
    run.write("TRANSLATION.strings", "20535\tfrom translation\n");
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    EXPECT_EQ("from translation", LoadLangString(20535));
    FreeLanguageLibrary();
    // With both files in the run folder, the table named after the program wins over
    // TRANSLATION.strings.
    run.write("VesqorR.strings", "20535\tfrom run folder\n20536\t\n");
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    EXPECT_EQ("from run folder", LoadLangString(20535));
    EXPECT_EQ("Language error #20536", LoadLangString(20536));  // an empty text is missing
    FreeLanguageLibrary();
    // Texts are cut to 1023 bytes, never inside a character: the euro sign at 1022-1024 goes whole.
    run.write("VesqorR.strings", "20535\t" + std::string(1022, 'x') + "\xE2\x82\xAC\n");
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    EXPECT_EQ(std::string(1022, 'x'), LoadLangString(20535));
    FreeLanguageLibrary();
    run.write("VesqorR.strings", "20535\tfrom run folder\n20536\t\n");
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    // A later call keeps the loaded library.
    std::filesystem::create_directories(resources.path() + "/vesqor");
    resources.write("vesqor/VesqorR.strings", "20535\tbeside the program\n");
    EXPECT_TRUE(LoadLanguageLibrary("vesqor"));
    EXPECT_EQ("from run folder", LoadLangString(20535));
    FreeLanguageLibrary();
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    EXPECT_EQ("beside the program", LoadLangString(20535));
    FreeLanguageLibrary();

    // Eight characters or more: the name itself.
    resources.write("roadlinks/Roadlinks.strings", "");
    std::filesystem::create_directories(resources.path() + "/roadlinks");
    resources.write("roadlinks/Roadlinks.strings", "7\tlong name\n");
    // The shorter name gets an R appended, as in VesqorR; this one has nine letters and is used
    // unchanged.
    ASSERT_TRUE(LoadLanguageLibrary("roadlinks"));
    EXPECT_EQ("long name", LoadLangString(7));
    FreeLanguageLibrary();

    // A damaged table is no library.
    run.write("VesqorR.strings", "not a number\ttext\n");
    // Both other candidates have to go, or the search would find a good table and the damaged one
    // would not decide the result.
    std::filesystem::remove(resources.path() + "/vesqor/VesqorR.strings");
    std::filesystem::remove(run.path() + "/TRANSLATION.strings");
    EXPECT_FALSE(LoadLanguageLibrary("vesqor"));
}

TEST_F(LangTextTest, TemplatesExpand)
{
    // A backslash and n give a line feed and then a carriage return, whereas %n gives the usual
    // order. Backslashes pair up from the left: two before an n leave it alone, and of three the
    // last one makes the break. %0 ends the text, and %10 means the tenth argument, not the first
    // followed by a zero. An inserted "%2 %s %n" is not expanded again.
    struct Case {
        std::string templ;
        std::vector<std::string> args;
        bool trim;
        std::string text;
    } cases[] = {
        {"A\\nB", {}, false, "A\n\rB"},
        {"A\\\\nB", {}, false, "A\\\\nB"},
        {"A\\\\\\nB", {}, false, "A\\\\\n\rB"},
        {"Road %1 of %2", {"Main", "3"}, false, "Road Main of 3"},
        {"%2%1", {"a", "b"}, false, "ba"},
        {"100%% %1", {"done"}, false, "100% done"},
        {"line%nnext", {}, false, "line\r\nnext"},
        {"cut%0here", {}, false, "cut"},
        {"[%1!5s!]", {"ab"}, false, "[   ab]"},
        {"[%1!-5s!]", {"ab"}, false, "[ab   ]"},
        {"  spaced  ", {""}, true, "spaced"},
        {"  spaced  ", {""}, false, "  spaced  "},
        {"%1", {"%2 %s %n"}, false, "%2 %s %n"},
        {"%10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, false, "ten"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatLangMessage(c.templ, c.args, c.trim)) << c.templ;
    EXPECT_TRUE(prompter_.Prompts().empty());
    EXPECT_EQ("text", FormatLangMessageNoArgs(" text "));
}

TEST_F(LangTextTest, AFailingTemplateIsShownAndGivesAnEmptyText)
{
    for (const std::string templ : {"needs %2", "bad %1!d!", "open %1!s", "%1!%s%n!"}) {
        EXPECT_EQ("", FormatLangMessage(templ, {"one"}, true)) << templ;
        EXPECT_EQ("FormatMessage returned 0: Template = [" + templ + "]", prompter_.LastText());
    }
    std::string out;
    // The size of 20 includes room for the terminating zero, so 19 characters fit and 20 fail; the
    // result counts characters without that zero.
    EXPECT_EQ(0u, FormatMessageString(std::string(20, 'x'), {}, out, 20));
    EXPECT_EQ(19u, FormatMessageString(std::string(19, 'x'), {}, out, 20));
}

TEST_F(LangTextTest, TypedFormatsLeaveTheInsertedTextsAlone)
{
    // There are two passes: the first fills in %1 and turns %% into %, the second applies the
    // directives left over, %d and %.2f, to the typed arguments. Percent signs that came in with
    // the road name have to survive the second pass as plain text.
    EXPECT_EQ("Road %s%n%d.RDF has 3 points at 2.50",
              FormatLangMessageFmt("Road %1 has %%d points at %%.2f", {"%s%n%d.RDF"},
                                   {TFormatArg(3LL), TFormatArg(2.5L)}));
    EXPECT_EQ("  7|x   |1.2", FormatLangMessageFmt("%%3d|%%-4s|%%.*f", {}, {TFormatArg(7LL), TFormatArg(std::string("x")),
                                                                         TFormatArg(1LL), TFormatArg(1.25L)}));
    // A directive without its argument, or with one of another type, is a conversion error.
    EXPECT_THROW(FormatLangMessageFmt("%%d %%d", {}, {TFormatArg(1LL)}), EConvertError);
    EXPECT_THROW(FormatLangMessageFmt("%%d", {}, {TFormatArg(std::string("x"))}), EConvertError);
    DecimalSeparator = ',';
    EXPECT_EQ("2,50", FormatLangMessageFmt("%%.2f", {}, {TFormatArg(2.5L)}));
}

TEST_F(LangTextTest, MessageBoxesGoThroughThePrompter)
{
    // ConfirmBox puts its question into text 20563, so a library has to be loaded first.
    ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
    prompter_.Answer(IDNO);
    EXPECT_EQ(IDNO, ConfirmBox("Delete road 3?"));
    ASSERT_EQ(1u, prompter_.Prompts().size());
    EXPECT_EQ(FormatLangMessage(LoadLangString(20563), {"Delete road 3?"}, true), prompter_.LastText());
    EXPECT_EQ(MB_YESNOCANCEL, prompter_.Prompts()[0].type & MB_TYPEMASK);
    EXPECT_EQ(0u, prompter_.LastText().find("Delete road 3?\n\r"));
    ErrorBox("It broke");
    EXPECT_EQ("It broke", prompter_.LastText());
    EXPECT_EQ(MB_ICONERROR, prompter_.Prompts().back().type & MB_ICONMASK);

    // The display model's boxes take the messages once it is there.
    std::string shown;
    // The hook captures a local string by reference, so it must be cleared before the test ends.
    VesqorSeams().ShowError = [&](const std::string& t) { shown = t; };
    VesqorShowError("through the model");
    VesqorSeams().ShowError = nullptr;
    EXPECT_EQ("through the model", shown);
    VesqorShowInfo("no model");
    EXPECT_EQ("no model", prompter_.LastText());
}

}  // namespace
