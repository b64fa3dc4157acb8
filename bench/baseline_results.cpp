// The processing session's result store against plain peers in the same run: a 3,600-epoch
// kinematic trajectory stored epoch by epoch (point, occupation, pair, vector and quality rows)
// against prepared sqlite3 inserts of the same rows in one transaction, and the save of 500
// baselines over 500 earlier vectors against the same deletes and updates in plain SQL.
#include "BenchProject.h"
#include "BenchRawSQLite.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/styles/tNamedControls.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tUndoManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kEpochs = 3600;
constexpr int kBaselines = 500;

// A project with the subsystem open on it, one base and one rover occupation in a kinematic
// segment of the rover file.
struct ResultsProject {
    BenchProject project{"bench_results"};
    tFerrixSubSystem* subsystem = nullptr;
    long baseSegment = 0, roverSegment = 0;

    ResultsProject()
    {
        tAppConfig::Initialise();
        subsystem = static_cast<tFerrixSubSystem*>(LoadFerrixSubSystem());
        subsystem->Open(tString(project.folder.string()));
        auto& c = project.master->Database()->m_pConnection;
        c->Execute("INSERT INTO SourceReference (Url, Type) VALUES ('/r.dat', 2)");
        c->Execute("INSERT INTO CDB (Name, DatFileExtFileRefID) VALUES ('r', 1)");
        c->Execute("INSERT INTO [Antenna Setup] ([Antenna Type], [Antenna Height]) VALUES (1, 1.5)");
        c->Execute("INSERT INTO Point (Name) VALUES ('BASE')");
        c->Execute("INSERT INTO Segment (SegmentID, CDBID, SegmentType) VALUES (1, 1, 1)");
        c->Execute("INSERT INTO Segment (SegmentID, CDBID, SegmentType) VALUES (2, 1, 4)");
        c->Execute("INSERT INTO [Point Obs] (PointID, Time, [AntennaSetup ID], [CDB ID], [Segment ID], SourceReferenceID) "
                   "VALUES (1, 0, 1, 1, 1, 1)");
        c->Execute("INSERT INTO [Point Obs] (PointID, Time, [AntennaSetup ID], [CDB ID], [Segment ID], SourceReferenceID) "
                   "VALUES (1, 1, 1, 1, 2, 1)");
        baseSegment = 1, roverSegment = 2;
    }
    ~ResultsProject()
    {
        subsystem->Close();
        delete subsystem;
        tAppConfig::Shutdown();
    }
};

FerrixSolution* Trajectory(long baseSegment, long roverSegment)
{
    auto* s = static_cast<FerrixSolution*>(std::calloc(1, sizeof(FerrixSolution)));
    std::strcpy(s->resultFile, "k.ssf");
    s->kind = 2, s->solutionType = 4, s->frequency = 5, s->valueE = 5, s->valueC7 = 1, s->entryValue = 0.01;
    s->rowCount = kEpochs;
    s->rows = static_cast<FerrixSolutionRow*>(std::calloc(kEpochs, sizeof(FerrixSolutionRow)));
    for (int i = 0; i < kEpochs; ++i) {
        FerrixSolutionRow& r = s->rows[i];
        r.kind = 2, r.ordinal = i + 1;
        r.firstOccupation = static_cast<std::int32_t>(baseSegment);
        r.secondOccupation = static_cast<std::int32_t>(roverSegment);
        r.start = r.end = GpsTime{0, {}, 100000.0 + i};
        r.firstPosition[0] = -2700000, r.firstPosition[1] = -4300000, r.firstPosition[2] = 3850000;
        r.vector[0] = 0.1 * i;
        r.covariance[0] = r.covariance[4] = r.covariance[8] = 1e-6;
    }
    return s;
}

