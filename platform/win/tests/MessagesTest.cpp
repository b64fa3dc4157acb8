#include "platform/win/Messages.h"

#include "platform/win/WinBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr UINT kRecord = WM_USER + 1;
constexpr UINT kDouble = WM_USER + 2;
constexpr UINT kAskBack = WM_USER + 3;
constexpr UINT kStop = WM_USER + 4;

// A window on a thread of its own that records what it receives and answers a few messages.
class WorkerWindow {
public:
    WorkerWindow()
    {
        std::future<void> ready = ready_.get_future();
        thread_ = std::thread([this] { run(); });
        EXPECT_EQ(ready.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    ~WorkerWindow()
    {
        if (thread_.joinable()) {
            PostMessage(hwnd, kStop, 0, 0);
            thread_.join();
        }
    }
    void join() { thread_.join(); }

    HWND hwnd = nullptr;
    DWORD threadId = 0;
    HWND caller = nullptr; // a window of the test thread, for kAskBack
    std::vector<std::pair<UINT, WPARAM>> received; // read after join()
    std::vector<DWORD> handlerThreads;

private:
    void run()
    {
        threadId = GetCurrentThreadId();
        win::FunctionHandler handler([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            handlerThreads.push_back(GetCurrentThreadId());
            if (m == kDouble)
                return static_cast<LRESULT>(w * 2);
            if (m == kAskBack) // a send back to the thread that is waiting for this one
                return SendMessage(caller, kDouble, w, 0) + 1;
            if (m == kStop) {
                PostQuitMessage(static_cast<int>(w));
                return 0;
            }
            if (m >= WM_USER)
                received.emplace_back(m, w);
            return DefWindowProc(h, m, w, l);
        });
        hwnd = win::createWindow(&handler, "worker");
        ready_.set_value();
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            DispatchMessage(&msg);
        }
    }

    std::promise<void> ready_;
    std::thread thread_;
};

// An object of the thread made before its queue is destroyed after it, as static objects are at
// exit: it may still hand its wake hook back.
struct LateHookUser {
    bool* reached = nullptr;
    ~LateHookUser()
    {
        win::setWakeHook(nullptr);
        PostMessage(nullptr, kRecord, 0, 0); // a thread message to its own queue
        if (reached)
            *reached = true;
    }
};
thread_local LateHookUser lateHookUser;

TEST(Messages, AQueueUsedAfterItsThreadEndedIsHarmless)
{
    bool reached = false;
    std::thread([&] {
        lateHookUser.reached = &reached;
        win::setWakeHook([] {});
    }).join();
    EXPECT_TRUE(reached);
}

TEST(Messages, RegisteredMessagesAreOneTableForTheProcess)
{
    const UINT a = RegisterWindowMessage("Corvane.Test.Alpha");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("CORVANE.test.alpha"), a);
    EXPECT_NE(RegisterWindowMessage("Corvane.Test.Beta"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);

    // Threads registering the same names at once get the same numbers.
    std::vector<UINT> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = RegisterWindowMessage(i % 2 ? "Corvane.Race" : "corvane.RACE"); });
    for (auto& t : threads)
        t.join();
    for (UINT v : seen)
        EXPECT_EQ(v, seen[0]);
}

