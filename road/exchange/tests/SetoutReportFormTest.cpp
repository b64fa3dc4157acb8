// The stakeout form over a small road of three cross-sections: the codes of the assigned
// templates, the form's stations and controls, OK into the chosen file, a cancelled save dialog
// and a run stopped by a missing natural cross-section, through the form and the BRV filter.
#include "road/exchange/SetoutReportForm.h"
#include "road/exchange/RoadTinFilters.h"
#include "road/exchange/StakeoutFilters.h"

#include "platform/mfc/Chooser.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/MessageBoxes.h"
#include "road/editor/TemplateAssignments.h"
#include "road/exchange/DcConfig.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/dc/DcWriter.h"
#include "road/exchange/dc/StakeList.h"
#include "road/reports/HtmlReport.h"
#include "road/reports/Stakeout.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SectionCompute.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"
#include "road/shell/tests/ShellTest.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NetFind.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"
#include "testing/CommandOutput.h"
#include "testing/FakeDravel.h"
#include "platform/win/DesktopOpen.h"
#include "road/exchange/DcRoadExport.h"
#include "road/exchange/SysImport.h"
#include "road/exchange/VNKFile.h"
#include "road/shell/VesqorSeams.h"
#include "testing/TempDir.h"

#include <cstring>
#include <sstream>

