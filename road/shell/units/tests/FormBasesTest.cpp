#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "platform/win/WinUser.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/SizingPanels.h"

namespace {

using FormBasesTest = RoadFormsTest;

class TPanToForm : public TPellamForm {
    VCL_CLASS(TPanToForm)
public:
    explicit TPanToForm(TComponent* owner) : TPellamForm(owner)
    {
        ReadFormText(*this, "object PanToForm: TPanToForm\n"
                            "  Left = 100\n  Top = 80\n  Width = 300\n  Height = 200\n"
                            "  BorderStyle = bsSizeable\n  KeyPreview = True\n"
                            "  object Edit: TTextEdit\n    Left = 8\n    Top = 8\n  end\n"
                            "end\n");
    }
};

const std::string FormsKey = std::string(VesqorProductKey) + "\\Forms";

void StorePlacement(const std::string& className, const std::vector<std::uint8_t>& bytes)
{
    win::RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.create(HKEY_CURRENT_USER, FormsKey + "\\" + className));
    ASSERT_EQ(ERROR_SUCCESS, key.writeBinary("WindowPlacement", bytes.data(), bytes.size()));
}

std::vector<std::uint8_t> PlacementBytes(int showCmd, int l, int t, int r, int b)
{
    WINDOWPLACEMENT p{};
    p.length = 44;
    p.showCmd = static_cast<UINT>(showCmd);
    p.ptMinPosition = POINT{-1, -1};
    p.ptMaxPosition = POINT{-1, -1};
    p.rcNormalPosition = RECT{l, t, r, b};
    const auto a = EncodeWindowPlacement(p);
    return std::vector<std::uint8_t>(a.begin(), a.end());
}

TEST_F(FormBasesTest, HelpContextsComeFromTheClassName)
{
    EXPECT_EQ(5504, HelpContextOfForm("TPanToForm"));
    EXPECT_EQ(1545, HelpContextOfForm("tconfigform"));
    EXPECT_EQ(3525, HelpContextOfForm("TEditRoadForm.IPPage"));
    EXPECT_EQ(0, HelpContextOfForm("TNoSuchForm"));
    TPanToForm f(nullptr);
    EXPECT_EQ(5504, f.HelpContext);
}

TEST_F(FormBasesTest, ThePlacementRecordIsFortyFourLittleEndianBytes)
{
    const std::vector<std::uint8_t> expected = {
        44, 0, 0, 0,   0, 0, 0, 0,   3, 0, 0, 0,                                 // length, flags, show command
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                          // minimised position
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                          // maximised position
        0x2C, 0x01, 0, 0,   0x50, 0, 0, 0,   0x58, 0x02, 0, 0,   0x18, 0x01, 0, 0}; // 300, 80, 600, 280
    EXPECT_EQ(expected, PlacementBytes(3, 300, 80, 600, 280));
    WINDOWPLACEMENT back{};
    ASSERT_TRUE(DecodeWindowPlacement(expected, back));
    EXPECT_EQ(3u, back.showCmd);
    EXPECT_EQ(600, back.rcNormalPosition.right);
    EXPECT_FALSE(DecodeWindowPlacement(std::vector<std::uint8_t>(expected.begin(), expected.end() - 1), back));

    // Hiding a shown form writes its placement; the next form of the class comes back there.
    {
        TPanToForm f(nullptr);
        StorePlacement("TPanToForm", PlacementBytes(1, 300, 80, 600, 280));
        f.Show();
        EXPECT_EQ(300, f.Left());
        EXPECT_EQ(300, f.Width());
        f.SetBounds(310, 90, 320, 210);
        f.Hide();
    }
    win::RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.open(HKEY_CURRENT_USER, FormsKey + "\\TPanToForm"));
    std::vector<BYTE> stored;
    ASSERT_EQ(ERROR_SUCCESS, key.readBytes("WindowPlacement", stored));
    EXPECT_EQ(PlacementBytes(1, 310, 90, 630, 300), std::vector<std::uint8_t>(stored.begin(), stored.end()));
    TPanToForm again(nullptr);
    again.Show();
    EXPECT_EQ(310, again.Left());
    EXPECT_EQ(90, again.Top());
    EXPECT_EQ(320, again.Width());
}

