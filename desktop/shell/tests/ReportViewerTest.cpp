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
#include <string>
#include <vector>

TEST(ReportViewerTest, AWrittenReportIsOpenedOrTheUserToldWhereItIs)
{
    const std::filesystem::path page = std::filesystem::temp_directory_path() / "report-viewer-test.htm";
    std::ofstream(page) << "<html><body>report</body></html>\n";
    if (const tStringTable* res = tResourceModules::LoadLibrary("brannock/BrannockRes"))
        tResourceModules::SetResourceHandle(res);
    InstallReportViewer();

    struct Case {
        bool openerStarts;
        int expected;
        int prompts;
    };
    for (const Case& c : {Case{true, TRUE, 0}, Case{false, FALSE, 1}}) {
        std::vector<std::string> opened;
        const win::DocumentOpener before = win::setDocumentOpener([&](const std::string& path) {
            opened.push_back(path);
            return c.openerStarts;
        });
        CScriptedPrompter prompter;
        CPrompterScope scope{prompter};
        EXPECT_EQ(tReporterBase::ExecReport(tString(page.string().c_str()), 0), c.expected);
        win::setDocumentOpener(before);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], page.string());
        ASSERT_EQ(static_cast<int>(prompter.Prompts().size()), c.prompts);
        if (c.prompts)
            EXPECT_EQ(prompter.LastText(),
                      "The report " + page.string() + " is written, but no program here opens web pages to show it.");
    }
    // A page that is not there is not handed on.
    std::filesystem::remove(page);
    EXPECT_EQ(tReporterBase::ExecReport(tString(page.string().c_str()), 0), FALSE);
    tReporterBase::SetViewer(nullptr);
}
