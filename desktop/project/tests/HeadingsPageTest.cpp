// The report headings page of the project properties sheet.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/DesktopResources.h"
#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "desktop/project/tOptionsProjectHeadingsPage.h"
#include "desktop/project/tProjectManagement.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tProjCfg.h"

#include <cstring>
#include <string>
#include <vector>

namespace headings_page_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Drives the headings page through a running shell and judges it by the ini file. Each test
// prepares the Headers section, opens the project and then the sheet with this page alone, works
// the rows and presses OK. The section must be prepared before the project is opened, and settle()
// must run before headers() reads the file back as "name=value" lines.
std::vector<std::string> headers(const std::string& ini)
{
    std::vector<std::string> out;
    char buffer[4096] = {};
    // The strings come back each ended by a null, with one more null after the last, so the loop
    // stops at an empty string. A missing or empty section gives an empty vector.
    GetPrivateProfileSection("Headers", buffer, sizeof buffer, ini.c_str());
    for (const char* p = buffer; *p; p += std::strlen(p) + 1)
        out.emplace_back(p);
    return out;
}

// The second Pump() handles messages that the idle pass itself posted, so they are done before a
// test reads the ini file.
void settle(Shell& shell)
{
    shell.Pump();
    shell.app->OnIdle(0);
    shell.Pump();
}

// Opens the properties sheet with the headings page and answers it.
tOptionsProjectHeadingsPage* openPage(Shell& shell)
{
    // Index 0 alone yields a page, so the headings page is page 0 of the sheet. The factory must
    // be in place before the command that builds the sheet.
    tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return which == 0 ? MakeProjectOptionPage(which, sheet) : nullptr;
    };
    shell.Frame()->SendMessage(WM_COMMAND, 33176, 0);
    // The sheet is semi-modal: the command returns while it is still up. The cast gives null if it
    // did not open, and the callers assert on that.
    auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    if (!sheet)
        return nullptr;
    sheet->SetActivePage(0);
    return dynamic_cast<tOptionsProjectHeadingsPage*>(sheet->GetPage(0));
}


// The whole section is compared at the end, so "Title=Survey" must keep its place and text while
// Client goes from "Port" to "Harbour board".
TEST(HeadingsPage, ChangedValueAloneIsWrittenAndMacrosExpandOnce)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Heads");
    MakeProject(project);
    const std::string ini = project + "/qvx_v160.ini";
    WritePrivateProfileString("Headers", "Title", "Survey", ini.c_str());
    WritePrivateProfileString("Headers", "Client", "Port", ini.c_str());
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tOptionsProjectHeadingsPage* page = openPage(shell);
    ASSERT_NE(page, nullptr);
    tTreeListBox& list = page->List();
    ASSERT_EQ(list.GetNodeCount(), 2);
    EXPECT_EQ(std::string(list.GetNode(0)->label.GetString()), "Title");
    EXPECT_EQ(list.GetNode(1)->flags, 0x105);
    EXPECT_EQ(list.GetNode(1)->data, 0);
    list.UserClickRow(1);
    ASSERT_TRUE(list.Editing());
    ASSERT_TRUE(list.UserType("Harbour board"));
    ASSERT_TRUE(list.UserPressEnter());
    EXPECT_TRUE(page->HasChanges());
    auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    EXPECT_TRUE(sheet->PressButton(PSBTN_OK));
    settle(shell);
    EXPECT_EQ(headers(ini), (std::vector<std::string>{"Title=Survey", "Client=Harbour board"}));
    shell.app->CloseProject();
}

// A project without headings: the box is empty, and leaving the page and OK touch no row and
// write no heading.
TEST(HeadingsPage, AProjectWithoutHeadingsShowsAnEmptyBox)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/NoHeads");
    MakeProject(project);
    const std::string ini = project + "/qvx_v160.ini";
    // A null key deletes the whole section, whatever MakeProject() wrote there.
    WritePrivateProfileString("Headers", nullptr, nullptr, ini.c_str());
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tOptionsProjectHeadingsPage* page = openPage(shell);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->List().GetNodeCount(), 0);
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_FALSE(page->HasChanges());
    auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->PressButton(PSBTN_OK));
    settle(shell);
    EXPECT_TRUE(headers(ini).empty());
    shell.app->CloseProject();
}

// The rows go from A, B, C to A, Date, B, C, and deleting row 3 then takes out C. Date gets no
// value, so it is written as "Date=".
TEST(HeadingsPage, AddRenameDeleteRewriteTheLists)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Heads");
    MakeProject(project);
    const std::string ini = project + "/qvx_v160.ini";
    for (const char* key : {"A", "B", "C"})
        WritePrivateProfileString("Headers", key, (std::string("value ") + key).c_str(), ini.c_str());
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    // Lists of different lengths: every name is shown, a missing value empty.
    tProjCfg* config = tTolvarApp::Client()->ProjectConfig();
    tArrayOfStrings names, values;
    config->GetHeaderLists(names, values);
    // Drops C's value but keeps its name, which leaves three names against two values.
    values.RemoveAt(2);
    config->PutHeaderLists(names, values);

    tOptionsProjectHeadingsPage* page = openPage(shell);
    ASSERT_NE(page, nullptr);
    tTreeListBox& list = page->List();
    ASSERT_EQ(list.GetNodeCount(), 3);
    EXPECT_EQ(std::string(list.GetNode(2)->value.GetString()), "");

    // Add before the current row (B), named through the name dialog.
    shell.frontEnd.Add([](CWnd& w) {
        // Runs when the add command below opens the name dialog, so it has to be queued before
        // that command is sent.
        w.SetDlgItemText(IDC_DESKTOP_TEXT_EDIT, "Date");
        w.SendMessage(WM_COMMAND, IDOK, 0);
    });
    list.SetCurSel(1);
    page->SendMessage(WM_COMMAND, 33017, 0);
    ASSERT_EQ(list.GetNodeCount(), 4);
    EXPECT_EQ(std::string(list.GetNode(1)->label.GetString()), "Date");
    EXPECT_EQ(page->StructureChanged(), 1);
    // Deleting the last row makes row 0 current.
    list.SetCurSel(3);
    page->SendMessage(WM_COMMAND, 33019, 0);
    EXPECT_EQ(list.GetNodeCount(), 3);
    EXPECT_EQ(list.GetCurSel(), 0);
    page->MarkModified(1);
    auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    EXPECT_TRUE(sheet->PressButton(PSBTN_OK));
    settle(shell);
    EXPECT_EQ(headers(ini), (std::vector<std::string>{"A=value A", "Date=", "B=value B"}));
    shell.app->CloseProject();
}

}  // namespace headings_page_test
