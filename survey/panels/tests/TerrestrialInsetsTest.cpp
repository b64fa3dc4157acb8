// The insets of terrestrial, reduced and laser observations and of terrestrial set-ups and targets,
// over a small project whose rows are read back with the sqlite3 tool (angles in degrees there):
// the observation state and adjustment flag, the heights that belong to the set-ups, the prism
// constant, the standard errors and their source, the laser azimuth correction, deletion, and the
// backsight azimuth of the last recompute.
#include "survey/panels/tTerrestrialObsInsets.h"
#include "survey/panels/tTerrestrialSetupInsets.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tPacketUtility.h"
#include "engine/db/KodrinClient.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/settings/tRequester.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "survey/shell/tSurveyRequester.h"
#include "survey/shell/tSurveySeams.h"
#include "engine/base/tSubSystem.h"
#include "testing/RecomputeTestProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace terrestrial_insets_test {

// Put in a double column that has no value; the table layer stores it as a database null, so the
// SQL below reads it back as 'null' through IFNULL. It is stored and not computed, so exact
// comparison works.
constexpr double kNull = 1e308;
// One arc second in radians: pi divided by 648000, about 4.848e-6. Rows and insets hold angles in
// radians while the SQL shows degrees, so 7 seconds is 7 * kSecond in memory and 7/3600 in a
// query.
constexpr double kSecond = M_PI / (180.0 * 3600.0);

// A window for an inset, made as the sheet makes it: data read, then the window.
struct Shown {
    // Declared before the inset, so it is destroyed after it; the inset's window is a child of
    // this one.
    CWnd host;
    std::unique_ptr<tSurveyDataInset> inset;
    // Takes ownership of the inset, so a pointer must be given to one Shown and no more. The
    // checks are EXPECT because googletest's fatal assertions cannot be used in a constructor; a
    // failed creation is recorded and the test goes on.
    explicit Shown(tSurveyDataInset* made) : inset(made)
    {
        EXPECT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
        inset->ReloadData();
        EXPECT_TRUE(inset->CreatePanel(&host));
    }
    // Child window first, then its host, and both while the inset object still exists; the
    // unique_ptr deletes the object after this body has run.
    ~Shown()
    {
        inset->DestroyWindow();
        host.DestroyWindow();
    }
    // A missing control gives a marker text, so a wrong id shows up as a readable mismatch and not
    // as a null dereference.
    std::string Text(int id)
    {
        CWnd* control = inset->GetDlgItem(id);
        return control ? std::string(control->GetWindowTextString().GetString()) : std::string("<no control>");
    }
    // A missing control counts as disabled, so pair an EXPECT_FALSE on this with some check that
    // the id exists.
    bool Enabled(int id)
    {
        CWnd* control = inset->GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    // False for a control that is no edit box as well as for an editable one.
    bool ReadOnly(int id)
    {
        auto* edit = dynamic_cast<CEdit*>(inset->GetDlgItem(id));
        return edit && edit->IsReadOnly();
    }
    // Types the text into the control and saves as the framework does.
    int Type(int id, const std::string& text)
    {
        // The id must exist here, as the result is used without a test. Setting text from code
        // leaves an edit control's modify flag clear, so the next line sets it to make the text
        // look typed. The return value is that of Save, which the tests expect to be 1.
        inset->GetDlgItem(id)->SetWindowText(text.c_str());
        if (auto* edit = dynamic_cast<CEdit*>(inset->GetDlgItem(id))) edit->SetModify(TRUE);
        return inset->Save(false);
    }
};

class TerrestrialInsetsTest : public ::testing::Test {
protected:
    // Sets up process-wide state in an order that matters: dialog resources and strings first,
    // since insets and LoadStr need them, then the inset creators, the seams and the client. The
    // fixture's members are already built when this runs. A library that fails to load ends the
    // test here with its error text.
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
        const tStringTable* strings = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
        ASSERT_NE(strings, nullptr) << error;
        tResourceModules::SetResourceHandle(strings);
        // Emptied before registering, so creators left by another test are not registered twice.
        tSurveyInsetCreators::Reset();
        RegisterTerrestrialInsets();
        tSurveySeams::Reset();
        tDesktop::Client(KodrinClient::InternalClient());
        // These settings are global and some tests change them, so each test starts from known
        // values: editable, not at the ground, raw display.
        tPropertyDialogFrame::ReadOnly(false);
        tDisplaySettings::Global()->ShowTerrestrialObservationsAtGround(0);
        tDisplaySettings::Global()->TerrObsDisplay(todRaw);
    }
    void TearDown() override
    {
        tPropertyDialogFrame::Destroy();
        tSurveyInsetCreators::Reset();
        tSurveySeams::Reset();
        tDesktop::Client(nullptr);
        // Messages still queued are removed without being dispatched, so none can reach a window
        // or handler in the next test.
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
        tResourceModules::Reset();
    }

