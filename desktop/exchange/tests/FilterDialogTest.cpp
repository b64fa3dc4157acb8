// The import and export filter dialogs: the formats listed per tab with hidden ones left out, a
// preset tab or format, the record choice, the user formats' buttons, and a run through OK that
// imports or exports and keeps the choice for the next time.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/exchange/tCustomiseDialog.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/exchange/tFilterDlg.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Chooser.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace filterdialog_test {

using shell_test::MakeProject;
using shell_test::Shell;

std::string Sql(const std::string& db, const std::string& statement)
{
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::vector<std::string> Rows(tFilterDlg& d)
{
    std::vector<std::string> rows;
    for (int i = 0; i < d.List().GetCount(); ++i)
        rows.emplace_back(d.List().GetText(i).GetString());
    return rows;
}

struct Opened {
    Opened() : folder(shell.dir.file("Projects/Filters")), db(folder + "/qvx_v160.MDB")
    {
        EXPECT_TRUE(shell.Start());
        tOSDirectory::Initialise(SUITE_SOURCE_DIR "/resources/brannock/brannock");
        MakeProject(folder);
        Sql(db, "INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality) VALUES ('A', 1, 2, 3, 0), ('B', 4, 5, 6, 0)");
        EXPECT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
        InstallExchangeFilters();
    }
    ~Opened()
    {
        tDocumentDialogs::Reset();
        tDesktopContributions::Reset();
        tTextFileExportFilter::DefineFormat() = nullptr;
    }
    Shell shell;
    std::string folder, db;
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
};

TEST(FilterDialogs, ExportListsTabsRecordChoiceAndRuns)
{
    Opened o;
    // A hidden format is not listed on its tab.
    tAppConfig::Put("Export Filters Survey", "Space Delimited (*.txt)", 0);
    const std::string out = o.shell.dir.file("out.csv");
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tExportFilterDlg&>(w);
        ASSERT_EQ(d.Tabs().GetItemCount(), 4);
        EXPECT_EQ(d.Tabs().GetCurSel(), 0);
        EXPECT_EQ(Rows(d), std::vector<std::string>({"Comma Delimited (*.csv)"}));
        EXPECT_FALSE(d.GetDlgItem(1025)->IsWindowEnabled()) << "New only on the user's tab";
        // No selection: all records, both choices disabled.
        EXPECT_EQ(d.OptionValue(), 0);
        EXPECT_TRUE(d.IsDlgButtonChecked(1237));
        EXPECT_FALSE(d.GetDlgItem(1236)->IsWindowEnabled());
        d.Tabs().UserSelect(3);
        EXPECT_TRUE(d.GetDlgItem(1025)->IsWindowEnabled());
        EXPECT_TRUE(Rows(d).empty());
        d.Tabs().UserSelect(0);
        o.chooser.AnswerFile({out.c_str()});
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(tDocumentDialogs::Current().exportFilter(tString()), IDOK);
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "A,1.000,2.000,3.000,\r\nB,4.000,5.000,6.000,\r\n");

    // A preset tab label (any case); with a selection the selected records are proposed.
    KodrinMasterClient* client = tTolvarApp::Client();
    client->TheSelectionSet()->Add(0, tRecordHandle(client->TableQuery()->PointTableID(), 2));
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tExportFilterDlg&>(w);
        EXPECT_EQ(d.Tabs().GetCurSel(), 1);
        EXPECT_EQ(Rows(d), std::vector<std::string>({"Geographic Comma Delimited (*.csv)"}));
        EXPECT_EQ(d.OptionValue(), 1);
        EXPECT_TRUE(d.IsDlgButtonChecked(1236));
        EXPECT_TRUE(d.GetDlgItem(1237)->IsWindowEnabled());
        d.OnCancel();
    });
    EXPECT_EQ(tDocumentDialogs::Current().exportFilter("OTHER"), IDCANCEL);

    // The first run's tab and row come back.
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tExportFilterDlg&>(w);
        EXPECT_EQ(d.Tabs().GetCurSel(), 0);
        EXPECT_EQ(d.List().GetCurSel(), 0);
        // A cancelled file dialog shows the filter dialog again; the selection is kept.
        o.chooser.Cancel();
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        d.OnCancel();
    });
    EXPECT_EQ(tDocumentDialogs::Current().exportFilter(tString()), IDCANCEL);
    EXPECT_EQ(client->TheSelectionSet()->GetSize(), 1);
}

