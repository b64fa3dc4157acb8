#pragma once
// Basic system calls: the calling thread's last error, the tick count, sleeping, thread ids,
// kernel handles and waits on them (the waitable objects are the mutexes of Mutex.h).
//
// HANDLE is an opaque pointer. Waits are thread-safe as on the platform.
#include "platform/win/wintypes.h"

struct SECURITY_ATTRIBUTES;
struct KernelObject;
using HANDLE = KernelObject*;

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD code);

// Milliseconds since an arbitrary start (the steady clock); wraps after 49.7 days like the original.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

namespace win {

// Where GetTickCount and GetTickCount64 read the milliseconds: null for the steady clock. Tests
// install a source they step. Answers the old one.
using TickSource = ULONGLONG (*)();
TickSource setTickSource(TickSource source);

} // namespace win
void Sleep(DWORD milliseconds);
// A number that identifies the calling thread within the process, never 0.
DWORD GetCurrentThreadId();

// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT when the time ran out, WAIT_FAILED (with the last
// error ERROR_INVALID_HANDLE) for a handle that is not an open waitable object.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Closes a handle; the object goes when its last handle is closed and no wait uses it any more.
BOOL CloseHandle(HANDLE handle);
