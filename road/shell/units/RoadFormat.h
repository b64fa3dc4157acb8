#pragma once
// Values as text: numbers with the platform's or a fixed "." decimal separator, distances in the
// current units, stations in the five station styles, areas and volumes, angles as degrees,
// minutes and seconds or gons, as azimuths or quadrant bearings, and gradients; with the parsers.
// Values inside are metres, square and cubic metres, degrees and fractions; the null real shows
// and reads as "?".
#include "platform/vcl/SysUtils.h"

#include <string>

// Gradient formats of a gradient edit: the grade format setting, percent, ratio.
enum TGradientFormat { gfDefault, gfPercent, gfRatio };

inline constexpr int DistanceDecimals = 3;
inline constexpr int ReportDecimals = 2;
inline constexpr int GradientDecimals = 3;

// Numbers
long double StrToFloatNoThousands(const std::string& text);
long long StrToIntNoThousands(const std::string& text);
std::string FloatToStrFixed(int decimals, long double value);
long double StrToFloatDot(const std::string& text);
std::string FloatToStrDot(long double value);
std::string FloatToStrFixedDot(int decimals, long double value);
std::string FloatToStrPadded(int width, int decimals, long double value);
std::string DeleteAll(const std::string& part, const std::string& text);

// Distances, areas, volumes
long double DistanceUnitFactor(int code);
long double CurrentDistanceFactor();
std::string FormatDistance(TFloatFormat format, int precision, int decimals, long double metres);
std::string FormatDistanceWithUnit(long double metres);
std::string DistanceUnitSuffix();
long double ParseDistance(const std::string& text);
long double AreaUnitFactor(int code);
long double CurrentAreaFactor();
long double VolumeUnitFactor(int code);
long double CurrentVolumeFactor();
int ClampToInt(long double value);

// Stations
std::string FormatStationValue(int width, int decimals, int style, long double metres);
std::string FormatStation(int decimals, long double metres);
std::string FormatStationDot(int decimals, long double metres);
std::string FormatStationDefault(long double metres);
long double ParseStation(const std::string& text);

// Angles
void NormaliseDegrees360(long double& degrees);
void NormaliseDegrees180(long double& degrees);
long double Normalised360(long double degrees);
long double Normalised180(long double degrees);
long double RadiansAsDegrees(int rangeKind, long double radians);
long double DegreesAsRadians(int rangeKind, long double degrees);
std::string FormatAngleValue(int azimuthFormat, int angleUnits, bool reverse, int rangeKind, int dmsStyle,
                             int decimals, long double degrees);
std::string FormatAngle(int azimuthFormat, int angleUnits, bool reverse, int decimals, long double degrees);
std::string FormatAzimuth(long double degrees);
std::string FormatRadians(long double radians);
std::string FormatDMS(int decimals, int style, long double degrees);
// Reads an angle or bearing; error is 0 on success and 6 when the text is not an angle (the
// result is then the null real).
long double ParseAngleText(const std::string& text, int azimuthFormat, int angleUnits, bool reverse,
                           long double minimum, long double maximum, int& error);
// Reads degrees, minutes and seconds (or gons, units 1); ok tells whether the text was read.
long double ParseDMS(const std::string& text, int angleUnits, bool& ok);
// The degree sign, as the program's texts hold it (UTF-8).
std::string DegreeSymbol();

// Gradients
std::string FormatGradient(int decimals, TGradientFormat format, long double value);
