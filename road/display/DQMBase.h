#pragma once
// The configuration record that every part of one display model shares, and the base class that
// hands it to each part at construction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDQM;

// What a display model's views show and how its picks reach: the axes drawn across and up, the
// model scale, the pick reach and filter, the size of a pixel of the current view and the
// switches of drawing.
class TDQMModelConfiguration {
public:
    // The defaults of a new model: plan axes (0, 1), axis directions from the axis orientation
    // setting (code 1 or 2: x grows to the left; 1 or 3: y grows downwards), drawing idle, drawing
    // into every view. The new record becomes the latest one.
    TDQMModelConfiguration();
    ~TDQMModelConfiguration();
    TDQMModelConfiguration(const TDQMModelConfiguration&) = delete;
    TDQMModelConfiguration& operator=(const TDQMModelConfiguration&) = delete;

    // Drawing scale denominator; sizes in millimetres are DisplayScale / 1000 model units each.
    double DisplayScale = 0;
    // Greatest world distance at which a pick hits an entity.
    double PickTolerance = 0;
    // What a pick may hit and which entity kinds are shown: bit 0 only layer sets marked for
    // picking, bit 1 free positions, bit 2 points, bit 3 points of the second table, bit 4 lines,
    // bit 5 arcs, bit 6 curves, bit 7 polylines, bit 8 surface triangles, bit 9 texts, bit 10
    // hatched areas, bits 11 to 20 the plug-in kinds 8 to 17.
    std::uint32_t PickFilter = 0;
    // World size of one pixel along x of the current view's map surface.
    double PixelSize = 0;
    // The value slots drawn across and up (0 east, 1 north, 2 height, 3 chainage, 4 offset).
    std::uint8_t XKind = 0;
    std::uint8_t YKind = 1;
    // The axis kinds last applied: they choose the axis directions and the grid's labelling.
    std::uint8_t AppliedXKind = 0;
    std::uint8_t AppliedYKind = 1;
    // +1 or -1: the map surface's XAxesDirection and YAxesDirection.
    std::int32_t XDirection = 1;
    std::int32_t YDirection = 1;
    TDQM* Owner = nullptr;
    std::uint8_t PickCreatesPoint = 0;
    // 1: every displayer returns at once without drawing (bulk changes, destruction).
    std::uint8_t SuspendDrawing = 0;
    // 1 while no layer draw is running.
    std::uint8_t DrawIdle = 1;
    // Set by the display model around selection redraws.
    bool Highlighting = false;
    // Drawing and marks go to every view of the model, not only the current one.
    bool DrawInEveryView = true;
};

// The configuration created last in the program, or null when none lives.
TDQMModelConfiguration* LatestModelConfiguration();

// The base of the display model and of every manager and displayer it owns: it takes the
// configuration created last, so that every part a model creates after its record shares it.
class TDQMClassBase {
public:
    TDQMClassBase();
    virtual ~TDQMClassBase() = default;
    TDQMModelConfiguration* Configuration() const { return configuration_; }

protected:
    TDQMModelConfiguration* configuration_;
};

// The internal unit flag: 1 (metres) after the display start-up; 0 and 7 would mean feet, which
// sizes do not support.
std::uint8_t& InternalUnitFlag();

// Sizes given as a unit code and a value: unit 0 world units, 1 millimetres at the model
// scale, 2 pixels of the current view; other units have the factor 0.
double UnitFactor(const TDQMModelConfiguration& config, int unit);
double ConvertSize(const TDQMModelConfiguration& config, int fromUnit, int toUnit, double value);
// The world size of a size given in a unit; 0.01 for the null value.
double WorldSize(const TDQMModelConfiguration& config, int unit, double value);
// A world size in the unit; 0 for the null value.
double SizeInUnits(const TDQMModelConfiguration& config, int unit, double worldSize);
// Positions by placement mode: 0 world units (copied), 2 pixels (scaled by the pixel size); mode 1
// is refused with a message and leaves the outputs unchanged.
void ScaleAxes(const TDQMModelConfiguration& config, int mode, double in1, double in2, double& out1, double& out2);

// The base of the entity objects that plug-ins make (a terrain model, a polyline). The flag: set,
// the entity is shown and a pick may take it.
class TDQMPluginEntityBase {
public:
    virtual ~TDQMPluginEntityBase() = default;
    virtual void SetFlag(std::uint8_t flag) { Flag = flag; }
    // Reads the entity's data from a file; false when it cannot.
    virtual bool LoadFromFile(const std::string& fileName) = 0;
    // The plan extents: minimum east, minimum north, maximum east, maximum north.
    virtual void GetExtents(double& minEast, double& minNorth, double& maxEast, double& maxNorth) = 0;
    // The lowest and highest elevation; the null value 1e308 for both unless a class knows them.
    virtual void GetElevationRange(double& lowest, double& highest);

    std::uint8_t Flag = 0;
};

// What the entity store and the quad tree ask of a plug-in that keeps one entity kind (8 .. 17).
// Its records are 25 bytes: the entity header, then a 32-bit handle into the plug-in's table of
// entity objects (a record holds no pointer). The plug-in manager registers the concrete plug-ins.
class TDQMPluginBase : public TDQMClassBase {
public:
    ~TDQMPluginBase() override = default;
    // Read and write one record (ids from 1).
    virtual void GetRecord(std::int32_t id, void* buffer) = 0;
    virtual void PutRecord(std::int32_t id, const void* record) = 0;
    // The highest id handed out.
    virtual std::int32_t RecordCount() const = 0;
    // The squared distance of a position from the entity (1e10: far).
    virtual double PickDistance(const void* record, double p1, double p2) = 0;
    // Whether the position lies inside the entity (area-type plug-ins).
    virtual bool PickInside(const void* record, double p1, double p2) = 0;
    // The entity's 0 .. 4 quad tree cell codes.
    virtual int GetCells(const void* record, std::uint32_t cells[4]) = 0;

    // The table of entity objects: the handle of an object the plug-in takes over, and the object
    // of a handle (null for 0 or a handle that names none).
    std::int32_t AddEntityObject(std::unique_ptr<TDQMPluginEntityBase> entity);
    TDQMPluginEntityBase* EntityObject(std::int32_t handle) const;
    // Frees the object of a handle; the handle names none afterwards.
    void ReleaseEntityObject(std::int32_t handle);

    std::uint8_t EntityKind = 0;
    // 2: picked by containment (area type), else by distance.
    std::uint8_t PickMode = 0;
    std::int32_t PickPriority = 0;
    std::string Name;

private:
    std::vector<std::unique_ptr<TDQMPluginEntityBase>> entities_;
};

// The registered plug-ins of a display model.
class TDQMPluginManagerBase : public TDQMClassBase {
public:
    ~TDQMPluginManagerBase() override = default;
    virtual int Count() const = 0;
    virtual TDQMPluginBase* PluginAt(int index) const = 0;
    // The plug-in of an entity kind 8 .. 17, or null when none is registered for it.
    virtual TDQMPluginBase* PluginOfKind(int kind) const = 0;
};

// A plug-in's read and write of one record.
void ReadPluginEntity(TDQMPluginBase& plugin, std::int32_t id, void* buffer);
void WritePluginEntity(TDQMPluginBase& plugin, std::int32_t id, const void* record);
// The plug-in's bit in the display mask: 2048 shifted left by its kind - 8.
std::uint32_t PluginKindMask(const TDQMPluginBase& plugin);
// The flag of the entity object that a plug-in record refers to; 0 when the handle names none.
std::uint8_t PluginEntityFlag(const TDQMPluginBase& plugin, const void* record);
