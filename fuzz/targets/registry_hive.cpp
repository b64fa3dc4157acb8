// Registry hive files: the text form of a hive, read when the registry is first used.
#include "fuzz/FuzzTarget.h"
#include "platform/win/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz_registry_hive {

// Walks a few levels of keys and reads their values.
void registryWalk(HKEY key, int depth)
{
    for (DWORD i = 0; i < 16; ++i) {
        char name[256];
        // The call overwrites both sizes with the lengths it found, so they are set again on each
        // pass.
        DWORD n = sizeof name;
        BYTE value[512];
        DWORD vn = sizeof value;
        DWORD type = 0;
        if (RegEnumValue(key, i, name, &n, nullptr, &type, value, &vn) != ERROR_SUCCESS) break;
    }
    // At depth 0 a key's values are read but its subkeys stay closed. With 16 subkeys a level,
    // depth 3 reaches at most 1 + 16 + 256 + 4096 = 4369 keys.
    if (depth == 0) return;
    for (DWORD i = 0; i < 16; ++i) {
        char name[256];
        DWORD n = sizeof name;
        if (RegEnumKeyEx(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY sub = nullptr;
        if (RegOpenKeyEx(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            registryWalk(sub, depth - 1);
            RegCloseKey(sub);
        }
    }
}

}  // namespace fuzz_registry_hive

SUITE_FUZZ_TARGET(registry_hive)
{
    // Set once, ahead of the first use of the store below.
    static bool once = [] {
        ::setenv("CORVANE_HOME", suite_fuzz::ScratchFolder().c_str(), 1);
        return true;
    }();
    (void)once;
    win::RegistryStore::erase();
    std::string path = win::RegistryStore::folder() + "/user.hive";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // The reset follows the write, so that the walk reads the hive from this input and not from
    // what the store held before.
    win::RegistryStore::reset();
    fuzz_registry_hive::registryWalk(HKEY_CURRENT_USER, 3);
    win::RegistryStore::erase();
    return 0;
}
