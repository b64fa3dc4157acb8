// A processing run driven through the real engine thread: a scripted run procedure records the
// session copy the engine got, asks the host its questions and hands over solutions; the rows
// the session writes are read back with the sqlite3 tool.
#include "../../results/tests/SolvaneProject.h"

#include "baseline-engine/crauto/obsedit.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixres.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"
#include "baseline-engine/util/progress.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"
#include "baseline-engine/interface/ferrixmain.h"
#include "baseline/results/tProcessingQueries.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tBaselinePicks.h"
#include "engine/settings/tProjCfg.h"
#include "baseline/shell/tBaselineSolutionList.h"
#include "baseline/shell/tProcessingDialog.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tProcessingLog.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tddbase.h"
#include "testing/FullDisk.h"
#include "engine/access/tSourceReference.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tUndoManager.h"
#include "engine/settings/tUndoRecord.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Atom.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"
#include "platform/win/UiThread.h"
#include "platform/win/WinBase.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSolutionConverter.h"
#include "engine/units/tConvert.h"
#include "engine/records/tRecordHandle.h"
#include "engine/access/tPacketUtility.h"

#include "platform/win/WaitCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace processing_session_test {

// The desktop's main window as far as the run needs it: it offers the engine's messages to the
// subsystem and keeps the commands posted to it.
class MainWindow : public win::MessageHandler {
public:
    explicit MainWindow(tFerrixSubSystem* subsystem) : subsystem_(subsystem) { window_ = win::createWindow(this, "Main"); }
    // A window that is already gone is not destroyed a second time.
    ~MainWindow() override
    {
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    HWND window() const { return window_; }
    // Commands are recorded and not run, so a test sees that the session asked for a close or a
    // save without it taking place. Other messages go to the subsystem first, and to the default
    // procedure when it declines them.
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            commands.push_back(static_cast<unsigned>(wParam));
            return 0;
        }
        long result = 0;
        if (subsystem_->OnRegisteredMessage(result, message, static_cast<unsigned long>(wParam), static_cast<long>(lParam)))
            return result;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Dispatches messages on the test's thread until done() holds or the time is up. The engine's
    // thread waits in SendMessage until this thread handles the message, so a test that waited
    // without pumping would hold up the run. A timeout returns just like success, so callers check
    // the state afterwards.
    void Pump(const std::function<bool()>& done, ULONGLONG milliseconds = 20000)
    {
        const ULONGLONG end = GetTickCount64() + milliseconds;
        MSG msg{};
        while (!done() && GetTickCount64() < end) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                Sleep(1);
        }
    }
    // Identifiers of the received WM_COMMAND messages in arrival order.
    std::vector<unsigned> commands;

private:
    tFerrixSubSystem* subsystem_;
    HWND window_ = nullptr;
};

// Uses calloc because Trajectory releases such an array with std::free; zeroed, so the fields a
// test leaves alone read as 0.
FerrixSolutionRow* NewRows(int n)
{
    auto* rows = static_cast<FerrixSolutionRow*>(std::calloc(static_cast<std::size_t>(n), sizeof(FerrixSolutionRow)));
    return rows;
}

// Opens a project with one static baseline under a loaded subsystem and a main window. A typical
// test sets the engine's work with Script, starts it with StartProcessing, pumps with RunToEnd,
// and then reads the pending rows with Pending or the saved ones with project.Query.
class ProcessingSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tFerrixLibraryState::Get() = tFerrixLibraryState();
        tSolvaneSeams::Get() = tSolvaneSeams();
        // The engine's hooks are shared by the process. Their content is kept here and put back by
        // TearDown, and each test begins with the reset ones.
        loaded = ferrix_seams();
        ferrix_seams_reset();
        // The engine's texts (its error messages) from its own resources.
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        subsystem = static_cast<tFerrixSubSystem*>(LoadFerrixSubSystem());
        subsystem->Open(tString(project.Folder()));
        // The window needs the opened subsystem, to which it offers messages, and it must be the
        // host window before a run starts, because the engine's messages go to it.
        main = std::make_unique<MainWindow>(subsystem);
        tProcessingSession::SetHostWindow(main->window());
        // A constant clock makes the run's name predictable. tm_year counts from 1900 and tm_mon
        // from 0, so 101 and 6 mean July 2001 and the name becomes "2001-07-04_1530_".
        tProcessingSession::SetLocalClock([] {
            std::tm t{};
            t.tm_year = 101, t.tm_mon = 6, t.tm_mday = 4, t.tm_hour = 15, t.tm_min = 30;
            return t;
        });
        // No timeline library unless a test brings its call.
        tProcessingSession::SetTimelineResolver([](const char*) -> void* { return nullptr; });
        MakeBaseline();
    }
    void TearDown() override
    {
        // The engine's thread ends first, because its script uses the window and data of the test.
        ferrix_run_shutdown();
        // The condition does not become true, so this pumps for 20 ms and delivers what the engine
        // left in the queue before the session and the window go.
        main->Pump([] { return false; }, 20);
        tProcessingSession::CloseSession();
        tProcessingSession::SetHostWindow(nullptr);
        tProcessingSession::SetLocalClock(nullptr);
        tProcessingSession::SetTimelineResolver(nullptr);
        // The watch captures locals of a test by reference and must not outlive it.
        tProcessingSession::BuildProgressWatch() = nullptr;
        main.reset();
        subsystem->Close();
        delete subsystem;
        ferrix_seams() = loaded;
        tFerrixLibraryState::Get() = tFerrixLibraryState();
        tSolvaneSeams::Get() = tSolvaneSeams();
        tAppConfig::Shutdown();
        win::RegistryStore::erase();
    }
    static std::string S(long v) { return std::to_string(v); }
    // Two static occupations of points A and B in two raw files, joined by one pair.
    void MakeBaseline(const std::string& roverName = "b.dat")
    {
        fileA = project.Folder() + "/a.dat";
        fileB = project.Folder() + "/" + roverName;
        std::ofstream(fileA) << "a";
        std::ofstream(fileB) << "b";
        const long sourceA = project.Sql("INSERT INTO SourceReference (Url, Type) VALUES ('" + fileA + "', 2)");
        const long sourceB = project.Sql("INSERT INTO SourceReference (Url, Type) VALUES ('" + fileB + "', 2)");
        // File a carries the times 1000 and 5000, which the file query of a later test gets back;
        // file b has none.
        cdbA = project.Sql("INSERT INTO CDB (Name, StartTime, StopTime, DatFileExtFileRefID) VALUES ('a', 1000, 5000, " + S(sourceA) + ")");
        cdbB = project.Sql("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('b', " + S(sourceB) + ")");
        // Occupation A lasts from 1000 to 4000 and B from 2000 to 5000, so they share 2000 to
        // 4000. Tests compare with these numbers, so a change here shifts their expected times.
        const long setupA = project.Sql("INSERT INTO [Antenna Setup] (StartTime, StopTime, [Antenna Height]) VALUES (1000, 4000, 1.5)");
        const long setupB = project.Sql("INSERT INTO [Antenna Setup] (StartTime, StopTime, [Antenna Height]) VALUES (2000, 5000, 1.6)");
        pointA = project.Sql("INSERT INTO Point (Name) VALUES ('A')");
        pointB = project.Sql("INSERT INTO Point (Name) VALUES ('B')");
        segA = project.Sql("INSERT INTO Segment (CDBID, StartTime, StopTime, EditStartTime, EditStopTime, SegmentType) VALUES (" +
                           S(cdbA) + ", 1000, 4000, 1000, 4000, 1)");
        segB = project.Sql("INSERT INTO Segment (CDBID, StartTime, StopTime, EditStartTime, EditStopTime, SegmentType) VALUES (" +
                           S(cdbB) + ", 2000, 5000, 2000, 5000, 2)");
        obsA = project.Sql("INSERT INTO [Point Obs] (PointID, Type, [AntennaSetup ID], [CDB ID], [Segment ID]) VALUES (" +
                           S(pointA) + ", 1, " + S(setupA) + ", " + S(cdbA) + ", " + S(segA) + ")");
        obsB = project.Sql("INSERT INTO [Point Obs] (PointID, Type, [AntennaSetup ID], [CDB ID], [Segment ID]) VALUES (" +
                           S(pointB) + ", 2, " + S(setupB) + ", " + S(cdbB) + ", " + S(segB) + ")");
        // With ObservationStatus 0 a run takes the pair up; set to 1, as one test does, it is
        // passed over. fUserReversed 0 leaves the direction of the pair open to change on saving.
        pair = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, ObservationUsage, "
                           "fIsTrivial, fAdjustmentEnabled, fUserReversed) VALUES (" + S(obsA) + ", " + S(obsB) + ", 0, 0, 0, 0, 0, 0)");
    }
    // A baseline solution of one row between the two segments, from -> to.
    FerrixSolution* Solution(const char* file, long fromSegment, long toSegment, double ratio = 9.0)
    {
        // A test that keeps the record frees it with ferrix_FreeSolution; a script that sends it
        // with FERRIX_SOLUTION does not free it. The default ratio 9.0 gives an accepted solution,
        // while 1.0 gives a rejected one.
        auto* s = static_cast<FerrixSolution*>(std::calloc(1, sizeof(FerrixSolution)));
        // The names are copied into the zeroed record without a length check, so they have to stay
        // short.
        std::strcpy(s->resultFile, file);
        std::strcpy(s->firstFile, "A");
        std::strcpy(s->secondFile, "B");
        s->start = GpsTime{1100, {}, 2000};
        s->end = GpsTime{1100, {}, 4000};
        s->solutionType = 4, s->frequency = 1, s->kind = 1;
        // The solution list shows valueE as the ratio, valueC7 as the reference variance and
        // entryValue as the RMS.
        s->valueE = ratio, s->valueC7 = 1.0, s->entryValue = 0.005;
        s->rowCount = 1;
        s->rows = NewRows(1);
        FerrixSolutionRow& r = s->rows[0];
        r.kind = 0, r.ordinal = 1;
        std::strcpy(r.firstStation, "A");
        std::strcpy(r.secondStation, "B");
        // The occupation fields carry segment ids. The session finds the pair by them, whichever
        // way round they come.
        r.firstOccupation = static_cast<std::int32_t>(fromSegment);
        r.secondOccupation = static_cast<std::int32_t>(toSegment);
        r.start = s->start, r.end = s->end;
        const double position[3] = {-2700000.0, -4300000.0, 3850000.0};
        const double vector[3] = {100.0, 200.0, 300.0};
        for (int k = 0; k < 3; ++k) r.firstPosition[k] = position[k], r.vector[k] = vector[k];
        // Elements 0, 4 and 8 are the diagonal of a 3 by 3 matrix: a variance of 1e-6 for each
        // component and no correlation between them.
        r.covariance[0] = r.covariance[4] = r.covariance[8] = 1e-6;
        // value240 is stored as QualityValue1 of the vector's quality row and byteCount as
        // QualityCount2, which is where the 7.5 and 3 of a later check come from.
        r.value232 = 0.004, r.value240 = 7.5, r.byteCount = 3;
        return s;
    }
    // A kinematic solution between the two segments: one epoch row at each time, the n-th epoch's
    // vector (10 n, 0, 0) m.
    FerrixSolution* Trajectory(const char* file, long fromSegment, long toSegment, const std::vector<double>& times)
    {
        FerrixSolution* s = Solution(file, fromSegment, toSegment);
        s->kind = 2;
        // The single row made by Solution is released before the array for all epochs takes its
        // place, and rowCount has to match the new length.
        std::free(s->rows);
        s->rowCount = static_cast<std::int32_t>(times.size());
        s->rows = NewRows(static_cast<int>(times.size()));
        for (std::size_t i = 0; i < times.size(); ++i) {
            FerrixSolutionRow& r = s->rows[i];
            r.kind = 2, r.ordinal = static_cast<std::int32_t>(i + 1);
            r.firstOccupation = static_cast<std::int32_t>(fromSegment);
            r.secondOccupation = static_cast<std::int32_t>(toSegment);
            // An epoch has no duration, so start and end are equal. Week 0 with the whole count in
            // seconds fits the plain second values of the project's Time column.
            r.start = r.end = GpsTime{0, {}, times[i]};
            r.firstPosition[0] = -2700000.0, r.firstPosition[1] = -4300000.0, r.firstPosition[2] = 3850000.0;
            r.vector[0] = 10.0 * static_cast<double>(i + 1);
            r.covariance[0] = r.covariance[4] = r.covariance[8] = 1e-6;
        }
        return s;
    }
    // Installs a run that sends what the script makes, then ends with the code.
    void Script(std::function<void(HWND host, UINT notify, FerrixSession* copy)> body, int exitCode = 0)
    {
        ferrix_seams().run_session = [body, exitCode, this](FerrixSession* copy) {
            body(main->window(), RegisterWindowMessage("FERRIX_NOTIFY"), copy);
            return exitCode;
        };
    }
    // Waits until the engine is idle and the session has left the running state, then handles what
    // is still queued, since the session's commands are posted and may arrive late. It needs a
    // session that stays: without one, the first wait lasts until its timeout.
    void RunToEnd()
    {
        main->Pump([] { return !ferrix_run_active() && tFerrixLibraryState::Get().session &&
                               tFerrixLibraryState::Get().session->state != tProcessingSession::kStateRunning; });
        main->Pump([] { return !ferrix_run_active(); });
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    // Prints whole tables, so two dumps are equal only when the rows and columns of all of them
    // are. It reads with the separate sqlite3 tool, so rows of an action that is still open do not
    // show.
    std::string Dump(bool withSources = true)
    {
        return project.Query("SELECT * FROM Vector; SELECT '|'; SELECT * FROM [Vector Quality]; SELECT '|'; SELECT * FROM Solution; "
                             "SELECT '|'; " + std::string(withSources ? "SELECT * FROM SourceReference; " : "") +
                             "SELECT '|'; SELECT * FROM [Point Obs Pair]; SELECT * FROM [Point Obs]; SELECT * FROM Point");
    }
    tProcessingSession* Session() { return tFerrixLibraryState::Get().session; }
    // Rows of the run's open action, which other programs do not see until it ends: read through
    // the project's own connection.
    std::string Pending(const std::string& sql, int columns)
    {
        KodrinRecordset rs = project.Master().Database()->OpenRecordset(tString(sql), 3, 1, 1);
        std::string out;
        for (rs.MoveFirst(); !rs.GetEOF(); rs.MoveNext()) {
            for (int i = 0; i < columns; ++i) {
                // Each value is written by its variant type: a boolean as -1 or 0, a real with up
                // to 15 significant digits, so that 10000.4 prints as it is, and null as no text.
                // Columns are joined with | and each row ends with a newline.
                const _variant_t value = rs.GetField(i);
                std::string text;
                if (value.vt == VT_BSTR) {
                    text = rs.GetStringField(i).str();
                } else if (value.vt == VT_BOOL) {
                    text = value.boolVal ? "-1" : "0";
                } else if (value.vt == VT_R8 || value.vt == VT_R4) {
                    char number[40];
                    std::snprintf(number, sizeof number, "%.15g", rs.GetDoubleField(i));
                    text = number;
                } else if (value.vt != VT_NULL && value.vt != VT_EMPTY) {
                    text = std::to_string(rs.GetLongField(i));
                }
                out += (i ? "|" : "") + text;
            }
            out += "\n";
        }
        rs.Close();
        return out;
    }

    SolvaneProject project;
    FerrixSeams loaded;
    tFerrixSubSystem* subsystem = nullptr;
    // Holds a plain pointer to the subsystem, so TearDown resets it before the subsystem is
    // deleted.
    std::unique_ptr<MainWindow> main;
    std::string fileA, fileB;
    // Ids of the rows that MakeBaseline inserted; the tests build their SQL and their expected
    // values from them.
    long cdbA = 0, cdbB = 0, pointA = 0, pointB = 0, segA = 0, segB = 0, obsA = 0, obsB = 0, pair = 0;
};