// Named apart: the tests of this folder build in unity batches.
namespace setout_form_test {

namespace {

struct TNatural {
    double station, north, east, direction;
};
// The sections lie at stations 0, 20 and 40. NaturalSections takes them from the front, so a
// smaller count ends the ground earlier than the design.
const TNatural Naturals[] = {{0, 5000, 2000, 2.30}, {20, 5014.1, 2014.3, 2.32}, {40, 5028.0, 2028.9, 2.35}};

struct TDesignPoint {
    double offset, level;
    const char* code;
};
// Each design section gets these same three points, two of them coded EP. Staking EP therefore
// gives two points a station and staking CL gives one.
const TDesignPoint DesignPoints[] = {{-3.5, 10.2, "EP"}, {0, 10.5, "CL"}, {3.5, 10.2, "EP"}};

// Builds a small road, number 4, in a temporary folder and drives the form and the filters over
// it. Much of the state used here is shared by the program, so SetUp resets it before a test and
// TearDown again afterwards.
class SetoutReportFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        chooserScope = std::make_unique<CChooserScope>(chooser);
        WriteSysDatInteger(2930, 0);
        LoadUnitSettings();
        ResetStakeoutState();
        dcw::ResetDcWriter();
        dcw::ResetDcOutputState();
        dcw::ResetStakeList();
        ResetRoadContext();
        PagedArrayResetAll();
        ASSERT_TRUE(CreateRoadModelTables());
        ResetTemplateLibrary();
        // The folder is handed out with its closing slash. The data files the tests write there
        // end in 004, the number of the current road.
        RoadDataSeams().ProjectFolder = [this] { return data.path() + "/"; };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        SetRoadDataDir(data.path());
        SetCurrentRoadIndex(4);
        RoadModel().roadName = "Main";
        ResetDesignSectionBuilder();
        ASSERT_TRUE(InitDesXSStore());
        MessageHooks().MessageLine = [](const std::string*) {};
        // SkinMode changes which batter codes are offered. It is turned off for every test here,
        // and the old value is kept so that TearDown can restore it.
        savedSkin = PellamState().SkinMode;
        PellamState().SkinMode = false;
    }
    void TearDown() override
    {
        PellamState().SkinMode = savedSkin;
        MessageHooks().MessageLine = nullptr;
        // Tests set seams with lambdas of their own, so empty seams are put back before the next
        // test runs.
        ExchangeSeams() = TExchangeSeams();
        dcw::ResetStakeList();
        dcw::GetDcTextFile().Abandon();
        dcw::ResetDcWriter();
        dcw::ResetDcOutputState();
        ResetStakeoutState();
        ResetSectionCompute();
        ReleaseDesXS();
        ReleaseNatXS();
        ResetTemplateLibrary();
        FreeRoadModelTables();
        ResetRoadContext();
        RoadModel().roadName.clear();
        // The scripted chooser is taken out of use while the fixture still exists, before the base
        // class is torn down.
        chooserScope.reset();
        ShellTest::TearDown();
    }
    // Writes the first count entries of Naturals as JSON and has the Python tool pack them into
    // the road's section file. The count must not exceed the three entries of the table. A failed
    // assertion leaves only this helper, not the calling test.
    void NaturalSections(size_t count)
    {
        std::ostringstream records;
        // Seventeen digits are enough for a double such as 5014.1 to be read back as the same
        // value.
        records.precision(17);
        // The header record is written without a comma, so each section can start with one and the
        // list needs no special case for its end.
        records << R"([{"kind": 0, "version": 4})";
        for (size_t i = 0; i < count; ++i)
            records << R"(, {"kind": 1, "station": )" << Naturals[i].station << R"(, "north": )" << Naturals[i].north
                    << R"(, "east": )" << Naturals[i].east << R"(, "direction": )" << Naturals[i].direction << "}";
        records << "]";
        const std::string in = data.write("sections.json", records.str());
        // The path of the tool is relative, so the tests have to run in the folder from which it
        // leads to the script.
        const std::string command = "/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack NATXS '" +
                                    data.file("NATXS004") + "' < '" + in + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // A section store opened before the file was written is released, so that the sections are
        // read from the new file.
        ReleaseNatXS();
    }
    // Fills one record for both uses: for a section a is the station, for a point a is the offset
    // and b the level. The text has its length at byte 21 and its characters from byte 22, so EP
    // puts 2 at 21 and the letters at 22 and 23. The length is not checked against the room in the
    // record.
    static TDesXSElement At(double a, double b = 0, const std::string& text = "")
    {
        TDesXSElement e;
        e.SetDoubleAt(1, a);
        e.SetDoubleAt(9, b);
        e.content[21] = static_cast<std::uint8_t>(text.size());
        std::memcpy(e.content + 22, text.data(), text.size());
        return e;
    }
    void DesignSections()
    {
        for (const TNatural& n : Naturals) {
            // AddDesignPoint is not told a section, so the points go to the section begun last and
            // each section must be begun before its points are added.
            ASSERT_TRUE(BeginDesignSection(At(n.station)));
            for (const TDesignPoint& p : DesignPoints)
                ASSERT_TRUE(AddDesignPoint(At(p.offset, p.level, p.code)));
        }
    }
    // ROAD: a surface with the design points EP and CL and a batter coded TOE; RURAL: the point
    // CL again. The road assigns ROAD on the left and RURAL on the right.
    static void Templates()
    {
        // The record is passed by reference and its number is read after the insertion. Each
        // element is placed behind the one whose number is given, and 0 starts the template.
        auto insert = [](std::int32_t after, TemplateElementRecord& r) {
            ASSERT_TRUE(TemplateInsertElement(after, true, true, false, r)) << TemplateRecordName(r);
        };
        ASSERT_TRUE(TemplateCreate("ROAD"));
        TemplateElementRecord s = MakeTemplateElement(2, "S1");
        SetTemplateText(s, TemplateField::SurfaceName, "Top");
        insert(0, s);
        TemplateElementRecord ep = MakeTemplateElement(5, "P1");
        SetTemplateText(ep, TemplateField::PointName, "EP");
        insert(s.number, ep);
        TemplateElementRecord cl = MakeTemplateElement(5, "P2");
        SetTemplateText(cl, TemplateField::PointName, "CL");
        insert(ep.number, cl);
        TemplateElementRecord b = MakeTemplateElement(6, "B1");
        SetTemplateText(b, TemplateField::BatterCode, "TOE");
        insert(cl.number, b);
        // The insertions name no template, so all of ROAD's elements have to be in before RURAL is
        // created.
        ASSERT_TRUE(TemplateCreate("RURAL"));
        TemplateElementRecord r = MakeTemplateElement(2, "R1");
        SetTemplateText(r, TemplateField::SurfaceName, "Finished");
        insert(0, r);
        TemplateElementRecord c2 = MakeTemplateElement(5, "Q1");
        SetTemplateText(c2, TemplateField::PointName, "CL");
        // CL now stands in both templates, which lets a test see that the code list holds it once.
        insert(r.number, c2);
        TemplateChangeRecord rec{};
        rec.station = 0;
        // The name is given in small letters although the template was created as ROAD, so finding
        // its codes depends on a comparison that ignores case.
        SetAssignmentTemplate(rec, LeftSide, "road");
        SetAssignmentTemplate(rec, RightSide, "RURAL");
        InsertAssignment(0, rec);
    }
    // The point names of a numbered-line file (its "5=" lines).
    std::vector<std::string> PointNames(const std::string& path) const
    {
        // The lines end in a carriage return and a line feed, and getline removes only the line
        // feed. Without dropping the rest, a name would read as 200 with a trailing control
        // character and match nothing.
        std::istringstream in(suite_testing::readFile(path));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("5=", 0) == 0)
                out.push_back(line.substr(2));
        }
        return out;
    }
    suite_testing::TempDir data;
    CScriptedChooser chooser;
    std::unique_ptr<CChooserScope> chooserScope;
    std::vector<std::string> errors;
    bool savedSkin = true;
};

} // namespace

