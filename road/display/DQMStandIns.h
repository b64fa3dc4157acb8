#pragma once
// The abstract bases through which a display model holds its entity displayer, hatching displayer,
// surface manager and slope lot manager, and the stand-ins that the display model creates for
// them until their own classes exist: they draw nothing and answer empty.
#include "road/display/DQMBase.h"
#include "road/display/mapctrls.h"

#include <cstdint>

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

struct TListRecord;

// The slope lots of a model: hatched area lists of area kind 3, whose member list holds an upper
// and a lower line.
class TSlopeLotManagerBase : public TDQMClassBase {
public:
    ~TSlopeLotManagerBase() override = default;
    // The least and greatest plan coordinates of both lines; all zero (false) for another area
    // kind or a list that does not form two connected lines.
    virtual bool SlopeLotExtents(const TListRecord& area, double& minX, double& minY, double& maxX,
                                 double& maxY) = 0;
    virtual void DrawSlopeLotOutline(const TListRecord& area) = 0;
};

// Draws the layers of a model on its current view: the layer manager's events call the two draw
// operations; a background picture, when one is shown, has its rectangle.
class TLayerDisplayerBase : public TMapDisplayBase {
public:
    TLayerDisplayerBase() : TMapDisplayBase(nullptr) {}
    virtual void DrawNewlyShownLayers() = 0;
    virtual void DrawNewlyHiddenLayers() = 0;
    virtual bool BackgroundPicture(double& x1, double& y1, double& x2, double& y2) const = 0;
};

// Draws the coordinate grid, labelled by the model's axis kinds.
class TGridDisplayerBase : public TMapDisplayBase {
public:
    TGridDisplayerBase() : TMapDisplayBase(nullptr) {}
    virtual void SetAxes(int xKind, int yKind) = 0;
};

// The temporary marks of a model.
class TMarkManagerBase : public TDQMClassBase {
public:
    ~TMarkManagerBase() override = default;
    virtual void Clear() = 0;
    TMapSurface* FSurface = nullptr;
};

class TLayerDisplayerStandIn : public TLayerDisplayerBase {
public:
    void DrawContent() override {}
    void DrawNewlyShownLayers() override {}
    void DrawNewlyHiddenLayers() override {}
    bool BackgroundPicture(double&, double&, double&, double&) const override { return false; }
};

class TGridDisplayerStandIn : public TGridDisplayerBase {
public:
    void DrawContent() override {}
    void SetAxes(int xKind, int yKind) override { XKind = xKind, YKind = yKind; }
    int XKind = 0, YKind = 1;
};

class TMarkManagerStandIn : public TMarkManagerBase {
public:
    void Clear() override {}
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

