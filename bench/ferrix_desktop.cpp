// The desktop's baseline processing and report: the GEONET pair processed and saved as the desktop
// does it (the engine's run through its exported interface, the solution handed to the processing
// session over a project of the pair's rows and saved there), beside rnx2rtkp's whole static run
// of the same RINEX files, spawned from this program; then the report set of 20 baselines, each
// with a result file of eight satellites' residuals over an hour, written as the summary, body,
// index and frame pages with their images (through the shipped templates), beside the two parts of
// it that dominate: gathering each baseline's data with its plots drawn, and saving the plots as
// JPEG files.
#include "BenchFerrixRun.h"
#include "BenchProject.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline/readers/tests/ResultFileFixture.h"
#include "baseline/reports/tBaselineReport.h"
#include "baseline/reports/tBaselineReportData.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tBaselineSolutionList.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "framework/app/tReporterHTML.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "base/graphics/tJpegFile.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Messages.h"
#include "platform/win/WinBase.h"
#include "platform/win/WinUser.h"
#include "platform/win/Registry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Process and Save of the GEONET pair

// The desktop's main window as far as a run needs it: the engine's messages go to the subsystem.
class MainWindow : public win::MessageHandler {
public:
    explicit MainWindow(tFerrixSubSystem* subsystem) : subsystem_(subsystem) { window_ = win::createWindow(this, "Main"); }
    ~MainWindow() override
    {
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    HWND window() const { return window_; }
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) return 0;
        long result = 0;
        if (subsystem_->OnRegisteredMessage(result, message, static_cast<unsigned long>(wParam), static_cast<long>(lParam)))
            return result;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    void Pump(const std::function<bool()>& done, ULONGLONG milliseconds = 60000)
    {
        const ULONGLONG end = GetTickCount64() + milliseconds;
        MSG msg{};
        while (!done() && GetTickCount64() < end) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                Sleep(1);
        }
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

private:
    tFerrixSubSystem* subsystem_;
    HWND window_ = nullptr;
};

// A project of the pair (the two stations' raw files, occupations and segments, the pair of them)
// with the subsystem opened on it and the processing session's host window.
struct GeonetDesktop {
    BenchProject project{"bench_ferrix_desktop_geonet"};
    FerrixSeams kept;
    tFerrixSubSystem* subsystem = nullptr;
    std::unique_ptr<MainWindow> main;
    long segments[2] = {};
    bool ok = false;

