// The recompute driver on the UTM zone 32 test project: its triggers and idle step, a recompute
// written back and undone (rows read with the sqlite3 tool, positions compared with GeographicLib's
// tools), the coordinate system round trip of the extents, the report, a recompute asked for from
// inside a running one, the point derivation report, and the point flags.
#include "testing/RecomputeTestProject.h"
#include "testing/FullDisk.h"

#include "framework/app/tDesktop.h"
#include "framework/app/tFlagStore.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tddbase.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tests/ProjectFolder.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tRecomputeDriver.h"
#include "survey/recompute/tRecomputeFlagReporter.h"
#include "survey/recompute/tRecomputeReport.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace recompute_driver_test {

using namespace Recompute;

constexpr double kNull = 1e308;
constexpr double kDegree = M_PI / 180.0;

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

std::vector<double> Numbers(const std::string& text)
{
    std::vector<double> out;
    std::istringstream in(text);
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

struct Grid {
    double north = kNull;
    double east = kNull;
};

// The end of a line of grid azimuth `azimuth` (counter-clockwise from east) and horizontal length
// `length` from a UTM zone 32 point at ellipsoid height `raise`, as GeographicLib follows it: the
// geodesic along the bearing turned by the convergence on the raised ellipsoid, projected back.
Grid Follow(Grid from, double azimuth, double length, double raise)
{
    char line[256];
    const double bearing = M_PI / 2 - azimuth;
    const std::string utm = "TransverseMercatorProj -k 0.9996 -l 9 -p 10";
    std::snprintf(line, sizeof line, "echo %.6f %.6f | %s -r", from.east - 500000, from.north, utm.c_str());
    const auto start = Numbers(Shell(line));
    if (start.size() < 3) return {};
    const double a = 6378137.0 + raise, f = 1 / 298.257223563;
    const double b = 6378137.0 * (1 - f) + raise;
    std::snprintf(line, sizeof line, "echo %.12f %.12f %.12f %.6f | GeodSolve -p 9 -e %.6f %.17g", start[0], start[1],
                  bearing / kDegree + start[2], length, a, (a - b) / a);
    const auto end = Numbers(Shell(line));
    if (end.size() < 2) return {};
    std::snprintf(line, sizeof line, "echo %.12f %.12f | %s", end[0], end[1], utm.c_str());
    const auto projected = Numbers(Shell(line));
    if (projected.size() < 2) return {};
    const double gridLength = std::hypot(projected[0] + 500000 - from.east, projected[1] - from.north);
    return {from.north + std::cos(bearing) * gridLength, from.east + std::sin(bearing) * gridLength};
}

template <class RS, class Row>
long Insert(const Row& row)
{
    RS rs;
    rs.OpenTable(3);
    rs.AddNew(1);
    rs.RowData() = row;
    const long id = rs.UpdateAndMoveLast();
    rs.Close();
    return id;
}

std::vector<unsigned>& FrameCommands()
{
    static std::vector<unsigned> commands;
    return commands;
}

// The main frame: notes its commands and runs the immediate recompute as the survey command
// target does.
class Frame : public CMDIFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const unsigned command = LOWORD(wParam);
        FrameCommands().push_back(command);
        if (command == 34162) {
            tUndoManager* undo = KodrinClient::InternalClient()->TheUndoManager();
            tUndoAction action(*undo, "Recompute", 1, ActionUndoable);
            desktopfw::tSysLog log;
            log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Recompute.html", 4, 0,
                     "recompute report header", "");
            recomputeAnswers.push_back(tSurveySeams::Current().runRecompute(&log));
            log.Close();
            return TRUE;
        }
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
    std::vector<int> recomputeAnswers;
};

struct EventCounter {
    int recomputed = 0;
    int pointChanges = 0;
    static void System(void* object, tSystemEvent* event)
    {
        if (event->code == 17) ++static_cast<EventCounter*>(object)->recomputed;
    }
    static void Change(void* object, tCRUDEvent* event)
    {
        if (event && event->kind == eAfterEdit && event->handle.TableType() == ttPoint)
            ++static_cast<EventCounter*>(object)->pointChanges;
    }
};

