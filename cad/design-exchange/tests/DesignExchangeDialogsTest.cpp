// The road points export and the terrain surface dialogs, run in the desktop as the user runs
// them: their choices as the project offers them, the road points file, the link's answers, and
// the surface dialogs' refusals and questions before anything is sent.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/design-exchange/tRoadPointsExport.h"
#include "cad/design-exchange/tSurfaceDialogs.h"
#include "cad/design-exchange/tSurfaceExchange.h"
#include "base/contour/Contour.h"
#include "framework/app/tInterfaceLoader.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/TempHeap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace design_exchange_dialogs_test {

using cad_test::CADShell;

constexpr CLSID kRoadLinkClsid = MakeGuid("{5C3D2E1F-7A6B-4C8D-9E0F-1A2B3C4D5E6F}");
long g_roadLinkAnswer = 1;
std::string g_roadLinkProject;

class RoadLink final : public DispatchObject<IDispatch> {
public:
    RoadLink()
    {
        Members().AddMethod("CanCloseProject", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(1L); });
        Members().AddMethod("Execute", 1, [](const DispatchArgs& a, _variant_t& r) {
            g_roadLinkProject = static_cast<std::string>(_bstr_t(a[0]));
            r = _variant_t(g_roadLinkAnswer);
        });
    }
};

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Enabled(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
bool Checked(CWnd& w, int id) { return dynamic_cast<CButton*>(w.GetDlgItem(id))->GetCheck() != 0; }

const char* const kPoints =
    "INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('P1', 5000, 2000, 100.5);"
    "INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('P2', 5001, 2001, NULL);"
    "INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('P3', 5002, 1999, 101);"
    "INSERT INTO Point (Name, Northing, Easting, Elevation) VALUES ('P4', 4999, 2003, 99);"
    "INSERT INTO Layer (Name, PointStyleID, LineStyleID, TextStyleID) VALUES ('Breaks', 0, 0, 0)";

class DesignExchangeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Exchange", kPoints));
        tContourInterface::Global().Release();
        tPellamInterface::Global().Release();
        tRoadPointsWriter::WriteFault() = nullptr;
        g_roadLinkAnswer = 1;
    }
    void TearDown() override
    {
        tRoadPointsWriter::WriteFault() = nullptr;
        tContourInterface::Global().Release();
        tPellamInterface::Global().Release();
        ComClassTable::Unregister(kRoadLinkClsid);
    }
    std::string Folder() const { return s.project + "/Vantrel - Halvic"; }
    // Runs the dialog with the callback on it; its DoModal answer.
    template <class Dialog, class F>
    INT_PTR RunDialog(Dialog& dialog, F body)
    {
        s.shell.frontEnd.Add([&](CWnd& w) { body(dynamic_cast<Dialog&>(w)); });
        return dialog.DoModal();
    }

    CADShell s;
};

