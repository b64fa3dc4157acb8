// The style lists draw their items: a swatch of the colour, the line type's dashes, the symbol,
// then the name; measured and drawn through WM_MEASUREITEM and WM_DRAWITEM on a raster bitmap.
#include "framework/plan/tColourLib.h"
#include "framework/plan/tStyleComboBox.h"
#include "framework/plan/tStyleDDX.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stylelistpictures_test {

class PictureListDlg : public CDialog {
public:
    PictureListDlg() : CDialog(542) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_LinetypeControl(pDX, 1030);
        DDX_SymbolControl(pDX, 1121);
        DDX_ColourControl(pDX, 1032);
    }
};

// The raster holds 0x00RRGGBB; colours are 0x00BBGGRR.
std::uint32_t Raster(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

constexpr int kItemWidth = 160;

class StyleListPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        ASSERT_NE(CUiResources::AddText("dialog 542 0 0 200 80 \"Style\" popup\n"
                                        "  combo 1030 5 5 90 80 \"\" droplist vscroll\n"
                                        "  combo 1121 5 20 90 80 \"\" droplist vscroll\n"
                                        "  combo 1032 5 35 90 80 \"\" droplist vscroll\n"
                                        "end\n",
                                        "PictureList.ui", nullptr),
                  nullptr);
        ASSERT_TRUE(dlg.Create(542));
        ASSERT_TRUE(dlg.UpdateData(FALSE));
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        CUiResources::Reset();
    }
    tStyleComboBox* Box(int id) { return dynamic_cast<tStyleComboBox*>(dlg.GetDlgItem(id)); }

    // Item `index` of the box drawn on a white bitmap of one item, as the front end asks for it.
    std::shared_ptr<Bitmap> Draw(int id, int index, UINT state = 0)
    {
        CWnd* box = dlg.GetDlgItem(id);
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_COMBOBOX;
        measure.CtlID = static_cast<UINT>(id);
        measure.itemID = static_cast<UINT>(index);
        EXPECT_TRUE(box->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)));
        auto bits = std::make_shared<Bitmap>();
        bits->width = kItemWidth;
        bits->height = static_cast<int>(measure.itemHeight);
        bits->pixels.assign(static_cast<size_t>(bits->width) * static_cast<size_t>(bits->height), 0xFFFFFF);
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(gdi::MakeRasterDriver(bits)));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = static_cast<UINT>(id);
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = box->GetSafeHwnd();
        item.hDC = dc.GetSafeHdc();
        item.rcItem = {0, 0, bits->width, bits->height};
        EXPECT_TRUE(box->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)));
        return bits;
    }

    // The ink runs (x from, x to exclusive) along the middle of the picture strip.
    static std::vector<std::pair<int, int>> InkRuns(const Bitmap& bits, std::uint32_t background)
    {
        std::vector<std::pair<int, int>> runs;
        const int y = 2 + (bits.height - 4) / 2 - 1;
        const int right = 2 + tStyleComboBox::kPictureWidth;
        for (int x = 2; x < right; ++x) {
            if ((bits.Pixel(x, y) & 0xFFFFFF) == background) continue;
            if (!runs.empty() && runs.back().second == x)
                runs.back().second = x + 1;
            else
                runs.push_back({x, x + 1});
        }
        return runs;
    }

    static int InkIn(const Bitmap& bits, int left, int right, std::uint32_t background)
    {
        int ink = 0;
        for (int y = 0; y < bits.height; ++y)
            for (int x = left; x < right; ++x) ink += (bits.Pixel(x, y) & 0xFFFFFF) != background;
        return ink;
    }

    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    PictureListDlg dlg;
};

TEST_F(StyleListPicturesTest, ListsAreTakenOverOwnerDrawnAndKeepTheirItems)
{
    const struct {
        int id;
        tStyleComboBox::Kind kind;
    } lists[] = {{1030, tStyleComboBox::kLinetypes}, {1121, tStyleComboBox::kSymbols}, {1032, tStyleComboBox::kColours}};
    for (const auto& list : lists) {
        tStyleComboBox* box = Box(list.id);
        ASSERT_NE(box, nullptr) << list.id;
        EXPECT_EQ(box->ListKind(), list.kind);
        EXPECT_TRUE(box->GetStyle() & CBS_OWNERDRAWFIXED);
        EXPECT_TRUE(box->IsDropList());
        EXPECT_GT(box->GetCount(), 3);
    }
    // A second exchange keeps the same boxes and does not refill them.
    tStyleComboBox* colours = Box(1032);
    const int count = colours->GetCount();
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(Box(1032), colours);
    EXPECT_EQ(colours->GetCount(), count);
}

