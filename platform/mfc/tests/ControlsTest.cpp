// Controls' own rules, apart from any dialog: lists, list views, ranges, times and the
// chooser's common dialogs.
#include "MfcTestSupport.h"

#include "platform/mfc/Chooser.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Controls.h"

#include <gtest/gtest.h>

using namespace mfc_test;

namespace {

// Parent of the controls under test. It records the notifications they send, in order of arrival,
// so a test can check both what was told and what was not.
class Parent : public CWnd {
public:
    std::vector<std::pair<UINT, UINT>> notes; // (control id, code)
    // Answer given to WM_NOTIFY messages. A control that asks before a change, such as a tab
    // control, takes a nonzero value as a refusal.
    LRESULT refuse = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // lParam holds the control's window handle and is zero for a menu or accelerator command,
        // which is not recorded.
        if (lParam) notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override
    {
        // Notification structures begin with an NMHDR, so this cast holds whichever control sent
        // the message.
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        notes.emplace_back(static_cast<UINT>(hdr->idFrom), hdr->code);
        *result = refuse;
        // TRUE says the notification was handled, so the control goes by the value in result.
        return TRUE;
    }
};

// Gives each test a live parent window. Controls are locals of the test body, so they are
// destroyed before the parent, which belongs to the fixture.
class ControlsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP | WS_VISIBLE, CRect(), nullptr, 0));
    }
    template <typename T>
    void Make(T& ctl, UINT id, DWORD style)
    {
        // A failed ASSERT leaves only this helper, not the calling test, and needs the function to
        // return void.
        ASSERT_TRUE(ctl.Create(nullptr, "", WS_CHILD | WS_VISIBLE | style, CRect(), &parent, id));
    }
    Parent parent;
};

TEST_F(ControlsTest, ComboAndListBoxesSortFindAndKeepSelectionsAndData)
{
    CComboBox combo;
    Make(combo, 1, CBS_DROPDOWNLIST | CBS_SORT);
    // Sorting ignores case, so the items end up as Alpha, alpha, beta, gamma, and index 3 below is
    // gamma.
    for (const char* s : {"beta", "Alpha", "gamma", "alpha"}) combo.AddString(s);
    EXPECT_EQ(combo.GetLBText(0), "Alpha");
    EXPECT_EQ(combo.GetLBText(1), "alpha"); // equal texts keep their order of arrival
    EXPECT_EQ(combo.SetCurSel(3), 3);
    combo.SetItemData(3, 99);
    EXPECT_EQ(combo.InsertString(0, "first"), 0); // InsertString does not sort
    EXPECT_EQ(combo.GetCurSel(), 4);             // the selection moves with its item
    EXPECT_EQ(combo.GetItemData(4), 99u);
    // The search matches a prefix in any case and begins after the given index: -1 starts at item
    // 0 and finds Alpha at 1, while 1 starts at item 2 and finds alpha there.
    EXPECT_EQ(combo.FindString(-1, "AL"), 1);
    EXPECT_EQ(combo.FindString(1, "AL"), 2);    // searches after the start, around the end
    EXPECT_EQ(combo.FindStringExact(-1, "GAMMA"), 4);
    EXPECT_EQ(combo.FindString(-1, "zeta"), CB_ERR);
    // An index out of range fails but also clears the selection, and with it the text shown.
    EXPECT_EQ(combo.SetCurSel(17), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.GetWindowTextString(), "");
    combo.SetWindowText("typed"); // a drop list shows only its items
    EXPECT_EQ(combo.GetWindowTextString(), "");
    EXPECT_FALSE(combo.UserType("x"));
    combo.UserSelect(2);
    EXPECT_EQ(combo.GetWindowTextString(), "alpha");
    // Only the user's choice is told to the parent: the SetCurSel calls above left no note.
    EXPECT_EQ(parent.notes, (std::vector<std::pair<UINT, UINT>>{{1, CBN_SELCHANGE}, {1, CBN_SELENDOK}}));
    // The answer is the number of items left, 5 - 1 = 4. The deleted item was the selected one, so
    // no selection remains.
    EXPECT_EQ(combo.DeleteString(2), 4);
    EXPECT_EQ(combo.GetCurSel(), -1);
    // The focus coming and going is told as the edit field tells it (a page's rule on leaving a list).
    CEdit edit;
    Make(edit, 3, ES_AUTOHSCROLL);
    parent.notes.clear();
    combo.SetFocus();
    edit.SetFocus();
    EXPECT_EQ(parent.notes, (std::vector<std::pair<UINT, UINT>>{{1, CBN_SETFOCUS}, {1, CBN_KILLFOCUS}, {3, EN_SETFOCUS}}));

    CListBox list;
    Make(list, 2, LBS_MULTIPLESEL | LBS_NOTIFY);
    for (const char* s : {"P1", "P2", "P3"}) list.AddString(s);
    EXPECT_EQ(list.GetCurSel(), LB_ERR); // no single selection in a multiple-selection list
    // A click here toggles one item and leaves the others alone: 0 on, 2 on, 0 off, so only 2
    // stays selected.
    list.UserSelect(0);
    list.UserSelect(2);
    list.UserSelect(0);
    int items[3] = {};
    EXPECT_EQ(list.GetSelCount(), 1);
    EXPECT_EQ(list.GetSelItems(3, items), 1);
    EXPECT_EQ(items[0], 2);
    // Index -1 stands for the whole list.
    EXPECT_EQ(list.SetSel(-1, TRUE), 0);
    EXPECT_EQ(list.GetSelCount(), 3);
}

