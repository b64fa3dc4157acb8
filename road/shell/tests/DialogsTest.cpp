// The shell's dialogs: Save View, Edit Views, Toolbars, Delete Road, Grid lines, Open Project and
// the options.
#include "road/shell/tests/ShellTest.h"

#include "platform/mfc/Chooser.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Toolbar97.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadFiles.h"
#include "road/shell/ConfigForm.h"
#include "platform/win/Registry.h"
#include "road/shell/DeleteRoad.h"
#include "road/shell/GridlinesForm.h"
#include "road/shell/OpenProjectForm.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/units/ColorPicker.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

namespace {

struct DialogsTest : ShellTest {
    void OpenTheProject()
    {
        MakeProject("Dialogs");
        ASSERT_TRUE(OpenProject("Dialogs"));
    }
    static std::vector<std::string> Names(const TViewList& v)
    {
        std::vector<std::string> n;
        for (const TView& x : v)
            n.push_back(x.Name);
        return n;
    }
    static std::string ViewName(int n) { return FormatLangMessage(LoadLangString(21775), {std::to_string(n)}, true); }
};

} // namespace

TEST_F(DialogsTest, SaveViewProposesAFreeNameAndKeepsNineViews)
{
    OpenTheProject();
    TProject* p = CurrentProject();
    VesqorSeams().CurrentDisplayView = [](std::string& t, double& ox, double& oy, double& lx, double& ly) {
        t = "PLAN";
        ox = 1, oy = 2, lx = 3, ly = 4;
        return true;
    };
    EXPECT_EQ(TSaveViewForm::ProposedName(), ViewName(1));
    p->Views = {TView{0, 0, 1, 1, "x", ""}, TView{0, 0, 1, 1, "y", ""}};
    EXPECT_EQ(TSaveViewForm::ProposedName(), ViewName(3));
    p->Views[1].Name = " " + ViewName(3) + " ";
    EXPECT_EQ(TSaveViewForm::ProposedName(), ViewName(4));

    TSaveViewForm form(nullptr);
    form.FormShow();
    EXPECT_EQ(form.NameEdit->Text(), ViewName(4));
    // An empty name, and one in use (other case, blanks around), keep the dialog open.
    form.NameEdit->UserSetText("  ");
    form.OKClick();
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(prompter.LastText(), LoadLangString(20630));
    form.NameEdit->UserSetText(" X ");
    form.OKClick();
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(20629), {"X"}, true));
    form.NameEdit->UserSetText("North end");
    form.OKClick();
    EXPECT_EQ(form.ModalResult(), mrOk);
    ASSERT_EQ(p->Views.size(), 3u);
    EXPECT_EQ(p->Views[2].TypeName, "PLAN");
    EXPECT_DOUBLE_EQ(p->Views[2].LimitY, 4);

    // A tenth view drops the first.
    p->Views.clear();
    for (int n = 1; n <= 9; ++n)
        p->Views.push_back(TView{0, 0, 1, 1, "V" + std::to_string(n), ""});
    TSaveViewForm tenth(nullptr);
    tenth.NameEdit->UserSetText("V10");
    tenth.OKClick();
    ASSERT_EQ(p->Views.size(), 9u);
    EXPECT_EQ(p->Views.front().Name, "V2");
    EXPECT_EQ(p->Views.back().Name, "V10");
}

