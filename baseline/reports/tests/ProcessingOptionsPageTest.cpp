// The processing page of the project properties on a test project: what it shows, that only a
// page that was shown saves, and the saved keys read back with Python's configparser.
#include "baseline/reports/tProcessingOptionsPage.h"
#include "baseline/reports/tests/Zone54Project.h"
#include "framework/app/tPropertySheet.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <string>

namespace processing_options_test {

using Page = tProcessingOptionsPage;

class ProcessingOptions : public ::testing::Test {
protected:
    ProcessingOptions()
    {
        CUiResources::Reset();
        CUiResources::LoadLibrary("solvane/Solvane", nullptr);
        // A first page, so the processing page is made only when the user turns to it.
        sheet.AddPage(&first);
        page = new Page(nullptr);
        sheet.AddPage(page, true);
    }
    ~ProcessingOptions() override
    {
        if (sheet.GetSafeHwnd()) sheet.DestroyWindow();
        CUiResources::Reset();
    }
    CButton& Box(int id) { return *dynamic_cast<CButton*>(page->GetDlgItem(id)); }
    std::string Ini(const char* key)
    {
        return suite_testing::CommandOutput(
            "/usr/bin/python3 -c \"import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; "
            "c.read(sys.argv[1]); print(c.get('FerrixCtrl', sys.argv[2], fallback='-'), end='')\" '" +
            project.Folder() + "/qvx_v160.ini' '" + key + "'");
    }

    Zone54Project project;
    tPropertySheet sheet{"Project"};
    tPropertyPage first{62000};
    Page* page = nullptr;
};

TEST_F(ProcessingOptions, OkWithoutShowingThePageSavesNothing)
{
    ASSERT_TRUE(sheet.Create(nullptr));
    ASSERT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(page->GetSafeHwnd(), nullptr);
    ASSERT_TRUE(sheet.PressButton(PSBTN_OK));
    page->OnOK();  // even when asked directly
    EXPECT_FALSE(page->Initialised());
    EXPECT_EQ(Ini("AlertOnCompletion"), "-");
    EXPECT_EQ(Ini("DisplayDlgOnStartup"), "-");
}

TEST_F(ProcessingOptions, TheAlertBoxMarksThePageModifiedAndOkSavesBoth)
{
    ASSERT_TRUE(sheet.Create(nullptr));
    ASSERT_TRUE(sheet.SetActivePage(1));
    ASSERT_TRUE(page->Initialised());
    // The defaults: the window shows at the start, the end is not announced.
    EXPECT_EQ(Box(Page::kShowOnStartup).GetCheck(), BST_CHECKED);
    EXPECT_EQ(Box(Page::kAlertOnCompletion).GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(page->IsModified());
    Box(Page::kAlertOnCompletion).Click();
    EXPECT_TRUE(page->IsModified());
    ASSERT_TRUE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(Ini("AlertOnCompletion"), "1");
    EXPECT_EQ(Ini("DisplayDlgOnStartup"), "1");

    // A new page shows what was stored; clearing both stores 0 and 0.
    tPropertySheet again("Project");
    auto* next = new Page(nullptr);
    again.AddPage(next, true);
    ASSERT_TRUE(again.Create(nullptr));
    ASSERT_TRUE(again.SetActivePage(0));
    for (int id : {Page::kShowOnStartup, Page::kAlertOnCompletion}) {
        auto& box = *dynamic_cast<CButton*>(next->GetDlgItem(id));
        EXPECT_EQ(box.GetCheck(), BST_CHECKED) << id;
        box.Click();
    }
    ASSERT_TRUE(again.PressButton(PSBTN_OK));
    EXPECT_EQ(Ini("AlertOnCompletion"), "0");
    EXPECT_EQ(Ini("DisplayDlgOnStartup"), "0");
    again.DestroyWindow();
}

}  // namespace processing_options_test
