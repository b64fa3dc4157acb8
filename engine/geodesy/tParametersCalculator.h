#pragma once
// The seven parameters of a three-dimensional similarity transformation y = T + s·R·x from pairs
// of corresponding points, by iterated linearised least squares. R = R3(rz)·R2(ry)·R1(rx) with
// rotations of the coordinate frame.
#include "engine/base/tValueTypes.h"

#include <array>
#include <vector>

enum tSevenParameters : int {
    spTranslationX = 0,
    spTranslationY = 1,
    spTranslationZ = 2,
    spRotationX = 3,
    spRotationY = 4,
    spRotationZ = 5,
    spScale = 6,
};

class tParametersCalculator {
public:
    tParametersCalculator();

    // A null component takes part as 0.
    void CoordinatePair(const t3DCoord& source, const t3DCoord& target);
    // The iteration stops once the largest misclosure (measured before each update) is below this.
    void AcceptableError(double error) { acceptableError_ = error; }
    // 0 allows 65536 iterations.
    void MaxIterations(unsigned iterations) { maxIterations_ = iterations; }
    // Fixes the parameter to the value; the null value frees it again.
    void SetConstraint(tSevenParameters which, double value);
    void SetGuess(tSevenParameters which, double value);
    // 1 when the iteration converged; 0 at the iteration limit or for a singular system (the
    // parameters are then the guesses).
    int Compute();
    // Before the first Compute: the guesses.
    double GetParameter(tSevenParameters which) const;
    unsigned GetNumberOfPoints() const { return static_cast<unsigned>(pairs_.size()); }

private:
    std::vector<std::array<double, 6>> pairs_;  // source x, y, z then target x, y, z
    std::array<double, 7> parameters_;
    std::array<double, 7> constraints_;
    std::array<double, 7> guesses_;
    double acceptableError_ = 0.1;
    unsigned maxIterations_ = 10;
};
