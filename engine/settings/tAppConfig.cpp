// The application settings object and the shut-down questions put to the subsystems.
#include "engine/settings/tAppConfig.h"

#include "engine/base/tSubSystem.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tdserver.h"
#include "engine/settings/CRegistry.h"
#include "engine/settings/tConfigUtil.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Screen.h"
#include "platform/com/Variant.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <memory>

namespace {

std::unique_ptr<CRegistry>& AppRegistry()
{
    static std::unique_ptr<CRegistry> registry;
    return registry;
}

// The registry object with the section selected, or null outside Initialise and Shutdown.
CRegistry* SettingsSection(const tString& section)
{
    CRegistry* r = AppRegistry().get();
    if (r) r->SetSection(section);
    return r;
}

template <typename T>
int ReadSetting(const tString& section, const tString& name, T& value)
{
    CRegistry* r = SettingsSection(section);
    if (!r) return 0;
    T read = value;
    if (!r->UpdateValue(name, read, CRegistry::eRead)) return 0;
    value = read;
    return 1;
}

template <typename T>
int WriteSetting(const tString& section, const tString& name, T value)
{
    CRegistry* r = SettingsSection(section);
    return r ? (r->UpdateValue(name, value, CRegistry::eWrite) ? 1 : 0) : 0;
}

}  // namespace

void tAppConfig::Initialise()
{
    AppRegistry() = std::make_unique<CRegistry>("Corvane Fenwold", "1.6", HKEY_CURRENT_USER);
    // The server's per-process members exist from start-up on, not only from the first open.
    if (KodrinServer* server = KodrinServer::Server())
        server->PrepareProcess();
}

void tAppConfig::Shutdown()
{
    AppRegistry().reset();
    if (KodrinServer* server = KodrinServer::Server())
        server->Shutdown();
}

CRegistry* tAppConfig::Registry() { return AppRegistry().get(); }

int tAppConfig::Get(const tString& s, const tString& n, int& v) { return ReadSetting(s, n, v); }
int tAppConfig::Put(const tString& s, const tString& n, int v) { return WriteSetting(s, n, v); }
int tAppConfig::Get(const tString& s, const tString& n, long& v) { return ReadSetting(s, n, v); }
int tAppConfig::Put(const tString& s, const tString& n, long v) { return WriteSetting(s, n, v); }
int tAppConfig::Get(const tString& s, const tString& n, double& v) { return ReadSetting(s, n, v); }
int tAppConfig::Put(const tString& s, const tString& n, double v) { return WriteSetting(s, n, v); }
int tAppConfig::Get(const tString& s, const tString& n, tString& v) { return ReadSetting(s, n, v); }
int tAppConfig::Put(const tString& s, const tString& n, const tString& v) { return WriteSetting(s, n, v); }
int tAppConfig::Get(const tString& s, const tString& n, CString& v)
{
    tString read;
    if (!Get(s, n, read)) return 0;
    v = read;
    return 1;
}
int tAppConfig::Put(const tString& s, const tString& n, const CString& v) { return Put(s, n, tString(v)); }

int tAppConfig::Get(const tString& section, const tString& name, tRGBColour& colour)
{
    tString text;
    if (!Get(section, name, text)) return 0;
    int r = 0, g = 0, b = 0;
    if (std::sscanf(text.GetString(), "<%d,%d,%d>", &r, &g, &b) != 3) return 0;
    colour = tRGBColour(static_cast<std::uint8_t>(r & 0xFF), static_cast<std::uint8_t>(g & 0xFF),
                        static_cast<std::uint8_t>(b & 0xFF));
    return 1;
}

int tAppConfig::Put(const tString& section, const tString& name, const tRGBColour& colour)
{
    char text[48];
    std::snprintf(text, sizeof text, "<%d,%d,%d>", colour.Red(), colour.Green(), colour.Blue());
    return Put(section, name, tString(text));
}

int tAppConfig::Get(const tString& section, const tString& name, COleVariant& block)
{
    CRegistry* r = SettingsSection(section);
    if (!r) return 0;
    std::vector<BYTE> data(CRegistry::kMaxValueBytes);
    DWORD count = 0;
    if (!r->UpdateValue(name, data.data(), count, CRegistry::eRead)) return 0;
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, count);
    if (!array) return 0;
    void* p = nullptr;
    if (FAILED(SafeArrayAccessData(array, &p))) {
        SafeArrayDestroy(array);
        return 0;
    }
    if (count) std::memcpy(p, data.data(), count);
    SafeArrayUnaccessData(array);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = array;
    block = COleVariant(_variant_t(v, false));
    return 1;
}

int tAppConfig::Put(const tString& section, const tString& name, COleVariant block)
{
    VARIANT& v = block.GetVARIANT();
    if (!(v.vt & VT_ARRAY) || !v.parray || SafeArrayGetDim(v.parray) != 1) return 0;
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(v.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(v.parray, 1, &upper))) return 0;
    const size_t bytes = static_cast<size_t>(upper - lower + 1) * SafeArrayGetElemsize(v.parray);
    if (bytes > static_cast<size_t>(CRegistry::kMaxValueBytes)) return 0;
    void* p = nullptr;
    if (FAILED(SafeArrayAccessData(v.parray, &p))) return 0;
    std::vector<BYTE> data(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + bytes);
    SafeArrayUnaccessData(v.parray);
    CRegistry* r = SettingsSection(section);
    if (!r) return 0;
    DWORD count = static_cast<DWORD>(data.size());
    return r->UpdateValue(name, data.data(), count, CRegistry::eWrite) ? 1 : 0;
}

