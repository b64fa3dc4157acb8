#pragma once
// The guard that keeps a second copy of a program from running beside the first. The running copy
// holds a named lock (a named mutex, that is a lock file in the settings folder) and listens on a
// socket of its user; a copy that starts while the lock is held asks the running one, through that
// socket, to come to the front, and ends.
//
// The socket lies in the abstract namespace, named after the user, the settings folder and the
// guard's name, so that copies of other users or of other settings folders never meet. Requests
// from processes of another user are refused. A process forked from the holder shares its lock.
#include "platform/win/WinBase.h"

#include <functional>
#include <string>

namespace win {

class InstanceGuard {
public:
    // name: what tells the program's copies apart from other programs (any text).
    explicit InstanceGuard(std::string name);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    enum class Claim {
        First,             // no copy was running: this process holds the lock and listens
        AskedRunningCopy,  // a copy runs and was asked to come to the front
        RunningCopyDeaf,   // a copy holds the lock but could not be reached
        Failed,            // the lock or the socket could not be made
    };
    // Takes the lock when it is free; else asks its holder to come to the front. Once First, later
    // calls answer First again.
    Claim Acquire();
    bool Holding() const { return listenFd_ >= 0; }
    // The listening socket, for an event loop to watch; -1 unless holding.
    int ListenFd() const { return listenFd_; }
    // Takes the requests waiting on the socket (without blocking): each "come to the front" from a
    // process of this user calls OnActivate. Answers how many were taken.
    int ProcessRequests();
    // Gives up the lock and the socket.
    void Release();

    std::function<void()> OnActivate;

    // The socket's name for a guard of that name, for the current user and settings folder (its
    // first byte is the zero of the abstract namespace).
    static std::string SocketName(const std::string& name);

private:
    std::string name_;
    HANDLE mutex_ = nullptr;
    int listenFd_ = -1;
};

}  // namespace win
