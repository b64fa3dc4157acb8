/*
 * Adds searching, field splitting, stripping, replacing, padding and case conversion to CString,
 * and duplicate removal and sorting to tArrayOfStrings. The editing operations return a new
 * string, except Truncate, AppendFormat and the assignments, which change the object. Positions
 * and lengths count bytes; only case conversion and NextField look at whole UTF-8 characters. The
 * searches answer the text's length when nothing is found, and the forward ones answer -1 when the
 * start lies past the end, so a caller must test against the length too.
 */
#include "engine/base/tString.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <locale.h>
#include <wctype.h>

#include <string>

tString::~tString() = default;

tString& tString::operator=(const tString& o)
{
    if (this != &o) CString::operator=(o);
    // Each assignment drops the second buffer, even a self-assignment, so a pointer from
    // MakeSecondBuffer does not survive it.
    second_.reset();
    return *this;
}

tString& tString::operator=(tString&& o) noexcept
{
    if (this != &o) CString::operator=(std::move(static_cast<CString&>(o)));
    second_.reset();
    return *this;
}

tString& tString::operator=(const CString& o)
{
    CString::operator=(o);
    second_.reset();
    return *this;
}

tString& tString::operator=(const char* s)
{
    CString::operator=(s);
    second_.reset();
    return *this;
}

void* tString::MakeSecondBuffer(std::size_t bytes)
{
    second_.reset();
    second_ = std::make_unique<unsigned char[]>(bytes ? bytes : 1);
    return second_.get();
}

tString tString::Mid(int start, int count) const
{
    if (start > GetLength()) return tString();
    return tString(CString::Mid(start, count));
}

tString tString::Mid(int start) const { return Mid(start, GetLength()); }

namespace {

// The letter case of every character of a UTF-8 text (the suite's multibyte code page), by the
// Unicode case mapping; bytes that are no character of the encoding stay as they are.
std::string MultibyteCase(const std::string& text, bool upper)
{
    // Created once and kept, so the result does not depend on the program's current locale. If it
    // cannot be created, characters outside ASCII keep their case.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(upper ? (c >= 'a' && c <= 'z' ? c - 32 : c) : (c >= 'A' && c <= 'Z' ? c + 32 : c));
            ++i;
            continue;
        }
        const size_t len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        bool valid = len != 0 && i + len <= n;
        // The lead byte's payload bits come first, then six bits from each following byte: C3 A9
        // gives 3, then 3 * 64 + 41 = 233.
        char32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; valid && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values above 0x10FFFF are rejected: E0 80 80 decodes to
        // 0, below the 0x800 that three bytes must reach.
        if (valid && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            valid = false;
        // Only the lead byte is copied and the scan resumes right after it, so in C3 61 the letter
        // 61 is still converted.
        if (!valid) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t mapped = cp;
        if (utf8)
            mapped = static_cast<char32_t>(upper ? towupper_l(static_cast<wint_t>(cp), utf8) : towlower_l(static_cast<wint_t>(cp), utf8));
        win::appendUtf8(mapped, out);
        i += len;
    }
    return out;
}

}  // namespace

tString tString::Upper() const { return tString(MultibyteCase(str(), true)); }

tString tString::Lower() const { return tString(MultibyteCase(str(), false)); }

int tString::FindFrom(const char* text, int start) const
{
    const int len = GetLength();
    if (start > len) return -1;
    if (start < 0) start = 0;
    const size_t pos = str().find(text ? text : "", static_cast<size_t>(start));
    return pos == std::string::npos ? len : static_cast<int>(pos);
}

// The argument last bounds the final byte of the match, not its start: searching abcabc for bc
// with last 4 answers 1, because the match at 4 ends at 5.
int tString::ReverseFindFrom(const char* text, int last) const
{
    const int len = GetLength();
    const std::string_view t(text ? text : "");
    if (t.empty() || last < 0) return len;
    const std::string& s = str();
    int found = len;
    size_t from = 0;
    for (;;) {
        const size_t pos = s.find(t, from);
        if (pos == std::string::npos) break;
        if (static_cast<long long>(pos + t.size()) - 1 > last) break;
        found = static_cast<int>(pos);
        from = pos + 1;
    }
    return found;
}

int tString::FindOneOfFrom(const char* set, int start) const
{
    const int len = GetLength();
    if (start > len) return -1;
    if (start < 0) start = 0;
    const size_t pos = str().find_first_of(set ? set : "", static_cast<size_t>(start));
    return pos == std::string::npos ? len : static_cast<int>(pos);
}

