// The miscellaneous and feature pages of the project properties sheet.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "desktop/project/tOptionsProjectMiscPage.h"
#include "desktop/project/tProjectManagement.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/settings/tProjCfg.h"

#include <string>

namespace other_pages_test {

using shell_test::MakeProject;
using shell_test::Shell;

// Opens the full properties sheet of a project, changes the feature and miscellaneous pages and
// stores both with a single OK. The project must be open before openSheet() is called, and each
// page is activated before its controls are used. The outcome is read through value() from the
// project settings, so the project is closed last.
tProjectPropertiesSheet* openSheet(Shell& shell)
{
    tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return MakeProjectOptionPage(which, sheet);
    };
    shell.Frame()->SendMessage(WM_COMMAND, 33176, 0);
    return dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
}

// Returns "<missing>" for an absent key, which tells it apart from a key stored with an empty
// value.
std::string value(const char* section, const char* key)
{
    tString v;
    return tProjCfg::Get(section, key, v) ? std::string(v.GetString()) : std::string("<missing>");
}

TEST(OptionPages, AllFivePagesOpenAndTheMiscAndFeaturePagesStore)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Pages");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tProjectPropertiesSheet* sheet = openSheet(shell);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetPageCount(), 5) << "headings, projection, units, feature and miscellaneous";
    tOptionsProjectFeaturePage* feature = nullptr;
    tOptionsProjectMiscPage* misc = nullptr;
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        // A page has its window once it has been activated, so each is visited before its controls
        // are read. The two pages needed are found by type, not by position.
        sheet->SetActivePage(i);
        EXPECT_NE(sheet->GetPage(i)->GetSafeHwnd(), nullptr) << i;
        if (auto* f = dynamic_cast<tOptionsProjectFeaturePage*>(sheet->GetPage(i))) feature = f;
        if (auto* m = dynamic_cast<tOptionsProjectMiscPage*>(sheet->GetPage(i))) misc = m;
    }
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(misc, nullptr);
    // A missing mode checks the fifth button; a missing library reads "Default.fcl".
    EXPECT_EQ(dynamic_cast<CButton*>(misc->GetDlgItem(1394))->GetCheck(), BST_CHECKED);
    EXPECT_EQ(std::string(feature->GetDlgItem(1115)->GetWindowTextString().GetString()), "Default.fcl");
    // With feature codes off, a library given as data dictionary becomes the library too; without
    // the converter it cannot be imported (message 1450) and the dictionary settings stay.
    sheet->SetActivePage(3);
    ASSERT_EQ(sheet->GetActivePage(), feature);
    dynamic_cast<CButton*>(feature->GetDlgItem(1686))->SetCheck(BST_CHECKED);
    // SetCheck() sends no notification, so the handler is called by hand.
    feature->OnAttributes();
    feature->GetDlgItem(1510)->SetWindowText("/data/Roads.FCL");
    EXPECT_EQ(std::string(feature->GetDlgItem(1115)->GetWindowTextString().GetString()), "/data/Roads.FCL");
    sheet->SetActivePage(4);
    // SetCheck() leaves the other buttons of the group as they are, so the old choice is cleared
    // by hand before UpdateData() reads the group.
    dynamic_cast<CButton*>(misc->GetDlgItem(1394))->SetCheck(BST_UNCHECKED);
    dynamic_cast<CButton*>(misc->GetDlgItem(1366))->SetCheck(BST_CHECKED);
    misc->UpdateData(TRUE);
    const size_t prompts = shell.prompter.Prompts().size();
    EXPECT_TRUE(sheet->PressButton(PSBTN_OK));
    shell.Pump();
    EXPECT_EQ(shell.prompter.Prompts().size(), prompts + 1);
    // EXPECT_EQ lets the test go on after a failure, and back() must not be called on an empty
    // list.
    if (shell.prompter.Prompts().size() == prompts + 1) {
        EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find("converter is not installed"), std::string::npos);
    }
    EXPECT_EQ(value("General", "Error Log Display Mode"), "1");
    // The library path is stored although its import failed, while neither of the dictionary keys
    // below is written.
    EXPECT_EQ(value("General", "Feature Code Library"), "/data/Roads.FCL");
    EXPECT_EQ(value("Data Dictionary", "DDFName"), "<missing>");
    EXPECT_EQ(value("General", "Feature and Attributes on"), "<missing>");
    shell.app->OnIdle(0);
    shell.app->CloseProject();
}

}  // namespace other_pages_test
