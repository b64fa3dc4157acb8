#pragma once
// The clipboard: one per process, without a screen. Data is kept per format as global memory
// blocks that the clipboard owns once SetClipboardData accepts them.
//
// A thread opens the clipboard (OpenClipboard), empties it, sets or gets data and closes it; while
// it is open no other thread can open it. Registered formats have numbers from 0xC000.
// Rendering on request (SetClipboardData with a null block) is not offered: the call fails.
#include "platform/win/Memory.h"
#include "platform/win/Messages.h"
#include "platform/win/wintypes.h"

#include <string>

// Standard clipboard formats
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_METAFILEPICT = 3;
inline constexpr UINT CF_SYLK = 4;
inline constexpr UINT CF_DIF = 5;
inline constexpr UINT CF_TIFF = 6;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_PALETTE = 9;
inline constexpr UINT CF_PENDATA = 10;
inline constexpr UINT CF_RIFF = 11;
inline constexpr UINT CF_WAVE = 12;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_ENHMETAFILE = 14;
inline constexpr UINT CF_HDROP = 15;

// FALSE with ERROR_ACCESS_DENIED while another thread has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every block; the caller must have the clipboard open.
BOOL EmptyClipboard();
// The clipboard takes the block (replacing the format's earlier block) and answers it; null when
// the clipboard is not open by this thread, the block is not a live block, or it is null.
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);
// The clipboard's block for the format (still owned by the clipboard); null when the clipboard
// is not open by this thread or the format is absent.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The format after the given one (0: the first), in the order they were set; 0 at the end.
UINT EnumClipboardFormats(UINT format);
// A number from 0xC000 for a format name (letter case ignored); 0 for an empty name.
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
inline UINT RegisterClipboardFormatA(LPCSTR name) { return RegisterClipboardFormat(name); }
// The name of a registered clipboard format (0 when the format is not registered).
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);
// Counts every change of the clipboard's contents.
DWORD GetClipboardSequenceNumber();

namespace win {

// Text on the clipboard in one step (CF_TEXT, NUL-terminated): open, empty, set, close. False
// when the clipboard could not be opened.
bool setClipboardText(const std::string& text);
// The CF_TEXT text up to its first NUL; false when there is none or the clipboard is busy.
bool getClipboardText(std::string& text);
// Empties and closes the clipboard whoever has it: for tests and process shutdown.
void resetClipboard();

} // namespace win
