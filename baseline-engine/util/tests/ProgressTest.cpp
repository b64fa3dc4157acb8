/*
 * Exercises the progress window, the message pump, pausing and cancelling, and the status line
 * drawn on the engine window. Updates run two ways: as a position and text sent to a relay window,
 * and into the progress window, whose return value also tells the run whether to go on. Clicks and
 * commands are posted, so they take effect only when a progress call or the pump takes messages
 * from the queue of the thread that owns the window. The pause test therefore gives a second
 * thread its own engine window and steers it from outside. The module's state is shared by all
 * calls, and the fixture resets it after each test.
 */
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DialogUnits.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinCtrl.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace progress_test {

// One relayed update. The text is copied because the message carries only a pointer, which need
// not stay valid once the handler returns.
struct Relay {
    WPARAM position;
    std::string text;
};

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        relayHandler = std::make_unique<win::FunctionHandler>([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == PROGRESS_RELAY_MESSAGE)
                relays.push_back({w, l ? reinterpret_cast<const char*>(l) : "(null)"});
            return 0;
        });
        // The window is given a plain pointer to the handler, so relayHandler stays a member and
        // outlives the window destroyed in TearDown.
        relay = win::createWindow(relayHandler.get(), "relay");
    }
    void TearDown() override
    {
        // The progress state goes first, while the engine window that owns the progress window
        // still exists.
        progress_reset_state();
        handles_reset_state();
        wait_cursor_reset_state();
        while (win::waitCursorCount() > 0) win::endWaitCursor();
        // Some tests never create the engine window and others have already destroyed it.
        if (engine.GetSafeHwnd()) engine.DestroyWindow();
        DestroyWindow(relay);
        MSG msg;
        // Messages left in this thread's queue would otherwise turn up in the next test, where an
        // empty queue may be expected.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The engine window as its creation leaves it: owner of the progress window, shown or not.
    void MakeEngineWindow(bool visible)
    {
        // ASSERT_TRUE returns from this helper only; the calling test carries on.
        ASSERT_TRUE(engine.Create(nullptr, "FerrixDLLProc", WS_POPUP, CRect(100, 100, 740, 580), nullptr, 0));
        if (visible) engine.ShowWindow(SW_SHOW);
        set_engine_window(engine.GetSafeHwnd());
    }
    CWnd* ProgressWnd() { return CWnd::FromHandle(progress_window()); }

    std::unique_ptr<win::FunctionHandler> relayHandler;
    HWND relay = nullptr;
    std::vector<Relay> relays;
    CWnd engine;
};

TEST_F(Progress, RelaysStartPlusSpanTimesPercentAndAnswersMinusOneWithoutAWindow)
{
    set_relay_window(relay);
    // A positive end is the end of the range and a negative one is the span itself: 20 to 70 at 50
    // percent gives 20 + 50 / 2 = 45, while 20 with -50 at 100 percent gives 20 + 50 = 70. A
    // fraction is dropped, so a span of 7 at 50 percent gives 3.
    const struct {
        std::uint16_t start;
        int end;
        std::uint16_t percent;
        WPARAM position;
    } cases[] = {
        {20, 70, 50, 45}, {20, 70, 0, 20}, {20, -50, 100, 70}, {10, -30, 50, 25}, {10, 40, 50, 25}, {0, 100, 33, 33},
        {0, -7, 50, 3},  // truncating
    };
    for (const auto& c : cases) {
        progress_set_range(c.start, c.end);
        relays.clear();
        // The -1 says only that no progress window is open; the relay still receives exactly one
        // message.
        EXPECT_EQ(progress_update(c.percent, "step"), -1);
        ASSERT_EQ(relays.size(), 1u);
        EXPECT_EQ(relays[0].position, c.position) << c.start << " " << c.end << " " << c.percent;
        EXPECT_EQ(relays[0].text, "step");
    }
    progress_set_range(10, -30);
    EXPECT_EQ(progress_range_start(), 10);
    // An end of -30 and an end of 40 after a start of 10 describe the same span of 30.
    EXPECT_EQ(progress_range_span(), 30);
    progress_set_range(10, 40);
    EXPECT_EQ(progress_range_span(), 30);
    // Without a relay window nothing is sent.
    set_relay_window(nullptr);
    relays.clear();
    EXPECT_EQ(progress_update(50, nullptr), -1);
    EXPECT_TRUE(relays.empty());
}

