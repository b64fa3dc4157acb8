// The survey requester on a project of 10,000 stake-out rows: the stake-out set (157 to 162, one
// question supplies all six; half the rows against design points, a quarter of those with their
// coordinate in NECoordinate, half against lines) and the distance standard error (165) asked with each row as the
// context, beside the rate at which sqlite3 itself reads the same rows one by one.
#include "bench/BenchProject.h"

#include "engine/records/tSurveyFieldTypes.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tRequester.h"
#include "survey/shell/tSurveySubSystem.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

constexpr long kRows = 10000;

struct StakeoutProject {
    BenchProject project{"bench_survey_requester"};
    std::unique_ptr<tSurveySubSystem> survey;

    StakeoutProject()
    {
        auto c = ado::Connection::Create();
        c->Open((project.folder / "qvx_v160.MDB").string());
        c->Execute("BEGIN");
        for (long i = 1; i <= kRows; ++i) {
            const std::string n = std::to_string(i);
            // Every fourth point keeps its grid coordinate in a row of NECoordinate.
            const bool own = i % 4 != 0;
            c->Execute("INSERT INTO Point (PointID, Name, Northing, Easting, PointClass) VALUES (" + n + ", 'P" + n +
                       "', " + std::to_string(5000000 + i) + ", 500000, " + (own ? "1" : "3") + ")");
            if (!own)
                c->Execute("INSERT INTO NECoordinate (PointID, Northing, Easting, HorizontalQuality) VALUES (" + n +
                           ", " + std::to_string(5000000 + i) + ", 500000, 1)");
            c->Execute("INSERT INTO [StakeOut Point] (StakeOutPointID, ZorPointID, PolarDeltaAzimuth, PolarDeltaLength, "
                       "LinkType, LinkID) VALUES (" + n + ", " + n + ", 45, 0.25, " + (i % 2 ? "0" : "1") + ", " + n + ")");
        }
        c->Execute("COMMIT");
        c->Close();
        survey = std::make_unique<tSurveySubSystem>();
    }
};

StakeoutProject& Project()
{
    static StakeoutProject project;
    return project;
}

void Ask(benchmark::State& state, int type)
{
    Project();
    long id = 0;
    double sum = 0;
    for (auto _ : state) {
        id = id % kRows + 1;
        tRequester r;
        r.SetContext(tRecordHandle(ttStakeOutPoint, id));
        double v = 0;
        r.GetInfo(static_cast<tSurveyFieldTypes>(type), v, 1);
        sum += v;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_StakeoutSet(benchmark::State& state) { Ask(state, 157); }
void BM_DistanceStandardError(benchmark::State& state) { Ask(state, 165); }

// sqlite3 reading the same rows by their key, one prepared statement.
void BM_SqliteRowRead(benchmark::State& state)
{
    const std::string file = (Project().project.folder / "qvx_v160.MDB").string();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM [StakeOut Point] WHERE StakeOutPointID = ?", -1, &st, nullptr);
    long id = 0;
    double sum = 0;
    for (auto _ : state) {
        id = id % kRows + 1;
        sqlite3_bind_int64(st, 1, id);
        if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 3);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_StakeoutSet);
BENCHMARK(BM_DistanceStandardError);
BENCHMARK(BM_SqliteRowRead);
BENCHMARK_MAIN();
