/*
 * Keeps the program's settings in the registry and hands them out as numbers, text and cached unit
 * codes. TSeeThruRegistry reads the user's hive and falls back to the machine's for a missing key
 * or a missing value; TRegistry2 adds reads with a default, and one shared TSYSDATRegistry serves
 * the numbered settings, whose own defaults come from a table. LoadUnitSettings must run before
 * the unit getters mean anything, as they read a process-wide cache and not the registry. The
 * project folders are a second process-wide state, set by SetProjectDirs. None of this state is
 * locked.
 */
#include "road/shell/units/SysDat.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/RoadTypes.h"

#include "road/shell/VesqorSeams.h"

#include "platform/win/Registry.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace {

// The kind says which member counts: real carries both Int and Real defaults, text the Text ones.
struct Default {
    enum Kind { Int, Real, Text } kind;
    long double real;
    const char* text;
};

// The table is built at the first call and keyed by setting number. An entry holding the null
// value, such as 22, reads the same as a number with no entry.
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

// A default counts for its own kind alone: 430 is an Int entry, so reading 430 as a float or as
// text finds none.
const Default* DefaultOf(int number, Default::Kind kind)
{
    auto it = Defaults().find(number);
    return it != Defaults().end() && it->second.kind == kind ? &it->second : nullptr;
}

// Returns the owning pointer by reference so that callers can replace or drop the shared object.
std::unique_ptr<TSYSDATRegistry>& SysDatInstance()
{
    static std::unique_ptr<TSYSDATRegistry> instance;
    return instance;
}

}  // namespace

TSeeThruRegistry::TSeeThruRegistry() : savedAccess_(Access()) {}

// Fallback for a whole key. When the user's hive lacks the path and the machine's has it, the root
// stays on the machine hive and machineFallback_ remembers that until CloseKeys. When neither has
// it the root goes back to the user's hive, so a key created later lands there.
void TSeeThruRegistry::SeeThruCheck(const std::string& path)
{
    if (RootKey() != HKEY_CURRENT_USER || KeyExists("\\" + path))
        return;
    SetRootKey(HKEY_LOCAL_MACHINE);
    if (KeyExists("\\" + path))
        machineFallback_ = true;
    else
        SetRootKey(HKEY_CURRENT_USER);
}

bool TSeeThruRegistry::OpenKeySeeThru(const std::string& key, bool canCreate)
{
    // The path is resolved while the root and current key are still those of the caller;
    // SeeThruCheck may change the root next. The leading backslash then makes the path absolute.
    const std::string path = Resolve(key);
    // A caller that may create the key wants it under the present root, so the machine hive is not
    // looked at.
    if (!canCreate)
        SeeThruCheck(path);
    // A key found through the fallback is opened for reading, so a caller that expected the user's
    // key cannot write to the machine's.
    if (machineFallback_ && !canCreate)
        return OpenKeyReadOnly("\\" + path);
    return OpenKey("\\" + path, canCreate);
}

bool TSeeThruRegistry::OpenKeyReadOnlySeeThru(const std::string& key)
{
    const std::string path = Resolve(key);
    SeeThruCheck(path);
    return OpenKeyReadOnly("\\" + path);
}

// Fallback for a single value: the user's key is open but lacks the name, so the same path is
// opened in the machine hive for one read. It does nothing when the object is already on the
// machine hive, has no open key, or has the value. Each call needs a matching EndValueFallback,
// which reopens the user's key.
void TSeeThruRegistry::BeginValueFallback(const std::string& name)
{
    if (machineFallback_ || RootKey() != HKEY_CURRENT_USER || !CurrentKey() || ValueExists(name))
        return;
    // Path and access are saved before CloseKey, because afterwards there is no current key to
    // take the path from.
    savedPath_ = CurrentPath();
    savedAccess_ = Access();
    CloseKey();
    SetRootKey(HKEY_LOCAL_MACHINE);
    // Set before the open is tried, since EndValueFallback does nothing without it and must undo
    // the root change if the open fails.
    valueFallback_ = true;
    if (!OpenKeyReadOnlySeeThru("\\" + savedPath_))
        EndValueFallback();
}

void TSeeThruRegistry::EndValueFallback()
{
    if (!valueFallback_)
        return;
    CloseKey();
    SetRootKey(HKEY_CURRENT_USER);
    // The access goes back before the key is reopened, so that the user's key is opened with the
    // rights it had and not the read-only ones of the fallback.
    SetAccess(savedAccess_);
    OpenKeySeeThru("\\" + savedPath_, false);
    valueFallback_ = false;
}

