// The explode points dialog, run through the main frame's command over the current selection with
// a scripted front end: the preview's texts, the mode rules, and one undo step for OK together
// with the recompute it starts.
#include "survey/shell/tests/SurveyTestSupport.h"

#include "framework/app/tReporterHTML.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordFinder.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/KodrinClient.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "survey/calibration/tCalibrationPointList.h"
#include "survey/shell/tPointExploder.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace explode_dialog_test {

using survey_test::Sqlite;

// Each test writes points straight into the project's tables, selects them, then sends the explode
// command to the main frame while a queued script plays the user in the dialog. The script runs
// inside the command, so it stores what it sees in locals that the test checks once the dialog is
// gone. Results are read back through Sqlite queries on the project database rather than through
// the dialog. The shell, the scripted front end and the two source files are shared by the
// helpers, and a script has to close its dialog for the command to return.
class ExplodeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What the program installs behind command 33426.
        tDesktopDialogs::Current().explodePoints = [](const tSelectionSet&) { tPointExploder::ExplodePoints(); };
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("ExplodeDialog"));
        fileA = tSourceReference::NewSourceReference("A.dc", stDCFile, 0);
        fileB = tSourceReference::NewSourceReference("B.dc", stDCFile, 0);
        // The replaced front end is kept so that TearDown can put it back.
        previous = AfxSetFrontEnd(&front);
    }
    void TearDown() override
    {
        // What the recompute's report left to do is done before the next test's application.
        tSemiModality::CloseAll();
        s.shell.Pump();
        // The scripted front end is a member of the fixture and dies with it, so it must be
        // uninstalled here. It stays in place until the pump above is done.
        AfxSetFrontEnd(previous);
        tDesktopDialogs::Current().explodePoints = nullptr;
    }

    // Initialise fills the whole row with defaults first, so only the name is set here. Names
    // longer than the column buffer are cut. The return value is used as the new point's ID by the
    // other helpers.
    long Point(const char* name)
    {
        tZorPointTbl row;
        finder.Initialise(row);
        std::strncpy(row.Name, name, sizeof row.Name - 1);
        return tAccessTable(ttPoint).Append(&row);
    }
    long Observation(long point, long source)
    {
        tPointObsTbl row;
        finder.Initialise(row);
        row.PointID = static_cast<std::int32_t>(point);
        row.SourceReferenceID = static_cast<std::int32_t>(source);
        return tAccessTable(ttPointObs).Append(&row);
    }
    // All three source references get the same file, so the coordinate row never splits within
    // itself. A test gets its second side from an observation added to the same point.
    long NE(long point, long source)
    {
        tNECoordinateTbl row;
        finder.Initialise(row);
        row.PointID = static_cast<std::int32_t>(point);
        row.Northing = 100.0;
        row.Easting = 200.0;
        row.HorizSourceRefID = row.ElevationSourceRefID = row.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(source);
        return tAccessTable(ttNECoordinate).Append(&row);
    }
    // Points with one observation of each file, written as one undo step, and selected.
    void SplittablePoints(int count)
    {
        tSelectionSet set;
        {
            // The action closes at the end of this block, before the selection is set. A single
            // Undo therefore removes all the fixture's points, which the preview test relies on.
            tUndoAction fixture(Undo(), "Fixture");
            for (int i = 0; i < count; ++i) {
                const long p = Point(("E" + std::to_string(i)).c_str());
                Observation(p, fileA);
                Observation(p, fileB);
                set.Append(ttPoint, p);
            }
        }
        tSurveySubSystem::Client()->TheSelectionSet(set, 0);
    }
    void Run(CScriptedFrontEnd::Script script)
    {
        // The script must be queued before the command is sent: SendMessage returns only after the
        // command has been handled, so a script added later would come too late for the dialog.
        front.Add(std::move(script));
        s.shell.app->m_pMainWnd->SendMessage(WM_COMMAND, 33426, 0);
        s.shell.Pump();
    }
    // The cast is unchecked and the result is dereferenced, so the ID must belong to a button that
    // exists in the dialog.
    static CButton& Button(CWnd& dlg, int id) { return *static_cast<CButton*>(dlg.GetDlgItem(id)); }
    static std::string Text(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->GetWindowTextString().GetString(); }
    std::string Db(const std::string& sql) { return Sqlite(s.Database(), sql); }
    std::string Everything()
    {
        // Only these three tables are compared. A test that touches other tables, such as set-ups
        // or level runs, would have to add them here to notice a change.
        return Db("SELECT * FROM Point; SELECT * FROM NECoordinate; SELECT * FROM [Point Obs];");
    }
    tUndoManager& Undo() { return *tSurveySubSystem::Client()->TheUndoManager(); }

    // Members are destroyed in reverse order, so the shell, declared first, outlives the finder
    // and the front end.
    survey_test::SurveyShell s;
    tRecordFinder finder;
    CScriptedFrontEnd front;
    CFrontEnd* previous = nullptr;
    long fileA = 0, fileB = 0;
};

