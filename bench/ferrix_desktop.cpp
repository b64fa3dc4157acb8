// The desktop's baseline report set: 20 baselines, each with a result file of eight satellites'
// residuals over an hour, written as the summary, body, index and frame pages with their images
// (through the shipped templates), beside the two parts of it that dominate: gathering each
// baseline's data with its plots drawn, and saving the plots as JPEG files.
#include "BenchProject.h"
#include "baseline/engine/interface/ferrixrun.h"
#include "baseline/subsystem/readers/tests/ResultFileFixture.h"
#include "baseline/subsystem/reports/tBaselineReport.h"
#include "baseline/subsystem/reports/tBaselineReportData.h"
#include "components/desktopfw/app/tReporterHTML.h"
#include "graphics/tJpegFile.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ResourceStrings.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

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
