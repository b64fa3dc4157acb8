// The framework's controls: the tree list box and its in-place editing, the image list box, the
// quality selector and the separator's text.
#include "framework/app/CSeparator.h"
#include "framework/app/tDialog.h"
#include "framework/app/tEllipseControls.h"
#include "framework/app/tErrorEllipseArtist.h"
#include "framework/app/tImageListBox.h"
#include "framework/app/tImageSelector.h"
#include "framework/app/tLumaricEdit.h"
#include "framework/app/tTreeListBox.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/UiResources.h"
#include "engine/units/tConvert.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The events list holds these ids as plain numbers, in strings such as "command 1015 1" and
// "notify 1249 row 1". An id changed here has to change in those strings and in the dialog of
// Controls.ui as well.
enum : UINT { IDD_CONTROLS = 520, IDC_TREELIST = 1015, IDC_CHECKLIST = 1026, IDC_QUALITY = 7607, IDC_SEPARATOR = 7037, IDC_TIME = 1618 };

// A dialog that binds the controls and writes down what they tell it.
class ControlsDlg : public tDialog {
public:
    ControlsDlg() : tDialog(IDD_CONTROLS) {}
    // Binds the members to the dialog's child windows, so a test may use them only once Create has
    // succeeded.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_TREELIST, tree);
        DDX_Control(pDX, IDC_CHECKLIST, checks);
        DDX_Control(pDX, IDC_QUALITY, quality);
        DDX_Control(pDX, IDC_SEPARATOR, separator);
        DDX_Control(pDX, IDC_TIME, time);
    }
    // Records the control id and then the notification code, so TLN_SELCHANGE from the tree list
    // reads "command 1015 1". OK and Cancel are left out of the record but still reach the base
    // class.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
            events.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return tDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // The cast comes before the sender is known. That works because NMHDR is the first member
        // of NMTREELIST, but row may be read only after the id shows that the tree list sent the
        // message.
        const auto* nm = reinterpret_cast<const NMTREELIST*>(lParam);
        if (nm->hdr.idFrom == IDC_TREELIST) {
            events.push_back("notify " + std::to_string(nm->hdr.code) + " row " + std::to_string(nm->row));
            // The combo box has to be filled before this handler returns: the box sends
            // TLN_DROPDOWN while Edit is still opening the editor, and the row's value is then
            // looked up among these entries.
            if (nm->hdr.code == TLN_DROPDOWN)
                for (const char* choice : choices) tree.GetComboEditor()->AddString(choice);
        }
        return tDialog::OnNotify(wParam, lParam, result);
    }
    tTreeListBox tree;
    tImageListBox checks;
    tQualitySelector quality;
    CSeparator separator;
    tLumaricEdit time;
    std::vector<std::string> events;
    // The order matters: a reopened row holding "Feet" is expected to select index 1.
    std::vector<const char*> choices{"Metres", "Feet"};
};

// A front end whose pop-up menus pick the item with a given text (none for an empty text).
class PickingFrontEnd : public CScriptedFrontEnd {
public:
    // Stands in for the user at a pop-up menu: answers the id of the first item whose text equals
    // pick, or 0 when nothing matches, which is how a menu closed without a choice answers.
    UINT TrackPopupMenu(CMenu& menu, UINT, int, int, CWnd*) override
    {
        // Counted before the search, so a menu closed without a pick counts too, and a control
        // that opens no menu leaves the count alone.
        ++shown;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            if (!pick.empty() && text == pick.c_str()) return menu.GetMenuItemID(static_cast<int>(i));
        }
        return 0;
    }
    std::string pick;
    int shown = 0;
};