TEST_F(FormBasesTest, APlacementOffASmallerScreenComesBackOnIt)
{
    StorePlacement("TPanToForm", PlacementBytes(3, 1700, 1000, 2000, 1200));
    SetScreenSize(1024, 768);
    TPanToForm f(nullptr);
    f.Show();
    EXPECT_EQ(1024 - 300, f.Left());
    EXPECT_EQ(768 - 200, f.Top());
    EXPECT_EQ(wsMaximized, f.WindowState());
}

// A placement above or left of the screen is moved just far enough to lie on it; one that only
// hangs over the right or bottom edge (its title bar within reach) stays where it was put.
TEST_F(FormBasesTest, APlacementPartlyOffTheScreenIsMovedOntoIt)
{
    SetScreenSize(1280, 1024);
    struct Case {
        int left, top, wantLeft, wantTop;
    };
    for (const Case& c : {Case{100, -40, 100, 0}, Case{-60, 50, 0, 50}, Case{1100, 900, 1100, 900}, Case{1256, 50, 1280 - 300, 50},
                          Case{400, 300, 400, 300}}) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        StorePlacement("TPanToForm", PlacementBytes(1, c.left, c.top, c.left + 300, c.top + 200));
        TPanToForm f(nullptr);
        f.Show();
        EXPECT_EQ(c.wantLeft, f.Left());
        EXPECT_EQ(c.wantTop, f.Top());
    }
}

TEST_F(FormBasesTest, WithoutAPlacementTheFormIsCentredOrLeftWhereItWas)
{
    {
        // No "Forms" key: the designed place stays.
        TPanToForm f(nullptr);
        f.Show();
        EXPECT_EQ(100, f.Left());
        EXPECT_EQ(80, f.Top());
    }
    // A "Forms" key without the class, or with a truncated record: centred.
    win::RegKey forms;
    ASSERT_EQ(ERROR_SUCCESS, forms.create(HKEY_CURRENT_USER, FormsKey + "\\TOther"));
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            StorePlacement("TPanToForm", std::vector<std::uint8_t>(20, 7));
        TPanToForm f(nullptr);
        f.Show();
        EXPECT_EQ((1920 - 300) / 2, f.Left());
        EXPECT_EQ((1080 - 200) / 2, f.Top());
        f.SetBounds(0, 0, 300, 200); // so that hiding does not leave a good record behind
        win::RegKey k;
        k.open(HKEY_CURRENT_USER, FormsKey);
        k.deleteSubKey("TPanToForm");
        f.Close();
        win::RegKey again;
        again.open(HKEY_CURRENT_USER, FormsKey);
        again.deleteSubKey("TPanToForm");
    }
}

class TCoordForm : public TPellamForm {
    VCL_CLASS(TCoordForm)
public:
    explicit TCoordForm(TComponent* owner) : TPellamForm(owner)
    {
        ReadVesqorFormText(*this,
                           "object CoordForm: TCoordForm\n"
                           "  object LE1: TLabel\n Left = 8\n Top = 4\n Caption = 'E'\n FocusControl = E1\n end\n"
                           "  object LN1: TLabel\n Left = 108\n Top = 4\n Caption = 'N'\n FocusControl = N1\n end\n"
                           "  object E1: TEastingEdit\n Left = 8\n Top = 20\n FFIGroup = 1\n TabOrder = 0\n end\n"
                           "  object N1: TNorthingEdit\n Left = 108\n Top = 20\n FFIGroup = 1\n TabOrder = 1\n end\n"
                           "  object E2: TEastingEdit\n Left = 8\n Top = 60\n FFIGroup = 2\n TabOrder = 2\n end\n"
                           "  object DX: TFloatEdit\n Left = 208\n Top = 20\n FieldType = ed_deltaX_fld\n FFIGroup = 3\n end\n"
                           "  object N2: TNorthingEdit\n Left = 108\n Top = 60\n FFIGroup = 2\n TabOrder = 3\n end\n"
                           "  object N3: TNorthingEdit\n Left = 208\n Top = 60\n FFIGroup = 1\n end\n"
                           "end\n");
    }
    static void ReadVesqorFormText(TComponent& f, const std::string& text)
    {
        RegisterVesqorClasses();
        ReadFormText(f, text);
    }
};

