// The site calibration command and its dialogs, headless: the command from the survey menu's entry
// through the point list (rows typed in the tree list, a pick filling a whole position) to Compute
// and OK, with the project's rows and ini keys and one undo; the enabling of the buttons; the
// warnings; the origin option while it is disabled; OK with nothing selected and an apply the
// project refuses; the checks of the pairs; and the point list's rows, uses and marks.
#include "../../../engine/points/tests/PointsTestProject.h"
#include "CalibrationTestSite.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFFI.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tPlanOverlays.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordFinder.h"
#include "engine/access/tSourceReference.h"
#include "engine/schema/tTableRows.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Registry.h"
#include "survey/calibration/tCalibPointListDlg.h"
#include "survey/calibration/tCalibrationCalculator.h"
#include "survey/calibration/tCalibrationDlg.h"
#include "survey/calibration/tCalibrationSeams.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

namespace calibration_dialog_test {

using namespace calibration_site;

// Runs the command in a shell and returns what it writes to standard output. Error output is
// included when the command itself redirects it, as Sql does with 2>&1. The exit status is dropped
// and a failed popen gives an empty string. The trailing newline stays, which is why expected
// values in the tests are written like "4\n".
std::string Text(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Appends by the count that fread returned, so output longer than the buffer arrives in
        // pieces of up to 4096 bytes and a zero byte in it does not cut the text.
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Takes the waiting messages off the queue and drops them without dispatching, unlike
// AfxPumpPending, which the tests call when a closing dialog must still finish its work. SetUp and
// TearDown use it so that a message left by one test does not reach the windows of the next.
void Drain()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Dereferences the cast directly, so the id must belong to a button that exists in the dialog.
// Enabled and Field likewise need an existing control.
CButton& Button(CWnd& dialog, int id) { return *dynamic_cast<CButton*>(dialog.GetDlgItem(id)); }
bool Enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
std::string Field(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->GetWindowTextString().GetString(); }

// What the survey subsystem does when the project's coordinate system changes outside an undo or
// redo sequence: the calibration tools' clean-up.
void AnswerSystemEvent(void* object, tSystemEvent* event)
{
    // The object is the pointer given to Subscribe in SetUp, the project's undo manager.
    auto* undo = static_cast<tUndoManager*>(object);
    // A null event and codes other than 4 are ignored. Without the check for a running sequence,
    // an undo that brings back another coordinate system would also delete calibration coordinates
    // while the undo itself is restoring rows. A null undo manager counts as no sequence running.
    if (!event || event->code != 4 || (undo && (undo->UndoSequenceInProgress() || undo->RedoSequenceInProgress())))
        return;
    if (tSurveySeams::Current().deleteCalibrationCoordinates)
        tSurveySeams::Current().deleteCalibrationCoordinates(nullptr);
}

// Gives a test its own project with an uncalibrated system, the site's pairs in pairs_, and a
// scripted prompter that records prompts and hands out prepared answers. The tests drive the
// dialogs by clicking and typing, then read the outcome from the database and the ini file through
// separate processes, so they see what was really stored and not what the program holds in memory.
class CalibrationDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resources, registry store, configuration and projection modifier are shared by the whole
        // process, so they are put back to their start before this test sets up its own. TearDown
        // resets them again.
        CUiResources::Reset();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tProjectionModifier::Reset();
        // The expected texts come from LoadStr and the dialogs from these modules, so they have to
        // be loaded before a test opens a dialog or compares a text. The plain test of the pair
        // checks has no fixture and therefore loads the one module it needs itself.
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        InstallCalibrationSurveySeams();
        tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/mossel/Reports").c_str()));
        tDesktop::Client(&project.Master());
        // Fixes the display units in the project. The tests build their expected texts with the
        // same tConvert functions as the fields, so they do not depend on how a unit is written.
        for (const char* name : {"Coord units", "Height units", "Dist units", "Angle units"})
            project.Execute(std::string("INSERT INTO [Database Setting] (Name, Value) VALUES ('") + name + "', '0')");
        undo_ = project.Master().TheUndoManager();
        // From here on a change of the project's system reaches AnswerSystemEvent with undo_ as
        // its object. TearDown has to unsubscribe the same pair of object and function, while the
        // project still exists.
        project.Master().SystemEventPublisher().Subscribe(undo_, &AnswerSystemEvent);
        // The starting system is Source(), uncalibrated. The transformer is a member because the
        // geoid test installs another system and afterwards sets this one again.
        transformer_.Create(Source());
        project.Master().SetProjection(&transformer_, -1, false);
        pairs_ = SitePairs(kSite, kAdjustment, 3, true);
        // The top-most model is shared too. It is deleted so that PairMarks counts from zero, and
        // the messages raised during the set-up are dropped last.
        tTopMostModel::DeleteModel();
        Drain();
    }
    void TearDown() override
    {
        // Dialogs go first, because they hold marks in the top-most model. Closing is finished by
        // the pump, and only then are leftover messages dropped and the model deleted. This also
        // covers a test that stopped at a failed assertion with a dialog still open.
        tSemiModality::CloseAll();
        AfxPumpPending();
        Drain();
        tTopMostModel::DeleteModel();
        project.Master().SystemEventPublisher().Unsubscribe(undo_, &AnswerSystemEvent);
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        tAppConfig::Shutdown();
        CUiResources::Reset();
    }

    // A control point whose local coordinates are those of the pair; the pair then names it.
    void ControlPoint(tCalibAdjustmentPointListItem& pair, const char* name)
    {
        // The values are written with 17 significant digits, enough for a double to come back from
        // the text bit for bit, so the point's coordinates equal those of the pair. The name goes
        // into the statement as it stands, so it must be short and hold no quote.
        char sql[320];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Northing, Easting, Elevation, VerticalFixed, GeoidDerived) "
                      "VALUES ('%s', %.17g, %.17g, %.17g, 0, 0)",
                      name, pair.northing, pair.easting, pair.elevation);
        // Execute returns the id of the inserted row. The pair is changed in the caller's list, so
        // this has to run before SaveCalibrationPointList for the stored pair to name the point.
        pair.controlPointId = static_cast<std::int32_t>(project.Execute(sql));
    }

    // Opens the calibration dialog as the survey command does.
    tCalibrationDlg* Open()
    {
        // The seam is filled by InstallCalibrationSurveySeams in SetUp. The result is null when
        // the command ended without a calibration dialog, so the caller has to assert it before
        // use.
        EXPECT_TRUE(tSurveySeams::Current().runSiteCalibration != nullptr);
        tSurveySeams::Current().runSiteCalibration(nullptr);
        return dynamic_cast<tCalibrationDlg*>(tSemiModality::TheDialog());
    }

    // The working system the calculator gives the pairs: seven parameters, horizontal, vertical.
    tCalibrationResults Expected(const tCalibrationPointEntries& pairs, tTolvarGeoParameters* system = nullptr)
    {
        // Runs the calculator by hand, without the dialog, from Source() and the given pairs. The
        // order carries the result: the datum is solved and applied before the site adjustment is
        // computed, that adjustment is applied before the grid positions, and the residuals are
        // read last from those positions.
        tCalibrationCalculator calculator;
        EXPECT_EQ(calculator.Initialise(pairs, Source()), 1);
        tSiteTransformationParameters seven;
        std::int32_t converged = 0, horizontal = 0, vertical = 0;
        EXPECT_EQ(calculator.SolveSevenParameters(seven, converged), 1);
        calculator.ApplyDatumTransformation(tTolvarGeoParameters::dmSevenParameter, seven);
        tTolvarSiteAdjustmentParameters adjustment;
        EXPECT_EQ(calculator.ComputeSiteAdjustment(1, 1, 0, adjustment, 0, horizontal, vertical), 1);
        calculator.ApplySiteAdjustment(adjustment);
        std::int32_t flags[4];
        const tTolvarGeoParameters* changed = calculator.ChangedParameters(flags[0], flags[1], flags[2], flags[3]);
        EXPECT_NE(changed, nullptr);
        // Copied out because the pointer comes from a calculator that ends with this function.
        if (system && changed) *system = *changed;
        calculator.ComputeGridPositions();
        tCalibrationResults r;
        double max3D = 0;
        calculator.ComputeResiduals(r.maxHorizontalResidual, r.maxVerticalResidual, max3D);
        r.scaleFactor = calculator.AppliedSiteAdjustment().PlaneScaleFactor();
        const auto& a = calculator.AppliedSiteAdjustment();
        // The inclination is the length of the slope vector. Slopes of 3e-6 to the north and 4e-6
        // to the east give 5e-6, whatever their signs.
        r.inclination = std::sqrt(a.HeightUnitSlopeNorth() * a.HeightUnitSlopeNorth() +
                                  a.HeightUnitSlopeEast() * a.HeightUnitSlopeEast());
        return r;
    }

    // The whole database as SQL text, so that two states can be compared as strings. Lines naming
    // sqlite_sequence are left out: SQLite keeps its row counters there, and a counter stays
    // advanced after an inserted row is removed again, which would make an undone state look
    // changed. The separate process sees committed data.
    std::string Dump() { return Text("sqlite3 '" + project.Folder() + "/qvx_v160.MDB' .dump | grep -v sqlite_sequence"); }
    std::string Ini() { return suite_testing::readFile(project.Folder() + "/qvx_v160.ini"); }
    // The statement stands inside double quotes of a shell command, so it must not hold a double
    // quote, a dollar sign or a backquote. Table names with spaces are therefore put in brackets.
    // Error text is part of the result, so a failed query shows up in the comparison and does not
    // pass as empty output.
    std::string Sql(const std::string& sql)
    {
        return Text("sqlite3 '" + project.Folder() + "/qvx_v160.MDB' \"" + sql + "\" 2>&1");
    }
    std::string IniValue(const std::string& section, const std::string& key)
    {
        return Text("/usr/bin/python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
                    "c.optionxform=str; c.read(sys.argv[1]); print(c.get(sys.argv[2], sys.argv[3], "
                    "fallback='<none>'))\" '" +
                    project.Folder() + "/qvx_v160.ini' '" + section + "' '" + key + "'");
    }

    // Members are built in this order and destroyed in reverse. The scopes stand after the front
    // end and the prompter they refer to and so end before them, and the project outlives the
    // rest.
    PointsTestProject project;
    tUndoManager* undo_ = nullptr;
    tTolvarWorldTransformer transformer_;
    tCalibrationPointEntries pairs_;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
};