TEST_F(SetoutReportFormTest, CodesOfTheAssignedTemplatesAndTheFormsStationsAndControls)
{
    Templates();
    // Without natural cross-sections there is nothing to stake.
    EXPECT_FALSE(ListStakeoutCodes());
    NaturalSections(3);
    // The mode is switched on first so that the check below proves that listing the codes turns it
    // off again.
    StakeoutState().designSurfaceMode = true;
    ASSERT_TRUE(ListStakeoutCodes());
    // Each template once, its name in any letter case; a code once.
    EXPECT_EQ(StakeoutState().codes, (std::vector<std::string>{"CL", "EP"}));
    EXPECT_FALSE(StakeoutState().designSurfaceMode);

    TSetoutReportForm form(nullptr);
    form.FormShow();
    // The range starts as the whole of the natural sections, from the first at 0 to the last at
    // 40.
    EXPECT_EQ(static_cast<double>(form.StartChain->Value()), 0);
    EXPECT_EQ(static_cast<double>(form.EndChain->Value()), 40);
    ASSERT_EQ(form.DesignPointsCheckListBox->Items.Count(), 2);
    EXPECT_EQ(form.DesignPointsCheckListBox->Items[0], "CL");
    EXPECT_FALSE(form.CodeChecked(0) || form.CodeChecked(1));
    EXPECT_TRUE(form.DetailedReport->Checked());
    EXPECT_TRUE(form.StartPointName->Visible());
    EXPECT_EQ(form.ExcavationLimits->Caption(), LoadLangString(20475));
    // The design surface grey the code list and its buttons; codes bring them back.
    form.ExcavationLimits->SetChecked(true);
    EXPECT_TRUE(StakeoutState().designSurfaceMode);
    EXPECT_FALSE(form.DesignPointsCheckListBox->Enabled());
    EXPECT_FALSE(form.AllButton->Enabled() || form.NoneButton->Enabled());
    EXPECT_EQ(form.DesignPointsCheckListBox->Color(), clBtnFace);
    form.DetailedReport->SetChecked(true);
    EXPECT_TRUE(form.AllButton->Enabled());
    form.AllButtonClick();
    EXPECT_TRUE(form.CodeChecked(0) && form.CodeChecked(1));
    form.NoneButtonClick();
    EXPECT_FALSE(form.CodeChecked(0) || form.CodeChecked(1));

    // A station with a natural cross-section stays; another takes the next section's, saying so.
    struct ChainCase {
        const char* typed;
        double shown;
        int messages;
    };
    // 25 lies between sections and moves on to 40. 99 lies past the last section, has no next one
    // and falls back to 40. Either change is reported once.
    for (const ChainCase c : {ChainCase{"20", 20, 0}, ChainCase{"25", 40, 1}, ChainCase{"99", 40, 1}}) {
        // The prompter keeps the messages of the whole test, so only the growth over this count
        // belongs to the current case.
        const int before = prompter.Count(LoadLangString(SetoutNoSectionText));
        form.StartChain->SetText(c.typed);
        form.StartChainExit();
        EXPECT_EQ(static_cast<double>(form.StartChain->Value()), c.shown) << c.typed;
        EXPECT_EQ(prompter.Count(LoadLangString(SetoutNoSectionText)) - before, c.messages) << c.typed;
    }

    // A report only has no start name row and is 30 pixels lower; a file to append to is
    // announced.
    const int height = form.ClientHeight();
    form.ReportOnly = true;
    form.ExportFileName = data.file("old.dc");
    form.FormShow();
    EXPECT_FALSE(form.StartPointName->Visible());
    EXPECT_EQ(form.ClientHeight(), height - 30);
    // The file old.dc does not exist; a name in ExportFileName is enough to bring the warning.
    EXPECT_EQ(prompter.Count(LoadLangString(SetoutAppendWarningText)), 1);
}

