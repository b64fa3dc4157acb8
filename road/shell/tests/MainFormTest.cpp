// The main form: its menus and tool buttons in each state, skin mode and automation start; the
// status bar's progress; every enabled item doing something.
#include "road/shell/tests/ShellTest.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/HelpService.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Toolbar97.h"
#include "platform/win/Atom.h"
#include "platform/win/Registry.h"
#include "road/shell/OlePellam.h"
#include "road/shell/PellamMain.h"
#include "road/shell/units/SemiModalFrms.h"
#include "road/shell/VesqorHelp.h"
#include "platform/win/DesktopOpen.h"
#include "road/shell/units/PellamForms.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/InputBox.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

struct MainFormTest : ShellTest {
    void SetUp() override
    {
        ShellTest::SetUp();
        Application()->Title = "Corvane Vantrel";
    }
    void TearDown() override
    {
        if (CurrentProject()) {
            CurrentProject()->CloseByCommand = true;
            CloseCurrentProject();
        }
        form.reset();
        ShellTest::TearDown();
    }
    TPellamMainForm& Make()
    {
        form = std::make_unique<TPellamMainForm>(nullptr);
        Application()->SetMainForm(form.get());
        return *form;
    }
    // Every command of a later part filled with an entry that counts its calls.
    void FillSeams()
    {
        for (const char* n : {"Import", "Export", "Statistics", "NewRoad", "OpenRoad", "SaveRoadAs", "PanTo",
                              "ZoomExtents", "ZoomPrevious", "Slave", "Layers", "Image", "Surface", "Refresh",
                              "Horizontal", "Vertical", "Templates", "Superelevation", "Sections", "DisplayLinework",
                              "DisplayRoadSurface", "ReportsRoad", "ReportsStakeout", "ReportsVolumes", "Setout",
                              "RoadOptions", "TemplateEditor", "NewWindow", "HelpTopics", "TipOfTheDay", "About",
                              "Calculator", "Contour", "MagnifyGlass"})
            VesqorSeams().Commands[n] = [this] { ++seamCalls; };
        VesqorSeams().CurrentDisplayView = [this](std::string& t, double&, double&, double&, double&) {
            ++seamCalls;
            t = "PLAN";
            return true;
        };
        VesqorSeams().ShowFloatingWindow = [this](bool) { ++seamCalls; };
        VesqorSeams().FloatingWindowVisible = [] { return false; };
        VesqorSeams().ShowPropertyEditor = [this] { ++seamCalls; };
    }
    std::unique_ptr<TPellamMainForm> form;
    int seamCalls = 0;
};

bool Enabled(TPellamMainForm& f, const std::string& name) { return f.Item(name)->Enabled; }

} // namespace

TEST_F(MainFormTest, StartsWithTheNoProjectMenuAndSwitchesWithTheProject)
{
    TPellamMainForm& f = Make();
    EXPECT_EQ(f.Menu(), f.NoProjectMenu);
    EXPECT_EQ(PellamState().LastMainFormState, 1);
    EXPECT_EQ(f.WindowState(), wsMaximized) << "the first run maximises";
    EXPECT_EQ(ReadUserSettingInt("FirstTimeRun", 0), 1);
    EXPECT_EQ(f.StatusBar->Panels.size(), 5u);
    EXPECT_EQ(f.StatusBar->Panels[0].Text, LoadLangString(55452));
    EXPECT_EQ(f.Item("OpenProject")->Hint, LoadLangString(20330));
    EXPECT_EQ(f.Item("Horizontal")->HelpContext, 3523);
    EXPECT_EQ(f.Item("ZoomExtents")->ShortCut, TextToShortCut("Ctrl+E"));
    EXPECT_EQ(f.Button("SelectBtn")->Hint(), LoadLangString(20392));
    EXPECT_EQ(f.Button("OpenProjectBtn")->Hint(), f.Item("OpenProject")->Hint);
    // Skin mode, on from the start, hides the new and delete project commands.
    EXPECT_FALSE(f.Item("NewProject")->Visible);
    EXPECT_FALSE(f.Button("NewProjectBtn")->Visible());
    form.reset();
    TPellamMainForm& again = Make();
    EXPECT_EQ(again.WindowState(), wsNormal) << "later runs keep the last size";

    MakeProject("Main");
    ASSERT_TRUE(OpenProject("Main"));
    EXPECT_EQ(again.Menu(), again.ProjectMenu);
    EXPECT_EQ(again.Caption(), "Corvane Vantrel - Main");
    ASSERT_TRUE(CloseCurrentProject());
    // The menu bar goes back once the posted message is handled.
    EXPECT_EQ(again.Menu(), again.ProjectMenu);
    Application()->ProcessMessages();
    EXPECT_EQ(again.Menu(), again.NoProjectMenu);
}

