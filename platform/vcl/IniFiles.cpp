/*
 * Converts ini values to and from text: typed reads parse what ReadString gives, and typed writes
 * format a string for WriteString, where CheckWritten turns a failure into an exception. In typed
 * reads a missing key, blank text and unparsable text all give the caller's default; ValueExists
 * tells whether the key is there.
 */
#include "platform/vcl/IniFiles.h"

#include "platform/vcl/SysUtils.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstdlib>

namespace {

void CheckWritten(BOOL ok, const std::string& fileName)
{
    if (!ok)
        throw EInOutError("Unable to write to " + fileName);
}

}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) const
{
    std::string value;
    // Only a missing value gives the default; one that is present but empty comes back empty.
    if (!win::profileValue(fileName_, section, ident, value))
        return def;
    return value;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const
{
    const std::string text = Trim(ReadString(section, ident, std::string()));
    if (text.empty())
        return def;
    try {
        // Hex digits have to run to the end of the text: "0x1F" gives 31, while "0x1G" stops at
        // the G and gives the default.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(text.c_str() + 2, &end, 16);
            return *end ? def : static_cast<int>(v);
        }
        const long long v = StrToInt(text);
        // A number too large for int, such as 3000000000, gives the default instead of being cut
        // down.
        if (v < INT32_MIN || v > INT32_MAX)
            return def;
        return static_cast<int>(v);
    } catch (const EConvertError&) {
        return def;
    }
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const
{
    // The default travels through ReadInteger as 1 or 0.
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

long double TIniFile::ReadFloat(const std::string& section, const std::string& ident, long double def) const
{
    const std::string text = ReadString(section, ident, std::string());
    if (Trim(text).empty())
        return def;
    try {
        return StrToFloat(text);
    } catch (const EConvertError&) {
        return def;
    }
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    CheckWritten(WritePrivateProfileString(section.c_str(), ident.c_str(), value.c_str(), fileName_.c_str()),
                 fileName_);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value)
{
    WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& ident, long double value)
{
    // Fifteen significant digits are written, so a more precise value is read back rounded.
    WriteString(section, ident, FloatToStrF(value, ffGeneral, 15, 0));
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const
{
    std::string value;
    return win::profileValue(fileName_, section, ident, value);
}
