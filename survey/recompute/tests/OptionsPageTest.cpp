// The recompute page of the project properties on the UTM zone 32 test project (no geoid model,
// no ground coordinates): the geoid quality list, the tolerance chain, change detection and the
// settings written on OK, read back with Python's configparser.
#include "testing/RecomputeTestProject.h"

#include "framework/app/tPropertySheet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"
#include "survey/recompute/tOptionsProjectRecomputePage.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace recompute_page_test {

using Page = tOptionsProjectRecomputePage;

// A test starts with a page already added to a sheet but no window yet. Whatever must be in place
// before the window exists goes ahead of Open(). Tests that only touch page fields can leave
// Open() out.
class OptionsPage : public ::testing::Test {
protected:
    OptionsPage()
    {
        MosselLoadResources();
        tProjCfg::Put("Recomputation", "Geoid Quality", 3);
        page = static_cast<Page*>(tSurveySeams::Current().recomputeOptionsPage(nullptr));
        sheet.AddPage(page, true);
    }
    ~OptionsPage() override
    {
        // A test that never called Open() has no window handle, so the call is made only when
        // there is one.
        if (sheet.GetSafeHwnd()) sheet.DestroyWindow();
    }

    void Open()
    {
        // ASSERT macros return from the function they stand in, so this helper has to be void and
        // a failure here ends only the helper, not the calling test.
        ASSERT_TRUE(sheet.Create(nullptr));
        ASSERT_TRUE(sheet.SetActivePage(0));
        ASSERT_NE(page->GetSafeHwnd(), nullptr);
    }
    // Valid only once the page window exists, because the control is looked up by id in the live
    // dialog.
    CButton& Box(int id) { return *dynamic_cast<CButton*>(page->GetDlgItem(id)); }
    CComboBox& Combo() { return *dynamic_cast<CComboBox*>(page->GetDlgItem(Page::kQuality)); }
    bool Enabled(int id) { return page->GetDlgItem(id)->IsWindowEnabled(); }
    void Click(int id)
    {
        // SetCheck sends no notification, so the click message is sent by hand. The box is toggled
        // first so that the page's handler sees the new state, and SendMessage returns only after
        // the handler has run.
        CButton& box = Box(id);
        box.SetCheck(box.GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    // Reads the file itself in a separate process, so the result doesn't depend on tProjCfg. A
    // missing key gives "-" and a failed popen gives an empty string. Setting optionxform to str
    // makes the key match case-sensitive. Path and key are passed in single quotes, so neither may
    // contain one.
    std::string Ini(const char* key)
    {
        const std::string command = "/usr/bin/python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                                    "c.optionxform=str; c.read(sys.argv[1]); print(c.get('Recomputation', sys.argv[2], "
                                    "fallback='-'))\" '" +
                                    project.Ini() + "' '" + key + "'";
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, p)) out += buffer;
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    // Declared first, so the project is constructed before the sheet and destroyed after it.
    RecomputeTestProject project;
    tPropertySheet sheet{"Project"};
    Page* page = nullptr;
};

TEST_F(OptionsPage, WithoutAGeoidModelTheListIsDisabledAtTheLastEntryAndSavesNothing)
{
    Open();
    ASSERT_EQ(Combo().GetCount(), 3);
    EXPECT_FALSE(Enabled(Page::kQuality));
    EXPECT_EQ(Combo().GetCurSel(), 2);
    EXPECT_TRUE(Enabled(Page::kSeaLevel)) << "the project has no ground coordinates";
    const tQuality held = page->geoidQuality;
    // In an enabled list index 0 would save quality 2; here the transfer has to leave the field
    // alone.
    Combo().SetCurSel(0);
    page->UpdateData(TRUE);
    EXPECT_EQ(page->geoidQuality, held);
}

void GeoidAndGround(int& geoid, int& ground)
{
    geoid = 1;
    ground = 1;
}

TEST_F(OptionsPage, AGeoidModelEnablesTheListAndGroundCoordinatesTheSeaLevelBox)
{
    Page::SetProjectFactsSource(&GeoidAndGround);
    Open();
    // The source is set on the class, not on this page, so it is cleared at once to keep it from
    // reaching later tests. This runs even if an ASSERT inside Open() fails.
    Page::SetProjectFactsSource(nullptr);
    EXPECT_TRUE(Enabled(Page::kQuality));
    EXPECT_FALSE(Enabled(Page::kSeaLevel));
    EXPECT_EQ(Box(Page::kSeaLevel).GetCheck(), BST_CHECKED) << "the stored value still shows";
    // The settings held quality 4 (no geoid model in the file): the enabled list shows and saves it.
    EXPECT_EQ(Combo().GetCurSel(), 2);
    // SetCurSel sends no CBN_SELCHANGE, so the next line sends it. Index 1 stands for quality 3,
    // the value expected in the file.
    Combo().SetCurSel(1);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(Page::kQuality, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Combo().GetSafeHwnd()));
    EXPECT_TRUE(page->HasChanges());
    ASSERT_TRUE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(Ini("Geoid Quality"), "3");
}

TEST_F(OptionsPage, GeoidQualityListTable)
{
    Open();
    // This project leaves the list disabled, and a disabled list saves nothing, so it is enabled
    // by hand for the round trip.
    page->GetDlgItem(Page::kQuality)->EnableWindow(TRUE);
    struct Case {
        int stored;
        int shown;
        int saved;
    };
    // For 2 to 4 the index is the quality minus 2, so 3 shows at index 1 and saves as 3. Values
    // below that show the last entry: a stored 0 selects index 2 and comes back as 4.
    for (const Case c : {Case{2, 0, 2}, Case{3, 1, 3}, Case{4, 2, 4}, Case{0, 2, 4}, Case{1, 2, 4}}) {
        SCOPED_TRACE(c.stored);
        page->geoidQuality = static_cast<tQuality>(c.stored);
        page->UpdateData(FALSE);
        EXPECT_EQ(Combo().GetCurSel(), c.shown);
        page->UpdateData(TRUE);
        EXPECT_EQ(page->geoidQuality, c.saved);
    }
}

TEST_F(OptionsPage, TheToleranceBoxesFormAChain)
{
    tProjCfg::Put("Recomputation", "Survey Tolerance Enabled", 0);
    tProjCfg::Put("Recomputation", "Map Tolerance Enabled", 0);
    tProjCfg::Put("Recomputation", "Unknown Tolerance Enabled", 0);
    tPropertySheet clear("Project");
    // The fixture's page was built before the three settings were written, so a new one is made.
    // Reassigning the member lets Box, Enabled and Click work on it.
    page = new Page(nullptr);
    clear.AddPage(page, true);
    ASSERT_TRUE(clear.Create(nullptr));
    ASSERT_TRUE(clear.SetActivePage(0));
    for (int id : {Page::kSurveyHorizontal, Page::kMapVertical, Page::kUnknownHorizontal}) EXPECT_FALSE(Enabled(id));
    EXPECT_FALSE(page->HasChanges());
    // Checking the last box of the chain must also check the two before it.
    Click(Page::kUnknown);
    for (int id : {Page::kSurvey, Page::kMap, Page::kUnknown}) EXPECT_EQ(Box(id).GetCheck(), BST_CHECKED) << id;
    for (int id : {Page::kSurveyHorizontal, Page::kSurveyVertical, Page::kMapHorizontal, Page::kMapVertical,
                   Page::kUnknownHorizontal, Page::kUnknownVertical})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(page->HasChanges());
    // Unchecking survey clears the other two.
    Click(Page::kSurvey);
    for (int id : {Page::kSurvey, Page::kMap, Page::kUnknown}) EXPECT_EQ(Box(id).GetCheck(), BST_UNCHECKED) << id;
    EXPECT_FALSE(Enabled(Page::kMapHorizontal));
    // The fixture's destructor closes only its own sheet, so this local one is closed here.
    clear.DestroyWindow();
}

TEST_F(OptionsPage, AValueChangedBackMarksThePageButNeedsNoRecompute)
{
    KodrinClient& client = *KodrinClient::InternalClient();
    // The client is obtained through a static call and may carry a flag from earlier work;
    // clearing it means a 1 after OK comes from this test.
    client.RecomputeNeeded(0);
    Open();
    Click(Page::kSeaLevel);
    // The second click restores the stored value. The page still counts as changed, but OK leaves
    // the recompute flag at 0.
    Click(Page::kSeaLevel);
    EXPECT_TRUE(page->HasChanges());
    ASSERT_TRUE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(client.RecomputeNeeded(), 0);
}

TEST_F(OptionsPage, OkWritesTheSettingsAndAsksForARecompute)
{
    KodrinClient& client = *KodrinClient::InternalClient();
    client.RecomputeNeeded(0);
    Open();
    Click(Page::kSeaLevel);
    // SetCheck changes only its own button, so both are set by hand before the single click
    // message. The second choice is saved as 1.
    Box(Page::kAveragingFirst).SetCheck(BST_UNCHECKED);
    Box(Page::kAveragingSecond).SetCheck(BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(Page::kAveragingSecond, BN_CLICKED), 0);
    page->SetDlgItemText(Page::kSurveyHorizontal, "0.025");
    ASSERT_TRUE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(client.RecomputeNeeded(), 1);
    EXPECT_EQ(Ini("Sea Level Correction"), "0");
    EXPECT_EQ(Ini("Allow Averaging"), "1");
    EXPECT_NEAR(std::stod(Ini("Survey Tolerance Horizontal Value")), 0.025, 1e-9);
    // This value and the map setting below were not edited in the test, so they show that OK also
    // writes untouched settings.
    EXPECT_NEAR(std::stod(Ini("Unknown Tolerance Vertical Value")), 15.0, 1e-9);
    EXPECT_EQ(Ini("Map Tolerance Enabled"), "1");
}

TEST_F(OptionsPage, ACoordinateSystemChangeRereadsTheSeaLevelCorrection)
{
    // Open() isn't called: the page reacts to events without a window. Starting from 1 makes the
    // final 0 proof of a reread.
    ASSERT_EQ(page->seaLevelCorrection, 1);
    tProjCfg::Put("Recomputation", "Sea Level Correction", 0);
    tSystemEvent other;
    other.code = 3;
    KodrinClient::InternalClient()->PublishSystemEvent(&other);
    // The setting is already 0, but an event with code 3 must leave the page's copy at 1; only
    // code 4 below makes it read again.
    EXPECT_EQ(page->seaLevelCorrection, 1);
    tSystemEvent replaced;
    replaced.code = 4;
    KodrinClient::InternalClient()->PublishSystemEvent(&replaced);
    EXPECT_EQ(page->seaLevelCorrection, 0);
}

}  // namespace recompute_page_test
