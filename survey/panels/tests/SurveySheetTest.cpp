// The survey record sheet over a small project: which insets each kind of record gets, in which
// order (test insets under the survey names record what they were made for), the goto buttons,
// the removal of a deleted record's insets, and the insets' delete button.
#include "survey/panels/tSurveyDataInset.h"
#include "survey/panels/tSurveyDataInsetSheet.h"
#include "survey/panels/tVectorSolutionComboBox.h"

#include "framework/app/tFlagStore.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/ToolTip.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"
#include "engine/db/tTableQuery.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "testing/RecomputeTestProject.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace surveysheet_test {

// Every inset class the sheet may ask for; each test inset keeps its name and record.
const char* const kInsetNames[] = {
    "tPointSummaryInset", "tPointObsInset", "tAlternatePointObsInset", "tTerrestrialSetupInset", "tLaserSetupInset",
    "tLaserTargetInset", "tTerrestrialTargetInset", "tTerrestrialTarget2Inset", "tEventMarkerSolutionInset",
    "tCoordinateInset", "tPositionSolutionInset", "tPointObsDetailsInset", "tPositionSolutionStatsInset",
    "tBaselineSummaryInset", "tRTKBaselineObservationStatisticsInset", "tBaselineObservationStatisticsInset",
    "tBaselineInset", "tPotentialBaselineSummaryInset", "tPotentialBaselineInset", "tTerrestrialObsSummaryInset",
    "tTerrObsInset", "tTerrestrialStdErrorInset", "tReducedObsSummaryInset", "tReducedObsInset", "tLaserObsSummaryInset",
    "tLaserObsInset", "tLevelRunSummaryInset", "tLevelRunStdErrorInset", "tAzimuthSummaryInset", "tAzimuthStdErrInset",
    "tWarningFlagInset"};

// The same number stands in the dialog text that SetUp loads. Each test inset is built on that
// template, so the two must change together.
constexpr UINT kInsetTemplate = 9201;

// A run-time class record per survey name, so that the goto buttons find the test insets as
// they find the survey ones (by class name).
CRuntimeClass* ClassNamed(const char* name)
{
    // Goto buttons match insets by class name, so a name must lead to one lasting record. A
    // std::map does not move its nodes when others are added, so neither the key text nor a record
    // already handed out changes its address. The record has no create function, since insets come
    // from the registered creators, and its base is tSurveyDataInset, so kind checks against that
    // class can succeed.
    static std::map<std::string, std::unique_ptr<CRuntimeClass>> classes;
    // try_emplace leaves an entry that is already there alone. A first call for a name gets an
    // empty pointer, which is filled below; later calls get the record made then.
    auto it = classes.try_emplace(name).first;
    // The record names the class by the map's own copy of the name, which lives as long as the map.
    if (!it->second)
        it->second = std::make_unique<CRuntimeClass>(CRuntimeClass{it->first.c_str(), 0, 0xFFFF, nullptr, RUNTIME_CLASS(tSurveyDataInset)});
    return it->second.get();
}

// An inset that does no work of its own. It keeps what the creator passed in, answers to any class
// name, lets the test switch whether it can delete, and notes the calls that reach it.
class RecordingInset : public tSurveyDataInset {
public:
    // The class is taken from the name given to the object, so one C++ type can pass for all the
    // inset classes. While the base constructor runs, this override is not yet in force.
    CRuntimeClass* GetRuntimeClass() const override { return ClassNamed(name.c_str()); }
    // In the initialiser list the inner name is the parameter, moved into the member. The flag may
    // be null, which gives an empty text; otherwise its message is copied, so the inset does not
    // depend on the flag object later.
    RecordingInset(std::string name, const tSurveyInsetArgs& args)
        : tSurveyDataInset(kInsetTemplate, args.handle), name(std::move(name)), pointID(args.pointID),
          flag(args.flag ? args.flag->Message().GetString() : "")
    {
    }
    bool CanDelete() const override { return deletable; }
    // Removes no record and only counts, so a test can tell that the toolbar command arrived
    // exactly once.
    bool Delete() override
    {
        ++deletes;
        return true;
    }
    // Keeps the kinds in order of arrival and does not call the base method, so whatever happens
    // to the insets afterwards is the sheet's doing.
    void HandleCRUDEvent(tCRUDEvent* event) override { heard.push_back(static_cast<int>(event->Kind())); }
    std::vector<int> heard;
    std::string name;
    long pointID;
    std::string flag;
    bool deletable = false;
    int deletes = 0;
};

// "name table:id" of each inset, in the sheet's order.
std::vector<std::string> Insets(const tPanelSheet& sheet)
{
    // The result is plain text, so two sheets can be compared in one step and a mismatch prints
    // readably.
    std::vector<std::string> out;
    for (int i = 0; i < sheet.PanelCount(); ++i) {
        const auto* inset = dynamic_cast<const RecordingInset*>(sheet.Panel(i));
        if (!inset) {
            // A panel that is no RecordingInset still takes its place in the list, so it shows as
            // a mismatch and does not shift the ones behind it.
            out.push_back("?");
            continue;
        }
        std::string s = inset->name + " " + std::to_string(static_cast<int>(inset->RecordHandle().TableType())) + ":" +
                        std::to_string(inset->RecordHandle().recordID);
        // The point and the flag are written just when present. An inset that is unexpectedly
        // given either one therefore fails the comparison.
        if (inset->pointID) s += " point " + std::to_string(inset->pointID);
        if (!inset->flag.empty()) s += " flag " + inset->flag;
        out.push_back(s);
    }
    return out;
}