TEST_F(ControlsTest, CheckListMarksFollowTheirItemsAndTheUsersToggleNotifies)
{
    CCheckListBox list;
    Make(list, 4, LBS_NOTIFY | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED);
    for (const char* s : {"G01", "G07", "G12"}) list.AddString(s);
    EXPECT_EQ(list.SetCheck(1, 1), 0);
    EXPECT_EQ(list.SetCheck(2, 2), 0);
    // Valid indexes here are 0 to 2 and valid marks 0 to 2, so this call fails on its index and
    // the next one on its mark.
    EXPECT_EQ(list.SetCheck(3, 1), LB_ERR);
    EXPECT_EQ(list.SetCheck(0, 3), LB_ERR);
    EXPECT_EQ(list.GetCheck(5), LB_ERR);
    // The marks are 0, 1, 2. Inserting G30 makes them 0, 0, 1, 2, and deleting G01 at index 1
    // brings them back to 0, 1, 2, now for G30, G07 and G12.
    list.InsertString(0, "G30");
    list.DeleteString(1);
    EXPECT_EQ(list.GetText(0), "G30");
    EXPECT_EQ((std::vector<int>{list.GetCheck(0), list.GetCheck(1), list.GetCheck(2)}), (std::vector<int>{0, 1, 2}));
    parent.notes.clear();
    list.UserToggleCheck(1);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetCheck(1), 0);
    list.UserToggleCheck(2); // an indeterminate mark is checked by the click
    EXPECT_EQ(list.GetCheck(2), 1);
    EXPECT_EQ(parent.notes, (std::vector<std::pair<UINT, UINT>>{{4, LBN_SELCHANGE}, {4, LBN_SELCHANGE}}));
    list.EnableWindow(FALSE);
    // Item 1 is unchecked at this point, so a toggle that got through the disabled list would show
    // as 1.
    list.UserToggleCheck(1);
    EXPECT_EQ(list.GetCheck(1), 0);
    list.ResetContent();
    list.AddString("G02");
    EXPECT_EQ(list.GetCheck(0), 0);
}

