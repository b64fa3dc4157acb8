// suite_test_launch <test program> [arguments...]
//
// Runs a test program as if it were started with the arguments, in this folder, with this
// process's standard streams, and exits as it does. The run is forked from a server: the test
// program started once to serve (ForkServer.h), which this starts when none is running for the
// program and this environment. Where no server can serve, the program is started in place of
// this one. SUITE_TEST_FORK=0 always starts it in place.
#include "testing/ForkServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// How long a server that has just been started may take before it answers.
constexpr int kStartMilliseconds = 60000;

[[noreturn]] void RunInPlace(char** argv)
{
    execv(argv[0], argv);
    std::fprintf(stderr, "suite_test_launch: cannot start %s: %s\n", argv[0], std::strerror(errno));
    std::exit(127);
}

int Connect(const std::string& name)
{
    sockaddr_un address;
    const socklen_t length = suite_testing::ForkServerAddress(name, address);
    const int fd = length != 0 ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    // Only a server of this user may run the test.
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 || peer.uid != getuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

// Starts the program as a server in a session of its own, its streams on /dev/null, so that
// whoever waits for this process's output does not wait for the server.
pid_t StartServer(const char* program, const std::string& name)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
    }
    if (close_range(3, ~0U, 0) != 0) {
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
    }
    // The server binds every symbol as it loads, once, rather than each run on its first call;
    // it takes the variable out again before it serves, so the runs do not see it.
    if (std::getenv("LD_BIND_NOW") == nullptr) {
        setenv("LD_BIND_NOW", "1", 1);
        setenv(suite_testing::kForkServeVariable, (name + suite_testing::kForkBindSuffix).c_str(), 1);
    } else {
        setenv(suite_testing::kForkServeVariable, name.c_str(), 1);
    }
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    execv(program, arguments);
    _exit(127);
}

void SleepMilliseconds(int ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

bool SendRequest(int fd, const std::string& bytes)
{
    const auto length = static_cast<std::uint32_t>(bytes.size());
    iovec io{const_cast<std::uint32_t*>(&length), sizeof length};
    const int streams[3] = {0, 1, 2};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof streams)];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof streams);
    std::memcpy(CMSG_DATA(c), streams, sizeof streams);
    if (sendmsg(fd, &message, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof length))
        return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: suite_test_launch <test program> [arguments...]\n");
        return 2;
    }
    char** run = argv + 1;
    const char* off = std::getenv("SUITE_TEST_FORK");
    if (off != nullptr && std::strcmp(off, "0") == 0)
        RunInPlace(run);
    const std::string name = suite_testing::ForkServerName(run[0], environ);
    if (name.empty())
        RunInPlace(run);

    int fd = Connect(name);
    if (fd < 0) {
        const pid_t server = StartServer(run[0], name);
        if (server < 0)
            RunInPlace(run);
        for (int waited = 0; fd < 0 && waited < kStartMilliseconds; waited += 2) {
            SleepMilliseconds(2);
            fd = Connect(name);
            int status = 0;
            if (fd < 0 && waitpid(server, &status, WNOHANG) == server) {
                // It ended: another launcher's server took the name, or it cannot serve.
                fd = Connect(name);
                break;
            }
        }
        if (fd < 0)
            RunInPlace(run);
    }

    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr) {
        std::fprintf(stderr, "suite_test_launch: cannot read the current folder: %s\n", std::strerror(errno));
        return 125;
    }
    std::vector<std::string> arguments(run, argv + argc);
    if (!SendRequest(fd, suite_testing::EncodeForkRequest(folder, arguments))) {
        // Nothing has run yet.
        close(fd);
        RunInPlace(run);
    }

    std::int32_t status = 0;
    std::size_t got = 0;
    while (got < sizeof status) {
        const ssize_t n = read(fd, reinterpret_cast<char*>(&status) + got, sizeof status - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::fprintf(stderr, "suite_test_launch: the server of %s ended before the run did\n", run[0]);
            return 125;
        }
        got += static_cast<std::size_t>(n);
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        std::fprintf(stderr, "suite_test_launch: %s ended by signal %d (%s)\n", run[0], sig, strsignal(sig));
        signal(sig, SIG_DFL);
        raise(sig);
        return 128 + sig;
    }
    return 125;
}
