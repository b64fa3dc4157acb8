// A report the program writes is handed to the desktop's program for web pages; when none starts,
// the user is told where the page is instead of being left with nothing.
#include "ShellTestSupport.h"

#include "components/desktopfw/app/tReporterHTML.h"
#include "desktop/shell/tReportViewer.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/DesktopOpen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

TEST(ReportViewerTest, AWrittenReportIsOpenedOrTheUserToldWhereItIsOnceASession)
{
    const std::filesystem::path page = std::filesystem::temp_directory_path() / "report-viewer-test.htm";
    std::ofstream(page) << "<html><body>report</body></html>\n";
    if (const tStringTable* res = tResourceModules::LoadLibrary("brannock/BrannockRes"))
        tResourceModules::SetResourceHandle(res);
    InstallReportViewer();
    ResetReportViewer();

    // In order: opened; not opened and the user offered the folder (Yes: the folder goes to the
    // opener, which cannot open it either: the user is told so); not opened again (the status bar
    // only); not opened, shown unattended, after a reset.
    struct Case {
        bool openerStarts;
        bool unattended;
        bool reset;
        int expected;
        int prompts;
        std::vector<std::string> opened;
    };
    const std::string folder = page.parent_path().string();
    for (const Case& c : {Case{true, false, false, TRUE, 0, {page.string()}},
                          Case{false, false, false, FALSE, 2, {page.string(), folder}},
                          Case{false, false, false, FALSE, 0, {page.string()}},
                          Case{false, true, true, FALSE, 0, {page.string()}}}) {
        if (c.reset) ResetReportViewer();
        std::vector<std::string> opened;
        const win::DocumentOpener before = win::setDocumentOpener([&](const std::string& path) {
            opened.push_back(path);
            return c.openerStarts;
        });
        CScriptedPrompter prompter;
        prompter.Answer(IDYES);
        CPrompterScope scope{prompter};
        {
            std::optional<tReporterBase::tUnattended> unattended;
            if (c.unattended) unattended.emplace();
            EXPECT_EQ(tReporterBase::ExecReport(tString(page.string().c_str()), 0), c.expected);
        }
        win::setDocumentOpener(before);
        EXPECT_EQ(opened, c.opened);
        ASSERT_EQ(static_cast<int>(prompter.Prompts().size()), c.prompts);
        if (c.prompts) {
            const std::string told = "The report " + page.string() + " is written, but no program here opens web pages to show it.";
            EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), told + "\n\nOpen the folder that holds it?");
            EXPECT_EQ(prompter.LastText(), told);
        }
    }
    // A page that is not there is not handed on.
    std::filesystem::remove(page);
    EXPECT_EQ(tReporterBase::ExecReport(tString(page.string().c_str()), 0), FALSE);
    tReporterBase::SetViewer(nullptr);
    ResetReportViewer();
}
