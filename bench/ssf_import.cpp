// Imports baseline result files through the result file import filter into a project made from
// the template project database: a static file of 10,000 baselines (one solution block each, a
// rover from one of 100 bases) and a kinematic file of one block with 100,000 positions. The
// peer (run first) inserts 100,000 point rows through one prepared statement in one transaction
// on a project made the same way. All report rows per second of processor time (every row the
// import writes, of any table); "of peer" is the import's rate over the peer's in the same run.
#include "BenchProject.h"
#include "BenchRawSQLite.h"

#include "base/converter/Converters.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/imports/ssf/tSSXFileImportFilter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <vector>

namespace {

constexpr long kVectors = 10000;
constexpr long kPositions = 100000;
constexpr long kPeerRows = 100000;

// Processor time of the whole process, all its threads together. Time spent waiting for the disk
// does not count, so the rates compare work done, not the speed of the drive.
double Cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One framed record of the given data length, its fields put in by the caller.
struct Record {
    std::vector<unsigned char> data;
    // The data starts as zeros, so fields the caller does not set are written as zero.
    explicit Record(std::size_t n) : data(n, 0) {}
    // Copies the bytes of the value in the machine's own order. The type is named at each call
    // because it sets the width: a plain 1 would go in as a four-byte int. There is no bounds
    // check, so offset plus size must stay within the record. memcpy also allows odd places such
    // as a double at offset 2.
    template <class T>
    Record& At(std::size_t offset, T value)
    {
        std::memcpy(data.data() + offset, &value, sizeof value);
        return *this;
    }
    // Unlike At, this lengthens the record when the text runs past its end: Record(30) with
    // "BASE7" at offset 30 becomes 35 bytes. No terminating zero is added.
    Record& Text(std::size_t offset, const std::string& text)
    {
        if (data.size() < offset + text.size()) data.resize(offset + text.size());
        std::memcpy(data.data() + offset, text.data(), text.size());
        return *this;
    }
    void Write(std::FILE* f, std::int16_t type) const
    {
        // The length counts the two trailer bytes but not these four head bytes: 168 bytes of data
        // give a length of 170 and 174 bytes in the file. It is a signed 16-bit number, so data
        // may not exceed 32,765 bytes.
        const std::int16_t head[2] = {type, static_cast<std::int16_t>(data.size() + 2)};
        const std::int16_t trailer = 0;
        std::fwrite(head, 2, 2, f);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fwrite(&trailer, 2, 1, f);
    }
};

// Shared by both files: the static file puts every base here and its rovers at an offset from it,
// and the kinematic file writes it into its head block.
const double kBase[3] = {-2694892.460, -4297557.474, 3854813.421};

std::string StaticFile()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_ssf_" + std::to_string(::getpid()) + ".ssf")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write the result file");
    Record(168).Write(f, 255);
    // Each pass writes one solution block of ten records: 112, then 114, 115 and 237 for each of
    // the two ends, then 117, 118 and 121.
    for (long i = 0; i < kVectors; ++i) {
        Record(72).At<std::int16_t>(10, 1).At<std::int16_t>(12, 4).At<std::int16_t>(14, 44).At<std::int16_t>(30, 2000)
            .At<float>(32, 1000.0f + static_cast<float>(i)).At<float>(50, 2000.0f + static_cast<float>(i))
            .At<std::int16_t>(68, 2).Write(f, 112);
        // For i = 205 the names are BASE5 and ROVER205. Each base thus returns in 100 blocks,
        // while every rover is new.
        const std::string names[2] = {"BASE" + std::to_string(i % 100), "ROVER" + std::to_string(i)};
        for (int s = 0; s < 2; ++s) {
            // The length of the name stands at offset 28 and the name itself follows the 30 fixed
            // bytes, so the record is as long as its name requires.
            Record(30).At<double>(20, 1.5).At<std::int16_t>(28, static_cast<std::int16_t>(names[s].size()))
                .Text(30, names[s]).Write(f, 114);
            // With s = 0 this is the base itself, with s = 1 the rover. For i = 250 the rover lies
            // 2.5, 500 and 20 away, the same three numbers that record 118 gets below; change them
            // together, or the vector no longer fits its end points.
            Record(26).At<double>(2, kBase[0] + s * 0.01 * i).At<double>(10, kBase[1] + s * 500.0)
                .At<double>(18, kBase[2] + s * 20.0).Write(f, 115);
            Record(34).At<std::int16_t>(0, 2).At<std::uint8_t>(2, 3).Write(f, 237);
        }
        Record(10).At<std::int16_t>(2, 1).At<std::int16_t>(4, 2).Write(f, 117);
        Record(58).At<double>(2, 0.01 * i).At<double>(10, 500.0).At<double>(18, 20.0).Write(f, 118);
        Record r121(52);
        r121.At<std::int16_t>(2, 6);
        const double c[6] = {4e-6, 1e-6, 9e-6, -2e-6, 3e-6, 1.6e-5};
        // Six doubles from offset 4 on, the last at 44, fill the 52 bytes exactly.
        for (int k = 0; k < 6; ++k) r121.At<double>(4 + 8 * k, c[k]);
        r121.Write(f, 121);
    }
    std::fclose(f);
    return path;
}

