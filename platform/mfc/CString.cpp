#include "platform/mfc/CString.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <locale>
#include <vector>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int sign(int v) { return (v > 0) - (v < 0); }

} // namespace

std::u16string Utf8ToUtf16(std::string_view s) { return win::utf8ToUtf16(s); }

std::string Utf16ToUtf8(std::u16string_view w) { return win::utf16ToUtf8(w); }

int CString::Compare(const char* o) const { return sign(std::strcmp(s_.c_str(), o ? o : "")); }

int CString::CompareNoCase(const char* o) const
{
    const char* a = s_.c_str();
    const char* b = o ? o : "";
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(asciiLower(*a));
        const unsigned char cb = static_cast<unsigned char>(asciiLower(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

int CString::Collate(const char* o) const { return sign(std::strcoll(s_.c_str(), o ? o : "")); }

int CString::CollateNoCase(const char* o) const
{
    CString a(*this), b(o);
    a.MakeLower();
    b.MakeLower();
    return a.Collate(b);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    const int len = GetLength();
    if (first >= len) return CString();
    if (count > len - first) count = len - first;
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    if (count <= 0) return CString();
    return CString(s_.substr(0, static_cast<size_t>(std::min(count, GetLength()))));
}

CString CString::Right(int count) const
{
    if (count <= 0) return CString();
    const int len = GetLength();
    if (count >= len) return *this;
    return CString(s_.substr(static_cast<size_t>(len - count)));
}

CString CString::Tokenize(const char* delims, int& start) const
{
    const std::string_view d(delims ? delims : "");
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t i = static_cast<size_t>(start);
    while (i < s_.size() && d.find(s_[i]) != std::string_view::npos) ++i;
    if (i >= s_.size()) {
        start = -1;
        return CString();
    }
    size_t j = i;
    while (j < s_.size() && d.find(s_[j]) == std::string_view::npos) ++j;
    start = static_cast<int>(j < s_.size() ? j + 1 : j);
    return CString(s_.substr(i, j - i));
}

CString& CString::MakeUpper()
{
    for (char& c : s_) c = asciiUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : s_) c = asciiLower(c);
    return *this;
}

int CString::Remove(char ch)
{
    const auto before = s_.size();
    s_.erase(std::remove(s_.begin(), s_.end(), ch), s_.end());
    return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, char ch)
{
    index = std::clamp(index, 0, GetLength());
    s_.insert(s_.begin() + index, ch);
    return GetLength();
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < s_.size() && isSpace(s_[i])) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    size_t i = 0;
    while (i < s_.size() && s_[i] == ch) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    const size_t i = s_.find_first_not_of(set ? set : "");
    s_.erase(0, i == std::string::npos ? s_.size() : i);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = s_.size();
    while (n > 0 && isSpace(s_[n - 1])) --n;
    s_.resize(n);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    size_t n = s_.size();
    while (n > 0 && s_[n - 1] == ch) --n;
    s_.resize(n);
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    const size_t i = s_.find_last_not_of(set ? set : "");
    s_.resize(i == std::string::npos ? 0 : i + 1);
    return *this;
}

void CString::Truncate(int length)
{
    if (length >= 0 && length < GetLength()) s_.resize(static_cast<size_t>(length));
}

int CString::Find(char ch, int start) const
{
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    const size_t p = s_.find(ch, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const
{
    if (start < 0) start = 0;
    if (start > GetLength()) return -1;
    const size_t p = s_.find(sub ? sub : "", static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const
{
    const size_t p = s_.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const
{
    const size_t p = s_.find_first_of(set ? set : "");
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

void CString::FormatV(const char* fmt, va_list args)
{
    s_.clear();
    AppendFormatV(fmt, args);
}

void CString::AppendFormatV(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return;
    const size_t old = s_.size();
    s_.resize(old + static_cast<size_t>(n));
    std::vsnprintf(s_.data() + old, static_cast<size_t>(n) + 1, fmt, args);
}

char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
    return s_.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0) newLength = static_cast<int>(std::strlen(s_.c_str()));
    s_.resize(std::min(static_cast<size_t>(newLength), s_.size()));
}
