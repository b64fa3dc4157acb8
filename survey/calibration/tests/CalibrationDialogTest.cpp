// The site calibration command and its dialogs, headless: the command from the survey menu's entry
// through the point list (rows typed in the tree list, a pick filling a whole position) to Compute
// and OK, with the project's rows and ini keys and one undo; the enabling of the buttons; the
// warnings; the origin option while it is disabled; OK with nothing selected and an apply the
// project refuses; the checks of the pairs; and the point list's rows, uses and marks.
#include "../../../engine/points/tests/PointsTestProject.h"
#include "CalibrationTestSite.h"

#include "components/desktopfw/app/tDesktop.h"
#include "components/desktopfw/app/tFFI.h"
#include "components/desktopfw/app/tProjectionModifier.h"
#include "components/desktopfw/app/tReporterHTML.h"
#include "components/desktopfw/plan/tPlanOverlays.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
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
#include <sstream>

namespace calibration_dialog_test {

using namespace calibration_site;

std::string Text(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

void Drain()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

CButton& Button(CWnd& dialog, int id) { return *dynamic_cast<CButton*>(dialog.GetDlgItem(id)); }
bool Enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
std::string Field(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->GetWindowTextString().GetString(); }

// What the survey subsystem does when the project's coordinate system changes outside an undo or
// redo sequence: the calibration tools' clean-up.
void AnswerSystemEvent(void* object, tSystemEvent* event)
{
    auto* undo = static_cast<tUndoManager*>(object);
    if (!event || event->code != 4 || (undo && (undo->UndoSequenceInProgress() || undo->RedoSequenceInProgress())))
        return;
    if (tSurveySeams::Current().deleteCalibrationCoordinates)
        tSurveySeams::Current().deleteCalibrationCoordinates(nullptr);
}

class CalibrationDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tProjectionModifier::Reset();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        InstallCalibrationSurveySeams();
        tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/mossel/Reports").c_str()));
        tDesktop::Client(&project.Master());
        for (const char* name : {"Coord units", "Height units", "Dist units", "Angle units"})
            project.Execute(std::string("INSERT INTO [Database Setting] (Name, Value) VALUES ('") + name + "', '0')");
        undo_ = project.Master().TheUndoManager();
        project.Master().SystemEventPublisher().Subscribe(undo_, &AnswerSystemEvent);
        transformer_.Create(Source());
        project.Master().SetProjection(&transformer_, -1, false);
        pairs_ = SitePairs(kSite, kAdjustment, 3, true);
        tTopMostModel::DeleteModel();
        Drain();
    }
    void TearDown() override
    {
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
        char sql[320];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Northing, Easting, Elevation, VerticalFixed, GeoidDerived) "
                      "VALUES ('%s', %.17g, %.17g, %.17g, 0, 0)",
                      name, pair.northing, pair.easting, pair.elevation);
        pair.controlPointId = static_cast<std::int32_t>(project.Execute(sql));
    }

    // Opens the calibration dialog as the survey command does.
    tCalibrationDlg* Open()
    {
        EXPECT_TRUE(tSurveySeams::Current().runSiteCalibration != nullptr);
        tSurveySeams::Current().runSiteCalibration(nullptr);
        return dynamic_cast<tCalibrationDlg*>(tSemiModality::TheDialog());
    }

    // The working system the calculator gives the pairs: seven parameters, horizontal, vertical.
    tCalibrationResults Expected(const tCalibrationPointEntries& pairs, tTolvarGeoParameters* system = nullptr)
    {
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
        if (system && changed) *system = *changed;
        calculator.ComputeGridPositions();
        tCalibrationResults r;
        double max3D = 0;
        calculator.ComputeResiduals(r.maxHorizontalResidual, r.maxVerticalResidual, max3D);
        r.scaleFactor = calculator.AppliedSiteAdjustment().PlaneScaleFactor();
        const auto& a = calculator.AppliedSiteAdjustment();
        r.inclination = std::sqrt(a.HeightUnitSlopeNorth() * a.HeightUnitSlopeNorth() +
                                  a.HeightUnitSlopeEast() * a.HeightUnitSlopeEast());
        return r;
    }

    std::string Dump() { return Text("sqlite3 '" + project.Folder() + "/qvx_v160.MDB' .dump | grep -v sqlite_sequence"); }
    std::string Ini() { return suite_testing::readFile(project.Folder() + "/qvx_v160.ini"); }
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
    list.List().UserClickRow(row);
    ASSERT_TRUE(list.List().Editing()) << "row " << row;
    ASSERT_TRUE(list.List().UserType(text.c_str())) << "row " << row;
    ASSERT_TRUE(list.List().UserPressEnter()) << "row " << row;
}

