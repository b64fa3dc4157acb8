// Run-time loading of libraries over dlopen.
#include "platform/win/Library.h"

#include "platform/win/WinBase.h"

#include <dlfcn.h>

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

} // namespace

HMODULE LoadLibrary(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string firstError;
    for (const std::string& candidate : libCandidates(name)) {
        if (void* h = libOpen(candidate))
            return static_cast<HMODULE>(h);
        if (firstError.empty())
            firstError = libLastError;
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
