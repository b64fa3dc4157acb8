// The property window following a selection: from the selection change of one point to its
// survey record sheet made, filled and shown, for a point with 50 occupations, 20 set-ups and 10
// flags. The insets are stand-ins (their classes come with their own work), so this measures the
// frame, the sheet's row reads and queries and the goto buttons.
#include "BenchProject.h"

#include "framework/app/tFlagStore.h"
#include "framework/app/tPanel.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tSubSystem.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/UiResources.h"
#include "survey/panels/tSurveyDataInset.h"
#include "survey/panels/tSurveyDataInsetSheet.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Takes the place of the five survey insets the benchmark registers. Each instance is built on
// dialog 9601, whose text must be added to the resources before the first one is made, and takes
// only the record handle from its arguments.
class BenchInset : public tSurveyDataInset {
public:
    explicit BenchInset(const tSurveyInsetArgs& args) : tSurveyDataInset(9601, args.handle) {}
};

// Supplies the property window's content in two steps: one hook adds the survey sheet to the
// property sheet, the other fills such a sheet with its insets.
class BenchSheets : public tSubSystem {
public:
    BenchSheets() : tSubSystem(nullptr, nullptr) {}
    // A sheet is added only for a selection of exactly one record of a table type the sheet
    // serves. An empty or multiple selection gets none, and the size test comes first so that
    // Records()[0] is read only when it exists.
    void AddPropertyPanels(tPropertyPanelSheet* sheet) override
    {
        if (sheet->Records().size() == 1 && tSurveyDataInsetSheet::Serves(sheet->Records()[0].TableType()))
            sheet->AddPanel(new tSurveyDataInsetSheet(sheet->Records()[0]));
    }
    void AddPropertyPanelInsets(tInsetSheet* sheet) override
    {
        // The runtime class test guards the static_cast: an inset sheet of another class is left
        // as it is.
        if (sheet->IsKindOf(RUNTIME_CLASS(tSurveyInsetSheet))) static_cast<tSurveyInsetSheet*>(sheet)->AddInsets();
    }
};

void BM_SelectionToPointSheet(benchmark::State& state)
{
    BenchProject project("bench_survey_sheet");
    CUiResources::LoadLibrary("mossel/Mossel");
    CUiResources::AddText("dialog 9601 0 0 150 160 \"Inset\" child\nend\n", "bench.ui");
    // The creators are found by name in a registry that outlives this function, so Reset takes
    // them out again at the end.
    for (const char* name : {"tPointSummaryInset", "tPointObsInset", "tTerrestrialSetupInset", "tTerrestrialTarget2Inset",
                             "tWarningFlagInset"})
        tSurveyInsetCreators::Register(name, [](const tSurveyInsetArgs& args) -> tSurveyInset* { return new BenchInset(args); });
    tZorPointTbl p{};
    std::snprintf(p.Name, sizeof p.Name, "%s", "P1");
    p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = 1e308;
    const long point = tAccessTable(ttPoint).Append(&p);
    // The row buffer is used again with only the name changed. P2 gets no occupations, set-ups or
    // flags, so it serves merely as the record to switch away to.
    std::snprintf(p.Name, sizeof p.Name, "%s", "P2");
    const long other = tAccessTable(ttPoint).Append(&p);
    for (int i = 0; i < 50; ++i) {
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = 1e308;
        tAccessTable(ttPointObs).Append(&o);
    }
    for (int i = 0; i < 20; ++i) {
        tTerrestrialSetupTbl s{};
        s.PointID = static_cast<std::int32_t>(point);
        s.StartTime = s.StopTime = 1e308;
        // Alternates 0 and 1, which gives ten set-ups of each type.
        s.SetupType = i % 2;
        tAccessTable(ttTerrestrialSetup).Append(&s);
    }
    const tRecordHandle handle(ttPoint, point);
    for (int i = 0; i < 10; ++i) tFlagStore::SetFlag(handle, tFlag(tString(("flag " + std::to_string(i)).c_str()), 1));
    BenchSheets sheets;
    tPropertyDialogFrame::Show(true);
    KodrinClient* client = KodrinClient::InternalClient();
    tSelectionSet one, two;
    one.Append(handle.viewID, point);
    two.Append(handle.viewID, other);
    for (auto _ : state) {
        // Only this change, from P2 to P1, is meant to be timed; the way back runs while the timer
        // is paused.
        client->TheSelectionSet(one, 0);
        benchmark::DoNotOptimize(tPropertyDialogFrame::Panels());
        state.PauseTiming();
        client->TheSelectionSet(two, 0);  // another record, so that the next change is a change
        state.ResumeTiming();
    }
    // The loop leaves P2 selected. P1 is selected once more so that the counter shows the insets
    // of the measured point.
    client->TheSelectionSet(one, 0);
    tPanelSheet* sheet = tPropertyDialogFrame::Panels() ? tPropertyDialogFrame::Panels()->Sheet(0) : nullptr;
    state.counters["insets"] = sheet ? sheet->PanelCount() : 0;
    // The frame goes while the subsystem, the project and the creators are still there; the two
    // locals are destroyed only when the function returns.
    tPropertyDialogFrame::Destroy();
    tSurveyInsetCreators::Reset();
}
BENCHMARK(BM_SelectionToPointSheet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
