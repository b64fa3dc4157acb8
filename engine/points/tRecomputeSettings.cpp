#include "engine/points/tRecomputeSettings.h"

#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tProjCfg.h"

namespace Recompute {

namespace {

const char* const kRecomputationSection = "Recomputation";

tRecomputeSettings* g_recomputeSettings = nullptr;

int RcReadInt(const char* key, int fallback)
{
    int value = fallback;
    if (!tProjCfg::Get(kRecomputationSection, key, value)) value = fallback;
    return value;
}

double RcReadDouble(const char* key, double fallback)
{
    double value = fallback;
    if (!tProjCfg::Get(kRecomputationSection, key, value)) value = fallback;
    return value;
}

double RcSquare(double v) { return IsNullDouble(v) ? kNullDouble : v * v; }

}  // namespace

// ---- Tolerances

int tTolerances::operator!=(const tTolerances& o) const
{
    return SurveyEnabled != o.SurveyEnabled || MapEnabled != o.MapEnabled || UnknownEnabled != o.UnknownEnabled ||
           SurveyHorizontal != o.SurveyHorizontal || SurveyVertical != o.SurveyVertical ||
           MapHorizontal != o.MapHorizontal || MapVertical != o.MapVertical ||
           UnknownHorizontal != o.UnknownHorizontal || UnknownVertical != o.UnknownVertical;
}

double tTolerances::GetSurveyHorizontal() const { return SurveyEnabled ? SurveyHorizontal : kNullDouble; }
double tTolerances::GetSurveyVertical() const { return SurveyEnabled ? SurveyVertical : kNullDouble; }
double tTolerances::GetMapHorizontal() const { return MapEnabled ? MapHorizontal : kNullDouble; }
double tTolerances::GetMapVertical() const { return MapEnabled ? MapVertical : kNullDouble; }
double tTolerances::GetUnknownHorizontal() const { return UnknownEnabled ? UnknownHorizontal : kNullDouble; }
double tTolerances::GetUnknownVertical() const { return UnknownEnabled ? UnknownVertical : kNullDouble; }

double tTolerances::Horizontal(int code) const
{
    switch (static_cast<unsigned>(code)) {
    case 0: case 1: case 2: return GetSurveyHorizontal();
    case 3: return GetMapHorizontal();
    case 4: return GetUnknownHorizontal();
    default: return kNullDouble;
    }
}

double tTolerances::Vertical(int code) const
{
    switch (static_cast<unsigned>(code)) {
    case 0: case 1: case 2: return GetSurveyVertical();
    case 3: return GetMapVertical();
    case 4: return GetUnknownVertical();
    default: return kNullDouble;
    }
}

void tTolerances::GetTolerancesSquared(tToleranceType type, tCoordinateQuality a, tCoordinateQuality b,
                                       double& horizontal, double& elevation, double& height) const
{
    switch (type) {
    case tolZero:
        horizontal = elevation = height = 0.0;
        break;
    case tolMillimetre:
        horizontal = elevation = height = 1e-6;
        break;
    case tolClasses:
        horizontal = RcSquare(Horizontal(a.Horizontal > b.Horizontal ? a.Horizontal : b.Horizontal));
        elevation = RcSquare(Vertical(a.Elevation > b.Elevation ? a.Elevation : b.Elevation));
        height = RcSquare(Vertical(a.Height > b.Height ? a.Height : b.Height));
        break;
    default:
        break;
    }
}

tCoordinateQuality tTolerances::GetCoordinateQuality(const tZorPointTbl& point)
{
    return {static_cast<tQuality>(point.HorizontalQuality), static_cast<tQuality>(point.ElevationQuality),
            static_cast<tQuality>(point.EllipsoidHeightQuality)};
}

tCoordinateQuality tTolerances::GetCoordinateQuality(const tRecomputeCoordinate& coordinate)
{
    return GetCoordinateQuality(coordinate.QualityTriple);
}

tCoordinateQuality tTolerances::GetCoordinateQuality(const tRecomputeQuality& quality)
{
    return {quality.Horizontal.Quality, quality.ElevationItem.Quality, quality.HeightItem.Quality};
}

tCoordinateQuality tTolerances::GetCoordinateQuality(const tContributionInfo& info)
{
    return {info.HorizontalQuality, info.ElevationQuality, info.HeightQuality};
}

// ---- Settings

tRecomputeSettings& tRecomputeSettings::Settings()
{
    if (!g_recomputeSettings) {
        g_recomputeSettings = new tRecomputeSettings();
        g_recomputeSettings->ReadSettings();
    }
    return *g_recomputeSettings;
}

void tRecomputeSettings::Destruct()
{
    delete g_recomputeSettings;
    g_recomputeSettings = nullptr;
}

tRecomputeSettings::~tRecomputeSettings() { WriteSettings(); }

void tRecomputeSettings::ReadSettings()
{
    SeaLevelCorrection = RcReadInt("Sea Level Correction", 1);
    AveragingAllowed = RcReadInt("Allow Averaging", 0);
    GeoidQuality = static_cast<tQuality>(RcReadInt("Geoid Quality", 4));
    KodrinClient* client = KodrinClient::InternalClient();
    const tTolvarWorldTransformer* projection = client && client->IsValid() ? client->TheProjection() : nullptr;
    // Without a project system there is no geoid model either.
    if (!projection || projection->GeoParameters().GeoidMethodID() == 0) GeoidQuality = qCheck;
    if (projection && !projection->GeoParameters().SiteAdjustmentParameters().IsNullHeightAdjustment())
        GeoidQuality = qControl;
    Reserved = 0;
    Tolerances.SurveyEnabled = RcReadInt("Survey Tolerance Enabled", 1);
    Tolerances.SurveyHorizontal = RcReadDouble("Survey Tolerance Horizontal Value", 0.03);
    Tolerances.SurveyVertical = RcReadDouble("Survey Tolerance Vertical Value", 0.05);
    Tolerances.MapEnabled = RcReadInt("Map Tolerance Enabled", 1);
    Tolerances.MapHorizontal = RcReadDouble("Map Tolerance Horizontal Value", 5.0);
    Tolerances.MapVertical = RcReadDouble("Map Tolerance Vertical Value", 10.0);
    Tolerances.UnknownEnabled = RcReadInt("Unknown Tolerance Enabled", 1);
    Tolerances.UnknownHorizontal = RcReadDouble("Unknown Tolerance Horizontal Value", 10.0);
    Tolerances.UnknownVertical = RcReadDouble("Unknown Tolerance Vertical Value", 15.0);
}

void tRecomputeSettings::WriteSettings()
{
    const char* s = kRecomputationSection;
    tProjCfg::Put(s, "Sea Level Correction", SeaLevelCorrection);
    tProjCfg::Put(s, "Allow Averaging", AveragingAllowed);
    tProjCfg::Put(s, "Geoid Quality", static_cast<int>(GeoidQuality));
    tProjCfg::Put(s, "Survey Tolerance Enabled", Tolerances.SurveyEnabled);
    tProjCfg::Put(s, "Survey Tolerance Horizontal Value", Tolerances.SurveyHorizontal);
    tProjCfg::Put(s, "Survey Tolerance Vertical Value", Tolerances.SurveyVertical);
    tProjCfg::Put(s, "Map Tolerance Enabled", Tolerances.MapEnabled);
    tProjCfg::Put(s, "Map Tolerance Horizontal Value", Tolerances.MapHorizontal);
    tProjCfg::Put(s, "Map Tolerance Vertical Value", Tolerances.MapVertical);
    tProjCfg::Put(s, "Unknown Tolerance Enabled", Tolerances.UnknownEnabled);
    tProjCfg::Put(s, "Unknown Tolerance Horizontal Value", Tolerances.UnknownHorizontal);
    tProjCfg::Put(s, "Unknown Tolerance Vertical Value", Tolerances.UnknownVertical);
}

}  // namespace Recompute
