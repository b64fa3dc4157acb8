// The observable dialog over a span selection in memory: the three-state boxes computed from the
// spans, a box turned off reaching exactly the marked satellites' spans inside the selection
// (cut where they reach beyond it), the satellites added and the last one kept, and times
// outside the file refused.
#include "components/ulvanta/Ulvanta.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/CObservableDlg.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvgpsobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace observable_dlg_test {

using namespace timeline_groups;

// The fixture holds one survey in memory and swaps process-wide state around it: string tables,
// the conversion library, display settings, the timeline seams and the beep hook. SetUp replaces
// these before the document is built, and TearDown closes the dialogs and drops the rows before
// putting them back. A test gets its dialog from Open, works its controls, calls OnOK and compares
// the text from Spans.
class ObservableDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(strings, nullptr);
        tResourceModules::AddExtension(strings);
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        // A library left by an earlier test is dropped first, so that ApplyDisplaySettings below
        // works on one obtained after the new settings are in place.
        tTypeConversionLibrary::DeleteLibrary();
        // Global returns the settings it replaces; the pointer is kept so that TearDown can put
        // them back.
        displayBefore = tDisplaySettings::Global(nullptr);
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        // The seams start from their defaults, so nothing another test hooked in remains when the
        // dialogs are installed.
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineDialogs(tTimelineSeams::Get());
        // The hook captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed. The tests read a refusal from the number of beeps.
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
        // Three dual-frequency satellites, each tracked over [0, 300] and [600, 900].
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{0, 3600, 1, 11, 21, 31}}, 0, {5, 9, 14}));
        // Every tracked span gets the same code and flags, so the spans agree on their observables
        // until a test makes one differ.
        for (auto& sv : group.surveys[0]->satellites)
            for (auto& gps : sv->tracking) {
                gps->data_.code = 1;
                gps->data_.flag1 = gps->data_.flag2 = 1;
            }
        doc.OnNewDocument();
        doc.m_bShowSatellites = 1;
        doc.SetDataGroup(&group);
        doc.m_StartTime = kT0;
        doc.m_dSecPerPixel = 1;
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
        // Open picks satellites by the top and bottom of their rows' rectangles, so the extents
        // are computed here, after the start time and scale are set.
        survey->UpdateExtent();
    }
    void TearDown() override
    {
        // Dialogs go before the rows they work on. GetNext moves pos on before CloseDialog runs,
        // so the walk holds even if closing takes this selection out of the list.
        for (POSITION pos = survey->m_spanSels.GetHeadPosition(); pos;) {
            auto* selection = static_cast<Cvspanselobj*>(survey->m_spanSels.GetNext(pos));
            if (selection->m_pDialog) selection->CloseDialog();
        }
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
        types.reset();
        tTypeConversionLibrary::DeleteLibrary();
        // Global hands back the settings in force during the test, and delete frees them while the
        // earlier ones take over again.
        delete tDisplaySettings::Global(displayBefore);
    }
    Cvsvrowobj* Row(const std::string& svid)
    {
        // The id must match GetSVID's text exactly, blanks included: "PRN  5" has two and "PRN 14"
        // one. An unknown id gives nullptr, which Open and Spans would dereference, so they take
        // ids of this survey's satellites.
        for (POSITION pos = survey->m_svRows.GetHeadPosition(); pos;) {
            auto* row = static_cast<Cvsvrowobj*>(survey->m_svRows.GetNext(pos));
            if (row->m_pSv && svid == row->m_pSv->GetSVID()) return row;
        }
        return nullptr;
    }
    // The selection over [t1, t2] of the satellites' rows, with its dialog open.
    CObservableDlg& Open(double t1, double t2, const std::vector<std::string>& svids)
    {
        // The first SelectSpans call gets null and its result goes into the next, so several
        // satellites end up in one selection. The list of ids must not be empty, or there is no
        // selection to open.
        Cvspanselobj* selection = nullptr;
        for (const std::string& id : svids) {
            const RECT& e = Row(id)->m_rcExtent;
            selection = survey->SelectSpans(selection, kT0 + t1, kT0 + t2, e.top, e.bottom);
        }
        EXPECT_NE(selection, nullptr);
        selection->OpenDialog(nullptr);
        EXPECT_NE(selection->m_pDialog, nullptr);
        return *selection->m_pDialog;
    }
    // A row's spans: start-stop and the observables off ("1" L1 phase, "P" L1 P code, "2" L2
    // phase, "c" L2 code).
    std::string Spans(const std::string& svid)
    {
        // Times are seconds after kT0, the letters come in the fixed order 1, P, 2, c, and x marks
        // a deleted span. Each entry ends with a blank, so "[0,100] [100,300 Pc x] " is two spans,
        // the second with both codes off.
        std::ostringstream out;
        for (POSITION pos = Row(svid)->m_spans.GetHeadPosition(); pos;) {
            auto* span = static_cast<Cvgpsobj*>(Row(svid)->m_spans.GetNext(pos));
            Cdgpsobj& g = *span->m_pGps;
            out << '[' << g.GetStartTime(1) - kT0 << ',' << g.GetStopTime(1) - kT0;
            std::string off;
            if (g.IsDisabled(kUlvantaL1Phase)) off += '1';
            if (g.IsDisabled(kUlvantaL1PCode)) off += 'P';
            if (g.IsDisabled(kUlvantaL2Phase)) off += '2';
            if (g.IsDisabled(kUlvantaL2Code)) off += 'c';
            out << (off.empty() ? "" : " ") << off << (span->m_bDeleted ? " x" : "") << "] ";
        }
        return out.str();
    }
    static int Check(CObservableDlg& d, UINT box) { return d.IsDlgButtonChecked(box); }
    static bool Enabled(CObservableDlg& d, UINT id) { return d.GetDlgItem(id)->IsWindowEnabled() != 0; }
    static void Click(CObservableDlg& d, UINT box) { static_cast<CButton*>(d.GetDlgItem(box))->Click(); }

    std::unique_ptr<tTypeSettings> types;
    tDisplaySettings* displayBefore = nullptr;
    Cdgroupobj group;
    // Declared after group, which it points to, so it is destroyed first.
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(ObservableDlg, BoxesShowWhatTheSpansShareAndAMixedOneIsLeftAlone)
{
    Row("PRN  5")->m_spans.GetHead();
    // One of the four spans about to be selected gets L1 phase off. This comes before Open because
    // the boxes are computed from the spans, and one off against three on gives the indeterminate
    // state.
    static_cast<Cvgpsobj*>(Row("PRN  5")->m_spans.GetHead())->m_pGps->data_.flags[kUlvantaL1Phase] = 1;
    CObservableDlg& d = Open(0, 900, {"PRN  5", "PRN  9"});
    EXPECT_EQ(Check(d, CObservableDlg::kL1Phase), BST_INDETERMINATE);
    EXPECT_EQ(Check(d, CObservableDlg::kL1PCode), BST_CHECKED);
    EXPECT_EQ(Check(d, CObservableDlg::kL2PhaseOther), BST_CHECKED);
    EXPECT_EQ(Check(d, CObservableDlg::kL2CodeType1), BST_CHECKED);
    // Observables no span has stay disabled.
    for (UINT box : {CObservableDlg::kL1CACode, CObservableDlg::kL2PhaseType2, CObservableDlg::kL2CodeOther})
        EXPECT_FALSE(Enabled(d, box)) << box;
    EXPECT_TRUE(Enabled(d, CObservableDlg::kL1Phase));
    // The satellites of the survey, those of the selection marked.
    ASSERT_EQ(d.m_pSatellites->GetCount(), 3);
    // The marks are summed so that the test does not depend on the order of the list.
    EXPECT_EQ(d.m_pSatellites->GetCheck(0) + d.m_pSatellites->GetCheck(1) + d.m_pSatellites->GetCheck(2), 2);
    // A box clicked round to where it was: OK writes the states as shown, the mixed one untouched.
    Click(d, CObservableDlg::kL1PCode);   // indeterminate
    Click(d, CObservableDlg::kL1PCode);   // unchecked
    Click(d, CObservableDlg::kL1PCode);   // checked
    // The box is back where it began, yet the dialog counts as changed: the mark follows the
    // clicks, not the net difference.
    EXPECT_EQ(d.m_bChanged, 1);
    d.OnOK();
    EXPECT_EQ(Spans("PRN  5"), "[0,300 1 x] [600,900] ");
    EXPECT_EQ(Spans("PRN  9"), "[0,300] [600,900] ");
}

