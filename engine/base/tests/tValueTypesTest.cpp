/*
 * Covers the containers tByteBuffer, tBufferTemplate and tDynamicArray, then the small value
 * types: coordinates, ratios, records and errors. The container tests follow length and capacity
 * through growth, copying, self-assignment and removal, and compare contents after each stage.
 * Counted keeps a static number of live objects, by which the tDynamicArray test proves that each
 * copy made is also destroyed. The value tests centre on nulls, which are large numbers such as
 * 1e308 and must compare equal and stay unscaled.
 */
#include "engine/base/tBuffer.h"
#include "engine/base/tByteBuffer.h"
#include "engine/base/tDynamicArray.h"
#include "engine/base/tValueTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

std::vector<unsigned char> BytesOf(const tByteBuffer& b) { return {b.Data(), b.Data() + b.Length()}; }

TEST(tByteBuffer, GrowsByItsStepAndKeepsTheBytes)
{
    tByteBuffer b;
    b.Append("abcdefghi", 9);
    EXPECT_EQ(b.Length(), 9u);
    EXPECT_EQ(b.Capacity(), 16u);

    // Capacities are rounded up to a multiple of the step: 10 becomes 12 with a step of 4, and the
    // 22 bytes used later need 24.
    tByteBuffer w(10, 4);
    EXPECT_EQ(w.Capacity(), 12u);
    w.Append("wxyz", 4);
    w.Write(20, "12", 2);  // beyond the end: the gap is zeros
    EXPECT_EQ(w.Length(), 22u);
    EXPECT_EQ(w.Capacity(), 24u);
    std::vector<unsigned char> expected{'w', 'x', 'y', 'z'};
    expected.resize(20, 0);
    expected.push_back('1');
    expected.push_back('2');
    EXPECT_EQ(BytesOf(w), expected);
    w.Write(1, "XY", 2);  // inside: length unchanged
    EXPECT_EQ(w.Length(), 22u);
    EXPECT_EQ(*w.DataAt(2), 'Y');

    // ByteAt at the length grows by exactly one byte; below it, nothing changes.
    *w.ByteAt(22) = '!';
    EXPECT_EQ(w.Length(), 23u);
    *w.ByteAt(0) = 'W';
    EXPECT_EQ(w.Length(), 23u);
    EXPECT_EQ(w.Data()[0], 'W');
    EXPECT_EQ(w.Data()[22], '!');

    char out[4] = {'?', '?', '?', '?'};
    // Offset 20 plus 3 bytes ends exactly at the length of 23, the furthest a read may go.
    EXPECT_TRUE(w.Read(20, out, 3));
    EXPECT_EQ(std::memcmp(out, "12!", 3), 0);
    // A range beyond the bytes in use is refused and the destination zeroed.
    EXPECT_FALSE(w.Read(21, out, 4));
    EXPECT_EQ(out[0], 0);
    char wide[0x20];
    // In 32 bits the sum would wrap to 0x10, which is below the length and would wrongly pass a
    // plain comparison.
    EXPECT_FALSE(w.Read(0xFFFFFFF0u, wide, sizeof wide));  // offset + count beyond 32 bits

    w.SetLength(0);
    EXPECT_EQ(w.Length(), 0u);
    // Emptying the buffer keeps its memory for reuse.
    EXPECT_EQ(w.Capacity(), 24u);
}

TEST(tByteBuffer, CopiesTakeTheStepAndTheBytes)
{
    tByteBuffer src(40, 16);
    src.Append("hello", 5);

    tByteBuffer copy(src);  // reserves the source's capacity
    // 40 rounded up to the step of 16 is 48. The assignment below goes by the 5 bytes in use
    // instead and gets 16.
    EXPECT_EQ(copy.Capacity(), 48u);
    EXPECT_EQ(copy.GrowthStep(), 16u);
    EXPECT_EQ(BytesOf(copy), BytesOf(src));

    tByteBuffer assigned;
    assigned.Append("old contents", 12);
    assigned = src;  // reserves the source's length
    EXPECT_EQ(assigned.Capacity(), 16u);
    EXPECT_EQ(BytesOf(assigned), BytesOf(src));

    tByteBuffer& self = assigned;
    // Assignment to itself must not release the old bytes before they are copied.
    assigned = self;
    EXPECT_EQ(BytesOf(assigned), BytesOf(src));

    copy.Append("!", 1);
    EXPECT_EQ(src.Length(), 5u);
}

