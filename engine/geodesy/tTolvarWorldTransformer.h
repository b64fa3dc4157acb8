#pragma once
// The transformer of one coordinate system, built from its coordinate system information block
// (CSIB).
#include "platform/com/Variant.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <vector>

class tViewRS;

// The site adjustment of a coordinate system. The horizontal plane adjustment is held here; the
// vertical adjustment and the rest of the parameter set come with the coordinate system parameters.
class tTolvarSiteAdjustmentParameters {
public:
    tTolvarSiteAdjustmentParameters() = default;
    explicit tTolvarSiteAdjustmentParameters(bool adjusted) : adjusted_(adjusted) {}
    bool HasAdjustment() const { return adjusted_; }

    // Origin (metres), rotation about it (radians, clockwise), translation (metres) and scale.
    void SetPlaneAdjustment(double originNorth, double originEast, double rotation, double translationNorth,
                            double translationEast, double scale)
    {
        planeOriginNorth_ = originNorth;
        planeOriginEast_ = originEast;
        planeRotation_ = rotation;
        planeTranslationNorth_ = translationNorth;
        planeTranslationEast_ = translationEast;
        planeScale_ = scale;
    }
    double PlaneOriginNorthing() const { return planeOriginNorth_; }
    double PlaneOriginEasting() const { return planeOriginEast_; }
    double PlaneRotationAboutOrigin() const { return planeRotation_; }
    double PlaneTranslationNorth() const { return planeTranslationNorth_; }
    double PlaneTranslationEast() const { return planeTranslationEast_; }
    double PlaneScaleFactor() const { return planeScale_; }

private:
    bool adjusted_ = false;
    double planeOriginNorth_ = 0, planeOriginEast_ = 0, planeRotation_ = 0;
    double planeTranslationNorth_ = 0, planeTranslationEast_ = 0, planeScale_ = 1;
};

class tTolvarGeoParameters {
public:
    void SiteAdjustmentParameters(const tTolvarSiteAdjustmentParameters& p) { site_ = p; }
    const tTolvarSiteAdjustmentParameters& SiteAdjustmentParameters() const { return site_; }
    // The coordinate system's block.
    std::vector<std::uint8_t> block;

private:
    tTolvarSiteAdjustmentParameters site_;
};

class tTolvarWorldTransformer {
public:
    tTolvarWorldTransformer() = default;
    tTolvarWorldTransformer(const tTolvarWorldTransformer&) = default;
    tTolvarWorldTransformer& operator=(const tTolvarWorldTransformer&) = default;
    virtual ~tTolvarWorldTransformer();

    // Loads the coordinate system the block describes: 1 when the variant holds a block.
    int LoadCSIB(COleVariant& csib, tString name);
    COleVariant GetCSIB() const;
    // The block in the form the project stores.
    COleVariant GetProjectCSIB() const { return GetCSIB(); }
    int IsCalibrated() const { return parameters_.SiteAdjustmentParameters().HasAdjustment() ? 1 : 0; }
    tTolvarGeoParameters GeoParameters() const { return parameters_; }
    // Builds the transformer from parameters: 1 when they hold a block.
    int Create(const tTolvarGeoParameters& parameters);
    bool IsLoaded() const { return !parameters_.block.empty(); }

private:
    tTolvarGeoParameters parameters_;
};
