/*
 * Reads and writes registry values through one open key at a time, kept as a handle together with
 * its path below the root key. Opening a key resolves the name against the current path, and only
 * a successful opening replaces the current key. The value methods all go through that handle, so
 * a key must be open before they can find or store anything. The typed readers and writers convert
 * to and from raw bytes on top of Read and Write.
 */
#include "platform/vcl/Registry.h"

#include <cstring>

TRegistry::TRegistry() = default;
TRegistry::TRegistry(REGSAM access) : access_(access) {}
TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root)
{
    if (root == root_)
        return;
    // The open key belongs to the old root, and its path would mean something else under the new
    // one.
    CloseKey();
    root_ = root;
}

std::string TRegistry::Resolve(const std::string& key) const
{
    std::string k = key;
    // A leading backslash starts from the root key; other names are taken below the open key. With
    // "Software\App" open, "View\" gives "Software\App\View" and "\View" gives "View".
    const bool absolute = !k.empty() && k[0] == '\\';
    while (!k.empty() && k[0] == '\\')
        k.erase(0, 1);
    while (!k.empty() && k.back() == '\\')
        k.pop_back();
    if (absolute || !current_ || path_.empty())
        return k;
    return k.empty() ? path_ : path_ + "\\" + k;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate)
{
    const std::string path = Resolve(key);
    HKEY opened = nullptr;
    LSTATUS st;
    if (canCreate)
        st = RegCreateKeyEx(root_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr, &opened,
                            nullptr);
    else
        st = RegOpenKeyEx(root_, path.c_str(), 0, access_, &opened);
    if (st != ERROR_SUCCESS)
        return false;
    // Closed only after the new key is open, so a failure keeps the old one. The path was resolved
    // earlier because CloseKey clears path_.
    CloseKey();
    current_ = opened;
    path_ = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    const std::string path = Resolve(key);
    HKEY opened = nullptr;
    if (RegOpenKeyEx(root_, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    CloseKey();
    current_ = opened;
    path_ = path;
    // Stays in force: a later OpenKey on this object also asks for read access only.
    access_ = KEY_READ;
    return true;
}

void TRegistry::CloseKey()
{
    if (current_)
        RegCloseKey(current_);
    current_ = nullptr;
    path_.clear();
}

bool TRegistry::KeyExists(const std::string& key)
{
    // Uses a handle of its own, so the current key stays open and unchanged.
    HKEY k = nullptr;
    if (RegOpenKeyEx(root_, Resolve(key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

bool TRegistry::DeleteKey(const std::string& key)
{
    // Deletes the key with all its subkeys and values.
    return RegDeleteTree(root_, Resolve(key).c_str()) == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(const std::string& name)
{
    if (!current_)
        return false;
    return RegQueryValueEx(current_, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistry::Read(const std::string& name, DWORD& type, std::vector<BYTE>& data)
{
    if (!current_)
        return false;
    DWORD size = 0;
    // The first call asks only for the size, the second fetches the data.
    if (RegQueryValueEx(current_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    data.assign(size, 0);
    if (RegQueryValueEx(current_, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return false;
    // The second call reports the size really read, which may be smaller.
    data.resize(size);
    return true;
}

void TRegistry::Write(const std::string& name, DWORD type, const BYTE* data, DWORD size)
{
    if (!current_ || RegSetValueEx(current_, name.c_str(), 0, type, data, size) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

std::string TRegistry::ReadString(const std::string& name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    // A missing value reads as an empty string, while one of another type throws; ReadInteger
    // throws in both cases.
    if (!Read(name, type, data))
        return std::string();
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException("Invalid data type for '" + name + "'");
    std::string s(data.begin(), data.end());
    // The stored size usually counts the closing zero, so the text is cut at the first one.
    const size_t z = s.find('\0');
    if (z != std::string::npos)
        s.resize(z);
    return s;
}

int TRegistry::ReadInteger(const std::string& name)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!Read(name, type, data) || type != REG_DWORD || data.size() != 4)
        throw ERegistryException("Invalid data type for '" + name + "'");
    std::uint32_t v = 0;
    // The lowest byte is stored first, so the loop runs from the last: 2C 01 00 00 gives 0x12C =
    // 300.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | data[static_cast<size_t>(i)];
    return static_cast<int>(v);
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

void TRegistry::WriteString(const std::string& name, const std::string& value)
{
    // The added 1 stores the closing zero with the text.
    Write(name, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
}

void TRegistry::WriteInteger(const std::string& name, int value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const BYTE b[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                       static_cast<BYTE>(v >> 24)};
    Write(name, REG_DWORD, b, 4);
}

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