TEST(tBufferTemplate, GrowsByItsStepAndRemovesInPlace)
{
    tBufferTemplate<int> b(1, 8);
    EXPECT_EQ(b.Count(), 0u);
    EXPECT_EQ(b.Capacity(), 8u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b.Add(i * 10), static_cast<std::uint32_t>(i));
    EXPECT_EQ(b.Capacity(), 16u);
    // The argument refers into the buffer's own block. The 17th element forces a new block, so the
    // value has to be fetched before the old one is released; b[16] below would show otherwise.
    for (int i = 0; i < 8; ++i) b.Add(b[0]);  // an element of the same buffer across a reallocation
    EXPECT_EQ(b.Capacity(), 24u);
    EXPECT_EQ(b[16], 0);

    b.RemoveAt(1);
    EXPECT_EQ(b.Count(), 16u);
    EXPECT_EQ(b[1], 20);
    // 80 stood at index 8 and moved down by one when index 1 was removed.
    EXPECT_EQ(b.Find(80), 7);
    EXPECT_EQ(b.Find(5), -1);
    EXPECT_THROW(b.At(16), std::out_of_range);
    EXPECT_THROW(b.RemoveAt(16), std::out_of_range);

    tBufferTemplate<int> copy(b);
    copy[0] = 99;
    EXPECT_EQ(b[0], 0);
    b.SetCount(20);
    // Elements added by SetCount are zero.
    EXPECT_EQ(b[19], 0);
    b.RemoveAll();
    EXPECT_EQ(b.Count(), 0u);
}

// An element type that counts its live copies.
struct Counted {
    static int live;
    int value;
    explicit Counted(int v) : value(v) { ++live; }
    // Written out because the implicit copy constructor would not count the new object, and the
    // number would then fall below the truth.
    Counted(const Counted& o) : value(o.value) { ++live; }
    ~Counted() { --live; }
};
int Counted::live = 0;

std::vector<int> ValuesOf(const tDynamicArray<Counted>& a)
{
    std::vector<int> out;
    for (int i = 0; i < a.Count(); ++i) out.push_back(a[i].value);
    return out;
}

TEST(tDynamicArray, OwnsTheCopiesItMakes)
{
    // The counter is static and outlives a single test, so it starts afresh here.
    Counted::live = 0;
    {
        tDynamicArray<Counted> a;
        for (int i = 1; i <= 3; ++i) a.Add(Counted(i));
        // Each temporary is gone at the end of its statement, which leaves the array's own three
        // copies.
        EXPECT_EQ(Counted::live, 3);
        // The first Add grows the array to 1 + 16 places, which also hold the next two.
        EXPECT_EQ(a.Capacity(), 17);  // 16 spare slots after each growth

        a.InsertAt(0, Counted(0));
        a.InsertAt(99, Counted(9));  // past the count: appended
        a.InsertAt(2, Counted(5));
        EXPECT_EQ(ValuesOf(a), (std::vector<int>{0, 1, 5, 2, 3, 9}));

        a.RemoveAt(2);
        EXPECT_EQ(ValuesOf(a), (std::vector<int>{0, 1, 2, 3, 9}));
        EXPECT_EQ(Counted::live, 5);
        // The count itself, 5, is already outside the range.
        EXPECT_THROW(a.RemoveAt(5), std::out_of_range);
        EXPECT_THROW(a.GetAt(-1), std::out_of_range);

        tDynamicArray<Counted> b(a);
        EXPECT_EQ(Counted::live, 10);
        b[0].value = 7;
        EXPECT_EQ(a[0].value, 0);

        tDynamicArray<Counted>& self = a;
        a = self;
        EXPECT_EQ(ValuesOf(a), (std::vector<int>{0, 1, 2, 3, 9}));
        // The array is source and destination at once, so the number of elements to copy must be
        // fixed before it grows; 10 live objects become 15.
        a.Append(a);
        EXPECT_EQ(ValuesOf(a), (std::vector<int>{0, 1, 2, 3, 9, 0, 1, 2, 3, 9}));
        EXPECT_EQ(Counted::live, 15);

        b = a;
        // The five old elements of b are destroyed and ten copied in, so each array holds 10.
        EXPECT_EQ(Counted::live, 20);
        b.RemoveAll();
        EXPECT_EQ(b.Count(), 0);
        // RemoveAll gives back the storage too, not just the elements.
        EXPECT_EQ(b.Capacity(), 0);
        EXPECT_EQ(Counted::live, 10);
    }
    EXPECT_EQ(Counted::live, 0);

    // An array of object pointers owns the pointer cells, not the objects.
    Counted object(4);
    {
        tDynamicArray<Counted*> pointers;
        pointers.Add(&object);
        // GetAt answers a pointer to the cell, hence the dereference to reach the stored pointer.
        EXPECT_EQ(*pointers.GetAt(0), &object);
    }
    EXPECT_EQ(object.value, 4);
    // Destroying the array destroyed the cell only; the object itself is still alive.
    EXPECT_EQ(Counted::live, 1);
}

