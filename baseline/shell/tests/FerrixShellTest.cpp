// The baseline processing library as the desktop loads it: its resources, the subsystem object's
// open and close over a project (the engine's folders, the style library's defaults, the pairing),
// the busy indicator of idle passes, and the processing log's page and its offer.
#include "../../results/tests/SolvaneProject.h"

#include "baseline-engine/interface/ferrixdir.h"
#include "baseline/pairing/tBaselinePairMaintainer.h"
#include "baseline/reports/tProcessingOptionsPage.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tProcessingLog.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "baseline/styles/tFerrixStyleLibrary.h"
#include "framework/app/tPropertySheet.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tFileFilter.h"
#include "desktop/shell/tOptionalSubSystems.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/Kodrin.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ferrix_shell_test {

// The prompt must begin with exactly this text; what follows is read as a number with std::stoi.
const std::string kResourceMessage = "Failed to load resources for Ferrix Subsystem, SolvaneRes.dll .  Code : ";

// Records the indicator calls in arrival order and ignores the rest of the interface, so a test
// can compare one idle pass with an exact list.
class IndicatorTarget : public KodrinNotificationTarget {
public:
    // One recorded call. A clear is kept as the negated indicator with the rest zero or empty, so
    // {-5106, 0, "", 0} means indicator 5106 was cleared.
    struct Call {
        long indicator, image;
        std::string text;
        long command;
        bool operator==(const Call&) const = default;
    };
    void StatusBarMessage(tString) override {}
    void UpdateStatusBar() override {}
    void ResetStatusBarMessage() override {}
    void ViewStatusChanged() override {}
    void ClearStatusIndicator(long indicator) override { calls.push_back({-indicator, 0, "", 0}); }
    void ShowStatusIndicator(long indicator, long image, tString text, long command) override
    {
        calls.push_back({indicator, image, text.GetString(), command});
    }
    void ProgressBarStart(tString) override {}
    void ProgressBarPercentComplete(long) override {}
    void ProgressBarStop() override {}
    int ProgressBarCancelPressed() override { return 0; }
    void HideLayer(long) override {}
    std::vector<Call> calls;
};

// Starts each test from an empty registry store, a new configuration and empty library state and
// seams. All of these are shared by the process, so an earlier test could have filled them.
class FerrixShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tResourceModules::Reset();
        CUiResources::Reset();
        tFerrixLibraryState::Get() = tFerrixLibraryState();
        tSolvaneSeams::Get() = tSolvaneSeams();
        std::filesystem::create_directories(runtime);
        // The engine's default folder is expected below this directory, so the tests stay out of
        // the user's own runtime folder.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        // Tests fill the seams with lambdas that capture their locals by reference. Those locals
        // are gone by now, so the entries are dropped first.
        tSolvaneSeams::Get() = tSolvaneSeams();
        tFerrixLibraryState::Get() = tFerrixLibraryState();
        tOptionalSubSystems::Reset();
        tResourceModules::Reset();
        CUiResources::Reset();
        unsetenv("XDG_RUNTIME_DIR");
        // The error_code overload keeps a failed delete from throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(runtime, ec);
        tAppConfig::Shutdown();
        win::RegistryStore::erase();
    }
    // Writes the machine-wide setting that Open reads, so it must be called after the store is
    // erased and before Open.
    static void SetWorkingDirectory(const std::string& value)
    {
        win::RegKey paths;
        paths.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\Global Paths");
        paths.writeString("FERRIX Working Directory", value);
    }

    SolvaneProject project;
    const std::string runtime = "/tmp/fxr" + std::to_string(::getpid());
};