TEST_F(MainFormTest, StatesSkinModeAndAutomationStart)
{
    struct Case {
        int state;
        bool skin, automation, road;
        std::vector<std::string> enabled, disabled, hidden, shown;
    };
    const Case cases[] = {
        {1, true, false, false, {"NPOpenProject", "NPExit", "NPTemplates"}, {"NPCloseProject", "NPImport", "NPExport"},
         {"NPNewProject", "NPDeleteProject", "ComputeSections", "Reports2"}, {"Sections", "NPOpenProject"}},
        {1, false, false, false, {"NPOpenProject"}, {"NPCloseProject", "NPNewProject"}, {"Sections"},
         {"NPNewProject", "ComputeSections", "Reports2"}},
        {1, true, true, false, {"NPExit"}, {}, {"NPOpenProject", "NPNewProject", "NPOptions", "OpenProject"}, {"NPExit"}},
        {2, true, false, false, {"CloseProject", "Exit", "NewRoad", "Options", "Import", "GridLines", "Toolbars"},
         {"CloseRoad", "SaveRoad", "Export", "Horizontal", "OpenRoad", "DeleteRoad", "RenameRoad"}, {}, {}},
        {2, true, false, true, {"CloseRoad", "SaveRoad", "Export", "Horizontal", "Vertical", "RenameRoad"},
         {"Options", "Sections", "DisplayLinework"}, {}, {}},
        {4, true, false, true, {}, {"CloseProject", "Exit", "NewRoad", "Horizontal", "CloseRoad", "Import"}, {}, {}},
        {5, true, false, false, {}, {"TemplateEditor", "Exit", "NewRoad"}, {}, {}},
        {6, true, false, false, {}, {"TemplateEditor", "Exit"}, {}, {}},
        {8, true, false, true, {"SaveRoad"}, {"Horizontal", "CloseProject", "NewRoad", "TemplateEditor"}, {}, {}},
        {9, true, false, true, {"SaveRoad"}, {"Vertical", "Exit"}, {}, {}},
        {10, true, false, true, {"SaveRoad"}, {"Horizontal"}, {}, {}},
        {11, true, false, true, {"SaveRoad"}, {"Horizontal", "Exit"}, {}, {}},
        {13, true, false, true, {}, {"SaveRoad", "SaveRoadAs", "Exit", "Statistics", "Horizontal"}, {}, {}},
        {15, true, false, true, {"SaveRoad"}, {"Horizontal", "Exit"}, {}, {}},
    };
    MakeProject("States");
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + (c.skin ? " skin" : "") + (c.automation ? " automation" : ""));
        ResetPellamState();
        PellamState().SkinMode = c.skin;
        PellamState().StartedByAutomation = c.automation;
        TPellamMainForm& f = Make();
        FillSeams();
        if (c.state != 1) {
            ASSERT_TRUE(OpenProject("States"));
        }
        PellamState().RoadOpen = c.road;
        if (c.state == 11)
            PellamState().CrossSectionReviewRunning = true;
        f.UpdateMainFormState(c.state);
        for (const std::string& n : c.enabled)
            EXPECT_TRUE(Enabled(f, n)) << n;
        for (const std::string& n : c.disabled)
            EXPECT_FALSE(Enabled(f, n)) << n;
        for (const std::string& n : c.hidden)
            EXPECT_FALSE(f.Item(n)->Visible) << n;
        for (const std::string& n : c.shown)
            EXPECT_TRUE(f.Item(n)->Visible) << n;
        EXPECT_EQ(f.SystemCloseEnabled(), c.state == 1 || c.state == 2);
        EXPECT_EQ(f.MiscToolbar->Visible(), !c.skin);
        EXPECT_FALSE(f.Button("NewProjectBtn")->Enabled()) << "New Project has no action of its own";
        EXPECT_EQ(f.Button("OpenProjectBtn")->Enabled(), c.state == 1 || c.state == 2);
        if (c.state >= 5 && c.state <= 7)
            EXPECT_FALSE(f.Button("OpenProjectBtn")->Enabled());
        if (c.state == 2)
            EXPECT_EQ(f.Button("ExportBtn")->Enabled(), c.road);
        if (CurrentProject()) {
            CurrentProject()->CloseByCommand = true;
            PellamState().RoadOpen = false;
            ASSERT_TRUE(CloseCurrentProject());
        }
        form.reset();
    }
}

TEST_F(MainFormTest, CommandsOfLaterPartsShowGreyedUntilTheirEntryIsFilled)
{
    MakeProject("Seams");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Seams"));
    PellamState().RoadOpen = true;
    f.UpdateMainFormState(2);
    for (const char* n : {"Horizontal", "Import", "Layers", "ReportsRoad", "NewWindow", "About", "Refresh"})
        EXPECT_FALSE(Enabled(f, n)) << n;
    EXPECT_FALSE(f.Button("LayersBtn")->Enabled());
    EXPECT_FALSE(Enabled(f, "NewProject")) << "no action of its own: never enabled";
    FillSeams();
    f.UpdateMainFormState(2);
    for (const char* n : {"Horizontal", "Import", "Layers", "ReportsRoad", "NewWindow", "About", "Refresh"})
        EXPECT_TRUE(Enabled(f, n)) << n;
    EXPECT_TRUE(f.Button("LayersBtn")->Enabled());
    f.Item("Horizontal")->Click();
    EXPECT_EQ(seamCalls, 1);
    // Zoom Views Save: the menu's is greyed at nine views, the tool bar's refuses from ten on.
    CurrentProject()->Views.resize(9);
    f.UpdateMainFormState(2);
    EXPECT_FALSE(Enabled(f, "ZoomViewsSave"));
    EXPECT_TRUE(f.Item("PopupSave")->Enabled);
    CurrentProject()->Views.resize(10);
    f.Item("PopupSave")->Click();
    EXPECT_EQ(prompter.LastText(), LoadLangString(20395));
    EXPECT_EQ(frontEnd.ModalRuns(), 0);
}

