// Speed of the baseline engine's list, array and GPS time comparison against the standard
// containers doing the same work in the same run.
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/gpstime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <random>
#include <vector>

namespace ferrix_containers_bench {

// Record that all four container benchmarks store. Two 4-byte integers followed by three doubles
// fill 32 bytes without padding, so each append copies the same amount of data.
struct Span {
    std::int32_t key;
    std::int32_t sv;
    double start, end, weight;
};
static_assert(sizeof(Span) == 32);

constexpr int kCount = 1000000;

// Orders by comparing rather than subtracting: keys cover the whole int32 range, and 2000000000 -
// (-2000000000) would overflow.
int byKey(const void* a, const void* b)
{
    const auto* x = static_cast<const Span*>(a);
    const auto* y = static_cast<const Span*>(b);
    return x->key < y->key ? -1 : x->key > y->key ? 1 : 0;
}

std::vector<Span> spans()
{
    // The fixed seed gives every benchmark the same keys in the same order; about half turn
    // negative in the cast.
    std::mt19937 rng(5);
    std::vector<Span> s(kCount);
    for (int k = 0; k < kCount; ++k) s[static_cast<size_t>(k)] = Span{static_cast<std::int32_t>(rng()), k % 32, k * 1.0, k + 1.0, 0.5};
    return s;
}

void EngineListAppendWalkSort(benchmark::State& state)
{
    const auto data = spans();
    for (auto _ : state) {
        EngineList* list = list_create();
        for (const Span& s : data) list_append_copy(list, &s, sizeof s);
        double sum = 0;
        // The walk runs before the sort, so it follows append order. It ends at the first null
        // pointer.
        for (void* p = list_first(list, sizeof(Span)); p; p = list_next(list, sizeof(Span))) sum += static_cast<Span*>(p)->start;
        benchmark::DoNotOptimize(sum);
        list_sort(list, byKey);
        // Destruction falls inside the timed loop, as it does for the std::list that leaves scope
        // at the end of each iteration.
        list_destroy(list);
    }
}
BENCHMARK(EngineListAppendWalkSort)->Unit(benchmark::kMillisecond)->Iterations(3);

void StdListAppendWalkSort(benchmark::State& state)
{
    const auto data = spans();
    for (auto _ : state) {
        std::list<Span> list;
        for (const Span& s : data) list.push_back(s);
        double sum = 0;
        for (const Span& s : list) sum += s.start;
        benchmark::DoNotOptimize(sum);
        list.sort([](const Span& a, const Span& b) { return a.key < b.key; });
    }
}
BENCHMARK(StdListAppendWalkSort)->Unit(benchmark::kMillisecond)->Iterations(3);

void DArrayAppendSort(benchmark::State& state)
{
    auto data = spans();
    for (auto _ : state) {
        DArray* a = darray_new(0);
        for (Span& s : data) darray_append(a, &s, sizeof s, 1);
        darray_sort(a, byKey);
        darray_free(a);
    }
}
BENCHMARK(DArrayAppendSort)->Unit(benchmark::kMillisecond)->Iterations(3);

void VectorAppendSort(benchmark::State& state)
{
    const auto data = spans();
    for (auto _ : state) {
        // Nothing is reserved, so the time includes the reallocations as the vector grows.
        std::vector<Span> v;
        for (const Span& s : data) v.push_back(s);
        std::sort(v.begin(), v.end(), [](const Span& a, const Span& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(VectorAppendSort)->Unit(benchmark::kMillisecond)->Iterations(3);

void GpsTimeCompare(benchmark::State& state)
{
    std::vector<GpsTime> times(1024);
    for (size_t k = 0; k < times.size(); ++k) times[k] = GpsTime{static_cast<std::int16_t>(2300 + k % 3), {}, k * 0.999};
    int sum = 0;
    size_t k = 0;
    for (auto _ : state) {
        // The size of 1024 is a power of two, so the mask wraps the index: k = 1020 is paired with
        // element 3. Elements seven apart lie in different weeks (k = 0 compares 2300 with 2301),
        // except for the seven wrapping pairs, whose weeks match and only the seconds differ.
        sum += gps_time_compare(&times[k & 1023], &times[(k + 7) & 1023]);
        ++k;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(GpsTimeCompare)->Iterations(10000000);

} // namespace ferrix_containers_bench

BENCHMARK_MAIN();