TEST_F(DialogsTest, EditViewsRenamesDeletesAndCancels)
{
    OpenTheProject();
    TProject* p = CurrentProject();
    const TViewList start = {TView{0, 0, 1, 1, "A", ""}, TView{5, 5, 6, 6, "B", "PLAN"}, TView{0, 0, 1, 1, "C", ""}};
    p->Views = start;
    auto rename = [this](const std::string& to) {
        frontEnd.Add([to](TCustomForm& f) {
            auto& box = dynamic_cast<TInputBoxForm&>(f);
            EXPECT_EQ(box.Caption(), LoadLangString(20541));
            box.AString->UserSetText(to);
            box.SetModalResult(mrOk);
        });
    };
    {
        TEditViewsForm form(nullptr);
        form.FormShow();
        EXPECT_EQ(form.ViewList->ItemIndex(), 0);
        // Renaming to its own name in another case is taken; to another row's name is refused.
        rename("a");
        form.RenameClick();
        EXPECT_EQ(form.ViewList->Items[0], "a");
        rename("b");
        form.RenameClick();
        EXPECT_EQ(form.ViewList->Items[0], "a");
        EXPECT_EQ(prompter.Prompts().back().caption.GetString(), LoadLangString(21761));
        form.ViewList->SetItemIndex(1);
        form.DeleteClick();
        EXPECT_EQ(form.ViewList->ItemIndex(), 1) << "the row at the same place is selected";
        EXPECT_EQ(form.DeletedViews().size(), 1u);
        form.OKClick();
        EXPECT_EQ(Names(p->Views), (std::vector<std::string>{"a", "C"}));
    }
    p->Views = start;
    {
        // Delete every view (the Del key too), then Cancel: the project keeps them.
        TEditViewsForm form(nullptr);
        form.FormShow();
        form.DeleteClick();
        unsigned short del = VK_DELETE;
        form.ViewList->SendKeyDown(del, 0);
        form.DeleteClick();
        EXPECT_EQ(form.ViewList->Items.Count(), 0);
        EXPECT_FALSE(form.ViewList->Enabled());
        EXPECT_FALSE(form.Rename->Enabled());
        EXPECT_FALSE(form.Delete->Enabled());
        form.Cancel->Click();
        EXPECT_EQ(Names(p->Views), (std::vector<std::string>{"A", "B", "C"}));
    }
    {
        // ... then OK: none is left.
        TEditViewsForm form(nullptr);
        form.FormShow();
        for (int i = 0; i < 3; ++i)
            form.DeleteClick();
        form.OKClick();
        EXPECT_TRUE(p->Views.empty());
    }
}

TEST_F(DialogsTest, ToolbarsAllNoneAndReset)
{
    TForm owner(nullptr);
    TDock97 top(&owner), left(&owner);
    left.Position = dpLeft;
    TToolbar97 standard(&owner), view(&owner);
    standard.SetCaption("Standard");
    view.SetCaption("View");
    standard.SetDockedTo(&top);
    view.SetDockedTo(&top);
    RegisterToolbar(&standard);
    RegisterToolbar(&view);
    RegisterToolbar(&view);
    ASSERT_EQ(RegisteredToolbars().size(), 2u);
    view.SetVisible(false);
    TToolbarsForm form(nullptr);
    form.FormShow();
    ASSERT_EQ(form.Lines.size(), 2u);
    EXPECT_EQ(form.Lines[1]->Caption(), "View");
    EXPECT_TRUE(form.Lines[0]->Checked());
    EXPECT_FALSE(form.Lines[1]->Checked());
    form.Lines[1]->Toggle();
    EXPECT_TRUE(view.Visible()) << "a check shows the tool bar at once";
    form.None->Click();
    EXPECT_FALSE(standard.Visible());
    EXPECT_FALSE(form.Lines[0]->Checked());
    form.All->Click();
    EXPECT_TRUE(standard.Visible() && view.Visible());
    standard.SetDockedTo(&left);
    view.SetVisible(false);
    form.Reset->Click();
    EXPECT_EQ(standard.DockedTo(), &top);
    EXPECT_TRUE(view.Visible());
    EXPECT_TRUE(form.Lines[1]->Checked());
    ClearRegisteredToolbars();
}

