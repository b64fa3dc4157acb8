#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/ResourceStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace resstring_test {

class ResString : public ::testing::Test {
protected:
    void SetUp() override
    {
        res_string_reset_state();
        unsetenv("GPSHOWVSIDS");
        table.Set(1, "one");
        table.Set(2, "two");
        table.Set(3, "three");
        table.Set(300, std::string(300, 'L'));
        table.Set(301, std::string(254, 'a') + "\xC3\xA9");  // a two-byte character across the cut
        module.strings = &table;
    }
    void TearDown() override
    {
        res_string_reset_state();
        unsetenv("GPSHOWVSIDS");
    }
    tStringTable table;
    ResModule module;
};

TEST_F(ResString, RingOfEightBuffers)
{
    vs_RegisterInstance(&module);
    char* got[9];
    for (int k = 0; k < 9; ++k) got[k] = res_string(static_cast<std::uint16_t>(1 + k % 3));
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b) EXPECT_NE(got[a], got[b]) << a << " " << b;
    EXPECT_EQ(got[8], got[0]);
    EXPECT_STREQ(got[8], "three");
    // The ring starts at buffer 1, so the seventh lookup used the single buffer, and
    // res_string_single overwrites it.
    char* single = res_string_single(2);
    EXPECT_EQ(single, got[6]);
    EXPECT_STREQ(got[6], "two");
    // The first lookup after making the buffers took ring buffer 1.
    res_string_alloc(7, 256);
    char* first = res_string(1);
    EXPECT_EQ(res_string_n(2, 1), first);
    EXPECT_STREQ(first, "two");
}

TEST_F(ResString, IndexedBuffersAndMissingTexts)
{
    vs_RegisterInstance(&module);
    char* zero = res_string_n(1, 0);
    EXPECT_EQ(res_string_n(2, 7), zero);
    EXPECT_EQ(res_string_n(3, -1), zero);
    EXPECT_STREQ(zero, "three");
    EXPECT_STREQ(res_string_n(9, 3), "vs_StringN(): Missing String Resource: wStringID=9");
    EXPECT_STREQ(res_string(20351), "vs_String(): Missing String Resource: wStringID=20351");
    EXPECT_STREQ(res_string_single(20351), "vs_String(): Missing String Resource: wStringID=20351");
    EXPECT_EQ(std::string(res_string(300)), std::string(255, 'L'));
    EXPECT_EQ(std::string(res_string(301)), std::string(254, 'a'));  // not a broken character
    // An explicit library is read without being registered.
    tStringTable other;
    other.Set(1, "other one");
    ResModule otherModule{&other, nullptr};
    EXPECT_STREQ(res_string(&otherModule, 1), "other one");
    EXPECT_STREQ(res_string_single(&otherModule, 1), "other one");
}

TEST_F(ResString, UnregisteredAndShowIds)
{
    const char unregistered[] = "<Error: vs_RegisterInstance() not called before string retrieval>";
    EXPECT_STREQ(res_string(1), unregistered);
    EXPECT_STREQ(res_string_single(1), unregistered);

    setenv("GPSHOWVSIDS", "YES", 1);
    res_string_free();
    vs_RegisterInstance(&module);
    EXPECT_STREQ(res_string(20351), "<20351>");
    EXPECT_STREQ(res_string_single(1), "<1>");
    EXPECT_STREQ(res_string_n(1, 2), "one");  // the indexed lookup always reads the library
}

TEST_F(ResString, AllocationLimits)
{
    EXPECT_EQ(res_string_alloc(0, 256), -1);
    EXPECT_EQ(res_string_alloc(7, 1), -1);
    EXPECT_EQ(res_string_alloc(2, 8), 0);
    vs_RegisterInstance(&module);
    EXPECT_STREQ(res_string(3), "three");
    EXPECT_STREQ(res_string(300), "LLLLLLL");
}

TEST_F(ResString, ThreadsKeepTheirOwnTexts)
{
    vs_RegisterInstance(&module);
    // The host takes a text; the worker then takes many; the host's text is still its own.
    std::atomic<int> step{0};
    std::string workerLast;
    std::thread worker([&] {
        while (step.load() != 1) std::this_thread::yield();
        for (int k = 0; k < 20; ++k) workerLast = res_string(2);
        step = 2;
    });
    char* hostText = res_string(1);
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
    worker.join();
    EXPECT_STREQ(hostText, "one");
    EXPECT_EQ(workerLast, "two");
}

TEST(ResStringLibrary, TheEngineLibraryLoads)
{
    const ResModule* lib = res_load_library("ferrix/Daxrel313");
    ASSERT_NE(lib, nullptr);
    ASSERT_NE(lib->strings, nullptr);
    EXPECT_NE(lib->ui, nullptr);
    EXPECT_NE(lib->strings->Find(27000), nullptr);
    EXPECT_EQ(res_load_library("ferrix/NoSuchLibrary"), nullptr);
}

} // namespace resstring_test
