// A dialog with every control kind, driven as a user would through its model.
#include "MfcTestSupport.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/DesktopOpen.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace mfc_test;

namespace {

// Dialog whose members mirror its controls. OnInitDialog fills the lists, DoDataExchange carries
// values between members and controls in both directions, and the message map feeds the counters,
// which let a test see that a user's action reached its handler.
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(IDD_CONTROLS) {}

    CString m_name = "Base";
    int m_count = 3;
    double m_height = 12.5;
    int m_enabled = BST_CHECKED;
    int m_mixed = BST_INDETERMINATE;
    int m_kind = 1;
    CString m_unit = "Feet";
    CString m_zone = "Zone 5";
    // This is the control itself, not a copy of its contents: DDX_Control attaches it to the
    // dialog's list view, so it can be used only after the first exchange.
    CListCtrl m_layers;

    int nameChanges = 0;
    int unitChanges = 0;
    int layerChanges = 0;
    int applies = 0;
    int kindClicks = 0;
    UINT lastKind = 0;
    int tabChanges = 0;
    int dateChanges = 0;
    int scrolls = 0;

protected:
    BOOL OnInitDialog() override
    {
        auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
        // Added out of order on purpose. The box sorts them to Feet, Metres, US survey feet, and
        // the tests use those sorted indexes.
        for (const char* u : {"Metres", "US survey feet", "Feet"}) units->AddString(u);
        auto* zones = static_cast<CComboBox*>(GetDlgItem(IDC_ZONES));
        for (const char* z : {"Zone 4", "Zone 5", "Zone 6"}) zones->AddString(z);
        auto* points = static_cast<CListBox*>(GetDlgItem(IDC_POINTS));
        for (const char* p : {"P3", "P1", "P2"}) points->AddString(p);
        auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_PAGES));
        tabs->InsertItem(0, "General");
        tabs->InsertItem(1, "Details");
        auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPIN));
        // The buddy is the edit field that displays the spin position, so the 4 set below appears
        // in it as text.
        spin->SetBuddy(GetDlgItem(IDC_SPINVALUE));
        spin->SetRange32(0, 10);
        spin->SetPos(4);
        // The base call loads the members into the controls. The combo boxes must hold their items
        // by then for the stored texts to select one, while m_layers gets its columns afterwards
        // because this call is what attaches it.
        const BOOL result = CDialog::OnInitDialog();
        m_layers.InsertColumn(0, "Layer", LVCFMT_LEFT, 80);
        m_layers.InsertColumn(1, "Colour", LVCFMT_LEFT, 60);
        for (const char* l : {"Points", "Lines"}) {
            const int i = m_layers.InsertItem(m_layers.GetItemCount(), l);
            m_layers.SetItemText(i, 1, i == 0 ? "Red" : "Blue");
        }
        return result;
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        // The same lines serve loading and saving; pDX knows the direction. A DDV_ check belongs
        // directly after the DDX_ call of its field, because a refusal puts the focus on the
        // control exchanged last.
        DDX_Text(pDX, IDC_NAME, m_name);
        DDV_MaxChars(pDX, m_name, 12);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 99);
        DDX_Text(pDX, IDC_HEIGHT, m_height);
        DDV_MinMaxDouble(pDX, m_height, -100.0, 9000.0);
        DDX_Check(pDX, IDC_ENABLED, m_enabled);
        DDX_Check(pDX, IDC_THREESTATE, m_mixed);
        // Only the first button of the group is named. The member is an index within the group, so
        // 1 means IDC_KIND_B, 2 means IDC_KIND_C and -1 none.
        DDX_Radio(pDX, IDC_KIND_A, m_kind);
        DDX_CBString(pDX, IDC_UNITS, m_unit);
        DDX_CBString(pDX, IDC_ZONES, m_zone);
        DDX_Control(pDX, IDC_LAYERS, m_layers);
    }

    void OnNameChange() { ++nameChanges; }
    void OnUnitChange() { ++unitChanges; }
    void OnApply() { ++applies; }
    void OnKind(UINT id)
    {
        ++kindClicks;
        lastKind = id;
    }
    void OnLayerChanged(NMHDR* hdr, LRESULT* result)
    {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        // The list view sends this code for other item changes too, such as a new text; only
        // changes of state, like selection and check marks, are counted.
        if (nm->uChanged & LVIF_STATE) ++layerChanges;
        *result = 0;
    }
    void OnTabChange(NMHDR*, LRESULT*) { ++tabChanges; }
    void OnDateChange(NMHDR*, LRESULT*) { ++dateChanges; }
    void OnHScroll(UINT code, UINT, CWnd* bar)
    {
        // bar is null when the message comes from a window's own scroll bar, so it is tested
        // before its id is read.
        if (bar && bar->GetDlgCtrlID() == static_cast<int>(IDC_SCALE) && code == SB_THUMBTRACK) ++scrolls;
    }

    DECLARE_MESSAGE_MAP()
};