TEST_F(DialogsTest, DeleteRoadRefusesTheOpenRoadAndAsksAboutItsLibrary)
{
    OpenTheProject();
    std::map<int, std::string> roads = {{1, "Main"}, {2, "Bypass"}, {3, "Ramp"}};
    VesqorSeams().RoadNames = [&] {
        std::vector<std::string> n;
        for (auto& [k, v] : roads)
            n.push_back(v);
        return n;
    };
    VesqorSeams().RoadInfoName = [&](int r) { return roads.count(r) ? roads[r] : std::string(); };
    std::vector<int> cleared;
    VesqorSeams().ClearRoadInfoFlags = [&](int r) {
        cleared.push_back(r);
        roads.erase(r);
    };
    std::map<int, std::string> libraries = {{1, "Bypass"}, {2, "Ramp"}};
    VesqorSeams().TemplateLibraryName = [&](int l) { return libraries.count(l) ? libraries[l] : std::string(); };
    int currentLibrary = 1;
    std::vector<int> deletedLibraries;
    VesqorSeams().SetCurrentTemplateLibrary = [&](int l) { currentLibrary = l; };
    VesqorSeams().DeleteTemplateLibrary = [&] { deletedLibraries.push_back(currentLibrary); };
    std::vector<std::string> layers;
    int redraws = 0;
    VesqorSeams().DeleteLayerEntities = [&](const std::string& l) { layers.push_back(l); };
    VesqorSeams().LayerExists = [&](const std::string& l) { return l == "_Ramp(CTM)"; };
    VesqorSeams().RedrawAllDisplays = [&] { ++redraws; };
    CurrentProject()->Roads = {"Ramp", "Main"};
    // The road files lie in the data folder, as the display model tells.
    const std::string data = CurrentProject()->DataDir;
    RoadDataSeams().ProjectFolder = [data] { return data; };
    WriteText(RoadFileName(3, "RDEF"), "road");
    WriteText(RoadFileName(3, "NATSU"), "surfaces");

    // The road open in the editor: a warning, nothing deleted.
    SetCurrentRoadIndex(1);
    PellamState().RoadOpen = true;
    {
        TDeleteRoad form(nullptr);
        form.FormShow();
        ASSERT_EQ(form.RoadList->Items.Count(), 3);
        EXPECT_EQ(form.RoadList->Items[form.RoadList->ItemIndex()], "Main");
        form.OKClick();
        EXPECT_EQ(prompter.LastText(), LoadLangString(20276));
        EXPECT_EQ(form.DeletedRoad(), 0);
        EXPECT_TRUE(cleared.empty());
    }
    PellamState().RoadOpen = false;
    // Ramp: its library 2 is deleted after the second question; its terrain layer redraws.
    {
        TDeleteRoad form(nullptr);
        form.FormShow();
        form.RoadList->SetItemIndex(form.RoadList->Items.IndexOf("Ramp"));
        prompter.Answer(IDOK);
        prompter.Answer(IDOK);
        form.OKClick();
        EXPECT_EQ(form.DeletedRoad(), 3);
        EXPECT_FALSE(std::filesystem::exists(data + RoadFileStem(3, "RDEF")));
        EXPECT_FALSE(std::filesystem::exists(data + RoadFileStem(3, "NATSU")));
        EXPECT_EQ(deletedLibraries, std::vector<int>{2});
        EXPECT_EQ(currentLibrary, 1);
        EXPECT_EQ(layers, (std::vector<std::string>{"_Ramp", "_Ramp(CTM)"}));
        EXPECT_EQ(redraws, 1);
        EXPECT_EQ(CurrentProject()->Roads, std::vector<std::string>{"Main"});
    }
    // Bypass: its name is library 1's, which is never deleted; no terrain layer, no redraw. The road
    // file names point outside the project's data folder here: no file there is erased.
    suite_testing::TempDir elsewhere;
    RoadDataSeams().ProjectFolder = [&elsewhere] { return elsewhere.path() + "/"; };
    WriteText(RoadFileName(2, "RDEF"), "not the project's");
    {
        TDeleteRoad form(nullptr);
        form.FormShow();
        form.RoadList->SetItemIndex(form.RoadList->Items.IndexOf("Bypass"));
        prompter.Answer(IDOK);
        prompter.Answer(IDOK);
        form.OKClick();
        EXPECT_EQ(form.DeletedRoad(), 2);
        EXPECT_TRUE(std::filesystem::exists(RoadFileName(2, "RDEF")));
        EXPECT_EQ(deletedLibraries, std::vector<int>{2});
        EXPECT_EQ(redraws, 1);
    }
    // Main, with no library of its name: one question only; Cancel there deletes nothing.
    libraries.clear();
    {
        TDeleteRoad form(nullptr);
        form.FormShow();
        const std::size_t before = prompter.Prompts().size();
        prompter.Answer(IDCANCEL);
        form.OKClick();
        EXPECT_EQ(form.DeletedRoad(), 0);
        EXPECT_EQ(prompter.Prompts().size(), before + 1);
        prompter.Answer(IDOK);
        form.OKClick();
        EXPECT_EQ(form.DeletedRoad(), 1);
        EXPECT_EQ(prompter.Prompts().size(), before + 2);
    }
    EXPECT_EQ(cleared, (std::vector<int>{3, 2, 1}));
}

