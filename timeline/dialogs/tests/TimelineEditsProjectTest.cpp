// The timeline's editors over a project made by the raw data import: what each accepted edit
// writes, read back with sqlite3, and one Undo taking it back.
#include "../../../survey/rawgps/tests/RawGPSTestSupport.h"
#include "framework/app/tDialog.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"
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
#include "timeline/dialogs/CSummListView.h"
#include "timeline/dialogs/CSurveyDlg.h"
#include "timeline/dialogs/TimelineDialogs.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/tTimelineSeams.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/Cvsvrowobj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <memory>
#include <string>

namespace timeline_edits_project_test {

using namespace rawgps_testing;

// Fixture holding one imported file with two occupations, K1 and K2, of 20 epochs each. The
// project, the data group, the document and its drawing objects are all live, so a test can drive
// a dialog, read the tables with Sql and step back with Undo.
class TimelineEdits : public RawImportTest {
protected:
    // The import is read into the group, the group is laid out by the document, and survey is then
    // picked out of the first row. The ASSERTs matter here: a failed import or load would leave
    // the later steps without a row to take the survey from.
    void SetUp() override
    {
        RawImportTest::SetUp();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        tTypeConversionLibrary::DeleteLibrary();
        // Global hands back the settings it replaces. They are kept here and put back in TearDown,
        // which deletes whatever is global by then.
        displayBefore = tDisplaySettings::Global(nullptr);
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        // The seams are reset to empty before the dialogs are installed, so that no hook set by an
        // earlier test stays in force.
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineDialogs(tTimelineSeams::Get());
        // Refused input may beep; the hook silences it, and the previous one is kept for TearDown.
        previousBeep = win::setBeepHook([](UINT) {});
        const std::string path = Dat("a.dat", std::string(kReference) + Station("K1") + Epochs(20) + kEndObs + Station("K2") + Epochs(20));
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
        ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
        // OnNewDocument sets the current row and survey to null, so it has to run before
        // SetDataGroup, which chooses them.
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
        // The tests address the occupations by position: 0 is K1 and 1 is K2.
        ASSERT_EQ(survey->m_occs.GetCount(), 2);
    }
    // The rows are dropped first, while the group and the project they refer to still exist. The
    // base class comes last because it was set up first.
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
    // FindIndex gives null past the end of the list, so k must be below the number of occupations.
    // The list is read at each call, which keeps the answer right after an insert.
    Cvoccobj* Occ(int k) { return static_cast<Cvoccobj*>(survey->m_occs.GetAt(survey->m_occs.FindIndex(k))); }
    // Takes back one undo step; the tests call it once per edit to show that the edit made no more
    // than one.
    void Undo() { project.Master().TheUndoManager()->Undo(); }

