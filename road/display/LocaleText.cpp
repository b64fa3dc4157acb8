/*
 * Turns UTF-8 text into wide characters, folds them to upper case and puts texts in order by the
 * locale. LocaleCompareText joins the steps: both texts are decoded, folded one character at a
 * time, then ranked by wcscoll. Malformed input raises no error, as decoding has a fallback for
 * it.
 */
#include "road/display/LocaleText.h"

#include <cwchar>
#include <cwctype>

std::wstring DecodeUtf8(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // The last continuation byte must lie within the text. For C3 A9, extra is 1 and c starts
        // as 3; the loop makes it (3 << 6) | 0x29 = 0xE9.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; valid && k <= extra; ++k) {
            const unsigned char t = s[i + static_cast<std::size_t>(k)];
            if ((t & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (t & 0x3F);
        }
        if (valid && extra > 0) {
            // Overlong forms and surrogates start no valid sequence.
            static const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
            if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                valid = false;
        }
        if (!valid) {
            // One byte is consumed, so decoding resumes at the next: C0 80 gives 0, below the
            // least value 0x80, and comes out as two characters.
            out.push_back(static_cast<wchar_t>(b));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
            i += static_cast<std::size_t>(extra) + 1;
        }
    }
    return out;
}

wchar_t LocaleUpper(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }

std::wstring LocaleUpperText(const std::wstring& text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = LocaleUpper(c);
    return out;
}

int LocaleCompareText(const std::string& a, const std::string& b)
{
    const std::wstring ua = LocaleUpperText(DecodeUtf8(a)), ub = LocaleUpperText(DecodeUtf8(b));
    const int r = std::wcscoll(ua.c_str(), ub.c_str());
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}
