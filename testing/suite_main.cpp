// Every test executable starts here. The settings store, the home folder and the XDG folders point
// into a fresh temporary folder, so no test reads or writes the real user's settings.
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    suite_testing::TempDir home;
    const std::string corvane = home.file("corvane");
    std::filesystem::create_directories(corvane);
    setenv("CORVANE_HOME", corvane.c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
    setenv("TZ", "UTC", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