    std::unique_ptr<tTypeSettings> types;
    // Held between SetUp and TearDown; this is the pointer that was global before the test.
    tDisplaySettings* displayBefore = nullptr;
    Cdgroupobj group;
    // Declared after group and so destroyed before it: the document's rows point into the group's
    // data.
    CTimelineDoc doc;
    // Owned by its row. It dangles once the document drops its rows or takes a group again, so a
    // test that does so must look its surveys up anew.
    Cvsurvobj* survey = nullptr;
    win::BeepHook previousBeep;
};

// The three edits run in sequence on one project. Each is undone and compared with the starting
// text before the next begins, so the two strings read at the top serve as the reference
// throughout.
TEST_F(TimelineEdits, EachAcceptedEditOfTheSheetIsWrittenAndTakenBackByOneUndo)
{
    // Ordering by id gives the rows a fixed order, so two results can be compared as plain text.
    const std::string segments = "SELECT SegmentType, EditStartTime, EditStopTime FROM Segment ORDER BY SegmentID;";
    const std::string heights = "SELECT [Antenna Height] FROM [Antenna Setup] ORDER BY AntennaSetupID;";
    const std::string segmentsBefore = Sql(segments), heightsBefore = Sql(heights);

    // The start of K2 five seconds later.
    Occ(1)->OpenDialog(nullptr);
    // The object holds its open sheet here; the pointer is null again once OK has closed the
    // sheet.
    COccSheet* sheet = Occ(1)->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    const double start = Occ(1)->m_pOcc->GetStartTime(0), stop = Occ(1)->m_pOcc->GetStopTime(0);
    // The start is moved by five seconds, so the occupation must be longer than that for the
    // edited start to stay before the stop.
    ASSERT_GT(stop - start, 10);
    sheet->m_occPage.m_startEdit.SetTime(CTimePlus(start + 5));
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(Occ(1)->m_pSheet, nullptr);
    const std::string segmentsAfter = Sql(segments);
    EXPECT_NE(segmentsAfter, segmentsBefore);
    // The time edit must not spill over into the antenna rows.
    EXPECT_EQ(heightsBefore, Sql(heights));
    Undo();
    EXPECT_EQ(Sql(segments), segmentsBefore);

    // The height of K1 on the antenna page.
    Occ(0)->OpenDialog(nullptr);
    sheet = Occ(0)->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    // Page 1 is the antenna page; it is made the active one before its height field is filled in.
    sheet->SetActivePage(1);
    sheet->m_antennaPage.SetDlgItemText(CAntennaPage::kHeight, "1.625");
    sheet->PressButton(PSBTN_OK);
    // Six characters are the first row with its line end. K1 has the lowest set-up id, so its
    // height comes first and K2's row is left out of the comparison.
    EXPECT_EQ(Sql(heights).substr(0, 6), "1.625\n");
    EXPECT_EQ(Sql(segments), segmentsBefore);
    Undo();
    EXPECT_EQ(Sql(heights), heightsBefore);

    // A confirmed check flag.
    Occ(0)->OpenDialog(nullptr);
    sheet = Occ(0)->m_pSheet;
    // Changing the flag asks for confirmation. The scripted Yes answers it, and the scope must
    // still be alive when the selection is made and OK is pressed.
    CScriptedPrompter answers;
    answers.Answer(IDYES);
    CPrompterScope scope(answers);
    sheet->m_occPage.m_checkFlagList.UserSelect(2);   // 5, after 1 and 4
    sheet->PressButton(PSBTN_OK);
    // The lowest segment id belongs to K1, the occupation edited here.
    EXPECT_EQ(Sql("SELECT SegmentType FROM Segment ORDER BY SegmentID LIMIT 1;"), "5\n");
    Undo();
    EXPECT_EQ(Sql(segments), segmentsBefore);
}

// A station's name edited in the summary list renames its point in the project; a name another
// point has is refused and leaves both as they were.
TEST_F(TimelineEdits, AStationNamedInTheSummaryListRenamesItsPoint)
{
    const std::string names = "SELECT Name FROM Point ORDER BY Name;";
    // The starting names are pinned, since the refusal below depends on K2 being taken.
    ASSERT_EQ(Sql(names), "K1\nK2\n");
    CWnd parent;
    parent.Create(nullptr, "summary", WS_VISIBLE, CRect(0, 0, 800, 300), nullptr, 0);
    CSummListView view(survey);
    ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 760, 280), &parent, 1));
    view.OnInitialUpdate();
    // Types a name into K1's cell and tells whether the cell shows it afterwards. False means
    // either that editing could not start or that the name was refused and the cell kept another
    // text.
    const auto name = [&](const std::string& text) {
        // The row is found through its object, so the helper does not depend on where the list
        // places K1.
        const int row = view.FindObjectRow(Occ(0));
        view.SelectRow(row, 0);
        if (!view.BeginCellEdit(row, 0)) return false;
        view.GetCellEditor()->SetWindowText(text.c_str());
        view.EndCellEdit(true);
        return std::string(view.GetItemText(row, 0).GetString()) == text;
    };
    // K1 becomes K9. The names come back sorted, so K2 now stands first.
    EXPECT_TRUE(name("K9"));
    EXPECT_EQ(Sql(names), "K2\nK9\n");
    // The data object in memory must follow the project's row, as the timeline draws from the
    // object.
    EXPECT_STREQ(Occ(0)->m_pOcc->GetStatInfo()->point_.shortName, "K9");
    // K2 belongs to the other point, so the edit is refused and K9 stays in both the table and the
    // object.
    EXPECT_FALSE(name("K2"));
    EXPECT_EQ(Sql(names), "K2\nK9\n");
    EXPECT_STREQ(Occ(0)->m_pOcc->GetStatInfo()->point_.shortName, "K9");
}

