#include "survey/recompute/tObservation.h"

#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tTolvarAzimuth.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecomputeSettings.h"
#include "survey/recompute/tNetwork.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Recompute {

tTableType TableTypeOfKind(int kind)
{
    switch (kind) {
    case okGPSVector: return ttVector;
    case okTerrestrial: return ttTerrestrialObservation;
    case okReduced: return ttReducedObservation;
    case okLaser: return ttLaserObservation;
    case okDeltaElevation: return ttLevelRun;
    case okAzimuth: return ttAzimuth;
    default: return ttNone;
    }
}

tRecordHandle tDerivation::SourceHandle() const
{
    const tTableType type = TableTypeOfKind(kind);
    if (type == ttNone) return tRecordHandle();
    return tRecordHandle(type, observationID);
}

int tObservation::IsInDirection(const void*, int forward) const
{
    return (direction == eNDForward && forward) || (direction == eNDBackward && !forward);
}

long tObservation::RequiredPoint(int) const { return 0; }

int tObservation::Face() const { return 0; }

int tObservation::IsUsable() const { return 1; }

void tObservation::Precisions(double& horizontal, double& vertical) const
{
    horizontal = kNullDouble;
    vertical = kNullDouble;
}

void tObservation::WorsenQuality(tQuality& q, tQuality other)
{
    if (other == qNormal) return;
    if (other == qNone) {
        if (q == qNormal) q = qNone;
        return;
    }
    if (other > q) q = other;
}

namespace observation_detail {
// Steps 4 and 5 of IsReplacedBy: -1 when both values are null (undecided), else the answer.
int ComparePrecision(double a, double b)
{
    const bool aNull = a == kNullDouble;
    const bool bNull = b == kNullDouble;
    if (aNull && bNull) return -1;
    if (aNull) return 1;
    if (bNull) return 0;
    return b < a;
}
}  // namespace observation_detail

int tObservation::IsReplacedBy(const tObservation& other) const
{
    if (observationClass != other.observationClass) return observationClass == 1;
    if (quality != other.quality) return quality > other.quality;
    if (Kind() != other.Kind()) return Kind() > other.Kind();
    double ah, av, bh, bv;
    Precisions(ah, av);
    other.Precisions(bh, bv);
    int decided = observation_detail::ComparePrecision(ah, bh);
    if (decided >= 0) return decided;
    decided = observation_detail::ComparePrecision(av, bv);
    if (decided >= 0) return decided;
    if (Face() != other.Face()) return Face() > other.Face();
    return id > other.id;
}

void tObservation::DumpFlags(FILE* file) const
{
    const tTableType table = TableType();
    std::fprintf(file, "      Obs at (%i):Flags = %s%s%s%s%s%s\n", static_cast<int>(id),
                 direction == eNDBackward ? "eNDBackward " : "", direction == eNDNotSet ? "eNDNotSet " : "",
                 direction == eNDForward ? "eNDForward " : "",
                 table == ttTerrestrialObservation ? "eTerrestrialObservationTable " : "",
                 table == ttVector ? "eVectorTable " : "", table == ttReducedObservation ? "eReducedObservationTable " : "");
}

void tObservation::CombineQuality(tRecomputeQuality& result, const tNode& start, const tRecomputeQuality& own,
                                  tRecordHandle row) const
{
    const tRecomputeQuality& from = start.Coordinate().QualityTriple;
    tQuality horizontal = from.Horizontal.Quality;
    tQuality elevation = from.ElevationItem.Quality;
    tQuality height = from.HeightItem.Quality;
    WorsenQuality(horizontal, own.Horizontal.Quality);
    WorsenQuality(elevation, own.ElevationItem.Quality);
    WorsenQuality(height, own.HeightItem.Quality);
    const tQuality geoid = tRecomputeSettings::Settings().GeoidQuality;
    switch (Kind()) {
    case okGPSVector: WorsenQuality(elevation, geoid); break;
    case okTerrestrial:
    case okReduced: WorsenQuality(height, geoid); break;
    case okLaser:
        WorsenQuality(horizontal, qBackup);
        WorsenQuality(elevation, qBackup);
        WorsenQuality(height, qBackup);
        break;
    case okDeltaElevation:
        WorsenQuality(horizontal, qCheck);
        WorsenQuality(height, qCheck);
        break;
    default: break;
    }
    result = tRecomputeQuality(horizontal, elevation, height, row, start.PointId());
}

