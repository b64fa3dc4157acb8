#pragma once
// Reference-counted component objects: GUIDs and their text form, IUnknown, a base class that
// implements it for a list of interfaces, and the smart pointer _com_ptr_t (also named CComPtr).
#include "platform/com/ComBase.h"

#include <atomic>
#include <concepts>
#include <memory>
#include <string>
#include <string_view>

// ---- GUID ---------------------------------------------------------------------------------------
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b) noexcept {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
    friend constexpr bool operator<(const GUID& a, const GUID& b) noexcept {
        if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
        return false;
    }
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;
using LPGUID = GUID*;

inline constexpr GUID GUID_NULL{};
inline constexpr CLSID CLSID_NULL{};

namespace comguid_detail {
constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional); false on any other text.
constexpr bool parse(std::string_view s, GUID& g) {
    if (s.size() == 38) {
        if (s.front() != '{' || s.back() != '}') return false;
        s = s.substr(1, 36);
    }
    if (s.size() != 36) return false;
    for (size_t i : {size_t(8), size_t(13), size_t(18), size_t(23)})
        if (s[i] != '-') return false;
    auto hex = [&](size_t pos, size_t n, unsigned long long& out) {
        out = 0;
        for (size_t i = 0; i < n; ++i) {
            int d = hexDigit(s[pos + i]);
            if (d < 0) return false;
            out = out * 16 + static_cast<unsigned>(d);
        }
        return true;
    };
    unsigned long long v = 0;
    GUID r{};
    if (!hex(0, 8, v)) return false;
    r.Data1 = static_cast<DWORD>(v);
    if (!hex(9, 4, v)) return false;
    r.Data2 = static_cast<WORD>(v);
    if (!hex(14, 4, v)) return false;
    r.Data3 = static_cast<WORD>(v);
    constexpr size_t bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!hex(bytePos[i], 2, v)) return false;
        r.Data4[i] = static_cast<BYTE>(v);
    }
    g = r;
    return true;
}
}  // namespace comguid_detail

// A GUID from its text at compile time: `static constexpr IID iid = MakeGuid("{...}");`.
consteval GUID MakeGuid(std::string_view text) {
    GUID g{};
    if (!comguid_detail::parse(text, g)) throw "not a GUID text";
    return g;
}

// Text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidToString(REFGUID g);
bool GuidFromString(std::string_view text, GUID* g);
// The platform's form: StringFromGUID2 answers the characters written with the NUL (0 when the
// buffer is too small).
int StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax);
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* lplpsz);   // free with CoTaskMemFree
void* CoTaskMemAlloc(size_t cb);
void CoTaskMemFree(void* pv);

// ---- IUnknown -----------------------------------------------------------------------------------
// An interface declares its identifier as `static constexpr IID iid` and, when it extends another
// interface than IUnknown, names that one as `using ComBaseInterface = ...`.
template <class T>
constexpr const IID& uuidof() noexcept {
    return T::iid;
}

struct IUnknown {
    static constexpr IID iid = MakeGuid("{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    template <class Q>
    HRESULT QueryInterface(Q** pp) {
        return QueryInterface(uuidof<Q>(), reinterpret_cast<void**>(pp));
    }

protected:
    virtual ~IUnknown() = default;
};
inline constexpr IID IID_IUnknown = IUnknown::iid;
using LPUNKNOWN = IUnknown*;

namespace comobj_detail {
template <class I>
bool matches(REFIID riid) {
    if (riid == I::iid) return true;
    if constexpr (requires { typename I::ComBaseInterface; })
        return matches<typename I::ComBaseInterface>(riid);
    else
        return false;
}
template <class F, class...>
struct FirstType {
    using type = F;
};
template <class Self, class First, class... Rest>
void* find(Self* self, REFIID riid) {
    if (matches<First>(riid)) return static_cast<First*>(self);
    if constexpr (sizeof...(Rest) > 0)
        return find<Self, Rest...>(self, riid);
    else
        return nullptr;
}
}  // namespace comobj_detail

// Implements IUnknown for a class that derives from the listed interfaces. The count starts at 0
// (the first QueryInterface or smart pointer takes the first reference); the object deletes itself
// when the last reference is released.
template <class... Interfaces>
class ComObject : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0);

public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        void* p = riid == IID_IUnknown ? static_cast<void*>(Primary())
                                       : comobj_detail::find<ComObject, Interfaces...>(this, riid);
        if (!p) return E_NOINTERFACE;
        AddRef();
        *ppv = p;
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    ULONG RefCount() const noexcept { return refs_; }

protected:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    ~ComObject() override = default;
    // The identity of the object (its IUnknown).
    IUnknown* Primary() noexcept {
        using First = typename comobj_detail::FirstType<Interfaces...>::type;
        return static_cast<IUnknown*>(static_cast<First*>(this));
    }

private:
    std::atomic<ULONG> refs_{0};
};

// ---- Creation (implemented with the class table, see ClassFactory.h) ----------------------------
enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_SERVER = 0x15,
    CLSCTX_ALL = 0x17,
};
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);
// An unknown ProgID gives CO_E_CLASSSTRING; an unknown CLSID gives REGDB_E_CLASSNOTREG.
HRESULT CLSIDFromProgID(const char* progId, LPCLSID lpclsid);

