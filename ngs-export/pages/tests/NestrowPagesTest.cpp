// The export's property sheet and pages, run headless through the control's Convert on the
// project with the real 0759-3040 baseline: completing the pages, exporting through the file
// names dialog, saving the work and restoring it, and the station and weather page rules.
#include "ngs-export/pages/NestrowPages.h"

#include "ngs-export/pages/EquipmentDialogs.h"

#include "ngs-export/control/tests/NestrowTestProject.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

namespace nestrowpages_test {

using namespace nestrow;
using namespace nestrow_testproject;

class Pages : public ::testing::Test {
public:
    suite_testing::TempDir dir, config;
    std::string db;
    tRtkSolution rtk{};
    CNestrowCtrl* ctrl = nullptr;
    _com_ptr_t<IDispatch> disp;
    CScriptedFrontEnd frontEnd;
    std::unique_ptr<CFrontEndScope> frontEndScope;
    std::unique_ptr<CUiResourceScope> resources;

    void SetUp() override
    {
        rtk = ReadPos(std::string(SUITE_SOURCE_DIR) + "/ngs-export/control/tests/data/0759-3040.pos");
        LoadCatalogues(config, SUITE_SOURCE_DIR);
        // The shipped lookup lists and window resources.
        NestrowApp().moduleFolder = std::string(SUITE_SOURCE_DIR) + "/resources/nestrow/";
        LookupLists().Reset();
        ASSERT_TRUE(LoadNestrowResources());
        resources = std::make_unique<CUiResourceScope>(LoadNestrowResources());
        db = dir.file("qvx_v160.MDB");
        MakeProject(db, rtk);
        ctrl = new CNestrowCtrl();
        ctrl->AddRef();
        disp.Attach(ctrl);
        DispatchCall(disp, "SetDatabaseName", {_variant_t(db)});
        ctrl->today = [] { return tDate3{2026, 12, 17}; };
        frontEndScope = std::make_unique<CFrontEndScope>(frontEnd);
    }
    void TearDown() override
    {
        frontEndScope.reset();
        TaldrunUnloadCatalogue();
        MirfexUnloadCatalogue();
    }

    static CMyPropertySheet& Sheet(CWnd& w) { return dynamic_cast<CMyPropertySheet&>(w); }
    static void Combo(CWnd& page, int id, int index) { dynamic_cast<CComboBox*>(page.GetDlgItem(id))->SetCurSel(index); }

    // Fills every page so that all six are complete.
    static void Complete(CMyPropertySheet& s)
    {
        s.project.SetDlgItemText(205, "Harbour Survey Office");
        s.project.SetDlgItemText(207, "HSO");
        s.project.SetDlgItemText(210, "7");
        s.project.SetDlgItemText(211, "Smith");
        s.project.SetDlgItemText(213, "JS");
        s.project.SetDlgItemText(212, "Jones");
        s.project.SetDlgItemText(214, "AJ");
        Combo(s.project, 215, 5);   // CO
        Combo(s.project, 216, 0);   // order AA: the weather pages are required
        s.station.AutoGenerateId();
        s.station.AutoGenerateSn();
        for (ROWCOL r = 1; r <= s.station.values.GetRowCount(); ++r) s.station.values.SetCell(r, 4, "A - Order A");
        for (ROWCOL r = 1; r <= s.session.info.GetRowCount(); ++r) {
            s.session.info.SetCell(r, 1, "JS");
            s.session.info.SetCell(r, 3, "GA Generic geodetic antenna [A1]");
            s.session.info.SetCell(r, 5, r == 1 ? "Mast\nguyed" : "");
        }
        for (ROWCOL r = 1; r <= s.preWeather.weather.GetRowCount(); ++r) {
            const char* row[] = {"20.0C", "15.0C", "45.0%", "1013.25MB", "0000 ", ""};
            for (ROWCOL c = 1; c <= 6; ++c) s.preWeather.weather.SetCell(r, c, row[c - 1]);
        }
        s.preWeather.CopyToOther();
        s.misc.SetDlgItemText(251, "NGSAGENCY");
        auto* orbit = dynamic_cast<CComboBox*>(s.misc.GetDlgItem(293));
        orbit->SetCurSel(orbit->FindStringExact(-1, "PCISE"));
        Combo(s.misc, 286, 0);
        Combo(s.misc, 287, 1);
        Combo(s.misc, 288, 2);
    }
};

TEST_F(Pages, ExportThroughTheSheetAndItsFileNamesDialog)
{
    std::string coords = WriteCoordinates(dir);
    std::filesystem::create_directories(dir.file("Export"));
    std::map<std::string, std::string> tabs;
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(std::string(s.project.GetPageTitle()), "Project *");
        CString caption;
        s.GetWindowText(caption);
        EXPECT_STREQ(caption.GetString(), "NGS Blue Book Files");
        // The Equipment button stands under the page's left edge, in the row of the sheet's buttons.
        CRect page, equipment;
        s.GetActivePage()->GetWindowRect(&page);
        s.equipment.GetWindowRect(&equipment);
        EXPECT_FALSE(equipment.IsRectEmpty());
        EXPECT_EQ(equipment.left, page.left);
        EXPECT_GT(equipment.top, page.bottom);
        EXPECT_EQ(s.station.names.Cell(1, 1), "0759");
        EXPECT_EQ(s.session.occupations.GetRowCount(), 4u);
        EXPECT_EQ(s.session.info.Cell(1, 4), "1.005");
        EXPECT_EQ(s.project.title, std::string(std::filesystem::path(dir.path()).filename()));
        // From the fifth order and class of survey on, the weather pages are not required.
        EXPECT_FALSE(s.preWeather.IsComplete());
        Combo(s.project, 216, 4);
        EXPECT_TRUE(s.preWeather.IsComplete());
        EXPECT_EQ(std::string(s.preWeather.GetPageTitle()), "Pre Session Weather  ");
        Complete(s);
        // Leaving the state code list gives every station the project's code.
        s.project.SendMessage(WM_COMMAND, MAKEWPARAM(215, CBN_KILLFOCUS), 0);
        EXPECT_EQ(s.station.values.Cell(2, 3), "CO - Colorado");
        EXPECT_TRUE(s.CheckPages());
        for (int i = 0; i < 6; ++i) tabs[std::string(s.GetPage(i)->GetPageTitle())] = "";
        s.PressButton(PSBTN_OK);
        // The serial number file read back by the SERFIL import gives the same IDs and numbers.
        std::vector<tStationRow> written;
        s.station.Values(written);
        for (ROWCOL r = 1; r <= s.station.values.GetRowCount(); ++r) {
            s.station.values.SetCell(r, 1, "");
            s.station.values.SetCell(r, 2, "");
        }
        EXPECT_TRUE(s.station.ReadSerfil(dir.file("Export/job.s")));
        std::vector<tStationRow> read;
        s.station.Values(read);
        ASSERT_EQ(read.size(), written.size());
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].id, written[i].id);
            EXPECT_EQ(read[i].ssn, written[i].ssn);
        }
        s.PressButton(PSBTN_CANCEL);
    });
    frontEnd.Add([&](CWnd& w) {   // the file names dialog
        auto& names = dynamic_cast<CFileNamesDlg&>(w);
        CString title;
        names.GetWindowText(title);
        EXPECT_STREQ(title.GetString(), "Blue Book File Names");
        CWnd* ok = names.GetDlgItem(IDOK);
        EXPECT_FALSE(ok->IsWindowEnabled());
        // OK follows the names as they are typed (each edit's change), not only when one is left;
        // the typed text stays as typed until then.
        names.SetDlgItemText(251, "job.b");
        names.SetDlgItemText(252, "job.g");
        EXPECT_FALSE(ok->IsWindowEnabled());
        names.SetDlgItemText(284, "job.s");
        EXPECT_TRUE(ok->IsWindowEnabled());
        CString typed;
        names.GetDlgItemText(251, typed);
        EXPECT_STREQ(typed.GetString(), "job.b");
        names.SetDlgItemText(284, "  ");
        EXPECT_FALSE(ok->IsWindowEnabled());
        names.SetDlgItemText(284, "job.s");
        EXPECT_TRUE(ok->IsWindowEnabled());
        names.SendMessage(WM_COMMAND, MAKEWPARAM(251, EN_KILLFOCUS), 0);
        EXPECT_EQ(names.bFile, dir.file("Export/job.b"));
        names.GetDlgItemText(251, typed);
        EXPECT_EQ(std::string(typed.GetString()), dir.file("Export/job.b"));
        names.PressEnter();
    });
    CScriptedPrompter answers{IDOK, IDNO};   // the closing message, then "Save work before exiting?"
    CPrompterScope answersScope(answers);
    EXPECT_TRUE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(coords)})));
    ASSERT_GE(answers.Prompts().size(), 2u);
    EXPECT_EQ(answers.Prompts()[0].text.str(), "All files exported with no errors.");
    EXPECT_EQ(answers.Prompts()[1].text.str(), "Save work before exiting?");
    for (const char* t : {"Project  ", "Station  ", "Session Information  ", "Pre Session Weather  ", "Post Session Weather  ",
                          "Miscellaneous  "})
        EXPECT_TRUE(tabs.count(t)) << t;

    std::vector<std::string> b = Lines(dir.file("Export/job.b"));
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(Col(b[0], 19, 24), "HSO   ");
    for (const auto& l : b) {
        if (Col(l, 7, 10) == "*80*") {
            EXPECT_EQ(Col(l, 77, 79), "COA") << l;
        }
    }
    int comments = 0;
    for (const auto& l : b) {
        if (Col(l, 7, 10) == "*26*") {
            ++comments;
            EXPECT_EQ(Col(l, 11, 21), "Mast guyed ");
        }
        if (Col(l, 7, 10) == "*27*") {
            EXPECT_EQ(Col(l, 30, 55), " 200C 150C450101325MB0000 ");
        }
    }
    EXPECT_EQ(comments, 1);
    std::vector<std::string> g = Lines(dir.file("Export/job.g"));
    ASSERT_EQ(g.size(), 7u);
    // Orbit source, its accuracy, the three list positions, "02" and the order code of order AA.
    EXPECT_EQ(Col(g[1], 43, 60), "PCISE0010010203027");
    EXPECT_EQ(Col(g[1], 61, 66), "NGSAGE");
    // The serial number file read back by the station page's SERFIL import gives the same IDs and numbers.
    std::vector<std::string> serfil = Lines(dir.file("Export/job.s"));
    ASSERT_EQ(serfil.size(), 2u);
    EXPECT_EQ(serfil[0], "0759   0001 0759\r");
    // The settings keep the names and the project page's texts.
    char key[512] = {};
    GetPrivateProfileString("Files", "GFILE_OUTPUT", "", key, sizeof key, dir.file("Nestrow.ini").c_str());
    EXPECT_EQ(std::string(key), dir.file("Export/job.g"));
    GetPrivateProfileString("Project", "Abbr", "", key, sizeof key, dir.file("Nestrow.ini").c_str());
    EXPECT_STREQ(key, "HSO");
}

