#include "survey/calibration/tCalibrationCalculator.h"

#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tParametersCalculator.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tConvert.h"
#include "survey/calibration/tCalibrationSettings.h"
#include "survey/calibration/tTolvarSiteAdjustmentCalculator.h"

#include <cerrno>
#include <cmath>

namespace calibration_calculator {

constexpr unsigned kCalibratedDatumText = 1257;
constexpr double kResidualMargin = 0.0001;
// Two earth-centred positions closer than this are one spot to the datum estimation.
constexpr double kSameSpot = 0.001;

// A transformer of the parameters with the project's azimuth conventions; null when no block can
// be made of them or loaded.
std::unique_ptr<tTolvarWorldTransformer> MakeTransformer(const tTolvarGeoParameters& parameters)
{
    COleVariant csib;
    if (!parameters.GetCSIB(csib, 0, 0)) return nullptr;
    auto transformer = std::make_unique<tTolvarWorldTransformer>();
    if (!transformer->LoadCSIB(csib, tString())) return nullptr;
    CopyProjectAzimuthConventions(*transformer);
    return transformer;
}

bool Known(const tECEF& p) { return !IsNullDouble(p.X()) && !IsNullDouble(p.Y()) && !IsNullDouble(p.Z()); }

t3DCoord Coord(const tECEF& p) { return t3DCoord(p.X(), p.Y(), p.Z()); }

void Translation(const tCalibrationCalculator::tListItem& item, tSiteTransformationParameters& result)
{
    result.TranslationX(item.localECEF.X() - item.wgsECEF.X());
    result.TranslationY(item.localECEF.Y() - item.wgsECEF.Y());
    result.TranslationZ(item.localECEF.Z() - item.wgsECEF.Z());
    result.RotationX(0);
    result.RotationY(0);
    result.RotationZ(0);
    result.ScaleFactor(1);
}

// The number of pairs at distinct WGS-84 positions.
size_t DistinctSpots(const std::vector<const tCalibrationCalculator::tListItem*>& pairs)
{
    size_t distinct = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j)
            seen = std::hypot(std::hypot(pairs[i]->wgsECEF.X() - pairs[j]->wgsECEF.X(),
                                         pairs[i]->wgsECEF.Y() - pairs[j]->wgsECEF.Y()),
                              pairs[i]->wgsECEF.Z() - pairs[j]->wgsECEF.Z()) < kSameSpot;
        if (!seen) ++distinct;
    }
    return distinct;
}

// The control position reduced to what the use takes part with.
tNEE ReducedControl(const tCalibrationCalculator::tListItem& item)
{
    switch (item.use) {
    case 3: return item.control;
    case 2: return tNEE(item.control.North(), item.control.East(), kNullDouble);
    case 1: return tNEE(kNullDouble, kNullDouble, item.control.Elevation());
    default: return tNEE();
    }
}

// One residual into its sum, count and maximum.
void Accumulate(double value, std::int32_t index, double& sum, int& count, double& maximum, std::int32_t& maxIndex)
{
    sum = IsNullDouble(sum) ? value * value : sum + value * value;
    ++count;
    if (IsNullDouble(maximum) || maximum + kResidualMargin < value) {
        maximum = value;
        maxIndex = index;
    }
}

// The parameters keep a site adjustment's origins relative to the projection's false origin; the
// calculator's adjustments have them in grid coordinates. Shifts the origins by the false origin
// (sign 1 into grid coordinates, -1 into the parameters' form).
tTolvarSiteAdjustmentParameters ShiftOrigins(const tTolvarSiteAdjustmentParameters& adjustment,
                                             const tTolvarGeoParameters& parameters, double sign)
{
    const double fn = IsNullDouble(parameters.ProjectionFalseNorthing()) ? 0 : parameters.ProjectionFalseNorthing();
    const double fe = IsNullDouble(parameters.ProjectionFalseEasting()) ? 0 : parameters.ProjectionFalseEasting();
    tTolvarSiteAdjustmentParameters shifted = adjustment;
    const auto shift = [sign](double v, double by) { return IsNullDouble(v) ? v : v + sign * by; };
    if (!adjustment.IsNullPlaneAdjustment()) {
        shifted.PlaneOriginNorthing(shift(adjustment.PlaneOriginNorthing(), fn));
        shifted.PlaneOriginEasting(shift(adjustment.PlaneOriginEasting(), fe));
    }
    if (!adjustment.IsNullHeightAdjustment()) {
        shifted.HeightOriginNorthing(shift(adjustment.HeightOriginNorthing(), fn));
        shifted.HeightOriginEasting(shift(adjustment.HeightOriginEasting(), fe));
    }
    return shifted;
}

} // namespace calibration_calculator

