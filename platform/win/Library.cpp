// Run-time loading of libraries over dlopen.
#include "platform/win/Library.h"

#include "platform/win/WinBase.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

thread_local std::string libLastError;

// A library stays mapped once loaded (RTLD_NODELETE): libraries register their classes in the
// process's class table when they load, and that table keeps their code after FreeLibrary; a library
// unmapped and loaded again would find its old registrations pointing at code that is gone.
void* libOpen(const std::string& name)
{
    void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!h) {
        const char* e = dlerror();
        libLastError = e ? e : "cannot load " + name;
    }
    return h;
}

std::vector<std::string> libCandidates(const std::string& name)
{
    std::vector<std::string> out{name};
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (ext == ".dll") {
            const size_t slash = name.find_last_of('/');
            const std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
            const std::string stem = name.substr(dir.size(), name.size() - 4 - dir.size());
            std::string lower = stem;
            for (char& c : lower)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            out.push_back(dir + "lib" + lower + ".so");
            out.push_back(dir + "lib" + stem + ".so");
            out.push_back(dir + stem + ".so");
        }
    }
    return out;
}

// The load notifications: which objects are attached, and the references LoadLibrary counted.
struct LibAttachState {
    std::recursive_mutex lock;
    std::set<std::string> attached;       // object file names
    std::map<void*, int> references;      // dlopen handle -> LoadLibrary calls not yet freed
    std::map<void*, std::string> objects; // dlopen handle -> its object's file name
};

LibAttachState& libAttach()
{
    static LibAttachState s;
    return s;
}

int libCollect(struct dl_phdr_info* info, size_t, void* data)
{
    auto* names = static_cast<std::vector<std::string>*>(data);
    if (info->dlpi_name && *info->dlpi_name) names->emplace_back(info->dlpi_name);
    return 0;
}

std::vector<std::string> libLoadedObjects()
{
    std::vector<std::string> names;
    dl_iterate_phdr(libCollect, &names);
    return names;
}

// The object's own DllMain (not one of its dependencies), or null.
DllMainProc libDllMain(const std::string& object, void** handle)
{
    *handle = dlopen(object.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!*handle) return nullptr;
    void* p = dlsym(*handle, "DllMain");
    Dl_info info{};
    if (!p || !dladdr(p, &info) || !info.dli_fname || object != info.dli_fname) {
        dlclose(*handle);
        *handle = nullptr;
        return nullptr;
    }
    return reinterpret_cast<DllMainProc>(p);
}

// Attaches the object unless it is attached; false when its DllMain refuses.
bool libAttachObject(const std::string& object)
{
    LibAttachState& s = libAttach();
    if (s.attached.count(object)) return true;
    void* handle = nullptr;
    const DllMainProc main = libDllMain(object, &handle);
    if (!main) return true;
    const BOOL ok = main(static_cast<HMODULE>(handle), DLL_PROCESS_ATTACH, nullptr);
    dlclose(handle);
    if (!ok) return false;
    s.attached.insert(object);
    return true;
}

// The file name of the object a handle opened.
std::string libObjectOf(void* handle)
{
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return std::string();
    return map->l_name;
}

} // namespace

HMODULE LoadLibrary(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LibAttachState& state = libAttach();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    const std::vector<std::string> before = libLoadedObjects();
    std::string firstError;
    for (const std::string& candidate : libCandidates(name)) {
        void* h = libOpen(candidate);
        if (!h) {
            if (firstError.empty())
                firstError = libLastError;
            continue;
        }
        // The objects this load mapped, dependencies first, then the library itself.
        const std::string self = libObjectOf(h);
        std::vector<std::string> order;
        for (const std::string& object : libLoadedObjects())
            if (std::find(before.begin(), before.end(), object) == before.end() && object != self)
                order.push_back(object);
        std::reverse(order.begin(), order.end());
        if (!self.empty())
            order.push_back(self);
        for (const std::string& object : order) {
            if (!libAttachObject(object)) {
                dlclose(h);
                libLastError = "the initialisation of " + object + " failed";
                SetLastError(ERROR_DLL_INIT_FAILED);
                return nullptr;
            }
        }
        ++state.references[h];
        state.objects[h] = self;
        return static_cast<HMODULE>(h);
    }
    libLastError = firstError;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || !name) {
        SetLastError(module ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* p = dlsym(static_cast<void*>(module), name);
    if (!p) {
        // A decorated name ("_name@N", the stdcall form) that is not found is looked up undecorated.
        const std::string decorated(name);
        const std::size_t at = decorated.rfind('@');
        if (decorated.size() > 3 && decorated[0] == '_' && at != std::string::npos && at > 1 &&
            at + 1 < decorated.size() &&
            decorated.find_first_not_of("0123456789", at + 1) == std::string::npos) {
            dlerror();
            p = dlsym(static_cast<void*>(module), decorated.substr(1, at - 1).c_str());
        }
    }
    if (!p) {
        const char* e = dlerror();
        libLastError = e ? e : std::string("no symbol ") + name;
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(p);
}

BOOL FreeLibrary(HMODULE module)
{
    LibAttachState& state = libAttach();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    auto counted = module ? state.references.find(static_cast<void*>(module)) : state.references.end();
    if (counted != state.references.end() && --counted->second == 0) {
        const std::string object = state.objects[counted->first];
        state.references.erase(counted);
        state.objects.erase(static_cast<void*>(module));
        if (state.attached.count(object)) {
            void* handle = nullptr;
            if (const DllMainProc main = libDllMain(object, &handle)) {
                main(static_cast<HMODULE>(handle), DLL_PROCESS_DETACH, nullptr);
                dlclose(handle);
            }
            state.attached.erase(object);
        }
    }
    if (!module || dlclose(static_cast<void*>(module)) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace win {

const char* lastLoaderError()
{
    return libLastError.c_str();
}

} // namespace win
