/*
 * Checks arrays whose elements lie in pages of 32768 bytes that are made when first needed, and
 * after them the working records of the current styles. A handle from 1 to 254 names a slot in a
 * table shared by the whole program; creating takes the lowest free slot, and freeing sets the
 * handle to 0. Put and Get copy whole elements and grow the array when the index lies beyond its
 * end, while PagedArrayElement and the page list hand out addresses in place without growing it.
 * The fixture empties the table before each test and frees what is left afterwards.
 */
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RunTime.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

class PagedArrayTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        PagedArrayResetAll();
    }
    void TearDown() override
    {
        for (int i = 1; i <= PagedArraySlots; ++i) {
            TPagedArrayHandle h = static_cast<TPagedArrayHandle>(i);
            if (PagedArrayInUse(h))
                PagedArrayFree(h);
        }
        RoadUnitsTest::TearDown();
    }
};

// Gives each element a pattern of its own, so that mixed-up elements or bytes show. Values wrap at
// 256: seed 5 starts with 5 * 31 + 1 = 156. Seeds 256 apart give the same record.
std::vector<std::uint8_t> Record(int size, int seed)
{
    std::vector<std::uint8_t> r(size);
    for (int i = 0; i < size; ++i)
        r[i] = static_cast<std::uint8_t>(seed * 31 + i * 7 + 1);
    return r;
}

TEST_F(PagedArrayTest, PageCountsAtCreation)
{
    // The page count is (highest + 1) * size divided by 32768 and rounded up: 32768 elements of 1
    // byte fill one page exactly, one more opens a second, and 1001 * 298 = 298298 bytes need 10.
    const struct {
        int highest, size, pages;
    } cases[] = {{0, 32768, 1}, {0, 32769, 2}, {0, 1, 1}, {32767, 1, 1}, {32768, 1, 2}, {9, 298, 1}, {1000, 298, 10}};
    for (const auto& c : cases) {
        TPagedArrayHandle h = 0;
        ASSERT_TRUE(PagedArrayCreate(h, c.highest, c.size, "count"));
        EXPECT_EQ(c.pages, PagedArrayPageCount(h)) << c.highest << " x " << c.size;
        // Creation only works out the number; no page exists until an element is used.
        EXPECT_EQ(0, PagedArrayPagesMade(h));
        PagedArrayFree(h);
        EXPECT_EQ(0, h);
    }
    TPagedArrayHandle h = 77;
    EXPECT_FALSE(PagedArrayCreate(h, -1, 10, "neg"));
    EXPECT_EQ(77, h);
}

TEST_F(PagedArrayTest, GrowingKeepsTheElements)
{
    TPagedArrayHandle h = 0;
    ASSERT_TRUE(PagedArrayCreate(h, 10, 298, "grow"));
    for (int i = 0; i <= 10; ++i)
        PagedArrayPut(h, i, Record(298, i).data());
    // A write beyond the end grows the array just to the index written, 1000, unlike the read
    // below, which takes it to 1001 + 500 = 1501.
    PagedArrayPut(h, 1000, Record(298, 1000).data());
    EXPECT_EQ(1000, PagedArrayHighestIndex(h));
    EXPECT_EQ(1001 * 298 / 32768 + 1, PagedArrayPageCount(h));
    std::vector<std::uint8_t> back(298);
    for (int i : {0, 5, 10, 1000}) {
        PagedArrayGet(h, i, back.data());
        EXPECT_EQ(Record(298, i), back) << i;
    }
    // A read beyond the end grows by half again and reads zero bytes.
    PagedArrayGet(h, 1001, back.data());
    EXPECT_EQ(1501, PagedArrayHighestIndex(h));
    EXPECT_EQ(std::vector<std::uint8_t>(298, 0), back);
}

TEST_F(PagedArrayTest, AnElementAcrossTwoPagesAndUntouchedElements)
{
    TPagedArrayHandle h = 0;
    ASSERT_TRUE(PagedArrayCreate(h, 400, 96, "split"));
    // The page border at 32768 divides this element: 32 bytes lie in page 0 and 64 in page 1, so
    // both pages get made.
    PagedArrayPut(h, 341, Record(96, 341).data());  // bytes 32736 to 32831
    EXPECT_EQ(2, PagedArrayPagesMade(h));
    std::vector<std::uint8_t> back(96);
    PagedArrayGet(h, 341, back.data());
    EXPECT_EQ(Record(96, 341), back);
    // Untouched elements read zero, filling or not; a fill byte fills the pages made later.
    PagedArrayGet(h, 340, back.data());
    EXPECT_EQ(std::vector<std::uint8_t>(96, 0), back);
    PagedArrayGet(h, 390, back.data());
    EXPECT_EQ(std::vector<std::uint8_t>(96, 0), back);
    PagedArraySetFill(h, true, 0xAB);
    // Element 10000 starts at byte 960000, in page 29, which is made only now and so takes the
    // fill byte.
    PagedArrayGet(h, 10000, back.data());
    EXPECT_EQ(std::vector<std::uint8_t>(96, 0xAB), back);
    PagedArrayGet(h, 0, back.data());  // page 0 existed before
    EXPECT_EQ(std::vector<std::uint8_t>(96, 0), back);
    PagedArraySetFill(h, true, 0);
    PagedArrayGet(h, 20000, back.data());
    EXPECT_EQ(std::vector<std::uint8_t>(96, 0), back);
}