// Must build exactly the text that Insets() builds for an inset without point or flag. For those
// that have one, the tests add the \" point \" or \" flag \" part themselves.
std::string H(const char* name, int table, long id)
{
    return std::string(name) + " " + std::to_string(table) + ":" + std::to_string(id);
}

// The creators, the flag store, the resources and the property window are reached through static
// calls and so outlive a single test. SetUp fills them and TearDown empties them, which keeps one
// test's state out of the next.
class SurveySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        // A fatal failure in SetUp skips the test body, while TearDown still runs. Each ASSERT
        // here thus stops a test that would otherwise run without its dialogs or strings.
        ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
        const tStringTable* strings = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
        ASSERT_NE(strings, nullptr) << error;
        tResourceModules::SetResourceHandle(strings);
        ASSERT_NE(CUiResources::AddText("dialog 9201 0 0 200 160 \"Inset\" child\nend\n", "insets.ui", &error), nullptr) << error;
        // The lambda copies the pointer, not the loop variable. It points to a string literal from
        // kInsetNames, so it stays valid for as long as the creator is registered.
        for (const char* name : kInsetNames)
            tSurveyInsetCreators::Register(name, [name](const tSurveyInsetArgs& args) { return new RecordingInset(name, args); });
        // The covariance inset: only for a vector with an identifier (as if it had covariances).
        tSurveyInsetCreators::Register("tBaselineCovarianceInset", [](const tSurveyInsetArgs& args) -> tSurveyInset* {
            // This name is left out of kInsetNames because its creator alone may answer null: a
            // handle with identifier 0 gives no inset, any other gives one.
            return args.handle.recordID ? new RecordingInset("tBaselineCovarianceInset", args) : nullptr;
        });
        tFlagStore::Reset();
        tPropertyDialogFrame::Destroy();
    }
    void TearDown() override
    {
        // The window goes first, while the creators, flags and resources its sheets were made from
        // are still there.
        tPropertyDialogFrame::Destroy();
        tSurveyInsetCreators::Reset();
        tFlagStore::Reset();
        // Throws away messages still waiting in this thread's queue without dispatching them.
        // Otherwise a message posted in one test could be handled in the next, when its window is
        // gone.
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
        tResourceModules::Reset();
    }

    // Row and type are independent here, so the template does not notice a mismatch: the caller
    // must pass the record struct that belongs to the table. The result is used as the new
    // record's identifier.
    template <class Row>
    long Append(tTableType type, const Row& row)
    {
        return tAccessTable(type).Append(&row);
    }
    // The empty braces zero the whole row, here and in the helpers below, so a field that is not
    // assigned is 0.
    long PointObs(long point)
    {
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = 1e308;
        return Append(ttPointObs, o);
    }
    // The type decides which inset a point's sheet shows for the set-up: 0 gives
    // tTerrestrialSetupInset, 1 tTerrestrialTarget2Inset, 2 tLaserSetupInset and 3
    // tLaserTargetInset.
    long Setup(long point, int type)
    {
        tTerrestrialSetupTbl s{};
        s.PointID = static_cast<std::int32_t>(point);
        s.StartTime = s.StopTime = 1e308;
        s.SetupType = type;
        return Append(ttTerrestrialSetup, s);
    }
    // A vector of 0 means that the pair names none. With status 0 and no vectors the pair counts
    // as a potential baseline; with status 2 the sheet treats it as a stored one and looks for its
    // vectors itself.
    long Pair(long obs1, long obs2, long vector, int status = 0)
    {
        tPointObsPairTbl p{};
        p.PtObsID1 = static_cast<std::int32_t>(obs1);
        p.PtObsID2 = static_cast<std::int32_t>(obs2);
        p.VectorID = static_cast<std::int32_t>(vector);
        p.ObservationStatus = status;
        return Append(ttPointObsPair, p);
    }
    // Links the vector to its pair in one direction only. The pair's own VectorID stays as it was,
    // so a test that wants the pair to name this vector must update the pair afterwards. Mode 2 is
    // what the tests use for a real-time kinematic vector.
    long Vector(long pair, int mode)
    {
        tVectorTbl v{};
        v.PointObsPairID = static_cast<std::int32_t>(pair);
        v.StartTime = v.StopTime = 1e308;
        v.ProcessorType = mode;
        return Append(ttVector, v);
    }
    // Needs no window. The sheet is made anew on each call, so it sees the current creators, flags
    // and record tree, and the texts are copied out before it is destroyed.
    std::vector<std::string> SheetOf(const tRecordHandle& record)
    {
        tSurveyDataInsetSheet sheet(record);
        sheet.AddInsets();
        return Insets(sheet);
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the property
    // window and the flags are gone before the project is.
    RecomputeTestProject project;
};

