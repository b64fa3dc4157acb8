// The export filter dialog's sort and parameter steps: a sort order of all records selects them
// first (command 34161) and exports them in the order's sequence; a format over a query with
// parameters asks for them in a dialog that hides the filter dialog, and the export runs once they
// are confirmed; a cancelled file dialog asks again. The selection before OK comes back. The
// database reports dialog takes the same two steps before it writes its page.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tDialog.h"
#include "framework/app/tTreeListBox.h"
#include "framework/app/tReporterHTML.h"
#include "desktop/exchange/tDBReportsDlg.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/exchange/tFilterDlg.h"
#include "desktop/exchange/tQueryParmDlg.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "platform/mfc/Chooser.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace exportsortparameters_test {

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
    return out;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int RowOf(tFilterDlg& d, const std::string& text)
{
    for (int i = 0; i < d.List().GetCount(); ++i)
        if (std::string(d.List().GetText(i).GetString()) == text)
            return i;
    return -1;
}

// Ends the dialog however its test left it, so that a failed expectation does not leave the modal
// run waiting.
struct Closer {
    CDialog& dialog;
    ~Closer()
    {
        if (!dialog.IsEnded())
            dialog.EndDialog(IDCANCEL);
    }
};

std::string Listed(tFilterDlg& d)
{
    std::string rows;
    for (int i = 0; i < d.List().GetCount(); ++i)
        rows += std::string(d.List().GetText(i).GetString()) + "; ";
    return rows;
}

struct Opened {
    Opened() : folder(shell.dir.file("Projects/Sorted")), db(folder + "/qvx_v160.MDB")
    {
        EXPECT_TRUE(shell.Start());
        tOSDirectory::Initialise(SUITE_SOURCE_DIR "/resources/brannock/brannock");
        MakeProject(folder);
        Sql(db, "INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality) VALUES "
                "('C', 1, 1, 30, 0), ('A', 2, 2, 10, 0), ('B', 3, 3, 20, 0)");
        // The supplied formats and a user format over a query that takes the lowest and highest
        // elevation.
        tASCIIFormatList user;
        EXPECT_EQ(ReadASCIIFormatFile(SUITE_SOURCE_DIR "/resources/brannock/System/asciiexp.dat", kAsciiExportCategory, user), 1);
        tASCIIFormatItem item;
        item.Name = "Range";
        item.TableName = "Report(Point)_Elevation range";
        item.RecordTemplate = "[Name]\\n";
        item.Extension = "txt";
        user.Add(item);
        EXPECT_EQ(SaveASCIIFormatFile((folder + "/asciiexp.dat").c_str(), kAsciiExportCategory, user), 1);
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

TEST(ExportDialogSteps, SortingAllRecordsSelectsThemAndKeepsTheSelection)
{
    Opened o;
    KodrinMasterClient* client = tTolvarApp::Client();
    const long points = client->TableQuery()->PointTableID();
    // One record selected, named; the user chooses all records.
    tSelectionSet mine;
    mine.Append(points, 1);
    mine.Name("mine");
    client->TheSelectionSet(mine, 0);
    const std::string out = o.shell.dir.file("sorted.csv");
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tExportFilterDlg&>(w);
        Closer closer{d};
        std::vector<std::string> names;
        for (const tSurveyPacketDefn* query : d.SortQueries())
            names.emplace_back(query->Caption().GetString());
        EXPECT_NE(std::find(names.begin(), names.end(), "SortSS_Sort points by elevation"), names.end());
        d.Tabs().UserSelect(0);
        ASSERT_GE(RowOf(d, "Comma Delimited (*.csv)"), 0) << Listed(d);
        d.List().SetCurSel(RowOf(d, "Comma Delimited (*.csv)"));
        d.UpdateSelection();
        static_cast<CButton*>(d.GetDlgItem(1237))->Click();
        EXPECT_EQ(d.OptionValue(), 0);
        // An unknown order sorts nothing; the known one orders the records by elevation.
        d.SetSortOrder(1, "Sort points by elevation");
        o.chooser.AnswerFile({out.c_str()});
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.OptionValue(), 1) << "the export takes the complete, sorted selection";
    });
    EXPECT_EQ(tDocumentDialogs::Current().exportFilter(tString()), IDOK);
    EXPECT_EQ(Slurp(out), "A,2.000,2.000,10.000,\r\nB,3.000,3.000,20.000,\r\nC,1.000,1.000,30.000,\r\n");
    ASSERT_EQ(client->TheSelectionSet()->GetSize(), 1) << "the selection before OK comes back";
    EXPECT_EQ(std::string(client->TheSelectionSet()->Name().GetString()), "mine");
    // The selection stored for the export as set 0 is the user's.
    EXPECT_EQ(Sql(o.db, "SELECT COUNT(*) FROM [Selection Set Data] WHERE [Selection set name ID] = 0"), "1\n");
}

