#pragma once
// Global memory blocks, as the clipboard and data transfer hand them over: GlobalAlloc, GlobalLock,
// GlobalUnlock, GlobalSize, GlobalFree. A handle is checked before use: a handle that is not a live
// block fails with ERROR_INVALID_HANDLE instead of touching memory.
#include "platform/win/wintypes.h"

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A block of size bytes (zeroed when asked; always zeroed here). Null when size is too large.
HGLOBAL GlobalAlloc(UINT flags, size_t size);
// The block's bytes; each lock counts once. Null for an invalid handle.
void* GlobalLock(HGLOBAL block);
// TRUE while other locks remain; FALSE with NO_ERROR when the last lock went.
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
// Null on success; the handle itself when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

namespace win {
// Whether the handle is a live block.
bool isGlobalBlock(HGLOBAL block);
} // namespace win