// Checks the full list for a point without a parent first, then the same point under four kinds of
// parent. The records of the first part stay in place, so the second part shows filtering and not
// missing data.
TEST_F(SurveySheetTest, APointGetsItsSummaryObservationsSetupsEventsAndFlagsInOrder)
{
    const long point = project.AddPoint("P1");
    const long other = project.AddPoint("P2");
    const long obs1 = PointObs(point), obs2 = PointObs(point), far = PointObs(other);
    const long station = Setup(point, 0), target = Setup(point, 1), laser = Setup(point, 2), laserTarget = Setup(point, 3);
    // The insert through SQL gives no identifier back, so the highest one is read afterwards;
    // nothing else in this test adds events. The event hangs on obs2, but its inset must also
    // carry the point's identifier.
    tAccessContext::Current()->Connection()->Execute("INSERT INTO [Event Properties] (PointObsID) VALUES (" + std::to_string(obs2) + ")");
    const long marker = std::stol(project.Sql("SELECT MAX(EventPropertiesID) FROM [Event Properties]"));
    const tRecordHandle s(ttPoint, point);
    // Three flags on one record: each must get its own inset, in the order in which they were set.
    for (const char* message : {"first", "second", "third"}) tFlagStore::SetFlag(s, tFlag(tString(message), 1));

    const std::vector<std::string> all = SheetOf(s);
    EXPECT_EQ(all, (std::vector<std::string>{
                       H("tPointSummaryInset", ttPoint, point), H("tPointObsInset", ttPointObs, obs1),
                       H("tPointObsInset", ttPointObs, obs2), H("tTerrestrialSetupInset", ttTerrestrialSetup, station),
                       H("tTerrestrialTarget2Inset", ttTerrestrialSetup, target), H("tLaserSetupInset", ttTerrestrialSetup, laser),
                       H("tLaserTargetInset", ttTerrestrialSetup, laserTarget),
                       H("tEventMarkerSolutionInset", ttEventProperties, marker) + " point " + std::to_string(point),
                       H("tWarningFlagInset", ttPoint, point) + " flag first",
                       H("tWarningFlagInset", ttPoint, point) + " flag second", H("tWarningFlagInset", ttPoint, point) + " flag third"}));

    // Under a parent record in the property tree, the point's insets are filtered by it.
    const long pair = Pair(obs2, far, 0);
    // Both ends of this observation, and of the laser one below, are set-ups at the same point, so
    // two insets pass each filter. The pair above touches the point through obs2 alone, its other
    // end being at P2, so obs1 must drop out.
    tTerrestrialObservationTbl terrestrial{};
    terrestrial.TerrestrialSetupID = static_cast<std::int32_t>(station);
    terrestrial.TargetSetupID = static_cast<std::int32_t>(target);
    const long shot = Append(ttTerrestrialObservation, terrestrial);
    tLaserObservationTbl laserShot{};
    laserShot.InstrumentSetupID = static_cast<std::int32_t>(laser);
    laserShot.TargetSetupID = static_cast<std::int32_t>(laserTarget);
    const long laserObs = Append(ttLaserObservation, laserShot);
    // An azimuth names points but no observations or set-ups, so under it nothing may stand
    // between the summary and the event marker.
    tAzimuthTbl azimuth{};
    azimuth.FromPointID = static_cast<std::int32_t>(point);
    azimuth.ToPointID = static_cast<std::int32_t>(other);
    const long az = Append(ttAzimuth, azimuth);
    struct Case {
        tRecordHandle parent;
        std::vector<std::string> between;  // the observation and set-up insets let through
    };
    const Case cases[] = {
        {tRecordHandle(ttPointObsPair, pair), {H("tPointObsInset", ttPointObs, obs2)}},
        {tRecordHandle(ttTerrestrialObservation, shot),
         {H("tTerrestrialSetupInset", ttTerrestrialSetup, station), H("tTerrestrialTarget2Inset", ttTerrestrialSetup, target)}},
        {tRecordHandle(ttLaserObservation, laserObs),
         {H("tLaserSetupInset", ttTerrestrialSetup, laser), H("tLaserTargetInset", ttTerrestrialSetup, laserTarget)}},
        {tRecordHandle(ttAzimuth, az), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.parent.TableType()));
        // The parent becomes the root of the tree and the point is then put below it. Both calls
        // must come before SheetOf, because the sheet takes its filter from the tree.
        tPropertyDialogFrame::ShowRecords({c.parent});
        tPropertyDialogFrame::ShowRecordUnder(c.parent, s);
        tRecordHandle parent;
        ASSERT_TRUE(tPropertyDialogFrame::GetParentInTree(parent));
        EXPECT_EQ(parent, c.parent);
        std::vector<std::string> expected{H("tPointSummaryInset", ttPoint, point)};
        expected.insert(expected.end(), c.between.begin(), c.between.end());
        // The event markers are not filtered.
        expected.push_back(H("tEventMarkerSolutionInset", ttEventProperties, marker) + " point " + std::to_string(point));
        const std::vector<std::string> shown = SheetOf(s);
        // The 3 are the flag insets at the end. Under the pair, for example, one summary, one
        // observation and one marker are expected, so 6 insets must be shown. The check has to be
        // fatal, since end() - 3 below would be invalid on a shorter list.
        ASSERT_EQ(shown.size(), expected.size() + 3);
        EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end() - 3), expected);
    }
    tPropertyDialogFrame::ShowRecords({s});
    tRecordHandle none;
    EXPECT_FALSE(tPropertyDialogFrame::GetParentInTree(none)) << "a root record has no parent";
}

