/*
 * Tests how a mask text is split into literal pieces and the field names between braces. The
 * constructor only keeps the text, and Parse fills both lists.
 */
#include "engine/base/tMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base_t_mask_test {

namespace {

std::vector<std::string> Items(const tArrayOfStrings& a)
{
    std::vector<std::string> out;
    for (int k = 0; k < a.GetSize(); ++k) out.push_back(a.GetAt(k).GetString());
    return out;
}

}  // namespace

TEST(tMask, ParseSplitsLiteralsAndFields)
{
    struct Case { const char* text; std::vector<std::string> literals; std::vector<std::string> fields; };
    // There is one literal more than there are fields, with empty ones where fields touch or stand
    // at an end. Literal k thus comes before field k: in the first case "-" at 1 precedes "MM".
    const Case cases[] = {
        {"{DD}-{MM}-{YYYY}", {"", "-", "-", ""}, {"DD", "MM", "YYYY"}},
        {"{hh}:{mm}:{ss}{xm}", {"", ":", ":", "", ""}, {"hh", "mm", "ss", "xm"}},
        {"", {""}, {}},
        {"plain text}", {"plain text}"}, {}},
        {"a{}more{DD}", {"a"}, {}},               // an empty field ends parsing
        {"x{DD", {"x", ""}, {"DD"}},               // unclosed brace: the rest is the last name
        {"{a{b}c", {"", "c"}, {"a{b"}},            // braces do not nest
    };
    for (const auto& c : cases) {
        tMask m(c.text);
        EXPECT_EQ(m.IsParsed(), 0);
        m.Parse();
        EXPECT_EQ(m.IsParsed(), 1);
        EXPECT_EQ(Items(m.Literals()), c.literals) << c.text;
        EXPECT_EQ(Items(m.FieldNames()), c.fields) << c.text;
        EXPECT_STREQ(m.Text(), c.text);
    }
}

TEST(tMask, ParsingTwiceDoublesAndAssignmentCopiesLists)
{
    tMask m("{DD}/{MM}");
    m.Parse();
    // Parse appends without clearing, so 3 literals become 6 and 2 names become 4, and literals
    // and fields no longer pair by index. Callers should check IsParsed first.
    m.Parse();
    EXPECT_EQ(Items(m.Literals()), (std::vector<std::string>{"", "/", "", "", "/", ""}));
    EXPECT_EQ(Items(m.FieldNames()), (std::vector<std::string>{"DD", "MM", "DD", "MM"}));
    tMask copy;
    copy = m;
    EXPECT_EQ(Items(copy.FieldNames()), Items(m.FieldNames()));
    EXPECT_EQ(copy.IsParsed(), 1);
    EXPECT_STREQ(copy.Text(), "{DD}/{MM}");
}

}  // namespace base_t_mask_test