// OK pressed while a Comments cell is still being edited: the typed text is stored first, as
// leaving the cell would, and goes into the export (here its file names dialog, cancelled).
TEST_F(Pages, OkStoresTheCellBeingEdited)
{
    std::string coords = WriteCoordinates(dir);
    std::string stored;
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        Complete(s);
        ASSERT_TRUE(s.session.info.SetCurrentCell(1, 5));
        ASSERT_TRUE(s.session.info.StartEditing());
        CGXControl* editor = s.session.info.GetCurrentCellControl();
        ASSERT_NE(editor, nullptr);
        editor->SetCurrentText("Typed, not left", true);
        frontEnd.Add([&](CWnd& names) {
            stored = s.session.info.Cell(1, 5);
            dynamic_cast<CDialog&>(names).EndDialog(IDCANCEL);
        });
        s.PressButton(PSBTN_OK);
        EXPECT_FALSE(s.session.info.IsActiveCurrentCell());
        s.EndDialog(IDCANCEL);
    });
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(stored, "Typed, not left");
}

// A receiver chosen in an occupation's row is the receiver that occupation is exported with; the
// occupation keeps its own CDB id.
TEST_F(Pages, AReceiverChosenInTheGridIsTheOccupationsReceiver)
{
    std::string coords = WriteCoordinates(dir);
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        CSession& session = ctrl->Data().sessions.at(0);
        CPointObs& obs = session.Occupation(session.occupations.at(0));
        const std::int32_t cdb = obs.receiver.cdbId;
        const CEquipmentInfo* other = nullptr;
        for (const auto& e : ctrl->Data().receivers)
            if (e.serialNumber != obs.receiver.serialNumber) other = &e;
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(s.session.info.SetCurrentCell(1, 2));
        ASSERT_TRUE(s.session.info.StartEditing());
        CGXControl* editor = s.session.info.GetCurrentCellControl();
        ASSERT_NE(editor, nullptr);
        editor->SetCurrentText(other->EquipmentKey().c_str(), true);
        ASSERT_TRUE(s.session.info.TransferCurrentCell(true));
        EXPECT_EQ(s.session.info.Cell(1, 2), other->EquipmentKey());
        EXPECT_EQ(obs.receiver.serialNumber, other->serialNumber);
        EXPECT_EQ(obs.receiver.infoId, other->infoId);
        EXPECT_EQ(obs.receiver.cdbId, cdb);
        s.EndDialog(IDCANCEL);
    });
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