    GeonetDesktop()
    {
        bench_ferrix_run::Files& f = bench_ferrix_run::files();
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        tFerrixLibraryState::Get() = tFerrixLibraryState();
        tSolvaneSeams::Get() = tSolvaneSeams();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        MirfexLoadCatalogue("resources/catalogues");
        setenv("DBDCORE", "resources/ferrix/dbd", 1);
        const char* names[2] = {"0759", "3040"};
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i + 1);
            Execute("INSERT INTO SourceReference (Url, Type) VALUES ('" + f.dat[i] + "', 2)");
            Execute("INSERT INTO CDB (Name, StartTime, StopTime, DatFileExtFileRefID) VALUES ('" + std::string(names[i]) +
                    "', 1000, 5000, " + Last("SourceReference", "ExternalFileReferenceID") + ")");
            const std::string cdb = Last("CDB", "CDBID");
            Execute("INSERT INTO [Antenna Setup] (StartTime, StopTime, [Antenna Height]) VALUES (1000, 5000, 0)");
            const std::string setup = Last("[Antenna Setup]", "AntennaSetupID");
            Execute("INSERT INTO Point (Name) VALUES ('" + std::string(names[i]) + "')");
            const std::string point = Last("Point", "PointID");
            Execute("INSERT INTO Segment (CDBID, StartTime, StopTime, EditStartTime, EditStopTime, SegmentType) VALUES (" +
                    cdb + ", 1000, 5000, 1000, 5000, " + n + ")");
            const std::string segment = Last("Segment", "SegmentID");
            segments[i] = std::atol(segment.c_str());
            Execute("INSERT INTO [Point Obs] (PointID, Type, [AntennaSetup ID], [CDB ID], [Segment ID]) VALUES (" + point +
                    ", " + n + ", " + setup + ", " + cdb + ", " + segment + ")");
        }
        const std::string last = Last("[Point Obs]", "PointObservationID");
        const long second = std::atol(last.c_str());
        Execute("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, ObservationUsage, "
                "fIsTrivial, fAdjustmentEnabled, fUserReversed) VALUES (" + std::to_string(second - 1) + ", " + last +
                ", 0, 0, 0, 0, 0, 0)");
        subsystem = static_cast<tFerrixSubSystem*>(LoadFerrixSubSystem());
        subsystem->Open(tString(project.folder.string().c_str()));
        main = std::make_unique<MainWindow>(subsystem);
        tProcessingSession::SetHostWindow(main->window());
        tProcessingSession::SetTimelineResolver([](const char*) -> void* { return nullptr; });
        kept = ferrix_seams();
        ok = segments[0] > 0 && segments[1] > 0;
    }
    ~GeonetDesktop()
    {
        ferrix_seams() = kept;
        ferrix_run_shutdown();
        main->Pump([] { return false; }, 20);
        tProcessingSession::CloseSession();
        tProcessingSession::SetHostWindow(nullptr);
        tProcessingSession::SetTimelineResolver(nullptr);
        main.reset();
        subsystem->Close();
        delete subsystem;
        tFerrixLibraryState::Get() = tFerrixLibraryState();
        tSolvaneSeams::Get() = tSolvaneSeams();
        MirfexUnloadCatalogue();
        tAppConfig::Shutdown();
        win::RegistryStore::erase();
    }
    void Execute(const std::string& sql) { project.master->Database()->m_pConnection->Execute(sql); }
    // The id of the table's newest row, as text.
    std::string Last(const std::string& table, const std::string& key)
    {
        KodrinRecordset rs = project.master->Database()->OpenRecordset(
            tString(("SELECT max(" + key + ") FROM " + table).c_str()), 3, 1, 1);
        rs.MoveFirst();
        const long id = rs.GetEOF() ? 0 : rs.GetLongField(0);
        rs.Close();
        return std::to_string(id);
    }
    // The engine's static run of the pair into the project's processing folder, through its
    // exported interface to a scripted host; the solution handed over (owned by the host), or null.
    const FerrixSolution* Solve(suite_testing::FerrixHost& host)
    {
        bench_ferrix_run::Files& f = bench_ferrix_run::files();
        ferrix_seams() = kept;
        const std::string slot = (project.folder / "Baseline Processing").string() + "/";
        std::filesystem::create_directories(slot);
        ferrix_DisableProjectDatabase();
        suite_testing::UseGeonetRunControls(slot, false, suite_testing::GeonetLeastTimes::None);
        FerrixSession* session = ferrix_CreateSession();
        ferrix_SessionAddFile(session, f.dat[0].c_str(), 1);
        ferrix_SessionAddFile(session, f.dat[1].c_str(), 2);
        const int before = host.count(FERRIX_RUN_FINISHED), handed = host.count(FERRIX_SOLUTION);
        const bool started = ferrix_Process(host.window(), session) == 0;
        if (started)
            host.pumpUntil([&] { return host.count(FERRIX_RUN_FINISHED) > before && !ferrix_run_active(); }, 600000);
        ferrix_DeleteSession(session);
        return started && host.count(FERRIX_SOLUTION) == handed + 1 ? host.solutions().back() : nullptr;
    }
    // The desktop's part: Process over the project (the session built from its rows, the run's
    // solution handed over and stored as it arrives), then Save. Whether one vector was saved.
    bool ProcessAndSave(const FerrixSolution& solved)
    {
        auto* s = static_cast<FerrixSolution*>(std::calloc(1, sizeof(FerrixSolution)));
        std::memcpy(s, &solved, sizeof *s);
        const auto rows = static_cast<std::size_t>(solved.rowCount);
        s->rows = static_cast<FerrixSolutionRow*>(std::calloc(rows, sizeof *s->rows));
        std::memcpy(s->rows, solved.rows, sizeof *s->rows * rows);
        for (std::size_t i = 0; i < rows; ++i) {
            const bool forward = std::strcmp(s->rows[i].firstStation, "0759") == 0;
            s->rows[i].firstOccupation = static_cast<std::int32_t>(segments[forward ? 0 : 1]);
            s->rows[i].secondOccupation = static_cast<std::int32_t>(segments[forward ? 1 : 0]);
        }
        HWND window = main->window();
        ferrix_seams().run_session = [window, s](FerrixSession*) {
            SendMessage(window, RegisterWindowMessage(FERRIX_NOTIFY_NAME), FERRIX_SOLUTION, reinterpret_cast<LPARAM>(s));
            return 0;
        };
        if (tProcessingSession::StartProcessing() != 1) {
            ferrix_FreeSolution(s);
            return false;
        }
        main->Pump([] {
            return !ferrix_run_active() && tFerrixLibraryState::Get().session &&
                   tFerrixLibraryState::Get().session->state != tProcessingSession::kStateRunning;
        });
        main->Pump([] { return !ferrix_run_active(); });
        tProcessingSession* session = tFerrixLibraryState::Get().session;
        if (!session || session->solutions != 1) return false;
        // Saved whatever the default style's check decided (its Use box ticked).
        for (const auto& r : session->received) tBaselineSolutionList::AcceptVectorsOfSolution(r.record->hostField, true);
        session->SaveResults();
        tProcessingSession::CloseSession();
        return Last("Vector", "VectorID") != "0";
    }
};