TEST_F(DialogsTest, GridLinesValidateApplyAndStore)
{
    OpenTheProject();
    TStatdatIni& s = CurrentProject()->Statdat;
    std::vector<std::string> applied;
    VesqorSeams().ModelOpen = [](const std::string& m) { return m != "SUPER"; };
    VesqorSeams().SetGridDisplay = [&](const std::string& m, bool on) { applied.push_back(m + (on ? " on" : " off")); };
    VesqorSeams().SetGridValues = [&](const std::string& m, bool fixed, int lines, double x, double y, double unit) {
        applied.push_back(m + " " + (fixed ? "fixed " : "interval ") + std::to_string(lines) + " " +
                          std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + " " +
                          std::to_string(static_cast<int>(unit)));
    };
    TGridlinesForm form(nullptr);
    form.FormShow();
    EXPECT_EQ(form.Pages->ActivePageIndex(), 0);
    EXPECT_FALSE(form.Page[0].Fixed->Enabled()) << "the choices need the check box";
    form.Page[0].Show->Toggle();
    EXPECT_TRUE(form.Page[0].Number->Enabled());
    EXPECT_FALSE(form.Page[0].XInterval->Enabled());
    EXPECT_FALSE(form.Page[0].XLabel->Enabled()) << "an interval's label goes with its box";
    form.Page[0].Interval->SetChecked(true);
    form.Page[0].Interval->Click();
    EXPECT_TRUE(form.Page[0].XInterval->Enabled() && form.Page[0].XLabel->Enabled());
    form.Page[0].Fixed->SetChecked(true);
    form.Page[0].Fixed->Click();
    EXPECT_FALSE(form.Page[0].XLabel->Enabled());
    // One line is refused when leaving the page.
    form.Page[0].Number->UserSetText("1");
    form.Pages->UserSelectPage(1);
    EXPECT_EQ(form.Pages->ActivePageIndex(), 0);
    form.Page[0].Number->UserSetText("8");
    form.Pages->UserSelectPage(1);
    EXPECT_EQ(form.Pages->ActivePageIndex(), 1);
    // Switched off, the superelevation page's values are stored all the same.
    form.Page[3].Show->Toggle();
    form.Page[3].Number->UserSetText("9");
    form.Page[3].Interval->SetChecked(true);
    form.Page[3].YInterval->UserSetText("2.5");
    form.Page[3].Fixed->SetChecked(true);
    form.Page[3].Show->Toggle();
    EXPECT_FALSE(form.Page[3].Number->Enabled());
    form.Page[2].Show->Toggle();
    form.Page[2].Interval->SetChecked(true);
    form.Page[2].XInterval->UserSetText("20");
    EXPECT_FALSE(s.GridModified);
    form.OKClick();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_TRUE(s.GridModified);
    EXPECT_TRUE(s.Horz.Display);
    EXPECT_EQ(s.Horz.NumberOfLines, 8);
    EXPECT_EQ(s.Super.NumberOfLines, 9);
    EXPECT_DOUBLE_EQ(s.Super.YInterval, 2.5);
    EXPECT_FALSE(s.XS.FixedNumber);
    EXPECT_DOUBLE_EQ(s.XS.XInterval, 20);
    EXPECT_EQ(applied, (std::vector<std::string>{"PLAN on", "PLAN fixed 8 100 100 1", "LS off", "LS fixed 5 100 10 1",
                                                 "XS on", "XS interval 5 20 1 1"}));
    // Stored with the project when it closes.
    const std::string data = CurrentProject()->DataDir;
    ASSERT_TRUE(CloseCurrentProject());
    EXPECT_NE(ReadText(data + "STATDAT.INI").find("Horz Number Lines=8"), std::string::npos);
}

