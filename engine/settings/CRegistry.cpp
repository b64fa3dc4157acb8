// The settings registry key wrapper.
#include "engine/settings/CRegistry.h"

#include <mutex>
#include <string>

namespace {

std::recursive_mutex& RegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

tString RegistryPart(const tString& s)
{
    tString t = s;
    t.Trim(" \t");
    if (!t.IsEmpty() && t[t.GetLength() - 1] == '\\') t.Truncate(t.GetLength() - 1);
    return t;
}

constexpr int kMaxSettingText = 2048;

}  // namespace

CRegistry::CRegistry(const tString& product, const tString& version, HKEY root)
    : root_(root), product_(RegistryPart(product)), version_(version)
{
}

CRegistry::~CRegistry()
{
    std::lock_guard<std::recursive_mutex> g(RegistryLock());
    CloseKey();
}

tString CRegistry::KeyPath() const
{
    tString path("Software\\Corvane\\");
    for (const tString* part : {&product_, &version_, &section_})
        if (!part->IsEmpty()) path += *part + "\\";
    path.Truncate(path.GetLength() - 1);
    return path;
}

void CRegistry::SelectSection(const tString& section)
{
    std::lock_guard<std::recursive_mutex> g(RegistryLock());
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
        CloseKey();
        root_ = root;
        product_ = product;
        version_ = version;
        section_ = sect;
    }
}

bool CRegistry::OpenKey()
{
    if (key_.isOpen()) return true;
    const tString path = KeyPath();
    if (root_ == HKEY_LOCAL_MACHINE) return key_.open(root_, path.str(), KEY_READ) == ERROR_SUCCESS;
    return key_.create(root_, path.str(), KEY_ALL_ACCESS) == ERROR_SUCCESS;
}

void CRegistry::CloseKey()
{
    if (!key_.isOpen()) return;
    RegFlushKey(key_.handle());
    key_.close();
}

int CRegistry::UpdateValue(const tString& name, tString& text, int direction)
{
    std::lock_guard<std::recursive_mutex> g(RegistryLock());
    if (!OpenKey()) return 0;
    if (direction == 0) {
        const std::string& s = text.str();
        return RegSetValueEx(key_.handle(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                             static_cast<DWORD>(s.size() + 1)) == ERROR_SUCCESS;
    }
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueEx(key_.handle(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
    if (type != REG_SZ || size > kMaxSettingText) return 0;
    std::vector<BYTE> data(size + 1, 0);
    if (RegQueryValueEx(key_.handle(), name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return 0;
    text = tString(reinterpret_cast<const char*>(data.data()));
    return 1;
}

bool CRegistry::GetAllValues(std::vector<std::unique_ptr<tRegValue>>& values)
{
    std::lock_guard<std::recursive_mutex> g(RegistryLock());
    if (!OpenKey()) return false;
    DWORD count = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKey(key_.handle(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName, &maxData,
                        nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    for (DWORD i = 0; i < count; ++i) {
        std::vector<char> name(maxName + 1, 0);
        std::vector<BYTE> data(maxData + 1, 0);
        DWORD nameSize = maxName + 1, dataSize = maxData + 1, type = 0;
        if (RegEnumValue(key_.handle(), i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS)
            return false;
        data.resize(dataSize);
        values.push_back(std::make_unique<tRegValue>(static_cast<int>(type), tString(name.data()), std::move(data)));
    }
    return true;
}
