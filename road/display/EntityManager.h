#pragma once
// The entity store of one display model: every point, ray, line, curve, arc, text and list of the
// model as fixed-size records in paged record arrays, with the chains between points and the
// entities drawn through them, the free lists of deleted records, the per-layer counts of the
// layer manager and the entries of the model's quad tree kept right through every edit.
#include "road/display/DQMBase.h"
#include "road/display/EntityRecords.h"
#include "road/shell/units/PagedArray.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TLayerManager;
class TQuadTree;
struct TQuadQuery;
class TTextDisplayer;
class TEntityDisplayerBase;

// Table numbers of the store, in the order the tables are made.
enum TEntityTable : int {
    etPoints = 0, etCadPoints, etLines, etArcs, etCurves, etTexts, etRays, etLists, etMembers, EntityTableCount
};

class TEntityManagerBase : public TDQMClassBase {
public:
    // True when the record is acceptable; existingId names the stored entity the record denotes
    // (0 for a new one).
    virtual bool Validate(int kind, TEntityBuffer& record, std::int32_t& existingId) = 0;
};

// Results of adding.
inline constexpr int arStored = 0, arInvalid = 1, arBadKind = 2, arPointsFull = 3, arNoLayers = 4,
                     arUndefinedLayers = 5;

class TEntityManager : public TEntityManagerBase {
public:
    // A store with its nine tables; Ready() is false when a table could not be made.
    TEntityManager();
    ~TEntityManager() override;
    TEntityManager(const TEntityManager&) = delete;
    TEntityManager& operator=(const TEntityManager&) = delete;
    bool Ready() const { return tablesReady_; }

    // Wired by the display model.
    TQuadTree* FQuadTree = nullptr;
    // The model's plug-ins: kinds 8 .. 17 are read and written through the plug-in registered for
    // them; without one they are bad kinds. The store hands out their ids, keeps their free lists
    // and layer counts; a plug-in record's list chain field holds its own id.
    TDQMPluginManagerBase* FPluginManager = nullptr;
    TLayerManager* FLayerManager = nullptr;
    TTextDisplayer* FTextDisplayer = nullptr;
    // Called when a stored point changes its plan coordinates, before the new record is written.
    std::function<void(std::int32_t id, const TPointRecord& record)> FOnPointMoved;
    // The selection sets' removal operations (kind, id), called when a member entity is deleted.
    std::function<void(int kind, std::int32_t id)> FOnFirstSelectionRemove;
    std::function<void(int kind, std::int32_t id)> FOnCurrentSelectionRemove;
    // The surface triangle table, made by the surface manager.
    TPagedArrayHandle SurfaceTriangleTable = 0;
    std::int32_t SurfaceTriangleCount = 0;
    // The model's entity displayer: what a deletion takes away, or an entity that leaves the
    // layers shown, is erased from the views; one that comes into view is drawn.
    TEntityDisplayerBase* FEntityDisplayer = nullptr;

    // Tables.
    void ResetCounts(bool clearPoints);
    bool AllocateTables(const std::array<int, 9>& requested);
    void FreeTables();
    static int InitialTableSize(int tableClass, int requested);

    // Counts: the highest id handed out in a kind's table (23: the CAD points). A plug-in kind's
    // count also covers the records its plug-in was given directly.
    std::int32_t Count(int kind) const;
    std::int32_t FreeHead(int kind) const;
    std::int32_t LivePointCount() const { return livePoints_; }
    double SlotMinimum(int slot) const { return slot >= 0 && slot < 5 ? slotMin_[slot] : 0; }
    double SlotMaximum(int slot) const { return slot >= 0 && slot < 5 ? slotMax_[slot] : 0; }
    bool PointsChanged() const { return pointsChanged_; }
    void ClearPointsChanged() { pointsChanged_ = false; }
    int LastAddResult() const { return lastAddResult_; }
    bool ReversedDuplicate() const { return reversedDuplicate_; }
    // The list member table ("DQMENT:9"): 10-byte records, each list's stored one after the other
    // from its first member (read and written by the hatching unit's vertex functions).
    TPagedArrayHandle MemberTable() const { return tables_[etMembers]; }

