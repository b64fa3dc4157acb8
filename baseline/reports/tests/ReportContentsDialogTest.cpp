// The report contents dialog: the boxes show the report's sections and OK replaces them.
#include "baseline/reports/tBaselineReport.h"
#include "baseline/reports/tReportContentsDialog.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <string>

namespace report_contents_test {

// Every test starts from all seven section bits set, 0x7F. The word is a global shared by the
// whole program, so TearDown puts it back for whatever test runs next.
class ReportContents : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        // Set after the library loads, so a failed load leaves the test before the word is
        // touched.
        gBaselineReportSections = 0x007F;
    }
    void TearDown() override
    {
        gBaselineReportSections = 0x007F;
        CUiResources::Reset();
    }
    static CButton& Box(CWnd& dlg, UINT id) { return *static_cast<CButton*>(dlg.GetDlgItem(static_cast<int>(id))); }
    CScriptedFrontEnd front;
    // Declared after the front end it refers to, so it is destroyed first.
    CFrontEndScope scope{front};
};

TEST_F(ReportContents, ClearingResidualsAndStyleLeavesTheOtherSections)
{
    {
        tReportContentsDialog dialog;
        // The script is queued before DoModal, which returns only once the script has closed the
        // dialog.
        front.Add([&](CWnd& w) {
            for (UINT id : tReportContentsDialog::kBoxes) EXPECT_EQ(Box(w, id).GetCheck(), BST_CHECKED) << id;
            Box(w, 6120).Click();
            Box(w, 6123).Click();
            static_cast<CDialog&>(w).PressEnter();
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // The two clicked boxes own bits 0x20 and 0x40: 0x7F less 0x60 is 0x1F.
    EXPECT_EQ(gBaselineReportSections, 0x001F);

    // Shown again: the same boxes cleared; Cancel after a change keeps the word.
    tReportContentsDialog again;
    front.Add([&](CWnd& w) {
        EXPECT_EQ(Box(w, 6120).GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(Box(w, 6123).GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(Box(w, 6119).GetCheck(), BST_CHECKED);
        Box(w, 6114).Click();
        static_cast<CDialog&>(w).PressEscape();
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(gBaselineReportSections, 0x001F);
}

}  // namespace report_contents_test
