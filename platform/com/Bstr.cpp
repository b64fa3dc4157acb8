/*
 * Builds length-prefixed UTF-16 strings on malloc, and a reference-counted wrapper over them. The
 * free functions agree on one block layout: a BSTR points just past a four-byte length, so reading
 * the length and freeing both step back over that header. _bstr_t objects share a Data block that
 * owns one such string; reading leaves it shared, while asking for a writable BSTR first detaches
 * the object through own().
 */
#include "platform/com/Bstr.h"

#include "platform/mfc/CString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Layout of one allocation: 4 bytes of byte length, the characters, a NUL character.
constexpr size_t kBstrHeader = sizeof(std::uint32_t);

BSTR bstrAllocBytes(const void* src, size_t bytes) {
    // The margin keeps the size sum below from wrapping where size_t has 32 bits, and the length
    // always fits the header.
    if (bytes > std::numeric_limits<std::uint32_t>::max() - 16) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kBstrHeader + bytes + sizeof(OLECHAR) + 1));
    if (!block) return nullptr;
    std::uint32_t n = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &n, sizeof n);
    // A null source gives a zero-filled string of the asked length, which a caller can fill in
    // afterwards.
    if (src)
        std::memcpy(block + kBstrHeader, src, bytes);
    else
        std::memset(block + kBstrHeader, 0, bytes);
    // Two or three zero bytes so that odd byte lengths are terminated as well.
    std::memset(block + kBstrHeader + bytes, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(block + kBstrHeader);
}

size_t bstrLengthOf(const OLECHAR* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
    if (!psz) return nullptr;
    return bstrAllocBytes(psz, bstrLengthOf(psz) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
    return bstrAllocBytes(pch, static_cast<size_t>(cch) * sizeof(OLECHAR));
}

void SysFreeString(BSTR bstr) {
    // The block starts at the header, so free must get that address and not the BSTR itself.
    if (bstr) std::free(reinterpret_cast<unsigned char*>(bstr) - kBstrHeader);
}

UINT SysStringByteLen(BSTR bstr) {
    if (!bstr) return 0;
    std::uint32_t n;
    std::memcpy(&n, reinterpret_cast<const unsigned char*>(bstr) - kBstrHeader, sizeof n);
    return n;
}

// Whole characters only: a byte length of 5 gives 2. The count comes from the header, so zero
// characters inside the text are included.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

BSTR BstrFromUtf8(std::string_view text) {
    std::u16string w = Utf8ToUtf16(text);
    return SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
}

std::string BstrToUtf8(BSTR bstr) {
    return Utf16ToUtf8(std::u16string_view(bstr ? bstr : u"", SysStringLen(bstr)));
}

// ---- _bstr_t ------------------------------------------------------------------------------------

struct _bstr_t::Data {
    BSTR wide = nullptr;
    mutable std::string narrow;
    mutable bool haveNarrow = false;
    Data() = default;
    explicit Data(BSTR w) : wide(w) {}
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data() { SysFreeString(wide); }
};

namespace {
// Turns a failed allocation into an exception. An empty view still yields a real zero-length
// string, not null.
BSTR bstrAllocChecked(std::u16string_view s) {
    BSTR b = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    if (!b) throw std::bad_alloc();
    return b;
}
}  // namespace

_bstr_t::_bstr_t(const char* s) {
    if (s) d_ = std::make_shared<Data>(bstrAllocChecked(Utf8ToUtf16(s)));
}
_bstr_t::_bstr_t(const std::string& s) : d_(std::make_shared<Data>(bstrAllocChecked(Utf8ToUtf16(s)))) {}
_bstr_t::_bstr_t(const OLECHAR* s) {
    if (s) d_ = std::make_shared<Data>(bstrAllocChecked(std::u16string_view(s)));
}
_bstr_t::_bstr_t(std::u16string_view s) : d_(std::make_shared<Data>(bstrAllocChecked(s))) {}
_bstr_t::_bstr_t(BSTR bstr, bool fCopy) {
    if (fCopy) {
        if (bstr) d_ = std::make_shared<Data>(bstrAllocChecked(std::u16string_view(bstr, SysStringLen(bstr))));
    } else {
        // Takes over the caller's string, which ~Data will free. A null here still makes a Data,
        // so readers test both d_ and wide.
        d_ = std::make_shared<Data>(bstr);
    }
}

_bstr_t& _bstr_t::operator=(const char* s) { return *this = _bstr_t(s); }

_bstr_t::operator OLECHAR*() const noexcept {
    // The platform hands out the stored text; an empty value gives a pointer to an empty text.
    static OLECHAR empty[1] = {0};
    return d_ && d_->wide ? d_->wide : empty;
}

_bstr_t::operator const char*() const {
    if (!d_) return "";
    // Converted on first use and kept in the shared Data, so copies of this object reuse it.
    if (!d_->haveNarrow) {
        d_->narrow = BstrToUtf8(d_->wide);
        d_->haveNarrow = true;
    }
    return d_->narrow.c_str();
}

std::string _bstr_t::str() const { return d_ ? BstrToUtf8(d_->wide) : std::string(); }

std::u16string_view _bstr_t::view() const noexcept {
    if (!d_ || !d_->wide) return {};
    return std::u16string_view(d_->wide, SysStringLen(d_->wide));
}

unsigned int _bstr_t::length() const noexcept { return d_ ? SysStringLen(d_->wide) : 0; }

BSTR _bstr_t::copy(bool fCopy) const {
    // Without a copy the result still belongs to this object, and the caller must not free it.
    if (!fCopy) return GetBSTR();
    if (!d_ || !d_->wide) return nullptr;
    return bstrAllocChecked(view());
}

_bstr_t::Data& _bstr_t::own() {
    if (!d_) {
        d_ = std::make_shared<Data>();
    } else if (d_.use_count() > 1) {
        // Other holders keep the old block; this object moves to its own copy before anything can
        // write to it.
        BSTR w = d_->wide ? bstrAllocChecked(view()) : nullptr;
        d_ = std::make_shared<Data>(w);
    }
    // The caller may change the wide text through the result, so the cached narrow text no longer
    // counts.
    d_->haveNarrow = false;
    return *d_;
}

BSTR _bstr_t::GetBSTR() const noexcept { return d_ ? d_->wide : nullptr; }
BSTR& _bstr_t::GetBSTR() { return own().wide; }
