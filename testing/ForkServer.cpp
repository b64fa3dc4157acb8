// The test programs' fork server (ForkServer.h).
#include "testing/ForkServer.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

// AddressSanitizer's start, where the program is built with it.
extern "C" void __asan_init() __attribute__((weak));

namespace suite_testing {

namespace {

void ServeUntilIdle(const std::string& name, int& exitCode);

// The server ends after this long without a client.
constexpr int kIdleMilliseconds = 8000;
// A request larger than this is refused.
constexpr std::uint32_t kMaxRequest = 1u << 20;

int CountThreads()
{
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return -1;
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(dir);
    return count;
}

bool ReadAll(int fd, void* data, std::size_t size)
{
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the client has gone: nobody to tell
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

struct Client {
    int socket = -1;
    pid_t child = -1;
};

// Reads one request from a client just accepted: its length and first bytes come with the
// client's three standard streams.
bool ReadRequest(int socket, int streams[3], std::string& folder, std::vector<std::string>& arguments)
{
    std::uint32_t length = 0;
    iovec io{&length, sizeof length};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n;
    do
        n = recvmsg(socket, &message, MSG_WAITALL | MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    int received = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            const int count = static_cast<int>((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
            int fds[8];
            std::memcpy(fds, CMSG_DATA(c), sizeof(int) * std::min(count, 8));
            for (int i = 0; i < count && i < 8; ++i) {
                if (received < 3)
                    streams[received++] = fds[i];
                else
                    close(fds[i]);
            }
        }
    }
    auto refuse = [&] {
        for (int i = 0; i < received; ++i)
            close(streams[i]);
        return false;
    };
    if (n != static_cast<ssize_t>(sizeof length) || received != 3 || length == 0 || length > kMaxRequest)
        return refuse();
    std::string bytes(length, '\0');
    if (!ReadAll(socket, bytes.data(), bytes.size()) || !DecodeForkRequest(bytes, folder, arguments))
        return refuse();
    return true;
}

// Takes a variable out of an environment block and answers its value ("" when it is not there).
std::string TakeVariable(char** environment, const char* variable)
{
    const std::size_t length = std::strlen(variable);
    for (char** e = environment; e != nullptr && *e != nullptr; ++e) {
        if (std::strncmp(*e, variable, length) == 0 && (*e)[length] == '=') {
            std::string value = *e + length + 1;
            for (char** rest = e; *rest != nullptr; ++rest)
                rest[0] = rest[1];
            return value;
        }
    }
    return {};
}

// The request's arguments, for the child's main. Plain data: it is written before the program's
// static constructors run, which must not reset it.
int forkedCount = 0;
char** forkedArguments = nullptr;

// In the child: becomes the run the request asks for. Answers false when it cannot.
bool BecomeRun(const int streams[3], const std::string& folder, const std::vector<std::string>& arguments)
{
    for (int i = 0; i < 3; ++i) {
        if (dup2(streams[i], i) < 0)
            return false;
        if (streams[i] > 2)
            close(streams[i]);
    }
    if (chdir(folder.c_str()) != 0)
        return false;
    // Kept as long as the child lives: it exits through the test program's main.
    // One block holds the pointers and the texts after them: main's parsers take arguments out
    // of the list, and the block stays reachable as a whole.
    std::size_t size = (arguments.size() + 1) * sizeof(char*);
    for (const std::string& a : arguments)
        size += a.size() + 1;
    forkedArguments = static_cast<char**>(std::calloc(1, size));
    if (forkedArguments == nullptr)
        return false;
    char* text = reinterpret_cast<char*>(forkedArguments + arguments.size() + 1);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        forkedArguments[i] = text;
        std::memcpy(text, arguments[i].c_str(), arguments[i].size() + 1);
        text += arguments[i].size() + 1;
    }
    forkedCount = static_cast<int>(arguments.size());
    return true;
}

} // namespace

void ServeForkedRuns(char** environment)
{
    // The C library sets up the environment after this runs: it is read, and the variable taken
    // out of it, in the block the program was started with, so that the runs do not see it.
    std::string name = TakeVariable(environment, kForkServeVariable);
    if (name.empty())
        return;
    const std::size_t bind = name.size() - std::min(name.size(), std::strlen(kForkBindSuffix));
    if (name.compare(bind, std::string::npos, kForkBindSuffix) == 0) {
        name.erase(bind);
        TakeVariable(environment, "LD_BIND_NOW");
    }
    if (__asan_init != nullptr)
        __asan_init(); // its pre-initialiser may come after this one
    int exitCode = 0;
    ServeUntilIdle(name, exitCode);
    if (forkedArguments != nullptr)
        return; // a forked run: the program starts
    // In the server: it has served. Nothing of the program has been constructed, so nothing is
    // destroyed.
    _exit(exitCode);
}

bool TakeForkedArguments(int& argc, char**& argv)
{
    if (forkedArguments == nullptr)
        return false;
    argc = forkedCount;
    argv = forkedArguments;
    return true;
}

namespace {

// Serves until no client has come for a while. Returns in the server when it ends, and in each
// forked child, which then goes on to start the program (ServeForkedRuns).
void ServeUntilIdle(const std::string& name, int& exitCode)
{
    // A program that has started threads cannot be forked safely: the launcher then starts it
    // itself.
    if (CountThreads() != 1) {
        exitCode = 3;
        return;
    }

    sockaddr_un address;
    const socklen_t addressLength = ForkServerAddress(name, address);
    const int listener = addressLength != 0 ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (listener < 0) {
        exitCode = 3;
        return;
    }
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), addressLength) != 0 || listen(listener, 64) != 0) {
        // Another server of the same program and settings was started at the same time.
        close(listener);
        return;
    }

