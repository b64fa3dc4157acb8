// Wizards and property sheets driven through their buttons.
#include "MfcTestSupport.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mfc_test;

namespace {

// Order in which wizard pages became active, shared by the page classes below. The fixture clears
// it before each test, since entries left by one test would break the comparison in another.
std::vector<std::string> g_events;

// Wizard page whose check box decides where Next leads. It depends on the sheet calling
// OnKillActive before OnWizardNext: the first reads the box and sets m_skipNow, the second turns
// that into a destination.
class StartPage : public CPropertyPage {
public:
    StartPage() : CPropertyPage(IDD_WIZARD_START) {}
    int m_skip = 0;
    BOOL OnSetActive() override
    {
        g_events.push_back("start+");
        GetSheet()->SetWizardButtons(PSWIZB_NEXT);
        return CPropertyPage::OnSetActive();
    }
    // Returning 0 goes on to the following page; a template id jumps to the page made from that
    // template.
    LRESULT OnWizardNext() override { return m_skipNow ? static_cast<LRESULT>(IDD_WIZARD_DONE) : 0; }
    BOOL OnKillActive() override
    {
        // The base call must come first, because it runs the data exchange that brings the check
        // box into m_skip. Copying m_skip before it would use the state from before the user's
        // click.
        const BOOL ok = CPropertyPage::OnKillActive();
        m_skipNow = m_skip != 0;
        return ok;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_WIZ_SKIP, m_skip); }
    bool m_skipNow = false;
};

// Wizard page that cannot be left by Next while its name is empty.
class NamePage : public CPropertyPage {
public:
    NamePage() : CPropertyPage(IDD_WIZARD_NAME) {}
    CString m_name;
    BOOL OnSetActive() override
    {
        g_events.push_back("name+");
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_WIZ_NAME, m_name);
        // Checked only when data moves from the control to the member. m_name starts empty, so
        // checking in the other direction would refuse the page as it opens.
        if (pDX->m_bSaveAndValidate && m_name.IsEmpty()) {
            AfxMessageBox("Enter a name.");
            // Fail abandons the exchange, which makes leaving the page fail and keeps it active.
            pDX->Fail();
        }
    }
};

class DonePage : public CPropertyPage {
public:
    DonePage() : CPropertyPage(IDD_WIZARD_DONE) {}
    int finishes = 0;
    BOOL OnSetActive() override
    {
        g_events.push_back("done+");
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return TRUE;
    }
    BOOL OnWizardFinish() override
    {
        ++finishes;
        return TRUE;
    }
};

class PropertySheetTest : public WindowTest {
protected:
    // The base SetUp loads the templates that the pages are built from, so it has to run before a
    // test creates a sheet.
    void SetUp() override
    {
        WindowTest::SetUp();
        g_events.clear();
    }
};