// A receiver picked from a cell's list is stored while the cell stays current, so the occupation
// and the pages' completeness follow at once; initials being typed stay in the cell's editor until
// the cell is left; the Edit button stores what was typed before its dialog opens on it.
TEST_F(Pages, AChoiceTakesEffectAtOnceAndTypingWaitsForTheCellToBeLeft)
{
    std::string coords = WriteCoordinates(dir);
    std::string offered;
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        CNestrowGrid& info = s.session.info;
        CSession& session = ctrl->Data().sessions.at(0);
        CPointObs& obs = session.Occupation(session.occupations.at(0));
        const CEquipmentInfo* other = nullptr;
        for (const auto& e : ctrl->Data().receivers)
            if (e.serialNumber != obs.receiver.serialNumber) other = &e;
        ASSERT_NE(other, nullptr);
        const std::string before = info.Cell(1, 2);
        ASSERT_TRUE(info.SetCurrentCell(1, 2));
        auto* combo = dynamic_cast<CGXComboBoxWnd*>(info.GetCurrentCellControl());
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(combo->GetSafeHwnd(), nullptr);
        int pick = -1;
        for (int i = 0; i < combo->GetCount(); ++i)
            if (std::string(combo->GetLBText(i).GetString()) == other->EquipmentKey()) pick = i;
        ASSERT_GE(pick, 0);
        // The list opens and closes, then the pick reaches the grid.
        combo->UserDropDown(true);
        combo->UserDropDown(false);
        combo->UserPick(pick);
        EXPECT_FALSE(info.IsActiveCurrentCell());
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(info.GetCurrentCell(row, col));
        EXPECT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL(1), ROWCOL(2)));
        EXPECT_NE(info.Cell(1, 2), before);
        EXPECT_EQ(info.Cell(1, 2), other->EquipmentKey());
        EXPECT_EQ(obs.receiver.serialNumber, other->serialNumber);

        // Initials being typed are not stored until the cell is left.
        info.SetCell(1, 1, "JS");
        ASSERT_TRUE(info.SetCurrentCell(1, 1));
        ASSERT_TRUE(info.StartEditing());
        info.GetCurrentCellControl()->SetCurrentText("AB", true);
        EXPECT_TRUE(info.IsActiveCurrentCell());
        EXPECT_EQ(info.Cell(1, 1), "JS");
        ASSERT_TRUE(info.SetCurrentCell(2, 1));
        EXPECT_EQ(info.Cell(1, 1), "AB");

        // A comment being typed is what the comment dialog opens on; its OK is what the cell keeps.
        ASSERT_TRUE(info.SetCurrentCell(1, 5));
        ASSERT_TRUE(info.StartEditing());
        info.GetCurrentCellControl()->SetCurrentText("typed", true);
        frontEnd.Add([&](CWnd& d) {
            CString text;
            d.GetDlgItemText(258, text);
            offered = text.GetString();
            d.SetDlgItemText(258, "from the dialog");
            dynamic_cast<CDialog&>(d).PressEnter();
        });
        s.session.SendMessage(WM_COMMAND, MAKEWPARAM(256, BN_CLICKED), 0);
        ASSERT_TRUE(info.SetCurrentCell(2, 5));
        EXPECT_EQ(info.Cell(1, 5), "from the dialog");

        // An antenna text that names no antenna: Edit adds one, and the occupation takes its
        // type and serial number as well as its id; the cell shows it at once.
        info.SetCell(1, 3, "no such antenna");
        ASSERT_TRUE(info.SetCurrentCell(1, 3));
        frontEnd.Add([&](CWnd& d) {
            auto* box = dynamic_cast<CListBox*>(d.GetDlgItem(265));
            for (int i = 0; i < box->GetCount(); ++i)
                if (std::string(box->GetText(i)).rfind("CR Generic choke", 0) == 0) box->SetCurSel(i);
            d.SetDlgItemText(223, "5555");
            dynamic_cast<CDialog&>(d).PressEnter();
        });
        s.session.SendMessage(WM_COMMAND, MAKEWPARAM(256, BN_CLICKED), 0);
        CPointObs& antennaRow = session.Occupation(session.occupations.at(0));
        EXPECT_EQ(antennaRow.antennaSetup.equipment.serialNumber, "5555");
        EXPECT_NE(antennaRow.antennaSetup.equipment.infoId, 0);
        EXPECT_EQ(info.Cell(1, 3), antennaRow.antennaSetup.equipment.EquipmentKey());
        EXPECT_NE(info.Cell(1, 3).find("5555"), std::string::npos) << info.Cell(1, 3);
        EXPECT_FALSE(info.IsActiveCurrentCell());
        s.EndDialog(IDCANCEL);
    });
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(offered, "typed");
}

// Inside the desktop, whose own window resources hold dialogs with the numbers of the pages and of
// the file names dialog: the sheet is still made of the export's pages.
TEST_F(Pages, TheHostsDialogsOfTheSameNumbersAreNotTaken)
{
    // The host's resources are the only ones loaded, as in the desktop.
    resources.reset();
    CUiResources::Reset();
    ASSERT_TRUE(CUiResources::AddText("dialog 203 0 0 220 110 \"ASCII Definition Wizard\" popup caption sysmenu\n"
                                      "  button 1 100 90 50 14 \"OK\" default tabstop\n"
                                      "end\n"
                                      "dialog 206 0 0 220 110 \"Pan To\" popup caption sysmenu\n"
                                      "  button 1 100 90 50 14 \"OK\" default tabstop\n"
                                      "end\n",
                                      "host"));
    std::string coords = WriteCoordinates(dir);
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        EXPECT_EQ(std::string(s.project.GetPageTitle()), "Project *");
        EXPECT_NE(dynamic_cast<CComboBox*>(s.project.GetDlgItem(215)), nullptr);
        EXPECT_EQ(std::string(s.session.GetPageTitle()).rfind("Session", 0), 0u);
        EXPECT_EQ(s.session.occupations.GetRowCount(), 4u);
        s.PressButton(PSBTN_CANCEL);
    });
    CScriptedPrompter prompter{IDNO};
    CPrompterScope scope(prompter);
    EXPECT_TRUE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(coords)})));
    EXPECT_EQ(frontEnd.Remaining(), 0);
    // Once the sheet is gone the host's dialog is found again.
    const CDialogRes* host = CUiResources::FindDialog(203);
    ASSERT_TRUE(host);
    EXPECT_EQ(std::string(host->caption), "ASCII Definition Wizard");
    CUiResources::Reset();
}

