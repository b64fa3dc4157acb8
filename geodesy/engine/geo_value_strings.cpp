// Text operations on the record model's value strings.
#include "geodesy/engine/geo_value_strings.h"

#include <algorithm>

namespace vorna {

namespace {

// The count bounds the scan, so the characters need no terminator: "ab", a zero and "c" with count
// 4 give "ab".
template <class S, class C>
S vsCounted(const C* text, std::size_t count)
{
    if (!text || count == 0)
        return S();
    std::size_t n = 0;
    while (n < count && text[n] != 0)
        ++n;
    return S(text, n);
}

template <class S>
S vsMid(const S& s, std::size_t start, std::size_t count)
{
    // substr throws when start lies past the end, so that case is answered first. A count that
    // reaches too far is cut by substr itself: "abcdef" from 4 with count 10 gives "ef".
    if (start >= s.size())
        return S();
    return s.substr(start, count);
}

template <class S, class C>
std::size_t vsFindChar(const S& s, C c, std::size_t start)
{
    if (start >= s.size())
        return s.size();
    std::size_t i = s.find(c, start);
    // Turns npos into the length, so callers can use the answer directly as an end index.
    return i == S::npos ? s.size() : i;
}

bool vsInSet(const tWideString& set, char16_t c) { return set.find(c) != tWideString::npos; }

}  // namespace

tCharString CountedText(const char* text, std::size_t count) { return vsCounted<tCharString>(text, count); }
tWideString CountedText(const char16_t* text, std::size_t count) { return vsCounted<tWideString>(text, count); }

void AppendChar(tCharString& s, char c)
{
    if (c != 0)
        s.push_back(c);
}

void AppendChar(tWideString& s, char16_t c)
{
    if (c != 0)
        s.push_back(c);
}

std::size_t Truncate(tCharString& s, std::size_t n)
{
    // The comparison is needed because resize with a larger n would pad the text with zero
    // characters.
    if (n < s.size())
        s.resize(n);
    return s.size();
}

std::size_t Truncate(tWideString& s, std::size_t n)
{
    if (n < s.size())
        s.resize(n);
    return s.size();
}

tCharString Mid(const tCharString& s, std::size_t start, std::size_t count) { return vsMid(s, start, count); }
tWideString Mid(const tWideString& s, std::size_t start, std::size_t count) { return vsMid(s, start, count); }
tWideString Mid(const tWideString& s, std::size_t start) { return vsMid(s, start, tWideString::npos); }

std::size_t FindChar(const tCharString& s, char c, std::size_t start) { return vsFindChar(s, c, start); }
std::size_t FindChar(const tWideString& s, char16_t c, std::size_t start) { return vsFindChar(s, c, start); }

// The caller passes the same position back on each call. With "a,b" it goes from 0 to 2 to 4, and
// 4 is past the length 3, so the third call answers false and leaves token alone. Two delimiters
// side by side give an empty token between them.
bool NextToken(const tCharString& s, const tCharString& delimiters, std::size_t& position, tCharString& token)
{
    // A position equal to the length is still valid: it stands for the empty token after a final
    // delimiter, or for the one token of an empty text.
    if (position > s.size())
        return false;
    std::size_t end = position;
    while (end < s.size() && delimiters.find(s[end]) == tCharString::npos)
        ++end;
    token = s.substr(position, end - position);
    // Steps over the delimiter. At the end of the text there is none, and the extra step puts
    // position past the length, which ends the sequence.
    position = end + 1;
    return true;
}

// Decodes one character per round: the lead byte gives the number of continuation bytes and the
// first bits, each continuation byte adds six more. A malformed sequence discards what was decoded
// so far, so the result is never a partial text.
tWideString ToWide(const tCharString& s)
{
    tWideString out;
    out.reserve(s.size());
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        std::size_t extra;
        if (b < 0x80) {
            cp = b;
            // Two-byte forms start at C2 because C0 and C1 could only encode values below 0x80.
            // That is why the later check for overlong forms covers just three and four bytes.
            extra = 0;
        } else if (b >= 0xC2 && b < 0xE0) {
            cp = b & 0x1F;
            extra = 1;
        } else if (b >= 0xE0 && b < 0xF0) {
            cp = b & 0x0F;
            extra = 2;
        } else if (b >= 0xF0 && b < 0xF5) {
            cp = b & 0x07;
            extra = 3;
        } else {
            // A continuation byte in lead position, C0, C1, or anything from F5 up, which would
            // lie past U+10FFFF.
            return tWideString();
        }
        // The last continuation byte sits at i + extra, so this stops a sequence cut off by the
        // end of the text before the loop reads beyond it.
        if (i + extra >= n && extra > 0)
            return tWideString();
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return tWideString();
            // E2 82 AC runs from 0x02 to 0x82 to 0x20AC.
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return tWideString();
        // Values past 16 bits become a surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits
        // give D83D and lower ten DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

tCharString ToNarrow(const tWideString& s)
{
    tCharString out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::uint32_t cp = s[i];
        // A high surrogate counts only with a low one directly after it. The bound on i + 1 comes
        // first so that the last unit never looks past the end.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            // The low half is used up here; otherwise the next round would see it alone and add a
            // '?'.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Just this one unit is replaced; the one after it is judged by itself in the next
            // round.
            out.push_back('?');
            continue;
        }
        // The size of the value decides the number of bytes, one to four. 0xE9 takes two: 0xC0 | 3
        // = C3 and 0x80 | 0x29 = A9.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// The upper byte is ignored: 0x0141 gives 'A', while 0x0100 has a zero low byte and adds nothing,
// so the result can be shorter than the input.
tCharString LowBytes(const tWideString& s)
{
    tCharString out;
    for (char16_t u : s)
        if ((u & 0xFF) != 0)
            out.push_back(static_cast<char>(u & 0xFF));
    return out;
}

char16_t UpperChar(char16_t c)
{
    // Upper and lower case lie 0x20 apart in both ranges. 0xF7 is the division sign, which sits
    // among the letters without being one; 0xDF lies outside the range and stays.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    // The capital of 0xFF is not in Latin-1, so it cannot follow the fixed distance; LowerChar
    // maps 0x178 back.
    if (c == 0xFF)
        return 0x178;
    return c;
}

char16_t LowerChar(char16_t c)
{
    // 0xD7 is the multiplication sign, left out for the same reason as 0xF7 in UpperChar.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x178)
        return 0xFF;
    return c;
}

tWideString ToUpper(const tWideString& s)
{
    tWideString out(s);
    for (char16_t& c : out)
        c = UpperChar(c);
    return out;
}

tWideString ToLower(const tWideString& s)
{
    tWideString out(s);
    for (char16_t& c : out)
        c = LowerChar(c);
    return out;
}

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::size_t IndexOf(const tWideString& s, const tWideString& pattern, std::size_t start)
{
    // The standard find would report an empty pattern at start, so it is refused here; Find and
    // Replace depend on this.
    if (pattern.empty() || start >= s.size())
        return s.size();
    std::size_t i = s.find(pattern, start);
    return i == tWideString::npos ? s.size() : i;
}

bool Find(const tWideString& s, const tWideString& pattern, std::size_t& index, std::size_t start)
{
    // When nothing is found, index is still set, to the length of the text.
    index = IndexOf(s, pattern, start);
    return index < s.size();
}

std::size_t ReverseFind(const tWideString& s, const tWideString& pattern, std::size_t start)
{
    if (pattern.empty() || s.empty() || pattern.size() > s.size())
        return s.size();
    // The text is not empty here, so the subtraction cannot wrap, and after the clamp start + 1
    // cannot overflow either.
    start = std::min(start, s.size() - 1);
    // The occurrence must end at or before start: it begins at most start + 1 - m.
    if (start + 1 < pattern.size())
        return s.size();
    // In "abcabc" the pattern "abc" with start 4 may begin at 4 + 1 - 3 = 2 at most, which finds
    // index 0; with start 5 it finds 3.
    std::size_t i = s.rfind(pattern, start + 1 - pattern.size());
    return i == tWideString::npos ? s.size() : i;
}

// An empty pattern matches every text here, unlike in IndexOf.
bool StartsWith(const tWideString& s, const tWideString& pattern)
{
    return s.size() >= pattern.size() && s.compare(0, pattern.size(), pattern) == 0;
}

void Remove(tWideString& s, char16_t c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }

void Collapse(tWideString& s, char16_t c)
{
    tWideString out;
    out.reserve(s.size());
    // Each character is compared with the last one kept, so the first of a run stays and the rest
    // are skipped.
    for (char16_t u : s)
        if (!(u == c && !out.empty() && out.back() == c))
            out.push_back(u);
    s.swap(out);
}

// The set is a list of single characters whose order does not matter.
void TrimLeft(tWideString& s, const tWideString& set)
{
    std::size_t i = 0;
    while (i < s.size() && vsInSet(set, s[i]))
        ++i;
    s.erase(0, i);
}

void TrimRight(tWideString& s, const tWideString& set)
{
    std::size_t n = s.size();
    while (n > 0 && vsInSet(set, s[n - 1]))
        --n;
    s.resize(n);
}

void TrimLeading(tWideString& s, const tWideString& pattern)
{
    // An empty pattern matches everywhere without moving i, so the loop below would not end.
    if (pattern.empty())
        return;
    std::size_t i = 0;
    // i grows only by whole matches and so never passes the length. "ababc" without "ab" leaves
    // "c"; a partial repeat stays.
    while (s.size() - i >= pattern.size() && s.compare(i, pattern.size(), pattern) == 0)
        i += pattern.size();
    s.erase(0, i);
}

void TrimTrailing(tWideString& s, const tWideString& pattern)
{
    if (pattern.empty())
        return;
    std::size_t n = s.size();
    while (n >= pattern.size() && s.compare(n - pattern.size(), pattern.size(), pattern) == 0)
        n -= pattern.size();
    s.resize(n);
}

void CollapsePattern(tWideString& s, const tWideString& pattern)
{
    if (pattern.empty())
        return;
    const tWideString doubled = pattern + pattern;
    // Each pass shortens the first doubled pattern by one copy and searches again from the start:
    // "ababab" becomes "abab", then "ab". A pass that does not shorten the text found nothing,
    // which ends the loop.
    for (;;) {
        const std::size_t before = s.size();
        s = Replace(s, doubled, pattern);
        if (s.size() >= before)
            return;
    }
}

tWideString Replace(const tWideString& s, const tWideString& pattern, const tWideString& replacement)
{
    std::size_t i = IndexOf(s, pattern, 0);
    // IndexOf answers the length for an empty pattern as well as for a missing one, so both return
    // an unchanged copy.
    if (i >= s.size())
        return s;
    tWideString out(s);
    out.replace(i, pattern.size(), replacement);
    return out;
}

tWideString ReplaceAll(const tWideString& s, const tWideString& pattern, const tWideString& replacement)
{
    // An empty pattern would be found at the same place again and again, and from would never
    // advance.
    if (pattern.empty())
        return s;
    tWideString out;
    std::size_t from = 0;
    for (;;) {
        std::size_t i = s.find(pattern, from);
        if (i == tWideString::npos)
            break;
        out.append(s, from, i - from);
        out += replacement;
        // The search resumes behind the match in the source, so matches do not overlap: "aaa" with
        // "aa" replaced by "b" gives "ba".
        from = i + pattern.size();
    }
    out.append(s, from, tWideString::npos);
    return out;
}

tWideString Strip(const tWideString& s, std::int32_t kind, const tWideString& set, std::int32_t mode)
{
    tWideString out(s);
    if (s.empty() || set.empty() || (mode != 0 && mode != 1))
        return out;
    // Both ends are handled as a leading strip followed by a trailing one, in the same mode; the
    // switches below therefore have no case 2.
    if (kind == 2)
        return Strip(Strip(s, 0, set, mode), 1, set, mode);
    if (mode == 1) {
        switch (kind) {
        case 0: TrimLeft(out, set); break;
        case 1: TrimRight(out, set); break;
        // Characters of the set are treated one after another, so runs merge only within the same
        // character: with the set ", " the text ",," becomes "," but ", ," stays.
        case 3:
            for (char16_t c : set)
                Collapse(out, c);
            break;
        case 4:
            for (char16_t c : set)
                Remove(out, c);
            break;
        default: break;
        }
    } else {
        switch (kind) {
        case 0: TrimLeading(out, set); break;
        case 1: TrimTrailing(out, set); break;
        case 3: CollapsePattern(out, set); break;
        case 4: out = ReplaceAll(out, set, tWideString()); break;
        default: break;
        }
    }
    return out;
}

tWideString Strip(const tWideString& s, std::int32_t kind, char16_t c, std::int32_t mode)
{
    // A set of one character is also a pattern of one character, so both modes give the same
    // result here.
    return Strip(s, kind, tWideString(1, c), mode);
}

}  // namespace vorna