TEST_F(PropertySheetTest, WizardGoesNextBackAndFinishes)
{
    StartPage start;
    NamePage name;
    DonePage done;
    CPropertySheet sheet("New Job");
    sheet.AddPage(&start);
    sheet.AddPage(&name);
    sheet.AddPage(&done);
    sheet.SetWizardMode();
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    // Has no answers, so each box gets its default button; it is here to count the prompts.
    CScriptedPrompter prompter;
    CPrompterScope prompts(prompter);
    // The step runs while DoModal has the sheet open, so the checks inside it come before those
    // written after DoModal.
    frontEnd.Add([&](CWnd& w) {
        ASSERT_EQ(&w, &sheet);
        EXPECT_EQ(sheet.GetActivePage(), &start);
        EXPECT_FALSE(sheet.PressButton(PSBTN_BACK)); // not enabled on the first page
        EXPECT_FALSE(sheet.PressButton(PSBTN_FINISH));
        EXPECT_TRUE(sheet.PressButton(PSBTN_NEXT));
        EXPECT_EQ(sheet.GetActivePage(), &name);
        // An empty name is refused: the wizard stays on the page.
        EXPECT_TRUE(sheet.PressButton(PSBTN_NEXT));
        // The refused press still returned TRUE: the result says that the button was enabled, not
        // that the page changed.
        EXPECT_EQ(sheet.GetActivePage(), &name);
        EXPECT_EQ(prompter.Prompts().size(), 1u);
        static_cast<CEdit*>(name.GetDlgItem(IDC_WIZ_NAME))->UserType("Job 12");
        EXPECT_TRUE(sheet.PressButton(PSBTN_BACK));
        EXPECT_EQ(sheet.GetActivePage(), &start);
        EXPECT_TRUE(sheet.PressButton(PSBTN_NEXT));
        EXPECT_EQ(static_cast<CEdit*>(name.GetDlgItem(IDC_WIZ_NAME))->GetWindowTextString(), "Job 12"); // kept
        EXPECT_TRUE(sheet.PressButton(PSBTN_NEXT));
        EXPECT_EQ(sheet.GetActivePage(), &done);
        EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
        EXPECT_FALSE(sheet.PressButton(PSBTN_NEXT)); // Finish has taken Next's place
        EXPECT_TRUE(sheet.PressButton(PSBTN_FINISH));
    });
    EXPECT_EQ(sheet.DoModal(), static_cast<INT_PTR>(ID_WIZFINISH));
    // The name was stored in the member by the exchange, so it can be read after the sheet has
    // closed.
    EXPECT_EQ(name.m_name, "Job 12");
    EXPECT_EQ(done.finishes, 1);
    // The refused Next adds no entry. Start, name, back to start, name again and done make five.
    EXPECT_EQ(g_events, (std::vector<std::string>{"start+", "name+", "start+", "name+", "done+"}));
}

