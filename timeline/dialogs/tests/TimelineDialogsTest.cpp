// The information dialogs made on their templates over a document in memory: what they show of
// a baseline, of an ephemeris, of several events and of a receiver, that nothing they cannot keep is taken as
// stored, and their lives beside the object that opened them.
#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/UiThread.h"
#include "timeline/dialogs/COccSheet.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace timeline_dialogs_test {

using namespace timeline_groups;

class TimelineDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(strings, nullptr);
        tResourceModules::AddExtension(strings);
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineDialogs(tTimelineSeams::Get());
        tTimelineSeams::Get().help = [this](unsigned context) { helps.push_back(context); };
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
        group.surveys.push_back(Survey(1, "5240A01234", 0, 3600, {{0, 300, 1, 11, 21, 31}}, 2, {3}));
        Cdsurvobj& s = *group.surveys[0];
        s.events[0]->data_.id = 41;
        s.events[0]->data_.kind = 0;
        s.events[1]->data_.id = 42;
        s.events[1]->data_.kind = 1;
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        row = doc.RowAt(0);
        survey = static_cast<Cvsurvobj*>(row->m_surveys.GetHead());
    }
    void TearDown() override
    {
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
    }
    Cvevtobj* Event(int k) { return static_cast<Cvevtobj*>(survey->m_events.GetAt(survey->m_events.FindIndex(k))); }
    Cvephobj* Ephemeris()
    {
        auto* tracking = static_cast<Cvsvrowobj*>(survey->m_svRows.GetHead());
        return static_cast<Cvephobj*>(tracking->m_ephs.GetHead());
    }
    static std::string Item(CWnd& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text.GetString();
    }

    Cdgroupobj group;
    CTimelineDoc doc;
    Cvrowobj* row = nullptr;
    Cvsurvobj* survey = nullptr;
    std::vector<unsigned> helps;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(TimelineDialogs, TheEphemerisDialogShowsTheRecordAndTheTextsOfUnknownValues)
{
    Cvephobj* eph = Ephemeris();
    struct Case {
        double ura;
        int health;
        const char* uraText;
        const char* healthText;
    } cases[] = {
        {9999, 0, "----", "All signals OK"},
        {2.8, 8, "2.8 m", ""},
        {4.0, 7, "4.0 m", "L2 P signal weak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        eph->m_pEph->ura_ = c.ura;
        eph->m_pEph->data_.health = static_cast<std::int16_t>(c.health);
        eph->m_pEph->data_.toc = eph->m_pEph->data_.toe - 7200;
        eph->OpenDialog(nullptr);
        ASSERT_NE(eph->m_pDialog, nullptr);
        EXPECT_EQ(eph->m_bDialogOpen, 1);
        CEphemerisDlg& dialog = *eph->m_pDialog;
        EXPECT_EQ(Item(dialog, 32015), c.uraText);
        EXPECT_EQ(Item(dialog, 32155), c.healthText);
        EXPECT_EQ(Item(dialog, 32151), "1316");
        EXPECT_EQ(Item(dialog, 32149), "PRN  3");
        EXPECT_EQ(Item(dialog, 32013), "120") << "the age in minutes";
        EXPECT_EQ(Item(dialog, 32154), CTimePlus(eph->m_pEph->GetEphTime()).Format("%H:%M:%S.S  %Y/%m/%d", 0));
        // Opened again: the same dialog comes back.
        eph->OpenDialog(nullptr);
        EXPECT_EQ(eph->m_pDialog, &dialog);
        dialog.OnHelp();
        dialog.OnOK();
        EXPECT_EQ(eph->m_pDialog, nullptr);
        EXPECT_EQ(eph->m_bDialogOpen, 0);
    }
    EXPECT_EQ(helps, (std::vector<unsigned>{31, 31, 31}));
}

// Clicking into an open dialog (activation state 2) selects its object; an activation by other
// means (state 1) does not.
TEST_F(TimelineDialogs, AClickIntoTheEphemerisAndReceiverDialogsSelectsTheirObjects)
{
    Cvephobj* eph = Ephemeris();
    eph->OpenDialog(nullptr);
    ASSERT_NE(eph->m_pDialog, nullptr);
    CEphemerisDlg& dialog = *eph->m_pDialog;
    doc.DeselectAll();
    dialog.SendMessage(WM_ACTIVATE, 1, 0);
    EXPECT_EQ(eph->m_bSelected, 0);
    dialog.SendMessage(WM_ACTIVATE, 2, 0);
    EXPECT_EQ(eph->m_bSelected, 1);
    EXPECT_EQ(doc.m_Selection.GetCount(), 1);
    dialog.OnOK();

    row->DeactivateRow();
    row->OpenReceiverDialog();
    ASSERT_NE(row->m_pDialog, nullptr);
    row->m_pDialog->SendMessage(WM_ACTIVATE, 2, 0);
    EXPECT_EQ(row->m_bActive, 1);
    row->m_pDialog->OnOK();
}

TEST_F(TimelineDialogs, TheEventDialogTakesASecondEventAndKeepsWhatItCannotStore)
{
    Cvevtobj* first = Event(0);
    Cvevtobj* second = Event(1);
    first->OpenDialog(nullptr);
    ASSERT_NE(first->m_pDialog, nullptr);
    CEventDlg& dialog = *first->m_pDialog;
    EXPECT_EQ(dialog.m_typeList.GetCurSel(), 0);
    EXPECT_EQ(Item(dialog, 32076), "41");
    dialog.AddEvent(second);
    EXPECT_EQ(Item(dialog, 32076), "41, 42");
    EXPECT_EQ(Item(dialog, 32078), "----") << "two events have no one time";
    EXPECT_EQ(dialog.m_typeList.GetCurSel(), -1) << "their types differ";
    // Another type is refused with a beep.
    dialog.m_typeList.UserSelect(2);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONWARNING}));
    EXPECT_EQ(dialog.m_typeList.GetCurSel(), -1);
    dialog.OnOK();
    EXPECT_EQ(first->m_pEvt->GetData()->kind, 0);
    EXPECT_EQ(second->m_pEvt->GetData()->kind, 1);
    EXPECT_EQ(first->m_bDialogOpen, 0);
    EXPECT_EQ(first->m_pDialog, nullptr);
}