TEST_F(MainFormTest, EveryEnabledItemDoesSomethingVisible)
{
    MakeProject("Walk");
    // A road condition is a message: the walk sees it through the road data's entry.
    RoadDataSeams().RoadCondition = [this](int, long double) { ++seamCalls; };
    for (const bool withProject : {false, true}) {
        SCOPED_TRACE(withProject ? "project" : "no project");
        TPellamMainForm& f = Make();
        FillSeams();
        if (withProject)
            ASSERT_TRUE(OpenProject("Walk"));
        PellamState().RoadOpen = withProject;
        PellamState().SectionsReady = true;
        PellamState().RoadCount = 1;
        f.UpdateMainFormState(withProject ? 2 : 1);
        std::vector<std::string> names;
        std::function<void(TMenuItem&)> collect = [&](TMenuItem& m) {
            for (int i = 0; i < m.Count(); ++i) {
                TMenuItem* it = m.Items(i);
                if (!it->Visible || !it->Enabled || it->IsLine())
                    continue;
                if (it->Count() > 0)
                    collect(*it);
                else
                    names.push_back(it->Name());
            }
        };
        collect(f.Menu()->Items());
        ASSERT_GT(names.size(), 5u);
        for (const std::string& name : names) {
            if (name.empty())
                continue; // a recent project entry: opening one is tested with the projects
            TMenuItem* item = f.Item(name);
            ASSERT_NE(item, nullptr) << name;
            const int before = seamCalls + frontEnd.ModalRuns() + static_cast<int>(prompter.Prompts().size());
            const bool hadProject = CurrentProject() != nullptr;
            const bool hadRoad = PellamState().RoadOpen;
            PellamState().ViewTool = -1;
            Application()->Reset();
            Application()->SetMainForm(&f);
            item->Click();
            const int after = seamCalls + frontEnd.ModalRuns() + static_cast<int>(prompter.Prompts().size());
            const bool visible = after > before || PellamState().ViewTool != -1 ||
                                 (CurrentProject() != nullptr) != hadProject || Application()->Terminated() ||
                                 PellamState().RoadOpen != hadRoad;
            EXPECT_TRUE(visible) << name << " did nothing";
            if (withProject && !CurrentProject())
                ASSERT_TRUE(OpenProject("Walk"));
            if (withProject) {
                PellamState().RoadOpen = true;
                f.UpdateMainFormState(2);
            }
        }
        if (CurrentProject()) {
            CurrentProject()->CloseByCommand = true;
            PellamState().RoadOpen = false;
            ASSERT_TRUE(CloseCurrentProject());
        }
        form.reset();
        Application()->Reset();
    }
}

TEST_F(MainFormTest, ProgressSkipsSmallStepsAndHides)
{
    TPellamMainForm& f = Make();
    EXPECT_EQ(f.StatusBar->Panels[1].Width, 0);
    f.ShowProgress(1);
    EXPECT_EQ(f.StatusBar->Panels[1].Width, 170);
    EXPECT_EQ(f.ProgressPosition(), 1);
    f.ShowProgress(3);
    EXPECT_EQ(f.ProgressPosition(), 1) << "a change below 6 is not drawn";
    f.ShowProgress(0);
    EXPECT_EQ(f.ProgressPosition(), 0);
    f.ShowProgress(50);
    EXPECT_EQ(f.StatusBar->Panels[1].Text, std::string(8, '#'));
    f.ShowProgress(100);
    EXPECT_EQ(f.StatusBar->Panels[1].Text, std::string(16, '#'));
    f.ShowProgress(-1);
    EXPECT_EQ(f.StatusBar->Panels[1].Width, 0);
    EXPECT_EQ(f.ProgressPosition(), -1);
}

// Minimised, the main form hides the floating window and the property editor that were showing,
// and shows them again when restored; those that were hidden stay so.
TEST_F(MainFormTest, MinimisingHidesTheToolWindowsAndRestoringShowsThemAgain)
{
    TPellamMainForm& f = Make();
    f.SetWindowState(wsNormal);
    bool floating = true, properties = true;
    std::vector<std::string> calls;
    VesqorSeams().FloatingWindowVisible = [&] { return floating; };
    VesqorSeams().PropertyEditorVisible = [&] { return properties; };
    VesqorSeams().ShowFloatingWindow = [&](bool v) { floating = v; calls.push_back(v ? "float+" : "float-"); };
    VesqorSeams().ShowPropertyEditor = [&] { properties = true; calls.push_back("props+"); };
    VesqorSeams().HidePropertyEditor = [&] { properties = false; calls.push_back("props-"); };
    f.SetWindowState(wsMinimized);
    EXPECT_FALSE(floating);
    EXPECT_FALSE(properties);
    f.SetWindowState(wsNormal);
    EXPECT_EQ(calls, (std::vector<std::string>{"float-", "props-", "float+", "props+"}));
    // Only the floating window showing: the property editor is left alone both ways.
    calls.clear();
    properties = false;
    f.SetWindowState(wsMinimized);
    f.SetWindowState(wsMaximized);
    EXPECT_EQ(calls, (std::vector<std::string>{"float-", "float+"}));
    EXPECT_FALSE(properties);
}

