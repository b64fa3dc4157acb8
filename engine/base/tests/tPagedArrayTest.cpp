/*
 * Grows and shrinks a tValuePageArray and checks that its pages of 128 elements and directories of
 * 128 pages follow the element count. Elements enter at the end through Add, often by way of Fill,
 * and leave through RemoveLast or Clear. The tests also pin what callers rely on: element
 * addresses survive growth, bad indexes and growth past the capacity throw, and Clear destroys in
 * index order. Tracked reports destructions through a static pointer that its test must set first.
 */
#include "engine/base/tPagedArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Fills an array with n values equal to their index.
void Fill(tValuePageArray<std::uint32_t>& a, std::uint32_t n)
{
    // Starting at the current count lets a second call top the array up; elements already there
    // keep their values, even if these differ from the index.
    for (std::uint32_t i = a.Count(); i < n; ++i) a.Add(i);
}

TEST(tValuePageArray, PagesAndDirectoriesFollowTheCount)
{
    // For 16384 + 129 elements, the first 16384 fill 128 pages of one directory and the other 129
    // need two pages in a second.
    const struct {
        std::uint32_t count;
        std::uint32_t directories;
        std::uint32_t pagesInLast;
    } cases[] = {
        {0, 0, 0}, {1, 1, 1}, {128, 1, 1}, {129, 1, 2}, {16384, 1, 128}, {16385, 2, 1}, {16384 + 129, 2, 2},
    };
    for (const auto& c : cases) {
        tValuePageArray<std::uint32_t> a;
        Fill(a, c.count);
        EXPECT_EQ(a.Count(), c.count);
        EXPECT_EQ(a.DirectoryCount(), c.directories) << c.count;
        EXPECT_EQ(a.PagesInLastDirectory(), c.pagesInLast) << c.count;
        // The stride shares no factor with 128, so the samples fall at varying places within the
        // pages.
        for (std::uint32_t i = 0; i < c.count; i += 61) ASSERT_EQ(a[i], i);
        // With a count of 0 the unsigned count - 1 would wrap around.
        if (c.count) {
            EXPECT_EQ(a[c.count - 1], c.count - 1);
        }
    }
}

TEST(tValuePageArray, ShrinkingFreesEmptyPagesAndDirectories)
{
    tValuePageArray<std::uint32_t> a;
    Fill(a, 129);
    a.RemoveLast();
    EXPECT_EQ(a.PagesInLastDirectory(), 1u);
    a.Add(500);  // the freed page is made again
    EXPECT_EQ(a.PagesInLastDirectory(), 2u);
    EXPECT_EQ(a[128], 500u);

    Fill(a, 16385);
    a.RemoveLast();
    EXPECT_EQ(a.DirectoryCount(), 1u);
    EXPECT_EQ(a.PagesInLastDirectory(), 128u);
    EXPECT_EQ(a[16383], 16383u);
    a.Add(7);  // a new directory and page after the full ones
    EXPECT_EQ(a.DirectoryCount(), 2u);
    EXPECT_EQ(a[16384], 7u);

    while (a.Count()) a.RemoveLast();
    EXPECT_EQ(a.DirectoryCount(), 0u);
    EXPECT_EQ(a.PagesInLastDirectory(), 0u);
    a.RemoveLast();  // nothing to remove
    EXPECT_EQ(a.Count(), 0u);
    a.Add(3);
    EXPECT_EQ(a.DirectoryCount(), 1u);
    EXPECT_EQ(a.PagesInLastDirectory(), 1u);
    EXPECT_EQ(a[0], 3u);
}

TEST(tValuePageArray, ElementsNeverMove)
{
    tValuePageArray<std::uint32_t> a;
    Fill(a, 6);
    const std::uint32_t* fifth = &a[5];
    // 10006 elements need 79 pages, so a pointer into the first page has to outlast many
    // allocations.
    Fill(a, 10006);
    EXPECT_EQ(&a[5], fifth);
    EXPECT_EQ(*fifth, 5u);
}

TEST(tValuePageArray, IndexesAtOrPastTheCountAreRefused)
{
    tValuePageArray<std::uint32_t> a;
    EXPECT_THROW(a[0], std::out_of_range);
    Fill(a, 200);
    EXPECT_THROW(a[200], std::out_of_range);
    EXPECT_THROW(a.At(0xFFFFFFFFu), std::out_of_range);
    EXPECT_NO_THROW(a[199]);
}

// The array holds 128 x 128 x 128 elements; one more is refused and the array stays intact.
TEST(tValuePageArray, GrowthPastCapacityIsRefused)
{
    tValuePageArray<std::uint8_t> a;
    // The pattern repeats after 251 values, out of step with the pages, so a mixed-up page would
    // show.
    for (std::uint32_t i = 0; i < tValuePageArrayBase::kCapacity; ++i) a.Add(static_cast<std::uint8_t>(i % 251));
    EXPECT_EQ(a.Count(), tValuePageArrayBase::kCapacity);
    EXPECT_EQ(a.DirectoryCount(), 128u);
    EXPECT_THROW(a.Add(1), std::length_error);
    EXPECT_THROW(a.ExtendByOne(), std::length_error);
    EXPECT_EQ(a.Count(), tValuePageArrayBase::kCapacity);
    const std::uint32_t last = tValuePageArrayBase::kCapacity - 1;
    EXPECT_EQ(a[last], last % 251);
    EXPECT_THROW(a[last + 1], std::out_of_range);
    a.RemoveLast();
    a.Add(9);
    EXPECT_EQ(a[last], 9);
}

// An element type that records its destruction.
struct Tracked {
    // The destructor uses this without a null test, so it must point to a vector before any
    // Tracked dies.
    static std::vector<int>* destroyed;
    int id;
    explicit Tracked(int i) : id(i) {}
    Tracked(const Tracked& o) = default;
    ~Tracked() { destroyed->push_back(id); }
};
std::vector<int>* Tracked::destroyed = nullptr;

TEST(tValuePageArray, ClearDestroysEveryElementInIndexOrder)
{
    std::vector<int> destroyed;
    Tracked::destroyed = &destroyed;
    {
        tValuePageArray<Tracked> a;
        a.Clear();  // empty: nothing happens
        for (int i = 0; i < 300; ++i) a.Add(Tracked(i));
        destroyed.clear();  // the temporaries
        a.Clear();
        ASSERT_EQ(destroyed.size(), 300u);
        for (int i = 0; i < 300; ++i) ASSERT_EQ(destroyed[static_cast<size_t>(i)], i);
        EXPECT_EQ(a.Count(), 0u);
        EXPECT_EQ(a.DirectoryCount(), 0u);

        destroyed.clear();
        a.Add(Tracked(1));
        a.Add(Tracked(2));
        // Drops the records of the two temporaries, leaving those made when the array goes out of
        // scope.
        destroyed.clear();
    }
    // The typed array clears when it goes.
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
    // The vector is local to this test, so the pointer must not outlive it.
    Tracked::destroyed = nullptr;
}

} // namespace