    // Appends one set-up row and returns its id. The type is 0 for a station, 1 for a target, 2
    // for a laser station and 3 for a laser target, as the two builders below use it. A fixed
    // set-up has fSetupFlag 1, which makes its height uneditable; backsight 0 means none, and the
    // default prism is null.
    long Setup(long point, int type, double height, bool fixed = false, long backsight = 0, double prism = kNull)
    {
        tTerrestrialSetupTbl s{};
        s.PointID = static_cast<std::int32_t>(point);
        // The value-initialised row has zeros, and a zero time, distance or angle would count as a
        // real value, so the ones without a reading are set to null explicitly.
        s.StartTime = s.StopTime = kNull;
        s.InstrumentHeight = height;
        s.fSetupFlag = fixed ? 1 : 0;
        s.SetupDistance1 = s.SetupDistance2 = s.BacksightBearing = s.SetupAngle = kNull;
        s.BacksightPointID = static_cast<std::int32_t>(backsight);
        s.SetupValue = prism;
        s.SetupType = type;
        return tAccessTable(ttTerrestrialSetup).Append(&s);
    }
    // A reading from a station set-up on S (backsight B) to a target on T.
    struct Reading {
        // Row ids of the two set-ups and the observation, not point ids.
        long station, target, obs;
    };
    // Adds three points, two set-ups and the observation that joins them. The counter makes the
    // names unique: the first call gives S1, T1 and B1, and a test can rebuild the latest names
    // from points. Defaults are an instrument height of 1.5, a target height of 1.8, a prism
    // constant of 0.03 and both angles at 90 degrees.
    Reading Terrestrial(int status = 0, int observationClass = 0, bool adjust = true, bool fixed = false, double distance = 100.0)
    {
        const std::string n = std::to_string(++points);
        const long s = project.AddPoint(("S" + n).c_str());
        const long t = project.AddPoint(("T" + n).c_str());
        const long b = project.AddPoint(("B" + n).c_str());
        Reading r{};
        r.station = Setup(s, 0, 1.5, fixed, b);
        r.target = Setup(t, 1, 1.8, false, 0, 0.03);
        tTerrestrialObservationTbl o{};
        o.TerrestrialSetupID = static_cast<std::int32_t>(r.station);
        o.TargetSetupID = static_cast<std::int32_t>(r.target);
        o.Time = kNull;
        o.HorizontalAngle = M_PI / 2;
        o.VerticalAngle = M_PI / 2;
        o.Distance = distance;
        // Null standard errors make the standard error inset fall back on the requester's
        // defaults.
        o.HorizontalAngleStdError = o.VerticalAngleStdError = o.DistanceStdError = kNull;
        o.ObservationValue1 = o.ObservationValue2 = o.ObservationValue3 = o.ObservationDistance = kNull;
        o.ObservationStatus = status;
        o.ObservationUsage = observationClass;
        // Written as 1, but the SQL reads a set flag back as -1, which is why the expected rows
        // end in "-1".
        o.fAdjustmentEnabled = adjust ? 1 : 0;
        r.obs = tAccessTable(ttTerrestrialObservation).Append(&o);
        return r;
    }
    // Shares the name counter with Terrestrial, so the first reading of a test is L1 to M1. The
    // row reads back in degrees as 45, 0, 90 with a slope distance of 25; the set-ups have neither
    // a prism constant nor a backsight.
    Reading Laser(bool stationFixed = false, bool targetFixed = false)
    {
        const std::string n = std::to_string(++points);
        Reading r{};
        r.station = Setup(project.AddPoint(("L" + n).c_str()), 2, 1.2, stationFixed);
        r.target = Setup(project.AddPoint(("M" + n).c_str()), 3, 0.4, targetFixed);
        tLaserObservationTbl o{};
        o.InstrumentSetupID = static_cast<std::int32_t>(r.station);
        o.TargetSetupID = static_cast<std::int32_t>(r.target);
        o.Azimuth = M_PI / 4;
        o.LaserAngle1 = 0.0;
        o.LaserAngle2 = M_PI / 2;
        o.SlopeDistance = 25.0;
        o.Time = kNull;
        r.obs = tAccessTable(ttLaserObservation).Append(&o);
        return r;
    }
    // Gives "status|usage|flag", for instance "0|0|-1" for a normal observation that takes part in
    // the adjustment.
    std::string ObsRow(long obs)
    {
        return project.Sql("SELECT ObservationStatus, ObservationUsage, fAdjustmentEnabled FROM [Terrestrial Observation] WHERE "
                           "TerrestrialObservationID=" + std::to_string(obs));
    }
    // Gives "point|height|constant|backsight", for instance "5|0.4|null|0" for a laser target.
    // Tests cut it at the first bar for the point and at the last bar for the backsight, so the
    // column order must stay.
    std::string SetupRow(long setup)
    {
        return project.Sql("SELECT PointID, InstrumentHeight, IFNULL(SetupValue, 'null'), BacksightPointID FROM [Terrestrial Setup] "
                           "WHERE TerrestrialSetupID=" + std::to_string(setup));
    }
    // The name of the last undoable step.
    static std::string LastStep()
    {
        // CanUndo fills in the record on top of the undo list; with nothing to undo the result is
        // an empty string.
        tUndoRecord top;
        return KodrinClient::InternalClient()->TheUndoManager()->CanUndo(&top) ? top.name.GetString() : std::string();
    }
    // Expected texts come from the same string table as the insets use, so the tests do not depend
    // on the wording.
    static std::string Str(UINT id) { return std::string(LoadStr(id)); }
    static std::string Null() { return std::string(tDisplaySettings::GlobalNullString().GetString()); }

    // First among the data members, so the project is there before the subsystem below is built
    // and is destroyed after it.
    RecomputeTestProject project;
    // The survey library's requester extension (owned by its subsystem) gives the default
    // standard errors.
    tSubSystem survey{nullptr, new tSurveyRequester};
    int points = 0;
};

