// Appends point-like rows through the record set layer inside one transaction, then reads them
// back in order.
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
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

void benchAppend(ado::ConnectionPtr& c) {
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

void BM_AppendRows(benchmark::State& state) {
    std::string path = benchPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto c = benchCreate(path);
        state.ResumeTiming();
        benchAppend(c);
        state.PauseTiming();
        c->Close();
        state.ResumeTiming();
    }
    benchRemove(path);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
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

}   // namespace

BENCHMARK(BM_AppendRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
