#pragma once
// Reduces the coordinate rows of one point to its best coordinate, part by part: a grid and a
// local geographic horizontal (which compete with each other), a WGS-84 horizontal, the WGS-84 and
// the local ellipsoid height and the elevation. Every component that loses is reported as a merge
// item to the process-wide merge report list.
#include "engine/points/tComponent.h"

#include <cstdint>
#include <memory>

class tAccessTable;
class tMergedReportList;
class tMergeItem;
struct tNECoordinateTbl;
struct tLLCoordinateTbl;

class tCoordMerger {
public:
    // Six empty slots; the Point table open for naming the merge items. The owner sets the kind.
    tCoordMerger();
    ~tCoordMerger();
    tCoordMerger(const tCoordMerger&) = delete;
    tCoordMerger& operator=(const tCoordMerger&) = delete;

    // 0, 1, 3 or 4: stamped on every component the merger builds.
    void SetKind(int kind);
    int Kind() const { return kind_; }
    // Empties the slots for the next point; the kind stays.
    void Clear();

    // Merges one row of the point; a nonzero priority ranks every part of it above unflagged
    // parts. A geographic row with system reference 0 is a WGS-84 row, any other a local one.
    void MergeGrid(const tNECoordinateTbl& row, int priority);
    void MergeGeographic(const tLLCoordinateTbl& row, int priority);

    // Slot merges: 1 when the component took its slot (a horizontal also beat the other form).
    int MergeGridHorizontal(const tNEHorizComponent& component, int fallback, int firstPass);
    int MergeLocalHorizontal(const tLLHorizComponent& component, int fallback, int firstPass);
    int MergeWGSHorizontal(const tLLHorizComponent& component, int fallback, int firstPass);
    int MergeWGSHeight(const tHeightComponent& component, int fallback);
    int MergeLocalHeight(const tHeightComponent& component, int fallback);
    int MergeElevation(const tHeightComponent& component, int fallback);

    // The results, asked after the last row of the point.
    int GridResultWins(int report);
    int LocalResultWins() const;
    int HasWGSResult() const;
    int GridResultAdjustedType();
    int LocalResultAdjustedType() const;
    int WGSResultAdjustedType() const;
    void WriteGridResult(tNECoordinateTbl& row) const;
    void WriteLocalResult(tLLCoordinateTbl& row) const;
    void WriteWGSResult(tLLCoordinateTbl& row) const;
    // Reports the slots as discarded for the point.
    void ReportAll(long pointID);
    void ReportWGS(long pointID);

    // Whether rows of each family won a slot while the kind was 1, and were merged with priority.
    int GridLocalWithoutKind1Win() const { return gridLocalWithoutKind1Win_; }
    int WGSWithoutKind1Win() const { return wgsWithoutKind1Win_; }
    int GridLocalPriority() const { return gridLocalPriority_; }
    int WGSPriority() const { return wgsPriority_; }

    const tNEHorizComponent& GridSlot() const { return grid_; }
    const tLLHorizComponent& LocalSlot() const { return local_; }
    const tLLHorizComponent& WGSSlot() const { return wgs_; }
    const tHeightComponent& WGSHeightSlot() const { return wgsHeight_; }
    const tHeightComponent& LocalHeightSlot() const { return localHeight_; }
    const tHeightComponent& ElevationSlot() const { return elevation_; }
    // Whether the Point table is open for naming the merge items.
    int PointTableOpen() const { return points_ ? 1 : 0; }

    // The process-wide merge report list, and emptying it.
    static tMergedReportList* MergedList();
    static void ClearReporter();

private:
    int MergeHeight(const tHeightComponent& component, int fallback, tHeightComponent& kept,
                    void (tMergeItem::*set)(const tHeightComponent&));
    void MakeCurrent(long pointID);
    void Report(const tMergeItem& item);
    tMergeItem Item() const;

    tNEHorizComponent grid_;
    tLLHorizComponent local_;
    tLLHorizComponent wgs_;
    tHeightComponent wgsHeight_;
    tHeightComponent localHeight_;
    tHeightComponent elevation_;
    std::int32_t gridLocalWithoutKind1Win_ = 1;
    std::int32_t wgsWithoutKind1Win_ = 1;
    std::int32_t gridLocalPriority_ = 0;
    std::int32_t wgsPriority_ = 0;
    std::int32_t kind_ = 0;
    std::unique_ptr<tAccessTable> points_;
    // The point whose rows are merged: the merge items carry its name and id.
    std::int32_t currentID_ = 0;
    std::unique_ptr<char[]> currentName_;
};
