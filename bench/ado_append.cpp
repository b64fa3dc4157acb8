// Appends point-like rows through the record set layer inside one transaction, against the same
// rows through a prepared INSERT of the engine itself (the peer; the counter "of peer" of the
// record set case is its rate divided by the peer's in processor time, measured in the same run;
// run both, in this order), then reads them
// back in order; walks a large table forward only, and opens a query on it to read one row.
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "BenchRawSQLite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr long kRows = 100000;

std::string benchPath() {
    return (std::filesystem::temp_directory_path() / ("ado_append_" + std::to_string(::getpid()) + ".MDB")).string();
}

void benchRemove(const std::string& p) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((p + suffix).c_str());
}

ado::ConnectionPtr benchCreate(const std::string& path) {
    benchRemove(path);
    adox::Catalog cat;
    cat.Create(path);
    auto c = cat.ActiveConnection();
    c->Execute("CREATE TABLE [Point] ([PointID] COUNTER PRIMARY KEY, [Name] TEXT(50), [Code] TEXT(50), "
               "[Northing] DOUBLE, [Easting] DOUBLE, [Elevation] DOUBLE, [Quality] LONG, [Fixed] BIT)");
    c->Execute("CREATE INDEX [NameIndex] ON [Point] ([Name])");
    return c;
}

// A function of its own (not inlined), so that an instruction count can be taken of it alone.
[[gnu::noinline]] void benchAppend(ado::ConnectionPtr& c) {
    auto rs = ado::Recordset::Create();
    rs->Open("Point", c, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTableDirect);
    c->BeginTrans();
    for (long i = 0; i < kRows; ++i) {
        rs->AddNew();
        rs->GetField(1L).PutValue(_variant_t(("PT" + std::to_string(i)).c_str()));
        rs->GetField(2L).PutValue(_variant_t("TREE"));
        rs->GetField(3L).PutValue(_variant_t(5000.0 + i * 0.5));
        rs->GetField(4L).PutValue(_variant_t(2000.0 + i * 0.25));
        rs->GetField(5L).PutValue(_variant_t(100.0));
        rs->GetField(6L).PutValue(_variant_t(3));
        rs->GetField(7L).PutValue(_variant_t(true));
        rs->Update();
    }
    c->CommitTrans();
    rs->Close();
}

