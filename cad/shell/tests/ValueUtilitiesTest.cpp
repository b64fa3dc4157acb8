// The CAD library's shared value utilities: directed angles and sweeps, the running mean against
// an exact sum, the arrays, the optional text and the engine's text array operations.
#include "cad/shell/tValueUtilities.h"
#include "engine/base/tCogoError.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace cad_values_test {

constexpr double kNull = 1e308;
constexpr long double kTwoPi = 6.283185307179586476925286766559L;

// The counter-clockwise angle from a to b worked in long double.
long double ReferenceDirected(long double a, long double b, bool counter)
{
    long double r = std::fmod(counter ? b - a : a - b, kTwoPi);
    if (r < 0)
        r += kTwoPi;
    if (kTwoPi - r < 1e-7L)
        r = 0;
    return r;
}

TEST(ValueUtilities, DirectedAnglesAndSweeps)
{
    const double pi = std::acos(-1.0);
    struct Case {
        double a, b;
        int counter;
    };
    const Case cases[] = {{0, 1, 1}, {1, 0, 1}, {0, 1, 0}, {6.2, 0.1, 1}, {0.1, 6.2, 0}, {-3, 3, 1}, {10, -10, 0}, {pi, -pi, 1},
                          {0, 2 * pi - 1e-9, 1}, {1e-9, 0, 0}};
    for (const Case& c : cases) {
        const double got = DirectedAngle(c.a, c.b, c.counter);
        EXPECT_NEAR(got, static_cast<double>(ReferenceDirected(c.a, c.b, c.counter != 0)), 1e-12) << c.a << " " << c.b;
        EXPECT_GE(got, 0.0);
        EXPECT_LT(got, 2 * pi);
    }
    EXPECT_EQ(DirectedAngle(kNull, 1, 1), kNull);
    EXPECT_EQ(DirectedAngle(1, kNull, 0), kNull);
    // The engine's rules, which the library uses.
    EXPECT_EQ(NormalizeAngle(-1e-9), 0.0);
    EXPECT_EQ(NormalizeAngle(2 * pi), 0.0);
    EXPECT_EQ(AngleDifference(0, pi), pi);
    EXPECT_EQ(AngleDifference(pi, 0), pi);

    struct Sweep {
        double a, b, c;
        int counter, expected;
    };
    const Sweep sweeps[] = {
        {1, 1, 2, 1, 1},            // a at the start of the sweep
        {2, 1, 2, 1, 1},            // a at its end
        {1.5, 1, 2, 1, 1},          // inside, counter-clockwise
        {1.5, 1, 2, 0, 0},          // the clockwise sweep from 1 to 2 goes the long way round
        {3, 1, 2, 0, 1},
        {0.1, 6.0, 0.5, 1, 1},      // across zero
        {5.0, 6.0, 0.5, 1, 0},
        {kNull, 1, 2, 1, 0}, {1, kNull, 2, 1, 0}, {1, 1, kNull, 1, 0},
    };
    for (const Sweep& s : sweeps)
        EXPECT_EQ(IsAngleBetween(s.a, s.b, s.c, s.counter), s.expected) << s.a << " " << s.b << " " << s.c << " " << s.counter;
}

TEST(ValueUtilities, RunningMean)
{
    tRunningMean mean;
    EXPECT_EQ(mean.Mean(), kNull);
    EXPECT_TRUE(mean.IsEmpty());
    EXPECT_EQ(mean.Remove(3), 0);
    EXPECT_EQ(mean.Count(), 0);
    for (double x : {10.0, 11.0, 12.0})
        mean.Add(x);
    EXPECT_EQ(mean.Mean(), 11.0);
    const double twelve = 12;
    EXPECT_EQ(mean.Add(&twelve), 4);
    EXPECT_EQ(mean.Remove(12), 3);
    EXPECT_EQ(mean.Mean(), 11.0);
    mean.Reset();
    EXPECT_TRUE(mean.IsEmpty());
    EXPECT_EQ(mean.Mean(), kNull);
}

