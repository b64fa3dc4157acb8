// Event semaphores on a mutex and a condition variable.
#include "engine/base/tEventSemaphore.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

struct tEventSemaphore::Event {
    std::mutex lock;
    std::condition_variable changed;
    bool set = false;
};

tString tSemaphoreError::Message() const
{
    static const char* const texts[] = {
        "",
        "Semaphore already open",
        "Semaphore not open",
        "Out of memory creating semaphore",
        "Invalid semaphore name",
        "Duplicate semaphore name",
        "Timeout waiting for semaphore",
        "interrupted waiting for semaphore",
        "Semaphore is busy",
        "Too many semaphores",
        "Too many semaphores added to MuxWait semaphore",
        "Duplicate semaphore added to MuxWait semaphore",
        "Semaphore not found in MuxWait semaphore",
        "Semaphore not found",
        "Thread owning mutex semaphore died",
        "Thread not owner of mutex semaphore",
        "Multiple wait is empty",
        "Unknown error",
        "Mutex already exists",
        "Invalid Semaphore handle",
        "Mutex Object has been abandoned!",
    };
    const int code = ErrorCode();
    if (code == kSemNoError) return tString();
    tString text("Yarro: ");
    if (code > 0 && code <= kSemAbandoned) text += texts[code];
    return text;
}

tEventSemaphore::tEventSemaphore() { (void)Open(); }

tEventSemaphore::~tEventSemaphore() { (void)Close(); }

tSemaphoreError tEventSemaphore::Open()
{
    if (event_) return tSemaphoreError(kSemAlreadyOpen);
    try {
        event_ = std::make_shared<Event>();
    } catch (const std::bad_alloc&) {
        return tSemaphoreError(kSemUnknown);
    }
    return tSemaphoreError(kSemNoError);
}

tSemaphoreError tEventSemaphore::Close()
{
    if (!event_) return tSemaphoreError(kSemNotOpen);
    event_.reset();
    return tSemaphoreError(kSemNoError);
}

tSemaphoreError tEventSemaphore::Post()
{
    if (!event_) return tSemaphoreError(kSemInvalidHandle);
    {
        std::lock_guard<std::mutex> g(event_->lock);
        event_->set = true;
    }
    event_->changed.notify_all();
    return tSemaphoreError(kSemNoError);
}

tSemaphoreError tEventSemaphore::Reset()
{
    if (!event_) return tSemaphoreError(kSemInvalidHandle);
    std::lock_guard<std::mutex> g(event_->lock);
    event_->set = false;
    return tSemaphoreError(kSemNoError);
}

tSemaphoreError tEventSemaphore::Query(int& posted) const
{
    posted = 0;
    if (!event_) return tSemaphoreError(kSemInvalidHandle);
    std::lock_guard<std::mutex> g(event_->lock);
    posted = event_->set ? 1 : 0;
    return tSemaphoreError(kSemNoError);
}

int tEventSemaphore::IsPosted() const
{
    int posted = 0;
    (void)Query(posted);
    return posted;
}

tSemaphoreError tEventSemaphore::Wait(tDuration limit) const
{
    // The waiter keeps the event alive even if another thread closes the semaphore meanwhile.
    const std::shared_ptr<Event> event = event_;
    if (!event) return tSemaphoreError(kSemInvalidHandle);
    const double seconds = limit.Seconds();
    const bool unlimited = seconds < 0.0 || limit.IsNull() || seconds * 1000.0 >= 4294967295.0;
    std::unique_lock<std::mutex> g(event->lock);
    if (unlimited) {
        event->changed.wait(g, [&] { return event->set; });
        return tSemaphoreError(kSemNoError);
    }
    const auto ms = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
    if (event->changed.wait_for(g, ms, [&] { return event->set; })) return tSemaphoreError(kSemNoError);
    return tSemaphoreError(kSemTimeout);
}