// Status bar panel 4 shows the layers-on picture while the model it follows has a hidden layer,
// with its hint; a model whose state did not change leaves it as drawn.
TEST_F(MainFormTest, TheLayerIndicatorShowsWhetherTheModelHasHiddenLayers)
{
    std::map<const void*, bool> hidden;
    const int plan = 0, ls = 0;
    const void* current = &plan;
    VesqorSeams().CurrentDisplayModel = [&] { return current; };
    VesqorSeams().ModelHasHiddenLayers = [&](const void* m) { return hidden[m]; };
    TPellamMainForm& f = Make();
    const TStatusPanel& panel = f.StatusBar->Panels[4];
    EXPECT_EQ(panel.Picture, "LayersOff");
    EXPECT_EQ(panel.Hint, LoadLangString(20399));
    EXPECT_FALSE(panel.Hint.empty());
    hidden[&plan] = true;
    PellamState().Hooks.LayerIndicatorCurrent();
    EXPECT_EQ(panel.Picture, "LayersOn");
    // Another window made current, whose model shows every layer.
    current = &ls;
    PellamState().Hooks.LayerIndicatorCurrent();
    EXPECT_EQ(panel.Picture, "LayersOff");
    // That model's layer hidden, then shown again.
    hidden[&ls] = true;
    PellamState().Hooks.LayerIndicatorModel(&ls);
    EXPECT_EQ(panel.Picture, "LayersOn");
    hidden[&ls] = false;
    PellamState().Hooks.LayerIndicatorModel(&ls);
    EXPECT_EQ(panel.Picture, "LayersOff");
    // Without a display window nothing is hidden.
    current = nullptr;
    hidden[&plan] = true;
    PellamState().Hooks.LayerIndicatorCurrent();
    EXPECT_EQ(panel.Picture, "LayersOff");
}

// The Layers command (its form runs modally) greys Layers while it runs and gives it back after.
TEST_F(MainFormTest, LayersIsGreyedOnlyWhileTheLayersFormRuns)
{
    MakeProject("Layers");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Layers"));
    bool greyedDuring = false;
    int runs = 0;
    VesqorSeams().Commands["Layers"] = [&] {
        ++runs;
        greyedDuring = !f.Item("Layers")->Enabled;
    };
    f.UpdateMainFormState(0);
    ASSERT_TRUE(f.Item("Layers")->Enabled);
    f.RunCommand("Layers");
    EXPECT_TRUE(greyedDuring);
    EXPECT_TRUE(f.Item("Layers")->Enabled) << "a second use of Layers must be possible";
    f.RunCommand("Layers");
    EXPECT_EQ(runs, 2);
}

// Window > Arrange Icons lines up the icons of the minimised display windows and leaves the open
// windows where they are (Tile would lay them side by side).
TEST_F(MainFormTest, ArrangeIconsMovesOnlyTheMinimisedWindows)
{
    MakeProject("Icons");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Icons"));
    TForm open(nullptr), minimised(nullptr);
    for (TForm* child : {&open, &minimised}) {
        child->SetFormStyle(fsMDIChild);
        child->SetBounds(30, 40, 200, 150);
        child->Show();
    }
    minimised.SetWindowState(wsMinimized);
    f.UpdateMainFormState(0);
    ASSERT_TRUE(f.Item("ArrangeIcons")->Enabled);
    f.Item("ArrangeIcons")->Click();
    EXPECT_EQ(open.Left(), 30);
    EXPECT_EQ(open.Top(), 40);
    EXPECT_EQ(open.Width(), 200);
    EXPECT_EQ(minimised.IconPosition().X, 0);
    EXPECT_GT(minimised.IconPosition().Y, 0);
    EXPECT_EQ(open.IconPosition().X, -1);
    minimised.Hide();
    open.Hide();
}

// Restored from minimised, the main form and then the top semi-modal editor come to the front;
// a change between normal and maximised brings nothing forward.
TEST_F(MainFormTest, RestoringBringsTheMainFormAndTheTopEditorToTheFront)
{
    TScriptedFormFrontEnd shown;
    TFormFrontEndScope scope(shown);
    TPellamMainForm& f = Make();
    f.Show();
    TSemiModalForm lower(nullptr), top(nullptr);
    lower.ShowSemiModal();
    top.ShowSemiModal();
    shown.Fronted().clear();
    f.SetWindowState(wsMaximized);
    EXPECT_TRUE(shown.Fronted().empty());
    f.SetWindowState(wsMinimized);
    f.SetWindowState(wsNormal);
    EXPECT_EQ(shown.Fronted(), (std::vector<TCustomForm*>{&f, &top}));
    top.Close();
    lower.Close();
    f.Hide();
}

