#pragma once
// A site adjustment from pairs of grid coordinates: a plane similarity about an origin (translation,
// rotation, scale) and an inclined plane of height corrections. For a grid point (N, E) with
// n = N - N0, e = E - E0 about the origin (N0, E0):
//   N' = N0 + tN + s·(n·cos θ − e·sin θ),  E' = E0 + tE + s·(n·sin θ + e·cos θ)
// so a rotation θ increases grid bearings by θ. The height correction at a horizontally adjusted
// position is height above origin + slope north·(N − NH) + slope east·(E − EH).
#include "engine/base/tValueTypes.h"

#include <cstdint>
#include <vector>

class tTolvarSiteAdjustmentParameters;

class tTolvarSiteAdjustmentCalculator {
public:
    tTolvarSiteAdjustmentCalculator() = default;
    virtual ~tTolvarSiteAdjustmentCalculator() = default;

    // Which components of a coordinate are given: 3 north, east and elevation; 2 north and east;
    // 1 the elevation alone (north or east missing); 0 otherwise.
    static std::int32_t CoordinateUse(const tNEE& nee);

    // A pair takes part when its from coordinate is complete and its to coordinate is not empty;
    // the to coordinate's use is the pair's.
    void AddPair(tNEE from, tNEE to);
    // Replaces the centroid as origin when its north is given.
    void SetOrigin(tNEE origin) { origin_ = origin; }
    // 0 leaves the limit as it is.
    void SetMaxIterations(std::int32_t count)
    {
        if (count != 0) iterationLimit_ = count;
    }
    std::int32_t PairCount(std::int32_t use) const { return use >= 0 && use < 4 ? counts_[use] : 0; }

    // Fills the requested parts of result (its plane translations are the iteration's start).
    // Nonzero when both converged flags are set; 0 without pairs (result untouched) or without a
    // horizontal pair when the horizontal part is asked for.
    int Compute(tTolvarSiteAdjustmentParameters& result, std::int32_t& horizontalConverged,
                std::int32_t& verticalConverged, std::int32_t horizontal, std::int32_t vertical,
                std::int32_t fixedScale) const;

    // The similarity that carries from1 onto to1 and the direction from1→from2 onto to1→to2
    // about from1; 0 (out untouched) when either pair of points coincide.
    static int SolvePlaneFromTwoPairs(const tNEE& from1, const tNEE& to1, const tNEE& from2, const tNEE& to2,
                                      std::int32_t fixedScale, tTolvarSiteAdjustmentParameters& out);
    // The inclined plane through the two height differences (to − adjusted) at adjusted1 and
    // adjusted2; 0 (out untouched) when they lie on one spot.
    static int SolveInclinedPlaneFromTwoPairs(const tNEE& adjusted1, const tNEE& to1, const tNEE& adjusted2,
                                              const tNEE& to2, tTolvarSiteAdjustmentParameters& out);

private:
    int SolvePlaneByIteration(const std::vector<tNEE>& from, const std::vector<tNEE>& to, std::int32_t fixedScale,
                              tTolvarSiteAdjustmentParameters& out) const;

    std::int32_t iterationLimit_ = 10;
    std::vector<tNEE> from_;
    std::vector<tNEE> to_;
    std::vector<std::int32_t> uses_;
    std::int32_t counts_[4] = {0, 0, 0, 0};
    tNEE origin_{kNullDouble, kNullDouble, kNullDouble};
};
