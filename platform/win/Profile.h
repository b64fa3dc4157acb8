#pragma once
// Private profile (initialisation) files with the platform's rules.
//
// Format: "[section]" lines open sections; "key=value" lines inside them hold the entries; lines
// whose first non-blank character is ';' are comments. Section and key names match without regard
// to case and lose surrounding blanks; a read value is the text after the first '=' without
// surrounding blanks and without one pair of enclosing double or single quotes. Lines before the
// first section are ignored. Where a name occurs twice, the first occurrence is the one read.
//
// Writing keeps every other line of the file as it was: an existing key's line is replaced in
// place, a new key is added after the last entry of its section, a new section at the end of the
// file. Line breaks cannot be stored: they are removed from names and values before writing. The
// file keeps its line ending (new files get CRLF) and its code page: a file that is not UTF-8 is
// read as Windows-1252 and written back in it (as UTF-8 when a text does not fit 1252). Every write
// goes to a temporary file renamed into place; nothing is cached, so there is nothing to flush.
//
// File names: when the exact name does not exist, a file whose name differs only in letter case in
// the same folder is used. A name without a folder lies in the settings folder (the registry's).
//
// Buffer results follow the platform: a value that does not fit is cut to size - 1 bytes and the
// result is size - 1; a list (sections, keys, a section's entries: zero-terminated texts followed by
// one more zero) that does not fit is cut and ends in two zeros, and the result is size - 2.
#include "platform/win/wintypes.h"

#include <string>
#include <string_view>
#include <vector>

// section null: the names of all sections (a list); key null: the keys of the section (a list);
// otherwise the value, or the default (null: empty, trailing blanks removed) when it is missing.
// Answers the number of bytes copied, without the final zero.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);
// The value read as a decimal number (leading blanks and a sign allowed; no digits give 0), or the
// default when the key is missing or its value empty.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// value null: deletes the key; key null: deletes the section; all three null: flushes (nothing to
// do). Creates the section and the file when missing.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// The section's entries as a list of "key=value" texts.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
// Replaces all entries of the section by the list of "key=value" texts (an empty list empties the
// section and keeps its header); data null deletes the section.
BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR data, LPCSTR fileName);
DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName);

inline DWORD GetPrivateProfileStringA(LPCSTR s, LPCSTR k, LPCSTR d, LPSTR b, DWORD n, LPCSTR f)
{
    return GetPrivateProfileString(s, k, d, b, n, f);
}
inline UINT GetPrivateProfileIntA(LPCSTR s, LPCSTR k, INT d, LPCSTR f) { return GetPrivateProfileInt(s, k, d, f); }
inline BOOL WritePrivateProfileStringA(LPCSTR s, LPCSTR k, LPCSTR v, LPCSTR f)
{
    return WritePrivateProfileString(s, k, v, f);
}
inline DWORD GetPrivateProfileSectionA(LPCSTR s, LPSTR b, DWORD n, LPCSTR f)
{
    return GetPrivateProfileSection(s, b, n, f);
}
inline BOOL WritePrivateProfileSectionA(LPCSTR s, LPCSTR d, LPCSTR f) { return WritePrivateProfileSection(s, d, f); }
inline DWORD GetPrivateProfileSectionNamesA(LPSTR b, DWORD n, LPCSTR f) { return GetPrivateProfileSectionNames(b, n, f); }

namespace win {

// Convenience forms without buffers. profileValue answers false when the value is missing.
bool profileValue(std::string_view fileName, std::string_view section, std::string_view key, std::string& value);
std::vector<std::string> profileSectionNames(std::string_view fileName);
std::vector<std::string> profileKeys(std::string_view fileName, std::string_view section);
// The values of the keys "<base> 1", "<base> 2" ... of a section, up to the first key that is
// missing; the file is read once for all of them.
std::vector<std::string> profileNumbered(std::string_view fileName, std::string_view section, std::string_view base);

// The file a profile name stands for (see above).
std::string profilePath(std::string_view fileName);

} // namespace win