// Processor time of the process: the ratio to the peer holds on a busy machine.
double benchCpuSeconds() {
    timespec t {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The same rows through a prepared INSERT of the engine, on a database made the same way.
[[gnu::noinline]] void benchAppendRaw(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) throw std::runtime_error("open");
    ApplyProjectConnectionSettings(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO [Point] ([Name], [Code], [Northing], [Easting], [Elevation], [Quality], [Fixed]) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (long i = 0; i < kRows; ++i) {
        std::string name = "PT" + std::to_string(i);
        sqlite3_bind_text(st, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, "TREE", 4, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, 5000.0 + i * 0.5);
        sqlite3_bind_double(st, 4, 2000.0 + i * 0.25);
        sqlite3_bind_double(st, 5, 100.0);
        sqlite3_bind_int(st, 6, 3);
        sqlite3_bind_int(st, 7, -1);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error("insert");
        sqlite3_reset(st);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error("commit");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

double gRawRowsPerSecond = 0;

void BM_AppendRowsRawPeer(benchmark::State& state) {
    std::string path = benchPath();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchCreate(path)->Close();
        state.ResumeTiming();
        auto start = benchCpuSeconds();
        benchAppendRaw(path);
        seconds += (benchCpuSeconds() - start);
    }
    benchRemove(path);
    gRawRowsPerSecond = static_cast<double>(kRows) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_AppendRows(benchmark::State& state) {
    std::string path = benchPath();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = benchCreate(path);
        state.ResumeTiming();
        auto start = benchCpuSeconds();
        benchAppend(c);
        seconds += (benchCpuSeconds() - start);
        state.PauseTiming();
        c->Close();
        state.ResumeTiming();
    }
    benchRemove(path);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
    double rate = static_cast<double>(kRows) * static_cast<double>(state.iterations()) / seconds;
    if (gRawRowsPerSecond > 0) state.counters["of peer"] = rate / gRawRowsPerSecond;
}

void BM_ReadRows(benchmark::State& state) {
    std::string path = benchPath();
    auto c = benchCreate(path);
    benchAppend(c);
    double sum = 0;
    for (auto _ : state) {
        auto rs = ado::Recordset::Create();
        rs->Open("SELECT * FROM [Point] ORDER BY [Name]", c, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
        while (!rs->EndOfFile()) {
            _variant_t name = rs->GetField(1L).Value();
            _variant_t n = rs->GetField(3L).Value();
            _variant_t e = rs->GetField(4L).Value();
            _variant_t h = rs->GetField(5L).Value();
            _variant_t q = rs->GetField(6L).Value();
            sum += n.dblVal + e.dblVal + h.dblVal + q.lVal + (name.vt == VT_BSTR ? 1 : 0);
            rs->MoveNext();
        }
    }
    benchmark::DoNotOptimize(sum);
    c->Close();
    benchRemove(path);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// Fills the table with `rows` point-like rows in one statement (faster than the record set for the
// large tables that the reading cases need).
void benchFill(ado::ConnectionPtr& c, long rows) {
    c->BeginTrans();
    c->Execute("INSERT INTO [Point] ([Name], [Code], [Northing], [Easting], [Elevation], [Quality], [Fixed]) "
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
               std::to_string(rows) +
               ") SELECT 'PT' || i, 'TREE', 5000.0 + i * 0.5, 2000.0 + i * 0.25, 100.0, 3, -1 FROM n");
    c->CommitTrans();
}

// Resident memory of the process in MiB.
double benchResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Walks every row of the table forward only, reading the fields of each; the counter "MiB growth"
// is the largest rise of resident memory seen during a walk.
void BM_ForwardOnlyWalk(benchmark::State& state) {
    const long rows = state.range(0);
    std::string path = benchPath();
    auto c = benchCreate(path);
    benchFill(c, rows);
    double sum = 0, growth = 0;
    long seen = 0;
    for (auto _ : state) {
        double before = benchResidentMiB();
        auto rs = ado::Recordset::Create();
        rs->Open("SELECT * FROM [Point]", c, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
        seen = 0;
        while (!rs->EndOfFile()) {
            _variant_t name = rs->GetField(1L).Value();
            _variant_t n = rs->GetField(3L).Value();
            _variant_t e = rs->GetField(4L).Value();
            sum += n.dblVal + e.dblVal + (name.vt == VT_BSTR ? 1 : 0);
            if (++seen % 10000 == 0) growth = std::max(growth, benchResidentMiB() - before);
            rs->MoveNext();
        }
        growth = std::max(growth, benchResidentMiB() - before);
        rs->Close();
    }
    benchmark::DoNotOptimize(sum);
    c->Close();
    benchRemove(path);
    if (seen != rows) state.SkipWithError("the walk did not see every row");
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["MiB growth"] = growth;
}

// Opens a query on a table of 100,000 rows, reads the field descriptions and the first row, and
// closes it. The argument is the cursor type (forward-only or static).
void BM_OpenFirstRow(benchmark::State& state) {
    const auto cursor = static_cast<ado::CursorTypeEnum>(state.range(0));
    std::string path = benchPath();
    auto c = benchCreate(path);
    benchFill(c, kRows);
    double sum = 0;
    for (auto _ : state) {
        auto rs = ado::Recordset::Create();
        rs->Open("SELECT * FROM [Point]", c, cursor, ado::adLockReadOnly, ado::adCmdText);
        ado::Fields fields = rs->GetFields();
        for (long i = 0; i < fields.Count(); ++i) {
            ado::Field f = fields.Item(i);
            sum += static_cast<double>(f.Type() + f.DefinedSize() + f.Name().size() + f.BaseColumnName().size());
        }
        if (!rs->EndOfFile()) sum += rs->GetField(3L).Value().dblVal;
        rs->Close();
    }
    benchmark::DoNotOptimize(sum);
    c->Close();
    benchRemove(path);
}

// Walks every row of a keyset set of the table (as the data engine opens its tables: table-direct,
// updatable) forward and back, reading the fields of each row; outside a transaction (argument 0)
// or inside one (1).
void BM_KeysetWalk(benchmark::State& state) {
    std::string path = benchPath();
    auto c = benchCreate(path);
    benchFill(c, kRows);
    auto rs = ado::Recordset::Create();
    rs->Open("Point", c, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTableDirect);
    if (state.range(0)) c->BeginTrans();
    double sum = 0;
    long seen = 0;
    for (auto _ : state) {
        seen = 0;
        for (rs->MoveFirst(); !rs->EndOfFile(); rs->MoveNext()) {
            _variant_t n = rs->GetField(3L).Value();
            _variant_t e = rs->GetField(4L).Value();
            sum += n.dblVal + e.dblVal;
            ++seen;
        }
        for (rs->MoveFirst(); !rs->EndOfFile(); rs->MoveNext()) sum += rs->GetField(3L).Value().dblVal;
    }
    benchmark::DoNotOptimize(sum);
    if (state.range(0)) c->CommitTrans();
    rs->Close();
    c->Close();
    benchRemove(path);
    if (seen != kRows) state.SkipWithError("the walk did not see every row");
    state.counters["rows/s"] = benchmark::Counter(2.0 * static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

}   // namespace

BENCHMARK(BM_KeysetWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ForwardOnlyWalk)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ForwardOnlyWalk)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenFirstRow)->Arg(ado::adOpenForwardOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenFirstRow)->Arg(ado::adOpenStatic)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AppendRowsRawPeer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
