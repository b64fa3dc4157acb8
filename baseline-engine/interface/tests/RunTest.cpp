#include "baseline-engine/interface/ferrixmain.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/ferrixseams.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/win/Atom.h"
#include "platform/win/WinBase.h"
#include "testing/FerrixHost.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace run_test {

using suite_testing::FerrixHost;

// Atomic because the session function sets it inside the run while the engine reads it through the
// tick source.
std::atomic<ULONGLONG> steppedTicks{0};
ULONGLONG steppedTick() { return steppedTicks.load(); }

class Run : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        // The engine's own entries come back after the test: later tests run real work.
        loaded = ferrix_seams();
        ferrix_seams_reset();
        log_set_file_name(dir.file("ferrix.log").c_str());
        log_set_level(10);
        session = ferrix_CreateSession();
        ferrix_SessionSetName(session, "run one");
        ferrix_SessionAddFile(session, "base.dat", 11);
    }
    void TearDown() override
    {
        // Must come first: a run still going after a failed test would otherwise go on using the
        // tick source, the session and the seams that are taken away below.
        ferrix_run_shutdown();
        win::setTickSource(nullptr);
        ferrix_DeleteSession(session);
        ferrix_seams() = loaded;
        progress_reset_state();
        log_reset_state();
    }
    FerrixSeams loaded;
    // A run that takes the engine's messages until it is cancelled, then ends with code 1.
    static int runUntilCancelled(const char* text)
    {
        while (!progress_cancelled()) {
            progress_update(50, text);
            // Cancel, close and pause reach the run as messages, so without pumping here the loop
            // would not see them and would not end.
            pump_messages();
            Sleep(2);
        }
        return 1;
    }
    suite_testing::TempDir dir;
    FerrixSession* session = nullptr;
};

TEST_F(Run, ARunNotifiesItsStartItsMessagesAndItsEnd)
{
    std::string seenName;
    const std::string longText(300, 'x');
    std::string wide;
    // The 400 bytes exceed the limit of 255, which falls in the middle of a two-byte character, so
    // the text must be cut to 254 bytes, or 127 whole characters.
    for (int i = 0; i < 200; ++i) wide += "\xc3\xa9";  // 400 bytes of two-byte characters
    // The lambda refers to locals of the test, so the test has to wait for the end of the run
    // before it leaves.
    ferrix_seams().run_session = [&](FerrixSession* copy) {
        seenName = copy->name;
        progress_update(10, "Loading");
        log_text(LOG_HOST | 5, "status five");
        log_text(LOG_HOST | LOG_WARNING, (longText + longText).c_str());
        log_text(LOG_HOST | 5, wide.c_str());
        return 7;
    };
    FerrixHost host;
    ASSERT_EQ(ferrix_Process(host.window(), session), 0);
    ferrix_DeleteSession(session);  // the run works on its own copy
    // Keeps TearDown from deleting the session a second time.
    session = nullptr;
    ASSERT_TRUE(host.waitFinished());
    EXPECT_EQ(seenName, "run one");
    EXPECT_EQ(host.codes(), (std::vector<WPARAM>{FERRIX_RUN_STARTED, FERRIX_PROGRESS, FERRIX_STATUS, FERRIX_STATUS,
                                                 FERRIX_STATUS, FERRIX_RUN_FINISHED}));
    const auto& n = host.notifications();
    EXPECT_NE(n[0].value, 0);
    EXPECT_EQ(n[1].high, 10u);
    EXPECT_EQ(n[1].text, "Loading");
    EXPECT_EQ(n[2].high, 5u);
    EXPECT_EQ(n[2].text, "status five");
    EXPECT_EQ(n[3].high, static_cast<unsigned>(LOG_WARNING));
    EXPECT_EQ(n[3].text, std::string(255, 'x'));
    EXPECT_EQ(n[4].text, wide.substr(0, 254));  // cut before a character that does not fit
    EXPECT_EQ(host.exitCode(), 7);
    // The texts travel as global atoms, which outlive a message unless they are deleted, so none
    // may be left after the run.
    for (const char* text : {"Loading", "status five"}) EXPECT_EQ(GlobalFindAtom(text), 0) << text;
    EXPECT_EQ(ferrix_engine_window(), nullptr);
    EXPECT_EQ(ferrix_Cancel(), 0);
    EXPECT_EQ(ferrix_Pause(1), 0);
}

