// Every test executable starts here. The settings store, the home folder, the XDG folders and
// googletest's temporary folder point into a fresh temporary folder, so no test reads or writes the
// real user's settings. Started by suite_test_launch to serve forked runs (ForkServer.h), it
// serves, and each forked child goes on here as a program started with the request's arguments.
#include "testing/ForkServer.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void ServeAtStart(int, char**, char** environment)
{
    suite_testing::ServeForkedRuns(environment);
}

} // namespace

// Runs once the program and its libraries are loaded and relocated, before their static
// constructors: the most of a program's start that a forked run can leave out.
[[gnu::used, gnu::section(".preinit_array")]] static void (*const serveAtStart)(int, char**, char**) = &ServeAtStart;

int main(int argc, char** argv)
{
    suite_testing::TakeForkedArguments(argc, argv);
    suite_testing::TempDir home;
    const std::string corvane = home.file("corvane");
    std::filesystem::create_directories(corvane);
    setenv("CORVANE_HOME", corvane.c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
    // googletest's TempDir() too is this run's own, not /tmp/, where two runs of the same test at
    // the same time (two clones' test runs on one machine) wrote and removed each other's files.
    const std::string scratch = home.file("tmp");
    std::filesystem::create_directories(scratch);
    setenv("TEST_TMPDIR", scratch.c_str(), 1);
    setenv("TZ", "UTC", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