// The script copies what it wants out of the engine's session copy during the run, and the checks
// follow once the run is over.
TEST_F(ProcessingSession, TheBuildHandsTheEngineTheBaselineItsEditsAndItsName)
{
    // Edit flags e1..e5 of four rows: e3 alone is a frequency-1 edit, e5 a frequency-2 one, a row
    // with only tracking flags is no edit.
    project.Sql("INSERT INTO [GPS Flags] (CDBID, SVID, StartWeek, StartSeconds, StopWeek, StopSeconds, fFlag5) VALUES (" + S(cdbA) +
                ", 7, 1100, 2100.0, 1100, 2200.0, 1)");
    project.Sql("INSERT INTO [GPS Flags] (CDBID, SVID, StartWeek, StartSeconds, StopWeek, StopSeconds, fFlag7) VALUES (" + S(cdbB) +
                ", 9, 1100, 3000.0, 1100, 3100.0, 1)");
    project.Sql("INSERT INTO [GPS Flags] (CDBID, SVID, fFlag1, fFlag2) VALUES (" + S(cdbA) + ", 3, 1, 1)");
    std::string name;
    std::vector<ObsEdit> edits;
    std::vector<FerrixSessionBaseline> records;
    // Starts at 9 so that a value that was not read differs from the expected 0.
    unsigned char controls72 = 9;
    Script([&](HWND, UINT, FerrixSession* copy) {
        name = copy->name;
        // darray_seek gives a pointer into the engine's array, so each element is copied by value
        // to be readable after the run.
        for (int i = 0; copy->obsEdits && i < darray_count(copy->obsEdits); ++i)
            edits.push_back(*static_cast<ObsEdit*>(darray_seek(copy->obsEdits, i)));
        auto* field = copy->fieldSessions ? static_cast<FerrixFieldSession*>(darray_seek(copy->fieldSessions, 0)) : nullptr;
        for (int i = 0; field && field->hostBaselines && i < darray_count(field->hostBaselines); ++i)
            records.push_back(*static_cast<FerrixSessionBaseline*>(darray_seek(field->hostBaselines, i)));
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    controls72 = reinterpret_cast<const unsigned char*>(ferrix_GetControls())[72];
    RunToEnd();
    EXPECT_EQ(name, "2001-07-04_1530_");
    EXPECT_EQ(controls72, 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::string(records[0].baseFile), fileA);
    EXPECT_EQ(std::string(records[0].roverFile), fileB);
    // The host ids are the pair's two point observations, base first.
    EXPECT_EQ(records[0].firstHostId, obsA);
    EXPECT_EQ(records[0].secondHostId, obsB);
    // The overlap of the two setups: 2000 to 4000 GPS seconds.
    EXPECT_EQ(records[0].start.week, 0);
    EXPECT_EQ(records[0].start.seconds, 2000.0);
    EXPECT_EQ(records[0].end.seconds, 4000.0);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].secondFile, cdbA);
    EXPECT_EQ(edits[0].sv, 7);
    EXPECT_EQ(edits[0].start.week, 1100);
    EXPECT_EQ(edits[0].start.seconds, 2100.0);
    EXPECT_EQ(edits[0].end.seconds, 2200.0);
    EXPECT_EQ(edits[0].l1, 1);  // a frequency-1 edit reaches the engine as one
    EXPECT_EQ(edits[0].l2, 0);
    EXPECT_EQ(edits[1].l1, 0);
    EXPECT_EQ(edits[1].l2, 1);
    // The run produced nothing: the box, state 0 and the close command.
    EXPECT_EQ(Session()->state, tProcessingSession::kStateIdle);
    EXPECT_EQ(main->commands, std::vector<unsigned>{33337});
}

// With status 1 the project's one pair does not qualify. The start has to return 0 without a
// session, and neither the run table nor the controls table may gain a row.
TEST_F(ProcessingSession, NothingToProcessTellsWhyAndLeavesNoRun)
{
    project.Sql("UPDATE [Point Obs Pair] SET ObservationStatus = 1");
    const std::string before = project.Query("SELECT count(*) FROM [Processing Run]; SELECT count(*) FROM [Processing Controls]");
    EXPECT_EQ(tProcessingSession::StartProcessing(), 0);
    EXPECT_EQ(project.Prompter().LastText(), std::string(LoadStr(5125)));
    EXPECT_EQ(Session(), nullptr);
    EXPECT_EQ(project.Query("SELECT count(*) FROM [Processing Run]; SELECT count(*) FROM [Processing Controls]"), before);
    tUndoRecord record;
    // A refused start must leave no entry that the user could undo.
    EXPECT_FALSE(tFerrixSubSystem::Client()->TheUndoManager()->CanUndo(&record));
}

// The refused pair is logged while the run is built, with its pair id, and is left out of the
// session's baselines. The other pair goes to the engine as usual.
TEST_F(ProcessingSession, ADataFilePathTooLongForTheEngineIsRefusedWithItsPair)
{
    // The rover file of the pair lies at a path of more than 300 bytes; a second pair to another
    // rover file is processed.
    const std::string folder = project.Folder() + "/" + std::string(150, 'd');
    std::filesystem::create_directories(folder);
    // Folder and file name have 150 letters each, so the path passes 300 bytes wherever the
    // project lies, while each single name stays below the usual limit of 255.
    const std::string longPath = folder + "/" + std::string(150, 'r') + ".dat";
    project.Sql("UPDATE SourceReference SET Url = '" + longPath + "' WHERE Url = '" + fileB + "'");
    const std::string fileC = project.Folder() + "/c.dat";
    std::ofstream(fileC) << "c";
    const long sourceC = project.Sql("INSERT INTO SourceReference (Url, Type) VALUES ('" + fileC + "', 2)");
    const long cdbC = project.Sql("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('c', " + S(sourceC) + ")");
    const long setupC = project.Sql("INSERT INTO [Antenna Setup] (StartTime, StopTime, [Antenna Height]) VALUES (2000, 5000, 1.6)");
    const long obsC = project.Sql("INSERT INTO [Point Obs] (PointID, Type, [AntennaSetup ID], [CDB ID]) VALUES (" + S(pointB) +
                                  ", 2, " + S(setupC) + ", " + S(cdbC) + ")");
    const long other = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, fUserReversed) "
                                   "VALUES (" + S(obsA) + ", " + S(obsC) + ", 0, 0, 0)");
    std::vector<std::string> rovers;
    Script([&](HWND, UINT, FerrixSession* copy) {
        auto* field = copy->fieldSessions ? static_cast<FerrixFieldSession*>(darray_seek(copy->fieldSessions, 0)) : nullptr;
        for (int i = 0; field && field->hostBaselines && i < darray_count(field->hostBaselines); ++i)
            rovers.push_back(static_cast<FerrixSessionBaseline*>(darray_seek(field->hostBaselines, i))->roverFile);
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    tProcessingSession& session = *Session();
    // Read before RunToEnd, so the error is known to come from the build.
    ASSERT_EQ(session.log->Errors().size(), 1u);
    EXPECT_EQ(session.log->Errors()[0].pairID, pair);
    EXPECT_EQ(std::string(session.log->Errors()[0].text.GetString()), std::string(LoadStr(58300)));
    RunToEnd();
    EXPECT_EQ(rovers, std::vector<std::string>{fileC});
    EXPECT_EQ(session.baselines.Count(), 1);
    EXPECT_EQ(session.baselines[0].pairID, other);
}

// Keeps the engine busy with a session of its own and then tries to start a run. The refusal must
// show text 58303 and take back what the start had set up: no session stays and recomputation is
// not blocked.
TEST_F(ProcessingSession, ASecondRunWhileTheEngineIsBusyIsRefusedAndClosed)
{
    // Atomic, because the test's thread sets it while the engine's thread reads it.
    std::atomic<bool> release{false};
    ferrix_seams().run_session = [&](FerrixSession*) {
        while (!release.load()) Sleep(1);
        return 0;
    };
    FerrixSession* other = ferrix_CreateSession();
    ASSERT_EQ(ferrix_Process(main->window(), other), 0);
    EXPECT_EQ(tProcessingSession::StartProcessing(), 0);
    EXPECT_EQ(project.Prompter().LastText(), std::string(LoadStr(58303)));
    EXPECT_EQ(Session(), nullptr);
    EXPECT_FALSE(tRecomputeBlocker::Blocked());
    release = true;
    main->Pump([] { return !ferrix_run_active(); });
    // The test made this session and deletes it, after the run that used it has ended.
    ferrix_DeleteSession(other);
}

// Follows an accepted and a rejected solution of one baseline from their pending rows through the
// save, the undo and the redo. Along the way the script asks two questions, and the host writes
// the answers into the blocks it is given.
TEST_F(ProcessingSession, SolutionsAreStoredAsTheyArriveAndTheQueriesAreAnswered)
{
    // File a's receiver: its serial number is the text the engine keeps as the file's receiver's.
    const long receiver = project.Sql("INSERT INTO [GPS Equipment Info] (Type, SerialName, ModelName, FirmwareVersion) "
                                      "VALUES (11, '00000', 'Generic dual-frequency receiver', '1.24')");
    project.Sql("UPDATE CDB SET GPSReceiverEquipmentID = " + S(receiver) + " WHERE CDBID = " + S(cdbA));
    // The data engine's undo does not take back an added source reference: the undo of a saved
    // run is compared without that table.
    const std::string before = Dump(false);
    // -1 is none of the expected answers, so a question that was not answered shows.
    LRESULT wanted = -1, fileAnswer = -1;
    std::int32_t wantedWord = -1;
    QueryFile fileQuery{};
    Script([&](HWND host, UINT notify, FerrixSession*) {
        // Question 7 holds the segments of both ends and a last word for the answer, which becomes
        // 1 when the run wants that baseline. The block may lie on the stack, because SendMessage
        // returns only after the host has handled it.
        std::int32_t block[4] = {7, static_cast<std::int32_t>(segB), static_cast<std::int32_t>(segA), -1};
        wanted = SendMessage(host, notify, FERRIX_QUERY, reinterpret_cast<LPARAM>(block));
        wantedWord = block[3];
        fileQuery.subCode = 1;
        fileQuery.key = static_cast<std::int32_t>(cdbA);
        fileAnswer = SendMessage(host, notify, FERRIX_QUERY, reinterpret_cast<LPARAM>(&fileQuery));
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("r1.ssf", segA, segB)));
        // The ratio 1.0 makes this one count under otherSolutions; it is stored all the same until
        // the save.
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("r1.ssf", segA, segB, 1.0)));
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    RunToEnd();
    EXPECT_EQ(wanted, 1);
    EXPECT_EQ(wantedWord, 1);  // the ends reversed still name the run's baseline
    EXPECT_EQ(fileAnswer, 1);
    EXPECT_EQ(fileQuery.flags, 0x108000u);
    EXPECT_EQ(fileQuery.start.seconds, 1000.0);
    EXPECT_EQ(fileQuery.end.seconds, 5000.0);
    EXPECT_EQ(fileQuery.family, 11);
    EXPECT_EQ(std::string(fileQuery.receiver), "00000");

    tProcessingSession& session = *Session();
    EXPECT_EQ(session.state, tProcessingSession::kStateFinished);
    EXPECT_EQ(session.percent, 0);  // the run's percentage is over
    EXPECT_EQ(session.solutions, 2);
    EXPECT_EQ(session.acceptedSolutions, 1);
    EXPECT_EQ(session.otherSolutions, 1);
    // One source reference for both solutions of the file, resolving to the engine's file.
    EXPECT_EQ(Pending("SELECT Url, Type, fFileIsAvailable FROM SourceReference WHERE Type = 32", 3),
              "file:\\Baseline Processing/r1.ssf|32|-1\n");
    // The stored URL is relative, and the record turns it into the full path below the project
    // folder.
    tSourceReference source(std::atol(Pending("SELECT ExternalFileReferenceID FROM SourceReference WHERE Type = 32", 1).c_str()));
    EXPECT_EQ(std::string(source.FullPath().GetString()), project.Folder() + "/Baseline Processing/r1.ssf");
    // The rejected solution (ratio 1.0) leaves its vector unaccepted.
    // The from end's X beside the component X.
    EXPECT_EQ(Pending("SELECT PointObsPairID, ProcessorType, SolutionQuality, DeltaNorth, DeltaX, Quality, fVectorFlag1 FROM Vector", 7),
              S(pair) + "|0|4|-2700000|100|2|-1\n" + S(pair) + "|0|4|-2700000|100|2|0\n");
    EXPECT_EQ(Pending("SELECT count(*), min(QualityValue1), min(QualityCount2) FROM [Vector Quality]", 3), "2|7.5|3\n");
    // While results are pending, the pair has status 2 and names no vector. The save sets the
    // status to 0 and enters the vector.
    EXPECT_EQ(Pending("SELECT ObservationStatus, VectorID FROM [Point Obs Pair]", 2), "2|0\n");
    ASSERT_EQ(session.received.size(), 2u);
    // Storing writes ids back into the session's copy: hostField then names the solution and the
    // row's zero its vector. The solution list uses both later.
    EXPECT_NE(session.received[0].record->hostField, 0);
    EXPECT_NE(session.received[0].record->rows[0].zero, 0);

    // Save: the second (unaccepted) vector goes, the pair gets the first and is settled.
    session.SaveResults();
    EXPECT_EQ(project.Query("SELECT count(*) FROM Vector; SELECT count(*) FROM [Vector Quality]; SELECT count(*) FROM Solution"),
              "1\n1\n1\n");
    EXPECT_EQ(project.Query("SELECT ObservationStatus, VectorID = (SELECT VectorID FROM Vector) FROM [Point Obs Pair]"), "0|1\n");
    // A single Undo has to lead back to the dump from before the run and a single Redo to this
    // one, so the whole run must be one step for the user.
    const std::string after = Dump(false);
    tUndoManager* undo = tFerrixSubSystem::Client()->TheUndoManager();
    undo->Undo();
    EXPECT_EQ(Dump(false), before);
    undo->Redo();
    EXPECT_EQ(Dump(false), after);
}