// Over ground of a material the library holds, a batter's catch point is staked: its code is
// offered, and outside skin mode its cut and fill features too; over ground without one, none.
TEST_F(SetoutReportFormTest, BatterCodesAreOfferedWhereTheTopSurfaceHasAMaterial)
{
    Templates();
    TemplateElementRecord batter;
    // TemplateFindElement is given no template name, so ROAD is looked up first to say whose B1 is
    // meant. RURAL was the last template worked on.
    ASSERT_TRUE(TemplateFind("ROAD", batter));
    ASSERT_TRUE(TemplateFindElement("B1", batter));
    // These two texts give the batter its further codes, DITCH and TOE OF FILL. They are expected
    // in the list only outside skin mode, while TOE is offered in both.
    SetTemplateText(batter, 68, "DITCH");
    SetTemplateText(batter, 89, "TOE OF FILL");
    ASSERT_TRUE(TemplateUpdateElement(batter));
    NaturalSections(3);
    const auto pack = [this](const std::string& kind, const std::string& file, const std::string& records) {
        const std::string in = data.write("records.json", records);
        const std::string command = "/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack " + kind + " '" +
                                    data.file(file) + "' < '" + in + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    };
    // Rewrites the file of natural surfaces with a single surface of the given material. The
    // surfaces held in memory are then freed so that the next listing sees the new material.
    const auto surface = [&pack](const std::string& material) {
        pack("NATSU", "NATSU004", R"([{"type": "header", "version": 5, "count": 1},
            {"type": "surface", "name": "Ground", "number": 1, "place": 1, "material": ")" + material +
                                      R"(", "definitions": 1},
            {"type": "definition", "chainage": 0.0, "kind": 3}])");
        FreeNatSurfaces();
    };
    pack("MATLIB", "matlib01.dat", R"([{"type":"header","version":3}, {"type":"item","name":"Clay"}])");
    // The search folder must point at the test's folder, and libraries loaded earlier must be
    // dropped, before the material library just written can be found.
    SetSearchFolder(1, data.path() + "/");
    ResetDesignLibraries();
    struct Case {
        const char* material;
        bool skin;
        std::vector<std::string> codes;
    };
    // The material clay matches the library's Clay in spite of the capital. An empty material and
    // Sand, which the library lacks, both leave the batter out altogether.
    for (const Case& c : {Case{"clay", false, {"CL", "DITCH", "EP", "TOE", "TOE OF FILL"}},
                          Case{"clay", true, {"CL", "EP", "TOE"}}, Case{"", false, {"CL", "EP"}},
                          Case{"Sand", false, {"CL", "EP"}}}) {
        surface(c.material);
        // The mode is set before the codes are listed, as the list is made anew in each round
        // under the mode then in force.
        PellamState().SkinMode = c.skin;
        ASSERT_TRUE(ListStakeoutCodes()) << c.material;
        EXPECT_EQ(StakeoutState().codes, c.codes) << c.material << (c.skin ? " in skin mode" : "");
    }
    PellamState().SkinMode = false;
    // TearDown does not reset the surfaces, libraries and search folders, so this test puts them
    // back itself.
    FreeNatSurfaces();
    ResetDesignLibraries();
    ClearSearchFolders();
}