// OK with incomplete pages asks first: No writes nothing and does not ask for names; Yes goes on
// to the file names, whose Cancel writes nothing. Cancel of the sheet asks whether to save: Cancel
// keeps the sheet open and saves nothing; No closes it and leaves Saved as it was.
TEST_F(Pages, IncompletePagesAskBeforeTheExportAndCancelAsksBeforeClosing)
{
    std::string coords = WriteCoordinates(dir);
    std::filesystem::create_directories(dir.file("Export"));
    bool namesAsked = false, openAfterNames = false, openAfterCancel = false;
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        s.PressButton(PSBTN_OK);   // the question: No
        frontEnd.Add([&](CWnd& d) {
            namesAsked = true;
            dynamic_cast<CDialog&>(d).EndDialog(IDCANCEL);
        });
        s.PressButton(PSBTN_OK);   // the question: Yes, then the names are cancelled
        openAfterNames = !s.IsEnded();
        EXPECT_EQ(std::string(s.station.GetPageTitle()).back(), '*');
        s.PressButton(PSBTN_CANCEL);   // save? Cancel
        openAfterCancel = !s.IsEnded();
        s.PressButton(PSBTN_CANCEL);   // save? No
    });
    CScriptedPrompter prompter{IDNO, IDYES, IDCANCEL, IDNO};
    CPrompterScope scope(prompter);
    EXPECT_TRUE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(coords)})));
    EXPECT_TRUE(namesAsked);
    EXPECT_TRUE(openAfterNames);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(frontEnd.Remaining(), 0);
    ASSERT_EQ(prompter.Prompts().size(), 4u);
    const std::string question = "Not all required fields have been filled in.\nDo you wish to continue with the export?";
    EXPECT_EQ(prompter.Prompts()[0].text.str(), question);
    EXPECT_EQ(prompter.Prompts()[1].text.str(), question);
    EXPECT_EQ(prompter.Prompts()[2].text.str(), "Save work before exiting?");
    EXPECT_EQ(prompter.Prompts()[3].text.str(), "Save work before exiting?");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("Export")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("PointObsPairs.sav")));
    char flag[16] = {};
    GetPrivateProfileString("Flags", "Saved", "unset", flag, sizeof flag, dir.file("Nestrow.ini").c_str());
    EXPECT_STREQ(flag, "unset");
}

// Over-long project entries are cut to their limits when the pages are checked, the caret after the
// last character kept; the entries but the title are remembered in the settings file and come back
// at the next export of the project, without any saved state.
TEST_F(Pages, ProjectEntriesAreCutToTheirLimitsAndRemembered)
{
    std::string coords = WriteCoordinates(dir);
    std::string stateCode;
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        Complete(s);
        s.project.SetDlgItemText(205, std::string(50, 'O').c_str());
        s.project.SetDlgItemText(211, std::string(20, 'S').c_str());
        s.project.SetDlgItemText(217, "Changed title");
        EXPECT_TRUE(s.project.IsComplete());   // cutting does not make the page incomplete
        EXPECT_EQ(s.project.organisation, std::string(42, 'O'));
        CString shown;
        s.project.GetDlgItemText(205, shown);
        EXPECT_EQ(std::string(shown.GetString()), std::string(42, 'O'));
        int start = -1, end = -1;
        dynamic_cast<CEdit*>(s.project.GetDlgItem(205))->GetSel(start, end);
        EXPECT_EQ(start, 42);
        EXPECT_EQ(end, 42);
        EXPECT_EQ(s.project.chief, std::string(18, 'S'));
        stateCode = s.project.StateCodeText();
        s.PressButton(PSBTN_CANCEL);
    });
    {
        CScriptedPrompter prompter{IDNO};   // "Save work before exiting?"
        CPrompterScope scope(prompter);
        EXPECT_TRUE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(coords)})));
    }
    char name[64] = {};
    GetPrivateProfileString("Project", "Name", "", name, sizeof name, dir.file("Nestrow.ini").c_str());
    EXPECT_EQ(std::string(name), std::string(42, 'O'));
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        EXPECT_EQ(s.project.organisation, std::string(42, 'O'));
        EXPECT_EQ(s.project.chief, std::string(18, 'S'));
        EXPECT_EQ(s.project.chief2Initials, "AJ");
        EXPECT_EQ(s.project.StateCodeText(), stateCode);
        EXPECT_EQ(s.project.title, std::string(std::filesystem::path(dir.path()).filename()));   // the title is not kept
        s.PressButton(PSBTN_CANCEL);
    });
    CScriptedPrompter prompter{IDNO};
    CPrompterScope scope(prompter);
    EXPECT_TRUE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(WriteCoordinates(dir))})));
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

TEST_F(Pages, CancelAndYesThenYesRestoresAllSixPages)
{
    std::string coords = WriteCoordinates(dir);
    std::string before;
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        Complete(s);
        s.station.values.SetCell(2, 2, "0042");
        s.PressButton(PSBTN_CANCEL);
    });
    {
        CScriptedPrompter prompter{IDYES};
        CPrompterScope scope(prompter);
        EXPECT_TRUE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(coords)})));
    }
    std::map<std::string, std::string> restored;
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        EXPECT_TRUE(s.CheckPages());
        EXPECT_EQ(s.project.organisation, "Harbour Survey Office");
        EXPECT_EQ(s.station.values.Cell(2, 2), "0042");
        EXPECT_EQ(s.station.values.Cell(1, 1), "0759");
        EXPECT_EQ(s.session.info.Cell(1, 5), "Mast\nguyed");
        EXPECT_EQ(s.session.info.Cell(2, 3), "GA Generic geodetic antenna [A1]");
        EXPECT_EQ(s.postWeather.weather.Cell(3, 4), "1013.25MB");
        EXPECT_EQ(s.misc.agencyCode, "NGSAGE");   // cut to six when the pages were checked
        EXPECT_EQ(dynamic_cast<CComboBox*>(s.misc.GetDlgItem(288))->GetCurSel(), 2);
        s.PressButton(PSBTN_CANCEL);
    });
    CScriptedPrompter prompter{IDYES, IDNO};   // load saved information; do not save again
    CPrompterScope scope(prompter);
    EXPECT_TRUE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(dir.file("gone.txt"))})));
    EXPECT_EQ(prompter.Prompts().front().text.str(), "Load saved information?");
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

