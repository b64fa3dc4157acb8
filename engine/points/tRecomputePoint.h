#pragma once
// One point's coordinate computed from the records stored for it: its grid and geodetic
// coordinate rows and the position solutions of its occupations, each turned into a candidate
// and folded in by the update rules, respecting the point's fixed components.
#include "engine/geodesy/tKeptWorldCoord.h"
#include "engine/points/tRecomputeCoordinate.h"

#include <memory>

class tAccessTable;
struct tPositionSolutionTbl;
enum tSourceType : int;

namespace Recompute {

enum tRecomputeError : int { reNone = 0, reAntennaHeight = 4, reObservationUnreadable = 6 };

// The antenna catalogue's true antenna height from a measured one: 0 on success.
using tTrueAntennaHeight = int (*)(double measured, double* trueHeight, int method, int antennaType);

class tRecomputePoint {
public:
    tRecomputePoint();
    ~tRecomputePoint();
    tRecomputePoint(const tRecomputePoint&) = delete;
    tRecomputePoint& operator=(const tRecomputePoint&) = delete;

    // Each answers 1 when the row gives a candidate.
    int Process(const tNECoordinateTbl& row, tRecomputeCoordinate& candidate, tRecomputeError& error);
    int Process(const tLLCoordinateTbl& row, tRecomputeCoordinate& candidate, tRecomputeError& error);
    int Process(const tPositionSolutionTbl& row, tRecomputeCoordinate& candidate, tRecomputeError& error,
                long& pointID);

    // A source type of 0 excludes nothing. 0 when the point does not exist.
    int ComputePoint(long pointID, tRecomputeCoordinate& coordinate, tSourceType excluded);
    // The computed coordinate written into the row; a fixed status survives only where a
    // candidate updated its component. The row is not stored.
    int ComputePoint(long pointID, tZorPointTbl& row);
    int ComputePoint(long pointID, tNEE& nee, tLLH& llh, tQuality& horizontal, tQuality& elevation, tQuality& height,
                     tSourceType excluded);
    // The stored row with the components where the computation ranks at least as well.
    int UpdatePointRow(const tZorPointTbl& stored, tZorPointTbl& result);
    // Whether two point rows agree in every column UpdatePointRow sets (lengths within a
    // micrometre, angles within 1e-13 radians).
    static bool SameComputedColumns(const tZorPointTbl& a, const tZorPointTbl& b);

    // Installs the antenna catalogue call (null: none, every correction fails); answers the
    // previous one.
    static tTrueAntennaHeight SetTrueAntennaHeight(tTrueAntennaHeight call);

private:
    void Compute(const tZorPointTbl& point, tRecomputeCoordinate& coordinate, tSourceType excluded);
    void Apply(const tRecomputeCoordinate& candidate, tRecomputeCoordinate& coordinate);
    bool Excluded(long sourceID, tSourceType excluded) const;

    std::unique_ptr<tAccessTable> fNECoordinates;
    std::unique_ptr<tAccessTable> fLLCoordinates;
    std::unique_ptr<tAccessTable> fPointObs;
    std::unique_ptr<tAccessTable> fPositionSolutions;
    std::unique_ptr<tAccessTable> fAntennaSetups;
    std::unique_ptr<tAccessTable> fPoints;
    int fFixed[3] = {0, 0, 0};
    int fUpdated[3] = {0, 0, 0};
    // The coordinates of every point recomputed share one world coordinate.
    tWorldCoordKeeper worldCoordKeeper_;
};

}  // namespace Recompute
