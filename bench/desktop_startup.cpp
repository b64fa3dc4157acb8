// Start-up of the desktop application to its first idle pass: the models alone, and the same start
// shown by the Qt front end on the offscreen platform (window made, one loop turn, closed), which
// the user waits for. The coordinate system document is a minimal stand-in here, so that its
// database load does not hide the shell's own cost.
#include "desktop/shell/tOptionalSubSystems.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/db/Kodrin.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"
#include "ui/qt/FrontEnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class BenchVorna : public DispatchObject<IDispatch> {
public:
    BenchVorna()
    {
        Members().AddProperty("ResourceDirectory", [](const DispatchArgs&, _variant_t& r) { r = _variant_t("/tmp"); }, {}, 1);
        Members().AddMethod("LoadFile", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 4);
        Members().AddMethod("SetCSIBVersion", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0L); }, 20);
    }
};

void benchSetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::string home = std::filesystem::temp_directory_path().string() + "/bench-desktop-startup";
    std::filesystem::create_directories(home);
    setenv("CORVANE_HOME", home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    RegisterInstalledComponents();
    ComClassTable::Register<BenchVorna>(MakeGuid("{5A0C2E61-8B33-4D7A-9E15-2F4A6B8C0D1E}"), "Corvane.Vorna", "bench");
    tOptionalSubSystems::SetFolder(home);
}

const char* benchArgs[] = {"brannock", "/nologo"};

} // namespace

static void BM_StartupModels(benchmark::State& state)
{
    benchSetUp();
    for (auto _ : state) {
        tTolvarApp app;
        app.SetCommandLine(2, benchArgs);
        if (!app.InitInstance())
            state.SkipWithError("start-up failed");
        app.RunIdle();
        state.PauseTiming();
        if (CWnd* frame = app.m_pMainWnd) {
            app.m_pMainWnd = nullptr;
            frame->DestroyWindow();
        }
        app.ExitInstance();
        Kodrin::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupModels)->Unit(benchmark::kMillisecond);

static void BM_StartupOffscreen(benchmark::State& state)
{
    benchSetUp();
    int argc = 1;
    char name[] = "brannock";
    char* argv[] = {name, nullptr};
    for (auto _ : state) {
        tTolvarApp* app = nullptr;
        uiqt::runFrameProgram(
            argc, argv, "Corvane Fenwold",
            [&]() -> CFrameWnd* {
                app = new tTolvarApp;
                app->SetCommandLine(2, benchArgs);
                if (!app->InitInstance())
                    return nullptr;
                // The loop ends after its first turn.
                PostQuitMessage(0);
                return dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
            },
            [&] {
                app->ExitInstance();
                delete app;
                Kodrin::Reset();
            },
            1000, 700);
    }
}
BENCHMARK(BM_StartupOffscreen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
