#include "collector-editor/values/tStringOps.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace hobrin {

tCharString CharString(char c)
{
    return c ? tCharString(1, c) : tCharString();
}

tCharString CharString(char c, std::size_t n)
{
    return c ? tCharString(n, c) : tCharString();
}

tCharString ReservedCharString(std::size_t n)
{
    tCharString s;
    s.reserve(n);
    return s;
}

std::size_t ReverseFindChar(const tCharString& s, char c, std::size_t start)
{
    if (s.empty())
        return 0;
    for (std::size_t i = std::min(start, s.size() - 1) + 1; i-- > 0;)
        if (s[i] == c)
            return i;
    return s.size();
}

std::size_t FindString(const tCharString& s, const tCharString& p, std::size_t start)
{
    if (s.empty() || p.empty() || start >= s.size())
        return s.size();
    const std::size_t i = s.find(p, start);
    return i == tCharString::npos ? s.size() : i;
}

std::size_t ReverseFindString(const tCharString& s, const tCharString& p, std::size_t start)
{
    if (s.empty() || p.empty() || p.size() > s.size())
        return s.size();
    const std::size_t last = std::min(start, s.size() - 1);
    if (last + 1 < p.size())
        return s.size();
    const std::size_t i = s.rfind(p, last + 1 - p.size());
    return i == tCharString::npos ? s.size() : i;
}

std::size_t FindAnyOf(const tCharString& s, const tCharString& p, std::size_t start)
{
    if (s.empty() || p.empty() || start >= s.size())
        return s.size();
    const std::size_t i = s.find_first_of(p, start);
    return i == tCharString::npos ? s.size() : i;
}

std::size_t FindLastOf(const tCharString& s, const tCharString& p, std::size_t start)
{
    if (s.empty() || p.empty() || start == 0)
        return s.size();
    const std::size_t i = s.find_last_of(p, std::min(start, s.size() - 1));
    return i == tCharString::npos ? s.size() : i;
}

bool Find(const tCharString& s, const tCharString& p, std::size_t start, int backwards, int anyOf, std::size_t& index)
{
    if ((backwards != 0 && backwards != 1) || (anyOf != 0 && anyOf != 1))
        return false;
    if (anyOf)
        index = backwards ? FindLastOf(s, p, start) : FindAnyOf(s, p, start);
    else
        index = backwards ? ReverseFindString(s, p, start) : FindString(s, p, start);
    return index < s.size();
}

void RemoveChar(tCharString& s, char c)
{
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
}

void CollapseChar(tCharString& s, char c)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == c && out > 0 && s[out - 1] == c)
            continue;
        s[out++] = s[i];
    }
    s.resize(out);
}

namespace stringops_detail {

void TrimSetLeading(tCharString& s, const tCharString& set)
{
    const std::size_t i = s.find_first_not_of(set);
    s.erase(0, i == tCharString::npos ? s.size() : i);
}

void TrimSetTrailing(tCharString& s, const tCharString& set)
{
    const std::size_t i = s.find_last_not_of(set);
    s.resize(i == tCharString::npos ? 0 : i + 1);
}

void TrimLeading(tCharString& s, const tCharString& p)
{
    std::size_t i = 0;
    while (i + p.size() <= s.size() && s.compare(i, p.size(), p) == 0)
        i += p.size();
    s.erase(0, i);
}

void TrimTrailing(tCharString& s, const tCharString& p)
{
    while (s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0)
        s.resize(s.size() - p.size());
}

void CollapsePattern(tCharString& s, const tCharString& p)
{
    const tCharString twice = p + p;
    for (;;) {
        const std::size_t before = s.size();
        s = ReplaceFirst(s, twice, p);
        if (s.size() >= before)
            return;
    }
}

}  // namespace stringops_detail

tCharString Trim(const tCharString& s, int mode, const tCharString& pattern, int asSet)
{
    tCharString r = s;
    if (s.empty() || pattern.empty() || (asSet != 0 && asSet != 1))
        return r;
    if (asSet) {
        switch (mode) {
        case 0: stringops_detail::TrimSetLeading(r, pattern); break;
        case 1: stringops_detail::TrimSetTrailing(r, pattern); break;
        case 2:
            stringops_detail::TrimSetLeading(r, pattern);
            stringops_detail::TrimSetTrailing(r, pattern);
            break;
        case 3:
            for (char c : pattern)
                CollapseChar(r, c);
            break;
        case 4:
            for (char c : pattern)
                RemoveChar(r, c);
            break;
        default: break;
        }
        return r;
    }
    switch (mode) {
    case 0: stringops_detail::TrimLeading(r, pattern); break;
    case 1: stringops_detail::TrimTrailing(r, pattern); break;
    case 2:
        stringops_detail::TrimLeading(r, pattern);
        stringops_detail::TrimTrailing(r, pattern);
        break;
    case 3: stringops_detail::CollapsePattern(r, pattern); break;
    case 4: r = Replace(r, pattern, tCharString()); break;
    default: break;
    }
    return r;
}

namespace stringops_detail {

template <class S, class C>
S PadText(const S& s, std::size_t width, int mode, C fill)
{
    if (s.size() >= width || mode < 0 || mode > 2)
        return s;
    const std::size_t n = width - s.size();
    const std::size_t before = mode == 0 ? 0 : mode == 1 ? n : n / 2;
    return S(before, fill) + s + S(n - before, fill);
}

}  // namespace stringops_detail

tCharString Pad(const tCharString& s, std::size_t width, int mode, char fill)
{
    return stringops_detail::PadText(s, width, mode, fill);
}

tWideString Pad(const tWideString& s, std::size_t width, int mode, char16_t fill)
{
    return stringops_detail::PadText(s, width, mode, fill);
}

tCharString Delete(const tCharString& s, std::size_t start, std::size_t count)
{
    if (start >= s.size())
        return s;
    tCharString r = s.substr(0, start);
    if (count < s.size() - start)
        r += s.substr(start + count);
    return r;
}

tCharString MidFrom(const tCharString& s, std::size_t start)
{
    return start >= s.size() ? tCharString() : s.substr(start);
}

tCharString Replace(const tCharString& s, const tCharString& find, const tCharString& replacement)
{
    if (find.empty())
        return s;
    tCharString r;
    std::size_t from = 0;
    for (std::size_t i = s.find(find); i != tCharString::npos; i = s.find(find, from)) {
        r.append(s, from, i - from);
        r += replacement;
        from = i + find.size();
    }
    r.append(s, from, tCharString::npos);
    return r;
}

tCharString ReplaceFirst(const tCharString& s, const tCharString& find, const tCharString& replacement)
{
    const std::size_t i = find.empty() ? tCharString::npos : s.find(find);
    if (i == tCharString::npos)
        return s;
    return s.substr(0, i) + replacement + s.substr(i + find.size());
}

tCharString Upper(const tCharString& s)
{
    tCharString r = s;
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

int AppendFormat(tCharString& s, const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return 0;
    }
    if (static_cast<std::size_t>(n) < sizeof buffer) {
        s.append(buffer, static_cast<std::size_t>(n));
    } else {
        // Longer than the working buffer: formatted again into room of its own size.
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        s.append(big.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return n;
}

std::size_t Find(const tCharStringArray& array, const tCharString& s)
{
    return static_cast<std::size_t>(std::find(array.begin(), array.end(), s) - array.begin());
}

}  // namespace hobrin