TEST_F(DialogsTest, OpenProjectTakesAChosenProjectFolder)
{
    MakeProject("One");
    MakeProject("Two");
    suite_testing::TempDir other;
    const std::string chosen = other.path() + "/Chosen";
    std::filesystem::create_directories(chosen + "/Vantrel - Halvic");
    WriteText(chosen + "/Vantrel - Halvic/STATDAT.INI", "\n");
    WriteUserSetting("CurrentJobName", "Two");
    TOpenProjectForm form(nullptr);
    form.FormShow();
    ASSERT_EQ(form.NameBox->Items.Count(), 2);
    EXPECT_EQ(form.NameBox->Text(), "Two");
    EXPECT_EQ(form.Details->Caption(), LoadLangString(20274) + "\t" + job + "Two");
    // The folder chosen with Directory is a project folder itself: it is taken as that project.
    CScriptedChooser chooser;
    chooser.AnswerFolder(chosen.c_str());
    CChooserScope scope(chooser);
    form.DirectoryClick();
    ASSERT_EQ(form.NameBox->Items.Count(), 1);
    EXPECT_EQ(form.NameBox->Text(), "Chosen");
    EXPECT_EQ(GetCurrentJobDir(), other.path() + "/");
    form.OKClick();
    ASSERT_NE(CurrentProject(), nullptr);
    EXPECT_EQ(CurrentProject()->ProjectDir, chosen + "/");

    // A name that is a folder becomes the job folder for browsing, undone when the dialog closes;
    // one that is neither is refused.
    SetCurrentJobDir(job);
    TOpenProjectForm second(nullptr);
    second.FormShow();
    second.NameBox->UserSetText(other.path());
    second.OKClick();
    EXPECT_EQ(GetCurrentJobDir(), other.path() + "/");
    ASSERT_EQ(second.NameBox->Items.Count(), 1);
    second.NameBox->UserSetText(job + "nothing");
    second.OKClick();
    EXPECT_EQ(prompter.LastText(), LoadLangString(20326));
    second.FormClose();
    EXPECT_EQ(GetCurrentJobDir(), job);
}

// The station format chosen in the options is the one stations are shown in, as its item reads.
TEST_F(DialogsTest, StationsAreShownInTheFormatChosenInTheOptions)
{
    PellamState().SkinMode = false;
    PellamState().StartedByAutomation = false;
    const char* shown[] = {" 1234.560", " 12+34.560", " 1+234.560", " 1/234.560"};
    for (int pos = 0; pos < 4; ++pos) {
        TconfigForm form(nullptr);
        form.FormShow();
        TComboBox* combo = form.Combo("ChainageCombo");
        combo->UserSelect(pos);
        form.OKClick();
        EXPECT_EQ(FormatStationDefault(1234.56), shown[pos]) << combo->Items.Get(pos);
        // The item's own example reads in the same style.
        EXPECT_EQ(FormatStation(1, 1000), " " + combo->Items.Get(pos)) << pos;
    }
}

