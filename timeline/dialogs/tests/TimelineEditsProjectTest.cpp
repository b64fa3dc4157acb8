// The timeline's editors over a project made by the raw data import: what each accepted edit
// writes, read back with sqlite3, and one Undo taking it back.
#include "../../../survey/rawgps/tests/RawGPSTestSupport.h"
#include "components/desktopfw/app/tDialog.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/db/tLumaricPublisher.h"
#include "timeline/dialogs/CAntennaPage.h"
#include "timeline/dialogs/COccPage.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "timeline/dialogs/COccSheet.h"
#include "timeline/dialogs/CSurveyDlg.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <memory>
#include <string>

namespace timeline_edits_project_test {

using namespace rawgps_testing;

class TimelineEdits : public RawImportTest {
protected:
    void SetUp() override
    {
        RawImportTest::SetUp();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        tTypeConversionLibrary::DeleteLibrary();
        displayBefore = tDisplaySettings::Global(nullptr);
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineDialogs(tTimelineSeams::Get());
        previousBeep = win::setBeepHook([](UINT) {});
        const std::string path = Dat("a.dat", std::string(kReference) + Station("K1") + Epochs(20) + kEndObs + Station("K2") + Epochs(20));
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
        ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
        ASSERT_EQ(survey->m_occs.GetCount(), 2);
    }
    void TearDown() override
    {
        doc.DropRows();
        win::setBeepHook(previousBeep);
        tTimelineSeams::Get() = tTimelineSeams();
        types.reset();
        tTypeConversionLibrary::DeleteLibrary();
        delete tDisplaySettings::Global(displayBefore);
        RawImportTest::TearDown();
    }
    Cvoccobj* Occ(int k) { return static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(k))); }
    void Undo() { project.Master().TheUndoManager()->Undo(); }

    std::unique_ptr<tTypeSettings> types;
    tDisplaySettings* displayBefore = nullptr;
    Cdgroupobj group;
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
    win::BeepHook previousBeep;
};

TEST_F(TimelineEdits, EachAcceptedEditOfTheSheetIsWrittenAndTakenBackByOneUndo)
{
    const std::string segments = "SELECT SegmentType, EditStartTime, EditStopTime FROM Segment ORDER BY SegmentID;";
    const std::string heights = "SELECT [Antenna Height] FROM [Antenna Setup] ORDER BY AntennaSetupID;";
    const std::string segmentsBefore = Sql(segments), heightsBefore = Sql(heights);

    // The start of K2 five seconds later.
    Occ(1)->OpenDialog(nullptr);
    COccSheet* sheet = Occ(1)->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    const double start = Occ(1)->m_pOcc->GetStartTime(0), stop = Occ(1)->m_pOcc->GetStopTime(0);
    ASSERT_GT(stop - start, 10);
    sheet->m_occPage.m_startEdit.SetTime(CTimePlus(start + 5));
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(Occ(1)->m_pSheet, nullptr);
    const std::string segmentsAfter = Sql(segments);
    EXPECT_NE(segmentsAfter, segmentsBefore);
    EXPECT_EQ(heightsBefore, Sql(heights));
    Undo();
    EXPECT_EQ(Sql(segments), segmentsBefore);

    // The height of K1 on the antenna page.
    Occ(0)->OpenDialog(nullptr);
    sheet = Occ(0)->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(1);
    sheet->m_antennaPage.SetDlgItemText(CAntennaPage::kHeight, "1.625");
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(Sql(heights).substr(0, 6), "1.625\n");
    EXPECT_EQ(Sql(segments), segmentsBefore);
    Undo();
    EXPECT_EQ(Sql(heights), heightsBefore);

    // A confirmed check flag.
    Occ(0)->OpenDialog(nullptr);
    sheet = Occ(0)->m_pSheet;
    CScriptedPrompter answers;
    answers.Answer(IDYES);
    CPrompterScope scope(answers);
    sheet->m_occPage.m_checkFlagList.UserSelect(2);   // 5, after 1 and 4
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(Sql("SELECT SegmentType FROM Segment ORDER BY SegmentID LIMIT 1;"), "5\n");
    Undo();
    EXPECT_EQ(Sql(segments), segmentsBefore);
}