TEST_F(SetoutReportFormTest, OkStakesTheCheckedCodesIntoTheChosenFileAndACancelledDialogKeepsTheForm)
{
    Templates();
    NaturalSections(3);
    DesignSections();
    // The form shows the codes held in the shared stakeout state, so they have to be listed before
    // FormShow.
    ASSERT_TRUE(ListStakeoutCodes());
    const std::string target = data.file("main.are");
    TSetoutReportForm form(nullptr);
    form.OutputFormat = 1;
    form.FormShow();
    // The index follows the sorted list, CL at 0 and EP at 1.
    form.SetCodeChecked(1, true);  // EP
    form.StartPointName->SetText("200");
    // Cancelled save dialog: nothing written, the form stays.
    form.OKButClick();
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    EXPECT_EQ(std::string(chooser.FileChoices()[0].title.GetString()), LoadLangString(24215));
    // The dialog proposes the name of the road as the file name.
    EXPECT_EQ(std::string(chooser.FileChoices()[0].fileName.GetString()), "Main");
    // Chosen: two EP points at each of the three stations, named on from the start name.
    chooser.AnswerFile({CString(target.c_str())});
    form.OKButClick();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(form.ChosenFileName(), target);
    // Two points at three stations make six names, counted on from 200 to 205. The cancelled
    // attempt used up none of them.
    EXPECT_EQ(PointNames(target), (std::vector<std::string>{"200", "201", "202", "203", "204", "205"}));
    EXPECT_EQ(StakeoutState().checkedCodes, (std::set<std::string>{"EP"}));
    // A run has to drop the busy mark when it ends.
    EXPECT_FALSE(StakeoutState().busy);
}

TEST_F(SetoutReportFormTest, ARunStoppedByAMissingNaturalSectionFailsTheExportAndKeepsThePoints)
{
    Templates();
    // The ground ends at station 20 while the design sections go on to 40, which is what stops the
    // run.
    NaturalSections(2);
    DesignSections();
    const std::string target = data.file("main.are");
    // The check says yes only when it is asked without prompting; a call with prompting set would
    // be refused.
    ExchangeSeams().CheckRoadReadyForExport = [](bool prompting) { return !prompting; };
    data.write("RVAL004", std::string(149, 'r'));
    int shown = 0;
    // This runs later, inside Execute, while the form is shown. It captures local variables by
    // reference, so they must outlive that call, and a failed assertion in it leaves only the
    // lambda.
    frontEnd.Add([&](TCustomForm& f) {
        auto* form = dynamic_cast<TSetoutReportForm*>(&f);
        ASSERT_NE(form, nullptr);
        ++shown;
        EXPECT_EQ(form->OutputFormat, 1);
        form->AllButtonClick();
        // Beyond the last natural cross-section, where the design sections go on.
        form->EndChain->SetValue(40);
        chooser.AnswerFile({CString(target.c_str())});
        form->OKButClick();
    });
    TStakeoutToBRVFile filter;
    EXPECT_TRUE(filter.IsEnabled());
    EXPECT_FALSE(filter.Execute());
    EXPECT_EQ(shown, 1);
    // The user is told where it stopped and how many points were written; they stay in the file.
    const std::string stopped =
        FormatLangMessage(LoadLangString(StakeoutStoppedText), {TrimSpaces(FormatStation(3, 40)), "6"}, true);
    // The message names station 40 and six points: EP, CL and EP at each of the stations 0 and 20.
    // The export counts as failed, yet the file is kept with those points in it.
    ASSERT_EQ(prompter.Count(stopped), 1) << prompter.LastText();
    EXPECT_EQ(PointNames(target).size(), 6u);
    // Without an open road the stakeout filters are greyed.
    SetCurrentRoadIndex(0);
    EXPECT_FALSE(filter.IsEnabled());
}

