// The insets of GPS baselines, their statistics and covariances, and of point observations, over a
// small project whose rows are read back with the sqlite3 tool: the observation state and the
// adjustment flag of a baseline, the vector a baseline shows, the solution list and its deletion
// of the other solutions, the vector values of the raw GPS import's converter, the statistics
// table, and the antenna set-up of an occupation with a catalogue of test antennas.
#include "survey/panels/tBaselineInsets.h"
#include "survey/panels/tBaselineStatisticsInsets.h"
#include "survey/panels/tPointObsInset.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include "framework/app/PointObsTimeSpan.h"
#include "framework/app/tAntennaConverters.h"
#include "framework/app/tDesktop.h"
#include "base/taldrun/Taldrun.h"
#include "engine/base/TempHeap.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/WinUser.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/RecomputeTestProject.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace baseline_insets_test {

// Marks a real field that has no value. The tests compare it with ==, so it has to pass through
// tables and insets unchanged, without any arithmetic on it.
constexpr double kNull = 1e308;

// The entries are chosen to tell rules apart. Methods are not listed in number order, so listing
// order and number order give different results. "Bottom of mount" is method 4, 1 or 0 depending
// on the antenna, so the name alone does not identify a method. Antenna 3 has a RINEX name but
// lies outside the Survey group, while antenna 2 is in the group and has no RINEX name.
const char* const kCatalogue = R"(antenna 0
    name     "None"
    groups   Survey
    method   0 "Antenna reference point" reference
    default  0
end
antenna 1
    name     "Test rover antenna"
    groups   Survey
    rinex    "TST_ROVER       NONE"
    method   4 "Bottom of mount" vertical 0.0
    method   2 "Bottom of notch" slant 0.1 -0.03
    default  4
end
antenna 2
    name     "Test base antenna"
    groups   Survey
    method   7 "Phase centre mark" vertical 0.05
    method   1 "Bottom of mount" vertical 0.0
    default  7
end
antenna 3
    name     "Field antenna"
    groups   Other
    rinex    "TST_FIELD       NONE"
    method   0 "Bottom of mount" vertical 0.0
end
)";

// A window for an inset, made as the sheet makes it: data read, then the window.
struct Shown {
    // Declared before the inset and so destroyed after it, which keeps the parent object alive as
    // long as its child.
    CWnd host;
    std::unique_ptr<tSurveyDataInset> inset;
    explicit Shown(tSurveyDataInset* made) : inset(made)
    {
        EXPECT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
        inset->ReloadData();
        EXPECT_TRUE(inset->CreatePanel(&host));
    }
    ~Shown()
    {
        // The panel goes before its parent window. Both windows are closed here explicitly, while
        // the two objects still exist.
        inset->DestroyWindow();
        host.DestroyWindow();
    }
    std::string Text(int id)
    {
        CWnd* control = inset->GetDlgItem(id);
        // A missing control gives a text of its own, so it cannot be mistaken for a control that
        // is present and empty.
        return control ? std::string(control->GetWindowTextString().GetString()) : std::string("<no control>");
    }
    bool Enabled(int id)
    {
        CWnd* control = inset->GetDlgItem(id);
        // A missing control counts as not enabled.
        return control && control->IsWindowEnabled();
    }
};