// Builds one record of each kind, then compares the sheets in a table of cases. The cases share
// points and observations, so a wrong link shows as a wrong identifier.
TEST_F(SurveySheetTest, EachOtherKindOfRecordGetsItsInsets)
{
    const long point = project.AddPoint("P1");
    const long other = project.AddPoint("P2");
    const long obs1 = PointObs(point), obs2 = PointObs(other);
    // A processed baseline with two vectors, the pair naming the second.
    const long pair = Pair(obs1, obs2, 0);
    const long vector1 = Vector(pair, 0);
    const long vector2 = Vector(pair, 2);
    {
        // The pair has to exist before its vectors can point to it, so the vector it names can
        // only be set now. The row is filled in again with both observations, because the update
        // is given a whole struct.
        tPointObsPairTbl p{};
        p.PointObsPairID = static_cast<std::int32_t>(pair);
        p.PtObsID1 = static_cast<std::int32_t>(obs1);
        p.PtObsID2 = static_cast<std::int32_t>(obs2);
        p.VectorID = static_cast<std::int32_t>(vector2);
        ASSERT_TRUE(tAccessTable(ttPointObsPair).Update(&p));
    }
    const long potential = Pair(obs1, obs2, 0);
    // The observations are swapped against the other pairs: tPointObsInset must follow the first
    // one, here obs2, and tAlternatePointObsInset the second. Two vectors are added, so that
    // taking the smallest is a real choice; the second one's identifier is not needed.
    const long stored = Pair(obs2, obs1, 0, 2);  // no vector named, status 2: the smallest of its vectors
    const long stored1 = Vector(stored, 0);
    Vector(stored, 0);
    const long solution = project.AddSolution(point, 0.8, 0.1, 100, 1, 0, 0);
    const long ne = project.Add(RecomputeTestProject::Grid(point, 1000, 2000, 3, 1));
    const long ll = project.Add(RecomputeTestProject::Geodetic(point, 0.8, 0.1, 10, 1));
    const long setup = Setup(point, 0), target = Setup(other, 1), laserTarget = Setup(other, 3);
    tTerrestrialObservationTbl t{};
    t.TerrestrialSetupID = static_cast<std::int32_t>(setup);
    t.TargetSetupID = static_cast<std::int32_t>(target);
    const long shot = Append(ttTerrestrialObservation, t);
    // The same struct is appended again with only the target changed, which makes a second row.
    // Its target is a set-up of type 3, and that is why the expected list has no
    // tTerrestrialTargetInset.
    t.TargetSetupID = static_cast<std::int32_t>(laserTarget);
    const long shotToLaser = Append(ttTerrestrialObservation, t);
    tReducedObservationTbl reduced{};
    const long red = Append(ttReducedObservation, reduced);
    tLaserObservationTbl laser{};
    const long las = Append(ttLaserObservation, laser);
    tLevelRunTbl run{};
    const long lr = Append(ttLevelRun, run);
    tAzimuthTbl azimuth{};
    const long az = Append(ttAzimuth, azimuth);
    // The solution's observation was not created by this test directly, so its identifier is read
    // back from the stored row.
    tPositionSolutionTbl solutionRow{};
    ASSERT_TRUE(tAccessTable(ttPositionSolution).Read(solution, &solutionRow));
    const long occupation = solutionRow.PointObsID;

    struct Case {
        const char* name;
        tRecordHandle record;
        std::vector<std::string> insets;
    };
    // Two contrasts matter here. An unreadable coordinate gives an empty sheet, while an
    // unreadable solution keeps its first inset. And a vector's sheet shows the insets of its
    // pair, but its statistics and covariance follow the vector that was asked for: vector1 has
    // mode 0 and gets the ordinary statistics inset, although the pair names vector2, which has
    // mode 2 and gets the RTK one.
    const Case cases[] = {
        {"grid coordinate", tRecordHandle(ttNECoordinate, ne), {H("tCoordinateInset", ttNECoordinate, ne)}},
        {"global coordinate", tRecordHandle(ttLLCoordinate, ll), {H("tCoordinateInset", ttLLCoordinate, ll)}},
        {"missing coordinate", tRecordHandle(ttNECoordinate, 999), {}},
        {"solution",
         tRecordHandle(ttPositionSolution, solution),
         {H("tPositionSolutionInset", ttPositionSolution, solution), H("tPointObsInset", ttPointObs, occupation),
          H("tPointObsDetailsInset", ttPositionSolution, solution), H("tPositionSolutionStatsInset", ttPositionSolution, solution)}},
        {"solution that cannot be read", tRecordHandle(ttPositionSolution, 999), {H("tPositionSolutionInset", ttPositionSolution, 999)}},
        {"vector: the insets of its pair",
         tRecordHandle(ttVector, vector1),
         {H("tBaselineSummaryInset", ttPointObsPair, pair), H("tBaselineObservationStatisticsInset", ttPointObsPair, pair),
          H("tBaselineInset", ttPointObsPair, pair), H("tPointObsInset", ttPointObs, obs1),
          H("tAlternatePointObsInset", ttPointObs, obs2), H("tBaselineCovarianceInset", ttVector, vector1)}},
        {"baseline of a real-time kinematic vector",
         tRecordHandle(ttPointObsPair, pair),
         {H("tBaselineSummaryInset", ttPointObsPair, pair), H("tRTKBaselineObservationStatisticsInset", ttPointObsPair, pair),
          H("tBaselineInset", ttPointObsPair, pair), H("tPointObsInset", ttPointObs, obs1),
          H("tAlternatePointObsInset", ttPointObs, obs2), H("tBaselineCovarianceInset", ttVector, vector2)}},
        {"potential baseline",
         tRecordHandle(ttPointObsPair, potential),
         {H("tPotentialBaselineSummaryInset", ttPointObsPair, potential), H("tPotentialBaselineInset", ttPointObsPair, potential),
          H("tPointObsInset", ttPointObs, obs1), H("tAlternatePointObsInset", ttPointObs, obs2)}},
        {"stored baseline of status 2",
         tRecordHandle(ttPointObsPair, stored),
         {H("tBaselineSummaryInset", ttPointObsPair, stored), H("tBaselineObservationStatisticsInset", ttPointObsPair, stored),
          H("tBaselineInset", ttPointObsPair, stored), H("tPointObsInset", ttPointObs, obs2),
          H("tAlternatePointObsInset", ttPointObs, obs1), H("tBaselineCovarianceInset", ttVector, stored1)}},
        {"terrestrial observation",
         tRecordHandle(ttTerrestrialObservation, shot),
         {H("tTerrestrialObsSummaryInset", ttTerrestrialObservation, shot), H("tTerrObsInset", ttTerrestrialObservation, shot),
          H("tTerrestrialTargetInset", ttTerrestrialSetup, target), H("tTerrestrialStdErrorInset", ttTerrestrialObservation, shot)}},
        {"terrestrial observation to a laser target",
         tRecordHandle(ttTerrestrialObservation, shotToLaser),
         {H("tTerrestrialObsSummaryInset", ttTerrestrialObservation, shotToLaser),
          H("tTerrObsInset", ttTerrestrialObservation, shotToLaser),
          H("tTerrestrialStdErrorInset", ttTerrestrialObservation, shotToLaser)}},
        {"reduced observation",
         tRecordHandle(ttReducedObservation, red),
         {H("tReducedObsSummaryInset", ttReducedObservation, red), H("tReducedObsInset", ttReducedObservation, red)}},
        {"laser observation",
         tRecordHandle(ttLaserObservation, las),
         {H("tLaserObsSummaryInset", ttLaserObservation, las), H("tLaserObsInset", ttLaserObservation, las)}},
        {"level run", tRecordHandle(ttLevelRun, lr), {H("tLevelRunSummaryInset", ttLevelRun, lr), H("tLevelRunStdErrorInset", ttLevelRun, lr)}},
        {"azimuth", tRecordHandle(ttAzimuth, az), {H("tAzimuthSummaryInset", ttAzimuth, az), H("tAzimuthStdErrInset", ttAzimuth, az)}},
    };
    for (const Case& c : cases) EXPECT_EQ(SheetOf(c.record), c.insets) << c.name;

    // A class without a creator adds nothing.
    tSurveyInsetCreators::Register("tLevelRunStdErrorInset", nullptr);
    // Registering the name again replaced the creator from SetUp, so just the summary is left. The
    // reset in TearDown keeps this change out of other tests.
    EXPECT_EQ(SheetOf(tRecordHandle(ttLevelRun, lr)), std::vector<std::string>{H("tLevelRunSummaryInset", ttLevelRun, lr)});
    // A vector can have a sheet of its own; a single point observation appears only as an inset in
    // the sheets of other records.
    EXPECT_TRUE(tSurveyDataInsetSheet::Serves(ttVector));
    EXPECT_FALSE(tSurveyDataInsetSheet::Serves(ttPointObs));
}

