// The list base on a three-column, five-row list: Tab and Shift+Tab through the cells and round
// the ends, the arrow keys, and the edit steps the derived class hears (a cell left as it was is
// no change; a rejected text goes back with a beep).
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/mfc/ImageList.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Memory.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/views/CInPlaceEdit.h"
#include "timeline/views/CListView3.h"

#include <gtest/gtest.h>

#include <memory>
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
    LRESULT OnCellChanged(WPARAM editor, LPARAM cell)
    {
        heard.push_back(std::string(editor ? "" : "pasted ") + "changed " + std::to_string(LOWORD(cell)) + "," + std::to_string(HIWORD(cell)) + " " +
                        std::string(GetItemText(LOWORD(cell), HIWORD(cell))));
        return changedAnswer;
    }
    std::vector<std::string> heard;
    LRESULT fillAnswer = 1, beginAnswer = 1, changedAnswer = 1;
    // The rows' small icons, as a derived list gives them.
    void UseImages(CImageList* images) { m_pSmallImages = images; }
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

// Rows 17 pixels under a 20-pixel header, three columns of 80.
TEST_F(ListBase, CellsAndTheColumnUnderAPointFollowTheColumnWidths)
{
    struct Case {
        int row, column;
        RECT rect;
    } cells[] = {
        {-1, 0, {0, 0, 0, 0}},         {0, -1, {0, 20, 240, 37}},   {0, 0, {0, 20, 80, 37}},
        {2, 1, {80, 54, 160, 71}},     {4, 2, {160, 88, 240, 105}},
    };
    for (const Case& c : cells) {
        RECT r{};
        list.GetCellRect(c.row, c.column, r);
        EXPECT_TRUE(r.left == c.rect.left && r.top == c.rect.top && r.right == c.rect.right && r.bottom == c.rect.bottom)
            << c.row << "," << c.column << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
    struct Hit {
        int x, y, column;
    } hits[] = {
        {10, 10, -2},    // the header
        {10, 200, -2},   // below the last row
        {300, 30, -2},   // right of the last column
        {1, 30, 0},      {80, 30, 0},   // a column's right edge is still its own
        {81, 30, 1},     {239, 104, 2},
    };
    for (const Hit& h : hits) EXPECT_EQ(list.HitTestColumn(h.x, h.y), h.column) << h.x << "," << h.y;
    list.SetColumnWidth(0, 50);
    EXPECT_EQ(list.HitTestColumn(60, 30), 1);
}

TEST_F(ListBase, ClicksMoveTheFocusedCellAndASecondClickOnItOpensItsEditor)
{
    auto click = [this](int x, int y, UINT flags = 0) {
        list.SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(x, y));
    };
    click(100, 30);   // row 0, column 1: focus only
    EXPECT_EQ(Where(), "0/1");
    EXPECT_EQ(list.GetCellEditor(), nullptr);
    click(100, 30);   // the focused cell of a selected row: its editor
    ASSERT_NE(list.GetCellEditor(), nullptr);
    EXPECT_EQ(list.GetEditRow(), 0);
    list.GetCellEditor()->SetWindowText("edited");
    click(200, 50);   // another cell commits the edit and moves the focus
    EXPECT_EQ(list.GetCellEditor(), nullptr);
    EXPECT_EQ(std::string(list.GetItemText(0, 1)), "edited");
    EXPECT_EQ(Where(), "1/2");
    click(100, 70, MK_CONTROL);   // with Ctrl: row mode, the row's selection toggled
    EXPECT_EQ(Where(), "12/-1");
    click(100, 200);   // no row: nothing focused
    EXPECT_EQ(list.GetFocusColumn(), -2);
    // A double click edits at once; with Shift it only puts the row in row mode.
    list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 90));
    ASSERT_NE(list.GetCellEditor(), nullptr);
    EXPECT_EQ(list.GetEditRow(), 4);
    list.EndCellEdit(false);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_SHIFT, MAKELPARAM(100, 90));
    EXPECT_EQ(list.GetCellEditor(), nullptr);
    EXPECT_EQ(list.GetFocusColumn(), -1);
    EXPECT_TRUE(beeps.empty());
}

TEST_F(ListBase, TheEditorFollowsItsRowWhenRowsComeAndGo)
{
    list.SelectRow(3, 1);
    ASSERT_TRUE(list.BeginCellEdit(3, 1));
    list.DeleteItem(0);
    EXPECT_EQ(list.GetEditRow(), 2);
    list.InsertItem(1, "new");
    EXPECT_EQ(list.GetEditRow(), 3);
    list.GetCellEditor()->SetWindowText("kept");
    list.EndCellEdit(true);
    EXPECT_EQ(std::string(list.GetItemText(3, 1)), "kept");
    EXPECT_EQ(std::string(list.GetItemText(3, 0)), "r3");
    // Deleting the row under edit cancels it; a header click commits.
    list.BeginCellEdit(3, 1);
    list.DeleteItem(3);
    EXPECT_EQ(list.GetCellEditor(), nullptr);
    list.BeginCellEdit(1, 1);
    list.GetCellEditor()->SetWindowText("header");
    list.UserClickColumn(0);
    EXPECT_EQ(list.GetCellEditor(), nullptr);
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), "header");
}

