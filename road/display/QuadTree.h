#pragma once
// The spatial index of one display model: a linear quad tree of 1024 x 1024 finest cells over a
// fixed extent of the two plan axes, its (cell code, kind, id) entries kept in order. Window
// queries return each entity once (stamped in its record) and thin out entities smaller than a
// pixel; picks find the entity nearest to a position.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>

class TEntityManager;
class TLayerManager;
class TTextDisplayer;
class TCurveDisplayer;

inline constexpr std::uint32_t EverywhereCell = 0xFFFFFFFFu;

struct TQuadEntry {
    std::uint32_t Code;
    std::uint8_t Kind;
    std::int32_t Id;
    bool operator<(const TQuadEntry& o) const
    {
        if (Code != o.Code)
            return Code < o.Code;
        if (Kind != o.Kind)
            return Kind < o.Kind;
        return static_cast<std::uint32_t>(Id) < static_cast<std::uint32_t>(o.Id);
    }
    bool operator==(const TQuadEntry& o) const { return Code == o.Code && Kind == o.Kind && Id == o.Id; }
};

// The box of an entity or window: two corners on the first and second axis.
struct TQuadBox {
    double Min1, Min2, Max1, Max2;
};

// The state of one window query, owned by the caller.
struct TQuadQuery {
    std::int32_t Stamp = 0;
    std::int32_t KindMask = 0;
    std::uint8_t LayerMask = 0;
    int CellCount = 0;
    std::array<std::uint32_t, 4> Cells{};
    int CellIndex = 0;  // 1-based
    int Phase = 0;      // 0 ancestors, 1 descendants, 2 the everywhere entries, 3 done
    int AncestorLevel = 0;
    TQuadEntry Last{};
    bool Started = false;  // within the phase: Last holds the last visited entry
    std::uint32_t DecimationKey = 0, DecimationMask = 0, DecimationGroup = 0;
    bool NoDecimation = true;
    // The window: cells below the query cells that lie apart from it are passed over.
    double Window[4]{};
};

class TQuadTree : public TDQMClassBase {
public:
    TQuadTree();
    ~TQuadTree() override = default;

    TEntityManager* FStore = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TTextDisplayer* FTextDisplayer = nullptr;
    TCurveDisplayer* FCurveDisplayer = nullptr;
    // World size of one pixel of the current view on the second axis (0: as on the first axis,
    // the configuration's PixelSize).
    double PixelSize2 = 0;
    // Decides ties of a pick (best kind, best record, new kind, new record): true takes the new.
    std::function<bool(int, const void*, int, const void*)> FPickTieBreak;

    virtual bool HitTriangle(const void* record, double p1, double p2);
    virtual void ReadEntity(int kind, std::int32_t id, void* buffer);
    virtual void WriteEntity(int kind, std::int32_t id, const void* record);
    virtual void Rebuild(double min1, double min2, double max1, double max2);
    virtual double SlotMinimum(int slot);
    virtual double SlotMaximum(int slot);

    bool Reset();
    void SetExtent(double min1, double min2, double max1, double max2);
    void EnsureExtent(double min1, double min2, double max1, double max2);
    void ExtentFromEntities(double p1, double p2);
    bool ExtentSet() const { return extentSet_; }
    TQuadBox Extent() const { return {min1_, min2_, max1_, max2_}; }
    double HalfCell1() const { return half1_; }
    double HalfCell2() const { return half2_; }

    void InsertEntity(int kind, std::int32_t id, const void* record);
    void RemoveEntity(int kind, std::int32_t id, const void* record);
    int EntityCells(int kind, const void* record, std::uint32_t cells[4]);
    int CellsOfBox(TQuadBox box, std::uint32_t cells[4]);
    std::uint32_t CellOfBox(const TQuadBox& box);
    TQuadBox CellBounds(std::uint32_t code) const;
    static bool Related(std::uint32_t a, std::uint32_t b);

    void BeginQuery(std::int32_t kindMask, std::uint8_t layerMask, TQuadBox window, bool noDecimation, TQuadQuery& q);
    bool NextMatch(TQuadQuery& q, int& kind, std::int32_t& id, void* record);
    bool PickNearest(std::int32_t kindMask, const std::function<bool()>& keepGoing, double p1, double p2, int& kind,
                     std::int32_t& id, int& endFlag, void* record, double& best);
    bool IsEmpty() const { return !extentSet_ || entries_.empty(); }

    // The entries, for the store's consistency checks and tests.
    const std::set<TQuadEntry>& Entries() const { return entries_; }
    std::uint16_t ChangeStamp() const { return changeStamp_; }

private:
    std::uint16_t NextStamp();
    int CellIndex(double v, double lo, double hi) const;
    bool EntityBox(int kind, const void* record, TQuadBox& box, bool& everywhere);
    bool Accept(TQuadQuery& q, const TQuadEntry& e, int& kind, std::int32_t& id, void* record);

    std::set<TQuadEntry> entries_;
    double min1_ = 0, max1_ = 0, min2_ = 0, max2_ = 0;
    bool extentSet_ = false;
    std::uint16_t changeStamp_ = 1, stampCounter_ = 1;
    double half1_ = 1, half2_ = 1;
};