TEST_F(FerrixShell, TheDesktopLoadsTheLibraryWhoseObjectFollowsInTheStore)
{
    // Other subsystems may already be in the store, so only the difference to this count is
    // checked.
    const int before = static_cast<int>(tSubSystem::Store().GetSize());
    tSubSystem* made = tOptionalSubSystems::Load(tOptionalSubSystems::kFerrix);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(tOptionalSubSystems::Bound().back(), "libsolvane.so");
    EXPECT_EQ(static_cast<int>(tSubSystem::Store().GetSize()), before + 1);
    EXPECT_EQ(tSubSystem::Store()[tSubSystem::Store().GetSize() - 1], made);
    EXPECT_EQ(tFerrixSubSystem::Current(), made);
    EXPECT_NE(tFerrixSubSystem::Client(), nullptr);
    EXPECT_TRUE(tFerrixLibraryState::Get().resourcesLoaded);
    EXPECT_TRUE(project.Prompter().Prompts().empty());
    EXPECT_EQ(std::string(LoadStr(50551)), "Baseline processing");
    // RegisterWindowMessage gives the same number for the same name, so asking again yields the
    // number the library must have kept.
    EXPECT_EQ(tFerrixLibraryState::Get().notifyMessage, RegisterWindowMessage("FERRIX_NOTIFY"));
    EXPECT_NE(dynamic_cast<tFerrixCommands*>(made->CommandTarget()), nullptr);

    // Device kind 1 gets a new precise ephemeris filter each time; other kinds nothing.
    tFilterArray filters;
    made->AppendImportFilters(filters, static_cast<CorvaneDevices>(0), 0);
    EXPECT_TRUE(filters.empty());
    made->AppendImportFilters(filters, static_cast<CorvaneDevices>(1), 0);
    made->AppendImportFilters(filters, static_cast<CorvaneDevices>(1), 0);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_NE(filters[0].get(), filters[1].get());
    made->AppendExportFilters(filters, static_cast<CorvaneDevices>(1), 0);
    EXPECT_EQ(filters.size(), 2u);

    KodrinClient* client = tFerrixSubSystem::Client();
    EXPECT_TRUE(client->SystemEventPublisher().IsASubscriber(made, &tFerrixSubSystem::StaticSystemEventSubscriber));
    EXPECT_TRUE(client->CRUDPublisher().IsASubscriber(made, &tFerrixSubSystem::StaticCRUDSubscriber));
    // Logging without a session does nothing.
    tFerrixSubSystem::LogError(tString("nowhere"), 3);
    delete made;
    EXPECT_EQ(static_cast<int>(tSubSystem::Store().GetSize()), before);
    EXPECT_EQ(tFerrixSubSystem::Current(), nullptr);
    EXPECT_EQ(tFerrixSubSystem::Client(), nullptr);
}

// Both loads miss the resources and yet one prompt is expected, so the library has to remember
// across its objects that the user was told.
TEST_F(FerrixShell, WithoutItsResourcesTheLibraryTellsItOnceAndStillWorks)
{
    // A resource folder with the engine's texts only.
    suite_testing::TempDir empty;
    std::filesystem::create_directory_symlink(std::filesystem::absolute(tResourceModules::Folder() + "/ferrix"),
                                              empty.file("ferrix"));
    tResourceModules::SetFolder(empty.path());
    tSubSystem* first = LoadFerrixSubSystem();
    tSubSystem* second = LoadFerrixSubSystem();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(tFerrixLibraryState::Get().resourcesLoaded);
    ASSERT_EQ(project.Prompter().Prompts().size(), 1u);
    const std::string text = project.Prompter().LastText();
    ASSERT_EQ(text.rfind(kResourceMessage, 0), 0u) << text;
    // std::stoi throws when no number follows, and a code of 0 would tell of no failure; both are
    // ruled out here.
    EXPECT_NE(std::stoi(text.substr(kResourceMessage.size())), 0);
    delete second;
    first->Open(tString(project.Folder()));
    EXPECT_TRUE(first->IsOpen());
    first->Close();
    EXPECT_FALSE(first->IsOpen());
    delete first;
}

