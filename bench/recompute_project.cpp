// A project of 100,000 points: 1,000 stations on control points with grid coordinate rows, each
// oriented on the next and radiating 99 points by terrestrial observations (with their set-ups).
// Measured: the recompute's loading pass, the first recompute (every radiated point written in
// one undo action, the report and the flags included) and a second one (nothing to write), each
// beside a plain read of the same rows (Point, NECoordinate, TerrestrialSetup and
// TerrestrialObservation) with prepared sqlite3 statements that step every row and column.
// Figures are seconds of processor time; "x plain read" is the run's time over the plain read's,
// "of peer" its inverse.
#include "BenchProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/db/tTableRS.h"
#include "engine/points/tRecomputePoint.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tRecomputeDriver.h"
#include "survey/recompute/tRecomputeLoaders.h"
#include "survey/recompute/tRecomputeReport.h"
#include "survey/shell/tSurveySubSystem.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <memory>

namespace recompute_project_bench {

constexpr long kStations = 1000;
constexpr long kShotsPerStation = 99;
constexpr double kNull = 1e308;

double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::unique_ptr<BenchProject>& Project()
{
    static std::unique_ptr<BenchProject> project;
    return project;
}

double gPlainRead = 0;
long gPlainRows = 0;

template <class RS, class Row>
long Append(RS& rs, const Row& row)
{
    rs.AddNew(1);
    rs.RowData() = row;
    return rs.UpdateAndMoveLast();
}

// The stations lie on a 1 km grid of 40 columns; station i backsights station i+1 (the last the
// first); the shots fan out around each station.
void BuildProject()
{
    auto& project = Project();
    project = std::make_unique<BenchProject>("recompute_project");
    MosselLoadResources();
    const ado::ConnectionPtr connection = tAccessContext::Current()->Connection();
    connection->BeginTrans();
    tZorPointRS points;
    points.OpenTable(3);
    tNECoordinateRS grids;
    grids.OpenTable(3);
    tTerrestrialSetupRS setups;
    setups.OpenTable(3);
    tTerrestrialObservationRS shots;
    shots.OpenTable(3);
    auto point = [&](long n) {
        tZorPointTbl p{};
        std::snprintf(p.Name, sizeof p.Name, "P%ld", n);
        p.Latitude = p.Longitude = p.Northing = p.Easting = p.Elevation = p.EllipsoidHeight = kNull;
        p.HorizontalQuality = p.ElevationQuality = p.EllipsoidHeightQuality = 4;
        p.GeoidDerived = 3;
        p.VerticalFixed = 2;
        p.PointClass = 3;
        return Append(points, p);
    };
    auto setup = [&](long at, long backsight) {
        tTerrestrialSetupTbl s{};
        s.PointID = static_cast<std::int32_t>(at);
        s.BacksightPointID = static_cast<std::int32_t>(backsight);
        s.StartTime = s.StopTime = s.SetupDistance1 = s.SetupDistance2 = s.SetupAngle = s.BacksightBearing = kNull;
        s.InstrumentHeight = 1.5;
        s.SetupValue = 0.0;
        return Append(setups, s);
    };
    std::vector<long> stations;
    for (long i = 0; i < kStations; ++i) {
        const long id = point(i + 1);
        stations.push_back(id);
        tNECoordinateTbl c{};
        c.PointID = static_cast<std::int32_t>(id);
        c.Northing = 5300000.0 + 1000.0 * static_cast<double>(i / 40);
        c.Easting = 420000.0 + 1000.0 * static_cast<double>(i % 40);
        c.Elevation = 350.0;
        c.EllipsoidHeight = kNull;
        c.CSIBReference = -1;
        Append(grids, c);
    }
    long n = kStations;
    for (long i = 0; i < kStations; ++i) {
        const long station = setup(stations[static_cast<std::size_t>(i)], stations[static_cast<std::size_t>((i + 1) % kStations)]);
        for (long k = 0; k < kShotsPerStation; ++k) {
            const long target = point(++n);
            tTerrestrialObservationTbl o{};
            o.TerrestrialSetupID = static_cast<std::int32_t>(station);
            o.TargetSetupID = static_cast<std::int32_t>(setup(target, 0));
            o.Time = o.HorizontalAngleStdError = o.VerticalAngleStdError = o.DistanceStdError = kNull;
            o.ObservationValue1 = o.ObservationValue2 = o.ObservationValue3 = o.ObservationDistance = kNull;
            o.HorizontalAngle = 2 * M_PI * static_cast<double>(k) / kShotsPerStation + 0.01;
            o.VerticalAngle = M_PI / 2;
            o.Distance = 20.0 + 3.0 * static_cast<double>(k);
            o.ObservationCode1 = 2;
            o.Quality = 1;
            o.fAdjustmentEnabled = 1;
            Append(shots, o);
        }
    }
    points.Close();
    grids.Close();
    setups.Close();
    shots.Close();
    connection->CommitTrans();
}

long ReadTable(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return -1;
    long rows = 0;
    double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(st);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sink += static_cast<double>(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: sink += sqlite3_column_double(st, c); break;
            case SQLITE_TEXT: sink += static_cast<double>(sqlite3_column_bytes(st, c)); break;
            case SQLITE_BLOB: sink += static_cast<double>(sqlite3_column_bytes(st, c)); break;
            default: break;
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);
    return rows;
}

void BM_PlainRead(benchmark::State& state)
{
    if (!Project()) BuildProject();
    const std::string path = (Project()->folder / "qvx_v160.MDB").string();
    double seconds = 0;
    long rows = 0;
    for (auto _ : state) {
        const double start = Cpu();
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            state.SkipWithError("open");
            return;
        }
        rows = 0;
        for (const char* table : {"SELECT * FROM [Point]", "SELECT * FROM [NECoordinate]",
                                  "SELECT * FROM [Terrestrial Setup]", "SELECT * FROM [Terrestrial Observation]"})
            rows += ReadTable(db, table);
        sqlite3_close(db);
        seconds += Cpu() - start;
    }
    gPlainRead = seconds / static_cast<double>(state.iterations());
    gPlainRows = rows;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["s"] = gPlainRead;
}