// Gives each test a fresh dialog with an initialized tree list and an empty event list.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared first so that resources added by an earlier test cannot mix with the text loaded
        // here.
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_TEST_DATA) + "/Controls.ui");
        std::ostringstream all;
        all << in.rdbuf();
        std::string error;
        ASSERT_NE(CUiResources::AddText(all.str(), "Controls.ui", &error), nullptr) << error;
        ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
        // Has to follow Create, because Initialize answers FALSE while the box is not yet a
        // window.
        ASSERT_TRUE(dlg.tree.Initialize());
    }
    void TearDown() override
    {
        // The window goes first, then the messages still queued are taken out without being
        // dispatched, so that none reaches the next test. The resources are dropped last, when no
        // dialog needs them.
        dlg.DestroyWindow();
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
    }
    // Adds a row at the end as the option pages do.
    void AddRow(const char* label, const char* value, long flags)
    {
        tTreeNode node;
        node.flags = flags;
        node.limit = -1;
        node.label = label;
        node.value = value;
        // The row count as index stores at the end. The box keeps a copy, so the local node may go
        // out of scope.
        dlg.tree.StoreNode(dlg.tree.GetCount(), node);
    }
    // Copies the labels in display order, so one comparison checks both which rows there are and
    // where they stand.
    std::vector<std::string> Labels()
    {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.tree.GetCount(); ++i) out.push_back(dlg.tree.GetNode(i)->label.GetString());
        return out;
    }
    ControlsDlg dlg;
};

TEST_F(ControlsTest, RowsAreStoredAtTheirIndexAndTheCurrentRowFollowsItsRow)
{
    // 0x005 is TLF_EDITABLE (1) plus TLF_TEXT (4), the flags of an ordinary text row.
    for (const char* l : {"a", "b", "c"}) AddRow(l, "", 0x005);
    dlg.tree.SetCurSel(1);  // "b"
    struct Case {
        const char* what;
        // The extra one keeps row 0 apart from an insertion at 0: -1 deletes row 0, -2 deletes row
        // 1, and -7 tries row 6, which is outside the five rows present by then.
        int row;         // StoreNode row, or -(row + 1) for DeleteNode
        int answer;      // StoreNode's index or DeleteNode's BOOL
        std::vector<std::string> labels;
        int current;
    };
    // The cases run in order on one box, each starting from the rows the one before left, so they
    // cannot be reordered. The current row "b" starts at 1, moves to 2 when "x" goes in front,
    // stays there for the insertion at the end, returns to 1 when row 0 goes, and becomes -1 when
    // it is deleted itself.
    const Case cases[] = {
        {"insert first", 0, 0, {"x", "a", "b", "c"}, 2},
        {"insert at end", 4, 4, {"x", "a", "b", "c", "x"}, 2},
        {"insert past end", 6, -1, {"x", "a", "b", "c", "x"}, 2},
        {"delete outside", -7, 0, {"x", "a", "b", "c", "x"}, 2},
        {"delete before current", -1, 1, {"a", "b", "c", "x"}, 1},
        {"delete current", -2, 1, {"a", "c", "x"}, -1},
    };
    for (const Case& c : cases) {
        if (c.row >= 0) {
            tTreeNode node;
            node.label = "x";
            EXPECT_EQ(dlg.tree.StoreNode(c.row, node), c.answer) << c.what;
        } else {
            EXPECT_EQ(dlg.tree.DeleteNode(-c.row - 1), c.answer) << c.what;
        }
        EXPECT_EQ(Labels(), c.labels) << c.what;
        EXPECT_EQ(dlg.tree.GetCurSel(), c.current) << c.what;
    }
    // Three rows are left after the cases, so the new last row gets index 3. Of the negative
    // indexes only -1 means the end; -2 is refused.
    EXPECT_EQ(dlg.tree.StoreNode(-1, tTreeNode{}), 3) << "-1 stores at the end";
    EXPECT_EQ(dlg.tree.StoreNode(-2, tTreeNode{}), -1);
    EXPECT_EQ(dlg.tree.GetNode(0)->data, 0) << "rows keep the last field as stored";
    EXPECT_TRUE(dlg.events.empty()) << "the program's calls notify nothing";
}