bool TSeeThruRegistry::ValueExistsSeeThru(const std::string& name)
{
    BeginValueFallback(name);
    const bool exists = ValueExists(name);
    EndValueFallback();
    return exists;
}

int TSeeThruRegistry::ReadIntegerSeeThru(const std::string& name)
{
    BeginValueFallback(name);
    // A missing value or one of another type raises; the user's key must be reopened on that path
    // too, or the object would stay on the machine hive for the next call.
    try {
        const int v = ReadInteger(name);
        EndValueFallback();
        return v;
    } catch (...) {
        EndValueFallback();
        throw;
    }
}

std::string TSeeThruRegistry::ReadStringSeeThru(const std::string& name)
{
    BeginValueFallback(name);
    try {
        std::string v = ReadString(name);
        EndValueFallback();
        return v;
    } catch (...) {
        EndValueFallback();
        throw;
    }
}

void TSeeThruRegistry::CloseKeys()
{
    CloseKey();
    // Without this reset the root would stay on the machine hive, and SeeThruCheck, which acts on
    // the user root alone, would leave later opens there.
    if (machineFallback_) {
        SetRootKey(HKEY_CURRENT_USER);
        machineFallback_ = false;
    }
}

// The user's product key is created when missing and can be written; the machine's is opened for
// reading and not created. A failed open is not raised here, so TSYSDATRegistry tests CurrentKey
// itself.
TRegistry2::TRegistry2(THive hive)
{
    if (hive == THive::User) {
        SetRootKey(HKEY_CURRENT_USER);
        OpenKey(VesqorProductKey, true);
    } else {
        SetRootKey(HKEY_LOCAL_MACHINE);
        OpenKeyReadOnlySeeThru(VesqorProductKey);
    }
}

std::string TRegistry2::ReadStringDef(const std::string& name, const std::string& def)
{
    try {
        if (ValueExistsSeeThru(name)) {
            std::string v = ReadStringSeeThru(name);
            // An empty stored string counts as missing and gives def, as does a registry error.
            // Other exceptions go on to the caller.
            if (!v.empty())
                return v;
        }
    } catch (const ERegistryException&) {
    }
    return def;
}

int TRegistry2::ReadIntegerDef(const std::string& name, int def)
{
    try {
        if (ValueExistsSeeThru(name))
            return ReadIntegerSeeThru(name);
    } catch (const ERegistryException&) {
    }
    return def;
}

bool TRegistry2::ReadBoolDef(const std::string& name, bool def) { return ReadIntegerDef(name, def ? 1 : 0) != 0; }

long double TRegistry2::ReadFloatDef(const std::string& name, long double def)
{
    // Here def stands for an absent value only. One that exists but does not convert goes through
    // ReadFloat, which shows a message and gives 0.
    return ValueExistsSeeThru(name) ? ReadFloat(name) : def;
}

long double TRegistry2::ReadFloat(const std::string& name)
{
    try {
        return StrToFloatDot(ReadStringSeeThru(name));
    } catch (const Exception&) {
        ShowSettingMessage(20627, name);
        return 0;
    }
}

// Floats are stored as text with a dot, the form ReadFloat converts back, so the user's decimal
// separator does not matter.
void TRegistry2::WriteFloat(const std::string& name, long double value) { WriteString(name, FloatToStrDot(value)); }

TSYSDATRegistry::TSYSDATRegistry() : TRegistry2(THive::User)
{
    // CurrentKey is tested first because the name has no leading backslash and opens relative to
    // the product key; without that key it would land elsewhere. On failure the object lives on
    // with opened_ false.
    opened_ = CurrentKey() && OpenKey("SYS_DAT", true);
    if (!opened_) {
        CloseKey();
        VesqorShowError(LoadLangString(20628));
    }
}

// Gives the shared object, making it when needed. A later call may replace it, so the reference is
// for immediate use, as the functions below do. An object that failed to open is kept until
// ResetSysDatRegistry, so its error message does not come up again at each read.
TSYSDATRegistry& SysDatRegistry()
{
    auto& instance = SysDatInstance();
    // The registry may have been emptied under the object (by a test, or another copy of the
    // program): a key that has gone is opened, and created, again.
    if (instance && instance->Opened()) {
        // A separate read-only object does the looking, which leaves the shared one's open key
        // alone.
        TRegistry probe(KEY_READ);
        if (!probe.KeyExists(SysDatKey()))
            instance.reset();
    }
    if (!instance)
        instance = std::make_unique<TSYSDATRegistry>();
    return *instance;
}

void ResetSysDatRegistry() { SysDatInstance().reset(); }

