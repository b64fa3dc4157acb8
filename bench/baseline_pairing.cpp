// The baseline processing library's bulk work against plain peers in the same run: the rebuild of
// every pair of 5,000 occupations against one sqlite3 self-join of the same rule, the processing
// order of 30,000 baselines against a hashed breadth-first walk that only emits them, and the SP3
// conversion against a loop that only reads the file's lines.
#include "BenchProject.h"
#include "baseline/ephemeris/sp3toef18.h"
#include "baseline/pairing/baselist.h"
#include "baseline/pairing/tBaselinePairMaintainer.h"
#include "baseline/shell/tSolvaneSeams.h"
#include "engine/db/tLumaricPublisher.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <random>
#include <sstream>
#include <unordered_map>

namespace {

// The occupations of a busy project: 2,500 segments of two occupations each over one day.
void FillOccupations(BenchProject& project, int occupations)
{
    // The fixed seed gives both pairing benchmarks the same occupations, so their times refer to
    // the same work.
    std::mt19937 random(5000);
    auto& c = project.master->Database()->m_pConnection;
    // One transaction spares a commit for each of the several thousand inserts.
    c->BeginTrans();
    for (int s = 1; s <= occupations / 2; ++s) {
        const double start = static_cast<double>(random() % 86400);
        std::ostringstream sql;
        // Times are whole seconds below 100,000, which the stream's default six digits print
        // exactly. Lengths run from 0 to 7,199 s, so some segments miss the time limits, and the
        // types run from 1 to 4.
        sql << "INSERT INTO Segment (SegmentID, CDBID, EditStartTime, EditStopTime, SegmentType) VALUES (" << s << ",1,"
            << start << "," << start + static_cast<double>(random() % 7200) << "," << 1 + random() % 4 << ")";
        c->Execute(sql.str());
        // Both occupations of a segment draw their point from the same 1,000, so points recur
        // across segments and can even coincide within one.
        for (int k = 0; k < 2; ++k)
            c->Execute("INSERT INTO [Point Obs] (PointID, [Segment ID], Time) VALUES (" + std::to_string(1 + random() % 1000) +
                       "," + std::to_string(s) + ",0)");
    }
    c->CommitTrans();
}

void BM_RebuildPairs(benchmark::State& state)
{
    BenchProject project("bench_pairing");
    FillOccupations(project, 5000);
    tSolvaneSeams::Get().activeStyleThresholds = [] {
        // These limits, in seconds, are repeated as literals in the SQL of
        // BM_RebuildPairsSelfJoin; change both together or the two benchmarks no longer apply the
        // same rule.
        return std::optional<tSolvaneSeams::tPairingThresholds>(tSolvaneSeams::tPairingThresholds{900, 1200});
    };
    tBaselinePairMaintainer pairing(*project.master);
    for (auto _ : state) {
        // Each pass starts from an empty pair table. The deletion is timed here and in the
        // self-join alike.
        project.master->Database()->m_pConnection->Execute("DELETE FROM [Point Obs Pair]");
        pairing.RebuildPairs();
    }
    // The seams are shared by the whole process, so they are put back to their defaults before
    // another benchmark runs.
    tSolvaneSeams::Get() = tSolvaneSeams();
}
BENCHMARK(BM_RebuildPairs)->Unit(benchmark::kMillisecond);

void BM_RebuildPairsSelfJoin(benchmark::State& state)
{
    BenchProject project("bench_pairing_join");
    FillOccupations(project, 5000);
    // u.id < v.id yields each pair once. Two segments of types 1 or 2 need 900 s in common; if
    // just one is of these types, any overlap from 0 s will do, provided one segment lasts 1,200
    // s. Take 1000 to 3000 and 2000 to 2800: the overlap of 800 s is too short for the first case,
    // but the second accepts it because the first segment lasts 2,000 s. Two segments of types 3
    // or 4 never pair.
    const char* join =
        "INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2) "
        "WITH o AS (SELECT p.PointObservationID id, p.PointID pt, p.[Segment ID] seg, s.EditStartTime st, "
        "s.EditStopTime en, s.SegmentType ty FROM [Point Obs] p JOIN Segment s ON s.SegmentID = p.[Segment ID] "
        "WHERE s.SegmentType NOT IN (0, 5)) "
        "SELECT u.id, v.id FROM o u JOIN o v ON u.id < v.id AND u.seg <> v.seg AND u.pt <> v.pt AND "
        "min(u.en, v.en) - max(u.st, v.st) >= 0 AND ((u.ty IN (1,2) AND v.ty IN (1,2) AND "
        "min(u.en, v.en) - max(u.st, v.st) >= 900) OR ((u.ty IN (1,2)) <> (v.ty IN (1,2)) AND "
        "(u.en - u.st >= 1200 OR v.en - v.st >= 1200)))";
    for (auto _ : state) {
        auto& c = project.master->Database()->m_pConnection;
        c->BeginTrans();
        c->Execute("DELETE FROM [Point Obs Pair]");
        c->Execute(join);
        c->CommitTrans();
    }
}
BENCHMARK(BM_RebuildPairsSelfJoin)->Unit(benchmark::kMillisecond);

// A network of n baselines over n / 3 occupations, entered in random directions.
std::vector<tBaselineEntry> Network(int n)
{
    // Seeded alike on each call, so the ordering and its peer get the same network for the same n.
    std::mt19937 random(121);
    std::vector<tBaselineEntry> entries(static_cast<std::size_t>(n));
    // The 2 keeps the divisor occupations - 1 below from becoming zero for small n.
    const int occupations = n / 3 + 2;
    for (int i = 0; i < n; ++i) {
        tBaselineEntry& e = entries[static_cast<std::size_t>(i)];
        e.pairID = i + 1;
        e.occupationA = 1 + static_cast<std::int32_t>(random() % occupations);
        // Never equal to occupationA: the sum moves on from it by 1 to occupations - 1 places,
        // which cannot come full circle. With 5 occupations and A = 5, the remainders are 0 to 3
        // and B is 1 to 4.
        e.occupationB = 1 + static_cast<std::int32_t>((e.occupationA + random() % (occupations - 1)) % occupations);
        e.lock = random() % 10 == 0;
    }
    return entries;
}

void BM_OrderBaselines(benchmark::State& state)
{
    const std::vector<tBaselineEntry> network = Network(static_cast<int>(state.range(0)));
    // Only 25 ranks for thousands of occupations, so ties are common.
    const tBaselineList::tRankOf rank = [](std::int32_t id) { return id % 25; };
    for (auto _ : state) {
        // The list is ordered in place, so each pass needs a fresh copy in the entered order; the
        // copying is kept out of the time.
        state.PauseTiming();
        tBaselineList list;
        list.Entries() = network;
        state.ResumeTiming();
        list.OrderBaselines(rank);
        benchmark::DoNotOptimize(list.Entries().data());
    }
}
// Each size doubles the one before, which shows how the time grows; the peer below uses the same
// sizes.
BENCHMARK(BM_OrderBaselines)->Arg(7500)->Arg(15000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The peer: a breadth-first walk over a hashed adjacency that only emits each baseline once.
void BM_HashedBreadthFirst(benchmark::State& state)
{
    const std::vector<tBaselineEntry> network = Network(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::int32_t, std::vector<std::pair<std::int32_t, int>>> adjacency;
        for (int i = 0; i < static_cast<int>(network.size()); ++i) {
            // Each baseline is listed under both of its ends so that the walk can cross it either
            // way; the index i tells that the two entries are one baseline.
            adjacency[network[static_cast<std::size_t>(i)].occupationA].push_back({network[static_cast<std::size_t>(i)].occupationB, i});
            adjacency[network[static_cast<std::size_t>(i)].occupationB].push_back({network[static_cast<std::size_t>(i)].occupationA, i});
        }
        std::unordered_map<std::int32_t, char> seen;
        std::vector<char> emitted(network.size(), 0);
        std::vector<int> order;
        std::deque<std::int32_t> queue;
        // A walk reaches only what is connected to its start, so a new one begins at each
        // occupation not yet seen. This way every baseline is emitted even if the network falls
        // into separate parts.
        for (const tBaselineEntry& e : network) {
            if (seen[e.occupationA]) continue;
            seen[e.occupationA] = 1;
            queue.push_back(e.occupationA);
            while (!queue.empty()) {
                const std::int32_t node = queue.front();
                queue.pop_front();
                for (const auto& [far, index] : adjacency[node]) {
                    // Needed because a baseline turns up at both ends: one between 3 and 8 is
                    // emitted when 3 is taken from the queue and passed over when 8 is.
                    if (!emitted[static_cast<std::size_t>(index)]) {
                        emitted[static_cast<std::size_t>(index)] = 1;
                        order.push_back(index);
                    }
                    if (!seen[far]) {
                        // Marked when queued, not when taken out, so an occupation with several
                        // neighbours enters the queue once.
                        seen[far] = 1;
                        queue.push_back(far);
                    }
                }
            }
        }
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_HashedBreadthFirst)->Arg(7500)->Arg(15000)->Arg(30000)->Unit(benchmark::kMillisecond);

// An SP3 file of 32 satellites and 96 epochs per day, days repeated to a few megabytes.
const std::string& SP3File()
{
    // Written on the first call and reused by both SP3 benchmarks. The process ID in the name
    // keeps runs side by side from sharing a file.
    static const std::string path = [] {
        const std::string file = std::filesystem::temp_directory_path() / ("bench_sp3_" + std::to_string(::getpid()) + ".sp3");
        const int epochs = 96 * 8;
        std::ostringstream s;
        char line[128];
        std::snprintf(line, sizeof line, "#cP2010  7  1  0  0  0.00000000 %7d ORBIT IGS05 HLM  IGS\n", epochs);
        s << line << "## 1590 345600.00000000   900.00000000 55378 0.0000000000000\n";
        std::string sats = "+   32   ";
        // A satellite line of the format holds 17 identifiers of three characters, hence the
        // padding zero. The other 15 go on the second line, filled up with two zeros.
        for (int k = 1; k <= 17; ++k) sats += "G" + std::string(k < 10 ? "0" : "") + std::to_string(k);
        s << sats << "\n+        ";
        for (int k = 18; k <= 32; ++k) s << "G" << k;
        s << "  0  0\n";
        // Together with the two lines above these make the five satellite lines of the header,
        // matched by five accuracy lines.
        for (int n = 0; n < 3; ++n) s << "+          0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n";
        for (int n = 0; n < 5; ++n) s << "++         2  2  2  2  2  2  2  2  2  2  2  2  2  2  2  2  2\n";
        s << "%c G  cc GPS ccc cccc cccc cccc cccc ccccc ccccc ccccc ccccc\n%c cc cc ccc ccc cccc cccc cccc cccc ccccc ccccc ccccc ccccc\n"
             "%f  1.2500000  1.025000000  0.00000000000  0.000000000000000\n%f  0.0000000  0.000000000  0.00000000000  0.000000000000000\n"
             "%i    0    0    0    0      0      0      0      0         0\n%i    0    0    0    0      0      0      0      0         0\n"
             "/* a\n/* b\n/* c\n/* d\n";
        // 768 epochs of one time line and 32 position lines give 25,344 lines, about 1.5 MB.
        for (int e = 0; e < epochs; ++e) {
            s << "*  2010  7  1  0  0  0.00000000\n";
            for (int k = 1; k <= 32; ++k) {
                std::snprintf(line, sizeof line, "PG%02d%14.6f%14.6f%14.6f%14.6f\n", k, 15000.0 + e + k, -7490.690408 - k,
                              20000.25 - e, 12.5 + k);
                s << line;
            }
        }
        s << "EOF\n";
        std::FILE* f = std::fopen(file.c_str(), "w");
        const std::string text = s.str();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return file;
    }();
    return path;
}

void BM_ConvertSP3(benchmark::State& state)
{
    // Calling SP3File() here also writes the input before timing begins.
    const std::string out = SP3File() + ".e18";
    for (auto _ : state)
        if (ConvertSP3ToEF18(SP3File().c_str(), out.c_str(), nullptr) != kSP3Converted) state.SkipWithError("conversion failed");
    // Counts the input's bytes, not the output's, as the line reader does, so the two throughputs
    // compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(SP3File())));
    // Only the output is removed; the SP3 file stays for the benchmark that reads it.
    std::remove(out.c_str());
}
BENCHMARK(BM_ConvertSP3)->Unit(benchmark::kMillisecond);

void BM_ReadSP3Lines(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* f = std::fopen(SP3File().c_str(), "r");
        // The file's lines are about 60 characters long, so each fgets takes a whole line and n
        // counts lines.
        char line[128];
        long n = 0;
        while (std::fgets(line, sizeof line, f)) ++n;
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(SP3File())));
}
BENCHMARK(BM_ReadSP3Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
