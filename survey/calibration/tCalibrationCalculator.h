#pragma once
// The computations of a GPS site calibration: from pairs of GPS points (WGS-84) and control points
// (grid coordinates) a three- or seven-parameter datum transformation, a moved projection origin, a
// geoid model taken over, the horizontal and vertical site adjustment and every pair's residual,
// all into the calculator's own copy of the coordinate system parameters. It reads the project's
// coordinate system and never writes to the project. Failures are results; it shows nothing.
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "survey/calibration/tCalibrationPointList.h"

#include <cstdint>
#include <memory>
#include <vector>

class tReporterBase;
class tTolvarWorldTransformer;

// Gives the transformer the project's azimuth conventions (south azimuth, increasing south,
// increasing west).
void CopyProjectAzimuthConventions(tTolvarWorldTransformer& transformer);

class tCalibrationCalculator {
public:
    // One pair as the calculator works on it; null reals where a value is unknown.
    struct tListItem {
        std::int32_t gpsPointId = 0;
        tLLH wgs;
        tECEF wgsECEF;
        tNEE gpsGrid;
        std::int32_t controlPointId = 0;
        tNEE control;
        tLLH local;
        tECEF localECEF{0, 0, 0};
        double horizontalResidual = kNullDouble;
        double verticalResidual = kNullDouble;
        double residual3D = kNullDouble;
        std::int32_t use = 0;
    };

    // Reads "Maximum Error" (0.0001 to 10 m, else 0.1) and "Maximum Iteration Count" (5 to 5000,
    // else 10) of the application settings' section "Calibration".
    tCalibrationCalculator();
    virtual ~tCalibrationCalculator();
    tCalibrationCalculator(const tCalibrationCalculator&) = delete;
    tCalibrationCalculator& operator=(const tCalibrationCalculator&) = delete;

    // Copies the source parameters (without their geoid model) and makes one item per pair;
    // nonzero when a system could be made of them and there is at least one item.
    int Initialise(const tCalibrationPointEntries& points, const tTolvarGeoParameters& source);
    // The control positions on the transformer's local datum, geographic and earth-centred.
    void ComputeLocalPositions(const tTolvarWorldTransformer& transformer);

    // The parameters that carry WGS-84 earth-centred positions onto the local ones, from the pairs
    // of use 3 whose two earth-centred positions are known. One such pair: a translation. Seven
    // parameters need three distinct pairs; three parameters need one. 0 when they are missing.
    // An estimation that does not converge still answers nonzero, with converged 0.
    int SolveSevenParameters(tSiteTransformationParameters& result, std::int32_t& converged);
    int SolveThreeParameters(tSiteTransformationParameters& result, std::int32_t& converged);
    // Stores the reverse of the solution as the parameters' datum transformation (method 4 seven
    // parameters, otherwise the negated translations).
    void ApplyDatumTransformation(tTolvarGeoParameters::tDatumMethodID method,
                                  const tSiteTransformationParameters& solution);
    void ApplyGeoid(const tTolvarGeoParameters& source);
    // The first pair of use 2 or 3 as the projection's origin; 0 when there is none.
    int FindProjectionOrigin();
    // Moves the projection origin to that pair: false origin at its control position, central
    // latitude and longitude at its WGS-84 position; every control position becomes relative.
    void UpdateProjectionOrigin();
    int ComputeSiteAdjustment(std::int32_t horizontal, std::int32_t vertical, std::int32_t useOriginPoint,
                              tTolvarSiteAdjustmentParameters& result, std::int32_t fixedScale,
                              std::int32_t& horizontalConverged, std::int32_t& verticalConverged);
    void ApplySiteAdjustment(const tTolvarSiteAdjustmentParameters& adjustment);
    // The calculator's parameters and the four change flags; null (flags 0) when nothing changed.
    const tTolvarGeoParameters* ChangedParameters(std::int32_t& datum, std::int32_t& siteAdjustment,
                                                  std::int32_t& geoid, std::int32_t& projection) const;
    // The GPS points' grid positions through the parameters; 0 when no system can be made of them
    // or a used GPS position has no grid form.
    int ComputeGridPositions();
    int ComputeGridPositions(const tTolvarGeoParameters& parameters);
    // Residuals, their maxima (a later one wins only by more than 0.0001) and RMS values.
    void ComputeResiduals(double& maxHorizontal, double& maxVertical, double& max3D);

    const tSiteTransformationParameters& AppliedTransformation() const { return appliedTransformation_; }
    const tTolvarSiteAdjustmentParameters& AppliedSiteAdjustment() const { return appliedSiteAdjustment_; }

    // The residual part of the calibration report, after ComputeResiduals: the summary section of
    // the largest residuals and RMS values, and the table of the pairs (three sections each between
    // a header and a footer). Values reach the template in the scope "$GPS Calibration".
    void ReportResidualSummary(tReporterBase& reporter) const;
    void ReportResiduals(tReporterBase& reporter) const;

    // For the report and the tests.
    const std::vector<tListItem>& Items() const { return items_; }
    const tTolvarGeoParameters* Parameters() const { return parameters_.get(); }
    double MaximumError() const { return maximumError_; }
    std::int32_t MaximumIterationCount() const { return maximumIterationCount_; }
    std::int32_t OriginIndex() const { return originIndex_; }
    std::int32_t MaxHorizontalIndex() const { return maxIndex_[0]; }
    std::int32_t MaxVerticalIndex() const { return maxIndex_[1]; }
    std::int32_t Max3DIndex() const { return maxIndex_[2]; }
    double HorizontalRMS() const { return rms_[0]; }
    double VerticalRMS() const { return rms_[1]; }
    double RMS3D() const { return rms_[2]; }
    double FirstZoneValue() const { return zone_[0]; }
    double SecondZoneValue() const { return zone_[1]; }

private:
    // The pairs that take part in a datum solution.
    std::vector<const tListItem*> DatumPairs() const;

    std::vector<tListItem> items_;
    std::unique_ptr<tTolvarGeoParameters> parameters_;
    std::int32_t datumChanged_ = 0, siteAdjustmentChanged_ = 0, geoidChanged_ = 0, projectionChanged_ = 0;
    double zone_[2] = {0, 0};
    std::int32_t originIndex_ = -1;
    std::int32_t maxIndex_[3] = {-1, -1, -1};
    double rms_[3] = {kNullDouble, kNullDouble, kNullDouble};
    tSiteTransformationParameters appliedTransformation_;
    tTolvarSiteAdjustmentParameters appliedSiteAdjustment_;
    double maximumError_ = 0.1;
    std::int32_t maximumIterationCount_ = 10;
};