// One OnKind entry serves the three radio buttons and receives the id of the one clicked. This
// needs their ids to run without a gap from IDC_KIND_A to IDC_KIND_C.
BEGIN_MESSAGE_MAP(ControlsDialog, CDialog)
    ON_EN_CHANGE(IDC_NAME, OnNameChange)
    ON_CBN_SELCHANGE(IDC_UNITS, OnUnitChange)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_KIND_A, IDC_KIND_C, OnKind)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_LAYERS, OnLayerChanged)
    ON_NOTIFY(TCN_SELCHANGE, IDC_PAGES, OnTabChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, OnDateChange)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

template <typename T>
T* Item(CWnd& dlg, UINT id)
{
    // The cast checks the control's class as well as its presence. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value; the id in the message tells which control
    // was wrong.
    auto* ctl = dynamic_cast<T*>(dlg.GetDlgItem(static_cast<int>(id)));
    EXPECT_NE(ctl, nullptr) << "control " << id;
    return ctl;
}

class DialogTest : public WindowTest {};

TEST_F(DialogTest, EveryControlKindShowsTheMembersAndReturnsWhatTheUserSet)
{
    ControlsDialog dlg;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    // The script runs inside DoModal, once OnInitDialog has loaded the controls. What it checks is
    // therefore the live dialog, and the checks after DoModal see the members as OK saved them.
    frontEnd.Add([&](CWnd& w) {
        ASSERT_EQ(&w, &dlg);
        // Loaded from the members.
        EXPECT_EQ(Item<CEdit>(w, IDC_NAME)->GetWindowTextString(), "Base");
        EXPECT_EQ(Item<CEdit>(w, IDC_COUNT)->GetWindowTextString(), "3");
        EXPECT_EQ(Item<CEdit>(w, IDC_HEIGHT)->GetWindowTextString(), "12.5");
        EXPECT_EQ(Item<CButton>(w, IDC_ENABLED)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(Item<CButton>(w, IDC_THREESTATE)->GetCheck(), BST_INDETERMINATE);
        // m_kind starts at 1, the second button of the group.
        EXPECT_EQ(Item<CButton>(w, IDC_KIND_B)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(Item<CComboBox>(w, IDC_UNITS)->GetLBText(0), "Feet"); // sorted
        EXPECT_EQ(Item<CComboBox>(w, IDC_UNITS)->GetCurSel(), 0);
        EXPECT_EQ(Item<CComboBox>(w, IDC_ZONES)->GetCurSel(), 1);
        EXPECT_EQ(Item<CListBox>(w, IDC_POINTS)->GetText(2), "P3");
        EXPECT_EQ(w.GetDlgItem(IDC_LAYERS), &dlg.m_layers); // the member took the control over
        EXPECT_EQ(dlg.m_layers.GetItemText(1, 1), "Blue");
        EXPECT_EQ(Item<CEdit>(w, IDC_SPINVALUE)->GetWindowTextString(), "4");
        EXPECT_EQ(CWnd::GetFocus(), w.GetDlgItem(IDC_NAME)); // the first tab stop
        EXPECT_TRUE(Item<CEdit>(w, IDC_NOTE)->IsReadOnly());

        // The user changes every value.
        const int changesBefore = dlg.nameChanges;
        EXPECT_TRUE(Item<CEdit>(w, IDC_NAME)->UserType("Control 7"));
        // Loading the field may raise the counter as well, so only the difference made by the
        // typing is checked.
        EXPECT_EQ(dlg.nameChanges, changesBefore + 1);
        EXPECT_TRUE(Item<CEdit>(w, IDC_NAME)->GetModify());
        EXPECT_FALSE(Item<CEdit>(w, IDC_COUNT)->UserType("4a")); // digits only
        Item<CEdit>(w, IDC_COUNT)->UserType("17");
        // Blanks around a number are accepted: the member becomes -3.25.
        Item<CEdit>(w, IDC_HEIGHT)->UserType(" -3.25 ");
        EXPECT_FALSE(Item<CEdit>(w, IDC_NOTE)->UserType("no")); // read-only
        Item<CButton>(w, IDC_ENABLED)->Click();
        Item<CButton>(w, IDC_THREESTATE)->Click(); // indeterminate -> unchecked
        // Choosing one radio button clears the others of its group, and m_kind is saved as 2.
        Item<CButton>(w, IDC_KIND_C)->Click();
        EXPECT_EQ(Item<CButton>(w, IDC_KIND_B)->GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(dlg.lastKind, static_cast<UINT>(IDC_KIND_C));
        Item<CComboBox>(w, IDC_UNITS)->UserSelect(2);
        EXPECT_EQ(dlg.unitChanges, 1);
        // This box has an edit field, so a text that is not among its items is allowed and is
        // saved as typed.
        Item<CComboBox>(w, IDC_ZONES)->UserType("Zone 12");
        Item<CListBox>(w, IDC_POINTS)->UserSelect(0);
        dlg.m_layers.UserSelect(1);
        dlg.m_layers.UserCheck(0, true);
        EXPECT_TRUE(dlg.m_layers.GetCheck(0));
        EXPECT_GE(dlg.layerChanges, 2);
        Item<CSliderCtrl>(w, IDC_SCALE)->UserSetPos(40);
        EXPECT_EQ(dlg.scrolls, 1);
        Item<CSpinButtonCtrl>(w, IDC_SPIN)->UserStep(1);
        EXPECT_EQ(Item<CEdit>(w, IDC_SPINVALUE)->GetWindowTextString(), "5");
        Item<CTabCtrl>(w, IDC_PAGES)->UserSelect(1);
        EXPECT_EQ(dlg.tabChanges, 1);
        SYSTEMTIME t{2026, 12, 0, 17, 8, 30, 0, 0};
        EXPECT_TRUE(Item<CDateTimeCtrl>(w, IDC_DATE)->UserSetTime(&t));
        // A null time is the user clearing the date. It counts as a change like the one before it,
        // which makes 2.
        EXPECT_TRUE(Item<CDateTimeCtrl>(w, IDC_DATE)->UserSetTime(nullptr)); // shownone
        EXPECT_EQ(dlg.dateChanges, 2);
        Item<CProgressCtrl>(w, IDC_PROGRESS)->SetPos(30);
        Item<CButton>(w, IDC_APPLY)->Click();
        EXPECT_EQ(dlg.applies, 1);
        // OK reads the controls back into the members and then ends the dialog, so this must be
        // the script's last act.
        Item<CButton>(w, IDOK)->Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Zero shows that the script was really taken; otherwise none of its checks would have run.
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(dlg.m_name, "Control 7");
    EXPECT_EQ(dlg.m_count, 17);
    EXPECT_DOUBLE_EQ(dlg.m_height, -3.25);
    EXPECT_EQ(dlg.m_enabled, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_mixed, BST_UNCHECKED);
    EXPECT_EQ(dlg.m_kind, 2);
    EXPECT_EQ(dlg.m_unit, "US survey feet");
    EXPECT_EQ(dlg.m_zone, "Zone 12");
    EXPECT_EQ(dlg.m_hWnd, nullptr); // the window is gone after DoModal
}

TEST_F(DialogTest, RefusedValueKeepsTheDialogOpenWithTheFocusOnItsControl)
{
    ControlsDialog dlg;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    CScriptedPrompter prompter;
    CPrompterScope prompts(prompter);
    // Each row is typed into a dialog that is otherwise valid. The cases cover an empty field, a
    // value past either kind of limit, a comma in place of the point, a number too large for a
    // double (1e999) and a text of 13 characters where 12 are allowed.
    const struct {
        UINT id;
        const char* typed;
        const char* message;
    } refusals[] = {
        {IDC_COUNT, "", "Enter an integer."},
        {IDC_COUNT, "150", "Enter an integer between 1 and 99."},
        {IDC_HEIGHT, "12,5", "Enter a number."},
        {IDC_HEIGHT, "1e999", "Enter a number."},
        {IDC_HEIGHT, "9000.5", "Enter a number between -100 and 9000."},
        {IDC_NAME, "Thirteen char", "Enter no more than 12 characters."},
    };
    frontEnd.Add([&](CWnd& w) {
        // The limit of DDV_MaxChars holds what the user types.
        Item<CEdit>(w, IDC_NAME)->UserType("A name far too long");
        // The cut comes after 12 characters, counting the blanks.
        EXPECT_EQ(Item<CEdit>(w, IDC_NAME)->GetWindowTextString(), "A name far t");
        for (const auto& r : refusals) {
            auto* edit = Item<CEdit>(w, r.id);
            // UserType would cut the text to 12 characters and the check on OK would pass, so the
            // text is set past the limit by SetWindowText.
            if (r.id == IDC_NAME) edit->SetWindowText(r.typed); // beyond the limit by the program
            else edit->UserType(r.typed);
            Item<CButton>(w, IDOK)->Click();
            EXPECT_FALSE(dlg.IsEnded()) << r.typed;
            ASSERT_FALSE(prompter.Prompts().empty());
            EXPECT_EQ(prompter.Prompts().back().text, r.message);
            EXPECT_EQ(CWnd::GetFocus(), edit) << r.typed;
            // The whole text must be selected, from 0 to its length, so that the user can type
            // over the refused value. Starting from -1 shows that GetSel filled both in.
            int start = -1, end = -1;
            edit->GetSel(start, end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, edit->GetWindowTextLength());
            // Put a good value back for the next case.
            if (r.id == IDC_COUNT) edit->UserType("42");
            // Without this, the refused value would still be there at the next OK. A bad count
            // would even hide a bad height, as it is exchanged earlier.
            if (r.id == IDC_HEIGHT) edit->UserType("0.5");
        }
        Item<CEdit>(w, IDC_NAME)->UserType("Fine");
        Item<CButton>(w, IDOK)->Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One prompt for each refusal and none for the last OK.
    EXPECT_EQ(prompter.Prompts().size(), std::size(refusals));
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_DOUBLE_EQ(dlg.m_height, 0.5);
    EXPECT_EQ(dlg.m_name, "Fine");
}

TEST_F(DialogTest, CancelEscapeAndEndingFromInitialisation)
{
    // Adds a way to end the dialog during its own initialisation; with endWith at 0 it behaves
    // like its base.
    struct Ending : ControlsDialog {
        int endWith = 0;
        BOOL OnInitDialog() override
        {
            const BOOL r = ControlsDialog::OnInitDialog();
            if (endWith) EndDialog(endWith);
            return r;
        }
    };
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);

    Ending cancelled;
    frontEnd.Add([](CWnd& w) {
        static_cast<CEdit*>(w.GetDlgItem(IDC_COUNT))->UserType("0"); // refused, but Cancel does not check
        // Escape acts as Cancel and saves nothing, so m_count keeps its 3 although the field shows
        // 0.
        static_cast<CDialog&>(w).PressEscape();
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_count, 3);

    Ending early;
    early.endWith = 77;
    EXPECT_EQ(early.DoModal(), 77);
    // The count of 1 belongs to the cancelled dialog above. The early one still returns the code
    // given to EndDialog, 77.
    EXPECT_EQ(frontEnd.ModalRuns(), 1); // no loop for a dialog ended before it ran

    Ending unscripted; // nobody acts: the scripted front end closes it
    EXPECT_EQ(unscripted.DoModal(), IDCANCEL);

    // No dialog template has this id, so no window can be made and DoModal reports -1.
    CDialog missing(4242);
    EXPECT_EQ(missing.DoModal(), -1);
}

// A modal dialog tells its owner's windows, the owner and those below it, that a modal state
// begins (WM_DISABLEMODAL), once, before it runs; the dialog's own windows hear nothing of it.
TEST_F(DialogTest, AModalDialogTellsItsOwnersWindowsOnce)
{
    // Counts the message in WindowProc, ahead of the message map, and passes everything else on to
    // CWnd.
    struct Listener : CWnd {
        int heard = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_DISABLEMODAL) {
                ++heard;
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    };
    // Three levels are used so that a notice reaching only the owner's direct children would be
    // noticed.
    Listener owner, child, grandchild;
    ASSERT_TRUE(owner.Create(nullptr, "Frame", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 280, 400, 300), &owner, 0xE801));
    ASSERT_TRUE(grandchild.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &child, 1));
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    int heardWhileRunning = -1;
    frontEnd.Add([&](CWnd& w) {
        // Read while the dialog runs: 3 means that all three windows had been told by then. The
        // starting value of -1 would remain if the script did not run.
        heardWhileRunning = owner.heard + child.heard + grandchild.heard;
        static_cast<CDialog&>(w).PressEscape();
    });
    CDialog dlg(IDD_CONTROLS, &owner);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(heardWhileRunning, 3);
    EXPECT_EQ(owner.heard, 1);
    EXPECT_EQ(child.heard, 1);
    EXPECT_EQ(grandchild.heard, 1);
    // Destroying a window also destroys its children, so the innermost goes first and each call
    // still has a window to act on.
    grandchild.DestroyWindow();
    child.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(DialogTest, ModelessDialogIsShownAndHiddenByEndDialog)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    ControlsDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(frontEnd.Shown().size(), 1u);
    EXPECT_EQ(frontEnd.Shown()[0], &dlg);
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_NAME)->IsWindowVisible());
    dlg.GetDlgItem(IDC_NAME)->EnableWindow(FALSE);
    EXPECT_FALSE(static_cast<CEdit*>(dlg.GetDlgItem(IDC_NAME))->UserType("x"));
    // For a modeless dialog EndDialog only hides the window. DestroyWindow is still needed, and it
    // is what takes the dialog off the front end's list.
    dlg.EndDialog(IDOK);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_TRUE(frontEnd.Shown().empty());
}

TEST_F(DialogTest, DataExchangeLoadsAndSavesWithoutTheLoop)
{
    ControlsDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
    // -1 leaves the whole radio group unchecked, for which GetCheckedRadioButton answers 0.
    dlg.m_kind = -1;
    dlg.m_unit = "us"; // a prefix selects the first item starting with it
    dlg.m_zone = "Zone 9"; // not in the list: shown as typed
    dlg.m_enabled = 7;     // no check state: cleared
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_KIND_A, IDC_KIND_C), 0);
    EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(IDC_UNITS))->GetCurSel(), 2);
    EXPECT_EQ(dlg.GetDlgItem(IDC_ZONES)->GetWindowTextString(), "Zone 9");
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ENABLED), 0u);
    // Saving reads what the controls hold, not what was loaded: "us" returns as the full text of
    // the selected item and the check value 7 as 0, while -1 and "Zone 9" come back unchanged.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_kind, -1);
    EXPECT_EQ(dlg.m_unit, "US survey feet");
    EXPECT_EQ(dlg.m_zone, "Zone 9");
    EXPECT_EQ(dlg.m_enabled, 0);
    dlg.DestroyWindow();
}

} // namespace

