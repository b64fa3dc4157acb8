#pragma once
// Selections of a display model: ordered lists of picked items (entities, positions on a terrain
// surface, free positions) with the position of each pick. Adding an entity marks it in its record
// and draws it highlighted; clearing unmarks it. The same class is the pick selection of the
// views, the tag list of the editors and the list of line work attached to a moved point.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"
#include "road/shell/units/PagedArray.h"

#include <cstdint>

class TEntityDisplayerBase;
class TEntityManager;
class TLayerManager;
class TQuadTree;
class TSurfaceManagerBase;
class TTextDisplayer;

#pragma pack(push, 1)
// One item, a 32-byte element of "DQMSELEC:1".
struct TSelectionItem {
    double X;      // along the model's x axis kind
    double Y;      // along its y axis kind
    double Value;  // the surface height (kind 19), a plug-in's value or null (kind 20)
    std::int32_t Id;
    std::uint8_t End;  // 1: the pick was nearer another vertex than the first
    std::uint8_t Kind; // 0 .. 18 entities, 19 surface position, 20 free position, 21 empty slot
    std::uint8_t Spare[2];
};
#pragma pack(pop)
static_assert(sizeof(TSelectionItem) == 32);

// An item a temporary item displaced, with its slot (0: none).
struct THoverRecord {
    TSelectionItem Item{};
    std::int32_t Slot = 0;
};

// What the selections share across the program: the kind under the cursor after the last pick,
// the position of that pick, the property display's refresh request, and where the last search
// for a duplicate found it.
struct TSelectionState {
    int KindUnderCursor = ekNone;
    double LastPickX = NullValue, LastPickY = NullValue;
    bool RefreshProperties = false;
    std::int32_t LastDuplicateSlot = 0;
};
TSelectionState& SelectionState();
void ResetSelectionState();

class TSelectionBase : public TDQMClassBase {
public:
    ~TSelectionBase() override = default;
    virtual void Remove(int kind, std::int32_t id) = 0;
    virtual void Renumber(int kind, std::int32_t newId, std::int32_t oldId) = 0;
    // Adding an entity leaves its visible highlight as it is.
    bool FSilent = false;
};

class TSelection : public TSelectionBase {
public:
    // The item table is made for capacity items; it grows past them.
    explicit TSelection(int capacity);
    ~TSelection() override;
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

    // Set by the tag manager.
    TQuadTree* FQuadTree = nullptr;
    TEntityManager* FEntityManager = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TEntityDisplayerBase* FEntityDisplayer = nullptr;
    TTextDisplayer* FTextDisplayer = nullptr;
    TEntityDisplayerBase* FHatchingDisplayer = nullptr;
    TSurfaceManagerBase* FSurfaceManager = nullptr;

    // Adding an entity that is listed already takes both away (a second pick deselects).
    bool FLeaveHoles = false;
    // The tag list marks with bit 2 instead of bit 1.
    bool FIsTagList = false;
    THoverRecord FHover;
    std::int32_t FNextIndex = 0;

    // Appends the item and marks its entity; answers whether the entity was marked already. A
    // caller that has just read the entity's stored record may pass it, so it is not read again.
    bool Add(int kind, std::int32_t id, double x, double y, double value, int end, const void* stored = nullptr);
    void Clear();
    void Remove(int kind, std::int32_t id) override;
    void Renumber(int kind, std::int32_t newId, std::int32_t oldId) override;
    // After Add found the entity marked: the earlier item of the entity goes into hover (toggled
    // off with holes; else the new item is dropped).
    void RemoveDuplicate(THoverRecord& hover);
    void RestoreHover(THoverRecord& hover);
    // The last item taken off the end, its entity unmarked.
    void DropLast();
    // Every entity item taken out of the quad tree and erased (insert false), or put back and drawn.
    void RedrawItems(bool insert);
    // The entities drawn through the point (and its hatched areas into other), then the point.
    void SelectConnected(const TPointRecord& point, std::int32_t pointId, TSelection& other);
    // The entity nearest to the position within the pick tolerance, or a free position when the
    // pick filter allows them.
    void PickEntityAt(double x, double y, int& kind, std::int32_t& id);
    // The points of the items in turn; cursor = (point within the item, item), both from 1.
    bool NextPoint(std::int32_t cursor[2], TPointRecord& point);
    // Marks (on) or unmarks the entity; answers whether it was marked by any selection before.
    bool SetHighlight(int kind, std::int32_t id, std::uint8_t bits, bool on, const void* stored = nullptr);
    std::uint8_t HighlightBits() const { return FIsTagList ? 4 : 2; }

    std::int32_t Count() const { return count_; }
    std::int32_t LiveCount() const { return liveCount_; }
    TSelectionItem Item(std::int32_t slot) const;
    void PutItem(std::int32_t slot, const TSelectionItem& item);

private:
    void AddBoundedAreas(int kind, std::int32_t id, TSelection& other);
    bool IsMarked(int kind, std::int32_t id);

    TPagedArrayHandle items_ = 0;
    std::int32_t count_ = 0;
    std::int32_t liveCount_ = 0;
};