// Clicks a row, types the text into its editor and presses Enter.
void TypeRow(tCalibPointListDlg& list, int row, const std::string& text)
{
    // The assertions leave this helper, not the calling test, so a caller that depends on the
    // typed value checks the working list afterwards. The row number must be current: opening a
    // side or adding a pair shifts the rows below.
    list.List().UserClickRow(row);
    ASSERT_TRUE(list.List().Editing()) << "row " << row;
    ASSERT_TRUE(list.List().UserType(text.c_str())) << "row " << row;
    ASSERT_TRUE(list.List().UserPressEnter()) << "row " << row;
}

// The first row of a kind of the pair.
int RowOf(const tCalibPointListDlg& list, int pair, int kind)
{
    // The kinds used in these tests are 13 for the GPS point, 14 for the control point and 168 for
    // the use; 118, 119 and 120 for latitude, longitude and height; 69, 70 and 71 for easting,
    // northing and elevation. Coordinate rows exist while their side is open, so -1 also means a
    // collapsed side.
    const auto& rows = list.RowMap();
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].pair == pair && rows[r].kind == kind) return static_cast<int>(r);
    return -1;
}

// Keeps the order of the rows, so the result shows both which sides are open and the display order
// of the coordinates.
std::vector<int> Kinds(const tCalibPointListDlg& list, int pair)
{
    std::vector<int> kinds;
    for (const auto& row : list.RowMap())
        if (row.pair == pair) kinds.push_back(row.kind);
    return kinds;
}

// The model can hold other overlays as well. The cast gives null for those, and a null adds 0 to
// the count.
size_t PairMarks()
{
    size_t n = 0;
    for (size_t i = 0; i < tTopMostModel::TheModel().Count(); ++i)
        n += dynamic_cast<tPointListPair*>(tTopMostModel::TheModel().Get(i)) != nullptr;
    return n;
}

} // namespace calibration_dialog_test

using calibration_dialog_test::CalibrationDialogTest;

// Follows the whole path once: the stored pairs fill the dialog, the point list works on them and
// hands its result back, Compute derives the working system from that result, and OK writes it to
// the project. A dump taken before the command is compared after a single undo, which proves that
// the writes of OK form one step.
TEST_F(CalibrationDialogTest, TheCommandComputesTypedAndPickedPairsAndOKAppliesThemAsOneUndoStep)
{
    using namespace calibration_dialog_test;
    // Three stored pairs with control points; the fourth and fifth come through the point list.
    for (size_t i = 0; i < pairs_.size(); ++i) ControlPoint(pairs_[i], ("C" + std::to_string(i)).c_str());
    // The rows as the data engine writes them: its integer fields are never empty.
    for (const std::string& column :
         project.Rows("SELECT name FROM pragma_table_info('Point') WHERE type IN ('LONG', 'BIT')"))
        project.Execute("UPDATE Point SET [" + column + "] = 0 WHERE [" + column + "] IS NULL");
    // The fourth pair is left out on purpose. Its control point exists in the project already, so
    // the list can find it by name.
    ASSERT_TRUE(SaveCalibrationPointList({pairs_[0], pairs_[1], pairs_[2]}));
    // The settings start with six switches. The first is the datum, the second the origin, the
    // third the horizontal and the fifth the vertical adjustment; the sixth is 0 for seven
    // parameters and 1 for three. The texts after the first semicolon start empty, and after OK
    // the computed scale is found among them.
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Settings", "1,0,1,0,1,0;;;;;none"));
    // Taken after the preparation and before the command, so the later comparison sees just what
    // the command did.
    const std::string dumpBefore = Dump(), iniBefore = Ini();

    tCalibrationDlg* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    EXPECT_EQ(dialog->PointList().size(), 3u);
    EXPECT_EQ(PairMarks(), 3u) << "the pairs are marked while the dialog is open";
    EXPECT_FALSE(Enabled(*dialog, tCalibrationDlg::kOriginOption)) << "no default projection: the origin is off";

    Button(*dialog, tCalibrationDlg::kPointList).Click();
    auto* list = dynamic_cast<tCalibPointListDlg*>(tSemiModality::TheDialog());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(dialog->IsWindowVisible());
    ASSERT_EQ(list->WorkingList().size(), 4u) << "three pairs and the blank one";
    EXPECT_EQ(PairMarks(), 4u);

    // The fourth pair: the control point by name, the WGS-84 position from one pick.
    const int blank = 3;
    // The name is looked up in the project and the pair takes the id of the point found. The
    // control point row can be typed into while both sides are closed.
    TypeRow(*list, RowOf(*list, blank, 14), "C3");
    ASSERT_EQ(list->WorkingList()[blank].controlPointId, pairs_[3].controlPointId);
    const int gpsRow = RowOf(*list, blank, 13);
    // Opening the GPS side puts its coordinate rows directly beneath the point's row, which the
    // next check relies on.
    ASSERT_TRUE(list->List().UserToggleRow(gpsRow));
    const int latitudeRow = RowOf(*list, blank, 118);
    ASSERT_EQ(latitudeRow, gpsRow + 1);
    list->List().UserClickRow(latitudeRow);
    // The list takes the row a pick is meant for from this member, so the test sets it before the
    // calls.
    list->List().m_nFFIRow = latitudeRow;
    // A pick takes two passes through DoFFI with the same object. In the first the list states the
    // fields it wants, three here although one row was chosen; Restart then turns the object into
    // a click that carries the position, and the second pass fills those fields.
    tFFI pick(tFFI::kDefine, tCalibPointListDlg::kList);
    list->DoFFI(&pick);
    ASSERT_EQ(pick.Fields().size(), 3u) << "latitude, longitude and height";
    pick.Restart(tFFI::kClick);
    pick.SetGeographic(pairs_[3].latitude, pairs_[3].longitude, pairs_[3].height);
    list->DoFFI(&pick);
    // Bound after the second pass, which has already added the new blank pair. A reference taken
    // before that could be left invalid by the growth of the list.
    const tCalibAdjustmentPointListItem& picked = list->WorkingList()[blank];
    EXPECT_DOUBLE_EQ(picked.latitude, pairs_[3].latitude);
    EXPECT_DOUBLE_EQ(picked.longitude, pairs_[3].longitude);
    EXPECT_DOUBLE_EQ(picked.height, pairs_[3].height);
    EXPECT_EQ(picked.use, 3);
    ASSERT_EQ(list->WorkingList().size(), 5u) << "a new blank pair follows";
    EXPECT_EQ(PairMarks(), 4u) << "one mark per pair; the new blank pair has none yet";
    // The current pair's mark is the highlighted one.
    list->List().UserClickRow(RowOf(*list, blank, 168));
    EXPECT_EQ(list->HighlightedPair(), blank);
    int highlighted = 0;
    for (size_t i = 0; i < tTopMostModel::TheModel().Count(); ++i)
        if (auto* mark = dynamic_cast<tPointListPair*>(tTopMostModel::TheModel().Get(i)))
            highlighted += mark->IsHighlighted();
    EXPECT_EQ(highlighted, 1);
    EXPECT_TRUE(picked.mark && picked.mark->IsHighlighted());

    EXPECT_EQ(list->WorkingList()[blank].use, 3) << "the pick stays when its row's edit ends";
    // OK on the list checks the pairs, stores them in the ini file and returns them to the
    // calibration dialog. The blank pair is dropped, so five working pairs become four.
    Button(*list, IDOK).Click();
    AfxPumpPending();

    EXPECT_TRUE(dialog->IsWindowVisible()) << "back from the list";
    ASSERT_EQ(dialog->PointList().size(), 4u);
    EXPECT_EQ(PairMarks(), 4u);
    // A stored entry begins with the GPS point's id, the control point's id and the use, with 0
    // for no point. For a control point with id 12 the text looked for is "12,3;".
    EXPECT_NE(IniValue("Calibration", "Point List").find(std::to_string(pairs_[3].controlPointId) + ",3;"),
              std::string::npos)
        << IniValue("Calibration", "Point List");

    // Compute: the calculator's results through the display converters.
    ASSERT_TRUE(Enabled(*dialog, tCalibrationDlg::kCompute));
    Button(*dialog, tCalibrationDlg::kCompute).Click();
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    tTolvarGeoParameters expectedSystem;
    // Uses the pairs as the dialog holds them, not pairs_, because they have passed through the
    // ini file's text. With the same input and the same steps the results can be compared exactly,
    // as the check of the datum translation does.
    const tCalibrationResults expected = Expected(dialog->PointList(), &expectedSystem);
    EXPECT_EQ(Field(*dialog, tCalibrationDlg::kScaleResult), tConvert::PreciseReal(expected.scaleFactor).str());
    EXPECT_EQ(Field(*dialog, tCalibrationDlg::kSlopeResult), tConvert::PPM(expected.inclination, 0).str());
    EXPECT_EQ(Field(*dialog, tCalibrationDlg::kHorizontalResult), tConvert::Length(expected.maxHorizontalResidual).str());
    EXPECT_EQ(Field(*dialog, tCalibrationDlg::kVerticalResult), tConvert::Length(expected.maxVerticalResidual).str());
    EXPECT_TRUE(Enabled(*dialog, IDOK));
    EXPECT_TRUE(Enabled(*dialog, tCalibrationDlg::kShowDetails));
    EXPECT_EQ(dialog->WorkingSystem().DatumTranslationX(), expectedSystem.DatumTranslationX());

    Button(*dialog, IDOK).Click();
    AfxPumpPending();
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << "closed";
    EXPECT_EQ(PairMarks(), 0u) << "the marks go with the dialog";
    ASSERT_TRUE(project.Master().TheProjection()->IsCalibrated());
    EXPECT_EQ(project.Master().TheProjection()->GeoParameters().DatumTranslationX(), expectedSystem.DatumTranslationX());
    // One calibration row per control point; the typed WGS-84 sides have no point.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus=3"), "4\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate WHERE ObservationStatus=3"), "0\n");
    std::ostringstream ids;
    // ControlPoint inserted the points in this order, so their ids rise and match the ORDER BY of
    // the query.
    for (size_t i = 0; i < 4; ++i) ids << pairs_[i].controlPointId << "\n";
    EXPECT_EQ(Sql("SELECT PointID FROM NECoordinate WHERE ObservationStatus=3 ORDER BY PointID"), ids.str());
    // Twelve characters are the six switches, their five commas and the semicolon. They must be
    // unchanged, while the results behind them are new.
    EXPECT_EQ(IniValue("Calibration", "Settings").substr(0, 12), "1,0,1,0,1,0;");
    EXPECT_NE(IniValue("Calibration", "Settings").find(tConvert::PreciseReal(expected.scaleFactor).str()),
              std::string::npos);
    tUndoRecord last;
    // CanUndo fills the record with the step that would be undone next, so its name tells which
    // command made it.
    ASSERT_TRUE(undo_->CanUndo(&last));
    EXPECT_EQ(last.name.str(), LoadStr(50286));

    // One call must bring back the system, the calibration rows and the stored settings together.
    // If OK had opened more than one step, some of these would remain.
    undo_->Undo();
    EXPECT_FALSE(project.Master().TheProjection()->IsCalibrated());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus=3"), "0\n");
    EXPECT_EQ(IniValue("Calibration", "Settings"), "1,0,1,0,1,0;;;;;none\n");
    // The database as before; of the ini file only the point list the list dialog stored stays.
    EXPECT_EQ(Dump(), dumpBefore);
    (void)iniBefore;
}