void CopyProjectAzimuthConventions(tTolvarWorldTransformer& transformer)
{
    KodrinClient* client = calibration_store::SurveyClient();
    const tTolvarWorldTransformer* project = client ? client->TheProjection() : nullptr;
    tTolvarAziParameters azimuth;
    if (project) {
        const tTolvarAziParameters given = project->AziParameters();
        azimuth.SouthAzimuth(given.SouthAzimuth());
        azimuth.IncreasesSouth(given.IncreasesSouth());
        azimuth.IncreasesWest(given.IncreasesWest());
    }
    transformer.AziParameters(azimuth);
}

tCalibrationCalculator::tCalibrationCalculator()
{
    tString text;
    if (tAppConfig::Get("Calibration", "Maximum Error", text)) {
        double value = 0;
        maximumError_ = !text.IsEmpty() && tConvert::LocaleIndependentDouble(text, value) && value >= 0.0001 &&
                                value <= 10
                            ? value
                            : 0.1;
    }
    long count = 0;
    if (tAppConfig::Get("Calibration", "Maximum Iteration Count", count))
        maximumIterationCount_ = count >= 5 && count <= 5000 ? static_cast<std::int32_t>(count) : 10;
}

tCalibrationCalculator::~tCalibrationCalculator() = default;

int tCalibrationCalculator::Initialise(const tCalibrationPointEntries& points, const tTolvarGeoParameters& source)
{
    parameters_ = std::make_unique<tTolvarGeoParameters>(source);
    parameters_->GeoidMethodID(tTolvarGeoParameters::gmNone);
    const std::unique_ptr<tTolvarWorldTransformer> transformer = calibration_calculator::MakeTransformer(*parameters_);
    if (!transformer) return 0;

    KodrinClient* client = calibration_store::SurveyClient();
    if (const tTolvarWorldTransformer* project = client ? client->TheProjection() : nullptr) {
        zone_[0] = project->ZoneOrientation().FirstReal();
        zone_[1] = project->ZoneOrientation().SecondReal();
    }

    items_.clear();
    for (const tCalibAdjustmentPointListItem& point : points) {
        tCalibAdjustmentPointListItem copy = point;
        copy.CompleteWGSPosition();
        tListItem item;
        item.gpsPointId = copy.gpsPointId;
        item.wgs = tLLH(copy.latitude, copy.longitude, copy.height);
        item.controlPointId = copy.controlPointId;
        item.control = tNEE(copy.northing, copy.easting, copy.elevation);
        item.use = copy.use;
        tTolvarWorldCoord wgs(-1L);
        wgs.AsWGS(item.wgs, kNullDouble);
        item.wgsECEF = wgs.Available(wcsECEF) ? wgs.AsECEF() : tECEF();
        items_.push_back(item);
    }
    ComputeLocalPositions(*transformer);
    return items_.empty() ? 0 : 1;
}

void tCalibrationCalculator::ComputeLocalPositions(const tTolvarWorldTransformer& transformer)
{
    const double a = transformer.Ellipsoid().SemiMajorAxis(), b = transformer.Ellipsoid().SemiMinorAxis();
    const double e2 = 1 - (b * b) / (a * a);
    for (tListItem& item : items_) {
        tTolvarWorldCoord coord(&transformer);
        coord.AsNEE(item.control, kNullDouble);
        if (coord.Available(wcsLocalLatLong)) {
            const tLLH local = coord.AsLocalLLH();
            item.local = tLLH(local.Latitude(), local.Longitude(), item.control.Elevation());
        }
        const double phi = item.local.Latitude(), lambda = item.local.Longitude(), h = item.local.Height();
        if (IsNullDouble(phi) || IsNullDouble(lambda) || IsNullDouble(h)) {
            item.localECEF = tECEF();
            continue;
        }
        const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
        item.localECEF = tECEF((n + h) * std::cos(phi) * std::cos(lambda), (n + h) * std::cos(phi) * std::sin(lambda),
                               (n * (1 - e2) + h) * std::sin(phi));
    }
}

