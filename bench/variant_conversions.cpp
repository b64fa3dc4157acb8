// Field values travel between the record sets and the database as variants: the cost of one
// value's way there and back, per kind of value.
#include "engine/base/tVariant.h"

#include <benchmark/benchmark.h>

#include <vector>

// Each benchmark packs a value into a variant and unpacks it, or has the variant library convert
// it. The variant is local to the loop body, so its creation and release are counted with the
// conversion.
static void BM_RealRoundTrip(benchmark::State& state) {
    double x = 1234.5678;
    for (auto _ : state) {
        _variant_t v = tVariant::DoubleToV(x);
        benchmark::DoNotOptimize(tVariant::VToDouble(v));
        x += 1.0;
    }
}
BENCHMARK(BM_RealRoundTrip);

static void BM_TextRoundTrip(benchmark::State& state) {
    // Ends in a two-byte UTF-8 character, so the text is not pure ASCII.
    const tString text("Control point 1042 \xC3\xA9");
    for (auto _ : state) {
        _variant_t v = tVariant::StringToV(text);
        benchmark::DoNotOptimize(tVariant::VToString(v));
    }
}
BENCHMARK(BM_TextRoundTrip);

static void BM_BinaryRoundTrip(benchmark::State& state) {
    std::vector<unsigned char> bytes(static_cast<size_t>(state.range(0)), 0x5A);
    tByteBuffer buffer;
    buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    for (auto _ : state) {
        _variant_t v = tVariant::BinaryToV(buffer);
        benchmark::DoNotOptimize(tVariant::VToBinary(v).Length());
    }
    // Counts the payload once per round trip: 64 or 4096 bytes a pass, though it travels both
    // ways.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BinaryRoundTrip)->Arg(64)->Arg(4096);

static void BM_TextToReal(benchmark::State& state) {
    _variant_t text("-12345.678901");
    for (auto _ : state) {
        // A separate destination leaves the source text unchanged for the next pass.
        _variant_t out;
        benchmark::DoNotOptimize(VariantChangeType(&out, &text, 0, VT_R8));
    }
}
BENCHMARK(BM_TextToReal);

BENCHMARK_MAIN();