// The insets reach resources, creators, client, display settings and antenna catalogue through
// process-wide objects, so each test sets these up anew. The project and the catalogue directory
// are members: they are constructed before SetUp runs and destroyed after TearDown.
class BaselineInsetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so later code can count on
        // the resources being there.
        ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
        const tStringTable* strings = tResourceModules::LoadLibrary("mossel/MosselRes", &error);
        ASSERT_NE(strings, nullptr) << error;
        tResourceModules::SetResourceHandle(strings);
        tSurveyInsetCreators::Reset();
        // The tests that create insets by name, and the sheet, find them through this
        // registration.
        RegisterGPSInsets();
        tSurveySeams::Reset();
        // Insets that ask the desktop and tests that ask the internal client now use one client,
        // and so one undo history.
        tDesktop::Client(KodrinClient::InternalClient());
        RegisterAntennaConverters();
        tPropertyDialogFrame::ReadOnly(false);
        // A known starting form: values at the marks, shown as north, east and elevation. The
        // settings are global and a test may leave them changed, so they are set each time.
        tDisplaySettings::Global()->ShowGPSObservationsAtGround(1);
        tDisplaySettings::Global()->VectorDisplay(vdtDeltaNEE);
        // The stream is a temporary and closes at the end of this statement, so the catalogue is
        // fully written before it is loaded.
        std::ofstream(catalogue.file("antennas.cat")) << kCatalogue;
        ASSERT_EQ(TaldrunLoadCatalogue(catalogue.path().c_str()), 0);
        // A load can report success and still list problems; both are checked, so a mistake in the
        // text above shows up here.
        ASSERT_TRUE(TaldrunLoadProblems().empty());
    }
    void TearDown() override
    {
        TaldrunUnloadCatalogue();
        SetPointObsSpanSource(nullptr);
        tPropertyDialogFrame::Destroy();
        tSurveyInsetCreators::Reset();
        // Some tests install a converter that captures their local variables by reference. Those
        // variables are gone by now, so the converter must not stay installed.
        tSurveySeams::Reset();
        tDesktop::Client(nullptr);
        MSG msg{};
        // Empties the message queue, so that nothing posted during this test is delivered during
        // the next one.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CUiResources::Reset();
        tResourceModules::Reset();
    }

    // Returns the identifier of the new row, which the helpers below use as a reference in other
    // rows. The row's structure has to be the one that belongs to the table type; nothing here
    // checks it.
    template <class Row>
    long Append(tTableType type, const Row& row)
    {
        return tAccessTable(type).Append(&row);
    }
    // A setup of 0 leaves the observation without an antenna set-up.
    long Occupation(long point, long setup, long source = 0)
    {
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = kNull;
        o.AntennaSetupID = static_cast<std::int32_t>(setup);
        o.SourceReferenceID = static_cast<std::int32_t>(source);
        return Append(ttPointObs, o);
    }
    // Type and method are numbers from the catalogue above: Setup(1, 2, 1.25) is the rover antenna
    // measured to "Bottom of notch".
    long Setup(int type, int method, double height)
    {
        tAntennaSetupTbl a{};
        a.StartTime = a.StopTime = kNull;
        a.AntennaType = type;
        a.AntennaINIMethodID = method;
        a.AntennaHeight = height;
        return Append(ttAntennaSetup, a);
    }
    // A baseline between two new points.
    long Pair(long vector = 0, int status = 0, int observationClass = 0, bool adjust = true)
    {
        // The counter is raised for the first name and reused for the second, giving A1 and B1,
        // then A2 and B2. Tests rebuild the expected names from it, which works for the pair made
        // last.
        const long a = project.AddPoint(("A" + std::to_string(++points)).c_str());
        const long b = project.AddPoint(("B" + std::to_string(points)).c_str());
        tPointObsPairTbl p{};
        p.PtObsID1 = static_cast<std::int32_t>(Occupation(a, 0));
        p.PtObsID2 = static_cast<std::int32_t>(Occupation(b, 0));
        p.VectorID = static_cast<std::int32_t>(vector);
        p.ObservationStatus = status;
        p.ObservationUsage = observationClass;
        p.fAdjustmentEnabled = adjust ? 1 : 0;
        return Append(ttPointObsPair, p);
    }
    long Solution(double ratio, double refVar, double rms)
    {
        tSolutionTbl s{};
        s.SolutionType = 1;
        s.SolutionFrequency = 1;
        s.Ratio = ratio;
        s.ReferenceVariance = refVar;
        s.RMS = rms;
        s.StartTime = s.StopTime = kNull;
        return Append(ttSolution, s);
    }
    // The default deltas 3, 4 and 12 make a length of exactly 13, which the statistics test
    // expects.
    long Vector(long pair, int mode, int method, long solution = 0, double x = 3, double y = 4, double z = 12)
    {
        tVectorTbl v{};
        v.PointObsPairID = static_cast<std::int32_t>(pair);
        v.SolutionID = static_cast<std::int32_t>(solution);
        v.StartTime = v.StopTime = kNull;
        v.ProcessorType = mode;
        v.SolutionQuality = method;
        v.DeltaX = x;
        v.DeltaY = y;
        v.DeltaZ = z;
        // Left null, so the row offers no ready values for north, east and up.
        v.DeltaNorth = v.DeltaEast = v.DeltaUp = kNull;
        v.HorizontalPrecision = 0.005;
        v.VerticalPrecision = 0.012;
        return Append(ttVector, v);
    }
    // A quality row; terms not given are null.
    long Quality(long vector, bool covariances, double dop1, double dop2, int count1 = 7, int count2 = 120, double rms = 0.004,
                 int nullTerm = -1)
    {
        tVectorQualityTbl q{};
        q.VectorID = static_cast<std::int32_t>(vector);
        // Counts the covariance terms in the order of the list, starting at 0: a nullTerm of 4
        // leaves out YZ, and -1 matches none. When covariances is false all six are null, whatever
        // nullTerm says.
        int term = 0;
        for (double* v : {&q.CovarianceXX, &q.CovarianceXY, &q.CovarianceXZ, &q.CovarianceYY, &q.CovarianceYZ, &q.CovarianceZZ})
            *v = covariances && term++ != nullTerm ? 1e-6 : kNull;
        // Figures the tests do not set are null, so they cannot be taken for a value under test.
        for (double* v : {&q.QualityValue3, &q.QualityValue4, &q.QualityValue5, &q.QualityValue6, &q.QualityValue7,
                          &q.QualityValue8, &q.SemiMajorAxis, &q.SemiMinorAxis, &q.ErrorEllipseOrientation, &q.QualityValue9})
            *v = kNull;
        q.RMS = rms;
        q.QualityValue1 = dop1;
        q.QualityValue2 = dop2;
        q.QualityCount1 = count1;
        q.QualityCount2 = count2;
        return Append(ttVectorQuality, q);
    }
    // Pair and vector refer to each other. The pair is therefore stored first with vector 0, then
    // the vector with the pair's identifier, and this update closes the circle. It writes the
    // table directly, so it belongs before the inset under test reads its data.
    void SetVectorOfPair(long pair, long vector)
    {
        tPointObsPairTbl p{};
        ASSERT_EQ(tAccessTable(ttPointObsPair).Read(pair, &p), 1);
        p.VectorID = static_cast<std::int32_t>(vector);
        ASSERT_EQ(tAccessTable(ttPointObsPair).Update(&p), 1);
    }
    // Gives status, class, adjustment flag and vector, separated by bars. A flag that is set reads
    // back as -1 although Pair stores 1, so "0|0|-1|5" is a normal pair with its flag on and
    // vector 5.
    std::string PairRow(long pair)
    {
        return project.Sql("SELECT ObservationStatus, ObservationUsage, fAdjustmentEnabled, VectorID FROM [Point Obs Pair] WHERE "
                           "PointObsPairID=" + std::to_string(pair));
    }
    static std::string Null() { return std::string(tDisplaySettings::GlobalNullString().GetString()); }
    static std::string Str(UINT id) { return std::string(LoadStr(id)); }

    suite_testing::TempDir catalogue;
    RecomputeTestProject project;
    int points = 0;
};