TEST_F(SetoutReportFormTest, TheDeviceFilterSendsTheAreaFileItAsksForAndRemovesIt)
{
    Templates();
    NaturalSections(3);
    DesignSections();
    ExchangeSeams().CheckRoadReadyForExport = [](bool) { return true; };
    data.write("RVAL004", std::string(149, 'r'));
    // Without a project the temporary files go to the system's folder, here the test's own.
    const std::string work = data.file("temp");
    std::filesystem::create_directory(work);
    const char* tmp = std::getenv("TMPDIR");
    // The old value is copied before setenv, since the pointer from getenv may no longer be valid
    // afterwards. Later the pointer is only tested for null, to tell an empty variable from one
    // that was not set.
    const std::string savedTmp = tmp ? tmp : "";
    setenv("TMPDIR", work.c_str(), 1);
    suite_testing::FakeDravel fake;
    // The fake device asks for a file named MAIN of the kind are, and the name of the temporary
    // file is made from this request.
    fake.script().saveRequests = {{"MAIN", "are", 0, 279}};
    frontEnd.Add([](TCustomForm& f) {
        auto* form = dynamic_cast<TSetoutReportForm*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->DefaultFromProject);
        form->SetCodeChecked(0, true);  // CL
        // One CL point at each of three stations gives the names 7, 8 and 9.
        form->StartPointName->SetText("7");
        form->OKButClick();
    });
    TStakeoutToDC filter;
    const bool sent = filter.Execute();
    // TMPDIR is restored before the results are checked, so a failed assertion cannot leave the
    // changed folder to later tests.
    if (tmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(sent);
    // No save dialog: the device named the file.
    EXPECT_TRUE(chooser.FileChoices().empty());
    ASSERT_EQ(fake.script().saved.size(), 1u);
    EXPECT_EQ(fake.script().saved[0].path, work + "/MAIN.are");
    for (const char* name : {"5=7\r\n", "5=8\r\n", "5=9\r\n"})
        EXPECT_NE(fake.script().saved[0].contents.find(name), std::string::npos) << name;
    // The fake kept the contents when it received the file, so they can be checked above although
    // the file itself must be gone from the folder.
    EXPECT_TRUE(std::filesystem::is_empty(work));
}

// The collector file filters append the staked points to the file the data collector options
// name, in the record form of the version chosen there, without asking for a file; what the file
// held before stays in front.
TEST_F(SetoutReportFormTest, TheCollectorFileFiltersAppendToTheOptionsFile)
{
    Templates();
    NaturalSections(3);
    DesignSections();
    ExchangeSeams().CheckRoadReadyForExport = [](bool) { return true; };
    data.write("RVAL004", std::string(149, 'r'));
    for (const bool sdr : {false, true}) {
        SCOPED_TRACE(sdr ? "SDR" : "DC");
        const std::string target = data.file(sdr ? "field.sdr" : "field.dc");
        const std::string before = "00NMSDR33 V04-04.04\r\n";
        // The file is filled beforehand so that the test can tell appending from overwriting.
        data.write(sdr ? "field.sdr" : "field.dc", before);
        // Both filters take their target from this shared option. TearDown does not reset it,
        // which is why it is cleared after the loop.
        DcConfigState().appendFileName = target;
        frontEnd.Add([](TCustomForm& f) {
            auto* form = dynamic_cast<TSetoutReportForm*>(&f);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->OutputFormat, 0);
            form->SetCodeChecked(0, true);  // CL
            form->StartPointName->SetText("30");
            form->OKButClick();
        });
        const std::size_t choices = chooser.FileChoices().size();
        const bool written = sdr ? TStakeoutToSDRFile().Execute() : TStakeoutToDCFile().Execute();
        EXPECT_TRUE(written) << prompter.LastText();
        EXPECT_EQ(chooser.FileChoices().size(), choices) << "no save dialog";
        const std::string after = suite_testing::readFile(target);
        // Were the file shorter than before, cutting off its old part below would throw, so the
        // growth is asserted first.
        ASSERT_GT(after.size(), before.size());
        EXPECT_EQ(after.substr(0, before.size()), before);
        // One record a point, named on from the start name: the DC file's stake point records
        // (69) with the station, the SDR file's (26) with the code, station and offset.
        std::istringstream lines(after.substr(before.size()));
        std::vector<std::string> names;
        for (std::string line; std::getline(lines, line);) {
            // An empty line has no last character to look at, so it has to stop the test before
            // back is called.
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line.back(), '\r');
            EXPECT_EQ(line.substr(0, 4), sdr ? "26KI" : "69KI") << line;
            // The name follows the four leading characters in a field of 16, filled up with blanks
            // that are trimmed before the comparison.
            names.push_back(TrimSpaces(line.substr(4, 16)));
            EXPECT_NE(line.find(sdr ? "CL" : "+"), std::string::npos) << line;
        }
        // The names start at 30 in both rounds: one CL point at each of the three stations.
        EXPECT_EQ(names, (std::vector<std::string>{"30", "31", "32"}));
    }
    DcConfigState().appendFileName.clear();
}

