#pragma once
// The transformer of one coordinate system, built from its coordinate system information block
// (CSIB).
#include "platform/com/Variant.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <vector>

class tViewRS;

class tTolvarSiteAdjustmentParameters {
public:
    tTolvarSiteAdjustmentParameters() = default;
    explicit tTolvarSiteAdjustmentParameters(bool adjusted) : adjusted_(adjusted) {}
    bool HasAdjustment() const { return adjusted_; }

private:
    bool adjusted_ = false;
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