// With the project's option to alert on completion, a run that ends with solutions shows its
// dialog and sounds the default beep; without it, neither.
TEST_F(ProcessingSession, TheEndOfARunAlertsOnlyWhenTheProjectAsksIt)
{
    std::vector<UINT> beeps;
    // The hook takes the place of the real beep and receives its type; the earlier hook is put
    // back at the end.
    const win::BeepHook before = win::setBeepHook([&](UINT type) { beeps.push_back(type); });
    // The same run with the option off and then on. Closing the session in between drops the first
    // run's results, so the pair is open for the second.
    for (const int alert : {0, 1}) {
        SCOPED_TRACE(alert);
        tProcessingDisplayOptions options;
        options.alertOnCompletion = alert;
        WriteDisplayOptions(options);
        beeps.clear();
        main->commands.clear();
        Script([&](HWND host, UINT notify, FerrixSession*) {
            SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("alert.ssf", segA, segB)));
        });
        ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
        RunToEnd();
        // The command is posted, so some more pumping gives a late one time to arrive. Without it
        // the empty list expected for the option off could pass too early.
        main->Pump([] { return false; }, 20);
        ASSERT_NE(Session(), nullptr);
        EXPECT_EQ(Session()->state, tProcessingSession::kStateFinished);
        EXPECT_EQ(main->commands, alert ? std::vector<unsigned>{33339} : std::vector<unsigned>{});
        EXPECT_EQ(beeps, alert ? std::vector<UINT>{0} : std::vector<UINT>{});
        tProcessingSession::CloseSession();
    }
    win::setBeepHook(before);
}

// fUserReversed locks the pair's direction, so a solution computed from B to A is itself turned
// before it is stored. On an unlocked pair the save turns the pair instead.
TEST_F(ProcessingSession, AReversedSolutionOnALockedPairIsStoredFromAToB)
{
    project.Sql("UPDATE [Point Obs Pair] SET fUserReversed = 1");
    Script([&](HWND host, UINT notify, FerrixSession*) {
        // The row starts at B, (-2700000, -4300000, 3850000), with components (100, 200, 300).
        // Turned round, it starts at A, (-2699900, -4299800, 3850300), with (-100, -200, -300).
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("r2.ssf", segB, segA)));
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    RunToEnd();
    // From B at the row's from end: stored from A = from + components, components negated.
    EXPECT_EQ(Pending("SELECT DeltaNorth, DeltaEast, DeltaUp, DeltaX, DeltaY, DeltaZ FROM Vector", 6),
              "-2699900|-4299800|3850300|-100|-200|-300\n");
    // The session's own copy is turned as well, not just the stored rows. Solution writes "A" as
    // the first name whatever segments it gets, so the exchanged names show as "B" here, while the
    // first occupation ends up as A's segment.
    const FerrixSolution& r = *Session()->received.at(0).record;
    EXPECT_STREQ(r.firstFile, "B");
    EXPECT_STREQ(r.rows[0].firstStation, "B");
    EXPECT_EQ(r.rows[0].firstOccupation, segA);
    EXPECT_EQ(r.rows[0].vector[0], -100.0);
}

// Saving a run whose results the disk refuses: the save fails, the user is told why, and the
// project is as it was before the run, its folder too: the run's own result file goes, an
// earlier run's file that the run reused stays with its row.
TEST_F(ProcessingSession, ASaveTheDiskRefusesTellsTheUserAndLeavesTheProjectAsBeforeTheRun)
{
    // Ends the test where a full disk cannot be provided, since the save below would then not be
    // refused.
    ASSERT_TRUE(suite_testing::FullDisk::Available());
    DatabaseErrorLog::Instance().SetEcho(false);
    const std::string folder = project.Folder() + "/Baseline Processing";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/old.ssf") << "old";
    project.Sql("INSERT INTO SourceReference (Url, Type, fFileIsAvailable) VALUES ('file:\\Baseline Processing/old.ssf', 32, 1)");
    // This dump includes the source references: after a failed save the reference the run added
    // must be gone too.
    const std::string before = Dump();
    Script([&](HWND host, UINT notify, FerrixSession*) {
        // Writes the result file as the engine would, so there is a file of this run to delete.
        // old.ssf is already there and is merely referred to again.
        std::ofstream(folder + "/r3.ssf") << "new";
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("old.ssf", segA, segB)));
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("r3.ssf", segA, segB)));
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    RunToEnd();
    ASSERT_EQ(Pending("SELECT count(*) FROM SourceReference WHERE Type = 32", 1), "2\n");
    {
        // The block bounds the life of the full disk, so the checks after it read the project and
        // the folder under normal conditions.
        suite_testing::FullDisk disk;
        disk.Fill();
        EXPECT_EQ(Session()->SaveResults(), 0);
    }
    EXPECT_EQ(project.Prompter().LastText(),
              "The baseline results were not saved: the disk is full. Nothing of the processing run was stored; the "
              "project is as it was before it.");
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(std::filesystem::exists(folder + "/old.ssf"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/r3.ssf"));
    EXPECT_FALSE(tFerrixSubSystem::Client()->TheUndoManager()->CanUndo());
    DatabaseErrorLog::Instance().Clear();
    DatabaseErrorLog::Instance().SetEcho(true);
}

// Closes a finished run without saving. What the run added goes, the rows as well as new.ssf,
// while the file and the row that were there before stay.
TEST_F(ProcessingSession, DiscardKeepsAnEarlierRunsFileAndLeavesTheProjectAsBefore)
{
    // An earlier run's result file of the same name, with its row.
    const std::string folder = project.Folder() + "/Baseline Processing";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/old.ssf") << "old";
    project.Sql("INSERT INTO SourceReference (Url, Type, fFileIsAvailable) VALUES ('file:\\Baseline Processing/old.ssf', 32, 1)");
    const std::string before = Dump();
    Script([&](HWND host, UINT notify, FerrixSession*) {
        std::ofstream(folder + "/new.ssf") << "new";
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("old.ssf", segA, segB)));
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("new.ssf", segA, segB)));
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    RunToEnd();
    // Two references: the earlier row, used again for old.ssf, and a new one for new.ssf.
    EXPECT_EQ(Pending("SELECT count(*) FROM SourceReference WHERE Type = 32", 1), "2\n");
    tProcessingSession::CloseSession();
    EXPECT_EQ(Session(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder + "/old.ssf"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/new.ssf"));
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(tRecomputeBlocker::Blocked());
}

// The engine posts its notes as a number with a text in a global atom. The receiver has to delete
// the atom of each note, even of a kind it makes no use of.
TEST_F(ProcessingSession, NotificationsMoveTheSessionAndAlwaysDeleteTheirAtoms)
{
    // Holds the run while the test looks at the paused session: the script goes on once this is no
    // longer 0.
    std::atomic<int> step{0};
    Script([&](HWND host, UINT notify, FerrixSession*) {
        const ATOM progress = GlobalAddAtom("Loading");
        // The high 16 bits of the parameter carry a number and the low 16 the atom. For progress
        // the number is the percentage, here 50.
        PostMessage(host, notify, FERRIX_PROGRESS, static_cast<LPARAM>((50u << 16) | progress));
        const ATOM error = GlobalAddAtom("engine error text");
        // For a status note the number is its kind: 99 goes to the log's errors and 98 to its
        // warnings. 97 appears in neither, but its atom must go as well.
        PostMessage(host, notify, FERRIX_STATUS, static_cast<LPARAM>((99u << 16) | error));
        const ATOM warning = GlobalAddAtom("engine warning text");
        PostMessage(host, notify, FERRIX_STATUS, static_cast<LPARAM>((98u << 16) | warning));
        const ATOM other = GlobalAddAtom("kind 97 text");
        PostMessage(host, notify, FERRIX_STATUS, static_cast<LPARAM>((97u << 16) | other));
        // Run state 0 announces a baseline, which raises baselinesBegun to 1, and run state 1
        // pauses the session.
        PostMessage(host, notify, FERRIX_RUN_STATE, 0);
        PostMessage(host, notify, FERRIX_RUN_STATE, 1);
        while (step.load() == 0) Sleep(1);
        PostMessage(host, notify, FERRIX_RUN_STATE, 2);
        PostMessage(host, notify, FERRIX_KINEMATIC_DONE, 0);
    }, 7);
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    tProcessingSession& session = *Session();
    main->Pump([&] { return session.state == tProcessingSession::kStatePaused; });
    EXPECT_EQ(session.percent, 50);
    EXPECT_EQ(std::string(session.statusText.GetString()), "Loading");
    EXPECT_EQ(session.baselinesBegun, 1);
    // GlobalFindAtom returns 0 when no atom has the text. Atoms left behind would fill the global
    // table, which has limited room.
    EXPECT_EQ(GlobalFindAtom("Loading"), 0);
    EXPECT_EQ(GlobalFindAtom("kind 97 text"), 0);
    EXPECT_EQ(GlobalFindAtom("engine error text"), 0);
    EXPECT_EQ(GlobalFindAtom("engine warning text"), 0);
    ASSERT_EQ(session.log->Errors().size(), 1u);
    EXPECT_EQ(std::string(session.log->Errors()[0].text.GetString()), "engine error text");
    ASSERT_EQ(session.log->Warnings().size(), 1u);
    EXPECT_EQ(std::string(session.log->Warnings()[0].text.GetString()), "engine warning text");
    step = 1;
    RunToEnd();
    // Set by the message FERRIX_KINEMATIC_DONE.
    EXPECT_EQ(session.reportEvent, 1);
    // Exit code 7 without solutions: the error box, state 0 and the close command.
    EXPECT_EQ(session.state, tProcessingSession::kStateIdle);
    EXPECT_EQ(main->commands, std::vector<unsigned>{33337});
    EXPECT_NE(project.Prompter().LastText().find("error 7"), std::string::npos) << project.Prompter().LastText();
}

}  // namespace processing_session_test