// The stored value comes first, then the table's default, then the null value. The null value also
// marks "not stored", so storing it is the same as storing nothing. With nothing stored, 2411
// gives 50.
int ReadSysDatInteger(int number)
{
    const int v = SysDatRegistry().ReadIntegerDef(ValueName(number), NullIntegerSYSValue);
    if (v != NullIntegerSYSValue)
        return v;
    const Default* d = DefaultOf(number, Default::Int);
    return d ? static_cast<int>(d->real) : NullIntegerSYSValue;
}

long double ReadSysDatFloat(int number)
{
    const long double v = SysDatRegistry().ReadFloatDef(ValueName(number), NullFloatSYSValue);
    // Unreadable text arrives here as 0, not as the null value, so it does not bring in the
    // table's default.
    if (v != static_cast<long double>(NullFloatSYSValue))
        return v;
    const Default* d = DefaultOf(number, Default::Real);
    return d ? d->real : static_cast<long double>(NullFloatSYSValue);
}

std::string ReadSysDatString(int number)
{
    std::string v = SysDatRegistry().ReadStringDef(ValueName(number), NullStringSYSValue);
    // ReadStringDef treats an empty stored string as missing, so an empty text written for 420
    // reads back as the default "$".
    if (v != NullStringSYSValue)
        return v;
    const Default* d = DefaultOf(number, Default::Text);
    return d ? d->text : NullStringSYSValue;
}

// A write that fails raises the registry error to the caller.
bool WriteSysDatInteger(int number, int value)
{
    SysDatRegistry().WriteInteger(ValueName(number), value);
    return true;
}

bool WriteSysDatString(int number, const std::string& value)
{
    SysDatRegistry().WriteString(ValueName(number), value);
    return true;
}

bool WriteSysDatFloat(int number, long double value)
{
    SysDatRegistry().WriteFloat(ValueName(number), value);
    return true;
}

