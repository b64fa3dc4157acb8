// The display units page of the project properties sheet.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDialog.h"
#include "framework/app/tPropertySheet.h"
#include "desktop/project/tOptionsProjectUnitsPage.h"
#include "desktop/project/tProjectManagement.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DialogUnits.h"

#include <algorithm>
#include <string>
#include <vector>

namespace units_page_test {

using shell_test::MakeProject;
using shell_test::Shell;

void settle(Shell& shell)
{
    shell.Pump();
    shell.app->OnIdle(0);
    shell.Pump();
}

tOptionsProjectUnitsPage* openPage(Shell& shell)
{
    tDesktopContributions::Current().optionPage = [](int which, tProjectPropertiesSheet* sheet) -> CPropertyPage* {
        return which == 2 ? MakeProjectOptionPage(which, sheet) : nullptr;
    };
    shell.Frame()->SendMessage(WM_COMMAND, 33176, 0);
    auto* sheet = dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog());
    if (!sheet)
        return nullptr;
    sheet->SetActivePage(0);
    return dynamic_cast<tOptionsProjectUnitsPage*>(sheet->GetPage(0));
}

tProjectPropertiesSheet* sheet() { return dynamic_cast<tProjectPropertiesSheet*>(tSemiModality::TheDialog()); }

std::string ini(const std::string& file, const char* key)
{
    char buffer[256] = {};
    GetPrivateProfileString("Units", key, "<missing>", buffer, sizeof buffer, file.c_str());
    return buffer;
}


TEST(UnitsPage, EveryRowRoundTripsThroughTheUnitsSection)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Units");
    MakeProject(project);
    const std::string file = project + "/qvx_v160.ini";
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tOptionsProjectUnitsPage* page = openPage(shell);
    ASSERT_NE(page, nullptr);
    tTreeListBox& list = page->List();
    ASSERT_EQ(list.GetNodeCount(), 27);
    ASSERT_EQ(page->Kinds().size(), 27u);
    // Each choice row takes a choice other than its current one (the last of its list when that
    // differs, else the first); the text rows take texts of their own.
    std::vector<std::string> chosen;
    for (int i = 0; i < 27; ++i) {
        tTreeNode* node = list.GetNode(i);
        EXPECT_EQ(node->data, 0);
        const int kind = page->Kinds()[static_cast<size_t>(i)].kind;
        if (kind == 0) {
            node->value = "--";
        } else if (kind == 31) {
            node->value = "P";
        } else {
            const tArrayOfStrings choices = tOptionsProjectUnitsPage::Choices(kind);
            ASSERT_GT(choices.GetSize(), 1) << i;
            const tString last = choices[choices.GetSize() - 1];
            node->value = last != node->value ? last : choices[0];
        }
        chosen.emplace_back(node->value.GetString());
    }
    EXPECT_EQ(list.GetNode(0)->flags, 0x09);
    EXPECT_EQ(list.GetNode(3)->flags, 0x29);
    EXPECT_EQ(list.GetNode(19)->flags, 0x05);
    page->MarkModified(1);
    EXPECT_TRUE(sheet()->PressButton(PSBTN_OK));
    settle(shell);
    // What the file holds, read back as the settings read it.
    EXPECT_EQ(ini(file, "Null String"), "--");
    EXPECT_EQ(ini(file, "Coordinate Decimal Places"), "5");
    EXPECT_EQ(tDisplaySettings::Global()->HeightOptions().decimalPlaces, 5) << "one row sets both";

    // Closed and opened again, the page shows every chosen text.
    shell.app->CloseProject();
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    page = openPage(shell);
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 27; ++i) {
        const std::string expected = page->Kinds()[static_cast<size_t>(i)].kind == 31 ? "P0001" : chosen[static_cast<size_t>(i)];
        EXPECT_EQ(std::string(page->List().GetNode(i)->value.GetString()), expected) << "row " << i + 1;
    }
    EXPECT_TRUE(sheet()->PressButton(PSBTN_CANCEL));
    settle(shell);
    shell.app->CloseProject();
}

