#pragma once
// Numbered settings: values of the product key's "SYS_DAT" subkey named by the decimal setting
// number, read from the user hive with a per-value fallback to the machine hive, and a built-in
// default when neither holds the value.
#include <string>

// The product key of the road link program, below both hives.
inline constexpr const char* VesqorProductKey = "Software\\Corvane\\Corvane Vantrel\\4.0";

// What a reader answers for a number that has no built-in default and no stored value.
inline constexpr int NullIntegerSYSValue = 2147483647;
inline constexpr double NullFloatSYSValue = 1e300;
inline constexpr const char* NullStringSYSValue = "NullStringSYSValue";

int ReadSysDatInteger(int number);
// A stored text that is not a number shows text 20627 naming the value and reads as 0.
long double ReadSysDatFloat(int number);
std::string ReadSysDatString(int number);
// Writes into the user hive. False when the key could not be opened or the value not written.
bool WriteSysDatInteger(int number, int value);
bool WriteSysDatFloat(int number, long double value);
bool WriteSysDatString(int number, const std::string& value);

// Single values of the product key. The machine setting is read from the machine hive only; the
// user settings from the user hive with a fallback to the machine hive.
std::string ReadMachineSetting(const std::string& name, const std::string& def);
std::string ReadUserSetting(const std::string& name, const std::string& def);
bool WriteUserSetting(const std::string& name, const std::string& value);
// Setting 420, at most 4 characters both ways.
std::string GetCurrencySymbol();
bool SetCurrencySymbol(const std::string& symbol);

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