// The engine's run and the desktop's Process and Save after it, timed apart.
void BM_GeonetProcessAndSave(benchmark::State& state)
{
    GeonetDesktop desktop;
    if (!desktop.ok) {
        state.SkipWithError("the project's rows were not written");
        return;
    }
    suite_testing::FerrixHost host;
    host.answer(QUERY_APPROVE_PAIR, [](std::int32_t*) { return LRESULT{1}; });
    double engine = 0, host_share = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const FerrixSolution* solved = desktop.Solve(host);
        const auto t1 = std::chrono::steady_clock::now();
        if (!solved) {
            state.SkipWithError("the run handed no solution over");
            break;
        }
        if (!desktop.ProcessAndSave(*solved)) {
            state.SkipWithError("the desktop saved no vector");
            break;
        }
        const auto t2 = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double, std::milli>(t1 - t0).count();
        host_share += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["engine_ms"] = benchmark::Counter(engine, benchmark::Counter::kAvgIterations);
    state.counters["desktop_ms"] = benchmark::Counter(host_share, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GeonetProcessAndSave)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// rnx2rtkp's whole static fixed run of the same RINEX files, with the settings of the tests that
// compare the saved vector with it.
void BM_RtklibGeonetStatic(benchmark::State& state)
{
    bench_ferrix_run::RunRtklib(state, 3, "geonet", "baseline-engine/estimator/tests/data/geonet_static.conf");
}
BENCHMARK(BM_RtklibGeonetStatic)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// ---- the report set

constexpr int kBaselines = 20;

struct ReportProject {
    BenchProject project{"bench_ferrix_desktop"};
    std::deque<FerrixSolution> solutions;
    std::deque<FerrixSolutionRow> rows;
    std::string reports;

    ReportProject()
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        tReporterBase::SetTemplateDirectory(tString((tResourceModules::Folder() + "/solvane/Reports").c_str()));
        reports = (project.folder / "reports").string();
        std::filesystem::create_directories(reports);
        tReporterBase::SetReportsDirectory(tString(reports.c_str()));
        tReporterBase::SetViewer([](const tString&) { return true; });

        using namespace result_file_fixture;
        std::vector<Residual> residuals;
        for (std::uint16_t e = 0; e < 720; ++e)
            for (std::uint8_t sv : {2, 5, 9, 12, 17, 21, 25, 31})
                residuals.push_back({e, 0.004f * static_cast<float>((e * 7 + sv) % 11) - 0.02f, sv, 1});
        const std::string file = (project.folder / "bench.ssf").string();
        MakeResultFile(file, residuals, {}, true);

        auto& c = project.master->Database()->m_pConnection;
        for (int k = 0; k < kBaselines; ++k) {
            c->Execute("INSERT INTO Solution (SolutionType, SolutionFrequency, RMS, Ratio, ReferenceVariance, StartTime, "
                       "StopTime) VALUES (4, 4, 0.012, 6.5, 1.25, 1000.0, 4600.0)");
            const long solution = k + 1;
            c->Execute("INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) VALUES (0, 0)");
            c->Execute("INSERT INTO Vector (PointObsPairID, SolutionID, StartTime, StopTime, DeltaX, DeltaY, DeltaZ) "
                       "VALUES (" + std::to_string(k + 1) + ", " + std::to_string(solution) +
                       ", 1209600.0, 1213200.0, 3, 4, 12)");
            FerrixSolutionRow& row = rows.emplace_back();
            row = {};
            row.zero = k + 1;
            row.ordinal = 1;
            std::memcpy(row.firstPosition, kBase, sizeof row.firstPosition);
            FerrixSolution& s = solutions.emplace_back();
            s = {};
            s.kind = 1;
            s.rowCount = 1;
            s.rows = &row;
            std::strncpy(s.resultFile, file.c_str(), sizeof s.resultFile - 1);
        }
    }
    std::vector<const FerrixSolution*> List() const
    {
        std::vector<const FerrixSolution*> list;
        for (const FerrixSolution& s : solutions) list.push_back(&s);
        return list;
    }
};