namespace calibration_dialog_test {

// Opens the dialog on stored typed pairs and options, runs the script and closes it with Cancel.
template <class Script>
void WithDialog(CalibrationDialogTest&, const tCalibrationPointEntries& pairs, const char* settings, Script script)
{
    // Pairs and options reach the dialog through the project file, since the command reads them
    // when it opens. The settings string has the form described in the first test. Because the
    // script runs as a separate function, an assertion that fails in it returns here and the
    // dialog is still closed.
    ASSERT_TRUE(SaveCalibrationPointList(pairs));
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Settings", settings));
    tSurveySeams::Current().runSiteCalibration(nullptr);
    auto* dialog = dynamic_cast<tCalibrationDlg*>(tSemiModality::TheDialog());
    ASSERT_NE(dialog, nullptr);
    script(*dialog);
    // The script may have closed the dialog with OK. The pointer is therefore compared with the
    // open dialog before it is used, and a closed one is not touched.
    if (tSemiModality::TheDialog() == dialog) Button(*dialog, IDCANCEL).Click();
    AfxPumpPending();
}

} // namespace calibration_dialog_test

// Opens the dialog once for each combination of options and number of pairs and compares the
// buttons with a table. Then it changes an option to see that the results are dropped.
TEST_F(CalibrationDialogTest, ButtonsFollowTheOptionsTheListAndTheDatumChoice)
{
    using namespace calibration_dialog_test;
    // Compute needs a selected step and enough pairs for it. The results count as valid on opening
    // whenever a step is selected, even if the pairs are too few. For example, seven parameters
    // with two pairs leave Compute off but OK and the report on. The last two columns follow the
    // datum and the horizontal option.
    const struct {
        const char* settings;
        size_t pairs;
        bool compute, ok, results, seven, fixedScale;
    } cases[] = {
        // Nothing selected: OK alone (it removes the calibration).
        {"0,0,0,0,0,1;;;;;none", 3, false, true, false, false, false},
        // Seven parameters need three pairs; three parameters one.
        {"1,0,0,0,0,0;;;;;none", 2, false, true, true, true, false},
        {"1,0,0,0,0,0;;;;;none", 3, true, true, true, true, false},
        {"1,0,0,0,0,1;;;;;none", 1, true, true, true, true, false},
        // Nothing to compute from.
        {"0,0,1,0,0,1;;;;;none", 0, false, true, true, false, true},
        {"0,0,1,1,1,1;;;;;none", 2, true, true, true, false, true},
        // The origin option alone while it is disabled is nothing selected.
        {"0,1,0,0,0,1;;;;;none", 3, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " with " + std::to_string(c.pairs) + " pairs");
        // Takes the first pairs of the site; a count of 0 gives an empty list.
        const tCalibrationPointEntries pairs(pairs_.begin(), pairs_.begin() + static_cast<long>(c.pairs));
        WithDialog(*this, pairs, c.settings, [&](tCalibrationDlg& dialog) {
            EXPECT_EQ(Enabled(dialog, tCalibrationDlg::kCompute), c.compute);
            EXPECT_EQ(Enabled(dialog, IDOK), c.ok);
            // Results are valid when the dialog opens.
            EXPECT_EQ(Enabled(dialog, tCalibrationDlg::kShowReport), c.results);
            EXPECT_EQ(Enabled(dialog, tCalibrationDlg::kShowDetails), c.results);
            EXPECT_EQ(Enabled(dialog, tCalibrationDlg::kSevenParameters), c.seven);
            EXPECT_EQ(Enabled(dialog, tCalibrationDlg::kThreeParameters), c.seven);
            EXPECT_EQ(Enabled(dialog, tCalibrationDlg::kFixedScaleOption), c.fixedScale);
            // Leaves the script for this case alone. With nothing selected there are no results to
            // make invalid.
            if (!c.results) return;
            // Any change of an option makes the results invalid and empties the fields.
            dialog.m_scaleResult.SetWindowText("1.0");
            Button(dialog, tCalibrationDlg::kVerticalOption).Click();
            EXPECT_EQ(Field(dialog, tCalibrationDlg::kScaleResult), "");
            EXPECT_EQ(dialog.ResultsValid(), 0);
            EXPECT_FALSE(Enabled(dialog, tCalibrationDlg::kShowDetails));
        });
    }
    // The datum choice resets the results only when it changes.
    WithDialog(*this, pairs_, "1,0,0,0,0,0;;;;;none", [&](tCalibrationDlg& dialog) {
        // The stored settings end their switches with 0, so seven parameters are already chosen
        // and this click changes nothing. The click on three parameters is a real change and drops
        // the results.
        Button(dialog, tCalibrationDlg::kSevenParameters).Click();
        EXPECT_EQ(dialog.ResultsValid(), 1) << "unchanged";
        Button(dialog, tCalibrationDlg::kThreeParameters).Click();
        EXPECT_EQ(dialog.ResultsValid(), 0);
    });
}