TEST_F(ObservableDlg, AnUncheckedBoxReachesTheMarkedSatellitesInsideTheSelectionOnly)
{
    // Both ends fall inside a tracked span, 100 in [0, 300] and 650 in [600, 900], so both spans
    // of a marked satellite have to be cut.
    CObservableDlg& d = Open(100, 650, {"PRN  5", "PRN  9"});
    Click(d, CObservableDlg::kL1PCode);   // indeterminate
    Click(d, CObservableDlg::kL1PCode);   // unchecked
    Click(d, CObservableDlg::kL2CodeType1);
    Click(d, CObservableDlg::kL2CodeType1);
    // PRN 9 is taken out of the list: its spans keep their flags.
    d.m_pSatellites->UserToggleCheck(d.m_pSatellites->FindStringExact(-1, "PRN  9"));
    d.OnOK();
    // [0,300] is cut at 100 and [600,900] at 650; P and c are off in the two inner pieces, and the
    // outer pieces keep their flags.
    EXPECT_EQ(Spans("PRN  5"), "[0,100] [100,300 Pc x] [600,650 Pc x] [650,900] ");
    // PRN 9 was selected when the dialog opened but unmarked before OK, so its spans are not even
    // cut.
    EXPECT_EQ(Spans("PRN  9"), "[0,300] [600,900] ");
    EXPECT_EQ(Spans("PRN 14"), "[0,300] [600,900] ");
    // The dialog is gone with its selection's mark.
    EXPECT_TRUE(survey->m_spanSels.IsEmpty() || !static_cast<Cvspanselobj*>(survey->m_spanSels.GetHead())->m_pDialog);
}