ReportProject& Project()
{
    static ReportProject project;
    return project;
}

// The whole report set, as the report command writes it.
void BM_ReportSet20(benchmark::State& state)
{
    ReportProject& p = Project();
    const auto list = p.List();
    for (auto _ : state) ReportBaselineSolutions(list);
}
BENCHMARK(BM_ReportSet20)->Unit(benchmark::kMillisecond);

// The baselines' data: the rows and the result file read, the tracking and residual plots drawn.
void BM_ReportDataAndDrawing20(benchmark::State& state)
{
    ReportProject& p = Project();
    for (auto _ : state)
        for (const FerrixSolution& s : p.solutions) {
            tBaselineReportData data(s);
            benchmark::DoNotOptimize(data.residualImages);
        }
}
BENCHMARK(BM_ReportDataAndDrawing20)->Unit(benchmark::kMillisecond);

// The JPEG files of those plots.
void BM_JpegFiles20(benchmark::State& state)
{
    ReportProject& p = Project();
    std::vector<std::unique_ptr<tBaselineReportData>> data;
    for (const FerrixSolution& s : p.solutions) data.push_back(std::make_unique<tBaselineReportData>(s));
    const std::string path = p.reports + "/bench.jpg";
    long images = 0;
    for (auto _ : state)
        for (const auto& d : data) {
            for (CBitmap* b : {d->fromTrackingImage, d->toTrackingImage, d->combinedTrackingImage})
                if (b) tJpegFile::SaveBitmap(path.c_str(), *b), ++images;
            if (d->residualImages)
                for (CBitmap* b : *d->residualImages) tJpegFile::SaveBitmap(path.c_str(), *b), ++images;
        }
    state.counters["images"] = benchmark::Counter(static_cast<double>(images), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_JpegFiles20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