namespace processing_session_test {

// Each epoch of a trajectory needs an occupation of the rover's file. Six epochs try the choice
// between taking an existing one and making a new one; each lies near a prepared occupation that
// differs in one respect, be it distance in time, setup, segment or point quality.
TEST_F(ProcessingSession, KinematicEpochsReuseNearOccupationsOrMakeTheirOwn)
{
    // A rover file with a kinematic segment starting at its first occupation, and occupations of
    // the same file near the epochs: without segment (same setup, a setup 1 mm higher, a point of
    // quality 4), and one inside a segment.
    const long sourceB = std::atol(project.Query("SELECT DatFileExtFileRefID FROM CDB WHERE CDBID = " + S(cdbB)).c_str());
    const long setup = project.Sql("INSERT INTO [Antenna Setup] (AntennaMethodID, [Antenna Type], [Antenna Height]) VALUES (1, 5, 1.8)");
    // One millimetre of antenna height is all that differs from the setup above, and it is enough
    // to keep the occupation from being reused.
    const long higher = project.Sql("INSERT INTO [Antenna Setup] (AntennaMethodID, [Antenna Type], [Antenna Height]) VALUES (1, 5, 1.801)");
    const long segK = project.Sql("INSERT INTO Segment (CDBID, StartTime, StopTime, EditStartTime, EditStopTime, SegmentType) VALUES (" +
                                  S(cdbB) + ", 9000, 9500, 9000, 9500, 4)");
    // The quality goes into both the horizontal and the elevation column. The point made with 4 is
    // the one whose qualities an epoch replaces; those made with 1 are good enough to keep.
    const auto point = [&](const std::string& name, int quality) {
        return project.Sql("INSERT INTO Point (Name, HorizontalQuality, ElevationQuality, EllipsoidHeightQuality, PointStyleID, "
                           "LayerID, SourceReferenceID, GeoidDerived, NetworkFlowOut, FlowOut2, FlowOut3, fHorizontalFixed, "
                           "VerticalFixed, PointClass) VALUES ('" + name + "', " + S(quality) + ", " + S(quality) +
                           ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    };
    // A segment of 0 leaves the occupation outside any segment.
    const auto occupation = [&](long pointID, double time, long setupID, long segment) {
        return project.Sql("INSERT INTO [Point Obs] (PointID, Time, ObservationStatus, [AntennaSetup ID], Type, [CDB ID], [Segment ID], "
                           "SourceReferenceID) VALUES (" + S(pointID) + ", " + std::to_string(time) + ", 0, " + S(setupID) + ", 1, " +
                           S(cdbB) + ", " + S(segment) + ", " + S(sourceB) + ")");
    };
    occupation(point("K0", 1), 9000.0, setup, segK);          // the rover's first occupation
    const long near = occupation(point("P1", 1), 10000.0, setup, 0);
    occupation(point("P2", 1), 10100.0, setup, 0);
    const long inSegment = occupation(point("P3", 1), 10200.0, setup, segK);
    const long otherSetupPoint = point("P4", 1);
    occupation(otherSetupPoint, 10300.0, higher, 0);
    const long poor = point("P5", 4);
    const long poorOccupation = occupation(poor, 10400.0, setup, 0);
    const long exactPoint = point("P6", 1);
    const long exact = occupation(exactPoint, 10500.0, setup, 0);
    // The base's pair to the kinematic rover, so the chain is part of the run.
    const long firstRover = std::atol(project.Query("SELECT PointObservationID FROM [Point Obs] WHERE Time = 9000.0").c_str());
    project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, ObservationUsage, fIsTrivial, "
                "fAdjustmentEnabled, fUserReversed) VALUES (" + S(obsA) + ", " + S(firstRover) + ", 0, 0, 0, 0, 0, 0)");
    const std::string tables = "SELECT * FROM Point; SELECT * FROM [Point Obs]; SELECT * FROM [Point Obs Pair]; SELECT * FROM Vector; "
                               "SELECT * FROM [Vector Quality]";
    const std::string before = project.Query(tables);

    // Distances to the prepared occupations: 0.4 s is near enough, so the occupation moves to the
    // epoch's time; 0.6 s is not, so a new one is made. 3 s is accepted within a segment, and the
    // time stays. 0.2 s with the other setup gives a new occupation on the same point. 2 s is
    // accepted for the poor point, and the last epoch fits exactly.
    const double epochs[] = {10000.4, 10100.6, 10203.0, 10300.2, 10402.0, 10500.0};
    Script([&](HWND host, UINT notify, FerrixSession*) {
        FerrixSolution* s = Trajectory("k1.ssf", segA, segK, std::vector<double>(std::begin(epochs), std::end(epochs)));
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(s));
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    RunToEnd();
    tProcessingSession& session = *Session();
    ASSERT_EQ(session.solutions, 1);
    const auto time = [&](long id) { return Pending("SELECT Time FROM [Point Obs] WHERE PointObservationID = " + S(id), 1); };
    // 0.4 s: the occupation takes the epoch's time; 3 s inside a segment: reused unchanged.
    EXPECT_EQ(time(near), "10000.4\n");
    EXPECT_EQ(time(inSegment), "10200\n");
    EXPECT_EQ(time(exact), "10500\n");
    EXPECT_EQ(time(poorOccupation), "10402\n");
    // New occupations: 0.6 s away (with a new point) and on the point of the other setup.
    EXPECT_EQ(Pending("SELECT PointID = " + S(otherSetupPoint) + ", Time, [Segment ID] = " + S(segK) +
                          " FROM [Point Obs] WHERE Time IN (10100.6, 10300.2) ORDER BY Time", 3),
              "0|10100.6|-1\n-1|10300.2|-1\n");
    // Nine points were there, A, B, K0 and P1 to P6; the epoch at 10100.6 adds the tenth.
    EXPECT_EQ(Pending("SELECT count(*) FROM Point", 1), "10\n");
    // The quality-4 point takes the epoch's qualities; the exact-time occupation keeps its point.
    EXPECT_EQ(Pending("SELECT HorizontalQuality, EllipsoidHeightQuality, ElevationQuality FROM Point WHERE PointID = " + S(poor), 3),
              "2|4|2\n");
    // Every epoch has its vector of kind (1, 1) on a pair from the base, and each new point an
    // occupation that refers to it.
    EXPECT_EQ(Pending("SELECT count(*), min(ProcessorType), max(SolutionQuality) FROM Vector", 3), "6|1|1\n");
    EXPECT_EQ(Pending("SELECT count(*) FROM Point WHERE PointID NOT IN (SELECT PointID FROM [Point Obs])", 1), "0\n");
    // Status 2 marks the pairs as holding pending results, one for each epoch, all from the base's
    // observation.
    EXPECT_EQ(Pending("SELECT count(*) FROM [Point Obs Pair] WHERE PtObsID1 = " + S(obsA) + " AND ObservationStatus = 2", 1), "6\n");

    // Dropping the solution takes back every row it wrote or changed.
    session.DropSolution(*session.received.at(0).record);
    // The comparison comes after the close, because the sqlite3 tool does not see the run's rows
    // while its action is open.
    tProcessingSession::CloseSession();
    EXPECT_EQ(project.Query(tables), before);
}

}  // namespace processing_session_test

namespace processing_session_test {

// The command target with its handlers reachable by identifier.
class Commands : public tFerrixCommands {
public:
    // Runs the command's handler directly on this thread, as a menu choice would, so its effects
    // are there when the call returns.
    void Run(UINT id) { OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        // DoUpdate asks the command's update handler; TRUE greys a command that has no handler.
        ui.DoUpdate(this, TRUE);
        return ui.m_bEnabled;
    }
};

// A run that sends one solution, then works until it is cancelled, when it sends a second one and
// asks whether a baseline is wanted; it ends with code 1.
struct CancelledRun {
    // Atomic, because the engine's thread writes these and the test reads them; -1 stands for a
    // question not yet answered.
    std::atomic<LRESULT> wantedAfterCancel{-1};
    std::atomic<std::int32_t> wantedWord{-1};
    std::atomic<bool> ended{false};
};

// Walks one session through its states and asks each command whether it is enabled. The state is
// set by hand, so no engine run is needed.
TEST_F(ProcessingSession, CommandsFollowTheSessionsState)
{
    Commands commands;
    // The digits of the expected strings follow this order, 1 for enabled. "001110100", for state
    // 3, therefore enables save, close, cancel and centring the dialog, and greys the rest.
    const UINT ids[] = {tFerrixCommands::kStyles, tFerrixCommands::kProcess, tFerrixCommands::kSave, tFerrixCommands::kClose,
                        tFerrixCommands::kCancel, tFerrixCommands::kShowDialog, tFerrixCommands::kCentreDialog,
                        tFerrixCommands::kBaselineReport, tFerrixCommands::kReportContents};
    const auto enabled = [&] {
        std::string out;
        for (const UINT id : ids) out += commands.Enabled(id) ? '1' : '0';
        return out;
    };
    struct Case {
        int state;  // -1: no session
        const char* expected;
    } const cases[] = {
        {-1, "110010000"}, {0, "110110100"}, {1, "110110100"}, {2, "000110100"}, {3, "001110100"}, {1000, "110110100"},
    };
    // The report commands' seams empty first (an open project fills the report contents').
    tSolvaneSeams::Get().reportContents = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Made at the first case that needs a session and kept for the later ones, which is why
        // the case without a session has to come first.
        if (c.state >= 0 && !Session()) tFerrixLibraryState::Get().session = new tProcessingSession(tNamedControls());
        if (c.state >= 0) Session()->state = c.state;
        EXPECT_EQ(enabled(), c.expected);
    }
    // The report commands' seams filled: 34006 needs a reportable selected pair.
    int reportable = 0;
    // Captures reportable by reference, so the assignment below changes the answer at the next
    // update: 0 greys the report and 1 enables it.
    tSolvaneSeams::Get().reportableSelectedPairs = [&] { return reportable; };
    tSolvaneSeams::Get().baselineReport = [] {};
    tSolvaneSeams::Get().reportContents = [] {};
    EXPECT_FALSE(commands.Enabled(tFerrixCommands::kBaselineReport));
    reportable = 1;
    EXPECT_TRUE(commands.Enabled(tFerrixCommands::kBaselineReport));
    EXPECT_TRUE(commands.Enabled(tFerrixCommands::kReportContents));
}

// The script sends a solution and then keeps working until the test lets it end. Closing asks
// first, because there are results to lose; after a No the session must stay and the run finish as
// if nobody had asked.
TEST_F(ProcessingSession, ClosingARunWithSolutionsAsksAndNoLetsItGoOn)
{
    std::atomic<bool> go{false};
    Script([&](HWND host, UINT notify, FerrixSession*) {
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("c1.ssf", segA, segB)));
        while (!go.load()) {
            // The loop has to serve the engine's messages, so that a pause and the resume after it
            // can take effect while the run works.
            pump_messages();
            Sleep(1);
        }
    });
    Commands commands;
    commands.Run(tFerrixCommands::kProcess);
    ASSERT_NE(Session(), nullptr);
    main->Pump([&] { return Session()->solutions == 1; });
    // Queued before the command, because the question is asked while Run is still executing.
    project.Prompter().Answer(IDNO);
    commands.Run(tFerrixCommands::kClose);
    EXPECT_EQ(project.Prompter().LastText(), std::string(LoadStr(5117)));
    ASSERT_NE(Session(), nullptr);
    // Paused and resumed by the engine, then the run ends with its results.
    main->Pump([&] { return Session()->state == tProcessingSession::kStatePaused; }, 2000);
    // Each of the two waits ends after 2 seconds without failing the test. What counts is the
    // finished state and the one stored vector checked below.
    main->Pump([&] { return Session()->state == tProcessingSession::kStateRunning; }, 2000);
    go = true;
    RunToEnd();
    EXPECT_EQ(Session()->state, tProcessingSession::kStateFinished);
    EXPECT_EQ(Pending("SELECT count(*) FROM Vector", 1), "1\n");
}

// Yes cancels the run, but the engine's thread may still have something to hand over. The session
// therefore has to outlive the command, turn away what arrives late, and go once the engine has
// ended.
TEST_F(ProcessingSession, ClosingARunningRunWithYesLeavesNothingOnceTheEngineEnds)
{
    CancelledRun run;
    const std::string folder = project.Folder() + "/Baseline Processing";
    Script([&](HWND host, UINT notify, FerrixSession*) {
        std::ofstream(folder + "/y1.ssf") << "1";
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("y1.ssf", segA, segB)));
        while (!progress_cancelled()) {
            pump_messages();
            Sleep(1);
        }
        // After the cancel the engine still finishes what it had.
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("y2.ssf", segA, segB)));
        // Asks after the cancel whether the baseline is wanted. The host still answers, but now
        // with 0 in the last word, where a running session gives 1.
        std::int32_t block[4] = {7, static_cast<std::int32_t>(segA), static_cast<std::int32_t>(segB), -1};
        run.wantedAfterCancel = SendMessage(host, notify, FERRIX_QUERY, reinterpret_cast<LPARAM>(block));
        run.wantedWord = block[3];
    }, 1);
    const std::string before = Dump();
    Commands commands;
    commands.Run(tFerrixCommands::kProcess);
    ASSERT_NE(Session(), nullptr);
    main->Pump([&] { return Session()->solutions == 1; });
    project.Prompter().Answer(IDYES);
    commands.Run(tFerrixCommands::kClose);
    // The session waits for the engine's end, and nothing the engine sends meanwhile is stored.
    ASSERT_NE(Session(), nullptr);
    // Close is greyed while the cancelled session waits, so it cannot be asked for twice.
    EXPECT_FALSE(commands.Enabled(tFerrixCommands::kClose));
    // Waits on the session pointer itself. RunToEnd would not do here, as it needs a session that
    // stays.
    main->Pump([&] { return Session() == nullptr; });
    EXPECT_EQ(Session(), nullptr);
    EXPECT_EQ(run.wantedWord.load(), 0);
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(std::filesystem::exists(folder + "/y1.ssf"));
    EXPECT_FALSE(tRecomputeBlocker::Blocked());
}

// The question is asked by CanShutdownPellam. A Cancel changes nothing and is not remembered, so
// the next call asks again. A Yes is remembered, so a second call and the Close after it go
// through without another question.
TEST_F(ProcessingSession, TheProjectAsksAboutUnsavedResultsBeforeItClosesAndCancelKeepsItOpen)
{
    Script([&](HWND host, UINT notify, FerrixSession*) {
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("q1.ssf", segA, segB)));
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    RunToEnd();
    const std::string pending = Pending("SELECT count(*) FROM Vector", 1);
    ASSERT_EQ(pending, "1\n");
    // Cancel: the project may not close, the run and its results stay, and the next close asks again.
    const size_t before = project.Prompter().Prompts().size();
    project.Prompter().Answer(IDCANCEL);
    EXPECT_FALSE(tAppConfig::CanShutdownPellam());
    ASSERT_EQ(project.Prompter().Prompts().size(), before + 1);
    EXPECT_EQ(project.Prompter().LastText(), std::string(LoadStr(58304)));
    // The low four bits of a message box type hold its set of buttons; the mask drops the icon and
    // the other options.
    EXPECT_EQ(project.Prompter().Prompts().back().type & 0x0Fu, static_cast<UINT>(MB_YESNOCANCEL));
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(Session()->state, tProcessingSession::kStateFinished);
    EXPECT_EQ(Pending("SELECT count(*) FROM Vector", 1), pending);
    // Yes: the close may go on, and it saves without asking again (a close asks twice).
    project.Prompter().Answer(IDYES);
    EXPECT_TRUE(tAppConfig::CanShutdownPellam());
    EXPECT_TRUE(tAppConfig::CanShutdownPellam());
    subsystem->Close();
    // One prompt for the cancelled attempt and one for the Yes, so two more than before, although
    // CanShutdownPellam was called three times.
    EXPECT_EQ(project.Prompter().Prompts().size(), before + 2);
    EXPECT_EQ(Session(), nullptr);
    EXPECT_EQ(project.Query("SELECT count(*), min(ObservationStatus) FROM [Point Obs Pair] WHERE VectorID IS NOT NULL AND VectorID <> 0"),
              "1|0\n");
    // TearDown closes the project, so it is opened once more here.
    subsystem->Open(tString(project.Folder()));
}

