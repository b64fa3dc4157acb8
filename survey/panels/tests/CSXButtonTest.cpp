// The picture button's drawing on the recording driver, and the flat tool bar's update object.
#include "survey/panels/CFlatToolBar.h"
#include "survey/panels/CSXButton.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawControls.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "testing/IcoBytes.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace sxbutton_test {

constexpr UINT kFace = 7001;
constexpr UINT kIcon = 7002;

// Records one WM_DRAWITEM of a button.
struct Drawing {
    CDC dc;
    gdi::RecordingDriver* rec = nullptr;
    Drawing()
    {
        auto driver = std::make_unique<gdi::RecordingDriver>();
        rec = driver.get();
        EXPECT_TRUE(dc.CreateFromDriver(std::move(driver)));
    }
    std::vector<std::string> Draw(CSXButton& button, UINT action, UINT state, CRect r)
    {
        rec->Clear();
        DRAWITEMSTRUCT item;
        item.CtlID = static_cast<UINT>(button.GetDlgCtrlID());
        item.itemAction = action;
        item.itemState = state;
        item.hDC = dc.GetSafeHdc();
        item.rcItem = r;
        button.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
        return rec->Calls();
    }
};

std::vector<std::string> Starting(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

// The top-left corner of the first call of a kind ("Blit (x,y,...", "Text (x,y)").
CPoint Corner(const std::vector<std::string>& calls, const std::string& prefix)
{
    for (const std::string& c : calls)
        if (c.rfind(prefix + " (", 0) == 0) {
            int x = 0, y = 0;
            if (std::sscanf(c.c_str() + prefix.size() + 2, "%d,%d", &x, &y) == 2) return CPoint(x, y);
        }
    return CPoint(-999, -999);
}

// Focus rectangles: the dotted frames drawn with XOR.
std::vector<std::string> FocusFrames(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& c : Starting(calls, "Rectangle"))
        if (c.find("pen=dot") != std::string::npos) out.push_back(c.substr(0, c.find(" pen")));
    return out;
}

class SXButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        Bitmap face;
        face.width = 16;
        face.height = 16;
        face.pixels.assign(256, 0xC0C0C0u);
        for (int i = 4; i < 12; ++i) face.pixels[static_cast<size_t>(i * 16 + i)] = 0x000080u;
        const std::string file = dir_.file("face.bmp");
        const std::optional<DibBlock> dib = BitmapToDIB(&face, nullptr);
        ASSERT_TRUE(dib && WriteBmpFile(file, *dib));
        std::string error;
        // An icon in two sizes, its left column clear.
        suite_testing::IcoImage small;
        small.colour = [](int, int) { return 0x008000u; };
        small.clear = [](int x, int) { return x == 0; };
        suite_testing::IcoImage large = small;
        large.width = large.height = 32;
        const std::vector<std::uint8_t> ico = suite_testing::IcoFile({small, large});
        std::ofstream(dir_.file("face.ico"), std::ios::binary).write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
        dir_.write("garbage.ico", "no icon at all");
        ASSERT_NE(CUiResources::AddText("bitmap 7001 \"" + file + "\"\nicon 7002 \"face.ico\"\nicon 7003 \"garbage.ico\"\n",
                                        dir_.file("b.ui"), &error),
                  nullptr)
            << error;
        ASSERT_TRUE(parent_.Create(nullptr, "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    }
    void TearDown() override
    {
        parent_.DestroyWindow();
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
    }
    void Make(CSXButton& b, const char* text, CRect r, bool image = true)
    {
        ASSERT_TRUE(b.Create(nullptr, text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, &parent_, 1832));
        if (image) {
            ASSERT_EQ(b.SetMaskedBitmap(kFace, 16, 16, RGB(192, 192, 192)), 1);
        }
    }
    suite_testing::TempDir dir_;
    CWnd parent_;
};

TEST_F(SXButtonTest, ImageAndTextArePlacedByTheRules)
{
    Drawing d;
    const int th = static_cast<int>(d.dc.GetTextExtent(std::string("Go")).cy);
    const int goWidth = static_cast<int>(d.dc.GetTextExtent(std::string("Go")).cx);
    const int wideWidth = static_cast<int>(d.dc.GetTextExtent(std::string("A much wider text")).cx);
    ASSERT_GT(wideWidth, 60 - 16 - 8 - 4);
    struct Case {
        const char* name;
        const char* text;
        bool image;
        UINT state;
        int pressedLook;
        CPoint image_at; // -999: none drawn
        CPoint text_at;
    };
    const int e = std::max(0, 60 - 16 - 8 - 4 - goWidth);
    const Case cases[] = {
        {"image only, centred", "", true, 0, 0, CPoint(22, 4), CPoint(-999, -999)},
        {"image at the margin, text in the rest", "Go", true, 0, 0, CPoint(4, 4), CPoint(28 + e / 2, (24 - th) / 2 - 1)},
        {"text wider than the rest starts after the gap", "A much wider text", true, 0, 0, CPoint(4, 4), CPoint(28, (24 - th) / 2 - 1)},
        {"text only, centred", "Go", false, 0, 0, CPoint(-999, -999), CPoint((60 - goWidth) / 2, (24 - th) / 2 - 1)},
        {"selected shifts by one", "Go", true, ODS_SELECTED, 0, CPoint(5, 5), CPoint(29 + e / 2, (24 - th) / 2)},
        {"pressed look shifts by one", "", true, 0, 1, CPoint(23, 5), CPoint(-999, -999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSXButton b;
        Make(b, c.text, CRect(0, 0, 60, 24), c.image);
        b.SetPressedLook(c.pressedLook);
        const std::vector<std::string> calls = d.Draw(b, ODA_DRAWENTIRE, c.state, CRect(0, 0, 60, 24));
        EXPECT_EQ(Corner(calls, "Blit"), c.image_at);
        EXPECT_EQ(Corner(calls, "Text"), c.text_at);
        // The frame is drawn sunken when shifted.
        b.DestroyWindow();
    }
}

TEST_F(SXButtonTest, DisabledLookIsEmbossedFromTheWhiteMaskedBitmapWithoutFocus)
{
    CSXButton b;
    Make(b, "", CRect(0, 0, 60, 24));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(b.NormalBitmap()->GetBits()->Pixel(0, 0) & 0xFFFFFFu,
              (static_cast<std::uint32_t>(GetRValue(face)) << 16) | (GetGValue(face) << 8) | GetBValue(face));
    EXPECT_EQ(b.NormalBitmap()->GetBits()->Pixel(4, 4) & 0xFFFFFFu, 0x000080u);
    EXPECT_EQ(b.DisabledBitmap()->GetBits()->Pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    Drawing d;
    const std::vector<std::string> enabled = d.Draw(b, ODA_DRAWENTIRE, ODS_FOCUS, CRect(0, 0, 60, 24));
    ASSERT_EQ(Starting(enabled, "Blit").size(), 1u);
    EXPECT_NE(Starting(enabled, "Blit")[0].find("from 16x16"), std::string::npos) << Starting(enabled, "Blit")[0];
    const std::vector<std::string> disabled = d.Draw(b, ODA_DRAWENTIRE, ODS_DISABLED | ODS_FOCUS, CRect(0, 0, 60, 24));
    ASSERT_EQ(Starting(disabled, "Blit").size(), 1u);
    // The emboss adds the highlight one pixel right and down.
    EXPECT_NE(Starting(disabled, "Blit")[0].find("from 17x17"), std::string::npos) << Starting(disabled, "Blit")[0];
    EXPECT_TRUE(FocusFrames(disabled).empty());
}

TEST_F(SXButtonTest, FocusRectangleIsInsetAndToggledOnlyByFocusChanges)
{
    struct Case {
        CRect r;
        const char* frame;
    };
    const Case cases[] = {
        {CRect(0, 0, 40, 8), "Rectangle (2,2,38,6)"},
        {CRect(0, 0, 30, 20), "Rectangle (3,3,27,17)"},
    };
    Drawing d;
    for (const Case& c : cases) {
        CSXButton b;
        Make(b, "", c.r, false);
        EXPECT_EQ(FocusFrames(d.Draw(b, ODA_DRAWENTIRE, ODS_FOCUS, c.r)), std::vector<std::string>{c.frame});
        b.DestroyWindow();
    }
    CSXButton b;
    Make(b, "Go", CRect(0, 0, 30, 20));
    // Focus lost: only the focus rectangle is drawn again (inverted away).
    const std::vector<std::string> lost = d.Draw(b, ODA_FOCUS, 0, CRect(0, 0, 30, 20));
    EXPECT_TRUE(FocusFrames(lost).empty()) << "the focus bit did not change from the first drawing";
    d.Draw(b, ODA_DRAWENTIRE, ODS_FOCUS, CRect(0, 0, 30, 20));
    const std::vector<std::string> toggled = d.Draw(b, ODA_FOCUS, 0, CRect(0, 0, 30, 20));
    EXPECT_EQ(toggled.size(), 1u);
    EXPECT_EQ(FocusFrames(toggled), std::vector<std::string>{"Rectangle (3,3,27,17)"});
    // A full drawing without focus after one without focus draws none.
    EXPECT_TRUE(FocusFrames(d.Draw(b, ODA_DRAWENTIRE, 0, CRect(0, 0, 30, 20))).empty());
}

// Keeps the default button identifiers it is told of.
class DialogParent : public CWnd {
public:
    std::vector<WPARAM> defaults;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == DM_SETDEFID) defaults.push_back(wParam);
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
};

TEST_F(SXButtonTest, DefaultFrameAndCornerMarker)
{
    DialogParent dialog;
    ASSERT_TRUE(dialog.Create(nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CSXButton b;
    ASSERT_TRUE(b.Create(nullptr, "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 30, 20), &dialog, 1835));
    b.SetMarker(RGB(255, 0, 0));
    b.SetDefault(1);
    EXPECT_EQ(dialog.defaults, std::vector<WPARAM>{1835}) << "the parent learns its default button first";
    Drawing d;
    const std::vector<std::string> calls = d.Draw(b, ODA_DRAWENTIRE, ODS_SELECTED, CRect(0, 0, 30, 20));
    std::vector<std::string> marker;
    for (const std::string& c : Starting(calls, "Polyline"))
        if (c.find("#ff0000") != std::string::npos) marker.push_back(c.substr(0, c.find(" pen")));
    // Default frame: R shrinks to (1,1,29,19); selected: shifted by one.
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back("Polyline (3," + std::to_string(3 + i) + ") (" + std::to_string(3 + 7 - i) + "," + std::to_string(3 + i) + ")");
    EXPECT_EQ(marker, expected);
    const std::vector<std::string> rects = Starting(calls, "Rectangle (0,0,30,20)");
    ASSERT_EQ(rects.size(), 1u) << "the black frame of the default button";
    EXPECT_NE(rects[0].find("pen=solid/1/#000000"), std::string::npos);
    EXPECT_EQ(b.SetDefault(0), 1);
    b.DestroyWindow();
    dialog.DestroyWindow();
}

TEST_F(SXButtonTest, MissingBitmapKeepsTheEarlierImage)
{
    CSXButton b;
    Make(b, "", CRect(0, 0, 30, 20));
    EXPECT_EQ(b.SetBitmap(9999, 8, 8), 0);
    EXPECT_EQ(b.ImageSize(), CSize(16, 16));
    EXPECT_EQ(b.SetBitmap(kFace, 8, 8), 1);
    EXPECT_EQ(b.ImageSize(), CSize(8, 8));
    EXPECT_EQ(b.NormalBitmap()->GetBits()->width, 8);
    EXPECT_EQ(b.NormalBitmap()->GetBits()->Pixel(0, 0) & 0xFFFFFFu, 0xC0C0C0u) << "unmapped";
}

// An icon is drawn through its mask (AND, then XOR) in place of any bitmap, centred like one; a
// bitmap loaded afterwards takes its place again.
TEST_F(SXButtonTest, IconIsDrawnInPlaceOfTheBitmap)
{
    CSXButton b;
    Make(b, "", CRect(0, 0, 60, 24));
    EXPECT_EQ(b.SetIcon(7099, 16, 16), 0) << "no such icon";
    EXPECT_EQ(b.SetIcon(7003, 16, 16), 0) << "a file that is no icon";
    EXPECT_EQ(b.GetIcon(), nullptr);
    ASSERT_EQ(b.SetIcon(kIcon, 20, 20), 1);
    ASSERT_NE(b.GetIcon(), nullptr);
    EXPECT_EQ(b.ImageSize(), CSize(20, 20));
    EXPECT_EQ(b.GetIcon()->Width(), 20) << "the 16-pixel image scaled";
    Drawing d;
    const std::vector<std::string> calls = Starting(d.Draw(b, ODA_DRAWENTIRE, 0, CRect(0, 0, 60, 24)), "Blit");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("Blit (20,2,40,22) from 20x20", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find("rop=008800C6"), std::string::npos) << "the mask ANDed: " << calls[0];
    EXPECT_NE(calls[1].find("rop=00660046"), std::string::npos) << "the colours XORed: " << calls[1];
    // Disabled: embossed, one pixel larger; the failed loads above left the icon alone.
    const std::vector<std::string> disabled = Starting(d.Draw(b, ODA_DRAWENTIRE, ODS_DISABLED, CRect(0, 0, 60, 24)), "Blit");
    ASSERT_EQ(disabled.size(), 2u);
    EXPECT_NE(disabled[0].find("from 21x21"), std::string::npos) << disabled[0];
    EXPECT_EQ(b.SetIcon(7099, 16, 16), 0);
    EXPECT_NE(b.GetIcon(), nullptr) << "a failed load keeps the icon";
    // With text the icon sits at the margin.
    b.SetWindowText("Go");
    EXPECT_EQ(Corner(Starting(d.Draw(b, ODA_DRAWENTIRE, 0, CRect(0, 0, 60, 24)), "Blit"), "Blit"), CPoint(4, 2));
    ASSERT_EQ(b.SetMaskedBitmap(kFace, 16, 16, RGB(192, 192, 192)), 1);
    EXPECT_EQ(b.GetIcon(), nullptr);
    EXPECT_EQ(Starting(d.Draw(b, ODA_DRAWENTIRE, 0, CRect(0, 0, 60, 24)), "Blit").size(), 1u);
    b.DestroyWindow();
}

// The flat tool bar's update object.
class CheckTarget : public CFrameWnd {
public:
    int check = 2;
    void OnUpdateTool(CCmdUI* ui) { ui->SetCheck(check); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CheckTarget, CFrameWnd)
    ON_UPDATE_COMMAND_UI(33001, OnUpdateTool)
END_MESSAGE_MAP()

// Counts the bar's repaint requests.
class PaintCounter : public CWndObserver {
public:
    int paints = 0;
    void WindowChanged(CWnd&, UINT what) override
    {
        if (what & WNDCHANGE_PAINT) ++paints;
    }
};

TEST(FlatToolBarTest, IndeterminateCheckRepaintsOnlyWhenTheStyleChanges)
{
    // A frame deletes itself when its window goes.
    auto* frame = new CheckTarget;
    ASSERT_TRUE(frame->Create(nullptr, "Frame"));
    CFlatToolBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT ids[] = {33001, ID_SEPARATOR, 33002};
    ASSERT_TRUE(bar.SetButtons(ids, 3));
    PaintCounter counter;
    bar.SetObserver(&counter);
    bar.OnUpdateCmdUI(frame, FALSE);
    EXPECT_EQ(bar.GetButtonStyle(0), TBBS_CHECKBOX | TBBS_INDETERMINATE);
    EXPECT_EQ(counter.paints, 1);
    bar.OnUpdateCmdUI(frame, FALSE);
    EXPECT_EQ(counter.paints, 1);
    frame->check = 1;
    bar.OnUpdateCmdUI(frame, TRUE);
    EXPECT_EQ(bar.GetButtonStyle(0), TBBS_CHECKBOX | TBBS_CHECKED);
    EXPECT_EQ(bar.GetButtonStyle(1), TBBS_SEPARATOR) << "separators are skipped";
    EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_DISABLED) << "no handler";
    bar.SetObserver(nullptr);
    bar.DestroyWindow();
    frame->DestroyWindow();
}

// A bar that updates one of its own buttons.
class OwnUpdateBar : public CFlatToolBar {
public:
    BOOL on = FALSE;
    int asked = 0;
    void OnUpdateOwn(CCmdUI* ui)
    {
        ++asked;
        ui->Enable(on);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OwnUpdateBar, CFlatToolBar)
    ON_UPDATE_COMMAND_UI(33002, OnUpdateOwn)
END_MESSAGE_MAP()

// The bar's own update handler goes before the frame's route (which would disable a command it
// has no handler for); disabling clears the pressed state, enabling clears the disabled one.
TEST(FlatToolBarTest, TheBarsOwnHandlerUpdatesItsButtonBeforeTheFrame)
{
    auto* frame = new CheckTarget;
    ASSERT_TRUE(frame->Create(nullptr, "Frame"));
    OwnUpdateBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT ids[] = {33001, 33002};
    ASSERT_TRUE(bar.SetButtons(ids, 2));
    bar.SetButtonStyle(1, TBBS_CHECKBOX | TBBS_PRESSED);
    const struct {
        BOOL on;
        UINT style;
    } cases[] = {{FALSE, TBBS_CHECKBOX | TBBS_DISABLED}, {TRUE, TBBS_CHECKBOX}, {FALSE, TBBS_CHECKBOX | TBBS_DISABLED}};
    int asked = 0;
    for (const auto& c : cases) {
        bar.on = c.on;
        bar.OnUpdateCmdUI(frame, TRUE);
        EXPECT_EQ(bar.asked, ++asked);
        EXPECT_EQ(bar.GetButtonStyle(1), c.style) << "on " << c.on;
        EXPECT_EQ(bar.GetButtonStyle(0), TBBS_CHECKBOX | TBBS_INDETERMINATE) << "the frame's handler";
    }
    bar.DestroyWindow();
    frame->DestroyWindow();
}

TEST(FlatToolBarTest, LoadingAddsTheFlatStyleOnlyOnSuccess)
{
    CUiResources::Reset();
    std::string error;
    ASSERT_NE(CUiResources::AddText("toolbar 7100 16 15\n  button 33001\n  separator\n  button 33002\nend\n", "bar.ui", &error), nullptr)
        << error;
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CFlatToolBar bar;
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE800));
    EXPECT_FALSE(bar.LoadToolBar(7199));
    EXPECT_FALSE(bar.GetStyle() & TBSTYLE_FLAT);
    EXPECT_TRUE(bar.LoadToolBar(7100));
    EXPECT_TRUE(bar.GetStyle() & TBSTYLE_FLAT);
    EXPECT_EQ(bar.GetCount(), 3);
    bar.DestroyWindow();
    parent.DestroyWindow();
    CUiResources::Reset();
}

TEST(FlatToolBarTest, LoadingABitmapAddsTheFlatStyleOnlyOnSuccess)
{
    CUiResources::Reset();
    suite_testing::TempDir dir;
    Bitmap strip;
    strip.width = 32;
    strip.height = 15;
    strip.pixels.assign(32 * 15, 0xC0C0C0u);
    const std::optional<DibBlock> dib = BitmapToDIB(&strip, nullptr);
    ASSERT_TRUE(dib && WriteBmpFile(dir.file("strip.bmp"), *dib));
    dir.write("garbage.bmp", "BM no bitmap");
    std::string error;
    ASSERT_NE(CUiResources::AddText("bitmap 7200 \"strip.bmp\"\nbitmap 7201 \"garbage.bmp\"\n", dir.file("bar.ui"), &error), nullptr)
        << error;
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CFlatToolBar bar;
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE800));
    for (UINT missing : {7299u, 7201u}) {
        EXPECT_FALSE(bar.LoadBitmap(missing)) << missing;
        EXPECT_FALSE(bar.GetStyle() & TBSTYLE_FLAT) << missing;
    }
    EXPECT_TRUE(bar.LoadBitmap(7200));
    EXPECT_TRUE(bar.GetStyle() & TBSTYLE_FLAT);
    EXPECT_EQ(bar.GetImageList().GetImageCount(), 2);
    bar.DestroyWindow();
    parent.DestroyWindow();
    CUiResources::Reset();
}

// A move of the bar makes its parent repaint the place it leaves; a change of size alone does not.
TEST(FlatToolBarTest, MovingTheBarRepaintsThePlaceItLeaves)
{
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CFlatToolBar bar;
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE800));
    bar.MoveWindow(0, 0, 200, 30);
    PaintCounter counter;
    parent.SetObserver(&counter);
    bar.MoveWindow(0, 0, 220, 30);
    EXPECT_EQ(counter.paints, 0) << "the size alone changed";
    bar.MoveWindow(0, 40, 220, 30);
    EXPECT_EQ(counter.paints, 1);
    parent.SetObserver(nullptr);
    bar.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace sxbutton_test
