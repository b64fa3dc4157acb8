// progress_update with its relay to the engine window against a bare SendMessage to the same
// window on the same thread (the floor of the relay).
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"

#include <benchmark/benchmark.h>

namespace {

struct RelayWindow {
    win::FunctionHandler handler{[this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        if (m == PROGRESS_RELAY_MESSAGE) last = w;
        return 0;
    }};
    HWND hwnd = win::createWindow(&handler, "relay");
    WPARAM last = 0;
    ~RelayWindow() { DestroyWindow(hwnd); }
};

void BM_SendMessageFloor(benchmark::State& state)
{
    RelayWindow relay;
    WPARAM p = 0;
    for (auto _ : state) {
        SendMessage(relay.hwnd, PROGRESS_RELAY_MESSAGE, p, 0);
        p = (p + 1) % 101;
    }
    benchmark::DoNotOptimize(relay.last);
}
BENCHMARK(BM_SendMessageFloor);

void BM_ProgressUpdateRelay(benchmark::State& state)
{
    RelayWindow relay;
    set_relay_window(relay.hwnd);
    progress_set_range(20, 70);
    std::uint16_t p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(progress_update(p, nullptr));
        p = static_cast<std::uint16_t>((p + 1) % 101);
    }
    set_relay_window(nullptr);
    benchmark::DoNotOptimize(relay.last);
}
BENCHMARK(BM_ProgressUpdateRelay);

} // namespace

BENCHMARK_MAIN();
