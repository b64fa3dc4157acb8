// The timeline's data group read from a project of 200 receiver files, each 24 hours at 30 s
// with 12 satellites (one static occupation with its station, antenna set-up and navigated
// position; four tracked spans and twelve ephemerides a satellite):
//  - LoadGroup reads the whole project into a raw GPS data group (LoadFromKodrin);
//  - its peer, ReadRowsSQLite, reads the same rows with the same queries straight through SQLite
//    in the same run, every column of every row ("of sqlite" is the group's time over the
//    peer's; goal: at most 3).
#include "BenchProject.h"

#include "components/ulvanta/Ulvanta.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace timeline_load_bench {

constexpr int kFiles = 200;
constexpr int kSatellites = 12;
constexpr int kSpans = 4;
constexpr int kEphemerides = 12;
constexpr double kDay = 86400;
constexpr double kInterval = 30;

// CPU seconds used by the whole process, all threads together. Time spent waiting for the disk is
// not counted, so the ratio compares the work done on the rows.
double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Appends one row through a row set opened for it alone. The callback fills the buffer between
// AddNew and UpdateAndMoveLast, and the returned key goes into the rows that refer to this one, so
// parents have to be added before their children.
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

// The project, made once for both benchmarks.
BenchProject& Project()
{
    // Built on the first call and kept until the program ends, so neither benchmark pays for it
    // inside its timed loop.
    static std::unique_ptr<BenchProject> project;
    if (project) return *project;
    project = std::make_unique<BenchProject>("timeline_load");
    // The start of week 1316 in seconds, at 604800 seconds a week: 795916800.
    const double week = 1316 * 604800.0;
    for (int f = 0; f < kFiles; ++f) {
        // File f covers day f. It stops one interval before midnight, at the last of its 2880
        // epochs, so consecutive files do not overlap.
        const double start = week + f * kDay, stop = start + kDay - kInterval;
        const long cdb = Add<tCDBRS>([&](tCDBTbl& r) {
            // The first number repeats every 20 files and the second is the file's own: file 25
            // becomes R0050025.dat. The 200 names are thus distinct but share 20 beginnings.
            std::snprintf(r.Name, sizeof r.Name, "R%03d%04d.dat", f % 20, f);
            r.StartTime = r.EditStartTime = start;
            r.StopTime = r.EditStopTime = stop;
            r.DataValue1 = kInterval;
            r.DataCount2 = kSatellites;
            r.DataCount5 = 2;
        });
        const long segment = Add<tSegmentRS>([&](tSegmentTbl& r) {
            r.CDBID = static_cast<std::int32_t>(cdb);
            r.StartTime = r.EditStartTime = start;
            r.StopTime = r.EditStopTime = stop;
            r.SegmentType = 1;
        });
        const long point = Add<tZorPointRS>([&](tZorPointTbl& r) { FillBenchPoint(r, f); });
        const long setup = Add<tAntennaSetupRS>([&](tAntennaSetupTbl& r) {
            r.StartTime = start;
            r.StopTime = stop;
            r.AntennaType = 3;
            r.AntennaHeight = 1.5;
        });
        // Ties the file together: the observation carries the keys of the point, the antenna
        // set-up, the CDB row and the segment, which is why those four were added first.
        const long observation = Add<tPointObsRS>([&](tPointObsTbl& r) {
            r.PointID = static_cast<std::int32_t>(point);
            r.Time = start;
            r.AntennaSetupID = static_cast<std::int32_t>(setup);
            r.Type = 1;
            r.CDBID = static_cast<std::int32_t>(cdb);
            r.SegmentID = static_cast<std::int32_t>(segment);
        });
        Add<tPositionSolutionRS>([&](tPositionSolutionTbl& r) {
            r.PointObsID = static_cast<std::int32_t>(observation);
            r.Latitude = 0.6;
            r.Longitude = 2.4;
            r.EllipsoidHeight = 50;
        });
        for (int sv = 1; sv <= kSatellites; ++sv) {
            for (int k = 0; k < kSpans; ++k)
                Add<tGPSFlagRS>([&](tGPSFlagTbl& r) {
                    r.CDBID = static_cast<std::int32_t>(cdb);
                    r.SVID = static_cast<std::int16_t>(sv);
                    // A day is cut into four spans of 21600 s, each ending 600 s before the next
                    // begins. For k = 1 the span runs from 21600 to 42600 s of the day.
                    const double from = start + k * kDay / kSpans, to = from + kDay / kSpans - 600;
                    // The cast cuts the fraction off. Weeks begin at a day boundary here and each
                    // span ends 600 s before its quarter of the day does, so start and stop share
                    // one week number.
                    r.StartWeek = r.StopWeek = static_cast<std::int16_t>(from / 604800);
                    // Seconds within the week. File 8 with k = 1 starts 712800 s after the first
                    // week began, which is week 1317 and second 108000.
                    r.StartSeconds = from - r.StartWeek * 604800.0;
                    r.StopSeconds = to - r.StopWeek * 604800.0;
                    r.FlagCode = 1;
                    // Both ends count: 21000 s at 30 s are 700 steps and so 701 epochs.
                    r.FlagCount1 = static_cast<std::int16_t>((to - from) / kInterval + 1);
                    r.fFlag1 = r.fFlag2 = 1;
                });
            for (int k = 0; k < kEphemerides; ++k)
                Add<tEphemerisUpdateRS>([&](tEphemerisUpdateTbl& r) {
                    r.CDBID = static_cast<std::int32_t>(cdb);
                    r.SVID = static_cast<std::int16_t>(sv);
                    r.EphemerisWeek = 1316;
                    // Twelve values two hours apart, from 0 to 79200, the same for each satellite
                    // and file.
                    r.EphemerisValue1 = r.EphemerisValue2 = k * 7200.0;
                    r.EphemerisCount1 = static_cast<std::int16_t>(k);
                    r.EphemerisValue3 = 0.01;
                    // This field takes the square, about 7.05e14, and not the plain length its
                    // name suggests.
                    r.EphemerisDistance = 26560000.0 * 26560000.0;
                    r.fEphemerisFlag1 = 1;
                });
        }
    }
    return *project;
}

