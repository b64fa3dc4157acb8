/*
 * Pins the behaviour of tString and tArrayOfStrings, mostly through tables of inputs and expected
 * results. Most text operations answer a new string, while Truncate, AppendFormat and assignment
 * change the string itself. Searches report a miss as the string's length, so callers must compare
 * with that and not just with -1. tStringWithForm opens the second buffer of tString to the test,
 * and SortedCopy runs one sort order over a fresh array. NextField is driven in a loop that keeps
 * its place in a position owned by the caller.
 */
#include "engine/base/tString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(tString, ConstructionAndExtraction)
{
    EXPECT_EQ(tString('x', 3), "xxx");
    // Repeating a NUL gives a string that compares equal to the empty text.
    EXPECT_EQ(tString('\0', 3), "");
    EXPECT_EQ(tString(CString("abc")), "abc");

    const tString s("survey");
    // A count beyond the end is cut off, and a start at or past the length gives the empty text. A
    // negative start is taken as 0 without shortening the count: (-1, 2) gives "su", not "s".
    const struct {
        int start, count;
        const char* expected;
    } mids[] = {{2, 3, "rve"}, {2, 99, "rvey"}, {6, 1, ""}, {7, 1, ""}, {-1, 2, "su"}, {0, 0, ""}};
    for (const auto& m : mids) EXPECT_EQ(s.Mid(m.start, m.count), m.expected) << m.start << "," << m.count;
    EXPECT_EQ(s.Mid(4), "ey");
    EXPECT_EQ(s.Mid(9), "");

    EXPECT_EQ(s.Upper(), "SURVEY");
    EXPECT_EQ(tString("MiXeD 1").Lower(), "mixed 1");
    // Letters beyond ASCII change their case too; a byte that is no character stays.
    EXPECT_EQ(tString("BÄUME Ñandú ΣΩ").Lower(), "bäume ñandú σω");
    EXPECT_EQ(tString("bäume ñandú").Upper(), "BÄUME ÑANDÚ");
    // 0xC3 would begin a two-byte character, but the text ends there; it stays as it is while the
    // A before it is still converted.
    EXPECT_EQ(tString("A\xff\xc3").Lower(), "a\xff\xc3");
    EXPECT_EQ(s, "survey");  // the copies leave the string alone
}

// The find functions answer the length when nothing is found and -1 when the start lies past the
// end; a start at the end itself finds nothing (but the empty text).
TEST(tString, FindFunctionsAndTheirNotFoundAnswers)
{
    const tString s("abcabc");
    struct Case {
        const char* what;
        // For the forward searches this is the first position looked at; in the reverse tables it
        // is the last position a match may cover.
        int from;
        int expected;
    };
    // The string has length 6, so 6 means not found. "bc" from 2 passes over the match at 1 and
    // gives 4, and a start of -3 counts as 0.
    const Case findFrom[] = {{"bc", 0, 1}, {"bc", 2, 4}, {"x", 0, 6}, {"bc", 5, 6}, {"bc", 6, 6},
                             {"", 6, 6},   {"bc", 7, -1}, {"a", -3, 0}, {"abcabc", 0, 0}};
    for (const Case& c : findFrom) EXPECT_EQ(s.FindFrom(c.what, c.from), c.expected) << c.what << " from " << c.from;

    // Any one character of the set is a hit: "cx" from 3 stops at the c at 5. The empty set
    // matches nothing.
    const Case findOneOf[] = {{"cx", 0, 2}, {"cx", 3, 5}, {"xyz", 0, 6}, {"a", 6, 6}, {"a", 7, -1}, {"", 0, 6}};
    for (const Case& c : findOneOf)
        EXPECT_EQ(s.FindOneOfFrom(c.what, c.from), c.expected) << c.what << " from " << c.from;

    // Reverse searches: the last occurrence lying wholly within 0..last.
    const Case reverseFind[] = {{"bc", 5, 4}, {"bc", 4, 1}, {"bc", 1, 6}, {"abc", 100, 3},
                                {"x", 5, 6},  {"bc", -1, 6}, {"", 5, 6}};
    // With last = 4 the "bc" at 4 would reach position 5, so the one at 1 is the answer; with last
    // = 1 that one does not fit either and the result is 6.
    for (const Case& c : reverseFind)
        EXPECT_EQ(s.ReverseFindFrom(c.what, c.from), c.expected) << c.what << " last " << c.from;
    EXPECT_EQ(tString("aaaa").ReverseFindFrom("aa", 3), 2);  // occurrences overlap

    const Case reverseOneOf[] = {{"ab", 5, 4}, {"ab", 3, 3}, {"a", 2, 0}, {"xyz", 5, 6}, {"c", 100, 5}, {"a", -1, 6}};
    for (const Case& c : reverseOneOf)
        EXPECT_EQ(s.ReverseFindOneOfFrom(c.what, c.from), c.expected) << c.what << " last " << c.from;
    // An empty string answers its length, 0, which here means not found.
    EXPECT_EQ(tString().ReverseFindOneOfFrom("a", 3), 0);
}

