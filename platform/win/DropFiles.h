#pragma once
// Files dropped on windows: a window says it takes them (DragAcceptFiles); a drop reaches it as
// WM_DROPFILES with a dropped-files block in wParam, which it reads with DragQueryFile and
// frees with DragFinish.
//
// The block is a global memory block laid out as the clipboard's CF_HDROP: a 20-byte header
// (offset of the file list, drop point x and y, non-client flag, wide flag; little-endian 32-bit
// values), then the file names, each ending with a NUL, and one more NUL at the end. Names are
// written as UTF-8 bytes with the wide flag clear; blocks with the wide flag set (UTF-16 names)
// are read as well.
#include "platform/win/Memory.h"
#include "platform/win/Messages.h"
#include "platform/win/wintypes.h"

#include <cstddef>
#include <string>
#include <vector>

inline constexpr UINT WM_DROPFILES = 0x0233;

using HDROP = HGLOBAL;

// Whether the window takes dropped files from now on.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// The number of files for index 0xFFFFFFFF; the length of the name (without its NUL) when buffer
// is null; otherwise copies the name, cut to size - 1 bytes, ends it with a NUL and answers the
// bytes copied. 0 for an invalid or malformed block or an index past the end.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
inline UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) { return DragQueryFile(drop, index, buffer, size); }
// Frees the block.
void DragFinish(HDROP drop);

namespace win {

// Whether the window asked for dropped files (a destroyed window does not).
bool acceptsDroppedFiles(HWND hwnd);
// The names of a dropped-files block's bytes (two-byte names converted to UTF-8), and its point
// and non-client flag when asked for. False, with no names, when the bytes are shorter than the
// header, the list's offset lies in the header or past the end, or the list does not end inside
// the bytes.
bool parseDropFiles(const unsigned char* bytes, std::size_t size, std::vector<std::string>& names, POINT* point = nullptr,
                    bool* nonClient = nullptr);
// The bytes of a dropped-files block of the files at the point; wide writes two-byte names. A name
// is cut at a NUL; empty names are left out.
std::vector<unsigned char> dropFilesBytes(const std::vector<std::string>& files, POINT point, bool nonClient = false,
                                          bool wide = false);
// A new block for the files dropped at the point (client coordinates); the receiver frees it.
HDROP makeDropBlock(const std::vector<std::string>& files, POINT point, bool nonClient = false);
// Every name of a block, in order; empty for an invalid or malformed block.
std::vector<std::string> droppedFiles(HDROP drop);
// Drops the files on the window: sends WM_DROPFILES with a new block when the window takes
// dropped files and there is at least one file. False when nothing was sent (the block is then
// never made). The window's handler owns the block and frees it with DragFinish.
bool dropFiles(HWND hwnd, const std::vector<std::string>& files, POINT point);
// Forgets which windows take dropped files (tests).
void resetDropTargets();

} // namespace win