    // Current records.
    static void InitEntityRecord(TPointRecord& record);
    void SetCurrentRecord(int kind, const void* record);
    TEntityBuffer* CurrentRecordOfKind(int kind);
    void GetCurrentPointRecord(TPointRecord& r) const { r = current_[ekPoint].As<TPointRecord>(); }
    void SetCurrentPointRecord(const TPointRecord& r) { current_[ekPoint].As<TPointRecord>() = r; }
    void GetCurrentSegmentRecord(TLineRecord& r) const { r = current_[ekLine].As<TLineRecord>(); }
    void SetCurrentSegmentRecord(const TLineRecord& r) { current_[ekLine].As<TLineRecord>() = r; }
    void GetCurrentCurveRecord(TCurveRecord& r) const { r = current_[ekCurve].As<TCurveRecord>(); }
    void SetCurrentCurveRecord(const TCurveRecord& r) { current_[ekCurve].As<TCurveRecord>() = r; }
    void GetCurrentArcRecord(TArcRecord& r) const { r = current_[ekArc].As<TArcRecord>(); }
    void SetCurrentArcRecord(const TArcRecord& r) { current_[ekArc].As<TArcRecord>() = r; }
    void GetCurrentTextRecord(TTextRecord& r) const { r = current_[ekText].As<TTextRecord>(); }
    void SetCurrentTextRecord(const TTextRecord& r) { current_[ekText].As<TTextRecord>() = r; }
    // The end of the current entity that an editor works from (1 the first, 2 the second; 0 when
    // not told), given by the walk over the tag list from the tagged item.
    int CurrentEnd() const { return currentEnd_; }
    void SetCurrentEnd(int end) { currentEnd_ = end; }
    // Reads the points of the kind's current record into the current end points: a ray's point,
    // a line's or curve's two ends, an arc's two ends and centre (1, 2, 3). Other kinds load none.
    // False when one of them is not a stored point (its slot is then cleared).
    bool LoadCurrentPoints(int kind);
    int CurrentPointCount() const { return currentPointCount_; }
    // Current end point n (1 to CurrentPointCount()).
    const TPointRecord& CurrentEndPoint(int n) const { return currentPoints_.at(static_cast<std::size_t>(n - 1)); }

    // Reading and writing stored records (run-time error 99 for a bad kind, 76 out of range).
    void GetEntity(int kind, std::int32_t id, void* buffer);
    void PutEntity(int kind, std::int32_t id, const void* record);
    // A hint that the entity's record is read soon (the quad tree's walks give it ahead).
    void PrefetchEntity(int kind, std::int32_t id) const;
    // The bytes of a record of the store's own tables (points, CAD points, lines, arcs, curves,
    // rays, texts, lists) where they are kept, for a reader that looks at a few fields and stamps
    // the record in place (the quad tree's walks), and its table for PagedArrayTouch; null when
    // the id is out of range or the record cannot be reached in place (GetEntity then serves).
    std::uint8_t* RecordInPlace(int kind, std::int32_t id, TPagedArrayHandle& table) const;
    void GetPointRecord(std::int32_t id, TPointRecord& r);
    // The plan position of a stored point: its coordinates of the two kinds (kinds from 5 on
    // stand for 0 and 1); false when there is no such point.
    bool PointPlanXY(std::int32_t id, int xKind, int yKind, double& x, double& y);
    void PutPointRecord(std::int32_t id, const TPointRecord& r);
    std::int32_t EntityExists(std::int32_t pointId);
    void CheckedGet(TPagedArrayHandle table, std::int32_t index, void* buffer, std::int32_t limit, int kindName);
    void CheckedPut(TPagedArrayHandle table, std::int32_t index, const void* buffer, std::int32_t limit, int kindName);
    // True when the stored entity is live (free link 0).
    bool IsLive(int kind, std::int32_t id);
    // IsLive and GetEntity in one read, for the kinds of the store's own tables (points, CAD
    // points and the list and segment kinds); false for others (the record is then undefined).
    bool ReadLive(int kind, std::int32_t id, TEntityBuffer& record);

    // Scans: mode 0 first, 1 next, 2 this, 3 last, 4 previous. Each kind keeps its own cursor.
    bool Find(int kind, std::int32_t& id, void* record, int mode, bool allLayers);
    bool FindRecord(int kind, void* record, int mode, bool allLayers);
    bool FindCurrent(int kind, int mode);
    // The walk over the lines, curves and arcs drawn through a point.
    bool FirstAttached(std::int32_t pointId);
    bool NextAttached(int& kind);
    // A quad tree window query over the entities of the model's display mask on a current layer,
    // not thinned out; each match becomes the current record of its kind, normalised.
    void BeginWindowQuery(TQuadQuery& q, double min1, double min2, double max1, double max2);
    bool NextInWindow(TQuadQuery& q, int& kind);
    static void NormaliseDirection(int kind, void* record);
    void NormaliseCurrent(int kind);
    bool IsOnNamedLayer(int kind, const std::string& layerName);

