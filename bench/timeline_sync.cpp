// Occupations appended to a project's receiver file in one undoable action, as an import writes
// them: 10,000 Segment rows, each with its Point Obs row.
//  - AppendWithoutTimeline: the rows alone (the timeline not loaded), the peer;
//  - AppendTimelineHidden: the timeline subsystem open over the project's data group, not shown;
//  - AppendTimelineShown: the timeline showing the group (drawing objects made at the action's
//    end).
// "of peer" is a run's time over the peer's: what the timeline adds, as a ratio. TIMELINE_SYNC_ROWS
// sets another number of rows.
#include "BenchProject.h"

#include "components/ulvanta/Ulvanta.h"
#include "engine/db/tTableRS.h"
#include "engine/settings/tUndoManager.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/model/CTimelineSS.h"
#include "timeline/model/tTimelineSeams.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace timeline_sync_bench {

const int kRows = std::getenv("TIMELINE_SYNC_ROWS") ? std::atoi(std::getenv("TIMELINE_SYNC_ROWS")) : 10000;
constexpr double kStart = 1316 * 604800.0;

template <class RS, class Fill>
long Add(Fill fill)
{
    RS rs;
    rs.OpenTable(3);
    rs.AddNew(1);
    fill(rs.RowData());
    const long id = rs.UpdateAndMoveLast();
    rs.Close();
    return id;
}

// Closed before the program's static objects go (the project's coordinate systems need them).
std::unique_ptr<BenchProject> gProject;

BenchProject& Project()
{
    if (!gProject) gProject = std::make_unique<BenchProject>("timeline_sync");
    return *gProject;
}

// A new file of a day, empty.
long NewFile(int n)
{
    return Add<tCDBRS>([&](tCDBTbl& r) {
        std::snprintf(r.Name, sizeof r.Name, "S%04d.dat", n);
        r.StartTime = r.EditStartTime = kStart;
        r.StopTime = r.EditStopTime = kStart + 86400;
        r.DataValue1 = 1;
    });
}

// The rows of kRows occupations of the file, in one action.
void Append(long cdb)
{
    tUndoManager* undo = Project().master->TheUndoManager();
    undo->BeginAction(ActionUndoable, "import");
    tSegmentRS segments;
    segments.OpenTable(3);
    tPointObsRS observations;
    observations.OpenTable(3);
    for (int k = 0; k < kRows; ++k) {
        const double start = kStart + 8.0 * k;
        segments.AddNew(1);
        tSegmentTbl& s = segments.RowData();
        s.CDBID = static_cast<std::int32_t>(cdb);
        s.StartTime = s.EditStartTime = start;
        s.StopTime = s.EditStopTime = start + 6;
        s.SegmentType = 1;
        const long segment = segments.UpdateAndMoveLast();
        observations.AddNew(1);
        tPointObsTbl& o = observations.RowData();
        o.CDBID = static_cast<std::int32_t>(cdb);
        o.SegmentID = static_cast<std::int32_t>(segment);
        o.Time = start;
        o.Type = 1;
        observations.UpdateAndMoveLast();
    }
    segments.Close();
    observations.Close();
    undo->EndAction();
}

double gPeerSeconds = 0;
int gFiles = 0;

void Run(benchmark::State& state, int mode)
{
    BenchProject& project = Project();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long cdb = NewFile(++gFiles);
        std::unique_ptr<CTimelineSS> ss;
        if (mode > 0) {
            tTimelineSeams::Get() = tTimelineSeams();
            ss.reset(static_cast<CTimelineSS*>(LoadTimelineSubSystem()));
            ss->Open(tString(project.folder.string()));
            ss->BuildDataGroup();
            if (mode == 2) ss->GetDocument()->SetDataGroup(ss->GetDataGroup());
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        Append(cdb);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        if (ss) {
            Cdgroupobj* group = ss->GetDataGroup();
            std::size_t occs = 0;
            for (auto& s : group->surveys)
                if (s->GetCDBID() == cdb) occs = s->occupations.size();
            state.counters["occupations"] = static_cast<double>(occs);
            ss->Close();
        }
        ss.reset();
        state.ResumeTiming();
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["rows"] = kRows;
    if (mode == 0) gPeerSeconds = mean;
    else if (gPeerSeconds > 0) state.counters["of peer"] = mean / gPeerSeconds;
}

void AppendWithoutTimeline(benchmark::State& state) { Run(state, 0); }
void AppendTimelineHidden(benchmark::State& state) { Run(state, 1); }
void AppendTimelineShown(benchmark::State& state) { Run(state, 2); }

BENCHMARK(AppendWithoutTimeline)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AppendTimelineHidden)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(AppendTimelineShown)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace timeline_sync_bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    timeline_sync_bench::gProject.reset();
    return 0;
}
