#pragma once
// The coordinate geometry values: result codes with their texts, distances and azimuths with their
// measurement space, the test of a start coordinate for a space, and the angle functions.
#include "engine/base/tValueTypes.h"

// Measurement spaces: 2 and 3 are horizontal distances, every other is a slope distance; 3 and 5
// are distances at ground height.
using tMeasurementSpace = int;

enum tCogoErrorCode {
    kCogoOK = 0,
    kCogoNoGridCoordinates = 1,
    kCogoNoLocalCoordinates = 2,
    kCogoNoECEFCoordinates = 3,
    kCogoGroundNeedsHeight = 4,
    kCogo3DNeedsHeights = 5,
    kCogoGridAzimuthFromLLH = 6,
    kCogoGridDistanceFromLLH = 7,
    kCogoGroundAzimuthFromNEE = 8,
    kCogoGroundDistanceFromNEE = 9,
    kCogoDistanceFromECEF = 10,
    kCogoAzimuthFromECEF = 11,
    kCogoNoGridForDistance = 12,
    kCogoNoLocalForDistance = 13,
    kCogoNoECEFForDistance = 14,
    kCogoNoLocalForAzimuth = 15,
    kCogoNoGridForAzimuth = 16,
    kCogoNoECEFForAzimuth = 17,
    kCogoECEFAzimuthOnly = 18,
    kCogoECEFAzimuthMixed = 19,
    kCogoUnspecifiedComponents = 20,
};

class tCogoError : public tErrorBase {
public:
    tCogoError(int code = kCogoOK) : tErrorBase(code) {}
    tCogoError(const tCogoError&) = default;
    tCogoError& operator=(const tCogoError&) = default;
    // "Pembril: " and the text of the code; empty for success.
    tString Message() const override;
};

class tWorldDistance {
public:
    tWorldDistance() : distance_(kNullDouble), space_(0) {}
    tWorldDistance(double distance, tMeasurementSpace space) : distance_(distance), space_(space) {}
    double Distance() const { return distance_; }
    tMeasurementSpace MeasurementSpace() const { return space_; }

private:
    double distance_;
    tMeasurementSpace space_;
};

class tWorldAzimuth {
public:
    tWorldAzimuth(double azimuth = kNullDouble, tMeasurementSpace space = 0) : azimuth_(azimuth), space_(space) {}
    double Azimuth() const { return azimuth_; }
    tMeasurementSpace MeasurementSpace() const { return space_; }

private:
    double azimuth_;
    tMeasurementSpace space_;
};

// False (and code 20) when the first or second component is null; for a space other than 0, 2
// and 3 a null third component sets code 20 too, the answer staying true.
bool ValidCoordinateForSpace(const tLLH& coordinate, tMeasurementSpace space, tCogoError& error);

// Angles in radians; each answers the null value when an angle it needs is null.
// The angle in [0, 2π).
double NormaliseAngle(double angle);
// As NormaliseAngle, except that an angle within 1e-7 below 2π becomes 0, so that a direction
// written as a full turn reads as north.
double NormalizeAngle(double angle);
// Values of the azimuth field types (89 and 99 to 103) are held as the angle counted from grid east
// towards grid north, as the grid geometry works; a bearing, what the separations and the user give,
// is counted clockwise from grid north. Each is π/2 minus the other, in [0, 2π); null stays null.
// Every value that crosses from one convention to the other goes through these two.
double AzimuthFromBearing(double bearing);
double BearingFromAzimuth(double azimuth);
// The angle in [lower, lower + 2π); only the angle is tested for null.
double NormaliseAngleFrom(double angle, double lower);
// The spelling the survey library uses for NormaliseAngleFrom.
double NormalizeAngleFrom(double angle, double lower);
// A latitude folded into [−π/2, π/2]: |angle| reduced modulo π, π taken off a remainder above π/2,
// the sign of the angle kept.
double NormalizeLatitude(double angle);
// A longitude in [−π, π); π itself stays π.
double NormalizeLongitude(double angle);
// The direction halfway between two angles, in [0, 2π), taking the shorter way round.
double MeanAngle(double a, double b);
// The signed angle from a to b in (−π, π].
double AngleDifference(double a, double b);
// a + b in [0, 2π).
double AddAngles(double a, double b);