class Driver : public ::testing::Test {
protected:
    Driver()
    {
        MosselLoadResources();
        tReporterBase::SetReportsDirectory(reports.path().c_str());
        ResetRecomputeDriver();
        ResetNetworkState();
        tFlagStore::Reset();
        frame = new Frame;  // a frame deletes itself when destroyed
        frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
        tDesktop::PrepareDesktop(frame, nullptr, nullptr);
        FrameCommands().clear();
        Client().SystemEventPublisher().Subscribe(&events, &EventCounter::System);
        Client().CRUDPublisher().Subscribe(&events, &EventCounter::Change);
    }
    ~Driver() override
    {
        Client().SystemEventPublisher().Unsubscribe(&events, &EventCounter::System);
        Client().CRUDPublisher().Unsubscribe(&events, &EventCounter::Change);
        ResetRecomputeDriver();
        tRecomputeReport::Instance().Clear();
        ResetNetworkState();
        tFlagStore::Reset();
        frame->DestroyWindow();
        tDesktop::Reset();
        tReporterBase::SetReportsDirectory("");
    }

    static KodrinClient& Client() { return *KodrinClient::InternalClient(); }

    long Control(const char* name, Grid g, double elevation, int quality = 0)
    {
        const long id = project.AddPoint(name);
        Insert<tNECoordinateRS>(RecomputeTestProject::Grid(id, g.north, g.east, elevation, quality));
        return id;
    }

    static long Setup(long point, long backsight)
    {
        tTerrestrialSetupTbl s{};
        s.PointID = static_cast<std::int32_t>(point);
        s.BacksightPointID = static_cast<std::int32_t>(backsight);
        s.StartTime = s.StopTime = s.SetupDistance1 = s.SetupDistance2 = s.SetupAngle = s.BacksightBearing = kNull;
        s.InstrumentHeight = 1.5;
        s.SetupValue = 0.0;
        return Insert<tTerrestrialSetupRS>(s);
    }

    static long Shot(long stationSetup, long target, double horizontalAngle, double distance)
    {
        tTerrestrialObservationTbl o{};
        o.TerrestrialSetupID = static_cast<std::int32_t>(stationSetup);
        o.TargetSetupID = static_cast<std::int32_t>(Setup(target, 0));
        o.Time = o.HorizontalAngleStdError = o.VerticalAngleStdError = o.DistanceStdError = kNull;
        o.ObservationValue1 = o.ObservationValue2 = o.ObservationValue3 = o.ObservationDistance = kNull;
        o.HorizontalAngle = horizontalAngle;
        o.VerticalAngle = M_PI / 2;
        o.Distance = distance;
        o.ObservationCode1 = 2;
        o.Quality = 1;
        o.fAdjustmentEnabled = 1;
        return Insert<tTerrestrialObservationRS>(o);
    }

    // A station on `station` oriented on `backsight`, with shots of the given grid azimuths and
    // lengths to new points; answers their ids.
    std::vector<long> Radiate(long station, Grid at, long backsight, Grid backsightAt, const std::vector<double>& azimuths,
                              const std::vector<double>& lengths, const char* prefix)
    {
        const long setup = Setup(station, backsight);
        const double toBacksight = std::atan2(backsightAt.north - at.north, backsightAt.east - at.east);
        std::vector<long> points;
        for (std::size_t i = 0; i < azimuths.size(); ++i) {
            const std::string name = prefix + std::to_string(i + 1);
            points.push_back(project.AddPoint(name.c_str()));
            // Horizontal angles turn clockwise; azimuths here run counter-clockwise.
            Shot(setup, points.back(), toBacksight - azimuths[i], lengths[i]);
        }
        return points;
    }

    std::vector<double> Stored(long point) const
    {
        std::vector<double> out;
        std::stringstream in(project.Sql("SELECT ifnull(Northing, 'x'), ifnull(Easting, 'x'), ifnull(Elevation, 'x') "
                                         "FROM Point WHERE PointID = " +
                                         std::to_string(point)));
        std::string part;
        while (std::getline(in, part, '|')) out.push_back(part == "x" ? kNull : std::stod(part));
        return out;
    }