// The flag can be edited when status and class are both 0 and the pair's vector has covariances.
// Apart from the first two, each case breaks this rule; the second shows that the stored value of
// the flag has no say in it.
TEST_F(BaselineInsetsTest, TheSummaryShowsTheStateAndLetsTheFlagBeEditedOnlyForANormalBaselineWithCovariances)
{
    struct Case {
        const char* what;
        int status, observationClass;
        bool covariances, vector, stored;
        bool editable;
        std::string mode, method;
    };
    const Case cases[] = {
        {"normal, covariances", 0, 0, true, true, true, true, Str(50423), Str(50427)},
        {"normal, flag off", 0, 0, true, true, false, true, Str(50423), Str(50427)},
        {"class 1", 0, 1, true, true, true, false, Str(50423), Str(50427)},
        {"disabled", 1, 0, true, true, true, false, Str(50423), Str(50427)},
        {"no covariances", 0, 0, false, true, true, false, Str(50423), Str(50427)},
        {"no vector", 0, 0, false, false, true, false, Str(50425), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long pair = Pair(0, c.status, c.observationClass, c.stored);
        if (c.vector) {
            // The vector refers to the pair, so it can only be made now. In the case without a
            // vector the pair keeps VectorID 0.
            const long v = Vector(pair, 1, 1);
            Quality(v, c.covariances, 2.0, 3.0);
            SetVectorOfPair(pair, v);
        }
        Shown shown(new tBaselineSummaryInset(tRecordHandle(ttPointObsPair, pair)));
        auto& inset = static_cast<tBaselineSummaryInset&>(*shown.inset);
        EXPECT_EQ(inset.AdjustmentFlagEditable(), c.editable);
        EXPECT_EQ(shown.Enabled(1844), c.editable);
        // A flag that cannot be edited is shown cleared even when it is stored as set: "class 1"
        // has the flag on and expects an unchecked box.
        EXPECT_EQ(inset.IsDlgButtonChecked(1844) == BST_CHECKED, c.editable && c.stored);
        EXPECT_EQ(shown.Text(1077), c.mode);
        EXPECT_EQ(shown.Text(1078), c.method);
        EXPECT_EQ(shown.Text(1339), "A" + std::to_string(points));
        EXPECT_EQ(shown.Text(1647), "B" + std::to_string(points));
        // One list stands for two fields. Status 1 is entry 2; otherwise the entry is the class,
        // so status 0 with class 1 is entry 1.
        EXPECT_EQ(static_cast<CComboBox*>(inset.GetDlgItem(1654))->GetCurSel(), c.status == 1 ? 2 : c.observationClass);
    }
    // The potential summary is the same inset under its own name.
    tSurveyInset* potential = tSurveyInsetCreators::Create("tPotentialBaselineSummaryInset", {tRecordHandle(ttPointObsPair, 1)});
    ASSERT_NE(potential, nullptr);
    EXPECT_STREQ(potential->GetRuntimeClass()->m_lpszClassName, "tPotentialBaselineSummaryInset");
    // It has its own class name but is still a kind of the ordinary summary, so code that tests
    // for the base class treats both alike.
    EXPECT_TRUE(potential->IsKindOf(RUNTIME_CLASS(tBaselineSummaryInset)));
    // The creator hands over ownership. This inset was never given a window, so deleting it is
    // enough.
    delete potential;
}

TEST_F(BaselineInsetsTest, StateAndFlagAreWrittenApartAndOnlyTheStateAsksForARecompute)
{
    const long pair = Pair(0, 0, 0, true);
    const long v = Vector(pair, 1, 1);
    Quality(v, true, 2.0, 3.0);
    SetVectorOfPair(pair, v);
    const std::string id = std::to_string(v);
    Shown shown(new tBaselineSummaryInset(tRecordHandle(ttPointObsPair, pair)));
    auto& inset = static_cast<tBaselineSummaryInset&>(*shown.inset);
    auto* state = static_cast<CComboBox*>(inset.GetDlgItem(1654));
    auto* flag = static_cast<CButton*>(inset.GetDlgItem(1844));
    KodrinServer* server = KodrinServer::Server();
    // Cleared first, so that a mark seen below comes from the clicks and not from storing the rows
    // above.
    server->RecomputeNeeded(0);

    // The flag alone: only fAdjustmentEnabled changes, and no recompute is asked for.
    flag->Click();
    EXPECT_EQ(PairRow(pair), "0|0|0|" + id);
    EXPECT_EQ(server->RecomputeNeeded(), 0);
    flag->Click();
    EXPECT_EQ(PairRow(pair), "0|0|-1|" + id);
    EXPECT_EQ(server->RecomputeNeeded(), 0);

    // Entry 2 disables the baseline: status and class are written, the box is cleared and greyed,
    // the stored flag stays.
    state->UserSelect(2);
    // Status becomes 1 while the flag column keeps its -1, although the box on screen is now
    // cleared.
    EXPECT_EQ(PairRow(pair), "1|0|-1|" + id);
    EXPECT_EQ(server->RecomputeNeeded(), 1);
    EXPECT_FALSE(shown.Enabled(1844));
    EXPECT_EQ(flag->GetCheck(), BST_UNCHECKED);
    // Entry 1 (class 1) clears the status; entry 0 shows the stored flag again.
    state->UserSelect(1);
    EXPECT_EQ(PairRow(pair), "0|1|-1|" + id);
    EXPECT_FALSE(shown.Enabled(1844));
    state->UserSelect(0);
    EXPECT_EQ(PairRow(pair), "0|0|-1|" + id);
    EXPECT_TRUE(shown.Enabled(1844));
    // The check returns because the cleared box was display only. Had a save taken the greyed box
    // at its word, the flag would have been stored as 0 two steps ago.
    EXPECT_EQ(flag->GetCheck(), BST_CHECKED);

    // Each save was one undoable step: undoing the last brings class 1 back.
    KodrinClient::InternalClient()->TheUndoManager()->Undo();
    EXPECT_EQ(PairRow(pair), "0|1|-1|" + id);
}

// A pair that names no vector but has status 2 shows its lowest-numbered vector in the baseline
// inset; its summary and its statistics speak of the pair's own vector, of which it has none.
TEST_F(BaselineInsetsTest, APairOfStatusTwoShowsItsLowestVectorInTheBaselineInsetOnly)
{
    const long pair = Pair(0, 2);
    const long low = Vector(pair, 1, 3, Solution(8.5, 1.25, 0.006), 6, 8, 0);
    const long high = Vector(pair, 0, 0, Solution(2.0, 9.0, 0.02), 1, 1, 1);
    Quality(low, true, 1.5, 2.5);
    Quality(high, false, 9.0, 9.0);
    std::vector<long> converted;
    // Notes each vector the converter is asked for and returns its identifier as the first north
    // value, so the group shows which vector it was filled from.
    tSurveySeams::Current().convertVector = [&](long vector, bool, tSurveySeams::tVectorResults& r) {
        converted.push_back(vector);
        r.neu[0] = static_cast<double>(vector);
    };
    EXPECT_EQ(ActiveVectorOfPair(pair), low);
    EXPECT_EQ(tSurveyDataInsetSheet::VectorOfPair(pair), low) << "the sheet asks the same rule";

    Shown summary(new tBaselineSummaryInset(tRecordHandle(ttPointObsPair, pair)));
    auto& s = static_cast<tBaselineSummaryInset&>(*summary.inset);
    // These are the answers for a pair without a vector of its own, although two vectors refer to
    // the pair.
    EXPECT_EQ(s.Mode(), -2);
    EXPECT_EQ(s.FieldMethod(), -1);
    EXPECT_FALSE(s.HasCovariances());
    EXPECT_EQ(summary.Text(1078), "");
    // Its flag stays greyed all the same: only a pair of status and class 0 takes it.
    EXPECT_FALSE(summary.Enabled(1844));

    // Empty statistics, processed and real-time kinematic alike: the pair's VectorID is 0.
    Shown statistics(new tBaselineObservationStatisticsInset(tRecordHandle(ttPointObsPair, pair)));
    auto& st = static_cast<tBaselineObservationStatisticsInset&>(*statistics.inset);
    EXPECT_EQ(st.Vector().VectorID, 0);
    EXPECT_EQ(st.Solution().SolutionID, 0);
    EXPECT_EQ(st.Length(), 1e308);
    EXPECT_EQ(st.Dilution(), 1e308);
    EXPECT_EQ(statistics.Text(1650), "");
    EXPECT_EQ(statistics.Text(1863), "");
    EXPECT_EQ(statistics.Text(7595), std::string(LoadStr(2216)));
    // The kinematic inset writes its empty values as the null text of the display settings.
    Shown rtk(new tRTKBaselineObservationStatisticsInset(tRecordHandle(ttPointObsPair, pair)));
    const std::string nullText = tDisplaySettings::Global()->NullString().GetString();
    EXPECT_EQ(rtk.Text(1342), nullText);
    EXPECT_EQ(rtk.Text(1300), nullText);
    EXPECT_EQ(rtk.Text(1299), nullText);

    Shown vector(new tBaselineInset(tRecordHandle(ttPointObsPair, pair)));
    auto& b = static_cast<tBaselineInset&>(*vector.inset);
    EXPECT_EQ(b.ActiveVector(), tRecordHandle(ttVector, low));
    ASSERT_EQ(b.Solutions().GetCount(), 2);
    EXPECT_EQ(b.Solutions().GetCurSel(), -1) << "the pair has chosen no vector";
    EXPECT_DOUBLE_EQ(b.Group().neu[0], static_cast<double>(low));
    // The converter was not asked for the higher vector at any point, not even to discard its
    // result.
    for (long v : converted) EXPECT_EQ(v, low);
    // Nothing stored changed.
    EXPECT_EQ(PairRow(pair), "2|0|-1|0");
    // Choosing the stand-in makes it the pair's vector, and the list then selects it.
    int lowAt = -1;
    // The entry is searched by its item data, since the list runs from the highest identifier down
    // and the lowest vector is not the first entry.
    for (int i = 0; i < b.Solutions().GetCount(); ++i)
        if (static_cast<long>(b.Solutions().GetItemData(i)) == low) lowAt = i;
    ASSERT_GE(lowAt, 0);
    b.Solutions().UserSelect(lowAt);
    // Status 2 stays as it was; choosing an entry changes the vector column alone.
    EXPECT_EQ(PairRow(pair), "2|0|-1|" + std::to_string(low));
    // The box is filled again from the stored row. The pair now names a vector, so this time an
    // entry is selected where there was none before.
    b.Solutions().LoadVectors(pair);
    EXPECT_EQ(b.Solutions().GetCurSel(), lowAt);
}

// Three solutions are needed here: one chosen at the start, one to change to, and a third so that
// more than one row has to be deleted.
TEST_F(BaselineInsetsTest, ChoosingASolutionStoresItAndDeletingTheOthersIsOneStep)
{
    const long pair = Pair();
    const long v1 = Vector(pair, 0, 0, Solution(3, 1, 0.01));
    const long v2 = Vector(pair, 0, 0, Solution(4, 1, 0.01));
    const long v3 = Vector(pair, 0, 0, Solution(5, 1, 0.01));
    SetVectorOfPair(pair, v1);
    // Ten times the identifier as the Z value ties the displayed group to one particular vector.
    tSurveySeams::Current().convertVector = [](long vector, bool, tSurveySeams::tVectorResults& r) { r.xyz[2] = vector * 10.0; };
    Shown shown(new tBaselineInset(tRecordHandle(ttPointObsPair, pair)));
    auto& inset = static_cast<tBaselineInset&>(*shown.inset);
    tVectorSolutionComboBox& list = inset.Solutions();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.IsWindowEnabled());
    EXPECT_EQ(static_cast<long>(list.GetItemData(list.GetCurSel())), v1);

    // The second vector is chosen: the pair names it, in one undoable step.
    int at = -1;
    for (int i = 0; i < list.GetCount(); ++i)
        if (static_cast<long>(list.GetItemData(i)) == v2) at = i;
    list.UserSelect(at);
    EXPECT_EQ(PairRow(pair), "0|0|-1|" + std::to_string(v2));
    EXPECT_EQ(inset.ActiveVector().recordID, v2);
    // The group was converted again for the new choice, without an explicit reload by the test.
    EXPECT_DOUBLE_EQ(inset.Group().xyz[2], v2 * 10.0);

    tCompactToolBar bar;
    inset.SetupToolbar(bar);
    // The command needs a writable dialog and more than one solution. Each condition is taken away
    // in turn: read-only here, the single remaining solution after the deletion.
    EXPECT_EQ(inset.EnableToolbarCommand(ID_DELETE_OTHER_SOLUTIONS), 1);
    tPropertyDialogFrame::ReadOnly(true);
    EXPECT_EQ(inset.EnableToolbarCommand(ID_DELETE_OTHER_SOLUTIONS), 0) << "read-only";
    tPropertyDialogFrame::ReadOnly(false);
    // The ordinary delete command is not offered by this inset, even when it is writable.
    EXPECT_EQ(inset.EnableToolbarCommand(ID_INSET_DELETE), 0);

    // Delete the other solutions: the two not chosen go, as one step that undo brings back.
    EXPECT_EQ(inset.DoToolbarCommand(bar, ID_DELETE_OTHER_SOLUTIONS), 1);
    // One identifier without a line break proves that exactly one row is left and that it is the
    // chosen one.
    EXPECT_EQ(project.Sql("SELECT VectorID FROM Vector WHERE PointObsPairID=" + std::to_string(pair)), std::to_string(v2));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.IsWindowEnabled()) << "one solution: nothing to choose";
    EXPECT_EQ(inset.EnableToolbarCommand(ID_DELETE_OTHER_SOLUTIONS), 0);
    // A single undo has to bring back both deleted rows; one step per row would leave the count at
    // 2.
    KodrinClient::InternalClient()->TheUndoManager()->Undo();
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM Vector WHERE PointObsPairID=" + std::to_string(pair)), "3");
    // The pair still names the second vector, because choosing it was an earlier step than the
    // deletion.
    EXPECT_EQ(PairRow(pair), "0|0|-1|" + std::to_string(v2));
    (void)v3;
}