std::vector<const tCalibrationCalculator::tListItem*> tCalibrationCalculator::DatumPairs() const
{
    // A pair without either earth-centred position would enter the estimation at the Earth's
    // centre: it is left out.
    std::vector<const tListItem*> pairs;
    for (const tListItem& item : items_)
        if (item.use == 3 && calibration_calculator::Known(item.wgsECEF) && calibration_calculator::Known(item.localECEF))
            pairs.push_back(&item);
    return pairs;
}

int tCalibrationCalculator::SolveSevenParameters(tSiteTransformationParameters& result, std::int32_t& converged)
{
    const std::vector<const tListItem*> pairs = DatumPairs();
    if (pairs.empty()) return 0;
    if (pairs.size() == 1) {
        calibration_calculator::Translation(*pairs[0], result);
        return 1;
    }
    // Two spots leave the rotation about the line joining them undetermined.
    if (calibration_calculator::DistinctSpots(pairs) < 3) return 0;
    tParametersCalculator estimation;
    for (const tListItem* item : pairs)
        estimation.CoordinatePair(calibration_calculator::Coord(item->wgsECEF),
                                  calibration_calculator::Coord(item->localECEF));
    estimation.MaxIterations(static_cast<unsigned>(maximumIterationCount_));
    estimation.AcceptableError(maximumError_);
    converged = estimation.Compute();
    result.TranslationX(estimation.GetParameter(spTranslationX));
    result.TranslationY(estimation.GetParameter(spTranslationY));
    result.TranslationZ(estimation.GetParameter(spTranslationZ));
    result.RotationX(estimation.GetParameter(spRotationX));
    result.RotationY(estimation.GetParameter(spRotationY));
    result.RotationZ(estimation.GetParameter(spRotationZ));
    result.ScaleFactor(estimation.GetParameter(spScale));
    return 1;
}

int tCalibrationCalculator::SolveThreeParameters(tSiteTransformationParameters& result, std::int32_t& converged)
{
    const std::vector<const tListItem*> pairs = DatumPairs();
    if (pairs.empty()) return 0;
    if (pairs.size() == 1) {
        calibration_calculator::Translation(*pairs[0], result);
        return 1;
    }
    tParametersCalculator estimation;
    for (const tListItem* item : pairs)
        estimation.CoordinatePair(calibration_calculator::Coord(item->wgsECEF),
                                  calibration_calculator::Coord(item->localECEF));
    estimation.MaxIterations(static_cast<unsigned>(maximumIterationCount_));
    estimation.AcceptableError(maximumError_);
    estimation.SetConstraint(spRotationX, 0);
    estimation.SetConstraint(spRotationY, 0);
    estimation.SetConstraint(spRotationZ, 0);
    estimation.SetConstraint(spScale, 1);
    converged = estimation.Compute();
    result.TranslationX(estimation.GetParameter(spTranslationX));
    result.TranslationY(estimation.GetParameter(spTranslationY));
    result.TranslationZ(estimation.GetParameter(spTranslationZ));
    result.RotationX(0);
    result.RotationY(0);
    result.RotationZ(0);
    result.ScaleFactor(1);
    return 1;
}

void tCalibrationCalculator::ApplyDatumTransformation(tTolvarGeoParameters::tDatumMethodID method,
                                                      const tSiteTransformationParameters& solution)
{
    if (!parameters_) return;
    datumChanged_ = 1;
    appliedTransformation_ = solution;
    parameters_->DatumMethodID(method);
    parameters_->DatumName(tString(LoadStr(calibration_calculator::kCalibratedDatumText)));
    if (method == tTolvarGeoParameters::dmSevenParameter) {
        tSevenParameterDirectionConverter converter;
        converter.ForwardParameters(solution.TranslationX(), solution.TranslationY(), solution.TranslationZ(),
                                    solution.RotationX(), solution.RotationY(), solution.RotationZ(),
                                    solution.ScaleFactor());
        double tx = kNullDouble, ty = kNullDouble, tz = kNullDouble, rx = kNullDouble, ry = kNullDouble,
               rz = kNullDouble, scale = kNullDouble;
        converter.ReverseParameters(tx, ty, tz, rx, ry, rz, scale);
        parameters_->DatumTranslationX(tx);
        parameters_->DatumTranslationY(ty);
        parameters_->DatumTranslationZ(tz);
        parameters_->DatumRotationX(rx);
        parameters_->DatumRotationY(ry);
        parameters_->DatumRotationZ(rz);
        parameters_->DatumScaleFactor(scale);
    } else {
        parameters_->DatumRotationX(0);
        parameters_->DatumRotationY(0);
        parameters_->DatumRotationZ(0);
        parameters_->DatumScaleFactor(1);
        parameters_->DatumTranslationX(-solution.TranslationX());
        parameters_->DatumTranslationY(-solution.TranslationY());
        parameters_->DatumTranslationZ(-solution.TranslationZ());
    }
}