// An occupation inserted inside K1 splits it: the new occupation and the part of K1 after it get
// rows of their own in the insert's one undo step, so that the project opened again holds what
// the timeline shows; Undo takes all of it back.
TEST_F(TimelineEdits, OccupationsMadeInTheTimelineAreInTheProjectWhenItIsOpenedAgain)
{
    const auto occupations = [](Cdgroupobj& g) {
        std::vector<std::string> out;
        for (auto& occ : g.surveys[0]->occupations) {
            char line[200];
            const Cdstatobj* station = occ->GetStatInfo();
            std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.3f %d %s %.3f", occ->GetStartTime(1), occ->GetStopTime(1),
                          occ->GetStartTime(0), occ->GetStopTime(0), occ->GetCkFlag(), station ? station->point_.name : "-",
                          occ->GetAntInfo()->GetSetupData()->antennaHeight);
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> before = occupations(group);
    ASSERT_EQ(before.size(), 2u);
    const double s = Occ(0)->m_pOcc->GetStartTime(1), e = Occ(0)->m_pOcc->GetStopTime(1);
    const double epoch = survey->m_pSurv->cdb_.settings[0] > 0 ? survey->m_pSurv->cdb_.settings[0] : 1.0;
    ASSERT_GT(e - s, 6 * epoch);
    const double a = s + std::floor((e - s) / 3 / epoch) * epoch, b = s + std::floor(2 * (e - s) / 3 / epoch) * epoch;
    {
        CScriptedPrompter answers;
        answers.Answer(IDYES);
        CPrompterScope scope(answers);
        survey->MakeCurrent();
        survey->AddObject(kVoOccupation, CTimePlus(a), CTimePlus(b));
    }
    for (POSITION pos = survey->m_occs.GetHeadPosition(); pos;)
        if (auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetNext(pos)); occ->m_pSheet) occ->m_pSheet->CloseSheet();
    const std::vector<std::string> shown = occupations(group);
    ASSERT_EQ(shown.size(), 4u) << "K1 before, the new one, K1 after, K2";
    {
        Cdgroupobj reopened;
        ASSERT_EQ(reopened.LoadFromKodrin(&project.Master()), 1);
        EXPECT_EQ(occupations(reopened), shown);
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Segment;"), "4\n");
    Undo();
    Cdgroupobj undone;
    ASSERT_EQ(undone.LoadFromKodrin(&project.Master()), 1);
    EXPECT_EQ(occupations(undone), before);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Segment;"), "2\n");
}

TEST_F(TimelineEdits, TheSurveyDialogWritesTheCDBRowInOneUndoStep)
{
    const std::string cdb = "SELECT Name, DataValue1, DataValue2, EditStartTime, EditStopTime FROM CDB;";
    const std::string before = Sql(cdb);
    survey->OpenSurveyDialog();
    CSurveyDlg* dialog = survey->m_pDialog;
    ASSERT_NE(dialog, nullptr);
    dialog->SetDlgItemText(CSurveyDlg::kSyncRate, "30");
    dialog->SetDlgItemText(CSurveyDlg::kElevMask, "12.5");
    dialog->SetDlgItemText(CSurveyDlg::kFileName, "north.dat");
    dialog->m_startEdit.SetTime(CTimePlus(survey->m_pSurv->GetStartTime(0) + 30));
    dialog->OnOK();
    EXPECT_EQ(survey->m_pDialog, nullptr);
    const std::string after = Sql(cdb);
    EXPECT_EQ(after.substr(0, after.find('|', after.find('|', after.find('|') + 1) + 1)), "north.dat|30.0|12.5");
    EXPECT_NE(after, before);
    Undo();
    EXPECT_EQ(Sql(cdb), before);
}

TEST_F(TimelineEdits, ThePagesEditingControlsFollowTheSemiModalActivities)
{
    Occ(1)->OpenDialog(nullptr);
    COccSheet* sheet = Occ(1)->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(1);
    sheet->SetActivePage(0);
    auto enabled = [&](CWnd& page, UINT id) {
        CWnd* control = page.GetDlgItem(static_cast<int>(id));
        return control && control->IsWindowEnabled();
    };
    ASSERT_TRUE(enabled(sheet->m_occPage, COccPage::kStartEdit));
    ASSERT_TRUE(enabled(sheet->m_antennaPage, CAntennaPage::kHeight));
    CWnd activity;
    ASSERT_TRUE(activity.Create(nullptr, "pick", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    tSemiModality::Add(&activity, 0, [] { return false; });
    tSystemEvent changed{19, nullptr};
    project.Master().PublishSystemEvent(&changed);
    EXPECT_FALSE(enabled(sheet->m_occPage, COccPage::kStartEdit));
    EXPECT_FALSE(enabled(sheet->m_occPage, COccPage::kCheckFlagList));
    EXPECT_FALSE(enabled(sheet->m_antennaPage, CAntennaPage::kHeight));
    tSemiModality::Remove(&activity);
    project.Master().PublishSystemEvent(&changed);
    EXPECT_TRUE(enabled(sheet->m_occPage, COccPage::kStartEdit));
    EXPECT_TRUE(enabled(sheet->m_antennaPage, CAntennaPage::kHeight));
    activity.DestroyWindow();
    sheet->CloseSheet();
}

} // namespace timeline_edits_project_test
