/*
 * Finds the loader functions of shared libraries at run time and calls them. Load looks a library
 * up once, through the installed resolver or else dlopen and dlsym, and keeps the answer under the
 * file name; the loader itself runs again on each Load. One static object holds folder, resolvers
 * and bindings for all the methods, and nothing locks it. Folder and resolver must be set before
 * the first Load of a library, since a stored binding stands until Reset.
 */
#include "desktop/shell/tOptionalSubSystems.h"

#include <dlfcn.h>

#include <map>

const tOptionalLibrary tOptionalSubSystems::kAdjust{"libtarkel.so", "LoadAdjustSubSystem"};
const tOptionalLibrary tOptionalSubSystems::kTimeline{"libombrel.so", "LoadTimelineSubSystem"};
const tOptionalLibrary tOptionalSubSystems::kFerrix{"libsolvane.so", "LoadFerrixSubSystem"};

namespace {

struct OptionalState {
    std::string folder;
    tOptionalSubSystems::Resolver resolver;
    tOptionalSubSystems::SymbolResolver symbolResolver;
    std::map<std::string, tOptionalSubSystems::Loader> bound;
    std::vector<std::string> order;
};

OptionalState& optionalState()
{
    static OptionalState state;
    return state;
}

std::string optionalOwnFolder()
{
    Dl_info info{};
    // dladdr names the file that holds this very function. From /opt/app/libx.so the answer is
    // /opt/app; a name without a slash gives the current folder.
    if (dladdr(reinterpret_cast<void*>(&optionalOwnFolder), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        const auto slash = path.rfind('/');
        if (slash != std::string::npos)
            return path.substr(0, slash);
    }
    return ".";
}

tOptionalSubSystems::Loader optionalOpen(const tOptionalLibrary& library)
{
    const std::string path = tOptionalSubSystems::Folder() + "/" + library.file;
    // RTLD_NOW makes unresolved functions fail here, where null can be answered, and not in the
    // middle of a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    void* symbol = dlsym(handle, library.loader);
    if (!symbol) {
        dlclose(handle);
        return nullptr;
    }
    // The library stays loaded: its subsystem object's code lives in it until exit.
    return reinterpret_cast<tOptionalSubSystems::Loader>(symbol);
}

} // namespace

tSubSystem* tOptionalSubSystems::Load(const tOptionalLibrary& library)
{
    OptionalState& s = optionalState();
    auto found = s.bound.find(library.file);
    if (found == s.bound.end()) {
        // The name is noted before the outcome is known, so a failed lookup is listed too. Its
        // null is stored as well, which spares later calls another try.
        s.order.push_back(library.file);
        Loader loader = s.resolver ? s.resolver(library) : optionalOpen(library);
        found = s.bound.emplace(library.file, loader).first;
    }
    return found->second ? found->second() : nullptr;
}

std::string tOptionalSubSystems::Folder()
{
    const std::string& folder = optionalState().folder;
    return folder.empty() ? optionalOwnFolder() : folder;
}

void tOptionalSubSystems::SetFolder(const std::string& folder) { optionalState().folder = folder; }

void tOptionalSubSystems::SetResolver(Resolver resolver) { optionalState().resolver = std::move(resolver); }

void* tOptionalSubSystems::LoadedSymbol(const tOptionalLibrary& library, const char* name)
{
    if (!name) return nullptr;
    const OptionalState& s = optionalState();
    if (s.symbolResolver) return s.symbolResolver(library, name);
    const std::string path = Folder() + "/" + library.file;
    // With RTLD_NOLOAD dlopen answers a handle only for a library already in the process, so
    // asking for a name never runs a library's start-up code.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    if (!handle) return nullptr;
    void* symbol = dlsym(handle, name);
    // RTLD_NOLOAD took a reference of its own.
    dlclose(handle);
    return symbol;
}

void tOptionalSubSystems::SetSymbolResolver(SymbolResolver resolver) { optionalState().symbolResolver = std::move(resolver); }

const std::vector<std::string>& tOptionalSubSystems::Bound() { return optionalState().order; }

void tOptionalSubSystems::Reset() { optionalState() = OptionalState{}; }
