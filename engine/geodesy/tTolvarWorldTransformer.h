#pragma once
// The transformer of one coordinate system, built from its coordinate system information block
// (CSIB).
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/com/Variant.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <vector>

class tViewRS;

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
    int IsCalibrated() const
    {
        const tTolvarSiteAdjustmentParameters site = parameters_.SiteAdjustmentParameters();
        return !site.IsNullPlaneAdjustment() || !site.IsNullHeightAdjustment();
    }
    tTolvarGeoParameters GeoParameters() const { return parameters_; }
    // Builds the transformer from parameters: 1 when they hold a block.
    int Create(const tTolvarGeoParameters& parameters);
    bool IsLoaded() const { return !parameters_.block.empty(); }

private:
    tTolvarGeoParameters parameters_;
};
