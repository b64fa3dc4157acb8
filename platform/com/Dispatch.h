#pragma once
// IDispatch: late-bound calls by member name or DISPID with variant arguments, a base class that
// exposes a C++ class's members through a table, and helpers that call a member by name.
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using DISPID = LONG;
using MEMBERID = DISPID;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr IID IID_NULL{};

// Arguments of Invoke: rgvarg holds them from the last to the first, the named ones first.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

struct ITypeInfo;

struct IDispatch : IUnknown {
    static constexpr IID iid = MakeGuid("{00020400-0000-0000-C000-000000000046}");
    using ComBaseInterface = IUnknown;

    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    // Names are matched without regard to case; unknown names give DISP_E_UNKNOWNNAME with
    // DISPID_UNKNOWN in their places.
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};
inline constexpr IID IID_IDispatch = IDispatch::iid;
using LPDISPATCH = IDispatch*;
using IDispatchPtr = _com_ptr_t<IDispatch>;

// ---- Exposing a class's members -----------------------------------------------------------------
// Arguments of an exposed member, in their natural order (the first argument first).
using DispatchArgs = std::vector<_variant_t>;

// A table of members by name (matched without regard to case) and DISPID, and the Invoke logic
// over it. A member is a method, a property with a getter and/or a setter, or both; a getter
// and a method may take arguments (indexed properties), a setter gets the index arguments and the
// value. An argument count of -1 accepts any number. Members throw _com_error to fail with a
// description: Invoke then fills EXCEPINFO and answers DISP_E_EXCEPTION.
class DispatchMembers {
public:
    using Method = std::function<void(const DispatchArgs& args, _variant_t& result)>;
    using Setter = std::function<void(const DispatchArgs& index, const _variant_t& value)>;

    // Each answers the member's DISPID: id, or the next free one from 1 when id is DISPID_UNKNOWN.
    DISPID AddMethod(std::string name, int argCount, Method method, DISPID id = DISPID_UNKNOWN);
    DISPID AddProperty(std::string name, Method getter, Setter setter = {}, DISPID id = DISPID_UNKNOWN,
                       int indexCount = 0);

    HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId) const;
    HRESULT Invoke(DISPID id, WORD wFlags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep, UINT* argErr) const;

private:
    struct Member {
        std::string name;
        DISPID id;
        int argCount = 0;     // method
        int indexCount = 0;   // property
        Method method, getter;
        Setter setter;
    };
    const Member* find(DISPID id) const;
    DISPID newId(DISPID id) const;
    // The member of that name; a new one (numbered id, or the next free number) when there is none.
    Member& named(std::string name, DISPID id);
    std::vector<Member> members_;
};

// Implements IDispatch over a DispatchMembers table for a class deriving from the listed
// interfaces (one of them IDispatch or an interface extending it).
template <class... Interfaces>
class DispatchObject : public ComObject<Interfaces...> {
public:
    HRESULT GetTypeInfoCount(UINT* pctinfo) override {
        if (!pctinfo) return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** pp) override {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return members_.GetIDsOfNames(names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                   UINT* argErr) override {
        return members_.Invoke(id, flags, params, result, excep, argErr);
    }

protected:
    DispatchMembers& Members() noexcept { return members_; }

private:
    DispatchMembers members_;
};

// ---- Calling by name ----------------------------------------------------------------------------
// The DISPID of a member; DISP_E_UNKNOWNNAME when the object has none of that name.
HRESULT DispatchGetID(IDispatch* disp, std::string_view name, DISPID* id);
// Invoke with the arguments in natural order; on failure the HRESULT (DISP_E_EXCEPTION replaced by
// the code in EXCEPINFO) and the description are answered.
HRESULT DispatchInvoke(IDispatch* disp, DISPID id, WORD flags, const DispatchArgs& args, VARIANT* result,
                       std::string* description = nullptr);
// The same by name, throwing _com_error (with the member's description and source) on failure.
_variant_t DispatchCall(IDispatch* disp, std::string_view name, const DispatchArgs& args = {});
_variant_t DispatchGet(IDispatch* disp, std::string_view name, const DispatchArgs& index = {});
void DispatchPut(IDispatch* disp, std::string_view name, const _variant_t& value, const DispatchArgs& index = {});