// The recording driver measures every character as half the font's height.
TEST_F(ListBase, RowsAreDrawnInTheirColoursAndLongTextsShortenedToTheLeft)
{
    CDC dc;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recorder = driver.get();
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    // Sixteen pixels high: eight a character.
    CFont font;
    ASSERT_TRUE(font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Sans"));
    dc.SelectObject(&font);
    const int w = dc.GetTextExtent("x", 1).cx;
    ASSERT_EQ(w, 8);
    // Fits with the margin: unchanged; else the longest beginning that fits with "...".
    const std::string text(20, 'a');
    EXPECT_EQ(std::string(CListView3::ShortenText(&dc, text.c_str(), 20 * w + 4, 4)), text);
    const std::string cut = CListView3::ShortenText(&dc, text.c_str(), 20 * w + 3, 4);
    EXPECT_EQ(cut, std::string(16, 'a') + "...");
    EXPECT_EQ(std::string(CListView3::ShortenText(&dc, "abc", 0, 4)), "a...");
    EXPECT_EQ(std::string(CListView3::ShortenText(&dc, "", 0, 4)), "");

    list.InsertColumn(3, "right", LVCFMT_RIGHT, 12 + 6 * w);
    list.SetItemText(1, 3, "12345");        // fits: right-aligned
    list.SetItemText(2, 3, "1234567890");   // shortened: left-aligned
    list.SetItemState(2, kListWarningState, kListWarningState);
    auto draw = [&](int row) {
        recorder->Clear();
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_LISTVIEW;
        item.itemID = static_cast<UINT>(row);
        item.hDC = dc.GetSafeHdc();
        list.SendMessage(WM_DRAWITEM, 7, reinterpret_cast<LPARAM>(&item));
        std::vector<std::string> texts;
        for (const std::string& call : recorder->Calls())
            if (call.rfind("Text", 0) == 0 || call.rfind("FillRect", 0) == 0) texts.push_back(call);
        return texts;
    };
    auto has = [](const std::vector<std::string>& calls, const std::string& part) {
        for (const std::string& c : calls)
            if (c.find(part) != std::string::npos) return true;
        return false;
    };
    auto textAt = [](const std::vector<std::string>& calls, const std::string& quoted) {
        for (const std::string& c : calls)
            if (c.find(quoted) != std::string::npos) return std::stoi(c.substr(c.find('(') + 1));
        return -1;
    };
    const int left = 240 + 6;
    std::vector<std::string> calls = draw(1);
    EXPECT_EQ(textAt(calls, "\"12345\""), 240 + 12 + 6 * w - 6 - 5 * w) << "right-aligned";
    calls = draw(2);
    EXPECT_EQ(textAt(calls, "\"123...\""), left) << "shortened, left-aligned";
    EXPECT_TRUE(has(calls, "colour=#c00000")) << "a warning row's text is dark red";
    // A selected row of a focused view: filled and written in the highlight colours.
    list.SetFocus();
    list.SelectRow(2, -1);
    calls = draw(2);
    EXPECT_TRUE(has(calls, "FillRect (0,54,")) << calls.front();
    EXPECT_TRUE(has(calls, gdi::DescribeColour(GetSysColor(COLOR_HIGHLIGHT))));
    EXPECT_FALSE(has(calls, "colour=#c00000"));
    // In cell mode only the focused cell is highlighted; the warning colour is back.
    list.SetFocusColumn(1);
    calls = draw(2);
    EXPECT_TRUE(has(calls, "colour=#c00000"));
    EXPECT_TRUE(has(calls, "FillRect (80,54,160,71) " + gdi::DescribeColour(GetSysColor(COLOR_HIGHLIGHT))));
    EXPECT_EQ(list.GetLastColumn(), 3);
}

// A row highlighted as a whole shows its icon blended half with the highlight colour; in cell mode
// and unselected the icon keeps its own colours.
TEST_F(ListBase, AHighlightedRowsIconIsBlendedWithTheHighlightColour)
{
    auto icon = std::make_shared<Bitmap>();
    icon->width = icon->height = 16;
    icon->pixels.assign(256, 0x20A040);  // green, 0x00RRGGBB
    CBitmap strip;
    ASSERT_TRUE(strip.Attach(icon));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    ASSERT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    list.UseImages(&images);
    list.SetItemImage(2, 0);
    auto canvas = std::make_shared<Bitmap>();
    canvas->width = 300;
    canvas->height = 120;
    canvas->pixels.assign(300 * 120, 0);
    CDC dc;
    ASSERT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(canvas)));
    RECT label{};
    list.GetItemRect(2, &label, LVIR_LABEL);
    auto iconPixel = [&] {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_LISTVIEW;
        item.itemID = 2;
        item.hDC = dc.GetSafeHdc();
        list.SendMessage(WM_DRAWITEM, 7, reinterpret_cast<LPARAM>(&item));
        dc.Driver()->Flush();
        return canvas->Pixel(label.left + 8, label.top + (label.bottom - label.top) / 2) & 0xFFFFFF;
    };
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    const auto half = [](int a, int b) { return static_cast<std::uint32_t>((a + b + 1) / 2); };
    const std::uint32_t blended = (half(0x20, GetRValue(h)) << 16) | (half(0xA0, GetGValue(h)) << 8) | half(0x40, GetBValue(h));
    EXPECT_EQ(iconPixel(), 0x20A040u) << "not selected";
    list.SetFocus();
    list.SelectRow(2, -1);
    EXPECT_EQ(iconPixel(), blended) << "highlighted as a whole";
    list.SetFocusColumn(1);
    EXPECT_EQ(iconPixel(), 0x20A040u) << "cell mode";
    list.UseImages(nullptr);
}