// Follows one text row through a changed edit, an unchanged one and a dropped one, then checks
// which editor a macro row gets and which rows open none.
TEST_F(ControlsTest, EditingLeavesTheTextInTheRowAndTellsTheParentOfChangesAndOfEveryKeptEdit)
{
    AddRow("Title", "Survey", 0x105);  // macros: the macro-aware editor
    AddRow("Client", "Acme", 0x005);
    AddRow("Fixed", "42", 0x004);     // not editable

    dlg.tree.UserClickRow(1);
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"command 1015 1"}));
    ASSERT_TRUE(dlg.tree.Edit());
    EXPECT_TRUE(dlg.tree.Editing());
    // The null cast shows only that the editor is not the macro-aware one; the Editing check
    // before it rules out that there is no editor.
    EXPECT_EQ(dynamic_cast<tMacroAwareEdit*>(dlg.tree.GetEditor()), nullptr);
    ASSERT_TRUE(dlg.tree.UserType("Acme Ltd"));
    // While an edit is open, GetModify already answers for the typed text, although the row itself
    // still holds the old value.
    EXPECT_TRUE(dlg.tree.GetModify(1)) << "typed, not yet ended";
    EXPECT_EQ(dlg.tree.GetNode(1)->value, "Acme") << "the row keeps its value until the edit ends";
    EXPECT_TRUE(dlg.tree.ClearEdit(0));
    EXPECT_FALSE(dlg.tree.Editing());
    EXPECT_EQ(dlg.tree.GetNode(1)->value, "Acme Ltd");
    // The row's 0x005 plus TLF_MODIFIED (0x010).
    EXPECT_EQ(dlg.tree.GetNode(1)->flags, 0x015);
    // The order is part of the contract: the value change is reported first, then the end of the
    // edit.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"command 1015 1", "notify 1249 row 1", "notify 1250 row 1"}));

    // The same text again ends the edit without a change; a dropped edit tells nothing.
    dlg.events.clear();
    // Takes the mark off again, so that the check after the next edit can tell whether an
    // unchanged text sets it.
    dlg.tree.SetModify(FALSE, 1);
    dlg.tree.Edit();
    dlg.tree.UserPressEnter();
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"notify 1250 row 1"}));
    EXPECT_FALSE(dlg.tree.GetModify(1));
    dlg.events.clear();
    dlg.tree.Edit();
    dlg.tree.UserType("gone");
    dlg.tree.UserPressEscape();
    EXPECT_EQ(dlg.tree.GetNode(1)->value, "Acme Ltd");
    EXPECT_TRUE(dlg.events.empty());

    // A macro row opens the macro-aware edit; a field code goes in place of the selection.
    dlg.tree.SetCurSel(0);
    ASSERT_TRUE(dlg.tree.Edit());
    auto* macro = dynamic_cast<tMacroAwareEdit*>(dlg.tree.GetEditor());
    ASSERT_NE(macro, nullptr);
    // Puts the caret behind the six letters of "Survey" with nothing selected, so the field code
    // is added and replaces no text.
    macro->SetSel(6, 6);
    macro->InsertMacro("PROJECT");
    dlg.tree.ClearEdit(0);
    EXPECT_EQ(dlg.tree.GetNode(0)->value, "Survey%PROJECT%");

    // A row without the editable bit opens nothing; a click on the current row opens its editor.
    dlg.tree.SetCurSel(2);
    EXPECT_FALSE(dlg.tree.Edit());
    dlg.tree.SetCurSel(1);
    // Row 1 is already current, so this click opens the editor; a click on another row would make
    // that row current.
    dlg.tree.UserClickRow(1);
    EXPECT_TRUE(dlg.tree.Editing());
}