    std::string PointRows() const { return project.Sql("SELECT * FROM Point ORDER BY PointID"); }
    long Passes() const { return RecomputeDriverState().loadingPasses; }
    std::string ReportFile() const { return reports.path() + "/4/Recompute.html"; }
    static tString Text(unsigned n) { return tString(LoadStr(n)); }

    static int Flagged(long point, unsigned text, int status = 1)
    {
        for (const tFlag& f : tFlagStore::GetFlags(tRecordHandle(ttPoint, point)))
            if (f.Message() == Text(text) && f.Status() == status) return 1;
        return 0;
    }

    static int GeneralErrors(int code)
    {
        int n = 0;
        if (const std::vector<int>* errors = tRecomputeReport::Instance().GeneralErrors())
            for (int e : *errors) n += e == code;
        return n;
    }

    RecomputeTestProject project;
    suite_testing::TempDir reports;
    Frame* frame = nullptr;
    EventCounter events;
};

constexpr Grid kOrigin{5300000.0, 420000.0};
constexpr Grid kBacksight{5300800.0, 419700.0};
constexpr double kElevation = 350.0;

TEST_F(Driver, RequestsBeforeAnIdleCallGiveOneRecomputeAndOneRefresh)
{
    Control("K1", kOrigin, kElevation);
    RecomputeOpen();
    Client().RecomputeNeeded(1);
    tSurveySeams::Current().requestRecompute(false);  // command 34164 twice
    tSurveySeams::Current().requestRecompute(false);
    tSystemEvent replaced;
    replaced.code = 4;
    Client().PublishSystemEvent(&replaced);
    EXPECT_EQ(Passes(), 0);
    EXPECT_EQ(RecomputeIdle(), 0);
    EXPECT_EQ(Passes(), 1);
    EXPECT_EQ(FrameCommands(), std::vector<unsigned>{120});
    EXPECT_EQ(events.recomputed, 1);
    EXPECT_EQ(Client().RecomputeNeeded(), 0);
    EXPECT_TRUE(std::filesystem::exists(ReportFile()));

    // Nothing pending: nothing happens.
    RecomputeIdle();
    EXPECT_EQ(Passes(), 1);
    EXPECT_EQ(FrameCommands().size(), 1u);

    // The refresh mark alone: command 120 without a recompute; a later false never clears it.
    RecomputeDriverState().refreshView = true;
    RecomputeIdle();
    EXPECT_EQ(Passes(), 1);
    EXPECT_EQ(FrameCommands(), (std::vector<unsigned>{120, 120}));
    RequestRecompute(true);
    RequestRecompute(false);
    RecomputeIdle();
    EXPECT_EQ(Passes(), 2);
    EXPECT_EQ(FrameCommands(), (std::vector<unsigned>{120, 120, 120}));
    EXPECT_EQ(events.recomputed, 2);

    // After close, a coordinate system change asks for nothing.
    RecomputeClose();
    Client().PublishSystemEvent(&replaced);
    RecomputeIdle();
    EXPECT_EQ(Passes(), 2);
}

