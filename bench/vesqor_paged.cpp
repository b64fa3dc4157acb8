// A million puts and gets of 298-byte records in a paged record array, in order and at random,
// against a std::vector of the same records in the same run. The goal: within 3 times the vector.
#include "road/shell/units/PagedArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kRecords = 1000000;
constexpr int kSize = 298;
using Record = std::array<std::uint8_t, kSize>;

std::vector<int> Order(bool random)
{
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i)
        order[static_cast<size_t>(i)] = i;
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937(20240611));
    return order;
}

void PagedArray(benchmark::State& state)
{
    const std::vector<int> order = Order(state.range(0) != 0);
    Record r{};
    for (auto _ : state) {
        TPagedArrayHandle h = 0;
        PagedArrayCreate(h, 1000, kSize, "bench");
        for (int i : order) {
            r[0] = static_cast<std::uint8_t>(i);
            PagedArrayPut(h, i, r.data());
        }
        std::uint64_t sum = 0;
        for (int i : order) {
            PagedArrayGet(h, i, r.data());
            sum += r[0];
        }
        benchmark::DoNotOptimize(sum);
        PagedArrayFree(h);
    }
    state.SetItemsProcessed(state.iterations() * 2LL * kRecords);
}

void Vector(benchmark::State& state)
{
    const std::vector<int> order = Order(state.range(0) != 0);
    Record r{};
    for (auto _ : state) {
        std::vector<Record> v(1001);
        for (int i : order) {
            r[0] = static_cast<std::uint8_t>(i);
            if (static_cast<size_t>(i) >= v.size())
                v.resize(static_cast<size_t>(i) + 1);
            v[static_cast<size_t>(i)] = r;
        }
        std::uint64_t sum = 0;
        for (int i : order) {
            r = v[static_cast<size_t>(i)];
            sum += r[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2LL * kRecords);
}

}  // namespace

// 0: in order, 1: at random.
BENCHMARK(PagedArray)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Vector)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
