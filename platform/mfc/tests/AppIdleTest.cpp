// The idle passes of the application and the window resources' folder.
#include "MfcTestSupport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/WinApp.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace mfc_test;

namespace {

class AppIdleTest : public WindowTest {};

TEST_F(AppIdleTest, IdlePassesUpdateTheMainFrameAndEmptyTheTemporaryHeap)
{
    CWinApp app("Idle");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME));
    app.m_pMainWnd = frame;
    LoadStr(1);
    LoadStr(2);
    EXPECT_GE(TempHeapBlockCount(), 2u);
    EXPECT_TRUE(app.OnIdle(0));
    // The commands nobody handles are disabled on the first pass.
    EXPECT_NE(frame->GetMenu()->GetMenuState(ID_TOOL_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(TempHeapBlockCount(), 0u);
    frame->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AppIdleTest, WindowResourcesLoadFromTheResourcesFolder)
{
    suite_testing::TempDir dir;
    std::filesystem::create_directories(dir.file("tool"));
    dir.write("tool/ToolRes.ui", "dialog 900 0 0 10 10 \"Tool\"\nend\n");
    tResourceModules::SetFolder(dir.path());
    std::string error;
    const CUiResourceFile* file = CUiResources::LoadLibrary("tool/ToolRes", &error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_EQ(CUiResources::LoadLibrary("tool/ToolRes"), file);
    ASSERT_NE(CUiResources::FindDialog(900), nullptr);
    EXPECT_EQ(CUiResources::FindDialog(900)->caption, "Tool");
    EXPECT_EQ(CUiResources::LoadLibrary("tool/Missing", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    tResourceModules::Reset();
}

} // namespace
