#pragma once
// Earth-centred coordinates and the seven-parameter similarity transformation of the datum
// computation. The parameter vector holds tx, ty, tz (metres), rx, ry, rz (radians, coordinate-frame
// rotations) and the scale factor as a multiplier (1: no change of scale).
#include "gridtool/datumgrid/DatumMatrix.h"

#include <cstdint>

namespace drummel {

// The 3 x 3 rotation R3(rz) R2(ry) R1(rx).
CMatrix RotationMatrix(double rx, double ry, double rz);

class CSevenParameterTransform {
public:
    explicit CSevenParameterTransform(const CVector& parameters);
    CVector Forward(const CVector& x) const;  // T + mu R x
    CVector Inverse(const CVector& x) const;  // R' (x - T) / mu

private:
    CVector t_;
    double mu_ = 1;
    CMatrix r_, rt_;
};

// Ellipsoids are given as the semi-major axis a (metres) and the first eccentricity squared.
CVector GeodeticToXYZ(double a, double e2, double latitude, double longitude, double height);
void XYZToGeodetic(double a, double e2, const CVector& xyz, double& latitude, double& longitude, double& height);

// Results of SolveSevenParameters besides the number of iterations.
enum : std::int32_t {
    kSolveNotConverged = -4,
    kSolveUndetermined = -5,  // fewer than 3 points, or points that do not fix the parameters
};

// Gauss-Newton solution of to = T + mu R from over count points. Bit k of fixedMask holds parameter k
// at fixedValues[k]. parameters holds the start and receives the solution; residuals (count x 3) the
// misclosures of the last iteration. Answers the iterations on convergence, kSolveNotConverged when
// maxIterations corrections did not settle, kSolveUndetermined when the normal equations are
// singular (collinear or coincident points) so that no parameters are meaningful.
std::int32_t SolveSevenParameters(const CVector* from, const CVector* to, std::uint16_t count, std::uint8_t fixedMask,
                                  const CVector& fixedValues, CVector& parameters, CMatrix& residuals, double tolerance,
                                  int maxIterations);

} // namespace drummel
