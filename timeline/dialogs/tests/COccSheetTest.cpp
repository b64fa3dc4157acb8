// The occupation sheet over a document in memory: the check flags offered and what a confirmed
// or refused choice applies, the times checked against the receiver file before they are
// written, stepping through the file's occupations, several occupations edited at once, and OK
// on the antenna page while the times are invalid.
#include "components/ulvanta/Ulvanta.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/COccSheet.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace occ_sheet_test {

using namespace timeline_groups;

class OccSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(strings, nullptr);
        tResourceModules::AddExtension(strings);
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        // The time boxes show the configured time format.
        tTypeConversionLibrary::DeleteLibrary();
        displayBefore = tDisplaySettings::Global(nullptr);
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineDialogs(tTimelineSeams::Get());
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
        // Five occupations of 500 s, 100 s apart, in an hour's file; stations S30..S34.
        std::vector<OccRow> occs;
        for (long k = 0; k < 5; ++k) occs.push_back({600.0 * k + 50, 600.0 * k + 550, 1, 10 + k, 20 + k, 30 + k});
        group.surveys.push_back(Survey(1, "5240A01234", 0, 3600, occs));
        group.surveys[0]->cdb_.settings[0] = 15;
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        doc.m_StartTime = kT0;
        doc.m_dSecPerPixel = 1;
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
        survey->UpdateExtent();
    }
    void TearDown() override
    {
        for (int k = 0; k < static_cast<int>(survey->m_occs.GetCount()); ++k)
            if (Occ(k)->m_pSheet) Occ(k)->m_pSheet->CloseSheet();
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
        types.reset();
        tTypeConversionLibrary::DeleteLibrary();
        delete tDisplaySettings::Global(displayBefore);
    }
    Cvoccobj* Occ(int k) { return static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(k))); }
    Cdoccobj& Data(int k) { return *group.surveys[0]->occupations[static_cast<std::size_t>(k)]; }
    COccSheet& Open(int k)
    {
        Occ(k)->OpenDialog(nullptr);
        EXPECT_NE(Occ(k)->m_pSheet, nullptr);
        return *Occ(k)->m_pSheet;
    }
    // A time typed into a box of the occupation page (as the box shows it), and what it holds.
    static void Type(CTimeEdit& box, double secondsAfterT0) { box.SetTime(CTimePlus(kT0 + secondsAfterT0)); }
    static double Shown(CTimeEdit& box)
    {
        CString text;
        box.GetWindowText(text);
        box.Parse(text);
        return box.GetTime().GetTime() - kT0;
    }
    std::string Caption(COccSheet& sheet)
    {
        CString text;
        sheet.GetWindowText(text);
        return text.GetString();
    }
    static std::vector<int> Flags(COccPage& page)
    {
        std::vector<int> out;
        for (int k = 0; k < page.m_checkFlagList.GetCount(); ++k) out.push_back(page.FlagOfEntry(k));
        return out;
    }

    std::unique_ptr<tTypeSettings> types;
    tDisplaySettings* displayBefore = nullptr;
    Cdgroupobj group;
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(OccSheet, EachCheckFlagOffersItsOwnChoicesCurrentFirst)
{
    const std::vector<std::vector<int>> expected = {{1, 4, 5}, {2, 4, 5}, {3, 2, 4, 5}, {4, 5}, {5, 4}};
    for (int flag = 1; flag <= 5; ++flag) {
        SCOPED_TRACE(flag);
        Data(0).segment_.segmentType = flag;
        COccSheet& sheet = Open(0);
        EXPECT_EQ(Flags(sheet.m_occPage), expected[static_cast<std::size_t>(flag - 1)]);
        EXPECT_EQ(sheet.m_occPage.m_checkFlagList.GetCurSel(), 0);
        sheet.CloseSheet();
    }
    Data(0).segment_.segmentType = 9;
    EXPECT_EQ(Open(0).m_occPage.m_checkFlagList.GetCount(), 0);
}