TEST(ExportDialogSteps, ParametersAreAskedFirstAndAgainAfterACancelledFile)
{
    Opened o;
    const std::string out = o.shell.dir.file("range.txt");
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tExportFilterDlg&>(w);
        Closer closer{d};
        d.Tabs().UserSelect(3);
        ASSERT_EQ(RowOf(d, "Range..."), 0) << "a format with parameters is listed with \"...\": " << Listed(d);
        d.List().SetCurSel(0);
        d.UpdateSelection();

        // The first OK asks for the parameters: the filter dialog is hidden, nothing exported; the
        // main window is usable while the parameters are asked.
        CWnd* frame = tDesktop::_FrameWnd();
        ASSERT_NE(frame, nullptr);
        const BOOL frameBefore = frame->IsWindowEnabled();
        d.OnOK();
        EXPECT_TRUE(frame->IsWindowEnabled());
        auto* ask = dynamic_cast<tQueryParmDlg*>(tSemiModality::TheDialog());
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->HiddenDialog(), &d);
        EXPECT_FALSE(d.IsWindowVisible());
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(ask->DoModal(), IDCANCEL) << "never run modally";

        // Cancel shows the filter dialog again; the next OK asks again.
        ask->OnCancel();
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_TRUE(d.IsWindowEnabled());
        EXPECT_EQ(frame->IsWindowEnabled(), frameBefore) << "the main window's state before comes back";
        EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
        d.OnOK();
        ask = dynamic_cast<tQueryParmDlg*>(tSemiModality::TheDialog());
        ASSERT_NE(ask, nullptr);
        std::string caption(ask->GetWindowTextString().GetString());
        EXPECT_NE(caption.find("Range"), std::string::npos) << caption;
        ask->SelectField(0);
        ASSERT_TRUE(ask->List().UserType("15"));
        ask->SelectField(1);
        ASSERT_TRUE(ask->List().UserType("35"));

        // Confirmed, the export's file dialog follows; cancelling it asks for parameters again.
        o.chooser.Cancel();
        ask->OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.AsksParameters(), 1);
        ask = dynamic_cast<tQueryParmDlg*>(tSemiModality::TheDialog());
        ASSERT_EQ(ask, nullptr) << "the cancelled file dialog opened nothing more";
        d.OnOK();
        ask = dynamic_cast<tQueryParmDlg*>(tSemiModality::TheDialog());
        ASSERT_NE(ask, nullptr);
        ask->SelectField(0);
        ASSERT_TRUE(ask->List().UserType("15"));
        ask->SelectField(1);
        ASSERT_TRUE(ask->List().UserType("35"));
        o.chooser.AnswerFile({out.c_str()});
        ask->OnOK();
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(tDocumentDialogs::Current().exportFilter(tString()), IDOK);
    EXPECT_EQ(Slurp(out), "C\r\nB\r\n") << "the query's rows between 15 and 35, in its order";
}

// The database reports dialog over the same project: the supplied report formats and a user
// report over the query with parameters; the pages go to a folder of the test.
struct Reports {
    explicit Reports(Opened& o) : opened(o)
    {
        tReporterBase::SetTemplateDirectory(SUITE_SOURCE_DIR "/resources/desktopfw/Reports");
        tReporterBase::SetReportsDirectory(o.shell.dir.file("Reports").c_str());
        tReporterBase::SetViewer([](const tString&) { return true; });
        tASCIIFormatList formats;
        EXPECT_EQ(ReadASCIIFormatFile(SUITE_SOURCE_DIR "/resources/brannock/System/asciirpt.dat", kAsciiReportCategory, formats), 1);
        for (const char* table : {"Point", "Report(Point)_Elevation range"}) {
            tASCIIFormatItem item;
            item.Name = std::string(table) == "Point" ? "Names" : "Range";
            item.TableName = table;
            item.RecordTemplate = "<p>pt-[Name]</p>\\n";
            formats.Add(item);
        }
        // The user's formats are those after the supplied ones (tab 3, no "+" before the name).
        EXPECT_EQ(SaveASCIIFormatFile((o.folder + "/asciirpt.dat").c_str(), kAsciiReportCategory, formats), 1);
    }
    ~Reports()
    {
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetTemplateDirectory("");
        tReporterBase::SetReportsDirectory("");
    }
    static int Row(tDBReportsDlg& d, const std::string& text)
    {
        for (int i = 0; i < d.List().GetCount(); ++i)
            if (std::string(d.List().GetText(i).GetString()) == text)
                return i;
        return -1;
    }
    // The order in which the page names the points, e.g. "ABC".
    static std::string Order(const std::string& page)
    {
        const std::string html = Slurp(page);
        std::string order;
        for (size_t at = html.find("pt-"); at != std::string::npos; at = html.find("pt-", at + 3))
            order += html.substr(at + 3, 1);
        return order;
    }
    Opened& opened;
};

