#pragma once
// CString: the platform's byte string. The bytes are UTF-8; lengths and positions count bytes.
// Positions are int as on the original platform; the find functions answer -1 when nothing is found.
#include "platform/win/wintypes.h"

#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* s) : s_(s ? s : "") {}
    CString(const char* s, int n) : s_(s ? std::string(s, n > 0 ? static_cast<size_t>(n) : 0) : std::string()) {}
    CString(char ch, int repeat = 1) : s_(ch && repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}
    CString(std::string s) : s_(std::move(s)) {}
    CString(std::string_view s) : s_(s) {}

    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* s) { s_ = s ? s : ""; return *this; }
    CString& operator=(char ch) { s_.assign(1, ch); return *this; }
    CString& operator=(const std::string& s) { s_ = s; return *this; }

    // Size and access
    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    char GetAt(int i) const { return s_[static_cast<size_t>(i)]; }
    void SetAt(int i, char ch) { s_[static_cast<size_t>(i)] = ch; }
    char operator[](int i) const { return s_[static_cast<size_t>(i)]; }
    const char* GetString() const { return s_.c_str(); }
    operator const char*() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }

    // Concatenation
    CString& operator+=(const CString& o) { s_ += o.s_; return *this; }
    CString& operator+=(const char* o) { if (o) s_ += o; return *this; }
    CString& operator+=(char ch) { s_ += ch; return *this; }
    CString& Append(const char* o, int n) { if (o && n > 0) s_.append(o, static_cast<size_t>(n)); return *this; }
    CString& AppendChar(char ch) { s_ += ch; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.s_ + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.s_); }
    friend CString operator+(const CString& a, char b) { return CString(a.s_ + b); }
    friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.s_); }

    // Comparison: Compare is byte-wise, CompareNoCase folds ASCII letters, Collate uses the locale.
    int Compare(const char* o) const;
    int CompareNoCase(const char* o) const;
    int Collate(const char* o) const;
    int CollateNoCase(const char* o) const;
    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return a.s_ != b.s_; }
    friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
    friend bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b.GetString()) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b.GetString()) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b.GetString()) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b.GetString()) >= 0; }

    // Extraction: out-of-range arguments are clamped as the platform does.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString Tokenize(const char* delims, int& start) const;

    // Changes in place
    CString& MakeUpper();
    CString& MakeLower();
    int Remove(char ch);
    int Insert(int index, char ch);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
    CString& Trim(const char* set) { return TrimRight(set).TrimLeft(set); }
    void Truncate(int length);

    // Searching
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // Formatting with printf rules
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    void AppendFormatV(const char* fmt, va_list args);

    // Direct buffer access: GetBuffer(n) gives room for n bytes and a terminating NUL;
    // ReleaseBuffer(-1) takes the length up to the first NUL.
    char* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string s_;
};

// The same text as UTF-16 and back; invalid UTF-8 bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view w);
