// The insert dialog over a file in memory recorded over [0, 3600] and used over [600, 3000]: the
// choice and times it opens with, the times it accepts for each kind, and what OK inserts.
#include "components/ulvanta/Ulvanta.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/CInsertObjectDlg.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace insert_object_dlg_test {

using namespace timeline_groups;

// Each test runs the document's insert command through Insert, whose script works on the modal
// dialog while it is open; the data group and the survey's lists are then checked for what was
// added. The fixture supplies one current receiver file with an occupation at 1200-1800, an event
// and a satellite tracked over two spans, all as seconds from kT0. Beep hook, seams, display
// settings and type library are shared by the whole process, so they are replaced in SetUp and put
// back or dropped in TearDown.
class InsertObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes");
        ASSERT_NE(strings, nullptr);
        tResourceModules::AddExtension(strings);
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        // Drops a library left by earlier code, so that the GetLibrary call below starts from a
        // new one under this test's settings.
        tTypeConversionLibrary::DeleteLibrary();
        // Global exchanges the settings pointer and hands back the previous one, which is kept
        // here until TearDown.
        displayBefore = tDisplaySettings::Global(nullptr);
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tTimelineSeams::Get() = tTimelineSeams();
        // Fills the seams, so the two openers can be cleared only after this call.
        InstallTimelineDialogs(tTimelineSeams::Get());
        // The new occupation's and event's dialogs are not under test here.
        tTimelineSeams::Get().openOccupationSheet = nullptr;
        tTimelineSeams::Get().openEventDialog = nullptr;
        previousBeep = win::setBeepHook([this](UINT type) { beeps.push_back(type); });
        group.surveys.push_back(Survey(1, "RX-1", 0, 3600, {{1200, 1800, 1, 11, 21, 31}}, 1));
        group.surveys[0]->cdb_.editStart = kT0 + 600;
        group.surveys[0]->cdb_.editStop = kT0 + 3000;
        // The satellite is tracked from 0 to 1000 and from 1100 to the end: two data spans.
        auto sv = std::make_unique<Cdsvobj>();
        sv->id_ = "PRN  5";
        // The spans use GPS week and seconds while the tests count from kT0, so second 518400 of
        // week 1316 must be the same moment as kT0. The first span ends at 519400, which the
        // dialog is expected to show as kT0 + 1000.
        for (auto [from, to] : {std::pair{0.0, 1000.0}, {1100.0, 3600.0}}) {
            auto gps = std::make_unique<Cdgpsobj>();
            gps->data_.startWeek = gps->data_.stopWeek = 1316;
            gps->data_.startSeconds = 518400.0 + from;
            gps->data_.stopSeconds = 518400.0 + to;
            sv->tracking.push_back(std::move(gps));
        }
        // Ownership passes to the survey here, so sv is empty afterwards.
        group.surveys[0]->satellites.push_back(std::move(sv));
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        // One pixel stands for one second from kT0; origin and scale are set before the survey's
        // extent is updated.
        doc.m_StartTime = kT0;
        doc.m_dSecPerPixel = 1;
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
        survey->UpdateExtent();
        // With nothing selected, the current survey is what tells the insert command which file is
        // meant.
        survey->MakeCurrent();
    }
    void TearDown() override
    {
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
        types.reset();
        tTypeConversionLibrary::DeleteLibrary();
        // Puts the earlier settings back and deletes the ones that were in force during the test.
        delete tDisplaySettings::Global(displayBefore);
    }
    // Runs the document's insert command; the script acts on the open dialog.
    void Insert(std::function<void(CInsertObjectDlg&)> script)
    {
        CScriptedFrontEnd frontEnd;
        CFrontEndScope scope(frontEnd);
        // The script is queued before the command runs, because OnInsertObject does not return
        // until the dialog has ended. A script therefore has to finish with OnOK or OnCancel. The
        // cast to a reference throws if some other window opens.
        frontEnd.Add([&](CWnd& wnd) { script(dynamic_cast<CInsertObjectDlg&>(wnd)); });
        doc.OnInsertObject();
        EXPECT_EQ(frontEnd.ModalRuns(), 1);
    }
    // Gives the time in a box as seconds from kT0, the unit in which the cases are written.
    static double Shown(CTimeEdit& box) { return box.GetTime().GetTime() - kT0; }

    std::unique_ptr<tTypeSettings> types;
    tDisplaySettings* displayBefore = nullptr;
    Cdgroupobj group;
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
    std::vector<UINT> beeps;
    win::BeepHook previousBeep;
};

