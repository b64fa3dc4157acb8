// The load of a project of 2,000 points, 10,000 GNSS vectors and 5,000 terrestrial observations
// (1,000 set-ups of five sights) with the vectors in 30 parameter groups and 30 variance component
// groups of their category and the terrestrial observations in 30 of theirs, beside the same load
// with every observation in the default groups, in the same run; the engine only counts, so the
// project side and the group calls are what is timed. The load with groups should stay within 1.1
// times the load without. Then the observation list the group dialogs edit, built from the loaded
// network, and the list view filled with its GPS rows.
#include "BenchAdjustNetwork.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tGroupSeams.h"
#include "adjust/network/tNetworkLoader.h"
#include "adjust/network/tObservationList.h"
#include "adjust/network/tObservationListView.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "engine/db/tddbase.h"
#include "engine/settings/tAppConfig.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Controls.h"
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

constexpr long kSetups = 1000, kSightsPerSetup = 5, kSights = kSetups * kSightsPerSetup;

// Each benchmark program has the project of its own name; this one adds the terrestrial set-ups:
// a set-up at every other point, sighting five of its neighbours' target set-ups.
BenchProject& networkProject()
{
    BenchProject& project = BenchAdjustNetworkProject("adjust_groups");
    static bool terrestrial = false;
    if (terrestrial) return project;
    terrestrial = true;
    const ado::ConnectionPtr& c = project.master->Database()->m_pConnection;
    c->BeginTrans();
    {
        ado::Statement setup(c, "INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID, InstrumentHeight, "
                                "BacksightPointID) VALUES (?, ?, 1.5, ?)");
        // Target set-ups 1 to kPoints, one per point; instrument set-ups after them.
        for (long i = 1; i <= kPoints; ++i) {
            setup.BindInt(0, i);
            setup.BindInt(1, i);
            setup.BindInt(2, 0);
            setup.Execute();
        }
        ado::Statement sight(c, "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, "
                                "VarianceComponentGroupID, TransformationParameterGroupID, HorizontalAngle, "
                                "VerticalAngle, Distance, ObservationStatus, ObservationUsage, fAdjustmentEnabled, "
                                "fUserReversed, fObservationFlag) VALUES (?, ?, 0, 0, ?, 1.5707, ?, 0, 0, 1, 0, 0)");
        for (long s = 0; s < kSetups; ++s) {
            const long at = 2 * s + 1, id = kPoints + 1 + s;
            setup.BindInt(0, id);
            setup.BindInt(1, at);
            setup.BindInt(2, at + 1);
            setup.Execute();
            for (long k = 1; k <= kSightsPerSetup; ++k) {
                const long target = (at + k * 7 - 1) % kPoints + 1;
                sight.BindInt(0, id);
                sight.BindInt(1, target);
                sight.BindReal(2, 0.3 * static_cast<double>(k));
                sight.BindReal(3, 300.0 + static_cast<double>(k));
                sight.Execute();
            }
        }
    }
    c->CommitTrans();
    return project;
}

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
        for (int g = 1; g <= kGroups; ++g) {
            const std::string id = std::to_string(2000 + g), name = "'Set-up " + std::to_string(g) + "'";
            c->Execute("INSERT INTO [Transformation Parameter Group] (TransformationParameterGroupID, GroupType, Name, "
                       "Parameter1, Parameter2, Parameter3, Parameter4, Parameter5, Parameter6, Parameter7, "
                       "Parameter1State, Parameter2State, Parameter3State, Parameter4State, Parameter5State, "
                       "Parameter6State, Parameter7State) VALUES (" +
                       id + ", 1, " + name + ", 0, 0, 0, 1, 1, 0, 0, 0, 0, 2, 0, 2, 0, 0)");
            c->Execute("INSERT INTO [Variance Component Group] (VarianceComponentGroupID, GroupType, Name) VALUES (" + id +
                       ", 1, " + name + ")");
        }
        c->Execute("UPDATE Vector SET TransformationParameterGroupID = 1001 + VectorID % 30, "
                   "VarianceComponentGroupID = 1001 + VectorID % 30");
        c->Execute("UPDATE [Terrestrial Observation] SET TransformationParameterGroupID = 2001 + "
                   "TerrestrialObservationID % 30, VarianceComponentGroupID = 2001 + TerrestrialObservationID % 30");
    } else {
        c->Execute("UPDATE Vector SET TransformationParameterGroupID = 0, VarianceComponentGroupID = 0");
        c->Execute("UPDATE [Terrestrial Observation] SET TransformationParameterGroupID = 0, VarianceComponentGroupID = 0");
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
    state.SetItemsProcessed(state.iterations() * (kVectors + kSights));
}

// Alternated, so that both see the same machine.
void BM_LoadWithoutGroups(benchmark::State& state) { LoadBench(state, false); }
void BM_LoadInGroups(benchmark::State& state) { LoadBench(state, true); }
BENCHMARK(BM_LoadWithoutGroups)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadInGroups)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadWithoutGroups)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadInGroups)->Unit(benchmark::kMillisecond)->Iterations(5);

// The project's network in its groups, loaded through the counting engine for the list
// benchmarks, and let go again.
struct LoadedGroupNetwork {
    explicit LoadedGroupNetwork(benchmark::State& state)
    {
        networkProject();
        AssignGroups(true);
        network.Attach();
        tAdjustNetwork::SetTheNetwork(&network);
        if (!Load(network)) state.SkipWithError("the network did not load");
    }
    ~LoadedGroupNetwork()
    {
        tAdjustNetwork::SetTheNetwork(nullptr);
        network.CloseNetwork();
        SetKeltorNetworkCalls(previous);
    }
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(CountingGroupEngine());
    tAdjustNetwork network;
};

void BM_BuildObservationList(benchmark::State& state)
{
    LoadedGroupNetwork loaded(state);
    tObservationList list;
    for (auto _ : state) {
        list.Build(nullptr, nullptr, 0);
        if (list.Count() != kVectors + kSights) state.SkipWithError("the list is not whole");
    }
    state.SetItemsProcessed(state.iterations() * (kVectors + kSights));
}
BENCHMARK(BM_BuildObservationList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The list view of the observation categories filled with the GPS rows: labels, point and group
// names, type texts, and the sort.
void BM_FillObservationListView(benchmark::State& state)
{
    LoadedGroupNetwork loaded(state);
    {
        CListCtrl control;
        std::int32_t category = 0;
        tObservationListView view(&control, &category, tObservationListView::kGroupColumn);
        view.BuildList();
        view.SetColumns();
        for (auto _ : state) {
            view.Fill(true);
            if (control.GetItemCount() != kVectors) state.SkipWithError("the view is not whole");
        }
    }
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_FillObservationListView)->Unit(benchmark::kMillisecond)->Iterations(3);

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