TEST_F(ControlsTest, ListViewSelectionChecksAndSorting)
{
    CListCtrl view;
    Make(view, 3, LVS_REPORT | LVS_SINGLESEL);
    view.SetExtendedStyle(LVS_EX_CHECKBOXES);
    view.InsertColumn(0, "Name");
    view.InsertColumn(1, "Height");
    for (int i = 0; i < 3; ++i) {
        CString name;
        name.Format("P%d", 3 - i);
        view.InsertItem(i, name);
        // The item data repeats the number in the name: row 0 is P3 with data 3, row 2 is P1 with
        // data 1.
        view.SetItemData(i, static_cast<DWORD_PTR>(3 - i));
        view.SetItemText(i, 1, "1.0");
    }
    EXPECT_FALSE(view.SetItemText(0, 5, "no such column"));
    view.UserSelect(0);
    parent.notes.clear();
    view.UserSelect(2); // single selection: the first item loses it
    EXPECT_EQ(view.GetSelectedCount(), 1u);
    EXPECT_EQ(view.GetNextItem(-1, LVNI_SELECTED), 2);
    int changed = 0;
    for (const auto& n : parent.notes) changed += n.second == LVN_ITEMCHANGED ? 1 : 0;
    // One note is for item 0 losing the selection and one for item 2 gaining it.
    EXPECT_EQ(changed, 2);
    view.UserCheck(1, true);
    EXPECT_TRUE(view.GetCheck(1));
    EXPECT_FALSE(view.GetCheck(0));
    // The callback receives the items' data, not their rows, so 3, 2, 1 is put in the order 1, 2,
    // 3. The selection travels with its item: P1 was selected in row 2 and is found in row 0
    // below.
    view.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0);
    EXPECT_EQ(view.GetItemText(0, 0), "P1");
    EXPECT_TRUE(view.GetCheck(1)); // the checked item "P2" is second both ways
    POSITION pos = view.GetFirstSelectedItemPosition();
    // The call returns the row at pos and moves pos on, to null here because no other row is
    // selected.
    EXPECT_EQ(view.GetNextSelectedItem(pos), 0);
    EXPECT_EQ(pos, nullptr);
    // The later columns move down by one, so the height becomes column 0.
    view.DeleteColumn(0);
    EXPECT_EQ(view.GetItemText(0, 0), "1.0");
}

TEST_F(ControlsTest, TabsRangesAndTimes)
{
    CTabCtrl tabs;
    Make(tabs, 5, 0);
    tabs.InsertItem(0, "One");
    tabs.InsertItem(1, "Two");
    parent.refuse = 1; // the parent keeps the current tab
    tabs.UserSelect(1);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    parent.refuse = 0;
    tabs.UserSelect(1);
    EXPECT_EQ(tabs.GetCurSel(), 1);

    CSpinButtonCtrl spin;
    Make(spin, 6, UDS_WRAP);
    spin.SetRange32(10, 0); // a downward range: the up arrow goes towards 0
    spin.SetPos(5);
    spin.UserStep(1);
    EXPECT_EQ(spin.GetPos(), 4);
    spin.SetPos(0);
    // 0 is the upper end of this range, so one more step up goes round to the lower end, 10.
    spin.UserStep(1); // wraps
    EXPECT_EQ(spin.GetPos(), 10);

    CProgressCtrl progress;
    Make(progress, 7, 0);
    progress.SetRange32(0, 100);
    progress.SetStep(30);
    for (int i = 0; i < 3; ++i) progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 90);
    // 90 + 30 = 120 is 20 beyond the end, and the position becomes 20.
    progress.StepIt(); // past the end it starts again
    EXPECT_EQ(progress.GetPos(), 20);
    // SetPos returns the position it replaces and clamps the new one, so 500 becomes 100.
    EXPECT_EQ(progress.SetPos(500), 20);
    EXPECT_EQ(progress.GetPos(), 100);

    CDateTimeCtrl date;
    Make(date, 8, 0);
    // The third field is the day of the week and the fourth the day, so this is 29 February in a
    // year without one.
    SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(date.SetTime(&bad));
    SYSTEMTIME leap{2024, 2, 0, 29, 23, 59, 59, 0};
    EXPECT_TRUE(date.SetTime(&leap));
    EXPECT_FALSE(date.SetTime(nullptr)); // no "none" without DTS_SHOWNONE
    SYSTEMTIME got{};
    EXPECT_EQ(date.GetTime(&got), GDT_VALID);
    EXPECT_EQ(got.wDay, 29);

    CEdit edit;
    Make(edit, 9, ES_UPPERCASE);
    edit.SetLimitText(4);
    parent.notes.clear();
    // The limit of 4 counts bytes: a and b take one each and the accented letter two, so xyz is
    // dropped. The upper-casing leaves that letter as it is.
    EXPECT_TRUE(edit.UserType("ab\xC3\xA9xyz")); // cut at the limit, never inside a character
    EXPECT_EQ(edit.GetWindowTextString(), "AB\xC3\xA9");
    EXPECT_EQ(parent.notes.back(), std::make_pair(9u, EN_MAXTEXT));
    edit.SetWindowText("new");
    EXPECT_FALSE(edit.GetModify()); // the program's text is not a user's change
}

