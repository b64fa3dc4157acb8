#pragma once
// The values of one terrestrial observation that the observation panel shows: as measured
// (horizontal angle, zenith angle, slope distance), reduced into its horizontal and vertical
// components, or carried down to the ground marks by the instrument and target heights. Metres
// and radians; every value may be null (1e308), and so is every value derived from a null.
class tTerrObsValues {
public:
    // Reads the observation and its instrument and target set-ups from the project; values it
    // cannot read stay null. The reference azimuth is the backsight's (π/2 when there is none).
    void Load(long observationID);

    void Observed(double& horizontalAngle, double& zenithAngle, double& slopeDistance) const;
    // The line from instrument to target: reference azimuth minus horizontal angle, horizontal
    // distance and vertical difference.
    void Reduced(double& angleDifference, double& horizontalDistance, double& verticalDifference) const;
    // As Reduced, with the vertical difference carried from ground mark to ground mark.
    void GroundComponents(double& angleDifference, double& horizontalDistance, double& heightDifference) const;
    // The observation between the ground marks.
    void AtGround(double& horizontalAngle, double& zenithAngle, double& slopeDistance) const;

    double instrumentHeight = 1e308;
    double targetHeight = 1e308;
    double referenceAzimuth = 1e308;
    double horizontalAngle = 1e308;
    double zenithAngle = 1e308;
    double slopeDistance = 1e308;
};
