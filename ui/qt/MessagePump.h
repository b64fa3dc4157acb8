#pragma once
// Serves the platform's message queue of the GUI thread from Qt's event loop: woken by the queue's
// wake hook (posted and sent messages, new timers) and by a Qt timer set to the next platform
// timer, it takes every waiting message with PeekMessage and dispatches it. WM_QUIT ends Qt's
// running loops (a nested one, then the main one, as on the original platform). A WM_QUIT taken
// while no Qt loop runs (pending events handled by hand) is kept, not applied: ending Qt's loops
// then would leave Qt's quit flag set, and every loop started later would end at once. The next
// main loop does not start (takePendingQuit). Its own wakes bring no idle pass of the frames by
// themselves: a wake's batch brings one (an event of type QEvent::User to the application) when
// the application's IsIdleMessage says so of one of its messages, or when it took none.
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
    // A WM_QUIT taken while no loop ran: true once, with its exit code.
    bool takePendingQuit(int& code);

private Q_SLOTS:
    void pump();

private:
    QTimer timer_;
    std::atomic<bool> scheduled_{false};
    bool quitPending_ = false;
    int quitCode_ = 0;
};

} // namespace uiqt
