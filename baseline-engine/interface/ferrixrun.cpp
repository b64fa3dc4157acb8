// The processing run, the engine window and the host notifications.
#include "baseline-engine/interface/ferrixrun.h"

#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchline.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/inifile.h"
#include "baseline-engine/util/progress.h"
#include "platform/win/Atom.h"
#include "platform/win/WinBase.h"

#include <string>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ferrixrun_impl {

constexpr const char* kRunModule = "FERRIXRUN";
constexpr DWORD kProgressFilterMs = 100;

struct RunState {
    std::thread worker;
    std::atomic<bool> active{false};
    std::atomic<HWND> engineWindow{nullptr};
    std::atomic<HWND> host{nullptr};
    std::atomic<UINT> notify{0};
    std::atomic<UINT> command{0};
    FerrixSession* copy = nullptr;  // the worker's
    int exitCode = 0;
    DWORD lastProgressTick = 0;
    // The text of the last progress passed on (the host frees its atom, whose number may then be
    // given to another text): repeats are told by the text itself.
    std::string lastProgressText;
    bool lastProgressHadText = false;
    bool anyProgress = false;

    // A process that ends without unloading the engine: a finished worker is joined, a running
    // one let go (a joinable thread must not reach its destructor).
    ~RunState()
    {
        if (!worker.joinable()) return;
        if (active.load())
            worker.detach();
        else
            worker.join();
    }
};

RunState& run()
{
    static RunState s;
    return s;
}

LPARAM makeLong(unsigned high, unsigned low)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) | (low & 0xFFFF));
}

// Posts a notification to the host window (to every window when none was given).
void notifyHost(WPARAM code, LPARAM value)
{
    RunState& s = run();
    HWND host = s.host.load();
    PostMessage(host ? host : HWND_BROADCAST, s.notify.load(), code, value);
}

// Notification 2 unless the same atom went out at most 100 ms ago; a dropped atom is deleted.
void progressFilter(unsigned position, const char* text)
{
    RunState& s = run();
    if (text && !*text)
        text = nullptr;  // an empty text is no text
    const DWORD now = GetTickCount();
    const bool sameText = (text != nullptr) == s.lastProgressHadText && (!text || s.lastProgressText == text);
    if (s.anyProgress && sameText && now >= s.lastProgressTick && now - s.lastProgressTick <= kProgressFilterMs)
        return;
    const ATOM atom = ferrix_text_atom(text);
    PostMessage(s.host.load(), s.notify.load(), FERRIX_PROGRESS, makeLong(position, atom));
    s.lastProgressTick = now;
    s.lastProgressHadText = text != nullptr;
    s.lastProgressText = text ? text : "";
    s.anyProgress = true;
}

void command(WPARAM code, LPARAM value)
{
    if (code == FERRIX_COMMAND_CANCEL)
        progress_cancel();
    else if (code == FERRIX_COMMAND_PAUSE)
        value ? progress_pause() : progress_resume();
}

