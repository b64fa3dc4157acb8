// The framework's typed exchange over an open project: reals in the user's units, texts into
// character arrays, text limits from the project's columns.
#include "framework/app/tDesktop.h"
#include "framework/plan/tStyleDDX.h"
#include "framework/plan/tests/PlanProject.h"
#include "engine/units/tConvert.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The numbers must match those in the dialog text below, which knows nothing of these names.
enum : UINT { IDD_EXCHANGE = 531, IDC_LENGTH = 1020, IDC_NAME = 1795, IDC_TEXT = 1069 };

const char* const kExchangeUi = R"(
dialog 531 0 0 200 100 "Exchange" popup caption
  edit  1020 7 60 60 12 "" tabstop
  edit  1795 7 75 60 12 "" tabstop
  edit  1069 80 75 60 12 "" tabstop
end
)";

// The same function runs in both directions: UpdateData(FALSE) shows the members in the controls
// and UpdateData(TRUE) reads them back, so the tests change a member or a control and then
// exchange.
class ExchangeDlg : public CDialog {
public:
    ExchangeDlg() : CDialog(IDD_EXCHANGE) {}
    void DoDataExchange(CDataExchange* pDX) override
    {
        tDesktop::SetLimitText(pDX, IDC_NAME, 27, 170, nameLimit);
        tDesktop::DDX(73, pDX, IDC_LENGTH, length, 0);
        tDesktop::DDX(168, pDX, IDC_TEXT, text, 0);
    }
    double length = 0;
    // Room for seven characters and the zero byte.
    char text[8] = "";
    int nameLimit = -1;
};

class TypedExchangeTest : public ::testing::Test {
protected:
    // The project is a member of the fixture, so it is already open when this runs. A failed
    // ASSERT here keeps the test body from running without its dialog.
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::AddText(kExchangeUi, "Exchange.ui", &error), nullptr) << error;
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    }
    void TearDown() override { CUiResources::Reset(); }
    PlanProject project;
};

TEST_F(TypedExchangeTest, RealsAndTextsGoThroughTheirTypeAndNamesAreLimitedByTheColumn)
{
    ExchangeDlg dlg;
    dlg.length = 12.5;
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    auto* length = dynamic_cast<CEdit*>(dlg.GetDlgItem(IDC_LENGTH));
    auto* name = dynamic_cast<CEdit*>(dlg.GetDlgItem(IDC_NAME));
    auto* text = dynamic_cast<CEdit*>(dlg.GetDlgItem(IDC_TEXT));
    // A missing control or one of another class gives a null pointer from dynamic_cast, caught
    // here before any of them is used.
    ASSERT_TRUE(length && name && text);
    CString shown;
    length->GetWindowText(shown);
    // Looks just for the digits, so the check does not depend on text around them, such as a unit.
    EXPECT_NE(shown.Find("12.5"), -1) << shown.GetString();

    length->UserType("7.25");
    text->UserType("a long description");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(dlg.length, 7.25);
    EXPECT_STREQ(dlg.text, "a long ") << "cut to the array, its zero kept";

    // The answer is supplied before the exchange, so that a message about the unreadable number
    // does not wait for a user.
    project.prompter.Answer(IDOK);
    length->UserType("seven");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    // A rejected text must leave the member at the value last accepted.
    EXPECT_DOUBLE_EQ(dlg.length, 7.25);

    // The point name column's width less its zero byte, or a smaller limit of the caller.
    const UINT column = name->GetLimitText();
    // Bounds instead of an exact number keep the test independent of the column's width in the
    // schema.
    EXPECT_GT(column, 1u);
    EXPECT_LT(column, 256u);
    length->UserType("1");
    dlg.nameLimit = 5;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(name->GetLimitText(), 5u);
    // The smaller limit wins: 5 was below the column's, 1000 is above it and changes nothing.
    dlg.nameLimit = 1000;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(name->GetLimitText(), column);
    dlg.DestroyWindow();
}

TEST_F(TypedExchangeTest, StyleSizesArePlainOnPaperAndLengthsInTheWorld)
{
    // Exchanges the one edit; the dialog's other two stay unbound.
    class SizeDlg : public CDialog {
    public:
        SizeDlg() : CDialog(IDD_EXCHANGE) {}
        void DoDataExchange(CDataExchange* pDX) override { DDX_EntityStyleDimension(pDX, IDC_LENGTH, size, space); }
        double size = 2.5;
        // 0 is a size on paper, 1 a size in the world.
        int space = 0;
    } dlg;
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    auto* edit = dynamic_cast<CEdit*>(dlg.GetDlgItem(IDC_LENGTH));
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(edit->GetWindowTextString().Find("2.5"), -1) << "a paper size shows as a plain number";
    edit->UserType("4");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(dlg.size, 4.0);

    dlg.space = 1;
    dlg.size = 12.0;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(edit->GetWindowTextString(), tConvert::Length(12.0)) << "a world size shows as a length";
    // Typed in the form the converter itself writes, so the test holds for whichever length unit
    // is set; the tolerance allows for rounding on the way through text.
    edit->UserType(tConvert::Length(7.5));
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_NEAR(dlg.size, 7.5, 1e-9);
    dlg.DestroyWindow();
}

} // namespace