// Radiations from two stations: written back within a millimetre of GeographicLib's answer, a
// second recompute changes nothing, and one undo restores the rows.
TEST_F(Driver, RecomputedRowsMatchTheOracleAndOneUndoRestoresThem)
{
    const Grid far = Follow(kOrigin, 0.7, 420.0, kElevation);
    ASSERT_NE(far.north, kNull) << "GeographicLib's tools did not answer";
    const long k1 = Control("K1", kOrigin, kElevation);
    const long b = Control("B", kBacksight, kElevation);
    const std::vector<double> azimuths{0.2, 1.1, -0.6, 2.5};
    const std::vector<double> lengths{150.0, 275.5, 98.25, 402.0};
    const std::vector<long> points = Radiate(k1, kOrigin, b, kBacksight, azimuths, lengths, "R");
    const std::string before = PointRows();

    frame->SendMessage(WM_COMMAND, 34162, 0);
    ASSERT_EQ(frame->recomputeAnswers, std::vector<int>{1});
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        const Grid truth = Follow(kOrigin, azimuths[i], lengths[i], kElevation);
        const auto row = Stored(points[i]);
        ASSERT_EQ(row.size(), 3u);
        EXPECT_NEAR(row[0], truth.north, 0.001);
        EXPECT_NEAR(row[1], truth.east, 0.001);
        EXPECT_NEAR(row[2], kElevation, 1e-6);
    }
    EXPECT_EQ(events.recomputed, 1);
    EXPECT_GE(events.pointChanges, static_cast<int>(points.size()));
    EXPECT_EQ(GeneralErrors(11), 0);
    const std::string after = PointRows();
    ASSERT_NE(after, before);

    // The report is well-formed HTML.
    ASSERT_TRUE(std::filesystem::exists(ReportFile()));
    EXPECT_EQ(Shell("xmllint --html --noout '" + ReportFile() + "' 2>&1"), "");

    // One undo restores every row the recompute changed.
    tUndoManager* undo = Client().TheUndoManager();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(PointRows(), before);

    // Recomputed again, then once more: the second has nothing to write.
    RequestRecompute(false);
    RecomputeIdle();
    const std::string settled = PointRows();
    events.pointChanges = 0;
    RequestRecompute(false);
    RecomputeIdle();
    EXPECT_EQ(Passes(), 3);
    EXPECT_EQ(events.pointChanges, 0);
    EXPECT_EQ(events.recomputed, 3);
    EXPECT_EQ(PointRows(), settled);
}

