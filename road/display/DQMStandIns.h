#pragma once
// The abstract bases through which a display model holds its entity displayer, hatching displayer,
// surface manager and slope lot manager, and the stand-ins that the display model creates for
// them until their own classes exist: they draw nothing and answer empty.
#include "road/display/DQMBase.h"

#include <cstdint>

class TMapSurface;

// Draws one entity of any kind (kind, id, record), or erases it.
class TEntityDisplayerBase : public TDQMClassBase {
public:
    ~TEntityDisplayerBase() override = default;
    virtual void DrawEntity(int kind, std::int32_t id, const void* record, bool erase) = 0;
    TMapSurface* FSurface = nullptr;
};

// The terrain surfaces of a model: whether any is loaded, their plan extents, the height at a
// position (false when no triangle holds it), and their re-indexing.
class TSurfaceManagerBase : public TDQMClassBase {
public:
    ~TSurfaceManagerBase() override = default;
    virtual bool SurfacesLoaded() const = 0;
    virtual bool GetExtents(double& minX, double& minY, double& maxX, double& maxY) const = 0;
    virtual bool HeightAt(double x, double y, double& height) const = 0;
    virtual void Reindex() = 0;
};

// The slope lot lists of a model.
class TSlopeLotManagerBase : public TDQMClassBase {
public:
    ~TSlopeLotManagerBase() override = default;
};

class TEntityDisplayerStandIn : public TEntityDisplayerBase {
public:
    void DrawEntity(int, std::int32_t, const void*, bool) override {}
};

class TSurfaceManagerStandIn : public TSurfaceManagerBase {
public:
    bool SurfacesLoaded() const override { return false; }
    bool GetExtents(double&, double&, double&, double&) const override { return false; }
    bool HeightAt(double, double, double&) const override { return false; }
    void Reindex() override {}
};

class TSlopeLotManagerStandIn : public TSlopeLotManagerBase {};