// With the seams reset there is no session function. Starting still succeeds, and the lack of one
// shows only in the exit code, whereas a null session is refused at once.
TEST_F(Run, WithoutARunDriverTheRunEndsWithItsCode)
{
    FerrixHost host;
    ASSERT_EQ(ferrix_Process(host.window(), session), 0);
    ASSERT_TRUE(host.waitFinished());
    EXPECT_EQ(host.exitCode(), FERRIX_EXIT_NO_DRIVER);
    EXPECT_EQ(ferrix_Process(host.window(), nullptr), -1);
    EXPECT_STREQ(ferrix_LogFileName(), dir.file("ferrix.log").c_str());
}

TEST_F(Run, ASecondRunIsRefusedAndCancelOrCloseEndsTheFirst)
{
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close" : "cancel");
        progress_reset_state();  // a run driver opens its progress afresh
        ferrix_seams().run_session = [](FerrixSession*) { return runUntilCancelled("working"); };
        FerrixHost host;
        ASSERT_EQ(ferrix_Process(host.window(), session), 0);
        // Waits for a first progress message, so the run is known to be working before the second
        // start and the cancel.
        ASSERT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_PROGRESS) > 0; }));
        EXPECT_EQ(ferrix_Process(host.window(), session), -1);
        if (byClose)
            ASSERT_TRUE(PostMessage(ferrix_engine_window(), WM_CLOSE, 0, 0));
        else
            EXPECT_EQ(ferrix_Cancel(), 1);
        ASSERT_TRUE(host.waitFinished());
        EXPECT_EQ(host.exitCode(), 1);
        EXPECT_EQ(host.count(FERRIX_RUN_FINISHED), 1);
    }
}

TEST_F(Run, PauseHoldsTheProgressUntilResumed)
{
    ferrix_seams().run_session = [](FerrixSession*) { return runUntilCancelled("step"); };
    FerrixHost host;
    ASSERT_EQ(ferrix_Process(host.window(), session), 0);
    ASSERT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_PROGRESS) > 0; }));
    EXPECT_EQ(ferrix_Pause(1), 1);
    ASSERT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_RUN_STATE) == 1; }));
    // Counted after the pause has been notified, so messages sent before it took effect are
    // already included.
    const int progressWhenPaused = host.count(FERRIX_PROGRESS);
    // The condition stays false, so this pumps for its full 250 ms. That is longer than the 100 ms
    // in which a repeated text is dropped, so a run that was not held would show up.
    host.pumpUntil([] { return false; }, 250);
    EXPECT_EQ(host.count(FERRIX_PROGRESS), progressWhenPaused);
    EXPECT_EQ(ferrix_Pause(0), 1);
    ASSERT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_RUN_STATE) == 2; }));
    ASSERT_TRUE(host.pumpUntil([&] { return host.count(FERRIX_PROGRESS) > progressWhenPaused; }));
    EXPECT_EQ(ferrix_Cancel(), 1);
    ASSERT_TRUE(host.waitFinished());
    std::vector<unsigned> states;
    for (const auto& n : host.notifications())
        if (n.code == FERRIX_RUN_STATE) states.push_back(static_cast<unsigned>(n.value & 0xFFFF));
    EXPECT_EQ(states, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(GlobalFindAtom("step"), 0);
}