TEST_F(PropertySheetTest, WizardPageChoosesTheNextPageByTemplate)
{
    StartPage start;
    NamePage name;
    DonePage done;
    CPropertySheet sheet("New Job");
    sheet.AddPage(&start);
    sheet.AddPage(&name);
    sheet.AddPage(&done);
    sheet.SetWizardMode();
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    frontEnd.Add([&](CWnd&) {
        static_cast<CButton*>(start.GetDlgItem(IDC_WIZ_SKIP))->Click();
        sheet.PressButton(PSBTN_NEXT);
        EXPECT_EQ(sheet.GetActivePage(), &done);
        EXPECT_EQ(name.m_hWnd, nullptr); // the skipped page was never made
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The exchange ran when Next was pressed, and cancelling the sheet later does not undo it.
    EXPECT_EQ(start.m_skip, 1);
}

// Page for a sheet that is not a wizard. It counts its OnApply and OnReset calls and can refuse to
// apply.
class OptionsPage : public CPropertyPage {
public:
    explicit OptionsPage(UINT id) : CPropertyPage(id) {}
    int applies = 0;
    int resets = 0;
    bool refuseApply = false;
    BOOL OnApply() override
    {
        // Counted before the refusal, so a refused OK shows in the total too.
        ++applies;
        return refuseApply ? FALSE : CPropertyPage::OnApply();
    }
    void OnReset() override { ++resets; }
};

TEST_F(PropertySheetTest, ApplyOnlyWhileModifiedAndOkAppliesEveryPageMade)
{
    OptionsPage first(IDD_WIZARD_START);
    OptionsPage second(IDD_WIZARD_NAME);
    OptionsPage third(IDD_WIZARD_DONE);
    CPropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    frontEnd.Add([&](CWnd&) {
        EXPECT_FALSE(sheet.IsApplyEnabled());
        EXPECT_FALSE(sheet.PressButton(PSBTN_APPLYNOW));
        // Pages are made when first shown. This makes the second one, while the third is never
        // shown and so is never asked to apply.
        EXPECT_TRUE(sheet.SetActivePage(1));
        second.SetModified();
        EXPECT_TRUE(sheet.IsApplyEnabled());
        // The first page has already applied by the time the second refuses, so the refused OK
        // adds one to both counts.
        second.refuseApply = true;
        EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
        EXPECT_FALSE(sheet.IsEnded()); // refused: the sheet stays, on that page
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        second.refuseApply = false;
        EXPECT_TRUE(sheet.PressButton(PSBTN_APPLYNOW));
        EXPECT_FALSE(sheet.IsApplyEnabled());
        // Nothing is modified any more, yet OK applies the pages again; this is the third call for
        // each.
        EXPECT_TRUE(sheet.PressButton(PSBTN_OK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(first.applies, 3);  // OK refused, Apply, OK
    EXPECT_EQ(second.applies, 3);
    EXPECT_EQ(third.applies, 0);  // never made
    EXPECT_EQ(first.resets, 0);
}

// Gives the sheet's tab control a font when it starts, as record pages give it the settings' font.
class TabFontPage : public CPropertyPage {
public:
    explicit TabFontPage(UINT id) : CPropertyPage(id) {}
    CFont* font = nullptr;
    bool foundTabs = false;
    // Runs when the page is made: at the start for the first page, but only on activation for the
    // second. That is why foundTabs of the second page is checked after SetActivePage.
    BOOL OnInitDialog() override
    {
        CTabCtrl* tabs = GetSheet()->GetTabControl();
        foundTabs = tabs != nullptr;
        // Only the first page is given a font, so making the second one leaves the tab control's
        // font alone.
        if (tabs && font) tabs->SetFont(font);
        return CPropertyPage::OnInitDialog();
    }
};

// The sheet has its tab control from the start of its window: a starting page finds it and gives
// it a font; it holds a tab per page with the page's title, follows the active page and a changed
// title, is hidden in a wizard, and is gone with the sheet's window.
TEST_F(PropertySheetTest, TheTabControlIsThereForThePagesAndFollowsThem)
{
    for (const bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "wizard" : "sheet");
        // The tab control hands back this same object, so it must outlive the sheet. Being
        // declared before the pages and the sheet, it is destroyed after them.
        CFont font;
        font.CreatePointFont(100, "DejaVu Serif");
        TabFontPage first(IDD_WIZARD_START);
        TabFontPage second(IDD_WIZARD_NAME);
        first.font = &font;
        CPropertySheet sheet("Options");
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        if (wizard) sheet.SetWizardMode();
        EXPECT_EQ(sheet.GetTabControl(), nullptr);
        CScriptedFrontEnd frontEnd;
        CFrontEndScope scope(frontEnd);
        frontEnd.Add([&](CWnd&) {
            CTabCtrl* tabs = sheet.GetTabControl();
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(tabs->GetParent(), &sheet);
            EXPECT_EQ(sheet.GetDlgItem(AFX_IDC_TAB_CONTROL), tabs);
            EXPECT_EQ(tabs->GetFont(), &font);
            // A wizard has the control too, only without WS_VISIBLE, so pages can use it without
            // asking which mode they are in.
            EXPECT_EQ((tabs->GetStyle() & WS_VISIBLE) != 0, !wizard);
            ASSERT_EQ(tabs->GetItemCount(), 2);
            EXPECT_EQ(tabs->GetItemText(0), first.GetPageTitle());
            EXPECT_EQ(tabs->GetItemText(1), second.GetPageTitle());
            EXPECT_EQ(tabs->GetCurSel(), 0);
            EXPECT_TRUE(sheet.SetActivePage(1));
            EXPECT_TRUE(second.foundTabs);
            EXPECT_EQ(tabs->GetCurSel(), 1);
            second.SetPageTitle("Names");
            EXPECT_EQ(tabs->GetItemText(1), "Names");
            // Removing the first page moves the second from index 1 to 0, and both its tab and the
            // selection must move with it.
            sheet.RemovePage(0);
            ASSERT_EQ(tabs->GetItemCount(), 1);
            EXPECT_EQ(tabs->GetItemText(0), "Names");
            EXPECT_EQ(tabs->GetCurSel(), 0);
            sheet.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        EXPECT_TRUE(first.foundTabs);
        EXPECT_EQ(sheet.GetTabControl(), nullptr);
    }
}

} // namespace
