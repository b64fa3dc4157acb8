#include "platform/win/CodePage.h"

#include "platform/win/WinBase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, Utf8IsCheckedWhereverTheSequenceFallsInTheText)
{
    // Each sequence is set after 0 to 17 ASCII bytes and followed by more, so that it starts,
    // ends and is cut at every position of the eight-byte runs the check skips.
    const struct {
        std::string sequence;
        bool valid;
    } cases[] = {
        {"\xc2\xb0", true},          // degree sign
        {"\xe2\x82\xac", true},     // euro sign
        {"\xf0\x9f\x98\x80", true}, // four bytes
        {"\xb0", false},              // a lone continuation byte
        {"\xc2", false},              // cut short
        {"\xe2\x82", false},
        {"\xc0\xaf", false},         // overlong
        {"\xed\xa0\x80", false},    // surrogate
        {"\x80\x80\x80\x80\x80\x80\x80\x80", false},
    };
    for (const auto& c : cases)
        for (size_t before = 0; before < 18; ++before)
            for (const char* after : {"", "z", "0123456789abcdef"}) {
                const std::string text = std::string(before, 'a') + c.sequence + after;
                SCOPED_TRACE(testing::Message() << before << " + " << c.sequence.size() << " + " << after);
                EXPECT_EQ(win::isValidUtf8(text), c.valid);
                if (!c.valid)
                    EXPECT_FALSE(win::isValidUtf8(text + "\xc2\xb0"));
            }
    EXPECT_TRUE(win::isValidUtf8(""));
    EXPECT_TRUE(win::isValidUtf8(std::string(64, 'x')));
    EXPECT_FALSE(win::isValidUtf8(std::string(64, 'x') + "\xff"));
}

TEST(CodePage, FileCodePagesMapTheirSpecialCharacters)
{
    const struct {
        UINT codePage;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {1252, "\x80", "\xe2\x82\xac"},                // euro sign
        {1252, "\xb0", "\xc2\xb0"},                    // degree sign
        {1252, "\x93q\x94", "\xe2\x80\x9cq\xe2\x80\x9d"}, // curly quotes
        {1252, "\xe9\xdf", "\xc3\xa9\xc3\x9f"},
        {1252, "\x81\x8d", "\xc2\x81\xc2\x8d"},        // undefined bytes keep their value
        {437, "\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"}, // double box corners and line
        {437, "\xb3\xc4\xc5", "\xe2\x94\x82\xe2\x94\x80\xe2\x94\xbc"},
        {437, "\xf8", "\xc2\xb0"},                     // degree sign in 437
        {850, "\xf8\x82", "\xc2\xb0\xc3\xa9"},
        {850, "\xb8", "\xc2\xa9"},                     // 850 has the copyright sign where 437 draws a box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(win::codePageToUtf8(c.codePage, c.bytes), c.utf8);
        bool lost = true;
        EXPECT_EQ(win::utf8ToCodePage(c.codePage, c.utf8, '?', &lost), c.bytes);
        EXPECT_FALSE(lost);
    }
    EXPECT_EQ(win::AnsiFileToUtf8("5\xb0 \x80"), "5\xc2\xb0 \xe2\x82\xac");
    EXPECT_EQ(win::OemFileToUtf8("\xcd"), "\xe2\x95\x90");

    // What a code page lacks becomes the default character, and the caller is told.
    bool lost = false;
    EXPECT_EQ(win::Utf8ToAnsiFile("a\xce\xa9" "b\xe2\x95\x90", '#', &lost), "a#b#");
    EXPECT_TRUE(lost);
    EXPECT_EQ(win::Utf8ToOemFile("\xe2\x82\xac", 437, '?', &lost), "?");
    EXPECT_TRUE(lost);
    EXPECT_EQ(win::Utf8ToAnsiFile("bad \xff utf8", '?', &lost), "bad ? utf8");
    EXPECT_EQ(win::codePageToUtf8(4242, "abc"), "");
}

TEST(CodePage, WideConversionsFollowTheSizeProtocol)
{
    // CP_ACP is UTF-8: a character outside the BMP takes two UTF-16 units.
    const char* text = "\xc3\xa9\xf0\x9f\x98\x80!";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 5); // with the zero
    char16_t wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 8), 5);
    EXPECT_EQ(std::u16string(wide), u"\u00e9\U0001F600!");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\xff", 2, wide, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\xff", 2, wide, 8), 2);
    EXPECT_EQ(wide[1], u'\uFFFD');
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "\x80", 1, wide, 8), 1);
    EXPECT_EQ(wide[0], u'\u20AC');
}

} // namespace
