#include "road/shell/units/SysDat.h"

#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"

#include "road/shell/VesqorSeams.h"

#include "platform/win/Registry.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Default {
    enum Kind { Int, Real, Text } kind;
    long double real;
    const char* text;
};

const std::map<int, Default>& Defaults()
{
    static const std::map<int, Default> table = {
        {8, {Default::Text, 0, "A1^Y^0^Border^Y^10^0^S^COM1"}},
        {9, {Default::Text, 0, "1^1 10^1 2^1 2^1^2^1^90^2^1^1"}},
        {22, {Default::Real, NullFloatSYSValue, nullptr}},
        {122, {Default::Real, NullFloatSYSValue, nullptr}},
        {30, {Default::Int, 2, nullptr}},
        {31, {Default::Int, 1, nullptr}},
        {130, {Default::Int, 1, nullptr}},
        {331, {Default::Int, 1, nullptr}},
        {420, {Default::Text, 0, "$"}},
        {430, {Default::Int, 2, nullptr}},
        {530, {Default::Int, 1, nullptr}},
        {607, {Default::Real, 3.5, nullptr}},
        {630, {Default::Int, 1, nullptr}},
        {730, {Default::Int, 1, nullptr}},
        {1417, {Default::Int, 0, nullptr}},
        {1430, {Default::Int, 1, nullptr}},
        {1502, {Default::Int, 0, nullptr}},
        {1906, {Default::Int, 0, nullptr}},
        {2006, {Default::Int, 9, nullptr}},
        {2106, {Default::Int, 1, nullptr}},
        {2411, {Default::Int, 50, nullptr}},
        {2511, {Default::Int, 1, nullptr}},
        {2531, {Default::Int, 1, nullptr}},
        {2731, {Default::Int, 3, nullptr}},
        {2831, {Default::Int, 1, nullptr}},
        {2930, {Default::Int, 1, nullptr}},
        {3106, {Default::Int, 1, nullptr}},
        {3117, {Default::Int, 46, nullptr}},
        {5914, {Default::Int, 46, nullptr}},
        {6014, {Default::Int, 0, nullptr}},
        {6114, {Default::Int, 0, nullptr}},
        {6214, {Default::Int, 0, nullptr}},
        {6314, {Default::Int, 3, nullptr}},
        {7021, {Default::Int, 0, nullptr}},
        {7022, {Default::Int, 2, nullptr}},
        {7023, {Default::Real, -2, nullptr}},
        {7024, {Default::Real, RoadNull, nullptr}},
        {7025, {Default::Real, RoadNull, nullptr}},
        {7026, {Default::Real, RoadNull, nullptr}},
        {7027, {Default::Real, RoadNull, nullptr}},
        {7028, {Default::Real, 10, nullptr}},
        {7029, {Default::Int, 0, nullptr}},
        {7030, {Default::Int, 0, nullptr}},
        {7031, {Default::Int, 0, nullptr}},
        {7032, {Default::Text, 0, ""}},
        {7033, {Default::Text, 0, ""}},
        {7034, {Default::Text, 0, "Clay"}},
    };
    return table;
}

void ShowSettingMessage(int text, const std::string& insert)
{
    VesqorShowError(FormatLangMessage(LoadLangString(text), {insert}, true));
}

std::string SysDatKey() { return std::string(VesqorProductKey) + "\\SYS_DAT"; }

// The value's name: the number as a signed 16-bit value in decimal.
std::string ValueName(int number) { return std::to_string(static_cast<short>(number)); }

// Reads a value from the user hive, else from the machine hive: its type and bytes.
bool ReadValue(int number, DWORD& type, std::vector<BYTE>& data)
{
    const std::string name = ValueName(number);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(root, SysDatKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        DWORD size = 0;
        LSTATUS st = RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size);
        if (st == ERROR_SUCCESS) {
            data.assign(size, 0);
            st = RegQueryValueEx(key, name.c_str(), nullptr, &type, data.data(), &size);
            data.resize(size);
        }
        RegCloseKey(key);
        if (st == ERROR_SUCCESS)
            return true;
    }
    return false;
}

std::string AsText(const std::vector<BYTE>& data)
{
    std::string s(data.begin(), data.end());
    while (!s.empty() && s.back() == '\0')
        s.pop_back();
    return s;
}

bool WriteValue(int number, DWORD type, const BYTE* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, SysDatKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return false;
    LSTATUS st = RegSetValueEx(key, ValueName(number).c_str(), 0, type, data, size);
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
}

}  // namespace

int ReadSysDatInteger(int number)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    int v = NullIntegerSYSValue;
    if (ReadValue(number, type, data) && type == REG_DWORD && data.size() == 4)
        v = static_cast<int>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<unsigned>(data[3]) << 24);
    if (v != NullIntegerSYSValue)
        return v;
    auto it = Defaults().find(number);
    return it != Defaults().end() && it->second.kind == Default::Int ? static_cast<int>(it->second.real)
                                                                    : NullIntegerSYSValue;
}

long double ReadSysDatFloat(int number)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    long double v = NullFloatSYSValue;
    if (ReadValue(number, type, data)) {
        try {
            v = StrToFloatDot(AsText(data));
        } catch (const EConvertError&) {
            ShowSettingMessage(20627, ValueName(number));
            return 0;
        }
    }
    if (v != static_cast<long double>(NullFloatSYSValue))
        return v;
    auto it = Defaults().find(number);
    return it != Defaults().end() && it->second.kind == Default::Real ? it->second.real
                                                                     : static_cast<long double>(NullFloatSYSValue);
}

