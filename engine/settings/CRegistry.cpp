// The settings registry key wrapper.
#include "engine/settings/CRegistry.h"

#include "engine/base/tValueTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::recursive_mutex& RegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Leading and trailing blanks go, then one trailing backslash.
tString RegistryPart(const tString& s)
{
    tString t = s;
    t.Trim(" \t\r\n");
    if (!t.IsEmpty() && t[t.GetLength() - 1] == '\\') t.Truncate(t.GetLength() - 1);
    return t;
}

using RegistryGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace

tString tRegValue::Text() const
{
    const char* p = reinterpret_cast<const char*>(data_.data());
    return tString(std::string(p, strnlen(p, data_.size())));
}

CRegistry::CRegistry(const tString& product, const tString& version, HKEY root)
    : root_(root), product_(RegistryPart(product)), version_(version)
{
}

CRegistry::~CRegistry()
{
    RegistryGuard g(RegistryLock());
    Close();
}

tString CRegistry::KeyPath() const
{
    tString path("Software\\Corvane\\");
    for (const tString* part : {&product_, &version_, &section_})
        if (!part->IsEmpty()) path += *part + "\\";
    return RegistryPart(path);
}

void CRegistry::SetSection(const tString& section)
{
    RegistryGuard g(RegistryLock());
    const tString name = RegistryPart(section);
    HKEY root = HKEY_CURRENT_USER;
    tString product("Corvane Fenwold"), version("1.6"), sect = name;
    for (const char* machine : {"Global Paths", "UTC Leap Seconds", "Share", "Filters", "PluginTabs"})
        if (name == machine) root = HKEY_LOCAL_MACHINE;
    if (name == "Share") {
        product = "Share";
        version.Empty();
        sect.Empty();
    } else if (name == "UTC Leap Seconds") {
        product = "Share";
        version.Empty();
    } else if (name == "Previous Paths") {
        version = "1.5";
        sect = "Paths";
    }
    if (root != root_ || product != product_ || version != version_ || sect != section_) {
        Close();
        root_ = root;
        product_ = product;
        version_ = version;
        section_ = sect;
    }
}

int CRegistry::Open()
{
    RegistryGuard g(RegistryLock());
    if (key_.isOpen() && !Close()) return 0;
    const tString path = KeyPath();
    if (root_ == HKEY_CURRENT_USER) return key_.create(root_, path.str(), KEY_ALL_ACCESS) == ERROR_SUCCESS;
    return key_.open(root_, path.str(), KEY_READ) == ERROR_SUCCESS;
}

int CRegistry::Close()
{
    RegistryGuard g(RegistryLock());
    if (!key_.isOpen()) return 1;
    const bool flushed = RegFlushKey(key_.handle()) == ERROR_SUCCESS;
    const bool closed = key_.close() == ERROR_SUCCESS;
    return flushed && closed;
}

bool CRegistry::EnsureOpen() { return key_.isOpen() || Open(); }

