#pragma once
// The plug-ins of a display model: each registered plug-in adds one entity kind (8 to 17) whose
// entities are objects of its own, kept in a growable table of 25-byte records, and the manager
// that hands out the kinds in registration order and finds the plug-ins again.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TEntityManager;
class TMapSurface;
class TQuadTree;
class TDQMPluginManager;

// The exceptions of the plug-ins: no kind left, a read past the entity table.
class EDQMPluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entity object of a plug-in: it loads from a file and draws nothing unless its class does.
class TDQMPluginEntity : public TDQMPluginEntityBase {
public:
    bool LoadFromFile(const std::string&) override { return true; }
    virtual void Draw(TMapSurface*) {}
    // The height of the entity at a position: the null value and false unless a class knows one.
    virtual bool HeightAt(double& height, double x, double y);
};

// The property list's add-row procedure: name, value, and the row's kind (0 a plain row).
using TPropertyRowProc = std::function<void(const std::string& name, const std::string& value, int kind)>;

// One plug-in. The concrete plug-ins give the extents and the drawing of an entity, the class of
// their entity objects and their class name.
class TDQMPlugin : public TDQMPluginBase {
public:
    TDQMPlugin();
    TDQMPlugin(const std::string& name, const std::string& caption, std::int32_t pickPriority);
    ~TDQMPlugin() override = default;

    virtual void GetEntityExtents(const TPluginRecord& record, double& minX, double& minY, double& maxX,
                                  double& maxY) = 0;
    virtual void DrawEntity(TMapSurface* surface, const TPluginRecord& record) = 0;
    // Deletes entity n through the entity store.
    virtual void DeleteEntity(std::int32_t n);
    // The type row of the property list: text 20290 as the name, the caption as the value.
    virtual void ShowTypeProperty(const TPropertyRowProc& addRow);
    // Entry n of the entity table; n at or past the table's length raises EDQMPluginError.
    virtual void GetEntityRecord(std::int32_t n, TPluginRecord& record);
    // Stores entry n, the table grown to n + 100 entries when n is past its end.
    virtual void PutEntityRecord(std::int32_t n, const TPluginRecord& record);
    // A plain plug-in is never the nearest entity of a pick.
    virtual double DistanceToEntity(const TPluginRecord& record, double x, double y);
    // Whether the position lies within the entity's extents, the bounds included.
    virtual bool EntityContains(const TPluginRecord& record, double x, double y);
    // The quad tree cells that cover the entity's extents; none for extents with a null value.
    virtual int EntityQuadCells(const TPluginRecord& record, std::uint32_t cells[4]);
    // A new entity object of the plug-in's class.
    virtual std::unique_ptr<TDQMPluginEntity> NewEntity() = 0;
    // The entities drawn between two message loops while only this kind is drawn.
    virtual int DrawBatchSize() { return 1; }
    // Whether a repeated pick of the entity picked last is kept when its position differs.
    virtual bool IsSelectable() { return false; }
    // The name of the plug-in's class, as FindByClassName compares it.
    virtual std::string ClassName() const = 0;

    // The entity store's and the quad tree's view of the table (ids from 1).
    void GetRecord(std::int32_t id, void* buffer) override;
    void PutRecord(std::int32_t id, const void* record) override;
    std::int32_t RecordCount() const override { return highest_; }
    double PickDistance(const void* record, double p1, double p2) override;
    bool PickInside(const void* record, double p1, double p2) override;
    int GetCells(const void* record, std::uint32_t cells[4]) override;

    // The length of the entity table (entry 0 is never used).
    std::int32_t TableLength() const { return static_cast<std::int32_t>(entities_.size()); }
    std::uint8_t Kind() const { return EntityKind; }

    std::string Caption;
    TDQMPluginManager* Manager = nullptr;
    TQuadTree* QuadTree = nullptr;
    // The plug-in draws its entities only while set.
    bool Shown = true;

private:
    std::vector<TPluginRecord> entities_;
    std::int32_t highest_ = 0;
};

class TDQMPluginManager : public TDQMPluginManagerBase {
public:
    TDQMPluginManager() = default;
    ~TDQMPluginManager() override = default;

    TQuadTree* QuadTree = nullptr;
    TEntityManager* EntityManager = nullptr;

    // Registers a plug-in: the next free kind, the quad tree and the manager are given to it and its
    // name (cut to 10 characters) goes into the entity kind name table. When every kind is taken
    // the plug-in is refused (freed, not listed) and EDQMPluginError "No available DQM plugin
    // entity types" is raised. Answers the plug-in's index.
    int AddPlugin(std::unique_ptr<TDQMPlugin> plugin);
    // The lowest kind from 8 no plug-in has; EDQMPluginError when all ten are taken.
    int NextFreeKind() const;
    int PluginCount() const { return static_cast<int>(plugins_.size()); }
    TDQMPlugin* Plugin(int index) const;

    TDQMPlugin* FindByKind(int kind) const;
    TDQMPlugin* FindByKindMask(std::uint32_t mask) const;
    // The first plug-in whose class name equals the text without regard to case.
    TDQMPlugin* FindByClassName(const std::string& name) const;
    template <class P> TDQMPlugin* FindByClass() const { return FindByClassName(P::StaticClassName()); }

    int Count() const override { return PluginCount(); }
    TDQMPluginBase* PluginAt(int index) const override { return Plugin(index); }
    TDQMPluginBase* PluginOfKind(int kind) const override { return FindByKind(kind); }

private:
    std::vector<std::unique_ptr<TDQMPlugin>> plugins_;
};