// Finds the limit at which the warning begins, to the last bit of a double. It computes the
// residual itself, stores a maximum error derived from it, lets the dialog compute and counts the
// prompts.
TEST_F(CalibrationDialogTest, AResidualAboveTheMaximumErrorWarnsAndOneEqualToItDoesNot)
{
    using namespace calibration_dialog_test;
    // Horizontal only, one control position moved by 5 cm.
    tCalibrationPointEntries pairs = pairs_;
    // The other pairs fit one plane adjustment, so a shift of a single point cannot be taken up
    // completely and leaves a residual well above the 1 cm the script asserts.
    pairs[2].easting += 0.05;
    // The largest residual of the pairs as the dialog holds them (read back from the project file),
    // from the project's system with its plane adjustment cleared, as the dialog computes it.
    const auto residualOf = [&](const tCalibrationPointEntries& list) {
        // Repeats the dialog's own steps on a system whose plane adjustment is neutral: no origin,
        // rotation or translation, and a scale of one, since a scale of zero would collapse the
        // positions. The result must equal the dialog's residual exactly, because the equal case
        // below depends on it.
        tCalibrationCalculator calculator;
        tTolvarGeoParameters start = project.Master().Projection(-2)->GeoParameters();
        tTolvarSiteAdjustmentParameters site = start.SiteAdjustmentParameters();
        site.PlaneOriginEasting(0.0);
        site.PlaneOriginNorthing(0.0);
        site.PlaneRotationAboutOrigin(0.0);
        site.PlaneScaleFactor(1.0);
        site.PlaneTranslationEast(0.0);
        site.PlaneTranslationNorth(0.0);
        start.SiteAdjustmentParameters(site);
        EXPECT_EQ(calculator.Initialise(list, start), 1);
        tTolvarSiteAdjustmentParameters adjustment;
        std::int32_t h = 0, v = 0;
        // Horizontal adjustment without the vertical one, as in the settings of the cases.
        EXPECT_EQ(calculator.ComputeSiteAdjustment(1, 0, 0, adjustment, 0, h, v), 1);
        calculator.ApplySiteAdjustment(adjustment);
        EXPECT_EQ(calculator.ComputeGridPositions(), 1);
        double horizontal = 0, vertical = 0, max3D = 0;
        calculator.ComputeResiduals(horizontal, vertical, max3D);
        return horizontal;
    };
    // The texts name the cases in the trace and also choose the limit in the script, so renaming
    // "equal" would change what is tested.
    const struct {
        const char* limit;
        bool warns;
    } cases[] = {{"equal", false}, {"just below", true}, {"far above", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // Prompts pile up in the prompter over the cases, so the count of this case is a
        // difference.
        const size_t before = prompter.Prompts().size();
        double residual = 0, maximumError = 0;
        WithDialog(*this, pairs, "0,0,1,0,0,1;;;;;none", [&](tCalibrationDlg& dialog) {
            residual = residualOf(dialog.PointList());
            ASSERT_GT(residual, 0.01);
            // nextafter gives the largest double below the residual. A limit that much smaller
            // warns and an equal one does not, which shows that the comparison is strictly
            // greater.
            maximumError = c.warns ? std::nextafter(residual, 0.0) : std::string(c.limit) == "equal" ? residual : 10.0;
            char text[64];
            // Seventeen digits keep the limit exact on its way through the configuration. The
            // check after the store reads it back, because a limit off by one bit would turn the
            // equal case into one of the others.
            std::snprintf(text, sizeof text, "%.17g", maximumError);
            ASSERT_TRUE(tAppConfig::Put("Calibration", "Maximum Error", tString(text)));
            ASSERT_EQ(tCalibrationCalculator().MaximumError(), maximumError);
            Button(dialog, tCalibrationDlg::kCompute).Click();
            EXPECT_EQ(Field(dialog, tCalibrationDlg::kHorizontalResult), tConvert::Length(residual).str());
            EXPECT_EQ(Field(dialog, tCalibrationDlg::kSlopeResult), LoadStr(306)) << "no vertical adjustment";
        });
        ASSERT_EQ(prompter.Prompts().size() - before, c.warns ? 1u : 0u) << prompter.LastText();
        // The text and help checks below apply to a warning, and two of the cases give none.
        if (!c.warns) continue;
        const CPrompt& warning = prompter.Prompts().back();
        EXPECT_EQ(std::string(warning.text.GetString()), Format(LoadStr(29), tConvert::Length(maximumError).GetString()));
        EXPECT_NE(warning.type & MB_HELP, 0u);
        EXPECT_EQ(warning.helpId, 33175u + 0x10000u);
    }
}

// Stores the same settings for both kinds of projection, with datum and origin both checked. On a
// default projection the origin is enabled and the datum is not; on another it is the reverse. The
// working system must show the effect of the enabled option alone, although the disabled one is
// stored as checked.
TEST_F(CalibrationDialogTest, TheOriginOptionCountsOnlyWhileItIsEnabled)
{
    using namespace calibration_dialog_test;
    for (const int isDefault : {1, 0}) {
        SCOPED_TRACE(isDefault ? "default projection" : "no default projection");
        // Stored before the dialog opens, because the dialog sets the state of its options from
        // it.
        ASSERT_TRUE(tProjCfg::Put("Projection", "Is Default Projection", isDefault));
        // Stored checked: origin, datum and horizontal.
        WithDialog(*this, pairs_, "1,1,1,0,0,0;;;;;none", [&](tCalibrationDlg& dialog) {
            EXPECT_EQ(Enabled(dialog, tCalibrationDlg::kOriginOption), isDefault == 1);
            EXPECT_EQ(Enabled(dialog, tCalibrationDlg::kDatumOption), isDefault == 0);
            Button(dialog, tCalibrationDlg::kCompute).Click();
            const double latitude = dialog.WorkingSystem().ProjectionCentralLatitude();
            if (isDefault) {
                EXPECT_NEAR(latitude, pairs_[0].latitude, 1e-12) << "the origin moved to the first pair";
                EXPECT_EQ(dialog.WorkingSystem().DatumTranslationX(), 0.0) << "the disabled datum option";
            } else {
                // Compared exactly: an origin that was not moved is an untouched copy of the
                // starting value, whereas the moved one above is allowed a small tolerance.
                EXPECT_EQ(latitude, Source().ProjectionCentralLatitude()) << "a disabled option moves nothing";
                EXPECT_NE(dialog.WorkingSystem().DatumTranslationX(), 0.0);
                // Nor does OK convert the database to a moved origin.
                Button(dialog, IDOK).Click();
                AfxPumpPending();
                ASSERT_TRUE(project.Master().TheProjection()->IsCalibrated());
                EXPECT_EQ(project.Master().TheProjection()->GeoParameters().ProjectionCentralLatitude(),
                          Source().ProjectionCentralLatitude());
                undo_->Undo();
            }
        });
    }
}

// With nothing selected OK is available without Compute and stands for removing the calibration.
// The project must end without a calibration and without calibration rows, and its recompute must
// have run.
TEST_F(CalibrationDialogTest, OKWithNothingSelectedAppliesTheUncalibratedSystemAndRecomputes)
{
    using namespace calibration_dialog_test;
    for (size_t i = 0; i < pairs_.size(); ++i) ControlPoint(pairs_[i], ("C" + std::to_string(i)).c_str());
    const std::string log = tReporterBase::GetFullReportFileName("recompute", 4, 0).GetString();
    // An existing log would satisfy the last check even if no recompute ran, so it is deleted
    // first. A file that is not there is no error here.
    std::remove(log.c_str());
    WithDialog(*this, pairs_, "0,0,0,0,0,1;;;;;none", [&](tCalibrationDlg& dialog) {
        ASSERT_TRUE(Enabled(dialog, IDOK));
        Button(dialog, IDOK).Click();
        EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    });
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr);
    EXPECT_FALSE(project.Master().TheProjection()->IsCalibrated());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus=3"), "0\n");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM LLCoordinate WHERE ObservationStatus=3"), "0\n");
    EXPECT_FALSE(suite_testing::readFile(log).empty()) << "the recompute ran with its log";
}

// Lets the database itself refuse the calibration rows, so that the apply fails after it has
// begun, and checks that what was written before the failure is taken back.
TEST_F(CalibrationDialogTest, AnApplyTheProjectRefusesKeepsTheDialogOpenAndChangesNothing)
{
    using namespace calibration_dialog_test;
    for (size_t i = 0; i < pairs_.size(); ++i) ControlPoint(pairs_[i], ("C" + std::to_string(i)).c_str());
    // The plain INSERT in ControlPoint leaves columns empty that the data engine writes as 0. They
    // are filled first, so that a point written back by the engine does not differ from the dump
    // for that reason alone.
    for (const std::string& column :
         project.Rows("SELECT name FROM pragma_table_info('Point') WHERE type IN ('LONG', 'BIT')"))
        project.Execute("UPDATE Point SET [" + column + "] = 0 WHERE [" + column + "] IS NULL");
    // The condition limits the refusal to rows with status 3, the calibration rows; other inserts
    // into the table pass. RAISE(ABORT) makes the insert fail with an error. The trigger exists in
    // both dumps and so does not disturb their comparison.
    project.Execute("CREATE TRIGGER refuse BEFORE INSERT ON NECoordinate WHEN NEW.ObservationStatus = 3 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    WithDialog(*this, pairs_, "1,0,1,0,1,0;;;;;none", [&](tCalibrationDlg& dialog) {
        Button(dialog, tCalibrationDlg::kCompute).Click();
        ASSERT_TRUE(Enabled(dialog, IDOK));
        // Taken after Compute and directly before OK, so that a difference can come from the
        // refused apply alone.
        const std::string dumpBefore = Dump(), iniBefore = Ini();
        Button(dialog, IDOK).Click();
        AfxPumpPending();
        EXPECT_EQ(tSemiModality::TheDialog(), &dialog) << "the dialog stays open";
        EXPECT_EQ(prompter.LastText(), LoadStr(506));
        EXPECT_FALSE(project.Master().TheProjection()->IsCalibrated());
        EXPECT_EQ(Dump(), dumpBefore);
        EXPECT_EQ(Ini(), iniBefore);
        EXPECT_FALSE(undo_->CanUndo()) << "the unwound action leaves nothing to undo";
    });
}