// A press with Shift, Ctrl and Alt together writes the form dump into the settings folder (where
// the user may write), named after the program's file; any other press writes nothing.
TEST_F(MainFormTest, AShiftCtrlAltPressWritesTheFormDump)
{
    TPellamMainForm& f = Make();
    const std::string stem = std::filesystem::read_symlink("/proc/self/exe").stem().string();
    const std::filesystem::path dump = std::filesystem::path(win::RegistryStore::folder()) / (stem + "_Forms.txt");
    std::filesystem::remove(dump);
    f.MouseDown(mbLeft, ssShift | ssCtrl | ssLeft, 10, 10);
    EXPECT_FALSE(std::filesystem::exists(dump));
    f.MouseDown(mbLeft, ssShift | ssCtrl | ssAlt | ssLeft, 10, 10);
    ASSERT_TRUE(std::filesystem::exists(dump));
    std::ifstream in(dump, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FORM:TPellamMainForm --> Corvane Vantrel\r\n"), std::string::npos);
    EXPECT_NE(text.find("Control:TStatusBar --> StatusBar\r\n"), std::string::npos);
}

TEST_F(MainFormTest, TheExchangeFileMessageNeedsAnOpenProject)
{
    TPellamMainForm& f = Make();
    std::string used;
    VesqorSeams().UseExchangeFile = [&](const std::string& file) { used = file; };
    const ATOM atom = GlobalAddAtom("/jobs/road.tdf");
    EXPECT_EQ(SendMessage(f.Handle(), PellamTDFMessage(), atom, 0), 0);
    EXPECT_EQ(used, "");
    MakeProject("Tdf");
    ASSERT_TRUE(OpenProject("Tdf"));
    EXPECT_EQ(SendMessage(f.Handle(), PellamTDFMessage(), atom, 0), 1);
    EXPECT_EQ(used, "/jobs/road.tdf");
    EXPECT_EQ(PellamTDFMessage(), RegisterWindowMessage("PellamTDFMessage"));
    GlobalDeleteAtom(atom);
}

TEST_F(MainFormTest, ClosingTheMainFormClosesTheProjectOrStays)
{
    TPellamMainForm& f = Make();
    MakeProject("Close");
    ASSERT_TRUE(OpenProject("Close"));
    f.Show();
    PellamState().RoadOpen = true;
    PellamState().RoadModified = true;
    prompter.Answer(IDCANCEL);
    f.Close();
    EXPECT_NE(CurrentProject(), nullptr) << "Cancel keeps the project and the window";
    EXPECT_FALSE(CurrentProject()->CloseByCommand);
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(Application()->Terminated());
    prompter.Answer(IDNO);
    f.Close();
    EXPECT_EQ(CurrentProject(), nullptr);
    EXPECT_TRUE(Application()->Terminated());
}

// The desktop asks to close the project while the main window is the active one: with no road
// open, or an unmodified one, it closes; a modified road keeps it open.
TEST_F(MainFormTest, TheDesktopClosesTheProjectWhileTheMainWindowIsActive)
{
    TPellamMainForm& f = Make();
    MakeProject("Desk");
    ASSERT_TRUE(OpenProject("Desk"));
    f.Show();
    Screen()->SetActiveForm(&f);
    ASSERT_EQ(Screen()->ActiveForm(), &f);
    EXPECT_TRUE(PellamCanCloseProject());
    PellamState().RoadOpen = true;
    PellamState().RoadModified = true;
    EXPECT_FALSE(PellamCanCloseProject());
    PellamState().RoadOpen = false;
    PellamState().RoadModified = false;
    EXPECT_TRUE(PellamCloseProject());
    EXPECT_EQ(CurrentProject(), nullptr);
}

TEST_F(MainFormTest, ToolbarLayoutIsKeptUnderTheProgramKey)
{
    TPellamMainForm& f = Make();
    f.ViewToolbar->SetDockedTo(f.LeftDock);
    f.StandardToolbar->SetVisible(false);
    f.SaveToolbarLayout();
    form.reset();
    TPellamMainForm& again = Make();
    EXPECT_EQ(again.ViewToolbar->DockedTo(), again.TopDock);
    again.LoadToolbarLayout();
    EXPECT_EQ(again.ViewToolbar->DockedTo(), again.LeftDock);
    EXPECT_FALSE(again.StandardToolbar->Visible());
}

TEST_F(MainFormTest, RoadCommandsAskAboutAModifiedRoad)
{
    MakeProject("Roads");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Roads"));
    std::map<int, std::string> names = {{1, "Main"}, {2, "Ramp"}};
    VesqorSeams().RoadInfoName = [&](int r) { return names.count(r) ? names[r] : std::string(); };
    VesqorSeams().RoadNames = [&] { return std::vector<std::string>{"Main", "Ramp"}; };
    std::string renamed;
    RoadDataSeams().SetRoadInfoString = [&](int, const std::string& n) { renamed = n; };
    SetCurrentRoadIndex(1);
    PellamState().RoadOpen = true;
    PellamState().RoadModified = true;
    f.UpdateMainFormState(2);
    // Close Road: Cancel keeps the road open; No drops its changes, the road surface built from
    // them included, and closes it.
    int surfaceClears = 0;
    VesqorSeams().ClearRoadSurface = [&] { ++surfaceClears; };
    prompter.Answer(IDCANCEL);
    f.Item("CloseRoad")->Click();
    EXPECT_TRUE(PellamState().RoadOpen);
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(20327), {"Main"}, true));
    EXPECT_EQ(surfaceClears, 0);
    prompter.Answer(IDNO);
    f.Item("CloseRoad")->Click();
    EXPECT_FALSE(PellamState().RoadOpen);
    EXPECT_EQ(surfaceClears, 1);

    // Rename Road: a name another road has is refused and asked again.
    PellamState().RoadOpen = true;
    PellamState().RoadModified = false;
    CurrentProject()->Roads = {"Main"};
    f.UpdateMainFormState(2);
    auto answer = [this](const std::string& text) {
        frontEnd.Add([text](TCustomForm& box) {
            dynamic_cast<TInputBoxForm&>(box).AString->UserSetText(text);
            box.SetModalResult(mrOk);
        });
    };
    answer("ramp");
    answer("Main Street");
    f.Item("RenameRoad")->Click();
    EXPECT_EQ(prompter.LastText(), LoadLangString(20324));
    EXPECT_EQ(renamed, "Main Street");
    EXPECT_EQ(CurrentProject()->Roads, std::vector<std::string>{"Main Street"});
    // The recent roads follow the Road menu's marker, or the File menu's for a client.
    TMenuItem* road = f.Item("RoadMenu");
    bool listed = false;
    for (int i = 0; i < road->Count(); ++i)
        listed = listed || road->Items(i)->Caption == "&1 Main Street";
    EXPECT_TRUE(listed);
    SetCurrentRoadIndex(0);
}

