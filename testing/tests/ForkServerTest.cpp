// suite_test_launch and the test programs' fork server, driven as CTest drives them.
#include "testing/ForkServer.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The launcher and the fixture program lie beside this program.
std::string Beside(const char* name)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return name;
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + name;
}

const std::string launcher = Beside("suite_test_launch");
const std::string fixture = Beside("suite_fork_fixture");

struct Launched {
    pid_t pid = -1;
    int out = -1; // the read end of the run's standard output and error
};

// Starts suite_test_launch <fixture> --gtest_filter=ForkFixture.<test> in a folder, with extra
// environment variables.
Launched Launch(const std::string& test, const std::string& folder, const std::vector<std::string>& extra = {})
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        unsetenv("SUITE_TEST_FORK");
        unsetenv("LD_BIND_NOW");
        for (const std::string& e : extra)
            putenv(const_cast<char*>(e.c_str()));
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        const std::string filter = "--gtest_filter=ForkFixture." + test;
        execl(launcher.c_str(), launcher.c_str(), fixture.c_str(), filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

struct Finished {
    int status = -1; // the exit code, or 128 + the signal that ended the launcher
    std::string output;
};

Finished Wait(const Launched& run)
{
    Finished f;
    char buffer[4096];
    ssize_t n;
    while ((n = read(run.out, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            f.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(run.out);
    int status = 0;
    waitpid(run.pid, &status, 0);
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return f;
}

Finished RunFixture(const std::string& test, const std::string& folder, const std::vector<std::string>& extra = {})
{
    return Wait(Launch(test, folder, extra));
}

// What ForkFixture.Reports printed: the value after "<key>=".
std::string Reported(const std::string& output, const std::string& key)
{
    std::smatch m;
    const std::regex pattern(key + "=([^ \n]*)");
    return std::regex_search(output, m, pattern) ? m[1].str() : std::string();
}

bool Exists(pid_t pid)
{
    return kill(pid, 0) == 0 || errno != ESRCH;
}

class ForkLaunch : public testing::Test {
protected:
    void TearDown() override
    {
        // The servers this test started end now rather than after their idle time.
        for (pid_t server : servers_)
            kill(server, SIGTERM);
    }
    void Remember(const std::string& output)
    {
        const std::string parent = Reported(output, "parent");
        if (!parent.empty() && parent != std::to_string(getpid()))
            servers_.push_back(static_cast<pid_t>(std::stoi(parent)));
    }

    suite_testing::TempDir folder_;
    std::vector<pid_t> servers_;
};

TEST_F(ForkLaunch, RunsTakeTheFolderStreamsAndResultOfAFreshProgram)
{
    const Finished first = RunFixture("Reports", folder_.path());
    Remember(first.output);
    ASSERT_EQ(first.status, 0) << first.output;
    const Finished second = RunFixture("Reports", folder_.path());
    ASSERT_EQ(second.status, 0) << second.output;

    char real[4096];
    ASSERT_NE(realpath(folder_.path().c_str(), real), nullptr);
    for (const Finished* f : {&first, &second}) {
        EXPECT_EQ(Reported(f->output, "runs"), "1") << "each run starts from the program's first state";
        EXPECT_EQ(Reported(f->output, "folder"), real);
        // What the launcher told the server alone is not in the runs' environment.
        EXPECT_EQ(Reported(f->output, "bind"), "[]");
        EXPECT_EQ(Reported(f->output, "serve"), "[]");
        EXPECT_NE(f->output.find("[  PASSED  ] 1 test."), std::string::npos) << f->output;
    }
    // Both were forked from one server, and each has a settings folder of its own.
    EXPECT_EQ(Reported(first.output, "parent"), Reported(second.output, "parent"));
    EXPECT_NE(Reported(first.output, "self"), Reported(second.output, "self"));
    EXPECT_NE(Reported(first.output, "home"), Reported(second.output, "home"));

    // Other settings, another server.
    const Finished other = RunFixture("Reports", folder_.path(), {"SUITE_FORK_TEST_SETTING=1"});
    Remember(other.output);
    ASSERT_EQ(other.status, 0) << other.output;
    EXPECT_NE(Reported(other.output, "parent"), Reported(first.output, "parent"));

    struct Case {
        const char* test;
        int status;
        const char* says;
    };
    for (const Case& c : {Case{"Fails", 1, "fails on purpose"}, Case{"Aborts", 128 + SIGABRT, "ended by signal"}}) {
        const Finished f = RunFixture(c.test, folder_.path());
        EXPECT_EQ(f.status, c.status) << c.test << "\n" << f.output;
        EXPECT_NE(f.output.find(c.says), std::string::npos) << c.test << "\n" << f.output;
    }
}

TEST_F(ForkLaunch, TurnedOffTheProgramRunsInPlaceOfTheLauncher)
{
    const Launched run = Launch("Reports", folder_.path(), {"SUITE_TEST_FORK=0"});
    const Finished f = Wait(run);
    ASSERT_EQ(f.status, 0) << f.output;
    EXPECT_EQ(Reported(f.output, "self"), std::to_string(run.pid));
    EXPECT_EQ(Reported(f.output, "runs"), "1");
}

TEST_F(ForkLaunch, ALauncherKilledBeforeItsRunEndsTakesTheRunWithIt)
{
    const Finished warm = RunFixture("Reports", folder_.path());
    Remember(warm.output);
    const Launched run = Launch("Waits", folder_.path());
    const std::string pidFile = folder_.file("waiting.pid");
    pid_t forked = -1;
    for (int i = 0; i < 600 && forked < 0; ++i) {
        std::ifstream in(pidFile);
        if (!(in >> forked))
            forked = -1;
        if (forked < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(forked, 0) << "the run never started";
    ASSERT_TRUE(Exists(forked));
    kill(run.pid, SIGKILL);
    Wait(run);
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = !Exists(forked);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the forked run " << forked << " outlived its launcher";
}

TEST(ForkRequest, DecodeTakesBackWhatEncodeWroteAndRefusesMalformedRequests)
{
    std::string folder;
    std::vector<std::string> arguments;
    const std::vector<std::string> sent{"/bin/prog", "--gtest_filter=A.B", ""};
    ASSERT_TRUE(suite_testing::DecodeForkRequest(suite_testing::EncodeForkRequest("/tmp/x", sent), folder, arguments));
    EXPECT_EQ(folder, "/tmp/x");
    EXPECT_EQ(arguments, sent);

    for (const std::string& bad : {std::string(), std::string("/tmp"), std::string("/tmp\0", 5),
                                   std::string("\0prog\0", 6), std::string("/tmp\0prog", 9)}) {
        EXPECT_FALSE(suite_testing::DecodeForkRequest(bad, folder, arguments)) << testing::PrintToString(bad);
    }
}

TEST(ForkRequest, TheServersNameFollowsTheProgramAndTheSettings)
{
    char a[] = "A=1";
    char b[] = "B=2";
    char* oneOrder[] = {a, b, nullptr};
    char* otherOrder[] = {b, a, nullptr};
    char* fewer[] = {a, nullptr};
    const std::string name = suite_testing::ForkServerName(fixture, oneOrder);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name, suite_testing::ForkServerName(fixture, otherOrder));
    EXPECT_NE(name, suite_testing::ForkServerName(fixture, fewer));
    EXPECT_NE(name, suite_testing::ForkServerName(launcher, oneOrder));
    EXPECT_TRUE(suite_testing::ForkServerName("/no/such/program", oneOrder).empty());
}

} // namespace
