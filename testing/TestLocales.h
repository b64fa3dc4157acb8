#pragma once
// The locales the build makes for the tests (testing/CMakeLists.txt): en_US, de_DE, ja_JP and C,
// each in UTF-8, in one folder for LOCPATH. A test program that uses them is named to
// suite_test_uses_locales, which tells it the folder as SUITE_TEST_LOCALES.
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace suite_testing {

// The folder holding the build's locale `name` ("de_DE.UTF-8"), for LOCPATH; empty when the
// build made none.
inline std::string BuiltLocales(const std::string& name)
{
#ifdef SUITE_TEST_LOCALES
    const std::string folder = SUITE_TEST_LOCALES;
    if (::access((folder + "/" + name + "/LC_NUMERIC").c_str(), R_OK) == 0) return folder;
#endif
    (void)name;
    return {};
}

// Points LOCPATH at the build's locales and sets `category` to the build's locale `name`; true when
// it took. When it did not, LOCPATH is unset again.
inline bool SetBuiltLocale(int category, const std::string& name)
{
    const std::string folder = BuiltLocales(name);
    if (folder.empty()) return false;
    setenv("LOCPATH", folder.c_str(), 1);
    if (std::setlocale(category, name.c_str())) return true;
    unsetenv("LOCPATH");
    return false;
}

} // namespace suite_testing
