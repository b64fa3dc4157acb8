/*
 * Forks a child that runs the function and writes to a pipe, which the parent reads to its end
 * before collecting the exit status.
 */
#include "testing/ChildProcess.h"

#include <cstdio>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace suite_testing {

ChildResult RunChild(const std::function<int(int fd)>& f, unsigned alarmSeconds)
{
    int fds[2];
    if (::pipe(fds) != 0) return {};
    // Empties the stdio buffers first, or parent and child could both write the same pending
    // output.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(alarmSeconds);
        int rc = 99;
        try {
            rc = f(fds[1]);
        } catch (const std::exception& e) {
            Say(fds[1], std::string("uncaught: ") + e.what());
        }
        ::_exit(rc);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A child ended by SIGALRM, signal 14 on Linux, gives 142.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

void Say(int fd, const std::string& s) { (void)!::write(fd, s.data(), s.size()); }

} // namespace suite_testing
