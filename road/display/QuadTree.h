#pragma once
// The spatial index of one display model: a linear quad tree of 1024 x 1024 finest cells over a
// fixed extent of the two plan axes, its (cell code, kind, id) entries kept in order. Window
// queries return each entity once (stamped in its record) and thin out entities smaller than a
// pixel; picks find the entity nearest to a position.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"
#include "road/shell/units/PagedArray.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class TEntityManager;
class THatchingDisplayer;
class TSurfaceManager;
class TLayerManager;
class TTextDisplayer;
class TCurveDisplayer;
class TMapSurface;

inline constexpr std::uint32_t EverywhereCell = 0xFFFFFFFFu;

struct TQuadEntry {
    std::uint32_t Code;
    std::uint8_t Kind;
    std::int32_t Id;
    // The entity's box (rounded outwards; unbounded when the entity has none), so that a query
    // passes over an entity in a cell at the window's edge without reading its record. Not part
    // of the order or of equality.
    float Box[4] = {-HUGE_VALF, -HUGE_VALF, HUGE_VALF, HUGE_VALF};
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

// The ordered entries of the index: a two-level B+ tree whose leaves are short sorted runs kept in
// order, so that a walk reads entries side by side in memory. A position is a leaf and a place in
// it; positions stay valid until the next insertion or deletion (Edits counts them).
class TQuadEntryIndex {
public:
    struct Pos {
        std::size_t Leaf = 0, At = 0;
    };
    bool Insert(const TQuadEntry& e);
    bool Erase(const TQuadEntry& e);
    void Clear();
    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    std::uint64_t Edits() const { return edits_; }
    // The first entry not less than (not greater than, for UpperBound) e.
    Pos LowerBound(const TQuadEntry& e) const;
    Pos UpperBound(const TQuadEntry& e) const;
    // LowerBound, looking first in the leaf of from when e falls there (a walk moves forward).
    Pos LowerBoundFrom(Pos from, const TQuadEntry& e) const;
    bool AtEnd(Pos p) const { return p.Leaf >= leaves_.size(); }
    const TQuadEntry& At(Pos p) const { return leaves_[p.Leaf][p.At]; }
    void Next(Pos& p) const
    {
        if (++p.At == leaves_[p.Leaf].size())
            ++p.Leaf, p.At = 0;
    }
    // The leaves, for a walk that reads a leaf's entries side by side (a position's Leaf and At).
    std::size_t LeafCount() const { return leaves_.size(); }
    const TQuadEntry* LeafData(std::size_t leaf) const { return leaves_[leaf].data(); }
    std::size_t LeafSize(std::size_t leaf) const { return leaves_[leaf].size(); }
    std::vector<TQuadEntry> All() const;
    // Leaves sorted, in order, none empty, the first entries and the size right: "" or the fault.
    std::string Check() const;

private:
    static constexpr std::size_t LeafMost = 128;
    std::size_t LeafOf(const TQuadEntry& e) const;
    std::vector<std::vector<TQuadEntry>> leaves_;
    std::vector<TQuadEntry> firsts_;
    std::size_t size_ = 0;
    std::uint64_t edits_ = 0;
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
    // Per level (0 the whole extent .. 10 the finest), the first and last cell index on the first
    // and on the second axis of the cells that reach the window: below the query cells, the
    // subtrees of the cells outside these spans are passed over.
    std::array<std::array<std::int16_t, 4>, 11> Span{};
    double Window[4]{};
    // The window as floats that compare with an entry's float box as the window does: the least
    // float not below each low corner and the greatest not above each high corner.
    float WindowF[4]{};
    // Where the walk goes on: valid while the index has had no edit since (else it seeks past Last).
    TQuadEntryIndex::Pos Next{};
    std::uint64_t Edits = ~std::uint64_t{0};
    // The candidates the walk found ahead of Last (their boxes reach the window), whose records
    // were sent for together so that their reads overlap; dropped on an edit of the index, and
    // the walk goes on past Last. WalkDone: the walk of the phase has reached its end.
    static constexpr int BatchMost = 16;
    struct Candidate {
        std::uint32_t Code;
        std::uint8_t Kind;
        // The slot of the tree's record tables that At lies in.
        std::uint8_t Table;
        std::int32_t Id;
        // Where the record was kept when the batch was made (null: not in place); still there
        // while no array's pages moved since (BatchLayout) and the store is the same.
        std::uint8_t* At;
    };
    std::array<Candidate, BatchMost> Batch{};
    int BatchAt = 0, BatchCount = 0;
    std::uint64_t BatchLayout = 0;
    const void* BatchStore = nullptr;
    bool WalkDone = false;
    // The store's records are read and stamped where they are kept (not through the record slots
    // ReadEntity and WriteEntity): a plain tree with a store (a derived index keeps its slots).
    bool InPlace = false;
};

class TQuadTree : public TDQMClassBase {
public:
    TQuadTree();
    ~TQuadTree() override = default;