TEST_F(FormBasesTest, EastAndNorthSwapWithinEachGroupWhenNorthComesFirst)
{
    WriteSysDatInteger(2930, 0);
    LoadUnitSettings();
    TCoordForm f(nullptr);
    auto* e1 = f.Find<TBasicEdit>("E1");
    auto* n1 = f.Find<TBasicEdit>("N1");
    auto* e2 = f.Find<TBasicEdit>("E2");
    auto* n2 = f.Find<TBasicEdit>("N2");
    auto* n3 = f.Find<TBasicEdit>("N3");
    auto* dx = f.Find<TBasicEdit>("DX");
    f.Show();
    EXPECT_EQ(0, f.CoordinateState());
    EXPECT_EQ(108, e1->Left());
    EXPECT_EQ(8, n1->Left());
    EXPECT_EQ(108, e2->Left());
    EXPECT_EQ(60, e2->Top());
    EXPECT_EQ(8, n2->Left());
    // N3 is the second north of group 1 and has no east left; DX has no north in group 3.
    EXPECT_EQ(208, n3->Left());
    EXPECT_EQ(208, dx->Left());
    EXPECT_EQ(108, f.Find<TLabel>("LE1")->Left());
    EXPECT_EQ(8, f.Find<TLabel>("LN1")->Left());
    EXPECT_EQ(1, e1->TabOrder());

    // With east first the designed order stays.
    WriteSysDatInteger(2930, 1);
    LoadUnitSettings();
    TCoordForm g(nullptr);
    g.Show();
    EXPECT_EQ(8, g.Find<TBasicEdit>("E1")->Left());
}

TEST_F(FormBasesTest, FunctionKeysGoToTheHooks)
{
    TPanToForm f(nullptr);
    f.Show();
    int f2 = 0;
    VesqorSeams().SelectTool = [&] { ++f2; };
    VesqorSeams().CancelPlanOperation = [] { return true; };
    auto* edit = f.Find<TTextEdit>("Edit");
    unsigned short key = 0x71;
    edit->SendKeyDown(key, 0);
    EXPECT_EQ(1, f2);
    key = VK_ESCAPE;
    edit->SendKeyDown(key, 0);
    EXPECT_EQ(0, key);
    VesqorSeams().CancelPlanOperation = [] { return false; };
    key = VK_ESCAPE;
    edit->SendKeyDown(key, 0);
    EXPECT_EQ(VK_ESCAPE, key);
}

// Sizing panels, with captions 7 pixels a character wide.
class TPanelForm : public TAutoSizeForm {
    VCL_CLASS(TPanelForm)
public:
    explicit TPanelForm(TComponent* owner, const std::string& text) : TAutoSizeForm(owner)
    {
        RegisterVesqorClasses();
        ReadFormText(*this, text);
    }
};

