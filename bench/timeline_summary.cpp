// The timeline summary of one receiver file of 5,000 occupations, in memory:
//  - FillAndSort empties the list, fills a row per occupation and sorts the rows by start time
//    (the rows come in reverse order, the worst case for the list's shell sort); goal: at most
//    100 ms an iteration;
//  - its peer, SortKeys, sorts the same start times with std::sort in the same run ("of std" is
//    the summary's time over the peer's).
#include "base/taldrun/Taldrun.h"
#include "components/ulvanta/Ulvanta.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeSettings.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/ResourceStrings.h"
#include "timeline/dialogs/CSummListView.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"
#include "timeline/objects/tests/TimelineGroups.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace timeline_summary_bench {

using namespace timeline_groups;

constexpr int kOccupations = 5000;

struct Summary {
    Summary()
    {
        if (const tStringTable* strings = tResourceModules::LoadLibrary("solvane/SolvaneRes"))
            tResourceModules::AddExtension(strings);
        types = std::make_unique<tTypeSettings>();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        std::vector<OccRow> occs;
        // Later occupations first.
        for (int k = kOccupations - 1; k >= 0; --k)
            occs.push_back({10.0 * k, 10.0 * k + 8, 1, 100 + k, 20000 + k, 40000 + k});
        group.surveys.push_back(Survey(1, "RX-1", 0, 10.0 * kOccupations, occs));
        doc.OnNewDocument();
        doc.SetDataGroup(&group);
        doc.m_bShowOccupations = doc.m_bShowKinematic = 1;
        survey = static_cast<Cvsurvobj*>(doc.RowAt(0)->m_surveys.GetHead());
        parent.Create(nullptr, "summary", WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        view = std::make_unique<CSummListView>(survey);
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 580), &parent, 1);
        view->OnInitialUpdate();
    }
    ~Summary()
    {
        view.reset();
        doc.DropRows();
    }
    std::unique_ptr<tTypeSettings> types;
    Cdgroupobj group;
    CTimelineDoc doc;
    Cvsurvobj* survey = nullptr;
    CWnd parent;
    std::unique_ptr<CSummListView> view;
};

Summary& TheSummary()
{
    static Summary summary;
    return summary;
}

double gStdSeconds = 0;

void SortKeys(benchmark::State& state)
{
    Summary& s = TheSummary();
    std::vector<double> keys;
    for (auto& occ : s.group.surveys[0]->occupations) keys.push_back(occ->GetStartTime(0));
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<double> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    gStdSeconds = total / static_cast<double>(state.iterations());
}

void FillAndSort(benchmark::State& state)
{
    Summary& s = TheSummary();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.view->m_nSortColumn = 1;
        s.view->RefreshList();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["rows"] = s.view->GetItemCount();
    state.counters["goal ms"] = 100;
    if (gStdSeconds > 0) state.counters["of std"] = mean / gStdSeconds;
}

BENCHMARK(SortKeys)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(FillAndSort)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace timeline_summary_bench

BENCHMARK_MAIN();
