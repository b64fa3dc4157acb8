#pragma once
// Value types the engine's parameter block shares with the coordinate system record model: narrow
// and UTF-16 texts, the three-vector, and the zone group's display settings. Only what the
// parameter block, the CSIB builder and the wizard system object use; their stream forms are in
// geo_value_streams.
#include <cstdint>
#include <string>

using tCharString = std::string;     // narrow text (UTF-8 in memory)
using tWideString = std::u16string;  // UTF-16 text

namespace vorna {
class tInputStream;
class tOutputStream;
}  // namespace vorna

inline constexpr double kGeoNull = 1e308;  // the null value of a double, compared exactly

// Three doubles x, y, z; exact equality. The null vector holds 1e308 in all three.
class tVector3 {
public:
    tVector3() = default;  // 0, 0, 0
    tVector3(double x, double y, double z) : x_(x), y_(y), z_(z) {}
    // Stream form: version byte 0, then x, y, z (25 bytes). Another version records error 1 and
    // leaves 0, 0, 0.
    explicit tVector3(vorna::tInputStream& in);
    void Write(vorna::tOutputStream& out) const;
    static tVector3 Null() { return {kGeoNull, kGeoNull, kGeoNull}; }

    double X() const { return x_; }
    double Y() const { return y_; }
    double Z() const { return z_; }
    void SetX(double v) { x_ = v; }
    void SetY(double v) { y_ = v; }
    void SetZ(double v) { z_ = v; }
    bool operator==(const tVector3& o) const { return x_ == o.x_ && y_ == o.y_ && z_ == o.z_; }

private:
    double x_ = 0, y_ = 0, z_ = 0;
};

// Display settings of a zone group: units, display code, coordinate and azimuth directions and the
// altitude reference.
class tAziParameters {
public:
    tAziParameters() = default;
    tAziParameters(const tAziParameters&) = default;
    tAziParameters& operator=(const tAziParameters&) = default;
    virtual ~tAziParameters() = default;

    // Stream form: version byte 2, the horizontal and vertical unit letters, the three flags as
    // 32-bit values, the display code and altitude reference digits (17 bytes). Reads versions 0
    // to 2; a newer version, or an unknown letter or digit, records error 1 (the field keeps its
    // default). Writing a value without a letter or digit records error 1 and leaves its byte out.
    explicit tAziParameters(vorna::tInputStream& in);
    void Write(vorna::tOutputStream& out) const;
    // The stream version read last (2 unless read from an older stream).
    std::uint8_t Version() const { return version_; }

    std::int32_t HorizontalUnit() const { return horizontalUnit_; }
    void HorizontalUnit(std::int32_t v) { horizontalUnit_ = v; }
    std::int32_t VerticalUnit() const { return verticalUnit_; }
    void VerticalUnit(std::int32_t v) { verticalUnit_ = v; }
    std::int32_t DisplayCode() const { return displayCode_; }
    void DisplayCode(std::int32_t v) { displayCode_ = v; }
    std::int32_t SouthAzimuth() const { return southAzimuth_; }
    void SouthAzimuth(std::int32_t v) { southAzimuth_ = v; }
    std::int32_t IncreasesSouth() const { return increasesSouth_; }
    void IncreasesSouth(std::int32_t v) { increasesSouth_ = v; }
    std::int32_t IncreasesWest() const { return increasesWest_; }
    void IncreasesWest(std::int32_t v) { increasesWest_ = v; }
    std::int32_t AltitudeReference() const { return altitudeReference_; }
    void AltitudeReference(std::int32_t v) { altitudeReference_ = v; }

    bool operator==(const tAziParameters& o) const
    {
        return horizontalUnit_ == o.horizontalUnit_ && verticalUnit_ == o.verticalUnit_ &&
               displayCode_ == o.displayCode_ && southAzimuth_ == o.southAzimuth_ &&
               increasesSouth_ == o.increasesSouth_ && increasesWest_ == o.increasesWest_ &&
               altitudeReference_ == o.altitudeReference_;
    }

private:
    std::int32_t horizontalUnit_ = 0, verticalUnit_ = 0, displayCode_ = 1;
    std::int32_t southAzimuth_ = 0, increasesSouth_ = 0, increasesWest_ = 0;
    std::int32_t altitudeReference_ = 3;
    std::uint8_t version_ = 2;
};

namespace vorna {

// The azimuth reference, coordinate direction and false origin of a zone as the wizard reads them.
// (The data engine has a class of this name with another layout.)
class tZoneOrientation {
public:
    virtual ~tZoneOrientation() = default;

    // The angle (radians) seen from the azimuth reference: 2 from south (x - pi), 3 counter-
    // clockwise from east (pi/2 - x), else unchanged; normalised into [0, 2 pi). Its own inverse up
    // to a whole turn. The null value stays null.
    double Turn(double angle) const;

    std::int32_t AzimuthReference() const { return azimuthReference_; }
    void AzimuthReference(std::int32_t v) { azimuthReference_ = v; }
    std::int32_t CoordinateDirection() const { return coordinateDirection_; }
    void CoordinateDirection(std::int32_t v) { coordinateDirection_ = v; }
    double FalseNorthing() const { return falseNorthing_; }
    void FalseNorthing(double v) { falseNorthing_ = v; }
    double FalseEasting() const { return falseEasting_; }
    void FalseEasting(double v) { falseEasting_ = v; }

private:
    std::int32_t azimuthReference_ = 1, coordinateDirection_ = 2;
    double falseNorthing_ = 0, falseEasting_ = 0;
};

}  // namespace vorna