TEST_F(ControlsTest, ChoiceRowsAreFilledByTheParentAndKeepTheirEditorUntilAChoiceIsMade)
{
    // 0x009 is TLF_EDITABLE (1) plus TLF_CHOICE (8). "Yards" is deliberately missing from the
    // dialog's choices, so the editor opens with no entry selected.
    AddRow("Units", "Yards", 0x009);  // a value that is not one of the choices
    dlg.tree.SetCurSel(0);
    ASSERT_TRUE(dlg.tree.Edit());
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"notify 1248 row 0"}));
    CComboBox* combo = dlg.tree.GetComboEditor();
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), -1);
    // A refused ClearEdit changes nothing the parent can see: the editor stays, no event follows
    // the drop-down one, and m_nValidateRow names the row until a later ClearEdit succeeds.
    EXPECT_FALSE(dlg.tree.ClearEdit(0)) << "no choice made";
    EXPECT_TRUE(dlg.tree.Editing());
    EXPECT_EQ(dlg.events.size(), 1u) << "an edit that stays open has not ended";
    EXPECT_EQ(dlg.tree.m_nValidateRow, 0);
    // On a choice row UserType takes only a text that is in the list; a refused text leaves the
    // edit open for another try.
    EXPECT_FALSE(dlg.tree.UserType("Furlongs")) << "not a choice";
    EXPECT_TRUE(dlg.tree.UserType("Feet"));
    EXPECT_TRUE(dlg.tree.ClearEdit(0));
    EXPECT_EQ(dlg.tree.GetNode(0)->value, "Feet");
    EXPECT_EQ(dlg.tree.m_nValidateRow, -1);
    // Reopened, the list shows the row's value as the choice.
    ASSERT_TRUE(dlg.tree.Edit());
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Deleting the row under edit drops the edit.
    EXPECT_TRUE(dlg.tree.DeleteNode(0));
    EXPECT_FALSE(dlg.tree.Editing());
    EXPECT_EQ(dlg.tree.GetCount(), 0);
    // With no edit open ClearEdit answers TRUE, so a caller can use it as "nothing stands in the
    // way" without asking Editing first.
    EXPECT_TRUE(dlg.tree.ClearEdit(0)) << "an empty box ends no edit";
}

TEST_F(ControlsTest, ExpandableRowsAskTheParentToShowOrHideTheirRows)
{
    // The parent shows two rows under an expandable row, or removes them, as the calibration list
    // does with the coordinates of a point.
    struct Expander : ControlsDlg {
        // Changes the rows while the notification is still being handled, which the box allows,
        // and then lets the base class record the event.
        BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
        {
            const auto* nm = reinterpret_cast<const NMTREELIST*>(lParam);
            if (nm->hdr.code == TLN_EXPAND) {
                if (tree.IsExpanded(nm->row)) {
                    // Both calls name the same index: once the first row under the point is gone,
                    // the second has moved up into its place.
                    tree.DeleteNode(nm->row + 1);
                    tree.DeleteNode(nm->row + 1);
                } else {
                    for (const char* label : {"East", "North"}) {
                        tTreeNode node;
                        // A level above the point's 1 is what makes IsExpanded answer true for the
                        // row before it.
                        node.level = 2;
                        node.flags = 0x005;
                        node.label = label;
                        // Each row goes directly under the point and pushes the earlier one down,
                        // so the box then reads Point, North, East, Use.
                        tree.StoreNode(nm->row + 1, node);
                    }
                }
            }
            return ControlsDlg::OnNotify(wParam, lParam, result);
        }
    };
    // A second dialog from the same resource, because the fixture's own dialog does not answer
    // TLN_EXPAND. TearDown knows only the fixture's, so this one is destroyed at the end of the
    // test.
    Expander box;
    ASSERT_TRUE(box.Create(IDD_CONTROLS));
    ASSERT_TRUE(box.tree.Initialize());
    tTreeNode point;
    point.level = 1;
    point.flags = TLF_EXPANDABLE | TLF_TEXT | TLF_EDITABLE;  // 133
    point.label = "Point";
    ASSERT_EQ(point.flags, 133);
    tTreeNode use;
    use.level = 1;
    use.flags = TLF_BLOCKEND | TLF_CHOICE | TLF_EDITABLE;  // 41
    use.label = "Use";
    box.tree.StoreNode(-1, point);
    box.tree.StoreNode(-1, use);
    // The next row, "Use", has the same level 1, so nothing is shown under the point yet.
    EXPECT_FALSE(box.tree.IsExpanded(0));
    EXPECT_FALSE(box.tree.UserToggleRow(1)) << "not an expandable row";
    EXPECT_TRUE(box.events.empty());
    // An open edit of the row ends first (and says so), then the parent shows the rows.
    box.tree.SetCurSel(0);
    ASSERT_TRUE(box.tree.Edit());
    ASSERT_TRUE(box.tree.UserType("P7"));
    ASSERT_TRUE(box.tree.UserToggleRow(0));
    // The edit is over before the parent is asked to change rows, so the row number in the last
    // event is not tied to an open editor.
    EXPECT_EQ(box.events, (std::vector<std::string>{"notify 1249 row 0", "notify 1250 row 0", "notify 1247 row 0"}));
    EXPECT_TRUE(box.tree.IsExpanded(0));
    EXPECT_EQ(box.tree.GetCount(), 4);
    // Two rows inserted above it move "Use" from row 1 to row 3.
    EXPECT_EQ(box.tree.GetNode(3)->label, "Use");
    ASSERT_TRUE(box.tree.UserToggleRow(0));
    EXPECT_FALSE(box.tree.IsExpanded(0));
    EXPECT_EQ(box.tree.GetCount(), 2);
    // A choice row's edit that cannot end keeps the rows as they are.
    box.tree.SetCurSel(1);
    ASSERT_TRUE(box.tree.Edit());
    // Cleared after Edit, because opening a choice row has just sent TLN_DROPDOWN and the check
    // below expects an empty list.
    box.events.clear();
    box.tree.ClearEdit(0);
    ASSERT_TRUE(box.tree.Editing());
    // No choice has been made, so the edit cannot end. The toggle then fails before any TLN_EXPAND
    // is sent, and the parent gets no chance to move the row under edit.
    EXPECT_FALSE(box.tree.UserToggleRow(0));
    EXPECT_TRUE(box.events.empty());
    box.DestroyWindow();
}

