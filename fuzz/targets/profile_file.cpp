// Private profile (ini) files: sections, keys and values read with the platform's rules.
#include "fuzz/FuzzTarget.h"
#include "platform/win/Profile.h"

#include <cstdio>
#include <string>
#include <vector>

SUITE_FUZZ_TARGET(profile_file)
{
    // A new name each time: nothing read before can stand for this input.
    static unsigned long run = 0;
    std::string path = suite_fuzz::ScratchFolder() + "/input" + std::to_string(++run) + ".ini";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::vector<char> names(4096), section(4096), value(512);
    DWORD n = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    // Every section and key of the first few sections, read back.
    int sections = 0;
    for (DWORD p = 0; p < n && names[p] && sections < 8; p += static_cast<DWORD>(std::string(&names[p]).size()) + 1, ++sections) {
        const char* s = &names[p];
        DWORD m = GetPrivateProfileSection(s, section.data(), static_cast<DWORD>(section.size()), path.c_str());
        GetPrivateProfileString(s, nullptr, "", value.data(), static_cast<DWORD>(value.size()), path.c_str());
        int keys = 0;
        for (DWORD q = 0; q < m && section[q] && keys < 8; q += static_cast<DWORD>(std::string(&section[q]).size()) + 1, ++keys) {
            std::string line(&section[q]);
            std::string key = line.substr(0, line.find('='));
            GetPrivateProfileString(s, key.c_str(), "", value.data(), static_cast<DWORD>(value.size()), path.c_str());
            (void)GetPrivateProfileInt(s, key.c_str(), 0, path.c_str());
        }
    }
    return 0;
}