TEST_F(BaselineInsetsTest, VectorValuesReachTheGroupTripleOfEachFormAtTheMarksOrTheAntennas)
{
    const long pair = Pair();
    const long v = Vector(pair, 0, 0);
    SetVectorOfPair(pair, v);
    std::vector<bool> asked;
    // The converter's ground results are 1..9, its antenna results 11..19; Z at the antennas
    // cannot be given.
    tSurveySeams::Current().convertVector = [&](long, bool atGround, tSurveySeams::tVectorResults& r) {
        asked.push_back(atGround);
        // The offset of 10 tells the two places apart: the first polar value is 1 at the marks and
        // 11 at the antennas, the last X, Y, Z value 9 or, before it is set to null, 19.
        const double base = atGround ? 0 : 10;
        for (int i = 0; i < 3; ++i) {
            r.polar[i] = base + 1 + i;
            r.neu[i] = base + 4 + i;
            r.xyz[i] = base + 7 + i;
        }
        if (!atGround) r.xyz[2] = kNull;
    };
    Shown shown(new tBaselineInset(tRecordHandle(ttPointObsPair, pair)));
    auto& inset = static_cast<tBaselineInset&>(*shown.inset);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked.back());
    EXPECT_EQ(inset.IsDlgButtonChecked(1725), BST_CHECKED);
    EXPECT_EQ(inset.IsDlgButtonChecked(1691), BST_CHECKED);

    struct Form {
        int radio;
        tVectorDisplayTypes type;
        std::string first;  // the first value shown at the marks
    };
    // North, east and elevation is the form the test starts in, so it comes last. Each click then
    // changes the form, and every expected value differs from the one before: 7, 1 and 4.
    const Form forms[] = {
        {1711, vdtDeltaXYZ, std::string(tConvert::CoordinateDelta(7).GetString())},
        {1710, vdtAzimuthDistance, std::string(tConvert::Azimuth(1).GetString())},
        {1691, vdtDeltaNEE, std::string(tConvert::CoordinateDelta(4).GetString())},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.radio);
        static_cast<CButton*>(inset.GetDlgItem(f.radio))->Click();
        EXPECT_EQ(tDisplaySettings::Global()->VectorDisplay(), f.type) << "a global display setting";
        EXPECT_EQ(shown.Text(1712), f.first);
    }

    // At the antennas: the antenna results, a value not given shows empty.
    static_cast<CButton*>(inset.GetDlgItem(1725))->Click();
    // The click on the check box makes the inset convert again, this time for the antennas.
    EXPECT_FALSE(asked.back());
    EXPECT_EQ(tDisplaySettings::Global()->ShowGPSObservationsAtGround(), 0);
    EXPECT_DOUBLE_EQ(inset.Group().polar[0], 11);
    // Element 2 of the second triple: 10 + 4 + 2 = 16.
    EXPECT_DOUBLE_EQ(inset.Group().neu[2], 16);
    EXPECT_EQ(inset.Group().xyz[2], kNull);
    static_cast<CButton*>(inset.GetDlgItem(1711))->Click();
    // The form changes but the place does not, so the first value is the antenna result 10 + 7 =
    // 17 and not 7.
    EXPECT_EQ(shown.Text(1712), std::string(tConvert::CoordinateDelta(17).GetString()));
    EXPECT_EQ(shown.Text(1714), std::string(tConvert::CoordinateDelta(kNull).GetString()));

    // Without the raw GPS import's converter every value is null.
    tSurveySeams::Current().convertVector = nullptr;
    // The group still holds the antenna results at this point. Reloading has to replace them with
    // nulls instead of leaving the old numbers standing.
    inset.ReloadData();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(inset.Group().polar[i], kNull);
}