// The terrestrial and laser summaries name the station set-up after the template's caption; the
// reduced summary keeps the template's caption, and so does a reading whose set-up is gone.
TEST_F(TerrestrialInsetsTest, TheSummaryCaptionNamesTheStationSetup)
{
    // The record summaries' texts are the application's resources.
    const tStringTable* application = tResourceModules::LoadLibrary("brannock/BrannockRes");
    ASSERT_NE(application, nullptr);
    // Added as an extension, so the survey strings put in place by SetUp stay available next to
    // it.
    tResourceModules::AddExtension(application);
    tPacketUtility* packets = KodrinClient::InternalClient()->PacketUtility();
    const Reading terrestrial = Terrestrial();
    const Reading laser = Laser();
    // The captions are asked of insets that have no window and have not been reloaded, so the
    // constructor alone must be enough for Caption to work.
    for (const auto& [inset, setup] :
         {std::pair<std::shared_ptr<tSurveyDataInset>, long>{
              std::make_shared<tTerrestrialObsSummaryInset>(tRecordHandle(ttTerrestrialObservation, terrestrial.obs)), terrestrial.station},
          std::pair<std::shared_ptr<tSurveyDataInset>, long>{
              std::make_shared<tLaserObsSummaryInset>(tRecordHandle(ttLaserObservation, laser.obs)), laser.station}}) {
        const tString summary = packets->RecordHandleSummary(tRecordHandle(ttTerrestrialSetup, setup));
        // An empty summary would let the comparison below pass on a bare colon.
        ASSERT_FALSE(summary.IsEmpty());
        EXPECT_EQ(std::string(inset->Caption().GetString()),
                  std::string(inset->OriginalCaption().GetString()) + ": " + summary.GetString());
    }

    tReducedObservationTbl o{};
    o.FromPointID = static_cast<std::int32_t>(project.AddPoint("CaptionFrom"));
    o.ToPointID = static_cast<std::int32_t>(project.AddPoint("CaptionTo"));
    o.Azimuth = 0.0;
    o.ReducedDistance1 = 10.0;
    o.ReducedDistance2 = 0.0;
    const tReducedObsSummaryInset reduced(tRecordHandle(ttReducedObservation, tAccessTable(ttReducedObservation).Append(&o)));
    EXPECT_EQ(std::string(reduced.Caption().GetString()), std::string(reduced.OriginalCaption().GetString()));

    // Removes the station row directly in the database; the observation stays and its set-up id
    // now leads nowhere.
    project.Sql("DELETE FROM [Terrestrial Setup] WHERE TerrestrialSetupID=" + std::to_string(terrestrial.station));
    const tTerrestrialObsSummaryInset orphan(tRecordHandle(ttTerrestrialObservation, terrestrial.obs));
    EXPECT_EQ(std::string(orphan.Caption().GetString()), std::string(orphan.OriginalCaption().GetString()));
}

