// The check-list combo box: searches, state clicks, item drawing and tooltips; the framework's
// check combo box over it in a dialog.
#include "components/desktopfw/app/CCheckListComboBox.h"
#include "components/desktopfw/app/tCheckComboBox.h"
#include "components/desktopfw/app/tDialog.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A check-list box with a plain two-state rule: images 0 and 1 flip.
class CheckListFake : public CCheckListComboBox {
public:
    // The texts are picked for the searches: "Alpha" is also a prefix of "alphabet" when case is
    // ignored. Selecting "beta" finds "Beta", so item 2 is current after each fill.
    void FillList() override
    {
        for (const char* t : {"Alpha", "alphabet", "Beta", "Gamma"}) InsertItem(-1, t, 0, 0);
        SelectString(-1, "beta");
        ++fills;
    }
    // Flips between images 0 and 1 and answers -1 for any other image.
    int NextImage(int image, int item, int column) override
    {
        // Packs item and column into one number: item 3, column 1 gives 31, and the selection
        // field, which passes item -1, gives -10 for column 0.
        asked.push_back(item * 10 + column);
        return image == 0 ? 1 : image == 1 ? 0 : -1;
    }
    int fills = 0;
    std::vector<int> asked;
};

TEST(CheckListComboTest, SearchesAndStateClicks)
{
    CheckListFake box;
    box.Create(2, 16, 21, 0, 250);
    // Two image columns of 16 each.
    EXPECT_EQ(box.StripWidth(), 32);
    EXPECT_EQ(box.ListHeight(), 19 * 11 + 2);
    box.DropDown(250);
    // Once filled, the list is as high as its four items of 21, which is 84; before that it was
    // 211.
    EXPECT_EQ(box.ListHeight(), 4 * 21);
    struct Case {
        int start;
        const char* text;
        bool exact;
        int found;
    };
    // A search begins after the start item and wraps round: from 0 "alpha" finds item 1, from 1 it
    // passes 2 and 3 and comes back to 0. FindString ignores case and accepts a prefix, while
    // FindStringExact wants the whole text in the same case. An empty text matches the first item.
    const Case cases[] = {
        {-1, "alpha", false, 0}, {0, "alpha", false, 1}, {1, "alpha", false, 0},  // wraps
        {-1, "ALPHABET", false, 1}, {-1, "Delta", false, -1}, {-1, "Alph", true, -1},
        {-1, "alpha", true, -1},    {-1, "Alpha", true, 0},   {-1, "", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.exact ? box.FindStringExact(c.start, c.text) : box.FindString(c.start, c.text), c.found)
            << c.text << " from " << c.start;
    EXPECT_EQ(box.CurrentSelection(), 2);
    EXPECT_EQ(box.SelectString(-1, "Delta"), CComboBoxEx2::kError);
    EXPECT_EQ(box.GetCurSel(), 2);  // left alone
    EXPECT_EQ(box.CurrentSelection(), 2);

    // A click on an image in the open list changes the caret item and keeps the list open.
    box.ListClick(20, 30, 3);
    // The click at x 20 falls in the second image column, 16 to 31, so NextImage is asked about
    // item 3, column 1. The image flips, but the current selection stays at 2.
    EXPECT_TRUE(box.Dropped());
    EXPECT_EQ(box.GetItem(3)->image, 1);
    EXPECT_EQ(box.GetCurSel(), 2);
    EXPECT_EQ(box.asked.back(), 31);
    box.CloseUp();
    // On the selection field: column 0 changes the current selection; beside the images it opens.
    box.EditClick(6, 5);
    EXPECT_FALSE(box.Dropped());
    EXPECT_EQ(box.GetItem(2)->image, 1);
    EXPECT_EQ(box.asked.back(), -10);
    box.EditClick(100, 5);
    EXPECT_TRUE(box.Dropped());
    // One fill came from DropDown and one from the click that opened the list again, so each
    // opening refills it.
    EXPECT_EQ(box.fills, 2);
    box.EditClick(100, 5);
    EXPECT_FALSE(box.Dropped());
    // With no current selection a click on the selection field's images does nothing.
    const size_t asked = box.asked.size();
    box.SetCurSel(-1);
    box.EditClick(6, 5);
    // An unchanged size shows that NextImage was not even asked.
    EXPECT_EQ(box.asked.size(), asked);
}

// The cast is valid only for a device context made from a RecordingDriver, as the ones in these
// tests are.
std::vector<std::string> RecordedCalls(CDC& dc)
{
    return static_cast<gdi::RecordingDriver*>(dc.Driver())->Calls();
}

// Compares only the beginning of each call, so a test can name the position and leave out what
// follows, such as the colour.
bool HasCall(const std::vector<std::string>& calls, const std::string& start)
{
    return std::any_of(calls.begin(), calls.end(), [&start](const std::string& c) { return c.rfind(start, 0) == 0; });
}

TEST(CheckListComboTest, ItemsAndSelectionFieldDrawTheirImagesAndNothingWhileDisabled)
{
    CheckListFake box;
    box.Create(2, 16, 21, 0, 250);
    CImageList images;
    ASSERT_TRUE(images.Create(2, 2, ILC_MASK, 2, 2));
    CBitmap strip;
    ASSERT_TRUE(strip.CreateBitmap(4, 2, 1, 32, nullptr));
    // The strip is 4 by 2 pixels and so holds two images of 2 by 2; Add answers the index of the
    // first.
    ASSERT_EQ(images.Add(&strip, RGB(0, 0, 255)), 0);
    box.SetImageList(&images);
    box.DropDown(250);
    box.SetItemImages(1, 1, 7);  // no image 7: a selected item 1 draws no image

    struct Case {
        int index;
        bool selected, enabled;
        bool drawn, image;
    };
    // In order: two plain items, item 1 selected with its missing image 7, a disabled box, and
    // index 9, which is past the four items. The last two must return false and record no call at
    // all.
    const Case cases[] = {{0, false, true, true, true}, {1, false, true, true, true}, {1, true, true, true, false},
                          {0, true, false, false, false}, {9, false, true, false, false}};
    for (const Case& c : cases) {
        // A new recorder for each case, so calls of an earlier case cannot satisfy a later one.
        CDC dc;
        ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));
        box.Enable(c.enabled);
        // The row starts at y 21 and drawing starts 2 below it, hence 23 in the expected calls.
        // The text begins at x 36, 34 to the right of the image.
        const RECT row{0, 21, 200, 42};
        EXPECT_EQ(box.DrawItem(&dc, c.index, row, c.selected) != FALSE, c.drawn) << c.index;
        const auto calls = RecordedCalls(dc);
        EXPECT_EQ(HasCall(calls, "SetPixel (2,23)"), c.image) << c.index << (c.selected ? " selected" : "");
        if (c.drawn) {
            const std::string text = box.GetItem(c.index)->text.GetString();
            EXPECT_TRUE(HasCall(calls, "Text (36,23) \"" + text + "\"")) << text;
        } else {
            EXPECT_TRUE(calls.empty()) << c.index;
        }
    }
    box.Enable(true);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));
    EXPECT_EQ(box.DrawSelectionField(&dc), tString("Beta"));
    // The selection field draws its image at x 5 and its text at x 39, the same distance of 34 as
    // in a list row.
    EXPECT_TRUE(HasCall(RecordedCalls(dc), "SetPixel (5,5)"));
    EXPECT_TRUE(HasCall(RecordedCalls(dc), "Text (39,5) \"Beta\""));
    box.SetCurSel(-1);
    EXPECT_EQ(box.DrawSelectionField(&dc), tString());
}