TEST_F(BaselineInsetsTest, TheStatisticsShowWhatTheirRowsHold)
{
    const std::string second = Str(IDS_SECOND_DILUTION_FIGURE), first = Str(IDS_FIRST_DILUTION_FIGURE);
    struct Case {
        const char* what;
        bool solution, quality;
        double dop2;
        std::string caption, dilution;
        bool solutionShown;
    };
    // The second figure is preferred, and a null there falls back to the first with its own
    // caption. Without a quality row both are missing: the caption is that of the first figure and
    // the value is the null text. The last case shows that the dilution comes from the quality row
    // and does not depend on a solution.
    const Case cases[] = {
        {"both figures", true, true, 2.5, second, "2.5", true},
        {"second figure null", true, true, kNull, first, "1.5", true},
        {"no quality row", true, false, 0, first, Null(), true},
        {"no solution row", false, true, 2.5, second, "2.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long pair = Pair();
        const long v = Vector(pair, 0, 0, c.solution ? Solution(7.25, 1.5, 0.003) : 0);
        if (c.quality) Quality(v, true, 1.5, c.dop2);
        SetVectorOfPair(pair, v);
        Shown shown(new tBaselineObservationStatisticsInset(tRecordHandle(ttPointObsPair, pair)));
        EXPECT_EQ(shown.Text(7595), c.caption);
        tString dilution;
        double shownDilution = static_cast<tBaselineObservationStatisticsInset&>(*shown.inset).Dilution();
        // Both sides go through the same conversion, so the check does not depend on how many
        // decimals the display settings ask for.
        EXPECT_EQ(shownDilution == kNull ? Null() : std::string(tConvert::Real(shownDilution).GetString()),
                  c.dilution == Null() ? Null() : std::string(tConvert::Real(std::stod(c.dilution)).GetString()));
        EXPECT_EQ(shown.Text(1716) == "", false) << "the dilution figure is always shown";
        // The precision comes from the vector row itself, so it is expected in every case, with or
        // without solution and quality rows.
        EXPECT_EQ(shown.Text(1714), std::string(tConvert::Length(0.005).GetString()));
        if (c.solutionShown) {
            EXPECT_EQ(shown.Text(1863), std::string(tConvert::BaselineRatio(7.25).GetString()));
            EXPECT_EQ(shown.Text(1650), std::string(tConvert::Length(13).GetString()));
        } else {
            // The length is empty too, although the vector has its deltas of 3, 4 and 12: in this
            // inset it is shown together with the solution's figures.
            for (int id : {1863, 1652, 1299, 1650}) EXPECT_EQ(shown.Text(id), "") << id;
        }
    }

    // Real-time kinematic: a null Z gives an empty length; counts 0 show the null text.
    const long pair = Pair();
    // The null Z has to be recognised before the length is worked out. Squaring 1e308 overflows to
    // infinity, which would not compare equal to the null value.
    const long v = Vector(pair, 2, 0, 0, 3, 4, kNull);
    Quality(v, true, 1.1, kNull, 0, 0, 0.02);
    SetVectorOfPair(pair, v);
    Shown rtk(new tRTKBaselineObservationStatisticsInset(tRecordHandle(ttPointObsPair, pair)));
    EXPECT_EQ(static_cast<tRTKBaselineObservationStatisticsInset&>(*rtk.inset).Length(), kNull);
    EXPECT_EQ(rtk.Text(1342), std::string(tConvert::Length(kNull).GetString()));
    EXPECT_EQ(rtk.Text(1713), Null());
    EXPECT_EQ(rtk.Text(1716), Null());
    // The second figure is null in this row, so the caption falls back as it does for processed
    // baselines.
    EXPECT_EQ(rtk.Text(7595), first);
    // This vector has no solution row; the figure of 0.02 is the one in its quality row.
    EXPECT_EQ(rtk.Text(1299), std::string(tConvert::BaselineRMS(0.02).GetString()));
    // Counts other than 0 are shown as they are.
    const long pair2 = Pair();
    const long v2 = Vector(pair2, 2, 0);
    Quality(v2, true, 1.1, 2.2, 9, 300);
    SetVectorOfPair(pair2, v2);
    Shown counted(new tRTKBaselineObservationStatisticsInset(tRecordHandle(ttPointObsPair, pair2)));
    EXPECT_EQ(counted.Text(1713), "9");
    // In this inset the control shows a count, whereas in the processed statistics the same number
    // belongs to the dilution figure.
    EXPECT_EQ(counted.Text(1716), "300");
    EXPECT_EQ(counted.Text(7595), second);
}

TEST_F(BaselineInsetsTest, ACovarianceInsetNeedsAllSixTerms)
{
    const long pair = Pair();
    const long full = Vector(pair, 0, 0), partial = Vector(pair, 0, 0), none = Vector(pair, 0, 0);
    Quality(full, true, 1, 2);
    // Five of the six terms are present. Index 4 leaves out YZ.
    Quality(partial, true, 1, 2, 7, 120, 0.004, 4);  // no YZ term
    std::unique_ptr<tBaselineCovarianceInset> made(CreateBaselineCovarianceInset(tRecordHandle(ttVector, full)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CreateBaselineCovarianceInset(tRecordHandle(ttVector, partial)), nullptr);
    // This vector has no quality row at all, which is refused in the same way as an incomplete
    // one.
    EXPECT_EQ(CreateBaselineCovarianceInset(tRecordHandle(ttVector, none)), nullptr);
    // The sheet's creator is this rule.
    EXPECT_EQ(tSurveyInsetCreators::Create("tBaselineCovarianceInset", {tRecordHandle(ttVector, partial)}), nullptr);
    // Ownership passes from the smart pointer to the helper, which destroys the window and then
    // the inset.
    Shown shown(made.release());
    EXPECT_EQ(shown.Text(1865), std::string(tConvert::PreciseReal(1e-6).GetString()));
}

TEST_F(BaselineInsetsTest, AntennaConvertersNameTypesAndMethodsFromTheCatalogue)
{
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    const auto* types = library->LongCvtr(static_cast<tSurveyFieldTypes>(36));
    ASSERT_NE(types, nullptr) << "the long converter of field type 36 is the antenna converter";
    // The converter comes back as a base type. The cast reaches Update and at the same time checks
    // which class is registered for this field.
    auto* methods = dynamic_cast<tAntennaMeasurementConverter*>(library->Cvtr(static_cast<tSurveyFieldTypes>(39)));
    ASSERT_NE(methods, nullptr);
    struct Case {
        long type;
        std::string text;
    };
    // Number 77 is not in the catalogue. It is shown as its digits and has to be read back from
    // them, so an unknown type survives a round trip through the control.
    for (const Case& c : {Case{1, "Test rover antenna"}, Case{3, "Field antenna"}, Case{77, "77"}}) {
        tString text;
        types->ToString(c.type, text);
        EXPECT_EQ(std::string(text.GetString()), c.text);
        // Starts at a value that no case expects, so a conversion that leaves it untouched fails
        // the comparison.
        long back = -1;
        EXPECT_TRUE(types->FromString(text, back));
        EXPECT_EQ(back, c.type);
    }
    long value = 0;
    EXPECT_FALSE(types->FromString(tString("no such antenna"), value));
    // The method converter keeps the antenna type of the last update, and names and numbers are
    // then read for that type. It therefore has to be updated before each change of antenna.
    methods->Update(2, 0);
    tString text;
    methods->ToString(1, text);
    EXPECT_STREQ(text.GetString(), "Bottom of mount");
    EXPECT_TRUE(methods->FromString(tString("Phase centre mark"), value));
    EXPECT_EQ(value, 7);
    methods->Update(1, 0);
    EXPECT_TRUE(methods->FromString(tString("Bottom of mount"), value));
    // The same name is method 1 for antenna 2, as seen above.
    EXPECT_EQ(value, 4) << "a method name is read for the antenna of the last update";

    // The lists: the project's group, or for a RINEX source the antennas with a RINEX name.
    project.Sql("INSERT INTO SourceReference (Url, Description, Type, fFileIsAvailable) VALUES ('base.obs', 'base', 103, -1)");
    // The row just inserted has the highest identifier, so this finds the source that the second
    // list is built for.
    const long rinex = std::stol(project.Sql("SELECT MAX(ExternalFileReferenceID) FROM SourceReference"));
    CComboBox combo;
    auto items = [&combo] {
        std::vector<std::string> out;
        for (int i = 0; i < combo.GetCount(); ++i) out.emplace_back(combo.GetLBText(i).GetString());
        return out;
    };
    tAntennaIDTypeConverter::DDU_BuildList(combo, 0, 0);
    // Field antenna is missing because it belongs to another group. The rest keep the order of the
    // catalogue.
    EXPECT_EQ(items(), (std::vector<std::string>{"None", "Test rover antenna", "Test base antenna"}));
    tAntennaIDTypeConverter::DDU_BuildList(combo, rinex, 1);
    // Field antenna now appears in spite of its group, and ahead of the rover antenna that
    // precedes it in the catalogue. "None" and the base antenna have no RINEX name and drop out.
    EXPECT_EQ(items(), (std::vector<std::string>{"Field antenna", "Test rover antenna"}));
    tAntennaMeasurementTypeConverter::DDU_BuildList(combo, 2, 0);
    // Listed in the order of the catalogue, with method 7 ahead of method 1.
    EXPECT_EQ(items(), (std::vector<std::string>{"Phase centre mark", "Bottom of mount"}));
    tAntennaMeasurementTypeConverter::DDU_BuildList(combo, 77, 0);
    // The box held two entries from the list before, so a count of 0 shows that it is cleared even
    // when an unknown antenna has nothing to offer.
    EXPECT_EQ(combo.GetCount(), 0);

    // Without a catalogue values show as numbers and no list is offered.
    TaldrunUnloadCatalogue();
    types->ToString(1, text);
    EXPECT_STREQ(text.GetString(), "1");
    tAntennaIDTypeConverter::DDU_BuildList(combo, 0, 0);
    EXPECT_EQ(combo.GetCount(), 0);
}

// Both ends of a baseline: the inset of the first and the one of the second behave alike.
TEST_F(BaselineInsetsTest, ThePointObservationInsetEditsTheSharedAntennaSetup)
{
    for (const char* name : {"tPointObsInset", "tAlternatePointObsInset"}) {
        SCOPED_TRACE(name);
        // Each round makes its own set-up, point and observation, so the edits of the first inset
        // do not reach the second.
        const long setup = Setup(1, 2, 1.25);
        const long point = project.AddPoint((std::string("P") + name).c_str());
        const long obs = Occupation(point, setup);
        // Answers for this one observation and reports nothing for others. The identifier is
        // captured by value, so the function stays usable after the round ends.
        SetPointObsSpanSource([obs](long id, double& start, double& end) {
            if (id != obs) return 0;
            start = 0.0;
            end = 1.3e9;
            return 1;
        });
        tSurveyInset* made = tSurveyInsetCreators::Create(name, {tRecordHandle(ttPointObs, obs)});
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, name);
        Shown shown(static_cast<tSurveyDataInset*>(made));
        auto& inset = static_cast<tPointObsInset&>(*shown.inset);
        ASSERT_TRUE(inset.HasSetup());
        EXPECT_EQ(inset.Start(), kNull) << "a start of exactly 0 is no start";
        EXPECT_EQ(inset.End(), 1.3e9);
        EXPECT_EQ(shown.Text(1298), Null());
        EXPECT_EQ(shown.Text(1006), std::string("P") + name);
        EXPECT_EQ(shown.Text(1455), "Test rover antenna");
        EXPECT_EQ(shown.Text(1081), "Bottom of notch");
        EXPECT_EQ(inset.MethodCombo().GetCount(), 2);
        const std::string row = "SELECT [Antenna Type], AntennaINIMethodID, [Antenna Height] FROM [Antenna Setup] WHERE AntennaSetupID=" +
                                std::to_string(setup);
        EXPECT_EQ(project.Sql(row), "1|2|1.25");

        // The same type again writes nothing.
        KodrinClient::InternalClient()->TheUndoManager()->Clear();
        inset.TypeCombo().UserSelect(inset.TypeCombo().GetCurSel());
        EXPECT_EQ(project.Sql(row), "1|2|1.25");
        EXPECT_FALSE(KodrinClient::InternalClient()->TheUndoManager()->CanUndo());

        // Another type: its first method with it, both in one step.
        inset.TypeCombo().UserSelect(inset.TypeCombo().FindStringExact(-1, "Test base antenna"));
        // Method 2 does not exist for antenna 2, so the method has to change along with the type.
        // It becomes 7, the first one listed, and the height stays at 1.25.
        EXPECT_EQ(project.Sql(row), "2|7|1.25");
        EXPECT_EQ(shown.Text(1081), "Phase centre mark");
        KodrinClient::InternalClient()->TheUndoManager()->Undo();
        // One undo restores type and method together; separate steps would have left antenna 2 or
        // a method that does not fit.
        EXPECT_EQ(project.Sql(row), "1|2|1.25");
        // The undo worked on the stored rows, so the inset is read again before the next edit. The
        // method list must be that of antenna 1 once more: "Bottom of mount" is 4 there and 1 for
        // antenna 2.
        inset.ReloadData();
        inset.UpdateUI();

        // Another method of the same antenna.
        inset.MethodCombo().UserSelect(inset.MethodCombo().FindStringExact(-1, "Bottom of mount"));
        EXPECT_EQ(project.Sql(row), "1|4|1.25");
    }

    // An observation without a set-up: the set-up controls are disabled and nothing is written.
    const long bare = Occupation(project.AddPoint("Bare"), 0);
    Shown shown(new tPointObsInset(tRecordHandle(ttPointObs, bare)));
    EXPECT_FALSE(static_cast<tPointObsInset&>(*shown.inset).HasSetup());
    for (int id : {1455, 1081, 1456}) EXPECT_FALSE(shown.Enabled(id)) << id;
    // Having no set-up to save is reported as success, so it does not hold up the caller.
    EXPECT_EQ(shown.inset->SaveData(), 1);
}

TEST_F(BaselineInsetsTest, DeletingAPointObservationIsOneStep)
{
    const long setup = Setup(1, 4, 1.5);
    const long obs = Occupation(project.AddPoint("D"), setup);
    // No window is made: deleting works on the record alone.
    tPointObsInset inset(tRecordHandle(ttPointObs, obs));
    EXPECT_TRUE(inset.CanDelete());
    EXPECT_TRUE(inset.Delete());
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM [Point Obs] WHERE PointObservationID=" + std::to_string(obs)), "0");
    KodrinClient::InternalClient()->TheUndoManager()->Undo();
    // Counted by identifier, so the row has to come back under its old number, which other rows
    // may refer to.
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM [Point Obs] WHERE PointObservationID=" + std::to_string(obs)), "1");
}

} // namespace baseline_insets_test

