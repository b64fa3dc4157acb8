// The platform's message queue served by Qt's event loop.
#include "ui/qt/MessagePump.h"

#include "platform/win/Messages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>

namespace uiqt {

MessagePump::MessagePump()
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MessagePump::pump);
    win::setWakeHook([this] { schedule(); });
    schedule();
}

MessagePump::~MessagePump()
{
    win::setWakeHook({});
}

void MessagePump::schedule()
{
    if (!scheduled_.exchange(true))
        QMetaObject::invokeMethod(this, "pump", Qt::QueuedConnection);
}

bool MessagePump::takePendingQuit(int& code)
{
    if (!quitPending_)
        return false;
    quitPending_ = false;
    code = quitCode_;
    return true;
}

void MessagePump::pump()
{
    scheduled_ = false;
    MSG msg;
    // A bounded batch, so that a flood of posted messages cannot starve Qt's own events.
    int handled = 0;
    while (handled < 256 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ++handled;
        if (msg.message == WM_QUIT) {
            if (QThread::currentThread()->loopLevel() > 0) {
                QCoreApplication::exit(static_cast<int>(msg.wParam));
            } else {
                quitPending_ = true;
                quitCode_ = static_cast<int>(msg.wParam);
            }
            continue;
        }
        DispatchMessage(&msg);
    }
    if (handled == 256)
        schedule();
    const int delay = win::nextTimerDelay();
    if (delay < 0)
        timer_.stop();
    else
        timer_.start(delay);
}

} // namespace uiqt
