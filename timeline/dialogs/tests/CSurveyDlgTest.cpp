// The survey properties dialog over a file in memory: the used window checked against the
// recorded data (a start before it reset with a beep and nothing written; a start on the
// recorded start neither written nor reset while the other values are), the rate and mask
// written, and the window applied to the survey only when it moved.
#include "components/ulvanta/Ulvanta.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/CSurveyDlg.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace survey_dlg_test {

using namespace timeline_groups;

class SurveyDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(strings, nullptr);
        tResourceModules::AddExtension(strings);
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        tTypeConversionLibrary::DeleteLibrary();
        displayBefore = tDisplaySettings::Global(nullptr);
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineDialogs(tTimelineSeams::Get());
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
        // A file recorded over [0, 3600], used over [600, 3000].
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{600, 3000, 1, 11, 21, 31}}));
        file().cdb_.settings[0] = 15;
        file().cdb_.editStart = kT0 + 600;
        file().cdb_.editStop = kT0 + 3000;
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        doc.m_StartTime = kT0;
        doc.m_dSecPerPixel = 1;
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
        survey->UpdateExtent();
    }
    void TearDown() override
    {
        if (survey->m_pDialog) survey->m_pDialog->OnCancel();
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
        types.reset();
        tTypeConversionLibrary::DeleteLibrary();
        delete tDisplaySettings::Global(displayBefore);
    }
    Cdsurvobj& file() { return *group.surveys[0]; }
    CSurveyDlg& Open()
    {
        survey->OpenSurveyDialog();
        EXPECT_NE(survey->m_pDialog, nullptr);
        return *survey->m_pDialog;
    }

    std::unique_ptr<tTypeSettings> types;
    tDisplaySettings* displayBefore = nullptr;
    Cdgroupobj group;
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(SurveyDlg, TheUsedWindowIsCheckedAgainstTheRecordedDataBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        double start, stop;        // typed, seconds after kT0
        bool closes;
        int beeps;
        double usedStart, usedStop;   // the used window afterwards
        float rate;                   // the rate afterwards (30 typed)
        double shownStart;            // the start box afterwards
    } cases[] = {
        {"start later inside: stored", 900, 3000, true, 0, 900, 3000, 30, 900},
        {"start before the recording: reset, nothing written", -60, 3000, false, 1, 600, 3000, 15, 0},
        {"stop after the recording: reset, nothing written", 600, 3700, false, 1, 600, 3000, 15, 600},
        {"start on the recorded start: kept, the rest written", 0, 3000, true, 0, 600, 3000, 30, 0},
        {"stop on the recorded stop: kept, the rest written", 600, 3600, true, 0, 600, 3000, 30, 600},
        {"start at the recorded stop: kept, the rest written", 3600, 3000, true, 0, 600, 3000, 30, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beeps.clear();
        file().cdb_.editStart = kT0 + 600;
        file().cdb_.editStop = kT0 + 3000;
        file().cdb_.settings[0] = 15;
        CSurveyDlg& d = Open();
        d.m_startEdit.SetTime(CTimePlus(kT0 + c.start));
        d.m_stopEdit.SetTime(CTimePlus(kT0 + c.stop));
        d.SetDlgItemText(CSurveyDlg::kSyncRate, "30");
        d.OnOK();
        EXPECT_EQ(static_cast<int>(beeps.size()), c.beeps);
        EXPECT_DOUBLE_EQ(file().GetStartTime(1) - kT0, c.usedStart);
        EXPECT_DOUBLE_EQ(file().GetStopTime(1) - kT0, c.usedStop);
        EXPECT_FLOAT_EQ(file().GetSyncRate(1), c.rate);
        EXPECT_EQ(survey->m_pDialog == nullptr, c.closes);
        EXPECT_EQ(survey->m_bDialogOpen, c.closes ? 0 : 1);
        if (!c.closes) {
            EXPECT_DOUBLE_EQ(d.m_startEdit.GetTime().GetTime() - kT0, c.shownStart);
            d.OnCancel();
        }
    }
}

TEST_F(SurveyDlg, RateMaskAndNameAreWrittenAndTheWindowMovesOnlyWhenItChanged)
{
    const RECT before = survey->m_window.m_rcExtent;
    CSurveyDlg& d = Open();
    CString text;
    d.GetDlgItemText(CSurveyDlg::kFileName, text);
    EXPECT_EQ(std::string(text), "RX-11.dat");
    d.GetDlgItemText(CSurveyDlg::kSession, text);
    EXPECT_EQ(std::string(text), "RX-11");
    d.SetDlgItemText(CSurveyDlg::kSyncRate, "5");
    d.SetDlgItemText(CSurveyDlg::kElevMask, "12.5");
    d.SetDlgItemText(CSurveyDlg::kFileName, "north.dat");
    d.OnOK();
    EXPECT_EQ(survey->m_pDialog, nullptr);
    EXPECT_FLOAT_EQ(file().GetSyncRate(1), 5);
    EXPECT_FLOAT_EQ(file().GetElevMask(1), 12.5);
    EXPECT_EQ(file().GetDataName(), "north.dat");
    // The file read stays the imported one.
    EXPECT_EQ(file().GetDataFileName(1), "RX-11.dat");
    EXPECT_EQ(survey->m_window.m_rcExtent.left, before.left);
    EXPECT_EQ(survey->m_window.m_rcExtent.right, before.right);
    // Out of range: the exchange refuses, nothing is written and the dialog stays.
    CSurveyDlg& again = Open();
    again.SetDlgItemText(CSurveyDlg::kElevMask, "91");
    again.OnOK();
    EXPECT_EQ(survey->m_pDialog, &again);
    EXPECT_FLOAT_EQ(file().GetElevMask(1), 12.5);
}

TEST_F(SurveyDlg, AMovedWindowReachesTheSurveysExtent)
{
    const RECT before = survey->m_window.m_rcExtent;
    CSurveyDlg& d = Open();
    d.m_startEdit.SetTime(CTimePlus(kT0 + 1200));
    d.OnOK();
    EXPECT_GT(survey->m_window.m_rcExtent.left, before.left);
    EXPECT_EQ(survey->m_window.m_rcExtent.right, before.right);
}

} // namespace survey_dlg_test
