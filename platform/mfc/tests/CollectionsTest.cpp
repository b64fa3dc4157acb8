#include "platform/mfc/Collections.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Growth of a CArray: from a given size and step, one Add, then the allocation.
struct GrowthCase {
    int size;
    int growBy;
    int expectedMax;
};

TEST(CArray, GrowthFollowsTheStepOrAnEighthOfTheSizeClamped)
{
    const GrowthCase cases[] = {
        {0, 0, 1},           // first allocation: just what is asked for
        {1, 0, 5},           // no step: an eighth of 1 is below 4, so 4
        {40, 0, 45},         // an eighth of 40 is 5
        {100, 0, 112},       // an eighth of 100 is 12
        {9000, 0, 10024},    // an eighth of 9000 is above 1024, so 1024
        {0, 32, 32},         // a step: the first allocation takes at least the step
        {10, 3, 13},         // a step of 3
    };
    for (const GrowthCase& c : cases) {
        CDWordArray a;
        a.SetSize(c.size, c.growBy);
        a.FreeExtra();
        a.Add(7);
        EXPECT_EQ(a.GetMaxSize(), c.expectedMax) << "size " << c.size << " step " << c.growBy;
        EXPECT_EQ(a.GetSize(), c.size + 1);
        EXPECT_EQ(a[c.size], 7u);
    }
}

TEST(CArray, SetSizeKeepsTheStepWithMinusOneAndGrowsToWhatIsAsked)
{
    CUIntArray a;
    a.SetSize(10, 3);
    a.SetSize(11, -1);
    EXPECT_EQ(a.GetGrowBy(), 3);
    EXPECT_EQ(a.GetMaxSize(), 13);
    a.SetSize(50);  // beyond capacity + step: exactly the size
    EXPECT_EQ(a.GetMaxSize(), 50);
    a.SetSize(2);   // shrinking keeps the block
    EXPECT_EQ(a.GetMaxSize(), 50);
    EXPECT_EQ(a.GetUpperBound(), 1);
    a.SetSize(5);   // elements that come back into use are 0
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 0u);
}

TEST(CArray, InsertRemoveAndGrowAtAnIndex)
{
    CStringArray a;
    a.Add("b");
    a.Add("d");
    a.InsertAt(0, "a");
    a.InsertAt(2, "c");
    a.InsertAt(6, "g");  // past the end: the array grows to hold it
    ASSERT_EQ(a.GetSize(), 7);
    const char* expected[] = {"a", "b", "c", "d", "", "", "g"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(a[i], expected[i]) << i;

    a.RemoveAt(4, 2);
    a.SetAtGrow(5, "f");
    a.SetAt(4, "e");
    ASSERT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a.GetAt(4), "e");
    EXPECT_EQ(a.ElementAt(5), "f");
    EXPECT_EQ(a.GetData()[3], "d");

    CStringArray b;
    b.Add("x");
    EXPECT_EQ(b.Append(a), 1);
    EXPECT_EQ(b.GetSize(), 7);
    b.Copy(a);
    EXPECT_EQ(b.GetSize(), 6);
    EXPECT_EQ(b[5], "f");
    b.InsertAt(1, &a);
    EXPECT_EQ(b.GetSize(), 12);
    EXPECT_EQ(b[1], "a");
    EXPECT_EQ(b[7], "b");
}

TEST(CArray, AddingAnElementOfTheSameArrayAcrossAReallocation)
{
    CStringArray a;
    a.Add("first element, long enough to live on the heap");
    for (int i = 0; i < 40; ++i) a.Add(a[0]);
    a.InsertAt(0, a[a.GetUpperBound()], 3);
    a.Append(a);
    EXPECT_EQ(a.GetSize(), 2 * 44);
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i], "first element, long enough to live on the heap");
}

TEST(CArray, IndexesOutsideTheArrayAreRefused)
{
    CByteArray a;
    a.SetSize(3);
    EXPECT_THROW(a.GetAt(3), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);
    EXPECT_THROW(a.SetAt(5, 1), std::out_of_range);
    EXPECT_THROW(a.RemoveAt(2, 2), std::out_of_range);
    EXPECT_THROW(a.SetAtGrow(-1, 1), std::out_of_range);
    EXPECT_THROW(a.SetSize(-1), std::invalid_argument);
    EXPECT_EQ(a.GetSize(), 3);
}