TEST_F(MainFormTest, SaveRoadCommitsTheHorizontalEditorFirstAndRefreshesItAfter)
{
    MakeProject("Roads");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Roads"));
    SetCurrentRoadIndex(1);
    PellamState().RoadOpen = true;
    std::vector<std::string> steps;
    bool committed = false;
    RoadDataSeams().CommitHorizontalEdits = [&] {
        steps.push_back("commit");
        return committed;
    };
    RoadDataSeams().RefreshHorizontalEditor = [&] { steps.push_back("refresh"); };
    RoadDataSeams().RoadCondition = [&](int kind, long double) { steps.push_back("condition " + std::to_string(kind)); };
    struct Case {
        int state;
        bool commits;
        int ips;
        std::vector<std::string> steps;
    } cases[] = {
        // An edit the editor refuses keeps the road as it was: nothing saved, nothing refreshed.
        {8, false, 2, {"commit"}},
        {8, true, 1, {"commit", "condition 58"}},
        {8, true, 2, {"commit", "refresh"}},
        // Without the editor open there is nothing to commit or refresh.
        {2, true, 1, {"condition 58"}},
        {2, true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state * 10 + c.ips);
        f.UpdateMainFormState(c.state);
        committed = c.commits;
        RoadModel().ipChains[0].count = static_cast<std::int16_t>(c.ips);
        steps.clear();
        f.RunCommand("SaveRoad");
        EXPECT_EQ(steps, c.steps);
    }
    RoadModel().ipChains[0] = {};
    SetCurrentRoadIndex(0);
}

TEST_F(MainFormTest, ASavedNewRoadIsAskedNothingOnCloseAndOpenRoadOffersIt)
{
    const std::string folder = MakeProject("Saved") + ProjectDataFolderName + "/";
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Saved"));
    RoadDataSeams().ProjectFolder = [&] { return folder; };
    SetRoadDataDir(folder);
    for (const char* n : {"OpenRoad", "SaveRoadAs"})
        VesqorSeams().Commands[n] = [] {};
    VesqorSeams().CountRoads = [] {
        int n = 0;
        for (int road = 1; road <= 255; ++road)
            n += RoadFileExists(road, "RDEF") ? 1 : 0;
        return n;
    };
    PellamState().Hooks.RoadListChanged();
    TPellamState& st = PellamState();
    // A new road with a route of two IPs and no natural cross-sections, just made.
    ASSERT_TRUE(CreateRoadModelTables());
    SetCurrentRoadIndex(1);
    TRoadModel& m = RoadModel();
    m.roadName = "Quarry Road";
    InitStringRecord(0);
    StringRecord(0)[StringUsed] = 1;
    for (std::int16_t n : {1, 2}) {
        std::uint8_t e[RoadDefIPSize] = {};
        InitAlignmentRecord(0, e, 0);
        const std::int16_t next = n == 1 ? 2 : 0, previous = n == 1 ? 0 : 1;
        std::memcpy(e, &next, 2);
        std::memcpy(e + 2, &previous, 2);
        PagedArrayPut(m.alignmentTable, n, e);
    }
    m.ipChains[0] = {1, 0, 2, 2, 1, 2};
    MarkRoadModified(false);
    st.RoadOpen = true;
    st.RoadNotYetSaved = true;
    f.UpdateMainFormState(2);
    EXPECT_FALSE(Enabled(f, "OpenRoad"));
    EXPECT_FALSE(Enabled(f, "SaveRoadAs"));

    f.RunCommand("SaveRoad");
    EXPECT_TRUE(RoadFileExists(1, "RDEF"));
    EXPECT_FALSE(RoadModified()) << "nothing is left to save";
    EXPECT_TRUE(Enabled(f, "SaveRoadAs"));
    f.RunCommand("CloseRoad");
    EXPECT_TRUE(prompter.Prompts().empty()) << "closing the saved road asks nothing";
    EXPECT_FALSE(st.RoadOpen);
    EXPECT_TRUE(Enabled(f, "OpenRoad"));
    EXPECT_TRUE(Enabled(f, "DeleteRoad"));

    // Opened again and only looked at: its road values are out of date (it has no natural
    // cross-sections), which is no change of the user's. Close Road and Exit ask nothing.
    auto reopen = [&] {
        SetCurrentRoadIndex(1);
        ASSERT_TRUE(OpenRoadDefinition());
        st.RoadOpen = true;
        f.UpdateMainFormState(2);
    };
    reopen();
    EXPECT_TRUE(RoadModified()) << "the road values are to be written again";
    f.RunCommand("CloseRoad");
    EXPECT_TRUE(prompter.Prompts().empty()) << "closing the road only viewed asks nothing";
    reopen();
    CurrentProject()->CloseByCommand = true;
    EXPECT_TRUE(CloseCurrentProject());
    EXPECT_TRUE(prompter.Prompts().empty()) << "Exit with the road only viewed asks nothing";

    // An edit is a change to save: Exit asks (Cancel keeps the project open).
    ASSERT_TRUE(OpenProject("Saved"));
    reopen();
    MarkRoadModified(false);
    prompter.Answer(IDCANCEL);
    CurrentProject()->CloseByCommand = true;
    EXPECT_FALSE(CloseCurrentProject());
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts().back().text.GetString(), LoadLangString(20570));
    RoadFlags() = TRoadFlags{};
    st.RoadOpen = false;
    FreeRoadModelTables();
    SetCurrentRoadIndex(0);
    SetRoadDataDir("");
}

