/*
 * Compares and folds UTF-8 names without regard to letter case, using fixed ranges of code points
 * instead of the locale. Both public functions walk their text one character at a time through
 * namesDecode and pass the result to namesUpper. foldName builds a new string from this, while
 * compareNames stops at the first difference and allocates nothing. No state is kept between
 * calls.
 */
#include "platform/win/Names.h"

#include "platform/win/CodePage.h"

namespace win {

namespace {

// Decodes one UTF-8 character at s[i]; answers the code point and advances i. A malformed
// sequence answers its first byte as a code point above the Unicode range, so that it only ever
// equals itself.
char32_t namesDecode(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const int extra = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 && b0 < 0xF0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : 0;
    if (extra > 0 && i + static_cast<size_t>(extra) < s.size()) {
        // The mask keeps the payload bits of the first byte. For C3 A9, extra is 1, 0xC3 & 0x1F is
        // 3, and (3 << 6) | 0x29 gives 0xE9.
        char32_t cp = b0 & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (ok) {
            i += static_cast<size_t>(extra) + 1;
            return cp;
        }
    }
    // Just one byte is skipped, so a valid character right after a broken one is still decoded.
    ++i;
    return 0x110000 + b0;
}

char32_t namesUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if (c < 0x80)
        return c;
    // 0xF7 is the division sign, which has no upper case.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    // Capitals are even here, so 0x101 becomes 0x100; in the next two ranges they are odd, so
    // 0x17A becomes 0x179.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    // Final sigma, 0x3C2, is left out because 0x3A2 is not a letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

} // namespace

std::string foldName(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        const char32_t c = namesDecode(s, i);
        if (c >= 0x110000) {
            out += s[start];
            continue;
        }
        const char32_t u = namesUpper(c);
        if (u == c)
            out.append(s.substr(start, i - start));
        else
            appendUtf8(u, out);
    }
    return out;
}

int compareNames(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = namesUpper(namesDecode(a, i));
        const char32_t cb = namesUpper(namesDecode(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // One name is a prefix of the other, and the shorter sorts first: "Ab" before "abc".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace win
