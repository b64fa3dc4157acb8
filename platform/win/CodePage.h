#pragma once
// Code page conversion. Strings in memory are UTF-8, so the platform's "ANSI" code page (CP_ACP)
// is UTF-8 here; the code pages of the files the suite exchanges are converted through iconv:
// ANSI files are Windows-1252, OEM files code page 437 (or 850).
//
// Only single-byte code pages and UTF-8 are supported. Bytes a single-byte code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D of 1252) map to the C1 control of the same value and
// back, as the platform maps them. Characters a code page lacks become the default character;
// there is no "best fit" to similar letters.
#include "platform/win/wintypes.h"

#include <string>
#include <string_view>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x1;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

// cbMultiByte/cchWideChar -1: the input ends at its zero, which is converted too. An output size of
// 0 asks for the size needed. Answers the number of units written (or needed), 0 on failure with
// the last error ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER or ERROR_NO_UNICODE_TRANSLATION
// (malformed input with MB_ERR_INVALID_CHARS; without it malformed input becomes U+FFFD).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide,
                        int cchWideChar);

namespace win {

inline constexpr UINT kAnsiFileCodePage = 1252;
inline constexpr UINT kOemFileCodePage = 437;

bool isValidUtf8(std::string_view s);
// Malformed UTF-8 becomes U+FFFD; unpaired surrogates of UTF-16 become U+FFFD.
std::u16string utf8ToUtf16(std::string_view s);
std::string utf16ToUtf8(std::u16string_view s);
// Appends the UTF-8 form of one code point.
void appendUtf8(char32_t c, std::string& out);

// Bytes of a single-byte code page to UTF-8, and back (characters the code page lacks become
// defaultChar; *usedDefault tells whether any did). An unsupported code page gives an empty text.
std::string codePageToUtf8(UINT codePage, std::string_view bytes);
std::string utf8ToCodePage(UINT codePage, std::string_view utf8, char defaultChar = '?', bool* usedDefault = nullptr);

// Files in the Windows "ANSI" code page (1252).
inline std::string AnsiFileToUtf8(std::string_view bytes) { return codePageToUtf8(kAnsiFileCodePage, bytes); }
inline std::string Utf8ToAnsiFile(std::string_view utf8, char defaultChar = '?', bool* usedDefault = nullptr)
{
    return utf8ToCodePage(kAnsiFileCodePage, utf8, defaultChar, usedDefault);
}
// Files in an OEM code page (437 unless 850 is given).
inline std::string OemFileToUtf8(std::string_view bytes, UINT codePage = kOemFileCodePage)
{
    return codePageToUtf8(codePage, bytes);
}
inline std::string Utf8ToOemFile(std::string_view utf8, UINT codePage = kOemFileCodePage, char defaultChar = '?',
                                 bool* usedDefault = nullptr)
{
    return utf8ToCodePage(codePage, utf8, defaultChar, usedDefault);
}

} // namespace win
