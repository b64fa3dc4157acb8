#pragma once
// A scripted host of the baseline engine for tests: a window on the test thread that records
// every "FERRIX_NOTIFY" it receives, reads and deletes the global atom of each progress and status
// notification, answers queries (notification 7) from a table of sub-codes, and keeps solutions
// handed over (notification 5) until it goes. The test thread pumps its messages with pumpUntil.
#include "baseline-engine/interface/ferrixrun.h"
#include "platform/win/Atom.h"
#include "platform/win/Messages.h"
#include "platform/win/WinBase.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace suite_testing {

class FerrixHost : public win::MessageHandler {
public:
    struct Notification {
        WPARAM code;
        LPARAM value;
        std::string text;   // the atom's text for notifications 2 and 3
        unsigned high = 0;  // high word of lParam
    };
    // Answers a query of a sub-code: fills the record and answers the host's result (1 answered).
    using Answer = std::function<LRESULT(std::int32_t* record)>;

    FerrixHost()
    {
        notify_ = RegisterWindowMessage(FERRIX_NOTIFY_NAME);
        window_ = win::createWindow(this, "FerrixHost");
    }
    ~FerrixHost() override
    {
        for (FerrixSolution* s : solutions_) ferrix_FreeSolution(s);
        if (IsWindow(window_)) DestroyWindow(window_);
    }
    FerrixHost(const FerrixHost&) = delete;
    FerrixHost& operator=(const FerrixHost&) = delete;

    HWND window() const { return window_; }
    void answer(int subCode, Answer answer) { answers_[subCode] = std::move(answer); }
    const std::vector<Notification>& notifications() const { return notifications_; }
    const std::vector<FerrixSolution*>& solutions() const { return solutions_; }
    std::vector<WPARAM> codes() const
    {
        std::vector<WPARAM> out;
        for (const Notification& n : notifications_) out.push_back(n.code);
        return out;
    }
    int count(WPARAM code) const
    {
        const auto it = counts_.find(code);
        return it == counts_.end() ? 0 : it->second;
    }
    bool finished() const { return count(FERRIX_RUN_FINISHED) > 0; }
    // The exit code of the first finished notification, -1000 before one.
    LPARAM exitCode() const
    {
        for (const Notification& n : notifications_)
            if (n.code == FERRIX_RUN_FINISHED) return n.value;
        return -1000;
    }
    // Handles the thread's messages until the condition holds (true) or the time runs out (false).
    // Between messages the thread sleeps until one is posted or sent to it (the queue's wake hook),
    // a timer of the thread is due, or a millisecond has passed (the condition may turn on the
    // engine thread's state alone).
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 20000)
    {
        const ULONGLONG end = realMilliseconds() + static_cast<ULONGLONG>(milliseconds);
        Waker waker;
        MSG msg{};
        while (!done()) {
            waker.arm();
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
                continue;
            }
            const ULONGLONG now = realMilliseconds();
            if (now > end) return false;
            const int timer = win::nextTimerDelay();
            waker.wait(timer < 0 ? 1 : std::min(timer, 1));
        }
        return true;
    }
    bool waitFinished(int milliseconds = 20000)
    {
        return pumpUntil([this] { return finished() && !ferrix_run_active(); }, milliseconds);
    }

    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != notify_ || notify_ == 0) return DefWindowProc(hwnd, message, wParam, lParam);
        Notification n{wParam, lParam, std::string(), static_cast<unsigned>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF)};
        if (wParam == FERRIX_PROGRESS || wParam == FERRIX_STATUS) {
            const ATOM atom = static_cast<ATOM>(lParam & 0xFFFF);
            if (atom) {
                char text[256] = {};
                GlobalGetAtomName(atom, text, sizeof text);
                n.text = text;
                GlobalDeleteAtom(atom);
            }
        }
        LRESULT result = 0;
        if (wParam == FERRIX_QUERY) {
            auto* record = reinterpret_cast<std::int32_t*>(lParam);
            auto it = record ? answers_.find(record[0]) : answers_.end();
            result = it != answers_.end() ? it->second(record) : 0;
        } else if (wParam == FERRIX_SOLUTION) {
            solutions_.push_back(reinterpret_cast<FerrixSolution*>(lParam));
            result = 1;
        }
        ++counts_[wParam];
        notifications_.push_back(std::move(n));
        return result;
    }

private:
    // The thread's wake hook for the time of a pump, the hook it replaced still called.
    class Waker {
    public:
        Waker()
        {
            previous_ = win::setWakeHook([this] {
                {
                    std::lock_guard lock(mutex_);
                    woken_ = true;
                }
                wake_.notify_one();
                if (previous_) previous_();
            });
        }
        ~Waker() { win::setWakeHook(std::move(previous_)); }
        Waker(const Waker&) = delete;
        Waker& operator=(const Waker&) = delete;
        void arm()
        {
            std::lock_guard lock(mutex_);
            woken_ = false;
        }
        void wait(int milliseconds)
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return woken_; });
        }

    private:
        std::mutex mutex_;
        std::condition_variable wake_;
        bool woken_ = false;
        win::WakeHook previous_;
    };

    // The steady clock, whatever tick source a test installed.
    static ULONGLONG realMilliseconds()
    {
        return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
    }

    UINT notify_ = 0;
    HWND window_ = nullptr;
    std::map<int, Answer> answers_;
    std::vector<Notification> notifications_;
    std::map<WPARAM, int> counts_;
    std::vector<FerrixSolution*> solutions_;
};

}  // namespace suite_testing
