// The load of a project of 2,000 points and 10,000 GNSS vectors with the vectors in 30 parameter
// groups and 30 variance component groups, beside the same load with every vector in the default
// groups, in the same run; the engine only counts, so the project side and the group calls are
// what is timed. The load with groups should stay within 1.1 times the load without. Then the
// observation list the group dialogs edit, built from the loaded network.
#include "BenchProject.h"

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

constexpr long kPoints = 2000;
constexpr long kVectors = 10000;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563, kE2 = kF * (2 - kF), kDeg = 3.14159265358979323846 / 180;

std::array<double, 3> Xyz(double latDeg, double lonDeg, double h)
{
    const double lat = latDeg * kDeg, lon = lonDeg * kDeg;
    const double n = kA / std::sqrt(1 - kE2 * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
            (n * (1 - kE2) + h) * std::sin(lat)};
}

// Points on a 50 by 40 grid some 300 m apart, the first held; each vector joins a point to one of
// its eight neighbours, observed with 5 mm of noise.
BenchProject& networkProject()
{
    static BenchProject project("adjust_groups");
    static bool filled = false;
    if (filled) return project;
    tAppConfig::Initialise();
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.005);
    const auto lat = [](long i) { return 48.0 + 0.0027 * static_cast<double>((i - 1) / 50); };
    const auto lon = [](long i) { return 9.0 + 0.004 * static_cast<double>((i - 1) % 50); };
    const auto h = [](long i) { return 400.0 + 0.01 * static_cast<double>(i % 97); };
    const ado::ConnectionPtr& c = project.master->Database()->m_pConnection;
    c->BeginTrans();
    {
        ado::Statement point(c, "INSERT INTO Point (PointID, Name, Latitude, Longitude, EllipsoidHeight, NetworkFlowOut, "
                                "FlowOut2, FlowOut3, fHorizontalFixed, VerticalFixed) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)");
        for (long i = 1; i <= kPoints; ++i) {
            point.BindInt(0, i);
            point.BindText(1, "P" + std::to_string(i));
            point.BindReal(2, lat(i) + (i == 1 ? 0 : 2e-6));
            point.BindReal(3, lon(i) - (i == 1 ? 0 : 2e-6));
            point.BindReal(4, h(i) + (i == 1 ? 0 : 0.3));
            const int held = i == 1 ? 1 : 0;
            point.BindInt(5, held);
            point.BindInt(6, held);
            point.BindInt(7, held);
            point.BindInt(8, held ? 1 : 2);
            point.Execute();
        }
        ado::Statement obs(c, "INSERT INTO [Point Obs] (PointObservationID, PointID, ObservationStatus) VALUES (?, ?, 0)");
        ado::Statement pair(c, "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID, "
                               "ObservationStatus, ObservationUsage, fIsTrivial, fAdjustmentEnabled, fUserReversed) "
                               "VALUES (?, ?, ?, ?, 0, 0, 0, 1, 0)");
        ado::Statement vector(c, "INSERT INTO Vector (VectorID, PointObsPairID, VarianceComponentGroupID, "
                                 "TransformationParameterGroupID, ProcessorType, SolutionQuality, DeltaX, DeltaY, DeltaZ) "
                                 "VALUES (?, ?, 0, 0, 2, 1, ?, ?, ?)");
        ado::Statement quality(c, "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, "
                                  "CovarianceYY, CovarianceYZ, CovarianceZZ) VALUES (?, 2.5e-5, 0, 0, 2.5e-5, 0, 2.5e-5)");
        const int steps[8][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}, {0, 2}, {2, 0}, {2, 1}, {1, 2}};
        long v = 0;
        for (long i = 1; i <= kPoints && v < kVectors; ++i)
            for (const auto& s : steps) {
                const long row = (i - 1) / 50 + s[0], column = (i - 1) % 50 + s[1];
                if (row >= kPoints / 50 || column < 0 || column >= 50 || v >= kVectors) continue;
                const long j = row * 50 + column + 1;
                ++v;
                const auto a = Xyz(lat(i), lon(i), h(i)), b = Xyz(lat(j), lon(j), h(j));
                obs.BindInt(0, 2 * v - 1);
                obs.BindInt(1, i);
                obs.Execute();
                obs.BindInt(0, 2 * v);
                obs.BindInt(1, j);
                obs.Execute();
                pair.BindInt(0, v);
                pair.BindInt(1, 2 * v - 1);
                pair.BindInt(2, 2 * v);
                pair.BindInt(3, v);
                pair.Execute();
                vector.BindInt(0, v);
                vector.BindInt(1, v);
                for (int k = 0; k < 3; ++k) vector.BindReal(2 + k, b[k] - a[k] + noise(random));
                vector.Execute();
                quality.BindInt(0, v);
                quality.Execute();
            }
    }
    c->CommitTrans();
    tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load;
    group_seams::Install();
    filled = true;
    return project;
}

// An engine that creates what it is given and does nothing else: the load's project side.
int gCreated = 0;
int CountingOpen(int, const char*, KT_Callback, KT_DatumDefinition*, int* handle, const char*)
{
    *handle = 1;
    return 0;
}
int CountingClose(int, int) { return 0; }
int CountingStation(int, int, const KT_Station*, int* handle)
{
    *handle = ++gCreated;
    return 0;
}
int CountingGetStation(int, int, KT_Station* out)
{
    *out = KT_Station{};
    return 0;
}
int CountingModify(int, int, int, const KT_Station*) { return 0; }
int CountingModel(int, KT_GPSModel*) { return 0; }
int CountingCreate(int, int kind, void*, int, int* handles)
{
    const int n = kind == KT_KindGPSVector ? 3 : 1;
    for (int i = 0; i < n; ++i) handles[i] = ++gCreated;
    return 0;
}
int CountingCompute(int) { return 0; }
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

tKeltorNetworkCalls CountingEngine()
{
    tKeltorNetworkCalls calls;
    calls.OpenEmptyNetwork = &CountingOpen;
    calls.CloseNetwork = &CountingClose;
    calls.CreateStation = &CountingStation;
    calls.GetStationData = &CountingGetStation;
    calls.ModifyStation = &CountingModify;
    calls.ModelGPSSolution = &CountingModel;
    calls.CreateObservation = &CountingCreate;
    calls.ComputeNetwork = &CountingCompute;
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
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(CountingEngine());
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
    const tKeltorNetworkCalls previous = SetKeltorNetworkCalls(CountingEngine());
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
