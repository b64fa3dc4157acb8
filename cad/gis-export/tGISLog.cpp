/*
 * Turns printf-style calls into messages for the callbacks subscribed to one of two program-wide
 * logs. The notifier's existence is the switch: each formatting entry point tests it before it
 * builds a stamp or reads its arguments, then leaves the formatting to one shared routine. Times
 * are split into a Julian day and milliseconds on the way.
 */
#include "cad/gis-export/tGISLog.h"

#include "engine/base/tTime.h"

#include <cmath>
#include <cstdio>

tGISLog::~tGISLog() = default;

// Uses the notifier without a test, so the caller checks it first; the caller also ends the
// argument list that is used up here.
void tGISLog::Send(const tDateTime& stamp, std::int32_t level, std::int32_t code, const char* format, va_list args)
{
    char buffer[kBufferSize];
    // Leaves an empty text should vsnprintf fail before it writes anything.
    buffer[0] = '\0';
    std::vsnprintf(buffer, sizeof buffer, format, args);
    tString text;
    text += buffer;
    notifier_->Notify(tLogMessage(stamp, level, code, &text));
}

void tGISLog::Log(std::int32_t level, const char* format, ...)
{
    if (!notifier_)
        return;
    const tDateTime stamp = CurrentTime();
    va_list args;
    va_start(args, format);
    Send(stamp, level, 0, format ? format : "", args);
    va_end(args);
}

void tGISLog::LogAt(const tDateTime& stamp, std::int32_t level, std::int32_t code, const char* format, ...)
{
    if (!notifier_)
        return;
    va_list args;
    va_start(args, format);
    Send(stamp, level, code, format ? format : "", args);
    va_end(args);
}

void tGISLog::NotifyLog(const tLogMessage& message) const
{
    if (notifier_)
        notifier_->Notify(message);
}

std::uint32_t tGISLog::LogSubscriberCount() const { return notifier_ ? notifier_->Count() : 0; }

void tGISLog::LogSubscribe(std::intptr_t context, tLogNotifier::Callback callback)
{
    if (!notifier_)
        notifier_ = std::make_unique<tLogNotifier>();
    notifier_->Subscribe(context, callback);
}

void tGISLog::LogUnsubscribe(std::intptr_t context, tLogNotifier::Callback callback)
{
    if (!notifier_ || !notifier_->IsSubscribed(context, callback))
        return;
    notifier_->Unsubscribe(context, callback);
    if (notifier_->Count() == 0)
        notifier_.reset();
}

void tGISLog::LogReset() { notifier_.reset(); }

tGISLog& GISModelLog()
{
    static tGISLog log;
    return log;
}

tGISLog& GISWriterLog()
{
    static tGISLog log;
    return log;
}

tDateTime LogTimeStamp(const tTime& time)
{
    tDateTime stamp;
    if (time.IsNull())
        return stamp;
    // Rounding down keeps the milliseconds from going negative before the origin: -1 second gives
    // day -1 and 86399000 ms, where truncation would give day 0 and -1000 ms.
    const double days = std::floor(time.Seconds() / 86400.0);
    stamp.day = static_cast<std::int32_t>(days) + static_cast<std::int32_t>(tTime::kOriginJulianDay);
    stamp.time = static_cast<std::int32_t>(std::llround((time.Seconds() - days * 86400.0) * 1000.0));
    return stamp;
}

tDateTime CurrentTime()
{
    tSystemClock clock;
    return LogTimeStamp(clock.Now());
}

void LogGISMessage(const tDateTime& stamp, std::int32_t level, std::int32_t code, const char* format, ...)
{
    tGISLog& log = GISWriterLog();
    if (!log.notifier_)
        return;
    va_list args;
    va_start(args, format);
    log.Send(stamp, level, code, format ? format : "", args);
    va_end(args);
}
