// Opening roads by name, from the Open Road dialog and from the recent roads, in an open project
// whose initialisers set up the display models and the road editor.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/DisplayForms.h"
#include "road/display/MessageBoxes.h"
#include "platform/win/CodePage.h"
#include "road/editor/EditRoadForm.h"
#include "road/editor/HorizontalElements.h"
#include "road/editor/OpenRoad.h"
#include "road/editor/RoadDisplay.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/NatSurf.h"
#include "road/editor/TemplatesForm.h"
#include "road/editor/XSBrowser.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/Project.h"
#include "road/shell/tests/ShellTest.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace editor_test;

class OpenRoad : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        RoadEditState() = TRoadEditState{};
        RememberedRoad() = 0;
        InstallDisplayModelInitialisers();
        InstallRoadEditorSeams();
        MakeProject("Job");
        // The project's folder as the plan model gives it, also to the initialisers of the open.
        RoadDataSeams().ProjectFolder = [] { return CurrentProject() ? CurrentProject()->DataDir : std::string(); };
        ASSERT_TRUE(OpenProject("Job"));
        data = CurrentProject()->DataDir;
        RoadDataSeams().ProjectFolder = [this] { return data; };
        RoadDataSeams().ShowError = [this](const std::string& text) { errors.push_back(text); };
        SetRoadDataDir(data);
        InstallRoadStatFileSeams();
        OpenCurrentRoadStatus();
        ASSERT_TRUE(RoadEditState().initialised);
    }
    void TearDown() override
    {
        CloseAllRoadStatus();
        ResetRoadStatusCache();
        ShellTest::TearDown();
        ResetRoadContext();
        RoadEditState() = TRoadEditState{};
        RememberedRoad() = 0;
        EditorSetRoadCaption = nullptr;
        EditorDistanceAlongAlignment = nullptr;
    }
    static std::vector<std::string>& Recent() { return CurrentProject()->Roads; }
    std::string data;
    std::vector<std::string> errors;
};

TEST_F(OpenRoad, TheDisplayWindowsTakeTheOpenedRoadsName)
{
    SavedRoad(4, "Main", 100);
    ResetRoadEditState();
    TDisplayManager manager;
    TDisplayManager* before = DisplayManager();
    SetDisplayManager(&manager);
    ASSERT_TRUE(OpenRoadByName("Main"));
    EXPECT_EQ(manager.CaptionText, "Main");
    SetDisplayManager(before);
}

TEST_F(OpenRoad, ByExactNameAndTheRecentList)
{
    SavedRoad(4, "Main", 100);
    SavedRoad(255, "Last", 40);
    ResetRoadEditState();
    std::vector<std::string> captions;
    EditorSetRoadCaption = [&](const std::string& c) { captions.push_back(c); };
    // Case counts.
    EXPECT_FALSE(OpenRoadByName("MAIN"));
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
    ASSERT_TRUE(OpenRoadByName("Main"));
    EXPECT_EQ(GetCurrentRoadIndex(), 4);
    EXPECT_EQ(RoadModel().endStation, 100);
    EXPECT_EQ(CurrentProject()->Statdat.LastRoadEdited, 4);
    EXPECT_EQ(captions.back(), "Main");
    // The data collector exports take the opened road's name as their job name.
    EXPECT_EQ(dcw::GetDcJobName(), "Main");
    ASSERT_TRUE(OpenRoadByName("Last"));
    EXPECT_EQ(dcw::GetDcJobName(), "Last");
    EXPECT_EQ(GetCurrentRoadIndex(), 255);
    EXPECT_EQ(Recent(), (std::vector<std::string>{"Last", "Main"}));
    // Reopening moves to the front; a name differing in case is another entry.
    ASSERT_TRUE(OpenRoadByName("Main"));
    EXPECT_EQ(Recent(), (std::vector<std::string>{"Main", "Last"}));
    AddRecentRoad("LAST");
    EXPECT_EQ(Recent(), (std::vector<std::string>{"LAST", "Main", "Last"}));
    RemoveRecentRoad("LAST");
    EXPECT_EQ(Recent(), (std::vector<std::string>{"Main", "Last"}));
    // A tenth name drops the oldest.
    for (int k = 1; k <= 8; ++k) AddRecentRoad("R" + std::to_string(k));
    ASSERT_EQ(Recent().size(), 9u);
    EXPECT_EQ(Recent().back(), "Main");
    AddRecentRoad("R9");
    ASSERT_EQ(Recent().size(), 9u);
    EXPECT_EQ(Recent().front(), "R9");
    EXPECT_EQ(Recent().back(), "R1");
}

