#pragma once
// BSTR: the platform's counted UTF-16 string. A BSTR points at the first character; the four bytes
// before it hold the length in bytes and a NUL character follows the text. A null BSTR is the empty
// string. _bstr_t is the owning, shared value class over a BSTR that also gives the text as UTF-8.
#include "platform/win/wintypes.h"

#include <compare>
#include <memory>
#include <string>
#include <string_view>

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

// Allocation. The allocating functions answer nullptr when memory runs out.
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);

// Conversions between UTF-8 text and new BSTRs (the caller frees the result).
BSTR BstrFromUtf8(std::string_view text);
std::string BstrToUtf8(BSTR bstr);

class _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const _bstr_t& s) noexcept = default;
    _bstr_t(_bstr_t&& s) noexcept = default;
    _bstr_t(const char* s);            // UTF-8
    _bstr_t(const std::string& s);     // UTF-8
    _bstr_t(const OLECHAR* s);         // NUL-terminated UTF-16
    _bstr_t(std::u16string_view s);
    _bstr_t(BSTR bstr, bool fCopy);    // fCopy false: takes ownership of bstr
    ~_bstr_t() = default;

    _bstr_t& operator=(const _bstr_t& s) noexcept = default;
    _bstr_t& operator=(_bstr_t&& s) noexcept = default;
    _bstr_t& operator=(const char* s);

    // The text: UTF-16 (never null: the empty text for an empty value) and UTF-8.
    operator OLECHAR*() const noexcept;
    operator const char*() const;
    std::string str() const;
    std::u16string_view view() const noexcept;

    bool operator!() const noexcept { return length() == 0; }
    // Compares the UTF-16 code units.
    friend bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept { return a.view() == b.view(); }
    friend std::strong_ordering operator<=>(const _bstr_t& a, const _bstr_t& b) noexcept {
        return a.view() <=> b.view();
    }
    friend bool operator==(const _bstr_t& a, const char* b) { return a == _bstr_t(b); }
    friend bool operator==(const _bstr_t& a, const OLECHAR* b) { return a == _bstr_t(b); }

    // Length in UTF-16 code units.
    unsigned int length() const noexcept;
    // A new BSTR with the text; the caller frees it.
    BSTR copy(bool fCopy = true) const;
    // The raw BSTR, owned by this value.
    BSTR GetBSTR() const noexcept;
    BSTR& GetBSTR();

private:
    struct Data;
    std::shared_ptr<Data> d_;
    Data& own();   // makes the data unshared before a change
};
