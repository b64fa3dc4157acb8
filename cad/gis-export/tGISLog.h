#pragma once
// The log of the GIS export: a notifier created on the first subscription and deleted with the
// last, to which log calls hand their messages. Without a subscriber nothing is formatted. There
// are two logs, each with its own notifier: the model's (attribute and feature definitions and
// values) and the writers'.
//
// Formats are texts written into the program; a text made from names or values goes in as a
// "%s" argument, never as the format. A formatted text is cut to 4095 bytes.
#include "cad/layers/tLogNotifier.h"
#include "engine/base/tString.h"

#include <cstdarg>
#include <cstdint>
#include <memory>

class tTime;

class tGISLog {
public:
    static constexpr std::size_t kBufferSize = 4096;

    tGISLog() = default;
    ~tGISLog();
    tGISLog(const tGISLog&) = delete;
    tGISLog& operator=(const tGISLog&) = delete;

    // With the current UTC time and code 0.
    void Log(std::int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void LogAt(const tDateTime& stamp, std::int32_t level, std::int32_t code, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void NotifyLog(const tLogMessage& message) const;
    std::uint32_t LogSubscriberCount() const;
    // A subscriber beyond the tenth is ignored.
    void LogSubscribe(std::intptr_t context, tLogNotifier::Callback callback);
    // The notifier goes with its last subscriber; a pair never subscribed changes nothing.
    void LogUnsubscribe(std::intptr_t context, tLogNotifier::Callback callback);
    void LogReset();
    bool HasNotifier() const { return notifier_ != nullptr; }

private:
    friend void LogGISMessage(const tDateTime&, std::int32_t, std::int32_t, const char*, ...);
    void Send(const tDateTime& stamp, std::int32_t level, std::int32_t code, const char* format, va_list args);

    std::unique_ptr<tLogNotifier> notifier_;
};

// The model's log and the writers' log.
tGISLog& GISModelLog();
tGISLog& GISWriterLog();

// A log message's time stamp: the Julian day and the milliseconds since midnight.
tDateTime LogTimeStamp(const tTime& time);
// The current UTC time as a log time stamp.
tDateTime CurrentTime();

// The writers' log call: LogAt of the writers' log.
void LogGISMessage(const tDateTime& stamp, std::int32_t level, std::int32_t code, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
