// The adjust command on a project of 2,000 points and 10,000 GNSS vectors: loading the network
// (the project side alone on an engine that only counts, and with the adjustment engine), the
// adjustment, the write-back of the adjusted coordinates and the error ellipses, each timed on its
// own; beside them, a plain SQLite read of the rows the load reads, in the same run. The project
// side of the load should stay within twice the plain read.
#include "BenchAdjustNetwork.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tNetworkLoader.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "engine/db/tddbase.h"
#include "engine/settings/tAppConfig.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <random>
#include <string>

namespace {

using namespace bench_adjust_network;

// Each benchmark program has the project of its own name.
BenchProject& networkProject() { return BenchAdjustNetworkProject("adjust_project"); }


// Loads the network from the project; false when the load failed.
bool Load(tAdjustNetwork& network)
{
    network.Invalidate();
    return network.EnsureBuilt() != 0;
}

void BM_LoadProjectSide(benchmark::State& state)
{
    networkProject();
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(CountingEngine());
    tAdjustNetwork network;
    network.Attach();
    // The first load adds the start coordinates the later ones read.
    if (!Load(network)) state.SkipWithError("the network did not load");
    for (auto _ : state)
        if (!Load(network)) state.SkipWithError("the network did not load");
    network.CloseNetwork();
    SetKeltorNetworkCalls(previous);
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_LoadProjectSide)->Unit(benchmark::kMillisecond);

// The yardstick: the rows the load reads, straight through SQLite.
void BM_ReadLoadRowsWithSQLite(benchmark::State& state)
{
    BenchProject& project = networkProject();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((project.folder / "qvx_v160.MDB").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("the project database did not open");
        sqlite3_close(db);
        return;
    }
    const char* const statements[] = {
        "SELECT * FROM Point ORDER BY PointID", "SELECT * FROM [Point Obs] ORDER BY PointObservationID",
        "SELECT * FROM [Point Obs Pair] ORDER BY PointObsPairID", "SELECT * FROM Vector ORDER BY PointObsPairID",
        "SELECT * FROM [Vector Quality] ORDER BY VectorID", "SELECT * FROM LLStartCoordinate ORDER BY PointID"};
    for (auto _ : state) {
        double sum = 0;
        for (const char* sql : statements) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const int n = sqlite3_column_count(statement);
                for (int k = 0; k < n; ++k) sum += sqlite3_column_double(statement, k);
            }
            sqlite3_finalize(statement);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_ReadLoadRowsWithSQLite)->Unit(benchmark::kMillisecond);

// The adjustment engine's network, loaded once for the steps after the load; closed before the
// program ends, while the engine and the project are still there.
tAdjustNetwork* gEngineNetwork = nullptr;
tAdjustNetwork& engineNetwork()
{
    networkProject();
    if (!gEngineNetwork) {
        gEngineNetwork = new tAdjustNetwork;
        gEngineNetwork->Attach();
    }
    return *gEngineNetwork;
}

void BM_LoadWithEngine(benchmark::State& state)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tAdjustNetwork& network = engineNetwork();
    for (auto _ : state)
        if (!Load(network)) state.SkipWithError("the network did not load");
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_LoadWithEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Adjust(benchmark::State& state)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tAdjustNetwork& network = engineNetwork();
    if (!network.IsReady() && !Load(network)) state.SkipWithError("the network did not load");
    for (auto _ : state)
        if (KeltorNetworkCalls().AdjustNetwork(network.Handle()) != 0) state.SkipWithError("the adjustment failed");
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_Adjust)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteBack(benchmark::State& state)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tAdjustNetwork& network = engineNetwork();
    if (!network.IsReady() && !Load(network)) state.SkipWithError("the network did not load");
    if (KeltorNetworkCalls().AdjustNetwork(network.Handle()) != 0) state.SkipWithError("the adjustment failed");
    for (auto _ : state)
        if (!network.WriteBack()) state.SkipWithError("the write-back failed");
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollectEllipses(benchmark::State& state)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tAdjustNetwork& network = engineNetwork();
    if (!network.IsReady() && !Load(network)) state.SkipWithError("the network did not load");
    if (KeltorNetworkCalls().AdjustNetwork(network.Handle()) != 0) state.SkipWithError("the adjustment failed");
    for (auto _ : state) network.CollectEllipses();
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CollectEllipses)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (gEngineNetwork) gEngineNetwork->CloseNetwork();
    benchmark::Shutdown();
    std::fflush(nullptr);
    // The process ends here, without the static objects' destruction, whose order across the
    // libraries is not the project's business; the project's folder goes with it.
    std::error_code ignored;
    std::filesystem::remove_all(networkProject().folder, ignored);
    std::_Exit(0);
}