TEST(CheckListComboTest, ToolTipsNameEachImageColumnAndTheRest)
{
    CheckListFake box;
    box.Create(2, 16, 21, 0, 250);
    EXPECT_EQ(box.ToolTipAt(3, 3), 0u) << "no tools before they are added";
    box.SetToolTips(1473, 167);
    const struct {
        int x, y;
        // Column 0 covers x 0 to 15 and has text 1473, column 1 covers 16 to 31 and has the next
        // number, 1474; everything to the right gets 167. Points at a negative x or y, or at y 17,
        // have no tool and give 0.
        UINT text;
    } cases[] = {{0, 0, 1473}, {15, 16, 1473}, {16, 0, 1474}, {31, 8, 1474}, {32, 8, 167}, {500, 8, 167},
                 {-1, 8, 0},   {8, 17, 0},     {8, -1, 0}};
    for (const auto& c : cases) EXPECT_EQ(box.ToolTipAt(c.x, c.y), c.text) << c.x << "," << c.y;
}

// The check combo box as the bulk edit page uses it: the derived box keeps its own items (no
// repeated texts) and asks which are ticked.
class FlagsComboFake : public tCheckComboBox {
public:
    // In a constructor the virtual call reaches this class's own ResetItems, not that of a class
    // derived from it.
    FlagsComboFake() { ResetItems(); }
    void ResetItems() override
    {
        // The three lists run in parallel, one index being one item, so they are emptied together;
        // UpdateString then brings the shown text into line.
        ItemStates.RemoveAll();
        ItemTexts.RemoveAll();
        ItemData.RemoveAll();
        UpdateString();
    }
    void AddItem(const char* text)
    {
        for (int i = 0; i < ItemTexts.Count(); ++i)
            if (ItemTexts[i] == tString(text)) return;
        // A new item starts unticked and is added to all three lists to keep their indexes
        // matched.
        ItemStates.Add(0);
        ItemTexts.Add(tString(text));
        ItemData.Add(0);
    }
    int IsItemChecked(const char* text) const
    {
        for (int i = 0; i < ItemTexts.Count(); ++i)
            if (ItemTexts[i] == tString(text)) return ItemStates[i];
        // An unknown text counts as not ticked.
        return 0;
    }
};