void BM_LoadingPass(benchmark::State& state)
{
    if (!Project()) BuildProject();
    double seconds = 0;
    long nodes = 0;
    for (auto _ : state) {
        const double start = Cpu();
        Recompute::OpenNetworkState();
        {
            Recompute::tNetwork network;
            Recompute::tRecomputePoint point;
            Recompute::LoadRecomputeNetwork(network, point);
            nodes = Recompute::NetworkState().NodeCount();
        }
        Recompute::CloseNetworkState();
        Recompute::ResetNetworkState();
        seconds += Cpu() - start;
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["s"] = each;
    if (gPlainRead > 0) {
        state.counters["x plain read"] = each / gPlainRead;
        state.counters["of peer"] = gPlainRead / each;
    }
}

// One recompute at the next idle call: one undo action, the report and the flags.
void IdleRecompute(benchmark::State& state, long& written)
{
    if (!Project()) BuildProject();
    double seconds = 0;
    for (auto _ : state) {
        long changes = 0;
        struct Counter {
            static void Change(void* object, tCRUDEvent* event)
            {
                if (event && event->kind == eAfterEdit) ++*static_cast<long*>(object);
            }
        };
        KodrinClient* client = KodrinClient::InternalClient();
        client->CRUDPublisher().Subscribe(&changes, &Counter::Change);
        const double start = Cpu();
        Recompute::RequestRecompute(false);
        Recompute::RecomputeIdle();
        seconds += Cpu() - start;
        client->CRUDPublisher().Unsubscribe(&changes, &Counter::Change);
        written = changes;
    }
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["written"] = static_cast<double>(written);
    state.counters["s"] = each;
    if (gPlainRead > 0) {
        state.counters["x plain read"] = each / gPlainRead;
        state.counters["of peer"] = gPlainRead / each;
    }
}

void BM_FirstRecompute(benchmark::State& state)
{
    long written = 0;
    IdleRecompute(state, written);
    if (written < kStations * kShotsPerStation) state.SkipWithError("not every radiated point was written");
}

void BM_UnchangedRecompute(benchmark::State& state)
{
    long written = 0;
    IdleRecompute(state, written);
    if (written != 0) state.SkipWithError("an unchanged recompute wrote rows");
}

}  // namespace recompute_project_bench

BENCHMARK(recompute_project_bench::BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(recompute_project_bench::BM_LoadingPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(recompute_project_bench::BM_FirstRecompute)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(recompute_project_bench::BM_UnchangedRecompute)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    recompute_project_bench::Project().reset();
    return 0;
}
