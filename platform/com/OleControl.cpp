/*
 * Enters a control's class in the class table and, on request, in the registry under
 * HKEY_CLASSES_ROOT, and takes it out of both again. The table comes first, and a failure there
 * stops the registry work. Both directions build the key path from the same class id text, so
 * removal finds what registration wrote.
 */
#include "platform/com/OleControl.h"

#include "platform/win/Registry.h"

#include <dlfcn.h>

#include <cstdio>

DISPID COleControl::AddReadOnlyProperty(std::string name, DispatchMembers::Method getter, DISPID id)
{
    // The setter does nothing but throw, so an assignment ends in CTL_E_SETNOTSUPPORTED whatever
    // value it brings.
    return Members().AddProperty(
        std::move(name), std::move(getter), [](const DispatchArgs&, const _variant_t&) { throw _com_error(CTL_E_SETNOTSUPPORTED); },
        id);
}

namespace olecontrol_detail {

std::string GuidText(const GUID& g)
{
    // The text takes 38 characters and a terminating null, 39 bytes in all.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

bool SetValue(const std::string& key, const char* name, const std::string& value)
{
    HKEY h = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    // The stored size counts the terminating null, as REG_SZ data should: "0" goes in as 2 bytes.
    LSTATUS s = RegSetValueEx(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1));
    RegCloseKey(h);
    return s == ERROR_SUCCESS;
}

}  // namespace olecontrol_detail

HRESULT RegisterControlClass(const tControlClassInfo& info, ComCreateFunction create, bool registry)
{
    using namespace olecontrol_detail;
    HRESULT hr = ComClassTable::Register(info.clsid, info.progId, std::move(create), info.userTypeName);
    if (FAILED(hr) || !registry) return hr;
    std::string clsid = GuidText(info.clsid);
    std::string key = "CLSID\\" + clsid;
    // The chain stops at the first write that fails. The status is stored as decimal text, so
    // OLEMISC_INSIDEOUT (0x80) becomes "128".
    bool ok = SetValue(key, nullptr, info.userTypeName) && SetValue(key + "\\ProgID", nullptr, info.progId) &&
              SetValue(key + "\\InprocServer32", nullptr, info.libraryPath) &&
              SetValue(key + "\\InprocServer32", "ThreadingModel", info.threadingModel) &&
              SetValue(key + "\\MiscStatus", nullptr, "0") &&
              SetValue(key + "\\MiscStatus\\1", nullptr, std::to_string(info.miscStatus)) &&
              SetValue(key + "\\Control", nullptr, "") && SetValue(key + "\\Version", nullptr, info.typeLibraryVersion) &&
              SetValue(key + "\\TypeLib", nullptr, GuidText(info.typeLibrary)) &&
              SetValue(info.progId, nullptr, info.userTypeName) && SetValue(info.progId + "\\CLSID", nullptr, clsid);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterControlClass(const CLSID& clsid, const std::string& progId)
{
    using namespace olecontrol_detail;
    RegDeleteTree(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidText(clsid)).c_str());
    // An empty ProgID would name HKEY_CLASSES_ROOT itself instead of a key below it, so it is
    // skipped.
    if (!progId.empty()) RegDeleteTree(HKEY_CLASSES_ROOT, progId.c_str());
    ComClassTable::Unregister(clsid);
    return S_OK;
}

std::string ModulePathOf(const void* address)
{
    // dladdr answers 0 when no loaded object holds the address; the path is then empty.
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fname) return info.dli_fname;
    return {};
}
