// Speed of the base containers that every library leans on: strings passed by value, the paged
// arrays of selection sets, the platform's hash map and the byte buffer.
#include "engine/base/tByteBuffer.h"
#include "engine/base/tPagedArray.h"
#include "engine/base/tString.h"
#include "platform/mfc/Collections.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

// Times single operations on the base containers: copying and replacing in strings, filling and
// indexing a paged array, looking up map keys and appending bytes. Fixed inputs are prepared
// before the loop, while the array and the byte buffer are built anew in each pass, so their
// growth is part of the figure.
static void BM_tStringCopy(benchmark::State& state)
{
    const tString s(std::string(static_cast<size_t>(state.range(0)), 'x'));
    for (auto _ : state) {
        tString copy(s);
        benchmark::DoNotOptimize(copy.GetString());
    }
}
BENCHMARK(BM_tStringCopy)->Arg(8)->Arg(64)->Arg(1024);

static void BM_tStringReplace(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 200; ++i) text += "a<b & c \"d\" ";
    const tString s(text);
    // The ampersand goes first, or the one in "&lt;" would be escaped again. Replace leaves the
    // const s alone, so each pass starts from the same 2,400 characters.
    for (auto _ : state) benchmark::DoNotOptimize(s.Replace("&", "&amp;").Replace("<", "&lt;"));
}
BENCHMARK(BM_tStringReplace);

static void BM_PagedArrayAppendAndIndex(benchmark::State& state)
{
    const auto n = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        tValuePageArray<std::uint32_t> a;
        for (std::uint32_t i = 0; i < n; ++i) a.Add(i);
        // Needs 64 bits: for 1 << 20 elements the sum is 549,755,289,600.
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < n; ++i) sum += a[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PagedArrayAppendAndIndex)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

static void BM_CMapStringLookup(benchmark::State& state)
{
    CMapStringToPtr map;
    // Sized before the first insertion, to 2,001 slots for 1,000 keys.
    map.InitHashTable(static_cast<UINT>(state.range(0) * 2 + 1));
    for (int i = 0; i < state.range(0); ++i) map.SetAt(CString("key") + std::to_string(i).c_str(), nullptr);
    int i = 0;
    void* value = nullptr;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Lookup(CString("key") + std::to_string(i).c_str(), value));
        // 7 shares no factor with 1,000 or 100,000, so every key is visited before one repeats,
        // and each lookup hits.
        i = (i + 7) % static_cast<int>(state.range(0));
    }
}
BENCHMARK(BM_CMapStringLookup)->Arg(1000)->Arg(100000);

static void BM_ByteBufferAppend(benchmark::State& state)
{
    const char chunk[64] = {};
    for (auto _ : state) {
        tByteBuffer b(0, 4096);
        for (int i = 0; i < state.range(0); ++i) b.Append(chunk, sizeof chunk);
        benchmark::DoNotOptimize(b.Data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 64);
}
BENCHMARK(BM_ByteBufferAppend)->Arg(64)->Arg(4096);

BENCHMARK_MAIN();