TEST_F(ExplodeDialog, PreviewCountsWithoutWritingAndModesDisableWithoutClearing)
{
    SplittablePoints(3);
    const std::string before = Everything();
    std::string shown, hidden, button;
    // The flags start at the opposite of what is expected, so a script that never ran fails the
    // checks instead of passing them.
    bool suffixEnabledIn2 = false, suffixEnabledIn0 = true, editEnabledIn0 = true;
    int checkKept = 0;
    std::string suffixKept;
    Run([&](CWnd& dlg) {
        // This reads the control's own style bit, which does not depend on whether the dialog
        // itself is showing.
        EXPECT_FALSE(dlg.GetDlgItem(tPointExploder::kPreview)->GetStyle() & WS_VISIBLE);
        EXPECT_FALSE(dlg.GetDlgItem(tPointExploder::kSuffixCheck)->IsWindowEnabled());
        CRect small;
        dlg.GetWindowRect(&small);
        Button(dlg, tPointExploder::kDetails).Click();
        CRect large;
        dlg.GetWindowRect(&large);
        EXPECT_GT(large.Height(), small.Height());
        shown = Text(dlg, tPointExploder::kPreview);
        button = Text(dlg, tPointExploder::kDetails);
        Button(dlg, tPointExploder::kGlobalGrid).Click();
        suffixEnabledIn2 = dlg.GetDlgItem(tPointExploder::kSuffixCheck)->IsWindowEnabled() != 0;
        // The box and the edit are changed while the global and grid mode has them enabled. Going
        // back to the by-source mode must then grey them and still keep the tick and the text.
        Button(dlg, tPointExploder::kSuffixCheck).Click();
        static_cast<CEdit*>(dlg.GetDlgItem(tPointExploder::kSuffix))->UserType("-W");
        Button(dlg, tPointExploder::kBySource).Click();
        suffixEnabledIn0 = dlg.GetDlgItem(tPointExploder::kSuffixCheck)->IsWindowEnabled() != 0;
        editEnabledIn0 = dlg.GetDlgItem(tPointExploder::kSuffix)->IsWindowEnabled() != 0;
        checkKept = Button(dlg, tPointExploder::kSuffixCheck).GetCheck();
        suffixKept = Text(dlg, tPointExploder::kSuffix);
        Button(dlg, tPointExploder::kDetails).Click();
        hidden = Text(dlg, tPointExploder::kDetails);
        static_cast<CDialog&>(dlg).EndDialog(IDCANCEL);
    });
    // Three points with observations of two files each give 3 points to split and 3 * 2 = 6 points
    // afterwards.
    EXPECT_EQ(shown, tString(LoadStr(tPointExploder::kSplitCountText)).Replace("%1", "3").Replace("%2", "6").str());
    EXPECT_EQ(button, std::string(LoadStr(tPointExploder::kHideDetailsText)));
    EXPECT_EQ(hidden, "&Preview >>");
    EXPECT_TRUE(suffixEnabledIn2);
    EXPECT_FALSE(suffixEnabledIn0);
    EXPECT_FALSE(editEnabledIn0);
    EXPECT_EQ(checkKept, 1);
    EXPECT_EQ(suffixKept, "-W");
    // Nothing written and no undo step added: one Undo takes the fixture away.
    EXPECT_EQ(Everything(), before);
    // Had the preview recorded an action of its own, this Undo would take that one back and the
    // count would still be 3.
    Undo().Undo();
    EXPECT_EQ(Db("SELECT COUNT(*) FROM Point"), "0\n");
}

TEST_F(ExplodeDialog, APreviewWithNothingToSplitSaysSo)
{
    tSelectionSet set;
    const long p = Point("ONE");
    // Both observations come from the same file, so the mode the dialog opens in, by source, finds
    // a single group. A mode that separates every observation would find two.
    Observation(p, fileA);
    Observation(p, fileA);
    set.Append(ttPoint, p);
    tSurveySubSystem::Client()->TheSelectionSet(set, 0);
    std::string shown;
    Run([&](CWnd& dlg) {
        Button(dlg, tPointExploder::kDetails).Click();
        shown = Text(dlg, tPointExploder::kPreview);
        static_cast<CDialog&>(dlg).EndDialog(IDCANCEL);
    });
    EXPECT_EQ(shown, std::string(LoadStr(tPointExploder::kNothingToSplitText)));
}