TEST(CList, AddInsertFindAndWalkBothWays)
{
    CStringList l;
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_THROW(l.GetHead(), std::logic_error);
    EXPECT_THROW(l.RemoveTail(), std::logic_error);

    l.AddTail("b");
    const POSITION d = l.AddTail("d");
    l.AddHead("a");
    l.InsertBefore(d, "c");
    l.InsertAfter(d, "e");
    ASSERT_EQ(l.GetCount(), 5);

    std::string forward, backward;
    for (POSITION p = l.GetHeadPosition(); p;) forward += l.GetNext(p).GetString();
    for (POSITION p = l.GetTailPosition(); p;) backward += l.GetPrev(p).GetString();
    EXPECT_EQ(forward, "abcde");
    EXPECT_EQ(backward, "edcba");

    EXPECT_EQ(l.Find("d"), d);
    EXPECT_EQ(l.Find("d", d), nullptr);
    EXPECT_EQ(l.Find("zz"), nullptr);
    EXPECT_EQ(l.FindIndex(3), d);
    EXPECT_EQ(l.FindIndex(5), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);

    l.RemoveAt(d);
    EXPECT_EQ(l.RemoveHead(), "a");
    EXPECT_EQ(l.RemoveTail(), "e");
    l.SetAt(l.GetHeadPosition(), "B");
    EXPECT_EQ(l.GetHead(), "B");
    EXPECT_EQ(l.GetTail(), "c");

    CStringList m;
    m.AddTail("x");
    m.AddHead(&l);
    m.AddTail(&m);
    forward.clear();
    for (POSITION p = m.GetHeadPosition(); p;) forward += m.GetNext(p).GetString();
    EXPECT_EQ(forward, "BcxBcx");
}

// Iteration visits the buckets in order and each bucket newest first; the hash of a one-letter key
// is its character code, so "q" (113) lies in bucket 11 of 17, "a" (97) and "r" (114) in bucket 12
// and "b" (98) in bucket 13.
TEST(CMap, IterationOrderFollowsTheBucketsAndNewestFirst)
{
    CMapStringToString m;
    for (const char* k : {"a", "b", "r", "q"}) m.SetAt(k, CString(k) + "!");
    std::string order;
    CString key, value;
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, key, value);
        EXPECT_EQ(value, key + "!");
        order += key.GetString();
    }
    EXPECT_EQ(order, "qrab");

    CMapWordToPtr w;
    int x = 0;
    w[272] = &x;   // 272 >> 4 = 17: bucket 0, like key 0
    w[0] = nullptr;
    w[16] = &x;    // bucket 1
    std::vector<WORD> keys;
    WORD k = 0;
    void* v = nullptr;
    for (POSITION p = w.GetStartPosition(); p;) {
        w.GetNextAssoc(p, k, v);
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<WORD>{0, 272, 16}));
}

TEST(CMap, LookupSetRemoveAndTableSize)
{
    CMapStringToPtr m;
    m.InitHashTable(101);
    EXPECT_EQ(m.GetStartPosition(), nullptr);
    int a = 1, b = 2;
    m.SetAt("alpha", &a);
    m["beta"] = &b;
    m.InitHashTable(7);  // ignored once the map holds entries
    EXPECT_EQ(m.GetHashTableSize(), 101u);

    void* found = nullptr;
    EXPECT_TRUE(m.Lookup("alpha", found));
    EXPECT_EQ(found, &a);
    EXPECT_FALSE(m.Lookup("ALPHA", found));
    EXPECT_EQ(m["gamma"], nullptr);  // made on first use
    EXPECT_EQ(m.GetCount(), 3);
    m.SetAt("alpha", &b);
    EXPECT_EQ(m.GetCount(), 3);
    EXPECT_TRUE(m.RemoveKey("alpha"));
    EXPECT_FALSE(m.RemoveKey("alpha"));
    EXPECT_FALSE(m.Lookup("alpha", found));
    EXPECT_EQ(m.GetCount(), 2);
    m.RemoveAll();
    EXPECT_TRUE(m.IsEmpty());

    CMapPtrToPtr p;
    p[&a] = &b;
    EXPECT_TRUE(p.Lookup(&a, found));
    EXPECT_EQ(found, &b);
    EXPECT_FALSE(p.Lookup(&b, found));
}

} // namespace
