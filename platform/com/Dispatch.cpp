/*
 * Serves both ends of a late-bound call. On the called side, DispatchMembers finds a member in its
 * table, turns the reversed argument array into natural order, runs the stored function and
 * translates C++ exceptions into HRESULTs and EXCEPINFO. On the calling side, DispatchCall,
 * DispatchGet and DispatchPut look up the DISPID by name, and DispatchInvoke reverses the
 * arguments again and turns EXCEPINFO back into a code and a description, which the by-name
 * helpers throw as _com_error. For a property put both sides rely on the new value being the last
 * argument in natural order, after any index arguments.
 */
#include "platform/com/Dispatch.h"

#include <cctype>

namespace {

// Compares byte by byte. The casts to unsigned char are needed because tolower is undefined for
// negative values other than EOF, which bytes of UTF-8 text can be where char is signed.
bool dspSameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The strings go out as fresh copies, because the receiver of an EXCEPINFO frees them.
void dspFillExcep(EXCEPINFO* excep, HRESULT hr, const _bstr_t& description, const _bstr_t& source) {
    if (!excep) return;
    *excep = EXCEPINFO{};
    excep->scode = hr;
    excep->bstrDescription = description.copy();
    excep->bstrSource = source.copy();
}

// SysFreeString accepts null, so unfilled fields need no test. The reset keeps a second call from
// freeing the same strings again.
void dspClearExcep(EXCEPINFO& e) {
    SysFreeString(e.bstrDescription);
    SysFreeString(e.bstrSource);
    SysFreeString(e.bstrHelpFile);
    e = EXCEPINFO{};
}

}  // namespace

// Takes one more than the highest id in use and does not fill gaps: ids 2, 7 and 3 give 8.
// Negative ids and 0 do not count, so a table holding just those starts at 1.
DISPID DispatchMembers::newId(DISPID id) const {
    if (id != DISPID_UNKNOWN) return id;
    DISPID next = 1;
    for (const Member& m : members_)
        if (m.id >= next) next = m.id + 1;
    return next;
}

// For a name already in the table the id argument is ignored and the member keeps its number. The
// reference is valid until the next new member, which may move the vector's storage.
DispatchMembers::Member& DispatchMembers::named(std::string name, DISPID id) {
    for (Member& m : members_)
        if (dspSameName(m.name, name)) return m;
    Member m;
    m.id = newId(id);
    m.name = std::move(name);
    members_.push_back(std::move(m));
    return members_.back();
}

// Adding a method under a property's name extends that member; adding it under an existing
// method's name replaces the function.
DISPID DispatchMembers::AddMethod(std::string name, int argCount, Method method, DISPID id) {
    Member& m = named(std::move(name), id);
    m.argCount = argCount;
    m.method = std::move(method);
    return m.id;
}

DISPID DispatchMembers::AddProperty(std::string name, Method getter, Setter setter, DISPID id, int indexCount) {
    Member& m = named(std::move(name), id);
    m.indexCount = indexCount;
    m.getter = std::move(getter);
    m.setter = std::move(setter);
    return m.id;
}

const DispatchMembers::Member* DispatchMembers::find(DISPID id) const {
    for (const Member& m : members_)
        if (m.id == id) return &m;
    return nullptr;
}

