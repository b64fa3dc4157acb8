/*
 * Loads one terrestrial observation with its two set-ups, then derives values from the stored
 * fields on request. Load must run first; the other methods only read what it left. AtGround
 * builds on GroundComponents, which builds on Reduced, so a null distance or zenith angle passes
 * through the whole chain.
 */
#include "survey/imports/tTerrObsValues.h"

#include "framework/app/tDesktop.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/schema/tTableRows.h"

#include <cmath>

namespace terr_obs_values {

// Nulls are found by exact comparison, so this must equal the defaults of the class's fields.
constexpr double kNull = 1e308;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2 * kPi;

bool Null(double v) { return v == kNull; }

double IntoOneTurn(double a)
{
    // A null has to leave unchanged, since fmod would turn it into an ordinary angle.
    if (Null(a) || !std::isfinite(a)) return a;
    a = std::fmod(a, kTurn);
    if (a < 0) a += kTurn;
    // A tiny negative angle such as -1e-20 rounds to exactly one turn when kTurn is added; this
    // brings it to 0.
    if (a >= kTurn) a -= kTurn;
    return a;
}

tTableQuery* Query()
{
    KodrinClient* client = tDesktop::Client();
    if (!client) client = KodrinClient::InternalClient();
    return client ? client->TableQuery() : nullptr;
}

template <class Row>
bool ReadRow(tTableQuery* query, tTableType type, long id, Row& row)
{
    return query && id != 0 && query->RowData(type, id, &row) != 0;
}

// Dereferences the query unchecked: call it only after a row was read, which proves the query is
// there.
tNEE GridPosition(tTableQuery* query, long pointID)
{
    const t3DCoord at = query->Location(pointID);
    return tNEE(at.Y(), at.X(), at.Z());
}

} // namespace terr_obs_values

// The object is reset first, so a failed read cannot leave values of an earlier observation.
void tTerrObsValues::Load(long observationID)
{
    using namespace terr_obs_values;
    *this = tTerrObsValues();
    tTableQuery* query = Query();
    tTerrestrialObservationTbl obs{};
    if (!ReadRow(query, ttTerrestrialObservation, observationID, obs)) {
        referenceAzimuth = kPi / 2;
        return;
    }
    tTerrestrialSetupTbl station{}, target{};
    const bool haveStation = ReadRow(query, ttTerrestrialSetup, obs.TerrestrialSetupID, station);
    const bool haveTarget = ReadRow(query, ttTerrestrialSetup, obs.TargetSetupID, target);
    if (haveStation) instrumentHeight = station.InstrumentHeight;
    if (haveTarget) targetHeight = target.InstrumentHeight;
    horizontalAngle = obs.HorizontalAngle;
    zenithAngle = obs.VerticalAngle;
    slopeDistance = obs.Distance;
    // A null SetupValue is skipped, because adding 1e308 to a distance of 100 would make the
    // distance null.
    if (haveTarget && !Null(target.SetupValue) && !Null(slopeDistance)) slopeDistance += target.SetupValue;
    if (haveStation) {
        referenceAzimuth = IntoOneTurn(station.BacksightBearing);
        if (station.BacksightPointID != 0) {
            double azimuth = kNull;
            tCoordinateGeometry::GridAzimuth(GridPosition(query, station.PointID),
                                             GridPosition(query, station.BacksightPointID), azimuth);
            // The azimuth computed from the coordinates replaces the stored bearing, which stays
            // only when none results.
            if (!Null(azimuth)) referenceAzimuth = IntoOneTurn(azimuth);
        }
    }
    if (Null(referenceAzimuth)) referenceAzimuth = kPi / 2;
}

void tTerrObsValues::Observed(double& h, double& z, double& s) const
{
    h = horizontalAngle;
    z = zenithAngle;
    s = slopeDistance;
}

void tTerrObsValues::Reduced(double& angleDifference, double& horizontalDistance, double& verticalDifference) const
{
    using terr_obs_values::Null;
    const double null = terr_obs_values::kNull;
    // Not brought into one turn: reference 1.0 and angle 1.5 give -0.5.
    angleDifference = Null(referenceAzimuth) || Null(horizontalAngle) ? null : referenceAzimuth - horizontalAngle;
    if (Null(zenithAngle) || Null(slopeDistance)) {
        horizontalDistance = verticalDifference = null;
        return;
    }
    // The zenith angle counts from straight up: 60 degrees and 100 m give 86.60 m across and 50 m
    // up.
    horizontalDistance = std::sin(zenithAngle) * slopeDistance;
    verticalDifference = std::cos(zenithAngle) * slopeDistance;
}

void tTerrObsValues::GroundComponents(double& angleDifference, double& horizontalDistance,
                                      double& heightDifference) const
{
    using terr_obs_values::Null;
    double vertical = terr_obs_values::kNull;
    Reduced(angleDifference, horizontalDistance, vertical);
    // With heights 1.5 and 2.0, a vertical of 50 becomes 49.5.
    heightDifference = Null(vertical) || Null(instrumentHeight) || Null(targetHeight)
                           ? terr_obs_values::kNull
                           : vertical + instrumentHeight - targetHeight;
}

void tTerrObsValues::AtGround(double& h, double& z, double& s) const
{
    using namespace terr_obs_values;
    h = horizontalAngle;
    double angle = kNull, horizontal = kNull, height = kNull;
    GroundComponents(angle, horizontal, height);
    if (Null(horizontal) || Null(height)) {
        z = s = kNull;
        return;
    }
    // With 86.60 across and 49.5 up, this gives about 60.25 degrees and a slope distance of 99.75.
    z = IntoOneTurn(std::atan2(horizontal, height));
    // A nearly vertical line with a slightly negative horizontal part lands just under a full turn
    // and is set to 0.
    if (std::fabs(z - kTurn) < 1e-7) z = 0;
    s = std::sqrt(horizontal * horizontal + height * height);
}