// A secondary coordinate system left enabled (an export chose one) shows the point rows
// converted into it: the recompute still starts from and writes the project's own coordinates.
TEST_F(Driver, ASecondarySystemInUseLeavesTheRecomputedRowsAsWithoutIt)
{
    const long k1 = Control("K1", kOrigin, kElevation);
    const long b = Control("B", kBacksight, kElevation);
    const std::vector<long> points =
        Radiate(k1, kOrigin, b, kBacksight, {0.2, 1.1, -0.6}, {150.0, 275.5, 98.25}, "R");
    RequestRecompute(false);
    RecomputeIdle();
    std::map<long, std::vector<double>> plainRows;
    for (long id : {k1, b, points[0], points[1], points[2]}) plainRows[id] = Stored(id);
    ASSERT_NE(plainRows[points[0]][0], kNull);

    struct Restore {
        ~Restore() { Client().ClearSecondaryTransformer(); }
    } restore;
    tTolvarWorldTransformer other;
    ASSERT_EQ(other.Create(server_test::OtherSystemParameters()), 1);
    auto* secondary = new tSecondaryTransformer(&other, 0);
    ASSERT_TRUE(secondary->Converts());
    Client().SetPendingSecondaryTransformer(secondary);
    Client().EnableSecondaryTransformer(1);
    {
        // The secondary system shows the points elsewhere: a record set opened now converts.
        tZorPointRS shown;
        shown.Open(nullptr, 3, 3, 512);
        ASSERT_TRUE(shown.IsOpen());
        ASSERT_TRUE(shown.SeekByHandle(k1));
        ASSERT_GT(std::fabs(shown.RowData().Northing - kOrigin.north), 1.0);
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        RequestRecompute(false);
        RecomputeIdle();
        for (long id : {k1, b, points[0], points[1], points[2]}) {
            SCOPED_TRACE(id);
            const auto row = Stored(id);
            ASSERT_EQ(row.size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(row[i], plainRows[id][i], 1e-4);
        }
    }
}

// A recompute whose results the disk refuses at the end of its action says so, and the project
// keeps the rows it had; with room again the next recompute stores them.
TEST_F(Driver, ARecomputeWhoseResultsAreRefusedTellsTheUserAndChangesNothing)
{
    const long k1 = Control("K1", kOrigin, kElevation);
    const long b = Control("B", kBacksight, kElevation);
    Radiate(k1, kOrigin, b, kBacksight, {0.2, 1.1}, {150.0, 275.5}, "R");
    const std::string before = PointRows();
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    DatabaseErrorLog::Instance().SetEcho(false);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    {
        suite_testing::FullDisk disk;
        disk.Fill();
        RequestRecompute(false);
        RecomputeIdle();
    }
    EXPECT_EQ(prompter.Count("The recompute failed: the disk is full. Its results were not stored; the project is as it "
                             "was before."),
              1);
    EXPECT_EQ(PointRows(), before);
    EXPECT_FALSE(Client().TheUndoManager()->CanUndo());
    RequestRecompute(false);
    RecomputeIdle();
    EXPECT_NE(PointRows(), before);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

TEST_F(Driver, PointsBeyondTheProjectionsReachGiveGeneralError11Once)
{
    Control("K1", kOrigin, kElevation);
    Control("Q", kOrigin, kElevation);
    RequestRecompute(false);
    RecomputeIdle();
    EXPECT_EQ(GeneralErrors(11), 0);
    // Far beyond the pole along the central meridian.
    const long n = Control("N", {20000000.0, 500000.0}, kElevation);
    RequestRecompute(false);
    RecomputeIdle();
    EXPECT_NE(n, 0);
    EXPECT_EQ(GeneralErrors(11), 1);
}

// The status bar's message pane: the recompute's text while it runs, the idle text after it,
// also when the recompute fails.
TEST_F(Driver, TheRecomputeTextLeavesTheMessagePaneWhenTheRecomputeEnds)
{
    struct Pane : KodrinNotificationTarget {
        void StatusBarMessage(tString text) override { messages.push_back(text.str()); }
        void UpdateStatusBar() override {}
        void ResetStatusBarMessage() override { messages.push_back("<idle>"); }
        void ViewStatusChanged() override {}
        void ClearStatusIndicator(long) override {}
        void ShowStatusIndicator(long, long, tString, long) override {}
        void ProgressBarStart(tString) override {}
        void ProgressBarPercentComplete(long) override {}
        void ProgressBarStop() override {}
        int ProgressBarCancelPressed() override { return 0; }
        void HideLayer(long) override {}
        std::vector<std::string> messages;
    } pane;
    KodrinNotificationTarget* before = Kodrin::Owner();
    Kodrin::Owner(&pane);
    Control("K1", kOrigin, kElevation);
    RequestRecompute(false);
    RecomputeIdle();
    Kodrin::Owner(before);
    ASSERT_FALSE(pane.messages.empty());
    EXPECT_NE(pane.messages.front(), "<idle>");
    EXPECT_EQ(pane.messages.back(), "<idle>");
}

TEST_F(Driver, ExtentsAndRoundTrip)
{
    tRecomputeExtents extents;
    EXPECT_TRUE(extents.InsideCoordinateSystem()) << "null extents test nothing";
    extents.Extend(tNEE(kNull, 420000.0, 0));
    EXPECT_EQ(extents.northMax, kNull);
    EXPECT_EQ(extents.eastMin, 420000.0);
    extents.Extend(tNEE(5300000.0, 421000.0, 0));
    extents.Extend(tNEE(5299000.0, kNull, 0));
    EXPECT_EQ(extents.northMax, 5300000.0);
    EXPECT_EQ(extents.northMin, 5299000.0);
    EXPECT_EQ(extents.eastMax, 421000.0);
    EXPECT_EQ(extents.eastMin, 420000.0);
    EXPECT_TRUE(extents.InsideCoordinateSystem());
    EXPECT_TRUE(GridRoundTrip(kNull, 5.0));
    EXPECT_FALSE(GridRoundTrip(20000000.0, 500000.0));
}

// A compact point holds its grid coordinate in its own row and has no coordinate row: the
// recompute keeps that position (a point it could not place would be cleared) and adds no row.
TEST_F(Driver, ACompactPointKeepsTheCoordinateItsRowHolds)
{
    Control("K1", kOrigin, kElevation);
    tZorPointTbl p{};
    std::snprintf(p.Name, sizeof p.Name, "%s", "C1");
    p.Latitude = p.Longitude = p.EllipsoidHeight = kNull;
    p.Northing = kOrigin.north + 123.456;
    p.Easting = kOrigin.east - 654.321;
    p.Elevation = kElevation + 3.5;
    p.HorizontalQuality = p.ElevationQuality = 2;
    p.EllipsoidHeightQuality = 4;
    p.GeoidDerived = 1;  // the ellipsoid height is the derived one
    p.VerticalFixed = 2;
    p.PointClass = 1;
    const long c = tAccessTable(ttPoint).Append(&p);
    ASSERT_NE(c, 0);

    frame->SendMessage(WM_COMMAND, 34162, 0);
    ASSERT_EQ(frame->recomputeAnswers, std::vector<int>{1});
    const auto row = Stored(c);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[0], kOrigin.north + 123.456, 1e-6);
    EXPECT_NEAR(row[1], kOrigin.east - 654.321, 1e-6);
    EXPECT_NEAR(row[2], kElevation + 3.5, 1e-6);
    EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM NECoordinate"), "1");
    EXPECT_EQ(project.Sql("SELECT PointClass FROM Point WHERE PointID = " + std::to_string(c)), "1");
    ASSERT_TRUE(std::filesystem::exists(ReportFile()));
    EXPECT_EQ(Shell("xmllint --html --noout '" + ReportFile() + "' 2>&1"), "");
}

// A recompute asked for from inside a running one (the progress bar lets the frame's pending
// command through) leaves the running one alone and runs at the next idle call.
TEST_F(Driver, ARecomputeEnteredWhileOneRunsWaitsForTheNextIdleCall)
{
    const long k1 = Control("K1", kOrigin, kElevation);
    const long b = Control("B", kBacksight, kElevation);
    const std::vector<long> points = Radiate(k1, kOrigin, b, kBacksight, {0.3, 1.4}, {120.0, 230.0}, "R");
    frame->PostMessage(WM_COMMAND, 34162, 0);
    RequestRecompute(false);
    RecomputeIdle();
    ASSERT_EQ(frame->recomputeAnswers, std::vector<int>{0}) << "the inner recompute answers 0";
    EXPECT_EQ(Passes(), 1);
    EXPECT_TRUE(RecomputeDriverState().recomputeRequested);
    EXPECT_EQ(RecomputeDriverState().worker, nullptr);
    const Grid truth = Follow(kOrigin, 0.3, 120.0, kElevation);
    EXPECT_NEAR(Stored(points[0])[0], truth.north, 0.001);
    ASSERT_NE(tRecomputeReport::Instance().FindItem(points[1]), nullptr);
    RecomputeIdle();
    EXPECT_EQ(Passes(), 2);
    EXPECT_FALSE(RecomputeDriverState().recomputeRequested);
}

TEST_F(Driver, ThePointDerivationReportRecomputesFirst)
{
    const long k1 = Control("K1", kOrigin, kElevation);
    tSelectionSet* selection = Client().TheSelectionSet();
    ASSERT_NE(selection, nullptr);
    selection->Append(ttPoint, k1);
    ASSERT_FALSE(tRecomputeReport::Instance().IsValid());
    desktopfw::tSysLog log;
    ASSERT_TRUE(log.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Derivation.html", 10, 0,
                         "Point derivation header", ""));
    tSurveySeams::Current().reportPointDerivation(&log);
    log.Close();
    EXPECT_EQ(FrameCommands(), std::vector<unsigned>{34162});
    EXPECT_EQ(Passes(), 1);
    EXPECT_TRUE(tRecomputeReport::Instance().IsValid());
    // With a complete report nothing is recomputed.
    desktopfw::tSysLog again;
    again.Init(tReporterBase::PrependTemplateDir("Recompute.html"), "Derivation.html", 10, 0, "Point derivation header", "");
    tSurveySeams::Current().reportPointDerivation(&again);
    again.Close();
    EXPECT_EQ(Passes(), 1);
}