TEST(Chooser, CommonDialogsAskTheChooserAndFillInTheAnswer)
{
    CFileDialog standard(TRUE);
    EXPECT_EQ(standard.DoModal(), IDCANCEL); // nobody to ask

    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    chooser.AnswerFile({"/data/a.dc", "/data/b"});
    // The default extension is added only where a path has none: /data/b comes back as /data/b.dc
    // and a.dc is unchanged.
    CFileDialog open(TRUE, "dc", nullptr, OFN_ALLOWMULTISELECT, "Collector files|*.dc||");
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.GetFileName(), "a.dc");
    EXPECT_EQ(open.GetFileTitle(), "a");
    EXPECT_EQ(open.GetFolderPath(), "/data");
    POSITION pos = open.GetStartPosition();
    EXPECT_EQ(open.GetNextPathName(pos), "/data/a.dc");
    EXPECT_EQ(open.GetNextPathName(pos), "/data/b.dc");
    EXPECT_EQ(pos, nullptr);

    chooser.AnswerColour(RGB(10, 20, 30));
    CColorDialog colour(RGB(1, 1, 1));
    ASSERT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(GetGValue(colour.GetColor()), 20);

    chooser.AnswerFolder("/data/out");
    CFolderPickerDialog folder;
    ASSERT_EQ(folder.DoModal(), IDOK);
    EXPECT_EQ(folder.GetFolderPath(), "/data/out");

    CFontChoice font;
    font.faceName = "DejaVu Sans";
    font.weight = 700;
    chooser.AnswerFont(font);
    CFontDialog fonts;
    ASSERT_EQ(fonts.DoModal(), IDOK);
    EXPECT_TRUE(fonts.IsBold());
    EXPECT_EQ(fonts.GetFaceName(), "DejaVu Sans");

    // The mismatched answer is used up by the dialog it cancels, so the print dialog can be run
    // again with a fitting one.
    chooser.AnswerColour(0); // an answer of the wrong kind cancels
    CPrintDialog print(FALSE);
    EXPECT_EQ(print.DoModal(), IDCANCEL);
    CPrintChoice printer;
    printer.printerName = "PDF";
    printer.flags = PD_PAGENUMS;
    printer.fromPage = 2;
    printer.toPage = 3;
    chooser.AnswerPrint(printer);
    ASSERT_EQ(print.DoModal(), IDOK);
    EXPECT_TRUE(print.PrintRange());
    EXPECT_EQ(print.GetDeviceName(), "PDF");
    // File, colour, folder, font and print twice make 6. The first file dialog ran before the
    // chooser was in place and is not counted.
    EXPECT_EQ(chooser.Asked().size(), 6u);
}

} // namespace