TEST_F(Pages, StationIdsSerialNumbersAndSerfil)
{
    std::string coords = WriteCoordinates(dir);
    frontEnd.Add([&](CWnd& w) {
        CStationPage& st = Sheet(w).station;
        // Names are the rows; IDs step like an odometer when taken.
        struct {
            const char* name;
            const char* taken;
            const char* id;
        } ids[] = {{"AB", "", "AB00"},       {"A B C D E", "", "ABCD"}, {"PINE2", "PINE", "PINF"},
                   {"ABCZ", "ABCZ", "ABD0"}, {"ZZZZ", "ZZZZ", "0001"},  {"abZZ", "abZZ", "0001"}};
        for (const auto& c : ids) {
            st.names.SetStyleRange(CGXRange(1, 1, 2, 1), CGXStyle().SetReadOnly(false));
            st.names.SetCell(1, 1, c.name);
            st.values.SetCell(1, 1, "");
            st.values.SetCell(2, 1, c.taken);
            st.AutoGenerateId();
            EXPECT_EQ(st.values.Cell(1, 1), c.id) << c.name;
        }
        st.values.SetCell(1, 2, "");
        st.values.SetCell(2, 2, "0001");
        st.AutoGenerateSn();
        EXPECT_EQ(st.values.Cell(1, 2), "0002");
        // SERFIL import: empty cells only.
        st.names.SetCell(1, 1, "OAK HILL");
        st.names.SetCell(2, 1, "3040");
        st.values.SetCell(1, 1, "");
        st.values.SetCell(1, 2, "");
        st.values.SetCell(2, 1, "KEEP");
        st.values.SetCell(2, 2, "");
        std::string file = dir.write("in.ser", "  XY12   0042 OAK HILL\r\n\r\nBRV1   0077 3040\r\n9999   1234\r\n");
        EXPECT_TRUE(st.ReadSerfil(file));
        EXPECT_EQ(st.GetStationValue("OAK HILL", 1), "XY12");
        EXPECT_EQ(st.GetStationValue("OAK HILL", 2), "0042");
        EXPECT_EQ(st.GetStationValue("3040", 1), "KEEP");
        EXPECT_EQ(st.GetStationValue("3040", 2), "0077");
        EXPECT_EQ(st.GetStationValue("nowhere", 2), "");
        Sheet(w).EndDialog(IDCANCEL);
    });
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

// The rows of the equipment table as the sqlite3 tool reads them: "type|model|serial" by id.
std::vector<std::string> EquipmentRows(const std::string& db)
{
    std::string cmd = "sqlite3 -readonly '" + db + "' \"SELECT GPSEquipmentInfoID, Type, ModelName, SerialName FROM "
                      "[GPS Equipment Info] ORDER BY GPSEquipmentInfoID\"";
    std::vector<std::string> rows;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return rows;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string l = line;
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        rows.push_back(l);
    }
    pclose(p);
    return rows;
}

TEST_F(Pages, EquipmentDialogsWriteTheEquipmentTable)
{
    {
        auto c = ado::Connection::Create();
        c->Open(db);
        c->Execute("INSERT INTO [GPS Equipment Info] (GPSEquipmentInfoID, Type, SerialName, ModelName) VALUES "
                   "(4, 11, '4711', 'Generic dual-frequency receiver')");
        c->Close();
    }
    std::string coords = WriteCoordinates(dir);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    auto pick = [](CWnd& w, int list, const char* startsWith) {
        auto* box = dynamic_cast<CListBox*>(w.GetDlgItem(list));
        for (int i = 0; i < box->GetCount(); ++i)
            if (std::string(box->GetText(i)).rfind(startsWith, 0) == 0) box->SetCurSel(i);
    };
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        EXPECT_EQ(ctrl->Data().receivers.size(), 2u);   // 4711 twice is one entry
        struct Case {
            bool antenna;
            const char* item;
            const char* serial;
            const char* message;   // empty: inserted
        } adds[] = {
            {true, "GA Generic geodetic", "12 34\t", ""},
            {true, "GA Generic geodetic", "1234", "That antenna already exists."},
            {true, "CR Generic choke", "1234", ""},
            {true, "NO None", "Z1", ""},
            {true, "", "77", "Please select an antenna."},
            {true, "GA Generic geodetic", " \t ", "Please enter the antenna serial number."},
            {false, "Generic Generic single", "S1", ""},
            {false, "Generic Generic single", "12345678901", "Enter no more than 10 characters."},
        };
        for (const auto& c : adds) {
            CAddEquipmentDlg dlg(c.antenna, 0);
            size_t asked = prompter.Prompts().size();
            frontEnd.Add([&](CWnd& d) {
                if (*c.item) pick(d, c.antenna ? 265 : 262, c.item);
                d.SetDlgItemText(223, c.serial);
                dynamic_cast<CDialog&>(d).PressEnter();
                if (!dlg.IsEnded()) dynamic_cast<CDialog&>(d).EndDialog(IDCANCEL);
            });
            int r = dlg.DoModal();
            EXPECT_EQ(r, *c.message ? IDCANCEL : IDOK) << c.item << c.serial;
            if (*c.message) {
                ASSERT_GT(prompter.Prompts().size(), asked);
                EXPECT_EQ(prompter.Prompts().back().text.str(), c.message);
            }
        }
        // Opened for a type, the dialog starts with that catalogue entry selected (the antenna of
        // type 0 by its value -9999999).
        for (const auto& pre : {std::make_tuple(false, 10, "Generic Generic single"), std::make_tuple(true, -9999999, "NO None")}) {
            CAddEquipmentDlg dlg(std::get<0>(pre), std::get<1>(pre));
            frontEnd.Add([&](CWnd& d) {
                auto* box = dynamic_cast<CListBox*>(d.GetDlgItem(std::get<0>(pre) ? 265 : 262));
                ASSERT_GE(box->GetCurSel(), 0);
                EXPECT_EQ(std::string(box->GetText(box->GetCurSel())).rfind(std::get<2>(pre), 0), 0u) << std::get<2>(pre);
                dynamic_cast<CDialog&>(d).EndDialog(IDCANCEL);
            });
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        }
        // A receiver shared by two rows is edited in both; an antenna only in its own row.
        CEditEquipmentDlg editReceiver(false, 1);
        frontEnd.Add([&](CWnd& d) {
            // The receiver as read is selected, shown by its maker and model as in the add dialog.
            auto* receivers = dynamic_cast<CListBox*>(d.GetDlgItem(262));
            ASSERT_GE(receivers->GetCurSel(), 0);
            EXPECT_EQ(std::string(receivers->GetText(receivers->GetCurSel())), "Generic Generic dual-frequency receiver");
            d.SetDlgItemText(223, "9999");
            dynamic_cast<CDialog&>(d).PressEnter();
        });
        EXPECT_EQ(editReceiver.DoModal(), IDOK);
        CEditEquipmentDlg editAntenna(true, 3);
        frontEnd.Add([&](CWnd& d) {
            dynamic_cast<CDialog&>(d).PressEnter();   // its own values again
        });
        EXPECT_EQ(editAntenna.DoModal(), IDOK);
        // The session page offers the new antennas.
        EXPECT_EQ(ctrl->Data().antennas.size(), 4u);
        EXPECT_EQ(s.session.info.Cell(1, 2), "Generic Generic dual-frequency receiver [9999]");
        s.EndDialog(IDCANCEL);
    });
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    EXPECT_EQ(frontEnd.Remaining(), 0);
    std::vector<std::string> rows = EquipmentRows(db);
    std::vector<std::string> expected = {
        "1|11|Generic dual-frequency receiver|9999",    "2|11|Generic dual-frequency receiver|4712",
        "3|-1|Generic geodetic antenna|A1",            "4|11|Generic dual-frequency receiver|9999",
        "5|-1|Generic geodetic antenna|1234",          "6|-2|Generic choke ring antenna|1234",
        "7|-9999999|None|Z1",                          "8|10|Generic single-frequency receiver|S1",
    };
    EXPECT_EQ(rows, expected);
}

