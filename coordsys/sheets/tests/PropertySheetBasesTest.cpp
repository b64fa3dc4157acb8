// The sheet and page bases: the two-step page contract in property sheets and wizards, the page
// data exchange and the report of a failed range check.
#include "coordsys/sheets/CVornaPropertySheet.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <string>

namespace property_sheet_bases_test {

// The three dialogs share the edit id 7001 because CountingPage reports its failure there
// whichever page it plays. Dialog 7101 alone has a second edit, 7002, which the export name and
// range report checks need.
const char* const kPages = R"(
dialog 7101 0 0 200 80 "One" child caption
  edit 7001 7 7 100 12 "" autohscroll
  edit 7002 7 27 100 12 "" autohscroll
end
dialog 7102 0 0 200 80 "Two" child caption
  edit 7001 7 7 100 12 "" autohscroll
end
dialog 7103 0 0 200 80 "Three" child caption
  edit 7001 7 7 100 12 "" autohscroll
end
)";

// A page that does no real work: its counters show which half of the contract the sheet ran, and
// clearing valid makes its check refuse.
class CountingPage final : public CVornaPropertyPage {
public:
    CountingPage(UINT id, CPropertySheetEx2* sheet) : CVornaPropertyPage(id, sheet) {}
    void SaveData() override { ++saved; }
    BOOL ValidateData() override
    {
        // Counted before the result is decided, so a refused check counts as well as a passed one.
        ++validated;
        if (valid)
            return TRUE;
        // The message goes to the scripted prompter, which is how a test tells a refusal that
        // spoke from one that stayed silent.
        FailAt(GetDlgItem(7001), "The value is wrong.");
        return FALSE;
    }
    int saved = 0, validated = 0;
    bool valid = true;
};

class PropertySheetBases : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(CUiResources::AddText(kPages, "bases.ui", &error), nullptr) << error;
    }
    // The scope refers to the prompter, so the prompter must be declared first: members go in
    // reverse order, and the scope ends while its prompter still exists.
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
};

}  // namespace property_sheet_bases_test

using property_sheet_bases_test::CountingPage;
using property_sheet_bases_test::PropertySheetBases;

TEST_F(PropertySheetBases, OkSavesEveryCreatedPageAndNeverAnUnopenedOne)
{
    CPropertySheetEx2 sheet("Sheet", FALSE);
    // The pages take the sheet's address, so they are declared after it and destroyed before it.
    CountingPage one(7101, &sheet), two(7102, &sheet), three(7103, &sheet);
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    ASSERT_TRUE(sheet.Create());
    // Create opens page one and this opens page two; page three is left without a window, so a
    // save there would have no controls to read.
    ASSERT_TRUE(sheet.SetActivePage(1));
    ASSERT_TRUE(sheet.PressButton(PSBTN_OK));
    // OK runs OnOK of each of the two created pages, and each saves both.
    EXPECT_EQ(one.saved, 2);
    EXPECT_EQ(two.saved, 2);
    EXPECT_EQ(three.saved, 0);

    CPropertySheetEx2 readOnly("Sheet", TRUE);
    CountingPage only(7101, &readOnly);
    // An invalid page makes the read-only case telling: had OK run the check, validated would be 1
    // and a message would be waiting.
    only.valid = false;
    readOnly.AddPage(&only);
    ASSERT_TRUE(readOnly.Create());
    ASSERT_TRUE(readOnly.PressButton(PSBTN_OK));
    EXPECT_EQ(only.saved, 0);
    EXPECT_EQ(only.validated, 0);
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(PropertySheetBases, AWizardChecksOnNextSkipsChecksOnBackAndSavesOnlyPagesStillOnTheWay)
{
    CPropertySheetEx2 single("Wizard", FALSE);
    CountingPage alone(7101, &single);
    single.AddPage(&alone);
    single.SetWizardMode();
    ASSERT_TRUE(single.Create());
    // A lone page is first and last at once, so it gets Finish with neither Back nor Next.
    EXPECT_EQ(single.GetWizardButtons(), static_cast<DWORD>(PSWIZB_FINISH));

    CPropertySheetEx2 sheet("Wizard", FALSE);
    CountingPage one(7101, &sheet), two(7102, &sheet), three(7103, &sheet);
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    sheet.SetWizardMode();
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_NEXT));
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_NEXT));
    // An invalid page refuses Next with its message, but Back leaves it silently.
    two.valid = false;
    // The outcome is read from the active index and the prompt count: still page 1, and one
    // message.
    sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    ASSERT_TRUE(sheet.PressButton(PSBTN_BACK));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    // Back takes the page out of the save; if the flag stayed set, values that failed the check
    // could be written by a later Finish.
    EXPECT_FALSE(two.m_bToSave);
    // Shown again, the page takes part once more: Finish saves every page on the way.
    two.valid = true;
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetWizardButtons(), static_cast<DWORD>(PSWIZB_BACK | PSWIZB_FINISH));
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    // One save for each page here, against two for each after OK in the property sheet test.
    EXPECT_EQ(one.saved, 1);
    EXPECT_EQ(two.saved, 1);
    EXPECT_EQ(three.saved, 1);
}

