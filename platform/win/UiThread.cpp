/*
 * Keeps the installed runner and beep hook in one shared state behind a mutex. Callers copy the
 * function they need under the lock and call it after releasing it, so work or a hook may itself
 * install another one or beep without deadlocking.
 */
#include "platform/win/UiThread.h"

#include <mutex>
#include <utility>

namespace uithread_impl {

struct UiThreadState {
    std::mutex lock;
    win::UiThreadRunner runner;
    win::BeepHook beep;
};

UiThreadState& uiThreadState()
{
    // Never deleted, so calls made while static objects are being destroyed still find a live
    // mutex.
    static UiThreadState* s = new UiThreadState;
    return *s;
}

} // namespace uithread_impl

namespace win {

UiThreadRunner setUiThreadRunner(UiThreadRunner runner)
{
    auto& s = uithread_impl::uiThreadState();
    std::lock_guard<std::mutex> guard(s.lock);
    // After the swap the parameter holds the previous runner, which is what gets returned.
    std::swap(s.runner, runner);
    return runner;
}

void runOnUiThread(const std::function<void()>& work)
{
    if (!work) return;
    UiThreadRunner runner;
    {
        auto& s = uithread_impl::uiThreadState();
        std::lock_guard<std::mutex> guard(s.lock);
        runner = s.runner;
    }
    if (runner)
        runner(work);
    else
        work();
}

BeepHook setBeepHook(BeepHook hook)
{
    auto& s = uithread_impl::uiThreadState();
    std::lock_guard<std::mutex> guard(s.lock);
    std::swap(s.beep, hook);
    return hook;
}

} // namespace win

BOOL MessageBeep(UINT type)
{
    win::BeepHook hook;
    {
        auto& s = uithread_impl::uiThreadState();
        std::lock_guard<std::mutex> guard(s.lock);
        hook = s.beep;
    }
    if (hook) hook(type);
    return TRUE;
}