TEST_F(ExplodeDialog, OkIsOneUndoStepWithTheRecomputeItStartsAndSelectsTheResult)
{
    SplittablePoints(2);
    const std::string before = Everything();
    // The recompute's report goes to a folder of the test's own, gone with it.
    suite_testing::TempDir reports;
    tReporterBase::SetReportsDirectory(reports.path().c_str());
    int recomputes = 0;
    tSurveySeams::Current().runRecompute = [&](desktopfw::tSysLog*) {
        // A recompute that writes: it runs inside the dialog's undo action.
        ++recomputes;
        tZorPointTbl row{};
        tAccessTable points(ttPoint);
        // ForEachRow loads each record into the shared row buffer, so the callback changes that
        // buffer and writes it back. Returning true goes on to the next record.
        points.ForEachRow(&row, [&] {
            row.Northing = 42.0;
            points.Update(&row);
            return true;
        });
        return 1;
    };
    Run([&](CWnd& dlg) { Button(dlg, IDOK).Click(); });
    EXPECT_EQ(recomputes, 1);
    // Two points of two files each become four. All four carry the northing 42 below, which shows
    // that the recompute ran after the split and saw the new points too.
    EXPECT_EQ(Db("SELECT COUNT(*) FROM Point"), "4\n");
    EXPECT_EQ(Db("SELECT COUNT(*) FROM Point WHERE Northing = 42.0"), "4\n");
    EXPECT_EQ(tSurveySubSystem::Client()->TheSelectionSet()->GetSize(), 4);
    // One Undo has to reverse both the split and the recompute's northings. With two separate
    // steps, the split points would still be there.
    Undo().Undo();
    EXPECT_EQ(Everything(), before);
}

TEST_F(ExplodeDialog, GlobalAndGridModeTakesTheSuffixOnlyWhenAskedAndMovesCalibrationPairs)
{
    tSelectionSet set;
    const long p = Point("CAL");
    NE(p, fileA);
    // The coordinate is the grid side and the observation the global side. The coordinate keeps
    // the old point, and the observation moves to a new one.
    Observation(p, fileB);
    const long q = Point("CAL2");
    NE(q, fileA);
    Observation(q, fileB);
    const long control = Point("CTRL");
    set.Append(ttPoint, p);
    tSurveySubSystem::Client()->TheSelectionSet(set, 0);
    ASSERT_TRUE(SaveCalibrationPointList({{static_cast<std::int32_t>(p), static_cast<std::int32_t>(control), 3}}));
    Run([&](CWnd& dlg) {
        Button(dlg, tPointExploder::kGlobalGrid).Click();
        // The edit holds the default suffix, but the box is not checked.
        Button(dlg, IDOK).Click();
    });
    // The fourth row is the new point. It is plain CAL because the suffix box was left unchecked.
    EXPECT_EQ(Db("SELECT Name FROM Point ORDER BY PointID"), "CAL\nCAL2\nCTRL\nCAL\n");
    tCalibrationPointEntries list;
    LoadCalibrationPointList(list);
    ASSERT_EQ(list.size(), 1u);
    // The new point has the highest ID, and the pair's GPS side must now name it, since the
    // observation moved there. The control side is unchanged.
    EXPECT_EQ(list[0].gpsPointId, std::atol(Db("SELECT MAX(PointID) FROM Point").c_str()));
    EXPECT_EQ(list[0].controlPointId, control);

    // No pair names the second point: the list is not written again, and the typed calibration
    // coordinates stored beside it stay.
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Point Coordinates", "1,5000.0,6000.0"));
    // Starting from an empty set leaves the first point out, so the second run splits only CAL2.
    set = tSelectionSet();
    set.Append(ttPoint, q);
    tSurveySubSystem::Client()->TheSelectionSet(set, 0);
    Run([&](CWnd& dlg) {
        Button(dlg, tPointExploder::kGlobalGrid).Click();
        Button(dlg, tPointExploder::kSuffixCheck).Click();
        Button(dlg, IDOK).Click();
    });
    // IDs above the control point are those created by the two runs: CAL from the first, and CAL2
    // with the default suffix from the second, where the box was checked and nothing typed.
    EXPECT_EQ(Db("SELECT Name FROM Point WHERE PointID > " + std::to_string(control) + " ORDER BY PointID"),
              "CAL\nCAL2" + std::string(LoadStr(tPointExploder::kDefaultSuffixText)) + "\n");
    tString typed;
    EXPECT_TRUE(tProjCfg::Get("Calibration", "Point Coordinates", typed));
    EXPECT_EQ(std::string(typed.GetString()), "1,5000.0,6000.0");
}

} // namespace explode_dialog_test