// A sheet with its window: the survey sheet template with the goto column, the first inset shown.
struct ShownSheet {
    // The sheet's window is a child of this one. The destructor therefore destroys the host window
    // while both objects are still alive, and only then are the members destroyed, the sheet
    // first.
    CWnd host;
    tSurveyDataInsetSheet sheet;
    explicit ShownSheet(const tRecordHandle& record) : sheet(record)
    {
        // The insets are added before the window is created, so the sheet can open with its first
        // one shown. The checks below are EXPECT because the fatal ASSERT macros return from the
        // function and cannot be used in a constructor.
        sheet.AddInsets();
        EXPECT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
        EXPECT_TRUE(sheet.CreatePanel(&host));
        sheet.ShowWindow(SW_SHOWNORMAL);
        sheet.UpdateUI();
    }
    ~ShownSheet() { host.DestroyWindow(); }
    // Gives null for a panel of another class. The tests use the result directly, so the index
    // must be that of an existing test inset.
    RecordingInset* Inset(int i) { return dynamic_cast<RecordingInset*>(sheet.Panel(i)); }
};

// Sends events to the sheet by hand, so no record is really deleted and the insets left over
// depend on the events alone. The sheet starts with four: summary, two observations and one flag.
TEST_F(SurveySheetTest, ADeletedRecordLeavesTheSheetAndTheBestRemainingInsetShows)
{
    const long point = project.AddPoint("P1");
    const long obs1 = PointObs(point), obs2 = PointObs(point);
    const tRecordHandle s(ttPoint, point);
    tFlagStore::SetFlag(s, tFlag(tString("flag"), 1));
    ShownSheet shown(s);
    tSurveyDataInsetSheet& sheet = shown.sheet;
    ASSERT_EQ(sheet.PanelCount(), 4);
    EXPECT_EQ(sheet.GetWindowTextString(), "Survey");
    // Makes the inset of obs1 the current one, so that its removal further down also forces the
    // sheet to choose another.
    sheet.ShowPanel(1);

    // Other kinds of change reach the insets unchanged; before a delete, nothing is passed on.
    for (tCRUDEvents kind : {eAfterEdit, eAfterAppend, eAfterDelete}) {
        tCRUDEvent event(kind, tRecordHandle(ttPointObs, obs1).viewID, obs1);
        sheet.HandleCRUDEvent(&event);
    }
    // The numbers are the values of eAfterEdit, eAfterAppend and eAfterDelete in the order sent.
    // The last of them removes nothing, although it names obs1; the sheet acts on eBeforeDelete.
    EXPECT_EQ(shown.Inset(0)->heard, (std::vector<int>{3, 4, 6}));

    // While an inset writes, even the deletion of its record leaves the sheet alone.
    tCRUDEvent gone(eBeforeDelete, tRecordHandle(ttPointObs, obs1).viewID, obs1);
    sheet.IgnoreCRUDEvents = true;
    sheet.HandleCRUDEvent(&gone);
    EXPECT_EQ(sheet.PanelCount(), 4);
    // Still three: with the switch on, the event is neither acted on nor passed to the insets.
    EXPECT_EQ(shown.Inset(0)->heard.size(), 3u);
    sheet.IgnoreCRUDEvents = false;

    // The current inset's record goes: the best remaining one shows.
    sheet.HandleCRUDEvent(&gone);
    EXPECT_EQ(Insets(sheet), (std::vector<std::string>{H("tPointSummaryInset", ttPoint, point), H("tPointObsInset", ttPointObs, obs2),
                                                      H("tWarningFlagInset", ttPoint, point) + " flag flag"}));
    EXPECT_EQ(shown.Inset(0)->heard.size(), 3u) << "a delete is not passed on";
    EXPECT_EQ(sheet.CurrentPanel(), 0);
    EXPECT_TRUE(sheet.Panel(0)->IsWindowVisible());

    // A record shown by several insets loses all of them, from the last to the first.
    tCRUDEvent point_gone(eBeforeDelete, s.viewID, point);
    sheet.HandleCRUDEvent(&point_gone);
    EXPECT_EQ(Insets(sheet), (std::vector<std::string>{H("tPointObsInset", ttPointObs, obs2)}));
    EXPECT_EQ(sheet.CurrentPanel(), 0);
    tCRUDEvent last(eBeforeDelete, tRecordHandle(ttPointObs, obs2).viewID, obs2);
    sheet.HandleCRUDEvent(&last);
    EXPECT_EQ(sheet.PanelCount(), 0);
    EXPECT_EQ(sheet.CurrentPanel(), -1);
}