// A million values near 6 000 000 against Python's exactly rounded sum.
TEST(ValueUtilities, RunningMeanOfAMillionValuesAgainstAnExactSum)
{
    suite_testing::TempDir dir;
    const std::string values = dir.file("values.txt");
    tRunningMean mean;
    {
        std::ofstream out(values);
        unsigned state = 12345;
        char line[40];
        for (int i = 0; i < 1000000; ++i) {
            state = state * 1103515245u + 12345u;
            const double x = 6000000.0 + (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.02;
            mean.Add(x);
            std::snprintf(line, sizeof line, "%.17g\n", x);
            out << line;
        }
    }
    const std::string command = "/usr/bin/python3 -c \"import math,sys; v=[float(l) for l in open(sys.argv[1])];"
                                " print(repr(math.fsum(v)/len(v)))\" '" + values + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char answer[64] = {};
    ASSERT_NE(std::fgets(answer, sizeof answer, pipe), nullptr);
    pclose(pipe);
    EXPECT_NEAR(mean.Mean(), std::stod(answer), 1e-9);
}

TEST(ValueUtilities, ValueDynamicArrayTakesItemsAndNeverDeletesThem)
{
    std::vector<int> storage(40);
    tValueDynamicArray<int> a(2);
    EXPECT_EQ(a.Capacity(), 2);
    for (int i = 0; i < 3; ++i) {
        int* item = &storage[i];
        a.Add(item);
        EXPECT_EQ(item, nullptr) << "the array takes the item";
    }
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a.Capacity(), 18);
    int* inserted = &storage[10];
    a.InsertAt(1, inserted);
    EXPECT_EQ(a.At(0), &storage[0]);
    EXPECT_EQ(a.At(1), &storage[10]);
    EXPECT_EQ(a.At(3), &storage[2]);
    int* replacement = &storage[11];
    EXPECT_EQ(a.SetAt(0, replacement), &storage[0]);
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(a.RemoveAt(1), &storage[10]);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a.RemoveAt(7), nullptr);

    tValueDynamicArray<int> b;
    for (int i = 20; i < 36; ++i) {
        int* item = &storage[i];
        b.Add(item);
    }
    a.Append(b);
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(a.Count(), 19);
    EXPECT_GE(a.Capacity(), 19);
    EXPECT_EQ(a.At(3), &storage[20]);
    EXPECT_EQ(a.At(18), &storage[35]);
    a.Reserve(2);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(a.At(1), &storage[1]);
}

TEST(ValueUtilities, OptionalString)
{
    tOptionalString none;
    EXPECT_EQ(none.IsSet(), 0);
    EXPECT_TRUE(none.Text().IsEmpty());
    tOptionalString some(tString("Kerb"));
    tOptionalString other(some);
    EXPECT_EQ(other.IsSet(), 1);
    EXPECT_EQ(other.Text(), "Kerb");
    other = none;
    EXPECT_EQ(other.IsSet(), 0);
    tOptionalString& itself = some;
    some = itself;
    EXPECT_EQ(some.Text(), "Kerb");
}

TEST(ValueUtilities, TextArrayDuplicatesAndRanges)
{
    auto make = [](std::initializer_list<const char*> texts) {
        tArrayOfStrings a;
        for (const char* t : texts)
            a.Add(tString(t));
        return a;
    };
    auto texts = [](const tArrayOfStrings& a) {
        std::vector<std::string> v;
        for (int i = 0; i < a.GetSize(); ++i)
            v.emplace_back(a[i].GetString());
        return v;
    };
    tArrayOfStrings a = make({"A", "b", "a", "B", "c"});
    a.RemoveDuplicates(1);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"A", "b", "c"}));
    tArrayOfStrings b = make({"A", "b", "a", "B", "A", "c", "b"});
    b.RemoveDuplicates(0);
    EXPECT_EQ(texts(b), (std::vector<std::string>{"A", "b", "a", "B", "c"}));
    tArrayOfStrings c = make({"1", "2", "3", "4", "5"});
    c.RemoveRange(1, 2);
    EXPECT_EQ(texts(c), (std::vector<std::string>{"1", "4", "5"}));
    c.RemoveRange(2, 10);
    EXPECT_EQ(texts(c), (std::vector<std::string>{"1", "4"}));
    c.RemoveRange(5, 1);
    c.RemoveRange(0, 0);
    EXPECT_EQ(texts(c), (std::vector<std::string>{"1", "4"}));
}

} // namespace cad_values_test