namespace {

// A copy of the unit settings for quick reading. All fields are zero until LoadUnitSettings has
// run; loaded tells that state from real zeros.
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

namespace {

// A numbered setting less 1; a value that cannot be lowered is the run-time overflow error.
int SettingLessOne(int number)
{
    const int value = ReadSysDatInteger(number);
    // Lowering the smallest int would be undefined behaviour in C++, so it is caught before the
    // subtraction.
    if (value == std::numeric_limits<int>::min())
        throw EIntOverflow("Integer overflow: setting " + std::to_string(number));
    return value - 1;
}

}  // namespace

// Most codes are stored counting from 1 and cached counting from 0: the default 2 of setting 430
// becomes distance 1. Call it again after changing a stored setting, since the getters do not look
// at the registry.
void LoadUnitSettings()
{
    UnitSettings& u = Units();
    // Just the low byte is kept, so a stored 0 becomes 255 and not -1.
    u.distance = SettingLessOne(430) & 0xFF;
    u.angle = SettingLessOne(530);
    u.angleAlt = u.angle;
    u.azimuth = SettingLessOne(1430);
    u.code630 = SettingLessOne(630);
    u.code730 = SettingLessOne(730);
    u.area = SettingLessOne(2731);
    // One setting packs two: the low 16 bits hold the grade format counting from 1, the high 16
    // bits the ratio style as it is. 65538 is 1 * 65536 + 2, so ratioStyle is 1 and grade is 2 - 1
    // = 1. Unsigned arithmetic keeps the sign bit from spreading in the shift.
    const unsigned grade = static_cast<unsigned>(ReadSysDatInteger(2831));
    u.grade = static_cast<int>(grade & 0xFFFF) - 1;
    u.ratioStyle = static_cast<int>(grade >> 16);
    u.sideSlope = SettingLessOne(7022);
    u.grid = ReadSysDatInteger(7030);
    u.fromSouth = ReadSysDatInteger(7031) == 1;
    u.volume = SettingLessOne(3106);
    u.eastBeforeNorth = ReadSysDatInteger(2930) != 0;
    const int dc = ReadSysDatInteger(3117);
    // Three codes are accepted; any other, such as 0, becomes 46.
    u.decimalChar = dc == 44 || dc == 46 || dc == 250 ? dc : 46;
    // Set last, so an overflow error during a first load leaves it false, though the fields before
    // the error are already changed.
    u.loaded = true;
}

int GetDistanceUnits() { return Units().distance; }
int GetAngleUnits() { return Units().angle; }
int GetAngleUnitsAlt() { return Units().angleAlt; }
int GetAzimuthFormat() { return Units().azimuth; }
int GetUnitCode630() { return Units().code630; }
int GetUnitCode730() { return Units().code730; }
int GetAreaUnits() { return Units().area; }
// Changes the cached code and not the registry, so the next LoadUnitSettings or ResetUnitSettings
// discards it.
void SetAreaUnits(int code) { Units().area = code; }
int GetGradeFormat() { return Units().grade; }
int GetSideSlopeFormat() { return Units().sideSlope; }
int GetGradeRatioStyle() { return Units().ratioStyle; }
int GetGridOrientation() { return Units().grid; }
bool GetAzimuthFromSouth() { return Units().fromSouth; }
int GetVolumeUnits() { return Units().volume; }
// Metres in a foot: the US survey foot for distance code 7 (stored as 8), otherwise the
// international foot. Over 1000 feet the two differ by about 0.0006 m.
long double GetFootFactor() { return Units().distance == 7 ? 0.304800609601L : 0.3048L; }
bool GetUnitSettingsLoaded() { return Units().loaded; }
bool GetEastBeforeNorth() { return Units().eastBeforeNorth; }
int GetDecimalCharacter() { return Units().decimalChar; }
void ResetUnitSettings() { Units() = UnitSettings(); }

// As ReadStringDef has it, an empty stored value also gives def.
std::string ReadMachineSetting(const std::string& name, const std::string& def)
{
    return TRegistry2::CreateMachine().ReadStringDef(name, def);
}

std::string ReadUserSetting(const std::string& name, const std::string& def)
{
    return TRegistry2::CreateUser().ReadStringDef(name, def);
}

int ReadUserSettingInt(const std::string& name, int def) { return TRegistry2::CreateUser().ReadIntegerDef(name, def); }

bool WriteUserSetting(const std::string& name, const std::string& value)
{
    TRegistry2::CreateUser().WriteString(name, value);
    return true;
}

bool WriteUserSettingInt(const std::string& name, int value)
{
    TRegistry2::CreateUser().WriteInteger(name, value);
    return true;
}

namespace {

// The first four bytes of a symbol, never ending inside a UTF-8 sequence.
std::string CurrencyCut(const std::string& symbol)
{
    size_t n = std::min<size_t>(symbol.size(), 4);
    // A symbol of four bytes or fewer is kept whole and has no byte at n to test. With three ASCII
    // letters and a three-byte sign, n = 4 falls inside the sign, so n drops to 3 and the letters
    // remain.
    if (n < symbol.size())
        while (n > 0 && (static_cast<unsigned char>(symbol[n]) & 0xC0) == 0x80)
            --n;
    return symbol.substr(0, n);
}

}  // namespace

// Cut on reading as well as on writing, because the stored text may have been written by another
// route, such as WriteSysDatString.
std::string GetCurrencySymbol() { return CurrencyCut(ReadSysDatString(420)); }
bool SetCurrencySymbol(const std::string& symbol) { return WriteSysDatString(420, CurrencyCut(symbol)); }

// Runs a group of writes and turns a registry error into a shown message and false. Writes made
// before the error stay in the registry, and exceptions of other types pass through.
bool WriteSettingsReported(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const ERegistryException& e) {
        Application()->HandleException(e);
        return false;
    }
}

namespace {

struct ProjectDirs {
    std::string roadData, reports, exportDir, dataFiles, checkin;
};

ProjectDirs& Dirs()
{
    static ProjectDirs dirs;
    return dirs;
}

// The folder name comes back even when it could not be created, so the result does not show that
// the folder exists. An empty name stays empty and creates nothing.
std::string Forced(const std::string& folder)
{
    if (!folder.empty())
        ForceFolders(folder);
    return folder;
}

}  // namespace

bool FolderExists(const std::string& folder)
{
    // The error_code form makes an unreachable or malformed path give false where the other
    // overload would throw.
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

bool ForceFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    // Its result is ignored because it is false for a folder that already exists; FolderExists
    // decides instead, which also covers a failure to create.
    std::filesystem::create_directories(folder, ec);
    return FolderExists(folder);
}

// Replaces all five folders at once. The road data folder is created now, the others when their
// getters are called.
void SetProjectDirs(const std::string& roadData, const std::string& reports, const std::string& exportDir,
                    const std::string& dataFiles, const std::string& checkin)
{
    Dirs() = {roadData, reports, exportDir, dataFiles, checkin};
    Forced(roadData);
}

std::string GetProjectDir() { return Dirs().roadData; }
// The folder is created at each call if it is missing, so one deleted while the program runs comes
// back. GetProjectDir does not do this.
std::string GetReportsDir() { return Forced(Dirs().reports); }
std::string GetExportDir() { return Forced(Dirs().exportDir); }
std::string GetDataFilesDir() { return Forced(Dirs().dataFiles); }
std::string GetCheckinDir() { return Forced(Dirs().checkin); }