// Options whose settings cannot be written: OK says so and keeps the options open, it does not
// close them as if they were kept.
TEST_F(DialogsTest, OptionsThatCannotBeWrittenAreReportedAndTheFormStaysOpen)
{
    PellamState().SkinMode = false;
    TconfigForm form(nullptr);
    form.FormShow();
    form.Combo("VolCalcCombo")->UserSelect(ReadSysDatInteger(6014) == 2 ? 3 : 2);
    // The settings folder made a file: no hive can be written into it.
    const std::string folder = win::RegistryStore::folder();
    const std::string aside = folder + ".aside";
    std::filesystem::rename(folder, aside);
    { std::ofstream(folder) << "not a folder"; }
    prompter.Answer(IDOK);
    form.OKClick();
    const std::string shown = prompter.LastText();
    const int result = form.ModalResult();
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    win::RegistryStore::reset();
    ResetSysDatRegistry();
    EXPECT_EQ(shown, LoadLangString(59711));
    EXPECT_NE(result, mrOk);
}

// Settings that cannot be written are never taken as written: a command's write raises the
// registry error, which the application shows and which stops the command; a dialog that closes
// and a project's units read at opening show it and go on to their end.
TEST_F(DialogsTest, SettingsThatCannotBeWrittenAreShownAsErrors)
{
    MakeProject("Units");
    suite_testing::TempDir other;
    const std::string project = job + "Units/";
    WriteText(project + "QVX_V160.INI", "[Units]\nCoordinate=1\nAngle Units=1\n");
    SetCurrentJobDir(job);
    TOpenProjectForm form(nullptr);
    form.FormShow();
    form.NameBox->UserSetText(other.path());
    const std::string folder = win::RegistryStore::folder();
    const std::string aside = folder + ".aside";
    std::filesystem::rename(folder, aside);
    { std::ofstream(folder) << "not a folder"; }
    ResetSysDatRegistry();
    const std::size_t before = prompter.Prompts().size();
    // A folder name typed in Open Project: the folder cannot become the job folder, so the list is
    // not filled from it.
    RunUserEvent([&] { form.OKClick(); });
    const std::size_t afterOK = prompter.Prompts().size();
    const std::string okText = prompter.LastText();
    const int listed = form.NameBox->Items.Count();
    // The office units at opening: shown once, the units configuration still answers success.
    const bool units = LoadUnitsConfiguration(project);
    const std::size_t afterUnits = prompter.Prompts().size();
    const std::string unitsText = prompter.LastText();
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    win::RegistryStore::reset();
    ResetSysDatRegistry();
    EXPECT_EQ(afterOK, before + 1);
    EXPECT_NE(okText.find("CurrentJobDir"), std::string::npos) << okText;
    EXPECT_NE(listed, 0) << "the list of the old job folder stays";
    EXPECT_TRUE(units);
    // The first write stops the rest: one error for the units (after the notice that the numbered
    // settings cannot be opened).
    EXPECT_GT(afterUnits, afterOK);
    EXPECT_NE(unitsText.find("430"), std::string::npos) << unitsText;
    EXPECT_EQ(prompter.Count(unitsText), 1);
    EXPECT_EQ(GetCurrentJobDir(), job);
}

