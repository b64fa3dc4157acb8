/*
 * Starts the engine against resource folders made for the test and checks whether it loads, which
 * message box appears and which text it then gives. The first test calls the entry point directly,
 * while the second goes through LoadLibrary to cover reference counting as well. A scripted
 * prompter is put in scope before each start, so that boxes are recorded and can be counted.
 */
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixerr.h"
#include "baseline-engine/interface/ferrixmain.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Library.h"
#include "platform/win/WinBase.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace startup_test {

// Points the resource folder somewhere else for one test and back afterwards.
class EngineStartup : public ::testing::Test {
protected:
    void SetUp() override { shipped = tResourceModules::Folder(); }
    // Registers the shipped texts again, since a test may have left the engine with those of its
    // own folder.
    void TearDown() override
    {
        tResourceModules::Reset();
        tResourceModules::SetFolder(shipped);
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    }
    // A resource folder holding the files (name below ferrix/, content).
    void useFolder(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // Held in a member because the engine reads the files after this function has returned.
        folder = std::make_unique<suite_testing::TempDir>();
        ::mkdir(folder->file("ferrix").c_str(), 0755);
        for (const auto& [name, text] : files) folder->write("ferrix/" + name, text);
        tResourceModules::Reset();
        tResourceModules::SetFolder(folder->path());
    }
    std::string shipped;
    std::unique_ptr<suite_testing::TempDir> folder;
};

TEST_F(EngineStartup, TheResourceLibraryIsChosenAndCheckedWithOneBoxPerFailure)
{
    // Error 102 is shown with text 20354, so this one entry is enough to prove which library the
    // engine took.
    const std::string strings = "20354\tfixture text\n";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        BOOL loads;
        const char* box;  // null: none
    };
    const std::vector<Case> cases = {
        {"versioned, not checked", {{"Daxrel313.strings", strings}, {"Daxrel313.ui", "version 9 9 9 9 \"9.99\"\n"}}, TRUE, nullptr},
        {"fallback 3.1.3.0", {{"Daxrelres.strings", strings}, {"Daxrelres.ui", "version 3 1 3 0 \"3.13\"\n"}}, TRUE, nullptr},
        {"fallback 3.1.2.0", {{"Daxrelres.strings", strings}, {"Daxrelres.ui", "version 3 1 2 0 \"3.12\"\n"}}, TRUE, nullptr},
        {"fallback 3.1.1.0", {{"Daxrelres.strings", strings}, {"Daxrelres.ui", "version 3 1 1 0 \"3.11\"\n"}}, FALSE,
         "Daxrelres has incorrect version information"},
        {"fallback 3.1.3.1", {{"Daxrelres.strings", strings}, {"Daxrelres.ui", "version 3 1 3 1 \"3.13\"\n"}}, FALSE,
         "Daxrelres has incorrect version information"},
        {"fallback without version", {{"Daxrelres.strings", strings}}, FALSE, "Daxrelres missing version information"},
        {"none", {}, FALSE, "Could not find file Daxrelres"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useFolder(c.files);
        // A new prompter for each case keeps the boxes of earlier cases out of the count.
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        EXPECT_EQ(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), c.loads);
        // Stops here on a wrong count, so LastText is not asked for when no box was shown.
        ASSERT_EQ(prompter.Prompts().size(), c.box ? 1u : 0u);
        if (c.box) EXPECT_EQ(prompter.LastText(), c.box);
        if (c.loads) EXPECT_STREQ(ferrix_ErrorMessage(102), "fixture text");
    }
    // The dots are dropped and the rest is put behind the prefix, so 3.13 gives 313 and an empty
    // version leaves the prefix alone.
    EXPECT_EQ(ferrix_resource_name("3.13"), "Daxrel313");
    EXPECT_EQ(ferrix_resource_name("3.1.3.0"), "Daxrel3130");
    EXPECT_EQ(ferrix_resource_name(""), "Daxrel");
}

TEST_F(EngineStartup, LoadingTheEngineFailsWithoutItsTextsAndDetachesOnTheLastFree)
{
    useFolder({});
    {
        // The block ends this prompter's scope before the second one is set up, whose list must
        // stay empty.
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        EXPECT_EQ(LoadLibrary("ferrix.dll"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
        EXPECT_EQ(prompter.Prompts().size(), 1u);
    }
    tResourceModules::Reset();
    tResourceModules::SetFolder(shipped);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    HMODULE engine = LoadLibrary("ferrix.dll");
    ASSERT_NE(engine, nullptr) << win::lastLoaderError();
    // The second load returns the same handle but counts as a reference of its own, so two frees
    // are needed.
    HMODULE again = LoadLibrary("ferrix.dll");
    ASSERT_EQ(again, engine);
    EXPECT_TRUE(prompter.Prompts().empty());
    using ErrorMessage = const char* (*)(std::int32_t);
    auto message = reinterpret_cast<ErrorMessage>(GetProcAddress(engine, "ferrix_ErrorMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message(102)), std::string(res_string(res_load_library("ferrix/Daxrel313"), 20354)));

    // The directory serves as a marker of the engine's state: it is stored with a closing slash,
    // outlives the first free and is gone after the last.
    ferrix_SetDirectory(3, "/session");
    ASSERT_TRUE(FreeLibrary(again));
    EXPECT_STREQ(ferrix_GetDirectory(3), "/session/");  // one reference left
    ASSERT_TRUE(FreeLibrary(engine));
    EXPECT_EQ(ferrix_GetDirectory(3), nullptr);  // detached
}

}  // namespace startup_test