// These numbers have to match the dialog described in Controls.ui, or Create finds nothing.
enum : UINT { IDD_CHECKCOMBO = 520, IDC_CHECKCOMBO = 1515 };

class CheckComboDlg : public tDialog {
public:
    CheckComboDlg() : tDialog(IDD_CHECKCOMBO) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Notes the notification codes of the combo box only, then lets the base class handle the
        // command as usual.
        if (LOWORD(wParam) == IDC_CHECKCOMBO) codes.push_back(HIWORD(wParam));
        return tDialog::OnCommand(wParam, lParam);
    }
    FlagsComboFake flags;
    std::vector<int> codes;
};

class CheckComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from empty resources, so that nothing an earlier test loaded takes part.
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_TEST_DATA) + "/Controls.ui");
        std::ostringstream all;
        all << in.rdbuf();
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // dialog that exists.
        ASSERT_NE(CUiResources::AddText(all.str(), "Controls.ui", &error), nullptr) << error;
        ASSERT_TRUE(dlg.Create(IDD_CHECKCOMBO));
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        MSG msg{};
        // Empties the message queue so that nothing posted for this dialog reaches the next test.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
    }
    CheckComboDlg dlg;
};

TEST_F(CheckComboTest, TicksFollowClicksAndTheClosedBoxShowsTheTickedTexts)
{
    EXPECT_FALSE(dlg.flags.Create(&dlg, 4711)) << "no such control";
    ASSERT_TRUE(dlg.flags.Create(&dlg, IDC_CHECKCOMBO));
    EXPECT_EQ(dlg.GetDlgItem(IDC_CHECKCOMBO), &dlg.flags);
    for (const char* t : {"Misclosure", "Poor geometry", "Misclosure", "Height missing"}) dlg.flags.AddItem(t);

    dlg.flags.UserDropDown();
    ASSERT_EQ(dlg.flags.GetCount(), 3) << "a repeated text is one item";
    EXPECT_EQ(dlg.flags.GetItem(0)->image, tCheckComboBox::kUnticked);
    dlg.flags.UserToggle(2);
    dlg.flags.UserToggle(0);
    EXPECT_TRUE(dlg.flags.Dropped()) << "ticking keeps the list open";
    EXPECT_EQ(dlg.flags.GetItem(2)->image, tCheckComboBox::kTicked);
    EXPECT_EQ(dlg.flags.GetDisplayText(), tString("Misclosure, Height missing")) << "list order";
    dlg.flags.UserToggle(2);
    dlg.flags.UserToggle(7);  // outside: nothing
    dlg.flags.UserCloseUp();
    EXPECT_EQ(dlg.flags.GetDisplayText(), tString("Misclosure"));
    // The closed box carries the ticked texts as its window text too, not only as its display
    // text.
    EXPECT_EQ(dlg.flags.GetWindowTextString(), CString("Misclosure"));
    EXPECT_EQ(dlg.flags.IsItemChecked("Misclosure"), 1);
    EXPECT_EQ(dlg.flags.IsItemChecked("Height missing"), 0);
    EXPECT_EQ(dlg.flags.IsItemChecked("Unknown"), 0);
    // Three toggles hit an item and give one change each; the toggle at 7 gives none, and closing
    // adds the last code.
    EXPECT_EQ(dlg.codes, (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, tCheckComboBox::kCloseUpCode}));

    // Dropping down again shows the ticks kept in the lists; the selection field's box ticks the
    // current item through message 0x5400.
    dlg.flags.UserDropDown();
    EXPECT_EQ(dlg.flags.GetItem(0)->image, tCheckComboBox::kTicked);
    // The -1 stands for the selection field instead of a list item. The message answers 1, and the
    // tick of the current item, "Misclosure", is taken off again.
    EXPECT_EQ(dlg.flags.SendMessage(0x5400, 0, static_cast<LPARAM>(-1)), 1);
    EXPECT_EQ(dlg.flags.IsItemChecked("Misclosure"), 0);
    dlg.flags.UserCloseUp();
    EXPECT_EQ(dlg.flags.GetDisplayText(), tString());

    // Emptied by the derived box: nothing shown, a click on the field's box does nothing.
    dlg.flags.ResetItems();
    // Opening the emptied box is allowed; the list simply has no items, and no current one for the
    // click to tick.
    dlg.flags.UserDropDown();
    EXPECT_EQ(dlg.flags.GetCount(), 0);
    dlg.flags.EditClick(6, 5);
    EXPECT_EQ(dlg.flags.GetDisplayText(), tString());
}

