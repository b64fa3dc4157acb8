// The raw data review dialog over two receiver data files of 5,000 static occupations each (one
// every two epochs, the second file a second later, so that sorting interleaves them): the dialog
// made, its grid filled with the 10,000 rows and sorted by start time at a header click. Beside
// it the yardstick: the same 10,000 rows as plain text (each of the grid's eleven cells formatted)
// and sorted by start time with std::stable_sort ("x text" is the dialog's time over its own).
#include "BenchRawData.h"

#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"
#include "survey/rawgps/tDATEditorDlg.h"
#include "survey/rawgps/tDATFileImportFilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace raw_review_dialog_bench {

using bench_raw_data::BenchTempFolder;

constexpr int kOccupationsPerFile = 5000;
constexpr int kEpochsPerOccupation = 2;
constexpr std::size_t kRows = 2 * kOccupationsPerFile;

double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Files {
    BenchTempFolder folder{"raw_review"};
    std::string paths[2];
    std::unique_ptr<Cdgroupobj> groups[2];
    Files()
    {
        for (int k = 0; k < 2; ++k) {
            paths[k] = bench_raw_data::MakeFile(folder.path + "/day" + std::to_string(k) + ".dat", k,
                                                kOccupationsPerFile * kEpochsPerOccupation, kEpochsPerOccupation);
            groups[k] = std::make_unique<Cdgroupobj>(paths[k].c_str());
        }
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

double gTextSeconds = 0;

void SortRowsAsText(benchmark::State& state)
{
    Files& files = TheFiles();
    double seconds = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const double start = Cpu();
        struct Row {
            double start;
            std::vector<std::string> cells;
        };
        std::vector<Row> table;
        table.reserve(kRows);
        char text[64];
        long n = 0;
        for (const auto& group : files.groups)
            for (const auto& survey : group->surveys)
                for (const auto& occupation : survey->occupations) {
                    Row row;
                    row.start = occupation->GetStartTime(1);
                    row.cells.reserve(11);
                    row.cells.emplace_back("1");
                    row.cells.emplace_back("S" + std::to_string(++n));
                    row.cells.emplace_back(group->FileName());
                    for (double t : {occupation->GetStartTime(1), occupation->GetStopTime(1)}) {
                        std::snprintf(text, sizeof text, "%.0f", t);
                        row.cells.emplace_back(text);
                    }
                    row.cells.emplace_back("GEODETIC RX");
                    row.cells.emplace_back("SN1");
                    std::snprintf(text, sizeof text, "%.3f", 1.5);
                    row.cells.emplace_back(text);
                    row.cells.emplace_back("Unknown antenna");
                    row.cells.emplace_back("None");
                    row.cells.emplace_back("");
                    table.push_back(std::move(row));
                }
        std::stable_sort(table.begin(), table.end(), [](const Row& a, const Row& b) { return a.start < b.start; });
        rows = table.size();
        benchmark::DoNotOptimize(table.data());
        seconds += Cpu() - start;
    }
    if (rows != kRows) state.SkipWithError("rows");
    gTextSeconds = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(SortRowsAsText)->Unit(benchmark::kMillisecond)->Iterations(3);

void FillAndSortTheDialog(benchmark::State& state)
{
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/ListBarRes"));
    CUiResources::LoadLibrary("mossel/Mossel");
    Files& files = TheFiles();
    std::vector<tGroupStruct> groups = {{tString(files.paths[0].c_str()), tString("DAY0.DAT"), files.groups[0].get()},
                                        {tString(files.paths[1].c_str()), tString("DAY1.DAT"), files.groups[1].get()}};
    CScriptedFrontEnd front;
    CFrontEndScope scope(front);
    double seconds = 0;
    ROWCOL rows = 0;
    bool sorted = false;
    for (auto _ : state) {
        const double start = Cpu();
        front.Add([&](CWnd& w) {
            auto& dialog = dynamic_cast<tDATEditorDlg&>(w);
            tMyGrid& grid = dialog.Grid();
            grid.OnHeaderClicked(0, tMyGrid::kStart, 0, CPoint());
            rows = grid.GetRowCount();
            // The first two rows after sorting come from the two files.
            sorted = rows > 2 && grid.GetValueRowCol(1, tMyGrid::kFile).GetString() !=
                                     grid.GetValueRowCol(2, tMyGrid::kFile).GetString();
            dialog.OnCancel();
        });
        tDATEditorDlg dialog(nullptr, 0);
        dialog.Review(groups);
        seconds += Cpu() - start;
    }
    if (rows != kRows || !sorted) state.SkipWithError("the dialog did not show the sorted rows");
    const double mean = seconds / static_cast<double>(state.iterations());
    if (gTextSeconds > 0) state.counters["x text"] = mean / gTextSeconds;
}
BENCHMARK(FillAndSortTheDialog)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace raw_review_dialog_bench

BENCHMARK_MAIN();
