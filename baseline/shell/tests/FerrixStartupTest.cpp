// The application's start-up with the baseline processing library installed beside it.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "baseline/shell/tFerrixSubSystem.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace ferrix_startup_test {

// Links the library this test runs with into the lib folder of the shell's directory, where the
// start-up looks for it, and then checks its place in the store.
TEST(FerrixStartup, TheApplicationLoadsTheLibraryAfterItsOwnSubsystem)
{
    shell_test::Shell shell;
    Dl_info info{};
    // dladdr names the shared object that holds the function, so the test needs no build path.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&LoadFerrixSubSystem), &info), 0);
    std::filesystem::create_directories(shell.dir.file("lib"));
    std::filesystem::create_symlink(std::filesystem::absolute(info.dli_fname), shell.dir.file("lib/libsolvane.so"));
    ASSERT_TRUE(shell.Start());
    tFerrixSubSystem* ferrix = tFerrixSubSystem::Current();
    ASSERT_NE(ferrix, nullptr);
    const tSubSystemArray& store = tSubSystem::Store();
    ASSERT_GE(store.GetSize(), 2);
    EXPECT_NE(store[0], ferrix);
    EXPECT_EQ(store[store.GetSize() - 1], ferrix);
    EXPECT_TRUE(shell.prompter.Prompts().empty());
}

}  // namespace ferrix_startup_test
