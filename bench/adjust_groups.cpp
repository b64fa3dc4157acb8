// The load of a project of 2,000 points and 10,000 GNSS vectors with the vectors in 30 parameter
// groups and 30 variance component groups, beside the same load with every vector in the default
// groups, in the same run; the engine only counts, so the project side and the group calls are
// what is timed. The load with groups should stay within 1.1 times the load without. Then the
// observation list the group dialogs edit, built from the loaded network.
#include "BenchAdjustNetwork.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupSeams.h"
#include "adjust/network/tNetworkLoader.h"
#include "adjust/network/tObservationList.h"
#include "adjust/shell/tTarkelSeams.h"
#include "components/keltor/Keltor.h"
#include "engine/db/tddbase.h"
#include "engine/settings/tAppConfig.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <random>
#include <string>

namespace {

using namespace bench_adjust_network;

// Each benchmark program has the project of its own name.
BenchProject& networkProject() { return BenchAdjustNetworkProject("adjust_groups"); }

// The counting engine with the group calls beside.
int CountingCreateGroup(int, int, int* number, const char*, int* handle)
{
    *number = *handle = ++gCreated;
    return 0;
}
int CountingAddToGroup(int, int, int, int*, int) { return 0; }
int CountingAddToVCG(int, int, int, void*, int) { return 0; }
int CountingControls(int, int, const void*) { return 0; }
int CountingGroupInfo(int, int, KT_ParameterGroupInfo*) { return 1; }
int CountingVCGInfo(int, int, int, void*) { return 0; }
int CountingVCGCount(int) { return 0; }
int CountingUserScalar(int, int, double) { return 0; }

tKeltorNetworkCalls CountingGroupEngine()
{
    tKeltorNetworkCalls calls = CountingEngine();
    calls.CreateParameterGroup = &CountingCreateGroup;
    calls.AddObservationToParameterGroup = &CountingAddToGroup;
    calls.SetParameterGroupControls = &CountingControls;
    calls.GetParameterGroupInfo = &CountingGroupInfo;
    calls.CreateVarianceComponentGroup = &CountingCreateGroup;
    calls.AddObservationToVCGroup = &CountingAddToVCG;
    calls.GetVarianceComponentGroupInfo = &CountingVCGInfo;
    calls.GetNumberOfVarianceComponentGroups = &CountingVCGCount;
    calls.SetVarianceComponentGroupUDWeightsScalar = &CountingUserScalar;
    return calls;
}

// Loads the network from the project; false when the load failed.
bool Load(tAdjustNetwork& network)
{
    network.Invalidate();
    return network.EnsureBuilt() != 0;
}

constexpr int kGroups = 30;

// Every vector into the default groups (groups false) or, by its id, into one of 30 parameter
// groups and one of 30 variance component groups.
void AssignGroups(bool groups)
{
    const ado::ConnectionPtr& c = networkProject().master->Database()->m_pConnection;
    c->BeginTrans();
    c->Execute("DELETE FROM [Transformation Parameter Group] WHERE Name <> ''");
    c->Execute("DELETE FROM [Variance Component Group]");
    if (groups) {
        for (int g = 1; g <= kGroups; ++g) {
            const std::string id = std::to_string(1000 + g), name = "'Day " + std::to_string(g) + "'";
            c->Execute("INSERT INTO [Transformation Parameter Group] (TransformationParameterGroupID, GroupType, Name, "
                       "Parameter1, Parameter2, Parameter3, Parameter4, Parameter5, Parameter6, Parameter7, "
                       "Parameter1State, Parameter2State, Parameter3State, Parameter4State, Parameter5State, "
                       "Parameter6State, Parameter7State) VALUES (" +
                       id + ", 0, " + name + ", 0, 0, 0, 1, 1, 0, 0, 0, 0, 2, 2, 0, 0, 0)");
            c->Execute("INSERT INTO [Variance Component Group] (VarianceComponentGroupID, GroupType, Name) VALUES (" + id +
                       ", 0, " + name + ")");
        }
        c->Execute("UPDATE Vector SET TransformationParameterGroupID = 1001 + VectorID % 30, "
                   "VarianceComponentGroupID = 1001 + VectorID % 30");
    } else {
        c->Execute("UPDATE Vector SET TransformationParameterGroupID = 0, VarianceComponentGroupID = 0");
    }
    c->CommitTrans();
}

void LoadBench(benchmark::State& state, bool groups)
{
    networkProject();
    AssignGroups(groups);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(CountingGroupEngine());
    tAdjustNetwork network;
    network.Attach();
    tAdjustNetwork::SetTheNetwork(&network);
    // The first load adds the start coordinates the later ones read.
    if (!Load(network)) state.SkipWithError("the network did not load");
    for (auto _ : state)
        if (!Load(network)) state.SkipWithError("the network did not load");
    tAdjustNetwork::SetTheNetwork(nullptr);
    network.CloseNetwork();
    SetKeltorNetworkCalls(previous);
    state.SetItemsProcessed(state.iterations() * kVectors);
}

// Alternated, so that both see the same machine.
void BM_LoadWithoutGroups(benchmark::State& state) { LoadBench(state, false); }
void BM_LoadInGroups(benchmark::State& state) { LoadBench(state, true); }
BENCHMARK(BM_LoadWithoutGroups)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadInGroups)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadWithoutGroups)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadInGroups)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildObservationList(benchmark::State& state)
{
    networkProject();
    AssignGroups(true);
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(CountingGroupEngine());
    tAdjustNetwork network;
    network.Attach();
    tAdjustNetwork::SetTheNetwork(&network);
    if (!Load(network)) state.SkipWithError("the network did not load");
    tObservationList list;
    for (auto _ : state) {
        list.Build(nullptr, nullptr, 0);
        if (list.Count() != kVectors) state.SkipWithError("the list is not whole");
    }
    tAdjustNetwork::SetTheNetwork(nullptr);
    network.CloseNetwork();
    SetKeltorNetworkCalls(previous);
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_BuildObservationList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    // The process ends here, without the static objects' destruction, whose order across the
    // libraries is not the project's business; the project's folder goes with it.
    std::error_code ignored;
    std::filesystem::remove_all(networkProject().folder, ignored);
    std::_Exit(0);
}
