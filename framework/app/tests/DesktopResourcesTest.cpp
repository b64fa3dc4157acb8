// The framework's resource file: a file that does not parse is named with its line once, however
// many dialogs ask for it, and a later good load clears the reason.
#include "framework/app/DesktopResources.h"

#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(DesktopResources, AFileThatDoesNotParseIsNamedOnce)
{
    const std::string shipped = tResourceModules::Folder();
    suite_testing::TempDir dir;
    std::filesystem::create_directories(dir.file("desktopfw"));
    const std::string file =
        dir.write("desktopfw/Desktop.ui", "# broken\ndefine IDOK 1\ndialog IDD_X 0 0 \"unclosed\n");
    tResourceModules::SetFolder(dir.path());
    CUiResources::Reset();

    testing::internal::CaptureStderr();
    EXPECT_FALSE(DesktopLoadResources());
    EXPECT_FALSE(DesktopLoadResources());  // a second dialog asking
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string reason = DesktopResourcesError();
    EXPECT_EQ(reason.rfind(file + ":3: ", 0), 0u) << reason;
    EXPECT_EQ(said, "Desktop resources: " + reason + "\n");

    // The shipped file loads and the reason goes.
    tResourceModules::SetFolder(shipped);
    EXPECT_TRUE(DesktopLoadResources());
    EXPECT_EQ(DesktopResourcesError(), "");
    CUiResources::Reset();
}