TEST_F(MainFormTest, TheLastDisplayWindowClosingClosesTheProject)
{
    MakeProject("Windows");
    Make();
    PellamState().Hooks.LastDisplayWindowClosed();
    EXPECT_EQ(CurrentProject(), nullptr);
    ASSERT_TRUE(OpenProject("Windows"));
    PellamState().Hooks.LastDisplayWindowClosed();
    EXPECT_EQ(CurrentProject(), nullptr);
    // An automation client's project stays.
    ASSERT_TRUE(OpenProject("Windows"));
    PellamState().StartedByAutomation = true;
    PellamState().LiveAutomationObjects = 1;
    PellamState().Hooks.LastDisplayWindowClosed();
    EXPECT_NE(CurrentProject(), nullptr);
}

TEST_F(MainFormTest, AClientsRecentRoadsAreInTheFileMenu)
{
    PellamState().StartedByAutomation = true;
    MakeProject("Client");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Client"));
    CurrentProject()->Roads = {"Main", "Ramp"};
    PellamState().Hooks.RoadListChanged();
    TMenuItem* file = f.Item("FileMenu");
    std::vector<std::string> captions;
    for (int i = file->IndexOf(FindMarkerItem(*file)) + 1; i < file->Count() && file->Items(i)->Tag == 1; ++i)
        captions.push_back(file->Items(i)->Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"&1 Main", "&2 Ramp", "-"}));
}

// A road saved in a program started by automation heads the File menu's recent roads, and its
// item opens it (a new road saved and closed is at once on File, 1).
TEST_F(MainFormTest, ASavedRoadHeadsTheRecentRoadsAndItsItemOpensIt)
{
    PellamState().StartedByAutomation = true;
    MakeProject("Saved");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Saved"));
    CurrentProject()->Roads = {"Old"};
    PellamState().Hooks.RoadListChanged();
    VesqorSeams().RoadInfoName = [](int r) { return r == 2 ? std::string("Keyed") : std::string(); };
    std::vector<std::string> opened;
    VesqorSeams().OpenRecentRoad = [&](const std::string& name) { opened.push_back(name); };
    SetCurrentRoadIndex(2);
    ASSERT_TRUE(RoadDataSeams().RValWritten) << "the save's step is filled when the main form is made";
    RoadDataSeams().RValWritten();
    SetCurrentRoadIndex(0);
    TMenuItem* file = f.Item("FileMenu");
    std::vector<std::string> captions;
    for (int i = file->IndexOf(FindMarkerItem(*file)) + 1; i < file->Count() && file->Items(i)->Tag == 1; ++i)
        captions.push_back(file->Items(i)->Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"&1 Keyed", "&2 Old", "-"}));
    file->Items(file->IndexOf(FindMarkerItem(*file)) + 1)->Click();
    EXPECT_EQ(opened, std::vector<std::string>{"Keyed"});
}

// A road opened from the Road menu's recent roads brings in the Road menu, Save, Close and
// Export as Open Road does.
TEST_F(MainFormTest, ARecentRoadOpenedFromTheMenuEnablesTheRoadsCommands)
{
    MakeProject("Recent");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Recent"));
    CurrentProject()->Roads = {"Main"};
    std::vector<std::string> opened;
    VesqorSeams().OpenRecentRoad = [&](const std::string& name) {
        opened.push_back(name);
        SetCurrentRoadIndex(1);
        PellamState().RoadOpen = true;
    };
    for (const char* n : {"Export", "Horizontal"}) VesqorSeams().Commands[n] = [] {};
    PellamState().Hooks.RoadListChanged();
    for (const char* n : {"SaveRoad", "CloseRoad", "Horizontal"}) EXPECT_FALSE(f.Item(n)->Enabled) << n;
    TMenuItem* road = f.Item("RoadMenu");
    TMenuItem* recent = nullptr;
    for (int i = 0; i < road->Count(); ++i)
        if (road->Items(i)->Caption == "&1 Main") recent = road->Items(i);
    ASSERT_NE(recent, nullptr);
    recent->Click();
    EXPECT_EQ(opened, std::vector<std::string>{"Main"});
    for (const char* n : {"SaveRoad", "CloseRoad", "Horizontal", "Export"}) EXPECT_TRUE(f.Item(n)->Enabled) << n;
    SetCurrentRoadIndex(0);
    PellamState().RoadOpen = false;
}

// While semi-modal editors are open the display windows' close lock is held (taken once before
// the first shows, released when the last closes), and the last display window closing does
// not close the project under them.
TEST_F(MainFormTest, SemiModalEditorsHoldTheDisplayWindowsCloseLock)
{
    MakeProject("Editors");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Editors"));
    std::vector<bool> lock;
    VesqorSeams().DisplayCloseLock = [&](bool taken) { lock.push_back(taken); };
    {
        TSemiModalForm first(nullptr), second(nullptr);
        first.ShowSemiModal();
        second.ShowSemiModal();
        EXPECT_EQ(lock, std::vector<bool>{true});
        // Each editor's window is owned by the main form's: it stays above it.
        EXPECT_EQ(first.PopupOwner(), &f);
        EXPECT_EQ(second.PopupOwner(), &f);
        PellamState().Hooks.LastDisplayWindowClosed();
        EXPECT_NE(CurrentProject(), nullptr) << "the project stays open under the editors";
        second.Close();
        EXPECT_EQ(lock, std::vector<bool>{true});
        first.Close();
        EXPECT_EQ(lock, (std::vector<bool>{true, false}));
    }
    PellamState().Hooks.LastDisplayWindowClosed();
    EXPECT_EQ(CurrentProject(), nullptr);
    (void)f;
}

