/*
 * Exercises timers and the wake hook on a real message queue. The first test sets a window timer
 * and a thread timer, pumps messages until both have fired, then removes them and checks that
 * nothing is left. The second lets a worker thread post and send to a window while the test thread
 * serves its queue only after a wake.
 */
#include "platform/win/Messages.h"

#include "platform/win/WinBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> procCalls{0};
void CountingProc(HWND, UINT message, UINT_PTR, DWORD)
{
    if (message == WM_TIMER)
        ++procCalls;
}

} // namespace

TEST(TimerTest, WindowAndThreadTimersComeAsTimerMessages)
{
    std::vector<WPARAM> ticks;
    win::FunctionHandler handler([&](HWND, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_TIMER)
            ticks.push_back(wParam);
        return LRESULT{0};
    });
    HWND w = win::createWindow(&handler);
    // The answer -1 means that no timer is set.
    EXPECT_EQ(win::nextTimerDelay(), -1);
    ASSERT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 10, &CountingProc);
    ASSERT_NE(threadTimer, 0u);
    EXPECT_GE(win::nextTimerDelay(), 0);
    EXPECT_LE(win::nextTimerDelay(), 11);

    // GetMessage waits for the timers; each due timer gives one message.
    MSG msg;
    while (ticks.size() < 3 || procCalls < 2) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.message, WM_TIMER);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(ticks[0], 7u);
    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
    // Twice the 10 ms period, so a timer that survived KillTimer would be due by now.
    Sleep(20);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "no timer is left";

    // Destroying the window takes its timers along.
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    EXPECT_EQ(win::nextTimerDelay(), -1);

    // A window that is gone cannot be given a timer.
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
}

TEST(TimerTest, TheWakeHookHearsPostsSendsAndTimers)
{
    std::atomic<int> wakes{0};
    win::FunctionHandler handler([](HWND, UINT message, WPARAM, LPARAM) { return LRESULT(message == WM_USER ? 42 : 0); });
    HWND w = win::createWindow(&handler);
    win::setWakeHook([&] { ++wakes; });
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] {
        PostMessage(w, WM_USER + 1, 0, 0);
        answer = SendMessage(w, WM_USER, 0, 0);
    });
    // Serve the queue the way a front end's loop does: only when woken, through PeekMessage.
    MSG msg;
    int handled = 0;
    // The worker's SendMessage returns only after this thread has served its queue, so joining the
    // worker before this loop would hang both. PeekMessage runs the sent message itself, which is
    // why handled ends at 1, for the posted one.
    while (answer == 0) {
        if (wakes > 0) {
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
                ++handled;
            }
        }
        Sleep(1);
    }
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(handled, 1);
    const int before = wakes;
    SetTimer(w, 3, 50, nullptr);
    EXPECT_GT(wakes, before);
    // The hook refers to the local wakes, so it is removed before that goes out of scope.
    win::setWakeHook({});
    DestroyWindow(w);
}