TEST_F(StyleListPicturesTest, ColourItemsShowTheirSwatchThenTheName)
{
    tStyleComboBox* box = Box(1032);
    const std::uint32_t window = Raster(GetSysColor(COLOR_WINDOW));
    for (const char* name : {"Red", "Dark Green", "Blue"}) {
        const int at = box->FindStringExact(-1, name);
        ASSERT_GE(at, 0) << name;
        const auto bits = Draw(1032, at);
        const std::uint32_t swatch = Raster(tColourLib::Resolve(tColourLib::ColourID(name)));
        EXPECT_EQ(bits->Pixel(2 + tStyleComboBox::kPictureWidth / 2, bits->height / 2) & 0xFFFFFF, swatch) << name;
        EXPECT_EQ(bits->Pixel(1, bits->height / 2) & 0xFFFFFF, window) << name;
        // The name is written right of the swatch.
        EXPECT_GT(InkIn(*bits, 2 + tStyleComboBox::kPictureWidth + 4, kItemWidth, window), 10) << name;
    }
    // Selected: highlight behind the swatch, the swatch keeps its colour.
    const int red = box->FindStringExact(-1, "Red");
    const auto selected = Draw(1032, red, ODS_SELECTED);
    EXPECT_EQ(selected->Pixel(1, selected->height / 2) & 0xFFFFFF, Raster(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(selected->Pixel(2 + tStyleComboBox::kPictureWidth / 2, selected->height / 2) & 0xFFFFFF,
              Raster(tColourLib::Resolve(tColourLib::ColourID("Red"))));
    // A selection field with nothing selected is the background only.
    const auto empty = Draw(1032, -1, ODS_COMBOBOXEDIT);
    EXPECT_EQ(InkIn(*empty, 0, kItemWidth, window), 0);
}

TEST_F(StyleListPicturesTest, LineSamplesFollowTheDashes)
{
    tStyleComboBox* box = Box(1030);
    const std::uint32_t window = Raster(GetSysColor(COLOR_WINDOW));
    // Continuous: one unbroken line across the picture.
    auto runs = InkRuns(*Draw(1030, box->FindStringExact(-1, "Continuous")), window);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], std::make_pair(2, 2 + tStyleComboBox::kPictureWidth));
    // Dashed (4 on, 2 off): dashes twice as long as the gaps between them.
    runs = InkRuns(*Draw(1030, box->FindStringExact(-1, "Dashed")), window);
    ASSERT_GE(runs.size(), 2u);
    const int dash = runs[0].second - runs[0].first;
    const int gap = runs[1].first - runs[0].second;
    EXPECT_GT(gap, 0);
    EXPECT_EQ(dash, 2 * gap);
    // Dotted: many short dots.
    runs = InkRuns(*Draw(1030, box->FindStringExact(-1, "Dotted")), window);
    ASSERT_GE(runs.size(), 5u);
    for (const auto& run : runs) EXPECT_LE(run.second - run.first, 2);
    // Dash dot: long and short marks alternate.
    runs = InkRuns(*Draw(1030, box->FindStringExact(-1, "Dash Dot")), window);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_GT(runs[0].second - runs[0].first, 2);
    EXPECT_LE(runs[1].second - runs[1].first, 2);
    // A name the library lacks (kept by the exchange) draws no sample but its name.
    const int unknown = box->AddString("Railway");
    const auto bits = Draw(1030, unknown);
    EXPECT_TRUE(InkRuns(*bits, window).empty());
    EXPECT_GT(InkIn(*bits, 2 + tStyleComboBox::kPictureWidth + 4, kItemWidth, window), 10);
}

TEST_F(StyleListPicturesTest, SymbolsAreDrawnInThePicture)
{
    tStyleComboBox* box = Box(1121);
    const std::uint32_t window = Raster(GetSysColor(COLOR_WINDOW));
    const std::uint32_t ink = Raster(GetSysColor(COLOR_WINDOWTEXT));
    const int cx = 2 + tStyleComboBox::kPictureWidth / 2;
    // Filled circle: ink at its centre; circle: hollow centre but ink on its ring.
    const auto filled = Draw(1121, box->FindStringExact(-1, "Filled Circle"));
    EXPECT_EQ(filled->Pixel(cx, filled->height / 2) & 0xFFFFFF, ink);
    const auto circle = Draw(1121, box->FindStringExact(-1, "Circle"));
    EXPECT_EQ(circle->Pixel(cx, circle->height / 2) & 0xFFFFFF, window);
    EXPECT_GT(InkIn(*circle, 2, 2 + tStyleComboBox::kPictureWidth, window), 20);
    // Every symbol leaves some ink in the picture, inside the symbol's square.
    for (int i = 0; i < box->GetCount(); ++i) {
        const auto bits = Draw(1121, i);
        const int half = bits->height / 2;
        EXPECT_GT(InkIn(*bits, cx - half, cx + half + 1, window), 0) << box->GetLBText(i).GetString();
        EXPECT_EQ(InkIn(*bits, 2, cx - half - 1, window), 0) << box->GetLBText(i).GetString();
    }
}

} // namespace stylelistpictures_test
