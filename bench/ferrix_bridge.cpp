// Cost of one project database question the engine asks its host: db_ReadCDB from the engine's
// worker through the engine window to a host window on another thread and back, beside a bare
// cross-thread SendMessage between the same two threads. The bridge should cost at most twice
// the bare message.
#include "baseline-engine/interface/dbdummy.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/win/Messages.h"
#include "testing/FerrixHost.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace ferrix_bridge_bench {

void ReadCdbThroughTheHost(benchmark::State& state)
{
    vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    suite_testing::FerrixHost host;
    host.answer(DBQ_FILE, [](std::int32_t* r) {
        auto* q = reinterpret_cast<QueryFile*>(r);
        q->start.week = 2100;
        q->end.week = 2100;
        q->end.seconds = 3600;
        q->interval = 1;
        return LRESULT{1};
    });
    ferrix_seams().run_session = [&state](FerrixSession*) {
        DbFileRecord record{};
        for (auto _ : state) {
            record.key = 31;
            benchmark::DoNotOptimize(db_ReadCDB(nullptr, &record, 0));
        }
        return 0;
    };
    FerrixSession* session = ferrix_CreateSession();
    if (ferrix_Process(host.window(), session) != 0) state.SkipWithError("the run did not start");
    host.waitFinished(600000);
    ferrix_run_shutdown();
    ferrix_DeleteSession(session);
    ferrix_seams_reset();
}
BENCHMARK(ReadCdbThroughTheHost);

void BareCrossThreadSendMessage(benchmark::State& state)
{
    std::atomic<bool> done{false};
    win::FunctionHandler handler([](HWND, UINT message, WPARAM, LPARAM) { return LRESULT(message == WM_USER + 77); });
    HWND window = win::createWindow(&handler, "bench host");
    std::thread sender([&] {
        for (auto _ : state) benchmark::DoNotOptimize(SendMessage(window, WM_USER + 77, 1, 0));
        done.store(true);
    });
    MSG msg{};
    while (!done.load()) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        else
            std::this_thread::yield();
    }
    sender.join();
    DestroyWindow(window);
}
BENCHMARK(BareCrossThreadSendMessage);

}  // namespace ferrix_bridge_bench

BENCHMARK_MAIN();
