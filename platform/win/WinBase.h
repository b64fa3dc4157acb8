#pragma once
// Basic system calls: the calling thread's last error, the tick count, sleeping, thread ids,
// kernel handles with event objects and waits on them.
//
// HANDLE is an opaque pointer. The event objects are process-local and unnamed; a name given to
// CreateEvent is refused (ERROR_INVALID_PARAMETER). Waits are thread-safe as on the platform.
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

// Events. Manual-reset events stay signalled until ResetEvent; auto-reset events release one
// waiter and turn unsignalled again. The name must be null.
HANDLE CreateEvent(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
inline HANDLE CreateEventA(SECURITY_ATTRIBUTES* a, BOOL m, BOOL i, LPCSTR n) { return CreateEvent(a, m, i, n); }
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT when the time ran out, WAIT_FAILED (with the last
// error ERROR_INVALID_HANDLE) for a handle that is not an open event.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// WAIT_OBJECT_0 + index of the first signalled handle (any), or when all are signalled (all).
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// Closes a handle; the object goes when its last handle is closed and no wait uses it any more.
BOOL CloseHandle(HANDLE handle);
