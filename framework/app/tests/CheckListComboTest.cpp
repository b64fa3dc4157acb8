// The check-list combo box: searches, state clicks, item drawing and tooltips; the framework's
// check combo box over it in a dialog.
#include "framework/app/CCheckListComboBox.h"
#include "framework/app/tCheckComboBox.h"
#include "framework/app/tDialog.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/ToolTip.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A check-list box with a plain two-state rule: images 0 and 1 flip.
class CheckListFake : public CCheckListComboBox {
public:
    void FillList() override
    {
        for (const char* t : {"Alpha", "alphabet", "Beta", "Gamma"}) InsertItem(-1, t, 0, 0);
        SelectString(-1, "beta");
        ++fills;
    }
    int NextImage(int image, int item, int column) override
    {
        asked.push_back(item * 10 + column);
        return image == 0 ? 1 : image == 1 ? 0 : -1;
    }
    int fills = 0;
    std::vector<int> asked;
};

// The box's parent: records the notifications it hears.
class CheckListParent : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == 167) codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<int> codes;
};

// A box of two 16-pixel columns in a 250-pixel rectangle, with two test images a strip wide.
class CheckListComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(images.Create(32, 16, ILC_MASK, 2, 2));
        CBitmap strip;
        ASSERT_TRUE(strip.CreateBitmap(64, 16, 1, 32, nullptr));
        ASSERT_EQ(images.Add(&strip, RGB(0, 0, 255)), 0);
        ASSERT_TRUE(box.CComboBoxEx2::Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 250), &parent, 167));
        box.Layout(2, 16, 21, 0, 250);
        EXPECT_TRUE(box.Attach(&images, 1473));
    }
    void TearDown() override { parent.DestroyWindow(); }
    HWND Field() { return box.GetFieldWindow()->GetSafeHwnd(); }
    HWND List() { return box.GetListWindow() ? box.GetListWindow()->GetSafeHwnd() : nullptr; }
    static void Click(HWND hwnd, int x, int y)
    {
        ::SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        ::SendMessage(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        ::SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    CheckListParent parent;
    CImageList images;
    CheckListFake box;
};

TEST_F(CheckListComboTest, SearchesAndStateClicksThroughThePartsWindows)
{
    EXPECT_EQ(box.StripWidth(), 32);
    EXPECT_EQ(box.ListHeight(), 19 * 11 + 2);
    // The parts are subclassed: the field's handle is the control's own child, its messages go to
    // the edit part first.
    EXPECT_TRUE(box.EditPart().IsSubclassing());
    EXPECT_EQ(box.EditPart().GetSafeHwnd(), Field());
    EXPECT_EQ(reinterpret_cast<HWND>(box.SendMessage(CBEM_GETCOMBOCONTROL)), Field());
    EXPECT_FALSE(box.ListPart().IsSubclassing()) << "the list is taken over when it first asks for colours";

    // A click beside the images opens the list: CBN_DROPDOWN fills it; the list part takes over.
    Click(Field(), 100, 5);
    EXPECT_TRUE(box.Dropped());
    EXPECT_EQ(box.fills, 1);
    EXPECT_TRUE(box.ListPart().IsSubclassing());
    EXPECT_EQ(box.ListHeight(), 4 * 21);
    EXPECT_EQ(parent.codes, (std::vector<int>{CBN_DROPDOWN}));
    struct Case {
        int start;
        const char* text;
        bool exact;
        int found;
    };
    const Case cases[] = {
        {-1, "alpha", false, 0}, {0, "alpha", false, 1}, {1, "alpha", false, 0},  // wraps
        {-1, "ALPHABET", false, 1}, {-1, "Delta", false, -1}, {-1, "Alph", true, -1},
        {-1, "alpha", true, -1},    {-1, "Alpha", true, 0},   {-1, "", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.exact ? box.FindStringExact(c.start, c.text) : box.FindString(c.start, c.text), c.found)
            << c.text << " from " << c.start;
    char text[32] = {};
    EXPECT_EQ(box.SendMessage(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), TRUE);
    EXPECT_STREQ(text, "alphabet");
    EXPECT_EQ(box.CurrentSelection(), 2);
    EXPECT_EQ(box.SelectString(-1, "Delta"), CComboBoxEx2::kError);
    EXPECT_EQ(box.GetCurSel(), 2);  // left alone
    EXPECT_EQ(box.CurrentSelection(), 2);

    // A click on an image in the open list changes the item under the caret and keeps the list
    // open; the selection does not move.
    Click(List(), 20, 3 * 21 + 5);
    EXPECT_TRUE(box.Dropped());
    EXPECT_EQ(box.GetItem(3)->image, 1);
    EXPECT_EQ(box.GetCurSel(), 2);
    EXPECT_EQ(box.asked.back(), 31);
    // A click on an item's text chooses it and closes the list.
    Click(List(), 100, 1 * 21 + 5);
    EXPECT_FALSE(box.Dropped());
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.CurrentSelection(), 1);
    EXPECT_EQ(parent.codes, (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(box.GetFieldWindow()->GetWindowTextString(), CString("alphabet"));

    // On the selection field: column 0 changes the current selection and leaves the list closed.
    Click(Field(), 6, 5);
    EXPECT_FALSE(box.Dropped());
    EXPECT_EQ(box.GetItem(1)->image, 1);
    EXPECT_EQ(box.asked.back(), -10);
    // The arrow keys in the open list move the selection; the field follows.
    Click(Field(), 100, 5);
    ASSERT_TRUE(box.Dropped());
    ::SendMessage(List(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(box.GetCurSel(), 3);
    EXPECT_EQ(box.CurrentSelection(), 3);
    ::SendMessage(List(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(box.Dropped());
    // With no current selection a click on the selection field's images does nothing.
    const size_t asked = box.asked.size();
    box.SetCurSel(-1);
    Click(Field(), 6, 5);
    EXPECT_EQ(box.asked.size(), asked);
    // A disabled box does not open.
    box.EnableWindow(FALSE);
    Click(Field(), 100, 5);
    EXPECT_FALSE(box.Dropped());
    box.EnableWindow(TRUE);

    // Destroyed: both subclassings and the tooltip window go.
    box.DestroyWindow();
    EXPECT_FALSE(box.EditPart().IsSubclassing());
    EXPECT_FALSE(box.ListPart().IsSubclassing());
    EXPECT_EQ(box.EditPart().ToolTip(), nullptr);
}

std::vector<std::string> RecordedCalls(CDC& dc)
{
    return static_cast<gdi::RecordingDriver*>(dc.Driver())->Calls();
}

bool HasCall(const std::vector<std::string>& calls, const std::string& start)
{
    return std::any_of(calls.begin(), calls.end(), [&start](const std::string& c) { return c.rfind(start, 0) == 0; });
}

// Draws an item as the front end asks for it; the calls recorded.
std::vector<std::string> DrawnItem(CCheckListComboBox& box, int index, RECT rect, UINT state)
{
    CDC dc;
    if (!dc.CreateFromDriver(std::make_unique<gdi::RecordingDriver>())) return {};
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(index);
    item.itemState = state;
    item.hDC = dc.GetSafeHdc();
    item.rcItem = rect;
    box.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    return RecordedCalls(dc);
}

TEST_F(CheckListComboTest, ItemsAndSelectionFieldDrawTheirImagesAndNothingWhileDisabled)
{
    box.DropDown();
    box.SetItemImages(1, 1, 7);  // no image 7: a selected item 1 draws no image

    struct Case {
        int index;
        bool selected, enabled;
        bool drawn, image;
    };
    const Case cases[] = {{0, false, true, true, true}, {1, false, true, true, true}, {1, true, true, true, false},
                          {0, true, false, false, false}, {9, false, true, true, false}};
    for (const Case& c : cases) {
        box.EnableWindow(c.enabled ? TRUE : FALSE);
        const auto calls = DrawnItem(box, c.index, RECT{0, 21, 200, 42}, c.selected ? ODS_SELECTED : 0);
        EXPECT_EQ(HasCall(calls, "SetPixel (2,23)"), c.image) << c.index << (c.selected ? " selected" : "");
        if (c.drawn && c.index < box.GetCount()) {
            const std::string text = box.GetItem(c.index)->text.GetString();
            EXPECT_TRUE(HasCall(calls, "Text (38,23) \"" + text + "\"")) << text;
        } else if (!c.drawn) {
            EXPECT_TRUE(calls.empty()) << c.index;
        }
    }
    box.EnableWindow(TRUE);
    // The usual drawing of an item (a selected one's highlight) reaches the strip's top two rows
    // and leaves the strip below them to the images.
    const auto selected = DrawnItem(box, 0, RECT{0, 21, 200, 42}, ODS_SELECTED);
    EXPECT_TRUE(HasCall(selected, "FillRect (0,21,200,42) #0078d7 clip=(0,21,200,23)"));
    EXPECT_TRUE(HasCall(selected, "FillRect (0,21,200,42) #0078d7 clip=(36,21,200,42)"));
    EXPECT_FALSE(std::any_of(selected.begin(), selected.end(), [](const std::string& c) {
        return c.rfind("FillRect", 0) == 0 && c.find("clip=(0,21,200,42)") != std::string::npos;
    }));
    // The selection field: the current selection's image at (5, 5) of the field.
    const auto field = DrawnItem(box, box.CurrentSelection(), RECT{0, 0, 200, 21}, ODS_COMBOBOXEDIT);
    EXPECT_TRUE(HasCall(field, "SetPixel (5,5)"));
    EXPECT_TRUE(HasCall(field, "Text (38,2) \"Beta\""));
}

TEST_F(CheckListComboTest, ToolTipsNameEachImageColumnAndTheRest)
{
    CToolTipCtrl* tip = box.EditPart().ToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsActive());
    CWnd* field = box.GetFieldWindow();
    const struct {
        UINT_PTR id;
        RECT rect;
    } tools[] = {{1473, {0, 0, 15, 16}}, {1474, {16, 0, 31, 16}}, {167, {32, 0, 32767, 16}}};
    ASSERT_EQ(tip->GetToolCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
        const CToolTipCtrl::Tool& t = tip->Tools()[i];
        EXPECT_EQ(t.wnd, field);
        EXPECT_EQ(t.id, tools[i].id);
        EXPECT_EQ(CRect(t.rect), CRect(tools[i].rect)) << t.id;
    }
}

// A 24-bit BMP file of width x height pixels, all white but for a black first column.
std::string BmpFile(int width, int height)
{
    const int row = (width * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * height);
    std::string out(size, '\0');
    auto put = [&out](size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) out[54 + y * row + x * 3 + c] = x == 0 ? '\0' : '\xff';
    return out;
}

// The full creation: the window is as high as the field, the list and the borders, the images
// come from the bitmap resource a strip wide, and a missing, truncated or garbage bitmap fails it.
TEST(CheckListComboCreate, ImagesFromTheBitmapResourceOrNoBox)
{
    const std::string dir = ::testing::TempDir() + "checklist-strips";
    std::filesystem::create_directories(dir);
    const std::string good = BmpFile(64, 16);
    const struct {
        UINT bitmap;
        const char* file;  // written beside the resource text; nullptr: no resource line
        std::string bytes;
        bool created;
    } cases[] = {
        {2010, "Good.bmp", good, true},
        {2011, nullptr, "", false},
        {2012, "Short.bmp", good.substr(0, 70), false},
        {2013, "Garbage.bmp", std::string(200, 'x'), false},
    };
    std::string text;
    for (const auto& c : cases) {
        if (!c.file) continue;
        std::ofstream(dir + "/" + c.file, std::ios::binary) << c.bytes;
        text += "bitmap " + std::to_string(c.bitmap) + " \"" + c.file + "\"\n";
    }
    std::string error;
    ASSERT_NE(CUiResources::AddText(text, dir + "/Strips.ui", &error), nullptr) << error;

    for (const auto& c : cases) {
        CheckListParent parent;
        ASSERT_TRUE(parent.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        {
            CheckListFake box;
            const BOOL created = box.Create(WS_CHILD | WS_VISIBLE, CRect(10, 20, 210, 270), &parent, 167, 2, c.bitmap,
                                            1473, RGB(255, 255, 255), 0, 16, 21, 0);
            EXPECT_EQ(created != FALSE, c.created) << c.bitmap;
            if (c.created) {
                CRect r;
                box.GetWindowRect(&r);
                EXPECT_EQ(r.Width(), 200);
                EXPECT_EQ(r.Height(), 19 * 11 + 2 + 21 + 4) << "the list, the field and their borders";
                CImageList* images = box.GetImageList();
                ASSERT_NE(images, nullptr);
                int cx = 0, cy = 0;
                EXPECT_TRUE(images->GetIconSize(cx, cy));
                EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(32, 16));
                EXPECT_EQ(images->GetImageCount(), 2);
                ASSERT_NE(box.EditPart().ToolTip(), nullptr);
                EXPECT_EQ(box.EditPart().ToolTip()->GetToolCount(), 3);
            }
        }
        parent.DestroyWindow();
    }
    std::filesystem::remove_all(dir);
}

// The check combo box as the bulk edit page uses it: the derived box keeps its own items (no
// repeated texts) and asks which are ticked.
class FlagsComboFake : public tCheckComboBox {
public:
    FlagsComboFake() { ResetItems(); }
    void ResetItems() override
    {
        ItemStates.RemoveAll();
        ItemTexts.RemoveAll();
        ItemData.RemoveAll();
        UpdateString();
    }
    void AddItem(const char* text)
    {
        for (int i = 0; i < ItemTexts.Count(); ++i)
            if (ItemTexts[i] == tString(text)) return;
        ItemStates.Add(0);
        ItemTexts.Add(tString(text));
        ItemData.Add(0);
    }
    int IsItemChecked(const char* text) const
    {
        for (int i = 0; i < ItemTexts.Count(); ++i)
            if (ItemTexts[i] == tString(text)) return ItemStates[i];
        return 0;
    }
};

enum : UINT { IDD_CHECKCOMBO = 520, IDC_CHECKCOMBO = 1515 };

class CheckComboDlg : public tDialog {
public:
    CheckComboDlg() : tDialog(IDD_CHECKCOMBO) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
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
        CUiResources::Reset();
        std::ifstream in(std::string(SUITE_TEST_DATA) + "/Controls.ui");
        std::ostringstream all;
        all << in.rdbuf();
        std::string error;
        ASSERT_NE(CUiResources::AddText(all.str(), "Controls.ui", &error), nullptr) << error;
        ASSERT_TRUE(dlg.Create(IDD_CHECKCOMBO));
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        MSG msg{};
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
    EXPECT_EQ(dlg.flags.GetWindowTextString(), CString("Misclosure"));
    EXPECT_EQ(dlg.flags.IsItemChecked("Misclosure"), 1);
    EXPECT_EQ(dlg.flags.IsItemChecked("Height missing"), 0);
    EXPECT_EQ(dlg.flags.IsItemChecked("Unknown"), 0);
    EXPECT_EQ(dlg.codes, (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, tCheckComboBox::kCloseUpCode}));

    // Dropping down again shows the ticks kept in the lists; the selection field's box ticks the
    // current item through message 0x5400.
    dlg.flags.UserDropDown();
    EXPECT_EQ(dlg.flags.GetItem(0)->image, tCheckComboBox::kTicked);
    EXPECT_EQ(dlg.flags.SendMessage(0x5400, 0, static_cast<LPARAM>(-1)), 1);
    EXPECT_EQ(dlg.flags.IsItemChecked("Misclosure"), 0);
    dlg.flags.UserCloseUp();
    EXPECT_EQ(dlg.flags.GetDisplayText(), tString());

    // Emptied by the derived box: nothing shown, a click on the field's box does nothing.
    dlg.flags.ResetItems();
    dlg.flags.UserDropDown();
    EXPECT_EQ(dlg.flags.GetCount(), 0);
    ::SendMessage(dlg.flags.GetFieldWindow()->GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(6, 5));
    EXPECT_EQ(dlg.flags.GetDisplayText(), tString());
}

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
    EXPECT_TRUE(DrawnItem(dlg.flags, 0, RECT{0, 0, 100, 21}, 0).empty());
    dlg.flags.EnableWindow(TRUE);
    EXPECT_FALSE(DrawnItem(dlg.flags, 0, RECT{0, 0, 100, 21}, 0).empty());
    EXPECT_EQ(dlg.codes, (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP})) << "disabled, the list closes";
}

} // namespace
