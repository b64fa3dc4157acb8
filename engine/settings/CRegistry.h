#pragma once
// CRegistry: a key of the settings registry chosen by section, and the values read through it.
// Every access of every CRegistry object is serialised by one process-wide lock.
//
// Value kinds: int and long are REG_DWORD (exactly 4 bytes on read); a real is a REG_SZ text
// "%.12f" of at most 30 bytes with its zero, the null real the text "<Null>"; a text is a REG_SZ of
// at most 2048 bytes with its zero; a byte block is REG_BINARY (a multi-string is read as bytes too)
// of at most 2048 bytes. A value that could not be read back under these limits is refused when
// written (the write answers 0 and stores nothing). A failed read leaves the caller's variable as
// it was.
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
    // The data read as a zero-terminated text (up to the first zero byte or the end).
    tString Text() const;

private:
    int type_;
    tString name_;
    std::vector<BYTE> data_;
};

// One string value of a key: its name and its text.
class tRegStringValue {
public:
    tRegStringValue(tString name, tString value) : name_(std::move(name)), value_(std::move(value)) {}
    const tString& Name() const { return name_; }
    const tString& Value() const { return value_; }

private:
    tString name_;
    tString value_;
};

using tRegValueList = std::vector<std::unique_ptr<tRegValue>>;
using tRegStringList = std::vector<std::unique_ptr<tRegStringValue>>;

class CRegistry {
public:
    // Which way UpdateValue moves a value: eRead from the registry into the variable, eWrite the
    // variable into the registry.
    enum CDirection { eWrite = 0, eRead = 1 };

    // The largest value read back, terminating zero included.
    static constexpr int kMaxValueBytes = 2048;
    // The largest real text read back, terminating zero included.
    static constexpr int kMaxRealBytes = 30;

    // The key "Software\Corvane\<product>\<version>" below the root; the section comes with
    // SetSection. Nothing is opened here.
    CRegistry(const tString& product, const tString& version, HKEY root);
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Chooses root, product, version and section for a settings section: the machine-wide
    // sections "Global Paths", "UTC Leap Seconds", "Share", "Filters" and "PluginTabs" lie under
    // HKEY_LOCAL_MACHINE (opened for reading, never created); "Share" is the key
    // Software\Corvane\Share, "UTC Leap Seconds" the key Software\Corvane\Share\UTC Leap Seconds,
    // "Previous Paths" the section "Paths" of version 1.5; every other section lies under
    // HKEY_CURRENT_USER below the product and version. The open key is kept when nothing changes.
    void SetSection(const tString& section);

    int UpdateValue(const tString& name, tString& text, int direction);
    int UpdateValue(const tString& name, int& value, int direction);
    int UpdateValue(const tString& name, long& value, int direction);
    int UpdateValue(const tString& name, double& value, int direction);
    // Bytes: a read copies at most kMaxValueBytes bytes into data (which must hold that many) and
    // sets count; a write stores count bytes.
    int UpdateValue(const tString& name, BYTE* data, DWORD& count, int direction);

    int DeleteValue(const tString& name);
    int DeleteKey(const tString& subKey);
    // Append to the caller's list (which is not emptied); 0 at the first failing step, what was
    // appended before staying.
    int GetAllSubKeys(tArrayOfStrings& names);
    int GetAllValues(tRegValueList& values);
    // The REG_SZ and REG_EXPAND_SZ values; nothing is appended when the values cannot be read.
    int GetAllStrings(tRegStringList& values);

    // Opens the key of the current path (closing an open one first).
    int Open();
    // Flushes and closes the open key; nonzero also when none was open.
    int Close();

    // The key path of the selected section, for example "Software\Corvane\Share".
    tString KeyPath() const;
    HKEY Root() const { return root_; }
    bool IsOpen() const { return key_.isOpen(); }

private:
    bool EnsureOpen();
    int ReadRaw(const tString& name, DWORD& type, std::vector<BYTE>& data, DWORD maxBytes);

    HKEY root_;
    tString product_;
    tString version_;
    tString section_;
    win::RegKey key_;
};