TEST_F(FerrixShell, OpenHandsTheEngineItsFoldersAndStartsThePairing)
{
    const std::string base = "/tmp/fxw" + std::to_string(::getpid());
    // Padded to exactly 32 characters: with process id 12345 the base has 13, so 19 are added. The
    // string with one more character then lies just over the limit.
    const std::string exact = base + std::string(32 - base.size(), 'x');
    const std::string longer = exact + "y";
    std::filesystem::create_directories(exact);
    std::filesystem::create_directories(longer);
    const std::string missing = base + "-none";
    const struct Case {
        const char* what;
        // Null leaves the registry value unset.
        const std::string* setting;
        std::string expected5;  // directory 5 afterwards
        std::string box;
    } cases[] = {
        {"no setting", nullptr, runtime + "/ferrix/", ""},
        {"exactly 32 characters", &exact, exact + "/", ""},
        {"33 characters", &longer, "/previous/",
         "FERRIX Working Directory specified in the registry must not exceed 32 characters."},
        {"missing folder", &missing, "/previous/", "FERRIX Working Directory '" + missing + "' does not exist"},
    };
    tFerrixSubSystem* subsystem = static_cast<tFerrixSubSystem*>(LoadFerrixSubSystem());
    ASSERT_NE(subsystem, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an empty registry and a configuration built anew, so the setting of the
        // case before cannot carry over.
        win::RegistryStore::erase();
        tAppConfig::Shutdown();
        tAppConfig::Initialise();
        if (c.setting) SetWorkingDirectory(*c.setting);
        // Directory 5 gets a marker, so a refused setting shows as "/previous/" still in place.
        // Directory 4 is emptied, so its later value must come from Open.
        ferrix_SetDirectory(5, "/previous");
        ferrix_SetDirectory(4, "");
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        subsystem->Open(tString(project.Folder()));
        EXPECT_TRUE(subsystem->IsOpen());
        ASSERT_NE(ferrix_GetDirectory(5), nullptr);
        EXPECT_EQ(std::string(ferrix_GetDirectory(5)), c.expected5);
        EXPECT_EQ(std::string(ferrix_GetDirectory(4)), std::string(tOSDirectory::Precise().GetString()) + "/");
        if (c.box.empty()) EXPECT_TRUE(prompter.Prompts().empty());
        else {
            ASSERT_EQ(prompter.Prompts().size(), 1u);
            EXPECT_EQ(prompter.LastText(), c.box);
        }
        // The pair maintainer lives from Open to Close: present here, null again after the Close
        // below.
        EXPECT_NE(BaselinePairMaintainer(), nullptr);
        // The style library holds its default style, and the pairing reads the active one.
        EXPECT_EQ(tFerrixStyleLibrary().DefaultStyleExists(), 1);
        ASSERT_TRUE(tSolvaneSeams::Get().activeStyleThresholds);
        const auto thresholds = tSolvaneSeams::Get().activeStyleThresholds();
        ASSERT_TRUE(thresholds.has_value());
        EXPECT_EQ(thresholds->minStaticOverlap, 120.0);
        EXPECT_EQ(thresholds->minKinematicRefObsTime, 600.0);
        // The report of the selection: nothing selected, nothing to report.
        ASSERT_TRUE(tSolvaneSeams::Get().reportableSelectedPairs && tSolvaneSeams::Get().baselineReport);
        EXPECT_EQ(tSolvaneSeams::Get().reportableSelectedPairs(), 0);
        // The processing page joins the project properties.
        {
            // The cast counts the processing pages in a new sheet. A count of 1 in each pass shows
            // that opening again does not add a second page.
            tProjectPropertiesSheet sheet(0);
            int pages = 0;
            for (int k = 0; k < sheet.GetPageCount(); ++k)
                pages += dynamic_cast<tProcessingOptionsPage*>(sheet.GetPage(k)) != nullptr;
            EXPECT_EQ(pages, 1);
        }
        subsystem->Close();
        EXPECT_FALSE(subsystem->IsOpen());
        EXPECT_EQ(BaselinePairMaintainer(), nullptr);
    }
    struct stat st {};
    // The mask 0777 keeps the permission bits, and 0700 leaves the folder to its owner alone.
    ASSERT_EQ(::stat((runtime + "/ferrix").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The engine finds the schema of its observables database among the program's resources,
    // unless the user's DBDCORE names another folder.
    {
        const char* saved = std::getenv("DBDCORE");
        // The pointer from getenv may not survive a later setenv or unsetenv, so the text is
        // copied. Afterwards saved tells just whether the variable was set.
        const std::string before = saved ? saved : "";
        ::unsetenv("DBDCORE");
        subsystem->Open(tString(project.Folder()));
        subsystem->Close();
        ASSERT_NE(std::getenv("DBDCORE"), nullptr);
        EXPECT_TRUE(std::filesystem::exists(std::string(std::getenv("DBDCORE")) + "/mcdb027.dbd"));
        ::setenv("DBDCORE", "/elsewhere/dbd", 1);
        subsystem->Open(tString(project.Folder()));
        subsystem->Close();
        EXPECT_STREQ(std::getenv("DBDCORE"), "/elsewhere/dbd");
        if (saved) ::setenv("DBDCORE", before.c_str(), 1);
        else ::unsetenv("DBDCORE");
    }
    delete subsystem;
    std::error_code ec;
    std::filesystem::remove_all(exact, ec);
    std::filesystem::remove_all(longer, ec);
}

TEST_F(FerrixShell, IdlePassesShowTheSessionStateAndUpdateTheDialog)
{
    // The indicator's text is a string resource. This test builds the subsystem itself and does
    // not call LoadFerrixSubSystem, so it loads the resources by hand.
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
    tFerrixSubSystem subsystem;
    IndicatorTarget target;
    KodrinNotificationTarget* owner = Kodrin::Owner();
    // The owner is shared by the process and target is a local, so the earlier owner is put back
    // at the end.
    Kodrin::Owner(&target);
    int updates = 0;
    win::FunctionHandler handler([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == tFerrixSubSystem::kIdleUpdateMessage) ++updates;
        return 0;
    });
    HWND dialog = win::createWindow(&handler, "processing dialog");
    int state = 0;
    tSolvaneSeams::Get().sessionState = [&](const tProcessingSession&) { return state; };
    tSolvaneSeams::Get().processingDialogWindow = [&] { return dialog; };

    // No session: nothing shown, nothing sent.
    EXPECT_EQ(subsystem.OnIdle(0), 0);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_EQ(updates, 0);

    // Any non-null address serves as the session, because the state comes from the seam, which
    // ignores its argument. Nothing may read through the pointer.
    int token = 0;
    tFerrixSubSystem::SetCurrentProcessingSession(reinterpret_cast<tProcessingSession*>(&token));
    const std::string text = "Baseline processing";
    using Call = IndicatorTarget::Call;
    // One idle pass: the state, whether the indicator is refreshed first, and the exact calls
    // expected. State 2 twice draws once, and after a refresh it draws image 2106 where it was
    // 5142. States 0 and 1000 clear the indicator, but the first step, with nothing shown yet,
    // makes no call.
    const struct Step {
        int state;
        bool refresh;
        std::vector<Call> shown;
    } steps[] = {
        {0, false, {}},
        {2, false, {{5106, 5142, text, 33341}}},
        {2, false, {}},
        {2, true, {{5106, 2106, text, 33341}}},
        {1, true, {{5106, 2107, text, 33341}}},
        {3, false, {{5106, 5143, text, 33341}}},
        {1000, false, {{-5106, 0, "", 0}}},
        {1, false, {{5106, 2107, text, 33341}}},
        {0, false, {{-5106, 0, "", 0}}},
    };
    int passes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        target.calls.clear();
        state = s.state;
        if (s.refresh) tFerrixSubSystem::RefreshIndicator();
        EXPECT_EQ(subsystem.OnIdle(0), 0);
        EXPECT_EQ(target.calls, s.shown);
        // The dialog's message goes out on each pass, also when the indicator is left alone.
        EXPECT_EQ(updates, ++passes);
    }
    tFerrixSubSystem::SetCurrentProcessingSession(nullptr);
    DestroyWindow(dialog);
    Kodrin::Owner(owner);
}