TEST_F(DesignExchangeDialogs, RoadPointsGoToTheFileAndTheRoadLinkIsAskedToExecute)
{
    // No selection and no saved set: only all points can be chosen.
    tRoadPointsDialog first;
    INT_PTR answer = RunDialog(first, [&](tRoadPointsDialog& d) {
        EXPECT_TRUE(Checked(d, tRoadPointsDialog::kAllPoints));
        EXPECT_FALSE(Enabled(d, tRoadPointsDialog::kCurrentSelection));
        EXPECT_FALSE(Enabled(d, tRoadPointsDialog::kStoredSet));
        EXPECT_FALSE(Enabled(d, tRoadPointsDialog::kSets));
        s.shell.prompter.Answer(IDOK);
        d.OnOK();
    });
    // Without the road link program the file is written and the dialog closes after message 109.
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(s.shell.prompter.LastText(), std::string(LoadStr(109)));
    const std::string file = Folder() + "/ROADPTS";
    // Lines end as this platform's text files end them.
    EXPECT_EQ(Read(file), "5000.000000,2000.000000,1.005000e+02,P1\n"
                          "5001.000000,2001.000000,1.000000e+308,P2\n"
                          "5002.000000,1999.000000,1.010000e+02,P3\n"
                          "4999.000000,2003.000000,9.900000e+01,P4\n");

    // A selection of one point, a saved set offered; the road link refuses, then accepts.
    KodrinClient* client = tCADSubSystem::TheClient();
    client->TheSelectionSet()->Append(ttPoint, 3);
    tSelectionSet saved;
    saved.Append(ttPoint, 4);
    saved.SaveToDatabase(tSelectionSet::ID("south"), 1);
    ASSERT_EQ(ComClassTable::Register<RoadLink>(kRoadLinkClsid, IOlePellam::Name()), S_OK);
    g_roadLinkAnswer = 0;
    tRoadPointsDialog second;
    answer = RunDialog(second, [&](tRoadPointsDialog& d) {
        EXPECT_TRUE(Checked(d, tRoadPointsDialog::kCurrentSelection));
        EXPECT_TRUE(Enabled(d, tRoadPointsDialog::kStoredSet));
        EXPECT_FALSE(Enabled(d, tRoadPointsDialog::kSets)) << "the list follows its choice";
        EXPECT_EQ(d.Sets().GetCount(), 1);
        s.shell.prompter.Answer(IDOK);
        d.OnOK();
        EXPECT_EQ(s.shell.prompter.LastText(), std::string(LoadStr(181)));
        EXPECT_EQ(Read(file), "5002.000000,1999.000000,1.010000e+02,P3\n");
        // The saved set; a full disk keeps the earlier file and the dialog.
        dynamic_cast<CButton*>(d.GetDlgItem(tRoadPointsDialog::kCurrentSelection))->SetCheck(0);
        dynamic_cast<CButton*>(d.GetDlgItem(tRoadPointsDialog::kStoredSet))->SetCheck(1);
        d.OnSourceChoiceClicked();
        EXPECT_TRUE(Enabled(d, tRoadPointsDialog::kSets));
        d.Sets().SetCurSel(0);
        tRoadPointsWriter::WriteFault() = [] { return true; };
        s.shell.prompter.Answer(IDOK);
        d.OnOK();
        EXPECT_EQ(s.shell.prompter.LastText(), std::string(LoadStr(204)));
        EXPECT_EQ(Read(file), "5002.000000,1999.000000,1.010000e+02,P3\n");
        tRoadPointsWriter::WriteFault() = nullptr;
        g_roadLinkAnswer = 1;
        d.OnOK();
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(Read(file), "4999.000000,2003.000000,9.900000e+01,P4\n");
    EXPECT_EQ(g_roadLinkProject, std::string(client->ProjectDirectory().GetString()));
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        files += entry.path().filename().string().rfind("ROADPTS", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(DesignExchangeDialogs, TheRoadPointsDialogOffersTheSetUsedLastUntilANewerOneIsSaved)
{
    const auto save = [](const char* name, long point) {
        tSelectionSet set;
        set.Append(ttPoint, point);
        set.SaveToDatabase(tSelectionSet::ID(name), 1);
    };
    save("south", 4);
    save("east", 2);
    const std::string file = Folder() + "/ROADPTS";
    // Each run: the set offered on opening, then OK with the set of that name chosen (none: the
    // list's text cleared, so the current selection goes).
    struct Run {
        const char* newer;     // a set saved before the run, or null
        const char* offered;   // the entry selected on opening
        const char* chosen;    // the entry chosen before OK, "" for no name
        const char* written;   // the file after OK
    };
    const Run runs[] = {
        {nullptr, "east", "south", "4999.000000,2003.000000,9.900000e+01,P4\n"},
        // The set used last is offered again while no newer set was saved.
        {nullptr, "south", "", "5002.000000,1999.000000,1.010000e+02,P3\n"},
        // A set saved after the last export is offered instead.
        {"north", "north", "north", "5000.000000,2000.000000,1.005000e+02,P1\n"},
    };
    tCADSubSystem::TheClient()->TheSelectionSet()->Append(ttPoint, 3);
    for (const Run& run : runs) {
        if (run.newer)
            save(run.newer, 1);
        tRoadPointsDialog dialog;
        const INT_PTR answer = RunDialog(dialog, [&](tRoadPointsDialog& d) {
            CComboBox& sets = d.Sets();
            ASSERT_GE(sets.GetCurSel(), 0) << run.offered;
            CString offered;
            sets.GetLBText(sets.GetCurSel(), offered);
            EXPECT_EQ(std::string(offered.GetString()), run.offered);
            dynamic_cast<CButton*>(d.GetDlgItem(tRoadPointsDialog::kCurrentSelection))->SetCheck(0);
            dynamic_cast<CButton*>(d.GetDlgItem(tRoadPointsDialog::kStoredSet))->SetCheck(1);
            d.OnSourceChoiceClicked();
            if (*run.chosen)
                sets.SetCurSel(sets.FindStringExact(-1, run.chosen));
            else {
                sets.SetCurSel(-1);
                sets.SetWindowText("");
            }
            s.shell.prompter.Answer(IDOK);
            d.OnOK();
        });
        EXPECT_EQ(answer, IDOK) << run.offered;
        EXPECT_EQ(Read(file), run.written) << run.offered;
    }
}

TEST_F(DesignExchangeDialogs, SurfaceDialogsRefuseAskAndRememberTheSurface)
{
    CorvaneContourRegisterClasses();
    // No surface file: the list command says so and does not start the link.
    s.shell.prompter.Answer(IDOK);
    tCADSeams::Current().terrainModelLinkList();
    EXPECT_EQ(s.shell.prompter.LastText(), std::string(LoadStr(110)));
    EXPECT_FALSE(tContourInterface::Global().IsConnected());

    // A new surface: a name is needed, one a file name can hold; then it is built.
    tNewSurfaceDialog create;
    INT_PTR answer = RunDialog(create, [&](tNewSurfaceDialog& d) {
        EXPECT_TRUE(Checked(d, surfacedialog::kAllPoints));
        EXPECT_FALSE(Enabled(d, surfacedialog::kCurrentSelection));
        EXPECT_FALSE(Enabled(d, surfacedialog::kAllPoints)) << "the only choice left";
        EXPECT_FALSE(Enabled(d, surfacedialog::kBreaklines.setChoice));
        // A checked group without saved sets keeps that choice off; the project's layer list
        // has an entry, so the layer choice comes on and names the layer.
        dynamic_cast<CButton*>(d.GetDlgItem(surfacedialog::kBreaklines.check))->Click();
        EXPECT_FALSE(Enabled(d, surfacedialog::kBreaklines.setChoice));
        EXPECT_EQ(Enabled(d, surfacedialog::kBreaklines.layerChoice),
                  dynamic_cast<CComboBox*>(d.GetDlgItem(surfacedialog::kBreaklines.layerList))->GetCount() > 0);
        EXPECT_GT(dynamic_cast<CComboBox*>(d.GetDlgItem(surfacedialog::kBreaklines.layerList))->GetCount(), 0);
        EXPECT_TRUE(Checked(d, surfacedialog::kBreaklines.layerChoice));
        dynamic_cast<CComboBox*>(d.GetDlgItem(surfacedialog::kBreaklines.layerList))->SetCurSel(0);
        EXPECT_LT(d.GroupSource(surfacedialog::kBreaklines), 0) << "the layer negated";
        dynamic_cast<CButton*>(d.GetDlgItem(surfacedialog::kBreaklines.check))->Click();
        EXPECT_FALSE(Enabled(d, surfacedialog::kBreaklines.layerChoice));
        EXPECT_EQ(d.GroupSource(surfacedialog::kBreaklines), 0);
        s.shell.prompter.Answer(IDOK);
        d.OnOK();
        EXPECT_EQ(s.shell.prompter.LastText(), std::string(LoadStr(159)));
        d.GetDlgItem(surfacedialog::kName)->SetWindowText("a/b");
        s.shell.prompter.Answer(IDOK);
        d.OnOK();
        EXPECT_NE(s.shell.prompter.LastText().find("a/b"), std::string::npos);
        d.GetDlgItem(surfacedialog::kName)->SetWindowText("Ground");
        d.OnOK();
    });
    EXPECT_EQ(answer, IDOK);
    tContourSurfaceRecord record;
    ASSERT_TRUE(ContourSurfaceRecord(Folder().c_str(), "Ground", record));
    EXPECT_EQ(record.points, 3);
    const std::string ini = s.project + "/qvx_v160.ini";
    const std::string check = "/usr/bin/python3 -c \"import configparser, sys; c = configparser.ConfigParser(strict=False); "
                              "c.optionxform = str; c.read(sys.argv[1]); print(c['Halvic']['Last Surface'])\" '" + ini + "'";
    FILE* pipe = popen(check.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = "";
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_STREQ(line, "Ground\n");

    // The same name again asks first; No writes nothing.
    const auto before = std::filesystem::last_write_time(Folder() + "/SPARM001");
    tNewSurfaceDialog again;
    answer = RunDialog(again, [&](tNewSurfaceDialog& d) {
        d.GetDlgItem(surfacedialog::kName)->SetWindowText("Ground");
        s.shell.prompter.Answer(IDNO);
        d.OnOK();
        EXPECT_NE(s.shell.prompter.LastText().find("Ground"), std::string::npos);
        d.PressEscape();
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(std::filesystem::last_write_time(Folder() + "/SPARM001"), before);

    // A surface the link keeps fixed can only be opened: the data boxes are off.
    std::ofstream(Folder() + "/SPARM001") << "[Header]\nSurfaceName=Ground\n[Link]\nEditable=0\nPoints=3\n";
    tOpenSurfaceDialog open;
    ASSERT_EQ(open.LoadSurfaces(), 0);
    answer = RunDialog(open, [&](tOpenSurfaceDialog& d) {
        EXPECT_EQ(d.GetDlgItem(surfacedialog::kName)->GetWindowTextString(), CString("Ground")) << "the surface used last";
        for (int id : {surfacedialog::kSendPoints, surfacedialog::kBreaklines.check, surfacedialog::kOmitBoundaries.check,
                       surfacedialog::kIncludeBoundaries.check}) {
            EXPECT_FALSE(Checked(d, id)) << id;
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        d.OnOK();
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/SPARM001.pts.new"));
    ASSERT_TRUE(ContourSurfaceRecord(Folder().c_str(), "Ground", record));
    EXPECT_EQ(record.points, 3) << "opened, read again, nothing added";
}

TEST_F(DesignExchangeDialogs, TheOpenSurfaceDialogNeedsAListedSurfaceAndOffersTheSetUsedLast)
{
    CorvaneContourRegisterClasses();
    tNewSurfaceDialog create;
    ASSERT_EQ(RunDialog(create, [&](tNewSurfaceDialog& d) {
                  d.GetDlgItem(surfacedialog::kName)->SetWindowText("Ground");
                  d.OnOK();
              }),
              IDOK);
    const auto save = [](const char* name) {
        tSelectionSet set;
        set.Append(ttPoint, 1);
        set.SaveToDatabase(tSelectionSet::ID(name), 1);
    };
    save("south");
    save("east");
    const auto offered = [](tOpenSurfaceDialog& d) {
        CComboBox& sets = *dynamic_cast<CComboBox*>(d.GetDlgItem(surfacedialog::kPointSets));
        CString text;
        if (sets.GetCurSel() >= 0)
            sets.GetLBText(sets.GetCurSel(), text);
        return std::string(text.GetString());
    };
    tOpenSurfaceDialog first;
    ASSERT_EQ(first.LoadSurfaces(), 0);
    INT_PTR answer = RunDialog(first, [&](tOpenSurfaceDialog& d) {
        EXPECT_EQ(offered(d), "east") << "the newest set";
        // Choosing a set switches the points to the saved set.
        CComboBox& sets = *dynamic_cast<CComboBox*>(d.GetDlgItem(surfacedialog::kPointSets));
        sets.SetCurSel(sets.FindStringExact(-1, "south"));
        d.OnSelectionSetChanged();
        EXPECT_TRUE(Checked(d, surfacedialog::kStoredSet));
        EXPECT_FALSE(Checked(d, surfacedialog::kCurrentSelection));
        EXPECT_FALSE(Checked(d, surfacedialog::kAllPoints));
        // No surface chosen: 205, and the dialog stays.
        CComboBox& names = *dynamic_cast<CComboBox*>(d.GetDlgItem(surfacedialog::kName));
        names.SetCurSel(-1);
        s.shell.prompter.Answer(IDOK);
        d.OnOK();
        EXPECT_EQ(s.shell.prompter.LastText(), std::string(LoadStr(205)));
        names.SetCurSel(names.FindStringExact(-1, "Ground"));
        d.OnSurfaceChanged();
        d.OnOK();
    });
    EXPECT_EQ(answer, IDOK);
    // Reopened with no newer set: the set chosen last; after a newer set: that one.
    for (const char* newer : {static_cast<const char*>(nullptr), "north"}) {
        if (newer)
            save(newer);
        tOpenSurfaceDialog again;
        ASSERT_EQ(again.LoadSurfaces(), 0);
        answer = RunDialog(again, [&](tOpenSurfaceDialog& d) {
            EXPECT_EQ(offered(d), newer ? newer : "south");
            d.PressEscape();
        });
        EXPECT_EQ(answer, IDCANCEL);
    }
}

TEST_F(DesignExchangeDialogs, ANewSurfaceNeedsThreePointsWithElevation)
{
    CorvaneContourRegisterClasses();
    tSelectionSet& selection = *tCADSubSystem::TheClient()->TheSelectionSet();
    selection.Append(ttPoint, 1);
    selection.Append(ttPoint, 2);
    selection.Append(ttPoint, 3);
    tNewSurfaceDialog dialog;
    const INT_PTR answer = RunDialog(dialog, [&](tNewSurfaceDialog& d) {
        EXPECT_TRUE(Checked(d, surfacedialog::kCurrentSelection));
        d.GetDlgItem(surfacedialog::kName)->SetWindowText("Thin");
        s.shell.prompter.Answer(IDOK);
        d.OnOK();
        EXPECT_EQ(s.shell.prompter.LastText(), std::string(LoadStr(160)));
        d.PressEscape();
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/SPARM001"));
}

} // namespace design_exchange_dialogs_test
