// Two copies of the program: the second finds the first and asks it to come to the front.
#include "road/shell/units/SingleInstance.h"

#include "road/shell/VesqorSeams.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const Caption = "Corvane Vantrel";
const char* const ClassName = "TApplication";

// Reads one line from fd within the time; empty when none came.
std::string ReadLine(int fd, int milliseconds)
{
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return line;
}

void Say(int fd, const std::string& s) { [[maybe_unused]] ssize_t n = ::write(fd, s.data(), s.size()); }

TEST(SingleInstanceTest, ASecondCopyAsksTheFirstAndALaterOneRunsAlone)
{
    int toParent[2], toChild[2];
    ASSERT_EQ(0, ::pipe(toParent));
    ASSERT_EQ(0, ::pipe(toChild));
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The first copy: no other runs; it waits for a request, reports it, and ends when told.
        ::alarm(20);
        int fronts = 0;
        VesqorSeams().BringMainFormToFront = [&] { ++fronts; };
        Say(toParent[1], ActivatePreviousInstance(Caption, ClassName) ? "other\n" : "alone\n");
        while (fronts == 0) {
            ProcessInstanceRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Say(toParent[1], "front " + std::to_string(fronts) + "\n");
        ReadLine(toChild[0], 20000);
        std::_Exit(0);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    EXPECT_EQ("alone", ReadLine(toParent[0], 10000));

    // This process is the second copy.
    EXPECT_TRUE(ActivatePreviousInstance(Caption, ClassName));
    EXPECT_EQ("front 1", ReadLine(toParent[0], 10000));
    // Another program's caption is no copy of this one.
    EXPECT_FALSE(ActivatePreviousInstance("Other program", ClassName));
    ReleaseInstance();

    Say(toChild[1], "quit\n");
    int status = 0;
    ASSERT_EQ(first, ::waitpid(first, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(toParent[0]);
    ::close(toChild[1]);

    // The first copy has ended: a new one runs alone, and is the running copy from then on.
    EXPECT_FALSE(ActivatePreviousInstance(Caption, ClassName));
    EXPECT_GE(InstanceRequestHandle(), 0);
    EXPECT_FALSE(ActivatePreviousInstance(Caption, ClassName));
    EXPECT_EQ(0, ProcessInstanceRequests());
    ReleaseInstance();
    EXPECT_EQ(-1, InstanceRequestHandle());
}

}  // namespace