TEST(Messages, PostedMessagesArriveInOrderOnTheOwningThread)
{
    WorkerWindow worker;
    for (WPARAM i = 0; i < 200; ++i)
        EXPECT_TRUE(PostMessage(worker.hwnd, i % 10 == 5 ? kRecord + 10 : kRecord, i, 0));
    EXPECT_TRUE(PostMessage(worker.hwnd, kStop, 7, 0));
    worker.join();
    ASSERT_EQ(worker.received.size(), 200u);
    for (WPARAM i = 0; i < 200; ++i) {
        EXPECT_EQ(worker.received[i].second, i);
        EXPECT_EQ(worker.received[i].first, i % 10 == 5 ? kRecord + 10 : kRecord);
    }
    for (DWORD t : worker.handlerThreads)
        EXPECT_EQ(t, worker.threadId);
    // The thread's window went with it.
    EXPECT_FALSE(IsWindow(worker.hwnd));
    EXPECT_FALSE(PostMessage(worker.hwnd, kRecord, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Messages, SendMessageWaitsForTheAnswerOfAnotherThread)
{
    win::FunctionHandler mine([](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT { return m == kDouble ? w * 2 : 0; });
    HWND own = win::createWindow(&mine);
    ASSERT_TRUE(own);
    WorkerWindow worker;
    worker.caller = own;
    EXPECT_EQ(SendMessage(worker.hwnd, kDouble, 21, 0), 42);
    // The worker sends back to this thread while this thread waits for it: no deadlock.
    EXPECT_EQ(SendMessage(worker.hwnd, kAskBack, 5, 0), 11);
    // Posted and sent messages are both handled on the worker's thread.
    PostMessage(worker.hwnd, kRecord, 1, 0);
    EXPECT_EQ(SendMessage(worker.hwnd, kRecord, 2, 0), 0);
    EXPECT_EQ(SendMessage(nullptr, kDouble, 1, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    PostMessage(worker.hwnd, kStop, 0, 0);
    worker.join();
    ASSERT_EQ(worker.received.size(), 2u);
    EXPECT_EQ(worker.received[0].second + worker.received[1].second, 3u);
    for (DWORD t : worker.handlerThreads)
        EXPECT_EQ(t, worker.threadId);
    EXPECT_TRUE(DestroyWindow(own));
}

TEST(Messages, AWindowOfAnotherThreadStaysItsThreads)
{
    std::promise<void> release;
    std::promise<HWND> created;
    std::atomic<int> handled{0};
    std::thread idle([&] {
        win::FunctionHandler h([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
            if (m == kDouble)
                ++handled;
            return 0;
        });
        created.set_value(win::createWindow(&h));
        release.get_future().wait(); // never reads its queue
    });
    const HWND hwnd = created.get_future().get();
    EXPECT_FALSE(DestroyWindow(hwnd)); // not this thread's window
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    release.set_value();
    idle.join();
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(SendMessage(hwnd, kDouble, 1, 0), 0);
}

TEST(Messages, OneThreadQueueWithFiltersPeekAndQuit)
{
    std::vector<UINT> log;
    win::FunctionHandler handler([&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
        log.push_back(m);
        return m == kDouble ? w * 2 : 0;
    });
    win::FunctionHandler refuses([](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_CREATE ? -1 : 0; });
    EXPECT_EQ(win::createWindow(&refuses), nullptr);

    HWND a = win::createWindow(&handler);
    HWND b = win::createWindow(&handler);
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(log, std::vector<UINT>({WM_CREATE, WM_CREATE}));
    EXPECT_EQ(SendMessage(a, kDouble, 4, 0), 8); // same thread: a direct call

    PostMessage(a, kRecord, 1, 0);
    PostMessage(b, kRecord + 1, 2, 0);
    PostMessage(nullptr, kRecord + 2, 3, 0);
    MSG msg{};
    EXPECT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, kRecord + 1);
    EXPECT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(std::intptr_t{-1}), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kRecord + 2);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, kRecord + 5, kRecord + 9, PM_REMOVE));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, kRecord + 1, kRecord + 1, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, kRecord);
    EXPECT_EQ(msg.wParam, 1u);
    log.clear();
    DispatchMessage(&msg);
    EXPECT_EQ(log, std::vector<UINT>{kRecord});

    // Quit comes after what was posted, once, with its code.
    PostQuitMessage(3);
    PostMessage(a, kRecord, 9, 0);
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, kRecord);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

    // A destroyed window gets WM_DESTROY; what was still queued for it is not dispatched.
    PostMessage(b, kRecord, 0, 0);
    log.clear();
    EXPECT_TRUE(DestroyWindow(b));
    EXPECT_EQ(log, std::vector<UINT>{WM_DESTROY});
    EXPECT_FALSE(IsWindow(b));
    EXPECT_FALSE(DestroyWindow(b));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_EQ(log, std::vector<UINT>{WM_DESTROY});
    EXPECT_EQ(GetMessage(&msg, b, 0, 0), -1);
    EXPECT_TRUE(DestroyWindow(a));
}

} // namespace