int tString::ReverseFindOneOfFrom(const char* set, int last) const
{
    const int len = GetLength();
    if (last < 0 || len == 0) return len;
    const size_t pos = str().find_last_of(set ? set : "", static_cast<size_t>(std::min(last, len - 1)));
    return pos == std::string::npos ? len : static_cast<int>(pos);
}

namespace {

// The byte length of the UTF-8 character that starts with the byte (1 for a stray byte).
size_t tStringCharLength(unsigned char lead)
{
    // Bytes 80 to BF and F8 upward count as one-byte characters, so a scan moves on even over
    // stray bytes.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Whether the character at s[i] (of length n) is one of the separators' characters.
bool tStringIsSeparator(std::string_view s, size_t i, size_t n, std::string_view separators)
{
    // Whole characters are compared, since different ones share bytes: the separator C3 A9 must
    // not match the C3 that starts C3 A8.
    const std::string_view ch = s.substr(i, n);
    for (size_t j = 0; j < separators.size();) {
        const size_t m = std::min(tStringCharLength(static_cast<unsigned char>(separators[j])), separators.size() - j);
        if (separators.substr(j, m) == ch) return true;
        j += m;
    }
    return false;
}

}  // namespace

// Call it repeatedly with pos starting at 0 until it returns 0. The text a,b gives a (pos 2), b
// (pos 4), then 0 because 4 is past the length 3. A text ending in a separator gives a last empty
// field, and an empty text gives one empty field.
int tString::NextField(const char* separators, unsigned& pos, tString& field) const
{
    const std::string text = str();
    if (pos > text.size()) return 0;
    const std::string_view view(text), seps(separators ? separators : "");
    size_t i = pos, separator = 1;
    while (i < view.size()) {
        const size_t n = std::min(tStringCharLength(static_cast<unsigned char>(view[i])), view.size() - i);
        if (tStringIsSeparator(view, i, n, seps)) {
            separator = n;
            break;
        }
        i += n;
    }
    field = tString(text.substr(pos, i - pos));
    // Past the whole separator character (one byte for the end of the text).
    pos = static_cast<unsigned>(i + separator);
    return 1;
}

int tString::Truncate(int n)
{
    // A negative n, or one beyond the length, leaves the text unchanged.
    if (n >= 0 && n < GetLength()) CString::Truncate(n);
    return GetLength();
}

namespace {

// One step of Strip on a std::string: by a set of bytes or by a whole substring.
std::string tStringStripLeading(const std::string& s, std::string_view t, bool asSet)
{
    size_t i = 0;
    if (asSet) {
        i = s.find_first_not_of(t);
        if (i == std::string::npos) i = s.size();
    } else {
        while (s.compare(i, t.size(), t) == 0 && i + t.size() <= s.size()) i += t.size();
    }
    return s.substr(i);
}

std::string tStringStripTrailing(const std::string& s, std::string_view t, bool asSet)
{
    size_t end = s.size();
    if (asSet) {
        const size_t last = s.find_last_not_of(t);
        end = last == std::string::npos ? 0 : last + 1;
    } else {
        while (end >= t.size() && s.compare(end - t.size(), t.size(), t) == 0) end -= t.size();
    }
    return s.substr(0, end);
}

std::string tStringCollapse(const std::string& s, std::string_view t, bool asSet)
{
    std::string out;
    out.reserve(s.size());
    if (asSet) {
        for (size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            // Only repeats of the same byte are dropped: with space and tab in the set, two spaces
            // become one, but a space followed by a tab stays.
            if (!out.empty() && out.back() == c && i > 0 && s[i - 1] == c && t.find(c) != std::string_view::npos)
                continue;
            out += c;
        }
        return out;
    }
    size_t i = 0;
    while (i < s.size()) {
        // A run of whole copies shrinks to one and a partial copy after it is kept: with -- as the
        // text, five dashes become three.
        if (s.compare(i, t.size(), t) == 0 && i + t.size() <= s.size()) {
            out.append(t);
            i += t.size();
            while (i + t.size() <= s.size() && s.compare(i, t.size(), t) == 0) i += t.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

std::string tStringRemoveAll(const std::string& s, std::string_view t, bool asSet)
{
    std::string out;
    out.reserve(s.size());
    if (asSet) {
        for (char c : s)
            if (t.find(c) == std::string_view::npos) out += c;
        return out;
    }
    // There is only one pass: removing ab from aabb leaves ab, which is not searched again.
    size_t i = 0;
    while (i < s.size()) {
        if (i + t.size() <= s.size() && s.compare(i, t.size(), t) == 0) i += t.size();
        else out += s[i++];
    }
    return out;
}

} // namespace

tString tString::Strip(int mode, const char* text, bool asSet) const
{
    const std::string_view t(text ? text : "");
    // An empty text must stop here, because the substring loops would advance by zero bytes and
    // never end.
    if (IsEmpty() || t.empty()) return *this;
    const std::string& s = str();
    switch (mode) {
    case StripLeading: return tString(tStringStripLeading(s, t, asSet));
    case StripTrailing: return tString(tStringStripTrailing(s, t, asSet));
    case StripBoth: return tString(tStringStripTrailing(tStringStripLeading(s, t, asSet), t, asSet));
    case StripCollapse: return tString(tStringCollapse(s, t, asSet));
    case StripAll: return tString(tStringRemoveAll(s, t, asSet));
    default: return *this;
    }
}

tString tString::Replace(const char* search, const char* replacement) const
{
    const std::string_view from(search ? search : "");
    const std::string_view to(replacement ? replacement : "");
    if (from.empty()) return *this;
    const std::string& s = str();
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    for (;;) {
        const size_t pos = s.find(from, i);
        if (pos == std::string::npos) break;
        out.append(s, i, pos - i);
        out.append(to);
        // The search resumes after the match in the source, so inserted text is not searched:
        // replacing a with aa turns aba into aabaa.
        i = pos + from.size();
    }
    out.append(s, i, std::string::npos);
    return tString(std::move(out));
}

tString tString::ReplaceFirst(const char* search, const char* replacement) const
{
    const std::string_view from(search ? search : "");
    const std::string_view to(replacement ? replacement : "");
    // An empty search text is found at 0, so the replacement goes in front of the text, whereas
    // Replace returns the text unchanged.
    const size_t pos = str().find(from);
    if (pos == std::string::npos) return *this;
    std::string out(str());
    out.replace(pos, from.size(), to);
    return tString(std::move(out));
}

tString tString::ReplaceAnyOf(const char* set, char replacement) const
{
    const std::string_view chars(set ? set : "");
    std::string out(str());
    if (chars.empty()) return tString(std::move(out));
    for (char& c : out)
        if (chars.find(c) != std::string_view::npos) c = replacement;
    return tString(std::move(out));
}

tString tString::Pad(int width, int mode, char fill) const
{
    const int len = GetLength();
    if (len >= width) return *this;
    const size_t n = static_cast<size_t>(width - len);
    switch (mode) {
    case PadRight: return tString(str() + std::string(n, fill));
    case PadLeft: return tString(std::string(n, fill) + str());
    // An odd remainder puts the extra fill on the right: width 8 for 5 bytes gives 1 left and 2
    // right.
    case PadCentre: return tString(std::string(n / 2, fill) + str() + std::string(n - n / 2, fill));
    default: return *this;
    }
}

const char* tString::AppendFormat(const char* fmt, ...)
{
    if (!fmt) return GetString();
    char buffer[4096];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    // vsnprintf returns the full length even when the buffer was too short, so the count is
    // limited to the 4095 bytes really stored. A negative result appends nothing.
    if (n > 0)
        Append(buffer, std::min(n, static_cast<int>(sizeof buffer) - 1));
    return GetString();
}

void tArrayOfStrings::RemoveDuplicates(int ignoreCase)
{
    // The first of several equal strings stays. The inner loop runs backwards, so a removal shifts
    // only elements already compared with this one.
    for (int i = 0; i < GetSize(); ++i)
        for (int j = GetSize() - 1; j > i; --j) {
            const char* a = ElementAt(i).GetString();
            const char* b = ElementAt(j).GetString();
            if ((ignoreCase ? strcasecmp(a, b) : std::strcmp(a, b)) == 0)
                RemoveAt(j);
        }
}

void tArrayOfStrings::RemoveRange(int index, int count)
{
    if (index < 0 || count <= 0 || index >= GetSize())
        return;
    // Comparing with what is left avoids index + count, which could overflow; 10 elements from
    // index 3 of 5 removes 2.
    RemoveAt(index, std::min(count, GetSize() - index));
}

void tArrayOfStrings::Sort(int order)
{
    if (order < 0 || order > 7 || GetSize() < 2) return;
    // Half the order picks the comparison and an odd order reverses it: 5 is Collate, descending.
    const int kind = order / 2;
    const bool descending = (order % 2) != 0;
    auto compare = [kind](const tString& a, const tString& b) {
        switch (kind) {
        case 0: return a.Compare(b);
        case 1: return a.CompareNoCase(b);
        case 2: return a.Collate(b);
        default: return a.CollateNoCase(b);
        }
    };
    tString* first = GetData();
    std::sort(first, first + GetSize(), [&](const tString& a, const tString& b) {
        // Descending swaps the operands instead of negating the result, because std::sort needs
        // equal elements to compare false both ways. Equal elements may change their relative
        // order.
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    });
}
