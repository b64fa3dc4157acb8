// The goto button panel over a test sheet whose insets carry the survey insets' class names.
#include "survey/panels/tGotoButtonPanel.h"

#include "framework/app/tPanel.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/ToolTip.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gotopanel_test {

enum : UINT { IDD_GOTO_SHEET = 9101, IDD_GOTO_INSET = 9102 };
constexpr int kPointTable = 27;

// Insets named as the survey ones; the panel finds them by run-time class name.
#define GOTO_TEST_INSET(name)                                   \
    class name : public tInset {                                \
        DECLARE_DYNAMIC(name)                                   \
    public:                                                     \
        explicit name(const char* caption) : tInset(IDD_GOTO_INSET) { Caption(caption); } \
    };                                                          \
    IMPLEMENT_DYNAMIC(name, tInset)

GOTO_TEST_INSET(tPointSummaryInset)
GOTO_TEST_INSET(tWarningFlagInset)
GOTO_TEST_INSET(tPointObsInset)
GOTO_TEST_INSET(tTerrestrialSetupInset)
GOTO_TEST_INSET(tNetPtProp)
GOTO_TEST_INSET(tEventMarkerSolutionInset)
GOTO_TEST_INSET(tpointsummaryinset)

// A sheet that binds the panel and keeps its buttons in step, as the survey sheets do.
class TestSheet : public tInsetSheet {
public:
    TestSheet(int table, int buttons, std::function<void(TestSheet&)> addInsets)
        : tInsetSheet(IDD_GOTO_SHEET), goto_(buttons), addInsets_(std::move(addInsets))
    {
        SetID(table);
    }
    void AddAllPanels() override { addInsets_(*this); }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_GOTO_PANEL, goto_); }
    void InitialiseUI() override
    {
        tInsetSheet::InitialiseUI();
        const std::vector<tString> observations{"tPointObsInset", "tAlternatePointObsInset", "tTerrestrialSetupInset"};
        goto_.AddButton(kPointTable, 32322, 2110, tString("tPointSummaryInset"), false);
        goto_.AddButton(kPointTable, 32323, 2111, tString("tWarningFlagInset"), false);
        goto_.AddButton(kPointTable, 32324, 2112, observations, false);
        goto_.AddButton(kPointTable, 32325, 31131, tString("tNetPtProp"), true);
        goto_.AddButton(kPointTable, 2167, 31140, tString("tEventMarkerSolutionInset"), true);
        goto_.InitialiseButtons();
    }
    void UpdateUI() override
    {
        tInsetSheet::UpdateUI();
        goto_.UpdateButtons();
    }
    void ShowPanel(unsigned index) override
    {
        tInsetSheet::ShowPanel(index);
        goto_.UpdateButtons();
    }
    using tInsetSheet::AddInset;
    tGotoButtonPanel goto_;

private:
    std::function<void(TestSheet&)> addInsets_;
};

// Pop-up menus: records what was offered, highlights items as the user would, then chooses.
class MenuFrontEnd : public CFrontEnd {
public:
    struct Offer {
        std::vector<std::string> items;
        std::vector<bool> checked;
        UINT flags = 0;
        int x = 0, y = 0;
    };
    std::vector<UINT> highlight;
    UINT choice = 0;
    std::vector<Offer> offers;
    UINT TrackPopupMenu(CMenu& menu, UINT flags, int x, int y, CWnd* wnd) override
    {
        Offer offer{{}, {}, flags, x, y};
        for (const CMenu::Item& item : menu.Items()) {
            offer.items.push_back(std::string(item.text.GetString()) + "=" + std::to_string(item.id));
            offer.checked.push_back((item.state & MF_CHECKED) != 0);
        }
        offers.push_back(offer);
        for (UINT id : highlight) wnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(id, 0), 0);
        return choice;
    }
};

class GotoPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string ui =
            "dialog 9101 0 0 200 120 \"Sheet\" child\n"
            "  static 1831 170 0 24 120 \"\"\n"
            "end\n"
            "dialog 9102 0 0 160 120 \"Inset\" child\n"
            "end\n";
        for (UINT id : {2110u, 2111u, 2112u, 31131u, 31140u}) {
            const std::string file = dir_.file("b" + std::to_string(id) + ".bmp");
            WriteFace(file, id);
            ui += "bitmap " + std::to_string(id) + " \"" + file + "\"\n";
        }
        std::string error;
        strings_.Set(32322, "Summary tip");
        strings_.Set(32323, "Flags tip");
        tResourceModules::SetResourceHandle(&strings_);
        ASSERT_NE(CUiResources::AddText(ui, dir_.file("goto.ui"), &error), nullptr) << error;
        ASSERT_TRUE(host_.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override
    {
        host_.DestroyWindow();
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
        tResourceModules::Reset();
    }
    // A 20 x 18 face: light grey ground with a dark mark whose shade tells the bitmaps apart.
    static void WriteFace(const std::string& path, UINT id)
    {
        Bitmap face;
        face.width = 20;
        face.height = 18;
        face.pixels.assign(20 * 18, 0xC0C0C0u);
        for (int y = 5; y < 12; ++y)
            for (int x = 6; x < 14; ++x) face.pixels[static_cast<size_t>(y * 20 + x)] = id & 0xFFu;
        const std::optional<DibBlock> dib = BitmapToDIB(&face, nullptr);
        ASSERT_TRUE(dib);
        ASSERT_TRUE(WriteBmpFile(path, *dib));
    }
    std::unique_ptr<TestSheet> MakeSheet(std::function<void(TestSheet&)> insets, int buttons = 6)
    {
        auto sheet = std::make_unique<TestSheet>(kPointTable, buttons, std::move(insets));
        EXPECT_TRUE(sheet->CreatePanel(&host_));
        sheet->ShowWindow(SW_SHOWNORMAL);
        sheet->UpdateUI();
        return sheet;
    }
    static std::string Visible(tGotoButtonPanel& panel)
    {
        // One letter per button: E enabled, D disabled, - hidden.
        std::string s;
        for (int i = 0; i < panel.ButtonCount(); ++i) {
            CSXButton& b = panel.Button(i);
            s += !b.IsWindowVisible() ? '-' : b.IsWindowEnabled() ? 'E' : 'D';
        }
        return s;
    }

    suite_testing::TempDir dir_;
    tStringTable strings_;
    CWnd host_;
};

TEST_F(GotoPanelTest, OptionalDefinitionsCloseUpAndButtonsPastTheListStayHidden)
{
    struct Case {
        const char* name;
        bool adjustment;
        bool events;
        std::vector<int> definitions; // per button
        std::string states;
    };
    const Case cases[] = {
        {"neither", false, false, {0, 1, 2, -1, -1, -1}, "EEE---"},
        {"event markers only", false, true, {0, 1, 2, 4, -1, -1}, "EEEE--"},
        {"both", true, true, {0, 1, 2, 3, 4, -1}, "EEEEE-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = MakeSheet([&](TestSheet& s) {
            s.AddInset(new tPointSummaryInset("Summary"));
            s.AddInset(new tWarningFlagInset("Flags"));
            s.AddInset(new tPointObsInset("Observation 1"));
            if (c.adjustment) s.AddInset(new tNetPtProp("Adjustment"));
            if (c.events) s.AddInset(new tEventMarkerSolutionInset("Events"));
        });
        tGotoButtonPanel& panel = sheet->goto_;
        ASSERT_EQ(panel.ButtonCount(), 6);
        std::vector<int> got;
        for (int i = 0; i < 6; ++i) got.push_back(panel.DefinitionOf(i));
        EXPECT_EQ(got, c.definitions);
        EXPECT_EQ(Visible(panel), c.states);
        // The buttons fill the panel in rows of equal height, top to bottom.
        CRect panelClient, first, second;
        panel.GetClientRect(&panelClient);
        panel.Button(0).GetWindowRect(&first);
        panel.Button(1).GetWindowRect(&second);
        EXPECT_EQ(first.Height(), panelClient.Height() / 6);
        EXPECT_EQ(second.top - first.top, panelClient.Height() / 6);
        EXPECT_TRUE(panel.GetExStyle() & WS_EX_CONTROLPARENT);
        EXPECT_TRUE(panel.Button(0).GetStyle() & WS_TABSTOP);
        EXPECT_EQ(panel.Button(0).GetButtonStyle(), BS_OWNERDRAW);
    }
}