// The toolbar belongs to the sheet and changes with the inset shown. The test moves from an inset
// that cannot delete to one that can, then takes that ability away while the inset is on show.
TEST_F(SurveySheetTest, TheDeleteButtonFollowsCanDeleteAndRunsDelete)
{
    const long point = project.AddPoint("P1");
    PointObs(point);
    ShownSheet shown(tRecordHandle(ttPoint, point));
    tSurveyDataInsetSheet& sheet = shown.sheet;
    tCompactToolBar& bar = sheet.CompactToolBar();
    EXPECT_EQ(bar.GetImageList().GetImageCount(), 9) << "the images of bitmap 31132";
    RecordingInset* summary = shown.Inset(0);
    RecordingInset* observation = shown.Inset(1);
    // Set before the inset is shown, because showing it is what puts the button on the bar.
    observation->deletable = true;

    sheet.ShowPanel(0);
    EXPECT_EQ(bar.GetCount(), 0) << "an inset that cannot delete has no button";
    EXPECT_EQ(summary->EnableToolbarCommand(ID_INSET_DELETE), 0);
    sheet.ShowPanel(1);
    ASSERT_EQ(bar.GetCount(), 1);
    EXPECT_EQ(bar.GetItemID(0), ID_INSET_DELETE);
    EXPECT_EQ(bar.Buttons()[0].image, 1);
    CCmdUI ui(ID_INSET_DELETE);
    sheet.OnUpdateToolbarCommand(&ui);
    EXPECT_TRUE(ui.m_bEnabled);
    // Changed without showing the inset again: the button stays on the bar, and the update handler
    // must ask CanDelete afresh to grey it.
    observation->deletable = false;
    sheet.OnUpdateToolbarCommand(&ui);
    EXPECT_FALSE(ui.m_bEnabled) << "a record that stops being deletable greys the button";
    // The result tells whether the command was handled: 0 for an identifier the sheet does not
    // know, 1 for the delete command below.
    EXPECT_EQ(sheet.OnToolbarCommand(ID_INSET_DELETE + 1), 0);
    EXPECT_EQ(observation->deletes, 0) << "other commands do nothing";
    EXPECT_EQ(sheet.OnToolbarCommand(ID_INSET_DELETE), 1);
    EXPECT_EQ(observation->deletes, 1);
    // The plain survey inset answers false to both.
    tSurveyInset plain(kInsetTemplate, tRecordHandle(ttPoint, point));
    EXPECT_FALSE(plain.CanDelete());
    EXPECT_FALSE(plain.Delete());
}