// An occupation inserted inside K1 splits it: the new occupation and the part of K1 after it get
// rows of their own in the insert's one undo step, so that the project opened again holds what
// the timeline shows; Undo takes all of it back.
TEST_F(TimelineEdits, OccupationsMadeInTheTimelineAreInTheProjectWhenItIsOpenedAgain)
{
    // Turns the occupations of the first survey into one text line each: times, flag, station,
    // antenna height and position. Comparing such lists shows whether two groups hold the same
    // content without comparing pointers or ids. An occupation with no station is written with a
    // dash and a quality of -1.
    const auto occupations = [](Cdgroupobj& g) {
        std::vector<std::string> out;
        for (auto& occ : g.surveys[0]->occupations) {
            char line[200];
            const Cdstatobj* station = occ->GetStatInfo();
            std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.3f %d %s %.3f %d %.9f %.9f %.3f", occ->GetStartTime(1),
                          occ->GetStopTime(1), occ->GetStartTime(0), occ->GetStopTime(0), occ->GetCkFlag(),
                          station ? station->point_.name : "-", occ->GetAntInfo()->GetSetupData()->antennaHeight,
                          station ? station->point_.quality : -1, station ? station->point_.latitude : 0,
                          station ? station->point_.longitude : 0, station ? station->point_.height : 0);
            out.push_back(line);
        }
        // Sorted because an inserted occupation goes to the end of the list in memory, while a
        // group read from the project may have another order.
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> before = occupations(group);
    ASSERT_EQ(before.size(), 2u);
    // K1's navigated position is a Position Solution of its observation.
    const std::string solutions = "SELECT COUNT(*) FROM [Position Solution];";
    ASSERT_EQ(Sql(solutions), "2\n");
    ASSERT_EQ(Occ(0)->m_pOcc->GetStatInfo()->point_.quality, kUlvantaNavigated);
    const double s = Occ(0)->m_pOcc->GetStartTime(1), e = Occ(0)->m_pOcc->GetStopTime(1);
    // The interval between epochs comes from the survey's settings, with one second used when none
    // is given.
    const double epoch = survey->m_pSurv->cdb_.settings[0] > 0 ? survey->m_pSurv->cdb_.settings[0] : 1.0;
    // More than six epochs leave at least two in each third, so none of the three parts is empty.
    ASSERT_GT(e - s, 6 * epoch);
    // The cuts lie at one third and two thirds of K1, rounded down to whole epochs counted from
    // its start. With a span of 19 s and an epoch of 1 s they fall at 6 s and 12 s.
    const double a = s + std::floor((e - s) / 3 / epoch) * epoch, b = s + std::floor(2 * (e - s) / 3 / epoch) * epoch;
    {
        CScriptedPrompter answers;
        // Yes to the question the insert asks about the occupation it would cut.
        answers.Answer(IDYES);
        CPrompterScope scope(answers);
        // The document inserts into its current survey, so this one is made current first.
        survey->MakeCurrent();
        survey->AddObject(kVoOccupation, CTimePlus(a), CTimePlus(b));
    }
    // Sheets opened by the insert are closed before the state is compared.
    for (POSITION pos = survey->m_occs.GetHeadPosition(); pos;)
        if (auto* occ = static_cast<Cvoccobj*>(survey->m_occs.GetNext(pos)); occ->m_pSheet) occ->m_pSheet->CloseSheet();
    const std::vector<std::string> shown = occupations(group);
    // The insert adds two occupations to the two there were: the new one and the rest of K1.
    ASSERT_EQ(shown.size(), 4u) << "K1 before, the new one, K1 after, K2";
    {
        // A second group read from the same project stands for opening it again. Its lines must
        // equal those of the group that was edited in memory.
        Cdgroupobj reopened;
        ASSERT_EQ(reopened.LoadFromKodrin(&project.Master()), 1);
        EXPECT_EQ(occupations(reopened), shown);
    }
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Segment;"), "4\n");
    EXPECT_EQ(Sql(solutions), "3\n") << "the part of K1 after the insert has K1's solution, the new occupation none";
    Undo();
    // The copied solution goes with the same single Undo as the new rows.
    EXPECT_EQ(Sql(solutions), "2\n");
    // Undo is checked through a fresh group as well, so the result comes from the project's tables
    // and not from objects already in memory.
    Cdgroupobj undone;
    ASSERT_EQ(undone.LoadFromKodrin(&project.Master()), 1);
    EXPECT_EQ(occupations(undone), before);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Segment;"), "2\n");
}

