#pragma once
// Log messages passed from a producer to at most ten listeners, each a context value and a
// callback; every message goes to every listener in the order they subscribed.
#include "engine/base/tString.h"

#include <cstdint>

// An instant as a day number and a time of day.
struct tDateTime {
    std::int32_t day = 0;
    std::int32_t time = 0;
};

class tLogMessage {
public:
    tLogMessage() = default;
    tLogMessage(const tDateTime& stamp, std::int32_t level, std::int32_t code, const tString* text)
        : stamp_(stamp), level_(level), code_(code), text_(text ? *text : tString())
    {
    }
    virtual ~tLogMessage() = default;
    tLogMessage(const tLogMessage&) = default;
    tLogMessage& operator=(const tLogMessage&) = default;

    const tDateTime& TimeStamp() const { return stamp_; }
    std::int32_t Level() const { return level_; }
    std::int32_t Code() const { return code_; }
    const tString& Text() const { return text_; }

private:
    tDateTime stamp_;
    std::int32_t level_ = 0;
    std::int32_t code_ = 0;
    tString text_;
};

class tLogNotifier {
public:
    using Callback = void (*)(std::intptr_t context, tLogMessage message);
    static constexpr std::uint32_t kMaxListeners = 10;

    tLogNotifier();
    virtual ~tLogNotifier();
    tLogNotifier(const tLogNotifier&) = delete;
    tLogNotifier& operator=(const tLogNotifier&) = delete;

    // A listener beyond the tenth is ignored.
    tLogNotifier& Subscribe(std::intptr_t context, Callback callback);
    // Removes the first listener with both the context and the callback.
    void Unsubscribe(std::intptr_t context, Callback callback);
    bool IsSubscribed(std::intptr_t context, Callback callback) const;
    std::uint32_t Count() const { return count_; }
    void Notify(tLogMessage message) const;

private:
    std::uint32_t count_ = 0;
    std::intptr_t* contexts_;
    Callback* callbacks_;
};
