#pragma once
// The six kinds of recompute observation and how each derives a point's coordinate from an
// already positioned neighbour: a GPS vector, a total-station shot oriented on its backsight, a
// reduced observation, a laser shot, a level run, and an azimuth that checks a position.
//
// Angles in rows (reduced, laser, azimuth, a set-up's backsight azimuth) are counter-clockwise
// from east, as the grid azimuths of the coordinate geometry are; DeriveAlongAzimuth turns them
// into the bearing the engine's follow takes.
#include "survey/recompute/tObservation.h"

struct tAzimuthTbl;
struct tLaserObservationTbl;
struct tLevelRunTbl;
struct tPointObsPairTbl;
struct tReducedObservationTbl;
struct tTerrestrialObservationTbl;
struct tTerrestrialSetupTbl;
struct tVectorTbl;

namespace Recompute {

// A processed baseline: the pair of occupations gives the class and the report flags, its
// active vector the id, quality, precisions and earth-centred components.
class tGPSVectorObservation : public tObservation {
public:
    tGPSVectorObservation(const tPointObsPairTbl& pair, const tVectorTbl& vector);

    tObservation* Clone() const override { return new tGPSVectorObservation(*this); }
    int Derive(int forward, const tNode& start, tDerivation& derivation) override;
    tObservationKind Kind() const override { return okGPSVector; }
    tTableType TableType() const override { return ttVector; }
    void Precisions(double& horizontal, double& vertical) const override;

    double horizontalPrecision;
    double verticalPrecision;
    double deltaX;
    double deltaY;
    double deltaZ;
    // Error 17 (no start ECEF) is recorded once per observation.
    int missingStartReported = 0;
};

// A total-station shot from a station set-up to a target set-up, oriented on the station's
// backsight.
class tTerrestrialObservation : public tObservation {
public:
    tTerrestrialObservation(const tTerrestrialObservationTbl& observation, const tTerrestrialSetupTbl& fromSetup,
                            const tTerrestrialSetupTbl& toSetup);

    tObservation* Clone() const override { return new tTerrestrialObservation(*this); }
    // Answers the backsight point still missing, or 0.
    int Derive(int forward, const tNode& start, tDerivation& derivation) override;
    long RequiredPoint(int forward) const override;
    tObservationKind Kind() const override { return okTerrestrial; }
    // The face, unless the application setting "Debug"/"UseNewFaceCompare" is 0; read at every call.
    int Face() const override;
    tTableType TableType() const override { return ttTerrestrialObservation; }

    virtual long BacksightPointID() const { return backsightPointID; }
    virtual double SetupBacksightAzimuth() const { return setupBacksightAzimuth; }
    virtual long TargetPointID() const { return targetPointID; }

    // The grid azimuth from the station to its backsight for this shot's set-up: from the report
    // azimuths already found, else from the coordinates (source 1), an azimuth observation
    // (source 2) or the azimuth entered with the set-up (source 3). A found orientation is added
    // to the report azimuths; a failed attempt adds nothing and is tried again next time. True
    // when the orientation is known; missingPoint names a backsight point without coordinate.
    int BacksightAzimuth(double& orientation, long& missingPoint, const tNode& station);

    int isBacksight;
    double horizontalAngle;
    double verticalAngle;
    double slopeDistance;
    int face;
    long stationSetupID;
    long targetPointID;
    double instrumentHeight;
    double targetHeight;
    long backsightPointID;
    double setupBacksightAzimuth;
    double prismConstant;
};

// An azimuth with horizontal and vertical distance between two points; the row is read again at
// every derivation.
class tReducedObservation : public tObservation {
public:
    explicit tReducedObservation(const tReducedObservationTbl& row);

    tObservation* Clone() const override { return new tReducedObservation(*this); }
    int Derive(int forward, const tNode& start, tDerivation& derivation) override;
    tObservationKind Kind() const override { return okReduced; }
    tTableType TableType() const override { return ttReducedObservation; }
};

// A laser shot (magnetic azimuth, zenith angle, slope distance) between two set-ups; the rows are
// read again at every derivation.
class tLaserObservation : public tObservation {
public:
    explicit tLaserObservation(const tLaserObservationTbl& row);

    tObservation* Clone() const override { return new tLaserObservation(*this); }
    int Derive(int forward, const tNode& start, tDerivation& derivation) override;
    tObservationKind Kind() const override { return okLaser; }
    tTableType TableType() const override { return ttLaserObservation; }
};

// A level run's height difference; its quality is always 2 and its row is read again at every
// derivation.
class tDeltaElevationObservation : public tObservation {
public:
    explicit tDeltaElevationObservation(const tLevelRunTbl& row);

    tObservation* Clone() const override { return new tDeltaElevationObservation(*this); }
    int Derive(int forward, const tNode& start, tDerivation& derivation) override;
    tObservationKind Kind() const override { return okDeltaElevation; }
    tTableType TableType() const override { return ttLevelRun; }
};

// An azimuth between two points: it orients set-ups and checks the to point's position.
class tAzimuthObservation : public tObservation {
public:
    tAzimuthObservation() = default;
    explicit tAzimuthObservation(const tAzimuthTbl& row);

    tObservation* Clone() const override { return new tAzimuthObservation(*this); }
    int IsInDirection(const void*, int) const override { return 0; }
    // A horizontal position only, and no success flag; nothing when the to point has no node.
    int Derive(int forward, const tNode& start, tDerivation& derivation) override;
    tObservationKind Kind() const override { return okAzimuth; }
    tTableType TableType() const override { return ttAzimuth; }

    // The horizontal distance between the two grid positions in the recompute's measurement
    // space; false when it cannot be computed.
    static bool DistanceTo(const tNEE& start, const tNEE& end, double& distance);

    double azimuth = kNullDouble;
    long fromPointId = 0;
    long toPointId = 0;
    // Set when a station orientation was taken from this observation.
    int usedAsBacksight = 0;
};

}  // namespace Recompute
