// Vector quality details of a stored GPS vector.
#include "baseline/reports/tVectorQualityDetails.h"

#include "baseline/pairing/gpsvecqc.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/MatrixRoutines.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/points/PrecisionRoutines.h"
#include "platform/com/Variant.h"

#include <cmath>

namespace vector_quality_details {

// Works out the geometry and standard errors of one vector. The constructor fixes both ends, takes
// azimuth, ellipsoid distance and height difference from them, then reads the covariance and calls
// ComputeSigmas if a row was found. The accessors convert the two stored ends on request, and
// these overloads pack the result as a triple. Root and Difference pass the null real through, so
// a missing input gives a missing result and not a huge number.
tVectorQualityDetails::Triple Of(const tECEF& p) { return {p.X(), p.Y(), p.Z()}; }
tVectorQualityDetails::Triple Of(const tLLH& p) { return {p.Latitude(), p.Longitude(), p.Height()}; }
tVectorQualityDetails::Triple Of(const tNEE& p) { return {p.North(), p.East(), p.Elevation()}; }

// The root of a variance; null for a null or negative one.
double Root(double variance) { return variance == kNullDouble || !(variance >= 0.0) ? kNullDouble : std::sqrt(variance); }

// The difference of two values; null when either is.
double Difference(double to, double from) { return to == kNullDouble || from == kNullDouble ? kNullDouble : to - from; }

}  // namespace vector_quality_details

tVectorQualityDetails::tVectorQualityDetails(const tVectorTbl& vector, const tECEF& from)
    : dX(vector.DeltaX), dY(vector.DeltaY), dZ(vector.DeltaZ), from_(-1), to_(-1)
{
    from_.AsECEF(from);
    // The to end is the from end plus the components, so both ends must be set before the
    // separation and the height difference are taken.
    to_.AsECEF(tECEF(from.X() + dX, from.Y() + dY, from.Z() + dZ));

    // The ellipsoid distance and the geodetic azimuth through the project's coordinate system, from
    // the two grid positions; null without a projection.
    double distance = kNullDouble, azimuth = kNullDouble;
    tCoordinateGeometry::Separation(static_cast<tDistanceTypes>(0), static_cast<tAzimuthTypes>(0), from_.AsNEE(),
                                    to_.AsNEE(), distance, azimuth, 1, kNullDouble, kNullDouble);
    forwardAzimuth = azimuth;
    ellipsoidDistance = distance;
    heightDifference = vector_quality_details::Difference(to_.AsWGS().Height(), from_.AsWGS().Height());

    tVectorQualityRS quality;
    const _variant_t key(long{vector.VectorID});
    quality.OpenWithValues("SELECT * FROM [Vector Quality] WHERE [Vector Quality].[VectorID]=?", 1, &key);
    quality.MoveFirst();
    // Without a row ComputeSigmas is not called, and the covariances and sigmas keep the null of
    // their initialisers.
    if (!quality.IsEOF()) {
        const tVectorQualityTbl& row = quality.RowData();
        covarianceXX = row.CovarianceXX;
        covarianceXY = row.CovarianceXY;
        covarianceXZ = row.CovarianceXZ;
        covarianceYY = row.CovarianceYY;
        covarianceYZ = row.CovarianceYZ;
        covarianceZZ = row.CovarianceZZ;
        ComputeSigmas();
    }
    quality.Close();
}

