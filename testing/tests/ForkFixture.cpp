// The tests of the fork server's fixture program: run by ForkServerTest through suite_test_launch,
// never by CTest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {
int runs = 0;
}

TEST(ForkFixture, Reports)
{
    ++runs;
    char folder[4096] = {};
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    const char* home = std::getenv("CORVANE_HOME");
    const char* bind = std::getenv("LD_BIND_NOW");
    const char* serve = std::getenv("SUITE_TEST_FORK_SERVE");
    std::printf("runs=%d folder=%s parent=%d self=%d home=%s bind=[%s] serve=[%s]\n", runs, folder,
                static_cast<int>(getppid()), static_cast<int>(getpid()), home != nullptr ? home : "",
                bind != nullptr ? bind : "", serve != nullptr ? serve : "");
}

TEST(ForkFixture, Fails)
{
    FAIL() << "fails on purpose";
}

TEST(ForkFixture, Aborts)
{
    std::abort();
}

TEST(ForkFixture, Waits)
{
    {
        std::ofstream("waiting.pid") << getpid() << '\n';
    }
    std::this_thread::sleep_for(std::chrono::seconds(60));
}
