// The instance guard: one holder of the lock, and requests taken only from its own user.
#include "platform/win/InstanceGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Connects to the abstract socket name and sends the text; 0 when sent.
int SendTo(const std::string& socketName, const std::string& text)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketName.data(), socketName.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr),
                            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size())) != 0)
        return 5;
    const bool sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return sent ? 0 : 6;
}

// A child that waits for a line on fd, then runs f and exits with its result.
pid_t ForkWaiting(int fd, const std::function<int()>& f)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            std::_Exit(9);
        std::_Exit(f());
    }
    return pid;
}

int Finish(int fdToChild, pid_t pid)
{
    const char go = '\n';
    if (::write(fdToChild, &go, 1) != 1)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(InstanceGuard, OneHolderTakesTheRequestsOfItsOwnUserOnly)
{
    const std::string name = win::InstanceGuard::SocketName("guard test");
    // The other copies are started before this process takes the lock: a process forked from
    // the holder would share its lock.
    int toSecond[2], toOther[2];
    ASSERT_EQ(0, ::pipe(toSecond));
    ASSERT_EQ(0, ::pipe(toOther));
    const pid_t second = ForkWaiting(toSecond[0], [] {
        win::InstanceGuard copy("guard test");
        return copy.Acquire() == win::InstanceGuard::Claim::AskedRunningCopy ? 0 : 2;
    });
    ASSERT_GT(second, 0);
    const bool root = ::geteuid() == 0;
    const pid_t other = ForkWaiting(toOther[0], [&] {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 2;
        return SendTo(name, "activate\n");
    });
    ASSERT_GT(other, 0);

    win::InstanceGuard first("guard test");
    int fronts = 0;
    first.OnActivate = [&] { ++fronts; };
    ASSERT_EQ(win::InstanceGuard::Claim::First, first.Acquire());
    EXPECT_TRUE(first.Holding());
    EXPECT_GE(first.ListenFd(), 0);
    EXPECT_EQ(win::InstanceGuard::Claim::First, first.Acquire());

    // The second copy finds the lock held and asks.
    EXPECT_EQ(0, Finish(toSecond[1], second));
    EXPECT_EQ(1, first.ProcessRequests());
    EXPECT_EQ(1, fronts);
    EXPECT_EQ(0, first.ProcessRequests());

    // A request from another user, and anything but the request, are refused.
    EXPECT_EQ(0, Finish(toOther[1], other));
    EXPECT_EQ(0, SendTo(name, "quit\n"));
    EXPECT_EQ(0, first.ProcessRequests());
    EXPECT_EQ(1, fronts);
    for (int fd : {toSecond[0], toSecond[1], toOther[0], toOther[1]})
        ::close(fd);

    // Released: the next claim is first again.
    first.Release();
    EXPECT_FALSE(first.Holding());
    win::InstanceGuard later("guard test");
    EXPECT_EQ(win::InstanceGuard::Claim::First, later.Acquire());
}

}  // namespace