// The project closes while the engine is still at work. Close has to ask about the pending
// results, cancel the run and see the engine's thread end, so that the second solution cannot be
// written anywhere.
TEST_F(ProcessingSession, ClosingTheProjectMidRunWritesNothingIntoTheNextOne)
{
    Script([&](HWND host, UINT notify, FerrixSession*) {
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("p1.ssf", segA, segB)));
        while (!progress_cancelled()) {
            pump_messages();
            Sleep(1);
        }
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("p2.ssf", segA, segB)));
    }, 1);
    const std::string before = Dump();
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    main->Pump([&] { return Session()->solutions == 1; });
    project.Prompter().Answer(IDNO);  // do not save the pending results
    subsystem->Close();
    // Nothing is pumped between Close and this check, so Close itself must have waited for the
    // engine.
    EXPECT_FALSE(ferrix_run_active());
    EXPECT_EQ(Session(), nullptr);
    EXPECT_EQ(project.Prompter().LastText(), std::string(LoadStr(58304)));
    EXPECT_EQ(Dump(), before);
    subsystem->Open(tString(project.Folder()));
}

}  // namespace processing_session_test

namespace processing_session_test {

// Finds the popup that holds the process command and compares the ids of its plain items in order,
// so a moved, added or dropped entry fails.
TEST(ProcessingMenu, TheSurveyMenuOffersTheProcessingCommands)
{
    CUiResources::Reset();
    std::string error;
    ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(5));
    // Searches depth first for the popup that holds kProcess directly. The result points into
    // menu, which has to stay alive while it is used. The type is std::function because the lambda
    // calls itself.
    std::function<const CMenu*(const CMenu&)> find = [&](const CMenu& m) -> const CMenu* {
        for (const CMenu::Item& item : m.Items()) {
            if (!item.sub) continue;
            for (const CMenu::Item& inner : item.sub->Items())
                if (!inner.sub && inner.id == tFerrixCommands::kProcess) return item.sub.get();
            if (const CMenu* found = find(*item.sub)) return found;
        }
        return nullptr;
    };
    const CMenu* popup = find(menu);
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> ids;
    // Submenus and items without an id, such as separators, are left out.
    for (const CMenu::Item& item : popup->Items())
        if (!item.sub && item.id != 0) ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<UINT>{33338, 33339, 33335, 34006, 34019}));
    CUiResources::Reset();
}

}  // namespace processing_session_test

namespace processing_session_test {

// After the kinematic-done message the session reads the events of the result file and looks for
// the event occupation each belongs to. Time alone does not decide, because two events share an
// instant; the key has to agree as well.
TEST_F(ProcessingSession, TheRunsEventsAreStoredOnThePairsOfTheirOccupations)
{
    // Event occupations of the rover file, their pairs from the base made in reverse order of
    // their times, each with its event properties (match key in column 3, number in column 4).
    struct Occupation {
        double time;
        // Keys 3 and 4 belong to the events of those numbers, -2 to the event of kind 2 without a
        // number, and 0 to events with neither.
        int key;
        // Gives the name of the point made for the event: 7 leads to E7 and 12 to E12, while the
        // positive keys 3 and 4 are added, as E12<3> and E12<4>.
        int number;
        // When false, the occupation has point 0 and storing its event has to make the point.
        bool withPoint;
    } const occupations[] = {
        {20000.0, 3, 12, false}, {20000.0, 4, 12, false}, {20100.0, -2, 7, false},
        {20200.0, 0, 12, false}, {20300.0, 0, 5, true},   {20400.0, 0, 6, true},
    };
    std::vector<long> pairs(6), points(6);
    // Made from the last to the first, so the order of the pairs runs against that of the times
    // and a match by position would fail.
    for (int i = 5; i >= 0; --i) {
        const Occupation& o = occupations[i];
        points[i] = o.withPoint ? project.Sql("INSERT INTO Point (Name) VALUES ('EV" + S(i) + "')") : 0;
        const long occupation = project.Sql("INSERT INTO [Point Obs] (PointID, Time, Type, [CDB ID]) VALUES (" + S(points[i]) +
                                            ", " + std::to_string(o.time) + ", 0, " + S(cdbB) + ")");
        project.Sql("INSERT INTO [Event Properties] (PointObsID, EventValue1, EventValue2, EventValue3, EventValue4) VALUES (" +
                    S(occupation) + ", " + S(o.key) + ", " + S(o.number) + ", 0, 0)");
        pairs[i] = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, ObservationUsage, "
                               "fIsTrivial, fAdjustmentEnabled, fUserReversed) VALUES (" + S(obsA) + ", " + S(occupation) +
                               ", 0, 0, 0, 0, 0, 1)");
    }
    // The engine's events: numbers 4 and 3 at one instant, kind 2 without number, an unnumbered
    // one, and two 0.5 and 2 microseconds off their occupations.
    struct Event {
        int number, kind;
        double seconds;
        // value is stored in EventValue4 as it is. code goes to EventValue3 in another numbering:
        // 0 becomes 1, 1 becomes 2 and 5 becomes 0.
        int code, value;
    } const table[] = {
        {4, 0, 20000.0, 1, 44}, {3, 0, 20000.0, 0, 33}, {0, 2, 20100.0, 5, 22},
        {0, 5, 20200.0, 0, 11}, {0, 1, 20300.0000005, 0, 55}, {0, 1, 20400.000002, 0, 66},
    };
    std::string askedPath;
    tProcessingSession::SetEventReader([&](const char* path) {
        askedPath = path;
        // Takes the place of reading the file. The structure is built with calloc at each level,
        // one set with six events, and handed to the session; the test keeps no pointer to it.
        auto* events = static_cast<FerrixSsfEvents*>(std::calloc(1, sizeof(FerrixSsfEvents)));
        events->count = 1;
        events->sets = static_cast<FerrixSsfEventSet*>(std::calloc(1, sizeof(FerrixSsfEventSet)));
        FerrixSsfEventSet& set = events->sets[0];
        std::strcpy(set.station, "A");
        std::strcpy(set.file2, fileB.c_str());
        set.reference[0] = -2700000.0, set.reference[1] = -4300000.0, set.reference[2] = 3850000.0;
        set.count = 6;
        set.events = static_cast<FerrixSsfEvent*>(std::calloc(6, sizeof(FerrixSsfEvent)));
        for (int i = 0; i < 6; ++i) {
            FerrixSsfEvent& e = set.events[i];
            e.number = table[i].number, e.kind = table[i].kind;
            e.time = GpsTime{0, {}, table[i].seconds};
            e.value36 = table[i].code, e.value32 = table[i].value;
            // DeltaX becomes the event's place in the table, 1 to 6. A 2 on a pair therefore means
            // the second event, the one with number 3.
            e.vector[0] = i + 1.0;
            e.values[0] = 0.01, e.values[1] = 3.5;
            e.covariance[0] = e.covariance[4] = e.covariance[8] = 1e-6;
            e.solutionType = 4, e.frequency = 2;
        }
        return events;
    });
    Script([&](HWND host, UINT notify, FerrixSession*) {
        SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("ev.ssf", segA, segB)));
        // SendMessage above returns after the solution is handled, so ev.ssf is already known when
        // this message makes the session read the events.
        PostMessage(host, notify, FERRIX_KINEMATIC_DONE, 0);
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    RunToEnd();
    // Cleared at once, since the reader captures locals of this test.
    tProcessingSession::SetEventReader(nullptr);
    EXPECT_EQ(askedPath, project.Folder() + "/Baseline Processing/ev.ssf");
    // Each event on its pair: the vector's components tell which event it was.
    const auto stored = [&](int i) {
        // The left join keeps a pair without a vector as a row of empty fields, which is how the
        // unmatched sixth event shows.
        return Pending("SELECT v.DeltaX, v.ProcessorType, v.SolutionQuality, p.ObservationStatus FROM [Point Obs Pair] p "
                       "LEFT JOIN Vector v ON v.VectorID = p.VectorID WHERE p.PointObsPairID = " + S(pairs[i]), 4);
    };
    EXPECT_EQ(stored(0), "2|1|5|2\n");  // number 3
    EXPECT_EQ(stored(1), "1|1|5|2\n");  // number 4
    EXPECT_EQ(stored(2), "3|1|5|2\n");  // kind 2, key -2
    EXPECT_EQ(stored(3), "4|1|5|2\n");
    EXPECT_EQ(stored(4), "5|1|5|2\n");  // 0.5 microsecond off
    EXPECT_EQ(stored(5), "|||0\n");     // 2 microseconds off: no match
    EXPECT_EQ(Pending("SELECT Name FROM Point WHERE Name LIKE 'E1%' OR Name = 'E7' ORDER BY Name", 1), "E12\nE12<3>\nE12<4>\nE7\n");
    EXPECT_EQ(Pending("SELECT EventValue1, EventValue3, EventValue4 FROM [Event Properties] ORDER BY EventValue4", 3),
              "0|0|0\n0|1|11\n-2|0|22\n3|1|33\n4|2|44\n0|1|55\n");
}

}  // namespace processing_session_test

namespace processing_session_test {

// Fills a list with three records whose ratio, RMS and length each give a different order, so a
// sort by the wrong column shows. The last part checks what confirming a row writes to the
// project.
TEST_F(ProcessingSession, TheSolutionListShowsSortsAndAcceptsSolutions)
{
    // Three pairs with a vector each; solutions: fixed ratio 9, float, fixed ratio 5 (unticked).
    std::vector<long> vectors;
    for (int i = 0; i < 3; ++i) {
        const long p = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) VALUES (" + S(obsA) + ", " + S(obsB) + ")");
        // The solution ids 100 to 102 are those given to the records' hostField below.
        // AcceptVectorsOfSolution finds its vectors by them.
        vectors.push_back(project.Sql("INSERT INTO Vector (PointObsPairID, SolutionID, fVectorFlag1) VALUES (" + S(p) + ", " +
                                      S(100 + i) + ", -1)"));
    }
    struct Made {
        int type;
        double ratio, rms, length;
        // Copied into positions, which decides whether the row starts ticked: 1 does and 0 does
        // not.
        int pass;
    } const made[] = {{4, 9.0, 0.003, 1200.0, 1}, {3, 0.0, 0.001, 800.0, 1}, {4, 5.0, 0.002, 2500.0, 0}};
    // Each element holds its own copy of a solution, so the original can be freed at once. The
    // list is given pointers to these copies, so records has to stay while the list is used.
    std::vector<tSolutionCopy> records;
    for (int i = 0; i < 3; ++i) {
        FerrixSolution* s = Solution("l.ssf", segA, segB, made[i].ratio);
        s->hostField = 100 + i;
        s->solutionType = made[i].type;
        s->positions = made[i].pass;
        s->rows[0].zero = static_cast<std::int32_t>(vectors[static_cast<std::size_t>(i)]);
        s->rows[0].value232 = made[i].rms;
        s->rows[0].length = made[i].length;
        records.emplace_back(*s);
        ferrix_FreeSolution(s);
    }
    tBaselineSolutionList list;
    list.SetupColumns(700, 16);
    EXPECT_EQ(list.GetColumnCount(), 9);
    // The length column takes the width that is left over: 700 - 16 - 545 = 139.
    EXPECT_EQ(list.GetColumnWidth(4), 700 - 16 - 545);
    for (tSolutionCopy& r : records) EXPECT_GE(list.AppendSolutionRow(r.record), 0);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(2));
    EXPECT_EQ(std::string(list.GetItemText(1, 6).GetString()), "");  // a float has no ratio
    EXPECT_NE(std::string(list.GetItemText(0, 6).GetString()), "");
    EXPECT_NE(std::string(list.GetItemText(0, 4).GetString()), "");
    // The solution column names the project's codes as the report does: 4 fixed, 3 float.
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
    EXPECT_EQ(std::string(list.GetItemText(0, 5).GetString()), "L1 Fixed");
    EXPECT_EQ(std::string(list.GetItemText(1, 5).GetString()), "L1 Float");
    EXPECT_EQ(std::string(list.CellText(*records[0].record, 5).GetString()),
              std::string(tSolutionConverter::Description(sotFixed, sofL1).GetString()));

    // Names the rows from top to bottom, one digit each: "201" is the third record, then the
    // first, then the second.
    const auto order = [&] {
        std::string out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out += std::to_string(reinterpret_cast<const FerrixSolution*>(list.GetItemData(i))->hostField - 100);
        return out;
    };
    list.OnColumnClick(6);  // ratio: fixed ascending, the float below
    EXPECT_EQ(order(), "201");
    list.OnColumnClick(6);  // descending, the float still below
    EXPECT_EQ(order(), "021");
    // The values 0.001, 0.002 and 0.003 belong to records 1, 2 and 0, so ascending order reads
    // "120". A second click on the same column turns it round.
    list.OnColumnClick(8);  // RMS of the first row
    EXPECT_EQ(order(), "120");
    list.OnColumnClick(8);
    EXPECT_EQ(order(), "021");
    // A click on another column starts ascending again: 800, 1200 and 2500 m give "102".
    list.OnColumnClick(4);  // length
    EXPECT_EQ(order(), "102");
    list.OnColumnClick(0);  // checked first, in pair order
    EXPECT_EQ(order(), "012");
    // Turned round, the unticked row comes first, but the ticked ones keep their pair order: "201"
    // and not "210".
    list.OnColumnClick(0);
    EXPECT_EQ(order(), "201");

    // Confirming an unticked row writes false to its vectors.
    tBaselineSolutionList::AcceptVectorsOfSolution(102, false);
    EXPECT_EQ(Pending("SELECT SolutionID, fVectorFlag1 FROM Vector ORDER BY SolutionID", 2), "100|-1\n101|-1\n102|0\n");
    // Confirming a ticked row (its pair not yet enabled, as after a failed quality check) offers
    // its pair to the adjustment; the other pairs are left as they were.
    tBaselineSolutionList::AcceptVectorsOfSolution(101, true);
    EXPECT_EQ(Pending("SELECT v.SolutionID, v.fVectorFlag1, p.fAdjustmentEnabled FROM Vector v JOIN [Point Obs Pair] p "
                      "ON p.PointObsPairID = v.PointObsPairID ORDER BY v.SolutionID", 3),
              "100|-1|\n101|-1|-1\n102|0|\n");
}