void BM_StoreTrajectory(benchmark::State& state)
{
    ResultsProject p;
    for (auto _ : state) {
        state.PauseTiming();
        auto* session = new tProcessingSession(tNamedControls());
        tFerrixLibraryState::Get().session = session;
        KodrinClient* client = tFerrixSubSystem::Client();
        client->TheUndoManager()->BeginAction(ActionUndoable, tString("run"), 0);
        FerrixSolution* s = Trajectory(p.baseSegment, p.roverSegment);
        state.ResumeTiming();
        session->StoreSolution(*s);
        state.PauseTiming();
        ferrix_FreeSolution(s);
        client->TheUndoManager()->UnwindAction(0);
        tFerrixLibraryState::Get().session = nullptr;
        delete session;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEpochs);
}
BENCHMARK(BM_StoreTrajectory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StoreTrajectoryPlainSQL(benchmark::State& state)
{
    ResultsProject p;
    const std::string database = (p.project.folder / "qvx_v160.MDB").string();
    for (auto _ : state) {
        BenchRawSQLite raw(database);
        bool ok = true;
        // The same five rows an epoch gets, each statement prepared once, in one transaction.
        for (const char* sql : {"INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality, ElevationQuality) "
                                "VALUES ('E' || ?, 1, 2, 3, 2, 2)",
                                "INSERT INTO [Point Obs] (PointID, Time, Type, [CDB ID], [Segment ID]) VALUES (?, 100000, 1, 1, 2)",
                                "INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, ObservationStatus) VALUES (1, ?, 2)",
                                "INSERT INTO Vector (PointObsPairID, DeltaX, DeltaNorth, Quality) VALUES (?, -2700000, 0.1, 2)",
                                "INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceYY, CovarianceZZ) VALUES "
                                "(?, 1e-6, 1e-6, 1e-6)"})
            ok = ok && raw.EachRow(sql, kEpochs, [](sqlite3_stmt* statement, long id) { sqlite3_bind_int64(statement, 1, id); });
        if (!ok) state.SkipWithError("the plain inserts failed");
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        raw.Exec("DELETE FROM [Vector Quality]; DELETE FROM Vector; DELETE FROM [Point Obs Pair] WHERE ObservationStatus = 2; "
                 "DELETE FROM [Point Obs] WHERE Time = 100000; DELETE FROM Point WHERE Name LIKE 'E%'");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEpochs);
}
BENCHMARK(BM_StoreTrajectoryPlainSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

// 500 pairs, each with an earlier run's vector and this run's pending one.
void FillSave(ResultsProject& p)
{
    auto& c = p.project.master->Database()->m_pConnection;
    c->BeginTrans();
    c->Execute("INSERT INTO [Processing Run] (ProcessingRunID, TimeOfRun) VALUES (1, 1)");
    c->Execute("INSERT INTO [Processing Run] (ProcessingRunID, TimeOfRun) VALUES (2, 2)");
    for (int i = 1; i <= kBaselines; ++i) {
        const std::string id = std::to_string(i);
        c->Execute("INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, VectorID, ObservationStatus) VALUES (" + id +
                   ", 1, 2, " + id + ", 2)");
        c->Execute("INSERT INTO Vector (VectorID, PointObsPairID, ProcessingRunID, SolutionID, fVectorFlag1) VALUES (" + id + ", " +
                   id + ", 1, 0, -1)");
        c->Execute("INSERT INTO Vector (VectorID, PointObsPairID, ProcessingRunID, SolutionID, fVectorFlag1) VALUES (" +
                   std::to_string(kBaselines + i) + ", " + id + ", 2, 0, -1)");
    }
    c->CommitTrans();
}

void BM_SaveOverEarlierVectors(benchmark::State& state)
{
    ResultsProject p;
    for (auto _ : state) {
        state.PauseTiming();
        FillSave(p);
        auto* session = new tProcessingSession(tNamedControls());
        session->processingRunID = 2;
        tFerrixLibraryState::Get().session = session;
        KodrinClient* client = tFerrixSubSystem::Client();
        client->TheUndoManager()->BeginAction(ActionUndoable, tString("run"), 0);
        state.ResumeTiming();
        session->SaveResults();
        state.PauseTiming();
        client->TheUndoManager()->EndAction(0);
        client->TheUndoManager()->Clear();
        tFerrixLibraryState::Get().session = nullptr;
        delete session;
        auto& c = p.project.master->Database()->m_pConnection;
        c->Execute("DELETE FROM Vector");
        c->Execute("DELETE FROM [Point Obs Pair]");
        c->Execute("DELETE FROM [Processing Run]");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBaselines);
}
BENCHMARK(BM_SaveOverEarlierVectors)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveOverEarlierVectorsPlainSQL(benchmark::State& state)
{
    ResultsProject p;
    const std::string database = (p.project.folder / "qvx_v160.MDB").string();
    for (auto _ : state) {
        state.PauseTiming();
        FillSave(p);
        state.ResumeTiming();
        BenchRawSQLite raw(database);
        const bool ok = raw.Exec(
            "BEGIN; UPDATE [Point Obs Pair] SET ObservationStatus = 0, VectorID = (SELECT VectorID FROM Vector WHERE "
            "Vector.PointObsPairID = [Point Obs Pair].PointObsPairID AND ProcessingRunID = 2) WHERE ObservationStatus = 2; "
            "DELETE FROM [Vector Quality] WHERE VectorID IN (SELECT VectorID FROM Vector WHERE ProcessingRunID <> 2); "
            "DELETE FROM Vector WHERE ProcessingRunID <> 2; COMMIT");
        if (!ok) state.SkipWithError("the plain save failed");
        state.PauseTiming();
        raw.Exec("DELETE FROM Vector; DELETE FROM [Point Obs Pair]; DELETE FROM [Processing Run]");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBaselines);
}
BENCHMARK(BM_SaveOverEarlierVectorsPlainSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
