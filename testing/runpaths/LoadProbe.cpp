// Loads, as the suite's programs load them at run time, every library that the registry names for
// a class (InprocServer32) and every library named on the command line ("name" or "name:entry"),
// after registering the libraries named by "--register <library>" (their DllRegisterServer, as an
// installation registers them),
// and checks that every program the registry names for a class (LocalServer32) is there. Each
// load goes through the platform's LoadLibrary, whose dlopen searches the run path of the platform
// library, as in the programs. Writes one line per library, "loaded <name> <file>" or
// "FAILED <name>: <reason>", then "object <file>" for every object mapped at the end; answers 1
// when anything failed.
#include "platform/com/ComBase.h"
#include "platform/win/Library.h"
#include "platform/win/Registry.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int failures = 0;

void fail(const std::string& name, const std::string& why)
{
    std::printf("FAILED %s: %s\n", name.c_str(), why.c_str());
    ++failures;
}

void load(const std::string& name, const std::string& entry)
{
    HMODULE module = LoadLibrary(name.c_str());
    if (!module) {
        fail(name, win::lastLoaderError());
        return;
    }
    if (!entry.empty() && !GetProcAddress(module, entry.c_str())) {
        fail(name, "no entry " + entry);
        return;
    }
    struct link_map* map = nullptr;
    const bool known = dlinfo(static_cast<void*>(module), RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name;
    std::printf("loaded %s %s\n", name.c_str(), known ? map->l_name : "?");
}

int listObject(struct dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && *info->dlpi_name)
        std::printf("object %s\n", info->dlpi_name);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg != "--register" || i + 1 == argc) {
            names.push_back(arg);
            continue;
        }
        const std::string library = argv[++i];
        HMODULE module = LoadLibrary(library.c_str());
        auto doRegister = module ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
        if (!doRegister || doRegister() != 0)
            fail(library, module ? "its registration failed" : win::lastLoaderError());
    }
    win::RegKey classes;
    if (classes.open(HKEY_CLASSES_ROOT, "CLSID") == ERROR_SUCCESS) {
        for (const std::string& clsid : classes.subKeyNames()) {
            win::RegKey server;
            std::string path;
            if (server.open(classes.handle(), clsid + "\\InprocServer32") == ERROR_SUCCESS &&
                server.readString("", path) == ERROR_SUCCESS && !path.empty())
                load(path, "DllGetClassObject");
            server.close();
            if (server.open(classes.handle(), clsid + "\\LocalServer32") == ERROR_SUCCESS &&
                server.readString("", path) == ERROR_SUCCESS && !path.empty()) {
                // The command line of the server: its program, then perhaps switches.
                const std::string program = path.substr(0, path.find(' '));
                if (access(program.c_str(), X_OK) != 0)
                    fail(clsid, "no program " + program);
                else
                    std::printf("server %s %s\n", clsid.c_str(), program.c_str());
            }
        }
    }
    for (const std::string& arg : names) {
        const auto colon = arg.find(':');
        load(arg.substr(0, colon), colon == std::string::npos ? std::string() : arg.substr(colon + 1));
    }
    dl_iterate_phdr(listObject, nullptr);
    return failures ? 1 : 0;
}
