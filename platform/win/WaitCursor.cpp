// The counted wait cursor.
#include "platform/win/WaitCursor.h"

#include <mutex>
#include <utility>

namespace win {

namespace {

struct WaitState {
    std::mutex mutex;
    int count = 0;
    WaitCursorObserver observer;
};

WaitState& waitState()
{
    // Never deleted, so a wait scope that ends during static destruction still has its mutex and
    // count.
    static WaitState* s = new WaitState;
    return *s;
}

// Tells the observer outside the lock.
void waitNotify(WaitCursorObserver observer, bool shown)
{
    if (observer)
        observer(shown);
}

} // namespace

void beginWaitCursor()
{
    WaitState& s = waitState();
    WaitCursorObserver o;
    {
        std::lock_guard lock(s.mutex);
        // Only the step from 0 to 1 picks up the observer. A nested begin leaves o empty, and
        // waitNotify then does nothing.
        if (++s.count == 1)
            o = s.observer;
    }
    waitNotify(o, true);
}

void endWaitCursor()
{
    WaitState& s = waitState();
    WaitCursorObserver o;
    {
        std::lock_guard lock(s.mutex);
        // A surplus end returns before notifying, so the observer is not told of hiding twice.
        if (s.count == 0)
            return;
        if (--s.count == 0)
            o = s.observer;
    }
    waitNotify(o, false);
}

void restoreWaitCursor()
{
    WaitState& s = waitState();
    WaitCursorObserver o;
    {
        std::lock_guard lock(s.mutex);
        if (s.count > 0)
            o = s.observer;
    }
    waitNotify(o, true);
}

int waitCursorCount()
{
    WaitState& s = waitState();
    std::lock_guard lock(s.mutex);
    return s.count;
}

WaitCursorObserver setWaitCursorObserver(WaitCursorObserver observer)
{
    WaitState& s = waitState();
    std::lock_guard lock(s.mutex);
    // The new observer is not told the present state: installed while the count is 2, it hears
    // nothing until a restore or the drop to 0.
    return std::exchange(s.observer, std::move(observer));
}

} // namespace win
