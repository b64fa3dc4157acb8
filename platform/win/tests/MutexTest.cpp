// Mutexes: ownership by thread with recursion, and named mutexes between processes, where a holder
// that ends without releasing leaves the mutex abandoned.
#include "platform/win/Mutex.h"
#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>

// Ownership is counted. Creating with TRUE takes the mutex once and the wait by the same thread
// takes it again, so it needs two releases before another thread can have it. A third release
// finds no ownership left and fails with ERROR_NOT_OWNER.
TEST(Mutex, OneThreadOwnsItAtATimeAndMayTakeItAgain)
{
    HANDLE m = CreateMutex(nullptr, TRUE, "suite test mutex/threads");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // again, by the owner
    DWORD other = 0;
    BOOL otherRelease = TRUE;
    std::thread([&] {
        // The wait must run its full 30 ms, as the creating thread holds the mutex twice. The
        // refused release must also leave the count alone, or the owner's two releases below could
        // not both succeed.
        other = WaitForSingleObject(m, 30);
        otherRelease = ReleaseMutex(m);
    }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_FALSE(otherRelease);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    // A fresh thread can take the mutex once the count is back to zero. It releases before it
    // ends, so that it does not end as the owner.
    std::thread([&] {
        other = WaitForSingleObject(m, 1000);
        ReleaseMutex(m);
    }).join();
    EXPECT_EQ(other, WAIT_OBJECT_0);

    // A second create under a name in use opens the existing mutex and still returns a handle.
    // Only the last error tells the two outcomes apart, so it is read before another call can
    // change it.
    HANDLE again = CreateMutex(nullptr, FALSE, "suite test mutex/threads");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(again);
    CloseHandle(m);
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, "suite test mutex/nobody made this"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Mutex, ANamedMutexIsSharedWithOtherProcessesAndAbandonedWhenItsHolderDies)
{
    struct Case {
        const char* name;
        bool release;
        // What the parent's first wait returns after the child has ended.
        DWORD expect;
    };
    const Case cases[] = {
        {"suite test mutex/released", true, WAIT_OBJECT_0},
        {"suite test mutex/abandoned", false, WAIT_ABANDONED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child takes the mutex and ends, releasing it first or not.
        const suite_testing::ChildResult child = suite_testing::RunChild(
            [&](int) {
                // TRUE makes the child the owner from the start, with no separate wait. The
                // nonzero results keep a failed create (2) apart from a failed release (3).
                HANDLE m = CreateMutex(nullptr, TRUE, c.name);
                if (!m)
                    return 2;
                if (c.release && !ReleaseMutex(m))
                    return 3;
                return 0;  // ends without closing
            },
            10);
        ASSERT_EQ(child.status, 0) << child.text;
        HANDLE m = OpenMutex(MUTEX_ALL_ACCESS, FALSE, c.name);
        ASSERT_NE(m, nullptr);
        // WAIT_ABANDONED grants ownership just as WAIT_OBJECT_0 does, so the release that follows
        // must succeed in both cases.
        EXPECT_EQ(WaitForSingleObject(m, 1000), c.expect);
        EXPECT_TRUE(ReleaseMutex(m));
        // Released properly now: the next taker gets it plainly.
        EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(m));
        CloseHandle(m);
    }
}

TEST(Mutex, AWaitInAnotherProcessEndsWhenTheHolderReleases)
{
    const char* name = "suite test mutex/cross";
    // The child holds the mutex for a moment; this process waits for it meanwhile.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // RunChild hands back the child's result, so it runs on its own thread while this one waits on
    // the mutex.
    std::thread holder([&] {
        suite_testing::RunChild(
            [&](int) {
                HANDLE m = CreateMutex(nullptr, TRUE, name);
                const char ready = 'r';
                // The byte goes out only after the mutex exists and is owned. The parent blocks on
                // reading it, so its OpenMutex cannot come before the name is there.
                if (::write(fds[1], &ready, 1) != 1)
                    return 4;
                Sleep(150);
                return m && ReleaseMutex(m) ? 0 : 5;
            },
            10);
    });
    char ready = 0;
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    HANDLE m = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name);
    ASSERT_NE(m, nullptr);
    // The 20 ms wait falls within the child's 150 ms hold and times out. The second wait must then
    // be ended by the release, well before its 5000 ms run out.
    EXPECT_EQ(WaitForSingleObject(m, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(m, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
    holder.join();
    ::close(fds[0]);
    ::close(fds[1]);
}
