#pragma once
// The coordinate system selection library (libvornas95.so) registered in the test's own registry,
// as an installation registers it: "Corvane.Vorna" is then created from its registration alone
// (CurVer "Corvane.Vorna.2", the class's InprocServer32), as the desktop, the data engine and the
// survey subsystem create it. The program's CMake file calls suite_test_registers_selection_library,
// which gives the library's path.
#include "platform/win/Library.h"
#include "platform/win/wintypes.h"

#include <string>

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

#ifdef SUITE_VORNAS95_LIBRARY
inline std::string RegisterSelectionLibrary() { return RegisterSelectionLibrary(SUITE_VORNAS95_LIBRARY); }
#endif

}  // namespace suite_testing
