#pragma once
// Numbered settings: values of the product key's "SYS_DAT" subkey named by the decimal setting
// number, read from the user hive with a per-value fallback to the machine hive, and a built-in
// default when neither holds the value.
#include "platform/vcl/Registry.h"

#include <functional>
#include <string>

// The product key of the road link program, below both hives.
inline constexpr const char* VesqorProductKey = "Software\\Corvane\\Corvane Vantrel\\4.0";

// What a reader answers for a number that has no built-in default and no stored value.
inline constexpr int NullIntegerSYSValue = 2147483647;
inline constexpr double NullFloatSYSValue = 1e300;
inline constexpr const char* NullStringSYSValue = "NullStringSYSValue";

// A registry object that reads through the user hive to the machine hive: a key missing from the
// user hive is opened (read-only) in the machine hive when it is there, and a single value missing
// from an open user key is read from the same key of the machine hive; the object is back on the
// user key afterwards.
class TSeeThruRegistry : public TRegistry {
public:
    TSeeThruRegistry();
    bool OpenKeySeeThru(const std::string& key, bool canCreate);
    bool OpenKeyReadOnlySeeThru(const std::string& key);
    bool ValueExistsSeeThru(const std::string& name);
    int ReadIntegerSeeThru(const std::string& name);
    std::string ReadStringSeeThru(const std::string& name);
    void CloseKeys();
    // The open key was found only in the machine hive.
    bool MachineFallback() const { return machineFallback_; }
    // A single value is being read from the machine hive.
    bool ValueFallbackActive() const { return valueFallback_; }

private:
    void SeeThruCheck(const std::string& path);
    void BeginValueFallback(const std::string& name);
    void EndValueFallback();

    bool machineFallback_ = false;
    bool valueFallback_ = false;
    std::string savedPath_;
    REGSAM savedAccess_ = KEY_ALL_ACCESS;
};

// A registry object on the product key, with typed readers that give a default.
class TRegistry2 : public TSeeThruRegistry {
public:
    enum class THive { User, Machine };
    // User: the user hive's product key, created when missing. Machine: the machine hive's,
    // read-only.
    explicit TRegistry2(THive hive);
    static TRegistry2 CreateUser() { return TRegistry2(THive::User); }
    static TRegistry2 CreateMachine() { return TRegistry2(THive::Machine); }

    // The value when it exists and is not empty; else the default.
    std::string ReadStringDef(const std::string& name, const std::string& def);
    // The value when it exists (and has the type); else the default.
    int ReadIntegerDef(const std::string& name, int def);
    long double ReadFloatDef(const std::string& name, long double def);
    bool ReadBoolDef(const std::string& name, bool def);
    // A real stored as text with "." ("?" the null real). A text that is no number shows text
    // 20627 naming the value and reads 0.
    long double ReadFloat(const std::string& name);
    void WriteFloat(const std::string& name, long double value);
};

// The user hive's product key with its "SYS_DAT" subkey open (created when missing). When that
// cannot be opened, text 20628 is shown; reads then give their defaults and writes fail.
class TSYSDATRegistry : public TRegistry2 {
public:
    TSYSDATRegistry();
    bool Opened() const { return opened_; }

private:
    bool opened_ = false;
};

// The process-wide numbered settings object. It is made on first use, and made again when its
// key has gone from the user hive (the registry was emptied).
TSYSDATRegistry& SysDatRegistry();
// Frees the process-wide object; the next use makes a new one (tests).
void ResetSysDatRegistry();

int ReadSysDatInteger(int number);
// A stored text that is not a number shows text 20627 naming the value and reads as 0.
long double ReadSysDatFloat(int number);
std::string ReadSysDatString(int number);
// Writes into the user hive; true. A value that cannot be written (the key could not be opened or
// the value not set) raises the registry error (ERegistryException).
bool WriteSysDatInteger(int number, int value);
bool WriteSysDatFloat(int number, long double value);
bool WriteSysDatString(int number, const std::string& value);

// Single values of the product key. The machine setting is read from the machine hive only; the
// user settings from the user hive with a fallback to the machine hive.
std::string ReadMachineSetting(const std::string& name, const std::string& def);
std::string ReadUserSetting(const std::string& name, const std::string& def);
int ReadUserSettingInt(const std::string& name, int def);
bool WriteUserSetting(const std::string& name, const std::string& value);
bool WriteUserSettingInt(const std::string& name, int value);
// Setting 420, at most 4 characters both ways.
std::string GetCurrencySymbol();
bool SetCurrencySymbol(const std::string& symbol);
// Runs settings writes for a caller that must go on to its end (a form closing, a project
// opening, an edit ending): a registry error they raise is shown through the application's
// exception handler, as an error of a command is, and the answer is false.
bool WriteSettingsReported(const std::function<void()>& write);

// The process-wide unit settings, loaded from the numbered settings. Until LoadUnitSettings has
// run every accessor answers 0 or false.
void LoadUnitSettings();
int GetDistanceUnits();
int GetAngleUnits();
int GetAngleUnitsAlt();
int GetAzimuthFormat();
int GetUnitCode630();
int GetUnitCode730();
int GetAreaUnits();
void SetAreaUnits(int code);
int GetGradeFormat();
int GetSideSlopeFormat();
int GetGradeRatioStyle();
int GetGridOrientation();
bool GetAzimuthFromSouth();
int GetVolumeUnits();
long double GetFootFactor();
bool GetUnitSettingsLoaded();
bool GetEastBeforeNorth();
int GetDecimalCharacter();
// Forgets the loaded unit settings (tests).
void ResetUnitSettings();

// The folders of the open project: road data, reports, export, data files and check-in, set
// together (the road data folder is created when it is not empty). GetProjectDir answers the road
// data folder as it was set (empty without a project); the other getters create their folder with
// its parents before answering it, unless it is empty.
void SetProjectDirs(const std::string& roadData, const std::string& reports, const std::string& exportDir,
                    const std::string& dataFiles, const std::string& checkin);
std::string GetProjectDir();
std::string GetReportsDir();
std::string GetExportDir();
std::string GetDataFilesDir();
std::string GetCheckinDir();
// Whether the folder exists; creates a folder with all missing parents (true when it exists after).
bool FolderExists(const std::string& folder);
bool ForceFolders(const std::string& folder);