TEST(tString, StripBySetAndBySubstring)
{
    const struct {
        // 0 strips the front, 1 the end, 2 both, 3 shortens each run to one occurrence and 4
        // removes all occurrences. Another mode, such as 9, leaves the text alone.
        int mode;
        const char* text;
        // True takes the text as a set of characters, false as one whole substring. In mode 3 a
        // run in a set is of one same character: "aabbbaxx" with the set "ab" gives "abaxx", not
        // "axx".
        bool asSet;
        const char* input;
        const char* expected;
    } cases[] = {
        {0, " \t", true, "  \t ab c \t", "ab c \t"},
        {1, " \t", true, "  \t ab c \t", "  \t ab c"},
        {2, " \t", true, "  \t ab c \t", "ab c"},
        {2, " ", true, "    ", ""},
        {3, " ", true, "a   b  c", "a b c"},
        {3, "ab", true, "aabbbaxx", "abaxx"},
        {4, " ", true, " a b c ", "abc"},
        {0, "ab", false, "ababcab", "cab"},
        {1, "ab", false, "ababcab", "ababc"},
        {2, "ab", false, "ababcab", "c"},
        {3, "ab", false, "xababyab", "xabyab"},
        {4, "ab", false, "xababyaab", "xya"},
        {4, "ab", false, "", ""},
        {0, "", true, " a ", " a "},
        {9, " ", true, " a ", " a "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tString(c.input).Strip(c.mode, c.text, c.asSet), c.expected)
            << "mode " << c.mode << " '" << c.text << "' on '" << c.input << "'";
}

TEST(tString, ReplacementsAndPadding)
{
    const struct {
        const char* input;
        const char* from;
        const char* to;
        // The result of Replace; the next field is that of ReplaceFirst. In "aaa" the match at 0
        // uses up two characters, so the search goes on at 2 and the last a remains.
        const char* all;
        const char* first;
    } cases[] = {
        {"aaa", "aa", "b", "ba", "ba"},         // no overlap
        {"abc", "b", "bb", "abbc", "abbc"},     // inserted text is not scanned again
        {"abab", "ab", "x", "xx", "xab"},
        {"abc", "z", "y", "abc", "abc"},
        {"abc", "", ">", "abc", ">abc"},        // empty search: Replace leaves, ReplaceFirst prepends
        {"", "", ">", "", ">"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tString(c.input).Replace(c.from, c.to), c.all) << c.input << " " << c.from;
        EXPECT_EQ(tString(c.input).ReplaceFirst(c.from, c.to), c.first) << c.input << " " << c.from;
    }

    const tString sql("it's a|b'|");
    // Characters are exchanged one for one, which is why the length must stay the same.
    const tString safe = sql.ReplaceAnyOf("'|", '_');
    EXPECT_EQ(safe, "it_s a_b__");
    EXPECT_EQ(safe.GetLength(), sql.GetLength());

    // Mode 0 fills on the right, 1 on the left and 2 on both sides, with the odd character on the
    // right: "ab" to width 5 needs three, one before and two after. A width below the length never
    // cuts the text, and mode 3 does nothing.
    const struct {
        int width, mode;
        const char* expected;
    } pads[] = {{5, 0, "ab..."}, {5, 1, "...ab"}, {5, 2, ".ab.."}, {6, 2, "..ab.."}, {5, 3, "ab"}, {2, 1, "ab"}, {1, 0, "ab"}};
    for (const auto& p : pads) EXPECT_EQ(tString("ab").Pad(p.width, p.mode, '.'), p.expected) << p.width << "/" << p.mode;
}

TEST(tString, TruncateAndAppendFormatChangeTheStringItself)
{
    tString s("survey");
    // The answer is the resulting length; a limit beyond the text does not lengthen it.
    EXPECT_EQ(s.Truncate(10), 6);
    EXPECT_EQ(s.Truncate(3), 3);
    EXPECT_EQ(s, "sur");
    EXPECT_STREQ(s.AppendFormat("-%d-%s", 42, "x"), "sur-42-x") << "answers the whole text";
    EXPECT_EQ(s, "sur-42-x");

    tString longText;
    longText.AppendFormat("%s", std::string(5000, 'z').c_str());
    // Formatted output that is too long is cut without an error: of these 5000 characters 4095
    // arrive.
    EXPECT_EQ(longText.GetLength(), 4095);
}

// A string with a derived form kept in its second buffer, as a Unicode string keeps its wide copy.
class tStringWithForm : public tString {
public:
    using tString::tString;
    using tString::operator=;
    char* MakeForm()
    {
        char* form = static_cast<char*>(MakeSecondBuffer(static_cast<size_t>(GetLength()) + 1));
        // The terminator is not copied, so the result is a proper C string only because the extra
        // byte asked for above is already zero.
        std::copy(GetString(), GetString() + GetLength(), form);
        return form;
    }
    const void* Form() const { return SecondBuffer(); }
};

TEST(tString, SecondBufferIsOwnedByOneStringAndDroppedOnAssignment)
{
    tStringWithForm a("abc");
    EXPECT_EQ(a.Form(), nullptr);
    EXPECT_STREQ(a.MakeForm(), "abc");
    EXPECT_NE(a.Form(), nullptr);

    tStringWithForm copy(a);
    EXPECT_EQ(copy.Form(), nullptr);  // copies never share it

    a.AppendFormat("%d", 1);
    // The text is now "ab" while the form still holds "abc": after a change in place the form is
    // stale until it is made again.
    a.Truncate(2);
    EXPECT_NE(a.Form(), nullptr);  // in-place changes keep it
    a = "new text";
    EXPECT_EQ(a.Form(), nullptr);  // assignment frees it
    EXPECT_STREQ(a.MakeForm(), "new text");  // and it is made afresh from the current text
}

// The texts enter the array in the order given, which matters for orders that Sort does not know,
// since these keep it.
std::vector<std::string> SortedCopy(std::initializer_list<const char*> texts, int order)
{
    tArrayOfStrings a;
    for (const char* t : texts) a.Add(t);
    a.Sort(order);
    std::vector<std::string> out;
    for (int i = 0; i < a.GetSize(); ++i) out.emplace_back(a[i].GetString());
    return out;
}

using Texts = std::vector<std::string>;

TEST(tArrayOfStrings, EightSortOrders)
{
    // Even orders ascend and the odd one after each descends. Orders 0 and 1 compare bytes, 2 and
    // 3 ignore case, 4 and 5 follow the locale, and 6 and 7 follow it without case. By bytes B
    // (66) comes before a (97).
    EXPECT_EQ(SortedCopy({"b", "a", "B"}, 0), (Texts{"B", "a", "b"}));
    EXPECT_EQ(SortedCopy({"b", "a", "B"}, 1), (Texts{"b", "a", "B"}));
    // Byte codes are compared unsigned: a byte above 127 comes after every ASCII letter.
    EXPECT_EQ(SortedCopy({"\xC3\xA9", "z", "A"}, 0), (Texts{"A", "z", "\xC3\xA9"}));

    const Texts noCase = SortedCopy({"b", "a", "B"}, 2);
    EXPECT_EQ(noCase[0], "a");
    // "b" and "B" are equal without case and their order is not fixed, so they are compared as a
    // set.
    EXPECT_EQ((std::set<std::string>{noCase[1], noCase[2]}), (std::set<std::string>{"b", "B"}));
    const Texts noCaseDown = SortedCopy({"b", "a", "B"}, 3);
    EXPECT_EQ(noCaseDown[2], "a");
    // By byte codes this would come out as CC, Cb, ca.
    EXPECT_EQ(SortedCopy({"Cb", "ca", "CC"}, 2), (Texts{"ca", "Cb", "CC"}));

    // Collation of the locale: texts on which every locale agrees.
    EXPECT_EQ(SortedCopy({"pear", "apple", "fig"}, 4), (Texts{"apple", "fig", "pear"}));
    EXPECT_EQ(SortedCopy({"pear", "apple", "fig"}, 5), (Texts{"pear", "fig", "apple"}));
    EXPECT_EQ(SortedCopy({"Pear", "apple", "Fig"}, 6), (Texts{"apple", "Fig", "Pear"}));
    EXPECT_EQ(SortedCopy({"Pear", "apple", "Fig"}, 7), (Texts{"Pear", "Fig", "apple"}));

    // Other orders leave the array as it is.
    EXPECT_EQ(SortedCopy({"b", "a", "B"}, 8), (Texts{"b", "a", "B"}));
    EXPECT_EQ(SortedCopy({"b", "a", "B"}, -1), (Texts{"b", "a", "B"}));
}

TEST(tArrayOfStrings, CopiesAppendAndGrowth)
{
    tArrayOfStrings a;
    a.SetSize(0, 2);
    EXPECT_EQ(a.Add("one"), 0);
    a.Add("two");
    a.Add("three");
    // The third element no longer fits into two places, so the capacity goes from 2 to 4.
    EXPECT_EQ(a.GetMaxSize(), 4);  // grown by the step of 2
    a.SetSize(3, -1);
    // A step of -1 in SetSize keeps the one already set.
    EXPECT_EQ(a.GetGrowBy(), 2);

    tArrayOfStrings b(a);
    b.ElementAt(0) = "uno";
    EXPECT_EQ(a.GetAt(0), "one");
    // Append answers the index of the first element added, which is the old size.
    EXPECT_EQ(b.Append(a), 3);
    ASSERT_EQ(b.GetSize(), 6);
    EXPECT_EQ(b[3], "one");
    b = a;
    EXPECT_EQ(b.GetSize(), 3);
    EXPECT_EQ(b[0], "one");
}

} // namespace

