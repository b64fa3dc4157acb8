// Speed of the baseline engine's hash tables (case-folding text keys) against std::unordered_map
// with a case-folding hash in the same run.
#include "baseline-engine/util/htab.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace ferrix_htab_bench {

// The result depends on the count alone, so both benchmarks insert and look up the same keys in
// the same order.
std::vector<std::string> names(int count)
{
    std::vector<std::string> n;
    n.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) n.push_back("STATION_" + std::to_string(k * 7919 % 1000003));
    return n;
}

struct FoldHash {
    // Folds each character before mixing it in, so keys that FoldEqual calls equal, such as
    // "Station_7" and "STATION_7", get the same hash, as the map requires. The cast to unsigned
    // char keeps a negative char out of std::tolower, where it would be undefined.
    size_t operator()(const std::string& s) const
    {
        size_t h = 1469598103934665603ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ull;
        return h;
    }
};

struct FoldEqual {
    bool operator()(const std::string& a, const std::string& b) const
    {
        // The loop below runs to the length of a, so this check also keeps b[k] in range.
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
        return true;
    }
};

void HTabInsertFind(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int buckets = static_cast<int>(state.range(1));
    const auto keys = names(count);
    for (auto _ : state) {
        // Creating and destroying the table are timed along with the inserts and finds. Both
        // argument pairs give about ten keys per bucket: 1000 / 101 and 1000000 / 100003.
        HTab* t = htab_create(buckets, HTAB_TEXT_NOCASE);
        for (int k = 0; k < count; ++k) htab_insert(t, keys[static_cast<size_t>(k)].c_str(), &k, sizeof k, nullptr);
        int found = 0;
        for (const auto& key : keys) found += htab_find(t, key.c_str(), nullptr) != nullptr;
        benchmark::DoNotOptimize(found);
        htab_destroy(t);
    }
}
BENCHMARK(HTabInsertFind)->Args({1000, 101})->Args({1000000, 100003})->Unit(benchmark::kMillisecond);

void UnorderedMapInsertFind(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const auto keys = names(count);
    for (auto _ : state) {
        // The map starts with its default buckets, so growth and rehashing are timed, as is its
        // destruction when the iteration ends.
        std::unordered_map<std::string, int, FoldHash, FoldEqual> m;
        for (int k = 0; k < count; ++k) m.emplace(keys[static_cast<size_t>(k)], k);
        int found = 0;
        for (const auto& key : keys) found += m.count(key) != 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(UnorderedMapInsertFind)->Args({1000, 101})->Args({1000000, 100003})->Unit(benchmark::kMillisecond);

} // namespace ferrix_htab_bench

BENCHMARK_MAIN();