// Elements reached in place: only those already made and within one page; a write there is
// what Get reads next, and Touch changes the stamp as a Put does.
TEST_F(PagedArrayTest, ElementsInPlace)
{
    TPagedArrayHandle h = 0;
    ASSERT_TRUE(PagedArrayCreate(h, 400, 96, "inplace"));
    EXPECT_EQ(nullptr, PagedArrayElement(h, 5));  // its page is not made yet
    PagedArrayPut(h, 5, Record(96, 5).data());
    PagedArrayPut(h, 341, Record(96, 341).data());  // bytes 32736 to 32831: across two pages
    EXPECT_EQ(nullptr, PagedArrayElement(h, 341));
    EXPECT_EQ(nullptr, PagedArrayElement(h, 401));  // beyond the array
    EXPECT_EQ(nullptr, PagedArrayElement(h, -1));
    EXPECT_EQ(nullptr, PagedArrayElement(0, 5));
    EXPECT_EQ(nullptr, PagedArrayElement(200, 5));  // no such array
    std::uint8_t* at = PagedArrayElement(h, 5);
    ASSERT_NE(nullptr, at);
    EXPECT_EQ(0, std::memcmp(at, Record(96, 5).data(), 96));
    // Element 340 takes bytes 32640 to 32735, and the next one would cross the border at 32768.
    EXPECT_EQ(at + 96 * 335, PagedArrayElement(h, 340));  // the last whole element of page 0
    const std::uint64_t before = PagedArrayStamp(h);
    at[95] = 0xEE;
    // A write through the address goes past PagedArrayPut, so the stamp does not move until the
    // array is touched.
    PagedArrayTouch(h);
    EXPECT_NE(before, PagedArrayStamp(h));
    std::vector<std::uint8_t> back(96), expected = Record(96, 5);
    expected[95] = 0xEE;
    PagedArrayGet(h, 5, back.data());
    EXPECT_EQ(expected, back);
    // Through the page list, the same places.
    const TPagedArrayPages pages = PagedArrayPages(h);
    for (int i : {-1, 5, 6, 340, 341, 400, 401})
        EXPECT_EQ(PagedArrayElement(h, i), PagedArrayElementIn(pages, i)) << i;
    EXPECT_EQ(nullptr, PagedArrayElementIn(PagedArrayPages(200), 5));
    EXPECT_FALSE(PagedArrayPagesCurrent(PagedArrayPages(200)));
    EXPECT_TRUE(PagedArrayPagesCurrent(pages));
    // A touch through the list changes the array's stamp as PagedArrayTouch does, to one not given
    // before.
    const std::uint64_t touched = PagedArrayStamp(h);
    PagedArrayTouchIn(pages);
    EXPECT_GT(PagedArrayStamp(h), touched);
    const std::uint64_t epoch = *PagedArrayLayoutEpoch();
    PagedArrayPut(h, 6, Record(96, 6).data());  // within the array: the list holds
    EXPECT_TRUE(PagedArrayPagesCurrent(pages));
    EXPECT_EQ(epoch, *PagedArrayLayoutEpoch());
    PagedArrayPrefetch(h, 341);  // a hint only, across pages too
    PagedArrayGet(h, 341, back.data());
    EXPECT_EQ(Record(96, 341), back);
    // Growing or freeing the array ends the list's life.
    PagedArrayPut(h, 5000, Record(96, 5000).data());
    EXPECT_FALSE(PagedArrayPagesCurrent(pages));
    EXPECT_NE(epoch, *PagedArrayLayoutEpoch());  // so does the last layout of all
    const TPagedArrayPages grown = PagedArrayPages(h);
    EXPECT_TRUE(PagedArrayPagesCurrent(grown));
    EXPECT_EQ(0, std::memcmp(PagedArrayElementIn(grown, 5000), Record(96, 5000).data(), 96));
    // Beyond 64 pages the array's pages lie side by side, the elements made before kept.
    PagedArrayPut(h, 30000, Record(96, 30000).data());
    const TPagedArrayPages big = PagedArrayPages(h);
    EXPECT_FALSE(PagedArrayPagesCurrent(grown));
    // Element 5 lies in page 0 and element 342 in page 1, so a distance of exactly 337 elements
    // holds only if page 1 follows page 0 directly.
    EXPECT_EQ(PagedArrayElementIn(big, 5) + 96 * 337, PagedArrayElementIn(big, 342));
    PagedArrayGet(h, 5, back.data());
    EXPECT_EQ(expected, back);
    for (int i : {341, 5000, 30000}) {
        PagedArrayGet(h, i, back.data());
        EXPECT_EQ(Record(96, i), back) << i;
    }
    const std::uint64_t beforeFree = *PagedArrayLayoutEpoch();
    PagedArrayFree(h);
    EXPECT_FALSE(PagedArrayPagesCurrent(grown));
    EXPECT_NE(beforeFree, *PagedArrayLayoutEpoch());
}