    TEntityManager* FStore = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TTextDisplayer* FTextDisplayer = nullptr;
    TCurveDisplayer* FCurveDisplayer = nullptr;
    // Gives lists (hatched areas and slope lots) their boxes and tells whether one holds a pick.
    THatchingDisplayer* FHatchingDisplayer = nullptr;
    // The model's surface manager: its loaded surface's triangles are picked by the position inside.
    TSurfaceManager* FSurfaceManager = nullptr;
    TDQMPluginManagerBase* FPluginManager = nullptr;
    // World size of one pixel of the tree's current map surface on the first and the second axis,
    // which drive thinning out and picking (0: the configuration's PixelSize; for the second axis,
    // as on the first). A view whose axes are scaled apart (a long section's exaggerated heights)
    // has them differ.
    double PixelSize1 = 0, PixelSize2 = 0;
    // Decides ties of a pick (best kind, best record, new kind, new record): true takes the new.
    std::function<bool(int, const void*, int, const void*)> FPickTieBreak;
    // The current view's map surface: a picked line counts by its part inside the view, its
    // distance in first-axis pixels.
    const TMapSurface* FSurface = nullptr;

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
    // One entry in a cell its owner chose, for an index whose entities have no record in the
    // store (a terrain model's triangles); the entry carries no box.
    void InsertCellEntry(std::uint32_t code, int kind, std::int32_t id);
    void RemoveCellEntry(std::uint32_t code, int kind, std::int32_t id);
    void RemoveEntity(int kind, std::int32_t id, const void* record);
    int EntityCells(int kind, const void* record, std::uint32_t cells[4]);
    int CellsOfBox(TQuadBox box, std::uint32_t cells[4]);
    std::uint32_t CellOfBox(const TQuadBox& box);
    TQuadBox CellBounds(std::uint32_t code) const;

    void BeginQuery(std::int32_t kindMask, std::uint8_t layerMask, TQuadBox window, bool noDecimation, TQuadQuery& q);
    bool NextMatch(TQuadQuery& q, int& kind, std::int32_t& id, void* record);
    bool PickNearest(std::int32_t kindMask, const std::function<bool()>& keepGoing, double p1, double p2, int& kind,
                     std::int32_t& id, int& endFlag, void* record, double& best);
    bool IsEmpty() const { return !extentSet_ || entries_.Empty(); }

    // The entries in order, for the store's consistency checks and tests.
    std::vector<TQuadEntry> Entries() const { return entries_.All(); }
    const TQuadEntryIndex& Index() const { return entries_; }
    std::uint16_t ChangeStamp() const { return changeStamp_; }

private:
    std::uint16_t NextStamp();
    int CellIndex(double v, double lo, double hi) const;
    bool EntityBox(int kind, const void* record, TQuadBox& box, bool& everywhere);
    // Accept for a candidate whose record is not where the walk found it (read and written
    // through the record slots or looked up again).
    [[gnu::noinline]] bool AcceptElsewhere(TQuadQuery& q, const TQuadQuery::Candidate& c, bool annotatedOnly, int& kind,
                                          std::int32_t& id, void* record);
    // Tries the candidates of the batch in turn from where the query stopped.
    bool AcceptFromBatch(TQuadQuery& q, int& kind, std::int32_t& id, void* record);
    // NextMatch past the batch: the phases of the walk.
    bool NextMatchWalk(TQuadQuery& q, int& kind, std::int32_t& id, void* record);

    TDQMPluginBase* PluginOfKind(int kind) const;
    bool Scan(TQuadQuery& q, std::uint32_t first, std::uint32_t last, int fromLevel, int& kind, std::int32_t& id,
              void* record);

    // The store's record of an entry where it is kept (null when it is not in one page or not in
    // the store's tables) and its table. The tables are looked up again after an edit of the index
    // or when a table's pages moved: the kinds 0 .. 6 and, in slot 7, the CAD points.
    struct RecordTable;
    std::uint8_t* RecordPlace(int kind, std::int32_t id, RecordTable*& table, int& size);
    // RecordPlace while a walk gathers a batch: nothing changes the index, the store or any array's
    // pages meanwhile, so each table is looked at once a batch (fill_ counts the batches).
    std::uint8_t* RecordPlaceInBatch(int kind, std::int32_t id, RecordTable*& table, int& size);
    template <bool InBatch>
    std::uint8_t* RecordPlaceOf(int kind, std::int32_t id, RecordTable*& table, int& size);
    std::uint64_t fill_ = 0;
    struct RecordTable {
        std::uint64_t CheckedInFill = 0;
        std::uint64_t Edits = ~std::uint64_t{0};
        const TEntityManager* Store = nullptr;
        TPagedArrayHandle Handle = 0;
        TPagedArrayPages Pages;
        std::int32_t Count = 0;
        int Size = 0;
    };
    std::array<RecordTable, 8> recordTables_{};
    const std::uint64_t* layoutEpoch_ = PagedArrayLayoutEpoch();
    [[gnu::noinline]] void FetchRecordTable(RecordTable& t, int kind, bool cad);

    TQuadEntryIndex entries_;
    // How many entries each level holds (0 .. 10; 11: the everywhere entries).
    std::array<std::size_t, 12> levelEntries_{};
    // How many entries each cell of the levels above the finest holds, level by level, each level's
    // cells row by row (made with the first such entry), so that a walk passes over the ancestors
    // of a cell that hold nothing without a search.
    std::vector<std::uint32_t> coarseCounts_;
    void CountEntry(std::uint32_t code, int change);
    double min1_ = 0, max1_ = 0, min2_ = 0, max2_ = 0;
    bool extentSet_ = false;
    std::uint16_t changeStamp_ = 1, stampCounter_ = 1;
    double half1_ = 1, half2_ = 1;
};
