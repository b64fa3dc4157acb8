// The adjustment report of the 2,000-point, 10,000-vector network of the adjust command
// benchmarks, with every option on (2,000 error ellipse images and the covariance table): the time
// to the frame page, and per image. Then the observation sections alone on the 10,000 vectors
// and, after every second vector is taken out of the project, on 5,000: they should stay within
// 2.2 times of each other (linear in the observations).
#include "BenchAdjustNetwork.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/report/tAdjustReport.h"
#include "framework/app/tReporterHTML.h"
#include "adjustment-engine/Keltor.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace bench_adjust_network;

BenchProject& networkProject() { return BenchAdjustNetworkProject("adjust_report"); }

tAdjustNetwork* gNetwork = nullptr;

// The network loaded, adjusted and its ellipses collected.
tAdjustNetwork* Adjusted()
{
    networkProject();
    static bool resources = [] {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("tarkel/TarkelRes"));
        tReporterBase::SetReportsDirectory((networkProject().folder / "Reports").string().c_str());
        return true;
    }();
    (void)resources;
    if (!gNetwork) {
        gNetwork = new tAdjustNetwork;
        gNetwork->Attach();
        tAdjustNetwork::SetTheNetwork(gNetwork);
    }
    gNetwork->Invalidate();
    if (!gNetwork->EnsureBuilt()) return nullptr;
    if (KeltorNetworkCalls().AdjustNetwork(gNetwork->Handle()) != 0) return nullptr;
    gNetwork->CollectEllipses();
    return gNetwork;
}

void BM_ReportAllOptions(benchmark::State& state)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tAdjustNetwork* network = Adjusted();
    if (!network) {
        state.SkipWithError("the network did not adjust");
        return;
    }
    adjust_report::SetReportOptions(adjust_report::kAllReportOptions);
    // The main page's writers as the driver calls them (the driver itself asks for an adjustment
    // made by the adjust command).
    for (auto _ : state) {
        tReporterHTML main;
        main.InitReport(tReporterBase::PrependTemplateDir("Adjustment_Report.html"), "AdjustmentReport.html", 3, 0, 0,
                        "report header", 1, nullptr, "");
        tStatisticsReportWriter().Write(main);
        tCoordinateReportWriter().Write(main);
        tObservationReportWriter().Write(main);
        tEllipseReportWriter().Write(main);
        main.End();
    }
    state.counters["images"] = kPoints;
    state.counters["per_image_ms"] =
        benchmark::Counter(static_cast<double>(kPoints) * state.iterations(), benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReportAllOptions)->Unit(benchmark::kMillisecond)->Iterations(1);

void ObservationSections(benchmark::State& state)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    tAdjustNetwork* network = Adjusted();
    if (!network) {
        state.SkipWithError("the network did not adjust");
        return;
    }
    for (auto _ : state) {
        tReporterHTML main;
        main.InitReport(tReporterBase::PrependTemplateDir("Adjustment_Report.html"), "Observations.html", 3, 0, 0,
                        "report header", 1, nullptr, "");
        tObservationReportWriter().Write(main);
        main.End();
    }
    state.SetItemsProcessed(state.iterations() * network->Observations().EntryCount());
    state.counters["vectors"] = network->Observations().EntryCount();
}

void BM_ObservationSections10000(benchmark::State& state) { ObservationSections(state); }
BENCHMARK(BM_ObservationSections10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ObservationSections5000(benchmark::State& state)
{
    static bool halved = [] {
        const ado::ConnectionPtr& c = networkProject().master->Database()->m_pConnection;
        c->BeginTrans();
        c->Execute("DELETE FROM [Vector Quality] WHERE VectorID % 2 = 0");
        c->Execute("DELETE FROM [Point Obs Pair] WHERE VectorID % 2 = 0");
        c->Execute("DELETE FROM Vector WHERE VectorID % 2 = 0");
        c->CommitTrans();
        return true;
    }();
    (void)halved;
    ObservationSections(state);
}
BENCHMARK(BM_ObservationSections5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (gNetwork) {
        tAdjustNetwork::SetTheNetwork(nullptr);
        gNetwork->CloseNetwork();
    }
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(networkProject().folder, ignored);
    std::_Exit(0);
}
