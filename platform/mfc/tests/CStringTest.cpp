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
    EXPECT_EQ(s.Replace("-", "--"), 2);
    EXPECT_EQ(s, "a--b--c");
    EXPECT_EQ(s.Remove('-'), 4);
    s.Insert(1, "XY");
    EXPECT_EQ(s, "aXYbc");
    s.Delete(1, 2);
    s.MakeUpper();
    EXPECT_EQ(s, "ABC");
    EXPECT_EQ(s.CompareNoCase("abc"), 0);
    EXPECT_LT(CString("a").Compare("b"), 0);
    s.Format("%d-%s", 7, "x");
    s.AppendFormat("%.2f", 1.5);
    EXPECT_EQ(s, "7-x1.50");
}

TEST(CString, TokenizeWalksFields)
{
    const CString s(",a,,b");
    int pos = 0;
    EXPECT_EQ(s.Tokenize(",", pos), "a");
    EXPECT_EQ(s.Tokenize(",", pos), "b");
    EXPECT_EQ(s.Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CString, BufferAccessAndUtf16RoundTrip)
{
    CString s;
    char* p = s.GetBuffer(10);
    std::snprintf(p, 11, "%s", "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);

    const CString text("Grad \xC2\xB0 \xF0\x9F\x98\x80");
    const std::u16string w = text.ToUtf16();
    EXPECT_EQ(w.size(), 9u);
    EXPECT_EQ(CString(std::u16string_view(w)), text);
    EXPECT_EQ(Utf8ToUtf16("\xFF"), std::u16string(1, u'\xFFFD'));
}