// Presses the progress window's Cancel as soon as the reader lets the windows work.
class CancellingFrontEnd : public CScriptedFrontEnd {
public:
    CWnd* progress = nullptr;
    bool captionSeen = false;
    void TopLevelCreated(CWnd& w) override
    {
        CScriptedFrontEnd::TopLevelCreated(w);
        if (auto* d = dynamic_cast<CDialog*>(&w); d && d->GetTemplateID() == 212) progress = &w;
    }
    void TopLevelDestroyed(CWnd& w) override
    {
        if (&w == progress) progress = nullptr;
        CScriptedFrontEnd::TopLevelDestroyed(w);
    }
    void PumpPending() override
    {
        if (!progress) return;
        captionSeen = progress->GetWindowTextString().str().rfind("Reading ", 0) == 0;
        progress->SendMessage(WM_COMMAND, MAKEWPARAM(221, BN_CLICKED), 0);
    }
};

TEST_F(Pages, CancelWhileReadingEndsTheConvert)
{
    CancellingFrontEnd cancelling;
    CFrontEndScope scope(cancelling);
    CScriptedPrompter prompter;
    CPrompterScope prompterScope(prompter);
    std::string coords = WriteCoordinates(dir);
    EXPECT_FALSE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(coords)})));
    EXPECT_TRUE(cancelling.captionSeen);
    ASSERT_FALSE(prompter.Prompts().empty());
    EXPECT_EQ(prompter.Prompts().back().text.str(), "Operation Cancelled by User.");
    EXPECT_EQ(cancelling.ModalRuns(), 0);              // no sheet
    EXPECT_EQ(cancelling.progress, nullptr);           // the window was closed
    EXPECT_FALSE(std::filesystem::exists(coords));     // the host's file is deleted
}

// The host's window owns the sheet (and, through it, the dialogs it opens); a later 0 leaves
// that owner in place.
TEST_F(Pages, TheHostsWindowOwnsTheSheet)
{
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Desktop", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    const auto handle = reinterpret_cast<std::intptr_t>(host.GetSafeHwnd());
    DispatchCall(disp, "SetParentWindow", {_variant_t(static_cast<long>(handle))});
    DispatchCall(disp, "SetParentWindow", {_variant_t(0L)});
    CWnd* owner = nullptr;
    frontEnd.Add([&](CWnd& w) {
        owner = w.GetOwner();
        Sheet(w).PressButton(PSBTN_CANCEL);
    });
    CScriptedPrompter answers{IDNO};   // "Save work before exiting?"
    CPrompterScope answersScope(answers);
    EXPECT_TRUE(static_cast<bool>(DispatchCall(disp, "Convert", {_variant_t(WriteCoordinates(dir))})));
    EXPECT_EQ(owner, &host);
    host.DestroyWindow();
}

TEST_F(Pages, FileNamesDialogDeletesNothing)
{
    std::filesystem::create_directories(dir.file("Export"));
    const std::string b = dir.write("Export/job.b", "earlier B"), g = dir.write("Export/job.g", "earlier G");
    CNestrowCtrl* current = nullptr;
    std::string coords = WriteCoordinates(dir);
    frontEnd.Add([&](CWnd& w) {
        current = CNestrowCtrl::Current();
        CFileNamesDlg names;
        frontEnd.Add([&](CWnd& d) {
            d.SetDlgItemText(251, "job.b");
            d.SetDlgItemText(252, "JOB.B");   // names that differ only in case are different
            d.SetDlgItemText(284, "job.b");
            dynamic_cast<CFileNamesDlg&>(d).CheckNames();
            dynamic_cast<CDialog&>(d).PressEnter();   // equal names: refused
            d.SetDlgItemText(252, "job.g");
            d.SetDlgItemText(284, "job.s");
            dynamic_cast<CFileNamesDlg&>(d).CheckNames();
            dynamic_cast<CDialog&>(d).PressEnter();   // replace B: yes; replace G: no
            EXPECT_FALSE(dynamic_cast<CDialog&>(d).IsEnded());
            dynamic_cast<CDialog&>(d).EndDialog(IDCANCEL);
        });
        EXPECT_EQ(names.DoModal(), IDCANCEL);
        Sheet(w).EndDialog(IDCANCEL);
    });
    CScriptedPrompter prompter{IDOK, IDYES, IDNO};
    CPrompterScope scope(prompter);
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(prompter.Prompts().size(), 3u);
    EXPECT_EQ(prompter.Prompts()[0].text.str(), "The B, G and SERFIL names must be different.");
    EXPECT_EQ(prompter.Prompts()[1].text.str(), b + " already exists.\nDo you want to replace it?");
    EXPECT_EQ(prompter.Prompts()[1].caption.str(), "Save B File");
    EXPECT_EQ(prompter.Prompts()[2].caption.str(), "Save G File");
    // Agreeing to replace the B file deleted nothing: it is replaced only by a complete new one.
    EXPECT_EQ(suite_testing::readFile(b), "earlier B");
    EXPECT_EQ(suite_testing::readFile(g), "earlier G");
}

TEST_F(Pages, HeaderButtonsClickOnlyWhenReleasedInside)
{
    std::string coords = WriteCoordinates(dir);
    frontEnd.Add([&](CWnd& w) {
        CNestrowGrid& grid = Sheet(w).station.values;
        grid.SetViewSize(600, 300);
        int clicks = 0;
        grid.buttonClicked = [&](ROWCOL row, ROWCOL col) {
            EXPECT_EQ(row, 0u);
            EXPECT_EQ(col, 2u);
            ++clicks;
        };
        const CRect cell = grid.CalcRectFromRowCol(0, 2);
        const LPARAM inside = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        const LPARAM outside = MAKELPARAM((cell.left + cell.right) / 2, cell.bottom + 40);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
        grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, outside);
        grid.SendMessage(WM_LBUTTONUP, 0, outside);
        EXPECT_EQ(clicks, 0);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
        auto* header = dynamic_cast<CHeaderBtnControl*>(grid.GetControl(0, 2));
        ASSERT_NE(header, nullptr);
        // One control draws every header cell: only the pressed one looks pushed in, and drawing
        // the others in between does not move the click to them.
        EXPECT_TRUE(header->DrawnDown(0, 2));
        EXPECT_FALSE(header->DrawnDown(0, 3));
        grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, outside);
        EXPECT_FALSE(header->DrawnDown(0, 2));
        grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, inside);
        header->Init(0, 4);
        grid.SendMessage(WM_LBUTTONUP, 0, inside);
        EXPECT_EQ(clicks, 1);
        // The space key presses the button; its release clicks it. Other keys are taken too.
        header->Init(0, 2);
        EXPECT_TRUE(header->KeyPressed(WM_KEYDOWN, VK_SPACE));
        EXPECT_TRUE(header->DrawnDown(0, 2));
        EXPECT_TRUE(header->KeyPressed(WM_KEYUP, VK_SPACE));
        EXPECT_EQ(clicks, 2);
        EXPECT_FALSE(header->DrawnDown(0, 2));
        EXPECT_TRUE(header->KeyPressed(WM_KEYDOWN, 'A'));
        EXPECT_EQ(clicks, 2);
        // A double click presses it as a press does; its release clicks.
        grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
        EXPECT_TRUE(header->DrawnDown(0, 2));
        grid.SendMessage(WM_LBUTTONUP, 0, inside);
        EXPECT_EQ(clicks, 3);
        Sheet(w).EndDialog(IDCANCEL);
    });
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

