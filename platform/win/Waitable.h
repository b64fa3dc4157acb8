#pragma once
// The inside of kernel handles, for the parts of this layer that add waitable objects.
#include "platform/win/WinBase.h"

#include <memory>
#include <mutex>

namespace win {

// An object a handle can stand for. Its state is read and changed only under waitableMutex().
class Waitable {
public:
    virtual ~Waitable() = default;
    virtual bool isSignalled() const = 0;
    // Called when a wait is satisfied by this object (an auto-reset event turns unsignalled).
    virtual void consume() = 0;
    // An object whose state another process may change: waits look at it again every few
    // milliseconds instead of waiting for a signal of this process.
    virtual bool polled() const { return false; }
    // After consume: the wait is satisfied as abandoned (a mutex whose holder ended holding it).
    virtual bool abandoned() const { return false; }
};

// The lock that guards every waitable object's state.
std::mutex& waitableMutex();
// Wakes every waiting thread to look at its objects again; call after a change, without the lock.
void signalWaitables();
// A new handle to the object.
HANDLE newHandle(std::shared_ptr<Waitable> object);
// The object of an open handle, or null; the caller holds waitableMutex().
Waitable* waitableOf(HANDLE handle);

} // namespace win
