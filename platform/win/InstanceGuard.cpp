/*
 * Lets one copy of a program claim a name and lets later copies signal it over a local socket.
 * Acquire tries the mutex without waiting: the winner binds and listens, a loser connects and
 * sends a short request. The holder must call ProcessRequests, typically when ListenFd becomes
 * readable, for requests to reach OnActivate. An open listening socket stands for owning the
 * mutex, so Holding, Acquire and Release all go by listenFd_.
 */
#include "platform/win/InstanceGuard.h"

#include "platform/win/Mutex.h"
#include "platform/win/Registry.h"
#include "platform/win/WinBase.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace win {

namespace {

constexpr const char* ActivateRequest = "activate\n";

// FNV-1a over the text, as hex: keeps the socket name short whatever the folder's length.
std::string Fingerprint(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Replacing characters and cutting at 64 can make two names look alike ("a b" and "a_b" both give
// "a_b"); the fingerprint of the full name still tells them apart.
std::string LockName(const std::string& name)
{
    std::string safe;
    for (char c : name)
        safe += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_';
    if (safe.size() > 64)
        safe.resize(64);
    return "instance-" + safe + "-" + Fingerprint(name);
}

// The line break separates the parts, so folder "/a" with name "bc" and folder "/ab" with name "c"
// do not hash the same text. The id has at most 44 bytes (17 + 10 for the user + 1 + 16), which
// fits sun_path.
std::string SocketId(const std::string& name)
{
    return "corvane-instance-" + std::to_string(::getuid()) + "-" + Fingerprint(RegistryStore::folder() + '\n' + name);
}

// Returns the exact length, since every byte counts in an abstract name: passing the full
// structure size would make the trailing zeros part of it.
socklen_t SocketAddress(const std::string& name, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string id = SocketId(name);
    // sun_path[0] stays 0: a name in the abstract namespace, gone with its last holder.
    std::memcpy(addr.sun_path + 1, id.data(), id.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + id.size());
}

bool SendActivate(const std::string& name)
{
    sockaddr_un addr;
    const socklen_t len = SocketAddress(name, addr);
    // The holder may be between taking the lock and listening: try for a little while.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0) {
            const size_t n = std::strlen(ActivateRequest);
            // MSG_NOSIGNAL turns a connection closed by the holder into an error here instead of a
            // SIGPIPE that could end the process.
            const bool sent = ::send(fd, ActivateRequest, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
            ::close(fd);
            return sent;
        }
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

std::string InstanceGuard::SocketName(const std::string& name) { return std::string(1, '\0') + SocketId(name); }

InstanceGuard::InstanceGuard(std::string name) : name_(std::move(name)) {}

InstanceGuard::~InstanceGuard() { Release(); }

InstanceGuard::Claim InstanceGuard::Acquire()
{
    if (Holding())
        return Claim::First;
    if (!mutex_)
        mutex_ = CreateMutex(nullptr, FALSE, LockName(name_).c_str());
    if (!mutex_)
        return Claim::Failed;
    // A timeout of 0 only tests the lock. WAIT_ABANDONED also grants ownership: the previous owner
    // ended without releasing it.
    const DWORD w = WaitForSingleObject(mutex_, 0);
    if (w == WAIT_TIMEOUT)
        return SendActivate(name_) ? Claim::AskedRunningCopy : Claim::RunningCopyDeaf;
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED)
        return Claim::Failed;

    // Non-blocking, so that accept4 in ProcessRequests returns at once when no request is waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr;
    const socklen_t len = SocketAddress(name_, addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0 || ::listen(fd, 16) != 0) {
        if (fd >= 0)
            ::close(fd);
        // Gives the lock back, as a holder without a socket could not be reached. The handle stays
        // for a later Acquire.
        ReleaseMutex(mutex_);
        return Claim::Failed;
    }
    listenFd_ = fd;
    return Claim::First;
}

int InstanceGuard::ProcessRequests()
{
    int taken = 0;
    // The socket is tested again on each round because OnActivate may call Release.
    while (listenFd_ >= 0) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        ucred cred{};
        socklen_t credLen = sizeof cred;
        // The kernel supplies these credentials, so the peer cannot state another user in its
        // message.
        const bool sameUser = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 &&
                              cred.uid == ::getuid();
        char buf[32] = {};
        size_t got = 0;
        const size_t want = std::strlen(ActivateRequest);
        // The sender writes its request right after connecting; wait for it only briefly.
        while (sameUser && got < want) {
            // Waits up to 200 ms for each piece, as a stream may deliver the request in parts; a
            // silent peer is then dropped.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0)
                break;
            const ssize_t n = ::recv(fd, buf + got, sizeof buf - 1 - got, 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        if (sameUser && got == want && std::memcmp(buf, ActivateRequest, want) == 0) {
            ++taken;
            if (OnActivate)
                OnActivate();
        }
    }
    return taken;
}

void InstanceGuard::Release()
{
    // The socket closes before the mutex is released; in the other order the next copy could win
    // the lock and find the name still bound. The mutex is released only if held, while a copy
    // that lost the claim just closes its handle. A second call does nothing.
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        ReleaseMutex(mutex_);
    }
    if (mutex_) {
        CloseHandle(mutex_);
        mutex_ = nullptr;
    }
}

}  // namespace win
