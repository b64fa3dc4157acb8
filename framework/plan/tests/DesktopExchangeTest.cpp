// The framework's typed exchange of layers and styles by name in lists, over an open project.
#include "PlanProject.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tEntityStyleLib.h"
#include "framework/plan/tLayerNameLib.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills a combo box and a list box by name from the layer and style libraries, then reads the
// selections back as ids. The fixture loads the dialog template and makes its layer library
// current before the dialog is created. After that, UpdateData(FALSE) carries the members to the
// controls and UpdateData(TRUE) carries the selections back.
enum : UINT { IDD_EXCHANGE = 530, IDC_LAYER = 1063, IDC_STYLE = 1064, };

// The numbers repeat the enum's values (530, 1063, 1064), so both must change together or
// GetDlgItem no longer finds the controls.
const char* const kExchangeUi = R"(
dialog 530 0 0 200 100 "Exchange" popup caption
  combo 1063 7 7 100 60 "" droplist sort tabstop
  list  1064 7 25 100 30 "" tabstop
end
)";

class ExchangeDlg : public CDialog {
public:
    ExchangeDlg() : CDialog(IDD_EXCHANGE) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        tDesktop::DDX(19, pDX, IDC_LAYER, layer, 0);
        tDesktop::DDX(20, pDX, IDC_STYLE, style, 0);
    }
    // Both members start at the value that an empty selection reads back as.
    long layer = 0;
    long style = -1;
};

class DesktopExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::AddText(kExchangeUi, "Exchange.ui", &error), nullptr) << error;
        tLayerNameLib::SetCurrent(&layers);
    }
    void TearDown() override
    {
        // The current library is a pointer to a fixture member, so it is cleared before that
        // member is destroyed.
        tLayerNameLib::SetCurrent(nullptr);
        CUiResources::Reset();
    }
    PlanProject project;
    tLayerNameLib layers;
};

TEST_F(DesktopExchangeTest, LayersAndStylesAreShownByNameAndReadBackAsIds)
{
    const long roads = layers.Add("Roads");
    const long fences = layers.Add("Fences");
    ASSERT_GT(roads, 0);
    tPointStyleLib points;
    tPointStyle mark;
    mark.SetName("Mark");
    ASSERT_TRUE(points.Store(mark));

    ExchangeDlg dlg;
    dlg.layer = roads;
    dlg.style = mark.ID();
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    auto* layerBox = dynamic_cast<CComboBox*>(dlg.GetDlgItem(IDC_LAYER));
    auto* styleList = dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_STYLE));
    ASSERT_TRUE(layerBox && styleList);
    CString shown;
    layerBox->GetWindowText(shown);
    EXPECT_EQ(shown, "Roads") << "sorted list, selected by id";
    EXPECT_GE(layerBox->FindStringExact(-1, "Fences"), 0);
    EXPECT_EQ(styleList->GetText(styleList->GetCurSel()), "Mark");

    // The combo is sorted, so Fences comes before Roads although it was added later; its position
    // is looked up by text, not taken from the order of adding.
    layerBox->UserSelect(layerBox->FindStringExact(-1, "Fences"));
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.layer, fences);
    EXPECT_EQ(dlg.style, mark.ID());

    // Nothing selected reads back as "no layer" (0) and "no style" (-1).
    layerBox->SetCurSel(-1);
    styleList->SetCurSel(-1);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.layer, 0);
    EXPECT_EQ(dlg.style, -1);
    // A record that no longer exists selects nothing.
    dlg.layer = 9999;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(layerBox->GetCurSel(), -1);
    dlg.DestroyWindow();
}

} // namespace
