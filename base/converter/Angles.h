#pragma once
// Angle texts of the converter component: degrees-minutes-seconds, degrees and decimal minutes,
// decimal degrees, grads and mils; azimuths and quadrant bearings; latitudes and longitudes with
// hemisphere symbols. Values are radians.

#include "base/converter/NumberStyle.h"

#include <string>
#include <string_view>

namespace corecvt {

struct AngleStyle {
    NumberStyle number;
    int angleFormat = 0;   // cvtAngleFormats: 0 DMS, 1 degrees and decimal minutes, 2 decimal degrees
    int angleUnits = 1;    // cvtAngleUnits: 1 degrees, 2 grads, 3 mils
    std::string degreesSymbol = "\xC2\xB0";
    std::string minutesSymbol = "'";
    std::string secondsSymbol = "\"";
    bool showUnits = false;
    bool showUnitsSecond = false;
};

// Units per full circle of cvtAngleUnits 0 to 3 (radians, degrees, grads, mils); 0 out of range.
double UnitsPerCircle(int unit);

// An angle without sign handling beyond the number style's (the value may be negative).
bool FormatAngle(double radians, const AngleStyle& style, std::string& text);
// How a sexagesimal text was read: its numbers, how many carry a unit mark, and whether the last
// number's mark touches it (as in 56s).
struct AngleReading {
    int numbers = 0;
    int marked = 0;
    bool lastMarkAttached = false;
};

// Reads an angle in the style's units and format; the sign may be written as the style writes it.
// In degrees a unit mark decides what its number is; marks come in the order degrees, minutes,
// seconds, each at most once, and a number without one takes the place after the one before it.
// A lone number without marks is a packed DDD.MMSS (DDD.MM) number in the sexagesimal formats.
bool ParseAngle(std::string_view text, const AngleStyle& style, double& radians, AngleReading* reading = nullptr);

// The text of a non-negative angle without any sign, prefix or suffix.
bool FormatAngleMagnitude(double radians, const AngleStyle& style, std::string& text);

} // namespace corecvt