std::string ReadSysDatString(int number)
{
    DWORD type = 0;
    std::vector<BYTE> data;
    std::string v = NullStringSYSValue;
    if (ReadValue(number, type, data) && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::string s = AsText(data);
        if (!s.empty())
            v = s;
    }
    if (v != NullStringSYSValue)
        return v;
    auto it = Defaults().find(number);
    return it != Defaults().end() && it->second.kind == Default::Text ? it->second.text : NullStringSYSValue;
}

bool WriteSysDatInteger(int number, int value)
{
    const unsigned u = static_cast<unsigned>(value);
    const BYTE b[4] = {BYTE(u), BYTE(u >> 8), BYTE(u >> 16), BYTE(u >> 24)};
    return WriteValue(number, REG_DWORD, b, 4);
}

bool WriteSysDatString(int number, const std::string& value)
{
    return WriteValue(number, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>(value.size() + 1));
}

bool WriteSysDatFloat(int number, long double value) { return WriteSysDatString(number, FloatToStrDot(value)); }

namespace {

struct UnitSettings {
    bool loaded = false;
    int distance = 0, angle = 0, angleAlt = 0, azimuth = 0, code630 = 0, code730 = 0, area = 0;
    int grade = 0, sideSlope = 0, ratioStyle = 0, grid = 0, volume = 0, decimalChar = 0;
    bool fromSouth = false, eastBeforeNorth = false;
};

UnitSettings& Units()
{
    static UnitSettings units;
    return units;
}

}  // namespace

void LoadUnitSettings()
{
    UnitSettings& u = Units();
    u.distance = (ReadSysDatInteger(430) - 1) & 0xFF;
    u.angle = ReadSysDatInteger(530) - 1;
    u.angleAlt = u.angle;
    u.azimuth = ReadSysDatInteger(1430) - 1;
    u.code630 = ReadSysDatInteger(630) - 1;
    u.code730 = ReadSysDatInteger(730) - 1;
    u.area = ReadSysDatInteger(2731) - 1;
    const unsigned grade = static_cast<unsigned>(ReadSysDatInteger(2831));
    u.grade = static_cast<int>(grade & 0xFFFF) - 1;
    u.ratioStyle = static_cast<int>(grade >> 16);
    u.sideSlope = ReadSysDatInteger(7022) - 1;
    u.grid = ReadSysDatInteger(7030);
    u.fromSouth = ReadSysDatInteger(7031) == 1;
    u.volume = ReadSysDatInteger(3106) - 1;
    u.eastBeforeNorth = ReadSysDatInteger(2930) != 0;
    const int dc = ReadSysDatInteger(3117);
    u.decimalChar = dc == 44 || dc == 46 || dc == 250 ? dc : 46;
    u.loaded = true;
}

int GetDistanceUnits() { return Units().distance; }
int GetAngleUnits() { return Units().angle; }
int GetAngleUnitsAlt() { return Units().angleAlt; }
int GetAzimuthFormat() { return Units().azimuth; }
int GetUnitCode630() { return Units().code630; }
int GetUnitCode730() { return Units().code730; }
int GetAreaUnits() { return Units().area; }
void SetAreaUnits(int code) { Units().area = code; }
int GetGradeFormat() { return Units().grade; }
int GetSideSlopeFormat() { return Units().sideSlope; }
int GetGradeRatioStyle() { return Units().ratioStyle; }
int GetGridOrientation() { return Units().grid; }
bool GetAzimuthFromSouth() { return Units().fromSouth; }
int GetVolumeUnits() { return Units().volume; }
long double GetFootFactor() { return Units().distance == 7 ? 0.304800609601L : 0.3048L; }
bool GetUnitSettingsLoaded() { return Units().loaded; }
bool GetEastBeforeNorth() { return Units().eastBeforeNorth; }
int GetDecimalCharacter() { return Units().decimalChar; }
void ResetUnitSettings() { Units() = UnitSettings(); }

namespace {

bool ReadProductString(HKEY root, const std::string& name, std::string& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, VesqorProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    bool found = false;
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<BYTE> data(size);
        if (RegQueryValueEx(key, name.c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            data.resize(size);
            value = AsText(data);
            found = true;
        }
    }
    RegCloseKey(key);
    return found;
}

}  // namespace

std::string ReadMachineSetting(const std::string& name, const std::string& def)
{
    std::string v;
    return ReadProductString(HKEY_LOCAL_MACHINE, name, v) && !v.empty() ? v : def;
}

std::string ReadUserSetting(const std::string& name, const std::string& def)
{
    std::string v;
    if (ReadProductString(HKEY_CURRENT_USER, name, v) || ReadProductString(HKEY_LOCAL_MACHINE, name, v))
        return v.empty() ? def : v;
    return def;
}

bool WriteUserSetting(const std::string& name, const std::string& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, VesqorProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LSTATUS st = RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return st == ERROR_SUCCESS;
}

namespace {

// The first four bytes of a symbol, never ending inside a UTF-8 sequence.
std::string CurrencyCut(const std::string& symbol)
{
    size_t n = std::min<size_t>(symbol.size(), 4);
    if (n < symbol.size())
        while (n > 0 && (static_cast<unsigned char>(symbol[n]) & 0xC0) == 0x80)
            --n;
    return symbol.substr(0, n);
}

}  // namespace

std::string GetCurrencySymbol() { return CurrencyCut(ReadSysDatString(420)); }
bool SetCurrencySymbol(const std::string& symbol) { return WriteSysDatString(420, CurrencyCut(symbol)); }