void tVectorQualityDetails::ComputeSigmas()
{
    using vector_quality_details::Root;
    sigmaX = Root(covarianceXX);
    sigmaY = Root(covarianceYY);
    sigmaZ = Root(covarianceZZ);

    const tECEF at = from_.AsECEF();
    const double position[3] = {at.X(), at.Y(), at.Z()};
    const double components[3] = {dX, dY, dZ};
    // The upper triangle row by row: XX, XY, XZ, YY, YZ, ZZ. In that layout the diagonal sits at
    // 0, 3 and 5, which is where the variances of azimuth, height and distance are taken from the
    // modelled result.
    const double covariance[6] = {covarianceXX, covarianceXY, covarianceXZ, covarianceYY, covarianceYZ, covarianceZZ};
    double modelled[6];
    ModelVectorCovariance(position, components, covariance, modelled);
    sigmaAzimuth = Root(modelled[0]);
    sigmaHeight = Root(modelled[3]);
    sigmaEllipsoidDistance = Root(modelled[5]);

    Matrix xyz{}, neu{};
    // If the first allocation fails the second is not tried, so neu reaches FreeMatrix as it was
    // zeroed above. The sigmas computed so far stay; only the three local ones become null.
    if (!AllocMatrix(&xyz, 3, 3) || !AllocMatrix(&neu, 3, 3)) {
        FreeMatrix(&xyz);
        FreeMatrix(&neu);
        sigmaNorthing = sigmaEasting = sigmaElevation = kNullDouble;
        return;
    }
    // The six stored terms are mirrored across the diagonal, because the conversion to local axes
    // takes the full 3 by 3 matrix.
    const double terms[3][3] = {{covarianceXX, covarianceXY, covarianceXZ},
                                {covarianceXY, covarianceYY, covarianceYZ},
                                {covarianceXZ, covarianceYZ, covarianceZZ}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) xyz.data[i][j] = terms[i][j];
    double x = at.X(), y = at.Y(), z = at.Z();
    CovXYZ2LLH(x, y, z, xyz, neu);
    // The diagonal of the converted matrix holds the north, east and up variances in that order; a
    // variance of 4 gives a sigma of 2.
    sigmaNorthing = Root(neu.data[0][0]);
    sigmaEasting = Root(neu.data[1][1]);
    sigmaElevation = Root(neu.data[2][2]);
    FreeMatrix(&xyz);
    FreeMatrix(&neu);
}

tVectorQualityDetails::Triple tVectorQualityDetails::FromECEF() const { return vector_quality_details::Of(from_.AsECEF()); }
tVectorQualityDetails::Triple tVectorQualityDetails::FromWGS() const { return vector_quality_details::Of(from_.AsWGS()); }
tVectorQualityDetails::Triple tVectorQualityDetails::FromLocalLLH() const { return vector_quality_details::Of(from_.AsLocalLLH()); }
tVectorQualityDetails::Triple tVectorQualityDetails::FromNEE() const { return vector_quality_details::Of(from_.AsNEE()); }
tVectorQualityDetails::Triple tVectorQualityDetails::ToECEF() const { return vector_quality_details::Of(to_.AsECEF()); }
tVectorQualityDetails::Triple tVectorQualityDetails::ToWGS() const { return vector_quality_details::Of(to_.AsWGS()); }
tVectorQualityDetails::Triple tVectorQualityDetails::ToLocalLLH() const { return vector_quality_details::Of(to_.AsLocalLLH()); }
tVectorQualityDetails::Triple tVectorQualityDetails::ToNEE() const { return vector_quality_details::Of(to_.AsNEE()); }

// Components 3, 4 and 12 give 13. Only the components count, so neither the from end nor a
// projection affects the result.
double tVectorQualityDetails::SlopeDistance() const { return std::sqrt(dX * dX + dY * dY + dZ * dZ); }

double tVectorQualityDetails::NorthingDifference() const
{
    // A null grid value at either end makes the difference null; easting and elevation follow the
    // same rule.
    return vector_quality_details::Difference(to_.AsNEE().North(), from_.AsNEE().North());
}

double tVectorQualityDetails::EastingDifference() const
{
    return vector_quality_details::Difference(to_.AsNEE().East(), from_.AsNEE().East());
}

double tVectorQualityDetails::ElevationDifference() const
{
    return vector_quality_details::Difference(to_.AsNEE().Elevation(), from_.AsNEE().Elevation());
}
