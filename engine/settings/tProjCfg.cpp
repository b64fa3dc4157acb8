// The project and options ini files of a project folder.
#include "engine/settings/tProjCfg.h"

#include "engine/base/StringHelpers.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tdserver.h"
#include "engine/macros/tMacros.h"
#include "platform/win/Profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The text a read answers for a missing value.
constexpr const char* kMissingValue = "__DEFAULTPROFILESTRING";

tString IniPath(const char* fileName, const tString* folder)
{
    tString dir;
    if (folder)
        dir = *folder;
    else if (KodrinServer* server = KodrinServer::Server())
        dir = server->ProjectDirectory();
    if (dir.IsEmpty()) return tString();
    return tOSFile::Join(dir, fileName);
}

// Reads a value through the platform with the missing-value default, doubling the buffer until the
// value fits. False for a missing value.
bool ReadIniValue(const tString& path, const tString& section, const tString& key, size_t initial, tString& value)
{
    if (path.IsEmpty()) return false;
    std::vector<char> buffer(initial);
    for (;;) {
        const DWORD n = GetPrivateProfileString(section, key, kMissingValue, buffer.data(),
                                                static_cast<DWORD>(buffer.size()), path);
        if (n + 1 < buffer.size()) break;
        buffer.resize(buffer.size() * 2);
    }
    if (std::strcmp(buffer.data(), kMissingValue) == 0) return false;
    value = tString(buffer.data());
    return true;
}

int WriteIniValue(const tString& path, const tString& section, const tString& key, const tString& value)
{
    if (path.IsEmpty()) return 0;
    tString text = value;
    text.Remove('\r');
    text.Remove('\n');
    return WritePrivateProfileString(section, key, text, path) ? 1 : 0;
}

tString RealText(double value)
{
    if (value == kNullDouble) return tString("<Null>");
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.12f", value);
    return tString(buffer);
}

}  // namespace

tString tProjCfg::FileName() { return tString("qvx_v160.ini"); }

tString tProjCfg::FilePath(const tString* folder) { return IniPath("qvx_v160.ini", folder); }

int tProjCfg::Get(const tString& section, const tString& key, tString& value, const tString* folder)
{
    return ReadIniValue(FilePath(folder), section, key, 200, value) ? 1 : 0;
}

int tProjCfg::Put(const tString& section, const tString& key, const tString& value, const tString* folder)
{
    return WriteIniValue(FilePath(folder), section, key, value);
}

int tProjCfg::Get(const tString& section, const tString& key, long& value, const tString* folder)
{
    tString text;
    if (!Get(section, key, text, folder)) return 0;
    value = StringToLong(text);
    return 1;
}

int tProjCfg::Put(const tString& section, const tString& key, long value, const tString* folder)
{
    return Put(section, key, tString(std::to_string(value)), folder);
}

int tProjCfg::Get(const tString& section, const tString& key, int& value, const tString* folder)
{
    long v = 0;
    if (!Get(section, key, v, folder)) return 0;
    value = static_cast<int>(v);
    return 1;
}

int tProjCfg::Put(const tString& section, const tString& key, int value, const tString* folder)
{
    return Put(section, key, static_cast<long>(value), folder);
}

int tProjCfg::Get(const tString& section, const tString& key, double& value, const tString* folder)
{
    tString text;
    if (!Get(section, key, text, folder)) return 0;
    value = text == "<Null>" ? kNullDouble : StringToDouble(text);
    return 1;
}

int tProjCfg::Put(const tString& section, const tString& key, double value, const tString* folder)
{
    return Put(section, key, RealText(value), folder);
}

int tProjCfg::Get(const tString& section, const tString& key, double& a, double& b, double& c, double& d)
{
    tString text;
    if (!Get(section, key, text) || text.IsEmpty()) return 0;
    double v[4];
    const char* p = text.GetString();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        v[i] = std::strtod(p, &end);
        if (end == p) return 0;
        p = end;
        if (i < 3) {
            if (*p != ',') return 0;
            ++p;
        }
    }
    if (*p != '\0') return 0;
    a = v[0];
    b = v[1];
    c = v[2];
    d = v[3];
    return 1;
}

