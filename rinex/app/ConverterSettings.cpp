/*
 * Reads and writes the converter's numbered settings through the application's profile, and keeps
 * one process-wide configuration folder taken from the machine's registry. Each access turns the
 * section and setting number into names, then goes to the profile, so nothing is cached between
 * calls. Without an application object, reads return the caller's default and writes do nothing.
 */
#include "rinex/app/ConverterSettings.h"

#include "baseline-engine/util/userutil.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Registry.h"

#include <cstdlib>
#include <cstring>

std::string RuxtalText(unsigned id)
{
    CString text;
    if (!tResourceModules::LoadString(id, text)) return {};
    return std::string(text.GetString());
}

// The section names are loaded only here, so an object built before the texts can be loaded keeps
// empty names.
CConverterSettings::CConverterSettings() : sectionA_(RuxtalText(47)), sectionB_(RuxtalText(48)) {}

int CConverterSettings::ReadInt(tSection section, unsigned setting, int defaultValue) const
{
    CWinApp* app = AfxGetApp();
    if (!app) return defaultValue;
    return static_cast<int>(app->GetProfileInt(name(section).c_str(), RuxtalText(setting).c_str(), defaultValue));
}

std::string CConverterSettings::ReadText(tSection section, unsigned setting, const std::string& defaultValue) const
{
    CWinApp* app = AfxGetApp();
    if (!app) return defaultValue;
    return std::string(
        app->GetProfileString(name(section).c_str(), RuxtalText(setting).c_str(), defaultValue.c_str()).GetString());
}

long CConverterSettings::ReadTextAsInt(unsigned setting, const std::string& defaultValue) const
{
    // Parsing stops at the first character that doesn't fit: "12ab" gives 12 and "1.5" gives 1.
    return std::strtol(ReadText(A, setting, defaultValue).c_str(), nullptr, 10);
}

double CConverterSettings::ReadTextAsReal(unsigned setting, const std::string& defaultValue) const
{
    return std::strtod(ReadText(A, setting, defaultValue).c_str(), nullptr);
}

void CConverterSettings::WriteInt(tSection section, unsigned setting, int value) const
{
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(name(section).c_str(), RuxtalText(setting).c_str(), value);
}

void CConverterSettings::WriteText(tSection section, unsigned setting, const std::string& value) const
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(name(section).c_str(), RuxtalText(setting).c_str(), value.c_str());
}

namespace {
// Loader and getter share this one string, so a reference obtained earlier sees a later reload.
std::string& ConfigFolder()
{
    static std::string folder;
    return folder;
}
}  // namespace

const std::string& ConverterConfigFolder() { return ConfigFolder(); }

void LoadConverterConfigFolder()
{
    // Cleared first, so that any early return leaves the folder empty instead of keeping the
    // previous one.
    ConfigFolder().clear();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share", 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    char buffer[260] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueEx(key, "SharedFilesLocation", nullptr, &type,
                                           reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return;
    // Registry text may be stored without its terminator; this bounds a value that fills the
    // buffer.
    buffer[sizeof buffer - 1] = 0;
    if (!text_is_blank(buffer)) {
        path_add_slash(buffer, sizeof buffer);
        // The strict comparison leaves room for the terminator. "/srv/corvane" becomes
        // "/srv/corvane/Config/", while a blank value is kept as it is.
        if (std::strlen(buffer) + std::strlen("Config/") < sizeof buffer) std::strcat(buffer, "Config/");
    }
    ConfigFolder() = buffer;
}