// Adds a loaded subsystem, a report folder and a recording viewer, and points the log seam at the
// member log, so that LogError and LogWarning land where the test can read them.
class ProcessingLogs : public FerrixShell {
protected:
    void SetUp() override
    {
        FerrixShell::SetUp();
        ASSERT_NE(LoadFerrixSubSystem(), nullptr);
        tReporterBase::SetReportsDirectory(tString(reports.path()));
        tReporterBase::SetViewer(&Record);
        shown.clear();
        tSolvaneSeams::Get().sessionLog = [this](tProcessingSession&) { return &log; };
        tFerrixSubSystem::SetCurrentProcessingSession(reinterpret_cast<tProcessingSession*>(&log));
    }
    void TearDown() override
    {
        // The session goes before the subsystem; the base teardown then drops the seam whose
        // lambda holds this object.
        tFerrixSubSystem::SetCurrentProcessingSession(nullptr);
        delete tFerrixSubSystem::Current();
        tReporterBase::SetViewer(nullptr);
        FerrixShell::TearDown();
    }
    static bool Record(const tString& file)
    {
        shown.push_back(file.GetString());
        return true;
    }
    // Static because Record has no object to write to; SetUp empties it for each test.
    static inline std::vector<std::string> shown;
    suite_testing::TempDir reports;
    tProcessingLog log;
};