// Four fields of different kinds are changed before one OK, so a single Undo must bring back the
// rate, the mask, the name and the start together.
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
    // The start is taken from the data and moved by 30 s, so the test does not depend on the date
    // in the imported file.
    dialog->m_startEdit.SetTime(CTimePlus(survey->m_pSurv->GetStartTime(0) + 30));
    dialog->OnOK();
    EXPECT_EQ(survey->m_pDialog, nullptr);
    const std::string after = Sql(cdb);
    // The nested searches find the third bar, and the text before it is the first three columns.
    // The edit times after it are covered by the comparison with the earlier row.
    EXPECT_EQ(after.substr(0, after.find('|', after.find('|', after.find('|') + 1) + 1)), "north.dat|30.0|12.5");
    EXPECT_NE(after, before);
    Undo();
    EXPECT_EQ(Sql(cdb), before);
}

// While a semi-modal activity is registered the sheet's editing controls are disabled, and they
// come back when it is removed. The pages learn of either change through a system event, which the
// test publishes itself.
TEST_F(TimelineEdits, ThePagesEditingControlsFollowTheSemiModalActivities)
{
    Occ(1)->OpenDialog(nullptr);
    COccSheet* sheet = Occ(1)->m_pSheet;
    ASSERT_NE(sheet, nullptr);
    // Both pages are made active once before their controls are looked at.
    sheet->SetActivePage(1);
    sheet->SetActivePage(0);
    // A control that does not exist counts as not enabled. The two ASSERT_TRUE checks therefore
    // come first: they show that the start and height controls exist before false is expected of
    // them.
    auto enabled = [&](CWnd& page, UINT id) {
        CWnd* control = page.GetDlgItem(static_cast<int>(id));
        return control && control->IsWindowEnabled();
    };
    ASSERT_TRUE(enabled(sheet->m_occPage, COccPage::kStartEdit));
    ASSERT_TRUE(enabled(sheet->m_antennaPage, CAntennaPage::kHeight));
    CWnd activity;
    ASSERT_TRUE(activity.Create(nullptr, "pick", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Registering the activity does not by itself reach the pages; the event published below does.
    tSemiModality::Add(&activity, 0, [] { return false; });
    tSystemEvent changed{19, nullptr};
    project.Master().PublishSystemEvent(&changed);
    EXPECT_FALSE(enabled(sheet->m_occPage, COccPage::kStartEdit));
    EXPECT_FALSE(enabled(sheet->m_occPage, COccPage::kCheckFlagList));
    EXPECT_FALSE(enabled(sheet->m_antennaPage, CAntennaPage::kHeight));
    // The activity is taken off the list before its window is destroyed, and the event is
    // published again so that the pages look a second time.
    tSemiModality::Remove(&activity);
    project.Master().PublishSystemEvent(&changed);
    EXPECT_TRUE(enabled(sheet->m_occPage, COccPage::kStartEdit));
    EXPECT_TRUE(enabled(sheet->m_antennaPage, CAntennaPage::kHeight));
    activity.DestroyWindow();
    sheet->CloseSheet();
}

} // namespace timeline_edits_project_test

namespace timeline_edits_project_test {

// The GEONET file 0759 with its navigation file, imported into the project.
class GeonetDialogs : public RawImportTest {
protected:
    // The observation and navigation files are converted by a script into a data file and an
    // ephemeris file, and the data file is then imported as in the other fixture.
    void SetUp() override
    {
        RawImportTest::SetUp();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("solvane/Solvane", &error), nullptr) << error;
        tTimelineSeams::Get() = tTimelineSeams();
        InstallTimelineDialogs(tTimelineSeams::Get());
        // Made absolute because the path is written into scripts that run in another process.
        gnss = std::filesystem::absolute(std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/data/gnss").string();
        // Both outputs share a base name and a folder, so the ephemeris file lies beside the data
        // file that is imported.
        const std::string dat = Field() + "/0759.dat", eph = Field() + "/0759.eph";
        Shell("/usr/bin/python3 " + dir_.write("convert.py", "import sys\nsys.path[:0] = ['" + EngineTools() +
                                                                 "']\nimport rnx2dat\nrnx2dat.main(['" + gnss +
                                                                 "/07590920.05o', '--nav', '" + gnss + "/07590920.05n', '--eph', '" +
                                                                 eph + "', '-o', '" + dat + "'])\n"));
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, dat, reporter), 0) << reporter.Text();
        ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
    }
    // Undoes what SetUp changed here; the beep hook and the conversion library were left alone, so
    // there is nothing to restore for them.
    void TearDown() override
    {
        doc.DropRows();
        tTimelineSeams::Get() = tTimelineSeams();
        RawImportTest::TearDown();
    }
    // The folder of the source files, kept because the test reads the navigation file again on its
    // own.
    std::string gnss;
    Cdgroupobj group;
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
};