// ---- Smart pointer ------------------------------------------------------------------------------
template <class T>
class _com_ptr_t {
public:
    using Interface = T;

    _com_ptr_t() noexcept = default;
    _com_ptr_t(std::nullptr_t) noexcept {}
    _com_ptr_t(T* p) noexcept : p_(p) { if (p_) p_->AddRef(); }
    _com_ptr_t(T* p, bool fAddRef) noexcept : p_(p) { if (p_ && fAddRef) p_->AddRef(); }
    _com_ptr_t(const _com_ptr_t& o) noexcept : _com_ptr_t(o.p_) {}
    _com_ptr_t(_com_ptr_t&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    // From a pointer of another interface: asks it for T.
    template <class Q>
        requires(!std::same_as<Q, T>)
    explicit _com_ptr_t(Q* q) {
        if (q) q->QueryInterface(uuidof<T>(), reinterpret_cast<void**>(&p_));
    }
    template <class Q>
        requires(!std::same_as<Q, T>)
    _com_ptr_t(const _com_ptr_t<Q>& q) : _com_ptr_t(q.GetInterfacePtr()) {}
    // Creates the object of a ProgID or of a "{CLSID}" text; throws _com_error on failure, except
    // that a missing interface leaves the pointer null.
    explicit _com_ptr_t(const char* clsidString) {
        HRESULT hr = CreateInstance(clsidString);
        if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    }
    explicit _com_ptr_t(LPCOLESTR clsidString) {
        HRESULT hr = CreateInstance(clsidString);
        if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    }
    ~_com_ptr_t() { if (p_) p_->Release(); }

    _com_ptr_t& operator=(const _com_ptr_t& o) noexcept {
        if (o.p_) o.p_->AddRef();
        if (p_) p_->Release();
        p_ = o.p_;
        return *this;
    }
    _com_ptr_t& operator=(_com_ptr_t&& o) noexcept {
        if (this != std::addressof(o)) {
            if (p_) p_->Release();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    _com_ptr_t& operator=(T* p) noexcept { return *this = _com_ptr_t(p); }
    _com_ptr_t& operator=(std::nullptr_t) noexcept { Release(); return *this; }

    HRESULT CreateInstance(REFCLSID rclsid, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) {
        Release();
        return ::CoCreateInstance(rclsid, outer, ctx, uuidof<T>(), reinterpret_cast<void**>(&p_));
    }
    HRESULT CreateInstance(const char* clsidString, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) {
        if (!clsidString) return E_INVALIDARG;
        CLSID clsid;
        HRESULT hr = clsidString[0] == '{' ? (GuidFromString(clsidString, &clsid) ? S_OK : CO_E_CLASSSTRING)
                                           : CLSIDFromProgID(clsidString, &clsid);
        if (FAILED(hr)) {
            Release();
            return hr;
        }
        return CreateInstance(clsid, outer, ctx);
    }
    HRESULT CreateInstance(LPCOLESTR clsidString, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) {
        if (!clsidString) return E_INVALIDARG;
        return CreateInstance(_bstr_t(clsidString).str().c_str(), outer, ctx);
    }
    // The same, under the names of the other smart pointer.
    HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) {
        return CreateInstance(rclsid, outer, ctx);
    }
    HRESULT CoCreateInstance(const char* progId, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) {
        return CreateInstance(progId, outer, ctx);
    }
    HRESULT CoCreateInstance(LPCOLESTR progId, IUnknown* outer = nullptr, DWORD ctx = CLSCTX_ALL) {
        return CreateInstance(progId, outer, ctx);
    }

    template <class Q>
    HRESULT QueryInterface(REFIID riid, Q** pp) const {
        if (!p_) return E_POINTER;
        return p_->QueryInterface(riid, reinterpret_cast<void**>(pp));
    }
    template <class Q>
    HRESULT QueryInterface(Q** pp) const {
        return QueryInterface(uuidof<Q>(), pp);
    }

    void Attach(T* p) noexcept { if (p_) p_->Release(); p_ = p; }
    T* Detach() noexcept { T* p = p_; p_ = nullptr; return p; }
    void Release() noexcept { if (p_) { T* p = p_; p_ = nullptr; p->Release(); } }
    void AddRef() { if (!p_) _com_issue_error(E_POINTER); p_->AddRef(); }

    T* GetInterfacePtr() const noexcept { return p_; }
    T*& GetInterfacePtr() noexcept { return p_; }
    T* operator->() const {
        if (!p_) _com_issue_error(E_POINTER);
        return p_;
    }
    T& operator*() const {
        if (!p_) _com_issue_error(E_POINTER);
        return *p_;
    }
    operator T*() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // The address to fill; the current reference is released first.
    T** operator&() noexcept { Release(); return &p_; }

    friend bool operator==(const _com_ptr_t& a, const _com_ptr_t& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const _com_ptr_t& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

template <class T>
using CComPtr = _com_ptr_t<T>;
using IUnknownPtr = _com_ptr_t<IUnknown>;