// Each row's values read under their own captions: the captions are the list's, the values what
// the solution holds (names, length, the solution's name, ratio only for a fixed one, reference
// variance, RMS), and the check box column shows no text.
TEST_F(ProcessingSession, EveryValueOfTheSolutionListStandsUnderItsCaption)
{
    // The captions come from the library's resources and the names of the solutions from the
    // second module, so both must be loaded before the list is filled.
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/BrannockRes"));
    struct Made {
        const char *from, *to;
        int type;
        // The numbers differ from column to column, so a value under the wrong caption cannot pass
        // unnoticed.
        double ratio, refVar, rms, length;
    } const made[] = {{"NORD", "OST", 4, 12.5, 2.25, 0.007, 1234.5}, {"WEST", "SUED", 3, 0.0, 0.75, 0.011, 876.25}};
    std::vector<tSolutionCopy> records;
    std::vector<long> pairs;
    for (const Made& m : made) {
        const long p = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) VALUES (" + S(obsA) + ", " + S(obsB) + ")");
        pairs.push_back(p);
        const long v = project.Sql("INSERT INTO Vector (PointObsPairID, SolutionID, fVectorFlag1) VALUES (" + S(p) + ", 7, -1)");
        FerrixSolution* s = Solution("l.ssf", segA, segB, m.ratio);
        s->solutionType = m.type;
        s->valueC7 = m.refVar;
        // The RMS column shows this value. The row's value232 stays at the 0.004 from Solution, so
        // a list that read that one instead would show a wrong number.
        s->entryValue = m.rms;
        std::strcpy(s->rows[0].firstStation, m.from);
        std::strcpy(s->rows[0].secondStation, m.to);
        s->rows[0].length = m.length;
        s->rows[0].zero = static_cast<std::int32_t>(v);
        records.emplace_back(*s);
        ferrix_FreeSolution(s);
    }
    tBaselineSolutionList list;
    list.SetupColumns(700, 16);
    for (tSolutionCopy& r : records) ASSERT_GE(list.AppendSolutionRow(r.record), 0);
    std::vector<std::string> captions;
    for (int c = 0; c < list.GetColumnCount(); ++c) captions.emplace_back(list.GetColumn(c)->heading.GetString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Use", "Baseline", "From", "To", "Length", "Solution", "Ratio",
                                                  "Ref. Var.", "RMS"}));
    tPacketUtility utility;
    for (int i = 0; i < 2; ++i) {
        std::map<std::string, std::string> row;
        // Cells are looked up by caption, so the checks below do not depend on the order of the
        // columns.
        for (int c = 0; c < list.GetColumnCount(); ++c) row[captions[static_cast<std::size_t>(c)]] = list.GetItemText(i, c).GetString();
        const Made& m = made[i];
        EXPECT_EQ(row["Use"], "") << i;
        EXPECT_EQ(row["Baseline"], std::string(utility.RecordHandleSummary(tRecordHandle(static_cast<tTableType>(52), pairs[static_cast<std::size_t>(i)])).GetString())) << i;
        EXPECT_NE(row["Baseline"], "") << i;
        EXPECT_EQ(row["From"], m.from) << i;
        EXPECT_EQ(row["To"], m.to) << i;
        // The expected text comes from the program's own converter, so the test does not depend on
        // the unit or the number of digits.
        EXPECT_EQ(row["Length"], std::string(tConvert::Length(m.length).GetString())) << i;
        EXPECT_EQ(row["Solution"], m.type == 4 ? "L1 Fixed" : "L1 Float") << i;
        EXPECT_EQ(row["Ratio"], m.type == 4 ? std::string(tConvert::BaselineRatio(m.ratio).GetString()) : std::string()) << i;
        EXPECT_EQ(row["Ref. Var."], std::string(tConvert::BaselineRefVar(m.refVar).GetString())) << i;
        EXPECT_EQ(row["RMS"], std::string(tConvert::BaselineRMS(m.rms).GetString())) << i;
    }
}

}  // namespace processing_session_test

namespace processing_session_test {

// Shows the dialog without any engine run: the session's fields are set by hand and the dialog
// reads them when it gets the idle message.
TEST_F(ProcessingSession, TheDialogShowsTheRunInItsStatusPanesAndSavesTheCheckedSolutions)
{
    auto* session = new tProcessingSession(tNamedControls());
    // As the current session it is found and ended by TearDown's CloseSession, so the test does
    // not delete it.
    tFerrixLibraryState::Get().session = session;
    tProcessingDialog& dialog = *session->dialog;
    ASSERT_TRUE(dialog.DoSemiModal());
    ASSERT_NE(dialog.GetSafeHwnd(), nullptr);
    tDialogStatusBar& bar = dialog.StatusBar();
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(0), 5105u);
    EXPECT_EQ(bar.GetPaneStyle(1) & SBPS_STRETCH, static_cast<UINT>(SBPS_STRETCH));
    // The idle message goes first, because the dialog fills its panes when it handles that message
    // and not when a field of the session changes.
    const auto panes = [&] {
        dialog.SendMessage(tProcessingDialog::kIdleMessage, 0, 0);
        return std::to_string(dialog.Progress().GetPos()) + "|" + bar.GetPaneText(1).GetString() + "|" +
               bar.GetPaneText(2).GetString() + "|" + bar.GetPaneText(3).GetString();
    };
    session->statusText = tString("Loading");
    // Two empty entries are enough, since the pane shows just their number, as in "baseline 1 of
    // 2".
    session->baselines.Add(tBaselineEntry());
    session->baselines.Add(tBaselineEntry());
    struct Case {
        // A percentage of 130 shows as 100 and one of -5 as 0. With no baseline begun the text
        // leaves out the numbers, and in state 1 or 1000 the state's own text takes their place.
        int state, percent, begun;
        std::string expected;
    } const cases[] = {
        {2, 130, 0, "100|Loading|Processing...|Accepted: 0  Other: 0"},
        {2, -5, 1, "0|Loading|Processing baseline 1 of 2|Accepted: 0  Other: 0"},
        {1, 50, 1, "50|Loading|Paused|Accepted: 0  Other: 0"},
        {1000, 50, 1, "50|Loading|Storing a solution...|Accepted: 0  Other: 0"},
    };
    for (const Case& c : cases) {
        session->state = c.state, session->percent = c.percent, session->baselinesBegun = c.begun;
        EXPECT_EQ(panes(), c.expected);
    }
    EXPECT_NE(dialog.GetDlgItem(tProcessingDialog::kStop), nullptr);

    // Three solutions, the second unticked: saving drops its rows and sends the save once.
    for (int i = 0; i < 3; ++i) {
        FerrixSolution* s = Solution("d.ssf", segA, segB);
        s->hostField = 200 + i;
        // Makes the row start ticked; the second one is unticked by hand below.
        s->positions = 1;
        dialog.AddSolution(*s);
        ferrix_FreeSolution(s);
    }
    ASSERT_EQ(dialog.List().GetItemCount(), 3);
    dialog.List().SetCheck(1, FALSE);
    // A click on the check column's header sorts the checked rows first, a second click reverses.
    const auto order = [&] {
        std::string out;
        for (int i = 0; i < dialog.List().GetItemCount(); ++i)
            out += std::to_string(reinterpret_cast<const FerrixSolution*>(dialog.List().GetItemData(i))->hostField - 200);
        return out;
    };
    // Rows 0 and 2 are ticked, so they come before 1. The second click puts 1 first and leaves 0
    // before 2.
    dialog.List().UserClickColumn(0);
    EXPECT_EQ(order(), "021");
    dialog.List().UserClickColumn(0);
    EXPECT_EQ(order(), "102");
    session->state = 3, session->acceptedSolutions = 2, session->otherSolutions = 1;
    // The idle message sent by panes() also brings the dialog to its finished state, in which the
    // save button is there to be found below.
    EXPECT_EQ(panes(), "50|Loading|Finished|Accepted: 2  Other: 1");
    CWnd* save = dialog.GetDlgItem(tProcessingDialog::kSave);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(std::string(save->GetWindowTextString().GetString()), "&Save");
    // In the finished state this shared handler asks for the save, command 33336. The main window
    // records the command and does not run it, so the rows can still be looked at.
    dialog.OnStopOrSave();
    EXPECT_EQ(main->commands, std::vector<unsigned>{33336});
}

}  // namespace processing_session_test

namespace processing_session_test {

// Adds a stop-and-go occupation of a new point K with its own file and a pair from A. Two
// initialisation vectors between the points are stored in opposite directions, and the engine must
// receive both from base to rover.
TEST_F(ProcessingSession, KinematicChainsGiveTheEngineBasesRoversAndBothWaysOfTheirInitVectors)
{
    const std::string fileK = project.Folder() + "/k.dat";
    std::ofstream(fileK) << "k";
    const long sourceK = project.Sql("INSERT INTO SourceReference (Url, Type) VALUES ('" + fileK + "', 2)");
    const long cdbK = project.Sql("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('k', " + S(sourceK) + ")");
    const long pointK = project.Sql("INSERT INTO Point (Name) VALUES ('K')");
    const long segK = project.Sql("INSERT INTO Segment (CDBID, StartTime, StopTime, EditStartTime, EditStopTime, SegmentType) VALUES (" +
                                  S(cdbK) + ", 2000, 3000, 2000, 3000, 3)");
    const long obsK = project.Sql("INSERT INTO [Point Obs] (PointID, Type, [CDB ID], [Segment ID]) VALUES (" + S(pointK) + ", 3, " +
                                  S(cdbK) + ", " + S(segK) + ")");
    const long pairK = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, fUserReversed) "
                                   "VALUES (" + S(obsA) + ", " + S(obsK) + ", 0, 0, 0)");
    // Stores a vector between the two points and ties it to the kinematic pair by a row in
    // Kinematic Init.
    const auto init = [&](long from, long to, const std::string& components) {
        const long vector = project.Sql("INSERT INTO [Initialization Vector] (FromPointID, ToPointID, DeltaX, DeltaY, DeltaZ) VALUES (" +
                                        S(from) + ", " + S(to) + ", " + components + ")");
        project.Sql("INSERT INTO [Kinematic Init] (PointObsPairID, InitializationVectorID) VALUES (" + S(pairK) + ", " + S(vector) + ")");
    };
    init(pointA, pointK, "1, 2, 3");
    init(pointK, pointA, "4, 5, 6");
    struct Init {
        std::string from, to;
        double d[3];
    };
    std::vector<Init> inits;
    std::vector<std::pair<std::string, std::vector<std::string>>> chains;
    int statics = -1;
    Script([&](HWND, UINT, FerrixSession* copy) {
        // The session names the files of a chain by their index in its file list; this turns an
        // index into the path.
        const auto fileName = [&](std::int32_t n) {
            return std::string(static_cast<FerrixSessionFile*>(darray_seek(copy->files, n))->fileName);
        };
        // The copy's arrays may be null when there is nothing in them, so the pointer is tested
        // before the count is asked for.
        for (int i = 0; copy->kinematicBases && i < darray_count(copy->kinematicBases); ++i) {
            auto* base = static_cast<FerrixKinematicBase*>(darray_seek(copy->kinematicBases, i));
            std::vector<std::string> rovers;
            for (int r = 0; base->rovers && r < darray_count(base->rovers); ++r)
                rovers.push_back(fileName(*static_cast<std::int32_t*>(darray_seek(base->rovers, r))));
            chains.emplace_back(fileName(base->baseFile), rovers);
        }
        for (int i = 0; copy->initVectors && i < darray_count(copy->initVectors); ++i) {
            auto* v = static_cast<FerrixInitVector*>(darray_seek(copy->initVectors, i));
            inits.push_back({v->from, v->to, {v->dx, v->dy, v->dz}});
        }
        auto* field = copy->fieldSessions ? static_cast<FerrixFieldSession*>(darray_seek(copy->fieldSessions, 0)) : nullptr;
        statics = field && field->hostBaselines ? darray_count(field->hostBaselines) : 0;
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    const unsigned char kinematicBits = reinterpret_cast<const unsigned char*>(ferrix_GetControls())[80];
    RunToEnd();
    // The static pair goes to the engine as a baseline, the kinematic one as a chain only.
    EXPECT_EQ(statics, 1);
    // The session keeps both pairs as part of the run, although just one of them is handed over as
    // a baseline.
    EXPECT_EQ(Session()->baselines.Count(), 2);
    EXPECT_EQ(kinematicBits & 0x07, 0x01);  // a stop-and-go rover (kind 3)
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].first, fileA);
    EXPECT_EQ(chains[0].second, std::vector<std::string>{fileK});
    // Both vectors arrive from A to K: (1, 2, 3) as it was stored, and (4, 5, 6), stored from K to
    // A, as (-4, -5, -6).
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[0].from, "A");
    EXPECT_EQ(inits[0].to, "K");
    EXPECT_EQ(inits[0].d[0], 1.0);
    EXPECT_EQ(inits[0].d[2], 3.0);
    // The vector stored from K to A, found with the ends exchanged, comes turned round.
    EXPECT_EQ(inits[1].from, "A");
    EXPECT_EQ(inits[1].to, "K");
    EXPECT_EQ(inits[1].d[0], -4.0);
    EXPECT_EQ(inits[1].d[2], -6.0);
}

}  // namespace processing_session_test