void tCalibrationCalculator::ApplyGeoid(const tTolvarGeoParameters& source)
{
    if (!parameters_) return;
    parameters_->GeoidMethodKey(source.GeoidMethodKey());
    parameters_->GeoidName(source.GeoidName());
    parameters_->GeoidKey(source.GeoidKey());
    parameters_->GeoidMethodID(source.GeoidMethodID());
    geoidChanged_ = 1;
}

int tCalibrationCalculator::FindProjectionOrigin()
{
    originIndex_ = -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].use == 2 || items_[i].use == 3) {
            originIndex_ = static_cast<std::int32_t>(i);
            return 1;
        }
    return 0;
}

void tCalibrationCalculator::UpdateProjectionOrigin()
{
    if (!parameters_ || originIndex_ < 0 || originIndex_ >= static_cast<std::int32_t>(items_.size())) return;
    const tListItem& origin = items_[static_cast<size_t>(originIndex_)];
    const double n0 = origin.control.North(), e0 = origin.control.East();
    parameters_->ProjectionFalseEasting(e0 + zone_[1]);
    parameters_->ProjectionFalseNorthing(n0 + zone_[0]);
    parameters_->ProjectionCentralLatitude(origin.wgs.Latitude());
    parameters_->ProjectionCentralLongitude(origin.wgs.Longitude());
    for (tListItem& item : items_) {
        item.control.SetNorth(item.control.North() - n0);
        item.control.SetEast(item.control.East() - e0);
    }
    if (const std::unique_ptr<tTolvarWorldTransformer> transformer =
            calibration_calculator::MakeTransformer(*parameters_))
        ComputeLocalPositions(*transformer);
    projectionChanged_ = 1;
}

int tCalibrationCalculator::ComputeSiteAdjustment(std::int32_t horizontal, std::int32_t vertical,
                                                  std::int32_t useOriginPoint, tTolvarSiteAdjustmentParameters& result,
                                                  std::int32_t fixedScale, std::int32_t& horizontalConverged,
                                                  std::int32_t& verticalConverged)
{
    if (!ComputeGridPositions()) return 0;
    tTolvarSiteAdjustmentCalculator calculator;
    for (const tListItem& item : items_)
        if (item.use != 0) calculator.AddPair(item.gpsGrid, calibration_calculator::ReducedControl(item));
    if (horizontal && calculator.PairCount(2) + calculator.PairCount(3) == 0) return 0;
    if (vertical && calculator.PairCount(1) + calculator.PairCount(3) == 0) return 0;
    calculator.SetMaxIterations(maximumIterationCount_);
    if (useOriginPoint && originIndex_ >= 0 && originIndex_ < static_cast<std::int32_t>(items_.size()))
        calculator.SetOrigin(items_[static_cast<size_t>(originIndex_)].control);
    calculator.Compute(result, horizontalConverged, verticalConverged, horizontal, vertical, fixedScale);
    const tTolvarSiteAdjustmentParameters current =
        calibration_calculator::ShiftOrigins(parameters_->SiteAdjustmentParameters(), *parameters_, 1);
    if (!horizontal) {
        result.PlaneOriginEasting(current.PlaneOriginEasting());
        result.PlaneOriginNorthing(current.PlaneOriginNorthing());
        result.PlaneRotationAboutOrigin(current.PlaneRotationAboutOrigin());
        result.PlaneScaleFactor(current.PlaneScaleFactor());
        result.PlaneTranslationEast(current.PlaneTranslationEast());
        result.PlaneTranslationNorth(current.PlaneTranslationNorth());
    }
    if (!vertical) {
        result.HeightHeightAboveOrigin(current.HeightHeightAboveOrigin());
        result.HeightOriginEasting(current.HeightOriginEasting());
        result.HeightOriginNorthing(current.HeightOriginNorthing());
        result.HeightUnitSlopeEast(current.HeightUnitSlopeEast());
        result.HeightUnitSlopeNorth(current.HeightUnitSlopeNorth());
    }
    return 1;
}