TEST_F(MainFormTest, DisplayLineworkIsBusyAndReleasesItsLockAlsoWhenItFails)
{
    MakeProject("Busy");
    TPellamMainForm& f = Make();
    ASSERT_TRUE(OpenProject("Busy"));
    std::vector<std::string> log;
    VesqorSeams().DisplayCloseLock = [&](bool taken) { log.push_back(taken ? "lock" : "unlock"); };
    VesqorSeams().Commands["DisplayLinework"] = [&] {
        log.push_back("state " + std::to_string(PellamState().LastMainFormState));
        EXPECT_FALSE(PellamCanCloseProject()) << "busy";
        throw std::runtime_error("no linework");
    };
    PellamState().RoadOpen = true;
    PellamState().SectionsReady = true;
    f.UpdateMainFormState(2);
    EXPECT_THROW(f.Item("DisplayLinework")->Click(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"lock", "state 13", "unlock"}));
    EXPECT_EQ(PellamState().LastMainFormState, 2);
}

namespace {

// The road's sections: the items that work on them follow the road editor's checks of the open
// road, and a section command the checks refuse does not run.
TEST_F(MainFormTest, SectionItemsFollowTheRoadsTemplatesAndFirstSurface)
{
    MakeProject("Sections");
    TPellamMainForm& f = Make();
    FillSeams();
    ASSERT_TRUE(OpenProject("Sections"));
    bool templates = false, surface = false;
    std::vector<bool> asked;
    VesqorSeams().RoadHasSections = [&] { return templates; };
    VesqorSeams().FirstNatSurfaceDefined = [&] { return surface; };
    VesqorSeams().SectionsReady = [&](bool ask) {
        asked.push_back(ask);
        return false;
    };
    PellamState().SkinMode = true;
    struct Case {
        bool road, templates, surface;
        bool sections, volumes;
    };
    const Case cases[] = {{false, true, true, false, false},
                          {true, false, true, false, false},
                          {true, true, false, true, false},
                          {true, true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.road << c.templates << c.surface);
        PellamState().RoadOpen = c.road;
        templates = c.templates;
        surface = c.surface;
        f.UpdateMainFormState(2);
        EXPECT_EQ(PellamState().SectionsReady, c.road && c.templates);
        EXPECT_EQ(PellamState().FirstNatSurfaceDefined, c.road && c.surface);
        for (const char* n : {"Sections", "DisplayLinework", "DisplayRoadSurface", "ReportsStakeout"})
            EXPECT_EQ(f.Item(n)->Enabled, c.sections) << n;
        EXPECT_EQ(f.Item("ReportsVolumes")->Enabled, c.volumes);
    }
    // The checks refuse: the reports do not start (and ask nothing: the reason is shown).
    const int before = seamCalls;
    f.Item("ReportsVolumes")->Click();
    f.Item("ReportsStakeout")->Click();
    EXPECT_EQ(seamCalls, before);
    EXPECT_EQ(asked, (std::vector<bool>{false, false}));
    VesqorSeams().RoadHasSections = nullptr;
    VesqorSeams().FirstNatSurfaceDefined = nullptr;
    VesqorSeams().SectionsReady = nullptr;
}

}  // namespace

// Help > Help Topics and every form's help request open a help page of the program that exists,
// with the desktop's opener; a missing page or opener is said, not passed over.
TEST_F(MainFormTest, HelpTopicsAndTheFormsHelpOpenPagesThatExist)
{
    TPellamMainForm& f = Make();
    InstallVesqorHelp();
    std::vector<std::string> opened;
    bool opens = true;
    const win::DocumentOpener before = win::setDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return opens;
    });
    f.UpdateMainFormState(1);
    ASSERT_TRUE(Enabled(f, "NPHelpTopics"));
    f.Item("NPHelpTopics")->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], FormFileFolder() + "/vesqor/help/index.html");
    // A form's help request, by its help context: the horizontal editor's page.
    EXPECT_TRUE(Application()->HelpContext(HelpContextOfForm("TEditRoadForm")));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], FormFileFolder() + "/vesqor/help/horizontal.html");
    // F1 over a view without a topic of its own asks the help service for the contents.
    EXPECT_TRUE(HelpCommand(Application()->HelpFile.empty() ? "Vesqor.hlp" : Application()->HelpFile, HELP_CONTENTS, 0));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], FormFileFolder() + "/vesqor/help/index.html");
    // Every page a context names is shipped, and links only to shipped pages.
    for (long context : {0L, 6L, 7L, 3524L, 3536L, 3539L, 4021L, 1506L, 1512L, 3507L, 1525L, 1545L, 5509L}) {
        const std::string page = VesqorHelpPage(context);
        ASSERT_TRUE(std::filesystem::is_regular_file(page)) << page;
        std::ifstream in(page);
        const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t at = html.find("href=\""); at != std::string::npos; at = html.find("href=\"", at + 1)) {
            const std::string target = html.substr(at + 6, html.find('"', at + 6) - at - 6);
            EXPECT_TRUE(std::filesystem::is_regular_file(FormFileFolder() + "/vesqor/help/" + target)) << page << ": " << target;
        }
    }
    // No opener: the user is told which page could not be shown.
    opens = false;
    prompter.Answer(IDOK);
    EXPECT_FALSE(ShowVesqorHelp(0));
    EXPECT_NE(prompter.LastText().find("index.html"), std::string::npos) << prompter.LastText();
    win::setDocumentOpener(before);
    SetHelpViewer(nullptr);
}