// Runs the box through the state combinations: it can be edited when both status and usage are 0,
// whatever the stored flag, and is greyed as soon as one of them is 1.
TEST_F(TerrestrialInsetsTest, TheAdjustmentBoxIsOfferedOnlyInTheNormalState)
{
    struct Case {
        int status, observationClass;
        bool stored, editable;
    };
    for (const Case c : {Case{0, 0, true, true}, Case{0, 0, false, true}, Case{0, 1, true, false}, Case{1, 0, true, false}}) {
        SCOPED_TRACE(std::to_string(c.status) + "/" + std::to_string(c.observationClass));
        const Reading r = Terrestrial(c.status, c.observationClass, c.stored);
        Shown shown(new tTerrestrialObsSummaryInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
        EXPECT_EQ(shown.Enabled(7548), c.editable);
        // The last two cases store a set flag yet expect an empty box: outside the normal state
        // the box does not show what the row holds.
        EXPECT_EQ(shown.inset->IsDlgButtonChecked(7548) == BST_CHECKED, c.editable && c.stored);
        // Two columns share one list: a status of 1 is entry 2, otherwise the usage is the entry.
        // So status 0 with usage 1 gives 1, and status 1 with usage 0 gives 2.
        EXPECT_EQ(static_cast<CComboBox*>(shown.inset->GetDlgItem(1654))->GetCurSel(), c.status == 1 ? 2 : c.observationClass);
        const std::string n = std::to_string(points);
        EXPECT_EQ(shown.Text(1339), "S" + n);
        EXPECT_EQ(shown.Text(1647), "T" + n);
        EXPECT_EQ(shown.Text(1341), "B" + n);
        EXPECT_EQ(shown.Text(1340), std::string(tConvert::Length(1.5).GetString()));
    }
    // Read-only: the box is never offered.
    const Reading r = Terrestrial();
    // The reading is in the same state as the first case above, so only the read-only frame can
    // account for the disabled box.
    tPropertyDialogFrame::ReadOnly(true);
    Shown shown(new tTerrestrialObsSummaryInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
    EXPECT_FALSE(shown.Enabled(7548));
}

// Clicks and selections save at once here, with no call to Save. The point is that the box and the
// stored flag can differ: a state change must not write the emptied box over the flag.
TEST_F(TerrestrialInsetsTest, TheBoxAloneWritesOnlyTheFlagAndTheStateClearsAndRestoresIt)
{
    const Reading r = Terrestrial();
    Shown shown(new tTerrestrialObsSummaryInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
    auto* state = static_cast<CComboBox*>(shown.inset->GetDlgItem(1654));
    auto* flag = static_cast<CButton*>(shown.inset->GetDlgItem(7548));
    KodrinServer* server = KodrinServer::Server();
    // Cleared after the rows are appended, so a nonzero value further down could come only from
    // the clicks.
    server->RecomputeNeeded(0);
    const std::string setup = SetupRow(r.station);

    flag->Click();
    EXPECT_EQ(ObsRow(r.obs), "0|0|0");
    EXPECT_EQ(server->RecomputeNeeded(), 0) << "the flag asks for no recompute";
    flag->Click();
    EXPECT_EQ(ObsRow(r.obs), "0|0|-1");
    EXPECT_EQ(server->RecomputeNeeded(), 0);

    state->UserSelect(2);
    // Entry 2 is stored as status 1 with usage 0. The flag stays -1 in the row although the box is
    // now empty and disabled.
    EXPECT_EQ(ObsRow(r.obs), "1|0|-1");
    EXPECT_FALSE(shown.Enabled(7548));
    EXPECT_EQ(flag->GetCheck(), BST_UNCHECKED);
    state->UserSelect(1);
    // Entry 1 moves the mark to the other column: usage becomes 1 and status goes back to 0, so
    // the two are not set together.
    EXPECT_EQ(ObsRow(r.obs), "0|1|-1");
    EXPECT_FALSE(shown.Enabled(7548));
    state->UserSelect(0);
    EXPECT_EQ(ObsRow(r.obs), "0|0|-1");
    EXPECT_TRUE(shown.Enabled(7548));
    EXPECT_EQ(flag->GetCheck(), BST_CHECKED) << "the stored flag shows again";
    EXPECT_EQ(SetupRow(r.station), setup) << "the set-up is not touched";
    EXPECT_EQ(LastStep(), Str(50066));
}

// One Save here writes two tables, the observation for its state and the set-up for its height,
// and makes an undo step for each. The second reading is a control that must not change.
TEST_F(TerrestrialInsetsTest, TheInstrumentHeightBelongsToTheSetupAndMakesAStepOfItsOwn)
{
    const Reading r = Terrestrial();
    const Reading other = Terrestrial();
    const std::string otherBefore = SetupRow(other.station);
    Shown shown(new tTerrestrialObsSummaryInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
    // The whole row is kept, so that the last check also catches a column that the undo failed to
    // bring back.
    const std::string obsBefore = project.Sql("SELECT * FROM [Terrestrial Observation] WHERE TerrestrialObservationID=" + std::to_string(r.obs));

    // Nothing changed: nothing written, no step.
    EXPECT_EQ(shown.inset->Save(false), 1);
    // The rows appended by the fixture leave no undoable step, so an empty undo list shows that
    // Save made none.
    EXPECT_FALSE(KodrinClient::InternalClient()->TheUndoManager()->CanUndo());

    // The height and the state together: two steps, the observation's first.
    static_cast<CComboBox*>(shown.inset->GetDlgItem(1654))->SetCurSel(1);
    // SetCurSel sends no selection notice, so the new state waits in the combo box until this Save
    // takes it along with the height.
    EXPECT_EQ(shown.Type(1340, "1.65"), 1);
    // Takes four characters after the first bar: "1|1.65|null|3" gives "1.65".
    EXPECT_EQ(SetupRow(r.station).substr(SetupRow(r.station).find('|') + 1, 4), "1.65");
    EXPECT_EQ(ObsRow(r.obs), "0|1|-1");
    EXPECT_EQ(SetupRow(other.station), otherBefore) << "another set-up keeps its height";
    // Undo runs backwards: the height goes first and the state is still changed, then the second
    // Undo takes back the state.
    KodrinClient::InternalClient()->TheUndoManager()->Undo();
    EXPECT_EQ(SetupRow(r.station).substr(SetupRow(r.station).find('|') + 1, 3), "1.5") << "the height was the last step";
    EXPECT_EQ(ObsRow(r.obs), "0|1|-1");
    KodrinClient::InternalClient()->TheUndoManager()->Undo();
    EXPECT_EQ(ObsRow(r.obs), "0|0|-1");
    EXPECT_EQ(project.Sql("SELECT * FROM [Terrestrial Observation] WHERE TerrestrialObservationID=" + std::to_string(r.obs)), obsBefore);
}

// A height is locked by the flag of the set-up that owns it, so the same lock has to show in each
// inset that offers that height.
TEST_F(TerrestrialInsetsTest, AFixedHeightIsDisabledInEveryInset)
{
    const Reading t = Terrestrial(0, 0, true, true);
    const Reading l = Laser(true, true);
    struct Case {
        const char* what;
        // Created in the table below and handed to a Shown in the loop, which then owns and
        // deletes it.
        tSurveyDataInset* inset;
        // Control ids have a meaning only within one inset: 1341 is the target height in the laser
        // summary, but the backsight name in the terrestrial summary.
        std::vector<int> heights;
    };
    const Case cases[] = {
        {"terrestrial summary", new tTerrestrialObsSummaryInset(tRecordHandle(ttTerrestrialObservation, t.obs)), {1340}},
        {"laser summary", new tLaserObsSummaryInset(tRecordHandle(ttLaserObservation, l.obs)), {1340, 1341}},
        {"station set-up", new tTerrestrialSetupInset(tRecordHandle(ttTerrestrialSetup, t.station)), {1020}},
        {"laser set-up", new tLaserSetupInset(tRecordHandle(ttTerrestrialSetup, l.station)), {1020}},
        {"laser target", new tLaserTargetInset(tRecordHandle(ttTerrestrialSetup, l.target)), {1698}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown shown(c.inset);
        for (int id : c.heights) EXPECT_FALSE(shown.Enabled(id)) << id;
    }
    // A target whose height is fixed.
    const long target = Setup(project.AddPoint("F"), 1, 2.0, true, 0, 0.0);
    // The same target is shown by two inset classes, one under the observation and one under the
    // point, and both must lock the height (7551) while the prism constant (1511) stays editable.
    for (tSurveyDataInset* inset : {static_cast<tSurveyDataInset*>(new tTerrestrialTargetInset(tRecordHandle(ttTerrestrialSetup, target))),
                                    static_cast<tSurveyDataInset*>(new tTerrestrialTarget2Inset(tRecordHandle(ttTerrestrialSetup, target)))}) {
        Shown shown(inset);
        EXPECT_FALSE(shown.Enabled(7551));
        EXPECT_TRUE(shown.Enabled(1511));
    }
    // Not fixed: the heights are editable.
    const Reading free = Laser();
    Shown shown(new tLaserObsSummaryInset(tRecordHandle(ttLaserObservation, free.obs)));
    EXPECT_TRUE(shown.Enabled(1340));
    EXPECT_TRUE(shown.Enabled(1341));
}

// The laser summary edits the set-ups and not the observation: a typed point name is looked up and
// its id is put in the target's row, while the station keeps its own point.
TEST_F(TerrestrialInsetsTest, ALaserTargetPointChangeWritesThePointAndBothHeights)
{
    const Reading r = Laser();
    const long other = project.AddPoint("Other");
    Shown shown(new tLaserObsSummaryInset(tRecordHandle(ttLaserObservation, r.obs)));
    EXPECT_EQ(shown.Text(1339), "L" + std::to_string(points));
    EXPECT_EQ(shown.Text(1647), "M" + std::to_string(points));
    const std::string stationPoint = SetupRow(r.station).substr(0, SetupRow(r.station).find('|'));
    EXPECT_EQ(shown.Type(1647, "Other"), 1);
    // The heights are part of the write but keep their values, and the constant and the backsight
    // stay as they were.
    EXPECT_EQ(SetupRow(r.target), std::to_string(other) + "|0.4|null|0");
    EXPECT_EQ(SetupRow(r.station), stationPoint + "|1.2|null|0");
    EXPECT_EQ(LastStep(), Str(50066));
    EXPECT_EQ(project.Sql("SELECT ObservationStatus FROM [Laser Observation] WHERE LaserObservationID=" + std::to_string(r.obs)), "0");
    // A height alone writes the three values too, in one step.
    EXPECT_EQ(shown.Type(1341, "0.55"), 1);
    EXPECT_EQ(SetupRow(r.target), std::to_string(other) + "|0.55|null|0");
    // A single Undo brings the old height back and leaves the earlier point change in place, so
    // the height was a step of its own.
    KodrinClient::InternalClient()->TheUndoManager()->Undo();
    EXPECT_EQ(SetupRow(r.target), std::to_string(other) + "|0.4|null|0");
}

// The point fields of a reduced observation are read-only, and Save must pass over whatever text
// they hold. Otherwise an unknown name could block a change of state, or a known one could move
// the observation to another point.
TEST_F(TerrestrialInsetsTest, AReducedObservationKeepsItsPointsAndSavesOnlyItsState)
{
    const long from = project.AddPoint("From");
    const long to = project.AddPoint("To");
    // Exists so that a lookup of the typed name would succeed; the row check below would then
    // notice the changed id.
    project.AddPoint("Known");
    tReducedObservationTbl o{};
    o.FromPointID = static_cast<std::int32_t>(from);
    o.ToPointID = static_cast<std::int32_t>(to);
    o.Azimuth = M_PI / 2;
    o.ReducedDistance1 = 50.0;
    o.ReducedDistance2 = -2.0;
    const long obs = tAccessTable(ttReducedObservation).Append(&o);
    const std::string row = "SELECT FromPointID, ToPointID, ObservationStatus, ObservationUsage FROM [Reduced Observation] WHERE ReducedObservationID=" +
                            std::to_string(obs);
    Shown shown(new tReducedObsSummaryInset(tRecordHandle(ttReducedObservation, obs)));
    EXPECT_TRUE(shown.ReadOnly(1339));
    EXPECT_TRUE(shown.ReadOnly(1647));
    EXPECT_EQ(shown.Text(1339), "From");
    // A known name and an unknown one typed into the point fields: neither is read, and the state
    // change goes through.
    for (auto [id, text] : {std::pair<int, const char*>{1339, "Known"}, {1647, "No such point"}}) {
        shown.inset->GetDlgItem(id)->SetWindowText(text);
        dynamic_cast<CEdit*>(shown.inset->GetDlgItem(id))->SetModify(TRUE);
    }
    static_cast<CComboBox*>(shown.inset->GetDlgItem(1654))->UserSelect(2);
    EXPECT_EQ(project.Sql(row), std::to_string(from) + "|" + std::to_string(to) + "|1|0");
    EXPECT_EQ(LastStep(), Str(50066));

    // The values inset only shows.
    Shown values(new tReducedObsInset(tRecordHandle(ttReducedObservation, obs)));
    // Expected lengths go through the same conversion as the display, so the check holds in
    // whatever unit is set.
    EXPECT_EQ(values.Text(1446), std::string(tConvert::Length(50.0).GetString()));
    EXPECT_EQ(values.inset->Save(false), 1);
    EXPECT_EQ(project.Sql(row), std::to_string(from) + "|" + std::to_string(to) + "|1|0");
}

// Both target inset classes edit the same row in turn. The Undo at the end of each round restores
// the constant of 0.03 and empties the undo list, which the next round relies on.
TEST_F(TerrestrialInsetsTest, APrismConstantChangeIsOneStepWritingHeightAndConstant)
{
    const Reading r = Terrestrial();
    const std::string targetPoint = SetupRow(r.target).substr(0, SetupRow(r.target).find('|'));
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "under the point" : "under the observation");
        tSurveyDataInset* made = second ? static_cast<tSurveyDataInset*>(new tTerrestrialTarget2Inset(tRecordHandle(ttTerrestrialSetup, r.target)))
                                        : new tTerrestrialTargetInset(tRecordHandle(ttTerrestrialSetup, r.target));
        Shown shown(made);
        EXPECT_EQ(shown.Text(7552), "T" + std::to_string(points));
        EXPECT_TRUE(shown.ReadOnly(7552)) << "the target's point only shows";
        // Nothing changed: nothing written.
        EXPECT_EQ(shown.inset->Save(false), 1);
        EXPECT_FALSE(KodrinClient::InternalClient()->TheUndoManager()->CanUndo());
        // A typed point name is not written either.
        shown.inset->GetDlgItem(7552)->SetWindowText("S1");
        dynamic_cast<CEdit*>(shown.inset->GetDlgItem(7552))->SetModify(TRUE);
        EXPECT_EQ(shown.Type(1511, "0.035"), 1);
        // Height and constant are written together: 1.8 comes back unchanged beside the new 0.035.
        EXPECT_EQ(SetupRow(r.target), targetPoint + "|1.8|0.035|0");
        EXPECT_EQ(LastStep(), Str(50446));
        KodrinClient::InternalClient()->TheUndoManager()->Undo();
        EXPECT_EQ(SetupRow(r.target), targetPoint + "|1.8|0.03|0");
        EXPECT_FALSE(KodrinClient::InternalClient()->TheUndoManager()->CanUndo()) << "one step";
    }
}

// The station inset changes its own set-up row, so its steps have the set-up's name (50446) and
// not the observation's (50066).
TEST_F(TerrestrialInsetsTest, StationSetupEditsHeightAndBacksightAndDeletesInOneStep)
{
    const Reading r = Terrestrial();
    const long other = project.AddPoint("NewBacksight");
    Shown shown(new tTerrestrialSetupInset(tRecordHandle(ttTerrestrialSetup, r.station)));
    EXPECT_EQ(shown.Text(1006), "S" + std::to_string(points));
    EXPECT_EQ(shown.Text(1453), "B" + std::to_string(points));
    EXPECT_EQ(shown.Type(1453, "NewBacksight"), 1);
    // The backsight is the last column, so the text after the last bar is its point id.
    EXPECT_EQ(SetupRow(r.station).substr(SetupRow(r.station).rfind('|') + 1), std::to_string(other));
    EXPECT_EQ(LastStep(), Str(50446));
    // An empty backsight name means none.
    EXPECT_EQ(shown.Type(1453, ""), 1);
    EXPECT_EQ(SetupRow(r.station).substr(SetupRow(r.station).rfind('|') + 1), "0");

    tSetupInsetBase& inset = static_cast<tSetupInsetBase&>(*shown.inset);
    EXPECT_TRUE(inset.CanDelete());
    // The row goes while the inset's window is still open; the window is taken down later by the
    // destructor of Shown.
    EXPECT_TRUE(inset.Delete());
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM [Terrestrial Setup] WHERE TerrestrialSetupID=" + std::to_string(r.station)), "0");
    EXPECT_EQ(LastStep(), Str(50441));
}

// Opens the sheet of the target's point, finds the laser target inset on it and deletes through
// that. The row and the panel go separately: Delete removes the row, and the sheet drops the panel
// on the delete event, which the test passes in by hand.
TEST_F(TerrestrialInsetsTest, DeletingALaserTargetIsOneStepAndTakesItsInsetOffTheSheet)
{
    const Reading r = Laser();
    long targetPoint = 0;
    {
        tTerrestrialSetupTbl row{};
        // The sheet is opened on a point, but the fixture returns set-up ids, so the point id is
        // read from the target's row.
        ASSERT_EQ(tAccessTable(ttTerrestrialSetup).Read(r.target, &row), 1);
        targetPoint = row.PointID;
    }
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
    tSurveyDataInsetSheet sheet(tRecordHandle(ttPoint, targetPoint));
    sheet.AddInsets();
    ASSERT_TRUE(sheet.CreatePanel(&host));
    int at = -1;
    // Looked up by class name, since a point's sheet can hold other insets and the test should not
    // depend on their order.
    for (int i = 0; i < sheet.PanelCount(); ++i)
        if (std::string(sheet.Panel(i)->GetRuntimeClass()->m_lpszClassName) == "tLaserTargetInset") at = i;
    // Fatal, because an index of -1 would be used to fetch a panel just below.
    ASSERT_GE(at, 0);
    const int before = sheet.PanelCount();
    EXPECT_TRUE(static_cast<tSurveyInset*>(sheet.Panel(at))->Delete());
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM [Terrestrial Setup] WHERE TerrestrialSetupID=" + std::to_string(r.target)), "0");
    EXPECT_EQ(LastStep(), Str(50445));
    // The delete event takes the inset off the sheet.
    tCRUDEvent gone(eBeforeDelete, tRecordHandle(ttTerrestrialSetup, r.target).viewID, r.target);
    sheet.HandleCRUDEvent(&gone);
    EXPECT_EQ(sheet.PanelCount(), before - 1);
    KodrinClient::InternalClient()->TheUndoManager()->Undo();
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM [Terrestrial Setup] WHERE TerrestrialSetupID=" + std::to_string(r.target)), "1");
    EXPECT_FALSE(KodrinClient::InternalClient()->TheUndoManager()->CanUndo()) << "one step";
    sheet.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(TerrestrialInsetsTest, TheBacksightAzimuthFollowsTheLastRecompute)
{
    const Reading r = Terrestrial();
    // No answer: empty, quality 4 and the plain caption.
    Shown shown(new tTerrestrialSetupInset(tRecordHandle(ttTerrestrialSetup, r.station)));
    auto& inset = static_cast<tTerrestrialSetupInset&>(*shown.inset);
    EXPECT_EQ(shown.Text(1454), Null()) << "the null text";
    EXPECT_EQ(inset.QualitySelector().GetQuality(), 4);
    EXPECT_FALSE(inset.QualitySelector().IsWindowEnabled()) << "the quality only shows";
    EXPECT_EQ(shown.Text(7554), Str(2220) + ":");

    // A recompute finishes with an answer: the open inset shows it.
    long askedPoint = -1, askedSetup = -1;
    tSurveySeams::Current().setupAzimuth = [&](long point, long setup, int& code, double& azimuth, int& quality) {
        askedPoint = point;
        askedSetup = setup;
        code = 2;
        azimuth = M_PI / 3;
        quality = 1;
        return true;
    };
    tSystemEvent finished;
    // Code 17 makes the inset ask again; code 16, used further down, does not.
    finished.code = 17;
    inset.HandleEvent(&finished);
    EXPECT_EQ(askedSetup, r.station);
    // The question is put with the backsight's point and not the station's.
    EXPECT_EQ(askedPoint, inset.Working().BacksightPointID);
    EXPECT_EQ(shown.Text(1454), std::string(tConvert::Azimuth(M_PI / 3).GetString()));
    EXPECT_EQ(inset.QualitySelector().GetQuality(), 1);
    // The caption is set once, when the window is made.
    EXPECT_EQ(shown.Text(7554), Str(2220) + ":");
    // Another event does not reload.
    tSurveySeams::Current().setupAzimuth = nullptr;
    finished.code = 16;
    inset.HandleEvent(&finished);
    EXPECT_EQ(inset.BacksightQuality(), 1);

    // The observation's inset asks for its station set-up too.
    tSurveySeams::Current().setupAzimuth = [&](long, long setup, int& code, double& azimuth, int& quality) {
        if (setup != r.station) return false;
        code = 3;
        azimuth = M_PI;
        quality = 2;
        return true;
    };
    Shown values(new tTerrObsInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
    // This inset is made after the seam was filled, so its caption does name the derivation, here
    // that of code 3.
    EXPECT_EQ(values.Text(7554), BacksightAzimuthLabel(3).GetString());
    EXPECT_EQ(values.Text(1454), std::string(tConvert::Azimuth(M_PI).GetString()));
    EXPECT_EQ(static_cast<tTerrObsInset&>(*values.inset).BacksightQuality(), 2);
}

// The caption is built from string 2220. Code 0 adds nothing, codes 1 to 3 add strings 2221 to
// 2223 in brackets, and an unlisted code such as 7 leaves the brackets empty.
TEST_F(TerrestrialInsetsTest, TheBacksightCaptionNamesTheDerivation)
{
    const std::string base = Str(2220);
    EXPECT_EQ(std::string(BacksightAzimuthLabel(0).GetString()), base + ":");
    for (int code : {1, 2, 3})
        EXPECT_EQ(std::string(BacksightAzimuthLabel(code).GetString()), base + " (" + Str(2220 + code) + "):") << code;
    EXPECT_EQ(std::string(BacksightAzimuthLabel(7).GetString()), base + " ():");
}

// The inset computes nothing itself: it asks the reducer again when the ground setting changes and
// shows either the observed or the reduced group. Different numbers for each combination tell
// which one is on display.
TEST_F(TerrestrialInsetsTest, TheObservationValuesComeFromTheReducerObservedOrAtTheGround)
{
    const Reading r = Terrestrial();
    std::vector<bool> asked;
    // Fills only index 2, the distance, shown in control 1794. The flag is recorded so the test
    // can see how the last question was put.
    tSurveySeams::Current().reduceTerrObs = [&](long obs, bool atGround, tSurveySeams::tTerrObsValues& v) {
        EXPECT_EQ(obs, r.obs);
        asked.push_back(atGround);
        v.observed[2] = atGround ? 100.5 : 100.0;
        v.reduced[2] = atGround ? -0.3 : 0.0;
    };
    Shown shown(new tTerrObsInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
    auto& inset = static_cast<tTerrObsInset&>(*shown.inset);
    EXPECT_FALSE(inset.ShowAtGround());
    EXPECT_DOUBLE_EQ(inset.Group().observed[2], 100.0);
    EXPECT_EQ(shown.Text(1794), std::string(tConvert::Length(100.0).GetString()));
    EXPECT_EQ(shown.Text(1843), std::string(tConvert::TerrObsDerivation(todObserved).GetString()));

    // At the ground marks: a global setting, and the values follow.
    static_cast<CButton*>(inset.GetDlgItem(1725))->Click();
    // The click changed the global setting and led to a new question with atGround true, hence
    // 100.5 in place of 100.0.
    EXPECT_TRUE(inset.ShowAtGround());
    EXPECT_EQ(tDisplaySettings::Global()->ShowTerrestrialObservationsAtGround(), 1);
    EXPECT_EQ(shown.Text(1794), std::string(tConvert::Length(100.5).GetString()));
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked.back());
    // The reduced form is a global setting too.
    static_cast<CButton*>(inset.GetDlgItem(1791))->Click();
    EXPECT_EQ(tDisplaySettings::Global()->TerrObsDisplay(), static_cast<tTerrObsDisplayTypes>(inset.Group().display));
    EXPECT_EQ(inset.Group().display, todReduced);
    EXPECT_EQ(tDisplaySettings::Global()->TerrObsDisplay(), todReduced);
    // The ground setting is still on, so the reduced value is -0.3 and not 0.0. In the reduced
    // form this control holds a height difference and is formatted as one, not as a length.
    EXPECT_EQ(shown.Text(1794), std::string(tConvert::ElevationDelta(-0.3).GetString()));

    // Without the reducer every value is null.
    tSurveySeams::Current().reduceTerrObs = nullptr;
    Shown bare(new tTerrObsInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
    EXPECT_EQ(static_cast<tTerrObsInset&>(*bare.inset).Group().observed[0], kNull);
}

// Index 0 is the horizontal angle, 1 the vertical angle and 2 the distance. Defaults are shown but
// must not get into the row: after one edit the other two columns are still null.
TEST_F(TerrestrialInsetsTest, StandardErrorsShowDefaultsAndWriteOnlyWhatWasEdited)
{
    const Reading r = Terrestrial();
    const std::string row = "SELECT IFNULL(HorizontalAngleStdError,'null'), IFNULL(VerticalAngleStdError,'null'), "
                            "IFNULL(DistanceStdError,'null'), ObservationCode1 FROM [Terrestrial Observation] WHERE TerrestrialObservationID=" +
                            std::to_string(r.obs);
    Shown shown(new tTerrestrialStdErrorInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
    auto& inset = static_cast<tTerrestrialStdErrorInset&>(*shown.inset);
    // The requester's defaults: 5 and 10 seconds, and the EDM figure for the distance.
    EXPECT_NEAR(inset.Shown(0), 5 * kSecond, 1e-12);
    EXPECT_NEAR(inset.Shown(1), 10 * kSecond, 1e-12);
    {
        // The distance default is asked for with the observation as context, through the same
        // requester, so the test holds no figure of its own for it.
        tRequester requester;
        requester.SetContext(tRecordHandle(ttTerrestrialObservation, r.obs));
        double distance = kNull;
        ASSERT_TRUE(requester.GetInfo(static_cast<tSurveyFieldTypes>(165), distance, 1));
        EXPECT_DOUBLE_EQ(inset.Shown(2), distance);
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(inset.UsesDefault(i));
    EXPECT_EQ(shown.Text(1343), Str(2226));

    // No edit: nothing written.
    EXPECT_EQ(inset.Save(false), 1);
    // The last column is the source: 0 while the defaults are in use, 1 once a value has been
    // entered.
    EXPECT_EQ(project.Sql(row), "null|null|null|0");

    // One value edited: it and the source are written, the others keep using the defaults.
    const std::string zenith = shown.Text(1341);
    tString edited;
    // Writes 7 seconds in the display form of field 163, so the typed text is one the inset can
    // read back whatever the angle format. The cast gives null for a converter of another type,
    // hence the fatal check.
    const auto* converter = dynamic_cast<const tTypedConverterBase<double>*>(tTypeConversionLibrary::GetLibrary()->Cvtr(static_cast<tSurveyFieldTypes>(163)));
    ASSERT_NE(converter, nullptr);
    converter->ToString(7 * kSecond, edited);
    EXPECT_EQ(shown.Type(1341, edited.GetString()), 1);
    EXPECT_EQ(inset.Source(), 1);
    // Copies the inset's data into its controls again, so the text of the source is up to date
    // before it is read.
    inset.UpdateData(FALSE);
    EXPECT_EQ(shown.Text(1343), Str(2225));
    const std::string written = project.Sql(row);
    // The row looks like "null|0.00194|null|1": the first five characters and the last seven show
    // that the neighbours are still null and the source is 1.
    EXPECT_EQ(written.substr(0, 5), "null|");
    EXPECT_EQ(written.substr(written.size() - 7), "|null|1");
    // Parsing starts after "null|" and stops at the next bar; 7/3600 is about 0.0019444 degrees.
    EXPECT_NEAR(std::stod(written.substr(5)), 7.0 / 3600.0, 1e-9) << "degrees in the database";
    EXPECT_EQ(LastStep(), Str(50066));
    (void)zenith;
}

// A reading without a distance, once with source 0 and once with source 2, and with a horizontal
// error stored in both cases. Saving without a valid edit must leave the row as it is, source
// included.
TEST_F(TerrestrialInsetsTest, AMissingValueHasNoStandardErrorAndSourcesWithoutAnEditWriteNothing)
{
    const Reading r = Terrestrial(0, 0, true, false, kNull);
    for (int source : {0, 2}) {
        SCOPED_TRACE(source);
        tTerrestrialObservationTbl row{};
        ASSERT_EQ(tAccessTable(ttTerrestrialObservation).Read(r.obs, &row), 1);
        row.ObservationCode1 = source;
        row.HorizontalAngleStdError = 3 * kSecond;
        ASSERT_EQ(tAccessTable(ttTerrestrialObservation).Update(&row), 1);
        const std::string before = project.Sql("SELECT * FROM [Terrestrial Observation] WHERE TerrestrialObservationID=" + std::to_string(r.obs));
        Shown shown(new tTerrestrialStdErrorInset(tRecordHandle(ttTerrestrialObservation, r.obs)));
        auto& inset = static_cast<tTerrestrialStdErrorInset&>(*shown.inset);
        EXPECT_TRUE(inset.Missing(2));
        EXPECT_EQ(shown.Text(1342), Null());
        EXPECT_TRUE(shown.ReadOnly(1342));
        EXPECT_FALSE(shown.ReadOnly(7553));
        // What counts is whether the column holds a value, not the source: with source 0 the
        // stored 3 seconds are still shown in place of the default.
        EXPECT_FALSE(inset.UsesDefault(0)) << "the row has its own";
        EXPECT_NEAR(inset.Shown(0), 3 * kSecond, 1e-12);
        // The source texts run downwards: 0 is string 2226, 1 is 2225 as the test above shows, and
        // 2 is 2224.
        EXPECT_EQ(shown.Text(1343), Str(source == 0 ? 2226 : 2224));
        EXPECT_EQ(inset.Save(false), 1);
        // Something typed into the missing value's edit is not written.
        EXPECT_EQ(shown.Type(1342, "0.01"), 1);
        EXPECT_EQ(project.Sql("SELECT * FROM [Terrestrial Observation] WHERE TerrestrialObservationID=" + std::to_string(r.obs)), before);
    }
}

// Of the four columns in the query only LaserAngle1, the correction, may change; the azimuth
// itself stays at 45 and is not corrected in place.
TEST_F(TerrestrialInsetsTest, TheLaserAzimuthCorrectionIsTheOnlyLaserValueWritten)
{
    const Reading r = Laser();
    const std::string row = "SELECT Azimuth, LaserAngle1, LaserAngle2, SlopeDistance FROM [Laser Observation] WHERE LaserObservationID=" +
                            std::to_string(r.obs);
    Shown shown(new tLaserObsInset(tRecordHandle(ttLaserObservation, r.obs)));
    EXPECT_EQ(shown.inset->Save(false), 1);
    EXPECT_FALSE(KodrinClient::InternalClient()->TheUndoManager()->CanUndo());
    EXPECT_TRUE(shown.ReadOnly(1294));
    // Typing into the display-only values changes nothing; the correction is written alone.
    shown.inset->GetDlgItem(1650)->SetWindowText("99");
    // One degree, given in radians and turned into display text; it comes back from the database
    // as 1.0 in the second column.
    EXPECT_EQ(shown.Type(1845, std::string(tConvert::Angle(M_PI / 180.0).GetString())), 1);
    EXPECT_EQ(project.Sql(row), "45.0|1.0|90.0|25.0");
    EXPECT_EQ(LastStep(), Str(50437));
    KodrinClient::InternalClient()->TheUndoManager()->Undo();
    EXPECT_EQ(project.Sql(row), "45.0|0.0|90.0|25.0");
    EXPECT_FALSE(KodrinClient::InternalClient()->TheUndoManager()->CanUndo()) << "one step";
}

// Starts from the registered creators, as the sheet does for a user, and compares class names in
// order, so a missing, extra or moved inset fails. The station set-up's own inset is not among the
// four.
TEST_F(TerrestrialInsetsTest, TheSheetOfAnObservationShowsItsInsets)
{
    const Reading r = Terrestrial();
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
    tSurveyDataInsetSheet sheet(tRecordHandle(ttTerrestrialObservation, r.obs));
    sheet.AddInsets();
    ASSERT_TRUE(sheet.CreatePanel(&host));
    std::vector<std::string> names;
    for (int i = 0; i < sheet.PanelCount(); ++i) names.emplace_back(sheet.Panel(i)->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(names, (std::vector<std::string>{"tTerrestrialObsSummaryInset", "tTerrObsInset", "tTerrestrialTargetInset",
                                               "tTerrestrialStdErrorInset"}));
    // Torn down by hand because this test does not use Shown: the sheet's window first, then the
    // host that contains it.
    sheet.DestroyWindow();
    host.DestroyWindow();
}

} // namespace terrestrial_insets_test