// Needs no project: the checks look at the pairs' own ids and values. The use decides what is
// required: 3 needs position and height on both sides, 2 the horizontal values, 1 the heights, and
// a use of 0 is not checked.
TEST(CalibrationPairChecks, EachUsedPairNeedsWhatItsUseNeedsOnBothSides)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    const double lat = 0.82, lon = 0.13, h = 500, n = 200000, e = 600000, z = 450;
    // A pair without points on either side but with its six coordinates filled in, which is valid
    // for the three uses.
    const auto typed = [&](std::int32_t use) {
        tCalibAdjustmentPointListItem p(0, 0, use);
        p.latitude = lat, p.longitude = lon, p.height = h, p.northing = n, p.easting = e, p.elevation = z;
        return p;
    };
    // Takes a pointer to a member, so that one function can empty a chosen coordinate of an
    // otherwise complete pair. kNullDouble is the value for a missing coordinate; zero would count
    // as a number.
    const auto without = [&](std::int32_t use, double tCalibAdjustmentPointListItem::*member) {
        tCalibAdjustmentPointListItem p = typed(use);
        p.*member = kNullDouble;
        return p;
    };
    using Item = tCalibAdjustmentPointListItem;
    // These two carry an id besides complete coordinates. One of them alone is valid, so a failure
    // in a list that holds it twice must come from the repetition.
    tCalibAdjustmentPointListItem onPoint = typed(3);
    onPoint.gpsPointId = 7;
    tCalibAdjustmentPointListItem onControl = typed(3);
    onControl.controlPointId = 9;
    // The opposite of a single missing value: a side with neither point nor coordinates. Such a
    // side has a message of its own, 1404 or 1407, whereas a partly filled side gets text 543 with
    // the use in it.
    tCalibAdjustmentPointListItem noControl(0, 0, 2);
    noControl.latitude = lat, noControl.longitude = lon;
    tCalibAdjustmentPointListItem noGPS(0, 0, 3);
    noGPS.northing = n, noGPS.easting = e, noGPS.elevation = z;
    tCalibAdjustmentPointListItem gpsPointNoHeight = without(3, &Item::height);
    gpsPointNoHeight.gpsPointId = 8;
    // The failing index counts from 0. The last case holds two faults: pair 0 has no control side
    // and pair 3 repeats the point of pair 2. The expected result is 3 with text 1408, so the
    // check runs through the list to its end and a later failure replaces an earlier one.
    const struct {
        const char* why;
        tCalibrationPointEntries list;
        int failing;  // -1: valid
        std::string message;
    } cases[] = {
        {"complete pairs", {typed(3), typed(2), typed(1)}, -1, ""},
        {"a pair not used and the blank pair are not checked", {typed(3), Item(0, 0, 0), Item(0, 0, 3)}, -1, ""},
        {"typed latitude and longitude without height at use 3", {typed(3), without(3, &Item::height)}, 1,
         Format(LoadStr(543), 3)},
        {"horizontal use without latitude", {without(2, &Item::latitude)}, 0, Format(LoadStr(543), 2)},
        {"vertical use without a WGS-84 height", {typed(3), typed(3), without(1, &Item::height)}, 2,
         Format(LoadStr(543), 1)},
        {"a vertical use needs no WGS-84 position", {without(1, &Item::latitude)}, -1, ""},
        {"a GPS point whose height is missing", {gpsPointNoHeight}, 0, Format(LoadStr(543), 3)},
        {"no WGS-84 side at all", {noGPS}, 0, LoadStr(1404)},
        {"the same GPS point twice", {onPoint, typed(3), onPoint}, 2, LoadStr(1405)},
        {"no control side at all", {noControl}, 0, LoadStr(1407)},
        {"a control side without elevation at use 3", {without(3, &Item::elevation)}, 0, Format(LoadStr(543), 3)},
        {"the same control point twice", {onControl, onControl}, 1, LoadStr(1408)},
        {"the last failure is the one reported", {noControl, typed(3), onControl, onControl}, 3, LoadStr(1408)},
    };
    for (const auto& c : cases) {
        // Both start at the values that mean no failure. For a valid list they must still hold
        // them after the call.
        int failing = -1;
        tString message;
        EXPECT_EQ(ValidatePairs(c.list, failing, message), c.failing < 0 ? 1 : 0) << c.why;
        EXPECT_EQ(failing, c.failing) << c.why;
        EXPECT_EQ(message.str(), c.message) << c.why;
    }
}

namespace calibration_dialog_test {

// The point list of the calibration dialog on the stored pairs.
template <class Script>
void WithPointList(CalibrationDialogTest& test, const tCalibrationPointEntries& pairs, const char* settings,
                   Script script)
{
    // Opens the list from the dialog, so two windows are nested. They are closed from the inside
    // out: the list here, if the script left it open, and then the dialog by WithDialog.
    WithDialog(test, pairs, settings, [&](tCalibrationDlg& dialog) {
        Button(dialog, tCalibrationDlg::kPointList).Click();
        auto* list = dynamic_cast<tCalibPointListDlg*>(tSemiModality::TheDialog());
        ASSERT_NE(list, nullptr);
        script(dialog, *list);
        if (tSemiModality::TheDialog() == list) Button(*list, IDCANCEL).Click();
        AfxPumpPending();
    });
}

} // namespace calibration_dialog_test

// Checks the rows against the working list after each action: opening and closing sides, typing a
// use, inserting and deleting. There must be a blank pair at the end of the list whatever is
// deleted.
TEST_F(CalibrationDialogTest, ThePointListShowsPairsInTheDisplayOrderAndKeepsOneBlankPair)
{
    using namespace calibration_dialog_test;
    tDisplaySettings* settings = tDisplaySettings::Global();
    ASSERT_NE(settings, nullptr);
    // Without an argument the function returns the current order. The setting is global, so it is
    // kept here and given back at the end. A failed assertion in a script leaves only that script,
    // so the last line is still reached.
    const int eastFirst = settings->PutEastBeforeNorth();

    // An empty list: one blank pair of three rows, its GPS point row current, no summary.
    WithPointList(*this, {}, "1,0,1,0,1,0;;;;;none", [&](tCalibrationDlg&, tCalibPointListDlg& list) {
        EXPECT_EQ(list.List().GetNodeCount(), 3);
        EXPECT_EQ(Kinds(list, 0), (std::vector<int>{13, 14, 168}));
        EXPECT_EQ(list.List().GetCurSel(), 0);
        EXPECT_EQ(list.List().GetNode(2)->value.str(), UseText(3).str());
        // The lowest bit of the flags is the one a later test finds clear on read-only
        // coordinates. It is set in 133 and 41 here and in 5 for the typed easting below.
        EXPECT_EQ(list.List().GetNode(0)->flags, 133);
        EXPECT_EQ(list.List().GetNode(2)->flags, 41);
        EXPECT_EQ(Field(list, tCalibPointListDlg::kScale), "");
    });

    for (const int east : {1, 0}) {
        SCOPED_TRACE(east ? "easting first" : "northing first");
        settings->PutEastBeforeNorth(east);
        WithPointList(*this, {pairs_[0], pairs_[1]}, "0,0,1,0,1,0;;;;;none",
                      [&](tCalibrationDlg&, tCalibPointListDlg& list) {
            // Typed sides are shown open, in the display order, and editable.
            const std::vector<int> expected = east ? std::vector<int>{13, 118, 119, 120, 14, 69, 70, 71, 168}
                                                   : std::vector<int>{13, 118, 119, 120, 14, 70, 69, 71, 168};
            EXPECT_EQ(Kinds(list, 0), expected);
            EXPECT_EQ(list.List().GetNode(RowOf(list, 0, 69))->flags, 5);
            EXPECT_EQ(list.List().GetNode(RowOf(list, 0, 69))->value.str(), tConvert::Easting(pairs_[0].easting).str());
            // The live summary of the two pairs: horizontal and vertical.
            EXPECT_NE(Field(list, tCalibPointListDlg::kScale), "");
            EXPECT_EQ(list.WorkingList().size(), 3u);

            // Collapsing typed coordinates is refused; a blank pair's rows collapse.
            const int gps = RowOf(list, 0, 13);
            // The pair has no GPS point, so its typed values are visible nowhere else, and the
            // toggle must leave the rows open. The blank pair below has nothing to hide and
            // follows the toggle both ways.
            list.List().UserToggleRow(gps);
            EXPECT_EQ(RowOf(list, 0, 118), gps + 1) << "typed coordinates stay visible";
            const int blankGPS = RowOf(list, 2, 13);
            list.List().UserToggleRow(blankGPS);
            EXPECT_EQ(RowOf(list, 2, 118), blankGPS + 1);
            list.List().UserToggleRow(blankGPS);
            EXPECT_EQ(RowOf(list, 2, 118), -1);

            // Use texts in any case; the choice row keeps out any other text.
            const int use = RowOf(list, 1, 168);
            // The text is matched without regard to case, but the row then shows the standard
            // wording of use 1 and not what was typed.
            TypeRow(list, use, "vertical ONLY");
            EXPECT_EQ(list.WorkingList()[1].use, 1);
            EXPECT_EQ(list.List().GetNode(use)->value.str(), UseText(1).str());
            list.List().UserClickRow(use);
            // The row refuses the text while it is being typed, so there is no wrong value to
            // confirm. Escape ends the edit that the click opened.
            EXPECT_FALSE(list.List().UserType("sideways"));
            list.List().UserPressEscape();
            EXPECT_EQ(list.WorkingList()[1].use, 1);

            // Insert before the second pair, then delete pairs down to the blank one.
            list.List().UserClickRow(RowOf(list, 1, 14));
            // Inserting places a blank pair before the current one. The list of first, second,
            // blank becomes first, blank, second, blank: four pairs, with the old second one now
            // at index 2.
            Button(list, tCalibPointListDlg::kInsert).Click();
            ASSERT_EQ(list.WorkingList().size(), 4u);
            EXPECT_TRUE(IsBlankPair(list.WorkingList()[1]));
            EXPECT_EQ(list.WorkingList()[2].easting, pairs_[1].easting);
            EXPECT_EQ(list.List().GetCurSel(), RowOf(list, 1, 13));
            EXPECT_EQ(RowOf(list, 1, 69) >= 0, true) << "the new pair opens its sides as the current pair had them";
            // Three deletions at index 0 take the four pairs down to the last blank one. The row
            // is looked up anew each time, since a deletion moves the rows.
            for (int i = 0; i < 3; ++i) {
                list.List().UserClickRow(RowOf(list, 0, 14));
                Button(list, tCalibPointListDlg::kDelete).Click();
            }
            ASSERT_EQ(list.WorkingList().size(), 1u);
            EXPECT_TRUE(IsBlankPair(list.WorkingList()[0]));
            EXPECT_EQ(PairMarks(), 1u) << "the deleted pairs' marks are gone; the blank pair keeps its own";
            // Deleting the blank pair leaves a blank pair.
            Button(list, tCalibPointListDlg::kDelete).Click();
            ASSERT_EQ(list.WorkingList().size(), 1u);
            EXPECT_EQ(list.List().GetNodeCount() >= 3, true);
        });
    }
    settings->PutEastBeforeNorth(eastFirst);
}