    // Adding and changing.
    int AddEntity(int kind, void* record, std::int32_t& id);
    int AddEntityRaw(int kind, void* record, std::int32_t& id);
    int AddCadPoint(TPointRecord& record);
    void ReleaseCadPoint(const TPointRecord& record);
    bool Validate(int kind, TEntityBuffer& record, std::int32_t& existingId) override;

    // Deleting.
    void RemoveCurrentFromLayers(int kind);
    void DeleteCurrent(int kind);
    void DeleteLayerWithEntities(const std::string& layerName);
    void RemoveCurrentLayersFromAll();
    void DeleteEntity(int kind, std::int32_t id, std::int32_t& freeHead, TEntityBuffer& record, bool visible);
    void DeletePoint(std::int32_t id, TPointRecord& record, bool visible);
    // Before a point whose style is drawn through more than one point goes: every other live
    // point the style names that has the same style gets the default point style.
    void ResetMultiPointStyle(std::int32_t id, const TPointRecord& record);

    // The (point id, next-user field) pairs of an entity's chains, each point once: rays their
    // point; lines both; arcs ends and centre; curves ends and point handles.
    static int UserSlots(int kind, TEntityBuffer& record, std::int32_t ids[4], TEntityRef* next[4]);

private:
    int StoreEntity(int kind, TEntityBuffer& record, bool stampLayers, std::int32_t& id);
    bool AllocateId(int kind, TEntityBuffer& record, std::int32_t& id, int& result);
    bool FindDuplicate(int kind, TEntityBuffer& record, std::int32_t& existingId);
    bool SlopeLotChainsJoin(const TListRecord& list);
    void ChainIntoPoints(int kind, std::int32_t id, TEntityBuffer& record);
    void UnchainFromPoints(int kind, std::int32_t id, TEntityBuffer& record);
    void LinkListMembers(std::int32_t listId, TListRecord& list);
    void DeleteListsOf(TEntityHeader& header, int kind, std::int32_t id);
    // The lists that hold the entity, along its list chain.
    std::vector<std::int32_t> ListsHolding(int kind, std::int32_t id);
    void DeleteList(std::int32_t listId, bool deleting);
    void UnlinkMember(std::int32_t listId, const TListMember& m);
    // Deletes the entity, or takes it off the current layers (deleting it when none is left);
    // with dropOnDefault a point left on the default layer alone goes too.
    void DeleteOrRemove(int kind, std::int32_t id, bool deleting, bool dropOnDefault = false);
    void DeletePointFully(std::int32_t id);
    // Erases an entity from the views when its layers are shown.
    void EraseShown(int kind, std::int32_t id, const void* record);
    void CountPoint(const TPointRecord& p, int change);
    std::int32_t* CountField(int kind);
    std::int32_t* FreeField(int kind);
    TPagedArrayHandle TableOf(int kind) const;

    std::array<std::int32_t, 9> counts_{};  // by TEntityTable (members unused)
    std::array<std::int32_t, 9> free_{};
    // The plug-in kinds' highest ids and free list heads (kinds 8 .. 17).
    std::array<std::int32_t, ekLastPlugin - ekFirstPlugin + 1> pluginCounts_{}, pluginFree_{};
    std::int32_t PluginCount(int kind) const;
    std::array<TPagedArrayHandle, EntityTableCount> tables_{};
    std::array<TEntityBuffer, ekLastPlugin + 1> current_{};  // kinds 0 .. 6 and the plug-in kinds
    int currentEnd_ = 0;
    std::array<TPointRecord, 3> currentPoints_{};
    int currentPointCount_ = 0;
    TDQMPluginBase* PluginOfKind(int kind) const;
    std::array<std::int32_t, 24> cursor_{};
    std::int32_t livePoints_ = 0;
    std::array<double, 5> slotMin_{}, slotMax_{};
    bool pointsChanged_ = false;
    bool tablesReady_ = false;
    bool reversedDuplicate_ = false;
    int lastAddResult_ = 0;
    std::int32_t walkPoint_ = 0;
    TEntityRef walkRef_{ekNone, 0};
    std::int32_t membersUsed_ = 0;
};