TEST_F(GeonetDialogs, TheEphemerisDialogOfG03ShowsWhatTheNavigationFileHoldsForMidnight)
{
    // G03's record of 00:00 read plainly from the navigation file: week, accuracy, health and
    // time of ephemeris.
    const std::string reader = dir_.write("g03.py", R"(import sys
lines = open(sys.argv[1]).read().splitlines()
i = next(k for k, l in enumerate(lines) if l[60:].strip() == 'END OF HEADER') + 1
def f(text): return float(text.replace('D', 'E').replace('d', 'e'))
while i + 8 <= len(lines):
    head = lines[i]
    if int(head[0:2]) == 3 and head[3:22].split() == ['05', '4', '2', '0', '0', '0.0']:
        v = [f(head[22 + 19 * k:41 + 19 * k]) for k in range(3)]
        for row in lines[i + 1:i + 8]:
            v += [f(row[3 + 19 * k:22 + 19 * k]) for k in range(4) if row[3 + 19 * k:22 + 19 * k].strip()]
        print('%d|%.1f|%d|%d' % (v[21], v[23], v[24], v[11]))
        break
    i += 8
)");
    // The expected values come from a separate reader of the text file, so the importer is not
    // checked against itself.
    const std::string expected = Shell("/usr/bin/python3 " + reader + " '" + gnss + "/07590920.05n'");
    ASSERT_FALSE(expected.empty());
    int week = 0, health = 0, toe = 0;
    double accuracy = 0;
    ASSERT_EQ(std::sscanf(expected.c_str(), "%d|%lf|%d|%d", &week, &accuracy, &health, &toe), 4) << expected;
    // Pins the record that was found: 518400 is 6 x 86400, the start of the seventh day of the GPS
    // week, which matches midnight of 2 April 2005, a Saturday.
    EXPECT_EQ(expected, "1316|0.0|0|518400\n");
    Cvsvrowobj* g03 = survey->FindSvRowByPrn(3);
    ASSERT_NE(g03, nullptr);
    Cvephobj* marker = nullptr;
    // A satellite has several markers. The one wanted must agree in both week and time of
    // ephemeris, and the walk stops at the first that does.
    for (POSITION pos = g03->m_ephs.GetHeadPosition(); pos && !marker;) {
        auto* e = static_cast<Cvephobj*>(g03->m_ephs.GetNext(pos));
        if (e->m_pEph->GetGPSWeek() == week && e->m_pEph->GetEphTime() == UlvantaTime(week, toe)) marker = e;
    }
    ASSERT_NE(marker, nullptr) << "a marker of the 00:00 record";
    marker->OpenDialog(nullptr);
    ASSERT_NE(marker->m_pDialog, nullptr);
    CEphemerisDlg& dialog = *marker->m_pDialog;
    auto item = [&](int id) {
        CString text;
        dialog.GetDlgItemText(id, text);
        return std::string(text.GetString());
    };
    EXPECT_EQ(item(32151), std::to_string(week));
    // The health texts lie one after another from 32360, so a health of 0 picks the first.
    EXPECT_EQ(item(32155), LoadStr(32360 + static_cast<unsigned>(health)));
    // The receiver's ephemeris record carries no range accuracy and the project keeps none: the
    // dialog says it is not known rather than show the file's figure.
    EXPECT_EQ(item(32015), LoadStr(32371));
    // The data object marks the unknown accuracy with 9999, which the dialog shows as a text and
    // not as a number.
    EXPECT_EQ(marker->m_pEph->GetURA(), 9999);
    EXPECT_EQ(item(32154), CTimePlus(UlvantaTime(week, toe)).Format("%H:%M:%S.S  %Y/%m/%d", 0));
    dialog.OnOK();
    EXPECT_EQ(marker->m_pDialog, nullptr);
}

} // namespace timeline_edits_project_test