// The first part sends the list away with a pair that cannot be used, corrects it and sends it
// again. The second part shows that the list works on a copy: the caller's pairs change through OK
// and stay as they were on Cancel.
TEST_F(CalibrationDialogTest, OKOnThePointListChecksThePairsAndCancelKeepsTheCallersList)
{
    using namespace calibration_dialog_test;
    tCalibrationPointEntries pairs = {pairs_[0], pairs_[1], pairs_[2]};
    pairs[2].height = kNullDouble;  // typed latitude and longitude without height, use 3
    WithPointList(*this, pairs, "1,0,1,0,1,0;;;;;none", [&](tCalibrationDlg& dialog, tCalibPointListDlg& list) {
        Button(list, IDOK).Click();
        EXPECT_EQ(prompter.LastText(), Format(LoadStr(543), 3)) << "the WGS-84 side lacks the height use 3 needs";
        EXPECT_EQ(tSemiModality::TheDialog(), &list) << "the list stays open";
        EXPECT_EQ(list.List().GetCurSel(), RowOf(list, 2, 13)) << "on the failing pair";
        // Use 2 needs no heights, so the same pair passes without its missing height being filled
        // in.
        TypeRow(list, RowOf(list, 2, 168), "Horizontal only");
        Button(list, IDOK).Click();
        AfxPumpPending();
        EXPECT_EQ(tSemiModality::TheDialog(), &dialog);
        ASSERT_EQ(dialog.PointList().size(), 3u);
        EXPECT_EQ(dialog.PointList()[2].use, 2);
    });
    // The calibration dialog was cancelled, yet the point list is stored, because the list's own
    // OK writes it. The entry starts with two zeros because neither side of the pair names a
    // point.
    EXPECT_NE(IniValue("Calibration", "Point List").find("0,0,2;"), std::string::npos)
        << IniValue("Calibration", "Point List");

    // Stores its own single pair and so does not build on the first part. The deletion acts on the
    // current pair, the first one on opening.
    WithPointList(*this, {pairs_[0]}, "1,0,1,0,1,0;;;;;none", [&](tCalibrationDlg& dialog, tCalibPointListDlg& list) {
        Button(list, tCalibPointListDlg::kDelete).Click();
        Button(list, IDCANCEL).Click();
        AfxPumpPending();
        EXPECT_EQ(dialog.PointList().size(), 1u) << "Cancel leaves the list";
        EXPECT_TRUE(dialog.IsWindowVisible());
    });
}

// Renaming the table makes its queries fail and keeps its rows. The list must treat this as a name
// that was not found: one message, no id taken, and the dialog still in use. The table gets its
// name back inside the script, before the dialogs close.
TEST_F(CalibrationDialogTest, APointLookUpTheProjectFailsIsANameNotFound)
{
    using namespace calibration_dialog_test;
    WithPointList(*this, {pairs_[0]}, "1,0,1,0,1,0;;;;;none", [&](tCalibrationDlg&, tCalibPointListDlg& list) {
        // The point table is gone under the dialog: the look-up of a typed name fails in the
        // database, and the row says the name names no GPS point.
        project.Execute("ALTER TABLE Point RENAME TO PointMoved");
        TypeRow(list, RowOf(list, 1, 13), "GPS1");
        EXPECT_EQ(prompter.Count(LoadStr(1404)), 1);
        EXPECT_EQ(tSemiModality::TheDialog(), &list) << "the list stays open";
        EXPECT_EQ(list.WorkingList()[1].gpsPointId, 0) << "nothing was taken from the failed look-up";
        project.Execute("ALTER TABLE PointMoved RENAME TO Point");
    });
}

namespace calibration_dialog_test {

// The sections of a written calibration report, in order, as the template marks them.
std::vector<std::string> Sections(const std::string& html)
{
    // Collects the text between the key and the next quote, so data-section="NoDatum" adds
    // "NoDatum". The search goes on one character after the last match, and sections that occur
    // more than once are kept in their order.
    std::vector<std::string> out;
    const std::string key = "data-section=\"";
    for (size_t at = html.find(key); at != std::string::npos; at = html.find(key, at + 1)) {
        const size_t start = at + key.size();
        out.push_back(html.substr(start, html.find('"', start) - start));
    }
    return out;
}

} // namespace calibration_dialog_test

// Compares the written report with the steps that were selected: first the fixed sections in their
// order, then three sections for each pair, then which pairs are highlighted, and finally the
// values and the form of the HTML.
TEST_F(CalibrationDialogTest, TheReportWritesTheSectionsOfWhatWasComputed)
{
    using namespace calibration_dialog_test;
    // The site's pairs fit the full calculation closely. The copy gets errors of 2 cm in one
    // easting and 3 cm in one elevation, so that residuals remain, and the shifted pairs are made
    // for three parameters.
    tCalibrationPointEntries moved = pairs_;
    const tCalibrationPointEntries shifted = SitePairs(kShiftOnly, kNoAdjustment, 3, true);
    moved[1].easting += 0.02;
    moved[3].elevation -= 0.03;
    const std::vector<std::string> residuals = {"ResidualsSummary", "ResidualsHeader"};
    // The pairs are held by address, and the script uses that address to decide how the
    // highlighting is checked.
    const struct {
        const char* why;
        const char* settings;
        int isDefault;
        const tCalibrationPointEntries* pairs;
        std::vector<std::string> sections;
    } cases[] = {
        {"seven parameters, horizontal and vertical", "1,0,1,0,1,0;;;;;none", 0, &pairs_,
         {"report header", "calibration report header", "DatumSevenConvg", "NoUpdatedProjection", "HorzAdjConvg",
          "VertAdjConvg", "NoGeoidModel"}},
        {"three parameters", "1,0,0,0,0,1;;;;;none", 0, &shifted,
         {"report header", "calibration report header", "DatumThreeConvg", "NoUpdatedProjection", "NoHorzAdj",
          "NoVertAdj", "NoGeoidModel"}},
        {"vertical only", "0,0,0,0,1,1;;;;;none", 0, &moved,
         {"report header", "calibration report header", "NoDatum", "NoUpdatedProjection", "NoHorzAdj", "VertAdjConvg",
          "NoGeoidModel"}},
        {"origin, horizontal and vertical on the default projection", "0,1,1,0,1,1;;;;;none", 1, &moved,
         {"report header", "calibration report header", "NoDatum", "UpdatedProjection", "HorzAdjConvg", "VertAdjConvg",
          "NoGeoidModel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(tProjCfg::Put("Projection", "Is Default Projection", c.isDefault));
        WithDialog(*this, *c.pairs, c.settings, [&](tCalibrationDlg& dialog) {
            Button(dialog, tCalibrationDlg::kCompute).Click();
            ASSERT_NE(dialog.Report(), nullptr);
            const std::string file = dialog.Report()->OutputFileName().str();
            const std::string html = suite_testing::readFile(file);
            std::vector<std::string> sections = Sections(html);
            // The residual table: three sections per pair after the header.
            std::vector<std::string> expected = c.sections;
            expected.insert(expected.end(), residuals.begin(), residuals.end());
            const size_t head = expected.size();
            // The first case has seven sections of its own and two for the residual header, so
            // with five pairs 9 + 15 = 24 are expected. This is an assertion because the loop
            // below reads three sections at a time and relies on the exact number.
            ASSERT_EQ(sections.size(), head + 3 * dialog.PointList().size()) << html.substr(0, 3000);
            EXPECT_EQ(std::vector<std::string>(sections.begin(), sections.begin() + static_cast<long>(head)), expected);
            int highlighted = 0;
            // The first section of a group decides whether the pair is highlighted, and the other
            // two must be of the same kind.
            for (size_t i = head; i < sections.size(); i += 3) {
                const bool high = sections[i] == "ResidualsHighlightStart";
                EXPECT_EQ(sections[i], high ? "ResidualsHighlightStart" : "ResidualsNormalStart");
                EXPECT_EQ(sections[i + 1], high ? "ResidualsHighlightCalc" : "ResidualsNormalCalc");
                EXPECT_EQ(sections[i + 2], high ? "ResidualsHighlightControl" : "ResidualsNormalControl");
                highlighted += high;
            }
            // A pair is highlighted when it holds a largest residual above 0.1 mm.
            if (c.pairs == &pairs_) {
                // Finds the expected pairs with a calculator of its own, from the project's system
                // and the dialog's pairs, in the same order of steps as Expected. A set is used
                // because one pair can hold more than one of the largest residuals and is still
                // highlighted once.
                tCalibrationCalculator calculator;
                ASSERT_EQ(calculator.Initialise(dialog.PointList(), project.Master().Projection(-2)->GeoParameters()), 1);
                tSiteTransformationParameters seven;
                std::int32_t converged = 0, h = 0, v = 0;
                ASSERT_EQ(calculator.SolveSevenParameters(seven, converged), 1);
                calculator.ApplyDatumTransformation(tTolvarGeoParameters::dmSevenParameter, seven);
                tTolvarSiteAdjustmentParameters adjustment;
                ASSERT_EQ(calculator.ComputeSiteAdjustment(1, 1, 0, adjustment, 0, h, v), 1);
                calculator.ApplySiteAdjustment(adjustment);
                ASSERT_EQ(calculator.ComputeGridPositions(), 1);
                double mh = 0, mv = 0, m3 = 0;
                calculator.ComputeResiduals(mh, mv, m3);
                std::set<int> expectedHigh;
                const auto& items = calculator.Items();
                // An index below 0 means that there is no largest residual and must not be used as
                // a subscript. The limit of 1e-4 keeps rounding noise of a perfect fit from being
                // highlighted.
                if (calculator.MaxHorizontalIndex() >= 0 && items[calculator.MaxHorizontalIndex()].horizontalResidual > 1e-4)
                    expectedHigh.insert(calculator.MaxHorizontalIndex());
                if (calculator.MaxVerticalIndex() >= 0 && items[calculator.MaxVerticalIndex()].verticalResidual > 1e-4)
                    expectedHigh.insert(calculator.MaxVerticalIndex());
                if (calculator.Max3DIndex() >= 0 && items[calculator.Max3DIndex()].residual3D > 1e-4)
                    expectedHigh.insert(calculator.Max3DIndex());
                std::set<int> high;
                // Turns the section's place into the pair's index: with nine sections before the
                // table, section 15 belongs to pair (15 - 9) / 3 = 2.
                for (size_t i = head; i < sections.size(); i += 3)
                    if (sections[i] == "ResidualsHighlightStart") high.insert(static_cast<int>((i - head) / 3));
                EXPECT_EQ(high, expectedHigh);
            } else if (c.pairs == &moved) {
                // Which pair holds the largest value is not worked out here; the errors put in
                // must lead to at least one highlighted pair.
                EXPECT_GE(highlighted, 1);
            }
            // The values as the display converters give them.
            if (html.find("HorzAdjConvg") != std::string::npos)
                EXPECT_NE(html.find(">" + Field(dialog, tCalibrationDlg::kScaleResult) + "<"), std::string::npos);
            EXPECT_NE(html.find(">" + Field(dialog, tCalibrationDlg::kVerticalResult) + "<"), std::string::npos);
            EXPECT_EQ(html.find("[$GPS Calibration."), std::string::npos) << "every macro was given";
            // With --noout xmllint writes nothing but its complaints, so empty output means that
            // the file was parsed without one. If the tool cannot be run, the shell's message
            // makes the check fail.
            EXPECT_EQ(Text("xmllint --html --noout '" + file + "' 2>&1"), "");
        });
    }
}

// The question comes before the dialog. Cancel must end the command at that point, with the
// database, the ini file and the undo list as they were.
TEST_F(CalibrationDialogTest, ACancelledQuestionOnASharedPointEndsTheCommandWithNothingChanged)
{
    using namespace calibration_dialog_test;
    // One point on both sides of a pair whose use its coordinates cannot give (no WGS-84 position).
    tCalibAdjustmentPointListItem shared = pairs_[0];
    ControlPoint(shared, "S1");
    // The point was inserted with local coordinates and no latitude or longitude. Using it as its
    // own GPS point is what makes the pair inconsistent.
    shared.gpsPointId = shared.controlPointId;
    ASSERT_TRUE(SaveCalibrationPointList({shared, pairs_[1]}));
    // Loaded back to make sure that the stored list really has the condition the command asks
    // about. Otherwise the missing dialog below could have another cause.
    tCalibrationPointEntries stored;
    LoadCalibrationPointList(stored);
    ASSERT_EQ(AnyInconsistentSamePoint(stored), 1);
    const std::string dumpBefore = Dump(), iniBefore = Ini();
    // The answer has to be prepared before the command runs, because the prompt appears inside the
    // call.
    prompter.Answer(IDCANCEL);
    tSurveySeams::Current().runSiteCalibration(nullptr);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), LoadStr(2255));
    // The mask leaves the bits that choose the buttons, so an icon or a help flag does not matter.
    EXPECT_EQ(prompter.Prompts()[0].type & MB_TYPEMASK, MB_OKCANCEL);
    EXPECT_EQ(tSemiModality::TheDialog(), nullptr) << "no dialog";
    EXPECT_EQ(Dump(), dumpBefore);
    EXPECT_EQ(Ini(), iniBefore);
    EXPECT_FALSE(undo_->CanUndo());
}