TEST_F(Progress, OpenLaysOutOneToFiveLinesFromTheDialogBaseUnits)
{
    // The owner must be visible, or the check further down that the progress window shows would
    // fail.
    MakeEngineWindow(true);
    const LONG base = GetDialogBaseUnits();
    const int cx = static_cast<std::uint8_t>(base & 0xFFFF), cy = static_cast<std::uint8_t>(base >> 16);
    for (const int asked : {0, 2, 9}) {
        // The number of lines is held between 1 and 5, so 0 is laid out as 1 and 9 as 5.
        const int lines = asked < 1 ? 1 : asked > 5 ? 5 : asked;
        // Each line after the first pushes the bar, the button and the lower edge down by one base
        // height.
        const double h = (lines - 1) * cy;
        for (const int button : {0, 1}) {
            const ProgressLayout l = progress_layout(asked, button);
            EXPECT_EQ(l.text.left, 3 * cx);
            // Fractions are cut off, not rounded: 0.75 of a base height of 13 is 9.75 and gives 9.
            EXPECT_EQ(l.text.top, static_cast<int>(0.75 * cy));
            EXPECT_EQ(l.text.right - l.text.left, static_cast<int>(38.5 * cx));
            EXPECT_EQ(l.text.bottom - l.text.top, lines * cy) << asked;
            EXPECT_EQ(l.bar.top, static_cast<int>(h + 2.5 * cy)) << asked;
            EXPECT_EQ(l.bar.bottom - l.bar.top, static_cast<int>(1.5 * cy));
            EXPECT_EQ(l.button.left, static_cast<int>(17.5 * cx));
            EXPECT_EQ(l.button.top, static_cast<int>(h + 4.75 * cy)) << asked;
            EXPECT_EQ(l.button.right - l.button.left, 10 * cx);
            EXPECT_EQ(l.width, 45 * cx);
            // The button needs the extra height: with a base height of 16 and two lines the window
            // is 16 + 134 = 150 high with it and 16 + 100 = 116 without.
            EXPECT_EQ(l.height, static_cast<int>(h + (button ? 8.375 : 6.25) * cy)) << asked << " " << button;
            EXPECT_EQ(l.buttonShown, button == 1);

            // The window made for it holds the same places in dialog units (4 per cx, 8 per cy).
            ASSERT_EQ(progress_open("Loading", "Reading ROVR0451.DAT", asked, button), 1);
            CWnd* w = ProgressWnd();
            ASSERT_NE(w, nullptr);
            CWnd* text = w->GetDlgItem(PROGRESS_ID_TEXT);
            CWnd* bar = w->GetDlgItem(PROGRESS_ID_BAR);
            CWnd* cancel = w->GetDlgItem(PROGRESS_ID_BUTTON);
            ASSERT_TRUE(text && bar && cancel);
            // The factors of the pixel layout return here as dialog units: 3 * 4 = 12 for the
            // left, 0.75 * 8 = 6 for the top and 12 + 38.5 * 4 = 166 for the right.
            EXPECT_EQ(text->m_rect, CRect(12, 6, 166, 6 + 8 * lines));
            EXPECT_EQ(bar->m_rect.top, 8 * (lines - 1) + 20);
            // The button's 4.75 base heights become 38 units, and the bar's 2.5 above become 20.
            EXPECT_EQ(cancel->m_rect.top, 8 * (lines - 1) + 38);
            // The button is created in either case and is hidden and disabled when not asked for,
            // so GetDlgItem finds it every time.
            EXPECT_EQ(cancel->IsWindowVisible() != 0, button == 1);
            EXPECT_EQ(cancel->IsWindowEnabled() != 0, button == 1);
            CString label;
            cancel->GetWindowText(label);
            EXPECT_STREQ(label.GetString(), "Cancel");
            EXPECT_TRUE(w->IsWindowVisible());
            CString caption;
            w->GetWindowText(caption);
            EXPECT_STREQ(caption.GetString(), "Loading");
        }
    }
}

