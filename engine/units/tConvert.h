#pragma once
// The value formatting facade: static operations that format a value of a survey field type as
// display text and parse display text back, through the field type converters shared by the whole
// process. Parse operations answer 1 when the text was accepted, 0 otherwise.

#include "engine/base/tString.h"
#include "engine/base/tTime.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/units/UnitTypes.h"

class tSurveyPacket;

class tConvert {
public:
    tConvert() = delete;

    // Reals of fixed field types.
    static tString Angle(double value);
    static int Angle(const tString& text, double& value);
    static tString PreciseAngle(double value);
    static int PreciseAngle(const tString& text, double& value);
    static tString Azimuth(double value);
    static int Azimuth(const tString& text, double& value);
    static tString Latitude(double value);
    static int Latitude(const tString& text, double& value);
    static tString Longitude(double value);
    static int Longitude(const tString& text, double& value);
    static tString Real(double value);
    static int Real(const tString& text, double& value);
    static tString PreciseReal(double value);
    static int PreciseReal(const tString& text, double& value);
    static tString Length(double value);
    static int Length(const tString& text, double& value);
    static tString PreciseLength(double value);
    static int PreciseLength(const tString& text, double& value);
    static tString CoordinateDelta(double value);
    // Elevation differences are shown like elevations (field type 71).
    static tString ElevationDelta(double value);
    static int ElevationDelta(const tString& text, double& value);
    static tString Height(double value);
    static tString Easting(double value);
    static tString Northing(double value);

    // Integer and enumerated values of fixed field types.
    static tString Quality(long value);
    static tString SolutionVector(long value);
    static tString FieldMethod(long value);
    static tString SolutionType(long value);
    static tString ObservationClass(long value);
    static tString ObservationStatus(long value);
    static tString DimensionSpace(long value);
    static tString Colour(long value);
    static tString AntennaType(long value);
    static int AntennaType(const tString& text, long& value);
    static tString AntennaMeasurement(long value);
    static int AntennaMeasurement(const tString& text, long& value);

    // Values whose field type the caller gives.
    static tString Long(tSurveyFieldTypes type, long value);
    static int Long(const tString& text, tSurveyFieldTypes type, long& value);
    // Short values always use field type 9.
    static tString Short(tSurveyFieldTypes type, short value);
    static int Short(const tString& text, tSurveyFieldTypes type, short& value);
    static tString Boolean(tSurveyFieldTypes type, bool value);
    static int Boolean(const tString& text, tSurveyFieldTypes type, bool& value);
    static tString Byte(tSurveyFieldTypes type, signed char value);
    static int Byte(const tString& text, tSurveyFieldTypes type, signed char& value);
    static tString Double(tSurveyFieldTypes type, double value);
    static int Double(const tString& text, tSurveyFieldTypes type, double& value);
    static tString String(tSurveyFieldTypes type, const tString& value);
    static int String(const tString& text, tSurveyFieldTypes type, tString& value);

    // Value-returning parses: field type 9 and 68; a refused text gives 0 and the null real.
    static long Long(const tString& text);
    static double Double(const tString& text);
    // A real written with "." as its decimal separator.
    static int LocaleIndependentDouble(const tString& text, double& value);
    static tString UserToStandardPunctuation(const tString& text);
    // The user's grouping and decimal separators as they stand now, for a batch of values
    // written in one go: ToStandard gives what UserToStandardPunctuation gives while they stand.
    struct tUserPunctuation {
        tString grouping, decimal;
        bool known = false;  // false without a real converter: texts stay as they are
        static tUserPunctuation Current();
        tString ToStandard(const tString& text) const;
    };
    static tString StandardToUserPunctuation(const tString& text);

    // Dates and times through the date-time converters of their field types.
    static tString DateTime(double value);
    static tString Time(const tTime& value);
    static int Time(const tString& text, tTime& value);
    static tString GPSTime(const tGPSTime& value);
    static int GPSTime(const tString& text, tGPSTime& value);
    static int GPSTime(const tString& text, tGPSTime& value, int dateOnly, int startOfDay);
    static int AbsoluteGPSTime(const tString& text, tGPSTime& value);
    // A day given by its number in the local year of value (1 for 1 January): with dayOption set,
    // a text of digits alone is such a number; the time becomes the start of that local day
    // (startOfDay) or its last second. Any other text is read as GPSTime(text, value, dayOption,
    // startOfDay). A null value has no year, so a day number is then refused.
    static int DayNumber(const tString& text, tGPSTime& value, int dayOption, int startOfDay);

    // The clock that "now" and "today" are read from (UTC); none restores the computer's clock.
    // Tests set their own; the clock must outlive its use.
    static void SetClock(tClock* clock);
    static tTime Now();

    // Scale factors shown as ratios 1:n through the scale converter.
    static tString Scale(double factor);
    static int Scale(const tString& text, double& factor);
    // The length of an interval given in seconds; empty when end lies before start.
    static tString GPSTimeSpan(double start, double end);
    static tGPSTime DoubleToGPSTime(double seconds);
    static double GPSTimeToDouble(const tGPSTime& value);

    // The display text of a packet field, and a text parsed into it (1 when accepted).
    static tString PacketField(tSurveyPacket& packet, int field);
    static int PacketField(const tString& text, tSurveyPacket& packet, int field);

    // Parts per million: the value times 1 000 000 and the unit text of resource 62.
    static tString PPM(const double& value, int precise);
    static int PPM(const tString& text, double& value, int precise);
    static tString ProjectionScaleFactor(const double& value);
    static tString BaselineRatio(double value);
    static int BaselineRatio(const tString& text, double& value);
    static tString BaselineRefVar(double value);
    static int BaselineRefVar(const tString& text, double& value);
    static tString BaselineRMS(double value);
    static int BaselineRMS(const tString& text, double& value);
    static tString TerrObsDerivation(tTerrObsDerivation value);

    // Numbers of the network adjustment engine.
    static double NullAsZero(double value, double zero);
    static double DLLLatLongToRadians(double degrees);
    static double DLLAngleToRadians(double degrees);
    static double DLLResidualToRadians(double seconds);
    static double DLLToScale(double scale);
    static double RadiansToDLLAngle(double radians);
};