TEST(tString, NextFieldYieldsEveryFieldEmptyOnesIncluded)
{
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::string> fields;
        // One past the text's length in bytes once the last field is taken. "1°2±3" has 7 bytes,
        // as the two signs take two each, so it ends at 8.
        unsigned endPosition;
    };
    const Case cases[] = {
        {"1,,3;", ",;", {"1", "", "3", ""}, 6},
        {"a,b", ",;", {"a", "b"}, 4},
        {"", ",;", {""}, 1},
        {";x", ",;", {"", "x"}, 3},
        {",,", ",", {"", "", ""}, 3},
        {"abc", "", {"abc"}, 4},
        // Separators and fields are whole UTF-8 characters: "°" shares its lead byte with "±".
        {"1°2±3", "°", {"1", "2±3"}, 8},
    };
    for (const Case& c : cases) {
        const tString text(c.text);
        unsigned pos = 0;
        std::vector<std::string> fields;
        tString field;
        // For "a,b" the position goes from 0 to 2 after "a" and to 4 after "b"; being past the
        // length of 3, it then ends the loop.
        while (text.NextField(c.separators, pos, field)) {
            fields.push_back(field.str());
            // Stops the test should the position fail to advance, which would otherwise loop for
            // ever.
            ASSERT_LE(fields.size(), 10u) << c.text;
        }
        EXPECT_EQ(fields, c.fields) << c.text;
        EXPECT_EQ(pos, c.endPosition) << c.text;
        EXPECT_EQ(text.str(), c.text) << "the text read is never changed";
    }

    // A position at the length gives one empty field; past it, 0 and the field as it was.
    const tString text("ab");
    unsigned pos = 2;
    tString field("kept");
    EXPECT_EQ(text.NextField(",", pos, field), 1);
    EXPECT_EQ(field.str(), "");
    EXPECT_EQ(pos, 3u);
    field = "kept";
    EXPECT_EQ(text.NextField(",", pos, field), 0);
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(field.str(), "kept");
}
