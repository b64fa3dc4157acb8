/*
 * Implements Win32-style last-error, clock, sleep, thread id and handle calls on the C++ standard
 * library. Handles are pointers registered in one process-wide table, whose mutex also covers the
 * state of the objects behind them. A wait resolves its handles under that mutex, then alternates
 * between testing the objects and sleeping on the table's condition variable, which
 * signalWaitables wakes.
 */
#include "platform/win/WinBase.h"

#include "platform/win/Waitable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include <unistd.h>

// A handle: one reference to a waitable object. Several handles may share an object.
struct KernelObject {
    std::shared_ptr<win::Waitable> object;
};

namespace win {

namespace {

thread_local DWORD tlsLastError = 0;

struct HandleTable {
    std::mutex mutex;                 // guards the table and the state of every waitable object
    std::condition_variable changed;  // signalled whenever an object may have become signalled
    std::unordered_set<KernelObject*> handles;
};

HandleTable& handleTable()
{
    static HandleTable* table = new HandleTable; // never destroyed: handles may close at exit
    return *table;
}

// The object behind a handle, or null (with the last error set). The caller holds the lock.
std::shared_ptr<Waitable> baseLookup(HandleTable& t, HANDLE h)
{
    // Membership is tested before h is dereferenced, so a closed handle's pointer is not followed.
    if (!h || !t.handles.count(h)) {
        tlsLastError = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    return h->object;
}

DWORD baseWait(const HANDLE* handles, DWORD count, bool all, DWORD ms)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        tlsLastError = ERROR_INVALID_PARAMETER;
        return WAIT_FAILED;
    }
    HandleTable& t = handleTable();
    std::unique_lock lock(t.mutex);
    // Own references keep the objects alive if another thread closes the handles while this wait
    // sleeps.
    std::vector<std::shared_ptr<Waitable>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto o = baseLookup(t, handles[i]);
        if (!o)
            return WAIT_FAILED;
        objects.push_back(std::move(o));
    }
    // Fixed once, so repeated wake-ups do not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (all) {
            bool every = true;
            for (const auto& o : objects)
                every = every && o->isSignalled();
            // Nothing is consumed until every object is signalled; the lock is held throughout, so
            // no other wait can take one in between.
            if (every) {
                for (const auto& o : objects)
                    o->consume();
                return WAIT_OBJECT_0;
            }
        } else {
            // The lowest signalled index wins: index 1 answers 1, or 0x81 when abandoned.
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->isSignalled()) {
                    objects[i]->consume();
                    return (objects[i]->abandoned() ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
                }
            }
        }
        bool polled = false;
        for (const auto& o : objects)
            polled = polled || o->polled();
        const auto now = std::chrono::steady_clock::now();
        // Checked after the objects are, so a timeout of 0 still tests them once.
        if (ms != INFINITE && now >= deadline)
            return WAIT_TIMEOUT;
        auto until = ms == INFINITE ? now + std::chrono::hours(24) : deadline;
        // Objects that report polled() are tested again after at most 10 ms, even without a
        // notification.
        if (polled)
            until = std::min(until, now + std::chrono::milliseconds(10));
        // Releases the mutex while asleep; a spurious wake-up merely repeats the tests.
        t.changed.wait_until(lock, until);
    }
}

} // namespace

void signalWaitables()
{
    handleTable().changed.notify_all();
}

// Takes no lock itself: the caller holds waitableMutex() for the call and while using the result,
// which owns nothing. Leaves the last error alone.
Waitable* waitableOf(HANDLE handle)
{
    HandleTable& t = handleTable();
    if (!handle || !t.handles.count(handle))
        return nullptr;
    return handle->object.get();
}

// Not recursive: calling newHandle, CloseHandle or a wait while holding it would deadlock.
std::mutex& waitableMutex()
{
    return handleTable().mutex;
}

HANDLE newHandle(std::shared_ptr<Waitable> object)
{
    HandleTable& t = handleTable();
    auto* h = new KernelObject{std::move(object)};
    std::lock_guard lock(t.mutex);
    t.handles.insert(h);
    return h;
}

} // namespace win

DWORD GetLastError()
{
    return win::tlsLastError;
}

void SetLastError(DWORD code)
{
    win::tlsLastError = code;
}

namespace {

std::atomic<win::TickSource> tickSource{nullptr};

} // namespace

// Returns the previous source in the same atomic step, so a caller can put it back.
win::TickSource win::setTickSource(TickSource source)
{
    return tickSource.exchange(source);
}

ULONGLONG GetTickCount64()
{
    if (const win::TickSource source = tickSource.load())
        return source();
    return static_cast<ULONGLONG>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits: 4294967301 ms reads as 5.
    return static_cast<DWORD>(GetTickCount64());
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetCurrentThreadId()
{
    static thread_local const DWORD id = static_cast<DWORD>(::gettid());
    return id;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return win::baseWait(&handle, 1, false, milliseconds);
}

BOOL CloseHandle(HANDLE handle)
{
    auto& t = win::handleTable();
    std::lock_guard lock(t.mutex);
    // A second close finds nothing to erase and fails here, so the delete below runs once per
    // handle.
    if (!handle || !t.handles.erase(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete handle;
    return TRUE;
}
