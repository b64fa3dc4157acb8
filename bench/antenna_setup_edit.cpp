// One antenna set-up edit over 10,000 stored vectors: the set-up starts every vector, so each is
// recalculated from the old to the new antenna height and rewritten (the height alternates
// between 1.5 and 1.6 m). Beside it the yardstick: the same 10,000 rows updated straight through
// SQLite in one transaction, plus GeographicLib's Geocentric forward and reverse four times a
// vector, the conversions the recalculation needs.
#include "BenchProject.h"
#include "BenchRawSQLite.h"
#include "framework/app/tDesktop.h"
#include "engine/db/tTableRS.h"
#include "survey/rawgps/tAntennaSetupSubscriber.h"

#include <GeographicLib/Geocentric.hpp>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace antenna_setup_edit_bench {

// Times one antenna height edit that sets off the rewriting of all vectors, and the same number of
// raw row updates beside it. Both benchmarks call BuildProject, which creates and fills one
// project on the first call and keeps it until the process ends, so they share its rows and each
// starts from what the other left. The first goes through the project's record set with the
// subscriber listening; the second opens the database file on its own connection. Both report
// kVectors items per pass, which makes their rates comparable.
constexpr long kVectors = 10000;

// Hands out a reference so that BuildProject can fill the pointer. It is null until then, and
// Database() and the benchmarks dereference it unchecked, so BuildProject has to run first.
std::unique_ptr<BenchProject>& Project()
{
    static std::unique_ptr<BenchProject> project;
    return project;
}

std::string Database() { return (Project()->folder / "qvx_v160.MDB").string(); }

// Point 1 at 47.5° N 8.25° E, set-up 1 on it; vector i from observation 1 to observation i + 1 at
// point i + 1 on set-up 2.
void BuildProject()
{
    // Keeps later calls from inserting the same fixed IDs a second time.
    if (Project()) return;
    Project() = std::make_unique<BenchProject>("antenna-setup-edit");
    BenchRawSQLite db(Database());
    // The recursive queries count from 1 to kVectors inside SQLite, so no row is sent from here.
    // For i = 100 they give observation 101 at point 101, the pair (1, 101) and the vector (137,
    // -229, 51).
    std::string sql =
        "BEGIN;"
        "INSERT INTO LLCoordinate (LLCoordinateID, PointID, Latitude, Longitude, EllipsoidHeight, [CSIB Reference], "
        "ObservationStatus) VALUES (1, 1, 47.5, 8.25, 420.0, 0, 0);"
        "INSERT INTO [Antenna Setup] (AntennaSetupID, AntennaMethodID, [Antenna Type], [Antenna Height]) VALUES "
        "(1, -1, 0, 1.5), (2, -1, 0, 2.0);"
        "INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID]) VALUES (1, 1, 1);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kVectors) +
        ") INSERT INTO [Point Obs] (PointObservationID, PointID, [AntennaSetup ID]) SELECT i + 1, i + 1, 2 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kVectors) +
        ") INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) SELECT i, 1, i + 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kVectors) +
        ") INSERT INTO Vector (VectorID, PointObsPairID, DeltaX, DeltaY, DeltaZ) "
        "SELECT i, i, 100.0 + i * 0.37, -250.0 + i * 0.21, 40.0 + i * 0.11 FROM n;"
        "COMMIT;";
    if (!db.Exec(sql)) throw std::runtime_error("the vectors could not be made");
}

void BM_AntennaSetupEditOverVectors(benchmark::State& state)
{
    BuildProject();
    // Client and subscriber are set up before the loop and taken down after it in reverse order,
    // so neither step is timed.
    tDesktop::Client(Project()->master.get());
    tAntennaSetupSubscriber::Start();
    double height = 1.5;
    for (auto _ : state) {
        // The stored height is 1.5, so the passes write 1.6, 1.5 and 1.6. The exact comparison
        // works because height only ever holds one of these two literals.
        height = height == 1.5 ? 1.6 : 1.5;
        tAntennaSetupRS setups;
        setups.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
        if (!setups.SeekByHandle(1)) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break;
            // the clean-up below still runs.
            state.SkipWithError("no set-up");
            break;
        }
        setups.Edit();
        setups.RowData().AntennaHeight = height;
        setups.Update();
        setups.Close();
        // Read right after the edit, so the recalculation has to be finished by then and falls
        // within the timed pass. The count must be that of the latest edit, not a running total.
        if (tAntennaSetupSubscriber::Instance()->VectorsWritten() != kVectors) {
            state.SkipWithError("not every vector was rewritten");
            break;
        }
    }
    tAntennaSetupSubscriber::Stop();
    tDesktop::Client(nullptr);
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_AntennaSetupEditOverVectors)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawSQLiteUpdatesWithGeocentricConversions(benchmark::State& state)
{
    BuildProject();
    BenchRawSQLite db(Database());
    const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
    double shift = 0;
    for (auto _ : state) {
        shift = shift == 0 ? 1e-4 : 0;
        double lat = 47.5, lon = 8.25, h = 420.0;
        double x0, y0, z0;
        earth.Forward(lat, lon, h, x0, y0, z0);
        const bool ok = db.EachRow("UPDATE Vector SET DeltaX = ?1, DeltaY = ?2, DeltaZ = ?3 WHERE VectorID = ?4",
                                   kVectors, [&](sqlite3_stmt* s, long id) {
                                       // End mark, both antennas, the new end mark: two each way.
                                       double la, lo, he, x, y, z, x1, y1, z1;
                                       earth.Reverse(x0 + 100.0 + id * 0.37, y0 - 250.0, z0 + 40.0, la, lo, he);
                                       // The same for each row, yet computed here so that every
                                       // update pays for four conversions.
                                       earth.Forward(lat, lon, h + 1.5, x1, y1, z1);
                                       earth.Forward(la, lo, he + 2.0, x, y, z);
                                       earth.Reverse(x + shift, y, z, la, lo, he);
                                       sqlite3_bind_double(s, 1, x - x1);
                                       sqlite3_bind_double(s, 2, y - y1);
                                       // The tiny term ties the last Reverse to the stored row, so
                                       // that conversion is not work without effect. Even a height
                                       // of 3,000 m adds only 3e-9 m.
                                       sqlite3_bind_double(s, 3, z - z1 + he * 1e-12);
                                       sqlite3_bind_int64(s, 4, id);
                                   });
        if (!ok) {
            state.SkipWithError("an update failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kVectors);
}
BENCHMARK(BM_RawSQLiteUpdatesWithGeocentricConversions)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace antenna_setup_edit_bench

BENCHMARK_MAIN();