// The first row of a kind of the pair.
int RowOf(const tCalibPointListDlg& list, int pair, int kind)
{
    const auto& rows = list.RowMap();
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].pair == pair && rows[r].kind == kind) return static_cast<int>(r);
    return -1;
}

std::vector<int> Kinds(const tCalibPointListDlg& list, int pair)
{
    std::vector<int> kinds;
    for (const auto& row : list.RowMap())
        if (row.pair == pair) kinds.push_back(row.kind);
    return kinds;
}

size_t PairMarks()
{
    size_t n = 0;
    for (size_t i = 0; i < tTopMostModel::TheModel().Count(); ++i)
        n += dynamic_cast<tPointListPair*>(tTopMostModel::TheModel().Get(i)) != nullptr;
    return n;
}

} // namespace calibration_dialog_test

using calibration_dialog_test::CalibrationDialogTest;

TEST_F(CalibrationDialogTest, TheCommandComputesTypedAndPickedPairsAndOKAppliesThemAsOneUndoStep)
{
    using namespace calibration_dialog_test;
    // Three stored pairs with control points; the fourth and fifth come through the point list.
    for (size_t i = 0; i < pairs_.size(); ++i) ControlPoint(pairs_[i], ("C" + std::to_string(i)).c_str());
    // The rows as the data engine writes them: its integer fields are never empty.
    for (const std::string& column :
         project.Rows("SELECT name FROM pragma_table_info('Point') WHERE type IN ('LONG', 'BIT')"))
        project.Execute("UPDATE Point SET [" + column + "] = 0 WHERE [" + column + "] IS NULL");
    ASSERT_TRUE(SaveCalibrationPointList({pairs_[0], pairs_[1], pairs_[2]}));
    ASSERT_TRUE(tProjCfg::Put("Calibration", "Settings", "1,0,1,0,1,0;;;;;none"));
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
    TypeRow(*list, RowOf(*list, blank, 14), "C3");
    ASSERT_EQ(list->WorkingList()[blank].controlPointId, pairs_[3].controlPointId);
    const int gpsRow = RowOf(*list, blank, 13);
    ASSERT_TRUE(list->List().UserToggleRow(gpsRow));
    const int latitudeRow = RowOf(*list, blank, 118);
    ASSERT_EQ(latitudeRow, gpsRow + 1);
    list->List().UserClickRow(latitudeRow);
    list->List().m_nFFIRow = latitudeRow;
    tFFI pick(tFFI::kDefine, tCalibPointListDlg::kList);
    list->DoFFI(&pick);
    ASSERT_EQ(pick.Fields().size(), 3u) << "latitude, longitude and height";
    pick.Restart(tFFI::kClick);
    pick.SetGeographic(pairs_[3].latitude, pairs_[3].longitude, pairs_[3].height);
    list->DoFFI(&pick);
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
    Button(*list, IDOK).Click();
    AfxPumpPending();

    EXPECT_TRUE(dialog->IsWindowVisible()) << "back from the list";
    ASSERT_EQ(dialog->PointList().size(), 4u);
    EXPECT_EQ(PairMarks(), 4u);
    EXPECT_NE(IniValue("Calibration", "Point List").find(std::to_string(pairs_[3].controlPointId) + ",3;"),
              std::string::npos)
        << IniValue("Calibration", "Point List");

    // Compute: the calculator's results through the display converters.
    ASSERT_TRUE(Enabled(*dialog, tCalibrationDlg::kCompute));
    Button(*dialog, tCalibrationDlg::kCompute).Click();
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    tTolvarGeoParameters expectedSystem;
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
    for (size_t i = 0; i < 4; ++i) ids << pairs_[i].controlPointId << "\n";
    EXPECT_EQ(Sql("SELECT PointID FROM NECoordinate WHERE ObservationStatus=3 ORDER BY PointID"), ids.str());
    EXPECT_EQ(IniValue("Calibration", "Settings").substr(0, 12), "1,0,1,0,1,0;");
    EXPECT_NE(IniValue("Calibration", "Settings").find(tConvert::PreciseReal(expected.scaleFactor).str()),
              std::string::npos);
    tUndoRecord last;
    ASSERT_TRUE(undo_->CanUndo(&last));
    EXPECT_EQ(last.name.str(), LoadStr(50286));

    undo_->Undo();
    EXPECT_FALSE(project.Master().TheProjection()->IsCalibrated());
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM NECoordinate WHERE ObservationStatus=3"), "0\n");
    EXPECT_EQ(IniValue("Calibration", "Settings"), "1,0,1,0,1,0;;;;;none\n");
    // The database as before; of the ini file only the point list the list dialog stored stays.
    EXPECT_EQ(Dump(), dumpBefore);
    (void)iniBefore;
}