// The rows going (the timeline built again or closed) take the information dialogs open on
// their objects with them: none is left pointing at an object that is gone.
TEST_F(TimelineDialogs, TheDialogsOfObjectsThatGoCloseWithThem)
{
    Event(0)->OpenDialog(nullptr);
    Ephemeris()->OpenDialog(nullptr);
    row->OpenReceiverDialog();
    survey->OpenSurveyDialog();
    ASSERT_NE(Event(0)->m_pDialog, nullptr);
    ASSERT_NE(Ephemeris()->m_pDialog, nullptr);
    ASSERT_NE(row->m_pDialog, nullptr);
    ASSERT_NE(survey->m_pDialog, nullptr);
    const HWND windows[] = {Event(0)->m_pDialog->GetSafeHwnd(), Ephemeris()->m_pDialog->GetSafeHwnd(),
                            row->m_pDialog->GetSafeHwnd(), survey->m_pDialog->GetSafeHwnd()};
    for (HWND window : windows) EXPECT_TRUE(IsWindow(window));
    doc.DropRows();
    for (HWND window : windows) EXPECT_FALSE(IsWindow(window));
}

TEST_F(TimelineDialogs, TheReceiverDialogShowsTheFilesSerialAndTypeReadOnly)
{
    row->OpenReceiverDialog();
    ASSERT_NE(row->m_pDialog, nullptr);
    EXPECT_EQ(row->m_bDialogOpen, 1);
    CReceiverDlg& dialog = *row->m_pDialog;
    EXPECT_EQ(Item(dialog, 32102), "5240A01234");
    for (int id : {32102, 32701}) {
        CWnd* edit = dialog.GetDlgItem(id);
        ASSERT_NE(edit, nullptr);
        EXPECT_NE(edit->GetStyle() & ES_READONLY, 0u) << id;
    }
    dialog.OnOK();
    EXPECT_EQ(row->GetLabel(), survey->m_pSurv->GetReceiverType(1) + ":5240A01234") << "rebuilt from the file's values";
    EXPECT_EQ(survey->m_pSurv->GetSerialNo(1), "5240A01234");
    EXPECT_EQ(row->m_pDialog, nullptr);
    EXPECT_EQ(row->m_bDialogOpen, 0);
}