TEST_F(PagedArrayTest, TheSlotTableHolds254Arrays)
{
    std::vector<TPagedArrayHandle> handles;
    for (int i = 0; i < PagedArraySlots; ++i) {
        TPagedArrayHandle h = 0;
        ASSERT_TRUE(PagedArrayCreate(h, 0, 4, "slot" + std::to_string(i)));
        EXPECT_EQ(i + 1, h);
        handles.push_back(h);
    }
    TPagedArrayHandle h = 9;
    EXPECT_FALSE(PagedArrayCreate(h, 0, 4, "one more"));
    // A full table sets the caller's handle to 0, unlike a negative index, which leaves it as it
    // was.
    EXPECT_EQ(0, h);
    // The lowest free slot is used again.
    PagedArrayFree(handles[41]);
    ASSERT_TRUE(PagedArrayCreate(h, 0, 4, "again"));
    EXPECT_EQ(42, h);
    TPagedArrayHandle none = 0;
    // Freeing a zero handle does nothing, even when repeated, and a number without a slot is left
    // unchanged.
    PagedArrayFree(none);
    PagedArrayFree(none);
    TPagedArrayHandle bad = 255;
    PagedArrayFree(bad);
    EXPECT_EQ(255, bad);
    EXPECT_EQ("slot0", PagedArrayTag(1));
    TPagedArrayHandle longTag = 0;
    // The table is full again by now, so one slot has to be freed for the long tag, which is cut
    // to 10 characters.
    PagedArrayFree(handles[0]);
    ASSERT_TRUE(PagedArrayCreate(longTag, 0, 4, "a tag longer than ten"));
    EXPECT_EQ("a tag long", PagedArrayTag(longTag));
}