namespace processing_session_test {

// Processes the pair twice over the same earlier vector. With checkValue 1 the save removes that
// vector, with 0 it keeps it. The first pass undoes its save, so the second starts from the same
// project.
TEST_F(ProcessingSession, SavingDealsWithTheVectorsOfEarlierRunsByTheCheckValue)
{
    // An earlier run's vector on the pair, with its result file; this run's solution comes from B
    // to A on the unlocked pair, so the pair turns.
    const std::string folder = project.Folder() + "/Baseline Processing";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/early.ssf") << "early";
    const long earlySource =
        project.Sql("INSERT INTO SourceReference (Url, Type, fFileIsAvailable) VALUES ('file:\\Baseline Processing/early.ssf', 32, 1)");
    const long earlyRun = project.Sql("INSERT INTO [Processing Run] (TimeOfRun) VALUES (5)");
    // DeltaNorth, DeltaEast and DeltaUp hold the position of the from end, (10, 20, 30), and the
    // other three the components, (1, 2, 3). Turned round, the vector starts at (11, 22, 33) with
    // (-1, -2, -3).
    project.Sql("INSERT INTO Vector (PointObsPairID, ProcessingRunID, SourceReferenceID, SolutionID, ProcessorType, DeltaNorth, "
                "DeltaEast, DeltaUp, DeltaX, DeltaY, DeltaZ, fVectorFlag1) VALUES (" + S(pair) + ", " + S(earlyRun) + ", " +
                S(earlySource) + ", 0, 0, 10, 20, 30, 1, 2, 3, -1)");
    for (const int check : {1, 0}) {
        SCOPED_TRACE(check);
        Script([&](HWND host, UINT notify, FerrixSession*) {
            SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(Solution("late.ssf", segB, segA)));
        });
        ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
        RunToEnd();
        // Has to be set before the save command, which reads it.
        Session()->checkValue = check;
        Commands commands;
        commands.Run(tFerrixCommands::kSave);
        // The save command also ends the session, so the next pass can start its own run.
        EXPECT_EQ(Session(), nullptr);
        // The pair now runs from B to A and holds this run's vector.
        EXPECT_EQ(project.Query("SELECT PtObsID1 = " + S(obsB) + ", PtObsID2 = " + S(obsA) + ", ObservationStatus FROM [Point Obs Pair]"),
                  "1|1|0\n");
        if (check == 1) {
            // The earlier vector and its source reference go; its file stays for the undo.
            EXPECT_EQ(project.Query("SELECT count(*) FROM Vector WHERE ProcessingRunID = " + S(earlyRun)), "0\n");
            EXPECT_EQ(project.Query("SELECT count(*) FROM SourceReference WHERE ExternalFileReferenceID = " + S(earlySource)), "0\n");
            EXPECT_TRUE(std::filesystem::exists(folder + "/early.ssf"));
            // One undo must take back everything the save did: the new vector, the removal of the
            // earlier one and the turned pair.
            tFerrixSubSystem::Client()->TheUndoManager()->Undo();
            EXPECT_EQ(project.Query("SELECT count(*) FROM Vector WHERE ProcessingRunID = " + S(earlyRun)), "1\n");
            EXPECT_EQ(project.Query("SELECT PtObsID1 = " + S(obsA) + " FROM [Point Obs Pair]"), "1\n");
        } else {
            // Kept, turned round with its pair: from its other end, components negated.
            EXPECT_EQ(project.Query("SELECT DeltaNorth, DeltaEast, DeltaUp, DeltaX, DeltaY, DeltaZ FROM Vector WHERE ProcessingRunID = " +
                                    S(earlyRun)),
                      "11.0|22.0|33.0|-1.0|-2.0|-3.0\n");
        }
    }
}

}  // namespace processing_session_test

namespace processing_session_test {

// A single run asks about an occupation, the point of an occupation, the occupations of a file,
// and points. The blocks are locals of the test; the host fills them during the run and the checks
// read them afterwards.
TEST_F(ProcessingSession, TheEnginesQuestionsAboutOccupationsAndPointsAreAnsweredFromTheProject)
{
    QueryOccupation occupation{};
    QueryPointOfOccupation pointOf{};
    std::int32_t ids[4] = {};
    DbList countList{}, idList{};
    QueryPoint byId{}, byName{}, none{};
    LRESULT answers[6] = {};
    Script([&](HWND host, UINT notify, FerrixSession*) {
        // SendMessage returns after the host has filled the block. Its result tells that the
        // question was answered, which is also the case when nothing was found.
        const auto ask = [&](void* block) { return SendMessage(host, notify, FERRIX_QUERY, reinterpret_cast<LPARAM>(block)); };
        occupation.subCode = 2, occupation.id = static_cast<std::int32_t>(segA);
        answers[0] = ask(&occupation);
        pointOf.subCode = 3, pointOf.occupation = static_cast<std::int32_t>(segB);
        answers[1] = ask(&pointOf);
        // The list of occupations is asked for twice: first without an array, which yields their
        // number, and then with room for 4 ids.
        countList.subCode = 4, countList.owner = static_cast<std::int32_t>(cdbA);
        answers[2] = ask(&countList);
        idList.subCode = 4, idList.owner = static_cast<std::int32_t>(cdbA), idList.count = 4, idList.ids = ids;
        ask(&idList);
        // A point is looked up by its id, or by its name when no id is set. With neither, the
        // answer is still 1 and the point comes back with id 0 and no name.
        byId.subCode = 5, byId.point.id = static_cast<std::int32_t>(pointB);
        answers[3] = ask(&byId);
        byName.subCode = 5;
        std::strcpy(byName.point.name, "A");
        answers[4] = ask(&byName);
        none.subCode = 5;
        answers[5] = ask(&none);
    });
    ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
    RunToEnd();
    for (const LRESULT a : answers) EXPECT_EQ(a, 1);
    // A static segment of type 1 with its occupation's antenna height.
    EXPECT_EQ(occupation.flags, 0x30004u + 0x100u);
    // The start and the stop of segment A.
    EXPECT_EQ(occupation.times[0].seconds, 1000.0);
    EXPECT_EQ(occupation.times[3].seconds, 4000.0);
    EXPECT_EQ(occupation.antennaHeight, 1.5);
    EXPECT_EQ(pointOf.point.id, pointB);
    EXPECT_STREQ(pointOf.point.name, "B");
    EXPECT_EQ(countList.count, 1);
    EXPECT_EQ(idList.ids[0], segA);
    EXPECT_EQ(idList.position, 0);
    EXPECT_STREQ(byId.point.name, "B");
    EXPECT_EQ(byName.point.id, pointA);
    EXPECT_GE(byName.point.positionKind, 88);
    EXPECT_EQ(none.point.id, 0);
    EXPECT_STREQ(none.point.name, "");
}

}  // namespace processing_session_test

namespace processing_session_test {

// The timeline library's call as a test scripts it.
std::function<int(tSelectionSet*)> g_timeline;
// The resolver has to return a plain address, which a lambda with captures cannot give. This
// function passes the call on to g_timeline, which must be set before a run starts, because
// calling an empty std::function throws.
int TimelineCall(tSelectionSet* selection) { return g_timeline(selection); }

TEST_F(ProcessingSession, TheTimelineAddsItsSelectionToACopyOfTheProjects)
{
    // A second static pair A-C, and a stop-and-go occupation of point K in a chain from A.
    const std::string fileC = project.Folder() + "/c.dat";
    std::ofstream(fileC) << "c";
    const long sourceC = project.Sql("INSERT INTO SourceReference (Url, Type) VALUES ('" + fileC + "', 2)");
    const long cdbC = project.Sql("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('c', " + S(sourceC) + ")");
    const long setupC = project.Sql("INSERT INTO [Antenna Setup] (StartTime, StopTime, [Antenna Height]) VALUES (2000, 5000, 1.6)");
    const long obsC = project.Sql("INSERT INTO [Point Obs] (PointID, Type, [AntennaSetup ID], [CDB ID]) VALUES (" + S(pointB) +
                                  ", 2, " + S(setupC) + ", " + S(cdbC) + ")");
    const long pairC = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, fUserReversed) "
                                   "VALUES (" + S(obsA) + ", " + S(obsC) + ", 0, 0, 0)");
    const std::string fileK = project.Folder() + "/k.dat";
    std::ofstream(fileK) << "k";
    const long sourceK = project.Sql("INSERT INTO SourceReference (Url, Type) VALUES ('" + fileK + "', 2)");
    const long cdbK = project.Sql("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('k', " + S(sourceK) + ")");
    const long pointK = project.Sql("INSERT INTO Point (Name) VALUES ('K')");
    const long segK = project.Sql("INSERT INTO Segment (CDBID, StartTime, StopTime, EditStartTime, EditStopTime, SegmentType) VALUES (" +
                                  S(cdbK) + ", 2000, 3000, 2000, 3000, 3)");
    const long obsK = project.Sql("INSERT INTO [Point Obs] (PointID, Type, [CDB ID], [Segment ID]) VALUES (" + S(pointK) + ", 3, " +
                                  S(cdbK) + ", " + S(segK) + ")");
    const long pairK = project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, fUserReversed) "
                                   "VALUES (" + S(obsA) + ", " + S(obsK) + ", 0, 0, 0)");
    int calls = 0;
    std::string seen;
    // The session asks for the call by its name. Any other name gets null, and a wrong request
    // would then leave the number of calls at 0.
    tProcessingSession::SetTimelineResolver([](const char* name) -> void* {
        return std::string(name) == "TimelineUpdateSelectSet" ? reinterpret_cast<void*>(&TimelineCall) : nullptr;
    });
    tSelectionSet& projectSelection = *tFerrixSubSystem::Client()->TheSelectionSet();
    // Writes a selection as table and record in their order, such as 52:7 for record 7 of table
    // 52, so two selections can be compared as text.
    const auto handles = [](const tSelectionSet& set) {
        std::string out;
        for (int i = 0; i < set.GetSize(); ++i)
            out += std::to_string(static_cast<int>(set.GetAt(i).TableType())) + ":" + std::to_string(set.GetAt(i).recordID) + " ";
        return out;
    };
    struct Case {
        const char* what;
        long table, id;  // the project's selection (table 0: none)
        long added;      // the pair the timeline adds (0: none)
        // What the timeline returns. The last two cases differ in this alone: with 0 a selected
        // point adds its chains, with 1 it adds none.
        int answer;
        std::vector<long> processed;  // pairs of the run; empty: nothing to process
    } const cases[] = {
        {"the timeline's pair alone, not every unprocessed one", 0, 0, pairC, 1, {pairC}},
        {"the project's selection reaches the timeline", 52, pair, 0, 0, {pair}},
        {"a selected point adds its chains", 27, pointA, 0, 0, {pairK}},
        {"with the timeline flag a selected point adds none", 27, pointA, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A table of 0 leaves this empty, so the project's own selection is cleared as well.
        tSelectionSet chosen;
        if (c.table) chosen.Append(static_cast<tTableType>(c.table), c.id);
        projectSelection = chosen;
        calls = 0, seen.clear();
        g_timeline = [&](tSelectionSet* selection) {
            ++calls;
            // Taken before the timeline appends its pair, so it shows what the session handed
            // over.
            seen = handles(*selection);
            if (c.added) selection->Append(static_cast<tTableType>(52), c.added);
            return c.answer;
        };
        Script([](HWND, UINT, FerrixSession*) {});
        const int started = tProcessingSession::StartProcessing();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, handles(chosen));
        EXPECT_EQ(handles(projectSelection), handles(chosen));  // the project's own selection is left alone
        // No pairs expected means the start is refused with text 5115, and there is neither a run
        // to wait for nor a session to close.
        if (c.processed.empty()) {
            EXPECT_EQ(started, 0);
            EXPECT_EQ(project.Prompter().LastText(), std::string(LoadStr(5115)));
            EXPECT_EQ(Session(), nullptr);
            continue;
        }
        ASSERT_EQ(started, 1);
        RunToEnd();
        std::vector<long> processed;
        for (int i = 0; i < Session()->baselines.Count(); ++i) processed.push_back(Session()->baselines[i].pairID);
        EXPECT_EQ(processed, c.processed);
        // Closes without saving, so the pairs are unprocessed again for the next case.
        tProcessingSession::CloseSession();
    }
    // The function refers to locals of this test and must not be called after it.
    g_timeline = nullptr;
    projectSelection = tSelectionSet();
    (void)obsK;
}