TEST_F(OccSheet, ARefusedCheckFlagPutsTheListBackAndOKAppliesOnlyWhatWasConfirmed)
{
    struct Case {
        const char* what;
        int flag;
        std::vector<std::pair<int, int>> choices;   // entry chosen, answer
        int shown;                                  // the entry the list shows afterwards
        int applied;                                // the flag after OK
    } cases[] = {
        {"flag 4, No to 5: nothing", 4, {{1, IDNO}}, 0, 4},
        {"flag 4, Yes to 5", 4, {{1, IDYES}}, 1, 5},
        {"flag 3, Yes to 4, then No to 5: 4 and not 5", 3, {{2, IDYES}, {3, IDNO}}, 2, 4},
        {"flag 1, Yes to 4, then back to the first entry: unchanged", 1, {{1, IDYES}, {0, 0}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data(0).segment_.segmentType = c.flag;
        COccSheet& sheet = Open(0);
        COccPage& page = sheet.m_occPage;
        CScriptedPrompter prompter;
        int asked = 0;
        for (const auto& [entry, answer] : c.choices) {
            if (answer) {
                prompter.Answer(answer);
                ++asked;
            }
        }
        CPrompterScope scope(prompter);
        for (const auto& [entry, answer] : c.choices) page.m_checkFlagList.UserSelect(entry);
        ASSERT_EQ(static_cast<int>(prompter.Prompts().size()), asked);
        if (asked) EXPECT_EQ(prompter.LastText(), std::string(LoadStr(COccPage::kConfirmText)));
        EXPECT_EQ(page.m_checkFlagList.GetCurSel(), c.shown);
        sheet.PressButton(PSBTN_OK);
        EXPECT_EQ(Data(0).GetCkFlag(), c.applied);
        // OK closed the sheet.
        EXPECT_EQ(Occ(0)->m_pSheet, nullptr);
        EXPECT_EQ(Occ(0)->m_bDialogOpen, 0);
    }
}

TEST_F(OccSheet, TimesAreCheckedAgainstTheFileAndOnlyValidOnesInsideTheLimitsAreWritten)
{
    // Occupation 2 lies over [1250, 1750] of a file over [0, 3600].
    struct Case {
        const char* what;
        double start, stop;   // seconds after kT0; NaN: a text that is no time
        bool accepted;
        int beeps;
        double shownStart, shownStop;   // the boxes afterwards
        double storedStart, storedStop;
    } cases[] = {
        {"inside: written", 1300, 1700, true, 0, 1300, 1700, 1300, 1700},
        {"start before the file: reset to the file's start", -60, 1700, false, 1, 0, 1700, 1250, 1750},
        {"stop after the file: reset to its stop", 1300, 3700, false, 1, 1300, 3600, 1250, 1750},
        {"start after the stop: both reset", 1600, 1400, false, 1, 0, 3600, 1250, 1750},
        {"not a time: reset", std::nan(""), 1700, false, 1, 0, 1700, 1250, 1750},
        {"beyond the occupation's limits: refused without a word", 1200, 1700, false, 0, 1200, 1700, 1250, 1750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beeps.clear();
        COccSheet& sheet = Open(2);
        COccPage& page = sheet.m_occPage;
        if (std::isnan(c.start)) page.m_startEdit.SetTextAndParse("abc");
        else Type(page.m_startEdit, c.start);
        Type(page.m_stopEdit, c.stop);
        EXPECT_EQ(page.m_bModified, 1);
        sheet.PressButton(PSBTN_OK);
        EXPECT_EQ(static_cast<int>(beeps.size()), c.beeps);
        EXPECT_DOUBLE_EQ(Data(2).GetStartTime(0) - kT0, c.storedStart);
        EXPECT_DOUBLE_EQ(Data(2).GetStopTime(0) - kT0, c.storedStop);
        if (c.accepted) {
            EXPECT_EQ(Occ(2)->m_pSheet, nullptr);
        } else {
            // A refusal keeps the sheet open.
            ASSERT_EQ(Occ(2)->m_pSheet, &sheet);
            EXPECT_DOUBLE_EQ(Shown(page.m_startEdit), c.shownStart);
            EXPECT_DOUBLE_EQ(Shown(page.m_stopEdit), c.shownStop);
            sheet.CloseSheet();
        }
        Data(2).SetStartTime(kT0 + 1250, 0, 0);
        Data(2).SetStopTime(kT0 + 1750, 0, 0);
    }
}

TEST_F(OccSheet, TheSpinButtonStepsThroughTheFileUnlessTheTimesAreInvalid)
{
    COccSheet& sheet = Open(2);
    EXPECT_TRUE(sheet.m_spin.IsWindowEnabled());
    // Up goes towards the file's start, down towards its end.
    sheet.m_spin.UserStep(1);
    EXPECT_EQ(sheet.m_pCurrent, Occ(1));
    EXPECT_EQ(Occ(1)->m_pSheet, &sheet);
    EXPECT_EQ(Occ(2)->m_pSheet, nullptr);
    EXPECT_EQ(Occ(2)->m_bDialogOpen, 0);
    EXPECT_EQ(std::string(sheet.m_occPage.m_strStation), "S31");
    sheet.m_spin.UserStep(-1);
    sheet.m_spin.UserStep(-1);
    EXPECT_EQ(sheet.m_pCurrent, Occ(3));
    // An invalid time stops the step; the sheet stays where it is.
    Type(sheet.m_occPage.m_startEdit, -100);
    sheet.m_spin.UserStep(-1);
    EXPECT_EQ(sheet.m_pCurrent, Occ(3));
    EXPECT_EQ(beeps.size(), 1u);
    // With every other occupation hidden the step leaves the sheet on this one.
    for (int k : {0, 1, 2, 4}) Occ(k)->m_bDrawn = 0;
    sheet.m_occPage.m_bModified = 0;
    sheet.m_spin.UserStep(-1);
    EXPECT_EQ(sheet.m_pCurrent, Occ(3));
    sheet.CloseSheet();
    // Opened now, there is nothing to step to.
    EXPECT_FALSE(Open(3).m_spin.IsWindowEnabled());
}

TEST_F(OccSheet, SeveralOccupationsShareOneSheetWithoutTimesOrStepping)
{
    Data(1).segment_.segmentType = 3;
    COccSheet& sheet = Open(0);
    sheet.AddOccupation(Occ(1));
    sheet.AddOccupation(Occ(1));
    EXPECT_EQ(sheet.m_occupations.GetCount(), 2);
    EXPECT_EQ(Occ(1)->m_pSheet, &sheet);
    EXPECT_FALSE(sheet.m_spin.IsWindowEnabled());
    COccPage& page = sheet.m_occPage;
    EXPECT_FALSE(page.m_startEdit.IsWindowEnabled());
    EXPECT_FALSE(page.m_stopEdit.IsWindowEnabled());
    CString text;
    page.UpdateData(FALSE);
    page.m_startEdit.GetWindowText(text);
    EXPECT_EQ(text, LoadStr(COccPage::kSeveralText));
    // The stations and the flags differ.
    EXPECT_EQ(std::string(page.m_strStation), "");
    EXPECT_EQ(page.m_checkFlagList.GetCurSel(), -1);
    // Asking again for either occupation brings this sheet back on its occupation page.
    sheet.SetActivePage(1);
    Occ(1)->OpenDialog(nullptr);
    EXPECT_EQ(Occ(1)->m_pSheet, &sheet);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // A confirmed flag reaches both.
    CScriptedPrompter prompter;
    prompter.Answer(IDYES);
    CPrompterScope scope(prompter);
    page.m_checkFlagList.UserSelect(1);
    sheet.PressButton(PSBTN_OK);
    EXPECT_EQ(Data(0).GetCkFlag(), 4);
    EXPECT_EQ(Data(1).GetCkFlag(), 4);
    EXPECT_EQ(Occ(0)->m_pSheet, nullptr);
    EXPECT_EQ(Occ(1)->m_pSheet, nullptr);
}

TEST_F(OccSheet, OKOnTheAntennaPageAppliesTheSetUpResetsInvalidTimesAndCloses)
{
    COccSheet& sheet = Open(2);
    Type(sheet.m_occPage.m_startEdit, -100);
    sheet.SetActivePage(1);
    sheet.m_antennaPage.SetDlgItemText(CAntennaPage::kHeight, "1.75");
    sheet.PressButton(PSBTN_OK);
    EXPECT_DOUBLE_EQ(Data(2).antenna_.setup_.antennaHeight, 1.75);
    EXPECT_DOUBLE_EQ(Data(2).GetStartTime(0) - kT0, 1250);
    EXPECT_EQ(beeps.size(), 1u);
    EXPECT_EQ(Occ(2)->m_pSheet, nullptr);
}

// An antenna page open on its sheet follows its set-up: one applied from another occupation of
// the file while the page is active, and one read anew from the project; a page that is not the
// active one takes a set-up read anew when it is next shown.
TEST_F(OccSheet, AnOpenAntennaPageShowsTheSetUpItsOccupationTakes)
{
    COccSheet& sheet = Open(3);
    sheet.SetActivePage(1);
    auto height = [&] {
        CString text;
        sheet.m_antennaPage.GetDlgItemText(CAntennaPage::kHeight, text);
        return std::string(text.GetString());
    };
    std::vector<Cviewobj*> rows;
    tTimelineSeams::Get().summaryUpdateImage = [&](CTimelineDoc&, Cviewobj& object) { rows.push_back(&object); };
    Data(1).antenna_.setup_.antennaHeight = 1.84;
    survey->ApplyAntennaSetup(0, Occ(1)->m_pAntenna->m_pAnt);
    EXPECT_DOUBLE_EQ(Data(3).antenna_.setup_.antennaHeight, 1.84);
    EXPECT_EQ(height(), " 1.8400");
    // The summary rows of the occupations that took it are written again.
    EXPECT_EQ(rows, (std::vector<Cviewobj*>{Occ(2), Occ(3), Occ(4)}));

    Data(3).antenna_.setup_.antennaHeight = 2.5;
    Occ(3)->m_pAntenna->RefreshFromData();
    EXPECT_EQ(height(), " 2.5000");
    EXPECT_EQ(std::string(Occ(3)->m_pAntenna->m_szHeight).substr(0, 5), "2.500");

    sheet.SetActivePage(0);
    Data(3).antenna_.setup_.antennaHeight = 1.25;
    Occ(3)->m_pAntenna->RefreshFromData();
    sheet.SetActivePage(1);
    EXPECT_EQ(height(), " 1.2500");
}

TEST_F(OccSheet, TheCaptionNamesAFailedValidation)
{
    EXPECT_EQ(Caption(Open(0)), std::string(LoadStr(COccSheet::kCaption)));
    Occ(0)->m_pSheet->CloseSheet();
    Data(1).SetValidation(1);
    const std::string expected = std::string(LoadStr(COccSheet::kValidationCaption)) + Data(1).GetValidationString();
    EXPECT_EQ(Caption(Open(1)), expected);
}

} // namespace occ_sheet_test
