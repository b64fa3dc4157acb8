// String searches, trims, padding and edits, and the byte buffer's growth: tables of cases.
#include "collector-editor/values/tStringOps.h"

#include <gtest/gtest.h>

#include <string>

namespace stringops_test {

TEST(StringOps, Searches)
{
    // n stands for "the length": nothing found.
    const std::size_t n = std::string::npos;
    const struct {
        const char* s;
        const char* p;
        std::size_t start;
        int backwards, anyOf;
        std::size_t index;
    } cases[] = {
        {"abcabc", "bc", 0, 0, 0, 1},
        {"abcabc", "bc", 2, 0, 0, 4},
        {"abcabc", "bc", 5, 0, 0, n},
        {"abcabc", "", 0, 0, 0, n},
        {"", "a", 0, 0, 0, n},
        {"abcabc", "bc", 99, 1, 0, 4},   // ends at or before the last character
        {"abcabc", "bc", 4, 1, 0, 1},    // "bc" at 4 ends at 5, past the start
        {"abcabc", "bc", 5, 1, 0, 4},
        {"abcabc", "", 5, 1, 0, n},
        {"abcabc", "xc", 0, 0, 1, 2},
        {"abcabc", "xc", 3, 0, 1, 5},
        {"abcabc", "xc", 6, 0, 1, n},
        {"abcabc", "", 0, 0, 1, n},
        {"abcabc", "ab", 99, 1, 1, 4},
        {"abcabc", "ab", 3, 1, 1, 3},
        {"abcabc", "a", 0, 1, 1, n},    // a start of 0 finds nothing, though 'a' is at 0
        {"abcabc", "", 5, 1, 1, n},
    };
    for (const auto& c : cases) {
        const std::string s = c.s;
        std::size_t index = 77;
        const bool found = hobrin::Find(s, c.p, c.start, c.backwards, c.anyOf, index);
        const std::size_t want = c.index == n ? s.size() : c.index;
        EXPECT_EQ(index, want) << c.s << " / " << c.p << " from " << c.start << " b" << c.backwards << " a" << c.anyOf;
        EXPECT_EQ(found, c.index != n) << c.s << " / " << c.p;
    }
    std::size_t index = 77;
    EXPECT_FALSE(hobrin::Find("abc", "b", 0, 2, 0, index));
    EXPECT_FALSE(hobrin::Find("abc", "b", 0, 0, -1, index));
    EXPECT_EQ(index, 77u);

    EXPECT_EQ(hobrin::ReverseFindChar("abca", 'a', 99), 3u);
    EXPECT_EQ(hobrin::ReverseFindChar("abca", 'a', 2), 0u);
    EXPECT_EQ(hobrin::ReverseFindChar("abca", 'x', 3), 4u);
    EXPECT_EQ(hobrin::ReverseFindChar("", 'x', 3), 0u);
}

TEST(StringOps, Trims)
{
    const struct {
        const char* s;
        int mode;
        const char* pattern;
        int asSet;
        const char* result;
    } cases[] = {
        {"  a b  ", 0, " ", 1, "a b  "},
        {"  a b  ", 1, " ", 1, "  a b"},
        {"  a b  ", 2, " ", 1, "a b"},
        {"  a b  ", 3, " ", 1, " a b "},
        {"  a b  ", 4, " ", 1, "ab"},
        {"xx..yy..", 3, ".x", 1, "x.yy."},
        {"-+a+-", 2, "+-", 1, "a"},
        {"    ", 2, " ", 1, ""},
        {"ababc", 0, "ab", 0, "c"},
        {"cabab", 1, "ab", 0, "c"},
        {"ababcabab", 2, "ab", 0, "c"},
        {"xababy", 3, "ab", 0, "xaby"},
        {"xabababyabab", 3, "ab", 0, "xabyab"},
        {"xabyab", 4, "ab", 0, "xy"},
        {"aba", 1, "ab", 0, "aba"},
        {"abc", 5, "a", 1, "abc"},      // unknown mode
        {"abc", 0, "a", 2, "abc"},      // unknown as-set flag
        {"abc", 0, "", 1, "abc"},       // empty pattern
        {"", 2, " ", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hobrin::Trim(c.s, c.mode, c.pattern, c.asSet), c.result)
            << "'" << c.s << "' mode " << c.mode << " '" << c.pattern << "' set " << c.asSet;
}

TEST(StringOps, PadDeleteReplace)
{
    EXPECT_EQ(hobrin::Pad("ab", 5, 0, '*'), "ab***");
    EXPECT_EQ(hobrin::Pad("ab", 5, 1, '*'), "***ab");
    EXPECT_EQ(hobrin::Pad("ab", 5, 2, '*'), "*ab**");
    EXPECT_EQ(hobrin::Pad("abcdef", 5, 2, '*'), "abcdef");
    EXPECT_EQ(hobrin::Pad("ab", 5, 3, '*'), "ab");
    EXPECT_EQ(hobrin::Pad(std::u16string(u"ab"), 4, 2, u'\u00b7'), u"\u00b7ab\u00b7");

    const struct {
        std::size_t start, count;
        const char* result;
    } deletes[] = {{1, 2, "ade"}, {1, 10, "a"}, {5, 1, "abcde"}, {5, 0, "abcde"}, {0, 5, ""}, {4, 1, "abcd"}};
    for (const auto& d : deletes)
        EXPECT_EQ(hobrin::Delete("abcde", d.start, d.count), d.result) << d.start << "," << d.count;
    EXPECT_EQ(hobrin::MidFrom("abcde", 3), "de");
    EXPECT_EQ(hobrin::MidFrom("abcde", 5), "");

    const struct {
        const char *s, *find, *with, *all, *first;
    } replaces[] = {
        {"aaaa", "aa", "a", "aa", "aaa"},
        {"abab", "ab", "abab", "abababab", "ababab"},  // the inserted text is not scanned again
        {"xyz", "q", "r", "xyz", "xyz"},
        {"xyz", "", "r", "xyz", "xyz"},
        {"a.b.c", ".", "", "abc", "ab.c"},
    };
    for (const auto& r : replaces) {
        EXPECT_EQ(hobrin::Replace(r.s, r.find, r.with), r.all) << r.s;
        EXPECT_EQ(hobrin::ReplaceFirst(r.s, r.find, r.with), r.first) << r.s;
    }
    EXPECT_EQ(hobrin::Upper("ab1-z"), "AB1-Z");
    EXPECT_EQ(hobrin::CharString('\0'), "");
    EXPECT_EQ(hobrin::CharString('x', 3), "xxx");
    EXPECT_EQ(hobrin::CharString('\0', 3), "");
}

TEST(StringOps, AppendFormatTakesLongText)
{
    std::string s = "n=";
    EXPECT_EQ(hobrin::AppendFormat(s, "%d;%s", 42, "ok"), 5);
    EXPECT_EQ(s, "n=42;ok");
    // Longer than the 2048-byte working buffer: appended whole, nothing overrun.
    const std::string big(5000, 'q');
    s.clear();
    EXPECT_EQ(hobrin::AppendFormat(s, "<%s>", big.c_str()), 5002);
    EXPECT_EQ(s, "<" + big + ">");
}

TEST(StringOps, ArraysAndBytes)
{
    hobrin::tCharStringArray a{"one", "two"};
    hobrin::tCharStringArray copy = a;
    copy[0] = "uno";
    EXPECT_EQ(a[0], "one");
    EXPECT_EQ(hobrin::Find(a, "two"), 1u);
    EXPECT_EQ(hobrin::Find(a, "three"), 2u);

    tByteBuffer b(0, 8);
    const unsigned char bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    b.Append(bytes, 9);
    EXPECT_EQ(b.Capacity(), 16u);
    b.Append(bytes, 0);
    EXPECT_EQ(b.Length(), 9u);
    const hobrin::tByteCursor cursor(6);
    unsigned char out[3] = {};
    cursor.Read(b.Data(), out, 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(*cursor.At(b.Data()), 7);
    EXPECT_EQ(cursor.Offset(), 6u);
}

}  // namespace stringops_test