TEST_F(Progress, TheWindowShowsOnlyWhenAllowedAndItsOwnerIsVisible)
{
    // Both conditions must hold; only the first row shows the window.
    const struct {
        bool ownerVisible;
        bool allowed;
        bool shown;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        MakeEngineWindow(c.ownerVisible);
        progress_set_show(c.allowed);
        ASSERT_EQ(progress_open("Processing", "Baseline 1", 2, 1), 1);
        EXPECT_EQ(ProgressWnd()->IsWindowVisible() != 0, c.shown) << c.ownerVisible << c.allowed;
        progress_hide();
        EXPECT_FALSE(ProgressWnd()->IsWindowVisible());
        // Showing again obeys the same two conditions and does not force the window into view.
        progress_show();
        EXPECT_EQ(ProgressWnd()->IsWindowVisible() != 0, c.shown);
        // Hidden or not, the window holds the text, the bar and the cancel state.
        set_relay_window(nullptr);
        // The answer is 0 and not -1 even in the cases where nothing is visible: the window is
        // open all the same.
        EXPECT_EQ(progress_update(40, "Baseline 2"), 0);
        char text[8];
        progress_get_text(text, sizeof text);
        EXPECT_STREQ(text, "Baseli");  // size - 2 characters
        EXPECT_EQ(dynamic_cast<CProgressCtrl*>(ProgressWnd()->GetDlgItem(PROGRESS_ID_BAR))->GetPos(), 40);
        // Done before the owner is destroyed, so that the next case opens a new window under its
        // own engine window.
        progress_reset_state();
        engine.DestroyWindow();
    }
}