TEST_F(Pages, EditButtonsOpenTheCellEditors)
{
    std::string coords = WriteCoordinates(dir);
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        CWnd* edit = s.preWeather.GetDlgItem(256);
        EXPECT_FALSE(edit->IsWindowEnabled());
        s.preWeather.weather.SetCurrentCell(2, 4);
        EXPECT_TRUE(edit->IsWindowEnabled());
        EXPECT_TRUE(s.session.GetDlgItem(256)->IsWindowEnabled());
        frontEnd.Add([&](CWnd& d) {
            d.SetDlgItemText(245, "29.92");
            dynamic_cast<CButton*>(d.GetDlgItem(260))->SetCheck(BST_UNCHECKED);
            dynamic_cast<CButton*>(d.GetDlgItem(262))->SetCheck(BST_CHECKED);
            dynamic_cast<CDialog&>(d).PressEnter();
        });
        s.preWeather.SendMessage(WM_COMMAND, MAKEWPARAM(256, BN_CLICKED), 0);
        EXPECT_EQ(s.preWeather.weather.Cell(2, 4), "29.92IN");
        s.session.info.SetCurrentCell(1, 5);
        frontEnd.Add([&](CWnd& d) {
            d.SetDlgItemText(258, "line one\r\nline two");
            dynamic_cast<CDialog&>(d).PressEnter();
        });
        s.session.SendMessage(WM_COMMAND, MAKEWPARAM(256, BN_CLICKED), 0);
        EXPECT_EQ(s.session.info.Cell(1, 5), "line one\r\nline two");
        s.session.info.SetCurrentCell(1, 4);
        EXPECT_FALSE(s.session.GetDlgItem(256)->IsWindowEnabled());
        // A move in any occupation grid disables the Edit buttons of all three pages.
        s.session.info.SetCurrentCell(1, 5);
        s.preWeather.weather.SetCurrentCell(2, 4);
        ASSERT_TRUE(s.session.GetDlgItem(256)->IsWindowEnabled());
        ASSERT_TRUE(edit->IsWindowEnabled());
        s.postWeather.occupations.SetCurrentCell(1, 1);
        for (CPropertyPage* p : std::initializer_list<CPropertyPage*>{&s.session, &s.preWeather, &s.postWeather})
            EXPECT_FALSE(p->GetDlgItem(256)->IsWindowEnabled());
        s.EndDialog(IDCANCEL);
    });
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

TEST_F(Pages, GridsScrollTogetherAndArrowKeysMoveBetweenThem)
{
    // Ten more sessions give the session pages rows to scroll.
    {
        auto c = ado::Connection::Create();
        c->Open(db);
        for (int i = 0; i < 10; ++i) {
            const long start = 1316L * 604800 + 518400 + (i + 2) * 7200L;
            const int pair = 10 + i, o1 = 100 + 2 * i, o2 = o1 + 1;
            char sql[400];
            std::snprintf(sql, sizeof sql, "INSERT INTO Segment (SegmentID, EditStartTime, EditStopTime) VALUES (%d, %ld, %ld), (%d, %ld, %ld)",
                          o1, start, start + 3600, o2, start, start + 3600);
            c->Execute(sql);
            std::snprintf(sql, sizeof sql, "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID], [CDB ID], [Segment ID]) "
                          "VALUES (%d, 1, 1, 1, %d), (%d, 2, 2, 2, %d)", o1, o1, o2, o2);
            c->Execute(sql);
            std::snprintf(sql, sizeof sql, "INSERT INTO Vector (VectorID, ProcessingRunID, SolutionID, StartTime, StopTime, ProcessorType) "
                          "VALUES (%d, 1, 1, %ld, %ld, 0)", pair, start, start + 3600);
            c->Execute(sql);
            std::snprintf(sql, sizeof sql, "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceYY, CovarianceZZ) VALUES (%d, 1e-6, 1e-6, 1e-6)", pair);
            c->Execute(sql);
            std::snprintf(sql, sizeof sql, "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID) VALUES (%d, %d, %d, %d)",
                          pair, o1, o2, pair);
            c->Execute(sql);
        }
        c->Close();
    }
    std::string coords = WriteCoordinates(dir);
    frontEnd.Add([&](CWnd& w) {
        CMyPropertySheet& s = Sheet(w);
        ASSERT_EQ(s.postWeather.weather.GetRowCount(), 24u);
        for (CNestrowGrid* g : {&s.session.occupations, &s.session.info, &s.preWeather.occupations, &s.preWeather.weather,
                                &s.postWeather.occupations, &s.postWeather.weather})
            g->SetViewSize(400, 120);
        s.postWeather.weather.DoScroll(true, SB_LINEDOWN, 0);
        const ROWCOL top = s.postWeather.weather.GetTopRow();
        EXPECT_GT(top, 1u);
        for (CNestrowGrid* g : {&s.session.occupations, &s.session.info, &s.preWeather.occupations, &s.preWeather.weather,
                                &s.postWeather.occupations})
            EXPECT_EQ(g->GetTopRow(), top);
        EXPECT_FALSE(ctrl->scrollGuard);
        // The right arrow in the start time column moves into the data grid, the left arrow back.
        s.session.occupations.SetCurrentCell(3, 2);
        s.session.occupations.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        ROWCOL row = 0, col = 0;
        s.session.info.GetCurrentCell(row, col);
        EXPECT_EQ(row, 3u);
        EXPECT_EQ(col, 1u);
        s.session.info.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        s.session.occupations.GetCurrentCell(row, col);
        EXPECT_EQ(col, 2u);
        // The rows of one session share one colour in all six grids, alternating from the light one.
        for (CNestrowGrid* g : {&s.session.occupations, &s.session.info, &s.preWeather.occupations, &s.preWeather.weather,
                                &s.postWeather.occupations, &s.postWeather.weather})
            for (ROWCOL r = 1; r <= g->GetRowCount(); ++r) {
                CGXStyle style;
                ASSERT_TRUE(g->GetStyleRowCol(r, 1, style));
                CGXStyle first;
                ASSERT_TRUE(s.session.occupations.GetStyleRowCol(r, 1, first));
                EXPECT_EQ(style.GetInterior(), first.GetInterior()) << r;
            }
        {
            CGXStyle style;
            ASSERT_TRUE(s.postWeather.weather.GetStyleRowCol(1, 1, style));
            EXPECT_EQ(style.GetInterior(), RGB(175, 245, 240));
        }
        // The station page's two grids.
        s.station.names.SetCurrentCell(2, 1);
        s.station.names.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        s.station.values.GetCurrentCell(row, col);
        EXPECT_EQ(row, 2u);
        EXPECT_EQ(col, 1u);
        // A session information page made after the pre-session page has scrolled (here: made
        // again) starts on the pre-session occupation grid's top row, with both its grids.
        ASSERT_TRUE(s.SetActivePage(0));
        s.session.DestroyWindow();
        ctrl->scrollGuard = true;  // scroll the pre-session grid alone
        s.preWeather.occupations.SetTopRow(1);
        s.preWeather.occupations.DoScroll(true, SB_LINEDOWN, 0);
        s.preWeather.occupations.DoScroll(true, SB_LINEDOWN, 0);
        s.session.occupations.SetTopRow(1);
        s.session.info.SetTopRow(1);
        ctrl->scrollGuard = false;
        const ROWCOL preTop = s.preWeather.occupations.GetTopRow();
        ASSERT_GT(preTop, 1u);
        ASSERT_EQ(s.session.occupations.GetTopRow(), 1u);
        ASSERT_TRUE(s.SetActivePage(2));
        ASSERT_NE(s.session.GetSafeHwnd(), nullptr);
        EXPECT_EQ(s.session.occupations.GetTopRow(), preTop);
        EXPECT_EQ(s.session.info.GetTopRow(), preTop);
        s.EndDialog(IDCANCEL);
    });
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    DispatchCall(disp, "Convert", {_variant_t(coords)});
    EXPECT_EQ(frontEnd.Remaining(), 0);
}