int tProjCfg::Put(const tString& section, const tString& key, double a, double b, double c, double d)
{
    char buffer[1600];
    std::snprintf(buffer, sizeof buffer, "%f,%f,%f,%f", a, b, c, d);
    return Put(section, key, tString(buffer));
}

int tProjCfg::Delete(const tString& section, const tString& key)
{
    const tString path = FilePath(nullptr);
    if (path.IsEmpty()) return 0;
    return WritePrivateProfileString(section, key, nullptr, path) ? 1 : 0;
}

int tProjCfg::Delete(const tString& section)
{
    const tString path = FilePath(nullptr);
    if (path.IsEmpty()) return 0;
    return WritePrivateProfileString(section, nullptr, nullptr, path) ? 1 : 0;
}

void tProjCfg::LoadConfig()
{
    headerNames_.RemoveAll();
    headerValues_.RemoveAll();
    const tString path = FilePath(nullptr);
    if (!path.IsEmpty()) {
        for (const std::string& name : win::profileKeys(path.str(), "Headers")) {
            tString value;
            Get("Headers", tString(name), value);
            headerNames_.Add(tString(name));
            headerValues_.Add(value);
        }
    }
    double scale = 0;
    if (!Get("Plotting", "Scale", scale) || scale == kNullDouble || scale == 0) scale = 1000;
    plotScale_ = tRatio(1, scale);
}

void tProjCfg::SaveConfig()
{
    const tString path = FilePath(nullptr);
    if (path.IsEmpty()) return;
    // Every entry goes, then the lists are written in order; a longer names list than values list
    // writes empty values for the names without one.
    WritePrivateProfileSection("Headers", "\0", path);
    for (int i = 0; i < headerNames_.GetSize(); ++i)
        Put("Headers", headerNames_[i], i < headerValues_.GetSize() ? headerValues_[i] : tString());
    // The platform's copy of the file is flushed.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);
}

int tProjCfg::GetHeaderLists(tArrayOfStrings& names, tArrayOfStrings& values) const
{
    names.Copy(headerNames_);
    values.Copy(headerValues_);
    return headerNames_.GetSize() > 0 && headerNames_.GetSize() == headerValues_.GetSize();
}

void tProjCfg::PutHeaderLists(const tArrayOfStrings& names, const tArrayOfStrings& values)
{
    headerNames_.Copy(names);
    headerValues_.Copy(values);
}

int tProjCfg::PutHeader(const tString& name, const tString& value)
{
    const tString wanted = name.Lower();
    for (int i = 0; i < headerNames_.GetSize(); ++i)
        if (headerNames_[i].Lower() == wanted) {
            if (i < headerValues_.GetSize()) headerValues_[i] = value;
            return 1;
        }
    return 0;
}

int tProjCfg::GetHeader(const tString& name, tString& value) const
{
    value.Empty();
    const tString wanted = name.Lower();
    for (int i = 0; i < headerNames_.GetSize(); ++i)
        if (headerNames_[i].Lower() == wanted) {
            if (i < headerValues_.GetSize()) value = headerValues_[i];
            return 1;
        }
    return 0;
}

void tProjCfg::ExpandHeaderMacros()
{
    tMacros* macros = KodrinClient::InternalClient() ? KodrinClient::InternalClient()->Macro() : nullptr;
    if (macros)
        for (int i = 0; i < headerValues_.GetSize(); ++i)
            headerValues_[i] = macros->Substitute(headerValues_[i], nullptr, 0);
    SaveConfig();
}

int tProjOptns::Get(const tString& section, const tString& key, tString& value, const tString* folder)
{
    if (ReadIniValue(IniPath("options.ini", folder), section, key, 2048, value)) return 1;
    value.Empty();
    return 0;
}

int tProjOptns::Put(const tString& section, const tString& key, const tString& value, const tString* folder)
{
    return WriteIniValue(IniPath("options.ini", folder), section, key, value);
}