namespace observation_detail {
// The height of the project's default location; null without a project or without one.
double DefaultLocationHeight()
{
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    const tTolvarWorldTransformer* transformer = client ? client->TheProjection() : nullptr;
    if (!transformer) return kNullDouble;
    tLLH location;
    double height = kNullDouble;
    transformer->DefaultLocation(location, height);
    return height;
}

// tTolvarAzimuth::TolvarFollowAzimuth from a grid start through the network's coordinates: what
// depends on the start alone is worked out once for a run of follows from the same start
// (tFollowStartFacts); grid distances go to the engine's follow as they stand.
tCogoError FollowFromStart(tNetwork& network, const tNEE& startAt, const tWorldDistance& distance,
                           const tWorldAzimuth& azimuth, tTolvarWorldCoord& to)
{
    const tMeasurementSpace space = distance.MeasurementSpace();
    const tWorldAzimuth secondAzimuth(kNullDouble, space);
    tTolvarWorldCoord& from = network.FollowStart();
    if (space == 0 || space == 1) {
        from.AsNEE(startAt, kNullDouble);
        return tTolvarAzimuth::TolvarFollowAzimuth(from, distance, azimuth, secondAzimuth, to);
    }
    tFollowStartFacts& facts = network.FollowFacts();
    const std::uint64_t key[3] = {std::bit_cast<std::uint64_t>(startAt.North()),
                                  std::bit_cast<std::uint64_t>(startAt.East()),
                                  std::bit_cast<std::uint64_t>(startAt.Elevation())};
    if (!facts.valid || facts.system != from.Transformer() || facts.key[0] != key[0] || facts.key[1] != key[1] ||
        facts.key[2] != key[2]) {
        facts.valid = false;
        from.AsNEE(startAt, kNullDouble);
        tTolvarAzimuth::PrepareFollowStart(from, network.FollowWork(), facts.start);
        facts.key[0] = key[0];
        facts.key[1] = key[1];
        facts.key[2] = key[2];
        facts.system = from.Transformer();
        facts.valid = true;
    }
    return tTolvarAzimuth::FollowFromStart(facts.start, distance, azimuth, secondAzimuth, to);
}
}  // namespace observation_detail

bool tObservation::DeriveAlongAzimuth(const tNEE& start, double azimuth, double horizontalDistance,
                                      double heightDifference, double instrumentHeight, double targetHeight,
                                      int allowZeroElevation, const tRecomputeQuality& quality,
                                      tDerivation& derivation) const
{
    if (IsNullDouble(azimuth) || IsNullDouble(horizontalDistance)) {
        derivation.coordinate.NEE(tNEE(), quality);
        return false;
    }
    const bool noHeight = IsNullDouble(heightDifference) || IsNullDouble(start.Elevation());
    const int space = MeasurementSpace();
    // The engine's follow takes a bearing clockwise from north.
    const double bearing = NormaliseAngle(M_PI / 2 - azimuth);

    bool failed = false;
    double elevation = start.Elevation();
    if (space == 3 && IsNullDouble(elevation)) {
        elevation = observation_detail::DefaultLocationHeight();
        if (IsNullDouble(elevation)) {
            derivation.errorCode = 5;
            if (allowZeroElevation)
                elevation = 0.0;
            else
                failed = true;
        }
    }
    if (failed) return false;

    double lineHeight = elevation;
    if (!IsNullDouble(elevation) && !noHeight) lineHeight = elevation + heightDifference / 2;

    // The network's kept coordinates while one is built or derived, with what the last start gave;
    // coordinates of their own otherwise (an observation derived alone).
    std::optional<tTolvarWorldCoord> ownFrom, ownTo;
    tNetwork* network = NetworkState().currentNetwork;
    tTolvarWorldCoord& to = network ? network->FollowEnd() : ownTo.emplace(-1L);
    const tNEE startAt(start.North(), start.East(), lineHeight);
    tCogoError error;
    if (network) {
        error = observation_detail::FollowFromStart(*network, startAt, tWorldDistance(horizontalDistance, space),
                                                    tWorldAzimuth(bearing, space), to);
    } else {
        tTolvarWorldCoord& from = ownFrom.emplace(-1L);
        from.AsNEE(startAt, kNullDouble);
        error = tTolvarAzimuth::TolvarFollowAzimuth(from, tWorldDistance(horizontalDistance, space),
                                                    tWorldAzimuth(bearing, space), tWorldAzimuth(kNullDouble, space), to);
    }
    if (error.ErrorCode() != kCogoOK) return false;
    // A grid position the end cannot give reads as nulls (read once: each reading converts).
    tNEE end = to.AsNEE();
    if (!tCoordinateGeometry::Valid2D(end)) return false;

    end.SetElevation(noHeight ? kNullDouble : elevation + heightDifference);
    derivation.coordinate.NEE(end, quality);
    double finalElevation = kNullDouble;
    if (!IsNullDouble(instrumentHeight) && !IsNullDouble(targetHeight) && !IsNullDouble(end.Elevation()))
        finalElevation = end.Elevation() + (instrumentHeight - targetHeight);
    derivation.coordinate.Elevation(finalElevation, quality.ElevationItem.Quality);
    return true;
}

}  // namespace Recompute
