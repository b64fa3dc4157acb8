// The antenna set-up page over a document in memory: the height read in the user's decimal
// punctuation (a non-number refused with a beep and nothing written), the scopes of a change
// across the receiver file, and the values several occupations do not share left empty.
#include "../../../engine/points/tests/PointsTestProject.h"
#include "base/taldrun/Taldrun.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Screen.h"
#include "platform/win/UiThread.h"
#include "timeline/dialogs/CAntennaPage.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace antenna_page_test {

using namespace timeline_groups;

// The tests put values into the controls of an antenna page, call ApplyAntenna or OnOK, and read
// the result back from the data group rather than from the page. The fixture builds one receiver
// file with five occupations, hands it to a document and opens the page on the antenna marker of a
// chosen occupation. AntennaLists adds a project and an antenna catalogue, which the type and
// method lists need. The decimal separator, the beep hook and the timeline seams belong to the
// whole process, so TearDown puts the first two back and empties the seams.
class AntennaPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(strings, nullptr);
        tResourceModules::AddExtension(strings);
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        tTimelineSeams::Get() = tTimelineSeams();
        // The hook captures this fixture, so TearDown has to put the earlier hook back before the
        // fixture goes; a later beep would otherwise write into a dead vector.
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
        previousSeparator = DecimalSeparator;
        std::vector<OccRow> occs;
        // Occupations of 500 s start every 600 s: 0-500, 600-1100, up to 2400-2900. They never
        // touch and all lie inside the recording of 0 to 3600.
        for (long k = 0; k < 5; ++k) occs.push_back({600.0 * k, 600.0 * k + 500, 1, 10 + k, 20 + k, 30 + k});
        group.surveys.push_back(Survey(1, "5240A01234", 0, 3600, occs));
        doc.OnNewDocument();
        // The survey is added before this call because the next line already takes the row and its
        // survey from the document.
        doc.SetDataGroup(&group);
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
    }
    void TearDown() override
    {
        DecimalSeparator = previousSeparator;
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
    }
    // The position k counts from 0 and must stay below 5; the object returned belongs to the
    // survey.
    Cvoccobj* Occ(int k) { return static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(k))); }
    // Reads the stored set-up directly, so a value that is merely shown on the page cannot pass
    // for one that was written.
    double Height(int k) { return group.surveys[0]->occupations[static_cast<std::size_t>(k)]->antenna_.setup_.antennaHeight; }
    // A page over occupation k shown in a modeless sheet.
    CAntennaPage& Open(int k)
    {
        // This assignment deletes an earlier page, which an earlier sheet would still point to. A
        // test that opens more than once therefore resets the sheet and then the page before it
        // comes back here.
        page = std::make_unique<CAntennaPage>(Occ(k)->m_pAntenna);
        sheet = std::make_unique<CPropertySheet>("Occupation");
        sheet->AddPage(page.get());
        // An ASSERT needs a function returning void, so a failed creation is recorded here and the
        // test runs on.
        EXPECT_TRUE(sheet->Create());
        return *page;
    }

    Cdgroupobj group;
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
    char previousSeparator = '.';
    // The sheet is declared after the page and so is destroyed first; it holds a bare pointer to
    // the page.
    std::unique_ptr<CAntennaPage> page;
    std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(AntennaPage, TheHeightIsReadInTheUsersDecimalPunctuationAndANonNumberIsRefused)
{
    // An empty text is accepted but leaves the stored 2.0, and so does 1e10, without a beep.
    // Blanks around a number are ignored, while trailing letters or the other separator refuse the
    // whole text: "1,5" under '.' returns false, beeps once and keeps 2.0.
    struct Case {
        char separator;
        const char* text;
        bool accepted;
        double stored;
    } cases[] = {
        {'.', "1.5", true, 1.5},   {',', "1,5", true, 1.5},  {'.', "1,5", false, 2.0}, {'.', "abc", false, 2.0},
        {'.', " 2.25 ", true, 2.25}, {'.', "", true, 2.0},   {'.', "1e10", true, 2.0}, {'.', "1.5x", false, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 2.0 differs from each number the cases store, so an unwanted or a missing write shows
        // up.
        group.surveys[0]->occupations[0]->antenna_.setup_.antennaHeight = 2.0;
        beeps.clear();
        // Set before the page opens, so that it works under one punctuation from its creation to
        // the reading of the text.
        DecimalSeparator = c.separator;
        CAntennaPage& p = Open(0);
        p.SetDlgItemText(CAntennaPage::kHeight, c.text);
        // Set by hand, since ApplyAntenna stores nothing from a page that counts as untouched.
        p.m_bModified = 1;
        EXPECT_EQ(p.ApplyAntenna(), c.accepted);
        EXPECT_DOUBLE_EQ(Height(0), c.stored);
        EXPECT_EQ(beeps.size(), c.accepted ? 0u : 1u);
        sheet.reset();
        page.reset();
    }
}

TEST_F(AntennaPage, ARefusedHeightKeepsTheSheetOpen)
{
    CAntennaPage& p = Open(0);
    p.SetDlgItemText(CAntennaPage::kHeight, "abc");
    p.m_bModified = 1;
    p.OnOK();
    // A sheet that had closed would no longer have a window handle.
    EXPECT_NE(sheet->GetSafeHwnd(), nullptr);
    EXPECT_DOUBLE_EQ(Height(0), 1.5);
}

TEST_F(AntennaPage, TheScopeDecidesWhichOccupationsOfTheFileTakeTheSetUp)
{
    // The page is opened on occupation 2, the middle one, so that earlier and later ones can be
    // told apart. The later scope includes the occupation itself: 2, 3 and 4 take 1.75, while 0
    // and 1 keep 1.5.
    struct Case {
        int scope;
        std::vector<double> heights;
    } cases[] = {
        {CAntennaPage::kScopeThis, {1.5, 1.5, 1.75, 1.5, 1.5}},
        {CAntennaPage::kScopeLater, {1.5, 1.5, 1.75, 1.75, 1.75}},
        {CAntennaPage::kScopeAll, {1.75, 1.75, 1.75, 1.75, 1.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        // The case before has left some heights at 1.75, which would hide a missing write in this
        // one.
        for (auto& occ : group.surveys[0]->occupations) occ->antenna_.setup_.antennaHeight = 1.5;
        CAntennaPage& p = Open(2);
        p.SetDlgItemText(CAntennaPage::kHeight, "1.75");
        // Checks one button and clears the others in the id range, so the ids of the scope buttons
        // must be consecutive.
        p.CheckRadioButton(CAntennaPage::kScopeThis, CAntennaPage::kScopeAll, c.scope);
        p.m_bModified = 1;
        ASSERT_TRUE(p.ApplyAntenna());
        std::vector<double> heights;
        for (int k = 0; k < 5; ++k) heights.push_back(Height(k));
        EXPECT_EQ(heights, c.heights);
        // The marker's text follows the stored height.
        EXPECT_STREQ(Occ(2)->m_pAntenna->m_szHeight, "1.750T");
        sheet.reset();
        page.reset();
    }
}

TEST_F(AntennaPage, ValuesTheOccupationsDoNotShareAreLeftAloneAndOnlyTheSetOnesWritten)
{
    // Occupation 0 keeps 1.5, so the two now differ in height and in type, and the page can show
    // neither value as common.
    group.surveys[0]->occupations[1]->antenna_.setup_.antennaHeight = 1.6;
    group.surveys[0]->occupations[1]->antenna_.setup_.antennaType = 7;
    CObList edited;
    edited.AddTail(Occ(0));
    edited.AddTail(Occ(1));
    CAntennaPage& p = Open(0);
    p.SetOccupations(&edited);
    // Merges the values of the occupations given just before, so the two calls must stay in this
    // order.
    p.MergeOccupations();
    EXPECT_EQ(std::string(p.m_strHeight), "");
    EXPECT_EQ(p.m_nAntType, -1);
    EXPECT_EQ(p.m_nMethod, -1);
    // Several occupations: the scope is this set of occupations alone.
    EXPECT_FALSE(p.GetDlgItem(CAntennaPage::kScopeLater)->IsWindowEnabled());
    // An untouched page writes nothing; a touched one with the height still empty keeps both.
    EXPECT_TRUE(p.ApplyAntenna());
    p.m_bModified = 1;
    EXPECT_TRUE(p.ApplyAntenna());
    EXPECT_DOUBLE_EQ(Height(0), 1.5);
    EXPECT_DOUBLE_EQ(Height(1), 1.6);
    EXPECT_EQ(group.surveys[0]->occupations[1]->antenna_.setup_.antennaType, 7);
    // A height given now reaches both.
    p.SetDlgItemText(CAntennaPage::kHeight, "1.8");
    EXPECT_TRUE(p.ApplyAntenna());
    EXPECT_DOUBLE_EQ(Height(0), 1.8);
    EXPECT_DOUBLE_EQ(Height(1), 1.8);
}

// The lists come from the project's antenna group of a catalogue loaded for the test.
const char* const kCatalogue = R"(# test catalogue
antenna 7
    name    "Alpha"
    groups  Field
    method  5 "Notch" slant 0.1000 -0.0300
    method  2 "Mount" vertical 0.0250
    default 2
end
antenna 8
    name    "Beta"
    groups  Field
    method  9 "Reference" reference
    default 9
end
antenna 9
    name    "Geodetic choke ring with radome, long mount"
    groups  Field
end
antenna 3
    name    "Elsewhere"
    groups  Other
end
)";

// In the catalogue, antennas 7, 8 and 9 belong to the group Field and 3 to another, 9 has no
// methods, and method 5 stands before method 2, which lets the tests tell catalogue order from
// numeric order.
class AntennaLists : public AntennaPage {
protected:
    void SetUp() override
    {
        config.write("antennas.cat", kCatalogue);
        ASSERT_EQ(TaldrunLoadCatalogue(config.path().c_str()), 0);
        // The group is named before the data group loads from the project, and both come before
        // the base SetUp, which adds the survey and opens the document on it.
        project.Master().AntennaGroup("Field");
        ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
        AntennaPage::SetUp();
        for (auto& occ : group.surveys[0]->occupations) occ->antenna_.setup_.antennaType = 7;
    }
    void TearDown() override
    {
        // The rows are dropped while the catalogue is still loaded.
        AntennaPage::TearDown();
        TaldrunUnloadCatalogue();
    }
    static std::vector<std::string> Entries(CComboBox& list)
    {
        std::vector<std::string> out;
        for (int k = 0; k < list.GetCount(); ++k) {
            CString text;
            list.GetLBText(k, text);
            out.push_back(text.GetString());
        }
        return out;
    }
    static std::string Selected(CComboBox& list)
    {
        const int k = list.GetCurSel();
        // The dash marks a list without a selection, which GetCurSel reports as a negative index.
        if (k < 0) return "-";
        CString text;
        list.GetLBText(k, text);
        return text.GetString();
    }
    Cdantobj& Ant(int k) { return group.surveys[0]->occupations[static_cast<std::size_t>(k)]->antenna_; }

    suite_testing::TempDir config;
    PointsTestProject project;
};

TEST_F(AntennaLists, TheGroupsAntennasAndTheSelectedTypesMethodsAreListed)
{
    CAntennaPage& p = Open(0);
    EXPECT_EQ(p.AntennaGroup(), "Field");
    EXPECT_EQ(Entries(p.m_typeList),
              (std::vector<std::string>{"Alpha", "Beta", "Geodetic choke ring with radome, long mount"}));
    EXPECT_EQ(Selected(p.m_typeList), "Alpha");
    // The dropped list shows the longest name whole, beside its scroll bar.
    CClientDC dc(&p.m_typeList);
    const int widest = dc.GetTextExtent(std::string("Geodetic choke ring with radome, long mount")).cx;
    CRect box;
    p.m_typeList.GetWindowRect(&box);
    // If the closed box were already wide enough for the name, the check of the dropped width
    // would prove nothing.
    ASSERT_LT(box.Width(), widest);
    EXPECT_EQ(p.m_typeList.GetDroppedWidth(), widest + GetSystemMetrics(SM_CXVSCROLL) + 10);
    EXPECT_EQ(Entries(p.m_methodList), (std::vector<std::string>{"(No method)", "Notch", "Mount"}));
    // Measurement type 1: the first entry.
    EXPECT_EQ(Selected(p.m_methodList), "(No method)");
}

TEST_F(AntennaLists, ATypeChangeKeepsTheFirstMethodEntryElseSelectsTheTypesDefault)
{
    CAntennaPage& p = Open(0);
    p.m_typeList.SetCurSel(1);
    // SetCurSel sends no change notification, so the handler is called directly.
    p.OnTypeChange();
    EXPECT_EQ(Selected(p.m_methodList), "(No method)");
    p.m_typeList.SetCurSel(0);
    p.OnTypeChange();
    // "Notch" is a real method of Alpha that Beta lacks, so the next type change has to fall back
    // on Beta's default, method 9.
    p.m_methodList.SetCurSel(1);
    p.m_typeList.SetCurSel(1);
    p.OnTypeChange();
    EXPECT_EQ(Entries(p.m_methodList), (std::vector<std::string>{"(No method)", "Reference"}));
    EXPECT_EQ(Selected(p.m_methodList), "Reference");
    // The flag is not set by hand here: the type change itself has to mark the page as modified,
    // or nothing would be stored.
    ASSERT_TRUE(p.ApplyAntenna());
    EXPECT_EQ(Ant(0).GetSetupData()->antennaType, 8);
    EXPECT_EQ(Ant(0).GetMethodData()->method, 9);
    // No scope was chosen, so the change stays with the occupation the page was opened on.
    EXPECT_EQ(Ant(1).GetSetupData()->antennaType, 7);
}

TEST_F(AntennaLists, ATypeOutsideTheGroupSelectsNothingAndApplyingLeavesItAlone)
{
    // Antenna 3 is in the catalogue but not in the group Field. With no entry selected, applying
    // must not replace the stored type, though the new height is still written.
    Ant(0).GetSetupData()->antennaType = 3;
    CAntennaPage& p = Open(0);
    EXPECT_EQ(Selected(p.m_typeList), "-");
    EXPECT_EQ(Entries(p.m_methodList), (std::vector<std::string>{"(No method)"}));
    p.SetDlgItemText(CAntennaPage::kHeight, "1.6");
    p.m_bModified = 1;
    ASSERT_TRUE(p.ApplyAntenna());
    EXPECT_EQ(Ant(0).GetSetupData()->antennaType, 3);
    EXPECT_DOUBLE_EQ(Ant(0).GetAntHeight(1), 1.6);
}

} // namespace antenna_page_test
