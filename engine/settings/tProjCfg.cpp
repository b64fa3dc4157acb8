#include "engine/settings/tProjCfg.h"

#include "engine/base/tOSFile.h"
#include "engine/db/tdserver.h"
#include "platform/win/Profile.h"

#include <cstdlib>
#include <string>

tString tProjCfg::FilePath(const tString* folder)
{
    tString dir;
    if (folder)
        dir = *folder;
    else if (KodrinServer* server = KodrinServer::Server())
        dir = server->ProjectDirectory();
    if (dir.IsEmpty())
        return tString();
    return tOSFile::Join(dir, "qvx_v160.ini");
}

int tProjCfg::Get(const tString& section, const tString& key, tString& value, const tString* folder)
{
    tString path = FilePath(folder);
    if (path.IsEmpty())
        return 0;
    std::string text;
    if (!win::profileValue(static_cast<const char*>(path), static_cast<const char*>(section),
                           static_cast<const char*>(key), text))
        return 0;
    value = tString(text);
    return 1;
}

int tProjCfg::Get(const tString& section, const tString& key, long& value, const tString* folder)
{
    tString text;
    if (!Get(section, key, text, folder))
        return 0;
    value = std::strtol(static_cast<const char*>(text), nullptr, 10);
    return 1;
}

int tProjCfg::Put(const tString& section, const tString& key, const tString& value, const tString* folder)
{
    tString path = FilePath(folder);
    if (path.IsEmpty())
        return 0;
    return WritePrivateProfileString(section, key, value, path) ? 1 : 0;
}

int tProjCfg::Put(const tString& section, const tString& key, long value, const tString* folder)
{
    return Put(section, key, tString(std::to_string(value)), folder);
}

void tProjCfg::LoadConfig()
{
    tString text;
    scale_ = 1000;
    if (Get("Plotting", "Scale", text)) {
        double v = std::atof(static_cast<const char*>(text));
        if (v != 0 && v < 1e308)
            scale_ = v;
    }
}

void tProjCfg::SaveConfig()
{
    // The plotting scale is read-only here; nothing else is held yet.
}