TEST_F(ControlsTest, RowLimitsAndRectanglesFromTheFirstVisibleRow)
{
    for (int i = 0; i < 40; ++i) {
        tTreeNode node;
        node.flags = 0x005;
        node.limit = 4;
        node.label = tString("row") + std::to_string(i);
        dlg.tree.StoreNode(i, node);
    }
    dlg.tree.SetCurSel(3);
    dlg.tree.Edit();
    dlg.tree.UserType("123456");
    dlg.tree.ClearEdit(0);
    EXPECT_EQ(dlg.tree.GetNode(3)->value, "1234") << "the row's limit holds in its editor";

    const int visible = dlg.tree.VisibleRows();
    // The checks below need at least two rows in sight, since row 11 is measured with row 10 on
    // top, and a box that cannot show all 40 rows at once.
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 40);
    ASSERT_EQ(dlg.tree.SetTopIndex(10), 0);
    RECT r{};
    EXPECT_EQ(dlg.tree.GetItemRect(9, r), -1) << "above the first visible row";
    EXPECT_EQ(dlg.tree.GetItemRect(10, r), 0);
    EXPECT_EQ(r.top, 0);
    // The walk the option pages make: from the first visible row until the box answers -1.
    int row = dlg.tree.GetTopIndex();
    while (dlg.tree.GetItemRect(row, r) == 0) ++row;
    // Rows 10 to 10 + visible - 1 have a rectangle, so the walk stops at the first row below the
    // client area.
    EXPECT_EQ(row, 10 + visible);
    EXPECT_EQ(dlg.tree.RowFromPoint(POINT{5, -1}), -1);
    CRect second;
    dlg.tree.GetItemRect(11, second);
    // One pixel below the top edge lies inside row 11, so the point leads back to the row whose
    // rectangle it came from.
    EXPECT_EQ(dlg.tree.RowFromPoint(POINT{5, second.top + 1}), 11);

    dlg.tree.DividerRatio(0.4);
    const tTreeListHeaderCtrl* header = dlg.tree.GetHeader();
    CRect client;
    dlg.tree.GetClientRect(&client);
    // The two widths have to add up exactly, whatever the rounding of the label column; only the
    // 0.4 share itself may be off by a pixel.
    EXPECT_EQ(header->ColumnWidth(0) + header->ColumnWidth(1), client.Width());
    EXPECT_NEAR(header->ColumnWidth(0), client.Width() * 0.4, 1.0);
}

