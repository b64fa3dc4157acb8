#pragma once
// The weighted mean of several coordinates derived for one point: which candidates take part
// (the best quality and class, GPS vectors and the other observations never mixed), the mean of
// north, east and elevation weighted by the candidates' precisions, and the rejection, one per
// component and pass, of the candidate furthest outside the recompute tolerances.
#include "engine/points/tRecomputeCoordinate.h"
#include "survey/recompute/tObservation.h"

#include <vector>

namespace Recompute {

class tDerivationAverager {
public:
    // The array is the caller's; only its use flags change.
    explicit tDerivationAverager(std::vector<tDerivation>* derivations);

    const tRecomputeCoordinate& Average();
    void ComputeMean(const tRecomputeQuality& quality);
    // Drops the worst candidate of each component beyond its tolerance; true when any was dropped.
    int RejectWorst();

    static double HorizontalWeight(const tDerivation& derivation);
    static double VerticalWeight(const tDerivation& derivation);
    // 1 / p, with a missing p taken as 0.001 and p held within [0.001, 10].
    static double PrecisionWeight(double precision);

    int UsesGPS() const { return useGPS; }

private:
    std::vector<tDerivation>* derivations;
    tRecomputeCoordinate result;
    int useGPS = 0;
};

}  // namespace Recompute
