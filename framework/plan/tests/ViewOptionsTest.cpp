// The view options sheet over the active plan view: what it shows, what OK gives the view, a
// refused point size, and a sheet without a plan view.
#include "framework/app/DesktopResources.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

namespace {

// Each test queues a callback on the scripted front end and then calls DoModal, which hands that
// callback the open sheet to read, edit and close. The fixture makes its own plan view the active
// one, so the dialog reaches it through the static active view pointer and not through an
// argument. The results are then read from the view and from DoModal's return value.
class ViewOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        // The baseline the tests compare with: white background, black foreground, point size 3,
        // texts shown.
        view.SetOptions(tViewOptions{0xFFFFFF, 0x000000, 3, true});
        tDataView::SetActiveView(&view);
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so the static pointer is cleared while the view
        // still exists.
        tDataView::SetActiveView(nullptr);
        CUiResources::Reset();
    }
    // Controls belong to the page, not the sheet, so the lookup goes through the active page. The
    // result is dereferenced unchecked: the id must be on that page.
    static CWnd& Item(CWnd& sheet, int id) { return *static_cast<CPropertySheet&>(sheet).GetActivePage()->GetDlgItem(id); }
    tSurveyPlanView view;
    CScriptedFrontEnd front;
    // Each scope is declared after the object it refers to, so it is destroyed first.
    CFrontEndScope frontScope{front};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
};

TEST_F(ViewOptionsTest, OkGivesTheEditedOptionsToTheActivePlanView)
{
    tViewOptionsDlg dlg(nullptr, 7);  // no such page: the first one opens
    dlg.AddPages();
    // Queued before DoModal, which does not return until the sheet closes; the captured locals are
    // therefore still alive when this runs.
    front.Add([&](CWnd& sheet) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(Item(sheet, IDC_DESKTOP_VIEW_POINTSIZE).GetWindowTextString(), "3");
        EXPECT_EQ(static_cast<CButton&>(Item(sheet, IDC_DESKTOP_VIEW_TEXTS)).GetCheck(), BST_CHECKED);
        EXPECT_EQ(Item(sheet, IDC_DESKTOP_VIEW_BACKGROUND_TEXT).GetWindowTextString(), "255, 255, 255");
        chooser.AnswerColour(RGB(0x10, 0x20, 0x30));
        static_cast<CButton&>(Item(sheet, IDC_DESKTOP_VIEW_BACKGROUND)).Click();
        EXPECT_EQ(Item(sheet, IDC_DESKTOP_VIEW_BACKGROUND_TEXT).GetWindowTextString(), "16, 32, 48");
        chooser.Cancel();  // a cancelled choice keeps the colour
        static_cast<CButton&>(Item(sheet, IDC_DESKTOP_VIEW_FOREGROUND)).Click();
        static_cast<CEdit&>(Item(sheet, IDC_DESKTOP_VIEW_POINTSIZE)).UserType("5");
        static_cast<CButton&>(Item(sheet, IDC_DESKTOP_VIEW_TEXTS)).Click();
        s.PressButton(PSBTN_OK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The foreground stays black because its choice was cancelled, and one click turned the texts
    // from true to false.
    EXPECT_EQ(view.Options(), (tViewOptions{RGB(0x10, 0x20, 0x30), 0x000000, 5, false}));
}

TEST_F(ViewOptionsTest, ARefusedPointSizeKeepsTheSheetOpenAndCancelChangesNothing)
{
    tViewOptionsDlg dlg;
    dlg.AddPages();
    front.Add([&](CWnd& sheet) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        static_cast<CEdit&>(Item(sheet, IDC_DESKTOP_VIEW_POINTSIZE)).UserType("50");
        // The answer is set before OK is pressed, since the refusal's prompt comes up during the
        // press.
        prompter.Answer(IDOK);
        s.PressButton(PSBTN_OK);
        EXPECT_TRUE(s.GetSafeHwnd()) << "refused: still open";
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(view.Options().pointSize, 3);
}

TEST_F(ViewOptionsTest, WithoutAPlanViewTheSheetShowsTheDefaultsAndChangesNothing)
{
    tDataView::SetActiveView(nullptr);
    tViewOptionsDlg dlg;
    front.Add([&](CWnd& sheet) {
        EXPECT_EQ(Item(sheet, IDC_DESKTOP_VIEW_POINTSIZE).GetWindowTextString(), "3");
        static_cast<CEdit&>(Item(sheet, IDC_DESKTOP_VIEW_POINTSIZE)).UserType("9");
        static_cast<CPropertySheet&>(sheet).PressButton(PSBTN_OK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK) << "pages are added when the caller added none";
    // The dialog keeps the typed 9 in its own options, while the view, no longer active, stays at
    // 3.
    EXPECT_EQ(dlg.m_options.pointSize, 9);
    EXPECT_EQ(view.Options().pointSize, 3);
}

} // namespace
