// The list base on a three-column, five-row list: Tab and Shift+Tab through the cells and round
// the ends, the arrow keys, and the edit steps the derived class hears (a cell left as it was is
// no change; a rejected text goes back with a beep).
#include "platform/mfc/Prompter.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/views/CInPlaceEdit.h"
#include "timeline/views/CListView3.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace list_view3_test {

class RecordingList : public CListView3 {
public:
    LRESULT OnFillCombo(WPARAM, LPARAM cell)
    {
        heard.push_back("fill " + std::to_string(HIWORD(cell)));
        if (auto* combo = dynamic_cast<CComboBox*>(GetCellEditor()))
            for (const char* entry : {"beta", "alpha", "gamma"}) combo->AddString(entry);
        return fillAnswer;
    }
    LRESULT OnBeginEdit(WPARAM, LPARAM cell)
    {
        heard.push_back("begin " + std::to_string(HIWORD(cell)));
        return beginAnswer;
    }
    LRESULT OnCellChanged(WPARAM, LPARAM cell)
    {
        heard.push_back("changed " + std::to_string(LOWORD(cell)) + "," + std::to_string(HIWORD(cell)) + " " +
                        std::string(GetItemText(LOWORD(cell), HIWORD(cell))));
        return changedAnswer;
    }
    std::vector<std::string> heard;
    LRESULT fillAnswer = 1, beginAnswer = 1, changedAnswer = 1;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingList, CListView3)
    ON_MESSAGE(LV3M_FILLCOMBO, OnFillCombo)
    ON_MESSAGE(LV3M_BEGINEDIT, OnBeginEdit)
    ON_MESSAGE(LV3M_CELLCHANGED, OnCellChanged)
END_MESSAGE_MAP()

class ListBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.Create(nullptr, "parent", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 7));
        for (int c = 0; c < 3; ++c) list.InsertColumn(c, ("C" + std::to_string(c)).c_str(), LVCFMT_LEFT, 80);
        for (int r = 0; r < 5; ++r) {
            list.InsertItem(r, ("r" + std::to_string(r)).c_str());
            list.SetItemText(r, 1, "one");
            list.SetItemText(r, 2, "beta");
        }
        list.SetColumnEditKind(1, CListView3::CellEditText);
        list.SetColumnEditKind(2, CListView3::CellEditDropList);
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override { win::setBeepHook(previousBeep); }
    // The selected rows and the focused column, as "rows/column".
    std::string Where()
    {
        std::string rows;
        for (int r = 0; r < list.GetItemCount(); ++r)
            if (list.GetItemState(r, LVIS_SELECTED)) rows += std::to_string(r);
        return rows + "/" + std::to_string(list.GetFocusColumn());
    }

    CWnd parent;
    RecordingList list;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(ListBase, TabAndTheArrowsWalkTheCellsAndWrapRoundTheEnds)
{
    struct Step {
        UINT key;
        bool shift;
        const char* after;
    } steps[] = {
        {VK_TAB, true, "4/2"},    // from nothing: the last column of the last row
        {VK_TAB, false, "0/-1"},  // beyond the last column: row mode on the next row, round the end
        {VK_TAB, false, "0/0"},   {VK_TAB, false, "0/1"}, {VK_TAB, false, "0/2"}, {VK_TAB, false, "1/-1"},
        {VK_TAB, true, "0/2"},    // back from row mode: the last column of the row before
        {VK_TAB, true, "0/1"},    {VK_RIGHT, false, "0/2"}, {VK_RIGHT, false, "0/-1"}, {VK_LEFT, false, "0/2"},
        {VK_UP, false, "0/2"},    {VK_DOWN, false, "1/2"},
    };
    EXPECT_EQ(Where(), "/-2");
    for (const Step& s : steps) {
        list.OnListKey(s.key, s.shift);
        EXPECT_EQ(Where(), s.after) << s.key << (s.shift ? " with Shift" : "");
    }
    // Several selected rows: Tab goes on after the last; within the row only the last stays.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.OnListKey(VK_TAB, false);
    EXPECT_EQ(Where(), "4/-1");
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.OnListKey(VK_TAB, false);
    EXPECT_EQ(Where(), "4/0");
}

TEST_F(ListBase, TheEditStepsReachTheDerivedClassAndARejectedTextGoesBack)
{
    list.SelectRow(2, 1);
    ASSERT_TRUE(list.BeginCellEdit(2, 1));
    ASSERT_NE(list.GetCellEditor(), nullptr);
    EXPECT_EQ(list.GetCellEditor()->GetDlgCtrlID(), static_cast<int>(CListView3::kEditorId));
    // Left as it was: no change is told.
    list.EndCellEdit(true);
    EXPECT_EQ(list.heard, (std::vector<std::string>{"begin 1"}));
    EXPECT_EQ(list.GetCellEditor(), nullptr);

    list.heard.clear();
    list.BeginCellEdit(2, 1);
    list.GetCellEditor()->SetWindowText("two");
    list.OnListKey(VK_TAB, false);   // commits
    EXPECT_EQ(list.heard, (std::vector<std::string>{"begin 1", "changed 2,1 two"}));
    EXPECT_EQ(std::string(list.GetItemText(2, 1)), "two");

    // Rejected: the old text is back, with a beep.
    list.heard.clear();
    list.changedAnswer = -1;
    list.BeginCellEdit(2, 1);
    list.GetCellEditor()->SetWindowText("three");
    list.EndCellEdit(true);
    EXPECT_EQ(std::string(list.GetItemText(2, 1)), "two");
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONEXCLAMATION}));

    // A drop-down list selects the entry the cell shows; a refusal beeps and opens nothing.
    list.changedAnswer = 1;
    ASSERT_TRUE(list.BeginCellEdit(2, 2));
    auto* combo = dynamic_cast<CComboBox*>(list.GetCellEditor());
    ASSERT_NE(combo, nullptr);
    CString text;
    combo->GetLBText(combo->GetCurSel(), text);
    EXPECT_EQ(std::string(text), "beta");
    combo->SetCurSel(combo->FindStringExact(-1, "gamma"));
    list.EndCellEdit(true);
    EXPECT_EQ(std::string(list.GetItemText(2, 2)), "gamma");
    list.fillAnswer = -1;
    beeps.clear();
    EXPECT_FALSE(list.BeginCellEdit(2, 2));
    EXPECT_EQ(list.GetCellEditor(), nullptr);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONEXCLAMATION}));
    // A column that cannot be edited beeps.
    beeps.clear();
    EXPECT_FALSE(list.BeginCellEdit(2, 0));
    EXPECT_EQ(beeps.size(), 1u);
}

} // namespace list_view3_test