TEST_F(OpenRoad, ARoadWhoseDefinitionCannotBeReadLeavesNoRoadOpen)
{
    SavedRoad(2, "Broken", 10);
    ResetRoadEditState();
    { std::FILE* f = std::fopen((data + "RDEF002").c_str(), "wb"); std::fputs("garbage", f); std::fclose(f); }
    EXPECT_TRUE(OpenRoadByName("Broken"));
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
    EXPECT_TRUE(Recent().empty());
}

TEST_F(OpenRoad, TheDialogListsTheNamedRoadsAndProposesTheOpenOne)
{
    SavedRoad(1, "Zeta", 10);
    SavedRoad(2, "Alpha", 20);
    SavedRoad(3, "Mid", 30);
    SetRoadInfoString(5, "No definition");
    ResetRoadEditState();
    ASSERT_TRUE(OpenRoadByName("Mid"));
    EXPECT_EQ(CountNamedRoads(), 3);
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TOpenRoadForm&>(f);
        ASSERT_EQ(form.RoadNameBox->Items.Count(), 3);
        EXPECT_EQ(form.RoadNameBox->Items[0], "Alpha");
        EXPECT_EQ(form.RoadNameBox->Items[2], "Zeta");
        EXPECT_EQ(form.RoadNameBox->Items.Get(form.RoadNameBox->ItemIndex()), "Mid");
        form.RoadNameBox->SetItemIndex(0);
        form.OkBut->Click();
    });
    ASSERT_TRUE(OpenRoadCommand());
    EXPECT_EQ(GetCurrentRoadIndex(), 2);
    EXPECT_TRUE(PellamState().RoadOpen);
    EXPECT_EQ(Recent().front(), "Alpha");
    EXPECT_EQ(VesqorSeams().RoadNames(), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
}

TEST_F(OpenRoad, RecentRoadsAreOpenedFromTheMainFormByName)
{
    SavedRoad(3, "Ramp", 30);
    ResetRoadEditState();
    VesqorSeams().OpenRecentRoad("Ramp");
    EXPECT_EQ(GetCurrentRoadIndex(), 3);
    EXPECT_TRUE(PellamState().RoadOpen);
    EXPECT_EQ(prompter.Prompts().size(), 0u);
    // A road that is gone: no road is open and the user is told.
    ResetRoadEditState();
    std::remove((data + "RDEF003").c_str());
    VesqorSeams().OpenRecentRoad("Ramp");
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
    EXPECT_FALSE(PellamState().RoadOpen);
    EXPECT_EQ(prompter.LastText(), LoadLangString(TextRoadNotOpened));
}

TEST_F(OpenRoad, ALibraryChosenInTheTemplatesWindowIsTheProjectsCurrentOneAtOnce)
{
    bool existed = false;
    ASSERT_TRUE(CreateTemplateLibrary("Standard", existed));
    ASSERT_TRUE(TemplateCreate("ROAD"));
    ASSERT_TRUE(SaveTemplateLibrary());
    ASSERT_TRUE(CreateTemplateLibrary("Alpha", existed));
    ASSERT_TRUE(TemplateCreate("WIDE"));
    ASSERT_TRUE(SaveTemplateLibrary());
    ASSERT_TRUE(SelectTemplateLibrary("Standard", false));
    const int alpha = TemplateLibraryNumber("Alpha");
    ASSERT_GT(alpha, 1);
    SavedRoad(2, "Main", 100);
    ResetRoadEditState();
    ASSERT_TRUE(OpenRoadByName("Main"));
    PellamState().RoadOpen = true;
    const std::string statdat = data + "STATDAT.INI";
    {
        TTemplatesForm f(nullptr);
        f.ShowSemiModal();
        prompter.Answer(IDYES);
        f.LibraryCombo->UserSelect(f.LibraryCombo->Items.IndexOf("Alpha"));
        ASSERT_EQ(GetTemplateLibraryIndex(), alpha);
        // Written while the project is still open, not only when it closes.
        EXPECT_NE(ReadText(statdat).find("CurrentTemplateLibrary=" + std::to_string(alpha)), std::string::npos)
            << ReadText(statdat);
        // Cancel puts the library shown at the opening back, in the file too.
        f.CancelButClick(f.CancelBut);
    }
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Standard");
    EXPECT_NE(ReadText(statdat).find("CurrentTemplateLibrary=" + std::to_string(GetTemplateLibraryIndex())),
              std::string::npos)
        << ReadText(statdat);
}

