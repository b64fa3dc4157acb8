#include "desktop/exchange/tPluginRegistration.h"

#include "framework/app/tCategoryManager.h"
#include "desktop/exchange/tWrapPluginFilters.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/settings/tAppConfig.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Library.h"
#include "platform/win/Registry.h"

#include <memory>

namespace pluginregistration {

constexpr UINT kCannotRemove = 207;
constexpr UINT kCannotInstall = 210;

// The library exports of a converter library.
using RegisterServerFunction = HRESULT (*)();
using GuidItemFunction = int (*)(int index, GUID* clsid);
using GuidFunction = GUID (*)();

tString ClassString(const GUID& clsid, bool& ok)
{
    LPOLESTR text = nullptr;
    ok = SUCCEEDED(StringFromCLSID(clsid, &text)) && text;
    tString result;
    if (ok)
        result = static_cast<const char*>(_bstr_t(text));
    if (text)
        CoTaskMemFree(text);
    return result;
}

// The tab setting lies in the machine part of the application settings, which the settings layer
// only reads (an installation writes it): it is written here as the installer would.
int WriteTab(const tString& name, int tab)
{
    HKEY key = nullptr;
    const std::string path = std::string("Software\\Corvane\\Corvane Fenwold\\1.6\\") + kPluginTabsSection;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    const DWORD value = static_cast<DWORD>(tab);
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    const LSTATUS written = RegSetValueEx(key, name.GetString(), 0, REG_DWORD, bytes, sizeof bytes);
    RegFlushKey(key);
    RegCloseKey(key);
    return written == ERROR_SUCCESS ? 1 : 0;
}

template <class Wrapper>
void AppendOfTab(tFilterArray& filters, const CATID& category, int tab)
{
    tCategoryManager classes(category, 1);
    GUID clsid{};
    while (classes.GetNextClassOfCategory(clsid)) {
        auto wrapper = std::make_unique<Wrapper>();
        if (FAILED(CreateConverterObject(clsid, wrapper->ConverterSlot())))
            continue;
        wrapper->SetClassID(clsid);
        if (wrapper->FilterCategory() == tab)
            filters.push_back(std::move(wrapper));
    }
}

int Install(const tString& path, int tab, int import)
{
    tPluginRegistrar registrar(path);
    const int registered = import ? registrar.RegisterImporters() : registrar.RegisterExporters();
    if (registered) {
        for (const GUID& clsid : registrar.Classes()) {
            bool ok = false;
            const tString name = ClassString(clsid, ok);
            if (ok)
                WriteTab(name, tab);
        }
        return 1;
    }
    const char* text = Format(LoadStr(kCannotInstall), path.GetString());
    return AfxMessageBox(text ? text : "", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK ? 1 : 0;
}

int InstallAll(const tArrayOfStrings& paths, int tab, int import)
{
    int answer = 1;
    for (int i = 0; i < paths.GetSize() && answer; ++i)
        answer = Install(paths[i], tab, import);
    return answer;
}

int Remove(const CATID& category, const GUID& clsid, UINT buttons)
{
    tCategoryRegister categories(category, tString());
    if (categories.RemoveComponent(clsid))
        return 1;
    AfxMessageBox(LoadStr(kCannotRemove), buttons | MB_ICONEXCLAMATION);
    return 0;
}

} // namespace pluginregistration

HRESULT CreateConverterObject(GUID clsid, IDispatch** converter)
{
    if (!converter)
        return E_POINTER;
    *converter = nullptr;
    IUnknown* unknown = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&unknown));
    if (FAILED(hr) || !unknown)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    IDispatch* dispatch = nullptr;
    hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    unknown->Release();
    if (FAILED(hr) || !dispatch)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    *converter = dispatch;
    return S_OK;
}

int PluginFilterTab(const GUID& clsid)
{
    bool ok = false;
    const tString name = pluginregistration::ClassString(clsid, ok);
    if (!ok)
        return 4;
    long tab = 0;
    return tAppConfig::Get(kPluginTabsSection, name, tab) ? static_cast<int>(tab) : 0;
}

void AppendImportPluginsOfTab(tFilterArray& filters, int tab)
{
    pluginregistration::AppendOfTab<tWrapPluginImportFilter>(filters, kImportConverterCategory, tab);
}

