#include "survey/recompute/tObservationKinds.h"

#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tSDRCorrections.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tAppConfig.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tRecomputeReport.h"
#include "survey/recompute/tVectorNetwork.h"

#include <algorithm>
#include <cmath>

namespace Recompute {

namespace observation_kinds_detail {

// The largest horizontal angle a shot may have.
constexpr double kFullTurn = 6.283185307179586;

bool Null(double v) { return IsNullDouble(v); }

// Whether the caller uses the observation against the direction it was added in.
bool Reversed(const tObservation& o, int forward) { return (forward != 0) != (o.IsForward() != 0); }

// Reads one row of the open project; false without a project or without the row.
bool ReadRow(tTableType type, long id, void* row)
{
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    return query && query->RowData(type, id, row);
}

tQuality AsQuality(std::int32_t value) { return static_cast<tQuality>(value); }

// The fields every kind copies into its derivation.
void Begin(const tObservation& o, tDerivation& d)
{
    d = tDerivation();
    d.kind = o.Kind();
    d.observationID = static_cast<int>(o.id);
    d.observationClass = o.observationClass;
    d.hideInReport = o.hideInReport;
    d.reportFlag = o.reportFlag;
}

void Succeed(tDerivation& d, const tNode& start)
{
    d.success = 1;
    d.coordinate.DependsOn(start.Coordinate());
}

}  // namespace observation_kinds_detail

// ---- GPS vector

tGPSVectorObservation::tGPSVectorObservation(const tPointObsPairTbl& pair, const tVectorTbl& vector)
    : horizontalPrecision(vector.HorizontalPrecision),
      verticalPrecision(vector.VerticalPrecision),
      deltaX(vector.DeltaX),
      deltaY(vector.DeltaY),
      deltaZ(vector.DeltaZ)
{
    id = vector.VectorID;
    quality = observation_kinds_detail::AsQuality(vector.Quality);
    observationClass = pair.ObservationUsage;
    reportFlag = pair.fAdjustmentEnabled;
    hideInReport = pair.fUserReversed;
}

void tGPSVectorObservation::Precisions(double& horizontal, double& vertical) const
{
    horizontal = horizontalPrecision;
    vertical = verticalPrecision;
}

int tGPSVectorObservation::Derive(int forward, const tNode& start, tDerivation& d)
{
    using namespace observation_kinds_detail;
    Begin(*this, d);
    const bool reversed = Reversed(*this, forward);
    if (reversed) d.inOwnDirection = 0;
    d.horizontalPrecision = horizontalPrecision;
    d.verticalPrecision = verticalPrecision;
    const tRecordHandle row(ttVector, id);
    d.coordinate.Quality(quality, qCheck, quality, row, start.PointId());
    if (Null(deltaX) || Null(deltaY) || Null(deltaZ)) return 0;

    const tECEF from = start.Coordinate().ECEF();
    if (Null(from.X()) || Null(from.Y()) || Null(from.Z())) {
        if (!missingStartReported) {
            d.errorCode = 17;
            missingStartReported = 1;
        }
        return 0;
    }
    tRecomputeQuality combined;
    CombineQuality(combined, start, tRecomputeQuality(quality, quality, quality, row, start.PointId()), row);
    const double sign = reversed ? -1.0 : 1.0;
    if (tVectorNetwork* network = NetworkState().vectorNetwork.get()) {
        tLLH end;
        if (!network->FollowGPSVector(from, start.PointId(), sign * deltaX, sign * deltaY, sign * deltaZ, end)) {
            d.errorCode = 2;
            return 0;
        }
        d.coordinate.LocalLLH(end, combined);
    } else {
        d.coordinate.ECEF(tECEF(from.X() + sign * deltaX, from.Y() + sign * deltaY, from.Z() + sign * deltaZ), combined);
    }
    Succeed(d, start);
    return 0;
}

// ---- Terrestrial

tTerrestrialObservation::tTerrestrialObservation(const tTerrestrialObservationTbl& o, const tTerrestrialSetupTbl& from,
                                                 const tTerrestrialSetupTbl& to)
    : isBacksight(from.BacksightPointID == to.PointID),
      horizontalAngle(o.HorizontalAngle),
      verticalAngle(o.VerticalAngle),
      slopeDistance(o.Distance),
      face(o.ObservationCode1),
      stationSetupID(from.TerrestrialSetupID),
      targetPointID(to.PointID),
      instrumentHeight(from.InstrumentHeight),
      targetHeight(to.InstrumentHeight),
      backsightPointID(from.BacksightPointID),
      setupBacksightAzimuth(from.BacksightBearing),
      prismConstant(to.SetupValue)
{
    id = o.TerrestrialObservationID;
    quality = observation_kinds_detail::AsQuality(o.Quality);
    observationClass = o.ObservationUsage;
    reportFlag = o.fAdjustmentEnabled;
    hideInReport = o.fUserReversed;
}

int tTerrestrialObservation::Face() const
{
    int useFace = 1;
    if (!tAppConfig::Get("Debug", "UseNewFaceCompare", useFace)) useFace = 1;
    return useFace ? face : 0;
}

long tTerrestrialObservation::RequiredPoint(int forward) const
{
    long required = 0;
    if (backsightPointID != 0 && !isBacksight) {
        const tNode* backsight = FindNode(backsightPointID);
        if (!backsight || !backsight->HasCoordinate()) required = backsightPointID;
    }
    if (!isBacksight && observation_kinds_detail::Reversed(*this, forward)) {
        const tNode* target = FindNode(targetPointID);
        if (target && !target->HasCoordinate()) required = targetPointID;
    }
    return required;
}

int tTerrestrialObservation::BacksightAzimuth(double& orientation, long& missingPoint, const tNode& station)
{
    using namespace observation_kinds_detail;
    missingPoint = 0;
    tNetworkState& state = NetworkState();
    std::vector<tReportAzimuth*>& found = state.reportAzimuths;
    // A set-up's azimuth is entered once (below, when it is not found).
    if (const tReportAzimuth* a = state.ReportAzimuthOf(stationSetupID)) {
        orientation = a->azimuth;
        return !Null(orientation);
    }

    orientation = kNullDouble;
    tQuality orientationQuality = qCheck;
    int source = 0;
    tNode* backsight = backsightPointID != 0 ? FindNode(backsightPointID) : nullptr;
    if (!backsight || !backsight->HasCoordinate()) {
        missingPoint = backsightPointID;
    } else {
        const tNEE from = station.Coordinate().NEE();
        const tNEE to = backsight->Coordinate().NEE();
        if (tCoordinateGeometry::Valid2D(from) && tCoordinateGeometry::Valid2D(to)) {
            double azimuth = kNullDouble;
            tCoordinateGeometry::GridAzimuth(from, to, azimuth);
            orientation = NormaliseAngle(azimuth);
            orientationQuality = std::max({qNone, station.Coordinate().QualityTriple.Horizontal.Quality,
                                           backsight->Coordinate().QualityTriple.Horizontal.Quality});
            if (!isBacksight) backsight->SetFlag(tNode::eNodeUsed);
            source = 1;
        }
    }

    tAzimuthObservation* observed = nullptr;
    if (backsight) {
        if (tAzimuthObservation* a = station.FindAzimuth(backsightPointID)) {
            double candidate = a->azimuth;
            if (a->fromPointId == backsightPointID && a->toPointId == station.PointId() && !Null(candidate))
                candidate += M_PI;
            if (!Null(candidate) && (a->quality < orientationQuality || Null(orientation))) {
                orientation = candidate;
                orientationQuality = a->quality;
                source = 2;
                observed = a;
            }
        }
    }

    if (orientationQuality >= qBackup && !Null(setupBacksightAzimuth)) {
        orientation = setupBacksightAzimuth;
        orientationQuality = qControl;
        source = 3;
    }

    if (Null(orientation)) return 0;
    found.push_back(new tReportAzimuth(backsightPointID, stationSetupID, source, orientation, orientationQuality));
    if (source == 2) observed->usedAsBacksight = 1;
    return 1;
}

int tTerrestrialObservation::Derive(int, const tNode& start, tDerivation& d)
{
    using namespace observation_kinds_detail;
    Begin(*this, d);
    d.isBacksight = isBacksight;
    double orientation = kNullDouble;
    long missingPoint = 0;
    const int known = BacksightAzimuth(orientation, missingPoint, start);
    if (known && horizontalAngle > kFullTurn) {
        d.errorCode = 1;
        return static_cast<int>(missingPoint);
    }
    if (!known || Null(orientation) || Null(slopeDistance) || Null(verticalAngle)) return static_cast<int>(missingPoint);

    const double turned = NormaliseAngle(horizontalAngle);
    const double azimuth = Null(turned) ? kNullDouble : orientation - turned;
    double distance = slopeDistance;
    tSDRCorrections::PrismConstantCorrection(distance, prismConstant);
    const double horizontalDistance = std::sin(verticalAngle) * distance;
    const double heightDifference = std::cos(verticalAngle) * distance;
    const tRecordHandle row(ttTerrestrialObservation, id);
    tRecomputeQuality combined;
    CombineQuality(combined, start, tRecomputeQuality(quality, quality, quality, row, start.PointId()), row);
    if (DeriveAlongAzimuth(start.Coordinate().NEE(), azimuth, horizontalDistance, heightDifference, instrumentHeight,
                           targetHeight, tRecomputeSettings::Settings().SeaLevelCorrection, combined, d))
        Succeed(d, start);
    return static_cast<int>(missingPoint);
}

// ---- Reduced

tReducedObservation::tReducedObservation(const tReducedObservationTbl& row)
{
    id = row.ReducedObservationID;
    observationClass = row.ObservationUsage;
    quality = observation_kinds_detail::AsQuality(row.Quality);
    reportFlag = 0;
    hideInReport = 0;
}

int tReducedObservation::Derive(int forward, const tNode& start, tDerivation& d)
{
    using namespace observation_kinds_detail;
    Begin(*this, d);
    tReducedObservationTbl row{};
    if (!ReadRow(ttReducedObservation, id, &row)) return 0;
    double azimuth = row.Azimuth;
    double verticalDistance = row.ReducedDistance2;
    if (Reversed(*this, forward)) {
        d.inOwnDirection = 0;
        if (!Null(azimuth)) azimuth = NormaliseAngle(azimuth + M_PI);
        if (!Null(verticalDistance)) verticalDistance = -verticalDistance;
    }
    const tRecordHandle handle(ttReducedObservation, id);
    const tQuality q = AsQuality(row.Quality);
    tRecomputeQuality combined;
    CombineQuality(combined, start, tRecomputeQuality(q, q, q, handle, start.PointId()), handle);
    if (DeriveAlongAzimuth(start.Coordinate().NEE(), azimuth, row.ReducedDistance1, verticalDistance, 0.0, 0.0, 0,
                           combined, d))
        Succeed(d, start);
    return 0;
}

// ---- Laser

tLaserObservation::tLaserObservation(const tLaserObservationTbl& row)
{
    id = row.LaserObservationID;
    observationClass = row.ObservationUsage;
    quality = observation_kinds_detail::AsQuality(row.Quality);
    reportFlag = 0;
    hideInReport = 0;
}

int tLaserObservation::Derive(int forward, const tNode& start, tDerivation& d)
{
    using namespace observation_kinds_detail;
    Begin(*this, d);
    tLaserObservationTbl row{};
    tTerrestrialSetupTbl fromSetup{}, toSetup{};
    if (!ReadRow(ttLaserObservation, id, &row) || !ReadRow(ttTerrestrialSetup, row.InstrumentSetupID, &fromSetup) ||
        !ReadRow(ttTerrestrialSetup, row.TargetSetupID, &toSetup))
        return 0;
    double azimuth = row.Azimuth;
    if (Reversed(*this, forward)) {
        d.inOwnDirection = 0;
        if (!Null(azimuth)) azimuth = NormaliseAngle(azimuth + M_PI);
    }
    const tNEE startNEE = start.Coordinate().NEE();
    const double declination = row.LaserAngle2;
    if (!Null(azimuth) && !Null(declination)) azimuth -= declination;
    tTolvarWorldCoord at(-1L);
    at.AsNEE(startNEE, kNullDouble);
    double convergence = kNullDouble;
    at.GetPointConvergence(convergence);
    if (!Null(azimuth) && !Null(convergence)) azimuth += convergence;

    const double zenith = row.LaserAngle1;
    const bool measured = !Null(zenith) && !Null(row.SlopeDistance);
    const double horizontalDistance = measured ? std::sin(zenith) * row.SlopeDistance : kNullDouble;
    const double heightDifference = measured ? std::cos(zenith) * row.SlopeDistance : kNullDouble;
    const tRecordHandle handle(ttLaserObservation, id);
    const tQuality q = AsQuality(row.Quality);
    tRecomputeQuality combined;
    CombineQuality(combined, start, tRecomputeQuality(q, q, q, handle, start.PointId()), handle);
    if (DeriveAlongAzimuth(startNEE, azimuth, horizontalDistance, heightDifference, fromSetup.InstrumentHeight,
                           toSetup.InstrumentHeight, tRecomputeSettings::Settings().SeaLevelCorrection, combined, d))
        Succeed(d, start);
    return 0;
}

// ---- Level run

tDeltaElevationObservation::tDeltaElevationObservation(const tLevelRunTbl& row)
{
    id = row.LevelRunID;
    observationClass = row.ObservationUsage;
    quality = qControl;
    reportFlag = row.fAdjustmentEnabled;
    hideInReport = row.fUserReversed;
}

int tDeltaElevationObservation::Derive(int, const tNode& start, tDerivation& d)
{
    using namespace observation_kinds_detail;
    Begin(*this, d);
    tLevelRunTbl row{};
    if (!ReadRow(ttLevelRun, id, &row)) return 0;
    const double elevation = start.Coordinate().Elevation();
    if (Null(elevation) || Null(row.DeltaElevation)) return 0;
    const tRecordHandle handle(ttLevelRun, id);
    tRecomputeQuality combined;
    CombineQuality(combined, start, tRecomputeQuality(qControl, qControl, qControl, handle, start.PointId()), handle);
    d.coordinate.NEE(tNEE(kNullDouble, kNullDouble, elevation + row.DeltaElevation), combined);
    Succeed(d, start);
    return 0;
}

// ---- Azimuth

tAzimuthObservation::tAzimuthObservation(const tAzimuthTbl& row)
    : azimuth(row.Azimuth), fromPointId(row.FromPointID), toPointId(row.ToPointID)
{
    id = row.AzimuthID;
    observationClass = row.ObservationUsage;
    quality = observation_kinds_detail::AsQuality(row.Quality);
    reportFlag = row.fAdjustmentEnabled;
    hideInReport = row.fUserReversed;
}

bool tAzimuthObservation::DistanceTo(const tNEE& start, const tNEE& end, double& distance)
{
    double ellipsoid, ground, grid, gridAzimuth, geodeticAzimuth;
    if (!tCoordinateGeometry::Separation(start, end, ellipsoid, ground, grid, gridAzimuth, geodeticAzimuth, 0,
                                         kNullDouble, kNullDouble))
        return false;
    distance = MeasurementSpace() == 2 ? ellipsoid : ground;
    return true;
}

int tAzimuthObservation::Derive(int, const tNode& start, tDerivation& d)
{
    d = tDerivation();
    d.kind = okAzimuth;
    d.observationID = static_cast<int>(id);
    const tNode* to = FindNode(toPointId);
    if (!to) return 0;
    d.hideInReport = hideInReport;
    d.reportFlag = reportFlag;
    const tNEE startNEE = start.Coordinate().NEE();
    double distance = kNullDouble;
    if (!DistanceTo(startNEE, to->Coordinate().NEE(), distance)) distance = kNullDouble;
    const tRecordHandle handle(ttAzimuth, id);
    tRecomputeQuality combined;
    CombineQuality(combined, start, tRecomputeQuality(quality, qCheck, qCheck, handle, start.PointId()), handle);
    if (DeriveAlongAzimuth(startNEE, azimuth, distance, kNullDouble, kNullDouble, kNullDouble, 0, combined, d))
        d.coordinate.DependsOn(start.Coordinate());
    return 0;
}

}  // namespace Recompute
