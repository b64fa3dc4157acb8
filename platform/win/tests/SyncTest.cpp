#include "platform/win/Atom.h"
#include "platform/win/WinBase.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(Events, ManualAndAutoResetWithTimeouts)
{
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    ASSERT_TRUE(manual && automatic);

    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0); // stays set
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0); // set initially, released once
    EXPECT_EQ(WaitForSingleObject(automatic, 10), WAIT_TIMEOUT);

    // Any: the first signalled handle; all: only when every one is, and auto-reset ones are taken.
    HANDLE both[2] = {manual, automatic};
    SetEvent(automatic);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(automatic);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0); // the failed wait-all took nothing
    SetEvent(manual);
    SetEvent(automatic);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0); // manual still set
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_FALSE(CloseHandle(manual));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, "named"), nullptr);
}

TEST(Events, AnotherThreadReleasesTheWaiters)
{
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD results[3] = {99, 99, 99};
    std::thread waiters[3];
    for (int i = 0; i < 3; ++i) {
        waiters[i] = std::thread([&, i] {
            results[i] = WaitForSingleObject(go, INFINITE);
            SetEvent(done);
        });
    }
    Sleep(5);
    SetEvent(go); // a manual-reset event releases every waiter
    for (auto& w : waiters)
        w.join();
    for (DWORD r : results)
        EXPECT_EQ(r, WAIT_OBJECT_0);

    // An auto-reset event set once releases one of two waiters.
    ResetEvent(go);
    HANDLE gate = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD first = 99, second = 99;
    std::thread a([&] { first = WaitForSingleObject(gate, 300); });
    std::thread b([&] { second = WaitForSingleObject(gate, 300); });
    SetEvent(gate);
    a.join();
    b.join();
    EXPECT_EQ((first == WAIT_OBJECT_0) + (second == WAIT_OBJECT_0), 1);
    CloseHandle(go);
    CloseHandle(done);
    CloseHandle(gate);
}

TEST(Atoms, NamesNumbersAndReferenceCounts)
{
    const ATOM a = GlobalAddAtom("Corvane Topic");
    ASSERT_GE(a, MAXINTATOM);
    EXPECT_EQ(GlobalAddAtom("CORVANE TOPIC"), a);
    EXPECT_EQ(GlobalFindAtom("corvane topic"), a);
    char name[64];
    EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 13u);
    EXPECT_STREQ(name, "Corvane Topic");
    EXPECT_EQ(GlobalGetAtomName(a, name, 5), 4u);
    EXPECT_STREQ(name, "Corv");
    EXPECT_NE(GlobalAddAtom("Other"), a);

    EXPECT_EQ(GlobalDeleteAtom(a), 0); // two references: one left
    EXPECT_EQ(GlobalFindAtom("Corvane Topic"), a);
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("Corvane Topic"), 0);
    EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 0u);
    EXPECT_EQ(GlobalDeleteAtom(a), a); // failure answers the atom

    const struct {
        std::string name;
        ATOM expected;
    } integers[] = {{"#123", 123}, {"#49151", 49151}, {"#0", 0}, {"#49152", 0}, {"#12x", 0}, {"#", 0}};
    for (const auto& c : integers)
        EXPECT_EQ(GlobalAddAtom(c.name.c_str()), c.expected) << c.name;
    EXPECT_EQ(GlobalAddAtom(MAKEINTATOM(77)), 77);
    EXPECT_EQ(GlobalGetAtomName(123, name, sizeof name), 4u);
    EXPECT_STREQ(name, "#123");
    EXPECT_EQ(GlobalDeleteAtom(123), 0);
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'n').c_str()), 0);
    EXPECT_NE(GlobalAddAtom(std::string(255, 'n').c_str()), 0);
    EXPECT_EQ(GlobalAddAtom(""), 0);
}

} // namespace
