#pragma once
// Mutexes, named ones shared between processes. A mutex is owned by one thread at a time, which may
// take it again (each wait counts, each ReleaseMutex undoes one). WaitForSingleObject takes it;
// when its holder ended while holding it (another process that exited, or the last handle of
// this process closed while held) the next wait takes it with WAIT_ABANDONED.
//
// A named mutex is a lock file in the folder "mutexes" of the settings folder (see Registry.h),
// locked with flock while owned by a process; the file records whether its holder released it.
// All handles of one process to one name share one mutex.
#include "platform/win/WinBase.h"

inline constexpr DWORD MUTEX_ALL_ACCESS = 0x1F0001;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD ERROR_NOT_OWNER = 288;
inline constexpr DWORD ERROR_ABANDONED_WAIT_0 = 735;

// A new mutex, or the existing one of that name (last error ERROR_ALREADY_EXISTS). With initialOwner
// the calling thread takes it when it is free.
HANDLE CreateMutex(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCSTR name);
inline HANDLE CreateMutexA(SECURITY_ATTRIBUTES* a, BOOL o, LPCSTR n) { return CreateMutex(a, o, n); }
// The existing mutex of that name; null with ERROR_FILE_NOT_FOUND when nobody created it.
HANDLE OpenMutex(DWORD access, BOOL inherit, LPCSTR name);
inline HANDLE OpenMutexA(DWORD a, BOOL i, LPCSTR n) { return OpenMutex(a, i, n); }
// Undoes one take by the owning thread; FALSE with ERROR_NOT_OWNER for any other thread.
BOOL ReleaseMutex(HANDLE mutex);