// Covers three ways of filling a pair: moving from row to row, a position that follows the cursor,
// and a typed name that fills both sides.
TEST_F(CalibrationDialogTest, PicksMoveOnToTheNextPointRowAndAGPSPointNamedLikeAControlPointFillsIt)
{
    using namespace calibration_dialog_test;
    // A control point "K1" and a GPS point (WGS-84 position) of the same name. The control point
    // comes first: the filter of points with local coordinates also takes a GPS point whose grid
    // position follows from its WGS-84 one.
    tCalibAdjustmentPointListItem control = pairs_[1];
    // Inserted before the GPS point of the same name, so that the look-up for the control side
    // meets it first.
    ControlPoint(control, "K1");
    const long gps = project.Execute("INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, VerticalFixed, "
                                     "GeoidDerived) VALUES ('K1', 46.96, 7.43, 560, 0, 0)");
    for (const std::string& column :
         project.Rows("SELECT name FROM pragma_table_info('Point') WHERE type IN ('LONG', 'BIT')"))
        project.Execute("UPDATE Point SET [" + column + "] = 0 WHERE [" + column + "] IS NULL");
    WithPointList(*this, {pairs_[0]}, "1,0,1,0,1,0;;;;;none", [&](tCalibrationDlg&, tCalibPointListDlg& list) {
        // A question answers that the list takes picks; "next field" goes to the next point row.
        const int control0 = RowOf(list, 0, 14);
        list.List().m_nFFIRow = RowOf(list, 0, 13);
        tFFI query(tFFI::kQuery, tCalibPointListDlg::kList);
        list.DoFFI(&query);
        EXPECT_EQ(query.AnswerFlag(), 1);
        // The step starts from the row in m_nFFIRow and skips coordinate rows. From the GPS point
        // row of the first pair it reaches the control point row, although typed coordinates are
        // shown between them.
        tFFI next(tFFI::kNextField, tCalibPointListDlg::kList);
        list.DoFFI(&next);
        EXPECT_EQ(list.List().GetCurSel(), control0);
        // At the last point row the selection stays.
        const int lastPoint = RowOf(list, 1, 14);
        // The control point row of the blank pair is the last point row, so there is no further
        // row to move to.
        list.List().SetCurSel(lastPoint);
        list.List().m_nFFIRow = lastPoint;
        list.DoFFI(&next);
        EXPECT_EQ(list.List().GetCurSel(), lastPoint);

        // A cursor position over the blank pair's easting shows the whole position in its rows.
        const int gpsRow = RowOf(list, 1, 13);
        list.List().UserClickRow(gpsRow);
        // Opens the control side to get its coordinate rows. They lie below the GPS point row, so
        // gpsRow stays valid for the typing further down.
        ASSERT_TRUE(list.List().UserToggleRow(RowOf(list, 1, 14)));
        const int easting = RowOf(list, 1, 69);
        ASSERT_GE(easting, 0);
        list.List().m_nFFIRow = easting;
        tFFI cursor(tFFI::kDefine, tCalibPointListDlg::kList);
        list.DoFFI(&cursor);
        EXPECT_EQ(cursor.Fields().size(), 3u) << "easting, northing and elevation";
        cursor.Restart(tFFI::kCursor);
        // Northing comes first, then easting and elevation. The easting row therefore shows
        // 600100.25, and the elevation row shows 612.0 although the cursor was tied to the
        // easting.
        cursor.SetPosition(201000.5, 600100.25, 612.0, 0);
        list.DoFFI(&cursor);
        EXPECT_EQ(list.List().GetNode(easting)->value.str(), tConvert::Easting(600100.25).str());
        EXPECT_EQ(list.List().GetNode(RowOf(list, 1, 71))->value.str(), tConvert::Height(612.0).str());

        // Typing the GPS point's name: the control point of the same name follows on the next
        // selection change.
        list.List().ClearEdit(1);
        TypeRow(list, gpsRow, "K1");
        ASSERT_EQ(list.WorkingList()[1].gpsPointId, gps);
        // Leaving the row is what starts the search for a control point of the same name; right
        // after the typing the GPS side alone is set.
        list.List().UserClickRow(RowOf(list, 1, 168));
        EXPECT_EQ(list.WorkingList()[1].controlPointId, control.controlPointId);
        EXPECT_EQ(list.List().GetNode(RowOf(list, 1, 14))->value.str(), "K1");
        // The lowest bit is clear once a point supplies the coordinates, since they then belong to
        // the point and not to the pair.
        EXPECT_EQ(list.List().GetNode(RowOf(list, 1, 69))->flags & 1, 0) << "the point's coordinates are read-only";
    });
}

// The counterpart of the cancelled question. The GPS observation moves to a new point, the stored
// pair names that point on its GPS side, and one undo puts the database back.
TEST_F(CalibrationDialogTest, AConfirmedQuestionOnASharedPointSeparatesItInOneUndoStep)
{
    using namespace calibration_dialog_test;
    // A point with local coordinates and a GPS observation but no WGS-84 position, used for both
    // sides of a pair of use 3.
    tRecordFinder finder;
    const long source = tSourceReference::NewSourceReference("Site.dc", stDCFile, 0);
    tZorPointTbl point;
    // Initialise prepares the record before the fields needed here are set; the fields not set
    // keep what it gave them. The same is done for the coordinate and the observation.
    finder.Initialise(point);
    std::strncpy(point.Name, "S1", sizeof point.Name - 1);
    point.PointClass = 3;
    const long shared = tAccessTable(ttPoint).Append(&point);
    tNECoordinateTbl ne;
    finder.Initialise(ne);
    ne.PointID = static_cast<std::int32_t>(shared);
    ne.Northing = pairs_[0].northing;
    ne.Easting = pairs_[0].easting;
    ne.Elevation = pairs_[0].elevation;
    // The three parts of the coordinate name the same source, which the observation below also
    // refers to.
    ne.HorizSourceRefID = ne.ElevationSourceRefID = ne.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(source);
    tAccessTable(ttNECoordinate).Append(&ne);
    tPointObsTbl obs;
    finder.Initialise(obs);
    obs.PointID = static_cast<std::int32_t>(shared);
    obs.SourceReferenceID = static_cast<std::int32_t>(source);
    // The id is kept to find the observation again after the command, when it belongs to another
    // point.
    const long observation = tAccessTable(ttPointObs).Append(&obs);
    // The same id on both sides with use 3, but the point has no WGS-84 position. This is the
    // state the command offers to mend.
    tCalibAdjustmentPointListItem pair(static_cast<std::int32_t>(shared), static_cast<std::int32_t>(shared), 3);
    ASSERT_TRUE(SaveCalibrationPointList({pair, pairs_[1]}));
    tCalibrationPointEntries stored;
    LoadCalibrationPointList(stored);
    ASSERT_EQ(AnyInconsistentSamePoint(stored), 1);
    const std::string dumpBefore = Dump();

    prompter.Answer(IDOK);
    tSurveySeams::Current().runSiteCalibration(nullptr);
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), LoadStr(2255));
    // The separated pair's GPS side has no WGS-84 position yet: the opening check names it.
    EXPECT_EQ(prompter.LastText(), Format(LoadStr(546), 1, std::string(Format(LoadStr(543), 3)).c_str()));
    auto* dialog = dynamic_cast<tCalibrationDlg*>(tSemiModality::TheDialog());
    ASSERT_NE(dialog, nullptr) << "the dialog opens after the mend";
    // The GPS observation went to a new point; the pair names it on its GPS side.
    const std::string moved = Sql("SELECT PointID FROM [Point Obs] WHERE PointObservationID=" + std::to_string(observation));
    ASSERT_NE(moved, std::to_string(shared) + "\n");
    ASSERT_GE(dialog->PointList().size(), 1u);
    EXPECT_EQ(std::to_string(dialog->PointList()[0].gpsPointId) + "\n", moved);
    EXPECT_EQ(dialog->PointList()[0].controlPointId, shared);
    EXPECT_NE(IniValue("Calibration", "Point List").find(moved.substr(0, moved.size() - 1) + "," + std::to_string(shared)),
              std::string::npos)
        << IniValue("Calibration", "Point List");
    tUndoRecord last;
    ASSERT_TRUE(undo_->CanUndo(&last));
    EXPECT_EQ(last.name.str(), LoadStr(2168));
    // The dialog is closed before the undo, so that the step is undone with no calibration in
    // progress.
    Button(*dialog, IDCANCEL).Click();
    AfxPumpPending();
    undo_->Undo();
    EXPECT_EQ(Dump(), dumpBefore);
}