// Help: the Help button and F1 of a dialog open the page of its help id, the application's help
// commands its contents page; a page that is not there or no program to show it is said, naming it.
TEST_F(DialogTest, HelpOpensTheDialogsPageAndSaysWhyWhenItCannot)
{
    suite_testing::TempDir dir;
    // The file ties a help number to a page; the same number is passed to ShowHelpPage near the
    // end of the test.
    dir.write("contexts.txt", "0x20064 controls.html\n");
    const std::string contents = dir.write("Main.html", "<html></html>");
    const std::string controls = dir.write("controls.html", "<html></html>");
    CWinApp app("HelpTest");
    // The path names a .hlp file that is never written. The page opened for it is Main.html in the
    // same folder.
    app.m_pszHelpFilePath = dir.file("Main.hlp").c_str();
    std::vector<std::string> opened;
    bool opens = true;
    // Replaces the program that would show a page with a recorder. opens is captured by reference,
    // so changing it later in the test changes the opener's answer.
    const win::DocumentOpener before = win::setDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return opens;
    });
    CScriptedPrompter prompter;
    CPrompterScope prompts(prompter);
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);

    ControlsDialog dlg;
    dlg.m_nIDHelp = IDD_CONTROLS;
    frontEnd.Add([](CWnd& w) {
        auto& d = static_cast<CDialog&>(w);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), 0);  // the Help button
        d.PressHelp();                                                  // F1
        d.PressEscape();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(opened, (std::vector<std::string>{controls, controls}));
    // A dialog without a help id, and the application's help commands: the contents.
    ControlsDialog plain;
    frontEnd.Add([](CWnd& w) {
        static_cast<CDialog&>(w).PressHelp();
        static_cast<CDialog&>(w).PressEscape();
    });
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    for (UINT id : {ID_HELP_FINDER, ID_HELP, ID_DEFAULT_HELP, ID_CONTEXT_HELP})
        EXPECT_TRUE(app.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
    // Two pages from the first dialog, one from F1 in the plain one and four from the commands: 2
    // + 1 + 4 = 7.
    EXPECT_EQ(opened.size(), 7u);
    for (std::size_t i = 2; i < opened.size(); ++i)
        EXPECT_EQ(opened[i], contents);
    EXPECT_TRUE(prompter.Prompts().empty());

    // No program for web pages, then a page that is not installed: each said with the page's path.
    opens = false;
    // The answer must be ready before the call, since the failure message is shown from within
    // ShowHelpPage.
    prompter.Answer(IDOK);
    EXPECT_FALSE(CWinApp::ShowHelpPage(app.m_pszHelpFilePath, 0, HELP_FINDER));
    EXPECT_NE(prompter.LastText().find(contents), std::string::npos) << prompter.LastText();
    EXPECT_NE(prompter.LastText().find("no program"), std::string::npos) << prompter.LastText();
    opens = true;
    // The page goes but its entry in contexts.txt stays, so the number still leads to a path that
    // the message can name.
    std::filesystem::remove(controls);
    prompter.Answer(IDOK);
    EXPECT_FALSE(CWinApp::ShowHelpPage(app.m_pszHelpFilePath, 0x20064, HELP_CONTEXT));
    EXPECT_NE(prompter.LastText().find(controls), std::string::npos) << prompter.LastText();
    EXPECT_NE(prompter.LastText().find("not installed"), std::string::npos) << prompter.LastText();
    // The refused opening was the eighth call. The missing page adds none: its absence is found
    // before the opener is asked.
    EXPECT_EQ(opened.size(), 8u);
    // The opener outlives this test and the recorder refers to its local variables, so the former
    // one must be put back.
    win::setDocumentOpener(before);
}
