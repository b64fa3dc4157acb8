#pragma once
// Serves the platform's message queue of the GUI thread from Qt's event loop: woken by the queue's
// wake hook (posted and sent messages, new timers) and by a Qt timer set to the next platform
// timer, it takes every waiting message with PeekMessage and dispatches it. WM_QUIT ends Qt's loop.
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <atomic>

namespace uiqt {

class MessagePump : public QObject {
    Q_OBJECT
public:
    MessagePump();
    ~MessagePump() override;

    // Asks for a pump on the GUI thread; callable from any thread.
    void schedule();

private Q_SLOTS:
    void pump();

private:
    QTimer timer_;
    std::atomic<bool> scheduled_{false};
};

} // namespace uiqt