TEST_F(ControlsTest, CheckListShowsTheImageOfItsItemDataAndLeavesTogglingToTheParent)
{
    CImageList images;
    ASSERT_TRUE(images.Create(15, 15, ILC_MASK, 2, 2));
    CBitmap strip;
    // 30 by 15 pixels cut into images 15 wide gives images 0 and 1.
    ASSERT_TRUE(strip.CreateBitmap(30, 15, 1, 32, nullptr));
    ASSERT_EQ(images.Add(&strip, RGB(0, 0, 255)), 0);
    EXPECT_EQ(dlg.checks.SetImageList(&images, 0), nullptr);
    for (const char* t : {"Shown", "Hidden", "Odd"}) dlg.checks.AddString(t);
    // The item data is the index of the image to show. The third item asks for image 2, which the
    // list does not have, so ImageOf answers -1 for it, as it does for an item out of range.
    dlg.checks.SetItemData(0, 1);
    dlg.checks.SetItemData(1, 0);
    dlg.checks.SetItemData(2, 2);
    EXPECT_EQ(dlg.checks.ImageOf(0), 1);
    EXPECT_EQ(dlg.checks.ImageOf(1), 0);
    EXPECT_EQ(dlg.checks.ImageOf(2), -1) << "no third image";
    EXPECT_EQ(dlg.checks.ImageOf(3), -1);
    EXPECT_FALSE(dlg.checks.InvalidateItem(3));

    dlg.checks.UserClickItem(1);
    EXPECT_EQ(dlg.checks.GetCurSel(), 1);
    // A click sends two commands: the selection change (1), then code 101, on which the parent is
    // expected to change the item data.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"command 1026 1", "command 1026 101"}));
    EXPECT_EQ(dlg.checks.GetItemData(1), 0u) << "the box itself changes no state";
    dlg.events.clear();
    // Space acts on the item already selected, so only code 101 follows. The disabled box then
    // adds nothing for either the click or the key.
    dlg.checks.UserPressSpace();
    dlg.checks.EnableWindow(FALSE);
    dlg.checks.UserClickItem(0);
    dlg.checks.UserPressSpace();
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"command 1026 101"}));
}

TEST_F(ControlsTest, QualitySelectorTakesThePickedQualityAndTellsTheParent)
{
    PickingFrontEnd front;
    // front is declared before the scope that refers to it, so it is destroyed after it.
    CFrontEndScope scope(front);
    EXPECT_EQ(dlg.quality.GetQuality(), 0);
    EXPECT_TRUE(dlg.quality.SetQuality(1));
    // A refused quality answers false and leaves the earlier choice in place.
    EXPECT_FALSE(dlg.quality.SetQuality(7));
    EXPECT_EQ(dlg.quality.GetQuality(), 1);
    EXPECT_TRUE(dlg.events.empty()) << "the program's choice is not a click";

    front.pick = "Control";
    dlg.quality.SendMessage(BM_CLICK);
    EXPECT_EQ(dlg.quality.GetQuality(), 2);
    EXPECT_EQ(dlg.quality.SelectionText(), "Control");
    // Code 0 is BN_CLICKED: the parent hears of a pick as an ordinary button click.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"command 7607 0"}));

    front.pick.clear();  // the pop-up closed without a pick
    dlg.quality.DoButtonClick();
    EXPECT_EQ(dlg.quality.GetQuality(), 2);
    EXPECT_EQ(dlg.events.size(), 1u);

    dlg.quality.EnableWindow(FALSE);
    front.pick = "Check";
    dlg.quality.DoButtonClick();
    EXPECT_EQ(dlg.quality.GetQuality(), 2);
    // The menu opened for the pick and for the one closed without a choice; the disabled button
    // did not open it.
    EXPECT_EQ(front.shown, 2);
}