TEST_F(SetoutReportFormTest, TheStakeoutReportCommandWritesAReportOnlyAndShowsIt)
{
    ASSERT_TRUE(NewProject("Bridge"));
    Templates();
    NaturalSections(3);
    DesignSections();
    std::vector<std::string> opened;
    // The opener is replaced so that the report does not open on the desktop and its path can be
    // checked. The old opener is kept and put back after the command.
    const win::DocumentOpener previous = win::setDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    // The commands looked up below are entered by this call, so it has to come first.
    InstallFilterDialogSeams();
    RoadSurfaceSeams() = TRoadSurfaceSeams{};
    // The names are counted first because the index operator would add an empty function for a
    // missing command, and calling that throws.
    ASSERT_TRUE(VesqorSeams().Commands.count("ReportsStakeout"));
    ASSERT_TRUE(VesqorSeams().Commands.count("Setout"));
    // The result is copied out while the form still exists. If no form were shown, it would stay
    // at -1 and the check for mrOk would fail.
    int result = -1;
    frontEnd.Add([&](TCustomForm& f) {
        auto* form = dynamic_cast<TSetoutReportForm*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->ReportOnly);
        EXPECT_FALSE(form->StartPointName->Visible());
        form->AllButtonClick();
        form->OKButClick();
        result = form->ModalResult();
    });
    VesqorSeams().Commands["ReportsStakeout"]();
    win::setDocumentOpener(previous);
    // These road sources are shared by the program and TearDown leaves them alone, so they are set
    // back to null here.
    dcw::DcRoadSource() = nullptr;
    vnk::VnkRoadSource() = nullptr;
    EXPECT_EQ(result, mrOk);
    // A clean run shows no message. Each prompt or error is reported with its own text, so a
    // failure says what went wrong and not only that something did.
    for (const auto& p : prompter.Prompts())
        ADD_FAILURE() << p.text.GetString();
    for (const auto& e : errors)
        ADD_FAILURE() << e;
    // No file is asked for; the report is written and handed to the desktop's opener.
    EXPECT_TRUE(chooser.FileChoices().empty());
    const std::string report = StakeoutReportFileName("Main");
    ASSERT_TRUE(std::filesystem::exists(report));
    // The whole list is compared, so the report must be opened exactly once and no other document
    // with it.
    EXPECT_EQ(opened, std::vector<std::string>{report});
    const std::string text = suite_testing::readFile(report);
    EXPECT_NE(text.find(" CL"), std::string::npos);
    EXPECT_NE(text.find(" EP"), std::string::npos);
}

} // namespace setout_form_test
