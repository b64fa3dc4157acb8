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

// Checks CWinApp's idle handling in two ways: by calling OnIdle and IsIdleMessage directly, and by
// running the real message loop with TickingApp, whose own timer drives and ends it. The loop's
// idle passes depend on what IsIdleMessage answers for the message just handled, so pass counts
// show that answer. The last test loads a dialog description from a temporary folder through the
// global resource tables.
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
    // TRUE asks for another pass. The heap is checked only after pass 1, which returns FALSE to
    // end the round.
    EXPECT_TRUE(app.OnIdle(0));
    // The commands nobody handles are disabled on the first pass.
    EXPECT_NE(frame->GetMenu()->GetMenuState(ID_TOOL_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_EQ(TempHeapBlockCount(), 0u);
    frame->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// Counts its idle passes; the first starts a timer whose third tick ends the loop. Whether a tick
// restarts the idle passes is the application's to say.
class TickingApp : public CWinApp {
public:
    explicit TickingApp(bool ticksRestartIdle) : CWinApp("Ticking"), ticksRestartIdle_(ticksRestartIdle) {}
    BOOL OnIdle(LONG) override
    {
        // With no window the system picks the timer's id, so Tick kills it by the id it receives.
        // Only the first pass may start a timer.
        if (++passes == 1) SetTimer(nullptr, 0, 1, Tick);
        return FALSE;
    }
    BOOL IsIdleMessage(MSG* msg) override
    {
        if (!ticksRestartIdle_ && msg->message == WM_TIMER) return FALSE;
        return CWinApp::IsIdleMessage(msg);
    }
    // A timer callback gets no object pointer, hence the static function and counter.
    static void Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        if (++ticks == 3) {
            KillTimer(nullptr, id);
            PostQuitMessage(0);
        }
    }
    int passes = 0;
    static inline int ticks = 0;

private:
    bool ticksRestartIdle_;
};

TEST_F(AppIdleTest, TheLoopRunsIdlePassesAgainOnlyAfterAMessageTheApplicationCallsIdle)
{
    for (bool restart : {true, false}) {
        // The counter outlives the application object. Left at 3, it would go on to 4 in the
        // second run and never post the quit.
        TickingApp::ticks = 0;
        TickingApp app(restart);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(TickingApp::ticks, 3);
        // The first pass, then one after each tick but the last, whose quit is already queued.
        EXPECT_EQ(app.passes, restart ? 3 : 1) << restart;
    }
}

TEST_F(AppIdleTest, RepaintsAndTheMouseStayingPutAreNoIdleMessages)
{
    CWinApp app("Idle");
    struct Case {
        UINT message;
        POINT pt;
        BOOL idle;
    };
    // The order of the rows matters: one application sees them all and compares a mouse move with
    // the previous one, so (5,5) counts once and (6,5) counts again.
    const Case cases[] = {
        {WM_PAINT, {0, 0}, FALSE},     {0x0118, {0, 0}, FALSE},      {WM_COMMAND, {0, 0}, TRUE},
        {WM_MOUSEMOVE, {5, 5}, TRUE},  {WM_MOUSEMOVE, {5, 5}, FALSE}, {WM_MOUSEMOVE, {6, 5}, TRUE},
        {WM_TIMER, {0, 0}, TRUE},
    };
    for (const Case& c : cases) {
        MSG msg{};
        msg.message = c.message;
        msg.pt = c.pt;
        EXPECT_EQ(app.IsIdleMessage(&msg), c.idle) << c.message << " " << c.pt.x;
    }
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
    // The same name gives the same object, not a second load.
    EXPECT_EQ(CUiResources::LoadLibrary("tool/ToolRes"), file);
    ASSERT_NE(CUiResources::FindDialog(900), nullptr);
    EXPECT_EQ(CUiResources::FindDialog(900)->caption, "Tool");
    EXPECT_EQ(CUiResources::LoadLibrary("tool/Missing", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // The folder setting is global and would otherwise outlive the temporary directory.
    tResourceModules::Reset();
}

} // namespace
