// Windows over the message queues: posted and sent messages, timers and other threads' messages
// while a modal loop runs, focus and capture.
#include "MfcTestSupport.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/WinBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace mfc_test;

namespace {

constexpr UINT WM_WORKER_POST = WM_APP + 1;
constexpr UINT WM_WORKER_SEND = WM_APP + 2;

class LoopDialog : public CDialog {
public:
    LoopDialog() : CDialog(IDD_WIZARD_DONE) {}
    DWORD uiThread = GetCurrentThreadId();
    int ticks = 0;
    std::vector<WPARAM> posted;
    bool otherThreadSeen = false;
    int sends = 0;

protected:
    BOOL OnInitDialog() override
    {
        SetTimer(7, 10);
        return CDialog::OnInitDialog();
    }
    void OnTimer(UINT_PTR id)
    {
        if (id != 7) return;
        if (++ticks == 3) KillTimer(7);
        EndWhenDone();
    }
    LRESULT OnWorkerPost(WPARAM w, LPARAM)
    {
        if (GetCurrentThreadId() != uiThread) otherThreadSeen = true;
        posted.push_back(w);
        EndWhenDone();
        return 0;
    }
    LRESULT OnWorkerSend(WPARAM w, LPARAM)
    {
        if (GetCurrentThreadId() != uiThread) otherThreadSeen = true;
        ++sends;
        return static_cast<LRESULT>(w * 2);
    }
    void EndWhenDone()
    {
        if (ticks >= 3 && posted.size() == 3 && sends == 1) EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LoopDialog, CDialog)
    ON_WM_TIMER()
    ON_MESSAGE(WM_WORKER_POST, OnWorkerPost)
    ON_MESSAGE(WM_WORKER_SEND, OnWorkerSend)
END_MESSAGE_MAP()

class WndTest : public WindowTest {};

TEST_F(WndTest, TimersAndMessagesFromAnotherThreadAreHandledWhileTheModalLoopRuns)
{
    LoopDialog dlg;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    std::thread worker;
    std::atomic<LRESULT> sent{0};
    frontEnd.Add([&](CWnd& w) {
        const HWND hwnd = w.m_hWnd;
        worker = std::thread([hwnd, &sent] {
            sent = ::SendMessage(hwnd, WM_WORKER_SEND, 21, 0); // waits for the dialog's thread
            for (WPARAM i = 0; i < 3; ++i) ::PostMessage(hwnd, WM_WORKER_POST, i, 0);
        });
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    worker.join();
    EXPECT_EQ(sent.load(), 42);
    EXPECT_EQ(dlg.posted, (std::vector<WPARAM>{0, 1, 2}));
    EXPECT_GE(dlg.ticks, 3);
    EXPECT_FALSE(dlg.otherThreadSeen); // handlers ran on the dialog's own thread
}

class Recorder : public CWnd {
public:
    std::vector<UINT> messages;
    CWnd* lostTo = nullptr;
    CWnd* focusFrom = nullptr;
    void OnSetFocus(CWnd* old) { focusFrom = old; messages.push_back(WM_SETFOCUS); }
    void OnKillFocus(CWnd* to) { lostTo = to; messages.push_back(WM_KILLFOCUS); }
    void OnCaptureChanged(CWnd*) { messages.push_back(WM_CAPTURECHANGED); }
    LRESULT OnAnswer(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
    void OnTimer(UINT_PTR id) { messages.push_back(WM_TIMER + static_cast<UINT>(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Recorder, CWnd)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CAPTURECHANGED()
    ON_WM_TIMER()
    ON_MESSAGE(WM_APP + 5, OnAnswer)
END_MESSAGE_MAP()

class Observer : public CWndObserver {
public:
    UINT seen = 0;
    int destroyed = 0;
    void WindowChanged(CWnd&, UINT changes) override { seen |= changes; }
    void WindowDestroyed(CWnd&) override { ++destroyed; }
};

TEST_F(WndTest, ChildrenFocusCaptureAndObservers)
{
    Recorder parent, a, b;
    ASSERT_TRUE(parent.Create(nullptr, "parent", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(a.Create(nullptr, "a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 11));
    ASSERT_TRUE(b.Create(nullptr, "b", WS_CHILD | WS_VISIBLE, CRect(10, 0, 20, 10), &parent, 12));
    EXPECT_EQ(parent.GetDlgItem(12), &b);
    EXPECT_EQ(CWnd::FromHandle(a.m_hWnd), &a);
    EXPECT_EQ(a.SendMessage(WM_APP + 5, 40, 2), 42);
    EXPECT_FALSE(a.IsWindowVisible()); // the parent is hidden
    parent.ShowWindow(SW_SHOW);
    EXPECT_TRUE(a.IsWindowVisible());

    Observer watch;
    b.SetObserver(&watch);
    a.SetFocus();
    b.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &b);
    EXPECT_EQ(a.lostTo, &b);
    EXPECT_EQ(b.focusFrom, &a);
    b.EnableWindow(FALSE);
    EXPECT_FALSE(b.IsWindowEnabled());
    b.SetWindowText("renamed");
    EXPECT_EQ(watch.seen & (WNDCHANGE_FOCUS | WNDCHANGE_STATE | WNDCHANGE_TEXT),
              static_cast<UINT>(WNDCHANGE_FOCUS | WNDCHANGE_STATE | WNDCHANGE_TEXT));

    a.SetCapture();
    b.SetCapture(); // a loses the capture
    EXPECT_EQ(CWnd::GetCapture(), &b);
    EXPECT_EQ(a.messages.back(), WM_CAPTURECHANGED);
    CWnd::ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Posted messages wait in the queue; a window's timers stop with it.
    EXPECT_TRUE(a.PostMessage(WM_APP + 5, 1, 1));
    EXPECT_EQ(a.SetTimer(3, 10), 3u);
    MSG msg{};
    ASSERT_TRUE(::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_APP + 5); // posted messages come before timers
    ASSERT_TRUE(::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    ::DispatchMessage(&msg);
    EXPECT_EQ(a.messages.back(), WM_TIMER + 3);
    a.DestroyWindow();
    EXPECT_FALSE(a.KillTimer(3));
    EXPECT_EQ(parent.GetDlgItem(11), nullptr);
    EXPECT_EQ(CWnd::FromHandle(msg.hwnd), nullptr);

    parent.DestroyWindow(); // the children go with it
    EXPECT_EQ(b.m_hWnd, nullptr);
    EXPECT_EQ(watch.destroyed, 1);
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

// With its redrawing off a window gathers its changes; the observer hears them together when it
// comes back on.
TEST_F(WndTest, ChangesWaitWhileRedrawingIsOff)
{
    CWnd w;
    ASSERT_TRUE(w.Create(nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    Observer watch;
    w.SetObserver(&watch);
    w.SendMessage(WM_SETREDRAW, FALSE, 0);
    w.SetWindowText("renamed");
    w.EnableWindow(FALSE);
    EXPECT_EQ(watch.seen, 0u);
    w.SendMessage(WM_SETREDRAW, TRUE, 0);
    EXPECT_EQ(watch.seen, static_cast<UINT>(WNDCHANGE_TEXT | WNDCHANGE_STATE));
    watch.seen = 0;
    w.SendMessage(WM_SETREDRAW, TRUE, 0);
    EXPECT_EQ(watch.seen, 0u) << "switching it on again tells nothing";
    w.SetWindowText("again");
    EXPECT_EQ(watch.seen, static_cast<UINT>(WNDCHANGE_TEXT));
    w.SetObserver(nullptr);
    w.DestroyWindow();
}

// SW_SHOW shows a window at its current size and state: a maximized or minimized window stays so
// (a frame shown by its first update after being made maximized), a hidden new one shows normal;
// the other commands set their state.
TEST_F(WndTest, ShowCommandsKeepOrSetTheShowState)
{
    struct Case {
        const char* what;
        int before;  // a command given first, or SW_HIDE for none
        int command;
        int state;
    };
    const Case cases[] = {
        {"new and hidden, shown", SW_HIDE, SW_SHOW, SW_SHOWNORMAL},
        {"maximized, shown", SW_SHOWMAXIMIZED, SW_SHOW, SW_SHOWMAXIMIZED},
        {"minimized, shown", SW_MINIMIZE, SW_SHOW, SW_SHOWMINIMIZED},
        {"maximized, hidden", SW_SHOWMAXIMIZED, SW_HIDE, SW_SHOWMAXIMIZED},
        {"maximized, restored", SW_SHOWMAXIMIZED, SW_RESTORE, SW_SHOWNORMAL},
        {"maximized, shown normal", SW_SHOWMAXIMIZED, SW_SHOWNORMAL, SW_SHOWNORMAL},
        {"normal, maximized", SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
    };
    for (const Case& c : cases) {
        CWnd w;
        ASSERT_TRUE(w.Create(nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        if (c.before != SW_HIDE)
            w.ShowWindow(c.before);
        w.ShowWindow(c.command);
        EXPECT_EQ(w.GetShowState(), c.state) << c.what;
        EXPECT_EQ(w.IsWindowVisible() != FALSE, c.command != SW_HIDE) << c.what;
        w.DestroyWindow();
    }
}

} // namespace