namespace timeline_edits_project_test {

// A second file (K3) beside K1 and K2, and a processed baseline from K1 to K3: removing the file
// of K1 and K2 from the timeline deletes its project rows with the baseline in one undo step, and
// K3 no longer draws it.
TEST_F(TimelineEdits, RemovingAFileDeletesItsRowsAndTheBaselinesThatUseItInOneUndoStep)
{
    // K3 goes into a file of its own so that one end of the baseline stays when the other file is
    // removed.
    const std::string path = Dat("b.dat", std::string(kReference) + Station("K3") + Epochs(10));
    {
        tDATFileImportFilter filter(0, 0);
        tImportReporter reporter;
        ASSERT_EQ(Import(filter, path, reporter), 0) << reporter.Text();
    }
    // The rows go before the group's surveys, because the drawing objects point at those data
    // objects.
    doc.DropRows();
    group.RemoveSurveyData();
    ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
    ASSERT_EQ(group.surveys.size(), 2u);
    // The observation ids are what the baseline's pair row refers to; surveys[0] is the file
    // imported first.
    const long k1 = group.surveys[0]->occupations[0]->GetObsData()->id;
    const long k3 = group.surveys[1]->occupations[0]->GetObsData()->id;
    {
        // Vector and pair refer to each other, so neither can be complete when first written. The
        // vector is added without its pair, the pair is added with the vector's id, and the vector
        // is then opened again and given the pair's id.
        tVectorRS vectors;
        vectors.Open(nullptr, 3, 3, 512);
        vectors.AddNew(1);
        vectors.RowData() = tVectorTbl{};
        vectors.RowData().DeltaX = 100;
        const long vectorId = vectors.UpdateAndMoveLast();
        vectors.Close();
        tPointObsPairRS pairs;
        pairs.Open(nullptr, 3, 3, 512);
        pairs.AddNew(1);
        tPointObsPairTbl& p = pairs.RowData();
        p = tPointObsPairTbl{};
        p.PtObsID1 = static_cast<std::int32_t>(k1);
        p.PtObsID2 = static_cast<std::int32_t>(k3);
        p.VectorID = static_cast<std::int32_t>(vectorId);
        const long pairId = pairs.UpdateAndMoveLast();
        pairs.Close();
        vectors.Open(nullptr, 3, 3, 512);
        // Seeks the row by the id its insert returned, so the pair id lands in that vector.
        ASSERT_TRUE(vectors.SeekByHandle(vectorId));
        vectors.RowData().PointObsPairID = static_cast<std::int32_t>(pairId);
        vectors.Update();
        vectors.Close();
    }
    ASSERT_EQ(group.LoadFromKodrin(&project.Master()), 1);
    // The group is read again because the baseline was written straight to the tables, past the
    // group in memory.
    ASSERT_EQ(group.baselines.size(), 1u);
    doc.OnNewDocument();
    doc.SetDataGroup(&group);
    std::vector<Cvsurvobj*> surveys;
    for (POSITION r = doc.Rows().GetHeadPosition(); r;) {
        auto* row = static_cast<Cvrowobj*>(doc.Rows().GetNext(r));
        for (POSITION s = row->m_surveys.GetHeadPosition(); s;) surveys.push_back(static_cast<Cvsurvobj*>(row->m_surveys.GetNext(s)));
    }
    ASSERT_EQ(surveys.size(), 2u);
    // The two drawing objects are told apart by the data object they show, whatever rows they were
    // placed in.
    Cvsurvobj* second = surveys[0]->m_pSurv == group.surveys[1].get() ? surveys[0] : surveys[1];
    Cvsurvobj* first = second == surveys[0] ? surveys[1] : surveys[0];
    Cvoccobj* k3Occ = static_cast<Cvoccobj*>(second->m_occs.GetHead());
    ASSERT_TRUE(k3Occ->m_pStation && k3Occ->m_pStation->m_pBaselines) << "K3 shows its baseline to K1";
    Cvoccobj* k1Occ = static_cast<Cvoccobj*>(first->m_occs.GetHead());
    ASSERT_TRUE(k1Occ->m_pStation && k1Occ->m_pStation->m_pBaselines)
        << "K1 shows it too, though its file was laid out before K3's";
    EXPECT_EQ(k1Occ->m_pStation->m_pBaselines->m_nCount, 1);
    // One row of eight counts. The checks below rely on this order: files first, then segments,
    // observations, flags and set-ups, with pairs, vectors and the points K1 and K2 last.
    const std::string counts =
        "SELECT (SELECT COUNT(*) FROM CDB), (SELECT COUNT(*) FROM Segment), (SELECT COUNT(*) FROM [Point Obs]), "
        "(SELECT COUNT(*) FROM [GPS Flags]), (SELECT COUNT(*) FROM [Antenna Setup]), (SELECT COUNT(*) FROM [Point Obs Pair]), "
        "(SELECT COUNT(*) FROM Vector), (SELECT COUNT(*) FROM Point WHERE Name IN ('K1', 'K2'));";
    const std::string before = Sql(counts);
    const std::string flagsOfK1 = "SELECT COUNT(*) FROM [GPS Flags] WHERE CDBID = " + std::to_string(first->m_pSurv->GetCDBID()) + ";";
    // There must be flags to begin with, or finding none after the removal would prove nothing.
    ASSERT_NE(Sql(flagsOfK1), "0\n");
    // The command works on the selection, so the file is selected first.
    first->Select(0, 0);
    doc.OnRemove();
    // K3's file and its rows stay; the other file, its rows, its points and the baseline go.
    const std::string after = Sql(counts);
    EXPECT_EQ(after.substr(0, after.find('|')), "1");
    EXPECT_EQ(Sql(flagsOfK1), "0\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Point Obs] WHERE PointObservationID = " + std::to_string(k1) + ";"), "0\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM [Point Obs] WHERE PointObservationID = " + std::to_string(k3) + ";"), "1\n");
    std::vector<std::string> fields;
    // Splits the row at bars and at the line end. The final line end closes the last field and
    // adds no empty one, so eight columns give eight fields.
    for (std::size_t from = 0, bar; from < after.size(); from = bar + 1) {
        bar = after.find_first_of("|\n", from);
        if (bar == std::string::npos) bar = after.size();
        fields.push_back(after.substr(from, bar - from));
    }
    ASSERT_EQ(fields.size(), 8u) << after;
    // Fields 5 to 7 are the last three counts of the query.
    EXPECT_EQ((std::vector<std::string>(fields.begin() + 5, fields.end())), (std::vector<std::string>{"0", "0", "0"}))
        << "the pair, its vector and the points K1 and K2: " << after;
    EXPECT_EQ(group.surveys.size(), 1u);
    EXPECT_TRUE(group.baselines.empty());
    // The station's baseline holder is deleted when its last baseline goes, and the station's
    // pointer to it is cleared.
    EXPECT_EQ(k3Occ->m_pStation->m_pBaselines, nullptr) << "K3 has no baseline left to draw";
    // The flag is raised for the length of the command only, so it must be down again here.
    EXPECT_EQ(doc.m_bDeletingFromTimeline, 0);
    // One Undo brings every row back.
    Undo();
    // All eight counts return with one step, so the file, its rows, its points and the baseline
    // were removed in the same undo step.
    EXPECT_EQ(Sql(counts), before);
}

} // namespace timeline_edits_project_test