HRESULT DispatchMembers::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId) const {
    if (!rgDispId || (cNames && !rgszNames)) return E_POINTER;
    if (cNames == 0) return S_OK;
    HRESULT hr = S_OK;
    rgDispId[0] = DISPID_UNKNOWN;
    if (rgszNames[0]) {
        std::string name = Utf16ToUtf8(rgszNames[0]);
        for (const Member& m : members_)
            if (dspSameName(m.name, name)) {
                rgDispId[0] = m.id;
                break;
            }
    }
    if (rgDispId[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    // Named parameters are not offered.
    for (UINT i = 1; i < cNames; ++i) {
        rgDispId[i] = DISPID_UNKNOWN;
        hr = DISP_E_UNKNOWNNAME;
    }
    // With a parameter name in the request the call fails even when the member was found, but
    // rgDispId[0] still holds the member's id.
    return hr;
}

HRESULT DispatchMembers::Invoke(DISPID id, WORD wFlags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                UINT* argErr) const {
    const Member* m = find(id);
    if (!m) return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
    bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // Only the value of a property put may be named.
    if (params->cNamedArgs > (put ? 1u : 0u)) return DISP_E_NONAMEDARGS;
    if (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_NONAMEDARGS;

    // Arguments arrive from the last to the first.
    DispatchArgs args;
    args.reserve(params->cArgs);
    // Counts down to 0 inclusive without the unsigned index wrapping: cArgs 3 visits 2, 1, 0.
    // VariantCopyInd replaces references by their values, and on failure i is already the index in
    // the caller's own order.
    for (UINT i = params->cArgs; i-- > 0;) {
        args.emplace_back();
        HRESULT hr = VariantCopyInd(&args.back(), &params->rgvarg[i]);
        if (FAILED(hr)) {
            if (argErr) *argErr = i;
            return hr;
        }
    }

    try {
        if (put) {
            if (!m->setter) return DISP_E_MEMBERNOTFOUND;
            if (args.empty()) return DISP_E_BADPARAMCOUNT;
            // The reversal has put rgvarg[0], the value, at the end. For item(2) = x, rgvarg {x,
            // 2} became args {2, x}, which splits into value x and index {2}.
            _variant_t value = args.back();
            args.pop_back();
            if (m->indexCount >= 0 && static_cast<int>(args.size()) != m->indexCount) return DISP_E_BADPARAMCOUNT;
            m->setter(args, value);
            return S_OK;
        }
        const Method* call = nullptr;
        int count = 0;
        // A method wins when both flags are set. A getter also answers a plain DISPATCH_METHOD, so
        // callers that cannot tell a call from a read still reach the property.
        if ((wFlags & DISPATCH_METHOD) && m->method) {
            call = &m->method;
            count = m->argCount;
        } else if ((wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) && m->getter) {
            call = &m->getter;
            count = m->indexCount;
        }
        if (!call) return DISP_E_MEMBERNOTFOUND;
        if (count >= 0 && static_cast<int>(args.size()) != count) return DISP_E_BADPARAMCOUNT;
        // The member writes to a local, so a throw leaves the caller's result untouched. On
        // success result is cleared first and must therefore be an initialised VARIANT; Detach
        // then hands over ownership.
        _variant_t value;
        (*call)(args, value);
        if (result) {
            VariantClear(result);
            *result = value.Detach();
        }
        return S_OK;
    } catch (const _com_error& e) {
        // Without an EXCEPINFO there is nowhere to put the description, so the bare code is
        // answered instead of DISP_E_EXCEPTION.
        if (!excep) return e.Error();
        _bstr_t description = e.Description();
        if (!description) description = e.ErrorMessage();
        dspFillExcep(excep, e.Error(), description, e.Source());
        return DISP_E_EXCEPTION;
    } catch (const std::exception& e) {
        if (!excep) return E_FAIL;
        dspFillExcep(excep, E_FAIL, _bstr_t(e.what()), _bstr_t());
        return DISP_E_EXCEPTION;
    }
}

// ---- Calling by name ----------------------------------------------------------------------------

HRESULT DispatchGetID(IDispatch* disp, std::string_view name, DISPID* id) {
    if (!disp || !id) return E_POINTER;
    std::u16string w = Utf8ToUtf16(name);
    LPOLESTR names[1] = {w.data()};
    return disp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

HRESULT DispatchInvoke(IDispatch* disp, DISPID id, WORD flags, const DispatchArgs& args, VARIANT* result,
                       std::string* description) {
    if (!disp) return E_POINTER;
    // Natural order in, reversed order on the wire; a put adds the value as the named argument.
    std::vector<VARIANT> wire(args.size());
    for (size_t i = 0; i < args.size(); ++i) wire[args.size() - 1 - i] = args[i];   // shallow: args outlive the call
    // After the reversal a put's value stands in wire[0], where named arguments belong, so this
    // single id matches it.
    DISPID putId = DISPID_PROPERTYPUT;
    bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params{wire.empty() ? nullptr : wire.data(), put ? &putId : nullptr, static_cast<UINT>(wire.size()),
                      put ? 1u : 0u};
    EXCEPINFO excep{};
    UINT argErr = 0;
    HRESULT hr = disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &excep, &argErr);
    if (hr == DISP_E_EXCEPTION) {
        // A callee may postpone filling in the strings and code until they are wanted, so this
        // comes before any field is read.
        if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
        if (description) *description = BstrToUtf8(excep.bstrDescription);
        // A failing scode wins over wCode; if neither is set, DISP_E_EXCEPTION itself is answered.
        if (FAILED(excep.scode)) hr = excep.scode;
        else if (excep.wCode) hr = _com_error::WCodeToHRESULT(excep.wCode);
    }
    dspClearExcep(excep);
    return hr;
}

namespace {

_variant_t dspInvokeByName(IDispatch* disp, std::string_view name, WORD flags, const DispatchArgs& args) {
    if (!disp) _com_issue_error(E_POINTER);
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = DispatchGetID(disp, name, &id);
    if (FAILED(hr)) _com_issue_error(hr);
    _variant_t result;
    std::string description;
    bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // A put yields no value, so no result is asked for and the empty variant is returned.
    hr = DispatchInvoke(disp, id, flags, args, put ? nullptr : &result, &description);
    if (FAILED(hr)) {
        if (description.empty()) _com_issue_error(hr);
        // The member name that was called becomes the error's source.
        throw _com_error(hr, _bstr_t(description), _bstr_t(std::string(name)));
    }
    return result;
}

}  // namespace

_variant_t DispatchCall(IDispatch* disp, std::string_view name, const DispatchArgs& args) {
    return dspInvokeByName(disp, name, DISPATCH_METHOD, args);
}

_variant_t DispatchGet(IDispatch* disp, std::string_view name, const DispatchArgs& index) {
    return dspInvokeByName(disp, name, DISPATCH_PROPERTYGET, index);
}

void DispatchPut(IDispatch* disp, std::string_view name, const _variant_t& value, const DispatchArgs& index) {
    DispatchArgs args(index);
    args.push_back(value);
    dspInvokeByName(disp, name, DISPATCH_PROPERTYPUT, args);
}