TEST(ReportsDialogSteps, SortingAllRecordsSelectsThemAndTheSelectionComesBack)
{
    Opened o;
    Reports r(o);
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet mine;
    mine.Append(client->TableQuery()->PointTableID(), 1);
    mine.Name("mine");
    client->TheSelectionSet(mine, 0);
    CWnd* frame = tDesktop::_FrameWnd();
    ASSERT_NE(frame, nullptr);
    std::string page;
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDBReportsDlg&>(w);
        Closer closer{d};
        EXPECT_FALSE(frame->IsWindowEnabled()) << "the main window waits while the dialog is open";
        ASSERT_GE(Reports::Row(d, "Names"), 0);
        d.List().SetCurSel(Reports::Row(d, "Names"));
        d.OnSelectionChange();
        auto* sort = static_cast<CButton*>(d.GetDlgItem(7045));
        auto* orders = static_cast<CComboBox*>(d.GetDlgItem(7046));
        EXPECT_TRUE(sort->IsWindowEnabled()) << "a report of points can be sorted";
        EXPECT_FALSE(orders->IsWindowEnabled());
        sort->Click();
        EXPECT_TRUE(orders->IsWindowEnabled());
        EXPECT_GE(orders->GetCurSel(), 0) << "the first order is chosen";
        orders->SetCurSel(orders->FindStringExact(-1, "Sort points by elevation"));
        static_cast<CButton*>(d.GetDlgItem(1237))->Click();
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
        page = d.LastReport();
    });
    {
        tDBReportsDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_TRUE(frame->IsWindowEnabled());
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(Reports::Order(page), "ABC") << "all records, by elevation";
    ASSERT_EQ(client->TheSelectionSet()->GetSize(), 1) << "the selection before OK comes back";
    EXPECT_EQ(std::string(client->TheSelectionSet()->Name().GetString()), "mine");

    // Cancel gives the main window back too.
    o.shell.frontEnd.Add([&](CWnd& w) { dynamic_cast<tDBReportsDlg&>(w).OnCancel(); });
    {
        tDBReportsDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_TRUE(frame->IsWindowEnabled());
}

TEST(ReportsDialogSteps, AReportWithParametersAsksThemFirst)
{
    Opened o;
    Reports r(o);
    std::string page;
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDBReportsDlg&>(w);
        Closer closer{d};
        const int row = Reports::Row(d, "Range...");
        ASSERT_GE(row, 0) << "a report with parameters is listed with \"...\"";
        d.List().SetCurSel(row);
        d.OnSelectionChange();
        // The first OK asks: this dialog is hidden and the main window usable meanwhile.
        d.OnOK();
        auto* ask = dynamic_cast<tQueryParmDlg*>(tSemiModality::TheDialog());
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->HiddenDialog(), &d);
        EXPECT_FALSE(d.IsWindowVisible());
        EXPECT_TRUE(tDesktop::_FrameWnd()->IsWindowEnabled());
        EXPECT_FALSE(d.IsEnded());
        // Cancelled: back, nothing held; asked again on the next OK.
        ask->OnCancel();
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_EQ(d.Parameters(), nullptr);
        EXPECT_FALSE(tDesktop::_FrameWnd()->IsWindowEnabled());
        d.OnOK();
        ask = dynamic_cast<tQueryParmDlg*>(tSemiModality::TheDialog());
        ASSERT_NE(ask, nullptr);
        ask->SelectField(0);
        ASSERT_TRUE(ask->List().UserType("15"));
        ask->SelectField(1);
        ASSERT_TRUE(ask->List().UserType("35"));
        ask->OnOK();
        EXPECT_TRUE(d.IsEnded()) << "confirmed, the report is written";
        page = d.LastReport();
    });
    {
        tDBReportsDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(Reports::Order(page), "CB") << "the query's rows between 15 and 35";
}

} // namespace exportsortparameters_test
