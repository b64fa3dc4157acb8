// The information dialogs made on their templates over a document in memory: what they show of
// an ephemeris, of several events and of a receiver, that nothing they cannot keep is taken as
// stored, and their lives beside the object that opened them.
#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/UiThread.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <gtest/gtest.h>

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

} // namespace timeline_dialogs_test
