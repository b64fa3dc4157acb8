// The exports of libtessaly.so, the only names the library shows (exports.map): the identifier of
// the class a host creates, and the four entry points of a self-registering library.
#include "importer/com/TessalyCom.h"

#include <dlfcn.h>

#include <string>

namespace {

std::string ModulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ModulePath), &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int GetGUIDItem(int index, GUID* buffer)
{
    return tessaly::ConverterGUIDItem(index, buffer);
}

__attribute__((visibility("default"))) GUID GetGUID() { return tessaly::ConverterGUID(); }

__attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    return tessaly::RegisterConverterServer(ModulePath());
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer() { return tessaly::UnregisterConverterServer(); }

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return tessaly::ConverterCanUnloadNow(); }

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return tessaly::ConverterClassObject(clsid, riid, ppv);
}

} // extern "C"
