// The platform's message queue served by Qt's event loop.
#include "ui/qt/MessagePump.h"

#include "platform/mfc/WinApp.h"
#include "platform/win/Messages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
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
    const bool woken = scheduled_.exchange(false);
    MSG msg;
    // A bounded batch, so that a flood of posted messages cannot starve Qt's own events.
    int handled = 0;
    bool restartsIdle = false;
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
        CWinApp* app = AfxGetApp();
        if (!app || app->IsIdleMessage(&msg))
            restartsIdle = true;
    }
    // A wake's batch brings the frames' idle pass when the application says one of its messages
    // does, or when it took none (a message sent from another thread, a new timer). A timer's
    // batch brings none, as Qt's timers do not.
    if (woken && (restartsIdle || handled == 0))
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
    if (handled == 256)
        schedule();
    const int delay = win::nextTimerDelay();
    if (delay < 0)
        timer_.stop();
    else
        timer_.start(delay);
}

} // namespace uiqt
