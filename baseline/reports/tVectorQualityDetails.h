#pragma once
// The positions, geometry and standard errors of one stored GPS vector for the baseline report:
// both ends in every coordinate form of the project, the geodetic and grid azimuths, ellipsoid distance and
// height difference, the sigmas of the components, of the vector's azimuth, height and distance
// (as the network engine models them) and of the local north, east and up. A value that is not
// available is the null real 1e308.
#include "engine/geodesy/tTolvarWorldCoord.h"

#include <array>
#include <cstdint>

struct tVectorTbl;

class tVectorQualityDetails {
public:
    // The vector's components come from the row; its from end is the earth-centred position given
    // (the row keeps no position of its own). The covariance is read from the vector's
    // [Vector Quality] row.
    tVectorQualityDetails(const tVectorTbl& vector, const tECEF& from);
    virtual ~tVectorQualityDetails() = default;
    tVectorQualityDetails(const tVectorQualityDetails&) = delete;
    tVectorQualityDetails& operator=(const tVectorQualityDetails&) = delete;

    using Triple = std::array<double, 3>;
    Triple FromECEF() const;
    Triple FromWGS() const;
    Triple FromLocalLLH() const;
    Triple FromNEE() const;
    Triple ToECEF() const;
    Triple ToWGS() const;
    Triple ToLocalLLH() const;
    Triple ToNEE() const;

    double SlopeDistance() const;
    // The to end's grid value less the from end's, through the projection in use at the call.
    double NorthingDifference() const;
    double EastingDifference() const;
    double ElevationDifference() const;

    double dX, dY, dZ;
    // The geodetic azimuth from the from end, radians in [0, 2pi).
    double forwardAzimuth = 1e308;
    double ellipsoidDistance = 1e308;
    double heightDifference = 1e308;
    double sigmaX = 1e308, sigmaY = 1e308, sigmaZ = 1e308;
    double sigmaAzimuth = 1e308, sigmaEllipsoidDistance = 1e308, sigmaHeight = 1e308;
    double sigmaNorthing = 1e308, sigmaEasting = 1e308, sigmaElevation = 1e308;
    double covarianceXX = 1e308, covarianceXY = 1e308, covarianceXZ = 1e308;
    double covarianceYY = 1e308, covarianceYZ = 1e308, covarianceZZ = 1e308;

private:
    void ComputeSigmas();

    tTolvarWorldCoord from_;
    tTolvarWorldCoord to_;
};