TEST_F(OpenRoad, ARoadOpenedFromItsFileEndsAtItsEndStation)
{
    // The master alignment's end, which the station checks and the linework's walk over the
    // sections read, is the definition's end station before any alignment is recomputed.
    SavedRoad(3, "Ramp", 240);
    ResetRoadEditState();
    RoadModel().masterEnd = 0;
    ASSERT_TRUE(OpenRoadByName("Ramp"));
    EXPECT_DOUBLE_EQ(RoadModel().endStation, 240);
    EXPECT_DOUBLE_EQ(RoadModel().masterEnd, 240);
}

TEST_F(OpenRoad, ANewRoadsSurfaceIsNamedAfterTheProjectsTerrainSurface)
{
    // The project's current terrain surface names the natural surface a road gets when it has
    // none; a project without one gives the plain default name.
    InstallDisplayModelSeams();
    RoadDataSeams().ProjectFolder = [this] { return data; };
    RoadDataSeams().ShowError = [this](const std::string& text) { errors.push_back(text); };
    std::ofstream(data + "/SPARMS01") << "[Header]\nSurfaceName=Survey 2024\n";
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{{"S01", "Survey 2024"}, {"S02", ""}}) {
        SCOPED_TRACE(code);
        CurrentProject()->Statdat.CurrentSurface = code;
        SavedRoad(4, "Main", 100);
        ResetRoadContext();
        std::filesystem::remove(data + "/NATSU004");
        ResetRoadEditState();
        ASSERT_TRUE(OpenRoadByName("Main"));
        if (name.empty()) {
            EXPECT_EQ(NatSurfaceDefinitionAt(1, 50).kind, 7);
        } else {
            EXPECT_EQ(NatSurfaceName(1), name);
            EXPECT_EQ(NatSurfaceDefinitionAt(1, 50).kind, 3);
        }
    }
    // The road has no natural cross-sections yet: each opening's display says so, and nothing else
    // is reported.
    EXPECT_FALSE(errors.empty());
    for (const std::string& e : errors) EXPECT_EQ(e, RoadConditionMessage(RoadConditionNoSections, 0));
}

}  // namespace

// The cross-section initialiser makes the project's road the current one; a number out of the
// road range leaves the current road as it is.
TEST_F(OpenRoad, TheSectionModelInitialiserTakesTheProjectsRoad)
{
    ASSERT_NE(ProgramModels().CrossSection, nullptr);
    for (const auto& [stored, current] : std::vector<std::pair<int, int>>{{9, 9}, {0, 3}, {300, 3}}) {
        SCOPED_TRACE(stored);
        SetCurrentRoadIndex(3);
        CurrentProject()->Statdat.LastRoadEdited = stored;
        ASSERT_TRUE(RDXSInitialise());
        EXPECT_EQ(GetCurrentRoadIndex(), current);
    }
}

// A road given up in the horizontal editor (closed on one PI, and OK) leaves the recent roads,
// also when its name has letters beyond ASCII.
namespace {

TEST_F(OpenRoad, ARoadGivenUpInTheEditorLeavesTheRecentRoadsWhateverItsLetters)
{
    // The road's files keep its name in their code page, the road information as it is shown.
    OpenSmallRoad(4, win::Utf8ToAnsiFile("Côte Nord"), 100);
    ASSERT_TRUE(SaveRoadDefinition());
    SetRoadInfoString(4, "Côte Nord");
    SavedRoad(5, "Main", 100);
    ResetRoadEditState();
    ASSERT_TRUE(OpenRoadByName("Main"));
    ASSERT_TRUE(OpenRoadByName("Côte Nord"));
    ASSERT_EQ(Recent(), (std::vector<std::string>{"Côte Nord", "Main"}));
    RoadEditState().newRoadFlag = false;
    {
        TEditRoadForm form(nullptr);
        form.ShowSemiModal();
        prompter.Answer(IDOK);
        TCloseAction action = caHide;
        form.FormClose(nullptr, action);
        EXPECT_EQ(prompter.LastText(), LoadLangString(TextTooFewPIs));
    }
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
    EXPECT_EQ(Recent(), std::vector<std::string>{"Main"});
}

}  // namespace