// Sees the registry of test classes at work: a button is enabled if an inset with one of its class
// names is on the sheet. The point has no flags, so its second button is visible but disabled,
// giving shown {0, 1, 2} and enabled {0, 2}.
TEST_F(SurveySheetTest, GotoButtonsOfTheSheetFollowTheInsets)
{
    const long point = project.AddPoint("P1");
    const long other = project.AddPoint("P2");
    const long obs1 = PointObs(point), obs2 = PointObs(other);
    const long pair = Pair(obs1, obs2, 0);
    struct Case {
        tRecordHandle record;
        std::vector<int> shown;    // buttons shown, in order
        std::vector<int> enabled;  // of them, enabled
    };
    // A point: summary, flags, observations (no adjustment or event buttons), the sixth hidden.
    // A potential baseline: six buttons; flags and the statistics stay disabled, and so does the
    // baseline button.
    const Case cases[] = {
        {tRecordHandle(ttPoint, point), {0, 1, 2}, {0, 2}},
        {tRecordHandle(ttPointObsPair, pair), {0, 1, 2, 3, 4, 5}, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so its destructor closes the windows of one case before the next
        // one opens.
        ShownSheet shown(c.record);
        tGotoButtonPanel& panel = shown.sheet.GotoPanel();
        std::vector<int> visible, enabled;
        for (int i = 0; i < panel.ButtonCount(); ++i) {
            // The style bit tells what was set on the button itself. IsWindowVisible would also
            // depend on the windows above it.
            if (panel.Button(i).GetStyle() & WS_VISIBLE) visible.push_back(i);
            if ((panel.Button(i).GetStyle() & WS_VISIBLE) && panel.Button(i).IsWindowEnabled()) enabled.push_back(i);
        }
        EXPECT_EQ(visible, c.shown) << static_cast<int>(c.record.TableType());
        EXPECT_EQ(enabled, c.enabled) << static_cast<int>(c.record.TableType());
        EXPECT_EQ(panel.Button(0).PressedLook(), 1) << "the summary is shown";
    }
}

// The property window follows the selection while it is shown, and a record shown under another.
TEST_F(SurveySheetTest, ThePropertyWindowFollowsTheSelectionAndTheRecordTree)
{
    const long point = project.AddPoint("P1");
    const long other = project.AddPoint("P2");
    const long obs1 = PointObs(point), obs2 = PointObs(other);
    const long pair = Pair(obs1, obs2, 0);
    // A second observation at P1 that no baseline uses. It must be absent when the point is shown
    // under the baseline and back when the point is selected on its own.
    PointObs(point);
    // A subsystem that makes a survey sheet for one record and fills it, as the survey one does.
    class SheetMaker : public tSubSystem {
    public:
        SheetMaker() : tSubSystem(nullptr, nullptr) {}
        void AddPropertyPanels(tPropertyPanelSheet* sheet) override
        {
            // Offers a sheet just for a single record of a kind the sheet serves; with several
            // records selected it adds nothing.
            if (sheet->Records().size() == 1 && tSurveyDataInsetSheet::Serves(sheet->Records()[0].TableType()))
                sheet->AddPanel(new tSurveyDataInsetSheet(sheet->Records()[0]));
        }
        void AddPropertyPanelInsets(tInsetSheet* sheet) override
        {
            // The class check must come before the static_cast, which itself would accept any kind
            // of inset sheet.
            if (sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
        }
    } maker;
    tPropertyDialogFrame::Show(true);
    ASSERT_TRUE(tPropertyDialogFrame::IsShown());
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    tSelectionSet selection;
    selection.Append(tRecordHandle(ttPointObsPair, pair).viewID, pair);
    client->TheSelectionSet(selection, 0);
    ASSERT_NE(tPropertyDialogFrame::Panels(), nullptr);
    ASSERT_EQ(tPropertyDialogFrame::Panels()->Count(), 1);
    EXPECT_EQ(Insets(*tPropertyDialogFrame::Panels()->Sheet(0)).front(), H("tPotentialBaselineSummaryInset", ttPointObsPair, pair));
    tRecordHandle parent;
    EXPECT_FALSE(tPropertyDialogFrame::GetParentInTree(parent));

    // Message 2276: the point shown under the baseline, with only the baseline's observation.
    const tRecordHandle shownRecord(ttPointObsPair, pair), added(ttPoint, point);
    // The message carries the addresses of two local handles, the parent in wParam and the child
    // in lParam. That works because SendMessage returns only after the message is handled; a
    // posted message could outlive them.
    tPropertyDialogFrame::Self()->SendMessage(WM_PROPERTY_SHOW_CHILD, reinterpret_cast<WPARAM>(&shownRecord),
                                              reinterpret_cast<LPARAM>(&added));
    ASSERT_TRUE(tPropertyDialogFrame::GetParentInTree(parent));
    EXPECT_EQ(parent, shownRecord);
    // Still one: the sheet of the point has taken the place of the baseline's and does not stand
    // beside it.
    ASSERT_EQ(tPropertyDialogFrame::Panels()->Count(), 1);
    tPanelSheet* sheet = tPropertyDialogFrame::Panels()->Sheet(0);
    EXPECT_TRUE(sheet->GetSafeHwnd()) << "made in the window";
    EXPECT_EQ(Insets(*sheet), (std::vector<std::string>{H("tPointSummaryInset", ttPoint, point), H("tPointObsInset", ttPointObs, obs1)}));

    // Hidden, the window does not follow.
    tPropertyDialogFrame::Show(false);
    // A fresh set, because Append adds to what is already there and two records would be selected.
    selection = tSelectionSet();
    selection.Append(tRecordHandle(ttPoint, other).viewID, other);
    client->TheSelectionSet(selection, 0);
    // P2 was selected while the window was hidden, yet the sheet still belongs to P1.
    EXPECT_EQ(Insets(*tPropertyDialogFrame::Panels()->Sheet(0)).front(), H("tPointSummaryInset", ttPoint, point));
    tPropertyDialogFrame::Show(true);
    selection = tSelectionSet();
    selection.Append(tRecordHandle(ttPoint, point).viewID, point);
    client->TheSelectionSet(selection, 0);
    // The summary and both observations: selected directly, the point is a root again and the
    // filter of the baseline no longer applies.
    EXPECT_EQ(Insets(*tPropertyDialogFrame::Panels()->Sheet(0)).size(), 3u) << "all of the point's observations again";
}

// Keeps the relayed mouse messages it hears.
class RelayOwner : public CWnd {
public:
    std::vector<MSG> relayed;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only a pointer to the mouse message arrives, so the message itself is copied for the
        // checks made later.
        if (message == RelayEventMessage()) relayed.push_back(*reinterpret_cast<const MSG*>(wParam));
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
};

// Goes from the list of vectors to the tip of the closed box, then to the tips in the open list,
// and last to the relay window by itself. Of the three vectors just one may have a tip, so an
// empty tip can be tested for two separate reasons.
TEST_F(SurveySheetTest, VectorComboBoxListsTheVectorsOfABaselineWithTheirSolutionTips)
{
    const long point = project.AddPoint("P1");
    const long other = project.AddPoint("P2");
    const long pair = Pair(PointObs(point), PointObs(other), 0);
    tSolutionTbl solution{};
    solution.SolutionType = 4;
    solution.SolutionFrequency = 1;
    solution.Ratio = 12.5;
    solution.ReferenceVariance = 1.2;
    solution.RMS = 0.004;
    const long solutionID = Append(ttSolution, solution);
    tVectorTbl v{};
    v.PointObsPairID = static_cast<std::int32_t>(pair);
    v.StartTime = v.StopTime = 1e308;
    v.SolutionID = static_cast<std::int32_t>(solutionID);
    v.DeltaX = 300;
    v.DeltaY = 400;
    const long fixed = Append(ttVector, v);
    // Keeps the readable solution and changes just the processor type, so the empty tip expected
    // for this vector comes from its type and not from a missing solution. The next vector turns
    // this round: type 0, with a solution identifier that has no row.
    v.ProcessorType = 2;
    const long rtk = Append(ttVector, v);
    v.ProcessorType = 0;
    v.SolutionID = 999;
    const long unsolved = Append(ttVector, v);
    tPointObsPairTbl p{};
    // The whole row is read first, so the update changes the vector and keeps the pair's other
    // fields.
    ASSERT_TRUE(tAccessTable(ttPointObsPair).Read(pair, &p));
    p.VectorID = static_cast<std::int32_t>(fixed);
    ASSERT_TRUE(tAccessTable(ttPointObsPair).Update(&p));
    const long empty = Pair(PointObs(point), PointObs(other), 0);

    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    tVectorSolutionComboBox box;
    ASSERT_TRUE(box.Create(nullptr, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 100), &host, 1700));
    box.LoadVectors(pair);
    ASSERT_EQ(box.GetCount(), 3);
    // The vectors were appended as fixed, rtk, unsolved, so the list runs the other way round and
    // the pair's own vector, fixed, ends up at index 2.
    EXPECT_EQ(static_cast<long>(box.GetItemData(0)), unsolved) << "highest identifier first";
    EXPECT_EQ(static_cast<long>(box.GetItemData(1)), rtk);
    EXPECT_EQ(static_cast<long>(box.GetItemData(2)), fixed);
    EXPECT_EQ(box.GetCurSel(), 2) << "the pair's vector";
    const std::string tip = box.TipText(2).GetString();
    EXPECT_NE(tip.find("Ratio"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Length"), std::string::npos) << tip;
    EXPECT_TRUE(box.TipText(1).IsEmpty()) << "a real-time kinematic vector";
    EXPECT_TRUE(box.TipText(0).IsEmpty()) << "a solution that cannot be read";
    EXPECT_TRUE(box.TipText(-1).IsEmpty());
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&host));
    box.SetToolTip(&tips);
    // A tooltip control breaks its text into lines only once a maximum width has been set.
    EXPECT_EQ(tips.GetMaxTipWidth(), 32767);
    CString shown;
    tips.GetText(shown, &box);
    EXPECT_EQ(std::string(shown.GetString()), tip);

    // The drop-down list (a list box standing in for it) paints: the relay window takes its mouse
    // messages, and the tip follows the item under the mouse.
    CListBox list;
    ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 30, 200, 130), &host, 1702));
    // Filled in the order of the box, so a row in this list has the same index as the vector in
    // the box.
    for (int i = 0; i < box.GetCount(); ++i) list.AddString(box.GetLBText(i));
    // The answer holds the nearest item in the low word and, in the high word, whether the point
    // misses the items: y 20 hits item 1, while y 90 is past the end and gives item 2 with a 1.
    EXPECT_EQ(list.SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 20)), MAKELPARAM(1, 0));
    EXPECT_EQ(list.SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 90)), MAKELPARAM(2, 1)) << "below the last item";
    // A list box sends this message to its parent when it is about to draw, with its own handle in
    // lParam. That is how the box gets hold of its drop-down list, so the test sends it by hand.
    box.SendMessage(WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    ASSERT_NE(box.RelayWindow(), nullptr);
    EXPECT_FALSE(tips.IsActive());
    const int row = CListBox::kItemHeight;
    struct Hover {
        int y;
        bool tipped;
    };
    // The rows are 0 unsolved, 1 rtk and 2 fixed. Thus 2 * row + 3 falls in row 2 and shows the
    // tip, row + 3 falls in row 1 and clears it, 5 * row lies below the three items and keeps it
    // off, and 2 * row + 1 must bring it back after it was switched off.
    for (const Hover& h : {Hover{2 * row + 3, true}, Hover{row + 3, false}, Hover{5 * row, false}, Hover{2 * row + 1, true}}) {
        list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, h.y));
        CString over;
        tips.GetText(over, box.RelayWindow());
        EXPECT_EQ(std::string(over.GetString()), h.tipped ? tip : std::string()) << h.y;
        EXPECT_EQ(tips.IsActive() != FALSE, h.tipped) << h.y;
        EXPECT_EQ(tips.IsTipShown() != FALSE, h.tipped) << h.y;
    }
    box.LoadVectors(empty);
    // Loading a pair without vectors clears the old items and leaves nothing selected.
    EXPECT_EQ(box.GetCount(), 0);
    EXPECT_EQ(box.GetCurSel(), -1);

    // The relay window hands mouse messages to its owner with the point, then handles them.
    RelayOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    tRelayToolTipWnd relay;
    ASSERT_TRUE(relay.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &owner, 1701));
    relay.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(7, 9));
    relay.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(7, 9));
    relay.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    // Three messages were sent; the right button one in the middle is not relayed.
    ASSERT_EQ(owner.relayed.size(), 2u) << "mouse moves and left button messages only";
    EXPECT_EQ(owner.relayed[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    // The point is the one from lParam, in the relay window's own coordinates, whereas the pt of a
    // queued message normally holds screen coordinates.
    EXPECT_EQ(owner.relayed[0].pt.x, 7);
    EXPECT_EQ(owner.relayed[0].pt.y, 9);
    EXPECT_EQ(owner.relayed[0].hwnd, relay.GetSafeHwnd());
    EXPECT_EQ(owner.relayed[1].message, static_cast<UINT>(WM_LBUTTONUP));
    // Children go before their parents, and all the windows go while their C++ objects are still
    // in scope.
    relay.DestroyWindow();
    owner.DestroyWindow();
    tips.DestroyWindow();
    box.DestroyWindow();
    list.DestroyWindow();
    host.DestroyWindow();
}

} // namespace surveysheet_test
