/*
 * Runs the two code list exports on small libraries built in memory and compares the files they
 * write with the expected text. A fixture holds the library and a temporary folder; the tests add
 * codes to it and run Execute. In the tests of the first export a prompter with scripted answers
 * stands in for message boxes, so they can also check which message, if any, was shown.
 */
#include "feature-editor/dictionary/CodeListExport.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <filesystem>

namespace {

using suite_testing::TempDir;

class CodeListExport : public LintroveTest {
protected:
    // The library owns the code through a unique_ptr, so the returned reference stays good while
    // more codes are added.
    TFeatureCode& addCode(const std::string& name, const std::string& match, const std::string& description = "")
    {
        lib.FeatureCodes.push_back(std::make_unique<TFeatureCode>(&lib));
        TFeatureCode& fc = *lib.FeatureCodes.back();
        fc.Name = name;
        fc.MatchText = match;
        fc.Description = description;
        return fc;
    }
    TFeatureCodeLibrary lib;
    TempDir dir;
};

TEST_F(CodeListExport, PCodeListHoldsEveryNumberedCodeWithItsDescription)
{
    addCode(LoadLangString(22231), "");   // the reserved codes never appear
    addCode("ONE", "1", "Boundary");
    addCode("TWO", "2", "Fence");
    addCode(LoadLangString(22232), "");
    addCode("256", "", "Kerb \xc3\xa9");   // an empty match text exports the upper-cased name
    const std::string path = dir.file("codes.txt");
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    ASSERT_TRUE(TPCodeExport(&lib).Execute(path));
    EXPECT_TRUE(prompter.Prompts().empty());
    // The accent is two bytes in memory and the single byte E9 in the file.
    EXPECT_EQ(suite_testing::readFile(path), "1,Boundary\r\n2,Fence\r\n256,Kerb \xe9\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp" + std::to_string(::getpid())));
}

// Every failing list leaves the file that was there untouched and says why.
TEST_F(CodeListExport, PCodeErrorsWriteNothing)
{
    struct Case {
        const char* match;
        size_t firstLength, secondLength;
        unsigned message;
    };
    // A message of 0 marks the list that must succeed. Numbers 0 and 257 lie just outside the
    // accepted range, and 401 characters is one more than allowed.
    const Case cases[] = {
        {"0", 0, 0, 24259},     {"257", 0, 0, 24259},   {"12a", 0, 0, 24259}, {"", 0, 0, 24259},
        {"3", 400, 401, 24260}, {"3", 400, 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.match) + " " + std::to_string(c.secondLength));
        lib.FeatureCodes.clear();
        addCode("FIRST", "1", std::string(c.firstLength, 'a'));
        addCode("", c.match, std::string(c.secondLength, 'b'));
        const std::string path = dir.write("codes.txt", "old");
        CScriptedPrompter prompter{IDOK};
        CPrompterScope scope(prompter);
        const bool written = TPCodeExport(&lib).Execute(path);
        if (c.message == 0) {
            EXPECT_TRUE(written);
            // Two lines of 404 bytes: number and comma, 400 letters, CR LF.
            EXPECT_EQ(suite_testing::readFile(path).size(), 2 + 400 + 2 + 2 + 400 + 2);
            continue;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(suite_testing::readFile(path), "old");
        ASSERT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_EQ(prompter.LastText(), LoadLangString(c.message));
    }
}

TEST_F(CodeListExport, TdsListHoldsExportNamesAndOnRequestControlCodes)
{
    const std::string path = dir.file("tds.txt");
    TTDSExport(&lib).Execute(path, false);
    EXPECT_EQ(suite_testing::readFile(path), "");

    addCode("tree", "");
    // A reserved code stays out of this list even with a match text.
    addCode(LoadLangString(22232), "UNC");
    addCode("HEDGE", "HG");
    lib.ControlCodes.push_back(std::make_unique<TControlCode>(&lib));
    lib.ControlCodes.back()->Name = "START";
    lib.ControlCodes.back()->MatchText = "ST";
    TTDSExport(&lib).Execute(path, false);
    EXPECT_EQ(suite_testing::readFile(path), "TREE\r\nHG\r\n");
    // The flag adds control codes after the feature codes, and the file is written anew rather
    // than extended.
    TTDSExport(&lib).Execute(path, true);
    EXPECT_EQ(suite_testing::readFile(path), "TREE\r\nHG\r\nST\r\n");
}

} // namespace
