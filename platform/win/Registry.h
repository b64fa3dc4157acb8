#pragma once
// The registry: a tree of keys holding named, typed values, in two hives kept in files.
//
// Hives: the machine hive (HKEY_LOCAL_MACHINE; HKEY_CLASSES_ROOT is its SOFTWARE\Classes key) and
// the user hive (HKEY_CURRENT_USER). Each lives in one text file in the settings folder:
// $CORVANE_HOME, else $XDG_CONFIG_HOME/corvane, else $HOME/.config/corvane; the files are
// machine.hive and user.hive. A hive is read on first use and written back, through a temporary
// file renamed into place, after every change; RegFlushKey therefore has nothing left to do.
// Several processes may share the hives: a hive another process has saved is read again before
// the next call uses it, and changes are made under a lock file (registry.lock), so that no
// process's save drops another's change.
//
// Names of keys and values match without regard to case and keep the case they were created with.
// Enumeration order: sub-keys in the order of their folded names (as the platform lists them),
// values in the order they were first set. Both orders survive saving and reloading.
//
// Strings are UTF-8 bytes; string values hold their terminating zero when the caller passes it
// (as callers do: the size given to RegSetValueEx counts it). Sizes of names count bytes.
//
// A hive file that cannot be read or parsed is reported on standard error and through
// RegistryStore::lastError(), moved aside as <file>.bad, and the hive starts empty.
#include "platform/win/wintypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RegKeyObject;
using HKEY = RegKeyObject*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using LPCBYTE = const BYTE*;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});

// Value types
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Access rights of an open key
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Options and dispositions of RegCreateKeyEx
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// The longest key name (one level), in bytes.
inline constexpr DWORD REG_MAX_KEY_NAME = 255;

LSTATUS RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                       REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                       LPDWORD lpdwDisposition);
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegFlushKey(HKEY hKey);
// lpValueName null or empty: the key's default value. With lpData null the size alone is
// answered; with a buffer too small, ERROR_MORE_DATA and *lpcbData set to the size needed.
LSTATUS RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                        LPDWORD lpcbData);
LSTATUS RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                      DWORD cbData);
// *lpcchName: the buffer size in bytes on entry, the name's length without its zero on success.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                     LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                     LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED otherwise), with its values.
LSTATUS RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// Deletes a key with all its sub-keys; with lpSubKey null, empties the key itself.
LSTATUS RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);
LSTATUS RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                        LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                        LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                        PFILETIME lpftLastWriteTime);

// The explicitly 8-bit names the code above calls.
inline LSTATUS RegOpenKeyExA(HKEY k, LPCSTR s, DWORD o, REGSAM a, PHKEY r) { return RegOpenKeyEx(k, s, o, a, r); }
inline LSTATUS RegCreateKeyExA(HKEY k, LPCSTR s, DWORD r, LPSTR c, DWORD o, REGSAM a, LPSECURITY_ATTRIBUTES sa,
                               PHKEY res, LPDWORD d)
{
    return RegCreateKeyEx(k, s, r, c, o, a, sa, res, d);
}
inline LSTATUS RegQueryValueExA(HKEY k, LPCSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD c)
{
    return RegQueryValueEx(k, n, r, t, d, c);
}
inline LSTATUS RegSetValueExA(HKEY k, LPCSTR n, DWORD r, DWORD t, const BYTE* d, DWORD c)
{
    return RegSetValueEx(k, n, r, t, d, c);
}
inline LSTATUS RegEnumKeyExA(HKEY k, DWORD i, LPSTR n, LPDWORD cn, LPDWORD r, LPSTR c, LPDWORD cc, PFILETIME t)
{
    return RegEnumKeyEx(k, i, n, cn, r, c, cc, t);
}
inline LSTATUS RegEnumValueA(HKEY k, DWORD i, LPSTR n, LPDWORD cn, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD cd)
{
    return RegEnumValue(k, i, n, cn, r, t, d, cd);
}
inline LSTATUS RegDeleteValueA(HKEY k, LPCSTR n) { return RegDeleteValue(k, n); }
inline LSTATUS RegDeleteKeyA(HKEY k, LPCSTR s) { return RegDeleteKey(k, s); }
inline LSTATUS RegDeleteTreeA(HKEY k, LPCSTR s) { return RegDeleteTree(k, s); }
inline LSTATUS RegQueryInfoKeyA(HKEY k, LPSTR c, LPDWORD cc, LPDWORD r, LPDWORD sk, LPDWORD msk, LPDWORD mc,
                                LPDWORD v, LPDWORD mvn, LPDWORD mv, LPDWORD sd, PFILETIME t)
{
    return RegQueryInfoKey(k, c, cc, r, sk, msk, mc, v, mvn, mv, sd, t);
}

namespace win {

// The registry's process-wide state: both hives and the open keys.
class RegistryStore {
public:
    // The folder the hive files live in, from the environment as described above.
    static std::string folder();
    // Forgets both hives; the next call reads them again from the folder (which is looked up
    // again). Open keys stay valid and reach the reloaded keys of the same path.
    static void reset();
    // Forgets both hives and deletes their files (and kept .bad copies): an empty registry.
    static void erase();
    // The last problem met reading or writing a hive file; empty when none.
    static std::string lastError();
};

// An open key that closes itself. Its calls answer the same codes as the functions above.
class RegKey {
public:
    RegKey() = default;
    ~RegKey() { close(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    RegKey(RegKey&& o) noexcept : key_(o.key_) { o.key_ = nullptr; }

    LSTATUS open(HKEY parent, std::string_view subKey, REGSAM access = KEY_READ);
    // Opens the key, creating it and the keys above it when missing.
    LSTATUS create(HKEY parent, std::string_view subKey, REGSAM access = KEY_ALL_ACCESS,
                   DWORD* disposition = nullptr);
    LSTATUS close();
    bool isOpen() const { return key_ != nullptr; }
    HKEY handle() const { return key_; }

    // A REG_SZ or REG_EXPAND_SZ value, without its terminating zero.
    LSTATUS readString(std::string_view name, std::string& value) const;
    LSTATUS readDword(std::string_view name, DWORD& value) const;
    // Any value's bytes; the type too when asked.
    LSTATUS readBytes(std::string_view name, std::vector<BYTE>& data, DWORD* type = nullptr) const;

    // Stores the text with its terminating zero.
    LSTATUS writeString(std::string_view name, std::string_view value, DWORD type = REG_SZ);
    LSTATUS writeDword(std::string_view name, DWORD value);
    LSTATUS writeBinary(std::string_view name, const void* data, size_t size);

    // Deletes a sub-key; with its own sub-keys when tree is true.
    LSTATUS deleteSubKey(std::string_view name, bool tree = false);

    std::vector<std::string> subKeyNames() const;
    std::vector<std::string> valueNames() const;

private:
    HKEY key_ = nullptr;
};

} // namespace win
