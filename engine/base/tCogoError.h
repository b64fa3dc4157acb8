#pragma once
// The coordinate geometry values the follow-azimuth operation needs: result codes, distances and
// azimuths with their measurement space, and the test of a start coordinate for a space.
#include "engine/base/tValueTypes.h"

// Measurement spaces: 2 and 3 are horizontal distances, every other is a slope distance; 3 and 5
// are distances at ground height.
using tMeasurementSpace = int;

enum tCogoErrorCode {
    kCogoOK = 0,
    kCogoNoLocalCoordinates = 2,
    kCogoGroundNeedsHeight = 4,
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