// Covers both orders: disabled before opening, when the list must stay shut, and disabled while
// the list is open, when a tick must have no effect.
TEST_F(CheckComboTest, DisabledBoxNeitherOpensNorTicksNorDraws)
{
    ASSERT_TRUE(dlg.flags.Create(&dlg, IDC_CHECKCOMBO));
    dlg.flags.AddItem("Misclosure");
    dlg.flags.EnableWindow(FALSE);
    dlg.flags.UserDropDown();
    EXPECT_FALSE(dlg.flags.Dropped());
    dlg.flags.EnableWindow(TRUE);
    dlg.flags.UserDropDown();
    dlg.flags.EnableWindow(FALSE);
    dlg.flags.UserToggle(0);
    EXPECT_EQ(dlg.flags.IsItemChecked("Misclosure"), 0);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>()));
    EXPECT_FALSE(dlg.flags.DrawItem(&dc, 0, RECT{0, 0, 100, 21}, false));
    // The same call on the same item now draws, so the refusal above came from the disabled state
    // alone.
    dlg.flags.EnableWindow(TRUE);
    EXPECT_TRUE(dlg.flags.DrawItem(&dc, 0, RECT{0, 0, 100, 21}, false));
    // Neither the permitted opening nor the refused tick sends the dialog a command.
    EXPECT_TRUE(dlg.codes.empty());
}

} // namespace
