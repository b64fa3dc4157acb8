// The two GIS logs: nothing formatted without a subscriber, at most ten subscribers, the notifier
// gone with the last, each log on its own, texts bounded to the buffer.
#include "GISTestSupport.h"

#include "engine/base/tTime.h"

namespace gis_log_test {

using gis_testing::GISModelTest;
using gis_testing::LogRecorder;

class GISLogs : public GISModelTest {};

int gCalls = 0;
void Count(std::intptr_t, tLogMessage) { ++gCalls; }

TEST_F(GISLogs, SubscribersAndTheNotifier)
{
    tGISLog& log = GISModelLog();
    EXPECT_EQ(0u, log.LogSubscriberCount());
    EXPECT_FALSE(log.HasNotifier());
    // Without a subscriber nothing is formatted ("%n" would store the count of bytes so far).
    int formatted = -1;
    log.Log(2, "%n", &formatted);
    log.LogAt(tDateTime{}, 2, 0, "%n", &formatted);
    EXPECT_EQ(-1, formatted);
    log.NotifyLog(tLogMessage());
    log.LogUnsubscribe(1, &Count);
    EXPECT_FALSE(log.HasNotifier());

    gCalls = 0;
    for (std::intptr_t i = 1; i <= 11; ++i)
        log.LogSubscribe(i, &Count);
    EXPECT_EQ(10u, log.LogSubscriberCount());
    log.Log(2, "%n", &formatted);
    EXPECT_EQ(0, formatted);
    EXPECT_EQ(10, gCalls);
    log.LogUnsubscribe(11, &Count);  // never held
    EXPECT_EQ(10u, log.LogSubscriberCount());
    for (std::intptr_t i = 1; i <= 9; ++i)
        log.LogUnsubscribe(i, &Count);
    EXPECT_TRUE(log.HasNotifier());
    log.LogUnsubscribe(10, &Count);
    EXPECT_FALSE(log.HasNotifier());
    EXPECT_EQ(0u, log.LogSubscriberCount());
    gCalls = 0;
    log.Log(2, "%d", 7);
    EXPECT_EQ(0, gCalls);

    log.LogSubscribe(1, &Count);
    log.LogReset();
    EXPECT_FALSE(log.HasNotifier());
}

TEST_F(GISLogs, TheTwoLogsAreApart)
{
    LogRecorder model(GISModelLog());
    GISWriterLog().LogAt(tDateTime{2461000, 5}, 2, 0, "%s", "writer");
    EXPECT_TRUE(model.Entries().empty());
    EXPECT_FALSE(GISWriterLog().HasNotifier());

    LogRecorder writer(GISWriterLog());
    LogGISMessage(tDateTime{2461000, 5}, 2, 4, "%s %d", "shape", 3);
    GISModelLog().Log(1, "%s", "model");
    ASSERT_EQ(1u, writer.Entries().size());
    EXPECT_EQ("shape 3", writer.Entries()[0].text);
    EXPECT_EQ(4, writer.Entries()[0].code);
    ASSERT_EQ(1u, model.Entries().size());
    EXPECT_EQ("model", model.Entries()[0].text);
    EXPECT_EQ(1, model.Entries()[0].level);
    EXPECT_EQ(0, model.Entries()[0].code);
}

TEST_F(GISLogs, LongTextsAreBoundedAndStampsAreUTC)
{
    LogRecorder model(GISModelLog());
    const std::string longText(10000, 'y');
    GISModelLog().Log(2, "%s", longText.c_str());
    ASSERT_EQ(1u, model.Entries().size());
    EXPECT_EQ(std::string(4095, 'y'), model.Entries()[0].text);

    // 2026-01-02 03:04:05.5 is Julian day 2461043 and 11045500 ms.
    const tTime t(tDate(2026, 1, 2), tDuration(3 * 3600 + 4 * 60 + 5.5));
    const tDateTime stamp = LogTimeStamp(t);
    EXPECT_EQ(2461043, stamp.day);
    EXPECT_EQ(11045500, stamp.time);
}

}  // namespace gis_log_test