TEST_F(TimelineDialogs, AnAntennaMarkerOpensItsOccupationsSheetOnTheAntennaPage)
{
    auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetHead());
    ASSERT_NE(occ->m_pAntenna, nullptr);
    Cvantobj& antenna = *occ->m_pAntenna;
    EXPECT_NE(antenna.OpenDialog(nullptr), nullptr);
    ASSERT_NE(occ->m_pSheet, nullptr);
    EXPECT_EQ(occ->m_pSheet->GetActivePage(), &occ->m_pSheet->m_antennaPage);
    EXPECT_EQ(antenna.m_bDialogOpen, 1);
    // Opened again: the same sheet, on the antenna page again.
    occ->m_pSheet->SetActivePage(0);
    COccSheet* sheet = occ->m_pSheet;
    antenna.OpenDialog(nullptr);
    EXPECT_EQ(occ->m_pSheet, sheet);
    EXPECT_EQ(sheet->GetActivePage(), &sheet->m_antennaPage);
    antenna.CloseDialog();
    EXPECT_EQ(occ->m_pSheet, nullptr);
    EXPECT_EQ(antenna.m_bDialogOpen, 0);
    // A marker without an occupation only beeps.
    Cvoccobj* owner = antenna.m_pOcc;
    antenna.m_pOcc = nullptr;
    EXPECT_EQ(antenna.OpenDialog(nullptr), nullptr);
    EXPECT_EQ(beeps, (std::vector<UINT>{MB_ICONWARNING}));
    antenna.m_pOcc = owner;
}

// One receiver with three stations, HOME (102), FAR1 (100) and FAR2 (101); HOME has a processed
// baseline to FAR1 and one not processed yet to FAR2, so each far station's marker holds one.
class BaselineDialog : public TimelineDialogs {
protected:
    void SetUp() override
    {
        TimelineDialogs::SetUp();
        doc.DropRows();
        group.surveys.clear();
        auto survey = std::make_unique<Cdsurvobj>();
        survey->cdb_.start = survey->cdb_.editStart = kT0;
        survey->cdb_.stop = survey->cdb_.editStop = kT0 + 7200;
        const char* names[] = {"FAR1", "FAR2", "HOME"};
        for (int k = 0; k < 3; ++k) {
            auto occ = std::make_unique<Cdoccobj>();
            occ->segment_ = a_segment_t{10 + k, kT0 + 2000 * k, kT0 + 2000 * k, kT0 + 2000 * k + 1800, kT0 + 2000 * k + 1800, 1};
            occ->station_ = std::make_unique<Cdstatobj>();
            occ->station_->point_.id = 100 + k;
            std::strcpy(occ->station_->point_.name, names[k]);
            std::strcpy(occ->station_->point_.shortName, names[k]);
            survey->occupations.push_back(std::move(occ));
        }
        group.surveys.push_back(std::move(survey));
        auto processed = std::make_unique<Cdblobj>();
        processed->fromStation_ = 102;
        processed->toStation_ = 100;
        processed->de_ = 1234.56789, processed->dn_ = -765.4321, processed->du_ = 12.3456;
        processed->distance_ = 1452.3456789;
        processed->ratio_ = 8.54, processed->refvar_ = 1.7504, processed->rms_ = 0.01234;
        processed->solution_ = 4;
        processed->processor_ = 0;
        processed->start_ = kT0 + 4000, processed->stop_ = kT0 + 5800;
        group.baselines.push_back(std::move(processed));
        auto open = std::make_unique<Cdblobj>();
        open->fromStation_ = 102;
        open->toStation_ = 101;
        group.baselines.push_back(std::move(open));
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        tTimelineSeams::Get().openOccupationSheet = [this](CTimelineDoc&, Cvoccobj& occ, CWnd*) -> CWnd* {
            sheets.push_back(occ.m_pOcc->GetStatInfo()->point_.name);
            return nullptr;
        };
    }
    Cvstatblobj* MarkerOf(long point)
    {
        for (POSITION pos = doc.m_Stations.GetHeadPosition(); pos;) {
            auto* station = static_cast<Cvstatobj*>(doc.m_Stations.GetNext(pos));
            if (station->m_pStat->GetStatdbID(1) == point) return station->m_pBaselines;
        }
        return nullptr;
    }
    std::vector<std::string> sheets;
};

