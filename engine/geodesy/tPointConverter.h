#pragma once
// The conversion of coordinates from one coordinate system (the source transformer's) into
// another (the target's). The arithmetic belongs to the coordinate system subsystem, which
// installs a conversion factory; without one, or when the factory cannot convert between the two
// systems, the converter reports that there is nothing to do (DontBother) and leaves every value
// as it is.
#include "engine/schema/tTableType.h"

#include <functional>
#include <memory>

class tSelectionSet;
class tSurveyPacket;
class tTolvarWorldTransformer;
class tViewRS;

// One conversion between two coordinate systems.
class tCoordinateConversion {
public:
    virtual ~tCoordinateConversion() = default;
    // A grid coordinate (north, east, elevation, ellipsoidal height) in place.
    virtual void ConvertNEEH(double& north, double& east, double& elevation, double& height) = 0;
    // A local geographic coordinate (latitude, longitude, ellipsoidal height, elevation) in place.
    virtual void ConvertLLHE(double& latitude, double& longitude, double& height, double& elevation) = 0;
};

class tPointConverter {
public:
    // Makes the conversion from the source's system into the target's; null when it cannot.
    using Factory = std::function<std::unique_ptr<tCoordinateConversion>(const tTolvarWorldTransformer& target,
                                                                          const tTolvarWorldTransformer& source)>;
    static void SetFactory(Factory factory);

    // From the source's system (none: the project's) into the target's.
    tPointConverter(const tTolvarWorldTransformer* target, const tTolvarWorldTransformer* source, int options);
    ~tPointConverter();
    tPointConverter(const tPointConverter&) = delete;
    tPointConverter& operator=(const tPointConverter&) = delete;

    // Nonzero when the two systems are the same or no conversion between them is available.
    int DontBother() const { return conversion_ ? 0 : 1; }

    // 0 without change when north or east is null (or nothing converts); else converts and answers 1.
    int ConvertNEEH(double& north, double& east, double& elevation, double& height);
    // Converts; 1.
    int ConvertLLHE(double& latitude, double& longitude, double& height, double& elevation);
    // The grid fields of the packet (the first easting, northing and elevation fields) in place; 1.
    int ConvertSurveyPacket(tSurveyPacket* packet);
    // The coordinates of the record set's current row (Point, NECoordinate, LLCoordinate rows) in
    // place.
    void ConvertRow(tViewRS& rs, tTableType type);

    // Nonzero when a point of the project, or of the selection set, has neither an ellipsoidal
    // height nor an elevation.
    int AnyNullHeights() const;
    int AnyNullHeights(const tSelectionSet* set) const;

private:
    std::unique_ptr<tCoordinateConversion> conversion_;
};
