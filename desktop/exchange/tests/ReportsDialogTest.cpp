// The database reports dialog: the supplied and the user's report formats, a report of the
// selected points written as a page that xmllint accepts, and a report requested by name.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tReporterHTML.h"
#include "desktop/exchange/tDBReportsDlg.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/shell/tDesktopSeams.h"
#include "desktop/shell/ShellMessages.h"
#include "desktop/shell/tListbarView.h"
#include "desktop/shell/tMainFrame.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace reportsdialog_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Returns what the shell command prints, less its trailing newlines, so a result compares with a
// plain "0". The exit status from pclose is dropped; a caller that needs it has the command echo
// it.
std::string Command(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ReportsDialog, WritesTheChosenReportOfTheSelection)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tOSDirectory::Initialise(SUITE_SOURCE_DIR "/resources/brannock/brannock");
    tReporterBase::SetTemplateDirectory(SUITE_SOURCE_DIR "/resources/desktopfw/Reports");
    tReporterBase::SetReportsDirectory(shell.dir.file("Reports").c_str());
    // Answers that the page was shown without opening anything.
    tReporterBase::SetViewer([](const tString&) { return true; });
    const std::string folder = shell.dir.file("Projects/Reports"), db = folder + "/qvx_v160.MDB";
    MakeProject(folder);
    // The rows go in before the project is opened. The name and the feature code hold <, > and &,
    // which a page must escape, and R<1> is inserted first because the selection below names
    // record 1.
    Command("sqlite3 '" + db + "' \"INSERT INTO Point (Name, Northing, Easting, Elevation, FeatureCode, HorizontalQuality) VALUES "
                               "('R<1>', 1, 2, 3, 'a&b', 0), ('R2', 4, 5, 6, 'c', 0)\"");
    ASSERT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
    InstallExchangeFilters();
    KodrinMasterClient* client = tTolvarApp::Client();
    client->TheSelectionSet()->Add(0, tRecordHandle(client->TableQuery()->PointTableID(), 1));

    std::string page;
    // Queued before DoModal, since this handler plays the user while the dialog runs. An ASSERT_
    // that fails in here leaves only the lambda, so page stays empty and is checked again after
    // the dialog.
    shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDBReportsDlg&>(w);
        ASSERT_EQ(d.List().GetCount(), 1);
        EXPECT_EQ(std::string(d.List().GetText(0).GetString()), "Point List");
        EXPECT_FALSE(d.GetDlgItem(1028)->IsWindowEnabled()) << "a supplied format cannot be deleted";
        EXPECT_TRUE(d.IsDlgButtonChecked(1236)) << "the selection is proposed";
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
        page = d.LastReport();
    });
    {
        tDBReportsDlg dialog(nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    ASSERT_FALSE(page.empty());
    const std::string html = Slurp(page);
    EXPECT_NE(html.find("R&lt;1"), std::string::npos) << html;
    EXPECT_EQ(html.find("R2"), std::string::npos) << "only the selected point";
    // With --noout a valid page prints nothing, and 2>&1 adds the parser's messages to the output.
    // Exactly "0" therefore means exit status 0 and no message; a mere warning would give its text
    // before the 0 and fail.
    EXPECT_EQ(Command("xmllint --html --noout '" + page + "' 2>&1; echo $?"), "0") << html;

    // The list bar's "Additional Reports" reaches the main frame, which runs the dialog modally
    // with the report it names (any case): the report runs at once, is shown, and the dialog ends
    // without waiting for the user.
    static std::vector<std::string> viewed;
    // The viewer below captures nothing and so needs a static list, which keeps its entries when
    // the test is repeated in one process.
    viewed.clear();
    tReporterBase::SetViewer([](const tString& path) {
        viewed.emplace_back(path.GetString());
        return true;
    });
    bool waited = false;
    // Runs only if the dialog comes up and waits for a user, so waited must stay false.
    shell.frontEnd.Add([&](CWnd&) { waited = true; });
    // SendMessage returns after the frame has handled the message, so the result can be checked on
    // the next line. The part after the bar is the report's name, here in capitals against the
    // listed "Point List".
    shell.Frame()->SendMessage(shell_messages::ListbarCustomAction(), 0, tListbarPostedText::Post("Additional Reports|POINT LIST"));
    ASSERT_EQ(viewed.size(), 1u) << "the requested report was written and shown";
    EXPECT_NE(Slurp(viewed[0]).find("R&lt;1"), std::string::npos);
    EXPECT_FALSE(waited) << "the dialog ended by itself";
    // The posted text was taken up by its receiver and none is left over.
    EXPECT_EQ(tListbarPostedText::Pending(), 0);

    // These settings are shared by the whole process, so they are cleared for the tests that
    // follow.
    tReporterBase::SetViewer(nullptr);
    tReporterBase::SetTemplateDirectory("");
    tReporterBase::SetReportsDirectory("");
    tDesktopDialogs::Reset();
    tDesktopContributions::Reset();
    tTextFileExportFilter::DefineFormat() = nullptr;
}

} // namespace reportsdialog_test
