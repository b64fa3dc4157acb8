#include "desktop/exchange/tConverterDispatch.h"

#include "framework/app/tDesktop.h"
#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Wnd.h"

#include <cstdint>
#include <vector>

namespace converterdispatch {

HRESULT IdOf(const tString& name, IDispatch* converter, DISPID& id)
{
    if (!converter)
        return E_POINTER;
    _bstr_t wide(name.GetString());
    LPOLESTR names[1] = {static_cast<OLECHAR*>(wide)};
    return converter->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
}

// Calls the member with the arguments in natural order (handed over last first).
HRESULT Call(IDispatch* converter, DISPID id, std::vector<_variant_t> arguments, _variant_t& result)
{
    std::vector<VARIANTARG> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    UINT argumentError = 0;
    VariantClear(&result);
    return converter->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                             &argumentError);
}

HRESULT Invoke(const tString& name, IDispatch* converter, std::vector<_variant_t> arguments, _variant_t& result)
{
    DISPID id = DISPID_UNKNOWN;
    const HRESULT found = IdOf(name, converter, id);
    if (FAILED(found))
        return found;
    return Call(converter, id, std::move(arguments), result);
}

HWND MainWindowHandle()
{
    CWnd* frame = tDesktop::_FrameWnd();
    return frame ? frame->GetSafeHwnd() : nullptr;
}

} // namespace converterdispatch

HRESULT InvokeStringMember(const tString& name, IDispatch* converter, tString& result)
{
    _variant_t value;
    const HRESULT hr = converterdispatch::Invoke(name, converter, {}, value);
    if (SUCCEEDED(hr)) {
        if (value.vt == VT_BSTR)
            result = value.bstrVal ? static_cast<const char*>(_bstr_t(value.bstrVal, true)) : "";
        else if (value.vt == VT_EMPTY || value.vt == VT_NULL)
            result = "";
        else
            result = static_cast<const char*>(static_cast<_bstr_t>(value));
    }
    return hr;
}

HRESULT InvokeLongMember(const tString& name, IDispatch* converter, long& result)
{
    _variant_t value;
    const HRESULT hr = converterdispatch::Invoke(name, converter, {}, value);
    if (SUCCEEDED(hr)) {
        try {
            result = static_cast<long>(value);
        } catch (const _com_error& error) {
            return error.Error();
        }
    }
    return hr;
}

HRESULT InvokeStringArgMember(const tString& name, IDispatch* converter, const tString& argument)
{
    _variant_t value;
    return converterdispatch::Invoke(name, converter, {_variant_t(argument.GetString())}, value);
}

HRESULT InvokeLongArgMember(const tString& name, IDispatch* converter, long argument)
{
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(converterdispatch::IdOf(name, converter, id)))
        return S_OK;
    _variant_t value;
    return converterdispatch::Call(converter, id, {_variant_t(argument)}, value);
}

int SetConverterParent(IDispatch* converter)
{
    const auto handle = reinterpret_cast<std::intptr_t>(converterdispatch::MainWindowHandle());
    return SUCCEEDED(InvokeLongArgMember("SetParentWindow", converter, static_cast<long>(handle))) ? 1 : 0;
}

int ClearConverterParent(IDispatch* converter)
{
    return SUCCEEDED(InvokeLongArgMember("SetParentWindow", converter, 0)) ? 1 : 0;
}

HRESULT RunConverter(const tString* first, const tString* second, IDispatch* converter, int& succeeded)
{
    succeeded = 0;
    const tString firstName = first ? *first : tString();
    const tString secondName = second ? *second : tString();
    bool convertFile = firstName != "intmed.dat";
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = converterdispatch::IdOf(convertFile ? "ConvertFile" : "Convert", converter, id);
    if (FAILED(hr) && convertFile) {
        convertFile = false;
        hr = converterdispatch::IdOf("Convert", converter, id);
    }
    if (FAILED(hr))
        return hr;
    std::vector<_variant_t> arguments;
    if (convertFile)
        arguments.emplace_back(firstName.GetString());
    arguments.emplace_back(secondName.GetString());
    CWnd* frame = tDesktop::_FrameWnd();
    const bool disable = frame && frame->GetSafeHwnd();
    if (disable)
        frame->EnableWindow(FALSE);
    _variant_t result;
    hr = converterdispatch::Call(converter, id, std::move(arguments), result);
    if (disable)
        frame->EnableWindow(TRUE);
    if (SUCCEEDED(hr)) {
        if (result.vt == VT_BOOL)
            succeeded = result.boolVal != 0 ? 1 : 0;
        else if (result.vt != VT_EMPTY && result.vt != VT_NULL) {
            try {
                succeeded = static_cast<long>(result) != 0 ? 1 : 0;
            } catch (const _com_error&) {
                succeeded = 0;
            }
        }
    }
    return hr;
}

int ConvertWithConverter(IDispatch* converter, const tString& first, const tString& second,
                         void (*between)(const tString& first))
{
    SetConverterParent(converter);
    int succeeded = 0;
    const HRESULT hr = RunConverter(&first, &second, converter, succeeded);
    if (between)
        between(first);
    ClearConverterParent(converter);
    return SUCCEEDED(hr) && succeeded ? 1 : 0;
}
