#pragma once
// The subsystem libraries the application binds on first use: the network adjustment (libtarkel),
// the timeline (libombrel) and the baseline processing (libsolvane). Each exports one plain loader
// function without arguments that creates the library's subsystem object, which adds itself to
// tSubSystem::Store, and answers it.
//
// A library is opened with dlopen from the library folder (the folder of the desktop library unless
// set) only when its loader is first called; a library that is missing or lacks its loader leaves
// its subsystem out of the store and start-up goes on.
#include <functional>
#include <string>
#include <vector>

class tSubSystem;

struct tOptionalLibrary {
    const char* file;     // file name in the library folder
    const char* loader;   // the exported loader function
};

class tOptionalSubSystems {
public:
    using Loader = tSubSystem* (*)();
    static const tOptionalLibrary kAdjust;
    static const tOptionalLibrary kTimeline;
    static const tOptionalLibrary kFerrix;

    // Binds the library's loader (once; later calls reuse the binding) and calls it. Null when the
    // library or its loader is missing, or the loader made no subsystem.
    static tSubSystem* Load(const tOptionalLibrary& library);

    static std::string Folder();
    static void SetFolder(const std::string& folder);
    // Tests: finds loaders without opening libraries (null: not found). Empty restores dlopen.
    using Resolver = std::function<Loader(const tOptionalLibrary& library)>;
    static void SetResolver(Resolver resolver);
    // An exported name of the library when the library is loaded already (it is never opened for
    // it); null when it is not loaded or lacks the name.
    static void* LoadedSymbol(const tOptionalLibrary& library, const char* name);
    // Tests: finds exported names without libraries (null: not found). Empty restores dlsym.
    using SymbolResolver = std::function<void*(const tOptionalLibrary& library, const char* name)>;
    static void SetSymbolResolver(SymbolResolver resolver);
    // The libraries whose loader was looked up, in order (tests).
    static const std::vector<std::string>& Bound();
    // Forgets folder, resolver and bindings; opened libraries stay loaded for the process.
    static void Reset();
};