TEST_F(PropertySheetBases, PageDataExchangeAndRangeReports)
{
    struct Case {
        double value;
        const char* text;
    };
    // Whole numbers keep one decimal (2.0 gives "2.0"), and the null value 1e308 gives an empty
    // text.
    for (const Case& c : {Case{0.0, "0.0"}, Case{12.25, "12.25"}, Case{2.0, "2.0"}, Case{1e308, ""}, Case{-0.5, "-0.5"}})
        EXPECT_EQ(FormatPlainDouble(c.value), c.text) << c.value;

    CPropertySheetEx2 sheet("Sheet", FALSE);
    CountingPage page(7101, &sheet);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create());
    // An empty control is the null value; a name of 33 characters and the reserved export name are
    // refused.
    page.SetDlgItemText(7001, "");
    // Starts at 5 so that the null value found afterwards must have been written by the exchange.
    double v = 5;
    {
        CDataExchange dx(&page, TRUE);
        DDX_PlainDouble(&dx, 7001, v);
    }
    EXPECT_EQ(v, 1e308);
    struct NameCase {
        const char* text;
        bool accepted;
    };
    // The refused pair is written in mixed case, so the comparison ignores case; "Latitude" alone
    // is an ordinary name.
    for (const NameCase& c : {NameCase{"LATITUDE/longitude", false}, NameCase{"Latitude", true},
                              NameCase{"123456789012345678901234567890123", false}}) {
        page.SetDlgItemText(7002, c.text);
        // A refused exchange must leave the caller's string as it was, hence a start value that no
        // case types.
        std::string exportName = "old";
        bool accepted = true;
        try {
            CDataExchange dx(&page, TRUE);
            DDX_ExportName(&dx, 7002, exportName);
        } catch (const CUserException&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.text;
        EXPECT_EQ(exportName, c.accepted ? std::string(c.text) : "old") << c.text;
    }

    const int controls[] = {7001, 7002};
    // The report's index picks from both arrays: 0 means control 7001 with kind 0, 1 means control
    // 7002 with kind 6. Kind 6 shows a scale's bounds as millionths away from 1: (0.75 - 1) *
    // 1000000 = -250000 and (1.25 - 1) * 1000000 = 250000.
    const int kinds[] = {0, 6};
    tRangeReport high;
    high.result = 2;
    high.index = 0;
    high.minimum = -5000;
    high.maximum = 5000;
    const std::size_t before = prompter.Prompts().size();
    EXPECT_EQ(ReportRangeError(&page, high, 2, controls, kinds), page.GetDlgItem(7001));
    ASSERT_EQ(prompter.Prompts().size(), before + 1);
    EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()),
              "Value entered is too high\nEnter a value between\n-5000.000000 and 5000.000000.");
    tRangeReport scale;
    scale.result = 3;
    scale.index = 1;
    scale.minimum = 0.75;
    scale.maximum = 1.25;
    ReportRangeError(&page, scale, 2, controls, kinds);
    EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()),
              "Value entered is too low\nEnter a value between\n-250000.000000 and 250000.000000.");
    EXPECT_EQ(page.m_pInvalidControl, page.GetDlgItem(7002));
    tRangeReport beyond;
    beyond.result = 2;
    // Index 2 lies past the two controls, so nothing is shown and null comes back; the prompt
    // count stays at the two earlier reports.
    beyond.index = 2;
    EXPECT_EQ(ReportRangeError(&page, beyond, 2, controls, kinds), nullptr);
    EXPECT_EQ(prompter.Prompts().size(), before + 2);
}
