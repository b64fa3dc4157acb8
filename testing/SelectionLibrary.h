#pragma once
// The coordinate system selection library (libvornas95.so) registered in the test's own registry,
// as an installation registers it: "Corvane.Vorna" is then created from its registration alone
// (CurVer "Corvane.Vorna.2", the class's InprocServer32), as the desktop, the data engine and the
// survey subsystem create it. The program's CMake file calls suite_test_registers_selection_library,
// which gives the library's path.
#include "platform/win/Library.h"
#include "platform/win/wintypes.h"

#include <string>

class CVornaAppManager;

namespace suite_testing {

// Loads the library (kept loaded for the rest of the run) and calls its DllRegisterServer. An empty
// text when that worked, else what failed.
inline std::string RegisterSelectionLibrary(const char* path)
{
    HMODULE module = LoadLibrary(path);
    if (!module)
        return std::string("cannot load ") + path + ": " + win::lastLoaderError();
    using Entry = HRESULT (*)();
    auto doRegister = reinterpret_cast<Entry>(GetProcAddress(module, "DllRegisterServer"));
    if (!doRegister)
        return std::string(path) + " has no DllRegisterServer";
    const HRESULT hr = doRegister();
    if (hr != S_OK)
        return "DllRegisterServer answered " + std::to_string(static_cast<long>(hr));
    return {};
}

// The library reads the settings (the geodata folder, units and formats) once, when it is loaded,
// as a host that keeps it for its run sees them. A test that gives a data folder of its own after
// the library may have been loaded in its program has them read again, as a load of the library
// in a program of its own would: through the settings object the library uses, found by its
// symbols from the library's handle (the test need not link the coordinate system automation
// layer). The library stays loaded, as registration keeps it. An empty text when that worked, else
// what failed.
inline std::string ReloadSelectionLibrarySettings(const char* path)
{
    HMODULE module = LoadLibrary(path);
    if (!module)
        return std::string("cannot load ") + path + ": " + win::lastLoaderError();
    using Settings = CVornaAppManager& (*)();
    using Load = bool (*)(CVornaAppManager*);
    auto settings = reinterpret_cast<Settings>(GetProcAddress(module, "_ZN16CVornaAppManager3GetEv"));
    auto load = reinterpret_cast<Load>(GetProcAddress(module, "_ZN16CVornaAppManager4LoadEv"));
    std::string error;
    if (!settings || !load)
        error = std::string(path) + " reaches no settings object";
    else if (!load(&settings()))
        error = "the settings were not read";
    return error;
}

#ifdef SUITE_VORNAS95_LIBRARY
inline std::string RegisterSelectionLibrary() { return RegisterSelectionLibrary(SUITE_VORNAS95_LIBRARY); }
inline std::string ReloadSelectionLibrarySettings() { return ReloadSelectionLibrarySettings(SUITE_VORNAS95_LIBRARY); }
#endif

}  // namespace suite_testing
