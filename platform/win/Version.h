#pragma once
// Version information of programs, shared libraries and resource libraries.
//
// Where it is kept:
// - Programs and shared libraries carry a version block in the ELF section ".corvane.version"
//   (made by the CMake function suite_version_info). The block: the four bytes "CVVI"; eight
//   little-endian 16-bit numbers (file version major, minor, release, build, then the product
//   version likewise); then pairs of zero-terminated texts, name and value ("FileVersion",
//   "3.13"), ended by an empty name.
// - Resource libraries carry a line  version <a> <b> <c> <d> "<text>"  in their .ui file: the
//   file and product version a.b.c.d and the "FileVersion" text.
//
// GetFileVersionInfo copies the information into the caller's buffer; VerQueryValue answers
// from it "\" (a VS_FIXEDFILEINFO) and "\StringFileInfo\040904E4\<name>" (a text).
#include "platform/win/wintypes.h"

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BDu;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000u;

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The bytes GetFileVersionInfo needs for the file; 0 when it has no version information (last
// error ERROR_RESOURCE_TYPE_NOT_FOUND) or cannot be read (ERROR_FILE_NOT_FOUND). The handle is
// set to 0.
DWORD GetFileVersionInfoSize(LPCSTR fileName, DWORD* handle);
inline DWORD GetFileVersionInfoSizeA(LPCSTR f, DWORD* h) { return GetFileVersionInfoSize(f, h); }
// Copies the information into data (at most length bytes; too few fail). TRUE on success.
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data);
inline BOOL GetFileVersionInfoA(LPCSTR f, DWORD h, DWORD l, LPVOID d) { return GetFileVersionInfo(f, h, l, d); }
// Points *buffer into the block: "\" gives the VS_FIXEDFILEINFO (length its size), a string path
// gives the zero-terminated text (length its characters with the terminator). FALSE when the
// block has no such value.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);
inline BOOL VerQueryValueA(LPCVOID b, LPCSTR s, LPVOID* p, UINT* l) { return VerQueryValue(b, s, p, l); }

inline constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