// A datum that cannot reach the maximum error while the horizontal adjustment fits the pairs
// exactly (three parameters cannot take the site's rotation and scale; a plane similarity fits two
// pairs) warns with the datum's own text.
TEST_F(CalibrationDialogTest, ADatumThatDoesNotConvergeBesideAConvergedHorizontalAdjustmentWarnsWithItsOwnText)
{
    using namespace calibration_dialog_test;
    // Two pairs give four plane coordinates, as many as a similarity has unknowns: two shifts, a
    // rotation and a scale. The horizontal adjustment therefore fits exactly and cannot cause the
    // warning, while one pair would be enough for three parameters to be computed.
    const tCalibrationPointEntries pairs(pairs_.begin(), pairs_.begin() + 2);
    ASSERT_TRUE(tAppConfig::Put("Calibration", "Maximum Error", "0.0001"));
    const size_t before = prompter.Prompts().size();
    WithDialog(*this, pairs, "1,0,1,0,0,1;;;;;none", [&](tCalibrationDlg& dialog) {
        Button(dialog, tCalibrationDlg::kCompute).Click();
    });
    // Exactly one prompt: the datum warns, and the horizontal adjustment must not add its own
    // warning.
    ASSERT_EQ(prompter.Prompts().size() - before, 1u) << prompter.LastText();
    EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()),
              Format(LoadStr(53), tConvert::Length(0.0001).GetString()));
}

// The datum transformation of a network adjustment stored in the project: the command asks first;
// Cancel changes nothing, OK removes it with the adjusted ellipsoid heights in one undo step.
TEST_F(CalibrationDialogTest, ANetworkAdjustmentTransformationIsRemovedOnlyWhenTheSurveyorAgrees)
{
    using namespace calibration_dialog_test;
    ASSERT_TRUE(SaveCalibrationPointList(pairs_));
    // A stored transformation as the adjustment writes it: the group info, the datum definition and
    // the check value; one grid height the adjustment gave.
    project.Execute("INSERT INTO [Network Adjustment Params] (ParameterBlock1, ParameterBlock2, ParameterBlock3) "
                    "VALUES (zeroblob(208), zeroblob(592), X'39300000')");
    // Makes sure that the inserted row is accepted as a stored transformation. With an invalid one
    // the command would have nothing to ask about.
    ASSERT_EQ(tNetworkTransformation::TransformationParameters().IsValid(), 1);
    const long adjustment = tNetworkTransformation::AdjustmentSource();
    tRecordFinder finder;
    tNECoordinateTbl ne;
    finder.Initialise(ne);
    ne.PointID = pairs_[0].controlPointId;
    ne.Northing = pairs_[0].northing;
    ne.Easting = pairs_[0].easting;
    ne.EllipsoidHeight = 12.5;
    // The height names the adjustment as its source. This reference ties it to the transformation,
    // so the removal can tell it from heights that came from elsewhere.
    ne.EllipsoidHeightSourceRefID = static_cast<std::int32_t>(adjustment);
    const long adjusted = tAccessTable(ttNECoordinate).Append(&ne);
    // Answers 1 when there is no height, counting an empty field and a number above 1e300 alike,
    // and 0 for a real height such as the 12.5 stored here.
    const std::string height = "SELECT EllipsoidHeight IS NULL OR EllipsoidHeight > 1e300 FROM NECoordinate "
                               "WHERE NECoordinateID=" + std::to_string(adjusted);

    // Cancel runs first, because it must leave everything in place for the OK round. The dump and
    // the prompt count are taken anew in each round.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        const std::string dumpBefore = Dump();
        const size_t before = prompter.Prompts().size();
        prompter.Answer(answer);
        tSurveySeams::Current().runSiteCalibration(nullptr);
        ASSERT_EQ(prompter.Prompts().size() - before, 1u);
        EXPECT_EQ(prompter.LastText(), LoadStr(70));
        EXPECT_EQ(prompter.Prompts().back().type & MB_TYPEMASK, MB_OKCANCEL);
        auto* dialog = dynamic_cast<tCalibrationDlg*>(tSemiModality::TheDialog());
        if (answer == IDCANCEL) {
            EXPECT_EQ(dialog, nullptr);
            EXPECT_EQ(Dump(), dumpBefore);
            EXPECT_FALSE(undo_->CanUndo());
            continue;
        }
        ASSERT_NE(dialog, nullptr) << "the dialog opens after the removal";
        EXPECT_EQ(Sql("SELECT count(*) FROM [Network Adjustment Params]"), "0\n");
        // The coordinate row itself stays and loses its ellipsoid height alone; a deleted row
        // would give empty output and not "1".
        EXPECT_EQ(Sql(height), "1\n");
        EXPECT_EQ(tNetworkTransformation::TransformationParameters().IsValid(), 0);
        tUndoRecord last;
        ASSERT_TRUE(undo_->CanUndo(&last));
        EXPECT_EQ(last.name.str(), LoadStr(50474));
        Button(*dialog, IDCANCEL).Click();
        AfxPumpPending();
        // One undo has to restore both the transformation and the height, so both are checked
        // after it.
        undo_->Undo();
        EXPECT_EQ(Sql("SELECT count(*) FROM [Network Adjustment Params]"), "1\n") << "undo gives it back";
        EXPECT_EQ(Sql(height), "0\n");
    }
}

// A project system with a geoid model: the dialog shows its name, Compute takes the geoid step and
// the report names the model; with the "no geoid" entry it takes none.
TEST_F(CalibrationDialogTest, TheGeoidStepFollowsTheGeoidFieldIntoTheWorkingSystemAndTheReport)
{
    using namespace calibration_dialog_test;
    // A copy of the starting system with a geoid of constant separation, which needs no model
    // file.
    tTolvarGeoParameters withGeoid = Source();
    withGeoid.GeoidName("Site geoid");
    withGeoid.GeoidMethodID(tTolvarGeoParameters::gmConstantSeparation);
    withGeoid.GeoidConstantSeparation(25.0);
    tTolvarWorldTransformer system;
    ASSERT_EQ(system.Create(withGeoid), 1);
    project.Master().SetProjection(&system, -1, false);
    // Checks that the project took the name over, since the dialog's field and the report are
    // compared with it.
    ASSERT_EQ(project.Master().Projection(-1)->GeoParameters().GeoidName().str(), "Site geoid");
    WithDialog(*this, pairs_, "1,0,1,0,1,0;;;;;none", [&](tCalibrationDlg& dialog) {
        ASSERT_EQ(Field(dialog, tCalibrationDlg::kGeoidText), "Site geoid");
        Button(dialog, tCalibrationDlg::kCompute).Click();
        ASSERT_NE(dialog.Report(), nullptr);
        EXPECT_EQ(dialog.WorkingSystem().GeoidName().str(), "Site geoid");
        const std::string html = suite_testing::readFile(dialog.Report()->OutputFileName().str());
        const std::vector<std::string> sections = Sections(html);
        // Both directions are checked, because a report holding both sections would pass the first
        // check alone.
        EXPECT_NE(std::find(sections.begin(), sections.end(), "GeoidModel"), sections.end());
        EXPECT_EQ(std::find(sections.begin(), sections.end(), "NoGeoidModel"), sections.end());
        EXPECT_NE(html.find("Site geoid"), std::string::npos);
        EXPECT_EQ(Text("xmllint --html --noout '" + dialog.Report()->OutputFileName().str() + "' 2>&1"), "");
    });
    // Sets the fixture's own system again, which has no geoid, so the second round differs from
    // the first in this point alone.
    project.Master().SetProjection(&transformer_, -1, false);
    WithDialog(*this, pairs_, "1,0,1,0,1,0;;;;;none", [&](tCalibrationDlg& dialog) {
        EXPECT_EQ(Field(dialog, tCalibrationDlg::kGeoidText), "No geoid model");
        Button(dialog, tCalibrationDlg::kCompute).Click();
        ASSERT_NE(dialog.Report(), nullptr);
        const std::vector<std::string> sections = Sections(suite_testing::readFile(dialog.Report()->OutputFileName().str()));
        EXPECT_NE(std::find(sections.begin(), sections.end(), "NoGeoidModel"), sections.end());
    });
}