TEST_F(FormBasesTest, AButtonRowWidensItsButtonsAndAlignsThem)
{
    const struct {
        const char* alignment;
        int firstLeft;
    } cases[] = {{"gaLeft", 8}, {"gaRight", 400 - 8 - (75 + 8 + 93)}, {"gaCentre", (400 - (75 + 8 + 93)) / 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        // The second button's caption needs 11 * 7 + 16 = 93 pixels; the first keeps its 75.
        TPanelForm f(nullptr, std::string("object PanelForm: TPanelForm\n Width = 400\n"
                                          " object Row: TButtonRow\n Width = 400\n Height = 33\n GroupAlignment = ") +
                                  c.alignment +
                                  "\n  object B2: TButton\n Left = 200\n Caption = '&Translated!'\n end\n"
                                  "  object B1: TButton\n Left = 10\n Caption = 'OK'\n end\n"
                                  "  object B3: TButton\n Left = 300\n Caption = 'Hidden'\n Visible = False\n end\n"
                                  " end\nend\n");
        f.Show();
        auto* b1 = f.Find<TButton>("B1");
        auto* b2 = f.Find<TButton>("B2");
        EXPECT_EQ(75, b1->Width());
        EXPECT_EQ(11 * 7 + 16, b2->Width());
        EXPECT_EQ(c.firstLeft, b1->Left());
        EXPECT_EQ(b1->Left() + 75 + 8, b2->Left());
        EXPECT_EQ(300, f.Find<TButton>("B3")->Left());
    }
}

TEST_F(FormBasesTest, ATwoItemPanelGivesItsLeftItemRoom)
{
    const std::string head = "object PanelForm: TPanelForm\n object P: TTwoItemPanel\n Width = 200\n LeftItem = L\n RightItem = R\n";
    const std::string items = " object L: TLabel\n Left = 0\n Width = 50\n AutoSize = False\n Caption = 'A long caption'\n end\n"
                              " object R: TEdit\n Left = 60\n Width = 100\n end\n end\nend\n";
    {
        TPanelForm f(nullptr, head + items);
        f.Show();
        // The caption needs 14 * 7 = 98 pixels: 48 more.
        EXPECT_EQ(200, f.Find<TTwoItemPanel>("P")->Width());
        EXPECT_EQ(108, f.Find<TEdit>("R")->Left());
        EXPECT_EQ(52, f.Find<TEdit>("R")->Width());
        EXPECT_EQ(98, f.Find<TLabel>("L")->Width());
    }
    {
        TPanelForm f(nullptr, head + " CanExpand = True\n" + items);
        f.Show();
        EXPECT_EQ(248, f.Find<TTwoItemPanel>("P")->Width());
        EXPECT_EQ(108, f.Find<TEdit>("R")->Left());
        EXPECT_EQ(100, f.Find<TEdit>("R")->Width());
        EXPECT_EQ(98, f.Find<TLabel>("L")->Width());
    }
    TPanelForm f(nullptr, head + items);
    auto* p = f.Find<TTwoItemPanel>("P");
    TButton stranger(&f);
    stranger.SetName("Stranger");
    try {
        p->SetLeftItem(&stranger);
        FAIL() << "a control that is not a child was taken";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ("Stranger is not an immediate child of this TTwoItemPanel", e.what());
    }
    EXPECT_EQ(f.Find<TLabel>("L"), p->LeftItem());
}

TEST_F(FormBasesTest, ASizingPanelWidensToItsWidestChildAndCanWidenTheForm)
{
    TPanelForm f(nullptr, "object PanelForm: TPanelForm\n Width = 300\n"
                          " object P: TSizingPanel\n Width = 100\n CanSizeForm = True\n"
                          "  object C: TCheckBox\n Left = 10\n Width = 60\n Caption = 'Check this box'\n end\n"
                          " end\n"
                          " object W: TFitWidestSizingPanel\n Left = 120\n Width = 50\n"
                          "  object A: TRadioButton\n Left = 4\n Width = 30\n Caption = 'Short'\n end\n"
                          "  object B: TRadioButton\n Left = 4\n Width = 30\n Caption = 'A little longer'\n end\n"
                          " end\nend\n");
    f.Show();
    // The check box needs 14 * 7 + 19 = 117, 57 more than its 60.
    EXPECT_EQ(157, f.Find<TSizingPanel>("P")->Width());
    EXPECT_EQ(357, f.Width());
    // The widest radio button needs 15 * 7 + 18 = 123; both take it, at the left edge.
    EXPECT_EQ(123, f.Find<TFitWidestSizingPanel>("W")->Width());
    EXPECT_EQ(123, f.Find<TRadioButton>("A")->Width());
    EXPECT_EQ(0, f.Find<TRadioButton>("A")->Left());
    EXPECT_EQ(2, f.SizingPanelCount());
}

TEST_F(FormBasesTest, TheFontFollowsTheSizeAdjustmentAndTheCodePage)
{
    win::RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.create(HKEY_CURRENT_USER, VesqorProductKey));
    key.writeDword("Font Size Adjustment", 2);
    TPanelForm f(nullptr, "object PanelForm: TPanelForm\n Font.Height = -12\nend\n");
    EXPECT_EQ(11, f.Font().Size());
    SetSystemAnsiCodePage(932);
    f.Show();
    EXPECT_EQ(fcShiftJisCharset, f.Font().Charset());
    SetSystemAnsiCodePage(1252);
    // A negative adjustment makes the fonts smaller, never below one point.
    for (const auto& [adjust, size] : {std::pair{-2, 7}, std::pair{-1, 8}, std::pair{-30, 1}}) {
        key.writeDword("Font Size Adjustment", static_cast<DWORD>(adjust));
        TAutoSizeForm::ResetFontSizeAdjustment();
        TPanelForm g(nullptr, "object PanelForm: TPanelForm\n Font.Height = -12\nend\n");
        EXPECT_EQ(size, g.Font().Size()) << adjust;
    }
}

} // namespace
