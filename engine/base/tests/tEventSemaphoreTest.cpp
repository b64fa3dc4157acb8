/*
 * Tests an event that stays posted until it is reset, so one Post releases all present and later
 * waits. Errors come back as codes, with 0 for success. Waiting times are in seconds.
 */
#include "engine/base/tEventSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(tEventSemaphore, NewSemaphoreTimesOutAndPostReleasesEveryWait)
{
    tEventSemaphore s;
    EXPECT_EQ(s.IsPosted(), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.Wait(tDuration(0.2)).ErrorCode(), kSemTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));

    EXPECT_EQ(s.Post().ErrorCode(), 0);
    // A wait of 0 only looks at the state. Three successes in a row show that a wait does not use
    // up the post.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.Wait(tDuration(0.0)).ErrorCode(), 0);
    EXPECT_EQ(s.IsPosted(), 1);
    EXPECT_EQ(s.Reset().ErrorCode(), 0);
    EXPECT_EQ(s.Wait(tDuration(0.0)).ErrorCode(), kSemTimeout);
}

TEST(tEventSemaphore, UnlimitedWaitEndsWhenAnotherThreadPosts)
{
    tEventSemaphore s;
    // Each thread counts itself just before it waits, so Post may come before a wait has begun.
    // This does no harm, because the event stays posted. Both a negative and a null duration wait
    // without limit.
    std::atomic<int> waiters{0};
    std::atomic<int> released{0};
    std::thread a([&] { ++waiters; if (s.Wait(tDuration(-1.0)).ErrorCode() == 0) ++released; });
    std::thread b([&] { ++waiters; if (s.Wait(tDuration(kNullTimeValue)).ErrorCode() == 0) ++released; });
    while (waiters < 2) std::this_thread::yield();
    EXPECT_EQ(s.Post().ErrorCode(), 0);
    a.join();
    b.join();
    EXPECT_EQ(released, 2);
}

TEST(tEventSemaphore, OpenAndCloseStates)
{
    tEventSemaphore s;
    const void* first = s.Handle();
    ASSERT_NE(first, nullptr);
    // The constructor has already opened it; a second Open is refused and keeps the handle.
    EXPECT_EQ(s.Open().ErrorCode(), kSemAlreadyOpen);
    EXPECT_EQ(s.Handle(), first);
    EXPECT_EQ(s.Close().ErrorCode(), 0);
    EXPECT_EQ(s.Close().ErrorCode(), kSemNotOpen);
    EXPECT_EQ(s.Handle(), nullptr);
    EXPECT_EQ(s.Wait(tDuration(1.0)).ErrorCode(), kSemInvalidHandle);
    EXPECT_EQ(s.Post().ErrorCode(), kSemInvalidHandle);
    // The 7 shows that Query stores 0 even when it fails.
    int posted = 7;
    EXPECT_EQ(s.Query(posted).ErrorCode(), kSemInvalidHandle);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(s.Open().ErrorCode(), 0);
    EXPECT_EQ(s.IsPosted(), 0);
}

TEST(tSemaphoreError, Messages)
{
    EXPECT_STREQ(tSemaphoreError(6).Message(), "Yarro: Timeout waiting for semaphore");
    EXPECT_STREQ(tSemaphoreError(20).Message(), "Yarro: Mutex Object has been abandoned!");
    EXPECT_STREQ(tSemaphoreError(0).Message(), "");
    // Codes without a text, here 21 and -1, give the prefix alone, while 0 gives no text at all.
    EXPECT_STREQ(tSemaphoreError(21).Message(), "Yarro: ");
    EXPECT_STREQ(tSemaphoreError(-1).Message(), "Yarro: ");
}
