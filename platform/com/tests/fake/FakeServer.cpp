// A small in-process server that only the registry names: one dispatch class whose objects answer
// "Answer" (42) and "Live" (how many objects of the library are alive).
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

namespace fake_server {

inline constexpr CLSID kClass = MakeGuid("{3F0C9A51-7D2E-4B8A-9E61-0A4C2B7D5E11}");
int live = 0;

class Answer final : public DispatchObject<IDispatch> {
public:
    Answer()
    {
        ++live;
        Members().AddMethod("Answer", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(42L); }, 1);
        Members().AddMethod("Live", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(static_cast<long>(live)); }, 2);
    }
    ~Answer() override { --live; }
};

class Factory final : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        return ComCreatorOf<Answer>()(outer, riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace fake_server

#ifndef FAKE_SERVER_NO_ENTRY
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(clsid == fake_server::kClass))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* f = new fake_server::Factory();
    f->AddRef();
    const HRESULT hr = f->QueryInterface(riid, ppv);
    f->Release();
    return hr;
}
#endif