// Mean CPU seconds of one SQLite pass, set by ReadRowsSQLite and read by LoadGroup. It stays zero
// if the peer has not finished, and the ratio is then left out.
double gSQLiteSeconds = 0;

// Every column of every row the statement gives; the number of rows.
long StepAll(sqlite3_stmt* statement, double& check)
{
    // Adding the values to check makes each column really be fetched. Fetching by the stored type
    // avoids conversions; text adds its length in bytes, nulls and blobs add nothing.
    long rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(statement);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER: check += static_cast<double>(sqlite3_column_int64(statement, c)); break;
            case SQLITE_FLOAT: check += sqlite3_column_double(statement, c); break;
            case SQLITE_TEXT: check += sqlite3_column_bytes(statement, c); break;
            default: break;
            }
        }
    }
    // A statement must be reset before it can be bound again. The reset keeps the bound values, so
    // a caller can run the same query a second time without binding its key anew.
    sqlite3_reset(statement);
    return rows;
}

void ReadRowsSQLite(benchmark::State& state)
{
    BenchProject& project = Project();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((project.folder / "qvx_v160.MDB").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("the database does not open");
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return;
    }
    // The positions in this list are used as numbers below: 0 to 2 for the nested loops, 3 to 5
    // for single rows by key and 6 to 8 for the rows of a whole file.
    const char* const sql[] = {
        "SELECT * FROM [CDB] ORDER BY CDBID",
        "SELECT * FROM [Segment] WHERE CDBID = ?",
        "SELECT * FROM [Point Obs] WHERE [Segment ID] = ?",
        "SELECT * FROM [Antenna Setup] WHERE AntennaSetupID = ?",
        "SELECT * FROM [Point] WHERE PointID = ?",
        "SELECT * FROM [Position Solution] WHERE PointObsID = ?",
        "SELECT * FROM [GPS Flags] WHERE CDBID = ?",
        "SELECT * FROM [Ephemeris Update] WHERE CDBID = ?",
        "SELECT * FROM [Point Obs] WHERE [CDB ID] = ?",
    };
    // Starting with null pointers lets the failure path finalize the whole list, since
    // sqlite3_finalize does nothing with null.
    std::vector<sqlite3_stmt*> s(std::size(sql), nullptr);
    for (std::size_t k = 0; k < s.size(); ++k)
        if (sqlite3_prepare_v2(db, sql[k], -1, &s[k], nullptr) != SQLITE_OK) {
            state.SkipWithError(sql[k]);
            for (sqlite3_stmt* st : s) sqlite3_finalize(st);
            sqlite3_close(db);
            return;
        }
    double seconds = 0, check = 0;
    long rows = 0;
    for (auto _ : state) {
        const double begin = Cpu();
        // Set back for each pass, so the counter shows one pass. The rows written by Project come
        // to 199 a file, 48 of them flags and 144 ephemerides, or 39800 in all.
        rows = 0;
        std::vector<long> cdbs;
        while (sqlite3_step(s[0]) == SQLITE_ROW) cdbs.push_back(static_cast<long>(sqlite3_column_int64(s[0], 0)));
        // The first run only collected the keys. The statement is rewound and run again to read
        // and count the full rows, and the segment and observation queries below do the same.
        sqlite3_reset(s[0]);
        rows += StepAll(s[0], check);
        for (long cdb : cdbs) {
            std::vector<long> segments;
            sqlite3_bind_int64(s[1], 1, cdb);
            while (sqlite3_step(s[1]) == SQLITE_ROW) segments.push_back(static_cast<long>(sqlite3_column_int64(s[1], 0)));
            sqlite3_reset(s[1]);
            rows += StepAll(s[1], check);
            for (long segment : segments) {
                sqlite3_bind_int64(s[2], 1, segment);
                // Keeps the keys of the last observation of the segment; the project has one for
                // each. They are taken by column position, so they depend on the column order of
                // the table.
                long observation = 0, point = 0, setup = 0;
                while (sqlite3_step(s[2]) == SQLITE_ROW) {
                    observation = static_cast<long>(sqlite3_column_int64(s[2], 0));
                    point = static_cast<long>(sqlite3_column_int64(s[2], 1));
                    setup = static_cast<long>(sqlite3_column_int64(s[2], 4));
                }
                sqlite3_reset(s[2]);
                rows += StepAll(s[2], check);
                // Pairs a statement's position in the list with the key to bind to it.
                const std::pair<int, long> keyed[] = {{3, setup}, {4, point}, {5, observation}};
                for (auto [k, id] : keyed) {
                    sqlite3_bind_int64(s[k], 1, id);
                    rows += StepAll(s[k], check);
                }
            }
            // The observations come up a second time here, now looked up by file instead of by
            // segment, and are counted again.
            for (int k : {6, 7, 8}) {
                sqlite3_bind_int64(s[k], 1, cdb);
                rows += StepAll(s[k], check);
            }
        }
        seconds += Cpu() - begin;
    }
    benchmark::DoNotOptimize(check);
    state.counters["rows"] = static_cast<double>(rows);
    gSQLiteSeconds = seconds / static_cast<double>(state.iterations());
    for (sqlite3_stmt* st : s) sqlite3_finalize(st);
    sqlite3_close(db);
}