TEST_F(GotoPanelTest, ButtonsTakeTheirBitmapsWithLightGreyAsFace)
{
    auto sheet = MakeSheet([](TestSheet& s) { s.AddInset(new tPointSummaryInset("Summary")); });
    CSXButton& button = sheet->goto_.Button(0);
    ASSERT_TRUE(button.HasImage());
    EXPECT_EQ(button.ImageSize(), CSize(20, 18));
    const auto normal = button.NormalBitmap()->GetBits();
    const auto disabled = button.DisabledBitmap()->GetBits();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(normal->Pixel(0, 0) & 0xFFFFFFu,
              (static_cast<std::uint32_t>(GetRValue(face)) << 16) | (GetGValue(face) << 8) | GetBValue(face))
        << "light grey becomes the button face";
    EXPECT_EQ(disabled->Pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(normal->Pixel(7, 6) & 0xFFu, 2110u & 0xFFu);
    EXPECT_FALSE(sheet->goto_.Button(3).HasImage()) << "a button without a definition gets no bitmap";
}

TEST_F(GotoPanelTest, OneInsetIsShownDirectlyAndItsButtonDrawsPressedWhileCurrent)
{
    MenuFrontEnd menus;
    CFrontEndScope scope(menus);
    auto sheet = MakeSheet([](TestSheet& s) {
        s.AddInset(new tPointSummaryInset("Summary"));
        s.AddInset(new tWarningFlagInset("Flags"));
        s.AddInset(new tTerrestrialSetupInset("Set-up"));
    });
    tGotoButtonPanel& panel = sheet->goto_;
    EXPECT_EQ(sheet->CurrentPanel(), 0);
    EXPECT_EQ(panel.Button(0).PressedLook(), 1);
    EXPECT_EQ(panel.Button(2).PressedLook(), 0);
    // The observations button names several classes; only the set-up is present.
    panel.OnGoto(IDC_GOTO_FIRST + 2);
    EXPECT_TRUE(menus.offers.empty());
    EXPECT_EQ(sheet->CurrentPanel(), 2);
    EXPECT_EQ(panel.Button(2).PressedLook(), 1);
    EXPECT_EQ(panel.Button(0).PressedLook(), 0);
    // The button's click reaches OnGoto through the panel's command range.
    panel.Button(1).Click();
    EXPECT_EQ(sheet->CurrentPanel(), 1);
    // The desktop's test menu sends command 1831 + n for button n.
    panel.SendMessage(WM_COMMAND, 1831 + 1, 0);
    EXPECT_EQ(sheet->CurrentPanel(), 0);
}

TEST_F(GotoPanelTest, SeveralInsetsAreOfferedInAMenuThatShowsEachHighlightedOne)
{
    MenuFrontEnd menus;
    CFrontEndScope scope(menus);
    auto sheet = MakeSheet([](TestSheet& s) {
        s.AddInset(new tPointSummaryInset("Summary"));
        s.AddInset(new tPointObsInset("Observation 1"));
        s.AddInset(new tWarningFlagInset("Flags"));
        s.AddInset(new tPointObsInset("Observation 2"));
        s.AddInset(new tTerrestrialSetupInset("Set-up"));
    });
    tGotoButtonPanel& panel = sheet->goto_;
    sheet->ShowPanel(3);
    EXPECT_EQ(panel.Button(2).PressedLook(), 0) << "never pressed with several insets";

    // Chosen: the sheet shows it.
    menus.choice = 2;
    panel.OnGoto(IDC_GOTO_FIRST + 2);
    ASSERT_EQ(menus.offers.size(), 1u);
    EXPECT_EQ(menus.offers[0].items, (std::vector<std::string>{"Observation 1=2", "Observation 2=4", "Set-up=5"}));
    EXPECT_EQ(menus.offers[0].checked, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(menus.offers[0].flags, TPM_RIGHTALIGN | TPM_RETURNCMD | TPM_NONOTIFY);
    CRect button;
    panel.Button(2).GetWindowRect(&button);
    EXPECT_EQ(menus.offers[0].x, button.right);
    EXPECT_EQ(menus.offers[0].y, button.bottom);
    EXPECT_EQ(sheet->CurrentPanel(), 1);

    // Cancelled after moving over two items: the last highlighted stays shown.
    menus.choice = 0;
    menus.highlight = {5, 0, 4};
    panel.OnGoto(IDC_GOTO_FIRST + 2);
    EXPECT_EQ(sheet->CurrentPanel(), 3);
}

TEST_F(GotoPanelTest, PressingADisabledHiddenOrMissingButtonDoesNothing)
{
    MenuFrontEnd menus;
    CFrontEndScope scope(menus);
    auto sheet = MakeSheet([](TestSheet& s) {
        s.AddInset(new tPointSummaryInset("Summary"));
        s.AddInset(new tPointObsInset("Observation 1"));
        // No flag inset: the required flags button stays, disabled.
        s.AddInset(new tpointsummaryinset("Lower case"));
    });
    tGotoButtonPanel& panel = sheet->goto_;
    EXPECT_EQ(Visible(panel), "EDE---");
    sheet->ShowPanel(1);
    for (UINT command : {IDC_GOTO_FIRST + 1, IDC_GOTO_FIRST + 4, IDC_GOTO_FIRST + 9, IDC_GOTO_FIRST + 10, IDC_GOTO_FIRST - 1}) {
        panel.OnGoto(command);
        EXPECT_EQ(sheet->CurrentPanel(), 1) << command;
    }
    EXPECT_TRUE(menus.offers.empty());
    // Class names match exactly: the lower-case class is no summary inset.
    EXPECT_EQ(panel.MatchingInsets(*sheet->goto_.Definitions(kPointTable)->begin()), std::vector<int>{0});
}

TEST_F(GotoPanelTest, CountIsLimitedAndDefinitionsGoWithTheWindow)
{
    EXPECT_EQ(tGotoButtonPanel(12).ButtonCount(), 10);
    EXPECT_EQ(tGotoButtonPanel(0).ButtonCount(), 1);
    tGotoButtonPanel unbound(6);
    unbound.AddButton(kPointTable, 1, 2110, tString("tPointSummaryInset"), false);
    EXPECT_TRUE(unbound.MatchingInsets(unbound.Definitions(kPointTable)->front()).empty()) << "no window, no match";

    auto sheet = MakeSheet([](TestSheet& s) { s.AddInset(new tPointSummaryInset("Summary")); }, 12);
    EXPECT_EQ(sheet->goto_.ButtonCount(), 10);
    ASSERT_NE(sheet->goto_.Definitions(kPointTable), nullptr);
    EXPECT_EQ(sheet->goto_.Definitions(kPointTable)->size(), 5u);
    sheet->DestroyWindow();
    EXPECT_EQ(sheet->goto_.Definitions(kPointTable), nullptr);
}

TEST_F(GotoPanelTest, TipsAreAddedWhenTheSheetHasAToolTipWindow)
{
    CToolTipCtrl tips;
    auto sheet = std::make_unique<TestSheet>(kPointTable, 6, [](TestSheet& s) {
        s.AddInset(new tPointSummaryInset("Summary"));
        s.AddInset(new tWarningFlagInset("Flags"));
    });
    sheet->goto_.SetToolTips(&tips);
    ASSERT_TRUE(sheet->CreatePanel(&host_));
    EXPECT_EQ(tips.GetToolCount(), 0) << "not a window yet";
    ASSERT_TRUE(tips.Create(&host_));
    sheet->goto_.InitialiseButtons();
    sheet->goto_.InitialiseButtons();
    EXPECT_EQ(tips.GetToolCount(), 3) << "each assigned button once";
    CString text;
    tips.GetText(text, &sheet->goto_.Button(1));
    EXPECT_EQ(std::string(text.GetString()), "Flags tip");
}

} // namespace gotopanel_test

namespace gotopanel_test {

// The survey library's own faces: every goto button bitmap is a 24 x 22 picture on the mask colour.
TEST(GotoButtonResources, EveryFaceLoads)
{
    CUiResources::Reset();
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
    for (UINT id : {2110u, 2111u, 2112u, 2118u, 31131u, 31133u, 31135u, 31137u, 31140u, 31141u, 31142u, 31143u, 3039u, 3049u}) {
        const std::string* file = CUiResources::FindBitmap(id);
        ASSERT_NE(file, nullptr) << id;
        const std::optional<DibBlock> dib = ReadBmpFile(*file);
        ASSERT_TRUE(dib) << *file;
        const std::unique_ptr<Bitmap> bits = DIBToBitmap(&*dib, nullptr);
        ASSERT_TRUE(bits);
        EXPECT_EQ(bits->width, 24) << id;
        EXPECT_EQ(bits->height, 22) << id;
        EXPECT_EQ(bits->Pixel(0, 0) & 0xFFFFFFu, 0xC0C0C0u) << id;
    }
    CUiResources::Reset();
}

} // namespace gotopanel_test