TEST_F(InsertObject, OpensOnTheEventChoiceWithAnEventSelectedElseOnAnOccupation)
{
    // With no selection, the used window 600-3000 is cut to the first data span 0-1000, giving
    // 600-1000. The selected occupation at 1200-1800 lies in the second span, which is offered
    // whole as 1100-3600, beyond the end of the used window. An event takes the used window uncut,
    // with the stop box disabled.
    struct Case {
        const char* what;
        int selected;   // kind of the selected object, 0 none
        int kind;
        UINT checked;
        double start, stop;
        bool stopEnabled;
    } cases[] = {
        {"nothing selected: the used window within the first data span", 0, 7, CInsertObjectDlg::kOccupation, 600, 1000, true},
        {"an occupation selected: over the data span it lies in", kVoOccupation, 7, CInsertObjectDlg::kOccupation, 1100, 3600, true},
        {"an event selected: the event at the used window", kVoEvent, 9, CInsertObjectDlg::kEvent, 600, 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list holds bare pointers, so clearing it leaves the survey's objects alive.
        doc.m_Selection.RemoveAll();
        if (c.selected == kVoOccupation) doc.m_Selection.AddTail(survey->m_occs.GetHead());
        if (c.selected == kVoEvent) doc.m_Selection.AddTail(survey->m_events.GetHead());
        Insert([&](CInsertObjectDlg& d) {
            EXPECT_EQ(d.m_nKind, c.kind);
            EXPECT_EQ(d.IsDlgButtonChecked(c.checked), 1u);
            EXPECT_DOUBLE_EQ(Shown(d.m_startEdit), c.start);
            EXPECT_DOUBLE_EQ(Shown(d.m_stopEdit), c.stop);
            EXPECT_EQ(d.m_stopEdit.IsWindowEnabled() != 0, c.stopEnabled);
            d.OnCancel();
        });
    }
    // Leaves no pointer in the selection to an object that goes when TearDown drops the rows.
    doc.m_Selection.RemoveAll();
}

TEST_F(InsertObject, TimesOutsideTheirRangeBeepAndPutTheBoxesBack)
{
    // An occupation must lie within one data span, and the used window does not limit it: 100-500
    // passes although the window starts at 600. With 900-1200 the start is good and stays, and the
    // stop goes back to the span's end at 1000. A reversed pair puts both boxes back to 600-1000.
    // An event is held to the used window by its start alone, so 300 becomes 600 and the stop
    // keeps its 700.
    struct Case {
        const char* what;
        UINT choice;
        double start, stop;   // typed
        bool accepted;
        double shownStart, shownStop;   // after a refusal
    } cases[] = {
        {"occupation inside a data span", CInsertObjectDlg::kOccupation, 100, 500, true, 0, 0},
        {"occupation inside the later data span", CInsertObjectDlg::kOccupation, 2000, 2500, true, 0, 0},
        {"occupation starting before every recording", CInsertObjectDlg::kOccupation, -60, 500, false, 600, 1000},
        {"occupation in the gap between the data spans", CInsertObjectDlg::kOccupation, 1020, 1050, false, 600, 1000},
        {"occupation start in a span, stop past its end", CInsertObjectDlg::kOccupation, 900, 1200, false, 900, 1000},
        {"occupation stop before its start", CInsertObjectDlg::kOccupation, 500, 100, false, 600, 1000},
        {"event inside the used window", CInsertObjectDlg::kEvent, 700, 700, true, 0, 0},
        {"event before the used window, inside the recording", CInsertObjectDlg::kEvent, 300, 700, false, 600, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beeps.clear();
        Insert([&](CInsertObjectDlg& d) {
            d.CheckRadioButton(CInsertObjectDlg::kNothing, CInsertObjectDlg::kOccupation, c.choice);
            // CheckRadioButton changes the marks without a click, so the click is sent separately
            // for the dialog to follow the choice.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(c.choice, BN_CLICKED), 0);
            // The times go in after the choice, so they replace anything its handler may have put
            // in the boxes.
            d.m_startEdit.SetTime(CTimePlus(kT0 + c.start));
            d.m_stopEdit.SetTime(CTimePlus(kT0 + c.stop));
            EXPECT_EQ(d.ValidateTimes(), c.accepted ? 1 : 0);
            // A refusal beeps once, even when both boxes are put back.
            EXPECT_EQ(beeps.size(), c.accepted ? 0u : 1u);
            if (!c.accepted) {
                EXPECT_DOUBLE_EQ(Shown(d.m_startEdit), c.shownStart);
                EXPECT_DOUBLE_EQ(Shown(d.m_stopEdit), c.shownStop);
            }
            d.OnCancel();
        });
    }
}

TEST_F(InsertObject, OkInsertsTheChosenObjectAndTheThirdChoiceNothing)
{
    // An occupation before the recorded one.
    Insert([](CInsertObjectDlg& d) {
        // Nothing is selected, so the dialog opens on the occupation choice. The times 100-500 lie
        // in the first data span and clear of the occupation at 1200, so no question is asked.
        d.m_startEdit.SetTime(CTimePlus(kT0 + 100));
        d.m_stopEdit.SetTime(CTimePlus(kT0 + 500));
        d.OnOK();
    });
    // The drawing objects and the stored data are counted separately, since an insertion has to
    // reach both.
    ASSERT_EQ(survey->m_occs.GetCount(), 2);
    ASSERT_EQ(group.surveys[0]->occupations.size(), 2u);
    bool found = false;
    // Searches the whole list, so the test does not depend on where the new occupation is placed.
    for (const auto& occ : group.surveys[0]->occupations)
        if (occ->GetStartTime(1) == kT0 + 100 && occ->GetStopTime(1) == kT0 + 500) found = true;
    EXPECT_TRUE(found);
    // An event at its start; the stop is not asked.
    Insert([](CInsertObjectDlg& d) {
        d.CheckRadioButton(CInsertObjectDlg::kNothing, CInsertObjectDlg::kOccupation, CInsertObjectDlg::kEvent);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CInsertObjectDlg::kEvent, BN_CLICKED), 0);
        d.m_startEdit.SetTime(CTimePlus(kT0 + 900));
        d.OnOK();
    });
    ASSERT_EQ(survey->m_events.GetCount(), 2);
    EXPECT_DOUBLE_EQ(group.surveys[0]->events.back()->data_.time, kT0 + 900);
    // The third choice closes without a change; a refused OK keeps the dialog open.
    Insert([](CInsertObjectDlg& d) {
        d.CheckRadioButton(CInsertObjectDlg::kNothing, CInsertObjectDlg::kOccupation, CInsertObjectDlg::kNothing);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CInsertObjectDlg::kNothing, BN_CLICKED), 0);
        EXPECT_FALSE(d.m_stopEdit.IsWindowEnabled());
        d.OnOK();
        // OK with this choice ends the dialog as accepted, not cancelled; the counts at the end
        // show that nothing was added.
        EXPECT_EQ(d.GetModalResult(), IDOK);
    });
    Insert([](CInsertObjectDlg& d) {
        // This start lies before the recording, so OK refuses it and the modal loop goes on; the
        // script must then cancel, or Insert would not return.
        d.m_startEdit.SetTime(CTimePlus(kT0 - 100));
        d.OnOK();
        EXPECT_TRUE(d.ContinueModal());
        d.OnCancel();
    });
    EXPECT_EQ(survey->m_occs.GetCount(), 2);
    EXPECT_EQ(survey->m_events.GetCount(), 2);
}

TEST_F(InsertObject, AnOccupationOverlappingAnotherAsksFirst)
{
    CScriptedPrompter prompter;
    // The answer is queued before the dialog runs, and the prompter's scope has to last through
    // Insert.
    prompter.Answer(IDCANCEL);
    CPrompterScope scope(prompter);
    Insert([](CInsertObjectDlg& d) {
        // 1150-1500 lies within the data span 1100-3600 and so passes the check of times, but it
        // overlaps the occupation at 1200-1800.
        d.m_startEdit.SetTime(CTimePlus(kT0 + 1150));
        d.m_stopEdit.SetTime(CTimePlus(kT0 + 1500));
        d.OnOK();
    });
    // An ASSERT, because the text of the last prompt means something only if there was one.
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), std::string(LoadStr(32447)));
    EXPECT_EQ(survey->m_occs.GetCount(), 1);
}

} // namespace insert_object_dlg_test
