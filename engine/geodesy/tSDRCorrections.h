#pragma once
// Reductions of raw total-station observations as they are imported: prism constant, EDM and
// target offsets, atmospheric correction, face normalisation, curvature and refraction, and the
// removal of the sea-level reduction. Each corrects a value in place and leaves it as it is when
// the value or an input it needs is null. Angles are radians, distances metres.
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tEllipsoid.h"

#include <functional>

class tSDRCorrections {
public:
    using tMountType = int;  // 3: unchanged; 2 and 5: offsets along the line of sight; others: perpendicular
    using tVAngleType = int;  // 2: from the horizon; 3: from the nadir; others: zenith angle
    using tEDMType = int;     // 0 to 29: the table's constants; others: the caller's

    // What the project's coordinate system supplies: its default location (null when it has
    // none) and its ellipsoid. Until a project provides them: no location and the default ellipsoid.
    struct tProjectContext {
        std::function<tLLH()> defaultLocation;
        std::function<tEllipsoid()> ellipsoid;
    };
    static void SetProjectContext(tProjectContext context);

    static void PrismConstantCorrection(double& distance, double prismConstant);
    static void EDMOffsetCorrection(double& slopeDistance, double zenith, tMountType mount, double instrumentOffset,
                                    double targetOffset);
    static void AtmosphericCorrection(double& distance, tEDMType type, double constantA, double constantB,
                                      double pressure, double temperature, double ppm);
    static void NormaliseVerticalObservation(double& reading, tVAngleType type, double correction, int faceOne);
    static void CurvatureAndRefractionCorrection(double& zenith, double slopeDistance, double k, int direction,
                                                 double radius);
    static void UnCurvatureAndRefractionCorrection(double& zenith, double slopeDistance, double k, int direction,
                                                   double radius);
    static void NormaliseHorizontalFaceObservation(double& reading, double correction, int faceOne);
    static void NormaliseHorizontalObservation(double& reading, double orientation);
    // 1: nothing to do (not applied or no distance); 0: the distance was raised from sea level to
    // the height; -1: no height is known (the distance is left as it was).
    static int UnSeaLevelCorrect(int apply, double& distance, double height);
};
