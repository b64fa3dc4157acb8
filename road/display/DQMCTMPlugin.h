#pragma once
// The plan model's two plug-ins: terrain models loaded from CTM files, drawn as grey-shaded
// triangles, triangle sides and contours and picked where they have an elevation (each indexes
// its triangles in a quad tree of its own), and polylines that group line and arc entities.
#include "road/display/CorvaneTINModel.h"
#include "road/display/DQMPlugins.h"
#include "road/display/QuadTree.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDQM;
class TEntityManager;

// 256 greys: entry i is max(25, i) in red, green and blue.
extern const std::array<std::uint32_t, 256>& TerrainGreyTable();

// The index of one terrain model's triangles (kind 19, identified by their 0-based index). The
// triangles have no records in the entity store: the tree keeps their query stamps itself.
class TDQMCTMQuadTree : public TQuadTree {
public:
    void Build(TCorvaneTINModel* model);
    void Rebuild(double minEast, double minNorth, double maxEast, double maxNorth) override;
    bool HitTriangle(const void* record, double east, double north) override;
    void ReadEntity(int kind, std::int32_t index, void* buffer) override;
    void WriteEntity(int kind, std::int32_t index, const void* record) override;
    double SlotMinimum(int slot) override;
    double SlotMaximum(int slot) override;
    TCorvaneTINModel* Model() const { return model_; }
    // The triangle an entry of a query names, or null.
    TTriangle* TriangleOf(std::int32_t index) const;

private:
    TCorvaneTINModel* model_ = nullptr;
    std::vector<std::uint16_t> stamps_;
    // The record a query reads for the triangle it is at.
    std::int32_t lastHit_ = -1;
};

// Display flags of a terrain model entity.
enum : std::uint8_t {
    ctmNoSides = 1,
    ctmNoContours = 2,
    ctmAlwaysSides = 4,
    ctmAlwaysContours = 8,
    ctmNoFill = 16,
};

class TDQMCTMEntity : public TDQMPluginEntity {
public:
    TDQMCTMEntity();
    // Reads the CTM file and indexes its triangles. A file that cannot be read shows text 23931
    // with the file's name and answers false.
    bool LoadFromFile(const std::string& fileName) override;
    void GetExtents(double& minEast, double& minNorth, double& maxEast, double& maxNorth) override;
    // The lowest and highest vertex elevation, computed once.
    void GetElevationRange(double& lowest, double& highest) override;
    // The elevation of the first triangle within 0.1 of the point that holds it; false and the
    // null value when none does.
    bool ElevationAt(double east, double north, double& elevation);
    bool HeightAt(double& height, double x, double y) override { return ElevationAt(x, y, height); }
    virtual void Highlight(TMapSurface*) {}

    TCorvaneTINModel Model;
    TDQMCTMQuadTree QuadTree;
    double Lowest = NullValue;
    double Highest = NullValue;
    std::uint8_t DisplayFlags = 0;
};

class TDQMCTMEntityPlugin : public TDQMPlugin {
public:
    TDQMCTMEntityPlugin();
    static const char* StaticClassName() { return "TDQMCTMEntityPlugin"; }
    std::string ClassName() const override { return StaticClassName(); }

    void GetEntityExtents(const TPluginRecord& record, double& minX, double& minY, double& maxX,
                          double& maxY) override;
    void DrawEntity(TMapSurface* surface, const TPluginRecord& record) override;
    bool EntityContains(const TPluginRecord& record, double x, double y) override;
    // Every window query visits a terrain model: one entry in the everywhere cell.
    int EntityQuadCells(const TPluginRecord& record, std::uint32_t cells[4]) override;
    std::unique_ptr<TDQMPluginEntity> NewEntity() override { return std::make_unique<TDQMCTMEntity>(); }
    bool IsSelectable() override { return true; }

    TDQMCTMEntity* EntityOf(const TPluginRecord& record) const;
    // The message loop runs once between batches of this many triangles (contour-traced ones
    // weigh ten); 50 when printing.
    static constexpr int ScreenBatch = 1500;
    static constexpr int PrintBatch = 50;
};

// A growable array of entity references.
class TDQMEntityIDArray {
public:
    TDQMEntityIDArray() : items_(10) {}
    int HighIndex() const { return static_cast<int>(items_.size()) - 1; }
    int Length() const { return static_cast<int>(items_.size()); }
    void SetLength(int n) { items_.resize(static_cast<std::size_t>(n)); }
    TEntityRef& operator[](int i) { return items_.at(static_cast<std::size_t>(i)); }
    const TEntityRef& operator[](int i) const { return items_.at(static_cast<std::size_t>(i)); }

private:
    std::vector<TEntityRef> items_;
};

class TDQMPolylineEntity : public TDQMPluginEntity {
public:
    explicit TDQMPolylineEntity(TEntityManager* store = nullptr) : Store(store) {}
    // Appends a member; lines and arcs keep their id from the record.
    void AddMember(int kind, const void* record);
    int MemberCount() const { return count_; }
    const TDQMEntityIDArray& Members() const { return members_; }
    // The plan extents of the member lines' and arcs' first two points (1e100 / -1e100 when none).
    void GetExtents(double& minEast, double& minNorth, double& maxEast, double& maxNorth) override;
    TEntityManager* Store;

private:
    int count_ = 0;
    TDQMEntityIDArray members_;
};

class TDQMPolylineEntityPlugin : public TDQMPlugin {
public:
    TDQMPolylineEntityPlugin();
    static const char* StaticClassName() { return "TDQMPolylineEntityPlugin"; }
    std::string ClassName() const override { return StaticClassName(); }
    void GetEntityExtents(const TPluginRecord& record, double& minX, double& minY, double& maxX,
                          double& maxY) override;
    void DrawEntity(TMapSurface*, const TPluginRecord&) override {}
    std::unique_ptr<TDQMPluginEntity> NewEntity() override;
};

// Registers the polyline plug-in ("PolylinePlugin", priority 0, caption "Polyline") and the
// terrain model plug-in ("CTMPlugin", priority 1, caption "CTM") with the model, in that order.
void RegisterPlanPlugins(TDQM& model);
// Loads a terrain model file as an entity of the model's terrain model plug-in on the current
// layer: the new entity's id, 0 when the file could not be read (the message was shown) or the
// model has no terrain model plug-in.
std::int32_t AddTerrainModelEntity(TDQM& model, const std::string& fileName);
// The elevation under the cursor from the model's terrain model entities: the first entity near
// the point (within 0.1) on a shown layer, with its flag set, that holds the point. False when
// none does or the model has no terrain model plug-in.
bool TerrainElevationAt(TDQM& model, double east, double north, double& elevation);
// The model's polyline plug-in (found by its class name; null when the model has none).
TDQMPlugin* PolylinePlugin(TDQM& model);
// Adds a polyline entity made by the model's polyline plug-in as an entity of that plug-in on the
// current layers, indexed by its extent: the new entity's id, 0 when the model has no polyline
// plug-in or the current layers make no layer set.
std::int32_t AddPolylineEntity(TDQM& model, std::unique_ptr<TDQMPolylineEntity> polyline);
