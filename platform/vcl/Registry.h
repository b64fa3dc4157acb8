#pragma once
// The run-time library's registry object over the registry layer: a root hive, one open key at a
// time, typed reads and writes that raise ERegistryException where the value does not fit.
#include "platform/vcl/SysUtils.h"
#include "platform/win/Registry.h"

#include <string>
#include <vector>

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    TRegistry();
    explicit TRegistry(REGSAM access);
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Changing the root closes the open key.
    HKEY RootKey() const { return root_; }
    void SetRootKey(HKEY root);
    REGSAM Access() const { return access_; }
    void SetAccess(REGSAM access) { access_ = access; }
    HKEY CurrentKey() const { return current_; }
    // The open key's path below the root, without a leading backslash; empty when none is open.
    const std::string& CurrentPath() const { return path_; }

    // A key beginning with "\" names a path from the root, any other a path below the open key.
    // Opening closes the key that was open. False when the key does not exist (canCreate false) or
    // cannot be made.
    bool OpenKey(const std::string& key, bool canCreate);
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();
    bool KeyExists(const std::string& key);
    bool DeleteKey(const std::string& key);

    bool ValueExists(const std::string& name);

    // A missing string reads empty; a value of another type raises ERegistryException.
    std::string ReadString(const std::string& name);
    // A missing value or one of another type raises ERegistryException.
    int ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name);
    // Writes raise ERegistryException when no key is open or the value cannot be set.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value);

protected:
    // The path a key names (see OpenKey), from the root, without a leading backslash.
    std::string Resolve(const std::string& key) const;

private:
    bool Read(const std::string& name, DWORD& type, std::vector<BYTE>& data);
    void Write(const std::string& name, DWORD type, const BYTE* data, DWORD size);

    HKEY root_ = HKEY_CURRENT_USER;
    REGSAM access_ = KEY_ALL_ACCESS;
    HKEY current_ = nullptr;
    std::string path_;
};
