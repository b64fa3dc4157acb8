// The selection library: an in-process server of one class, the automation document, with the
// four entry points of a self-registering library. Loading the library loads the settings.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/com/ClassFactory.h"
#include "platform/win/Registry.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

namespace vornas95 {

inline constexpr const char* kProgId = "Corvane.Vorna.2";
inline constexpr const char* kIndependentProgId = "Corvane.Vorna";
inline constexpr const char* kTypeName = "Selvaran";

std::atomic<long> serverLocks{0};

class DocumentFactory final : public ComObject<IClassFactory> {
public:
    // Every document works with the settings the library read when it was loaded.
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        return ComCreatorOf<CVornaDoc>()(outer, riid, ppv);
    }
    HRESULT LockServer(BOOL lock) override
    {
        serverLocks += lock ? 1 : -1;
        return S_OK;
    }
};

// The library's own file, for the registry entries.
std::string modulePath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&modulePath), &info) || !info.dli_fname)
        return {};
    return info.dli_fname;
}

bool writeKey(const std::string& path, const std::string& name, const std::string& value)
{
    win::RegKey key;
    return key.create(HKEY_CLASSES_ROOT, path) == ERROR_SUCCESS && key.writeString(name, value) == ERROR_SUCCESS;
}

// Start-up when the library is loaded: the settings object and the selection wizard.
struct Startup {
    Startup()
    {
        CVornaAppManager::Get().Load();
        CLoadGeodeticSystemSheet::LoadPageResources();
        VornaSelectionSeams().RunWizard = &RunSelectionWizard;
    }
} startup;

}  // namespace vornas95

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(clsid == kVornaDocClassId))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new vornas95::DocumentFactory();
    factory->AddRef();
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

HRESULT DllCanUnloadNow()
{
    return VornaModuleLockCount() == 0 && vornas95::serverLocks == 0 ? S_OK : S_FALSE;
}

// Writes the class's entries under HKEY_CLASSES_ROOT. A write that fails is reported
// (SELFREG_E_CLASS) rather than answered with success.
HRESULT DllRegisterServer()
{
    using namespace vornas95;
    const std::string module = modulePath();
    const std::string clsid = GuidToString(kVornaDocClassId);
    const std::string clsidKey = "CLSID\\" + clsid;
    bool ok = !module.empty();
    ok = writeKey(kProgId, "", kTypeName) && ok;
    ok = writeKey(std::string(kProgId) + "\\CLSID", "", clsid) && ok;
    ok = writeKey(std::string(kProgId) + "\\DefaultIcon", "", module + ",0") && ok;
    ok = writeKey(clsidKey, "", kProgId) && ok;
    ok = writeKey(clsidKey + "\\ProgID", "", kProgId) && ok;
    ok = writeKey(clsidKey + "\\InProcServer32", "", module) && ok;
    ok = writeKey(clsidKey + "\\DefaultIcon", "", module + ",0") && ok;
    ok = writeKey(clsidKey + "\\Version", "", "2.0") && ok;
    ok = writeKey(clsidKey + "\\VersionIndependentProgID", "", kIndependentProgId) && ok;
    ok = writeKey(kIndependentProgId, "", kTypeName) && ok;
    ok = writeKey(std::string(kIndependentProgId) + "\\CLSID", "", clsid) && ok;
    ok = writeKey(std::string(kIndependentProgId) + "\\CurVer", "", kProgId) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT DllUnregisterServer()
{
    using namespace vornas95;
    HRESULT result = S_OK;
    win::RegKey clsids;
    if (clsids.open(HKEY_CLASSES_ROOT, "CLSID", KEY_ALL_ACCESS) != ERROR_SUCCESS) {
        result = SELFREG_E_CLASS;
    } else if (clsids.deleteSubKey(GuidToString(kVornaDocClassId), true) != ERROR_SUCCESS) {
        result = SELFREG_E_CLASS;
    }
    win::RegKey root;
    if (root.open(HKEY_CLASSES_ROOT, "", KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    for (const char* key : {kIndependentProgId, kProgId})
        if (root.deleteSubKey(key, true) != ERROR_SUCCESS)
            result = SELFREG_E_CLASS;
    return result;
}

}  // extern "C"
