// The message formatter over string templates and text arguments.
#include "platform/win/FormatMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Formatted {
    DWORD length;
    std::string text;
    DWORD error;
};

Formatted Format(const std::string& templ, std::initializer_list<LPCSTR> args, DWORD size = 256,
                 DWORD flags = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY)
{
    std::string buffer(size, 'x');
    SetLastError(0);
    const DWORD n = FormatMessage(flags, templ.c_str(), 0, 0, buffer.data(), size, args.begin(),
                                  static_cast<DWORD>(args.size()));
    return {n, buffer.c_str(), GetLastError()};
}

TEST(FormatMessageTest, InsertsEscapesAndBreaks)
{
    const struct {
        const char* templ;
        const char* text;
    } cases[] = {
        {"Road %1 of %2", "Road A of B"},
        {"%2%1", "BA"},
        {"[%1!-4s!] [%2!3s!] [%1!.1s!]", "[A   ] [  B] [A]"},
        {"[%3!-5.2s!] [%3!.0s!] [%3!s!] [%3!--3s!]", "[ab   ] [] [abc] [abc]"},
        {"a%nb", "a\r\nb"},
        {"100%% %. %! %t%r%b", "100% . ! \t\r "},
        {"cut%0here", "cut"},
        {"ends with %", "ends with "},
        {"no inserts", "no inserts"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const Formatted f = Format(c.templ, {"A", "B", "abc"});
        EXPECT_EQ(c.text, f.text) << c.templ;
        EXPECT_EQ(std::string(c.text).size(), f.length) << c.templ;
    }
    // Two-digit insert numbers.
    std::initializer_list<LPCSTR> twelve = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "twelve"};
    std::string buffer(64, 'x');
    EXPECT_EQ(8u, FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, "%12-%1", 0, 0,
                                buffer.data(), 64, twelve.begin(), 12));
    EXPECT_STREQ("twelve-1", buffer.c_str());
    // Ignored inserts stay as they stand; the escapes still apply.
    EXPECT_EQ("x %1 %2!5s! \r\n",
              Format("x %1 %2!5s! %n", {}, 256, FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS).text);
}

TEST(FormatMessageTest, BadTemplatesAndShortBuffersGiveNoText)
{
    const struct {
        const char* templ;
        DWORD size;
        DWORD error;
    } cases[] = {
        {"%3", 256, ERROR_INVALID_PARAMETER},         // beyond the arguments
        {"%1!d!", 256, ERROR_INVALID_PARAMETER},      // a number's format for a text
        {"%1!s", 256, ERROR_INVALID_PARAMETER},       // unfinished format
        {"%1!%n!s!", 256, ERROR_INVALID_PARAMETER},   // a directive smuggled into the format
        {"%1!5-s!", 256, ERROR_INVALID_PARAMETER},    // a flag after the width
        {"%1!05s!", 256, ERROR_INVALID_PARAMETER},    // zero padding is a number's
        {"%1!999999999999s!", 256, ERROR_INSUFFICIENT_BUFFER},
        {"0123456789", 10, ERROR_INSUFFICIENT_BUFFER}, // the zero does not fit
        {"%1%1%1", 3, ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& c : cases) {
        const Formatted f = Format(c.templ, {"A", "B"}, c.size);
        EXPECT_EQ(0u, f.length) << c.templ;
        EXPECT_EQ("", f.text) << c.templ;
        EXPECT_EQ(c.error, f.error) << c.templ;
    }
    EXPECT_EQ(9u, Format("012345678", {}, 10).length);
    // A template that is not a string source is not read.
    EXPECT_EQ(0u, Format("x", {}, 10, FORMAT_MESSAGE_ARGUMENT_ARRAY).length);
    // Inserts holding directives are plain text.
    EXPECT_EQ("%s%n%1", Format("%1", {"%s%n%1"}).text);
}

}  // namespace