TEST(FilterDialogs, ImportRunsTheChosenFormatAndPresetNames)
{
    Opened o;
    const std::string in = o.shell.dir.file("in.csv");
    std::ofstream(in, std::ios::binary) << "N1,10,20,30,code\r\n";
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tImportFilterDlg&>(w);
        ASSERT_EQ(d.Tabs().GetItemCount(), 3);
        EXPECT_EQ(d.Tabs().GetItemText(2), CString("User Defined"));
        EXPECT_EQ(d.List().GetCurSel(), 1) << "a preset name selects the row beginning with it";
        d.List().SetCurSel(0);
        o.chooser.AnswerFile({in.c_str()});
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(tDocumentDialogs::Current().importFilter("name, east"), IDOK);
    EXPECT_EQ(Sql(o.db, "SELECT Name, ROUND(Northing, 3), ROUND(Easting, 3), FeatureCode FROM Point WHERE Name = 'N1'"), "N1|10.0|20.0|code");
}

// Units a format's options change for one run are given back when the dialog closes, and the
// thread's OLE use taken for the converter plug-ins ends with it.
TEST(FilterDialogs, ClosingGivesBackTheDisplayUnits)
{
    Opened o;
    tDisplaySettings* global = tDisplaySettings::Global();
    ASSERT_NE(global, nullptr);
    global->CoordinateUnits(luMeters);
    global->HeightUnits(luMeters);
    const HRESULT oleBefore = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CoUninitialize();
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tExportFilterDlg&>(w);
        global->CoordinateUnits(luUSSurveyFeet);
        global->HeightUnits(luInternationalFeet);
        d.OnCancel();
    });
    EXPECT_EQ(tDocumentDialogs::Current().exportFilter(tString()), IDCANCEL);
    EXPECT_EQ(global->CoordinateUnits(), luMeters);
    EXPECT_EQ(global->HeightUnits(), luMeters);
    // Had the dialog kept its OLE use, the thread would now count as initialised already.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), oleBefore);
    CoUninitialize();
}

// The customise dialog writes each entry's choice under its own key, even when one name begins
// with another; the filter dialog then leaves the hidden entry out.
TEST(FilterDialogs, CustomiseHidesEntriesByPosition)
{
    Opened o;
    tASCIIFormatList user;
    for (const char* name : {"Pts", "Pts all"}) {
        tASCIIFormatItem item;
        item.Name = name;
        item.TableName = "Point";
        item.RecordTemplate = "[Name]";
        user.Add(item);
    }
    ASSERT_EQ(SaveASCIIFormatFile((o.folder + "/asciiexp.dat").c_str(), kAsciiExportCategory, user), 1);
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tExportFilterDlg&>(w);
        d.Tabs().UserSelect(3);
        EXPECT_EQ(Rows(d), std::vector<std::string>({"Pts", "Pts all"}));
        o.shell.frontEnd.Add([&](CWnd& c) {
            auto& customise = dynamic_cast<tCustomiseDialog&>(c);
            ASSERT_EQ(customise.Entries().GetCount(), 2);
            EXPECT_EQ(customise.Entries().GetItemData(0), 1u) << "an entry never seen before is shown";
            EXPECT_FALSE(customise.GetDlgItem(1475)->IsWindowEnabled());
            customise.Entries().UserClickItem(1);
            EXPECT_EQ(customise.Entries().GetItemData(1), 0u);
            customise.OnOK();
        });
        d.SendMessage(WM_COMMAND, MAKEWPARAM(7047, BN_CLICKED), 0);
        EXPECT_EQ(d.Tabs().GetCurSel(), 3) << "the same tab again";
        EXPECT_EQ(Rows(d), std::vector<std::string>({"Pts"}));
        d.OnCancel();
    });
    EXPECT_EQ(tDocumentDialogs::Current().exportFilter(tString()), IDCANCEL);
    int shown = -1;
    ASSERT_TRUE(tAppConfig::Get("Export Filters User Defined", "Pts", shown));
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(tAppConfig::Get("Export Filters User Defined", "Pts all", shown));
    EXPECT_EQ(shown, 0);
}

} // namespace filterdialog_test