TEST(WeatherCells, CheckedAndRewritten)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    struct {
        ROWCOL col;
        const char* in;
        const char* out;   // empty: refused
    } cases[] = {
        {1, "72f", "72.0F"},          {1, "20", "20.0C"},          {2, "150", "150.0C"},      {2, "150.1", ""},
        {3, "0", "0.0%"},             {3, "100", "100.0%"},        {3, "100.04", ""},         {3, "-1", ""},
        {4, "29.92in", "29.92IN"},    {4, "1013.25", "1013.25MB"}, {4, "760 mm", "760.00MM"}, {4, "900 mm", ""},
        {4, "1070 MB", "1070.00MB"},  {5, "0", "0    "},           {5, "0123", ""},           {5, "2", ""},
        {5, "1 2 0", "1 2 0"},        {6, "anything", "anything"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        bool ok = CSessionWeatherPage::CheckCell(c.col, text);
        EXPECT_EQ(ok, *c.out != '\0') << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
    EXPECT_EQ(prompter.Prompts().back().text.str(), "Illegal weather code '2'");
}

TEST(CellDialogs, HumidityAndPressure)
{
    NestrowApp().moduleFolder = std::string(SUITE_SOURCE_DIR) + "/resources/nestrow/";
    ASSERT_TRUE(LoadNestrowResources());
    CUiResourceScope resources(LoadNestrowResources());
    CScriptedFrontEnd fe;
    CFrontEndScope feScope(fe);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    struct {
        const char* typed;
        bool accepted;
    } humidity[] = {{"100", true}, {"100.05", false}, {"abc", true}};
    for (const auto& h : humidity) {
        CHumidityDlg dlg("45.0%");
        fe.Add([&](CWnd& w) {
            CString shown;
            w.GetDlgItemText(249, shown);
            EXPECT_EQ(shown.str(), "45.0%");
            w.SetDlgItemText(249, h.typed);
            dynamic_cast<CDialog&>(w).PressEnter();
            if (!h.accepted) dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), h.accepted ? IDOK : IDCANCEL) << h.typed;
    }
    EXPECT_EQ(prompter.Prompts().back().text.str(), "Humidity must be between 0% and 100%.");

    // An empty cell opens with inches; 800 and 1070 millibars are accepted, 799.99 is not.
    CPressureDlg empty("");
    fe.Add([&](CWnd& w) {
        EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(262))->GetCheck(), BST_CHECKED);
        dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL);
    });
    empty.DoModal();
    for (const char* v : {"800", "1070", "799.99"}) {
        CPressureDlg dlg("1013.25MB");
        fe.Add([&](CWnd& w) {
            w.SetDlgItemText(245, v);
            dynamic_cast<CDialog&>(w).PressEnter();
            if (!dlg.IsEnded()) dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL);
        });
        int r = dlg.DoModal();
        EXPECT_EQ(r, std::string(v) == "799.99" ? IDCANCEL : IDOK) << v;
        if (r == IDOK) {
            EXPECT_EQ(dlg.text, std::string(v) + ".00MB");
        }
    }
    EXPECT_EQ(prompter.Prompts().back().text.str(), "Pressure must be between 800 Mb and 1070 Mb.");

    // Temperature: the scale of the cell, the range -150 to 150, the number kept unconverted.
    CTemperatureDlg temperature("72.0F", "Dry Bulb Temperature");
    fe.Add([&](CWnd& w) {
        CString caption;
        w.GetWindowText(caption);
        EXPECT_EQ(caption.str(), "Dry Bulb Temperature");
        EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(244))->GetCheck(), BST_CHECKED);
        w.SetDlgItemText(259, "151");
        dynamic_cast<CDialog&>(w).PressEnter();
        EXPECT_FALSE(temperature.IsEnded());
        w.SetDlgItemText(259, "20");
        dynamic_cast<CButton*>(w.GetDlgItem(244))->SetCheck(BST_UNCHECKED);
        dynamic_cast<CButton*>(w.GetDlgItem(243))->SetCheck(BST_CHECKED);
        dynamic_cast<CDialog&>(w).PressEnter();
    });
    EXPECT_EQ(temperature.DoModal(), IDOK);
    EXPECT_EQ(temperature.text, "20.0C");

    // Weather code: a space selects "No Information", a digit d the button d + 1.
    CWeatherCodeDlg weather("01 2", "fog");
    fe.Add([&](CWnd& w) {
        auto checked = [&](int id) { return dynamic_cast<CButton*>(w.GetDlgItem(id))->GetCheck() == BST_CHECKED; };
        EXPECT_TRUE(checked(224));
        EXPECT_TRUE(checked(229));
        EXPECT_TRUE(checked(231));
        EXPECT_TRUE(checked(238));
        EXPECT_TRUE(checked(239));
        dynamic_cast<CButton*>(w.GetDlgItem(224))->SetCheck(BST_UNCHECKED);
        dynamic_cast<CButton*>(w.GetDlgItem(223))->SetCheck(BST_CHECKED);
        dynamic_cast<CButton*>(w.GetDlgItem(239))->SetCheck(BST_UNCHECKED);
        dynamic_cast<CButton*>(w.GetDlgItem(242))->SetCheck(BST_CHECKED);
        w.SetDlgItemText(258, "generator failed");
        dynamic_cast<CDialog&>(w).PressEnter();
    });
    EXPECT_EQ(weather.DoModal(), IDOK);
    EXPECT_EQ(weather.code, "11 22");
    EXPECT_EQ(weather.comment, "generator failed");
}

}  // namespace nestrowpages_test