class ClipboardList : public ListBase {
protected:
    void SetUp() override
    {
        ListBase::SetUp();
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(strings, nullptr);
        tResourceModules::AddExtension(strings);
        win::resetClipboard();
        frontPrompter = std::make_unique<CPrompterScope>(prompter);
    }
    void TearDown() override
    {
        frontPrompter.reset();
        win::resetClipboard();
        ListBase::TearDown();
    }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        list.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    }
    CScriptedPrompter prompter;
    std::unique_ptr<CPrompterScope> frontPrompter;
};

TEST_F(ClipboardList, CopyPutsTheCellTextAndItsTerminatorAndPasteWritesTheFocusedCell)
{
    // Row mode: neither copy nor paste; cut only by its rule, and it does nothing.
    list.SelectRow(1, -1);
    win::setClipboardText("x");
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    list.SetFocusColumn(1);
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));

    list.SetItemText(1, 1, "north pier");
    list.SendMessage(WM_COMMAND, ID_EDIT_COPY);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), std::string("north pier").size() + 1);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(block))), "north pier");
    GlobalUnlock(block);
    CloseClipboard();

    // Pasted without an editor: the cell takes it, even in a column with no editor, and the
    // change is told without an editor; refused, the old text is back with a beep.
    win::setClipboardText("r9");
    list.SetFocusColumn(0);
    list.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(std::string(list.GetItemText(1, 0)), "r9");
    EXPECT_EQ(list.heard, (std::vector<std::string>{"pasted changed 1,0 r9"}));
    list.changedAnswer = -1;
    win::setClipboardText("r10");
    list.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(std::string(list.GetItemText(1, 0)), "r9");
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONEXCLAMATION}));
    // The same text again tells nothing.
    list.heard.clear();
    win::setClipboardText("r9");
    list.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_TRUE(list.heard.empty());

    // An open drop-down list takes a matching entry, else beeps.
    list.changedAnswer = 1;
    beeps.clear();
    list.SetFocusColumn(2);
    ASSERT_TRUE(list.BeginCellEdit(1, 2));
    win::setClipboardText("gam");
    list.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    auto* combo = dynamic_cast<CComboBox*>(list.GetCellEditor());
    CString entry;
    combo->GetLBText(combo->GetCurSel(), entry);
    EXPECT_EQ(std::string(entry), "gamma");
    win::setClipboardText("delta");
    list.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_EQ(beeps.size(), 1u);
    // Copy from it gives its selected entry.
    list.SendMessage(WM_COMMAND, ID_EDIT_COPY);
    std::string copied;
    ASSERT_TRUE(win::getClipboardText(copied));
    EXPECT_EQ(copied, "gamma");
    list.EndCellEdit(false);

    // An open edit box pastes into its selection; copies its selection.
    list.SetFocusColumn(1);
    ASSERT_TRUE(list.BeginCellEdit(1, 1));
    auto* edit = dynamic_cast<CEdit*>(list.GetCellEditor());
    edit->SetSel(0, 5);
    win::setClipboardText("south");
    list.SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    CString typed;
    edit->GetWindowText(typed);
    EXPECT_EQ(std::string(typed), "south pier");
    edit->SetSel(6, -1);
    list.SendMessage(WM_COMMAND, ID_EDIT_COPY);
    ASSERT_TRUE(win::getClipboardText(copied));
    EXPECT_EQ(copied, "pier");
    list.EndCellEdit(false);

    // A clipboard without text: a message, nothing changed.
    win::resetClipboard();
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    list.OnEditPaste();
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), std::string(LoadStr(CListView3::kNoText)));
    EXPECT_EQ(std::string(list.GetItemText(1, 1)), "north pier");
}

} // namespace list_view3_test
