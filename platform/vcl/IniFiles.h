#pragma once
// The run-time library's ini file object over the profile files (platform/win/Profile.h): every
// read and write goes to the file at once.
#include <string>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(const std::string& fileName) : fileName_(fileName) {}
    const std::string& FileName() const { return fileName_; }

    std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
    // A value that is not a whole decimal integer (a "0x" hex form allowed) gives the default.
    int ReadInteger(const std::string& section, const std::string& ident, int def) const;
    // "0" is false, any other number true; a non-number gives the default.
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;
    // The value in the platform's number format (DecimalSeparator); a non-number gives the default.
    long double ReadFloat(const std::string& section, const std::string& ident, long double def) const;
    // Writes raise EInOutError when the file cannot be written.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);
    void WriteFloat(const std::string& section, const std::string& ident, long double value);

    bool ValueExists(const std::string& section, const std::string& ident) const;

private:
    std::string fileName_;
};
