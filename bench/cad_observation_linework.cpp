// Speed of the observation line work: 50,000 terrestrial observations over 2,000 set-ups and
// 50,000 vectors between 20,000 points turned into one Line record per distinct point pair and
// layer, in one undoable step as the survey data layers dialog runs it, beside the sqlite3 program writing the same distinct triples from the same joins into a
// table of its own in the same run ("x sqlite3").
#include "BenchProject.h"
#include "cad/layers/tObservationLinework.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/access/tAccessContext.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace cad_linework_bench {

constexpr long kPoints = 20000, kSetups = 2000, kObservations = 50000, kVectors = 50000;

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Setup {
    Setup()
    {
        project = std::make_unique<BenchProject>("cad_linework");
        const ado::ConnectionPtr c = tAccessContext::Current()->Connection();
        c->BeginTrans();
        const std::string points = std::to_string(kPoints), setups = std::to_string(kSetups);
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + points +
                   ") INSERT INTO Point (PointID, Name) SELECT i, 'P' || i FROM n");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + setups +
                   ") INSERT INTO [Terrestrial Setup] (TerrestrialSetupID, PointID) SELECT i, (i * 7) % " + points + " + 1 FROM n");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kObservations) +
                   ") INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, ObservationStatus) "
                   "SELECT i % " + setups + " + 1, (i * 13) % " + setups + " + 1, 0 FROM n");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(2 * kVectors) +
                   ") INSERT INTO [Point Obs] (PointObservationID, PointID) SELECT i, (i * 31) % " + points + " + 1 FROM n");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kVectors) +
                   ") INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2, ObservationStatus) "
                   "SELECT i, 2 * i - 1, 2 * i, 0 FROM n");
        c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kVectors) +
                   ") INSERT INTO Vector (PointObsPairID, ProcessorType, SolutionQuality) SELECT i, 1 + i % 2, 0 FROM n");
        c->CommitTrans();
        cad = std::make_unique<tCADSubSystem>();
        const tString section(tObservationLineworkBuilder::kSection);
        tProjCfg::Put(section, tString("RTKVectors Layer ID"), 1L);
        tProjCfg::Put(section, tString("PPVectors Layer ID"), 2L);
        tProjCfg::Put(section, tString("TerrObs Layer ID"), 3L);
    }
    ~Setup()
    {
        cad.reset();
        project.reset();
    }
    std::unique_ptr<BenchProject> project;
    std::unique_ptr<tCADSubSystem> cad;
};

std::unique_ptr<Setup>& Slot()
{
    static std::unique_ptr<Setup> setup;
    return setup;
}

Setup& TheSetup()
{
    if (!Slot()) Slot() = std::make_unique<Setup>();
    return *Slot();
}

double gSqlite = 0;
long gSqliteRows = 0;

void Sqlite3Distinct(benchmark::State& state)
{
    Setup& setup = TheSetup();
    const std::string database = (setup.project->folder / "qvx_v160.MDB").string();
    // The same joins as the line work: terrestrial set-ups to their targets and vectors' point
    // observations, each pair with the lower id first, one row per pair and layer.
    const std::string sql =
        "CREATE TEMP TABLE L (a, b, layer); "
        "INSERT INTO L SELECT DISTINCT min(p, q), max(p, q), layer FROM ("
        " SELECT s.PointID AS p, t.PointID AS q, 3 AS layer FROM [Terrestrial Observation] o"
        " JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = o.TerrestrialSetupID"
        " JOIN [Terrestrial Setup] t ON t.TerrestrialSetupID = o.TargetSetupID WHERE o.ObservationStatus = 0"
        " UNION ALL"
        " SELECT a.PointID, b.PointID, CASE v.ProcessorType WHEN 2 THEN 1 ELSE 2 END FROM Vector v"
        " JOIN [Point Obs Pair] r ON r.PointObsPairID = v.PointObsPairID"
        " JOIN [Point Obs] a ON a.PointObservationID = r.PtObsID1"
        " JOIN [Point Obs] b ON b.PointObservationID = r.PtObsID2"
        " WHERE v.SolutionQuality <> 5 AND r.ObservationStatus = 0)"
        "; SELECT count(*) FROM L;";
    const std::string command = "sqlite3 '" + database + "' \"" + sql + "\"";
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[64];
            while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
            if (pclose(p) != 0) state.SkipWithError("sqlite3");
        }
        total += Seconds(start);
        gSqliteRows = std::atol(out.c_str());
    }
    gSqlite = total / static_cast<double>(state.iterations());
    state.counters["s"] = gSqlite;
    state.counters["lines"] = static_cast<double>(gSqliteRows);
}

void Linework(benchmark::State& state)
{
    TheSetup();
    double total = 0;
    long written = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            // As the survey data layers dialog runs it: one undoable step.
            tUndoAction action(*TheSetup().project->master->TheUndoManager(), "Observation line work", ActionUndoable);
            tObservationLineworkBuilder builder;
            written = builder.Regenerate(1);
        }
        total += Seconds(start);
        if (written <= 0) state.SkipWithError("no line work");
    }
    const double each = total / static_cast<double>(state.iterations());
    state.counters["s"] = each;
    state.counters["lines"] = static_cast<double>(written);
    if (gSqlite > 0) state.counters["x sqlite3"] = each / gSqlite;
}

BENCHMARK(Sqlite3Distinct)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Linework)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace cad_linework_bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cad_linework_bench::Slot().reset();
    return 0;
}