// The warning is logged first and must still come last on the page, so kind goes before arrival.
TEST_F(ProcessingLogs, ThePageListsErrorsThenWarningsEscapedWithTheirBaselines)
{
    tFerrixSubSystem::LogWarning(tString("Orbit gap & <short> data"), 12);
    // Ids 0 and -1 name no pair, so these messages get no prefix, while 12 above gives "BL12: ".
    tFerrixSubSystem::LogError(tString("First error"), 0);
    tFerrixSubSystem::LogError(tString("Second <error>"), -1);
    ASSERT_EQ(log.Write(), 1);
    const std::string file = log.File().GetString();
    EXPECT_EQ(file.rfind(reports.path() + "/", 0), 0u) << file;
    // The echo adds xmllint's exit status to its output, so exactly "0\n" means success without
    // any complaint.
    EXPECT_EQ(suite_testing::CommandOutput("xmllint --html --noout '" + file + "' 2>&1; echo $?"), "0\n");
    const std::string page = suite_testing::readFile(file);
    const auto first = page.find("First error"), second = page.find("Second &lt;error&gt;"),
               warning = page.find("BL12: Orbit gap &amp; &lt;short&gt; data");
    ASSERT_NE(first, std::string::npos) << page;
    ASSERT_NE(second, std::string::npos) << page;
    ASSERT_NE(warning, std::string::npos) << page;
    EXPECT_LT(first, second);
    EXPECT_LT(second, warning);
    EXPECT_EQ(page.find(": First error"), std::string::npos);
    // The first and the last find agree when the label occurs once.
    EXPECT_EQ(page.find("BL12:"), page.rfind("BL12:"));
    EXPECT_NE(page.find("href=\"#errors\""), std::string::npos);
    EXPECT_NE(page.find("href=\"#warnings\""), std::string::npos);
}

TEST_F(ProcessingLogs, TheDesktopsModeDecidesWhetherThePageIsShown)
{
    const struct {
        const char* mode;  // nullptr: not set (the desktop's default, 4)
        std::vector<int> answers;
        int questions;
        bool shownPage;
    } cases[] = {
        {"0", {}, 0, true},      {"1", {IDYES}, 1, true}, {"1", {IDNO}, 1, false},
        {"2", {}, 0, false},     {"3", {}, 0, true},      {"4", {IDYES}, 1, true},
        {nullptr, {IDNO}, 1, false}, {"7", {}, 0, false},
    };
    tFerrixSubSystem::LogError(tString("An error"), 0);
    ASSERT_EQ(log.Write(), 1);
    const std::string question = LoadStr(tProcessingLog::kQuestionText);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "unset");
        // The unset case has to delete the setting, because the "4" put by an earlier case would
        // otherwise still hold.
        if (c.mode) tProjCfg::Put(tString("General"), tString("Error Log Display Mode"), tString(c.mode));
        else tProjCfg::Delete(tString("General"), tString("Error Log Display Mode"));
        CScriptedPrompter prompter;
        for (int a : c.answers) prompter.Answer(a);
        CPrompterScope scope(prompter);
        shown.clear();
        EXPECT_EQ(log.Offer() != 0, c.shownPage);
        EXPECT_EQ(static_cast<int>(prompter.Prompts().size()), c.questions);
        if (c.questions) EXPECT_EQ(prompter.LastText(), question);
        EXPECT_EQ(shown.size(), c.shownPage ? 1u : 0u);
    }
    // A run without messages writes its page but never offers it.
    tProcessingLog quiet;
    ASSERT_EQ(quiet.Write(), 1);
    // Mode 0 shows a page without asking, so here the empty log alone holds it back.
    tProjCfg::Put(tString("General"), tString("Error Log Display Mode"), tString("0"));
    shown.clear();
    EXPECT_EQ(quiet.Offer(), 0);
    EXPECT_TRUE(shown.empty());
}

}  // namespace ferrix_shell_test
