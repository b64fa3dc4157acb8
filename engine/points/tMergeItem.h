#pragma once
// What the coordinate merger discarded: a merge item holds the losing components of one merge
// decision; a point's discarded items list keeps its items grouped by the row they came from and
// rebuilds them as coordinate rows.
#include "engine/base/tString.h"
#include "engine/points/tComponent.h"

#include <cstdint>
#include <vector>

class tZorPointRS;
struct tNECoordinateTbl;
struct tLLCoordinateTbl;

class tMergeItem {
public:
    // For the point that is the record set's current row; all six slots empty.
    explicit tMergeItem(tZorPointRS& points);
    tMergeItem(const tString& pointName, long pointID);

    // Each setter stores a copy of the component in its slot, takes its row number as the group
    // when it has data, and decides whether the item stays hidden.
    void SetGrid(const tNEHorizComponent& component);
    void SetLocal(const tLLHorizComponent& component);
    void SetWGS(const tLLHorizComponent& component);
    void SetWGSHeight(const tHeightComponent& component);
    void SetLocalHeight(const tHeightComponent& component);
    void SetElevation(const tHeightComponent& component);

    // 2 grid or local horizontal, 1 WGS-84 horizontal, 3 WGS-84 height, 4 local height,
    // 5 elevation (the first with data), 0 none.
    int ItemKind() const;

    int Hidden() const { return hidden_; }
    const tString& PointName() const { return pointName_; }
    long PointID() const { return pointID_; }
    int Group() const { return group_; }
    const tNEHorizComponent& Grid() const { return grid_; }
    const tLLHorizComponent& Local() const { return local_; }
    const tLLHorizComponent& WGS() const { return wgs_; }
    const tHeightComponent& WGSHeight() const { return wgsHeight_; }
    const tHeightComponent& LocalHeight() const { return localHeight_; }
    const tHeightComponent& Elevation() const { return elevation_; }

private:
    void TakeGroup(const tComponent& component);
    // Hidden from a network-adjusted source, an empty component or kind 4; never cleared.
    void HideIfUnreported(const tComponent& component);

    std::int32_t hidden_ = 0;
    tString pointName_;
    std::int32_t pointID_ = 0;
    std::int32_t group_ = 0;
    tNEHorizComponent grid_;
    tLLHorizComponent local_;
    tLLHorizComponent wgs_;
    tHeightComponent wgsHeight_;
    tHeightComponent localHeight_;
    tHeightComponent elevation_;
};

class tDiscardedItemsList {
public:
    tDiscardedItemsList() = default;
    virtual ~tDiscardedItemsList() = default;
    tDiscardedItemsList(const tDiscardedItemsList&) = default;
    tDiscardedItemsList& operator=(const tDiscardedItemsList&) = default;

    // Inserts the item after the last item of its group, or appends it.
    void Add(const tMergeItem& item);
    // Whether the run of equal groups at the index holds a local (grid) horizontal with values;
    // next receives the index after the run.
    int GroupHasLocal(int index, int& next) const;
    // The next group from cursor with the kind (grid or local) or with neither; next is its end.
    bool FindGroup(int& cursor, int& next, bool grid, bool& heightOnly) const;
    int GroupHasGrid(int index, int& next) const;
    // The next group at or after the cursor rebuilt as a row of its family; the cursor moves past
    // it. 0 when no group is left. The caller sets the row's record id, point and system.
    int GetNextGridGroup(int& cursor, tNECoordinateTbl& row) const;
    int GetNextLocalGroup(int& cursor, tLLCoordinateTbl& row) const;
    int GetNextWGSGroup(int& cursor, tLLCoordinateTbl& row) const;
    virtual void Clear() { items_.clear(); }

    int Size() const { return static_cast<int>(items_.size()); }
    const tMergeItem& At(int index) const { return items_[static_cast<size_t>(index)]; }
    int HasGridOrLocal() const { return hasGridOrLocal_; }
    int HasWGS() const { return hasWGS_; }

private:
    // The index after the run of equal groups that starts at the index.
    int RunEnd(int index) const;

    std::vector<tMergeItem> items_;
    std::int32_t hasGridOrLocal_ = 0;
    std::int32_t hasWGS_ = 0;
};