TEST_F(BaselineDialog, OneBaselineOpensItsDialogWithTheVectorAndTheSolution)
{
    Cvstatblobj* far1 = MarkerOf(100);
    ASSERT_NE(far1, nullptr);
    ASSERT_EQ(far1->m_nCount, 1);
    auto* baseline = static_cast<Cvblobj*>(far1->m_baselines.GetHead());
    far1->OpenDialog(nullptr);
    ASSERT_NE(baseline->m_pDialog, nullptr);
    EXPECT_EQ(baseline->m_bDialogOpen, 1);
    CBaselineDlg& dialog = *baseline->m_pDialog;
    EXPECT_EQ(Item(dialog, 32119), "HOME") << "the from end";
    EXPECT_EQ(Item(dialog, 32120), "FAR1");
    EXPECT_EQ(Item(dialog, 32125), "Static");
    EXPECT_EQ(Item(dialog, 32124), "1234.5679");
    EXPECT_EQ(Item(dialog, 32123), "-765.4321");
    EXPECT_EQ(Item(dialog, 32016), "12.3456");
    EXPECT_EQ(Item(dialog, 32017), "1452.3457");
    EXPECT_EQ(Item(dialog, 32018), "8.5");
    EXPECT_EQ(Item(dialog, 32019), "1.750");
    EXPECT_EQ(Item(dialog, 32023), "0.0123");
    EXPECT_EQ(Item(dialog, 32020), "") << "no RDOP is kept";
    EXPECT_EQ(dialog.m_solutionList.GetCurSel(), 4);
    CString solution;
    dialog.m_solutionList.GetLBText(4, solution);
    EXPECT_STREQ(solution, "Fixed");
    // The times with a colon between month and day.
    EXPECT_EQ(Item(dialog, 32121), CTimePlus(kT0 + 4000).Format("%H:%M:%S  %Y/%m:%d", 0));
    EXPECT_EQ(Item(dialog, 32122), CTimePlus(kT0 + 5800).Format("%H:%M:%S  %Y/%m:%d", 0));
    EXPECT_NE(Item(dialog, 32121).find(':', 10), std::string::npos);
    // Opened again: the same dialog comes back; the end buttons open the stations' occupations.
    far1->OpenDialog(nullptr);
    EXPECT_EQ(baseline->m_pDialog, &dialog);
    dialog.OnFromStation();
    dialog.OnToStation();
    EXPECT_EQ(sheets, (std::vector<std::string>{"HOME", "FAR1"}));
    dialog.OnHelp();
    EXPECT_EQ(helps, (std::vector<unsigned>{28}));
    dialog.OnOK();
    EXPECT_EQ(baseline->m_pDialog, nullptr);
    EXPECT_EQ(baseline->m_bDialogOpen, 0);
}

TEST_F(BaselineDialog, ABaselineNotProcessedShowsItsEndsOnlyAndItsDialogGoesWithIt)
{
    Cvstatblobj* far2 = MarkerOf(101);
    ASSERT_NE(far2, nullptr);
    auto* baseline = static_cast<Cvblobj*>(far2->m_baselines.GetHead());
    far2->OpenDialog(nullptr);
    ASSERT_NE(baseline->m_pDialog, nullptr);
    CBaselineDlg& dialog = *baseline->m_pDialog;
    EXPECT_EQ(Item(dialog, 32119), "HOME");
    EXPECT_EQ(Item(dialog, 32120), "FAR2");
    for (int id : {32125, 32121, 32122, 32124, 32123, 32016, 32017, 32018, 32019, 32020, 32023})
        EXPECT_EQ(Item(dialog, id), "") << id;
    EXPECT_EQ(dialog.m_solutionList.GetCurSel(), 0);
    const HWND window = dialog.GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    // The rows going (the baseline with them) destroy the open dialog.
    doc.DropRows();
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
}

// An occupation removed takes its station's baselines out of the other stations' markers too
// (with an open dialog of one of them), and a marker left without baselines goes: none is left
// holding the station that went.
TEST_F(BaselineDialog, ARemovedOccupationsBaselinesLeaveTheOtherStations)
{
    Cvstatblobj* far1 = MarkerOf(100);
    ASSERT_NE(far1, nullptr);
    far1->OpenDialog(nullptr);
    auto* baseline = static_cast<Cvblobj*>(far1->m_baselines.GetHead());
    ASSERT_NE(baseline->m_pDialog, nullptr);
    const HWND window = baseline->m_pDialog->GetSafeHwnd();
    Cvsurvobj* only = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
    Cvoccobj* home = nullptr;
    for (POSITION pos = only->m_occs.GetHeadPosition(); pos;) {
        auto* occ = static_cast<Cvoccobj*>(only->m_occs.GetNext(pos));
        if (occ->m_pStation && occ->m_pStation->m_pStat->GetStatdbID(1) == 102) home = occ;
    }
    ASSERT_NE(home, nullptr);
    home->Remove(1);
    EXPECT_EQ(only->m_occs.GetCount(), 2);
    EXPECT_EQ(MarkerOf(100), nullptr);
    EXPECT_EQ(MarkerOf(101), nullptr);
    EXPECT_EQ(CWnd::FromHandle(window), nullptr) << "the baseline's dialog went with it";
    for (POSITION pos = doc.m_Stations.GetHeadPosition(); pos;)
        EXPECT_NE(static_cast<Cvstatobj*>(doc.m_Stations.GetNext(pos))->m_pStat->GetStatdbID(1), 102);
}

} // namespace timeline_dialogs_test
