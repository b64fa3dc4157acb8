#pragma once
// The interface of the recompute's in-memory observations: the six observation kinds, the base
// class through which the derivation network uses every observation, the record one derivation
// produces, and the rule that chooses the best of the observations between two points.
#include "engine/points/tRecomputeCoordinate.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableType.h"
#include "engine/units/UnitTypes.h"

#include <cstdio>

namespace Recompute {

class tNode;
class tRecomputeQuality;

enum tObservationKind : int {
    okGPSVector = 0,
    okTerrestrial = 1,
    okReduced = 2,
    okLaser = 3,
    okDeltaElevation = 4,
    okAzimuth = 5,
};

// The direction an observation was given when a network link took it.
enum tNetworkDirection : int { eNDBackward = -1, eNDNotSet = 0, eNDForward = 1 };

// The source table of each kind; ttNone for a number outside 0 to 5.
tTableType TableTypeOfKind(int kind);

// One derived coordinate with what the averaging and the report need of it.
struct tDerivation {
    tRecomputeCoordinate coordinate;
    int success = 0;
    int isBacksight = 0;
    int inOwnDirection = 1;
    int hideInReport = 0;
    int reportFlag = 0;
    int errorCode = 0;
    int kind = 0;
    int observationClass = 0;
    int observationID = 0;
    double horizontalPrecision = 0.02;
    double verticalPrecision = 0.05;
    int useHorizontal = 0;
    int useElevation = 0;
    int useHeight = 0;

    // The observation's row; the null handle for an unknown kind.
    tRecordHandle SourceHandle() const;
};

class tObservation {
public:
    tObservation() = default;
    virtual ~tObservation() = default;
    tObservation& operator=(const tObservation&) = delete;

    virtual tObservation* Clone() const = 0;
    // Whether the observation applies when used in the given direction (context unused).
    virtual int IsInDirection(const void* context, int forward) const;
    // Fills the derivation (after resetting it); answers a backsight point still missing, or 0.
    virtual int Derive(int forward, const tNode& start, tDerivation& derivation) = 0;
    virtual long RequiredPoint(int forward) const;
    virtual tObservationKind Kind() const = 0;
    virtual int Face() const;
    virtual tTableType TableType() const = 0;
    virtual int IsUsable() const;
    virtual void Precisions(double& horizontal, double& vertical) const;

    long ID() const { return id; }
    int IsForward() const { return direction == eNDForward; }
    void SetDirection(int d) { direction = d; }

    // Replaces q by the worse of the two in the order 1 (best), 0, 2, 3, 4.
    static void WorsenQuality(tQuality& q, tQuality other);
    // Whether the other observation should become the best of a link instead of this one.
    int IsReplacedBy(const tObservation& other) const;
    void DumpFlags(FILE* file) const;

    // The quality of a coordinate derived from the start through this observation: the start's
    // three items worsened by the observation's own, then by what the kind adds (the geoid for
    // GPS elevations and terrestrial and reduced heights, 3 everywhere for a laser, 4 for the
    // position and height of a level run).
    void CombineQuality(tRecomputeQuality& result, const tNode& start, const tRecomputeQuality& own,
                        tRecordHandle row) const;
    // Follows a grid azimuth (counter-clockwise from east) and a horizontal distance from the start
    // at the line's mean height and stores the end with the quality in the derivation; the
    // elevation becomes start + height difference + instrument height − target height, null when
    // any of them is missing. True when a position was reached.
    bool DeriveAlongAzimuth(const tNEE& start, double azimuth, double horizontalDistance, double heightDifference,
                            double instrumentHeight, double targetHeight, int allowZeroElevation,
                            const tRecomputeQuality& quality, tDerivation& derivation) const;

    int direction = eNDNotSet;
    long id = 0;
    int observationClass = 0;
    tQuality quality = qCheck;
    int hideInReport = 0;
    int reportFlag = 1;

protected:
    // For the kinds' Clone.
    tObservation(const tObservation&) = default;
};

}  // namespace Recompute