void AppendExportPluginsOfTab(tFilterArray& filters, int tab)
{
    pluginregistration::AppendOfTab<tWrapPluginExportFilter>(filters, kExportConverterCategory, tab);
}

int InstallImportPlugins(const tArrayOfStrings& paths, int tab) { return pluginregistration::InstallAll(paths, tab, 1); }
int InstallExportPlugins(const tArrayOfStrings& paths, int tab) { return pluginregistration::InstallAll(paths, tab, 0); }
int InstallImportPlugin(const tString& path, int tab) { return pluginregistration::Install(path, tab, 1); }
int InstallExportPlugin(const tString& path, int tab) { return pluginregistration::Install(path, tab, 0); }

int RemoveImportPlugin(tWrapPluginImportFilter* filter)
{
    return filter ? pluginregistration::Remove(kImportConverterCategory, filter->ClassID(), MB_OKCANCEL) : 0;
}

int RemoveExportPlugin(tWrapPluginExportFilter* filter)
{
    return filter ? pluginregistration::Remove(kExportConverterCategory, filter->ClassID(), MB_OK) : 0;
}

tPluginRegistrar::tPluginRegistrar(const tString& path) : path_(path), loadPath_(path) {}

tPluginRegistrar::~tPluginRegistrar() = default;

int tPluginRegistrar::RegisterLibrary()
{
    HMODULE library = LoadLibraryA(loadPath_.GetString());
    if (!library)
        return 0;
    auto registerServer =
        reinterpret_cast<pluginregistration::RegisterServerFunction>(GetProcAddress(library, "DllRegisterServer"));
    // A library that cannot register itself is not installed.
    if (!registerServer || FAILED(registerServer())) {
        FreeLibrary(library);
        return 0;
    }
    if (auto item = reinterpret_cast<pluginregistration::GuidItemFunction>(GetProcAddress(library, "GetGUIDItem"))) {
        GUID clsid{};
        for (int index = 1; item(index, &clsid); ++index)
            classes_.push_back(clsid);
    }
    if (classes_.empty())
        if (auto one = reinterpret_cast<pluginregistration::GuidFunction>(GetProcAddress(library, "GetGUID")))
            classes_.push_back(one());
    FreeLibrary(library);
    return classes_.empty() ? 0 : 1;
}

int tPluginRegistrar::RegisterImporters()
{
    return RegisterLibrary() && AddClassesToCategory(kImportConverterCategory, kImportConverterDescription);
}

int tPluginRegistrar::RegisterExporters()
{
    return RegisterLibrary() && AddClassesToCategory(kExportConverterCategory, kExportConverterDescription);
}

int tPluginRegistrar::AddClassesToCategory(GUID category, const tString& description)
{
    tCategoryRegister categories(category, description);
    for (const GUID& clsid : classes_)
        if (!categories.AddComponent(clsid))
            return 0;
    return 1;
}

int IsLocalServerInstalled(const tString& progId)
{
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId.GetString(), &clsid)))
        return 0;
    bool ok = false;
    const tString name = pluginregistration::ClassString(clsid, ok);
    if (!ok)
        return 0;
    HKEY key = nullptr;
    const std::string path = std::string("CLSID\\") + name.GetString() + "\\LocalServer32";
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueEx(key, "", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return 0;
    buffer[sizeof buffer - 1] = 0;
    std::string program(buffer);
    if (!program.empty() && program.front() == '"')
        program.erase(0, 1);
    if (!program.empty() && program.back() == '"')
        program.pop_back();
    return !program.empty() && tOSFile::Exists(program.c_str()) ? 1 : 0;
}

int InitialiseOle() { return SUCCEEDED(OleInitialize(nullptr)) ? 1 : 0; }

std::unique_ptr<tFileFilter> MakePluginFilter(int import, const GUID& clsid, IDispatch* converter)
{
    if (!converter)
        return nullptr;
    converter->AddRef();
    if (import) {
        auto filter = std::make_unique<tWrapPluginImportFilter>();
        *filter->ConverterSlot() = converter;
        filter->SetClassID(clsid);
        return filter;
    }
    auto filter = std::make_unique<tWrapPluginExportFilter>();
    *filter->ConverterSlot() = converter;
    filter->SetClassID(clsid);
    return filter;
}