// The watch is called inside StartProcessing whenever the bar has moved. It copies the bar's state
// each time, since the next step changes it, and the checks follow once the build is over.
TEST_F(ProcessingSession, TheBuildShowsItsProgressOneStepPerHandleAndPass)
{
    struct Shown {
        std::string title, text;
        long total, count;
        bool visible, cancel;
        int waiting;
    };
    std::vector<Shown> shown;
    tProcessingSession::BuildProgressWatch() = [&](tProgressBar& bar) {
        shown.push_back({bar.Window() ? std::string(bar.Window()->GetWindowTextString().GetString()) : std::string(),
                         bar.Text().GetString(), bar.Total(), bar.Count(), bar.Visible(), bar.CancelOffered(),
                         win::waitCursorCount()});
    };
    tSelectionSet& projectSelection = *tFerrixSubSystem::Client()->TheSelectionSet();
    struct Case {
        const char* what;
        bool selectPair;
        std::vector<long> counts;
        long total;
    } const cases[] = {
        // The pair in pass 1 and pass 2.
        {"a selection of one pair", true, {1, 2}, 2},
        // One pair, then the project's two point observations.
        {"no selection", false, {1, 1, 2, 3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tSelectionSet chosen;
        if (c.selectPair) chosen.Append(static_cast<tTableType>(52), pair);
        projectSelection = chosen;
        shown.clear();
        Script([](HWND, UINT, FerrixSession*) {});
        ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
        std::vector<long> counts;
        for (const Shown& s : shown) {
            counts.push_back(s.count);
            EXPECT_EQ(s.title, "Choosing the baselines to process...");
            EXPECT_EQ(s.text, std::string(LoadStr(1011)));
            EXPECT_EQ(s.total, c.total);
            EXPECT_TRUE(s.visible);
            EXPECT_FALSE(s.cancel);
            // Read inside the build through the watch, where the count has to be above 0.
            EXPECT_GT(s.waiting, 0) << "the wait cursor is shown while the baselines are chosen";
        }
        // Wait cursors are counted, so the number must be back at 0 once the build is done.
        EXPECT_EQ(win::waitCursorCount(), 0);
        EXPECT_EQ(counts, c.counts);
        RunToEnd();
        tProcessingSession::CloseSession();
    }
    projectSelection = tSelectionSet();
}

}  // namespace processing_session_test

namespace processing_session_test {

// Goes from a dialog without a report to one with it, and checks that the button, a double click
// and the selection lead to the report with the right rows.
TEST_F(ProcessingSession, TheDialogsReportGoesThroughTheReportOfTheChosenSolutions)
{
    auto* session = new tProcessingSession(tNamedControls());
    tFerrixLibraryState::Get().session = session;
    tProcessingDialog& dialog = *session->dialog;
    ASSERT_TRUE(dialog.DoSemiModal());
    for (int i = 0; i < 3; ++i) {
        FerrixSolution* s = Solution("d.ssf", segA, segB);
        s->hostField = 300 + i;
        dialog.AddSolution(*s);
        ferrix_FreeSolution(s);
    }
    CListCtrl& list = dialog.List();
    auto* button = dynamic_cast<CButton*>(dialog.GetDlgItem(tProcessingDialog::kReport));
    ASSERT_NE(button, nullptr);
    // Reads the id through the row's item data, so the expected values follow the order the list
    // really shows.
    const auto row = [&](int i) { return reinterpret_cast<const FerrixSolution*>(list.GetItemData(i))->hostField; };

    // No report (the subsystem's own is installed when a project opens): the button stays greyed
    // and a double click does nothing.
    tSolvaneSeams::Get().solutionReport = nullptr;
    list.UserSelect(0);
    // A row is selected, so it is the empty seam alone that keeps the button greyed.
    EXPECT_FALSE(button->IsWindowEnabled());
    list.UserDoubleClick(1);
    button->Click();

    std::vector<std::vector<long>> reports;
    tSolvaneSeams::Get().solutionReport = [&](const std::vector<const FerrixSolution*>& chosen) {
        std::vector<long> ids;
        // Keeps the ids and not the pointers, because the records belong to the dialog.
        for (const FerrixSolution* s : chosen) ids.push_back(s->hostField);
        reports.push_back(ids);
    };
    // Rows 2 and 0 chosen in that order reach the report in list order.
    list.UserSelect(2);
    EXPECT_TRUE(button->IsWindowEnabled());
    // With true the row is toggled and the other rows keep their state. On a row already selected
    // it therefore takes the selection away, as further down.
    list.UserSelect(0, true);
    button->Click();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::vector<long>{row(0), row(2)}));
    // A double click reports the row clicked alone.
    list.UserDoubleClick(1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::vector<long>{row(1)});
    // With no row chosen the button goes dark and nothing is reported.
    list.UserSelect(1, true);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_FALSE(button->IsWindowEnabled());
    // Calls the handler past the greyed button, so the handler itself has to cope with an empty
    // selection.
    dialog.OnReport();
    EXPECT_EQ(reports.size(), 2u);
}

// A picked line leads to a baseline when it belongs to the selection set named by the project
// setting and a stored vector joins its two points. The three lines meet both conditions, just the
// second, and just the first.
TEST_F(ProcessingSession, PickingADrawnBaselineSelectsItsVectorAndPair)
{
    // The pair's stored vector, its line in the observation line work, a line of other line work
    // between the same points and a line to a third point.
    const long vector = project.Sql("INSERT INTO Vector (PointObsPairID, ProcessorType, SolutionQuality, DeltaX, DeltaY, "
                                    "DeltaZ) VALUES (" + S(pair) + ", 1, 4, 1, 2, 3)");
    // Now the vector names its pair and the pair its vector, as after a save.
    project.Sql("UPDATE [Point Obs Pair] SET VectorID = " + S(vector) + " WHERE PointObsPairID = " + S(pair));
    const long pointC = project.Sql("INSERT INTO Point (Name) VALUES ('C')");
    // Runs from B to A, against the direction of the pair.
    const long drawn = project.Sql("INSERT INTO Line (StartPointID, EndPointID, LayerID, LineStyleID) VALUES (" + S(pointB) +
                                   ", " + S(pointA) + ", 1, 0)");
    const long other = project.Sql("INSERT INTO Line (StartPointID, EndPointID, LayerID, LineStyleID) VALUES (" + S(pointA) +
                                   ", " + S(pointB) + ", 1, 0)");
    const long toC = project.Sql("INSERT INTO Line (StartPointID, EndPointID, LayerID, LineStyleID) VALUES (" + S(pointA) +
                                 ", " + S(pointC) + ", 1, 0)");
    tSelectionSet linework;
    // The line called other is left out of the set, though it joins the same two points as this
    // one.
    linework.Append(static_cast<tTableType>(25), drawn);
    linework.Append(static_cast<tTableType>(25), toC);
    const tString name("Observation Linework");
    // The set is saved under the id of its name, and the name goes into the project setting below,
    // by which the pick finds the set.
    linework.SaveToDatabase(tSelectionSet::ID(name), 1);
    tProjCfg::Put(tString("Survey Data Layers"), tString("Selection Set"), name);

    const auto records = [](const tSelectionSet& set) {
        std::vector<std::pair<int, long>> out;
        for (int i = 0; i < set.GetSize(); ++i) out.emplace_back(static_cast<int>(set.GetAt(i).TableType()), set.GetAt(i).recordID);
        // Sorted, so it does not matter in which order records were added. Duplicates are kept and
        // would show.
        std::sort(out.begin(), out.end());
        return out;
    };
    struct Case {
        long line;
        // Table and record in sorted order: 25 is the line, 52 the pair and 65 the vector.
        std::vector<std::pair<int, long>> selected;
    };
    const Case cases[] = {
        {drawn, {{25, drawn}, {52, pair}, {65, vector}}},  // the baseline with its line, whichever way the line runs
        {other, {{25, other}}},                           // not observation line work
        {toC, {{25, toC}}},                               // no vector joins A and C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        tSelectionSet picked;
        picked.Append(static_cast<tTableType>(25), c.line);
        AddPickedBaselines(picked);
        EXPECT_EQ(records(picked), c.selected);
        // Picked twice, still once each.
        AddPickedBaselines(picked);
        EXPECT_EQ(records(picked), c.selected);
    }
    // The open project's selection handler does it for every pick in the plan.
    tSelectionSet picked;
    picked.Append(static_cast<tTableType>(25), drawn);
    picked.AddAssociated();
    EXPECT_EQ(records(picked), cases[0].selected);
}

// Follows the report button from an empty list, through two rows of which none is selected, to one
// selected row, and counts the reports made and the rows given to them.
TEST_F(ProcessingSession, TheDialogsReportIsLitWhileARowIsSelectedAndReportsTheSelectedRows)
{
    auto* session = new tProcessingSession(tNamedControls());
    tFerrixLibraryState::Get().session = session;
    tProcessingDialog& dialog = *session->dialog;
    ASSERT_TRUE(dialog.DoSemiModal());
    int reports = 0;
    std::size_t reported = 0;
    tSolvaneSeams::Get().solutionReport = [&](const std::vector<const FerrixSolution*>& rows) {
        ++reports;
        reported = rows.size();
    };
    auto* button = dynamic_cast<CButton*>(dialog.GetDlgItem(tProcessingDialog::kReport));
    ASSERT_NE(button, nullptr);
    // An empty list: nothing to report.
    dialog.OnReport();
    EXPECT_EQ(reports, 0);
    FerrixSolution* s = Solution("e.ssf", segA, segB);
    // AddSolution takes a copy, so the same record can be added twice and freed right after.
    dialog.AddSolution(*s);
    dialog.AddSolution(*s);
    ferrix_FreeSolution(s);
    // Listed but not selected: dark, and nothing is reported.
    EXPECT_FALSE(button->IsWindowEnabled());
    dialog.OnReport();
    EXPECT_EQ(reports, 0);
    // Selecting the second row lights it; the report holds that row alone.
    dialog.List().UserSelect(1);
    EXPECT_TRUE(button->IsWindowEnabled());
    button->Click();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, 1u);
}

}  // namespace processing_session_test

namespace processing_session_test {

// A watcher told of every change as it is written, as the adjustment and the other subsystems
// are: at each appended or edited vector, quality or pair row it counts the vectors that a reader
// of the project takes as observed (the pair names the vector and its states are clear), and
// those of them that have no quality row yet.
struct VectorWatcher {
    // Set by the test to a query on the project's own connection, because the rows of the run's
    // open action have to be seen too.
    std::function<std::string(const std::string&)> read;
    // mostTaken keeps the highest count at any change heard. takenWithoutQuality adds up over all
    // changes, so a single moment with a vector taken before its quality row exists leaves it
    // above 0.
    int told = 0, mostTaken = 0, takenWithoutQuality = 0;
    // The argument is put at the end of the query, so a condition has to begin with a space and
    // WHERE.
    int Taken(const char* where = "") const
    {
        return std::atoi(read(std::string("SELECT count(*) FROM Vector v JOIN [Point Obs Pair] p ON p.PointObsPairID = "
                                          "v.PointObsPairID AND p.VectorID = v.VectorID AND p.ObservationStatus = 0 "
                                          "AND p.ObservationUsage = 0") + where).c_str());
    }
    // Static, so that it can be given to the publisher as a plain function; self is the watcher
    // passed to Subscribe.
    static void Heard(void* self, tCRUDEvent* event)
    {
        auto* w = static_cast<VectorWatcher*>(self);
        const tTableType type = event->Handle().TableType();
        // The counts are drawn from these three tables, so changes to other tables are skipped.
        if (type != ttVector && type != ttVectorQuality && type != ttPointObsPair) return;
        // Events after a write are used, when a query already sees the new row.
        if (event->Kind() != eAfterAppend && event->Kind() != eAfterEdit) return;
        ++w->told;
        w->mostTaken = std::max(w->mostTaken, w->Taken());
        w->takenWithoutQuality +=
            w->Taken(" WHERE NOT EXISTS (SELECT 1 FROM [Vector Quality] q WHERE q.VectorID = v.VectorID)");
    }
};

// No watcher ever finds a vector it would take without its quality row (the covariance that
// weights it): not while a run stores its solutions, nor when the results are saved, undone and
// done again. A vector is taken only from the save on, when its quality row is already there.
TEST_F(ProcessingSession, AWatcherToldOfAVectorItWouldTakeAlwaysFindsItsQuality)
{
    // A kinematic rover segment of B's file, its first occupation joined to the base.
    const long segK = project.Sql("INSERT INTO Segment (CDBID, StartTime, StopTime, EditStartTime, EditStopTime, SegmentType) VALUES (" +
                                  S(cdbB) + ", 9000, 9500, 9000, 9500, 4)");
    // Its time is the start of the segment, which makes it the rover's first occupation, and the
    // pair below joins it to the base.
    const long first = project.Sql("INSERT INTO [Point Obs] (PointID, Time, Type, [CDB ID], [Segment ID]) VALUES (" + S(pointB) +
                                   ", 9000, 1, " + S(cdbB) + ", " + S(segK) + ")");
    project.Sql("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, ObservationUsage, fIsTrivial, "
                "fAdjustmentEnabled, fUserReversed) VALUES (" + S(obsA) + ", " + S(first) + ", 0, 0, 0, 0, 0, 0)");
    const auto trajectory = [&] { return Trajectory("k.ssf", segA, segK, {10000.0, 10100.0, 10200.0}); };
    struct Case {
        const char* name;
        std::function<FerrixSolution*()> solution;
        int vectors;
    } const cases[] = {
        {"baseline", [&] { return Solution("b.ssf", segA, segB); }, 1},
        {"kinematic epochs", trajectory, 3},
    };
    KodrinClient* client = tFerrixSubSystem::Client();
    tUndoManager* undo = client->TheUndoManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorWatcher watcher;
        watcher.read = [&](const std::string& sql) { return Pending(sql, 1); };
        const int earlier = watcher.Taken();  // the vectors saved by the cases before
        Script([&](HWND host, UINT notify, FerrixSession*) {
            SendMessage(host, notify, FERRIX_SOLUTION, reinterpret_cast<LPARAM>(c.solution()));
        });
        client->CRUDPublisher().Subscribe(&watcher, &VectorWatcher::Heard);
        // The deleter takes the watcher off the publisher at the end of each pass, also when an
        // ASSERT leaves the test early. Otherwise the publisher would keep a pointer to a dead
        // local.
        const std::unique_ptr<VectorWatcher, std::function<void(VectorWatcher*)>> listening(
            &watcher, [client](VectorWatcher* w) { client->CRUDPublisher().Unsubscribe(w, &VectorWatcher::Heard); });
        ASSERT_EQ(tProcessingSession::StartProcessing(), 1);
        RunToEnd();
        ASSERT_EQ(Session()->solutions, 1);
        EXPECT_EQ(watcher.mostTaken, earlier);  // pending results are nobody's observations yet
        Session()->SaveResults();
        // In the second case earlier is 1, the vector saved and redone in the first, so the save
        // has to lead to 1 + 3 = 4.
        EXPECT_EQ(watcher.mostTaken, earlier + c.vectors);
        undo->Undo();
        EXPECT_EQ(watcher.Taken(), earlier);
        // Reset, so that the maximum checked next belongs to the redo and not to the save before
        // it.
        watcher.mostTaken = 0;
        undo->Redo();
        EXPECT_EQ(watcher.mostTaken, earlier + c.vectors);
        // More than two changes per vector must have been heard, which also shows that the watcher
        // was called at all; without this check the 0 below would prove little.
        EXPECT_GT(watcher.told, 2 * c.vectors);
        EXPECT_EQ(watcher.takenWithoutQuality, 0);
        tProcessingSession::CloseSession();
    }
}

}  // namespace processing_session_test