TEST_F(Progress, TheCancelButtonAsksFirstWhenConfirmIsSet)
{
    MakeEngineWindow(false);
    CScriptedPrompter script{IDNO, IDYES};
    CPrompterScope scope(script);
    ASSERT_EQ(progress_open("Processing", "Baseline 1", 1, 1), 1);
    // A null question still turns the confirmation on and uses the built-in text checked below.
    progress_set_confirm(nullptr);
    HWND w = progress_window();
    // The click only waits in the queue here; the prompt comes up inside progress_update, when
    // that takes the message.
    PostMessage(w, WM_COMMAND, MAKEWPARAM(PROGRESS_ID_BUTTON, BN_CLICKED), 0);
    EXPECT_EQ(progress_update(10, nullptr), 0);  // "No": the run goes on
    ASSERT_EQ(script.Prompts().size(), 1u);
    const CPrompt& p = script.Prompts()[0];
    EXPECT_STREQ(p.text.GetString(), "Do you want to stop processing?");
    EXPECT_STREQ(p.caption.GetString(), "Cancel");
    EXPECT_EQ(p.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(p.type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
    // "No" is the default button, so a stray Enter does not stop the run.
    EXPECT_EQ(p.type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
    EXPECT_TRUE(p.type & MB_TASKMODAL);
    PostMessage(w, WM_COMMAND, MAKEWPARAM(PROGRESS_ID_BUTTON, BN_CLICKED), 0);
    EXPECT_EQ(progress_update(20, nullptr), 1);  // "Yes" cancels
    // The cancel is remembered: polling still answers 1 with no further click, until the next open
    // clears it.
    EXPECT_EQ(progress_poll(), 1);

    // Without confirm, Enter on the window is the button, and a cancel ends a pause.
    ASSERT_EQ(progress_open("Processing", "Baseline 2", 1, 1), 1);
    EXPECT_EQ(progress_poll(), 0);
    // Set on purpose just before the next open, to show that the open takes the confirmation away
    // again.
    progress_set_confirm("Stop now?");
    progress_open("Processing", "Baseline 3", 1, 1);  // open clears confirm and cancel
    EXPECT_EQ(progress_window(), w);                   // the same layout keeps the window
    PostMessage(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(progress_poll(), 1);
    // Still the two prompts from before, so this cancel went through without a question.
    EXPECT_EQ(script.Prompts().size(), 2u);
    // Without the cancel button the window's messages wait.
    progress_open("Processing", "Baseline 4", 1, 0);
    // The layout without a button differs, so the handle is fetched again and not taken over from
    // the last window.
    w = progress_window();
    PostMessage(w, WM_COMMAND, MAKEWPARAM(PROGRESS_ID_BUTTON, BN_CLICKED), 0);
    // The posted click stays in the queue, because neither an update nor a poll takes messages
    // while there is no cancel button.
    EXPECT_EQ(progress_update(0, nullptr), 0);
    EXPECT_EQ(progress_poll(), 0);
    progress_hide();
    EXPECT_EQ(progress_poll(), 0);  // not open
}

TEST_F(Progress, PumpLeavesTheQueueAloneUnderTheWaitCursor)
{
    int handled = 0;
    win::FunctionHandler h([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_USER + 50) ++handled;
        return 0;
    });
    HWND w = win::createWindow(&h, "pumped");
    PostMessage(w, WM_USER + 50, 0, 0);
    PostMessage(w, WM_USER + 50, 0, 0);
    wait_cursor_on();
    // The pump answers 1 when a wait cursor stops it and 0 when it has emptied the queue.
    EXPECT_EQ(pump_messages(), 1);
    EXPECT_EQ(handled, 0);
    MSG msg;
    // PM_NOREMOVE looks without taking, so both messages are still there for the next pump.
    EXPECT_TRUE(PeekMessage(&msg, w, 0, 0, PM_NOREMOVE));
    wait_cursor_off();
    EXPECT_EQ(pump_messages(), 0);
    EXPECT_EQ(handled, 2);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // A handler that shows the wait cursor leaves the messages after it queued.
    win::FunctionHandler busy([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_USER + 51) {
            ++handled;
            wait_cursor_on();
        }
        return 0;
    });
    HWND b = win::createWindow(&busy, "busy");
    PostMessage(b, WM_USER + 51, 0, 0);
    PostMessage(b, WM_USER + 51, 0, 0);
    // The pump must look at the wait cursor between messages and not only at the start: the first
    // message is handled and the second stays queued.
    EXPECT_EQ(pump_messages(), 1);
    EXPECT_EQ(handled, 3);
    EXPECT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    wait_cursor_off();
    EXPECT_EQ(pump_messages(), 1);  // the second message shows it again
    // Two messages from the first window and one from each of the last two pumps.
    EXPECT_EQ(handled, 4);
    wait_cursor_off();
    DestroyWindow(b);
    DestroyWindow(w);
}

TEST_F(Progress, HostQueriesAndPauseStatesGoToTheEngineWindow)
{
    std::vector<std::string> seen;
    win::FunctionHandler h([&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == ENGINE_QUERY_MESSAGE) {
            auto* record = reinterpret_cast<std::int32_t*>(l);
            // The record is shared memory for both directions: the handler reads the pair from
            // elements 1 and 2 and writes its answer into element 3.
            seen.push_back("query " + std::to_string(w) + " " + std::to_string(record[1]) + "-" +
                           std::to_string(record[2]));
            record[3] = 0;  // the host declines the pair
        } else if (m == PAUSE_STATE_MESSAGE) {
            seen.push_back("pause " + std::to_string(w) + " " + std::to_string(l));
        }
        return 0;
    });
    // Without an engine window nothing is posted or sent.
    std::int32_t record[4] = {0, 11, 12, 1};
    EXPECT_EQ(progress_ask_host(record), -1);
    progress_pause();
    EXPECT_TRUE(progress_paused());
    // Cancelling also ends the pause; otherwise a cancelled run would go on waiting.
    progress_cancel();
    EXPECT_FALSE(progress_paused());
    EXPECT_TRUE(progress_cancelled());

    HWND engineWnd = win::createWindow(&h, "engine");
    set_engine_window(engineWnd);
    // A null record is refused before anything reaches the window, which is why seen is still
    // empty.
    EXPECT_EQ(progress_ask_host(nullptr), -1);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(progress_ask_host(record), 0);
    EXPECT_EQ(record[3], 0);
    progress_pause();
    progress_resume();
    post_pause_state(PAUSE_STATE_BASELINE, 77);
    // The query has been answered by now, but the pause states are only posted and reach the
    // handler through this pump, in the order they were posted.
    pump_messages();
    // The pause made before there was an engine window has left no entry. Pausing reports 1,
    // resuming 2, and the direct call 0 with its own value 77.
    EXPECT_EQ(seen, (std::vector<std::string>{"query 7 11-12", "pause 1 0", "pause 2 0", "pause 0 77"}));
    DestroyWindow(engineWnd);
}

// A worker that owns the engine window and its progress window, as the engine's run does: the
// engine window turns the host's commands (1 cancel, 2 pause, 3 resume) into the progress calls.
class Worker {
public:
    static constexpr UINT kCommand = WM_USER + 60;

    // Returns only when the thread has created its window, so a command can be posted straight
    // after construction.
    explicit Worker(bool withWindow)
    {
        thread_ = std::thread([this, withWindow] {
            win::FunctionHandler h([](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
                if (m == kCommand) {
                    if (w == 1) progress_cancel();
                    if (w == 2) progress_pause();
                    if (w == 3) progress_resume();
                }
                return 0;
            });
            // A window's messages go to the thread that created it, so the window must be made
            // here and not in the test's thread.
            HWND wnd = win::createWindow(&h, "engine");
            set_engine_window(wnd);
            if (withWindow) progress_open("Processing", "Baseline 1", 1, 1);
            pthread_getcpuclockid(pthread_self(), &clock_);
            {
                std::lock_guard<std::mutex> lock(m_);
                // Set under the lock and only after the progress window is open, because the
                // constructor takes it as the sign that the worker is ready.
                engine_ = wnd;
            }
            cv_.notify_all();
            {
                std::unique_lock<std::mutex> lock(m_);
                // Holds the run back until the test has posted its pause; without this the pump
                // below could find an empty queue and the run would never pause.
                cv_.wait(lock, [this] { return go_; });
            }
            pump_messages();  // takes the pause command
            // While paused this call does not return. It keeps handling messages, which is how the
            // resume or cancel command gets through.
            result_ = progress_update(50, nullptr);
            returned_ = true;
            // Cleaned up on the worker's own thread, which owns the windows, and before the
            // handler on its stack goes out of scope.
            progress_reset_state();
            set_engine_window(nullptr);
            DestroyWindow(wnd);
        });
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return engine_ != nullptr; });
    }
    ~Worker()
    {
        if (thread_.joinable()) thread_.join();
    }
    // Callable from the test's thread: engine_ does not change after the constructor has seen it
    // set.
    void Post(WPARAM command) { PostMessage(engine_, kCommand, command, 0); }
    void Go()
    {
        {
            // The flag changes under the mutex, so the worker cannot check it, miss the
            // notification and then sleep on.
            std::lock_guard<std::mutex> lock(m_);
            go_ = true;
        }
        cv_.notify_all();
    }
    double CpuSeconds() const
    {
        timespec t{};
        clock_gettime(clock_, &t);
        return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
    }
    // Waits for the run to end, so a paused worker needs its release command posted first. The
    // join also makes the worker's result_ visible here without a lock.
    int Join()
    {
        thread_.join();
        return result_;
    }
    // Atomic because the test reads it while the worker is still running.
    std::atomic<bool> returned_{false};