class EngineWindow : public win::MessageHandler {
public:
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        RunState& s = run();
        HWND host = s.host.load();
        const bool hostGiven = host != nullptr;
        switch (message) {
        case WM_CREATE:
            // The messages first: a host that sees the window may command it at once.
            s.notify.store(RegisterWindowMessage(FERRIX_NOTIFY_NAME));
            s.command.store(RegisterWindowMessage(FERRIX_COMMAND_NAME));
            set_engine_window(hwnd);
            s.engineWindow.store(hwnd);
            set_relay_window(hwnd);
            progress_set_show(0);
            if (hostGiven && IsWindow(host)) PostMessage(host, s.notify.load(), FERRIX_RUN_STARTED, reinterpret_cast<LPARAM>(hwnd));
            return 0;
        case ENGINE_RUN_MESSAGE: {
            coreutil_set_running(1);
            auto* session = reinterpret_cast<FerrixSession*>(lParam);
            if (ferrix_seams().run_session) {
                s.exitCode = ferrix_seams().run_session(session);
            } else {
                log_text(LOG_ERROR, "run driver missing");
                s.exitCode = FERRIX_EXIT_NO_DRIVER;
            }
            coreutil_set_running(0);
            profile_hold_files(0);
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        case WM_CLOSE:
            if (coreutil_running()) {
                progress_cancel();
                return 0;
            }
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY: {
            if (ferrix_seams().run_cleanup) ferrix_seams().run_cleanup();
            if (s.copy) {
                session_free_block(s.copy);
                std::free(s.copy);
                s.copy = nullptr;
            }
            log_close();
            const int exitCode = s.exitCode;
            PostQuitMessage(exitCode);
            notifyHost(FERRIX_RUN_FINISHED, static_cast<LPARAM>(exitCode));
            s.exitCode = 0;
            set_relay_window(nullptr);
            set_engine_window(nullptr);
            progress_reset_handles();
            s.engineWindow.store(nullptr);
            return 0;
        }
        case PROGRESS_RELAY_MESSAGE:
            if (hostGiven)
                progressFilter(static_cast<unsigned>(wParam), reinterpret_cast<const char*>(lParam));
            return 0;
        case LOG_STATUS_MESSAGE:
            if (hostGiven) {
                const ATOM atom = ferrix_text_atom(reinterpret_cast<const char*>(lParam));
                PostMessage(host, s.notify.load(), FERRIX_STATUS, makeLong(static_cast<unsigned>(wParam), atom));
            }
            return 0;
        case ENGINE_SOLUTION_MESSAGE:
            if (hostGiven && ferrix_seams().build_solution) {
                if (FerrixSolution* solution =
                        ferrix_seams().build_solution(static_cast<std::int32_t>(wParam), static_cast<int>(lParam)))
                    SendMessage(host, s.notify.load(), FERRIX_SOLUTION, reinterpret_cast<LPARAM>(solution));
            }
            return 0;
        case PAUSE_STATE_MESSAGE:
            if (hostGiven)
                PostMessage(host, s.notify.load(), FERRIX_RUN_STATE,
                            makeLong(static_cast<unsigned>(lParam), static_cast<unsigned>(wParam)));
            return 0;
        case ENGINE_QUERY_MESSAGE: {
            auto* record = reinterpret_cast<std::int32_t*>(lParam);
            if (!record) return trace_error(kRunModule, __LINE__), -1;
            record[0] = static_cast<std::int32_t>(wParam);
            if (!hostGiven) return -1;
            return SendMessage(host, s.notify.load(), FERRIX_QUERY, lParam);
        }
        case ENGINE_KINEMATIC_MESSAGE:
            if (hostGiven) PostMessage(host, s.notify.load(), FERRIX_KINEMATIC_DONE, 0);
            return 0;
        default:
            if (message != 0 && (message == s.notify.load() || message == s.command.load())) {
                command(wParam, lParam);
                return 0;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
    }
};

void workerMain(FerrixSession* copy)
{
    RunState& s = run();
    s.copy = copy;
    EngineWindow handler;
    HWND window = win::createWindow(&handler, FERRIX_WINDOW_NAME);
    if (window) {
        PostMessage(window, ENGINE_RUN_MESSAGE, 0, reinterpret_cast<LPARAM>(copy));
        MSG msg{};
        while (IsWindow(window) && GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
        if (IsWindow(window)) DestroyWindow(window);
    } else if (s.copy) {
        session_free_block(s.copy);
        std::free(s.copy);
        s.copy = nullptr;
    }
    s.active.store(false);
}

}  // namespace ferrixrun_impl

using ferrixrun_impl::run;

ATOM ferrix_text_atom(const char* text)
{
    if (!text || !*text) return 0;
    char cut[256];
    bch_copy_cut(cut, sizeof cut - 1, text);
    return cut[0] ? GlobalAddAtom(cut) : 0;
}

std::int32_t ferrix_Process(HWND host, const FerrixSession* session)
{
    auto& s = run();
    if (!session) return trace_error(ferrixrun_impl::kRunModule, __LINE__), -1;
    if (s.active.load()) return -1;
    if (s.worker.joinable()) s.worker.join();
    FerrixSession* copy = session_copy_block(session);
    if (!copy) return -1;
    s.host.store(host);
    batch_set_host_window(host);
    s.anyProgress = false;
    s.active.store(true);
    try {
        s.worker = std::thread(ferrixrun_impl::workerMain, copy);
    } catch (...) {
        s.active.store(false);
        session_free_block(copy);
        std::free(copy);
        return trace_error(ferrixrun_impl::kRunModule, __LINE__), -1;
    }
    return 0;
}

std::int32_t ferrix_Cancel()
{
    auto& s = run();
    HWND window = s.engineWindow.load();
    if (!s.active.load() || !window || !s.command.load()) return 0;
    return PostMessage(window, s.command.load(), FERRIX_COMMAND_CANCEL, 0) ? 1 : 0;
}

std::int32_t ferrix_Pause(std::int32_t on)
{
    auto& s = run();
    HWND window = s.engineWindow.load();
    if (!s.active.load() || !window || !s.command.load()) return 0;
    return PostMessage(window, s.command.load(), FERRIX_COMMAND_PAUSE, on ? 1 : 0) ? 1 : 0;
}

void ferrix_FreeSolution(FerrixSolution* solution)
{
    if (!solution) return;
    std::free(solution->rows);
    std::free(solution);
}

const char* ferrix_LogFileName() { return log_file_name(); }

int ferrix_run_active() { return run().active.load() ? 1 : 0; }

HWND ferrix_engine_window() { return run().engineWindow.load(); }

void ferrix_run_shutdown()
{
    auto& s = run();
    if (s.active.load()) {
        // The run stops at its next progress point; the window then closes by itself.
        for (int i = 0; i < 1000 && s.active.load() && !s.engineWindow.load(); ++i) Sleep(1);
        if (HWND window = s.engineWindow.load()) PostMessage(window, s.command.load(), FERRIX_COMMAND_CANCEL, 0);
    }
    if (s.worker.joinable()) s.worker.join();
}
