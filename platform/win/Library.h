#pragma once
// Loading libraries at run time over dlopen: LoadLibrary, GetProcAddress, FreeLibrary.
//
// A name is tried as given (a path, or a file name the dynamic loader searches for). A name
// ending in ".dll" (any case) that cannot be loaded as given is tried as the shared library of
// the same stem: "Adjust.dll" as "libadjust.so", then "libAdjust.so", then "Adjust.so". Each
// LoadLibrary counts one reference; FreeLibrary drops one and unloads the library with the last.
//
// Load and unload notifications: a library that exports "DllMain" (C linkage, DllMainProc) is
// attached by LoadLibrary (DLL_PROCESS_ATTACH) once per process, the libraries the load pulled in
// first, the library itself last, also when the program was already linked with it. A DllMain
// that answers FALSE fails the load (ERROR_DLL_INIT_FAILED; the library is not attached). The
// FreeLibrary that drops the last reference LoadLibrary counted detaches it (DLL_PROCESS_DETACH).
#include "platform/win/wintypes.h"

struct LoadedModule;
using HMODULE = LoadedModule*;
using HINSTANCE = HMODULE;
using FARPROC = void (*)();

inline constexpr LONG ERROR_MOD_NOT_FOUND = 126;
inline constexpr LONG ERROR_PROC_NOT_FOUND = 127;
inline constexpr LONG ERROR_DLL_INIT_FAILED = 1114;

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;
using DllMainProc = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Null with ERROR_MOD_NOT_FOUND when no form of the name loads.
HMODULE LoadLibrary(LPCSTR name);
inline HMODULE LoadLibraryA(LPCSTR name) { return LoadLibrary(name); }
// Null with ERROR_PROC_NOT_FOUND for a missing symbol, ERROR_INVALID_HANDLE for a null module.
// A decorated name "_name@N" (N digits) that is not found is looked up as "name", so that the
// stdcall names the callers ask for ("_DoRinexToDAT@20") find the C entries of our libraries.
// (The loader rule above already finds "Vexlor32.dll" as "libvexlor32.so".)
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

namespace win {

// The text of the last failure of the dynamic loader on this thread (for diagnostics).
const char* lastLoaderError();

} // namespace win