std::string KinematicFile()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_ssk_" + std::to_string(::getpid()) + ".ssk")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write the result file");
    Record(168).Write(f, 255);
    // The position count at offset 88 must equal the number of 208 records written by the loop
    // below. The name lies inside the 100 bytes here, so it does not lengthen the record, and
    // zeros follow it.
    Record(100).At<std::uint16_t>(14, 2001).At<double>(16, 1000.0).At<std::uint16_t>(24, 2001).At<double>(26, 200000.0)
        .Text(34, "KBASE").At<double>(56, kBase[0]).At<double>(64, kBase[1]).At<double>(72, kBase[2])
        .At<std::uint32_t>(88, kPositions).Write(f, 238);
    Record(22).At<std::int16_t>(0, 1).At<std::uint8_t>(2, 3).Write(f, 237);
    Record(22).At<std::int16_t>(0, 1).At<std::uint8_t>(2, 3).At<float>(5, 2.0f).Write(f, 237);
    for (long i = 0; i < kPositions; ++i) {
        Record r(87);
        // The first value grows by 0.01 and the one at offset 26 by 1 with each record, so no two
        // positions are the same.
        r.At<std::int16_t>(0, 1).At<double>(2, 0.01 * i).At<double>(10, 5.0).At<double>(18, 1.0)
            .At<double>(26, 1000.0 + i).At<double>(34, 0.004);
        const float c[6] = {1e-4f, 1e-5f, 2e-4f, 2e-5f, 3e-5f, 4e-4f};
        for (int k = 0; k < 6; ++k) r.At<float>(56 + 4 * k, c[k]);
        r.Write(f, 208);
    }
    std::fclose(f);
    return path;
}

// Adds up the row counts of the listed tables in one query; "SELECT 0" lets every table be
// appended with a plus sign. The result stays 0 if the database does not open or the query fails.
// Rows of a table not in the list are not counted.
long Rows(const std::filesystem::path& database)
{
    sqlite3* db = nullptr;
    long n = 0;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT 0";
        for (const char* t : {"Point", "[Antenna Method]", "[Antenna Setup]", "[Point Obs]", "[Point Obs Pair]",
                              "Solution", "Vector", "[Vector Quality]", "LLCoordinate", "[Event Properties]"})
            sql += std::string(" + (SELECT COUNT(*) FROM ") + t + ")";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// Set by the peer and read by Import. It stays 0 when a filter leaves the peer out, and "of peer"
// is then not reported.
double gPeerRate = 0;

void BM_PointRowsPeer(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<BenchProject>("ssf_import_peer");
        const std::string path = (project->folder / "qvx_v160.MDB").string();
        state.ResumeTiming();
        // The clock runs from before the open to after the close, so connection settings,
        // preparing and the commit are part of the peer's cost. Making and removing the project is
        // not.
        const double start = Cpu();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        ApplyProjectConnectionSettings(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO [Point] ([Name], [Description], [HorizontalQuality], [ElevationQuality], "
                           "[EllipsoidHeightQuality], [GeoidDerived], [VerticalFixed], [PointClass]) "
                           "VALUES (?, '', 2, 4, 2, 3, 1, 3)",
                           -1, &st, nullptr);
        // Without an explicit transaction SQLite would commit every insert by itself. IMMEDIATE
        // takes the write lock here and not at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        char name[32];
        for (long i = 0; i < kPeerRows; ++i) {
            std::snprintf(name, sizeof name, "PT%ld", i + 1);
            // SQLITE_TRANSIENT makes SQLite copy the name, as the buffer is overwritten for the
            // next row.
            sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            // A statement that has been stepped must be reset before it can be bound again.
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Finalized before the close, since sqlite3_close refuses a connection that still has
        // statements.
        sqlite3_finalize(st);
        sqlite3_close(db);
        seconds += Cpu() - start;
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    gPeerRate = static_cast<double>(kPeerRows) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows/s"] = gPeerRate;
}

void Import(benchmark::State& state, const std::string& file)
{
    // The classes and the resources are set up once, before the loop, and so are not in the
    // measured time.
    CorvaneConverterRegisterClasses();
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    double seconds = 0;
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new project for each pass, so the import never meets points that an earlier pass has
        // written.
        auto project = std::make_unique<BenchProject>("ssf_import");
        tSSXFileImportFilter filter;
        tImportReporter reporter;
        tSelectionSet made;
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        state.ResumeTiming();
        const double start = Cpu();
        tString path(file);
        tFileImportFilterOptions options;
        const int result = filter.ImportFile(0, path, 0, options, nullptr, &reporter, &made);
        seconds += Cpu() - start;
        state.PauseTiming();
        if (result != 0) state.SkipWithError(("the file was not imported: " + reporter.Text()).c_str());
        // Counted after the clock has stopped and before the project is let go, as the database
        // lies in its folder.
        rows = Rows(project->folder / "qvx_v160.MDB");
        project.reset();
        state.ResumeTiming();
    }
    // The rows are those of the last pass, multiplied by the number of passes; this holds because
    // every pass imports the same file into a fresh project.
    const double rate = static_cast<double>(rows) * static_cast<double>(state.iterations()) / seconds;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows/s"] = rate;
    if (gPeerRate > 0) state.counters["of peer"] = rate / gPeerRate;
}

void BM_StaticFile(benchmark::State& state) { Import(state, StaticFile()); }
void BM_KinematicFile(benchmark::State& state) { Import(state, KinematicFile()); }

} // namespace

// Benchmarks run in the order they are registered, so the peer must stay first for its rate to be
// known to the two imports.
BENCHMARK(BM_PointRowsPeer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StaticFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KinematicFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
