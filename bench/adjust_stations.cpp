// The stations of an adjustment network: CreateStation for the points of a project, from 1,000
// to 10,000 (the time per station should stay flat), on the adjustment engine, beside a plain
// SQLite read of the same Point rows in the same run.
#include "BenchProject.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tAdjustStationTable.h"
#include "engine/db/tddbase.h"
#include "engine/settings/tAppConfig.h"
#include "platform/ado/Ado.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

// Times CreateStation over growing prefixes of one point table and sets a raw SQLite read of the
// same rows beside it. stationProject fills the table once, and both cases share it. The station
// case works through tAdjustNetwork, the yardstick through a read-only connection of its own to
// the same database file. Both report their count as the complexity size, so the library can fit a
// linear cost over the four sizes. PointIDs run from 1 to this constant without gaps, so no case
// may ask for more.
constexpr long kMostPoints = 10000;

// Fills the project on the first call only; the library may call a case several times, and every
// call gets the same rows.
BenchProject& stationProject()
{
    static BenchProject project("adjust_stations");
    static bool filled = false;
    if (!filled) {
        tAppConfig::Initialise();
        const ado::ConnectionPtr& c = project.master->Database()->m_pConnection;
        c->BeginTrans();
        {
            ado::Statement point(c, "INSERT INTO Point (PointID, Name, Latitude, Longitude, EllipsoidHeight, Northing, "
                                    "Easting, Elevation, NetworkFlowOut) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (long i = 1; i <= kMostPoints; ++i) {
                point.BindInt(0, i);
                point.BindText(1, "PT" + std::to_string(i));
                // Whole division and remainder lay the points out in rows of 100. Point 250 gives
                // 2 and 50: latitude 48.00002, longitude 9.0005, northing 5001, easting 2012.5.
                point.BindReal(2, 48.0 + 1e-5 * static_cast<double>(i / 100));
                point.BindReal(3, 9.0 + 1e-5 * static_cast<double>(i % 100));
                point.BindReal(4, 400.0);
                point.BindReal(5, 5000.0 + 0.5 * static_cast<double>(i / 100));
                point.BindReal(6, 2000.0 + 0.25 * static_cast<double>(i % 100));
                point.BindReal(7, 380.0);
                point.BindInt(8, i == 1 ? 3 : 0);
                point.Execute();
            }
        }
        // The commit must precede the yardstick, whose separate connection sees only committed
        // rows.
        c->CommitTrans();
        filled = true;
    }
    return project;
}

void BM_CreateStations(benchmark::State& state)
{
    stationProject();
    const long count = state.range(0);
    tAdjustNetwork network;
    network.Attach();
    for (auto _ : state) {
        // The network is opened empty and the point record set opened outside the timing: what
        // is measured is the creation of the stations.
        state.PauseTiming();
        network.Invalidate();
        if (!network.EnsureBuilt()) {
            state.SkipWithError("the engine network did not open");
            return;
        }
        tAdjustStationTable& stations = network.Stations();
        stations.OpenPoints();
        state.ResumeTiming();
        std::int32_t station = 0;
        for (long id = 1; id <= count; ++id)
            if (!stations.CreateStation(id, station, tObservationMask::Vector(), false)) {
                state.SkipWithError("a station was refused");
                return;
            }
        benchmark::DoNotOptimize(station);
        state.PauseTiming();
        stations.ClosePoints();
        // The timer has to run again when the body ends, because the next pass starts by pausing
        // it and the library stops it after the last.
        state.ResumeTiming();
    }
    network.CloseNetwork();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_CreateStations)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The yardstick: the same Point rows read straight through SQLite.
void BM_ReadPointRowsWithSQLite(benchmark::State& state)
{
    BenchProject& project = stationProject();
    const long count = state.range(0);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((project.folder / "qvx_v160.MDB").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the project database did not open");
        // SQLite usually hands out a handle even when the open fails, and it still has to be
        // closed; closing null does nothing.
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT PointID, Name, Latitude, Longitude, EllipsoidHeight, Northing, Easting, Elevation, "
                       "NetworkFlowOut, FlowOut2, FlowOut3 FROM Point WHERE PointID <= ? ORDER BY PointID",
                       -1, &statement, nullptr);
    for (auto _ : state) {
        // SQLite counts parameters from 1, unlike the zero-based Bind calls of the fill above, and
        // accepts a binding only on a statement that is fresh or reset.
        sqlite3_bind_int64(statement, 1, count);
        double sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) sum += sqlite3_column_double(statement, 2);
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(sum);
    }
    // The statement goes first, since sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_ReadPointRowsWithSQLite)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
