// Projects: open, new and close with their folders, questions and initialisers; saved views and
// recent roads; recent projects.
#include "road/shell/tests/ShellTest.h"

#include "platform/vcl/Menus.h"
#include "road/roaddata/RoadContext.h"
#include "road/shell/units/SysDat.h"

namespace {

// An initialiser that records its calls.
class RecordingInitialiser : public TInitialiser {
public:
    // The list is held by reference, so several initialisers write to the same one and it shows
    // their order across objects. It must outlive any call made to them.
    RecordingInitialiser(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    const char* Name() const override { return name_.c_str(); }
    bool Initialise() override
    {
        log_.push_back("open " + name_);
        return true;
    }
    bool Finalise() override
    {
        log_.push_back("close " + name_);
        return true;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

} // namespace

// Follows one project from its creation to its closing. The initialisers are opened in the order
// they were added and closed in reverse, so a later one can rely on an earlier one for its whole
// life.
TEST_F(ShellTest, NewProjectMakesItsFoldersAndOpenPublishesThem)
{
    std::vector<std::string> log;
    // The fixture has registered the program's own initialisers; without clearing them they would
    // run beside the two recording ones.
    ProjectInitialisers().Clear();
    ProjectInitialisers().Add(std::make_unique<RecordingInitialiser>("a", log));
    ProjectInitialisers().Add(std::make_unique<RecordingInitialiser>("b", log));
    std::vector<bool> stateChanges; // whether a project was open at each call of the hook
    // The hook looks at CurrentProject at the moment of the call. Only the last entry is checked
    // later, so the hook may run more than once, but its final call must see the new state.
    PellamState().Hooks.ProjectStateChanged = [&] { stateChanges.push_back(CurrentProject() != nullptr); };
    // Set before the project is made, because opening adds " - Bridge" to this title and closing
    // has to bring back exactly this text.
    Application()->Title = "Corvane Vantrel";
    EXPECT_FALSE(ProjectExists("Bridge"));
    // A leftover in the temporary folder is gone once the project opens.
    WriteText(job + "Bridge/Vantrel - Halvic/Temp/old.tmp", "x");
    ASSERT_TRUE(NewProject("Bridge"));
    TProject* p = CurrentProject();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, "Bridge");
    EXPECT_EQ(p->ProjectDir, job + "Bridge/");
    EXPECT_EQ(p->DataDir, job + "Bridge/Vantrel - Halvic/");
    EXPECT_EQ(p->ReportsDir, job + "Bridge/Reports/Vantrel/");
    EXPECT_EQ(p->DataFilesDir, job + "Bridge/Data Files/Corvane Files/");
    // The test has written only a temporary file below this folder, so STATDAT.INI must come from
    // NewProject. It is also what makes ProjectExists change its answer.
    EXPECT_TRUE(std::filesystem::exists(p->DataDir + "STATDAT.INI"));
    EXPECT_FALSE(std::filesystem::exists(p->DataDir + "Temp/old.tmp"));
    EXPECT_TRUE(ProjectExists("Bridge"));
    EXPECT_EQ(GetProjectDir(), p->DataDir);
    EXPECT_EQ(GetExportDir(), job + "Bridge/Export/");
    EXPECT_EQ(Application()->Title, "Corvane Vantrel - Bridge");
    EXPECT_EQ(GetCurrentJobName(), "Bridge");
    // The recent list holds the folder without its closing slash, unlike ProjectDir.
    EXPECT_EQ(RecentProjects().front(), job + "Bridge");
    ASSERT_FALSE(stateChanges.empty());
    EXPECT_TRUE(stateChanges.back());

    // The temporary folder is emptied on closing as well as on opening, so this file tests the
    // other end.
    WriteText(p->DataDir + "Temp/scratch.tmp", "x");
    ASSERT_TRUE(CloseCurrentProject());
    EXPECT_EQ(CurrentProject(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(job + "Bridge/Vantrel - Halvic/Temp/scratch.tmp"));
    EXPECT_EQ(GetProjectDir(), "");
    EXPECT_EQ(Application()->Title, "Corvane Vantrel");
    EXPECT_FALSE(stateChanges.back());
    EXPECT_EQ(log, (std::vector<std::string>{"open a", "open b", "close b", "close a"}));
}

// A name that contains a folder is used as a path of its own instead of being placed under the job
// folder, and the current job name then stays the whole path.
TEST_F(ShellTest, ANameWithAFolderOpensThereAndUnsupportedUnitsLeaveNoProject)
{
    suite_testing::TempDir elsewhere;
    const std::string other = elsewhere.path() + "/Quarry";
    ASSERT_TRUE(NewProject(other));
    EXPECT_EQ(CurrentProject()->ProjectDir, other + "/");
    EXPECT_EQ(GetCurrentJobName(), other);
    // Opening the open project again closes it first.
    CurrentProject()->Views.push_back(TView{1, 2, 3, 4, "Kept", ""});
    VesqorSeams().DisplayManagerExists = [] { return true; };
    ASSERT_TRUE(OpenProject(other));
    ASSERT_EQ(CurrentProject()->Views.size(), 1u);
    EXPECT_EQ(CurrentProject()->Views[0].Name, "Kept");

    // The office file refuses the units: the project that was open is closed, none opens.
    MakeProject("Refused");
    WriteText(job + "Refused/QVX_V160.INI", "[Units]\nCoordinate=2\n");
    // Refusal comes after the old project has been closed, so a caller that gets false must not
    // expect the former project to be still there.
    EXPECT_FALSE(OpenProject("Refused"));
    EXPECT_EQ(CurrentProject(), nullptr);
    EXPECT_EQ(GetProjectDir(), "");
    EXPECT_EQ(prompter.LastText(), LoadLangString(23274));
}

// A modified road brings one question, and the answer decides whether the project closes. Cancel
// is offered except when automation started the program and none of its objects are alive; then
// the box has just Yes and No. The discard hook runs for No in a program started by the user, but
// not in that automation case.
TEST_F(ShellTest, CloseAsksAboutAModifiedRoad)
{
    struct Case {
        bool automation;
        int liveObjects;
        int answer;
        bool closed;
        UINT buttons;
        bool discarded;  // the shell's hook of discarded road changes called
    };
    const Case cases[] = {
        {false, 0, IDYES, true, MB_YESNOCANCEL, false},
        {false, 0, IDNO, true, MB_YESNOCANCEL, true},
        {false, 0, IDCANCEL, false, MB_YESNOCANCEL, false},
        {true, 1, IDCANCEL, false, MB_YESNOCANCEL, false},
        {true, 0, IDNO, true, MB_YESNO, false},
    };
    MakeProject("Road");
    for (const Case& c : cases) {
        // A case that closes its project leaves none open, so each round opens it again.
        ASSERT_TRUE(OpenProject("Road"));
        PellamState().StartedByAutomation = c.automation;
        PellamState().LiveAutomationObjects = c.liveObjects;
        PellamState().RoadOpen = true;
        PellamState().RoadModified = true;
        CurrentProject()->CloseByCommand = true;
        int discards = 0;
        PellamState().Hooks.RoadChangesDiscarded = [&] { ++discards; };
        prompter.Answer(c.answer);
        // The prompter is shared by the rounds. Counting from here proves that the close asked
        // exactly once.
        const std::size_t before = prompter.Prompts().size();
        EXPECT_EQ(CloseCurrentProject(), c.closed);
        ASSERT_EQ(prompter.Prompts().size(), before + 1);
        EXPECT_EQ(prompter.Prompts().back().text.GetString(), LoadLangString(20570));
        EXPECT_EQ(prompter.Prompts().back().caption.GetString(), LoadLangString(20571));
        EXPECT_EQ(prompter.Prompts().back().type & MB_TYPEMASK, c.buttons);
        EXPECT_EQ(CurrentProject() == nullptr, c.closed);
        EXPECT_EQ(discards, c.discarded ? 1 : 0) << c.answer;
        // After Cancel the project is still open. Marking the road as not open lets this second
        // close go through without a question, for which no answer has been scripted.
        if (CurrentProject()) {
            PellamState().RoadOpen = false;
            ASSERT_TRUE(CloseCurrentProject());
        }
        // Puts the start values back for the next case and drops the hook, which refers to the
        // counter of this round.
        PellamState() = TPellamState();
    }
}

// With a live automation object, closing the last window does not close the project, and no
// question is asked. With a second window still there, the same close is allowed.
TEST_F(ShellTest, AnAutomationClientsProjectStaysOpenWhenItsLastWindowCloses)
{
    MakeProject("Link");
    ASSERT_TRUE(OpenProject("Link"));
    PellamState().StartedByAutomation = true;
    PellamState().LiveAutomationObjects = 1;
    int windows = 1;
    // The lambda reads the variable by reference, so setting windows to 2 further down changes
    // what the project sees.
    VesqorSeams().DisplayWindowCount = [&] { return windows; };
    EXPECT_FALSE(CloseCurrentProject());
    EXPECT_TRUE(prompter.Prompts().empty());
    // The guard: a second close while one runs is refused.
    CurrentProject()->Closing = true;
    // Set so that the last window rule cannot be the reason for the refusal; Closing alone must
    // cause it.
    CurrentProject()->CloseByCommand = true;
    EXPECT_FALSE(CloseCurrentProject());
    CurrentProject()->Closing = false;
    windows = 2;
    CurrentProject()->CloseByCommand = false;
    EXPECT_TRUE(CloseCurrentProject());
}

// Views and roads are written, saved and loaded again through their files. Both lists are limited
// to nine entries, and the number in the header is bounded by that limit when read.
TEST_F(ShellTest, ViewsAndRoadsRoundTripThroughTheirIniFiles)
{
    MakeProject("Views");
    ASSERT_TRUE(OpenProject("Views"));
    TProject* p = CurrentProject();
    // Twelve views in the file, one of a configuration that does not exist: nine are read, and the
    // skipped one does not shorten the others.
    std::string ini = "[Header]\nNViews=12\n";
    for (int n = 1; n <= 12; ++n)
        ini += "[View" + std::to_string(n) + "]\nName=V" + std::to_string(n) + "\nType=" + (n == 2 ? "GONE" : "PLAN") +
               "\nOriginX=" + std::to_string(n) + ".5\nLimitY=?\n";
    WriteText(p->DataDir + "Views.Ini", ini);
    VesqorSeams().ModelConfigurationExists = [](const std::string& t) { return t == "PLAN"; };
    p->LoadViews();
    // Nine sections are read and the second is dropped, which leaves eight. V3 therefore moves up
    // to index 1.
    ASSERT_EQ(p->Views.size(), 8u);
    EXPECT_EQ(p->Views[1].Name, "V3");
    EXPECT_DOUBLE_EQ(p->Views[1].OriginX, 3.5);
    // The file has neither OriginY nor LimitX, so these are the defaults, 0 and 1000. A "?" is
    // read as 1e308, the value for no limit given.
    EXPECT_DOUBLE_EQ(p->Views[1].OriginY, 0.0);
    EXPECT_DOUBLE_EQ(p->Views[1].LimitX, 1000.0);
    EXPECT_EQ(p->Views[1].LimitY, 1e308);

    // Three views saved over five: the extra sections stay, NViews tells the readers.
    WriteText(p->DataDir + "Views.Ini", "[Header]\nNViews=5\n[View4]\nName=Old4\n[View5]\nName=Old5\n");
    p->Views = {TView{1, 2, 3, 4, "A", "PLAN"}, TView{-1.25, 0, 1e308, 7, "B", "PLAN"}, TView{0, 0, 1, 1, "C", ""}};
    // Saving writes over the sections of the three views and leaves View4 and View5 in the file. A
    // reader must go by NViews, not by the sections it finds.
    p->SaveViews();
    const std::string saved = ReadText(p->DataDir + "Views.Ini");
    EXPECT_NE(saved.find("NViews=3"), std::string::npos);
    EXPECT_NE(saved.find("Name=Old5"), std::string::npos);
    EXPECT_NE(saved.find("LimitX=?"), std::string::npos);
    // The lambda set above would answer false for the empty type of view C. Without it no
    // configuration is checked, and the three views can come back.
    VesqorSeams().ModelConfigurationExists = nullptr;
    p->LoadViews();
    ASSERT_EQ(p->Views.size(), 3u);
    EXPECT_DOUBLE_EQ(p->Views[1].OriginX, -1.25);
    EXPECT_EQ(p->Views[1].LimitX, 1e308);
    EXPECT_EQ(p->Views[2].TypeName, "");

    // The newest road goes to the front, so Road11 down to Road3 remain. "road5" then replaces
    // Road5, whatever the case, and moves to the front with its new spelling; the size stays nine
    // and Road11 is second.
    for (int n = 1; n <= 11; ++n)
        p->AddRecentRoad("Road" + std::to_string(n));
    p->AddRecentRoad("road5");
    ASSERT_EQ(p->Roads.size(), 9u);
    EXPECT_EQ(p->Roads.front(), "road5");
    p->SaveRoads();
    p->LoadRoads();
    ASSERT_EQ(p->Roads.size(), 9u);
    EXPECT_EQ(p->Roads[1], "Road11");
    WriteText(p->DataDir + "Roads.Ini", "[Header]\nNRoads=40\n[Roads]\nName1=X\n");
    p->LoadRoads();
    EXPECT_EQ(p->Roads.size(), 9u) << "at most nine are read";
}

TEST_F(ShellTest, TheCurrentTemplateLibraryIsKeptFromOneOpeningToTheNext)
{
    // A library chosen while the project is open is the current one when it opens again, from
    // its STATDAT.INI.
    MakeProject("Libraries");
    ASSERT_TRUE(OpenProject("Libraries"));
    EXPECT_EQ(GetTemplateLibraryIndex(), 1);
    SetTemplateLibraryIndex(7);
    ASSERT_TRUE(CloseCurrentProject());
    EXPECT_NE(ReadText(job + "Libraries/Vantrel - Halvic/STATDAT.INI").find("CurrentTemplateLibrary=7"), std::string::npos);
    // The index is kept outside the project, so it would still be 7 after the close. Setting it to
    // 1 makes sure that the 7 seen next was read from the file.
    SetTemplateLibraryIndex(1);
    ASSERT_TRUE(OpenProject("Libraries"));
    EXPECT_EQ(GetTemplateLibraryIndex(), 7);
    EXPECT_EQ(CurrentProject()->Statdat.CurrentTemplateLibrary, 7);
    ASSERT_TRUE(CloseCurrentProject());
}

// The list in memory may grow beyond nine; the menu and the saved list take the first nine. After
// these calls it starts with p3, P11, P10, P9.
TEST_F(ShellTest, RecentProjectsAreCutToNineAndNamedInTheMenu)
{
    // The folders must really exist, because loading the list drops entries whose folder is
    // missing.
    for (int n = 1; n <= 11; ++n)
        MakeProject("P" + std::to_string(n));
    for (int n = 1; n <= 11; ++n)
        AddRecentProject(job + "P" + std::to_string(n));
    AddRecentProject(job + "p3");
    ASSERT_EQ(RecentProjects().size(), 11u) << "the same folder in another case is one entry";
    EXPECT_EQ(RecentProjects().front(), job + "p3");
    // A project in the job folder is shown by its name, any other by its whole path. The ampersand
    // makes the number the menu's access key.
    EXPECT_EQ(RecentProjectCaption(1, job + "P3"), "&1 P3");
    EXPECT_EQ(RecentProjectCaption(2, "/elsewhere/P3"), "&2 /elsewhere/P3");

    TMainMenu menu(nullptr);
    auto* file = new TMenuItem(&menu);
    menu.Items().Add(file);
    auto* marker = new TMenuItem(&menu);
    marker->Caption = "-";
    marker->Tag = 666;
    file->Add(marker);
    auto* exit = new TMenuItem(&menu);
    exit->Caption = "Exit";
    file->Add(exit);
    std::string chosen;
    InsertRecentProjects(*file, [&](const std::string& p) { chosen = p; });
    // The marker and Exit are joined by nine projects and a closing separator. The projects take
    // indexes 1 to 9, the separator 10, and Exit moves to 11.
    ASSERT_EQ(file->Count(), 2 + 9 + 1);
    EXPECT_EQ(file->Items(1)->Caption, "&1 p3");
    EXPECT_EQ(file->Items(10)->Caption, "-");
    // The item at index 2 is the second project. Its click must hand over the full path, not the
    // caption.
    file->Items(2)->Click();
    EXPECT_EQ(chosen, job + "P11");
    InsertRecentProjects(*file, [&](const std::string&) {});
    EXPECT_EQ(file->Count(), 12) << "inserting again replaces the items";

    // Saved: the first nine; a folder deleted since (and "p3", which is no folder on a file
    // system that tells case) is gone at the next start.
    SaveRecentProjects();
    // Saving also empties the list in memory, so what is checked after loading can come only from
    // the store.
    EXPECT_TRUE(RecentProjects().empty());
    std::filesystem::remove_all(job + "P10");
    LoadRecentProjects();
    // Nine were saved, p3 down to P4. Without p3 and P10 seven remain, and P9 follows P11
    // directly.
    ASSERT_EQ(RecentProjects().size(), 7u);
    EXPECT_EQ(RecentProjects()[0], job + "P11");
    EXPECT_EQ(RecentProjects()[1], job + "P9");

    // Not shown in a program started by automation.
    PellamState().StartedByAutomation = true;
    // The call still takes out the items inserted before, leaving the marker and Exit.
    InsertRecentProjects(*file, [](const std::string&) {});
    EXPECT_EQ(file->Count(), 2);
}

TEST_F(ShellTest, EnumerateProjectsListsTheJobFoldersProjects)
{
    // Made in reverse order, so the expected A, B shows that the names come sorted and not in the
    // order of creation.
    MakeProject("B");
    MakeProject("A");
    // A data folder without STATDAT.INI does not make a project, and neither does a loose file in
    // the job folder.
    std::filesystem::create_directories(job + "NotAProject/Vantrel - Halvic");
    WriteText(job + "loose.txt", "x");
    std::vector<std::string> names;
    EnumerateProjects([&](const std::string& n) { names.push_back(n); });
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
}