void LoadGroup(benchmark::State& state)
{
    BenchProject& project = Project();
    double seconds = 0;
    std::size_t surveys = 0, spans = 0;
    for (auto _ : state) {
        const double begin = Cpu();
        // A fresh group for each pass. It is destroyed after the CPU time is taken, so freeing it
        // is not part of the mean, though the library's own time includes it.
        Cdgroupobj group;
        if (group.LoadFromKodrin(project.master.get()) != 1) state.SkipWithError("the project cannot be read");
        surveys = group.surveys.size();
        spans = 0;
        for (auto& survey : group.surveys)
            for (auto& sv : survey->satellites) spans += sv->tracking.size();
        seconds += Cpu() - begin;
    }
    // Guards against timing an incomplete load: 200 surveys and 200 x 12 x 4 = 9600 spans are
    // expected. Only the last pass is checked.
    if (surveys != kFiles || spans != static_cast<std::size_t>(kFiles * kSatellites * kSpans))
        state.SkipWithError("the group does not hold the project");
    const double mean = seconds / static_cast<double>(state.iterations());
    state.counters["surveys"] = static_cast<double>(surveys);
    if (gSQLiteSeconds > 0) state.counters["of sqlite"] = mean / gSQLiteSeconds;
}

// The peer is registered first because LoadGroup divides by the time it leaves behind.
BENCHMARK(ReadRowsSQLite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoadGroup)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace timeline_load_bench

BENCHMARK_MAIN();
