#pragma once
// Event semaphores: one thread waits, with or without a time limit, until another posts an event.
// The event resets only when told to, so a posted semaphore releases every waiter until Reset.
// Every operation reports its outcome as a tSemaphoreError.
#include "engine/base/tTime.h"
#include "engine/base/tValueTypes.h"

#include <memory>

// Codes of tSemaphoreError; the event semaphore produces 0, 1, 2, 6, 17, 18, 19 and 20, the rest
// belong to the fixed list of semaphore conditions.
enum tSemaphoreErrorCode {
    kSemNoError = 0,
    kSemAlreadyOpen = 1,
    kSemNotOpen = 2,
    kSemOutOfMemory = 3,
    kSemInvalidName = 4,
    kSemDuplicateName = 5,
    kSemTimeout = 6,
    kSemInterrupted = 7,
    kSemBusy = 8,
    kSemTooMany = 9,
    kSemTooManyInMuxWait = 10,
    kSemDuplicateInMuxWait = 11,
    kSemNotFoundInMuxWait = 12,
    kSemNotFound = 13,
    kSemOwnerDied = 14,
    kSemNotOwner = 15,
    kSemEmptyMultipleWait = 16,
    kSemUnknown = 17,
    kSemMutexExists = 18,
    kSemInvalidHandle = 19,
    kSemAbandoned = 20,
};

class tSemaphoreError : public tErrorBase {
public:
    explicit tSemaphoreError(int code) : tErrorBase(code) {}
    tSemaphoreError(const tSemaphoreError&) = default;
    tSemaphoreError& operator=(const tSemaphoreError&) = default;
    // "Yarro: " and the text of the code; empty for code 0; the prefix alone for unknown codes.
    tString Message() const override;
};

class tSemaphore {
public:
    virtual ~tSemaphore() = default;
    virtual const void* Handle() const = 0;
};

class tEventSemaphore : public tSemaphore {
public:
    // Opens the semaphore; the outcome is dropped.
    tEventSemaphore();
    // Closes the semaphore; the outcome is dropped.
    ~tEventSemaphore() override;
    tEventSemaphore(const tEventSemaphore&) = delete;
    tEventSemaphore& operator=(const tEventSemaphore&) = delete;

    // Creates a new event that is not set; code 1 (and the event kept) when one is open.
    tSemaphoreError Open();
    // Code 2 when not open.
    tSemaphoreError Close();
    tSemaphoreError Post();
    tSemaphoreError Reset();
    // Whether the event is set, without waiting.
    tSemaphoreError Query(int& posted) const;
    int IsPosted() const;
    // Waits until the event is set (code 0) or the limit passes (code 6). A negative limit, a null
    // limit and limits of 2^32 - 1 milliseconds or more wait without limit.
    tSemaphoreError Wait(tDuration limit) const;

    const void* Handle() const override { return event_.get(); }

    struct Event;

private:
    std::shared_ptr<Event> event_;
};
