#pragma once
// The small value types passed by value across every library interface: the null real, coordinate
// triples, ratios, colours, the zone orientation record and the error base.
//
// The null real: every real field uses 1e308 for "no value"; single-precision fields use 1e38.
#include "engine/base/tString.h"

#include <cstdint>
#include <cstring>

constexpr double kNullDouble = 1e308;
constexpr float kNullFloat = 1e38f;

// True when the value is the null real (comparing the value and comparing the bit pattern agree).
constexpr bool IsNullDouble(double v) { return v == kNullDouble; }
constexpr bool IsNullFloat(float v) { return v == kNullFloat; }
// True when the 64-bit pattern of the value is that of the null real.
inline bool HasNullDoublePattern(double v)
{
    const double null = kNullDouble;
    return std::memcmp(&v, &null, sizeof v) == 0;
}

// Grid coordinate: northing, easting, elevation (metres).
class tNEE {
public:
    tNEE() = default;
    tNEE(double north, double east, double elevation) : north_(north), east_(east), elevation_(elevation) {}
    static tNEE FromEastNorth(double east, double north, double elevation) { return tNEE(north, east, elevation); }

    double North() const { return north_; }
    double East() const { return east_; }
    double Elevation() const { return elevation_; }
    void SetNorth(double v) { north_ = v; }
    void SetEast(double v) { east_ = v; }
    void SetElevation(double v) { elevation_ = v; }
    bool operator==(const tNEE& o) const { return north_ == o.north_ && east_ == o.east_ && elevation_ == o.elevation_; }

private:
    double north_ = kNullDouble;
    double east_ = kNullDouble;
    double elevation_ = kNullDouble;
};

// Geographic coordinate: latitude and longitude (radians), height (metres).
class tLLH {
public:
    tLLH() = default;
    tLLH(double latitude, double longitude, double height) : latitude_(latitude), longitude_(longitude), height_(height) {}

    double Latitude() const { return latitude_; }
    double Longitude() const { return longitude_; }
    double Height() const { return height_; }
    void SetLatitude(double v) { latitude_ = v; }
    void SetLongitude(double v) { longitude_ = v; }
    void SetHeight(double v) { height_ = v; }
    bool operator==(const tLLH& o) const { return latitude_ == o.latitude_ && longitude_ == o.longitude_ && height_ == o.height_; }

private:
    double latitude_ = kNullDouble;
    double longitude_ = kNullDouble;
    double height_ = kNullDouble;
};

// Two coordinates x, y.
class t2DCoord {
public:
    t2DCoord() = default;
    t2DCoord(double x, double y) : x_(x), y_(y) {}

    double X() const { return x_; }
    double Y() const { return y_; }
    void SetX(double v) { x_ = v; }
    void SetY(double v) { y_ = v; }
    bool operator==(const t2DCoord& o) const { return x_ == o.x_ && y_ == o.y_; }

private:
    double x_ = kNullDouble;
    double y_ = kNullDouble;
};

// Three coordinates x, y, z.
class t3DCoord {
public:
    t3DCoord() = default;
    t3DCoord(double x, double y, double z) : x_(x), y_(y), z_(z) {}

    double X() const { return x_; }
    double Y() const { return y_; }
    double Z() const { return z_; }
    void SetX(double v) { x_ = v; }
    void SetY(double v) { y_ = v; }
    void SetZ(double v) { z_ = v; }
    bool operator==(const t3DCoord& o) const { return x_ == o.x_ && y_ == o.y_ && z_ == o.z_; }

private:
    double x_ = kNullDouble;
    double y_ = kNullDouble;
    double z_ = kNullDouble;
};

// A ratio of two reals; null when either is null.
class tRatio {
public:
    tRatio() = default;
    tRatio(double numerator, double denominator) : numerator_(numerator), denominator_(denominator) {}

    double Numerator() const { return numerator_; }
    double Denominator() const { return denominator_; }
    bool IsNull() const { return HasNullDoublePattern(numerator_) || denominator_ == kNullDouble; }
    // Both values multiplied by one factor so that the numerator (denominator) becomes x; a null
    // ratio or one whose value divided by is 0 comes back unchanged.
    tRatio ScaleNumeratorTo(double x) const
    {
        if (IsNull() || numerator_ == 0.0) return *this;
        const double k = x / numerator_;
        return tRatio(numerator_ * k, denominator_ * k);
    }
    tRatio ScaleDenominatorTo(double x) const
    {
        if (IsNull() || denominator_ == 0.0) return *this;
        const double k = x / denominator_;
        return tRatio(numerator_ * k, denominator_ * k);
    }

private:
    double numerator_ = kNullDouble;
    double denominator_ = kNullDouble;
};

// A colour; configuration texts write it as "<red,green,blue>".
class tRGBColour {
public:
    tRGBColour() = default;
    tRGBColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : red_(red), green_(green), blue_(blue) {}
    std::uint8_t Red() const { return red_; }
    std::uint8_t Green() const { return green_; }
    std::uint8_t Blue() const { return blue_; }
    bool operator==(const tRGBColour& o) const { return red_ == o.red_ && green_ == o.green_ && blue_ == o.blue_; }

private:
    std::uint8_t red_ = 0;
    std::uint8_t green_ = 0;
    std::uint8_t blue_ = 0;
};

// The orientation record of a zone: two codes and two reals, whose meaning the coordinate system
// parameters give.
class tZoneOrientation {
public:
    tZoneOrientation() = default;
    tZoneOrientation(const tZoneOrientation&) = default;
    tZoneOrientation& operator=(const tZoneOrientation&) = default;
    virtual ~tZoneOrientation() = default;

    std::int32_t FirstCode() const { return firstCode_; }
    std::int32_t SecondCode() const { return secondCode_; }
    void SetFirstCode(std::int32_t code) { firstCode_ = code; }
    double FirstReal() const { return firstReal_; }
    double SecondReal() const { return secondReal_; }
    void SetFirstReal(double v) { firstReal_ = v; }
    void SetSecondReal(double v) { secondReal_ = v; }

    // A direction angle (radians) turned into the zone's orientation: the first code 2 (azimuths
    // from south) subtracts π, 3 gives π/2 minus the angle, any other code leaves it; the result
    // lies in [0, 2π). The null real stays null.
    double ConvertAzimuth(double angle) const;

private:
    std::int32_t firstCode_ = 1;
    std::int32_t secondCode_ = 2;
    double firstReal_ = 0.0;
    double secondReal_ = 0.0;
};

// The base of the suite's error objects: an error code and a text made by the derived class.
class tErrorBase {
public:
    explicit tErrorBase(std::int32_t code) : code_(code) {}
    virtual ~tErrorBase() = default;
    std::int32_t ErrorCode() const { return code_; }
    virtual tString Message() const = 0;

protected:
    tErrorBase(const tErrorBase&) = default;
    tErrorBase& operator=(const tErrorBase&) = default;

private:
    std::int32_t code_;
};