    sigset_t childSignals, previous;
    sigemptyset(&childSignals);
    sigaddset(&childSignals, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignals, &previous);
    const int childEnded = signalfd(-1, &childSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (childEnded < 0) {
        close(listener);
        exitCode = 3;
        return;
    }

    std::vector<Client> clients;
    for (;;) {
        std::vector<pollfd> watched;
        watched.push_back({listener, POLLIN, 0});
        watched.push_back({childEnded, POLLIN, 0});
        for (const Client& c : clients)
            watched.push_back({c.socket, c.socket >= 0 ? short(POLLIN) : short(0), 0});
        const int ready = poll(watched.data(), watched.size(), clients.empty() ? kIdleMilliseconds : -1);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready == 0 && clients.empty())
            break;

        // A client that hangs up before its run ends (CTest's time limit) takes the run with it.
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (clients[i].socket >= 0 && (watched[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) {
                close(clients[i].socket);
                clients[i].socket = -1;
                kill(clients[i].child, SIGKILL);
            }
        }

        if (watched[1].revents & POLLIN) {
            signalfd_siginfo info;
            while (read(childEnded, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            }
            int status = 0;
            pid_t pid;
            while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
                for (std::size_t i = 0; i < clients.size(); ++i) {
                    if (clients[i].child != pid)
                        continue;
                    if (clients[i].socket >= 0) {
                        const std::int32_t reply = status;
                        WriteAll(clients[i].socket, &reply, sizeof reply);
                        close(clients[i].socket);
                    }
                    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }

        if (watched[0].revents & POLLIN) {
            const int socket = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0)
                continue;
            ucred peer{};
            socklen_t peerLength = sizeof peer;
            if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 || peer.uid != getuid()) {
                close(socket);
                continue;
            }
            // A client that stops in the middle of its request does not hold the server.
            timeval limit{5, 0};
            setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            int streams[3] = {-1, -1, -1};
            std::string folder;
            std::vector<std::string> arguments;
            if (!ReadRequest(socket, streams, folder, arguments)) {
                close(socket);
                continue;
            }
            const pid_t child = fork();
            if (child == 0) {
                close(listener);
                close(childEnded);
                for (const Client& c : clients) {
                    if (c.socket >= 0)
                        close(c.socket);
                }
                close(socket);
                sigprocmask(SIG_SETMASK, &previous, nullptr);
                if (!BecomeRun(streams, folder, arguments)) {
                    const char text[] = "suite_test_launch: the forked run could not take its folder or streams\n";
                    (void)!write(2, text, sizeof text - 1);
                    _exit(125);
                }
                return;
            }
            for (int fd : streams)
                close(fd);
            if (child < 0) {
                close(socket); // the client sees the server end its answer and says so
                continue;
            }
            clients.push_back({socket, child});
        }
    }
    close(listener);
    close(childEnded);
}

} // namespace

} // namespace suite_testing
