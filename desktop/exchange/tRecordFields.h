#pragma once
// A cursor over one line of text that cuts fields off the line, by a separator character or by a
// given width, and converts them to integers, reals in SI units (metres, radians, kelvin,
// millimetres of mercury) or positions in a word list. tAsciiObsRecordFields adds the latitude,
// longitude and azimuth fields of the ASCII observation file.
//
// A field beyond the end of the line reads as empty: reals null (1e308), integers 0.
#include "engine/base/tString.h"

class tRecordFields {
public:
    virtual ~tRecordFields() = default;

    void SetLine(const tString& text);
    void Rewind();
    // NUL: no separator, a field runs to the end of the line.
    void SetSeparator(char separator) { separator_ = separator; }
    void SetMissingValue(const tString& text) { missing_ = text; }
    void SetAngularUnits(int units) { angularUnits_ = units; }
    void SetDistanceUnits(int units) { distanceUnits_ = units; }
    void SetHeightUnits(int units) { heightUnits_ = units; }
    void SetCoordinateUnits(int units) { coordinateUnits_ = units; }
    void SetTemperatureUnits(int units) { temperatureUnits_ = units; }
    void SetPressureUnits(int units) { pressureUnits_ = units; }
    // Whether the text stands at the cursor (then passed); false at the end of the line.
    bool ExpectKeyword(const char* text);
    // The same; a miss sets the error flag.
    void Expect(const char* text);
    int LengthToSeparator();
    int HasError() const { return error_; }
    void SetError() { error_ = 1; }

    // Distance unit factors to metres and angle unit factors to radians, by unit number.
    static double DistanceFactor(int units);
    static double AngleFactor(int units);

    virtual int ParseDistance(double& out, const tString& text, int units);
    virtual int ParseAngle(double& out, const tString& text, int units);
    virtual int ParseReal(double& out, const tString& text, double factor);
    virtual int GetField(tString& out, int length);
    virtual int GetNextField(tString& out) { return GetField(out, LengthToSeparator()); }
    virtual int GetInteger(long& out, int length);
    virtual int GetNextInteger(long& out) { return GetInteger(out, LengthToSeparator()); }
    virtual int GetLong(long& out, int length) { return GetInteger(out, length); }
    virtual int GetNextLong(long& out) { return GetLong(out, LengthToSeparator()); }
    virtual int GetDistance(double& out, int length, int units);
    virtual int GetAngle(double& out, int length, int units);
    virtual int GetScaledReal(double& out, int length, double factor);
    virtual int GetNextScaledReal(double& out, double factor) { return GetScaledReal(out, LengthToSeparator(), factor); }
    virtual int GetReal(double& out, int length) { return GetScaledReal(out, length, 1.0); }
    virtual int GetNextReal(double& out) { return GetReal(out, LengthToSeparator()); }
    virtual int GetAngularValue(double& out, int length) { return GetAngle(out, length, angularUnits_); }
    virtual int GetNextAngularValue(double& out) { return GetAngularValue(out, LengthToSeparator()); }
    virtual int GetDistanceValue(double& out, int length) { return GetDistance(out, length, distanceUnits_); }
    virtual int GetNextDistanceValue(double& out) { return GetDistanceValue(out, LengthToSeparator()); }
    virtual int GetHeightValue(double& out, int length) { return GetDistance(out, length, heightUnits_); }
    virtual int GetNextHeightValue(double& out) { return GetHeightValue(out, LengthToSeparator()); }
    virtual int GetCoordinateValue(double& out, int length) { return GetDistance(out, length, coordinateUnits_); }
    virtual int GetNextCoordinateValue(double& out) { return GetCoordinateValue(out, LengthToSeparator()); }
    // Kelvin.
    virtual int GetTemperature(double& out, int length);
    virtual int GetNextTemperature(double& out) { return GetTemperature(out, LengthToSeparator()); }
    // Millimetres of mercury.
    virtual int GetPressure(double& out, int length);
    virtual int GetNextPressure(double& out) { return GetPressure(out, LengthToSeparator()); }
    // The position of the field's word in the null-terminated list, compared without regard to
    // case; 0 and false when none equals it.
    virtual int GetListed(long& out, int length, const char* const* words);
    virtual int GetNextListed(long& out, const char* const* words) { return GetListed(out, LengthToSeparator(), words); }

protected:
    tString line_;
    int position_ = 0;
    char separator_ = 0;
    tString missing_;
    int consumeSeparator_ = 0;
    int error_ = 0;
    int angularUnits_ = 1;
    int distanceUnits_ = 0;
    int heightUnits_ = 0;
    int coordinateUnits_ = 0;
    int temperatureUnits_ = 0;
    int pressureUnits_ = 2;
};

class tAsciiObsRecordFields : public tRecordFields {
public:
    // Decimal degrees followed by the hemisphere letter ("S" and "W" negate); a field of one
    // character is an error.
    virtual int GetNextLatitude(double& out);
    virtual int GetNextLongitude(double& out);
    // An angle turned into the project's grid orientation (orientation code 1 when no project is
    // open).
    virtual int GetNextAzimuth(double& out);
    // The first code of the zone orientation used by GetNextAzimuth.
    void SetOrientationCode(int code) { orientationCode_ = code; }

private:
    int GetNextHemisphere(double& out, char negative);
    int orientationCode_ = 1;
};