namespace baseline_insets_test {

// The record sheet of a baseline with the real insets: each shows its record when first shown.
TEST_F(BaselineInsetsTest, TheSheetOfABaselineShowsTheInsetsWithTheirRecords)
{
    const long pair = Pair();
    const long v = Vector(pair, 0, 0, Solution(12.5, 1.1, 0.004));
    Quality(v, true, 1.2, 1.9);
    // Every row is in place before the sheet is built. The covariance inset expected below depends
    // on the vector having all six terms.
    SetVectorOfPair(pair, v);
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Properties", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0));
    tSurveyDataInsetSheet sheet(tRecordHandle(ttPointObsPair, pair));
    sheet.AddInsets();
    ASSERT_TRUE(sheet.CreatePanel(&host));
    std::vector<std::string> names;
    for (int i = 0; i < sheet.PanelCount(); ++i) names.emplace_back(sheet.Panel(i)->GetRuntimeClass()->m_lpszClassName);
    // The order matters, because the panels are addressed by index below: 0 is the summary and 1
    // the statistics. The two observation insets stand for the two ends of the baseline.
    EXPECT_EQ(names, (std::vector<std::string>{"tBaselineSummaryInset", "tBaselineObservationStatisticsInset", "tBaselineInset",
                                               "tPointObsInset", "tAlternatePointObsInset", "tBaselineCovarianceInset"}));
    // Panel 1 is shown before panel 0, so each has to read its record when it is shown, whatever
    // the order.
    sheet.ShowPanel(1);
    CWnd* ratio = sheet.Panel(1)->GetDlgItem(1863);
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(std::string(ratio->GetWindowTextString().GetString()), std::string(tConvert::BaselineRatio(12.5).GetString()));
    sheet.ShowPanel(0);
    EXPECT_EQ(std::string(sheet.Panel(0)->GetDlgItem(1339)->GetWindowTextString().GetString()), "A" + std::to_string(points));
    // The sheet's windows are closed before the host that contains them.
    sheet.DestroyWindow();
    host.DestroyWindow();
}

} // namespace baseline_insets_test