TEST_F(DialogsTest, OptionsMapEveryListPositionToItsSetting)
{
    PellamState().SkinMode = false;
    struct Case {
        const char* combo;
        int setting;
        std::vector<int> values; // the value written for each position
    };
    const Case cases[] = {
        {"DistCombo", 430, {2, 1, 8}},
        {"CoordOrderCombo", 2930, {0, 1}},
        {"AngleCombo", 530, {1, 2}},
        {"BearingCombo", 1430, {1, 2}},
        {"ChainageCombo", 6314, {1, 2, 3, 4}},
        {"SideSlopeGradeCombo", 7022, {1, 2}},
        {"AreaCombo", 2731, {1, 2, 3, 4}},
        {"VolCombo", 3106, {1, 2, 3}},
        {"SpeedMethodCombo", 2106, {0, 1}},
        {"GridOrientationCombo", 7030, {0, 1, 2, 3}},
        {"ZeroAzimuthCombo", 7031, {0, 1}},
        {"SuperSideMethod", 2511, {1, 2}},
        {"CurrencyPositionCombo", 130, {0, 1}},
        {"VolCalcCombo", 6014, {0, 1, 2, 3, 4, 5, 6}},
        {"PrismoidalCombo", 6114, {0, 1}},
        {"VertCurveCombo", 6214, {0, 1, 2}},
    };
    for (const Case& c : cases)
        for (std::size_t pos = 0; pos < c.values.size(); ++pos) {
            TconfigForm form(nullptr);
            form.FormShow();
            TComboBox* combo = form.Combo(c.combo);
            ASSERT_EQ(combo->Items.Count(), static_cast<int>(c.values.size())) << c.combo;
            combo->UserSelect(static_cast<int>(pos));
            form.OKClick();
            ASSERT_EQ(form.ModalResult(), mrOk) << c.combo;
            EXPECT_EQ(ReadSysDatInteger(c.setting), c.values[pos]) << c.combo << " " << pos;
            // Shown again, the list is back at the position.
            TconfigForm again(nullptr);
            again.FormShow();
            EXPECT_EQ(again.Combo(c.combo)->ItemIndex(), static_cast<int>(pos)) << c.combo;
        }
    // Grade and ratio share one setting.
    {
        TconfigForm form(nullptr);
        form.FormShow();
        form.Combo("GradeCombo")->UserSelect(0);
        form.Combo("RatioCombo")->UserSelect(1);
        form.OKClick();
        EXPECT_EQ(ReadSysDatInteger(2831), 65537);
    }
    // A distance unit other than 1, 2 or 8 shows the first item and is written back as 2.
    WriteSysDatInteger(430, 5);
    LoadUnitSettings();
    {
        TconfigForm form(nullptr);
        form.FormShow();
        EXPECT_EQ(form.Combo("DistCombo")->ItemIndex(), 0);
        form.OKClick();
        EXPECT_EQ(ReadSysDatInteger(430), 2);
    }
    // An empty currency separator leaves its setting; an invalid gotos limit writes nothing.
    WriteSysDatInteger(5914, 44);
    {
        TconfigForm form(nullptr);
        form.FormShow();
        form.CurrencySeparator->UserSetText("");
        form.CurrencySymbol->UserSetText("EURO$");
        form.OKClick();
        EXPECT_EQ(ReadSysDatInteger(5914), 44);
        EXPECT_EQ(GetCurrencySymbol(), "EURO");
    }
    {
        TconfigForm form(nullptr);
        form.FormShow();
        form.GotosLimit->UserSetText("501");
        form.Combo("VolCombo")->UserSelect(2);
        WriteSysDatInteger(3106, 1);
        form.OKClick();
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(ReadSysDatInteger(3106), 1);
    }
    // Started by automation the units and general pages are hidden; in skin mode the others.
    PellamState().StartedByAutomation = true;
    PellamState().SkinMode = true;
    TconfigForm hidden(nullptr);
    hidden.FormShow();
    EXPECT_FALSE(hidden.UnitsFormatTab->TabVisible);
    EXPECT_FALSE(hidden.GeneralTab->TabVisible);
    EXPECT_FALSE(hidden.TemplateTab->TabVisible);
    EXPECT_FALSE(hidden.SuperTab->TabVisible);
    EXPECT_TRUE(hidden.Combo("RatioCombo") != nullptr);
}
