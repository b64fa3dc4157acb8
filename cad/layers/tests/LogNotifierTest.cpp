// The log notifier: listeners in subscription order, at most ten, removal of the first matching
// pair only, and copies of the message for each.
#include "cad/layers/tLogNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cad_log_test {

std::vector<std::string> g_heard;

void Hear(std::intptr_t context, tLogMessage message)
{
    g_heard.push_back(std::to_string(context) + ":" + message.Text().GetString() + ":" + std::to_string(message.Code()));
}

void Other(std::intptr_t context, tLogMessage) { g_heard.push_back("other " + std::to_string(context)); }

TEST(LogNotifier, ListenersInOrderAtMostTen)
{
    g_heard.clear();
    tLogNotifier notifier;
    const tString text("Layer missing");
    notifier.Notify(tLogMessage(tDateTime{1, 2}, 3, 4, &text));
    EXPECT_TRUE(g_heard.empty());
    for (std::intptr_t i = 1; i <= 11; ++i)
        EXPECT_EQ(&notifier.Subscribe(i, &Hear), &notifier);
    EXPECT_EQ(notifier.Count(), 10u);
    EXPECT_FALSE(notifier.IsSubscribed(11, &Hear));
    notifier.Notify(tLogMessage(tDateTime{1, 2}, 3, 4, &text));
    ASSERT_EQ(g_heard.size(), 10u);
    EXPECT_EQ(g_heard.front(), "1:Layer missing:4");
    EXPECT_EQ(g_heard.back(), "10:Layer missing:4");

    // Removing one keeps the order of the rest; an unknown pair changes nothing.
    notifier.Unsubscribe(3, &Hear);
    notifier.Unsubscribe(3, &Other);
    notifier.Unsubscribe(99, &Hear);
    EXPECT_EQ(notifier.Count(), 9u);
    g_heard.clear();
    notifier.Notify(tLogMessage(tDateTime{}, 0, 1, nullptr));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"1::1", "2::1", "4::1", "5::1", "6::1", "7::1", "8::1", "9::1", "10::1"}));
}

TEST(LogNotifier, APairSubscribedTwiceHearsTwiceAndLeavesOnceAtATime)
{
    g_heard.clear();
    tLogNotifier notifier;
    notifier.Subscribe(5, &Hear).Subscribe(6, &Other).Subscribe(5, &Hear);
    const tString text("x");
    notifier.Notify(tLogMessage(tDateTime{}, 0, 2, &text));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"5:x:2", "other 6", "5:x:2"}));
    notifier.Unsubscribe(5, &Hear);
    EXPECT_TRUE(notifier.IsSubscribed(5, &Hear));
    g_heard.clear();
    notifier.Notify(tLogMessage(tDateTime{}, 0, 2, &text));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"other 6", "5:x:2"}));
}

} // namespace cad_log_test