TEST_F(PagedArrayTest, LeakReportOnlyWhenAsked)
{
    TPagedArrayHandle a = 0, b = 0;
    ASSERT_TRUE(PagedArrayCreate(a, 0, 4, "NATXS"));
    ASSERT_TRUE(PagedArrayCreate(b, 0, 4, "DESXS"));
    PagedArrayFree(a);
    std::remove(PagedArrayLeakReportPath().c_str());
    EXPECT_FALSE(PagedArrayWriteLeakReport());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, (std::string(VesqorProductKey) + "\\Debug").c_str(), 0,
                                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The value must be there and nonzero: neither a missing key nor a 0 gives a report.
    DWORD value = 0;
    RegSetValueEx(key, "BAactive", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    EXPECT_FALSE(PagedArrayWriteLeakReport());
    EXPECT_FALSE(std::ifstream(PagedArrayLeakReportPath()).good());
    value = 1;
    RegSetValueEx(key, "BAactive", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(key);
    EXPECT_TRUE(PagedArrayWriteLeakReport());
    // The second call appends to the report instead of replacing it, which is why the live array
    // DESXS is counted twice below and the freed NATXS not at all.
    EXPECT_TRUE(PagedArrayWriteLeakReport());
    const std::string report = suite_testing::readFile(PagedArrayLeakReportPath());
    const std::string head = "============================" + DateStamp();
    // Only the first 28 characters are compared, so a minute that passes between writing and
    // checking does not matter.
    EXPECT_EQ(0u, report.find(head.substr(0, 28)));
    EXPECT_EQ(2u, [&] {
        size_t n = 0;
        for (size_t p = 0; (p = report.find("DESXS\r\n", p)) != std::string::npos; ++p)
            ++n;
        return n;
    }());
    EXPECT_EQ(std::string::npos, report.find("NATXS"));
    std::remove(PagedArrayLeakReportPath().c_str());
}

TEST_F(PagedArrayTest, DateStampIsPaddedTo16)
{
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March. The stamp has 15 characters and
    // gets one blank to reach 16.
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 9;
    tm.tm_min = 7;
    // A negative value lets mktime find out itself whether summer time applies, so the hour stays
    // 9.
    tm.tm_isdst = -1;
    EXPECT_EQ("05-Mar-26 09:07 ", DateStamp(std::mktime(&tm)));
}

using PagedArrayDeathTest = PagedArrayTest;

TEST_F(PagedArrayDeathTest, ANegativeIndexOrAnOffsetBeyond2GStopsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    TPagedArrayHandle h = 0;
    ASSERT_TRUE(PagedArrayCreate(h, 0, 1000, "big"));
    std::vector<std::uint8_t> buf(1000);
    // Each failing call runs in a child process of its own, since it ends the program; the test
    // itself goes on afterwards.
    EXPECT_EXIT(PagedArrayGet(h, -1, buf.data()), ::testing::ExitedWithCode(FatalExitCode), "Run-time error 76");
    // 2147484 * 1000 is 2147484000, beyond the largest signed 32-bit number, 2147483647, while the
    // index by itself would still fit.
    EXPECT_EXIT(PagedArrayPut(h, 2147484, buf.data()), ::testing::ExitedWithCode(FatalExitCode), "ASSERT failed");
    EXPECT_EXIT(PagedArrayGet(200, 0, buf.data()), ::testing::ExitedWithCode(FatalExitCode), "names no array");
}

}  // namespace

#include "road/shell/units/CurStyles.h"

#include "platform/vcl/Graphics.h"

namespace {

TEST(CurStylesTest, WorkingRecordsAndDefaults)
{
    // The styles are kept by the unit, not in an object of the test, so a reset at both ends keeps
    // values from leaking between tests.
    ResetCurrentStyles();
    EXPECT_EQ(0, GetCurrentPointStyle());
    SetCurrentPointStyle(3);
    SetCurrentLineStyle(4);
    SetCurrentTextStyle(5);
    EXPECT_EQ(3, GetCurrentPointStyle());
    EXPECT_EQ(4, GetCurrentLineStyle());
    EXPECT_EQ(5, GetCurrentTextStyle());

    // Each record keeps its own size, byte for byte.
    TPointStyleRecord point{};
    TLineStyleRecord line{};
    TTextStyleRecord text{};
    // The three records get ranges that do not overlap, 1 to 44, 100 to 136 and 200 to 252, so a
    // record that spills into another or is mixed up with it shows. No value wraps at 256.
    for (size_t i = 0; i < point.size(); ++i)
        point[i] = static_cast<std::uint8_t>(i + 1);
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = static_cast<std::uint8_t>(100 + i);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<std::uint8_t>(200 + i);
    SetCurrentPointAttributes(point);
    SetCurrentLineAttributes(line);
    SetCurrentTextAttributes(text);
    TPointStyleRecord pointOut{};
    TLineStyleRecord lineOut{};
    TTextStyleRecord textOut{};
    GetCurrentPointAttributes(pointOut);
    GetCurrentLineAttributes(lineOut);
    GetCurrentTextStyleRecord(textOut);
    EXPECT_EQ(point, pointOut);
    EXPECT_EQ(line, lineOut);
    EXPECT_EQ(text, textOut);
    EXPECT_EQ(44u, pointOut.size());
    EXPECT_EQ(37u, lineOut.size());
    EXPECT_EQ(53u, textOut.size());

    SetDefaultStyles({1, 2, 3, 7, 9});
    EXPECT_EQ(1, GetDefaultPointStyle());
    EXPECT_EQ(2, GetDefaultLineStyle());
    EXPECT_EQ(3, GetDefaultTextStyle());
    EXPECT_EQ(7, GetSymbolOnePointStyle());
    EXPECT_EQ(9, GetDefaultMarkStyle());
    SetStyleNames("Layer 1", "All", "x");
    EXPECT_EQ("x", GetStartupStyleText());
    SetStyleFlag(1);
    EXPECT_EQ(1, GetStyleFlag());
    EXPECT_EQ(500000, StyleTableLimit());
    EXPECT_EQ("Times", AnnotationFont().Name());
    EXPECT_EQ(10, AnnotationFont().Size());
    EXPECT_EQ(clWindowText, AnnotationFont().Color());
    ResetCurrentStyles();
    EXPECT_EQ("", GetStartupStyleText());
}

}  // namespace