TEST(EllipseControls, SliderTrackIsLogarithmicAndTickSizesStepOneTwoFive)
{
    struct ScaleCase {
        double scale;
        int pos;
    };
    // The expected positions are ten times the decimal logarithm, rounded and held within 0 to 50:
    // 3 gives 4.77 and so 5, while 1e9 would give 90 and stops at 50. Scales below 1, NaN and
    // infinity all go to 0, so infinity does not count as a very large scale.
    for (const ScaleCase& c : {ScaleCase{1, 0}, {10, 10}, {3, 5}, {100000, 50}, {1e9, 50}, {0.5, 0}, {0, 0}, {-4, 0},
                               {std::nan(""), 0}, {INFINITY, 0}})
        EXPECT_EQ(tEllipseSliderCtrl::PosFromScale(c.scale), c.pos) << c.scale;
    // The way back is 10 to the power of pos / 10: position 20 gives 100, and a negative position
    // is held at 0, which gives 1.
    EXPECT_DOUBLE_EQ(tEllipseSliderCtrl::ScaleFromPos(20), 100.0);
    EXPECT_DOUBLE_EQ(tEllipseSliderCtrl::ScaleFromPos(-3), 1.0);

    struct StepCase {
        double size;
        int direction;
        double next;
    };
    // Sizes move along 1, 2, 5, 10, 20 and their decimal fractions. A size between two steps goes
    // to the neighbour in the given direction, so 3 becomes 5 or 2, and 0 stays 0. The comparison
    // allows a tiny difference because values such as 0.1 have no exact binary form.
    for (const StepCase& c : {StepCase{1, 1, 2}, {2, 1, 5}, {5, 1, 10}, {10, 1, 20}, {0.05, 1, 0.1}, {1, -1, 0.5},
                              {0.2, -1, 0.1}, {3, 1, 5}, {3, -1, 2}, {0, 1, 0}})
        EXPECT_NEAR(tEllipseSpinBtnCtrl::StepTickSize(c.size, c.direction), c.next, 1e-12) << c.size << " " << c.direction;
}

