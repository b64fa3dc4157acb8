// Splitting dictionary lines into fields.
#include "engine/db/tFieldTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> AllFields(tFieldTokenizer& t)
{
    std::vector<std::string> fields;
    CString field;
    while (t.NextField(field))
        fields.push_back(field.str());
    return fields;
}

TEST(FieldTokenizerTest, SplitsAtDelimitersKeepingQuotedStretchesWhole)
{
    struct Case {
        const char* line;
        const char* delimiters;
        int skipBlanks;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"alpha, beta,,delta", ",", 1, {"alpha", "beta", "", "delta"}},
        {"alpha, beta,,delta", ",", 0, {"alpha", " beta", "", "delta"}},
        {"\"Tree, oak\",Species,[m]", ",", 1, {"\"Tree, oak\"", "Species", "[m]"}},
        {"a;b c;d", "; ", 1, {"a", "b", "c", "d"}},
        {"\t x", ",", 1, {"x"}},
        {"   ", ",", 1, {}},
        {"", ",", 1, {}},
        {"one,\"open", ",", 1, {"one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        tFieldTokenizer t(c.line, c.delimiters, c.skipBlanks);
        EXPECT_EQ(AllFields(t), c.fields);
        // After the end the next call starts again at the beginning.
        EXPECT_EQ(AllFields(t), c.fields);
    }
}

TEST(FieldTokenizerTest, NumbersAndNewText)
{
    tFieldTokenizer t("12, 3.5,x");
    int i = 0;
    double d = 0;
    ASSERT_EQ(t.NextInt(i), 1);
    EXPECT_EQ(i, 12);
    ASSERT_EQ(t.NextReal(d), 1);
    EXPECT_DOUBLE_EQ(d, 3.5);
    ASSERT_EQ(t.NextInt(i), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(t.NextInt(i), 0);
    t.SetText("7");
    ASSERT_EQ(t.NextInt(i), 1);
    EXPECT_EQ(i, 7);
}

TEST(FieldTokenizerTest, QuotedAndBracketedParts)
{
    struct Case {
        int (*take)(CString&);
        const char* text;
        int answer;
        const char* result;
    };
    const Case cases[] = {
        {TakeQuotedPart, "ab\"cd\"ef", 1, "cd"},
        {TakeQuotedPart, "\"\"", 1, ""},
        {TakeQuotedPart, "ab\"cd", 0, "ab\"cd"},
        {TakeQuotedPart, "plain", 0, "plain"},
        {TakeBracketedPart, "Height [m] x", 1, "m"},
        {TakeBracketedPart, "] [open", 0, "] [open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString text(c.text);
        EXPECT_EQ(c.take(text), c.answer);
        EXPECT_EQ(text.str(), c.result);
    }
}

}  // namespace