TEST_F(ObservableDlg, ASatelliteMarkedJoinsAndTheLastOneCannotLeave)
{
    CObservableDlg& d = Open(0, 900, {"PRN  5"});
    Cvspanselobj* selection = d.m_pSelection;
    const int prn5 = d.m_pSatellites->FindStringExact(-1, "PRN  5");
    // Unmarking the sole satellite is refused: its box is marked again, one beep sounds and the
    // selection still holds it.
    d.m_pSatellites->UserToggleCheck(prn5);
    EXPECT_EQ(d.m_pSatellites->GetCheck(prn5), 1);
    EXPECT_EQ(beeps.size(), 1u);
    EXPECT_EQ(selection->m_svids.GetCount(), 1);
    d.m_pSatellites->UserToggleCheck(d.m_pSatellites->FindStringExact(-1, "PRN 14"));
    EXPECT_EQ(selection->m_svids.GetCount(), 2);
    // A satellite has two tracked spans inside [0, 900], so two satellites give four, and two
    // remain once PRN 5 has left.
    EXPECT_EQ(selection->m_spans.GetCount(), 4);
    EXPECT_TRUE(Enabled(d, CObservableDlg::kReset));
    // Now PRN 5 may leave.
    d.m_pSatellites->UserToggleCheck(prn5);
    EXPECT_EQ(selection->m_svids.GetCount(), 1);
    EXPECT_EQ(selection->m_spans.GetCount(), 2);
}

TEST_F(ObservableDlg, TimesOutsideTheFileOrReversedAreRefusedAndTheDialogStays)
{
    struct Case {
        const char* what;
        double start, stop;
        // Beeps do not simply count wrong ends: a start of -100 gives two although the stop of 600
        // is valid and taken, while a stop of 3700, past the file's 3600, gives one. With 700 and
        // 600 neither end is taken and 100 and 650 stay.
        int beeps;             // one per wrong end; a wrong start alone twice
        double kept0, kept1;   // the selection afterwards: a valid end is taken, a wrong one kept
    } cases[] = {
        {"start before the file", -100, 600, 2, 100, 600},
        {"stop after the file", 200, 3700, 1, 200, 650},
        {"reversed", 700, 600, 2, 100, 650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beeps.clear();
        CObservableDlg& d = Open(100, 650, {"PRN  5"});
        Cvspanselobj* selection = d.m_pSelection;
        d.m_startEdit.SetTime(CTimePlus(kT0 + c.start));
        d.m_stopEdit.SetTime(CTimePlus(kT0 + c.stop));
        d.OnOK();
        EXPECT_EQ(static_cast<int>(beeps.size()), c.beeps);
        // The same dialog is still attached to the selection, so the refusal neither closed nor
        // replaced it.
        ASSERT_EQ(selection->m_pDialog, &d);
        EXPECT_DOUBLE_EQ(selection->GetStart().GetTime() - kT0, c.kept0);
        EXPECT_DOUBLE_EQ(selection->GetStop().GetTime() - kT0, c.kept1);
        selection->CloseDialog();
        // Open starts a new selection for the next case, so this one is taken away first.
        selection->Deselect(0);
    }
}

} // namespace observable_dlg_test