int tAppConfig::DeleteValue(const tString& section, const tString& name)
{
    CRegistry* r = SettingsSection(section);
    return r ? r->DeleteValue(name) : 0;
}

int tAppConfig::DeleteKey(const tString& section, const tString& name)
{
    CRegistry* r = SettingsSection(section);
    return r ? r->DeleteKey(name) : 0;
}

int tAppConfig::GetAllSubKeys(const tString& section, tArrayOfStrings& names)
{
    CRegistry* r = SettingsSection(section);
    return r ? r->GetAllSubKeys(names) : 0;
}

int tAppConfig::GetAllStrings(const tString& section, std::vector<std::unique_ptr<tRegStringValue>>& values)
{
    CRegistry* r = SettingsSection(section);
    return r ? r->GetAllStrings(values) : 0;
}

namespace {

constexpr const char* kWindowPlacementSection = "Window Placement";

}  // namespace

int tAppConfig::LoadWindowPlacement(const tString& windowName, CWnd* wnd, int load)
{
    if (windowName.IsEmpty()) return 0;
    if (!load) {
        tString text;
        tConfigUtil::Convert(wnd, text);
        return Put(kWindowPlacementSection, windowName, text);
    }
    tString text;
    if (!Get(kWindowPlacementSection, windowName, text)) return 0;
    return tConfigUtil::Convert(text, wnd);
}

int tAppConfig::LoadWindowPlacement(const tString& windowName, tagCREATESTRUCTA& create)
{
    if (windowName.IsEmpty()) return 0;
    tString text;
    if (!Get(kWindowPlacementSection, windowName, text)) return 0;
    WINDOWPLACEMENT wp{};
    if (!tConfigUtil::ReadPlacement(text, wp)) return 0;
    POINT corner{wp.rcNormalPosition.left, wp.rcNormalPosition.top};
    if (static_cast<DWORD>(create.style) & WS_CHILD) {
        if (CWnd* parent = CWnd::FromHandle(create.hwndParent)) parent->ScreenToClient(&corner);
    }
    create.x = corner.x;
    create.y = corner.y;
    create.cx = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
    create.cy = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
    return 1;
}

int tAppConfig::LoadToolBarPlacements(const tString& name, CFrameWnd* frame, int load)
{
    if (name.IsEmpty() || !frame) return 0;
    if (!load) {
        frame->SaveBarState(name.GetString());
        return 1;
    }
    if (name.GetLength() > 250) return 0;
    CWinApp* app = AfxGetApp();
    if (!app) return 0;
    char section[256];
    std::snprintf(section, sizeof section, "%s-Bar0", name.GetString());
    // A bar state was saved when the first bar's id reads the same whatever the default.
    if (static_cast<int>(app->GetProfileInt(section, "BarID", 0)) != static_cast<int>(app->GetProfileInt(section, "BarID", -1)))
        return 0;
    frame->LoadBarState(name.GetString());
    return 1;
}

bool tAppConfig::CanShutdown()
{
    if (KodrinServer* server = KodrinServer::Server())
        return server->CanExit();
    return tSubSystem::AllCanShutdown();
}

bool tAppConfig::CanShutdownPellam() { return tSubSystem::AllCanCloseProject(); }

namespace {

// The locale the user chose through the environment, for numeric formats.
tString UserNumericLocaleName()
{
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return tString(v);
    }
    return tString("C");
}

}  // namespace

int GetUserLocaleInfo(int item, tString& text)
{
    locale_t loc = newlocale(LC_NUMERIC_MASK, UserNumericLocaleName().GetString(), static_cast<locale_t>(nullptr));
    if (!loc) loc = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    if (!loc) return 0;
    std::string value;
    bool known = true;
    const std::string decimal = nl_langinfo_l(RADIXCHAR, loc);
    switch (item) {
    case LOCALE_SDECIMAL: value = decimal; break;
    case LOCALE_STHOUSAND: value = nl_langinfo_l(THOUSEP, loc); break;
    case LOCALE_SLIST: value = decimal == "," ? ";" : ","; break;
    case LOCALE_SGROUPING: {
        const char* g = nl_langinfo_l(GROUPING, loc);
        // The platform's text form: group sizes separated by ';', ending in ";0" when the last
        // size repeats.
        for (const char* p = g; p && *p && *p != CHAR_MAX; ++p) {
            if (!value.empty()) value += ';';
            value += std::to_string(static_cast<int>(*p));
        }
        if (value.empty()) value = "0";
        else value += ";0";
        break;
    }
    default: known = false;
    }
    freelocale(loc);
    if (!known || value.size() > 63) return 0;
    text = tString(value);
    return 1;
}

int GetUserLocaleChar(int item, char& c)
{
    tString text;
    if (!GetUserLocaleInfo(item, text)) return 0;
    c = text.IsEmpty() ? '\0' : text[0];
    return 1;
}
