/*
 * Looks up three functions of the timeline library on first use and forwards calls to them. Each
 * accessor runs bind() and then calls through the pointer kept in one shared State, answering null
 * when that pointer is null. A folder or resolver therefore has to be set before the first
 * accessor call: bind() reads them once, and later changes count only after Reset().
 */
#include "survey/shell/tTimelineBinding.h"

#include <dlfcn.h>

namespace timeline_binding {

using ViewClassFn = CRuntimeClass* (*)();
using SubsystemFn = tSubSystem* (*)();
using DocumentFn = CDocument* (*)();

struct State {
    std::string folder;
    tTimelineBinding::Resolver resolver;
    bool bound = false;
    ViewClassFn viewClass = nullptr;
    SubsystemFn subsystem = nullptr;
    DocumentFn document = nullptr;
};

State& state()
{
    static State s;
    return s;
}

std::string ownFolder()
{
    // dladdr on this function's own address names the module that contains it, so a module at
    // /opt/app/libx.so gives /opt/app. A bare file name has no slash and falls through to the
    // current directory.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        const auto slash = path.rfind('/');
        if (slash != std::string::npos)
            return path.substr(0, slash);
    }
    return ".";
}

void bind()
{
    State& s = state();
    if (s.bound)
        return;
    // Set before the attempt, so a failed dlopen or a missing name is not tried again at each
    // call; the pointers just stay null.
    s.bound = true;
    tTimelineBinding::Resolver find = s.resolver;
    if (!find) {
        const std::string path = tTimelineBinding::Folder() + "/libombrel.so";
        // RTLD_NOW makes an unresolved function fail here, where null is handled, and not in the
        // middle of a later call.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        // The library stays loaded: the views it makes live in its code until exit.
        find = [handle](const char* name) { return dlsym(handle, name); };
    }
    s.viewClass = reinterpret_cast<ViewClassFn>(find("TimelineViewClass"));
    s.subsystem = reinterpret_cast<SubsystemFn>(find("TimelineGetSubsystem"));
    s.document = reinterpret_cast<DocumentFn>(find("TimelineGetDocument"));
}

} // namespace timeline_binding

CRuntimeClass* tTimelineBinding::ViewClass()
{
    timeline_binding::bind();
    auto fn = timeline_binding::state().viewClass;
    return fn ? fn() : nullptr;
}

tSubSystem* tTimelineBinding::GetSubsystem()
{
    timeline_binding::bind();
    auto fn = timeline_binding::state().subsystem;
    return fn ? fn() : nullptr;
}

CDocument* tTimelineBinding::GetDocument()
{
    timeline_binding::bind();
    auto fn = timeline_binding::state().document;
    return fn ? fn() : nullptr;
}

std::string tTimelineBinding::Folder()
{
    const std::string& folder = timeline_binding::state().folder;
    return folder.empty() ? timeline_binding::ownFolder() : folder;
}

void tTimelineBinding::SetFolder(const std::string& folder) { timeline_binding::state().folder = folder; }

void tTimelineBinding::SetResolver(Resolver resolver) { timeline_binding::state().resolver = std::move(resolver); }

bool tTimelineBinding::Bound() { return timeline_binding::state().bound; }

void tTimelineBinding::Reset() { timeline_binding::state() = timeline_binding::State{}; }