TEST(ValueTypes, NullRealsTriplesAndRatios)
{
    EXPECT_TRUE(IsNullDouble(1e308));
    EXPECT_TRUE(HasNullDoublePattern(1e308));
    EXPECT_FALSE(IsNullDouble(1e307));
    // The null pattern is positive, so the same magnitude with a minus sign is an ordinary value.
    EXPECT_FALSE(HasNullDoublePattern(-1e308));
    EXPECT_TRUE(IsNullFloat(1e38f));
    EXPECT_FALSE(IsNullFloat(1e37f));

    // Two default triples count as equal, although their parts are null.
    EXPECT_EQ(tNEE(), tNEE());
    EXPECT_TRUE(IsNullDouble(tNEE().North()));
    EXPECT_EQ(tLLH(), tLLH());
    EXPECT_EQ(t3DCoord(), t3DCoord());
    EXPECT_FALSE(tNEE(1, 2, 3) == tNEE());
    // The factory takes east before north, whereas the constructor takes north first.
    EXPECT_EQ(tNEE::FromEastNorth(2, 1, 3), tNEE(1, 2, 3));
    tNEE p;
    p.SetEast(5);
    EXPECT_FALSE(p == tNEE());

    // One null part is enough to make the ratio null.
    const struct {
        tRatio ratio;
        bool isNull;
    } nulls[] = {{tRatio(), true}, {tRatio(1e308, 1), true}, {tRatio(1, 1e308), true}, {tRatio(1, 2), false}};
    for (const auto& c : nulls) EXPECT_EQ(c.ratio.IsNull(), c.isNull) << c.ratio.Numerator() << "/" << c.ratio.Denominator();

    // Both parts are multiplied by the same factor, so the ratio keeps its value: 2/4 with the
    // numerator scaled to 1 is 1/2. A zero in the part to be scaled allows no such factor, and a
    // null ratio is left as it is.
    const struct {
        tRatio ratio;
        bool numerator;  // scale the numerator, else the denominator
        double to;
        double n, d;
    } scales[] = {
        {tRatio(2, 4), true, 1, 1, 2},
        {tRatio(2, 4), false, 1, 0.5, 1},
        {tRatio(0, 4), true, 5, 0, 4},   // numerator 0: unchanged
        {tRatio(4, 0), false, 5, 4, 0},  // denominator 0: unchanged
        {tRatio(1e308, 2), true, 5, 1e308, 2},
    };
    for (const auto& c : scales) {
        const tRatio r = c.numerator ? c.ratio.ScaleNumeratorTo(c.to) : c.ratio.ScaleDenominatorTo(c.to);
        EXPECT_DOUBLE_EQ(r.Numerator(), c.n);
        EXPECT_DOUBLE_EQ(r.Denominator(), c.d);
    }
}

// A concrete error whose text is built from the code passed to the inherited constructor.
class TestError : public tErrorBase {
public:
    using tErrorBase::tErrorBase;
    tString Message() const override
    {
        tString text("error ");
        text.AppendFormat("%d", ErrorCode());
        return text;
    }
};

TEST(ValueTypes, RecordsAndErrors)
{
    tZoneOrientation z;
    // A new record starts with the codes 1 and 2, not with zeros.
    EXPECT_EQ(z.FirstCode(), 1);
    EXPECT_EQ(z.SecondCode(), 2);
    EXPECT_EQ(z.FirstReal(), 0.0);
    z.SetFirstCode(7);
    z.SetSecondReal(0.25);
    const tZoneOrientation copy(z);
    EXPECT_EQ(copy.FirstCode(), 7);
    EXPECT_EQ(copy.SecondReal(), 0.25);

    const tRGBColour c(10, 20, 30);
    EXPECT_EQ(c.Red(), 10);
    EXPECT_EQ(c.Green(), 20);
    EXPECT_EQ(c.Blue(), 30);

    const TestError e(12);
    // Reading through the base reference shows that Message reaches the derived class.
    const tErrorBase& base = e;
    EXPECT_EQ(base.ErrorCode(), 12);
    EXPECT_EQ(base.Message(), "error 12");
}

} // namespace
