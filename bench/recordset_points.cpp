// Appends 100,000 points through the point record set of an open project (made from the template
// project database) in one transaction, then reads every one of them back by name through the
// name index.
#include "BenchProject.h"
#include "engine/db/tZorPointRS.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr long kPoints = 100000;

// Appends the benchmark's points in one transaction.
void AppendPoints(BenchProject& project)
{
    ado::ConnectionPtr connection = project.master->Database()->m_pConnection;
    tZorPointRS rs;
    rs.OpenTable(3);
    connection->BeginTrans();
    for (long i = 0; i < kPoints; ++i) {
        rs.AddNew(1);
        FillBenchPoint(rs.RowData(), i);
        if (rs.UpdateAndMoveLast() == 0) throw std::runtime_error("a point was refused");
    }
    connection->CommitTrans();
    rs.Close();
}

void BM_AppendPoints(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("recordset_points");
    for (auto _ : state) {
        AppendPoints(*project);
        state.PauseTiming();
        project->master->Database()->Execute("DELETE FROM [Point]");
        state.ResumeTiming();
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Reads every point back by name; with a non-zero argument the set is opened and read inside
// one transaction, as a bulk reader does.
void BM_ReadPointsByName(benchmark::State& state)
{
    auto project = std::make_unique<BenchProject>("recordset_points");
    AppendPoints(*project);
    ado::ConnectionPtr connection = project->master->Database()->m_pConnection;
    bool inTransaction = state.range(0) != 0;
    double sum = 0;
    long found = 0;
    for (auto _ : state) {
        if (inTransaction) connection->BeginTrans();
        tZorPointRS rs;
        rs.OpenWithNameIndex();
        found = 0;
        char name[32];
        for (long i = 0; i < kPoints; ++i) {
            std::snprintf(name, sizeof name, "PT%ld", i + 1);
            if (rs.SeekByName(name)) {
                sum += rs.RowData().Northing;
                ++found;
            }
        }
        rs.Close();
        if (inTransaction) connection->CommitTrans();
    }
    benchmark::DoNotOptimize(sum);
    if (found != kPoints) state.SkipWithError("not every point was found");
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}   // namespace

BENCHMARK(BM_AppendPoints)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadPointsByName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
