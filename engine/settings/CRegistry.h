#pragma once
// CRegistry: a key of the settings registry chosen by section, and the values read through it.
// Every access of every CRegistry object is serialised by one process-wide lock.
#include "engine/base/tString.h"
#include "platform/win/Registry.h"

#include <memory>
#include <vector>

// One registry value: its type code (4 is REG_DWORD), name and an owned copy of its bytes.
class tRegValue {
public:
    tRegValue(int type, tString name, std::vector<BYTE> data) : type_(type), name_(std::move(name)), data_(std::move(data)) {}
    int Type() const { return type_; }
    tString Name() const { return name_; }
    const BYTE* Data() const { return data_.data(); }
    int DataSize() const { return static_cast<int>(data_.size()); }

private:
    int type_;
    tString name_;
    std::vector<BYTE> data_;
};

class CRegistry {
public:
    // The key "Software\Corvane\<product>\<version>" below the root; the section comes with
    // SelectSection.
    CRegistry(const tString& product, const tString& version, HKEY root);
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Chooses root, product, version and section for a settings section: the machine-wide
    // sections "Global Paths", "UTC Leap Seconds", "Share", "Filters" and "PluginTabs" lie under
    // HKEY_LOCAL_MACHINE (opened for reading, never created); "Share" is the key
    // Software\Corvane\Share, "UTC Leap Seconds" the key Software\Corvane\Share\UTC Leap Seconds,
    // "Previous Paths" the section "Paths" of version 1.5; every other section lies under
    // HKEY_CURRENT_USER below the product and version.
    void SelectSection(const tString& section);
    // Direction 1 reads a text value (REG_SZ, at most 2048 bytes) into text and answers nonzero,
    // or answers 0 with the text unchanged; direction 0 writes the text as a text value.
    int UpdateValue(const tString& name, tString& text, int direction);
    // Appends every value of the selected key in enumeration order; false when the key cannot be
    // opened or a value cannot be read, the values read so far staying in the list.
    bool GetAllValues(std::vector<std::unique_ptr<tRegValue>>& values);

    // The key path of the selected section, for example "Software\Corvane\Share".
    tString KeyPath() const;
    HKEY Root() const { return root_; }

private:
    bool OpenKey();
    void CloseKey();

    HKEY root_;
    tString product_;
    tString version_;
    tString section_;
    win::RegKey key_;
};