// Each row is captioned with what it sets: the labels' list holds two items no row shows before the
// latitude and longitude format, and an empty item there shifted every caption from that row on
// onto the row below ("Separate thousands" over the latitude and longitude format's value).
TEST(UnitsPage, EveryRowIsCaptionedWithWhatItSets)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Captions");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tOptionsProjectUnitsPage* page = openPage(shell);
    ASSERT_NE(page, nullptr);
    tTreeListBox& list = page->List();
    ASSERT_EQ(list.GetNodeCount(), 27);
    const struct {
        int row;
        const char* label;
    } captions[] = {
        {1, "Coordinate units"},  {13, "Grads/mils format"}, {14, "Azimuth format"},
        {16, "Lat/long format"}, {17, "Scale format"}, {18, "Separate thousands"},
        {19, "Show units"}, {20, "Null text"}, {21, "Next automatic name"},
    };
    for (const auto& c : captions)
        EXPECT_EQ(std::string(list.GetNode(c.row - 1)->label.GetString()), c.label) << "row " << c.row;
    std::vector<std::string> labels;
    for (int i = 0; i < 27; ++i) {
        labels.emplace_back(list.GetNode(i)->label.GetString());
        EXPECT_FALSE(labels.back().empty()) << "row " << i + 1;
    }
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end()) << "two rows share a caption";
    EXPECT_TRUE(sheet()->PressButton(PSBTN_CANCEL));
    settle(shell);
    shell.app->CloseProject();
}

// The label column takes four tenths of the list, as on the other option list pages, and every
// caption fits it whole, measured in the list's font with the cell's insets.
TEST(UnitsPage, TheLabelColumnTakesFourTenthsAndEveryCaptionFitsIt)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Widths");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tOptionsProjectUnitsPage* page = openPage(shell);
    ASSERT_NE(page, nullptr);
    tTreeListBox& list = page->List();
    EXPECT_DOUBLE_EQ(list.GetDividerRatio(), 0.4);
    CRect client;
    list.GetClientRect(&client);
    MapDialogRect(list.GetSafeHwnd(), &client);  // the template's dialog units, in pixels
    ASSERT_GT(client.Width(), 0);
    const int labels = static_cast<int>(client.Width() * list.GetDividerRatio());
    CClientDC dc(&list);
    constexpr int kInsets = 2 * 3;
    ASSERT_EQ(list.GetNodeCount(), 27);
    for (int i = 0; i < list.GetNodeCount(); ++i) {
        const std::string caption = list.GetNode(i)->label.GetString();
        EXPECT_LE(static_cast<int>(dc.GetTextExtent(caption).cx) + kInsets, labels) << caption;
    }
    EXPECT_TRUE(sheet()->PressButton(PSBTN_CANCEL));
    settle(shell);
    shell.app->CloseProject();
}

TEST(UnitsPage, AChoiceMustMatchExactly)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string project = shell.dir.file("Projects/Units");
    MakeProject(project);
    ASSERT_NE(shell.app->OpenDocumentFile(project.c_str()), nullptr);
    tOptionsProjectUnitsPage* page = openPage(shell);
    ASSERT_NE(page, nullptr);
    const std::string before = page->List().GetNode(5)->value.GetString();
    tString lower = page->List().GetNode(5)->value;
    lower.MakeLower();
    page->List().GetNode(5)->value = lower;
    page->MarkModified(1);
    const size_t prompts = shell.prompter.Prompts().size();
    EXPECT_FALSE(page->OnKillActive());
    ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1);
    EXPECT_EQ(std::string(shell.prompter.Prompts().back().text.GetString()), "Choose one of the entries of the list.");
    // The refused row is current, in its editor, with the list dropped down to pick from.
    EXPECT_EQ(page->List().GetCurSel(), 5);
    EXPECT_TRUE(page->List().Editing());
    ASSERT_NE(page->List().GetComboEditor(), nullptr);
    EXPECT_EQ(page->List().GetEditor(), page->List().GetComboEditor());
    EXPECT_TRUE(page->List().GetComboEditor()->GetDroppedState());
    page->List().GetNode(5)->value = before.c_str();
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_FALSE(page->List().GetComboEditor()->GetDroppedState());
    EXPECT_TRUE(sheet()->PressButton(PSBTN_CANCEL));
    settle(shell);
    shell.app->CloseProject();
}

TEST(UnitsPage, AutomaticPointNames)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"P", "P0001"}, {"A-", "A-0001"}, {"P7", "P7"}, {"", "Auto0001"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(tOptionsProjectUnitsPage::AutoPointNameToStore(c.typed).GetString()), c.stored) << c.typed;
}

}  // namespace units_page_test
