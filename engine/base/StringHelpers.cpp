#include "engine/base/StringHelpers.h"

#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

namespace {

// Length of the longest prefix of at most n bytes that ends on a character boundary.
size_t HelpersWholeCharacters(const char* s, size_t n)
{
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    size_t cut = n;
    // Step back over continuation bytes to the lead byte of the last character started.
    size_t lead = cut;
    while (lead > 0 && (u[lead - 1] & 0xC0) == 0x80) --lead;
    if (lead == 0) return cut;
    const unsigned char c = u[lead - 1];
    size_t need = 1;
    if (c >= 0xF0 && c < 0xF8) need = 4;
    else if (c >= 0xE0) need = 3;
    else if (c >= 0xC0) need = 2;
    if (c >= 0xC0 && cut - (lead - 1) < need) cut = lead - 1;
    return cut;
}

std::u32string HelpersCodePoints(std::u16string_view w)
{
    std::u32string out;
    for (size_t i = 0; i < w.size(); ++i) {
        char32_t c = w[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

char32_t HelpersUpper(char32_t c) { return static_cast<char32_t>(std::towupper(static_cast<wint_t>(c))); }

// Whether text[i..] matches pattern[j..], for every i and j, built from the ends: one row of
// pattern positions per text position, the row of i made from the row of i + 1. A "*" matches
// what follows it here, or one more character and then the same "*" again; time grows with the
// product of the two lengths (a walk that tried every length for each "*" grew with the square
// of the text), and no recursion.
bool HelpersWildcardMatch(const std::u32string& t, const std::u32string& p)
{
    const size_t n = t.size(), m = p.size();
    std::u32string upperText(t), upperPattern(p);
    for (char32_t& c : upperText) c = HelpersUpper(c);
    for (char32_t& c : upperPattern) c = HelpersUpper(c);
    std::vector<char> next(m + 1, 0), row(m + 1, 0);
    for (size_t i = n + 1; i-- > 0;) {
        const bool textDone = i == n;
        row[m] = textDone;
        for (size_t j = m; j-- > 0;) {
            const char32_t pc = p[j];
            bool match = false;
            if (pc == U'*')
                match = j + 1 == m || row[j + 1] || (!textDone && next[j]);
            else if (pc == U'?')
                // After the end of the text "?" matches nothing, and the pattern goes on.
                match = textDone ? row[j + 1] : next[j + 1];
            else if (pc == U'#' && !textDone && t[i] >= U'0' && t[i] <= U'9')
                match = next[j + 1];  // a digit
            else
                match = !textDone && upperText[i] == upperPattern[j] && next[j + 1];
            row[j] = match;
        }
        std::swap(row, next);
    }
    return next[0];
}

} // namespace

char* _tlstrcpyn(char* destination, const char* source, int n)
{
    if (!destination || n < 1) return destination;
    const size_t room = static_cast<size_t>(n) - 1;
    const char* src = source ? source : "";
    const size_t len = HelpersWholeCharacters(src, strnlen(src, room));
    std::memcpy(destination, src, len);
    std::memset(destination + len, 0, room - len + 1);
    return destination;
}

std::int32_t StringToLong(const tString& text)
{
    const long long v = std::strtoll(text.GetString(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

double StringToDouble(const tString& text) { return std::strtod(text.GetString(), nullptr); }

void TruncateString(tString& text, int n)
{
    if (n < 0) n = 0;
    if (n >= text.GetLength()) return;
    const size_t keep = HelpersWholeCharacters(text.GetString(), static_cast<size_t>(n));
    text = tString(text.GetString(), static_cast<int>(keep));
}

void ToWideChar(char16_t* destination, const char* source, int n)
{
    if (!destination || n < 1) return;
    const std::u16string w = Utf8ToUtf16(source ? source : "");
    const size_t room = static_cast<size_t>(n) - 1;
    // The text and its terminator must fit in the room.
    if (w.size() + 1 <= room) {
        std::memcpy(destination, w.data(), w.size() * sizeof(char16_t));
        destination[w.size()] = 0;
    } else {
        destination[0] = 0;
    }
    destination[n - 1] = 0;
}

char16_t* AllocWideString(const tString& text)
{
    const std::u16string w = Utf8ToUtf16(text.GetString());
    const int room = static_cast<int>(w.size()) + 2;
    auto* out = new char16_t[static_cast<size_t>(room)];
    ToWideChar(out, text.GetString(), room);
    return out;
}

tString WideCharToString(const char16_t* text)
{
    if (!text) return tString();
    return tString(Utf16ToUtf8(std::u16string_view(text)));
}

int WildcardMatch(const char* text, const char* pattern)
{
    // Both are compared as wide copies, one character a code point.
    const std::unique_ptr<char16_t[]> widePattern(AllocWideString(tString(pattern ? pattern : "")));
    const std::u32string p = HelpersCodePoints(widePattern.get());
    if (p.empty()) return 1;
    const std::unique_ptr<char16_t[]> wideText(AllocWideString(tString(text ? text : "")));
    const std::u32string t = HelpersCodePoints(wideText.get());
    return HelpersWildcardMatch(t, p) ? 1 : 0;
}

int HlpMessageBox(const char* text, UINT type, UINT helpId)
{
    // The box's Help button opens the prompt topic of the help id.
    return AfxMessageBox(text, type | MB_HELP, helpId + 0x30000 - 0x20000);
}

int CaseInsensitiveCompare(const char* a, const char* b)
{
    // Lower-cased by the multibyte case mapping, then compared byte for byte.
    const tString x = tString(a ? a : "").Lower(), y = tString(b ? b : "").Lower();
    const int c = std::strcmp(x.GetString(), y.GetString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CString MakePlainText(const char* text)
{
    // The ampersands of the input are doubled first, so that the single ones the entities bring
    // survive the last step and only the input's own become "&amp;".
    tString plain(text);
    plain = plain.Replace("&", "&&");
    plain = plain.Replace("<", "&lt;");
    plain = plain.Replace(">", "&gt;");
    plain = plain.Replace("\"", "&quot;");
    plain = plain.Replace(tDisplaySettings::DegreeSymbol(), "&deg;");
    plain = plain.Replace("&&", "&amp;");
    return CString(plain);
}