// A database error while loading travels to the caller and leaves no recompute state behind.
TEST_F(Driver, AFailedLoadLeavesNothingBehind)
{
    const long k = Control("K", kOrigin, kElevation);
    for (int i = 0; i < 119; ++i) project.AddPoint("N");
    desktopfw::tSysLog* before = desktopfw::tSysLog::Global();
    desktopfw::tSysLog log;
    ado::FailGetRowsAfter(1);
    EXPECT_THROW(RecomputeProject(&log), _com_error);
    ado::FailGetRowsAfter(-1);
    EXPECT_EQ(RecomputeDriverState().worker, nullptr);
    EXPECT_EQ(RecomputeDriverState().recomputePoint, nullptr);
    EXPECT_EQ(desktopfw::tSysLog::Global(), before);
    EXPECT_EQ(CurrentReportProgress(), nullptr);
    EXPECT_EQ(events.recomputed, 0);
    EXPECT_EQ(Stored(k)[0], kNull);
    // The next recompute starts clean.
    RequestRecompute(false);
    RecomputeIdle();
    EXPECT_NEAR(Stored(k)[0], kOrigin.north, 1e-6);
    EXPECT_EQ(events.recomputed, 1);
}

// A recorder of the station tolerance list.
class ToleranceList : public tRecomputeReportGenerator {
public:
    using tRecomputeReportGenerator::tRecomputeReportGenerator;
    void ReportStationToleranceError(const tReportPointRef& point, const tStationMisclosure& m) override
    {
        points.push_back(point.pointId);
        misclosures.push_back(m);
    }
    std::vector<long> points;
    std::vector<tStationMisclosure> misclosures;
};