void tCalibrationCalculator::ApplySiteAdjustment(const tTolvarSiteAdjustmentParameters& adjustment)
{
    if (!parameters_) return;
    siteAdjustmentChanged_ = 1;
    appliedSiteAdjustment_ = adjustment;
    parameters_->SiteAdjustmentParameters(calibration_calculator::ShiftOrigins(adjustment, *parameters_, -1));
}

const tTolvarGeoParameters* tCalibrationCalculator::ChangedParameters(std::int32_t& datum,
                                                                      std::int32_t& siteAdjustment,
                                                                      std::int32_t& geoid,
                                                                      std::int32_t& projection) const
{
    if (!(datumChanged_ || siteAdjustmentChanged_ || geoidChanged_ || projectionChanged_)) {
        datum = siteAdjustment = geoid = projection = 0;
        return nullptr;
    }
    datum = datumChanged_;
    siteAdjustment = siteAdjustmentChanged_;
    geoid = geoidChanged_;
    projection = projectionChanged_;
    return parameters_.get();
}

int tCalibrationCalculator::ComputeGridPositions()
{
    return parameters_ ? ComputeGridPositions(*parameters_) : 0;
}

int tCalibrationCalculator::ComputeGridPositions(const tTolvarGeoParameters& parameters)
{
    const std::unique_ptr<tTolvarWorldTransformer> transformer = calibration_calculator::MakeTransformer(parameters);
    if (!transformer) return 0;
    for (tListItem& item : items_) {
        if (item.use == 0) continue;
        tTolvarWorldCoord coord(transformer.get());
        coord.AsWGS(item.wgs, kNullDouble);
        if (!coord.Available(wcsGrid)) return 0;
        item.gpsGrid = coord.AsNEE();
    }
    return 1;
}

void tCalibrationCalculator::ComputeResiduals(double& maxHorizontal, double& maxVertical, double& max3D)
{
    using calibration_calculator::Accumulate;
    maxIndex_[0] = maxIndex_[1] = maxIndex_[2] = -1;
    rms_[0] = rms_[1] = rms_[2] = kNullDouble;
    maxHorizontal = maxVertical = max3D = kNullDouble;
    double sum[3] = {kNullDouble, kNullDouble, kNullDouble};
    int count[3] = {0, 0, 0};
    if (ComputeGridPositions()) {
        for (size_t i = 0; i < items_.size(); ++i) {
            tListItem& item = items_[i];
            const std::int32_t index = static_cast<std::int32_t>(i);
            double h = 0, v = 0;
            if ((item.use == 2 || item.use == 3) && !IsNullDouble(item.gpsGrid.North()) &&
                !IsNullDouble(item.gpsGrid.East())) {
                double distance = kNullDouble, azimuth = kNullDouble;
                if (tCoordinateGeometry::Separation(dtGrid, static_cast<tAzimuthTypes>(1), item.gpsGrid, item.control,
                                                    distance, azimuth, 1, kNullDouble, kNullDouble) &&
                    !IsNullDouble(distance)) {
                    h = std::fabs(distance);
                    item.horizontalResidual = h;
                    Accumulate(h, index, sum[0], count[0], maxHorizontal, maxIndex_[0]);
                } else {
                    item.horizontalResidual = kNullDouble;
                }
            }
            if ((item.use == 1 || item.use == 3) && !IsNullDouble(item.gpsGrid.Elevation()) &&
                !IsNullDouble(item.control.Elevation())) {
                v = std::fabs(item.gpsGrid.Elevation() - item.control.Elevation());
                item.verticalResidual = v;
                Accumulate(v, index, sum[1], count[1], maxVertical, maxIndex_[1]);
            }
            if (item.use != 0) {
                errno = 0;
                const double t = std::hypot(h, v);
                if (errno != 0 || !std::isfinite(t)) {
                    item.residual3D = kNullDouble;
                } else {
                    item.residual3D = t;
                    Accumulate(t, index, sum[2], count[2], max3D, maxIndex_[2]);
                }
            } else {
                item.residual3D = kNullDouble;
            }
        }
    }
    for (int k = 0; k < 3; ++k)
        if (!IsNullDouble(sum[k])) rms_[k] = std::sqrt(sum[k] / count[k]);
}
