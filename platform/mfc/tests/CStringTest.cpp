/*
 * Pins down the edge cases of CString: searches without a match, extraction with arguments out of
 * range, edits in place, tokenizing, direct buffer access and conversion between UTF-8 and UTF-16.
 * The tests share no state, but the edits and the tokenizing run as a sequence, where a step
 * depends on what the one before it left.
 */
#include "platform/mfc/CString.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(CString, FindAnswersMinusOneWhenAbsentOrPastTheEnd)
{
    const CString s("abcabc");
    EXPECT_EQ(s.Find('b'), 1);
    EXPECT_EQ(s.Find('b', 2), 4);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find('a', 6), -1);
    EXPECT_EQ(s.Find("ca"), 2);
    EXPECT_EQ(s.Find("", 6), 6);
    EXPECT_EQ(s.Find("c", 7), -1);
    EXPECT_EQ(s.ReverseFind('a'), 3);
    EXPECT_EQ(s.FindOneOf("xc"), 2);
}

TEST(CString, ExtractionClampsItsArguments)
{
    const CString s("survey");
    EXPECT_EQ(s.Mid(2), "rvey");
    EXPECT_EQ(s.Mid(4, 10), "ey");
    EXPECT_EQ(s.Mid(9), "");
    EXPECT_EQ(s.Mid(-3, 2), "su");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(20), "survey");
    EXPECT_EQ(s.Right(3), "vey");
    EXPECT_EQ(s.Right(0), "");
}

TEST(CString, EditsInPlace)
{
    CString s("  a-b-c  ");
    s.Trim();
    EXPECT_EQ(s, "a-b-c");
    EXPECT_EQ(s.Remove('-'), 2);
    s.Insert(1, 'X');
    EXPECT_EQ(s, "aXbc");
    s.Insert(99, 'd');
    EXPECT_EQ(s, "aXbcd") << "an index past the end inserts at the end";
    s.Truncate(4);
    s.MakeUpper();
    EXPECT_EQ(s, "AXBC");
    EXPECT_EQ(s.CompareNoCase("axbc"), 0);
    EXPECT_LT(CString("a").Compare("b"), 0);
    s.Format("%d-%s", 7, "x");
    s.AppendFormat("%.2f", 1.5);
    EXPECT_EQ(s, "7-x1.50");
}

TEST(CString, TokenizeWalksFields)
{
    const CString s(",a,,b");
    // pos carries the walk from call to call. Empty fields are skipped, so ",a,,b" yields only a
    // and b, and -1 marks the end.
    int pos = 0;
    EXPECT_EQ(s.Tokenize(",", pos), "a");
    EXPECT_EQ(s.Tokenize(",", pos), "b");
    EXPECT_EQ(s.Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CString, BufferAccessAndUtf16Conversion)
{
    CString s;
    char* p = s.GetBuffer(10);
    // GetBuffer(10) gives room for 10 characters and the terminator, hence 11.
    std::snprintf(p, 11, "%s", "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);

    const std::string text("Grad \xC2\xB0 \xF0\x9F\x98\x80");
    const std::u16string w = Utf8ToUtf16(text);
    // "Grad " takes 5 units, the degree sign 1, the space 1 and the last character a surrogate
    // pair: 5 + 1 + 1 + 2 = 9.
    EXPECT_EQ(w.size(), 9u);
    EXPECT_EQ(Utf16ToUtf8(w), text);
    EXPECT_EQ(Utf8ToUtf16("\xFF"), std::u16string(1, u'\xFFFD'));
}