// The time is measured from the last message sent, not from the last one dropped: 30 comes 50 ms
// after the dropped 25 but 150 ms after 10, so it passes. At 1100 exactly 100 ms have gone by and
// the text is still dropped.
TEST_F(Run, TheProgressFilterDropsARepeatedTextWithin100Milliseconds)
{
    win::setTickSource(steppedTick);
    ferrix_seams().run_session = [](FerrixSession*) {
        const struct {
            ULONGLONG tick;
            std::uint16_t position;
            const char* text;
        } steps[] = {{1000, 10, "same"}, {1050, 20, "same"}, {1100, 25, "same"}, {1150, 30, "same"},
                     {1160, 40, "other"}, {1170, 50, "same"}, {900, 60, "same"}, {910, 70, nullptr}, {920, 80, nullptr}};
        for (const auto& s : steps) {
            steppedTicks.store(s.tick);
            progress_update(s.position, s.text);
        }
        return 0;
    };
    FerrixHost host;
    ASSERT_EQ(ferrix_Process(host.window(), session), 0);
    ASSERT_TRUE(host.waitFinished());
    std::vector<unsigned> positions;
    for (const auto& n : host.notifications())
        if (n.code == FERRIX_PROGRESS) positions.push_back(n.high);
    // 20 and 25 repeat "same" within 100 ms; 60 comes at an earlier tick; 80 repeats no text.
    EXPECT_EQ(positions, (std::vector<unsigned>{10, 30, 40, 50, 60, 70}));
    EXPECT_EQ(GlobalFindAtom("same"), 0);
    EXPECT_EQ(GlobalFindAtom("other"), 0);
}

// The host answers in the record itself, so the run sees the changes after the call: 42 from query
// 3, and 5 + 6 = 11 from query 7, which progress_ask_host sends.
TEST_F(Run, QueriesGoToTheHostAndFailWithoutOne)
{
    std::vector<LRESULT> results;
    ferrix_seams().run_session = [&](FerrixSession*) {
        std::int32_t record[8] = {};
        results.push_back(SendMessage(engine_window(), ENGINE_QUERY_MESSAGE, 3, reinterpret_cast<LPARAM>(record)));
        results.push_back(record[1]);
        std::int32_t approval[4] = {0, 5, 6, 1};
        results.push_back(progress_ask_host(approval));
        results.push_back(approval[3]);
        return 0;
    };
    {
        FerrixHost host;
        host.answer(3, [](std::int32_t* record) {
            record[1] = 42;
            return LRESULT{1};
        });
        host.answer(7, [](std::int32_t* record) {
            record[3] = record[1] + record[2];
            return LRESULT{1};
        });
        ASSERT_EQ(ferrix_Process(host.window(), session), 0);
        ASSERT_TRUE(host.waitFinished());
        EXPECT_EQ(results, (std::vector<LRESULT>{1, 42, 0, 11}));
        EXPECT_EQ(host.count(FERRIX_QUERY), 2);
    }
    results.clear();
    FerrixHost bystander;  // sees the broadcast end only
    ASSERT_EQ(ferrix_Process(nullptr, session), 0);
    ASSERT_TRUE(bystander.waitFinished());
    // With no host the plain query answers -1 and leaves its record at 0, while progress_ask_host
    // still answers 0 and the approval keeps the 1 it was given.
    EXPECT_EQ(results, (std::vector<LRESULT>{-1, 0, 0, 1}));
    EXPECT_EQ(bystander.codes(), (std::vector<WPARAM>{FERRIX_RUN_FINISHED}));
}

TEST_F(Run, UnloadingTheEngineMidRunCancelsAndWaits)
{
    ferrix_seams().run_session = [](FerrixSession*) { return runUntilCancelled(nullptr); };
    FerrixHost host;
    ASSERT_EQ(ferrix_Process(host.window(), session), 0);
    // Waits until the engine window exists, so that the unload meets a run in progress.
    ASSERT_TRUE(host.pumpUntil([] { return ferrix_engine_window() != nullptr; }));
    EXPECT_EQ(DllMain(nullptr, DLL_PROCESS_DETACH, nullptr), TRUE);
    // Checked without pumping in between: the unload itself has to wait for the run to end. The
    // exit code 1 below shows that it ended by being cancelled.
    EXPECT_EQ(ferrix_run_active(), 0);
    ASSERT_TRUE(host.waitFinished());
    EXPECT_EQ(host.exitCode(), 1);
}

}  // namespace run_test
