// The generic export options dialog over an open project: the sort orders it offers, what it
// gives back after OK, and a sort asked for without an order.
#include "framework/app/CExportOptionsDlg.h"
#include "framework/app/DesktopResources.h"
#include "framework/plan/tests/PlanProject.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The dialog runs modally, so each test hands its user actions to the front end first and they run
// inside DoModal. The resources are reset on both sides so that no test depends on what another
// one loaded.
class ExportOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { CUiResources::Reset(); }
    void TearDown() override { CUiResources::Reset(); }
    static CButton& Check(CWnd& dlg) { return *static_cast<CButton*>(dlg.GetDlgItem(IDC_DESKTOP_EXPORT_SORT)); }
    static CComboBox& List(CWnd& dlg) { return *static_cast<CComboBox*>(dlg.GetDlgItem(IDC_DESKTOP_EXPORT_SORTLIST)); }
    PlanProject project;
    CScriptedFrontEnd front;
    CFrontEndScope scope{front};
};

TEST_F(ExportOptionsTest, SortOrdersAreTheProjectsSortQueriesWithoutTheirPrefix)
{
    const std::vector<tString> names = CExportOptionsDlg::SortNames();
    ASSERT_FALSE(names.empty());
    // Seven is the length of "SortSS_", so Left(7) is compared with exactly the prefix.
    for (const tString& n : names) EXPECT_NE(n.Left(7), "SortSS_") << n.GetString();
    EXPECT_NE(std::find(names.begin(), names.end(), tString("Sort points by name")), names.end());
}

TEST_F(ExportOptionsTest, ChosenOrderComesBackAfterOkAndASortWithoutOrderIsRefused)
{
    CExportOptionsDlg dlg;
    dlg.m_nOffersSortOption = 1;
    dlg.m_nSort = 1;
    dlg.m_sortName = "Sort points by name";
    // The checks in the script count only if the script runs; the flag proves that the dialog was
    // really shown.
    bool seen = false;
    front.Add([&](CWnd& w) {
        seen = true;
        EXPECT_EQ(Check(w).GetCheck(), BST_CHECKED);
        EXPECT_TRUE(List(w).IsWindowEnabled());
        EXPECT_EQ(List(w).GetLBText(List(w).GetCurSel()), "Sort points by name");
        // The search starts from the top of the list with -1 and wants the whole text, so a longer
        // name with the same beginning is not taken.
        List(w).UserSelect(List(w).FindStringExact(-1, "Sort points by elevation"));
        static_cast<CDialog&>(w).PressEnter();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(seen);
    EXPECT_EQ(dlg.m_nSort, 1);
    EXPECT_EQ(dlg.m_sortName, "Sort points by elevation");

    // Unticked: no sort, the list is disabled with it; ticked without an order: refused, open.
    CExportOptionsDlg second;
    // m_nSort is left as the constructor sets it, and the box has to come up unticked from that.
    second.m_nOffersSortOption = 1;
    front.Add([&](CWnd& w) {
        EXPECT_EQ(Check(w).GetCheck(), BST_UNCHECKED);
        EXPECT_FALSE(List(w).IsWindowEnabled());
        Check(w).Click();
        EXPECT_TRUE(List(w).IsWindowEnabled());
        // The answer has to be waiting before Enter is pressed, because the refusal is shown and
        // answered inside that call.
        project.prompter.Answer(IDOK);
        static_cast<CDialog&>(w).PressEnter();
        EXPECT_FALSE(static_cast<CDialog&>(w).IsEnded()) << "a sort without an order";
        // The same dialog is still open, so choosing any order, here the first, is enough for the
        // next Enter to close it.
        List(w).UserSelect(0);
        static_cast<CDialog&>(w).PressEnter();
    });
    ASSERT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(second.m_nSort, 1);
    EXPECT_FALSE(second.m_sortName.IsEmpty());
}

TEST_F(ExportOptionsTest, WithoutASortOfferTheCallersValuesStand)
{
    CExportOptionsDlg dlg;
    dlg.m_nOffersSortOption = 0;
    // Values that a working sort option could change: after OK they must come back untouched, not
    // cleared because the controls are disabled.
    dlg.m_nSort = 1;
    dlg.m_sortName = "kept";
    front.Add([&](CWnd& w) {
        EXPECT_FALSE(Check(w).IsWindowEnabled());
        EXPECT_FALSE(List(w).IsWindowEnabled());
        static_cast<CDialog&>(w).PressEnter();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nSort, 1);
    EXPECT_EQ(dlg.m_sortName, "kept");
}

} // namespace
