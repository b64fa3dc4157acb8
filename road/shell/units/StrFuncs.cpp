/*
 * Cuts, pads, trims, replaces and stamps UTF-8 text by byte count, and turns text into numbers,
 * font character sets and file names. IsContinuation is the base of the character-aware cutting:
 * TruncStr steps back over continuation bytes, while CharLength steps forward over them for
 * KeepRightmost. PadRight and PadLeft build on TruncStr, and DateStamp builds on PadRight. The
 * functions take their text by const reference and return a new string, so they share no state and
 * need no order of calls.
 */
#include "road/shell/units/StrFuncs.h"

#include "platform/vcl/SysUtils.h"
#include "road/shell/units/SizingPanels.h"

#include <cstdlib>

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the character that starts at i (at least 1, never past the end).
size_t CharLength(const std::string& text, size_t i)
{
    // Counting starts at 1, so a stray continuation byte at i still counts as a character and a
    // loop that steps by this length moves on.
    size_t n = 1;
    while (i + n < text.size() && IsContinuation(static_cast<unsigned char>(text[i + n])))
        ++n;
    return n;
}

}  // namespace

std::string TruncStr(const std::string& text, int n)
{
    if (n < 0 || text.size() <= static_cast<size_t>(n))
        return text;
    // Here cut is below text.size(), so text[cut] can be read. For the bytes 61 C3 A9 and n = 2,
    // text[2] is a continuation byte, cut drops to 1 and the result is the single byte 61.
    size_t cut = static_cast<size_t>(n);
    // A continuation byte (10xxxxxx) at the cut belongs to the character that starts before it.
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return text.substr(0, cut);
}

// A negative n means 255 here, whereas TruncStr alone would give the text back whole.
std::string StrToShortStr(const std::string& text, int n) { return TruncStr(text, n < 0 || n > 255 ? 255 : n); }

std::string KeepRightmost(const std::string& text, int n)
{
    if (n < 0)
        n = 0;
    size_t start = 0;
    // CharLength stops at the end of the text, so start cannot pass size() and the unsigned
    // subtraction cannot wrap. With the bytes C3 A9 61 and n = 2, the first character goes as a
    // whole and one byte is left.
    while (text.size() - start > static_cast<size_t>(n))
        start += CharLength(text, start);
    return text.substr(start);
}

std::string ReplaceChar(char from, char to, const std::string& text)
{
    std::string r = text;
    // The 0x80 test makes a from byte of 0x80 or above match nothing, since such a byte is part of
    // a longer character.
    for (char& c : r)
        if (c == from && static_cast<unsigned char>(c) < 0x80)
            c = to;
    return r;
}

std::string ReplaceCharsInSet(const std::set<char>& chars, char to, const std::string& text)
{
    std::string r = text;
    for (char& c : r)
        if (static_cast<unsigned char>(c) < 0x80 && chars.count(c))
            c = to;
    return r;
}

std::string UpFirstChar(const std::string& text)
{
    std::string r = text;
    if (!r.empty() && r[0] >= 'a' && r[0] <= 'z')
        r[0] = static_cast<char>(r[0] - 'a' + 'A');
    return r;
}

int CharsetFromCodePage(unsigned codePage)
{
    // CharsetOfCodePage is described with the same four code pages for forms, so a page added to
    // one needs adding to the other for the two to agree.
    switch (codePage) {
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    default: return 1;
    }
}

int DefaultCharsetFromCodePage() { return CharsetFromCodePage(SystemAnsiCodePage()); }

std::string PadRight(const std::string& text, int n)
{
    if (n < 0)
        return text;
    std::string r = TruncStr(text, n);
    // TruncStr returned at most n bytes, so the subtraction cannot wrap. When it dropped part of a
    // character the blanks make up the difference, so the result is still n bytes.
    r.append(static_cast<size_t>(n) - r.size(), ' ');
    return r;
}

std::string PadLeft(const std::string& text, int n)
{
    if (n < 0)
        return text;
    std::string r = TruncStr(text, n);
    return std::string(static_cast<size_t>(n) - r.size(), ' ') + r;
}

std::string CentreStr(const std::string& text, int n)
{
    if (n <= 0)
        return std::string();
    const std::string t = text.substr(0, static_cast<size_t>(n));
    std::string r(static_cast<size_t>(n), ' ');
    // The replaced stretch is as long as t, so r stays n bytes. An odd blank falls on the right:
    // "abc" in 6 starts at (6 - 3) / 2 = 1, with one blank before and two after.
    r.replace((static_cast<size_t>(n) - t.size()) / 2, t.size(), t);
    return r;
}

std::string RepeatChar(char c, int n) { return std::string(static_cast<size_t>(n < 0 ? 0 : n > 255 ? 255 : n), c); }

std::string TrimLeadingSpaces(const std::string& text)
{
    const size_t b = text.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : text.substr(b);
}

std::string TrimTrailingSpaces(const std::string& text)
{
    const size_t e = text.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : text.substr(0, e + 1);
}

std::string TrimSpaces(const std::string& text) { return TrimLeadingSpaces(TrimTrailingSpaces(text)); }
std::string StripSpaces(const std::string& text) { return TrimSpaces(text); }

std::string UpperStr(const std::string& text) { return UpperCase(text); }

std::string LowerStr(const std::string& text)
{
    std::string r = text;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string AddTrailingBackslash(const std::string& path)
{
    // Either separator at the end counts as present; the one added is a forward slash.
    if (path.empty() || path.back() == '/' || path.back() == '\\')
        return path;
    return path + '/';
}

std::string FolderOfPath(const std::string& path)
{
    const size_t p = path.find_last_of("\\/:");
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::pair<double, double> ParseNumberPair(const std::string& text)
{
    size_t pos = 0;
    // Each call carries on from the shared pos, so the two calls below must run in this order.
    // "12.5 x -3" gives 12.5 and -3. A leading "." is skipped, so ".5" reads as 5.
    auto next = [&]() -> double {
        while (pos < text.size() && text[pos] != '-' && !(text[pos] >= '0' && text[pos] <= '9'))
            ++pos;
        std::string run;
        while (pos < text.size() && run.size() < 20 &&
               (text[pos] == '-' || text[pos] == '.' || (text[pos] >= '0' && text[pos] <= '9')))
            run += text[pos++];
        if (run.empty())
            return 0;
        char* end = nullptr;
        const double v = std::strtod(run.c_str(), &end);
        // The whole run must convert: "1-2" is taken as one run, strtod stops at the inner "-",
        // and the number is 0.
        return end && *end == '\0' ? v : 0;
    };
    const double first = next();
    const double second = next();
    return {first, second};
}

std::string DateText(std::time_t when) { return FormatDateTime(ShortDateFormat, when); }
std::string DateText() { return DateText(std::time(nullptr)); }
std::string TimeText(std::time_t when) { return FormatDateTime("hh:nn ampm", when); }
std::string TimeText() { return TimeText(std::time(nullptr)); }
// The quotes make the colon a literal, so the user's time separator does not replace it.
std::string DateStamp(std::time_t when) { return PadRight(FormatDateTime("dd-mmm-yy hh':'nn", when), 16); }
std::string DateStamp() { return DateStamp(std::time(nullptr)); }

std::string SafeFileName(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        out += c == '/' || c == '\\' || u < 0x20 || u == 0x7F ? '_' : c;
    }
    // Each pass removes two dots and puts in none, so the loop ends. "a/../b" is first "a_.._b",
    // then "a___b".
    for (size_t p; (p = out.find("..")) != std::string::npos;)
        out.replace(p, 2, "_");
    return out.empty() ? "_" : out;
}