TEST_F(Driver, FlagsFollowTheFailuresAndKeepTheUsersSuppressions)
{
    // Stations on backup control (quality 3) fail their base check; Q has two grid records 0.5 m
    // apart, beyond the survey tolerance.
    const long b = Control("B", kBacksight, kElevation);
    const long s1 = Control("S1", kOrigin, kElevation, 3);
    Radiate(s1, kOrigin, b, kBacksight, {0.4}, {140.0}, "A");
    const long q = Control("Q", {5301000.0, 421000.0}, kElevation, 1);
    Insert<tNECoordinateRS>(RecomputeTestProject::Grid(q, 5301000.5, 421000.0, kElevation, 1));

    RequestRecompute(false);
    RecomputeIdle();
    EXPECT_EQ(tRecomputeReport::Instance().Code15Count(), 1);
    EXPECT_TRUE(Flagged(s1, 61220));
    EXPECT_TRUE(Flagged(q, 50379));
    {
        // The list gives Q with how far its failing record lies off it.
        ToleranceList first(&tRecomputeReport::Instance(), nullptr);
        first.ReportAll();
        const auto at = std::find(first.points.begin(), first.points.end(), q);
        ASSERT_NE(at, first.points.end());
        const tStationMisclosure& m = first.misclosures[at - first.points.begin()];
        EXPECT_NEAR(m.horizontal, 0.5, 1e-6);
        EXPECT_TRUE(IsNullDouble(m.vertical)) << m.vertical;
    }

    // A second failing station: both carry the text of several.
    const Grid s2At{5299500.0, 420500.0};
    const long s2 = Control("S2", s2At, kElevation, 3);
    Radiate(s2, s2At, b, kBacksight, {2.0}, {90.0}, "C");
    // The user switches Q's tolerance flag off.
    tFlagStore::SetFlag(tRecordHandle(ttPoint, q), tFlag(Text(50379), 0));
    RequestRecompute(false);
    RecomputeIdle();
    EXPECT_EQ(tRecomputeReport::Instance().Code15Count(), 2);
    EXPECT_TRUE(Flagged(s1, 61221));
    EXPECT_TRUE(Flagged(s2, 61221));
    EXPECT_FALSE(Flagged(s1, 61220));
    EXPECT_TRUE(Flagged(q, 50379, 0)) << "still suppressed";
    tReportItem* item = tRecomputeReport::Instance().FindItem(q);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->HasFlags(tRecomputeFlagReporter::kItemToleranceSuppressed));
    ToleranceList list(&tRecomputeReport::Instance(), nullptr);
    list.ReportAll();
    EXPECT_EQ(std::count(list.points.begin(), list.points.end(), q), 0);

    // Without failures none of the three texts stays.
    tFlagStore::Reset();
    project.Sql("UPDATE NECoordinate SET HorizontalQuality = 0, ElevationQuality = 0, EllipsoidHeightQuality = 0; "
                "DELETE FROM NECoordinate WHERE PointID = " + std::to_string(q) + " AND Northing > 5301000.1");
    RequestRecompute(false);
    RecomputeIdle();
    for (long point : {s1, s2, q})
        for (unsigned text : {50379u, 61220u, 61221u}) EXPECT_TRUE(tFlagStore::GetFlags(tRecordHandle(ttPoint, point)).empty()) << point << " " << text;
}

}  // namespace recompute_driver_test