int CRegistry::ReadRaw(const tString& name, DWORD& type, std::vector<BYTE>& data, DWORD maxBytes)
{
    DWORD size = 0;
    if (RegQueryValueEx(key_.handle(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
    if (size > maxBytes) return 0;
    data.assign(size + 1, 0);
    if (RegQueryValueEx(key_.handle(), name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return 0;
    data.resize(size);
    return 1;
}

int CRegistry::UpdateValue(const tString& name, tString& text, int direction)
{
    RegistryGuard g(RegistryLock());
    if (!EnsureOpen()) return 0;
    if (direction == eWrite) {
        const std::string& s = text.str();
        if (s.size() + 1 > static_cast<size_t>(kMaxValueBytes)) return 0;
        return RegSetValueEx(key_.handle(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                             static_cast<DWORD>(s.size() + 1)) == ERROR_SUCCESS;
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRaw(name, type, data, kMaxValueBytes) || type != REG_SZ) return 0;
    const char* p = reinterpret_cast<const char*>(data.data());
    text = tString(std::string(p, strnlen(p, data.size())));
    return 1;
}

int CRegistry::UpdateValue(const tString& name, long& value, int direction)
{
    RegistryGuard g(RegistryLock());
    if (!EnsureOpen()) return 0;
    if (direction == eWrite) {
        // The stored form is 32 bits: a value it cannot hold is refused rather than cut.
        if (value < INT32_MIN || value > INT32_MAX) return 0;
        const DWORD d = static_cast<DWORD>(static_cast<int32_t>(value));
        return key_.writeDword(name.str(), d) == ERROR_SUCCESS;
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRaw(name, type, data, kMaxValueBytes) || type != REG_DWORD || data.size() != 4) return 0;
    const uint32_t d = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    value = static_cast<int32_t>(d);
    return 1;
}

int CRegistry::UpdateValue(const tString& name, int& value, int direction)
{
    long v = value;
    const int ok = UpdateValue(name, v, direction);
    if (ok && direction == eRead) value = static_cast<int>(v);
    return ok;
}

int CRegistry::UpdateValue(const tString& name, double& value, int direction)
{
    RegistryGuard g(RegistryLock());
    if (direction == eWrite) {
        char buffer[400];
        if (value == kNullDouble)
            std::snprintf(buffer, sizeof buffer, "<Null>");
        else
            std::snprintf(buffer, sizeof buffer, "%.12f", value);
        // A text that a read would not accept is refused (from 1e16 up, -1e15 down, non-finite).
        if (std::strlen(buffer) + 1 > static_cast<size_t>(kMaxRealBytes)) return 0;
        if (!EnsureOpen()) return 0;
        return RegSetValueEx(key_.handle(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(buffer),
                             static_cast<DWORD>(std::strlen(buffer) + 1)) == ERROR_SUCCESS;
    }
    if (!EnsureOpen()) return 0;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRaw(name, type, data, kMaxRealBytes) || type != REG_SZ) return 0;
    const std::string text(reinterpret_cast<const char*>(data.data()),
                           strnlen(reinterpret_cast<const char*>(data.data()), data.size()));
    value = text == "<Null>" ? kNullDouble : std::atof(text.c_str());
    return 1;
}

int CRegistry::UpdateValue(const tString& name, BYTE* buffer, DWORD& count, int direction)
{
    RegistryGuard g(RegistryLock());
    if (!EnsureOpen()) return 0;
    if (direction == eWrite) {
        if (count > static_cast<DWORD>(kMaxValueBytes)) return 0;
        return key_.writeBinary(name.str(), buffer, count) == ERROR_SUCCESS;
    }
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRaw(name, type, data, kMaxValueBytes) || (type != REG_BINARY && type != REG_MULTI_SZ)) return 0;
    if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
    count = static_cast<DWORD>(data.size());
    return 1;
}

int CRegistry::DeleteValue(const tString& name)
{
    RegistryGuard g(RegistryLock());
    if (!EnsureOpen()) return 0;
    return RegDeleteValue(key_.handle(), name) == ERROR_SUCCESS;
}

int CRegistry::DeleteKey(const tString& subKey)
{
    RegistryGuard g(RegistryLock());
    if (!EnsureOpen()) return 0;
    return RegDeleteKey(key_.handle(), subKey) == ERROR_SUCCESS;
}

int CRegistry::GetAllSubKeys(tArrayOfStrings& names)
{
    RegistryGuard g(RegistryLock());
    if (!EnsureOpen()) return 0;
    DWORD count = 0, longest = 0;
    if (RegQueryInfoKey(key_.handle(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    std::vector<char> name(2 * longest + 2, 0);
    for (DWORD i = 0; i < count; ++i) {
        DWORD size = static_cast<DWORD>(name.size());
        if (RegEnumKeyEx(key_.handle(), i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return 0;
        names.Add(tString(std::string(name.data(), size)));
    }
    return 1;
}

int CRegistry::GetAllValues(tRegValueList& values)
{
    RegistryGuard g(RegistryLock());
    if (!EnsureOpen()) return 0;
    DWORD count = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKey(key_.handle(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName, &maxData,
                        nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    std::vector<char> name(maxName + 1, 0);
    for (DWORD i = 0; i < count; ++i) {
        std::vector<BYTE> data(maxData + 1, 0);
        DWORD nameSize = maxName + 1, dataSize = maxData + 1, type = 0;
        if (RegEnumValue(key_.handle(), i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS)
            return 0;
        data.resize(dataSize);
        values.push_back(std::make_unique<tRegValue>(static_cast<int>(type), tString(std::string(name.data(), nameSize)),
                                                     std::move(data)));
    }
    return 1;
}

int CRegistry::GetAllStrings(tRegStringList& values)
{
    RegistryGuard g(RegistryLock());
    tRegValueList all;
    if (!GetAllValues(all)) return 0;
    for (const auto& v : all)
        if (v->Type() == REG_SZ || v->Type() == REG_EXPAND_SZ)
            values.push_back(std::make_unique<tRegStringValue>(v->Name(), v->Text()));
    return 1;
}