private:
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    HWND engine_ = nullptr;
    bool go_ = false;
    clockid_t clock_{};
    // Differs from the expected results -1, 0 and 1, so a run that set nothing would be noticed.
    int result_ = -9;
};

TEST_F(Progress, APausedRunKeepsTakingMessagesUntilResumedOrCancelled)
{
    // Resuming gives the normal answer 0 and cancelling gives 1. The last row shows that a pause
    // also holds a run with no progress window, which then answers -1.
    const struct {
        WPARAM release;
        bool window;
        int result;
    } cases[] = {{3, true, 0}, {1, true, 1}, {3, false, -1}};
    for (const auto& c : cases) {
        Worker worker(c.window);
        worker.Post(2);
        worker.Go();
        // Leaves the worker time to return too early; a pause that did not hold would be seen in
        // the next line.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(worker.returned_.load());
        worker.Post(c.release);
        EXPECT_EQ(worker.Join(), c.result);
    }
}

TEST_F(Progress, EveryStatusTextIsDrawnInTheStripAtTheBottom)
{
    // Stands in for the real drawing surface. Each opened surface gets a recording driver, and
    // Close copies its calls out because the surface owns the driver.
    struct Provider : gdi::SurfaceProvider {
        std::vector<std::string> calls;
        gdi::WindowSurface Open(CWnd*, bool) override
        {
            gdi::WindowSurface s;
            s.driver = std::make_unique<gdi::RecordingDriver>();
            s.client = CRect(0, 0, 640, 480);
            s.paint = s.client;
            return s;
        }
        void Close(CWnd*, gdi::WindowSurface& s, bool) override
        {
            for (const std::string& c : dynamic_cast<gdi::RecordingDriver*>(s.driver.get())->Calls())
                calls.push_back(c);
        }
    } provider;
    // The provider is a local object, so the earlier one has to be put back before this test ends.
    gdi::SurfaceProvider* previous = gdi::SetSurfaceProvider(&provider);
    // Without an engine window there is nowhere to draw, and the answer is 0.
    EXPECT_EQ(show_status_text("no window"), 0);
    MakeEngineWindow(true);
    EXPECT_EQ(show_status_text("Loading ROVR0451.DAT"), 1);
    EXPECT_EQ(show_status_text("Loading BASE0451.DAT"), 1);
    EXPECT_EQ(show_status_text(nullptr), 1);  // the stored text again
    EXPECT_STREQ(status_text(), "Loading BASE0451.DAT");
    std::vector<std::string> texts;
    int fills = 0;
    for (const std::string& c : provider.calls) {
        // The entry is cut before its font details, so only the part holding the text is kept for
        // the comparison.
        if (c.rfind("Text ", 0) == 0) texts.push_back(c.substr(0, c.find(" font=")));
        if (c.rfind("FillRect", 0) == 0) ++fills;
    }
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("\"Loading ROVR0451.DAT\""), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("\"Loading BASE0451.DAT\""), std::string::npos);
    // Each draw fills the background once; without that a new text would be drawn over the old
    // one.
    EXPECT_EQ(fills, 3);
    provider.calls.clear();
    clear_status_text();
    EXPECT_STREQ(status_text(), "");
    // Null means the stored text, and after clearing there is none, so nothing is drawn.
    EXPECT_EQ(show_status_text(nullptr), 0);  // nothing stored
    const std::string longText(200, 'x');
    show_status_text(longText.c_str());
    // The stored text is cut at 160 characters: 40 of the 200 are dropped.
    EXPECT_EQ(std::string(status_text()).size(), 160u);
    // A hidden engine window (as in every run) is not drawn on, and keeps the text.
    engine.ShowWindow(SW_HIDE);
    provider.calls.clear();
    // The 0 reports that nothing was drawn, not that the text was lost; the check on status_text
    // below shows that it is stored all the same.
    EXPECT_EQ(show_status_text("Loading ROVR0451.DAT"), 0);
    clear_status_text();
    EXPECT_EQ(show_status_text("Loading BASE0451.DAT"), 0);
    EXPECT_STREQ(status_text(), "Loading BASE0451.DAT");
    EXPECT_TRUE(provider.calls.empty());
    gdi::SetSurfaceProvider(previous);
}

} // namespace progress_test
