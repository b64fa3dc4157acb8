#pragma once
// The selection wizard's view of an older CSIB: opened in an engine slot, its display settings
// read, and the whole slot converted back into a parameter block.
#include "geodesy/engine/geo_csib_holder.h"
#include "geodesy/engine/geo_param_block.h"
#include "geodesy/engine/geo_system_values.h"

class tWizardSystem {
public:
    // Copies the holder (an open one gets a slot of its own), makes `dataDirectory` the engine's
    // only data directory, opens the copy and reads the display settings.
    tWizardSystem(const tCSIBSystem& holder, const tCharString& dataDirectory);
    tWizardSystem(const tWizardSystem&) = delete;
    tWizardSystem& operator=(const tWizardSystem&) = delete;
    ~tWizardSystem() = default;

    bool IsClosed() const;
    bool HasTransformation() const;
    bool HasGeoid() const;
    bool HasProjection() const;
    bool HasHorizontalAdjustment() const;
    bool HasVerticalAdjustment() const;
    tAziParameters AziParameters() const { return azi_; }
    const vorna::tZoneOrientation& Orientation() const { return orientation_; }
    // The slot as a parameter block; a default block when the slot cannot be described by one.
    tGeoSystemParameters Parameters() const;

private:
    void ReadDisplaySettings();

    tCSIBSystem holder_;
    tCharString dataDirectory_;
    tAziParameters azi_;
    vorna::tZoneOrientation orientation_;
};