TEST_F(ControlsTest, EllipseControlsSetThePlansScaleAndTickAndTheGreedyEditEndsItsEntry)
{
    // The artist's settings are shared by the whole program, so they are kept here in the order
    // SetPopulationCharacteristics takes them and handed back in that order at the end.
    const double kept[] = {tErrorEllipseArtist::Scale(), tErrorEllipseArtist::GetTickSize(),
                           tErrorEllipseArtist::EllipseReference(), tErrorEllipseArtist::HeightReference(),
                           tErrorEllipseArtist::ElevationReference()};
    tErrorEllipseArtist::SetPopulationCharacteristics(10, 1, 0, 0, 0);
    tEllipseSliderCtrl slider;
    CGreedyEdit edit;
    tEllipseSpinBtnCtrl spin;
    const CRect r(0, 0, 40, 12);
    ASSERT_TRUE(slider.Create("SLIDER", "", WS_CHILD | WS_VISIBLE, r, &dlg, 901));
    ASSERT_TRUE(edit.Create("EDIT", "", WS_CHILD | WS_VISIBLE, r, &dlg, 902));
    ASSERT_TRUE(spin.Create("SPIN", "", WS_CHILD | WS_VISIBLE, r, &dlg, 903));
    spin.SetBuddy(&edit);
    slider.Initialize();
    // Initialize takes the thumb from the artist's scale: 10 lies at position 10.
    EXPECT_EQ(slider.GetPos(), 10);

    // The argument is a scale, not a position: 1000 puts the thumb at 30. The -1 below is refused
    // with 0 and the thumb stays where it was.
    EXPECT_EQ(slider.SetSliderPos(1000), 1);
    EXPECT_EQ(slider.GetPos(), 30);
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::Scale(), 10) << "moving the thumb by program changes no scale";
    EXPECT_EQ(slider.SetSliderPos(-1), 0);
    EXPECT_EQ(slider.GetPos(), 30);
    // The user's move counts once the end of the scroll is reflected: position 20 then sets the
    // scale to 100.
    slider.UserSetPos(20);
    slider.Reflect(SB_ENDSCROLL);
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::Scale(), 100);

    // Notification 2273: header, a 32-bit field, the size as a 64-bit real.
    unsigned char block[sizeof(NMHDR) + 4 + 8] = {};
    const double size = 2.5;
    std::memcpy(block + sizeof(NMHDR) + 4, &size, sizeof size);
    EXPECT_EQ(spin.TickChanged(reinterpret_cast<NMHDR*>(block)), 1);
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::GetTickSize(), 2.5);
    EXPECT_EQ(edit.GetWindowTextString(), tConvert::Length(2.5));
    // Zero and NaN are no usable tick sizes; both are refused with 0.
    EXPECT_EQ(spin.UpdateTickSize(0), 0);
    EXPECT_EQ(spin.UpdateTickSize(std::nan("")), 0);
    // The 1 steps upwards: 2.5 lies between 2 and 5, so the tick becomes 5. The ellipse scale set
    // by the slider is not touched.
    spin.Reflect(SB_THUMBPOSITION, 1);
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::GetTickSize(), 5);
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::Scale(), 100);

    // Escape puts back the text the edit had when it got the focus; the parent hears the leave.
    edit.SetFocus();
    edit.UserType("7");
    // Cleared here so that the leave looked for below can only come from the Escape key.
    dlg.events.clear();
    edit.UserPressEscape();
    EXPECT_EQ(edit.GetWindowTextString(), tConvert::Length(5));
    EXPECT_NE(CWnd::GetFocus(), &edit);
    // 512 is EN_KILLFOCUS (0x200), the message by which the parent learns that the entry is over.
    EXPECT_NE(std::find(dlg.events.begin(), dlg.events.end(), "command 902 512"), dlg.events.end());
    edit.SetFocus();
    edit.UserType("8");
    edit.UserPressEnter();
    // Enter gives up the focus as Escape does, but keeps the typed text.
    EXPECT_EQ(edit.GetWindowTextString(), "8");
    EXPECT_NE(CWnd::GetFocus(), &edit);
    tErrorEllipseArtist::SetPopulationCharacteristics(kept[0], kept[1], kept[2], kept[3], kept[4]);
}

// Two spaces go on each side where the text meets the line: behind it when left-aligned, in front
// when right-aligned, on both sides when centred.
TEST(Separator, TextIsPaddedAwayFromTheLineByAlignment)
{
    struct Case {
        DWORD style;
        const char* painted;
        UINT align;
    };
    const Case cases[] = {
        {SS_LEFT, "Options  ", DT_LEFT},
        {SS_CENTER, "  Options  ", DT_CENTER},
        {SS_RIGHT, "  Options", DT_RIGHT},
    };
    for (const Case& c : cases) {
        UINT format = 0;
        EXPECT_EQ(CSeparator::PaintedText("Options", c.style, format), c.painted);
        // DT_LEFT is 0 and cannot be tested as a bit, so left alignment shows as neither of the
        // other two being set.
        EXPECT_EQ(format & (DT_CENTER | DT_RIGHT), c.align);
        EXPECT_EQ(format & DT_NOPREFIX, 0u);
    }
    UINT format = 0;
    CSeparator::PaintedText("A&B", SS_CENTER | SS_SEPARATOR_NOPREFIX, format);
    // Without this style the ampersand of "A&B" would mark an access key instead of being painted.
    EXPECT_NE(format & DT_NOPREFIX, 0u);
}

} // namespace
